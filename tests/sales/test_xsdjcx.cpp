/*
 * Approves sales and customer returns, takes the approval back and compares the database before
 * and after. The fixture seeds two goods, two batches of each and one approved later sale; its
 * helpers write pending documents, and state() turns the tables an approval touches into text that
 * must match again after the un-approval. Refusals are checked by outcome, message and unchanged
 * tables. The two tests built on a case table run each case in a transaction left by throwing
 * Undo, so the cases can reuse document numbers. Other tests act as a second workstation over its
 * own connection, or drive the windows through hooks in place of modal dialogs.
 */
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineSeries>
#include <QMenu>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <tuple>
#include <vector>

#include "admin/admin.h"
#include "admin/kdddy.h"
#include "admin/nzjsrules.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/doc/stationlines.h"
#include "core/ledger/hyjf.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/ledger/postskdj.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/settledyear.h"
#include "core/ledger/tkc.h"
#include "core/ledger/kcjs.h"
#include "core/sysvars.h"
#include "finance/financerules.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "sales/htgl_chakan.h"
#include "sales/sales.h"
#include "sales/xsdjcx.h"
#include "sales/xsdjcxrules.h"
#include "sales/xsth.h"
#include "sales/xsthrules.h"
#include "tests/support/shots.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

// Un-approving sales and customer returns from the sales query, the query's views and chart, and
// the mark a whole-sale return leaves on its sale.

namespace {

using R = DocResult;

// Has no content because only its type matters: the catch around runInTransaction takes just this
// type, so a database error thrown inside a case is not swallowed with it and still fails the
// test.
struct Undo {};

// A sale or return line: goods, quantity in document units, price, cost, units per document
// unit, shipped mark (ls_cksl), batch.
struct Line {
    const char* g;
    double sl, dj, cbj;
    // Multiplies the quantity, not the money. A line of 1 at 80 with zhxs 10 is stored with a
    // total quantity of 10 and an amount of 80.
    double zhxs = 1;
    // Reaches the sale's lines alone; customerReturn() does not read it.
    int cksl = 1;
    // SetUp() seeds batches B1 and B2 for each goods, so a line should name one of these two.
    const char* ph = "B1";
};

// Shared start for the tests here. After SetUp() goods 10000001 stands at 28, that is 30 less the
// 2 of XS9, and 10000002 at 30. Expected quantities in the tests are worked out from these two
// numbers, so a change to the seed rows moves them.
class XsdjcxTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below need its database. The settings
        // are assigned after loadSysPara() so that loaded values do not replace them.
        AdminDbTest::SetUp();
        loadSysPara();
        csKp = QStringLiteral("1");
        // With 0 a batch too short for the reversal is a refusal. With 1 it becomes a question the
        // operator may answer yes to, after which the batch can go below zero.
        csKc = QStringLiteral("0");
        jeDigits = 2;
        for (const char* g : {"10000001", "10000002"}) {
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_jj,g_cgpl,g_xspl,gc_sn,gc_cid) "
                                   "values (?,'药品','YP','盒',30,4,3,0,0,'1000',2)"),
                    {QLatin1String(g)});
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,'100001',30,30,4,0)"),
                    {QLatin1String(g)});
            // Two batches of 15 add up to the 30 written to jxc_kcsp, so batch stock and warehouse
            // stock agree at the start.
            for (const char* ph : {"B1", "B2"})
                execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                                       "(?,'100001',?,'2027-01','2025-01-01','',15,'2025-01-01')"),
                        {QLatin1String(g), QLatin1String(ph)});
        }
        // The opening ledger row of each goods, and a later sale whose running stock the
        // documents under test change.
        for (const char* g : {"10000001", "10000002"})
            execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_kc,gl_pjjj,gl_kczje,"
                                   "gl_sqsl,gl_sqje) values ('qc','QC1','2025-01-01',?,'100001',30,120,4,30,4,120,0,0)"),
                    {QLatin1String(g)});
        // Dated after the documents under test, which are mostly of 10 and 11 June. A sale of 3
        // approved before it has to lower its running stock from 28 to 25, and the un-approval has
        // to raise it to 28 again.
        sale(QStringLiteral("XS9"), QStringLiteral("2025-06-20"), {{"10000001", 2, 10, 4}}, 20);
        EXPECT_EQ(approveSpxs(QStringLiteral("XS9")), R::Done);
    }

    // Writes a pending sale, lines first and then the header, and leaves the approval to the
    // caller. The amount due is the sum of quantity times price; what received leaves open is the
    // customer's debt. So 3 at 10 with 10 received leaves 20 owed.
    void sale(const QString& djh, const QString& date, const std::vector<Line>& lines, double received, const QVariantMap& extra = {})
    {
        double total = 0;
        for (const Line& l : lines) {
            total += l.sl * l.dj;
            // Cost and amount are stored both per unit and as line totals. For {1, 80, 30, 10} the
            // total quantity is 10, the amount 80 and the total cost 30, since price and cost are
            // per document unit.
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl,ls_dj,ls_je,ls_zje,ls_cbj,ls_zcb,ls_lsj,g_zhxs,ls_dzl,"
                                   "ls_tax,ls_taxdj,ls_taxje,ls_cksl,t_zp,t_ph,t_yxq,t_scrq,t_mjph,a_name,dw_name,gl_djh2,ls_dhbz) "
                                   "values (?,?,?,?,?,?,?,?,?,?,?,1,0,?,0,?,'',?,'2027-01','2025-01-01','','admin','盒','',0)"),
                    {djh, QLatin1String(l.g), l.sl, l.sl * l.zhxs, l.dj, l.sl * l.dj, l.sl * l.dj, l.cbj, l.sl * l.cbj, l.dj, l.zhxs,
                     l.dj, l.cksl, QLatin1String(l.ph)});
        }
        QVariantMap h{{"gl_djh", djh},  {"kh_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},   {"ls_xsrq", date},
                      {"ls_yfje", total}, {"ls_sfje", received}, {"ls_jsfs", 1},  {"ls_kmmc", "现金"}, {"ls_status", 0},
                      {"ls_yhje", 0},   {"ls_hkje", 0},      {"ls_note", "备注"}, {"a_name", "admin"}, {"gl_djh2", ""},
                      {"ls_yf", 0},     {"ls_bzf", 0},       {"ls_yffs", ""},     {"ls_fpje", 0},      {"ls_fpno", ""},
                      {"ls_th", 0},     {"ls_fdmc", ""},     {"ls_dhbz", 0},      {"ls_checker", ""},  {"ls_chkrq", ""}};
        // QVariantMap::insert replaces an existing key, so extra can override a default such as
        // ls_fpje as well as add a column the map lacks, such as hy_sn. It does not change the
        // amount due, which was fixed from the lines.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            h.insert(it.key(), it.value());
        insertRow(QStringLiteral("jxc_lsxsd"), h);
    }

    // Writes a pending customer return. Its lines carry positive quantities and amounts while the
    // header carries negative money: 2 at 10 with a refund of 20 gives a line amount of 20 and
    // header amounts of -20. The refund is passed in as a positive number.
    void customerReturn(const QString& djh, const QString& date, const std::vector<Line>& lines, double refund)
    {
        double total = 0;
        for (const Line& l : lines) {
            total += l.sl * l.dj;
            execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_zsl,th_dj,th_je,th_zje,th_cbj,th_zcb,th_lsj,g_zhxs,th_dzl,"
                                   "th_tax,th_taxdj,th_taxje,t_ph,t_yxq,t_scrq,t_mjph,a_name,dw_name,gl_djh2,id2) values "
                                   "(?,?,?,?,?,?,?,?,?,0,?,1,0,?,0,?,'2027-01','2025-01-01','','admin','盒','',0)"),
                    {djh, QLatin1String(l.g), l.sl, l.sl * l.zhxs, l.dj, l.sl * l.dj, l.sl * l.dj, l.cbj, l.sl * l.cbj, l.zhxs, l.dj,
                     QLatin1String(l.ph)});
        }
        // The customer and warehouse are fixed here and there is no parameter to override them. A
        // test that needs another customer has to update the header before the approval.
        insertRow(QStringLiteral("jxc_xsthd"),
                  {{"gl_djh", djh}, {"kh_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"}, {"th_xsrq", date},
                   {"th_yfje", -total}, {"th_sfje", -refund}, {"th_jsfs", 1}, {"th_kmmc", "现金"}, {"th_status", 0},
                   {"th_hkje", 0}, {"th_note", ""}, {"a_name", "admin"}, {"th_fpje", 0}, {"th_fpno", ""}, {"th_qk", 0},
                   {"th_checker", ""}, {"th_chkrq", ""}});
    }

    // A collection against the document from the one-document dialog, on the bank account.
    void collect(const QString& djh, const QString& sk, const QString& date, double amount)
    {
        // The row is written unposted, with k_flag -1 and k_check 0, and names the document in
        // gl_djh2. postSkdj() then puts it in the books.
        insertRow(QStringLiteral("jxc_ysyfk_dj"),
                  {{"gl_djh", sk}, {"k_ghskh", "100001"}, {"k_rq", date}, {"a_name", "admin"}, {"u_sn", "1001"},
                   {"k_fkfs", "银行"}, {"k_sfje", amount}, {"k_yhje", 0}, {"k_qcje", 0}, {"k_yfje", 0}, {"k_type", "kh"},
                   {"k_djlx", "SK"}, {"k_djtxt", "单据收款"}, {"k_note", QStringLiteral("单据【") + djh + QStringLiteral("】收款 ")},
                   {"k_flag", -1}, {"gl_djh2", djh}, {"k_check", 0}});
        // A failed ASSERT returns from this helper and not from the test that called it, so the
        // later checks of that test still run.
        ASSERT_EQ(postSkdj(sk), R::Done);
        // The document's own collected amount is raised by this statement, with coalesce counting
        // a null as 0. Without it, a test could not see whether taking the collection back lowers
        // the amount again.
        execSql(QStringLiteral("update jxc_lsxsd set ls_hkje=coalesce(ls_hkje,0)+? where gl_djh=?"), {amount, djh});
    }

    // Everything an approval writes or moves, as text to compare.
    static QStringList state()
    {
        // Ledger rows are ordered by id but the id is not selected there, so what is compared is
        // content and sequence. Batches at zero are filtered out, which means an emptied batch row
        // and a missing one compare as equal. The log, the member table and the till's tables are
        // not included; tests that care about them look for themselves.
        return tableRows({
            "select g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj from jxc_kcsp order by g_sn, ck_sn",
            "select g_sn, g_kc, g_xspl, g_pjjj from jxc_goods order by g_sn",
            "select g_sn, ck_sn, t_ph, t_yxq, t_sl from jxc_tkc where t_sl<>0 order by g_sn, t_ph",
            "select gl_djh, g_sn, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist order by id",
            "select gl_djh, xj_kmmc, xj_rq, xj_je, xj_ljje, xj_note from jxc_xjyh order by id",
            "select gl_djh, k_rq, k_yfje, k_sfje, k_ljje from jxc_ysyfk order by id",
            "select gl_djh from jxc_ysyfk_dj order by id",
            "select gl_djh, fp_yfje, fp_kpje, fp_ljje from jxc_fpdjb order by id",
            "select gl_djh, fy_je from jxc_yyfy order by id",
            "select ck_sn, js_rq, js_sl, js_zje from jxc_kcjs order by ck_sn, js_rq",
            "select kh_lwje from jxc_khxx order by kh_sn",
            "select gl_djh, ls_status, ls_checker, ls_chkrq, ls_hkje, ls_th from jxc_lsxsd order by gl_djh",
            "select gl_djh, th_status, th_checker, th_chkrq, th_hkje from jxc_xsthd order by gl_djh",
            "select gl_djh, id, ls_dhbz from jxc_xssp order by id",
        });
    }

    // Runs the un-approval without a window and answers its questions from two parameters:
    // confirmAnswer for the final confirmation, stockAnswer for whatever else is asked. With the
    // defaults both are yes. Pass asked to receive the questions in the order they came.
    DocOutcome unCheck(const QString& djh, XsView view = XsView::Documents, bool stockAnswer = true, QStringList* asked = nullptr,
                       bool confirmAnswer = true)
    {
        return answering([&](const ApprovalRequest& r) { return unCheckXsDocument(view, djh, r); }, {},
                         [&](const QString& q) {
                             // Recorded before the answer is given, so a question answered with no
                             // is in the list too.
                             if (asked)
                                 *asked << q;
                             // The two kinds of question are told apart by text alone, so the
                             // comparison rests on reversalQuestion() returning exactly what the
                             // un-approval asks.
                             return q == reversalQuestion(djh) ? confirmAnswer : stockAnswer;
                         });
    }

    // Changes one right of the role under test. Rights are one character each in a string and
    // position counts from 1, so right 7 is the character at index 6. The string must already be
    // at least position characters long.
    void setRight(int position, QChar value)
    {
        QString rights = getSqlValue(QStringLiteral("select xsgl from jxc_role where r_sn=?"), {roleSn});
        rights[position - 1] = value;
        execSql(QStringLiteral("update jxc_role set xsgl=? where r_sn=?"), {rights, roleSn});
    }

    // A null or empty text converts to 0, so an expected 0 does not by itself prove that a row
    // exists. Use count() where that difference matters.
    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    // The table and condition are put into the SQL as text and only params are bound, so values
    // belong in params. The two-argument arg() fills both places in one pass, which leaves a
    // percent sign inside the condition alone.
    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& params = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), params).toInt();
    }
    // Kept apart from state() because a completed reversal adds a log row, and the comparison of
    // the tables before and after would then fail.
    int logRows() { return count(QStringLiteral("jxc_log")); }
};

