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

constexpr int kSaleRows = 1000000;
constexpr int kPurchaseRows = 100000;
constexpr int kGoods = 50000;
constexpr int kClasses = 500;
constexpr int kDays = 365;

struct Fixture : BenchSession {
    QDate firstDay = QDate::currentDate().addDays(-(kDays - 1));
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
        generate();
        sales = std::make_unique<TF_Spxstj>();
        purchases = std::make_unique<TF_Spcgtj>();
        sales->FormActivate();
        purchases->FormActivate();
        salesQuery = std::make_unique<TF_Xsdjcx>();
        salesQuery->FormActivate();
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
        for (const TF_Spxsph::TabBar& tb : rankings->tabs)
            setYear(tb.bar);
        analysis = std::make_unique<TF_Yyfx>();
        analysis->FormActivate();
        analysis->tdate11->setDate(firstDay);
        analysis->tdate21->setDate(firstDay);
        analysis->tdate22->setDate(QDate::currentDate());
        analysis->nian1->setValue(firstDay.year());
        analysis->yue1->setValue(firstDay.month());
        documents = std::make_unique<TF_Djcx>();
        stockCost = std::make_unique<TF_Kccb>();
        stockCost->FormActivate();
        stockCost->nian1->setValue(firstDay.year());
        stockCost->yue1->setValue(firstDay.month());
        expiry = std::make_unique<TF_Bzqcx>();
        expiry->FormActivate();
        log = std::make_unique<TF_ViewLog>();
        log->FormActivate();
        log->tdate1->setDate(firstDay);
    }

    void setYear(StatFilterBar* bar) const
    {
        bar->tdate1->setDate(firstDay);
        bar->tdate2->setDate(QDate::currentDate());
    }

    void generate()
    {
        QElapsedTimer t;
        t.start();
        runInTransaction([&] {
            // The year's dates, so one statement draws them for both engines.
            execSql(QStringLiteral("create table bench_day (d integer, rq varchar(16))"));
            for (int d = 0; d < kDays; ++d)
                execSql(QStringLiteral("insert into bench_day (d, rq) values (?, ?)"),
                        {d, firstDay.addDays(d).toString(QStringLiteral("yyyy-MM-dd"))});
            execSql(QStringLiteral("update jxc_ckxx set ck_name='二号库' where ck_sn='100002'"));
            execSql(QStringLiteral(
                        "with recursive n(i) as (select 0 union all select i+1 from n where i < %1) "
                        "insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid, gc_jm) "
                        "select cast(10000 + i as varchar(16)), '类别' || cast(i as varchar(16)), 1, 10 + i, '' from n")
                        .arg(kClasses - 1));
            execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < 19) "
                                   "insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lwje) "
                                   "select cast(200001 + i as varchar(8)), '供货商' || cast(i as varchar(8)), '', 0 from n"));
            execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < 199) "
                                   "insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_default, kh_pl, kh_forbid) "
                                   "select cast(300001 + i as varchar(8)), '客户' || cast(i as varchar(8)), '', 0, 0, 0, 0 from n"));
            execSql(QStringLiteral(
                        "with recursive n(i) as (select 0 union all select i+1 from n where i < %1) "
                        "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, g_jc, gc_sn, ghs_sn, g_kc, g_pjjj, g_cgpl, g_xspl) "
                        "select cast(10000001 + i as varchar(16)), '药品' || cast(i as varchar(16)), 'YP', '盒', '10片', '', "
                        "cast(10000 + i % %2 as varchar(16)), cast(200001 + i % 20 as varchar(8)), 0, 5, 0, 0 from n")
                        .arg(kGoods - 1)
                        .arg(kClasses));
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000001', '100001', 100, 100, 5, 0)"));

            // Sale and return rows: four lines a document, every tenth line a return.
            const QString rows = QStringLiteral(
                "with recursive n(i) as (select 0 union all select i+1 from n where i < %1), "
                "r as (select i, ((i % %2) * 7 + i / %2) % %2 as g, case when i % 10 = 0 then -1 else 1 end as s, i / 4 as doc from n) ");
            execSql(rows.arg(kSaleRows - 1).arg(kGoods)
                    + QStringLiteral(
                        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                        "gl_je, gl_tax, gl_taxdj, gl_taxje, gl_zje, gl_cbj, gl_zcb, gl_lr, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name) "
                        "select case when r.s < 0 then 'xt' else 'xs' end, "
                        "case when r.s < 0 then 'XT' else 'XS' end || cast(r.doc as varchar(16)), d.rq, "
                        "cast(10000001 + r.g as varchar(16)), '药品' || cast(r.g as varchar(16)), 'YP', '盒', '10片', '', "
                        "(1 + r.g % 50) * 1.3, r.s * (1 + r.i % 5), r.s * (1 + r.i % 5) * (1 + r.g % 50) * 1.3, 0, (1 + r.g % 50) * 1.3, 0, "
                        "r.s * (1 + r.i % 5) * (1 + r.g % 50) * 1.3, 1 + r.g % 50, r.s * (1 + r.i % 5) * (1 + r.g % 50), "
                        "r.s * (1 + r.i % 5) * (1 + r.g % 50) * 0.3, '默认员工', 'admin', "
                        "case when r.doc % 2 = 0 then '100001' else '100002' end, case when r.doc % 2 = 0 then '主仓库' else '二号库' end, "
                        "cast(300001 + r.doc % 200 as varchar(8)), '客户' || cast(r.doc % 200 as varchar(8)) "
                        "from r, bench_day d where d.d = r.doc * %1 / %2")
                          .arg(kDays)
                          .arg(kSaleRows / 4));
            execSql(rows.arg(kPurchaseRows - 1).arg(kGoods)
                    + QStringLiteral(
                        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                        "gl_je, gl_tax, gl_taxdj, gl_taxje, gl_zje, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name) "
                        "select case when r.s < 0 then 'ct' else 'cj' end, "
                        "case when r.s < 0 then 'CT' else 'CJ' end || cast(r.doc as varchar(16)), d.rq, "
                        "cast(10000001 + r.g as varchar(16)), '药品' || cast(r.g as varchar(16)), 'YP', '盒', '10片', '', "
                        "1 + r.g % 50, r.s * (10 + r.i % 5), r.s * (10 + r.i % 5) * (1 + r.g % 50), 0, 1 + r.g % 50, 0, "
                        "r.s * (10 + r.i % 5) * (1 + r.g % 50), '默认员工', 'admin', "
                        "case when r.doc % 2 = 0 then '100001' else '100002' end, case when r.doc % 2 = 0 then '主仓库' else '二号库' end, "
                        "cast(200001 + r.doc % 20 as varchar(8)), '供货商' || cast(r.doc % 20 as varchar(8)) "
                        "from r, bench_day d where d.d = r.doc * %1 / %2")
                          .arg(kDays)
                          .arg(kPurchaseRows / 4));
            // The sale and return documents behind the ledger rows.
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_je, ls_zje, a_name) "
                                   "select gl_djh, g_sn, gl_sl, gl_sl, gl_dj, gl_je, gl_zje, 'admin' from jxc_goodslist where gl_flag='xs'"));
            execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_je, th_zje, a_name) "
                                   "select gl_djh, g_sn, -gl_sl, -gl_sl, gl_dj, -gl_je, -gl_zje, 'admin' from jxc_goodslist where gl_flag='xt'"));
            execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, ls_xsrq, kh_sn, ck_sn, ls_status, a_name) "
                                   "select gl_djh, max(gl_kdrq), max(ghs_sn), max(ck_sn), 1, 'admin' from jxc_goodslist where gl_flag='xs' "
                                   "group by gl_djh"));
            execSql(QStringLiteral("insert into jxc_xsthd (gl_djh, th_xsrq, kh_sn, ck_sn, th_status, a_name) "
                                   "select gl_djh, max(gl_kdrq), max(ghs_sn), max(ck_sn), 1, 'admin' from jxc_goodslist where gl_flag='xt' "
                                   "group by gl_djh"));
            // Purchase documents behind the purchase rows.
            execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, a_name) "
                                   "select gl_djh, g_sn, gl_sl, gl_sl, gl_dj, gl_je, gl_zje, 'admin' from jxc_goodslist where gl_flag='cj'"));
            execSql(QStringLiteral("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_je, th_zje, a_name) "
                                   "select gl_djh, g_sn, gl_sl, gl_sl, gl_dj, gl_je, gl_zje, 'admin' from jxc_goodslist where gl_flag='ct'"));
            execSql(QStringLiteral("insert into jxc_jhd (j_sn, j_jhrq, ghs_sn, ck_sn, u_sn, j_yfje, j_sfje, j_status, a_name) "
                                   "select gl_djh, max(gl_kdrq), max(ghs_sn), max(ck_sn), '1001', sum(gl_zje), 0, 1, 'admin' "
                                   "from jxc_goodslist where gl_flag='cj' group by gl_djh"));
            execSql(QStringLiteral("insert into jxc_thd (gl_djh, th_thrq, ghs_sn, ck_sn, u_sn, th_yfje, th_sfje, th_status, a_name) "
                                   "select gl_djh, max(gl_kdrq), max(ghs_sn), max(ck_sn), '1001', sum(gl_zje), 0, 1, 'admin' "
                                   "from jxc_goodslist where gl_flag='ct' group by gl_djh"));
            // Every purchase row also moved through a transfer and a stocktake: two transfer legs and a
            // signed difference, so the movement summary meets every kind it sorts.
            execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, gl_dj, gl_sl, "
                                   "gl_je, gl_zje, gl_kc, gl_kczje, u_name, a_name, ck_sn, ck_name) "
                                   "select 'db', 'DB' || substr(gl_djh, 3), gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, gl_dj, -1, 0, -gl_dj, "
                                   "5, 5 * gl_dj, '默认员工', 'admin', ck_sn, ck_name from jxc_goodslist where gl_flag='cj'"));
            execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, gl_dj, gl_sl, "
                                   "gl_je, gl_zje, gl_kc, gl_kczje, u_name, a_name, ck_sn, ck_name) "
                                   "select 'pd', 'PD' || substr(gl_djh, 3), gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, gl_dj, "
                                   "case when gl_sl % 2 = 0 then 1 else -1 end, 0, gl_dj, 6, 6 * gl_dj, '默认员工', 'admin', ck_sn, ck_name "
                                   "from jxc_goodslist where gl_flag='cj'"));
            // Handlers with a rate, goods with each commission kind, and collections.
            execSql(QStringLiteral("update jxc_user set u_tc=5 where u_sn='1001'"));
            execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < 19) "
                                   "insert into jxc_user (u_sn, u_name, u_pwd, u_jm, u_tc) "
                                   "select cast(2001 + i as varchar(8)), '员工' || cast(i as varchar(8)), '', '', 3 from n"));
            execSql(QStringLiteral("update jxc_goods set g_tclb = cast(g_sn as integer) % 4, g_tc = 2"));
            execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh, k_rq, k_sfje, k_yfje, k_djlx, k_type, u_sn, k_ghskh, a_name) "
                                   "select 'SK' || gl_djh, ls_xsrq, 10, 0, 'SK', 'kh', '1001', kh_sn, 'admin' from jxc_lsxsd "
                                   "where cast(substr(gl_djh, 3) as integer) % 10 = 0"));
            execSql(QStringLiteral("update jxc_lsxsd set u_sn='1001', ls_yfje=100, ls_sfje=80, ls_yhje=0, ls_hkje=0"));
            execSql(QStringLiteral("update jxc_xsthd set u_sn='1001', th_yfje=-20, th_sfje=-20"));
            // Month-end stock of both warehouses for every month of the year.
            execSql(QStringLiteral("insert into jxc_kcjs (js_rq, js_sl, js_zje, ck_sn, js_xssl, js_xsje, js_cgsl, js_cgje, js_xslr, js_xscb) "
                                   "select m.yf, 1000, 5000, c.ck_sn, 0, 0, 0, 0, 0, 0 from (select distinct substr(rq, 1, 7) as yf "
                                   "from bench_day) m, jxc_ckxx c"));
            // Batches of every goods, two per goods, expiring over the next eight years; some
            // without expiry and some emptied.
            execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < 99999) "
                                   "insert into jxc_tkc (g_sn, t_jhrq, t_ph, t_mjph, t_scrq, t_yxq, t_sl, ck_sn) "
                                   "select cast(10000001 + i % %1 as varchar(16)), '2025-01-01', 'P' || cast(i as varchar(16)), '', "
                                   "'2024-01-01', case when i % 50 = 0 then '0000-00' else cast(2024 + i % 8 as varchar(4)) || '-' || "
                                   "substr(cast(101 + i % 12 as varchar(4)), 2, 2) end, case when i % 20 = 0 then 0 else 5 end, "
                                   "case when i % 2 = 0 then '100001' else '100002' end from n")
                        .arg(kGoods));
            // The log: about 550 lines a day over the year.
            execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < 199999) "
                                   "insert into jxc_log (log_time, a_name, log_note) "
                                   "select d.rq || ' 12:00:00', case when n.i % 3 = 0 then '张三' else 'admin' end, "
                                   "'审核单据XS' || cast(n.i as varchar(16)) from n, bench_day d where d.d = n.i * %1 / 200000")
                        .arg(kDays));
            execSql(QStringLiteral("drop table bench_day"));
        });
        execSql(QStringLiteral("analyze"));
        std::fprintf(stderr, "ledger rows: %s, generated in %.1f s\n", qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"))),
                     t.elapsed() / 1000.0);
    }
};

