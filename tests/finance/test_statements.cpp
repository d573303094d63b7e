/*
 * Checks the partner statements, the invoice register and the recalculation of their running
 * balances directly on the database, without windows. Fixtures insert ledger rows and recompute
 * them from the row's date. The tests then read the statement selects or single balances and
 * compare them with amounts worked out by hand. A balance runs per partner and side in date order:
 * in jxc_ysyfk it grows by what is owed and falls by what is paid, and in jxc_fpdjb it grows by
 * document amounts and falls by invoiced amounts, with approved rows alone counting. Supplier and
 * customer may share a code, so side and code together identify a ledger.
 */
#include <QSqlQuery>
#include <QSqlRecord>
#include <tuple>

#include "core/db/dcomm.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/ledger/settledyear.h"
#include "core/sysvars.h"
#include "finance/fprules.h"
#include "finance/yfkglrules.h"
#include "tests/support/settled.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

using Row = QVariantMap;

// Runs a statement select in full, without paging, and keeps its order. Column names are put in
// lower case because the map's keys are case-sensitive and the tests look them up that way.
QList<Row> rowsOf(const PagedSelect& s)
{
    QList<Row> out;
    QSqlQuery& q = openSelect(s.select + s.where + QStringLiteral(" order by ") + s.orderBy, s.params);
    while (q.next()) {
        Row r;
        for (int i = 0; i < q.record().count(); ++i)
            r.insert(q.record().fieldName(i).toLower(), q.value(i));
        out << r;
    }
    // The query belongs to openSelect and is only borrowed here, so it is released once the rows
    // are copied.
    q.finish();
    return out;
}

// Partner code, sort key and closing amount of each line: what a statement shows in order.
using Line = std::tuple<QString, int, double>;
// Sort key 1 marks an opening line and 2 a movement. A misspelt column would not fail here but
// read as an empty text or 0. The amounts are compared exactly, which works because the tests use
// whole numbers.
QList<Line> linesOf(const PagedSelect& s, const QString& partnerCol, const QString& closingCol)
{
    QList<Line> out;
    for (const Row& r : rowsOf(s))
        out << Line{r.value(partnerCol).toString(), r.value("dsort").toInt(), r.value(closingCol).toDouble()};
    return out;
}

// Adds a second handler, a second supplier and a disabled supplier to the base data. Supplier
// 100001 and handler 1001 are used without being inserted here. Entries stay pending on saving
// unless a test sets csShdj to "1".
class StatementTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csShdj = QStringLiteral("0");
        execSql("insert into jxc_user (u_sn, u_name) values ('1002', '李四')");
        execSql("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_forbid) values ('100002', '二号供货商', 0)");
        execSql("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_forbid) values ('100003', '停用供货商', 1)");
    }

    // A ledger row booked as a posting would, balances recomputed.
    qint64 book(const QString& type, const QString& partner, const QString& date, double owed, double paid, const QString& uSn,
                const QString& djh = {}, const QString& note = {})
    {
        // The balance columns go in as 0; the recalculation below fills the running balance from
        // this row's date onwards.
        execSql("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, u_sn, gl_djh, k_note, "
                "k_djlx, k_djtxt, a_name) values (?,?,?,?,?,0,0,0,1,?,?,?,'YF','x','admin')",
                {type, partner, date, owed, paid, uSn, djh, note});
        reCalcYsyfk(partner, type, date);
        return getSqlValue("select max(id) from jxc_ysyfk").toLongLong();
    }

    // February: supplier 100001 owes 100 (handler 1002), then 50 and pays 30 on one day (1001):
    // 120 before March. The customer with the same code owes 999; the disabled supplier 40.
    // March: supplier 100001 owes 10 ("退款") and pays 20 on CJ250305..., supplier 100002 owes 7.
    void february()
    {
        book("ghs", "100001", "2025-02-10", 100, 0, "1002");
        // The order of the two rows of this day matters: the balance goes to 150 and then 120, and
        // the later row supplies the opening.
        book("ghs", "100001", "2025-02-20", 50, 0, "1001");
        book("ghs", "100001", "2025-02-20", 0, 30, "1001");
        book("kh", "100001", "2025-02-15", 999, 0, "1001");
        book("ghs", "100003", "2025-02-01", 40, 0, "1001");
        book("ghs", "100001", "2025-03-01", 10, 0, "1001", "YF25030110001", "退款");
        book("ghs", "100001", "2025-03-05", 0, 20, "1002", "CJ25030510001");
        book("ghs", "100002", "2025-03-03", 7, 0, "1001");
    }

    // The first day belongs to the period: the row of 2025-03-01 is a movement, not part of the
    // opening. Fields not set here restrict nothing.
    StatementFilter march(const QString& type = "ghs")
    {
        StatementFilter f;
        f.type = type;
        f.from = "2025-03-01";
        f.to = "2025-03-31";
        return f;
    }
};

