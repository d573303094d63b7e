/*
 * Books an approved purchase return and runs its approval, mirroring the receipt with the signs
 * turned. Approval passes through approveInTransaction, markCgthApproved stores the confirmed
 * refund as a negative amount, and postCgth then works from the stored document. All refusals come
 * before the first write: missing records and goods, line figures, and the checks against the
 * receipt the goods came from. The money ledgers follow, then the stock ledger rows and the stock
 * figures. Unlike the receipt, the stock ledger is recomputed after the goods' averages have been
 * written.
 */
#include "core/ledger/postcgth.h"

#include <QDate>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

#include "core/doc/approval.h"
#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/doc/linefigures.h"
#include "core/ledger/goodslist.h"
#include "core/doc/dockinds.h"
#include "core/ledger/posting.h"
#include "core/ledger/purchasereturns.h"
#include "core/ledger/stocklines.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "core/values.h"

namespace {

const DocShape kReturn = cgthKind().shape();

// Has to run before insertLedgerRows, whose inner join on jxc_goods would leave out a line without
// its goods and so book the refund for goods that never left the stock ledger.
void refuseMissingGoods(const QString& djh)
{
    const QString gSn = getSqlValue(QStringLiteral("select b.g_sn from jxc_thsp b where b.gl_djh=? and not exists "
                                                   "(select 1 from jxc_goods d where d.g_sn=b.g_sn) order by b.id limit 1"),
                                    {djh});
    if (!gSn.isEmpty())
        throw PostingError(kReturn.docName + QStringLiteral("“") + djh + QStringLiteral("”中的商品（编号：") + gSn
                           + QStringLiteral("）已不存在，不能记账！"));
}

// Quantities, amounts and the tax amount are negated, while the price, tax rate columns and gl_dzl
// keep their sign, so quantity times price still comes out negative. A th_dj of 24 with g_zhxs 12
// is stored as 2 per base unit. The second document number comes from the line here, not from the
// header.
void insertLedgerRows(const PostingHeader& h)
{
    // A line without a unit factor (the difference line of a whole-receipt return) counts its
    // price per base unit as it stands.
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_sl,gl_sysl,"
                "gl_zje,gl_je,gl_tax,gl_taxdj,gl_taxje,gl_dzl,gl_lr,gl_dqkc,gl_lsj,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,"
                "t_yxq,t_ph,t_mjph,t_scrq,gl_fdmc,gl_kc,gl_kczje,gl_sqsl,gl_sqje,gl_pjjj,gl_checker,gl_chkrq,gl_note,gl_djh2) "
                "select 'ct',b.gl_djh,c.th_thrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,d.gg_name,d.color_name,"
                "round(case when coalesce(b.g_zhxs,0)=0 then b.th_dj else b.th_dj*1.0/b.g_zhxs end,6),"
                "-b.th_zsl,-b.th_sl,-b.th_zje,-b.th_je,b.th_tax,b.th_taxdj,-b.th_taxje,b.th_dzl,0,0,0,e.u_name,b.a_name,c.ck_sn,"
                "f.ck_name,c.ghs_sn,g.ghs_name,b.t_yxq,b.t_ph,b.t_mjph,b.t_scrq,'',0,0,0,0,d.g_pjjj,?,?,c.th_note,b.gl_djh2 "
                "from jxc_thsp b,jxc_thd c,jxc_goods d,jxc_user e,jxc_ckxx f,jxc_ghsxx g where b.gl_djh=c.gl_djh and b.g_sn=d.g_sn and "
                "c.u_sn=e.u_sn and c.ck_sn=f.ck_sn and c.ghs_sn=g.ghs_sn and b.gl_djh=? order by b.id"),
            {adminName, today(), h.djh});
}

}  // namespace

