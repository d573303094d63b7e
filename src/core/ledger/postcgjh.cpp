/*
 * Books an approved purchase receipt and runs its approval. Approval enters through
 * approveInTransaction with the receipt's document kind; markCgjhApproved turns the pending header
 * into an approved one, and postApprovedCgjh settles the amounts before handing over to postCgjh.
 * postCgjh works from the stored header and lines, not from the dialog's values, so marking and
 * settling have to come first. Within one transaction it takes the posting lock, checks the goods,
 * writes the money ledgers, then the stock ledger, and last the stock figures, the log and the
 * month rows.
 */
#include "core/ledger/postcgjh.h"

#include <QDate>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

#include "core/doc/approval.h"
#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/db/statementcache.h"
#include "core/doc/dockind.h"
#include "core/ledger/goodslist.h"
#include "core/doc/dockinds.h"
#include "core/ledger/posting.h"
#include "core/ledger/stocklines.h"
#include "core/db/preparedsql.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "core/ledger/yhsp.h"
#include "core/values.h"

namespace {

const DocShape kReceipt = cgjhKind().shape();

// insertLedgerRows reaches jxc_goods through an inner join, so a line whose goods is gone would
// drop out of the stock ledger without any error while the money was still booked in full. The
// first such line by id is named and the posting stops; an empty result lets it go on.
void refuseMissingGoods(const QString& jSn)
{
    const QString gSn = getSqlValue(QStringLiteral("select b.g_sn from jxc_jhsp b where b.j_sn=? and not exists "
                                                   "(select 1 from jxc_goods d where d.g_sn=b.g_sn) order by b.id limit 1"),
                                    {jSn});
    if (!gSn.isEmpty())
        throw PostingError(QStringLiteral("进货单“") + jSn + QStringLiteral("”中的商品（编号：") + gSn
                           + QStringLiteral("）已不存在，不能记账！"));
}

// The unit price is divided down to the base unit: jh_dj 24 with g_zhxs 12 gives 2, while a factor
// of 0 or null leaves 24. The 1.0 keeps two integer values from being divided as integers, where 5
// by 2 would give 2 instead of 2.5. gl_pjjj copies the goods' average as it stands before this
// receipt moves it.
void insertLedgerRows(const PostingHeader& h)
{
    // A line without a unit factor counts its price per base unit as it stands.
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_sl,gl_sysl,"
                "gl_zje,gl_je,gl_tax,gl_taxdj,gl_taxje,gl_dzl,gl_lr,gl_dqkc,gl_lsj,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,"
                "t_yxq,t_ph,t_mjph,t_scrq,gl_fdmc,gl_kc,gl_kczje,gl_sqsl,gl_sqje,gl_pjjj,gl_checker,gl_chkrq,gl_note,id2,gl_djh2) "
                "select 'cj',b.j_sn,c.j_jhrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,d.gg_name,d.color_name,"
                "round(case when coalesce(b.g_zhxs,0)=0 then b.jh_dj else b.jh_dj*1.0/b.g_zhxs end,6),"
                "b.jh_zsl,b.jh_sl,b.jh_zje,b.jh_je,b.jh_tax,b.jh_taxdj,b.jh_taxje,b.jh_dzl,0,0,0,e.u_name,b.a_name,c.ck_sn,f.ck_name,"
                "c.ghs_sn,g.ghs_name,b.t_yxq,b.t_ph,b.t_mjph,b.t_scrq,'',0,0,0,0,d.g_pjjj,?,?,c.j_note,b.id,c.j_sn2 "
                "from jxc_jhsp b,jxc_jhd c,jxc_goods d,jxc_user e,jxc_ckxx f,jxc_ghsxx g where b.j_sn=c.j_sn and b.g_sn=d.g_sn and "
                "c.u_sn=e.u_sn and c.ck_sn=f.ck_sn and c.ghs_sn=g.ghs_sn and b.j_sn=? order by b.id"),
            {adminName, today(), h.djh});
}

}  // namespace

