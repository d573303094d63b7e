/*
 * Tests the goods rules and several of their dialogs against a test database: the class tree,
 * adding, changing and deleting goods, price levels, extra units and barcodes, the small lists and
 * the picture. Most rule functions return a refusal text, or an empty string on success, so the
 * tests compare that text and then read the tables to see what was written. Extras of goods not
 * yet saved wait in jxc_goodsdwtmp and jxc_goodstmp under the operator's name, and addGoods moves
 * the acceptable ones to jxc_goodsdw and jxc_goodstm. Extras of stored goods go to those two
 * tables directly. GoodsExtraMode selects between these paths, and the row id in GoodsExtraContext
 * tells which row is being edited.
 */
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <cmath>
#include <functional>

#include "core/comm.h"
#include "masterdata/dwgl.h"
#include "masterdata/goodsattr.h"
#include "masterdata/spxxgl_dw.h"
#include "masterdata/spxxgl_pic.h"
#include "tests/masterdata/test_goods_fixture.h"

namespace {

using GoodsRulesTest = GoodsTest;

// ---- class tree ----

TEST_F(GoodsRulesTest, NodeNumbersSkipTwentySoGoodsCodesOfNodeTwoStayApart)
{
    // Nodes 1 and 2 exist; seventeen more take 3..19, the next would be 20.
    for (int i = 0; i < 17; ++i)
        createGoodsClass(1);
    // Goods codes begin with the node number: node 2 yields 20000001. Codes of a node 20 would
    // begin with the same digits, so the eighteenth new class gets 21 instead.
    EXPECT_EQ(createGoodsClass(1), 21);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodsclass where gc_cid=20")), 0);
    // The class code is counted separately from the node number and has no gap: node 2 holds 1000
    // and the eighteen classes made here take 1001 to 1018.
    EXPECT_EQ(value(QStringLiteral("select gc_sn from jxc_goodsclass where gc_cid=21")), QStringLiteral("1018"));
    EXPECT_EQ(value(QStringLiteral("select gc_name from jxc_goodsclass where gc_cid=21")), QStringLiteral("新类别"));
    EXPECT_EQ(value(QStringLiteral("select gc_jm from jxc_goodsclass where gc_cid=21")), QStringLiteral("XLB"));

    // The name is trimmed and the mnemonic is rebuilt from it, so the XLB of the default name does
    // not linger.
    EXPECT_TRUE(renameGoodsClassTo(21, QStringLiteral(" 中成药 ")));
    EXPECT_EQ(value(QStringLiteral("select gc_name || '/' || gc_jm from jxc_goodsclass where gc_cid=21")),
              QStringLiteral("中成药/ZCY"));
    // A blank name is refused with false and leaves the stored name as it was.
    EXPECT_FALSE(renameGoodsClassTo(21, QStringLiteral("  ")));
    EXPECT_EQ(value(QStringLiteral("select gc_name from jxc_goodsclass where gc_cid=21")), QStringLiteral("中成药"));
}

TEST_F(GoodsRulesTest, ClassDeleteGuardsCoverBuiltInsAndGoodsOfSubClasses)
{
    const int c1001 = createGoodsClass(1);     // 1001
    // A sub-class code is the parent's code with three more digits, here 1001 and 100. That shared
    // beginning ties a class to what lies below it.
    const int child = createGoodsClass(c1001);  // 1001100
    const int grandchild = createGoodsClass(child);
    const int c1002 = createGoodsClass(1);
    // Asserted because the goods row below names this class by its literal code. With another code
    // the guards would have nothing to find.
    ASSERT_EQ(goodsClass(child).sn, QStringLiteral("1001100"));
    addGoodsRow(QStringLiteral("30000001"), QStringLiteral("阿莫西林"), QStringLiteral("1001100"));

    const QString builtIn = QStringLiteral("该类别是系统内置类别，不能删除！");
    const QString holdsGoods = QStringLiteral("该类别下有商品信息，不能删除！");
    EXPECT_EQ(goodsClassDeleteRefusal(1), builtIn);
    EXPECT_EQ(goodsClassDeleteRefusal(2), builtIn);  // 1000, empty or not
    // The goods hangs on the child, yet the parent is refused too: the check covers the classes
    // below, not just the one asked about.
    EXPECT_EQ(goodsClassDeleteRefusal(c1001), holdsGoods);
    EXPECT_EQ(goodsClassDeleteRefusal(child), holdsGoods);
    // Deleting applies the same check itself, so a caller who does not ask first still gets the
    // refusal.
    EXPECT_EQ(deleteGoodsClass(c1001), holdsGoods);
    EXPECT_EQ(goodsClassDeleteRefusal(c1002), QString());

    // Once the goods is gone the class goes with everything below it: no orphans stay behind.
    execSql(QStringLiteral("delete from jxc_goods where g_sn='30000001'"));
    EXPECT_EQ(deleteGoodsClass(c1001), QString());
    // A node that does not exist comes back with cid 0.
    for (int node : {c1001, child, grandchild})
        EXPECT_EQ(goodsClass(node).cid, 0) << node;
    // The sibling 1002 does not begin with 1001 and must survive the removal of that branch.
    EXPECT_EQ(goodsClass(c1002).sn, QStringLiteral("1002"));
}

TEST_F(GoodsRulesTest, ClassSearchMatchesMnemonicOrNameFromTheStart)
{
    const int node = createGoodsClass(1);
    renameGoodsClassTo(node, QStringLiteral("中成药"));
    // Typed in lower case; the stored mnemonic is ZCY.
    EXPECT_EQ(findGoodsClassName(QStringLiteral("zc")), QStringLiteral("中成药"));
    EXPECT_EQ(findGoodsClassName(QStringLiteral("中成")), QStringLiteral("中成药"));
    // "cy" occurs inside ZCY but not at its start, so it finds nothing.
    EXPECT_EQ(findGoodsClassName(QStringLiteral("cy")), QString());
    EXPECT_EQ(findGoodsClassName(QStringLiteral("sy")), QString());  // the root 所有类别 is never found
}

// ---- adding goods with staged extra units and barcodes ----

TEST_F(GoodsRulesTest, AddingTakesOverStagedExtrasExceptRepeatsOfItsOwnBarcodeAndUnit)
{
    addGoodsRow(QStringLiteral("10000001"), QStringLiteral("旧商品"), QStringLiteral("1000"),
                {{QStringLiteral("g_sptm"), QStringLiteral("6900000000001")}});
    // Goods being added have no stored code yet, so the context stays at its defaults.
    const GoodsExtraContext none;
    // Staging accepts a barcode that other stored goods already carry; such repeats are sorted out
    // when the goods is added. The lambda returns nothing because ASSERT_EQ leaves its function
    // with a plain return.
    auto stageBarcode = [&](const char* b) { ASSERT_EQ(saveGoodsBarcode(GoodsExtraMode::StageAdd, none, QLatin1String(b)), QString()); };
    stageBarcode("6911111111111");  // its own barcode: dropped
    stageBarcode("6900000000001");  // another goods' barcode: dropped
    stageBarcode("6922222222222");  // kept
    auto stageUnit = [&](const char* unit, const char* barcode, double factor) {
        GoodsUnitInput u;
        // Unit names are Chinese and need fromUtf8; the digits of a barcode fit QLatin1String.
        u.dw = QString::fromUtf8(unit);
        u.sptm = QLatin1String(barcode);
        u.zhxs = factor;
        u.jj = 3;
        ASSERT_EQ(saveGoodsUnit(GoodsExtraMode::StageAdd, none, u), QString());
    };
    stageUnit("盒", "", 1);                  // the base unit: dropped
    stageUnit("箱", "", 20);                 // no barcode: kept
    stageUnit("瓶", "6900000000001", 2);     // another goods' barcode: dropped
    stageUnit("袋", "6911111111111", 5);     // its own barcode: dropped
    // Another operator's staging is not touched.
    execSql(QStringLiteral("insert into jxc_goodstmp (g_sn, g_sptm, a_name) values ('-1', '6933333333333', 'other')"));

    GoodsInput in = validInput(QStringLiteral("20000001"), QStringLiteral("维生素C片"));
    // Equal to one staged barcode and to the one of the staged unit 袋, so both count as repeats of
    // the goods' own barcode.
    in.sptm = QStringLiteral("6911111111111");
    in.jj = 1.5;
    QString saved;
    // The third argument receives the code under which the goods was really stored. It can differ
    // from the input when the code is drawn automatically.
    ASSERT_EQ(addGoods(in, false, &saved), QString());
    EXPECT_EQ(saved, QStringLiteral("20000001"));

    EXPECT_EQ(value(QStringLiteral("select g_sptm from jxc_goodstm where g_sn='20000001'")), QStringLiteral("6922222222222"));
    // Counted over the whole table, so a dropped barcode stored under any other code would show up
    // as well.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodstm")), 1);
    EXPECT_EQ(value(QStringLiteral("select dw_name from jxc_goodsdw where g_sn='20000001'")), QStringLiteral("箱"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodsdw")), 1);
    EXPECT_NEAR(number(QStringLiteral("select g_zhxs from jxc_goodsdw")), 20, 1e-9);
    // The staged purchase price of 3 also becomes the starting average cost of the unit.
    EXPECT_NEAR(number(QStringLiteral("select g_pjjj from jxc_goodsdw")), 3, 1e-9);
    // The staging is used up; the other operator's row waits for its own goods.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodsdwtmp")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodstmp")), 1);

    // Columns only the add writes.
    EXPECT_NEAR(number(QStringLiteral("select g_pjjj from jxc_goods where g_sn='20000001'")), 1.5, 1e-9);
    // Cost price and average cost both start from the purchase price of 1.5, as there is no
    // posting yet to derive them from.
    EXPECT_NEAR(number(QStringLiteral("select g_cbj from jxc_goods where g_sn='20000001'")), 1.5, 1e-9);
    EXPECT_EQ(value(QStringLiteral("select g_dzll from jxc_goods where g_sn='20000001'")).toInt(), 1);
    // The Latin C inside the name is kept in its place between the initials: W S S, C, P.
    EXPECT_EQ(value(QStringLiteral("select g_jm from jxc_goods where g_sn='20000001'")), QStringLiteral("WSSCP"));
}

TEST_F(GoodsRulesTest, RecordChecksComeInTheDialogsOrder)
{
    // Each case spoils a valid input, often in two places, so the message shows which check comes
    // first. Add and modify have separate texts because their checks differ: modify lets an empty
    // code pass and goes on to the name or the unit, while add stops at the code.
    struct Case {
        const char* what;
        std::function<void(GoodsInput&)> change;
        const char* addRefusal;
        const char* modifyRefusal;
    };
    // The owner of the taken code. The case types it with blanks around it, so the code must be
    // trimmed before it is compared.
    addGoodsRow(QStringLiteral("10000009"), QStringLiteral("已有"), QStringLiteral("1000"));
    const Case cases[] = {
        {"no class", [](GoodsInput& in) { in.className.clear(); in.name.clear(); }, "类别名称必须填写！", "类别名称必须填写！"},
        {"no code, no name", [](GoodsInput& in) { in.sn = QStringLiteral(" "); in.name.clear(); }, "商品编号必须填写！", "商品名称必须填写！"},
        {"no unit, no code", [](GoodsInput& in) { in.dw.clear(); in.sn.clear(); }, "商品编号必须填写！", "商品单位必须填写！"},
        {"no unit", [](GoodsInput& in) { in.dw.clear(); }, "商品单位必须填写！", "商品单位必须填写！"},
        {"taken code", [](GoodsInput& in) { in.sn = QStringLiteral(" 10000009 "); }, "商品编号已经存在，请重新输入！", "商品编号已存在！"},
    };
    // A separate row for modify to work on. It must not be the owner of 10000009, or that code
    // would be its own and not a repeat.
    addGoodsRow(QStringLiteral("10000002"), QStringLiteral("被修改"), QStringLiteral("1000"));
    const qint64 id = value(QStringLiteral("select id from jxc_goods where g_sn='10000002'")).toLongLong();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each case, so that one case's damage does not reach the next.
        GoodsInput in = validInput(QStringLiteral("10000003"), QStringLiteral("新品"));
        c.change(in);
        EXPECT_EQ(addGoods(in, false), QString::fromUtf8(c.addRefusal));
        EXPECT_EQ(modifyGoods(id, in), QString::fromUtf8(c.modifyRefusal));
    }
    // No refused call may leave anything behind, neither a new row nor a changed name.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods where g_sn='10000003'")), 0);
    EXPECT_EQ(value(QStringLiteral("select g_name from jxc_goods where id=?"), {id}), QStringLiteral("被修改"));
}

TEST_F(GoodsRulesTest, TypedTextIsStoredSanitisedAndBoundSoQuotesCannotBreakOut)
{
    GoodsInput in = validInput(QStringLiteral("O'1"), QStringLiteral("x' or '1'='1"));
    // The stop and the round brackets are stored as full-width characters, while the asterisk
    // stays as typed.
    in.gg = QStringLiteral("0.5g*12(片)");
    in.sptm = QStringLiteral(" 69'01 ");
    ASSERT_EQ(addGoods(in, false), QString());
    // The code is found again with its quote as typed, because it is passed as a bound value. The
    // name is compared with what filterStr makes of it.
    EXPECT_EQ(value(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {QStringLiteral("O'1")}),
              filterStr(QStringLiteral("x' or '1'='1")));
    EXPECT_EQ(value(QStringLiteral("select gg_name from jxc_goods where g_sn=?"), {QStringLiteral("O'1")}),
              QStringLiteral("0．5g*12（片）"));
    // Barcodes are compared in the form they are stored: the same text typed again is a repeat.
    const GoodsExtraContext ctx{QStringLiteral("O'1"), QStringLiteral("盒"), QString(), 0};
    // The goods was saved with blanks around the barcode and this call has none. Trimming and
    // replacing the quote bring both to the same stored text.
    EXPECT_EQ(saveGoodsBarcode(GoodsExtraMode::StoredAdd, ctx, QStringLiteral("69'01")),
              QStringLiteral("您添加的商品条码已经存在，不能重复添加！"));
    // One row was there before the test and one was added; the quoted condition in the name had no
    // effect on the table.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods")), 2);
}

TEST_F(GoodsRulesTest, AutomaticCodeIsDrawnAgainWhenAnotherWorkstationTookIt)
{
    csTmzdsc = QStringLiteral("1");
    csTmscff = QStringLiteral("0");
    GoodsInput in = validInput(getNewGoodsSn(2), QStringLiteral("甲"));
    // The first code of node 2: the node number followed by a counter filled up to eight digits.
    ASSERT_EQ(in.sn, QStringLiteral("20000001"));
    in.sptm = barcodeFromCode(in.sn, QStringLiteral("2"));
    // Meanwhile the proposed code is saved elsewhere.
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("乙"), QStringLiteral("1000"));
    QString saved;
    // The true marks the code as drawn automatically, so a clash leads to a new draw. With false,
    // a typed code that is taken is refused instead.
    ASSERT_EQ(addGoods(in, true, &saved), QString());
    EXPECT_EQ(saved, QStringLiteral("20000002"));
    // The barcode made from the code follows it.
    EXPECT_EQ(value(QStringLiteral("select g_sptm from jxc_goods where g_name='甲'")), QStringLiteral("20000002"));
}

// ---- modifying ----

TEST_F(GoodsRulesTest, ModifyKeepsTheAverageCostAndMovesToAnotherClassWithItsCode)
{
    ASSERT_EQ(addGoods(validInput(QStringLiteral("20000001"), QStringLiteral("甘草片")), false), QString());
    // Postings have moved the average cost since.
    execSql(QStringLiteral("update jxc_goods set g_pjjj=7.25, g_kc=3 where g_sn='20000001'"));
    const qint64 id = value(QStringLiteral("select id from jxc_goods where g_sn='20000001'")).toLongLong();
    const int node = createGoodsClass(1);

    GoodsInput in = validInput(QStringLiteral("20000001"), QStringLiteral("复方甘草片"));
    // A new purchase price goes to g_jj alone. The average cost of 7.25 and the stock of 3 come
    // from postings, and an edit must not reset them.
    in.jj = 9;
    // Node number, class code and class name all describe the same class, so they are changed
    // together here.
    in.gcCid = node;
    in.gcSn = goodsClass(node).sn;
    in.className = QStringLiteral("新类别");
    ASSERT_EQ(modifyGoods(id, in), QString());
    EXPECT_NEAR(number(QStringLiteral("select g_pjjj from jxc_goods where id=?"), {id}), 7.25, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select g_jj from jxc_goods where id=?"), {id}), 9, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select g_kc from jxc_goods where id=?"), {id}), 3, 1e-9);
    // The goods keeps its code although the new class has another node number; just the class code
    // moves.
    EXPECT_EQ(value(QStringLiteral("select g_sn || '/' || gc_sn from jxc_goods where id=?"), {id}),
              QStringLiteral("20000001/") + in.gcSn);
    EXPECT_EQ(value(QStringLiteral("select g_jm from jxc_goods where id=?"), {id}), QStringLiteral("FFGCP"));
}

