#include <algorithm>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QSqlQueryModel>

#include "tests/till/tillfixture.h"
#include "till/posheld.h"
#include "till/pospay.h"
#include "till/possale.h"
#include "members/dhzp.h"
#include "till/posreturn.h"
#include "till/zszprules.h"
#include "till/poscrk.h"
#include "till/posshift.h"
#include "members/posreportrules.h"
#include "members/posxs_crk.h"
#include "core/db/stationhold.h"
#include "platform/report/report.h"

namespace {

// Two tills under two cashiers, or under one login as a small pharmacy runs them.
class TwoTillsSaleTest : public TwoTillsTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        TwoTillsTest::SetUp();
        cashiers(QStringLiteral("admin"), QLatin1String(GetParam()));
    }
    static int linesUnder(const QString& djh) { return count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {djh}); }
};

// Each till opens on a number of its own and shows, deletes, holds and closes on its own lines
// only; the first till's ticket then holds exactly what it scanned.
TEST_P(TwoTillsSaleTest, EachTillKeepsToItsOwnOpenSale)
{
    const QString first = scan(one, QStringLiteral("6901001"));
    const QString second = scan(two, QStringLiteral("6901002"));
    EXPECT_NE(second, first);
    EXPECT_EQ(on(one).Q_Posxs->rowCount(), 1);
    EXPECT_EQ(on(two).Q_Posxs->rowCount(), 1);

    // A line the second till adds under the first till's number takes its sale elsewhere.
    PosSale moved = on(two).sale();
    moved.djh = first;
    addPosLine(moved, findPosGoods(moved, QStringLiteral("6901002")).front());
    EXPECT_NE(moved.djh, first);
    EXPECT_EQ(linesUnder(first), 1);
    execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=?"), {moved.djh});

    on(two).delAllRec();
    EXPECT_EQ(on(two).Q_Posxs->rowCount(), 0);
    EXPECT_EQ(linesUnder(first), 1);

    scan(two, QStringLiteral("6901002"));
    on(two).posGD();
    const QString held = getSqlValue(QStringLiteral("select gl_djh from jxc_posxsd where pos_note='gd'"));
    EXPECT_EQ(ticketGoods(held, "jxc_posxssp"), QStringList{QStringLiteral("10000002")});
    EXPECT_EQ(linesUnder(first), 1);

    scan(two, QStringLiteral("6901002"));
    prompt->answers = {Prompt::Answer::No, Prompt::Answer::Yes};
    EXPECT_TRUE(on(two).FormClose());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where g_sn='10000002'")), 0);
    EXPECT_EQ(linesUnder(first), 1);

    const PosPostResult r = pay(one);
    ASSERT_TRUE(r.posted) << r.refusal.toStdString();
    EXPECT_EQ(r.djh, first);
    for (const char* table : {"jxc_lsxssp", "jxc_posxssp", "jxc_goodslist"})
        EXPECT_EQ(ticketGoods(first, table), QStringList{QStringLiteral("10000001")}) << table;
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select sum(t_sl) from jxc_tkc where g_sn='10000001'")).toDouble(), 6);
}

