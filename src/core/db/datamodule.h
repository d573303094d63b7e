#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTimer>
#include <memory>

#include "platform/dbconnection.h"
#include "platform/dberror.h"
#include "platform/excel.h"
#include "platform/sqldialect.h"

class SideReader;

// The data module: owns the program's connections and the scratch queries of the SQL helpers. One instance lives
// from start-up to exit; everything reaches it through dm().
class TF_DataModule : public QObject {
    Q_OBJECT
public:
    // `connection` names the main connection in QSqlDatabase's registry: a second module in one
    // process (a test's second till) needs a name of its own.
    explicit TF_DataModule(QObject* parent = nullptr, const QString& connection = QLatin1String(kMainConnection));
    ~TF_DataModule() override;

    // Connection names in QSqlDatabase's registry.
    static constexpr const char* kMainConnection = "ADOConn";
    static constexpr const char* kZtConnection = "ADOConnZT";

    // The main connection; reopened first when its server went away (reconnectIfLost).
    QSqlDatabase ADOConn();
    QSqlDatabase ADOConnZT() const;
    QString connectionName() const { return m_connection; }
    SqlEngine engine() const { return m_engine; }
    bool isPostgres() const { return m_engine == SqlEngine::Postgres; }

    // Opens the main database; `target` is a SQLite file path or a postgresql:// address.
    // Throws DbError on failure and leaves no connection behind. Start-up opens without the
    // write-ahead log and switches it on once the file is known to be ours (useWriteAheadLog).
    void openMain(const QString& target, bool writeAheadLog = true);
    void useWriteAheadLog();
    // Start-up's check that a SQLite file holds together, before anything is written to it. A
    // damaged file is closed again and DbError names it.
    void checkIntact();
    void closeMain();
    // The catalogue of account sets, a SQLite file beside the main database.
    void openZt(const QString& filePath);
    void closeZt();

    // A server that went away is reconnected once, before the next statement that runs outside a
    // transaction: a transaction cut off dies with its connection, and running its remaining
    // statements on a new one would write half of it. The scratch queries are recreated in place
    // and prepared statements notice the new connectionSerial. True when it reopened; throws
    // DbError with the connection message when the server still does not answer.
    bool reconnectIfLost();
    // Whether the main connection's server has gone. `failure`, the error a statement just got on
    // it, may tell so before the driver knows; the connection is then closed, so it reads as lost
    // until reopened.
    bool connectionLost(const QSqlError& failure = {});
    // A statement that sets up the session ("set search_path to ..."): run now and again on every
    // reopened connection. openMain forgets them. Throws DbError.
    void keepSessionSetting(const QString& sql);
    // Differs for every connection opened, across data modules: a statement prepared under another
    // serial belongs to a connection that is gone.
    quint64 connectionSerial() const { return m_serial; }
    // The error of a statement that failed on the lost connection: the connection message with the
    // driver's reason. The driver gives a reason only for the first failure, so it is kept for
    // the ones after it. Closes the connection when the driver has not yet.
    DbError lostError(const QString& driverText, const QString& sql = {});

    // Where the main database lives: the SQLite file, or the address without its password.
    QString mainTarget() const { return m_target; }
    // How a second connection of the program opens: the main one's target and session settings.
    const DbTarget& dbTarget() const { return m_dbTarget; }
    const QStringList& sessionSettings() const { return m_sessionSql; }
    // The folder of the program's data (backups, the catalogue): `data/` beside the program.
    static QString dataFolder();

    // A second connection on a thread of its own for reads the window need not wait for (a long
    // list's count and footer), opened at the first read; null when none can share the database: no
    // database open, or a SQLite file without its write-ahead log or in memory.
    SideReader* sideReader();

    // The scratch queries of the SQL helpers, on the main connection (reconnected first, as ADOConn).
    QSqlQuery& QueryTmp();
    QSqlQuery& QueryTmp2();
    QSqlQuery& QuerySelect();
    QSqlQuery& QueryTmpZT();

    // SQLite: a posting's commit does not copy the write-ahead log into the file (that would
    // double its time); the copy runs here instead, without waiting for other readers, once the
    // program has been idle a moment after a commit, after the planner's statistics are brought
    // up (refreshPlannerStatistics). Nothing on PostgreSQL.
    void checkpoint();
    void scheduleCheckpoint();
    static constexpr int kIdleCheckpointMs = 2000;

    int transactionDepth = 0;
    // The Excel connection of the import wizards is only the workbook's path (openExcelFile);
    // Q_Excel holds the sheet last opened from it (openExcelSheet) until closeExcelFile.
    QString XLSConn;
    ExcelSheet Q_Excel;
    // The SQLite file did not exist and was created by openMain.
    bool createdNew = false;

private:
    void makeScratchQueries(const QSqlDatabase& db);

    QString m_connection;
    SqlEngine m_engine = SqlEngine::Sqlite;
    QString m_target;
    DbTarget m_dbTarget;
    QStringList m_sessionSql;
    QString m_lostReason;
    quint64 m_serial = 0;
    std::unique_ptr<QSqlQuery> m_queryTmp, m_queryTmp2, m_querySelect, m_queryTmpZT;
    QTimer m_checkpointTimer;
    bool m_writeAheadLog = false;
    std::unique_ptr<SideReader> m_sideReader;
};

// The one data module of the program; throws DbError when none is open.
TF_DataModule* dm();
// Installed by the data module itself; tests may set their own.
void setDataModule(TF_DataModule* module);
