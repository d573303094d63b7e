/*
 * Checks the sales statistics window TF_Spxstj, and the selects behind it, against a ledger of
 * receipts, sales and returns dated today. The window tests prepare the ledger, open the window
 * and steer it through tabs, inner views, boxes and handlers before reading the models and grid
 * footers; others hand filters to the selects directly. Expected figures are worked out from the
 * seeded lines or summed from the ledger by a separate query. Current rows matter, since the
 * customer's own lists, the single-goods analysis and the reprint follow the row selected in a
 * grid.
 */
#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "platform/chartbuilder.h"
#include "platform/grid.h"
#include "statistics/spxstj.h"
#include "statistics/spxstj_fx.h"
#include "statistics/spxstjrules.h"
#include "tests/statistics/statsfixture.h"

namespace {

// Five sale and return rows reach the lists: XS1 with G1 and G2, XS2 with G3 and G4, XT1 with G1.
// XS1 and XT1 belong to customer 200002, 华康药店, and XS2 to 100001, 普通客户.
class SpxstjTest : public StatsTest {
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        // An ASSERT that fails in the base SetUp ends only that function; without this check the
        // seeding would go on.
        if (HasFatalFailure())
            return;
        // The receipt has to be written before the update below, or it would put A back on the
        // goods.
        receipt(QStringLiteral("CJ1"), today, {{"G1", 30, 5}, {"G2", 10, 6}, {"G3", 10, 4}, {"G4", 10, 3}});
        purchaseReturn(QStringLiteral("CT1"), today, {{"G1", 10, 5}});
        // The receipt recorded A on its goods; G1, G2 and G4 are B's as far as the goods say.
        execSql(QStringLiteral("update jxc_goods set ghs_sn='200002' where g_sn in ('G1','G2','G4')"));
        sale(QStringLiteral("XS1"), today, {{"G1", 10, 8}, {"G2", 2, 9}});
        sale(QStringLiteral("XS2"), today, {{"G3", 4, 6}, {"G4", 1, 5}}, QStringLiteral("100001"));
        customerReturn(QStringLiteral("XT1"), today, {{"G1", 3, 8}});
    }

    TF_Spxstj& open()
    {
        // The fixture owns the window. Opening another destroys the first and invalidates
        // references to it, while FormActivate may be called again on the same one to take up
        // changed rights and warehouses.
        window = std::make_unique<TF_Spxstj>();
        hook(*window);
        window->FormActivate();
        return *window;
    }

    // The rows of a list as field values, keyed by the first field named.
    static QMap<QString, double> byKey(StatModel& m, const QString& key, const QString& field)
    {
        // Rows sharing a key add up, so two customers of one name would show as one sum. An absent
        // key reads as 0 through value(), so absence has to be tested with contains or rowOf.
        QMap<QString, double> out;
        for (int r = 0; r < m.rowCount(); ++r)
            out[m.text(r, key)] += m.number(r, field);
        return out;
    }

    std::unique_ptr<TF_Spxstj> window;
};

