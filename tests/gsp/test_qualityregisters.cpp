/*
 * Exercises the ledger side of two registers against a test database: one moves goods from a
 * warehouse into the unqualified one, the other writes destroyed goods off. The fixture lays down
 * goods, stock, batch, ledger and month rows and inserts pending registers directly; the tests
 * then approve and un-approve them through the posting functions and compare table rows, with a
 * snapshot before approval and another after un-approval. Other tests cover the line checks, draft
 * import, lists holding codes without a row, and a competing approval. The global csKc decides
 * whether stock may go negative, so a test sets it before the call it should affect.
 */
#include <QDate>
#include <QSqlQuery>
#include <vector>

#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/posting.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"
#include "core/values.h"
#include "gsp/bhgdjrules.h"
#include "gsp/ypxhdjrules.h"
#include "purchase/jhysrules.h"
#include "tests/support/agreeing.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

using R = DocResult;

const QString kMain = QStringLiteral("100001");
// The expected rows below spell this code out as 100002, so a different value of the constant
// would break them.
const QString kBad = kUnqualifiedWarehouse;
// Lies in the month that SetUp opens with initKcjs, so postings of this date land in the 2025-02
// month rows that receive() brings up to date.
const QString kDate = QStringLiteral("2025-02-10");

// Filled by position in the order ph, yxq, scrq, mjph, and members left out keep their defaults.
// Batch with just a number and "2028-01" therefore still has scrq 2024-06-01 and an empty mjph.
struct Batch {
    QString ph = QStringLiteral("P1"), yxq = QStringLiteral("2027-06"), scrq = QStringLiteral("2024-06-01"), mjph;
};

