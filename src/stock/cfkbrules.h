#pragma once
#include <QString>
#include <QVariantList>

#include "core/db/pagedquerymodel.h"
#include "core/doc/dockind.h"

struct StockPostingKind;

// The rules of the split and bundle window (TF_Cfkb), its pickers and line editors. Two kinds,
// each with a header goods: a split (CF, jxc_cfd/jxc_cfsp) takes a quantity of one goods out of
// one batch of the header's warehouse and brings the line goods (its results) into each line's
// warehouse; a bundle (KB, jxc_kbd/jxc_kbsp) takes the line goods (its components) out of each
// line's warehouse and brings the header goods into the header's. The two sides are valued on
// their own; what they differ by is booked as the document's cost difference.

const DocKind& cfKind();
const DocKind& kbKind();
bool isSplit(const DocKind& kind);
// The kind a saved number belongs to by its prefix; the split for anything else.
const DocKind& cfkbKindOf(const QString& number);
const StockPostingKind& cfPosting();
const StockPostingKind& kbPosting();
const StockPostingKind& cfkbPosting(const DocKind& kind);
// "商品拆分", "商品捆绑".
QString cfkbWord(const DocKind& kind);

// ---- Entry ----

// The header goods as the entry's first page holds it.
struct CfkbHeader {
    QString ckSn, uSn, uName, date, note;
    QString gSn;          // the source of a split, the result of a bundle
    double sl = 0;        // its quantity
    double cbj = 0;       // its cost in the header's warehouse when it was chosen
    QString ph, mjph, scrq, yxq;  // its batch: chosen from stock (split), typed (bundle)
};

// The split factor g_clxs of the goods: how many units of a result one unit yields; 0 without.
double splitFactor(const QString& gSn);
// The goods' moving-average cost in the warehouse; 0 without a stock row there.
double cfkbHeaderCost(const QString& gSn, const QString& ckSn);

// "新增商品(F2)" on the first page: a header goods and a quantity above 0 first.
QString cfkbAddRefusal(const DocKind& kind, const CfkbHeader& h);
// "下一步(&N)": a warehouse, a header goods, a quantity above 0 and, for a split, no more than the
// chosen batch holds in the header's warehouse.
QString cfkbNextRefusal(const DocKind& kind, const CfkbHeader& h);
// Saving: a handler and a warehouse.
QString cfkbSaveRefusal(const CfkbHeader& h);

// The split quantity changed: every line the operator staged under the number takes the
// quantity × the source's factor, its amount following.
void rescaleSplitLines(const QString& number, double splitQuantity, double factor);

// The work rows of the result page (jxc_cfsptmp) for the operator, rebuilt: the header goods
// first, then each line in order, with the stock of its warehouse now and after the document.
void rebuildCfkbWorkRows(const DocKind& kind, const QString& number, const CfkbHeader& h);

// Saves the entry under the shown number (or the next free one of its date) as pending, or
// approved at once with csShdj; typed batches are stored through filterStr. Returns the number.
QString saveCfkb(const DocKind& kind, const QString& shown, const EntryFigures& seen, const CfkbHeader& h);

// ---- Lines ----

// A line as the pickers and editors hold it; the warehouse is the line's own.
struct CfkbLine {
    QString gSn, ckSn;
    double dj = 0, sl = 0;
    QString ph, mjph, scrq, yxq;
};

// The editor's checks: a quantity above 0; a bundle component no more than its batch holds.
QString cfkbLineRefusal(const DocKind& kind, double sl, double stock);
// Why a line cannot carry its figures: a quantity that is no number, 0 or below, a price below 0
// or no number, or a quantity, price or amount past the figures' limit. Empty when it may; the
// line and basket writers refuse the same.
QString cfkbLineFiguresRefusal(const CfkbLine& l);
// What the split editor proposes for a new result line: the quantity of the split (quantity ×
// factor) at the source's g_pjjj ÷ factor (the price by csCgdj when the factor is 0); the bundle
// editor: quantity 1 at the component's cost in the warehouse, else its g_pjjj, with its newest
// batch with stock.
CfkbLine proposeCfkbLine(const DocKind& kind, const QString& gSn, const QString& ckSn, const QString& sourceSn, double splitQuantity);
// The quantity a split line takes: the split quantity × the source's factor (1 × factor without
// a quantity, 1 without a factor).
double splitLineQuantity(double splitQuantity, double factor);

