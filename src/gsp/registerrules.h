#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "core/db/pagedquerymodel.h"
#include "core/doc/rulecheck.h"
#include "gsp/staffrules.h"

struct LedgerRegisterSetup;

// The quality registers of batches that move nothing: drug recalls (jxc_ypzhjl) and the loading
// review of TCM pieces (jxc_zyzdjl), both picked per batch into the operator's jxc_tempspxf2 and
// stored together; the adverse drug reaction reports (jxc_blfysp), typed whole; and the ledger of
// approved customer returns read from the stock ledger.
//
// Every write is one transaction; database failures throw DbError and write nothing.

// ---- Batch registers ----

// A line of a batch register as typed in its batch dialog.
struct BatchLine {
    QString gSn;
    double price = 0;  // recalls only
    double qty = 0;
    QString ph, mjph, scrq, yxq;
    QString note;     // recall reason, or the quality condition
    QString remark;   // loading review
    QString checker;  // loading review: the reviewer's name
    QString date;     // "yyyy-MM-dd"
};

struct BatchRegister {
    QString table;
    QString listCaption, pickerCaption, lineCaption;
    QString periodCaption;  // "召回日期："
    // The goods the picker offers, besides enabled, not the difference goods and stocked: a
    // condition on the goods `a`.
    QString goodsCondition;
    // The batch list of the dialog: only batches sold of the goods (recall).
    bool soldBatchesOnly = false;
    // The staging column of each register column the store copies.
    QList<QPair<QString, QString>> stored;
    // The list's columns after the date and goods, their captions (all shown ones), the printed
    // title, captions and fields.
    QString listColumns;
    QStringList listCaptions;
    QString printTitle;
    QStringList printCaptions, printFields;
    // The register's text columns for the reason or quality and the remark; empty when none.
    QString noteColumn, remarkColumn;
};

const BatchRegister& recallRegister();
const BatchRegister& loadingRegister();

// The goods lists of the picker, paged: one row per goods and warehouse stock row; `classSn` empty
// for every class; `key` narrows by number, name, short code or model; the order by a goods column
// (or kc_sl, the stock), the goods' id when empty.
// Columns: g_sn, g_name, dw_name, gg_name, g_sj, kc_sl, g_sccs.
PagedSelect batchGoodsQuery(const BatchRegister& r, const QString& classSn, const QString& key, const QString& sortField, bool desc);
// The dialog's batches of the goods in every warehouse, newest first: g_sn, g_name, t_sl, t_jhrq,
// t_ph, t_yxq, t_scrq, t_mjph. A recall lists the batches sold of the goods (only of sales with
// a header when csXt is on).
QString batchRowsSql(const BatchRegister& r, QVariantList* params, const QString& gSn);
// The ten latest sale lines of the goods: date, number, price, quantity, amount.
QString recentSalesSql(QVariantList* params, const QString& gSn);

// The dialog's checks: a quantity not above 0 is asked about; a batch number must exist with that
// expiry for the goods in some warehouse.
RuleCheck checkBatchLine(const BatchLine& line, const QStringList& agreed);
// Stages a new line (stagingId 0) or changes a staged one; texts trimmed through filterStr and
// cut to the register's widths.
RuleCheck stageBatchLine(const BatchRegister& r, const BatchLine& line, int stagingId, const QStringList& agreed);
// Changes a stored record; its goods and operator stay.
RuleCheck updateBatchRecord(const BatchRegister& r, int id, const BatchLine& line, const QStringList& agreed);
// A staged line or a stored record as the dialog shows it.
BatchLine stagedBatchLine(int stagingId);
BatchLine storedBatchLine(const BatchRegister& r, int id);
// Stores the operator's staged lines in the order staged and empties them, in one transaction.
int storeBatchLines(const BatchRegister& r);
int stagedBatchCount();
QString stagedBatchSql();
void deleteBatchRecord(const BatchRegister& r, int id);
// The list: period on t_rq (end through " 23:59:59"), key in goods name, mnemonic or code.
// Columns: t_rq, g_sn, g_name, dw_name, then the register's; the id last.
RegisterQuery batchListQuery(const BatchRegister& r, const QString& from, const QString& to, const QString& key);

// ---- Adverse drug reaction reports ----

struct AdrField {
    enum class Kind { Text, Date, List, Tick };
    QString column;
    QString caption;       // "企业名称："
    QString gridCaption;   // "企业名称"
    Kind kind = Kind::Text;
    int maxLength = 0;
    QStringList items;     // a list's entries, the first the default
    QString required;      // refusal when empty
};
const QList<AdrField>& adrFields();

// Adds (id 0) or changes a report from column to typed value (ticks as "1"/"0" or true/false);
// the refusal of the first required field left empty, else empty and *savedId.
QString saveAdrReport(const QVariantMap& typed, int id, int* savedId = nullptr);
void deleteAdrReport(int id);
// The list: period on t_rq, key in patient, reaction or drug name; the table's columns, id last.
RegisterQuery adrListQuery(const QString& from, const QString& to, const QString& key);

// ---- Sales-return ledger ----

// The approved customer returns' stock ledger rows, as the window's filter bar reads them; the
// warehouse binding narrows them when the list is read.
LedgerRegisterSetup returnLedgerSetup();
// The same select for a period and key, for prints and benchmarks.
PagedSelect returnLedgerSelect(const QString& from, const QString& to, const QString& key);
// Columns of the ledger's select.
enum ReturnLedgerColumn { RlKdrq, RlDjh, RlGsn, RlGname, RlDj, RlSl, RlJe, RlTax, RlTaxdj, RlTaxje, RlZje, RlDw, RlGg,
                          RlColor, RlClass, RlWarehouse, RlCustomer, RlPh, RlScrq, RlYxq, RlMjph, RlDjh2, RlHandler,
                          RlChecker, RlChkrq };
