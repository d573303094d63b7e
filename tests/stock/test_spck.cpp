#include <QCoreApplication>
#include <functional>
#include <QDate>
#include <QProcess>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/ledger/posting.h"
#include "core/ledger/poststock.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/salereturns.h"
#include "platform/dberror.h"
#include "platform/station.h"
#include "core/para.h"
#include "admin/nzjsrules.h"
#include "admin/xtcsrules.h"
#include "core/sysvars.h"
#include "sales/xsthrules.h"
#include "stock/spckrules.h"
#include <QSqlRecord>
#include <cmath>
#include "tests/support/agreeing.h"
#include "tests/support/settled.h"
#include "tests/support/testdb.h"

// Shipping approved sales with outbound documents, and cancelling what a sale will not ship.

namespace {

const QString kMain = QStringLiteral("100001");
const QString kGoods = QStringLiteral("10000001");   // 20 in stock, sold by the box
const QString kCarton = QStringLiteral("10000002");  // 72 in stock, sold in cartons of 12

// A sale line: goods, quantity, price, units per base unit, barcode.
struct SaleLineGiven {
    QString g;
    double sl, dj = 10, zhxs = 1;
    QString sptm = QStringLiteral("6901001");
    QString ph = QStringLiteral("B1");
};

class SpckTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csSpck = QStringLiteral("1");
        csKp = QStringLiteral("0");
        jeDigits = 2;
        insertRow(QStringLiteral("jxc_khxx"), {{"kh_sn", "100002"}, {"kh_name", "第二药房"}, {"kh_jm", "DEYF"}, {"kh_lwje", 0}, {"kh_default", 0},
                                               {"kh_forbid", 0}});
        for (const auto& [g, sl] : {std::pair{kGoods, 20.0}, std::pair{kCarton, 72.0}}) {
            insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", "药品" + g}, {"g_jm", "YP"}, {"dw_name", "盒"}, {"g_pjjj", 5},
                                                    {"g_kc", sl}, {"g_jy", 0}, {"gc_sn", "1000"}, {"g_xspl", 0}});
            insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", g}, {"ck_sn", kMain}, {"kc_sl", sl}, {"kc_zsl", sl}, {"kc_cbj", 5}, {"kc_xssl", 0}});
            insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", g}, {"ck_sn", kMain}, {"t_ph", "B1"}, {"t_yxq", "2027-01"}, {"t_scrq", "2025-01-01"},
                                                  {"t_mjph", ""}, {"t_sl", sl}, {"t_jhrq", "2025-01-01"}});
        }
    }

    // An approved (or pending) sale from the main warehouse; returns its line ids in order.
    QList<qint64> sale(const QString& djh, const std::vector<SaleLineGiven>& lines, const QString& khSn = QStringLiteral("100001"),
                       bool approved = true)
    {
        double total = 0;
        for (const SaleLineGiven& l : lines) {
            total += l.sl * l.dj;
            insertRow(QStringLiteral("jxc_lsxssp"),
                      {{"gl_djh", djh}, {"g_sn", l.g}, {"ls_sl", l.sl}, {"ls_zsl", l.sl * l.zhxs}, {"ls_dj", l.dj}, {"ls_je", l.sl * l.dj},
                       {"ls_zje", l.sl * l.dj}, {"ls_cbj", 5 * l.zhxs}, {"ls_zcb", l.sl * 5 * l.zhxs}, {"ls_lsj", l.dj}, {"g_zhxs", l.zhxs},
                       {"ls_dzl", 1}, {"ls_tax", 0}, {"ls_taxdj", l.dj}, {"ls_taxje", 0}, {"ls_cksl", 0}, {"ls_qxsl", 0},
                       {"dw_name", l.zhxs == 1 ? "盒" : "件"}, {"g_sptm", l.sptm}, {"t_ph", l.ph}, {"t_yxq", "2027-01"},
                       {"t_scrq", "2025-01-01"}, {"t_mjph", ""}, {"t_zp", ""}, {"a_name", "admin"}});
        }
        insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", djh}, {"kh_sn", khSn}, {"ck_sn", kMain}, {"u_sn", "1001"}, {"ls_xsrq", today()},
                                                {"ls_yfje", total}, {"ls_sfje", 0}, {"ls_jsfs", 1}, {"ls_kmmc", "现金"}, {"ls_status", 0},
                                                {"ls_yhje", 0}, {"ls_note", ""}, {"a_name", "admin"}, {"gl_djh2", ""}, {"ls_yf", 0},
                                                {"ls_bzf", 0}, {"ls_yffs", ""}, {"ls_fpje", 0}, {"ls_fpno", ""}});
        if (approved)
            EXPECT_EQ(approveSpxs(djh), DocResult::Done);
        QList<qint64> ids;
        QSqlQuery& q = openSelect(QStringLiteral("select id from jxc_lsxssp where gl_djh=? order by id"), {djh});
        while (q.next())
            ids << q.value(0).toLongLong();
        q.finish();
        return ids;
    }

    // A pending outbound document shipping these quantities of sale lines, through the picker's
    // basket and saving.
    QString outbound(const std::vector<std::pair<qint64, double>>& lines, const QString& khSn = QStringLiteral("100001"))
    {
        for (const auto& [id, q] : lines)
            writeSpckBasketRow(0, readSaleLine(id), q);
        const QString number = copySpckBasketToEntry(docOpeningNumber(spckKind()), today(), nullptr);
        return saveSpck(number, docEntryFigures(spckKind(), number), {kMain, khSn, QStringLiteral("1001"), today(), QStringLiteral("")}, false);
    }

    // A customer return's header from the main warehouse today, owing `yfje` back.
    static XsthHeader returnHeader(double yfje, const QString& khSn = QStringLiteral("100001"))
    {
        XsthHeader h;
        h.partnerSn = khSn;
        h.ckSn = kMain;
        h.uSn = QStringLiteral("1001");
        h.date = today();
        h.yfje = yfje;
        return h;
    }

    DocOutcome approve(const QString& djh) { return approveStockDoc(spckPosting(), djh); }
    DocOutcome unapprove(const QString& djh)
    {
        return agreeing([&](const ApprovalRequest& r) { return unapproveStockDoc(spckPosting(), djh, r); });
    }

    // The rows of a select, fields joined by '|', numbers without float noise.
    QStringList rows(const char* sql, const QVariantList& params = {})
    {
        QStringList out;
        QSqlQuery& q = openSelect(QString::fromUtf8(sql), params);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                bool isNumber = false;
                const double v = q.value(i).toString().toDouble(&isNumber);
                row << (isNumber ? QString::number(std::round(v * 10000) / 10000, 'g', 15) : q.value(i).toString());
            }
            out << row.join(QLatin1Char('|'));
        }
        q.finish();
        return out;
    }

    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    double number(const QString& sql, const QVariantList& p = {}) { return getSqlValue(sql, p).toDouble(); }
    // kc_sl, kc_zsl, kc_xssl, g_kc and batch B1 of a goods in the main warehouse.
    QStringList stock(const QString& g)
    {
        return rows("select round(k.kc_sl,4), round(k.kc_zsl,4), round(k.kc_xssl,4), round(d.g_kc,4), round(t.t_sl,4) from jxc_kcsp k "
                          "join jxc_goods d on d.g_sn=k.g_sn join jxc_tkc t on t.g_sn=k.g_sn and t.ck_sn=k.ck_sn and t.t_ph='B1' "
                    "where k.g_sn=? and k.ck_sn='100001'",
                    {g});
    }
    QStringList saleLines(const QString& djh)
    {
        return rows("select round(ls_sl,4), round(ls_cksl,4), round(ls_qxsl,4) from jxc_lsxssp where gl_djh=? order by id", {djh});
    }
    int openSales()
    {
        const PagedSelect q = openSalesQuery(QStringLiteral("2020-01-01"), today(), {});
        return getSqlValue(QStringLiteral("select count(*) from (") + q.select + q.where + QStringLiteral(") t"), q.params).toInt();
    }
    int count(const QString& table, const QString& where, const QVariantList& p = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where, p).toInt();
    }
};

// Approving moves the physical stock, the goods total, the batch and the sale line's shipped
// quantity, in the line's unit and in base units, never the book stock or the ledger; taking the
// approval back reopens the line.
TEST_F(SpckTest, ApprovalShipsPhysicalStockOnlyAndUnapprovalReopens)
{
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 10}, {kCarton, 2, 120, 12, QStringLiteral("6901002")}});
    // The sale lowered the book stock only.
    EXPECT_EQ(stock(kGoods), QStringList{"20|10|10|20|20"});
    EXPECT_EQ(stock(kCarton), QStringList{"72|48|24|72|72"});
    const int ledgerRows = count(QStringLiteral("jxc_goodslist"), QStringLiteral("1=1"));

    const QString ck = outbound({{ids[0], 6}, {ids[1], 2}});
    EXPECT_EQ(number(QStringLiteral("select ck_zsl from jxc_ckd where gl_djh=?"), {ck}), 8);
    EXPECT_EQ(rows("select round(ck_sl,4), round(ck_zsl,4), gl_djh2 from jxc_cksp where gl_djh=? order by id", {ck}),
              (QStringList{"6|6|XS1", "2|24|XS1"}));
    // Not yet approved: nothing has left.
    EXPECT_EQ(saleLines(QStringLiteral("XS1")), (QStringList{"10|0|0", "2|0|0"}));

    ASSERT_EQ(approve(ck).result, DocResult::Done);
    EXPECT_EQ(stock(kGoods), QStringList{"14|10|10|14|14"});
    EXPECT_EQ(stock(kCarton), QStringList{"48|48|24|48|48"});
    EXPECT_EQ(saleLines(QStringLiteral("XS1")), (QStringList{"10|6|0", "2|2|0"}));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("1=1")), ledgerRows);
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("审核出库单") + ck + QStringLiteral("，共2种商品")}), 1);
    EXPECT_EQ(openSales(), 1);

    ASSERT_EQ(unapprove(ck).result, DocResult::Done);
    EXPECT_EQ(stock(kGoods), QStringList{"20|10|10|20|20"});
    EXPECT_EQ(stock(kCarton), QStringList{"72|48|24|72|72"});
    EXPECT_EQ(saleLines(QStringLiteral("XS1")), (QStringList{"10|0|0", "2|0|0"}));
    EXPECT_EQ(number(QStringLiteral("select ck_status from jxc_ckd where gl_djh=?"), {ck}), 0);
}

