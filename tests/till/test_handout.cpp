#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include "core/comm.h"
#include "platform/grid.h"
#include "tests/support/promptenter.h"
#include "tests/support/shots.h"
#include "tests/till/tillfixture.h"
#include "till/posreturn.h"
#include "till/zszp.h"

namespace {

class TillHandoutTest : public TillTest {
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        // Three cups, no umbrellas; a fan whose initials clash with the umbrella's, entered later.
        gift("ZP01", "保温杯", "BWB", 3);
        gift("ZP02", "雨伞", "YS", 0);
        gift("ZP03", "羽扇", "YS", 9);
        sale = sell(QStringLiteral("6901002"), 2);
    }
    static void gift(const char* sn, const char* name, const char* jm, double stock)
    {
        insertRow(QStringLiteral("jxc_zpxx"), {{"zp_sn", sn}, {"zp_name", QString::fromUtf8(name)}, {"zp_jm", jm}, {"zp_sl", stock}, {"zp_jf", 10}});
    }
    static double stock(const char* sn)
    {
        return getSqlValue(QStringLiteral("select zp_sl from jxc_zpxx where zp_sn=?"), {QLatin1String(sn)}).toDouble();
    }
    static QString stem() { return QDate::currentDate().toString(QStringLiteral("yyMMdd")); }
    // Types into a box and presses Enter there.
    static void enter(QLineEdit* box, const QString& text)
    {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QString sale;
};

// From the sale screen's menu, through the window's boxes and keys: the sale first, then gifts by
// code or initials (the first entered when initials clash), a gift out of stock only after the
// question, quantity and deletion; F5 saves one document, lowers the stock and starts anew.
TEST_F(TillHandoutTest, GiftsAreHandedOutAgainstAPaidSale)
{
    TF_PosMainForm& s = screen();
    QAction* item = nullptr;
    for (QAction* a : s.PopupMenu_Set->actions())
        if (a->text() == QStringLiteral("赠送赠品(&G)"))
            item = a;
    ASSERT_NE(item, nullptr);
    insertRow(QStringLiteral("jxc_posxsd"), {{"gl_djh", "XS00000010009"}, {"pos_note", "gd"}, {"a_name", "admin"}});
    QString returned;
    {
        const QString back = sell(QStringLiteral("6901002"), 1);
        QString no = newReturnNumber(tillMark);
        copyReturnLines(no, findReturnSale(back), tillMark);
        returned = postPosReturn(no, findReturnSale(back), proposedRefund(no, tillMark), tillMark).djh;
        ASSERT_FALSE(returned.isEmpty());
    }
    TF_Zszp* seen = nullptr;
    s.runModal = [&](QDialog& d) {
        auto* w = dynamic_cast<TF_Zszp*>(&d);
        ASSERT_NE(w, nullptr);
        seen = w;
        w->FormActivate();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("赠送赠品"));
        EXPECT_EQ(w->gldjh->text(), QStringLiteral("ZS") + stem() + QStringLiteral("10001"));

        QTest::keyClick(w, Qt::Key_F2);
        enter(w->tzpbh, QStringLiteral("ZP01"));
        EXPECT_EQ(prompt->last()->text, QStringLiteral("请先输入销售单号！"));
        for (const QString& wrong : {QStringLiteral("XS00000010009"), returned, QStringLiteral("XS999")}) {
            enter(w->txsdh, wrong);
            EXPECT_EQ(prompt->last()->text, QStringLiteral("该销售单据不存在！")) << wrong.toStdString();
            EXPECT_FALSE(w->sale.found());
        }
        enter(w->txsdh, sale);
        ASSERT_TRUE(w->sale.found());
        EXPECT_FALSE(w->pos_yfje->text().isEmpty());

        enter(w->tzpbh, QStringLiteral("XX"));
        EXPECT_EQ(prompt->last()->text, QStringLiteral("没有该赠品信息,请重新你输入赠品编号！"));
        enter(w->tzpbh, QStringLiteral("bwb"));
        {
            // A scanner's Enter on the question keeps 否.
            const PressEnter pressed;
            enter(w->tzpbh, QStringLiteral("YS"));
            EXPECT_EQ(pressed.noFirst(), QStringList{QStringLiteral("该商品库存为0或负数，要继续吗？")});
        }
        EXPECT_EQ(w->Q_Zszp->rowCount(), 1) << "answered No: no umbrella";
        prompt->answers = {Prompt::Answer::Yes};
        enter(w->tzpbh, QStringLiteral("YS"));
        enter(w->tzpbh, QStringLiteral("ZP01"));
        ASSERT_EQ(w->Q_Zszp->rowCount(), 3);
        EXPECT_EQ(w->Q_Zszp->data(w->Q_Zszp->index(1, 0)).toString(), QStringLiteral("ZP02"));

        // The last cup goes again (F3); the first cup becomes two (F4).
        prompt->answers = {Prompt::Answer::Yes};
        QTest::keyClick(w, Qt::Key_F3);
        EXPECT_EQ(prompt->last()->text, QStringLiteral("您确定要删除赠品信息吗！"));
        ASSERT_EQ(w->Q_Zszp->rowCount(), 2);
        w->grid->view()->setCurrentIndex(w->Q_Zszp->index(0, 0));
        QTest::keyClick(w, Qt::Key_F4);
        ASSERT_TRUE(w->RzPanel_Sl->isVisibleTo(w));
        enter(w->slXsl, QStringLiteral("0"));
        EXPECT_EQ(prompt->last()->text, QStringLiteral("数量必须大于0！"));
        enter(w->slXsl, QStringLiteral("2"));
        EXPECT_FALSE(w->RzPanel_Sl->isVisibleTo(w));
        shot(*w, "till-gift-handout");

        QTest::keyClick(w, Qt::Key_F5);
        EXPECT_EQ(prompt->last()->text, QStringLiteral("赠品赠送完成！"));
        EXPECT_EQ(w->lastSaved, QStringLiteral("ZS") + stem() + QStringLiteral("10001"));
        EXPECT_EQ(w->gldjh->text(), QStringLiteral("ZS") + stem() + QStringLiteral("10002"));
        EXPECT_FALSE(w->sale.found());
        EXPECT_EQ(w->Q_Zszp->rowCount(), 0);

        // The same sale has had its handout.
        enter(w->txsdh, sale);
        EXPECT_EQ(prompt->last()->text, QStringLiteral("该销售单据已赠送过赠品，不能重复赠送！"));
        EXPECT_FALSE(w->sale.found());

        // Lines not confirmed go with the window.
        enter(w->txsdh, sell(QStringLiteral("6901002"), 1));
        enter(w->tzpbh, QStringLiteral("ZP03"));
        ASSERT_EQ(w->Q_Zszp->rowCount(), 1);
        QTest::keyClick(w, Qt::Key_Escape);
    };
    item->trigger();
    ASSERT_NE(seen, nullptr);

