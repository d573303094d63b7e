/*
 * Shows sales statistics on three tabs: sale lines with sums per goods and per class and a chart,
 * then suppliers and customers with the lines behind the selected one. A search builds a filter
 * from the tab's bar and the codes kept in members, sets a query on a StatModel and refreshes the
 * list, label or chart that depends on it. Signals of tabs, boxes and buttons lead into these
 * searches, while m_opening holds back those that the window's own changes would start. Printing,
 * export, document viewing and goods analysis work on the current tab. Each showing starts over
 * through FormActivate.
 */
#include "statistics/spxstj.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/chartbuilder.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/reportpreview.h"
#include "statistics/spxstj_fx.h"
#include "statistics/spxstjrules.h"
#include "platform/dbguard.h"

namespace {

using C = GridColumn;

using S = GridColumn::Shown;

// The field names are looked up by string in the searches, the ratio columns, printing and the
// goods analysis, so renaming one here means changing those too. The `true` flag stands on
// quantities and amounts but not on unit prices, the tax rate or the margin, which cannot be added
// up over rows. The S:: marks tie a column to the rights that applyVisibility hands over.
const QList<GridColumn> kDetailColumns = {
    {"gl_djh", "单据号", C::Text, 110},     {"gl_kdrq", "销售日期", C::Text, 80},  {"ghs_name", "客户名称", C::Text, 140},
    {"g_sn", "商品编号", C::Text, 80},      {"g_name", "商品名称", C::Text, 140},  {"dw_name", "单位", C::Text, 40},
    {"gl_cbj", "成本价", C::Amount, 70, S::Cost},        {"gl_dj", "销售单价", C::Amount, 70, S::SalePrice},
    {"gl_sl", "销售数量", C::Quantity, 70, true},        {"gl_zcb", "总成本", C::Amount, 80, true, S::Cost},
    {"gl_je", "金额", C::Amount, 80, true, S::Tax},      {"gl_tax", "税率", C::Rate, 50, S::Tax},
    {"gl_taxdj", "含税单价", C::Amount, 70, S::Tax},     {"gl_taxje", "税额", C::Amount, 70, true, S::Tax},
    {"gl_zje", "总金额", C::Amount, 90, true, S::SalePrice}, {"gl_lr", "利润", C::Amount, 80, true, S::Profit},
    {"lrl", "毛利率(%)", C::Text, 70, S::Profit},        {"u_name", "经办人", C::Text, 60},
    {"ck_name", "仓库名称", C::Text, 80},   {"gg_name", "规格型号", C::Text, 90},  {"color_name", "批准文号", C::Text, 120},
    {"id", "id", C::Hidden}};

// Ledger rows of the supplier's and the customer's detail lists.
const QList<GridColumn> kSubColumns = {
    {"gl_djh", "单据号", C::Text, 110},     {"gl_kdrq", "销售日期", C::Text, 80},  {"g_sn", "商品编号", C::Text, 80},
    {"g_name", "商品名称", C::Text, 140},   {"gl_cbj", "成本价", C::Amount, 70, S::Cost},
    {"gl_dj", "单价", C::Amount, 70, S::SalePrice},      {"gl_sl", "数量", C::Quantity, 70, true},
    {"gl_zcb", "总成本", C::Amount, 80, true, S::Cost},  {"gl_je", "金额", C::Amount, 80, true, S::Tax},
    {"gl_tax", "税率", C::Rate, 50, S::Tax},             {"gl_taxdj", "含税单价", C::Amount, 70, S::Tax},
    {"gl_taxje", "税额", C::Amount, 70, true, S::Tax},   {"gl_zje", "总金额", C::Amount, 90, true, S::SalePrice},
    {"gl_lr", "利润", C::Amount, 80, true, S::Profit},   {"lrl", "毛利率(%)", C::Text, 70, S::Profit},
    {"dw_name", "单位", C::Text, 40},       {"gg_name", "规格型号", C::Text, 90},  {"color_name", "批准文号", C::Text, 120},
    {"ck_name", "仓库", C::Text, 80},       {"u_name", "经办人", C::Text, 60},     {"ghs_name", "客户名称", C::Text, 140},
    {"id", "id", C::Hidden}};

// Sums per goods.
const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", C::Text, 80},      {"gname", "商品名称", C::Text, 160},   {"ghsname", "最近供货商名称", C::Text, 160},
    {"sl", "销售数量", C::Quantity, 80, true},           {"je", "金额", C::Amount, 90, true, S::Tax},
    {"taxje", "税额", C::Amount, 80, true, S::Tax},      {"zje", "总销售额", C::Amount, 100, true, S::SalePrice},
    {"lr", "利润", C::Amount, 90, true, S::Profit},      {"lrl", "毛利率(%)", C::Text, 70, S::Profit}};

// Sums per class.
const QList<GridColumn> kClassColumns = {
    {"gcname", "类别名称", C::Text, 160},   {"sl", "销售数量", C::Quantity, 80, true},
    {"je", "金额", C::Amount, 90, true, S::Tax},         {"taxje", "税额", C::Amount, 80, true, S::Tax},
    {"zje", "总销售额", C::Amount, 100, true, S::SalePrice}, {"lr", "利润", C::Amount, 90, true, S::Profit},
    {"lrl", "毛利率(%)", C::Text, 70, S::Profit}};

// Sums per supplier.
const QList<GridColumn> kSupplierColumns = {
    {"ghs_name", "供货商名称", C::Text, 200}, {"jhsl", "进货数量", C::Quantity, 80, true},
    {"jhje", "进货金额", C::Amount, 100, true, S::Cost}, {"xssl", "销售数量", C::Quantity, 80, true},
    {"xsje", "销售金额", C::Amount, 100, true, S::SalePrice}, {"xswcl", "销售完成率(%)", C::Text, 90},
    {"xslr", "销售利润", C::Amount, 100, true, S::Profit}, {"lrl", "毛利率(%)", C::Text, 70, S::Profit},
    {"ghs_sn", "ghs_sn", C::Hidden}};

// Sums per customer.
const QList<GridColumn> kCustomerColumns = {
    {"khname", "客户名称", C::Text, 200},   {"xssl", "销售数量", C::Quantity, 80, true},
    {"je", "金额", C::Amount, 90, true, S::Tax},         {"taxje", "税额", C::Amount, 80, true, S::Tax},
    {"xsje", "销售总额", C::Amount, 100, true, S::SalePrice}, {"xslr", "销售利润", C::Amount, 100, true, S::Profit},
    {"lrl", "毛利率(%)", C::Text, 70, S::Profit},        {"ghs_sn", "kh_sn", C::Hidden}};

// Goods of one customer.
const QList<GridColumn> kCustomerGoodsColumns = {
    {"g_sn", "商品编号", C::Text, 80},      {"gname", "商品名称", C::Text, 160},   {"ghsname", "供货商名称", C::Text, 160},
    {"xssl", "销售数量", C::Quantity, 80, true},         {"je", "金额", C::Amount, 90, true, S::Tax},
    {"taxje", "税额", C::Amount, 80, true, S::Tax},      {"xsje", "销售总额", C::Amount, 100, true, S::SalePrice},
    {"xslr", "销售利润", C::Amount, 90, true, S::Profit}, {"lrl", "毛利率(%)", C::Text, 70, S::Profit}};

