/*
 * Checks the rules for expense and income entries, their types, departments and fixed assets by
 * calling the rule functions and reading the tables back. A saved entry waits with fy_chk '0' and
 * stays out of the summary; approval sets '1', and reversal makes it wait again, the state in
 * which it can be changed or deleted. The global csShdj set to "1" approves new entries on saving,
 * so tests switch it just before a save. Races use OtherWorkstation, which holds a transaction
 * open: waitHeld() comes before the competing call and join() before the results are read.
 */
#include <QSqlQuery>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ledger/settledyear.h"
#include "core/sysvars.h"
#include "finance/deptrules.h"
#include "finance/fprules.h"
#include "finance/fyjsrrules.h"
#include "finance/gdzcrules.h"
#include "tests/support/settled.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

class FyjsrTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // Entries wait after saving unless a test sets this to "1".
        csShdj = QStringLiteral("0");
        // fy_fx 0 marks an expense type; saving a type as income stores 1.
        execSql("insert into jxc_fylx (fy_lx, fy_fx, fy_note) values ('房租', 0, '房租支出')");
    }

    QString entry(bool income, const QString& type, double amount, const QString& date = "2025-03-05", const QString& dept = "1005")
    {
        // The empty second field asks for a new entry and number; with a number there, the same
        // call changes that entry. EXPECT is used because an ASSERT cannot stand in a function
        // that returns a value.
        const FinanceOutcome o = saveFyjsr({income, {}, date, type, amount, "1001", dept, "现金", "备注"});
        EXPECT_TRUE(o.ok) << o.message.toStdString();
        return o.djh;
    }
    // Amount, kind, side and state of the number's first row.
    QString row(const QString& djh)
    {
        // An expense is stored with its sign turned: 300 becomes -300, and a refund typed as -50
        // gives "50/1/费用/0". An unknown number gives an empty string.
        QSqlQuery& q = openSelect("select fy_je, fy_flag, fy_sc, fy_chk from jxc_yyfy where gl_djh=? order by id", {djh});
        QString out;
        if (q.next())
            out = QStringList{sqlText(q.value(0)), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join('/');
        // openSelect returns a reference, so the query does not end with this function; finish()
        // closes the select once its values are copied.
        q.finish();
        return out;
    }
    int count(const QString& where, const QVariantList& p = {})
    {
        // The condition is joined into the SQL as it stands, so values belong in p, where they are
        // bound.
        return getSqlValue(QStringLiteral("select count(*) from jxc_yyfy where ") + where, p).toInt();
    }
    // (type, department name, amount) of the summary, in its order.
    QList<std::tuple<QString, QString, double>> summary()
    {
        // The period is March 2025, which holds the default date of entry(). An entry dated
        // elsewhere would be missing from the result.
        const SqlText s = fyjsrSummarySql({"2025-03-01", "2025-03-31", {}, {}});
        QList<std::tuple<QString, QString, double>> out;
        QSqlQuery& q = openSelect(s.sql, s.params);
        while (q.next())
            out << std::tuple{q.value(1).toString(), q.value(0).toString(), q.value(2).toDouble()};
        q.finish();
        return out;
    }
};

