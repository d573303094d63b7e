#include "core/ledger/postspxs.h"

#include <algorithm>

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

#include "core/doc/approval.h"
#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/db/statementcache.h"
#include "core/doc/dockind.h"
#include "core/doc/linefigures.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/hyjf.h"
#include "core/doc/dockinds.h"
#include "core/ledger/posting.h"
#include "core/ledger/salereturns.h"
#include "core/ledger/stocklines.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ledger/ticketcard.h"
#include "core/ledger/tkc.h"
#include "core/ledger/yhsp.h"
#include "core/values.h"

namespace {

const DocShape kSale = spxsKind().shape();

const DocShape kReturn = xsthKind().shape();

// Lines imported from Excel carry no unit factor: their prices are per base unit as they stand.
// The factor is made a decimal, so SQLite does not divide whole numbers as integers.
const QString kFactor = unitFactorSql(QStringLiteral("b."));

void refuseMissingGoods(const DocShape& s, const QString& lines, const QString& djh)
{
    const QString gSn = getSqlValue(QStringLiteral("select b.g_sn from %1 b where b.gl_djh=? and not exists "
                                                   "(select 1 from jxc_goods d where d.g_sn=b.g_sn) order by b.id limit 1")
                                        .arg(lines),
                                    {djh});
    if (!gSn.isEmpty())
        throw PostingError(s.docName + QStringLiteral("“") + djh + QStringLiteral("”中的商品（编号：") + gSn
                           + QStringLiteral("）已不存在，不能记账！"));
}

// Empty stays a stored '' (never NULL), as the rows always had.
QVariant ledgerMarkValue(const QString& mark) { return mark.isEmpty() ? QStringLiteral("") : mark; }

void insertSaleLedgerRows(const QString& djh, const QString& mark)
{
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_sl,gl_sysl,"
                "gl_zje,gl_je,gl_tax,gl_taxdj,gl_taxje,gl_dzl,gl_lr,gl_dqkc,gl_lsj,gl_cbj,gl_zcb,u_name,a_name,ck_sn,ck_name,"
                "ghs_sn,ghs_name,t_yxq,t_ph,t_mjph,t_scrq,gl_fdmc,gl_kc,gl_kczje,gl_sqsl,gl_sqje,gl_pjjj,gl_checker,gl_chkrq,"
                "gl_note,id2,gl_djh2) "
                "select 'xs',b.gl_djh,c.ls_xsrq,b.g_sn,coalesce(d.g_name,'')||coalesce(b.t_zp,''),d.g_jm,d.dw_name,d.gg_name,d.color_name,"
                "round(b.ls_dj/%1,6),b.ls_zsl,b.ls_sl,b.ls_zje,b.ls_je,b.ls_tax,round(b.ls_taxdj/%1,6),b.ls_taxje,b.ls_dzl,"
                "coalesce(b.ls_je,0)-coalesce(b.ls_zcb,0),0,round(b.ls_lsj/%1,6),round(b.ls_cbj/%1,6),b.ls_zcb,e.u_name,b.a_name,"
                "c.ck_sn,f.ck_name,c.kh_sn,g.kh_name,b.t_yxq,b.t_ph,b.t_mjph,b.t_scrq,?,0,0,0,0,d.g_pjjj,?,?,c.ls_note,b.id,"
                "c.gl_djh2 "
                "from jxc_lsxssp b,jxc_lsxsd c,jxc_goods d,jxc_user e,jxc_ckxx f,jxc_khxx g where b.gl_djh=c.gl_djh and "
                "b.g_sn=d.g_sn and c.u_sn=e.u_sn and c.ck_sn=f.ck_sn and c.kh_sn=g.kh_sn and b.gl_djh=? and coalesce(b.id2,0)>=0 "
                "order by b.id")
                .arg(kFactor),
            {ledgerMarkValue(mark), adminName, today(), djh});
}