void postCgth(const QString& djh)
{
    runInTransaction([&] {
        lockPostings();
        const PostingHeader h = readPostingHeader(kReturn, djh);
        refuseMissingGoods(djh);
        // A line no return editor writes (imported from a notice, stored by an earlier version) books
        // goods or money the wrong way: refused before anything moves.
        if (const QString refused = returnLinesFiguresRefusal(cgthKind(), djh, QStringLiteral("th_sl"), {QStringLiteral("th_dj"), QStringLiteral("th_taxdj")});
            !refused.isEmpty())
            throw ApprovalRefusal(refused);
        // Read again under the lock: the receipt may have been taken back, or returned elsewhere,
        // since the return was saved.
        if (const QString refused = receiptReturnLinesRefusal(djh); !refused.isEmpty())
            throw ApprovalRefusal(refused);
        // Like the two checks before it, this returns an empty text when there is nothing to
        // object to. It has to stay ahead of postCashJournal, since it judges the refund that call
        // books.
        if (const QString refused = receiptReturnRefundRefusal(djh); !refused.isEmpty())
            throw ApprovalRefusal(refused);

        // The refund is money in: the header holds it negative.
        postCashJournal(h, QStringLiteral("采购退货"), -h.sfje);
        // Both amounts are negative in the header. A return of 80 with 30 refunded passes -80 and
        // -30, so the balance moves by -80 + 30 = -50: the supplier is owed 50 less. The cash
        // journal above gets +30.
        postPartnerLedger(h, QStringLiteral("ghs"), QStringLiteral("CT"), QStringLiteral("采购退货单"), h.yfje, h.sfje);
        postInvoice(h, QStringLiteral("ghs"), QStringLiteral("CT"), QStringLiteral("采购退货单"), h.yfje, h.sfje);
        insertLedgerRows(h);

        const std::vector<StockLine> rows = purchaseStockLines(djh, h.ckSn, QStringLiteral("ct"));
        const std::vector<LedgerKey> keys = stockKeys(rows, h.ckSn);
        StockMoves m(keys);
        // receive and addStock add what they are given, so goods leave stock because the return's
        // quantities come in negative. With 10 in stock at 2.50, a line of -5 worth -15 leaves 5
        // at (25 - 15) / 5 = 2.00. The purchase count goes down by one per line, and lastPurchase
        // is not called, which keeps the last price and supplier.
        for (const StockLine& r : rows) {
            m.stock.receive(r.gSn, h.ckSn, r.sl, r.je, r.dj);
            m.goods.addStock(r.gSn, r.sl);
            m.goods.countPurchase(r.gSn, -1);
            m.goods.average(r.gSn, r.dj);
            m.batches.add(r.batch, r.sl);
        }
        m.write();
        // All rows share the date: one pass over every goods from it gives what recomputing after
        // each line would. A goods without an earlier row starts from its average after the return.
        GoodsListRecalc().recalcAll(keys, h.date);

        writeLog(QStringLiteral("增加采购退货单") + djh + QStringLiteral("，共") + QString::number(rows.size())
                 + QStringLiteral("种商品"));
        postMonthRows(h.ckSn, h.date);
    });
}

// Runs on the connection it is given. Without a confirmation the stored refund, note and account
// stay as they are, and only the status, checker and date change.
int markCgthApproved(QSqlDatabase db, const QString& djh, const QString& checker, const QString& date, const CgthApproval* confirmed)
{
    QSqlQuery q(db);
    QString sql = QStringLiteral("update jxc_thd set th_status=1, th_checker=?, th_chkrq=?");
    QVariantList params{checker, date};
    if (confirmed) {
        sql += QStringLiteral(", th_sfje=?, th_note=?, th_kmmc=?");
        // The dialog holds the refund as a positive figure and the header as a negative one: 30
        // typed is stored as -30, the sign postCgth relies on when it negates it again for the
        // cash journal.
        params << -confirmed->sfje << fitText(confirmed->note.trimmed(), kDocNoteWidth)
               << confirmed->kmmc;
    }
    // A null status counts as pending. A return approved in the meantime no longer matches, so the
    // update changes nothing and the function returns 0 instead of an error.
    sql += QStringLiteral(" where gl_djh=? and coalesce(th_status,0)=0");
    params << djh;
    if (!q.prepare(sql))
        throw DbError(q.lastError().text().trimmed(), sql);
    // Values are bound by position, so params must follow the order of the question marks,
    // including the three optional ones in the middle.
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, boundValue(params.at(i)));
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        throw DbError((e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed(), sql);
    }
    return q.numRowsAffected();
}

DocResult approveCgth(const QString& djh, const CgthApproval* confirmed)
{
    // The frame takes the general DocApproval, while a return's confirmation carries no settlement
    // mode, so a fixed 1 fills that place. The copy is a local variable because its address is
    // handed on and must stay valid until approveInTransaction returns.
    const DocApproval a = confirmed ? DocApproval{1, confirmed->sfje, confirmed->kmmc, confirmed->note} : DocApproval{};
    return approveInTransaction(cgthKind(), djh, {.confirmed = confirmed ? &a : nullptr, .skipBarrier = true, .answeredAll = true});
}

// Turns a DbError, or an exception derived from it, into a Failed outcome with its message; other
// exceptions are not caught here.
DocOutcome tryApproveCgth(const QString& djh, const CgthApproval* confirmed)
{
    try {
        return {approveCgth(djh, confirmed), {}};
    } catch (const DbError& e) {
        return {DocResult::Failed,
                cgthKind().docWord + QStringLiteral("“") + djh + QStringLiteral("”审核失败，单据、库存和账务都没有改变：\r\n\r\n") + e.message()};
    }
}
