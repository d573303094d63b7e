/*
 * Four parameterised tests run over the table in `kindRows`, whose rows supply what differs per
 * document kind: functions that write a line, save, recompute, and open a window or a query. The
 * fixture stocks two goods, and the tests then drive a row through the shared document functions
 * and its window, with `runModal` replaced so that no dialog waits for a user. The second
 * workstation is this same executable started again by `approveElsewhere`, which passes its target
 * in environment variables and reads back one printed line. That child registers several kinds
 * itself before looking one up by prefix, so an added kind may need a registration there besides
 * its row.
 */
#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>

#include "core/doc/approval.h"
#include "core/doc/basketpicker.h"
#include "core/doc/lineeditor.h"
#include "core/formats.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/ledgerdays.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/doc/docquery.h"
#include "core/doc/docwindow.h"
#include "core/para.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "core/doc/sourcelines.h"

#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "purchase/cgjh.h"
#include "purchase/cgjs.h"
#include "gsp/bssp.h"
#include "purchase/thtzd.h"

#include "purchase/cgplan.h"
#include "purchase/cgth.h"
#include "purchase/cgthrules.h"
#include "purchase/jthcx.h"
#include "purchase/purchaserules.h"
#include "sales/salesrules.h"
#include "sales/spxs.h"
#include "sales/xsdjcx.h"
#include "sales/xsth.h"
#include "sales/xsthrules.h"
#include "sales/spdd.h"
#include "sales/xsddrules.h"
#include "stock/bsby.h"
#include "stock/bsbyrules.h"
#include "stock/cfkb.h"
#include "stock/cfkbrules.h"

#include "gsp/bhgdj.h"
#include "gsp/ypxhdj.h"
#include "stock/kcdb.h"
#include "stock/kcdbrules.h"
#include "stock/kcpd.h"
#include "stock/kcpdrules.h"
#include "stock/spck.h"
#include "stock/spckrules.h"
#include "tests/support/testdb.h"

// Every document kind goes the same road through the kit and the approval frame: entered with
// two lines and saved pending, re-dated, a line deleted, approved once even when a second
// workstation approves it again, un-approved where the kind allows it, and its window's F5 saves
// nothing while the save button is disabled. A new kind adds one row.

namespace {

// `approveElsewhere` sets these four variables and the disabled station test reads them. They are
// the only way the child learns which database and document to work on.
const char* kDb = "PHARVEL_CONFORMANCE_DB";
const char* kSchema = "PHARVEL_CONFORMANCE_SCHEMA";
const char* kPrefix = "PHARVEL_CONFORMANCE_PREFIX";
const char* kNumber = "PHARVEL_CONFORMANCE_NUMBER";

// The same code serves as warehouse, supplier and customer, and as the user and role code of the
// second workstation. A lookup in the wrong one of these tables could therefore still find a row.
const QString kMain = QStringLiteral("100001");
const QString kBranch = QStringLiteral("100003");
const QString kHandler = QStringLiteral("1001");

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The batch every line takes, as the fixture stocks it.
QVariantMap batch()
{
    // These four values go unchanged into both the document lines and the stock rows. Change them
    // only here: lines and stock that differ in one of them would no longer describe the same
    // batch.
    return {{"t_ph", "B1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"}, {"t_mjph", ""}};
}

QVariantMap with(QVariantMap row, const QVariantMap& more)
{
    // `row` is a copy, and values from `more` win on equal keys. `lineOf` relies on this to lay a
    // kind's own columns over the batch and the operator's name.
    for (auto it = more.begin(); it != more.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// A line of the operator's in that batch.
QVariantMap lineOf(const QVariantMap& values) { return with(with(batch(), {{"a_name", adminName}}), values); }

// Settlement mode 1 is the one paid at once. The amount paid, `yfje`, is left alone here, because
// it depends on the lines; the saves that need it fill it in from `docEntryTotal`.
DocEntryHeader entryHeader(const QString& date)
{
    DocEntryHeader h;
    h.partnerSn = h.ckSn = kMain;
    h.uSn = kHandler;
    h.date = date;
    h.jsfs = 1;
    h.kmmc = QStringLiteral("现金");
    return h;
}

// A kind's query as the operator opens it: the window and the kit's query tab in it.
struct OpenQuery {
    // The window owns the tab, and `tab` is only a pointer into it. Keep the whole struct alive
    // for as long as the tab or its models are in use.
    std::unique_ptr<QWidget> window;
    DocQueryTab* tab = nullptr;
};

// The query tab of a document window, shown.
template <class W>
OpenQuery queryTabOf()
{
    auto w = std::make_unique<W>();
    // Set before `FormActivate`, so that a dialog opened during activation is answered at once
    // instead of blocking the run.
    w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
    w->FormActivate();
    // May be null for a window without a query tab. It is handed on as it is, and the test asserts
    // on it before use.
    DocQueryTab* tab = w->queryTab;
    if (tab)
        w->cxTab->setCurrentWidget(tab);
    return {std::move(w), tab};
}

// The purchase query window, activated.
OpenQuery purchaseQuery()
{
    // CJ and CT are both queried in this window, so the tab comes from its `query` member and not
    // from a page of the document window.
    auto w = std::make_unique<TF_Jthcx>();
    w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
    w->FormActivate();
    DocQueryTab* tab = w->query;
    return {std::move(w), tab};
}

// The sales query window, activated.
OpenQuery salesQuery()
{
    auto w = std::make_unique<TF_Xsdjcx>();
    w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
    w->FormActivate();
    DocQueryTab* tab = w->query;
    return {std::move(w), tab};
}

// The return notices of both sides: one window class, set up by the kind.
std::function<void(const QString&, const QString&, double)> noticeLine(const DocKind& (*kind)())
{
    // Captures the function pointer by value, so the returned writer stays usable after this call
    // has ended. A quantity of 2 at price 5 gives 10 in both `t_je` and `t_zje`.
    return [kind](const QString& n, const QString& g, double sl) {
        insertRow(kind().lines, lineOf({{"gl_djh", n}, {"g_sn", g}, {"t_sl", sl}, {"t_zsl", sl}, {"t_dj", 5}, {"t_je", sl * 5},
                                        {"t_zje", sl * 5}, {"t_dzl", 1}, {"t_tax", 0}, {"t_taxdj", 5}, {"t_taxje", 0}}));
    };
}

std::function<QString(const QString&, const QString&)> noticeSave(const DocKind& (*kind)())
{
    return [kind](const QString& shown, const QString& date) {
        NoticeHeader h;
        h.partnerSn = h.ckSn = kMain;
        h.date = date;
        h.tjr = QStringLiteral("甲");
        // The figures are read from the lines already entered under `shown`, so the lines have to
        // be written before this save runs.
        return saveNotice(kind(), shown, docEntryFigures(kind(), shown), h, false);
    };
}

std::function<OpenQuery()> noticeQuery(const DocKind& (*kind)())
{
    return [kind] {
        // `queryTabOf` builds its window without arguments, but this class needs the kind in its
        // constructor; hence the same steps written out once more.
        auto w = std::make_unique<TF_Thtzd>(kind());
        w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
        w->FormActivate();
        DocQueryTab* tab = w->queryTab;
        w->cxTab->setCurrentWidget(tab);
        return OpenQuery{std::move(w), tab};
    };
}

// An outbound line ships an open line of an approved sale of the customer from the warehouse: the
// goods' sale is made when the road first ships it, with room for every line the road enters.
void outboundLine(const QString& n, const QString& g, double sl)
{
    const QString sale = QStringLiteral("XSCK") + g;
    // One sale per goods, such as XSCK10000001, is shared by the outbound lines for it. Without
    // this check a later line for the same goods would add a second sale under the same number.
    if (getSqlValue(QStringLiteral("select count(*) from jxc_lsxsd where gl_djh=?"), {sale}).toInt() == 0) {
        insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", sale}, {"kh_sn", kMain}, {"ck_sn", kMain}, {"u_sn", kHandler},
                                                {"ls_xsrq", dateText(QDate::currentDate())}, {"ls_status", 1}});
        // 50 sold and `ls_cksl` 0 leave 50 open to ship, far above the quantities of 1 and 2 that
        // the tests enter.
        insertRow(QStringLiteral("jxc_lsxssp"), lineOf({{"gl_djh", sale}, {"g_sn", g}, {"ls_sl", 50}, {"ls_zsl", 50}, {"ls_cksl", 0},
                                                        {"ls_qxsl", 0}, {"g_zhxs", 1}, {"dw_name", "盒"}}));
    }
    // The sale holds a single line, so its number is enough to find the id. `id2` and `gl_djh2`
    // then tie the outbound line to that sale line.
    const QVariant id = getSqlVariant(QStringLiteral("select id from jxc_lsxssp where gl_djh=?"), {sale});
    insertRow(QStringLiteral("jxc_cksp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"ck_sl", sl}, {"ck_zsl", sl}, {"id2", id}, {"gl_djh2", sale},
                                                  {"dw_name", "盒"}}));
}

