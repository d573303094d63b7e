#pragma once
#include <QString>
#include <QStringList>

#include "core/db/pagedquerymodel.h"
#include "core/doc/docquery.h"

// The statements of a query over approved documents of a kind and its return (receipts and
// purchase returns, sales and customer returns): one row per document, totals per goods and the
// ledger rows. Each query describes its two kinds once in a DocumentQuery; the statements are
// built here alike for both.

// One kind's documents: its approved headers under the list's common column names.
struct DocumentBranch {
    QString kind;    // the filter's value that lists this kind alone ("xs")
    // "select <columns> from <header> a" alone, without joins or conditions: the date as rq, the
    // approval status as st, the money still owed as wfje, the number and dsort as the order
    // needs, the remark as dnote, and whatever DocumentQuery::columns and joins read of it. A
    // column the other kind fills with a constant is cast to this one's type, so both keep one.
    QString header;
};

struct DocumentQuery {
    QList<DocumentBranch> branches;
    QString columns;           // the list's columns over a (the headers' common names) and the joins, each named
    QString joins;             // " left join jxc_khxx b on a.kh_sn=b.kh_sn ...", read once a listed document
    QStringList keys;          // the columns the key is looked for in, over the same names
    QString orderBy;           // over the list's names; it settles every tie
    QString ledgerKinds;       // "'xs','xt'"
    QString partnerJoin;       // the ledger's partner, as b: "left join jxc_khxx b on a.ghs_sn=b.kh_sn"
    QString partnerName, partnerMnemonic;  // "b.kh_name", "b.kh_jm"
    QString lineColumns;       // the ledger rows' columns over a (ledger), g (goods), b (partner), c (class), d (warehouse)
    QString lineTables;        // " from jxc_goodslist a left join ..." naming those
};

struct DocumentFilter {
    QString kind;            // "" all, a branch's kind, "qk" documents with money still owed
    QString date1, date2;    // yyyy-MM-dd
    QString keyword;         // as typed; trimmed and matched literally here
    QString ckSn, aName;     // from a confirmed advanced search; empty for all
    QString classSn;         // goods class code prefix; empty for all
};

// The approved documents, newest first. Each kind's headers are read in the order of their date
// index, so the first page is found without reading the others.
PagedSelect documentsQuery(const DocumentQuery& q, const DocumentFilter& f);
// Totals per goods: g_sn, g_name, dw_name, sl, je, taxje, zje, g_kc, gg_name, color_name,
// g_sccs, gc_name, g_bz. "qk" is no ledger kind, so it lists nothing.
PagedSelect goodsTotalsQuery(const DocumentQuery& q, const DocumentFilter& f);
// The ledger rows of both kinds; with `gSn` only that goods' rows.
PagedSelect ledgerRowsQuery(const DocumentQuery& q, const DocumentFilter& f, const QString& gSn = {});
// The ledger rows of one document.
PagedSelect documentLinesQuery(const DocumentQuery& q, const QString& djh);

// The ledger's sales quantity, amount and profit per day (ls_xsrq, yyyy-MM-dd, ascending) of the
// query's kinds whose document, partner code, mnemonic or name holds the key.
QString dailyTotalsSql(const DocumentQuery& q, const QString& date1, const QString& date2, const QString& keyword, QVariantList* params);

// The paged select as one statement in its order, its values appended to `params`.
QString wholeSql(const PagedSelect& s, QVariantList* params);

// ---- The views of a document query window ----

// What the purchase and the sales query show differently in their three views (单据表, 汇总表,
// 明细表) over a DocumentQuery.
struct DocumentViewsSetup {
    const DocumentQuery* query = nullptr;
    std::function<DocumentFilter(const QueryPeriod&)> filter;
    QList<GridColumn> documentColumns, totalColumns, lineColumns;
    const char* numberField = "gl_djh";    // the documents' number column
    const char* partnerField = "kh_name";  // the documents' partner name
    const char* wholeReturnField = "ls_th";  // set on a document returned whole
    QList<QueryMenuItem> documentMenu, documentLinesMenu;
    std::function<ListReport()> documentsPrint, totalsPrint;
    QString linesTemplate;                 // the printed ledger rows
    QString exportTitle;
    QString documentsExportChoice, totalsExportDetailChoice;
    // The grid under the totals: its caption, and whether the goods name follows it in that label.
    QString totalsDetailCaption;
    bool totalsDetailInCaption = false;
};

QList<QueryViewSetup> documentViews(const DocumentViewsSetup& s);
