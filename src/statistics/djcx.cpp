/*
 * Shows stock documents in an upper grid and the goods lines of the current one in a lower grid,
 * and reprints a document on request. A search loads documentQuery into Q_Djcx1 and then calls
 * showLines, which takes the number of the current row and loads documentLinesQuery into Q_Djcx2.
 * A click on a document runs showLines again, and a double click or the view button hands its
 * number to the reprint. The SQL and the list of kinds that can be reprinted come from djcxrules;
 * the window keeps no copy of the chosen number but reads it from the grid's current row each
 * time.
 */
#include "statistics/djcx.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/doc/gridcolumns.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "statistics/djcxrules.h"

namespace {

using C = GridColumn;
// The field names must match the aliases partSelect gives its columns. dsort is hidden, as it
// serves the order of the list.
const QList<GridColumn> kDocColumns = {
    {"dsort", "dsort", C::Hidden},          {"djh", "单据号", C::Text, 120},          {"rq", "开单日期", C::Text, 90},
    {"zflx", "单据类型", C::Text, 110},      {"ghskh", "供货商/客户", C::Text, 160},    {"ck_name", "仓库名称", C::Text, 90},
    {"yfje", "应付金额", C::Amount, 90},     {"sfje", "实付金额", C::Amount, 90},       {"u_name", "经办人", C::Text, 70},
    {"djh2", "原始单号", C::Text, 110},      {"dnote", "备注", C::Text, 160},           {"a_name", "a_name", C::Hidden}};

const QList<GridColumn> kLineColumns = {
    {"g_sn", "商品编号", C::Text, 90},    {"g_name", "商品名称", C::Text, 180},      {"dw_name", "单位", C::Text, 60},
    {"gg_name", "规格型号", C::Text, 110}, {"color_name", "批准文号", C::Text, 130}, {"sl", "数量", C::Quantity, 80, true},
    {"id", "id", C::Hidden}};

// The caption while no document is listed; showLines otherwise builds one with the document's
// number in it.
const QString kLinesCaption = QStringLiteral("单据的详细内容：");

}  // namespace

TF_Djcx::TF_Djcx(QWidget* parent) : StatWindow(parent, "TF_Djcx", QStringLiteral("单据查询"), 1100, 700)
{

    tname = makeEdit(this, "tname", 50, isSwallowedKey);
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    btnView = makeButton(this, "btnView", QStringLiteral("查看单据"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    auto* note = new QLabel(QStringLiteral("说明：\n单据查询可以查询系统中的所有有关库存操作的单据，包括：\n"
                                           "采购进货单、采购退货单、销售单、销售退货单、库存调拨单、库存报损单、库存报溢单等。"),
                            this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("输入单据号、原始单号或备注信息进行查询："), this));
    bar->addWidget(tname, 1);
    bar->addWidget(btnSearch);
    bar->addWidget(btnView);
    bar->addWidget(btnExit);

    cxGrid1 = makeStatGrid(this, &Q_Djcx1, kDocColumns);
    // The formatter returns an empty string, so this cell carries the label alone and the count
    // stands beside it under rq.
    cxGrid1->setSummary(gridColumn(kDocColumns, "djh"), DataGrid::SummaryKind::Sum, QStringLiteral("单据合计："),
                        [](double) { return QString(); });
    Q_Djcx1.addLabel(gridColumn(kDocColumns, "djh"));
    cxGrid1->setSummary(gridColumn(kDocColumns, "rq"), DataGrid::SummaryKind::Count);
    lblLines = new QLabel(kLinesCaption, this);
    cxGrid2 = makeStatGrid(this, &Q_Djcx2, kLineColumns);
    cxGrid2->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));

    auto* box = new QVBoxLayout(this);
    box->addWidget(note);
    box->addLayout(bar);
    box->addWidget(cxGrid1, 3);
    box->addWidget(lblLines);
    box->addWidget(cxGrid2, 2);

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(tname, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
    connect(btnView, &QPushButton::clicked, this, [this] { btnViewClick(); });
    closeOn(btnExit);
    // A double click sends a plain click first, so the lines below already belong to the document
    // that is then reprinted.
    connect(cxGrid1->view(), &QTableView::clicked, this, [this] { showLines(); });
    connect(cxGrid1->view(), &QTableView::doubleClicked, this, [this] { btnViewClick(); });
    clearOnClose({&Q_Djcx1, &Q_Djcx2});
}

void TF_Djcx::FormActivate()
{
    tname->clear();
    btnSearchClick();
}

void TF_Djcx::btnSearchClick()
{
    guard([&] {
        Q_Djcx1.setQuery(documentQuery(tname->text()));
        applyStatColumns(cxGrid1, &Q_Djcx1, kDocColumns);
    });
    // Stands outside the guard above and has a guard of its own: the lower grid follows whatever
    // the upper one now holds, and an empty result clears it.
    showLines();
}

void TF_Djcx::showLines()
{
    if (Q_Djcx1.rowCount() == 0) {
        Q_Djcx2.clear();
        lblLines->setText(kLinesCaption);
        return;
    }
    // The row count was checked above, so there is a row to read the number from.
    const QString djh = Q_Djcx1.text(statCurrentRow(cxGrid1), QStringLiteral("djh"));
    lblLines->setText(QStringLiteral("单据") + djh + QStringLiteral("的详细内容："));
    const PagedSelect lines = documentLinesQuery(djh);
    guard([&] {
        // A number with an unknown prefix gives an empty select. Clearing the model keeps the
        // previous document's lines from standing under the new caption.
        if (lines.select.isEmpty()) {
            Q_Djcx2.clear();
            return;
        }
        Q_Djcx2.setQuery(lines);
        applyStatColumns(cxGrid2, &Q_Djcx2, kLineColumns);
    });
}

bool TF_Djcx::btnViewClick()
{
    if (Q_Djcx1.rowCount() == 0)
        return false;
    const QString djh = Q_Djcx1.text(statCurrentRow(cxGrid1), QStringLiteral("djh"));
    // Assigned inside the guard, so it stays false when the reprint throws before it returns.
    bool shown = false;
    guard([&] { shown = reprintStatDocument(djh, reprintedKinds(), runReport); });
    return shown;
}