TEST_F(FyjsrTest, SignsNumbersAndTheSummaryFollowApprovalAndReversal)
{
    const QString rent = entry(false, "房租", 300);
    const QString refund = entry(false, "房租", -50);  // a negative expense is income
    const QString other = entry(true, "收入", 80);
    // Prefix, date as yymmdd, then a counter starting at 10001: 2025-03-05 gives FY250305 and
    // 10001. Income has its own prefix SR and so its own count, which is why it starts at 10001
    // again.
    EXPECT_EQ(rent, QStringLiteral("FY25030510001"));
    EXPECT_EQ(refund, QStringLiteral("FY25030510002"));
    EXPECT_EQ(other, QStringLiteral("SR25030510001"));
    EXPECT_EQ(row(refund), QStringLiteral("50/1/费用/0"));

    // Waiting entries are in the pending list only; the summary nets a type per department.
    EXPECT_TRUE(summary().isEmpty());
    for (const QString& n : {rent, refund, other})
        ASSERT_TRUE(approveFyjsr(n).ok);
    using S = std::tuple<QString, QString, double>;
    // 房租 nets -300 and the refund's +50 to -250. Once the refund is reversed, only -300 is left.
    EXPECT_EQ(summary(), (QList<S>{S{"收入", "财务部", 80}, S{"房租", "财务部", -250}}));

    ASSERT_TRUE(reverseFyjsr(refund).ok);
    EXPECT_EQ(summary(), (QList<S>{S{"收入", "财务部", 80}, S{"房租", "财务部", -300}}));
    const SqlText pending = fyjsrPendingSql({"2025-03-01", "2025-03-31", {}, {}});
    // Just the reversed refund is waiting again; the two approved entries must not be in this
    // list.
    EXPECT_EQ(getSqlValue("select count(*) from (" + pending.sql + ") t", pending.params).toInt(), 1);

    // Changing a waiting entry's date keeps its number; an approved one is neither changed nor deleted.
    ASSERT_TRUE(saveFyjsr({false, refund, "2025-03-20", "房租", 70, "1001", "1005", "现金", ""}).ok);
    EXPECT_EQ(getSqlValue("select fy_rq from jxc_yyfy where gl_djh=?", {refund}), QStringLiteral("2025-03-20"));
    // The 70 typed is stored as -70 under the old number, though that number still carries the
    // first date.
    EXPECT_EQ(row(refund), QStringLiteral("-70/1/费用/0"));
    // From here the approved rent is tried: change, deletion and a second approval must each fail
    // and leave -300 in place.
    EXPECT_FALSE(saveFyjsr({false, rent, "2025-03-20", "房租", 1, "1001", "1005", "现金", ""}).ok);
    EXPECT_FALSE(deleteFyjsr(rent).ok);
    EXPECT_FALSE(approveFyjsr(rent).ok);
    EXPECT_EQ(getSqlValue("select fy_je from jxc_yyfy where gl_djh=?", {rent}).toDouble(), -300);
    ASSERT_TRUE(deleteFyjsr(refund).ok);
    EXPECT_EQ(count("gl_djh=?", {refund}), 0);
    // The number was deleted just above, so a reversal that finds no row has to report failure.
    EXPECT_FALSE(reverseFyjsr(refund).ok);
}

TEST_F(FyjsrTest, ApprovalOnSavingAndPostingRows)
{
    csShdj = QStringLiteral("1");
    const QString n = entry(true, "收入", 10);
    // No approveFyjsr call was made; the save itself set the state.
    EXPECT_EQ(count("gl_djh=? and fy_chk='1'", {n}), 1);
    // A modify does not approve.
    csShdj = QStringLiteral("0");
    const QString w = entry(false, "费用", 10);
    csShdj = QStringLiteral("1");
    ASSERT_TRUE(saveFyjsr({false, w, "2025-03-05", "费用", 12, "1001", "1005", "", ""}).ok);
    EXPECT_EQ(count("gl_djh=? and fy_chk='0'", {w}), 1);

    // Freight and packing of one sale share its number: reversal and deletion take both; the
    // postings' department lists them only while a department carries its code.
    for (const char* type : {"运费", "包装费"})
        execSql("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc,fy_flag,de_sn,fy_kmmc,fy_chk) "
                "values ('XS25030500001','2025-03-05',?,-5,'1001','','admin','费用','1',?,'现金','1')",
                {QString::fromUtf8(type), kPostingDept});
    const SqlText detail = fyjsrDetailSql({"2025-03-01", "2025-03-31", {}, {}});
    // Runs the select anew at each call, so it sees the department that is added between the two
    // checks.
    auto listed = [&] { return getSqlValue("select count(*) from (" + detail.sql + ") t where gl_djh='XS25030500001'", detail.params).toInt(); };
    // No department has the postings' code yet, so the list leaves both rows out. The department
    // 100001 inserted next brings them in without a change to the rows themselves.
    EXPECT_EQ(listed(), 0);
    execSql("insert into jxc_dept (de_sn, de_name) values ('100001', '系统')");
    EXPECT_EQ(listed(), 2);
    // One call with the number has to reach both rows; the counts of 2 and then 0 would show a row
    // left behind.
    ASSERT_TRUE(reverseFyjsr("XS25030500001").ok);
    EXPECT_EQ(count("gl_djh='XS25030500001' and fy_chk='0'"), 2);
    ASSERT_TRUE(deleteFyjsr("XS25030500001").ok);
    EXPECT_EQ(count("gl_djh='XS25030500001'"), 0);
}

