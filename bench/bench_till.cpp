// The till on one and on three years of counter sales: 50,000 goods with 2 or 3 batches each,
// about 1,000,000 ticket lines a year (open-sale lines, ticket lines and ledger rows alike) and
// 1,000 tickets today. Measured: a scan (barcode and Enter until the line is shown and the total
// updated, new lines priced at the retail customer's last price) and the posting of a 20-line
// member ticket paid from stored value and cash; holding a 20-line sale and recalling it; posting
// a 20-line return of a paid ticket; today's detail of the cashier. "years" is the history laid
// down before the run: every benchmark runs over one year first, then over three.

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "till/pospay.h"
#include "till/possale.h"
#include "till/posheld.h"
#include "till/posmainform.h"
#include "till/posreturn.h"
#include "till/posxs_syymx.h"

namespace {

constexpr int kGoods = 50000;
constexpr int kYearLines = 1000000;
constexpr int kLinesPerTicket = 20;
constexpr int kTodayTickets = 1000;
constexpr int kYearTickets = kYearLines / kLinesPerTicket;

QString barcode(int i) { return QString::number(6900000000000LL + i); }

// The window goes before the connection: it is a member, the connection the base's.
struct Fixture : BenchSession {
    std::unique_ptr<TF_PosMainForm> screen;
    QRandomGenerator rng{20251212};
    int years = 0;

    Fixture()
    {
        adminSn = roleSn = QStringLiteral("100001");
        generate();
        screen = std::make_unique<TF_PosMainForm>();
        screen->FormActivate();
    }

    // Rows made by the database itself from a counter, so a million take seconds.
    static void series(int count, const QString& insertSelect)
    {
        execSql(QStringLiteral("insert into ") + insertSelect.arg(QStringLiteral(
                    "from (with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n) s").arg(count - 1)));
    }

