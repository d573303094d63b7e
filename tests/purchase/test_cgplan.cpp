/*
 * Runs purchase plans and orders through the database, the shared document functions and the
 * windows, and compares what ends up stored, marked and refused. The fixture's helpers build
 * documents by SQL or by copying source lines, and the tests then approve, un-approve, re-date or
 * list them. Plans and orders run the same code through a PlanFamily, which supplies the table and
 * column names. The thread through most of the later tests is the mark on a source line: approving
 * a later document sets it, un-approving clears it, and while it stands the source can't be
 * un-approved.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <cmath>
#include <limits>

#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockind.h"
#include "core/sysvars.h"
#include "core/formats.h"
#include "core/doc/modidate.h"
#include "core/doc/sourcelines.h"
#include "core/ledger/posting.h"
#include "core/doc/sourcepicker.h"
#include "purchase/cgplan.h"
#include "purchase/cgplanrules.h"
#include "purchase/purchase.h"
#include "purchase/purchaserules.h"
#include "purchase/gsp003.h"
#include "platform/dberror.h"
#include "tests/purchase/purchasefixture.h"
#include "tests/support/shots.h"

namespace {

// Plans and orders of the default supplier into the main warehouse; a third goods to tell lists apart.
class PlanTest : public PurchaseTest {
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        registerPurchaseWindows();
        goods(QStringLiteral("10000003"), QStringLiteral("维生素C片"), QStringLiteral("6901003"), 36, 3);
    }

    // A saved plan (or order) of the goods, each line quantity 2 at price 7, under `number`.
    void saveDocument(const PlanFamily& f, const QString& number, const QStringList& goodsSns, int status)
    {
        // The kind gives the table names and f.col() the family's own column for a general name
        // such as "sl" or "dj", so the same two inserts serve cp_ and cg_ tables.
        const DocKind& k = f.kind();
        // The header goes in as pending whatever status was asked for. Its amount is 14 per line,
        // agreeing with the 2 at 7 each line gets below: two goods give 28.
        execSql(QStringLiteral("insert into %1 (gl_djh,ghs_sn,ck_sn,u_sn,%2,%3,%4,%5,%6,a_name) values (?,'100001','100001','1001',?,?,'备注',?,0,'admin')")
                    .arg(k.header, f.col("rq"), f.col("yfje"), f.col("note"), f.col("status"), f.col("jsfs")),
                {number, today, 14.0 * goodsSns.size(), 0});
        for (const QString& g : goodsSns)
            execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2,%3,%4,%5,%6,%7,%8,%9,%10,g_zhxs,dw_name,a_name) "
                                   "values (?,?,2,2,7,14,14,1,0,7,0,1,'盒','admin')")
                        .arg(k.lines, f.col("sl"), f.col("zsl"), f.col("dj"), f.col("je"), f.col("zje"), f.col("dzl"), f.col("tax"),
                             f.col("taxdj"), f.col("taxje")),
                    {number, g});
        // Approval goes through the real function and not through a status written by SQL, so that
        // whatever approval does to the lines is done here too. A status other than 1 leaves the
        // document pending.
        if (status == 1) {
            EXPECT_EQ(approveDocument(k, number).result, DocResult::Done) << number.toStdString();
        }
    }

    // An order of the plan's open lines (plus a scanned goods), saved pending; its number.
    QString orderOf(const QString& plan, const QString& scannedBarcode = {})
    {
        // Copies the plan's open lines under an opening order number. That doesn't mark the plan:
        // the marks change when the order is approved, so two pending orders can be made from the
        // same plan line.
        const SourceTaken t = copySourceLines(planIntoOrder(), plan, docOpeningNumber(cgdKind()), today);
        QString number = t.number;
        // The barcode must belong to existing goods, because the lookup's result is dereferenced
        // unchecked. The scanned line carries no link to a plan, unlike the copied ones.
        if (!scannedBarcode.isEmpty())
            number = addScannedPlanLine(orderFamily(), number, today, *findGoodsByBarcode(scannedBarcode), scannedBarcode);
        // Callers must go on with the number savePlan returns, as it is the one the document was
        // saved under. The last argument, false, leaves the order pending.
        return savePlan(orderFamily(), number, docEntryFigures(orderFamily().kind(), number), header(), false);
    }
    // A receipt of a source's open lines, saved pending.
    QString receiptOf(const SourceTake& take, const QString& source)
    {
        const SourceTaken t = copySourceLines(take, source, docOpeningNumber(cgjhKind()), today);
        CgjhHeader h = header();
        // Both header amounts are set to the total of the copied lines, so the receipt's header
        // agrees with what it took from the source.
        h.yfje = h.sfje = t.yfje;
        return saveCgjh(t.number, docEntryFigures(cgjhKind(), t.number), h, false);
    }
    DocEntryHeader header() const
    {
        // The supplier and the warehouse happen to share the number 100001, so a mix-up of the two
        // would not show in tests that use this header alone.
        DocEntryHeader h;
        h.partnerSn = h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = today;
        h.kmmc = QStringLiteral("现金");
        return h;
    }
    // The marks of the plan's lines, in line order: "cp_sele/cp_sele2,…".
    QString planMarks(const QString& plan)
    {
        QStringList marks;
        // The two marks tell apart who took the line: cp_sele is set by an approved order,
        // cp_sele2 by a receipt made straight from the plan. Two lines taken by an order read
        // "1/0,1/0". Null counts as 0, and ordering by id keeps the text comparable between calls.
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(cp_sele,0),coalesce(cp_sele2,0) from jxc_cgplansp where gl_djh=? order by id"), {plan});
        while (q.next())
            marks << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        q.finish();
        return marks.join(QLatin1Char(','));
    }
    QString orderMarks(const QString& order)
    {
        QStringList marks;
        // An order line has a single mark, set once an approved receipt has taken it; two taken
        // lines read "1,1".
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(cg_sele,0) from jxc_cgsp where gl_djh=? order by id"), {order});
        while (q.next())
            marks << q.value(0).toString();
        q.finish();
        return marks.join(QLatin1Char(','));
    }
    // The tests pass this request when they approve or un-approve a receipt directly; plans and
    // orders go with the default request.
    static ApprovalRequest direct() { return {.skipBarrier = true, .answeredAll = true}; }
};

// The same refusal text is expected for a plan and for an order, whether an order or a receipt
// holds the lines.
const QString kTaken = QStringLiteral("该订单已经有进货信息，不能取消审核！");

}  // namespace

// The editor's figures as they are stored: amounts from the price, discount and tax, and the base
// quantity from a unit's factor, in the document's lines and in the basket alike.
TEST_F(PlanTest, TheEditorsFiguresAreStoredForLinesAndBasket)
{
    csFzdw = QStringLiteral("1");
    // A second unit for the first goods, with a factor of 10 and a barcode of its own, so that a
    // line in 箱 can be told from one in 盒 by both.
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sptm,g_jj,g_pjjj,g_scjj) values ('10000001','箱',10,'6901001X',50,50,50)"));
    const QString plan = addScannedPlanLine(planFamily(), docOpeningNumber(cgplanKind()), today, *findGoodsByBarcode(QStringLiteral("6901001")),
                                            QStringLiteral("6901001"));
    const qint64 line = getSqlValue(QStringLiteral("select id from jxc_cgplansp")).toLongLong();

    struct Case {
        const char* what;
        std::function<void(LineCalc&)> type;
        QString unit;
        double p, pt, d, z, je, taxje, zsl;
    };
    // The first case by hand: 10 with 13 percent tax is 11.3; times 5 at a discount of 0.9 the
    // total is 50.85, of which 45 is without tax and 5.85 is the tax. A typed total works
    // backwards: 45 over 5 at 10 gives the discount 0.9. A typed price of 11.3 with tax gives 11.3
    // / 1.13 = 10. Three 箱 of ten come to a base quantity of 30.
    const QList<Case> cases = {
        {"price, tax, discount, quantity", [](LineCalc& c) { c.p = 10; c.t = 13; c.d = 0.9; c.q = 5; c.taxChanged(); },
         QStringLiteral("盒"), 10, 11.3, 0.9, 50.85, 45, 5.85, 5},
        {"a typed total becomes the discount", [](LineCalc& c) { c.p = c.pt = 10; c.q = 5; c.z = 45; c.totalTyped(true); },
         QStringLiteral("盒"), 10, 10, 0.9, 45, 45, 0, 5},
        {"a typed price with tax gives the price", [](LineCalc& c) { c.t = 13; c.pt = 11.3; c.q = 1; c.taxPriceTyped(); },
         QStringLiteral("盒"), 10, 11.3, 1, 11.3, 10, 1.3, 1},
        {"without tax the typed price is the price", [](LineCalc& c) { c.t = 0; c.pt = 11.3; c.q = 1; c.taxPriceTyped(); },
         QStringLiteral("盒"), 11.3, 11.3, 1, 11.3, 11.3, 0, 1},
        {"a unit of ten: three are thirty", [](LineCalc& c) { c.p = 50; c.q = 3; c.taxChanged(); },
         QStringLiteral("箱"), 50, 50, 1, 150, 150, 0, 30},
    };
    for (const Case& k : cases) {
        PlanLineValues v{k.unit, {}};
        // Plays the clerk's typing: it sets the fields and then calls the handler of the field
        // typed last, which works out the others.
        k.type(v.calc);
        ASSERT_EQ(planLineRefusal(v), QString()) << k.what;
        writePlanLine(planFamily(), line, QStringLiteral("10000001"), v);
        // Row 0 means a new basket row, so each case adds one; that is why the check below reads
        // the row with the highest id.
        writePlanBasketRow(0, QStringLiteral("10000001"), v);
        const QString stored = QStringLiteral("select cp_dj,cp_taxdj,cp_dzl,cp_zje,cp_je,cp_taxje,cp_zsl,g_zhxs,g_sptm from jxc_cgplansp where id=?");
        QSqlQuery& q = openSelect(stored, {line});
        ASSERT_TRUE(q.next());
        // The order of the columns in the select, of this list and of `want` must stay the same,
        // since they are compared by index. Factor and barcode are read separately, and all of it
        // before finish(), after which the query has no values left.
        const QList<double> got{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                                q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble()};
        const QString barcode = q.value(8).toString();
        const double factor = q.value(7).toDouble();
        q.finish();
        const QList<double> want{k.p, k.pt, k.d, k.z, k.je, k.taxje, k.zsl};
        for (int i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-6) << k.what << " column " << i;
        // Choosing a unit also stores its factor and its barcode on the line: 箱 brings 10 and
        // 6901001X, while 盒 keeps 1 and the goods' own code.
        EXPECT_NEAR(factor, k.unit == QStringLiteral("箱") ? 10 : 1, 1e-9) << k.what;
        EXPECT_EQ(barcode, k.unit == QStringLiteral("箱") ? QStringLiteral("6901001X") : QStringLiteral("6901001")) << k.what;
        EXPECT_NEAR(getSqlValue(QStringLiteral("select ts_zsl from jxc_tempspxf2 order by id desc limit 1")).toDouble(), k.zsl, 1e-6) << k.what;
    }
    EXPECT_EQ(plan.left(2), QStringLiteral("CP"));
}

// A figure no clerk means is refused by the editor's check and by both writers, of a plan and an
// order alike, and the line and basket keep what they held.
TEST_F(PlanTest, AFigureNoClerkMeansIsRefusedAndNeverWritten)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // Each row breaks one rule, with the other figure valid. In the last one both figures are
    // under the limit, but 200000 at 90000 makes 18000000000, so the amount has to be checked
    // apart from quantity and price. NaN needs its own rows because it compares false with
    // everything, so a plain range comparison does not catch it.
    const struct {
        double q, p;
        const char* refusal;
    } slips[] = {
        {0, 7, "数量不能为0或负数！"},          {-2, 7, "数量不能为0或负数！"},
        {nan, 7, "数量不是有效的数字！"},       {inf, 7, "数量不是有效的数字！"},
        {1e12, 7, "数量必须小于1000000000！"}, {1, -5, "单价不能为负数！"},
        {1, nan, "单价不是有效的数字！"},       {1, 1e12, "单价必须小于1000000000！"},
        {2e5, 9e4, "金额必须小于1000000000！"},
    };
    for (const PlanFamily* f : {&planFamily(), &orderFamily()}) {
        const DocKind& k = f->kind();
        addScannedPlanLine(*f, docOpeningNumber(k), today, *findGoodsByBarcode(QStringLiteral("6901001")), QStringLiteral("6901001"));
        const qint64 line = getSqlValue(QStringLiteral("select max(id) from ") + k.lines).toLongLong();
        // A valid basket row of 2 at 7 comes first, so there is something a refused update could
        // have spoiled.
        PlanLineValues typed{QStringLiteral("盒"), {}};
        typed.calc.p = 7;
        typed.calc.q = 2;
        typed.calc.priceChanged();
        ASSERT_EQ(planLineRefusal(typed), QString());
        writePlanBasketRow(0, QStringLiteral("10000001"), typed);
        const qint64 row = getSqlValue(QStringLiteral("select max(id) from jxc_tempspxf2")).toLongLong();
        const QString stored = QStringLiteral("select %1, %2 from %3 where id=?").arg(f->col("sl"), f->col("dj"), k.lines);
        for (const auto& c : slips) {
            PlanLineValues v{QStringLiteral("盒"), {}};
            v.calc.p = c.p;
            v.calc.q = c.q;
            // Works out the amounts before the check, as the amount limit applies to the result
            // and not to a typed field.
            v.calc.priceChanged();
            EXPECT_EQ(planLineRefusal(v), QString::fromUtf8(c.refusal)) << f->caption.toStdString() << " " << c.q << " at " << c.p;
            // The writers are called although the check has just refused the same values: they
            // must refuse by themselves and not rely on the editor having asked first.
            EXPECT_THROW(writePlanLine(*f, line, QStringLiteral("10000001"), v), DbError);
            EXPECT_THROW(writePlanBasketRow(row, QStringLiteral("10000001"), v), DbError);
            // The basket is tried both ways, as an update of the existing row and as a new row,
            // since a wrong insert would show in the count and not in the old row.
            EXPECT_THROW(writePlanBasketRow(0, QStringLiteral("10000001"), v), DbError);
            QSqlQuery& q = openSelect(stored, {line});
            ASSERT_TRUE(q.next());
            // A scanned line starts with quantity 1, and that must still be there after each slip.
            // The price is merely held to be no less than 0, which a stored -5 or NaN would fail.
            EXPECT_NEAR(q.value(0).toDouble(), 1, 1e-9) << c.q << " at " << c.p;
            EXPECT_GE(q.value(1).toDouble(), 0) << c.q << " at " << c.p;
            q.finish();
            EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf2")).toInt(), 1);
            EXPECT_NEAR(getSqlValue(QStringLiteral("select ts_sl from jxc_tempspxf2")).toDouble(), 2, 1e-9);
        }
        // The order family runs next and expects a single basket row, and its checks read the
        // basket without a filter.
        execSql(QStringLiteral("delete from jxc_tempspxf2"));
    }
}

// A scanned line: the parameter's price, made on the document date and expiring after the shelf
// life; goods already on the number (anyone's) are refused.
TEST_F(PlanTest, AScannedLineAndItsDuplicate)
{
    // With this parameter at "2" the scanned line takes its price from g_jj, set to 6.5 on the
    // next line so that it can be recognised.
    csCgdj = QStringLiteral("2");
    execSql(QStringLiteral("update jxc_goods set g_jj=6.5 where g_sn='10000001'"));
    const QString plan = addScannedPlanLine(planFamily(), QStringLiteral("CP15031010001"), QStringLiteral("2015-03-10"),
                                            *findGoodsByBarcode(QStringLiteral("6901001")), QStringLiteral("6901001"));
    EXPECT_EQ(plan, QStringLiteral("CP15031010001"));
    // The production date is the document's date. The expiry is kept as year and month: 2015-03-10
    // plus two years is stored as 2017-03.
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_yxq || '/' || t_scrq from jxc_cgplansp")), QStringLiteral("2017-03/2015-03-10"));
    EXPECT_NEAR(number(QStringLiteral("select cp_dj from jxc_cgplansp")), 6.5, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select cp_sl from jxc_cgplansp")), 1, 1e-9);
    // Gives the line to another user, to show that the duplicate check goes by number and goods
    // and not by who entered the line.
    execSql(QStringLiteral("update jxc_cgplansp set a_name='张三'"));
    EXPECT_THROW(addScannedPlanLine(planFamily(), plan, QStringLiteral("2015-03-10"), *findGoodsByBarcode(QStringLiteral("6901001")),
                                    QStringLiteral("6901001")),
                 DbError);
    EXPECT_TRUE(isPlanGoodsPicked(planFamily(), QStringLiteral("10000001"), plan));
}

// Saving: pending with its log row, or approved at once without one; the amount is what the
// lines come to. Re-dating keeps a plan's number and gives an order a new one of the day.
TEST_F(PlanTest, SavingAndRedating)
{
    for (const PlanFamily* f : {&planFamily(), &orderFamily()}) {
        const QString shown = addScannedPlanLine(*f, docOpeningNumber(f->kind()), today, *findGoodsByBarcode(QStringLiteral("6901002")),
                                                 QStringLiteral("6901002"));
        // One scanned line of quantity 1 at price 7 is all the document holds, so the header
        // amount must come out as 7.
        const QString pending = savePlan(*f, shown, docEntryFigures((*f).kind(), shown), header(), false);
        EXPECT_NEAR(getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?").arg(f->col("yfje"), f->kind().header), {pending}).toDouble(), 7,
                    1e-9);
        // The log wording is the same for both families, a plan's row says 采购订单 too; the number is
        // what tells the rows apart.
        EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note like ?"), {QStringLiteral("增加未审核采购订单") + pending + QStringLiteral("%")}), 1)
            << pending.toStdString();
        // The save question names the document and the tab it waits on.
        const QString direct = std::exchange(csShdj, QStringLiteral("0"));
        // Built while csShdj is "0", the setting under which a saved document waits for approval.
        // The former value is put back on the next line, before anything else can depend on it.
        const QString question = docSaveQuestion(f->kind());
        csShdj = direct;
        EXPECT_TRUE(question.contains(QStringLiteral("状态的") + f->kind().docWord + QStringLiteral("，"))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("“") + f->pendingCaption + QStringLiteral("”"))) << question.toStdString();

        // Two steps: modiDateNumber works out the number for the new date, and redateDocument
        // moves the document to it. From here on the document must be addressed by the returned
        // number.
        const QString moved = redateDocument(pending, modiDateNumber(pending, QStringLiteral("2025-02-02")), QStringLiteral("2025-02-02"));
        // The order's new number is CD, then the date 250202, then 10001, the first of that day.
        // The plan's number comes back unchanged.
        if (f == &planFamily())
            EXPECT_EQ(moved, pending);
        else
            EXPECT_EQ(moved, QStringLiteral("CD25020210001"));
        EXPECT_EQ(getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?").arg(f->col("rq"), f->kind().header), {moved}),
                  QStringLiteral("2025-02-02"));
        // The line has to follow its header to the new number; a line left under the old one would
        // make this 0.
        EXPECT_EQ(count(f->kind().lines, QStringLiteral("gl_djh=?"), {moved}), 1);

        const QString second = addScannedPlanLine(*f, docOpeningNumber(f->kind()), today, *findGoodsByBarcode(QStringLiteral("6901001")),
                                                  QStringLiteral("6901001"));
        const auto logRows = [this](const QString& n) {
            return count(QStringLiteral("jxc_log"), QStringLiteral("log_note like ?"), {QStringLiteral("%") + n + QStringLiteral("%")});
        };
        // Counted before the save and compared after it, so rows already logged for this number
        // don't matter and the check is simply that approval on saving adds none.
        const int logged = logRows(second);
        const QString approved = savePlan(*f, second, docEntryFigures((*f).kind(), second), header(), true);
        ASSERT_EQ(approved, second);
        EXPECT_EQ(getSqlValue(QStringLiteral("select %1 || '/' || %2 from %3 where gl_djh=?").arg(f->col("status"), f->col("checker"), f->kind().header),
                              {approved}),
                  QStringLiteral("1/admin"));
        EXPECT_EQ(logRows(approved), logged);
    }
}

// What the pending tab changes of a document approved meanwhile is refused, nothing written.
TEST_F(PlanTest, PendingChangesOfAnApprovedDocumentAreRefused)
{
    saveDocument(planFamily(), QStringLiteral("CP1"), {QStringLiteral("10000001")}, 1);
    const qint64 line = getSqlValue(QStringLiteral("select id from jxc_cgplansp")).toLongLong();
    PlanLineValues v{QStringLiteral("盒"), {}};
    // Ordinary figures, so the refusal below can't be put down to the values.
    v.calc.p = v.calc.pt = v.calc.z = 9;
    // Unlike the calls in the tests above, this one also names the document the line belongs to,
    // and with that an approved document is refused.
    EXPECT_THROW(writePlanLine(planFamily(), line, QStringLiteral("10000001"), v, QStringLiteral("CP1")), DbError);
    // The basket must hold something for the copy to have work to refuse. These goods are not on
    // CP1, so a duplicate isn't the reason either.
    quickAddPlanBasket(QStringLiteral("10000002"));
    EXPECT_THROW(copyPlanBasket(planFamily(), QStringLiteral("CP1")), DbError);
    EXPECT_THROW(recomputePlan(planFamily(), QStringLiteral("CP1")), DbError);
    // Price 7 and a single line are what saveDocument wrote: neither the typed 9 nor the basket's
    // goods got through.
    EXPECT_NEAR(number(QStringLiteral("select cp_dj from jxc_cgplansp")), 7, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_cgplansp")), 1);
}

// The chain from plan to order to receipt: after each approval and un-approval the marks, and
// the un-approvals the marks forbid.
TEST_F(PlanTest, TheChainMarksAndRefuses)
{
    saveDocument(planFamily(), QStringLiteral("CP1"), {QStringLiteral("10000001"), QStringLiteral("10000002")}, 1);
    // A line taken already stays behind: the order comes to the open line only.
    execSql(QStringLiteral("update jxc_cgplansp set cp_sele=1 where g_sn='10000002'"));
    const SourceTaken taken = copySourceLines(planIntoOrder(), QStringLiteral("CP1"), docOpeningNumber(cgdKind()), today);
    // One open line of 2 at 7 makes 14; had the marked line been copied as well, the total would
    // be 28.
    EXPECT_NEAR(taken.yfje, 14, 1e-9);
    // Drops the trial copy and reopens both plan lines, so that the chain below starts with no
    // marks and no other order lines.
    execSql(QStringLiteral("delete from jxc_cgsp"));
    execSql(QStringLiteral("update jxc_cgplansp set cp_sele=0"));

    const QString order = orderOf(QStringLiteral("CP1"));
    // Declared outside the steps because they share it by reference: an approval step fills it and
    // the later un-approval step reads it. The second receipt then replaces the first.
    QString receipt;
    struct Step {
        const char* what;
        std::function<DocOutcome()> run;
        DocResult result;
        QString message;
        QString plan, orderLines;
    };
    // The steps build on each other and can't be reordered. The order holds the plan by the first
    // mark, the receipt holds the order by cg_sele, and each has to be released from the last
    // document backwards. Once the order is un-approved the plan reads "0/0,0/0", which is what
    // lets a receipt be made straight from it; that one sets the second mark, "0/1,0/1".
    const QList<Step> steps = {
        {"order approved", [&] { return approveDocument(cgdKind(), order); }, DocResult::Done, {}, "1/0,1/0", "0,0"},
        {"plan un-approval refused", [&] { return unapproveDocument(cgplanKind(), QStringLiteral("CP1")); }, DocResult::Refused, kTaken,
         "1/0,1/0", "0,0"},
        {"receipt of the order approved", [&] { receipt = receiptOf(orderIntoReceipt(), order); return approveDocument(cgjhKind(), receipt, direct()); },
         DocResult::Done, {}, "1/0,1/0", "1,1"},
        {"order un-approval refused", [&] { return unapproveDocument(cgdKind(), order); }, DocResult::Refused, kTaken, "1/0,1/0", "1,1"},
        {"receipt un-approved", [&] { return unapproveDocument(cgjhKind(), receipt, direct()); }, DocResult::Done, {}, "1/0,1/0", "0,0"},
        {"order un-approved", [&] { return unapproveDocument(cgdKind(), order); }, DocResult::Done, {}, "0/0,0/0", "0,0"},
        {"receipt straight from the plan approved",
         [&] { receipt = receiptOf(planIntoReceipt(), QStringLiteral("CP1")); return approveDocument(cgjhKind(), receipt, direct()); },
         DocResult::Done, {}, "0/1,0/1", "0,0"},
        {"plan un-approval refused by the receipt", [&] { return unapproveDocument(cgplanKind(), QStringLiteral("CP1")); }, DocResult::Refused,
         kTaken, "0/1,0/1", "0,0"},
        {"receipt un-approved again", [&] { return unapproveDocument(cgjhKind(), receipt, direct()); }, DocResult::Done, {}, "0/0,0/0", "0,0"},
        {"plan un-approved", [&] { return unapproveDocument(cgplanKind(), QStringLiteral("CP1")); }, DocResult::Done, {}, "0/0,0/0", "0,0"},
    };
    for (const Step& s : steps) {
        const DocOutcome o = s.run();
        EXPECT_EQ(o.result, s.result) << s.what << ": " << o.message.toStdString();
        // A step that succeeds is expected to have an empty message, so a stray remark on success
        // fails the test as well.
        EXPECT_EQ(o.message, s.message) << s.what;
        // Both lists are checked after each step, refused ones included, since a refusal must
        // leave the marks as they were.
        EXPECT_EQ(planMarks(QStringLiteral("CP1")), s.plan) << s.what;
        EXPECT_EQ(orderMarks(order), s.orderLines) << s.what;
    }
    EXPECT_EQ(getSqlValue(QStringLiteral("select cp_status from jxc_cgplan")), QStringLiteral("0"));
    // Approving the order set its lines' own keys for the receipts, keeping the plan links.
    EXPECT_EQ(count(QStringLiteral("jxc_cgsp"), QStringLiteral("id3=id and gl_djh2='CP1' and id2>0")), 2);
}

// An order of imported and hand-added lines marks only the plan lines it imported, even where a
// hand-added goods stands on another approved plan.
TEST_F(PlanTest, OnlyImportedLinesMarkTheirPlan)
{
    saveDocument(planFamily(), QStringLiteral("CP1"), {QStringLiteral("10000001"), QStringLiteral("10000002")}, 1);
    saveDocument(planFamily(), QStringLiteral("CP2"), {QStringLiteral("10000003")}, 1);
    // The barcode belongs to goods 10000003, which stand on approved plan CP2 but are added here
    // by scanning and not imported from it.
    const QString order = orderOf(QStringLiteral("CP1"), QStringLiteral("6901003"));
    // Two lines copied from CP1 and one scanned.
    EXPECT_EQ(count(QStringLiteral("jxc_cgsp"), QStringLiteral("gl_djh=?"), {order}), 3);
    ASSERT_EQ(approveDocument(cgdKind(), order).result, DocResult::Done);
    EXPECT_EQ(planMarks(QStringLiteral("CP1")), QStringLiteral("1/0,1/0"));
    // Goods and supplier match CP2's line, yet it stays open: marking follows the link stored at
    // import, not the goods number.
    EXPECT_EQ(planMarks(QStringLiteral("CP2")), QStringLiteral("0/0"));
    // The plan import no longer offers CP1.
    QVariantList params;
    QStringList offered;
    QSqlQuery& q = openSelect(sourceListSql(planIntoOrder(), QStringLiteral("-1"), {}, &params), params);
    while (q.next())
        offered << q.value(0).toString();
    q.finish();
    // Both lines of CP1 are taken, so it drops out of the list, while CP2 still has its open line.
    EXPECT_EQ(offered, QStringList{QStringLiteral("CP2")});
}

// The picker's list kinds: all goods, the warehouse's, the supplier's approved documents of the
// family (with the warehouse: held there too); a sort column not listed keeps the frequency order.
TEST_F(PlanTest, ThePickersListKinds)
{
    saveDocument(planFamily(), QStringLiteral("CP1"), {QStringLiteral("10000001")}, 1);
    saveDocument(planFamily(), QStringLiteral("CP2"), {QStringLiteral("10000002")}, 0);
    saveDocument(orderFamily(), QStringLiteral("CD1"), {QStringLiteral("10000002")}, 1);
    // The warehouse holds the first and the third goods; the second is left out so that the
    // warehouse's list differs from the full one.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('10000001','100001',4),('10000003','100001',9)"));
    // Purchase frequencies 1, 2 and 3, the opposite of the goods numbers' order, so a list sorted
    // by frequency starts with 10000003.
    for (int i = 1; i <= 3; ++i)
        execSql(QStringLiteral("update jxc_goods set g_cgpl=? where g_sn=?"), {i, QStringLiteral("1000000%1").arg(i)});
    struct Case {
        const PlanFamily* f;
        bool wh, ghs;
        const char* mode;
        QStringList goods;
    };
    // CP2 is pending, so the supplier's plan list has 10000001 alone. For orders the list has
    // 10000002 from CD1, and asking for the warehouse as well leaves nothing, as those goods
    // aren't in stock there. With both filters set the mode is "2", the same as for the warehouse
    // alone.
    const QList<Case> cases = {
        {&planFamily(), false, false, "1", {"10000003", "10000002", "10000001"}},
        {&planFamily(), true, false, "2", {"10000003", "10000001"}},
        {&planFamily(), false, true, "3", {"10000001"}},
        {&planFamily(), true, true, "2", {"10000001"}},
        {&orderFamily(), false, true, "3", {"10000002"}},
        {&orderFamily(), true, true, "2", {}},
    };
    for (const Case& c : cases) {
        // The sort text given here is no listed column, so the expected lists are in descending
        // frequency.
        const PlanPickerQuery pq = planPickerQuery(*c.f, c.wh, c.ghs, QStringLiteral("100001"), QStringLiteral("100001"), QString(), {},
                                                   QStringLiteral("g_name;drop table jxc_goods"));
        EXPECT_EQ(pq.mode, QString::fromLatin1(c.mode));
        PagedQueryModel m;
        m.setQuery(pq.select);
        QStringList got;
        for (int r = 0; r < m.rowCount(); ++r)
            got << m.data(m.index(r, 0)).toString();
        EXPECT_EQ(got, c.goods) << c.f->caption.toStdString() << c.wh << c.ghs;
    }
    PagedQueryModel m;
    // Sorting by stock with the last argument false puts 4 before 9, so 10000001 leads; by
    // frequency it would have been 10000003.
    m.setQuery(planPickerQuery(planFamily(), true, false, QStringLiteral("100001"), {}, QString(), {}, QStringLiteral("kc_sl"), false).select);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("10000001"));
}

// Two workstations approve two orders of one open plan line: the line is taken once, the other
// approval refused naming the plan, the goods and the order, with nothing of it written.
TEST_F(PlanTest, TwoWorkstationsApprovingOrdersOfOnePlanLine)
{
    saveDocument(planFamily(), QStringLiteral("CP1"), {QStringLiteral("10000001")}, 1);
    // Both orders can be saved with the same plan line because a pending order marks nothing; the
    // contest is decided at approval.
    const QString a = orderOf(QStringLiteral("CP1"));
    const QString b = orderOf(QStringLiteral("CP1"));
    ASSERT_NE(a, b);
    QString otherRefusal;
    {
        OtherWorkstation other(
            *this,
            [&](QSqlDatabase& db) {
                // The refusal is kept as text and the callback still ends normally, so a wrong
                // outcome shows in the comparison of otherRefusal further down.
                try {
                    takeSourceLines(db, {&planIntoOrder()}, b);
                } catch (const DbError& e) {
                    otherRefusal = e.message();
                    return true;
                }
                QSqlQuery q(db);
                // The condition on status 0 together with the row count makes this count as an
                // approval only if the order was still pending.
                q.prepare(QStringLiteral("update jxc_cgd set cg_status=1 where gl_djh=? and cg_status=0"));
                q.addBindValue(b);
                return q.exec() && q.numRowsAffected() == 1;
            },
            kPostingLockKey, 300);
        // The other side must already hold the posting lock before this approval starts; otherwise
        // this one could win and the expected roles would be swapped.
        ASSERT_EQ(other.waitHeld(), QString());
        const DocOutcome mine = approveDocument(cgdKind(), a);
        // The other side must be finished before its refusal text and the tables are read.
        other.join();
        EXPECT_EQ(mine.result, DocResult::Refused);
        EXPECT_EQ(mine.message, QStringLiteral("采购计划单“CP1”中的商品“阿莫西林胶囊”（编号：10000001）已被其他单据取用，采购订单“") + a
                                    + QStringLiteral("”不能审核！"));
    }
    EXPECT_EQ(otherRefusal, QString());
    // The refused order stays pending and the other one is approved; the plan line carries the
    // single mark of the winner.
    EXPECT_EQ(getSqlValue(QStringLiteral("select cg_status from jxc_cgd where gl_djh=?"), {a}), QStringLiteral("0"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select cg_status from jxc_cgd where gl_djh=?"), {b}), QStringLiteral("1"));
    EXPECT_EQ(planMarks(QStringLiteral("CP1")), QStringLiteral("1/0"));
}

// The whole road through the windows: a plan typed and approved on its pending tab, imported
// into an order approved on saving, the order into a receipt approved on saving; each
// un-approval on the approved tabs refused while a later document holds the lines.
TEST_F(PlanTest, TheChainThroughTheWindows)
{
    TF_Cgplan plan(planFamily(), nullptr);
    // Dialogs are answered by this function instead of being shown, so nothing waits for a user;
    // rejecting is the neutral answer.
    plan.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    plan.runReport = [](const Report&, bool) { return true; };
    plan.FormActivate();
    // The second barcode is scanned twice on purpose: the repeat is refused with a prompt, which
    // leaves two lines and not three.
    for (const char* code : {"6901001", "6901002", "6901002"}) {
        plan.ttm->setText(QString::fromLatin1(code));
        plan.barcodeEnter();
    }
    EXPECT_EQ(plan.lineCount(), 2);
    EXPECT_TRUE(prompt->saw(planPickedTwiceText()));
    shot(plan, QStringLiteral("cgplan_entry"));
    // The picker and the editor, as the entry opens them.
    plan.runModal = [](QDialog& d) {
        shot(d, d.objectName());
        return int(QDialog::Rejected);
    };
    plan.btnAddClick();
    plan.btnModiClick();
    plan.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    ASSERT_TRUE(plan.btnOKClick());
    // This is the sole plan in the table, so no filter is needed; the same goes for the order and
    // the receipt read later.
    const QString planNo = getSqlValue(QStringLiteral("select gl_djh from jxc_cgplan"));
    plan.cxTab->setCurrentIndex(1);
    plan.pendingTab->select(planNo);
    plan.checkPendingClick();
    EXPECT_TRUE(prompt->saw(QStringLiteral("您的操作将审核当前选中的单据，确认吗？")));
    EXPECT_EQ(getSqlValue(QStringLiteral("select cp_status from jxc_cgplan")), QStringLiteral("1"));
    shot(plan, QStringLiteral("cgplan_pending"));

    // Makes an answer for the source picker that selects the given document and confirms. The
    // number is captured by value because the returned function outlives this call. A dialog of
    // another type is rejected.
    auto choosing = [](const QString& source) {
        return [source](QDialog& d) {
            auto* i = dynamic_cast<SourcePicker*>(&d);
            if (!i)
                return int(QDialog::Rejected);
            // Activated by hand before selecting, since the dialog is handed over here instead of
            // being run.
            i->FormActivate();
            i->selectSource(source);
            shot(*i, i->objectName());
            return i->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    };
    TF_Cgd order;
    order.runModal = choosing(planNo);
    order.FormActivate();
    order.btnInOutClick();
    EXPECT_EQ(order.lineCount(), 2);
    // One of each goods, as the repeated scan added nothing: 7 for the second, as in the saving
    // test, and 5.5 for the first.
    EXPECT_NEAR(order.tyfje->value(), 12.5, 1e-9);
    // From here on a saved document is approved at once; this holds for the order and also for the
    // receipt further down.
    csShdj = QStringLiteral("1");
    ASSERT_TRUE(order.btnOKClick());
    const QString orderNo = getSqlValue(QStringLiteral("select gl_djh from jxc_cgd"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select cg_status from jxc_cgd")), QStringLiteral("1"));
    EXPECT_EQ(planMarks(planNo), QStringLiteral("1/0,1/0"));

    plan.cxTab->setCurrentIndex(2);
    shot(plan, QStringLiteral("cgplan_approved"));
    ASSERT_TRUE(plan.setPrinPara(planNo, QStringLiteral("2")));
    EXPECT_EQ(plan.report.data.rows.size(), 2);
    pdf(plan.report, QStringLiteral("cgplan"));
    ASSERT_TRUE(order.setPrinPara(orderNo, QStringLiteral("2")));
    pdf(order.report, QStringLiteral("cgd"));
    // Forgets earlier prompts, so that the text looked for next can only come from this click.
    prompt->clear();
    plan.btnUnChkClick();
    EXPECT_TRUE(prompt->saw(kTaken));
    EXPECT_EQ(getSqlValue(QStringLiteral("select cp_status from jxc_cgplan")), QStringLiteral("1"));

    TF_Cgjh& receipt = open();
    // The receipt window comes from the fixture, and its dialogs are answered through this member
    // instead of a runModal set on the window.
    answer = choosing(orderNo);
    receipt.importOrderClick();
    ASSERT_TRUE(receipt.btnOKClick());
    EXPECT_EQ(orderMarks(orderNo), QStringLiteral("1,1"));

    order.cxTab->setCurrentIndex(2);
    prompt->clear();
    order.btnUnChkClick();
    EXPECT_TRUE(prompt->saw(kTaken));
    EXPECT_EQ(getSqlValue(QStringLiteral("select cg_status from jxc_cgd")), QStringLiteral("1"));

    // The register lists the approved plan in both views and prints each.
    {
        TF_Gsp003 reg;
        std::vector<Report> printedLists;
        reg.runReport = [&](const Report& r) { printedLists.push_back(r); };
        reg.FormActivate();
        // The first view has a row per document and the second a row per line, so the one plan
        // shows as 1 and then as 2.
        EXPECT_EQ(reg.query->model(0).rowCount(), 1);
        shot(reg, QStringLiteral("gsp003_documents"));
        reg.query->btnPrintClick();
        reg.query->setView(1);
        EXPECT_EQ(reg.query->model(1).rowCount(), 2);
        shot(reg, QStringLiteral("gsp003_lines"));
        reg.query->btnPrintClick();
        // Stops the test here if a print is missing, as the two reports are taken by index below.
        ASSERT_EQ(printedLists.size(), 2u);
        pdf(printedLists[0], QStringLiteral("gsp003_documents"));
        pdf(printedLists[1], QStringLiteral("gsp003_lines"));
    }

    // Taken back from the receipt on, each un-approval passes in turn.
    const QString receiptNo = getSqlValue(QStringLiteral("select j_sn from jxc_jhd"));
    // The receipt has to go first: it holds the order's lines, and the order in turn holds the
    // plan's.
    ASSERT_EQ(unapproveDocument(cgjhKind(), receiptNo, direct()).result, DocResult::Done);
    order.btnUnChkClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select cg_status from jxc_cgd")), QStringLiteral("0"));
    plan.btnUnChkClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select cp_status from jxc_cgplan")), QStringLiteral("0"));
    EXPECT_EQ(planMarks(planNo), QStringLiteral("0/0,0/0"));
}

// The approved views the plan window and the register share: approved only, the whole last day,
// one warehouse or all, a key in the number or the supplier's name, mnemonic or code; the
// register's lines by the same filter.
TEST_F(PlanTest, TheApprovedViewsOfTheRegister)
{
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_asn,ck_default,ck_pos) values ('100003','分仓库','FCK','',0,0)"));
    saveDocument(planFamily(), QStringLiteral("CP1"), {QStringLiteral("10000001"), QStringLiteral("10000002")}, 1);
    saveDocument(planFamily(), QStringLiteral("CP2"), {QStringLiteral("10000001")}, 0);
    saveDocument(planFamily(), QStringLiteral("CP3"), {QStringLiteral("10000003")}, 1);
    // All three documents get the same date, so the period cases depend on the period's end and
    // not on the day the test runs.
    execSql(QStringLiteral("update jxc_cgplan set cp_rq='2015-03-31'"));
    // Moves CP3 to the second warehouse, which is what the warehouse case picks out.
    execSql(QStringLiteral("update jxc_cgplan set ck_sn='100003' where gl_djh='CP3'"));
    const QString supplier = getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn='100001'"));
    struct Case {
        const char* what;
        QString to, warehouse, key;
        QStringList documents;
        int lines;
    };
    // CP1 has two lines and CP3 one, hence 3 for both; CP2 is pending and never counts. Documents
    // come with the higher number first. The key "cp1" finds CP1 in spite of its case, and "%"
    // finds nothing because it is looked for as a plain character, not as a wildcard.
    const QList<Case> cases = {
        {"the whole last day", "2015-03-31 23:59:59", {}, {}, {"CP3", "CP1"}, 3},
        {"the day before", "2015-03-30 23:59:59", {}, {}, {}, 0},
        {"one warehouse", "2015-03-31 23:59:59", "100003", {}, {"CP3"}, 1},
        {"the number", "2015-03-31 23:59:59", {}, "cp1", {"CP1"}, 2},
        {"the supplier's name", "2015-03-31 23:59:59", {}, supplier, {"CP3", "CP1"}, 3},
        {"a key nobody has", "2015-03-31 23:59:59", {}, "%", {}, 0},
    };
    for (const Case& c : cases) {
        QueryPeriod period;
        period.from = QStringLiteral("2015-03-01");
        period.to = c.to;
        period.warehouse = c.warehouse;
        period.key = c.key;
        PagedQueryModel docs;
        // The document list and the line list get the same period, so a filter that works in one
        // and not in the other shows up as a mismatch in that case.
        docs.setQuery(planApprovedDocuments(planFamily(), period));
        QStringList got;
        for (int r = 0; r < docs.rowCount(); ++r)
            got << docs.data(docs.index(r, 1)).toString();
        EXPECT_EQ(got, c.documents) << c.what;
        PagedQueryModel lines;
        lines.setQuery(planRegisterLines(period));
        EXPECT_EQ(lines.rowCount(), c.lines) << c.what;
    }
}
