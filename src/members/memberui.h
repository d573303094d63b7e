#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class DataGrid;
class KeyedDialog;
class QAbstractItemModel;
class QDateEdit;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// What the member windows and dialogs share.

// A list of a period on a page: "查询日期" from .. to with the period menu, the key boxes after
// their captions and "查询(F2)" in one row (which `search` serves), then the list with its record
// count under the first column.
struct PeriodList {
    QDateEdit *date1 = nullptr, *date2 = nullptr;
    QPushButton* search = nullptr;
    DataGrid* grid = nullptr;
};
PeriodList addPeriodList(QWidget* page, QVBoxLayout* layout, const QList<std::pair<QString, QLineEdit*>>& keys, const char* gridName,
                         QAbstractItemModel* model, const std::function<void()>& search);

// The list's captions over its leading columns, the key column hidden, the footer counted again.
void showListCaptions(QAbstractItemModel& model, DataGrid* grid, const QStringList& captions, int keyColumn);
// The key in `column` of the current row, or of the first when none is current; 0 without rows.
qint64 currentRowKey(const DataGrid* grid, const QAbstractItemModel& model, int column);

// A password box of a member card.
QLineEdit* memberPasswordEdit(QWidget* parent, const char* name);
// The card number and name of the member into the labels; false when there is no such member.
bool showMemberCard(const QString& sn, QLabel* card, QLabel* name);
// "确定(F5)" and "退出(Esc)" under the dialog's fields; OK runs `ok`.
QPushButton* layOutMemberOk(KeyedDialog* dialog, QLayout* body, const std::function<void()>& ok);
