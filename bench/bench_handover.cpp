// The 交班小票 of one login working two tills after one and after three years: every day four
// shifts, two at each till, each handed over, three back-office 出款 naming no till among them and
// forty tickets. Measured: the slip of a shift begun today at the first till, with two tickets
// and an entry of its own, every figure checked.

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <cstdio>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/db/stationhold.h"
#include "platform/sqldialect_runtime.h"
#include "platform/station.h"
#include "till/posshift.h"

namespace {

constexpr int kTicketsPerDay = 40;
bool g_wrong = false;

struct Fixture : BenchSession {
    int years = 0;
    PosShiftStart shift;

    Fixture()
    {
        adminSn = roleSn = QStringLiteral("100001");
        StationHold::setTiming(0, 0, 600);
        setStationMark(1);
    }

    static void series(int count, const QString& insertSelect)
    {
        execSql(QStringLiteral("insert into ") + insertSelect.arg(QStringLiteral(
                    "from (with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n) s").arg(count - 1)));
    }

    void history(int n)
    {
        if (years == n)
            return;
        years = n;
        const int days = 365 * n;
        const bool pg = dm()->engine() != SqlEngine::Sqlite;
        // A day as text on either engine.
        const auto day = [&](const QString& i) {
            return pg ? QStringLiteral("to_char(current_date-1-(%1-1-(%2)),'YYYY-MM-DD')").arg(days).arg(i)
                      : QStringLiteral("date('now','localtime','-'||cast(1+%1-1-(%2) as varchar(8))||' days')").arg(days).arg(i);
        };
        runInTransaction([&] {
            for (const char* t : {"jxc_crk", "jxc_posshift", "jxc_posxsd", "jxc_station"})
                execSql(QStringLiteral("delete from ") + QLatin1String(t));
            // Entries 3d+1..3d+3 of day d, between the day's shifts.
            series(days * 3, QStringLiteral("jxc_crk (id,gl_djh,crk_rq,crk_flag,crk_je,crk_note,a_name,a_name2,crk_station,crk_till) select "
                                            "i+1,'CK'||cast(100000000+i as varchar(16)),") + day(QStringLiteral("i/3"))
                                 + QStringLiteral(",'c',10,'','admin','admin',0,0 %1"));
            // Shifts 4d+1..4d+4: two at each till, ended and handed over around the entries.
            series(days * 4, QStringLiteral("jxc_posshift (id,sh_station,a_name,sh_start,sh_first,sh_last,sh_handed,sh_tfirst) select i+1,"
                                            "1+(i%2),'admin',") + day(QStringLiteral("i/4"))
                                 + QStringLiteral("||' 08:00:00',3*(i/4)+case when i%4<2 then 0 else 2 end,3*(i/4)+case i%4 when 0 then 1 "
                                                  "when 1 then 2 else 3 end,1,0 %1"));
            series(days * kTicketsPerDay,
                   QStringLiteral("jxc_posxsd (id,gl_djh,pos_xsrq,a_name,pos_note,pos_yfje,pos_sfje,pos_xj,pos_czk,pos_yhk,pos_djq,pos_zffs,"
                                  "pos_station) select i+1,'XS'||cast(100000000+i as varchar(16)),")
                       + day(QStringLiteral("i/%1").arg(kTicketsPerDay)) + QStringLiteral("||' 10:00:00','admin','',10,10,10,0,0,0,1,1+(i%2) %1"));
            if (pg)
                for (const char* t : {"jxc_crk", "jxc_posshift", "jxc_posxsd"})
                    execSql(QStringLiteral("select setval(pg_get_serial_sequence('%1','id'),(select max(id) from %1))").arg(QLatin1String(t)));
            execSql(QStringLiteral("insert into jxc_station (st_mark,st_program,st_token,st_machine,st_boot,st_host,st_pid,st_seen) "
                                   "values (1,'tillvel','till-1','bench','bench','bench',0,")
                    + SqlDialect::nowSecondsSql(dm()->engine()) + QLatin1Char(')'));
        });
        if (pg)
            execSql(QStringLiteral("analyze"));
        // Today's shift at the first till: two tickets and its own 出款 of 5.
        shift = posShiftStartNow();
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        for (int t = 0; t < 2; ++t)
            insertRow(QStringLiteral("jxc_posxsd"), {{"gl_djh", QStringLiteral("XS9%1").arg(t)}, {"pos_xsrq", now}, {"a_name", "admin"}, {"pos_note", ""},
                                                     {"pos_yfje", 25}, {"pos_sfje", 25}, {"pos_xj", 25}, {"pos_czk", 0}, {"pos_yhk", 0},
                                                     {"pos_djq", 0}, {"pos_zffs", 1}, {"pos_station", 1}});
        insertRow(QStringLiteral("jxc_crk"), {{"gl_djh", "CK9"}, {"crk_rq", now.left(10)}, {"crk_flag", "c"}, {"crk_je", 5}, {"crk_note", ""},
                                              {"a_name", "admin"}, {"a_name2", "admin"}, {"crk_station", 1}, {"crk_till", 0}});
        std::fprintf(stderr, "%d years: %d entries, %d shifts, %d tickets\n", n, days * 3, days * 4, days * kTicketsPerDay);
    }
};

void BM_Handover(benchmark::State& state)
{
    Fixture& f = benchFixture<Fixture>();
    f.history(int(state.range(0)));
    const QString end = QDateTime::currentDateTime().addSecs(60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (auto _ : state) {
        const PosHandover h = posHandover(f.shift, QStringLiteral("admin"), end);
        // Its two tickets of 25 and its 出款 of 5; every earlier entry was a handed-over shift's.
        if (std::abs(h.xj - 50) > 1e-6 || std::abs(h.ckje - 5) > 1e-6 || std::abs(h.htck) > 1e-6 || std::abs(h.ycke() - 45) > 1e-6) {
            g_wrong = true;
            state.SkipWithError("the slip's figures are wrong");
            std::fprintf(stderr, "xj %.2f ckje %.2f htck %.2f ycke %.2f\n", h.xj, h.ckje, h.htck, h.ycke());
            break;
        }
    }
}
BENCHMARK(BM_Handover)->ArgName("years")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchMain<Fixture>(argc, argv, [] { return g_wrong; });
}