// Basket rows of the pickers (jxc_tempspxf; the line's warehouse in ghs_sn). A split result's
// batch is typed: it is stored through filterStr; a bundle component's is taken from stock.
void addCfkbBasketRow(const DocKind& kind, const CfkbLine& line);
void updateCfkbBasketRow(const DocKind& kind, qint64 id, const CfkbLine& line);
// Quick add without the editor. Split: the result's g_pjjj, the split's quantity, the split's
// warehouse, no batch. Bundle: 1 of the batch with stock that expires first, refused with
// "被捆绑商品的数量不不足，不能添加！" when the warehouse or that batch holds less than 1.
QString quickAddCfkb(const DocKind& kind, const QString& gSn, const QString& ckSn, const QString& sourceSn, double splitQuantity);
// Moves the operator's basket into the entry (`shown`, or a fresh number of the date when another
// operator holds it) or into the pending document `shown`. A split's new lines take the split
// quantity × factor, so a line added after the quantity was set posts in step with the others.
// Returns the number the lines went to.
QString confirmCfkbBasket(const DocKind& kind, const QString& shown, const QString& date, bool pending, double splitQuantity,
                          double factor);
// A line of the entry, or of the pending document `pendingNumber` while it is still pending.
void updateCfkbLine(const DocKind& kind, qint64 id, const CfkbLine& line, const QString& pendingNumber = {});

// The goods panel of the first page: a split lists the stocked batches of goods with a split
// factor in the warehouse, a bundle every batch row of any warehouse; goods already lines of the
// number are left out. Columns: g_sn, g_name, dw_name, gg_name, kc, t_ph, t_scrq, t_yxq, t_mjph,
// g_sccs, kc_cbj, g_clxs, g_bzq, ck_sn.
PagedSelect cfkbPanelQuery(const DocKind& kind, const QString& ckSn, const QString& number, const QString& key = {});
// The pickers' goods: split every enabled goods but the source (g_kc as stock), bundle the goods
// with a stock row in the warehouse but the result. Columns: g_sn, g_name, dw_name, gg_name,
// g_jj, kc_sl, kc_cbj, g_sccs.
PagedSelect cfkbGoodsQuery(const DocKind& kind, const QString& ckSn, const QString& leaveOut, const QString& key = {},
                           const QString& classSn = {});
// The goods' batches in the warehouse, newest first; with stock only for a bundle. Columns: id,
// g_sn, g_name, t_sl, t_jhrq, t_ph, t_yxq, t_scrq, t_mjph.
PagedSelect cfkbBatchQuery(const DocKind& kind, const QString& gSn, const QString& ckSn);

// ---- Pending and query tabs ----

// Pending documents of the kind whose header goods' name, pinyin, code or model holds
// the key, newest first. Columns: gl_djh, rq, ck_name, g_sn, g_name, cbj, sl, zje, u_name, a_name,
// dnote, ck_sn.
QString cfkbPendingListSql(const DocKind& kind, const QString& key, QVariantList* params);

struct CfkbQueryCriteria {
    QString ckSn, uSn;  // empty: all
    QString goodsKey;   // the header goods' name, pinyin, code or model
};
// Approved documents of the kind dated from..to. Columns: gl_djh, rq, ck_name, g_sn, g_name, cbj,
// sl, zje, checker, chkrq, u_name, a_name, dnote, id.
PagedSelect cfkbDocumentsQuery(const DocKind& kind, const QString& from, const QString& to, const CfkbQueryCriteria& c);
// One document's lines. Columns: g_sn, g_name, dj, sl, zje, dw_name, gg_name, ck_name, t_ph,
// t_scrq, t_yxq, t_mjph, id.
PagedSelect cfkbDocumentLinesQuery(const DocKind& kind, const QString& number);
