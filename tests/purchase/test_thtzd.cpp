/*
 * Drives return notices against the test database, from the writer functions up to the windows.
 * Lines go from a basket into an entry, are saved as a notice and approved, then copied into a
 * return; approving that return sets their mark t_sele from 0 to 1, and un-approving it frees
 * them. Tests that cover both sides loop over kSides and reach the supplier or customer variant
 * through function pointers. They share the database rows that SetUp lays down and global settings
 * such as csXt, csShdj and roleSn, which a test has to set before the call that reads them.
 */
#include <QLabel>
#include <QTest>
#include <functional>
#include <limits>
#include <QTableView>
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>

#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "core/sysvars.h"
#include "platform/report/report.h"
#include "core/doc/wholedocs.h"
#include "core/ui/ledgerregister.h"
#include "core/db/pagedquerymodel.h"
#include "core/formats.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/doc/sourcelines.h"
#include "core/ledger/posting.h"
#include "core/doc/docquery.h"
#include "core/doc/pendingtab.h"
#include "core/doc/sourcepicker.h"
#include "platform/report/report.h"
#include "purchase/cgth.h"
#include "purchase/cgthrules.h"
#include "purchase/jthcx.h"
#include "purchase/thtzd.h"
#include "purchase/thtzd_add.h"
#include "purchase/thtzd_sele.h"
#include "sales/xsth.h"
#include "tests/support/shots.h"
#include "purchase/thtzdrules.h"
#include "gsp/cgthjl.h"
#include "sales/xsthrules.h"
#include "tests/purchase/purchasefixture.h"

// Return notices of both sides: entered, approved, imported into returns and taken by them.

namespace {

// One side of the family: the notice kind, the return it feeds and how that return is saved.
struct Side {
    // Goes into the failure trace and, in the window test, into the names of the screenshots and
    // the PDF.
    const char* name;
    // Held as functions, so a kind is first asked for inside a running test and not while the
    // static table is built. Tests tell the sides apart by comparing these pointers, or the
    // addresses of the returned kinds, which needs a kind function to return the same object on
    // repeated calls.
    const DocKind& (*notice)();
    // Describes the step from notice to return; copySourceLines uses it for the import,
    // takeSourceLines for claiming the lines at approval.
    const SourceTake& (*take)();
    const DocKind& (*target)();
    // Returns the number of the saved document, which callers must use from then on instead of the
    // opening number they passed in. The tests here pass false for the bool and get a pending
    // return.
    QString (*save)(const QString&, const EntryFigures&, const DocEntryHeader&, bool, const QString&);
};

// The order matters: tests for the supplier alone use kSides[0], and the test of the line writers
// indexes a parallel array of approved notices by the same position.
const Side kSides[] = {
    {"supplier", cgthtzdKind, noticeIntoCgth, cgthKind, saveCgth},
    {"customer", xsthtzdKind, noticeIntoXsth, xsthKind, saveXsth},
};

// Three goods in stock in the main warehouse (batch B<n>, cost 4), sold to the default customer.
class NoticeTest : public PurchaseTest {
protected:
    void SetUp() override
    {
        // Has to run first: only goods 10000003 is added below, while 10000001 and 10000002 are
        // expected to exist already.
        PurchaseTest::SetUp();
        // These settings are globals that outlive a test. The picker test leaves csXt at "1", so
        // without the reset a later test would depend on the order of the run.
        csKc = QStringLiteral("0");
        csXt = QStringLiteral("0");
        goods(QStringLiteral("10000003"), QStringLiteral("维生素C片"), QStringLiteral("6901003"), 36, 3);
        // The warehouse row and the batch row both hold 50 boxes, so the total agrees with the sum
        // of its batches. The batch is named after the last digit of the goods number: 10000002
        // gets B2. The cost of 4 differs from the notice price of 5, so a test can tell which of
        // the two was used.
        for (const QString& g : {QStringLiteral("10000001"), QStringLiteral("10000002"), QStringLiteral("10000003")}) {
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,'100001',50,50,4,0)"), {g});
            execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                                   "(?,'100001',?,'2099-01','2025-01-01','',50,'2025-01-01')"),
                    {g, QStringLiteral("B") + g.right(1)});
        }
        // One warehouse holds the whole stock, so the goods' own total is the same 50.
        execSql(QStringLiteral("update jxc_goods set g_kc=50"));
        uSn = getSqlValue(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
        registerNoticeKinds();
    }

    // A notice of the goods, each quantity 2 at 5, signed by 王经理; approved unless `pending`.
    QString notice(const DocKind& k, const QStringList& goodsSns, bool pending = false)
    {
        // At 2 boxes for 5 a line comes to 10, so notices of one, two and three goods total 10, 20
        // and 30; the expected figures further down rest on this.
        for (const QString& g : goodsSns) {
            NoticeLineValues v;
            v.price = 5;
            v.quantity = 2;
            // Names the batch and expiry that SetUp put in stock. A known batch with another
            // expiry is refused by the line check, and a supplier return needs the batch to draw
            // from.
            v.ph = QStringLiteral("B") + g.right(1);
            v.yxq = QStringLiteral("2099-01");
            v.scrq = QStringLiteral("2025-01-01");
            v.reason = QStringLiteral("破损");
            // Id 0 adds a new basket row instead of changing an existing one.
            writeNoticeBasketRow(k, 0, g, v);
        }
        // The basket becomes an entry under an opening number, and the totals are then worked out
        // from the entry's lines. saveNotice gives back the number of the saved notice, the one
        // the tests go on with.
        const QString entry = copyNoticeBasketToEntry(k, docOpeningNumber(k), today, nullptr);
        NoticeHeader h;
        // The default partner and the main warehouse happen to share the number 100001, so one
        // value fills both fields.
        h.partnerSn = h.ckSn = QStringLiteral("100001");
        h.date = today;
        // The signer and the opinion are carried into a return: the import hands them back as
        // uName and note.
        h.tjr = QStringLiteral("王经理");
        h.tjyj = QStringLiteral("同意退货");
        return saveNotice(k, entry, docEntryFigures(k, entry), h, !pending);
    }
    // A return of the notice's open lines, saved pending; its number.
    QString returnOf(const Side& side, const QString& source, SourceTaken* taken = nullptr)
    {
        // Importing does not claim the notice lines. Two returns can therefore be made from the
        // same notice, and the conflict shows when the second one is approved.
        const SourceTaken t = copySourceLines(side.take(), source, docOpeningNumber(side.target()), today);
        if (taken)
            *taken = t;
        DocEntryHeader h;
        h.partnerSn = h.ckSn = QStringLiteral("100001");
        h.uSn = uSn;
        h.date = today;
        // Both amounts take the sum the import worked out from the lines it copied, so for a
        // notice of two goods they are 20.
        h.yfje = h.sfje = t.yfje;
        h.kmmc = QStringLiteral("现金");
        // The figures are read again from the copied lines, and false leaves the return pending so
        // that a test can approve it as a separate step.
        return side.save(t.number, docEntryFigures(side.target(), t.number), h, false, {});
    }
    // Joins the t_sele marks of a document's lines in id order: 0 is open, 1 is taken. A null
    // shows as -1, so a mark that was not set cannot pass for an open line. Three lines with the
    // second one taken give "0,1,0".
    QString marks(const DocKind& k, const QString& number)
    {
        QStringList m;
        // A table name cannot be bound as a parameter, so it is put into the text from the
        // document kind, while the number is bound.
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(t_sele,-1) from %1 where gl_djh=? order by id").arg(k.lines), {number});
        while (q.next())
            m << q.value(0).toString();
        // The query is held by reference and not destroyed here, so its result has to be closed by
        // hand before another statement runs.
        q.finish();
        return m.join(QLatin1Char(','));
    }
    // Gives one string per return line, "notice number/notice line id/operator", in id order, so a
    // single comparison checks the link back to the source and the owner of the line.
    QStringList links(const DocKind& target, const QString& number)
    {
        QStringList l;
        QSqlQuery& q = openSelect(QStringLiteral("select gl_djh2,id2,a_name from %1 where gl_djh=? order by id").arg(target.lines), {number});
        while (q.next())
            l << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() + QLatin1Char('/') + q.value(2).toString();
        q.finish();
        return l;
    }
    // Finds a line id by its zero-based position. For row 1 of three lines the loop reads two
    // records and keeps the second. If the document has fewer lines, the last id read is returned,
    // and with no lines the result is empty.
    QString lineId(const DocKind& k, const QString& number, int row)
    {
        QSqlQuery& q = openSelect(QStringLiteral("select id from %1 where gl_djh=? order by id").arg(k.lines), {number});
        QString id;
        for (int i = 0; i <= row && q.next(); ++i)
            id = q.value(0).toString();
        q.finish();
        return id;
    }
    // The first user by id, read in SetUp and written into the headers of the returns.
    QString uSn;
};

