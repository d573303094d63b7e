/*
 * Checks how a reminder's timing is worded, stored, shown again and deleted. The wording is tested
 * on its own through reminderWhen(), without a database. The editor tests save through the add
 * window, reopen the same row in the modify window and compare the whole stored row as one string,
 * so a column changed by mistake shows up too. The list test adds its reminder directly and
 * deletes it through the window.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include "admin/sjtx.h"
#include "admin/sjtxgl2.h"
#include "admin/sjtxgl_modi.h"
#include "core/db/dcomm.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

class ReminderEditorTest : public AdminDbTest {
protected:
    // The stored reminder's columns, in a fixed order.
    QString row(qint64 id)
    {
        // The columns are joined with '|', so an empty one shows as "||" and an id without a row
        // gives an empty string. The expected strings depend on this column order.
        QSqlQuery& q = openSelect(QStringLiteral("select tx_dx, tx_fs, tx_fstxt, tx_sj, tx_note, tx_flag, tx_ts, tx_zt, g_sn, tx_tjsj, a_name "
                                                 "from jxc_tx where id = ?"),
                                  {id});
        QStringList cols;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                cols << sqlText(q.value(i));
        q.finish();
        return cols.join(QLatin1Char('|'));
    }
    // Gives the reminder just added, as long as nothing else inserts in between.
    qint64 lastId() { return getSqlValue(QStringLiteral("select max(id) from jxc_tx")).toLongLong(); }
};

TEST(ReminderWhen, ByMode)
{
    struct Case {
        int mode;
        QList<int> weekdays;
        int monthDay;
        const char* expected;
    };
    // Weekdays given as 5,1,3 come out sorted, and day 5 of the month is padded to 05. The date is
    // set for each case but shows just in mode 1.
    const Case cases[] = {
        {1, {}, 1, "2026-03-04"},
        {2, {}, 1, "程序启动时"},
        {3, {5, 1, 3}, 1, "每周1,3,5"},
        {3, {}, 1, ""},  // never due, listed only over a week
        {4, {}, 5, "每月05日"},
        {4, {}, 31, "每月31日"},
    };
    for (const Case& c : cases) {
        ReminderInput r;
        r.mode = c.mode;
        r.weekdays = c.weekdays;
        r.monthDay = c.monthDay;
        r.date = QDate(2026, 3, 4);
        EXPECT_EQ(reminderWhen(r), QString::fromUtf8(c.expected)) << c.mode;
    }
}

TEST_F(ReminderEditorTest, AddThenModifyKeepsTheGoodsAndShowsItAgain)
{
    TF_Sjtxgl_Add add;
    add.setGoods(QStringLiteral("G1"));
    add.FormActivate();
    EXPECT_EQ(add.comTxfs->currentText(), QStringLiteral("提醒一次"));
    EXPECT_EQ(add.comAdmin->currentText(), QStringLiteral("全体人员"));
    EXPECT_TRUE(add.rGq->isChecked());
    EXPECT_EQ(add.tts->text(), QStringLiteral("10"));
    // Index 2 is stored as mode 3. The boxes also count from 0: chk[0] and chk[2] give weekdays 1
    // and 3.
    add.comTxfs->setCurrentIndex(2);
    add.chk[2]->setChecked(true);
    add.chk[0]->setChecked(true);
    // click() sends the clicked signal, which setChecked() does not.
    add.rKc->click();
    EXPECT_FALSE(add.tts->isEnabled());
    shot(add, QStringLiteral("sjtxgl-add"));
    ASSERT_TRUE(add.btnOkClick());
    const qint64 id = lastId();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The days field showed 10 but is stored empty, as a stock reminder has it disabled.
    EXPECT_EQ(row(id), QStringLiteral("全体人员|3|每周提醒|每周1,3|库存报警提醒|1||0|G1|%1|admin").arg(today));

    // Makes the reminder look already given and added earlier. Saving the change must set tx_zt
    // back to 0 but keep the old tx_tjsj.
    execSql(QStringLiteral("update jxc_tx set tx_zt = '1', tx_tjsj = '2026-01-01' where id = ?"), {id});
    TF_Sjtxgl_Modi modi;
    modi.setReminder(id);
    modi.FormActivate();
    EXPECT_EQ(modi.comTxfs->currentIndex(), 2);
    EXPECT_TRUE(modi.chk[0]->isChecked() && modi.chk[2]->isChecked() && !modi.chk[1]->isChecked());
    EXPECT_TRUE(modi.rKc->isChecked());
    modi.comTxfs->setCurrentIndex(3);
    modi.comYue->setCurrentText(QStringLiteral("31"));
    modi.rGq->click();
    modi.tts->setText(QStringLiteral("7"));
    shot(modi, QStringLiteral("sjtxgl-modi"));
    modi.comAdmin->setCurrentText(QStringLiteral("admin"));
    ASSERT_TRUE(modi.btnOkClick());
    EXPECT_EQ(row(id), QStringLiteral("admin|4|每月提醒|每月31日|商品过期提醒|2|7|0|G1|2026-01-01|admin"));
}

TEST_F(ReminderEditorTest, ListDeletesAfterAsking)
{
    ReminderInput r;
    r.mode = 2;
    r.days = QStringLiteral("30");
    addReminder(r, QStringLiteral("G1"), QDate::currentDate());
    TF_Sjtxgl2 list;
    list.FormActivate();
    ASSERT_EQ(list.Q_Sjtx4.rowCount(), 1);
    shot(list, QStringLiteral("sjtxgl2"));
    EXPECT_EQ(list.Q_Sjtx4.data(list.Q_Sjtx4.index(0, 5)).toString(), QStringLiteral("未提醒"));
    // The first click keeps the row, the second deletes it; both ask.
    prompt->answers = {Prompt::Answer::No, Prompt::Answer::Yes};
    list.btnDeleteClick();
    EXPECT_EQ(list.Q_Sjtx4.rowCount(), 1);
    list.btnDeleteClick();
    EXPECT_EQ(list.Q_Sjtx4.rowCount(), 0);
    EXPECT_EQ(prompt->texts(), (QStringList{QStringLiteral("您确定要删除当前事件提醒吗！"), QStringLiteral("您确定要删除当前事件提醒吗！")}));
}

}  // namespace
