#include "admin/nzjsrules.h"

#include "admin/xtcsrules.h"
#include "core/comm.h"
#include "core/db/datafile.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/db/ledgerdays.h"
#include "platform/sqldialect_runtime.h"
#include "core/ledger/posting.h"
#include "core/sysvars.h"

namespace {

// One summary row: a header table with its status and date, and where quantity and amount come
// from (a = header, b = line joined through `key`).
struct Item {
    const char* xm;
    const char* header;
    const char* status;  // empty: every row counts
    const char* date;
    const char* lines;   // empty: quantity and amount from the header
    const char* key;
    const char* quantity;
    const char* amount;  // over the lines when `lines` is set and amountOnLines
    bool amountOnLines;
};

const Item kItems[] = {
    {"采购进货单", "jxc_jhd", "j_status", "j_jhrq", "jxc_jhsp", "j_sn", "b.jh_sl", "a.j_yfje", false},
    {"采购退货单", "jxc_thd", "th_status", "th_thrq", "jxc_thsp", "gl_djh", "b.th_sl", "-a.th_yfje", false},
    {"商品销售单", "jxc_lsxsd", "ls_status", "ls_xsrq", "jxc_lsxssp", "gl_djh", "b.ls_sl", "a.ls_yfje", false},
    {"顾客退货单", "jxc_xsthd", "th_status", "th_xsrq", "jxc_xsthsp", "gl_djh", "b.th_sl", "-a.th_yfje", false},
    {"商品入库单", "jxc_rkd", "rk_status", "rk_rq", "jxc_rksp", "gl_djh", "b.rk_sl", "0", false},
    {"商品出库单", "jxc_ckd", "ck_status", "ck_rq", "jxc_cksp", "gl_djh", "b.ck_sl", "0", false},
    {"库存调拨单", "jxc_kcdbd", "db_status", "db_dbrq", "jxc_dbsp", "gl_djh", "b.db_sl", "0", false},
    {"商品报损单", "jxc_bsd", "bs_status", "bs_bsrq", "jxc_bssp", "gl_djh", "b.bs_sl", "b.bs_zje", true},
    {"商品报溢单", "jxc_byd", "by_status", "by_byrq", "jxc_bysp", "gl_djh", "b.by_sl", "b.by_zje", true},
    {"被拆分商品", "jxc_cfd", "cf_status", "cf_cfrq", "", "", "a.cf_sl", "a.cf_sl*a.cf_cbj", false},
    {"拆分成的商品", "jxc_cfd", "cf_status", "cf_cfrq", "jxc_cfsp", "gl_djh", "b.cf_sl", "b.cf_zje", true},
    {"捆绑成的商品", "jxc_kbd", "kb_status", "kb_kbrq", "", "", "a.kb_sl", "a.kb_sl*a.kb_cbj", false},
    {"被捆绑的商品", "jxc_kbd", "kb_status", "kb_kbrq", "jxc_kbsp", "gl_djh", "b.kb_sl", "b.kb_zje", true},
    {"库存盘点单", "jxc_kcpd", "pd_status", "pd_rq", "", "", "a.pd_sl", "a.kc_sl", false},
    {"赠品兑换单", "jxc_dhd", "", "dh_dhrq", "", "", "a.dh_sl", "0", false},
};

// A table emptied up to the year: by its date, lines through their header's number, or keeping the
// last row of each key.
struct Removal {
    const char* table;
    const char* date;
    const char* header = "";  // lines: the header whose dated rows go
    const char* key = "";     // lines: the number joining them; ledgers: the key kept per row
    bool keepLast = false;
    const char* keepWhere = "";  // ledgers whose balances run over approved rows only
    bool summedPerDay = false;   // the stock ledger: its per-day summary is summed afresh, not row by row
};

const Removal kRemovals[] = {
    {"jxc_log", "log_time"},
    {"jxc_jhsp", "j_jhrq", "jxc_jhd", "j_sn"}, {"jxc_jhd", "j_jhrq"},
    {"jxc_thsp", "th_thrq", "jxc_thd", "gl_djh"}, {"jxc_thd", "th_thrq"},
    {"jxc_lsxssp", "ls_xsrq", "jxc_lsxsd", "gl_djh"}, {"jxc_lsxsd", "ls_xsrq"},
    {"jxc_xsthsp", "th_xsrq", "jxc_xsthd", "gl_djh"}, {"jxc_xsthd", "th_xsrq"},
    {"jxc_rksp", "rk_rq", "jxc_rkd", "gl_djh"}, {"jxc_rkd", "rk_rq"},
    {"jxc_cksp", "ck_rq", "jxc_ckd", "gl_djh"}, {"jxc_ckd", "ck_rq"},
    {"jxc_dbsp", "db_dbrq", "jxc_kcdbd", "gl_djh"}, {"jxc_kcdbd", "db_dbrq"},
    {"jxc_bssp", "bs_bsrq", "jxc_bsd", "gl_djh"}, {"jxc_bsd", "bs_bsrq"},
    {"jxc_bysp", "by_byrq", "jxc_byd", "gl_djh"}, {"jxc_byd", "by_byrq"},
    {"jxc_cfsp", "cf_cfrq", "jxc_cfd", "gl_djh"}, {"jxc_cfd", "cf_cfrq"},
    {"jxc_kbsp", "kb_kbrq", "jxc_kbd", "gl_djh"}, {"jxc_kbd", "kb_kbrq"},
    {"jxc_jhgl", "jh_rq"},
    {"jxc_kcpdsp", "pd_rq", "jxc_kcpd", "gl_djh"}, {"jxc_kcpd", "pd_rq"},
    {"jxc_kcjs", "js_rq"},
    {"jxc_posxssp", "pos_xsrq", "jxc_posxsd", "gl_djh"}, {"jxc_posxsd", "pos_xsrq"},
    {"jxc_tempspbd", "t_rq"},
    {"jxc_xjyh", "xj_rq", "", "xj_kmmc", true, " and xj_chk = '1'"},
    {"jxc_yyfy", "fy_rq"},
    {"jxc_goodslist", "gl_kdrq", "", "g_sn, ck_sn", true, "", true},
    {"jxc_ysyfk", "k_rq", "", "k_ghskh, k_type", true},
    {"jxc_ysyfk_dj", "k_rq"},
    {"jxc_dhzp", "dh_dhrq", "jxc_dhd", "gl_djh"}, {"jxc_dhd", "dh_dhrq"},
    {"jxc_crk", "crk_rq"},
    {"jxc_fpdjb", "fp_rq", "", "fp_ghskh, fp_type", true, " and fp_check = 1"},
    {"jxc_kdd", "kd_rq"},
};

// The rows of the removal's table that go: "the year's first four characters <= Y" is "before the
// next year" for these texts, and the date's index serves it.
QString removalCondition(const Removal& r)
{
    const QString table = QLatin1String(r.table), date = QLatin1String(r.date), key = QLatin1String(r.key);
    if (*r.header)
        return QStringLiteral("%1 in (select %1 from %2 where %3 < ?)").arg(key, QLatin1String(r.header), date);
    if (!r.keepLast)
        return QStringLiteral("%1 < ?").arg(date);
    // A recomputation starts from the last row before its date: without it stock, cost and
    // balances would restart at zero.
    return QStringLiteral("%2 < ? and id not in (select id from (select id, row_number() over "
                          "(partition by %3 order by %2 desc, id desc) as rn from %1 where %2 < ?%4) kept where rn = 1)")
        .arg(table, date, key, QLatin1String(r.keepWhere));
}

}  // namespace

