/*
 * Drives the statistics windows for staff, goods movement and sales ranking through their own
 * buttons and tabs, then checks models, grid footers and chart points. All tests start from the
 * same small set of today's documents, so the expected figures can be worked out from SetUp.
 * Callbacks put into runModal and runReport take the place of modal dialogs and report output, so
 * they must be set before the action that uses them. Along the way each window is also captured as
 * pictures and PDFs.
 */
#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "core/ui/windowregistry.h"
#include "masterdata/accountview.h"
#include "platform/chartbuilder.h"
#include "platform/grid.h"
#include "statistics/jxctj.h"
#include "statistics/spxsph.h"
#include "statistics/statistics.h"
#include "statistics/ywycgtj.h"
#include "statistics/ywyxstj.h"
#include "tests/statistics/statsfixture.h"
#include "tests/support/shots.h"

namespace {

// Documents of today: 默认员工 handles a receipt and a sale, 李四 a second sale.
class StatWindowsTest : public StatsTest {
protected:
    // Totals the tests rely on: G1 sells 10 + 2 = 12 for 96, G3 sells 1 for 6, 13 pieces together.
    // 李四's own sale is worth 2 × 8 + 6 = 22.
    void SetUp() override
    {
        StatsTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this one has to stop
        // by itself.
        if (HasFatalFailure())
            return;
        execSql("insert into jxc_user (u_sn,u_name,u_pwd,u_jm,u_tc) values ('1002','李四','','LS',10)");
        receipt(QStringLiteral("CJ1"), today, {{"G1", 30, 5}, {"G3", 10, 4}});
        sale(QStringLiteral("XS1"), today, {{"G1", 10, 8}});
        // Entered as pending so that the staff code can be changed on the pending document;
        // approving it afterwards posts the sale under 李四.
        sale(QStringLiteral("XS2"), today, {{"G1", 2, 8}, {"G3", 1, 6}}, QStringLiteral("200002"), true);
        execSql("update jxc_lsxsd set u_sn='1002' where gl_djh='XS2'");
        EXPECT_EQ(approveSpxs(QStringLiteral("XS2")), DocResult::Done);
    }

    // Collects one field from top to bottom, so comparing the list checks the row order as well as
    // the content.
    static QStringList column(StatModel& m, const char* field)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.text(r, QLatin1String(field));
        return out;
    }
};

TEST_F(StatWindowsTest, StaffViewHandsItsStaffMemberToBothWindows)
{
    registerStatisticsWindows();
    struct Case {
        const char* what;
        QString shown;
        QString purchaseBox, salesBox;
        QStringList sales;
    };
    // A known code preselects that person in both windows; an unknown one falls back to everybody,
    // and then both sales are listed.
    const Case cases[] = {
        {"李四", "1002", "李四", "李四", {"XS2"}},
        {"a code no staff member has", "9999", "所有业务员", "所有员工", {"XS2", "XS1"}},
    };
    for (const Case& c : cases) {
        TF_Ywygl view;
        view.setShownCode(c.shown);
        QStringList boxes, sales;
        // One callback serves both windows and tells them apart by qobject_cast. It does all its
        // checks while the dialog is shown, then returns Rejected in place of a user closing it.
        view.runModal = [&](QDialog& d) {
            d.show();
            if (auto* p = qobject_cast<TF_Ywycgtj*>(&d)) {
                boxes << p->comUser->currentText();
                // Walks the enum by number, so Documents to Goods must stay consecutive; file
                // names count from 1.
                for (int t = TF_Ywycgtj::Documents; t <= TF_Ywycgtj::Goods; ++t) {
                    p->showTab(TF_Ywycgtj::Tab(t));
                    shot(*p, QStringLiteral("ywycgtj_%1").arg(t + 1));
                    p->runReport = [t](const Report& r) { pdf(r, QStringLiteral("ywycgtj_%1").arg(t + 1)); };
                    p->btn_PrinClick();
                }
            }
            if (auto* s = qobject_cast<TF_Ywyxstj*>(&d)) {
                boxes << s->comUser->currentText();
                for (const QString& djh : column(s->Q_Xstj, "djh"))
                    sales << djh;
            }
            d.hide();
            return int(QDialog::Rejected);
        };
        const QList<QAction*> actions = view.statementMenu->actions();
        ASSERT_EQ(actions.size(), 2);
        for (QAction* a : actions) {
            EXPECT_TRUE(a->isEnabled()) << c.what;
            a->trigger();
        }
        // Compared in order: the first menu action has to open the purchase window and the second
        // the sales window.
        EXPECT_EQ(boxes, (QStringList{c.purchaseBox, c.salesBox})) << c.what;
        shot(view, QStringLiteral("ywygl"));
        // Both lists are sorted because only which sales appear matters here, not their order.
        sales.sort();
        QStringList expected = c.sales;
        expected.sort();
        EXPECT_EQ(sales, expected) << c.what;
    }
}

