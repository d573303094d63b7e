#include <QDate>
#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <vector>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/posting.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"
#include "core/values.h"
#include "platform/dberror.h"
#include "stock/cfkbrules.h"
#include "tests/support/agreeing.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

using R = DocResult;

const QString kMain = QStringLiteral("100001");
const QString kBranch = QStringLiteral("100003");
const QString kSource = QStringLiteral("10000001");
const QString kResult = QStringLiteral("10000002");
const QString kOther = QStringLiteral("10000003");

class CfkbTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        jeDigits = 2;
        csShdj = QStringLiteral("0");
        csKc = QStringLiteral("0");
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", kBranch}, {"ck_name", "分仓库"}, {"ck_jm", "FCK"}, {"ck_asn", "100001,"},
                                               {"ck_default", 0}, {"ck_pos", 0}});
        initKcjs(QStringLiteral("2025-02"));
        goods(kSource, 10, 20);
        goods(kResult, 0, 1.5);
        goods(kOther, 0, 3);
    }

    void goods(const QString& g, double clxs, double pjjj)
    {
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", "药品" + g}, {"g_jm", "YP"}, {"dw_name", "盒"}, {"g_pjjj", pjjj},
                                                {"g_jj", 2}, {"g_clxs", clxs}, {"g_kc", 0}, {"g_jy", 0}, {"gc_sn", "1000"}});
    }

    // Stock as an approved receipt leaves it: stock row, batch, ledger row, goods total, month row.
    void receive(const QString& g, const QString& ck, double sl, double cbj, const QString& ph = QStringLiteral("P1"))
    {
        if (execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+?, kc_zsl=kc_zsl+?, kc_cbj=? where g_sn=? and ck_sn=?"),
                    {sl, sl, cbj, g, ck})
            == 0)
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,?,?,?,0)"),
                    {g, ck, sl, sl, cbj});
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) "
                               "values (?,?,?,'2027-06','2024-06-01','',?,'2025-01-01')"),
                {g, ck, ph, sl});
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_kc,gl_pjjj,gl_kczje) "
                               "values ('cj','CJ2501050001','2025-01-05',?,?,?,?,?,0,0,0)"),
                {g, ck, sl, sl * cbj, cbj});
        execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+? where g_sn=?"), {sl, g});
        GoodsListRecalc().recalc(g, ck, QStringLiteral("2025-01-05"));
        // February's, where the documents fall, and this month's, which the back office's start made.
        updateKcjs(ck, QStringLiteral("2025-02"));
        postMonthRows(ck, today());
    }

    CfkbHeader header(const QString& gSn, const QString& ck, double sl, double cbj, const QString& ph = QStringLiteral("P1"))
    {
        CfkbHeader h;
        h.ckSn = ck;
        h.uSn = QStringLiteral("1001");
        h.uName = QStringLiteral("默认员工");
        h.date = QStringLiteral("2025-02-10");
        h.note = QStringLiteral("备注");
        h.gSn = gSn;
        h.sl = sl;
        h.cbj = cbj;
        h.ph = ph;
        h.yxq = QStringLiteral("2027-06");
        h.scrq = QStringLiteral("2024-06-01");
        return h;
    }

    // Lines through the picker's basket, then the document saved pending under the number.
    QString stage(const DocKind& k, const QString& shown, const CfkbHeader& h, const std::vector<CfkbLine>& lines)
    {
        for (const CfkbLine& l : lines)
            addCfkbBasketRow(k, l);
        const QString djh = confirmCfkbBasket(k, shown, h.date, false, h.sl, isSplit(k) ? splitFactor(h.gSn) : 0);
        return saveCfkb(k, djh, docEntryFigures(k, djh), h);
    }

    CfkbLine line(const QString& g, const QString& ck, double sl, double dj, const QString& ph = QStringLiteral("R1"))
    {
        CfkbLine l;
        l.gSn = g;
        l.ckSn = ck;
        l.sl = sl;
        l.dj = dj;
        l.ph = ph;
        l.yxq = QStringLiteral("2027-06");
        l.scrq = QStringLiteral("2024-06-01");
        return l;
    }

    // The rows of one select built at run time.
    static QStringList rowsOf(const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        return tableRows({text.constData()});
    }
    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    double stock(const QString& g, const QString& ck)
    {
        return number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, ck});
    }
    double batch(const QString& g, const QString& ck, const QString& ph)
    {
        return number(QStringLiteral("select sum(t_sl) from jxc_tkc where g_sn=? and ck_sn=? and t_ph=?"), {g, ck, ph});
    }
    double goodsTotal(const QString& g) { return number(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {g}); }

    // Everything a split or bundle moves.
    QStringList snapshot()
    {
        return tableRows({"select g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj from jxc_kcsp where g_sn<>'00000000' order by g_sn,ck_sn",
                          "select js_rq,ck_sn,js_sl,js_zje from jxc_kcjs order by js_rq,ck_sn",
                          "select g_sn,ck_sn,t_ph,t_sl from jxc_tkc where t_sl<>0 order by g_sn,ck_sn,t_ph",
                          "select id,gl_flag,gl_sl,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by id",
                          "select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn",
                          "select gl_djh,fy_lx,fy_je from jxc_yyfy order by id",
                          "select gl_djh,cf_status,cf_checker,cf_chkrq from jxc_cfd order by gl_djh",
                          "select gl_djh,kb_status,kb_checker,kb_chkrq from jxc_kbd order by gl_djh"});
    }
};