// For each case the tables are read three times: pending, approved and un-approved. The first and
// last must agree and the middle one must differ. That the approval changed something is asserted
// as well, because an approval that did nothing would make the final comparison pass without
// proving anything.
TEST_F(XsdjcxTest, ApprovedAndUnapprovedEveryTableAsBefore)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;  // the pending document XS1 or XT1, and what comes with it
        const char* djh;
        // Runs while the document is approved. It holds either checks of what the approval wrote
        // or work that follows an approval, such as booking a member's points.
        std::function<void()> afterApproval;
        std::function<void()> check;    // beyond the tables of state()
    };
    // The member's figures are not part of state(), so the till case compares them separately.
    const auto member = [] {
        return tableRows({"select hy_jf, hy_zje, hy_cs, hy_zhje from jxc_hyxx where hy_sn='200001'"});
    };
    // Declared outside the table because two steps of the till case share it: arrange fills it,
    // and the later steps compare with it through the captured reference.
    QStringList memberBefore;
    const Case cases[] = {
        {"cash sale", [this] { sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}, {"10000002", 1, 8, 4}}, 38); },
         "XS1", [] {}, [] {}},
        {"credit sale with invoice and our freight",
         [this] {
             // Nothing is received, so the 30 stays a debt. The freight of 3 and the ls_bzf of 2
             // are expected as two separate rows in jxc_yyfy.
             sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 0,
                  {{"ls_fpje", 30}, {"ls_fpno", "FP1"}, {"ls_yf", 3}, {"ls_bzf", 2}, {"ls_yffs", "我方付运费"}});
         },
         "XS1", [this] { ASSERT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh='XS1'")), 2); }, [] {}},
        {"nothing shipped",
         [this] { sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4, 1, 0}}, 30); }, "XS1",
         // Only book stock and the sold quantity moved.
         [this] { ASSERT_EQ(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 28); }, [] {}},
        {"two batches of one goods",
         [this] {
             // The same goods twice, 3 from B1 and 2 from B2. A reversal that put the 5 back into
             // one batch would leave the goods' total right, so it is the batch rows in state()
             // that catch it.
             sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4, 1, 1, "B1"}, {"10000001", 2, 10, 4, 1, 1, "B2"}}, 50);
         },
         "XS1", [] {}, [] {}},
        {"a customer return", [this] { customerReturn(QStringLiteral("XT1"), QStringLiteral("2025-06-10"), {{"10000001", 2, 10, 4}}, 20); },
         "XT1", [] {}, [] {}},
        {"a member's till sale",
         [&, this] {
             // These are program variables, which a rollback does not restore. This is the last
             // case in the table, so no other case here runs with them.
             jfMfje = QStringLiteral("10");
             jfJfgz = QStringLiteral("1");
             jfSrjflx = jfSrjfbs = jfSrjfts = jfDbjf = QStringLiteral("0");
             execSql(QStringLiteral("insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hl_sn,hy_jf,hy_zje,hy_cs,hy_zhje,hy_ye,hy_sj) values "
                                    "('200001','8001','王五','100001',100,1000,10,500,0,1)"));
             // ls_dhbz 1 marks the header as a till sale. The un-approval is expected to set it to
             // 0.
             sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 30, {{"ls_dhbz", 1}, {"hy_sn", "200001"}});
             execSql(QStringLiteral("insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,pos_yfje,pos_czk,pos_bcjf,pos_zjf,pos_jfye) values "
                                    "('XS1','200001','2025-06-10 10:00:00',30,0,0,0,0)"));
             execSql(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje) values ('XS1','10000001',10,3,30)"));
             // Read after the member is inserted and before anything is booked, so it holds the
             // figures the un-approval must bring back.
             memberBefore = member();
         },
         "XS1",
         [&] {
             // The points are booked here by a separate call. The next line makes sure that this
             // changed the member, otherwise finding the old figures afterwards would say nothing
             // about the reversal.
             ASSERT_EQ(updateHyJf(QStringLiteral("XS1"), QStringLiteral("200001"), QStringLiteral("XS")).status, HyJfResult::Status::Booked);
             ASSERT_NE(member(), memberBefore);
         },
         [&, this] {
             // Points, spending, visits and card balance must be back although they were booked by
             // a call of their own and not by approveSpxs().
             EXPECT_EQ(member(), memberBefore);
             // The till's rows stay what the counter took, no longer the till's document.
             EXPECT_EQ(count(QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh='XS1' and pos_qxsh=1")), 1);
             EXPECT_EQ(count(QStringLiteral("jxc_posxssp"), QStringLiteral("gl_djh='XS1'")), 1);
             // A pending back-office sale now.
             EXPECT_EQ(getSqlValue(QStringLiteral("select ls_dhbz from jxc_lsxsd where gl_djh='XS1'")), QStringLiteral("0"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            runInTransaction([&] {
                c.arrange();
                const QString djh = QString::fromLatin1(c.djh);
                // Taken after arrange, so the pending document is part of what must be restored
                // and its disappearance would show as a difference.
                const QStringList before = state();
                // Sales and returns are approved by different functions; the number's first two
                // letters decide which.
                const DocResult approved = djh.startsWith(QLatin1String("XS")) ? approveSpxs(djh) : approveXsth(djh);
                ASSERT_EQ(approved, R::Done);
                c.afterApproval();
                ASSERT_NE(state(), before);

                const DocOutcome o = unCheck(djh);
                ASSERT_EQ(o.result, R::Done) << o.message.toStdString();
                EXPECT_EQ(o.message, QString());
                EXPECT_EQ(state(), before);
                // The newest log row must name this document with the wording for its kind, so a
                // return logged as a sale would fail.
                EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
                          (djh.startsWith(QLatin1String("XS")) ? QStringLiteral("取消审核商品销售单") : QStringLiteral("取消审核顾客退货单")) + djh);
                // Has to come before the throw, while the case's rows still exist.
                c.check();
                throw Undo{};
            });
        } catch (const Undo&) {
        }
    }
}

// A member's till ticket of 30, 20 of it from the stored-value card: the journal takes the 10 that
// came into the till. Un-approved, the card gets its 20 back; approved again the card pays them
// again and the journal is 10 once more, as often as it goes back and forth; a card that no longer
// holds them refuses the approval and nothing is booked.
TEST_F(XsdjcxTest, ATicketPaidByCardBooksItsCashPartWhenApprovedAgain)
{
    jfMfje = QStringLiteral("0");
    // The card starts at 500. The ticket takes 20 of it, so 480 and 500 are the two balances the
    // test moves between.
    execSql(QStringLiteral("insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hl_sn,hy_jf,hy_zje,hy_cs,hy_zhje,hy_ye,hy_sj) values "
                           "('200001','8001','王五','100001',0,0,0,500,0,1)"));
    // The 30 due is split into pos_xj 10 and pos_czk 20. The split sits on the sale's header,
    // where a later approval can read it, while the till's own row repeats the 20.
    sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 30,
         {{"ls_dhbz", 1}, {"hy_sn", "200001"}, {"pos_zffs", 5}, {"pos_xj", 10}, {"pos_czk", 20}});
    execSql(QStringLiteral("insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,pos_yfje,pos_czk,pos_bcjf,pos_zjf,pos_jfye,pos_hyjz) values "
                           "('XS1','200001','2025-06-10 10:00:00',30,20,0,0,0,0)"));
    execSql(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje) values ('XS1','10000001',10,3,30)"));
    // Booked before the approval. The card reads 480 after both calls, so the 20 is taken once and
    // not a second time by the first approval.
    ASSERT_EQ(updateHyJf(QStringLiteral("XS1"), QStringLiteral("200001"), QStringLiteral("XS")).status, HyJfResult::Status::Booked);
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);

    const auto journal = [this] { return number(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh='XS1'")); };
    // Counted besides the sum, because rows of +10 and -10 would also sum to 0. After an
    // un-approval no row may be left.
    const auto journalRows = [this] { return count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh='XS1'")); };
    const auto card = [this] { return number(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn='200001'")); };
    EXPECT_NEAR(journal(), 10, 1e-9);
    EXPECT_NEAR(card(), 480, 1e-9);
    // The second round starts from what the first reversal and approval left behind. It would fail
    // if the split between cash and card were lost on the way, for example if the journal then
    // took the full 30.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const DocOutcome back = unCheck(QStringLiteral("XS1"));
        ASSERT_EQ(back.result, R::Done) << back.message.toStdString();
        EXPECT_EQ(journalRows(), 0);
        EXPECT_NEAR(card(), 500, 1e-9);
        const DocOutcome again = approveDocument(spxsKind(), QStringLiteral("XS1"));
        ASSERT_EQ(again.result, R::Done) << again.message.toStdString();
        EXPECT_EQ(journalRows(), 1);
        EXPECT_NEAR(journal(), 10, 1e-9);
        EXPECT_NEAR(card(), 480, 1e-9);
    }

    // The sale must be pending and the card paid back before the balance is lowered, so that the
    // approval below has 20 to take again.
    ASSERT_EQ(unCheck(QStringLiteral("XS1")).result, R::Done);
    // 15 is below the 20 the ticket needs, though it is more than the cash part of 10.
    execSql(QStringLiteral("update jxc_hyxx set hy_zhje=15 where hy_sn='200001'"));
    const DocOutcome refused = approveDocument(spxsKind(), QStringLiteral("XS1"));
    EXPECT_EQ(refused.result, R::Refused);
    EXPECT_EQ(refused.message, QStringLiteral("会员储值卡余额不足，不能审核！"));
    // The refusal has to leave the journal, the card and the sale's status alone; a reversal of
    // half an approval would show in one of the three.
    EXPECT_EQ(journalRows(), 0);
    EXPECT_NEAR(card(), 15, 1e-9);
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh='XS1'")), QStringLiteral("0"));
}

// Each case spoils one condition of an otherwise reversible document, and one case spoils two at
// once to fix which is reported first. Outcome, message, number of questions, tables and log rows
// are then compared. The closing part, outside the table, lets the reversal go through with a
// short batch.
TEST_F(XsdjcxTest, RefusalsInOrderWriteNothing)
{
    sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 30);
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);
    customerReturn(QStringLiteral("XT1"), QStringLiteral("2025-06-10"), {{"10000001", 2, 10, 4}}, 0);
    ASSERT_EQ(approveXsth(QStringLiteral("XT1")), R::Done);
    const QString outbound = QStringLiteral("该单据已有出库信息，不能取消审核！请在商品出库单\r\n\r\n中删除该单据的所有信息，然后再取消审核！");
    // The return put 2 into batch B1, so taking it back needs 2. With 1 left the result would be
    // -1, which makes this batch too short.
    const QString shortXT = QStringLiteral("update jxc_tkc set t_sl=1 where g_sn='10000001' and t_ph='B1'");
    // Wraps a fixed text as a function, so that fixed texts and texts looked up from the database
    // fit the same field. The text is captured by value because the argument is gone by the time
    // the case runs.
    const auto text = [](const QString& t) { return [t] { return t; }; };
    // The expected text comes from the check itself, so these cases prove that the un-approval
    // reports this check, not how it is worded.
    const auto batchText = [] { return checkTkcsl(QStringLiteral("XT1"), QStringLiteral("100001"), QStringLiteral("XT")); };
    // The stocktake row is dated 1 July, after the sale of 10 June, and covers the same goods and
    // warehouse.
    const auto stocktake = [] {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_kc) values "
                               "('pd','PD1','2025-07-01','10000001','100001',0,0)"));
    };

    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* djh;
        XsView view;
        bool stockAnswer;
        R result;
        // A function and not a string because some texts depend on the rows arranged for the case,
        // and can be read only once those are in place.
        std::function<QString()> message;
        // Refusals expect 0: the operator is not asked to confirm something that cannot be done.
        // The two cancelled cases expect 1, the question that was answered with no.
        int questions;  // questions asked before the outcome
        bool confirmAnswer = true;
    };
    const Case cases[] = {
        {"chart view", [] {}, "XS1", XsView::Chart, true, R::Refused, text(QStringLiteral("取消审核操作只能在“单据表”进行。")), 0},
        // The outbound document is named before a missing right: the clerk's own unsaved one, or a
        // saved one of anyone's, both there in 商品出库单.
        {"outbound lines first", [&, this] {
             // An outbound line and a missing right together. The expected text is the one for the
             // outbound line, which fixes the order of the two checks.
             execSql(QStringLiteral("insert into jxc_cksp (gl_djh,gl_djh2,g_sn,ck_sl,a_name,a_station) values ('CK1','XS1','10000001',3,?,?)"),
                     {adminName, docStationValue()});
             setRight(7, QLatin1Char('0'));
         }, "XS1", XsView::Documents, true, R::Refused, text(outbound), 0},
        {"another operator's saved outbound", [] {
             // The station is this one plus 1 and the operator is another. What makes the entry
             // findable for the clerk is the jxc_ckd header inserted next, so the text is the same
             // as for the clerk's own entry.
             execSql(QStringLiteral("insert into jxc_cksp (gl_djh,gl_djh2,g_sn,ck_sl,a_name,a_station) values ('CK1','XS1','10000001',3,'张三',?)"),
                     {docStationValue().toInt() + 1});
             execSql(QStringLiteral("insert into jxc_ckd (gl_djh,ck_status) values ('CK1',0)"));
         }, "XS1", XsView::Documents, true, R::Refused, text(outbound), 0},
        // Another station's unsaved entry is out of this clerk's sight: the text says where it is.
        {"another station's unsaved outbound", [] {
             // The clerk's own name but another station, and no jxc_ckd header. The name alone
             // therefore does not make the entry count as one the clerk can open.
             execSql(QStringLiteral("insert into jxc_cksp (gl_djh,gl_djh2,g_sn,ck_sl,a_name,a_station) values ('CK1','XS1','10000001',3,?,?)"),
                     {adminName, docStationValue().toInt() + 1});
         }, "XS1", XsView::Documents, true, R::Refused,
         text(QStringLiteral("商品销售单【XS1】的商品在另一工作站或另一操作员未保存的商品出库单中，\r\n\r\n不能取消审核！")), 0},
        {"no right 7", [this] { setRight(7, QLatin1Char('0')); }, "XS1", XsView::Documents, true, R::Refused,
         text(QStringLiteral("您没有取消审核商品销售单的权限！")), 0},
        {"no right 8", [this] { setRight(8, QLatin1Char('0')); }, "XT1", XsView::Documents, true, R::Refused,
         text(QStringLiteral("您没有取消审核顾客退货单的权限！")), 0},
        {"stocktake after", stocktake, "XS1", XsView::Documents, true, R::Refused,
         [] { return checkPdForUnCheck(QStringLiteral("XS1")); }, 0},
        {"return's batch short, csKc off", [&] { execSql(shortXT); }, "XT1", XsView::Documents, true, R::Refused, batchText, 0},
        {"return's batch short, csKc on, No", [&] {
             // The same short batch as in the case before. With csKc on it is asked about, and a
             // no ends in Cancelled without a message instead of Refused.
             csKc = QStringLiteral("1");
             execSql(shortXT);
         }, "XT1", XsView::Documents, false, R::Cancelled, text({}), 1},
        {"confirmation answered no", [] {}, "XS1", XsView::Documents, true, R::Cancelled, text({}), 1, false},
        {"already pending", [] { execSql(QStringLiteral("update jxc_lsxsd set ls_status=0 where gl_djh='XS1'")); }, "XS1",
         XsView::Documents, true, R::AlreadyDone, text({}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            runInTransaction([&] {
                c.arrange();
                // Evaluated after arrange and before the un-approval, while the rows the text is
                // derived from are as the un-approval will find them.
                const QString expected = c.message();
                // If a check returned no text, an empty message would count as a match. This keeps
                // a refusal case from passing that way.
                ASSERT_TRUE(c.result != R::Refused || !expected.isEmpty());
                const QStringList before = state();
                const int logBefore = logRows();
                QStringList asked;
                const DocOutcome o = unCheck(QString::fromLatin1(c.djh), c.view, c.stockAnswer, &asked, c.confirmAnswer);
                EXPECT_EQ(o.result, c.result);
                EXPECT_EQ(o.message, expected);
                EXPECT_EQ(asked.size(), c.questions);
                EXPECT_EQ(state(), before);
                // The log reports no un-approval that did not happen.
                EXPECT_EQ(logRows(), logBefore);
                throw Undo{};
            });
        } catch (const Undo&) {
        }
        // A program variable, so the rollback does not bring it back. Left at 1, it would turn the
        // next case's refusal over a short batch into a question.
        csKc = QStringLiteral("0");
    }

    // Negative stock allowed: the batch question comes before the confirmation, then it reverses.
    csKc = QStringLiteral("1");
    // Runs outside the case transactions, so XS1 and XT1 are still approved here as set up at the
    // top.
    execSql(shortXT);
    const QString batchQuestion = batchText();
    ASSERT_FALSE(batchQuestion.isEmpty());
    QStringList asked;
    EXPECT_EQ(unCheck(QStringLiteral("XT1"), XsView::Documents, true, &asked).result, R::Done);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0), batchQuestion);
    EXPECT_EQ(asked.at(1), reversalQuestion(QStringLiteral("XT1")));
    // 1 in the batch less the 2 taken back gives -1: with yes to both questions the shortage is
    // really booked.
    EXPECT_EQ(number(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001' and t_ph='B1'")), -1);
}

// 11.00 sold, 1.76 received and 7.95 collected on the sale: approved, the collection is in the
// cash journal and the customer's ledger, and 取消审核 of the sale is refused naming it, moving
// nothing. One still pending goes with the approval, as the sale's own rows do.
TEST_F(XsdjcxTest, AnApprovedCollectionOnTheSaleKeepsItsApproval)
{
    // The two rounds use different sale numbers because the first sale stays approved and remains
    // in the tables.
    for (const bool approved : {true, false}) {
        SCOPED_TRACE(approved ? "approved" : "pending");
        const QString xs = approved ? QStringLiteral("XS1") : QStringLiteral("XS2");
        sale(xs, QStringLiteral("2025-06-10"), {{"10000001", 1, 11, 4}}, 1.76);
        ASSERT_EQ(approveSpxs(xs), R::Done);
        // 1.76 and 7.95 make 9.71 of the 11 due, so the sale is still open by 1.29. The collection
        // is saved first, and approving it is a separate step taken in the first round only.
        const FinanceOutcome got = saveSettlement({xs, 7.95, "1001", "现金", {}, QStringLiteral("2025-06-11"), false});
        ASSERT_TRUE(got.ok) << got.message.toStdString();
        if (approved)
            ASSERT_TRUE(approveRegistration(got.djh).ok);
        // Read after the collection is saved or approved, so the comparison covers its ledger and
        // journal rows too.
        const QStringList before = state();
        const DocOutcome o = unCheck(xs);
        if (approved) {
            EXPECT_EQ(o.result, R::Refused);
            EXPECT_EQ(o.message, QStringLiteral("单据“XS1”已有审核过的单据收款“") + got.djh + QStringLiteral("”，\r\n\r\n请先取消该收款的审核，然后再取消审核！"));
            EXPECT_EQ(state(), before);
            EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh=?"), {got.djh}), 1);
        } else {
            EXPECT_EQ(o.result, R::Done) << o.message.toStdString();
            // The pending collection has no sale left to settle, so its registration must be gone
            // along with the approval.
            EXPECT_EQ(count(QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("gl_djh=?"), {got.djh}), 0);
        }
    }
}

// The sale's cash and its collection sit on different accounts, and the un-approval must restore
// the running balances of both. It also has to choose rows by their document number and not by a
// note that merely mentions the sale.
TEST_F(XsdjcxTest, CollectionOnAnotherAccountRebalancedForeignRowKept)
{
    sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 10);
    // A row of another document whose note names the sale, and a later bank row whose running
    // balance counts the collection.
    execSql(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,xj_kmmc,xj_note,xj_chk,xj_ljje) values "
                           "('2025-06-12','QT1','其他',5,'现金','冲抵XS1的运费',1,0), ('2025-06-30','QT2','其他',100,'银行','',1,0)"));
    // The two rows were inserted with a running balance of 0. Recalculating now puts correct
    // balances into the snapshot, so later recalculations are compared with true figures.
    reCalcXjyh(QStringLiteral("现金"), QStringLiteral("2025-01-01"));
    reCalcXjyh(QStringLiteral("银行"), QStringLiteral("2025-01-01"));
    // Taken while the sale is still pending. Approval, collection and both reversals therefore all
    // lie between this snapshot and the comparison.
    const QStringList before = state();
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);
    collect(QStringLiteral("XS1"), QStringLiteral("SK1"), QStringLiteral("2025-06-15"), 20);
    // 100 of its own plus the 20 collected on 15 June, earlier than this row's date of 30 June.
    ASSERT_EQ(number(QStringLiteral("select xj_ljje from jxc_xjyh where gl_djh='QT2'")), 120);

    // The collection in the books is taken back first; pending, it goes with the sale's approval.
    ASSERT_TRUE(reverseRegistration(QStringLiteral("SK1")).ok);
    const DocOutcome o = unCheck(QStringLiteral("XS1"));
    ASSERT_EQ(o.result, R::Done) << o.message.toStdString();
    EXPECT_EQ(state(), before);
    // This row's note contains XS1 while its number is QT1. A delete that searched the notes would
    // remove it.
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh='QT1'")), 1);
    EXPECT_EQ(number(QStringLiteral("select xj_ljje from jxc_xjyh where gl_djh='QT2'")), 100);
    // collect() had raised this amount to 20, so either of the two reversals has to have lowered
    // it again.
    EXPECT_EQ(number(QStringLiteral("select ls_hkje from jxc_lsxsd where gl_djh='XS1'")), 0);
}