// A line another till put under this till's number without the number lock (a program of an
// older version) is neither shown nor booked: a payment refused at the card leaves the sale where
// the screen shows it, and the paid ticket moves to a number of its own with its till's line alone.
TEST_P(TwoTillsSaleTest, APaymentTakesOnlyItsTillsLinesAndARefusalLeavesThemShown)
{
    const QString shown = scan(one, QStringLiteral("6901001"));
    const int mark = on(two).sale().mark;
    use(two);
    insertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", shown}, {"g_sn", "10000002"}, {"ls_dj", 8.8}, {"ls_sl", 1}, {"ls_zje", 8.8},
                                             {"ls_zsl", 1}, {"g_zhxs", 1}, {"a_name", two.cashier}, {"id2", mark}, {"t_ph", "C1"}});
    TF_PosMainForm& s = on(one);
    s.openGridViewData(shown);
    EXPECT_EQ(s.Q_Posxs->rowCount(), 1);

    execSql(QStringLiteral("update jxc_hyxx set hy_zhje=1"));
    PosPayment card;
    card.djh = shown;
    card.mark = s.sale().mark;
    card.ckSn = QStringLiteral("100001");
    card.uSn = QStringLiteral("1001");
    card.hyBh = QStringLiteral("HY100001");
    card.due = card.amount = 12.5;
    card.zffs = kTenderCard;
    const PosPostResult refused = postPosSale(card);
    EXPECT_FALSE(refused.posted);
    EXPECT_EQ(refused.refusal, QStringLiteral("会员储值卡余额不足，不能保存！"));
    EXPECT_EQ(posLineCount(s.sale()), 1);

    const PosPostResult r = pay(one);
    ASSERT_TRUE(r.posted) << r.refusal.toStdString();
    EXPECT_NE(r.djh, shown);
    for (const char* table : {"jxc_lsxssp", "jxc_posxssp", "jxc_goodslist"})
        EXPECT_EQ(ticketGoods(r.djh, table), QStringList{QStringLiteral("10000001")}) << table;
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select pos_yfje from jxc_posxsd where gl_djh=?"), {r.djh}).toDouble(), 12.5);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=? and id2=?"), {shown, mark}), 1);
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select t_sl from jxc_tkc where t_ph='C1'")).toDouble(), 50);
}