TEST_F(FyjsrTest, RefusalsWriteNothing)
{
    // The fields are income, type, amount, operator, department, remark and expected message. Each
    // case breaks a single rule, so the message tells which check refused it. The type message
    // differs between expense and income, kNewDeptItem must be refused like an empty department,
    // and 51 characters is one over the limit.
    const std::tuple<bool, QString, double, QString, QString, QString, QString> cases[] = {
        {false, "房租", 0, "1001", "1005", "", "金额必须填写！"},
        {false, "", 5, "1001", "1005", "", "请选择费用类型！"},
        {true, "", 5, "1001", "1005", "", "请选择收入类型！"},
        {false, "房租", 5, "", "1005", "", "请选择经办人！"},
        {false, "房租", 5, "1001", "", "", "请选择部门！"},
        {false, "房租", 5, "1001", kNewDeptItem, "", "请选择部门！"},
        {false, "房租", 5, "1001", "1005", QString(51, QChar(0x5907)), "备注不能超过50个字！"},
    };
    for (const auto& [income, type, amount, uSn, deSn, note, message] : cases)
        EXPECT_EQ(saveFyjsr({income, {}, "2025-03-05", type, amount, uSn, deSn, "现金", note}).message, message);
    // One count after the loop covers every case, as no valid entry has been saved up to here.
    EXPECT_EQ(count("1=1"), 0);
    // Quotes and the like are bound, and the filter strips what it strips.
    const QString n = saveFyjsr({false, {}, "2025-03-05", "房租", 5, "1001", "1005", "现金", "a'b\";--"}).djh;
    EXPECT_EQ(getSqlValue("select fy_note from jxc_yyfy where gl_djh=?", {n}), filterStr("a'b\";--"));
}

// Nothing lands in a settled year: an entry saved or changed to a date there is refused, and one
// left there from before the settlement is neither approved nor reversed.
TEST_F(FyjsrTest, ASettledYearTakesNoEntry)
{
    // All three entries must be made before the year is settled, since afterwards the saves dated
    // in 2025 would be refused.
    const QString waiting = entry(false, "房租", 5, "2025-12-31");
    const QString later = entry(false, "房租", 7, "2026-01-02");
    // Only the third entry is to be approved, because the reversal case needs one to start from.
    csShdj = QStringLiteral("1");
    const QString approved = entry(false, "房租", 6, "2025-12-31");
    markYearSettled(2025);
    const char* rows = "select gl_djh, fy_rq, fy_je, fy_chk from jxc_yyfy order by id";
    // A snapshot of the rows themselves, which also shows a changed date, amount or state that a
    // count would miss.
    const TableRows before = tableRows({rows});

    // The entry in the changed case lies in the open year 2026 and is moved into 2025, so the
    // refusal has to look at the new date as well. The last two cases act on entries already dated
    // in 2025.
    const std::tuple<const char*, std::function<FinanceOutcome()>, QString> cases[] = {
        {"new", [] { return saveFyjsr({true, {}, "2025-12-30", "收入", 5, "1001", "1005", "现金", ""}); }, settledYearText("保存")},
        {"changed", [&] { return saveFyjsr({false, later, "2025-12-30", "房租", 7, "1001", "1005", "现金", ""}); }, settledYearText("保存")},
        {"approved", [&] { return approveFyjsr(waiting); }, settledYearText("审核")},
        {"reversed", [&] { return reverseFyjsr(approved); }, settledYearText("取消审核")},
    };
    for (const auto& [what, action, message] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(action().message, message);
        EXPECT_EQ(tableRows({rows}), before);
    }
}

