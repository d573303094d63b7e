#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <iostream>
#include <memory>

#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/doc/documentquery.h"
#include "core/doc/pendingtab.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/ledger/postcgjh.h"
#include "core/ledger/postspxs.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "purchase/cgjh.h"
#include "purchase/jthrules.h"
#include "platform/station.h"
#include "purchase/purchaserules.h"
#include "sales/salesrules.h"
#include "sales/spxs.h"
#include "sales/xsdjcxrules.h"
#include "tests/support/agreeing.h"
#include "tests/support/testdb.h"

namespace {

// The administrator selling from warehouse 100001 to the default customer; goods 10000001 has a
// box barcode 6901001 and a carton of 12 (6901012), 30 in stock in batch B1 at cost 5.
class SalesRulesTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        loadSysPara();
        csFzdw = QStringLiteral("1");
        csKc = QStringLiteral("0");
        csXsdj = QStringLiteral("0");
        csBarcode = QStringLiteral("0");
        csSpck = QStringLiteral("0");
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        goods(QStringLiteral("10000001"), QStringLiteral("6901001"), 30);
        goods(QStringLiteral("10000002"), QStringLiteral("6901002"), 10);
        execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_sj,g_sj1,g_lsj) values "
                               "('10000001','箱','6901012',12,100,96,130)"));
        kh = getDefaultKhSn();
    }

    static void goods(const QString& sn, const QString& barcode, double stock)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_sj,g_sj1,g_lsj,g_xzsl,g_iscf,g_kc,g_pjjj,g_cgpl,"
                               "g_xspl,gc_sn,gc_cid) values (?,?,'','盒',?,10,9,12,0,0,?,5,0,0,'1000',2)"),
                {sn, QStringLiteral("药品") + sn, barcode, stock});
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,'100001',?,?,5,0)"),
                {sn, stock, stock});
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                               "(?,'100001','B1','2099-01','2025-01-01','',?,'2025-01-01')"),
                {sn, stock});
    }

    // A new entry of ten boxes at 10.00, scanned into a sale or typed into a receipt; its number.
    QString tenBoxesEntry(const DocKind& kind)
    {
        QString n = docOpeningNumber(kind);
        if (&kind == &spxsKind()) {
            for (int i = 0; i < 10; ++i)
                n = scan(n, QStringLiteral("6901001"));
            return n;
        }
        n = addScannedLine(n, today, *findGoodsByBarcode(QStringLiteral("6901001")), QStringLiteral("6901001"));
        execSql(QStringLiteral("update jxc_jhsp set jh_sl=10, jh_zsl=10, jh_rksl=10, jh_dj=10, jh_taxdj=10, jh_je=100, "
                               "jh_zje=100, t_ph='B2', t_yxq='2099-01' where j_sn=?"),
                {n});
        return n;
    }

    // Scans the code into the entry shown as `shown`; returns the number the line went to.
    QString scan(const QString& shown, const QString& code)
    {
        const ScannedSaleGoods found = findSaleGoods(code, QStringLiteral("100001"));
        refusal = found.refusal;
        SaleScan g;
        if (found.gSn.isEmpty()
            || !settleRule([&](const QStringList& agreed) { return saleScanOf(found.gSn, code, QStringLiteral("100001"), kh, agreed, &g); },
                           [&](const QString& q) {
                               asked << q;
                               return answer;
                           },
                           [&](const QString& t) { refusal = t; }))
            return shown;
        return addSaleScannedLine(shown, today, g);
    }

    SpxsHeader header(double receivable, double received, int jsfs)
    {
        SpxsHeader h;
        h.partnerSn = kh;
        h.ckSn = QStringLiteral("100001");
        h.uSn = getSqlValue(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
        h.date = today;
        h.yfje = receivable;
        h.sfje = received;
        h.jsfs = jsfs;
        h.kmmc = QStringLiteral("现金");
        return h;
    }

    double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    int count(const QString& table, const QString& where, const QVariantList& params = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), params).toInt();
    }

    QString kh, today, refusal;
    QStringList asked;
    bool answer = true;
};

// The entry protocol of the kit, the same for receipts and sales: the second operator's first
// line moves to the next number, closing with No deletes only the operator's own lines.
TEST_F(SalesRulesTest, EntryNumbersAndClosingAreTheSameForReceiptsAndSales)
{
    for (const DocKind* kind : {&cgjhKind(), &spxsKind()}) {
        SCOPED_TRACE(kind->prefix.toStdString());
        const QString table = kind->lines, col = kind->lineColumn();
        auto add = [&](const QString& shown) {
            return docAddLines(*kind, shown, today, [&](const QString& n) {
                insertRow(table, {{col, n}, {"g_sn", "10000001"}, {kind->lineTotal, 10}, {"a_name", adminName}});
            });
        };
        adminName = QStringLiteral("admin");
        const QString first = docOpeningNumber(*kind);
        EXPECT_TRUE(first.startsWith(kind->prefix + QDate::currentDate().toString(QStringLiteral("yyMMdd"))));
        EXPECT_EQ(add(first), first);
        // A second operator opened the window at the same moment and drew the same number.
        adminName = QStringLiteral("张三");
        const QString second = add(first);
        EXPECT_EQ(second.right(5).toInt(), first.right(5).toInt() + 1);
        docDiscardEntry(*kind, second);
        EXPECT_EQ(count(table, col + QStringLiteral("=?"), {second}), 0);
        adminName = QStringLiteral("admin");
        EXPECT_EQ(docEntryLineCount(*kind, first), 1);
    }
}