    void generate()
    {
        const QString today = QDate::currentDate().toString(QString("yyMMdd"));
        const QString todayDate = QDate::currentDate().toString(QString("yyyy-MM-dd"));
        runInTransaction([&] {
            series(kGoods, QString(
                "jxc_goods (g_sn,g_name,g_jm,g_sptm,dw_name,gg_name,g_sj,g_lsj,g_jy,g_dzll,g_pjjj,g_kc,g_cgpl,g_xspl) "
                "select cast(10000001+i as varchar(32)),'药品'||cast(i as varchar(16)),'YP'||cast(i as varchar(16)),"
                "cast(6900000000000+i as varchar(64)),'盒','0.25g*24粒',10+(i%50),12+(i%50),0,1,6,3000,0,0 %1"));
            // Two or three batches per goods, 1,000 pieces each.
            for (int b = 0; b < 3; ++b)
                series(kGoods, QString(
                    "jxc_tkc (g_sn,ck_sn,t_ph,t_scrq,t_yxq,t_mjph,t_sl,t_jhrq) select cast(10000001+i as varchar(32)),'100001',"
                    "'P%1'||cast(i as varchar(16)),'2025-0%2-01','2027-0%2',' ',1000,'2025-01-01' %3 where %4")
                    .arg(b).arg(b + 1).arg(QString("%1"), b < 2 ? QString("1=1") : QString("i%2=0")));
            series(kGoods, QString("jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) select cast(10000001+i as varchar(32)),"
                                          "'100001',2500,2500,6,0 %1"));
            // Today's 1,000 tickets under today's numbers.
            series(kTodayTickets, QString(
                "jxc_posxsd (gl_djh,hy_sn,pos_xsrq,kh_sn,ck_sn,pos_yfje,pos_sfje,pos_mlje,a_name,u_sn,pos_note,pos_zffs,pos_xj,"
                "pos_czk,pos_yhk,pos_djq,pos_yhje,pos_yhzkje,pos_rjid,pos_bcjf,pos_jfye,pos_zlje,pos_zjf,pos_hyjz) select "
                "'XS" + today + "'||cast(10001+i as varchar(16)),'','" + todayDate + " 09:00:00','100001','100001',50,50,0,'admin',"
                "'1001','',1,50,0,0,0,0,0,'',0,0,0,0,0 %1"));
            series(kTodayTickets * 5, QString(
                "jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,a_name,pos_dzl,pos_zsl,dw_name) select "
                "'XS" + today + "'||cast(10001+i/5 as varchar(16)),cast(10000001+i as varchar(32)),10,1,10,'admin',1,1,'盒' %1"));
            // Members with stored value; the ticket's member has level 0.9.
            execSql(QString("insert into jxc_hyfl (hl_sn,hl_name,hl_zk,hl_jfxx,hl_jfsx) values ('100002','金卡',0.9,0,999999)"));
            series(20000, QString(
                "jxc_hyxx (hy_sn,hy_bh,hy_name,hl_sn,hh_sn,hy_jf,hy_zhje,hy_ye,hy_zje,hy_status,hy_sj,hy_cs,hy_mm,hy_tele,hy_mobile) "
                "select cast(300000+i as varchar(8)),'HY'||cast(300000+i as varchar(16)),'会员','100002','',0,1000000,0,0,1,1,0,'',"
                "'','1'||cast(3800000000+i as varchar(16)) %1"));
        });
        addYear();
        // Statistics as a database in use has them, not those of empty tables, but for the return
        // tables: analysed while empty, as a new or restored database's first returns find them,
        // and kept so on PostgreSQL for the whole run.
        execSql(QStringLiteral("analyze"));
        if (dm()->engine() == SqlEngine::Postgres)
            for (const char* table : {"jxc_xsthd", "jxc_xsthsp"})
                execSql(QStringLiteral("alter table %1 set (autovacuum_enabled=false)").arg(QLatin1String(table)));
        execSql(QStringLiteral("update jxc_jfsz set jf_mfje=10, jf_jfgz=1"));
        // New lines take the retail customer's last price: the heavier lookup of a scan.
        execSql(QStringLiteral("update jxc_xtcs set cs_xsdj=1"));
        std::fprintf(stderr, "goods %s, batches %s\n", qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_goods"))),
                     qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_tkc"))));
        reportHistory();
    }

    // One more year of tickets of 20 lines, dated a year before the last: headers, ticket lines,
    // the sale lines and the ledger.
    void addYear()
    {
        const int y = ++years;
        const QString yearAgo = QDate::currentDate().addDays(-365 * y).toString(QString("yyyy-MM-dd"));
        const QString first = QString::number(200000 + (y - 1) * kYearTickets);
        runInTransaction([&] {
            const QString ticketNo = QString("'XS'||cast(%1+i/%2 as varchar(16))").arg(first).arg(kLinesPerTicket);
            const QString goodsOf = QString("cast(10000001+(((i%%1)*7919)%%1) as varchar(32))").arg(kGoods);
            series(kYearTickets, QString(
                "jxc_posxsd (gl_djh,hy_sn,pos_xsrq,kh_sn,ck_sn,pos_yfje,pos_sfje,pos_mlje,a_name,u_sn,pos_note,pos_zffs,pos_xj,pos_czk,"
                "pos_yhk,pos_djq,pos_yhje,pos_yhzkje,pos_rjid,pos_bcjf,pos_jfye,pos_zlje,pos_zjf,pos_hyjz) select "
                "'XS'||cast(" + first + "+i as varchar(16)),'','" + yearAgo + " 10:00:00','100001','100001',200,200,0,'admin','1001','',1,200,"
                "0,0,0,0,0,'',0,0,0,0,0 %1"));
            series(kYearLines, QString(
                "jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,a_name,pos_dzl,pos_cbj,pos_zcb,pos_lsj,pos_zsl,dw_name,g_sptm,"
                "pos_zhje,t_scrq,t_ph,t_mjph,t_yxq) select " + ticketNo + "," + goodsOf + ",10,1,10,'admin',1,6,6,12,1,'盒','',10,"
                "'2025-01-01','P0',' ','2027-01' %1"));
            series(kYearLines, QString(
                "jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_je,ls_cbj,ls_zcb,ls_tax,ls_taxdj,ls_taxje,ls_lsj,ls_zje,ls_cksl,a_name,ls_dzl,"
                "ls_zhje,ls_dhdj,ls_zsl,dw_name,g_sptm,g_zhxs,t_zp,t_ph,t_mjph,t_scrq,t_yxq) select " + ticketNo + "," + goodsOf
                + ",10,1,10,6,6,0,10,0,12,10,1,'admin',1,10,10,1,'盒','',1,'','P0',' ','2025-01-01','2027-01' %1"));
            series(kYearTickets, QString(
                "jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,a_name,ls_status,ls_kmmc,ls_jsfs,ls_yhje,ls_lr,hy_sn) select "
                "'XS'||cast(" + first + "+i as varchar(16)),'100001','100001','" + yearAgo + "',200,200,'1001','admin',1,'现金',0,0,80,'' %1"));
            series(kYearLines, QString(
                "jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,dw_name,gl_dj,gl_sl,gl_sysl,gl_zje,gl_je,gl_kc,gl_pjjj,ck_sn,"
                "ghs_sn,a_name,gl_fdmc) select 'xs'," + ticketNo + ",'" + yearAgo + "'," + goodsOf + ",'药品','盒',10,1,1,10,10,"
                "2500,6,'100001','100001','admin','99' %1"));
        });
    }

    // Lays down the history a benchmark asks for; false (and the benchmark skipped) when a run
    // before it already laid down more.
    bool history(benchmark::State& state, int wanted)
    {
        if (years > wanted) {
            state.SkipWithError("a longer history was laid down before: run the shorter one first");
            return false;
        }
        if (years == wanted)
            return true;
        while (years < wanted)
            addYear();
        // The new rows analysed as a database in use has them; the return tables keep theirs.
        for (const char* table : {"jxc_posxsd", "jxc_posxssp", "jxc_lsxssp", "jxc_lsxsd", "jxc_goodslist"})
            execSql((dm()->engine() == SqlEngine::Postgres ? QStringLiteral("vacuum analyze ") : QStringLiteral("analyze "))
                    + QLatin1String(table));
        reportHistory();
        return true;
    }

    void reportHistory() const
    {
        std::fprintf(stderr, "%d year(s): ticket lines %s, sale lines %s, ledger rows %s, return lines %s\n", years,
                     qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_posxssp"))),
                     qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_lsxssp"))),
                     qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"))),
                     qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_xsthsp"))));
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void BM_ScanToLine(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.history(state, int(state.range(0))))
        return;
    TF_PosMainForm& s = *f.screen;
    int scans = 0;
    for (auto _ : state) {
        s.setFilterGoods(barcode(int(f.rng.bounded(kGoods))));
        if (++scans % kLinesPerTicket == 0) {
            state.PauseTiming();
            execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=? and a_name=?"), {s.gldjh->text(), adminName});
            s.openGridViewData(s.gldjh->text());
            state.ResumeTiming();
        }
    }
    if (s.hjje->text().isEmpty() && scans % kLinesPerTicket != 0)
        state.SkipWithError("no line was added");
}

void BM_PostMemberTicket20(benchmark::State& state)
{
    useStockSettings(state);
    Fixture& f = fixture();
    if (!f.history(state, int(state.range(2))))
        return;
    StatementTally tally;
    int tickets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PosSale sale{f.screen->gldjh->text(), f.screen->sale().mark, QStringLiteral("100001"),
                     QStringLiteral("HY%1").arg(300000 + f.rng.bounded(20000)), QStringLiteral("0.9")};
        execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=? and a_name=?"), {sale.djh, adminName});
        for (int i = 0; i < kLinesPerTicket; ++i) {
            const auto found = findPosGoods(sale, barcode(int(f.rng.bounded(kGoods))));
            if (!found.empty())
                addPosLine(sale, found.front());
        }
        const double due = cutDue(posTotal(sale), QStringLiteral("2")).toDouble();
        PosPayment p;
        p.djh = sale.djh;
        p.mark = sale.mark;
        p.ckSn = sale.ckSn;
        p.uSn = QStringLiteral("1001");
        p.hyBh = sale.hyBh;
        p.due = due;
        p.zffs = kTenderSplit;
        p.czk = due / 2;
        p.xj = due - p.czk;
        state.ResumeTiming();
        tally.start();
        const PosPostResult r = postPosSale(p);
        tally.stop();
        ++tickets;
        state.PauseTiming();
        if (!r.posted)
            state.SkipWithError(qPrintable(r.refusal));
        f.screen->setInitValue({});
        state.ResumeTiming();
    }
    tally.report(state, tickets);
}

// Rings up 20 random goods as the screen's open sale; returns its number.
QString ringUp20(Fixture& f)
{
    PosSale sale{f.screen->gldjh->text(), f.screen->sale().mark, QStringLiteral("100001"), {}, {}};
    execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=? and a_name=?"), {sale.djh, adminName});
    for (int i = 0; i < kLinesPerTicket; ++i) {
        const auto found = findPosGoods(sale, barcode(int(f.rng.bounded(kGoods))));
        if (!found.empty())
            addPosLine(sale, found.front());
    }
    return sale.djh;
}

void BM_Hold20(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.history(state, int(state.range(0))))
        return;
    StatementTally tally;
    int holds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString djh = ringUp20(f);
        state.ResumeTiming();
        tally.start();
        const PosHoldResult r = holdPosSale({djh, QStringLiteral("100001"), QStringLiteral("1001"), {}, f.screen->sale().mark});
        tally.stop();
        ++holds;
        state.PauseTiming();
        if (!r.refusal.isEmpty())
            state.SkipWithError(qPrintable(r.refusal));
        deleteHeldSale(r.djh);
        f.screen->setInitValue({});
        state.ResumeTiming();
    }
    tally.report(state, holds);
}

void BM_Recall20(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.history(state, int(state.range(0))))
        return;
    StatementTally tally;
    int recalls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const PosHoldResult held = holdPosSale({ringUp20(f), QStringLiteral("100001"), QStringLiteral("1001"), {}, f.screen->sale().mark});
        state.ResumeTiming();
        tally.start();
        const PosRecallResult r = recallHeldSale(held.djh, f.screen->sale().mark);
        tally.stop();
        ++recalls;
        state.PauseTiming();
        if (!r.refusal.isEmpty() || posLineCount({held.djh, f.screen->sale().mark}) == 0)
            state.SkipWithError("nothing was recalled");
        execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=? and a_name=?"), {held.djh, adminName});
        f.screen->setInitValue({});
        state.ResumeTiming();
    }
    tally.report(state, recalls);
}