TEST_F(StatWindowsTest, HandOverIsReadOnceAndPerformanceTabShowsCommissionAndChart)
{
    TF_Ywyxstj w;
    w.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    // The name is handed over before activation; the first FormActivate uses it up.
    w.showStaff(QStringLiteral("李四"));
    w.FormActivate();
    EXPECT_EQ(w.comUser->currentText(), QStringLiteral("李四"));
    // The next opening without a hand-over shows everyone.
    w.FormActivate();
    EXPECT_EQ(w.comUser->currentText(), QStringLiteral("所有员工"));

    w.showTab(TF_Ywyxstj::Performance);
    ASSERT_EQ(column(w.Q_Xstj5, "u_name"), (QStringList{"默认员工", "李四"}));
    EXPECT_EQ(w.cxGrid4->footerText(1), QStringLiteral("业务员数量:2"));
    // 李四 collected nothing: 10 % of nothing.
    EXPECT_DOUBLE_EQ(w.Q_Xstj5.number(1, "yfje"), 22);
    EXPECT_DOUBLE_EQ(w.Q_Xstj5.number(1, "tcje"), 0);
    // The current staff row's customers.
    EXPECT_EQ(w.Q_Xstj6.rowCount(), getSqlValue("select count(*) from jxc_khxx").toInt());
    shot(w, QStringLiteral("ywyxstj_performance"));
    w.rTb->click();
    shot(w, QStringLiteral("ywyxstj_chart"));
    w.runReport = [](const Report& r) { pdf(r, QStringLiteral("ywyxstj_performance")); };
    w.btn_Prin2Click();
    w.showTab(TF_Ywyxstj::Detail);
    // Only the first element names std::pair; the list's type is deduced from it and the braced
    // ones convert to it.
    for (auto [inner, name] : {std::pair{TF_Ywyxstj::Documents, "documents"}, {TF_Ywyxstj::GoodsSums, "goods"}, {TF_Ywyxstj::GoodsLines, "lines"}}) {
        w.showInner(inner);
        shot(w, QStringLiteral("ywyxstj_") + QLatin1String(name));
        w.runReport = [&](const Report& r) { pdf(r, QStringLiteral("ywyxstj_") + QLatin1String(name)); };
        w.btn_PrinClick();
    }
    // The chart is read after other tabs were shown, and must still hold one bar per staff member.
    const QList<ChartPoint> bars = chartShownPoints(w.chart->chart());
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[1].label, QStringLiteral("李四"));
    EXPECT_DOUBLE_EQ(bars[1].value, 22);
}

TEST_F(StatWindowsTest, MovementWindowSwitchesViewsAndThePeriodBox)
{
    // Two months back is certain to lie outside the current month, so G2 has stock but no movement
    // in it.
    receipt(QStringLiteral("CJ0"), QDate::currentDate().addMonths(-2).toString("yyyy-MM-dd"), {{"G2", 4, 6}});
    TF_Jxctj w;
    w.FormActivate();
    // isVisibleTo answers for the box itself, whether or not the window is on screen. The box
    // belongs to the summary view, so it is hidden in the detail view.
    EXPECT_FALSE(w.chkBq->isVisibleTo(&w));
    // One row per document line this month: two from CJ1, one from XS1 and two from XS2; CJ0 is
    // too old.
    EXPECT_EQ(w.Q_Jxcmx.rowCount(), 5);
    w.rHzb->click();
    EXPECT_TRUE(w.chkBq->isVisibleTo(&w));
    EXPECT_EQ(column(w.Q_Jxchz, "g_sn"), (QStringList{"G1", "G3"}));
    // Without 统计本期 the goods that did not move this month shows its balance too.
    w.chkBq->click();
    EXPECT_EQ(column(w.Q_Jxchz, "g_sn"), (QStringList{"G1", "G2", "G3"}));
    // Row 1 is now G2, with the 4 pieces of the old receipt as its balance.
    EXPECT_DOUBLE_EQ(w.Q_Jxchz.number(1, "glkc"), 4);
    shot(w, QStringLiteral("jxctj_summary"));
    w.runReport = [](const Report& r) { pdf(r, QStringLiteral("jxctj_summary")); };
    w.btnPrinClick();
    w.rMxb->click();
    shot(w, QStringLiteral("jxctj_detail"));
    w.runReport = [](const Report& r) { pdf(r, QStringLiteral("jxctj_detail")); };
    w.btnPrinClick();
}

