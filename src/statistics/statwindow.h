#pragma once
#include <QDialog>
#include <QList>
#include <functional>

#include "platform/dbguard.h"

class DataGrid;
struct GridRights;
class QDate;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class Report;
class StatModel;
struct ListReport;


// The window every statistics list is a configuration of: a database error in any query is told,
// not thrown; F2 runs the search of what is shown; each showing starts over (`FormActivate`, after
// the dialog is shown); printing goes to `runReport` and export to an Excel file the user names.
class StatWindow : public QDialog {
    Q_OBJECT
public:
    // The preview of a print; tests replace it.
    std::function<void(const Report&)> runReport;

    // Each showing: the filters back to their start and the lists searched again.
    virtual void FormActivate() = 0;

protected:
    StatWindow(QWidget* parent, const char* objectName, const QString& title, int width, int height);

    // What F2 runs: the search of the list or tab shown.
    virtual void searchKey() = 0;

    // Runs `work`; a database error is shown to the user and gives false.
    bool guard(const std::function<void()>& work);

    // The rights a list's columns follow: costs by the operator's right, tax by the price
    // parameter of purchases, or for sales (`sales`) also sale prices and profit (read under `guard`).
    GridRights listRights(bool sales);

    // Named buttons in a row, left-aligned, in the order given.
    QHBoxLayout* buttonRow(const QList<QWidget*>& buttons);
    // "退出" closes the window.
    void closeOn(QPushButton* exit);

    // The printed layout of a list over the period (warehouse `ckName` when given), to `runReport`.
    void printList(const ListReport& setup, StatModel& model, const QDate& d1, const QDate& d2, const QString& ckName = {});
    // Every row of the grid's list into an Excel file.
    void exportGrid(DataGrid* grid);
    // A right click on these grids offers "导出为Excel(&E)", which runs `exportShown`.
    void offerExport(const QList<DataGrid*>& grids, const std::function<void()>& exportShown);

    // The lists are emptied when the window closes, so a closed window holds no rows.
    void clearOnClose(const QList<StatModel*>& models);
    // Choosing a tab searches it, except while the window sets itself up (`opening`).
    void searchOnTabChange(QTabWidget* pages, const std::function<void()>& search);

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    bool opening = false;
};
