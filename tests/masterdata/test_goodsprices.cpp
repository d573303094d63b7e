/*
 * Checks saving rules for goods against a test database, first through the plain functions and
 * then through the add dialog, and reads the tables back with SQL. An empty string from addGoods
 * or modifyGoods means the goods was saved, any other string is the refusal. The two price tests
 * walk a table of cases, and each pass puts back the rows it touched so that the next case starts
 * from the same state. The barcode test goes from the bare lookup to the dialog, where the
 * scripted prompt answers decide whether a row is written.
 */
#include <QLineEdit>
#include <cmath>
#include <limits>

#include "masterdata/goodsclass.h"
#include "masterdata/spxxgl_add.h"
#include "masterdata/spxxgl_modi.h"
#include "tests/masterdata/test_goods_fixture.h"

namespace {

using GoodsPriceTest = GoodsTest;

// A price that cannot be meant is refused with the field's name, on add and on modify alike,
// and nothing is written; a commission ratio may reach 100 % but not pass it.
TEST_F(GoodsPriceTest, PricesNoClerkMeansAndCommissionOverAHundredPercentAreRefusedByName)
{
    // The modify half of each case works on this goods. It stays for the whole test, and its name
    // tells whether a modify went through.
    ASSERT_EQ(addGoods(validInput(QStringLiteral("20000001"), QStringLiteral("甘草片")), false), QString());
    const qint64 id = value(QStringLiteral("select id from jxc_goods where g_sn='20000001'")).toLongLong();
    struct Case {
        const char* what;
        // Turns a valid input into the input of the case. It runs twice per case, once on a fresh
        // add input and once on a fresh modify input.
        std::function<void(GoodsInput&)> set;
        // Empty for a case that must be accepted; the loop derives the expected row count and the
        // expected name from it.
        QString refusal;
    };
    // The value of tclb decides how tc is read: 0 ignores it, 1 takes it as an amount, 2 and 3 as
    // a ratio. So a tc of 150 passes with 1 and is refused with 3. A price of -1e-9 passes while
    // -0.01 is refused, so the sign check leaves room for rounding errors.
    const Case cases[] = {
        {"preset purchase price", [](GoodsInput& in) { in.jj = -0.01; }, QStringLiteral("预设进价不能为负数！")},
        {"preset sale price", [](GoodsInput& in) { in.sj = -1; }, QStringLiteral("预设售价不能为负数！")},
        {"third level", [](GoodsInput& in) { in.sj3 = -2; }, QStringLiteral("三级批发价不能为负数！")},
        {"fifth level", [](GoodsInput& in) { in.sj5 = -2; }, QStringLiteral("五级批发价不能为负数！")},
        {"retail price", [](GoodsInput& in) { in.lsj = -5; }, QStringLiteral("零售价不能为负数！")},
        {"ratio over 100", [](GoodsInput& in) { in.tclb = 2; in.tc = 100.5; }, QStringLiteral("提成比例不能大于100%！")},
        {"profit ratio over 100", [](GoodsInput& in) { in.tclb = 3; in.tc = 150; }, QStringLiteral("提成比例不能大于100%！")},
        {"ratio of exactly 100", [](GoodsInput& in) { in.tclb = 2; in.tc = 100; }, QString()},
        {"an amount may pass 100", [](GoodsInput& in) { in.tclb = 1; in.tc = 150; }, QString()},
        {"a rounding crumb below zero", [](GoodsInput& in) { in.jj = -1e-9; }, QString()},
        {"a purchase price past any", [](GoodsInput& in) { in.jj = 1e12; }, QStringLiteral("预设进价必须小于1000000000！")},
        {"a retail price of no number", [](GoodsInput& in) { in.lsj = std::nan(""); }, QStringLiteral("零售价不是有效的数字！")},
        {"a level price of infinity", [](GoodsInput& in) { in.sj2 = std::numeric_limits<double>::infinity(); },
         QStringLiteral("二级批发价不是有效的数字！")},
        {"a commission amount past any", [](GoodsInput& in) { in.tclb = 1; in.tc = 1e12; }, QStringLiteral("提成金额必须小于1000000000！")},
        {"a commission ratio of no number", [](GoodsInput& in) { in.tclb = 3; in.tc = std::nan(""); }, QStringLiteral("提成比例不是有效的数字！")},
        {"a negative commission amount", [](GoodsInput& in) { in.tclb = 1; in.tc = -1; }, QStringLiteral("提成金额不能为负数！")},
        {"no commission: its figure is not read", [](GoodsInput& in) { in.tclb = 0; in.tc = std::nan(""); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GoodsInput in = validInput(QStringLiteral("20000002"), QStringLiteral("板蓝根"));
        c.set(in);
        const QString added = addGoods(in, false);
        EXPECT_EQ(added, c.refusal);
        // Counting rows catches a refusal that comes only after the insert.
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods where g_sn='20000002'")), c.refusal.isEmpty() ? 1 : 0);
        // Frees the code for the next case; after a refusal it deletes nothing.
        execSql(QStringLiteral("delete from jxc_goods where g_sn='20000002'"));

        // The new name is valid and serves as a marker: only the price set by the case can keep it
        // out of the row.
        GoodsInput change = validInput(QStringLiteral("20000001"), QStringLiteral("复方甘草片"));
        c.set(change);
        EXPECT_EQ(modifyGoods(id, change), c.refusal);
        EXPECT_EQ(value(QStringLiteral("select g_name from jxc_goods where id=?"), {id}),
                  c.refusal.isEmpty() ? QStringLiteral("复方甘草片") : QStringLiteral("甘草片"));
        // An accepted case leaves the new name behind, and the next refused case would then look
        // as if it had been written.
        execSql(QStringLiteral("update jxc_goods set g_name='甘草片' where id=?"), {id});
    }
}

// Before any stock or ledger row the average cost is only the preset purchase price, so
// correcting the preset corrects it; once the goods has history, modify leaves it alone.
TEST_F(GoodsPriceTest, AverageCostFollowsThePresetPriceUntilTheGoodsHasHistory)
{
    struct Case {
        const char* what;
        QString history;  // a statement that gives goods 20000001 its history; empty: none
        // The average wanted in g_pjjj once the preset has gone from 9 to 3.5: 3.5 where it
        // follows, 9 where it stays.
        double expected;
    };
    // A row in jxc_kcsp counts as history only with a quantity, a row in jxc_goodslist even with a
    // gl_sl of 0.
    const Case cases[] = {
        {"no history", {}, 3.5},
        {"a stock row of an empty warehouse", QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('20000001', '100001', 0)"), 3.5},
        {"stock in a warehouse", QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('20000001', '100001', 2)"), 9},
        {"a batch in stock", QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_sl) values ('20000001', '100001', 1)"), 9},
        {"a ledger row", QStringLiteral("insert into jxc_goodslist (g_sn, gl_flag, gl_sl) values ('20000001', 'cj', 0)"), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GoodsInput in = validInput(QStringLiteral("20000001"), QStringLiteral("甘草片"));
        in.jj = 9;  // the wrong first price
        ASSERT_EQ(addGoods(in, false), QString());
        const qint64 id = value(QStringLiteral("select id from jxc_goods where g_sn='20000001'")).toLongLong();
        // The history has to lie between the add and the modify, since it is the modify that looks
        // for it.
        if (!c.history.isEmpty())
            execSql(c.history);
        // The same input with only the preset changed, so nothing else can move the average.
        in.jj = 3.5;
        ASSERT_EQ(modifyGoods(id, in), QString());
        EXPECT_NEAR(number(QStringLiteral("select g_pjjj from jxc_goods where id=?"), {id}), c.expected, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select g_jj from jxc_goods where id=?"), {id}), 3.5, 1e-9);
        // The next case adds the same code again, and a history row left over would turn it into a
        // different case.
        for (const char* table : {"jxc_goods", "jxc_kcsp", "jxc_tkc", "jxc_goodslist"})
            execSql(QStringLiteral("delete from ") + QLatin1String(table));
    }
}

// A barcode another goods answers to (own, unit or extra barcode) is named before the save; the
// goods' own stored barcode and the barcodes of its own units are no question.
TEST_F(GoodsPriceTest, BarcodeOfAnotherGoodsIsAskedAboutBeforeSaving)
{
    // Three barcodes in three places: 6901 in the goods row, 6902 in a unit row and 6903 among the
    // extra barcodes.
    addGoodsRow(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("1000"), {{QStringLiteral("g_sptm"), QStringLiteral("6901")}});
    addGoodsRow(QStringLiteral("10000002"), QStringLiteral("维C银翘片"), QStringLiteral("1000"));
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs) values ('10000002', '箱', '6902', 10)"));
    execSql(QStringLiteral("insert into jxc_goodstm (g_sn, g_sptm) values ('10000002', '6903')"));

    // The second argument is the code of the goods being saved, whose own barcodes do not count.
    // Empty stands for new goods, so every match counts. Blanks around the barcode make no
    // difference.
    EXPECT_EQ(barcodeUsedBy(QStringLiteral(" 6901 "), {}), QStringLiteral("阿莫西林胶囊"));
    EXPECT_EQ(barcodeUsedBy(QStringLiteral("6902"), {}), QStringLiteral("维C银翘片"));
    EXPECT_EQ(barcodeUsedBy(QStringLiteral("6903"), QStringLiteral("10000001")), QStringLiteral("维C银翘片"));
    EXPECT_EQ(barcodeUsedBy(QStringLiteral("6903"), QStringLiteral("10000002")), QString());
    EXPECT_EQ(barcodeUsedBy(QStringLiteral("6901"), QStringLiteral("10000001")), QString());
    EXPECT_EQ(barcodeUsedBy(QString(), {}), QString());

    TF_Spxxgl_Add dialog;
    ASSERT_TRUE(dialog.openForm());
    // Confirming a class can propose a code, so the test sets its own code afterwards.
    ASSERT_TRUE(dialog.classTree->selectNode(2));
    ASSERT_TRUE(dialog.classOKClick());
    dialog.tSn->setText(QStringLiteral("10000003"));
    dialog.tName->setText(QStringLiteral("新药"));
    dialog.tSptm->setText(QStringLiteral("6903"));
    // The answer has to be in place before the click, because btnOKClick takes it while it runs.
    prompt->answers = {Prompt::Answer::No};
    EXPECT_FALSE(dialog.btnOKClick());
    ASSERT_NE(prompt->last(), nullptr);
    EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("该商品条码已经被商品“维C银翘片”使用，是否继续保存？"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods where g_sn='10000003'")), 0);

    // After a No the dialog still holds its fields, so a second click saves the same record.
    prompt->answers = {Prompt::Answer::Yes};
    EXPECT_TRUE(dialog.btnOKClick());
    EXPECT_EQ(value(QStringLiteral("select g_sptm from jxc_goods where g_sn='10000003'")), QStringLiteral("6903"));

    // A refusal comes first: nothing is asked about a record that cannot be saved.
    prompt->clear();
    // Two things are wrong at once: the name is missing and 6901 belongs to 10000001. The single
    // text recorded shows which check came first.
    dialog.tSn->setText(QStringLiteral("10000004"));
    dialog.tName->clear();
    dialog.tSptm->setText(QStringLiteral("6901"));
    EXPECT_FALSE(dialog.btnOKClick());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("商品名称必须填写！")});
}

}  // namespace
