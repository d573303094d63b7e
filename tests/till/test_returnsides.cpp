#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>

#include "core/comm.h"
#include "core/formats.h"
#include "core/doc/approval.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/ledger/posting.h"
#include "core/rounding.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "core/rights.h"
#include "sales/salesrules.h"
#include "sales/xsdjcxrules.h"
#include "sales/xsth.h"
#include "sales/xsth_check.h"
#include "sales/xsthrules.h"
#include "statistics/spxsphrules.h"
#include "statistics/spxstjrules.h"
#include "statistics/statpattern.h"
#include "statistics/yyfx.h"
#include "statistics/yyfxrules.h"
#include "tests/support/agreeing.h"
#include "tests/till/tillfixture.h"
#include "till/posreturn.h"
#include "till/posxs_th.h"
#include "till/zszprules.h"

// A till ticket taken back at the till and through the back office's whole-sale return: whichever
// side comes first, the goods and the money come back once, and the ticket stays as long as a
// return names it.

namespace {

const QString kPartRefusal = QStringLiteral("该单据已经进行过退货，不能再整单退货！");

class ReturnSidesTest : public TillTest {
protected:
    static double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

    // What a refund moves: the goods' stock (book, physical and batches), the cash journal, the
    // member's stored value and the returns booked.
    struct Books {
        double book, physical, batches, cash, stored;
        int returns;
        bool operator==(const Books&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& o, const Books& b)
    {
        return o << "book " << b.book << " physical " << b.physical << " batches " << b.batches << " cash " << b.cash << " stored "
                 << b.stored << " returns " << b.returns;
    }
    static Books books()
    {
        return {value(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")),
                value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")),
                value(QStringLiteral("select sum(t_sl) from jxc_tkc where g_sn='10000001'")),
                value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")),
                value(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn='200001'")),
                count(QStringLiteral("select count(*) from jxc_xsthd"))};
    }

    // Two boxes of 阿莫西林胶囊, in cash or, for the member, from the stored value.
    QString ticket(bool stored)
    {
        if (!stored)
            return sell(QStringLiteral("6901001"), 2);
        return sell(QStringLiteral("6901001"), 2, [](PosPayment& p) { p.zffs = kTenderCard; }, QStringLiteral("HY100001"));
    }

    // The till's copy of what is left of the ticket, at `quantity` a line when given.
    QString tillCopy(const QString& sale, int* copied = nullptr, const QString& quantity = {})
    {
        QString no = newReturnNumber(tillMark);
        const int n = copyReturnLines(no, findReturnSale(sale), tillMark);
        if (copied)
            *copied = n;
        if (!quantity.isEmpty()) {
            for (const QVariant& id : ids(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn<>'00000000'"), {no}))
                EXPECT_EQ(changeReturnQuantity(id.toInt(), quantity, tillMark), QString());
        }
        return no;
    }
    PosReturnResult tillPost(const QString& no, const QString& sale)
    {
        return postPosReturn(no, findReturnSale(sale), proposedRefund(no, tillMark), tillMark);
    }

    // The back office's whole-sale return of the ticket as its window does it: the refusal it shows
    // first, the one its preparation reads under the posting lock (nothing copied then), then the
    // save (with approval unless `pending`) of the lines copied, refused or giving the number saved.
    struct OfficeReturn {
        QString shown, pressRefusal, saveRefusal, saved;
    };
    // `keptOut`: the goods whose line the clerk deletes before saving.
    static OfficeReturn officeReturn(const QString& sale, bool pending = false, const QString& keptOut = {})
    {
        OfficeReturn r{wholeXsthRefusal(sale), {}, {}};
        const XsthWholeSale w = prepareWholeXsth(sale, docOpeningNumber(xsthKind()), today());
        if (!w.found) {
            r.pressRefusal = w.refusal;
            return r;
        }
        XsthHeader h;
        h.partnerSn = w.khSn;
        h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = today();
        h.yfje = w.yfje;
        h.sfje = w.sfje;
        if (!keptOut.isEmpty()) {
            docDeleteEntryLine(xsthKind(), getSqlValue(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn=?"), {w.number, keptOut})
                                               .toLongLong());
            h.yfje = h.sfje = xsthEntryReceivable(w.number);
        }
        h.kmmc = QStringLiteral("现金");
        try {
            r.saved = saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, !pending, sale);
        } catch (const DbError& e) {
            r.saveRefusal = e.message();
            docDiscardEntry(xsthKind(), w.number);
        }
        return r;
    }

    static QVariantList ids(const QString& sql, const QVariantList& params)
    {
        QVariantList v;
        QSqlQuery& q = openSelect(sql, params);
        while (q.next())
            v << q.value(0);
        q.finish();
        return v;
    }
    // An approved return is to be taken back before it is deleted.
    static QString reversalRefusal(const QString& named, bool approved)
    {
        return QStringLiteral("该单据已有退货信息，不能取消审核！请先") + (approved ? QStringLiteral("取消审核并删除") : QStringLiteral("删除"))
               + QStringLiteral("销售退货单“") + named + QStringLiteral("”，然后再取消审核！");
    }
};

// The till takes back one of the two boxes first: the back office's whole return is refused in
// its window and again as it is prepared, copying nothing, for a cash ticket and a member's
// stored-value one alike, and books nothing; the till may still take back the other box.
TEST_F(ReturnSidesTest, AfterTheTillsReturnTheBackOfficeCannotReturnTheTicketWhole)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored value" : "cash");
        const QString sale = ticket(stored);
        const Books sold = books();
        const PosReturnResult back = tillPost(tillCopy(sale, nullptr, QStringLiteral("1")), sale);
        ASSERT_EQ(back.refusal, QString());
        const Books returned = books();
        EXPECT_EQ(returned.physical, sold.physical + 1);
        EXPECT_EQ(returned.batches, sold.batches + 1);
        EXPECT_EQ(returned.returns, sold.returns + 1);

        const OfficeReturn office = officeReturn(sale);
        EXPECT_EQ(office.shown, kPartRefusal);
        EXPECT_EQ(office.pressRefusal, kPartRefusal);
        EXPECT_EQ(office.saved, QString());
        EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthsp b where b.gl_djh2=? and not exists "
                                       "(select 1 from jxc_xsthd h where h.gl_djh=b.gl_djh)"),
                        {sale}),
                  0);
        EXPECT_EQ(books(), returned);
        EXPECT_EQ(getSqlValue(QStringLiteral("select coalesce(ls_th,0) from jxc_lsxsd where gl_djh=?"), {sale}), QStringLiteral("0"));

        int copied = 0;
        const QString no = tillCopy(sale, &copied);
        EXPECT_EQ(copied, 1);
        EXPECT_NEAR(value(QStringLiteral("select th_sl from jxc_xsthsp where gl_djh=?"), {no}), 1, 1e-9);
        dropReturnLines(no, tillMark);
    }
}

// The back office returns the ticket whole first: a copy the till made before is refused at its
// posting, a copy made after finds nothing left, for a cash ticket and a stored-value one alike.
TEST_F(ReturnSidesTest, AfterTheBackOfficesWholeReturnTheTillFindsNothingLeft)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored value" : "cash");
        const QString sale = ticket(stored);
        const Books sold = books();
        int copied = 0;
        const QString early = tillCopy(sale, &copied);
        ASSERT_EQ(copied, 1);

        const OfficeReturn office = officeReturn(sale);
        ASSERT_EQ(office.shown, QString());
        ASSERT_EQ(office.saveRefusal, QString());
        const Books returned = books();
        EXPECT_EQ(returned.book, sold.book + 2);
        EXPECT_EQ(returned.physical, sold.physical + 2);
        EXPECT_EQ(returned.returns, sold.returns + 1);

        const PosReturnResult late = tillPost(early, sale);
        EXPECT_EQ(late.refusal, QStringLiteral("商品“阿莫西林胶囊”的退货数量超过了可退数量，请重新输入销售单号！"));
        dropReturnLines(early, tillMark);
        const QString again = tillCopy(sale, &copied);
        EXPECT_EQ(copied, 0);
        EXPECT_EQ(tillPost(again, sale).refusal, QStringLiteral("列表中没有退货商品！"));
        EXPECT_EQ(books(), returned);
    }
}