// A split values its source at the header's cost and each result at its own price: the value
// difference follows its sign, none when the two sides agree; both sides' stock, batches and
// goods totals move, the source's cost stays and a result's new stock row takes the line price.
TEST_F(CfkbTest, SplitMovesBothSidesAndBooksTheValueDifferenceBySign)
{
    struct Case {
        double price;
        double value;  // 0: no value row
        const char* fyLx;
        const char* fyFlag;
    };
    const Case cases[] = {{1.00, 0, "", ""}, {0.90, -2.00, "费用", "1"}, {1.20, 4.00, "收入", "2"}};
    receive(kSource, kMain, 50, 10);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        const QString shown = QStringLiteral("CF2502101000%1").arg(++n);
        const double sourceBefore = stock(kSource, kMain);
        const double resultBefore = stock(kResult, kBranch);
        const double monthMain = number(QStringLiteral("select js_zje from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kMain});
        const QString djh = stage(cfKind(), shown, header(kSource, kMain, 2, 10), {line(kResult, kBranch, 20, c.price)});
        const DocOutcome out = approveStockDoc(cfPosting(), djh);
        ASSERT_EQ(out.result, R::Done) << out.message.toStdString();

        EXPECT_NEAR(stock(kSource, kMain), sourceBefore - 2, 1e-9);
        EXPECT_NEAR(batch(kSource, kMain, QStringLiteral("P1")), sourceBefore - 2, 1e-9);
        EXPECT_NEAR(goodsTotal(kSource), sourceBefore - 2, 1e-9);
        EXPECT_NEAR(stock(kResult, kBranch), resultBefore + 20, 1e-9);
        EXPECT_NEAR(batch(kResult, kBranch, QStringLiteral("R1")), resultBefore + 20, 1e-9);
        EXPECT_NEAR(goodsTotal(kResult), resultBefore + 20, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {kSource, kMain}), 10, 1e-9);
        // The first split made the result's stock row at its line price; later ones leave it.
        EXPECT_NEAR(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {kResult, kBranch}), 1.00, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select js_zje from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kMain}) - monthMain, -20,
                    1e-9);

        EXPECT_EQ(rowsOf(QStringLiteral("select gl_flag,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,ghs_name,t_ph,u_name from jxc_goodslist "
                                         "where gl_djh='%1' order by id")
                              .arg(djh)),
                  (QStringList{QStringLiteral("1:cf|10000001.0000|100001.0000|-2.0000|10.0000|-20.0000|被拆分出库|P1|默认员工"),
                               QStringLiteral("1:cf|10000002.0000|100003.0000|20.0000|%1|%2|拆分入库|R1|默认员工")
                                   .arg(c.price, 0, 'f', 4)
                                   .arg(20 * c.price, 0, 'f', 4)}));
        QSqlQuery& y = openSelect(QStringLiteral("select fy_lx,fy_je,fy_flag,fy_note,fy_rq from jxc_yyfy where gl_djh=?"), {djh});
        if (c.value == 0) {
            EXPECT_FALSE(y.next());
        } else {
            ASSERT_TRUE(y.next());
            EXPECT_EQ(y.value(0).toString(), QString::fromUtf8(c.fyLx));
            EXPECT_NEAR(y.value(1).toDouble(), c.value, 1e-9);
            EXPECT_EQ(y.value(2).toString(), QLatin1String(c.fyFlag));
            EXPECT_EQ(y.value(3).toString(), QStringLiteral("拆分单") + djh + QStringLiteral("成本差额"));
            EXPECT_EQ(y.value(4).toString(), QStringLiteral("2025-02-10"));
        }
        y.finish();
        EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
                  QStringLiteral("增加已审核商品拆分单") + djh + QStringLiteral("，共2种商品"));
    }
}