// The order counts, as the test compares it with the radio buttons one by one. 单据表 has to stay
// first, because the test looks for the approved document in view 0.
const QStringList kSalesViews = {QStringLiteral("单据表"), QStringLiteral("汇总表"), QStringLiteral("明细表"), QStringLiteral("日销售统计图")};

const QStringList kThreeViews = {QStringLiteral("单据表"), QStringLiteral("汇总表"), QStringLiteral("明细表")};

// The loss window as the operator leaves it after choosing "商品报溢" in its kind combo.
class OverflowWindow : public TF_Bsby {
public:
    // The tests call `FormActivate` through the base class, so this override lets the BY row run
    // without a step of its own. The switch comes after the base activation, on a window that is
    // already set up.
    void FormActivate() override
    {
        TF_Bsby::FormActivate();
        switchKind(1);
    }
};

// The loss window's query with "商品报溢" chosen in its menu.
OpenQuery overflowQuery()
{
    OpenQuery q = queryTabOf<TF_Bsby>();
    // Loss and overflow documents share one query tab, and the prefix BY narrows it to the
    // overflow ones.
    q.tab->setFilter(QStringLiteral("BY"));
    return q;
}

// The goods a bundle makes, stocked in one batch of the main warehouse; not one the pickers list for it.
const QString kBundled = QStringLiteral("10000003");

void stockBundleResult()
{
    // Both the save of the KB row and `chooseBundleResult` call this, so it can run twice in one
    // test. The second call must not insert the goods and its stock again.
    if (getSqlValue(QStringLiteral("select count(*) from jxc_goods where g_sn=?"), {kBundled}).toInt() > 0)
        return;
    insertRow(QStringLiteral("jxc_goods"), {{"g_sn", kBundled}, {"g_name", "成品"}, {"g_jm", "CP"}, {"dw_name", "盒"}, {"g_pjjj", 8},
                                            {"g_kc", 10}, {"g_jy", 0}, {"gc_sn", "1000"}});
    insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", kBundled}, {"ck_sn", kMain}, {"kc_sl", 10}, {"kc_zsl", 10}, {"kc_cbj", 8}, {"kc_xssl", 0}});
    insertRow(QStringLiteral("jxc_tkc"), with(batch(), {{"g_sn", kBundled}, {"ck_sn", kMain}, {"t_sl", 10}, {"t_jhrq", "2024-07-01"}}));
}

// The bundle entry with its result chosen from the goods panel, as the operator does first.
void chooseBundleResult(DocWindow& window)
{
    // The goods has to exist before the panel is opened, otherwise the panel could not list it.
    stockBundleResult();
    // A reference cast throws on any other window type, so using this step in the wrong row fails
    // at once.
    auto& w = dynamic_cast<TF_Cfkb&>(window);
    w.switchKind(1);
    w.btnGoodsSeleClick();
    // Column 0 holds the goods code. The row is found by that code, so the order in which the
    // panel lists its goods does not matter.
    for (int r = 0; r < w.P_Panel.rowCount(); ++r)
        if (w.P_Panel.index(r, 0).data().toString() == kBundled)
            w.gridPanel->view()->setCurrentIndex(w.P_Panel.index(r, 0));
    w.choosePanelRow();
}

// The bundle query: the window's own tab for bundles.
OpenQuery bundleQuery()
{
    auto w = std::make_unique<TF_Cfkb>();
    w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
    w->FormActivate();
    // Index 1 is the bundle tab, matching `switchKind(1)` for the entry side. `value` returns null
    // instead of failing when there is no such tab.
    DocQueryTab* tab = w->queryTabs().value(1);
    w->cxTab->setCurrentWidget(tab);
    return {std::move(w), tab};
}

// What differs per kind.
struct KindRow {
    // Also used as the suffix of the test name, which the test framework requires to be unique and
    // made of letters, digits or underscores.
    const char* name;
    const DocKind& (*kind)();
    // Writes one goods line of quantity `sl` in the stocked batch under the number, as the operator's.
    std::function<void(const QString& number, const QString& gSn, double sl)> line;
    // Saves the operator's entry under the shown number pending; returns the number saved.
    std::function<QString(const QString& shown, const QString& date)> savePending;
    // The document's amounts after one of its lines went.
    std::function<void(const QString& number)> recompute;
    // Makes a fresh window that the caller owns. It comes back not yet activated, because the
    // tests install `runModal` first and some enter lines before activation.
    std::function<std::unique_ptr<DocWindow>()> window;
    // Whether `unapproveDocument` must succeed. If false, the test expects a refusal with the
    // status still 1 and the ledger rows untouched.
    bool unapproves;
    // Whether approval has to write rows to `jxc_goodslist`. False makes no demand on their number
    // at approval; the second approval still may not change it.
    bool posts;
    // Where its approved documents are queried (none: no query yet), and that query's views.
    std::function<OpenQuery()> query;
    QStringList queryViews;
    // The caption of its goods picker, and the column of its lines' quantity.
    const char* pickerCaption;
    // The test reads this column back after the line editor has changed the quantity, so it must
    // be the one in the kind's line table that the editor writes.
    const char* quantityColumn;
    // What the window needs before goods can be added (a kind whose lines follow a header goods).
    std::function<void(DocWindow&)> prepare = nullptr;
};

// Found by the test framework through argument lookup. Without it a failing test would describe
// its parameter as raw bytes instead of the kind's prefix.
void PrintTo(const KindRow& row, std::ostream* os) { *os << row.name; }