// A line of 10 shipped 6: a second document of 5 is refused whole and writes nothing, one of 4
// passes and the sale leaves the open sales. Lines of one document on one sale line count together.
TEST_F(SpckTest, ApprovalNeverShipsMoreThanTheOpenRest)
{
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 10}, {kCarton, 1, 120, 12, QStringLiteral("6901002")}});
    ASSERT_EQ(approve(outbound({{ids[0], 6}, {ids[1], 1}})).result, DocResult::Done);
    ASSERT_EQ(openSales(), 1);

    const QString five = outbound({{ids[0], 5}});
    const QStringList before = stock(kGoods);
    const DocOutcome refused = approve(five);
    EXPECT_EQ(refused.result, DocResult::Refused);
    EXPECT_EQ(refused.message, spckOverShipText(QStringLiteral("XS1"), kGoods));
    EXPECT_EQ(number(QStringLiteral("select ck_status from jxc_ckd where gl_djh=?"), {five}), 0);
    EXPECT_EQ(stock(kGoods), before);
    EXPECT_EQ(saleLines(QStringLiteral("XS1")).first(), QStringLiteral("10|6|0"));

    // Two lines of 2 and 3 on the rest of 4 ship 5 together.
    const QString split = outbound({{ids[0], 2}});
    insertRow(QStringLiteral("jxc_cksp"), {{"gl_djh", split}, {"ck_sl", 3}, {"ck_zsl", 3}, {"g_sn", kGoods}, {"a_name", "admin"},
                                           {"gl_djh2", "XS1"}, {"id2", ids[0]}, {"t_ph", "B1"}, {"t_yxq", "2027-01"}, {"t_scrq", "2025-01-01"},
                                           {"t_mjph", ""}});
    EXPECT_EQ(approve(split).result, DocResult::Refused);
    EXPECT_EQ(saleLines(QStringLiteral("XS1")).first(), QStringLiteral("10|6|0"));

    ASSERT_EQ(approve(outbound({{ids[0], 4}})).result, DocResult::Done);
    EXPECT_EQ(saleLines(QStringLiteral("XS1")).first(), QStringLiteral("10|10|0"));
    EXPECT_EQ(stock(kGoods), QStringList{"10|10|10|10|10"});
    EXPECT_EQ(openSales(), 0);
}

// The editor's tests in order: above the open rest, not above 0, above the physical stock in base units.
TEST_F(SpckTest, EditorRefusesQuantitiesOutsideTheRestAndTheStock)
{
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 10}, {kCarton, 5, 120, 12, QStringLiteral("6901002")}});
    ASSERT_EQ(approve(outbound({{ids[0], 4}})).result, DocResult::Done);
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=30 where g_sn=?"), {kCarton});
    const SaleLine boxes = readSaleLine(ids[0]), cartons = readSaleLine(ids[1]);
    EXPECT_EQ(boxes.rest(), 6);
    const struct {
        const SaleLine& line;
        double q;
        QString refusal;
    } cases[] = {
        {boxes, 6, {}},
        {boxes, 7, QStringLiteral("出库数量不能大于销售数量！")},
        {boxes, 0, QStringLiteral("数量必须大于0！")},
        {boxes, -1, QStringLiteral("数量必须大于0！")},
        {cartons, 2, {}},  // 24 of 30
        {cartons, 3, QStringLiteral("出库数量不能大于库存数量！")},  // 36 of 30
    };
    for (const auto& c : cases)
        EXPECT_EQ(spckQuantityRefusal(c.line.id, kMain, c.q), c.refusal) << c.line.gSn.toStdString() << " " << c.q;

    // A sale taken back since its line was picked: the editor says what staging the sale says.
    const QList<qint64> later = sale(QStringLiteral("XS2"), {{kGoods, 3}});
    ASSERT_EQ(agreeing([](const ApprovalRequest& r) { return unapproveDocument(spxsKind(), QStringLiteral("XS2"), r); }).result,
              DocResult::Done);
    QString staged;
    const QString stage = stageWholeSale(docOpeningNumber(spckKind()), today(), QStringLiteral("XS2"), &staged);
    EXPECT_TRUE(stage.startsWith(QStringLiteral("商品销售单【XS2】没有审核或已经取消审核"))) << stage.toStdString();
    EXPECT_EQ(spckQuantityRefusal(later[0], kMain, 1), stage);
}

// The picker refuses a sale line twice, in the basket or in the document; a scan takes the first
// open line of the goods of the document's customer, and scanning it again is refused.
TEST_F(SpckTest, DuplicatesAreRefusedAndScansStayWithinTheCustomer)
{
    const QList<qint64> other = sale(QStringLiteral("XS1"), {{kGoods, 3}}, QStringLiteral("100002"));
    const QList<qint64> mine = sale(QStringLiteral("XS2"), {{kGoods, 4}});
    const QString shown = docOpeningNumber(spckKind());

    QString number;
    qint64 line = 0;
    ASSERT_EQ(scanIntoSpck(shown, today(), kMain, QStringLiteral("100001"), QStringLiteral("6901001"), &number, &line), QString());
    EXPECT_EQ(rows("select id2, round(ck_sl,4), round(ck_zsl,4), gl_djh2 from jxc_cksp where id=?", {line}),
              QStringList{QString::number(mine[0]) + "|1|1|XS2"});
    EXPECT_EQ(scanIntoSpck(number, today(), kMain, QStringLiteral("100001"), QStringLiteral("6901001"), &number),
              spckDuplicateRefusal(mine[0], number));
    EXPECT_FALSE(spckDuplicateRefusal(mine[0], number).isEmpty());
    EXPECT_EQ(scanIntoSpck(number, today(), kMain, QStringLiteral("100001"), QStringLiteral("0000"), &number),
              QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或出库已完成。请检查！"));

    // The basket: the other customer's line once, then refused.
    EXPECT_EQ(spckDuplicateRefusal(other[0], number), QString());
    writeSpckBasketRow(0, readSaleLine(other[0]), 1);
    EXPECT_FALSE(spckDuplicateRefusal(other[0], number).isEmpty());
    EXPECT_EQ(count(QStringLiteral("jxc_cksp"), QStringLiteral("gl_djh=?"), {number}), 1);
}

// "整单出库" stages exactly the open rests of a partly shipped sale, in place of what was staged,
// and refuses a sale whose open rest exceeds the physical stock.
TEST_F(SpckTest, WholeSaleStagesTheOpenRests)
{
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 10}, {kCarton, 2, 120, 12, QStringLiteral("6901002")}});
    ASSERT_EQ(approve(outbound({{ids[0], 6}})).result, DocResult::Done);
    QString number;
    ASSERT_EQ(scanIntoSpck(docOpeningNumber(spckKind()), today(), kMain, {}, QStringLiteral("6901001"), &number), QString());
    ASSERT_EQ(stageWholeSale(number, today(), QStringLiteral("XS1"), &number), QString());
    EXPECT_EQ(rows("select id2, round(ck_sl,4), round(ck_zsl,4) from jxc_cksp where gl_djh=? order by id", {number}),
              (QStringList{QString::number(ids[0]) + "|4|4", QString::number(ids[1]) + "|2|24"}));

    execSql(QStringLiteral("update jxc_kcsp set kc_sl=23 where g_sn=?"), {kCarton});
    QString again;
    EXPECT_EQ(stageWholeSale(number, today(), QStringLiteral("XS1"), &again),
              QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘") + kCarton + QStringLiteral("’不能整单出库！"));
}

// The open-sales list reaches the open lines through their own index on both engines (a year of
// shipped lines would be read otherwise), and the index keeps what the list counts.
TEST_F(SpckTest, OpenSalesListReadsTheOpenLineIndex)
{
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 10}});
    sale(QStringLiteral("XS2"), {{kGoods, 3}});
    ASSERT_EQ(approve(outbound({{ids[0], 10}})).result, DocResult::Done);
    EXPECT_EQ(openSales(), 1);

    const PagedSelect q = openSalesQuery(QStringLiteral("2020-01-01"), today(), {});
    QStringList plan;
    if (dm()->isPostgres())
        execSql(QStringLiteral("set enable_seqscan to off"));
    // PostgreSQL prepares no explain, so the test's own values stand in the text there.
    QString sql = q.select + q.where;
    QVariantList params = q.params;
    if (dm()->isPostgres()) {
        for (const QVariant& v : params)
            sql.replace(sql.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
        params.clear();
    }
    QSqlQuery& e = openSelect((dm()->isPostgres() ? QStringLiteral("explain ") : QStringLiteral("explain query plan ")) + sql, params);
    while (e.next())
        plan << e.value(e.record().count() - 1).toString();
    e.finish();
    if (dm()->isPostgres())
        execSql(QStringLiteral("reset enable_seqscan"));
    EXPECT_TRUE(plan.join(QLatin1Char(' ')).contains(QStringLiteral("ix_jxc_lsxssp_gl_djh_open"))) << qPrintable(plan.join(QLatin1Char('\n')));
}