Fixture* fixture() { return &benchFixture<Fixture>(); }

// One run of a tab; a tab that shows nothing is an error, not a fast result.
template <class Run>
void runTab(benchmark::State& state, Run run, const std::function<int()>& rows)
{
    for (auto _ : state) {
        run();
        if (rows() == 0)
            state.SkipWithError("no rows");
    }
}

void BM_SalesDetail(benchmark::State& state)
{
    TF_Spxstj& w = *fixture()->sales;
    w.showInner(TF_Spxstj::Detail);
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return w.Q_Sptj1.rowCount(); });
}

void BM_SalesPerGoods(benchmark::State& state)
{
    TF_Spxstj& w = *fixture()->sales;
    w.showInner(TF_Spxstj::PerGoods);
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return w.Q_Sptj2.rowCount(); });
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
    runTab(state, [&] { w.btnSearch2Click(); }, [&] { return int(w.cxGrid21->summaryValue(3) != 0); });
}

void BM_SalesPerCustomer(benchmark::State& state)
{
    TF_Spxstj& w = *fixture()->sales;
    runTab(state, [&] { w.btnSearch3Click(); }, [&] { return w.Q_Sptj7.rowCount(); });
}

void BM_PurchaseDetail(benchmark::State& state)
{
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

// The sales query's documents of the year (sales and returns in one list, first page, count and
// footers), and its daily chart.
void BM_SalesQueryDocuments(benchmark::State& state)
{
    TF_Xsdjcx& w = *fixture()->salesQuery;
    runTab(state, [&] { w.setView(XsView::Documents); }, [&] { return w.query->model(0).rowCount(); });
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
        initFxValue(QStringLiteral("10000001"), QDate::currentDate());
        if (getSqlValue(QStringLiteral("select ts_dj from jxc_tempspxf where a_name='admin' and ts_dzl=1")).toDouble() == 0)
            state.SkipWithError("no sales");
    }
}