// A printed list as "title", its column captions, the data columns it sums, and the printed
// fields its rows lack.
struct PrintedList {
    QString title;
    QStringList captions, sums, missing;
    int rows = 0;
};

// Reads the report's definition and data, not rendered pages. A band the report lacks leaves its
// list empty instead of failing, so the comparison in the test shows what is absent.
PrintedList printedList(const Report& r)
{
    PrintedList p;
    p.title = r.title;
    p.rows = int(r.data.rows.size());
    if (const ReportBand* h = r.band(ReportBandKind::PageHeader))
        for (const ReportObject& o : h->objects)
            p.captions << o.text;
    // The prefix "[sum(data." is 10 characters long and the tail ")]" is 2, so "[sum(data.t_zsl)]"
    // is cut down to "t_zsl". Other texts in the band, such as a label, are passed over.
    if (const ReportBand* t = r.band(ReportBandKind::Summary))
        for (const ReportObject& o : t->objects)
            if (o.text.startsWith(QLatin1String("[sum(data.")))
                p.sums << o.text.mid(10).chopped(2);
    // Here the prefix is 6 characters and the tail 1: "[data.t_sl]" gives "t_sl". A name without a
    // column in the data is kept as missing, because a misspelt field would otherwise go unnoticed
    // until someone looked at the paper.
    if (const ReportBand* d = r.band(ReportBandKind::Detail))
        for (const ReportObject& o : d->objects)
            if (o.text.startsWith(QLatin1String("[data.")) && r.data.column(o.text.mid(6).chopped(1)) < 0)
                p.missing << o.text;
    return p;
}

}  // namespace

// Two open lines of three come over, each linked to its notice line, under the importing
// operator; the payable is what came over; a second import replaces only the entry's own lines.
TEST_F(NoticeTest, AnImportTakesTheOpenLinesWithTheirLinksAndPayable)
{
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.name);
        const DocKind& k = side.notice();
        const QString n = notice(k, {QStringLiteral("10000001"), QStringLiteral("10000002"), QStringLiteral("10000003")});
        // Approval leaves the lines open at 0, the state an import looks for.
        EXPECT_EQ(marks(k, n), QStringLiteral("0,0,0"));
        // Another operator entered the notice; the second line went back already.
        execSql(QStringLiteral("update %1 set a_name='张三' where gl_djh=?").arg(k.lines), {n});
        // Marks the middle line by hand, without a return behind it, so the import has to skip a
        // line between two open ones.
        execSql(QStringLiteral("update %1 set t_sele=1 where id=?").arg(k.lines), {lineId(k, n, 1)});

        const SourceTaken t = copySourceLines(side.take(), n, docOpeningNumber(side.target()), today);
        EXPECT_EQ(t.lines, 2);
        // The lines carry "admin" although the notice lines were just given to 张三: the operator is
        // the one importing, not a value copied from the source. The ids are those of the first
        // and third notice line.
        EXPECT_EQ(links(side.target(), t.number),
                  (QStringList{n + QLatin1Char('/') + lineId(k, n, 0) + QStringLiteral("/admin"),
                               n + QLatin1Char('/') + lineId(k, n, 2) + QStringLiteral("/admin")}));
        // Two open lines of 2 × 5 make 20; the notice itself totals 30, so the payable cannot have
        // come from its header.
        EXPECT_DOUBLE_EQ(t.yfje, 20);
        EXPECT_EQ(t.uName, QStringLiteral("王经理"));
        EXPECT_EQ(t.note, QStringLiteral("同意退货"));

        // Importing again replaces the entry's lines and leaves a colleague's alone.
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,a_name) values (?,'10000001','李四')").arg(side.target().lines), {t.number});
        // Passes the entry's own number instead of a fresh opening number, so the second import
        // meets the lines of the first.
        const SourceTaken again = copySourceLines(side.take(), n, t.number, today);
        // Still 2 and not 4, since the operator's earlier lines are removed before the new ones go
        // in. The row of 李四 has the same document number and stays, so the removal has to go by
        // operator as well as by number.
        EXPECT_EQ(count(side.target().lines, QStringLiteral("gl_djh=? and a_name='admin'"), {again.number}), 2);
        EXPECT_EQ(count(side.target().lines, QStringLiteral("a_name='李四'")), 1);
        EXPECT_DOUBLE_EQ(again.yfje, 20);
    }
}

// A customer return takes only lines whose goods the receiving warehouse stocks, at its cost.
TEST_F(NoticeTest, ACustomerReturnComesBackAtTheWarehouseCost)
{
    const QString n = notice(xsthtzdKind(), {QStringLiteral("10000001"), QStringLiteral("10000002")});
    // Removed after the notice was approved, so the line is still open on the notice but has no
    // warehouse row to take a cost from.
    execSql(QStringLiteral("delete from jxc_kcsp where g_sn='10000002'"));
    const SourceTaken t = copySourceLines(noticeIntoXsth(), n, docOpeningNumber(xsthKind()), today);
    EXPECT_EQ(t.lines, 1);
    // The unit cost is the warehouse's 4 and not the notice price of 5, and the line cost is 4 × 2
    // = 8. Removing ".000000" makes the comparison independent of the decimals the database
    // prints.
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_sn || '/' || th_cbj || '/' || th_zcb from jxc_xsthsp where gl_djh=?"), {t.number})
                  .replace(QStringLiteral(".000000"), QString()),
              QStringLiteral("10000001/4/8"));
}

// Re-approving keeps a taken line taken; a notice with a taken line is not un-approved, changed
// or deleted; one un-approved with none taken offers no line to a return meanwhile.
TEST_F(NoticeTest, TakenLinesHoldTheNoticeAndSurviveReapproval)
{
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.name);
        const DocKind& k = side.notice();
        const QString n = notice(k, {QStringLiteral("10000001"), QStringLiteral("10000002")});
        const QString ret = returnOf(side, n);
        // Approving the return is what claims the lines; while it was pending they were still
        // open.
        ASSERT_EQ(approveDocument(side.target(), ret).result, DocResult::Done);
        EXPECT_EQ(marks(k, n), QStringLiteral("1,1"));

        // The refusal comes back as an outcome and not as an exception, and its message has to
        // name the notice so that the operator knows which document is held.
        const DocOutcome refused = unapproveDocument(k, n);
        EXPECT_EQ(refused.result, DocResult::Refused);
        EXPECT_NE(refused.message.indexOf(n), -1);
        EXPECT_EQ(getSqlValue(QStringLiteral("select t_status from %1 where gl_djh=?").arg(k.header), {n}), QStringLiteral("1"));

        // A notice left pending with taken lines (as older data has it) refuses changes, and its
        // re-approval leaves those lines taken.
        execSql(QStringLiteral("update %1 set t_status=0 where gl_djh=?").arg(k.header), {n});
        // Changes to a pending notice report a refusal by throwing DbError, unlike approval and
        // un-approval. The line count afterwards shows that a refused delete left both lines in
        // place.
        EXPECT_THROW(deletePendingNotice(k, n), DbError);
        EXPECT_THROW(deletePendingNoticeLine(k, lineId(k, n, 0).toLongLong(), n), DbError);
        EXPECT_THROW(redatePendingNotice(k, n, n, QStringLiteral("2024-01-01")), DbError);
        EXPECT_EQ(count(k.lines, QStringLiteral("gl_djh=?"), {n}), 2);
        // Approval normally opens lines at 0. Doing that to a line already taken would let the
        // same goods be returned a second time, so the marks must still read 1,1.
        ASSERT_EQ(approveDocument(k, n).result, DocResult::Done);
        EXPECT_EQ(marks(k, n), QStringLiteral("1,1"));

        // Un-approved with nothing taken: a return imported before cannot take its lines now.
        const QString open = notice(k, {QStringLiteral("10000003")});
        // Imported while the notice was still approved, so the copied lines exist before the
        // notice is withdrawn.
        const QString waiting = returnOf(side, open);
        ASSERT_EQ(unapproveDocument(k, open).result, DocResult::Done);
        // Approving a return checks its source again instead of relying on the state at import
        // time.
        EXPECT_EQ(approveDocument(side.target(), waiting).result, DocResult::Refused);
        // No row in the goods ledger: the refusal must not leave part of the posting behind.
        EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {waiting}), 0);
        ASSERT_EQ(approveDocument(k, open).result, DocResult::Done);
        // Approving again opens the line at 0, and the refused return has not claimed it.
        EXPECT_EQ(marks(k, open), QStringLiteral("0"));
    }
}

