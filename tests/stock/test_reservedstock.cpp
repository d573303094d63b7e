/*
 * Runs a table of stock-taking documents against the same planted situation: a batch of 10, of
 * which 8 is still owed to customers, so 2 is free. For each table row the test writes a document
 * for 3 and expects a refusal, tries that document again with negative stock allowed and declines
 * the question, then writes a second document for 2 and expects it to pass. Helpers insert the
 * rows straight into the tables, and every row gets its own goods so that earlier documents cannot
 * disturb the figures. The settings are globals, and csKc is switched between the stages, so their
 * order matters.
 */
#include <QDate>
#include <functional>

#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/doc/tilllines.h"
#include "core/ledger/postcgjh.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/poststock.h"
#include "core/ledger/tkc.h"
#include "core/sysvars.h"
#include "members/dhzprules.h"
#include "platform/asknofirst.h"
#include "stock/cfkbrules.h"
#include "tests/support/agreeing.h"
#include "tests/support/testdb.h"

// With the outbound step an approved sale keeps its goods in the batch until they ship: every
// writer that takes goods from a batch leaves what approved sales of that warehouse have still to
// ship, refusing without negative stock and asking with 否 first with it.

namespace {

const QString kMain = QStringLiteral("100001");
const QString kBranch = QStringLiteral("100003");

class ReservedStockTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        // The base runs first, so the settings below stand whatever it sets. csSpck "1" turns on
        // the outbound step the whole test depends on; csKc "0" forbids negative stock until the
        // test switches it.
        AdminDbTest::SetUp();
        jeDigits = 2;
        csSpck = QStringLiteral("1");
        csKc = QStringLiteral("0");
        csKp = QStringLiteral("0");
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", kBranch}, {"ck_name", "分仓库"}, {"ck_jm", "FCK"}, {"ck_asn", "100001,"},
                                               {"ck_default", 0}, {"ck_pos", 0}});
        // One mark serves all redemption calls of the test: the opening number, adding the line,
        // setting its quantity and posting must share it to reach the same redemption.
        mark = drawTillMark();
    }

    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    static double number(const QString& sql, const QVariantList& p = {}) { return getSqlValue(sql, p).toDouble(); }

    // A goods with a batch P1 of `batch` in the main warehouse whose book stock is what the approved
    // sale below leaves of 10.
    static void goods(const QString& g, double batch, bool gift = false)
    {
        // The gift flag sets both g_iszp and g_sy; only the redemption row of the table passes it
        // as true.
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", "药品" + g}, {"g_jm", "YP"}, {"dw_name", "盒"}, {"g_pjjj", 5},
                                                {"g_kc", batch}, {"g_jy", 0}, {"gc_sn", "1000"}, {"g_iszp", gift ? 1 : 0},
                                                {"g_sy", gift ? 1 : 0}, {"g_zpjf", 0}});
        // With a batch of 10 this gives kc_sl 10, kc_xssl 8 and kc_zsl 2. The 8 is fixed here and
        // must equal what owed() adds up to, so change the two together.
        insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", g}, {"ck_sn", kMain}, {"kc_sl", batch}, {"kc_zsl", batch - 8}, {"kc_cbj", 5},
                                               {"kc_xssl", 8}});
        insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", g}, {"ck_sn", kMain}, {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"},
                                              {"t_mjph", ""}, {"t_sl", batch}, {"t_jhrq", "2025-01-01"}});
    }

    // Sale lines: goods, quantity in the line's unit, units per base unit, shipped, cancelled.
    struct SaleLine {
        QString g;
        // The defaults let {g, 5} stand for five base units with nothing shipped or cancelled. The
        // initialisers are positional, so the order of these fields must not change.
        double sl, zhxs = 1, cksl = 0, qxsl = 0;
    };
    // Writes the sale with the given status directly, 0 pending or 1 approved, without running an
    // approval. No stock moves through it, which is why goods() has to plant the matching book
    // figures itself.
    static void sale(const QString& djh, const QString& ck, int status, const std::vector<SaleLine>& lines)
    {
        double total = 0;
        for (const SaleLine& l : lines) {
            total += l.sl * 10;
            // A factor of 0 is stored as it is in g_zhxs, while ls_zsl counts it as 1. All lines
            // name batch P1, the one goods() creates, at a price of 10 and a cost of 5 per unit.
            insertRow(QStringLiteral("jxc_lsxssp"),
                      {{"gl_djh", djh}, {"g_sn", l.g}, {"ls_sl", l.sl}, {"ls_zsl", l.sl * (l.zhxs == 0 ? 1 : l.zhxs)}, {"ls_dj", 10},
                       {"ls_je", l.sl * 10}, {"ls_zje", l.sl * 10}, {"ls_cbj", 5}, {"ls_zcb", l.sl * 5}, {"ls_lsj", 10}, {"g_zhxs", l.zhxs},
                       {"ls_dzl", 1}, {"ls_tax", 0}, {"ls_taxdj", 10}, {"ls_taxje", 0}, {"ls_cksl", l.cksl}, {"ls_qxsl", l.qxsl},
                       {"dw_name", "盒"}, {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"}, {"t_mjph", ""}, {"t_zp", ""},
                       {"a_name", "admin"}, {"gl_djh2", ""}});
        }
        insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", djh}, {"kh_sn", "100001"}, {"ck_sn", ck}, {"u_sn", "1001"}, {"ls_xsrq", today()},
                                                {"ls_yfje", total}, {"ls_sfje", total}, {"ls_jsfs", 1}, {"ls_kmmc", "现金"},
                                                {"ls_status", status}, {"ls_yhje", 0}, {"ls_note", ""}, {"a_name", "admin"},
                                                {"gl_djh2", ""}, {"ls_yf", 0}, {"ls_bzf", 0}, {"ls_yffs", ""}, {"ls_fpje", 0},
                                                {"ls_fpno", ""}});
    }

    // What approved sales of the main warehouse still have to ship of the goods: 1 box of a line
    // without its factor (read as 1), a carton of 6 and the last box of a line partly shipped and
    // partly cancelled, 8 in all. A pending sale and a sale from the branch set nothing aside here.
    static void owed(const QString& g)
    {
        // Each line catches a different miscount. Reading the missing factor as 0 would give 7
        // owed and let 3 through; ignoring the shipped or the cancelled box would give 9 and
        // refuse the 2 that must pass.
        sale(QStringLiteral("XSR") + g, kMain, 1, {{g, 1, 0}, {g, 1, 6}, {g, 3, 1, 1, 1}});
        // Counting this pending sale, or the branch sale below, would raise the owed quantity from
        // 8 to 13, and the document for 2 would then be refused.
        sale(QStringLiteral("XSP") + g, kMain, 0, {{g, 5}});
        sale(QStringLiteral("XSB") + g, kBranch, 1, {{g, 5}});
    }

    // Writes one line for the tables whose column names differ only by the prefix p. The price is
    // 2, so 3 pieces give a _zje of 6; the _zsl column is written only on request, which the
    // transfer does.
    static void stockLines(const QString& table, const QString& p, const QString& djh, const QString& g, double sl, bool zsl = false)
    {
        QVariantMap row{{"gl_djh", djh}, {"g_sn", g}, {p + "_sl", sl}, {p + "_dj", 2}, {p + "_zje", sl * 2}, {"a_name", "admin"},
                        {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"}, {"t_mjph", ""}};
        if (zsl)
            row.insert(p + "_zsl", sl);
        insertRow(table, row);
    }
    static void stockHeader(const QString& table, const QString& p, const QString& dateColumn, const QString& djh, const QVariantMap& more = {})
    {
        QVariantMap row{{"gl_djh", djh}, {dateColumn, today()}, {p + "_status", 0}, {p + "_checker", ""}, {p + "_chkrq", ""},
                        {"u_sn", "1001"}, {"a_name", "admin"}, {p + "_note", ""}};
        // Inserted after the defaults, so an entry in `more` replaces a default of the same name
        // as well as adding new columns.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        insertRow(table, row);
    }

    int mark = 0;
};

// One row of the test table. make writes a document and step then carries out the approval,
// reversal or posting under test on that same number, so make must run first.
struct Writer {
    const char* name;
    const char* prefix;  // postings tell some kinds apart by their number's prefix
    // Writes the document taking `sl` of the goods' batch (approving it first where the writer is
    // its reversal); `batch` is what the batch holds once it is written.
    std::function<void(const QString& djh, const QString& g, double sl)> make;
    // Takes the request as a parameter so that the test can run the same step once agreeing to
    // questions and once declining the shortage.
    std::function<DocOutcome(const QString& djh, const ApprovalRequest&)> step;
    QString verb;       // of the refusal, "" for a writer with its own text
    // Handed to batchShortageText together with the verb. It is true for the rows that go through
    // approveStockDoc or unapproveStockDoc and false for the others.
    bool longPrefix;
    bool takesBatch;    // the batch falls by what it takes (a sale under the outbound step does not)
};

TEST_F(ReservedStockTest, EveryWriterLeavesWhatApprovedSalesHaveStillToShip)
{
    // Builds a step from a posting kind and a direction. The inner lambda copies k and reverse
    // because it outlives this call; the kind itself is fetched only when the step runs.
    const auto stockDoc = [](const StockPostingKind& (*k)(), bool reverse) {
        return [k, reverse](const QString& djh, const ApprovalRequest& r) {
            return reverse ? unapproveStockDoc(k(), djh, r) : approveStockDoc(k(), djh, r);
        };
    };
    // ASSERT_EQ can only be used where the function returns void, hence this small lambda. It
    // shows a failed preparation as such, before the reversal is judged.
    const auto approvedFirst = [](DocResult r) { ASSERT_EQ(r, DocResult::Done); };
    const Writer writers[] = {
        {"sale", "XS", [&](const QString& djh, const QString& g, double sl) { sale(djh, kMain, 0, {{g, sl}}); },
         [](const QString& djh, const ApprovalRequest& r) { return approveDocument(spxsKind(), djh, r); }, "销售", false, false},
        {"loss", "BS",
         [&](const QString& djh, const QString& g, double sl) {
             stockLines(QStringLiteral("jxc_bssp"), QStringLiteral("bs"), djh, g, sl);
             stockHeader(QStringLiteral("jxc_bsd"), QStringLiteral("bs"), QStringLiteral("bs_bsrq"), djh, {{"ck_sn", kMain}});
         },
         stockDoc(&lossPosting, false), "出库", true, true},
        {"overflow un-approved", "BY",
         [&](const QString& djh, const QString& g, double sl) {
             stockLines(QStringLiteral("jxc_bysp"), QStringLiteral("by"), djh, g, sl);
             stockHeader(QStringLiteral("jxc_byd"), QStringLiteral("by"), QStringLiteral("by_byrq"), djh, {{"ck_sn", kMain}});
             // The reversal needs an approved document. This approval brings sl into the batch,
             // and un-approving is what takes it out again.
             approvedFirst(approveStockDoc(overflowPosting(), djh).result);
         },
         stockDoc(&overflowPosting, true), "出库", true, true},
        {"transfer", "DB",
         [&](const QString& djh, const QString& g, double sl) {
             stockLines(QStringLiteral("jxc_dbsp"), QStringLiteral("db"), djh, g, sl, true);
             // The goods leave the main warehouse, where the 8 is owed, and go to the branch, so
             // the shortage is weighed on the ck_out side.
             stockHeader(QStringLiteral("jxc_kcdbd"), QStringLiteral("db"), QStringLiteral("db_dbrq"), djh, {{"ck_out", kMain}, {"ck_in", kBranch}});
         },
         stockDoc(&transferPosting, false), "出库", true, true},
        {"split of the batch", "CF",
         [&](const QString& djh, const QString& g, double sl) {
             // In a split the header names the goods taken and the lines what is made of them: 3
             // taken become 6 of goods 10000099. These go to the branch as batch R1, apart from
             // the P1 being checked.
             insertRow(QStringLiteral("jxc_cfsp"), {{"gl_djh", djh}, {"g_sn", "10000099"}, {"cf_dj", 1}, {"cf_sl", 2 * sl}, {"cf_zje", 2 * sl},
                                                    {"ck_sn", kBranch}, {"a_name", "admin"}, {"t_ph", "R1"}, {"t_yxq", "2027-06"},
                                                    {"t_scrq", "2024-06-01"}, {"t_mjph", ""}});
             stockHeader(QStringLiteral("jxc_cfd"), QStringLiteral("cf"), QStringLiteral("cf_cfrq"), djh,
                         {{"ck_sn", kMain}, {"g_sn", g}, {"cf_cbj", 5}, {"cf_sl", sl}, {"t_ph", "P1"}, {"t_yxq", "2027-06"},
                          {"t_scrq", "2024-06-01"}, {"t_mjph", ""}});
         },
         stockDoc(&cfPosting, false), "出库", true, true},
        {"bundle taking the batch", "KB",
         [&](const QString& djh, const QString& g, double sl) {
             // The bundle is the split turned round: the line takes sl from P1 in the main
             // warehouse, and the header receives a single 10000099 in the branch.
             insertRow(QStringLiteral("jxc_kbsp"), {{"gl_djh", djh}, {"g_sn", g}, {"kb_dj", 1}, {"kb_sl", sl}, {"kb_zje", sl}, {"ck_sn", kMain},
                                                    {"a_name", "admin"}, {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"},
                                                    {"t_mjph", ""}});
             stockHeader(QStringLiteral("jxc_kbd"), QStringLiteral("kb"), QStringLiteral("kb_kbrq"), djh,
                         {{"ck_sn", kBranch}, {"g_sn", "10000099"}, {"kb_cbj", 5}, {"kb_sl", 1}, {"t_ph", "R1"}, {"t_yxq", "2027-06"},
                          {"t_scrq", "2024-06-01"}, {"t_mjph", ""}});
         },
         stockDoc(&kbPosting, false), "出库", true, true},
        {"purchase return", "CT",
         [&](const QString& djh, const QString& g, double sl) {
             insertRow(QStringLiteral("jxc_thsp"), {{"gl_djh", djh}, {"g_sn", g}, {"th_sl", sl}, {"th_zsl", sl}, {"th_dj", 5}, {"th_je", sl * 5},
                                                    {"th_zje", sl * 5}, {"g_zhxs", 1}, {"th_dzl", 1}, {"th_tax", 0}, {"th_taxdj", 5},
                                                    {"th_taxje", 0}, {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"},
                                                    {"t_mjph", ""}, {"a_name", "admin"}, {"gl_djh2", ""}});
             // The header amounts are negative while the line amounts stay positive: returning 3
             // at 5 gives 15 on the line and -15 here.
             insertRow(QStringLiteral("jxc_thd"), {{"gl_djh", djh}, {"ghs_sn", "100001"}, {"ck_sn", kMain}, {"u_sn", "1001"}, {"th_thrq", today()},
                                                   {"th_yfje", -sl * 5}, {"th_sfje", -sl * 5}, {"th_jsfs", 1}, {"th_kmmc", "现金"},
                                                   {"th_status", 0}, {"th_note", ""}, {"a_name", "admin"}, {"th_fpje", 0}, {"th_fpno", ""},
                                                   {"th_hkje", 0}, {"th_qk", 0}});
         },
         [](const QString& djh, const ApprovalRequest& r) { return approveDocument(cgthKind(), djh, r); }, "退货", false, true},
        {"receipt un-approved", "CJ",
         [&](const QString& djh, const QString& g, double sl) {
             // The receipt tables are keyed by j_sn where the other documents use gl_djh.
             insertRow(QStringLiteral("jxc_jhsp"), {{"j_sn", djh}, {"g_sn", g}, {"jh_sl", sl}, {"jh_zsl", sl}, {"jh_dj", 5}, {"jh_je", sl * 5},
                                                    {"jh_zje", sl * 5}, {"g_zhxs", 1}, {"jh_dzl", 1}, {"jh_tax", 0}, {"jh_taxdj", 5},
                                                    {"jh_taxje", 0}, {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"},
                                                    {"t_mjph", ""}, {"a_name", "admin"}});
             insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", djh}, {"ghs_sn", "100001"}, {"ck_sn", kMain}, {"u_sn", "1001"}, {"j_jhrq", today()},
                                                   {"j_yfje", sl * 5}, {"j_sfje", sl * 5}, {"j_jsfs", 1}, {"j_kmmc", "现金"}, {"j_status", 0},
                                                   {"j_yhje", 0}, {"j_note", ""}, {"a_name", "admin"}, {"j_sn2", ""}, {"j_yf", 0},
                                                   {"j_bzf", 0}, {"j_yffs", ""}, {"j_fpje", 0}, {"j_fpno", ""}});
             approvedFirst(approveCgjh(djh));
         },
         [](const QString& djh, const ApprovalRequest& r) { return unapproveDocument(cgjhKind(), djh, r); }, "出库", false, true},
        {"customer return un-approved", "XT",
         [&](const QString& djh, const QString& g, double sl) {
             insertRow(QStringLiteral("jxc_xsthsp"), {{"gl_djh", djh}, {"g_sn", g}, {"th_sl", sl}, {"th_zsl", sl}, {"th_dj", 10}, {"th_je", sl * 10},
                                                      {"th_zje", sl * 10}, {"th_cbj", 5}, {"th_zcb", sl * 5}, {"th_lsj", 0}, {"g_zhxs", 1},
                                                      {"th_dzl", 1}, {"th_tax", 0}, {"th_taxdj", 10}, {"th_taxje", 0}, {"t_ph", "P1"},
                                                      {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"}, {"t_mjph", ""}, {"a_name", "admin"},
                                                      {"gl_djh2", ""}});
             // Negative header amounts as on the purchase return, but at the selling price: 3 at
             // 10 gives -30, while the line's cost stays at 5 each.
             insertRow(QStringLiteral("jxc_xsthd"), {{"gl_djh", djh}, {"kh_sn", "100001"}, {"ck_sn", kMain}, {"u_sn", "1001"}, {"th_xsrq", today()},
                                                     {"th_yfje", -sl * 10}, {"th_sfje", -sl * 10}, {"th_jsfs", 1}, {"th_kmmc", "现金"},
                                                     {"th_status", 0}, {"th_note", ""}, {"a_name", "admin"}, {"th_fpje", 0}, {"th_fpno", ""}});
             approvedFirst(approveXsth(djh));
         },
         [](const QString& djh, const ApprovalRequest& r) { return unapproveDocument(xsthKind(), djh, r); }, "出库", false, true},
        {"gift redemption", "DH",
         [&](const QString& djh, const QString& g, double sl) {
             const GiftOutcome o = addGiftLine(djh, {true, {}}, g, kMain, mark);
             ASSERT_TRUE(o.ok()) << o.message.toStdString();
             // The kit chooses the number itself, so this confirms that the line landed under the
             // one the test will post and read back.
             ASSERT_EQ(o.djh, djh);
             const qint64 line = getSqlValue(QStringLiteral("select id from jxc_dhzp where gl_djh=?"), {djh}).toLongLong();
             // Setting the quantity must succeed even for 3, one more than is free; the refusal is
             // expected from the posting, not from here.
             ASSERT_TRUE(setGiftQuantity(line, QString::number(sl), kMain, mark).ok());
         },
         [&](const QString& djh, const ApprovalRequest&) {
             // postRedemption takes no request, so the step has no question to pass on. Its
             // outcome is mapped to Done or Refused only, never Cancelled.
             const GiftOutcome o = postRedemption(djh, {true, {}}, kMain, mark);
             return o.ok() ? DocOutcome{DocResult::Done, {}} : DocOutcome{DocResult::Refused, o.message};
         },
         "", false, true},
    };
    // The goods the split makes and the bundle receives. They are inserted once, before the loop,
    // because both rows use them.
    insertRow(QStringLiteral("jxc_goods"), {{"g_sn", "10000099"}, {"g_name", "拆零药品"}, {"g_jm", "CL"}, {"dw_name", "盒"}, {"g_pjjj", 1},
                                            {"g_kc", 0}, {"g_jy", 0}, {"gc_sn", "1000"}});
    int n = 0;
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        // A fresh goods number for each row, 20000001 for the first, keeps batches, owed sales and
        // book stock of different writers apart.
        const QString g = QStringLiteral("2000%1").arg(++n, 4, 10, QLatin1Char('0'));
        const bool gift = QLatin1String(w.prefix) == QLatin1String("DH");
        // A redemption's lines go under a number the kit numbers.
        const auto number_ = [&](int i) {
            // The other kinds get prefix, two-digit row number and attempt: the split, fifth in
            // the table, uses CF051 for the document that is refused and CF052 for the one that
            // passes.
            return gift ? redemptionOpeningNumber(mark) : QLatin1String(w.prefix) + QStringLiteral("%1%2").arg(n, 2, 10, QLatin1Char('0')).arg(i);
        };
        goods(g, 10, gift);
        owed(g);
        const auto batch = [&] { return number(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph='P1'"), {g, kMain}); };
        const auto stock = [&] {
            // Joins both book quantities into one text, so a single comparison shows whether
            // either has moved.
            return getSqlValue(QStringLiteral("select kc_sl||'/'||kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, kMain});
        };
        const auto taking = [&](const QString& djh, double sl) {
            // A reversal's document brought its goods in first: the batch holds 10 when it is weighed.
            execSql(QStringLiteral("update jxc_tkc set t_sl=? where g_sn=? and ck_sn=?"), {10, g, kMain});
            w.make(djh, g, sl);
            // For a reversal of 3 the approval inside make adds to the 10, so it is set back here.
            // Otherwise the batch would hold 13, 5 would be free and the refusal would not come.
            execSql(QStringLiteral("update jxc_tkc set t_sl=? where g_sn=? and ck_sn=?"), {10, g, kMain});
        };
        const QString expected =
            w.verb.isEmpty() ? QStringLiteral("赠品“药品") + g + QStringLiteral("”库存不足，不能兑换！") : batchShortageText(g, w.verb, w.longPrefix);

        // One more than the 2 the batch holds beyond the 8 owed: refused, nothing moved.
        csKc = QStringLiteral("0");
        const QString over = number_(1);
        taking(over, 3);
        // Read after the document is written, because a reversal's own approval may already have
        // changed the book stock. Only what the step itself does is compared.
        const QString before = stock();
        const DocOutcome refused = agreeing([&](const ApprovalRequest& r) { return w.step(over, r); });
        EXPECT_EQ(refused.result, DocResult::Refused);
        EXPECT_EQ(refused.message, expected);
        EXPECT_EQ(batch(), 10);
        EXPECT_EQ(stock(), before);

        // Negative stock allowed: asked with 否 first, and nothing moves on 否.
        csKc = QStringLiteral("1");
        QStringList asked;
        bool noFirst = true;
        // Tries the refused document again. Any other question gets yes so that the step reaches
        // the shortage question, which alone is recorded and declined.
        const DocOutcome declined = answering([&](const ApprovalRequest& r) { return w.step(over, r); }, {}, [&](const QString& q) {
            if (!q.contains(QStringLiteral("库存不足")))
                return true;
            asked << q;
            // Has to be read while the question is being put, so it is collected here and checked
            // afterwards; one question without 否 first is enough to turn it false.
            noFirst = noFirst && Prompt::askingNoFirst();
            return false;
        });
        if (w.verb.isEmpty()) {
            // The redemption never goes below zero.
            EXPECT_EQ(declined.result, DocResult::Refused);
        } else {
            EXPECT_EQ(declined.result, DocResult::Cancelled);
            // Also gives the noFirst check its meaning: that flag starts as true and would stay so
            // if no question were asked.
            EXPECT_EQ(asked.size(), 1);
            // Only the beginning is compared, which leaves room for the question to continue after
            // the shortage text.
            for (const QString& q : asked)
                EXPECT_TRUE(q.startsWith(batchShortageText(g, w.verb, w.longPrefix))) << q.toStdString();
            EXPECT_TRUE(noFirst);
        }
        EXPECT_EQ(batch(), 10);
        EXPECT_EQ(stock(), before);

        // Exactly what the sales leave passes without a word.
        csKc = QStringLiteral("0");
        const QString exact = number_(2);
        // The boundary case: 10 less 2 leaves exactly the 8 owed, which must be enough.
        taking(exact, 2);
        const DocOutcome done = agreeing([&](const ApprovalRequest& r) { return w.step(exact, r); });
        EXPECT_EQ(done.result, DocResult::Done) << done.message.toStdString();
        // The batch falls to 8 except for the sale, whose goods stay in it until they ship, so
        // there it still holds 10.
        EXPECT_EQ(batch(), w.takesBatch ? 8 : 10);
    }
}

}  // namespace
