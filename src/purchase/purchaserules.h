#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/doc/linecalc.h"
#include "core/ledger/postcgjh.h"
#include "core/ledger/postcgth.h"
#include <functional>

// The rules of purchase receipts (header jxc_jhd, lines jxc_jhsp): the entry of a new receipt,
// whose lines are stored at once under the number the window shows and the operator's name,
// saving it, the pending receipts with their line changes and approval, and the figures of the
// line editor and the goods picker. The windows only call these.

// The goods of a document's difference line; it never counts as bought goods.
inline const QString kDiscountGoods = kDifferenceGoods;


// The goods master's price column a new line starts from (csCgdj): g_pjjj, g_scjj or g_jj.
QString purchasePriceColumn();

// ---- Entry of a new receipt ----

// A goods found by its barcode, in the unit the barcode belongs to.
struct ScannedGoods {
    QString gSn;
    QString unit;
    double factor = 1;
    double price = 0;
};

// The goods, unit and price a barcode stands for: the goods' own barcode, and with extra units
// on (csFzdw) the barcodes of its units and its extra barcodes. Nothing when none matches.
std::optional<ScannedGoods> findGoodsByBarcode(const QString& code);

// The condition that a goods is past first-business approval as far as purchasing needs it: not
// under first-business control, or approved. `alias` is the table's prefix ("a.") or empty.
QString firstBusinessPassedSql(const QString& alias);
// Why a scanned goods may not be bought: under first-business control without approval, as the
// picker would never offer it; empty when it may.
QString firstBusinessRefusal(const QString& gSn);


// Stores one line of quantity 1 for a scanned goods under the shown number, or under the next
// free number of the date when the shown one is not the operator's alone (kit rule); returns
// the number the line went to.
QString addScannedLine(const QString& shown, const QString& date, const ScannedGoods& goods, const QString& code);

// What the entry's lines come to: the goods lines the operator typed under the number.
double entryPayable(const QString& jSn);

void deleteLine(qint64 id);

// Deletes the operator's unsaved lines of the number (closing without saving).
void discardEntry(const QString& jSn);

// Who pays the freight: empty, "对方付运费" when freight or packing is charged, "我方付运费"
// when in addition this company pays it.
QString yffsText(double yf, double bzf, bool wePay);

// The supplier a receipt is saved for: `curSn` while the field still shows its name, else the
// supplier whose name the field holds exactly; either only when the supplier lookup offers it
// (enabled and past first-business approval) or it is the proposed default supplier. Empty
// otherwise.
QString resolveSupplier(const QString& shownName, const QString& curSn);

// A receipt header as the entry tab fills it; the partner is the supplier.
using CgjhHeader = DocEntryHeader;

// Why the entry cannot be saved, in the words the operator sees; empty when it can.
QString saveRefusal(int lineCount, const QString& supplierText, const QString& supplierSn, const QString& handlerText,
                    const QString& warehouseText);

// The confirmation asked before saving, by the direct-approval parameter (csShdj).
QString saveQuestion();

// Saves the entry in one transaction: takes a number no other workstation has (the shown one
// while it is free, else the next of the date, moving the operator's lines), writes the header,
// balances a payment that differs from the payable on the lines when settled at the amount paid,
// and then approves and posts it (`approveNow`) or logs it as pending. Returns the number saved.
// Throws DbError; nothing is written then.
QString saveCgjh(const QString& shownNumber, const EntryFigures& seen, const CgjhHeader& header, bool approveNow);

// Approval goes through the frame of every kind: approveDocument(cgjhKind(), …) (core/approval.h).

// ---- Pending receipts ----

// The select of the pending list for the supplier and key texts as typed ("全部供货商" and
// "当前供货商" mean every supplier), with operators bound to warehouses seeing only theirs.
QString pendingListSql(const QString& supplierText, const QString& keyText, QVariantList* params);

// Thrown when a receipt is no longer pending: another workstation approved or deleted it.
void ensurePending(const QString& jSn);

// After a line change: payable = the goods lines, paid as docFollowLines keeps it.
void updatePendingAmounts(const QString& jSn);

// Deletes a line of a pending receipt; the receipt goes with its last line (returns true then).
bool deletePendingLine(qint64 id, const QString& jSn);

// What the header-change dialog may change; the partner is the supplier.
using HeaderChange = DocHeaderChange;