// The percentage column `field` of a list: `part` × 100 ÷ `base` of its row.
void addRatio(StatModel& model, const QList<GridColumn>& columns, const char* field, const char* part, const char* base)
{
    // Names are turned into column positions through `columns`, so this must be the same list the
    // model's grid was built with; another list would point the ratio at the wrong columns. With a
    // part of 25 and a base of 200 the row shows 12.5.
    model.addRatio(gridColumn(columns, field), gridColumn(columns, part), gridColumn(columns, base));
}

// These two texts are also values the code tests: the searches compare the partner field with them
// to decide whether the remembered code is dropped. Write the field through the constants, because
// a differing text would count as a partner's name.
const QString kAllSuppliers = QStringLiteral("全部供货商");
const QString kAllCustomers = QStringLiteral("全部客户");

// setLayout makes the page the parent of the layout and of the widgets already in it, so widgets
// created with the dialog as parent move into the page here and are destroyed with it.
QWidget* tabPage(QWidget* parent, QLayout* layout)
{
    auto* w = new QWidget(parent);
    w->setLayout(layout);
    return w;
}

// The count takes the footer cell of column 0, so the first column of a list must be one that
// needs no sum; in the lists above it is a text column.
void setCount(DataGrid* g, const QString& label) { g->setSummary(0, DataGrid::SummaryKind::Count, label); }

}  // namespace

// ---- 过滤 ----

