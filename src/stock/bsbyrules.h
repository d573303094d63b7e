#pragma once
#include <QString>
#include <QVariantList>

#include "core/db/pagedquerymodel.h"
#include "core/doc/dockind.h"

struct StockPostingKind;

// The rules of the loss and overflow window (TF_Bsby) and its picker and line editor. One window,
// two kinds: the loss (BS, jxc_bsd/jxc_bssp) writes goods off a warehouse, the overflow (BY,
// jxc_byd/jxc_bysp) books goods found over the book stock. Lines are priced at the goods' preset
// purchase price when they leave the basket (jxc_tempspxf); no dialog edits the price.

const DocKind& bsbyKind(bool loss);
// The kind a saved number belongs to by its prefix; the loss for anything else.
const DocKind& bsbyKindOf(const QString& number);
bool isLoss(const DocKind& kind);
const StockPostingKind& bsbyPosting(const DocKind& kind);
// The kind's words: "商品报损" / "商品报溢".
QString bsbyWord(const DocKind& kind);

struct BsbyHeader {
    QString ckSn, ckName;  // warehouse
    QString uSn, uName;    // handler
    QString date;          // yyyy-MM-dd
    QString note;
};

// The save's checks in order: lines, handler, warehouse. Empty when it may be saved.
QString bsbySaveRefusal(int lineCount, const BsbyHeader& h);
// Saves the entry pending, or approved at once with csShdj, in one transaction; returns the number.
QString saveBsby(const DocKind& kind, const QString& shown, const EntryFigures& seen, const BsbyHeader& h);

// One line as the editor writes it. The batch is the one chosen from the warehouse's batches and
// is stored as that batch row has it, so approval moves that row.
struct BsbyLine {
    QString gSn;
    double sl = 0;
    QString note;
    QString ph, mjph, scrq, yxq;
};

// "数量不能为0或负数，重新输入！" for a quantity not above zero or no number, "数量必须小于…" past the
// figures' limit, else empty. The basket's and the lines' writers refuse the same.
QString bsbyLineRefusal(double sl);

void addBsbyBasketRow(const BsbyLine& line);
void updateBsbyBasketRow(qint64 id, const BsbyLine& line);
// A line of the entry, or of the pending document `pendingNumber` while it is still pending:
// quantity, amount at the line's own price, note and batch.
void updateBsbyLine(const DocKind& kind, qint64 id, const BsbyLine& line, const QString& pendingNumber = {});
// Moves the operator's basket into the entry (`shown`, or a fresh number of the date when another
// operator holds it) or into a pending document, each line at the goods' g_jj; returns the number.
QString confirmBsbyBasket(const DocKind& kind, const QString& shown, const QString& date, bool pending);
// Quick take: one of the goods' batch with stock in the warehouse that expires first, or no batch.
void quickAddBsby(const QString& gSn, const QString& ckSn);

// The goods the picker offers: enabled, not the placeholder, with a stock row in the warehouse
// whatever its quantity; with `classSn` that class and its subclasses. Columns: g_sn, g_name,
// dw_name, gg_name, kc_sl, g_sccs, g_jj.
PagedSelect bsbyGoodsQuery(const QString& ckSn, const QString& key = {}, const QString& classSn = {});

// ---- Pending and query tabs ----

// Pending losses and overflows together whose number or note holds the key, newest number first.
// Columns: gl_djh, rq, djlx, ck_name, u_name, a_name, dnote, ck_sn.
QString bsbyPendingListSql(const QString& key, QVariantList* params);

struct BsbyQueryCriteria {
    QString ckSn, uSn;          // empty: all
    bool stocktakeOnly = false;  // loss summary: only documents noted "盘点库存报损"
};
// Approved documents of the kind dated from..to. Columns: gl_djh, rq, ck_name, checker, chkrq,
// u_name, a_name, dnote, id.
PagedSelect bsbyDocumentsQuery(const DocKind& kind, const QString& from, const QString& to, const BsbyQueryCriteria& c);
// One document's lines. Columns: g_sn, g_name, gc_name, dj, sl, zje, dw_name, gg_name, dnote, t_ph,
// t_scrq, t_yxq, t_mjph, id.
PagedSelect bsbyDocumentLinesQuery(const DocKind& kind, const QString& number);
// Per goods, the quantity over those documents; a loss summary leaves out the stocktake's losses
// (note exactly "盘点库存报损"), or takes only them with `stocktakeOnly`. Columns: g_sn, g_name, sl,
// dw_name, gg_name, g_bz.
PagedSelect bsbyGoodsTotalsQuery(const DocKind& kind, const QString& from, const QString& to, const BsbyQueryCriteria& c);
// Every line of those documents (of one goods with `gSn`). Columns: gl_djh, rq, g_sn, g_name, dj,
// sl, zje, ck_name, checker, chkrq, u_name, a_name, dnote.
PagedSelect bsbyLinesQuery(const DocKind& kind, const QString& from, const QString& to, const BsbyQueryCriteria& c,
                           const QString& gSn = {});
