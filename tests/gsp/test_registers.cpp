/*
 * Runs the personnel, recall, loading, sales-return and adverse-reaction registers against a test
 * database and checks both what the rule functions answer and what they leave in the tables.
 * Employees are created through the save rule itself, while goods, stock, batches and ledger lines
 * are inserted directly as SQL. The staff and batch registers work in two steps: entries are first
 * picked or staged, then one store call writes them and empties the staging list. Saves report
 * trouble as text, with an empty string meaning success, whereas the staging and storing rules
 * return a RuleCheck that may also ask a question. List queries are judged by running the SQL they
 * build.
 */
#include <QDate>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/pagedquerymodel.h"
#include "core/sysvars.h"
#include "core/ui/masterlist.h"
#include "gsp/cgthjl.h"
#include "gsp/registerrules.h"
#include "gsp/staffrules.h"
#include "masterdata/partnerrules.h"
#include "tests/support/testdb.h"

namespace {

QString value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params); }
// QString::toInt gives 0 for text that is not a number, so an empty result also reads as 0.
int count(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toInt(); }

// Reads one zero-based column of the result to its end, keeping the order of the query. Where the
// order matters, the SQL has to carry its own order by.
QStringList rows(const QString& sql, const QVariantList& params, int column)
{
    QStringList out;
    QSqlQuery& q = openSelect(sql, params);
    while (q.next())
        out << sqlText(q.value(column));
    return out;
}

// Plays a user who says yes to every question. The rule starts with no agreed texts, and each Ask
// text is added before the rule runs again, until it passes or refuses. For a zero quantity the
// first run asks, and the second run gets that text in the list and goes on. As the rule runs once
// more per question, it must not write anything while it is still asking.
RuleCheck settled(const std::function<RuleCheck(const QStringList&)>& rule)
{
    QStringList agreed;
    for (;;) {
        const RuleCheck c = rule(agreed);
        // A question that comes back although it was agreed to ends the loop; without this test
        // such a rule would spin forever.
        if (c.kind != RuleCheck::Kind::Ask || agreed.contains(c.text))
            return c;
        agreed << c.text;
    }
}

class RegisterTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    }

    // The smallest input that saveEmployee accepts. Tests spoil or change one field of it, so a
    // refusal can be traced to that field.
    static EmployeeInput employee(const QString& name)
    {
        EmployeeInput in;
        in.name = name;
        in.sex = QStringLiteral("男");
        in.deSn = QStringLiteral("1001");
        in.fdSn = QStringLiteral("1001");
        return in;
    }
    QString hire(const QString& name, bool left = false)
    {
        EmployeeInput in = employee(name);
        in.left = left;
        QString sn;
        // ASSERT macros return void and cannot be used in a function that returns a value, so a
        // failed save is recorded here and the test carries on.
        EXPECT_EQ(saveEmployee(in, {}, &sn), QString());
        return sn;
    }
    // The short code g_jm comes from getJm, which lets tests search by it. The class '1000' must
    // exist in jxc_goodsclass, because the ledger test reaches the goods through an inner join on
    // it.
    static void goods(const QString& sn, const QString& name, const QString& gsp = QStringLiteral("中药饮片"))
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,gsp_name,g_jy,gc_sn,g_sj,g_kc) "
                               "values (?,?,?,'克','500g',?,0,'1000',3,0)"),
                {sn, name, getJm(name), gsp});
    }
    static void stock(const QString& gSn, const QString& ck, double qty)
    {
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_zsl,kc_xssl) values (?,?,?,1,0,0)"), {gSn, ck, qty});
    }
    // The pair of ph and yxq is what the recall rule compares a line with; the quantity of 5 and
    // the production date are fixed filler.
    static void batch(const QString& gSn, const QString& ck, const QString& ph, const QString& yxq)
    {
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_jhrq,t_sl) values (?,?,?,?,'2026-01-01','',?,5)"),
                {gSn, ck, ph, yxq, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    }
    // Fills every date column the register declares with today, so a list query from today to
    // today finds the stored rows, and sets the one text the register insists on.
    QVariantMap fields(const StaffRegister& r, const QString& required)
    {
        QVariantMap v;
        for (const StaffField& f : r.dates)
            v.insert(f.column, today);
        v.insert(r.required, required);
        return v;
    }
    // Pairs sns and id2s by position. A failing ASSERT leaves just this helper, not the test that
    // called it.
    void pickAndStore(const StaffRegister& r, const QStringList& sns, const QVariantMap& values, const QList<int>& id2s = {})
    {
        // QList::value returns 0 past the end of the list, so callers without a plan link can
        // leave id2s out.
        for (int i = 0; i < sns.size(); ++i)
            ASSERT_EQ(pickStaff(r, sns[i], id2s.value(i)), QString());
        ASSERT_TRUE(settled([&](const QStringList& a) { return storeStaffEntries(r, values, a); }).passes());
    }

    QString today;
};