// Holds no data of its own: what the helpers build lives in the database, and the settings it
// changes are globals. The helpers depend on order: goods() first, then receive(), then the
// register.
class QualityRegisterTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // Two decimals for amounts and costs, which is why an average of 50 / 15 is expected as
        // 3.33 further down.
        jeDigits = 2;
        // These are globals rather than members, so a value left by an earlier test, such as csKc
        // at "1", has to be replaced here before the next one starts.
        csShdj = QStringLiteral("0");
        csKc = QStringLiteral("0");
        initKcjs(QStringLiteral("2025-02"));
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_forbid,ghs_chk) values ('200001','华东医药','HDYY',0,1)"));
    }

    // Creates the goods with g_kc at 0. It must run before receive(), whose update of the goods
    // total would otherwise match no row and pass silently.
    void goods(const QString& g, double pjjj = 1.5)
    {
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", "药品" + g}, {"g_jm", "YP"}, {"dw_name", "盒"}, {"g_jj", 2},
                                                {"g_pjjj", pjjj}, {"g_kc", 0}, {"g_jy", 0}, {"gc_sn", "1000"}, {"g_cgpl", 0}});
    }

    // Stock as an approved receipt leaves it: stock row, batch, ledger row, goods total, month rows.
    void receive(const QString& g, const QString& ck, double sl, double cbj, const Batch& b = {})
    {
        // Inserts a stock row instead of adding to one, so call this once for a given goods and
        // warehouse. The quantity goes into both kc_sl and kc_zsl, and cbj is the cost per base
        // unit.
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,?,?,?,0)"), {g, ck, sl, sl, cbj});
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values (?,?,?,?,?,?,?,'2025-01-01')"),
                {g, ck, b.ph, b.yxq, b.scrq, b.mjph, sl});
        // The amount is quantity times cost, for example 100 × 4 = 400. The balance columns go in
        // as 0 and are left to the recalculation below.
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_kc,gl_pjjj,gl_kczje) "
                               "values ('cj','CJ2501050001','2025-01-05',?,?,?,?,?,0,0,0)"),
                {g, ck, sl, sl * cbj, cbj});
        // Adds to the total because it spans warehouses: 100 in one and 10 in the other give the
        // 110 that the first test expects.
        execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+? where g_sn=?"), {sl, g});
        // Has to follow the ledger insert, and starts at that row's own date so that the row
        // itself is covered. The month rows come after it.
        GoodsListRecalc().recalc(g, ck, QStringLiteral("2025-01-05"));
        // February's, where the documents fall, and this month's, which the back office's start made.
        updateKcjs(ck, QStringLiteral("2025-02"));
        postMonthRows(ck, today());
    }

    // Quantity and price are per line unit, and factor is the number of base units in that unit.
    // Two units at 40 with a factor of 10 mean 20 base units at 4 each.
    struct BhLine {
        QString g;
        double sl, dj, factor = 1;
        Batch b = {};
    };
    // Writes a pending register straight into the tables, past the save path and its checks. That
    // lets a test name a supplier that has no row.
    void bhRegister(const QString& djh, const std::vector<BhLine>& lines, const QString& ghs = QStringLiteral("200001"))
    {
        // t_sl keeps the line's own unit while t_zsl is converted to base units. For 2 at 40 with
        // factor 10 this stores 2, 20 and an amount of 80; the amount needs no factor because the
        // price is per line unit.
        for (const BhLine& l : lines)
            insertRow(QStringLiteral("jxc_bhgyp"), {{"gl_djh", djh}, {"g_sn", l.g}, {"t_sl", l.sl}, {"t_zsl", l.sl * l.factor},
                                                    {"g_zhxs", l.factor}, {"t_dj", l.dj}, {"t_zje", l.sl * l.dj}, {"a_name", "admin"},
                                                    {"t_ph", l.b.ph}, {"t_yxq", l.b.yxq}, {"t_scrq", l.b.scrq}, {"t_mjph", l.b.mjph}});
        // Status 0 with an empty checker is the pending state that approval starts from. ck_out is
        // the source warehouse and ck_in the one that receives the goods.
        insertRow(QStringLiteral("jxc_bhgd"), {{"gl_djh", djh}, {"ghs_sn", ghs}, {"t_rq", kDate}, {"ck_out", kMain}, {"ck_in", kBad},
                                               {"t_bhgxm", "包装破损"}, {"t_zlr", "质管李"}, {"t_tjr", "张三"}, {"a_name", "admin"},
                                               {"t_status", 0}, {"t_checker", ""}, {"t_chkrq", ""}});
        // Runs last because it works from the register number, so the lines and the header must
        // both be in place.
        updateBhgTotals(djh);
    }

    // The supplier belongs to the line here, not to the register, and there is no unit factor:
    // quantities are base units.
    struct XhLineRow {
        QString g;
        double sl, dj;
        QString reason;
        QString ghs = QStringLiteral("200001");
    };
    // Gives its lines the default batch. When the stock was received under another batch, the test
    // has to update the batch columns afterwards, as the line check test does.
    void xhRegister(const QString& djh, const std::vector<XhLineRow>& lines)
    {
        const Batch b;
        for (const XhLineRow& l : lines)
            insertRow(QStringLiteral("jxc_xhsp"), {{"gl_djh", djh}, {"g_sn", l.g}, {"t_sl", l.sl}, {"t_dj", l.dj}, {"t_zje", l.sl * l.dj},
                                                   {"t_bhgyy", l.reason}, {"t_bz", ""}, {"ghs_sn", l.ghs}, {"a_name", "admin"},
                                                   {"t_ph", b.ph}, {"t_yxq", b.yxq}, {"t_scrq", b.scrq}, {"t_mjph", b.mjph}});
        // The header's supplier stays empty because each line carries its own, and there is one
        // warehouse since the goods go nowhere.
        insertRow(QStringLiteral("jxc_xhd"), {{"gl_djh", djh}, {"ghs_sn", ""}, {"t_rq", kDate}, {"ck_sn", kMain}, {"t_zxr", "执行王"},
                                              {"t_jdr", "监督赵"}, {"a_name", "admin"}, {"t_status", 0}, {"t_checker", ""}, {"t_chkrq", ""}});
        updateXhTotals(djh);
    }

    QString value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params); }
    // Text that is not a number, an empty result included, comes out as 0, so an expected 0 does
    // not by itself prove that a row was found.
    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    // Takes the row with the highest id, so call it directly after the step whose log entry is
    // wanted, before anything else writes one.
    QString lastLog() { return value(QStringLiteral("select log_note from jxc_log order by id desc limit 1")); }

    // Everything either register moves; a stock row left at zero is as good as none.
    QStringList snapshot()
    {
        // Every select is ordered so that two snapshots can be compared as plain lists. Ledger ids
        // are included, so un-approval has to leave the original ledger rows themselves, not equal
        // copies under new ids.
        return tableRows({"select g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj from jxc_kcsp where kc_sl<>0 order by g_sn,ck_sn",
                          "select js_rq,ck_sn,js_sl,js_zje from jxc_kcjs order by js_rq,ck_sn",
                          "select g_sn,ck_sn,t_ph,t_sl from jxc_tkc where t_sl<>0 order by g_sn,ck_sn,t_ph",
                          "select id,gl_flag,gl_sl,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by id",
                          "select g_sn,g_kc,g_pjjj from jxc_goods where g_sn<>'00000000' order by g_sn",
                          "select gl_djh,t_status,t_checker from jxc_bhgd order by gl_djh",
                          "select gl_djh,t_status,t_checker from jxc_xhd order by gl_djh"});
    }
    static bool yes(const QString&) { return true; }
};

