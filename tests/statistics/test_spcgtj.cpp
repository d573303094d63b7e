/*
 * Runs the purchase statistics window TF_Spcgtj and compares its lists, footers, chart and printed
 * reports with a small ledger whose figures can be worked out by hand. The fixture writes the
 * documents, then a test opens the window, moves between tabs or calls a button's handler, and
 * reads the models behind the grids. Dialogs are answered by the function held in answer, and
 * reports collect in shown. Changes to rights, operators or suppliers have to come before the
 * query that should see them.
 */
#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include "core/ui/combos.h"
#include "platform/chartbuilder.h"
#include "platform/grid.h"
#include "statistics/spcgtj.h"
#include "tests/statistics/statsfixture.h"

namespace {

// Holds one window per test. The ledger gives four purchase rows: CJ1 with two goods, CJ2 and CT1
// with one each. The sale XS1 is there to be left out of them.
class SpcgtjTest : public StatsTest {
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        // A failed ASSERT in the base SetUp ends only that function, so without this check the
        // documents would be written onto a half-built fixture.
        if (HasFatalFailure())
            return;
        receipt(QStringLiteral("CJ1"), today, {{"G1", 30, 5}, {"G3", 10, 4}});
        // CJ2 differs in both supplier and warehouse, so the supplier, warehouse and
        // bound-operator checks can each single it out.
        receipt(QStringLiteral("CJ2"), today, {{"G2", 5, 6}}, QStringLiteral("200002"), QStringLiteral("100002"));
        purchaseReturn(QStringLiteral("CT1"), today, {{"G1", 10, 5}});
        sale(QStringLiteral("XS1"), today, {{"G1", 1, 8}});
    }

    TF_Spcgtj& open()
    {
        // A second call destroys the earlier window, so a reference from the first must not be
        // used after it.
        window = std::make_unique<TF_Spcgtj>();
        hook(*window);
        window->FormActivate();
        return *window;
    }

    QStringList column(StatModel& m, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.text(r, field);
        return out;
    }

    std::unique_ptr<TF_Spcgtj> window;
};

TEST_F(SpcgtjTest, ReturnNetsAgainstReceiptInGoodsAndClassSums)
{
    TF_Spcgtj& w = open();
    // Receipts and returns only, newest first; the label stands alone with the count beside it.
    EXPECT_EQ(w.Q_GList10.rowCount(), 4);
    EXPECT_EQ(w.Q_GList10.text(0, "gl_djh"), QStringLiteral("CT1"));
    EXPECT_EQ(w.cxGrid1->footerText(0), QStringLiteral("合计数："));
    EXPECT_EQ(w.cxGrid1->footerText(1), QStringLiteral("4"));
    // The return counts negative: 45 bought less 10 back is 35 pieces, and 220 less 50 is 170 in
    // money.
    EXPECT_NEAR(w.cxGrid1->summaryValue(9), 30 + 10 + 5 - 10, 1e-9);
    EXPECT_NEAR(w.cxGrid1->summaryValue(14), 150 + 40 + 30 - 50, 1e-9);

    w.showTab(TF_Spcgtj::PerGoods);
    ASSERT_EQ(column(w.Q_GHZ, "g_sn"), (QStringList{"G1", "G2", "G3"}));
    // G1 nets to 30 − 10 = 20 pieces; the sale of 1 does not touch it.
    EXPECT_NEAR(w.Q_GHZ.number(0, "sl"), 20, 1e-9);
    EXPECT_NEAR(w.Q_GHZ.number(0, "zje"), 100, 1e-9);
    EXPECT_EQ(w.cxGrid2->footerText(0), QStringLiteral("品种合计："));
    EXPECT_EQ(w.cxGrid2->footerText(1), QStringLiteral("3"));

    w.showTab(TF_Spcgtj::PerClass);
    ASSERT_EQ(column(w.Q_GHZ2, "gcname"), (QStringList{"抗生素", "头孢", "中成药"}));
    EXPECT_NEAR(w.Q_GHZ2.number(0, "sl"), 20, 1e-9);
    EXPECT_NEAR(w.cxGrid3->summaryValue(4), 150 + 40 + 30 - 50, 1e-9);

    w.showTab(TF_Spcgtj::Chart);
    QChart* chart = w.DBChart_Tjh->chart();
    // left(8) keeps the year and month with their dashes, so 2026-03-15 gives 2026-03-01, the
    // first day of the period.
    EXPECT_EQ(chart->title(), QStringLiteral("分类采购额(") + today.left(8) + QStringLiteral("01至") + today + QStringLiteral(")"));
    const QList<ChartPoint> bars = chartShownPoints(chart);
    ASSERT_EQ(bars.size(), 3);
    EXPECT_EQ(bars[0].label, QStringLiteral("抗生素"));
    EXPECT_NEAR(bars[0].value, 100, 1e-9);
    w.rBzt->click();
    EXPECT_EQ(chartKind(chart), ChartSetup::Pie);
    EXPECT_NEAR(chartShownPoints(chart)[2].value, 40, 1e-9);
}

