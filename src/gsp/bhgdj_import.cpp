/*
 * Lets the user pick acceptance drafts to copy into the register. FormActivate() stores the
 * supplier and warehouse, resets the period and runs search(), which fills the upper grid and ends
 * in showLines() for the lower one. Later searches reuse the stored pair, so FormActivate() has to
 * come first. Nothing is written here: btnTakeClick() passes the selected numbers to the take
 * callback and closes the dialog.
 */
#include "gsp/bhgdj_import.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/values.h"
#include "gsp/bhgdjrules.h"
#include "platform/grid.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// The order has to match the select in bhgDraftListSql(), because showLines() and selectedDrafts()
// read cells by position: column 0 is the draft number and column 2 the supplier name.
const QList<GridColumn> kDraftColumns = {
    {"gl_djh", "单据号", K::Text, 120},   {"t_rq", "开单日期", K::Text, 80},   {"ghs_name", "供货商名称", K::Text, 150},
    {"ck_name", "仓库名称", K::Text, 90}, {"t_zsl", "总数量", K::Quantity, 70, true}, {"t_yfje", "总金额", K::Amount, 80, true, S::Cost},
    {"t_checker", "审核人", K::Text, 70}, {"t_chkrq", "审核日期", K::Text, 80}, {"a_name", "操作员", K::Text, 70},
    {"ghs_sn", "ghs_sn", K::Hidden},
};

// Same order as the select in showLines(); a column added to one goes into the other at the same
// place.
const QList<GridColumn> kLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},     {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 45},
    {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_sl", "数量", K::Quantity, 60, true}, {"t_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"gg_name", "规格型号", K::Text, 90},  {"color_name", "批准文号", K::Text, 110}, {"t_zlbz", "质量标准", K::Text, 80},
    {"t_ccjy", "出厂检验", K::Text, 80},   {"t_ysrq", "验收日期", K::Text, 80},   {"t_jhrq", "购进日期", K::Text, 80},
};

QDateEdit* dateBox(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

}  // namespace

TF_Bhgdj_Import::TF_Bhgdj_Import(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Bhgdj_Import"));
    setWindowTitle(QStringLiteral("选择草稿单据"));
    resize(980, 620);

    tdate1 = dateBox(this, "tdate1");
    tdate2 = dateBox(this, "tdate2");
    tchkKey = makeEdit(this, "tchkKey", 32, isSwallowedKey);
    tchkKey->setToolTip(QStringLiteral("回车键开始查询"));
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    row->addWidget(tdate1);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(tdate2);
    row->addWidget(new QLabel(QStringLiteral("单据号："), this));
    row->addWidget(tchkKey);
    row->addWidget(btnSearch);
    row->addStretch();

    gridJhd = new DataGrid(this);
    gridJhd->setModel(&Q_Jhd);
    setupGridColumns(gridJhd, kDraftColumns);
    gridJhd->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridJhd->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridJhd->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    ghsname = new QLabel(this);
    gridJhsp2 = new DataGrid(this);
    gridJhsp2->setModel(&Q_Jhsp2);
    setupGridColumns(gridJhsp2, kLineColumns);
    gridJhsp2->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));

    auto* body = new QVBoxLayout(this);
    body->addLayout(row);
    body->addWidget(gridJhd, 3);
    auto* detail = new QHBoxLayout;
    detail->addWidget(new QLabel(QStringLiteral("单据详细信息："), this));
    detail->addWidget(ghsname, 1);
    body->addLayout(detail);
    body->addWidget(gridJhsp2, 2);
    btnTake = makeButton(this, "btnTake", QStringLiteral("选中单据"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("按住“Shift”键或“Ctrl”键可以多选"), this));
    buttons->addStretch();
    for (QPushButton* b : {btnTake, btnExport, btnExit})
        buttons->addWidget(b);
    body->addLayout(buttons);
    setOkCancelButtons(nullptr, btnExit);
    bindKey(Qt::Key_F2, btnSearch);
    connect(btnSearch, &QPushButton::clicked, this, &TF_Bhgdj_Import::search);
    connect(tchkKey, &QLineEdit::returnPressed, this, &TF_Bhgdj_Import::search);
    connect(btnTake, &QPushButton::clicked, this, &TF_Bhgdj_Import::btnTakeClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnExport, &QPushButton::clicked, this, [this] {
        if (exportGrid)
            exportGrid(gridJhd, QStringLiteral("不合格药品登记草稿"));
    });
    // The clicked index is dropped because showLines() reads the view's current row; with several
    // drafts selected, the lower grid shows just that one.
    connect(gridJhd->view(), &QAbstractItemView::clicked, this, [this] { showLines(); });
}