// Each row names the sale line its return line names (gl_djh2, id2) and keeps in gl_qxsl, signed as
// gl_sl, the base quantity that took an unshipped rest of it (all of it when `allRest`): that part
// never left the warehouse, so it never comes back physically, nor goes out again on the reversal.
void insertReturnLedgerRows(const QString& djh, bool allRest, const QString& mark)
{
    const QString rest = allRest ? QStringLiteral("-b.th_zsl") : QStringLiteral("-(%1)").arg(returnLineTakesRest(QStringLiteral("b")));
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_sl,gl_sysl,"
                "gl_zje,gl_je,gl_tax,gl_taxdj,gl_taxje,gl_dzl,gl_lr,gl_dqkc,gl_lsj,gl_cbj,gl_zcb,u_name,a_name,ck_sn,ck_name,"
                "ghs_sn,ghs_name,t_yxq,t_ph,t_mjph,t_scrq,gl_fdmc,gl_kc,gl_kczje,gl_sqsl,gl_sqje,gl_pjjj,gl_checker,gl_chkrq,"
                "gl_note,gl_djh2,id2,gl_qxsl) "
                "select 'xt',b.gl_djh,c.th_xsrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,d.gg_name,d.color_name,"
                "round(b.th_dj/%1,6),-b.th_zsl,b.th_sl,-b.th_zje,-b.th_je,b.th_tax,round(b.th_taxdj/%1,6),-b.th_taxje,b.th_dzl,"
                "coalesce(b.th_zcb,0)-coalesce(b.th_je,0),0,round(b.th_lsj/%1,6),round(b.th_cbj/%1,6),b.th_zcb,e.u_name,b.a_name,"
                "c.ck_sn,f.ck_name,c.kh_sn,g.kh_name,b.t_yxq,b.t_ph,b.t_mjph,b.t_scrq,?,0,0,0,0,d.g_pjjj,?,?,c.th_note,b.gl_djh2,"
                "coalesce(b.id2,0),%2 "
                "from jxc_xsthsp b,jxc_xsthd c,jxc_goods d,jxc_user e,jxc_ckxx f,jxc_khxx g where b.gl_djh=c.gl_djh and "
                "b.g_sn=d.g_sn and c.u_sn=e.u_sn and c.ck_sn=f.ck_sn and c.kh_sn=g.kh_sn and b.gl_djh=? order by b.id")
                .arg(kFactor, rest),
            {ledgerMarkValue(mark), adminName, today(), djh});
}

// The stock steps of every row, then the ledger of every goods from the date in one pass: all
// rows share the date, so that pass gives what recomputing after every row would.
void moveStock(const std::vector<StockLine>& rows, const PostingHeader& h, bool physical = true)
{
    const std::vector<LedgerKey> keys = stockKeys(rows, h.ckSn);
    StockMoves m(keys);
    for (const StockLine& r : rows) {
        if (!physical) {
            m.stock.sell(r.gSn, h.ckSn, r.sl, 0, r.cbj, false);
            continue;
        }
        m.stock.sell(r.gSn, h.ckSn, r.sl, r.shipped, r.cbj);
        m.goods.addStock(r.gSn, -r.shipped);
        m.goods.countSale(r.gSn, 1);
        // A return (negative quantity) puts its goods back into the batch.
        if (r.shipped != 0)
            m.batches.sub(r.batch, r.shipped);
    }
    m.stock.write();
    m.goods.write();
    GoodsListRecalc().recalcAll(keys, h.date);
    m.batches.run();
}

}  // namespace

TicketCard ticketCard(const QString& djh)
{
    TicketCard card;
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(ls_dhbz,0), coalesce(pos_czk,0), hy_sn from jxc_lsxsd where gl_djh=?"), {djh});
    if (q.next()) {
        card.till = q.value(0).toInt() == 1;
        card.member = sqlStr(q.value(2).toString()).trimmed();
        // Without a member nothing was taken from a card.
        card.paid = card.member.isEmpty() ? 0 : num(q.value(1));
    }
    q.finish();
    return card;
}

