// Two tills selling at full speed on one database (the PostgreSQL server named by
// PHARVEL_BENCH_DB, else PHARVEL_DB, else a SQLite file), each a process with a connection of its
// own: every till rings up and pays kTickets tickets of two or three lines, each sale opening on
// the number the other till may be showing too. Run once with both tills under one login and
// once under two cashiers. Afterwards every ticket is checked against what its till scanned: the
// ticket's lines, the back office's copy's lines and the stock ledger rows are those lines, and
// the amount paid is their sum; no till line is left open. Prints per round the tickets, the median
// and slowest ticket (scan to posted) in milliseconds, the tickets per second of both tills, and
// the tickets that disagree (must be 0; the program fails otherwise).
//
//   bench_tills            the whole run
//   bench_tills --child ...  one till (started by the run)

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "bench/benchdb.h"
#include "bench/stations.h"
#include "core/doc/tilllines.h"
#include "platform/dberror.h"
#include "till/pospay.h"
#include "till/possale.h"

namespace {

constexpr int kTickets = 300;
constexpr int kGoods = 40;

QString barcode(int i) { return QStringLiteral("69%1").arg(100000 + i); }

void seed()
{
    execSql(QStringLiteral("update jxc_xtcs set cs_posdj=1, cs_xsws=2, cs_cbjs=2"));
    runInTransaction([] {
        for (int i = 0; i < kGoods; ++i) {
            const QString sn = QString::number(10000001 + i);
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_sptm,g_jm,dw_name,g_sj,g_lsj,g_jy,g_dzll,g_pjjj,g_kc,g_cgpl,g_xspl) "
                                   "values (?,?,?,'SP','盒',?,?,0,1,5,100000,0,0)"),
                    {sn, QStringLiteral("商品%1").arg(i), barcode(i), 3.5 + i * 0.25, 5.0 + i * 0.25});
            execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_scrq,t_yxq,t_mjph,t_sl,t_jhrq) "
                                   "values (?,'100001','P1','2025-01-01','2029-12','',100000,'2025-01-01')"),
                    {sn});
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,'100001',100000,100000,5,0)"),
                    {sn});
        }
    });
}