// Each repetition posts its returns on those the repetitions before it left, over return tables
// analysed while empty: each is reported with the return lines it began on.
void BM_PostReturn20(benchmark::State& state)
{
    useStockSettings(state);
    Fixture& f = fixture();
    if (!f.history(state, int(state.range(2))))
        return;
    StatementTally tally;
    int returns = 0;
    state.counters["return lines"] = getSqlValue(QStringLiteral("select count(*) from jxc_xsthsp")).toDouble();
    for (auto _ : state) {
        state.PauseTiming();
        const QString djh = ringUp20(f);
        PosPayment p;
        p.djh = djh;
        p.mark = f.screen->sale().mark;
        p.ckSn = QStringLiteral("100001");
        p.uSn = QStringLiteral("1001");
        p.due = cutDue(posTotal({djh, p.mark}), QStringLiteral("2")).toDouble();
        p.amount = p.due;
        const PosPostResult paid = postPosSale(p);
        const PosReturnSale sale = findReturnSale(paid.djh);
        QString no = newReturnNumber(f.screen->sale().mark);
        copyReturnLines(no, sale, f.screen->sale().mark);
        const QString refund = proposedRefund(no, f.screen->sale().mark);
        state.ResumeTiming();
        tally.start();
        const PosReturnResult r = postPosReturn(no, sale, refund, f.screen->sale().mark);
        tally.stop();
        ++returns;
        state.PauseTiming();
        if (!r.refusal.isEmpty())
            state.SkipWithError(qPrintable(r.refusal));
        f.screen->setInitValue({});
        state.ResumeTiming();
    }
    tally.report(state, returns);
}