TEST_F(StatementTest, PayablesDetailOpeningLinesAndFilters)
{
    february();
    struct Case {
        const char* what;
        std::function<void(StatementFilter&)> set;
        QList<Line> expected;
    };
    // For all rows, supplier 100001 opens at 120, then 120 + 10 = 130 and 130 - 20 = 110. Supplier
    // 100002 has nothing before March and gets no opening line, and the disabled supplier is left
    // out although it has a balance of 40. Filters hide lines but do not recompute them: with
    // handler 1002 the payment still shows 110, the balance of the whole ledger.
    const QList<Case> cases{
        {"all", [](StatementFilter&) {}, {{"100001", 1, 120}, {"100001", 2, 130}, {"100001", 2, 110}, {"100002", 2, 7}}},
        {"a handler hides opening lines", [](StatementFilter& f) { f.uSn = "1002"; }, {{"100001", 2, 110}}},
        {"the all item is no handler", [](StatementFilter& f) { f.uSn = "-1"; }, {{"100001", 1, 120}, {"100001", 2, 130}, {"100001", 2, 110}, {"100002", 2, 7}}},
        {"a keyword never hides them", [](StatementFilter& f) { f.keyword = "退款"; }, {{"100001", 1, 120}, {"100001", 2, 130}}},
        {"keyword in the number, any case", [](StatementFilter& f) { f.keyword = "cj2503"; }, {{"100001", 1, 120}, {"100001", 2, 110}}},
        {"one partner", [](StatementFilter& f) { f.partner = "100002"; }, {{"100002", 2, 7}}},
        {"the customer side alone", [](StatementFilter& f) { f.type = "kh"; }, {{"100001", 1, 999}}},
        {"a period with nothing before it", [](StatementFilter& f) { f.from = "2025-01-01"; f.to = "2025-01-31"; }, {}},
    };
    for (const Case& c : cases) {
        // A fresh filter per case, so that one case's settings can't leak into the next.
        StatementFilter f = march();
        c.set(f);
        EXPECT_EQ(linesOf(ysyfkDetailSelect(f), "k_ghskh", "k_ljje"), c.expected) << c.what;
    }

    // The opening line: the last row of the latest day before the period, dated the first day.
    const Row open = rowsOf(ysyfkDetailSelect(march())).first();
    EXPECT_EQ(open.value("k_rq").toString(), QStringLiteral("2025-03-01"));
    EXPECT_EQ(open.value("k_djtxt").toString(), QStringLiteral("期初应付"));
    // Opening and closing of this line are both 120. The payment of 30 on the row it was taken
    // from must not show, or it would look like a movement in March.
    EXPECT_DOUBLE_EQ(open.value("k_qcje").toDouble(), 120);
    EXPECT_DOUBLE_EQ(open.value("k_sfje").toDouble(), 0);
    // The opening line keeps the id of the row it was taken from, here the second of the two
    // booked on that day.
    EXPECT_EQ(open.value("id").toLongLong(),
              getSqlValue("select max(id) from jxc_ysyfk where k_type='ghs' and k_ghskh='100001' and k_rq='2025-02-20'").toLongLong());
    // The caption depends on the side: receivable for customers, payable for suppliers.
    EXPECT_EQ(rowsOf(ysyfkDetailSelect(march("kh"))).first().value("k_djtxt").toString(), QStringLiteral("期初应收"));
}