// Two lines give four rows: both into '100002' first, then both out of the source; the supplier,
// quality head and unqualified items on every row; the receiving average moves, the source's and
// the goods total stay; un-approval restores every table.
TEST_F(QualityRegisterTest, UnqualifiedRegisterMovesIntoTheUnqualifiedWarehouseAndBack)
{
    goods(QStringLiteral("10000001"));
    goods(QStringLiteral("10000002"));
    receive(QStringLiteral("10000001"), kMain, 100, 4);
    // Stock already there at another cost makes the averaging visible. 10000002 gets none in that
    // warehouse, so its line has to create the stock row.
    receive(QStringLiteral("10000001"), kBad, 10, 2);
    receive(QStringLiteral("10000002"), kMain, 50, 3);
    const QString djh = QStringLiteral("BH25021000001");
    // The second line in a unit of 10: its price per base unit is the line price over 10.
    bhRegister(djh, {{QStringLiteral("10000001"), 5, 6}, {QStringLiteral("10000002"), 2, 40, 10}});
    // Taken after the register is inserted, so the comparison at the end also covers its status
    // and checker.
    const QStringList before = snapshot();

    const DocOutcome out = approveStockDoc(bhgdjPosting(), djh);
    ASSERT_EQ(out.result, R::Done) << out.message.toStdString();
    // gl_sl is in base units and signed, positive into the warehouse and negative out of it, while
    // gl_sysl keeps the line's own quantity without a sign. The second line thus shows 20 and -20
    // at 4.0000 beside a gl_sysl of 2. The number before each colon is the position of the select
    // in the list.
    EXPECT_EQ(tableRows({"select gl_flag,ck_sn,g_sn,gl_sl,gl_dj,gl_zje,gl_je,gl_sysl,ghs_sn,ghs_name,u_name,gl_note from jxc_goodslist "
                         "where gl_djh='BH25021000001' order by id"}),
              (QStringList{"1:bh|100002.0000|10000001.0000|5.0000|6.0000|30.0000|30.0000|5.0000|200001.0000|华东医药|质管李|包装破损",
                           "1:bh|100002.0000|10000002.0000|20.0000|4.0000|80.0000|80.0000|2.0000|200001.0000|华东医药|质管李|包装破损",
                           "1:bh|100001.0000|10000001.0000|-5.0000|6.0000|-30.0000|-30.0000|5.0000|200001.0000|华东医药|质管李|包装破损",
                           "1:bh|100001.0000|10000002.0000|-20.0000|4.0000|-80.0000|-80.0000|2.0000|200001.0000|华东医药|质管李|包装破损"}));
    EXPECT_EQ(lastLog(), QStringLiteral("增加已审核不合格药品登记单") + djh + QStringLiteral("，共2种商品"));
    // (10×2 + 5×6) / 15 at two decimals in the unqualified warehouse; a new stock row there at the row's price.
    EXPECT_EQ(tableRows({"select g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj from jxc_kcsp where g_sn<>'00000000' order by g_sn,ck_sn",
                         "select g_sn,g_kc from jxc_goods where g_sn<>'00000000' order by g_sn",
                         "select g_sn,ck_sn,t_ph,t_sl from jxc_tkc order by g_sn,ck_sn"}),
              (QStringList{"1:10000001.0000|100001.0000|95.0000|95.0000|4.0000", "1:10000001.0000|100002.0000|15.0000|15.0000|3.3300",
                           "1:10000002.0000|100001.0000|30.0000|30.0000|3.0000", "1:10000002.0000|100002.0000|20.0000|20.0000|4.0000",
                           "2:10000001.0000|110.0000", "2:10000002.0000|50.0000",
                           "3:10000001.0000|100001.0000|P1|95.0000", "3:10000001.0000|100002.0000|P1|15.0000",
                           "3:10000002.0000|100001.0000|P1|30.0000", "3:10000002.0000|100002.0000|P1|20.0000"}));

    // The callback hands on the request it is given, so what has been agreed to reaches the
    // un-approval.
    const DocOutcome back = agreeing([&](const ApprovalRequest& r) { return unapproveStockDoc(bhgdjPosting(), djh, r); });
    ASSERT_EQ(back.result, R::Done) << back.message.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核不合格药品登记单") + djh);
}

