#include <QAbstractButton>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QSet>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "apps/pharvel/functions.h"
#include "apps/pharvel/mainform.h"
#include "apps/pharvel/menupanel.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/ui/login.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "tests/support/promptenter.h"
#include "tests/support/testdb.h"

namespace {

class MainFormTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // Plain dialogs stand in for windows that other parts of the program provide.
        for (const char* cls : {"TF_Spxxgl", "TF_Kccx", "TF_Mryt", "TF_Sjtx", "TF_PwdModi"})
            registerWindow(QLatin1String(cls), [](QWidget* parent) { return new QDialog(parent); });
        form = std::make_unique<TF_MainForm>();
        form->runModal = [this](QDialog& w) { shown << w.windowTitle(); ++shownCount[&w]; };
    }
    void TearDown() override
    {
        form.reset();
        AdminDbTest::TearDown();
    }
    bool shownOnPanel(const char* name) { return !form->button(QLatin1String(name))->isHidden(); }

    std::unique_ptr<TF_MainForm> form;
    QStringList shown;
    QHash<QDialog*, int> shownCount;
};

TEST_F(MainFormTest, ADeniedFunctionShowsTheRefusalAndOpensNothing)
{
    execSql(QStringLiteral("insert into jxc_role (r_sn, r_name, qtcz) values ('100002', '营业员', '0')"));
    roleSn = QStringLiteral("100002");
    EXPECT_FALSE(form->openFunction(QStringLiteral("btn_Menu1_Right1")));
    ASSERT_EQ(prompt->entries.size(), 1);
    EXPECT_EQ(prompt->entries[0].title, QStringLiteral("系统提示"));
    EXPECT_EQ(prompt->entries[0].text, QStringLiteral("您没有权限进行商品管理！\r\n\r\n或者没有可用的仓库。"));
    EXPECT_EQ(form->windowInstance(QStringLiteral("TF_Spxxgl")), nullptr);
    EXPECT_TRUE(shown.isEmpty());

    roleSn = QStringLiteral("100001");
    EXPECT_TRUE(form->openFunction(QStringLiteral("btn_Menu1_Right1")));
    EXPECT_NE(form->windowInstance(QStringLiteral("TF_Spxxgl")), nullptr);
}

TEST_F(MainFormTest, OneWindowServesSeveralButtonsWithTheButtonsCaptionAndThePanelStays)
{
    form->showPanel(3);
    EXPECT_TRUE(form->openFunction(QStringLiteral("btn_Menu3_Btn5")));
    EXPECT_TRUE(form->openFunction(QStringLiteral("btn_Menu1_Btn5")));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("库存商品变动查询"), QStringLiteral("当前库存查询")}));
    QDialog* kccx = form->windowInstance(QStringLiteral("TF_Kccx"));
    ASSERT_NE(kccx, nullptr);
    EXPECT_EQ(shownCount.value(kccx), 2);
    // The clerk comes back to the panel of the window just closed.
    EXPECT_EQ(form->visiblePanel(), 3);
    // A function whose window is not built yet cannot be clicked.
    EXPECT_FALSE(form->button(QStringLiteral("btn_Menu1_Btn1"))->isEnabled());
    EXPECT_TRUE(form->button(QStringLiteral("btn_Menu1_Btn5"))->isEnabled());
}

