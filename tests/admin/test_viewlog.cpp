/*
 * Checks the log's search and its clearing. The fixture writes four lines for today and one for a
 * year ago. Searches run logQuery() from the first of the month to today, while the clearing goes
 * through the window and is judged by counting the whole table.
 */
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "admin/viewlog.h"
#include "admin/viewlogrules.h"
#include "core/db/dcomm.h"
#include "core/rights.h"
#include "tests/support/promptenter.h"
#include "tests/support/scriptedprompt.h"
#include "tests/support/testdb.h"

namespace {

class ViewLogTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        line(day + " 09:00:00", "admin", "登录系统");
        line(day + " 10:00:00", "张三", "审核单据CJ1");
        line(day + " 11:00:00", "admin", "优惠50%结算");
        line(day + " 12:00:00", "admin", "优惠500元");
        line(QDate::currentDate().addYears(-1).toString(QStringLiteral("yyyy-MM-dd")) + " 08:00:00", "张三", "去年");
    }
    // Writes one log row with a time of the caller's choice, so that the order and the period can
    // be tested.
    static void line(const QString& time, const char* op, const char* note)
    {
        insertRow(QStringLiteral("jxc_log"), {{"log_time", time}, {"a_name", QString::fromUtf8(op)}, {"log_note", QString::fromUtf8(note)}});
    }
    static int logRows() { return getSqlValue(QStringLiteral("select count(*) from jxc_log")).toInt(); }
    static QStringList notes(const QString& text)
    {
        PagedQueryModel m;
        const QDate d = QDate::currentDate();
        // Starting at the first of the month leaves last year's line out on whatever day the test
        // runs.
        m.setQuery(logQuery(QDate(d.year(), d.month(), 1), d, text));
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.data(m.index(r, 2)).toString();
        return out;
    }
};

TEST_F(ViewLogTest, SearchesNoteAndOperatorNewestFirst)
{
    EXPECT_EQ(notes(QString()), (QStringList{"优惠500元", "优惠50%结算", "审核单据CJ1", "登录系统"}));
    // The operator's name alone finds his lines of the period, not last year's.
    EXPECT_EQ(notes(QStringLiteral("张三")), QStringList{"审核单据CJ1"});
    // A percent sign is no wildcard.
    EXPECT_EQ(notes(QStringLiteral("50%")), QStringList{"优惠50%结算"});
}

TEST_F(ViewLogTest, ClearingEmptiesTheWholeLogAndAsksOnlyWithRows)
{
    TF_ViewLog w;
    w.FormActivate();
    ASSERT_TRUE(w.btnClear->isVisibleTo(&w));
    // The log still holds five rows, but the list is empty, and then the button neither asks nor
    // deletes.
    w.tName->setText(QStringLiteral("no such text"));
    w.btnSearchClick();
    ASSERT_EQ(w.Q_Log.rowCount(), 0);
    w.btnClearClick();
    EXPECT_TRUE(prompt->entries.isEmpty());
    EXPECT_EQ(logRows(), 5);

    w.tName->setText(QStringLiteral("张三"));
    w.btnSearchClick();
    ASSERT_EQ(w.Q_Log.rowCount(), 1);
    {
        const PressEnter enter;
        w.btnClearClick();
        EXPECT_EQ(enter.noFirst(), QStringList{QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？")});
    }
    EXPECT_EQ(logRows(), 5);
    // One row is listed, yet all five go: the search text does not limit the clearing.
    prompt->answers = {Prompt::Answer::Yes};
    w.btnClearClick();
    EXPECT_TRUE(prompt->saw(QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？")));
    EXPECT_EQ(logRows(), 0);
    EXPECT_EQ(w.Q_Log.rowCount(), 0);
}

TEST_F(ViewLogTest, ClearingNeedsItsRight)
{
    // 13 ones, a zero and 50 ones: just the 14th flag is off.
    execSql(QStringLiteral("update jxc_role set qtcz=? where r_sn='100001'"), {QString(QString(13, '1') + '0' + QString(50, '1'))});
    TF_ViewLog w;
    w.FormActivate();
    EXPECT_FALSE(w.btnClear->isVisibleTo(&w));
    // The button is hidden, but the handler has to refuse on its own as well.
    w.btnClearClick();
    EXPECT_TRUE(prompt->saw(noRightText(QStringLiteral("清除日志"))));
    EXPECT_EQ(logRows(), 5);
}

}  // namespace