// Two workstations approve two returns of one notice line: the first takes it, the other is
// refused naming the notice, the goods and itself, with nothing posted.
TEST_F(NoticeTest, ASecondReturnOfANoticeLineIsRefused)
{
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.name);
        const DocKind& k = side.notice();
        const QString n = notice(k, {QStringLiteral("10000001")});
        // Both returns copy the same open line. That is allowed, because an import makes no claim.
        const QString a = returnOf(side, n);
        const QString b = returnOf(side, n);
        ASSERT_NE(a, b);
        // Filled in by the other workstation's callback and read after join(), when that callback
        // has finished.
        QString otherRefusal;
        {
            // Plays the approval of the second return on a connection of its own, cut down to the
            // two steps that matter here: claim the notice line, then set the status. It does so
            // under the posting lock, so the approval of the first return has to wait for it.
            OtherWorkstation other(
                *this,
                [&](QSqlDatabase& db) {
                    try {
                        takeSourceLines(db, {&side.take()}, b);
                    } catch (const DbError& e) {
                        otherRefusal = e.message();
                        // Keeps the text and ends normally, so an unexpected refusal is reported
                        // by the comparison after the block with its wording.
                        return true;
                    }
                    QSqlQuery q(db);
                    // The condition th_status=0 makes the update count: one changed row means the
                    // return was still pending and is now approved, and another count makes the
                    // callback fail.
                    q.prepare(QStringLiteral("update %1 set th_status=1 where gl_djh=? and th_status=0").arg(side.target().header));
                    q.addBindValue(b);
                    return q.exec() && q.numRowsAffected() == 1;
                },
                kPostingLockKey, 300);
            // Waiting until the other side holds the lock fixes the order. Without it the approval
            // below could get there first, and the two outcomes would be swapped.
            ASSERT_EQ(other.waitHeld(), QString());
            const DocOutcome mine = approveDocument(side.target(), a);
            other.join();
            EXPECT_EQ(mine.result, DocResult::Refused);
            // The text names the notice, the goods by name and number, and then the return that
            // could not be approved, each document with the word of its own kind.
            EXPECT_EQ(mine.message, k.docWord + QStringLiteral("“") + n + QStringLiteral("”中的商品“阿莫西林胶囊”（编号：10000001）已被其他单据取用，")
                                        + side.target().docWord + QStringLiteral("“") + a + QStringLiteral("”不能审核！"));
        }
        EXPECT_EQ(otherRefusal, QString());
        // The refused return has posted nothing, and the mark of 1 checked next was set by the
        // other workstation.
        EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {a}), 0);
        EXPECT_EQ(marks(k, n), QStringLiteral("1"));
    }
}

// An edited notice line carries its new price and quantity into every figure a return posts.
TEST_F(NoticeTest, AnEditedLinePostsPriceTimesQuantity)
{
    const Side& side = kSides[0];
    const QString n = notice(cgthtzdKind(), {QStringLiteral("10000001")}, true);
    // Only price and quantity are set. The batch and its dates keep their defaults, which shows in
    // the expiry that gets stored.
    NoticeLineValues v;
    v.price = 6;
    v.quantity = 3;
    // Given the notice number, the writer also brings the header's payable up to date, which is
    // why t_yfje is checked at 18 below.
    writeNoticeLine(cgthtzdKind(), lineId(cgthtzdKind(), n, 0).toLongLong(), v, n);
    // 6 × 3 = 18 has to reach both amounts, while the second price and the second quantity follow
    // as 6 and 3. An expiry that was not given is stored as 0000-00.
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_je || '/' || t_taxdj || '/' || t_zsl || '/' || t_zje || '/' || t_yxq from jxc_thtzsp"))
                  .replace(QStringLiteral(".000000"), QString()),
              QStringLiteral("18/6/3/18/0000-00"));
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select t_yfje from jxc_thtzd where gl_djh=?"), {n}).toDouble(), 18);
    ASSERT_EQ(approveDocument(cgthtzdKind(), n).result, DocResult::Done);
    // The edit named no batch, so B1 and its dates are put back before the return is made; the
    // supplier return takes its goods from that batch.
    execSql(QStringLiteral("update jxc_thtzsp set t_ph='B1', t_yxq='2099-01', t_scrq='2025-01-01'"));
    const QString ret = returnOf(side, n);
    ASSERT_EQ(approveDocument(cgthKind(), ret).result, DocResult::Done);
    // Goods going back to the supplier leave the stock, so the ledger holds quantity and amounts
    // as negatives: -3 boxes and -18.
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_sl || '/' || gl_je || '/' || gl_zje from jxc_goodslist where gl_djh=?"), {ret})
                  .replace(QStringLiteral(".000000"), QString()),
              QStringLiteral("-3/-18/-18"));
}

// The pickers offer per side: stock of the warehouse or the supplier's deliveries; sales from the
// warehouse, to the customer with csXt. Quick add without a stocked batch writes zeros.
TEST_F(NoticeTest, PickersListPerSideAndQuickAddWritesEveryFigure)
{
    // 10000001 delivered by the supplier; 10000002 sold to the default customer, unapproved;
    // 10000003 sold to another customer.
    execSql(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_status) values ('CJ1','100001','100001',1)"));
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn) values ('CJ1','10000001')"));
    execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kt_sn,kh_forbid) values ('100002','批发客户','PF','1002',0)"));
    // XS1 is the default customer's sale and not approved, XS2 belongs to the second customer.
    // With goods of their own in each, the result shows which sale a list was drawn from.
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_status) values ('XS1','100001','100001',0),('XS2','100002','100001',1)"));
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn) values ('XS1','10000002'),('XS2','10000003')"));
    struct Case {
        const char* what;
        const DocKind& (*kind)();
        // Narrows the list to what the partner delivered or bought. On the customer side the test
        // also sets csXt to "1" for this.
        bool own;
        const char* csXt;
        QStringList goods;
    };
    const Case cases[] = {
        {"warehouse stock", cgthtzdKind, false, "0", {"10000001", "10000002", "10000003"}},
        {"supplier's deliveries", cgthtzdKind, true, "0", {"10000001"}},
        {"sold from the warehouse", xsthtzdKind, false, "0", {"10000002", "10000003"}},
        {"sold to the customer", xsthtzdKind, true, "1", {"10000002"}},
    };
    for (const Case& c : cases) {
        csXt = QLatin1String(c.csXt);
        // Sorted by goods number, because the result is compared as an ordered list.
        const PickerQuery pq = noticePickerGoodsQuery(c.kind(), c.own, QStringLiteral("100001"), QStringLiteral("100001"), QString(), {},
                                                      QStringLiteral("g_sn"));
        QSqlQuery& q = openSelect(pq.sql, pq.params);
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        q.finish();
        EXPECT_EQ(got, c.goods) << c.what;
    }
    // Sorting takes list columns only; anything else keeps the default order.
    EXPECT_NO_THROW(openSelect(noticePickerGoodsQuery(cgthtzdKind(), false, QStringLiteral("100001"), {}, QString(), {},
                                                      QStringLiteral("1;drop table jxc_goods"))
                                   .sql,
                               {QStringLiteral("100001")})
                        .finish());

    // Takes away the batch but leaves the warehouse row, so quick add still knows the goods and
    // finds no batch to copy from.
    execSql(QStringLiteral("delete from jxc_tkc where g_sn='10000002'"));
    for (const Side& side : kSides) {
        // Empties the basket for each side, as the query below has no condition and must find the
        // one row just added.
        execSql(QStringLiteral("delete from jxc_tempspxf"));
        quickAddNoticeBasket(side.notice(), QStringLiteral("10000002"), QStringLiteral("100001"), QStringLiteral("100001"), today);
        // In SQL a null operand makes the whole concatenation null, so this one comparison also
        // proves that none of the six fields was left unset. The row holds zeros for the prices
        // and amounts, 0000-00 for the expiry and a quantity of 1.
        EXPECT_EQ(getSqlValue(QStringLiteral("select ts_dj || '/' || ts_je || '/' || ts_zje || '/' || ts_taxdj || '/' || t_yxq || '/' || ts_sl "
                                             "from jxc_tempspxf"))
                      .replace(QStringLiteral(".000000"), QString()),
                  QStringLiteral("0/0/0/0/0000-00/1"));
    }
}

