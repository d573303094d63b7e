#include "core/ledger/unpostsales.h"

#include <QSqlQuery>
#include <vector>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/preparedsql.h"
#include "core/doc/dockinds.h"
#include "core/doc/docsource.h"
#include "core/doc/stationlines.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/hyjf.h"
#include "core/ledger/posting.h"
#include "core/ledger/salereturns.h"
#include "core/ledger/stocklines.h"
#include "core/ledger/ticketcard.h"
#include "core/ledger/tkc.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ledger/unpostmoney.h"
#include "core/ledger/yhsp.h"
#include "core/values.h"

namespace {

thread_local double t_shortfall = 0;

struct SaleHeader {
    QString date, ckSn, khSn, hySn;
    bool till = false;
};

SaleHeader readHeader(const QString& djh, bool sale)
{
    const QString sql = sale ? QStringLiteral("select ls_xsrq, ck_sn, kh_sn, hy_sn, coalesce(ls_dhbz,0) from jxc_lsxsd where gl_djh=?")
                             : QStringLiteral("select th_xsrq, ck_sn, kh_sn, hy_sn, case when coalesce(th_qk,0)=0 then 0 else 1 end "
                                              "from jxc_xsthd where gl_djh=?");
    QSqlQuery& q = openSelect(sql, {djh});
    SaleHeader h;
    if (q.next()) {
        h.date = sqlStr(q.value(0).toString()).left(10);
        h.ckSn = sqlStr(q.value(1).toString());
        h.khSn = sqlStr(q.value(2).toString());
        h.hySn = sqlStr(q.value(3).toString()).trimmed();
        h.till = q.value(4).toInt() == 1;
    }
    q.finish();
    return h;
}

// The stock the posting moved, moved back: book stock and sold quantity by the ledger quantity,
// physical stock, goods total and batch by what left the warehouse.
void reverseStock(const QString& djh, const SaleHeader& h, bool sale)
{
    const std::vector<StockLine> rows = saleStockLines(djh, h.ckSn, sale);
    const std::vector<LedgerKey> keys = stockKeys(rows, h.ckSn);
    StockMoves m(keys);
    for (const StockLine& r : rows) {
        m.stock.sell(r.gSn, h.ckSn, -r.sl, -r.shipped, r.cbj);
        m.goods.addStock(r.gSn, r.shipped);
        m.goods.countSale(r.gSn, -1);
        if (r.shipped != 0)
            m.batches.add(r.batch, r.shipped);
    }
    m.write();

    execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {djh});
    // All rows share the document's date and warehouse: one pass per goods from that date.
    GoodsListRecalc().recalcAll(keys, h.date);
}

}  // namespace

void reverseSale(const QString& djh)
{
    const bool sale = djh.startsWith(spxsKind().prefix);
    t_shortfall = 0;
    writeLog((sale ? QStringLiteral("取消审核商品销售单") : QStringLiteral("取消审核顾客退货单")) + djh);
    const SaleHeader h = readHeader(djh, sale);
    // Read before a till ticket turns back into a back-office sale below.
    const TicketCard card = sale ? ticketCard(djh) : TicketCard{};
    // Read from the ledger rows before they go: the rests the return cancelled are open again.
    if (!sale)
        moveRestsTaken(djh, -1);
    reverseStock(djh, h, sale);
    if (sale && !card.till && card.paid != 0) {
        // A ticket approved again in the back office took its card part again: it goes back.
        moveCard(card, card.paid);
    }
    // What a return took of its ticket's member, on either side, goes back to the member.
    if (!sale)
        unbookReturnMember(djh);
    if (h.till) {
        // The member's points and stored value are read from the ticket, so it goes afterwards.
        if (sale && !h.hySn.isEmpty())
            t_shortfall = updateHyJf(djh, h.hySn, QStringLiteral("unXS")).shortfall;
        // What changed hands at the counter did not change: the till's rows stay for its drawer and
        // reports, marked as no longer the till's document. Back in the back office it is an ordinary one.
        execSql(QStringLiteral("update jxc_posxsd set pos_qxsh=1 where gl_djh=?"), {djh});
        execSql(sale ? QStringLiteral("update jxc_lsxsd set ls_dhbz=0 where gl_djh=?")
                     : QStringLiteral("update jxc_xsthd set th_qk=0 where gl_djh=?"),
                {djh});
    }
    reverseDocumentMoney(djh, h.khSn, QStringLiteral("kh"), h.date);
    postMonthRows(h.ckSn, h.date);
    unsettleCents(sale ? spxsKind() : xsthKind(), djh);
}

double takeMemberShortfall()
{
    const double s = t_shortfall;
    t_shortfall = 0;
    return s;
}

QString saleReversalRefusal(const QString& djh)
{
    // Its rest would come back open on the sale line and leave the books while still on the shelf.
    if (djh.startsWith(xsthKind().prefix) && returnCancelsRest(djh))
        return QStringLiteral("该退货单由取消出库生成，不能取消审核！");
    if (const QString r = djh.startsWith(xsthKind().prefix) ? strandedRestRefusal(djh) : cancelledRestRefusal(djh); !r.isEmpty())
        return r;
    // A saved outbound, or the clerk's own unsaved one, is there to delete in 商品出库单; an unsaved
    // one of another station or operator is out of the clerk's sight.
    if (getSqlVariant(QStringLiteral("select 1 from jxc_cksp a where a.gl_djh2=? and (exists (select 1 from jxc_ckd h where h.gl_djh=a.gl_djh) "
                                     "or (a.a_name=? and ")
                          + docStationLine(QStringLiteral("a.")) + QStringLiteral(")) limit 1"),
                      {djh, adminName.isNull() ? QStringLiteral("") : adminName, docStationValue()})
            .isValid())
        return QStringLiteral("该单据已有出库信息，不能取消审核！请在商品出库单\r\n\r\n中删除该单据的所有信息，然后再取消审核！");
    if (getSqlVariant(QStringLiteral("select gl_djh from jxc_cksp where gl_djh2=? limit 1"), {djh}).isValid())
        return QStringLiteral("商品销售单【") + djh + QStringLiteral("】的商品在另一工作站或另一操作员未保存的商品出库单中，\r\n\r\n不能取消审核！");
    // Its refund and returned stock would stay while the sale's own postings went.
    if (djh.startsWith(spxsKind().prefix))
        if (const QString r = returnNamingSale(djh); !r.isEmpty())
            return sourceHeldText(xsthKind(), r, QStringLiteral("取消审核"));
    return QStringLiteral("ok");
}
