// The statistics windows over a year of business: 1,000,000 sale and customer-return ledger rows
// (one in ten a return) with their sale and return lines and headers, 100,000 purchase rows,
// 50,000 goods in 500 classes, 200 customers, 20 suppliers and 2 warehouses. Each benchmark runs
// one tab over the whole year as the window does (first screen of rows and every footer total),
// or the single-goods table, three times; the median counts. The same year also carries the
// purchase documents, transfers and stocktakes, handlers with a commission rate and goods with
// commission kinds, for the rankings, the movement summary and the staff statistics; and for the
// business analysis, the document query, the stock cost and the expiry query, month-end stock rows,
// 100,000 batch rows, and 200,000 lines of the operation log.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QDate>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTabWidget>
#include <cstdio>
#include <memory>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "bench/statsyear.h"
#include "platform/grid.h"
#include "statistics/jxctj.h"
#include "statistics/spcgtj.h"
#include "statistics/spxsph.h"
#include "statistics/ywycgtj.h"
#include "statistics/ywyxstj.h"
#include "statistics/spxstj.h"
#include "statistics/spxstj_fx.h"
#include "statistics/spxstj_fxrules.h"
#include "sales/xsdjcx.h"
#include "admin/viewlog.h"
#include "statistics/bzqcx.h"
#include "statistics/djcx.h"
#include "statistics/kccb.h"
#include "statistics/yyfx.h"
#include "finance/wlzw.h"

namespace {

using statsyear::kDays;

// Generates one year of business and opens the statistics windows over it, with their periods set
// to that year where the window has one to set. The benchmarks borrow these windows through
// fixture(), choose tab and inputs before the clock starts, and then time the window's own search
// through runTab or runPagedTab. Because the windows are shared, a choice made by one benchmark is
// still there for the next, so each sets the inputs it depends on. The account books are not held
// here but built on first use further down, and customerBooks() adds its own rows to the ledger.
struct Fixture : BenchSession {
    // Both ends of the period count, hence the minus one: a span of 3 days ending today starts 2
    // days ago. The value is fixed when the fixture is built, while the end of a period is read
    // from the clock where it is set.
    QDate firstDay = QDate::currentDate().addDays(-(kDays - 1));
    // The windows are owned here. As members they are destroyed before the BenchSession base, so
    // the session outlives them.
    std::unique_ptr<TF_Spxstj> sales;
    std::unique_ptr<TF_Spcgtj> purchases;
    std::unique_ptr<TF_Xsdjcx> salesQuery;
    std::unique_ptr<TF_Spxsph> rankings;
    std::unique_ptr<TF_Jxctj> movements;
    std::unique_ptr<TF_Ywycgtj> staffPurchases;
    std::unique_ptr<TF_Ywyxstj> staffSales;
    std::unique_ptr<TF_Yyfx> analysis;
    std::unique_ptr<TF_Djcx> documents;
    std::unique_ptr<TF_Kccb> stockCost;
    std::unique_ptr<TF_Bzqcx> expiry;
    std::unique_ptr<TF_ViewLog> log;

