// Customer returns over a year of sales: 1,000,000 shipped sale lines in 50,000 approved sales and
// 50,000 return lines of 25,000 returns naming them, over 2,000 goods. Measured: the back office's
// whole return of a 200-line sale (the window's check, the lines copied, the save and the approval),
// with the outbound step ("outbound:1": half the lines still wait for their outbound document,
// whose rest the return cancels) and without it; and the till's 20-line return of a ticket it sold:
// the refund it proposes and the posting. Each repetition returns a sale no other repetition touched.

#include <QDate>
#include <cstdio>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/comm.h"
#include "core/doc/docsource.h"
#include "core/doc/dockinds.h"
#include "core/doc/tilllines.h"
#include "core/ledger/postspxs.h"
#include "sales/xsthrules.h"
#include "till/pospay.h"
#include "till/possale.h"
#include "till/posreturn.h"

namespace {

constexpr int kGoods = 2000;
constexpr int kHistorySales = 50000;
constexpr int kHistoryLines = 20;  // lines a sale of the year's history
constexpr int kHistoryReturns = 25000;
constexpr int kHistoryReturnLines = 2;  // lines of a sale each return brings back
constexpr int kWholeLines = 200;
constexpr int kTicketLines = 20;
constexpr int kRepetitions = 9;

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
QString goodsSn(int i) { return QString::number(10000001 + i); }
QString barcode(int i) { return QString::number(6900000000000LL + i); }

struct Fixture : BenchSession {
    int tillMark = 0;
    std::vector<QString> wholeSales[2];  // approved 200-line sales, without and with the outbound step
    std::vector<QString> tickets;        // paid till tickets of 20 lines
    size_t nextWhole[2] = {0, 0};
    size_t nextTicket = 0;