// ---- Roster ----

TEST_F(RegisterTest, RosterNamesAreUniqueAsStoredOnAddAndModify)
{
    // The full stop in the name matters: filterStr2 rewrites it on storing, so the uniqueness
    // check has to compare the stored form and not the typed one.
    const QString first = hire(QStringLiteral("张三.李"));
    EXPECT_EQ(first, QStringLiteral("100001"));
    EXPECT_EQ(value("select u_name from jxc_yghmc where u_sn=?", {first}), filterStr2(QStringLiteral("张三.李")));
    EXPECT_EQ(value("select u_jm from jxc_yghmc where u_sn=?", {first}), filterStr2(getJm(QStringLiteral("张三.李"))));
    const QString second = hire(QStringLiteral("王五"));

    // An empty sn saves a new employee, a code modifies that row. The two paths word a name clash
    // differently, hence the refusal per case.
    struct Case {
        const char* typed;
        QString sn;
        const char* refusal;
    };
    const Case cases[] = {
        {"  张三.李 ", {}, "员工姓名不能重复！"},           // trimmed
        {"张三．李", {}, "员工姓名不能重复！"},             // as filterStr2 stores the full stop
        {" 张三.李", second, "员工姓名已存在，请重新输入！"}, // another row's name
        {"   ", {}, "员工姓名必须填写！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(saveEmployee(employee(QString::fromUtf8(c.typed)), c.sn), QString::fromUtf8(c.refusal));
    }
    // None of the refused saves may have added a row or renamed the second employee.
    EXPECT_EQ(count("select count(*) from jxc_yghmc"), 2);
    EXPECT_EQ(value("select u_name from jxc_yghmc where u_sn=?", {second}), QStringLiteral("王五"));

    // Its own name is no clash; a department change keeps code and name.
    EmployeeInput moved = employee(QStringLiteral("王五"));
    moved.deSn = QStringLiteral("1003");
    EXPECT_EQ(saveEmployee(moved, second), QString());
    EXPECT_EQ(value("select c.de_name from jxc_yghmc a join jxc_dept c on a.de_sn=c.de_sn where a.u_sn=?", {second}),
              QStringLiteral("质量部"));
}

// Covers an empty department and a branch code that does not exist. Any non-empty answer counts as
// a refusal; the count of 0 shows that nothing was written before it.
TEST_F(RegisterTest, RosterRowWithoutDepartmentOrBranchIsRefused)
{
    EmployeeInput noDept = employee(QStringLiteral("赵六"));
    noDept.deSn.clear();
    EmployeeInput goneBranch = employee(QStringLiteral("赵六"));
    goneBranch.fdSn = QStringLiteral("9999");
    EXPECT_FALSE(saveEmployee(noDept, {}).isEmpty());
    EXPECT_FALSE(saveEmployee(goneBranch, {}).isEmpty());
    EXPECT_EQ(count("select count(*) from jxc_yghmc"), 0);
}

TEST_F(RegisterTest, EmployeeCopiesToSalesmenOnce)
{
    const QString sn = hire(QStringLiteral("孙七"));
    QString salesman;
    EXPECT_EQ(copyEmployeeToSalesmen(sn, &salesman), QString());
    // Joining the columns checks the name, the three flags u_cg, u_xs and u_kc, and the department
    // in one comparison: '111' means all three flags are 1.
    EXPECT_EQ(value("select u_name||'/'||u_cg||u_xs||u_kc||'/'||de_sn from jxc_user where u_sn=?", {salesman}),
              QStringLiteral("孙七/111/1001"));
    // The second copy is refused by name, since the salesman has a row in another table.
    EXPECT_EQ(copyEmployeeToSalesmen(sn), QStringLiteral("业务员信息中已存在该员工姓名，不能复制！"));
    EXPECT_EQ(count("select count(*) from jxc_user where u_name='孙七'"), 1);
}

TEST_F(RegisterTest, TwoWorkstationsCannotStoreOneNameTwice)
{
    // The other workstation stores the name under the roster's code lock while this one saves.
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        return QSqlQuery(db).exec(QStringLiteral("insert into jxc_yghmc (u_sn,u_name,u_jm,u_sex,de_sn,fd_sn,u_islz,u_isys) "
                                                 "values ('100001','周八','ZB','男','1001','1001',0,0)"));
    }, snLockKey(QStringLiteral("jxc_yghmc"), QStringLiteral("u_sn")), 400);
    // The save may start only once the other side holds the lock. Otherwise saveEmployee could get
    // in first, find no clash and take the code 100001 itself. The expected refusal shows that the
    // name is checked against the row stored under that lock.
    ASSERT_EQ(other.waitHeld(), QString());
    const QString refusal = saveEmployee(employee(QStringLiteral("周八")), {});
    other.join();
    EXPECT_EQ(refusal, QStringLiteral("员工姓名不能重复！"));
    EXPECT_EQ(count("select count(*) from jxc_yghmc where u_name='周八'"), 1);
}

