/*
 * Builds a dialog with five value labels above a grid, and fills it for one goods and one
 * warehouse choice. The constructor ties the model to the grid once; open() then reads the goods
 * row into the labels and hands the statement of kccxGoodsBatchQuery to the model. One column list
 * serves both steps: it sets up the grid before there is data and is applied again after the query
 * is set.
 */
#include "stock/kccx_pc.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "platform/grid.h"
#include "stock/kccxrules.h"

namespace {

// Same order as the select list of kccxGoodsBatchQuery, whose ninth column, a.id, has no entry
// here. Change the two together.
const QList<GridColumn> kColumns = {
    {QStringLiteral("商品编号"), GridColumn::Text, 80},  {QStringLiteral("商品名称"), GridColumn::Text, 150},
    {QStringLiteral("生产批号"), GridColumn::Text, 90},  {QStringLiteral("生产日期"), GridColumn::Text, 80},
    {QStringLiteral("有效期至"), GridColumn::Text, 70},  {QStringLiteral("灭菌批号"), GridColumn::Text, 80},
    {QStringLiteral("进货日期"), GridColumn::Text, 80},  {QStringLiteral("库存数量"), GridColumn::Quantity, 70, true},
};

}  // namespace

TF_Kccx_Pc::TF_Kccx_Pc(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kccx_Pc"));
    setWindowTitle(QStringLiteral("商品批次信息"));
    resize(760, 420);
    auto* info = new QGridLayout;
    lblSn = makeValueLabel(this);
    lblDw = makeValueLabel(this);
    lblName = makeValueLabel(this);
    lblGg = makeValueLabel(this);
    lblCk = makeValueLabel(this);
    addField(info, 0, 0, QStringLiteral("商品编号："), lblSn);
    addField(info, 0, 1, QStringLiteral("单位："), lblDw);
    addField(info, 1, 0, QStringLiteral("商品名称："), lblName);
    addField(info, 1, 1, QStringLiteral("商品规格："), lblGg);
    addField(info, 2, 0, QStringLiteral("所在仓库："), lblCk);
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    info->addWidget(exit, 2, 3);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    setOkCancelButtons(nullptr, exit);
    grid = new DataGrid(this);
    grid->setModel(&Q_Tkcpc);
    setupGridColumns(grid, kColumns);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(info);
    layout->addWidget(grid, 1);
}

void TF_Kccx_Pc::open(const QString& gSn, const QString& ckName, const QString& ckSn)
{
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn, g_name, dw_name, gg_name from jxc_goods where g_sn=?"), {gSn});
    // A code without a goods row leaves these four labels as they were; the warehouse name and the
    // batches are set either way.
    if (q.next()) {
        lblSn->setText(q.value(0).toString());
        lblName->setText(q.value(1).toString());
        lblDw->setText(q.value(2).toString());
        lblGg->setText(q.value(3).toString());
    }
    // q only refers to a query held elsewhere, so its read is ended here, before the batch query
    // starts.
    q.finish();
    lblCk->setText(ckName);
    const StockListQuery s = kccxGoodsBatchQuery(gSn, ckSn);
    Q_Tkcpc.setQuery(s.select, s.where, s.orderBy, s.params);
    applyGridColumns(grid, &Q_Tkcpc, kColumns);
}
