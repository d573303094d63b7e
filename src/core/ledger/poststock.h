#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "core/doc/approval.h"
#include "core/doc/docoutcome.h"

// Stock document posting (poststock): approving a document that moves goods between warehouses or
// in and out of stock without a purchase or a sale, and its reversal. Each kind gives one row of
// the table below; the routine does the rest the same way for all of them.

struct DocKind;

// How a stock document kind posts.
struct StockPostingKind {
    const DocKind* doc = nullptr;  // the kind: its number, tables, status, date, note and warehouse
    QString flag;       // ledger flag: "db"
    // The batch test of every leg that takes goods out of a warehouse, approving or reversing: the
    // verb of its text ("出库"); empty, none (a stocktake books what it counted).
    QString batchVerb;
    // With negative stock allowed (csKc) a short batch is asked about; false: it posts without a
    // word, unless it takes what approved sales have still to ship (with the outbound step).
    bool asksShortage = true;

    // One ledger row per line and leg, all rows of the first leg first, each leg in line order.
    struct Leg {
        QString warehouse;  // header column: ck_in
        int sign = 1;       // +1 into the warehouse, -1 out of it
        QString party;      // ghs_name of the row: "调拨入库"
        // One row of the header's own goods, quantity, cost and batch (headerLedger), not one per line.
        bool headerGoods = false;
        // The warehouse is a column of each line, not of the header.
        bool lineWarehouse = false;
    };
    QList<Leg> legs;

    // Line columns: quantity in the line's unit, in base units, price per line unit, amount.
    QString sl, zsl, dj, zje;

    QString approvedLog;  // "增加已审核库存调拨单%1，共%2种商品": the number and the goods
    QString reversedLog;  // "取消审核库存调拨单", the number follows

    // The ledger values as SQL over the line b and the goods d, for kinds that book something
    // else than a quantity at a price; each empty one is taken from the columns above the way a
    // transfer books them.
    struct LedgerSql {
        QString price;         // gl_dj
        QString quantity;      // gl_sl before the leg's sign
        QString amount;        // gl_zje and the value of the month rows
        QString lineQuantity;  // gl_sysl
        QString averagePrice;  // gl_pjjj
        QString taxPrice;      // gl_taxdj
        QString lineAmount;    // gl_je before the leg's sign
    };
    LedgerSql ledger;
    // The ledger values of a header-goods leg, over the header as b.
    LedgerSql headerLedger;
    // The approval's log counts every ledger row, not the rows of one leg.
    bool logsEveryRow = false;
    // Lines get id2 = their id when approved, and their ledger rows carry it.
    bool lineIds = false;
    // Goods coming in take part in the warehouse's moving average and a missing stock row is
    // created; false: the cost stays and a missing stock row stays missing.
    bool movesAverage = true;
    // With the cost untouched (movesAverage false) a missing stock row is still created, at the
    // row's price, without moving any average.
    bool createsMissing = false;
    // The goods total g_kc follows the rows (it does not when goods only change warehouse).
    bool movesGoodsTotal = false;
    // Non-empty: the rows' amounts together are booked as one approved expense (below zero) or
    // income (above zero) of jxc_yyfy, with the note this word + number + "成本差额".
    QString valueWord;
    // No ledger rows (outbound shipments of sales booked before): each line's base quantity (`zsl`)
    // moves the physical stock, the goods total and the batch of the first leg's warehouse; book
    // stock and cost stay, a missing stock row stays missing, and the month row is refreshed from
    // the warehouse's stock. `lineCondition` (SQL over the line b) picks the lines that move and
    // that the batch test weighs, against the physical batch: they ship what sales set aside.
    bool ledgerless = false;
    QString lineCondition;
    // Run in the posting's transaction before the stock moves, +1 approving and -1 reversing: what
    // the kind keeps besides stock (the shipped quantity of sale lines). It may refuse by throwing.
    std::function<void(const QString& djh, int sign)> linesStep;
};

// The warehouse transfer's row: into ck_in first, then out of ck_out.
const StockPostingKind& transferPosting();

// The stocktake's row: one row per line of counted minus book quantity at the line's cost in the
// sheet's warehouse, the goods total moved, the cost untouched, the value as expense or income.
const StockPostingKind& stocktakePosting();

// The loss and the overflow: one row per line in the document's warehouse at the line price, out
// of stock (loss) or into it (overflow), the goods total moved, the value as expense or income.
const StockPostingKind& lossPosting();
const StockPostingKind& overflowPosting();

struct StockNotice;

// What stops the posting before anything is written: a line whose goods or a warehouse the
// document names no longer exists. Empty when it may post.
QString stockPostingRefusal(const StockPostingKind& kind, const QString& djh);

// The kind's hooks of the approval frame (approval.h), which switches the status and runs them in
// its transaction under the posting lock.
// Before posting: the refusal above, else the batch test of the goods the legs take out: a
// question when negative stock is allowed (csKc, where the kind asks), else a refusal.
StockNotice stockPostingNotice(const StockPostingKind& kind, const QString& djh);
// The posting: the ledger rows, the stock per goods and warehouse (the receiving warehouse's
// moving average; goods leaving keep their cost), the goods totals and value row where the kind
// has them, the month rows by the movement, the running balances once per goods and warehouse,
// the batches and the log.
void postStockDoc(const StockPostingKind& kind, const QString& djh);
// Before reversing: goods taken back out of a warehouse the document brought them into are tested
// against its batches the same way.
StockNotice stockReversalNotice(const StockPostingKind& kind, const QString& djh);
// The reversal: every stock row, month row and batch the posting moved is moved back (the
// receiving warehouse's cost by the inverse average, the row's price when no positive stock
// remains), the ledger rows are deleted and each goods and warehouse recomputed once, ending as if
// the rows had never been written; the log.
void reverseStockPosting(const StockPostingKind& kind, const QString& djh);

// The same as postings called directly, through the frame without the stocktake barrier: a
// question comes back as the outcome (Question), answered by passing it in `request.answered`.
// AlreadyDone, changing nothing, when it was approved (reversed) meanwhile. The direct reversal
// asks no confirmation.
DocOutcome approveStockDoc(const StockPostingKind& kind, const QString& djh, ApprovalRequest request = {});
DocOutcome reverseStockDoc(const StockPostingKind& kind, const QString& djh, ApprovalRequest request = {});

// "取消审核" of the query tab through the frame: the stocktake barrier (checkPdForUnCheck) refuses
// with its text; a document already pending again changes nothing (AlreadyDone); the confirmation
// (reversalQuestion) and the batch question come back as Question outcomes.
DocOutcome unapproveStockDoc(const StockPostingKind& kind, const QString& djh, const ApprovalRequest& request = {});