// ---- Health checks, plans and records ----

TEST_F(RegisterTest, EmployeesWhoLeftAreNotOffered)
{
    hire(QStringLiteral("在职"));
    const QString gone = hire(QStringLiteral("离职"), true);
    EXPECT_EQ(rows(staffCandidatesSql(healthCheckRegister()), {}, 0), QStringList{QStringLiteral("在职")});
    // Their plan rows are not offered to records either.
    execSql(QStringLiteral("insert into jxc_ygpxjh (u_sn,u_pxzt,id2,a_name) values (?,'消防',0,'x')"), {gone});
    EXPECT_TRUE(rows(staffCandidatesSql(trainingRecordRegister()), {}, 0).isEmpty());
}

TEST_F(RegisterTest, ThreePicksStoreThreeRowsWithOneFinding)
{
    const QStringList sns{hire(QStringLiteral("甲")), hire(QStringLiteral("乙")), hire(QStringLiteral("丙"))};
    const StaffRegister& r = healthCheckRegister();
    EXPECT_EQ(pickStaff(r, sns[1]), QString());
    EXPECT_EQ(pickStaff(r, sns[1]), QStringLiteral("该员工已加入，不能重复加入！"));
    // One row is staged at this point, so the query yields its id. Taking it out leaves the list
    // empty, which the next check depends on.
    unpickStaff(count("select id from jxc_tempspxf where a_name=?", {adminName}));

    QVariantMap v = fields(r, QStringLiteral(" 市人民医院 "));
    // The values are complete here, so the answer can come only from the empty pick list.
    EXPECT_EQ(settled([&](const QStringList& a) { return storeStaffEntries(r, v, a); }).text, r.nonePicked);
    for (const QString& sn : sns)
        pickStaff(r, sn);
    // Blanks count as missing. The refusal must also keep the three picks, because the store call
    // below uses them without picking again.
    EXPECT_EQ(settled([&](const QStringList& a) { return storeStaffEntries(r, fields(r, QStringLiteral("  ")), a); }).text,
              QStringLiteral("体检单位不能为空！"));
    v.insert(QStringLiteral("u_jcyj"), QStringLiteral("合格,可上岗"));
    ASSERT_TRUE(settled([&](const QStringList& a) { return storeStaffEntries(r, v, a); }).passes());

    EXPECT_EQ(rows("select u_sn from jxc_ygtjb order by u_sn", {}, 0), sns);
    // In SQL a null in any joined column makes the whole text null, and count(distinct) skips
    // nulls. A result of 1 therefore means that the rows agree and that none of the four columns
    // is null.
    EXPECT_EQ(count("select count(distinct u_tjdw||u_jcyj||u_tjrq||a_name) from jxc_ygtjb"), 1);
    EXPECT_EQ(value("select u_tjdw from jxc_ygtjb limit 1"), QStringLiteral("市人民医院"));
    EXPECT_EQ(value("select u_jcyj from jxc_ygtjb limit 1"), filterStr(QStringLiteral("合格,可上岗")));
    EXPECT_EQ(pickedStaffCount(), 0);

    // A single day's range lists the rows; an employee deleted from the roster drops out.
    const RegisterQuery q = staffListQuery(r, today, today, {});
    // Both ends of the range are inclusive. The same query is run again after the deletion, so the
    // change from 3 to 2 comes from the roster alone.
    EXPECT_EQ(rows(q.sql(), q.params, 0).size(), 3);
    deleteEmployee(sns[0]);
    EXPECT_EQ(rows(q.sql(), q.params, 0).size(), 2);
}