    Fixture()
    {
        csKc = QStringLiteral("1");
        goods();
        history();
        for (int outbound = 0; outbound < 2; ++outbound) {
            csSpck = outbound ? QStringLiteral("1") : QStringLiteral("0");
            for (int r = 0; r < kRepetitions; ++r)
                wholeSales[outbound].push_back(approvedSale(QStringLiteral("XSW%1_%2").arg(outbound).arg(r), outbound != 0));
        }
        csSpck = QStringLiteral("0");
        tillMark = drawTillMark();
        for (int r = 0; r < kRepetitions; ++r)
            tickets.push_back(paidTicket(r));
        // The approvals above wrote the ledger's rows: analysed now, as autovacuum (or SQLite's
        // optimize) soon would on a running database, so no plan is made on an empty ledger.
        execSql(dm()->engine() == SqlEngine::Postgres ? QStringLiteral("vacuum analyze jxc_goodslist") : QStringLiteral("analyze jxc_goodslist"));
        std::fprintf(stderr, "sale lines %s, return lines %s\n", qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_lsxssp"))),
                     qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_xsthsp"))));
    }

    // Rows made by the database itself from a counter, so a million take seconds.
    static void series(int count, const QString& insertSelect)
    {
        execSql(QStringLiteral("insert into ") + insertSelect.arg(QStringLiteral(
                    "from (with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n) s").arg(count - 1)));
    }

    static void goods()
    {
        runInTransaction([&] {
            series(kGoods, QStringLiteral(
                "jxc_goods (g_sn,g_name,g_jm,g_sptm,dw_name,gg_name,g_sj,g_lsj,g_jy,g_dzll,g_pjjj,g_kc,g_cgpl,g_xspl) "
                "select cast(10000001+i as varchar(32)),'药品'||cast(i as varchar(16)),'YP'||cast(i as varchar(16)),"
                "cast(6900000000000+i as varchar(64)),'盒','0.25g*24粒',10+(i%50),12+(i%50),0,1,6,100000,0,0 %1"));
            series(kGoods, QStringLiteral("jxc_tkc (g_sn,ck_sn,t_ph,t_scrq,t_yxq,t_mjph,t_sl,t_jhrq) select cast(10000001+i as varchar(32)),"
                                          "'100001','P0','2025-01-01','2029-01',' ',100000,'2025-01-01' %1"));
            series(kGoods, QStringLiteral("jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) select cast(10000001+i as varchar(32)),"
                                          "'100001',100000,100000,6,0 %1"));
        });
    }

    // The year's approved sales, every line shipped, and returns of part of some of them.
    static void history()
    {
        const QString yearAgo = QDate::currentDate().addDays(-365).toString(QStringLiteral("yyyy-MM-dd"));
        runInTransaction([&] {
            series(kHistorySales, QStringLiteral(
                "jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_xsrq,ls_yfje,ls_sfje,ls_jsfs,ls_kmmc,ls_status,ls_yhje,ls_note,a_name,ls_checker,"
                "ls_chkrq) select 'XSH'||cast(i as varchar(16)),'100001','100001','1001','%2',100,100,1,'现金',1,0,'','admin','admin',"
                "'%2' %1").arg(QStringLiteral("%1"), yearAgo));
            const QString perSale = QString::number(kHistoryLines);
            series(kHistorySales * kHistoryLines, QStringLiteral(
                "jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl,ls_dj,ls_je,ls_zje,ls_cksl,ls_qxsl,g_zhxs,id2,t_ph,t_yxq,t_scrq,t_mjph,a_name) "
                "select 'XSH'||cast(i/") + perSale + QStringLiteral(" as varchar(16)),cast(10000001+((i/") + perSale
                + QStringLiteral(")*131+(i%") + perSale + QStringLiteral(")*17)%") + QString::number(kGoods)
                + QStringLiteral(" as varchar(32)),1+i%5,1+i%5,15.8,15.8,15.8,1+i%5,0,1,0,'P0','2029-01','2025-01-01',' ','admin' %1"));
            execSql(QStringLiteral("update jxc_lsxssp set id2=id"));
            // Every other sale had one box of each of its first two lines brought back.
            series(kHistoryReturns, QStringLiteral(
                "jxc_xsthd (gl_djh,kh_sn,ck_sn,u_sn,th_xsrq,th_yfje,th_sfje,th_kmmc,th_status,th_note,a_name,th_checker,th_chkrq) "
                "select 'XTH'||cast(i as varchar(16)),'100001','100001','1001','%2',-100,-100,'现金',1,'','admin','admin','%2' %1")
                        .arg(QStringLiteral("%1"), yearAgo));
            const QString every = QString::number(kHistorySales / kHistoryReturns);
            const QString saleNo = QStringLiteral("cast(substr(s.gl_djh,4) as integer)");
            execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_zsl,th_dj,th_je,th_zje,g_zhxs,id2,gl_djh2,t_ph,t_yxq,"
                                   "t_scrq,t_mjph,a_name) select 'XTH'||cast(") + saleNo + QStringLiteral("/") + every
                    + QStringLiteral(" as varchar(16)),s.g_sn,1,1,15.8,15.8,15.8,1,s.id,s.gl_djh,s.t_ph,s.t_yxq,s.t_scrq,s.t_mjph,'admin' "
                                     "from jxc_lsxssp s where s.gl_djh like 'XSH%' and ") + saleNo + QStringLiteral("%") + every
                    + QStringLiteral("=0 and (s.id-1)%") + perSale + QStringLiteral("<") + QString::number(kHistoryReturnLines)
                    + QStringLiteral(" order by s.id"));
        });
        // What autovacuum does on PostgreSQL soon after a load this size, done now rather than
        // amid the timings.
        if (dm()->engine() == SqlEngine::Postgres)
            for (const char* table : {"jxc_lsxssp", "jxc_lsxsd", "jxc_xsthsp", "jxc_xsthd", "jxc_goods", "jxc_tkc", "jxc_kcsp"})
                execSql(QStringLiteral("vacuum analyze ") + QLatin1String(table));
        else
            execSql(QStringLiteral("analyze"));
    }

