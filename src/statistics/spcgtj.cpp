/*
 * Runs the purchase statistics window: a filter bar, a search dialog and four tabs over three
 * models. Each search collects the bar and the one-run dialog filter into a PurchaseStatFilter,
 * picks the query by the tab showing and gives it to that tab's model. The class list and the
 * chart share one model, so the chart draws the same sums the list shows. Printing and exporting
 * work on the current tab's model or grid. The print layouts and the per-goods columns are exposed
 * as free functions for reuse elsewhere.
 */
#include "statistics/spcgtj.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/chartbuilder.h"
#include "platform/grid.h"
#include "platform/report/listreport.h"
#include "statistics/spcgtjrules.h"

namespace {

using C = GridColumn;

using S = GridColumn::Shown;

// The keys are the result columns of purchaseDetailQuery, and gridColumn() finds positions by
// them, so a column renamed in the select has to be renamed here too. The Shown marks are what
// applyVisibility() hands on together with the operator's rights.
const QList<GridColumn> kDetailColumns = {
    {"gl_djh", "单号", C::Text, 110},       {"gl_kdrq", "日期", C::Text, 80},      {"ghs_name", "供货商", C::Text, 150},
    {"g_sn", "商品编号", C::Text, 80},      {"g_name", "商品名称", C::Text, 140},  {"g_jm", "g_jm", C::Hidden},
    {"ck_name", "仓库", C::Text, 80},       {"dw_name", "单位", C::Text, 40},      {"gl_dj", "单价", C::Amount, 70, S::Cost},
    {"gl_sl", "数量", C::Quantity, 70, true},            {"gl_je", "金额", C::Amount, 80, true, S::Tax},
    {"gl_tax", "税率", C::Rate, 60, S::Tax},             {"gl_taxdj", "含税单价", C::Amount, 70, S::Tax},
    {"gl_taxje", "税额", C::Amount, 70, true, S::Tax},   {"gl_zje", "总金额", C::Amount, 90, true, S::Cost},
    {"gg_name", "规格型号", C::Text, 90},   {"color_name", "批准文号", C::Text, 120}, {"u_name", "经办人", C::Text, 60},
    {"a_name", "a_name", C::Hidden},        {"id", "id", C::Hidden}};

const QList<GridColumn> kPurchaseGoodsColumns = {
    {"g_sn", "商品编号", C::Text, 80},      {"gname", "商品名称", C::Text, 150},   {"dwname", "单位", C::Text, 40},
    {"ggname", "规格型号", C::Text, 90},    {"colorname", "批准文号", C::Text, 120}, {"sl", "数量", C::Quantity, 70, true},
    {"je", "金额", C::Amount, 90, true, S::Tax},         {"taxje", "税额", C::Amount, 80, true, S::Tax},
    {"zje", "总金额", C::Amount, 100, true, S::Cost},    {"ghsname", "供货商名称", C::Text, 160}};

// setChartValue() takes its labels from gcname and its values from zje by key, so both must stay
// in this list even if the table were to drop them.
const QList<GridColumn> kClassColumns = {{"gcname", "类别名称", C::Text, 160},
                                         {"sl", "采购数量", C::Quantity, 80},
                                         {"je", "金额", C::Amount, 90, true, S::Tax},
                                         {"taxje", "税额", C::Amount, 80, true, S::Tax},
                                         {"zje", "总采购额", C::Amount, 100, true, S::Cost}};

// The widget takes ownership of the layout, and the layout's widgets become its children, whatever
// parent they were created with.
QWidget* tabPage(QWidget* parent, QLayout* layout)
{
    auto* w = new QWidget(parent);
    w->setLayout(layout);
    return w;
}

}  // namespace

// ---- 查找 ----