TEST_F(SpxstjTest, SaleAndPartialReturnNetInGoodsClassAndCustomerLists)
{
    TF_Spxstj& w = open();
    // Detail: this month's sale and return rows, newest first, with footers from the ledger.
    EXPECT_EQ(w.Q_Sptj1.rowCount(), 5);
    EXPECT_EQ(w.cxGrid1->footerText(0), QStringLiteral("合计：5"));
    // 10 + 2 + 4 + 1 sold less 3 returned is 14: the return lowers the footer.
    EXPECT_NEAR(w.cxGrid1->summaryValue(8), 10 + 2 + 4 + 1 - 3, 1e-9);
    EXPECT_NEAR(w.cxGrid1->summaryValue(14), ledger("gl_zje", "gl_flag in ('xs','xt')"), 1e-9);
    EXPECT_NEAR(w.cxGrid1->summaryValue(15), ledger("gl_lr", "gl_flag in ('xs','xt')"), 1e-9);
    // The rate is recomputed from the same row's profit and amount, so it has to hold on the
    // return row as well.
    for (int r = 0; r < w.Q_Sptj1.rowCount(); ++r)
        EXPECT_NEAR(w.Q_Sptj1.number(r, "lrl"), statRate(w.Q_Sptj1.number(r, "gl_lr"), w.Q_Sptj1.number(r, "gl_je")), 1e-9);

    w.showInner(TF_Spxstj::PerGoods);
    const auto goods = byKey(w.Q_Sptj2, "g_sn", "sl");
    EXPECT_NEAR(goods.value("G1"), 7, 1e-9);
    EXPECT_NEAR(goods.value("G2"), 2, 1e-9);
    EXPECT_EQ(w.cxGrid2->footerText(0), QStringLiteral("品种合计：4"));
    const int g1 = w.Q_Sptj2.rowOf("g_sn", "G1");
    // The name comes from the supplier on the goods, B, although the receipt was A's.
    EXPECT_EQ(w.Q_Sptj2.text(g1, "ghsname"), QStringLiteral("乙制药厂"));
    EXPECT_NEAR(w.Q_Sptj2.number(g1, "zje"), 56, 1e-9);
    // The rate belongs to the summed profit and amount; it is not an average of the rates of G1's
    // two rows.
    const double lr = ledger("gl_lr", "g_sn='G1' and gl_flag in ('xs','xt')"), je = ledger("gl_je", "g_sn='G1' and gl_flag in ('xs','xt')");
    EXPECT_NEAR(w.Q_Sptj2.number(g1, "lrl"), statRate(lr, je), 1e-9);

    w.showInner(TF_Spxstj::PerClass);
    const auto classes = byKey(w.Q_Sptj3, "gcname", "sl");
    // 头孢 is a child of 抗生素 but keeps its own row: the parent shows 7, not 9.
    EXPECT_NEAR(classes.value("抗生素"), 7, 1e-9);
    EXPECT_NEAR(classes.value("头孢"), 2, 1e-9);
    EXPECT_NEAR(classes.value("中成药"), 4, 1e-9);

    w.showTab(2);
    const auto customers = byKey(w.Q_Sptj4, "khname", "xssl");
    EXPECT_NEAR(customers.value("华康药店"), 10 + 2 - 3, 1e-9);
    EXPECT_NEAR(customers.value("普通客户"), 5, 1e-9);
    EXPECT_EQ(w.cxGrid31->footerText(0), QStringLiteral("客户数：2"));
    // The customer's goods: the current customer is the first by code (普通客户), then 华康药店.
    w.cxGrid31->view()->setCurrentIndex(w.Q_Sptj4.index(w.Q_Sptj4.rowOf("ghs_sn", "200002"), 0));
    // The view follows the current customer, so the row is selected before the view is shown.
    w.showCustomerView(TF_Spxstj::CustomerGoods);
    EXPECT_NEAR(byKey(w.Q_Sptj8, "g_sn", "xssl").value("G1"), 7, 1e-9);
    w.showCustomerView(TF_Spxstj::CustomerDetail);
    // XS1's two lines and XT1's one.
    EXPECT_EQ(w.Q_Sptj7.rowCount(), 3);
}

// The lists' selects read without the window: each condition of the first tab narrows the rows
// it names, and the partner tabs sum per partner.
TEST_F(SpxstjTest, ListSelectsNarrowByEachConditionWithoutTheWindow)
{
    const QDate d = QDate::currentDate();
    auto rows = [](const PagedSelect& q) {
        StatModel m;
        m.setQuery(q);
        // totalRows counts the whole list, where rowCount would give only the rows read so far.
        return m.totalRows();
    };
    struct Case {
        const char* name;
        SaleStatFilter f;
        int detailRows;
    };
    // The seeded sales and returns are dated today, so one day covers them. 阿莫 finds G1 sold and
    // returned, 2 rows. Class 1000001 finds 4: G1 twice, G2, and G4, whose class 21000001 contains
    // the code. A warehouse left unset is no condition, whereas an explicit empty one excludes
    // everything.
    const Case cases[] = {
        {"whole month", {.from = d, .to = d}, 5},
        {"returns only", {.from = d, .to = d, .kind = QStringLiteral("退货单")}, 1},
        {"sales only", {.from = d, .to = d, .kind = QStringLiteral("销售单")}, 4},
        {"customer", {.from = d, .to = d, .customerSn = QStringLiteral("100001")}, 2},
        {"goods key", {.from = d, .to = d, .goodsKey = QStringLiteral("阿莫")}, 2},
        {"class and its children", {.from = d, .to = d, .classSn = QStringLiteral("1000001")}, 4},
        {"an empty warehouse box matches nothing", {.from = d, .to = d, .warehouse = QString()}, 0},
        {"another period", {.from = d.addYears(-1), .to = d.addYears(-1).addDays(1)}, 0},
    };
    // The per-goods list found goods by goods shows the grouping's rows and figures.
    const auto figures = [](const PagedSelect& q) {
        StatModel m;
        m.setQuery(q);
        // Without this, only the first page would be compared.
        m.loadAll();
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) {
            QString row = m.text(r, "g_sn") + QLatin1Char('|') + m.text(r, "gname") + QLatin1Char('|') + m.text(r, "ghsname");
            // Four fixed decimals keep tiny differences between two ways of summing from failing
            // the text comparison.
            for (const char* f : {"sl", "je", "taxje", "zje", "lr"})
                row += QLatin1Char('|') + QString::number(m.number(r, f), 'f', 4);
            out << row;
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows(saleDetailQuery(c.f)), c.detailRows);
        const QStringList grouped = figures(saleGoodsQuery(c.f, true));
        // The lists are compared in order, so both selects must sort alike as well as agree on the
        // figures.
        EXPECT_EQ(figures(saleGoodsQuery(c.f)), grouped);
        EXPECT_EQ(grouped.isEmpty(), c.detailRows == 0);
    }
    // Customer 100001 bought G3 and G4, both on XS2.
    EXPECT_EQ(rows(saleGoodsQuery({.from = d, .to = d, .customerSn = QStringLiteral("100001")})), 2);

    StatModel customers;
    customers.setQuery(customerSalesQuery({.from = d, .to = d}));
    ASSERT_EQ(customers.rowCount(), 2);
    EXPECT_NEAR(customers.number(customers.rowOf("ghs_sn", "200002"), "xssl"), 10 + 2 - 3, 1e-9);
    StatModel goods;
    goods.setQuery(customerGoodsQuery({.from = d, .to = d}, QStringLiteral("200002")));
    EXPECT_NEAR(goods.number(goods.rowOf("g_sn", "G1"), "xssl"), 7, 1e-9);
    StatModel suppliers;
    suppliers.setQuery(supplierSalesQuery({.from = d, .to = d, .zone = QStringLiteral("东北")}));
    ASSERT_EQ(suppliers.rowCount(), 1);
    EXPECT_EQ(suppliers.text(0, "ghs_sn"), QStringLiteral("200002"));
}