// A bundle's result in a warehouse where it has no stock row is valued at 0: its stock row is
// made at cost 0 and the components' whole value is the difference.
TEST_F(CfkbTest, BundleIntoAWarehouseWithoutTheResultsStockRowBooksCostZero)
{
    receive(kResult, kMain, 10, 4);
    receive(kOther, kMain, 10, 5);
    const CfkbHeader h = header(kSource, kBranch, 1, cfkbHeaderCost(kSource, kBranch), QStringLiteral("K-1/2"));
    EXPECT_EQ(h.cbj, 0);
    const QString djh = stage(kbKind(), QStringLiteral("KB25021010001"), h,
                              {line(kResult, kMain, 3, 4, QStringLiteral("P1")), line(kOther, kMain, 2, 5, QStringLiteral("P1"))});
    ASSERT_EQ(approveStockDoc(kbPosting(), djh).result, R::Done);

    EXPECT_EQ(tableRows({"select g_sn,ck_sn,kc_sl,kc_cbj from jxc_kcsp where g_sn<>'00000000' order by g_sn,ck_sn",
                         "select g_sn,ck_sn,t_ph,t_sl from jxc_tkc order by g_sn,ck_sn,t_ph",
                         "select g_sn,g_kc from jxc_goods where g_sn<>'00000000' order by g_sn",
                         "select fy_lx,fy_je,fy_note from jxc_yyfy"}),
              (QStringList{QStringLiteral("1:10000001.0000|100003.0000|1.0000|0.0000"), "1:10000002.0000|100001.0000|7.0000|4.0000",
                           "1:10000003.0000|100001.0000|8.0000|5.0000",
                           // The typed batch is stored as purchasing stores it.
                           QStringLiteral("2:10000001.0000|100003.0000|") + filterStr(QStringLiteral("K-1/2")) + QStringLiteral("|1.0000"),
                           "2:10000002.0000|100001.0000|P1|7.0000", "2:10000003.0000|100001.0000|P1|8.0000",
                           "3:10000001.0000|1.0000", "3:10000002.0000|7.0000", "3:10000003.0000|8.0000",
                           QStringLiteral("4:费用|-22.0000|捆绑单") + djh + QStringLiteral("成本差额")}));
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加已审核商品捆绑单") + djh + QStringLiteral("，共3种商品"));
}