// The line checks: a quantity not above 0, a batch known with another expiry.
TEST_F(NoticeTest, LineChecksRefuseQuantityAndAClashingExpiry)
{
    struct Case {
        double quantity;
        const char* batch;
        const char* yxq;
        bool refused;
    };
    // B1 is in stock with expiry 2099-01, so 2030-01 clashes and 2099-01 passes. The batch NEW is
    // unknown, so there is nothing for its expiry to clash with.
    const Case cases[] = {{0, "", "", true}, {-1, "", "", true}, {1, "B1", "2030-01", true}, {1, "B1", "2099-01", false}, {1, "NEW", "2030-01", false}};
    for (const Case& c : cases) {
        NoticeLineValues v;
        v.quantity = c.quantity;
        v.ph = QLatin1String(c.batch);
        v.yxq = QLatin1String(c.yxq);
        EXPECT_EQ(noticeLineRefusal(cgthtzdKind(), QStringLiteral("10000001"), v).isEmpty(), !c.refused) << c.quantity << c.batch << c.yxq;
    }
    // Values as they come from the constructor are refused for their quantity, so a caller has to
    // set one before writing.
    NoticeLineValues v;
    EXPECT_EQ(noticeLineRefusal(cgthtzdKind(), QStringLiteral("10000001"), v), QStringLiteral("数量不能为0或负数！"));
}

// The purchase return record lists the ledger rows returns wrote, negative, end day included;
// an operator bound to warehouses sees only theirs.
TEST_F(NoticeTest, TheReturnRecordListsNegativeRowsOfTheOperatorsWarehouses)
{
    const QString n = notice(cgthtzdKind(), {QStringLiteral("10000001"), QStringLiteral("10000002")});
    const QString ret = returnOf(kSides[0], n);
    ASSERT_EQ(approveDocument(cgthKind(), ret).result, DocResult::Done);
    // Clears the warehouse's operator assignment, so an operator bound to warehouses has none that
    // match.
    execSql(QStringLiteral("update jxc_ckxx set ck_asn='' where ck_sn='100001'"));
    struct Case {
        const char* what;
        // With cgyh at "1" the operator is held to the warehouses assigned to him, unless role is
        // the head role 100001. The key is matched against the return number, and an empty one
        // does not filter.
        QString cgyh, role, key;
        int rows;
        // Days added to today for the two ends of the period. The pair -3000 and -1 ends yesterday
        // and must miss today's rows, while 1 and 3000 starts too late for them.
        int fromDays = 0, toDays = 0;  // the period around today
    };
    // "C_" tests the escaping of the search text: as a LIKE pattern the underscore would stand for
    // any character, but here it has to be found literally, and no return number contains it.
    const Case cases[] = {
        {"all", QStringLiteral("0"), QStringLiteral("100002"), {}, 2},
        {"by the number", QStringLiteral("0"), QStringLiteral("100002"), ret, 2},
        {"another number", QStringLiteral("0"), QStringLiteral("100002"), QStringLiteral("CT9"), 0},
        {"a wildcard is a character", QStringLiteral("0"), QStringLiteral("100002"), QStringLiteral("C_"), 0},
        {"bound elsewhere", QStringLiteral("1"), QStringLiteral("100002"), {}, 0},
        {"bound, the head role", QStringLiteral("1"), QStringLiteral("100001"), {}, 2},
        {"years up to today", QStringLiteral("0"), QStringLiteral("100002"), {}, 2, -3000},
        {"years ending yesterday", QStringLiteral("0"), QStringLiteral("100002"), {}, 0, -3000, -1},
        {"years starting tomorrow", QStringLiteral("0"), QStringLiteral("100002"), {}, 0, 1, 3000},
    };
    for (const Case& c : cases) {
        csCgyh = c.cgyh;
        roleSn = c.role;
        QueryPeriod p;
        const QDate day = QDate::fromString(today, QStringLiteral("yyyy-MM-dd"));
        p.from = day.addDays(c.fromDays).toString(QStringLiteral("yyyy-MM-dd"));
        // The time is added because the upper bound is compared as text or time: a bare date would
        // stand for the start of the day and lose the rows written during it.
        p.to = day.addDays(c.toDays).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
        p.key = c.key;
        PagedQueryModel m;
        m.setSummedColumns({5, 10});
        m.setQuery(cgthRecordList(p));
        EXPECT_EQ(m.rowCount(), c.rows) << c.what;
        if (c.rows > 0) {
            // Two ledger rows of -2 boxes and -10 each give -4 and -20. The sums are checked only
            // where rows are expected.
            EXPECT_DOUBLE_EQ(m.columnSum(5), -4) << c.what;
            EXPECT_DOUBLE_EQ(m.columnSum(10), -20) << c.what;
        }
    }
}

// "XZ" numbers both the customer return notice and the transfer between cash accounts, each in
// its own series: a number opens as the notice only where the notice's tables hold it.
TEST_F(NoticeTest, AnXzNumberOpensAsTheNoticeOnlyWhereANoticeHoldsIt)
{
    const QString noticeNo = notice(xsthtzdKind(), {QStringLiteral("10000001")});
    // Keeps the first eight characters and adds 1 to the number after them, which gives a number
    // of the same form that no notice holds.
    const QString transferNo = noticeNo.left(8) + QString::number(noticeNo.mid(8).toInt() + 1);
    // Puts the transfer into the cash journal, so the number belongs to a real document, though
    // not to a notice.
    insertRow(QStringLiteral("jxc_xjyh"), {{"gl_djh", transferNo}, {"xj_rq", today}, {"xj_dlx", "现金银行转账"}, {"xj_je", 5}, {"xj_ljje", 0},
                                           {"xj_chk", "1"}, {"xj_kmmc", "现金"}});
    // The cost right is a global, so its value is kept and put back at the end. The checks in
    // between are EXPECTs, which do not leave the function when they fail, so the restoring line
    // is still reached.
    const bool cost = rightCbj;
    rightCbj = true;
    const struct {
        QString number, file;  // file empty: nothing opens
        int lines;
    } cases[] = {{transferNo, {}, 0}, {QStringLiteral("XZ"), {}, 0}};
    // Compares addresses: the lookup has to return the registered kind itself, and a null pointer
    // where no notice holds the number.
    EXPECT_EQ(kindOfNumber(noticeNo), &xsthtzdKind());
    EXPECT_EQ(kindOfNumber(transferNo), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        QString opened;
        int lines = -1;
        // The callback stands in for the viewer. If nothing is opened it does not run, and the
        // file name stays empty.
        const bool shown = openDocumentByNumber(c.number, {}, [&](const Report& r) {
            opened = r.fileName();
            lines = r.data.rows.size();
        });
        EXPECT_EQ(shown, !c.file.isEmpty());
        EXPECT_TRUE(c.file.isEmpty() ? opened.isEmpty() : opened.endsWith(QLatin1Char('/') + c.file)) << opened.toStdString();
        if (shown) {
            EXPECT_EQ(lines, c.lines);
        }
    }
    rightCbj = cost;
}

// The detail sorts only by its own columns, each qualified by its table; prices sort only for an operator who sees them; anything else
// keeps the newest line first.
TEST_F(NoticeTest, TheDetailSortsByItsOwnColumnsOnly)
{
    // The line of 10000003 is written second and so is the newest; wherever a sort request is
    // turned down, it has to come first.
    notice(cgthtzdKind(), {QStringLiteral("10000001"), QStringLiteral("10000003")});
    struct Case {
        const char* order;
        bool cost;
        QString firstGoods;
    };
    // Both lines have quantity 2 and price 5, so sorting by t_sl alone decides nothing and the
    // newest line breaks the tie. "b.g_name" is turned down although it looks like a qualified
    // column: a caller gives the bare name and the query adds the table.
    const Case cases[] = {
        {"g_sn", true, QStringLiteral("10000001")},
        {"g_sn desc", true, QStringLiteral("10000003")},
        {"g_name desc", true, {}},  // the goods table's name: runs, whatever the collation
        {"t_sl", true, QStringLiteral("10000003")},  // equal quantities: newest line first
        {"t_dj desc", false, QStringLiteral("10000003")},  // no cost right: newest first
        {"g_sn;delete from jxc_goods", true, QStringLiteral("10000003")},
        {"b.g_name", true, QStringLiteral("10000003")},
    };
    for (const Case& c : cases) {
        const PagedSelect q = noticeDetail(cgthtzdKind(), today, today + QStringLiteral(" 23:59:59"), {}, c.cost, QString::fromUtf8(c.order));
        // Looks at the generated clause itself, so foreign text is caught even if the database
        // would have rejected the statement.
        EXPECT_FALSE(q.orderBy.contains(QLatin1Char(';'))) << c.order;
        PagedQueryModel m;
        m.setQuery(q);
        // An ASSERT, because the first row is read below and has to exist.
        ASSERT_EQ(m.rowCount(), 2) << c.order;
        if (!c.firstGoods.isEmpty()) {
            // Finds the column by name, so the check does not depend on its position in the list.
            EXPECT_EQ(m.data(m.index(0, m.record().indexOf(QStringLiteral("g_sn")))).toString(), c.firstGoods) << c.order;
        }
    }
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goods where g_sn='10000001'")), QStringLiteral("1"));
}

