#include <QDate>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/doc/sourcelines.h"
#include "core/ledger/posting.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "platform/excel.h"
#include "sales/salelinesrules.h"
#include "sales/salesrules.h"
#include "sales/xsddrules.h"
#include "sales/xsdjcxrules.h"
#include "tests/support/testdb.h"

namespace {

const QString kCk = QStringLiteral("100001");

// Warehouse 100001 holds 10000001 (30 in batch B1, cost 5) and 10000002 (10 in B1); 10000003
// is a gift goods with 5 in batch G1. Orders are saved by the administrator for the default
// customer.
class SalesOrderTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        loadSysPara();
        csFzdw = QStringLiteral("0");
        csKc = QStringLiteral("0");
        csXsdj = QStringLiteral("0");
        csBarcode = QStringLiteral("0");
        csSpck = QStringLiteral("0");
        csXsje = QStringLiteral("0");
        csShdj = QStringLiteral("0");
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        goods(QStringLiteral("10000001"), QStringLiteral("B1"), 30, false);
        goods(QStringLiteral("10000002"), QStringLiteral("B1"), 10, false);
        goods(QStringLiteral("10000003"), QStringLiteral("G1"), 5, true);
        kh = getDefaultKhSn();
        registerDocKind(spddKind());
    }

    static void goods(const QString& sn, const QString& ph, double stock, bool gift)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_sj,g_lsj,g_jj,g_xzsl,g_iscf,g_kc,g_pjjj,g_cgpl,"
                               "g_xspl,gc_sn,gc_cid,g_iszp,g_jy) values (?,?,'','盒',?,10,12,1,0,0,?,5,0,0,'1000',2,?,0)"),
                {sn, QStringLiteral("药品") + sn, QStringLiteral("69") + sn, stock, gift ? 1 : 0});
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,?,?,5,0)"), {sn, kCk, stock, stock});
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                               "(?,?,?,'2099-01','2025-01-01','',?,'2025-01-01')"),
                {sn, kCk, ph, stock});
    }

    DocEntryHeader header() const
    {
        DocEntryHeader h;
        h.partnerSn = kh;
        h.ckSn = kCk;
        h.uSn = getSqlValue(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
        h.date = today;
        h.jsfs = 1;
        h.kmmc = QStringLiteral("现金");
        return h;
    }

    // One line of `sl` at `price` of the goods' batch, under the kind's shown number.
    QString line(const DocKind& kind, const QString& shown, const QString& gSn, double sl, double price)
    {
        SaleScan g;
        g.gSn = gSn;
        g.unit = QStringLiteral("盒");
        g.price = price;
        g.ph = getSqlValue(QStringLiteral("select t_ph from jxc_tkc where g_sn=?"), {gSn});
        g.yxq = QStringLiteral("2099-01");
        g.scrq = QStringLiteral("2025-01-01");
        const QString djh = addSaleScannedLine(kind, shown, today, g, {}, {});
        SaleLineValues v;
        v.unit = g.unit;
        v.price = price;
        v.sl = sl;
        v.ph = g.ph;
        v.yxq = g.yxq;
        v.scrq = g.scrq;
        v.lsj = 12;
        deriveFromPrice(v);
        const qint64 id = getSqlValue(QStringLiteral("select max(id) from %1 where gl_djh=?").arg(kind.lines), {djh}).toLongLong();
        writeSaleLine(kind, id, gSn, kCk, v, false);
        return djh;
    }

    // An approved order of 2 x 10000001 and 3 x 10000002 at 10.
    QString approvedOrder()
    {
        QString djh = line(spddKind(), docOpeningNumber(spddKind()), QStringLiteral("10000001"), 2, 10);
        djh = line(spddKind(), djh, QStringLiteral("10000002"), 3, 10);
        djh = saveSpdd(djh, docEntryFigures(spddKind(), djh), header(), false);
        EXPECT_EQ(approveDocument(spddKind(), djh).result, DocResult::Done);
        return djh;
    }

    // The order's lines taken into a new saved sale; returns the sale.
    QString saleOf(const QString& order)
    {
        const SourceTaken t = copySourceLines(orderIntoSale(), order, docOpeningNumber(spxsKind()), today);
        DocEntryHeader h = header();
        h.yfje = h.sfje = saleReceivable(t.number);
        return saveSpxs(t.number, docEntryFigures(spxsKind(), t.number), h, false);
    }

    // Delivery marks of the order's lines in line order: "1/0".
    QString marks(const QString& order)
    {
        QStringList out;
        QSqlQuery& q = openSelect(QStringLiteral("select ls_dhbz from jxc_xssp where gl_djh=? order by id"), {order});
        while (q.next())
            out << q.value(0).toString();
        q.finish();
        return out.join(QLatin1Char('/'));
    }

    bool offered(const QString& order)
    {
        QVariantList params;
        QSqlQuery& q = openSelect(sourceListSql(orderIntoSale(), QStringLiteral("-1"), {}, &params), params);
        bool found = false;
        while (q.next())
            found = found || q.value(0).toString() == order;
        q.finish();
        return found;
    }

    double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }

    QString today, kh;
};