// A collection typed with a date in a year settled since is its customer's row carried out of
// that year, though the sale or return it settles is dated after: the un-approval that would
// remove it is refused before any question and moves nothing. One dated after the settled year
// still goes with it.
TEST_F(XsdjcxTest, UnApprovalNeverRemovesARowCarriedOutOfASettledYear)
{
    csShdj = QStringLiteral("1");
    execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kt_sn,kh_lwje,kh_forbid,kh_default) values "
                           "('100002','批发客户','PFKH','1000',0,0,0)"));
    // The documents are dated in January 2026, after the year that is settled below, so their own
    // dates give no reason to refuse. For two of them it is the date of the collection that does.
    sale(QStringLiteral("XSB"), QStringLiteral("2026-01-03"), {{"10000001", 3, 100, 4}}, 0);
    sale(QStringLiteral("XSC"), QStringLiteral("2026-01-05"), {{"10000002", 1, 10, 4}}, 0);
    customerReturn(QStringLiteral("XTB"), QStringLiteral("2026-01-04"), {{"10000002", 1, 10, 4}}, 0);
    // Done before the approval, so that the return is booked for the second customer. Each of the
    // two refused documents then concerns a different customer.
    execSql(QStringLiteral("update jxc_xsthd set kh_sn='100002' where gl_djh='XTB'"));
    ASSERT_EQ(approveSpxs(QStringLiteral("XSB")), R::Done);
    ASSERT_EQ(approveSpxs(QStringLiteral("XSC")), R::Done);
    ASSERT_EQ(approveXsth(QStringLiteral("XTB")), R::Done);
    // The return's refund goes out as a negative collection, as its dialog proposes it.
    QString later;
    for (const auto& [djh, amount, date] : {std::tuple{"XSB", 100.0, "2025-12-31"}, std::tuple{"XTB", -10.0, "2025-12-31"},
                                            std::tuple{"XSC", 10.0, "2026-01-06"}}) {
        const FinanceOutcome o = saveSettlement({QLatin1String(djh), amount, "1001", "现金", {}, QLatin1String(date), false});
        ASSERT_TRUE(o.ok) << djh << o.message.toStdString();
        // After the loop this holds the number of the last collection, the one on XSC, which is
        // taken back further down.
        later = o.djh;
    }
    ASSERT_EQ(settleYear(2025, QStringLiteral("2026-01-05")), QString());
    // Confirms the premise: both collections dated 2025-12-31 are in the customers' ledger after
    // the year is settled. Without them the refusals below would have another cause.
    ASSERT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_rq='2025-12-31'")), 2);

    const QStringList before = state();
    for (const char* djh : {"XSB", "XTB"}) {
        SCOPED_TRACE(djh);
        QStringList asked;
        const DocOutcome o = unCheck(QLatin1String(djh), XsView::Documents, true, &asked);
        EXPECT_EQ(o.result, R::Refused);
        EXPECT_EQ(o.message, settledYearText(QStringLiteral("取消审核")));
        // Refused before the operator is asked to confirm.
        EXPECT_EQ(asked, QStringList{});
        EXPECT_EQ(state(), before);
    }
    // An approved collection on a sale blocks its un-approval, so it is taken back first. Its date
    // of 2026-01-06 lies outside the settled year, which is why this works.
    ASSERT_TRUE(reverseRegistration(later).ok);
    EXPECT_EQ(unCheck(QStringLiteral("XSC")).result, R::Done);
    // Looks at both number columns, since a row may belong to the sale itself or be a collection
    // that only refers to it.
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh='XSC' or gl_djh2='XSC'")), 0);
}