// A line the clerk deleted from the whole return before saving stays the ticket's: the till may
// still take back that line and only it, pending or approved, and nothing is left after.
TEST_F(ReturnSidesTest, ALineKeptOutOfTheWholeReturnStaysTheTills)
{
    for (const bool pending : {true, false}) {
        SCOPED_TRACE(pending ? "pending" : "approved");
        const QString sale = sell({QStringLiteral("6901001"), QStringLiteral("6901002")}, 2);
        const OfficeReturn office = officeReturn(sale, pending, QStringLiteral("10000002"));
        ASSERT_EQ(office.saveRefusal, QString());
        EXPECT_EQ(wholeXsthRefusal(sale), QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
        int copied = 0;
        const QString no = tillCopy(sale, &copied);
        ASSERT_EQ(copied, 1);
        EXPECT_EQ(getSqlValue(QStringLiteral("select g_sn from jxc_xsthsp where gl_djh=?"), {no}), QStringLiteral("10000002"));
        EXPECT_NEAR(value(QStringLiteral("select th_sl from jxc_xsthsp where gl_djh=?"), {no}), 2, 1e-9);
        const double stock = value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000002' and ck_sn='100001'"));
        ASSERT_EQ(tillPost(no, sale).refusal, QString());
        EXPECT_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000002' and ck_sn='100001'")), stock + 2);
        const QString again = tillCopy(sale, &copied);
        EXPECT_EQ(copied, 0);
        dropReturnLines(again, tillMark);
    }
}

// A ticket the back office returned whole, still pending or approved, gets no gift handout.
TEST_F(ReturnSidesTest, ATicketReturnedWholeInTheBackOfficeGetsNoHandout)
{
    insertRow(QStringLiteral("jxc_zpxx"), {{"zp_sn", "ZP01"}, {"zp_name", "保温杯"}, {"zp_jm", "BWB"}, {"zp_sl", 3}, {"zp_jf", 10}});
    for (const bool pending : {true, false}) {
        SCOPED_TRACE(pending ? "pending" : "approved");
        const QString sale = ticket(false);
        ASSERT_EQ(officeReturn(sale, pending).saveRefusal, QString());
        EXPECT_EQ(findHandoutSale(sale).refusal, QStringLiteral("该销售单据商品已全部退货，不能赠送赠品！"));
        const QString no = addHandoutLine(newHandoutNumber(tillMark), QStringLiteral("ZP01"), tillMark);
        QString saved;
        const RuleCheck c = saveHandout(no, tillMark, handoutFigures(no, tillMark), sale, {}, {}, &saved);
        EXPECT_EQ(c.text, QStringLiteral("该销售单据商品已全部退货，不能赠送赠品！"));
        EXPECT_TRUE(saved.isEmpty());
        dropHandoutLines(no, tillMark);
    }
    EXPECT_EQ(value(QStringLiteral("select zp_sl from jxc_zpxx where zp_sn='ZP01'")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_zsd")), 0);
}

// The back office cannot take back a ticket's approval while a return names it, the till's or its
// own whole return: the ticket, its cash and the goods stay as they are. Once the pending return is
// deleted the approval can go.
TEST_F(ReturnSidesTest, ATicketAReturnNamesKeepsItsApproval)
{
    const QString tillReturned = ticket(true);
    const QString tillBack = tillPost(tillCopy(tillReturned, nullptr, QStringLiteral("1")), tillReturned).djh;
    ASSERT_FALSE(tillBack.isEmpty());
    const QString officeReturned = ticket(false);
    const OfficeReturn office = officeReturn(officeReturned, true);
    ASSERT_EQ(office.saveRefusal, QString());

    const Books before = books();
    const struct {
        QString sale, named;
        bool approved;
    } cases[] = {{tillReturned, tillBack, true}, {officeReturned, office.saved, false}};
    for (const auto& [sale, named, approved] : cases) {
        SCOPED_TRACE(sale.toStdString());
        const DocOutcome o = unCheckXsDocument(XsView::Documents, sale);
        EXPECT_EQ(o.result, DocResult::Refused);
        EXPECT_EQ(o.message, reversalRefusal(named, approved));
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxsd where gl_djh=?"), {sale}), 1);
        EXPECT_EQ(count(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {sale}), 1);
    }
    EXPECT_EQ(books(), before);

    deletePendingXsth(office.saved);
    const DocOutcome o = answering([&](const ApprovalRequest& r) { return unCheckXsDocument(XsView::Documents, officeReturned, r); }, {},
                                   [](const QString&) { return true; });
    EXPECT_EQ(o.result, DocResult::Done) << o.message.toStdString();
    EXPECT_EQ(books().physical, before.physical + 2);
}

// The back office takes the ticket's approval back while the till's return screen holds it: the
// till's posting reads the sale again under the lock and refunds nothing.
TEST_F(ReturnSidesTest, ATicketTakenBackInTheBackOfficeIsNotReturnedAtTheTill)
{
    const QString sale = ticket(false);
    const PosReturnSale shown = findReturnSale(sale);
    const QString no = tillCopy(sale);
    const DocOutcome o = answering([&](const ApprovalRequest& r) { return unCheckXsDocument(XsView::Documents, sale, r); }, {},
                                   [](const QString&) { return true; });
    ASSERT_EQ(o.result, DocResult::Done) << o.message.toStdString();
    const Books before = books();
    const PosReturnResult r = postPosReturn(no, shown, proposedRefund(no, tillMark), tillMark);
    EXPECT_EQ(r.refusal, QStringLiteral("商品销售单【") + sale + QStringLiteral("】没有审核或已经取消审核，\r\n\r\n不能退货！"));
    EXPECT_EQ(books(), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthd")), before.returns);
}

// A ticket with nothing left to return, taken back at the till or by the back office's whole
// return: the return window says why, naming that return, and keeps no lines for F5 (an earlier
// look-up's go too); the window tells where a ticket is returned.
TEST_F(ReturnSidesTest, TheReturnWindowSaysWhyATicketHasNothingLeft)
{
    const struct {
        const char* what;
        std::function<QString(const QString&)> returnAll;
    } rows[] = {
        {"the till",
         [this](const QString& sale) {
             const PosReturnResult r = tillPost(tillCopy(sale), sale);
             EXPECT_EQ(r.refusal, QString());
             return r.djh;
         }},
        {"the back office's whole return",
         [](const QString& sale) {
             const OfficeReturn r = officeReturn(sale);
             EXPECT_EQ(r.saveRefusal, QString());
             return r.saved;
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const QString sale = ticket(false);
        const QString by = r.returnAll(sale);
        ASSERT_FALSE(by.isEmpty());
        const QString open = ticket(false);
        TF_Posxs_Th th;
        th.FormActivate();
        EXPECT_TRUE(th.lhint->isVisibleTo(&th));
        EXPECT_TRUE(th.lhint->text().contains(QStringLiteral("整单退货"))) << th.lhint->text().toStdString();
        th.txsdh->setText(open);
        ASSERT_TRUE(th.lookUpSale());
        ASSERT_GT(th.Q_Posth->rowCount(), 0);
        prompt->clear();
        th.txsdh->setText(sale);
        EXPECT_FALSE(th.lookUpSale());
        EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("该销售单商品已全部退货（退货单号：") + by + QStringLiteral("）！")});
        EXPECT_EQ(th.Q_Posth->rowCount(), 0);
        const Books before = books();
        EXPECT_FALSE(th.btnOkClick());
        EXPECT_EQ(books(), before);
    }
}

// Another station writes a return of the ticket under the posting lock while the back office saves
// its whole return or takes back the ticket's approval: each waits for the lock, then sees the
// return and writes nothing.
TEST_F(ReturnSidesTest, AReturnWrittenMeanwhileElsewhereIsSeenUnderThePostingLock)
{
    const QString sale = ticket(false);
    const QString lineId = getSqlValue(QStringLiteral("select id from jxc_lsxssp where gl_djh=?"), {sale});
    const auto tillReturnsOneBox = [sale, lineId](const QString& number) {
        return [sale, lineId, number](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_status) values (?,'100001','100001',1)"));
            q.addBindValue(number);
            if (!q.exec())
                return false;
            q.prepare(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,a_name,gl_djh2,id2) values (?,'10000001',1,'till2',?,?)"));
            q.addBindValue(number);
            q.addBindValue(sale);
            q.addBindValue(lineId.toInt());
            return q.exec();
        };
    };
    const XsthWholeSale w = prepareWholeXsth(sale, docOpeningNumber(xsthKind()), today());
    ASSERT_TRUE(w.found);
    XsthHeader h;
    h.partnerSn = w.khSn;
    h.ckSn = QStringLiteral("100001");
    h.uSn = QStringLiteral("1001");
    h.date = today();
    h.yfje = w.yfje;
    QString refusal;
    {
        OtherWorkstation other(*this, tillReturnsOneBox(QStringLiteral("XT00000099998")), kPostingLockKey, 300);
        ASSERT_EQ(other.waitHeld(), QString());
        try {
            saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, false, sale);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        other.join();
    }
    EXPECT_EQ(refusal, kPartRefusal);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthd where gl_djh<>'XT00000099998'")), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select coalesce(ls_th,0) from jxc_lsxsd where gl_djh=?"), {sale}), QStringLiteral("0"));
    docDiscardEntry(xsthKind(), w.number);

    execSql(QStringLiteral("delete from jxc_xsthsp where gl_djh='XT00000099998'"));
    execSql(QStringLiteral("delete from jxc_xsthd where gl_djh='XT00000099998'"));
    const Books before = books();
    DocOutcome o;
    {
        OtherWorkstation other(*this, tillReturnsOneBox(QStringLiteral("XT00000099997")), kPostingLockKey, 300);
        ASSERT_EQ(other.waitHeld(), QString());
        o = unapproveDocument(spxsKind(), sale, {});
        other.join();
    }
    EXPECT_EQ(o.result, DocResult::Refused);
    EXPECT_EQ(o.message, reversalRefusal(QStringLiteral("XT00000099997"), true));
    EXPECT_EQ(books().physical, before.physical);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxsd where gl_djh=?"), {sale}), 1);
}