// Saving and approving an order store the document alone: no stock, batch or ledger row; the
// approval opens its lines by their own key, and re-dating keeps its number.
TEST_F(SalesOrderTest, OrderIsStoredApprovedAndRedatedWithoutPosting)
{
    const QString order = approvedOrder();
    EXPECT_TRUE(order.startsWith(QStringLiteral("XD")));
    EXPECT_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 30);
    EXPECT_EQ(value(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001'")), 30);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist")), 0);
    EXPECT_EQ(value(QStringLiteral("select ls_yfje from jxc_xsd where gl_djh=?"), {order}), 50);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xssp where gl_djh=? and id2=id and ls_dhbz=0"), {order}), 2);
    // Approved already: nothing changes.
    EXPECT_EQ(approveDocument(spddKind(), order).result, DocResult::AlreadyDone);

    ASSERT_EQ(unapproveDocument(spddKind(), order).result, DocResult::Done);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kt_sn,kh_forbid) values ('200009','乙客户','YKH','1000',0)"));
    changeOrderHeader(order, yesterday, QStringLiteral("200009"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_xsrq || kh_sn from jxc_xsd where gl_djh=?"), {order}), yesterday + QStringLiteral("200009"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xssp where gl_djh=?"), {order}), 2);
}

// An order settled at the amount received (spreading the difference over a sale's lines, csXsjgts
// '0') still states what its lines come to: its approval books the rest as the discount.
TEST_F(SalesOrderTest, AnOrderSettledAtTheAmountReceivedStatesItsLines)
{
    csXsjgts = QStringLiteral("0");
    csXsje = QStringLiteral("1");
    QString djh = line(spddKind(), docOpeningNumber(spddKind()), QStringLiteral("10000001"), 2, 10);
    djh = line(spddKind(), djh, QStringLiteral("10000002"), 3, 10);
    DocEntryHeader h = header();
    h.jsfs = 0;
    h.yfje = 50;
    h.sfje = 45;
    djh = saveSpdd(djh, docEntryFigures(spddKind(), djh), h, false);
    EXPECT_EQ(value(QStringLiteral("select ls_yfje from jxc_xsd where gl_djh=?"), {djh}), 50);
    EXPECT_EQ(value(QStringLiteral("select ls_sfje from jxc_xsd where gl_djh=?"), {djh}), 45);
    ASSERT_EQ(approveDocument(spddKind(), djh).result, DocResult::Done);
    EXPECT_EQ(value(QStringLiteral("select ls_yhje from jxc_xsd where gl_djh=?"), {djh}), 5);
}

