/*
 * Writes trade documents straight into the database tables, posts or reverses them through the
 * ledger code, and compares the resulting tables as text. The fixture's writers only insert lines
 * and a head with status 0; stock and ledger move when a test then calls the matching approval.
 * The first test runs its steps over one shared database, so each step starts from what the
 * earlier ones left and their order is part of the expected figures. The second settles a year
 * between postings, then holds the last ledger balances against the book stock and recomputes the
 * ledger to see that nothing changes.
 */
#include <QStringList>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "admin/nzjsrules.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/doc/docoutcome.h"
#include "core/doc/dockinds.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/settledyear.h"
#include "core/ledger/postcgjh.h"
#include "core/ledger/postcgth.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/poststock.h"
#include "core/ledger/unpostpurchase.h"
#include "core/sysvars.h"
#include "core/values.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

// Postings of every kind over a small ledger in the order a business would make them, the
// back-dated ones landing before and between earlier rows, each kind with several goods per
// document: the running balances, stock, costs, batches, month rows and goods totals after them
// are pinned, on both engines alike.

namespace {

// The warehouse on the head of every document except transfers, which name both of theirs. kOther
// gets stock through transfers alone.
const QString kMain = QStringLiteral("100001");
const QString kOther = QStringLiteral("100002");
// kA and kB come in with the first receipt. kN arrives only with a later one, which lets a
// back-dated sale fall before the goods has any ledger row.
const QString kA = QStringLiteral("10000001"), kB = QStringLiteral("10000002"), kN = QStringLiteral("10000003");

struct Line {
    QString g;
    // Quantity and unit price. Both stay positive for returns too; the writers turn the sign on
    // the head's totals, not on the lines.
    double sl, dj;
    // A line written as {kA, 10, 5} falls into batch P1. Only a fourth value, as in {kA, 5, 6,
    // "P2"}, opens another batch.
    QString ph = QStringLiteral("P1");
};

class DocumentPostingsTest : public DbTest {
protected:
    // The base set-up has to come first, as the tables and goods below need its database. The
    // settings are globals that outlive the test object, so they are set again for each test.
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        adminName = QStringLiteral("admin");
        csKp = QStringLiteral("0");
        csXsjgts = QStringLiteral("1");
        csKc = QStringLiteral("1");
        // Amounts of two decimals. The pinned figures depend on it, so a change of these settings
        // can shift them.
        jeDigits = 2;
        // The goods start with no stock and an average cost of 4. Postings replace that average:
        // kN shows 7.0000 after its first receipt of 4 at 7.
        for (const QString& g : {kA, kB, kN})
            insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", "药品" + g}, {"g_jm", "YP"}, {"dw_name", "盒"}, {"g_kc", 0},
                                                    {"g_pjjj", 4}, {"g_cgpl", 0}, {"g_xspl", 0}, {"gc_sn", "1000"}});
    }
    void TearDown() override
    {
        // The globals are cleared while the fixture is still whole, before the base class takes
        // down what it set up.
        clearSysVars();
        DbTest::TearDown();
    }

    // Lines and head are tied only by the number `djh`, so it must be new for each receipt. The
    // head's total is summed from the lines: CJ1 with 10 at 5, 5 at 6 and 8 at 3 gives 104,
    // entered as both due and paid.
    void receipt(const QString& djh, const QString& date, const std::vector<Line>& lines)
    {
        double total = 0;
        for (const Line& l : lines) {
            total += l.sl * l.dj;
            // Both quantity columns get the same figure because the unit factor is 1, and with a
            // tax of 0 the taxed price equals the plain one. All lines share one expiry, so
            // batches differ by their number alone.
            execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, g_zhxs, jh_dzl, jh_tax, jh_taxdj, "
                                   "jh_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name) values (?, ?, ?, ?, ?, ?, ?, 1, 1, 0, ?, 0, ?, '2027-06', "
                                   "'2025-01-01', '', 'admin')"),
                    {djh, l.g, l.sl, l.sl, l.dj, l.sl * l.dj, l.sl * l.dj, l.dj, l.ph});
        }
        insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", djh}, {"ghs_sn", "100001"}, {"ck_sn", kMain}, {"u_sn", "1001"}, {"j_jhrq", date},
                                              {"j_yfje", total}, {"j_sfje", total}, {"j_jsfs", 1}, {"j_kmmc", "现金"}, {"j_status", 0},
                                              {"j_yhje", 0}, {"j_note", ""}, {"a_name", "admin"}, {"j_sn2", ""}, {"j_yf", 0},
                                              {"j_bzf", 0}, {"j_yffs", ""}, {"j_fpje", 0}, {"j_fpno", ""}});
    }

    // Takes positive quantities like a receipt; the direction comes from the document kind when
    // approveCgth posts it.
    void purchaseReturn(const QString& djh, const QString& date, const std::vector<Line>& lines)
    {
        double total = 0;
        for (const Line& l : lines) {
            total += l.sl * l.dj;
            execSql(QStringLiteral("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_je, th_zje, g_zhxs, th_dzl, th_tax, "
                                   "th_taxdj, th_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name, gl_djh2) values (?, ?, ?, ?, ?, ?, ?, 1, 1, 0, ?, "
                                   "0, ?, '2027-06', '2025-01-01', '', 'admin', '')"),
                    {djh, l.g, l.sl, l.sl, l.dj, l.sl * l.dj, l.sl * l.dj, l.dj, l.ph});
        }
        // Only the head's amounts are negative: 2 at 5 and 1 at 3 give -13 here, while the lines
        // keep 10 and 3.
        insertRow(QStringLiteral("jxc_thd"), {{"gl_djh", djh}, {"ghs_sn", "100001"}, {"ck_sn", kMain}, {"u_sn", "1001"}, {"th_thrq", date},
                                              {"th_yfje", -total}, {"th_sfje", -total}, {"th_jsfs", 1}, {"th_kmmc", "现金"},
                                              {"th_status", 0}, {"th_note", ""}, {"a_name", "admin"}, {"th_fpje", 0}, {"th_fpno", ""},
                                              {"th_hkje", 0}, {"th_qk", 0}});
    }

    // Lines at cost 4, shipped whole as a save without the outbound step marks them; `shipped`
    // false leaves them for their outbound document.
    void sale(const QString& djh, const QString& date, const std::vector<Line>& lines, bool shipped = true)
    {
        double total = 0;
        for (const Line& l : lines) {
            total += l.sl * l.dj;
            // The cost of 4 is only what the document records, so 3 pieces store a cost of 12. The
            // ledger values the same sale at its own running average, 4.9190 in the first pinned
            // text. The shipped quantity `ls_cksl` is the full quantity or 0, never a part.
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_je, ls_zje, ls_cbj, ls_zcb, ls_lsj, g_zhxs, "
                                   "ls_dzl, ls_tax, ls_taxdj, ls_taxje, ls_cksl, t_zp, t_ph, t_yxq, t_scrq, t_mjph, a_name) values "
                                   "(?, ?, ?, ?, ?, ?, ?, 4, ?, ?, 1, 1, 0, ?, 0, ?, '', ?, '2027-06', '2025-01-01', '', 'admin')"),
                    {djh, l.g, l.sl, l.sl, l.dj, l.sl * l.dj, l.sl * l.dj, l.sl * 4, l.dj, l.dj, shipped ? l.sl : 0, l.ph});
        }
        insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", djh}, {"kh_sn", "100001"}, {"ck_sn", kMain}, {"u_sn", "1001"}, {"ls_xsrq", date},
                                                {"ls_yfje", total}, {"ls_sfje", total}, {"ls_jsfs", 1}, {"ls_kmmc", "现金"},
                                                {"ls_status", 0}, {"ls_yhje", 0}, {"ls_note", ""}, {"a_name", "admin"},
                                                {"gl_djh2", ""}, {"ls_yf", 0}, {"ls_bzf", 0}, {"ls_yffs", ""}, {"ls_fpje", 0},
                                                {"ls_fpno", ""}});
    }

    // Mirrors sale with the head's amounts negated: one piece at 9 gives -9, with a recorded cost
    // of 4. There is no shipped quantity to set on these lines.
    void customerReturn(const QString& djh, const QString& date, const std::vector<Line>& lines)
    {
        double total = 0;
        for (const Line& l : lines) {
            total += l.sl * l.dj;
            execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_je, th_zje, th_cbj, th_zcb, th_lsj, g_zhxs, "
                                   "th_dzl, th_tax, th_taxdj, th_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name, gl_djh2) values "
                                   "(?, ?, ?, ?, ?, ?, ?, 4, ?, 0, 1, 1, 0, ?, 0, ?, '2027-06', '2025-01-01', '', 'admin', '')"),
                    {djh, l.g, l.sl, l.sl, l.dj, l.sl * l.dj, l.sl * l.dj, l.sl * 4, l.dj, l.ph});
        }
        insertRow(QStringLiteral("jxc_xsthd"), {{"gl_djh", djh}, {"kh_sn", "100001"}, {"ck_sn", kMain}, {"u_sn", "1001"}, {"th_xsrq", date},
                                                {"th_yfje", -total}, {"th_sfje", -total}, {"th_jsfs", 1}, {"th_kmmc", "现金"},
                                                {"th_status", 0}, {"th_note", ""}, {"a_name", "admin"}, {"th_fpje", 0},
                                                {"th_fpno", ""}});
    }

    void transfer(const QString& djh, const QString& date, const QString& out, const QString& in, const std::vector<Line>& lines)
    {
        // One line serves both sides of the move, so the batch that leaves one warehouse enters
        // the other under the same number and expiry. No total is kept on the head.
        for (const Line& l : lines)
            insertRow(QStringLiteral("jxc_dbsp"), {{"gl_djh", djh}, {"g_sn", l.g}, {"db_sl", l.sl}, {"db_zsl", l.sl}, {"db_dj", l.dj},
                                                   {"db_sj", l.dj}, {"db_zje", l.sl * l.dj}, {"dw_name", "盒"}, {"a_name", "admin"},
                                                   {"t_ph", l.ph}, {"t_yxq", "2027-06"}, {"t_scrq", "2025-01-01"}, {"t_mjph", ""}});
        insertRow(QStringLiteral("jxc_kcdbd"), {{"gl_djh", djh}, {"ck_out", out}, {"ck_in", in}, {"db_dbrq", date}, {"db_status", 0},
                                                {"db_checker", ""}, {"db_chkrq", ""}, {"u_sn", "1001"}, {"db_note", ""},
                                                {"a_name", "admin"}});
    }

    // Each line counts `sl` against a book stock of `kc` at price `dj`.
    void stocktake(const QString& djh, const QString& date, const std::vector<std::tuple<QString, double, double, double>>& counts)
    {
        // The amount is the difference times the price: 12 counted against 11 at 5 gives 5, and 1
        // against 3 at 7 gives -14. `kc` is whatever the caller states and is not read from the
        // stock table.
        for (const auto& [g, pd, kc, dj] : counts)
            insertRow(QStringLiteral("jxc_kcpdsp"), {{"gl_djh", djh}, {"g_sn", g}, {"pd_sl", pd}, {"kc_sl", kc}, {"kc_zsl", kc},
                                                     {"pd_dj", dj}, {"pd_zje", (pd - kc) * dj}, {"a_name", "admin"}, {"t_ph", "P1"},
                                                     {"t_yxq", "2027-06"}, {"t_scrq", "2025-01-01"}, {"t_mjph", ""}});
        // The head's own count and stock stay 0; the figures are in the lines.
        insertRow(QStringLiteral("jxc_kcpd"), {{"gl_djh", djh}, {"pd_sl", 0}, {"kc_sl", 0}, {"pd_rq", date}, {"pd_status", 0},
                                               {"pd_checker", ""}, {"pd_chkrq", ""}, {"ck_sn", kMain}, {"u_sn", "1001"}, {"pd_note", ""},
                                               {"a_name", "admin"}});
    }

    // Every figure a posting moves; ledger rows by their place in the ledger, not their ids. This
    // month's rows, which lie beyond the documents' dates, are read by monthRows.
    static QStringList snapshot()
    {
        // Kept in a named variable because constData below points into it and must stay valid
        // until tableRows has read it.
        const QByteArray months = QStringLiteral("select js_rq,ck_sn,js_sl,js_zje from jxc_kcjs where js_rq<>'%1' order by js_rq,ck_sn")
                                      .arg(today().left(7))
                                      .toUtf8();
        // Rows come back prefixed with the number of their query, 1 for the ledger to 5 for the
        // goods. Ordering by id within a date keeps rows of one day in the order they were added,
        // without showing the id. In the first pinned text the month row is shipped stock times
        // book cost: 14 at 5.09, 8 at 2.57 and 4 at 7 make 26 pieces worth 119.82.
        return tableRows({"select g_sn,ck_sn,gl_kdrq,gl_djh,gl_flag,gl_sl,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                          "order by g_sn,ck_sn,gl_kdrq,id",
                          "select g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj from jxc_kcsp where g_sn<>'00000000' order by g_sn,ck_sn",
                          "select g_sn,ck_sn,t_ph,t_yxq,t_sl from jxc_tkc order by g_sn,ck_sn,t_ph,t_yxq", months.constData(),
                          "select g_sn,g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj from jxc_goods order by g_sn"});
    }
    // Leaves the month itself out of the rows, so that two months with the same stock compare
    // equal.
    static QStringList monthRows(const QString& month)
    {
        const QByteArray sql =
            QStringLiteral("select ck_sn,js_sl,js_zje from jxc_kcjs where js_rq='%1' order by ck_sn").arg(month).toUtf8();
        return tableRows({sql.constData()});
    }
};