TEST_F(GoodsRulesTest, CodeChangesOnlyWhileNothingNamesTheGoodsAndCarriesItsExtras)
{
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("甲"), QStringLiteral("1000"));
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs) values ('20000001', '箱', 10)"));
    execSql(QStringLiteral("insert into jxc_goodstm (g_sn, g_sptm) values ('20000001', '690001')"));
    // The folder has to exist before the picture is saved, since QImage::save does not create it.
    QDir().mkpath(goodsPictureFolder());
    // The pixels are left unset because just the existence of the file under the right name is
    // checked.
    QImage(8, 8, QImage::Format_RGB32).save(goodsPicturePath(QStringLiteral("20000001")), "JPG");
    // The row id is kept because it stays the same when the code changes.
    const qint64 id = value(QStringLiteral("select id from jxc_goods where g_sn='20000001'")).toLongLong();

    const QString refused = QStringLiteral("该商品已发生过业务，不能修改商品编号！");
    struct Use {
        const char* what;
        const char* sql;
    };
    // One row in any of these tables is enough to block the goods. The stock row counts even with
    // a quantity of 0, so the check asks whether a row exists and not how much is there.
    const Use uses[] = {
        {"receipt line", "insert into jxc_jhsp (g_sn) values ('20000001')"},
        {"sale line", "insert into jxc_lsxssp (g_sn) values ('20000001')"},
        {"stock row, zero stock", "insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('20000001', '100001', 0)"},
        {"ledger row", "insert into jxc_goodslist (g_sn) values ('20000001')"},
    };
    for (const Use& u : uses) {
        SCOPED_TRACE(u.what);
        execSql(QLatin1String(u.sql));
        EXPECT_TRUE(goodsInUse(QStringLiteral("20000001")));
        EXPECT_EQ(modifyGoods(id, validInput(QStringLiteral("20000099"), QStringLiteral("甲"))), refused);
        // Deleting relies on the same question as changing the code but has its own wording.
        EXPECT_EQ(deleteGoods(QStringLiteral("20000001")), QStringLiteral("该商品已发生过业务，不能删除！"));
        // Clears the four tables after each case, so that the next one is blocked by its own row
        // and not by a leftover.
        for (const char* t : {"jxc_jhsp", "jxc_lsxssp", "jxc_kcsp", "jxc_goodslist"})
            execSql(QStringLiteral("delete from ") + QLatin1String(t));
    }
    EXPECT_EQ(value(QStringLiteral("select g_sn from jxc_goods where id=?"), {id}), QStringLiteral("20000001"));

    // The same change that was refused above goes through once nothing names the goods.
    ASSERT_EQ(modifyGoods(id, validInput(QStringLiteral("20000099"), QStringLiteral("甲"))), QString());
    EXPECT_EQ(value(QStringLiteral("select g_sn from jxc_goodsdw")), QStringLiteral("20000099"));
    EXPECT_EQ(value(QStringLiteral("select g_sn from jxc_goodstm")), QStringLiteral("20000099"));
    // The picture is found by the goods code in its file name, so it must be renamed along with
    // the rows.
    EXPECT_TRUE(QFile::exists(goodsPicturePath(QStringLiteral("20000099"))));
    EXPECT_FALSE(QFile::exists(goodsPicturePath(QStringLiteral("20000001"))));
}