// Goods leave the warehouse the sale sold from: a document of another warehouse shipping the
// sale's lines is refused on saving and, its warehouse changed while pending, on approving; no
// warehouse's stock moves and the line stays open.
TEST_F(SpckTest, ADocumentOfAnotherWarehouseThanItsSaleIsRefused)
{
    const QString other = QStringLiteral("100003");
    insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", other}, {"ck_name", "二号仓库"}, {"ck_jm", "EHCK"}, {"ck_asn", "admin,"}});
    insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", kGoods}, {"ck_sn", other}, {"kc_sl", 30}, {"kc_zsl", 30}, {"kc_cbj", 5}, {"kc_xssl", 0}});
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 10}});
    const QString refusal = QStringLiteral("商品销售单【XS1】不是从出库单的仓库销售的，\r\n\r\n不能从该仓库出库，请检查！");
    auto otherStock = [&] { return number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {kGoods, other}); };

    writeSpckBasketRow(0, readSaleLine(ids[0]), 4);
    const QString entry = copySpckBasketToEntry(docOpeningNumber(spckKind()), today(), nullptr);
    for (const bool approveNow : {false, true}) {
        SCOPED_TRACE(approveNow);
        try {
            saveSpck(entry, docEntryFigures(spckKind(), entry), {other, QStringLiteral("100001"), QStringLiteral("1001"), today(), QString()}, approveNow);
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), refusal);
        }
        EXPECT_EQ(count(QStringLiteral("jxc_ckd"), QStringLiteral("1=1")), 0);
    }

    const QString pending = saveSpck(entry, docEntryFigures(spckKind(), entry), {kMain, QStringLiteral("100001"), QStringLiteral("1001"), today(), QString()}, false);
    execSql(QStringLiteral("update jxc_ckd set ck_sn=? where gl_djh=?"), {other, pending});
    const DocOutcome o = approve(pending);
    EXPECT_EQ(o.result, DocResult::Refused);
    EXPECT_EQ(o.message, refusal);
    EXPECT_EQ(number(QStringLiteral("select ck_status from jxc_ckd where gl_djh=?"), {pending}), 0);
    EXPECT_EQ(stock(kGoods), QStringList{"20|10|10|20|20"});
    EXPECT_DOUBLE_EQ(otherStock(), 30);
    EXPECT_EQ(saleLines(QStringLiteral("XS1")), QStringList{"10|0|0"});
}

// The return of a cancelled rest takes a number of its own under the number lock, passing over a
// number whose lines a till is still typing, and books only its own lines.
TEST_F(SpckTest, TheCancelledRestsReturnPassesOverANumberATillIsTyping)
{
    sale(QStringLiteral("XS1"), {{kGoods, 10}});
    const QString typing = getNewDjh(QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh"), QStringLiteral("XT"));
    insertRow(QStringLiteral("jxc_xsthsp"), {{"gl_djh", typing}, {"g_sn", kCarton}, {"th_sl", 1}, {"th_zsl", 1}, {"a_name", "till2"}});
    QString r;
    ASSERT_EQ(cancelUnshipped(QStringLiteral("XS1"), &r).result, DocResult::Done);
    EXPECT_GT(r, typing);
    EXPECT_EQ(rows("select g_sn, round(th_sl,4) from jxc_xsthsp where gl_djh=?", {r}), QStringList{kGoods + "|10"});
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=? and gl_flag='xt'"), {r}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh=? and a_name='till2'"), {typing}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh=?"), {typing}), 0);
}

// Cancelling 10 and 5 with 6 shipped books a two-line return of 4 and 5 at once: the book stock
// and the receivable come back, the physical stock stays. A second cancel finds nothing and writes
// nothing; after an un-approval it returns only the reopened quantity.
TEST_F(SpckTest, CancellingTheRestBooksAReturnOfExactlyIt)
{
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 10}, {kCarton, 5, 120, 12, QStringLiteral("6901002")}});
    const QString shipped = outbound({{ids[0], 6}});
    ASSERT_EQ(approve(shipped).result, DocResult::Done);
    const double balance = number(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'"));
    EXPECT_EQ(stock(kGoods), QStringList{"14|10|10|14|14"});

    QString r;
    ASSERT_EQ(cancelUnshipped(QStringLiteral("XS1"), &r).result, DocResult::Done);
    EXPECT_TRUE(r.startsWith(QStringLiteral("XT")));
    EXPECT_EQ(saleLines(QStringLiteral("XS1")), (QStringList{"10|6|4", "5|0|5"}));
    EXPECT_EQ(rows("select g_sn, round(th_sl,4), round(th_zsl,4), round(th_zje,4) from jxc_xsthsp where gl_djh=? order by id", {r}),
              (QStringList{kGoods + "|4|4|40", kCarton + "|5|60|600"}));
    EXPECT_EQ(rows("select round(th_yfje,4), th_status, th_note from jxc_xsthd where gl_djh=?", {r}),
              QStringList{"-640|1|单据XS1取消出库"});
    EXPECT_EQ(rows("select k_djlx, k_djtxt, round(k_yfje,4) from jxc_ysyfk where gl_djh=?", {r}), QStringList{"XS|顾客退货|-640"});
    EXPECT_EQ(rows("select round(xj_je,4) from jxc_xjyh where gl_djh=?", {r}), QStringList{"0"});
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")), balance - 640);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=? and gl_flag='xt'"), {r}), 2);
    // Book stock and sold quantity back, physical stock, goods total and batch as they were.
    EXPECT_EQ(stock(kGoods), QStringList{"14|14|6|14|14"});
    EXPECT_EQ(stock(kCarton), QStringList{"72|72|0|72|72"});
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("销售单XS1通过审核，共2种商品")}), 1);
    EXPECT_EQ(openSales(), 0);

    // A stale list: nothing is open, nothing is written.
    const int returns = count(QStringLiteral("jxc_xsthd"), QStringLiteral("1=1"));
    EXPECT_EQ(cancelUnshipped(QStringLiteral("XS1")).result, DocResult::AlreadyDone);
    EXPECT_EQ(count(QStringLiteral("jxc_xsthd"), QStringLiteral("1=1")), returns);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh like 'XT%'")), 1);

    ASSERT_EQ(unapprove(shipped).result, DocResult::Done);
    EXPECT_EQ(saleLines(QStringLiteral("XS1")).first(), QStringLiteral("10|0|4"));
    EXPECT_EQ(openSales(), 1);
    QString second;
    ASSERT_EQ(cancelUnshipped(QStringLiteral("XS1"), &second).result, DocResult::Done);
    EXPECT_NE(second, r);
    EXPECT_EQ(rows("select g_sn, round(th_sl,4) from jxc_xsthsp where gl_djh=?", {second}), QStringList{kGoods + "|6"});
    EXPECT_EQ(saleLines(QStringLiteral("XS1")), (QStringList{"10|0|10", "5|0|5"}));
    EXPECT_EQ(stock(kGoods), QStringList{"20|20|0|20|20"});
}

// 取消出库 credits the customer the rest's share of what the sale booked, whichever way it was
// paid and however its difference was stated: all of it with nothing shipped (two lines, the last
// rest taking what is left to the cent), six tenths of it with 4 of 10 boxes shipped. The cash
// stays as the sale took it and the customer's balance moves by the credit alone.
struct CancelCase {
    bool spread;  // 平摊法, else 差额商品
    double paid;
    int jsfs;     // 0 按实付款结算
    double shipped;
    double booked, credit;
};

std::ostream& operator<<(std::ostream& o, const CancelCase& c)
{
    return o << (c.spread ? "平摊法" : "差额商品") << " paid " << c.paid << (c.jsfs == 0 ? " 按实付款结算" : "") << " shipped " << c.shipped;
}

