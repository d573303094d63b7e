/*
 * Gives the statistics windows their common frame: guarded work, column rights, printing, export
 * and key handling. Derived windows supply the filters and queries, and this base calls them back
 * through `FormActivate` on a show and `searchKey` on F2. Printing, export and the reading of the
 * price parameter run inside `guard`, so a database error there is told instead of escaping from
 * the handler.
 */
#include "statistics/statwindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/reportpreview.h"
#include "statistics/statpattern.h"

StatWindow::StatWindow(QWidget* parent, const char* objectName, const QString& title, int width, int height) : QDialog(parent)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(title);
    resize(width, height);
    runReport = [this](const Report& r) { previewReport(r, this); };
}

bool StatWindow::guard(const std::function<void()>& work) { return tellDbErrors(this, work); }

GridRights StatWindow::listRights(bool sales)
{
    // Starts false, so a parameter that cannot be read leaves the tax columns without their right.
    bool tax = false;
    guard([&] { tax = isPriceVisible(csHs, sales ? QStringLiteral("xs") : QStringLiteral("cj")); });
    if (!sales)
        return {.cost = rightCbj, .tax = tax};
    // Profit needs both rights because it would give the cost away: a price of 10 with a profit of
    // 3 means a cost of 7.
    return {.cost = rightCbj, .salePrice = rightSj, .tax = tax, .profit = rightCbj && rightSj};
}

QHBoxLayout* StatWindow::buttonRow(const QList<QWidget*>& buttons)
{
    auto* row = new QHBoxLayout;
    for (QWidget* b : buttons)
        row->addWidget(b);
    row->addStretch(1);
    return row;
}

void StatWindow::closeOn(QPushButton* exit) { connect(exit, &QPushButton::clicked, this, &QDialog::reject); }

void StatWindow::printList(const ListReport& setup, StatModel& model, const QDate& d1, const QDate& d2, const QString& ckName)
{
    guard([&] { runReport(statListReport(setup, model, d1, d2, ckName)); });
}

void StatWindow::exportGrid(DataGrid* grid)
{
    guard([&] {
        // The list is paged, so the remaining rows are fetched before the export. The cast
        // requires a grid that was built on a StatModel.
        static_cast<StatModel*>(grid->model())->loadAll();
        grid->exportToExcel(windowTitle(), this);
    });
}

void StatWindow::offerExport(const QList<DataGrid*>& grids, const std::function<void()>& exportShown)
{
    for (DataGrid* g : grids) {
        g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g->view(), &QWidget::customContextMenuRequested, this, [this, g, exportShown](const QPoint& p) {
            QMenu m(this);
            m.addAction(QStringLiteral("导出为Excel(&E)"), this, exportShown);
            // A scroll area reports the click in viewport coordinates, so the viewport, not the
            // view, maps it to the screen.
            m.exec(g->view()->viewport()->mapToGlobal(p));
        });
    }
}

void StatWindow::clearOnClose(const QList<StatModel*>& models)
{
    connect(this, &QDialog::finished, this, [models] {
        for (StatModel* m : models)
            m->clear();
    });
}

void StatWindow::searchOnTabChange(QTabWidget* pages, const std::function<void()>& search)
{
    connect(pages, &QTabWidget::currentChanged, this, [this, search] {
        if (!opening)
            search();
    });
}

void StatWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        searchKey();
        return;
    }
    QDialog::keyPressEvent(event);
}

void StatWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}