// Found goods by goods, the per-goods list shows its first page before its count and footer,
// which must then count and sum every goods of the period: 150 more goods sold today.
TEST_F(SpxstjTest, PerGoodsListCountsAndSumsEveryGoodsAfterItsFirstPage)
{
    // Codes H100 to H249: together with the four seeded goods, more than one page holds.
    execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < 149) "
                           "insert into jxc_goods (g_sn, g_name, gc_sn, ghs_sn) select 'H' || cast(100 + i as varchar(8)), '货', '1000', '200002' from n"));
    // A code whose number divides by 7 becomes a return, such as H105 or H245. That makes 21
    // returns and 129 sales, so the sales-only case must drop 21 of these goods.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, gl_sl, gl_je, gl_taxje, gl_zje, gl_lr, ck_sn, "
                           "ck_name, u_name, ghs_sn) select case when cast(substr(g_sn, 2) as integer) % 7 = 0 then 'xt' else 'xs' end, "
                           "'XS8' || g_sn, ?, g_sn, g_name, 2, 3, 0.5, 3.5, 1, '100001', '主仓库', '', '100001' from jxc_goods where g_sn like 'H%'"),
            {today});
    const QDate d = QDate::fromString(today, QStringLiteral("yyyy-MM-dd"));
    // arg fills both places of %1. The upper bound runs to the day's last second, so rows with a
    // time of day count too.
    const QString sold = QStringLiteral("gl_kdrq>='%1' and gl_kdrq<='%1 23:59:59'").arg(today);
    struct Case {
        const char* what;
        QString kind, flags;
    };
    const Case cases[] = {{"sales and returns", {}, QStringLiteral("('xs','xt')")}, {"sales only", QStringLiteral("销售单"), QStringLiteral("('xs')")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString rows = QStringLiteral("gl_flag in ") + c.flags + QStringLiteral(" and ") + sold;
        StatModel m;
        // The grouped select gives the model its columns first; showSaleGoods then shows the list
        // under test with the case's kind.
        m.setQuery(saleGoodsQuery({.from = d, .to = d}, true));
        // Columns 3 to 7 are sl, je, taxje, zje and lr; plain below names their ledger fields in
        // the same order, so the two must change together.
        const QList<int> columns{3, 4, 5, 6, 7};
        m.setSummedColumns(columns);
        showSaleGoods(m, {.from = d, .to = d, .kind = c.kind});
        // Pending means that the page is shown while count and footer are still to be read;
        // finishSummary brings them in.
        EXPECT_TRUE(m.summaryPending());
        EXPECT_EQ(m.rowCount(), PagedQueryModel::kPageSize);
        m.finishSummary();
        // 154 goods for both kinds and 133 for sales only, since the four seeded goods each have a
        // sale.
        EXPECT_EQ(m.totalRows(), getSqlValue(QStringLiteral("select count(distinct g_sn) from jxc_goodslist where ") + rows).toInt());
        const char* const plain[] = {"gl_sl", "gl_je", "gl_taxje", "gl_zje", "gl_lr"};
        QList<double> footer;
        for (int i = 0; i < columns.size(); ++i) {
            footer << m.columnSum(columns[i]);
            EXPECT_NEAR(footer[i], ledger(QLatin1String(plain[i]), rows), 1e-6) << plain[i];
        }
        m.loadAll();
        ASSERT_EQ(m.rowCount(), m.totalRows());
        for (int i = 0; i < columns.size(); ++i) {
            double shown = 0;
            for (int r = 0; r < m.rowCount(); ++r)
                shown += m.data(m.index(r, columns[i]), Qt::EditRole).toDouble();
            EXPECT_NEAR(shown, footer[i], 1e-6) << plain[i];
        }
    }
    // Printed, the window's list is every goods with its figures, not the rows read so far.
    rightCbj = rightSj = true;
    // Both rights are set before the window opens, as the print button needs the cost and the sale
    // price right.
    TF_Spxstj& w = open();
    w.showInner(TF_Spxstj::PerGoods);
    // The rest of the list is still unread when printing starts, so the report has to bring in
    // rows the grid has not loaded.
    ASSERT_EQ(w.Q_Sptj2.rowCount(), PagedQueryModel::kPageSize);
    ASSERT_TRUE(w.btn_Prin->isEnabled());
    w.btn_PrinClick();
    ASSERT_EQ(shown.size(), 1u) << prompt->texts().join(QLatin1Char('|')).toStdString();
    const ReportData& printed = shown[0].data;
    EXPECT_EQ(printed.rows.size(), getSqlValue(QStringLiteral("select count(distinct g_sn) from jxc_goodslist where gl_flag in ('xs','xt') and ") + sold).toInt());
    double zje = 0;
    for (int r = 0; r < printed.rows.size(); ++r)
        zje += printed.value(r, QStringLiteral("zje")).toDouble();
    EXPECT_NEAR(zje, ledger("gl_zje", QStringLiteral("gl_flag in ('xs','xt') and ") + sold), 1e-6);
}