TEST_F(RegisterTest, PlansLinkThemselvesAndRecordsFollowTheirPlan)
{
    const QString a = hire(QStringLiteral("甲")), b = hire(QStringLiteral("乙")), c = hire(QStringLiteral("丙"));
    const StaffRegister& plans = trainingPlanRegister();
    // A row of an older save that never got its link stays untouched.
    execSql(QStringLiteral("insert into jxc_ygpxjh (u_sn,u_pxzt,id2,a_name) values (?,'旧',0,'x')"), {a});
    pickAndStore(plans, {a, b, c}, fields(plans, QStringLiteral("药品法规")));
    // A new plan row points at itself: id2 takes the row's own id, which is known only after the
    // insert. Records later carry the same number to find their plan.
    EXPECT_EQ(count("select count(*) from jxc_ygpxjh where u_pxzt='药品法规' and id2=id"), 3);
    EXPECT_EQ(count("select count(*) from jxc_ygpxjh where id2=0"), 1);

    // As id2 equals id for a plan, this one number serves below both as the link for the record
    // and as the row to read, update and delete.
    const int planOfB = value("select id2 from jxc_ygpxjh where u_sn=? and u_pxzt='药品法规'", {b}).toInt();
    const StaffRegister& records = trainingRecordRegister();
    pickAndStore(records, {b}, fields(records, QStringLiteral("认真")), {planOfB});
    EXPECT_EQ(value("select id2 from jxc_ygpxjl where u_sn=?", {b}).toInt(), planOfB);

    // The whole entry is read, one field is changed and all of it is written back, so the other
    // columns keep their values.
    QVariantMap plan = staffEntry(plans, planOfB);
    plan.insert(QStringLiteral("u_pxzt"), QStringLiteral("新版药品法规"));
    EXPECT_EQ(updateStaffEntry(plans, planOfB, plan), QString());
    EXPECT_EQ(value("select id2 from jxc_ygpxjh where id=?", {planOfB}).toInt(), planOfB);
    const RegisterQuery q = staffListQuery(records, today, today, QStringLiteral("乙"));
    // Column 5 shows the topic taken from the plan and not a copy in the record, so renaming the
    // plan changes a record stored earlier.
    EXPECT_EQ(rows(q.sql(), q.params, 5), QStringList{QStringLiteral("新版药品法规")});
    deleteStaffEntry(plans, planOfB);
    EXPECT_TRUE(rows(q.sql(), q.params, 5).isEmpty());
    // Deleting the plan hides the record from the list, but its row stays in the table.
    EXPECT_EQ(count("select count(*) from jxc_ygpxjl"), 1);
}

// ---- Recalls and loading reviews ----

