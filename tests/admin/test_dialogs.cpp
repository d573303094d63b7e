/*
 * Drives the lock screen, the tip of the day and the reminders window against a test database.
 * Fixture helpers insert rows directly by SQL; the tests then activate or show a window, act
 * through its handlers or key events, and compare widgets, models and stored rows. The windows
 * read program-wide variables such as the operator's name, and the prompt both records messages
 * and hands out scripted answers in order, so these are set before the step that uses them. Window
 * tests count dates from the real today, while the range and weekday rules are also tested with
 * fixed dates.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHash>
#include <QSet>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "admin/mryt.h"
#include "admin/sjtx.h"
#include "admin/sjtxrules.h"
#include "admin/xtsd.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/ui/password.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/report/reportrender.h"
#include "tests/support/testdb.h"

namespace {

// Gives today, shifted by the offset, as the text form in which reminder dates are stored; with
// today at 2024-03-01, day(-1) is "2024-02-29".
QString day(int offset = 0)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// The add helpers fill the tables behind the windows without going through the editors, and the
// two static readers pull one column out of a result model.
class AdminDialogTest : public AdminDbTest {
protected:

    QString value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params); }

    // The last two arguments are the stock on hand and the lower limit. With 2 against 5 the goods
    // appear on the stock alarm page, with 9 against 5 they do not, and the defaults of 0 and 0
    // raise no alarm.
    void addGoods(const QString& sn, const QString& name, const QString& jm, double kc = 0, int zdkc = 0)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, g_sccs, g_kc, g_zdkc) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                {sn, name, jm, QStringLiteral("盒"), QStringLiteral("0.25g*24"), QStringLiteral("华北制药"), kc, zdkc});
    }

    // fs chooses the kind of reminder and sj must match it: 1 is once with a date, 2 is at every
    // program start, 3 is weekly with a text like "每周3", 4 is monthly like "每月05日". dx is
    // everybody or one operator's name. Flag "2" makes an expiry reminder, with its number of days
    // in ts.
    int addReminder(int fs, const QString& sj, const QString& gSn, const QString& dx = QStringLiteral("全体人员"),
                    const QString& flag = QStringLiteral("1"), const QString& ts = QString(), const QString& zt = QStringLiteral("0"))
    {
        execSql(QStringLiteral("insert into jxc_tx (tx_dx, tx_fs, tx_sj, tx_note, tx_flag, tx_ts, tx_zt, tx_tjsj, g_sn, tx_lb) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                {dx, fs, sj, flag == QLatin1String("2") ? QStringLiteral("商品过期提醒") : QStringLiteral("库存报警提醒"), flag, ts, zt,
                 day(), gSn});
        // The highest id is the row just inserted, which holds as long as ids grow and nothing
        // else writes in between.
        return value(QStringLiteral("select max(id) from jxc_tx")).toInt();
    }

    // yxq is text: a month as "yyyy-MM", or "0000-00" for a batch without an expiry date.
    void addBatch(const QString& gSn, const QString& ck, const QString& yxq, double sl, const QString& ph)
    {
        execSql(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_yxq, t_sl, t_ph, t_jhrq) values (?, ?, ?, ?, ?, ?)"),
                {gSn, ck, yxq, sl, ph, day(-30)});
    }

    // A set drops row order and duplicates, so tests that care about the number of rows also check
    // rowCount() or a footer.
    static QSet<int> ids(const QSqlQueryModel* model, int column)
    {
        QSet<int> result;
        for (int r = 0; r < model->rowCount(); ++r)
            result.insert(model->data(model->index(r, column)).toInt());
        return result;
    }
    // Unlike ids(), this keeps the order of the rows, so comparing it with a list checks the
    // sorting as well.
    static QStringList column(const QSqlQueryModel* model, int col)
    {
        QStringList result;
        for (int r = 0; r < model->rowCount(); ++r)
            result << model->data(model->index(r, col)).toString();
        return result;
    }
};

// ---- Lock screen ----

TEST_F(AdminDialogTest, LockScreenChecksTheLoggedInOperatorsStoredPassword)
{
    execSql(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_pwd) values (?, ?, ?, ?)"),
            {QStringLiteral("100002"), QStringLiteral("张三"), QStringLiteral("100002"), hashPassword(QStringLiteral("a.b~1"))});
    execSql(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_pwd) values (?, ?, ?, ?)"),
            {QStringLiteral("100003"), QStringLiteral("李四"), QStringLiteral("100002"), hashPassword(QStringLiteral("(x)+1/2"))});
    struct Case {
        const char* operatorName;
        const char* typed;
        bool unlocks;
    };
    // The admin of the test database has an empty password, and typed blanks count as empty. Outer
    // blanks are dropped for the other operators too, so "  a.b~1 " unlocks for 张三, while a part
    // of the password or a piece of SQL is simply wrong.
    const Case cases[] = {
        {"admin", "", true},
        {"admin", "   ", true},
        {"admin", "x", false},
        {"admin", "a.b~1", false},       // another operator's password
        {"张三", "a.b~1", true},         // characters the sanitiser folds to full width
        {"张三", "  a.b~1 ", true},
        {"张三", "a.b", false},
        {"张三", "", false},
        {"李四", "(x)+1/2", true},
        {"李四", "' or '1'='1", false},
    };
    // One window serves all the cases, so an unlock in one round must not carry over: the wrong
    // "x" comes right after two successful rounds.
    TF_Xtsd lock;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operatorName) + " / " + c.typed);
        // The password is checked against the operator named here, so the name is set before the
        // window is activated and shows it.
        adminName = QString::fromUtf8(c.operatorName);
        prompt->clear();
        lock.FormActivate();
        EXPECT_EQ(lock.lAdmin->text(), adminName);
        lock.tpwd->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(lock.btnUnlockClick(), c.unlocks);
        EXPECT_EQ(lock.isUnlocked(), c.unlocks);
        if (c.unlocks) {
            EXPECT_TRUE(prompt->entries.isEmpty());
            EXPECT_EQ(lock.result(), QDialog::Accepted);
        } else {
            // A wrong password gives exactly one message and empties the field for the next try.
            ASSERT_EQ(prompt->entries.size(), 1);
            EXPECT_EQ(prompt->last()->text, QStringLiteral("用户密码错误，请重新输入！"));
            EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));
            EXPECT_TRUE(lock.tpwd->text().isEmpty());
        }
    }
}

TEST_F(AdminDialogTest, UnlockingRewritesAnOldFormHashInThePresentForm)
{
    // Written by the earlier scheme for "a.b~1".
    const QString old = QStringLiteral("s1$VJEiANy70Z6KBePr$LeHz6ZbM2AOyZlPfUE3WwU7rZQ+BClLvh80AgomslPk=");
    execSql(QStringLiteral("update jxc_admin set a_pwd = ? where a_name = ?"), {old, adminName});
    const auto stored = [this] { return value(QStringLiteral("select a_pwd from jxc_admin where a_name = ?"), {adminName}); };
    // A failed check must leave the stored hash alone; it is replaced only once a password has
    // matched.
    EXPECT_FALSE(isOperatorPassword(adminName, QStringLiteral("a.b")));
    EXPECT_EQ(stored(), old);
    // Letter case is ignored here: the capitals match a hash made for "a.b~1". The replacement
    // must accept the lower-case spelling too, or the operator would be shut out after the
    // rewrite.
    EXPECT_TRUE(isOperatorPassword(adminName, QStringLiteral("A.B~1")));
    EXPECT_TRUE(stored().startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(isOperatorPassword(adminName, QStringLiteral("a.b~1")));
    EXPECT_FALSE(isOperatorPassword(adminName, QStringLiteral("a.b")));
}

TEST_F(AdminDialogTest, LockScreenCannotBeLeftWithoutThePassword)
{
    // Gives the operator a real password, as an empty field would otherwise unlock the window.
    execSql(QStringLiteral("update jxc_admin set a_pwd = ? where a_name = ?"), {hashPassword(QStringLiteral("k3y")), adminName});
    TF_Xtsd lock;
    EXPECT_TRUE(lock.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(lock.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The second round shows the same window again after it was unlocked, so it proves that
    // showing it locks it anew and empties the field.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        lock.show();
        ASSERT_TRUE(lock.isVisible());
        EXPECT_FALSE(lock.isUnlocked());
        EXPECT_TRUE(lock.tpwd->text().isEmpty());

        // Tries the usual ways out of a dialog: Escape, Alt+F4, F4, close() and reject(). The
        // window has to stay visible after all of them.
        QTest::keyClick(lock.tpwd, Qt::Key_Escape);
        QTest::keyClick(lock.tpwd, Qt::Key_F4, Qt::AltModifier);
        QTest::keyClick(lock.tpwd, Qt::Key_F4);
        EXPECT_FALSE(lock.close());
        lock.reject();
        EXPECT_TRUE(lock.isVisible());

        lock.tpwd->setText(QStringLiteral("wrong"));
        // F5 submits the password, with the same outcome as the unlock button: a wrong one keeps
        // the window open, the right one hides it.
        QTest::keyClick(lock.tpwd, Qt::Key_F5);
        EXPECT_TRUE(lock.isVisible());
        EXPECT_TRUE(prompt->saw(QStringLiteral("用户密码错误，请重新输入！")));

        lock.tpwd->setText(QStringLiteral("k3y"));
        QTest::keyClick(lock.tpwd, Qt::Key_F5);
        EXPECT_FALSE(lock.isVisible());
        EXPECT_TRUE(lock.isUnlocked());
    }
}

// ---- Tip of the day ----

TEST_F(AdminDialogTest, TipOfTheDayWalksOnFromTheTipShownLast)
{
    // The ids are read from the table instead of being taken as 1 to 16, so the steps below can
    // speak of positions in the list.
    QList<int> tipIds;
    {
        QSqlQuery& q = openSelect(QStringLiteral("select id from jxc_mryt order by id"));
        while (q.next())
            tipIds << q.value(0).toInt();
        q.finish();
    }
    ASSERT_EQ(tipIds.size(), 16);
    // Gives the id of the tip marked as shown, provided exactly one row is marked. It gives -1
    // when none or several are marked, and 0 when the marked row does not carry today's date.
    // Comparing it with an id therefore also checks that the old mark was taken away and the date
    // renewed.
    const auto shownLast = [this] {
        return value(QStringLiteral("select count(*) from jxc_mryt where mr_state = ?"), {QStringLiteral("1")}).toInt() == 1
                   ? value(QStringLiteral("select id from jxc_mryt where mr_state = ? and mr_rq = ?"), {QStringLiteral("1"), day()}).toInt()
                   : -1;
    };
    const auto text = [this](int id) { return value(QStringLiteral("select mr_ts from jxc_mryt where id = ?"), {id}); };

    TF_Mryt tips;
    // A fresh database: the first tip's date is not today, so the second one is shown.
    tips.FormActivate();
    EXPECT_EQ(tips.currentId(), tipIds[1]);
    EXPECT_EQ(tips.lTip->text(), text(tipIds[1]));
    EXPECT_EQ(shownLast(), tipIds[1]);
    EXPECT_TRUE(tips.chkDisp->isChecked());

    // The next showing goes on past the one shown last.
    tips.FormActivate();
    EXPECT_EQ(tips.currentId(), tipIds[2]);
    EXPECT_EQ(shownLast(), tipIds[2]);

    tips.btnNextClick();
    EXPECT_EQ(tips.currentId(), tipIds[3]);
    // Three steps back from position 3 pass 2 and 1 and end at 0, so the next step back has to
    // wrap.
    tips.btnPrevClick();
    tips.btnPrevClick();
    tips.btnPrevClick();
    EXPECT_EQ(tips.currentId(), tipIds[0]);
    tips.btnPrevClick();  // wraps to the last
    EXPECT_EQ(tips.currentId(), tipIds[15]);
    EXPECT_EQ(tips.lTip->text(), text(tipIds[15]));
    EXPECT_EQ(shownLast(), tipIds[15]);
    tips.btnNextClick();  // and back to the first
    EXPECT_EQ(tips.currentId(), tipIds[0]);
    EXPECT_EQ(shownLast(), tipIds[0]);
}

TEST_F(AdminDialogTest, TipOfTheDayStoresShowAtStartUpOnEveryWayOut)
{
    // The stored choice is "1" for showing the tips at start-up and "0" for not. It is read from
    // the table after each way of leaving, and the box is read again after the next show(), so
    // both directions are covered.
    const auto flag = [this] { return value(QStringLiteral("select t_mryt from jxc_txdisp")); };
    TF_Mryt tips;
    tips.show();
    EXPECT_TRUE(tips.chkDisp->isChecked());
    tips.chkDisp->setChecked(false);
    tips.btnExitClick();
    EXPECT_FALSE(tips.isVisible());
    EXPECT_EQ(flag(), QStringLiteral("0"));

    tips.show();
    EXPECT_FALSE(tips.chkDisp->isChecked());
    tips.chkDisp->setChecked(true);
    QTest::keyClick(&tips, Qt::Key_Escape);
    EXPECT_FALSE(tips.isVisible());
    EXPECT_EQ(flag(), QStringLiteral("1"));

    // Walking to another tip stores the box as it stands; so does the title bar's close.
    tips.show();
    tips.chkDisp->setChecked(false);
    tips.btnNextClick();
    EXPECT_EQ(flag(), QStringLiteral("0"));
    tips.chkDisp->setChecked(true);
    tips.close();
    EXPECT_EQ(flag(), QStringLiteral("1"));
}

TEST_F(AdminDialogTest, TipOfTheDayWithoutTipsShowsNothingAndStillStoresTheChoice)
{
    execSql(QStringLiteral("delete from jxc_mryt"));
    execSql(QStringLiteral("update jxc_txdisp set t_mryt = ?"), {QStringLiteral("1")});
    TF_Mryt tips;
    tips.FormActivate();
    EXPECT_EQ(tips.currentId(), 0);
    EXPECT_TRUE(tips.lTip->text().isEmpty());
    EXPECT_FALSE(tips.btnNext->isEnabled());
    EXPECT_FALSE(tips.btnPrev->isEnabled());
    // The handlers are called directly although the buttons are disabled, so they have to cope
    // with an empty list themselves and leave the id at 0.
    tips.btnNextClick();
    tips.btnPrevClick();
    EXPECT_EQ(tips.currentId(), 0);
    tips.chkDisp->setChecked(false);
    tips.btnExitClick();
    EXPECT_EQ(value(QStringLiteral("select t_mryt from jxc_txdisp")), QStringLiteral("0"));
    EXPECT_TRUE(prompt->entries.isEmpty());
}

// ---- Today's reminders ----

TEST_F(AdminDialogTest, PeriodMenuRanges)
{
    struct Case {
        Period period;
        QDate today, from, to;
    };
    // Both ends of a range are included. The last seven days from 15 March start on 8 March, which
    // makes eight calendar days. LastMonth starts on the first of the month before and runs up to
    // today, whereas PreviousMonth stops at that month's last day: from 31 March 2024 this is 29
    // February, and from January it steps back into December of the year before.
    const Case cases[] = {
        {Period::Today, {2024, 3, 15}, {2024, 3, 15}, {2024, 3, 15}},
        {Period::Yesterday, {2024, 3, 1}, {2024, 2, 29}, {2024, 2, 29}},
        {Period::DayBefore, {2024, 3, 15}, {2024, 3, 13}, {2024, 3, 13}},
        {Period::LastSevenDays, {2024, 3, 15}, {2024, 3, 8}, {2024, 3, 15}},
        {Period::LastMonth, {2024, 1, 10}, {2023, 12, 1}, {2024, 1, 10}},
        {Period::ThisMonth, {2024, 3, 15}, {2024, 3, 1}, {2024, 3, 15}},
        {Period::PreviousMonth, {2024, 3, 31}, {2024, 2, 1}, {2024, 2, 29}},
        {Period::PreviousMonth, {2024, 1, 5}, {2023, 12, 1}, {2023, 12, 31}},
        {Period::AllTime, {2024, 3, 15}, {2010, 1, 1}, {2024, 3, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString() + " " + std::to_string(int(c.period)));
        const auto range = periodRange(c.period, c.today);
        EXPECT_EQ(range.first, c.from);
        EXPECT_EQ(range.second, c.to);
    }
}

TEST_F(AdminDialogTest, AWeeklyReminderIsDueAtStartAndListedOnTheWeekdayItWasStoredFor)
{
    addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("AMXLJN"));
    // One weekly reminder per weekday, stored as the editor stores them (1 = Monday ... 7 = Sunday).
    QHash<int, int> reminderOf;
    for (int weekday = 1; weekday <= 7; ++weekday)
        reminderOf[weekday] = addReminder(3, QStringLiteral("每周") + QString::number(weekday), QStringLiteral("10000001"),
                                          QStringLiteral("全体人员"), QStringLiteral("1"), QString(), QStringLiteral("1"));
    // Runs a condition as the program would, inside a query on jxc_tx. The alias t must match the
    // prefix "t." given to the functions that build the condition.
    const auto idsWhere = [this](const ReminderCondition& c) {
        QSet<int> found;
        QSqlQuery& q = openSelect(QStringLiteral("select t.id from jxc_tx t where ") + c.sql, c.params);
        while (q.next())
            found.insert(q.value(0).toInt());
        q.finish();
        return found;
    };
    // A fixed Monday makes offset 0 to 6 stand for weekdays 1 to 7. With offset 2, Wednesday 13
    // March, just the reminder stored as "每周3" may be found, both by the start-up condition and by
    // the list condition for that single day.
    const QDate monday(2024, 3, 11);
    for (int offset = 0; offset < 7; ++offset) {
        const QDate today = monday.addDays(offset);
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        const QSet<int> expected{reminderOf.value(offset + 1)};
        EXPECT_EQ(reminderWeekday(today), offset + 1);
        EXPECT_EQ(idsWhere(remindersDueAtStart(adminName, today, QStringLiteral("t."))), expected);
        EXPECT_EQ(idsWhere(repeatingRemindersListed(today, today, today, QStringLiteral("t."))), expected);
    }

    // The window and start-up agree on the real today.
    const int todays = reminderOf.value(QDate::currentDate().dayOfWeek());
    TF_Sjtx sjtx;
    sjtx.FormActivate();
    // Column 7 of the events model holds the reminder's id.
    EXPECT_EQ(ids(sjtx.Q_Sjtx3, 7), QSet<int>{todays});
    EXPECT_EQ(idsWhere(remindersDueAtStart(adminName, QDate::currentDate(), QStringLiteral("t."))), QSet<int>{todays});
}

TEST_F(AdminDialogTest, EventsPageListsWhatFallsInTheRangeAndTheFilterNarrowsOnlyOnceReminders)
{
    const QDate today = QDate::currentDate();
    const QString weekday = QString::number(today.dayOfWeek());
    // Always a different weekday: 3 becomes 4, and 7 wraps to 1.
    const QString otherWeekday = QString::number(today.dayOfWeek() % 7 + 1);
    const QString dayOfMonth = today.toString(QStringLiteral("dd"));
    // Always a day other than today and never above 28, so it exists in every month: 5 gives "06",
    // 28 gives "01" and 31 gives "04". The two digits match the form in which monthly reminders
    // are stored.
    const QString otherDay = QStringLiteral("%1").arg(today.day() % 28 + 1, 2, 10, QLatin1Char('0'));
    addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("AMXLJN"));
    addGoods(QStringLiteral("10000002"), QStringLiteral("布洛芬缓释胶囊"), QStringLiteral("BLFHSJN"));
    const QString amx = QStringLiteral("10000001");
    const QString blf = QStringLiteral("10000002");

    const int onceToday = addReminder(1, day(), amx);
    // Addressed to the logged-in operator by name, which must list it just as if it were meant for
    // everybody.
    const int onceTodayOther = addReminder(1, day(), blf, QStringLiteral("admin"));
    const int onceYesterday = addReminder(1, day(-1), amx);
    addReminder(1, day(), QStringLiteral("99999999"));               // names no goods
    addReminder(1, day(), amx, QStringLiteral("王五"));              // names nobody
    const int daily = addReminder(2, QStringLiteral("程序启动时"), amx);
    const int weeklyToday = addReminder(3, QStringLiteral("每周") + weekday, amx);
    const int weeklyOther = addReminder(3, QStringLiteral("每周") + otherWeekday, amx);
    const int weeklyNoDay = addReminder(3, QString(), amx);
    const int monthlyToday = addReminder(4, QStringLiteral("每月") + dayOfMonth + QStringLiteral("日"), amx);
    const int monthlyOther = addReminder(4, QStringLiteral("每月") + otherDay + QStringLiteral("日"), amx);

    TF_Sjtx sjtx;
    sjtx.FormActivate();
    // No goods are below their limit and there are no batches, so the events page is the one that
    // opens.
    ASSERT_EQ(sjtx.pages->currentWidget(), sjtx.cxTab2);
    const int idColumn = 7;
    EXPECT_EQ(ids(sjtx.Q_Sjtx3, idColumn), (QSet<int>{onceToday, onceTodayOther, daily, weeklyToday, monthlyToday}));
    EXPECT_EQ(sjtx.gridEvents->footerText(0), QStringLiteral("记录数：5"));
    EXPECT_EQ(sjtx.lSptx->text(), QStringLiteral("商品提醒：5 条"));
    EXPECT_EQ(sjtx.Q_Sjtx3->headerData(4, Qt::Horizontal).toString(), QStringLiteral("提醒时间"));

    // The text (goods name, mnemonic in any case, or code) keeps only matching once reminders.
    for (const QString& key : {QStringLiteral("布洛芬"), QStringLiteral("blf"), QStringLiteral("0002")}) {
        SCOPED_TRACE(key.toStdString());
        sjtx.tname2->setText(key);
        sjtx.searchEvents();
        // The repeating reminders name 10000001, which fits none of the three keys, and still they
        // stay; of today's reminders just onceToday drops out.
        EXPECT_EQ(ids(sjtx.Q_Sjtx3, idColumn), (QSet<int>{onceTodayOther, daily, weeklyToday, monthlyToday}));
    }

    sjtx.tname2->clear();
    // Choosing a period sets the dates and searches at once, so the text is cleared first. Seven
    // days back bring in yesterday's reminder and the weekly ones of any weekday, even the one
    // stored without a day, while the reminder for another day of the month stays out.
    sjtx.setPeriod(Period::LastSevenDays);
    EXPECT_EQ(sjtx.tdate21->date(), today.addDays(-7));
    EXPECT_EQ(ids(sjtx.Q_Sjtx3, idColumn),
              (QSet<int>{onceToday, onceTodayOther, onceYesterday, daily, weeklyToday, weeklyOther, weeklyNoDay, monthlyToday}));

    // Repeating reminders of other days come in once the range holds a whole week or month.
    struct Span {
        int days;
        bool weekly, monthly;
    };
    // The days are the distance between the two dates, tested on both sides of each limit: 6 is
    // too short for other weekdays and 7 is enough, 30 is too short for other days of the month
    // and 31 is enough.
    for (const Span& s : {Span{6, false, false}, Span{7, true, false}, Span{30, true, false}, Span{31, true, true}}) {
        SCOPED_TRACE(s.days);
        sjtx.tdate21->setDate(today.addDays(-s.days));
        sjtx.tdate22->setDate(today);
        sjtx.searchEvents();
        const QSet<int> listed = ids(sjtx.Q_Sjtx3, idColumn);
        EXPECT_EQ(listed.contains(weeklyOther), s.weekly);
        EXPECT_EQ(listed.contains(weeklyNoDay), s.weekly);
        EXPECT_EQ(listed.contains(monthlyOther), s.monthly);
    }

    sjtx.setPeriod(Period::AllTime);
    EXPECT_EQ(ids(sjtx.Q_Sjtx3, idColumn), (QSet<int>{onceToday, onceTodayOther, onceYesterday, daily, weeklyToday, weeklyOther,
                                                      weeklyNoDay, monthlyToday, monthlyOther}));

    // The period menu only acts on the events page.
    sjtx.pages->setCurrentWidget(sjtx.cxTab3);
    // With the stock page in front this call must do nothing; otherwise the end date would have
    // moved to yesterday.
    sjtx.setPeriod(Period::Yesterday);
    EXPECT_EQ(sjtx.tdate22->date(), today);
    // Coming back to the events page starts again from today.
    sjtx.pages->setCurrentWidget(sjtx.cxTab2);
    // The start date had been left at the beginning of all time, so finding today here shows that
    // entering the page resets the range and searches again, back to the first five rows.
    EXPECT_EQ(sjtx.tdate21->date(), today);
    EXPECT_EQ(sjtx.Q_Sjtx3->rowCount(), 5);
}

TEST_F(AdminDialogTest, DeletingAReminderAsksFirst)
{
    addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("AMXLJN"));
    const int first = addReminder(2, QStringLiteral("程序启动时"), QStringLiteral("10000001"));
    const int second = addReminder(1, day(), QStringLiteral("10000001"));
    TF_Sjtx sjtx;
    sjtx.FormActivate();
    ASSERT_EQ(sjtx.Q_Sjtx3->rowCount(), 2);
    // Row 1 is the reminder inserted second, as the check by id at the end confirms.
    sjtx.gridEvents->view()->selectRow(1);

    // The answers are used up in order: the first click is refused and both rows stay, the second
    // deletes. The row is not selected again in between, so the selection has to survive the
    // refusal.
    prompt->answers = {Prompt::Answer::No, Prompt::Answer::Yes};
    sjtx.btnDeleteClick();
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_tx")), QStringLiteral("2"));
    ASSERT_NE(prompt->last(), nullptr);
    EXPECT_EQ(prompt->last()->text, QStringLiteral("您确定要删除该提醒信息吗！"));
    EXPECT_EQ(prompt->last()->title, QStringLiteral("信息提醒"));

    sjtx.btnDeleteClick();
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_tx where id = ?"), {second}), QStringLiteral("0"));
    EXPECT_EQ(ids(sjtx.Q_Sjtx3, 7), QSet<int>{first});
}

TEST_F(AdminDialogTest, StockAlarmPageByWarehouseAndWarehouseBinding)
{
    addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("AMXLJN"), 2, 5);
    addGoods(QStringLiteral("10000002"), QStringLiteral("布洛芬缓释胶囊"), QStringLiteral("BLFHSJN"), 9, 5);
    // Writes the stock of one warehouse. These figures are separate from the total kept with the
    // goods, and the page uses the total for "all warehouses" and these rows once a warehouse is
    // chosen.
    const auto stock = [](const QString& g, const QString& ck, double sl) {
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values (?, ?, ?)"), {g, ck, sl});
    };
    stock(QStringLiteral("10000001"), QStringLiteral("100001"), 1);
    stock(QStringLiteral("10000001"), QStringLiteral("100002"), 7);
    stock(QStringLiteral("10000002"), QStringLiteral("100001"), 3.5);

    TF_Sjtx sjtx;
    sjtx.FormActivate();
    EXPECT_EQ(sjtx.pages->currentWidget(), sjtx.cxTab3);
    EXPECT_EQ(sjtx.lKctx->text(), QStringLiteral("库存提醒：1 条"));
    ASSERT_EQ(sjtx.comCk->count(), 3);
    EXPECT_EQ(sjtx.comCk->itemText(0), QStringLiteral("所有仓库"));
    // The total of 2 is below the limit of 5, while the second goods have 9 and are left out.
    EXPECT_EQ(column(sjtx.Q_Sjtx2, 0), QStringList{QStringLiteral("10000001")});

    // Choosing a warehouse searches at once, over that warehouse's stock rows.
    sjtx.comCk->setCurrentIndex(1);
    EXPECT_EQ(column(sjtx.Q_Sjtx2, 0), (QStringList{QStringLiteral("10000001"), QStringLiteral("10000002")}));
    EXPECT_EQ(sjtx.gridStock->footerText(0), QStringLiteral("商品合计：2"));
    // In the first warehouse both goods are below 5, and 1 plus 3.5 gives 4.50.
    EXPECT_EQ(sjtx.gridStock->footerText(4), QStringLiteral("4.50"));
    sjtx.tkey->setText(QStringLiteral("blf"));
    sjtx.searchStock();
    EXPECT_EQ(column(sjtx.Q_Sjtx2, 0), QStringList{QStringLiteral("10000002")});
    // The second warehouse holds 7 of the first goods, which is above the limit, and has no row
    // for the second, so nothing is listed.
    sjtx.comCk->setCurrentIndex(2);
    EXPECT_EQ(sjtx.Q_Sjtx2->rowCount(), 0);

    // An operator bound to warehouses sees only his own, and no "all" item.
    csCgyh = QStringLiteral("1");
    adminSn = QStringLiteral("100009");
    roleSn = QStringLiteral("100002");
    // The operators of a warehouse are kept as a list with a comma after every number. 100009 is
    // entered for warehouse 100002 alone, so that is the one item left in both boxes.
    execSql(QStringLiteral("update jxc_ckxx set ck_asn = ? where ck_sn = ?"), {QStringLiteral("100001,100009,"), QStringLiteral("100002")});
    sjtx.FormActivate();
    ASSERT_EQ(sjtx.comCk->count(), 1);
    EXPECT_EQ(sjtx.comCk->itemText(0), QStringLiteral("不合格品仓库"));
    ASSERT_EQ(sjtx.comCk4->count(), 1);
    EXPECT_EQ(sjtx.Q_Sjtx2->rowCount(), 0);
}

TEST_F(AdminDialogTest, ExpiryPageTakesItsDaysFromTheNewestExpiryReminder)
{
    addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("AMXLJN"));
    // The page must take 400 from the first of these. The second is newer but has the state "1",
    // and the third is newer still but is no expiry reminder.
    addReminder(1, day(-3), QStringLiteral("10000001"), QStringLiteral("全体人员"), QStringLiteral("2"), QStringLiteral("400"), QStringLiteral("0"));
    addReminder(1, day(-3), QStringLiteral("10000001"), QStringLiteral("全体人员"), QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("1"));
    addReminder(1, day(-3), QStringLiteral("10000001"), QStringLiteral("全体人员"), QStringLiteral("1"), QString(), QStringLiteral("0"));
    const QDate today = QDate::currentDate();
    // Batches expire by month, so a day count is turned into the month it falls in. P-400 lies in
    // the very month the limit reaches and is listed, whereas P-later, at 520 days, is beyond it.
    const auto month = [&](int days) { return today.addDays(days).toString(QStringLiteral("yyyy-MM")); };
    const QString g = QStringLiteral("10000001");
    addBatch(g, QStringLiteral("100001"), QStringLiteral("0000-00"), 5, QStringLiteral("P-none"));
    addBatch(g, QStringLiteral("100001"), month(400), 2.5, QStringLiteral("P-400"));
    addBatch(g, QStringLiteral("100002"), month(-10), 1, QStringLiteral("P-expired"));
    addBatch(g, QStringLiteral("100001"), month(520), 8, QStringLiteral("P-later"));
    addBatch(g, QStringLiteral("100001"), month(-10), 0, QStringLiteral("P-empty"));

    TF_Sjtx sjtx;
    sjtx.FormActivate();
    EXPECT_EQ(sjtx.tts->text(), QStringLiteral("400"));
    EXPECT_EQ(sjtx.pages->currentWidget(), sjtx.cxTab4);
    // Batches without expiry and emptied ones are left out, as in the expiry query.
    EXPECT_EQ(column(sjtx.Q_Spbzq, 9), (QStringList{QStringLiteral("P-400"), QStringLiteral("P-expired")}));
    EXPECT_EQ(column(sjtx.Q_Spbzq, 5), (QStringList{QStringLiteral("主仓库"), QStringLiteral("不合格品仓库")}));
    EXPECT_EQ(sjtx.gridExpiry->footerText(0), QStringLiteral("记录数：2"));
    // 2.5 and 1 add up to 3.50. A batch that has already expired still counts as due.
    EXPECT_EQ(sjtx.gridExpiry->footerText(6), QStringLiteral("3.50"));
    EXPECT_EQ(sjtx.lGqtx->text(), QStringLiteral("过期提醒：2 条"));

    sjtx.comCk4->setCurrentIndex(2);  // 不合格品仓库
    sjtx.tts->clear();                // empty counts as one day
    sjtx.searchExpiry();
    EXPECT_EQ(column(sjtx.Q_Spbzq, 9), QStringList{QStringLiteral("P-expired")});
    // With a limit of one day P-400 is no longer due, and the expired batch in this warehouse has
    // a quantity of 0, so the list is empty.
    sjtx.comCk4->setCurrentIndex(1);
    sjtx.searchExpiry();
    EXPECT_EQ(column(sjtx.Q_Spbzq, 9), QStringList{});
}

TEST_F(AdminDialogTest, EachPagePrintsAndExportsWhatItLists)
{
    addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("AMXLJN"), 1.5, 5);
    addGoods(QStringLiteral("10000002"), QStringLiteral("布洛芬缓释胶囊"), QStringLiteral("BLFHSJN"), 2, 5);
    addReminder(2, QStringLiteral("程序启动时"), QStringLiteral("10000001"));
    addBatch(QStringLiteral("10000001"), QStringLiteral("100001"), QStringLiteral("2020-01"), 4, QStringLiteral("P1"));
    TF_Sjtx sjtx;
    sjtx.FormActivate();
    QTemporaryDir files;

    // An empty subtitle stands for the events page, whose subtitle holds today's date and is put
    // together in the loop.
    struct Case {
        QWidget* page;
        const char* title;
        const char* subtitle;
        const char* lastFooter;
        int rows;
    };
    const QString today = day();
    // The totals follow from the rows above: 1.5 and 2 are both below the limit of 5 and add up to
    // 3.50, and the single batch gives 4.00. No expiry reminder was added, so the expiry page
    // works with one day.
    const Case cases[] = {
        {sjtx.cxTab2, "商品事件提醒记录", "", "记录数：1", 1},
        {sjtx.cxTab3, "库存报警商品", "当前仓库：所有仓库", "当前库存合计：3.50", 2},
        {sjtx.cxTab4, "商品过期查询", "查询还有1天过期的商品", "库存数量合计：4.00", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        sjtx.pages->setCurrentWidget(c.page);
        const Report report = sjtx.printLayout();
        EXPECT_EQ(report.title, QString::fromUtf8(c.title));
        EXPECT_EQ(report.data.rows.size(), c.rows);
        ReportRenderer renderer(report);
        // Row -1 evaluates a text that belongs to no data row, such as the title or the summary;
        // the detail band below is evaluated for row 0, the first one printed.
        const QString subtitle = renderer.evaluate(report.band(ReportBandKind::Title)->objects.at(1), -1);
        EXPECT_EQ(subtitle, *c.subtitle ? QString::fromUtf8(c.subtitle)
                                        : QStringLiteral("提醒日期：") + today + QStringLiteral(" 至 ") + today);
        EXPECT_EQ(renderer.evaluate(report.band(ReportBandKind::Summary)->objects.back(), -1), QString::fromUtf8(c.lastFooter));
        EXPECT_EQ(renderer.evaluate(report.band(ReportBandKind::Detail)->objects.at(1), 0), QStringLiteral("阿莫西林胶囊"));
        // The same name is used for each page, so writing the report also has to replace an
        // existing file.
        const QString pdf = files.filePath(QStringLiteral("page.pdf"));
        QString error;
        EXPECT_TRUE(ReportOutput::toPdf(report, pdf, &error)) << error.toStdString();

        // The grid goes to a workbook; a name given as .xls is written as .xlsx.
        const QString book = files.filePath(c.page->objectName());
        // Answers the file question in advance. The page's object name keeps the three workbooks
        // apart, so an earlier one cannot satisfy the check for a later page.
        prompt->files = {book + QStringLiteral(".xls")};
        sjtx.btnExportClick();
        EXPECT_TRUE(QFileInfo::exists(book + QStringLiteral(".xlsx")));
    }
    EXPECT_TRUE(prompt->entries.isEmpty());
}

TEST_F(AdminDialogTest, RemindersOpenOnTheLastPageWithRows)
{
    struct Case {
        bool stock, events, expiry;
        const char* page;
    };
    // Expiry comes before events and events before stock, whichever of them have rows; with no
    // rows at all the events page opens.
    const Case cases[] = {
        {false, false, false, "cxTab2"},
        {true, false, false, "cxTab3"},
        {true, true, false, "cxTab2"},
        {false, true, true, "cxTab4"},
        {true, false, true, "cxTab4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The database lives on through the loop, so each case clears what the one before added.
        // The goods row 00000000 is kept.
        execSql(QStringLiteral("delete from jxc_goods where g_sn <> ?"), {QStringLiteral("00000000")});
        execSql(QStringLiteral("delete from jxc_tx"));
        execSql(QStringLiteral("delete from jxc_tkc"));
        addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("AMXLJN"), 0, c.stock ? 5 : 0);
        if (c.events)
            addReminder(2, QStringLiteral("程序启动时"), QStringLiteral("10000001"));
        if (c.expiry)
            addBatch(QStringLiteral("10000001"), QStringLiteral("100001"), QStringLiteral("2020-01"), 1, QStringLiteral("P1"));
        TF_Sjtx sjtx;
        // Moves between pages before activating, so that the page found afterwards is the one the
        // activation chose and not one left from construction.
        sjtx.pages->setCurrentWidget(sjtx.cxTab3);
        sjtx.pages->setCurrentIndex(0);
        sjtx.FormActivate();
        EXPECT_EQ(sjtx.pages->currentWidget()->objectName(), QString::fromUtf8(c.page));
        EXPECT_EQ(sjtx.lKctx->text(), c.stock ? QStringLiteral("库存提醒：1 条") : QStringLiteral("库存提醒：0 条"));
        EXPECT_EQ(sjtx.lSptx->text(), c.events ? QStringLiteral("商品提醒：1 条") : QStringLiteral("商品提醒：0 条"));
        EXPECT_EQ(sjtx.lGqtx->text(), c.expiry ? QStringLiteral("过期提醒：1 条") : QStringLiteral("过期提醒：0 条"));
    }
}

TEST_F(AdminDialogTest, RemindersWindowStoresItsStartUpChoiceOnClosing)
{
    // The window has its own column beside that of the tips. The box is stored on closing, by
    // Escape as well as by close(), and the second show() must read the stored value back.
    const auto flag = [this] { return value(QStringLiteral("select t_sjtx from jxc_txdisp")); };
    TF_Sjtx sjtx;
    sjtx.show();
    EXPECT_FALSE(sjtx.chkTc->isChecked());
    sjtx.chkTc->setChecked(true);
    EXPECT_EQ(flag(), QStringLiteral("0"));  // nothing before closing
    QTest::keyClick(&sjtx, Qt::Key_Escape);
    EXPECT_FALSE(sjtx.isVisible());
    EXPECT_EQ(flag(), QStringLiteral("1"));

    sjtx.show();
    EXPECT_TRUE(sjtx.chkTc->isChecked());
    sjtx.chkTc->setChecked(false);
    sjtx.close();
    EXPECT_EQ(flag(), QStringLiteral("0"));
}

}  // namespace