TEST_F(StatementTest, PayablesSummaryOpeningByHandlerAndIdlePartners)
{
    february();
    // partner, opening, owed, paid, closing
    using Sum = std::tuple<QString, double, double, double, double>;
    struct Case {
        const char* what;
        std::function<void(StatementFilter&)> set;
        QList<Sum> expected;
    };
    // Closing is opening plus owed less paid, so 120 + 10 - 20 = 110. Unlike the detail, a handler
    // filter keeps an opening here: 100 - 20 = 80, as the payment is that handler's only March
    // row. With the keyword, the payment drops out of the movement and the closing follows: 120 +
    // 10 = 130. The disabled supplier appears only when idle partners are asked for without a
    // handler.
    const QList<Case> cases{
        {"all", [](StatementFilter&) {}, {{"100001", 120, 10, 20, 110}, {"100002", 0, 7, 0, 7}}},
        // 1002 last booked on 2025-02-10: the balance at the end of that day.
        {"a handler keeps an opening", [](StatementFilter& f) { f.uSn = "1002"; }, {{"100001", 100, 0, 20, 80}}},
        {"idle partners, disabled ones too", [](StatementFilter& f) { f.allPartners = true; },
         {{"100001", 120, 10, 20, 110}, {"100002", 0, 7, 0, 7}, {"100003", 40, 0, 0, 40}}},
        {"idle partners with a handler add nothing", [](StatementFilter& f) { f.allPartners = true; f.uSn = "1002"; },
         {{"100001", 100, 0, 20, 80}}},
        {"the customer sharing the code", [](StatementFilter& f) { f.type = "kh"; f.allPartners = true; }, {{"100001", 999, 0, 0, 999}}},
        {"keyword narrows the movement only", [](StatementFilter& f) { f.keyword = "退款"; }, {{"100001", 120, 10, 0, 130}}},
    };
    for (const Case& c : cases) {
        StatementFilter f = march();
        c.set(f);
        QList<Sum> got;
        for (const Row& r : rowsOf(ysyfkSummarySelect(f)))
            got << Sum{r.value("k_ghskh").toString(), r.value("qcje").toDouble(), r.value("yfje").toDouble(), r.value("sfje").toDouble(),
                       r.value("wfje").toDouble()};
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(StatementTest, RecalculationFromADateKeepsEarlierRowsAndCoversDisabledPartners)
{
    february();
    // Shifts the stored supplier balances by 1000, so that a recomputed row can be told from one
    // left alone.
    execSql("update jxc_ysyfk set k_ljje=k_ljje+1000 where k_type='ghs'");
    ASSERT_TRUE(recalcPartnerLedgers(PartnerLedger::Ysyfk, "ghs", {}, "2025-03-01").ok);
    auto balance = [](const QString& partner, const QString& date) {
        return getSqlValue("select k_ljje from jxc_ysyfk where k_type='ghs' and k_ghskh=? and k_rq=? order by id desc limit 1", {partner, date})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(balance("100001", "2025-02-20"), 1120);  // before the date: left as it was
    // 1120 + 10 - 20 = 1110: the run builds on the shifted balance and does not add up the earlier
    // rows again.
    EXPECT_DOUBLE_EQ(balance("100001", "2025-03-05"), 1110);  // from the stored balance before it
    // This supplier has no rows from the date on, so its balance keeps the shift.
    EXPECT_DOUBLE_EQ(balance("100003", "2025-02-01"), 1040);
    // The partner record carries the ledger's last balance and must be updated with it.
    EXPECT_DOUBLE_EQ(getSqlValue("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'").toDouble(), 1110);
    // The customer ledger was neither shifted nor part of the run.
    EXPECT_DOUBLE_EQ(getSqlValue("select k_ljje from jxc_ysyfk where k_type='kh'").toDouble(), 999);

    // The progress counts the partners, each once, up to all of them.
    QList<std::pair<int, int>> told;
    // An empty partner code stands for the whole side. The callback returns true so that the run
    // goes through to the end.
    ASSERT_TRUE(recalcPartnerLedgers(PartnerLedger::Ysyfk, "ghs", {}, "2000-01-01", [&](int done, int total) {
                    told << std::pair{done, total};
                    return true;
                }).ok);
    const int partners = getSqlValue("select count(*) from jxc_ghsxx").toInt();
    // One call more than there are partners, because the first reports 0 done. With three partners
    // the pairs would be 0/3, 1/3, 2/3 and 3/3.
    ASSERT_EQ(told.size(), partners + 1);
    for (int i = 0; i <= partners; ++i)
        EXPECT_EQ(told[i], std::pair(i, partners));
    // Started before the first row, the run rebuilds the balance from zero, and the shift of 1000
    // is gone.
    EXPECT_DOUBLE_EQ(balance("100003", "2025-02-01"), 40);
    EXPECT_DOUBLE_EQ(getSqlValue("select ghs_lwje from jxc_ghsxx where ghs_sn='100003'").toDouble(), 40);
    // One partner only.
    execSql("update jxc_ysyfk set k_ljje=0 where k_type='ghs'");
    ASSERT_TRUE(recalcPartnerLedgers(PartnerLedger::Ysyfk, "ghs", "100002", "2000-01-01").ok);
    EXPECT_DOUBLE_EQ(balance("100002", "2025-03-03"), 7);
    // The other supplier still has the 0 written above, so the run did not touch it.
    EXPECT_DOUBLE_EQ(balance("100001", "2025-03-05"), 0);
}

// A posting on another workstation while the recalculation runs: the partner it books on is
// recomputed after it, never half before and half after.
TEST_F(StatementTest, RecalculationWaitsForAPostingElsewhere)
{
    february();
    execSql("update jxc_ysyfk set k_ljje=0");
    // The other side inserts its row under the posting lock and leaves the balance at 0. Putting
    // it right is up to the recalculation, which has to wait for that lock.
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, u_sn, gl_djh) "
                      "values ('ghs', '100001', '2025-03-02', 5, 0, 0, 0, 0, 1, '1001', 'YF25030210001')");
    }, kPostingLockKey);
    // The recalculation may start only once the other side holds the lock; otherwise it could
    // finish first and the test would prove nothing. An empty text means no error.
    ASSERT_EQ(other.waitHeld(), QString());
    ASSERT_TRUE(recalcPartnerLedgers(PartnerLedger::Ysyfk, "ghs", {}, "2000-01-01").ok);
    other.join();
    // 120 + 10 + 5 - 20 = 115, with the 5 from the other workstation. Without the wait it would be
    // 110.
    EXPECT_DOUBLE_EQ(getSqlValue("select k_ljje from jxc_ysyfk where gl_djh='CJ25030510001'").toDouble(), 115);
    EXPECT_DOUBLE_EQ(getSqlValue("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'").toDouble(), 115);
}