const std::vector<KindRow>& kindRows()
{
    // The fields are filled by position, so a row has to follow the order in `KindRow`. Only the
    // trailing `prepare` can be left out. A `nullptr` for `recompute` hands an empty function to
    // `docDeletePendingLine`.
    static const std::vector<KindRow> rows{
        {"CJ", cgjhKind,
         [](const QString& n, const QString& g, double sl) {
             // These lines hang on `j_sn`, while the other line tables written here use `gl_djh`.
             // That is why the tests ask `lineColumn()` for the name and do not write it out.
             insertRow(QStringLiteral("jxc_jhsp"), lineOf({{"j_sn", n}, {"g_sn", g}, {"jh_sl", sl}, {"jh_zsl", sl}, {"jh_dj", 5},
                                                                  {"jh_je", sl * 5}, {"jh_zje", sl * 5}, {"g_zhxs", 1}, {"jh_dzl", 1},
                                                                  {"jh_tax", 0}, {"jh_taxdj", 5}, {"jh_taxje", 0}}));
         },
         [](const QString& shown, const QString& date) {
             DocEntryHeader h = entryHeader(date);
             // Pays the whole entry: two lines of 2 at price 5 come to 20.
             h.yfje = docEntryTotal(cgjhKind(), shown);
             return saveCgjh(shown, docEntryFigures(cgjhKind(), shown), h, false);
         },
         updatePendingAmounts, [] { return std::unique_ptr<DocWindow>(new TF_Cgjh); }, true, true, purchaseQuery, kThreeViews, "增加商品(采购进货)", "jh_sl"},
        {"CT", cgthKind,
         [](const QString& n, const QString& g, double sl) {
             // The empty `gl_djh2` ties the line to no earlier document; in an outbound line the
             // same column holds the number of the sale.
             insertRow(QStringLiteral("jxc_thsp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"th_sl", sl}, {"th_zsl", sl}, {"th_dj", 5},
                                                                  {"th_je", sl * 5}, {"th_zje", sl * 5}, {"g_zhxs", 1}, {"th_dzl", 1},
                                                                  {"th_tax", 0}, {"th_taxdj", 5}, {"th_taxje", 0}, {"gl_djh2", ""}}));
         },
         [](const QString& shown, const QString& date) {
             DocEntryHeader h = entryHeader(date);
             h.yfje = docEntryTotal(cgthKind(), shown);
             return saveCgth(shown, docEntryFigures(cgthKind(), shown), h, false);
         },
         updateCgthAmounts, [] { return std::unique_ptr<DocWindow>(new TF_Cgth); }, true, true, purchaseQuery, kThreeViews, "增加商品(采购退货)", "th_sl"},
        {"XS", spxsKind,
         [](const QString& n, const QString& g, double sl) {
             // `ls_cksl` equals the quantity, so the line leaves nothing to ship, unlike the sale
             // made in `outboundLine`. A quantity of 2 gives an amount of 10 and a cost of 8,
             // using the cost price 4 that the fixture stocks.
             insertRow(QStringLiteral("jxc_lsxssp"),
                       lineOf({{"gl_djh", n}, {"g_sn", g}, {"ls_sl", sl}, {"ls_zsl", sl}, {"ls_dj", 5}, {"ls_je", sl * 5},
                                      {"ls_zje", sl * 5}, {"ls_cbj", 4}, {"ls_zcb", sl * 4}, {"ls_lsj", 6}, {"g_zhxs", 1}, {"ls_dzl", 1},
                                      {"ls_tax", 0}, {"ls_taxdj", 5}, {"ls_taxje", 0}, {"ls_cksl", sl}, {"t_zp", ""}}));
         },
         [](const QString& shown, const QString& date) {
             DocEntryHeader h = entryHeader(date);
             h.yfje = docEntryTotal(spxsKind(), shown);
             return saveSpxs(shown, docEntryFigures(spxsKind(), shown), h, false);
         },
         updateSaleAmounts, [] { return std::unique_ptr<DocWindow>(new TF_Spxs); }, true, true, salesQuery, kSalesViews, "增加商品(商品销售)", "ls_sl"},
        {"XT", xsthKind,
         [](const QString& n, const QString& g, double sl) {
             insertRow(QStringLiteral("jxc_xsthsp"),
                       lineOf({{"gl_djh", n}, {"g_sn", g}, {"th_sl", sl}, {"th_zsl", sl}, {"th_dj", 5}, {"th_je", sl * 5},
                                      {"th_zje", sl * 5}, {"th_cbj", 4}, {"th_zcb", sl * 4}, {"th_lsj", 6}, {"g_zhxs", 1}, {"th_dzl", 1},
                                      {"th_tax", 0}, {"th_taxdj", 5}, {"th_taxje", 0}, {"gl_djh2", ""}}));
         },
         [](const QString& shown, const QString& date) {
             DocEntryHeader h = entryHeader(date);
             h.yfje = docEntryTotal(xsthKind(), shown);
             return saveXsth(shown, docEntryFigures(xsthKind(), shown), h, false);
         },
         updateXsthAmounts, [] { return std::unique_ptr<DocWindow>(new TF_Xsth); }, true, true, salesQuery, kSalesViews, "增加商品(销售退货)", "th_sl"},
        {"DB", transferKind,
         [](const QString& n, const QString& g, double sl) {
             // Valued at the cost price: 2 pieces at 4 make 8. The sale price 6 is carried along
             // but does not enter the amount.
             insertRow(QStringLiteral("jxc_dbsp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"db_sl", sl}, {"db_zsl", sl}, {"db_dj", 4},
                                                                  {"db_sj", 6}, {"db_zje", sl * 4}, {"dw_name", "盒"}}));
         },
         [](const QString& shown, const QString& date) {
             TransferHeader h;
             h.ckOut = kMain;
             // The receiving warehouse is not in the template; the fixture's `SetUp` adds it.
             h.ckIn = kBranch;
             h.date = date;
             h.uSn = kHandler;
             return saveTransfer(shown, docEntryFigures(transferKind(), shown), h);
         },
         nullptr, [] { return std::unique_ptr<DocWindow>(new TF_Kcdb); }, true, true, queryTabOf<TF_Kcdb>,
         {QStringLiteral("单据表"), QStringLiteral("明细表"), QStringLiteral("汇总表")}, "增加商品(库存调拨)", "db_sl"},
        {"PD", stocktakeKind,
         [](const QString& n, const QString& g, double sl) {
             // Counted `sl` against a book of 100: every line is a difference that posts.
             insertRow(QStringLiteral("jxc_kcpdsp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"pd_sl", sl}, {"kc_sl", 100},
                                                                    {"kc_zsl", 100}, {"pd_dj", 4}, {"pd_zje", (sl - 100) * 4}}));
         },
         [](const QString& shown, const QString& date) {
             // The lines saved under this header count 2 pieces against a book of 100, so each
             // carries (2 - 100) * 4 = -392.
             StocktakeHeader h;
             h.ckSn = kMain;
             h.date = date;
             h.uSn = kHandler;
             return saveStocktake(shown, docEntryFigures(stocktakeKind(), shown), h);
         },
         recomputeStocktakeTotals, [] { return std::unique_ptr<DocWindow>(new TF_Kcpd); }, true, true, queryTabOf<TF_Kcpd>,
         {QStringLiteral("单据表"), QStringLiteral("明细表")}, "盘点商品添加", "pd_sl"},
        {"JS", cgjsKind,
         [](const QString& n, const QString& g, double sl) {
             insertRow(QStringLiteral("jxc_jssp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"js_sl", sl}, {"js_zsl", sl}, {"js_dj", 5},
                                                           {"js_je", sl * 5}, {"js_zje", sl * 5}, {"g_zhxs", 1}, {"js_dzl", 1},
                                                           {"js_tax", 0}, {"js_taxdj", 5}, {"js_taxje", 0}, {"dw_name", "盒"}}));
         },
         [](const QString& shown, const QString& date) {
             CgjsHeader h;
             h.ghsSn = kMain;
             h.date = h.acceptDate = h.cgrq = h.zlrq = date;
             h.cgr = h.zlr = QStringLiteral("甲");
             return saveCgjs(shown, docEntryFigures(cgjsKind(), shown), h, false);
         },
         updateCgjsTotals, [] { return std::unique_ptr<DocWindow>(new TF_Cgjs); }, true, false, queryTabOf<TF_Cgjs>,
         {QStringLiteral("单据表"), QStringLiteral("明细表")}, "增加商品(药品拒收)", "js_sl"},

        {"BS", lossKind,
         [](const QString& n, const QString& g, double sl) {
             insertRow(QStringLiteral("jxc_bssp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"bs_sl", sl}, {"bs_dj", 4}, {"bs_zje", sl * 4},
                                                                  {"bs_note", ""}}));
         },
         [](const QString& shown, const QString& date) {
             BsbyHeader h;
             h.ckSn = kMain;
             h.uSn = kHandler;
             h.date = date;
             // `saveBsby` serves losses and overflows alike, so the kind passed in has to match
             // the table the lines were written to: `jxc_bssp` here, `jxc_bysp` in the BY row.
             return saveBsby(lossKind(), shown, docEntryFigures(lossKind(), shown), h);
         },
         nullptr, [] { return std::unique_ptr<DocWindow>(new TF_Bsby); }, true, true, queryTabOf<TF_Bsby>,
         {QStringLiteral("单据表"), QStringLiteral("明细表"), QStringLiteral("汇总表")}, "增加商品(商品报损)", "bs_sl"},

        {"CP", cgplanKind,
         [](const QString& n, const QString& g, double sl) {
             // Plans and orders share `savePlan` and `recomputePlan`, and the family argument
             // tells them apart. Their header goes in without `yfje`, as nothing is paid on them
             // here.
             insertRow(QStringLiteral("jxc_cgplansp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"cp_sl", sl}, {"cp_zsl", sl}, {"cp_dj", 5},
                                                                  {"cp_je", sl * 5}, {"cp_zje", sl * 5}, {"g_zhxs", 1}, {"cp_dzl", 1},
                                                                  {"cp_tax", 0}, {"cp_taxdj", 5}, {"cp_taxje", 0}}));
         },
         [](const QString& shown, const QString& date) { return savePlan(planFamily(), shown, docEntryFigures(planFamily().kind(), shown), entryHeader(date), false); },
         [](const QString& n) { recomputePlan(planFamily(), n); }, [] { return std::unique_ptr<DocWindow>(new TF_Cgplan); }, true, false,
         queryTabOf<TF_Cgplan>, {QStringLiteral("单据表")}, "增加商品(采购计划)", "cp_sl"},
        {"CD", cgdKind,
         [](const QString& n, const QString& g, double sl) {
             insertRow(QStringLiteral("jxc_cgsp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"cg_sl", sl}, {"cg_zsl", sl}, {"cg_dj", 5},
                                                                  {"cg_je", sl * 5}, {"cg_zje", sl * 5}, {"g_zhxs", 1}, {"cg_dzl", 1},
                                                                  {"cg_tax", 0}, {"cg_taxdj", 5}, {"cg_taxje", 0}}));
         },
         [](const QString& shown, const QString& date) { return savePlan(orderFamily(), shown, docEntryFigures(orderFamily().kind(), shown), entryHeader(date), false); },
         [](const QString& n) { recomputePlan(orderFamily(), n); }, [] { return std::unique_ptr<DocWindow>(new TF_Cgd); }, true, false,
         queryTabOf<TF_Cgd>, {QStringLiteral("单据表")}, "增加商品(采购订单)", "cg_sl"},
        {"BY", overflowKind,
         [](const QString& n, const QString& g, double sl) {
             insertRow(QStringLiteral("jxc_bysp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"by_sl", sl}, {"by_dj", 4}, {"by_zje", sl * 4},
                                                           {"by_note", ""}}));
         },
         [](const QString& shown, const QString& date) {
             BsbyHeader h;
             h.ckSn = kMain;
             h.uSn = kHandler;
             h.date = date;
             return saveBsby(overflowKind(), shown, docEntryFigures(overflowKind(), shown), h);
         },
         nullptr, [] { return std::unique_ptr<DocWindow>(new OverflowWindow); }, true, true, overflowQuery,
         {QStringLiteral("单据表"), QStringLiteral("明细表"), QStringLiteral("汇总表")}, "增加商品(商品报溢)", "by_sl"},

        {"TT", cgthtzdKind, noticeLine(cgthtzdKind), noticeSave(cgthtzdKind), [](const QString& n) { updateNoticeTotals(cgthtzdKind(), n); },
         [] { return std::unique_ptr<DocWindow>(new TF_Thtzd(cgthtzdKind())); }, true, false, noticeQuery(cgthtzdKind),
         {QStringLiteral("单据表"), QStringLiteral("明细表")}, "增加商品(药品退货)", "t_sl"},
        {"XZ", xsthtzdKind, noticeLine(xsthtzdKind), noticeSave(xsthtzdKind), [](const QString& n) { updateNoticeTotals(xsthtzdKind(), n); },
         [] { return std::unique_ptr<DocWindow>(new TF_Thtzd(xsthtzdKind())); }, true, false, noticeQuery(xsthtzdKind),
         {QStringLiteral("单据表"), QStringLiteral("明细表")}, "增加商品(药品退回)", "t_sl"},

        {"XD", spddKind,
         [](const QString& n, const QString& g, double sl) {
             // Orders use the same column names as sales, but their table is `jxc_xssp`, not
             // `jxc_lsxssp`. The two are easily mixed up when a row is copied.
             insertRow(QStringLiteral("jxc_xssp"),
                       lineOf({{"gl_djh", n}, {"g_sn", g}, {"ls_sl", sl}, {"ls_zsl", sl}, {"ls_dj", 5}, {"ls_je", sl * 5},
                               {"ls_zje", sl * 5}, {"ls_cbj", 4}, {"ls_zcb", sl * 4}, {"ls_lsj", 6}, {"g_zhxs", 1}, {"ls_dzl", 1},
                               {"ls_tax", 0}, {"ls_taxdj", 5}, {"ls_taxje", 0}, {"ls_cksl", sl}, {"t_zp", ""}}));
         },
         [](const QString& shown, const QString& date) { return saveSpdd(shown, docEntryFigures(spddKind(), shown), entryHeader(date), false); },
         updateOrderAmounts, [] { return std::unique_ptr<DocWindow>(new TF_Spdd); }, true, false, queryTabOf<TF_Spdd>,
         {QStringLiteral("单据表"), QStringLiteral("明细表")}, "增加商品(销售订单)", "ls_sl"},
        {"CK", spckKind, outboundLine,
         [](const QString& shown, const QString& date) {
             // The header is filled by position here, so its values have to follow the order of
             // the struct's fields.
             return saveSpck(shown, docEntryFigures(spckKind(), shown), {kMain, kMain, kHandler, date, QString()}, false);
         },
         updateSpckTotal, [] { return std::unique_ptr<DocWindow>(new TF_Spck); }, true, false, queryTabOf<TF_Spck>, kThreeViews,
         "增加商品(商品出库)", "ck_sl"},


        {"KB", kbKind,
         [](const QString& n, const QString& g, double sl) {
             // The warehouse is stored on each line as well as in the header.
             insertRow(QStringLiteral("jxc_kbsp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"kb_sl", sl}, {"kb_dj", 4}, {"kb_zje", sl * 4},
                                                           {"ck_sn", kMain}}));
         },
         [](const QString& shown, const QString& date) {
             // The header names `kBundled` as the result, so that goods is stocked first. The
             // pending test saves without having opened a window, and `prepare` has not run by
             // then.
             stockBundleResult();
             CfkbHeader h;
             h.ckSn = kMain;
             h.uSn = kHandler;
             h.uName = QStringLiteral("甲");
             h.date = date;
             h.gSn = kBundled;
             h.sl = 1;
             h.cbj = 8;
             // The bundle gets a batch number of its own, different from the B1 its parts are
             // taken from.
             h.ph = QStringLiteral("K1");
             h.scrq = QStringLiteral("2024-06-01");
             h.yxq = QStringLiteral("2027-06");
             return saveCfkb(kbKind(), shown, docEntryFigures(kbKind(), shown), h);
         },
         nullptr, [] { return std::unique_ptr<DocWindow>(new TF_Cfkb); }, true, true, bundleQuery, {QStringLiteral("单据表")},
         "增加商品(捆绑商品)", "kb_sl", chooseBundleResult},

        {"BH", bhgdjKind,
         [](const QString& n, const QString& g, double sl) {
             insertRow(QStringLiteral("jxc_bhgyp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"t_sl", sl}, {"t_zsl", sl}, {"g_zhxs", 1},
                                                            {"t_dj", 4}, {"t_zje", sl * 4}, {"dw_name", "盒"}}));
         },
         [](const QString& shown, const QString& date) {
             BhgHeader h;
             h.ghsSn = kMain;
             h.ghsName = QStringLiteral("主供货商");
             h.date = date;
             h.ckOut = kMain;
             h.tjr = QStringLiteral("甲");
             return saveBhgdj(shown, docEntryFigures(bhgdjKind(), shown), h);
         },
         updateBhgTotals, [] { return std::unique_ptr<DocWindow>(new TF_Bhgdj); }, true, true, queryTabOf<TF_Bhgdj>,
         {QStringLiteral("单据表"), QStringLiteral("明细表")}, "增加商品(不合格商品登记)", "t_sl"},
        {"XH", ypxhdjKind,
         [](const QString& n, const QString& g, double sl) {
             // The supplier stands on the line here, and the header below has none set.
             insertRow(QStringLiteral("jxc_xhsp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"t_sl", sl}, {"t_dj", 4}, {"t_zje", sl * 4},
                                                           {"ghs_sn", kMain}}));
         },
         [](const QString& shown, const QString& date) {
             XhHeader h;
             h.date = date;
             h.ckSn = kMain;
             h.zxr = QStringLiteral("甲");
             return saveYpxhdj(shown, docEntryFigures(ypxhdjKind(), shown), h);
         },
         updateXhTotals, [] { return std::unique_ptr<DocWindow>(new TF_Ypxhdj); }, true, true, queryTabOf<TF_Ypxhdj>,
         {QStringLiteral("单据表"), QStringLiteral("明细表")}, "增加商品(商品销售)", "t_sl"},

        {"BP", bsspKind,
         [](const QString& n, const QString& g, double sl) {
             insertRow(QStringLiteral("jxc_bsspsp"), lineOf({{"gl_djh", n}, {"g_sn", g}, {"t_sl", sl}, {"t_dj", 4}, {"t_zje", sl * 4},
                                                             {"t_bhgyy", ""}, {"ghs_sn", ""}}));
         },
         [](const QString& shown, const QString& date) {
             BsspHeader h;
             h.date = date;
             h.ckSn = kMain;
             h.uSn = kHandler;
             return saveBssp(shown, docEntryFigures(bsspKind(), shown), h, false);
         },
         updateBsspTotals, [] { return std::unique_ptr<DocWindow>(new TF_Bssp); }, true, false, queryTabOf<TF_Bssp>,
         {QStringLiteral("单据表"), QStringLiteral("明细表")}, "增加商品(商品报损审批)", "t_sl"},
    };
    return rows;
}