TEST_F(MainFormTest, ActivationRereadsParametersThatShapeThePanels)
{
    execSql(QStringLiteral("update jxc_xtcs set cs_spck = 0, cs_kddy = 0, cs_kp = 0"));
    execSql(QStringLiteral("update jxc_company set c_jc = ?"), {QStringLiteral("康宁")});
    form->FormActivate();
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("[康宁]")));
    const auto hint = [this](int panel) { return form->findChild<MenuPanel*>(QStringLiteral("RzPanel_Menu%1").arg(panel))->hint(); };
    form->showPanel(2);
    EXPECT_TRUE(shownOnPanel("btn_Menu2_BtnA"));
    EXPECT_FALSE(shownOnPanel("btn_Menu2_Btn1"));
    EXPECT_FALSE(shownOnPanel("btn_Menu2_Btn3"));
    EXPECT_TRUE(shownOnPanel("btn_Menu2_Btn7"));
    EXPECT_FALSE(shownOnPanel("btn_Menu2_Btn2"));
    // The panel says what is hidden and where it is switched on.
    for (const QString& told : {QStringLiteral("商品出库"), QStringLiteral("快递打印"), QStringLiteral("系统设置")})
        EXPECT_TRUE(hint(2).contains(told)) << hint(2).toStdString();
    form->showPanel(8);
    EXPECT_FALSE(shownOnPanel("btn_Menu8_Btn7"));
    EXPECT_TRUE(hint(8).contains(QStringLiteral("进货发票")) && hint(8).contains(QStringLiteral("启用开票记录功能"))) << hint(8).toStdString();

    execSql(QStringLiteral("update jxc_xtcs set cs_spck = 1, cs_kddy = 1, cs_kp = 1"));
    form->FormActivate();
    EXPECT_EQ(form->visiblePanel(), 8);
    EXPECT_TRUE(hint(8).isEmpty());
    form->showPanel(2);
    EXPECT_TRUE(hint(2).isEmpty());
    EXPECT_FALSE(shownOnPanel("btn_Menu2_BtnA"));
    EXPECT_TRUE(shownOnPanel("btn_Menu2_Btn1"));
    EXPECT_TRUE(shownOnPanel("btn_Menu2_Btn2"));
    form->showPanel(8);
    EXPECT_TRUE(shownOnPanel("btn_Menu8_Btn7"));
    EXPECT_TRUE(shownOnPanel("btn_Menu8_Btn8"));
}

TEST_F(MainFormTest, StartUpRemindersComeOnceForDatedRemindersAndEveryTimeForWeekly)
{
    // Tip of the day off, reminders window switched off by the operator.
    execSql(QStringLiteral("update jxc_txdisp set t_mryt = '0', t_sjtx = '1'"));
    form->Timer1Timer();
    EXPECT_TRUE(shown.isEmpty());

    const QDate today = QDate::currentDate();
    execSql(QStringLiteral("insert into jxc_tx (tx_dx, tx_fs, tx_sj, tx_zt) values (?, 1, ?, '0')"),
            {QStringLiteral("admin"), today.toString(QStringLiteral("yyyy-MM-dd"))});
    execSql(QStringLiteral("insert into jxc_tx (tx_dx, tx_fs, tx_sj, tx_zt) values (?, 1, ?, '0')"),
            {QStringLiteral("张三"), today.toString(QStringLiteral("yyyy-MM-dd"))});
    form->Timer1Timer();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select tx_zt from jxc_tx where tx_dx = 'admin'")), QStringLiteral("1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select tx_zt from jxc_tx where tx_dx = ?"), {QStringLiteral("张三")}), QStringLiteral("0"));
    form->Timer1Timer();
    EXPECT_EQ(shown.size(), 1);

    // A weekly reminder for tomorrow's weekday does not come; one for today's (1 = Monday, as
    // the reminder editor numbers them) comes at every start.
    execSql(QStringLiteral("insert into jxc_tx (tx_dx, tx_fs, tx_sj, tx_zt) values (?, 3, ?, '1')"),
            {QStringLiteral("全体人员"), QStringLiteral("每周") + QString::number(today.addDays(1).dayOfWeek())});
    form->Timer1Timer();
    EXPECT_EQ(shown.size(), 1);
    execSql(QStringLiteral("insert into jxc_tx (tx_dx, tx_fs, tx_sj, tx_zt) values (?, 3, ?, '1')"),
            {QStringLiteral("全体人员"), QStringLiteral("每周") + QString::number(today.dayOfWeek())});
    form->Timer1Timer();
    form->Timer1Timer();
    EXPECT_EQ(shown.size(), 3);

    // With the window on and the tip on, both come up.
    execSql(QStringLiteral("update jxc_txdisp set t_mryt = '1', t_sjtx = '0'"));
    execSql(QStringLiteral("delete from jxc_tx"));
    shown.clear();
    form->Timer1Timer();
    EXPECT_EQ(shown.size(), 2);
}

