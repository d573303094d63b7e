/*
 * Checks the combo fillers and the small lookup functions against a database filled from the
 * application's template. `SetUp` rebuilds the tables and switches extra units off before each
 * test; a test then adds its own rows, calls the functions and compares shown text, codes or
 * single values. Several expectations rest on template rows that the tests do not insert, such as
 * the two warehouses, the ten units and the default staff member, so a change to the template
 * shows up here. Steps within a test build on each other: the box is refilled in place, and
 * `csFzdw` may be switched on halfway.
 */
#include <QComboBox>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "tests/support/testdb.h"

namespace {

class CombosTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        // `csFzdw` is a global that two of the tests set to "1". Without this reset the unit list
        // and barcode results would depend on which test ran before.
        csFzdw = QStringLiteral("0");
    }

    // Shown text and code of every item, "text=code".
    static QStringList items(const QComboBox& box)
    {
        // Codes are read back through `getComboSn`, so the tests do not depend on how a filler
        // attaches a code to its item.
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out << box.itemText(i) + QLatin1Char('=') + getComboSn(&box, i);
        return out;
    }

    static QStringList texts(const QComboBox& box)
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out << box.itemText(i);
        return out;
    }

    static void addGoods(const QString& sn, const QString& unit, const QVariantMap& more = {})
    {
        QVariantMap row{{QStringLiteral("g_sn"), sn}, {QStringLiteral("g_name"), sn}, {QStringLiteral("dw_name"), unit}};
        // Merged last, so an entry in `more` replaces a default with the same key. The goods code
        // doubles as the name unless `more` says otherwise.
        row.insert(more);
        insertRow(QStringLiteral("jxc_goods"), row);
    }

    // Every test gets a fresh box, because the framework builds one fixture object per test.
    // Within a test the box keeps its items between calls, which is how the clearing done by the
    // fillers gets checked.
    QComboBox box;
};

TEST_F(CombosTest, CodedFillersPlaceTheAllItem)
{
    const QString t = QStringLiteral("jxc_ckxx"), name = QStringLiteral("ck_name"), code = QStringLiteral("ck_sn");
    const QString where = QStringLiteral("where ck_default<>0");
    // A leftover item: it is missing from the list expected below, so the filler has to clear the
    // box before it adds rows.
    box.addItem(QStringLiteral("旧项"));

    fillComboSn(&box, t, name, code, QStringLiteral("id"), {});
    EXPECT_EQ(items(box), (QStringList{QStringLiteral("主仓库=100001"), QStringLiteral("不合格品仓库=100002")}));

    // A caption becomes an extra item with code -1 in front of the rows; the empty caption of the
    // call before added none.
    fillComboSn(&box, t, name, code, QStringLiteral("id"), QStringLiteral("所有仓库"));
    EXPECT_EQ(items(box).first(), QStringLiteral("所有仓库=-1"));
    EXPECT_EQ(box.count(), 3);
    // `findComboSn` answers with the item's position: the caption is 0, 100001 is 1, so 100002 is
    // 2.
    EXPECT_EQ(findComboSn(&box, QStringLiteral("100002")), 2);

    fillComboSnAll(&box, t, name, code, QStringLiteral("id"), where, QStringLiteral("所有仓库"));
    EXPECT_EQ(items(box), (QStringList{QStringLiteral("所有仓库=-1"), QStringLiteral("主仓库=100001")}));

    // Same where and caption as the call before, but this filler puts the caption after the rows
    // instead of in front of them.
    fillComboSnWhere(&box, t, name, code, QStringLiteral("id"), where, QStringLiteral("所有仓库"));
    EXPECT_EQ(items(box), (QStringList{QStringLiteral("主仓库=100001"), QStringLiteral("所有仓库=-1")}));
    // Without a where the caption is left out altogether.
    fillComboSnWhere(&box, t, name, code, QStringLiteral("id desc"), {}, QStringLiteral("所有仓库"));
    EXPECT_EQ(items(box), (QStringList{QStringLiteral("不合格品仓库=100002"), QStringLiteral("主仓库=100001")}));

    // Values in a where travel as bound parameters.
    fillComboSnAll(&box, t, name, code, QStringLiteral("id"), QStringLiteral("where ck_name=?"), {},
                   {QStringLiteral("不合格品仓库' or '1'='1")});
    // Pasted into the SQL text, this value would turn the condition into one that is true for both
    // rows. Bound, it is compared as one long name, which no warehouse has.
    EXPECT_EQ(box.count(), 0);

    // A bad name is refused before any SQL runs; a bad where reaches the caller with the box cleared.
    EXPECT_THROW(fillComboSn(&box, QStringLiteral("jxc_ckxx;delete from jxc_ckxx"), name, code, QStringLiteral("id"), {}), DbError);
    // Puts an item back, since the box is already empty here and a count of 0 after the failing
    // call would prove nothing.
    box.addItem(QStringLiteral("旧项"));
    EXPECT_THROW(fillComboSnAll(&box, t, name, code, QStringLiteral("id"), QStringLiteral("where nope=1"), {}), DbError);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_ckxx")), QStringLiteral("2"));
}