// Every result line carries the split quantity × factor: the ones staged before the quantity
// changed, and one added after it.
TEST_F(CfkbTest, SplitQuantityRescalesEveryLineAndALineAddedLater)
{
    receive(kSource, kMain, 50, 10);
    const CfkbLine proposed = proposeCfkbLine(cfKind(), kResult, kBranch, kSource, 3);
    EXPECT_NEAR(proposed.sl, 30, 1e-9);
    EXPECT_NEAR(proposed.dj, 2, 1e-9);  // 20 / 10

    addCfkbBasketRow(cfKind(), line(kResult, kBranch, 10, 2));
    addCfkbBasketRow(cfKind(), line(kOther, kMain, 10, 1.5));
    const QString djh = confirmCfkbBasket(cfKind(), QStringLiteral("CF25021010001"), QStringLiteral("2025-02-10"), false, 1, 10);
    EXPECT_EQ(number(QStringLiteral("select sum(cf_sl) from jxc_cfsp where gl_djh=?"), {djh}), 20);
    rescaleSplitLines(djh, 3, 10);
    addCfkbBasketRow(cfKind(), line(kOther, kBranch, 10, 0.5));
    EXPECT_EQ(confirmCfkbBasket(cfKind(), djh, QStringLiteral("2025-02-10"), false, 3, 10), djh);

    EXPECT_EQ(rowsOf(QStringLiteral("select g_sn,ck_sn,cf_sl,cf_dj,cf_zje from jxc_cfsp where gl_djh='%1' order by id").arg(djh)),
              (QStringList{"1:10000002.0000|100003.0000|30.0000|2.0000|60.0000", "1:10000003.0000|100001.0000|30.0000|1.5000|45.0000",
                           "1:10000003.0000|100003.0000|30.0000|0.5000|15.0000"}));
}