// ---- Rankings, movement summary, staff statistics ----

void BM_RankBasic(benchmark::State& state)
{
    TF_Spxsph& w = *fixture()->rankings;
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
    w.tabs[TF_Spxsph::OneGoods].bar->tName->setText(QStringLiteral("10000001"));
    w.cxPage3->setCurrentIndex(2);
    runTab(state, [&] { w.search(TF_Spxsph::OneGoods); }, [&] { return w.Q_Xsph5.rowCount(); });
}

void BM_RankGoodsCustomers(benchmark::State& state)
{
    TF_Spxsph& w = *fixture()->rankings;
    runTab(state, [&] { w.search(TF_Spxsph::GoodsCustomer); }, [&] { return w.Q_Xsph6.rowCount(); });
}

void BM_RankSlowMovers(benchmark::State& state)
{
    TF_Spxsph& w = *fixture()->rankings;
    runTab(state, [&] { w.search(TF_Spxsph::SlowMovers); }, [&] { return w.Q_Xsph7.rowCount(); });
}

void BM_MovementDetail(benchmark::State& state)
{
    TF_Jxctj& w = *fixture()->movements;
    w.rMxb->setChecked(true);
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return w.Q_Jxcmx.rowCount(); });
}

void BM_MovementSummary(benchmark::State& state)
{
    TF_Jxctj& w = *fixture()->movements;
    w.rHzb->setChecked(true);
    w.chkBq->setChecked(state.range(0) != 0);
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return w.Q_Jxchz.rowCount(); });
}