// ---- deleting and disabling ----

TEST_F(GoodsRulesTest, DeletingGoodsTakesItsUnitsBarcodesAndPictureSoTheNextHolderOfTheCodeStartsClean)
{
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("甲"), QStringLiteral("1000"));
    addGoodsRow(QStringLiteral("20000002"), QStringLiteral("乙"), QStringLiteral("1000"));
    // Both goods get the same kinds of extras, so a delete that reached too far would show at the
    // neighbour.
    for (const char* sn : {"20000001", "20000002"}) {
        execSql(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs) values (?, '箱', 10)"), {QLatin1String(sn)});
        execSql(QStringLiteral("insert into jxc_goodstm (g_sn, g_sptm) values (?, ?)"),
                {QLatin1String(sn), QStringLiteral("69") + QLatin1String(sn)});
    }
    QDir().mkpath(goodsPictureFolder());
    // Asserted because the later check that the file is gone would also pass if it had never been
    // written.
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(goodsPicturePath(QStringLiteral("20000001")), "JPG"));

    EXPECT_EQ(deleteGoods(QStringLiteral("20000001")), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods where g_sn='20000001'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodsdw where g_sn='20000001'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodstm where g_sn='20000001'")), 0);
    EXPECT_FALSE(QFile::exists(goodsPicturePath(QStringLiteral("20000001"))));
    // The neighbour keeps its own.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodsdw where g_sn='20000002'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodstm where g_sn='20000002'")), 1);

    // The code drawn next for the class is the freed one, and it comes without extras.
    EXPECT_EQ(getNewGoodsSn(2), QStringLiteral("20000003"));
    // The freed 20000001 is typed by hand here: the automatic draw continues after 20000002 and
    // does not fill the gap. Leftover extras under that code would otherwise attach themselves to
    // the new goods.
    ASSERT_EQ(addGoods(validInput(QStringLiteral("20000001"), QStringLiteral("丙")), false), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodsdw where g_sn='20000001'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodstm where g_sn='20000001'")), 0);
}

TEST_F(GoodsRulesTest, ClassDisableTouchesExactlyThatClass)
{
    const int c = createGoodsClass(1);
    const int sub = createGoodsClass(c);
    const QString cSn = goodsClass(c).sn, subSn = goodsClass(sub).sn;
    // The two classes have codes 1001 and 1001100. Matching by the beginning of the code would
    // catch both goods, so the second one shows that the comparison is exact.
    addGoodsRow(QStringLiteral("30000001"), QStringLiteral("甲"), cSn);
    addGoodsRow(QStringLiteral("40000001"), QStringLiteral("乙"), subSn);
    setClassGoodsDisabled(cSn, true);
    EXPECT_EQ(value(QStringLiteral("select g_jy from jxc_goods where g_sn='30000001'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select g_jy from jxc_goods where g_sn='40000001'")).toInt(), 0);
    // Enabling uses the same call and clears the mark again.
    setClassGoodsDisabled(cSn, false);
    EXPECT_EQ(value(QStringLiteral("select g_jy from jxc_goods where g_sn='30000001'")).toInt(), 0);
}

// ---- price levels and the mnemonic ----

TEST_F(GoodsRulesTest, PriceLevelsScaleOneColumnOverTheExactClassOrEveryGoods)
{
    const int c = createGoodsClass(1);
    const int sub = createGoodsClass(c);
    const QString cSn = goodsClass(c).sn, subSn = goodsClass(sub).sn;
    const QVariantMap prices{{QStringLiteral("g_sj"), 10.0}, {QStringLiteral("g_lsj"), 12.5}, {QStringLiteral("g_sj3"), 4.0}};
    addGoodsRow(QStringLiteral("30000001"), QStringLiteral("本类"), cSn, prices);
    addGoodsRow(QStringLiteral("40000001"), QStringLiteral("子类"), subSn, prices);
    QVariantMap disabled = prices;
    // A disabled goods in a third class: it must stay out of a change for one class but take part
    // in a change for every goods.
    disabled.insert(QStringLiteral("g_jy"), 1);
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("停用"), QStringLiteral("1000"), disabled);
    // The column name is joined into the text because a placeholder can stand for a value but not
    // for a column.
    auto price = [&](const char* column, const char* sn) {
        return number(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from jxc_goods where g_sn=?"),
                      {QLatin1String(sn)});
    };

    // The first number selects the column to write and the second the one to read. They are
    // numbered differently: target 0 is g_sj1, 2 is g_sj3 and 5 is g_lsj, while source 0 is g_sj
    // and 6 is g_lsj. So this writes 10 x 0.9 = 9.
    setPriceLevel(2, 0, 0.9, cSn);  // 三级批发价 = 预设售价 X 0.9, 当前类别
    EXPECT_NEAR(price("g_sj3", "30000001"), 9, 1e-9);
    EXPECT_NEAR(price("g_sj3", "40000001"), 4, 1e-9);  // sub-classes keep theirs
    EXPECT_NEAR(price("g_sj3", "20000001"), 4, 1e-9);

    // An empty class code means every goods. Source and target are the same column here, so 12.5
    // becomes 13.75 from its old value.
    setPriceLevel(5, 6, 1.1, QString());  // 零售价 = 零售价 X 1.1, 全部商品
    for (const char* sn : {"30000001", "40000001", "20000001"})
        EXPECT_NEAR(price("g_lsj", sn), 13.75, 1e-9) << sn;

    setPriceLevel(0, 0, 1.0 / 3, QString());  // stored with six decimals
    // The product is rounded and not the factor: 10 x 0.333333 would give 3.33333, which is
    // outside the tolerance.
    EXPECT_NEAR(price("g_sj1", "30000001"), 3.333333, 1e-9);

    setPriceLevel(4, 0, 0, cSn);
    EXPECT_NEAR(price("g_sj5", "30000001"), 0, 1e-9);
}

