#pragma once
#include <QString>
#include <QVariantList>

#include "core/db/pagedquerymodel.h"
#include "core/doc/dockind.h"
#include "core/doc/linecalc.h"
#include "core/doc/docquery.h"

struct ScannedGoods;

// The rules of purchase plans (jxc_cgplan over jxc_cgplansp, "CP") and purchase orders (jxc_cgd
// over jxc_cgsp, "CD"): one family whose members differ only in the values of PlanFamily. Neither
// posts; approving opens a document's lines to the documents that follow it (orders take plan
// lines, receipts take plan and order lines), un-approving is refused while any of them is taken.

// What tells the plan from the order, described once for the windows, dialogs and rules.
struct PlanFamily {
    const DocKind& (*kind)();
    QString p;                              // the column prefix: "cp"
    QString caption;                        // "采购计划"
    QString entryCaption, pendingCaption, queryCaption;  // the tabs
    QString amountCaption;                  // "计划金额"
    QString pickerName, pickerCaption;      // "TF_Cgplan_Add", "增加商品(采购计划)"
    QString editorName, editorCaption;      // "TF_Cgplan_Sele", "商品信息(采购计划)"
    QString historyCaption;                 // "该商品采购计划记录"
    QString printTemplate;                  // "cgplan"
    bool importsPlans = false;              // the order's "导入计划单"

    QString col(const char* field) const { return p + QLatin1Char('_') + QLatin1String(field); }
};

const PlanFamily& planFamily();
const PlanFamily& orderFamily();

// ---- Entry ----

// The refusal of a goods that is already a line of the document (any operator's) or in the basket.
QString planPickedTwiceText();
bool isPlanGoodsOnDocument(const PlanFamily& f, const QString& gSn, const QString& number);
bool isPlanGoodsPicked(const PlanFamily& f, const QString& gSn, const QString& number);

// Stores one scanned line under the shown number or the next free one of the date (returned):
// quantity 1 at the parameter's price in the barcode's unit, made on the date and expiring after
// the goods' shelf life. Throws DbError with planPickedTwiceText when the goods is on it already.
QString addScannedPlanLine(const PlanFamily& f, const QString& shown, const QString& date, const ScannedGoods& goods,
                           const QString& code);

// A line's figures as the editor writes them.
struct PlanLineValues {
    QString unit;
    LineCalc calc;
};

// Why the line's figures cannot be written: those of every purchase line (lineCalcRefusal).
// Empty when they can; the line and basket writers refuse the same.
QString planLineRefusal(const PlanLineValues& v);

// Writes the figures into a line of the entry (pendingNumber empty) or of a pending document, whose
// amounts then follow, in one transaction while it is still pending. Links stay as they are.
void writePlanLine(const PlanFamily& f, qint64 id, const QString& gSn, const PlanLineValues& v, const QString& pendingNumber = {});
// The same into the operator's basket: a new row (id 0) or one there.
void writePlanBasketRow(qint64 id, const QString& gSn, const PlanLineValues& v);
// A goods straight into the basket: quantity 1 at the parameter's price, no tax, no discount.
void quickAddPlanBasket(const QString& gSn);
// The basket into a pending document (which must still be pending; its amounts follow) or into
// the entry under the shown number or the next free one of the date (returned).
int copyPlanBasket(const PlanFamily& f, const QString& number);
QString copyPlanBasketToEntry(const PlanFamily& f, const QString& shown, const QString& date, int* copied);

// The header as the entry fills it; the amount is what the number's goods lines come to.
// Saves in one transaction (a number no other workstation has), approving at once when asked.
QString savePlan(const PlanFamily& f, const QString& shown, const EntryFigures& seen, const DocEntryHeader& h, bool approveNow);

// ---- Pending documents ----

QString planPendingListSql(const PlanFamily& f, const QString& partnerText, const QString& keyText, QVariantList* params);
// After a line change, while the document is pending: what docFollowLines makes of it (a plan is
// saved paid whole, so its paid follows its lines).
void recomputePlan(const PlanFamily& f, const QString& number);

// ---- Approved documents ----

// The first view of the approved tab and of the plan register: documents of the period, of one
// warehouse (empty: all the operator may see) and a key in the number or the supplier's name,
// mnemonic or code.
PagedSelect planApprovedDocuments(const PlanFamily& f, const QueryPeriod& period);
// Their lines.
PagedSelect planApprovedLines(const PlanFamily& f, const QString& number);
// The register's 明细表: every line of the approved documents of the period.
PagedSelect planRegisterLines(const QueryPeriod& period);

// The refusal of an un-approval read before asking, as the approval will read it again.
QString planUnapproveRefusal(const PlanFamily& f, const QString& number);

// ---- Goods picker ----

// The picker's goods: kind "1" all, "2" with the stock of the warehouse (with the supplier box
// also of the supplier's approved documents of this family), "3" of those documents only. Of one
// class when `classSn` is not null, containing `search`; sorted by a listed column or by
// purchase frequency.
struct PlanPickerQuery {
    PagedSelect select;
    QString mode;
};
PlanPickerQuery planPickerQuery(const PlanFamily& f, bool byWarehouse, bool bySupplier, const QString& ckSn, const QString& ghsSn,
                                const QString& classSn, const QString& search, const QString& sortField = {}, bool descending = false);

// The editor's history: the goods' last ten approved lines of the family, of the supplier only with csEmploy.
QString planHistorySql(const PlanFamily& f, const QString& gSn, const QString& ghsSn, QVariantList* params);