// The refusals before the picker, the result page, saving and of a line, in the order asked.
TEST_F(CfkbTest, RefusalsOfTheEntryAndTheLines)
{
    receive(kSource, kMain, 5, 10, QStringLiteral("P1"));
    receive(kSource, kMain, 50, 10, QStringLiteral("P2"));
    receive(kSource, kBranch, 100, 10, QStringLiteral("P1"));
    struct Case {
        const char* name;
        bool split;
        QString gSn, ck, ph;
        double sl;
        QString add, next;
    };
    const QString noSource = QStringLiteral("请选择被拆分商品！");
    const QString tooMuch = QStringLiteral("拆分数量不允许大于库存数量！");
    const Case cases[] = {
        {"split without a source", true, "", kMain, "P1", 1, noSource, QStringLiteral("被拆分商品不存在，请选择被拆分商品！")},
        {"split of 0", true, kSource, kMain, "P1", 0, QStringLiteral("被拆分商品数量必须大于0！"), QStringLiteral("拆分数量必须大于0！")},
        {"split below 0", true, kSource, kMain, "P1", -1, QStringLiteral("被拆分商品数量必须大于0！"), QStringLiteral("拆分数量必须大于0！")},
        // The goods hold 155 and the other batch 50: the chosen batch in this warehouse decides.
        {"split above its batch", true, kSource, kMain, "P1", 6, "", tooMuch},
        {"split all of its batch", true, kSource, kMain, "P1", 5, "", ""},
        {"split of a batch the warehouse lacks", true, kSource, kBranch, "P2", 1, "", tooMuch},
        {"bundle without a result", false, "", kMain, "", 1, QStringLiteral("请选择捆绑成的商品！"),
         QStringLiteral("捆绑成的商品不存在，请选择捆绑成的商品！")},
        {"bundle of 0", false, kSource, kMain, "", 0, QStringLiteral("捆绑成的商品数量必须大于0！"), QStringLiteral("捆绑数量必须大于0！")},
        {"bundle above any stock", false, kSource, kMain, "", 900, "", ""},
        {"no warehouse", false, kSource, "", "", 1, "", QStringLiteral("请添加仓库信息！")},
        {"split past any figure", true, kSource, kMain, "P1", 1e12, QStringLiteral("被拆分商品数量必须小于1000000000！"),
         QStringLiteral("拆分数量必须小于1000000000！")},
        {"bundle of no number", false, kSource, kMain, "", std::nan(""), QStringLiteral("捆绑成的商品数量必须大于0！"),
         QStringLiteral("捆绑数量必须大于0！")},
        {"bundle past any figure", false, kSource, kMain, "", 1e12, QStringLiteral("捆绑成的商品数量必须小于1000000000！"),
         QStringLiteral("捆绑数量必须小于1000000000！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DocKind& k = c.split ? cfKind() : kbKind();
        const CfkbHeader h = header(c.gSn, c.ck, c.sl, 10, c.ph);
        EXPECT_EQ(cfkbAddRefusal(k, h), c.add);
        EXPECT_EQ(cfkbNextRefusal(k, h), c.next);
    }

    CfkbHeader h = header(kSource, kMain, 1, 10);
    h.uName.clear();
    EXPECT_EQ(cfkbSaveRefusal(h), QStringLiteral("请选择经办人！"));
    h = header(kSource, "", 1, 10);
    EXPECT_EQ(cfkbSaveRefusal(h), QStringLiteral("请选择仓库！"));

    EXPECT_EQ(cfkbLineRefusal(cfKind(), 0, 100), QStringLiteral("数量不能为0或负数！"));
    EXPECT_EQ(cfkbLineRefusal(kbKind(), -1, 100), QStringLiteral("数量不能为0或负数！"));
    EXPECT_EQ(cfkbLineRefusal(kbKind(), 6, 5), QStringLiteral("被捆绑商品的数量不能大于库存数量！"));
    EXPECT_EQ(cfkbLineRefusal(kbKind(), 5, 5), QString());
    EXPECT_EQ(cfkbLineRefusal(cfKind(), 500, 0), QString());
    // A quick add needs one in stock of the batch that expires first.
    EXPECT_EQ(quickAddCfkb(kbKind(), kOther, kMain, kSource, 1), QStringLiteral("被捆绑商品的数量不不足，不能添加！"));
}

// A line's figure no clerk means is refused by the editor's check and by every writer of a split's
// or a bundle's lines and basket, and what they held stays; nor is a header of 1e12 saved.
TEST_F(CfkbTest, ALineFigureNoClerkMeansIsRefusedAndNeverWritten)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const struct {
        double sl, dj;
        const char* refusal;
    } slips[] = {
        {0, 3, "数量不能为0或负数！"},         {-2, 3, "数量不能为0或负数！"},       {inf, 3, "数量不是有效的数字！"},
        {1e12, 3, "数量必须小于1000000000！"}, {1, -5, "单价不能为负数！"},          {1, nan, "单价不是有效的数字！"},
        {1, 1e12, "单价必须小于1000000000！"}, {1e5, 1e5, "金额必须小于1000000000！"},
    };
    for (const DocKind* k : {&cfKind(), &kbKind()}) {
        const QString djh = stage(*k, k == &cfKind() ? QStringLiteral("CF25021010001") : QStringLiteral("KB25021010001"),
                                  header(kSource, kMain, 1, 10), {line(kResult, kMain, 2, 3)});
        const qint64 id = qint64(number(QStringLiteral("select max(id) from ") + k->lines));
        const QString p = k == &cfKind() ? QStringLiteral("cf") : QStringLiteral("kb");
        const QString stored = QStringLiteral("select %2_sl, %2_dj from %1 where id=%3").arg(k->lines, p).arg(id);
        const QStringList saved = rowsOf(stored);
        addCfkbBasketRow(*k, line(kResult, kMain, 4, 3));
        const qint64 row = qint64(number(QStringLiteral("select max(id) from jxc_tempspxf")));
        for (const auto& c : slips) {
            const CfkbLine l = line(kResult, kMain, c.sl, c.dj);
            EXPECT_EQ(cfkbLineFiguresRefusal(l), QString::fromUtf8(c.refusal)) << c.sl << " at " << c.dj;
            EXPECT_THROW(addCfkbBasketRow(*k, l), DbError) << c.sl << " at " << c.dj;
            EXPECT_THROW(updateCfkbBasketRow(*k, row, l), DbError) << c.sl << " at " << c.dj;
            EXPECT_THROW(updateCfkbLine(*k, id, l, djh), DbError) << c.sl << " at " << c.dj;
        }
        EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_tempspxf where ts_sl=4 and ts_dj=3")), 1);
        EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_tempspxf")), 1);
        EXPECT_EQ(rowsOf(stored), saved);
        EXPECT_EQ(cfkbLineFiguresRefusal(line(kResult, kMain, 1, 0)), QString());
        execSql(QStringLiteral("delete from jxc_tempspxf"));
        // The header's quantity as no first page lets it through.
        addCfkbBasketRow(*k, line(kResult, kMain, 1, 3));
        const QString next = confirmCfkbBasket(*k, docOpeningNumber(*k), QStringLiteral("2025-02-10"), false, 1, 0);
        EXPECT_THROW(saveCfkb(*k, next, docEntryFigures(*k, next), header(kSource, kMain, 1e12, 10)), DbError);
        EXPECT_FALSE(getSqlVariant(QStringLiteral("select 1 from %1 where gl_djh=?").arg(k->header), {next}).isValid());
    }
}

// A result's batch typed with ASCII punctuation lands on the batch purchasing stored for it.
TEST_F(CfkbTest, ATypedResultBatchJoinsTheBatchPurchasingStored)
{
    receive(kSource, kMain, 50, 10);
    const QString stored = filterStr(QStringLiteral("B-1.2/3"));
    ASSERT_NE(stored, QStringLiteral("B-1.2/3"));
    receive(kResult, kBranch, 5, 1, stored);
    const QString djh = stage(cfKind(), QStringLiteral("CF25021010001"), header(kSource, kMain, 1, 10),
                              {line(kResult, kBranch, 10, 1, QStringLiteral("B-1.2/3"))});
    ASSERT_EQ(approveStockDoc(cfPosting(), djh).result, R::Done);
    EXPECT_EQ(tableRows({"select t_ph,t_sl from jxc_tkc where g_sn='10000002' order by id"}),
              (QStringList{QStringLiteral("1:") + stored + QStringLiteral("|15.0000")}));
}

TEST_F(CfkbTest, ApprovingThenUnapprovingRestoresEveryTableAndEveryCost)
{
    receive(kSource, kMain, 50, 10);
    receive(kResult, kMain, 10, 4);
    receive(kOther, kBranch, 10, 5);
    // Stock rows the postings find: a reversal leaves a row it created behind, at quantity 0.
    receive(kResult, kBranch, 1, 4, QStringLiteral("R0"));
    receive(kSource, kBranch, 5, 10, QStringLiteral("K0"));
    // Later business the reversal must recompute the running balances back over.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_kc,gl_pjjj,gl_kczje) "
                           "values ('cj','CJ2503010001','2025-03-01',?,?,5,40,8,0,0,0)"),
            {kSource, kMain});
    GoodsListRecalc().recalc(kSource, kMain, QStringLiteral("2025-01-05"));
    const QString cf = stage(cfKind(), QStringLiteral("CF25021010001"), header(kSource, kMain, 2, 10),
                             {line(kResult, kBranch, 20, 0.9), line(kOther, kBranch, 20, 1.1)});
    const QString kb = stage(kbKind(), QStringLiteral("KB25021010001"), header(kSource, kBranch, 1, 10, QStringLiteral("K1")),
                             {line(kResult, kMain, 3, 4, QStringLiteral("P1")), line(kOther, kBranch, 2, 5, QStringLiteral("P1"))});
    const QStringList before = snapshot();
    for (const QString& djh : {cf, kb}) {
        SCOPED_TRACE(djh.toStdString());
        const StockPostingKind& posting = cfkbPosting(cfkbKindOf(djh));
        ASSERT_EQ(approveStockDoc(posting, djh).result, R::Done);
        ASSERT_NE(snapshot(), before);
        const DocOutcome back = agreeing([&](const ApprovalRequest& r) { return unapproveStockDoc(posting, djh, r); });
        ASSERT_EQ(back.result, R::Done) << back.message.toStdString();
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
                  QStringLiteral("取消审核") + cfkbWord(cfkbKindOf(djh)) + QStringLiteral("单") + djh);
    }
}

