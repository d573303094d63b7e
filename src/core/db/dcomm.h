#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

// The SQL helper routines every window uses. Statements take `?` placeholders and their values
// in `params`; values never go into the text. Every failure throws DbError (platform/dberror.h),
// except dropTable, which absorbs a missing table. When the PostgreSQL server has gone the message
// says so (DbConnection::lostMessage), and the next helper outside a transaction reopens the
// connection (TF_DataModule::reconnectIfLost).

class QSqlQueryModel;
struct ExcelSheet;

// A value as text: null gives the empty text, numbers read the same on both engines (12.5, 10).
QString sqlText(const QVariant& value);

// A value as every helper binds it: a text loses its NUL characters, which PostgreSQL refuses in
// any text (pasted or scanned input can carry them); other values pass unchanged.
QVariant boundValue(const QVariant& value);

// Closes the query and prepares the text (with its values) for the next exec; does not run it.
void setSql(QSqlQuery& query, const QString& sql, const QVariantList& params = {});

// First field of the first row as text; the empty text when there is no row or the field is null.
QString getSqlValue(const QString& sql, const QVariantList& params = {});
// The same as a variant (null when there is no row), for callers that want the number itself.
QVariant getSqlVariant(const QString& sql, const QVariantList& params = {});
// Same as getSqlValue on the account-set catalogue.
QString getSqlValueZT(const QString& sql, const QVariantList& params = {});

// Runs an insert, update, delete or DDL statement; returns the number of rows it touched.
int execSql(const QString& sql, const QVariantList& params = {});

// Runs the select on the shared QuerySelect and leaves it open for the caller, positioned before
// the first row.
QSqlQuery& openSelect(const QString& sql, const QVariantList& params = {});

// Runs the select on the given query and leaves it open.
void openQuery(QSqlQuery& query, const QString& sql, const QVariantList& params = {});
// Refills a grid's model (a named query) with the select.
void openQuery(QSqlQueryModel& model, const QString& sql, const QVariantList& params = {});

// LIKE patterns that take a typed text literally, its %, _ and \ being no wildcards; the
// statement compares with "like ? escape '\'". Anywhere in the text, or at its start.
QString likeContains(const QString& text);
QString likePrefix(const QString& text);
// A test that the key, upper-cased, stands in one of the columns (never across two); empty for an
// empty key.
QString containsAnyCondition(const QStringList& columns, const QString& key, QVariantList& params);

// Drops the table when it exists; a missing table is no error.
void dropTable(const QString& table);

// Inserts one row from column/value pairs: the stand-in for appending to an open query and posting.
void insertRow(const QString& table, const QVariantMap& values);

// Opens the main database (`jxc.db` in the data folder, or what PHARVEL_DB names) on the data
// module's connection, writing nothing to it: createDatabaseIfEmpty comes next. Throws DbError
// naming what failed.
void openDatabase(const QString& fileName);
void openZtDatabase();
void closeZtDatabase();

// The workbook of an Excel import. openExcelFile only remembers the path, so a missing file is
// no error yet; openExcelSheet reads the sheet of that workbook into the data module's Q_Excel
// (titles from the first row, then the rows) and throws DbError naming the file or the sheet when
// it cannot; closeExcelFile lets go of the sheet and keeps the path for the next openExcelSheet.
void openExcelFile(const QString& path);
ExcelSheet& openExcelSheet(const QString& sheet);
void closeExcelFile(const QString& ignored = {});

// Runs `work` as one transaction: commits when it returns, rolls back and rethrows when it throws.
// A call inside a running transaction joins it, so postings compose. A transaction cut off by a lost
// server is never finished on a reopened connection; one whose begin finds the old connection
// dead (a server restarted meanwhile) begins on a new one. On SQLite the transaction
// takes the write lock at once (BEGIN IMMEDIATE), so two workstations serialise instead of failing
// halfway.
void runInTransaction(const std::function<void()>& work);
bool inTransaction();