// A window opens on its station's unsaved entry of the day wherever the day's numbers went since:
// under documents saved after it, under another station's entry and, for a customer return, under
// a till's unposted return lines; a station or operator with none opens past every number in use.
TEST_F(SalesRulesTest, TheOpeningNumberFindsTheStationsEntryUnderTheDaysLaterNumbers)
{
    const int station = stationMark();
    for (const DocKind* kind : {&cgjhKind(), &spxsKind(), &xsthKind()}) {
        SCOPED_TRACE(kind->prefix.toStdString());
        const QString table = kind->lines, col = kind->lineColumn();
        const auto add = [&](const QString& shown) {
            return docAddLines(*kind, shown, today, [&](const QString& n) {
                insertRow(table, {{col, n}, {"g_sn", "10000001"}, {kind->lineTotal, 10}, {"a_name", adminName}});
            });
        };
        const auto opening = [&](int at, const QString& login) {
            setStationMark(at);
            adminName = login;
            return docOpeningNumber(*kind);
        };
        const QString mine = add(opening(station, QStringLiteral("admin")));
        const auto nth = [&](int k) { return mine.left(8) + QString::number(mine.right(5).toInt() + k).rightJustified(5, QLatin1Char('0')); };
        // Another station of the same login saves three documents after it, then leaves an entry open.
        for (int k = 1; k <= 3; ++k) {
            ASSERT_EQ(add(opening(station + 1, QStringLiteral("admin"))), nth(k));
            insertRow(kind->header, {{kind->number, nth(k)}, {"a_name", adminName}});
        }
        ASSERT_EQ(add(opening(station + 1, QStringLiteral("admin"))), nth(4));
        if (kind == &xsthKind())
            insertRow(table, {{col, nth(5)}, {"g_sn", "10000001"}, {kind->lineTotal, 10}, {"a_name", "admin"}, {"a_station", station},
                              {"pos_mark", -1}});
        EXPECT_EQ(opening(station, QStringLiteral("admin")), mine);
        EXPECT_EQ(opening(station + 1, QStringLiteral("admin")), nth(4));
        const QString past = nth(kind == &xsthKind() ? 6 : 5);
        EXPECT_EQ(opening(station + 2, QStringLiteral("admin")), past);
        EXPECT_EQ(opening(station, QStringLiteral("张三")), past);
        setStationMark(station);
        adminName = QStringLiteral("admin");
    }
}

TEST_F(SalesRulesTest, BarcodeFindsGoodsOrUnitWithItsFactorPriceAndCost)
{
    execSql(QStringLiteral("update jxc_khxx set kt_sn='1001' where kh_sn=?"), {kh});
    const QString djh = scan(docOpeningNumber(spxsKind()), QStringLiteral("6901012"));
    ASSERT_EQ(refusal, QString());
    QSqlQuery& q = openSelect(QStringLiteral("select ls_sl,ls_zsl,g_zhxs,ls_dj,ls_lsj,ls_cbj,dw_name,t_ph,ls_cksl from jxc_lsxssp where gl_djh=?"),
                              {djh});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 12);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 12);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 96);  // the carton's price of customer type 1001
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 130);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 60);  // 12 × cost 5
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("箱"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("B1"));
    EXPECT_DOUBLE_EQ(q.value(8).toDouble(), 1);
    q.finish();
    EXPECT_DOUBLE_EQ(saleReceivable(djh), 96);

    // With a separate outbound step nothing ships at entry.
    csSpck = QStringLiteral("1");
    scan(djh, QStringLiteral("6901002"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_cksl from jxc_lsxssp where gl_djh=? and g_sn='10000002'"), {djh}), 0);
}

TEST_F(SalesRulesTest, BarcodeRefusalsAndQuestions)
{
    const QString shown = docOpeningNumber(spxsKind());
    struct Case {
        const char* code;
        const char* csKcValue;
        double stock;       // of goods 10000001
        bool answerYes;
        const char* refusal;
        const char* question;
        bool stored;
    };
    const Case cases[] = {
        // Quotes and wildcards are compared as typed: nothing found, nothing written.
        {"6901'001", "0", 30, true, "当前仓库中没有找到与该条码匹配的商品，请检查！", "", false},
        {"690100%", "0", 30, true, "当前仓库中没有找到与该条码匹配的商品，请检查！", "", false},
        {"690100_", "1", 30, true, "当前仓库中没有找到与该条码匹配的商品，请检查！", "", false},
        // No stock and negative stock refused: the goods is not offered at all.
        {"6901001", "0", 0, true, "当前仓库中没有找到与该条码匹配的商品，请检查！", "", false},
        // A carton of 12 with 5 in stock.
        {"6901012", "0", 5, true, "库存数量小于销售数量，不能出库！", "", false},
        {"6901012", "1", 5, false, "", "库存数量小于销售数量，销售后将产生负库存，继续销售吗?", false},
        {"6901012", "1", 5, true, "", "库存数量小于销售数量，销售后将产生负库存，继续销售吗?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        execSql(QStringLiteral("delete from jxc_lsxssp"));
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=? where g_sn='10000001'"), {c.stock});
        csKc = QLatin1String(c.csKcValue);
        answer = c.answerYes;
        asked.clear();
        scan(shown, QLatin1String(c.code));
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(asked.join(QLatin1Char('|')), QString::fromUtf8(c.question));
        EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("1=1")), c.stored ? 1 : 0);
    }

    // A goods without a live batch asks the expiry question and stores empty batch fields.
    execSql(QStringLiteral("delete from jxc_lsxssp"));
    execSql(QStringLiteral("delete from jxc_tkc where g_sn='10000002'"));
    asked.clear();
    answer = true;
    const QString djh = scan(shown, QStringLiteral("6901002"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("该批次商品已经过期，确定继续销售吗?")});
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_ph from jxc_lsxssp where gl_djh=?"), {djh}), QString());
}