// An order line is marked as used when the sale built from it is approved, and must be free again
// after the un-approval. Mind that ls_dhbz differs by table: on the sale's line it holds the order
// line's id, and on the order's line a mark of 0 or 1.
TEST_F(XsdjcxTest, OrderLinesReopen)
{
    // An approved order's line carries its own id as its key.
    execSql(QStringLiteral("insert into jxc_xssp (gl_djh,g_sn,ls_sl,ls_dhbz) values ('XD1','10000001',3,0)"));
    execSql(QStringLiteral("update jxc_xssp set id2=id where gl_djh='XD1'"));
    const QString id = getSqlValue(QStringLiteral("select id from jxc_xssp where gl_djh='XD1'"));
    sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 30);
    // Links the sale's line to its order by order number and line id. Without this link the
    // approval could not find the order line.
    execSql(QStringLiteral("update jxc_lsxssp set gl_djh2='XD1', ls_dhbz=? where gl_djh='XS1'"), {id.toInt()});
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);
    ASSERT_EQ(getSqlValue(QStringLiteral("select ls_dhbz from jxc_xssp where gl_djh='XD1'")), QStringLiteral("1"));
    ASSERT_EQ(unCheck(QStringLiteral("XS1")).result, R::Done);
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_dhbz from jxc_xssp where gl_djh='XD1'")), QStringLiteral("0"));
}

