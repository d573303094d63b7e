#pragma once
#include <QDate>
#include <QString>
#include <functional>

class DataGrid;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;
class Report;
class StatModel;

// The parts every back-office till report window shares.

// A range on a filter row: "caption" from "between" to, with the period button beside it. The
// period sets only this row's range and reruns `search`, so a tab's preset leaves the other tab.
struct PosRange {
    QDateEdit *from, *to;
    QToolButton* menu;
    QDate date1() const;
    QDate date2() const;
    void set(const QDate& d1, const QDate& d2);
};
PosRange addPosRange(QWidget* parent, QHBoxLayout* row, const QString& caption, const QString& between, const char* fromName,
                     const char* toName, const std::function<void()>& search);

// A search box refusing ! " # $ % & ' , ? @ as they are typed.
QLineEdit* makePosKeyBox(QWidget* parent, const char* objectName);

// Cashiers (operators with a role) and salespeople by id, then "所有收银员" / "所有经办人",
// which is chosen.
void fillPosCashiers(QComboBox* box);
void fillPosStaff(QComboBox* box);
// The code of the chosen item; empty for the "all" item.
QString posPickedSn(const QComboBox* box);

// "导出": nothing when the list is empty; otherwise the grid to an Excel file the user names.
void exportPosList(DataGrid* grid, const QString& title, QWidget* parent);

// Loads report/<name>.xml with every row of the list and the variables; false (nothing shown)
// when the list is empty or the template does not load.
bool posListReport(Report& report, const QString& name, StatModel& model, const QList<QPair<QString, QString>>& variables,
                   QWidget* parent);

// The reprint of one till ticket: the template of its kind over its lines with kdrq, yf and sf.
// False when the number is of no ticket.
bool posTicketReport(const QString& djh, Report& report, QWidget* parent = nullptr);
// Shows that preview; `show` replaces the preview (tests).
void printPos(const QString& djh, QWidget* parent, const std::function<void(const Report&)>& show = {});
