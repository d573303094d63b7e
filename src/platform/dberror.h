#pragma once
#include <QString>
#include <stdexcept>

// A failed database call. Carries the driver's text and the statement, so a window can show
// what failed without knowing the engine.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql) {}
    const QString& message() const { return m_message; }
    const QString& sql() const { return m_sql; }

private:
    QString m_message;
    QString m_sql;
};