// Saving leaves the document pending with its log row, or approves it at once with csShdj.
TEST_F(CfkbTest, SavingLeavesItPendingOrApprovesAtOnce)
{
    receive(kSource, kMain, 50, 10);
    const QString pending = stage(cfKind(), QStringLiteral("CF25021010001"), header(kSource, kMain, 1, 10),
                                  {line(kResult, kBranch, 10, 1), line(kOther, kBranch, 10, 1)});
    EXPECT_EQ(number(QStringLiteral("select cf_status from jxc_cfd where gl_djh=?"), {pending}), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加未审核拆分单") + pending + QStringLiteral("，共2种商品"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {pending}), 0);

    csShdj = QStringLiteral("1");
    const QString approved = stage(cfKind(), QStringLiteral("CF25021010002"), header(kSource, kMain, 1, 10),
                                   {line(kResult, kBranch, 10, 1)});
    EXPECT_EQ(number(QStringLiteral("select cf_status from jxc_cfd where gl_djh=?"), {approved}), 1);
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {approved}), 2);
    EXPECT_NEAR(stock(kSource, kMain), 49, 1e-9);
}

// Another workstation approves the split while this one waits: it is posted once.
TEST_F(CfkbTest, ASplitApprovedMeanwhileElsewhereIsNotPostedTwice)
{
    receive(kSource, kMain, 50, 10);
    const QString djh = stage(cfKind(), QStringLiteral("CF25021010001"), header(kSource, kMain, 2, 10), {line(kResult, kBranch, 20, 1)});
    ASSERT_EQ(approveStockDoc(cfPosting(), djh).result, R::Done);
    ASSERT_EQ(agreeing([&](const ApprovalRequest& r) { return unapproveStockDoc(cfPosting(), djh, r); }).result, R::Done);
    const QStringList pending = snapshot();
    OtherWorkstation other(*this, [djh](QSqlDatabase& db) {
        return QSqlQuery(db).exec(QStringLiteral("update jxc_cfd set cf_status=1, cf_checker='别人' where gl_djh='%1' and cf_status=0").arg(djh));
    }, kPostingLockKey, 400);
    ASSERT_EQ(other.waitHeld(), QString());
    const DocOutcome mine = approveStockDoc(cfPosting(), djh);
    other.join();
    EXPECT_EQ(mine.result, R::AlreadyDone);
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {djh}), 0);
    EXPECT_NEAR(stock(kSource, kMain), 50, 1e-9);
    EXPECT_EQ(getSqlValue(QStringLiteral("select cf_checker from jxc_cfd where gl_djh=?"), {djh}), QStringLiteral("别人"));
}