TEST_F(SpxstjTest, ASaleAndItsWholeReturnNetToZeroCostInTheFooters)
{
    // All of XS2's G3 comes back at the cost it went out with.
    const double unitCost = ledger("gl_zcb", "gl_djh='XS2' and g_sn='G3'") / 4;
    // A zero cost would let the footers net to 0 without testing anything.
    ASSERT_GT(unitCost, 0);
    customerReturn(QStringLiteral("XT2"), today, {{"G3", 4, 6, unitCost}}, QStringLiteral("100001"));
    TF_Spxstj& w = open();
    // Footers are addressed by column number, so the number is looked up from the field name.
    const int cost = w.Q_Sptj1.record().indexOf(QStringLiteral("gl_zcb"));
    // All rows: the sales' cost less the returns' cost, the ledger's rows as they stand.
    EXPECT_NEAR(w.cxGrid1->summaryValue(cost), ledger("gl_zcb", "gl_flag='xs'") - ledger("gl_zcb", "gl_flag='xt'"), 1e-9);
    // A plain sum of the column would therefore add the return's cost instead of taking it off.
    EXPECT_NEAR(ledger("gl_zcb", "gl_djh='XT2'"), 4 * unitCost, 1e-9);  // stored unsigned
    // G3 alone: sold 4, all returned.
    w.bar1->tName->setText(QStringLiteral("G3"));
    w.btnSearch1Click();
    ASSERT_EQ(w.Q_Sptj1.rowCount(), 2);
    // Compared as text, so that a minus sign before the zero would fail.
    EXPECT_EQ(w.cxGrid1->footerText(cost), QStringLiteral("0.00"));
    EXPECT_NEAR(w.cxGrid1->summaryValue(w.Q_Sptj1.record().indexOf(QStringLiteral("gl_lr"))), 0, 1e-9);

    // The customer's own detail list nets the same way.
    w.showTab(2);
    // 普通客户 has three rows now: G3 out, G4 out and G3 back.
    w.cxGrid31->view()->setCurrentIndex(w.Q_Sptj4.index(w.Q_Sptj4.rowOf("ghs_sn", "100001"), 0));
    w.showCustomerView(TF_Spxstj::CustomerDetail);
    const int subCost = w.Q_Sptj7.record().indexOf(QStringLiteral("gl_zcb"));
    EXPECT_NEAR(w.cxGrid32->summaryValue(subCost), ledger("gl_zcb", "gl_djh='XS2' and g_sn='G4'"), 1e-9);  // G3 went back
}

TEST_F(SpxstjTest, SupplierTabCountsPurchasesUnderLedgerSupplierAndSalesUnderGoodsSupplier)
{
    TF_Spxstj& w = open();
    w.showTab(1);
    // rowOf gives -1 for a supplier that is not listed; the ASSERTs below stop the test before
    // such a row is read.
    const int a = w.Q_Sptj5.rowOf("ghs_sn", "200001"), b = w.Q_Sptj5.rowOf("ghs_sn", "200002");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Everything was bought from A, but G1, G2 and G4 are recorded under B.
    EXPECT_NEAR(w.Q_Sptj5.number(a, "jhsl"), 30 + 10 + 10 + 10 - 10, 1e-9);
    // A keeps only G3 as its goods, and 4 of it were sold.
    EXPECT_NEAR(w.Q_Sptj5.number(a, "xssl"), 4, 1e-9);
    EXPECT_NEAR(w.Q_Sptj5.number(b, "jhsl"), 0, 1e-9);
    // G1, G2 and G4 together: 13 sold less 3 back is 10.
    EXPECT_NEAR(w.Q_Sptj5.number(b, "xssl"), 10 + 2 + 1 - 3, 1e-9);
    // No purchases: the completion rate is 0, not a division error.
    EXPECT_EQ(w.Q_Sptj5.number(b, "xswcl"), 0);
    EXPECT_NEAR(w.Q_Sptj5.number(a, "xswcl"), statRate(4, 50), 1e-9);
    // Every supplier is listed, also without figures.
    EXPECT_EQ(w.Q_Sptj5.rowCount(), getSqlValue("select count(*) from jxc_ghsxx").toInt());

    // Picking B lists the rows of B's goods: purchases and sales.
    w.panelGhs->selectCode("200002");
    // The rows below go by the supplier on the goods for purchases too, so B shows receipt lines
    // here although its purchase sum above is 0.
    w.panelGhs->pick();
    EXPECT_EQ(w.tghs->text(), QStringLiteral("乙制药厂"));
    EXPECT_EQ(w.Q_Sptj5.rowCount(), 1);
    EXPECT_EQ(w.Q_Sptj6.rowCount(), 8);  // G1, G2, G4: three receipt lines, the return, four sale and return lines
    // Back to the full list, so that the region alone narrows it next.
    w.allSuppliers();
    EXPECT_GT(w.Q_Sptj5.rowCount(), 1);

    // The region condition of "高级查询".
    answer = [](QDialog& d) {
        auto& g = static_cast<TF_Spxstj_Ghs&>(d);
        g.comDq->setCurrentText(QStringLiteral("东北"));
        return int(QDialog::Rejected);  // either button takes the conditions
    };
    w.btnGjcxClick();
    ASSERT_EQ(w.Q_Sptj5.rowCount(), 1);
    EXPECT_EQ(w.Q_Sptj5.text(0, "ghs_sn"), QStringLiteral("200002"));
}