// Stores the header change of a pending receipt and carries all its lines to the number: the
// shown number when the date changed and nobody took it meanwhile, else the next of the date.
// Returns the number stored.
QString changeHeader(const QString& oldNumber, const QString& shownNumber, const HeaderChange& change);

// ---- Line editor ----

// Expiry month "yyyy-MM" of a production date and a shelf life in months.
QString expiryByShelfLife(const QDate& production, int months);
// The expiry an editor shows for a line that stores `stored` ("yyyy-MM"): that month, or where the
// line has none yet ("0000-00" without a batch) what a new line proposes, production plus shelf life.
QDate shownExpiry(const QString& stored, const QDate& production, int months);

// A line as the editor writes it.
struct LineValues {
    QString unit;
    LineCalc calc;
    QString ph, mjph;
    QString scrq;  // yyyy-MM-dd
    QString yxq;   // yyyy-MM as picked; stored "0000-00" without a batch
};

// The expiry stored for the values: "0000-00" when the batch is empty.
QString storedExpiry(const LineValues& v);

// "数量不能为0或负数！" for a line quantity of 0 or less, else empty: no receipt or return line
// moves nothing. Asked by the line checks and by the line and basket writers.
QString quantityRefusal(double quantity);

// Why a purchase line's figures (a receipt's, a plan's, an order's) cannot be written: a quantity
// or price that is no number, below 0 (a quantity at 0 too) or past the figures' limit, or an
// amount past it. Empty when they can.
QString lineCalcRefusal(const LineCalc& c);

// Why the values cannot be written, in the operator's words; empty when they can. A quantity or
// price that is no number, below 0 or past the figures' limit, or an amount past it, is refused.
// A batch known in the batch stock of any warehouse must keep its expiry.
QString lineRefusal(const QString& gSn, const LineValues& v);

// Writes the values into a receipt line (entry tab or pending receipt).
void writeReceiptLine(qint64 id, const QString& gSn, const LineValues& v, const QString& pendingNumber = {});
// Appends a row of the picker's basket for the operator, or rewrites one; a quantity of 0 or
// less is refused (DbError).
void appendBasketRow(const QString& gSn, const LineValues& v);
void writeBasketRow(qint64 id, const QString& gSn, const LineValues& v);

// ---- Goods picker ----

// A goods list of the picker with its values.
struct PickerQuery {
    QString sql;
    QVariantList params;
    QString mode;  // "1" all goods, "2" by warehouse, "3" by supplier
};

// The goods a receipt may take: not disabled, not the difference goods, past first-business
// approval where it is needed; with the boxes ticked only those with stock in the warehouse
// and/or delivered by the supplier on approved receipts; of one class when `classSn` is given
// (not null); containing `search` in name, mnemonic, code, barcode, pack size or approval
// number. Ordered by `orderBy` (a column of the list) or by purchase frequency. At most `limit`
// rows when above 0.
PickerQuery pickerGoodsQuery(bool byWarehouse, bool bySupplier, const QString& ckSn, const QString& ghsSn,
                             const QString& classSn, const QString& search, const QString& orderBy = {},
                             bool descending = false, int limit = 0);

// The goods is in the operator's basket or already on the receipt.
bool isGoodsPicked(const QString& gSn, const QString& jSn);

// The refusal of a goods picked twice.
QString pickedTwiceText();

// Puts a goods into the basket at once with quantity 1, its purchase price and no tax.
void quickAddToBasket(const QString& gSn, const QString& date);

// Copies the operator's basket into a pending receipt's lines, its header following them, and
// empties the basket, in one transaction; the receipt must still be pending. Returns the number
// of lines copied.
int copyBasket(const QString& jSn, bool pendingReceipt);

// The same into the entry: under the shown number or the next free one of the date, as a
// scanned line goes (kit rule). Returns the number the lines went to.
QString copyBasketToEntry(const QString& shown, const QString& date, int* copied);

// ---- Shared with the return rules (cgthrules.h) ----

// What a picker's search box looks through.
const QStringList& pickerSearchColumns();
// The typed batch texts as the line columns hold them, cut the same on both engines.
LineValues fittedLine(const LineValues& typed);
// Base units in one `unit` of the goods; 1 while extra units are off (csFzdw).
double goodsUnitFactor(const QString& gSn, const QString& unit);

// ---- Plan and order import ----
// Plans and orders are sources of the kit's source-line picker (core/doc/sourcelines.h): their
// takes into receipts and orders are described in core beside the receipt, the pickers in
// importsource.h.