// Both tills' return windows show one number; each copies a ticket of its own. The second moves
// to a number of its own, the first's lines stay, and each return books its own ticket's goods.
TEST_P(TwoTillsSaleTest, EachTillReturnsOnlyTheTicketItCopied)
{
    use(one);
    const QString a = sell(QStringLiteral("6901001"), 1);
    const QString b = sell(QStringLiteral("6901002"), 1);
    const int mark1 = on(one).sale().mark, mark2 = on(two).sale().mark;
    use(one);
    QString first = newReturnNumber(mark1);
    use(two);
    QString second = newReturnNumber(mark2);
    ASSERT_EQ(second, first) << "both windows opened before either copied";

    use(one);
    ASSERT_EQ(copyReturnLines(first, findReturnSale(a), mark1), 1);
    use(two);
    ASSERT_EQ(copyReturnLines(second, findReturnSale(b), mark2), 1);
    EXPECT_NE(second, first);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?"), {first}), 1);
    EXPECT_EQ(proposedRefund(second, mark2), QStringLiteral("8.80"));

    use(one);
    const PosReturnResult r1 = postPosReturn(first, findReturnSale(a), proposedRefund(first, mark1), mark1);
    use(two);
    const PosReturnResult r2 = postPosReturn(second, findReturnSale(b), proposedRefund(second, mark2), mark2);
    ASSERT_EQ(r1.refusal, QString());
    ASSERT_EQ(r2.refusal, QString());
    EXPECT_EQ(ticketGoods(r1.djh, "jxc_posxssp"), QStringList{QStringLiteral("10000001")});
    EXPECT_EQ(ticketGoods(r2.djh, "jxc_posxssp"), QStringList{QStringLiteral("10000002")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='xt'")), 2);
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select sum(t_sl) from jxc_tkc where g_sn='10000001'")).toDouble(), 7);
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select t_sl from jxc_tkc where t_ph='C1'")).toDouble(), 50);
}

// Both tills' handout windows show one number; each hands out a cup for a sale of its own. The
// second moves on; each handout holds its own cup, and the stock falls once for each.
TEST_P(TwoTillsSaleTest, EachTillHandsOutOnlyItsOwnGifts)
{
    insertRow(QStringLiteral("jxc_zpxx"), {{"zp_sn", "ZP01"}, {"zp_name", QStringLiteral("保温杯")}, {"zp_jm", "BWB"}, {"zp_sl", 5}, {"zp_jf", 10}});
    use(one);
    const QString a = sell(QStringLiteral("6901001"), 1);
    const QString b = sell(QStringLiteral("6901002"), 1);
    const int mark1 = on(one).sale().mark, mark2 = on(two).sale().mark;
    use(one);
    QString first = newHandoutNumber(mark1);
    use(two);
    QString second = newHandoutNumber(mark2);
    ASSERT_EQ(second, first);

    use(one);
    first = addHandoutLine(first, QStringLiteral("ZP01"), mark1);
    use(two);
    second = addHandoutLine(second, QStringLiteral("ZP01"), mark2);
    EXPECT_NE(second, first);
    QVariantList params;
    EXPECT_EQ(count(QStringLiteral("select count(*) from (") + handoutLinesSql(first, params, mark2) + QStringLiteral(") x"), params), 0);

    use(one);
    QString saved1, saved2;
    ASSERT_TRUE(saveHandout(first, mark1, handoutFigures(first, mark1), a, {}, {}, &saved1).passes());
    use(two);
    ASSERT_TRUE(saveHandout(second, mark2, handoutFigures(second, mark2), b, {}, {}, &saved2).passes());
    for (const QString& n : {saved1, saved2})
        EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select zp_sl from jxc_zsd where gl_djh=?"), {n}).toDouble(), 1) << n.toStdString();
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select zp_sl from jxc_zpxx where zp_sn='ZP01'")).toDouble(), 3);
}

// The till's 兑换赠品 and the back office's, each a window of its own: the back office's window
// opened after the till typed a gift shows neither the till's number nor its line; a line it types
// under the till's number moves on; each posting takes its own window's line, charged to its own
// member.
TEST_P(TwoTillsSaleTest, TheTillsAndTheBackOfficesRedemptionsKeepTheirOwnLines)
{
    for (const char* sn : {"20000001", "20000002"}) {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_jy,g_iszp,g_sy,g_zpjf,gc_sn,gc_cid) "
                               "values (?,'赠品','ZP','个',5,2,0,1,1,10,'1000',2)"),
                {QLatin1String(sn)});
        batch(sn, "", "", "0000-00", 5);
    }
    member("200002", "HY100002", "100002", 0, {{"hy_jf", 100}});
    const GiftCustomer first{false, QStringLiteral("HY100001")}, second{false, QStringLiteral("HY100002")};

    use(one);
    TF_Dhzp till;
    till.startOn();
    const GiftOutcome typed = addGiftLine(till.djh(), first, QStringLiteral("20000001"), QStringLiteral("100001"), till.mark());
    ASSERT_TRUE(typed.ok()) << typed.message.toStdString();

    use(two);
    TF_Dhzp office;
    office.startOn();
    EXPECT_NE(office.djh(), typed.djh);
    EXPECT_NE(office.mark(), till.mark());
    const GiftOutcome moved = addGiftLine(typed.djh, second, QStringLiteral("20000002"), QStringLiteral("100001"), office.mark());
    ASSERT_TRUE(moved.ok()) << moved.message.toStdString();
    EXPECT_NE(moved.djh, typed.djh);
    const GiftOutcome posted = postRedemption(moved.djh, second, QStringLiteral("100001"), office.mark());
    ASSERT_TRUE(posted.ok()) << posted.message.toStdString();

    use(one);
    const GiftOutcome tills = postRedemption(typed.djh, first, QStringLiteral("100001"), till.mark());
    ASSERT_TRUE(tills.ok()) << tills.message.toStdString();
    EXPECT_EQ(tills.djh, typed.djh);
    const auto goods = [](const QString& djh) {
        return getSqlValue(QStringLiteral("select max(g_sn) from jxc_goodslist where gl_flag='dh' and gl_djh=? having count(*)=1"), {djh});
    };
    EXPECT_EQ(goods(tills.djh), QStringLiteral("20000001"));
    EXPECT_EQ(goods(posted.djh), QStringLiteral("20000002"));
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select hy_jf from jxc_hyxx where hy_bh='HY100001'")).toDouble(), 90);
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select hy_jf from jxc_hyxx where hy_bh='HY100002'")).toDouble(), 90);
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select sum(kc_sl) from jxc_kcsp where g_sn in ('20000001','20000002')")).toDouble(), 8);
}