    Fixture()
    {
        adminSn = roleSn = QStringLiteral("100001");
        loadSysPara();
        // The data comes before the first window, so that whatever a window loads on activation
        // already finds the full year.
        generate();
        sales = std::make_unique<TF_Spxstj>();
        purchases = std::make_unique<TF_Spcgtj>();
        sales->FormActivate();
        purchases->FormActivate();
        salesQuery = std::make_unique<TF_Xsdjcx>();
        salesQuery->FormActivate();
        // Set after activation, so that dates chosen by FormActivate cannot replace it. The same
        // order holds for the other windows below.
        salesQuery->query->setPeriod(firstDay, QDate::currentDate());
        rankings = std::make_unique<TF_Spxsph>();
        rankings->FormActivate();
        movements = std::make_unique<TF_Jxctj>();
        movements->FormActivate();
        staffPurchases = std::make_unique<TF_Ywycgtj>();
        staffPurchases->FormActivate();
        staffSales = std::make_unique<TF_Ywyxstj>();
        staffSales->FormActivate();
        for (StatFilterBar* bar : {sales->bar1, sales->bar2, sales->bar3, purchases->bar, movements->bar, staffPurchases->bar,
                                   staffSales->bar1, staffSales->bar2})
            setYear(bar);
        // The rankings window keeps one filter bar per tab in a table, so each tab needs its own
        // period.
        for (const TF_Spxsph::TabBar& tb : rankings->tabs)
            setYear(tb.bar);
        analysis = std::make_unique<TF_Yyfx>();
        analysis->FormActivate();
        // This window has no StatFilterBar: its dates, and the year and month fields of its
        // monthly range, are set one by one. With a first day of 2024-06-16 and today 2025-06-15
        // the month fields read 2024/6 to 2025/6.
        analysis->tdate11->setDate(firstDay);
        analysis->tdate21->setDate(firstDay);
        analysis->tdate22->setDate(QDate::currentDate());
        analysis->nian1->setValue(firstDay.year());
        analysis->yue1->setValue(firstDay.month());
        analysis->nian2->setValue(QDate::currentDate().year());
        analysis->yue2->setValue(QDate::currentDate().month());
        // The one window here that is not activated. BM_DocumentQuery fills its search field and
        // calls the search directly.
        documents = std::make_unique<TF_Djcx>();
        stockCost = std::make_unique<TF_Kccb>();
        stockCost->FormActivate();
        // Takes a single month rather than a range: the one in which the generated year begins.
        stockCost->nian1->setValue(firstDay.year());
        stockCost->yue1->setValue(firstDay.month());
        expiry = std::make_unique<TF_Bzqcx>();
        expiry->FormActivate();
        log = std::make_unique<TF_ViewLog>();
        log->FormActivate();
        // Only the start is moved back to the first day. The end stays as the window set it.
        log->tdate1->setDate(firstDay);
    }

    void setYear(StatFilterBar* bar) const
    {
        bar->tdate1->setDate(firstDay);
        bar->tdate2->setDate(QDate::currentDate());
    }

    void generate() { generateStatsYear(firstDay); }
};

// Benchmarks fetch their window through this before the timed loop, so building the data and the
// windows is not part of a result.
Fixture* fixture() { return &benchFixture<Fixture>(); }

// One run of a tab; a tab that shows nothing is an error, not a fast result.
template <class Run>
void runTab(benchmark::State& state, Run run, const std::function<int()>& rows)
{
    // rows() is called inside the timed loop, so a caller's lambda should only look at what run()
    // has just loaded and not start a query of its own.
    for (auto _ : state) {
        run();
        if (rows() == 0)
            state.SkipWithError("no rows");
    }
}

// A list's first page as it shows; with the argument 1 also its count and footer, which follow from
// the event loop.
template <class Run>
void runPagedTab(benchmark::State& state, Run run, PagedQueryModel& model)
{
    // Reads state.range(0), so a benchmark that uses this must be registered with an Arg. With 0
    // the pass ends once the first page is there. With 1 finishSummary() does at once what would
    // otherwise wait for the event loop, which never gets its turn inside the loop.
    runTab(
        state,
        [&] {
            run();
            if (state.range(0))
                model.finishSummary();
        },
        [&] { return model.rowCount(); });
}

void BM_SalesDetail(benchmark::State& state)
{
    // The three inner views of this tab share one search button, so showInner() decides what is
    // measured. The model whose rows are checked has to belong to the same view: Q_Sptj1 here,
    // Q_Sptj2 and Q_Sptj3 in the next two.
    TF_Spxstj& w = *fixture()->sales;
    w.showInner(TF_Spxstj::Detail);
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return w.Q_Sptj1.rowCount(); });
}

