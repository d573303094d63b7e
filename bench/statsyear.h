/*
 * Fills an existing set of jxc_ tables with a synthetic but repeatable year of trade, mostly with
 * one set-based statement per table. A recursive query counts rows from 0, and divisions and
 * remainders of that counter choose the goods, quantity, partner, warehouse and day, so nothing is
 * random. Master data comes first, then the sale and purchase rows of jxc_goodslist. The
 * documents, transfers and stocktakes are selected back out of that ledger by gl_flag, so they
 * agree with it and must come after it. The helper table bench_day turns day numbers into date
 * text for the statements that need dates. The database's statistics are refreshed once the
 * transaction has ended.
 */
#pragma once
// A year of business for the benchmarks that need one (bench_stats, bench_nzjs): 1,000,000 sale and
// customer-return ledger rows (one in ten a return) with their sale and return lines and headers,
// 100,000 purchase rows with their documents, each also moved by a transfer and a stocktake,
// 50,000 goods in 500 classes, 200 customers, 20 suppliers and 2 warehouses, handlers with a
// commission rate, collections, month-end stock rows, 100,000 batch rows and 200,000 log lines,
// dated over the 365 days from `firstDay`.

#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

#include "core/db/dcomm.h"

namespace statsyear {
// Ledger rows are grouped four to a document, so this and kPurchaseRows should stay multiples of
// 4: the day formula divides by a quarter of the count, here 250,000 documents.
constexpr int kSaleRows = 1000000;
constexpr int kPurchaseRows = 100000;
// Must not be a multiple of 7. The ledger statements step through the goods by sevens modulo this
// number, and only without a common factor does a run of 50,000 rows meet each goods exactly once.
constexpr int kGoods = 50000;
constexpr int kClasses = 500;
constexpr int kDays = 365;
}  // namespace statsyear

