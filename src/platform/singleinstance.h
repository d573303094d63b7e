#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

// Single instance: a machine-wide named guard; the first process that takes the name holds it until it ends.
// A lock left by a crashed process is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    // False when another running process holds the name.
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};