// Follows the mark ls_th and ls_fdmc on the sale: unset while returns are only prepared, set by
// the first save, refusing a second save, and then holding the sale against un-approval, change
// and deletion.
TEST_F(XsdjcxTest, WholeReturnRefusedForReturnsAndOnceSaved)
{
    sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 30);
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);
    // No XT1 exists at this point, so the refusal rests on the number's first letters and not on a
    // document found.
    EXPECT_EQ(wholeXsthRefusal(QStringLiteral("XT1")), QStringLiteral("单据XT1不能退货，只有“XS”开头的单据才能退货！"));

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    XsthHeader h;
    h.partnerSn = QStringLiteral("100001");
    h.ckSn = QStringLiteral("100001");
    h.uSn = QStringLiteral("1001");
    h.date = today;
    h.yfje = 30;
    h.kmmc = QStringLiteral("现金");
    // Copies the sale's lines into a new return and gives its number. The copy is not yet saved:
    // jxc_xsthsp has the lines, but no header exists and the sale is unmarked.
    const auto prepare = [&] {
        const XsthWholeSale w = prepareWholeXsth(QStringLiteral("XS1"), docOpeningNumber(xsthKind()), today);
        EXPECT_TRUE(w.found);
        return w.number;
    };
    // Two returns prepared; before either is saved a whole return is still allowed.
    const QString first = prepare();
    // The lines are put under another operator's name before the second return is prepared, as if
    // two clerks had each opened one. The numbers must then differ.
    execSql(QStringLiteral("update jxc_xsthsp set a_name='other' where gl_djh=?"), {first});
    const QString second = prepare();
    ASSERT_NE(first, second);
    EXPECT_EQ(wholeXsthRefusal(QStringLiteral("XS1")), QString());
    // Back under the test's own operator, before the first return is saved.
    execSql(QStringLiteral("update jxc_xsthsp set a_name='admin' where gl_djh=?"), {first});

    // The number returned by the save is used from here on, since it is the one the sale must name
    // in ls_fdmc.
    const QString saved = saveXsth(first, docEntryFigures(xsthKind(), first), h, false, QStringLiteral("XS1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_fdmc from jxc_lsxsd where gl_djh='XS1'")), saved);
    EXPECT_EQ(wholeXsthRefusal(QStringLiteral("XS1")), QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));

    // The second save of a whole return of the same sale saves nothing.
    const int headers = count(QStringLiteral("jxc_xsthd"));
    try {
        saveXsth(second, docEntryFigures(xsthKind(), second), h, false, QStringLiteral("XS1"));
        // Reached only if the save did not throw, which would be a second whole return of one
        // sale.
        ADD_FAILURE() << "saved twice";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
    }
    EXPECT_EQ(count(QStringLiteral("jxc_xsthd")), headers);
    // Still the first return's number: the refused save must not have put its own there.
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_fdmc from jxc_lsxsd where gl_djh='XS1'")), saved);
    // The sale stays approved while the return names it, and keeps the mark.
    const DocOutcome o = unCheck(QStringLiteral("XS1"));
    EXPECT_EQ(o.result, R::Refused);
    EXPECT_EQ(o.message, QStringLiteral("该单据已有退货信息，不能取消审核！请先删除销售退货单“") + saved + QStringLiteral("”，然后再取消审核！"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_th from jxc_lsxsd where gl_djh='XS1'")), QStringLiteral("1"));

    // Left pending under its return by an older program, it is neither changed nor deleted either.
    execSql(QStringLiteral("update jxc_lsxsd set ls_status=0 where gl_djh='XS1'"));
    // The deletion must stop before the first line is removed, so lines are counted as well as the
    // header.
    const int saleLines = count(QStringLiteral("jxc_lsxssp"));
    try {
        docDeletePending(spxsKind(), QStringLiteral("XS1"));
        ADD_FAILURE() << "deleted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("该单据已有退货信息，不能修改或删除！请先删除销售退货单“") + saved + QStringLiteral("”，然后再修改或删除！"));
    }
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp")), saleLines);
    EXPECT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh='XS1'")), 1);
}

TEST_F(XsdjcxTest, TwoWorkstationsUnapproveOnceAndSaveOneWholeReturn)
{
    sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 30);
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);
    const QStringList approved = state();
    {
        // The other workstation has just set the sale pending and is still reversing it.
        OtherWorkstation other(*this, [](QSqlDatabase& db) {
            return QSqlQuery(db).exec(QStringLiteral("update jxc_lsxsd set ls_status=0 where gl_djh='XS1' and ls_status=1"));
        }, kPostingLockKey, 400);
        // Waits until the other side holds the lock and its change; an empty text means it does.
        // Without this, the un-approval below could run first and the test would depend on timing.
        ASSERT_EQ(other.waitHeld(), QString());
        const int logBefore = logRows();
        const DocOutcome o = unCheck(QStringLiteral("XS1"));
        // Joined before the outcome is judged, so that the other side's change is finished when
        // the rows are touched again.
        other.join();
        EXPECT_EQ(o.result, R::AlreadyDone);
        // Only the other workstation's reversal may take the stock back: this one took nothing.
        execSql(QStringLiteral("update jxc_lsxsd set ls_status=1 where gl_djh='XS1'"));
        // The other side changed only ls_status, which has just been set back to 1. A second
        // reversal here would have left the 3 returned to stock, and the tables would differ.
        EXPECT_EQ(state(), approved);
        EXPECT_EQ(logRows(), logBefore);
    }

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Prepared once for both rounds. Each save is refused, so the prepared lines stay unsaved and
    // can be tried again.
    const XsthWholeSale w = prepareWholeXsth(QStringLiteral("XS1"), docOpeningNumber(xsthKind()), today);
    ASSERT_TRUE(w.found);
    XsthHeader h;
    h.partnerSn = QStringLiteral("100001");
    h.ckSn = QStringLiteral("100001");
    h.uSn = QStringLiteral("1001");
    h.date = today;
    h.yfje = 30;
    h.kmmc = QStringLiteral("现金");
    // The other workstation is saving its whole return of the same sale, outside the posting lock,
    // so only the save's mark of the sale stands between them. Its mark is committed before this
    // save reads the sale, or (PostgreSQL) held until this save waits on it, the checks read past.
    // SQLite's write lock lets this save start only after the other's commit.
    const qint64 backend = isPostgres() ? getSqlValue(QStringLiteral("select pg_backend_pid()")).toLongLong() : 0;
    for (const bool commitsFirst : {true, false}) {
        SCOPED_TRACE(commitsFirst ? "the other commits first" : "the other commits while this save waits on its mark");
        // Clears the mark left by the round before. The other side's update needs ls_th 0, and
        // without the reset it would match no row in the second round.
        execSql(QStringLiteral("update jxc_lsxsd set ls_th=0, ls_fdmc='' where gl_djh='XS1'"));
        OtherWorkstation other(*this, [](QSqlDatabase& db) {
            return QSqlQuery(db).exec(QStringLiteral("update jxc_lsxsd set ls_th=1, ls_fdmc='XT9' where gl_djh='XS1' and ls_th=0"));
        }, 0, 0, commitsFirst || !isPostgres() ? std::function<bool(QSqlDatabase&)>() : backendWaitsForLock(backend));
        ASSERT_EQ(other.waitHeld(), QString());
        // In the first round the other side's commit is complete before the save begins. In the
        // second it is still open, so the save meets the uncommitted mark.
        if (commitsFirst)
            other.join();
        QString refusal;
        try {
            saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, false, QStringLiteral("XS1"));
        } catch (const DbError& e) {
            refusal = e.message();
        }
        // Needed for the second round, where the other side has not been joined yet; the checks
        // below then read committed data.
        other.join();
        EXPECT_EQ(refusal, QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
        EXPECT_EQ(count(QStringLiteral("jxc_xsthd")), 0);
        // XT9 is the other side's return, so the save that lost did not overwrite the winner's
        // number.
        EXPECT_EQ(getSqlValue(QStringLiteral("select ls_fdmc from jxc_lsxsd where gl_djh='XS1'")), QStringLiteral("XT9"));
    }
}