TF_Spxstj_Cx::TF_Spxstj_Cx(QWidget* parent)
    : StatSearchDialog(parent, {QStringLiteral("TF_Spxstj_Cx"),
                                QStringLiteral("过滤"),
                                {QStringLiteral("销售单"), QStringLiteral("退货单")},
                                QStringLiteral("客户名称："),
                                QStringLiteral("所有员工"),
                                PartnerPanel::Customers,
                                {{"kh_sn", "客户编号"}, {"kh_name", "客户名称"}},
                                {QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn")}})
{
}

// ---- 高级查询 ----

PartnerConditionDialog::PartnerConditionDialog(QWidget* parent, bool suppliers) : KeyedDialog(parent), m_suppliers(suppliers)
{
    // One class serves both partner kinds; `suppliers` chooses the object name, the label and, in
    // FormActivate, the table that the type box is filled from.
    setObjectName(suppliers ? QStringLiteral("TF_Spxstj_Ghs") : QStringLiteral("TF_Spxstj_Kh"));
    setWindowTitle(QStringLiteral("高级查询"));
    auto* group = new QGroupBox(QStringLiteral("选择查询条件"), this);
    auto* form = new QGridLayout(group);
    comDq = makeCombo(this, "comDq");
    comLx = makeCombo(this, "comLx");
    addField(form, 0, 0, QStringLiteral("所属地区："), comDq);
    addField(form, 1, 0, suppliers ? QStringLiteral("供货商类型：") : QStringLiteral("客户类型："), comLx);
    auto* body = new QVBoxLayout;
    body->addWidget(group);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOk, btnExit);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

// The boxes are filled on showing and not in the constructor, because the main window keeps the
// dialog object and runs it again. Each opening therefore reads regions and types afresh and
// starts from the first entry, not from the previous choice.
void PartnerConditionDialog::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void PartnerConditionDialog::FormActivate()
{
    // The text of the general entry must stay equal to the one region() compares with, and
    // likewise 所有类型 below with type(); if they differ, the entry would be passed on as the name of
    // a region or type.
    fillComboBox(comDq, QStringLiteral("jxc_zone"), QStringLiteral("z_name"), QStringLiteral("id"), QStringLiteral("0"),
                 QStringLiteral("所有地区"));
    fillComboBox(comLx, m_suppliers ? QStringLiteral("jxc_ghstype") : QStringLiteral("jxc_khtype"),
                 m_suppliers ? QStringLiteral("gt_name") : QStringLiteral("kt_name"), QStringLiteral("id"), QStringLiteral("0"),
                 QStringLiteral("所有类型"));
    comDq->setCurrentIndex(0);
    comLx->setCurrentIndex(0);
}

// Returns the region's name and not its id, and an empty string for the general entry, which the
// partner filters take as their zone.
QString PartnerConditionDialog::region() const
{
    return comDq->currentText() == QStringLiteral("所有地区") ? QString() : comDq->currentText();
}

// Follows region(): the type's name as shown, or empty when 所有类型 is selected.
QString PartnerConditionDialog::type() const
{
    return comLx->currentText() == QStringLiteral("所有类型") ? QString() : comLx->currentText();
}

// ---- 商品销售统计 ----

TF_Spxstj::TF_Spxstj(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxstj"));
    setWindowTitle(QStringLiteral("商品销售统计"));
    resize(1200, 720);
    // The condition dialogs and the goods analysis run through runModal, and printed lists and
    // reprinted documents go out through runReport, so replacing one of these two functions
    // changes how all of them are shown.
    runModal = [](QDialog& d) { return d.exec(); };
    runReport = [this](const Report& r) { previewReport(r, this); };

    auto* buttons = new QHBoxLayout;
    btn_ChaKan = makeButton(this, "btn_ChaKan", QStringLiteral("查看单据"));
    btn_Search1 = makeButton(this, "btn_Search1", QStringLiteral("过滤"));
    btn_Prin = makeButton(this, "btn_Prin", QStringLiteral("打印"));
    btn_Export = makeButton(this, "btn_Export", QStringLiteral("导出"));
    btn_Fx = makeButton(this, "btn_Fx", QStringLiteral("单品分析"));
    btn_Exit = makeButton(this, "btn_Exit", QStringLiteral("退出"));
    for (QPushButton* b : {btn_ChaKan, btn_Search1, btn_Prin, btn_Export, btn_Fx, btn_Exit})
        buttons->addWidget(b);
    buttons->addStretch(1);

    pages = new QTabWidget(this);

    // First tab: filter bar, then the four inner tabs.
    bar1 = new StatFilterBar(this, QStringLiteral("查询日期："), QStringLiteral("查询(F2)"), true, true);
    inner1 = new QTabWidget(this);
    cxGrid1 = makeStatGrid(inner1, &Q_Sptj1, kDetailColumns);
    setCount(cxGrid1, QStringLiteral("合计："));
    // The margin is measured against gl_je and not against the total gl_zje. With gl_lr 20, gl_je
    // 100 and gl_zje 113 the column shows 20, not 17.7.
    addRatio(Q_Sptj1, kDetailColumns, "lrl", "gl_lr", "gl_je");
    cxGrid2 = makeStatGrid(inner1, &Q_Sptj2, kGoodsColumns);
    setCount(cxGrid2, QStringLiteral("品种合计："));
    addRatio(Q_Sptj2, kGoodsColumns, "lrl", "lr", "je");
    cxGrid3 = makeStatGrid(inner1, &Q_Sptj3, kClassColumns);
    setCount(cxGrid3, QStringLiteral("品种合计："));
    addRatio(Q_Sptj3, kClassColumns, "lrl", "lr", "je");
    auto* chartPage = new QVBoxLayout;
    auto* chartChoice = new QHBoxLayout;
    rZxt = new QRadioButton(QStringLiteral("柱状显示"), this);
    rBzt = new QRadioButton(QStringLiteral("饼状显示"), this);
    // Checked before the signals are connected; setChartValue later reads only rBzt and draws bars
    // whenever that one is not checked.
    rZxt->setChecked(true);
    auto* chartGroup = new QButtonGroup(this);
    chartGroup->addButton(rZxt);
    chartGroup->addButton(rBzt);
    chartChoice->addWidget(rZxt);
    chartChoice->addWidget(rBzt);
    chartChoice->addStretch(1);
    DBChart_Tjh = new QChartView(new QChart, this);
    DBChart_Tjh->setRenderHint(QPainter::Antialiasing);
    chartPage->addLayout(chartChoice);
    chartPage->addWidget(DBChart_Tjh, 1);
    // The order of these four pages must match the Inner values, because btnSearch1Click, printing
    // and export compare the tab index with Detail, PerGoods, PerClass and Chart.
    inner1->addTab(cxGrid1, QStringLiteral("销售商品明细表"));
    inner1->addTab(cxGrid2, QStringLiteral("销售商品汇总表"));
    inner1->addTab(cxGrid3, QStringLiteral("销售商品分类统计表"));
    inner1->addTab(tabPage(inner1, chartPage), QStringLiteral("分类销售额图表显示"));
    auto* page1 = new QVBoxLayout;
    page1->addWidget(bar1);
    page1->addWidget(inner1, 1);
    // The three pages are addressed by plain numbers throughout: 0 for this one, 1 for suppliers,
    // 2 for customers. Inserting a page before one of them means changing each switch and
    // comparison on pages->currentIndex().
    pages->addTab(tabPage(pages, page1), QStringLiteral("商品销售统计表"));

    // Second tab: suppliers.
    bar2 = new StatFilterBar(this, QStringLiteral("查询日期："), QStringLiteral("查询(F2)"), false, false);
    tghs = makeEdit(this, "tghs", 50);
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("..."));
    btnSearch->setFixedWidth(28);
    btnGjcx = makeButton(this, "btnGjcx", QStringLiteral("高级查询"));
    // The label and the partner field are put into the filter bar's own row, so that bar must be
    // laid out by a QHBoxLayout.
    auto* bar2Row = qobject_cast<QHBoxLayout*>(bar2->layout());
    // Both inserts aim one place before the class box, and the index is asked again because the
    // first insert shifts it. With tsplb at 5, the label goes to 4 and tsplb moves to 6; the field
    // then goes to 5, directly after the label. Reusing the first index would put the field before
    // its label.
    bar2Row->insertWidget(bar2Row->indexOf(bar2->tsplb) - 1, new QLabel(QStringLiteral("供货商名称："), bar2));
    bar2Row->insertWidget(bar2Row->indexOf(bar2->tsplb) - 1, fieldRow(bar2, {tghs, btnSearch}), 1);
    bar2Row->addWidget(btnGjcx);
    panelGhs = new PartnerPanel(this, PartnerPanel::Suppliers,
                                {{"ghs_sn", "编号"}, {"ghs_name", "供货商名称"}, {"ghs_lxr", "联系人"}, {"ghs_tele", "联系电话"},
                                 {"ghs_address", "联系地址"}},
                                {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm")});
    chkAllGhs = new QCheckBox(QStringLiteral("查询全部供货商"), panelGhs->extra);
    panelGhs->extra->layout()->addWidget(chkAllGhs);
    bindPartnerField(tghs, panelGhs);
    lblNote = new QLabel(QStringLiteral("说明：若某商品从多个供货商处进货，统计时，最后一次采购的供货商，将作为该商品的供货商。"), this);
    cxGrid21 = makeStatGrid(this, &Q_Sptj5, kSupplierColumns);
    setCount(cxGrid21, QStringLiteral("供货商数："));
    // The completion rate compares quantities, sold against purchased: 50 bought and 40 sold give
    // 80. The margin on the next line has xsje as its base, as this list has no je column.
    addRatio(Q_Sptj5, kSupplierColumns, "xswcl", "xssl", "jhsl");
    addRatio(Q_Sptj5, kSupplierColumns, "lrl", "xslr", "xsje");
    lblGhs = new QLabel(QStringLiteral("供货商商品销售明细："), this);
    cxGrid22 = makeStatGrid(this, &Q_Sptj6, kSubColumns);
    setCount(cxGrid22, QStringLiteral("记录数："));
    addRatio(Q_Sptj6, kSubColumns, "lrl", "gl_lr", "gl_je");
    auto* page2 = new QVBoxLayout;
    page2->addWidget(bar2);
    page2->addWidget(panelGhs);
    page2->addWidget(lblNote);
    page2->addWidget(cxGrid21, 3);
    page2->addWidget(lblGhs);
    page2->addWidget(cxGrid22, 2);
    pages->addTab(tabPage(pages, page2), QStringLiteral("按供货商统计"));

    // Third tab: customers.
    bar3 = new StatFilterBar(this, QStringLiteral("查询日期："), QStringLiteral("查询(F2)"), false, false);
    tkh = makeEdit(this, "tkh", 50);
    btnSearch_3 = makeButton(this, "btnSearch_3", QStringLiteral("..."));
    btnSearch_3->setFixedWidth(28);
    btnGjcx3 = makeButton(this, "btnGjcx3", QStringLiteral("高级查询"));
    auto* bar3Row = qobject_cast<QHBoxLayout*>(bar3->layout());
    // The same double insert as on the supplier tab: the label first, then the field with a
    // freshly asked index, which leaves the two side by side in that order.
    bar3Row->insertWidget(bar3Row->indexOf(bar3->tsplb) - 1, new QLabel(QStringLiteral("客户名称："), bar3));
    bar3Row->insertWidget(bar3Row->indexOf(bar3->tsplb) - 1, fieldRow(bar3, {tkh, btnSearch_3}), 1);
    bar3Row->addWidget(btnGjcx3);
    panelKh = new PartnerPanel(this, PartnerPanel::Customers,
                               {{"kh_sn", "编号"}, {"kh_name", "客户名称"}, {"kh_lxr", "联系人"}, {"kh_tele", "联系电话"},
                                {"kh_address", "联系地址"}},
                               {QStringLiteral("kh_name"), QStringLiteral("kh_jm")});
    chkAllKh = new QCheckBox(QStringLiteral("查询全部客户"), panelKh->extra);
    panelKh->extra->layout()->addWidget(chkAllKh);
    bindPartnerField(tkh, panelKh);
    cxGrid31 = makeStatGrid(this, &Q_Sptj4, kCustomerColumns);
    setCount(cxGrid31, QStringLiteral("客户数："));
    // Here the margin is based on je, unlike the supplier list, so the two tabs can show different
    // percentages for the same profit and sales total.
    addRatio(Q_Sptj4, kCustomerColumns, "lrl", "xslr", "je");
    lblKh = new QLabel(QStringLiteral("客户销售商品："), this);
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rTb = new QRadioButton(QStringLiteral("图表"), this);
    rMxb->setChecked(true);
    auto* viewGroup = new QButtonGroup(this);
    for (QRadioButton* b : {rMxb, rHzb, rTb})
        viewGroup->addButton(b);
    khViews = new QStackedWidget(this);
    // This grid and cxGrid22 share kSubColumns, so a change to that list alters both the
    // supplier's and the customer's lines.
    cxGrid32 = makeStatGrid(khViews, &Q_Sptj7, kSubColumns);
    setCount(cxGrid32, QStringLiteral("记录数："));
    addRatio(Q_Sptj7, kSubColumns, "lrl", "gl_lr", "gl_je");
    cxGrid33 = makeStatGrid(khViews, &Q_Sptj8, kCustomerGoodsColumns);
    setCount(cxGrid33, QStringLiteral("品种合计："));
    addRatio(Q_Sptj8, kCustomerGoodsColumns, "lrl", "xslr", "je");
    auto* pieBox = new QVBoxLayout;
    auto* pieChoice = new QHBoxLayout;
    comNr = makeCombo(this, "comNr");
    // The order counts: setKhChartValue turns index 1 into the quantity, index 2 into the profit
    // and any other index into the amount.
    comNr->addItems({QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售利润")});
    pieChoice->addWidget(new QLabel(QStringLiteral("显示内容："), this));
    pieChoice->addWidget(comNr);
    pieChoice->addStretch(1);
    DBChart61 = new QChartView(new QChart, this);
    DBChart61->setRenderHint(QPainter::Antialiasing);
    pieBox->addLayout(pieChoice);
    pieBox->addWidget(DBChart61, 1);
    // The stack's order must match the CustomerView values, since showCustomerView passes the
    // value on as the index and setSubList reads it back to decide which list to load.
    khViews->addWidget(cxGrid32);
    khViews->addWidget(cxGrid33);
    khViews->addWidget(tabPage(khViews, pieBox));
    auto* khHead = new QHBoxLayout;
    khHead->addWidget(lblKh, 1);
    for (QRadioButton* b : {rMxb, rHzb, rTb})
        khHead->addWidget(b);
    auto* page3 = new QVBoxLayout;
    page3->addWidget(bar3);
    page3->addWidget(panelKh);
    page3->addWidget(cxGrid31, 3);
    page3->addLayout(khHead);
    page3->addWidget(khViews, 2);
    pages->addTab(tabPage(pages, page3), QStringLiteral("按客户统计"));

    // The panel is in no layout and floats over the pages; showClassPanel places it, and the one
    // panel serves all three filter bars.
    panelClass = new ClassPanel(this);
    panelClass->resize(260, 360);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(buttons);
    outer->addWidget(pages, 1);

    // Grouped lists hold a row per goods, class or partner at most: read whole, once.
    for (StatModel* m : {&Q_Sptj3, &Q_Sptj4, &Q_Sptj5, &Q_Sptj8})
        m->setReadWhole(true);
    // The detail list is not among the models read whole above, so the select for its footer sums
    // is set separately.
    Q_Sptj1.setSummarySelect(saleDetailSummarySelect());

    // This menu is opened with popup(), which returns at once, so it has to outlive the handler
    // and is kept as a member. Its entries call the same methods as the buttons.
    menuContext = new QMenu(this);
    menuContext->addAction(QStringLiteral("单品分析(&Y)"), this, [this] { btn_FxClick(); });
    menuContext->addAction(QStringLiteral("查看单据(&Z)"), this, [this] { btn_ChaKanClick(); });
    menuContext->addAction(QStringLiteral("导出Excel(&E)"), this, [this] { btn_ExportClick(); });
    for (DataGrid* g : {cxGrid1, cxGrid2}) {
        g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        // A table view reports the position in the coordinates of its viewport, so the viewport
        // and not the view has to map it; otherwise the menu would be off by the size of the
        // headers.
        connect(g->view(), &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& p) { menuContext->popup(g->view()->viewport()->mapToGlobal(p)); });
    }
    for (DataGrid* g : {cxGrid21, cxGrid31}) {
        g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g->view(), &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
            // A local menu is enough here because exec() waits until it is closed. These two lists
            // hold neither a goods code nor a document number, hence the single entry.
            QMenu m(this);
            m.addAction(QStringLiteral("导出Excel(&E)"), this, [this] { btn_ExportClick(); });
            m.exec(g->view()->viewport()->mapToGlobal(p));
        });
    }

    // The signals are connected after the tabs and boxes have been filled, so building the window
    // starts no search; the first one comes from FormActivate.
    for (StatFilterBar* b : {bar1, bar2, bar3})
        connect(b, &StatFilterBar::classBoxClicked, this, [this] { showClassPanel(); });
    connect(bar1->tName, &QLineEdit::returnPressed, this, [this] { btnSearch1Click(); });
    connect(bar1, &StatFilterBar::searchRequested, this, [this] { btnSearch1Click(); });
    connect(bar2, &StatFilterBar::searchRequested, this, [this] { btnSearch2Click(); });
    connect(bar3, &StatFilterBar::searchRequested, this, [this] { btnSearch3Click(); });
    // Filling or resetting the warehouse box also changes its index. While m_opening is set this
    // is ignored, and the code that set it runs one search itself.
    connect(bar1->comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_opening)
            btnSearch1Click();
    });
    // Each inner page loads its list when it is turned to, so the lists behind it keep the result
    // of an earlier search until they are opened.
    connect(inner1, &QTabWidget::currentChanged, this, [this] {
        if (!m_opening)
            btnSearch1Click();
    });
    connect(pages, &QTabWidget::currentChanged, this, [this](int tab) {
        if (!m_opening)
            showTab(tab);
    });
    connect(panelClass, &ClassPanel::confirmed, this, [this](const QString& name) { classConfirmed(name); });
    // clicked comes only from the user and only from the button pressed. toggled would come from
    // both buttons on each change and draw the chart twice.
    connect(rZxt, &QRadioButton::clicked, this, [this] { setChartValue(); });
    connect(rBzt, &QRadioButton::clicked, this, [this] { setChartValue(); });
    connect(viewGroup, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
        showCustomerView(b == rHzb ? CustomerGoods : b == rTb ? CustomerChart : CustomerDetail);
    });
    connect(comNr, &QComboBox::currentIndexChanged, this, [this] { setKhChartValue(); });
    connect(cxGrid21->view(), &QTableView::clicked, this, [this] { setDjList(); });
    connect(cxGrid31->view(), &QTableView::clicked, this, [this] { setSubList(); });
    // Double clicks on the class list arrive here too, but btn_FxClick finds no goods code there
    // and does nothing.
    for (DataGrid* g : {cxGrid1, cxGrid2, cxGrid3, cxGrid32})
        connect(g->view(), &QTableView::doubleClicked, this, [this] { btn_FxClick(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] {
        // The check box is cleared so that it does not go on claiming the whole list while one
        // supplier is being chosen. setChecked sends no clicked signal, so allSuppliers does not
        // run.
        chkAllGhs->setChecked(false);
        panelGhs->show();
        panelGhs->filter(QString());
    });
    connect(btnSearch_3, &QPushButton::clicked, this, [this] {
        chkAllKh->setChecked(false);
        panelKh->show();
        panelKh->filter(QString());
    });
    connect(panelGhs, &PartnerPanel::picked, this, [this](const QString& c, const QString& n) { pickSupplier(c, n); });
    connect(panelKh, &PartnerPanel::picked, this, [this](const QString& c, const QString& n) { pickCustomer(c, n); });
    connect(chkAllGhs, &QCheckBox::clicked, this, [this] { allSuppliers(); });
    connect(chkAllKh, &QCheckBox::clicked, this, [this] { allCustomers(); });
    connect(btnGjcx, &QPushButton::clicked, this, [this] { btnGjcxClick(); });
    connect(btnGjcx3, &QPushButton::clicked, this, [this] { btnGjcx3Click(); });
    connect(btn_ChaKan, &QPushButton::clicked, this, [this] { btn_ChaKanClick(); });
    connect(btn_Search1, &QPushButton::clicked, this, [this] { btn_Search1Click(); });
    connect(btn_Prin, &QPushButton::clicked, this, [this] { btn_PrinClick(); });
    connect(btn_Export, &QPushButton::clicked, this, [this] { btn_ExportClick(); });
    connect(btn_Fx, &QPushButton::clicked, this, [this] { btn_FxClick(); });
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this] {
        for (StatModel* m : {&Q_Sptj1, &Q_Sptj2, &Q_Sptj3, &Q_Sptj5, &Q_Sptj6, &Q_Sptj7, &Q_Sptj8})
            m->clear();
        panelGhs->close();
        panelKh->close();
    });
}

