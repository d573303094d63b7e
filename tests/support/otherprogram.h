#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class DbTest;

// Another program on a test's database, in a process of its own: the test program started again
// in a helper mode opens the database as the back office or the till does (a PostgreSQL session
// working in `schema`) and saves `sql`, its one value the save's serial number (1, 2, ...), in a
// transaction of its own every few milliseconds until told to quit.
class OtherProgram {
public:
    // How it opens the database: the connection alone, the whole start of the back office and
    // the till (the check of the file, the write-ahead log, missing tables made), or that start
    // followed by the upgrade the back office's login runs.
    enum class Start { ConnectionOnly, AsTheProgramsDo, AndLogsIn };

    // With `go`, it waits to open until that file exists, so programs are started at one moment.
    OtherProgram(const QString& target, const QString& schema, const QString& sql, Start start = Start::ConnectionOnly,
                 const QString& go = {});
    // On the test's own database.
    OtherProgram(const DbTest& test, const QString& sql);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Waits until the first save is committed: empty, or what went wrong.
    QString waitSaving();
    // Waits until it waits for `go`: empty, or what went wrong.
    QString waitReady();
    // Has it quit as a program does and returns how many saves it committed; -1 when it failed.
    int quit();
    qint64 pid() const { return m_process.processId(); }

private:
    QString waitFor(const QString& line);

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_output;
};

// The helper mode: runs as the other program when the environment asks for it and returns its
// exit code; -1 otherwise. main() calls it before the tests.
int runAsOtherProgram();
