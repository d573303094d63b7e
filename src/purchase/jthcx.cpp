/*
 * Describes to the shared trade query window what purchase receipts and returns look like, then
 * adds its own handling of un-approval, whole return, payment and advanced search. Columns, menus
 * and reports go in once, through describe, as the argument of the base constructor; the
 * constructor then takes over the query's widgets and models under local names. Views are
 * addressed by index: 0 documents, 1 totals, 2 ledger detail. Activation refreshes button states
 * and column visibility from rights and settings. A whole return either fills zdth for the return
 * window that opened the query, or opens such a window itself.
 */
#include "purchase/jthcx.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/pagedquerymodel.h"
#include "core/doc/dockinds.h"
#include "core/doc/documentquery.h"
#include "core/doc/gridcolumns.h"
#include "core/ui/htgl.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/windowregistry.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "purchase/cgth.h"
#include "purchase/cgth_zdth_search.h"

namespace {

using C = GridColumn;

using S = GridColumn::Shown;

// Documents: the columns of the documents of purchaseDocumentQuery.
const QList<GridColumn> kDocColumns = {
    {"djh", "单据号", C::Text, 110},        {"rq", "开单日期", C::Text, 80},       {"ghs_name", "供货商名称", C::Text, 160},
    {"ck_name", "仓库名称", C::Text, 80},   {"yfje", "应付金额", C::Amount, 80, true, S::Cost},
    {"sfje", "实付金额", C::Amount, 80, true, S::Cost},  {"wfje", "欠款金额", C::Amount, 80, true, S::Cost},
    {"hkje", "付款金额", C::Amount, 80, true},           {"yhje", "优惠金额", C::Amount, 70, true, S::Cost},
    {"gtype", "单据类型", C::Text, 70},     {"j_yf", "运费", C::Amount, 60},       {"j_bzf", "包装费", C::Amount, 60},
    {"j_yffs", "付费方式", C::Text, 80},    {"checker", "审核人", C::Text, 60},    {"chkrq", "审核日期", C::Text, 80},
    {"u_name", "经办人", C::Text, 60},      {"a_name", "操作员", C::Text, 60},     {"j_sn2", "原始单号", C::Text, 90},
    {"dnote", "备注", C::Text, 150},        {"j_th", "j_th", C::Hidden},           {"dsort", "dsort", C::Hidden},
    {"ghs_sn", "ghs_sn", C::Hidden},        {"ck_sn", "ck_sn", C::Hidden}};

// Ledger rows: its ledger rows.
const QList<GridColumn> kLineColumns = {
    {"gl_kdrq", "开单日期", C::Text, 80},   {"gl_djh", "单据号", C::Text, 110},    {"g_sn", "商品编号", C::Text, 80},
    {"g_name", "商品名称", C::Text, 140},   {"dw_name", "单位", C::Text, 40},      {"gg_name", "规格型号", C::Text, 90},
    {"gl_dj", "单价", C::Amount, 70, S::Cost},           {"gl_sl", "数量", C::Quantity, 60, true},
    {"gl_je", "金额", C::Amount, 80, true, S::Tax},      {"gl_tax", "税率", C::Rate, 50, S::Tax},
    {"gl_taxdj", "含税单价", C::Amount, 70, S::Tax},     {"gl_taxje", "税额", C::Amount, 70, true, S::Tax},
    {"gl_zje", "总金额", C::Amount, 80, true, S::Cost},  {"ck_name", "仓库", C::Text, 80},
    {"ghs_name", "供货商名称", C::Text, 150}, {"t_ph", "生产批号", C::Text, 80},   {"t_scrq", "生产日期", C::Text, 80},
    {"t_yxq", "有效期", C::Text, 60},       {"t_mjph", "灭菌批号", C::Text, 80},   {"gl_djh2", "原始单号", C::Text, 90},
    {"u_name", "经办人", C::Text, 60},      {"gl_checker", "审核人", C::Text, 60}, {"gl_chkrq", "审核日期", C::Text, 80},
    {"color_name", "批准文号", C::Text, 120}};

// Totals: the columns of goodsTotalsQuery.
const QList<GridColumn> kTotalColumns = {
    {"g_sn", "商品编号", C::Text, 80},      {"g_name", "商品名称", C::Text, 150},  {"dw_name", "单位", C::Text, 40},
    {"sl", "数量", C::Quantity, 70, true},  {"je", "金额", C::Amount, 80, true, S::Tax},
    {"taxje", "税额", C::Amount, 70, true, S::Tax},      {"zje", "总金额", C::Amount, 90, true, S::Cost},
    {"g_kc", "库存数量", C::Quantity, 70},  {"gg_name", "规格型号", C::Text, 90},  {"color_name", "批准文号", C::Text, 120},
    {"g_sccs", "生产厂商", C::Text, 150},   {"gc_name", "商品类别", C::Text, 80},  {"g_bz", "备注", C::Text, 120}};


const QString kTitle = QStringLiteral("进退货查询");

}  // namespace