    const QString djh = QStringLiteral("ZS") + stem() + QStringLiteral("10001");
    QSqlQuery& q = openSelect(QStringLiteral("select gl_xsdjh,zp_zsrq,zp_sl,zp_zl,a_name,zp_note from jxc_zsd where gl_djh=?"), {djh});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), sale);
    EXPECT_EQ(q.value(1).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_NEAR(q.value(2).toDouble(), 3, 1e-9);
    EXPECT_EQ(q.value(3).toInt(), 2);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("admin"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("赠送"));
    q.finish();
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_zsd")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_zszp")), 2) << "the unconfirmed fan went with the window";
    EXPECT_NEAR(stock("ZP01"), 1, 1e-9);
    EXPECT_NEAR(stock("ZP02"), -1, 1e-9) << "taken at 0 after the question";
    EXPECT_NEAR(stock("ZP03"), 9, 1e-9);

    // A key of the key table opens it as the menu does.
    ASSERT_TRUE(assignFunctionKey(QStringLiteral("赠送赠品"), 114).refusal.isEmpty());
    s.loadKey();
    seen = nullptr;
    s.runModal = [&](QDialog& d) { seen = dynamic_cast<TF_Zszp*>(&d); };
    EXPECT_TRUE(s.FormKeyDown(114));
    EXPECT_NE(seen, nullptr);
}