// The pending list and both query views print under their titles with the quantity, the three
// opinions and their sums, on either side, from rows that hold every printed field.
TEST_F(NoticeTest, ListPrintsCarryTheirTitlesColumnsAndSums)
{
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.name);
        // Chooses the expected titles and the caption for the partner, which are the texts that
        // differ between the sides.
        const bool customer = side.notice == xsthtzdKind;
        const QString partner = customer ? QStringLiteral("客户名称") : QStringLiteral("供货商");
        // One pending notice with a single line and one approved notice with two lines. The
        // pending list and the first query view then print 1 row each, and the detail view prints
        // 2.
        notice(side.notice(), {QStringLiteral("10000001")}, true);
        notice(side.notice(), {QStringLiteral("10000002"), QStringLiteral("10000003")});
        TF_Thtzd w(side.notice());
        // Turns down whatever dialog the window opens, so the test cannot stop and wait for
        // someone to answer.
        w.runModal = [](QDialog&) { return int(QDialog::Rejected); };
        w.FormActivate();
        std::vector<PrintedList> printed;
        // Replaces printing: a report is reduced to its comparable parts and stored. The tabs call
        // this later, so the list it fills has to outlive those clicks.
        const auto keep = [&](const Report& r) { printed.push_back(printedList(r)); };
        w.pendingTab->runReport = keep;
        w.queryTab->runReport = keep;

        w.cxTab->setCurrentIndex(1);
        w.pendingTab->search();
        w.pendingTab->btnPrintList->click();
        w.cxTab->setCurrentIndex(2);
        w.queryTab->setPeriod(QDate::fromString(today, Qt::ISODate), QDate::fromString(today, Qt::ISODate));
        // View 0 lists the notices and view 1 their lines. With the pending list printed before
        // them, the three reports arrive in the order of the expected table.
        for (int view : {0, 1}) {
            w.queryTab->setView(view);
            w.queryTab->btnPrint->click();
        }
        // Has to hold before the loop, which uses the position of a printed report as an index
        // into the three expected ones.
        ASSERT_EQ(printed.size(), 3u);
        const QStringList list{QStringLiteral("单据号"), QStringLiteral("开单日期"), partner, QStringLiteral("仓库名称"),
                               QStringLiteral("药品数量"), QStringLiteral("业务部意见"), QStringLiteral("质量部意见"),
                               QStringLiteral("药品金额"), QStringLiteral("领导审批意见")};
        struct Expected {
            QString title;
            QStringList captions, sums;
            int rows;
        };
        const Expected expected[] = {
            {customer ? QStringLiteral("待审核销售退货通知单") : QStringLiteral("待审核退货通知单"), list,
             {QStringLiteral("t_zsl"), QStringLiteral("t_yfje")}, 1},
            {customer ? QStringLiteral("销售退货通知单") : QStringLiteral("购进商品退货通知单"), list,
             {QStringLiteral("t_zsl"), QStringLiteral("t_yfje")}, 1},
            {customer ? QStringLiteral("销售退货通知") : QStringLiteral("购进药品退货通知"),
             {QStringLiteral("单据号"), QStringLiteral("开单日期"), customer ? QStringLiteral("客户名称") : QStringLiteral("供货商名称"),
              QStringLiteral("仓库名称"), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
              QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("退货原因"), QStringLiteral("业务部意见"),
              QStringLiteral("质量部意见"), QStringLiteral("领导审批")},
             {QStringLiteral("t_sl"), QStringLiteral("t_zje")}, 2},
        };
        for (size_t i = 0; i < printed.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(printed[i].title, expected[i].title);
            EXPECT_EQ(printed[i].captions, expected[i].captions);
            EXPECT_EQ(printed[i].sums, expected[i].sums);
            EXPECT_EQ(printed[i].missing, QStringList());
            EXPECT_EQ(printed[i].rows, expected[i].rows);
        }
    }
}