TF_Spxstj::~TF_Spxstj() = default;

// Queries go through here so that tellDbErrors can report their errors over this window. A
// `return` inside the lambda ends only the lambda and not the calling method; code that must
// depend on the outcome belongs inside.
void TF_Spxstj::guard(const std::function<void()>& work) { tellDbErrors(this, work); }

// F2 starts the search of the current tab and is not passed on to QDialog; other keys keep their
// usual handling there, such as Esc closing the window.
void TF_Spxstj::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        switch (pages->currentIndex()) {
        case 1: btnSearch2Click(); break;
        case 2: btnSearch3Click(); break;
        default: btnSearch1Click(); break;
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Spxstj::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Brings the window back to its first tab with a fresh bar, list of classes and list of
// warehouses. The other two tabs are not reset here, because showTab does that when they are
// opened.
void TF_Spxstj::FormActivate()
{
    // Stays set across the refilling of the boxes and both index changes. Without it each of them
    // could start its own search, partly with conditions that are not yet reset.
    m_opening = true;
    bar1->reset();
    m_class1.clear();
    advanced.khSn.clear();
    panelClass->hide();
    panelGhs->hide();
    panelKh->hide();
    guard([this] {
        panelClass->reload();
        fillStatWarehouses(bar1->comCk);
    });
    pages->setCurrentIndex(0);
    inner1->setCurrentIndex(Detail);
    // Called directly, because the signals that would otherwise start the search are held back at
    // this point. It also covers the case where both tabs already stood on their first page and no
    // signal would come.
    btnSearch1Click();
    m_opening = false;
    applyVisibility();
}

void TF_Spxstj::applyVisibility()
{
    // Starts as false, so the tax columns remain withheld if the lookup does not complete.
    bool tax = false;
    guard([&] { tax = isPriceVisible(csHs, QStringLiteral("xs")); });
    // Profit needs both rights, since it gives away the missing figure: with a sale price of 10
    // and a profit of 3, the cost must be 7.
    const bool profit = rightCbj && rightSj;
    const GridRights rights{.cost = rightCbj, .salePrice = rightSj, .tax = tax, .profit = profit};
    applyGridRights(cxGrid1, kDetailColumns, rights);
    applyGridRights(cxGrid2, kGoodsColumns, rights);
    applyGridRights(cxGrid3, kClassColumns, rights);
    applyGridRights(cxGrid21, kSupplierColumns, rights);
    applyGridRights(cxGrid22, kSubColumns, rights);
    applyGridRights(cxGrid31, kCustomerColumns, rights);
    applyGridRights(cxGrid32, kSubColumns, rights);
    applyGridRights(cxGrid33, kCustomerGoodsColumns, rights);
    // Each printed layout in btn_PrinClick contains a profit column, and the print path does not
    // look at the columns hidden in the grids, so printing depends on the profit right as a whole.
    btn_Prin->setEnabled(profit);
}

StatFilterBar* TF_Spxstj::activeBar() const
{
    switch (pages->currentIndex()) {
    case 1: return bar2;
    case 2: return bar3;
    default: return bar1;
    }
}

// Places the panel directly under the class box of the current tab. The position is mapped to the
// dialog because the panel is the dialog's child, and raise() is needed to lift it above the
// pages.
void TF_Spxstj::showClassPanel()
{
    StatFilterBar* bar = activeBar();
    const QPoint at = bar->tsplb->mapTo(this, QPoint(0, bar->tsplb->height()));
    panelClass->move(at);
    panelClass->show();
    panelClass->raise();
}

// Stores the code in the member of the tab that is open, so each tab keeps its own class. This has
// to happen before the search, which reads the member through classSnOf.
void TF_Spxstj::classConfirmed(const QString& name)
{
    StatFilterBar* bar = activeBar();
    bar->tsplb->setText(name);
    const QString code = panelClass->classSn();
    switch (pages->currentIndex()) {
    case 1: m_class2 = code; btnSearch2Click(); break;
    case 2: m_class3 = code; btnSearch3Click(); break;
    default: m_class1 = code; btnSearch1Click(); break;
    }
}

// An empty code means no restriction. The bar is asked first, so a code left in the member from an
// earlier choice has no effect while the bar stands on all classes.
QString TF_Spxstj::classSnOf(const StatFilterBar* bar) const
{
    if (bar->allClasses())
        return {};
    return bar == bar2 ? m_class2 : bar == bar3 ? m_class3 : m_class1;
}

// Opens a tab with fresh conditions: turning to suppliers or customers drops the partner, region,
// type and class chosen there before. Going back to tab 0 only hides the class panel and leaves
// its lists and conditions as they were.
void TF_Spxstj::showTab(int tab)
{
    // When called directly, setCurrentIndex would send currentChanged and come back into this
    // method; the flag stops that. When the call comes from the signal, the tab is already current
    // and nothing more is sent.
    m_opening = true;
    pages->setCurrentIndex(tab);
    m_opening = false;
    panelClass->hide();
    if (tab == 1) {
        m_ghsSn.clear();
        m_ghsZone.clear();
        m_ghsType.clear();
        bar2->reset();
        m_class2.clear();
        // Must be set before the search below, which clears or keeps the supplier's code according
        // to this text.
        tghs->setText(kAllSuppliers);
        chkAllGhs->setChecked(false);
        panelGhs->hide();
        guard([this] { panelGhs->open(); });
        btnSearch2Click();
    } else if (tab == 2) {
        m_khSn.clear();
        m_khZone.clear();
        m_khType.clear();
        rMxb->setChecked(true);
        // The view is reset before the search because setSubList, called at its end, loads the
        // list of the view that is current.
        khViews->setCurrentIndex(CustomerDetail);
        bar3->reset();
        m_class3.clear();
        tkh->setText(kAllCustomers);
        chkAllKh->setChecked(false);
        panelKh->hide();
        guard([this] { panelKh->open(); });
        btnSearch3Click();
    }
}

// Runs no search itself and leaves that to the currentChanged handler of inner1. If the page asked
// for is already current, no signal comes and its list stays as it is.
void TF_Spxstj::showInner(Inner inner)
{
    pages->setCurrentIndex(0);
    inner1->setCurrentIndex(inner);
}

// setChecked does not send the group's buttonClicked, so this is not entered a second time.
// setSubList has to come after the index change, as it loads for the view now current.
void TF_Spxstj::showCustomerView(CustomerView view)
{
    (view == CustomerGoods ? rHzb : view == CustomerChart ? rTb : rMxb)->setChecked(true);
    khViews->setCurrentIndex(view);
    setSubList();
}

// Joins the bar's present contents with the conditions last taken from the filter dialog. It is
// built anew on each call, so edits in the bar count from the next call on, even if no search has
// been made with them.
SaleStatFilter TF_Spxstj::saleFilter() const
{
    return {.from = bar1->date1(),
            .to = bar1->date2(),
            .classSn = classSnOf(bar1),
            .goodsKey = bar1->tName->text(),
            .warehouse = bar1->comCk->currentText(),
            .customerSn = advanced.khSn,
            .warehouseName = advanced.ckName,
            .handler = advanced.uName,
            .kind = advanced.kind};
}

// Region and type come from the condition dialog and are combined with the supplier's code; an
// empty member sets no condition the user has chosen.
PartnerStatFilter TF_Spxstj::supplierFilter() const
{
    return {.from = bar2->date1(), .to = bar2->date2(), .classSn = classSnOf(bar2), .partnerSn = m_ghsSn, .zone = m_ghsZone, .type = m_ghsType};
}

PartnerStatFilter TF_Spxstj::customerFilter() const
{
    return {.from = bar3->date1(), .to = bar3->date2(), .classSn = classSnOf(bar3), .partnerSn = m_khSn, .zone = m_khZone, .type = m_khType};
}

// Queries only the list of the inner page that is open. The class list and the chart share
// Q_Sptj3, so both take the same query and the chart is drawn once its rows are in place.
void TF_Spxstj::btnSearch1Click()
{
    guard([this] {
        switch (inner1->currentIndex()) {
        case Detail:
            Q_Sptj1.setQuery(saleDetailQuery(saleFilter()));
            applyStatColumns(cxGrid1, &Q_Sptj1, kDetailColumns);
            break;
        case PerGoods:
            showSaleGoods(Q_Sptj2, saleFilter());
            applyStatColumns(cxGrid2, &Q_Sptj2, kGoodsColumns);
            break;
        case PerClass:
        case Chart:
            Q_Sptj3.setQuery(saleClassQuery(saleFilter()));
            applyStatColumns(cxGrid3, &Q_Sptj3, kClassColumns);
            if (inner1->currentIndex() == Chart)
                setChartValue();
            break;
        }
    });
}

// Draws from the rows Q_Sptj3 already holds, so switching between bars and pie needs no new
// search. The title takes dates and warehouse from the bar as it stands now.
void TF_Spxstj::setChartValue()
{
    ChartSetup s;
    s.kind = rBzt->isChecked() ? ChartSetup::Pie : ChartSetup::Bar;
    s.title = QStringLiteral("分类销售额(") + statDate(bar1->date1()) + QStringLiteral("至") + statDate(bar1->date2())
              + QStringLiteral(") 统计仓库：") + bar1->comCk->currentText();
    s.axisTitle = QStringLiteral("销售额(元)");
    // The points are taken from the model's rows, so any still outstanding are fetched first;
    // otherwise the chart would lack classes.
    Q_Sptj3.loadAll();
    buildChart(DBChart_Tjh->chart(), s, chartPoints(Q_Sptj3, gridColumn(kClassColumns, "gcname"), gridColumn(kClassColumns, "zje")));
}

// These conditions apply to the first tab alone. The dialog is created once and kept, so it is the
// same object that is run each time.
void TF_Spxstj::btn_Search1Click()
{
    if (pages->currentIndex() != 0)
        return;
    if (!dlgCx)
        dlgCx = new TF_Spxstj_Cx(this);
    const int result = runModal(*dlgCx);
    // The customer picked in the list counts also when the dialog is left with Esc.
    advanced.khSn = dlgCx->khSn;
    if (result != QDialog::Accepted)
        return;
    const QString ck = dlgCx->comCk->currentText();
    // The general entries become empty strings, meaning no condition; picking 所有仓库 gives an empty
    // ckName, any other entry its own name. Document kind and employee below work the same way.
    advanced.ckName = ck == QStringLiteral("所有仓库") ? QString() : ck;
    const QString kind = dlgCx->comDj->currentText();
    advanced.kind = kind == QStringLiteral("所有单据") ? QString() : kind;
    const QString user = dlgCx->comUser->currentText();
    advanced.uName = user == QStringLiteral("所有员工") ? QString() : user;
    m_opening = true;
    // Only the index is carried over, so both warehouse boxes must list the same entries in the
    // same order. The flag keeps the change from starting a search of its own before the one
    // below.
    bar1->comCk->setCurrentIndex(dlgCx->comCk->currentIndex());
    m_opening = false;
    btnSearch1Click();
}

void TF_Spxstj::btnSearch2Click()
{
    guard([this] {
        // Three cases: a name in the field with a row current in the panel takes that row's code;
        // the text for all suppliers clears the code; any other text without a current row leaves
        // the previous code in force.
        if (tghs->text() != kAllSuppliers && !panelGhs->currentCode().isEmpty())
            m_ghsSn = panelGhs->currentCode();
        else if (tghs->text() == kAllSuppliers)
            m_ghsSn.clear();
        Q_Sptj5.setQuery(supplierSalesQuery(supplierFilter()));
        applyStatColumns(cxGrid21, &Q_Sptj5, kSupplierColumns);
    });
    // The lower list follows the upper one, so it is reloaded after each search. It stands outside
    // the guard above and reports its own errors.
    setDjList();
}

// Loads the sale lines of the supplier in the current row, under the same dates and class as the
// upper list. With no suppliers found, the lower list and the name in its label are cleared, so
// nothing remains from the search before.
void TF_Spxstj::setDjList()
{
    guard([this] {
        if (Q_Sptj5.rowCount() == 0) {
            Q_Sptj6.clear();
            lblGhs->setText(QStringLiteral("供货商商品销售明细："));
            return;
        }
        const int row = statCurrentRow(cxGrid21);
        lblGhs->setText(QStringLiteral("供货商商品销售明细：") + Q_Sptj5.text(row, QStringLiteral("ghs_name")));
        // The code comes from the hidden ghs_sn column, which must therefore stay in
        // kSupplierColumns although it is never shown.
        Q_Sptj6.setQuery(supplierLinesQuery(supplierFilter(), Q_Sptj5.text(row, QStringLiteral("ghs_sn"))));
        applyStatColumns(cxGrid22, &Q_Sptj6, kSubColumns);
    });
}

void TF_Spxstj::btnSearch3Click()
{
    guard([this] {
        // The customer's code is settled by the same three cases as the supplier's in
        // btnSearch2Click.
        if (tkh->text() != kAllCustomers && !panelKh->currentCode().isEmpty())
            m_khSn = panelKh->currentCode();
        else if (tkh->text() == kAllCustomers)
            m_khSn.clear();
        Q_Sptj4.setQuery(customerSalesQuery(customerFilter()));
        applyStatColumns(cxGrid31, &Q_Sptj4, kCustomerColumns);
    });
    setSubList();
}

// Loads only what the current view needs: Q_Sptj7 for the lines, Q_Sptj8 for both the sums and the
// pie. The other model may still hold an earlier customer's rows; that does no harm because
// showCustomerView calls this again on each change of view.
void TF_Spxstj::setSubList()
{
    guard([this] {
        if (Q_Sptj4.rowCount() == 0) {
            Q_Sptj7.clear();
            Q_Sptj8.clear();
            lblKh->setText(QStringLiteral("客户销售商品："));
            // The pie is a drawing of its own and does not follow the cleared model, so it is
            // drawn again to remove the last customer's slices.
            if (khViews->currentIndex() == CustomerChart)
                setKhChartValue();
            return;
        }
        const int row = statCurrentRow(cxGrid31);
        lblKh->setText(QStringLiteral("客户销售商品：") + Q_Sptj4.text(row, QStringLiteral("khname")));
        // For customers too the code is held in a field named ghs_sn, whose heading in
        // kCustomerColumns is kh_sn.
        const QString khSn = Q_Sptj4.text(row, QStringLiteral("ghs_sn"));
        if (khViews->currentIndex() == CustomerDetail) {
            Q_Sptj7.setQuery(customerLinesQuery(customerFilter(), khSn));
            applyStatColumns(cxGrid32, &Q_Sptj7, kSubColumns);
        } else {
            Q_Sptj8.setQuery(customerGoodsQuery(customerFilter(), khSn));
            applyStatColumns(cxGrid33, &Q_Sptj8, kCustomerGoodsColumns);
            if (khViews->currentIndex() == CustomerChart)
                setKhChartValue();
        }
    });
}

// Draws the goods of the selected customer from Q_Sptj8, which setSubList must have loaded first.
// Changing the shown value only draws again, without a query.
void TF_Spxstj::setKhChartValue()
{
    ChartSetup s;
    s.kind = ChartSetup::Pie;
    s.legend = true;
    s.axisTitle = comNr->currentText();
    // For example, index 2, 销售利润, gives xslr, and index 0 falls through to xsje.
    const char* value = comNr->currentIndex() == 1 ? "xssl" : comNr->currentIndex() == 2 ? "xslr" : "xsje";
    Q_Sptj8.loadAll();
    buildChart(DBChart61->chart(), s,
               chartPoints(Q_Sptj8, gridColumn(kCustomerGoodsColumns, "gname"), gridColumn(kCustomerGoodsColumns, value)));
}

// The name goes in before the search, since btnSearch2Click would otherwise still find the text
// for all suppliers and clear the code just stored.
void TF_Spxstj::pickSupplier(const QString& code, const QString& name)
{
    tghs->setText(name);
    m_ghsSn = code;
    btnSearch2Click();
}

void TF_Spxstj::pickCustomer(const QString& code, const QString& name)
{
    tkh->setText(name);
    m_khSn = code;
    btnSearch3Click();
}

// Setting the text is what makes the search ignore the row still current in the panel; clearing
// the code alone would not do, as the search would take it from there again.
void TF_Spxstj::allSuppliers()
{
    tghs->setText(kAllSuppliers);
    m_ghsSn.clear();
    panelGhs->hide();
    btnSearch2Click();
}

void TF_Spxstj::allCustomers()
{
    tkh->setText(kAllCustomers);
    m_khSn.clear();
    panelKh->hide();
    btnSearch3Click();
}

// The dialog's result is not looked at: whatever stands in the boxes counts, also after Esc. As
// the boxes return to their first entries on each showing, opening and leaving it untouched
// removes the earlier region and type.
void TF_Spxstj::btnGjcxClick()
{
    if (!dlgGhs)
        dlgGhs = new TF_Spxstj_Ghs(this);
    runModal(*dlgGhs);
    m_ghsZone = dlgGhs->region();
    m_ghsType = dlgGhs->type();
    btnSearch2Click();
}

// Works as for suppliers: the boxes are read however the dialog was left, and the search always
// follows.
void TF_Spxstj::btnGjcx3Click()
{
    if (!dlgKh)
        dlgKh = new TF_Spxstj_Kh(this);
    runModal(*dlgKh);
    m_khZone = dlgKh->region();
    m_khType = dlgKh->type();
    btnSearch3Click();
}

// Takes the goods from the current row of the list in view. The class list, the charts and the
// whole supplier tab set no code, so the call ends without opening anything.
void TF_Spxstj::btn_FxClick()
{
    QString gSn, gName;
    if (pages->currentIndex() == 0) {
        if (inner1->currentIndex() == Detail && Q_Sptj1.rowCount() > 0) {
            const int row = statCurrentRow(cxGrid1);
            gSn = Q_Sptj1.text(row, QStringLiteral("g_sn"));
            gName = Q_Sptj1.text(row, QStringLiteral("g_name"));
        } else if (inner1->currentIndex() == PerGoods && Q_Sptj2.rowCount() > 0) {
            const int row = statCurrentRow(cxGrid2);
            gSn = Q_Sptj2.text(row, QStringLiteral("g_sn"));
            // The summed lists call the name gname, while the lists of single lines call it
            // g_name; the code is g_sn in both.
            gName = Q_Sptj2.text(row, QStringLiteral("gname"));
        }
    } else if (pages->currentIndex() == 2) {
        if (khViews->currentIndex() == CustomerDetail && Q_Sptj7.rowCount() > 0) {
            const int row = statCurrentRow(cxGrid32);
            gSn = Q_Sptj7.text(row, QStringLiteral("g_sn"));
            gName = Q_Sptj7.text(row, QStringLiteral("g_name"));
        } else if (khViews->currentIndex() == CustomerGoods && Q_Sptj8.rowCount() > 0) {
            const int row = statCurrentRow(cxGrid33);
            gSn = Q_Sptj8.text(row, QStringLiteral("g_sn"));
            gName = Q_Sptj8.text(row, QStringLiteral("gname"));
        }
    }
    // The discount pseudo-goods has nothing to analyse.
    if (gSn.isEmpty() || gSn == QLatin1String("00000000"))
        return;
    if (!dlgFx)
        dlgFx = new TF_Spxstj_Fx(this);
    // The dialog object is reused, so the goods must be set before each run; otherwise it would
    // still be working on the previous one.
    dlgFx->setGoods(gSn, gName);
    runModal(*dlgFx);
}

// Only lists of single ledger lines carry a document number: the detail list, the supplier's lines
// and the customer's lines. In the other views djh stays empty and nothing is opened.
void TF_Spxstj::btn_ChaKanClick()
{
    QString djh;
    if (pages->currentIndex() == 0) {
        if (inner1->currentIndex() == Detail && Q_Sptj1.rowCount() > 0)
            djh = Q_Sptj1.text(statCurrentRow(cxGrid1), QStringLiteral("gl_djh"));
    } else if (pages->currentIndex() == 1) {
        if (Q_Sptj6.rowCount() > 0)
            djh = Q_Sptj6.text(statCurrentRow(cxGrid22), QStringLiteral("gl_djh"));
    } else if (khViews->currentIndex() == CustomerDetail && Q_Sptj7.rowCount() > 0) {
        djh = Q_Sptj7.text(statCurrentRow(cxGrid32), QStringLiteral("gl_djh"));
    }
    if (djh.isEmpty())
        return;
    guard([&] { reprintStatDocument(djh, {&spxsKind(), &xsthKind()}, runReport); });
}

// Loads the goods list again in its grouped form, with the bar's present conditions, before it is
// printed or exported. An empty list is left alone, so no query is made for it.
void TF_Spxstj::readGoodsWhole()
{
    // Found goods by goods, every row would seek its sums one by one; grouped, the period is read once.
    if (Q_Sptj2.rowCount() > 0)
        showSaleGoods(Q_Sptj2, saleFilter(), true);
}

void TF_Spxstj::btn_PrinClick()
{
    // Also stops calls that do not come from the button itself, so the right checked in
    // applyVisibility holds for them too.
    if (!btn_Prin->isEnabled())
        return;
    // Keeps the number of decimals within 0 to 6: a setting of 8 prints 6 decimals, and -1 prints
    // none.
    const int je = qBound(0, jeDigits, 6), sl = qBound(0, slDigits, 6);
    guard([&] {
        ListReport setup;
        // The bracketed marks are handed on as plain text. Those in the footers name fields of the
        // printed model, so a renamed field has to be changed there as well as in the columns.
        const QString dates = QStringLiteral("统计日期：[date1] 至 [date2]");
        if (pages->currentIndex() == 0) {
            setup.leftNote = dates + QStringLiteral("    统计仓库：[ckName]");
            setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
            StatModel* model = nullptr;
            switch (inner1->currentIndex()) {
            case Detail:
                setup.title = QStringLiteral("销售统计报表");
                setup.landscape = true;
                setup.columns = {{"序号", "", 10},       {"单据号", "gl_djh", 28},   {"开单日期", "gl_kdrq", 20},
                                 {"客户名称", "ghs_name", 40}, {"商品编号", "g_sn", 20},   {"商品名称", "g_name", 40},
                                 {"单位", "dw_name", 10},      {"单价", "gl_dj", 18, je},  {"数量", "gl_sl", 16, sl},
                                 {"总金额", "gl_zje", 22, je}, {"利润", "gl_lr", 20, je},  {"毛利率", "lrl", 14, 2},
                                 {"经办人", "u_name", 16},     {"仓库名称", "ck_name", 22}};
                setup.footer = {QStringLiteral("共[ROWS]条记录"), QStringLiteral("总数量：[sum(data.gl_sl)]"),
                                QStringLiteral("总销售额：[sum(data.gl_zje)]"), QStringLiteral("总利润：[sum(data.gl_lr)]")};
                model = &Q_Sptj1;
                break;
            case PerGoods:
                setup.title = QStringLiteral("销售商品汇总表");
                setup.columns = {{"序号", "", 10},    {"商品编号", "g_sn", 22},   {"商品名称", "gname", 50},
                                 {"供货商", "ghsname", 50}, {"数量", "sl", 18, sl},     {"总金额", "zje", 24, je},
                                 {"利润", "lr", 22, je}};
                setup.footer = {QStringLiteral("共[ROWS]条记录"), QStringLiteral("总数量：[sum(data.sl)]"),
                                QStringLiteral("总销售额：[sum(data.zje)]"), QStringLiteral("利润：[sum(data.lr)]")};
                // Has to run before the report is built, which takes its rows from this model.
                readGoodsWhole();
                model = &Q_Sptj2;
                break;
            case PerClass:
                setup.title = QStringLiteral("销售商品分类统计表");
                setup.columns = {{"序号", "", 10},   {"类别名称", "gcname", 50}, {"销售数量", "sl", 22, sl},
                                 {"总销售额", "zje", 26, je}, {"利润", "lr", 24, je}, {"利润率", "lrl", 18, 2}};
                setup.footer = {QStringLiteral("总数量：[sum(data.sl)]"), QStringLiteral("总销售额：[sum(data.zje)]"),
                                QStringLiteral("总利润：[sum(data.lr)]")};
                model = &Q_Sptj3;
                break;
            default:
                // Leaves the lambda without a report: the chart page has no printed form, and
                // model would still be null.
                return;
            }
            setup.totalCaption.clear();
            runReport(statListReport(setup, *model, bar1->date1(), bar1->date2(), bar1->comCk->currentText()));
        } else if (pages->currentIndex() == 1) {
            setup.title = QStringLiteral("供货商商品销售利润统计报表");
            setup.landscape = true;
            setup.leftNote = dates;
            setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
            setup.columns = {{"供货商名称", "ghs_name", 60}, {"采购数量", "jhsl", 22, sl}, {"采购金额", "jhje", 28, je},
                             {"销售数量", "xssl", 22, sl},   {"销售金额", "xsje", 28, je}, {"销售利润", "xslr", 28, je},
                             {"毛利率(%)", "lrl", 20, 2},    {"销售完成比率(%)", "xswcl", 26, 2}};
            setup.footer = {QStringLiteral("总采购额：[sum(data.jhje)]"), QStringLiteral("总销售额：[sum(data.xsje)]"),
                            QStringLiteral("总销售利润：[sum(data.xslr)]"), QStringLiteral("共[ROWS]条记录")};
            // On this tab and the customer tab the upper list is printed, with all its partners,
            // and not the lines shown below it.
            runReport(statListReport(setup, Q_Sptj5, bar2->date1(), bar2->date2()));
        } else {
            setup.title = QStringLiteral("客户销售利润统计报表");
            setup.landscape = true;
            setup.leftNote = dates;
            setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
            setup.columns = {{"客户名称", "khname", 70}, {"销售数量", "xssl", 24, sl}, {"销售金额", "xsje", 30, je},
                             {"销售利润", "xslr", 30, je}, {"毛利率(%)", "lrl", 22, 2}};
            setup.footer = {QStringLiteral("总销售额：[sum(data.xsje)]"), QStringLiteral("总销售利润：[sum(data.xslr)]"),
                            QStringLiteral("共[ROWS]条记录")};
            runReport(statListReport(setup, Q_Sptj4, bar3->date1(), bar3->date2()));
        }
    });
}

// Exports the list of the current inner page, or the upper list of the supplier and customer tabs.
// The chart page has no grid, so g stays null and nothing happens.
void TF_Spxstj::btn_ExportClick()
{
    DataGrid* g = nullptr;
    if (pages->currentIndex() == 0) {
        const int i = inner1->currentIndex();
        g = i == Detail ? cxGrid1 : i == PerGoods ? cxGrid2 : i == PerClass ? cxGrid3 : nullptr;
    } else {
        g = pages->currentIndex() == 1 ? cxGrid21 : cxGrid31;
    }
    if (!g)
        return;
    guard([&] {
        // The goods list is first read in grouped form; otherwise loadAll below would fetch its
        // remaining rows goods by goods.
        if (g == cxGrid2)
            readGoodsWhole();
        // The cast relies on each of these grids having been built on a StatModel. loadAll comes
        // before the export so that rows not yet paged in are written as well.
        static_cast<StatModel*>(g->model())->loadAll();
        g->exportToExcel(windowTitle(), this);
    });
}