// A fatal assertion returns only from this helper, not from the test that called it. The step loop
// therefore asks HasFatalFailure after each step.
void approved(DocResult r) { ASSERT_EQ(r, DocResult::Done); }
// For calls that return an outcome with a text, so a refusal shows its reason in the test log.
void approved(const DocOutcome& o) { ASSERT_EQ(o.result, DocResult::Done) << o.message.toStdString(); }

TEST_F(DocumentPostingsTest, EveryKindOverManyGoodsAndWarehousesGivesThePinnedFigures)
{
    struct Step {
        // Also the key into `pinned`. A step renamed here must be renamed there too, as a name
        // that is not found skips the comparison.
        const char* name;
        // Runs when the loop reaches the step, not when the list is built, so each document is
        // written and posted on top of the steps before it.
        std::function<void()> post;
    };
    const Step steps[] = {
        {"receipt with two lines of one goods",
         [&] {
             // Two lines of one goods become two ledger rows and two batches, not one merged row.
             // The second starts from the balance the first left.
             receipt("CJ1", "2025-03-10", {{kA, 10, 5}, {kA, 5, 6, "P2"}, {kB, 8, 3}});
             approved(approveCgjh("CJ1"));
         }},
        {"transfer of one goods between two warehouses",
         [&] {
             // The two sides are valued differently. In the first pinned text the 6 pieces leave
             // kMain at its average, leaving 15 at 4.9190 or 73.785, but enter kOther at the
             // line's price, 6 at 5 or 30.
             transfer("DB1", "2025-03-12", kMain, kOther, {{kA, 6, 5}, {kB, 2, 3}});
             approved(approveStockDoc(transferPosting(), "DB1"));
         }},
        {"sale, one line not shipped",
         [&] {
             sale("XS1", "2025-03-15", {{kA, 3, 9}, {kB, 1, 7}});
             // Unshipped goods split the two stock figures: kB then shows 8 in `kc_sl` and in its
             // batch but 7 in `kc_zsl`, and the ledger's running balance follows the 7.
             sale("XS2", "2025-03-15", {{kB, 1, 7}}, false);
             approved(approveSpxs("XS1"));
             approved(approveSpxs("XS2"));
         }},
        {"receipt of a goods first seen",
         [&] {
             // Gives kN its first row, 4 at 7 or 28, dated after the documents that later steps
             // slip in before it.
             receipt("CJ2", "2025-03-20", {{kN, 4, 7}, {kA, 2, 8}});
             approved(approveCgjh("CJ2"));
         }},
        {"receipt back-dated before the first row",
         [&] {
             // Every later row is recomputed from the new start: 5 at 4 and 1 at 3.3 make 23.3 for
             // 6, average 3.8830, and CJ1 then goes on from 6 instead of 0. The book cost in
             // jxc_kcsp moves in posting order instead, so it ends at 5.0900 while the ledger's
             // last average is 5.3590. The last purchase price also follows posting order: 3.3,
             // not the 8 of the later-dated CJ2.
             receipt("CJ3", "2025-03-01", {{kA, 5, 4}, {kB, 3, 2}, {kA, 1, 3.3}});
             approved(approveCgjh("CJ3"));
         }},
        {"sale back-dated before a goods' first row",
         [&] {
             // kN has no stock on that date, so its balance runs to -1 worth -7. Later rows carry
             // the negative on, and CJ2 brings it back above zero.
             sale("XS3", "2025-03-05", {{kN, 1, 9}, {kA, 1, 9}});
             approved(approveSpxs("XS3"));
         }},
        {"purchase return between earlier rows",
         [&] {
             // A return to the supplier goes out at its line price and so shifts the average:
             // 99.415 less 10 leaves 89.415 for 18, which is 4.9680 where it was 4.9710.
             purchaseReturn("CT1", "2025-03-11", {{kA, 2, 5}, {kB, 1, 3}});
             approved(approveCgth("CT1"));
         }},
        {"customer return",
         [&] {
             // The ledger quantity is -1 although stock rises from 8 to 9, because sales are
             // written as positive. The piece comes back at the running average, 4.9680, which
             // stays unchanged.
             customerReturn("XT1", "2025-03-16", {{kA, 1, 9}});
             approved(approveXsth("XT1"));
         }},
        {"transfer back-dated into the other warehouse's history",
         [&] {
             // Becomes the first row of kA in kOther, ahead of DB1: 1 at 5.5, then 6 at 5, gives
             // 35.5 for 7 and an average of 5.0710. For kN it creates the stock row in kOther.
             transfer("DB2", "2025-03-11", kMain, kOther, {{kA, 1, 5.5}, {kN, 1, 7}});
             approved(approveStockDoc(transferPosting(), "DB2"));
         }},
        {"stocktake", [&] {
             // Posting applies the difference, not the count: kN is counted as 1 against a stated
             // 3, so 2 are taken off a real stock of 2 and 0 remains. kB shows no difference,
             // since 7 is its shipped stock, yet still gets a ledger row of 0.
             stocktake("PD1", "2025-03-25", {{kA, 12, 11, 5}, {kN, 1, 3, 7}, {kB, 7, 7, 3}});
             approved(approveStockDoc(stocktakePosting(), "PD1"));
         }},
        {"stocktake reversed", [&] { approved(reverseStockDoc(stocktakePosting(), "PD1")); }},
        {"back-dated transfer reversed", [&] { approved(reverseStockDoc(transferPosting(), "DB2")); }},
        {"back-dated receipt reversed", [&] { runInTransaction([] { reversePurchase(QStringLiteral("CJ3")); }); }},
        {"purchase return reversed", [&] { runInTransaction([] { reversePurchase(QStringLiteral("CT1")); }); }},
    };
    // Pinned after the postings that rewrite earlier rows most, and after the reversals.
    const std::map<std::string, const char*> pinned = {
        {"receipt back-dated before the first row",
         R"(1:10000001.0000|100001.0000|2025-03-01|CJ3|cj|5.0000|0.0000|0.0000|5.0000|4.0000|20.0000
1:10000001.0000|100001.0000|2025-03-01|CJ3|cj|1.0000|5.0000|20.0000|6.0000|3.8830|23.3000
1:10000001.0000|100001.0000|2025-03-10|CJ1|cj|10.0000|6.0000|23.3000|16.0000|4.5810|73.3000
1:10000001.0000|100001.0000|2025-03-10|CJ1|cj|5.0000|16.0000|73.3000|21.0000|4.9190|103.3000
1:10000001.0000|100001.0000|2025-03-12|DB1|db|-6.0000|21.0000|103.3000|15.0000|4.9190|73.7850
1:10000001.0000|100001.0000|2025-03-15|XS1|xs|3.0000|15.0000|73.7850|12.0000|4.9190|59.0280
1:10000001.0000|100001.0000|2025-03-20|CJ2|cj|2.0000|12.0000|59.0280|14.0000|5.3590|75.0280
1:10000001.0000|100002.0000|2025-03-12|DB1|db|6.0000|0.0000|0.0000|6.0000|5.0000|30.0000
1:10000002.0000|100001.0000|2025-03-01|CJ3|cj|3.0000|0.0000|0.0000|3.0000|2.0000|6.0000
1:10000002.0000|100001.0000|2025-03-10|CJ1|cj|8.0000|3.0000|6.0000|11.0000|2.7270|30.0000
1:10000002.0000|100001.0000|2025-03-12|DB1|db|-2.0000|11.0000|30.0000|9.0000|2.7270|24.5430
1:10000002.0000|100001.0000|2025-03-15|XS1|xs|1.0000|9.0000|24.5430|8.0000|2.7270|21.8160
1:10000002.0000|100001.0000|2025-03-15|XS2|xs|1.0000|8.0000|21.8160|7.0000|2.7270|19.0890
1:10000002.0000|100002.0000|2025-03-12|DB1|db|2.0000|0.0000|0.0000|2.0000|3.0000|6.0000
1:10000003.0000|100001.0000|2025-03-20|CJ2|cj|4.0000|0.0000|0.0000|4.0000|7.0000|28.0000
2:10000001.0000|100001.0000|14.0000|14.0000|3.0000|5.0900
2:10000001.0000|100002.0000|6.0000|6.0000|0.0000|5.0000
2:10000002.0000|100001.0000|8.0000|7.0000|2.0000|2.5700
2:10000002.0000|100002.0000|2.0000|2.0000|0.0000|3.0000
2:10000003.0000|100001.0000|4.0000|4.0000|0.0000|7.0000
3:10000001.0000|100001.0000|P1|2027-06|9.0000
3:10000001.0000|100001.0000|P2|2027-06|5.0000
3:10000001.0000|100002.0000|P1|2027-06|6.0000
3:10000002.0000|100001.0000|P1|2027-06|8.0000
3:10000002.0000|100002.0000|P1|2027-06|2.0000
3:10000003.0000|100001.0000|P1|2027-06|4.0000
4:2025-03|100001.0000|26.0000|119.8200
4:2025-03|100002.0000|8.0000|36.0000
5:0.0000|0.0000|0.0000|0.0000|0.0000|0.0000
5:10000001.0000|20.0000|5.0600|5.0000|1.0000|3.3000
5:10000002.0000|10.0000|2.6700|2.0000|2.0000|2.0000
5:10000003.0000|4.0000|7.0000|1.0000|0.0000|7.0000)"},
        {"stocktake",
         R"(1:10000001.0000|100001.0000|2025-03-01|CJ3|cj|5.0000|0.0000|0.0000|5.0000|4.0000|20.0000
1:10000001.0000|100001.0000|2025-03-01|CJ3|cj|1.0000|5.0000|20.0000|6.0000|3.8830|23.3000
1:10000001.0000|100001.0000|2025-03-05|XS3|xs|1.0000|6.0000|23.3000|5.0000|3.8830|19.4150
1:10000001.0000|100001.0000|2025-03-10|CJ1|cj|10.0000|5.0000|19.4150|15.0000|4.6280|69.4150
1:10000001.0000|100001.0000|2025-03-10|CJ1|cj|5.0000|15.0000|69.4150|20.0000|4.9710|99.4150
1:10000001.0000|100001.0000|2025-03-11|CT1|ct|-2.0000|20.0000|99.4150|18.0000|4.9680|89.4150
1:10000001.0000|100001.0000|2025-03-11|DB2|db|-1.0000|18.0000|89.4150|17.0000|4.9680|84.4560
1:10000001.0000|100001.0000|2025-03-12|DB1|db|-6.0000|17.0000|84.4560|11.0000|4.9680|54.6480
1:10000001.0000|100001.0000|2025-03-15|XS1|xs|3.0000|11.0000|54.6480|8.0000|4.9680|39.7440
1:10000001.0000|100001.0000|2025-03-16|XT1|xt|-1.0000|8.0000|39.7440|9.0000|4.9680|44.7120
1:10000001.0000|100001.0000|2025-03-20|CJ2|cj|2.0000|9.0000|44.7120|11.0000|5.5190|60.7120
1:10000001.0000|100001.0000|2025-03-25|PD1|pd|1.0000|11.0000|60.7120|12.0000|5.5190|66.2280
1:10000001.0000|100002.0000|2025-03-11|DB2|db|1.0000|0.0000|0.0000|1.0000|5.5000|5.5000
1:10000001.0000|100002.0000|2025-03-12|DB1|db|6.0000|1.0000|5.5000|7.0000|5.0710|35.5000
1:10000002.0000|100001.0000|2025-03-01|CJ3|cj|3.0000|0.0000|0.0000|3.0000|2.0000|6.0000
1:10000002.0000|100001.0000|2025-03-10|CJ1|cj|8.0000|3.0000|6.0000|11.0000|2.7270|30.0000
1:10000002.0000|100001.0000|2025-03-11|CT1|ct|-1.0000|11.0000|30.0000|10.0000|2.7000|27.0000
1:10000002.0000|100001.0000|2025-03-12|DB1|db|-2.0000|10.0000|27.0000|8.0000|2.7000|21.6000
1:10000002.0000|100001.0000|2025-03-15|XS1|xs|1.0000|8.0000|21.6000|7.0000|2.7000|18.9000
1:10000002.0000|100001.0000|2025-03-15|XS2|xs|1.0000|7.0000|18.9000|6.0000|2.7000|16.2000
1:10000002.0000|100001.0000|2025-03-25|PD1|pd|0.0000|6.0000|16.2000|6.0000|2.7000|16.2000
1:10000002.0000|100002.0000|2025-03-12|DB1|db|2.0000|0.0000|0.0000|2.0000|3.0000|6.0000
1:10000003.0000|100001.0000|2025-03-05|XS3|xs|1.0000|0.0000|0.0000|-1.0000|7.0000|-7.0000
1:10000003.0000|100001.0000|2025-03-11|DB2|db|-1.0000|-1.0000|-7.0000|-2.0000|7.0000|-14.0000
1:10000003.0000|100001.0000|2025-03-20|CJ2|cj|4.0000|-2.0000|-14.0000|2.0000|7.0000|14.0000
1:10000003.0000|100001.0000|2025-03-25|PD1|pd|-2.0000|2.0000|14.0000|0.0000|7.0000|0.0000
1:10000003.0000|100002.0000|2025-03-11|DB2|db|1.0000|0.0000|0.0000|1.0000|7.0000|7.0000
2:10000001.0000|100001.0000|12.0000|12.0000|3.0000|5.1100
2:10000001.0000|100002.0000|7.0000|7.0000|0.0000|5.0700
2:10000002.0000|100001.0000|7.0000|6.0000|2.0000|2.5000
2:10000002.0000|100002.0000|2.0000|2.0000|0.0000|3.0000
2:10000003.0000|100001.0000|0.0000|0.0000|1.0000|7.0000
2:10000003.0000|100002.0000|1.0000|1.0000|0.0000|7.0000
3:10000001.0000|100001.0000|P1|2027-06|7.0000
3:10000001.0000|100001.0000|P2|2027-06|5.0000
3:10000001.0000|100002.0000|P1|2027-06|7.0000
3:10000002.0000|100001.0000|P1|2027-06|7.0000
3:10000002.0000|100002.0000|P1|2027-06|2.0000
3:10000003.0000|100001.0000|P1|2027-06|0.0000
3:10000003.0000|100002.0000|P1|2027-06|1.0000
4:2025-03|100001.0000|19.0000|78.8200
4:2025-03|100002.0000|10.0000|48.4900
5:0.0000|0.0000|0.0000|0.0000|0.0000|0.0000
5:10000001.0000|19.0000|5.0700|4.0000|3.0000|3.3000
5:10000002.0000|9.0000|2.6300|1.0000|2.0000|2.0000
5:10000003.0000|1.0000|7.0000|1.0000|1.0000|7.0000)"},
        {"purchase return reversed",
         R"(1:10000001.0000|100001.0000|2025-03-05|XS3|xs|1.0000|0.0000|0.0000|-1.0000|5.6700|-5.6700
1:10000001.0000|100001.0000|2025-03-10|CJ1|cj|10.0000|-1.0000|-5.6700|9.0000|4.9260|44.3300
1:10000001.0000|100001.0000|2025-03-10|CJ1|cj|5.0000|9.0000|44.3300|14.0000|5.3090|74.3300
1:10000001.0000|100001.0000|2025-03-12|DB1|db|-6.0000|14.0000|74.3300|8.0000|5.3090|42.4720
1:10000001.0000|100001.0000|2025-03-15|XS1|xs|3.0000|8.0000|42.4720|5.0000|5.3090|26.5450
1:10000001.0000|100001.0000|2025-03-16|XT1|xt|-1.0000|5.0000|26.5450|6.0000|5.3090|31.8540
1:10000001.0000|100001.0000|2025-03-20|CJ2|cj|2.0000|6.0000|31.8540|8.0000|5.9820|47.8540
1:10000001.0000|100002.0000|2025-03-12|DB1|db|6.0000|0.0000|0.0000|6.0000|5.0000|30.0000
1:10000002.0000|100001.0000|2025-03-10|CJ1|cj|8.0000|0.0000|0.0000|8.0000|3.0000|24.0000
1:10000002.0000|100001.0000|2025-03-12|DB1|db|-2.0000|8.0000|24.0000|6.0000|3.0000|18.0000
1:10000002.0000|100001.0000|2025-03-15|XS1|xs|1.0000|6.0000|18.0000|5.0000|3.0000|15.0000
1:10000002.0000|100001.0000|2025-03-15|XS2|xs|1.0000|5.0000|15.0000|4.0000|3.0000|12.0000
1:10000002.0000|100002.0000|2025-03-12|DB1|db|2.0000|0.0000|0.0000|2.0000|3.0000|6.0000
1:10000003.0000|100001.0000|2025-03-05|XS3|xs|1.0000|0.0000|0.0000|-1.0000|7.0000|-7.0000
1:10000003.0000|100001.0000|2025-03-20|CJ2|cj|4.0000|-1.0000|-7.0000|3.0000|7.0000|21.0000
2:10000001.0000|100001.0000|8.0000|8.0000|3.0000|6.0000
2:10000001.0000|100002.0000|6.0000|6.0000|0.0000|5.0000
2:10000002.0000|100001.0000|5.0000|4.0000|2.0000|3.0000
2:10000002.0000|100002.0000|2.0000|2.0000|0.0000|3.0000
2:10000003.0000|100001.0000|3.0000|3.0000|1.0000|7.0000
2:10000003.0000|100002.0000|0.0000|0.0000|0.0000|7.0000
3:10000001.0000|100001.0000|P1|2027-06|3.0000
3:10000001.0000|100001.0000|P2|2027-06|5.0000
3:10000001.0000|100002.0000|P1|2027-06|6.0000
3:10000002.0000|100001.0000|P1|2027-06|5.0000
3:10000002.0000|100002.0000|P1|2027-06|2.0000
3:10000003.0000|100001.0000|P1|2027-06|3.0000
3:10000003.0000|100002.0000|P1|2027-06|0.0000
4:2025-03|100001.0000|16.0000|84.0000
4:2025-03|100002.0000|8.0000|36.0000
5:0.0000|0.0000|0.0000|0.0000|0.0000|0.0000
5:10000001.0000|14.0000|5.5700|3.0000|3.0000|3.3000
5:10000002.0000|7.0000|3.0000|1.0000|2.0000|2.0000
5:10000003.0000|3.0000|7.0000|1.0000|1.0000|7.0000)"},
    };
    // The last four steps take documents back out, and the final pinned text holds no ledger row
    // of theirs. Some traces stay: kN keeps its stock and batch rows in kOther at 0, and kA keeps
    // 3.3 as its last purchase price.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.post();
        // Later steps build on this one, so going on after a failed posting would only report
        // differences that follow from it.
        if (HasFatalFailure())
            return;
        const std::string got = snapshot().join(QLatin1Char('\n')).toStdString();
        // Prints the figures of every step, pinned or not, in the same form as the pinned texts,
        // which helps when a wanted change moves them.
        if (qEnvironmentVariableIsSet("PHARVEL_DUMP_POSTINGS"))
            std::printf("== %s\n%s\n", step.name, got.c_str());
        // Steps without a pinned text still have their posting result and their month rows
        // checked.
        if (const auto it = pinned.find(step.name); it != pinned.end()) {
            EXPECT_EQ(got, it->second);
        }
        // Every document lies in March, long before this month: this month ends with the same stock.
        EXPECT_EQ(monthRows(today().left(7)), monthRows(QStringLiteral("2025-03")));
    }
}