void BM_SalesPerGoods(benchmark::State& state)
{
    TF_Spxstj& w = *fixture()->sales;
    w.showInner(TF_Spxstj::PerGoods);
    runPagedTab(state, [&] { w.btnSearch1Click(); }, w.Q_Sptj2);
}

void BM_SalesPerClass(benchmark::State& state)
{
    TF_Spxstj& w = *fixture()->sales;
    w.showInner(TF_Spxstj::PerClass);
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return w.Q_Sptj3.rowCount(); });
}

void BM_SalesPerSupplier(benchmark::State& state)
{
    TF_Spxstj& w = *fixture()->sales;
    // Judged by a footer total instead of a row count. The comparison comes before the conversion
    // to int, so a total of 0.4 counts as 1, where converting the total itself would give 0 and
    // report an empty tab.
    runTab(state, [&] { w.btnSearch2Click(); }, [&] { return int(w.cxGrid21->summaryValue(3) != 0); });
}

void BM_SalesPerCustomer(benchmark::State& state)
{
    TF_Spxstj& w = *fixture()->sales;
    runTab(state, [&] { w.btnSearch3Click(); }, [&] { return w.Q_Sptj7.rowCount(); });
}

void BM_PurchaseDetail(benchmark::State& state)
{
    // As with the sales tabs, one button serves all three purchase views. showTab() picks the view
    // before the clock starts, and the model checked must match it.
    TF_Spcgtj& w = *fixture()->purchases;
    w.showTab(TF_Spcgtj::Detail);
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return w.Q_GList10.rowCount(); });
}

void BM_PurchasePerGoods(benchmark::State& state)
{
    TF_Spcgtj& w = *fixture()->purchases;
    w.showTab(TF_Spcgtj::PerGoods);
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return w.Q_GHZ.rowCount(); });
}

void BM_PurchasePerClass(benchmark::State& state)
{
    TF_Spcgtj& w = *fixture()->purchases;
    w.showTab(TF_Spcgtj::PerClass);
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return w.Q_GHZ2.rowCount(); });
}

// The sales query's documents of the year (sales and returns in one list): the first page as it
// shows; with 1 also its count and footers, which follow from the event loop. And its daily chart.
void BM_SalesQueryDocuments(benchmark::State& state)
{
    TF_Xsdjcx& w = *fixture()->salesQuery;
    // There is no search button in this one: setting the view is the timed step. The model is
    // looked up once beforehand and passed by reference.
    runPagedTab(state, [&] { w.setView(XsView::Documents); }, w.query->model(0));
}

void BM_SalesQueryChart(benchmark::State& state)
{
    TF_Xsdjcx& w = *fixture()->salesQuery;
    runTab(state, [&] { w.setView(XsView::Chart); }, [&] { return w.query->model(3).rowCount(); });
}

void BM_SingleGoodsTable(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        // Works out the table for one goods number up to today. The result lands in jxc_tempspxf
        // under the user's name and not in a grid, so the check below reads it back from there.
        initFxValue(QStringLiteral("10000001"), QDate::currentDate());
        // A null value also converts to 0, so an empty result is reported just like a row without
        // sales. This small select is part of the measured time.
        if (getSqlValue(QStringLiteral("select ts_dj from jxc_tempspxf where a_name='admin' and ts_dzl=1")).toDouble() == 0)
            state.SkipWithError("no sales");
    }
}

// ---- Rankings, movement summary, staff statistics ----

void BM_RankBasic(benchmark::State& state)
{
    TF_Spxsph& w = *fixture()->rankings;
    // search() takes the tab as its argument, so no tab has to be shown first. Each ranking
    // benchmark must then check the model which that tab fills.
    runTab(state, [&] { w.search(TF_Spxsph::Basic); }, [&] { return w.Q_Xsph1.rowCount(); });
}

void BM_RankClass(benchmark::State& state)
{
    TF_Spxsph& w = *fixture()->rankings;
    runTab(state, [&] { w.search(TF_Spxsph::ByClass); }, [&] { return w.Q_Xsph2.rowCount(); });
}