// More than the stock asks at saving, naming the gift; No writes nothing, Yes takes the stock
// below 0. A gift taken at 0 after the question at entry is not asked about again.
TEST_F(TillHandoutTest, StockBelowZeroOnlyAfterTheCashierAgreed)
{
    const auto handout = [&](const char* sn, double qty) {
        const QString n = addHandoutLine(newHandoutNumber(tillMark), QLatin1String(sn), tillMark);
        execSql(QStringLiteral("update jxc_zszp set zp_sl=? where gl_djh=?"), {qty, n});
        return n;
    };
    const QString n = handout("ZP01", 5);
    const QString question = handoutShortQuestion(QStringLiteral("保温杯"), 3);
    QString saved;
    RuleCheck c = saveHandout(n, tillMark, handoutFigures(n, tillMark), sale, {}, {}, &saved);
    EXPECT_EQ(c.kind, RuleCheck::Kind::Ask);
    EXPECT_EQ(c.text, question);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_zsd")), 0);
    EXPECT_NEAR(stock("ZP01"), 3, 1e-9);
    EXPECT_TRUE(saveHandout(n, tillMark, handoutFigures(n, tillMark), sale, {}, {question}, &saved).passes());
    EXPECT_EQ(saved, n);
    EXPECT_NEAR(stock("ZP01"), -2, 1e-9);

    const QString other = sell(QStringLiteral("6901002"), 1);
    const QString m = handout("ZP02", 1);
    EXPECT_EQ(saveHandout(m, tillMark, handoutFigures(m, tillMark), other, {}, {}, &saved).kind, RuleCheck::Kind::Ask);
    EXPECT_TRUE(saveHandout(m, tillMark, handoutFigures(m, tillMark), other, {QStringLiteral("ZP02")}, {}, &saved).passes());
    EXPECT_NEAR(stock("ZP02"), -1, 1e-9);
}

// The window's question at saving, more cups than the stock, is asked with 否 first: Enter keeps
// the stock and saves nothing.
TEST_F(TillHandoutTest, EnterOnTheStockQuestionAtSavingSavesNothing)
{
    TF_Zszp w;
    w.FormActivate();
    w.txsdh->setText(sale);
    ASSERT_TRUE(w.lookUpSale());
    w.tzpbh->setText(QStringLiteral("ZP01"));
    ASSERT_TRUE(w.addGift());
    execSql(QStringLiteral("update jxc_zszp set zp_sl=5 where gl_djh=?"), {w.number});
    w.refresh();
    const PressEnter pressed;
    EXPECT_FALSE(w.btnOkClick());
    EXPECT_EQ(pressed.noFirst(), QStringList{handoutShortQuestion(QStringLiteral("保温杯"), 3)});
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_zsd")), 0);
    EXPECT_NEAR(stock("ZP01"), 3, 1e-9);
}

