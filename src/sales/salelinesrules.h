#pragma once
#include "stock/sheetimport.h"
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/doc/rulecheck.h"

struct ExcelSheet;

// Lines a sale takes besides the goods it sells: gift lines (free goods out of stock, price 0,
// marked "(赠品)") and lines read from an Excel workbook. The windows only call these.

inline const QString kGiftMark = QStringLiteral("(赠品)");

// ---- Gift lines ----

// A gift's quantity and batch as the gift editor shows them.
struct GiftLineValues {
    double sl = 1;
    QString ph, yxq, scrq, mjph;
};

// The gift goods (g_iszp) of the warehouse, with stock unless negative stock is allowed, most
// often sold first; of the class `classSn` only unless it is null. Columns: g_sn, g_name,
// dw_name, gg_name, color_name, g_sj, kc_sl.
QString giftPickerGoodsSql(const QString& ckSn, const QString& search, QVariantList* params, const QString& classSn = {});

// One of the goods at once from its batch expiring first, into the operator's basket.
RuleCheck quickAddGift(const QString& gSn, const QString& ckSn, const QStringList& agreed);

// The gift editor's checks against the chosen batch's stock, given the questions agreed to.
RuleCheck checkGiftLine(const QString& gSn, const QString& ckSn, double stock, const GiftLineValues& v, const QStringList& agreed);

// Writes a gift basket row (`rowId` 0: a new one) or a gift line of the sale: an entry line,
// or (`pending`) a line of a pending sale, refused when it was approved meanwhile.
void writeGiftBasketRow(qint64 rowId, const QString& gSn, const QString& ckSn, const GiftLineValues& v);
void writeGiftLine(qint64 id, const QString& gSn, const QString& ckSn, const GiftLineValues& v, bool pending);

// ---- Sale lines from Excel ----

// A workbook's rows as read: all of them, and those not importable.

// Stages every row of the sheet (code, name, price, quantity by position: columns 1, 2, 6, 8)
// in the operator's jxc_tempspxf in place of what was staged before, with its message and
// status in ghs_sn ('0' correct, '1' importable with a problem, '2' not importable); the last
// rule a row breaks gives both.
SheetImportCounts stageSaleSheet(const ExcelSheet& sheet);
// The staged rows with the goods' name, unit and model, in sheet order.
QString saleImportPreviewSql(QVariantList* params);
// The staged rows of status '0' into the entry as whole lines of the goods' base unit, with
// cost, barcode and shipped quantity, under the number test of the pickers; empties the staging.
// Returns the number the lines went to.
QString importSaleRows(const QString& shown, const QString& date, const QString& ckSn, int* imported = nullptr);