// Another workstation acts on the entry and holds its transaction; ours must see its result.
TEST_F(FyjsrTest, ActionsRacingAnotherWorkstation)
{
    // Drawing: the other holds the day's number lock and writes the next number; ours draws after it.
    const qint64 key = djhLockKey("FY", "2025-03-05");
    // The same prefix and date as in entry() below must go into the key; with another day's key
    // the two would not wait for each other.
    OtherWorkstation drawer(*this, [](QSqlDatabase& db) {
        return QSqlQuery(db).exec("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,de_sn,fy_chk,fy_flag,fy_sc,a_name,fy_note,fy_kmmc) "
                                  "values ('FY25030510001','2025-03-05','房租',-1,'1001','1005','0','1','费用','other','','')");
    }, key);
    // An empty text means the other transaction is holding its lock. Going on sooner would let our
    // entry draw the first number.
    ASSERT_EQ(drawer.waitHeld(), QString());
    // Has to wait for the other side and then count its row too: FY25030510001 is taken, so this
    // one gets 10002. Reading the highest number before the wait would give the same number twice.
    const QString mine = entry(false, "房租", 2);
    drawer.join();
    EXPECT_EQ(mine, QStringLiteral("FY25030510002"));
    EXPECT_EQ(count("gl_djh=?", {mine}), 1);

    // Modify, delete and approve of an entry approved meanwhile change nothing; a reversal racing
    // another reversal is refused.
    struct Race {
        // For each race, other is the update made by the other side, with the entry's number as
        // its single bound value; mine is our call, and state is what row() must give once both
        // are done.
        const char* name;
        const char* other;
        std::function<FinanceOutcome(const QString&)> mine;
        const char* state;
    };
    // Each update checks the old fy_chk and so succeeds just once. In the first three races the
    // entry ends approved, in the last one it ends waiting, in each case through the other side.
    const Race races[] = {
        {"modify", "update jxc_yyfy set fy_chk='1' where gl_djh=? and fy_chk='0'",
         [](const QString& n) { return saveFyjsr({false, n, "2025-03-05", "房租", 99, "1001", "1005", "", ""}); }, "-2/1/费用/1"},
        {"delete", "update jxc_yyfy set fy_chk='1' where gl_djh=? and fy_chk='0'", deleteFyjsr, "-2/1/费用/1"},
        {"approve", "update jxc_yyfy set fy_chk='1' where gl_djh=? and fy_chk='0'", approveFyjsr, "-2/1/费用/1"},
        {"reverse", "update jxc_yyfy set fy_chk='0' where gl_djh=? and fy_chk='1'", reverseFyjsr, "-2/1/费用/0"},
    };
    for (const Race& r : races) {
        SCOPED_TRACE(r.name);
        // A reversal can only race on an approved entry; the other three need one that still
        // waits.
        csShdj = QString::fromLatin1(QByteArray(r.name) == "reverse" ? "1" : "0");
        const QString n = entry(false, "房租", 2, "2025-03-06");
        const QString sql = QString::fromLatin1(r.other);
        // The text and number are captured by copy, so the function does not depend on this loop's
        // variables while the other side runs it.
        OtherWorkstation other(*this, [sql, n](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(sql);
            q.addBindValue(n);
            // An update that hit no row would not be a race at all, so it counts as a failure of
            // the setup.
            return q.exec() && q.numRowsAffected() == 1;
        });
        ASSERT_EQ(other.waitHeld(), QString());
        EXPECT_FALSE(r.mine(n).ok);
        other.join();
        // The amount is still -2: the modify, which would have stored -99, wrote nothing over the
        // approved entry.
        EXPECT_EQ(row(n), QString::fromUtf8(r.state));
    }
}

TEST_F(FyjsrTest, DepartmentDeletion)
{
    // Id 0 makes a new department, and the outcome's djh carries the code it was given.
    EXPECT_EQ(saveDept(0, "  新部门 ").djh, QStringLiteral("1007"));
    execSql("insert into jxc_dept (de_sn, de_name) values ('100001', '系统')");
    execSql("insert into jxc_dept (de_sn, de_name) values ('2001', '门店')");
    execSql("insert into jxc_dept (de_sn, de_name) values ('2002', '仓库')");
    // Operator, roster and expense are each put on a department of their own, so that a check that
    // forgets one of the three places shows up in its own case.
    execSql("update jxc_user set de_sn='2002' where u_sn='1001'");
    execSql("insert into jxc_yghmc (u_sn, u_name, de_sn) values ('100001', '王五', '1003')");
    entry(false, "房租", 1, "2025-03-05", "2001");
    const std::tuple<QString, QString> cases[] = {
        {"100001", "该部门是系统内置部门，不能删除！"},
        {"2001", "该部门已经在使用，不能删除！"},  // an expense
        {"1003", "该部门已经在使用，不能删除！"},  // the roster
        {"2002", "该部门已经在使用，不能删除！"},  // an operator
        {"1004", ""},
    };
    for (const auto& [sn, message] : cases) {
        SCOPED_TRACE(sn.toStdString());
        // Deletion goes by the row's id, while the cases name the department by its code.
        const qint64 id = getSqlValue("select id from jxc_dept where de_sn=?", {sn}).toLongLong();
        EXPECT_EQ(deleteDept(id).message, message);
        // An empty message stands for success, so the row must be gone; after a refusal it must
        // still be there.
        EXPECT_EQ(getSqlValue("select count(*) from jxc_dept where de_sn=?", {sn}).toInt(), message.isEmpty() ? 0 : 1);
    }
    // The name is trimmed before it is tested, so blanks alone count as no name.
    EXPECT_EQ(saveDept(0, "  ").message, QStringLiteral("部门名称必须填写！"));
}