// Rows count only through the joins: a goods gone from the goods list takes its rows out of every
// list and footer, a goods whose supplier is unknown keeps its sums with no supplier name but
// counts under no supplier, and a customer gone from the customer list leaves the customer tab.
TEST_F(SpxstjTest, RowsOfGoneGoodsSuppliersAndCustomersCountOnlyWhereJoined)
{
    // The three changes come before opening, so the window's first queries already meet them.
    execSql("delete from jxc_goods where g_sn='G4'");
    execSql("update jxc_goods set ghs_sn='299999' where g_sn='G2'");
    execSql("delete from jxc_khxx where kh_sn='100001'");
    TF_Spxstj& w = open();
    // XS2's G4 line drops out with its goods; its G3 line stays even though the customer is gone.
    EXPECT_EQ(w.cxGrid1->footerText(0), QStringLiteral("合计：4"));
    EXPECT_NEAR(w.cxGrid1->summaryValue(8), 10 + 2 + 4 - 3, 1e-9);
    EXPECT_NEAR(w.cxGrid1->summaryValue(14), ledger("gl_zje", "gl_flag in ('xs','xt') and g_sn<>'G4'"), 1e-9);

    w.showInner(TF_Spxstj::PerGoods);
    EXPECT_EQ(w.Q_Sptj2.rowCount(), 3);
    EXPECT_EQ(w.Q_Sptj2.rowOf("g_sn", "G4"), -1);
    const int g2 = w.Q_Sptj2.rowOf("g_sn", "G2");
    ASSERT_GE(g2, 0);
    // The supplier code 299999 leads to no supplier, so the name is empty while the sum remains.
    EXPECT_EQ(w.Q_Sptj2.text(g2, "ghsname"), QString());
    EXPECT_NEAR(w.Q_Sptj2.number(g2, "sl"), 2, 1e-9);

    w.showInner(TF_Spxstj::PerClass);
    const auto classes = byKey(w.Q_Sptj3, "gcname", "sl");
    // 外购类 is G4's class, and no other goods sold here belongs to it.
    EXPECT_FALSE(classes.contains(QStringLiteral("外购类")));
    EXPECT_NEAR(classes.value("头孢"), 2, 1e-9);

    w.showTab(1);
    // Of A's 50 purchased pieces, G2's 10 and G4's 10 are lost to the joins, leaving 30.
    const int a = w.Q_Sptj5.rowOf("ghs_sn", "200001"), b = w.Q_Sptj5.rowOf("ghs_sn", "200002");
    // Purchases too need the goods' supplier: G2's receipt line counts nowhere now.
    EXPECT_NEAR(w.Q_Sptj5.number(a, "jhsl"), 30 + 10 - 10, 1e-9);
    EXPECT_NEAR(w.Q_Sptj5.number(a, "xssl"), 4, 1e-9);
    // G2's 2 and G4's 1 no longer reach B, leaving G1's 10 − 3 = 7.
    EXPECT_NEAR(w.Q_Sptj5.number(b, "xssl"), 10 - 3, 1e-9);

    w.showTab(2);
    // XS2's G3 line is still in the ledger, but no customer record is left to carry it.
    EXPECT_EQ(w.cxGrid31->footerText(0), QStringLiteral("客户数：1"));
    EXPECT_NEAR(byKey(w.Q_Sptj4, "khname", "xssl").value("华康药店"), 10 + 2 - 3, 1e-9);
}