// Static because the constructor calls it to build the base's argument, when no part of the object
// exists yet. `self` may therefore only be captured here, for lambdas that run later, and not be
// used.
QueryWindowSetup TF_Jthcx::describe(TF_Jthcx* self)
{
    QueryWindowSetup w;
    w.objectName = "TF_Jthcx";
    w.title = kTitle;
    w.kinds = {&cgjhKind(), &cgthKind()};
    // The values cj and ct are the keys of the two branches in purchaseDocumentQuery and recur in
    // its ledgerKinds, so they can only be changed together.
    w.query = tradeQueryTab({.keyToolTip = QStringLiteral("供货商编号、名称、简码，单据号，原始单号或备注"),
                             .tradeFilter = QStringLiteral("进货单(&X)"),
                             .tradeValue = QStringLiteral("cj"),
                             .returnValue = QStringLiteral("ct"),
                             .wholeReturn = [self] { self->btn_ZdthClick(); },
                             .ownButtons = {{QueryButton::Own, "btn_Fukuan", QStringLiteral("采购付款"), [self] { self->btn_FukuanClick(); }}}});
    DocumentViewsSetup v;
    v.query = &purchaseDocumentQuery();
    v.filter = [self](const QueryPeriod& p) { return self->tradeFilter(p); };
    v.documentColumns = kDocColumns;
    v.totalColumns = kTotalColumns;
    v.lineColumns = kLineColumns;
    v.numberField = "djh";
    v.partnerField = "ghs_name";
    // Receipts turn a null j_th into 0 and returns deliver a constant 0, so the query's field is
    // never null.
    v.wholeReturnField = "j_th";
    // The second text of each entry is a button name; btn_Zdth and btn_Fukuan are looked up by the
    // same names in the constructor, so a rename has to cover both places.
    v.documentMenu = {{QStringLiteral("取消审核(&X)"), QStringLiteral("btnUnChk")},
                      {QStringLiteral("整单退货(&Y)"), QStringLiteral("btn_Zdth")},
                      {QStringLiteral("单据付款(&Z)"), QStringLiteral("btn_Fukuan")}};
    // This entry names the same button as the whole return above. The handler works from the
    // document number, so it returns the complete receipt and not just the chosen line.
    v.documentLinesMenu = {{QStringLiteral("退货(&Z)"), QStringLiteral("btn_Zdth")}};
    v.documentsPrint = [] {
        // Clamped inside the lambda, so the setting is read at each print: a jeDigits of 2 stays
        // 2, -1 becomes 0 and 8 becomes 6.
        const int je = qBound(0, jeDigits, 6);
        return queryListReport(QStringLiteral("进退货单据表"),
                               {{"单据号", "djh", 30},     {"开单日期", "rq", 22},    {"供货商", "ghs_name", 56},
                                {"类型", "gtype", 18},     {"应付金额", "yfje", 25, je, true}, {"实付金额", "sfje", 25, je, true},
                                {"经办人", "u_name", 20},  {"操作员", "a_name", 20},  {"备注", "dnote", 60}});
    };
    v.totalsPrint = [] {
        // jeDigits governs only the amount in this report; both quantity columns keep a fixed
        // three decimals.
        const int je = qBound(0, jeDigits, 6);
        return queryListReport(QStringLiteral("进退货汇总表"),
                               {{"商品编号", "g_sn", 22},   {"商品名称", "g_name", 55},    {"单位", "dw_name", 12},
                                {"数量", "sl", 20, 3, true}, {"总金额", "zje", 26, je, true}, {"库存数量", "g_kc", 20, 3},
                                {"规格型号", "gg_name", 35}, {"批准文号", "color_name", 45}});
    };
    v.linesTemplate = QStringLiteral("jthmxb");
    v.exportTitle = kTitle;
    v.documentsExportChoice = QStringLiteral("采购单据表(&Y)");
    v.totalsExportDetailChoice = QStringLiteral("商品采购明细表(&Z)");
    v.totalsDetailCaption = QStringLiteral("单据详细信息：");
    v.totalsDetailInCaption = true;
    w.query.views = documentViews(v);
    return w;
}