void TF_Bhgdj_Import::FormActivate(const QString& ghsSn, const QString& ckSn)
{
    m_ghsSn = ghsSn;
    m_ckSn = ckSn;
    tchkKey->clear();
    const QDate today = QDate::currentDate();
    // Goes to day 1 before stepping back a month: 15 March gives 1 February, and a day in January
    // gives 1 December of the previous year.
    tdate1->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    tdate2->setDate(today);
    search();
}

void TF_Bhgdj_Import::search()
{
    QVariantList params;
    const QString sql = bhgDraftListSql(m_ghsSn, m_ckSn, day(tdate1->date()), day(tdate2->date()), tchkKey->text(), &params);
    openQuery(Q_Jhd, sql, params);
    applyGridColumns(gridJhd, &Q_Jhd, kDraftColumns);
    // The position is looked up by field name in the column list, so it is right only while that
    // list follows the select.
    gridJhd->view()->setColumnHidden(gridColumn(kDraftColumns, "t_yfje"), !rightCbj);
    for (const char* price : {"t_dj", "t_zje"})
        gridJhsp2->view()->setColumnHidden(gridColumn(kLineColumns, price), !rightCbj);
    // The list is sorted by number descending, so the draft with the highest number is selected at
    // once and btnTakeClick() can take it without a further click.
    if (Q_Jhd.rowCount() > 0)
        gridJhd->view()->selectRow(0);
    // Runs for an empty result too, so that the previous search's lines and supplier do not stay
    // on screen.
    showLines();
}

void TF_Bhgdj_Import::showLines()
{
    // Without a current cell the first row counts. With no draft listed, number stays empty and
    // the label is cleared, and the line query still runs.
    const int row = gridJhd->view()->currentIndex().isValid() ? gridJhd->view()->currentIndex().row() : 0;
    const QString number = Q_Jhd.rowCount() > 0 ? sqlText(Q_Jhd.data(Q_Jhd.index(row, 0))) : QString();
    ghsname->setText(number.isEmpty() ? QString() : number + QStringLiteral(" ") + sqlText(Q_Jhd.data(Q_Jhd.index(row, 2))));
    // The condition t_sl>0 is the one importBhgDrafts() copies by, so lines without a positive
    // quantity are neither shown nor taken.
    openQuery(Q_Jhsp2, QStringLiteral("select a.g_sn,b.g_name,a.dw_name,a.t_dj,a.t_sl,a.t_zje,b.gg_name,b.color_name,a.t_zlbz,a.t_ccjy,"
                                      "a.t_ysrq,a.t_jhrq from jxc_bhgyptmp a join jxc_goods b on b.g_sn=a.g_sn where a.t_sl>0 "
                                      "and a.gl_djh=? order by a.id"),
              {number});
    applyGridColumns(gridJhsp2, &Q_Jhsp2, kLineColumns);
}

QStringList TF_Bhgdj_Import::selectedDrafts() const
{
    QStringList drafts;
    for (const QModelIndex& i : gridJhd->view()->selectionModel()->selectedRows())
        drafts << sqlText(Q_Jhd.data(Q_Jhd.index(i.row(), 0)));
    // selectedRows() promises no order by number; sorting makes the result independent of how the
    // rows were clicked.
    drafts.sort();
    return drafts;
}

bool TF_Bhgdj_Import::btnTakeClick()
{
    if (Q_Jhd.rowCount() == 0)
        return false;
    const QStringList drafts = selectedDrafts();
    // Drafts are listed but none is selected: the dialog stays open and take is not called.
    if (drafts.isEmpty())
        return false;
    // The callback is optional and runs before accept(), while the dialog is still open. Its
    // outcome is not looked at.
    if (take)
        take(drafts);
    accept();
    return true;
}