TEST_F(SpxstjTest, ChartFollowsClassRowsAndSwitchesWithoutQuery)
{
    TF_Spxstj& w = open();
    w.showInner(TF_Spxstj::Chart);
    QChart* chart = w.DBChart_Tjh->chart();
    EXPECT_EQ(chartKind(chart), ChartSetup::Bar);
    EXPECT_EQ(chart->title(), QStringLiteral("分类销售额(") + today.left(8) + QStringLiteral("01至") + today
                                  + QStringLiteral(") 统计仓库：所有仓库"));
    const QList<ChartPoint> bars = chartShownPoints(chart);
    ASSERT_EQ(bars.size(), w.Q_Sptj3.rowCount());
    // Label, value and order must agree with the class list, row by row.
    for (int r = 0; r < bars.size(); ++r) {
        EXPECT_EQ(bars[r].label, w.Q_Sptj3.text(r, "gcname"));
        EXPECT_NEAR(bars[r].value, w.Q_Sptj3.number(r, "zje"), 1e-9);
    }
    // The pie is drawn from the rows already open: the ledger is gone, the figures stay.
    execSql("delete from jxc_goodslist");
    // A new query would now find no rows and leave the pie empty.
    w.rBzt->click();
    EXPECT_EQ(chartKind(chart), ChartSetup::Pie);
    const QList<ChartPoint> slices = chartShownPoints(chart);
    ASSERT_EQ(slices.size(), bars.size());
    for (int i = 0; i < slices.size(); ++i)
        EXPECT_NEAR(slices[i].value, bars[i].value, 1e-9);
    w.rZxt->click();
    EXPECT_EQ(chartKind(chart), ChartSetup::Bar);
    EXPECT_EQ(chartShownPoints(chart).size(), bars.size());

}

TEST_F(SpxstjTest, CustomerPieShowsTheChosenFigureOfTheCustomersGoods)
{
    TF_Spxstj& w = open();
    w.showTab(2);
    // The pie belongs to the customer selected here, 华康药店, who bought G1 and G2.
    w.cxGrid31->view()->setCurrentIndex(w.Q_Sptj4.index(w.Q_Sptj4.rowOf("ghs_sn", "200002"), 0));
    w.showCustomerView(TF_Spxstj::CustomerChart);
    QChart* pie = w.DBChart61->chart();
    EXPECT_EQ(chartKind(pie), ChartSetup::Pie);
    struct Case {
        const char* shown;
        double g1, g2;
    };
    // Net of the return, G1 is 7 pieces at 8, or 56 in money; G2 is 2 pieces at 9, or 18.
    const Case cases[] = {{"销售金额", 56, 18}, {"销售数量", 7, 2}};
    for (const Case& c : cases) {
        // Changing the box redraws the pie by itself; no view or search call follows.
        w.comNr->setCurrentText(QString::fromUtf8(c.shown));
        const QList<ChartPoint> points = chartShownPoints(pie);
        ASSERT_EQ(points.size(), 2) << c.shown;
        EXPECT_EQ(points[0].label, QStringLiteral("阿莫西林"));
        EXPECT_NEAR(points[0].value, c.g1, 1e-9) << c.shown;
        EXPECT_NEAR(points[1].value, c.g2, 1e-9) << c.shown;
    }
}

TEST_F(SpxstjTest, ClassConditionContainsTheCodeAnywhere)
{
    TF_Spxstj& w = open();
    w.showInner(TF_Spxstj::PerGoods);
    struct Case {
        const char* classSn;
        QStringList goods;
    };
    // 抗生素 1000001 takes its child 头孢 and 外购类 21000001, whose code contains it.
    const Case cases[] = {{"1000001", {"G1", "G2", "G4"}}, {"1000001001", {"G2"}}, {"1000", {"G1", "G2", "G3", "G4"}}, {"", {"G1", "G2", "G3", "G4"}}};
    for (const Case& c : cases) {
        // Stop if the code is not found, since confirm would then not be testing this case's
        // class.
        ASSERT_TRUE(w.panelClass->selectClass(QLatin1String(c.classSn))) << c.classSn;
        w.panelClass->confirm();
        QStringList got;
        for (int r = 0; r < w.Q_Sptj2.rowCount(); ++r)
            got << w.Q_Sptj2.text(r, "g_sn");
        EXPECT_EQ(got, c.goods) << c.classSn;
    }
    // This relies on the empty code being the last case, which puts the box back to all classes.
    EXPECT_EQ(w.bar1->tsplb->text(), QStringLiteral("所有类别"));
}

TEST_F(SpxstjTest, GoodsKeyIsBoundAndItsWildcardsMatchThemselves)
{
    TF_Spxstj& w = open();
    struct Case {
        const char* key;
        int rows;
    };
    // "_" and "a_b" find the one row of G4, whose name holds A_B; as a wildcard "_" would fit all
    // five rows. "%" stands for itself too and finds nothing. Letter case is ignored, so "g1"
    // finds G1's sale and return. The key with quotes is compared as plain text and matches no
    // goods.
    const Case cases[] = {{"a_b", 1}, {"_", 1}, {"阿莫", 2}, {"g1", 2}, {"x'or'1'='1", 0}, {"%", 0}, {"", 5}};
    for (const Case& c : cases) {
        w.bar1->tName->setText(QString::fromUtf8(c.key));
        w.btnSearch1Click();
        EXPECT_EQ(w.Q_Sptj1.rowCount(), c.rows) << c.key;
    }
}

