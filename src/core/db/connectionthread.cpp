/*
 * Starts a thread that runs jobs posted to a worker object, and on destruction queues the
 * connection's close behind them and blocks until the thread ends.
 */
#include "core/db/connectionthread.h"

#include "platform/dbconnection.h"

ConnectionThread::ConnectionThread(const QString& name, const QString& threadName, QThread::Priority priority) : m_name(name)
{
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(threadName);
    m_thread.start(priority);
}

ConnectionThread::~ConnectionThread()
{
    // The connection belongs to the worker's thread: closed there, after the job running.
    const QString name = m_name;
    QMetaObject::invokeMethod(
        m_worker,
        [name] {
            DbConnection::close(name);
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Qt aborts when a QThread is destroyed while running, so m_thread must have ended here.
    m_thread.wait();
}