TEST_F(CombosTest, PlainFillersOrderTheBlankAndFirstItems)
{
    const QString t = QStringLiteral("jxc_dw"), f = QStringLiteral("dw_name"), order = QStringLiteral("dw_sn");
    // The "1" asks for a blank item. `fillComboBox` puts it before the caption, `fillCxComboBox`
    // after it. Ten units plus these two make the 12 items counted below.
    fillComboBox(&box, t, f, order, QStringLiteral("1"), QStringLiteral("增加新单位..."));
    EXPECT_EQ(texts(box).mid(0, 3), (QStringList{QString(), QStringLiteral("增加新单位..."), QStringLiteral("盒")}));
    EXPECT_EQ(box.count(), 12);
    fillCxComboBox(&box, t, f, order, QStringLiteral("1"), QStringLiteral("增加新单位..."));
    EXPECT_EQ(texts(box).mid(0, 3), (QStringList{QStringLiteral("增加新单位..."), QString(), QStringLiteral("盒")}));
    // With "0" and no caption only the ten units remain, so the last one sits at index 9.
    fillCxComboBox(&box, t, f, order, QStringLiteral("0"), {});
    EXPECT_EQ(box.count(), 10);
    EXPECT_EQ(box.itemText(9), QStringLiteral("桶"));
}