// Receivable 100 and received 90 settled at the amount received; a pending line change keeps the
// difference line and so the received amount follows the new receivable.
TEST_F(SalesRulesTest, SettlementDifferenceAtSaveAndAfterAPendingLineChange)
{
    for (const char* mode : {"1", "0"}) {
        SCOPED_TRACE(mode);
        csXsjgts = QLatin1String(mode);
        QString djh = docOpeningNumber(spxsKind());
        for (int i = 0; i < 10; ++i)
            djh = scan(djh, QStringLiteral("6901001"));
        ASSERT_DOUBLE_EQ(saleReceivable(djh), 100);
        const QString saved = saveSpxs(djh, docEntryFigures(spxsKind(), djh), header(100, 90, 0), false);
        EXPECT_EQ(value(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {saved}), 0);
        if (csXsjgts == QLatin1String("1")) {
            EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn='00000000'"), {saved}), -10);
            EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {saved}), 100);
            // One line of 10 goes: receivable 90, received 80.
            const qint64 id = getSqlValue(QStringLiteral("select min(id) from jxc_lsxssp where gl_djh=? and g_sn<>'00000000'"), {saved}).toLongLong();
            EXPECT_FALSE(deleteSalePendingLine(id, saved));
            EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {saved}), 90);
            EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_sfje from jxc_lsxsd where gl_djh=?"), {saved}), 80);
        } else {
            EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=? and g_sn='00000000'"), {saved}), 0);
            EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {saved}), 90);
            EXPECT_DOUBLE_EQ(value(QStringLiteral("select sum(ls_zje) from jxc_lsxssp where gl_djh=?"), {saved}), 90);
        }
    }
}

// Goods of 100 with 80 paid or received: whatever settlement the save and then the approval take,
// the 20 short is either a discount line (lines, ledger rows and print at 80) or still owed, never both.
TEST_F(SalesRulesTest, AShortfallIsBookedOnceWhateverTheApprovalSettles)
{
    csXsjgts = QStringLiteral("1");
    csKc = QStringLiteral("1");
    struct Case {
        const char* name;
        int savedJsfs;
        int approvedJsfs;
        double approvedPaid;
        double linesTotal, owed;
        int discountLines;
    };
    const Case cases[] = {
        {"saved and approved at the amount paid", 0, 0, 80, 80, 0, 1},
        {"saved at the amount paid, approved with the rest owed", 0, 1, 80, 100, 20, 0},
        {"saved with the rest owed, approved at the amount paid", 1, 0, 80, 80, 0, 1},
        {"saved and approved with the rest owed", 1, 1, 80, 100, 20, 0},
        {"saved at the amount paid, paid in full at approval", 0, 0, 100, 100, 0, 0},
        {"saved at the amount paid, approved at another amount", 0, 0, 90, 90, 0, 1},
    };
    const QString ghs = getDefaultGhsSn();
    for (const DocKind* kind : {&spxsKind(), &cgjhKind()}) {
        const bool sale = kind == &spxsKind();
        const QString balanceSql = sale ? QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=?")
                                        : QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=?");
        const QString partner = sale ? kh : ghs;
        for (const Case& c : cases) {
            SCOPED_TRACE(kind->prefix.toStdString() + ": " + c.name);
            const QString n = tenBoxesEntry(*kind);
            SpxsHeader h = header(100, 80, c.savedJsfs);
            h.partnerSn = partner;
            const QString saved = sale ? saveSpxs(n, docEntryFigures(spxsKind(), n), h, false) : saveCgjh(n, docEntryFigures(cgjhKind(), n), h, false);
            const double before = value(balanceSql, {partner});

            const DocApproval a{c.approvedJsfs, c.approvedPaid, QStringLiteral("现金"), QString()};
            ASSERT_EQ(sale ? approveSpxs(saved, &a) : approveCgjh(saved, &a), DocResult::Done);

            const QString line = kind->lineColumn() + QStringLiteral("=?");
            EXPECT_NEAR(value(QStringLiteral("select sum(%1) from %2 where %3").arg(kind->lineTotal, kind->lines, line), {saved}),
                        c.linesTotal, 1e-9);
            EXPECT_EQ(count(kind->lines, line + QStringLiteral(" and g_sn='00000000'"), {saved}), c.discountLines);
            EXPECT_NEAR(value(QStringLiteral("select sum(gl_zje) from jxc_goodslist where gl_djh=?"), {saved}), c.linesTotal, 1e-9);
            EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=? and g_sn='00000000'"), {saved}), c.discountLines);
            EXPECT_NEAR(value(QStringLiteral("select k_yfje-k_sfje from jxc_ysyfk where gl_djh=?"), {saved}), c.owed, 1e-9);
            EXPECT_NEAR(value(balanceSql, {partner}) - before, c.owed, 1e-9);
        }
    }
}

