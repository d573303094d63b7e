#pragma once
#include <QString>
#include <QVariantList>

#include "gsp/sheetkit.h"

// First-business approval (首营) of goods and suppliers: one approval sheet per goods in
// jxc_goodssp and per supplier in jxc_ghschk, and the flags g_chk and ghs_chk that decide what
// purchasing may buy and from whom. Both are sheets of the sheet kit; the list windows and sheet
// dialogs only call these and the kit's rules.
//
// Saves and deletes are one transaction each; a save returns the refusal to show ("系统提示") or
// the number the sheet was stored under. Database failures throw DbError and write nothing.

// ---- Goods (jxc_goodssp, g_chk) ----

// The goods sheet: the goods card, the sheet's texts, prices and the applicant with four
// approvals. Quality, supervising department and leadership approve the goods; the business
// department's approval is always stored and never counts.
const SheetKind& goodsSheetKind();

SheetValues newGoodsSheet();
// Saves the goods' sheet (saveSheet); "请选择商品！" without goods.
SheetSaved saveGoodsSheet(const QString& gSn, const SheetValues& values);
void deleteGoodsSheet(const QString& gSn);

// The list of sheets whose goods name, code or mnemonic contains the key (through filterStr):
// the select's where condition and its values.
QString goodsSheetFilter(const QString& key, QVariantList* params);
// The goods that may get a sheet: enabled, under first-business control, not yet approved,
// not the difference goods; with name, mnemonic or code containing the key (upper-cased).
QString goodsCandidatesSql(const QString& key, QVariantList* params);

ReportData goodsSheetPrintData(const QString& djh);

// ---- Suppliers (jxc_ghschk, ghs_chk) ----

// The supplier sheet: the supplier's contact and licence data (written back to the supplier),
// the sheet's own texts and three approvals, purchasing, quality and leadership, that all count.
const SheetKind& supplierSheetKind();

SheetValues newSupplierSheet();
// The supplier's record as the sheet shows it; empty when the supplier is gone.
QVariantMap supplierCard(const QString& ghsSn);

// Saves the supplier's sheet as saveSheet does and writes the supplier's name (a rename goes
// into the ledgers), mnemonic, type, contact and licence columns back; nothing else of the
// supplier changes. `values` holds the ghs_ columns, "gt_name" and the sheet's own.
SheetSaved saveSupplierSheet(const QString& ghsSn, const SheetValues& values);
void deleteSupplierSheet(const QString& ghsSn);

QString supplierSheetFilter(const QString& key, QVariantList* params);
// Suppliers that may get a sheet: enabled and not yet approved.
QString supplierCandidatesSql(const QString& key, QVariantList* params);

ReportData supplierSheetPrintData(const QString& djh);