// Three lines: three positive 'xh' rows; stock, book stock, goods total, batch and month rows go
// down, the cost stays; un-approval restores every table.
TEST_F(QualityRegisterTest, DestructionLowersStockGoodsTotalBatchAndMonthAndUnapprovalRestores)
{
    // The three goods get the same stock and cost, so differences in the expected rows come from
    // the register lines alone.
    for (const char* g : {"10000001", "10000002", "10000003"}) {
        goods(QLatin1String(g));
        receive(QLatin1String(g), kMain, 20, 4);
    }
    const QString djh = QStringLiteral("XH25021000001");
    // The third line names another supplier than the first two, yet the ledger rows expected below
    // leave ghs_sn empty for all three.
    xhRegister(djh, {{QStringLiteral("10000001"), 2, 5, QStringLiteral("霉变")},
                     {QStringLiteral("10000002"), 3, 4, QStringLiteral("过期")},
                     {QStringLiteral("10000003"), 1, 10, QStringLiteral("破损"), QStringLiteral("100001")}});
    const QStringList before = snapshot();

    const DocOutcome out = approveStockDoc(ypxhdjPosting(), djh);
    ASSERT_EQ(out.result, R::Done) << out.message.toStdString();
    // Ledger amounts use the line price, so 2 × 5 gives 10, but the month row falls at cost. Three
    // goods of 20 at 4 make 60 and 240; destroying 2 + 3 + 1 = 6 leaves 54 and 240 - 24 = 216.
    // gl_kc is the balance after the row, 18 for the first line.
    EXPECT_EQ(tableRows({"select gl_flag,ck_sn,gl_sl,gl_dj,gl_zje,gl_je,gl_kc,ghs_sn,ghs_name,u_name,gl_note from jxc_goodslist "
                         "where gl_djh='XH25021000001' order by id",
                         "select g_sn,kc_sl,kc_zsl,kc_cbj from jxc_kcsp where g_sn<>'00000000' order by g_sn",
                         "select g_sn,g_kc from jxc_goods where g_sn<>'00000000' order by g_sn", "select g_sn,t_sl from jxc_tkc order by g_sn",
                         "select js_sl,js_zje from jxc_kcjs where js_rq='2025-02' and ck_sn='100001'"}),
              (QStringList{"1:xh|100001.0000|2.0000|5.0000|10.0000|10.0000|18.0000||药品销毁单|执行王|霉变",
                           "1:xh|100001.0000|3.0000|4.0000|12.0000|12.0000|17.0000||药品销毁单|执行王|过期",
                           "1:xh|100001.0000|1.0000|10.0000|10.0000|10.0000|19.0000||药品销毁单|执行王|破损",
                           "2:10000001.0000|18.0000|18.0000|4.0000", "2:10000002.0000|17.0000|17.0000|4.0000",
                           "2:10000003.0000|19.0000|19.0000|4.0000", "3:10000001.0000|18.0000", "3:10000002.0000|17.0000",
                           "3:10000003.0000|19.0000", "4:10000001.0000|18.0000", "4:10000002.0000|17.0000", "4:10000003.0000|19.0000",
                           "5:54.0000|216.0000"}));
    EXPECT_EQ(lastLog(), QStringLiteral("增加已审核药品销毁单") + djh + QStringLiteral("，共3种商品"));

    const DocOutcome back = agreeing([&](const ApprovalRequest& r) { return unapproveStockDoc(ypxhdjPosting(), djh, r); });
    ASSERT_EQ(back.result, R::Done) << back.message.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核药品销毁单") + djh);
}

// Destroying goods the warehouse has no stock row of (negative stock allowed) creates the row at
// the line price; the batch test refuses without csKc.
TEST_F(QualityRegisterTest, DestructionWithoutStockIsRefusedOrCreatesTheRowAtTheLinePrice)
{
    goods(QStringLiteral("10000001"));
    xhRegister(QStringLiteral("XH25021000001"), {{QStringLiteral("10000001"), 2, 5, QStringLiteral("霉变")}});
    // No receive() ran, so the goods has neither a batch nor a stock row, and SetUp left csKc at
    // "0".
    const DocOutcome refused = approveStockDoc(ypxhdjPosting(), QStringLiteral("XH25021000001"));
    EXPECT_EQ(refused.result, R::Refused);
    EXPECT_EQ(refused.message, QStringLiteral("该单据对应的批号、有效期、生产日期中至少一种商品库存不足，\r\n\r\n“10000001”：不能销毁！"));
    // A refusal must leave the ledger untouched, so the same pending register can be approved
    // again below.
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_goodslist")), 0);

    csKc = QStringLiteral("1");
    // The same approval now goes through with csKc at "1", run by way of the agreeing helper,
    // which supplies the request.
    ASSERT_EQ(agreeing([&](const ApprovalRequest& r) { return approveStockDoc(ypxhdjPosting(), QStringLiteral("XH25021000001"), r); }).result, R::Done);
    // With no earlier cost to keep, the new row takes the line price of 5. Stock and goods total
    // both go to 0 - 2 = -2.
    EXPECT_EQ(tableRows({"select kc_sl,kc_zsl,kc_cbj from jxc_kcsp where g_sn<>'00000000'", "select g_kc from jxc_goods where g_sn<>'00000000'"}),
              (QStringList{"1:-2.0000|-2.0000|5.0000", "2:-2.0000"}));
}