void BM_StaffPurchases(benchmark::State& state)
{
    TF_Ywycgtj& w = *fixture()->staffPurchases;
    w.showTab(TF_Ywycgtj::Tab(state.range(0)));
    StatModel* models[] = {&w.Q_Ywytj, &w.Q_Ywytj2, &w.Q_GHZ};
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return models[state.range(0)]->rowCount(); });
}

void BM_StaffSales(benchmark::State& state)
{
    TF_Ywyxstj& w = *fixture()->staffSales;
    w.showTab(TF_Ywyxstj::Detail);
    w.showInner(TF_Ywyxstj::Inner(state.range(0)));
    StatModel* models[] = {&w.Q_Xstj, &w.Q_Xstj2, &w.Q_Xstj4};
    runTab(state, [&] { w.btnSearch1Click(); }, [&] { return models[state.range(0)]->rowCount(); });
}

void BM_StaffPerformance(benchmark::State& state)
{
    TF_Ywyxstj& w = *fixture()->staffSales;
    runTab(state, [&] { w.btnSearch2Click(); }, [&] { return w.Q_Xstj5.rowCount(); });
}

void BM_AnalysisOverview(benchmark::State& state)
{
    TF_Yyfx& w = *fixture()->analysis;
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
    w.tname->setText(state.range(0) ? QStringLiteral("XS1234") : QString());
    runTab(state, [&] { w.btnSearchClick(); }, [&] { return w.Q_Djcx1.rowCount(); });
}

