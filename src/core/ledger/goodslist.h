#pragma once
#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <utility>
#include <vector>

#include "core/db/preparedsql.h"
#include "platform/progress.h"
#include "platform/sqldialect.h"

// The stock ledger jxc_goodslist: one row per goods movement of a posted document, carrying for
// its goods and warehouse the stock before and after the row, the stock value after it and the
// moving-average unit cost after it. Writers insert rows with any running values and then have
// them recomputed here, from the row's date to the end of the ledger, in the order date text,
// then id.

// What a kind of movement (gl_flag) does to the running quantity.
enum class LedgerEffect { Add, Subtract, Set, None };
LedgerEffect ledgerEffect(const QString& flag);
// Incoming-cost rows change the average cost and enter the stock value at their own amount:
// purchase receipts and returns, and transfers and unqualified-goods moves into a warehouse.
bool isIncomingCost(const QString& flag, double quantity);

// The running state of one goods in one warehouse.
struct LedgerBalance {
    double quantity = 0;  // Q
    double cost = 0;      // P, moving-average unit cost
    double value = 0;     // V, stock value
};

// One ledger row as the recomputation sees it.
struct LedgerMove {
    QString flag;
    double quantity = 0;    // gl_sl as stored
    double amount = 0;      // gl_je
    double storedKc = 0;    // gl_kc as stored: the counted stock of an opening-stock row
};

// Applies one row to the running state; the state after the row is what the row records.
void applyLedgerMove(LedgerBalance& balance, const LedgerMove& move);

// A goods in a warehouse.
using LedgerKey = std::pair<QString, QString>;  // g_sn, ck_sn

// Recomputes ledger rows, a whole document at once: the row before the date of every goods and
// warehouse in one query, their rows from the date on in one query (put in order here), and the rewrite in
// one statement (see SqlDialect::RowUpdate). Only rows whose running values change are rewritten.
class GoodsListRecalc {
public:
    GoodsListRecalc();

    // Rewrites the running columns of every goods and warehouse (keys may repeat) from `fromDate`
    // on. The row `excludeId` (0 for none) keeps its columns and counts as absent. A goods without
    // an earlier row starts at its own average cost as jxc_goods holds it now, or, when its first
    // row lies in a settled year, at that row's own balance. Returns the rows rewritten.
    int recalcAll(const std::vector<LedgerKey>& keys, const QString& fromDate, qint64 excludeId = 0);
    // The same for one goods in one warehouse.
    int recalc(const QString& gSn, const QString& ckSn, const QString& fromDate, qint64 excludeId = 0);
    // The same for the goods, warehouse and date of the row `rowId`; nothing when it is missing.
    int recalcFromRow(qint64 rowId, bool excludeRow);
    // The same for every goods with a stock row in the warehouse ("-1" or empty: in every
    // warehouse), the pseudo-goods left out, in one read of the ledger from the date. With
    // `progress` the rows are written a part at a time, telling the rows done of those read; a
    // stop asked for throws DbError (kWorkStoppedText) for the caller's transaction to roll back.
    int recalcStock(const QString& ckSn, const QString& fromDate, const Progress& progress = {});

private:
    // Opening rows (g_sn, ck_sn, id of the row before, its gl_kc, gl_pjjj, gl_kczje, the goods'
    // g_pjjj, the greatest settled year) name the keys; ledger rows of other keys are passed over.
    int rewrite(const QString& openingSql, const QVariantList& openingParams, const QString& rowsSql,
                const QVariantList& rowsParams, qint64 excludeId, const Progress& progress = {});
};

// Recomputes from the row's date on for the row's goods and warehouse. `excludeFlag` "1" leaves
// the row itself out (it is about to be deleted or has been reversed), "0" keeps it in.
void reCalcGoodsList(const QString& rowId, const QString& excludeFlag);