TEST_F(FyjsrTest, TypesKeepUniqueNamesAndTheirGuards)
{
    ASSERT_TRUE(saveFylx(0, "利息", "", true).ok);
    EXPECT_EQ(getSqlValue("select fy_fx from jxc_fylx where fy_lx='利息'").toInt(), 1);
    // The name is trimmed before the comparison, and it must be unique across both directions: the
    // existing 利息 is an income type, this one would be an expense.
    EXPECT_EQ(saveFylx(0, " 利息 ", "", false).message, QStringLiteral("类型已经存在，不能加入！"));
    const qint64 freight = getSqlValue("select id from jxc_fylx where fy_lx='运费'").toLongLong();
    // Renaming has to meet the same check as adding, or two types could end up with one name.
    EXPECT_EQ(saveFylx(freight, "利息", "", false).message, QStringLiteral("类型已经存在，不能加入！"));
    ASSERT_TRUE(saveFylx(freight, "运费", "改了说明", true).ok);  // its own name, direction kept
    // The save passed true for the direction, yet fy_fx is still 0: an existing type takes the new
    // note but cannot switch sides, which would disagree with entries already made under it.
    EXPECT_EQ(getSqlValue("select fy_fx || fy_note from jxc_fylx where id=?", {freight}), QStringLiteral("0改了说明"));
    // An empty type name comes back without a message, unlike an empty department name.
    EXPECT_EQ(saveFylx(0, "", "", false).message, QString());

    entry(false, "房租", 1);
    auto del = [](const char* name) {
        return deleteFylx(getSqlValue("select id from jxc_fylx where fy_lx=?", {QString::fromUtf8(name)}).toLongLong()).message;
    };
    EXPECT_EQ(del("费用"), QStringLiteral("系统内置类型，不能删除！"));
    EXPECT_EQ(del("房租"), QStringLiteral("该项目类型已发生业务，不能删除！"));
    EXPECT_EQ(del("包装费"), QString());
    // 费用 and 房租 survive their refusals; 包装费 has no entries in this test and is gone.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_fylx where fy_lx in ('费用','房租','包装费')").toInt(), 2);
}

TEST_F(FyjsrTest, FixedAssetMovementsKeepTheTotal)
{
    // The opening also writes a row to jxc_zcmx, which the sum and the count of rows below rely
    // on.
    ASSERT_TRUE(openFixedAssets(1000).ok);
    // A second opening would count twice in the statements.
    EXPECT_EQ(openFixedAssets(5).message, QStringLiteral("固定资产已经存在资产增加或减少或期初资产，不能再期初建账！"));
    ASSERT_TRUE(moveFixedAssets(true, 200, "默认员工", "电脑").ok);
    ASSERT_TRUE(moveFixedAssets(false, 1500, "默认员工", "").ok);  // beyond the total
    ASSERT_TRUE(moveFixedAssets(false, -10, "默认员工", "").ok);   // a negative reduction raises it
    const GdzcTotals t = fixedAssetTotals();
    EXPECT_DOUBLE_EQ(t.opening, 1000);
    // 1000 + 200 - 1500 + 10 = -290. The total may fall below 0, and a reduction of -10 adds 10.
    EXPECT_DOUBLE_EQ(t.total, -290);
    // The stored total and the movements are separate tables and must agree after each change.
    EXPECT_DOUBLE_EQ(getSqlValue("select sum(zc_je) from jxc_zcmx").toDouble(), t.total);
    EXPECT_EQ(moveFixedAssets(true, 0, "默认员工", "").message, QStringLiteral("金额必须填写！"));
    EXPECT_EQ(moveFixedAssets(true, 5, "", "").message, QStringLiteral("请选择经办人！"));
    // The opening and three movements make four rows, so the two refused calls above added none.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_zcmx").toInt(), 4);
    EXPECT_DOUBLE_EQ(fixedAssetTotals().total, -290);
}