// Expects the tables to hold no earlier ledger rows or documents worth keeping: the documents are
// built from whatever rows carry the right gl_flag, and several updates below have no where clause
// and change the whole table.
inline void generateStatsYear(const QDate& firstDay)
{
    using namespace statsyear;
    // Started before the transaction and read in the last statement, so the reported time includes
    // the vacuum or analyze as well as the inserts.
    QElapsedTimer t;
    t.start();
    // The closing vacuum stays outside this lambda because PostgreSQL refuses to run it inside a
    // transaction block.
    runInTransaction([&] {
        // The year's dates, so one statement draws them for both engines.
        execSql(QStringLiteral("create table bench_day (d integer, rq varchar(16))"));
        // Day numbers run from 0 to 364, and later joins drop a row whose computed day falls
        // outside them. The fixed yyyy-MM-dd text matters too: its first seven characters become
        // the month of the month-end rows. A firstDay in mid-month therefore touches 13 calendar
        // months, for example 2025-03-15 to 2026-03-14.
        for (int d = 0; d < kDays; ++d)
            execSql(QStringLiteral("insert into bench_day (d, rq) values (?, ?)"),
                    {d, firstDay.addDays(d).toString(QStringLiteral("yyyy-MM-dd"))});
        // The ledger statements write this same name next to 100002 as literal text, so the two
        // must be changed together. The update only renames; the warehouse row has to exist
        // already.
        execSql(QStringLiteral("update jxc_ckxx set ck_name='二号库' where ck_sn='100002'"));
        // The counter is seeded with 0 and adds a row while i is below the bound, so the bound is
        // the wanted count less one: i < 499 yields 0 to 499, that is classes 10000 to 10499. The
        // other recursive inserts count in the same way.
        execSql(QStringLiteral(
                    "with recursive n(i) as (select 0 union all select i+1 from n where i < %1) "
                    "insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid, gc_jm) "
                    "select cast(10000 + i as varchar(16)), '类别' || cast(i as varchar(16)), 1, 10 + i, '' from n")
                    .arg(kClasses - 1));
        execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < 19) "
                               "insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lwje) "
                               "select cast(200001 + i as varchar(8)), '供货商' || cast(i as varchar(8)), '', 0 from n"));
        // The sale rows compute 300001 + doc % 200 and the matching name themselves instead of
        // joining this table, so the number range and the name pattern have to stay equal in both
        // places.
        execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < 199) "
                               "insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_default, kh_pl, kh_forbid) "
                               "select cast(300001 + i as varchar(8)), '客户' || cast(i as varchar(8)), '', 0, 0, 0, 0 from n"));
        // Goods are dealt out in rotation: 100 to each class and 2,500 to each supplier. In the
        // text, "% %2" is SQL's remainder operator followed by a QString placeholder; the space
        // keeps the two apart.
        execSql(QStringLiteral(
                    "with recursive n(i) as (select 0 union all select i+1 from n where i < %1) "
                    "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, g_jc, gc_sn, ghs_sn, g_kc, g_pjjj, g_cgpl, g_xspl) "
                    "select cast(10000001 + i as varchar(16)), '药品' || cast(i as varchar(16)), 'YP', '盒', '10片', '', "
                    "cast(10000 + i % %2 as varchar(16)), cast(200001 + i % 20 as varchar(8)), 0, 5, 0, 0 from n")
                    .arg(kGoods - 1)
                    .arg(kClasses));
        // Only the first goods gets a stock row here, 100 pieces at cost 5 in warehouse 100001;
        // the ledger rows below do not change jxc_kcsp.
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000001', '100001', 100, 100, 5, 0)"));

        // Sale and return rows: four lines a document, every tenth line a return.
        const QString rows = QStringLiteral(
            "with recursive n(i) as (select 0 union all select i+1 from n where i < %1), "
            "r as (select i, ((i % %2) * 7 + i / %2) % %2 as g, case when i % 10 = 0 then -1 else 1 end as s, i / 4 as doc from n) ");
        // The arg calls on rows fill its own placeholders before the concatenation, so %1 and %2
        // can mean something else in the second text. Row 13, for example, has g = 13 * 7 = 91,
        // which is goods 10000092 with cost 42 and price 54.6; its quantity is 1 + 13 % 5 = 4,
        // giving an amount of 218.4 and a profit of 50.4. It belongs to document XS3, thus to
        // warehouse 100002 and customer 300004. Integer division spreads the documents over the
        // days: document 0 falls on day 0 and document 249,999 on day 364.
        execSql(rows.arg(kSaleRows - 1).arg(kGoods)
                + QStringLiteral(
                    "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                    "gl_je, gl_tax, gl_taxdj, gl_taxje, gl_zje, gl_cbj, gl_zcb, gl_lr, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name) "
                    "select case when r.s < 0 then 'xt' else 'xs' end, "
                    "case when r.s < 0 then 'XT' else 'XS' end || cast(r.doc as varchar(16)), d.rq, "
                    "cast(10000001 + r.g as varchar(16)), '药品' || cast(r.g as varchar(16)), 'YP', '盒', '10片', '', "
                    "(1 + r.g % 50) * 1.3, r.s * (1 + r.i % 5), r.s * (1 + r.i % 5) * (1 + r.g % 50) * 1.3, 0, (1 + r.g % 50) * 1.3, 0, "
                    "r.s * (1 + r.i % 5) * (1 + r.g % 50) * 1.3, 1 + r.g % 50, r.s * (1 + r.i % 5) * (1 + r.g % 50), "
                    "r.s * (1 + r.i % 5) * (1 + r.g % 50) * 0.3, '默认员工', 'admin', "
                    "case when r.doc % 2 = 0 then '100001' else '100002' end, case when r.doc % 2 = 0 then '主仓库' else '二号库' end, "
                    "cast(300001 + r.doc % 200 as varchar(8)), '客户' || cast(r.doc % 200 as varchar(8)) "
                    "from r, bench_day d where d.d = r.doc * %1 / %2")
                      .arg(kDays)
                      .arg(kSaleRows / 4));
        // Uses the same row pattern at a tenth of the size, so each goods appears twice in 25,000
        // documents. Quantities are 10 to 14 and negative on returns, and the price is the bare 1
        // + g % 50 without the 1.3 markup. Here ghs_sn holds a supplier, where the sale rows put a
        // customer.
        execSql(rows.arg(kPurchaseRows - 1).arg(kGoods)
                + QStringLiteral(
                    "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                    "gl_je, gl_tax, gl_taxdj, gl_taxje, gl_zje, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name) "
                    "select case when r.s < 0 then 'ct' else 'cj' end, "
                    "case when r.s < 0 then 'CT' else 'CJ' end || cast(r.doc as varchar(16)), d.rq, "
                    "cast(10000001 + r.g as varchar(16)), '药品' || cast(r.g as varchar(16)), 'YP', '盒', '10片', '', "
                    "1 + r.g % 50, r.s * (10 + r.i % 5), r.s * (10 + r.i % 5) * (1 + r.g % 50), 0, 1 + r.g % 50, 0, "
                    "r.s * (10 + r.i % 5) * (1 + r.g % 50), '默认员工', 'admin', "
                    "case when r.doc % 2 = 0 then '100001' else '100002' end, case when r.doc % 2 = 0 then '主仓库' else '二号库' end, "
                    "cast(200001 + r.doc % 20 as varchar(8)), '供货商' || cast(r.doc % 20 as varchar(8)) "
                    "from r, bench_day d where d.d = r.doc * %1 / %2")
                      .arg(kDays)
                      .arg(kPurchaseRows / 4));
        // The sale and return documents behind the ledger rows.
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_je, ls_zje, a_name) "
                               "select gl_djh, g_sn, gl_sl, gl_sl, gl_dj, gl_je, gl_zje, 'admin' from jxc_goodslist where gl_flag='xs'"));
        // Ledger returns are negative, while these document lines hold positive quantities and
        // amounts, hence the minus signs.
        execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_je, th_zje, a_name) "
                               "select gl_djh, g_sn, -gl_sl, -gl_sl, gl_dj, -gl_je, -gl_zje, 'admin' from jxc_goodslist where gl_flag='xt'"));
        // Date, customer and warehouse depend only on the document number, so max() merely picks
        // the one value that all lines of a group share.
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, ls_xsrq, kh_sn, ck_sn, ls_status, a_name) "
                               "select gl_djh, max(gl_kdrq), max(ghs_sn), max(ck_sn), 1, 'admin' from jxc_goodslist where gl_flag='xs' "
                               "group by gl_djh"));
        // Return rows lie ten apart and a document spans four, so each of these headers stands for
        // a single line: row 0 gives XT0, row 10 gives XT2 and row 20 gives XT5.
        execSql(QStringLiteral("insert into jxc_xsthd (gl_djh, th_xsrq, kh_sn, ck_sn, th_status, a_name) "
                               "select gl_djh, max(gl_kdrq), max(ghs_sn), max(ck_sn), 1, 'admin' from jxc_goodslist where gl_flag='xt' "
                               "group by gl_djh"));
        // Purchase documents behind the purchase rows.
        execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, a_name) "
                               "select gl_djh, g_sn, gl_sl, gl_sl, gl_dj, gl_je, gl_zje, 'admin' from jxc_goodslist where gl_flag='cj'"));
        execSql(QStringLiteral("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_je, th_zje, a_name) "
                               "select gl_djh, g_sn, gl_sl, gl_sl, gl_dj, gl_je, gl_zje, 'admin' from jxc_goodslist where gl_flag='ct'"));
        // Unlike the sale headers, which get flat amounts further down, the purchase headers carry
        // the real sum of their lines.
        execSql(QStringLiteral("insert into jxc_jhd (j_sn, j_jhrq, ghs_sn, ck_sn, u_sn, j_yfje, j_sfje, j_status, a_name) "
                               "select gl_djh, max(gl_kdrq), max(ghs_sn), max(ck_sn), '1001', sum(gl_zje), 0, 1, 'admin' "
                               "from jxc_goodslist where gl_flag='cj' group by gl_djh"));
        execSql(QStringLiteral("insert into jxc_thd (gl_djh, th_thrq, ghs_sn, ck_sn, u_sn, th_yfje, th_sfje, th_status, a_name) "
                               "select gl_djh, max(gl_kdrq), max(ghs_sn), max(ck_sn), '1001', sum(gl_zje), 0, 1, 'admin' "
                               "from jxc_goodslist where gl_flag='ct' group by gl_djh"));
        // Every purchase row also moved through a transfer and a stocktake: two transfer legs and a
        // signed difference, so the movement summary meets every kind it sorts.
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, gl_dj, gl_sl, "
                               "gl_je, gl_zje, gl_kc, gl_kczje, u_name, a_name, ck_sn, ck_name) "
                               "select 'db', 'DB' || substr(gl_djh, 3), gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, gl_dj, -1, 0, -gl_dj, "
                               "5, 5 * gl_dj, '默认员工', 'admin', ck_sn, ck_name from jxc_goodslist where gl_flag='cj'"));
        // Selecting on 'cj' keeps the transfer rows just added from being counted again. substr
        // from position 3 swaps the two-letter prefix, so CJ12 becomes PD12. Even purchase
        // quantities (10, 12, 14) give +1 and odd ones (11, 13) give -1.
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, gl_dj, gl_sl, "
                               "gl_je, gl_zje, gl_kc, gl_kczje, u_name, a_name, ck_sn, ck_name) "
                               "select 'pd', 'PD' || substr(gl_djh, 3), gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, gl_dj, "
                               "case when gl_sl % 2 = 0 then 1 else -1 end, 0, gl_dj, 6, 6 * gl_dj, '默认员工', 'admin', ck_sn, ck_name "
                               "from jxc_goodslist where gl_flag='cj'"));
        // Handlers with a rate, goods with each commission kind, and collections.
        execSql(QStringLiteral("update jxc_user set u_tc=5 where u_sn='1001'"));
        execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < 19) "
                               "insert into jxc_user (u_sn, u_name, u_pwd, u_jm, u_tc) "
                               "select cast(2001 + i as varchar(8)), '员工' || cast(i as varchar(8)), '', '', 3 from n"));
        // Goods numbers are consecutive, so the remainder gives the values 0 to 3 to 12,500 goods
        // each; 10000001 gets 1.
        execSql(QStringLiteral("update jxc_goods set g_tclb = cast(g_sn as integer) % 4, g_tc = 2"));
        // Takes every tenth sale document, 25,000 in all, so XS20 yields SKXS20. The cast needs
        // plain digits after the two-letter prefix; PostgreSQL would fail the statement on
        // anything else.
        execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh, k_rq, k_sfje, k_yfje, k_djlx, k_type, u_sn, k_ghskh, a_name) "
                               "select 'SK' || gl_djh, ls_xsrq, 10, 0, 'SK', 'kh', '1001', kh_sn, 'admin' from jxc_lsxsd "
                               "where cast(substr(gl_djh, 3) as integer) % 10 = 0"));
        // Flat amounts for all sale headers, not totals of their lines: each one shows 100 due and
        // 80 received.
        execSql(QStringLiteral("update jxc_lsxsd set u_sn='1001', ls_yfje=100, ls_sfje=80, ls_yhje=0, ls_hkje=0"));
        execSql(QStringLiteral("update jxc_xsthd set u_sn='1001', th_yfje=-20, th_sfje=-20"));
        // Month-end stock of both warehouses for every month of the year.
        execSql(QStringLiteral("insert into jxc_kcjs (js_rq, js_sl, js_zje, ck_sn, js_xssl, js_xsje, js_cgsl, js_cgje, js_xslr, js_xscb) "
                               "select m.yf, 1000, 5000, c.ck_sn, 0, 0, 0, 0, 0, 0 from (select distinct substr(rq, 1, 7) as yf "
                               "from bench_day) m, jxc_ckxx c"));
        // Batches of every goods, two per goods, expiring over the next eight years; some
        // without expiry and some emptied.
        execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < 99999) "
                               "insert into jxc_tkc (g_sn, t_jhrq, t_ph, t_mjph, t_scrq, t_yxq, t_sl, ck_sn) "
                               "select cast(10000001 + i % %1 as varchar(16)), '2025-01-01', 'P' || cast(i as varchar(16)), '', "
                               "'2024-01-01', case when i % 50 = 0 then '0000-00' else cast(2024 + i % 8 as varchar(4)) || '-' || "
                               "substr(cast(101 + i % 12 as varchar(4)), 2, 2) end, case when i % 20 = 0 then 0 else 5 end, "
                               "case when i % 2 = 0 then '100001' else '100002' end from n")
                    .arg(kGoods));
        // The log: about 550 lines a day over the year.
        execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < 199999) "
                               "insert into jxc_log (log_time, a_name, log_note) "
                               "select d.rq || ' 12:00:00', case when n.i % 3 = 0 then '张三' else 'admin' end, "
                               "'审核单据XS' || cast(n.i as varchar(16)) from n, bench_day d where d.d = n.i * %1 / 200000")
                    .arg(kDays));
        // Must follow the month-end and log inserts, which still read the table. Left in place, it
        // would make the create statement fail on another run against the same database.
        execSql(QStringLiteral("drop table bench_day"));
    });
    // A year-old PostgreSQL database has been vacuumed many times over: its pages are marked all
    // visible, as the statistics meet them in use, and an index-only read need not visit the rows.
    execSql(dm()->engine() == SqlEngine::Postgres ? QStringLiteral("vacuum analyze") : QStringLiteral("analyze"));
    std::fprintf(stderr, "ledger rows: %s, generated in %.1f s\n", qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"))),
                 t.elapsed() / 1000.0);
}