void moveCard(const TicketCard& card, double amount)
{
    // The balance is tested in the update itself, so a payment at a till meanwhile is seen.
    const int moved = execSql(QStringLiteral("update jxc_hyxx set hy_zhje=coalesce(hy_zhje,0)+? where hy_sn=? and coalesce(hy_zhje,0)+?>=?"),
                              {amount, card.member, amount, -5e-7});
    if (moved != 1 && amount < 0)
        throw ApprovalRefusal(QStringLiteral("会员储值卡余额不足，不能审核！"));
}

void postSpxs(const QString& djh, const QString& ledgerMark)
{
    runInTransaction([&] {
        lockPostings();
        const PostingHeader h = readPostingHeader(kSale, djh);
        refuseMissingGoods(kSale, QStringLiteral("jxc_lsxssp"), djh);

        // A till ticket's stored-value part came into the till at the top-up, booked then: the
        // journal takes only what came in now, approved again after an un-approval too. The till
        // took the card part when it posted; a ticket approved again (a back-office sale once its
        // approval was taken back, which gave the card its part back) takes it again here.
        const TicketCard card = ticketCard(djh);
        double cardPart = card.paid;
        if (!card.till && card.paid != 0) {
            // Approved again at a lower received, the card pays no more than the sale receives: the
            // rest of its old part is never paid out of the drawer. The ticket keeps what the card
            // paid now, so taking the approval back gives exactly that back.
            if (cardPart > 0)
                cardPart = std::min(cardPart, std::max(h.sfje, 0.0));
            if (cardPart != card.paid)
                execSql(QStringLiteral("update jxc_lsxsd set pos_czk=? where gl_djh=?"), {cardPart, djh});
            if (cardPart != 0)
                moveCard(card, -cardPart);
        }
        postCashJournal(h, QStringLiteral("商品销售"), roundStored(h.sfje - cardPart), QStringLiteral("销售单"));
        // Settled at the amount received, the receivable is what was received: the balance does not move.
        const double receivable = h.settledAtPaid ? h.sfje : h.yfje;
        postPartnerLedger(h, QStringLiteral("kh"), QStringLiteral("XS"), QStringLiteral("商品销售单"), receivable, h.sfje);
        postInvoice(h, QStringLiteral("kh"), QStringLiteral("XS"), QStringLiteral("商品销售单"), receivable, h.sfje);

        // A till's open lines (negative id2) belong to another till's sale, not to this one: only
        // the sale's lines are booked (the till's payment gives its own lines their ids first).
        execSql(QStringLiteral("update jxc_lsxssp set id2=id, ls_qxsl=0 where gl_djh=? and coalesce(id2,0)>=0"), {djh});
        insertSaleLedgerRows(djh, ledgerMark);

        const std::vector<StockLine> rows = saleStockLines(djh, h.ckSn, true);
        moveStock(rows, h);

        writeLog(QStringLiteral("审核销售单") + djh + QStringLiteral("，共") + QString::number(rows.size()) + QStringLiteral("种商品"));
        postMonthRows(h.ckSn, h.date);
    });
}

