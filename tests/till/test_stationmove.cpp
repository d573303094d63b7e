#include <QSqlQueryModel>
#include <QTest>

#include "tests/support/scriptedprompt.h"
#include "tests/till/tillfixture.h"
#include "till/possale.h"

namespace {

using TillStationMoveTest = TillTest;

// A till held up on another machine past a start's wait, whose mark a till started meanwhile took
// with the open sale under it: at its next beat it goes on under a spare mark, its screen no longer
// shows the boxes the other till now holds, the cashier is told where they went, and what the
// cashier scans next is the screen's own.
TEST_F(TillStationMoveTest, ATillWhoseMarkWasTakenShowsOnlyWhatIsStillItsOwn)
{
    ScriptedPrompt prompt;
    TF_PosMainForm& s = screen();
    s.show();
    const auto scanByKeys = [&](const char* code) {
        s.tbh->setFocus();
        QTest::keyClicks(s.tbh, QLatin1String(code));
        QTest::keyClick(s.tbh, Qt::Key_Return);
    };
    scanByKeys("6901001");
    scanByKeys("6901002");
    ASSERT_EQ(s.Q_Posxs->rowCount(), 2);

    // The newcomer's start on the mark: the sale left open under it is its own from now on.
    const int newcomer = drawTillMark();
    ASSERT_FALSE(posTakeLeftLines(newcomer).djh.isEmpty());
    setStationMark(2);
    s.stationMoved(1, 2);
    EXPECT_EQ(s.Q_Posxs->rowCount(), 0);
    EXPECT_EQ(s.hjje->text(), QStringLiteral("0"));
    ASSERT_NE(prompt.last(), nullptr);
    EXPECT_EQ(prompt.last()->text, QStringLiteral("收银台1已由另一个收银程序使用，本收银台改为2号，未结账的商品留在收银台1，交班从现在算起。"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where ") + tillOwnSaleLine(), {newcomer}), 2);

    scanByKeys("6901002");
    EXPECT_EQ(s.Q_Posxs->rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where ") + tillOwnSaleLine(), {newcomer}), 2)
        << "the newcomer's sale keeps its boxes";
    setStationMark(1);
}

}  // namespace