// The base has to be complete before the model references are bound, because they refer to models
// held by `query` and a reference cannot be bound later. Views 0 and 1 have an upper and a lower
// model each, view 2 is used with one model only.
TF_Jthcx::TF_Jthcx(QWidget* parent)
    : TradeQueryWindow(describe(this), parent),
      Q_Jhd(query->model(0)),
      Q_Jhsp2(query->detailModel(0)),
      Q_GoodsHZ(query->model(1)),
      Q_GoodsList(query->detailModel(1)),
      Q_Mx(query->model(2))
{
    rbDjb = query->rbViews.at(0);
    rbHzb = query->rbViews.at(1);
    rbMxb = query->rbViews.at(2);
    tdate1 = query->tdate1;
    tdate2 = query->tdate2;
    tkey = query->tkey;
    btnSearch2 = query->btnSearch;
    btnFilter = query->btnFilter;
    btn_UnChk = query->btnUnChk;
    btn_Zdth = query->button(QStringLiteral("btn_Zdth"));
    btn_ChaKan = query->btnView;
    btn_Fukuan = query->button(QStringLiteral("btn_Fukuan"));
    btn_ChaZhao = query->btnAdvanced;
    btn_Prin = query->btnPrint;
    btn_Export = query->btnExport;
    btn_Exit = query->btnExit;
    gridJhd = query->grid(0);
    gridJhsp2 = query->detailGrid(0);
    gridGoodsHZ = query->grid(1);
    gridGoodsList = query->detailGrid(1);
    gridMx = query->grid(2);
    lblJhsp = query->detailLabel(0);
    lblGoods = query->detailLabel(1);
    // The lower grid of the documents view lists the lines of the one document selected above it,
    // whose row already gives date, number, warehouse and supplier. The other grids with
    // kLineColumns keep these columns, since their rows can come from different documents.
    for (const char* f : {"gl_kdrq", "gl_djh", "ck_name", "ghs_name"})
        showGridColumn(gridJhsp2, gridColumn(kLineColumns, f), false);
    // These hooks lead the query's own un-approval and advanced search back to the handlers of
    // this class.
    query->unapprove = [this] { btn_UnChkClick(); };
    query->advancedQuery = [this] { return advancedQuery(); };
}

// The cast holds only while the order of JthView matches the view indexes: Documents 0, Totals 1,
// Detail 2. setView relies on the same order.
JthView TF_Jthcx::view() const { return static_cast<JthView>(query->view()); }

void TF_Jthcx::setView(JthView v)
{
    guard([&] { query->setView(static_cast<int>(v)); });
}

void TF_Jthcx::FormActivate()
{
    // The base runs first, so the enabled states set below have the last word.
    TradeQueryWindow::FormActivate();
    guard([this] {
        // The whole return fills the purchase return window, the payment the payment dialog.
        btn_Zdth->setEnabled(checkRight(QStringLiteral("cggl"), 7) && isWindowAvailable(QStringLiteral("TF_Cgth")));
        btn_Fukuan->setEnabled(true);
    });
    // Runs at each activation, so rights or settings changed in the meantime take effect the next
    // time the window is activated.
    applyVisibility();
}

// Combines two sources: the operator's rights decide on the cost and tax columns through their
// Shown flags, and settings decide on optional ones. csBarunique governs the payment button
// together with the hkje column, csKddy the freight, packing and payment-mode columns, and csYsdh
// the original number.
void TF_Jthcx::applyVisibility()
{
    const bool pay = isTrue(csBarunique);
    btn_Fukuan->setVisible(pay);
    showGridColumn(gridJhd, gridColumn(kDocColumns, "hkje"), pay);
    // Starts as false and changes only when the lookup completes, so a failure there does not
    // reveal the tax columns.
    bool tax = false;
    guard([&] { tax = isPriceVisible(csHs, QStringLiteral("cj")); });
    const GridRights rights{.cost = rightCbj, .tax = tax};
    applyGridRights(gridJhd, kDocColumns, rights);
    // Three grids share kLineColumns, so a changed Shown flag in that list affects all of them.
    for (DataGrid* g : {gridJhsp2, gridGoodsList, gridMx})
        applyGridRights(g, kLineColumns, rights);
    applyGridRights(gridGoodsHZ, kTotalColumns, rights);
    for (const char* f : {"j_yf", "j_bzf", "j_yffs"})
        showGridColumn(gridJhd, gridColumn(kDocColumns, f), isTrue(csKddy));
    showGridColumn(gridJhd, gridColumn(kDocColumns, "j_sn2"), isTrue(csYsdh));
    showGridColumn(gridMx, gridColumn(kLineColumns, "gl_djh2"), isTrue(csYsdh));
    applyGridColumns(gridJhd, &Q_Jhd, kDocColumns);
    applyGridColumns(gridGoodsHZ, &Q_GoodsHZ, kTotalColumns);
    applyGridColumns(gridJhsp2, &Q_Jhsp2, kLineColumns);
    applyGridColumns(gridGoodsList, &Q_GoodsList, kLineColumns);
    applyGridColumns(gridMx, &Q_Mx, kLineColumns);
}

