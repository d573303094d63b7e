/*
 * Shows purchases by staff member on three tabs: documents with the lines of the chosen one,
 * ledger lines, and totals per goods. A search gathers the dates and staff of the bar and the
 * conditions kept in `advanced` into one filter, then queries the shown tab alone. The search
 * dialog fills `advanced` and runs that same search. A search of the documents also reloads the
 * lines below them. Viewing, printing and export likewise act on whichever tab is shown.
 */
#include "statistics/ywycgtj.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/grid.h"
#include "platform/report/listreport.h"
#include "statistics/spcgtj.h"
#include "statistics/ywytjrules.h"

namespace {

using C = GridColumn;
using S = GridColumn::Shown;

// Both the entry shown in the staff boxes and the value compared with their text to recognise "no
// staff chosen". The window and its dialog must share it, or the caption would be searched as a
// name.
const QString kAllStaff = QStringLiteral("所有业务员");

// The order follows the select's, so a column added to the query has to be added here at the same
// place. No column carries a right, so this grid is left out of `applyVisibility`.
const QList<GridColumn> kDocColumns = {
    {"rq", "开单日期", C::Text, 80},         {"u_name", "业务员", C::Text, 70},    {"zflx", "业务类型", C::Text, 70},
    {"djh", "单据号", C::Text, 110},         {"yfje", "应付金额", C::Amount, 90, true}, {"sfje", "实付金额", C::Amount, 90, true},
    {"ck_name", "仓库名称", C::Text, 80},    {"ghs_name", "供货商", C::Text, 150}, {"a_name", "操作员", C::Text, 60},
    {"dnote", "备注", C::Text, 120},         {"ghs_sn", "ghs_sn", C::Hidden},      {"ck_sn", "ck_sn", C::Hidden},
    {"u_sn", "u_sn", C::Hidden}};

// The S marks tie a column to a right: unit price and grand total go with the cost right, while
// amount, tax rate, taxed price and tax go with the tax parameter. Unmarked columns do not depend
// on either.
const QList<GridColumn> kDocLineColumns = {
    {"g_sn", "商品编号", C::Text, 80},        {"g_name", "商品名称", C::Text, 140},  {"dw_name", "单位", C::Text, 40},
    {"dj", "单价", C::Amount, 70, S::Cost},   {"sl", "数量", C::Quantity, 70, true}, {"je", "金额", C::Amount, 80, true, S::Tax},
    {"tax", "税率", C::Rate, 60, S::Tax},     {"taxdj", "含税单价", C::Amount, 70, S::Tax},
    {"taxje", "税额", C::Amount, 70, true, S::Tax}, {"zje", "总金额", C::Amount, 90, true, S::Cost},
    {"gg_name", "规格型号", C::Text, 90},     {"id", "id", C::Hidden}};

const QList<GridColumn> kLedgerColumns = {
    {"gl_djh", "单号", C::Text, 110},        {"gl_kdrq", "开单日期", C::Text, 80},  {"ghs_name", "供货商名称", C::Text, 150},
    {"g_sn", "商品编号", C::Text, 80},       {"g_name", "商品名称", C::Text, 140},  {"g_jm", "g_jm", C::Hidden},
    {"ck_name", "仓库名称", C::Text, 80},    {"dw_name", "单位", C::Text, 40},      {"gl_dj", "单价", C::Amount, 70, S::Cost},
    {"gl_sl", "数量", C::Quantity, 70, true},            {"gl_je", "金额", C::Amount, 80, true, S::Tax},
    {"gl_tax", "税率", C::Rate, 60, S::Tax},             {"gl_taxdj", "含税单价", C::Amount, 70, S::Tax},
    {"gl_taxje", "税额", C::Amount, 70, true, S::Tax},   {"gl_zje", "总金额", C::Amount, 90, true, S::Cost},
    {"gg_name", "规格型号", C::Text, 90},    {"color_name", "批准文号", C::Text, 120}, {"u_name", "经办人", C::Text, 60},
    {"a_name", "a_name", C::Hidden},         {"id", "id", C::Hidden}};


// A label under the first column and the row count beside it.
void countFooter(DataGrid* g, StatModel& m, const QList<GridColumn>& cols, const char* label, const char* countField, const QString& caption)
{
    // The caption column is text, so its footer formatter returns nothing and `addLabel` keeps the
    // model from summing it. The number itself comes from the count set on the second column.
    const int l = gridColumn(cols, QLatin1String(label));
    g->setSummary(l, DataGrid::SummaryKind::Sum, caption, [](double) { return QString(); });
    m.addLabel(l);
    g->setSummary(gridColumn(cols, QLatin1String(countField)), DataGrid::SummaryKind::Count);
}

}  // namespace