// A sale taken back and deleted by another workstation while this one holds its whole return,
// before the return is saved or between its save and its approval: the save and the approval,
// under the posting lock, find no sale and refuse, naming it; nothing moves.
TEST_F(XsdjcxTest, ASaleDeletedUnderAnOpenReturnIsRefusedAtTheSaveAndTheApproval)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString gone = QStringLiteral("销售单“XS1”已经删除，\r\n\r\n不能退货！");
    XsthHeader h;
    // One assignment for both because the customer and the warehouse happen to have the same code
    // in the test data.
    h.partnerSn = h.ckSn = QStringLiteral("100001");
    h.uSn = QStringLiteral("1001");
    h.date = today;
    h.yfje = 30;
    h.sfje = 30;
    h.kmmc = QStringLiteral("现金");
    // The sale is deleted at two different moments. In the first round there are only copied lines
    // and the save must refuse; in the second the return is already saved and its approval must
    // refuse.
    for (const bool saveFirst : {false, true}) {
        SCOPED_TRACE(saveFirst ? "deleted between the save and the approval" : "deleted between the copy and the save");
        // Clears the returns of the round before. The sale itself is deleted within each round, so
        // XS1 can be inserted again.
        execSql(QStringLiteral("delete from jxc_xsthsp"));
        execSql(QStringLiteral("delete from jxc_xsthd"));
        sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 30);
        ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);
        const XsthWholeSale w = prepareWholeXsth(QStringLiteral("XS1"), docOpeningNumber(xsthKind()), today);
        ASSERT_TRUE(w.found) << w.refusal.toStdString();
        const QString saved = saveFirst ? saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, false, QStringLiteral("XS1")) : QString();
        // Ties the number to the round: there is one if and only if the return was saved.
        ASSERT_EQ(saved.isEmpty(), !saveFirst);

        // A data module with a connection of its own to the same database, so its changes reach
        // this workstation only as committed rows.
        TF_DataModule other(nullptr, QStringLiteral("ADOConnSales"));
        other.openMain(target());
        // A PostgreSQL session starts with its default search path. The test's tables are in their
        // own schema, so the new session has to be pointed there too.
        if (isPostgres())
            other.keepSessionSetting(QStringLiteral("set search_path to ") + pgSchemaName());
        // From here until the module is switched back, the calls go over the other workstation's
        // connection.
        setDataModule(&other);
        const DocOutcome back = unCheck(QStringLiteral("XS1"));
        if (saveFirst) {
            // The saved return holds the sale; only a writer that asks nothing takes it away.
            EXPECT_EQ(back.result, R::Refused);
            // The un-approval has just been refused, so the sale is removed by plain deletes that
            // bypass the program's checks. This produces a saved return without its sale.
            execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh='XS1'"));
            execSql(QStringLiteral("delete from jxc_lsxsd where gl_djh='XS1'"));
        } else {
            EXPECT_EQ(back.result, R::Done) << back.message.toStdString();
            // Possible because the un-approval went through: the sale is pending now and no saved
            // return holds it.
            docDeletePending(spxsKind(), QStringLiteral("XS1"));
        }
        // The test's own module is put back before the other connection closes, so no later call
        // goes to a closed one.
        setDataModule(module.get());
        other.closeMain();
        ASSERT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh='XS1'")), 0);
        // Read after the sale is gone, so what is compared is the effect of the refused save or
        // approval alone.
        const QStringList before = state();

        if (saveFirst) {
            const DocOutcome o = approveDocument(xsthKind(), saved, {.skipBarrier = true, .answeredAll = true});
            EXPECT_EQ(o.result, R::Refused);
            EXPECT_TRUE(o.message.contains(gone)) << o.message.toStdString();
        } else {
            // Saving alone and saving with immediate approval are both tried, since both must
            // notice the missing sale.
            for (const bool approveNow : {false, true}) {
                QString refusal;
                try {
                    saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, approveNow, QStringLiteral("XS1"));
                } catch (const DbError& e) {
                    refusal = e.message();
                }
                EXPECT_EQ(refusal, gone);
                EXPECT_EQ(count(QStringLiteral("jxc_xsthd")), 0);
            }
        }
        EXPECT_EQ(state(), before);
    }
}

// A year-end removes the sales of its year and leaves the returns dated after it that name them:
// those are approved as before, the sale being no station's deletion.
TEST_F(XsdjcxTest, AReturnWhoseSaleTheYearEndRemovedIsStillApproved)
{
    const QString date = QStringLiteral("2026-01-10");
    XsthHeader h;
    h.partnerSn = h.ckSn = QStringLiteral("100001");
    h.uSn = QStringLiteral("1001");
    h.date = date;
    h.yfje = 30;
    h.kmmc = QStringLiteral("现金");
    QStringList saved;
    // One number has the sale's date, 2025-06-10, in its digits and the other has no date at all.
    // Both returns must be approved, whichever form the number has.
    for (const char* djh : {"XS25061000001", "XS1"}) {
        sale(QLatin1String(djh), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 0);
        ASSERT_EQ(approveSpxs(QLatin1String(djh)), R::Done);
        const XsthWholeSale w = prepareWholeXsth(QLatin1String(djh), QString(), date);
        ASSERT_TRUE(w.found) << w.refusal.toStdString();
        // Saved without approval. The sales are removed by the year-end below, and the returns are
        // approved only after that.
        saved << saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, false, QLatin1String(djh));
    }
    ASSERT_EQ(settleYear(2025, QStringLiteral("2026-01-05")), QString());
    // Confirms that the year-end removed both sales, because otherwise the approvals below would
    // simply find them.
    ASSERT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh in ('XS25061000001','XS1')")), 0);
    for (const QString& djh : saved) {
        SCOPED_TRACE(djh.toStdString());
        EXPECT_EQ(approveXsth(djh), R::Done);
        EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_xsthd where gl_djh=?"), {djh}), QStringLiteral("1"));
    }
}