// The line editor's tests of both registers: quantity, batch stock, the batch verbatim, and what
// other picks or lines already take of the batch.
TEST_F(QualityRegisterTest, LineChecksRefuseOrAskAboutQuantityBatchAndStock)
{
    goods(QStringLiteral("10000001"));
    // Slashes, brackets and a plus sign make sure the batch is matched literally, not cleaned up
    // or read as a pattern.
    const Batch odd{QStringLiteral("A-1/2(3)"), QStringLiteral("2027-06"), QStringLiteral("2024-06-01"), QStringLiteral("M+1")};
    receive(QStringLiteral("10000001"), kMain, 10, 4, odd);
    // The batch defaults to P1, which this test never receives, so probes meant to find stock must
    // pass odd. Row id 0 means that no stored line is being edited.
    const auto probe = [&](LineTarget target, double sl, double factor = 1, qint64 rowId = 0, Batch b = {}) {
        RegisterLineProbe p{target, kMain, QStringLiteral("BH25021000001"), rowId, QStringLiteral("10000001"), sl, factor,
                            b.ph, b.yxq, b.scrq, b.mjph};
        return p;
    };
    // Questions are recognised by their text: handing one back in the second argument of a check
    // counts as having agreed to it. The wording must therefore match exactly.
    const QString overBatch = QStringLiteral("库存数量小于出库数量，出库后将产生负库存，继续出库吗?");
    const QString shortAsk = QStringLiteral("当前仓库中商品‘10000001’库存不足，\r\n\r\n出库将会出现负库存，是否继续？");
    const QString shortNo = QStringLiteral("当前仓库中商品‘10000001’库存不足，\r\n\r\n不能出库。");
    struct Case {
        const char* what;
        RegisterLineProbe p;
        const char* kc;
        RuleCheck::Kind kind;
        QString text;
    };
    // Ten units are in stock. Ten in single units just fit, while two in a unit of six are 12 and
    // do not. A quantity below zero is refused even with csKc at "1", where a shortage merely
    // becomes a question.
    const Case cases[] = {
        {"zero", probe(LineTarget::NewBasketRow, 0, 1, 0, odd), "0", RuleCheck::Kind::Refused, QStringLiteral("数量不能为0，重新输入！")},
        {"negative", probe(LineTarget::NewBasketRow, -3, 1, 0, odd), "1", RuleCheck::Kind::Refused,
         QStringLiteral("数量不能为0，重新输入！")},
        {"batch kept verbatim", probe(LineTarget::NewBasketRow, 10, 1, 0, odd), "0", RuleCheck::Kind::Pass, {}},
        {"unit above the batch", probe(LineTarget::NewBasketRow, 2, 6, 0, odd), "0", RuleCheck::Kind::Refused,
         QStringLiteral("库存数量小于出库数量，不能出库！")},
        {"unit above the batch, negative stock", probe(LineTarget::NewBasketRow, 2, 6, 0, odd), "1", RuleCheck::Kind::Ask, overBatch},
        {"batch not in the warehouse", probe(LineTarget::NewBasketRow, 1, 1, 0, Batch{QStringLiteral("A-1/2(3)"), QStringLiteral("2028-01")}),
         "1", RuleCheck::Kind::Ask, overBatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        csKc = QLatin1String(c.kc);
        const RuleCheck r = bhgLineCheck(c.p, {});
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.text, c.text);
    }
    // Agreeing to go negative still needs a batch the warehouse has.
    csKc = QStringLiteral("1");
    // Agreeing to the first question lets the check go on to its next step, which refuses because
    // no batch has that number together with the expiry 2028-01.
    EXPECT_EQ(bhgLineCheck(probe(LineTarget::NewBasketRow, 1, 1, 0, Batch{QStringLiteral("A-1/2(3)"), QStringLiteral("2028-01")}),
                           {overBatch})
                  .text,
              QStringLiteral("批号不存在或批号与有效期不匹配！"));

    // Two picks of one batch are tested together, whoever's basket holds the first; the edited
    // basket row is not counted twice.
    csKc = QStringLiteral("0");
    // The batch fields stand in another order here than in Batch: number, mjph, scrq, yxq. All are
    // strings, so a swapped pair would still compile.
    BhgLine first{QStringLiteral("10000001"), 6, QStringLiteral("盒"), 1, 4, 0, odd.ph, odd.mjph, odd.scrq, odd.yxq};
    addBhgBasketRow(first);
    // Puts the row under another user's name, so the checks below show that baskets are counted
    // across users.
    execSql(QStringLiteral("update jxc_tempspxf2 set a_name='别人'"));
    // The basket table holds this one row, so the select needs no condition.
    const qint64 firstId = number(QStringLiteral("select id from jxc_tempspxf2"));
    // 6 in the basket plus 4 make exactly 10 and pass; 5 more would make 11. Since 5 alone is
    // within the batch, the refusal comes from the combined test and carries its own text.
    EXPECT_EQ(bhgLineCheck(probe(LineTarget::NewBasketRow, 4, 1, 0, odd), {}).kind, RuleCheck::Kind::Pass);
    EXPECT_EQ(bhgLineCheck(probe(LineTarget::NewBasketRow, 5, 1, 0, odd), {}).text, shortNo);
    csKc = QStringLiteral("1");
    EXPECT_EQ(bhgLineCheck(probe(LineTarget::NewBasketRow, 5, 1, 0, odd), {}).text, shortAsk);
    EXPECT_EQ(bhgLineCheck(probe(LineTarget::NewBasketRow, 5, 1, 0, odd), {shortAsk}).kind, RuleCheck::Kind::Pass);
    csKc = QStringLiteral("0");
    // Replaces the basket row's 6 by 9. Counting the old quantity too would give 15 and a refusal.
    EXPECT_EQ(bhgLineCheck(probe(LineTarget::BasketRow, 9, 1, firstId, odd), {}).kind, RuleCheck::Kind::Pass);

    // The register's other lines count, the edited line itself does not.
    bhRegister(QStringLiteral("BH25021000001"), {{QStringLiteral("10000001"), 3, 4, 1, odd}, {QStringLiteral("10000001"), 4, 4, 1, odd}});
    // The lowest id is the line of 3, which leaves the line of 4 as the other one.
    const qint64 line = number(QStringLiteral("select min(id) from jxc_bhgyp"));
    // 6 + 4 reach 10 and pass, 7 + 4 do not. The basket row of 6 is still stored, so the pass also
    // shows that it does not count against an entry line.
    EXPECT_EQ(bhgLineCheck(probe(LineTarget::EntryLine, 6, 1, line, odd), {}).kind, RuleCheck::Kind::Pass);
    EXPECT_EQ(bhgLineCheck(probe(LineTarget::EntryLine, 7, 1, line, odd), {}).text, shortNo);

    // The destruction counts its lines in base units whatever factor is handed in.
    xhRegister(QStringLiteral("XH25021000001"), {{QStringLiteral("10000001"), 8, 4, QStringLiteral("霉变")}});
    // The helper wrote the default batch. Number and mjph are the two fields in which odd differs
    // from it, so these two updates are enough.
    execSql(QStringLiteral("update jxc_xhsp set t_ph=?, t_mjph=?"), {odd.ph, odd.mjph});
    // 8 on the register plus 2 make 10 and pass although the probe has a factor of 5, which would
    // have made 18. With 3 the sum is 11. The unqualified register's lines of the same batch are
    // not added either.
    RegisterLineProbe xh = probe(LineTarget::PendingLine, 2, 5, 0, odd);
    xh.number = QStringLiteral("XH25021000001");
    EXPECT_EQ(xhLineCheck(xh, {}).kind, RuleCheck::Kind::Pass);
    xh.sl = 3;
    EXPECT_EQ(xhLineCheck(xh, {}).text, shortNo);
}