// One till: waits for the common start, then sells its tickets one after the other. Prints a line
// per ticket, "ticket <number> <lines> <amount> <ms>", or "error ..." and a failing status.
int child(const QStringList& args)
{
    const QString target = args.value(0), schema = args.value(1), cashier = args.value(2);
    const qint64 start = args.value(3).toLongLong();
    initPara();
    TF_DataModule module;
    try {
        stations::open(module, target, schema);
        loadSysPara();
        adminName = cashier;
        const int mark = drawTillMark();
        QRandomGenerator rng(quint32(QCoreApplication::applicationPid()));
        stations::waitFor(start);
        for (int t = 0; t < kTickets; ++t) {
            QElapsedTimer timer;
            timer.start();
            // The screen's opening number: the other till may be showing it too.
            PosSale sale{posOpeningNumber(), mark, QStringLiteral("100001")};
            const int lines = 2 + int(rng.bounded(2));
            for (int l = 0; l < lines; ++l) {
                // Distinct goods, so every line is a line of its own.
                const std::vector<PosGoods> found = findPosGoods(sale, barcode((t * 3 + l) % kGoods));
                if (found.empty()) {
                    std::printf("error nothing found\n");
                    return 1;
                }
                addPosLine(sale, found.front());
            }
            PosPayment p;
            p.djh = sale.djh;
            p.mark = mark;
            p.ckSn = sale.ckSn;
            p.uSn = QStringLiteral("1001");
            p.due = posTotal(sale).toDouble();
            p.amount = p.due;
            const PosPostResult r = postPosSale(p);
            if (!r.posted) {
                std::printf("error %s\n", qPrintable(r.refusal));
                return 1;
            }
            std::printf("ticket %s %d %.2f %.1f\n", qPrintable(r.djh), lines, p.due, timer.nsecsElapsed() / 1e6);
        }
        std::printf("end %lld\n", QDateTime::currentMSecsSinceEpoch());
    } catch (const DbError& e) {
        std::printf("error %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int rowsOf(const char* table, const QString& djh, const char* extra = "")
{
    return getSqlValue(QStringLiteral("select count(*) from ") + QLatin1String(table) + QStringLiteral(" where gl_djh=?")
                           + QLatin1String(extra),
                       {djh})
        .toInt();
}

int run()
{
    BenchSession session;
    seed();
    loadSysPara();
    const QString schema = session.db->isPostgres() ? getSqlValue(QStringLiteral("select current_schema()")) : QString();
    const QString target = session.module->mainTarget();
    std::printf("%-14s %8s %12s %10s %10s %10s\n", "cashiers", "tickets", "median (ms)", "max (ms)", "tickets/s", "unequal");
    bool failed = false;
    for (const QStringList& cashiers : {QStringList{QStringLiteral("admin"), QStringLiteral("admin")},
                                        QStringList{QStringLiteral("admin"), QStringLiteral("till2")}}) {
        const qint64 start = stations::commonStart();
        std::vector<QStringList> args;
        for (const QString& cashier : cashiers)
            args.push_back({target, schema, cashier, QString::number(start)});
        auto tills = stations::start(args);
        struct Ticket {
            int lines;
            double amount;
        };
        std::map<QString, Ticket> tickets;
        std::vector<double> times;
        qint64 end = start;
        failed = !stations::collect(tills, 1800000, end, [&](const QByteArray& line) {
                     const QList<QByteArray> f = line.split(' ');
                     if (f.value(0) != "ticket" || f.size() != 5)
                         return true;
                     times.push_back(f[4].toDouble());
                     if (tickets.emplace(QString::fromLatin1(f[1]), Ticket{f[2].toInt(), f[3].toDouble()}).second)
                         return true;
                     std::fprintf(stderr, "ticket %s posted twice\n", f[1].constData());
                     return false;
                 })
                 || failed;
        int unequal = 0;
        for (const auto& [djh, t] : tickets) {
            const double paid = getSqlValue(QStringLiteral("select pos_yfje from jxc_posxsd where gl_djh=?"), {djh}).toDouble();
            const double sum = getSqlValue(QStringLiteral("select coalesce(sum(pos_zje),0) from jxc_posxssp where gl_djh=?"), {djh}).toDouble();
            if (rowsOf("jxc_posxssp", djh) != t.lines || rowsOf("jxc_lsxssp", djh) != t.lines
                || rowsOf("jxc_goodslist", djh, " and gl_flag='xs'") != t.lines || std::abs(paid - t.amount) > 0.005
                || std::abs(sum - t.amount) > 0.005) {
                if (++unequal <= 5)
                    std::fprintf(stderr, "ticket %s: %d lines paid %.2f; holds %d, copy %d, ledger %d, amount %.2f, lines sum %.2f\n",
                                 qPrintable(djh), t.lines, t.amount, rowsOf("jxc_posxssp", djh), rowsOf("jxc_lsxssp", djh),
                                 rowsOf("jxc_goodslist", djh, " and gl_flag='xs'"), paid, sum);
            }
        }
        const int open = getSqlValue(QStringLiteral("select count(*) from jxc_lsxssp where coalesce(id2,0)<0")).toInt();
        if (open != 0) {
            std::fprintf(stderr, "%d till lines left open\n", open);
            failed = true;
        }
        const double wall = std::max<qint64>(1, end - start) / 1000.0;
        std::printf("%-14s %8zu %12.1f %10.1f %10.1f %10d\n", cashiers.at(0) == cashiers.at(1) ? "one login" : "two cashiers",
                    tickets.size(), stations::median(times), times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()),
                    tickets.size() / wall, unequal);
        std::fflush(stdout);
        failed = failed || unequal != 0 || tickets.size() != size_t(kTickets * cashiers.size());
    }
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) { return stations::main(argc, argv, child, run); }