TEST_F(SpxstjTest, PeriodMenuSetsTheActiveTabAndRuns)
{
    // This sale lies outside the current month, with which the window opens, so it shows only once
    // the period is widened.
    sale(QStringLiteral("XS9"), QStringLiteral("2019-05-01"), {{"G3", 1, 6}});
    TF_Spxstj& w = open();
    EXPECT_EQ(w.Q_Sptj1.rowCount(), 5);
    QMenu* menu = w.bar1->btnMenu->menu();
    ASSERT_TRUE(menu);
    // The entry is found by its text. Triggering it sets the date box and runs the search without
    // a further click, and 5 rows become 6.
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("所有时间(&A)"))
            a->trigger();
    EXPECT_EQ(w.bar1->tdate1->date(), QDate(2010, 1, 1));
    EXPECT_EQ(w.Q_Sptj1.rowCount(), 6);

    struct Case {
        Period period;
        QDate today, from, to;
    };
    // Fixed days make these cases independent of the clock. PreviousMonth stops at that month's
    // end, while LastMonth starts on the first of the month before and here runs on to 31 March.
    const Case cases[] = {
        {Period::LastSevenDays, {2026, 3, 10}, {2026, 3, 3}, {2026, 3, 10}},  // eight calendar days
        {Period::PreviousMonth, {2024, 3, 31}, {2024, 2, 1}, {2024, 2, 29}},  // leap year
        {Period::PreviousMonth, {2025, 1, 15}, {2024, 12, 1}, {2024, 12, 31}},
        {Period::LastMonth, {2026, 3, 31}, {2026, 2, 1}, {2026, 3, 31}},
    };
    for (const Case& c : cases) {
        const auto r = periodRange(c.period, c.today);
        EXPECT_EQ(r.first, c.from) << c.today.toString().toStdString();
        EXPECT_EQ(r.second, c.to) << c.today.toString().toStdString();
    }
}

TEST_F(SpxstjTest, OperatorBoundToNoWarehouseGetsEmptyComboAndNoRows)
{
    logInBoundOperator("");
    TF_Spxstj& w = open();
    // With no warehouse allowed the box stays empty, and an empty box matches no rows.
    EXPECT_EQ(w.bar1->comCk->count(), 0);
    EXPECT_EQ(w.Q_Sptj1.rowCount(), 0);
    w.showTab(1);
    // Suppliers are listed even without figures, so the sales amount in the footer is checked and
    // not the row count.
    EXPECT_NEAR(w.cxGrid21->summaryValue(4), 0, 1e-9);
    w.showTab(2);
    EXPECT_EQ(w.Q_Sptj4.rowCount(), 0);

    // Bound to the main warehouse only: its rows, and the combo offers no "所有仓库".
    execSql("update jxc_ckxx set ck_asn='100009,' where ck_sn='100001'");
    // Activating again takes up the new binding and refills both the box and the first list.
    w.FormActivate();
    ASSERT_EQ(w.bar1->comCk->count(), 1);
    EXPECT_EQ(w.bar1->comCk->currentText(), QStringLiteral("主仓库"));
    EXPECT_EQ(w.Q_Sptj1.rowCount(), 5);
}

TEST_F(SpxstjTest, PriceRightsAndTaxSwitchHideColumnsAndPrinting)
{
    struct Case {
        bool cbj, sj;
        const char* hs;
        bool cost, price, tax, profit;
    };
    // Cost needs cbj, price needs sj, tax needs sj and hs at 1, and profit needs both rights.
    // Printing goes with profit.
    const Case cases[] = {
        {true, true, "1", true, true, true, true},
        {true, true, "0", true, true, false, true},
        {true, false, "1", true, false, false, false},
        {false, true, "1", false, true, true, false},
    };
    TF_Spxstj& w = open();
    for (const Case& c : cases) {
        // Of the 64 characters the seventh carries cbj and the ninth sj; the others stay 1.
        execSql("update jxc_role set qtcz=? where r_sn='100001'",
                {QString(QString(6, '1') + (c.cbj ? '1' : '0') + '1' + (c.sj ? '1' : '0') + QString(55, '1'))});
        csHs = QLatin1String(c.hs);
        // The globals are set to match the role before the window is activated again.
        rightCbj = c.cbj;
        rightSj = c.sj;
        w.FormActivate();
        QTableView* v = w.cxGrid1->view();
        const QString what = QStringLiteral("cbj %1 sj %2 hs %3").arg(c.cbj).arg(c.sj).arg(c.hs);
        EXPECT_EQ(!v->isColumnHidden(6), c.cost) << what.toStdString();    // 成本价
        EXPECT_EQ(!v->isColumnHidden(7), c.price) << what.toStdString();   // 销售单价
        EXPECT_EQ(!v->isColumnHidden(14), c.price) << what.toStdString();  // 总金额
        EXPECT_EQ(!v->isColumnHidden(11), c.tax) << what.toStdString();    // 税率
        EXPECT_EQ(!v->isColumnHidden(13), c.tax) << what.toStdString();    // 税额
        EXPECT_EQ(!v->isColumnHidden(15), c.profit) << what.toStdString(); // 利润
        EXPECT_EQ(w.btn_Prin->isEnabled(), c.profit) << what.toStdString();
        w.showTab(1);
        EXPECT_EQ(!w.cxGrid21->view()->isColumnHidden(4), c.price) << what.toStdString();  // 销售金额
        EXPECT_EQ(!w.cxGrid21->view()->isColumnHidden(2), c.cost) << what.toStdString();   // 进货金额
        // Reports collect across the cases, so one left from an earlier case would spoil the
        // count.
        shown.clear();
        // Called even when the button is disabled, so the handler must check the rights itself.
        w.btn_PrinClick();
        EXPECT_EQ(shown.size(), c.profit ? 1u : 0u) << what.toStdString();
    }
}