TEST_F(GoodsRulesTest, MnemonicIsStoredUpperCasedAndSanitised)
{
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("甲"), QStringLiteral("1000"));
    const qint64 id = value(QStringLiteral("select id from jxc_goods where g_sn='20000001'")).toLongLong();
    // Blanks around the text go before it is put into upper case.
    setGoodsJm(id, QStringLiteral(" abc "));
    EXPECT_EQ(value(QStringLiteral("select g_jm from jxc_goods where id=?"), {id}), QStringLiteral("ABC"));
    setGoodsJm(id, QStringLiteral("a'b"));
    // The plain quote is replaced by a typographic one, the same kind of cleaning that names get.
    EXPECT_EQ(value(QStringLiteral("select g_jm from jxc_goods where id=?"), {id}), QStringLiteral("A‘B"));
    // An empty mnemonic is accepted and clears the old one.
    setGoodsJm(id, QString());
    EXPECT_EQ(value(QStringLiteral("select g_jm from jxc_goods where id=?"), {id}), QString());
}

// ---- extra units and barcodes of stored goods ----

// An extra unit's factor or price no clerk means is refused by name in every mode, and no unit is written.
TEST_F(GoodsRulesTest, ExtraUnitFiguresNoClerkMeansAreRefusedByName)
{
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("甲"), QStringLiteral("1000"));
    const GoodsExtraContext ctx{QStringLiteral("20000001"), QStringLiteral("盒"), {}, 0};
    // Each case changes one figure of an otherwise good unit. The missing number matters because
    // NaN compares false with everything: a test for "not above 0" written as a plain comparison
    // with 0 would let it through.
    const struct {
        const char* what;
        std::function<void(GoodsUnitInput&)> set;
        const char* refusal;
    } cases[] = {
        {"a factor of no number", [](GoodsUnitInput& u) { u.zhxs = std::nan(""); }, "转换系数必须大于0！"},
        {"a factor past any", [](GoodsUnitInput& u) { u.zhxs = 1e12; }, "转换系数必须小于1000000000！"},
        {"a negative purchase price", [](GoodsUnitInput& u) { u.jj = -5; }, "预设进价不能为负数！"},
        {"a retail price past any", [](GoodsUnitInput& u) { u.lsj = 1e12; }, "零售价必须小于1000000000！"},
        {"a level price of no number", [](GoodsUnitInput& u) { u.sj4 = std::nan(""); }, "四级批发价不是有效的数字！"},
    };
    for (const auto& c : cases)
        for (const GoodsExtraMode mode : {GoodsExtraMode::StageAdd, GoodsExtraMode::StoredAdd}) {
            // Starts from an acceptable unit each time, so the refusal can only come from the
            // figure the case sets.
            GoodsUnitInput u;
            u.dw = QStringLiteral("箱");
            u.zhxs = 10;
            u.jj = 50;
            c.set(u);
            EXPECT_EQ(saveGoodsUnit(mode, ctx, u), QString::fromUtf8(c.refusal)) << c.what;
        }
    // Both tables are looked at because the loop tries staging as well as stored goods.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodsdw")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodsdwtmp")), 0);
}