// A ticket paid at its due rounded to cents, cut to the payment decimals or lowered by 抹零 comes
// back whole at the till or through the back office's return window: saved at once, its header
// states its lines, it gives back what the ticket took, and the cash journal, the goods and the
// customer's balance stand where they stood before the ticket, whether the difference goes to a
// difference line or is spread.
TEST_F(ReturnSidesTest, AWholeReturnOfATicketGivesBackWhatTheTicketTook)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 20);
    // The sale screen loads the settings when it opens: the cases' settings come after.
    screen();
    rightSj = rightCbj = true;
    struct Standing {
        double cash, stock, batches, owed;
    };
    const auto standing = [] {
        return Standing{value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")),
                        value(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn='10000003' and ck_sn='100001'")),
                        value(QStringLiteral("select sum(t_sl) from jxc_tkc where g_sn='10000003'")),
                        value(QStringLiteral("select coalesce(sum(k_yfje-k_sfje),0) from jxc_ysyfk where k_type='kh'"))};
    };
    // The back office's window takes the ticket whole, saves it pending and approves it through
    // the approval dialog as shown; `reopened`: saved from a window opened again on the entry.
    const auto officeReturn = [this](const QString& sale, bool reopened) {
        const auto window = [] {
            auto w = std::make_unique<TF_Xsth>();
            w->runModal = [](QDialog& d) {
                auto* c = dynamic_cast<TF_Xsth_Check*>(&d);
                return c && c->btnOKClick() == DocResult::Done ? int(QDialog::Accepted) : int(QDialog::Rejected);
            };
            return w;
        };
        std::unique_ptr<TF_Xsth> w = window();
        EXPECT_TRUE(w->takeWholeSale(sale));
        if (reopened)
            w = window();
        w->FormActivate();
        prompt->answers = {Prompt::Answer::Yes};
        if (!w->btnOKClick()) {
            ADD_FAILURE() << prompt->texts().join(QLatin1Char('|')).toStdString();
            return QString();
        }
        const QString saved = getSqlValue(QStringLiteral("select ls_fdmc from jxc_lsxsd where gl_djh=?"), {sale});
        w->cxTab->setCurrentIndex(1);
        w->pendingTab->search();
        w->pendingTab->select(saved);
        w->checkPendingClick();
        EXPECT_EQ(count(QStringLiteral("select th_status from jxc_xsthd where gl_djh=?"), {saved}), 1)
            << prompt->texts().join(QLatin1Char('|')).toStdString();
        return saved;
    };
    struct Case {
        const char* name;
        bool member;
        const char* decimals;
        double ml;
    };
    const Case cases[] = {{"member at 0.9 of 12.35", true, "2", 0},
                          {"whole yuan", false, "0", 0},
                          {"one decimal", false, "1", 0},
                          {"抹零 0.35", false, "2", 0.35},
                          {"member with 抹零 0.12", true, "2", 0.12}};
    for (const char* way : {"1", "0"}) {
        for (const Case& c : cases) {
            enum Side { Office, OfficeReopened, Till };
            for (const Side side : {Office, OfficeReopened, Till}) {
                SCOPED_TRACE(std::string(c.name) + (side == Office ? ", back office" : side == OfficeReopened ? ", back office opened again" : ", till")
                             + ", cs_xsjgts " + way);
                csXsjgts = QLatin1String(way);
                csPosfkws = QLatin1String(c.decimals);
                const Standing before = standing();
                const QString sale = sell(
                    QStringLiteral("6901003"), 1,
                    paidCut(c.ml),
                    c.member ? QStringLiteral("HY100001") : QString());
                const double took = value(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=?"), {sale});
                const QString back = side == Till ? tillPost(tillCopy(sale), sale).djh : officeReturn(sale, side == OfficeReopened);
                ASSERT_FALSE(back.isEmpty());
                EXPECT_NEAR(-value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {back}),
                            value(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?"), {back}), 5e-7)
                    << "the header states its lines";
                EXPECT_NEAR(-value(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=?"), {back}), took, 5e-7);
                const Standing after = standing();
                EXPECT_NEAR(after.cash, before.cash, 5e-7);
                EXPECT_NEAR(after.owed, before.owed, 5e-7);
                EXPECT_DOUBLE_EQ(after.stock, before.stock);
                EXPECT_DOUBLE_EQ(after.batches, before.batches);
            }
        }
    }
}

// A ticket of 12.35 cut to whole yuan took 12.00; its whole return in the back office states the
// cut in its difference line. Whatever lines the clerk deletes, the return gives back no more than
// the ticket took: its save from the entry and the pending tab's deletion state the cut again, and
// every approval of a return left without it (as an older program could store it), and a refund
// typed above in the approval dialog, are refused; the cash, the stock and the ticket stay as they
// were.
TEST_F(ReturnSidesTest, AWholeReturnGivesBackNoMoreThanTheTicketTookWhateverLinesAreDeleted)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 20);
    screen();
    csXsjgts = QStringLiteral("1");
    csPosfkws = QStringLiteral("0");
    const QString sale = sell(QStringLiteral("6901003"), 1, paidCut());
    const auto standing = [] {
        return QStringList{getSqlValue(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")),
                           getSqlValue(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn='10000003' and ck_sn='100001'")),
                           getSqlValue(QStringLiteral("select sum(t_sl) from jxc_tkc where g_sn='10000003'")),
                           getSqlValue(QStringLiteral("select count(*) from jxc_xsthd where th_status=1"))};
    };
    const QStringList before = standing();
    const auto refusal = [&sale](const char* refund) {
        return QStringLiteral("退货金额") + QLatin1String(refund) + QStringLiteral("元超过了销售单“") + sale
               + QStringLiteral("”还可退的12.00元，不能退货！");
    };

    // Deleted in the entry before saving: the save states the cut again, the return saved pending at 12.00.
    {
        const OfficeReturn r = officeReturn(sale, true, kDifferenceGoods);
        ASSERT_EQ(r.saveRefusal, QString());
        EXPECT_NEAR(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {r.saved}), -12, 5e-7);
        deletePendingXsth(r.saved);
        EXPECT_EQ(getSqlValue(QStringLiteral("select ls_th from jxc_lsxsd where gl_djh=?"), {sale}), QStringLiteral("0"));
        EXPECT_EQ(standing(), before);
    }

    // Saved pending at 12.00, its difference line deleted on the pending tab.
    const OfficeReturn r = officeReturn(sale, true);
    ASSERT_FALSE(r.saved.isEmpty()) << r.saveRefusal.toStdString();
    const QString line = QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn='00000000'");
    QString deleted;
    try {
        deleteXsthPendingLine(getSqlValue(line, {r.saved}).toLongLong(), r.saved);
    } catch (const DbError& e) {
        deleted = e.message();
    }
    EXPECT_EQ(deleted, QString());
    EXPECT_FALSE(getSqlValue(line, {r.saved}).isEmpty());
    EXPECT_NEAR(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {r.saved}), -12, 5e-7);

    // Approved through the dialog with the refund typed above what the ticket took.
    const DocApproval typed{1, 12.35, QStringLiteral("现金"), {}};
    DocOutcome o = approveDocument(xsthKind(), r.saved, {.confirmed = &typed, .answeredAll = true});
    EXPECT_EQ(o.result, DocResult::Refused);
    EXPECT_EQ(o.message, refusal("12.35"));

    // Stored without its difference line: through the dialog as shown and by 审核全部.
    execSql(QStringLiteral("delete from jxc_xsthsp where gl_djh=? and g_sn='00000000'"), {r.saved});
    execSql(QStringLiteral("update jxc_xsthd set th_yfje=-12.35, th_sfje=-12.35 where gl_djh=?"), {r.saved});
    const DocApproval shown{1, 12.35, QStringLiteral("现金"), {}};
    o = approveDocument(xsthKind(), r.saved, {.confirmed = &shown, .answeredAll = true});
    EXPECT_EQ(o.result, DocResult::Refused);
    EXPECT_EQ(o.message, refusal("12.35"));
    const ApproveAllOutcome all = approveAllDocuments(xsthKind(), {r.saved}, [](const QString&) { return true; });
    EXPECT_EQ(all.approved, 0);
    ASSERT_EQ(all.messages.size(), 1);
    EXPECT_EQ(all.messages.at(0).text, refusal("12.35"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_xsthd where gl_djh=?"), {r.saved}), QStringLiteral("0"));
    EXPECT_EQ(standing(), before);

    // The entry without its difference line approved at saving pays the 12.00 the ticket took.
    deletePendingXsth(r.saved);
    const double cashBefore = value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh"));
    const OfficeReturn approved = officeReturn(sale, false, kDifferenceGoods);
    ASSERT_EQ(approved.saveRefusal, QString());
    EXPECT_NEAR(cashBefore - value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")), 12, 5e-7);
}

// The cashier refunded the first of two boxes 2.00 below its offer; what the cashier kept back was
// not left to give. A back-office return of the second box is bounded by the box, not by the box
// and the 2.00, however its refund is typed in the approval dialog.
TEST_F(ReturnSidesTest, ARefundTheCashierLoweredIsNotGivenBackByTheBackOffice)
{
    const QString sale = ticket(false);
    const double box = value(QStringLiteral("select 1.0*ls_zje/ls_sl from jxc_lsxssp where gl_djh=? and g_sn='10000001'"), {sale});
    const QString no = tillCopy(sale, nullptr, QStringLiteral("1"));
    const double offer = proposedRefund(no, tillMark).toDouble();
    ASSERT_NEAR(offer, box, 5e-7);
    ASSERT_EQ(postPosReturn(no, findReturnSale(sale), QString::number(offer - 2, 'f', 2), tillMark).refusal, QString());

    const QString office = QStringLiteral("XT0000000009");
    execSql(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,u_sn,th_xsrq,th_yfje,th_sfje,th_jsfs,th_kmmc,th_status,a_name) "
                           "select ?,kh_sn,ck_sn,u_sn,?,?,?,1,'现金',0,? from jxc_lsxsd where gl_djh=?"),
            {office, today(), -box, -box, adminName, sale});
    execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_zsl,th_dj,th_je,th_zje,th_dzl,g_zhxs,id2,gl_djh2,t_ph,t_yxq,t_scrq,t_mjph,"
                           "dw_name,a_name) select ?,g_sn,1,1,ls_dj,1.0*ls_zje/ls_sl,1.0*ls_zje/ls_sl,ls_dzl,g_zhxs,id,gl_djh,t_ph,t_yxq,t_scrq,"
                           "t_mjph,dw_name,? from jxc_lsxssp where gl_djh=? and g_sn='10000001'"),
            {office, adminName, sale});
    const Books before = books();
    const DocApproval typed{1, box + 1, QStringLiteral("现金"), {}};
    const DocOutcome o = approveDocument(xsthKind(), office, {.confirmed = &typed, .answeredAll = true});
    EXPECT_EQ(o.result, DocResult::Refused);
    EXPECT_EQ(o.message, QStringLiteral("退货金额") + QString::number(box + 1, 'f', 2) + QStringLiteral("元超过了销售单“") + sale
                             + QStringLiteral("”还可退的") + QString::number(box, 'f', 2) + QStringLiteral("元，不能退货！"));
    EXPECT_EQ(books(), before);
    // As it stands, the box is given back at its value.
    const DocApproval shown{1, box, QStringLiteral("现金"), {}};
    EXPECT_EQ(approveDocument(xsthKind(), office, {.confirmed = &shown, .answeredAll = true}).result, DocResult::Done);
}

// A ticket cut to whole yuan comes back at the till a box at a time: the first box gives back its
// total less its share of the cut to the nearest yuan, the last what is left of what the ticket
// took, so the returns give back the ticket's 24 and not 26, each stating its lines.
TEST_F(ReturnSidesTest, ReturnsOfATicketBoxByBoxGiveBackWhatTheTicketTook)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 20);
    screen();
    csPosfkws = QStringLiteral("0");
    const QString sale = sell(QStringLiteral("6901003"), 2, paidCut());
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")), 24);
    QStringList refunds;
    for (int box = 0; box < 2; ++box) {
        const QString no = tillCopy(sale, nullptr, QStringLiteral("1"));
        refunds << proposedRefund(no, tillMark);
        const PosReturnResult r = tillPost(no, sale);
        ASSERT_EQ(r.refusal, QString());
        EXPECT_NEAR(-value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {r.djh}),
                    value(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?"), {r.djh}), 5e-7);
    }
    EXPECT_EQ(refunds, (QStringList{QStringLiteral("12"), QStringLiteral("12")}));
    EXPECT_NEAR(value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")), 0, 5e-7);
    EXPECT_FALSE(nothingLeftToReturn(sale).isEmpty());
}

// What the statistics show of the day's sales net of returns, from every list that sums them: the
// business analysis (lines and ledger), the sales statistics per customer and per goods, and the
// sales ranking per goods.
struct SalesFigures {
    double lines = 0, ledger = 0, profit = 0, byCustomer = 0, customerProfit = 0;
    std::map<QString, double> byGoods, ranking;
};

SalesFigures salesFigures()
{
    const QDate d = QDate::currentDate();
    SalesFigures f;
    const OverviewFigures o = businessOverview({d, d});
    f.lines = o.xsje - o.xsthje;
    f.ledger = o.xszje;
    f.profit = o.xslr;
    const auto each = [](const PagedSelect& q, const std::function<void(StatModel&, int)>& row) {
        StatModel m;
        m.setQuery(q);
        m.loadAll();
        for (int r = 0; r < m.rowCount(); ++r)
            row(m, r);
    };
    each(customerSalesQuery({.from = d, .to = d}), [&](StatModel& m, int r) {
        f.byCustomer += m.number(r, "xsje");
        f.customerProfit += m.number(r, "xslr");
    });
    each(saleGoodsQuery({.from = d, .to = d}, true), [&](StatModel& m, int r) { f.byGoods[m.text(r, "g_sn")] += m.number(r, "zje"); });
    each(salesRankingQuery({.from = d, .to = d}), [&](StatModel& m, int r) { f.ranking[m.text(r, "g_sn")] += m.number(r, "xsje"); });
    return f;
}

// Per goods, what `after` shows beyond `before`.
std::map<QString, double> moved(const std::map<QString, double>& before, const std::map<QString, double>& after)
{
    std::map<QString, double> out;
    for (const auto& [g, v] : after)
        out[g] += v;
    for (const auto& [g, v] : before)
        out[g] -= v;
    return out;
}

bool inPlaces(double amount, int places) { return std::fabs(amount * std::pow(10.0, places) - std::round(amount * std::pow(10.0, places))) < 1e-6; }

// The back office's return window takes the ticket whole, leaves out the line of `keptOut` when
// given (删除商品 in the entry), saves it pending and approves it through the approval dialog as
// shown. Returns the refund the window showed and the number saved.
std::pair<double, QString> officeWindowReturn(ScriptedPrompt& prompt, const QString& sale, const QString& keptOut = {})
{
    TF_Xsth w;
    w.runModal = [](QDialog& d) {
        auto* c = dynamic_cast<TF_Xsth_Check*>(&d);
        return c && c->btnOKClick() == DocResult::Done ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    if (!w.takeWholeSale(sale)) {
        ADD_FAILURE() << prompt.texts().join(QLatin1Char('|')).toStdString();
        return {};
    }
    if (!keptOut.isEmpty()) {
        for (int r = 0; r < w.Q_Lines.rowCount(); ++r) {
            if (w.Q_Lines.data(w.Q_Lines.index(r, 0)).toString() == keptOut)
                w.gridLines->view()->setCurrentIndex(w.Q_Lines.index(r, 0));
        }
        prompt.answers = {Prompt::Answer::Yes};
        w.btnDelClick();
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=? and g_sn=?"), {w.lsn->text(), keptOut}).toInt(), 0);
    }
    const double shown = w.tyfje->value();
    prompt.answers = {Prompt::Answer::Yes};
    if (!w.btnOKClick()) {
        ADD_FAILURE() << prompt.texts().join(QLatin1Char('|')).toStdString();
        return {};
    }
    const QString saved = getSqlValue(QStringLiteral("select ls_fdmc from jxc_lsxsd where gl_djh=?"), {sale});
    w.cxTab->setCurrentIndex(1);
    w.pendingTab->search();
    w.pendingTab->select(saved);
    w.checkPendingClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_xsthd where gl_djh=?"), {saved}), QStringLiteral("1"))
        << prompt.texts().join(QLatin1Char('|')).toStdString();
    return {shown, saved};
}

// A ticket of 板蓝根颗粒 12.35 and 阿莫西林胶囊 12.50, paid at a member's 0.9 rounded to the
// cent, cut to whole yuan or lowered by 抹零, comes back whole in the back office, in the back
// office without the 阿莫西林 line then at the till, or at the till the 阿莫西林 first (the cashier
// lowering that refund by 2.00) then the rest. Whether the ticket states its rounding in a
// difference line or spread over its goods: every refund is in the payment decimals, the last
// takes what is left of the rounding but never the cashier's deduction, each document's header
// states its lines, and the statistics, the profit and the cash journal move by what the
// customer left behind: nothing, or the deduction.
TEST_F(ReturnSidesTest, ATicketAndItsReturnsNetInTheStatisticsAndRefundInThePaymentDecimals)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 20);
    screen();
    rightSj = rightCbj = true;
    const auto cash = [] { return value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")); };
    struct Rounding {
        const char* name;
        bool member;
        const char* decimals;
        double ml;
    };
    const Rounding roundings[] = {{"member at 0.9", true, "2", 0}, {"whole yuan", false, "0", 0}, {"抹零 0.35", false, "2", 0.35}};
    enum Flow { OfficeWhole, OfficeThenTill, TillInParts };
    for (const char* way : {"1", "0"}) {
        for (const Rounding& c : roundings) {
            for (const Flow flow : {OfficeWhole, OfficeThenTill, TillInParts}) {
                SCOPED_TRACE(std::string(c.name)
                             + (flow == OfficeWhole ? ", whole in the back office" : flow == OfficeThenTill ? ", back office less a line, then the till" : ", the till in parts")
                             + ", cs_xsjgts " + way);
                csXsjgts = QLatin1String(way);
                csPosfkws = QLatin1String(c.decimals);
                const int places = QString::fromLatin1(c.decimals).toInt();
                const SalesFigures before = salesFigures();
                const double cashBefore = cash();
                form->setInitValue({});
                const QString sale = sell(
                    {QStringLiteral("6901003"), QStringLiteral("6901001")}, 1,
                    paidCut(c.ml),
                    c.member ? QStringLiteral("HY100001") : QString());
                ASSERT_FALSE(sale.isEmpty());
                const double took = value(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=?"), {sale});
                EXPECT_NEAR(value(QStringLiteral("select sum(ls_zje) from jxc_lsxssp where gl_djh=?"), {sale}), took, 5e-7)
                    << "the ticket's lines come to what it took";
                EXPECT_NEAR(value(QStringLiteral("select ls_yfje-(select sum(ls_zje) from jxc_lsxssp where gl_djh=? and g_sn<>'00000000') "
                                                 "from jxc_lsxsd where gl_djh=?"),
                                  {sale, sale}),
                            0, 5e-7)
                    << "the header owes its goods";

                // What the ticket's rounding took off its goods lines, which its returns share.
                const double cut = std::fabs(took - value(QStringLiteral("select sum(ls_zje) from jxc_lsxssp where gl_djh=? and g_sn<>'00000000'"), {sale}));
                std::vector<double> refunds;
                double kept = 0;
                const auto officeLine = [&](const char* gSn) {
                    return value(QStringLiteral("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn=?"), {sale, QLatin1String(gSn)});
                };
                if (flow == OfficeWhole) {
                    const auto [shown, back] = officeWindowReturn(*prompt, sale);
                    EXPECT_NEAR(shown, took, 5e-7);
                    refunds.push_back(-value(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=?"), {back}));
                } else if (flow == OfficeThenTill) {
                    const auto [shown, back] = officeWindowReturn(*prompt, sale, QStringLiteral("10000001"));
                    const double office = -value(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=?"), {back});
                    EXPECT_NEAR(office, shown, 5e-7) << "the cash journal books what the window showed";
                    EXPECT_LE(office, officeLine("10000003") + 5e-7) << "never above its goods";
                    EXPECT_NEAR(office, officeLine("10000003"), std::pow(10.0, -places) + cut) << "its goods with their share, to the payment decimals";
                    refunds.push_back(office);
                    const QString no = tillCopy(sale);
                    const QString proposed = proposedRefund(no, tillMark);
                    EXPECT_NEAR(proposed.toDouble(), took - office, 5e-7) << "the rest of what the ticket took";
                    const PosReturnResult r = tillPost(no, sale);
                    ASSERT_EQ(r.refusal, QString());
                    refunds.push_back(-value(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=?"), {r.djh}));
                } else {
                    QString no = tillCopy(sale);
                    for (const QVariant& id : ids(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn<>'10000001'"), {no}))
                        deleteReturnLine(id.toInt(), tillMark);
                    ASSERT_EQ(changeReturnQuantity(getSqlValue(QStringLiteral("select id from jxc_xsthsp where gl_djh=?"), {no}).toInt(),
                                                   QStringLiteral("1"), tillMark),
                              QString());
                    const double box = value(QStringLiteral("select th_zje from jxc_xsthsp where gl_djh=?"), {no});
                    const double first = proposedRefund(no, tillMark).toDouble();
                    EXPECT_LE(first, box + 5e-7) << "never above the box's value";
                    EXPECT_NEAR(first, box, std::pow(10.0, -places) + cut) << "the box with its share, to the payment decimals";
                    const PosReturnResult lowered = postPosReturn(no, findReturnSale(sale), QString::number(first - 2, 'f', 2), tillMark);
                    ASSERT_EQ(lowered.refusal, QString());
                    kept = 2;
                    refunds.push_back(first - 2);
                    no = tillCopy(sale);
                    const QString rest = proposedRefund(no, tillMark);
                    EXPECT_NEAR(rest.toDouble(), took - first, 5e-7) << "the rest of the ticket, the cashier's deduction left out";
                    const QString over = QString::number(rest.toDouble() + std::pow(10.0, -places), 'f', places);
                    EXPECT_EQ(postPosReturn(no, findReturnSale(sale), over, tillMark).refusal, QStringLiteral("退货金额不能大于商品总额！"));
                    const PosReturnResult r = tillPost(no, sale);
                    ASSERT_EQ(r.refusal, QString());
                    refunds.push_back(-value(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=?"), {r.djh}));
                }
                EXPECT_FALSE(nothingLeftToReturn(sale).isEmpty());
                double refunded = 0;
                for (const double r : refunds) {
                    EXPECT_TRUE(inPlaces(r, places)) << r;
                    refunded += r;
                }
                EXPECT_NEAR(refunded, took - kept, 5e-7);
                EXPECT_NEAR(value(QStringLiteral("select coalesce(sum(-h.th_yfje-(select sum(b.th_zje) from jxc_xsthsp b where b.gl_djh=h.gl_djh)),0) "
                                                 "from jxc_xsthd h where h.gl_djh in (select gl_djh from jxc_xsthsp where gl_djh2=?)"),
                                  {sale}),
                            0, 5e-7)
                    << "each return's header states its lines";
                EXPECT_NEAR(cash() - cashBefore, kept, 5e-7);

                const SalesFigures after = salesFigures();
                EXPECT_NEAR(after.lines - before.lines, kept, 5e-7) << "营业分析 by the lines";
                EXPECT_NEAR(after.ledger - before.ledger, kept, 5e-7) << "营业分析 by the ledger";
                EXPECT_NEAR(after.profit - before.profit, kept, 5e-7) << "营业分析 利润";
                EXPECT_NEAR(after.byCustomer - before.byCustomer, kept, 5e-7) << "销售统计 by customer";
                EXPECT_NEAR(after.customerProfit - before.customerProfit, kept, 5e-7);
                double goodsMoved = 0;
                for (const auto& [g, v] : moved(before.byGoods, after.byGoods)) {
                    goodsMoved += v;
                    // Goods brought back at what they were sold for leave nothing behind, the
                    // rounding's line no more than the goods.
                    if (kept == 0 && (flow == OfficeWhole || csXsjgts == QLatin1String("1")))
                        EXPECT_NEAR(v, 0, 5e-7) << "销售统计 by goods " << g.toStdString();
                }
                EXPECT_NEAR(goodsMoved, kept, 5e-7);
                double rankingMoved = 0;
                for (const auto& [g, v] : moved(before.ranking, after.ranking)) {
                    rankingMoved += v;
                    if (kept == 0 && (flow == OfficeWhole || csXsjgts == QLatin1String("1")))
                        EXPECT_NEAR(v, 0, 5e-7) << "商品销售排行 " << g.toStdString();
                }
                if (csXsjgts == QLatin1String("0"))
                    EXPECT_NEAR(rankingMoved, kept, 5e-7) << "spread over the goods, the ranking holds all of it";
            }
        }
    }
}

// A ticket of 12.35 cut to 12 yuan and returned whole through the back office's window leaves
// nothing in the business analysis: its sales and returns are the same 12 yuan, with no amount
// nor profit left over, whether the cut is a difference line or spread.
TEST_F(ReturnSidesTest, TheBusinessAnalysisShowsNothingOfAWholeYuanTicketReturnedWhole)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 20);
    screen();
    rightSj = rightCbj = true;
    csPosfkws = QStringLiteral("0");
    for (const char* way : {"1", "0"}) {
        SCOPED_TRACE(std::string("cs_xsjgts ") + way);
        csXsjgts = QLatin1String(way);
        execSql(QStringLiteral("delete from jxc_goodslist"));
        execSql(QStringLiteral("delete from jxc_glday"));
        execSql(QStringLiteral("update jxc_lsxsd set ls_status=0"));
        execSql(QStringLiteral("update jxc_xsthd set th_status=0"));
        const QString sale = sell(QStringLiteral("6901003"), 1, paidCut());
        ASSERT_FALSE(officeWindowReturn(*prompt, sale).second.isEmpty());
        TF_Yyfx w;
        w.FormActivate();
        QStringList shown;
        for (const char* f : {"xsds", "xsthds", "xsje", "xsthje", "xszje", "xscb", "xslr"})
            shown << QLatin1String(f) + QLatin1Char('=') + w.figure(QLatin1String(f));
        std::cout << "营业分析 (cs_xsjgts " << way << "): " << shown.join(QLatin1Char(' ')).toStdString() << std::endl;
        EXPECT_EQ(w.figure("xsds"), "1");
        EXPECT_EQ(w.figure("xsthds"), "1");
        EXPECT_EQ(w.figure("xsje"), "12元");
        EXPECT_EQ(w.figure("xsthje"), "12元");
        EXPECT_EQ(w.figure("xszje"), "0.00");
        EXPECT_EQ(w.figure("xscb"), "0元");
        EXPECT_EQ(w.figure("xslr"), "0元");
    }
}

// The clerk's line of a pending or unsaved return written again as the line editor writes it: the
// figures as it read them, at `quantity` when given.
void writeAsRead(qint64 id, double quantity, const QString& pending)
{
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn,dw_name,th_dj,th_dzl,th_tax,th_taxdj,th_sl,th_zje,th_je,th_taxje,t_ph,t_yxq,t_scrq,t_mjph "
                                             "from jxc_xsthsp where id=?"),
                              {id});
    EXPECT_TRUE(q.next());
    XsthLineValues v;
    const QString gSn = q.value(0).toString();
    v.unit = q.value(1).toString();
    v.price = q.value(2).toDouble();
    v.discount = q.value(3).toDouble();
    v.tax = q.value(4).toDouble();
    v.taxPrice = q.value(5).toDouble();
    const double n = q.value(6).toDouble();
    v.read = XsthLineValues::Read{.unit = v.unit, .price = v.price, .discount = v.discount, .tax = v.tax, .taxPrice = v.taxPrice,
                                  .total = q.value(7).toDouble() / n, .net = q.value(8).toDouble() / n, .taxAmount = q.value(9).toDouble() / n};
    v.quantity = quantity > 0 ? quantity : n;
    v.ph = q.value(10).toString();
    v.yxq = q.value(11).toString();
    v.scrq = q.value(12).toString();
    v.mjph = q.value(13).toString();
    q.finish();
    writeXsthLine(id, gSn, QStringLiteral("100001"), v, pending);
}

// A till ticket of 2 × 阿莫西林胶囊 12.50 and 2 × 板蓝根颗粒 12.35 (49.70), cut to whole yuan (49),
// to the cent or at a member's 0.9 cut to whole yuan (44). One box of 阿莫西林 comes back first: in
// the back office at 8.00, at the till lowered by 2.00 by the cashier, the same taken back in the
// back office, its line written again as it was and approved again (审核全部), or at the till at
// what it offered. Then the till takes the rest. Whether the ticket states its rounding in a
// difference line or spread: the rest is offered what the ticket took less the first refund and
// less what the clerk kept back below the box (the 8.00 price, the cashier's 2.00), in the payment
// decimals and never above what is left; the cash journal books it, and with nothing kept back
// each goods nets to nothing in the sales statistics and the ranking, the profit by what is kept.
TEST_F(ReturnSidesTest, TheLastGoodsTakeWhatIsLeftOfTheRoundingAndNoEarlierLowering)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 200);
    execSql(QStringLiteral("update jxc_tkc set t_sl=t_sl+200 where g_sn='10000001' and t_ph='A1'"));
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+200, kc_zsl=kc_zsl+200 where g_sn='10000001'"));
    screen();
    rightSj = rightCbj = true;
    const auto cash = [] { return value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")); };
    struct Rounding {
        const char* name;
        bool member;
        const char* decimals;
    };
    const Rounding roundings[] = {{"whole yuan", false, "0"}, {"2 decimals", false, "2"}, {"member at 0.9, whole yuan", true, "0"}};
    enum First { OfficeLowered, TillLowered, TakenBack, AsOffered };
    const char* firsts[] = {"back office at 8.00", "till lowered by 2.00", "till lowered, taken back and approved again", "till as offered"};
    for (const char* way : {"1", "0"}) {
        for (const Rounding& c : roundings) {
            for (const First first : {OfficeLowered, TillLowered, TakenBack, AsOffered}) {
                SCOPED_TRACE(std::string(c.name) + ", " + firsts[first] + ", cs_xsjgts " + way);
                csXsjgts = QLatin1String(way);
                csPosfkws = QLatin1String(c.decimals);
                const int places = QString::fromLatin1(c.decimals).toInt();
                const SalesFigures before = salesFigures();
                const double cashBefore = cash();
                form->setInitValue({});
                const QString sale = sell(
                    {QStringLiteral("6901003"), QStringLiteral("6901001")}, 2,
                    paidCut(),
                    c.member ? QStringLiteral("HY100001") : QString());
                ASSERT_FALSE(sale.isEmpty());
                const double took = cash() - cashBefore;
                const double box = value(QStringLiteral("select 1.0*sum(ls_zje)/sum(ls_sl) from jxc_lsxssp where gl_djh=? and g_sn='10000001'"), {sale});

                double refund = 0, kept = 0;
                const bool office = first == OfficeLowered;
                if (office) {
                    const double price = 8;
                    const XsthWholeSale w = prepareWholeXsth(sale, docOpeningNumber(xsthKind()), today());
                    ASSERT_TRUE(w.found) << w.refusal.toStdString();
                    docDeleteEntryLine(xsthKind(),
                                       getSqlValue(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn='10000003'"), {w.number}).toLongLong());
                    const qint64 line = getSqlValue(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn='10000001'"), {w.number}).toLongLong();
                    XsthLineValues v;
                    v.unit = QStringLiteral("盒");
                    v.price = price;
                    v.quantity = 1;
                    v.priceChanged();
                    v.ph = getSqlValue(QStringLiteral("select t_ph from jxc_xsthsp where id=?"), {line});
                    v.yxq = getSqlValue(QStringLiteral("select t_yxq from jxc_xsthsp where id=?"), {line});
                    v.scrq = getSqlValue(QStringLiteral("select t_scrq from jxc_xsthsp where id=?"), {line});
                    writeXsthLine(line, QStringLiteral("10000001"), QStringLiteral("100001"), v, {});
                    XsthHeader h;
                    h.partnerSn = QStringLiteral("100001");
                    h.ckSn = QStringLiteral("100001");
                    h.uSn = QStringLiteral("1001");
                    h.date = today();
                    h.yfje = h.sfje = docEntryFigures(xsthKind(), w.number).all;
                    h.kmmc = QStringLiteral("现金");
                    const QString saved = saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, true, sale);
                    refund = -value(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=?"), {saved});
                    EXPECT_NEAR(refund, price, std::pow(10.0, -places) + 0.36) << "its line with its share, to the payment decimals";
                    kept = box - price;
                } else {
                    QString no = tillCopy(sale);
                    for (const QVariant& id : ids(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn<>'10000001'"), {no}))
                        deleteReturnLine(id.toInt(), tillMark);
                    ASSERT_EQ(changeReturnQuantity(getSqlValue(QStringLiteral("select id from jxc_xsthsp where gl_djh=?"), {no}).toInt(),
                                                   QStringLiteral("1"), tillMark),
                              QString());
                    const double offered = proposedRefund(no, tillMark).toDouble();
                    kept = first == AsOffered ? 0 : 2;
                    const PosReturnResult r = postPosReturn(no, findReturnSale(sale), QString::number(offered - kept, 'f', 2), tillMark);
                    ASSERT_EQ(r.refusal, QString());
                    refund = offered - kept;
                    if (first == TakenBack) {
                        ASSERT_EQ(unapproveDocument(xsthKind(), r.djh, {.answeredAll = true}).result, DocResult::Done);
                        // A batch field corrected on the pending tab: the line as it was.
                        writeAsRead(getSqlValue(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn='10000001'"), {r.djh}).toLongLong(),
                                    0, r.djh);
                        EXPECT_NEAR(-value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {r.djh}), refund, 5e-7)
                            << "the cashier's lowering stays the return's";
                        const double cashThen = cash();
                        ASSERT_EQ(approveDocument(xsthKind(), r.djh, {.answeredAll = true}).result, DocResult::Done);
                        EXPECT_NEAR(cash() - cashThen, -refund, 5e-7);
                        EXPECT_NEAR(value(QStringLiteral("select th_yfje-th_sfje from jxc_xsthd where gl_djh=?"), {r.djh}), 0, 5e-7)
                            << "nothing left owed to the customer";
                    }
                }

                const QString no = tillCopy(sale);
                const double proposed = proposedRefund(no, tillMark).toDouble();
                const double unit = std::pow(10.0, places);
                const double exact = roundStored(took - refund - kept), left = took - refund - (office ? 0 : kept);
                double expected = roundHalfAway(exact, places);
                if (expected > left + 5e-7)
                    expected = std::floor(left * unit + 1e-6) / unit;
                std::cout << c.name << ", " << firsts[first] << ", cs_xsjgts " << way << ": took " << took
                          << ", first " << refund << ", last offered " << proposed << std::endl;
                EXPECT_NEAR(proposed, expected, 5e-7) << "what the source took, less the first refund and what the clerk kept back";
                const PosReturnResult r = tillPost(no, sale);
                ASSERT_EQ(r.refusal, QString());
                EXPECT_NEAR(value(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=?"), {r.djh}), -proposed, 5e-7) << "the cash journal";
                EXPECT_FALSE(nothingLeftToReturn(sale).isEmpty());
                const double net = cash() - cashBefore;
                EXPECT_NEAR(net, took - refund - proposed, 5e-7);

                const SalesFigures after = salesFigures();
                double goodsMoved = 0;
                for (const auto& [g, v] : moved(before.byGoods, after.byGoods)) {
                    goodsMoved += v;
                    if (kept == 0) {
                        EXPECT_NEAR(v, 0, 5e-7) << "销售统计 by goods " << g.toStdString();
                    }
                }
                EXPECT_NEAR(goodsMoved, net, 5e-7);
                EXPECT_NEAR(after.profit - before.profit, net, 5e-7) << "营业分析 利润";
                for (const auto& [g, v] : moved(before.ranking, after.ranking)) {
                    if (kept == 0) {
                        EXPECT_NEAR(v, 0, 5e-7) << "商品销售排行 " << g.toStdString();
                    }
                }
            }
        }
    }
}

// 3 × 板蓝根颗粒 12.35 at the till, cut to whole yuan (37), or at a member's 0.9 cut to whole yuan
// (33) or to the cent: taken back a box at a time at the till, or whole in the back office's entry
// with the quantity typed down to 1 and back to 3. Whether the ticket's rounding is a difference
// line or spread, a box short of the last gives back its share of the ticket's line to the
// payment decimals, rounded on the running total of the boxes so far, which never runs above their
// share; the last what is left, and all of it what the ticket took; the entry typed back gives back
// what the ticket took.
TEST_F(ReturnSidesTest, APartOfASpreadLineIsItsShareAndTheLastTakesTheRest)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 200);
    screen();
    rightSj = rightCbj = true;
    const auto cash = [] { return value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")); };
    struct Case {
        const char* name;
        bool member;
        const char* decimals;
        QStringList boxes;  // the till's refunds box by box
    };
    const Case cases[] = {{"whole yuan", false, "0", {"12", "12", "13"}},
                          {"member at 0.9, whole yuan", true, "0", {"11", "11", "11"}},
                          {"member at 0.9, 2 decimals", true, "2", {}}};
    for (const char* way : {"1", "0"}) {
        for (const Case& c : cases) {
            for (const bool boxByBox : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (boxByBox ? ", box by box at the till" : ", typed 3 → 1 → 3 in the entry") + ", cs_xsjgts " + way);
                csXsjgts = QLatin1String(way);
                csPosfkws = QLatin1String(c.decimals);
                const int places = QString::fromLatin1(c.decimals).toInt();
                const double cashBefore = cash();
                form->setInitValue({});
                const QString sale = sell(
                    QStringLiteral("6901003"), 3,
                    paidCut(),
                    c.member ? QStringLiteral("HY100001") : QString());
                const double took = cash() - cashBefore;
                if (boxByBox) {
                    QStringList refunds;
                    double given = 0;
                    const double unit = std::pow(10.0, -places);
                    for (int box = 0; box < 3; ++box) {
                        const QString no = tillCopy(sale, nullptr, QStringLiteral("1"));
                        refunds << proposedRefund(no, tillMark);
                        given += refunds.last().toDouble();
                        EXPECT_LT(std::abs(refunds.last().toDouble() - took / 3), unit + 5e-7) << "its share to the payment decimals";
                        EXPECT_LE(given, took * (box + 1) / 3 + 5e-7) << "never above the boxes' share so far";
                        ASSERT_EQ(tillPost(no, sale).refusal, QString());
                    }
                    std::cout << c.name << ", cs_xsjgts " << way << ", took " << took << ": " << refunds.join(QStringLiteral(" + ")).toStdString()
                              << std::endl;
                    if (!c.boxes.isEmpty()) {
                        EXPECT_EQ(refunds, c.boxes);
                    }
                } else {
                    const XsthWholeSale w = prepareWholeXsth(sale, docOpeningNumber(xsthKind()), today());
                    ASSERT_TRUE(w.found) << w.refusal.toStdString();
                    const auto refund = [&] { return docEntryFigures(xsthKind(), w.number).all; };
                    EXPECT_NEAR(refund(), took, 5e-7);
                    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn='10000003'"), {w.number}).toLongLong();
                    writeAsRead(id, 1, {});
                    const double one = refund();
                    EXPECT_LE(one, took / 3 + 5e-7) << "a box, never above its share";
                    writeAsRead(id, 3, {});
                    const double back = refund();
                    std::cout << c.name << ", cs_xsjgts " << way << ", took " << took << ": typed 1 → " << one << ", typed 3 → " << back << std::endl;
                    EXPECT_NEAR(back, took, 5e-7) << "typed back, the whole of what the ticket took";
                    XsthHeader h;
                    h.partnerSn = QStringLiteral("100001");
                    h.ckSn = QStringLiteral("100001");
                    h.uSn = QStringLiteral("1001");
                    h.date = today();
                    h.yfje = h.sfje = back;
                    h.kmmc = QStringLiteral("现金");
                    ASSERT_FALSE(saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, true, sale).isEmpty());
                }
                EXPECT_NEAR(cash(), cashBefore, 5e-7) << "the cash journal nets to nothing";
                EXPECT_FALSE(nothingLeftToReturn(sale).isEmpty());
            }
        }
    }
}

// 阿莫西林 2 × 12.50 and 维生素C 1 × 8.80: a 33.80 ticket paid in cash, or the same sold and
// approved in the back office.
class TakenBackTest : public ReturnSidesTest {
protected:
    QString ticket() { return sell(QList<std::pair<QString, double>>{{QStringLiteral("6901001"), 2}, {QStringLiteral("6901002"), 1}}); }
    static QString officeSale()
    {
        QString n = docOpeningNumber(spxsKind());
        for (const char* code : {"6901001", "6901002"}) {
            const ScannedSaleGoods found = findSaleGoods(QLatin1String(code), QStringLiteral("100001"));
            SaleScan g;
            EXPECT_TRUE(settleRule([&](const QStringList& agreed) {
                return saleScanOf(found.gSn, QLatin1String(code), QStringLiteral("100001"), QStringLiteral("100001"), agreed, &g);
            }, [](const QString&) { return true; }, [](const QString& t) { ADD_FAILURE() << t.toStdString(); }));
            n = addSaleScannedLine(n, today(), g);
        }
        // The second box of 阿莫西林 on its line, as the line editor writes it.
        execSql(QStringLiteral("update jxc_lsxssp set ls_sl=2, ls_zsl=2, ls_je=2*ls_je, ls_zje=2*ls_zje, ls_taxje=2*ls_taxje, ls_zcb=2*ls_zcb "
                               "where gl_djh=? and g_sn='10000001'"),
                {n});
        SpxsHeader h;
        h.partnerSn = QStringLiteral("100001");
        h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = today();
        h.yfje = h.sfje = saleReceivable(n);
        h.jsfs = 1;
        h.kmmc = QStringLiteral("现金");
        return saveSpxs(n, docEntryFigures(spxsKind(), n), h, true);
    }
    static DocOutcome takeBack(const QString& number)
    {
        return agreeing([&](const ApprovalRequest& r) { return unCheckXsDocument(XsView::Documents, number, r); });
    }
    // The goods the till's return screen copies of the ticket, or with `post` why posting them is
    // refused; the copy is dropped again.
    QString tillTakes(const QString& sale, bool post)
    {
        QString no = tillCopy(sale);
        QStringList goods;
        for (const QVariant& g : ids(QStringLiteral("select g_sn from jxc_xsthsp where gl_djh=? order by g_sn"), {no}))
            goods << g.toString();
        QString refusal;
        if (post) {
            const PosReturnResult r = tillPost(no, sale);
            EXPECT_EQ(r.djh, QString());
            refusal = r.refusal;
        }
        dropReturnLines(no, tillMark);
        return post ? refusal : goods.join(QLatin1Char(','));
    }
};

// A till return, a back-office return, a till ticket and a back-office sale, each taken back
// (取消审核) and its lines deleted on the pending tab one by one: the first deletion leaves the other
// line with the header restated at it, whoever wrote the lines (the till's return lines keep their
// session's mark); the document goes with its last goods line, and only then may the till take
// back what its return held. Before, the till's return went whole with its first deleted line and
// the till refunded the ticket a second time.
TEST_F(TakenBackTest, ADocumentTakenBackGoesOnlyWithItsLastGoodsLineWhoeverWroteIt)
{
    enum class Doc { TillReturn, OfficeReturn, TillTicket, OfficeSale };
    // A ticket taken back is no paid ticket the till finds.
    const QString notApproved = QStringLiteral("该销售单不存在！");
    const struct {
        const char* name;
        Doc doc;
        // What the till's return screen offers of the ticket with one line deleted, then with both;
        // for the ticket itself taken back, what its posting says.
        QString oneLeft, noneLeft;
    } cases[] = {
        {"till return", Doc::TillReturn, QStringLiteral("10000002"), QStringLiteral("10000001,10000002")},
        {"back-office return", Doc::OfficeReturn, QStringLiteral("10000002"), QStringLiteral("10000001,10000002")},
        {"till ticket", Doc::TillTicket, notApproved, notApproved},
        {"back-office sale", Doc::OfficeSale, {}, {}},
    };
    // Each ticket's 阿莫西林 from one batch, so a return has one line of it.
    execSql(QStringLiteral("update jxc_tkc set t_sl=t_sl+50 where t_ph='A2'"));
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+50, kc_zsl=kc_zsl+50 where g_sn='10000001'"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sale = c.doc == Doc::OfficeSale ? officeSale() : ticket();
        QString number = sale;
        if (c.doc == Doc::TillReturn)
            number = tillPost(tillCopy(sale), sale).djh;
        else if (c.doc == Doc::OfficeReturn)
            number = officeReturn(sale).saved;
        ASSERT_FALSE(number.isEmpty());
        const DocOutcome o = takeBack(number);
        ASSERT_EQ(o.result, DocResult::Done) << o.message.toStdString();

        const DocKind& k = number.startsWith(QStringLiteral("XT")) ? xsthKind() : spxsKind();
        const auto remove = [&](const char* gSn) {
            const qint64 id = getSqlValue(QStringLiteral("select min(id) from %1 where gl_djh=? and g_sn=?").arg(k.lines), {number, QLatin1String(gSn)})
                                  .toLongLong();
            return &k == &xsthKind() ? deleteXsthPendingLine(id, number) : deleteSalePendingLine(id, number);
        };
        const auto goodsLeft = [&] {
            QStringList v;
            for (const QVariant& g : ids(QStringLiteral("select distinct g_sn from %1 where gl_djh=? order by g_sn").arg(k.lines), {number}))
                v << g.toString();
            return v.join(QLatin1Char(','));
        };
        const auto figure = [&](const QString& column) {
            return (k.negated ? -1 : 1) * value(QStringLiteral("select %1 from %2 where %3=?").arg(column, k.header, k.number), {number});
        };
        const auto headers = [&] { return count(QStringLiteral("select count(*) from %1 where %2=?").arg(k.header, k.number), {number}); };
        const auto tillShows = [&](const QString& expected) {
            if (expected.isEmpty())
                return;
            const QString shown = tillTakes(sale, c.doc == Doc::TillTicket);
            EXPECT_TRUE(shown.contains(expected)) << shown.toStdString();
        };

        EXPECT_FALSE(remove("10000002"));
        EXPECT_EQ(goodsLeft(), QStringLiteral("10000001"));
        EXPECT_EQ(headers(), 1);
        EXPECT_NEAR(value(QStringLiteral("select sum(%1) from %2 where gl_djh=?").arg(k.lineTotal, k.lines), {number}), 25, 5e-7);
        EXPECT_NEAR(figure(k.head.payable), 25, 5e-7);
        EXPECT_NEAR(figure(k.head.paid), 25, 5e-7);
        tillShows(c.oneLeft);

        // A return may hold the goods in two lines (two batches): only the last of them takes the document.
        const int lines = count(QStringLiteral("select count(*) from %1 where gl_djh=? and g_sn='10000001'").arg(k.lines), {number});
        for (int i = 1; i <= lines; ++i)
            EXPECT_EQ(remove("10000001"), i == lines) << i << " of " << lines;
        EXPECT_EQ(goodsLeft(), QString());
        EXPECT_EQ(headers(), 0);
        tillShows(c.noneLeft);
    }
}

// The 33.80 till return of 2 × 12.50 + 8.80, taken back, loses its 8.80 line on 销售退货's 待审核
// tab: the list keeps the return at 25.00, 审核全部 refunds that, and the till then offers the 8.80
// box alone, so the drawer pays each box once.
TEST_F(TakenBackTest, OnThePendingTabATillReturnTakenBackLosesOnlyTheLineDeleted)
{
    const QString sale = ticket();
    const QString back = tillPost(tillCopy(sale), sale).djh;
    ASSERT_FALSE(back.isEmpty());
    EXPECT_NEAR(books().cash, 0, 5e-7);
    ASSERT_EQ(takeBack(back).result, DocResult::Done);
    EXPECT_NEAR(books().cash, 33.8, 5e-7);

    TF_Xsth w;
    w.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    w.FormActivate();
    w.cxTab->setCurrentIndex(1);
    w.pendingTab->search();
    w.pendingTab->select(back);
    ASSERT_EQ(w.pendingTab->currentNumber(), back);
    ASSERT_EQ(w.pendingTab->Q_Shsp.rowCount(), 2);
    for (int row = 0; row < 2; ++row)
        if (w.pendingTab->lineGoods(row) == QLatin1String("10000002"))
            w.pendingTab->gridShsp->view()->selectRow(row);
    prompt->clear();
    prompt->answers = {Prompt::Answer::Yes};
    w.btnDelSpClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("您确定要删除当前选中的商品吗！")});
    ASSERT_EQ(w.pendingTab->currentNumber(), back);
    ASSERT_EQ(w.pendingTab->Q_Shsp.rowCount(), 1);
    EXPECT_EQ(w.pendingTab->lineGoods(0), QStringLiteral("10000001"));
    EXPECT_NEAR(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {back}), -25, 5e-7);
    EXPECT_NEAR(value(QStringLiteral("select th_sfje from jxc_xsthd where gl_djh=?"), {back}), -25, 5e-7);

    prompt->clear();
    prompt->answers = {Prompt::Answer::Yes};
    w.checkAllClick();
    EXPECT_EQ(w.pendingTab->Q_Shdj.rowCount(), 0) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("select th_status from jxc_xsthd where gl_djh=?"), {back}), 1);
    EXPECT_NEAR(books().cash, 8.8, 5e-7);

    EXPECT_EQ(tillTakes(sale, false), QStringLiteral("10000002"));
    const PosReturnResult rest = tillPost(tillCopy(sale), sale);
    ASSERT_EQ(rest.refusal, QString());
    EXPECT_NEAR(books().cash, 0, 5e-7);
    EXPECT_EQ(nothingLeftToReturn(sale).isEmpty(), false);
}

}  // namespace