// By keyboard: each panel button names its Alt key and takes the focus on to its panel's first
// function; the password change is on the top bar; Enter at the exit question keeps the program.
TEST_F(MainFormTest, PanelKeysThePasswordAndAnExitThatEnterDoesNotConfirm)
{
    form->show();
    QSet<QString> keys;
    for (int panel = 1; panel <= 8; ++panel) {
        auto* b = form->findChild<QToolButton*>(QStringLiteral("menu%1_btn").arg(panel));
        ASSERT_NE(b, nullptr) << panel;
        const QString key = b->shortcut().toString();
        EXPECT_TRUE(key.startsWith(QStringLiteral("Alt+"))) << panel;
        EXPECT_TRUE(b->text().contains(QStringLiteral("(&") + key.mid(4) + QLatin1Char(')'))) << panel;
        keys << key;
    }
    EXPECT_EQ(keys.size(), 8);
    form->findChild<QToolButton*>(QStringLiteral("menu3_btn"))->click();
    EXPECT_EQ(form->visiblePanel(), 3);
    ASSERT_NE(form->focusWidget(), nullptr);
    const MenuFunction* focused = findFunction(form->focusWidget()->objectName());
    ASSERT_NE(focused, nullptr) << form->focusWidget()->objectName().toStdString();
    EXPECT_EQ(focused->panel, 3);

    QAbstractButton* password = form->button(QStringLiteral("btn_Xgmm"));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->text(), QStringLiteral("修改密码"));
    password->click();
    EXPECT_NE(form->windowInstance(QStringLiteral("TF_PwdModi")), nullptr);
    EXPECT_EQ(shown.size(), 1);

    const PressEnter enter;
    EXPECT_FALSE(form->confirmClose());
    EXPECT_EQ(enter.noFirst(), QStringList{QStringLiteral("是否要退出系统？")});
}

// Enter on a function opens it as Space does; the window opens fitted to the screen, under the
// title of its menu item.
TEST_F(MainFormTest, EnterOpensTheFocusedFunctionFittedToTheScreenUnderItsMenuName)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    registerWindow(QStringLiteral("TF_Kccx"), [area](QWidget* parent) {
        auto* w = new QDialog(parent);
        w->setWindowTitle(QStringLiteral("别的标题"));
        w->resize(area.width() + 200, area.height() + 100);
        return w;
    });
    form->show();
    form->showPanel(3);
    QAbstractButton* tile = form->button(QStringLiteral("btn_Menu3_Btn5"));
    tile->setFocus();
    QTest::keyClick(tile, Qt::Key_Return);
    ASSERT_EQ(shown, QStringList{QStringLiteral("库存商品变动查询")});
    QDialog* kccx = form->windowInstance(QStringLiteral("TF_Kccx"));
    ASSERT_NE(kccx, nullptr);
    EXPECT_LE(kccx->width(), area.width());
    EXPECT_LE(kccx->height(), area.height());
    EXPECT_EQ(form->visiblePanel(), 3);

    // Windows whose own titles said otherwise show their menu item's name.
    for (const char* button : {"lgsp007", "lgsp009", "lgsp013", "lgsp015", "lgsp006", "lgsp002", "btn_Menu1_Btn6"}) {
        const MenuFunction* f = findFunction(QLatin1String(button));
        ASSERT_NE(f, nullptr) << button;
        registerWindow(f->windowClass, [](QWidget* parent) {
            auto* w = new QDialog(parent);
            w->setWindowTitle(QStringLiteral("别的标题"));
            return w;
        });
        shown.clear();
        ASSERT_TRUE(form->openFunction(f->button)) << button;
        EXPECT_EQ(shown, QStringList{f->name}) << button;
    }
}

TEST_F(MainFormTest, ExitBacksUpOnlyWhenConfiguredAndTheTimerFollowsTheSettings)
{
    QTemporaryDir folder;
    form->backupFolder = folder.path();
    execSql(QStringLiteral("insert into jxc_backup (back_auto, back_exit, back_sj, back_days) values (1, 0, 2, 0)"));
    form->runLogin = [](TF_Login& login) {
        login.FormActivate();
        login.btnOKClick();
    };
    ASSERT_TRUE(form->FormShow());
    form->Timer1.stop();
    EXPECT_TRUE(form->TimerBackUp.isActive());
    EXPECT_EQ(form->TimerBackUp.interval(), 2 * 3600000);

    prompt->answers = {Prompt::Answer::Yes};
    EXPECT_TRUE(form->confirmClose());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    execSql(QStringLiteral("update jxc_backup set back_exit = 1"));
    form->FormActivate();
    prompt->clear();
    prompt->answers = {Prompt::Answer::Yes};
    EXPECT_TRUE(form->confirmClose());
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << prompt->texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("Medvora")) && files[0].endsWith(QStringLiteral(".DAT")));
    ASSERT_EQ(prompt->entries.size(), 2);  // the question, then where the copy went
    EXPECT_TRUE(prompt->entries[1].text.startsWith(QStringLiteral("备份成功！")));
}

}  // namespace