// The pending list finds a document by its header goods, not by its number or note; the query by
// date, warehouse, handler and goods.
TEST_F(CfkbTest, ListsSearchTheHeaderGoods)
{
    receive(kSource, kMain, 50, 10);
    const QString djh = stage(cfKind(), QStringLiteral("CF25021010001"), header(kSource, kMain, 2, 10), {line(kResult, kBranch, 20, 1)});
    const auto pendingCount = [&](const QString& key) {
        QVariantList params;
        const QString sql = cfkbPendingListSql(cfKind(), key, &params);
        QSqlQuery& q = openSelect(sql, params);
        int n = 0;
        while (q.next())
            ++n;
        q.finish();
        return n;
    };
    EXPECT_EQ(pendingCount(QString()), 1);
    EXPECT_EQ(pendingCount(QStringLiteral("0001")), 1);
    EXPECT_EQ(pendingCount(QStringLiteral("yp")), 1);
    EXPECT_EQ(pendingCount(djh), 0);
    EXPECT_EQ(pendingCount(QStringLiteral("备注")), 0);
    EXPECT_EQ(pendingCount(QStringLiteral("0002")), 0);  // a result line's goods

    ASSERT_EQ(approveStockDoc(cfPosting(), djh).result, R::Done);
    const auto queryCount = [&](const CfkbQueryCriteria& c, const QString& from = QStringLiteral("2025-02-01")) {
        const PagedSelect q = cfkbDocumentsQuery(cfKind(), from, QStringLiteral("2025-02-28"), c);
        return getSqlValue(QStringLiteral("select count(*) from (") + q.select + q.where + QStringLiteral(") t"), q.params).toInt();
    };
    EXPECT_EQ(queryCount({}), 1);
    EXPECT_EQ(queryCount({}, QStringLiteral("2025-02-11")), 0);
    EXPECT_EQ(queryCount({.ckSn = kBranch}), 0);
    EXPECT_EQ(queryCount({.uSn = QStringLiteral("1002")}), 0);
    EXPECT_EQ(queryCount({.ckSn = kMain, .uSn = QStringLiteral("1001"), .goodsKey = QStringLiteral("药品1000000")}), 1);
    EXPECT_EQ(queryCount({.goodsKey = QStringLiteral("0002")}), 0);
}

}  // namespace
