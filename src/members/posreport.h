#pragma once
#include <QDate>
#include <QString>
#include <functional>

#include "platform/dialogkit.h"

class DataGrid;
class QComboBox;
class QPushButton;
class QVBoxLayout;
struct GridColumn;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;
class Report;
class StatModel;
struct PosTicketPrint;

// The parts every back-office till report window shares.

// A range on a filter row: "caption" from "between" to, with the period button beside it. The
// period sets only this row's range and reruns `search`, so a tab's preset leaves the other tab.
struct PosRange {
    QDateEdit *from, *to;
    QToolButton* menu;
    QDate date1() const;
    QDate date2() const;
    void set(const QDate& d1, const QDate& d2);
    // From the first of this month to today, where every report starts.
    void setThisMonth();
};
PosRange addPosRange(QWidget* parent, QHBoxLayout* row, const QString& caption, const QString& between, const char* fromName,
                     const char* toName, const std::function<void()>& search);

// "查询(F2)" at the end of a filter row: F2 and a click run `search`.
QPushButton* addPosSearchButton(KeyedDialog* window, QHBoxLayout* row, const std::function<void()>& search);

// A search box refusing ! " # $ % & ' , ? @ as they are typed.
QLineEdit* makePosKeyBox(QWidget* parent, const char* objectName);

// Cashiers (operators with a role) and salespeople by id, then "所有收银员" / "所有经办人",
// which is chosen.
void fillPosCashiers(QComboBox* box);
void fillPosStaff(QComboBox* box);
// The code of the chosen item; empty for the "all" item.
QString posPickedSn(const QComboBox* box);

// A list's grid on the statistics pattern with its row count, captioned, under the first column.
DataGrid* makePosGrid(QWidget* parent, StatModel* model, const QList<GridColumn>& columns, const QString& countCaption);

// "打印" or "导出" of a window with two lists: a drop-down naming them; `act` gets 0 or 1.
QToolButton* makePosListMenu(QWidget* parent, const char* name, const QString& text, const QString& first, const QString& second,
                             const std::function<void(int)>& act);

// The button row under a window's lists: `exit` last, answering Esc and closing the window.
void addPosButtons(KeyedDialog* window, QVBoxLayout* body, const QList<QWidget*>& buttons, QPushButton* exit);

// A print shown: by `show` when given (tests), else in the preview.
void showPosReport(const Report& report, QWidget* parent, const std::function<void(const Report&)>& show);

// "导出": nothing when the list is empty; otherwise the grid to an Excel file the user names.
void exportPosList(DataGrid* grid, const QString& title, QWidget* parent);

// The print variables date1 and date2 of a range, as the lists' titles show them.
QList<QPair<QString, QString>> posRangeVariables(const PosRange& range);

// Loads report/<name>.xml with every row of the list and the variables; false (nothing shown)
// when the list is empty or the template does not load.
bool posListReport(Report& report, const QString& name, StatModel& model, const QList<QPair<QString, QString>>& variables,
                   QWidget* parent);

// The window every till report is a configuration of: it starts over at each showing
// (`FormActivate`, after the dialog is shown), its queries fail into a message, and its prints and
// reprints go to `showReport` when given (tests), else to the preview.
class PosReportWindow : public KeyedDialog {
    Q_OBJECT
public:
    std::function<void(const Report&)> showReport;

    virtual void FormActivate() = 0;

protected:
    PosReportWindow(QWidget* parent, const char* objectName, const QString& title, int width, int height);

    // A filter row: the period "caption" from `between` to (the period button reruns `search`).
    QHBoxLayout* periodRow(PosRange& range, const QString& caption, const QString& between, const std::function<void()>& search,
                           const char* fromName = "tdate1", const char* toName = "tdate2", QWidget* parent = nullptr);
    // The caption and the cashier picker "comAdmin" on the row; filled with `fillPosCashiers`.
    QComboBox* addCashierPicker(QHBoxLayout* row, const QString& caption = QStringLiteral("收银员："), QWidget* parent = nullptr);

    // Runs `work`; a database error is shown to the user and gives false.
    bool guard(const std::function<void()>& work);
    // The list printed through report/<name>.xml with the variables; nothing for an empty list.
    void printTemplate(const QString& name, StatModel& model, const QList<QPair<QString, QString>>& variables);
    // A list printed from a layout built here.
    void showList(const Report& report);
    // The reprint of the ticket on the grid's current row; nothing for an empty list.
    void reprintCurrent(StatModel& model, DataGrid* grid);
    // "导出" of a list under that title.
    void exportGrid(DataGrid* grid, const QString& title);
    // A detail window of a row, modal, printing where this window prints; `run` replaces the modal
    // loop (tests) and gets it started.
    template <class Detail>
    void openDetail(Detail& detail, const std::function<void(Detail&)>& run)
    {
        detail.showReport = showReport;
        if (run) {
            detail.FormActivate();
            run(detail);
        } else {
            detail.exec();
        }
    }

    void showEvent(QShowEvent* event) override;
};

// The reprint of one till ticket: the template of its kind over its lines with kdrq, yf and sf.
// False when the number is of no ticket.
bool posTicketReport(const QString& djh, Report& report, QWidget* parent = nullptr);
// The same for any print of that shape (the member registry's reprints).
bool posTicketReport(const PosTicketPrint& print, Report& report, QWidget* parent = nullptr);
// Shows that preview; `show` replaces the preview (tests).
void printPos(const QString& djh, QWidget* parent, const std::function<void(const Report&)>& show = {});
