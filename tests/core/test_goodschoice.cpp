#include <QTableWidget>

#include "core/comm.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/ui/goodschoice.h"
#include "core/sysvars.h"
#include "purchase/purchaserules.h"
#include "sales/salesrules.h"
#include "tests/support/testdb.h"

namespace {

// One barcode, three goods: the own barcode of one, a unit barcode of another and an extra
// barcode of a third, all in stock in warehouse 100001.
class GoodsChoiceTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csFzdw = QStringLiteral("1");
        const char* goods[][3] = {{"10000003", "甲", "6900"}, {"10000001", "乙", ""}, {"10000002", "丙", ""}};
        for (const auto& g : goods) {
            insertRow(QStringLiteral("jxc_goods"), {{QStringLiteral("g_sn"), QString::fromUtf8(g[0])},
                                                    {QStringLiteral("g_name"), QString::fromUtf8(g[1])},
                                                    {QStringLiteral("g_sptm"), QString::fromUtf8(g[2])},
                                                    {QStringLiteral("dw_name"), QStringLiteral("盒")},
                                                    {QStringLiteral("g_pjjj"), 2.5}});
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values (?, '100001', 5)"), {QString::fromUtf8(g[0])});
        }
        execSql(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_pjjj) values ('10000001', '箱', '6900', 10, 25)"));
        execSql(QStringLiteral("insert into jxc_goodstm (g_sn, g_sptm) values ('10000002', '6900')"));
    }
    void TearDown() override
    {
        setGoodsChoice({});
        AdminDbTest::TearDown();
    }
};

}  // namespace

// Receipt and sale scans offer every goods the barcode names, in code order, and take the one
// chosen, in the unit the barcode belongs to; a cancelled choice is no "not found".
TEST_F(GoodsChoiceTest, ScansOfABarcodeOfSeveralGoodsLetTheClerkChoose)
{
    QStringList offered;
    QString pick;
    setGoodsChoice([&](const QStringList& codes) {
        offered = codes;
        return pick;
    });
    const QStringList all{QStringLiteral("10000001"), QStringLiteral("10000002"), QStringLiteral("10000003")};

    pick = QStringLiteral("10000001");
    std::optional<ScannedGoods> received = findGoodsByBarcode(QStringLiteral("6900"));
    EXPECT_EQ(offered, all);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->gSn, QStringLiteral("10000001"));
    EXPECT_EQ(received->unit, QStringLiteral("箱"));
    EXPECT_DOUBLE_EQ(received->factor, 10);

    pick = QStringLiteral("10000002");
    ScannedSaleGoods sold = findSaleGoods(QStringLiteral("6900"), QStringLiteral("100001"));
    EXPECT_EQ(offered, all);
    EXPECT_EQ(sold.gSn, QStringLiteral("10000002"));

    pick.clear();
    EXPECT_FALSE(findGoodsByBarcode(QStringLiteral("6900")));
    EXPECT_TRUE(scanChoiceCancelled());
    sold = findSaleGoods(QStringLiteral("6900"), QStringLiteral("100001"));
    EXPECT_TRUE(sold.gSn.isEmpty());
    EXPECT_EQ(sold.refusal, QString());

    // One goods is taken without a question; none is "not found".
    offered.clear();
    execSql(QStringLiteral("update jxc_goods set g_sptm='6911' where g_sn='10000003'"));
    received = findGoodsByBarcode(QStringLiteral("6911"));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->gSn, QStringLiteral("10000003"));
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_FALSE(findGoodsByBarcode(QStringLiteral("6999")));
    EXPECT_FALSE(scanChoiceCancelled());
    sold = findSaleGoods(QStringLiteral("6999"), QStringLiteral("100001"));
    EXPECT_EQ(sold.refusal, QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
}

// The chooser lists the goods by code and name and gives the row the clerk moved to.
TEST_F(GoodsChoiceTest, ChooserListsTheGoodsAndGivesTheCurrentRow)
{
    GoodsChoiceDialog dialog({QStringLiteral("10000001"), QStringLiteral("10000002")});
    ASSERT_EQ(dialog.list->rowCount(), 2);
    EXPECT_EQ(dialog.list->item(1, 1)->text(), QStringLiteral("丙"));
    EXPECT_EQ(dialog.chosen(), QStringLiteral("10000001"));
    dialog.list->selectRow(1);
    EXPECT_EQ(dialog.chosen(), QStringLiteral("10000002"));
    EXPECT_EQ(dialog.btnOK->text(), QStringLiteral("确定(F5)"));
}