TEST_F(GoodsRulesTest, ExtraUnitAndBarcodeRepeatsAreRefusedPerMode)
{
    // Barcodes are spread over three places: 6901 on the goods itself, 6902 on a unit of another
    // goods, and 6909 given through the context alone. A new barcode has to be free in all of
    // them.
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("甲"), QStringLiteral("1000"), {{QStringLiteral("g_sptm"), QStringLiteral("6901")}});
    addGoodsRow(QStringLiteral("20000002"), QStringLiteral("乙"), QStringLiteral("1000"));
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs) values ('20000002', '箱', '6902', 10)"));
    const GoodsExtraContext ctx{QStringLiteral("20000001"), QStringLiteral("盒"), QStringLiteral("6909"), 0};
    const QString barcodeTaken = QStringLiteral("您添加的商品条码已经存在，不能重复添加！");
    const QString unitTaken = QStringLiteral("您添加的单位已经存在，不能重复添加！");
    // The factor defaults to a valid 2, so calls that test names or barcodes do not trip over it.
    auto unit = [](const char* dw, const char* barcode, double factor = 2) {
        GoodsUnitInput u;
        u.dw = QString::fromUtf8(dw);
        u.sptm = QLatin1String(barcode);
        u.zhxs = factor;
        return u;
    };

    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StoredAdd, ctx, unit("", "")), QStringLiteral("商品单位必须填写！"));
    // The list entry that offers to create a unit is not a unit, so it is treated like an empty
    // choice.
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StoredAdd, ctx, unit("增加新单位...", "")), QStringLiteral("商品单位必须填写！"));
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StoredAdd, ctx, unit("瓶", "", 0)), QStringLiteral("转换系数必须大于0！"));
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StoredAdd, ctx, unit("盒", "")), unitTaken);          // the base unit
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StoredAdd, ctx, unit("瓶", "6909")), barcodeTaken);   // the dialog's barcode
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StoredAdd, ctx, unit("瓶", "6902")), barcodeTaken);   // another goods' unit
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StoredAdd, ctx, unit("瓶", "")), QString());          // no barcode is fine
    // The same call as the line before, now refused because that one stored the unit.
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StoredAdd, ctx, unit("瓶", "")), unitTaken);

    EXPECT_EQ(saveGoodsBarcode(GoodsExtraMode::StoredAdd, ctx, QStringLiteral(" ")), QStringLiteral("商品条码不能为空！"));
    EXPECT_EQ(saveGoodsBarcode(GoodsExtraMode::StoredAdd, ctx, QStringLiteral("6902")), barcodeTaken);
    // The goods' own main barcode cannot be added once more as an extra one.
    EXPECT_EQ(saveGoodsBarcode(GoodsExtraMode::StoredAdd, ctx, QStringLiteral("6901")), barcodeTaken);
    EXPECT_EQ(saveGoodsBarcode(GoodsExtraMode::StoredAdd, ctx, QStringLiteral("6903")), QString());

    // Re-saving a stored row as it is does not count against itself.
    GoodsExtraContext row = ctx;
    // Names the row being edited. Goods 20000001 has just one unit at this point, the 瓶 stored
    // above.
    row.rowId = value(QStringLiteral("select id from jxc_goodsdw where g_sn='20000001'")).toLongLong();
    // The first save changes barcode and factor; the second repeats it unchanged. Without leaving
    // out its own row, the check would then find 6904 and the unit name taken.
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StoredModify, row, unit("瓶", "6904", 6)), QString());
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StoredModify, row, unit("瓶", "6904", 6)), QString());
    EXPECT_NEAR(number(QStringLiteral("select g_zhxs from jxc_goodsdw where id=?"), {row.rowId}), 6, 1e-9);
    // The row id now refers to the barcode table, since the same context field serves both kinds
    // of row.
    row.rowId = value(QStringLiteral("select id from jxc_goodstm where g_sn='20000001'")).toLongLong();
    EXPECT_EQ(saveGoodsBarcode(GoodsExtraMode::StoredModify, row, QStringLiteral("6903")), QString());
    // 6904 belongs to the unit saved above: the check for a barcode also covers units, even those
    // of the same goods.
    EXPECT_EQ(saveGoodsBarcode(GoodsExtraMode::StoredModify, row, QStringLiteral("6904")), barcodeTaken);
}

