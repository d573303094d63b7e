// Purchase plans and orders on 50,000 goods and 100,000 approved plan lines of one supplier:
// the goods picker's first page with its count with both boxes ticked (the supplier's planned
// goods in stock in the warehouse), and approving an order of 200 lines imported from a plan,
// each plan line taken only while open.

#include <QCoreApplication>
#include <QDate>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/doc/approval.h"
#include "core/doc/sourcelines.h"
#include "purchase/cgplanrules.h"

namespace {

constexpr int kGoods = 50000;
constexpr int kPlans = 1000;  // of 100 lines each

// A subquery yielding 0 to last inclusive, which is last + 1 rows, so callers pass their count
// minus one. The database generates the rows itself, sparing a round trip for each.
QString range(int last) { return QStringLiteral("(with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n)").arg(last); }

struct Fixture : BenchSession {
    QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

    Fixture()
    {
        runInTransaction([&] {
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,gc_sn,g_jj,g_pjjj,g_kc,g_jy,g_sykz,g_chk,g_cgpl,g_sccs) "
                                   "select cast(10000001+i as varchar(32)),'药品'||cast(i as varchar(16)),'YP','盒','10g','1000',5,5,10,0,0,1,"
                                   "i%97,'某某制药厂' from ")
                    + range(kGoods - 1) + QStringLiteral(" s"));
            // Stock is i%40, so goods 0, 40, 80 and so on have none. The bulk plan lines below
            // cover goods 0, 10, 20 and so on: 5,000 goods on 20 lines each, of which every fourth
            // is out of stock and 3,750 are not. The stock condition therefore has rows to reject.
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) select cast(10000001+i as varchar(32)),'100001',i%40,5 from ")
                    + range(kGoods - 1) + QStringLiteral(" s"));
            execSql(QStringLiteral("insert into jxc_cgplan (gl_djh,ghs_sn,ck_sn,u_sn,cp_rq,cp_status,cp_yfje,a_name) "
                                   "select 'CPB'||cast(100000+i as varchar(16)),'100001','100001','1001',?,1,0,'admin' from ")
                        + range(kPlans - 1) + QStringLiteral(" s"),
                    {today});
            // Plan lines over the goods, every tenth goods planned.
            execSql(QStringLiteral("insert into jxc_cgplansp (gl_djh,g_sn,cp_sl,cp_zsl,cp_dj,cp_je,cp_zje,cp_dzl,cp_tax,cp_taxdj,cp_taxje,"
                                   "cp_sele,cp_sele2,g_zhxs,dw_name,a_name) select 'CPB'||cast(100000+i/100 as varchar(16)),"
                                   "cast(10000001+(i*10)%50000 as varchar(32)),2,2,5,10,10,1,0,5,0,0,0,1,'盒','admin' from ")
                    + range(kPlans * 100 - 1) + QStringLiteral(" s"));
            // id is not in the insert's column list, so it can be copied only once the rows exist.
            // This covers the plans inserted so far; the order's source plan comes later and needs
            // its own update.
            execSql(QStringLiteral("update jxc_cgplansp set id2=id,id3=id"));
            // The plan the order imports: 200 open lines.
            execSql(QStringLiteral("insert into jxc_cgplan (gl_djh,ghs_sn,ck_sn,u_sn,cp_rq,cp_status,cp_yfje,a_name) "
                                   "values ('CPSRC','100001','100001','1001',?,1,0,'admin')"),
                    {today});
            // One line for each of goods 0 to 199, all with cp_sele 0, which is the open state the
            // benchmark restores after each round.
            execSql(QStringLiteral("insert into jxc_cgplansp (gl_djh,g_sn,cp_sl,cp_zsl,cp_dj,cp_je,cp_zje,cp_dzl,cp_tax,cp_taxdj,cp_taxje,"
                                   "cp_sele,cp_sele2,g_zhxs,dw_name,a_name) select 'CPSRC',cast(10000001+i as varchar(32)),2,2,5,10,10,1,0,5,0,"
                                   "0,0,1,'盒','admin' from ")
                    + range(199) + QStringLiteral(" s"));
            execSql(QStringLiteral("update jxc_cgplansp set id2=id,id3=id where gl_djh='CPSRC'"));
        });
        // Run after the bulk load is committed, so that the query planner has statistics for the
        // filled tables and not for empty ones.
        execSql(QStringLiteral("analyze"));
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void BM_PickerBothBoxes(benchmark::State& state)
{
    fixture();
    int rows = 0;
    for (auto _ : state) {
        // A new model for each iteration, so no page or count held by an earlier one is reused.
        PagedQueryModel m;
        m.setQuery(planPickerQuery(planFamily(), true, true, QStringLiteral("100001"), QStringLiteral("100001"), QString(), {}).select);
        // Reading a cell of the first row makes the timing include fetching the page, and
        // DoNotOptimize keeps the compiler from dropping the read.
        benchmark::DoNotOptimize(m.data(m.index(0, 1)));
        rows = m.rowCount();
    }
    state.counters["rows"] = rows;
}

void BM_ApproveImportedOrder(benchmark::State& state)
{
    Fixture& f = fixture();
    StatementTally tally;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round needs a fresh order, since an approved one cannot serve again. Copying the
        // lines and saving the order happen with the clock stopped, so only the approval is
        // measured.
        const SourceTaken t = copySourceLines(planIntoOrder(), QStringLiteral("CPSRC"), docOpeningNumber(cgdKind()), f.today);
        DocEntryHeader h;
        h.partnerSn = h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = f.today;
        // The lines were copied under t.number, but the approval must use the number savePlan
        // returns.
        const QString order = savePlan(orderFamily(), t.number, docEntryFigures(orderFamily().kind(), t.number), h, false);
        state.ResumeTiming();
        tally.start();
        const DocOutcome o = approveDocument(cgdKind(), order);
        tally.stop();
        state.PauseTiming();
        // The line count is checked as well as the result: an import that found some plan lines
        // closed would give a smaller order and a flattering time.
        if (o.result != DocResult::Done || t.lines != 200)
            state.SkipWithError(qPrintable(QStringLiteral("not approved: ") + o.message));
        // The plan lines open again for the next round.
        execSql(QStringLiteral("update jxc_cgplansp set cp_sele=0 where gl_djh='CPSRC'"));
        // Counts rounds so that the tally can be reported against the number of approvals.
        ++n;
        state.ResumeTiming();
    }
    tally.report(state, n);
}

}  // namespace

BENCHMARK(BM_PickerBothBoxes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ApproveImportedOrder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