TEST_F(StatementTest, PartnerBalancesBeforeADate)
{
    february();
    const QHash<QString, double> ghs = partnerBalancesBefore(PartnerLedger::Ysyfk, "ghs", "2025-03-01");
    // Supplier 100002 first books on 2025-03-03 and is absent, not listed with 0. The disabled
    // supplier is included, unlike in the detail statement.
    EXPECT_EQ(ghs, (QHash<QString, double>{{"100001", 120}, {"100003", 40}}));
    EXPECT_EQ(partnerBalancesBefore(PartnerLedger::Ysyfk, "kh", "2025-03-01"), (QHash<QString, double>{{"100001", 999}}));
    // With a handler, the balance is the one after that handler's last row before the date: 100 on
    // 2025-02-10, without the later 50 and 30.
    EXPECT_EQ(partnerBalancesBefore(PartnerLedger::Ysyfk, "ghs", "2025-03-01", "1002"), (QHash<QString, double>{{"100001", 100}}));
    // The day is excluded: a row dated on it is no opening.
    EXPECT_EQ(partnerBalancesBefore(PartnerLedger::Ysyfk, "ghs", "2025-02-20").value("100001"), 100);
}

// ---- Invoices ----

class InvoiceTest : public StatementTest {
protected:
    // An approved document row as the posting writes it.
    qint64 documentRow(const QString& partner, const QString& date, double owed, const QString& djh)
    {
        // Goes in with fp_check 1, so it counts at once, and with balance 0, which reCalcFp then
        // works out from the row's date onwards.
        execSql("insert into jxc_fpdjb (fp_ghskh, a_name, u_sn, fp_sfje, fp_qcje, fp_yfje, fp_kpje, fp_no, fp_type, fp_djlx, fp_djtxt, "
                "fp_note, fp_flag, fp_rq, gl_djh, fp_check, fp_checker, fp_chkrq, fp_ljje) "
                "values (?, 'admin', '1001', 0, 0, ?, 0, '', 'ghs', 'CJ', '采购进货单', '', 1, ?, ?, 1, 'admin', ?, 0)",
                {partner, owed, date, djh, date});
        reCalcFp(partner, "ghs", date);
        return getSqlValue("select max(id) from jxc_fpdjb").toLongLong();
    }
    // Id 0 asks for a new entry; any other id modifies that row. The outcome carries the message
    // of a refusal or the number given to the entry.
    FinanceOutcome entry(const QString& date, double amount, const QString& partner = "100001")
    {
        return saveFpEntry({0, "ghs", partner, date, amount, "1001", "NO1", "发票"});
    }
    // Use it only while the number is unique. An unknown number gives 0, which is no row's id
    // here.
    qint64 idOf(const QString& djh) { return getSqlValue("select id from jxc_fpdjb where gl_djh=?", {djh}).toLongLong(); }
    double ljje(qint64 id) { return getSqlValue("select fp_ljje from jxc_fpdjb where id=?", {id}).toDouble(); }
    int check(qint64 id) { return getSqlValue("select fp_check from jxc_fpdjb where id=?", {id}).toInt(); }
};