TEST_F(SpcgtjTest, AdvancedFilterGovernsOneRunOnly)
{
    TF_Spcgtj& w = open();
    struct Case {
        const char* what;
        std::function<void(TF_Spcgtj_Cx&)> set;
        QStringList numbers;
    };
    const Case cases[] = {
        {"退货单", [](TF_Spcgtj_Cx& d) { d.comDj->setCurrentText(QStringLiteral("退货单")); }, {"CT1"}},
        {"进货单", [](TF_Spcgtj_Cx& d) { d.comDj->setCurrentText(QStringLiteral("进货单")); }, {"CJ2", "CJ1", "CJ1"}},
        {"supplier text", [](TF_Spcgtj_Cx& d) { d.tGhs->setText(QStringLiteral("yzy")); }, {"CJ2"}},
        {"picked supplier",
         [](TF_Spcgtj_Cx& d) {
             // The supplier is picked from the panel here, not typed. CJ1 is expected twice, once
             // for each of its goods.
             d.panelGhs->filter(QStringLiteral("甲"));
             d.panelGhs->pick();
         },
         {"CT1", "CJ1", "CJ1"}},
        {"warehouse", [](TF_Spcgtj_Cx& d) { d.comCk->setCurrentIndex(findComboSn(d.comCk, QStringLiteral("100002"))); }, {"CJ2"}},
    };
    for (const Case& c : cases) {
        // The function refers to the loop's c, so it is set anew in each round and replaced after
        // the loop.
        answer = [&](QDialog& d) {
            c.set(static_cast<TF_Spcgtj_Cx&>(d));
            return int(QDialog::Accepted);
        };
        w.btn_Search1Click();
        QStringList got = column(w.Q_GList10, "gl_djh");
        // Rows of one date come in id order, newest first.
        EXPECT_EQ(got, c.numbers) << c.what;
        EXPECT_TRUE(w.advanced.isEmpty()) << c.what;
        // F2 again: every supplier, kind and warehouse.
        w.btnSearch1Click();
        EXPECT_EQ(w.Q_GList10.rowCount(), 4) << c.what;
    }
    // Not on the class tab.
    w.showTab(TF_Spcgtj::PerClass);
    int opened = 0;
    // Counts the dialogs that open, so a count of 0 shows that the button opened none on this tab.
    answer = [&](QDialog&) { return ++opened, int(QDialog::Accepted); };
    w.btn_Search1Click();
    EXPECT_EQ(opened, 0);
}

TEST_F(SpcgtjTest, ClassTabsIgnoreGoodsKeyAndCountDeletedSuppliers)
{
    TF_Spcgtj& w = open();
    execSql("delete from jxc_ghsxx where ghs_sn='200002'");
    w.bar->tName->setText(QStringLiteral("阿莫"));
    w.btnSearch1Click();
    EXPECT_EQ(column(w.Q_GList10, "g_sn"), (QStringList{"G1", "G1"}));
    w.showTab(TF_Spcgtj::PerClass);
    // 头孢 was bought from the deleted supplier B: it counts here only.
    EXPECT_EQ(column(w.Q_GHZ2, "gcname"), (QStringList{"抗生素", "头孢", "中成药"}));
    w.bar->tName->clear();
    // The key is cleared first, so that G2 is missing because of its deleted supplier and not
    // because of the typed 阿莫.
    w.showTab(TF_Spcgtj::PerGoods);
    EXPECT_EQ(column(w.Q_GHZ, "g_sn"), (QStringList{"G1", "G3"}));
}

