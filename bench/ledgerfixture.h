#pragma once
// The ledger the posting benchmarks run on: a year's stock ledger of 200,000 rows over 2,000 goods
// in 2 warehouses, with their stock, batches, payables and cash journal, in a fresh database (see benchdb.h).
// The goods and warehouse pairs fall into disjoint sets of one 200-line document each, so every
// repetition of a benchmark posts on goods no other repetition touched.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/benchdb.h"
#include "core/db/datamodule.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/postcgjh.h"
#include "core/ledger/poststock.h"
#include "core/para.h"
#include "core/db/preparedsql.h"
#include "core/rounding.h"
#include "core/sysvars.h"

namespace {

constexpr int kGoods = 2000;
constexpr int kWarehouses = 2;
constexpr int kLedgerRows = 200000;
constexpr int kLines = 200;
constexpr int kSets = kGoods * kWarehouses / kLines;  // disjoint goods-and-warehouse sets of one receipt

QString goodsSn(int i) { return QString::number(10000001 + i); }
QString warehouseSn(int w) { return QString::number(100001 + w); }
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// The year's rows carry numbers of their own, so approving document CJ<n> books nothing of them.
QString historyNumber(const QString& kind, int k) { return QStringLiteral("LS%1%2").arg(kind).arg(k); }

// Whether the ledger's last running stock of a goods in a warehouse agrees with its stock row:
// the stock on hand, or the book stock where sold lines wait for their outbound document.
enum class StockColumn { OnHand, Book };
inline bool ledgerAgreesWithStock(const QString& g, const QString& w, StockColumn column = StockColumn::OnHand)
{
    const double ledgerKc = getSqlValue(QStringLiteral("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? "
                                                       "order by gl_kdrq desc, id desc limit 1"),
                                        {g, w})
                                .toDouble();
    const double stockKc = getSqlValue(column == StockColumn::Book ? QStringLiteral("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?")
                                                                   : QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"),
                                       {g, w})
                               .toDouble();
    return sameAmount(ledgerKc, stockKc);
}

// The same for the first goods of a set, in the set's warehouse.
inline bool setAgreesWithStock(int set, StockColumn column = StockColumn::OnHand)
{
    return ledgerAgreesWithStock(goodsSn((set / kWarehouses) * kLines), warehouseSn(set % kWarehouses), column);
}

// The state a posting finds the rows it rewrites in. On PostgreSQL a row a posting rewrote leaves
// its old version behind until autovacuum passes, and rewriting it again costs about twice as
// much: `Rewritten` posts right after the last posting, `Vacuumed` after a VACUUM of the stock,
// batch and ledger tables (untimed). The same on SQLite, which keeps no old versions.
enum class RowState { Rewritten, Vacuumed };
inline const char* rowStateName(RowState s) { return s == RowState::Rewritten ? "rewritten" : "vacuumed"; }

inline void prepareRows(RowState s)
{
    if (s != RowState::Vacuumed || dm()->engine() != SqlEngine::Postgres)
        return;
    for (const char* table : {"jxc_goodslist", "jxc_kcsp", "jxc_tkc", "jxc_ckxx"})
        execSql(QStringLiteral("vacuum ") + QLatin1String(table));
}

// One posting an iteration, each on a fresh document: post(k) for k = next, next + 1, ... below
// `end`, returning what went wrong (empty when posted). With none left the run fails rather than
// timing nothing.
template <class Post>
void postEachFresh(benchmark::State& state, int& next, int end, const char* noneLeft, Post post,
                   RowState rows = RowState::Rewritten)
{
    StatementTally tally;
    int posted = 0;
    for (auto _ : state) {
        if (next >= end) {
            state.SkipWithError(noneLeft);
            break;
        }
        state.PauseTiming();
        prepareRows(rows);
        state.ResumeTiming();
        tally.start();
        const QString wrong = post(next++);
        tally.stop();
        ++posted;
        if (!wrong.isEmpty())
            state.SkipWithError(qPrintable(wrong));
    }
    tally.report(state, posted);
}

inline QString failure(const DocOutcome& o, const QString& what)
{
    return o.result == DocResult::Done ? QString() : what + QStringLiteral(": ") + o.message;
}

inline QString failure(DocResult r) { return r == DocResult::Done ? QString() : QStringLiteral("not approved"); }

struct LedgerFixture : BenchSession {
    QDate firstDay;   // the ledger covers the year from here to yesterday
    int nextBackDated = 0;             // sets 0 .. kSets/2-1
    int nextToday = kSets / 2;         // sets kSets/2 .. kSets-1

