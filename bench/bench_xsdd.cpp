// Sales orders into sales and sale lines from Excel, on 50,000 goods in stock: staging and
// importing a 5,000-row sheet into a sale, and importing a 200-line approved order into a sale
// and approving it, each order line delivered only while open.

#include <QCoreApplication>
#include <QDate>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/doc/sourcelines.h"
#include "core/sysvars.h"
#include "platform/excel.h"
#include "sales/salelinesrules.h"
#include "sales/salesrules.h"
#include "sales/xsddrules.h"

namespace {

constexpr int kGoods = 50000;
constexpr int kSheetRows = 5000;
constexpr int kOrderLines = 200;

// Yields the integers 0 to last, both ends included, so callers pass count - 1: range(199) gives
// the 200 rows i = 0..199. The text is a bare parenthesised subquery, and each caller appends an
// alias (" s") before using it in a from clause.
QString range(int last) { return QStringLiteral("(with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n)").arg(last); }

struct Fixture : BenchSession {
    QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    ExcelSheet sheet;

    Fixture()
    {
        registerDocKind(spddKind());
        csSpck = QStringLiteral("0");
        csKc = QStringLiteral("1");
        runInTransaction([&] {
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,gc_sn,g_jj,g_pjjj,g_kc,g_jy,g_sj,g_lsj,g_sptm,g_xspl) "
                                   "select cast(10000001+i as varchar(32)),'药品'||cast(i as varchar(16)),'YP','盒','10g','1000',5,5,1000,0,"
                                   "10,12,'69'||cast(i as varchar(16)),i%97 from ")
                    + range(kGoods - 1) + QStringLiteral(" s"));
            // The warehouse total and the single batch inserted next both hold 1,000,000 of each
            // goods; change the two quantities together, or batch stock and warehouse stock no
            // longer match.
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) "
                                   "select cast(10000001+i as varchar(32)),'100001',1000000,1000000,5,0 from ")
                    + range(kGoods - 1) + QStringLiteral(" s"));
            execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) "
                                   "select cast(10000001+i as varchar(32)),'100001','B1','2099-01','2025-01-01','',1000000,'2025-01-01' from ")
                    + range(kGoods - 1) + QStringLiteral(" s"));
            // The approved order: 200 lines of one batch each.
            execSql(QStringLiteral("insert into jxc_xsd (gl_djh,kh_sn,ck_sn,u_sn,ls_xsrq,ls_yfje,ls_sfje,ls_status,ls_jsfs,ls_dhbz,a_name) "
                                   "values ('XDSRC','100001','100001','1001',?,4000,4000,1,1,0,'admin')"),
                    {today});
            // Every seventh goods is ordered, up to i*7 = 1393, well inside kGoods. Each line is 2
            // at 10, so 200 lines make 4,000, the amount in the order's header. The batch fields
            // repeat those of the stock rows above, so each line names a batch that exists.
            execSql(QStringLiteral("insert into jxc_xssp (gl_djh,g_sn,ls_dj,ls_sl,ls_je,ls_cbj,ls_zcb,ls_tax,ls_taxdj,ls_taxje,ls_lsj,ls_zje,"
                                   "ls_cksl,a_name,ls_dzl,ls_zhje,ls_zsl,dw_name,g_sptm,g_zhxs,ls_dhbz,t_zp,t_ph,t_yxq,t_scrq,t_mjph) "
                                   "select 'XDSRC',cast(10000001+i*7 as varchar(32)),10,2,20,5,10,0,10,0,12,20,2,'admin',1,20,2,'盒','',1,0,'',"
                                   "'B1','2099-01','2025-01-01','' from ")
                    + range(kOrderLines - 1) + QStringLiteral(" s"));
            execSql(QStringLiteral("update jxc_xssp set id2=id where gl_djh='XDSRC'"));
        });
        // Refreshes the planner's statistics after the bulk load, so the timed queries are not
        // planned as if the tables were still empty.
        execSql(QStringLiteral("analyze"));
        // Every ninth goods, the last being 4999*9 = 44991, so with 50,000 goods each row names a
        // distinct one that exists, with its seeded name. Raising kSheetRows above 5,555 would run
        // past the last goods. The sheet is built in memory, so reading an Excel file is not part
        // of the timing.
        for (int i = 0; i < kSheetRows; ++i)
            sheet.rows.append({QString::number(10000001 + i * 9), QStringLiteral("药品") + QString::number(i * 9), QVariant(), QVariant(),
                               QVariant(), 10.5, 1, 3});
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void BM_ImportSheet(benchmark::State& state)
{
    Fixture& f = fixture();
    int imported = 0;
    for (auto _ : state) {
        const SheetImportCounts c = stageSaleSheet(f.sheet);
        const QString djh = importSaleRows(docOpeningNumber(spxsKind()), f.today, QStringLiteral("100001"), &imported);
        state.PauseTiming();
        if (c.total != kSheetRows || c.failed != 0 || imported != kSheetRows)
            state.SkipWithError("rows lost");
        // Untimed clean-up under the number the import returned, so each iteration's lines are
        // gone before the next one starts.
        execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=?"), {djh});
        state.ResumeTiming();
    }
    state.counters["rows"] = imported;
}

void BM_ImportAndApproveOrderSale(benchmark::State& state)
{
    useStockSettings(state);
    Fixture& f = fixture();
    StatementTally tally;
    int n = 0;
    for (auto _ : state) {
        tally.start();
        // The number is handed on from step to step: the opening number goes in, t.number comes
        // back with the copied lines, and saveSpxs returns the one to approve. Use the returned
        // number each time, not the earlier one.
        const SourceTaken t = copySourceLines(orderIntoSale(), QStringLiteral("XDSRC"), docOpeningNumber(spxsKind()), f.today);
        DocEntryHeader h;
        h.partnerSn = h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = f.today;
        h.kmmc = QStringLiteral("现金");
        // The receivable is taken from the copied lines and entered as fully received, 4,000 for a
        // complete order.
        h.yfje = h.sfje = saleReceivable(t.number);
        const QString sale = saveSpxs(t.number, docEntryFigures(spxsKind(), t.number), h, false);
        const DocOutcome o = approveDocument(spxsKind(), sale, {.answeredAll = true});
        // Stops before the reset below, so that update is not counted among the sale's statements.
        tally.stop();
        state.PauseTiming();
        // The line count matters as much as the outcome: a sale made from only part of the order
        // could still be approved, but would time less work.
        if (o.result != DocResult::Done || t.lines != kOrderLines)
            state.SkipWithError(qPrintable(QStringLiteral("not approved: ") + o.message));
        // The order lines open again for the next round.
        execSql(QStringLiteral("update jxc_xssp set ls_dhbz=0 where gl_djh='XDSRC'"));
        ++n;
        state.ResumeTiming();
    }
    tally.report(state, n);
}

}  // namespace

BENCHMARK(BM_ImportSheet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// Approved sales are not undone. Ten rounds take 20 of each ordered goods, which the seeded stock
// easily covers.
BENCHMARK(BM_ImportAndApproveOrderSale)->ArgNames(stockSettingNames())->Args({1, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