// Drafts: only the register's supplier and source warehouse are offered; two drafts come in
// draft order carrying their number; one taken again replaces its own lines only.
TEST_F(QualityRegisterTest, DraftImportOffersOwnSupplierAndWarehouseAndReplacesReimportedLines)
{
    goods(QStringLiteral("10000001"));
    goods(QStringLiteral("10000002"));
    // Stores twice the quantity in t_zsl to go with its factor of 2. The draft's own gl_djh2 is
    // CJ1, which an imported line must not keep.
    const auto draft = [&](const QString& n, const QString& ghs, const QString& ck, const std::vector<std::pair<QString, double>>& lines) {
        for (const auto& [g, sl] : lines)
            insertRow(QStringLiteral("jxc_bhgyptmp"), {{"gl_djh", n}, {"g_sn", g}, {"t_sl", sl}, {"t_zsl", sl * 2}, {"g_zhxs", 2},
                                                       {"t_dj", 3}, {"t_zje", sl * 3}, {"t_ph", "P1"}, {"a_name", "验收员"}, {"gl_djh2", "CJ1"}});
        insertRow(QStringLiteral("jxc_bhgdtmp"), {{"gl_djh", n}, {"t_rq", "2025-02-05"}, {"ghs_sn", ghs}, {"ck_out", ck}, {"ck_in", kBad},
                                                  {"t_status", 0}, {"a_name", "验收员"}});
    };
    // The second line has quantity 0 and is missing from the imported lines expected below.
    draft(QStringLiteral("JY25020500002"), QStringLiteral("200001"), kMain, {{QStringLiteral("10000001"), 2}, {QStringLiteral("10000002"), 0}});
    draft(QStringLiteral("JY25020500001"), QStringLiteral("200001"), kMain, {{QStringLiteral("10000002"), 1}});
    // The last two drafts each miss one condition: this one belongs to another supplier, the next
    // to another warehouse.
    draft(QStringLiteral("JY25020500003"), QStringLiteral("100001"), kMain, {{QStringLiteral("10000001"), 5}});
    draft(QStringLiteral("JY25020500004"), QStringLiteral("200001"), kBad, {{QStringLiteral("10000001"), 5}});

    QVariantList params;
    const QString sql = bhgDraftListSql(QStringLiteral("200001"), kMain, QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"), {}, &params);
    QStringList offered;
    // The builder fills params while it makes the text, so it has to run before this call binds
    // them.
    QSqlQuery& q = openSelect(sql, params);
    while (q.next())
        offered << q.value(0).toString() + q.value(2).toString();
    q.finish();
    EXPECT_EQ(offered, (QStringList{"JY25020500002华东医药", "JY25020500001华东医药"}));

    const QString shown = QStringLiteral("BH25021000001");
    const QString djh = importBhgDrafts(shown, kDate, {QStringLiteral("JY25020500002"), QStringLiteral("JY25020500001")});
    ASSERT_EQ(djh, shown);
    // An imported line holds the draft's number in gl_djh2 and the current user in a_name, in
    // place of the CJ1 and the user that the draft had.
    const QStringList both{"1:10000001.0000|2.0000|4.0000|JY25020500002|admin", "1:10000002.0000|1.0000|2.0000|JY25020500001|admin"};
    const auto lines = [] { return tableRows({"select g_sn,t_sl,t_zsl,gl_djh2,a_name from jxc_bhgyp order by gl_djh2 desc,id"}); };
    EXPECT_EQ(lines(), both);
    // Changes t_sl alone, so the reimported line shows 4 beside a t_zsl that is still 4, not 8:
    // the import takes the stored figure and does not multiply again.
    execSql(QStringLiteral("update jxc_bhgyptmp set t_sl=4 where gl_djh='JY25020500002' and g_sn='10000001'"));
    ASSERT_EQ(importBhgDrafts(djh, kDate, {QStringLiteral("JY25020500002")}), djh);
    // Sorting by draft number before id keeps the order stable, although the replaced line may
    // come back under a new id.
    EXPECT_EQ(lines(), (QStringList{"1:10000001.0000|4.0000|4.0000|JY25020500002|admin", both[1]}));
}

// End to end: an approved acceptance record's draft goes into a register, which is saved pending
// with its totals and log, approved into '100002' and un-approved.
TEST_F(QualityRegisterTest, AcceptanceDraftBecomesARegisterThatPostsAndReverses)
{
    goods(QStringLiteral("10000001"));
    execSql(QStringLiteral("update jxc_ghsxx set ghs_chk=1"));
    execSql(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,u_sn,j_jhrq,j_status,j_note) values ('CJ1','200001',?,'1001',?,1,'')"),
            {kMain, kDate});
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_dj,jh_taxdj,jh_je,jh_zje,jh_tax,jh_taxje,jh_zsl,dw_name,g_sptm,g_zhxs,"
                           "id2,t_ph,t_mjph,t_scrq,t_yxq) values ('CJ1','10000001',10,5,5,50,50,0,0,20,'盒','',2,101,'P1','','2024-06-01','2027-06')"));
    // The receipt is 10 units of 2 at 5 each, so the stock is 20 base units at 2.5.
    receive(QStringLiteral("10000001"), kMain, 20, 2.5);
    const QString record = copyReceiptsToEntry(docOpeningNumber(jhysKind()), kDate, {QStringLiteral("CJ1")}, QStringLiteral("王五"));
    const qint64 recordLine = number(QStringLiteral("select id from jxc_jhyssp"));
    // Of the 10 units 7 pass, which leaves the 3 that the draft is expected to hold. An empty
    // string means the line was accepted.
    ASSERT_EQ(storeJhysLine(recordLine, {QStringLiteral("10"), QStringLiteral("7"), QStringLiteral("王五"), QStringLiteral("破损"), {}, {},
                                          kDate, kDate}),
              QString());
    const QString accepted = saveJhys(record, docEntryFigures(jhysKind(), record), {QStringLiteral("200001"), kMain, kDate}, true);
    ASSERT_EQ(value(QStringLiteral("select t_sl from jxc_bhgyptmp where gl_djh=?"), {accepted}).toDouble(), 3);

    const QString shown = docOpeningNumber(bhgdjKind());
    // Go on with the returned number, not the shown one, since the import is what settles the
    // number the lines are stored under.
    const QString djh = importBhgDrafts(shown, kDate, {accepted});
    // Twice: the draft's lines are replaced, not doubled.
    ASSERT_EQ(importBhgDrafts(djh, kDate, {accepted}), djh);
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_bhgyp where gl_djh=?"), {djh}), 1);

    BhgHeader h;
    h.ghsSn = QStringLiteral("200001");
    h.ghsName = QStringLiteral("华东医药");
    h.date = kDate;
    h.ckOut = kMain;
    h.bhgxm = QStringLiteral("包装破损");
    h.tjr = QStringLiteral("张三");
    h.zlr = QStringLiteral("质管李");
    EXPECT_EQ(bhgSaveRefusal(0, h), QStringLiteral("单据中没有业务发生！"));
    // The supplier's code stays set while the name is cleared, so the refusal shows that the name
    // is what is tested.
    BhgHeader noSupplier = h, noSubmitter = h;
    noSupplier.ghsName.clear();
    noSubmitter.tjr.clear();
    EXPECT_EQ(bhgSaveRefusal(1, noSupplier), QStringLiteral("请选择供货商！"));
    EXPECT_EQ(bhgSaveRefusal(1, noSubmitter), QStringLiteral("请选择提交人！"));
    ASSERT_EQ(bhgSaveRefusal(1, h), QString());
    ASSERT_EQ(saveBhgdj(djh, docEntryFigures(bhgdjKind(), djh), h), djh);
    EXPECT_EQ(lastLog(), QStringLiteral("增加未审核不合格药品登记单") + djh + QStringLiteral("，共1种商品"));
    // The header totals count line units: 3 at 5 give 15. Stock moves in base units, so approval
    // below takes 3 × 2 = 6 from the 20 and leaves 14.
    EXPECT_EQ(tableRows({"select t_zsl,t_yfje,ck_out,ck_in,t_status,t_tjr,t_zlr,t_bhgxm from jxc_bhgd"}),
              QStringList{"1:3.0000|15.0000|100001.0000|100002.0000|0.0000|张三|质管李|包装破损"});
    const QStringList before = snapshot();

    ASSERT_EQ(approveStockDoc(bhgdjPosting(), djh).result, R::Done);
    EXPECT_EQ(tableRows({"select ck_sn,kc_sl from jxc_kcsp where g_sn<>'00000000' order by ck_sn"}), (QStringList{"1:100001.0000|14.0000", "1:100002.0000|6.0000"}));
    ASSERT_EQ(agreeing([&](const ApprovalRequest& r) { return unapproveStockDoc(bhgdjPosting(), djh, r); }).result, R::Done);
    EXPECT_EQ(snapshot(), before);
}

