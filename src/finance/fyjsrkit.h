#pragma once
#include <QString>
#include <QMap>
#include <QStringList>

class DataGrid;
class QAbstractItemModel;
class Report;
class QDateEdit;
class QSqlQueryModel;
class QWidget;
struct SqlText;

// What the finance windows share: a read-only row grid, captions over the leading columns (the
// rest hidden, the record count kept readable), the current row's cell, a query into a model with
// the failure shown, and the period as "yyyy-MM-dd".
namespace fyjsrkit {

DataGrid* makeGrid(QWidget* parent, const char* name, QAbstractItemModel* model);
void setCaptions(QAbstractItemModel& model, DataGrid* grid, const QStringList& captions);
QString cellText(const QAbstractItemModel& model, const DataGrid* grid, int column);
bool run(QSqlQueryModel& model, const SqlText& sql, QWidget* parent);
QString day(const QDateEdit* date);
// "'yyyy-MM-dd'" for the date variables of a printed list.
QString quotedDay(const QDateEdit* date);
// A list print: title, subtitle, the columns with their data fields (money columns with two
// decimals), a footer line and the model's rows.
Report listReport(const QString& title, const QString& subtitle, const QStringList& captions, const QStringList& fields,
                  const QList<int>& moneyColumns, const QString& footer, const QAbstractItemModel& model);
// The payment or collection voucher's layout filled with the values; false when it cannot be loaded.
bool voucherReport(Report& report, const QMap<QString, QString>& values, QWidget* parent);
// The voucher previewed; nothing when its layout cannot be loaded.
void printVoucher(const QMap<QString, QString>& values, QWidget* parent);
void previewList(QWidget* parent, const QString& title, const QString& subtitle, const QStringList& captions, const QStringList& fields,
                 const QList<int>& moneyColumns, const QString& footer, const QAbstractItemModel& model);

}  // namespace fyjsrkit
