/*
 * Tests how the logged-in operator's role, the warehouse binding and the system parameters decide
 * what the operator may do and see. A role row holds a text of 0 and 1 for each group of
 * functions, and checkRight reads one character of it; with csCgyh at 1, the operator must also be
 * named in a warehouse's ck_asn list. The same rights then steer the warehouse list, price
 * visibility and the print templates chosen by loadSysPara. Operator, role and parameters are
 * globals, so they must be set before the call under test and are cleared around each test.
 */
#include <QComboBox>

#include "core/ui/combos.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "tests/support/testdb.h"

namespace {

// Sets up a limited role and a single warehouse; the administrator's role 100001 comes from the
// template tables.
class RightsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        clearSysVars();
        // A clerk's role: purchasing functions 1 and 3, statistics 19 of 19; cost prices hidden,
        // sale prices shown.
        execSql(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, tjgl, qtcz) values (?, ?, ?, ?, ?)"),
                {QStringLiteral("100002"), QStringLiteral("营业员"), QStringLiteral("1010"), QString(19, QLatin1Char('1')),
                 QStringLiteral("111111011")});
        // The template's own warehouses are removed, so that the ck_asn list below alone decides
        // who is bound.
        execSql(QStringLiteral("delete from jxc_ckxx"));
        execSql(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values (?, ?, ?)"),
                {QStringLiteral("100001"), QStringLiteral("主仓库"), QStringLiteral("100001,100005")});
    }
    // The login and the parameters are globals and would otherwise carry over into the next test.
    void TearDown() override
    {
        clearSysVars();
        DbTest::TearDown();
    }
    // Sets the globals and nothing else. No operator or role row is needed, which lets a test log
    // in with a role that does not exist.
    void loginAs(const QString& sn, const QString& role)
    {
        adminName = QStringLiteral("op") + sn;
        adminSn = sn;
        roleSn = role;
    }
};

TEST_F(RightsTest, RoleCharactersDecideAndWarehouseBindingRefusesTheUnbound)
{
    // One question to checkRight: binding switch, operator, role, function group and position,
    // with the answer expected.
    struct Case {
        const char* binding;
        const char* sn;
        const char* role;
        const char* group;
        int position;
        bool expected;
    };
    // Positions count from 1. With cggl at 1010, position 1 is granted, 2 refused and 3 granted; 0
    // and anything past the end are refused instead of causing an error. With binding at 1, a
    // granted character is not enough for operator 100009, who is in no list.
    const Case cases[] = {
        {"0", "100009", "100002", "cggl", 1, true},
        {"0", "100009", "100002", "cggl", 2, false},
        {"0", "100009", "100002", "cggl", 3, true},
        {"0", "100009", "100002", "cggl", 5, false},   // past the end of the text
        {"0", "100009", "100002", "tjgl", 19, true},
        {"0", "100009", "100002", "tjgl", 20, false},
        {"0", "100009", "100002", "xsgl", 1, false},   // empty text
        {"0", "100009", "100002", "cggl", 0, false},
        {"0", "100009", "100001", "qtcz", 32, true},
        {"0", "100009", "100001", "qtcz", 33, false},
        {"0", "100009", "999999", "cggl", 1, false},   // role row missing
        {"1", "100009", "100002", "cggl", 1, false},   // bound to no warehouse
        {"1", "100005", "100002", "cggl", 1, true},    // listed in ck_asn
        {"1", "100009", "100001", "cggl", 1, true},    // the administrator's role is never bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.binding) + " " + c.sn + " " + c.role + " " + c.group + " " + std::to_string(c.position));
        // Written straight to the global, as checkRight reads it from there and no loadSysPara is
        // needed.
        csCgyh = QLatin1String(c.binding);
        loginAs(QLatin1String(c.sn), QLatin1String(c.role));
        EXPECT_EQ(checkRight(QLatin1String(c.group), c.position), c.expected);
    }
    // Binding the operator to a warehouse grants at once.
    csCgyh = QStringLiteral("1");
    loginAs(QStringLiteral("100009"), QStringLiteral("100002"));
    // There is one warehouse, so no condition is needed. Nothing is reloaded before the next
    // check, which passes only if checkRight reads the table anew.
    execSql(QStringLiteral("update jxc_ckxx set ck_asn = ?"), {QStringLiteral("100009")});
    EXPECT_TRUE(checkRight(QStringLiteral("cggl"), 1));
    // The text gives both possible causes, since the yes or no of checkRight does not tell which
    // one applied.
    EXPECT_EQ(noRightText(QStringLiteral("采购进货")), QStringLiteral("您没有权限进行采购进货！\r\n\r\n或者没有可用的仓库。"));
}

