// The till's return of a ticket's last goods after a part of it came back, over one and over three
// years of till history: per year 50,000 tickets of 4 lines over 2,000 goods and 25,000 returns of 2
// lines naming them. The return tables were analysed while still empty (a new database's first
// returns, or a restored one) and keep those statistics, as the planner would read them until
// autovacuum came by. Measured: the refund the till proposes for the rest of a 20-line ticket one
// box of which came back at the till with its posting, and that proposal alone (the refund rule's
// read of what the ticket's other returns took), and the posting's check of the return's lines
// against what the other returns left of each sale line alone, each repetition on a ticket of its own.
// "years" is the history the run has laid down before it.

#include <QDate>
#include <cstdio>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/doc/tilllines.h"
#include "core/ledger/salereturns.h"
#include "till/pospay.h"
#include "till/possale.h"
#include "till/posreturn.h"

namespace {

constexpr int kGoods = 2000;
constexpr int kTicketsPerYear = 50000;
constexpr int kTicketLines = 4;
constexpr int kReturnsPerYear = 25000;
constexpr int kReturnLines = 2;
constexpr int kLines = 20;  // the measured ticket's
constexpr int kRepetitions = 3;
constexpr int kIterations = 5;

QString barcode(int i) { return QString::number(6900000000000LL + i); }

struct Fixture : BenchSession {
    int tillMark = 0, years = 0, ticket = 0;

    Fixture()
    {
        csKc = QStringLiteral("1");
        runInTransaction([&] {
            series(kGoods, QStringLiteral(
                "jxc_goods (g_sn,g_name,g_jm,g_sptm,dw_name,gg_name,g_sj,g_lsj,g_jy,g_dzll,g_pjjj,g_kc,g_cgpl,g_xspl) "
                "select cast(10000001+i as varchar(32)),'药品'||cast(i as varchar(16)),'YP'||cast(i as varchar(16)),"
                "cast(6900000000000+i as varchar(64)),'盒','0.25g*24粒',10+(i%50),12+(i%50),0,1,6,1000000,0,0 %1"));
            series(kGoods, QStringLiteral("jxc_tkc (g_sn,ck_sn,t_ph,t_scrq,t_yxq,t_mjph,t_sl,t_jhrq) select cast(10000001+i as varchar(32)),"
                                          "'100001','P0','2025-01-01','2029-01',' ',1000000,'2025-01-01' %1"));
            series(kGoods, QStringLiteral("jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) select cast(10000001+i as varchar(32)),"
                                          "'100001',1000000,1000000,6,0 %1"));
        });
        // The return tables' statistics are those of empty tables, and stay so.
        const bool pg = dm()->engine() == SqlEngine::Postgres;
        for (const char* table : {"jxc_xsthd", "jxc_xsthsp"}) {
            execSql((pg ? QStringLiteral("vacuum analyze ") : QStringLiteral("analyze ")) + QLatin1String(table));
            if (pg)
                execSql(QStringLiteral("alter table %1 set (autovacuum_enabled=false)").arg(QLatin1String(table)));
        }
        tillMark = drawTillMark();
    }

    static void series(int count, const QString& insertSelect)
    {
        execSql(QStringLiteral("insert into ") + insertSelect.arg(QStringLiteral(
                    "from (with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n) s").arg(count - 1)));
    }

