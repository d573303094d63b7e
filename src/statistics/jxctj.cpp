/*
 * Shows stock movements over a span of dates, either as single ledger entries or summed per goods,
 * and prints, exports and reprints from there. The two radio buttons choose the table, and
 * detailShown is the one test by which searching, printing and exporting pick the matching page,
 * model and grid. A search collects the filter bar, the class chosen in the floating panel and the
 * period box into a MovementFilter; the detail is loaded straight into Q_Jxcmx, while the summary
 * is first worked out by runMovementSummary and then read into Q_Jxchz. Changing the table, the
 * warehouse, the class or the period box searches again at once.
 */
#include "statistics/jxctj.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/doc/dockind.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/grid.h"
#include "platform/report/listreport.h"
#include "statistics/jxctjrules.h"

namespace {

using C = GridColumn;

// The columns of one ledger entry. color_name, gl_flag and id come with the result but are hidden;
// gl_djh is also what btnChakan2Click reads to find the document.
const QList<GridColumn> kDetailColumns = {
    {"gl_djh", "单据号", C::Text, 110},     {"gl_kdrq", "开单日期", C::Text, 80},   {"ghs_name", "相关单位", C::Text, 140},
    {"g_sn", "商品编号", C::Text, 80},      {"g_name", "商品名称", C::Text, 140},   {"gc_name", "商品类别", C::Text, 80},
    {"dw_name", "单位", C::Text, 40},       {"gg_name", "规格型号", C::Text, 90},   {"dnote", "单据类型", C::Text, 90},
    {"ck_name", "仓库", C::Text, 80},       {"gl_sqsl", "上期数量", C::Quantity, 70, true}, {"gl_sqje", "上期金额", C::Amount, 80, true},
    {"rksl", "入库数量", C::Quantity, 70, true}, {"rkdj", "入库单价", C::Amount, 70},   {"rkje", "入库金额", C::Amount, 80, true},
    {"cksl", "出库数量", C::Quantity, 70, true}, {"ckdj", "出库单价", C::Amount, 70},   {"ckje", "出库金额", C::Amount, 80, true},
    {"gl_kc", "结存数量", C::Quantity, 70}, {"gl_pjjj", "结存单价", C::Amount, 70}, {"gl_kczje", "结存金额", C::Amount, 80},
    {"gl_chkrq", "审核日期", C::Text, 80},  {"a_name", "操作员", C::Text, 60},      {"gl_checker", "审核人", C::Text, 60},
    {"gl_note", "备注", C::Text, 120},      {"color_name", "color_name", C::Hidden}, {"gl_flag", "gl_flag", C::Hidden},
    {"id", "id", C::Hidden}};

// The columns of the summary, one row per goods. There is no document number among them, which is
// why a document can be opened from the detail alone.
const QList<GridColumn> kSummaryColumns = {
    {"g_sn", "商品编号", C::Text, 80},      {"g_name", "商品名称", C::Text, 140},   {"dw_name", "单位", C::Text, 40},
    {"gg_name", "规格型号", C::Text, 90},   {"color_name", "批准文号", C::Text, 120}, {"gc_name", "类别名称", C::Text, 80},
    {"gl_kc", "上期结存数量", C::Quantity, 80, true}, {"gl_kczje", "上期结存金额", C::Amount, 90, true},
    {"rksl", "本期入库数量", C::Quantity, 80, true},  {"rkzje", "本期入库金额", C::Amount, 90, true},
    {"cksl", "本期出库数量", C::Quantity, 80, true},  {"ckzje", "本期出库金额", C::Amount, 90, true},
    {"glkc", "期末存量数量", C::Quantity, 80, true},  {"glkczje", "期末存量金额", C::Amount, 90, true}};

}  // namespace

