#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTableView>

#include "core/comm.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/ledger/posting.h"
#include "platform/grid.h"
#include "tests/support/settled.h"
#include "tests/support/shots.h"
#include "tests/till/tillfixture.h"
#include "till/poscrk.h"
#include "till/pospay.h"
#include "till/posreturn.h"
#include "till/posxs_login.h"
#include "till/posxs_selehy.h"
#include "till/posxs_th.h"

namespace {

TEST(TillRefund, IsRoundedUpToThePaymentDecimals)
{
    const struct {
        double total;
        const char *decimals, *refund;
    } cases[] = {
        {10.125, "2", "10.13"}, {10.125, "1", "10.2"}, {10.125, "0", "11"}, {10.10, "1", "10.1"},
        {10, "2", "10.00"},     {10.13, "2", "10.13"}, {0, "2", "0.00"},     {11, "0", "11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundRefundUp(c.total, QLatin1String(c.decimals)), QLatin1String(c.refund)) << c.total << " " << c.decimals;
}

TEST(TillRefund, OnlyANumberFromZeroToTheProposalIsTaken)
{
    const struct {
        const char *typed, *refusal;
        double refund;
    } cases[] = {
        {"10.13", "", 10.13},
        {"10", "", 10},
        {"0", "", 0},
        {"10.14", "退货金额不能大于商品总额！", 0},
        {"-1", "退货金额不能小于0！", 0},
        {"十元", "退货金额必须是数字！", 0},
        {"", "退货金额必须是数字！", 0},
    };
    for (const auto& c : cases) {
        double refund = -99;
        EXPECT_EQ(checkRefund(QString::fromUtf8(c.typed), QStringLiteral("10.13"), &refund), QString::fromUtf8(c.refusal)) << c.typed;
        if (!*c.refusal) {
            EXPECT_NEAR(refund, c.refund, 1e-9) << c.typed;
        }
    }
}

class TillReturnTest : public TillTest {
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        // A point for every 10 yuan.
        execSql(QStringLiteral("update jxc_jfsz set jf_mfje=10, jf_jfgz=1"));
        loadSysPara();
    }
    // A paid ticket of `qty` pieces of each goods scanned, with the member when given.
    QString paidSale(const QStringList& barcodes, double qty, const QString& card = {}) { return sell(barcodes, qty, {}, card); }
    static double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    // Another till's copy of a ticket's lines (ticket number second) under a return number (first),
    // with that till's mark.
    static constexpr int kOtherTill = -999999;
    static QString otherTillsCopy()
    {
        return QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,a_name,gl_djh2,id2,th_dj,th_sl,th_zhje,th_zje,th_je,th_dzl,th_zsl,th_cbj,"
                              "th_zcb,pos_mark) select ?,g_sn,'till2',gl_djh,id,ls_dj,ls_sl,ls_sl,ls_zje,ls_je,ls_dzl,ls_zsl,ls_cbj,ls_zcb,-999999 "
                              "from jxc_lsxssp where gl_djh=? order by id");
    }
    struct ReturnLine {
        int id;
        double bound, sl;
    };
    static std::vector<ReturnLine> returnLines(const QString& returnNo)
    {
        std::vector<ReturnLine> v;
        QSqlQuery& q = openSelect(QStringLiteral("select id,th_zhje,th_sl from jxc_xsthsp where gl_djh=? order by id"), {returnNo});
        while (q.next())
            v.push_back({q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble()});
        q.finish();
        return v;
    }
};

// Through the sale screen: authorised, part of a member's sale comes back for a refund the cashier
// lowers; the ticket, the return document, the member, stock, ledger and cash journal follow.
TEST_F(TillReturnTest, PartOfAMemberSaleIsReturnedAfterAuthorisation)
{
    const QString sale = paidSale({QStringLiteral("6901001"), QStringLiteral("6901002")}, 2, QStringLiteral("HY100001"));
    const double pointsAfterSale = value(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn='200001'"));
    const double stockA1 = value(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001' and t_ph='A1'"));
    TF_PosMainForm& s = *form;
    TF_Posxs_Th* seen = nullptr;
    QString posted;
    s.runModal = [&](QDialog& d) {
        if (auto* login = dynamic_cast<TF_Posxs_Login*>(&d)) {
            EXPECT_EQ(login->windowTitle(), QStringLiteral("退货-柜长授权"));
            login->FormActivate();
            EXPECT_EQ(login->comAdmin->currentText(), QStringLiteral("admin"));
            login->tpwd->setText(QStringLiteral("wrong"));
            EXPECT_FALSE(login->btnOKClick());
            EXPECT_EQ(prompt->last()->text, QStringLiteral("用户密码不正确，请重新输入！"));
            EXPECT_TRUE(login->btnOKClick()) << "the cashier's own password authorises";
            return;
        }
        auto* th = dynamic_cast<TF_Posxs_Th*>(&d);
        ASSERT_NE(th, nullptr);
        seen = th;
        th->FormActivate();
        const QString first = th->returnNo;
        EXPECT_TRUE(first.startsWith(QStringLiteral("XT")));
        th->txsdh->setText(sale);
        ASSERT_TRUE(th->lookUpSale());
        EXPECT_EQ(th->hy_bh->text(), QStringLiteral("HY100001"));
        ASSERT_EQ(th->Q_Posth->rowCount(), 2);
        // 维生素C片 goes back whole; of the two 阿莫西林胶囊 only one.
        th->tspbh->setText(QStringLiteral("amx"));
        ASSERT_EQ(th->Q_Posth->rowCount(), 1);
        th->btnSlClick();
        EXPECT_EQ(th->slYssl->text(), QStringLiteral("2"));
        th->slXsl->setText(QStringLiteral("3"));
        EXPECT_FALSE(th->confirmQuantity());
        EXPECT_EQ(prompt->last()->text, QStringLiteral("退货数量不能大于销售数量！"));
        th->slXsl->setText(QStringLiteral("1"));
        EXPECT_TRUE(th->confirmQuantity());
        th->tspbh->clear();
        ASSERT_EQ(th->Q_Posth->rowCount(), 2);
        shot(*th, "till-return");
        // 12.5 × 0.9 + 2 × 8.8 × 0.9 = 27.09; the cashier refunds 27.
        th->runThje = [](TF_Posxs_Thje& j) {
            j.FormActivate();
            EXPECT_EQ(j.pos_zje->text(), QStringLiteral("27.09"));
            j.tthje->setText(QStringLiteral("27.10"));
            EXPECT_FALSE(j.btnOKClick());
            j.tthje->setText(QStringLiteral("27"));
            EXPECT_TRUE(j.btnOKClick());
        };
        ASSERT_TRUE(th->btnOkClick());
        posted = th->lastPosted;
        EXPECT_EQ(th->Q_Posth->rowCount(), 0) << "ready for the next return";
        EXPECT_NE(th->returnNo, posted);
    };
    s.N9Click();
    ASSERT_NE(seen, nullptr);
    ASSERT_FALSE(posted.isEmpty());

    QSqlQuery& t = openSelect(QStringLiteral("select pos_yfje,pos_sfje,pos_xj,pos_mlje,pos_yhje,pos_yhzkje,pos_zffs,hy_sn,kh_sn,ck_sn,u_sn,"
                                             "pos_bcjf,pos_zjf from jxc_posxsd where gl_djh=?"),
                              {posted});
    ASSERT_TRUE(t.next());
    EXPECT_NEAR(t.value(0).toDouble(), -27, 1e-9);
    EXPECT_NEAR(t.value(1).toDouble(), -27, 1e-9);
    EXPECT_NEAR(t.value(2).toDouble(), -27, 1e-9);
    EXPECT_NEAR(t.value(3).toDouble(), -0.09, 1e-9);
    EXPECT_NEAR(t.value(4).toDouble(), -0.09, 1e-9);
    // The member discount given back: −(12.5 + 17.6 − 27.09) − 0.09
    EXPECT_NEAR(t.value(5).toDouble(), -3.01 - 0.09, 1e-6);
    EXPECT_EQ(t.value(6).toInt(), 1);
    EXPECT_EQ(t.value(7).toString(), QStringLiteral("200001"));
    EXPECT_EQ(t.value(8).toString(), QStringLiteral("100001"));
    EXPECT_EQ(t.value(9).toString(), QStringLiteral("100001"));
    EXPECT_EQ(t.value(10).toString(), QStringLiteral("1001"));
    const double points = t.value(12).toDouble();
    EXPECT_LT(t.value(11).toDouble(), 0);
    t.finish();
    EXPECT_NEAR(value(QStringLiteral("select sum(pos_sl) from jxc_posxssp where gl_djh=?"), {posted}), -3, 1e-9);
    // The till's copy pays out the refund: the goods at −27.09 and the ticket's rounding beside them.
    EXPECT_NEAR(value(QStringLiteral("select sum(pos_zje) from jxc_posxssp where gl_djh=? and g_sn<>'00000000'"), {posted}), -27.09, 1e-6);
    EXPECT_NEAR(value(QStringLiteral("select sum(pos_zje) from jxc_posxssp where gl_djh=?"), {posted}), -27, 1e-6);
    QSqlQuery& d = openSelect(QStringLiteral("select th_yfje,th_sfje,th_status,th_checker,th_kmmc,th_jsfs,hy_sn from jxc_xsthd where gl_djh=?"),
                              {posted});
    ASSERT_TRUE(d.next());
    EXPECT_NEAR(d.value(0).toDouble(), -27, 1e-9);
    EXPECT_NEAR(d.value(1).toDouble(), -27, 1e-9);
    EXPECT_EQ(d.value(2).toInt(), 1);
    EXPECT_EQ(d.value(3).toString(), QStringLiteral("admin"));
    EXPECT_EQ(d.value(4).toString(), QStringLiteral("现金"));
    EXPECT_EQ(d.value(5).toInt(), 1);
    EXPECT_EQ(d.value(6).toString(), QStringLiteral("200001"));
    d.finish();
    // Each return line names its sale line.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthsp x join jxc_lsxssp l on l.id=x.id2 and l.gl_djh=x.gl_djh2 "
                                   "and l.g_sn=x.g_sn where x.gl_djh=? and x.gl_djh2=?"),
                    {posted, sale}),
              2);
    // Member: the points of the refund are taken back, the stored value is not raised.
    EXPECT_LT(value(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn='200001'")), pointsAfterSale);
    EXPECT_NEAR(value(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn='200001'")), points, 1e-9);
    EXPECT_NEAR(value(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn='200001'")), 50, 1e-9);
    // Stock, ledger and journal.
    EXPECT_NEAR(value(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001' and t_ph='A1'")), stockA1 + 1, 1e-9);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=? and gl_flag='xt' and gl_fdmc='99' and g_sn<>'00000000'"),
                    {posted}),
              2);
    // The 0.09 not refunded is the return's difference line, so its lines come to its header.
    EXPECT_NEAR(value(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?"), {posted}), 27, 1e-9);
    EXPECT_NEAR(value(QStringLiteral("select th_zje from jxc_xsthsp where gl_djh=? and g_sn='00000000'"), {posted}), -0.09, 1e-9);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=? and gl_fdmc<>'99'"), {posted}), 0);
    EXPECT_NEAR(value(QStringLiteral("select sum(xj_je) from jxc_xjyh where gl_djh=?"), {posted}), -27, 1e-9);
}

// A line returns at most what was sold less earlier returns; quantities are whole and above 0.
TEST_F(TillReturnTest, ASecondReturnTakesOnlyWhatIsLeft)
{
    const QString sale = paidSale({QStringLiteral("6901002")}, 3);
    QString no = newReturnNumber(tillMark);
    ASSERT_EQ(copyReturnLines(no, findReturnSale(sale), tillMark), 1);
    const int id = returnLines(no).at(0).id;
    const struct {
        const char *typed, *refusal;
    } cases[] = {
        {"0", "数量必须大于0！"}, {"-1", "数量必须大于0！"}, {"abc", "数量必须大于0！"},
        {"1.5", "退货数量必须为整数！"}, {"4", "退货数量不能大于销售数量！"}, {"1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(changeReturnQuantity(id, QLatin1String(c.typed), tillMark), QString::fromUtf8(c.refusal)) << c.typed;
    EXPECT_NEAR(value(QStringLiteral("select th_zje from jxc_xsthsp where id=?"), {id}), 8.8, 1e-9);
    const PosReturnResult first = postPosReturn(no, findReturnSale(sale), proposedRefund(no, tillMark), tillMark);
    ASSERT_EQ(first.refusal, QString());

    no = newReturnNumber(tillMark);
    EXPECT_NE(no, first.djh);
    ASSERT_EQ(copyReturnLines(no, findReturnSale(sale), tillMark), 1);
    ASSERT_EQ(returnLines(no).size(), 1u);
    EXPECT_NEAR(returnLines(no).at(0).bound, 2, 1e-9);
    EXPECT_NEAR(returnLines(no).at(0).sl, 2, 1e-9);
    EXPECT_EQ(changeReturnQuantity(returnLines(no).at(0).id, QStringLiteral("3"), tillMark), QStringLiteral("退货数量不能大于销售数量！"));
    EXPECT_EQ(proposedRefund(no, tillMark), QStringLiteral("17.60"));
    ASSERT_EQ(postPosReturn(no, findReturnSale(sale), QStringLiteral("17.6"), tillMark).refusal, QString());

    no = newReturnNumber(tillMark);
    EXPECT_EQ(copyReturnLines(no, findReturnSale(sale), tillMark), 0) << "nothing is left to return";
    EXPECT_NEAR(value(QStringLiteral("select sum(th_sl) from jxc_xsthsp where gl_djh2=?"), {sale}), 3, 1e-9);
}

// Another till posts a return of the same line after this one copied it: the bound is tested
// again inside the posting, which writes nothing.
TEST_F(TillReturnTest, AReturnPostedMeanwhileElsewhereBoundsThisOne)
{
    const QString sale = paidSale({QStringLiteral("6901002")}, 3);
    QString no = newReturnNumber(tillMark);
    ASSERT_EQ(copyReturnLines(no, findReturnSale(sale), tillMark), 1);
    const QString lineId = getSqlValue(QStringLiteral("select id2 from jxc_xsthsp where gl_djh=?"), {no});
    PosReturnResult r;
    {
        OtherWorkstation other(*this, [sale, lineId](QSqlDatabase& db) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_status) values ('XT00000099999','100001','100001',1)")))
                return false;
            q.prepare(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,a_name,gl_djh2,id2) values "
                                     "('XT00000099999','10000002',2,'till2',?,?)"));
            q.addBindValue(sale);
            q.addBindValue(lineId.toInt());
            return q.exec();
        }, kPostingLockKey, 300);
        ASSERT_EQ(other.waitHeld(), QString());
        r = postPosReturn(no, findReturnSale(sale), proposedRefund(no, tillMark), tillMark);
        other.join();
    }
    EXPECT_EQ(r.refusal, QStringLiteral("商品“维生素C片”的退货数量超过了可退数量，请重新输入销售单号！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthd where gl_djh<>'XT00000099999'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxsd where gl_djh like 'XT%'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='xt'")), 0);
    // Looked up again, the sale offers the one piece left.
    no = newReturnNumber(tillMark);
    ASSERT_EQ(copyReturnLines(no, findReturnSale(sale), tillMark), 1);
    EXPECT_NEAR(returnLines(no).at(0).bound, 1, 1e-9);
}

// Another till's lines that reached this return's number (a till that drew it without the number
// lock) are neither booked nor taken along: the return moves to a number of its own and books its
// own lines only, while the other till's lines wait under the old number for their own posting.
TEST_F(TillReturnTest, AnotherTillsLinesUnderTheNumberStayOutOfThisReturn)
{
    const QString mine = paidSale({QStringLiteral("6901001"), QStringLiteral("6901002")}, 1);
    const QString theirs = paidSale({QStringLiteral("6901002")}, 2);
    const QString no = newReturnNumber(tillMark);
    QString shown = no;
    ASSERT_EQ(copyReturnLines(shown, findReturnSale(mine), tillMark), 2);
    ASSERT_EQ(shown, no);
    execSql(otherTillsCopy(), {no, theirs});
    const double stock = value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000002' and ck_sn='100001'"));

    const PosReturnResult r = postPosReturn(no, findReturnSale(mine), proposedRefund(no, tillMark), tillMark);
    ASSERT_EQ(r.refusal, QString());
    EXPECT_NE(r.djh, no);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=? and gl_flag='xt'"), {r.djh}), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='xt'")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=? and a_name='admin'"), {r.djh}), 2);
    EXPECT_NEAR(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000002' and ck_sn='100001'")), stock + 1, 1e-9);
    // The other till's lines are still its own, under a number nothing was posted under.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=? and a_name='till2'"), {no}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthd where gl_djh=?"), {no}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?"), {no}), 1);
}

// One operator at the till and in the back office's customer return entry (its lines taken from a
// return notice), both shown the same number: neither takes, drops or books the other's lines,
// whichever types first.
TEST_F(TillReturnTest, TheReturnEntryAndTheTillKeepTheirOwnLinesUnderOneNumber)
{
    const QString sale = paidSale({QStringLiteral("6901001"), QStringLiteral("6901002")}, 1);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const auto typeInOffice = [&](const QString& number) {
        return docAddLines(xsthKind(), number, today, [](const QString& n) {
            insertRow(QStringLiteral("jxc_xsthsp"), {{"gl_djh", n}, {"g_sn", "10000002"}, {"th_dj", 8.8}, {"th_sl", 1}, {"th_zje", 8.8},
                                                     {"a_name", "admin"}, {"gl_djh2", "XZ25121500001"}, {"id2", 8}});
        });
    };
    const auto officeLines = [&](const QString& number) {
        return count(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=? and gl_djh2='XZ25121500001'"), {number});
    };

    // The back office types first under the number the till shows.
    const QString shown = newReturnNumber(tillMark);
    ASSERT_EQ(typeInOffice(shown), shown);
    QString till = shown;
    ASSERT_EQ(copyReturnLines(till, findReturnSale(sale), tillMark), 2);
    EXPECT_NE(till, shown);
    EXPECT_EQ(officeLines(shown), 1);
    EXPECT_EQ(docEntryLineCount(xsthKind(), shown), 1);

    // The till types first: the back office moves on and discards only its own lines.
    const QString office = typeInOffice(till);
    EXPECT_NE(office, till);
    EXPECT_EQ(docEntryLineCount(xsthKind(), till), 0);
    docDiscardEntry(xsthKind(), till);
    EXPECT_EQ(returnLines(till).size(), 2u);

    const double stock = value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000002' and ck_sn='100001'"));
    const PosReturnResult r = postPosReturn(till, findReturnSale(sale), proposedRefund(till, tillMark), tillMark);
    ASSERT_EQ(r.refusal, QString());
    EXPECT_EQ(r.djh, till);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?"), {r.djh}), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='xt'")), 2);
    EXPECT_NEAR(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000002' and ck_sn='100001'")), stock + 1, 1e-9);
    EXPECT_EQ(officeLines(shown), 1);
    EXPECT_EQ(officeLines(office), 1);

    // Closing the till's window drops none of the back office's lines either.
    dropReturnLines(shown, tillMark);
    dropReturnLines(office, tillMark);
    EXPECT_EQ(officeLines(shown) + officeLines(office), 2);
}

// Two tills return the same ticket at the same moment: the other till copies it under the number
// both were shown, holding the number lock as it does. This till's copy waits for it and moves on,
// so the posting books this till's lines alone; the other till's posting then finds nothing left
// to return, and the goods come back into stock once.
TEST_F(TillReturnTest, TwoTillsReturningOneTicketAtOnceBringItsGoodsBackOnce)
{
    const QString sale = paidSale({QStringLiteral("6901001"), QStringLiteral("6901002")}, 1);
    const double stockBefore = value(QStringLiteral("select sum(kc_sl) from jxc_kcsp"));
    const QString no = newReturnNumber(tillMark);
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QString mine = no;
    int copied = 0;
    {
        OtherWorkstation other(*this, [no, sale](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(otherTillsCopy());
            q.addBindValue(no);
            q.addBindValue(sale);
            return q.exec() && q.numRowsAffected() == 2;
        }, djhLockKey(QStringLiteral("XT"), day), 300);
        ASSERT_EQ(other.waitHeld(), QString());
        copied = copyReturnLines(mine, findReturnSale(sale), tillMark);
        other.join();
    }
    ASSERT_EQ(copied, 2);
    EXPECT_NE(mine, no) << "the number the other till's lines hold";
    const PosReturnResult first = postPosReturn(mine, findReturnSale(sale), proposedRefund(mine, tillMark), tillMark);
    ASSERT_EQ(first.refusal, QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=? and gl_flag='xt'"), {first.djh}), 2);

    // The other till posts its copy of the same ticket.
    adminName = QStringLiteral("till2");
    const PosReturnResult second = postPosReturn(no, findReturnSale(sale), proposedRefund(no, kOtherTill), kOtherTill);
    adminName = QStringLiteral("admin");
    EXPECT_TRUE(second.djh.isEmpty());
    EXPECT_TRUE(second.refusal.endsWith(QStringLiteral("的退货数量超过了可退数量，请重新输入销售单号！"))) << second.refusal.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthd")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='xt'")), 2);
    EXPECT_NEAR(value(QStringLiteral("select sum(kc_sl) from jxc_kcsp")), stockBefore + 2, 1e-9);
}

// Held sales and unknown numbers are no sale to return; the box's dropped characters do not count.
TEST_F(TillReturnTest, OnlyAPaidTicketIsFound)
{
    const QString sale = paidSale({QStringLiteral("6901002")}, 1);
    insertRow(QStringLiteral("jxc_posxsd"), {{"gl_djh", "XS00000010001"}, {"pos_note", "gd"}, {"a_name", "admin"}});
    EXPECT_EQ(findReturnSale(sale).djh, sale);
    EXPECT_EQ(findReturnSale(QStringLiteral(" '") + sale + QStringLiteral("!@ ")).djh, sale);
    EXPECT_FALSE(findReturnSale(QStringLiteral("XS00000010001")).found());
    EXPECT_FALSE(findReturnSale(sale + QStringLiteral("9")).found());

    TF_Posxs_Th th;
    th.FormActivate();
    th.txsdh->setText(QStringLiteral("XS00000010001"));
    EXPECT_FALSE(th.lookUpSale());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("该销售单不存在！"));
    EXPECT_TRUE(th.txsdh->text().isEmpty());
}

// Closing with lines asks; No drops only this cashier's lines under the number.
TEST_F(TillReturnTest, ClosingWithNoDropsOnlyTheCashiersLines)
{
    const QString sale = paidSale({QStringLiteral("6901001"), QStringLiteral("6901002")}, 1);
    TF_Posxs_Th th;
    th.FormActivate();
    th.txsdh->setText(sale);
    ASSERT_TRUE(th.lookUpSale());
    insertRow(QStringLiteral("jxc_xsthsp"), {{"gl_djh", th.returnNo}, {"g_sn", "10000002"}, {"th_sl", 1}, {"a_name", "till2"}});
    prompt->answers = {Prompt::Answer::Cancel, Prompt::Answer::No};
    EXPECT_FALSE(th.closeAsked());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("列表中有退货商品，是否退货？"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthsp where a_name='admin'")), 2);
    EXPECT_TRUE(th.closeAsked());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthsp where a_name='admin'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthsp where a_name='till2'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthd")), 0);
}

// A ticket of this year returned once the year is settled: refused, nothing booked.
TEST_F(TillReturnTest, NoReturnIsPostedIntoASettledYear)
{
    const QString sale = paidSale({QStringLiteral("6901002")}, 3);
    QString no = newReturnNumber(tillMark);
    ASSERT_EQ(copyReturnLines(no, findReturnSale(sale), tillMark), 1);
    markYearSettled(QDate::currentDate().year());
    const PosReturnResult r = postPosReturn(no, findReturnSale(sale), proposedRefund(no, tillMark), tillMark);
    EXPECT_EQ(r.refusal, QStringLiteral("该日期所在年度已经结算，不能保存！"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthd")), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='xt'")), 0);
    EXPECT_NEAR(value(QStringLiteral("select t_sl from jxc_tkc where t_ph='C1'")), 47, 1e-9);
}

}  // namespace