QStringList settlementItems()
{
    QStringList items;
    for (const Item& i : kItems)
        items << QString::fromUtf8(i.xm);
    return items;
}

QString settledRefusal(int year)
{
    if (getSqlValue(QStringLiteral("select count(*) from jxc_nj where nj_year = ?"), {QString::number(year)}).toInt() > 0)
        return QString::number(year) + QStringLiteral("年已经结算过了，不能重复结算！");
    return {};
}

QString openBusinessRefusal(int year)
{
    const QString next = QString::number(year + 1);
    // The settled years' sale lines go: goods a sale has still to ship would stay in the batch with
    // nothing left to ship or cancel them.
    if (isTrue(csSpck)) {
        QString heldBy;
        if (const QString line = unshippedSaleLine(next, &heldBy); !line.isEmpty())
            return QStringLiteral("至少有一种商品没有完成出库，\n\n") + line + QStringLiteral("\n\n")
                   + (heldBy.isEmpty() ? QStringLiteral("请先出库或取消出库，然后再进行年终结算！")
                                       : heldLineAdvice(heldBy, QStringLiteral("进行年终结算")));
    }
    // A pending payment on a document counts in the document's paid sum: the settlement would
    // delete the registration and leave the sum paid with no payment behind it. Refused rather
    // than taken off: whether it was paid is the clerk's to say, by approving or deleting it.
    const QString payment = getSqlValue(QStringLiteral("select gl_djh from jxc_ysyfk_dj where k_djlx in ('FK','SK') and "
                                                       "coalesce(gl_djh2,'')<>'' and coalesce(k_check,0)=0 and k_rq<? "
                                                       "order by k_rq, gl_djh limit 1"),
                                        {next});
    if (!payment.isEmpty())
        return QStringLiteral("单据“") + payment + QStringLiteral("”是未审核的")
               + (payment.startsWith(QLatin1String("SK")) ? QStringLiteral("单据收款") : QStringLiteral("单据付款"))
               + QStringLiteral("，\n\n请先审核或删除该单据，然后再进行年终结算！");
    return {};
}