// Runs an approval or its reversal, answering every question yes by passing it in again.
DocOutcome answeringYes(const std::function<DocOutcome(const ApprovalRequest&)>& step)
{
    ApprovalRequest request;
    DocOutcome o = step(request);
    // Each question is added to the answers and the step runs again, so two different questions
    // mean three calls. A message that comes back although it was answered ends the loop, and the
    // caller then sees `Question` as the result instead of waiting forever.
    while (o.result == DocResult::Question && !request.answered.contains(o.message)) {
        request.answered << o.message;
        o = step(request);
    }
    return o;
}

// The second workstation, run only as the child process of the test below: approves the
// document named in the environment on a connection of its own and prints what came of it.
TEST(ConformanceStation, DISABLED_ApprovesAgain)
{
    // Runs outside the fixture, so the connection and the operator's globals that the document
    // functions use are set up by hand. The name 乙 belongs to this second operator.
    TF_DataModule module;
    openChildDatabase(module, qEnvironmentVariable(kDb), kSchema);
    adminName = QStringLiteral("乙");
    adminSn = roleSn = kMain;
    // Registration has to come before `kindByPrefix`. For a prefix it does not know, the assertion
    // below fails, the child exits with an error, and the parent reports its output.
    registerDocKind(cgjsKind());
    registerNoticeKinds();

    registerDocKind(spddKind());
    registerDocKind(spckKind());

    registerDocKind(kbKind());

    registerDocKind(bhgdjKind());
    registerDocKind(ypxhdjKind());

    registerDocKind(bsspKind());
    const DocKind* kind = kindByPrefix(qEnvironmentVariable(kPrefix));
    ASSERT_NE(kind, nullptr);
    const QString number = qEnvironmentVariable(kNumber);
    const DocOutcome o = answeringYes([&](const ApprovalRequest& r) { return approveDocument(*kind, number, r); });
    // `approveElsewhere` parses this line with a regular expression, so change both together. Only
    // the message up to the first line break gets across.
    std::printf("result=%d %s\n", int(o.result), qPrintable(o.message));
}