void BM_CashierDetailToday(benchmark::State& state)
{
    if (!fixture().history(state, int(state.range(0))))
        return;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    int rows = 0;
    for (auto _ : state) {
        QVariantList params;
        const QString sql = cashierDetailSql(today + QStringLiteral(" 00:00:00"), today + QStringLiteral(" 23:59:59"), params);
        QSqlQuery& q = openSelect(sql, params);
        rows = 0;
        while (q.next())
            ++rows;
        q.finish();
    }
    if (rows == 0)
        state.SkipWithError("the detail is empty");
    state.counters["goods"] = rows;
}

}  // namespace

int main(int argc, char** argv)
{
    // Every benchmark over one year first: the history only grows.
    for (int years : {1, 3}) {
        benchmark::RegisterBenchmark("BM_ScanToLine", BM_ScanToLine)->ArgName("years")->Arg(years)->Iterations(200)->Repetitions(3)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_PostMemberTicket20", BM_PostMemberTicket20)->ArgNames(stockSettingNames({"years"}))
            ->Args({1, 1, years})->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Hold20", BM_Hold20)->ArgName("years")->Arg(years)->Iterations(20)->Repetitions(3)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Recall20", BM_Recall20)->ArgName("years")->Arg(years)->Iterations(20)->Repetitions(3)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_PostReturn20", BM_PostReturn20)->ArgNames(stockSettingNames({"years"}))
            ->Args({1, 1, years})->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(false)->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_CashierDetailToday", BM_CashierDetailToday)->ArgName("years")->Arg(years)->Iterations(20)
            ->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    return benchMain<Fixture, QApplication>(argc, argv);
}
