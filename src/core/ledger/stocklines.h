#pragma once
#include <QString>
#include <vector>

#include "core/ledger/goodslist.h"
#include "core/ledger/posting.h"
#include "core/ledger/tkc.h"

// A goods line of a posted document's ledger rows as its stock steps walk it, with its batch in
// the document's warehouse.
struct StockLine {
    QString gSn;
    double sl = 0;
    double je = 0, dj = 0;        // a purchase line's amount and price
    double shipped = 0, cbj = 0;  // a sale line's quantity that moved physically, and its cost
    BatchKey batch;
};

// Base units in one unit of a line (`a` with its dot) as SQL; a line without a factor counts one. A
// decimal, so SQLite never divides whole numbers as integers.
QString unitFactorSql(const QString& a);

// The receipt or purchase return lines of `djh` in ledger order; `flag` narrows them to one ledger
// flag ("cj", "ct").
std::vector<StockLine> purchaseStockLines(const QString& djh, const QString& ckSn, const QString& flag = {});
// The lines of a sale (a line not yet shipped, ls_cksl 0, waits for its outbound document; any
// other ships the whole base quantity) or of a customer return (all of it comes back but what
// took a rest that never shipped, gl_qxsl).
std::vector<StockLine> saleStockLines(const QString& djh, const QString& ckSn, bool sale);
// Each line's goods in the warehouse, in the lines' order.
std::vector<LedgerKey> stockKeys(const std::vector<StockLine>& lines, const QString& ckSn);

// What a document's stock steps move, each part written by its own write: the stock rows (read
// for the lines' goods at once), the goods rows and the batches.
struct StockMoves {
    explicit StockMoves(const std::vector<LedgerKey>& keys) { stock.load(keys); }
    DocStock stock;
    DocGoods goods;
    BatchStock batches;
    void write()
    {
        stock.write();
        goods.write();
        batches.run();
    }
};