// A year settled over postings of several goods in two warehouses: documents dated in it or before
// are refused afterwards whatever their kind, a posting back-dated into the next year goes on from
// the carried balances, and every goods and warehouse's last running balance is its book stock,
// also after the whole ledger is recomputed from before the carried rows.
TEST_F(DocumentPostingsTest, ASettledYearTakesNoPostingAndEveryBalanceCarriesOn)
{
    // By the end of 2024 kMain holds 1 of kA (10 in, 6 moved, 3 sold) and 5 of kB, and kOther
    // holds 6 and 2.
    receipt("CJ1", "2024-03-10", {{kA, 10, 5}, {kB, 8, 3}});
    approved(approveCgjh("CJ1"));
    transfer("DB1", "2024-05-12", kMain, kOther, {{kA, 6, 5}, {kB, 2, 3}});
    approved(approveStockDoc(transferPosting(), "DB1"));
    sale("XS1", "2024-11-15", {{kA, 3, 9}, {kB, 1, 7}});
    approved(approveSpxs("XS1"));
    // Rows of the next year already stand in the ledger when 2024 is settled, so the settlement
    // has to fit in before them.
    receipt("CJ2", "2025-01-20", {{kN, 4, 7}, {kA, 2, 8}});
    approved(approveCgjh("CJ2"));
    sale("XS2", "2025-02-15", {{kA, 1, 9}});
    approved(approveSpxs("XS2"));
    // An empty text means the year was settled. Everything below depends on it, hence the fatal
    // assertion.
    ASSERT_EQ(settleYear(2024, QStringLiteral("2025-03-01")), QString());

    // Before a goods' carried row, after it, and in an earlier year.
    receipt("CJ3", "2024-06-01", {{kB, 5, 3}});
    // Writing the documents is not refused; only their approval is.
    sale("XS3", "2024-12-20", {{kA, 2, 9}});
    transfer("DB2", "2023-12-01", kMain, kOther, {{kB, 1, 3}});
    // The message is built by the same function the program offers, so the check follows its
    // wording.
    const QString refused = settledYearText(QStringLiteral("审核"));
    const ApprovalRequest direct{.skipBarrier = true, .answeredAll = true};
    // The three approvals run while this list is built, before the first check. They must share
    // one outcome type for the list to compile, and its message is compared below.
    for (const auto& [number, outcome] : {std::pair{"CJ3", approveDocument(cgjhKind(), QStringLiteral("CJ3"), direct)},
                                          std::pair{"XS3", approveDocument(spxsKind(), QStringLiteral("XS3"), direct)},
                                          std::pair{"DB2", approveStockDoc(transferPosting(), QStringLiteral("DB2"))}}) {
        EXPECT_EQ(outcome.result, DocResult::Refused) << number;
        EXPECT_EQ(outcome.message, refused) << number;
    }
    // A refusal must leave nothing behind in the ledger, not just return the right result.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_djh in ('CJ3','XS3','DB2')")).toInt(), 0);

    // Dated after the settled year but before CJ2, so the rows of January and February must be
    // recomputed: kA in kMain goes from 1 to 2, then 4 after CJ2 and 3 after XS2.
    receipt("CJ4", "2025-01-05", {{kB, 5, 3}, {kA, 1, 6}});
    approved(approveCgjh("CJ4"));

    // Picks the last ledger row of each goods and warehouse by date, then id, and lists those with
    // no row or with a balance more than 0.0005 off. It compares with `kc_zsl`, the figure that
    // also counts unshipped sales.
    const char* offStock =
        "select k.g_sn || ' ' || k.ck_sn from jxc_kcsp k left join jxc_goodslist g on g.id=(select x.id from jxc_goodslist x "
        "where x.g_sn=k.g_sn and x.ck_sn=k.ck_sn order by x.gl_kdrq desc, x.id desc limit 1) where k.g_sn<>'00000000' and "
        "(g.id is null or abs(g.gl_kc-k.kc_zsl)>0.0005) order by k.g_sn, k.ck_sn";
    const QString keys = QStringLiteral("select count(*) from jxc_kcsp where g_sn<>'00000000'");
    // kA and kB in two warehouses and kN in one make five. Without this check, an empty stock
    // table would also pass the next one.
    ASSERT_EQ(getSqlValue(keys).toInt(), 5);
    EXPECT_EQ(QStringList(tableRows({offStock})), QStringList{});
    const QStringList before = snapshot();
    // The start date lies before every document, so all running balances are worked out again. The
    // snapshot must then match the one taken before, which shows that posting step by step and
    // recomputing agree.
    EXPECT_EQ(GoodsListRecalc().recalcStock(QString(), QStringLiteral("2000-01-01")), 0);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