// Runs the queries behind the views without a window. Goods 10000001 is sold 3 and 2 and returned
// 1; goods 10000002 is sold as one carton of 10. The expected lists and sums below follow from
// these and from XS9.
TEST_F(XsdjcxTest, ViewsAndDailyChart)
{
    // 10 of the 30 is received, so 20 stays open. The other documents are paid or refunded in
    // full, which is why this is the one listed under "qk".
    sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 10);
    // A carton of ten: its purchase price counts per box.
    sale(QStringLiteral("XS2"), QStringLiteral("2025-06-11"), {{"10000002", 1, 80, 30, 10}}, 80, {{"ls_note", "含100%折扣"}});
    customerReturn(QStringLiteral("XT1"), QStringLiteral("2025-06-10"), {{"10000001", 1, 10, 4}}, 10);
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);
    ASSERT_EQ(approveSpxs(QStringLiteral("XS2")), R::Done);
    ASSERT_EQ(approveXsth(QStringLiteral("XT1")), R::Done);
    execSql(QStringLiteral("insert into jxc_htgl (gl_djh,ht_sn,ht_name) values ('XS1','HT01','合同')"));

    // Runs a query and returns one column, by index, as text. finish() releases the result before
    // the next query is opened.
    const auto column = [](const QString& sql, const QVariantList& params, int c) {
        QStringList out;
        QSqlQuery& q = openSelect(sql, params);
        while (q.next())
            out << sqlText(q.value(c));
        q.finish();
        return out;
    };
    const auto numbers = [](const QStringList& texts) {
        std::vector<double> out;
        for (const QString& t : texts)
            out.push_back(t.toDouble());
        return out;
    };
    // The same parameter list serves several queries, so it is emptied first; values left from the
    // query before would no longer match the placeholders.
    const auto whole = [](const PagedSelect& s, QVariantList* p) {
        p->clear();
        return wholeSql(s, p);
    };
    const auto documents = [&](const DocumentFilter& f, int c = 0) {
        QVariantList p;
        const QString sql = whole(documentsQuery(salesDocumentQuery(), f), &p);
        return column(sql, p, c);
    };
    DocumentFilter f{{}, QStringLiteral("2025-06-01"), QStringLiteral("2025-06-30"), {}, {}, {}, {}};
    // Newest first; the sale before the return on one day.
    EXPECT_EQ(documents(f), (QStringList{"XS9", "XS2", "XS1", "XT1"}));
    // Read at column 25 in the order of the list above: XS9, XS2, XS1, XT1. The contract belongs
    // to XS1, so it stands third and the others are empty.
    EXPECT_EQ(documents(f, 25), (QStringList{"", "", "HT01", ""}));
    f.kind = QStringLiteral("xt");
    EXPECT_EQ(documents(f), QStringList{"XT1"});
    f.kind = QStringLiteral("qk");
    EXPECT_EQ(documents(f), QStringList{"XS1"});
    f.kind.clear();
    // The key is taken literally: % is no wildcard.
    f.keyword = QStringLiteral("100%");
    EXPECT_EQ(documents(f), QStringList{"XS2"});
    // As a wildcard this would match the whole list. Only the note of XS2 contains a percent sign.
    f.keyword = QStringLiteral("%");
    EXPECT_EQ(documents(f), QStringList{"XS2"});
    // The quote in the keyword must reach the query as data; put into the SQL text unescaped it
    // would end the string early and raise an error.
    f.keyword = QStringLiteral("x's");
    EXPECT_EQ(documents(f), QStringList{});

    // "qk" is no ledger kind: the ledger views are empty under it.
    f = DocumentFilter{QStringLiteral("qk"), QStringLiteral("2025-06-01"), QStringLiteral("2025-06-30"), {}, {}, {}, {}};
    QVariantList p;
    // The list p is passed by reference, so column() reads it after whole() has filled it,
    // whichever argument is evaluated first.
    EXPECT_TRUE(column(whole(goodsTotalsQuery(salesDocumentQuery(), f), &p), p, 0).isEmpty());
    f.kind.clear();
    // For the first goods 3 and 2 sold less 1 returned gives 4. For the second one carton of ten
    // counts as 10, so totals are in basic units.
    EXPECT_EQ(numbers(column(whole(goodsTotalsQuery(salesDocumentQuery(), f), &p), p, 3)), (std::vector<double>{4, 10}));
    // Newest first as in the document list, with the sale ahead of the return on 10 June. XS2 is
    // absent because it sold the other goods.
    EXPECT_EQ(column(whole(ledgerRowsQuery(salesDocumentQuery(), f, QStringLiteral("10000001")), &p), p, 1), (QStringList{"XS9", "XS1", "XT1"}));

    // The chart: sums per day over sales and returns; one goods from its sale lines.
    p.clear();
    const QString chart = xsChartSql(QStringLiteral("2025-06-01"), QStringLiteral("2025-06-30"), {}, {}, &p);
    EXPECT_EQ(column(chart, p, 0), (QStringList{"2025-06-10", "2025-06-11", "2025-06-20"}));
    // On 10 June 3 sold less 1 returned is 2, on 11 June the carton counts as 10, and on 20 June
    // XS9 adds 2.
    EXPECT_EQ(numbers(column(chart, p, 1)), (std::vector<double>{2, 10, 2}));
    p.clear();
    const QString one = xsChartSql(QStringLiteral("2025-06-01"), QStringLiteral("2025-06-30"), {}, QStringLiteral("10000002"), &p);
    EXPECT_EQ(column(one, p, 0), QStringList{"2025-06-11"});
    // 80 less ten boxes at 3.
    EXPECT_EQ(column(one, p, 3).value(0).toDouble(), 50);
}

// Through the window as the operator drives it: a sale and a return un-approved from the list, a
// sale returned whole into the return window and saved there.
// "打快递单" hands the selected sale to the waybill dialog by a typed hand-off.
TEST_F(XsdjcxTest, WaybillButtonHandsTheSelectedSaleToTheWaybillDialog)
{
    registerSalesWindows();
    // The waybill dialog is among the admin windows, so these are registered besides the sales
    // ones.
    registerAdminWindows();
    const QString kddy = csKddy;
    // Set before the window is created, since the button is expected to be visible under it. The
    // old value is kept and put back after the click, as this is a program variable shared with
    // other tests.
    csKddy = QStringLiteral("1");
    sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 30);
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);
    TF_Xsdjcx q;
    WaybillHandOff handed;
    int opened = 0;
    // Takes the place of running the dialog modally. The hand-off is copied out during the call,
    // so nothing depends on how long the dialog lives.
    q.runWaybill = [&](QDialog& d) {
        ++opened;
        if (auto* w = qobject_cast<TF_Kdddy_Sele*>(&d))
            handed = w->handOff();
    };
    q.FormActivate();
    q.query->setPeriod(QDate(2025, 6, 1), QDate(2025, 6, 30));
    q.query->search();
    // XS9 is newer and stands above XS1 in the list, so the row is looked for by number and made
    // current explicitly.
    PagedQueryModel& m = q.query->model(0);
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.data(m.index(r, 0)).toString() == QLatin1String("XS1"))
            q.query->grid(0)->view()->setCurrentIndex(m.index(r, 0));
    ASSERT_FALSE(q.btnKdd->isHidden());
    q.btnKddClick();
    csKddy = kddy;
    // Exactly one dialog, so a click that opened none cannot pass on the default hand-off.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(handed.mode, WaybillHandOff::Mode::Add);
    EXPECT_EQ(handed.glDjh, QStringLiteral("XS1"));
}

// "查看合同(&Z)" of the document list: offered for a sale with a contract, which the viewer shows
// even when its handler has left; a sale without one is told so.
TEST_F(XsdjcxTest, ContractMenuShowsTheSalesContract)
{
    registerSalesWindows();
    sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 30);
    sale(QStringLiteral("XS2"), QStringLiteral("2025-06-11"), {{"10000001", 1, 10, 4}}, 10);
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);
    ASSERT_EQ(approveSpxs(QStringLiteral("XS2")), R::Done);
    // The handler 9999 is not among the users the test sets up. The viewer must still open and
    // show an empty name, which is the third text expected at the end.
    insertRow(QStringLiteral("jxc_htgl"), {{"gl_djh", "XS1"}, {"ht_sn", "HT01"}, {"ht_name", "年度供货合同"}, {"ht_type", "kh"},
                                           {"ghs_sn", "100001"}, {"u_sn", "9999"}, {"ht_rq", "2025-06-01"}, {"ht_note", "条款"}});
    TF_Xsdjcx q;
    QStringList viewed;
    // Collects what the viewer shows and answers as if it had been closed. Other dialogs are
    // closed in the same way without leaving a trace.
    q.runModal = [&](QDialog& d) {
        if (auto* v = qobject_cast<TF_Htgl_Chakan*>(&d))
            viewed << v->lName->text() << v->lPartner->text() << v->lUser->text() << v->tNote->toPlainText();
        return int(QDialog::Rejected);
    };
    q.FormActivate();
    q.query->setPeriod(QDate(2025, 6, 1), QDate(2025, 6, 30));
    q.query->search();
    // Makes the row with this number current and returns the document the window then considers
    // selected, so that a number missing from the list fails at the caller's ASSERT.
    const auto select = [&](const QString& djh) {
        PagedQueryModel& m = q.query->model(0);
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.data(m.index(r, 0)).toString() == djh)
                q.query->grid(0)->view()->setCurrentIndex(m.index(r, 0));
        return q.query->currentDocument();
    };
    // The menu as the right click shows it: its item for the contract follows the current row.
    QMenu* menu = q.query->listMenu(0);
    ASSERT_NE(menu, nullptr);
    // The signal is emitted by hand because the menu is brought up to date when the context menu
    // is requested. Taking the item without it could give its state for the row selected before.
    const auto contractItem = [&] {
        emit q.query->grid(0)->view()->customContextMenuRequested(QPoint(5, 5));
        QAction* found = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("查看合同(&Z)"))
                found = a;
        return found;
    };
    ASSERT_EQ(select(QStringLiteral("XS2")), QStringLiteral("XS2"));
    QAction* item = contractItem();
    ASSERT_NE(item, nullptr);
    // Fixes the item's place in the menu as the fourth entry, counting from 0.
    EXPECT_EQ(menu->actions().indexOf(item), 3);
    EXPECT_FALSE(item->isEnabled());
    menu->hide();
    // Earlier prompts are dropped so that the next comparison sees the texts of this one call.
    prompt->clear();
    // Called directly because triggering a disabled action does nothing in Qt, and the message for
    // a sale without a contract would not be reached.
    q.viewContract();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("该单据没有合同！")});
    EXPECT_TRUE(viewed.isEmpty());

    ASSERT_EQ(select(QStringLiteral("XS1")), QStringLiteral("XS1"));
    // Fetched again after the row has changed, so that its enabled state belongs to XS1.
    item = contractItem();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    menu->hide();
    EXPECT_EQ(viewed, (QStringList{QStringLiteral("年度供货合同"), QStringLiteral("普通客户"), QString(), QStringLiteral("条款")}));
}

