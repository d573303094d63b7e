#include "stock/stocktabs.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/dialogkit.h"
#include "core/doc/partnerside.h"
#include "platform/grid.h"

PendingTabSetup stockPendingTab()
{
    PendingTabSetup p = pendingTabWithoutPartner();
    p.redateCaption = QStringLiteral("更改日期");
    p.menu.approve = QStringLiteral("审核单据(&Y)");
    p.menu.remove = QStringLiteral("删除单据(&Z)");
    p.menu.view.clear();
    p.menu.redate.clear();
    p.menu.exportExcel.clear();
    return p;
}

BatchTab layOutBatchTab(KeyedDialog* dialog, QLayout* info, QLayout* input, QSqlQueryModel* batches, const QList<GridColumn>& columns,
                        int countColumn, const std::function<void(int row)>& choose)
{
    BatchTab t;
    auto* tabs = new QTabWidget(dialog);
    auto* page = new QWidget(tabs);
    auto* pl = new QVBoxLayout(page);
    pl->addWidget(new QLabel(QStringLiteral("通过点击列表可以选择不同的批次"), page));
    t.grid = new DataGrid(page);
    t.grid->setModel(batches);
    setupGridColumns(t.grid, columns);
    t.grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    t.grid->setSummary(countColumn, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    pl->addWidget(t.grid);
    tabs->addTab(page, QStringLiteral("商品批次信息"));

    auto* body = new QVBoxLayout;
    body->addLayout(info);
    body->addLayout(input);
    body->addWidget(tabs, 1);
    t.ok = makeButton(dialog, "btnOk", QStringLiteral("确定(F5)"));
    t.exit = makeButton(dialog, "btnExit", QStringLiteral("退出(Esc)"));
    dialog->layOutOkCancel(body, t.ok, t.exit);
    QObject::connect(t.grid->view(), &QAbstractItemView::clicked, dialog, [choose](const QModelIndex& i) { choose(i.row()); });
    return t;
}
