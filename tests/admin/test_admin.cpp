/*
 * Drives the administration dialogs and the rule functions behind them against a database built
 * from the table template. A test fills a dialog's boxes, calls its click handler directly, then
 * compares the stored rows and the recorded message texts with what it expects. Who is logged in
 * is held in globals (adminName, adminSn, roleSn): the fixture puts the administrator there, and
 * tests overwrite them or log in through the dialog to act as somebody else. FormActivate has to
 * run before the boxes are filled or read. Messages pile up in the shared `prompt` until clear(),
 * so a test empties it before comparing the whole list.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <future>
#include <thread>

#include "admin/admin.h"
#include "admin/admin_add.h"
#include "admin/admin_modi.h"
#include "admin/adminrules.h"
#include "admin/pwdmodi.h"
#include "admin/role.h"
#include "admin/role_sele.h"
#include "admin/xtcs.h"
#include "admin/xtsd.h"
#include "admin/xtwh.h"
#include "apps/pharvel/functions.h"
#include "apps/pharvel/mainform.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/doc/tilllines.h"
#include "core/formats.h"
#include "core/ui/login.h"
#include "core/ui/password.h"
#include "core/ui/windowregistry.h"
#include "core/sysvars.h"
#include "platform/dbconnection.h"
#include "platform/grid.h"
#include "tests/support/testdb.h"

namespace {

// Starts with the administrator logged in, so roles and operators can be made without meeting a
// refusal. The template already holds the administrator's role and operator, which is why the
// first role or operator a test adds gets the code 100002, and why counts in the tests are one
// higher than the rows they made.
class AdminTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        // The globals outlive a test, so they are emptied before the administrator is put in. The
        // other way round would wipe the login again.
        clearSysVars();
        registerAllWindows();
        adminName = kAdminName;
        // The administrator's operator code and role code are the same value, so one constant
        // fills both globals.
        adminSn = roleSn = kAdminRoleSn;
    }
    void TearDown() override
    {
        // Leaves no login behind for the next test, since a test may end as any operator it
        // switched to.
        clearSysVars();
        DbTest::TearDown();
    }

    // Reads the table itself, not a dialog, so an assertion sees what was stored and not what a
    // box still shows.
    QString value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params); }
    // An empty result turns into 0 here, the same as a count of no rows.
    int count(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toInt(); }
    // Gives the stored hash, not the password. An operator with an empty password has the empty
    // text here.
    QString pwdOf(const QString& name) { return value(QStringLiteral("select a_pwd from jxc_admin where a_name = ?"), {name}); }

    // A role saved through the editor with the items (group column, position) ticked.
    QString makeRole(const QString& name, const QList<std::pair<QString, int>>& ticks)
    {
        // Uses the real editor, so the rights strings are built by the same code as in use and a
        // test need not know how long each group is.
        TF_Role_Sele editor;
        editor.setMode(QStringLiteral("add"), QString());
        editor.FormActivate();
        editor.tname->setText(name);
        // Positions count from 1 within their group: {"qtcz", 7} sets the seventh character of the
        // qtcz string.
        for (const auto& [column, position] : ticks)
            editor.rightItem(column, position)->setCheckState(0, Qt::Checked);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. A refused save therefore goes on; the messages shown are
        // printed with the failure.
        EXPECT_TRUE(editor.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
        return editor.savedSn();
    }

    // An operator saved through the add dialog.
    QString makeOperator(const QString& name, const QString& roleSn, const QString& password, double zreoje = 0)
    {
        // Inside this method roleSn is the parameter, the new operator's role, and hides the
        // global that holds the role of whoever is logged in.
        TF_Admin_Add add;
        add.FormActivate();
        add.tname->setText(name);
        // The box is set by role code, so the role has to be stored before this method is called.
        add.comRole->setCurrentIndex(findComboSn(add.comRole, roleSn));
        add.tpwd->setText(password);
        // Both boxes get the same text, as the dialog refuses passwords that differ.
        add.tpwd2->setText(password);
        add.tzreoje->setValue(zreoje);
        EXPECT_TRUE(add.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
        return add.savedSn();
    }
};

// ---- Roles ----

// Every function of the main window and of the maintenance panel has its window: none of their
// buttons is left disabled.
TEST_F(AdminTest, EveryMainWindowAndMaintenanceFunctionHasItsWindow)
{
    // Collects the names instead of stopping at the first, so one failure lists all that lack a
    // window.
    QStringList missing;
    for (const MenuFunction& f : menuFunctions())
        if (f.windowClass != QLatin1String("PopupMenu_Pos") && !isWindowAvailable(f.windowClass))
            missing << f.name + QLatin1Char(' ') + f.windowClass;
    // A panel button with an empty window class opens no registered window and is passed over.
    for (const TF_Xtwh::PanelButton& b : TF_Xtwh::panelButtons())
        if (!b.windowClass.isEmpty() && !isWindowAvailable(b.windowClass))
            missing << b.caption + QLatin1Char(' ') + b.windowClass;
    EXPECT_EQ(missing, QStringList());
}

TEST_F(AdminTest, ARoleWithOnlyCostPricesStoresStringsOfTheGroupsLengths)
{
    // The blanks around the name are there to show that it is trimmed before it is stored.
    const QString sn = makeRole(QStringLiteral(" 采购员 "), {{QStringLiteral("qtcz"), 7}});
    EXPECT_EQ(sn, QStringLiteral("100002"));
    EXPECT_EQ(value(QStringLiteral("select r_name from jxc_role where r_sn = ?"), {sn}), QStringLiteral("采购员"));
    // Six zeros, the 1 of position 7, then ten zeros: 17 characters, one per item of the group.
    EXPECT_EQ(value(QStringLiteral("select qtcz from jxc_role where r_sn = ?"), {sn}), QStringLiteral("00000010000000000"));
    // The seven groups without a tick are stored as zeros of full length, not as empty texts.
    // Adding an item to a group changes its length here.
    const QList<std::pair<const char*, int>> others = {{"cggl", 19}, {"xsgl", 14}, {"kcgl", 14}, {"wlzk", 15},
                                                       {"tjgl", 19}, {"rcgl", 13}, {"gspgl", 19}};
    for (const auto& [column, length] : others)
        EXPECT_EQ(value(QStringLiteral("select %1 from jxc_role where r_sn = ?").arg(QLatin1String(column)), {sn}),
                  QString(length, QLatin1Char('0')))
            << column;
}

TEST_F(AdminTest, ReopeningARoleTicksExactlyWhatIsStoredAndDropsCharactersBeyondTheItems)
{
    // The stored strings deliberately do not fit their groups. cggl has 22 characters for 19
    // items, and the other seven are shorter than theirs or empty. A position without a character
    // reads as unticked, and the three extra ones belong to no item.
    execSql(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, qtcz) "
                           "values ('100002', '店员', '1010000000000000000111', '', '0', '', '', '', '', '01')"));
    TF_Role_Sele editor;
    editor.setMode(QStringLiteral("modi"), QStringLiteral("100002"));
    editor.FormActivate();
    EXPECT_EQ(editor.tname->text(), QStringLiteral("店员"));
    QStringList ticked;
    for (const RightsGroup& g : rightsGroups())
        for (int i = 1; i <= g.items.size(); ++i)
            if (editor.rightItem(g.column, i)->checkState(0) == Qt::Checked)
                ticked << g.column + QString::number(i);
    // Comes from characters 1 and 3 of cggl and character 2 of qtcz. The single "0" of kcgl and
    // the empty strings add nothing.
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("cggl1"), QStringLiteral("cggl3"), QStringLiteral("qtcz2")}));

    editor.rightItem(QStringLiteral("xsgl"), 14)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(editor.btnOKClick());
    // Saving rebuilds the strings from the ticks: cggl loses its trailing "111", and the empty
    // xsgl becomes thirteen zeros followed by the 1 of position 14.
    EXPECT_EQ(value(QStringLiteral("select cggl from jxc_role where r_sn = '100002'")), QStringLiteral("1010000000000000000"));
    EXPECT_EQ(value(QStringLiteral("select xsgl from jxc_role where r_sn = '100002'")), QStringLiteral("00000000000001"));

    // "全选" ticks every item and clearing it unticks them all.
    editor.chkAll->setChecked(true);
    // Called by hand because setChecked emits no clicked signal in Qt.
    editor.chkAllClick();
    for (const QString& s : editor.rightsStrings())
        EXPECT_FALSE(s.contains(QLatin1Char('0'))) << s.toStdString();
    editor.chkAll->setChecked(false);
    editor.chkAllClick();
    for (const QString& s : editor.rightsStrings())
        EXPECT_FALSE(s.contains(QLatin1Char('1'))) << s.toStdString();
}

TEST_F(AdminTest, RoleListRefusesTheAdministratorRoleRolesInUseAndTakenNames)
{
    makeRole(QStringLiteral("店员"), {});
    TF_Role list;
    list.FormActivate();
    // The administrator's role from the template and the one just made, which has the code 100002.
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.grid->footerText(0), QStringLiteral("记录数：2"));

    // Adding starts with the chosen role's name, which is taken (letter case ignored).
    int shown = 0;
    // Takes the place of showing the dialog: the list hands over the editor it built, and this
    // function plays the user. `shown` counts the openings, so a refusal that comes before the
    // editor leaves it unchanged. The cast holds as long as the list opens nothing but the role
    // editor through this hook.
    list.runModal = [&](QDialog& d) {
        ++shown;
        auto& e = static_cast<TF_Role_Sele&>(d);
        e.FormActivate();
        // No row was chosen by the test, so the current one is the administrator's role and its
        // name is what the editor starts with.
        EXPECT_EQ(e.tname->text(), QStringLiteral("系统管理员"));
        EXPECT_FALSE(e.btnOKClick());
    };
    list.btnAddClick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("角色名称已经存在，请重新输入！")});
    // Called without the dialog: no code, a name of blanks, and eight empty strings for the eight
    // rights groups.
    EXPECT_EQ(saveRole({}, QStringLiteral("  "), QStringList(8, QString())), QStringLiteral("角色名称必须填写！"));

    prompt->clear();
    list.selectRow(QStringLiteral("r_sn"), kAdminRoleSn);
    list.btnModiClick();
    list.btnDelClick();
    // Still 1 from adding: both refusals came before a window was opened. The administrator's role
    // has its own text for changing, while deleting it is refused as a role in use, since the
    // template's administrator has it.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(prompt->texts(), (QStringList{QStringLiteral("系统管理员不能修改！"), QStringLiteral("该角色已在使用，不能删除！")}));

    // A role given to an operator cannot go; once free, it goes after the question.
    makeOperator(QStringLiteral("小王"), QStringLiteral("100002"), {});
    prompt->clear();
    list.selectRow(QStringLiteral("r_sn"), QStringLiteral("100002"));
    list.btnDelClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("该角色已在使用，不能删除！")});
    // Frees the role behind the list's back. The next delete works on the row still selected and
    // finds it unused, so the use is looked up at that moment and not taken from the list.
    execSql(QStringLiteral("delete from jxc_admin where a_name = '小王'"));
    prompt->clear();
    list.btnDelClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("您确定要删除选中的角色吗？")});
    // No answer was queued for the question, yet the role is gone: the test prompt says yes unless
    // told otherwise.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_role")), 1);
}

// ---- Passwords: one check for login, lock screen and the current password ----

TEST_F(AdminTest, TypedPasswordsGetTheSameAnswerAtLoginLockScreenAndPasswordChange)
{
    // One stored password, one typed text, and whether it is accepted. The same answer is demanded
    // from the login, the lock screen and the password change, so a rule altered in one of them
    // alone fails here.
    struct Case {
        const char* stored;
        const char* typed;
        bool matches;
    };
    const Case cases[] = {
        {"Ab(1)", "Ab(1)", true},
        {"Ab(1)", "aB(1)", true},           // letter case ignored
        {"Ab(1)", "  Ab(1) ", true},        // blanks around ignored
        {"Ab(1)", "Ab1", false},
        {"a.b~c", "A.B~C", true},           // "." and "~" folded the same way when stored and checked
        {"a.b~c", "a.b", false},
        {"", "", true},
        {"", "   ", true},
        {"", "x", false},
        {"secret", "", false},
        {"secret", "x' or 'a'='a", false},  // an injection text is only ever compared with the hash
        {"secret", "' or ''='", false},
    };
    const QString op = QStringLiteral("张三");
    const QString sn = makeOperator(op, kAdminRoleSn, QString());
    for (const Case& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
        // Writes the hash straight into the row, so each case starts from its own stored password
        // whatever the case before has saved.
        execSql(QStringLiteral("update jxc_admin set a_pwd = ? where a_sn = ?"), {hashPassword(stored), sn});
        prompt->clear();

        // Nobody is logged in when the login starts. Without this the name left by the previous
        // case would spoil the check that a refused login keeps adminName empty.
        clearSysVars();
        TF_Login login;
        login.FormActivate();
        login.comAdmin->setCurrentText(op);
        login.tpwd->setText(typed);
        EXPECT_EQ(login.btnOKClick(), c.matches);
        EXPECT_EQ(adminName, c.matches ? op : QString());

        // The lock screen and the password change work on the logged-in operator. A refused login
        // has left the name empty, so it is set by hand for both outcomes.
        adminName = op;
        TF_Xtsd lock;
        lock.FormActivate();
        lock.tpwd->setText(typed);
        EXPECT_EQ(lock.btnUnlockClick(), c.matches);

        // The new password is the stored one again, so only the current-password check decides.
        TF_PwdModi change;
        change.FormActivate();
        EXPECT_EQ(change.aname->text(), op);
        change.tOldPwd->setText(typed);
        change.tnewpwd->setText(stored);
        change.tnewpwd2->setText(stored);
        // Drops what the login and the lock screen said, so the list below holds the answer of the
        // password change alone.
        prompt->clear();
        EXPECT_EQ(change.btnModiClick(), c.matches);
        EXPECT_EQ(prompt->texts(), QStringList{c.matches ? QStringLiteral("密码修改成功！") : QStringLiteral("当前密码错误，不能修改密码！")});
        // True in both outcomes: a success stores the same password again, a refusal leaves the
        // old one. It is checked through checkPassword because two argon2id hashes of one password
        // can differ in their salt.
        EXPECT_TRUE(checkPassword(stored, pwdOf(op)));
        if (!c.matches) {
            EXPECT_EQ(change.tOldPwd->text(), typed) << "boxes stay as typed after a refusal";
        }
    }
}

TEST_F(AdminTest, PasswordChangeRefusesADifferentConfirmationAndMayEmptyThePassword)
{
    makeOperator(QStringLiteral("李四"), kAdminRoleSn, QStringLiteral("old1"));
    adminName = QStringLiteral("李四");
    TF_PwdModi change;
    change.FormActivate();
    change.tOldPwd->setText(QStringLiteral("old1"));
    change.tnewpwd->setText(QStringLiteral("new1"));
    change.tnewpwd2->setText(QStringLiteral("new2"));
    EXPECT_FALSE(change.btnModiClick());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("新密码和验证密码不一致，不能修改密码！")});
    // The refusal has left the old password in force.
    EXPECT_TRUE(isOperatorPassword(adminName, QStringLiteral("old1")));

    // The old password need not be typed again, since the boxes keep their text after a refusal.
    // An empty box and one with two blanks count as the same new password, the empty one.
    change.tnewpwd->clear();
    change.tnewpwd2->setText(QStringLiteral("  "));
    EXPECT_TRUE(change.btnModiClick());
    EXPECT_EQ(pwdOf(adminName), QString()) << "the empty password is stored as such";
}

// ---- Operators ----

TEST_F(AdminTest, AddingAnOperatorTrimsTheNameHashesThePasswordAndRefusesBadInput)
{
    const QString sn = makeOperator(QStringLiteral("  王五 "), kAdminRoleSn, QStringLiteral("pw"), 0.5);
    EXPECT_EQ(sn, QStringLiteral("100002"));
    EXPECT_EQ(value(QStringLiteral("select a_name from jxc_admin where a_sn = ?"), {sn}), QStringLiteral("王五"));
    // Compared as a number, so the way the database writes 0.5 as text does not matter.
    EXPECT_EQ(value(QStringLiteral("select a_zreoje from jxc_admin where a_sn = ?"), {sn}).toDouble(), 0.5);
    // The prefix of an encoded argon2id hash shows that the password was not stored as typed.
    EXPECT_TRUE(pwdOf(QStringLiteral("王五")).startsWith(QStringLiteral("$argon2id$")));

    struct Case {
        const char* name;
        const char* pwd;
        const char* pwd2;
        const char* refusal;
    };
    // Each row breaks one rule and gets one message. "ADMIN" meets the template's administrator,
    // so taken names are compared without letter case. In the last row both passwords agree, which
    // leaves their content as the reason for the refusal.
    const Case cases[] = {
        {"  ", "", "", "用户名称必须填写！"},
        {"赵六", "a", "b", "两次密码输入不一致！"},
        {"王五", "", "", "用户名称不能重复！"},
        {"ADMIN", "", "", "用户名称不能重复！"},
        {"赵六", "^`", "^`", "密码不能只由 ^ 和 ` 组成，请重新输入！"},
    };
    // One dialog serves all the rows; it is activated again and its three boxes are overwritten
    // before each try.
    TF_Admin_Add add;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        add.FormActivate();
        add.tname->setText(QString::fromUtf8(c.name));
        add.tpwd->setText(QString::fromUtf8(c.pwd));
        add.tpwd2->setText(QString::fromUtf8(c.pwd2));
        EXPECT_FALSE(add.btnOKClick());
        EXPECT_EQ(prompt->texts(), QStringList{QString::fromUtf8(c.refusal)});
    }
    // The template's administrator and 王五: none of the five refused inputs left a row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_admin")), 2);
}

TEST_F(AdminTest, ModifyingKeepsThePasswordWhenTheBoxesStayEmptyAndCarriesARenameIntoWarehouses)
{
    const QString role = makeRole(QStringLiteral("店员"), {});
    const QString sn = makeOperator(QStringLiteral("Ann"), role, QStringLiteral("first"));
    makeOperator(QStringLiteral("Anna"), role, QString());
    // ck_aname lists operator names, each followed by a comma. "anna" begins with the name about
    // to be renamed and "ANN" differs from it in case alone, so the list tells a match of whole
    // entries from a plain text replacement.
    execSql(QStringLiteral("update jxc_ckxx set ck_aname = ?"), {QStringLiteral("anna,ANN,admin,")});

    TF_Admin_Modi modi;
    modi.setOperator(sn);
    modi.FormActivate();
    EXPECT_EQ(modi.tname->text(), QStringLiteral("Ann"));
    EXPECT_EQ(getComboSn(modi.comRole, modi.comRole->currentIndex()), role);
    // The password boxes open empty, and leaving them so means that the password stays.
    EXPECT_TRUE(modi.tpwd->text().isEmpty());
    EXPECT_TRUE(modi.tpwd2->text().isEmpty());
    modi.tname->setText(QStringLiteral("Bob"));
    // The first entry of the box is the administrator's role, as the check of r_sn below confirms.
    modi.comRole->setCurrentIndex(0);
    ASSERT_TRUE(modi.btnOKClick());
    // The new name with the old password: renaming has not touched the hash.
    EXPECT_TRUE(isOperatorPassword(QStringLiteral("Bob"), QStringLiteral("first")));
    EXPECT_EQ(value(QStringLiteral("select r_sn from jxc_admin where a_sn = ?"), {sn}), kAdminRoleSn);
    // Whole entries only, letter case ignored: "anna" stays.
    EXPECT_EQ(value(QStringLiteral("select ck_aname from jxc_ckxx order by id")), QStringLiteral("anna,Bob,admin,"));

    // Activates the dialog again for the same operator before the next change, this time of the
    // password with the name left as it is.
    modi.FormActivate();
    modi.tpwd->setText(QStringLiteral("second"));
    modi.tpwd2->setText(QStringLiteral("second"));
    ASSERT_TRUE(modi.btnOKClick());
    EXPECT_TRUE(isOperatorPassword(QStringLiteral("Bob"), QStringLiteral("second")));
    EXPECT_FALSE(isOperatorPassword(QStringLiteral("Bob"), QStringLiteral("first")));

    modi.FormActivate();
    // Another operator is called "Anna", so the name is taken although the case differs.
    modi.tname->setText(QStringLiteral("anna"));
    EXPECT_FALSE(modi.btnOKClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("用户名称不能重复！"));
}

TEST_F(AdminTest, OperatorListSearchesRefusesAdminAndDeletesOnlyOperatorsWithoutDocuments)
{
    makeOperator(QStringLiteral("收银员甲"), kAdminRoleSn, {});
    makeOperator(QStringLiteral("收银员乙"), kAdminRoleSn, {});
    // An operator whose role is gone is not listed.
    execSql(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_pwd) values ('100009', '孤儿', '999999', '')"));
    // A sale under the name of 收银员甲 counts as business done, which later keeps this operator from
    // being deleted.
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, a_name) values ('XS2601010001', '收银员甲')"));
    TF_Admin list;
    int shown = 0;
    // Counts windows without showing them; it has to stay 0, as the modify click below is refused
    // before its dialog.
    list.runModal = [&](QDialog&) { ++shown; };
    list.FormActivate();
    // The administrator and the two cashiers. 孤儿 has a role code that no role carries and is left
    // out.
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.grid->footerText(0), QStringLiteral("数量：3"));
    list.tKey->setText(QStringLiteral("乙"));
    list.quickSearch();
    EXPECT_EQ(list.rowCount(), 1);
    // The search looks at the codes as well as the names, and a part is enough: "10000" finds all
    // three listed operators, but still not 100009, whose role is missing.
    list.tKey->setText(QStringLiteral("10000"));
    list.quickSearch();
    EXPECT_EQ(list.rowCount(), 3);
    // Quotes in the key are searched for as ordinary characters, so nothing matches.
    list.tKey->setText(QStringLiteral("x' or '1'='1"));
    list.quickSearch();
    EXPECT_EQ(list.rowCount(), 0);

    // The last search left the list empty; the rows have to be back before one can be selected.
    list.showAll();
    list.selectRow(QStringLiteral("a_name"), kAdminName);
    list.btnModiClick();
    list.btnDelClick();
    list.selectRow(QStringLiteral("a_name"), QStringLiteral("收银员甲"));
    list.btnDelClick();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(prompt->texts(), (QStringList{QStringLiteral("系统管理员不能修改！"), QStringLiteral("系统管理员不能删除！"),
                                            QStringLiteral("该操作员已发生过业务，不能删除！")}));
    prompt->clear();
    list.selectRow(QStringLiteral("a_name"), QStringLiteral("收银员乙"));
    list.btnDelClick();
    // The question alone was shown, so the delete went ahead and two operators remain listed.
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("您确定要删除当前操作员吗！")});
    EXPECT_EQ(list.rowCount(), 2);
}

TEST_F(AdminTest, PasteCopiesRolePasswordAndLimitUnderANewNumberedName)
{
    const QString role = makeRole(QStringLiteral("店员"), {});
    // Written straight into the table with the codes 100002 to 100006, which makes 100007 the next
    // one to be given out.
    for (int i = 2; i <= 6; ++i)
        execSql(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_pwd) values (?, ?, ?, '')"),
                {QString::number(100000 + i), QStringLiteral("op%1").arg(i), role});
    // Gives op3 a password and a limit that the other rows lack, so a copy taken from the wrong
    // row would show.
    execSql(QStringLiteral("update jxc_admin set a_pwd = ?, a_zreoje = 1.5 where a_name = 'op3'"), {hashPassword(QStringLiteral("Pw3"))});
    TF_Admin list;
    list.FormActivate();
    EXPECT_FALSE(list.actPaste->isEnabled());
    list.selectRow(QStringLiteral("a_name"), QStringLiteral("op3"));
    list.copyClick();
    EXPECT_TRUE(list.actPaste->isEnabled());
    list.pasteClick();
    // The word for copy with a blank, the source's name op3, then the new code 100007, which keeps
    // the names of repeated pastes apart.
    const QString pasted = QStringLiteral("复制 op3100007");
    EXPECT_EQ(value(QStringLiteral("select a_sn from jxc_admin where a_name = ?"), {pasted}), QStringLiteral("100007"));
    EXPECT_EQ(value(QStringLiteral("select r_sn from jxc_admin where a_name = ?"), {pasted}), role);
    EXPECT_EQ(value(QStringLiteral("select a_zreoje from jxc_admin where a_name = ?"), {pasted}).toDouble(), 1.5);
    // The hash is carried over, so the old password opens the new operator, here typed in another
    // letter case.
    EXPECT_TRUE(isOperatorPassword(pasted, QStringLiteral("pw3")));
    // The list has moved on to the pasted row.
    EXPECT_EQ(list.currentText(QStringLiteral("a_name")), pasted);
    // Each showing starts without a copy.
    list.FormActivate();
    EXPECT_FALSE(list.actPaste->isEnabled());
}

// An operator of another role, even with the operators right, makes nobody an administrator (by
// adding, raising or pasting one) and changes no administrator; the administrator role may.
TEST_F(AdminTest, OnlyTheAdministratorRoleGivesOrChangesTheAdministratorRole)
{
    // Position 6 of qtcz is the right to manage operators. The refusals below therefore come from
    // the rule about administrators and not from a missing right.
    const QString clerkRole = makeRole(QStringLiteral("店员"), {{QStringLiteral("qtcz"), 6}});
    const QString clerk = makeOperator(QStringLiteral("店员甲"), clerkRole, QString());
    // Made while the administrator is still logged in; after the switch below this would be
    // refused.
    const QString boss = makeOperator(QStringLiteral("老板"), kAdminRoleSn, QStringLiteral("boss"));
    // The three globals together are the login and have to change together: the rules would
    // otherwise see one operator's name with another's role.
    adminName = QStringLiteral("店员甲");
    adminSn = clerk;
    roleSn = clerkRole;
    // Puts one password into both fields, so no refusal can come from a confirmation that differs.
    // Left out, it is empty, which on a change keeps the stored one.
    const auto input = [](const char* name, const QString& role, const QString& password = {}) {
        return OperatorInput{QString::fromUtf8(name), role, password, password, 0};
    };
    const QString refusal = QStringLiteral("只有系统管理员才能设置管理员角色！");
    EXPECT_EQ(addOperator(input("新管理员", kAdminRoleSn)), refusal);
    // The clerk raising himself. The calls after it try to lower an administrator, to set an
    // administrator's password with the role unchanged, to paste one and to delete one.
    EXPECT_EQ(modifyOperator(clerk, input("店员甲", kAdminRoleSn)), refusal);
    EXPECT_EQ(modifyOperator(boss, input("老板", clerkRole)), refusal);
    EXPECT_EQ(modifyOperator(boss, input("老板", kAdminRoleSn, QStringLiteral("mine"))), refusal);
    EXPECT_EQ(pasteOperator(copyOperator(boss)), refusal);
    EXPECT_EQ(deleteOperator(boss), refusal);
    // The template's administrator and 老板, as before the attempts.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_admin where r_sn = ?"), {kAdminRoleSn}), 2);
    EXPECT_EQ(value(QStringLiteral("select r_sn from jxc_admin where a_sn = ?"), {clerk}), clerkRole);
    EXPECT_TRUE(isOperatorPassword(QStringLiteral("老板"), QStringLiteral("boss")));
    // Operators of his own role he still adds and changes.
    QString added;
    EXPECT_EQ(addOperator(input("店员乙", clerkRole), &added), QString());
    EXPECT_EQ(modifyOperator(added, input("店员丙", clerkRole)), QString());

    // The same change that was refused to the clerk goes through for the administrator, so it is
    // the role of the one asking that decides.
    adminName = kAdminName;
    adminSn = roleSn = kAdminRoleSn;
    EXPECT_EQ(modifyOperator(clerk, input("店员甲", kAdminRoleSn)), QString());
    EXPECT_EQ(value(QStringLiteral("select r_sn from jxc_admin where a_sn = ?"), {clerk}), kAdminRoleSn);
}

// Another workstation adds an operator of the same name and holds its transaction open under the
// operator codes' lock: this one waits, then finds the name taken instead of storing it twice.
TEST_F(AdminTest, AnOperatorNameAddedMeanwhileByAnotherWorkstationIsRefused)
{
    // Where the second connection goes: the server named in the environment for PostgreSQL, or the
    // test's own file for SQLite.
    const QString target = isPostgres() ? qEnvironmentVariable("PHARVEL_DB") : tempDir->filePath(QStringLiteral("jxc.db"));
    const QString schema = pgSchema;
    const bool pg = isPostgres();
    // Has to be built from the same table and column as the lock taken when an operator code is
    // drawn. With another key the two workstations would not wait for each other on PostgreSQL.
    const qint64 key = snLockKey(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
    // Carries the thread's error text over, the empty text meaning that the row is written and the
    // transaction still open. The test waits for it, so its own attempt cannot start too early.
    std::promise<QString> holding;
    std::future<QString> held = holding.get_future();
    std::thread other([&] {
        const QString name = QStringLiteral("admin_workstation_b");
        {
            // A connection of its own, opened inside the thread, because Qt allows a connection to
            // be used only in the thread that created it.
            QSqlDatabase db = DbConnection::open(DbConnection::parse(target), name);
            QSqlQuery q(db);
            // PostgreSQL gets the schema of this test and an advisory lock that lasts until the
            // commit. SQLite has no such lock; "begin immediate" takes the write lock of the whole
            // file at once instead of at the first write.
            bool ok = pg ? q.exec(QStringLiteral("set search_path to ") + schema) && q.exec(QStringLiteral("begin"))
                               && q.exec(QStringLiteral("select pg_advisory_xact_lock(%1)").arg(key))
                         : q.exec(QStringLiteral("begin immediate"));
            ok = ok && q.exec(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_pwd, a_zreoje) "
                                             "values ('100002', '同名', '100001', '', 0)"));
            // Signalled before the pause and not after it, so that addOperator below runs into a
            // transaction that is still open.
            holding.set_value(ok ? QString() : q.lastError().text());
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            QSqlQuery(db).exec(QStringLiteral("commit"));
        }
        // The inner block has ended by now. The connection and its query must be gone before the
        // connection is closed by name.
        DbConnection::close(name);
    });
    const QString failure = held.get();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    OperatorInput in;
    in.name = QStringLiteral("同名");
    in.roleSn = kAdminRoleSn;
    // Blocks here until the other side commits. The name has to be looked up after the wait: a
    // check made before it would not see the uncommitted row and would store the name twice.
    const QString refusal = addOperator(in);
    other.join();
    EXPECT_EQ(refusal, QStringLiteral("用户名称不能重复！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_admin where a_name = '同名'")), 1);
}

// ---- Settings ----

class SettingsTest : public AdminTest {
protected:
    // The window hands out its controls by column name. The cast gives null when the control is of
    // another kind, so the helper used must fit the column.
    QCheckBox* check(TF_Xtcs& w, const char* column) { return qobject_cast<QCheckBox*>(w.control(QLatin1String(column))); }
    QLineEdit* edit(TF_Xtcs& w, const char* column) { return qobject_cast<QLineEdit*>(w.control(QLatin1String(column))); }
    QComboBox* combo(TF_Xtcs& w, const char* column) { return qobject_cast<QComboBox*>(w.control(QLatin1String(column))); }
};

TEST_F(SettingsTest, SavingUpdatesTheRowsInPlaceAndReloadsTheParameters)
{
    // Marks the row: the date and "keep" have to survive the save untouched, while the tax of 13
    // has to go once cs_hs is unticked.
    execSql(QStringLiteral("update jxc_xtcs set cs_employdate = '2015-02-19', cs_ts = 'keep', cs_tax = 13, cs_hs = 1"));
    // The same id afterwards shows that the row was updated, not deleted and inserted anew.
    const QString idBefore = value(QStringLiteral("select id from jxc_xtcs"));
    loadSysPara();
    TF_Xtcs w;
    w.FormActivate();
    EXPECT_EQ(w.pageControl->currentIndex(), 0);
    EXPECT_TRUE(check(w, "cs_kc")->isChecked());
    EXPECT_TRUE(check(w, "cs_hs")->isChecked());
    EXPECT_EQ(edit(w, "cs_tax")->text().toDouble(), 13);
    EXPECT_EQ(combo(w, "cs_xsjgts")->currentIndex(), 1);
    EXPECT_EQ(edit(w, "pos_jzqz")->text(), QStringLiteral("24"));
    // These two settings have a control that is kept hidden.
    EXPECT_TRUE(check(w, "cs_sprk")->isHidden());
    EXPECT_TRUE(w.control(QStringLiteral("pos_jkzl"))->isHidden());

    w.tName->setText(QStringLiteral("  某某医药连锁有限公司 "));
    w.tJc->setText(QStringLiteral("某某(连锁)"));
    check(w, "cs_kc")->setChecked(false);
    check(w, "cs_hs")->setChecked(false);   // tax then stored as 0 whatever is typed
    check(w, "cs_cgyh")->setChecked(true);
    // The position in the list is the stored value, so choosing index 3 stores "3".
    combo(w, "pos_kxjk")->setCurrentIndex(3);
    // Numbers are cleaned on the way in: "02" is stored as "2".
    edit(w, "pos_jsqz")->setText(QStringLiteral("02"));
    edit(w, "cs_xsws")->setText(QStringLiteral("3"));
    ASSERT_TRUE(w.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(value(QStringLiteral("select c_name from jxc_company")), QStringLiteral("某某医药连锁有限公司"));
    EXPECT_EQ(value(QStringLiteral("select c_jc from jxc_company")), QStringLiteral("某某(连锁)"));
    EXPECT_EQ(value(QStringLiteral("select id from jxc_xtcs")), idBefore);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xtcs")), 1);
    EXPECT_EQ(value(QStringLiteral("select cs_employdate from jxc_xtcs")), QStringLiteral("2015-02-19"));
    EXPECT_EQ(value(QStringLiteral("select cs_ts from jxc_xtcs")), QStringLiteral("keep"));
    EXPECT_EQ(value(QStringLiteral("select cs_tax from jxc_xtcs")).toDouble(), 0);
    EXPECT_EQ(value(QStringLiteral("select cs_cgyh from jxc_xtcs")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select pos_jsqz from jxc_poscs")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("select pos_kxjk from jxc_poscs")), QStringLiteral("3"));
    // The logged-in parameters follow at once.
    EXPECT_EQ(csKc, QStringLiteral("0"));
    // Follows the 3 typed for cs_xsws, without a new login.
    EXPECT_EQ(jeDigits, 3);
    EXPECT_EQ(companyJc, QStringLiteral("某某(连锁)"));

    // Texts longer than their columns keep are cut, not refused.
    SysSettings s = w.settings();
    // 40 characters come back as 32, and the 120 letters of the address as 100; the rest is
    // dropped from the end.
    s.company.name = QString(40, QChar(0x836F));
    s.company.address = QString(120, QLatin1Char('a'));
    ASSERT_EQ(saveSettings(s), QString());
    EXPECT_EQ(value(QStringLiteral("select c_name from jxc_company")), QString(32, QChar(0x836F)));
    EXPECT_EQ(value(QStringLiteral("select c_address from jxc_company")).size(), 100);
}

// A till opening while the settings are being changed draws its mark from the till settings' row:
// saving the settings read before never gives that mark out again.
TEST_F(SettingsTest, SavingTheSettingsNeverGivesATillsMarkAgain)
{
    // Read before the mark is drawn, so this copy holds the till settings as they were then.
    const SysSettings read = loadSettings();
    const int held = drawTillMark();
    ASSERT_EQ(saveSettings(read), QString());
    // Marks count downwards, so a new one must lie below the one in use. Had the save written back
    // the older state, the draw would give `held` again.
    EXPECT_LT(drawTillMark(), held);
}

TEST_F(SettingsTest, OutboundCanBeSwitchedOffOnlyWhenNoSaleLineWaitsAndOnOnlyAfterTheQuestion)
{
    TF_Xtcs w;
    w.FormActivate();
    // Switching on, answered No: the box is unticked and nothing saved.
    check(w, "cs_xjyh")->setChecked(true);
    // cs_xjyh is ticked along with it to show that a No stops the whole save and not just this one
    // switch.
    check(w, "cs_spck")->setChecked(true);
    // Queued answers are used up by the questions that follow, so this has to be set before the
    // click.
    prompt->answers = {Prompt::Answer::No};
    EXPECT_FALSE(w.btnOKClick());
    ASSERT_EQ(prompt->entries.size(), 1);
    EXPECT_EQ(prompt->last()->title, QStringLiteral("信息提醒"));
    EXPECT_TRUE(prompt->last()->text.endsWith(QStringLiteral("\n\n确认启用商品出库功能吗？")));
    EXPECT_FALSE(check(w, "cs_spck")->isChecked());
    EXPECT_EQ(value(QStringLiteral("select cs_xjyh from jxc_xtcs")), QStringLiteral("0"));

    // Switched on, then off again while sale lines wait: refused, naming the newest line.
    check(w, "cs_spck")->setChecked(true);
    prompt->answers = {Prompt::Answer::Yes};
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_EQ(value(QStringLiteral("select cs_spck from jxc_xtcs")), QStringLiteral("1"));
    // ls_sl is the quantity sold and ls_cksl the quantity already sent out. The first line lacks 1
    // of 2, the second all 3, the third nothing. The message must therefore name the second: the
    // third is newer but complete.
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_cksl) values ('XS2601010001', '10010001', 2, 1)"));
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_cksl) values ('XS2601020001', '10010002', 3, 0)"));
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_cksl) values ('XS2601030001', '10010003', 1, 1)"));
    w.FormActivate();
    check(w, "cs_spck")->setChecked(false);
    prompt->clear();
    EXPECT_FALSE(w.btnOKClick());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("至少有一种商品没有完成出库，\n\n单据号：XS2601020001，商品编号：10010002\n\n"
                                                          "不能取消商品出库功能！")});
    EXPECT_EQ(value(QStringLiteral("select cs_spck from jxc_xtcs")), QStringLiteral("1"));

    // cs_spck is still unticked and the sale lines still wait, yet the company text is the single
    // message: the required company fields are checked first and end the save.
    w.tJc->clear();
    prompt->clear();
    EXPECT_FALSE(w.btnOKClick());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("公司信息必须填写！")});
}

TEST_F(SettingsTest, ASaveFailingMidwayKeepsTheOldRows)
{
    TF_Xtcs w;
    w.FormActivate();
    // Read from the table before the boxes change, to compare with after the failed save.
    const QString nameBefore = value(QStringLiteral("select c_name from jxc_company"));
    w.tName->setText(QStringLiteral("新公司"));
    check(w, "cs_kc")->setChecked(false);
    // The till parameters are written last; without their table the save fails there.
    dropTable(QStringLiteral("jxc_poscs"));
    EXPECT_FALSE(w.btnOKClick());
    // The number of messages is checked but not the text.
    ASSERT_EQ(prompt->entries.size(), 1);
    // The company and the system parameters are written before the step that fails, so finding the
    // old values means that the whole save was one transaction and was rolled back.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xtcs")), 1);
    EXPECT_EQ(value(QStringLiteral("select cs_kc from jxc_xtcs")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select c_name from jxc_company")), nameBefore);
}

// ---- Maintenance panel ----

TEST_F(AdminTest, PanelButtonsFollowTheirRules)
{
    // Every right, but not the administrator role.
    execSql(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, qtcz) "
                           "values ('100002', '全权', ?, ?, ?, ?, ?, ?, ?, ?)"),
            QVariantList(8, QString(32, QLatin1Char('1'))));
    execSql(QStringLiteral("insert into jxc_role (r_sn, r_name, qtcz) values ('100003', '无权', '0000000000000000')"));
    TF_Xtwh panel;
    QStringList opened;
    // Records the window's object name in place of showing it. The list is not emptied between the
    // roles, so the last check sees the openings of the whole test in order.
    panel.runModal = [&](QDialog& d) { opened << d.objectName(); };
    // isHidden and not isVisible: the panel itself is not shown, and isVisible is false for a
    // child of a window that is not on screen.
    EXPECT_FALSE(panel.button(QStringLiteral("btnZtgl"))->isHidden());
    EXPECT_FALSE(panel.button(QStringLiteral("btnFdgl"))->isHidden());
    EXPECT_FALSE(panel.button(QStringLiteral("btnZpgl"))->isHidden());
    for (const char* built : {"btnBackup", "btnSjql", "btnNzjs"})
        EXPECT_TRUE(panel.button(QLatin1String(built))->isEnabled()) << built;
    EXPECT_TRUE(panel.button(QStringLiteral("btnRole"))->isEnabled());

    roleSn = QStringLiteral("100002");
    // This role has every right character set to 1 and is refused all the same, since these four
    // buttons ask for the administrator's role itself.
    for (const char* b : {"btnSjql", "btnNzjs", "btnRole", "btnFdgl"}) {
        prompt->clear();
        EXPECT_FALSE(panel.openButton(QLatin1String(b))) << b;
        EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("只有系统管理员才能使用此功能！")}) << b;
    }
    EXPECT_TRUE(opened.isEmpty());

    roleSn = QStringLiteral("100003");
    prompt->clear();
    EXPECT_FALSE(panel.openButton(QStringLiteral("btnBackup")));
    EXPECT_FALSE(panel.openButton(QStringLiteral("btnViewLog")));
    EXPECT_EQ(prompt->texts(), (QStringList{QStringLiteral("您没有权限进行备份/恢复数据库！"), QStringLiteral("您没有权限进行查看日志！")}));
    EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));
    // One's own password may be changed without any right.
    EXPECT_TRUE(panel.openButton(QStringLiteral("btnPwdModi")));

    roleSn = kAdminRoleSn;
    // Opened twice to show that the button still works after its window has been used once.
    EXPECT_TRUE(panel.openButton(QStringLiteral("btnRole")));
    EXPECT_TRUE(panel.openButton(QStringLiteral("btnRole")));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TF_PwdModi"), QStringLiteral("TF_Role"), QStringLiteral("TF_Role")}));
}

// ---- From the role editor to the main window and back through the lock screen ----

TEST_F(AdminTest, ARoleMadeInTheEditorDecidesWhatItsOperatorMayOpen)
{
    // The operator manager may open the operators, not the settings.
    const QString role = makeRole(QStringLiteral("人事"), {{QStringLiteral("qtcz"), 6}});
    makeOperator(QStringLiteral("周七"), role, QStringLiteral("Start1"));

    // Ends the administrator's login, so that the role found below can come from nothing but the
    // login dialog.
    clearSysVars();
    TF_Login login;
    login.FormActivate();
    login.comAdmin->setCurrentText(QStringLiteral("周七"));
    login.tpwd->setText(QStringLiteral("start1"));
    ASSERT_TRUE(login.btnOKClick());
    EXPECT_EQ(roleSn, role);
    loadSysPara();

    TF_MainForm form;
    QStringList shown;
    form.runModal = [&](QDialog& w) { shown << w.objectName(); };
    prompt->clear();
    // The three buttons stand for the operators, the system settings and the maintenance panel.
    // The middle one is refused, so `shown` holds two names.
    EXPECT_TRUE(form.openFunction(QStringLiteral("btn_Menu6_Btn3")));
    EXPECT_FALSE(form.openFunction(QStringLiteral("btn_Menu6_Btn4")));
    EXPECT_TRUE(form.openFunction(QStringLiteral("btn_Menu6_Btn9")));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("TF_Admin"), QStringLiteral("TF_Xtwh")}));
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("您没有权限进行系统设置！\r\n\r\n或者没有可用的仓库。")});

    // Through the panel: no role window, but the own password.
    auto* panel = static_cast<TF_Xtwh*>(form.windowInstance(QStringLiteral("TF_Xtwh")));
    // The cast expects the password window. That holds because the role button is refused before
    // anything is opened.
    panel->runModal = [](QDialog& d) {
        auto& change = static_cast<TF_PwdModi&>(d);
        change.FormActivate();
        // The current password in another letter case is accepted here as it was at the login.
        change.tOldPwd->setText(QStringLiteral("START1"));
        change.tnewpwd->setText(QStringLiteral("Next2"));
        change.tnewpwd2->setText(QStringLiteral("Next2"));
        change.btnModiClick();
    };
    EXPECT_FALSE(panel->openButton(QStringLiteral("btnRole")));
    EXPECT_TRUE(panel->openButton(QStringLiteral("btnPwdModi")));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("密码修改成功！"));

    // Logs out, so the new login has to go by the stored password: the old one must fail and the
    // new one work.
    clearSysVars();
    login.FormActivate();
    login.comAdmin->setCurrentText(QStringLiteral("周七"));
    login.tpwd->setText(QStringLiteral("Start1"));
    EXPECT_FALSE(login.btnOKClick());
    login.tpwd->setText(QStringLiteral("next2"));
    ASSERT_TRUE(login.btnOKClick());

    TF_Xtsd lock;
    lock.FormActivate();
    // The lock screen takes its operator from the login just made.
    EXPECT_EQ(lock.lAdmin->text(), QStringLiteral("周七"));
    lock.tpwd->setText(QStringLiteral("Start1"));
    EXPECT_FALSE(lock.btnUnlockClick());
    lock.tpwd->setText(QStringLiteral("Next2"));
    EXPECT_TRUE(lock.btnUnlockClick());
}

}  // namespace