TF_Spcgtj_Cx::TF_Spcgtj_Cx(QWidget* parent)
    : StatSearchDialog(parent, {QStringLiteral("TF_Spcgtj_Cx"),
                                QStringLiteral("查找"),
                                {QStringLiteral("进货单"), QStringLiteral("退货单")},
                                QStringLiteral("供 货 商："),
                                QStringLiteral("所有业务员"),
                                PartnerPanel::Suppliers,
                                {{"ghs_sn", "编号"}, {"ghs_name", "供货商名称"}, {"ghs_jm", "ghs_jm"}},
                                {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")},
                                true,
                                2})
{
}

// Hands out the static list itself, so the reference stays valid while the program runs. It must
// not be used from another file's static initialiser, since the list may not be built yet.
const QList<GridColumn>& purchaseGoodsColumns() { return kPurchaseGoodsColumns; }

ListReport purchaseLinesLayout(const QString& title, const QString& dateCaption)
{
    // The digit settings are clamped to 0 to 6 decimals before they reach a column: 8 becomes 6
    // and -1 becomes 0.
    const int je = qBound(0, jeDigits, 6), sl = qBound(0, slDigits, 6);
    ListReport setup;
    // The caption of the total row is emptied because the sums are given in the footer texts
    // instead.
    setup.totalCaption.clear();
    setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    setup.title = title;
    setup.landscape = true;
    setup.leftNote = QStringLiteral("采购日期：[date1] 至 [date2]");
    setup.columns = {{"单号", "gl_djh", 28},     {dateCaption, QStringLiteral("gl_kdrq"), 20}, {"供货商", "ghs_name", 40},
                     {"商品编号", "g_sn", 20},    {"商品名称", "g_name", 40},  {"仓库", "ck_name", 18},
                     {"单位", "dw_name", 10},     {"规格型号", "gg_name", 24}, {"批准文号", "color_name", 30},
                     {"单价", "gl_dj", 18, je},   {"数量", "gl_sl", 16, sl},   {"总金额", "gl_zje", 22, je},
                     {"经办人", "u_name", 16}};
    // The footer names the fields to sum, so gl_sl and gl_zje must exist in the model that is
    // printed with this layout.
    setup.footer = {QStringLiteral("记录数：[ROWS]"), QStringLiteral("数量合计：[sum(data.gl_sl)]"),
                    QStringLiteral("金额合计：[sum(data.gl_zje)]")};
    return setup;
}

ListReport purchaseGoodsLayout()
{
    // Same clamp as for the ledger lines, so both printouts show amounts and quantities with the
    // same decimals.
    const int je = qBound(0, jeDigits, 6), sl = qBound(0, slDigits, 6);
    ListReport setup;
    setup.totalCaption.clear();
    setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    setup.title = QStringLiteral("商品采购汇总表");
    setup.leftNote = QStringLiteral("统计日期：[date1] 至 [date2]");
    setup.columns = {{"供货商", "ghsname", 40},     {"商品编号", "g_sn", 20}, {"商品名称", "gname", 40},
                     {"单位", "dwname", 10},        {"规格型号", "ggname", 24}, {"批准文号", "colorname", 30},
                     {"数量", "sl", 16, sl},        {"总金额", "zje", 22, je}};
    setup.footer = {QStringLiteral("共[ROWS]条记录"), QStringLiteral("总数量：[sum(data.sl)]"), QStringLiteral("总金额：[sum(data.zje)]")};
    return setup;
}

// ---- 商品采购统计 ----

TF_Spcgtj::TF_Spcgtj(QWidget* parent) : StatWindow(parent, "TF_Spcgtj", QStringLiteral("商品采购统计"), 1150, 680)
{
    // btn_Search1Click() runs its dialog through this function, so assigning another one replaces
    // the blocking exec() without touching the rest of the search.
    runModal = [](QDialog& d) { return d.exec(); };

    bar = new StatFilterBar(this, QStringLiteral("采购时间："), QStringLiteral("统计(F2)"), true, false);
    btn_ChaKan = makeButton(this, "btn_ChaKan", QStringLiteral("查看单据"));
    btn_Search1 = makeButton(this, "btn_Search1", QStringLiteral("高级查找"));
    btn_Prin = makeButton(this, "btn_Prin", QStringLiteral("打印"));
    btn_Export = makeButton(this, "btn_Export", QStringLiteral("导出"));
    btn_Exit = makeButton(this, "btn_Exit", QStringLiteral("退出"));

    pages = new QTabWidget(this);
    cxGrid1 = makeStatGrid(pages, &Q_GList10, kDetailColumns);
    const int number = gridColumn(kDetailColumns, "gl_djh");
    // A document number cannot be summed. The formatter returns empty text for whatever value
    // arrives, which leaves just the caption in this cell, while the row count stands in the date
    // column beside it.
    cxGrid1->setSummary(number, DataGrid::SummaryKind::Sum, QStringLiteral("合计数："), [](double) { return QString(); });
    Q_GList10.addLabel(number);
    cxGrid1->setSummary(gridColumn(kDetailColumns, "gl_kdrq"), DataGrid::SummaryKind::Count);
    cxGrid2 = makeStatGrid(pages, &Q_GHZ, kPurchaseGoodsColumns);
    const int goods = gridColumn(kPurchaseGoodsColumns, "g_sn");
    // The same split as in the detail list: the caption under the goods number, the count under
    // the goods name.
    cxGrid2->setSummary(goods, DataGrid::SummaryKind::Sum, QStringLiteral("品种合计："), [](double) { return QString(); });
    Q_GHZ.addLabel(goods);
    cxGrid2->setSummary(gridColumn(kPurchaseGoodsColumns, "gname"), DataGrid::SummaryKind::Count);
    cxGrid3 = makeStatGrid(pages, &Q_GHZ2, kClassColumns);
    cxGrid3->removeSummary(0);
    auto* chartBox = new QVBoxLayout;
    auto* choice = new QHBoxLayout;
    rZxt = new QRadioButton(QStringLiteral("柱状显示"), this);
    rBzt = new QRadioButton(QStringLiteral("饼状显示"), this);
    auto* group = new QButtonGroup(this);
    group->addButton(rZxt);
    group->addButton(rBzt);
    rZxt->setChecked(true);
    choice->addWidget(rZxt);
    choice->addWidget(rBzt);
    choice->addStretch(1);
    DBChart_Tjh = new QChartView(new QChart, this);
    DBChart_Tjh->setRenderHint(QPainter::Antialiasing);
    chartBox->addLayout(choice);
    chartBox->addWidget(DBChart_Tjh, 1);
    pages->addTab(cxGrid1, QStringLiteral("商品采购明细表"));
    pages->addTab(cxGrid2, QStringLiteral("商品采购汇总表"));
    pages->addTab(cxGrid3, QStringLiteral("商品采购分类统计表"));
    pages->addTab(tabPage(pages, chartBox), QStringLiteral("商品采购额分类图表显示"));

    panelClass = new ClassPanel(this);
    panelClass->resize(260, 360);
    // A row per goods or class at most: read whole, once.
    Q_GHZ.setReadWhole(true);
    Q_GHZ2.setReadWhole(true);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(bar);
    outer->addLayout(buttonRow({btn_ChaKan, btn_Search1, btn_Prin, btn_Export, btn_Exit}));
    outer->addWidget(pages, 1);

    offerExport({cxGrid1, cxGrid2, cxGrid3}, [this] { btn_ExportClick(); });
    connect(bar, &StatFilterBar::searchRequested, this, [this] { btnSearch1Click(); });
    connect(bar, &StatFilterBar::classBoxClicked, this, [this] {
        // The panel is placed in this window's coordinates, directly under the class box, so the
        // point has to be mapped from the box to the window first.
        panelClass->move(bar->tsplb->mapTo(this, QPoint(0, bar->tsplb->height())));
        panelClass->show();
        panelClass->raise();
    });
    connect(panelClass, &ClassPanel::confirmed, this, [this](const QString& name) { classConfirmed(name); });
    // Every tab loads its rows when it is turned to, because a search fills the model of the
    // current tab only.
    searchOnTabChange(pages, [this] { btnSearch1Click(); });
    // The radio buttons redraw from the rows already in Q_GHZ2; no new query is run for a change
    // of chart kind.
    connect(rZxt, &QRadioButton::clicked, this, [this] { setChartValue(); });
    connect(rBzt, &QRadioButton::clicked, this, [this] { setChartValue(); });
    connect(cxGrid1->view(), &QTableView::doubleClicked, this, [this] { btn_ChaKanClick(); });
    connect(btn_ChaKan, &QPushButton::clicked, this, [this] { btn_ChaKanClick(); });
    connect(btn_Search1, &QPushButton::clicked, this, [this] { btn_Search1Click(); });
    connect(btn_Prin, &QPushButton::clicked, this, [this] { btn_PrinClick(); });
    connect(btn_Export, &QPushButton::clicked, this, [this] { btn_ExportClick(); });
    closeOn(btn_Exit);
    clearOnClose({&Q_GList10, &Q_GHZ, &Q_GHZ2});
}

// Puts the window back to its starting state before the first search, so that nothing left from
// the previous showing enters the filter. The rights are applied last, after the search has set up
// the detail grid's columns.
void TF_Spcgtj::FormActivate()
{
    opening = true;
    advanced = {};
    panelClass->hide();
    pages->setCurrentIndex(Detail);
    bar->reset();
    m_classSn.clear();
    rZxt->setChecked(true);
    guard([this] { panelClass->reload(); });
    btnSearch1Click();
    opening = false;
    applyVisibility();
}

void TF_Spcgtj::applyVisibility()
{
    // The same rights go to all three grids, so a column hidden in the detail list for its Shown
    // mark is judged alike in the sums.
    const GridRights rights = listRights(false);
    applyGridRights(cxGrid1, kDetailColumns, rights);
    applyGridRights(cxGrid2, kPurchaseGoodsColumns, rights);
    applyGridRights(cxGrid3, kClassColumns, rights);
    // Disabling the button also blocks direct calls, since btn_PrinClick() tests it again.
    btn_Prin->setEnabled(rightCbj);
}

void TF_Spcgtj::showTab(Tab tab) { pages->setCurrentIndex(tab); }

// m_classSn may still hold an earlier choice when the bar is back on all classes, so the bar
// decides whether the code counts.
QString TF_Spcgtj::classSn() const { return bar->allClasses() ? QString() : m_classSn; }

// The box shows the name only; the code is what the queries need, so it is fetched from the panel
// and kept separately before searching.
void TF_Spcgtj::classConfirmed(const QString& name)
{
    bar->tsplb->setText(name);
    m_classSn = panelClass->classSn();
    btnSearch1Click();
}

// The filter is rebuilt from the controls on every run, and one query is run for the tab showing.
// The class query reads just the period and the class from it, so the goods key and the dialog's
// fields have no effect on the last two tabs.
void TF_Spcgtj::btnSearch1Click()
{
    guard([this] {
        const PurchaseStatFilter f{.from = bar->date1(),
                                   .to = bar->date2(),
                                   .classSn = classSn(),
                                   .goodsKey = bar->tName->text(),
                                   .supplierSn = advanced.ghsSn,
                                   .supplierKey = advanced.ghsText,
                                   .handler = advanced.uName,
                                   .kind = advanced.kind,
                                   .warehouseSn = advanced.ckSn};
        switch (pages->currentIndex()) {
        case Detail:
            Q_GList10.setQuery(purchaseDetailQuery(f));
            applyStatColumns(cxGrid1, &Q_GList10, kDetailColumns);
            break;
        case PerGoods:
            Q_GHZ.setQuery(purchaseGoodsQuery(f));
            applyStatColumns(cxGrid2, &Q_GHZ, kPurchaseGoodsColumns);
            break;
        // Reached for the class list and for the chart. Both need Q_GHZ2 filled, and the chart is
        // then drawn from it.
        default:
            Q_GHZ2.setQuery(purchaseClassQuery(f));
            applyStatColumns(cxGrid3, &Q_GHZ2, kClassColumns);
            if (pages->currentIndex() == Chart)
                setChartValue();
        }
    });
    // The dialog's choices last for one run. After an advanced search on the detail tab, turning
    // to the per-goods tab searches with the bar's filter alone.
    advanced = {};
}

void TF_Spcgtj::setChartValue()
{
    ChartSetup s;
    s.kind = rBzt->isChecked() ? ChartSetup::Pie : ChartSetup::Bar;
    s.title = QStringLiteral("分类采购额(") + statDate(bar->date1()) + QStringLiteral("至") + statDate(bar->date2()) + QStringLiteral(")");
    s.axisTitle = QStringLiteral("采购额(元)");
    guard([&] {
        // All rows must be loaded before the points are taken, or classes not yet read would be
        // absent from the chart.
        Q_GHZ2.loadAll();
        buildChart(DBChart_Tjh->chart(), s, chartPoints(Q_GHZ2, gridColumn(kClassColumns, "gcname"), gridColumn(kClassColumns, "zje")));
    });
}

void TF_Spcgtj::btn_Search1Click()
{
    // The other two tabs use a query that takes no supplier, handler, kind or warehouse choice, so
    // the dialog would change nothing there.
    if (pages->currentIndex() != Detail && pages->currentIndex() != PerGoods)
        return;
    // Built on first use and kept for later searches; the window owns it as its parent.
    if (!dlgCx)
        dlgCx = new TF_Spcgtj_Cx(this);
    if (runModal(*dlgCx) != QDialog::Accepted)
        return;
    advanced.ghsText = filterStr(dlgCx->tGhs->text().trimmed());
    advanced.ghsSn = dlgCx->ghsSn;
    const QString user = dlgCx->comUser->currentText();
    // The entries that stand for no restriction are stored as empty text, since an empty field
    // means unset in the filter. The document kind and the warehouse below are treated the same
    // way.
    advanced.uName = user == QStringLiteral("所有业务员") ? QString() : user;
    const QString kind = dlgCx->comDj->currentText();
    advanced.kind = kind == QStringLiteral("所有单据") ? QString() : kind;
    const QString ck = getComboSn(dlgCx->comCk, dlgCx->comCk->currentIndex());
    advanced.ckSn = ck == kComboAllSn ? QString() : ck;
    // Must come after all fields of advanced are set, because this call both uses and clears them.
    btnSearch1Click();
}

void TF_Spcgtj::btn_ChaKanClick()
{
    // The per-goods and per-class rows are sums without a document number, so there is a document
    // to open on the detail tab alone. An empty list ends here too, before a current row is asked
    // for.
    if (pages->currentIndex() != Detail || Q_GList10.rowCount() == 0)
        return;
    const QString djh = Q_GList10.text(statCurrentRow(cxGrid1), QStringLiteral("gl_djh"));
    // The ledger mixes receipts and returns, so both document kinds are offered for the number.
    guard([&] { reprintStatDocument(djh, {&cgjhKind(), &cgthKind()}, runReport); });
}

void TF_Spcgtj::btn_PrinClick()
{
    // The chart has no printed list. Past this test the switch's default case can mean just the
    // class tab.
    if (!btn_Prin->isEnabled() || pages->currentIndex() == Chart)
        return;
    const int je = qBound(0, jeDigits, 6), sl = qBound(0, slDigits, 6);
    // These common settings survive in the default case only; the two cases above it replace the
    // whole setup with a shared layout.
    ListReport setup;
    setup.totalCaption.clear();
    setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    StatModel* model = nullptr;
    switch (pages->currentIndex()) {
    case Detail:
        setup = purchaseLinesLayout(QStringLiteral("商品采购统计"), QStringLiteral("日期"));
        model = &Q_GList10;
        break;
    case PerGoods:
        setup = purchaseGoodsLayout();
        model = &Q_GHZ;
        break;
    default:
        setup.title = QStringLiteral("商品采购分类汇总表");
        setup.leftNote = QStringLiteral("统计日期：[date1] 至 [date2]");
        setup.columns = {{"类别名称", "gcname", 60}, {"采购数量", "sl", 30, sl}, {"总采购额", "zje", 36, je}};
        setup.footer = {QStringLiteral("共[ROWS]条记录"), QStringLiteral("总数量：[sum(data.sl)]"),
                        QStringLiteral("总金额：[sum(data.zje)]")};
        model = &Q_GHZ2;
        break;
    }
    printList(setup, *model, bar->date1(), bar->date2());
}

void TF_Spcgtj::btn_ExportClick()
{
    const int tab = pages->currentIndex();
    // The chart tab yields null, and the export is then skipped.
    DataGrid* g = tab == Detail ? cxGrid1 : tab == PerGoods ? cxGrid2 : tab == PerClass ? cxGrid3 : nullptr;
    if (g)
        exportGrid(g);
}