TEST_F(RegisterTest, LoadingPickerListsEachStockRowOfTcmGoodsOnly)
{
    goods(QStringLiteral("10000001"), QStringLiteral("当归"));
    goods(QStringLiteral("10000002"), QStringLiteral("阿莫西林"), QStringLiteral("西药"));
    // This one gets no stock row, so the picker must not offer it even when its exact name is
    // searched.
    goods(QStringLiteral("10000003"), QStringLiteral("黄芪"), QStringLiteral("中药材"));
    stock(QStringLiteral("10000001"), QStringLiteral("100001"), 3);
    stock(QStringLiteral("10000001"), QStringLiteral("100002"), 7);
    stock(QStringLiteral("10000002"), QStringLiteral("100001"), 1);
    // Reads the cells through the paged model, as a list on screen would, so sorting and filtering
    // are tested together with the model's own SQL.
    auto listed = [](const PagedSelect& q, int column) {
        PagedQueryModel m;
        m.setQuery(q);
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << sqlText(m.data(m.index(r, column), Qt::EditRole));
        return out;
    };
    EXPECT_EQ(listed(batchGoodsQuery(loadingRegister(), {}, {}, {}, false), 0),
              (QStringList{QStringLiteral("10000001"), QStringLiteral("10000001")}));
    // Sorting by kc_sl with the flag true is descending: warehouse 100002 holds 7 and comes before
    // 100001 with 3.
    EXPECT_EQ(listed(batchGoodsQuery(loadingRegister(), {}, {}, QStringLiteral("kc_sl"), true), 5),
              (QStringList{QStringLiteral("7"), QStringLiteral("3")}));
    // The text dg finds the goods through the short code, once per warehouse.
    EXPECT_EQ(listed(batchGoodsQuery(loadingRegister(), {}, QStringLiteral("dg"), {}, false), 0).size(), 2);
    EXPECT_TRUE(listed(batchGoodsQuery(loadingRegister(), {}, QStringLiteral("黄芪"), {}, false), 0).isEmpty());
}

TEST_F(RegisterTest, StagedLinesStoreInOrderWithTheReasonCut)
{
    goods(QStringLiteral("10000001"), QStringLiteral("当归"));
    batch(QStringLiteral("10000001"), QStringLiteral("100002"), QStringLiteral("P1"), QStringLiteral("2028-05"));
    const BatchRegister& r = recallRegister();
    BatchLine l;
    l.gSn = QStringLiteral("10000001");
    l.price = 2.5;
    l.qty = 4;
    l.ph = QStringLiteral("P1");
    l.yxq = QStringLiteral("2028-04");
    l.date = QStringLiteral("2026-03-02");
    // The batch exists with the expiry 2028-05, so 2028-04 is a mismatch. settled agrees to any
    // question, so a text left over here is one that agreeing does not get past.
    EXPECT_EQ(settled([&](const QStringList& a) { return stageBatchLine(r, l, 0, a); }).text,
              QStringLiteral("批号不存在或批号与有效期不匹配！"));
    l.yxq = QStringLiteral("2028-05");
    // Longer than the reason column keeps: of these 200 characters the stored row holds the first
    // 64.
    l.note = QString(200, QChar(u'召'));
    EXPECT_TRUE(settled([&](const QStringList& a) { return stageBatchLine(r, l, 0, a); }).passes());
    // A quantity of 0 is asked about and, agreed, stored as it is; an empty batch is not checked.
    BatchLine zero = l;
    zero.qty = 0;
    zero.ph.clear();
    zero.note = QStringLiteral("第二行");
    EXPECT_EQ(stageBatchLine(r, zero, 0, {}).text, QStringLiteral("退货数量必须大于0！"));
    EXPECT_TRUE(settled([&](const QStringList& a) { return stageBatchLine(r, zero, 0, a); }).passes());

    // The result is the number of lines stored. It is 2 and not 3, as the mismatched line was
    // never staged.
    EXPECT_EQ(storeBatchLines(r), 2);
    EXPECT_EQ(stagedBatchCount(), 0);
    EXPECT_EQ(rows("select t_thyy from jxc_ypzhjl order by id", {}, 0),
              (QStringList{QString(64, QChar(u'召')), QStringLiteral("第二行")}));
    // The amount is worked out from the line: 2.5 times 4 gives 10.
    EXPECT_DOUBLE_EQ(value("select t_zje from jxc_ypzhjl where t_ph='P1'").toDouble(), 10.0);
    EXPECT_EQ(value("select t_rq from jxc_ypzhjl where t_ph='P1'"), QStringLiteral("2026-03-02"));
    EXPECT_EQ(value("select t_sl from jxc_ypzhjl where t_thyy='第二行'").toDouble(), 0.0);
}

