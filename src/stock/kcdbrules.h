#pragma once
#include <QString>
#include <functional>

#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "stock/sheetimport.h"
#include "stock/kccxrules.h"

// The rules of the warehouse transfer (TF_Kcdb) and its goods picker and line editor; the window
// only calls these. Lines of the entry sit in jxc_dbsp under the shown number and the operator,
// the picker's basket in jxc_tempspxf2 (the sale price kept in ts_dzl).


// The entry's header as the window shows it.
struct TransferHeader {
    QString ckOut, ckOutName;  // source warehouse
    QString ckIn, ckInName;    // target warehouse
    QString date;              // yyyy-MM-dd
    QString uSn, uName;        // handler
    QString note;              // as typed
};

// The save's checks in order: lines, handler, source, target, the two warehouses differ. Empty
// when it may be saved.
QString transferSaveRefusal(int lineCount, const TransferHeader& h);

// Saves the entry (the shown number while nobody else has it, else the next of the date) with its
// header pending, and with csShdj approves it in the same transaction: either all of it lands or
// nothing does. Returns the number saved; throws DbError with the operator's message.
QString saveTransfer(const QString& shown, const EntryFigures& seen, const TransferHeader& h);

// The pending transfers matching the search key (number, note, code, mnemonic or name of either
// warehouse; %, _ and quotes taken literally), newest first. Columns: gl_djh, ck_outname,
// ck_inname, db_dbrq, u_name, a_name, db_note, ck_out, ck_in. Sets `params`.
QString transferPendingListSql(const QString& key, QVariantList* params);

// ---- Query tab ----

// The transfer query's criteria from its advanced search; an empty code is no condition.
struct TransferQueryCriteria {
    QString ckOut, ckIn, uSn;
};

// The approved transfers dated from `from` (yyyy-MM-dd) to `to` (yyyy-MM-dd 23:59:59), of the
// source warehouses open to the operator, matching the criteria; newest first. Columns: gl_djh,
// ck_outname, ck_inname, db_dbrq, db_checker, db_chkrq, u_name, a_name, db_note, id.
PagedSelect transferDocumentsQuery(const QString& from, const QString& to, const TransferQueryCriteria& c);
// The lines of one transfer in line order. Columns: g_sn, g_name, db_dj, db_sj, db_sl, db_zje,
// dw_name, gg_name, t_yxq, t_ph, id.
PagedSelect transferDocumentLinesQuery(const QString& number);
// Per goods and unit over the lines of those transfers, by goods code: the quantities as entered
// and the amounts. Columns: g_sn, g_name, sl, zje, dw_name, gg_name, g_bz, color_name, g_sccs.
PagedSelect transferGoodsTotalsQuery(const QString& from, const QString& to, const TransferQueryCriteria& c);
// The lines of one goods in those transfers, newest transfer first. Columns: gl_djh, g_sn,
// db_dj, db_sj, db_sl, db_zje, ck_outname, ck_inname, db_dbrq, db_checker, db_chkrq, u_name,
// a_name, db_note, g_name, dw_name.
PagedSelect transferGoodsDocumentsQuery(const QString& from, const QString& to, const TransferQueryCriteria& c, const QString& gSn);
// Every line of those transfers, newest transfer first. Columns: gl_djh, db_dbrq, g_sn, g_name,
// ck_outname, ck_inname, db_dj, db_sj, db_sl, db_zje, db_checker, db_chkrq, u_name, a_name,
// db_note, dw_name.
PagedSelect transferLinesQuery(const QString& from, const QString& to, const TransferQueryCriteria& c);

// ---- Picker and line editor ----

// One line as the editor writes it.
struct TransferLine {
    QString gSn;
    double sl = 0;          // in the chosen unit
    QString dwName;
    double factor = 1;      // base units per chosen unit (1 unless extra units are on)
    double dj = 0, sj = 0;  // cost price and sale price per chosen unit
    // The batch as its stock row has it, kept verbatim so approval finds that row again.
    QString ph, yxq, scrq, mjph;
};

// "该商品已添加…" when the basket or the document under `number` holds the goods, else empty.
QString transferDuplicateRefusal(const QString& number, const QString& gSn);

// The editor's quantity test against the chosen batch's stock. Empty when it may be written;
// with negative stock allowed (csKc) a stock shortfall gives the question to ask instead.
struct LineCheck {
    QString refusal;
    QString question;
};
LineCheck transferLineCheck(double sl, double factor, double batchStock);
// Why a line cannot carry its figures: a quantity that is no number, 0 or below, a price below 0
// or no number, or a quantity, price or amount past the figures' limit. Empty when it may; the
// line and basket writers refuse the same.
QString transferLineRefusal(const TransferLine& l);

// Writes the line: a new basket row, a basket row, an entry line, or a line of a pending document
// (only while the document is still pending; DbError otherwise).
void addTransferBasketRow(const TransferLine& line);
void updateTransferBasketRow(qint64 id, const TransferLine& line);
void updateTransferLine(qint64 id, const TransferLine& line, const QString& pendingNumber = {});

// Copies the operator's basket into the lines of the entry (`shown`, moved to a fresh number of
// `date` when another operator has lines under it) or of a pending document, in basket order,
// then empties the basket. Returns the number the lines went to.
QString confirmTransferBasket(const QString& shown, const QString& date, bool pending);

// Quick add: the goods' batch with stock in the warehouse that expires first, one base unit at
// the goods' own prices, into the basket. A goods without such a batch goes in without a batch.
void quickAddTransfer(const QString& gSn, const QString& ckSn);

// The goods the picker offers: not disabled, not the placeholder, with a stock row in the source
// warehouse whatever its quantity. Columns: g_sn, g_name, dw_name, gg_name, kc_cbj, g_sj, kc_sl,
// g_sccs. With `classSn` only that class and its subclasses, by goods code descending; else in
// the order of the stock rows. The key is found in name, mnemonic, code or pack size.
StockListQuery transferGoodsQuery(const QString& ckSn, const QString& key, const QString& classSn = {}, bool byClass = false);

// ---- Excel import ----

struct ExcelSheet;

// Reading a sheet: every row with a goods code and name staged in the operator's jxc_tempspxf
// with its status in ts_dzl (0 correct, 1 importable with a problem, 2 not importable) and its
// message; a row without code or name is not staged and counts as failed, as does a row of
// status 2. A quantity that is not a number is status 2 "数量必须是数字" and reading goes on.
SheetImportCounts stageTransferSheet(const ExcelSheet& sheet);
// The staged rows of status 0 and 1 into the entry (under the same number test as the picker),
// each a full line as the quick add makes it from the source warehouse `ckSn`, with the sheet's
// quantity; then the staging is emptied. Returns the number the lines went to.
QString importTransferRows(const QString& shown, const QString& date, const QString& ckSn);
