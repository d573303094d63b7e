/*
 * Takes a named lock file in one try at construction and holds it as long as the object lives.
 */
#include "platform/singleinstance.h"

#include <QDir>
#include <QStandardPaths>

QString SingleInstance::lockPath(const QString& name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

SingleInstance::SingleInstance(const QString& name) : m_lock(std::make_unique<QLockFile>(lockPath(name)))
{
    // Zero means a lock never expires by age alone.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}
