#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/db/pagedquerymodel.h"
#include "stock/sheetimport.h"
#include "stock/kccxrules.h"

struct ExcelSheet;

// The rules of the stocktake (TF_Kcpd) and its batch picker, count editor and Excel import; the
// windows only call these. A sheet counts batches of one warehouse: each line holds the counted
// quantity (pd_sl) beside the book quantity (kc_sl) and the cost (pd_dj) taken when the batch was
// picked, never read again. Lines of the entry sit in jxc_kcpdsp under the shown number and the
// operator; the picker's basket and the import's rows are the operator's rows of jxc_tempspxf.


// The entry's header as the window shows it.
struct StocktakeHeader {
    QString ckSn;   // the counted warehouse
    QString date;   // yyyy-MM-dd
    QString uSn;    // handler
    QString note;   // as typed
};

// The save's refusals in order: no lines, a later sheet, a counted goods moved after the date.
// Empty when it may be saved.
QString stocktakeSaveRefusal(int lineCount, const QString& number, const QString& date);

// Saves the entry pending (its totals summed from its lines), and with csShdj approves it in the
// same transaction without the approval barrier. Returns the number saved; throws DbError.
QString saveStocktake(const QString& shown, const EntryFigures& seen, const StocktakeHeader& h);

// Counted and book quantities of the operator's lines under the entry's number.
struct StocktakeTotals {
    double pdsl = 0, kcsl = 0;
};
StocktakeTotals stocktakeEntryTotals(const QString& number);

// "删除" of the entry: the line and the operator's other unsaved lines of the same goods under the
// number, whatever their batch; other operators' lines stay.
void deleteStocktakeEntryLine(qint64 id, const QString& number);

// The pending sheets whose number holds the key, newest first. Columns: gl_djh, pd_rq, pd_sl,
// kc_sl, cysl, ck_name, a_name, pd_note, ck_sn. Sets `params`.
QString stocktakePendingListSql(const QString& key, QVariantList* params);

// The header's totals again from the sheet's lines, after a pending line changed.
void recomputeStocktakeTotals(const QString& number);

// Approves one pending sheet behind its barrier (getPdMsg); empty when it went through or was
// approved meanwhile, else what to tell the operator.
QString approveStocktake(const QString& number);
// "审核全部": each sheet in turn; the texts of those refused, joined, empty when none was.
QString approveAllStocktakes(const QStringList& numbers);

// Un-approves one approved sheet behind its barrier (getPdMsg2); nothing when it is pending
// already. Empty when it went through, else what to tell the operator.
QString reverseStocktake(const QString& number);
// "取消审核" of the whole list: the refusals joined, empty when none was refused.
QString reverseAllStocktakes(const QStringList& numbers);

// ---- Picker and count editor ----

// The batches with stock in the warehouse that the picker lists: not disabled, not the
// placeholder goods. Columns: g_sn, g_name, dw_name, gg_name, t_sl, t_ph, t_scrq, t_yxq, t_mjph,
// g_sccs. The key is found in name, mnemonic, code or pack size; with `byClass` only that class
// and its subclasses.
StockListQuery stocktakeBatchQuery(const QString& ckSn, const QString& key, const QString& classSn = {}, bool byClass = false);

// "该商品已加入，不能重复加入！" when the operator's basket holds the goods with that batch number.
QString stocktakeDuplicateRefusal(const QString& gSn, const QString& ph);

// One counted batch.
struct CountedBatch {
    QString gSn;
    QString ph, yxq, scrq, mjph;  // as the batch row has them
    double book = 0;              // the batch's stock when it was taken
    double counted = 0;
};

// The batch of the goods in the warehouse with that number and expiry; false when there is none.
bool findStocktakeBatch(const QString& gSn, const QString& ckSn, const QString& ph, const QString& yxq, CountedBatch* batch);

// Why a count cannot be written: no number, below 0 ("数量不能为负数！") or past the figures' limit;
// empty when it may. The basket's and the lines' writers refuse the same.
QString stocktakeCountRefusal(double counted);

// A new basket row at the warehouse's cost of the goods (0 without a stock row).
void addStocktakeBasketRow(const CountedBatch& b, const QString& ckSn);
// Quick take: the batch counted as it stands in the books.
void quickTakeStocktake(const QString& gSn, const QString& ckSn, const QString& ph, const QString& yxq);
// A new count of a basket row or a line; book quantity and cost stay as they were taken. A line
// of a pending sheet changes only while the sheet is pending (DbError otherwise).
void updateStocktakeBasketRow(qint64 id, double counted);
void updateStocktakeLine(qint64 id, double counted, const QString& pendingNumber = {});

// Copies the operator's basket into the entry (`shown`, moved to a fresh number of `date` when
// another operator holds lines under it) or into a pending sheet, leaving out goods the sheet
// holds already in any batch, then empties the basket. Returns where the lines went.
QString confirmStocktakeBasket(const QString& shown, const QString& date, bool pending);

// ---- Import ----

// Reading a sheet: every row staged with its verdict (ghs_sn '0' importable, '2' not).
// Column 1 is the count, column 2 the goods code; the operator's earlier staging rows go first.
SheetImportCounts stageStocktakeSheet(const ExcelSheet& sheet, const QString& ckSn);
// The operator's importable rows into the entry under the same number test as the picker;
// returns where they went.
QString importStocktakeRows(const QString& shown, const QString& date);

// ---- Query of approved sheets ----

// The approved sheets dated from `from` to `to` (yyyy-MM-dd 23:59:59) of the warehouses the
// operator may see. 单据表 (`lines` false): whose number holds the key, newest first; columns
// gl_djh, pd_rq, pd_sl, kc_sl, cysl, ck_name, a_name, pd_checker, pd_chkrq, pd_note. 明细表
// (`lines` true): their lines whose goods code, mnemonic or name holds the key; columns gl_djh,
// pd_rq, g_sn, g_name, dw_name, gg_name, t_ph, pd_sl, kc_sl, cysl, pd_dj, pd_zje, ck_name, a_name,
// pd_checker, pd_chkrq.
PagedSelect stocktakeQuery(const QString& from, const QString& to, const QString& key, bool lines);
// The lines of one sheet for the grid under the 单据表: g_sn, g_name, gg_name, dw_name, pd_sl,
// kc_sl, cysl, pd_dj, pd_zje, t_yxq, t_ph.
PagedSelect stocktakeSheetLines(const QString& number);
// The numbers the 单据表 lists for the period and key, in its order: what "取消审核" of the
// whole list takes back.
QStringList approvedStocktakeNumbers(const QString& from, const QString& to, const QString& key);
