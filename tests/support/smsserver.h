#pragma once
#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

// A text-message gateway on 127.0.0.1 that records each raw request. It answers with `status`,
// or never when `silent`, so callers meet a gateway that hangs, or drops the connection after
// `answerLimit` answers.
class SmsServer : public QObject {
public:
    SmsServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                auto* buffer = new QByteArray;
                QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    qsizetype length = 0;
                    for (const QByteArray& line : buffer->left(end).split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    if (buffer->size() < end + 4 + length)
                        return;
                    requests << buffer->left(end + 4 + length);
                    buffer->remove(0, end + 4 + length);
                    if (silent)
                        return;
                    if (answerLimit >= 0 && requests.size() > answerLimit) {
                        s->abort();
                        return;
                    }
                    // Kept alive, as a gateway would: the client sends the next message on it.
                    s->write("HTTP/1.1 " + status + "\r\nContent-Length: 2\r\n\r\nOK");
                });
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    // The form bodies received, in order.
    QList<QByteArray> bodies() const
    {
        QList<QByteArray> out;
        for (const QByteArray& r : requests)
            out << r.mid(r.indexOf("\r\n\r\n") + 4);
        return out;
    }

    QTcpServer server;
    QList<QByteArray> requests;
    QByteArray status = "200 OK";
    bool silent = false;
    int answerLimit = -1;  // requests answered before it drops the connection unanswered
};

// A port that nobody listens on.
inline quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