// A ticket whose goods all came back takes no handout: one partly returned still does, and the
// last piece coming back while the gifts are being picked refuses the saving.
TEST_F(TillHandoutTest, AFullyReturnedTicketTakesNoHandout)
{
    const QString refused = QStringLiteral("该销售单据商品已全部退货，不能赠送赠品！");
    const auto giveBack = [&](const char* qty) {
        QString no = newReturnNumber(tillMark);
        ASSERT_EQ(copyReturnLines(no, findReturnSale(sale), tillMark), 1);
        const int line = count(QStringLiteral("select id from jxc_xsthsp where gl_djh=?"), {no});
        ASSERT_EQ(changeReturnQuantity(line, QLatin1String(qty), tillMark), QString());
        ASSERT_FALSE(postPosReturn(no, findReturnSale(sale), proposedRefund(no, tillMark), tillMark).djh.isEmpty());
    };
    giveBack("1");
    HandoutSaleLookup found = findHandoutSale(sale);
    EXPECT_EQ(found.refusal, QString());
    EXPECT_TRUE(found.sale.found());
    const QString n = addHandoutLine(newHandoutNumber(tillMark), QStringLiteral("ZP01"), tillMark);

    giveBack("1");
    const RuleCheck c = saveHandout(n, tillMark, handoutFigures(n, tillMark), sale, {}, {}, nullptr);
    EXPECT_EQ(c.kind, RuleCheck::Kind::Refused);
    EXPECT_EQ(c.text, refused);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_zsd")), 0);
    EXPECT_NEAR(stock("ZP01"), 3, 1e-9);
    found = findHandoutSale(sale);
    EXPECT_EQ(found.refusal, refused);
    EXPECT_FALSE(found.sale.found());
}

// Two tills hand out gifts for the same sale: the other saves first while this one waits on the
// number lock; this one is refused and writes nothing.
TEST_F(TillHandoutTest, OfTwoTillsRacingOneSaleOneLands)
{
    const QString n = addHandoutLine(newHandoutNumber(tillMark), QStringLiteral("ZP01"), tillMark);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    RuleCheck c;
    {
        OtherWorkstation other(*this, [this](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into jxc_zsd (gl_djh,gl_xsdjh,zp_zsrq,zp_sl,zp_zl,a_name,zp_note) "
                                     "values ('ZS00000099999',?,'2026-01-01',1,1,'till2','赠送')"));
            q.addBindValue(sale);
            return q.exec() && q.exec(QStringLiteral("update jxc_zpxx set zp_sl=zp_sl-1 where zp_sn='ZP01'"));
        }, djhLockKey(QStringLiteral("ZS"), today), 300);
        ASSERT_EQ(other.waitHeld(), QString());
        c = saveHandout(n, tillMark, handoutFigures(n, tillMark), sale, {}, {}, nullptr);
        other.join();
    }
    EXPECT_EQ(c.kind, RuleCheck::Kind::Refused);
    EXPECT_EQ(c.text, QStringLiteral("该销售单据已赠送过赠品，不能重复赠送！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_zsd")), 1);
    EXPECT_NEAR(stock("ZP01"), 2, 1e-9) << "only the other till's piece";
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_zszp where gl_djh=?"), {n}), 1) << "the lines wait in the window";
}

// Another till hands out the last cups for another sale meanwhile: this handout asks before
// taking the stock below 0.
TEST_F(TillHandoutTest, StockTakenElsewhereMeanwhileIsAskedAbout)
{
    const QString n = addHandoutLine(newHandoutNumber(tillMark), QStringLiteral("ZP01"), tillMark);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    RuleCheck c;
    {
        OtherWorkstation other(*this, [](QSqlDatabase& db) {
            QSqlQuery q(db);
            return q.exec(QStringLiteral("update jxc_zpxx set zp_sl=0 where zp_sn='ZP01'"));
        }, djhLockKey(QStringLiteral("ZS"), today), 300);
        ASSERT_EQ(other.waitHeld(), QString());
        c = saveHandout(n, tillMark, handoutFigures(n, tillMark), sale, {}, {}, nullptr);
        other.join();
    }
    EXPECT_EQ(c.kind, RuleCheck::Kind::Ask);
    EXPECT_EQ(c.text, handoutShortQuestion(QStringLiteral("保温杯"), 0));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_zsd")), 0);
    EXPECT_NEAR(stock("ZP01"), 0, 1e-9);
}

}  // namespace
