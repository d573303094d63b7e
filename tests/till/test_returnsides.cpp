#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <functional>

#include "core/comm.h"
#include "core/doc/approval.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/ledger/posting.h"
#include "platform/dberror.h"
#include "core/rights.h"
#include "sales/xsdjcxrules.h"
#include "sales/xsth.h"
#include "sales/xsth_check.h"
#include "sales/xsthrules.h"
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
            for (const QVariant& id : ids(QStringLiteral("select id from jxc_xsthsp where gl_djh=?"), {no}))
                EXPECT_EQ(changeReturnQuantity(id.toInt(), quantity, tillMark), QString());
        }
        return no;
    }
    PosReturnResult tillPost(const QString& no, const QString& sale)
    {
        return postPosReturn(no, findReturnSale(sale), proposedRefund(no, tillMark), tillMark);
    }

    // The back office's whole-sale return of the ticket as its window does it: the refusal it shows
    // first, then the save (with approval unless `pending`) of the lines copied anyway, refused or
    // giving the number saved.
    struct OfficeReturn {
        QString shown, saveRefusal, saved;
    };
    // `keptOut`: the goods whose line the clerk deletes before saving.
    static OfficeReturn officeReturn(const QString& sale, bool pending = false, const QString& keptOut = {})
    {
        OfficeReturn r{wholeXsthRefusal(sale), {}, {}};
        const XsthWholeSale w = prepareWholeXsth(sale, docOpeningNumber(xsthKind()), today());
        EXPECT_TRUE(w.found);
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
// its window and again at its save, for a cash ticket and a member's stored-value one alike, and
// books nothing; the till may still take back the other box.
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
        EXPECT_EQ(office.saveRefusal, kPartRefusal);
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
                    [&](PosPayment& p) {
                        p.due = cutDue(QString::number(p.due, 'f', 2), csPosfkws).toDouble();
                        p.ml = c.ml;
                        p.amount = p.due - p.ml;
                    },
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

// A ticket cut to whole yuan comes back at the till a box at a time: the first box gives back its
// total rounded up, the last what is left of what the ticket took, so the returns give back the
// ticket's 24 and not 26, each stating its lines.
TEST_F(ReturnSidesTest, ReturnsOfATicketBoxByBoxGiveBackWhatTheTicketTook)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 20);
    screen();
    csPosfkws = QStringLiteral("0");
    const QString sale = sell(QStringLiteral("6901003"), 2, [](PosPayment& p) {
        p.due = cutDue(QString::number(p.due, 'f', 2), csPosfkws).toDouble();
        p.amount = p.due;
    });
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
    EXPECT_EQ(refunds, (QStringList{QStringLiteral("13"), QStringLiteral("11")}));
    EXPECT_NEAR(value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")), 0, 5e-7);
    EXPECT_FALSE(nothingLeftToReturn(sale).isEmpty());
}

}  // namespace
