/*
 * Runs a dialog that finds purchase receipts and copies the chosen ones into an acceptance record.
 * FormActivate resets the filters and calls search, which loads the receipts for the supplier and
 * warehouse in handOff and ends in showLines, so the lower grid follows the upper one. Moving to
 * another receipt row runs showLines again. On OK, btnOKClick passes the selected numbers and the
 * inspector to the copy functions of jhysrules.h, and handOff.tab decides which one. Slots that
 * touch the database run inside guarded.
 */
#include "purchase/jhys_add.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "core/ui/user2.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "purchase/jhysrules.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// The order must match the select list of jhysReceiptListSql: showLines uses the position of
// ghs_name in this list as the model column, and column 0 is read as the receipt number.
const QList<GridColumn> kReceiptColumns = {
    {"j_sn", "单据号", K::Text, 115},        {"j_jhrq", "开单日期", K::Text, 80},     {"ghs_name", "供货商名称", K::Text, 150},
    {"ck_name", "仓库名称", K::Text, 80},    {"j_yfje", "应付金额", K::Amount, 80, true, S::Cost},
    {"j_sfje", "实付金额", K::Amount, 80, true, S::Cost}, {"j_checker", "审核人", K::Text, 60},
    {"j_chkrq", "审核日期", K::Text, 80},    {"u_name", "经办人", K::Text, 60},       {"a_name", "操作员", K::Text, 60},
    {"j_note", "备注", K::Text, 150},        {"accepted", "验收", K::Text, 60},
};

// Kept in the column order of jhysReceiptLinesSql. Columns marked S::Cost depend on the cost right
// passed in FormActivate.
const QList<GridColumn> kLineColumns = {
    {"g_sn", "商品编号", K::Text, 75},       {"g_name", "商品名称", K::Text, 150},    {"dw_name", "单位", K::Text, 40},
    {"jh_taxdj", "单价", K::Amount, 70, S::Cost},         {"jh_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"jh_sl", "数量", K::Quantity, 60, true}, {"gg_name", "规格型号", K::Text, 100}, {"color_name", "批准文号", K::Text, 110},
    {"t_ph", "生产批号", K::Text, 80},       {"t_scrq", "生产日期", K::Text, 80},     {"t_yxq", "有效期至", K::Text, 65},
    {"t_mjph", "灭菌批号", K::Text, 70},
};

}  // namespace

