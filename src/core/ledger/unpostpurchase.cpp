#include "core/ledger/unpostpurchase.h"

#include <QSqlQuery>
#include <vector>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/ledger/stocklines.h"
#include "core/db/preparedsql.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "core/ledger/unpostmoney.h"
#include "core/ledger/yhsp.h"
#include "core/values.h"

namespace {

bool isReceipt(const QString& djh) { return djh.startsWith(cgjhKind().prefix); }

// The header of the document as the reversal needs it.
struct DocHeader {
    QString date, ckSn, ghsSn;
};

DocHeader readHeader(const QString& djh)
{
    const DocKind& kind = isReceipt(djh) ? cgjhKind() : cgthKind();
    QSqlQuery& q = openSelect(QStringLiteral("select %1, %2, %3 from %4 where %5=?")
                                  .arg(kind.head.date, kind.head.warehouse, kind.head.partner, kind.header, kind.number),
                              {djh});
    DocHeader h;
    if (q.next()) {
        h.date = sqlStr(q.value(0).toString());
        h.ckSn = sqlStr(q.value(1).toString());
        h.ghsSn = sqlStr(q.value(2).toString());
    }
    q.finish();
    return h;
}

void reverseStock(const QString& djh, const DocHeader& h)
{
    const std::vector<StockLine> rows = purchaseStockLines(djh, h.ckSn);
    const std::vector<LedgerKey> keys = stockKeys(rows, h.ckSn);
    StockMoves m(keys);
    for (const StockLine& r : rows) {
        // Nothing left in the warehouse: the cost falls back to the row's own price.
        m.stock.unreceive(r.gSn, h.ckSn, r.sl, r.je, r.dj);
        m.goods.addStock(r.gSn, -r.sl);
        // A receipt line had raised the purchase count by one, a return line lowered it.
        m.goods.countPurchase(r.gSn, isReceipt(djh) ? -1 : 1);
        m.goods.average(r.gSn, r.dj);
        m.batches.sub(r.batch, r.sl);
    }
    m.write();

    execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {djh});
    // All rows share the document's date and warehouse: one pass over every goods from that date
    // gives what a pass after each removed row would.
    GoodsListRecalc().recalcAll(keys, h.date);
}

void reverse(const QString& djh, const DocHeader& h)
{
    reverseStock(djh, h);
    reverseDocumentMoney(djh, h.ghsSn, QStringLiteral("ghs"), h.date);
    postMonthRows(h.ckSn, h.date);
}

}  // namespace

void reversePurchase(const QString& djh)
{
    writeLog((isReceipt(djh) ? QStringLiteral("取消审核采购进货单") : QStringLiteral("取消审核采购退货单")) + djh);
    reverse(djh, readHeader(djh));
    unsettleCents(isReceipt(djh) ? cgjhKind() : cgthKind(), djh);
}
