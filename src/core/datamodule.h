#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTimer>
#include <memory>

#include "platform/excel.h"
#include "platform/sqldialect.h"

// The data module: owns the program's connections and the scratch queries of the SQL helpers. One instance lives
// from start-up to exit; everything reaches it through dm().
class TF_DataModule : public QObject {
    Q_OBJECT
public:
    explicit TF_DataModule(QObject* parent = nullptr);
    ~TF_DataModule() override;

    // Connection names in QSqlDatabase's registry.
    static constexpr const char* kMainConnection = "ADOConn";
    static constexpr const char* kZtConnection = "ADOConnZT";

    QSqlDatabase ADOConn() const;
    QSqlDatabase ADOConnZT() const;
    SqlEngine engine() const { return m_engine; }
    bool isPostgres() const { return m_engine == SqlEngine::Postgres; }

    // Opens the main database; `target` is a SQLite file path or a postgresql:// address.
    // Throws DbError on failure and leaves no connection behind. Start-up opens without the
    // write-ahead log and switches it on once the file is known to be ours (useWriteAheadLog).
    void openMain(const QString& target, bool writeAheadLog = true);
    void useWriteAheadLog();
    void closeMain();
    // The catalogue of account sets, a SQLite file beside the main database.
    void openZt(const QString& filePath);
    void closeZt();

    // Where the main database lives: the SQLite file, or the address without its password.
    QString mainTarget() const { return m_target; }
    // The folder of the program's data (backups, the catalogue): `data/` beside the program.
    static QString dataFolder();

    QSqlQuery& QueryTmp() { return *m_queryTmp; }
    QSqlQuery& QueryTmp2() { return *m_queryTmp2; }
    QSqlQuery& QuerySelect() { return *m_querySelect; }
    QSqlQuery& QueryTmpZT();

    // SQLite: a posting's commit does not copy the write-ahead log into the file (that would
    // double its time); the copy runs here instead, without waiting for other readers, once the
    // program has been idle a moment after a commit. Nothing on PostgreSQL.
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
    SqlEngine m_engine = SqlEngine::Sqlite;
    QString m_target;
    std::unique_ptr<QSqlQuery> m_queryTmp, m_queryTmp2, m_querySelect, m_queryTmpZT;
    QTimer m_checkpointTimer;
};

// The one data module of the program; throws DbError when none is open.
TF_DataModule* dm();
// Installed by the data module itself; tests may set their own.
void setDataModule(TF_DataModule* module);