void postCgjh(const QString& jSn)
{
    runInTransaction([&] {
        lockPostings();
        const PostingHeader h = readPostingHeader(kReceipt, jSn);
        refuseMissingGoods(jSn);

        postCashJournal(h, QStringLiteral("采购进货"), -h.sfje, QStringLiteral("采购单"));
        // Settled at the amount paid, the payable is what was paid: the balance does not move.
        const double payable = h.settledAtPaid ? h.sfje : h.yfje;
        // With 100 payable and 95 paid, a receipt settled at the amount paid books 95 against 95;
        // in any other mode it books 100 against 95 and the supplier's balance grows by 5.
        postPartnerLedger(h, QStringLiteral("ghs"), QStringLiteral("CJ"), QStringLiteral("采购进货单"), payable, h.sfje);
        postInvoice(h, QStringLiteral("ghs"), QStringLiteral("CJ"), QStringLiteral("采购进货单"), payable, h.sfje);

        // insertLedgerRows writes the line's id into the ledger row's id2, so setting id2 to the
        // same id here gives the line and its ledger row a common key.
        execSql(QStringLiteral("update jxc_jhsp set id2=id, jh_qxsl=0 where j_sn=?"), {jSn});
        insertLedgerRows(h);

        const std::vector<StockLine> rows = purchaseStockLines(jSn, h.ckSn, QStringLiteral("cj"));
        // All lines share the date: one pass over every goods from it gives what recomputing
        // after every line would. It runs before the goods' average moves, which a goods without
        // an earlier row starts from.
        const std::vector<LedgerKey> keys = stockKeys(rows, h.ckSn);
        GoodsListRecalc().recalcAll(keys, h.date);

        StockMoves m(keys);
        // Stock and goods figures change in memory and reach their tables in m.write(), so two
        // lines of one goods build on each other: the second is averaged against the result of the
        // first, and the later line's price stays as the last purchase price.
        for (const StockLine& r : rows) {
            m.stock.receive(r.gSn, h.ckSn, r.sl, r.je, r.dj);
            m.goods.addStock(r.gSn, r.sl);
            m.goods.countPurchase(r.gSn, 1);
            m.goods.lastPurchase(r.gSn, r.dj, h.partnerSn);
            m.goods.average(r.gSn, r.dj);
            m.batches.add(r.batch, r.sl);
        }
        m.write();

        writeLog(QStringLiteral("增加进货单") + jSn + QStringLiteral("，共") + QString::number(rows.size()) + QStringLiteral("种商品"));
        postMonthRows(h.ckSn, h.date);
    });
}

// The placeholders are positional, so every value has to be appended in the order its question
// mark enters the text, with the receipt number last.
int markCgjhApproved(QSqlDatabase db, const QString& jSn, const QString& checker, const QString& date, const CgjhApproval* confirmed)
{
    QString sql;
    QVariantList params{checker, date};
    if (confirmed) {
        sql = QStringLiteral("update jxc_jhd set j_status=1, j_checker=?, j_chkrq=?, j_jsfs=?, j_sfje=?, j_kmmc=?, j_note=?, j_yhje=");
        params << confirmed->jsfs << confirmed->sfje << confirmed->kmmc
               << fitText(confirmed->note.trimmed(), kDocNoteWidth);
        if (confirmed->jsfs == 0) {
            // An update reads column values as they were before it, so j_sfje here would still be
            // the old amount; the confirmed one is bound a second time. With 100 payable and 95
            // confirmed, the discount becomes 5.
            sql += QStringLiteral("coalesce(j_yfje,0)-?");
            params << confirmed->sfje;
        } else {
            sql += QStringLiteral("0");
        }
    } else {
        sql = QStringLiteral("update jxc_jhd set j_status=1, j_checker=?, j_chkrq=?, "
                             "j_yhje=case when j_jsfs=0 then coalesce(j_yfje,0)-coalesce(j_sfje,0) else j_yhje end");
    }
    // A null status counts as pending. The condition and the change are one statement, so no
    // separate check can go stale in between.
    sql += QStringLiteral(" where j_sn=? and coalesce(j_status,0)=0");
    params << jSn;
    return execSqlOn(db, sql, params);
}

void postApprovedCgjh(const QString& jSn, const CgjhApproval*)
{
    // Both settling steps come before the posting because postCgjh reads the header and lines
    // again and books what is stored by then.
    settleYhsp(cgjhKind(), jSn);
    settleCents(cgjhKind(), jSn);
    postCgjh(jSn);
}

DocResult approveCgjh(const QString& jSn, const CgjhApproval* confirmed)
{
    return approveInTransaction(cgjhKind(), jSn, {.confirmed = confirmed, .skipBarrier = true, .answeredAll = true});
}

DocOutcome tryApproveCgjh(const QString& jSn, const CgjhApproval* confirmed)
{
    // Only DbError and what derives from it becomes a Failed outcome; any other exception passes
    // on to the caller.
    try {
        return {approveCgjh(jSn, confirmed), {}};
    } catch (const DbError& e) {
        return {DocResult::Failed,
                QStringLiteral("进货单“") + jSn + QStringLiteral("”审核失败，单据、库存和账务都没有改变：\r\n\r\n") + e.message()};
    }
}