class ConformanceTest : public AdminDbTest, public ::testing::WithParamInterface<KindRow> {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // Globals again, given fixed values so that a run does not depend on what was set before
        // it.
        csShdj = QStringLiteral("0");
        jeDigits = 2;
        // `ck_default` 0 keeps the template's main warehouse as the default one.
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", kBranch}, {"ck_name", "分仓库"}, {"ck_jm", "FCK"}, {"ck_asn", "100001,"},
                                               {"ck_default", 0}, {"ck_pos", 0}});
        // Two goods with plenty of stock in one batch of the main warehouse, and no movement yet.
        for (const char* g : {"10000001", "10000002"}) {
            // The stock of 100 is recorded in three places: `g_kc` on the goods, `kc_sl` and
            // `kc_zsl` per warehouse, and `t_sl` per batch. Keep them equal when changing the
            // amount, or the fixture contradicts itself.
            insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", QStringLiteral("药品") + QLatin1String(g)}, {"g_jm", "YP"},
                                                    {"dw_name", "盒"}, {"g_pjjj", 4}, {"g_sj", 6}, {"g_kc", 100}, {"g_jy", 0},
                                                    {"gc_sn", "1000"}});
            insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", g}, {"ck_sn", kMain}, {"kc_sl", 100}, {"kc_zsl", 100}, {"kc_cbj", 4},
                                                   {"kc_xssl", 0}});
            insertRow(QStringLiteral("jxc_tkc"), with(batch(), {{"g_sn", g}, {"ck_sn", kMain}, {"t_sl", 100}, {"t_jhrq", "2024-07-01"}}));
        }
    }

    int count(const QString& sql, const QVariantList& params) { return getSqlValue(sql, params).toInt(); }
    int lines(const DocKind& k, const QString& number)
    {
        // Table and column names cannot be bound as parameters, so they come from the kind's
        // definition through `arg`; the document number is bound.
        return count(QStringLiteral("select count(*) from %1 where %2=?").arg(k.lines, k.lineColumn()), {number});
    }
    int headers(const DocKind& k) { return count(QStringLiteral("select count(*) from ") + k.header, {}); }
    QVariant status(const DocKind& k, const QString& number)
    {
        // Returns an invalid value when no header has this number. `toInt()` turns that into 0,
        // which looks the same as pending, so use `isValid()` to ask whether the document exists.
        return getSqlVariant(QStringLiteral("select %1 from %2 where %3=?").arg(k.status, k.header, k.number), {number});
    }
    int ledgerRows(const QString& number) { return count(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {number}); }

    // The second workstation's approval, from a process of its own: its result and message.
    std::pair<int, QString> approveElsewhere(const DocKind& k, const QString& number)
    {
        // A process of its own has its own globals and database connection, as a real workstation
        // would. It sees the document only as far as it has been committed.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDb), target());
        env.insert(QString::fromLatin1(kSchema), pgSchema);
        env.insert(QString::fromLatin1(kPrefix), k.prefix);
        env.insert(QString::fromLatin1(kNumber), number);
        p.setProcessEnvironment(env);
        // Starts this very test program again, restricted to one test. The second argument is
        // needed because names with DISABLED_ are skipped otherwise. If that test is renamed
        // without changing the filter, nothing runs, no result line appears and -1 is returned.
        p.setProgram(QCoreApplication::applicationFilePath());
        p.setArguments({QStringLiteral("--gtest_filter=ConformanceStation.DISABLED_ApprovesAgain"), QStringLiteral("--gtest_also_run_disabled_tests")});
        p.start();
        // Waits up to two minutes. The pattern below accepts digits only, so -1 cannot be mistaken
        // for an answer of the child, and the text beside it says what went wrong.
        if (!p.waitForFinished(120000))
            return {-1, QStringLiteral("the second workstation did not finish")};
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("result=(\\d+) ([^\\n]*)")).match(out);
        if (p.exitCode() != 0 || !m.hasMatch())
            return {-1, out + QString::fromUtf8(p.readAllStandardError())};
        return {m.captured(1).toInt(), m.captured(2)};
    }
};