TEST_F(InvoiceTest, PendingEntryMovesNothingUntilApprovedBackDated)
{
    const qint64 jan = documentRow("100001", "2025-01-10", 100, "CJ25011010001");
    const qint64 mar = documentRow("100001", "2025-03-10", 50, "CJ25031010001");
    const FinanceOutcome e = entry("2025-02-01", 30);
    ASSERT_TRUE(e.ok) << e.message.toStdString();
    // The number is built from the entry's own date, not from today's.
    EXPECT_TRUE(e.djh.startsWith("CP250201"));
    const qint64 id = idOf(e.djh);

    // Pending: listed for approval, absent from the statement, no balance moved.
    EXPECT_EQ(check(id), 0);
    StatementFilter f = march();
    f.from = "2025-01-01";
    EXPECT_EQ(rowsOf(fpPendingSelect(f)).size(), 1);
    // The period now starts in January, so both documents are movements and no opening line comes
    // first. The pending 30 is missing: 100, then 150.
    EXPECT_EQ(linesOf(fpDetailSelect(f), "fp_ghskh", "fp_ljje"), (QList<Line>{{"100001", 2, 100}, {"100001", 2, 150}}));
    EXPECT_DOUBLE_EQ(getFpJe("100001", "ghs", "0", "2025-12-31"), 150);

    ASSERT_TRUE(approveFp(id).ok);
    // An invoice lowers the balance: 100 - 30 = 70 on its own row, and the March document follows
    // with 70 + 50 = 120.
    EXPECT_DOUBLE_EQ(ljje(id), 70);
    EXPECT_DOUBLE_EQ(ljje(mar), 120);  // every later approved row rewritten
    EXPECT_DOUBLE_EQ(ljje(jan), 100);
    EXPECT_TRUE(rowsOf(fpPendingSelect(f)).isEmpty());
    EXPECT_EQ(approveFp(id).message, QStringLiteral("该单据已审核！"));

    // Approved entries can be neither changed nor deleted; a document row never.
    FpEntry modi{id, "ghs", {}, "2025-02-01", 5, "1001", {}, {}};
    EXPECT_EQ(saveFpEntry(modi).message, QStringLiteral("该发票已审核，不能修改！"));
    EXPECT_EQ(deleteFpEntry(id).message, QStringLiteral("该发票已审核，不能删除！"));
    // The document has to be excluded first. While approved, it could be refused for that reason,
    // and the rule on the number's prefix would go untested.
    ASSERT_TRUE(excludeFp(mar).ok);
    EXPECT_EQ(deleteFpEntry(mar).message, QStringLiteral("只能删除“CP”开头的发票！"));
    EXPECT_EQ(check(mar), 0);

    // With approval on save the entry counts at once; a negative amount raises the balance.
    csShdj = "1";
    const FinanceOutcome neg = entry("2025-03-20", -15);
    ASSERT_TRUE(neg.ok);
    EXPECT_EQ(check(idOf(neg.djh)), 1);
    // March is excluded by now, so the balance before this entry is 70, and 70 - (-15) = 85.
    EXPECT_DOUBLE_EQ(ljje(idOf(neg.djh)), 85);
}

