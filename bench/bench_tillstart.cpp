// The till's start on years of counter sales: 1,000,000 ticket lines a year among the sale lines,
// 20,000 till return lines a year (the latest year's all of this month), and the two open lines a
// killed session of the till left. Measured: taking up what the killed session left (its sale,
// its member, the return lines it never posted), as the sale screen does when it starts, over one
// year of history and over three.

#include <QDate>
#include <cstdio>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/doc/tilllines.h"
#include "platform/station.h"
#include "till/possale.h"

namespace {

constexpr int kYearLines = 1000000;
constexpr int kYearReturnLines = 20000;

struct Fixture : BenchSession {
    int years = 0;
    int killed = -1000;
    QString leftNumber;

    Fixture()
    {
        adminSn = roleSn = QStringLiteral("100001");
        setStationMark(1);
        // The killed session's sale: two open lines of today.
        leftNumber = QStringLiteral("XS") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("00001");
        for (const char* g : {"10000001", "10000002"})
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_zsl,a_name,id2,a_station,ls_hybh) "
                                   "values (?,?,10.25,1,10.25,1,'admin',?,1,'')"),
                    {leftNumber, QLatin1String(g), killed});
    }

    static void series(int count, const QString& insertSelect)
    {
        execSql(QStringLiteral("insert into ") + insertSelect.arg(QStringLiteral(
                    "from (with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n) s").arg(count - 1)));
    }

    // Lays down years of history up to `wanted`, the newest first.
    void ensureYears(int wanted)
    {
        while (years < wanted) {
            const int y = years++;
            const QString base = QString::number(100000000 + y * 10000000);
            runInTransaction([&] {
                // Posted ticket lines: every one has its own id2.
                series(kYearLines, QStringLiteral(
                    "jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_zsl,ls_cksl,a_name,id2,a_station,dw_name) select "
                    "'XS'||cast(%1+i/20 as varchar(16)),cast(10000001+(i%5000) as varchar(32)),10,1,10,1,1,'admin',%1+i+1,1,'盒' %2")
                    .arg(base, QStringLiteral("%1")));
                // Till returns, posted: numbered on a day of this month for the newest year.
                const QString day = QStringLiteral("XT") + QDate::currentDate().addDays(-15 - 365 * y).toString(QStringLiteral("yyMMdd"));
                series(kYearReturnLines, QStringLiteral(
                    "jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_zsl,a_name,pos_mark,a_station,gl_djh2,id2) select "
                    "'%1'||substr(cast(100000+i/2 as varchar(16)),2,5),cast(10000001+(i%5000) as varchar(32)),10,1,10,1,'admin',-5,1,"
                    "'XS'||cast(%2+i as varchar(16)),%2+i+1 %3")
                    .arg(day, base, QStringLiteral("%1")));
                series(kYearReturnLines / 2, QStringLiteral(
                    "jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,a_name,th_status) select "
                    "'%1'||substr(cast(100000+i as varchar(16)),2,5),'100001','100001','2025-01-01',20,20,'admin',1 %2")
                    .arg(day, QStringLiteral("%1")));
            });
            execSql(QStringLiteral("analyze"));
            std::fprintf(stderr, "years %d: sale lines %s, return lines %s\n", years,
                         qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_lsxssp"))),
                         qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_xsthsp"))));
        }
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void BM_TillStartTakesUpWhatItsKilledSessionLeft(benchmark::State& state)
{
    Fixture& f = fixture();
    f.ensureYears(int(state.range(0)));
    int mark = -2000000;
    for (auto _ : state) {
        state.PauseTiming();
        // The session before went down with the sale open.
        execSql(QStringLiteral("update jxc_lsxssp set id2=? where gl_djh=? and ") + tillOpenLine(), {--mark, f.leftNumber});
        const int starting = --mark;
        state.ResumeTiming();
        const PosLeftSale left = posTakeLeftLines(starting);
        state.PauseTiming();
        if (left.djh != f.leftNumber)
            state.SkipWithError("the killed session's sale was not taken up");
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_TillStartTakesUpWhatItsKilledSessionLeft)->ArgName("years")->Arg(1)->Arg(3)->Iterations(50)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
