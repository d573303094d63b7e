#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

#include "platform/report/report.h"

// First-business approval (首营) of goods and suppliers: one approval sheet per goods in
// jxc_goodssp and per supplier in jxc_ghschk, and the flags g_chk and ghs_chk that decide what
// purchasing may buy and from whom. The list windows and sheet dialogs only call these.
//
// Saves and deletes are one transaction each; a save returns the refusal to show ("系统提示") or
// the number the sheet was stored under. Database failures throw DbError and write nothing.

// ---- Kinds of sheet fields ----

// A stored field of a sheet dialog: its column (a text box takes the column's width).
struct SheetField {
    QString column;
};

// Values of a sheet by column: texts as typed, dates "yyyy-MM-dd", people as shown, money as
// numbers, ticks as bools.
using SheetValues = QVariantMap;


// ---- Goods (jxc_goodssp, g_chk) ----

// Texts, dates, people and money fields of the goods sheet, as the dialog stores them.
const QList<SheetField>& goodsSheetTexts();
const QStringList& goodsSheetDates();
const QStringList& goodsSheetPeople();
const QStringList& goodsSheetMoney();
// The three ticks that count: quality, supervising department, leadership.
const QStringList& goodsSheetTicks();

// The goods approval: quality, supervising department and leadership agree. The business
// department's approval is always stored and never counts.
bool goodsSheetApproves(bool zl, bool zg, bool jl);

// A new sheet's values for today (number drawn for today, people left empty: the dialog shows
// its first staff entry).
SheetValues newGoodsSheet();
// The stored sheet of the goods (the first when old data holds several), with gl_djh, gs_rq and
// a_name; nothing when it has none.
std::optional<SheetValues> loadGoodsSheet(const QString& gSn);
// The goods card the sheet shows; empty when the goods is gone.
QVariantMap goodsCard(const QString& gSn);

struct SheetSaved {
    QString refusal;  // shown to the operator; nothing was written
    QString djh;      // the number the sheet carries now
};

// Saves the goods' sheet: updates its sheet when it has one, else adds one. A new sheet, or one
// whose date changed, takes the shown number while nobody holds it, else the next of its date.
// Sets g_chk from the three ticks. The saver becomes the sheet's maker.
SheetSaved saveGoodsSheet(const QString& gSn, const SheetValues& values);
// Deletes every sheet of the goods and withdraws its approval.
void deleteGoodsSheet(const QString& gSn);

// The list of sheets whose goods name, code or mnemonic contains the key (through filterStr):
// the select's where condition and its values.
QString goodsSheetFilter(const QString& key, QVariantList* params);
// The goods that may get a sheet: enabled, under first-business control, not yet approved,
// not the difference goods; with name, mnemonic or code containing the key (upper-cased).
QString goodsCandidatesSql(const QString& key, QVariantList* params);

// The printed sheet: the sheet joined with its goods, one row of named columns.
ReportData goodsSheetPrintData(const QString& djh);

// ---- Suppliers (jxc_ghschk, ghs_chk) ----

const QList<SheetField>& supplierSheetTexts();   // gf_ columns of the sheet
const QList<SheetField>& supplierRecordTexts();  // ghs_ columns written back to the supplier
const QStringList& supplierSheetDates();         // gf_ dates
const QStringList& supplierRecordDates();        // ghs_ dates written back
const QStringList& supplierSheetPeople();
const QStringList& supplierSheetTicks();

// The supplier approval: purchasing, quality and leadership all agree.
bool supplierSheetApproves(bool cg, bool zl, bool jl);

SheetValues newSupplierSheet();
std::optional<SheetValues> loadSupplierSheet(const QString& ghsSn);
// The supplier's record as the sheet shows it; empty when the supplier is gone.
QVariantMap supplierCard(const QString& ghsSn);

// Saves the supplier's sheet as saveGoodsSheet does, sets ghs_chk from the three ticks and
// writes the supplier's name (a rename goes into the ledgers), mnemonic, type, contact and
// licence columns back; nothing else of the supplier changes. `values` holds the ghs_ columns,
// "gt_name" and the sheet's own.
SheetSaved saveSupplierSheet(const QString& ghsSn, const SheetValues& values);
void deleteSupplierSheet(const QString& ghsSn);

QString supplierSheetFilter(const QString& key, QVariantList* params);
// Suppliers that may get a sheet: enabled and not yet approved.
QString supplierCandidatesSql(const QString& key, QVariantList* params);

ReportData supplierSheetPrintData(const QString& djh);
