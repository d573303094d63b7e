#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

#include "core/doc/dockind.h"
#include "purchase/purchaserules.h"

// The drug rejection note (header jxc_jsd, lines jxc_jssp by gl_djh, prefix "JS"): drugs delivered
// and refused at receiving, before they entered stock. A quality record only: approving and
// un-approving switch its status and nothing else. Lines come from the goods picker's basket, by
// barcode, and are changed in the line editor. The window only calls these.

const DocKind& cgjsKind();

// ---- Entry ----

// A scanned barcode as one line of quantity 1 at the purchase price in the barcode's unit, its
// expiry month the document date plus the goods' shelf life. Refused (text returned, nothing
// written) when no goods has the barcode or the goods is on the note already; else `number` is
// where the line went.
QString scanIntoCgjs(const QString& shown, const QString& date, const QString& code, QString* number);

struct CgjsHeader {
    QString ghsSn, date, acceptDate;
    QString cgr, zlr, cgrq, zlrq;   // the two departments' persons and their dates
    QString cgyj, zlyj, note;       // their opinions and the remark
};
// The save's refusals in order: lines, supplier, the purchasing person. Empty when it may be saved.
QString cgjsSaveRefusal(int lineCount, const QString& supplierText, const QString& cgrText);
QString saveCgjs(const QString& shown, const EntryFigures& seen, const CgjsHeader& header, bool approveNow);

// ---- Line editor ----

// The editor's figures; `reason` the rejection reason.
struct CgjsLineValues {
    LineValues line;
    QString reason;
};
// Why the values cannot be written: a quantity not above 0, a batch known with another expiry.
QString cgjsLineRefusal(const QString& gSn, const CgjsLineValues& v);
// Writes a note line (entry, or a pending note that must still be pending), or a basket row
// (`id` 0 appends one for the operator).
void writeCgjsLine(qint64 id, const QString& gSn, const CgjsLineValues& v, const QString& pendingNumber = {});
void writeCgjsBasketRow(qint64 id, const QString& gSn, const CgjsLineValues& v);

// ---- Goods picker ----

// Goods that are not disabled; with `bySupplier` only those on approved notes of the supplier.
PickerQuery cgjsPickerGoodsQuery(bool bySupplier, const QString& ghsSn, const QString& classSn, const QString& search,
                                 const QString& orderBy = {}, bool descending = false);
// The goods is in the operator's basket or a line of the note (any operator's).
bool isGoodsOnCgjs(const QString& gSn, const QString& number);
// Puts the goods into the basket at once: quantity 1, its purchase price, no tax, expiry by shelf life.
void quickAddCgjsBasket(const QString& gSn, const QString& date);
// The basket into a pending note (still pending, totals rewritten) or into the entry.
int copyCgjsBasket(const QString& number);
QString copyCgjsBasketToEntry(const QString& shown, const QString& date, int* copied);

// ---- Pending notes ----

// Columns: gl_djh, js_rq, ghs_name, js_yfje, js_ysrq, js_cgyj, js_zlyj, js_cgr, js_zlr, a_name,
// js_note, ghs_sn.
QString cgjsPendingListSql(const QString& partnerText, const QString& keyText, QVariantList* params);
QString cgjsPendingLinesSql();
void updateCgjsTotals(const QString& number);
// A pending note to another date, its lines along; returns the number stored.
QString redatePendingCgjs(const QString& oldNumber, const QString& shown, const QString& date);