// An expense, an income, an invoice and a fixed asset's movement or opening keep a negative amount
// as typed, and refuse one no money column holds, writing nothing.
TEST_F(FyjsrTest, AnAmountPastTheFiguresIsRefusedWhereANegativeIsKept)
{
    // The wrappers fix all other fields to valid values and leave the amount open, so a refusal
    // can only be due to the amount.
    const auto expense = [](double a) { return saveFyjsr({false, {}, "2025-03-05", "房租", a, "1001", "1005", "现金", ""}); };
    const auto income = [](double a) { return saveFyjsr({true, {}, "2025-03-05", "收入", a, "1001", "1005", "现金", ""}); };
    const auto invoice = [](double a) { return saveFpEntry({0, "ghs", "100001", "2025-03-05", a, "1001", "NO1", ""}); };
    const auto added = [](double a) { return moveFixedAssets(true, a, "默认员工", ""); };
    const auto reduced = [](double a) { return moveFixedAssets(false, a, "默认员工", ""); };
    const struct {
        const char* what;
        std::function<FinanceOutcome(double)> save;
    } writers[] = {{"expense", expense}, {"income", income}, {"invoice", invoice}, {"asset added", added}, {"asset reduced", reduced}};
    // Counts the three tables together, so a row written to any of them by a refused save is
    // noticed.
    const auto rows = [] {
        return getSqlValue("select (select count(*) from jxc_yyfy)+(select count(*) from jxc_fpdjb)+(select count(*) from jxc_zcmx)").toInt();
    };
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    for (const auto& w : writers) {
        // 1e9 is already too large. NaN compares false with everything, so a limit written as a
        // plain "greater than" would let it through; the infinities test both ends.
        for (const double a : {1e12, -1e12, 1e9, nan, inf, -inf}) {
            const int before = rows();
            // The asset total is stored apart from the rows counted, so it needs its own
            // comparison.
            const double total = fixedAssetTotals().total;
            const FinanceOutcome o = w.save(a);
            EXPECT_FALSE(o.ok) << w.what << " " << a;
            // The message quotes the refused figure in the middle, so just its fixed start and end
            // are compared.
            EXPECT_TRUE(o.message.startsWith(QStringLiteral("数字“")) && o.message.endsWith(QStringLiteral("，不能保存！")))
                << w.what << " " << a << ": " << o.message.toStdString();
            EXPECT_EQ(rows(), before) << w.what << " " << a;
            EXPECT_DOUBLE_EQ(fixedAssetTotals().total, total) << w.what << " " << a;
        }
        // Shows that the refusals above are about size and not about the sign.
        const FinanceOutcome kept = w.save(-12.5);
        EXPECT_TRUE(kept.ok) << w.what << ": " << kept.message.toStdString();
    }
    EXPECT_DOUBLE_EQ(fixedAssetTotals().total, 0);  // -12.50 added, -12.50 taken off
    // The opening has the same limit, and a refused one must leave the stored opening at 0.
    EXPECT_FALSE(openFixedAssets(1e12).ok);
    EXPECT_FALSE(openFixedAssets(nan).ok);
    EXPECT_DOUBLE_EQ(fixedAssetTotals().opening, 0);
}

TEST_F(FyjsrTest, OpeningWaitsForAnAdditionOnAnotherWorkstation)
{
    // Plays an addition of 50 by hand, changing the total and writing its movement in one
    // transaction that is still open when our opening starts.
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec("update jxc_gdzc set zc_ljje=zc_ljje+50")
               && q.exec("insert into jxc_zcmx (zc_rq, zc_je, zc_lx, zc_note, u_name) values ('2025-03-05', 50, '资产增加', '', '默认员工')");
    });
    ASSERT_EQ(other.waitHeld(), QString());
    // The opening is refused once movements exist, but this one is not committed yet. The call has
    // to wait and look afterwards; a check made before the wait would find nothing and book the
    // 1000 on top of the 50.
    EXPECT_FALSE(openFixedAssets(1000).ok);
    other.join();
    EXPECT_DOUBLE_EQ(fixedAssetTotals().total, 50);
    // The one row is the other side's addition, so the refused opening left no movement behind.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_zcmx").toInt(), 1);
}

}  // namespace
