#pragma once
#include <QString>
#include <stdexcept>

// A failed database call. Carries the driver's text and the statement, so a window can show
// what failed without knowing the engine.
class DbError : public std::runtime_error {
public:
    // A connection whose server went away fails every statement alike; it is told apart so the
    // caller that cut a transaction short does not wrap the message a second time.
    enum class Cause { Statement, ConnectionLost };

    DbError(const QString& message, const QString& sql = {}, Cause cause = Cause::Statement)
        : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql), m_cause(cause) {}
    const QString& message() const { return m_message; }
    const QString& sql() const { return m_sql; }
    bool connectionLost() const { return m_cause == Cause::ConnectionLost; }

private:
    QString m_message;
    QString m_sql;
    Cause m_cause;
};