TEST_F(GoodsRulesTest, StagedUnitsAreCheckedAgainstTheOperatorsOwnStaging)
{
    const GoodsExtraContext none;
    GoodsUnitInput box;
    box.dw = QStringLiteral("箱");
    box.sptm = QStringLiteral("6905");
    box.zhxs = 10;
    ASSERT_EQ(saveGoodsUnit(GoodsExtraMode::StageAdd, none, box), QString());
    const qint64 id = value(QStringLiteral("select id from jxc_goodsdwtmp")).toLongLong();
    // Unit and barcode are both repeats here, and the barcode is reported, so it is checked first.
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StageAdd, none, box), QStringLiteral("您添加的商品条码已经存在，不能重复添加！"));
    // Without a barcode the first check has nothing to compare, which brings the unit check to
    // light.
    box.sptm.clear();
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StageAdd, none, box), QStringLiteral("您添加的单位已经存在，不能重复添加！"));

    // Edited without changing its barcode: accepted.
    GoodsExtraContext row;
    // With its own row left out, the unchanged 6905 and 箱 are no repeats, and the new factor is
    // saved.
    row.rowId = id;
    box.sptm = QStringLiteral("6905");
    box.zhxs = 12;
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StageModify, row, box), QString());
    EXPECT_NEAR(number(QStringLiteral("select g_zhxs from jxc_goodsdwtmp where id=?"), {id}), 12, 1e-9);

    // Another operator stages the same unit for a goods of their own.
    adminName = QStringLiteral("other");
    // The first operator's staging holds the same unit and the same barcode. It is accepted all
    // the same because staged rows are compared within one operator's name.
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StageAdd, none, box), QString());
    GoodsExtraContext theirs;
    theirs.rowId = value(QStringLiteral("select id from jxc_goodsdwtmp where a_name='other'")).toLongLong();
    // The edit leaves out the row itself and must also pass over the first operator's equal row.
    EXPECT_EQ(saveGoodsUnit(GoodsExtraMode::StageModify, theirs, box), QString());
}