TEST_F(RightsTest, WarehouseBindingDecidesTheWarehousesAnOperatorIsOffered)
{
    // The comma at the end must neither hide 100005 nor make an empty operator number match.
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values (?, ?, ?)"),
            {QStringLiteral("100002"), QStringLiteral("门店仓库"), QStringLiteral("100005,")});
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values (?, ?, ?)"),
            {QStringLiteral("100003"), QStringLiteral("退货仓库"), QString()});
    // The warehouses expected in the box, in order.
    struct Case {
        const char* binding;
        const char* sn;
        const char* role;
        QStringList offered;  // with the all item asked for
    };
    const QString all = QStringLiteral("所有仓库");
    // The item for all warehouses is requested in every case but offered only to operators without
    // a restriction. Operator 100005 is in two lists and gets those two warehouses without it.
    const Case cases[] = {
        {"0", "100009", "100002", {all, QStringLiteral("主仓库"), QStringLiteral("门店仓库"), QStringLiteral("退货仓库")}},
        {"1", "100001", "100001", {all, QStringLiteral("主仓库"), QStringLiteral("门店仓库"), QStringLiteral("退货仓库")}},
        {"1", "100005", "100002", {QStringLiteral("主仓库"), QStringLiteral("门店仓库")}},
        {"1", "100001", "100002", {QStringLiteral("主仓库")}},
        {"1", "100009", "100002", {}},
        {"1", "", "100002", {}},  // nobody logged in is named by no list
    };
    // One box serves all cases, so each fill must also remove the items of the one before.
    QComboBox box;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.binding) + " " + c.sn + " " + c.role);
        csCgyh = QLatin1String(c.binding);
        loginAs(QLatin1String(c.sn), QLatin1String(c.role));
        fillOperatorWarehouses(&box, all);
        QStringList names;
        for (int i = 0; i < box.count(); ++i)
            names << box.itemText(i);
        EXPECT_EQ(names, c.offered);
        // Both roles have this right, so the answer depends on the binding alone: it must be
        // refused exactly when no warehouse is offered.
        EXPECT_EQ(checkRight(QStringLiteral("cggl"), 1), !c.offered.isEmpty());
        QVariantList params;
        const QString bound = boundWarehouseCondition(QStringLiteral("c.ck_asn"), params);
        // An empty condition means no restriction. For an empty list value(0) gives an empty text,
        // which differs from the all item, so an operator without warehouses must still get a
        // condition; otherwise the query would return everything.
        EXPECT_EQ(bound.isEmpty(), c.offered.value(0) == all);
    }
}

TEST_F(RightsTest, PriceVisibilityFollowsTheParameterAndTheRights)
{
    loginAs(QStringLiteral("100009"), QStringLiteral("100002"));  // position 7 refused, 9 granted
    // The parameter comes first: False hides the price although position 9 is granted.
    EXPECT_FALSE(isPriceVisible(QStringLiteral("False"), QStringLiteral("xs")));
    EXPECT_FALSE(isPriceVisible(QStringLiteral("1"), QStringLiteral("cj")));
    EXPECT_TRUE(isPriceVisible(QStringLiteral("1"), QStringLiteral("xs")));
    // all needs both rights, so the refused position 7 is enough to hide the price.
    EXPECT_FALSE(isPriceVisible(QStringLiteral("1"), QStringLiteral("all")));
    // A kind that is tied to neither right is visible.
    EXPECT_TRUE(isPriceVisible(QStringLiteral("1"), QStringLiteral("other")));
}