// The road through the windows, both sides: a notice entered through its picker and editor,
// saved and approved on its pending tab, imported into a return approved on saving; the purchase
// return in the register, then un-approved in the purchase query, its notice lines free again.
TEST_F(NoticeTest, TheRoadThroughTheWindows)
{
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.name);
        const DocKind& k = side.notice();
        const QString tag = QString::fromLatin1(side.name);
        // At "0" saving leaves the notice pending, so the approval on the pending tab has
        // something to do. It is set to "1" further down, and the return is then approved as it is
        // saved.
        csShdj = QStringLiteral("0");
        TF_Thtzd w(k);
        w.runReport = [](const Report&, bool) { return true; };
        // One hook answers both dialogs of the entry: the picker, where the first goods is added,
        // and the line editor, where 3 boxes at 4 are typed. A dialog of another type is rejected.
        w.runModal = [&](QDialog& d) {
            shot(d, d.objectName());
            if (auto* e = dynamic_cast<TF_Thtzd_Sele*>(&d)) {
                e->FormActivate();
                e->typeQuantity(3);
                e->typePrice(4);
                e->tph->setText(QStringLiteral("B1"));
                // January 2099 is the expiry B1 has in stock; another month would be refused as a
                // clash and the editor would not close with OK.
                e->dateYxq->setDate(QDate(2099, 1, 1));
                e->dateScrq->setDate(QDate(2025, 1, 1));
                return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            auto* p = dynamic_cast<TF_Thtzd_Add*>(&d);
            if (!p)
                return int(QDialog::Rejected);
            p->FormActivate();
            p->gridGoods->view()->selectRow(0);
            EXPECT_TRUE(p->addCurrentGoods());
            EXPECT_TRUE(p->btnOKClick());
            return int(QDialog::Accepted);
        };
        w.FormActivate();
        if (side.notice == xsthtzdKind)
            execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_status) values ('XS1','100001','100001',1)"
                                   ",('XS2','100001','100001',1)"));
        // The customer's picker offers goods that were sold, so it stays empty without this line.
        // The supplier's picker lists the stock and needs nothing added.
        if (side.notice == xsthtzdKind)
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn) values ('XS1','10000001')"));
        w.btnAddClick();
        ASSERT_EQ(w.lineCount(), 1);
        // 3 × 4 = 12. The query has no condition because this is the one notice line on this side
        // at this point.
        EXPECT_EQ(getSqlValue(QStringLiteral("select t_sl || '/' || t_zje from %1").arg(k.lines)).replace(QStringLiteral(".000000"), QString()),
                  QStringLiteral("3/12"));
        // This opinion is looked for twice later: in the source picker's list and as the note of
        // the supplier return.
        w.tcgyj->setText(QStringLiteral("同意"));
        shot(w, tag + QStringLiteral("_notice_entry"));
        ASSERT_TRUE(w.btnOKClick());
        const QString n = getSqlValue(QStringLiteral("select gl_djh from %1").arg(k.header));
        w.cxTab->setCurrentIndex(1);
        w.pendingTab->search();
        w.pendingTab->select(n);
        shot(w, tag + QStringLiteral("_notice_pending"));
        // Approves the notice selected just before, so the search and the selection have to come
        // first.
        w.checkPendingClick();
        ASSERT_EQ(getSqlValue(QStringLiteral("select t_status from %1").arg(k.header)), QStringLiteral("1"));
        w.cxTab->setCurrentIndex(2);
        shot(w, tag + QStringLiteral("_notice_approved"));
        // Fills the window's report without showing it, and the next two statements read it from
        // there.
        ASSERT_TRUE(w.setPrinPara(n, QStringLiteral("2")));
        EXPECT_EQ(w.report.data.rows.size(), 1);
        pdf(w.report, tag + QStringLiteral("_notice"));

        csShdj = QStringLiteral("1");
        // Answers the source picker when a return window opens it. It picks the notice by number
        // and checks the list and the label before pressing OK, whose result decides whether the
        // import goes ahead.
        auto choose = [n, &k, customer = side.notice == xsthtzdKind](QDialog& d) {
            auto* i = dynamic_cast<SourcePicker*>(&d);
            if (!i)
                return int(QDialog::Rejected);
            i->FormActivate();
            i->selectSource(n);
            // The notice is listed with its partner first, then its opinions and who signed them.
            const QAbstractItemModel* list = i->gridDj->view()->model();
            EXPECT_EQ(list->headerData(0, Qt::Horizontal).toString(), customer ? QStringLiteral("客户名称") : QStringLiteral("供货商名称"));
            EXPECT_EQ(list->headerData(5, Qt::Horizontal).toString(), QStringLiteral("业务部意见"));
            EXPECT_EQ(i->Q_Dj.data(i->Q_Dj.index(0, 1)).toString(), n);
            EXPECT_EQ(i->Q_Dj.data(i->Q_Dj.index(0, 5)).toString(), QStringLiteral("同意"));
            // Once a source is chosen, the label shows its number and the name of its warehouse,
            // separated by a space.
            EXPECT_EQ(i->ldjh->text(),
                      n + QStringLiteral(" ")
                          + getSqlValue(QStringLiteral("select c.ck_name from %1 a join jxc_ckxx c on c.ck_sn=a.ck_sn").arg(k.header)));
            shot(*i, i->objectName());
            return i->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        QString ret;
        if (side.notice == cgthtzdKind) {
            TF_Cgth r;
            r.runModal = choose;
            r.FormActivate();
            r.btnTzdClick();
            ASSERT_EQ(r.lineCount(), 1);
            EXPECT_DOUBLE_EQ(r.tyfje->value(), 12);
            // The notice's signer is chosen as the return's operator, and its opinion becomes the
            // note.
            EXPECT_EQ(r.comUser->currentText(), getSqlValue(QStringLiteral("select t_tjr from jxc_thtzd")));
            EXPECT_EQ(r.tnote->text(), QStringLiteral("同意"));
            shot(r, QStringLiteral("supplier_return_imported"));
            ASSERT_TRUE(r.btnOKClick());
            ret = getSqlValue(QStringLiteral("select gl_djh from jxc_thd"));
        } else {
            TF_Xsth r;
            r.runModal = choose;
            r.FormActivate();
            r.btnImportClick();
            ASSERT_EQ(r.lineCount(), 1);
            EXPECT_DOUBLE_EQ(r.tyfje->value(), 12);
            shot(r, QStringLiteral("customer_return_imported"));
            ASSERT_TRUE(r.btnOKClick());
            ret = getSqlValue(QStringLiteral("select gl_djh from jxc_xsthd"));
        }
        // The return was approved by saving alone, and with it the notice line became taken.
        ASSERT_EQ(getSqlValue(QStringLiteral("select th_status from %1").arg(side.target().header)), QStringLiteral("1"));
        EXPECT_EQ(marks(k, n), QStringLiteral("1"));
        // The register and the purchase query below deal with supplier returns, so the customer
        // side ends here.
        if (side.notice != cgthtzdKind)
            continue;

        {
            TF_CgthJl reg;
            reg.runReport = [](const Report&) {};
            reg.FormActivate();
            EXPECT_EQ(reg.query->model(0).rowCount(), 1);
            shot(reg, QStringLiteral("cgthjl"));
        }
        TF_Jthcx q;
        q.runModal = [](QDialog&) { return int(QDialog::Rejected); };
        q.runReport = [](const Report&) {};
        q.FormActivate();
        bool found = false;
        // Looks for the return by its number in the first column, as its row depends on what else
        // the query lists. The loop ends at the first match.
        for (int r = 0; r < q.Q_Jhd.rowCount() && !found; ++r)
            if (q.Q_Jhd.data(q.Q_Jhd.index(r, 0)).toString() == ret) {
                q.gridJhd->view()->setCurrentIndex(q.Q_Jhd.index(r, 0));
                q.setJhspList();
                found = true;
            }
        ASSERT_TRUE(found);
        // The answer has to be waiting before the click, because un-approving asks for
        // confirmation while the click is being handled.
        prompt->answers = {Prompt::Answer::Yes};
        q.btn_UnChkClick();
        EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd")), QStringLiteral("0"));
        // Un-approving the return opens the notice line again, so it can go into another return.
        EXPECT_EQ(marks(k, n), QStringLiteral("0"));
    }
}

