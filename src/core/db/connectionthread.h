#pragma once
#include <QObject>
#include <QString>
#include <QThread>

// A thread that keeps a database connection of its own under `name`: jobs posted to `worker()`
// run there, and the connection is closed on that thread before it ends.
class ConnectionThread {
public:
    ConnectionThread(const QString& name, const QString& threadName, QThread::Priority priority = QThread::InheritPriority);
    // Waits for the job running, then closes the connection and ends the thread.
    ~ConnectionThread();
    ConnectionThread(const ConnectionThread&) = delete;
    ConnectionThread& operator=(const ConnectionThread&) = delete;

    const QString& name() const { return m_name; }
    QObject* worker() const { return m_worker; }

private:
    QString m_name;
    QThread m_thread;
    QObject* m_worker = nullptr;  // lives on m_thread
};