// Saved at 45 of 50 settled at the amount received, an order lets 5 go as a sale does, and keeps
// letting 5 go through its line changes: a box more received at 55, a line deleted at 15, a price
// cut below the 5 at nothing. The sale beside it (its difference line of -5) comes to the same.
TEST_F(SalesOrderTest, AnOrderSettledAtTheAmountReceivedKeepsWhatItLetsGoThroughLineChanges)
{
    csXsjgts = QStringLiteral("1");
    csXsje = QStringLiteral("1");
    enum class Change { BoxAdded, LineDeleted, PriceCut };
    struct Case {
        Change change;
        double received;
    };
    for (const DocKind* kind : {&spddKind(), &spxsKind()})
        for (const Case c : {Case{Change::BoxAdded, 55}, Case{Change::LineDeleted, 15}, Case{Change::PriceCut, 0}}) {
            SCOPED_TRACE(kind->docWord.toStdString() + " case " + std::to_string(int(c.change)));
            QString djh = line(*kind, docOpeningNumber(*kind), QStringLiteral("10000001"), 2, 10);
            djh = line(*kind, djh, QStringLiteral("10000002"), 3, 10);
            DocEntryHeader h = header();
            h.jsfs = 0;
            h.yfje = 50;
            h.sfje = 45;
            djh = kind == &spddKind() ? saveSpdd(djh, docEntryFigures(*kind, djh), h, false) : saveSpxs(djh, docEntryFigures(*kind, djh), h, false);
            QList<qint64> ids;
            QSqlQuery& q = openSelect(QStringLiteral("select id from %1 where gl_djh=? and g_sn<>'00000000' order by id").arg(kind->lines), {djh});
            while (q.next())
                ids << q.value(0).toLongLong();
            q.finish();
            ASSERT_EQ(ids.size(), 2);
            const auto rewrite = [&](qint64 id, const QString& gSn, double sl, double price) {
                SaleLineValues v;
                v.unit = QStringLiteral("盒");
                v.price = price;
                v.sl = sl;
                v.ph = QStringLiteral("B1");
                v.yxq = QStringLiteral("2099-01");
                v.scrq = QStringLiteral("2025-01-01");
                v.lsj = 12;
                deriveFromPrice(v);
                writeSaleLine(*kind, id, gSn, kCk, v, true);
            };
            switch (c.change) {
            case Change::BoxAdded: rewrite(ids[0], QStringLiteral("10000001"), 3, 10); break;
            case Change::LineDeleted:
                docDeletePendingLine(*kind, ids[1], djh, [&](const QString& d) { recomputeSaleAmounts(*kind, d); });
                break;
            case Change::PriceCut:
                docDeletePendingLine(*kind, ids[1], djh, [&](const QString& d) { recomputeSaleAmounts(*kind, d); });
                rewrite(ids[0], QStringLiteral("10000001"), 2, 2);
                break;
            }
            const DocOutcome o = approveDocument(*kind, djh, {.answeredAll = true});
            ASSERT_EQ(o.result, DocResult::Done) << o.message.toStdString();
            EXPECT_NEAR(value(QStringLiteral("select ls_sfje from %1 where gl_djh=?").arg(kind->header), {djh}), c.received, 0.0005);
        }
}

// An order line is delivered by the approval of the sale that took it, once: un-approving the
// sale reopens it, re-approving the order never reopens what was delivered, and of two sales
// that took one line only the first approval passes.
TEST_F(SalesOrderTest, DeliveryFollowsTheSalesApprovals)
{
    const QString order = approvedOrder();
    // Entered by another operator: the copied lines are still the importer's own.
    execSql(QStringLiteral("update jxc_xssp set a_name='李四' where gl_djh=?"), {order});
    auto confirm = [](const QString&) { return true; };

    QString first, second;
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* marks;
        bool offered;
    };
    const std::vector<Step> steps = {
        {"imported, not yet approved", [&] { first = saleOf(order); }, "0/0", true},
        {"one line delivered",
         [&] {
             // The operator drops the second line before approving.
             execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=? and g_sn='10000002'"), {first});
             updateSaleAmounts(first);
             ASSERT_EQ(approveDocument(spxsKind(), first).result, DocResult::Done);
         },
         "1/0", true},
        {"order re-approved",
         [&] {
             ASSERT_EQ(unapproveDocument(spddKind(), order).result, DocResult::Done);
             ASSERT_EQ(approveDocument(spddKind(), order).result, DocResult::Done);
         },
         "1/0", true},
        {"the rest delivered",
         [&] {
             second = saleOf(order);
             EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {second}), 1);
             ASSERT_EQ(approveDocument(spxsKind(), second).result, DocResult::Done);
         },
         "1/1", false},
        {"a sale un-approved", [&] { ASSERT_EQ(answering([&](const ApprovalRequest& r) { return unCheckXsDocument(XsView::Documents, second, r); }, {}, confirm).result, DocResult::Done); },
         "1/0", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        EXPECT_EQ(marks(order), QLatin1String(s.marks));
        EXPECT_EQ(offered(order), s.offered);
    }
    // The copied lines carry the order line's key, the order, and the importer.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_lsxssp a, jxc_xssp b where a.gl_djh=? and a.gl_djh2=b.gl_djh "
                                   "and a.ls_dhbz=b.id2 and a.a_name=? and a.ls_cksl=a.ls_sl"),
                    {first, adminName}),
              1);
    EXPECT_EQ(value(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {first}), 20);
}