// Settled at the amount received with the difference spread over the lines, a sale or a receipt
// of goods brought back only, of goods sold and brought back, or of goods sold only, at 10.00 a
// box of two goods, saves at once with its header at its lines, and its approval posts the lines
// as they stand: nothing owed, the partner's balance unchanged, the stock moved by the quantities.
TEST_F(SalesRulesTest, SpreadSettlementSavesWhateverTheSignOfTheLines)
{
    csXsjgts = QStringLiteral("0");
    csKc = QStringLiteral("1");
    struct Case {
        const char* name;
        double first, second;  // boxes of each goods, negative when brought back
        double paid;
    };
    const Case cases[] = {
        {"brought back only, less refunded", -2, -1, -27},
        {"brought back only, more refunded", -2, -1, -33},
        {"sold and brought back, the sold line carries it", 1, -3, -21},
        {"sold and brought back, more than the sold line carries", 1, -3, -32},
        {"sold only", 2, 1, 27},
    };
    const QString ghs = getDefaultGhsSn();
    for (const DocKind* kind : {&spxsKind(), &cgjhKind()}) {
        const bool sale = kind == &spxsKind();
        const QString balanceSql = sale ? QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=?")
                                        : QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=?");
        const QString partner = sale ? kh : ghs;
        const QString line = kind->lineColumn() + QStringLiteral("=?");
        for (const Case& c : cases) {
            SCOPED_TRACE(kind->prefix.toStdString() + ": " + c.name);
            QString n = docOpeningNumber(*kind);
            const std::pair<const char*, double> goods[] = {{"6901001", c.first}, {"6901002", c.second}};
            for (const auto& [code, q] : goods) {
                const QString gSn = QStringLiteral("1000000") + QLatin1String(code).right(1);
                if (sale) {
                    n = scan(n, QLatin1String(code));
                    execSql(QStringLiteral("update jxc_lsxssp set ls_sl=?, ls_zsl=?, ls_cksl=?, ls_dj=10, ls_taxdj=10, ls_je=?, ls_zje=?, "
                                           "ls_zcb=? where gl_djh=? and g_sn=?"),
                            {q, q, q, 10 * q, 10 * q, 5 * q, n, gSn});
                } else {
                    n = addScannedLine(n, today, *findGoodsByBarcode(QLatin1String(code)), QLatin1String(code));
                    execSql(QStringLiteral("update jxc_jhsp set jh_sl=?, jh_zsl=?, jh_rksl=?, jh_dj=10, jh_taxdj=10, jh_je=?, jh_zje=?, "
                                           "t_ph='B1', t_yxq='2099-01' where j_sn=? and g_sn=?"),
                            {q, q, q, 10 * q, 10 * q, n, gSn});
                }
            }
            const double goodsTotal = 10 * (c.first + c.second);
            SpxsHeader h = header(goodsTotal, c.paid, 0);
            h.partnerSn = partner;
            const auto shelf = [] {
                return std::pair{getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")).toDouble(),
                                 getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000002'")).toDouble()};
            };
            const auto before = shelf();
            const double balance = value(balanceSql, {partner});
            QString saved, refusal;
            try {
                saved = sale ? saveSpxs(n, docEntryFigures(spxsKind(), n), h, false) : saveCgjh(n, docEntryFigures(cgjhKind(), n), h, false);
            } catch (const DbError& e) {
                refusal = e.message();
            }
            ASSERT_EQ(refusal, QString());
            const QString head = QStringLiteral("select %1 from %2 where %3=?").arg(QStringLiteral("%1"), kind->header, kind->number);
            EXPECT_NEAR(value(head.arg(kind->head.payable), {saved}), c.paid, 1e-9);
            EXPECT_NEAR(value(head.arg(kind->head.paid), {saved}), c.paid, 1e-9);
            EXPECT_NEAR(value(QStringLiteral("select sum(%1) from %2 where %3").arg(kind->lineTotal, kind->lines, line), {saved}), c.paid, 1e-9);
            EXPECT_EQ(count(kind->lines, line + QStringLiteral(" and g_sn='00000000'"), {saved}), 0);

            const DocApproval a{0, c.paid, QStringLiteral("现金"), QString()};
            ASSERT_EQ(sale ? approveSpxs(saved, &a) : approveCgjh(saved, &a), DocResult::Done);
            EXPECT_NEAR(value(QStringLiteral("select sum(gl_zje) from jxc_goodslist where gl_djh=?"), {saved}), c.paid, 1e-9);
            EXPECT_NEAR(value(QStringLiteral("select k_yfje-k_sfje from jxc_ysyfk where gl_djh=?"), {saved}), 0, 1e-9);
            EXPECT_NEAR(value(balanceSql, {partner}), balance, 1e-9);
            const double sign = sale ? -1 : 1;
            const auto after = shelf();
            EXPECT_NEAR(after.first - before.first, sign * c.first, 1e-9);
            EXPECT_NEAR(after.second - before.second, sign * c.second, 1e-9);
        }
    }
}

// A sale or a receipt of 100.00 of which 97.00 was paid, saved settled at that or with the rest
// owed, approved settled at the amount paid and taken back, by the difference line or spread over
// its lines: its pending tab shows owed what the document query shows once it is approved, and the
// partner's ledger books, nothing. Before, the pending tab read its own formula: 3.00 saved under
// the difference line, -3.00 settled at approval under the spread and taken back.
TEST_F(SalesRulesTest, ThePendingTabOwesWhatTheQueryShows)
{
    csKc = QStringLiteral("1");
    const QString ghs = getDefaultGhsSn();
    const auto field = [](const QSqlQueryModel& m, int row, const QString& name) {
        return m.data(m.index(row, m.record().indexOf(name)), Qt::EditRole);
    };
    for (const DocKind* kind : {&spxsKind(), &cgjhKind()}) {
        const bool sale = kind == &spxsKind();
        // What the kind's pending tab shows owed on the document; NaN when it does not list it.
        const auto pendingOwed = [&](const QString& number) {
            std::unique_ptr<DocWindow> w;
            if (sale)
                w = std::make_unique<TF_Spxs>();
            else
                w = std::make_unique<TF_Cgjh>();
            w->FormActivate();
            w->pendingTab->search();
            const QSqlQueryModel& m = w->pendingTab->Q_Shdj;
            for (int r = 0; r < m.rowCount(); ++r)
                if (field(m, r, kind->number).toString() == number)
                    return field(m, r, QStringLiteral("wfje")).toDouble();
            ADD_FAILURE() << "not pending: " << number.toStdString();
            return std::nan("");
        };
        // What the document query shows owed on the approved document.
        const auto queryOwed = [&](const QString& number) {
            const DocumentFilter f{{}, today, today, number, {}, {}, {}};
            QVariantList params;
            const QString sql = wholeSql(documentsQuery(sale ? salesDocumentQuery() : purchaseDocumentQuery(), f), &params);
            QSqlQuery& q = openSelect(sql, params);
            double owed = std::nan("");
            if (q.next())
                owed = q.record().value(QStringLiteral("wfje")).toDouble();
            q.finish();
            return owed;
        };
        for (const auto& [mode, savedJsfs] : {std::pair{"1", 0}, std::pair{"1", 1}, std::pair{"0", 0}, std::pair{"0", 1}}) {
            const std::string name = kind->prefix.toStdString() + (*mode == '1' ? " difference line" : " spread")
                                     + (savedJsfs == 0 ? ", saved at the amount paid" : ", saved with the rest owed");
            SCOPED_TRACE(name);
            csXsjgts = QLatin1String(mode);
            const QString n = tenBoxesEntry(*kind);
            SpxsHeader h = header(100, 97, savedJsfs);
            h.partnerSn = sale ? kh : ghs;
            const QString saved = sale ? saveSpxs(n, docEntryFigures(spxsKind(), n), h, false) : saveCgjh(n, docEntryFigures(cgjhKind(), n), h, false);
            // Saved with the rest owed, the pending tab shows it owed.
            const double savedOwed = pendingOwed(saved);
            if (savedJsfs == 1) {
                EXPECT_NEAR(savedOwed, 3, 1e-9);
            }

            const DocApproval a{0, 97, QStringLiteral("现金"), QString()};
            ASSERT_EQ(sale ? approveSpxs(saved, &a) : approveCgjh(saved, &a), DocResult::Done);
            const double approvedOwed = queryOwed(saved);
            EXPECT_NEAR(approvedOwed, value(QStringLiteral("select k_yfje-k_sfje from jxc_ysyfk where gl_djh=?"), {saved}), 1e-9);

            const DocOutcome back = agreeing([&](const ApprovalRequest& r) {
                return sale ? unCheckXsDocument(XsView::Documents, saved, r) : unCheckDocument(JthView::Documents, saved, r);
            });
            ASSERT_EQ(back.result, DocResult::Done) << back.message.toStdString();
            const double takenBackOwed = pendingOwed(saved);
            std::cout << "[owed " << (isPostgres() ? "PostgreSQL" : "SQLite") << "] " << name << ": saved " << savedOwed
                      << ", approved " << approvedOwed << ", taken back " << takenBackOwed << std::endl;
            EXPECT_NEAR(approvedOwed, 0, 1e-9);
            if (savedJsfs == 0) {
                EXPECT_NEAR(savedOwed, approvedOwed, 1e-9);
            }
            EXPECT_NEAR(takenBackOwed, approvedOwed, 1e-9);
        }
    }
}

TEST_F(SalesRulesTest, SaveChecksStockAndApprovesOnSave)
{
    QString djh = scan(docOpeningNumber(spxsKind()), QStringLiteral("6901002"));
    EXPECT_EQ(saleSaveRefusal(1, QStringLiteral("客户"), QString(), QStringLiteral("甲"), QStringLiteral("库")), QStringLiteral("请选择客户！"));
    // Eleven of a batch holding ten.
    execSql(QStringLiteral("update jxc_lsxssp set ls_sl=11, ls_zsl=11 where gl_djh=?"), {djh});
    EXPECT_EQ(saleSaveStockNotice(djh, QStringLiteral("100001")).text,
              QStringLiteral("当前仓库中商品‘10000002’库存不足，\r\n\r\n不能销售。"));
    execSql(QStringLiteral("update jxc_lsxssp set ls_sl=2, ls_zsl=2, ls_zje=20 where gl_djh=?"), {djh});
    EXPECT_EQ(saleSaveStockNotice(djh, QStringLiteral("100001")).text, QString());

    const QString saved = saveSpxs(djh, docEntryFigures(spxsKind(), djh), header(20, 20, 1), true);
    EXPECT_EQ(value(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {saved}), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000002' and ck_sn='100001'")), 8);
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note like ?"), {QStringLiteral("%增加未审核销售单%")}), 0);
    // The operator cannot save the same number twice.
    EXPECT_THROW(saveSpxs(saved, docEntryFigures(spxsKind(), saved), header(20, 20, 1), false), DbError);
}

TEST_F(SalesRulesTest, ApproveAllPostsTheRestPastABatchRefusal)
{
    QStringList numbers;
    for (const char* code : {"6901001", "6901002", "6901001"}) {
        const QString djh = scan(docOpeningNumber(spxsKind()), QLatin1String(code));
        numbers << saveSpxs(djh, docEntryFigures(spxsKind(), djh), header(10, 10, 1), false);
    }
    // The second sale wants more of its batch than there is.
    execSql(QStringLiteral("update jxc_lsxssp set ls_sl=50, ls_zsl=50 where gl_djh=?"), {numbers[1]});
    const ApproveAllOutcome out = approveAllDocuments(spxsKind(), numbers, [](const QString&) { return true; });
    EXPECT_EQ(out.approved, 2);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_TRUE(out.messages[0].text.contains(QStringLiteral("库存不足")));
    EXPECT_EQ(value(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {numbers[1]}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh in (?,?)"), {numbers[0], numbers[2]}), 2);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), 28);

    // Changes on the pending tab are refused once a sale is approved.
    EXPECT_THROW(updateSaleAmounts(numbers[0]), DbError);
    EXPECT_THROW(deletePendingSale(numbers[0]), DbError);
}

// "审核全部" tests the stocktake barrier for each sale when its approval really runs: a stocktake
// entered elsewhere while the operator answers the second sale's question refuses that sale and the
// third, each once, and only the first posts.
TEST_F(SalesRulesTest, ApproveAllRefusesOnlyTheSalesMetAfterAStocktakeAppears)
{
    csKc = QStringLiteral("1");
    QStringList numbers;
    for (const char* code : {"6901001", "6901002", "6901001"}) {
        const QString djh = scan(docOpeningNumber(spxsKind()), QLatin1String(code));
        numbers << saveSpxs(djh, docEntryFigures(spxsKind(), djh), header(10, 10, 1), false);
    }
    // The second sale wants more of its batch than there is, so its approval asks.
    execSql(QStringLiteral("update jxc_lsxssp set ls_sl=50, ls_zsl=50 where gl_djh=?"), {numbers[1]});
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    const ApproveAllOutcome out = approveAllDocuments(spxsKind(), numbers, [&](const QString&) {
        execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,pd_rq,pd_status,ck_sn) values ('PD1',?,0,'100001')"), {tomorrow});
        return true;
    });
    EXPECT_EQ(out.approved, 1);
    ASSERT_EQ(out.messages.size(), 2);
    for (const ApproveAllOutcome::Notice& m : out.messages) {
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("还有未审核的库存盘点单"))) << m.text.toStdString();
        EXPECT_FALSE(m.error);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(value(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {numbers[i]}), i < 1 ? 1 : 0) << i;
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh in (?,?)"), {numbers[1], numbers[2]}), 0);
}

TEST_F(SalesRulesTest, RedatingMovesAllLinesAndRefusesAWarehouseWithoutTheGoods)
{
    const QString entry = scan(docOpeningNumber(spxsKind()), QStringLiteral("6901001"));
    const QString djh = saveSpxs(entry, docEntryFigures(spxsKind(), entry), header(10, 10, 1), false);
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_asn) values ('100009','九号库','')"));
    SaleHeaderChange c;
    c.date = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    c.partnerSn = kh;
    c.ckSn = QStringLiteral("100009");
    EXPECT_EQ(saleWarehouseRefusal(djh, c.ckSn), QStringLiteral("当前仓库中不存在商品：“10000001”，不能更换仓库！"));
    const QString shown = getNewDjhByDate(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS"), c.date);
    EXPECT_THROW(changeSaleHeader(djh, shown, c), DbError);
    EXPECT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh=? and ck_sn='100001'"), {djh}), 1);

    c.ckSn = QStringLiteral("100001");
    const QString moved = changeSaleHeader(djh, shown, c);
    EXPECT_EQ(moved.mid(2, 6), QDate::currentDate().addDays(-1).toString(QStringLiteral("yyMMdd")));
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=?"), {moved}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh=? and ls_xsrq=?"), {moved, c.date}), 1);
}

