#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

// Single instance: a named guard per user session; the first process of the session that takes
// the name holds it until it ends. Other users of the same machine (a terminal server) each hold
// their own. A lock left by a crashed process is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    // False when another running process of this session holds the name.
    bool acquired() const { return m_acquired; }

    // The lock file of `name`: in the user's runtime folder, the temporary folder when there is none.
    static QString lockPath(const QString& name);

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};