TEST_F(SpcgtjTest, OperatorWarehousesLimitEveryTabAndTheDialog)
{
    logInBoundOperator("100002");
    TF_Spcgtj& w = open();
    EXPECT_EQ(column(w.Q_GList10, "gl_djh"), QStringList{"CJ2"});
    w.showTab(TF_Spcgtj::PerClass);
    EXPECT_EQ(column(w.Q_GHZ2, "gcname"), QStringList{"头孢"});
    // The dialog opens from this tab but not from the class tab, so go back before asking for it.
    w.showTab(TF_Spcgtj::Detail);
    QStringList offered;
    answer = [&](QDialog& d) {
        auto& cx = static_cast<TF_Spcgtj_Cx&>(d);
        for (int i = 0; i < cx.comCk->count(); ++i)
            offered << cx.comCk->itemText(i);
        return int(QDialog::Rejected);
    };
    w.btn_Search1Click();
    EXPECT_EQ(offered, QStringList{"二号库"});
}

TEST_F(SpcgtjTest, WithoutCostRightPricesHideAndReprintUsesThePlainTemplate)
{
    // The seventh of the 64 characters is the cost price right: six ones, a zero, then 57 ones.
    // The parameters are loaded after the update so that rightCbj takes it up.
    execSql("update jxc_role set qtcz=? where r_sn='100001'", {QString(QString(6, '1') + '0' + QString(57, '1'))});
    loadSysPara();
    csHs = QStringLiteral("1");
    ASSERT_FALSE(rightCbj);
    TF_Spcgtj& w = open();
    QTableView* v = w.cxGrid1->view();
    for (int c : {8, 10, 11, 12, 13, 14})  // 单价, 金额, 税率, 含税单价, 税额, 总金额
        EXPECT_TRUE(v->isColumnHidden(c)) << c;
    EXPECT_FALSE(v->isColumnHidden(9));
    EXPECT_FALSE(w.btn_Prin->isEnabled());
    // Called directly although the button is disabled, so the handler has to refuse by itself.
    w.btn_PrinClick();
    EXPECT_TRUE(shown.empty());
    // The return's reprint goes through cgth2 (no cost prices), which carries the return's lines.
    w.btn_ChaKanClick();
    // The current row after opening is the first, CT1, which has a single line.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].fileName().endsWith(QStringLiteral("cgth2.xml"))) << shown[0].fileName().toStdString();
    EXPECT_EQ(shown[0].data.rows.size(), 1);
}

TEST_F(SpcgtjTest, PrintedLayoutsCarryTheirRowsAndQuotedDates)
{
    TF_Spcgtj& w = open();
    for (TF_Spcgtj::Tab tab : {TF_Spcgtj::Detail, TF_Spcgtj::PerGoods, TF_Spcgtj::PerClass, TF_Spcgtj::Chart}) {
        w.showTab(tab);
        w.btn_PrinClick();
    }
    // Reports come in tab order: shown[0] is the detail, shown[1] the goods, shown[2] the classes.
    ASSERT_EQ(shown.size(), 3u);  // the chart prints nothing
    EXPECT_EQ(shown[0].title, QStringLiteral("商品采购统计"));
    EXPECT_EQ(shown[0].data.rows.size(), 4);
    EXPECT_EQ(shown[0].variable("date2"), QLatin1Char('\'') + today + QLatin1Char('\''));
    EXPECT_EQ(shown[1].title, QStringLiteral("商品采购汇总表"));
    EXPECT_EQ(shown[2].title, QStringLiteral("商品采购分类汇总表"));
    EXPECT_EQ(shown[2].data.rows.size(), 3);
}

}  // namespace