    // One more year of tickets and of returns of their first two lines, every other ticket (a line's
    // place on its ticket kept in its retail price, which nothing here reads).
    void addYear()
    {
        const int y = ++years;
        const QString day = QDate::currentDate().addYears(-y).toString(QStringLiteral("yyyy-MM-dd"));
        const QString t = QStringLiteral("'XSY%1_'||cast(%2 as varchar(16))").arg(y);
        runInTransaction([&] {
            series(kTicketsPerYear, QStringLiteral(
                "jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_xsrq,ls_yfje,ls_sfje,ls_jsfs,ls_kmmc,ls_status,ls_yhje,ls_note,a_name,ls_checker,"
                "ls_chkrq) select %2,'100001','100001','1001','%3',63.2,63.2,1,'现金',1,0,'','admin','admin','%3' %1")
                       .arg(QStringLiteral("%1"), t.arg(QStringLiteral("i")), day));
            const QString lines = QStringLiteral(
                "jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl,ls_dj,ls_je,ls_zje,ls_cksl,ls_qxsl,g_zhxs,id2,t_ph,t_yxq,t_scrq,t_mjph,t_zp,a_name,ls_lsj) "
                "select %2,cast(10000001+(i*17)%%3 as varchar(32)),1,1,15.8,15.8,15.8,1,0,1,0,'P0','2029-01','2025-01-01',' ','','admin',"
                "i%%4 %1");
            series(kTicketsPerYear * kTicketLines, lines.arg(QStringLiteral("%1"), t.arg(QStringLiteral("i/%1").arg(kTicketLines)),
                                                             QString::number(kGoods), QString::number(kTicketLines)));
            execSql(QStringLiteral("update jxc_lsxssp set id2=id where id2=0 and gl_djh like ?"), {QStringLiteral("XSY%1_%").arg(y)});
            const QString r = QStringLiteral("'XTY%1_'||cast(%2 as varchar(16))").arg(y);
            series(kReturnsPerYear, QStringLiteral(
                "jxc_xsthd (gl_djh,kh_sn,ck_sn,u_sn,th_xsrq,th_yfje,th_sfje,th_kmmc,th_status,th_note,a_name,th_checker,th_chkrq,th_mlje) "
                "select %2,'100001','100001','1001','%3',-31.6,-31.6,'现金',1,'','admin','admin','%3',0 %1")
                       .arg(QStringLiteral("%1"), r.arg(QStringLiteral("i")), day));
            const QString number = QStringLiteral("cast(substr(s.gl_djh,%1) as integer)").arg(QStringLiteral("XSY%1_").arg(y).size() + 1);
            const QString every = QString::number(kTicketsPerYear / kReturnsPerYear);
            execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_zsl,th_dj,th_je,th_zje,th_ftje,g_zhxs,id2,gl_djh2,t_ph,t_yxq,"
                                   "t_scrq,t_mjph,a_name) select ") + r.arg(number + QStringLiteral("/") + every)
                        + QStringLiteral(",s.g_sn,1,1,15.8,15.8,15.8,0,1,s.id,s.gl_djh,s.t_ph,s.t_yxq,s.t_scrq,s.t_mjph,'admin' from jxc_lsxssp s "
                                         "where s.gl_djh like ? and ") + number + QStringLiteral("%") + every
                        + QStringLiteral("=0 and s.ls_lsj<") + QString::number(kReturnLines) + QStringLiteral(" order by s.id"),
                    {QStringLiteral("XSY%1_%").arg(y)});
        });
        // Everything else analysed as a database in use has it.
        for (const char* table : {"jxc_lsxssp", "jxc_lsxsd", "jxc_goods", "jxc_tkc", "jxc_kcsp"})
            execSql((dm()->engine() == SqlEngine::Postgres ? QStringLiteral("vacuum analyze ") : QStringLiteral("analyze ")) + QLatin1String(table));
        std::fprintf(stderr, "%d year(s): sale lines %s, returns %s, return lines %s\n", y,
                     qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_lsxssp"))),
                     qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_xsthd"))),
                     qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_xsthsp"))));
    }

    // A paid 20-line ticket, one box of which came back at the till at the refund it proposed.
    QString partlyReturnedTicket()
    {
        PosSale sale{posOpeningNumber(), tillMark, QStringLiteral("100001"), {}, {}};
        for (int i = 0; i < kLines; ++i) {
            const auto found = findPosGoods(sale, barcode((ticket * kLines + i) % kGoods));
            if (!found.empty())
                addPosLine(sale, found.front());
        }
        ++ticket;
        PosPayment p;
        p.djh = sale.djh;
        p.mark = tillMark;
        p.ckSn = QStringLiteral("100001");
        p.uSn = QStringLiteral("1001");
        p.due = cutDue(posTotal(sale), QStringLiteral("2")).toDouble();
        p.amount = p.due;
        const PosPostResult paid = postPosSale(p);
        if (!paid.posted)
            return {};
        const PosReturnSale s = findReturnSale(paid.djh);
        QString no = newReturnNumber(tillMark);
        copyReturnLines(no, s, tillMark);
        QSqlQuery& q = openSelect(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and pos_mark=? order by id"), {no, tillMark});
        std::vector<int> ids;
        while (q.next())
            ids.push_back(q.value(0).toInt());
        q.finish();
        for (size_t i = 1; i < ids.size(); ++i)
            deleteReturnLine(ids[i], tillMark);
        if (ids.empty() || !postPosReturn(no, s, proposedRefund(no, tillMark), tillMark).refusal.isEmpty())
            return {};
        return paid.djh;
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void BM_TillReturnOfTheRest(benchmark::State& state)
{
    const bool postToo = state.range(1) != 0, checkOnly = state.range(2) != 0;
    Fixture& f = fixture();
    while (f.years < state.range(0))
        f.addYear();
    StatementTally tally;
    int returned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString djh = f.partlyReturnedTicket();
        if (djh.isEmpty()) {
            state.SkipWithError("the ticket or its first return was not posted");
            break;
        }
        const PosReturnSale sale = findReturnSale(djh);
        QString no = newReturnNumber(f.tillMark);
        const int copied = copyReturnLines(no, sale, f.tillMark);
        state.ResumeTiming();
        tally.start();
        const QString refused = checkOnly ? returnLinesRefusal(no) : QString();
        const QString refund = checkOnly ? QString() : proposedRefund(no, f.tillMark);
        const PosReturnResult r = postToo ? postPosReturn(no, sale, refund, f.tillMark) : PosReturnResult{};
        tally.stop();
        if (!postToo) {
            state.PauseTiming();
            dropReturnLines(no, f.tillMark);
            state.ResumeTiming();
        }
        ++returned;
        if (copied != kLines - 1)
            state.SkipWithError("the rest of the ticket was not copied");
        else if (!r.refusal.isEmpty() || !refused.isEmpty())
            state.SkipWithError(qPrintable(r.refusal + refused));
    }
    tally.report(state, returned);
}

}  // namespace

BENCHMARK(BM_TillReturnOfTheRest)->ArgNames({"years", "posted", "check"})->Args({1, 0, 0})->Args({1, 1, 0})->Args({1, 0, 1})->Args({3, 0, 0})->Args({3, 1, 0})->Args({3, 0, 1})->Iterations(kIterations)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