TEST_F(RightsTest, PrintTemplatesFollowSettingsAndRights)
{
    // Settings and rights on the left, the five template names expected from them on the right.
    struct Case {
        const char* qtcz;  // positions 7 (cost) and 9 (sale price) matter
        int lsj, employts, dbdj;
        const char *spxs, *xsth, *kcdbd, *cgjh, *cgth;
    };
    // For sales, lsj leads to spxs2 and employts on top of it to spxs3, but a refused position 9
    // overrides both with spxs4. Returns ignore employts. Position 7 affects the purchase
    // templates and dbdj the transfer.
    const Case cases[] = {
        {"111111111", 0, 0, 0, "spxs", "xsth", "kcdbd", "cgjh", "cgth"},
        {"111111111", 1, 0, 0, "spxs2", "xsth2", "kcdbd", "cgjh", "cgth"},
        {"111111111", 1, 1, 1, "spxs3", "xsth2", "kcdbd2", "cgjh", "cgth"},
        {"111111110", 1, 1, 0, "spxs4", "xsth4", "kcdbd", "cgjh", "cgth"},
        {"111111011", 0, 0, 0, "spxs", "xsth", "kcdbd", "cgjh2", "cgth2"},
    };
    // Must come before loadSysPara, which looks up the rights of the current role.
    loginAs(QStringLiteral("100009"), QStringLiteral("100002"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qtcz);
        execSql(QStringLiteral("update jxc_role set qtcz = ? where r_sn = '100002'"), {QLatin1String(c.qtcz)});
        execSql(QStringLiteral("update jxc_xtcs set cs_lsj = ?, cs_employts = ?, cs_dbdj = ?"), {c.lsj, c.employts, c.dbdj});
        // The template names are chosen here, so a changed role or parameter has no effect on them
        // until the next load.
        loadSysPara();
        EXPECT_EQ(frxSpxs, QLatin1String(c.spxs));
        EXPECT_EQ(frxXsth, QLatin1String(c.xsth));
        EXPECT_EQ(frxKcdbd, QLatin1String(c.kcdbd));
        EXPECT_EQ(frxCgjh, QLatin1String(c.cgjh));
        EXPECT_EQ(frxCgth, QLatin1String(c.cgth));
    }
}

TEST_F(RightsTest, LoadSysParaReadsCompanyParametersBackupAndLog)
{
    loginAs(QStringLiteral("100001"), QStringLiteral("100001"));
    // Different numbers of decimals, 2 and 3, so that swapped columns would be noticed.
    execSql(QStringLiteral("update jxc_xtcs set cs_xsws = 2, cs_cbjs = 3, cs_shdj = 1, cs_tax = 13"));
    execSql(QStringLiteral("update jxc_company set c_name = ?"), {QStringLiteral("康宁大药房")});
    execSql(QStringLiteral("insert into jxc_backup (back_auto, back_exit, back_sj) values (1, 0, 4)"));
    loadSysPara();
    EXPECT_EQ(ztName, QStringLiteral("Medvora"));
    EXPECT_EQ(companyName, QStringLiteral("康宁大药房"));
    EXPECT_EQ(jeDigits, 2);
    EXPECT_EQ(slDigits, 3);
    EXPECT_EQ(csShdj, QStringLiteral("1"));
    EXPECT_EQ(csTax, QStringLiteral("13"));
    EXPECT_EQ(backAuto, QStringLiteral("1"));
    EXPECT_EQ(backExit, QStringLiteral("0"));
    EXPECT_EQ(backSj, 4);
    // Granted by the administrator's role used for this login.
    EXPECT_TRUE(rightCbj && rightModiDate && rightSj);

    // Without a parameter row everything reads empty and the decimals 0.
    execSql(QStringLiteral("delete from jxc_xtcs"));
    // The globals still hold the first load's values; jeDigits must fall from 2 to 0 instead of
    // keeping them.
    loadSysPara();
    EXPECT_EQ(jeDigits, 0);
    EXPECT_TRUE(csShdj.isEmpty());

    writeLog(QStringLiteral("退出系统"));
    // The entry carries the name in adminName, which loginAs built as op and the operator number.
    EXPECT_EQ(getSqlValue(QStringLiteral("select a_name from jxc_log where log_note = ?"), {QStringLiteral("退出系统")}), QStringLiteral("op100001"));
    // 19 characters make a full date and time, as in 2026-01-12 08:30:00.
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_time from jxc_log")).size(), 19);
}

}  // namespace