// A return imported from a notice of two goods, 2 boxes at 5 each (20), is refunded at its lines
// whatever the clerk does to them, in the entry or on the pending tab, with a difference line or
// spread: the first goods lowered to 1 box gives back 15, the second deleted 10, a box of goods the
// notice does not name at 3 added 23; the cash journal and the stock move by that. The supplier's
// side is the control.
TEST_F(NoticeTest, AReturnImportedFromANoticeIsRefundedAtItsLines)
{
    enum class Change { QuantityLowered, LineDeleted, GoodsAdded };
    // The notice starts as two lines of 2 × 5. Lowered: 1 × 5 + 2 × 5 = 15 and 3 boxes. Deleted:
    // 10 and 2 boxes. Added: 20 + 1 × 3 = 23 and 5 boxes.
    const struct {
        Change change;
        const char* name;
        double refund, boxes;
    } cases[] = {{Change::QuantityLowered, "quantity lowered", 15, 3}, {Change::LineDeleted, "line deleted", 10, 2},
                 {Change::GoodsAdded, "goods added", 23, 5}};
    // The sum over an empty journal is null, so coalesce turns it into a 0 that can be subtracted
    // from.
    const auto cash = [] { return getSqlValue(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")).toDouble(); };
    const auto stock = [] { return getSqlValue(QStringLiteral("select sum(kc_sl) from jxc_kcsp where ck_sn='100001'")).toDouble(); };
    // The whole set runs under both values of the setting. The supplier side uses up 1 + 2 + 2
    // boxes of 10000001 for the three changes, 20 over the four passes, which the 50 in stock
    // cover.
    for (const char* way : {"1", "0"}) {
        csXsjgts = QLatin1String(way);
        for (const Side& side : kSides) {
            const bool customer = &side.target() == &xsthKind();
            const DocKind& k = side.target();
            for (const auto& c : cases) {
                for (const bool pending : {false, true}) {
                    SCOPED_TRACE(std::string(side.name) + ", " + c.name + (pending ? ", pending tab" : ", entry") + ", cs_xsjgts " + way);
                    const QString n = notice(side.notice(), {QStringLiteral("10000001"), QStringLiteral("10000002")});
                    // Earlier rounds leave their postings behind, so the checks compare
                    // differences and not totals. Both values have to be read before the approval.
                    const double cashBefore = cash(), stockBefore = stock();
                    std::unique_ptr<ReturnWindow> w;
                    if (customer)
                        w = std::make_unique<TF_Xsth>();
                    else
                        w = std::make_unique<TF_Cgth>();
                    w->FormActivate();
                    // Goes through the window's own import step and under the entry number the
                    // window is showing, so its later actions work on these lines.
                    w->applyNoticeImport(copySourceLines(side.take(), n, w->lsn->text(), today));
                    QString number = w->lsn->text();
                    // Takes the figures from the lines as they are at the moment of the call, so
                    // in the entry case it must run after the change. It also replaces `number`,
                    // which the other lambdas see by reference.
                    const auto save = [&] {
                        const EntryFigures f = docEntryFigures(k, number);
                        DocEntryHeader h;
                        h.partnerSn = h.ckSn = QStringLiteral("100001");
                        h.uSn = uSn;
                        h.date = today;
                        h.yfje = h.sfje = f.all;
                        h.kmmc = QStringLiteral("现金");
                        number = side.save(number, f, h, false, {});
                    };
                    // For the pending tab the return is saved first and changed afterwards; for
                    // the entry the change comes first and the save follows.
                    if (pending)
                        save();
                    // An empty string tells the writers to work on the entry. A number makes them
                    // work on that saved return, whose header must then follow the changed lines.
                    const QString where = pending ? number : QString();
                    const auto line = [&](const char* g) {
                        return getSqlValue(QStringLiteral("select id from %1 where gl_djh=? and g_sn=?").arg(k.lines), {number, QLatin1String(g)})
                            .toLongLong();
                    };
                    if (c.change == Change::QuantityLowered) {
                        if (customer) {
                            XsthLineValues v;
                            v.unit = QStringLiteral("盒");
                            v.price = 5;
                            v.quantity = 1;
                            v.priceChanged();
                            v.ph = QStringLiteral("B1");
                            v.yxq = QStringLiteral("2099-01");
                            v.scrq = QStringLiteral("2025-01-01");
                            writeXsthLine(line("10000001"), QStringLiteral("10000001"), QStringLiteral("100001"), v, where);
                        } else {
                            LineValues v;
                            v.unit = QStringLiteral("盒");
                            v.calc.p = v.calc.pt = 5;
                            v.calc.q = 1;
                            v.ph = QStringLiteral("B1");
                            v.yxq = QStringLiteral("2099-01");
                            v.scrq = QStringLiteral("2025-01-01");
                            writeReturnLine(line("10000001"), QStringLiteral("10000001"), v, where);
                        }
                    } else if (c.change == Change::LineDeleted) {
                        if (pending && customer) {
                            deleteXsthPendingLine(line("10000002"), number);
                        } else if (pending) {
                            deleteCgthPendingLine(line("10000002"), number);
                        } else {
                            // Deleting from the entry goes through the window: its lines are
                            // loaded, the row of 10000002 is made current, and the confirmation is
                            // answered in advance.
                            w->showEntryLines();
                            for (int r = 0; r < w->Q_Lines.rowCount(); ++r) {
                                if (w->Q_Lines.data(w->Q_Lines.index(r, 0)).toString() == QLatin1String("10000002"))
                                    w->gridLines->view()->setCurrentIndex(w->Q_Lines.index(r, 0));
                            }
                            prompt->answers = {Prompt::Answer::Yes};
                            w->btnDelClick();
                        }
                    } else if (customer) {
                        // No quantity is set, so the default of 1 applies; the expected 3 on top
                        // of 20 and the fifth box depend on it.
                        XsthLineValues v;
                        v.unit = QStringLiteral("盒");
                        v.price = 3;
                        v.priceChanged();
                        v.ph = QStringLiteral("B3");
                        v.yxq = QStringLiteral("2099-01");
                        v.scrq = QStringLiteral("2025-01-01");
                        writeXsthBasketRow(0, QStringLiteral("10000003"), QStringLiteral("100001"), v);
                        transferXsthBasket(number, today, where);
                    } else {
                        // Quick add writes one box, and the prices are then set to 3 directly in
                        // the basket, so the line adds 3.
                        quickAddReturnBasket(QStringLiteral("10000003"), QStringLiteral("100001"));
                        execSql(QStringLiteral("update jxc_tempspxf2 set ts_dj=3, ts_zje=3, ts_je=3, ts_taxdj=3"));
                        if (pending)
                            copyReturnBasket(number);
                        else
                            copyReturnBasketToEntry(number, today, nullptr);
                    }
                    if (!pending)
                        save();
                    // The header of a return stores its amounts as negatives while its lines store
                    // positives. Turning the sign here lets both be compared with the same refund.
                    const auto head = [&](const char* column) {
                        return -getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?").arg(QLatin1String(column), k.header), {number}).toDouble();
                    };
                    // The tolerance is half a unit of the sixth decimal, the precision these
                    // amounts are printed with.
                    EXPECT_NEAR(head("th_yfje"), c.refund, 5e-7);
                    EXPECT_NEAR(getSqlValue(QStringLiteral("select sum(th_zje) from %1 where gl_djh=?").arg(k.lines), {number}).toDouble(), c.refund, 5e-7);
                    // Hands approval the amount and the account as if an operator had confirmed
                    // them; the amount is read back from the saved header, so it matches the
                    // document.
                    const DocApproval shown{1, head("th_sfje"), QStringLiteral("现金"), {}};
                    const DocOutcome o = approveDocument(k, number, {.confirmed = &shown, .answeredAll = true});
                    ASSERT_EQ(o.result, DocResult::Done) << o.message.toStdString();
                    // The signs mirror each other: a supplier pays the refund in and takes boxes
                    // out, while a customer is paid out and brings boxes back.
                    EXPECT_NEAR(cash() - cashBefore, customer ? -c.refund : c.refund, 5e-7);
                    EXPECT_NEAR(stock() - stockBefore, customer ? c.boxes : -c.boxes, 5e-7);
                }
            }
        }
    }
}

namespace {

// A line's figures as typed, what each side refuses of them (empty: written), and the words.
struct FigureCase {
    const char* what;
    double price, quantity;
    QString supplier, customer;
};

// The limit itself is refused: 1e9 fails as a quantity, while 999999999 passes and then fails on
// the amount, 11.52 × 999999999 being about 1.15e10. Minus infinity is reported as not a number
// instead of as negative, so that check has to come before the sign. Zero is a valid price but not
// a valid quantity. The two sides word the refusal of a negative differently and share the other
// texts.
std::vector<FigureCase> figureCases()
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const QString bigQuantity = QStringLiteral("数量必须小于1000000000！"), bigPrice = QStringLiteral("单价必须小于1000000000！");
    const QString noPrice = QStringLiteral("单价不是有效的数字！"), noQuantity = QStringLiteral("数量不是有效的数字！");
    return {
        {"price -1", -1, 2, QStringLiteral("单价不能为负数！"), QStringLiteral("退货单价不能小于0！")},
        {"quantity -1", 5, -1, QStringLiteral("数量不能为0或负数！"), QStringLiteral("退货数量不能小于0！")},
        {"quantity 1e9", 11.52, 1e9, bigQuantity, bigQuantity},
        {"14-digit price", 12345678901234, 2, bigPrice, bigPrice},
        {"amount 1.15e10", 11.52, 999999999, QStringLiteral("金额必须小于1000000000！"), QStringLiteral("金额必须小于1000000000！")},
        {"price inf", inf, 2, noPrice, noPrice},
        {"price -inf", -inf, 2, noPrice, noPrice},
        {"price NaN", nan, 2, noPrice, noPrice},
        {"quantity inf", 5, inf, noQuantity, noQuantity},
        {"quantity NaN", 5, nan, noQuantity, noQuantity},
        {"free goods", 0, 2, {}, {}},
        {"eight digits", 1, 99999999, {}, {}},
    };
}

// The message of the DbError `write` throws; empty when it wrote.
QString refusalOf(const std::function<void()>& write)
{
    // Only a DbError is turned into text; another exception passes through and fails the test.
    try {
        write();
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

}  // namespace

// A notice line takes what the return editor of its side takes, and no writer of notice or return
// lines or baskets stores what the editors refuse: the same text, and the line or basket as it was.
TEST_F(NoticeTest, EveryLineWriterRefusesWhatTheReturnEditorsRefuse)
{
    // Made once per side in the order of kSides. No return made from them is approved below, so
    // their lines stay open for the import.
    const QString approved[] = {notice(cgthtzdKind(), {QStringLiteral("10000001")}), notice(xsthtzdKind(), {QStringLiteral("10000001")})};
    for (size_t s = 0; s < std::size(kSides); ++s) {
        const Side& side = kSides[s];
        const bool customer = &side.target() == &xsthKind();
        const DocKind& nk = side.notice();
        const DocKind& rk = side.target();
        // An entry line of each kind at 2 × 5, whose figures every refused write leaves.
        execSql(QStringLiteral("delete from jxc_tempspxf"));
        NoticeLineValues seed;
        seed.price = 5;
        seed.quantity = 2;
        seed.ph = QStringLiteral("B1");
        seed.yxq = QStringLiteral("2099-01");
        writeNoticeBasketRow(nk, 0, QStringLiteral("10000001"), seed);
        // Left as an entry and not saved, since its line serves as the target of the notice writer
        // in the cases that follow.
        const QString noticeEntry = copyNoticeBasketToEntry(nk, docOpeningNumber(nk), today, nullptr);
        const qint64 noticeLine = lineId(nk, noticeEntry, 0).toLongLong();
        const QString returnEntry = copySourceLines(side.take(), approved[s], docOpeningNumber(rk), today).number;
        const qint64 returnLine = lineId(rk, returnEntry, 0).toLongLong();
        // Joins price and quantity into one string, such as "5/2", so a single comparison shows
        // whether a write changed either of them.
        const auto figures = [](const QString& table, const QString& p, const QString& q, qint64 id) {
            return getSqlValue(QStringLiteral("select %1 || '/' || %2 from %3 where id=?").arg(p, q, table), {id}).replace(QStringLiteral(".000000"), QString());
        };
        const auto basketRows = [](const char* table) { return getSqlValue(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt(); };

        for (const FigureCase& c : figureCases()) {
            SCOPED_TRACE(std::string(side.name) + ", " + c.what);
            const QString text = customer ? c.customer : c.supplier;
            // Starts from the valid seed and changes two figures, so a refusal can come only from
            // the price, the quantity or their product.
            NoticeLineValues n = seed;
            n.price = c.price;
            n.quantity = c.quantity;
            EXPECT_EQ(noticeLineRefusal(nk, QStringLiteral("10000001"), n), text);
            // Counts and figures are read afresh for each case, because the accepted cases do
            // change the line and add to the baskets.
            const int noticeBasket = basketRows("jxc_tempspxf"), returnBasket = basketRows("jxc_tempspxf2");
            const QString noticeBefore = figures(nk.lines, QStringLiteral("t_dj"), QStringLiteral("t_sl"), noticeLine);
            const QString returnBefore = figures(rk.lines, QStringLiteral("th_dj"), QStringLiteral("th_sl"), returnLine);
            EXPECT_EQ(refusalOf([&] { writeNoticeLine(nk, noticeLine, n); }), text);
            EXPECT_EQ(refusalOf([&] { writeNoticeBasketRow(nk, 0, QStringLiteral("10000001"), n); }), text);
            QString editor, line, basket;
            if (customer) {
                XsthLineValues v;
                v.unit = QStringLiteral("盒");
                v.price = c.price;
                // Called after the price is set, so the values that depend on it follow before the
                // line is checked.
                v.priceChanged();
                v.quantity = c.quantity;
                v.ph = QStringLiteral("B1");
                v.yxq = QStringLiteral("2099-01");
                v.scrq = QStringLiteral("2025-01-01");
                editor = xsthLineCheck(QStringLiteral("10000001"), QStringLiteral("100001"), v).message;
                line = refusalOf([&] { writeXsthLine(returnLine, QStringLiteral("10000001"), QStringLiteral("100001"), v); });
                basket = refusalOf([&] { writeXsthBasketRow(0, QStringLiteral("10000001"), QStringLiteral("100001"), v); });
            } else {
                LineValues v;
                v.unit = QStringLiteral("盒");
                v.calc.p = v.calc.pt = c.price;
                v.calc.q = c.quantity;
                v.ph = QStringLiteral("B1");
                v.yxq = QStringLiteral("2099-01");
                v.scrq = QStringLiteral("2025-01-01");
                editor = returnLineCheck(QStringLiteral("10000001"), QStringLiteral("100001"), v, 1e12, {}).text;
                line = refusalOf([&] { writeReturnLine(returnLine, QStringLiteral("10000001"), v); });
                basket = refusalOf([&] { writeReturnBasketRow(0, QStringLiteral("10000001"), v); });
            }
            EXPECT_EQ(editor, text);
            EXPECT_EQ(line, text);
            EXPECT_EQ(basket, text);
            if (text.isEmpty()) {
                // Written with 'f' and no decimals, as the default format would turn 99999999 into
                // 1e+08 and not match the database text.
                EXPECT_EQ(figures(nk.lines, QStringLiteral("t_dj"), QStringLiteral("t_sl"), noticeLine),
                          QString::number(c.price, 'f', 0) + QLatin1Char('/') + QString::number(c.quantity, 'f', 0));
                // An accepted case adds one row to each basket, one from the notice writer and one
                // from the return writer.
                EXPECT_EQ(basketRows("jxc_tempspxf"), noticeBasket + 1);
                EXPECT_EQ(basketRows("jxc_tempspxf2"), returnBasket + 1);
            } else {
                EXPECT_EQ(figures(nk.lines, QStringLiteral("t_dj"), QStringLiteral("t_sl"), noticeLine), noticeBefore);
                EXPECT_EQ(figures(rk.lines, QStringLiteral("th_dj"), QStringLiteral("th_sl"), returnLine), returnBefore);
                EXPECT_EQ(basketRows("jxc_tempspxf"), noticeBasket);
                EXPECT_EQ(basketRows("jxc_tempspxf2"), returnBasket);
            }
        }
    }

    // The notice's editor takes no minus sign in its price, as in its quantity.
    TF_Thtzd_Sele editor(xsthtzdKind());
    editor.tdj->clear();
    // The keys go through the field's input check one at a time: the minus sign is dropped and the
    // 1 is kept. Setting the text directly would bypass that check.
    QTest::keyClicks(editor.tdj, QStringLiteral("-1"));
    EXPECT_EQ(editor.tdj->text(), QStringLiteral("1"));
}

// A notice line the last version's editor let through (a price of -1, 14 digits, a quantity of
// 10^9) comes into a return as it stands: its approval is refused naming the goods, and nothing
// reaches the cash journal, the ledgers or the stock.
TEST_F(NoticeTest, AReturnOfANoticeLineNoEditorTakesIsRefusedAtApproval)
{
    // Each fragment keeps the line consistent, with amount equal to price times quantity: -1 × 2 =
    // -2, 12345678901234 × 2 = 24691357802468 and 5 × 10^9. The refusal therefore comes from the
    // size or sign of a figure and not from a sum that does not add up.
    const struct {
        const char* what;
        const char* set;
        const char* refusal;
        bool supplierToo;
    } cases[] = {
        {"price -1", "t_dj=-1,t_taxdj=-1,t_je=-2,t_zje=-2", "的数量或单价小于0，不能审核！", true},
        {"14-digit price", "t_dj=12345678901234,t_taxdj=12345678901234,t_je=24691357802468,t_zje=24691357802468",
         "的数量、单价或金额超出允许的范围，不能审核！", true},
        // A supplier's return of 10^9 boxes is refused by the batch stock before the figures.
        {"quantity 1e9", "t_sl=1000000000,t_zsl=1000000000,t_je=5000000000,t_zje=5000000000", "的数量、单价或金额超出允许的范围，不能审核！", false},
    };
    // Hides the fixture's count(), which also takes a condition, for the rest of this test.
    const auto count = [](const char* table) { return getSqlValue(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt(); };
    const auto stock = [] { return getSqlValue(QStringLiteral("select sum(kc_sl) from jxc_kcsp")).toDouble(); };
    for (const auto& c : cases) {
        for (const Side& side : kSides) {
            const bool customer = &side.target() == &xsthKind();
            if (!customer && !c.supplierToo)
                continue;
            SCOPED_TRACE(std::string(side.name) + ", " + c.what);
            // Approved with ordinary values first and overwritten by SQL afterwards, because the
            // line writers would refuse these figures.
            const QString n = notice(side.notice(), {QStringLiteral("10000001")});
            execSql(QStringLiteral("update %1 set %2 where gl_djh=?").arg(side.notice().lines, QLatin1String(c.set)), {n});
            // Brings the notice's payable in line with the changed lines. The number is bound
            // twice, once for the inner sum and once for the header row.
            execSql(QStringLiteral("update %1 set t_yfje=(select sum(t_zje) from %2 where gl_djh=?) where gl_djh=?").arg(side.notice().header, side.notice().lines),
                    {n, n});
            // Import and saving let the figures through, so approval is the step that has to stop
            // them.
            const QString ret = returnOf(side, n);
            const int journal = count("jxc_xjyh"), ledger = count("jxc_ysyfk");
            const double before = stock();
            // Questions that approval might ask count as answered, so a refusal here is due to the
            // figures themselves.
            const DocOutcome o = approveDocument(side.target(), ret, {.answeredAll = true});
            EXPECT_EQ(o.result, DocResult::Refused);
            EXPECT_EQ(o.message, side.target().docWord + QStringLiteral("“") + ret + QStringLiteral("”中商品“阿莫西林胶囊”") + QString::fromUtf8(c.refusal));
            // The return stays pending, and the checks that follow compare the journal, the
            // partner ledger and the stock with their state before the attempt.
            EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from %1 where gl_djh=?").arg(side.target().header), {ret}).toInt(), 0);
            EXPECT_EQ(count("jxc_xjyh"), journal);
            EXPECT_EQ(count("jxc_ysyfk"), ledger);
            EXPECT_DOUBLE_EQ(stock(), before);
        }
    }
}