class CancelledRestTest : public SpckTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelledRestTest, TheRestIsCreditedItsShareOfWhatTheSaleBooked)
{
    const CancelCase& c = GetParam();
    csXsjgts = c.spread ? QStringLiteral("0") : QStringLiteral("1");
    const double balance = number(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'"));
    const double cash = getXjyhJe(QStringLiteral("现金"));
    const QList<qint64> ids = c.shipped > 0 ? sale(QStringLiteral("XS1"), {{kGoods, 10}}, QStringLiteral("100001"), false)
                                            : sale(QStringLiteral("XS1"), {{kGoods, 3, 12.35}, {kCarton, 7, 8.8, 1, QStringLiteral("6901002")}},
                                                   QStringLiteral("100001"), false);
    execSql(QStringLiteral("update jxc_lsxsd set ls_sfje=?, ls_jsfs=? where gl_djh='XS1'"), {c.paid, c.jsfs});
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), DocResult::Done);
    if (c.shipped > 0)
        ASSERT_EQ(approve(outbound({{ids[0], c.shipped}})).result, DocResult::Done);
    const double afterSale = number(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'"));
    EXPECT_NEAR(afterSale - balance, c.booked - c.paid, 0.0005);

    QString r;
    ASSERT_EQ(cancelUnshipped(QStringLiteral("XS1"), &r).result, DocResult::Done);
    EXPECT_NEAR(-number(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {r}), c.credit, 0.0005);
    // The return's lines state its header, so its approval would book what it credits.
    EXPECT_NEAR(number(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?"), {r}), c.credit, 0.0005);
    EXPECT_NEAR(number(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")) - afterSale, -c.credit, 0.0005);
    EXPECT_NEAR(getXjyhJe(QStringLiteral("现金")) - cash, c.paid, 0.0005);
    EXPECT_EQ(openSales(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, CancelledRestTest,
                         ::testing::Values(
                             // Nothing shipped: 98.65 of goods, the rest credited whole.
                             CancelCase{false, 98.65, 1, 0, 98.65, 98.65}, CancelCase{false, 33.33, 1, 0, 98.65, 98.65},
                             CancelCase{false, 33.33, 0, 0, 33.33, 33.33}, CancelCase{false, 0, 1, 0, 98.65, 98.65},
                             CancelCase{true, 98.65, 1, 0, 98.65, 98.65}, CancelCase{true, 33.33, 1, 0, 98.65, 98.65},
                             CancelCase{true, 33.33, 0, 0, 33.33, 33.33}, CancelCase{true, 0, 1, 0, 98.65, 98.65},
                             // 4 of 10 boxes at 10.00 shipped: the 6 left are credited their share.
                             CancelCase{false, 100, 1, 4, 100, 60}, CancelCase{false, 40, 1, 4, 100, 60},
                             CancelCase{false, 40, 0, 4, 40, 24}, CancelCase{false, 0, 1, 4, 100, 60},
                             CancelCase{true, 100, 1, 4, 100, 60}, CancelCase{true, 40, 1, 4, 100, 60},
                             CancelCase{true, 40, 0, 4, 40, 24}, CancelCase{true, 0, 1, 4, 100, 60}));

// The return of a cancelled rest is a return of the sale: while it exists the sale is neither
// returned whole, which would refund the rest again, nor taken back, which would give the book
// stock back a second time.
TEST_F(SpckTest, ACancelledRestKeepsTheSaleFromAWholeReturnAndFromItsReversal)
{
    sale(QStringLiteral("XS1"), {{kGoods, 10}});
    QString r;
    ASSERT_EQ(cancelUnshipped(QStringLiteral("XS1"), &r).result, DocResult::Done);
    EXPECT_EQ(wholeXsthRefusal(QStringLiteral("XS1")), QStringLiteral("该单据已经进行过退货，不能再整单退货！"));
    const DocOutcome o = unapproveDocument(spxsKind(), QStringLiteral("XS1"), {});
    EXPECT_EQ(o.result, DocResult::Refused);
    EXPECT_EQ(o.message, QStringLiteral("该单据未出库的商品已经取消出库（销售退货单“") + r
                             + QStringLiteral("”），\r\n\r\n取消出库生成的退货单不能取消审核，该单据也不能取消审核！"));
    EXPECT_EQ(stock(kGoods), QStringList{"20|20|0|20|20"});
    EXPECT_EQ(number(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh='XS1'")), 1);
}

// A pending outbound document holding a line of a cancelled sale can no longer be approved.
TEST_F(SpckTest, CancelledLinesCannotBeShipped)
{
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 10}});
    const QString pending = outbound({{ids[0], 3}});
    ASSERT_EQ(cancelUnshipped(QStringLiteral("XS1")).result, DocResult::Done);
    EXPECT_EQ(approve(pending).result, DocResult::Refused);
    EXPECT_EQ(stock(kGoods), QStringList{"20|20|0|20|20"});
}

// With this year settled, the cancellation, which books a return today, is refused and writes nothing.
TEST_F(SpckTest, NoCancellationIsBookedIntoASettledYear)
{
    sale(QStringLiteral("XS1"), {{kGoods, 10}});
    markYearSettled(QDate::currentDate().year());
    const DocOutcome o = cancelUnshipped(QStringLiteral("XS1"));
    EXPECT_EQ(o.result, DocResult::Refused);
    EXPECT_EQ(o.message, QStringLiteral("该日期所在年度已经结算，不能保存！"));
    EXPECT_EQ(count(QStringLiteral("jxc_xsthd"), QStringLiteral("1=1")), 0);
    EXPECT_EQ(openSales(), 1);
}

// Without negative stock the outbound's batches are weighed under the posting lock: goods another
// workstation shipped or a till sold while this approval waited for it refuse the approval, and
// nothing of it is written; with negative stock the approval asks first.
TEST_F(SpckTest, StockTakenWhileAnOutboundWaitsRefusesIt)
{
    csKc = QStringLiteral("0");
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 8}});
    const QString ck = outbound({{ids[0], 8}});
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("update jxc_tkc set t_sl=t_sl-15 where g_sn='10000001'"))
               && q.exec(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl-15 where g_sn='10000001'"))
               && q.exec(QStringLiteral("update jxc_goods set g_kc=g_kc-15 where g_sn='10000001'"));
    }, kPostingLockKey, 400);
    ASSERT_EQ(other.waitHeld(), QString());
    const DocOutcome refused = approve(ck);
    other.join();
    EXPECT_EQ(refused.result, DocResult::Refused);
    const QString shortIn = QStringLiteral("该单据对应的批号、有效期、生产日期中至少一种商品库存不足，\r\n\r\n“10000001”：");
    EXPECT_EQ(refused.message, shortIn + QStringLiteral("不能出库！"));
    // kc_sl, kc_zsl, kc_xssl, g_kc, batch: only what the other workstation took.
    EXPECT_EQ(stock(kGoods), QStringList{"5|12|8|5|5"});
    EXPECT_EQ(saleLines(QStringLiteral("XS1")), QStringList{"8|0|0"});
    EXPECT_EQ(number(QStringLiteral("select ck_status from jxc_ckd where gl_djh=?"), {ck}), 0);

    csKc = QStringLiteral("1");
    const DocOutcome asked = approve(ck);
    EXPECT_EQ(asked.result, DocResult::Question);
    EXPECT_EQ(asked.message, shortIn + QStringLiteral("出库将会出现负库存，是否继续？"));
    EXPECT_EQ(stock(kGoods), QStringList{"5|12|8|5|5"});
    ASSERT_EQ(agreeing([&](const ApprovalRequest& r) { return approveStockDoc(spckPosting(), ck, r); }).result, DocResult::Done);
    EXPECT_EQ(stock(kGoods), QStringList{"-3|12|8|-3|-3"});
}

// With the outbound step a sale leaves in the batch what other approved sales have still to ship,
// counted in base units, and is weighed under the posting lock: a sale another workstation
// approved while this one waited is seen. Exactly what is left passes.
TEST_F(SpckTest, ASaleLeavesWhatApprovedSalesHaveStillToShip)
{
    csKc = QStringLiteral("0");
    const QString loose = QStringLiteral("10000003");  // 10 without a batch number
    insertRow(QStringLiteral("jxc_goods"), {{"g_sn", loose}, {"g_name", "散装药品"}, {"g_jm", "SZ"}, {"dw_name", "盒"}, {"g_pjjj", 5},
                                            {"g_kc", 10}, {"g_jy", 0}, {"gc_sn", "1000"}, {"g_xspl", 0}});
    insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", loose}, {"ck_sn", kMain}, {"kc_sl", 10}, {"kc_zsl", 10}, {"kc_cbj", 5}, {"kc_xssl", 0}});
    insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", loose}, {"ck_sn", kMain}, {"t_ph", ""}, {"t_yxq", "0000-00"}, {"t_scrq", ""},
                                          {"t_mjph", ""}, {"t_sl", 10}, {"t_jhrq", "2025-01-01"}});
    struct Case {
        const char* name;
        SaleLineGiven first;  // approved by the other workstation, unshipped
        QString g, ph;
        double tooMany, left;  // the second sale's boxes
    };
    const Case cases[] = {
        {"a batch", {kGoods, 16}, kGoods, "B1", 5, 4},
        {"cartons of 12", {kCarton, 5, 120, 12, QStringLiteral("6901002")}, kCarton, "B1", 13, 12},
        {"goods without a batch number", {loose, 8, 10, 1, QStringLiteral("6901003"), QStringLiteral("")}, loose, QStringLiteral(""), 3, 2},
    };
    const auto figures = [&] {
        return rows("select g_sn, round(kc_sl,4), round(kc_zsl,4), round(kc_xssl,4) from jxc_kcsp order by g_sn")
               + rows("select g_sn, t_ph, round(t_sl,4) from jxc_tkc order by g_sn, t_ph");
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = QStringLiteral("XS%1").arg(++n), second = QStringLiteral("XS%1").arg(++n);
        sale(first, {c.first}, QStringLiteral("100001"), false);
        const QList<qint64> ids = sale(second, {{c.g, c.tooMany, 10, 1, QStringLiteral("6901009"), c.ph}}, QStringLiteral("100001"), false);
        const QStringList before = figures();
        OtherWorkstation other(*this, [first](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("update jxc_lsxsd set ls_status=1 where gl_djh=?"));
            q.addBindValue(first);
            return q.exec();
        }, kPostingLockKey, 400);
        ASSERT_EQ(other.waitHeld(), QString());
        const DocOutcome refused = approveDocument(spxsKind(), second);
        other.join();
        EXPECT_EQ(refused.result, DocResult::Refused);
        const QString shortIn = QStringLiteral("该单据对应的批号、有效期中至少一种商品库存不足，\r\n\r\n“") + c.g + QStringLiteral("”：");
        EXPECT_EQ(refused.message, shortIn + QStringLiteral("不能销售！"));
        EXPECT_EQ(figures(), before);
        EXPECT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh=? and ls_status=0"), {second}), 1);
        EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {second}), 0);

        csKc = QStringLiteral("1");
        const DocOutcome asked = approveDocument(spxsKind(), second);
        EXPECT_EQ(asked.result, DocResult::Question);
        EXPECT_EQ(asked.message, shortIn + QStringLiteral("销售将会出现负库存，是否继续？"));
        csKc = QStringLiteral("0");

        execSql(QStringLiteral("update jxc_lsxssp set ls_sl=?, ls_zsl=? where id=?"), {c.left, c.left, ids[0]});
        const DocOutcome rest = approveDocument(spxsKind(), second);
        EXPECT_EQ(rest.result, DocResult::Done) << rest.message.toStdString();
    }
}