// The hidden column 2 is `ghs_jm`, counted from 0: it is not shown in the supplier panel, yet
// typed text is still sought in it. The false before it keeps the document kind chosen last time
// instead of resetting it on each opening.
TF_Ywycgtj_Cx::TF_Ywycgtj_Cx(QWidget* parent)
    : StatSearchDialog(parent, {QStringLiteral("TF_Ywycgtj_Cx"),
                                QStringLiteral("查找"),
                                {QStringLiteral("进货单"), QStringLiteral("退货单"), QStringLiteral("付款单")},
                                QStringLiteral("供 货 商："),
                                kAllStaff,
                                PartnerPanel::Suppliers,
                                {{"ghs_sn", "编号"}, {"ghs_name", "供货商名称"}, {"ghs_jm", "ghs_jm"}},
                                {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")},
                                false,
                                2,
                                QStringLiteral("业 务 员：")})
{
}

TF_Ywycgtj::TF_Ywycgtj(QWidget* parent) : StatWindow(parent, "TF_Ywycgtj", QStringLiteral("业务员采购统计"), 1150, 680)
{
    runModal = [](QDialog& d) { return d.exec(); };

    // The three false values leave out the goods key, the warehouse and the class box, so the bar
    // itself gives only the two dates. A warehouse can be chosen in the search dialog.
    bar = new StatFilterBar(this, QStringLiteral("采购时间："), QStringLiteral("统计(F2)"), false, false, false);
    comUser = makeCombo(this, "comUser");
    comUser->setMinimumWidth(120);
    if (auto* row = qobject_cast<QHBoxLayout*>(bar->layout())) {
        // Both widgets go in at the same index, so the one inserted last stands first. With the
        // button at 5, the box takes 5, then the label takes 5 and pushes the box to 6 and the
        // button to 7.
        const int at = row->indexOf(bar->btnSearch);
        row->insertWidget(at, comUser);
        row->insertWidget(at, new QLabel(QStringLiteral("业务员名称："), bar));
    }
    btn_ChaKan = makeButton(this, "btn_ChaKan", QStringLiteral("查看单据"));
    btn_Search1 = makeButton(this, "btn_Search1", QStringLiteral("查找"));
    btn_Prin = makeButton(this, "btn_Prin", QStringLiteral("打印"));
    btn_Export = makeButton(this, "btn_Export", QStringLiteral("导出"));
    btn_Exit = makeButton(this, "btn_Exit", QStringLiteral("退出"));

    pages = new QTabWidget(this);
    auto* docPage = new QWidget(pages);
    auto* docBox = new QVBoxLayout(docPage);
    cxGrid1 = makeStatGrid(docPage, &Q_Ywytj, kDocColumns);
    countFooter(cxGrid1, Q_Ywytj, kDocColumns, "rq", "u_name", QStringLiteral("记录数："));
    lblDetail = new QLabel(docPage);
    cxGridLines = makeStatGrid(docPage, &Q_Ywytj1, kDocLineColumns);
    cxGridLines->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    auto* detailHead = new QHBoxLayout;
    detailHead->addWidget(new QLabel(QStringLiteral("单据的详细信息："), docPage));
    detailHead->addWidget(lblDetail, 1);
    docBox->addWidget(cxGrid1, 3);
    docBox->addLayout(detailHead);
    docBox->addWidget(cxGridLines, 2);
    cxGrid2 = makeStatGrid(pages, &Q_Ywytj2, kLedgerColumns);
    cxGrid2->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数:"));
    cxGrid3 = makeStatGrid(pages, &Q_GHZ, purchaseGoodsColumns());
    countFooter(cxGrid3, Q_GHZ, purchaseGoodsColumns(), "g_sn", "gname", QStringLiteral("品种合计："));
    Q_GHZ.setReadWhole(true);
    pages->addTab(docPage, QStringLiteral("业务员采购单据表"));
    pages->addTab(cxGrid2, QStringLiteral("商品明细表"));
    pages->addTab(cxGrid3, QStringLiteral("商品汇总表"));

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(bar);
    outer->addLayout(buttonRow({btn_ChaKan, btn_Search1, btn_Prin, btn_Export, btn_Exit}));
    outer->addWidget(pages, 1);

    offerExport({cxGrid1, cxGrid2, cxGrid3}, [this] { btn_ExportClick(); });
    connect(bar, &StatFilterBar::searchRequested, this, [this] { btnSearch1Click(); });
    // Connected after the tabs are added, because adding the first tab already changes the current
    // index and would start a search during construction. It is wired here and not through
    // `searchOnTabChange` because a tab change also drops the supplier picked in the dialog, even
    // while the window is opening.
    connect(pages, &QTabWidget::currentChanged, this, [this] {
        advanced.ghsSn.clear();
        if (!opening)
            btnSearch1Click();
    });
    connect(cxGrid1->view(), &QTableView::clicked, this, [this] { setYwyDetailList(); });
    connect(cxGrid1->view(), &QTableView::doubleClicked, this, [this] { btn_ChaKanClick(); });
    connect(cxGrid2->view(), &QTableView::doubleClicked, this, [this] { btn_ChaKanClick(); });
    connect(btn_ChaKan, &QPushButton::clicked, this, [this] { btn_ChaKanClick(); });
    connect(btn_Search1, &QPushButton::clicked, this, [this] { btn_Search1Click(); });
    connect(btn_Prin, &QPushButton::clicked, this, [this] { btn_PrinClick(); });
    connect(btn_Export, &QPushButton::clicked, this, [this] { btn_ExportClick(); });
    closeOn(btn_Exit);
    clearOnClose({&Q_Ywytj, &Q_Ywytj1, &Q_Ywytj2, &Q_GHZ});
}

void TF_Ywycgtj::showStaff(const QString& name) { m_handedStaff = name; }

void TF_Ywycgtj::FormActivate()
{
    // If another tab was shown, going back to the documents fires the tab handler. The flag makes
    // it skip its search, so the explicit call below is the only one. It must be lowered again at
    // the end, or later tab changes would not search.
    opening = true;
    bar->reset();
    guard([this] {
        fillComboSnAll(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                       QStringLiteral("where u_name<>''"), kAllStaff);
    });
    // The name handed over, exactly; else all staff.
    const int handed = m_handedStaff.isEmpty() ? -1 : comUser->findText(m_handedStaff, Qt::MatchExactly);
    comUser->setCurrentIndex(handed >= 0 ? handed : 0);
    // The handed name serves one opening only; the next one starts from all staff unless
    // `showStaff` is called again.
    m_handedStaff.clear();
    if (pages->currentIndex() != Documents)
        advanced.ghsSn.clear();
    pages->setCurrentIndex(Documents);
    btnSearch1Click();
    opening = false;
    applyVisibility();
}

// Sets the columns of the three grids that have marked ones from a single reading of the rights.
// Printing is tied to the cost right as a whole, so without it no tab can be printed, the
// documents included.
void TF_Ywycgtj::applyVisibility()
{
    const GridRights rights = listRights(false);
    applyGridRights(cxGridLines, kDocLineColumns, rights);
    applyGridRights(cxGrid2, kLedgerColumns, rights);
    applyGridRights(cxGrid3, purchaseGoodsColumns(), rights);
    btn_Prin->setEnabled(rightCbj);
}

// The enum value is used as the page index, so `Tab` must keep the order of the `addTab` calls. A
// real change of tab searches the new one through the tab handler; asking for the tab already
// shown does nothing.
void TF_Ywycgtj::showTab(Tab tab) { pages->setCurrentIndex(tab); }

void TF_Ywycgtj::btnSearch1Click()
{
    guard([this] {
        // The all-staff caption becomes an empty text, so it never reaches the query as a name.
        const QString staff = comUser->currentText() == kAllStaff ? QString() : comUser->currentText();
        const StaffPurchaseFilter f{bar->date1(), bar->date2(), staff, advanced.ghsSn, advanced.uName, advanced.kind, advanced.ckSn};
        switch (pages->currentIndex()) {
        case Documents:
            Q_Ywytj.setQuery(staffPurchaseDocsQuery(f));
            applyStatColumns(cxGrid1, &Q_Ywytj, kDocColumns);
            // Making the first row current keeps the highlighted document and the lines loaded
            // next in step. With an empty list the call below clears the lines instead.
            if (Q_Ywytj.rowCount() > 0)
                cxGrid1->view()->setCurrentIndex(Q_Ywytj.index(0, 0));
            setYwyDetailList();
            break;
        case Lines:
            Q_Ywytj2.setQuery(staffPurchaseLedgerQuery(f));
            applyStatColumns(cxGrid2, &Q_Ywytj2, kLedgerColumns);
            break;
        default:
            Q_GHZ.setQuery(staffPurchaseGoodsQuery(f));
            applyStatColumns(cxGrid3, &Q_GHZ, purchaseGoodsColumns());
        }
    });
}

void TF_Ywycgtj::setYwyDetailList()
{
    // This check has to come first: `statCurrentRow` gives 0 when no row is current, and row 0
    // does not exist in an empty list.
    if (Q_Ywytj.rowCount() == 0) {
        Q_Ywytj1.clear();
        return;
    }
    const int row = statCurrentRow(cxGrid1);
    const QString djh = Q_Ywytj.text(row, QStringLiteral("djh"));
    lblDetail->setText(djh + QStringLiteral("  ") + Q_Ywytj.text(row, QStringLiteral("u_name")) + QStringLiteral("  ")
                       + Q_Ywytj.text(row, QStringLiteral("ghs_name")));
    guard([&] {
        Q_Ywytj1.setQuery(staffPurchaseDocLinesQuery(djh));
        applyStatColumns(cxGridLines, &Q_Ywytj1, kDocLineColumns);
    });
}

void TF_Ywycgtj::btn_Search1Click()
{
    // Built on first use and kept as a child of the window, so its boxes can still be read after
    // it has closed.
    if (!dlgCx)
        dlgCx = new TF_Ywycgtj_Cx(this);
    // Leaving the dialog any other way keeps the earlier conditions and the lists as they are.
    if (runModal(*dlgCx) != QDialog::Accepted)
        return;
    const QString user = dlgCx->comUser->currentText();
    advanced.uName = user == kAllStaff ? QString() : user;
    const QString kind = dlgCx->comDj->currentText();
    advanced.kind = kind == QStringLiteral("所有单据") ? QString() : kind;
    // The box holds codes beside its names. The code standing for all warehouses is turned into an
    // empty text, as with staff and kind above.
    const QString ck = getComboSn(dlgCx->comCk, dlgCx->comCk->currentIndex());
    advanced.ckSn = ck == kComboAllSn ? QString() : ck;
    advanced.ghsSn = dlgCx->ghsSn;
    // Both staff lists are built alike: the window's box follows the dialog's.
    comUser->setCurrentIndex(dlgCx->comUser->currentIndex());
    btnSearch1Click();
}

void TF_Ywycgtj::btn_ChaKanClick()
{
    // Stays empty on the goods totals, whose rows belong to no single document, and on an empty
    // list; the method then returns without doing anything.
    QString djh;
    if (pages->currentIndex() == Documents && Q_Ywytj.rowCount() > 0)
        djh = Q_Ywytj.text(statCurrentRow(cxGrid1), QStringLiteral("djh"));
    else if (pages->currentIndex() == Lines && Q_Ywytj2.rowCount() > 0)
        djh = Q_Ywytj2.text(statCurrentRow(cxGrid2), QStringLiteral("gl_djh"));
    if (djh.isEmpty())
        return;
    // Only the two purchase kinds are offered, so a number with another prefix shows nothing. The
    // preview goes through `runReport`, like the printed lists.
    guard([&] { reprintStatDocument(djh, {&cgjhKind(), &cgthKind()}, runReport); });
}

void TF_Ywycgtj::btn_PrinClick()
{
    // A disabled button sends no clicks, so this holds the right for direct calls of the method.
    if (!btn_Prin->isEnabled())
        return;
    // Keeps the decimals of the two amount columns within 0 to 6: a setting of 8 becomes 6, and -1
    // becomes 0.
    const int je = qBound(0, jeDigits, 6);
    ListReport setup;
    // These two settings count for the document list only, since the other tabs replace the whole
    // `setup` with a ready layout.
    setup.totalCaption.clear();
    setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    StatModel* model = nullptr;
    switch (pages->currentIndex()) {
    case Documents:
        setup.title = QStringLiteral("业务员采购单据表");
        setup.leftNote = QStringLiteral("统计日期：[date1] 至 [date2]");
        setup.columns = {{"单号", "djh", 28},          {"开单日期", "rq", 20},         {"业务员", "u_name", 18},
                         {"业务类型", "zflx", 18},     {"应付金额", "yfje", 22, je},   {"实付金额", "sfje", 22, je},
                         {"仓库", "ck_name", 20},      {"供货商", "ghs_name", 40}};
        setup.footer = {QStringLiteral("记录数：[ROWS]"), QStringLiteral("合计应付金额：[sum(data.yfje)]"),
                        QStringLiteral("合计实付金额：[sum(data.sfje)]")};
        model = &Q_Ywytj;
        break;
    case Lines:
        setup = purchaseLinesLayout(QStringLiteral("业务员采购商品明细表"), QStringLiteral("开单日期"));
        model = &Q_Ywytj2;
        break;
    default:
        setup = purchaseGoodsLayout();
        model = &Q_GHZ;
    }
    printList(setup, *model, bar->date1(), bar->date2());
}

void TF_Ywycgtj::btn_ExportClick()
{
    // The document tab holds two grids, and the upper one is exported; the lines of the chosen
    // document are not. The right-click menu ends here too, so it exports the same grid as the
    // button.
    const int tab = pages->currentIndex();
    DataGrid* g = tab == Documents ? cxGrid1 : tab == Lines ? cxGrid2 : cxGrid3;
    exportGrid(g);
}