// Invoice entries are neither saved, approved nor excluded in a settled year, and a recomputation
// from it or before it goes on from the balance the year carried.
TEST_F(InvoiceTest, ASettledYearTakesNoEntryAndKeepsItsCarriedBalance)
{
    const qint64 carried = documentRow("100001", "2024-06-10", 100, "CJ24061010001");
    const qint64 next = documentRow("100001", "2025-02-10", 40, "CJ25021010001");
    // Both are saved before the year is marked as settled. One is then moved into 2024 by SQL,
    // giving a pending row inside the settled year.
    const qint64 pendingOld = idOf(entry("2025-03-01", 7).djh), pendingNew = idOf(entry("2025-03-02", 5).djh);
    execSql("update jxc_fpdjb set fp_rq='2024-08-01' where id=?", {pendingOld});
    markYearSettled(2024);
    // The carried row holds the balance of the year's rows the settlement removed.
    execSql("update jxc_fpdjb set fp_ljje=250 where id=?", {carried});
    reCalcFp("100001", "ghs", "2025-01-01");
    // 250 + 40 = 290, carried on from the stored balance. The pending entries do not count.
    ASSERT_DOUBLE_EQ(ljje(next), 290);
    const auto all = [] { return tableRows({"select id, fp_rq, fp_check, fp_kpje, fp_ljje from jxc_fpdjb order by id"}); };
    // Taken after the recalculation, so the comparisons below show changes made by the refused
    // actions or later runs alone.
    const TableRows before = all();

    EXPECT_EQ(entry("2024-12-31", 5).message, settledYearText(QStringLiteral("保存")));
    // The row itself lies in the open year; it is the new date in 2024 that is refused.
    EXPECT_EQ(saveFpEntry({pendingNew, "ghs", {}, "2024-12-31", 5, "1001", {}, {}}).message, settledYearText(QStringLiteral("保存")));
    EXPECT_EQ(approveFp(pendingOld).message, settledYearText(QStringLiteral("审核")));
    EXPECT_EQ(excludeFp(carried).message, settledYearText(QStringLiteral("取消审核")));
    EXPECT_EQ(all(), before);

    // One start lies inside the settled year and one before it. Rebuilding from the rows would
    // give 100 and 140 in place of 250 and 290.
    for (const char* from : {"2024-01-01", "2020-01-01"}) {
        EXPECT_TRUE(recalcPartnerLedgers(PartnerLedger::Fp, "ghs", {}, from).ok);
        EXPECT_EQ(all(), before) << from;
    }
}

TEST_F(InvoiceTest, EntriesOfOneDayTakeTheirOwnNumbersAndActByRow)
{
    const QString a = entry("2025-03-01", 10).djh, b = entry("2025-03-01", 20).djh;
    // Prefix, date as yymmdd, then a counter that starts at 10001 for the day.
    EXPECT_EQ(a, "CP25030110001");
    EXPECT_EQ(b, "CP25030110002");
    // A number carried by two rows (an old register): the row chosen is the one approved.
    execSql("update jxc_fpdjb set gl_djh=? where gl_djh=?", {a, b});
    const qint64 second = getSqlValue("select max(id) from jxc_fpdjb").toLongLong();
    ASSERT_TRUE(approveFp(second).ok);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_fpdjb where fp_check=1").toInt(), 1);
    EXPECT_EQ(check(second), 1);
    // 0 - 20 = -20. The other row with the same number stays pending, so its 10 is not taken off.
    EXPECT_DOUBLE_EQ(ljje(second), -20);

    // Modify keeps the number and moves the date; refusals write nothing.
    const qint64 first = getSqlValue("select min(id) from jxc_fpdjb").toLongLong();
    // The partner is left empty on a modification, and the blanks around the invoice number are
    // trimmed before saving.
    ASSERT_TRUE(saveFpEntry({first, "ghs", {}, "2025-03-02", 12, "1002", " NO2 ", "改"}).ok);
    EXPECT_EQ(getSqlValue("select gl_djh || fp_rq || fp_no || u_sn from jxc_fpdjb where id=?", {first}),
              a + "2025-03-02NO21002");
    const QString before = getSqlValue("select fp_kpje from jxc_fpdjb where id=?", {first});
    // Each entry breaks one rule: a zero amount, no handler, a number of 33 characters where 32
    // are allowed, the customer side on a supplier's row, and an id that does not exist.
    for (const auto& [e, message] : std::initializer_list<std::pair<FpEntry, QString>>{
             {{first, "ghs", {}, "2025-03-02", 0, "1001", {}, {}}, "开票金额不能为0！"},
             {{first, "ghs", {}, "2025-03-02", 5, "", {}, {}}, "经办人不能为空！"},
             {{first, "ghs", {}, "2025-03-02", 5, "1001", QString(33, 'x'), {}}, "发票号码不能超过32个字！"},
             {{first, "kh", {}, "2025-03-02", 5, "1001", {}, {}}, "只能修改“XP”开头的发票！"},
             {{999999, "ghs", {}, "2025-03-02", 5, "1001", {}, {}}, "该发票已不存在！"}}) {
        EXPECT_EQ(saveFpEntry(e).message, message);
    }
    EXPECT_EQ(getSqlValue("select fp_kpje from jxc_fpdjb where id=?", {first}), before);
    // This row is still pending and may be deleted; the approved one with the same number has to
    // stay.
    ASSERT_TRUE(deleteFpEntry(first).ok);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_fpdjb").toInt(), 1);
}