void BM_RankOneGoods(benchmark::State& state)
{
    TF_Spxsph& w = *fixture()->rankings;
    // This ranking is for a single goods, so its number goes into the tab's own filter bar. The
    // inner page is chosen before the search too, as Q_Xsph5 is the result to be checked.
    w.tabs[TF_Spxsph::OneGoods].bar->tName->setText(QStringLiteral("10000001"));
    w.cxPage3->setCurrentIndex(2);
    runTab(state, [&] { w.search(TF_Spxsph::OneGoods); }, [&] { return w.Q_Xsph5.rowCount(); });
}

void BM_RankGoodsCustomers(benchmark::State& state)
{
    TF_Spxsph& w = *fixture()->rankings;
    runPagedTab(state, [&] { w.search(TF_Spxsph::GoodsCustomer); }, w.Q_Xsph6);
}

void BM_RankSlowMovers(benchmark::State& state)
{
    TF_Spxsph& w = *fixture()->rankings;
    runTab(state, [&] { w.search(TF_Spxsph::SlowMovers); }, [&] { return w.Q_Xsph7.rowCount(); });
}

void BM_MovementDetail(benchmark::State& state)
{
    TF_Jxctj& w = *fixture()->movements;
    // Detail and summary share one button and one window, so each benchmark ticks its own radio
    // button instead of relying on what the last one left.
    w.rMxb->setChecked(true);
    runPagedTab(state, [&] { w.btnSearch1Click(); }, w.Q_Jxcmx);
}

void BM_MovementSummary(benchmark::State& state)
{
    TF_Jxctj& w = *fixture()->movements;
    w.rHzb->setChecked(true);
    // The argument sets the check box both ways, so the run with 0 also clears what the run with 1
    // has ticked.
    w.chkBq->setChecked(state.range(0) != 0);
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return w.Q_Jxchz.rowCount(); });
}

void BM_StaffPurchases(benchmark::State& state)
{
    TF_Ywycgtj& w = *fixture()->staffPurchases;
    w.showTab(TF_Ywycgtj::Tab(state.range(0)));
    // The argument serves twice, as the tab to show and as the index into this array. The order
    // here must therefore follow the Tab values, and the registered range must stay within 0 to 2.
    StatModel* models[] = {&w.Q_Ywytj, &w.Q_Ywytj2, &w.Q_GHZ};
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return models[state.range(0)]->rowCount(); });
}

void BM_StaffSales(benchmark::State& state)
{
    TF_Ywyxstj& w = *fixture()->staffSales;
    w.showTab(TF_Ywyxstj::Detail);
    w.showInner(TF_Ywyxstj::Inner(state.range(0)));
    // Same double use of the argument as in BM_StaffPurchases. The third inner view is backed by
    // Q_Xstj4, so the index does not follow the numbers in the model names.
    StatModel* models[] = {&w.Q_Xstj, &w.Q_Xstj2, &w.Q_Xstj4};
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return models[state.range(0)]->rowCount(); });
}

// A tab's first page followed by its count and footer, as the event loop reads them: documents,
// goods and lines.
void BM_StaffSalesFooters(benchmark::State& state)
{
    // Takes the same views as BM_StaffSales and adds finishSummary(), so the difference between
    // the two results is the cost of the count and footer.
    TF_Ywyxstj& w = *fixture()->staffSales;
    w.showTab(TF_Ywyxstj::Detail);
    w.showInner(TF_Ywyxstj::Inner(state.range(0)));
    StatModel* models[] = {&w.Q_Xstj, &w.Q_Xstj2, &w.Q_Xstj4};
    StatModel& m = *models[state.range(0)];
    runTab(
        state,
        [&] {
            w.btnSearch1Click();
            // Has to follow the search, because it completes the summary of the list that was just
            // loaded.
            m.finishSummary();
        },
        [&] { return m.rowCount(); });
}