// ---- Sales-return ledger ----

TEST_F(RegisterTest, ReturnLedgerShowsNegativeRowsOfBoundWarehousesOnly)
{
    goods(QStringLiteral("10000001"), QStringLiteral("当归"));
    // Only the main warehouse is bound to the operator.
    execSql(QStringLiteral("update jxc_ckxx set ck_asn=? where ck_sn='100001'"), {adminSn + QStringLiteral(",")});
    execSql(QStringLiteral("update jxc_ckxx set ck_asn='999999,' where ck_sn='100002'"));
    auto ledger = [](const QString& flag, const QString& djh, const QString& ck, double sl, double je) {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_sl,gl_je,gl_zje,ck_sn,ghs_name,gl_note) "
                               "values (?,?,?,'10000001','当归',?,?,?,?,'康复诊所','备注')"),
                {flag, djh, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), sl, je, je, ck});
    };
    ledger(QStringLiteral("xt"), QStringLiteral("XT26010110001"), QStringLiteral("100001"), -2, -20);
    ledger(QStringLiteral("xt"), QStringLiteral("XT26010110001"), QStringLiteral("100001"), -1, -5);
    ledger(QStringLiteral("xt"), QStringLiteral("XT26010110002"), QStringLiteral("100002"), -4, -8);
    // A negative sales line: it has the right sign but the wrong flag, so it must stay out of
    // every sum below.
    ledger(QStringLiteral("xs"), QStringLiteral("XS26010110001"), QStringLiteral("100001"), -9, -9);

    // The condition refers to the tables by the aliases a, b, c and d, so this select has to join
    // them under the same letters. The result reads count/quantity/amount.
    auto sums = [&](const QString& key) {
        const PagedSelect s = returnLedgerSelect(today, today, key);
        return value(QStringLiteral("select count(*)||'/'||sum(a.gl_sl)||'/'||sum(a.gl_zje) from jxc_goodslist a join jxc_goods b on "
                                    "a.g_sn=b.g_sn join jxc_goodsclass c on b.gc_sn=c.gc_sn join jxc_ckxx d on a.ck_sn=d.ck_sn")
                         + s.where,
                     s.params);
    };
    const QString all = sums({});
    // The three return lines give -2 - 1 - 4 = -7. Comparing just the start leaves room for a sum
    // written as -7.0 and for the amount that follows.
    EXPECT_TRUE(all.startsWith(QStringLiteral("3/-7"))) << all.toStdString();
    EXPECT_TRUE(sums(QStringLiteral("康复")).startsWith(QStringLiteral("3/"))) << "customer and note are searched";
    // The number is typed in lower case and still finds the line stored as XT26010110002.
    EXPECT_TRUE(sums(QStringLiteral("xt26010110002")).startsWith(QStringLiteral("1/-4")));

    // These are globals shared with other tests, so they are put back before the check. With this
    // setting and role the line of warehouse 100002 drops out, leaving two lines and -2 - 1 = -3.
    const QString keptCgyh = csCgyh, keptRole = roleSn;
    csCgyh = QStringLiteral("1");
    roleSn = QStringLiteral("100002");
    const QString bound = sums({});
    csCgyh = keptCgyh;
    roleSn = keptRole;
    EXPECT_TRUE(bound.startsWith(QStringLiteral("2/-3"))) << bound.toStdString();
}