// Each till's handover counts its own drawer: its tickets and cash entries, with a ticket of no
// station (from before stations were kept) counted for the login at each of its tills. The back
// office's entries for the cashier, naming no till, are listed as 后台录入 on each till of the
// cashier. Two cashiers: the first worked no other till, so the 7 put in and the 2 taken out went
// through the one drawer, 115.50 + 7 − 2 = 120.50 is what it holds. One login on both tills: no
// drawer can be told, and neither counts them.
TEST_P(TwoTillsSaleTest, EachTillsHandoverCountsItsOwnDrawer)
{
    const bool oneLogin = one.cashier == two.cashier;
    on(one);
    on(two);
    scan(one, QStringLiteral("6901001"));
    ASSERT_TRUE(pay(one).posted);
    scan(two, QStringLiteral("6901002"));
    ASSERT_TRUE(pay(two).posted);
    use(one);
    ASSERT_EQ(saveCashEntry(PosCashKind::In, QStringLiteral("100"), QStringLiteral("admin")).refusal, QString());
    use(two);
    ASSERT_EQ(saveCashEntry(PosCashKind::Out, QStringLiteral("5"), QStringLiteral("admin")).refusal, QString());
    ASSERT_EQ(savePosCrk(QStringLiteral("r"), {}, QStringLiteral("7"), one.cashier).refusal, QString());
    ASSERT_EQ(savePosCrk(QStringLiteral("c"), {}, QStringLiteral("2"), one.cashier).refusal, QString());
    // Inside both shifts, whichever till started a second later.
    const QString unmarkedTime = std::max(on(one).shift().time, on(two).shift().time);
    insertRow(QStringLiteral("jxc_posxsd"), {{"gl_djh", "XS00000000001"}, {"pos_xsrq", unmarkedTime}, {"a_name", one.cashier},
                                             {"pos_note", ""}, {"pos_yfje", 3}, {"pos_sfje", 3}, {"pos_xj", 3}, {"pos_zffs", 1}});

    const QString end = QDateTime::currentDateTime().addSecs(60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const PosHandover first = posHandover(on(one).shift(), one.cashier, end);
    const PosHandover second = posHandover(on(two).shift(), two.cashier, end);
    const double unmarked = oneLogin ? 1 : 0;
    const struct {
        const char* what;
        double got, expected;
    } figures[] = {
        {"1 销售金额", first.xsje, 12.5 + 3},     {"1 现金金额", first.xj, 12.5 + 3},
        {"1 入款金额", first.rkje, 100},          {"1 已出款额", first.ckje, 0},
        {"1 应出款额", first.ycke(), oneLogin ? 115.5 : 120.5}, {"1 后台录入入款", first.htrk, 7},
        {"1 后台录入出款", first.htck, 2},        {"2 销售金额", second.xsje, 8.8 + 3 * unmarked},
        {"2 现金金额", second.xj, 8.8 + 3 * unmarked}, {"2 入款金额", second.rkje, 0},
        {"2 已出款额", second.ckje, 5},           {"2 应出款额", second.ycke(), 8.8 - 5 + 3 * unmarked},
        {"2 后台录入入款", second.htrk, 7 * unmarked}, {"2 后台录入出款", second.htck, 2 * unmarked},
    };
    for (const auto& f : figures)
        EXPECT_NEAR(f.got, f.expected, 1e-6) << f.what;

    // The receipt prints them apart from the drawer's figures.
    Report receipt;
    ASSERT_TRUE(fillHandoverReceipt(receipt, first));
    EXPECT_EQ(receipt.variable(QStringLiteral("rkje")), QStringLiteral("100.00元"));
    EXPECT_EQ(receipt.variable(QStringLiteral("htrk")), QStringLiteral("7.00元"));
    EXPECT_EQ(receipt.variable(QStringLiteral("htck")), QStringLiteral("2.00元"));
    EXPECT_EQ(receipt.variable(QStringLiteral("ycke")), oneLogin ? QStringLiteral("115.50元") : QStringLiteral("120.50元"));
}

INSTANTIATE_TEST_SUITE_P(Cashiers, TwoTillsSaleTest, ::testing::Values("till2", "admin"),
                         [](const auto& info) { return std::string(info.param == std::string("admin") ? "OneLogin" : "TwoCashiers"); });

// One login on two tills, as a small pharmacy runs them.
class OneLoginTwoTillsTest : public TwoTillsTest {
protected:
    void SetUp() override
    {
        TwoTillsTest::SetUp();
        cashiers(QStringLiteral("admin"), QStringLiteral("admin"));
    }
};

// The back office names the till whose drawer an entry went through, from the cashier's tills of
// today that its dialog offers (each till shows its number): the entry counts in that drawer alone
// and is listed there as 后台录入, not at the other till. One naming no till, while the login works
// both tills, is listed on both and counted in neither.
TEST_F(OneLoginTwoTillsTest, ABackOfficeEntryCountsInTheDrawerOfTheTillItNames)
{
    EXPECT_EQ(on(one).tillNo->text(), QStringLiteral("收银台：1"));
    EXPECT_EQ(on(two).tillNo->text(), QStringLiteral("收银台：2"));
    scan(one, QStringLiteral("6901001"));
    ASSERT_TRUE(pay(one).posted);
    scan(two, QStringLiteral("6901002"));
    ASSERT_TRUE(pay(two).posted);
    use(two);
    ASSERT_EQ(saveCashEntry(PosCashKind::In, QStringLiteral("500"), QStringLiteral("admin")).refusal, QString());

    use(one);
    members::TF_Posxs_Crk_Add add(nullptr, QStringLiteral("c"));
    add.FormActivate();
    add.comAdmin->setCurrentIndex(add.comAdmin->findText(QStringLiteral("admin")));
    QList<int> offered;
    for (int i = 1; i < add.comTill->count(); ++i)
        offered << add.comTill->itemData(i).toInt();
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(add.comTill->itemText(0), QStringLiteral("不指定"));
    EXPECT_EQ(offered, (QList<int>{1, 2}));
    add.comTill->setCurrentIndex(add.comTill->findData(2));
    add.tje->setText(QStringLiteral("300"));
    prompt->answers = {Prompt::Answer::Yes};
    ASSERT_TRUE(add.btnOKClick());
    EXPECT_EQ(getSqlValue(QStringLiteral("select crk_till from jxc_crk where gl_djh=?"), {add.savedDjh}).toInt(), 2);
    ASSERT_EQ(savePosCrk(QStringLiteral("r"), {}, QStringLiteral("40"), QStringLiteral("admin")).refusal, QString());

    const QString end = QDateTime::currentDateTime().addSecs(60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const PosHandover first = posHandover(on(one).shift(), one.cashier, end);
    const PosHandover second = posHandover(on(two).shift(), two.cashier, end);
    const struct {
        const char* what;
        double got, expected;
    } figures[] = {
        {"1 后台录入入款", first.htrk, 40},  {"1 后台录入出款", first.htck, 0},  {"1 应出款额", first.ycke(), 12.5},
        {"2 后台录入入款", second.htrk, 40}, {"2 后台录入出款", second.htck, 300}, {"2 应出款额", second.ycke(), 500 + 8.8 - 300},
    };
    for (const auto& f : figures)
        EXPECT_NEAR(f.got, f.expected, 1e-6) << f.what;
    EXPECT_EQ(handoverBackOfficeNote(first), QStringLiteral("后台录入未计入应出款额，请核对各收银台"));
    EXPECT_EQ(handoverBackOfficeNote(second), QStringLiteral("后台录入仅指定本收银台的计入应出款额"));
    Report receipt;
    ASSERT_TRUE(fillHandoverReceipt(receipt, second));
    EXPECT_EQ(receipt.variable(QStringLiteral("htck")), QStringLiteral("300.00元"));
    EXPECT_EQ(receipt.variable(QStringLiteral("htsm")), handoverBackOfficeNote(second));
}

// The back office's 出款 for the login naming no till (the dialog's default) counts in the drawer
// of the one till whose shift was open when it was written, a till counting from its start, before
// its first sale; with both tills at work it counts in neither and both list it apart. Till 1 sells
// 42.00 and hands over before till 2 sells its 35.00; the dialog offers every till at work.
TEST_F(OneLoginTwoTillsTest, ABackOfficeEntryNamingNoTillCountsInTheOneTillAtWork)
{
    enum Second { Never, OpensBefore, OpensAndClosesBefore, OpensAfter };
    const QString counted = QStringLiteral("后台录入已计入应出款额");
    const QString apart = QStringLiteral("后台录入未计入应出款额，请核对各收银台");
    const struct {
        const char* what;
        Second second;
        bool secondSells;
        const char* out;
        QList<int> offered;
        double ycke1, ycke2;
        QString note1, note2;
        const char* listedAt;  // the till the back office's list names for the entry
    } cases[] = {
        {"one till at work", Never, false, "20", {1}, 22, 0, counted, {}, "1"},
        {"both at work, both selling", OpensBefore, true, "20", {1, 2}, 42, 35, apart, apart, ""},
        {"the second opened after the first's last sale, selling nothing", OpensBefore, false, "10", {1, 2}, 42, 0, apart, apart, ""},
        {"the second closed before the entry", OpensAndClosesBefore, false, "20", {1}, 22, 0, counted, {}, "1"},
        {"the second opened after the entry", OpensAfter, true, "20", {1}, 22, 35, counted, {}, "1"},
    };
    const QDateTime t0 = QDateTime::currentDateTime().addSecs(-120);
    const auto at = [&](int seconds) { return t0.addSecs(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); };
    const auto ticket = [&](const char* djh, int station, double amount, int seconds) {
        insertRow(QStringLiteral("jxc_posxsd"), {{"gl_djh", djh}, {"pos_xsrq", at(seconds)}, {"a_name", "admin"}, {"pos_note", ""},
                                                 {"pos_yfje", amount}, {"pos_sfje", amount}, {"pos_xj", amount}, {"pos_zffs", 1},
                                                 {"pos_station", station}});
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        use(one);
        for (const char* table : {"jxc_posxsd", "jxc_crk", "jxc_posshift"})
            execSql(QStringLiteral("delete from ") + QLatin1String(table));
        one.form.reset();
        two.form.reset();
        // Till 1 starts at t0 and sells at once; till 2 starts two seconds on.
        PosShiftStart first = on(one).shift();
        first.time = at(0);
        ticket("XS00000000001", 1, 42, 1);
        PosShiftStart second;
        const auto openSecond = [&] {
            second = on(two).shift();
            second.time = at(2);
        };
        if (c.second == OpensBefore || c.second == OpensAndClosesBefore)
            openSecond();
        if (c.second == OpensAndClosesBefore) {
            prompt->answers = {Prompt::Answer::Yes};
            ASSERT_TRUE(on(two).FormClose());
        }

        use(one);
        members::TF_Posxs_Crk_Add add(nullptr, QStringLiteral("c"));
        add.FormActivate();
        add.comAdmin->setCurrentIndex(add.comAdmin->findText(QStringLiteral("admin")));
        QList<int> offered;
        for (int i = 1; i < add.comTill->count(); ++i)
            offered << add.comTill->itemData(i).toInt();
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(add.comTill->currentData().toInt(), 0);
        add.tje->setText(QString::fromLatin1(c.out));
        prompt->answers = {Prompt::Answer::Yes};
        ASSERT_TRUE(add.btnOKClick());

        if (c.second == OpensAfter)
            openSecond();
        // Till 1 hands over before till 2 sells.
        const PosHandover one1 = posHandover(first, QStringLiteral("admin"), at(3));
        if (c.secondSells)
            ticket("XS00000000002", 2, 35, 4);
        EXPECT_NEAR(one1.ycke(), c.ycke1, 1e-6);
        EXPECT_EQ(handoverBackOfficeNote(one1), c.note1);
        if (c.second == OpensBefore || c.second == OpensAfter) {
            const PosHandover two2 = posHandover(second, QStringLiteral("admin"), at(5));
            EXPECT_NEAR(two2.ycke(), c.ycke2, 1e-6);
            EXPECT_EQ(handoverBackOfficeNote(two2), c.note2);
        }
        use(one);
        const PagedSelect listed = posCrkQuery(QDate::currentDate(), QDate::currentDate(), QStringLiteral("admin"));
        QSqlQuery& q = openSelect(listed.select + listed.where, listed.params);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(QStringLiteral("syt")).toString(), QLatin1String(c.listedAt));
        q.finish();
    }
}

// A till gone without ending its shift (killed, its mark left to go stale, or stopped with its
// machine) is at work no longer: the back office stops offering it, and its 出款 naming no till
// counts in the drawer of the cashier's one till still at work, or in none; then the handover of
// the cashier's next shift lists it, the till started again on its station. One written before the
// dead till's mark went stale, or naming it, counts in that till's drawer, whose handover never
// prints: the next shift lists it, and one the till handed over is not listed again.
TEST_F(OneLoginTwoTillsTest, AGoneTillsShiftTakesNoBackOfficeEntry)
{
    enum class Gone { Stale, RowGone, NotYetStale, HandedOver };
    const struct {
        const char* what;
        Gone gone;
        bool secondAtWork;
        QList<int> offered;
        const char* listedAt;
        double nextListed;  // what the next shift's handover lists of it
        bool named = false;  // the 出款 names the first till
    } cases[] = {
        {"killed, the second till at work", Gone::Stale, true, {2}, "2", 0},
        {"killed, no other till", Gone::Stale, false, {}, "", 30},
        {"stopped with its machine", Gone::RowGone, false, {}, "", 30},
        {"killed, the entry written before its mark went stale", Gone::NotYetStale, false, {1}, "1", 30},
        {"at work and handed over", Gone::HandedOver, false, {1}, "1", 0},
        {"killed, the entry naming it", Gone::Stale, false, {}, "1", 30, true},
        {"at work and handed over, the entry naming it", Gone::HandedOver, false, {1}, "1", 0, true},
    };
    const QString end = QDateTime::currentDateTime().addSecs(60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    qint64 clockMs = 0;
    StationHold::setWatchClock([&] { return clockMs; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        use(one);
        for (const char* table : {"jxc_posxsd", "jxc_crk", "jxc_posshift"})
            execSql(QStringLiteral("delete from ") + QLatin1String(table));
        one.form.reset();
        two.form.reset();
        holdTill(1);
        holdTill(2);
        on(one);
        if (c.secondAtWork)
            on(two);
        if (c.gone == Gone::Stale) {
            // The back office watched its beats stand still for longer than the stale time, by its
            // own clock; the second till beat meanwhile.
            StationHold::runningMarks(QStringLiteral("tillvel"));
            clockMs += (StationHold::staleSeconds() + 60) * 1000;
            execSql(QStringLiteral("update jxc_station set st_beats=coalesce(st_beats,0)+1 where st_program='tillvel' and st_mark=2"));
        } else if (c.gone == Gone::RowGone)
            execSql(QStringLiteral("delete from jxc_station where st_program='tillvel' and st_mark=1"));

        use(one);
        QList<int> offered;
        for (const PosTill& t : posCashierTills(QStringLiteral("admin"), QDate::currentDate()))
            offered << t.station;
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, c.offered);
        ASSERT_EQ(savePosCrk(QStringLiteral("c"), {}, QStringLiteral("30"), QStringLiteral("admin"), c.named ? 1 : 0).refusal, QString());
        const PagedSelect listed = posCrkQuery(QDate::currentDate(), QDate::currentDate(), QStringLiteral("admin"));
        QSqlQuery& q = openSelect(listed.select + listed.where, listed.params);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(QStringLiteral("syt")).toString(), QLatin1String(c.listedAt));
        q.finish();
        if (c.secondAtWork) {
            const PosHandover second = posHandover(on(two).shift(), QStringLiteral("admin"), end);
            EXPECT_NEAR(second.htckDrawer, 30, 1e-6);
            EXPECT_NEAR(second.ycke(), -30, 1e-6);
        }
        if (c.gone == Gone::HandedOver) {
            EXPECT_NEAR(posHandover(on(one).shift(), QStringLiteral("admin"), end).htckDrawer, 30, 1e-6);
            posShiftHandedOver(on(one).shift());
        }

        holdTill(1);
        use(one);
        const PosHandover next = posHandover(posShiftStartNow(), QStringLiteral("admin"), end);
        EXPECT_NEAR(next.htck, c.nextListed, 1e-6);
        EXPECT_NEAR(next.htckDrawer, 0, 1e-6);
        EXPECT_NEAR(next.ycke(), 0, 1e-6);
        EXPECT_EQ(handoverBackOfficeNote(next), c.nextListed > 0 ? QStringLiteral("后台录入未计入应出款额，请核对各收银台") : QString());
    }
    StationHold::setWatchClock({});
}

}  // namespace