void TF_Jthcx::btnSearch2Click()
{
    guard([this] { query->search(); });
}

void TF_Jthcx::setJhspList()
{
    guard([this] { query->showDetail(); });
}

// Makes the same call as setJhspList; showDetail is not told which view is meant.
void TF_Jthcx::setGoodsList()
{
    guard([this] { query->showDetail(); });
}

QString TF_Jthcx::currentDjh() const { return query->currentNumber(); }

void TF_Jthcx::btn_UnChkClick()
{
    // Tested here, not through the button: the rights may have changed since it was enabled.
    try {
        // Either right is enough to go on, as the document and its kind are not known yet.
        // unCheckRefusal later demands the exact right for the kind of the chosen number.
        if (!checkRight(QStringLiteral("cggl"), 6) && !checkRight(QStringLiteral("cggl"), 7)) {
            Prompt::info(noRightText(QStringLiteral("取消审核")), Prompt::kSystemTitle, this);
            return;
        }
    } catch (const DbError& e) {
        // Reading the rights can itself fail, and without an answer nothing is un-approved.
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return;
    }
    const QString djh = query->currentDocument();
    if (djh.isEmpty())
        return;
    // Questions come back as outcomes and are answered in the request, so this callback can run
    // again for the same document, for instance after the confirmation and after the batch
    // question. It should therefore have no side effects besides the un-approval.
    showUnapproval(answering([&](const ApprovalRequest& r) { return unCheckDocument(view(), djh, r); }, {},
                             [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); }));
}

// Turns the current receipt into a purchase return in one of two ways. With returnWindowNumber
// set, the lines are prepared under that number, the result stays in zdth and this dialog closes.
// Otherwise a new return window takes over the receipt and runs modally.
void TF_Jthcx::btn_ZdthClick()
{
    // The query also reaches this handler through the wholeReturn callback, so the state set at
    // activation is tested here again.
    if (!btn_Zdth->isEnabled())
        return;
    const QString djh = currentDjh();
    if (djh.isEmpty())
        return;
    guard([&] {
        // Gives the reason before anything is prepared. prepareZdth checks once more under the
        // posting lock, because another workstation may act between the two.
        const QString refusal = zdthRefusal(djh);
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return;
        }
        if (!returnWindowNumber.isEmpty()) {
            zdth = prepareZdth(djh, returnWindowNumber, returnWindowDate);
            // Two separate tests: a refusal arrives with found false and has a text to show, while
            // a receipt that could not be read gives found false and no text.
            if (!zdth.refusal.isEmpty())
                Prompt::info(zdth.refusal, Prompt::kSystemTitle, this);
            if (!zdth.found)
                return;
            accept();
        } else if (QDialog* w = createWindow(QStringLiteral("TF_Cgth"), this)) {
            // The return window shows what was prepared; its activation keeps it.
            auto* r = qobject_cast<TF_Cgth*>(w);
            // The window runs only if it really is a TF_Cgth and accepts the receipt; in either
            // case it is deleted afterwards.
            if (r && r->takeWholeReturn(djh))
                runModal(*w);
            delete w;
        }
        openGhsxx();
    });
}

// Passes the view test along with the text that explains why payment is refused in the totals and
// detail views.
void TF_Jthcx::btn_FukuanClick() { settleCurrent(btn_Fukuan, view() == JthView::Documents, QStringLiteral("付款只能在“单据表”进行！")); }

void TF_Jthcx::btn_ChaKanClick() { viewDocument(currentDjh()); }

bool TF_Jthcx::advancedQuery()
{
    TF_Cgth_Zdth_Search s(this);
    return runAdvancedSearch(s);
}

void TF_Jthcx::btn_PrinClick()
{
    guard([this] { query->btnPrintClick(); });
}

void TF_Jthcx::btn_ExportClick(bool lower) { query->exportList(lower); }