// Two workstations approving one sale: it is posted once, and the loser is told.
TEST_F(SalesRulesTest, TwoWorkstationsApprovingOneSalePostOnce)
{
    const QString entry = scan(docOpeningNumber(spxsKind()), QStringLiteral("6901001"));
    const QString djh = saveSpxs(entry, docEntryFigures(spxsKind(), entry), header(10, 10, 1), false);
    DocResult other = DocResult::Failed;
    OtherWorkstation ws(*this, [&](QSqlDatabase& db) {
        other = markSpxsApproved(db, djh, QStringLiteral("张三"), today) == 1 ? DocResult::Done : DocResult::AlreadyDone;
        return true;
    });
    ASSERT_EQ(ws.waitHeld(), QString());
    const DocOutcome mine = approveDocument(spxsKind(), djh);
    ws.join();
    EXPECT_EQ(other, DocResult::Done);
    EXPECT_EQ(mine.result, DocResult::AlreadyDone);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {djh}), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_checker from jxc_lsxsd where gl_djh=?"), {djh}), QStringLiteral("张三"));
}

// A figure no clerk means is refused whatever the clerk agrees to: a negative quantity or price
// would book goods coming back and money going out as a sale.
TEST_F(SalesRulesTest, LineEditorRefusesFiguresNoClerkMeans)
{
    answer = true;
    const QString djh = scan(docOpeningNumber(spxsKind()), QStringLiteral("6901001"));
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_lsxssp where gl_djh=?"), {djh}).toLongLong();
    const double nan = std::nan("");
    const struct {
        double sl, price, dzl;
        const char* refusal;
    } cases[] = {
        {-2, 10, 1, "数量不能为负数！"},           {1, -5, 1, "单价不能为负数！"},     {nan, 10, 1, "数量不是有效的数字！"},
        {1e12, 10, 1, "数量必须小于1000000000！"}, {1, 1e12, 1, "单价必须小于1000000000！"}, {1, nan, 1, "单价不是有效的数字！"},
        {1, 10, nan, "打折率错误，重新输入！"},     {2, 9e8, 1, "金额必须小于1000000000！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        SaleLineValues v;
        v.unit = QStringLiteral("盒");
        v.price = c.price;
        v.sl = c.sl;
        v.dzl = c.dzl;
        v.ph = QStringLiteral("B1");
        v.yxq = QStringLiteral("2099-01");
        v.scrq = QStringLiteral("2025-01-01");
        deriveFromPrice(v);
        refusal.clear();
        EXPECT_FALSE(settleRule([&](const QStringList& agreed) { return checkSaleLine(QStringLiteral("10000001"), QStringLiteral("100001"), djh, id, 1e13, v, agreed); },
                                [&](const QString&) { return answer; }, [&](const QString& t) { refusal = t; }));
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
    }
}

// The editor's OK: the edited line never counts against its own batch, a unit with a factor
// counts in base units, and a pending sale approved elsewhere is not changed.
TEST_F(SalesRulesTest, LineEditorChecksStockInBaseUnitsWithoutCountingTheLineTwice)
{
    csJhzk = QStringLiteral("0");
    execSql(QStringLiteral("update jxc_goods set g_jj=1 where g_sn='10000001'"));
    QString djh = scan(docOpeningNumber(spxsKind()), QStringLiteral("6901001"));
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_lsxssp where gl_djh=?"), {djh}).toLongLong();
    auto check = [&](SaleLineValues v, double stock) {
        asked.clear();
        refusal.clear();
        return settleRule([&](const QStringList& agreed) { return checkSaleLine(QStringLiteral("10000001"), QStringLiteral("100001"), djh, id, stock, v, agreed); },
                          [&](const QString& q) {
                              asked << q;
                              return answer;
                          },
                          [&](const QString& t) { refusal = t; });
    };
    SaleLineValues v;
    v.unit = QStringLiteral("盒");
    v.price = 10;
    v.sl = 30;
    deriveFromPrice(v);
    // All 30 of the batch, with and without a batch number on the line.
    v.ph = QStringLiteral("B1");
    v.yxq = QStringLiteral("2099-01");
    v.scrq = QStringLiteral("2025-01-01");
    EXPECT_TRUE(check(v, 30)) << refusal.toStdString();
    SaleLineValues noBatch = v;
    noBatch.ph.clear();
    noBatch.yxq = QStringLiteral("0000-00");
    noBatch.scrq.clear();
    execSql(QStringLiteral("update jxc_lsxssp set t_ph='', t_yxq='0000-00', t_scrq='', ls_zsl=30 where id=?"), {id});
    EXPECT_TRUE(check(noBatch, 30)) << refusal.toStdString();

    // Three cartons of 12 are 36 base units: refused, or asked with negative stock allowed.
    SaleLineValues cartons = v;
    cartons.unit = QStringLiteral("箱");
    cartons.sl = 3;
    EXPECT_FALSE(check(cartons, 30));
    EXPECT_EQ(refusal, QStringLiteral("库存数量小于销售数量，不能出库！"));
    csKc = QStringLiteral("1");
    EXPECT_TRUE(check(cartons, 30));
    EXPECT_EQ(asked.value(0), QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"));
    writeSaleLine(id, QStringLiteral("10000001"), QStringLiteral("100001"), cartons, false);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_zsl from jxc_lsxssp where id=?"), {id}), 36);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_cbj from jxc_lsxssp where id=?"), {id}), 60);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_cksl from jxc_lsxssp where id=?"), {id}), 3);

    // A typed total of 90 for 3 sets the price to 30 without tax.
    SaleLineValues typed = v;
    typed.sl = 3;
    typed.tax = 13;
    typed.total = 90;
    deriveFromTotal(typed);
    EXPECT_DOUBLE_EQ(typed.price, 30);
    EXPECT_DOUBLE_EQ(typed.tax, 0);

    // Saved and approved elsewhere: a pending-tab change is refused and changes nothing.
    const double due = docEntryTotal(spxsKind(), djh);
    const QString saved = saveSpxs(djh, docEntryFigures(spxsKind(), djh), header(due, due, 1), false);
    execSql(QStringLiteral("update jxc_lsxsd set ls_status=1 where gl_djh=?"), {saved});
    EXPECT_THROW(writeSaleLine(id, QStringLiteral("10000001"), QStringLiteral("100001"), v, true), DbError);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_sl from jxc_lsxssp where id=?"), {id}), 3);
}