    // A sale of 200 goods, 3 boxes each, approved as the settings stand; with the outbound step
    // half its lines have shipped.
    static QString approvedSale(const QString& djh, bool outbound)
    {
        runInTransaction([&] {
            series(kWholeLines, QStringLiteral(
                "jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl,ls_dj,ls_je,ls_zje,ls_cbj,ls_zcb,ls_lsj,g_zhxs,ls_dzl,ls_tax,ls_taxdj,ls_taxje,"
                "ls_cksl,t_zp,t_ph,t_yxq,t_scrq,t_mjph,dw_name,a_name) select '%2',cast(10000001+i as varchar(32)),3,3,15.8,47.4,47.4,"
                "6,18,18,1,1,0,15.8,0,%3,'','P0','2029-01','2025-01-01',' ','盒','admin' %1")
                       .arg(QStringLiteral("%1"), djh, outbound ? QStringLiteral("case when i%2=0 then 3 else 0 end") : QStringLiteral("3")));
            execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_xsrq,ls_yfje,ls_sfje,ls_jsfs,ls_kmmc,ls_status,ls_yhje,"
                                   "ls_note,a_name,gl_djh2,ls_yf,ls_bzf,ls_yffs,ls_fpje,ls_fpno) values (?,'100001','100001','1001',?,?,?,1,"
                                   "'现金',0,0,'','admin','',0,0,'',0,'')"),
                    {djh, today(), 47.4 * kWholeLines, 47.4 * kWholeLines});
        });
        if (approveSpxs(djh) != DocResult::Done)
            std::fprintf(stderr, "sale %s not approved\n", qPrintable(djh));
        return djh;
    }

    // A ticket of 20 goods the till sold and was paid for in cash.
    QString paidTicket(int r) const
    {
        PosSale sale{posOpeningNumber(), tillMark, QStringLiteral("100001"), {}, {}};
        for (int i = 0; i < kTicketLines; ++i) {
            const auto found = findPosGoods(sale, barcode(kWholeLines + r * kTicketLines + i));
            if (!found.empty())
                addPosLine(sale, found.front());
        }
        PosPayment p;
        p.djh = sale.djh;
        p.mark = tillMark;
        p.ckSn = QStringLiteral("100001");
        p.uSn = QStringLiteral("1001");
        p.due = posTotal(sale).toDouble();
        p.amount = p.due;
        const PosPostResult paid = postPosSale(p);
        if (!paid.posted)
            std::fprintf(stderr, "ticket not paid: %s\n", qPrintable(paid.refusal));
        return paid.djh;
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

// The whole return as the window makes it: its check, the lines copied, the save and the approval.
QString returnWhole(const QString& sale)
{
    if (const QString refused = wholeXsthRefusal(sale); !refused.isEmpty())
        return refused;
    const XsthWholeSale w = prepareWholeXsth(sale, docOpeningNumber(xsthKind()), today());
    if (!w.found)
        return w.refusal.isEmpty() ? QStringLiteral("nothing copied") : w.refusal;
    XsthHeader h;
    h.partnerSn = w.khSn;
    h.ckSn = QStringLiteral("100001");
    h.uSn = QStringLiteral("1001");
    h.date = today();
    h.yfje = w.yfje;
    h.sfje = w.sfje;
    h.kmmc = QStringLiteral("现金");
    try {
        const QString number = saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, false, sale);
        if (approveXsth(number) != DocResult::Done)
            return QStringLiteral("not approved");
        if (getSqlValue(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?"), {number}).toInt() != kWholeLines)
            return QStringLiteral("the return does not hold every line");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

void BM_WholeReturn200(benchmark::State& state)
{
    Fixture& f = fixture();
    useStockSettings(state);
    const int outbound = state.range(1) != 0;
    StatementTally tally;
    int returned = 0;
    for (auto _ : state) {
        if (f.nextWhole[outbound] >= f.wholeSales[outbound].size()) {
            state.SkipWithError("no fresh sale left");
            break;
        }
        tally.start();
        const QString wrong = returnWhole(f.wholeSales[outbound][f.nextWhole[outbound]++]);
        tally.stop();
        ++returned;
        if (!wrong.isEmpty())
            state.SkipWithError(qPrintable(wrong));
    }
    tally.report(state, returned);
}

void BM_TillReturn20(benchmark::State& state)
{
    Fixture& f = fixture();
    useStockSettings(state);
    StatementTally tally;
    int returned = 0;
    for (auto _ : state) {
        if (f.nextTicket >= f.tickets.size()) {
            state.SkipWithError("no fresh ticket left");
            break;
        }
        state.PauseTiming();
        const PosReturnSale sale = findReturnSale(f.tickets[f.nextTicket++]);
        QString no = newReturnNumber(f.tillMark);
        const int copied = copyReturnLines(no, sale, f.tillMark);
        state.ResumeTiming();
        tally.start();
        const QString refund = proposedRefund(no, f.tillMark);
        const PosReturnResult r = postPosReturn(no, sale, refund, f.tillMark);
        tally.stop();
        ++returned;
        if (copied != kTicketLines)
            state.SkipWithError("the ticket's lines were not copied");
        else if (!r.refusal.isEmpty())
            state.SkipWithError(qPrintable(r.refusal));
    }
    tally.report(state, returned);
}

}  // namespace

BENCHMARK(BM_WholeReturn200)->ArgNames(stockSettingNames())->Args({1, 0})->Args({1, 1})->Iterations(1)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TillReturn20)->ArgNames(stockSettingNames())->Args({1, 0})->Iterations(1)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