// A whole return whose line the clerk lowered below what has not shipped would leave a rest its
// sale's return holds with no way out: its approval is refused and writes nothing.
TEST_F(SpckTest, AWholeReturnTakingLessThanTheUnshippedRestIsRefused)
{
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 8}});
    ASSERT_EQ(approve(outbound({{ids[0], 5}})).result, DocResult::Done);
    const XsthWholeSale w = prepareWholeXsth(QStringLiteral("XS1"), docOpeningNumber(xsthKind()), today());
    execSql(QStringLiteral("update jxc_xsthsp set th_sl=2, th_zsl=2, th_zje=20, th_je=20 where gl_djh=?"), {w.number});
    XsthHeader h = returnHeader(20, w.khSn);
    const QString xt = saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, false, QStringLiteral("XS1"));
    const QStringList before = stock(kGoods);
    const DocOutcome o = approveDocument(xsthKind(), xt);
    EXPECT_EQ(o.result, DocResult::Refused);
    EXPECT_TRUE(o.message.contains(QStringLiteral("退货数量不能小于未出库的数量！"))) << o.message.toStdString();
    EXPECT_EQ(stock(kGoods), before);
    EXPECT_EQ(saleLines(QStringLiteral("XS1")), QStringList{"8|5|0"});
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {xt}), 0);
}