double postXsth(const QString& djh, const XsthPosting& how)
{
    double shortfall = 0;
    runInTransaction([&] {
        lockPostings();
        const PostingHeader h = readPostingHeader(kReturn, djh);
        refuseMissingGoods(kReturn, QStringLiteral("jxc_xsthsp"), djh);
        // A line no return editor writes (imported from a notice, stored by an earlier version) books
        // goods or money the wrong way: refused before anything moves.
        if (const QString refused = returnLinesFiguresRefusal(xsthKind(), djh, QStringLiteral("th_sl"), {QStringLiteral("th_dj"), QStringLiteral("th_taxdj")});
            !refused.isEmpty())
            throw ApprovalRefusal(refused);
        // Read again under the lock: the sale may have been taken back, or returned elsewhere, since
        // the return was saved.
        if (const QString refused = returnLinesRefusal(djh); !refused.isEmpty())
            throw ApprovalRefusal(refused);
        if (const QString refused = returnRefundRefusal(djh); !refused.isEmpty())
            throw ApprovalRefusal(refused);

        postCashJournal(h, QStringLiteral("顾客退货"), h.sfje);
        postPartnerLedger(h, QStringLiteral("kh"), how.djlx, how.djtxt, h.yfje, h.sfje);
        postInvoice(h, QStringLiteral("kh"), how.djlx, how.djtxt, h.yfje, h.sfje);

        insertReturnLedgerRows(djh, !how.physical, how.ledgerMark);
        moveRestsTaken(djh, 1);
        // What shipped comes back physically; the discount line has its ledger row only.
        const std::vector<StockLine> rows = saleStockLines(djh, h.ckSn, false);
        moveStock(rows, h, how.physical);
        // Whichever side returns a member's till ticket, the member gives back what it earned.
        shortfall = bookReturnMember(djh).shortfall;

        writeLog(how.log.isEmpty() ? QStringLiteral("增加销售退货单") + djh + QStringLiteral("，共") + QString::number(rows.size())
                                         + QStringLiteral("种商品")
                                   : how.log.arg(int(rows.size())));
        if (how.physical)
            postMonthRows(h.ckSn, h.date);
    });
    return shortfall;
}

int markSpxsApproved(QSqlDatabase db, const QString& djh, const QString& checker, const QString& date, const SpxsApproval* confirmed)
{
    QString sql;
    QVariantList params{checker, date};
    if (confirmed) {
        sql = QStringLiteral("update jxc_lsxsd set ls_status=1, ls_checker=?, ls_chkrq=?, ls_jsfs=?, ls_sfje=?, ls_kmmc=?, ls_note=?, "
                             "ls_yhje=");
        // The remark as confirmed, as the save stores it: bound, so nothing in it needs escaping.
        params << confirmed->jsfs << confirmed->sfje << sqlStr(confirmed->kmmc)
               << fitText(confirmed->note.trimmed(), kDocNoteWidth);
        if (confirmed->jsfs == 0) {
            sql += QStringLiteral("coalesce(ls_yfje,0)-?");
            params << confirmed->sfje;
        } else {
            sql += QStringLiteral("0");
        }
    } else {
        sql = QStringLiteral("update jxc_lsxsd set ls_status=1, ls_checker=?, ls_chkrq=?, "
                             "ls_yhje=case when ls_jsfs=0 then coalesce(ls_yfje,0)-coalesce(ls_sfje,0) else ls_yhje end");
    }
    sql += QStringLiteral(" where gl_djh=? and coalesce(ls_status,0)=0");
    params << djh;
    return execSqlOn(db, sql, params);
}

void postApprovedSpxs(const QString& djh)
{
    settleYhsp(spxsKind(), djh);
    settleCents(spxsKind(), djh);
    postSpxs(djh);
}

DocResult approveSpxs(const QString& djh, const SpxsApproval* confirmed)
{
    return approveInTransaction(spxsKind(), djh, {.confirmed = confirmed, .skipBarrier = true, .answeredAll = true});
}

int markXsthApproved(QSqlDatabase db, const QString& djh, const QString& checker, const QString& date, const XsthApproval* confirmed)
{
    QString sql = QStringLiteral("update jxc_xsthd set th_status=1, th_checker=?, th_chkrq=?");
    QVariantList params{checker, date};
    if (confirmed) {
        sql += QStringLiteral(", th_sfje=?, th_kmmc=?, th_note=?");
        params << -confirmed->refund << sqlStr(confirmed->kmmc)
               << fitText(confirmed->note.trimmed(), kDocNoteWidth);
    }
    sql += QStringLiteral(" where gl_djh=? and coalesce(th_status,0)=0");
    params << djh;
    return execSqlOn(db, sql, params);
}

DocResult approveXsth(const QString& djh, const XsthApproval* confirmed)
{
    const DocApproval a = confirmed ? DocApproval{1, confirmed->refund, confirmed->kmmc, confirmed->note} : DocApproval{};
    return approveInTransaction(xsthKind(), djh, {.confirmed = confirmed ? &a : nullptr, .skipBarrier = true, .answeredAll = true});
}