// A return of a rounded sale or receipt carries a difference line beside its goods: the registers
// of goods taken back list the goods alone, for a customer's return and one to a supplier.
TEST_F(RegisterTest, ReturnRegistersListGoodsWithoutTheDifferenceLine)
{
    goods(QStringLiteral("10000001"), QStringLiteral("当归"));
    // The code 00000000 marks the difference line, which has quantity 0 and so moves money but no
    // goods; other codes get -1.
    const auto ledger = [&](const QString& flag, const QString& djh, const QString& gSn, const QString& name, double je, const QString& ph) {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_sl,gl_je,gl_zje,ck_sn,ghs_name,t_ph) "
                               "values (?,?,?,?,?,?,?,?,'100001','康复诊所',?)"),
                {flag, djh, today, gSn, name, gSn == QLatin1String("00000000") ? 0 : -1, je, je, ph});
    };
    // Each flag gets one document with both lines under the same number: -12.35 for the goods and
    // 0.35 for the difference, together -12.00.
    for (const char* flag : {"xt", "ct"}) {
        const QString djh = QString::fromLatin1(flag).toUpper() + QStringLiteral("26010110001");
        ledger(QLatin1String(flag), djh, QStringLiteral("10000001"), QStringLiteral("当归"), -12.35, QStringLiteral("B1"));
        ledger(QLatin1String(flag), djh, QStringLiteral("00000000"), QStringLiteral("优惠商品"), 0.35, QString());
    }
    // Wrapping the register's own select lets the test read the goods code by name, whatever the
    // position of that column.
    const auto listed = [](const PagedSelect& s) {
        return rows(QStringLiteral("select a.g_sn from (") + s.select + s.where + QStringLiteral(") a order by a.g_sn"), s.params, 0);
    };
    EXPECT_EQ(listed(returnLedgerSelect(today, today, {})), QStringList{QStringLiteral("10000001")}) << "销售药品退货台账";
    // The upper bound carries the last second of the day, so lines dated with a time of day also
    // fall within it.
    EXPECT_EQ(listed(cgthRecordList({today, today + QStringLiteral(" 23:59:59"), {}, {}, {}, {}})), QStringList{QStringLiteral("10000001")})
        << "购进药品退出记录";
}

// ---- Adverse reaction reports ----

TEST_F(RegisterTest, AdrReportsStoreTicksApartAndRequireTheirTexts)
{
    // The values include an assessment that is not among the known choices, one tick that is set
    // and one that is not.
    QVariantMap typed{{"t_rq", today},
                      {"t_qymc", "康复药房"},
                      {"t_name", "病人"},
                      {"t_blfybx", "皮疹"},
                      {"t_sex", "女"},
                      {"t_sjpj", "不存在的评价"},
                      {"t_death", true},
                      {"t_dzsw", false}};
    // Blanks must not satisfy a required text. Each round spoils a fresh copy, so one field is
    // missing at a time.
    for (const char* required : {"t_qymc", "t_name", "t_blfybx"}) {
        QVariantMap missing = typed;
        missing.insert(QString::fromLatin1(required), QStringLiteral("  "));
        EXPECT_FALSE(saveAdrReport(missing, 0).isEmpty()) << required;
    }
    EXPECT_EQ(count("select count(*) from jxc_blfysp"), 0);
    int id = 0;
    ASSERT_EQ(saveAdrReport(typed, 0, &id), QString());
    // Ticks are stored as 是 and 否. Nothing stands between the last two slashes because the unknown
    // assessment is stored as empty text.
    EXPECT_EQ(value("select t_death||t_dzsw||t_sex||'/'||t_sjpj||'/' from jxc_blfysp where id=?", {id}), QStringLiteral("是否女//"));
    typed.insert(QStringLiteral("t_death"), false);
    typed.insert(QStringLiteral("t_dzsw"), true);
    // Passing the id overwrites that report instead of adding one. Swapping the two ticks shows
    // that each has its own column and that clearing one is stored too.
    ASSERT_EQ(saveAdrReport(typed, id), QString());
    EXPECT_EQ(value("select t_death||t_dzsw from jxc_blfysp where id=?", {id}), QStringLiteral("否是"));
    EXPECT_EQ(count("select count(*) from jxc_blfysp"), 1);
}

}  // namespace