// A pending whole return holds the rest of last year's sale: what waits for that rest, or would
// ship it, names the return or the sale returned whole, not a way that is refused. Approving the
// return, as told, lets the year-end through.
TEST_F(SpckTest, WhatWaitsForARestAPendingWholeReturnHoldsNamesIt)
{
    const int lastYear = QDate::currentDate().year() - 1;
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 8}}, QStringLiteral("100001"), false);
    execSql(QStringLiteral("update jxc_lsxsd set ls_xsrq=? where gl_djh='XS1'"), {QString::number(lastYear) + QStringLiteral("-12-20")});
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), DocResult::Done);
    ASSERT_EQ(approve(outbound({{ids[0], 5}})).result, DocResult::Done);
    const XsthWholeSale w = prepareWholeXsth(QStringLiteral("XS1"), docOpeningNumber(xsthKind()), today());
    XsthHeader h = returnHeader(80, w.khSn);
    const QString xt = saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, false, QStringLiteral("XS1"));
    ASSERT_FALSE(xt.isEmpty());

    const QString line = QStringLiteral("至少有一种商品没有完成出库，\n\n单据号：XS1，商品编号：") + kGoods + QStringLiteral("\n\n");
    const QString held = QStringLiteral("该销售单已由未审核的销售退货单“") + xt
                         + QStringLiteral("”整单退货，未出库的商品不能再出库或取消出库，\n\n请先审核或删除该退货单，然后再");
    const struct {
        const char* what;
        std::function<QString()> refusal;
        QString text;
    } cases[] = {
        {"year-end", [&] { return settleYear(lastYear, today()); }, line + held + QStringLiteral("进行年终结算！")},
        {"outbound switched off", [] { return outboundRefusal(); }, line + held + QStringLiteral("取消商品出库功能！")},
        {"line editor", [&] { return spckQuantityRefusal(ids[0], kMain, 1); }, heldSaleText(QStringLiteral("XS1"))},
        {"取消出库", [] { return cancelUnshipped(QStringLiteral("XS1")).message; }, heldSaleText(QStringLiteral("XS1"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.refusal(), c.text) << c.what;
    EXPECT_EQ(count(QStringLiteral("jxc_nj"), QStringLiteral("1=1")), 0);
    EXPECT_EQ(saleLines(QStringLiteral("XS1")), QStringList{"8|5|0"});

    ASSERT_EQ(agreeing([&](const ApprovalRequest& r) { return approveDocument(xsthKind(), xt, r); }).result, DocResult::Done);
    EXPECT_EQ(outboundRefusal(), QString());
    EXPECT_EQ(settleYear(lastYear, today()), QString());
}

// The ways out of a sale's rest, after a whole return of the sale or after 取消出库 of its rest, with
// nothing, part or all of it shipped. A sale of 8 boxes at 10.00, paid 80.00 in cash, from 20 in
// stock and in the batch; the whole return refunds the 80.00 in cash. Each step reads the physical
// stock, the book stock, the batch, the customer's receivable, the cash journal's balance, the
// sale line (sold/shipped/cancelled) and the open sales the outbound lists.
enum class First { WholeReturn, CancelRest };
// SettledThenUnapproveReturn: the sale is dated last year, whose year-end deletes it before the
// return, dated this year, is taken back.
enum class Then { CancelRest, Ship, UnshipOutbound, UnapproveReturn, UnapproveSale, YearEnd, SettledThenUnapproveReturn };

struct RestCase {
    double shipped;
    First first;
    Then then;
    DocResult result;
    QString message;  // the refusal's start
    QString before;   // after the first step
    QString after;
};

std::ostream& operator<<(std::ostream& o, const RestCase& c)
{
    return o << "shipped " << c.shipped << (c.first == First::WholeReturn ? " whole return" : " 取消出库") << " then " << int(c.then);
}

class SaleRestTest : public SpckTest, public ::testing::WithParamInterface<RestCase> {
protected:
    QString state()
    {
        const QStringList l = saleLines(QStringLiteral("XS1"));
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
            .arg(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'"), {kGoods}))
            .arg(number(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn='100001'"), {kGoods}))
            .arg(number(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and t_ph='B1'"), {kGoods}))
            .arg(number(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")) - m_receivable)
            .arg(getXjyhJe(QStringLiteral("现金")))
            .arg(l.isEmpty() ? QString() : l.first())
            .arg(openSales());
    }
    double m_receivable = 0;
};

TEST_P(SaleRestTest, ARestHasOneSetOfWaysOut)
{
    const RestCase& c = GetParam();
    m_receivable = number(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'"));
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 8}}, QStringLiteral("100001"), false);
    execSql(QStringLiteral("update jxc_lsxsd set ls_sfje=80, ls_jsfs=1 where gl_djh='XS1'"));
    const int lastYear = QDate::currentDate().year() - 1;
    if (c.then == Then::SettledThenUnapproveReturn)
        execSql(QStringLiteral("update jxc_lsxsd set ls_xsrq=? where gl_djh='XS1'"), {QString::number(lastYear) + QStringLiteral("-12-20")});
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), DocResult::Done);
    QString shipped;
    if (c.shipped > 0) {
        shipped = outbound({{ids[0], c.shipped}});
        ASSERT_EQ(approve(shipped).result, DocResult::Done);
    }
    // An outbound document picked before the return, still waiting to ship the rest.
    const QString waiting = c.then == Then::Ship ? outbound({{ids[0], 8 - c.shipped}}) : QString();

    QString xt;
    if (c.first == First::WholeReturn) {
        ASSERT_EQ(wholeXsthRefusal(QStringLiteral("XS1")), QString());
        const XsthWholeSale w = prepareWholeXsth(QStringLiteral("XS1"), docOpeningNumber(xsthKind()), today());
        ASSERT_TRUE(w.found);
        XsthHeader h = returnHeader(80, w.khSn);
        h.sfje = 80;
        h.kmmc = QStringLiteral("现金");
        xt = saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, true, QStringLiteral("XS1"));
    } else {
        ASSERT_EQ(cancelUnshipped(QStringLiteral("XS1"), &xt).result, DocResult::Done);
    }
    EXPECT_EQ(state(), c.before);

    DocOutcome o;
    switch (c.then) {
    case Then::CancelRest:
        o = cancelUnshipped(QStringLiteral("XS1"));
        break;
    case Then::Ship: {
        // Every way the outbound picks a line finds nothing of the sale, and what it picked before
        // does not ship.
        QVariantList p;
        EXPECT_EQ(count(QStringLiteral("(") + spckOpenLinesSql(kMain, QStringLiteral("100001"), {}, {}, &p) + QStringLiteral(") t"),
                        QStringLiteral("1=1"), p),
                  0);
        EXPECT_EQ(readSaleLine(ids[0]).rest(), 0);
        QString staged;
        const QString whole = stageWholeSale(docOpeningNumber(spckKind()), today(), QStringLiteral("XS1"), &staged);
        EXPECT_EQ(count(QStringLiteral("jxc_cksp"), QStringLiteral("gl_djh=?"), {staged}), 0) << whole.toStdString();
        o = approve(waiting);
        break;
    }
    case Then::UnshipOutbound:
        o = unapprove(shipped);
        break;
    case Then::UnapproveReturn:
        o = agreeing([&](const ApprovalRequest& r) { return unapproveDocument(xsthKind(), xt, r); });
        break;
    case Then::UnapproveSale:
        o = agreeing([&](const ApprovalRequest& r) { return unapproveDocument(spxsKind(), QStringLiteral("XS1"), r); });
        break;
    case Then::YearEnd: {
        const int year = QDate::currentDate().year();
        const QString refusal = settleYear(year, QString::number(year + 1) + QStringLiteral("-01-15"));
        o = {refusal.isEmpty() ? DocResult::Done : DocResult::Refused, refusal};
        break;
    }
    case Then::SettledThenUnapproveReturn:
        ASSERT_EQ(settleYear(lastYear, today()), QString());
        ASSERT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh='XS1'")), 0);
        o = agreeing([&](const ApprovalRequest& r) { return unapproveDocument(xsthKind(), xt, r); });
        break;
    }
    EXPECT_EQ(o.result, c.result) << o.message.toStdString();
    EXPECT_TRUE(o.message.startsWith(c.message)) << o.message.toStdString();
    EXPECT_EQ(state(), c.after);
}

const QString kHeld = QStringLiteral("商品销售单【XS1】已经进行过整单退货");
const QString kFromCancel = QStringLiteral("该退货单由取消出库生成，不能取消审核！");
const QString kNamed = QStringLiteral("该单据已有退货信息，不能取消审核！");
const QString kShippedOut = QStringLiteral("该单据已有出库信息，不能取消审核！");
const QString kCancelledBy = QStringLiteral("该单据未出库的商品已经取消出库（销售退货单“XT");
const QString kStranded = QStringLiteral("该退货单冲减了销售单“XS1”未出库的数量，而该销售单已经年终结算");
using D = DocResult;
using F = First;
using T = Then;

// physical|book|batch|receivable|cash|sold|shipped|cancelled|open sales
INSTANTIATE_TEST_SUITE_P(
    Table, SaleRestTest,
    ::testing::Values(
        // Nothing shipped: the whole return cancels all 8 on book stock; none come back physically.
        RestCase{0, F::WholeReturn, T::CancelRest, D::Refused, kHeld, "20|20|20|0|0|8|0|8|0", "20|20|20|0|0|8|0|8|0"},
        RestCase{0, F::WholeReturn, T::Ship, D::Refused, kHeld, "20|20|20|0|0|8|0|8|0", "20|20|20|0|0|8|0|8|0"},
        RestCase{0, F::WholeReturn, T::UnapproveReturn, D::Done, {}, "20|20|20|0|0|8|0|8|0", "20|12|20|0|80|8|0|0|0"},
        RestCase{0, F::CancelRest, T::UnapproveReturn, D::Refused, kFromCancel, "20|20|20|-80|80|8|0|8|0", "20|20|20|-80|80|8|0|8|0"},
        RestCase{0, F::WholeReturn, T::UnapproveSale, D::Refused, kNamed, "20|20|20|0|0|8|0|8|0", "20|20|20|0|0|8|0|8|0"},
        RestCase{0, F::CancelRest, T::UnapproveSale, D::Refused, kCancelledBy, "20|20|20|-80|80|8|0|8|0", "20|20|20|-80|80|8|0|8|0"},
        RestCase{0, F::WholeReturn, T::YearEnd, D::Done, {}, "20|20|20|0|0|8|0|8|0", "20|20|20|0|0||0"},
        RestCase{0, F::CancelRest, T::YearEnd, D::Done, {}, "20|20|20|-80|80|8|0|8|0", "20|20|20|-80|80||0"},
        RestCase{0, F::WholeReturn, T::SettledThenUnapproveReturn, D::Refused, kStranded, "20|20|20|0|0|8|0|8|0", "20|20|20|0|0||0"},
        // 5 shipped: the whole return brings back those 5 and cancels the 3 on the shelf.
        RestCase{5, F::WholeReturn, T::CancelRest, D::Refused, kHeld, "20|20|20|0|0|8|5|3|0", "20|20|20|0|0|8|5|3|0"},
        RestCase{5, F::WholeReturn, T::Ship, D::Refused, kHeld, "20|20|20|0|0|8|5|3|0", "20|20|20|0|0|8|5|3|0"},
        RestCase{5, F::WholeReturn, T::UnshipOutbound, D::Refused, kHeld, "20|20|20|0|0|8|5|3|0", "20|20|20|0|0|8|5|3|0"},
        RestCase{5, F::CancelRest, T::UnshipOutbound, D::Done, {}, "15|15|15|-30|80|8|5|3|0", "20|15|20|-30|80|8|0|3|1"},
        RestCase{5, F::WholeReturn, T::UnapproveReturn, D::Done, {}, "20|20|20|0|0|8|5|3|0", "15|12|15|0|80|8|5|0|0"},
        RestCase{5, F::CancelRest, T::UnapproveReturn, D::Refused, kFromCancel, "15|15|15|-30|80|8|5|3|0", "15|15|15|-30|80|8|5|3|0"},
        RestCase{5, F::WholeReturn, T::UnapproveSale, D::Refused, kShippedOut, "20|20|20|0|0|8|5|3|0", "20|20|20|0|0|8|5|3|0"},
        RestCase{5, F::CancelRest, T::UnapproveSale, D::Refused, kCancelledBy, "15|15|15|-30|80|8|5|3|0", "15|15|15|-30|80|8|5|3|0"},
        RestCase{5, F::WholeReturn, T::YearEnd, D::Done, {}, "20|20|20|0|0|8|5|3|0", "20|20|20|0|0||0"},
        RestCase{5, F::CancelRest, T::YearEnd, D::Done, {}, "15|15|15|-30|80|8|5|3|0", "15|15|15|-30|80||0"},
        // Its sale settled by last year's year-end, the return that took its rest stays; the rest
        // would come back open on no sale line, owed by nothing and never shipped or cancelled.
        RestCase{5, F::WholeReturn, T::SettledThenUnapproveReturn, D::Refused, kStranded, "20|20|20|0|0|8|5|3|0", "20|20|20|0|0||0"},
        RestCase{5, F::CancelRest, T::SettledThenUnapproveReturn, D::Refused, kFromCancel, "15|15|15|-30|80|8|5|3|0",
                 "15|15|15|-30|80||0"},
        // All shipped: the whole return brings all 8 back, and the shipment stays booked.
        RestCase{8, F::WholeReturn, T::CancelRest, D::Refused, kHeld, "20|20|20|0|0|8|8|0|0", "20|20|20|0|0|8|8|0|0"},
        RestCase{8, F::WholeReturn, T::UnshipOutbound, D::Refused, kHeld, "20|20|20|0|0|8|8|0|0", "20|20|20|0|0|8|8|0|0"},
        RestCase{8, F::WholeReturn, T::UnapproveReturn, D::Done, {}, "20|20|20|0|0|8|8|0|0", "12|12|12|0|80|8|8|0|0"},
        RestCase{8, F::WholeReturn, T::UnapproveSale, D::Refused, kShippedOut, "20|20|20|0|0|8|8|0|0", "20|20|20|0|0|8|8|0|0"},
        RestCase{8, F::WholeReturn, T::YearEnd, D::Done, {}, "20|20|20|0|0|8|8|0|0", "20|20|20|0|0||0"},
        // No rest taken: the goods it brought back leave again, with nothing of the sale open.
        RestCase{8, F::WholeReturn, T::SettledThenUnapproveReturn, D::Done, {}, "20|20|20|0|0|8|8|0|0", "12|12|12|0|80||0"}));

// A sale is taken from only while it is approved. Never approved, or taken back with 取消审核
// after a station read it, every taker is refused and posts nothing; where a saved document
// already holds the sale, its 取消审核 is refused instead. Rows saved before the sale was taken
// back (the legacy rows of an older program) are refused at their approval.
enum class Standing { NeverApproved, Withdrawn, Legacy };
enum class Taker { WholePrepare, WholeSave, WholeApprove, Pick, Stage, Scan, OutboundApprove, CancelRest };

struct TakeCase {
    Standing standing;
    Taker taker;
    QString refusal;                       // the start of the taker's refusal
    DocResult unapproval = DocResult::Done;  // of the sale, when it is withdrawn
};

std::ostream& operator<<(std::ostream& o, const TakeCase& c) { return o << int(c.standing) << "/" << int(c.taker); }

class SaleTakersTest : public SpckTest, public ::testing::WithParamInterface<TakeCase> {
protected:
    QString state()
    {
        return stock(kGoods).join(QLatin1Char(';')) + QStringLiteral("|%1|%2|%3|%4|%5|%6")
                                                          .arg(count(QStringLiteral("jxc_xsthd"), QStringLiteral("1=1")))
                                                          .arg(count(QStringLiteral("jxc_xsthsp"), QStringLiteral("1=1")))
                                                          .arg(count(QStringLiteral("jxc_ckd"), QStringLiteral("ck_status=1")))
                                                          .arg(count(QStringLiteral("jxc_cksp"), QStringLiteral("1=1")))
                                                          .arg(count(QStringLiteral("jxc_goodslist"), QStringLiteral("1=1")))
                                                          .arg(getXjyhJe(QStringLiteral("现金")));
    }
};

TEST_P(SaleTakersTest, ASaleIsTakenFromOnlyWhileApproved)
{
    const TakeCase& c = GetParam();
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 8}}, QStringLiteral("100001"), c.standing != Standing::NeverApproved);
    // What the station read or saved while the sale stood approved.
    XsthWholeSale w;
    QString pending;
    if (c.standing != Standing::NeverApproved) {
        if (c.taker == Taker::WholeSave || c.taker == Taker::WholeApprove)
            w = prepareWholeXsth(QStringLiteral("XS1"), docOpeningNumber(xsthKind()), today());
        if (c.taker == Taker::WholeApprove)
            pending = saveXsth(w.number, docEntryFigures(xsthKind(), w.number), returnHeader(80), false);
        if (c.taker == Taker::Pick)
            writeSpckBasketRow(0, readSaleLine(ids[0]), 3);
        if (c.taker == Taker::OutboundApprove)
            pending = outbound({{ids[0], 3}});
    }
    if (c.standing == Standing::Withdrawn) {
        const DocOutcome o = agreeing([&](const ApprovalRequest& r) { return unapproveDocument(spxsKind(), QStringLiteral("XS1"), r); });
        ASSERT_EQ(o.result, c.unapproval) << o.message.toStdString();
        if (o.result != DocResult::Done) {
            EXPECT_TRUE(o.message.startsWith(c.refusal)) << o.message.toStdString();
            EXPECT_EQ(number(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh='XS1'")), 1);
            return;
        }
    }
    if (c.standing == Standing::Legacy)
        execSql(QStringLiteral("update jxc_lsxsd set ls_status=0 where gl_djh='XS1'"));

    const QString before = state();
    QString message;
    QString staged;
    try {
        switch (c.taker) {
        case Taker::WholePrepare:
            message = wholeXsthRefusal(QStringLiteral("XS1"));
            EXPECT_EQ(prepareWholeXsth(QStringLiteral("XS1"), docOpeningNumber(xsthKind()), today()).refusal, message);
            break;
        case Taker::WholeSave:
            saveXsth(w.number, docEntryFigures(xsthKind(), w.number), returnHeader(80), true, QStringLiteral("XS1"));
            break;
        case Taker::WholeApprove:
            message = approveDocument(xsthKind(), pending).message;
            break;
        case Taker::Pick:
            copySpckBasketToEntry(docOpeningNumber(spckKind()), today(), nullptr);
            break;
        case Taker::Stage:
            message = stageWholeSale(docOpeningNumber(spckKind()), today(), QStringLiteral("XS1"), &staged);
            break;
        case Taker::Scan:
            message = scanIntoSpck(docOpeningNumber(spckKind()), today(), kMain, {}, QStringLiteral("6901001"), &staged);
            break;
        case Taker::OutboundApprove:
            message = approve(pending).message;
            break;
        case Taker::CancelRest:
            message = cancelUnshipped(QStringLiteral("XS1")).message;
            break;
        }
    } catch (const DbError& e) {
        message = e.message();
    }
    EXPECT_TRUE(message.contains(c.refusal)) << message.toStdString();
    EXPECT_EQ(state(), before);
}

const QString kNotApproved = QStringLiteral("商品销售单【XS1】没有审核或已经取消审核");
const QString kNoBarcode = QStringLiteral("没有找到与该条码匹配的商品");
using S = Standing;
using K = Taker;

INSTANTIATE_TEST_SUITE_P(
    Table, SaleTakersTest,
    ::testing::Values(TakeCase{S::NeverApproved, K::WholePrepare, kNotApproved}, TakeCase{S::NeverApproved, K::Stage, kNotApproved},
                      TakeCase{S::NeverApproved, K::Scan, kNoBarcode}, TakeCase{S::NeverApproved, K::CancelRest, kNotApproved},
                      TakeCase{S::Withdrawn, K::WholePrepare, kNotApproved}, TakeCase{S::Withdrawn, K::WholeSave, kNotApproved},
                      TakeCase{S::Withdrawn, K::Pick, kNotApproved}, TakeCase{S::Withdrawn, K::Stage, kNotApproved},
                      TakeCase{S::Withdrawn, K::Scan, kNoBarcode}, TakeCase{S::Withdrawn, K::CancelRest, kNotApproved},
                      TakeCase{S::Withdrawn, K::WholeApprove, kNamed, DocResult::Refused},
                      TakeCase{S::Withdrawn, K::OutboundApprove, kShippedOut, DocResult::Refused},
                      TakeCase{S::Legacy, K::WholeApprove, kNotApproved}, TakeCase{S::Legacy, K::OutboundApprove, kNotApproved}));

// Another station's 取消审核 commits between this station's read of the sale and its save: the
// save reads the sale again under the lock and is refused, writing nothing.
TEST_F(SpckTest, AWithdrawalBetweenATakersReadAndItsSaveRefusesTheSave)
{
    TF_DataModule other(nullptr, QStringLiteral("ADOConnTakers"));
    other.openMain(target());
    if (isPostgres())
        other.keepSessionSetting(QStringLiteral("set search_path to ") + pgSchemaName());
    const auto withdraw = [&] {
        setDataModule(&other);
        const DocOutcome o = agreeing([&](const ApprovalRequest& r) { return unapproveDocument(spxsKind(), QStringLiteral("XS1"), r); });
        setDataModule(module.get());
        return o.result;
    };
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 8}});
    const XsthWholeSale w = prepareWholeXsth(QStringLiteral("XS1"), docOpeningNumber(xsthKind()), today());
    writeSpckBasketRow(0, readSaleLine(ids[0]), 3);
    ASSERT_EQ(withdraw(), DocResult::Done);
    const QStringList shelf = stock(kGoods);

    XsthHeader h = returnHeader(80, w.khSn);
    for (const auto& save : std::vector<std::function<void()>>{
             [&] { saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, true, QStringLiteral("XS1")); },
             [&] { copySpckBasketToEntry(docOpeningNumber(spckKind()), today(), nullptr); }}) {
        QString message;
        try {
            save();
        } catch (const DbError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.startsWith(kNotApproved)) << message.toStdString();
    }
    EXPECT_EQ(stock(kGoods), shelf);
    EXPECT_EQ(count(QStringLiteral("jxc_xsthd"), QStringLiteral("1=1")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_cksp"), QStringLiteral("1=1")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("coalesce(ls_th,0)<>0")), 0);
    setDataModule(&other);
    other.closeMain();
    setDataModule(module.get());
}

// A return line never takes more than is left of its sale line, weighed in base units. A sale of 24
// boxes of the carton goods (2 cartons of 12, or 24 boxes) for 240.00, returned whole with its
// line in the same unit, in the smaller or in the bigger one, at the same money; with the outbound
// step half of it shipped first. Asking more than was sold is refused at the save.
struct UnitCase {
    double saleQty, saleFactor, returnQty, returnFactor;
    bool outbound;
    bool refused = false;
};

std::ostream& operator<<(std::ostream& o, const UnitCase& c)
{
    return o << c.saleQty << "x" << c.saleFactor << " back " << c.returnQty << "x" << c.returnFactor << (c.outbound ? " 出库" : "");
}

class ReturnUnitsTest : public SpckTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(ReturnUnitsTest, AReturnLineIsWeighedInBaseUnits)
{
    const UnitCase& c = GetParam();
    csSpck = c.outbound ? QStringLiteral("1") : QStringLiteral("0");
    const double receivable = number(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'"));
    const QList<qint64> ids =
        sale(QStringLiteral("XS1"), {{kCarton, c.saleQty, 240 / c.saleQty, c.saleFactor, QStringLiteral("6901002")}}, QStringLiteral("100001"), false);
    if (!c.outbound)
        execSql(QStringLiteral("update jxc_lsxssp set ls_cksl=ls_sl where gl_djh='XS1'"));
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), DocResult::Done);
    if (c.outbound)
        ASSERT_EQ(approve(outbound({{ids[0], c.saleQty / 2}})).result, DocResult::Done);
    const XsthWholeSale w = prepareWholeXsth(QStringLiteral("XS1"), docOpeningNumber(xsthKind()), today());
    ASSERT_TRUE(w.found) << w.refusal.toStdString();
    // The clerk puts the line in another unit, as the line editor writes it.
    const double price = 240 / c.returnQty;
    execSql(QStringLiteral("update jxc_xsthsp set th_sl=?, g_zhxs=?, th_zsl=?, dw_name=?, th_dj=?, th_taxdj=? where gl_djh=?"),
            {c.returnQty, c.returnFactor, c.returnQty * c.returnFactor, c.returnFactor == 1 ? "盒" : "件", price, price, w.number});
    XsthHeader h = returnHeader(240, w.khSn);
    const QStringList shelf = stock(kCarton);
    QString refusal;
    try {
        saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, true, QStringLiteral("XS1"));
    } catch (const DbError& e) {
        refusal = e.message();
    }
    if (c.refused) {
        EXPECT_EQ(refusal, QStringLiteral("销售单“XS1”的商品“") + kCarton + QStringLiteral("”的退货数量超过了可退数量，不能退货！"));
        EXPECT_EQ(stock(kCarton), shelf);
        EXPECT_EQ(count(QStringLiteral("jxc_xsthd"), QStringLiteral("1=1")), 0);
        return;
    }
    ASSERT_EQ(refusal, QString());
    // Every box is back on the shelf, in the books and in the batch, the rest is closed in the
    // sale's unit, the customer owes nothing, and nothing is left for a till to return.
    EXPECT_EQ(stock(kCarton), QStringList{"72|72|0|72|72"});
    const QString half = QString::number(c.saleQty / 2);
    EXPECT_EQ(saleLines(QStringLiteral("XS1")),
              QStringList{c.outbound ? QString::number(c.saleQty) + "|" + half + "|" + half : QString::number(c.saleQty) + "|" + QString::number(c.saleQty) + "|0"});
    EXPECT_NEAR(number(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")), receivable, 0.005);
    EXPECT_TRUE(saleFullyReturned(QStringLiteral("XS1")));
    EXPECT_EQ(openSales(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ReturnUnitsTest,
                         ::testing::Values(UnitCase{2, 12, 2, 12, false}, UnitCase{2, 12, 2, 12, true}, UnitCase{2, 12, 24, 1, false},
                                           UnitCase{2, 12, 24, 1, true}, UnitCase{24, 1, 2, 12, false}, UnitCase{24, 1, 2, 12, true},
                                           UnitCase{2, 12, 36, 1, false, true}, UnitCase{24, 1, 3, 12, true, true}));

// A whole return refused over several of its lines names the first: the first return line whose
// sale line the sale lost (taken back and entered again under new lines), or the first sale line
// asked for more than is left (a box more of each). The carton is the sale's first line.
TEST_F(SpckTest, AReturnRefusedOverSeveralLinesNamesTheFirst)
{
    const std::vector<SaleLineGiven> lines{{kCarton, 2}, {kGoods, 3}};
    for (const bool gone : {true, false}) {
        SCOPED_TRACE(gone ? "sale lines gone" : "over the rest");
        const QString xs = gone ? QStringLiteral("XS1") : QStringLiteral("XS2");
        sale(xs, lines);
        const XsthWholeSale w = prepareWholeXsth(xs, docOpeningNumber(xsthKind()), today());
        ASSERT_TRUE(w.found) << w.refusal.toStdString();
        if (gone) {
            ASSERT_EQ(agreeing([&](const ApprovalRequest& r) { return unapproveDocument(spxsKind(), xs, r); }).result, DocResult::Done);
            execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=?"), {xs});
            execSql(QStringLiteral("delete from jxc_lsxsd where gl_djh=?"), {xs});
            sale(xs, lines);
        } else {
            execSql(QStringLiteral("update jxc_xsthsp set th_sl=th_sl+1, th_zsl=th_zsl+1 where gl_djh=?"), {w.number});
        }
        QString refusal;
        try {
            saveXsth(w.number, docEntryFigures(xsthKind(), w.number), returnHeader(50, w.khSn), false, xs);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, gone ? QStringLiteral("销售单“XS1”的商品“") + kCarton + QStringLiteral("”已经不在该销售单中，\r\n\r\n不能退货，请重新整单退货！")
                                : QStringLiteral("销售单“XS2”的商品“") + kCarton + QStringLiteral("”的退货数量超过了可退数量，不能退货！"));
        EXPECT_EQ(count(QStringLiteral("jxc_xsthd"), QStringLiteral("1=1")), 0);
        docDiscardEntry(xsthKind(), w.number);
    }
}

// A return over its sale on some lines, in boxes or in money (its total a yuan above the line's),
// is refused for the first line over in boxes, whichever line comes first; only over in money, for
// the first line over in money. The carton is the sale's first line, the box goods its second.
TEST_F(SpckTest, AReturnOverInBoxesIsNamedBeforeOneOverInMoney)
{
    struct Case {
        const char* name;
        bool boxes[2], money[2];
        QString goods;
        bool inBoxes;
    };
    const Case cases[] = {
        {"a box more of the second line", {false, true}, {false, false}, kGoods, true},
        {"the first line dearer, the second a box more", {false, true}, {true, false}, kGoods, true},
        {"the second line dearer", {false, false}, {false, true}, kGoods, false},
        {"both lines dearer", {false, false}, {true, true}, kCarton, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString xs = QStringLiteral("XS%1").arg(++n);
        const QList<qint64> ids = sale(xs, {{kCarton, 2}, {kGoods, 3}});
        const XsthWholeSale w = prepareWholeXsth(xs, docOpeningNumber(xsthKind()), today());
        ASSERT_TRUE(w.found) << w.refusal.toStdString();
        for (int i = 0; i < 2; ++i)
            execSql(QStringLiteral("update jxc_xsthsp set th_sl=th_sl+?, th_zsl=th_zsl+?, th_zje=th_zje+? where gl_djh=? and id2=?"),
                    {c.boxes[i] ? 1 : 0, c.boxes[i] ? 1 : 0, c.money[i] ? 1 : 0, w.number, ids[i]});
        QString refusal;
        try {
            saveXsth(w.number, docEntryFigures(xsthKind(), w.number), returnHeader(50, w.khSn), false, xs);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, QStringLiteral("销售单“") + xs + QStringLiteral("”的商品“") + c.goods
                               + (c.inBoxes ? QStringLiteral("”的退货数量超过了可退数量，不能退货！")
                                            : QStringLiteral("”的退货金额超过了可退金额，不能退货！")));
        EXPECT_EQ(count(QStringLiteral("jxc_xsthd"), QStringLiteral("1=1")), 0);
        docDiscardEntry(xsthKind(), w.number);
    }
}

// The whole return's test, mark and hold come from its lines, not from what its window remembers:
// a window closed and opened again still saves a whole return, and a second station's whole
// return refuses this station's save of the same sale, whatever either window kept.
TEST_F(SpckTest, AWholeReturnKnowsItsSaleFromItsLines)
{
    sale(QStringLiteral("XS1"), {{kGoods, 8}});
    XsthHeader h = returnHeader(80);
    const auto prepare = [&] { return prepareWholeXsth(QStringLiteral("XS1"), docOpeningNumber(xsthKind()), today()).number; };
    const int station = stationMark();
    const QString mine = prepare();
    setStationMark(station + 1);
    const QString theirs = prepare();
    const QString saved = saveXsth(theirs, docEntryFigures(xsthKind(), theirs), h, false);
    EXPECT_EQ(rows("select ls_th, ls_fdmc from jxc_lsxsd where gl_djh='XS1'"), QStringList{"1|" + saved});
    // The outbound leaves alone what the pending whole return holds.
    EXPECT_EQ(cancelUnshipped(QStringLiteral("XS1")).result, DocResult::Refused);
    setStationMark(station);
    QString refusal;
    try {
        saveXsth(mine, docEntryFigures(xsthKind(), mine), h, true);
    } catch (const DbError& e) {
        refusal = e.message();
    }
    EXPECT_EQ(refusal, QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
    EXPECT_EQ(count(QStringLiteral("jxc_xsthd"), QStringLiteral("1=1")), 1);
    EXPECT_EQ(stock(kGoods), QStringList{"20|12|8|20|20"});
}

const char* kDb = "PHARVEL_SPCK_DB";
const char* kSchema = "PHARVEL_SPCK_SCHEMA";
const char* kNumber = "PHARVEL_SPCK_NUMBER";

// The other workstation: approves one outbound document on a connection of its own and prints
// what came of it. Run only as the child process of the test below.
TEST(SpckWorkstation, DISABLED_ApprovesOneDocument)
{
    TF_DataModule module;
    openChildDatabase(module, qEnvironmentVariable(kDb), kSchema);
    adminName = QStringLiteral("乙");
    adminSn = roleSn = QStringLiteral("100001");
    const DocOutcome o = approveStockDoc(spckPosting(), qEnvironmentVariable(kNumber));
    std::printf("result=%d\n", int(o.result));
}

// Two workstations approving two documents on one sale line at once: it is shipped once.
TEST_F(SpckTest, TwoWorkstationsApprovingTwoDocumentsShipALineOnce)
{
    const QList<qint64> ids = sale(QStringLiteral("XS1"), {{kGoods, 10}});
    const QString first = outbound({{ids[0], 7}});
    const QString second = outbound({{ids[0], 6}});

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDb), isPostgres() ? qEnvironmentVariable("PHARVEL_DB") : tempDir->filePath(QStringLiteral("jxc.db")));
    env.insert(QString::fromLatin1(kSchema), pgSchema);
    env.insert(QString::fromLatin1(kNumber), second);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SpckWorkstation.DISABLED_ApprovesOneDocument"), QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted());
    const DocOutcome mine = approve(first);
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    ASSERT_EQ(child.exitCode(), 0) << qPrintable(out) << qPrintable(QString::fromUtf8(child.readAllStandardError()));

    const bool otherDone = out.contains(QStringLiteral("result=%1").arg(int(DocResult::Done)));
    EXPECT_NE(mine.result == DocResult::Done, otherDone) << qPrintable(out);
    EXPECT_EQ(count(QStringLiteral("jxc_ckd"), QStringLiteral("ck_status=1")), 1);
    const double shipped = otherDone ? 6 : 7;
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select ls_cksl from jxc_lsxssp where id=?"), {ids[0]}), shipped);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'"), {kGoods}), 20 - shipped);
}

}  // namespace