TEST_F(XsdjcxTest, WindowUnapprovesAndReturnsASaleWhole)
{
    registerSalesWindows();
    sale(QStringLiteral("XS1"), QStringLiteral("2025-06-10"), {{"10000001", 3, 10, 4}}, 30);
    customerReturn(QStringLiteral("XT1"), QStringLiteral("2025-06-11"), {{"10000002", 1, 8, 4}}, 8);
    // Both documents are pending here. The test comes back to this snapshot twice, after
    // un-approving in either order.
    const QStringList before = state();
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);
    ASSERT_EQ(approveXsth(QStringLiteral("XT1")), R::Done);

    // What the return window showed when the query opened it.
    QStringList shown;
    TF_Xsdjcx q;
    q.runModal = [&](QDialog& d) {
        if (auto* r = qobject_cast<TF_Xsth*>(&d)) {
            // Three texts for each return window opened: its line count, the customer and the rows
            // stored under its number for the goods sold. They are checked further down once the
            // whole return has been started.
            shown << QString::number(r->lineCount()) << r->tpartner->text()
                  << QString::number(count(QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh=? and g_sn='10000001'"), {r->number()}));
            shot(*r, QStringLiteral("xsdjcx-whole-return"));
            // Closed without saving: its lines go and the sale stays free.
            prompt->answers = {Prompt::Answer::No};
            r->reject();
        }
        return int(QDialog::Rejected);
    };
    QStringList printed;
    q.runReport = [&](const Report& r) {
        // Records which view was current at each print, so both the number of reports and their
        // order can be compared.
        printed << QString::number(int(q.view()));
        pdf(r, QStringLiteral("xsdjcx-print-%1").arg(int(q.view())));
    };
    q.FormActivate();
    // Searches again on each call, because an un-approval changes the rows and the list held from
    // before would be out of date.
    const auto select = [&](const QString& djh) {
        q.query->setPeriod(QDate(2025, 6, 1), QDate(2025, 6, 30));
        q.query->search();
        PagedQueryModel& m = q.query->model(0);
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.data(m.index(r, 0)).toString() == djh)
                q.query->grid(0)->view()->setCurrentIndex(m.index(r, 0));
        return q.query->currentDocument();
    };
    for (const char* djh : {"XS1", "XT1"}) {
        ASSERT_EQ(select(QLatin1String(djh)), QLatin1String(djh));
        // The answer is given anew for each document, as each un-approval asks its own
        // confirmation.
        prompt->answers = {Prompt::Answer::Yes};
        q.btn_UnChkClick();
    }
    // On failure the prompts seen are printed, since a refusal in the window appears there and not
    // as a return value.
    EXPECT_EQ(state(), before) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompt->saw(reversalQuestion(QStringLiteral("XS1"))));

    // Each view shown and printed as the operator sees it.
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);
    ASSERT_EQ(approveXsth(QStringLiteral("XT1")), R::Done);
    for (XsView v : {XsView::Documents, XsView::Totals, XsView::Detail, XsView::Chart}) {
        q.setView(v);
        EXPECT_GT(q.query->model(int(v)).rowCount(), 0) << int(v);
        shot(q, QStringLiteral("xsdjcx-view-%1").arg(int(v)));
        // The chart is left out of printing, so three reports are expected in the end: views 0, 1
        // and 2.
        if (v != XsView::Chart)
            q.query->btnPrintClick();
    }
    q.rbLine->setChecked(true);
    shot(q, QStringLiteral("xsdjcx-view-3-line"));
    // The chart draws the days its list shows, the amount when chosen.
    q.comContent->setCurrentIndex(1);
    const PagedQueryModel& days = q.query->model(int(XsView::Chart));
    // The cast gives null if the chart still draws another kind of series, so the ASSERT also
    // proves that the radio button took effect. value(0) gives null for an empty list instead of
    // failing.
    auto* line = qobject_cast<QLineSeries*>(q.chartView->chart()->series().value(0));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->count(), days.rowCount());
    // Looked up by name, so the comparison does not depend on the column order of the query.
    const int xsje = days.record().indexOf(QLatin1String("xsje"));
    for (int r = 0; r < days.rowCount(); ++r)
        EXPECT_DOUBLE_EQ(line->at(r).y(), days.data(days.index(r, xsje)).toDouble()) << r;
    // The goods chooser sorts on a header click, the other way on a second one.
    q.showGoodsChooser();
    const auto firstGoods = [&] { return q.Q_GoodsCX.data(q.Q_GoodsCX.index(0, 0)).toString(); };
    const auto lastGoods = [&] { return q.Q_GoodsCX.data(q.Q_GoodsCX.index(q.Q_GoodsCX.rowCount() - 1, 0)).toString(); };
    // With a single row the first and last are the same and neither sort direction could be told
    // apart.
    ASSERT_GT(q.Q_GoodsCX.rowCount(), 1);
    emit q.gridGoods->view()->horizontalHeader()->sectionClicked(0);
    const QString lowest = firstGoods();
    emit q.gridGoods->view()->horizontalHeader()->sectionClicked(0);
    // After the second click the smallest value has moved from the first row to the last. Together
    // with the larger value on top, this shows a reversed order and not merely a changed one.
    EXPECT_EQ(lastGoods(), lowest);
    EXPECT_GT(firstGoods(), lowest);
    q.panelGoods->hide();
    EXPECT_EQ(printed, (QStringList{"0", "1", "2"}));
    // Outside the document list the un-approval is refused.
    prompt->clear();
    // The window is still on the chart, the last view of the loop above, so this click must be
    // refused without a confirmation.
    q.btn_UnChkClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("取消审核操作只能在“单据表”进行。")});
    q.setView(XsView::Documents);
    ASSERT_EQ(select(QStringLiteral("XT1")), QStringLiteral("XT1"));
    prompt->answers = {Prompt::Answer::Yes};
    // This time the return goes first and the sale second. The snapshot must be reached in this
    // order as well.
    q.btn_UnChkClick();
    ASSERT_EQ(select(QStringLiteral("XS1")), QStringLiteral("XS1"));
    prompt->answers = {Prompt::Answer::Yes};
    q.btn_UnChkClick();
    EXPECT_EQ(state(), before);

    // The whole return is refused in the chart and for a return.
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), R::Done);
    q.setView(XsView::Chart);
    prompt->clear();
    q.btn_ZdthClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("整单退货不能在统计图界面完成！")});
    q.setView(XsView::Documents);
    ASSERT_EQ(select(QStringLiteral("XS1")), QStringLiteral("XS1"));
    ASSERT_TRUE(q.btn_Zdth->isEnabled());
    q.btn_ZdthClick();
    // The three texts of one window: the click opened exactly one return window.
    ASSERT_EQ(shown.size(), 3);
    // One line in the window and one stored row for goods 10000001, so the sale's line was copied
    // once before the window was shown.
    EXPECT_EQ(shown.at(0), QStringLiteral("1"));
    EXPECT_EQ(shown.at(1), QStringLiteral("普通客户"));
    EXPECT_EQ(shown.at(2), QStringLiteral("1"));
    // The copy was abandoned unsaved, so the sale carries no mark and can still be returned whole
    // below.
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_th from jxc_lsxsd where gl_djh='XS1'")), QStringLiteral("0"));
    // Removes the stored return lines, so the next whole return starts with an empty table.
    execSql(QStringLiteral("delete from jxc_xsthsp"));

    // From the return window's "整单退货(F7)": the query fills that window and closes.
    TF_Xsth r;
    bool closed = false;
    // Plays the operator inside the query that the return window opens: search, select XS1, press
    // the whole-return button. Its result is handed back as if the dialog had been run modally,
    // and the return window acts on it.
    r.runModal = [&](QDialog& d) {
        auto* fromReturn = qobject_cast<TF_Xsdjcx*>(&d);
        if (!fromReturn)
            return int(QDialog::Rejected);
        fromReturn->FormActivate();
        fromReturn->query->setPeriod(QDate(2025, 6, 1), QDate(2025, 6, 30));
        fromReturn->query->search();
        PagedQueryModel& m = fromReturn->query->model(0);
        for (int row = 0; row < m.rowCount(); ++row)
            if (m.data(m.index(row, 0)).toString() == QLatin1String("XS1"))
                fromReturn->query->grid(0)->view()->setCurrentIndex(m.index(row, 0));
        fromReturn->btn_ZdthClick();
        // The query must close itself with Accepted. A refusal would leave its result at Rejected,
        // and the return window would not be filled.
        closed = fromReturn->result() == QDialog::Accepted;
        return fromReturn->result();
    };
    r.FormActivate();
    // The button depends on the sales query being registered, which registerSalesWindows() did at
    // the start of the test.
    ASSERT_TRUE(r.btnZdth->isEnabled()) << "the registered sales query enables the whole return";
    prompt->clear();
    r.btnZdthClick();
    EXPECT_TRUE(closed) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(r.lineCount(), 1);
    // With the sale's lines in the window, the customer is fixed to that of the sale and can no
    // longer be changed.
    EXPECT_FALSE(r.tpartner->isEnabled());
}

}  // namespace
