// Un-approving a 200-line sale back-dated to the first day of the 200,000-row ledger of
// bench_postspxs (half its lines shipped, freight paid by us): the reversal puts the goods back and
// recomputes every later ledger row of each goods once, with the cash, receivable and month rows.
// The sales are approved before timing; each repetition un-approves a fresh one.

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "core/ledger/postspxs.h"
#include "sales/xsdjcxrules.h"

namespace {

constexpr int kSales = 9;

struct UnCheckFixture {
    LedgerFixture ledger{false, LedgerFixture::Partners::Customers};
    int next = 0;
    UnCheckFixture()
    {
        roleSn = QStringLiteral("100001");
        for (int s = 0; s < kSales; ++s) {
            pendingSale(s, QStringLiteral("XSB%1").arg(s));
            approveSpxs(QStringLiteral("XSB%1").arg(s));
        }
    }

    void pendingSale(int set, const QString& djh)
    {
        runInTransaction([&] {
            const int w = set % kWarehouses;
            const int first = (set / kWarehouses) * kLines;
            PreparedSql line(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_je, ls_zje, ls_cbj, ls_zcb, ls_lsj, "
                                            "g_zhxs, ls_dzl, ls_tax, ls_taxdj, ls_taxje, ls_cksl, t_zp, t_ph, t_yxq, t_scrq, t_mjph, a_name) "
                                            "values (?, ?, 3, 3, 15.8, 47.4, 47.4, 9.2, 27.6, 18, 1, 1, 0, 15.8, 0, ?, '', '', '0000-00', '', '', "
                                            "'admin')"));
            for (int i = 0; i < kLines; ++i)
                line.exec({djh, goodsSn(first + i), i % 2 == 0 ? 1 : 0});
            execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_jsfs, ls_kmmc, ls_status, "
                                   "ls_yhje, ls_note, a_name, gl_djh2, ls_yf, ls_bzf, ls_yffs, ls_fpje, ls_fpno) values (?, '100002', ?, "
                                   "'1001', ?, ?, 5000, 1, '现金', 0, 0, '', 'admin', '', 20, 5, '我方付运费', 0, '')"),
                    {djh, warehouseSn(w), day(ledger.firstDay), 47.4 * kLines});
        });
    }
};

UnCheckFixture& fixture() { return benchFixture<UnCheckFixture>(); }

void BM_UnCheckBackDated(benchmark::State& state)
{
    useStockSettings(state);
    UnCheckFixture& f = fixture();
    postEachFresh(state, f.next, kSales, "no approved sale left", [](int s) {
        const auto yes = [](const QString&) { return true; };
        return failure(answering([&](const ApprovalRequest& r) { return unCheckXsDocument(XsView::Documents, QStringLiteral("XSB%1").arg(s), r); }, {}, yes), QStringLiteral("not reversed"));
    });
    if (!setAgreesWithStock(f.next - 1, StockColumn::Book))
        state.SkipWithError("ledger and stock disagree");
}

}  // namespace

BENCHMARK(BM_UnCheckBackDated)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(kSales)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<UnCheckFixture>(argc, argv); }