TF_Jxctj::TF_Jxctj(QWidget* parent) : StatWindow(parent, "TF_Jxctj", QStringLiteral("进销存统计"), 1200, 700)
{

    bar = new StatFilterBar(this, QStringLiteral("查询日期："), QStringLiteral("查询(F2)"), true, true);
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    auto* group = new QButtonGroup(this);
    // The group lets just one of the two be checked, so detailShown can decide by rMxb alone.
    group->addButton(rMxb);
    group->addButton(rHzb);
    rMxb->setChecked(true);
    // The buttons join the filter bar's own row. Were its layout of another type, the cast would
    // give null and they would be placed in no layout.
    if (auto* row = qobject_cast<QHBoxLayout*>(bar->layout())) {
        row->addWidget(rMxb);
        row->addWidget(rHzb);
    }
    auto* buttons = new QHBoxLayout;
    btnChakan2 = makeButton(this, "btnChakan2", QStringLiteral("查看单据"));
    btnPrin = makeButton(this, "btnPrin", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    chkBq = new QCheckBox(QStringLiteral("统计本期"), this);
    chkBq->setObjectName(QStringLiteral("chkBq"));
    for (QWidget* b : std::initializer_list<QWidget*>{btnChakan2, btnPrin, btnExport, btnExit, chkBq})
        buttons->addWidget(b);
    buttons->addStretch(1);

    views = new QStackedWidget(this);
    cxGrid1 = makeStatGrid(views, &Q_Jxcmx, kDetailColumns);
    cxGrid1->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    cxGrid2 = makeStatGrid(views, &Q_Jxchz, kSummaryColumns);
    // The empty formatter leaves the label alone in column 0; the count itself is set on column 1.
    cxGrid2->setSummary(0, DataGrid::SummaryKind::Sum, QStringLiteral("记录数："), [](double) { return QString(); });
    Q_Jxchz.addLabel(0);
    // The work rows are grouped per goods before any row shows: counted and summed in that one pass.
    Q_Jxchz.setCountedWithFirstPage(true);
    cxGrid2->setSummary(1, DataGrid::SummaryKind::Count);
    // The order gives the page numbers that btnSearch1Click switches to: 0 for the detail, 1 for
    // the summary.
    views->addWidget(cxGrid1);
    views->addWidget(cxGrid2);
    // Put into no layout, so it floats over the window with the size given here and is placed when
    // the class box is clicked.
    panelClass = new ClassPanel(this);
    panelClass->resize(260, 360);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(bar);
    outer->addLayout(buttons);
    outer->addWidget(views, 1);

    connect(bar, &StatFilterBar::searchRequested, this, [this] { btnSearch1Click(); });
    // activated is sent for a choice by the user, not for changes made in code, so filling the box
    // in FormActivate starts no search.
    connect(bar->comCk, &QComboBox::activated, this, [this] { btnSearch1Click(); });
    connect(bar, &StatFilterBar::classBoxClicked, this, [this] {
        // The point just under the class box is translated into this window's coordinates, because
        // the panel is a child of the window and not of the bar. raise then brings it in front of
        // the grids.
        panelClass->move(bar->tsplb->mapTo(this, QPoint(0, bar->tsplb->height())));
        panelClass->show();
        panelClass->raise();
    });
    connect(panelClass, &ClassPanel::confirmed, this, [this](const QString& name) { classConfirmed(name); });
    connect(bar->tName, &QLineEdit::returnPressed, this, [this] { btnSearch1Click(); });
    // clicked is not sent by setChecked, so FormActivate can preset the buttons without a search.
    // It also comes once for a change of table, where toggled would come from both radio buttons.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{rMxb, rHzb, chkBq})
        connect(b, &QAbstractButton::clicked, this, [this] { btnSearch1Click(); });
    connect(cxGrid1->view(), &QTableView::doubleClicked, this, [this] { btnChakan2Click(); });
    connect(btnChakan2, &QPushButton::clicked, this, [this] { btnChakan2Click(); });
    connect(btnPrin, &QPushButton::clicked, this, [this] { btnPrinClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    closeOn(btnExit);
    clearOnClose({&Q_Jxcmx, &Q_Jxchz});
}

// Puts everything back to its start before the single search at the end. m_classSn is cleared
// along with the bar, so the class of an earlier showing does not linger in the window.
void TF_Jxctj::FormActivate()
{
    bar->reset();
    m_classSn.clear();
    panelClass->hide();
    guard([this] {
        fillStatWarehouses(bar->comCk);
        panelClass->reload();
    });
    rMxb->setChecked(true);
    chkBq->setChecked(true);
    btnSearch1Click();
}

bool TF_Jxctj::detailShown() const { return rMxb->isChecked(); }

void TF_Jxctj::classConfirmed(const QString& name)
{
    bar->tsplb->setText(name);
    // The name goes to the box for display, while the filter uses the class number. It is stored
    // before the search, which reads it from m_classSn.
    m_classSn = panelClass->classSn();
    btnSearch1Click();
}

void TF_Jxctj::btnSearch1Click()
{
    // Page and period box are switched before the query runs, so the chosen table is in front even
    // when the query fails. The period box is shown with the summary alone.
    views->setCurrentIndex(detailShown() ? 0 : 1);
    chkBq->setVisible(!detailShown());
    guard([this] {
        MovementFilter f;
        f.from = bar->date1();
        f.to = bar->date2();
        f.goodsKey = bar->tName->text();
        // The bar's choice of all classes wins: an empty number is passed then, even if m_classSn
        // still holds a class confirmed earlier.
        f.classSn = bar->allClasses() ? QString() : m_classSn;
        f.warehouseSn = getComboSn(bar->comCk, bar->comCk->currentIndex());
        f.periodOnly = chkBq->isChecked();
        if (detailShown()) {
            showMovementDetail(Q_Jxcmx, f);
            applyStatColumns(cxGrid1, &Q_Jxcmx, kDetailColumns);
        } else {
            // Must run before the query below, which reads the work rows it prepares. Both get the
            // same filter and the same adminName so that they agree on those rows; if the first
            // throws, the second is skipped.
            runMovementSummary(f, adminName);
            Q_Jxchz.setQuery(movementSummaryQuery(f, adminName));
            applyStatColumns(cxGrid2, &Q_Jxchz, kSummaryColumns);
        }
    });
}

void TF_Jxctj::btnChakan2Click()
{
    // Also reached by a double click, so it checks for itself that the detail is shown and has
    // rows.
    if (!detailShown() || Q_Jxcmx.rowCount() == 0)
        return;
    const QString djh = Q_Jxcmx.text(statCurrentRow(cxGrid1), QStringLiteral("gl_djh"));
    // The ten prefixes of the ledger's documents; other numbers print nothing.
    QList<const DocKind*> offered;
    // Includes PD, which the document search's reprintedKinds does not offer. Prefixes without a
    // known kind are skipped, so no null pointer gets into the list.
    for (const char* prefix : {"XS", "XT", "CJ", "CT", "DB", "BS", "BY", "CF", "KB", "PD"})
        if (const DocKind* k = kindByPrefix(QLatin1String(prefix)))
            offered << k;
    guard([&] { reprintStatDocument(djh, offered, runReport); });
}

void TF_Jxctj::btnPrinClick()
{
    // A reference to the model behind the table on show, so the rows printed and the columns
    // chosen below belong together.
    StatModel& model = detailShown() ? Q_Jxcmx : Q_Jxchz;
    if (model.rowCount() == 0)
        return;
    // Decimals for amounts and quantities, each held between 0 and 6: a setting of 9 prints 6
    // places, a negative one none.
    const int je = qBound(0, jeDigits, 6), sl = qBound(0, slDigits, 6);
    ListReport setup;
    setup.landscape = true;
    setup.leftNote = QStringLiteral("统计日期：[date1] 至 [date2]");
    setup.rightNote = QStringLiteral("打印时间：[DATE] [TIME]");
    if (detailShown()) {
        setup.title = QStringLiteral("进销存明细表");
        setup.columns = {{"单据号", "gl_djh", 26},         {"开单日期", "gl_kdrq", 18},      {"相关单位", "ghs_name", 30},
                         {"商品名称", "g_name", 30},       {"入库单价", "rkdj", 16, je},     {"入库数量", "rksl", 16, sl, true},
                         {"入库金额", "rkje", 18, je, true}, {"出库单价", "ckdj", 16, je},   {"出库数量", "cksl", 16, sl, true},
                         {"出库金额", "ckje", 18, je, true}, {"结存单价", "gl_pjjj", 16, je}, {"结存数量", "gl_kc", 16, sl},
                         {"结存金额", "gl_kczje", 18, je}};
    } else {
        // These fields exist in the summary's result alone, such as rkzje and glkc, so the columns
        // must be chosen by the same test as the model.
        setup.title = QStringLiteral("进销存汇总表");
        setup.columns = {{"商品编号", "g_sn", 20},          {"商品名称", "g_name", 34},         {"商品类别", "gc_name", 20},
                         {"单位", "dw_name", 10},           {"规格型号", "gg_name", 22},        {"本期入库数量", "rksl", 18, sl, true},
                         {"本期入库金额", "rkzje", 20, je, true}, {"本期出库数量", "cksl", 18, sl, true},
                         {"本期出库金额", "ckzje", 20, je, true}, {"期末存量数量", "glkc", 18, sl},
                         {"期末存量金额", "glkczje", 20, je}};
    }
    printList(setup, model, bar->date1(), bar->date2());
}

void TF_Jxctj::btnExportClick()
{
    // Grid and model are picked by the same test: the model tells whether there is anything to
    // export, the grid is what gets exported.
    DataGrid* g = detailShown() ? cxGrid1 : cxGrid2;
    StatModel& model = detailShown() ? Q_Jxcmx : Q_Jxchz;
    if (model.rowCount() == 0)
        return;
    exportGrid(g);
}
