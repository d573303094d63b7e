#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/doc/dockind.h"

// The receiving acceptance record (header jxc_jhysd, lines jxc_jhyssp by gl_djh, prefix "JY"): the
// inspection of the goods of approved purchase receipts, line by receipt line. It moves no stock
// and books no money; approving a record with unqualified quantities drafts an unqualified-drug
// register (jxc_bhgdtmp / jxc_bhgyptmp, keyed by the record's number) that un-approval deletes.
// Lines are never typed: they are copied from receipts and then edited. The window only calls these.

const DocKind& jhysKind();

// ---- Receipt chooser ----

// Approved receipts of the supplier and warehouse dated D1..D2 (yyyy-MM-dd) whose number, source
// number or note holds the key literally; newest first. Receipts already taken into a record stay
// listed, marked. Columns: j_sn, j_jhrq, ghs_name, ck_name, j_yfje, j_sfje, j_checker, j_chkrq,
// u_name, a_name, j_note, accepted ("已验收" or "").
QString jhysReceiptListSql(const QString& ghsSn, const QString& ckSn, const QString& from, const QString& to,
                           const QString& key, QVariantList* params);
// The lines of one receipt (one bound value). Columns: g_sn, g_name, dw_name, jh_taxdj, jh_zje,
// jh_sl, gg_name, color_name, t_ph, t_scrq, t_yxq, t_mjph.
QString jhysReceiptLinesSql();

// Copies every line of the receipts into the record with the default inspection values, after
// deleting the record's lines taken from those receipts before (lines of other receipts stay).
// Into the entry: under the shown number or the next free one of the date (returned). Into a
// pending record: only while it is still pending, its totals rewritten; one transaction each.
QString copyReceiptsToEntry(const QString& shown, const QString& date, const QStringList& receipts, const QString& inspector);
void copyReceiptsToPending(const QString& number, const QStringList& receipts, const QString& inspector);

// ---- Line editor ----

// What the editor shows of a line besides its own values: the receipt line's quantity.
struct JhysLine {
    bool found = false;
    QString gSn, gName, ggName, unit, maker, regNo, remark;
    double receiptQuantity = 0;
    bool receiptFound = false;
    double arrived = 0, qualified = 0;
    QString inspector, quality, report, conclusion, arrivalDate, acceptDate;
};
JhysLine readJhysLine(qint64 id);

// The editor's fields as typed; quantities are texts so that what is not a number is refused.
struct JhysLineEdit {
    QString arrived, qualified;
    QString inspector, quality, report, conclusion;
    QString arrivalDate, acceptDate;  // yyyy-MM-dd
};

// Stores the edit into the line: refused (the text returned, nothing written) when a quantity is
// not a number, arrived is not above 0, qualified is below 0, arrived exceeds the receipt's
// quantity or qualified exceeds arrived, when the receipt line is gone, or when the pending
// record (`pendingNumber`, empty for the entry) was approved or deleted meanwhile.
QString storeJhysLine(qint64 id, const JhysLineEdit& edit, const QString& pendingNumber = {});

// ---- Saving and pending records ----

struct JhysHeader {
    QString ghsSn, ckSn, date;
};
// Saves the entry (totals of all lines of the number) as a pending record, or approves it at once.
QString saveJhys(const QString& shown, const EntryFigures& seen, const JhysHeader& header, bool approveNow);

// The pending list: records whose supplier (name, mnemonic, code) or number holds the key.
// Columns: gl_djh, t_rq, t_zsl, t_yfje, ghs_name, ck_name, a_name, ghs_sn, ck_sn.
QString jhysPendingListSql(const QString& partnerText, const QString& keyText, QVariantList* params);
QString jhysPendingLinesSql();
// Rewrites the record's totals from its lines.
void updateJhysTotals(const QString& number);
// A pending record to another date: header and lines to the shown number, or the next free one
// of the date while the date stays or the shown one was taken. Returns the number stored.
QString redatePendingJhys(const QString& oldNumber, const QString& shown, const QString& date);

// ---- Approval ----

// Said after an approval that drafted an unqualified-drug register; empty when none was drafted.
QString jhysDraftNotice(const QString& number);