TEST_F(GoodsRulesTest, NewStagedUnitPricesFollowTheFactor)
{
    TF_Spxxgl_Dw dialog;
    GoodsPrices prices;
    prices.jj = 1.5;
    prices.sj = 2;
    prices.sj3 = 1.8;
    // The prices given here are those of one base unit, from which the prices of the extra unit
    // are worked out.
    dialog.prepare(GoodsExtraMode::StageAdd, {}, prices);
    // Nothing is filled in before a factor is entered.
    EXPECT_NEAR(dialog.input().jj, 0, 1e-9);
    // Setting the value fires the same change signal as typing. Each price becomes base price
    // times factor: 1.5 x 10 = 15, 2 x 10 = 20 and 1.8 x 10 = 18.
    dialog.tZhxs->setValue(10);
    EXPECT_NEAR(dialog.input().jj, 15, 1e-9);
    EXPECT_NEAR(dialog.input().sj, 20, 1e-9);
    EXPECT_NEAR(dialog.input().sj3, 18, 1e-9);

    // Editing a stored unit leaves its prices alone.
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("甲"), QStringLiteral("1000"));
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs, g_jj) values ('20000001', '箱', 10, 7)"));
    GoodsExtraContext row{QStringLiteral("20000001"), QStringLiteral("盒"), QString(),
                          value(QStringLiteral("select id from jxc_goodsdw")).toLongLong()};
    // The same dialog is prepared again in another mode, so prepare has to replace what the
    // staging run left in the fields.
    dialog.prepare(GoodsExtraMode::StoredModify, row, prices);
    EXPECT_EQ(dialog.comDw->currentText(), QStringLiteral("箱"));
    dialog.tZhxs->setValue(20);
    // The stored 7 stays. Following the factor would have given 1.5 x 20 = 30 and overwritten a
    // price someone had set.
    EXPECT_NEAR(dialog.input().jj, 7, 1e-9);
}

// ---- the small lists ----

TEST_F(GoodsRulesTest, SmallListsAddUnderNewCodesWithTheirOwnDuplicateRules)
{
    QString sn;
    EXPECT_EQ(addGoodsAttr(GoodsAttr::Unit, QStringLiteral(" "), &sn), QStringLiteral("单位名称必须填写！"));
    EXPECT_EQ(addGoodsAttr(GoodsAttr::Unit, QStringLiteral("盒"), &sn), QString());  // units may repeat
    // New codes continue the existing series, which differs from list to list.
    EXPECT_EQ(sn, QStringLiteral("1011"));
    EXPECT_EQ(addGoodsAttr(GoodsAttr::DosageForm, QStringLiteral("合剂"), &sn), QString());
    EXPECT_EQ(sn, QStringLiteral("1018"));
    EXPECT_EQ(addGoodsAttr(GoodsAttr::DosageForm, QStringLiteral("片剂")), QStringLiteral("药剂类型名称不能重复！"));
    EXPECT_EQ(addGoodsAttr(GoodsAttr::GenericName, QStringLiteral("阿司匹林(肠溶)"), &sn), QString());
    // The first generic name starts its own six-digit series.
    EXPECT_EQ(sn, QStringLiteral("100001"));
    // The repeat is found in the stored, sanitised form.
    EXPECT_EQ(addGoodsAttr(GoodsAttr::GenericName, QStringLiteral("阿司匹林（肠溶）")), QStringLiteral("药品通用名称不能重复！"));
    EXPECT_EQ(value(QStringLiteral("select g_tym from jxc_tym")), QStringLiteral("阿司匹林（肠溶）"));
    EXPECT_EQ(addGoodsAttr(GoodsAttr::Location, QString()), QStringLiteral("库位名称必须填写！"));
    EXPECT_EQ(addGoodsAttr(GoodsAttr::GspCategory, QStringLiteral("中成药")), QStringLiteral("参数名称已存在，请重新输入！"));

    // Looked up by its code, as the change needs the row id.
    const qint64 gsp = value(QStringLiteral("select id from jxc_gspcs where gsp_sn='1004'")).toLongLong();
    // The name belongs to another category, and the duplicate rule for adding holds for renaming
    // too.
    EXPECT_EQ(modifyGspCategory(gsp, QStringLiteral("中成药")), QStringLiteral("参数名称已存在，请重新输入！"));
    EXPECT_EQ(modifyGspCategory(gsp, QStringLiteral("化学药制剂")), QString());
    EXPECT_EQ(value(QStringLiteral("select gsp_name from jxc_gspcs where id=?"), {gsp}), QStringLiteral("化学药制剂"));
}