TEST_P(ConformanceTest, PendingChangesApprovalsAndTheWindowKeyFollowTheFrame)
{
    const KindRow& row = GetParam();
    const DocKind& k = row.kind();
    const QString today = dateText(QDate::currentDate());
    const QString yesterday = dateText(QDate::currentDate().addDays(-1));

    // Two lines through the kit, saved pending.
    QString shown = docOpeningNumber(k);
    // `docAddLines` returns the number the line went to. It is carried into the next round, so
    // both lines end up in the same entry.
    for (const QString& g : {QStringLiteral("10000001"), QStringLiteral("10000002")})
        shown = docAddLines(k, shown, today, [&](const QString& n) { row.line(n, g, 2); });
    QString number;
    try {
        // Caught to show the database's own message; an escaping exception would be reported
        // without it.
        number = row.savePending(shown, today);
    } catch (const DbError& e) {
        FAIL() << qPrintable(e.message());
    }
    ASSERT_EQ(status(k, number).toInt(), 0);
    ASSERT_EQ(lines(k, number), 2);

    // Re-dated to yesterday: header and every line go to a number of that day.
    const QString old = number;
    // The callback moves only the header to the new number and date. Moving the lines is left to
    // `docRedatePending`, which the line counts below confirm.
    number = docRedatePending(k, old, getNewDjhByDate(k.header, k.number, k.prefix, yesterday), yesterday,
                              [&](const QString& from, const QString& to) {
                                  execSql(QStringLiteral("update %1 set %2=?, %3=? where %3=?").arg(k.header, k.head.date, k.number),
                                          {yesterday, to, from});
                              });
    // A number is a two-letter prefix, the day as yyMMdd and a counter: in XS16010510001 the six
    // characters from position 2 are 160105.
    EXPECT_EQ(number.mid(2, 6), QDate::currentDate().addDays(-1).toString(QStringLiteral("yyMMdd")));
    EXPECT_FALSE(status(k, old).isValid());
    EXPECT_EQ(getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.date, k.header, k.number), {number}), yesterday);
    EXPECT_EQ(lines(k, number), 2);
    EXPECT_EQ(lines(k, old), 0);

    // One line deleted; the document stays with the other.
    const qint64 first = getSqlValue(QStringLiteral("select min(id) from %1 where %2=?").arg(k.lines, k.lineColumn()), {number}).toLongLong();
    // Returns false here, with one line left and the header still in place.
    EXPECT_FALSE(docDeletePendingLine(k, first, number, row.recompute));
    EXPECT_EQ(lines(k, number), 1);
    EXPECT_EQ(status(k, number).toInt(), 0);

    // Approved once.
    const DocOutcome approved = answeringYes([&](const ApprovalRequest& r) { return approveDocument(k, number, r); });
    ASSERT_EQ(approved.result, DocResult::Done) << qPrintable(approved.message);
    EXPECT_EQ(status(k, number).toInt(), 1);
    // Kept for the later checks: a second approval must leave this number as it is, whatever it
    // was.
    const int posted = ledgerRows(number);
    if (row.posts) {
        EXPECT_GT(posted, 0);
    }
    // The ledger's per-day summary moved with the posting.
    EXPECT_EQ(LedgerDays::mismatches(), 0);

    // A second workstation approving it too finds it done and books nothing.
    const auto [result, message] = approveElsewhere(k, number);
    EXPECT_EQ(result, int(DocResult::AlreadyDone)) << qPrintable(message);
    EXPECT_EQ(ledgerRows(number), posted);
    EXPECT_EQ(status(k, number).toInt(), 1);

    // Its query opens on the kit's tab with the kind's views and lists the approved document.
    if (row.query) {
        OpenQuery q = row.query();
        ASSERT_NE(q.tab, nullptr);
        // The tab has to sit inside the query window, not float as a window of its own.
        EXPECT_EQ(q.tab->window(), q.window.get());
        QStringList views;
        for (const QRadioButton* rb : q.tab->rbViews)
            views << rb->text();
        EXPECT_EQ(views, row.queryViews);
        // The document was re-dated to yesterday, so the period has to begin there.
        q.tab->setPeriod(QDate::currentDate().addDays(-1), QDate::currentDate());
        q.tab->setView(0);
        const PagedQueryModel& m = q.tab->model(0);
        QStringList listed;
        // Reads the number through the edit role, from the column that the tab's own setup names
        // for its first view.
        for (int r = 0; r < m.rowCount(); ++r)
            listed << sqlText(m.data(m.index(r, q.tab->setup().views.front().numberColumn), Qt::EditRole));
        // Exactly one entry is expected, so helper rows such as the sale behind an outbound line
        // must not turn up in this query.
        EXPECT_EQ(listed, QStringList{number});
    }

    // Taken back where the kind allows it; refused, changing nothing, where it does not.
    const DocOutcome undone = answeringYes([&](const ApprovalRequest& r) { return unapproveDocument(k, number, r); });
    if (row.unapproves) {
        EXPECT_EQ(undone.result, DocResult::Done) << qPrintable(undone.message);
        EXPECT_EQ(status(k, number).toInt(), 0);
        // Taking an approval back removes the ledger rows; it does not add opposite ones to
        // balance them.
        EXPECT_EQ(ledgerRows(number), 0);
        EXPECT_EQ(LedgerDays::mismatches(), 0);
    } else {
        EXPECT_EQ(undone.result, DocResult::Refused) << qPrintable(undone.message);
        EXPECT_EQ(status(k, number).toInt(), 1);
        EXPECT_EQ(ledgerRows(number), posted);
    }

    // F5 on a disabled save button: the window's entry has a line, yet nothing is saved or asked.
    std::unique_ptr<DocWindow> w = row.window();
    w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
    w->FormActivate();
    if (row.prepare)
        row.prepare(*w);
    const QString entry = docAddLines(k, w->number(), today, [&](const QString& n) { row.line(n, QStringLiteral("10000001"), 1); });
    ASSERT_EQ(entry, w->number());
    // The line was written straight to the database, so the window has to load the entry again
    // before it can show it.
    w->openGridViewData(entry);
    ASSERT_EQ(w->lineCount(), 1);
    const int saved = headers(k);
    // Emptied so that the check after the key press sees only what F5 itself brings up.
    prompt->clear();
    w->btnOK->setEnabled(false);
    QTest::keyClick(w.get(), Qt::Key_F5);
    EXPECT_EQ(prompt->texts(), QStringList());
    EXPECT_EQ(headers(k), saved);
    // Asks for the header's existence, since an unsaved entry and a pending one would both read as
    // status 0.
    EXPECT_FALSE(status(k, entry).isValid());
}