TF_Jhys_Add::TF_Jhys_Add(QWidget* parent) : HandOffDialog(parent)
{
    setObjectName(QStringLiteral("TF_Jhys_Add"));
    setWindowTitle(QStringLiteral("选择进货单"));
    resize(1000, 640);

    auto* body = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    date1 = makeDateEdit(this, "date1");
    date2 = makeDateEdit(this, "date2");
    row->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    row->addWidget(date1);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(date2);
    row->addWidget(makePeriodButton(this, date1, date2, [this] { guarded([this] { search(); }); }));
    row->addWidget(new QLabel(QStringLiteral("单据号/单据备注查询："), this));
    tkey = makeEdit(this, "tkey", 32);
    row->addWidget(tkey);
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    row->addWidget(btnSearch);
    row->addWidget(new QLabel(QStringLiteral("验收人员："), this));
    comYsr = makeCombo(this, "comYsr");
    row->addWidget(comYsr);
    row->addStretch();
    body->addLayout(row);
    body->addWidget(new QLabel(QStringLiteral("按住“Shift”键或“Ctrl”键可以多选"), this));

    gridDj = new DataGrid(this);
    gridDj->setObjectName(QStringLiteral("gridDj"));
    gridDj->setModel(&Q_Jhd);
    // Extended selection of whole rows is what lets selectedRows() return several receipts for one
    // copy.
    gridDj->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridDj->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    body->addWidget(gridDj, 3);
    auto* linesRow = new QHBoxLayout;
    linesRow->addWidget(new QLabel(QStringLiteral("单据详细信息："), this));
    lsp = new QLabel(this);
    lsp->setObjectName(QStringLiteral("lsp"));
    lsp->setStyleSheet(QStringLiteral("color:#c00000;"));
    linesRow->addWidget(lsp);
    linesRow->addStretch();
    body->addLayout(linesRow);
    gridSp = new DataGrid(this);
    gridSp->setObjectName(QStringLiteral("gridSp"));
    gridSp->setModel(&Q_Jhsp);
    body->addWidget(gridSp, 2);

    btnOK = makeButton(this, "btnOK", QStringLiteral("选中单据"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    QHBoxLayout* buttons = layOutOkCancel(body, btnOK, btnExit);
    buttons->insertWidget(buttons->indexOf(btnExit), btnExport);
    bindKey(Qt::Key_F2, btnSearch);

    // Connected after setModel, because a Qt view gets a new selection model along with its model
    // and a connection to an earlier one would stay silent.
    connect(gridDj->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { guarded([this] { showLines(); }); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { guarded([this] { search(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    // Exports the receipt grid, not the lines grid. An empty file name means the file dialog was
    // cancelled.
    connect(btnExport, &QPushButton::clicked, this, [this] {
        const QString file = Prompt::saveFile(QStringLiteral("导出"), QStringLiteral("进货单.xlsx"), QStringLiteral("Excel (*.xlsx)"), this);
        if (!file.isEmpty())
            gridDj->exportXlsx(file);
    });
}

// Prepares the dialog for the current hand-off. Setting the dates does not query by itself, so
// search is called once the key and both dates are in place.
void TF_Jhys_Add::FormActivate()
{
    tkey->clear();
    fillComboSnAll(comYsr, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                   staffCondition(StaffRole::Purchasing), {});
    // Index -1 leaves the combo without a selection when no staff match, and the inspector text is
    // then empty.
    comYsr->setCurrentIndex(comYsr->count() > 0 ? 0 : -1);
    const QDate today = QDate::currentDate();
    // The period starts on the first day of the previous month: on 15 March it runs from 1
    // February to 15 March, and in January it starts on 1 December.
    date1->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    date2->setDate(today);
    search();
    // Rights come after search, since search is what sets up the columns of both grids.
    const GridRights rights{.cost = rightCbj};
    applyGridRights(gridDj, kReceiptColumns, rights);
    applyGridRights(gridSp, kLineColumns, rights);
}

void TF_Jhys_Add::search()
{
    const QString f = QStringLiteral("yyyy-MM-dd");
    QVariantList params;
    const QString sql =
        jhysReceiptListSql(handOff.partnerSn, handOff.ckSn, date1->date().toString(f), date2->date().toString(f), tkey->text(), &params);
    openQuery(Q_Jhd, sql, params);
    applyGridColumns(gridDj, &Q_Jhd, kReceiptColumns);
    gridDj->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    if (Q_Jhd.rowCount() > 0)
        gridDj->view()->selectRow(0);
    // Called explicitly because an empty result selects no row, and the lines of the previous
    // search would otherwise stay on screen.
    showLines();
}

// Shows the lines of the current row, not of the whole selection. With no current row it falls
// back to the first, and with no receipts it empties the lower grid and the label.
void TF_Jhys_Add::showLines()
{
    const QModelIndex current = gridDj->view()->currentIndex();
    const int row = current.isValid() ? current.row() : (Q_Jhd.rowCount() > 0 ? 0 : -1);
    if (row < 0) {
        Q_Jhsp.clear();
        lsp->clear();
        return;
    }
    // The row number belongs to the view, so the cells are read through the view's model and not
    // from Q_Jhd directly.
    const QAbstractItemModel* m = gridDj->view()->model();
    const QString sn = m->index(row, 0).data(Qt::EditRole).toString();
    lsp->setText(sn + QStringLiteral("  ") + m->index(row, gridColumn(kReceiptColumns, "ghs_name")).data(Qt::EditRole).toString());
    openQuery(Q_Jhsp, jhysReceiptLinesSql(), {sn});
    applyGridColumns(gridSp, &Q_Jhsp, kLineColumns);
    gridSp->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
}

// Gives the receipt numbers from column 0 of the selected rows. Their order does not affect the
// copied lines, which insertReceiptLines sorts by receipt number.
QStringList TF_Jhys_Add::selectedReceipts() const
{
    QStringList numbers;
    const QModelIndexList rows = gridDj->view()->selectionModel() ? gridDj->view()->selectionModel()->selectedRows() : QModelIndexList();
    for (const QModelIndex& i : rows)
        numbers << gridDj->view()->model()->index(i.row(), 0).data(Qt::EditRole).toString();
    return numbers;
}

void TF_Jhys_Add::btnOKClick()
{
    const QStringList receipts = Q_Jhd.rowCount() > 0 ? selectedReceipts() : QStringList();
    if (!receipts.isEmpty()) {
        // The entry may get its number only during the copy, so the returned one goes back into
        // handOff.djh for the caller. A pending record keeps its number.
        if (handOff.tab == DocTab::Entry)
            handOff.djh = copyReceiptsToEntry(handOff.djh, handOff.date, receipts, comYsr->currentText());
        else
            copyReceiptsToPending(handOff.djh, receipts, comYsr->currentText());
    }
    // Reached with or without a selection. An exception from the copy skips it, so the dialog
    // stays open.
    accept();
}