void BM_StaffPerformance(benchmark::State& state)
{
    TF_Ywyxstj& w = *fixture()->staffSales;
    runTab(state, [&] { w.btnSearch2Click(); }, [&] { return w.Q_Xstj5.rowCount(); });
}

void BM_AnalysisOverview(benchmark::State& state)
{
    TF_Yyfx& w = *fixture()->analysis;
    // The overview shows single figures and has no list, so one of them stands in for the row
    // count. Text that is not a whole number converts to 0 and is reported as no rows.
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return w.figure(QStringLiteral("xsds")).toInt(); });
}

void BM_AnalysisDaily(benchmark::State& state)
{
    TF_Yyfx& w = *fixture()->analysis;
    runTab(state, [&] { w.btnSearch2Click(); }, [&] { return w.Q_Yyfx1.rowCount(); });
}

void BM_AnalysisMonthly(benchmark::State& state)
{
    TF_Yyfx& w = *fixture()->analysis;
    runTab(state, [&] { w.btnSearch3Click(); }, [&] { return w.Q_Yyfx2.rowCount(); });
}

// The whole list with its count and the first document's lines; or a search by number.
void BM_DocumentQuery(benchmark::State& state)
{
    TF_Djcx& w = *fixture()->documents;
    // Empty text is set on purpose with 0: the window is shared, and a number typed by an earlier
    // run would otherwise still narrow the list.
    w.tname->setText(state.range(0) ? QStringLiteral("XS1234") : QString());
    runTab(state, [&] { w.btnSearchClick(); }, [&] { return w.Q_Djcx1.rowCount(); });
}

void BM_StockCost(benchmark::State& state)
{
    TF_Kccb& w = *fixture()->stockCost;
    // Runs for the month which the fixture has put into the year and month fields.
    runTab(state, [&] { w.btnSearchClick(); }, [&] { return w.Q_Kcjs.rowCount(); });
}

void BM_Expiry(benchmark::State& state)
{
    TF_Bzqcx& w = *fixture()->expiry;
    // Runs with the filters as activation left them, since the fixture sets none for this window.
    runTab(state, [&] { w.btnSearchClick(); }, [&] { return w.Q_Spbzq.rowCount(); });
}

// The account books: tab 1 of this month for every customer, the supplier's goods sold over the
// year (all twenty suppliers), one customer's consumption over the year, and the lost customers.
TF_WlzwKh& customerBooks()
{
    // Kept to the end of the program, after the application: never deleted.
    static TF_WlzwKh* w = nullptr;
    // The guard keeps the inserts to a single run. A second one would add the same ten customers
    // and their sales again.
    if (!w) {
        // Ten customers who bought only on the first day of the year: the lost ones.
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_default, kh_pl, kh_forbid) "
                               "select cast(cast(kh_sn as integer) + 90000 as varchar(8)), '流失' || kh_name, '', 0, 0, 0, 0 from jxc_khxx "
                               "where kh_sn >= '300001' and kh_sn <= '300010'"));
        // Relies on the insert above, because it finds the new customers by their name prefix.
        // Customer 300001 became 390001 by adding 90000, and gets the single document XSL390001
        // with one piece for 10 on the first day of the year.
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, gl_sl, gl_je, gl_zje, gl_lr, ck_sn, ghs_sn, ghs_name) "
                               "select 'xs', 'XSL' || kh_sn, ?, '10000001', '药品0', 1, 10, 10, 2, '100001', kh_sn, kh_name from jxc_khxx "
                               "where kh_name like '流失%'"),
                {fixture()->firstDay.toString(QStringLiteral("yyyy-MM-dd"))});
        // Created after the inserts, so that activation already sees the ten added customers.
        w = new TF_WlzwKh;
        w->FormActivate();
    }
    return *w;
}