TEST_F(GoodsRulesTest, SmallListDeleteGuards)
{
    // Goods refer to category and location by name, not by code, so these two texts are what a
    // delete guard has to look for.
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("甲"), QStringLiteral("1000"),
                {{QStringLiteral("gsp_name"), QStringLiteral("中成药")}, {QStringLiteral("hj_name"), QStringLiteral("A架")}});
    ASSERT_EQ(addGoodsAttr(GoodsAttr::Location, QStringLiteral("A架")), QString());
    // Finds a row id by the list's own code. Table and column are joined into the text as they
    // cannot be bound; the code is bound.
    auto idOf = [&](const char* table, const char* column, const char* code) {
        return value(QStringLiteral("select id from ") + QLatin1String(table) + QStringLiteral(" where ") + QLatin1String(column)
                     + QStringLiteral("=?"),
                     {QLatin1String(code)})
            .toLongLong();
    };
    EXPECT_EQ(deleteGoodsAttr(GoodsAttr::Location, idOf("jxc_hjxx", "hj_sn", "1001")), QStringLiteral("默认库位不能删除！"));
    EXPECT_EQ(deleteGoodsAttr(GoodsAttr::Location, idOf("jxc_hjxx", "hj_sn", "1002")), QString());  // named by goods, still allowed
    EXPECT_EQ(deleteGoodsAttr(GoodsAttr::GspCategory, idOf("jxc_gspcs", "gsp_sn", "1001")),
              QStringLiteral("该参数是系统内置参数，不能删除！"));
    // Not built in, but refused because the goods row above uses this category.
    EXPECT_EQ(deleteGoodsAttr(GoodsAttr::GspCategory, idOf("jxc_gspcs", "gsp_sn", "1003")),
              QStringLiteral("该参数已经在使用，不能删除！"));
    EXPECT_EQ(deleteGoodsAttr(GoodsAttr::GspCategory, idOf("jxc_gspcs", "gsp_sn", "1002")), QString());
    // Of the three categories tried, just 1002 went; both refused ones are still there.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_gspcs")), 12);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_hjxx")), 1);
}

TEST_F(GoodsRulesTest, PickerAnswersOnlyTheGoodsDialogThatOpenedIt)
{
    TF_Dwgl picker;
    // Records each offer signal, so that silence can be checked as well as an answer.
    QSignalSpy offers(&picker, &GoodsAttrPicker::offer);
    picker.FormActivate();
    ASSERT_EQ(picker.rowCount(), 10);
    // OK works on the selected row, so the selection must succeed before anything is clicked.
    ASSERT_TRUE(picker.selectName(QStringLiteral("瓶")));

    // answersOpener is still at its default here, so OK sends no offer.
    picker.okClick();  // opened from the extra unit dialog
    EXPECT_EQ(offers.count(), 0);

    picker.answersOpener = true;  // made by a goods dialog for itself
    picker.okClick();
    ASSERT_EQ(offers.count(), 1);
    // First signal, first argument: the name of the unit, not its code or row id.
    EXPECT_EQ(offers.at(0).at(0).toString(), QStringLiteral("瓶"));

    // Deleting asks first; No keeps the row.
    prompt->answers = {Prompt::Answer::No, Prompt::Answer::Yes};
    // The queued answers are used in order: No for this click, Yes for the next delete.
    EXPECT_FALSE(picker.deleteClick());
    EXPECT_EQ(prompt->entries.last().text, QStringLiteral("您确定要删除该单位信息吗！"));
    EXPECT_EQ(prompt->entries.last().title, QStringLiteral("信息提醒"));
    EXPECT_TRUE(picker.deleteClick());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_dw where dw_name='瓶'")), 0);
    // The list reloads itself after the delete, down from ten rows.
    EXPECT_EQ(picker.rowCount(), 9);
}

// ---- the picture ----

TEST_F(GoodsRulesTest, PictureIsStoredAsJpegUnderTheGoodsCodeAndCleared)
{
    // The directory and the files in it are removed when the test ends.
    QTemporaryDir source;
    // Qt reads GIF but does not write it: a one-pixel GIF by hand.
    const QString gif = source.filePath(QStringLiteral("photo.gif"));
    const unsigned char gifBytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
                                      0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
                                      0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    QFile gifFile(gif);
    ASSERT_TRUE(gifFile.open(QIODevice::WriteOnly));
    gifFile.write(reinterpret_cast<const char*>(gifBytes), sizeof gifBytes);
    // Closing writes out what is still buffered, so that the dialog reads a complete file.
    gifFile.close();

    TF_Spxxgl_Pic dialog;
    dialog.setGoodsSn(QStringLiteral("20000001"));
    // There is no picture for this code yet, which the dialog reports as an empty file name.
    EXPECT_EQ(dialog.fileName(), QString());
    // Queued as the answer to the file prompt that chooseClick opens.
    prompt->files = {gif};
    ASSERT_TRUE(dialog.chooseClick());
    ASSERT_TRUE(dialog.saveClick());
    const QString stored = goodsPicturePath(QStringLiteral("20000001"));
    EXPECT_EQ(dialog.fileName(), stored);
    EXPECT_TRUE(stored.endsWith(QStringLiteral("/20000001.jpg")));
    // The source was a GIF, so the picture has been converted and not just copied under a name
    // ending in jpg.
    EXPECT_EQ(QImageReader(stored).format(), QByteArray("jpeg"));
    // The picture keeps its size and is not scaled on the way.
    EXPECT_EQ(QImage(stored).size(), QSize(1, 1));

    // Opening again finds it; clearing deletes the file.
    dialog.setGoodsSn(QStringLiteral("20000001"));
    EXPECT_EQ(dialog.fileName(), stored);
    // Clearing takes effect on disk at once, without a save afterwards.
    dialog.clearClick();
    EXPECT_FALSE(QFile::exists(stored));
    EXPECT_EQ(dialog.fileName(), QString());

    // A file that is no picture is refused and nothing is written.
    const QString bogus = source.filePath(QStringLiteral("bogus.bmp"));
    QFile f(bogus);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    // Passes the file name directly, without the prompt. The bmp ending does not help, as the
    // content cannot be read as a picture.
    EXPECT_FALSE(dialog.choose(bogus));
    EXPECT_TRUE(prompt->saw(QStringLiteral("无法读取图片文件：") + bogus));
    // With nothing chosen, saving still returns true but writes no file, so success here does not
    // mean that a picture exists.
    EXPECT_TRUE(dialog.saveClick());
    EXPECT_FALSE(QFile::exists(stored));
}

}  // namespace