int settlementSteps() { return int(std::size(kItems) + std::size(kRemovals)); }

QString settleYear(int year, const QString& today, const Progress& progress)
{
    const QString y = QString::number(year);
    const QString next = QString::number(year + 1);
    QString refusal;
    int step = 0;
    struct Stopped {};
    auto done = [&] {
        // Stopped before the commit: the transaction rolls back and nothing has changed.
        if (!tell(progress, ++step, settlementSteps()))
            throw Stopped{};
    };
    // The ledger's own statements tick between the steps, the bar staying where it is.
    const Progress within = progress.withTick([&](int, int) {
        if (!tell(progress, step, settlementSteps()))
            throw Stopped{};
        return true;
    });
    QString said;
    auto say = [&](const QString& label) {
        if (label != said)
            progress.step(label);
        said = label;
    };
    auto settle = [&] {
        lockPostings();
        refusal = settledRefusal(year);
        if (refusal.isEmpty())
            refusal = openBusinessRefusal(year);
        if (!refusal.isEmpty())
            return;
        say(kSummingDocumentsStep);
        for (const Item& i : kItems) {
            const QString header = QLatin1String(i.header), date = QLatin1String(i.date);
            const QString where = QStringLiteral("a.%1 < ?").arg(date) +
                                  (*i.status ? QStringLiteral(" and a.%1 = 1").arg(QLatin1String(i.status)) : QString());
            const bool onLines = *i.lines;
            QSqlQuery& h = openSelect(QStringLiteral("select count(*), coalesce(sum(%1), 0), coalesce(sum(%2), 0) from %3 a where %4")
                                          .arg(onLines ? QStringLiteral("0") : QLatin1String(i.quantity),
                                               i.amountOnLines ? QStringLiteral("0") : QLatin1String(i.amount), header, where),
                                      {next});
            h.next();
            const int ds = h.value(0).toInt();
            double sl = h.value(1).toDouble();
            double je = h.value(2).toDouble();
            h.finish();
            if (onLines) {
                QSqlQuery& l = openSelect(QStringLiteral("select coalesce(sum(%1), 0), coalesce(sum(%2), 0) from %3 b join %4 a on b.%5 = a.%5 where %6")
                                              .arg(QLatin1String(i.quantity), i.amountOnLines ? QLatin1String(i.amount) : QStringLiteral("0"),
                                                   QLatin1String(i.lines), header, QLatin1String(i.key), where),
                                          {next});
                l.next();
                sl = l.value(0).toDouble();
                if (i.amountOnLines)
                    je = l.value(1).toDouble();
                l.finish();
            }
            execSql(QStringLiteral("insert into jxc_nj (nj_jsrq, nj_year, nj_xm, nj_ds, nj_sl, nj_je) values (?, ?, ?, ?, ?, ?)"),
                    {today, y, QString::fromUtf8(i.xm), ds, sl, je});
            done();
        }
        for (const Removal& r : kRemovals) {
            const auto remove = [&] {
                SqlDialect::deleteRows(dm()->ADOConn(), QLatin1String(r.table), removalCondition(r),
                                       r.keepLast ? QVariantList{next, next} : QVariantList{next}, within);
            };
            if (r.summedPerDay) {
                LedgerDays::removeBefore(next, remove, within);
                said.clear();
            } else {
                say(r.keepLast ? kCarryingBalancesStep : kRemovingDocumentsStep);
                remove();
            }
            done();
        }
        // A year's deletions take a while to commit as well.
        say(kCommittingStep);
    };
    try {
        runInTransaction(settle);
    } catch (const Stopped&) {
        return kSettlementStoppedText;
    }
    // The year's deletions sit in the write-ahead log; copied into the file aside, not by the next
    // write on the window's thread. Settled now: a stop asked for no longer stops anything.
    if (refusal.isEmpty() && !inTransaction())
        DataFile::store().copyLogAside(progress.withTick([&](int, int) {
            tell(progress, step, settlementSteps());
            return true;
        }));
    return refusal;
}