TEST_F(InvoiceTest, ExcludingAnOpeningLineRecomputesFromThatRowsDate)
{
    documentRow("100001", "2025-01-10", 100, "CJ25011010001");
    const qint64 feb = documentRow("100001", "2025-02-10", 50, "CJ25021010001");
    const qint64 mar = documentRow("100001", "2025-03-10", 5, "CJ25031010001");
    StatementFilter f = march();
    const QList<Row> detail = rowsOf(fpDetailSelect(f));
    // One opening line and the March document: January and February lie before the period and are
    // merged into the opening.
    ASSERT_EQ(detail.size(), 2);
    EXPECT_EQ(detail[0].value("fp_djtxt").toString(), QStringLiteral("期初应开"));
    // The line is taken from the February row and carries its id, so an action on it works on that
    // document.
    EXPECT_EQ(detail[0].value("id").toLongLong(), feb);

    ASSERT_TRUE(excludeFp(detail[0].value("id").toLongLong()).ok);
    EXPECT_EQ(check(feb), 0);
    // Excluding also clears who approved the row and when.
    EXPECT_EQ(getSqlValue("select fp_checker || fp_chkrq from jxc_fpdjb where id=?", {feb}), QString());
    // 100 + 5 = 105. The recalculation has to start at the February row's date.
    EXPECT_DOUBLE_EQ(ljje(mar), 105);
    // With February out, the January row becomes the source of the opening line.
    EXPECT_EQ(linesOf(fpDetailSelect(f), "fp_ghskh", "fp_ljje"), (QList<Line>{{"100001", 1, 100}, {"100001", 2, 105}}));
    EXPECT_EQ(excludeFp(feb).message, QStringLiteral("该单据已排除！"));

    // Approved again on the management tab, it counts again.
    ASSERT_TRUE(approveFp(feb).ok);
    // February counts again: 100 + 50 + 5 = 155.
    EXPECT_DOUBLE_EQ(ljje(mar), 155);
}

TEST_F(InvoiceTest, StatementKeepsOpeningsAndSidesApart)
{
    documentRow("100001", "2025-02-10", 50, "CJ25021010001");
    documentRow("100002", "2025-02-10", 8, "CJ25021010002");
    documentRow("100001", "2025-03-10", 5, "CJ25031010001");
    execSql("update jxc_fpdjb set fp_note='样品' where gl_djh='CJ25031010001'");
    // The customer with the same code: its rows stay on its side.
    execSql("insert into jxc_fpdjb (fp_ghskh, u_sn, fp_yfje, fp_kpje, fp_qcje, fp_type, fp_djlx, fp_rq, gl_djh, fp_check, fp_ljje) "
            "values ('100001', '1001', 77, 0, 0, 'kh', 'XS', '2025-03-02', 'XS25030210001', 1, 77)");
    StatementFilter f = march();
    // Supplier 100002 has no row in March and still gets its opening line. The customer's 77 stays
    // out although the code is the same.
    EXPECT_EQ(linesOf(fpDetailSelect(f), "fp_ghskh", "fp_ljje"),
              (QList<Line>{{"100001", 1, 50}, {"100001", 2, 55}, {"100002", 1, 8}}));
    f.keyword = "无此备注";
    // No movement matches the keyword, but the opening lines remain, as they are not filtered by
    // it.
    EXPECT_EQ(linesOf(fpDetailSelect(f), "fp_ghskh", "fp_ljje"), (QList<Line>{{"100001", 1, 50}, {"100002", 1, 8}}));
    // The summary lists partners with rows in the period only.
    f.keyword.clear();
    using Sum = std::tuple<QString, double, double, double, double>;
    QList<Sum> got;
    for (const Row& r : rowsOf(fpSummarySelect(f)))
        got << Sum{r.value("fp_ghskh").toString(), r.value("qcje").toDouble(), r.value("yfje").toDouble(), r.value("kpje").toDouble(),
                   r.value("wfje").toDouble()};
    // 50 + 5 - 0 = 55. Supplier 100002 has an opening of 8 but no movement, so the summary leaves
    // it out, unlike the detail.
    EXPECT_EQ(got, (QList<Sum>{{"100001", 50, 5, 0, 55}}));
    f.type = "kh";
    // The customer's first row lies inside the period, so there is no opening line.
    EXPECT_EQ(linesOf(fpDetailSelect(f), "fp_ghskh", "fp_ljje"), (QList<Line>{{"100001", 2, 77}}));
    // A partner disabled after the fact leaves both lists but keeps its balance.
    execSql("update jxc_ghsxx set ghs_forbid=1 where ghs_sn='100002'");
    f.type = "ghs";
    EXPECT_EQ(linesOf(fpDetailSelect(f), "fp_ghskh", "fp_ljje"), (QList<Line>{{"100001", 1, 50}, {"100001", 2, 55}}));
    // getFpJe takes no notice of the disabled mark; hiding a partner in the lists does not change
    // what is owed.
    EXPECT_DOUBLE_EQ(getFpJe("100002", "ghs", "0", "2025-12-31"), 8);
}