    // Whose balances the year's money ledger holds: nine suppliers' payables or nine customers'
    // receivables, whichever side the benchmark posts on.
    enum class Partners { Suppliers, Customers };
    Partners partners;

    // With `receipts` every set gets a pending receipt, the first half back-dated to the ledger's
    // first day and the rest dated today.
    // The ledger's rows are spread over `goodsCount` goods (pending receipts assume kGoods).
    int goodsCount;

    explicit LedgerFixture(bool receipts = true, Partners partners = Partners::Suppliers, int goodsCount = kGoods)
        : partners(partners), goodsCount(goodsCount)
    {
        jeDigits = 2;
        csKp = QStringLiteral("1");
        firstDay = QDate::currentDate().addDays(-365);
        generate();
        for (int s = 0; receipts && s < kSets; ++s)
            pendingReceipt(s, QStringLiteral("CJ%1").arg(s), s < kSets / 2 ? firstDay : QDate::currentDate());
        explainLedgerRead();
    }

    void generate()
    {
        runInTransaction([&] {
            PreparedSql goods(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, g_kc, g_pjjj, g_cgpl, g_xspl) "
                                             "values (?, ?, ?, '盒', '0.25g*24粒', ?, ?, 0, 0)"));
            PreparedSql stock(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, 0)"));
            PreparedSql batch(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_mjph, t_sl, t_jhrq) "
                                             "values (?, ?, '', '0000-00', '', '', ?, ?)"));
            PreparedSql ledger(QStringLiteral(
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, gl_dj, gl_sl, gl_sysl, gl_zje, "
                "gl_je, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_checker, gl_chkrq, "
                "gl_note, t_ph, t_yxq) values (?, ?, ?, ?, ?, 'ABC', '盒', '0.25g*24粒', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '默认员工', 'admin', ?, "
                "?, '100002', '华东医药', 'admin', ?, '', '', '0000-00')"));
            const bool customers = partners == Partners::Customers;
            PreparedSql payable(customers
                                    ? QStringLiteral("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, "
                                                     "k_djlx, k_djtxt, gl_djh) values ('kh', ?, ?, 500, 300, 0, 0, ?, 1, 'XS', '商品销售单', ?)")
                                    : QStringLiteral("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, "
                                                     "k_djlx, k_djtxt, gl_djh) values ('ghs', ?, ?, 500, 300, 0, 0, ?, 1, 'CJ', '采购进货单', ?)"));
            PreparedSql journal(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc, a_name) "
                                               "values (?, ?, '采购进货', -100, ?, '1', '现金', 'admin')"));

            for (int s = 2; s <= 10; ++s)
                execSql(customers ? QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_lwje) values (?, '人民医院', 0)")
                                  : QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_lwje) values (?, '华东医药', 0)"),
                        {QString::number(100000 + s)});

            QRandomGenerator rng(20250101);
            std::vector<LedgerBalance> balances(goodsCount * kWarehouses);
            for (int k = 0; k < kLedgerRows; ++k) {
                const QString date = day(firstDay.addDays(1 + static_cast<qint64>(k) * 363 / kLedgerRows));
                const int pair = static_cast<int>(rng.bounded(goodsCount * kWarehouses));
                const int g = pair / kWarehouses, w = pair % kWarehouses;
                const bool receipt = rng.bounded(10) < 4;
                const double price = 1 + g % 50;
                const double sl = receipt ? 10 + rng.bounded(90) : 1 + rng.bounded(20);
                const double je = receipt ? sl * price : sl * price * 1.3;
                LedgerBalance& b = balances[pair];
                const double sqsl = b.quantity, sqje = b.value;
                applyLedgerMove(b, {receipt ? QStringLiteral("cj") : QStringLiteral("xs"), sl, je, 0});
                ledger.exec({receipt ? QStringLiteral("cj") : QStringLiteral("xs"),
                             historyNumber(receipt ? QStringLiteral("CJ") : QStringLiteral("XS"), k), date, goodsSn(g),
                             QStringLiteral("药品%1").arg(g), price, sl, sl, je, je, sqsl, sqje, b.quantity, b.cost, b.value,
                             warehouseSn(w), w == 0 ? QStringLiteral("主仓库") : QStringLiteral("不合格品仓库"), date});
            }
            for (int g = 0; g < goodsCount; ++g) {
                double total = 0, value = 0;
                for (int w = 0; w < kWarehouses; ++w) {
                    const LedgerBalance& b = balances[g * kWarehouses + w];
                    stock.exec({goodsSn(g), warehouseSn(w), b.quantity, b.quantity, b.cost});
                    batch.exec({goodsSn(g), warehouseSn(w), b.quantity, day(firstDay)});
                    total += b.quantity;
                    value += b.value;
                }
                goods.exec({goodsSn(g), QStringLiteral("药品%1").arg(g), QStringLiteral("YP%1").arg(g), total,
                            total > 0 ? roundHalfAway(value / total, 2) : 0.0});
            }
            // Payables of nine suppliers (or receivables of nine customers) and the cash account's
            // journal over the same year.
            for (int k = 0; k < 2000; ++k)
                payable.exec({QString::number(100002 + k % 9), day(firstDay.addDays(1 + k * 363 / 2000)), 200.0 * (k / 9 + 1),
                              historyNumber(customers ? QStringLiteral("XS") : QStringLiteral("CJ"), k)});
            for (int k = 0; k < 4000; ++k)
                journal.exec({day(firstDay.addDays(1 + k * 363 / 4000)), historyNumber(QStringLiteral("CJ"), k), -100.0 * (k + 1)});
        });
        std::fprintf(stderr, "ledger rows: %s\n", qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"))));
    }

    void pendingReceipt(int set, const QString& jSn, const QDate& date)
    {
        runInTransaction([&] {
            const int w = set % kWarehouses;
            const int first = (set / kWarehouses) * kLines;
            PreparedSql line(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, g_zhxs, jh_dzl, jh_tax, "
                                            "jh_taxdj, jh_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name) values (?, ?, 10, 10, 12.3, 123, 123, 1, 1, "
                                            "0, 12.3, 0, '', '0000-00', '', '', 'admin')"));
            for (int i = 0; i < kLines; ++i)
                line.exec({jSn, goodsSn(first + i)});
            execSql(QStringLiteral("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_jhrq, j_yfje, j_sfje, j_jsfs, j_kmmc, j_status, j_yhje, "
                                   "j_note, a_name, j_sn2, j_yf, j_bzf, j_yffs, j_fpje, j_fpno) values (?, '100002', ?, '1001', ?, ?, 10000, "
                                   "1, '现金', 0, 0, '', 'admin', '', 20, 5, '我方付运费', 0, '')"),
                    {jSn, warehouseSn(w), day(date), 123.0 * kLines});
        });
    }

    void explainLedgerRead()
    {
        QSqlQuery q(module->ADOConn());
        q.exec(QStringLiteral("explain query plan select id, gl_flag, gl_sl, gl_je, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje from "
                              "jxc_goodslist where g_sn='10000001' and ck_sn='100001' and gl_kdrq>='2025-01-01' order by gl_kdrq, id"));
        while (q.next())
            std::fprintf(stderr, "ledger read plan: %s\n", qPrintable(q.value(3).toString()));
    }
};

}  // namespace