// The picker lists what the warehouse can sell, searched literally; its basket goes into the
// entry (moving off a number another operator holds) with the shipped quantity by csSpck.
TEST_F(SalesRulesTest, PickerListsSearchesLiterallyAndTransfersTheBasket)
{
    auto listed = [&](const QString& search, bool customerOnly = false) {
        QVariantList params;
        QSqlQuery& q = openSelect(salePickerGoodsSql(QStringLiteral("100001"), kh, customerOnly, search, &params), params);
        QStringList goods;
        while (q.next())
            goods << q.value(0).toString();
        q.finish();
        return goods;
    };
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=0 where g_sn='10000002'"));
    EXPECT_EQ(listed({}), QStringList{QStringLiteral("10000001")});
    csKc = QStringLiteral("1");
    EXPECT_EQ(listed({}).size(), 2);
    EXPECT_EQ(listed(QStringLiteral("药品1000000_")), QStringList());
    EXPECT_EQ(listed(QStringLiteral("%")), QStringList());
    EXPECT_EQ(listed(QStringLiteral("'")), QStringList());
    EXPECT_EQ(listed(QStringLiteral("0000002")), QStringList{QStringLiteral("10000002")});
    EXPECT_EQ(listed({}, true), QStringList()) << "a customer without approved sales has no goods of his own";

    QString told;
    ASSERT_TRUE(settleRule([&](const QStringList& agreed) { return quickAddSaleBasket(QStringLiteral("10000001"), QStringLiteral("100001"), kh, agreed); },
                           [](const QString&) { return true; }, [&](const QString& t) { told = t; }))
        << told.toStdString();
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_ph from jxc_tempspxf2")), QStringLiteral("B1"));

    // Another operator already stored a line under the number the window shows.
    const QString shown = docOpeningNumber(spxsKind());
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zje,a_name) values (?,'10000002',1,10,'张三')"), {shown});
    csSpck = QStringLiteral("1");
    int copied = 0;
    const QString djh = transferSaleBasket(shown, today, {}, &copied);
    EXPECT_EQ(copied, 1);
    EXPECT_NE(djh, shown);
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf2"), QStringLiteral("1=1")), 0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_cksl from jxc_lsxssp where gl_djh=?"), {djh}), 0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_zhje from jxc_lsxssp where gl_djh=?"), {djh}), 10);
}

}  // namespace