// A register whose supplier or warehouse row is gone stays listed and can still be approved; a
// destruction line whose supplier is gone keeps its line in the register's lines.
TEST_F(QualityRegisterTest, RegistersOfDeletedSuppliersOrWarehousesStayListed)
{
    goods(QStringLiteral("10000001"));
    receive(QStringLiteral("10000001"), kMain, 20, 4);
    // No row exists for supplier 299999, which stands for one deleted after the register was
    // written.
    bhRegister(QStringLiteral("BH25021000001"), {{QStringLiteral("10000001"), 1, 4}}, QStringLiteral("299999"));
    xhRegister(QStringLiteral("XH25021000001"), {{QStringLiteral("10000001"), 1, 4, QStringLiteral("霉变"), QStringLiteral("299999")}});
    // The warehouse is replaced on the header alone, so the destruction list meets a warehouse
    // code that has no row.
    execSql(QStringLiteral("update jxc_xhd set ck_sn='199999'"));
    // Takes params by reference, and the calls below rely on it: the builder fills the same list
    // in a neighbouring argument, and the order in which arguments are evaluated is not fixed. A
    // copy could be made while the list is still empty.
    const auto count = [&](const QString& sql, const QVariantList& params) {
        QSqlQuery& q = openSelect(sql, params);
        int n = 0;
        while (q.next())
            ++n;
        q.finish();
        return n;
    };
    QVariantList p1, p2, p3;
    EXPECT_EQ(count(bhgPendingListSql(QStringLiteral("BH2502"), &p1), p1), 1);
    EXPECT_EQ(count(xhPendingListSql({}, &p2), p2), 1);
    EXPECT_EQ(count(xhRegisterLinesSql(QStringLiteral("XH25021000001"), &p3), p3), 1);

    ASSERT_EQ(approveStockDoc(bhgdjPosting(), QStringLiteral("BH25021000001")).result, R::Done);
    // The ledger keeps the code from the register even though no supplier row can give it a name.
    EXPECT_EQ(value(QStringLiteral("select ghs_sn from jxc_goodslist where gl_flag='bh' limit 1")), QStringLiteral("299999"));
    QVariantList p4;
    EXPECT_EQ(count(bhgDocumentsSql(QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"), {}, &p4), p4), 1);
}

// Another workstation approves the register while this one waits for the lock: posted once.
TEST_F(QualityRegisterTest, RegisterApprovedMeanwhileElsewhereIsNotPostedTwice)
{
    goods(QStringLiteral("10000001"));
    receive(QStringLiteral("10000001"), kMain, 20, 4);
    bhRegister(QStringLiteral("BH25021000001"), {{QStringLiteral("10000001"), 2, 4}});
    xhRegister(QStringLiteral("XH25021000001"), {{QStringLiteral("10000001"), 2, 4, QStringLiteral("霉变")}});
    for (const StockPostingKind* k : {&bhgdjPosting(), &ypxhdjPosting()}) {
        const QString table = k->doc->header;
        const QString djh = k->doc->prefix + QStringLiteral("25021000001");
        SCOPED_TRACE(djh.toStdString());
        // The other connection changes just the header, with no posting of its own. Any ledger row
        // or stock change found afterwards would therefore come from this side's approval.
        OtherWorkstation other(*this, [table, djh](QSqlDatabase& db) {
            return QSqlQuery(db).exec(QStringLiteral("update %1 set t_status=1, t_checker='别人' where gl_djh='%2' and t_status=0").arg(table, djh));
        }, kPostingLockKey, 400);
        // Without this wait the approval below could get the lock first and post normally, and the
        // test would prove nothing.
        ASSERT_EQ(other.waitHeld(), QString());
        const DocOutcome mine = approveStockDoc(*k, djh);
        // Joined before the checks, so the other connection has finished when the tables are read.
        other.join();
        EXPECT_EQ(mine.result, R::AlreadyDone);
        EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {djh}), 0);
        // The other user's name must survive, which shows that the late approval did not overwrite
        // the header either.
        EXPECT_EQ(value(QStringLiteral("select t_checker from %1 where gl_djh=?").arg(table), {djh}), QStringLiteral("别人"));
        EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn=?"), {kMain}), 20, 1e-9);
    }
}

}  // namespace