// Two sales took the same open line; the other workstation approves its sale while this one
// approves the first: the line is delivered once and this approval is refused by name.
TEST_F(SalesOrderTest, TwoSalesOfOneOrderLineDeliverItOnce)
{
    const QString order = approvedOrder();
    const QString mineSale = saleOf(order);
    const QString otherSale = saleOf(order);
    {
        OtherWorkstation other(
            *this,
            [&](QSqlDatabase& db) {
                takeSourceLines(db, {&orderIntoSale()}, otherSale);
                QSqlQuery q(db);
                q.prepare(QStringLiteral("update jxc_lsxsd set ls_status=1 where gl_djh=? and ls_status=0"));
                q.addBindValue(otherSale);
                return q.exec() && q.numRowsAffected() == 1;
            },
            kPostingLockKey, 300);
        ASSERT_EQ(other.waitHeld(), QString());
        const DocOutcome mine = approveDocument(spxsKind(), mineSale);
        other.join();
        EXPECT_EQ(mine.result, DocResult::Refused);
        EXPECT_EQ(mine.message, QStringLiteral("销售订单“") + order + QStringLiteral("”中的商品“药品10000001”（编号：10000001）已被其他单据取用，销售单“")
                                    + mineSale + QStringLiteral("”不能审核！"));
    }
    EXPECT_EQ(marks(order), QStringLiteral("1/1"));
    EXPECT_EQ(value(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {mineSale}), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {mineSale}), 0);
}

// The order's line editor: a typed total sets the discount, and the line never counts against
// its own batch (5 changed to 6 on a batch of 6 passes, 7 does not).
TEST_F(SalesOrderTest, OrderEditorTypedTotalAndItsOwnLine)
{
    csJhzk = QStringLiteral("1");
    execSql(QStringLiteral("update jxc_tkc set t_sl=6 where g_sn='10000002'"));
    const QString djh = line(spddKind(), docOpeningNumber(spddKind()), QStringLiteral("10000002"), 5, 30);
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_xssp where gl_djh=?"), {djh}).toLongLong();

    SaleLineValues v;
    v.price = 30;
    v.sl = 4;
    deriveFromPrice(v);
    v.total = 100;
    deriveFromTotal(v);
    EXPECT_NEAR(v.dzl, 100.0 / 120.0, 1e-9);

    for (const auto& [sl, passes] : std::vector<std::pair<double, bool>>{{6, true}, {7, false}}) {
        SaleLineValues e;
        e.unit = QStringLiteral("盒");
        e.price = 30;
        e.sl = sl;
        e.ph = QStringLiteral("B1");
        e.yxq = QStringLiteral("2099-01");
        e.scrq = QStringLiteral("2025-01-01");
        deriveFromPrice(e);
        const RuleCheck c = checkSaleLine(spddKind(), QStringLiteral("10000002"), kCk, djh, id, 6, e, {});
        EXPECT_EQ(c.passes(), passes) << sl << " " << c.text.toStdString();
    }
}