// An entry its station left unsaved (closed with 是 while its save was refused, or the program
// ended) opens with the footer its lines give, and the window's save states their total in the
// header: saved at a footer left at 0.00, the goods would move for nothing. A window that starts
// every entry afresh drops such lines and shows none.
TEST_P(ConformanceTest, AnEntryLeftUnsavedOpensWithItsLinesFooterAndSavesTheirTotal)
{
    const KindRow& row = GetParam();
    const DocKind& k = row.kind();
    const QString today = dateText(QDate::currentDate());
    std::unique_ptr<DocWindow> w = row.window();
    w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
    if (row.prepare) {
        // The header goods is the window's: chosen before the lines are typed, as the operator does.
        w->FormActivate();
        row.prepare(*w);
    }
    // Without `prepare` the lines are written before the window is activated, as if an earlier
    // session had left them. With `prepare` the window is already open, so the lines have to go
    // under the number it shows.
    QString left = row.prepare ? w->number() : docOpeningNumber(k);
    for (const QString& g : {QStringLiteral("10000001"), QStringLiteral("10000002")})
        left = docAddLines(k, left, today, [&](const QString& n) { row.line(n, g, 2); });
    // An open window only has to read its lines again. A closed one must find the leftover entry
    // by itself during activation.
    if (row.prepare)
        w->showEntryLines();
    else
        w->FormActivate();

    if (w->lineCount() == 0) {
        EXPECT_EQ(docEntryLineCount(k, w->number()), 0) << "a window that shows no lines keeps none";
        return;
    }
    EXPECT_EQ(w->number(), left);
    ASSERT_EQ(w->lineCount(), 2);
    const double total = docEntryTotal(k, left);
    EXPECT_GT(total, 0);
    // Kinds without a payment field have no `tyfje`, so the footer is compared only where there is
    // one.
    if (w->tyfje)
        EXPECT_NEAR(w->tyfje->value(), total, 1e-6);

    prompt->clear();
    ASSERT_TRUE(w->btnOKClick()) << qPrintable(prompt->texts().join('|'));
    ASSERT_EQ(status(k, left).toInt(), 0);
    // A kind that keeps no total in its header ends here; there is nothing to compare with the
    // lines.
    const QString column = k.totalColumn();
    if (column.isEmpty())
        return;
    const double stated = getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(column, k.header, k.number), {left}).toDouble();
    const LinesTotal lines = docLinesTotal(k, left);
    EXPECT_GT(lines.goods, 0);
    // Kinds marked `negated` store the total with the opposite sign: lines worth 20 stand as -20
    // in the header, so the sign is turned back before comparing.
    EXPECT_NEAR(k.negated ? -stated : stated, lines.goods, 1e-6) << qPrintable(column);
}