namespace {

// The 收银台 the 入款/出款 list names for the newest entry.
QString listedAt()
{
    const PagedSelect listed = posCrkQuery(QDate::currentDate(), QDate::currentDate(), QStringLiteral("admin"));
    QSqlQuery& q = openSelect(listed.select + listed.where + QStringLiteral(" order by ") + listed.orderBy, listed.params);
    const QString at = q.next() ? q.value(QStringLiteral("syt")).toString() : QStringLiteral("(none)");
    q.finish();
    return at;
}

// What a printed slip counted in its drawer stays there: the first till, held up past the stale
// time while the back office took 30 out naming no till, beats again after the second till's slip
// counted it; neither the 入款/出款 list nor the first till's slip moves it. And the list names a
// till only while a slip counts the entry there: the till whose shift it was in is killed, and the
// list names none, as the next slip lists it in no drawer.
TEST_F(OneLoginTwoTillsTest, APrintedSlipKeepsTheEntriesItCounted)
{
    const QString end = QDateTime::currentDateTime().addSecs(60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    qint64 clockMs = 0;
    StationHold::setWatchClock([&] { return clockMs; });
    const auto beat = [](int station) {
        execSql(QStringLiteral("update jxc_station set st_beats=coalesce(st_beats,0)+1 where st_program='tillvel' and st_mark=?"), {station});
    };
    on(one);
    on(two);
    use(one);
    StationHold::runningMarks(QStringLiteral("tillvel"));
    clockMs += (StationHold::staleSeconds() + 60) * 1000;
    beat(2);
    ASSERT_EQ(savePosCrk(QStringLiteral("c"), {}, QStringLiteral("30"), QStringLiteral("admin")).refusal, QString());
    EXPECT_EQ(listedAt(), QStringLiteral("2"));
    const PosHandover second = posHandover(on(two).shift(), QStringLiteral("admin"), end);
    EXPECT_NEAR(second.ycke(), -30, 1e-6);
    posShiftHandedOver(on(two).shift(), second);

    beat(1);
    clockMs += 5000;
    use(one);
    posCashierTills(QStringLiteral("admin"), QDate::currentDate());
    EXPECT_EQ(listedAt(), QStringLiteral("2"));
    const PosHandover first = posHandover(on(one).shift(), QStringLiteral("admin"), end);
    EXPECT_NEAR(first.htck, 0, 1e-6);
    EXPECT_NEAR(first.ycke(), 0, 1e-6);

    // Till 1 alone at work takes the next 出款; killed, its drawer's slip never prints.
    posShiftHandedOver(on(one).shift(), first);
    two.form.reset();
    execSql(QStringLiteral("delete from jxc_station where st_program='tillvel' and st_mark=2"));
    use(one);
    posShiftStartNow();
    ASSERT_EQ(savePosCrk(QStringLiteral("c"), {}, QStringLiteral("20"), QStringLiteral("admin")).refusal, QString());
    EXPECT_EQ(listedAt(), QStringLiteral("1"));
    execSql(QStringLiteral("delete from jxc_station where st_program='tillvel' and st_mark=1"));
    posCashierTills(QStringLiteral("admin"), QDate::currentDate());
    EXPECT_EQ(listedAt(), QString());
    holdTill(1);
    use(one);
    const PosHandover next = posHandover(posShiftStartNow(), QStringLiteral("admin"), end);
    EXPECT_NEAR(next.htck, 20, 1e-6);
    EXPECT_NEAR(next.htckDrawer, 0, 1e-6);
    StationHold::setWatchClock({});
}

}  // namespace