void BM_BooksMonth(benchmark::State& state)
{
    TF_WlzwKh& w = customerBooks();
    // An empty name stands for every customer. It is cleared each time because the window outlives
    // the benchmark.
    w.tName->clear();
    w.rDjb->setChecked(true);
    runTab(state, [&] { w.btnQueryClick(); }, [&] { return w.Q_Docs.rowCount(); });
}

void BM_BooksSupplierSales(benchmark::State& state)
{
    // Built and activated on the first call only, then kept to the end of the program like the
    // customer books. The inputs below are set anew on each call.
    static TF_WlzwGhs* w = [] {
        auto* g = new TF_WlzwGhs;
        g->FormActivate();
        return g;
    }();
    w->tdate31->setDate(fixture()->firstDay);
    // A text common to the supplier names, so that the search takes in all of them and not a
    // single one.
    w->tGhsName3->setText(QStringLiteral("供货商"));
    w->rHzb3->setChecked(true);
    runPagedTab(state, [&] { w->salesQuery(); }, w->Q_GhsXs);
}

void BM_BooksConsumption(benchmark::State& state)
{
    TF_WlzwKh& w = customerBooks();
    w.tdate21->setDate(fixture()->firstDay);
    w.tdate22->setDate(QDate::currentDate());
    // This field is given a customer number, which narrows the query to one customer.
    w.tKhName2->setText(QStringLiteral("300008"));
    w.rHzb->setChecked(true);
    runTab(state, [&] { w.consumptionQuery(); }, [&] { return w.Q_GXsHZ3.rowCount(); });
}

void BM_BooksLostCustomers(benchmark::State& state)
{
    TF_WlzwKh& w = customerBooks();
    // The ten customers added by customerBooks(), whose one sale lies on the first day of the
    // year, are there for this query to find. Without them the check for no rows could fail the
    // run.
    w.tlsts->setText(QStringLiteral("60"));
    runTab(state, [&] { w.lostQuery(); }, [&] { return w.Q_Khlsfx.rowCount(); });
}

void BM_LogFirstPage(benchmark::State& state)
{
    TF_ViewLog& w = *fixture()->log;
    // With 0 the field is emptied, so the whole log is listed even after a run that searched for a
    // name.
    w.tName->setText(state.range(0) ? QStringLiteral("张三") : QString());
    runTab(state, [&] { w.btnSearchClick(); }, [&] { return w.Q_Log.rowCount(); });
}

}  // namespace

// One iteration per repetition makes every sample a single search. The setup ahead of the timed
// loop runs again for each repetition, and only the aggregates are printed.
BENCHMARK(BM_SalesDetail)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
// Registered with 0 for the first page alone and with 1 for the page plus count and footer, as
// runPagedTab expects. The other paged lists below take the same pair.
BENCHMARK(BM_SalesPerGoods)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesPerClass)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesPerSupplier)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesPerCustomer)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PurchaseDetail)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PurchasePerGoods)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PurchasePerClass)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesQueryDocuments)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesQueryChart)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SingleGoodsTable)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankBasic)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankClass)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankOneGoods)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankGoodsCustomers)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankSlowMovers)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MovementDetail)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
// Here the argument is the check box, not the summary: the ticked run comes first, then the plain
// one.
BENCHMARK(BM_MovementSummary)->Arg(1)->Arg(0)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
// DenseRange includes both ends, so this gives 0, 1 and 2, one run for each entry of the models
// array.
BENCHMARK(BM_StaffPurchases)->DenseRange(0, 2)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StaffSales)->DenseRange(0, 2)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StaffSalesFooters)->DenseRange(0, 2)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StaffPerformance)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_AnalysisOverview)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnalysisDaily)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnalysisMonthly)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentQuery)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StockCost)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Expiry)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BooksMonth)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BooksSupplierSales)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BooksConsumption)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BooksLostCustomers)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogFirstPage)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fixture creates widgets, and Qt needs a QApplication to exist before the first of them,
// hence the second template argument.
int main(int argc, char** argv) { return benchMain<Fixture, QApplication>(argc, argv); }
