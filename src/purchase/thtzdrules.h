#pragma once
#include <QString>
#include <QVariantList>

#include "core/db/pagedquerymodel.h"
#include "core/doc/dockind.h"
#include "purchase/purchaserules.h"

// Return notices: the quality record by which the business and quality departments and a leader
// agree to send goods back to a supplier ("购进药品退货通知单", header jxc_thtzd, lines jxc_thtzsp,
// prefix "TT") or to take them back from a customer ("销售退货通知单", jxc_xsthtzd, jxc_xsthtzsp,
// "XZ"). The two are one family over tables of the same columns, told apart by their kind's
// partner. A notice posts nothing: approving it opens its lines to the returns that import them
// (each line's id2 its own id, t_sele 0 while open, 1 once an approved return took it).

const DocKind& cgthtzdKind();
const DocKind& xsthtzdKind();
// The two kinds known by their prefixes; the windows register them.
void registerNoticeKinds();

// Whether the kind's partner is a customer.
bool noticeOfCustomer(const DocKind& kind);

// ---- Saving ----

struct NoticeHeader {
    QString partnerSn, ckSn, date;  // yyyy-MM-dd
    QString tjr, zlr, jlr;          // business head, quality head, leader
    QString tjyj, zlyj, jlyj;       // their opinions
};
// The save's refusals in order: lines, partner, business head. Empty when it may be saved.
QString noticeSaveRefusal(const DocKind& kind, int lineCount, const QString& partnerText, const QString& tjrText);
// Saves the entry (totals of its lines) pending, or approves it at once; returns the number saved.
QString saveNotice(const DocKind& kind, const QString& shown, const EntryFigures& seen, const NoticeHeader& header, bool approveNow);

// ---- Lines ----

struct NoticeLineValues {
    double price = 0, quantity = 0;
    QString ph, mjph, scrq, yxq;  // batch, sterilisation batch, production date, expiry yyyy-MM
    QString jhrq;                 // date of the receipt (or sale) the goods came with
    QString reason, way;          // 退货原因, 退货提出方式
};
// What the kind's return editor refuses of the figures (lineFiguresRefusal in its side's words), a
// quantity not above 0, a batch known with another expiry.
QString noticeLineRefusal(const DocKind& kind, const QString& gSn, const NoticeLineValues& v);
// Rewrites a notice line (entry, or a pending notice that must still be pending, its totals
// then rewritten): price, quantity and every figure that follows from them. Both writers refuse
// (DbError) the figures lineFiguresRefusal refuses.
void writeNoticeLine(const DocKind& kind, qint64 id, const NoticeLineValues& v, const QString& pendingNumber = {});
// Appends a basket row for the operator (`id` 0) or rewrites one.
void writeNoticeBasketRow(const DocKind& kind, qint64 id, const QString& gSn, const NoticeLineValues& v);

// ---- Goods picker ----

// Purchase side: goods with a stock row in the warehouse (first-business control passed), or
// with `ownPartnerOnly` those the supplier delivered into it on approved receipts. Customer
// side: goods sold from the warehouse (any sale, approved or not), to the customer with
// `ownPartnerOnly`, that have a stock row there. Sorted by a list column (`orderBy`).
PickerQuery noticePickerGoodsQuery(const DocKind& kind, bool ownPartnerOnly, const QString& ckSn, const QString& partnerSn,
                                   const QString& classSn, const QString& search, const QString& orderBy = {}, bool descending = false);
// The goods is in the operator's basket or a line of the notice (any operator's).
bool isGoodsOnNotice(const DocKind& kind, const QString& gSn, const QString& number);
// The goods' batch of the warehouse that expires first into the basket at once, quantity 1, at
// the purchase price (supplier) or the customer's price level; without a stocked batch at 0 and
// expiry "0000-00". The receipt date is the notice date less 30 days.
void quickAddNoticeBasket(const DocKind& kind, const QString& gSn, const QString& ckSn, const QString& partnerSn, const QString& date);
// The basket into a pending notice (still pending, totals rewritten) or into the entry.
int copyNoticeBasket(const DocKind& kind, const QString& number);
QString copyNoticeBasketToEntry(const DocKind& kind, const QString& shown, const QString& date, int* copied);

// ---- Pending notices ----

// Columns: gl_djh, t_rq, partner (name), ck_name, t_zsl, t_yfje, t_tjyj, t_tjr, t_zlyj, t_zlr,
// t_jlyj, t_jlr, a_name, partner_sn, ck_sn; every operator's and warehouse's.
QString noticePendingListSql(const DocKind& kind, const QString& partnerText, const QString& keyText, QVariantList* params);
QString noticePendingLinesSql(const DocKind& kind);
void updateNoticeTotals(const DocKind& kind, const QString& number);
// A notice with a line an approved return took stays as it is: these refuse then.
void deletePendingNotice(const DocKind& kind, const QString& number);
bool deletePendingNoticeLine(const DocKind& kind, qint64 id, const QString& number);
QString redatePendingNotice(const DocKind& kind, const QString& oldNumber, const QString& shown, const QString& date);

// ---- Approved notices ----

// The query tab's lists over the period, `key` found literally in the number or the partner's
// name, mnemonic or code.
PagedSelect noticeDocuments(const DocKind& kind, const QString& from, const QString& to, const QString& key);
PagedSelect noticeLines(const DocKind& kind, const QString& number);
// Every line of the approved notices; prices and amounts only for an operator who sees costs.
// Sorted by a column of the list (whitelisted), else newest line first.
PagedSelect noticeDetail(const DocKind& kind, const QString& from, const QString& to, const QString& key, bool showCost,
                         const QString& orderBy = {});