// The kind's picker by keyboard: Enter in the search moves into a list of several or takes the
// only match, Enter and F8 on a row take it through the line editor, Tab leaves the list, and
// none of it closes the picker. The sale and return pickers lay out their parts alike.
TEST_P(ConformanceTest, PickerTakesGoodsByKeyboard)
{
    const KindRow& row = GetParam();
    // The customer bought both goods here before: the return's picker offers what was sold.
    insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", "XS0"}, {"kh_sn", kMain}, {"ck_sn", kMain}, {"ls_status", 1}});
    // And the supplier delivered both here: the purchase return's picker offers what was received.
    insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", "CJ0"}, {"ghs_sn", kMain}, {"ck_sn", kMain}, {"j_status", 1}});
    for (const char* g : {"10000001", "10000002"}) {
        insertRow(QStringLiteral("jxc_lsxssp"), lineOf({{"gl_djh", "XS0"}, {"g_sn", g}, {"ls_sl", 1}, {"ls_zsl", 1}}));
        insertRow(QStringLiteral("jxc_jhsp"), lineOf({{"j_sn", "CJ0"}, {"g_sn", g}, {"jh_sl", 1}, {"jh_zsl", 1}}));
    }
    std::unique_ptr<DocWindow> w = row.window();
    QStringList edited;
    bool ran = false;
    // Called for each dialog opened. The picker runs the whole key sequence inside this function,
    // and when a key opens the line editor, the function is entered again and takes the first
    // branch. Rejecting the editor keeps the basket as it was.
    w->runModal = [&](QDialog& d) {
        if (auto* editor = qobject_cast<LineEditor*>(&d)) {
            edited << editor->handOff.goodsSn;
            return int(QDialog::Rejected);
        }
        auto* p = qobject_cast<BasketPicker*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        ran = true;
        p->show();
        // Counts how often the picker closes; it must still be 0 after all the keys.
        QSignalSpy closed(p, &QDialog::finished);
        EXPECT_EQ(p->btnAdd->text(), QStringLiteral("加入所选商品(F8)"));
        // The goods list sits on one of two pages with separate grids, so the view is looked up
        // from the page currently shown.
        const auto shownView = [p] { return p->pages->currentIndex() == 0 ? p->gridGoods->view() : p->gridGoods2->view(); };

        p->tkey->setText(QStringLiteral("药品"));
        QTableView* view = shownView();
        EXPECT_EQ(view->model()->rowCount(), 2);
        QTest::keyClick(p->tkey, Qt::Key_Return);
        // `focusWidget()` gives the picker's own focus child, so this holds even when the window
        // system has not made the picker active.
        EXPECT_EQ(p->focusWidget(), view);
        EXPECT_EQ(edited, QStringList());

        // The second row, whichever goods the kind lists there.
        view->setCurrentIndex(view->model()->index(1, view->currentIndex().column()));
        const QString second = p->currentGoods();
        EXPECT_FALSE(second.isEmpty());
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_F8);
        // Two entries, one for Enter and one for F8, both for the row selected above. The Enter
        // pressed in the search box added none.
        EXPECT_EQ(edited, (QStringList{second, second}));
        QTest::keyClick(view, Qt::Key_Tab);
        EXPECT_NE(p->focusWidget(), view);

        // A scanned code: the one goods goes to the editor, the search keeps the focus.
        edited.clear();
        // Tab has just moved the focus away, so it is put back before the scan; the check below
        // would mean little otherwise.
        p->tkey->setFocus();
        p->tkey->setText(QStringLiteral("10000001"));
        // The keypad's Enter this time, while the other presses use Return. The search box has to
        // treat both alike.
        QTest::keyClick(p->tkey, Qt::Key_Enter);
        EXPECT_EQ(edited, QStringList{QStringLiteral("10000001")});
        EXPECT_EQ(p->focusWidget(), p->tkey);
        // Nothing found: Enter does nothing at all.
        p->tkey->setText(QStringLiteral("无此商品"));
        QTest::keyClick(p->tkey, Qt::Key_Return);
        // Still the one entry from the scanned code.
        EXPECT_EQ(edited.size(), 1);
        EXPECT_EQ(closed.count(), 0);
        EXPECT_EQ(prompt->texts(), QStringList());

        // Wrapped in `QByteArray` to compare the text; two plain `const char*` would be compared
        // by address. CJ is left out of the layout check.
        if (QByteArray(row.name) != "CJ") {
            const QList<QWidget*> order = layoutOrder(p);
            const QList<QWidget*> parts{p->tkey, p->btnAdd, p->gridGoods->view(), p->gridBasket->view(), p->btnModi, p->btnDel, p->btnOK, p->btnExit};
            // Starts at 1 because each part is compared with the one before it, which fixes the
            // order of the whole chain.
            for (qsizetype i = 1; i < parts.size(); ++i)
                EXPECT_LT(order.indexOf(parts.at(i - 1)), order.indexOf(parts.at(i))) << i;
        }
        p->hide();
        return int(QDialog::Rejected);
    };
    w->FormActivate();
    if (row.prepare)
        row.prepare(*w);
    // Some pickers offer only what this partner bought or delivered before, so the partner is set
    // before the picker opens. `tpartner` is null for kinds without such a field.
    w->setPartnerSn(kMain);
    if (w->tpartner)
        w->tpartner->setText(QStringLiteral("主供货商"));
    w->btnAddClick();
    // The checks above live inside the callback. If the picker never opened they would be skipped
    // without a trace, and this line catches that.
    EXPECT_TRUE(ran) << qPrintable(prompt->texts().join('|'));
}

// The window's "商品添加(F2)" opens the kind's picker on the kit's base, and its modify opens the
// kind's line editor through its one way in, which writes the changed quantity into the line.
TEST_P(ConformanceTest, PickerAndLineEditorOpenThroughTheKit)
{
    const KindRow& row = GetParam();
    const DocKind& k = row.kind();
    std::unique_ptr<DocWindow> w = row.window();
    QStringList opened;
    w->runModal = [&](QDialog& d) {
        if (auto* picker = qobject_cast<BasketPicker*>(&d))
            opened << QStringLiteral("picker ") + picker->windowTitle();
        else if (auto* editor = qobject_cast<LineEditor*>(&d)) {
            opened << QStringLiteral("editor ") + editor->handOff.goodsSn;
            // The editors are different classes, so their parts are found by object name. The OK
            // button is spelled btnOK in some and btnOk in others, hence the second try.
            auto* quantity = editor->findChild<CurrencyEdit*>(QStringLiteral("tsl"));
            auto* ok = editor->findChild<QPushButton*>(QStringLiteral("btnOK"));
            if (!ok)
                ok = editor->findChild<QPushButton*>(QStringLiteral("btnOk"));
            // Gives up quietly on an editor without these parts; the quantity check at the end of
            // the test then fails.
            if (!quantity || !ok)
                return int(QDialog::Rejected);
            // Typed as the operator does: the kinds follow the edit or its end.
            quantity->setValue(3);
            // Both signals are sent by hand in the order typing gives them, first the edit and
            // then its end, so it does not matter which of the two an editor listens to.
            Q_EMIT quantity->textEdited(quantity->text());
            Q_EMIT quantity->editingFinished();
            // The click itself does the saving. The dialog still reports a rejection afterwards,
            // which is why the result is read from the database and not from the return value.
            ok->click();
        }
        return int(QDialog::Rejected);
    };
    w->FormActivate();
    if (row.prepare)
        row.prepare(*w);
    w->setPartnerSn(kMain);
    if (w->tpartner)
        w->tpartner->setText(QStringLiteral("主供货商"));
    w->btnAddClick();
    EXPECT_EQ(opened, QStringList{QStringLiteral("picker ") + QString::fromUtf8(row.pickerCaption)}) << qPrintable(prompt->texts().join('|'));

    const QString today = dateText(QDate::currentDate());
    const QString entry = docAddLines(k, w->number(), today, [&](const QString& n) { row.line(n, QStringLiteral("10000001"), 1); });
    w->openGridViewData(entry);
    ASSERT_EQ(w->lineCount(), 1);
    // Drops the picker's entry, so the list below shows what the modify button alone opened.
    opened.clear();
    w->btnModiClick();
    EXPECT_EQ(opened, QStringList{QStringLiteral("editor 10000001")});
    // The line was entered with quantity 1, so 3 can only come from the editor.
    EXPECT_EQ(getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(QLatin1String(row.quantityColumn), k.lines, k.lineColumn()), {entry})
                  .toDouble(),
              3)
        << qPrintable(prompt->texts().join('|'));
}

// The kind's name becomes the end of the test name, as in
// Kinds/ConformanceTest.PickerTakesGoodsByKeyboard/CJ, so a filter can run a single kind.
INSTANTIATE_TEST_SUITE_P(Kinds, ConformanceTest, ::testing::ValuesIn(kindRows()),
                         [](const ::testing::TestParamInfo<KindRow>& info) { return std::string(info.param.name); });

}  // namespace