TEST_F(CombosTest, StaffOfTheCustomerComeFirst)
{
    for (const auto& [sn, name] : QList<QPair<QString, QString>>{{QStringLiteral("100003"), QStringLiteral("王五")},
                                                                 {QStringLiteral("100002"), QStringLiteral("李四")}})
        insertRow(QStringLiteral("jxc_user"), {{QStringLiteral("u_sn"), sn}, {QStringLiteral("u_name"), name}});
    insertRow(QStringLiteral("jxc_khxx"), {{QStringLiteral("kh_sn"), QStringLiteral("100002")},
                                           {QStringLiteral("kh_name"), QStringLiteral("甲")},
                                           {QStringLiteral("kh_usn"), QStringLiteral("100003,")}});

    // `kh_usn` names 100003, so that staff member leads and is preselected. The others follow by
    // code, and the caption comes last with code -1.
    setYwyCombo(&box, QStringLiteral("100002"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("所有业务员"));
    // Codes order as text, so the built-in 1001 follows the six-digit codes.
    EXPECT_EQ(items(box), (QStringList{QStringLiteral("王五=100003"), QStringLiteral("李四=100002"),
                                       QStringLiteral("默认员工=1001"), QStringLiteral("所有业务员=-1")}));
    EXPECT_EQ(box.currentIndex(), 0);

    // An unknown customer prefers nobody: plain code order applies, and the empty caption adds no
    // item.
    setYwyCombo(&box, QStringLiteral("999999"), QStringLiteral("u_name"), QStringLiteral("u_sn"), {});
    EXPECT_EQ(texts(box), (QStringList{QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("默认员工")}));
}

TEST_F(CombosTest, SettlementModesAndUnits)
{
    // The argument only changes the second mode: "cg" words the open balance as payable, "xs" as
    // receivable. The codes 1 and 2 stay the same.
    setJsfsCombo(&box, QStringLiteral("cg"));
    EXPECT_EQ(items(box), (QStringList{QStringLiteral("按实付款结算=1"), QStringLiteral("余款记入应付帐=2")}));
    setJsfsCombo(&box, QStringLiteral("xs"));
    EXPECT_EQ(items(box), (QStringList{QStringLiteral("按实付款结算=1"), QStringLiteral("余款记入应收帐=2")}));

    addGoods(QStringLiteral("10000001"), QStringLiteral("盒"));
    for (const char* unit : {"箱", "盒", "箱"})
        insertRow(QStringLiteral("jxc_goodsdw"), {{QStringLiteral("g_sn"), QStringLiteral("10000001")},
                                                  {QStringLiteral("dw_name"), QString::fromUtf8(unit)},
                                                  {QStringLiteral("g_zhxs"), 10}});
    setDwCombo(&box, QStringLiteral("10000001"));
    EXPECT_EQ(texts(box), QStringList{QStringLiteral("盒")});
    csFzdw = QStringLiteral("1");
    setDwCombo(&box, QStringLiteral("10000001"));
    // The goods' own unit leads, then the extra units with repeats dropped: 箱, 盒, 箱 give 盒 and 箱.
    // The own unit is not filtered out of the extra ones, so 盒 stands twice.
    EXPECT_EQ(texts(box), (QStringList{QStringLiteral("盒"), QStringLiteral("盒"), QStringLiteral("箱")}));
}

TEST_F(CombosTest, SuggestedSalePrice)
{
    // Three different prices, so the value returned tells which column it came from.
    addGoods(QStringLiteral("10000001"), QStringLiteral("盒"),
             {{QStringLiteral("g_sj"), 10}, {QStringLiteral("g_sj3"), 8.5}, {QStringLiteral("g_lsj"), 12}});
    auto customer = [](const char* sn, const char* type) {
        insertRow(QStringLiteral("jxc_khxx"), {{QStringLiteral("kh_sn"), QString::fromUtf8(sn)}, {QStringLiteral("kt_sn"), QString::fromUtf8(type)}});
    };
    customer("100003", "1003");
    customer("100009", "1009");
    customer("100010", "1010");
    // Type 1000 reads `g_sj` and 1003 reads `g_sj3`. Type 1010 ends in 0 like 1000 but still gets
    // the retail price, so the last digit alone must not pick the column.
    const QList<QPair<QString, QString>> byType{
        {QStringLiteral("100001"), QStringLiteral("10")},   // 零售客户 1000
        {QStringLiteral("100003"), QStringLiteral("8.5")},  // 三级
        {QStringLiteral("100009"), QStringLiteral("12")},   // no such price column: the retail price
        {QStringLiteral("100010"), QStringLiteral("12")},
        {QStringLiteral("999999"), QStringLiteral("12")},   // unknown customer
    };
    for (const auto& [kh, price] : byType)
        EXPECT_EQ(getKhsj(kh, QStringLiteral("10000001")), price) << kh.toStdString();
    EXPECT_EQ(getKhsj(QStringLiteral("100003"), QStringLiteral("99999999")), QStringLiteral("0"));

    // Only the customer's approved sales in the base unit count, the latest first.
    auto sale = [](const char* djh, int status, const char* unit, double price) {
        insertRow(QStringLiteral("jxc_lsxsd"), {{QStringLiteral("gl_djh"), QString::fromUtf8(djh)},
                                                {QStringLiteral("kh_sn"), QStringLiteral("100003")},
                                                {QStringLiteral("ls_status"), status}});
        insertRow(QStringLiteral("jxc_lsxssp"), {{QStringLiteral("gl_djh"), QString::fromUtf8(djh)},
                                                 {QStringLiteral("g_sn"), QStringLiteral("10000001")},
                                                 {QStringLiteral("dw_name"), QString::fromUtf8(unit)},
                                                 {QStringLiteral("ls_dj"), price}});
    };
    sale("XS16010510001", 1, "盒", 9.25);
    sale("XS16010510002", 1, "箱", 90);
    sale("XS16010510003", 0, "盒", 7);
    // The second sale is in 箱 and the third has status 0, which leaves the first. Its 9.25 wins
    // over the 8.5 of the customer's type.
    EXPECT_EQ(getKhsj(QStringLiteral("100003"), QStringLiteral("10000001")), QStringLiteral("9.25"));
    EXPECT_EQ(getKhType(QStringLiteral("100003")), QStringLiteral("1003"));
    // An unknown customer counts as type 1000 here, yet `getKhsj` gave one the retail price 12 and
    // not the 10 of that type. Keep the two fallbacks apart.
    EXPECT_EQ(getKhType(QStringLiteral("999999")), QStringLiteral("1000"));
}

TEST_F(CombosTest, StockUnitAndBarcodeLookups)
{
    addGoods(QStringLiteral("10000001"), QStringLiteral("盒"), {{QStringLiteral("g_jj"), 4.5}, {QStringLiteral("g_sptm"), QStringLiteral("690001")}});
    insertRow(QStringLiteral("jxc_kcsp"), {{QStringLiteral("g_sn"), QStringLiteral("10000001")},
                                           {QStringLiteral("ck_sn"), QStringLiteral("100001")},
                                           {QStringLiteral("kc_sl"), 12},
                                           {QStringLiteral("kc_cbj"), 3.75}});
    insertRow(QStringLiteral("jxc_goodsdw"), {{QStringLiteral("g_sn"), QStringLiteral("10000001")},
                                              {QStringLiteral("dw_name"), QStringLiteral("箱")},
                                              {QStringLiteral("g_zhxs"), 20},
                                              {QStringLiteral("g_sptm"), QStringLiteral("690020")}});

    EXPECT_EQ(getKcsl(QStringLiteral("100001"), QStringLiteral("10000001")), QStringLiteral("12"));
    EXPECT_EQ(getKcsl(QStringLiteral("100002"), QStringLiteral("10000001")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(getCbj(QStringLiteral("10000001"), QStringLiteral("100001")), 3.75);
    // There is no stock row in this warehouse, so the cost falls back to `g_jj` of the goods;
    // unknown goods cost 0.
    EXPECT_DOUBLE_EQ(getCbj(QStringLiteral("10000001"), QStringLiteral("100002")), 4.5);
    EXPECT_DOUBLE_EQ(getCbj(QStringLiteral("99999999"), QStringLiteral("100001")), 0.0);
    // Extra units are still switched off at this point, so the conversion factor does not depend
    // on `csFzdw`. A unit without a row of its own converts at 1.
    EXPECT_DOUBLE_EQ(getZhxs(QStringLiteral("10000001"), QStringLiteral("箱")), 20.0);
    EXPECT_DOUBLE_EQ(getZhxs(QStringLiteral("10000001"), QStringLiteral("盒")), 1.0);

    // The unit's own barcode only when extra units are on.
    EXPECT_EQ(getSptm(QStringLiteral("10000001"), QStringLiteral("箱")), QStringLiteral("690001"));
    csFzdw = QStringLiteral("1");
    EXPECT_EQ(getSptm(QStringLiteral("10000001"), QStringLiteral("箱")), QStringLiteral("690020"));
    // 盒 has no row among the extra units, so the barcode of the goods is used even with the switch
    // on.
    EXPECT_EQ(getSptm(QStringLiteral("10000001"), QStringLiteral("盒")), QStringLiteral("690001"));

    EXPECT_EQ(getImportFieldId(QStringLiteral("会员卡号"), QStringLiteral("jxc_hyxx")), QStringLiteral("hy_bh"));
    insertRow(QStringLiteral("jxc_hyfl"), {{QStringLiteral("hl_sn"), QStringLiteral("100002")},
                                           {QStringLiteral("hl_jfxx"), 100},
                                           {QStringLiteral("hl_jfsx"), 499.5}});
    // 250 lies between the bounds 100 and 499.5; 600 fits no level and gives an empty code.
    EXPECT_EQ(getHlSn(250), QStringLiteral("100002"));
    EXPECT_EQ(getHlSn(600), QString());
}

TEST_F(CombosTest, DefaultsRecordsAndRegions)
{
    EXPECT_EQ(getDefaultGhsSn(), QStringLiteral("100001"));
    EXPECT_EQ(getDefaultKhName(), QStringLiteral("普通客户"));
    EXPECT_EQ(getDefaultCkName(), QStringLiteral("主仓库"));
    EXPECT_EQ(getDefaultUser(), QStringLiteral("默认员工"));
    // A disabled default gives way to the first one still in use.
    insertRow(QStringLiteral("jxc_ghsxx"), {{QStringLiteral("ghs_sn"), QStringLiteral("100002")}, {QStringLiteral("ghs_name"), QStringLiteral("乙")}});
    execSql(QStringLiteral("update jxc_ghsxx set ghs_forbid=1 where ghs_sn=?"), {QStringLiteral("100001")});
    EXPECT_EQ(getDefaultGhsName(), QStringLiteral("乙"));
    // With no customer left the lookup has to return an empty code instead of failing.
    execSql(QStringLiteral("delete from jxc_khxx"));
    EXPECT_EQ(getDefaultKhSn(), QString());

    EXPECT_TRUE(hasRecord(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_name"), QStringLiteral("where ghs_sn=?"), {QStringLiteral("100002")}));
    // A row whose field is empty counts as none.
    EXPECT_FALSE(hasRecord(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_tele"), QStringLiteral("where ghs_sn=?"), {QStringLiteral("100001")}));

    addZone(QStringLiteral("华东地区"));
    addZone(QStringLiteral("华东地区"));
    addZone(QStringLiteral("省会地区"));
    addZone({});
    // Four rows in all, with 华东地区 holding code 100004: the repeated name and the empty one add
    // nothing. The short code is built from the pinyin initials, Hua Dong Di Qu giving HDDQ.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_zone")), QStringLiteral("4"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select z_sn || '/' || z_jm from jxc_zone where z_name=?"), {QStringLiteral("华东地区")}),
              QStringLiteral("100004/HDDQ"));
}

}  // namespace