TEST_F(SpxstjTest, FilterDialogConditionsAndTheirLifetime)
{
    TF_Spxstj& w = open();
    answer = [](QDialog& d) {
        static_cast<TF_Spxstj_Cx&>(d).comDj->setCurrentText(QStringLiteral("销售单"));
        return int(QDialog::Accepted);
    };
    w.btn_Search1Click();
    // XS1 and XS2 have two lines each; the return XT1 is left out.
    EXPECT_EQ(w.Q_Sptj1.rowCount(), 4);
    // The kind stays through a reopening of the window, as the dialog keeps it.
    w.FormActivate();
    EXPECT_EQ(w.Q_Sptj1.rowCount(), 4);
    // Closed without OK: the conditions stay, but a customer picked in the list counts at once.
    answer = [](QDialog& d) {
        auto& cx = static_cast<TF_Spxstj_Cx&>(d);
        cx.tKh->setText(QStringLiteral("普通"));
        cx.panelKh->filter(cx.tKh->text());
        cx.panelKh->pick();
        return int(QDialog::Rejected);
    };
    w.btn_Search1Click();
    EXPECT_EQ(w.advanced.khSn, QStringLiteral("100001"));
    w.btnSearch1Click();
    // Kind and customer now hold together, leaving the two sale lines of XS2.
    EXPECT_EQ(w.Q_Sptj1.rowCount(), 2);
    // "所有单据" and no customer: every row again.
    answer = [](QDialog& d) {
        static_cast<TF_Spxstj_Cx&>(d).comDj->setCurrentText(QStringLiteral("所有单据"));
        return int(QDialog::Accepted);
    };
    // The answer resets only the kind, yet five rows are expected: the customer picked in the
    // previous dialog must no longer count.
    w.btn_Search1Click();
    EXPECT_EQ(w.Q_Sptj1.rowCount(), 5);
}

TEST_F(SpxstjTest, SingleGoodsAnalysisAndReprintOnlyFromTheirRows)
{
    TF_Spxstj& w = open();
    int opened = 0;
    // Other dialogs are closed as well but not counted, so opened stands for the analysis alone.
    answer = [&](QDialog& d) {
        if (qobject_cast<TF_Spxstj_Fx*>(&d))
            ++opened;
        return int(QDialog::Rejected);
    };
    w.showInner(TF_Spxstj::PerClass);
    w.btn_FxClick();
    w.showInner(TF_Spxstj::Chart);
    w.btn_FxClick();
    EXPECT_EQ(opened, 0);
    w.showInner(TF_Spxstj::PerGoods);
    // The analysis takes its goods from the current row, so G3 is selected first.
    w.cxGrid2->view()->setCurrentIndex(w.Q_Sptj2.index(w.Q_Sptj2.rowOf("g_sn", "G3"), 0));
    w.btn_FxClick();
    EXPECT_EQ(opened, 1);
    // The dialog object outlives its closing, so what it was opened with can still be read.
    EXPECT_EQ(w.dlgFx->goodsSn(), QStringLiteral("G3"));
    EXPECT_EQ(w.dlgFx->spmc->text(), QStringLiteral("商品名称：板蓝根"));

    // The reprint: nothing on the per-goods list; the sale's template with its lines on the detail.
    w.btn_ChaKanClick();
    // A per-goods row may sum several documents, as G1's does with XS1 and XT1, so it names no
    // single one to reprint.
    EXPECT_TRUE(shown.empty());
    w.showInner(TF_Spxstj::Detail);
    const int xs = w.Q_Sptj1.rowOf("gl_djh", "XS1");
    w.cxGrid1->view()->setCurrentIndex(w.Q_Sptj1.index(xs, 0));
    w.btn_ChaKanClick();
    ASSERT_EQ(shown.size(), 1u);
    // Both lines of XS1 are printed although one row was selected.
    EXPECT_EQ(shown[0].data.rows.size(), 2);
}

}  // namespace