void BM_StockCost(benchmark::State& state)
{
    TF_Kccb& w = *fixture()->stockCost;
    runTab(state, [&] { w.btnSearchClick(); }, [&] { return w.Q_Kcjs.rowCount(); });
}

void BM_Expiry(benchmark::State& state)
{
    TF_Bzqcx& w = *fixture()->expiry;
    runTab(state, [&] { w.btnSearchClick(); }, [&] { return w.Q_Spbzq.rowCount(); });
}

// The account books: tab 1 of this month for every customer, the supplier's goods sold over the
// year (all twenty suppliers), one customer's consumption over the year, and the lost customers.
TF_WlzwKh& customerBooks()
{
    // Kept to the end of the program, after the application: never deleted.
    static TF_WlzwKh* w = nullptr;
    if (!w) {
        // Ten customers who bought only on the first day of the year: the lost ones.
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_default, kh_pl, kh_forbid) "
                               "select cast(cast(kh_sn as integer) + 90000 as varchar(8)), '流失' || kh_name, '', 0, 0, 0, 0 from jxc_khxx "
                               "where kh_sn >= '300001' and kh_sn <= '300010'"));
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, gl_sl, gl_je, gl_zje, gl_lr, ck_sn, ghs_sn, ghs_name) "
                               "select 'xs', 'XSL' || kh_sn, ?, '10000001', '药品0', 1, 10, 10, 2, '100001', kh_sn, kh_name from jxc_khxx "
                               "where kh_name like '流失%'"),
                {fixture()->firstDay.toString(QStringLiteral("yyyy-MM-dd"))});
        w = new TF_WlzwKh;
        w->FormActivate();
    }
    return *w;
}

void BM_BooksMonth(benchmark::State& state)
{
    TF_WlzwKh& w = customerBooks();
    w.tName->clear();
    w.rDjb->setChecked(true);
    runTab(state, [&] { w.btnQueryClick(); }, [&] { return w.Q_Docs.rowCount(); });
}

void BM_BooksSupplierSales(benchmark::State& state)
{
    static TF_WlzwGhs* w = [] {
        auto* g = new TF_WlzwGhs;
        g->FormActivate();
        return g;
    }();
    w->tdate31->setDate(fixture()->firstDay);
    w->tGhsName3->setText(QStringLiteral("供货商"));
    w->rHzb3->setChecked(true);
    runTab(state, [&] { w->salesQuery(); }, [&] { return w->Q_GhsXs.rowCount(); });
}

void BM_BooksConsumption(benchmark::State& state)
{
    TF_WlzwKh& w = customerBooks();
    w.tdate21->setDate(fixture()->firstDay);
    w.tdate22->setDate(QDate::currentDate());
    w.tKhName2->setText(QStringLiteral("300008"));
    w.rHzb->setChecked(true);
    runTab(state, [&] { w.consumptionQuery(); }, [&] { return w.Q_GXsHZ3.rowCount(); });
}

void BM_BooksLostCustomers(benchmark::State& state)
{
    TF_WlzwKh& w = customerBooks();
    w.tlsts->setText(QStringLiteral("60"));
    runTab(state, [&] { w.lostQuery(); }, [&] { return w.Q_Khlsfx.rowCount(); });
}

void BM_LogFirstPage(benchmark::State& state)
{
    TF_ViewLog& w = *fixture()->log;
    w.tName->setText(state.range(0) ? QStringLiteral("张三") : QString());
    runTab(state, [&] { w.btnSearchClick(); }, [&] { return w.Q_Log.rowCount(); });
}

}  // namespace

BENCHMARK(BM_SalesDetail)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesPerGoods)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesPerClass)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesPerSupplier)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesPerCustomer)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PurchaseDetail)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PurchasePerGoods)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PurchasePerClass)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesQueryDocuments)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesQueryChart)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SingleGoodsTable)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankBasic)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankClass)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankOneGoods)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankGoodsCustomers)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankSlowMovers)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MovementDetail)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MovementSummary)->Arg(1)->Arg(0)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StaffPurchases)->DenseRange(0, 2)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StaffSales)->DenseRange(0, 2)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StaffPerformance)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_AnalysisOverview)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnalysisDaily)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnalysisMonthly)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentQuery)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StockCost)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Expiry)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BooksMonth)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BooksSupplierSales)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BooksConsumption)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BooksLostCustomers)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogFirstPage)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture, QApplication>(argc, argv); }
