#include "core/ledger/unpostpurchase.h"

#include <QSqlQuery>
#include <vector>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/db/preparedsql.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "core/ledger/unpostmoney.h"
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
    struct Row {
        QString gSn;
        double sl, je, dj;
        BatchKey batch;
    };
    std::vector<Row> rows;
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn, gl_sl, gl_je, gl_dj, t_yxq, t_ph, t_mjph, t_scrq from jxc_goodslist "
                                             "where g_sn<>'00000000' and gl_djh=? order by id"),
                              {djh});
    while (q.next()) {
        const QString gSn = q.value(0).toString();
        rows.push_back({gSn, num(q.value(1)), num(q.value(2)), num(q.value(3)),
                        {gSn, h.ckSn, q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString()}});
    }
    q.finish();

    std::vector<LedgerKey> keys;
    for (const Row& r : rows)
        keys.push_back({r.gSn, h.ckSn});
    DocStock stock;
    stock.load(keys);
    DocGoods goods;
    BatchStock batches;
    for (const Row& r : rows) {
        // Nothing left in the warehouse: the cost falls back to the row's own price.
        stock.unreceive(r.gSn, h.ckSn, r.sl, r.je, r.dj);
        goods.addStock(r.gSn, -r.sl);
        // A receipt line had raised the purchase count by one, a return line lowered it.
        goods.countPurchase(r.gSn, isReceipt(djh) ? -1 : 1);
        goods.average(r.gSn, r.dj);
        batches.sub(r.batch, r.sl);
    }
    stock.write();
    goods.write();
    batches.run();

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
}