// Another workstation approves or excludes the row first: the second action is refused and the
// balances follow the state the other left.
TEST_F(InvoiceTest, ActionsRacingAnotherWorkstationTestTheRowsState)
{
    const qint64 doc = documentRow("100001", "2025-03-01", 100, "CJ25030110001");
    const FinanceOutcome e = entry("2025-03-05", 30);
    const qint64 id = idOf(e.djh);
    struct Case {
        const char* what;
        QString otherSql;
        std::function<FinanceOutcome()> act;
        QString message;
    };
    // Each case pairs the change made elsewhere with the action tried here and the refusal it must
    // get. The refusal has to come from the state the other side left, not from the one seen
    // before waiting.
    const QList<Case> cases{
        {"modify after an approval", "update jxc_fpdjb set fp_check=1, fp_checker='张三' where id=? and coalesce(fp_check,0)=0",
         [id] { return saveFpEntry({id, "ghs", {}, "2025-03-05", 99, "1001", {}, {}}); }, "该发票已审核，不能修改！"},
        {"delete after an approval", "update jxc_fpdjb set fp_check=1 where id=?", [id] { return deleteFpEntry(id); }, "该发票已审核，不能删除！"},
        {"approve after an approval", "update jxc_fpdjb set fp_check=1 where id=?", [id] { return approveFp(id); }, "该单据已审核！"},
        {"exclude after an exclusion", "update jxc_fpdjb set fp_check=0 where id=?", [id] { return excludeFp(id); }, "该单据已排除！"},
    };
    for (const Case& c : cases) {
        // Sets the state in which the action would be allowed: approved for an exclusion, pending
        // for the rest. Only the other side's change can then cause the refusal.
        execSql("update jxc_fpdjb set fp_check=? where id=?", {QString(c.what).startsWith("exclude") ? 1 : 0, id});
        const QString sql = c.otherSql;
        OtherWorkstation other(*this, [sql, id](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(sql);
            q.addBindValue(id);
            // An update that hits no row counts as a failure; otherwise the action would meet an
            // unchanged row.
            return q.exec() && q.numRowsAffected() == 1;
        }, kPostingLockKey);
        ASSERT_EQ(other.waitHeld(), QString()) << c.what;
        // The action starts while the other side has the posting lock, so it must wait and then
        // test the row again.
        EXPECT_EQ(c.act().message, c.message) << c.what;
        other.join();
    }
    // The 99 of the refused modification was not written, and below, the refused deletion left the
    // row in place.
    EXPECT_DOUBLE_EQ(getSqlValue("select fp_kpje from jxc_fpdjb where id=?", {id}).toDouble(), 30);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_fpdjb where id=?", {id}).toInt(), 1);
    // The document dates from before the entry, so its balance stays at 100 whichever state the
    // entry ends in.
    EXPECT_DOUBLE_EQ(ljje(doc), 100);
}

}  // namespace