TEST_F(StatWindowsTest, RankingTabsChartAndTheJumpToCustomers)
{
    TF_Spxsph w;
    w.FormActivate();
    ASSERT_EQ(column(w.Q_Xsph1, "g_sn"), (QStringList{"G1", "G3"}));
    // The paged ranking's footer: the goods counted and the quantity summed in SQL.
    EXPECT_EQ(w.cxGrid1->footerText(0), QStringLiteral("品种合计：2"));
    EXPECT_DOUBLE_EQ(w.cxGrid1->summaryValue(w.Q_Xsph1.record().indexOf("xssl")), 13);
    w.cxPage1->setCurrentIndex(1);
    QList<ChartPoint> points = chartShownPoints(w.DBChart_Tjh->chart());
    ASSERT_EQ(points.size(), 2);
    // The chart starts with amounts: G1 brings 12 × 8 = 96. Choosing the second entry of comNr
    // turns the same point into the quantity, 12.
    EXPECT_DOUBLE_EQ(points[0].value, 96);
    w.comNr->setCurrentIndex(1);
    w.rBzt->click();
    EXPECT_EQ(chartKind(w.DBChart_Tjh->chart()), ChartSetup::Pie);
    EXPECT_DOUBLE_EQ(chartShownPoints(w.DBChart_Tjh->chart())[0].value, 12);

    // Tab 1's current goods into tab 4.
    w.jumpToCustomers();
    // The jump has to switch the tab, fill in the goods name and run the search, since the test
    // calls none of these itself.
    EXPECT_EQ(w.pages->currentIndex(), TF_Spxsph::GoodsCustomer);
    EXPECT_EQ(w.tabs[TF_Spxsph::GoodsCustomer].bar->tName->text(), QStringLiteral("阿莫西林"));
    EXPECT_EQ(column(w.Q_Xsph6, "gsn"), (QStringList{"G1"}));
    // Every pair: the footer counts and sums what the list shows.
    w.tabs[TF_Spxsph::GoodsCustomer].bar->tName->clear();
    w.search(TF_Spxsph::GoodsCustomer);
    ASSERT_GE(w.Q_Xsph6.rowCount(), 2);
    double sold = 0;
    for (int r = 0; r < w.Q_Xsph6.rowCount(); ++r)
        sold += w.Q_Xsph6.number(r, "xssl");
    EXPECT_EQ(w.cxGrid4->footerText(1), QString::number(w.Q_Xsph6.rowCount()));
    EXPECT_DOUBLE_EQ(w.cxGrid4->summaryValue(w.Q_Xsph6.record().indexOf("xssl")), sold);
    EXPECT_DOUBLE_EQ(sold, 13);

    // Tab 3 takes the picked goods; Enter in a goods field searches.
    w.showTab(TF_Spxsph::OneGoods);
    w.cxPage3->setCurrentIndex(2);
    QLineEdit* key = w.tabs[TF_Spxsph::OneGoods].bar->tName;
    key->setText(QStringLiteral("板蓝根"));
    // No search is called here, so the rows checked next come from the Enter key alone.
    QTest::keyClick(key, Qt::Key_Return);
    EXPECT_EQ(column(w.Q_Xsph5, "khname"), (QStringList{"华康药店"}));

    // Indexed by the tab number, so the names must keep the order of the Tab enum, starting with
    // Basic.
    const char* shots[] = {"basic", "class", "onegoods", "customers", "slow"};
    for (int t = TF_Spxsph::Basic; t <= TF_Spxsph::SlowMovers; ++t) {
        w.showTab(TF_Spxsph::Tab(t));
        shot(w, QStringLiteral("spxsph_") + QLatin1String(shots[t]));
        w.runReport = [&](const Report& r) { pdf(r, QStringLiteral("spxsph_") + QLatin1String(shots[t])); };
        w.print(TF_Spxsph::Tab(t));
    }
    w.showTab(TF_Spxsph::SlowMovers);
    // By the formula below G1 reaches 12 × 100 ÷ (30 + 18) = 25, so the slower G3 comes first; its
    // 5.263 is rounded to two places.
    ASSERT_EQ(w.Q_Xsph7.rowCount(), 2);
    // G3: 1 sold × 100 ÷ (10 bought + 9 in stock).
    EXPECT_EQ(w.Q_Xsph7.text(0, "g_sn"), QStringLiteral("G3"));
    EXPECT_DOUBLE_EQ(w.Q_Xsph7.number(0, "zzbl"), 5.26);
}

}  // namespace