// A gift line leaves stock like any sold line but never adds to what the customer owes.
TEST_F(SalesOrderTest, GiftTakesStockNeverTheReceivable)
{
    const QString shown = line(spxsKind(), docOpeningNumber(spxsKind()), QStringLiteral("10000001"), 1, 10);
    ASSERT_TRUE(quickAddGift(QStringLiteral("10000003"), kCk, {}).passes());
    const qint64 row = getSqlValue(QStringLiteral("select id from jxc_tempspxf2 where a_name=?"), {adminName}).toLongLong();
    const GiftLineValues two{2, QStringLiteral("G1"), QStringLiteral("2099-01"), QStringLiteral("2025-01-01"), {}};
    EXPECT_TRUE(checkGiftLine(QStringLiteral("10000003"), kCk, 5, two, {}).passes());
    EXPECT_EQ(checkGiftLine(QStringLiteral("10000003"), kCk, 5, {6, QStringLiteral("G1"), QStringLiteral("2099-01"), {}, {}}, {}).text,
              QStringLiteral("库存数量小于出库数量，不能出库！"));
    writeGiftBasketRow(row, QStringLiteral("10000003"), kCk, two);
    const QString djh = transferSaleBasket(shown, today, {});
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_zp from jxc_lsxssp where gl_djh=? and g_sn='10000003'"), {djh}), kGiftMark);

    DocEntryHeader h = header();
    h.yfje = h.sfje = saleReceivable(djh);
    EXPECT_EQ(h.yfje, 10);
    const QString sale = saveSpxs(djh, docEntryFigures(spxsKind(), djh), h, true);
    EXPECT_EQ(value(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {sale}), 10);
    EXPECT_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000003'")), 3);
    EXPECT_EQ(value(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000003'")), 3);
}

// Each row of a sheet gets the message and status of the last rule it breaks; only correct rows
// become lines, whole ones that leave stock when approved, and a second sheet replaces the first.
TEST_F(SalesOrderTest, ExcelRowsAreJudgedAndOnlyCorrectOnesImported)
{
    struct Row {
        const char* code;
        const char* name;
        QVariant price, qty;
        const char* note;
        const char* status;
    };
    const std::vector<Row> rows = {
        {"10000001", "药品10000001", 3.5, 2, "可顺利导入", "0"},
        {"99999999", "无此药", 3.5, 2, "商品名称和编号不一致", "1"},
        {"10000002", "药品10000002", 3.5, 0, "数量不能为零或负数", "2"},
        {"10000002", "药品10000002", QVariant(), 1, "单价不能为空", "2"},
        {"10000002", "药品10000002", 3.5, QStringLiteral("两盒"), "数量不能为零或负数", "2"},
    };
    ExcelSheet sheet;
    for (const Row& r : rows)
        sheet.rows.append({QString::fromLatin1(r.code), QString::fromUtf8(r.name), QVariant(), QVariant(), QVariant(), r.price, 0.9, r.qty});
    const SheetImportCounts c = stageSaleSheet(sheet);
    EXPECT_EQ(c.total, 5);
    EXPECT_EQ(c.failed, 4);
    QVariantList params;
    QSqlQuery& q = openSelect(saleImportPreviewSql(&params), params);
    for (const Row& r : rows) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(7).toString() + q.value(0).toString(), QString::fromUtf8(r.note) + QLatin1String(r.status)) << r.code;
    }
    q.finish();

    // A second sheet stands alone.
    ExcelSheet second;
    second.rows.append({QStringLiteral("10000001"), QStringLiteral("药品10000001"), QVariant(), QVariant(), QVariant(), 3.5, QVariant(), 2});
    EXPECT_EQ(stageSaleSheet(second).total, 1);
    int imported = 0;
    const QString djh = importSaleRows(docOpeningNumber(spxsKind()), today, kCk, &imported);
    EXPECT_EQ(imported, 1);
    {
        QSqlQuery& q = openSelect(QStringLiteral("select ls_zje, ls_dzl, ls_zsl, ls_cksl, ls_cbj, ls_zcb, g_zhxs, dw_name from jxc_lsxssp where gl_djh=?"),
                                  {djh});
        ASSERT_TRUE(q.next());
        QStringList got;
        for (int i = 0; i < 7; ++i)
            got << QString::number(q.value(i).toDouble());
        got << q.value(7).toString();
        q.finish();
        EXPECT_EQ(got.join(QLatin1Char('/')), QStringLiteral("7/1/2/2/5/10/1/盒"));
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_tempspxf")), 0);
    // Importing again finds nothing staged.
    EXPECT_EQ(importSaleRows(djh, today, kCk, &imported), djh);
    EXPECT_EQ(imported, 0);

    // No batch came with the sheet: approving takes the goods' unbatched stock.
    csKc = QStringLiteral("1");
    DocEntryHeader h = header();
    h.yfje = h.sfje = saleReceivable(djh);
    const QString sale = saveSpxs(djh, docEntryFigures(spxsKind(), djh), h, true);
    EXPECT_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 28);
    EXPECT_EQ(value(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {sale}), 7);
}

}  // namespace
