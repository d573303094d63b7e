/*
 * Turns a DocumentQuery, which describes one family of documents, and the user's DocumentFilter
 * into SQL for the document list, the totals per goods, the ledger rows and the totals per day.
 * Text and bound values are built side by side: the helpers return a condition and append its
 * values to the list they are given, so conditions must join the text in the order their values
 * were bound. documentViews wraps these builders in lambdas, one set per view, that read the
 * filter anew for each query.
 */
#include "core/doc/documentquery.h"

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/rights.h"
#include "platform/sqldialect.h"

namespace {

// SQLite has no default escape character while PostgreSQL takes the backslash, so naming it makes
// a pattern mean the same on both.
const QString kLike = QStringLiteral(" like ? escape '\\'");

// " and (col1 like ? or col2 like ? ...)", one bound pattern per column; nothing for an empty key,
// since every row has a number and so would match.
QString keyCondition(const QStringList& columns, const QString& keyword, QVariantList* params)
{
    const QString key = keyword.trimmed();
    if (key.isEmpty() || columns.isEmpty())
        return {};
    QStringList parts;
    for (const QString& c : columns) {
        parts << c + kLike;
        *params << likeContains(key);
    }
    // The brackets keep the alternatives together: without them the first "or" would undo the
    // conditions joined by "and" before it.
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Dates may carry a time: the last day counts whole.
QString dayEnd(const QString& date) { return date.left(10) + QStringLiteral(" 23:59:59"); }

// The condition names the alias d, so the statement it goes into must join jxc_ckxx under that
// alias. Empty text means no restriction, with nothing bound, and lets a caller leave the join
// out.
QString warehouseRestriction(QVariantList* params)
{
    QVariantList bound;
    const QString b = boundWarehouseCondition(QStringLiteral("d.ck_asn"), bound);
    if (b.isEmpty())
        return {};
    *params << bound;
    return QStringLiteral(" and ") + b;
}

// The ledger rows' kind: "qk" is no ledger kind, so those views come out empty.
QString ledgerKind(const DocumentQuery& q, const DocumentFilter& f, QVariantList* params)
{
    // ledgerKinds goes into the text as it stands, so it must already be a valid SQL list. A
    // chosen kind is bound instead and adds one value.
    if (f.kind.isEmpty())
        return QStringLiteral("a.gl_flag in (") + q.ledgerKinds + QLatin1Char(')');
    *params << f.kind;
    return QStringLiteral("a.gl_flag=?");
}

QString ledgerFilters(const DocumentFilter& f, QVariantList* params)
{
    QString sql;
    if (!f.ckSn.isEmpty()) {
        sql += QStringLiteral(" and a.ck_sn=?");
        *params << f.ckSn;
    }
    if (!f.aName.isEmpty()) {
        sql += QStringLiteral(" and a.a_name=?");
        *params << f.aName;
    }
    // Matches by prefix, so class 01 takes in 0102 as well. The column needs jxc_goods joined as
    // g, which goodsTotalsQuery adds for this case and which ledgerRowsQuery expects of
    // lineTables.
    if (!f.classSn.isEmpty()) {
        sql += QStringLiteral(" and g.gc_sn") + kLike;
        *params << likePrefix(f.classSn);
    }
    return sql;
}

}  // namespace

PagedSelect documentsQuery(const DocumentQuery& q, const DocumentFilter& f)
{
    PagedSelect out;
    bool oneKind = false;
    // A kind narrows the union only if some branch carries it. An empty kind, or "qk" when no
    // branch has it, leaves all the headers in.
    for (const DocumentBranch& b : q.branches)
        oneKind = oneKind || b.kind == f.kind;
    QStringList headers;
    for (const DocumentBranch& b : q.branches)
        if (!oneKind || b.kind == f.kind)
            headers << b.header;
    // The headers' conditions stand outside them, over their common names, so each header stays
    // a plain table under the union.
    const auto filtered = [&](const QString& from) {
        // Each call binds its own full set of values. With three headers, two key columns, a
        // keyword and no other filter, a call binds two dates and two patterns: four values for
        // the single call over the union, twelve when each header is filtered on its own.
        QString sql = QStringLiteral("select ") + q.columns + QStringLiteral(" from (") + from + QStringLiteral(") a") + q.joins
                      + QStringLiteral(" where a.st=1 and a.rq>=? and a.rq<=?");
        out.params << f.date1 << dayEnd(f.date2);
        sql += warehouseRestriction(&out.params);
        sql += keyCondition(q.keys, f.keyword, &out.params);
        // Here "qk" is a condition on the amount rather than a kind of document: only documents
        // with a positive wfje remain.
        if (f.kind == QLatin1String("qk"))
            sql += QStringLiteral(" and a.wfje>0");
        if (!f.ckSn.isEmpty()) {
            sql += QStringLiteral(" and a.ck_sn=?");
            out.params << f.ckSn;
        }
        if (!f.aName.isEmpty()) {
            sql += QStringLiteral(" and a.a_name=?");
            out.params << f.aName;
        }
        return sql;
    };
    if (SqlDialect::filtersReachIntoUnion(SqlDialect::engineOf(dm()->ADOConn()))) {
        // PostgreSQL merges a union of plain tables in the order of their date indexes, the
        // conditions pushed into each, and joins the page's rows only.
        out.select = filtered(headers.join(QStringLiteral(" union all ")));
    } else {
        // A compound select ordered by its own names: SQLite merges the kinds' date orders, each
        // joined on its own, and stops at the page instead of sorting every document of the period.
        QStringList parts;
        for (const QString& h : headers)
            parts << filtered(h);
        out.select = parts.join(QStringLiteral(" union all "));
    }
    // The conditions are already inside `select`, so `where` stays empty, unlike in
    // ledgerRowsQuery. The order must use names the union puts out, since no single table is left
    // to refer to.
    out.orderBy = q.orderBy;
    return out;
}

PagedSelect goodsTotalsQuery(const DocumentQuery& q, const DocumentFilter& f)
{
    PagedSelect out;
    QVariantList* params = &out.params;
    QString where = QStringLiteral(" where ") + ledgerKind(q, f, params) + QStringLiteral(" and a.gl_kdrq>=? and a.gl_kdrq<=?");
    *params << f.date1 << dayEnd(f.date2);
    // Only the joins a filter reads: summing a year of ledger rows is most of the view's time.
    QString joins;
    // Two of these columns belong to the partner table, so a keyword always brings partnerJoin
    // with it.
    const QString key = keyCondition({QStringLiteral("a.gl_djh"), q.partnerName, q.partnerMnemonic, QStringLiteral("a.ghs_sn"),
                                      QStringLiteral("a.gl_note")},
                                     f.keyword, params);
    if (!key.isEmpty())
        joins += QLatin1Char(' ') + q.partnerJoin;
    where += key + ledgerFilters(f, params);
    if (!f.classSn.isEmpty())
        joins += QStringLiteral(" left join jxc_goods g on a.g_sn=g.g_sn");
    // Bound last, so its text has to close the where clause below, although its join stands before
    // that clause.
    const QString restrict = warehouseRestriction(params);
    if (!restrict.isEmpty())
        joins += QStringLiteral(" left join jxc_ckxx d on a.ck_sn=d.ck_sn");
    // The ledger is summed by g_sn alone inside t, and names are looked up once per goods
    // afterwards. The inner join drops goods that have no jxc_goods row; the left join keeps goods
    // without a class, their gc_name null.
    out.select = QStringLiteral("select g.g_sn, g.g_name, g.dw_name, t.sl, t.je, t.taxje, t.zje, g.g_kc, g.gg_name, g.color_name, "
                                "g.g_sccs, c.gc_name, g.g_bz from (select a.g_sn, sum(a.gl_sl) as sl, sum(a.gl_je) as je, "
                                "sum(a.gl_taxje) as taxje, sum(a.gl_zje) as zje from jxc_goodslist a")
                 + joins + where + restrict
                 + QStringLiteral(" group by a.g_sn) t join jxc_goods g on t.g_sn=g.g_sn left join jxc_goodsclass c on g.gc_sn=c.gc_sn");
    out.orderBy = QStringLiteral("g.id");
    return out;
}

PagedSelect ledgerRowsQuery(const DocumentQuery& q, const DocumentFilter& f, const QString& gSn)
{
    PagedSelect out;
    QVariantList* params = &out.params;
    out.select = QStringLiteral("select ") + q.lineColumns + q.lineTables;
    out.where = QStringLiteral(" where ") + ledgerKind(q, f, params);
    // Without a goods number this lists ledger rows of all goods that carry a document number, and
    // searches the partner name stored on the row itself.
    if (gSn.isEmpty()) {
        out.where += QStringLiteral(" and a.gl_djh<>''") + keyCondition({QStringLiteral("a.gl_djh"), QStringLiteral("a.ghs_name"), QStringLiteral("a.gl_note")}, f.keyword, params);
    } else {
        out.where += QStringLiteral(" and a.g_sn=?");
        *params << gSn;
        // The same five columns as in goodsTotalsQuery. Together with the same kind, period and
        // filters this makes the rows under a goods add up to its total, so a column added to one
        // search belongs in the other too.
        out.where += keyCondition({QStringLiteral("a.ghs_sn"), q.partnerName, q.partnerMnemonic, QStringLiteral("a.gl_djh"),
                                   QStringLiteral("a.gl_note")},
                                  f.keyword, params);
    }
    out.where += QStringLiteral(" and a.gl_kdrq>=? and a.gl_kdrq<=?");
    *params << f.date1 << dayEnd(f.date2);
    out.where += ledgerFilters(f, params) + warehouseRestriction(params);
    out.orderBy = QStringLiteral("a.id");
    return out;
}

PagedSelect documentLinesQuery(const DocumentQuery& q, const QString& djh)
{
    // Bound to the number alone: period, keyword and warehouse are left aside, so a document found
    // by the filter shows all its lines.
    return {QStringLiteral("select ") + q.lineColumns + q.lineTables, QStringLiteral(" where a.gl_djh=?"), QStringLiteral("a.id"), {djh}};
}

// Covers all of the query's ledger kinds, as there is no filter to pick one. Values are appended
// as dates, keyword, warehouse, matching the text. Two sales stored at different times of one day
// form two inner groups; with quantities 3 and 5 the outer sum gives that day 8.
QString dailyTotalsSql(const DocumentQuery& q, const QString& date1, const QString& date2, const QString& keyword, QVariantList* params)
{
    *params << date1 << dayEnd(date2);
    const QString key = keyCondition({QStringLiteral("a.gl_djh"), QStringLiteral("a.ghs_sn"), q.partnerMnemonic, q.partnerName}, keyword,
                                     params);
    const QString restrict = warehouseRestriction(params);
    // Summed per stored date first, which the date index yields in order, then per day: grouping a
    // year of rows straight by day sorts every one of them.
    return QStringLiteral("select substr(t.gl_kdrq,1,10) as ls_xsrq, sum(t.sl) as xssl, sum(t.je) as xsje, sum(t.lr) as xslr from "
                          "(select a.gl_kdrq, sum(a.gl_sl) as sl, sum(a.gl_zje) as je, sum(a.gl_lr) as lr from jxc_goodslist a")
           + (key.isEmpty() ? QString() : QLatin1Char(' ') + q.partnerJoin)
           + (restrict.isEmpty() ? QString() : QStringLiteral(" left join jxc_ckxx d on a.ck_sn=d.ck_sn"))
           + QStringLiteral(" where a.gl_flag in (") + q.ledgerKinds + QStringLiteral(") and a.gl_kdrq>=? and a.gl_kdrq<=?") + key
           + restrict + QStringLiteral(" group by a.gl_kdrq) t group by substr(t.gl_kdrq,1,10) order by 1");
}

// The full statement without paging. The values are added behind those already in `params`, so any
// text put before this statement must have bound its own first.
QString wholeSql(const PagedSelect& s, QVariantList* params)
{
    *params << s.params;
    return s.select + s.where + QStringLiteral(" order by ") + s.orderBy;
}

QList<QueryViewSetup> documentViews(const DocumentViewsSetup& s)
{
    const QString key = QStringLiteral("关键字：");
    // Reads a cell by field name, so the order of the columns in the setup may change freely.
    const auto cell = [](const QVariantList& row, const QList<GridColumn>& columns, const char* field) {
        return sqlText(row.value(gridColumn(columns, field)));
    };
    // The lambdas below keep this pointer, so the DocumentQuery must outlive the views. The filter
    // and the column lists are copied into them, so the setup itself may go.
    const DocumentQuery* q = s.query;
    const auto filter = s.filter;

    QueryViewSetup documents;
    documents.caption = QStringLiteral("单据表");
    documents.keyCaption = key;
    documents.columns = s.documentColumns;
    documents.numberColumn = gridColumn(s.documentColumns, s.numberField);
    documents.list = [q, filter](const QueryPeriod& p) { return documentsQuery(*q, filter(p)); };
    documents.toolTip = QStringLiteral("已做过“整单退货”的采购单，“类型”字段显示为红色文字。");
    // A whole-returned document's type red, money settled blue and money owed red.
    documents.foreground = [gtype = gridColumn(s.documentColumns, "gtype"), th = gridColumn(s.documentColumns, s.wholeReturnField),
                            hkje = gridColumn(s.documentColumns, "hkje"),
                            wfje = gridColumn(s.documentColumns, "wfje")](int column, const QueryCell& row) -> QColor {
        // The flag is read from another cell of the same row, so wholeReturnField has to be among
        // documentColumns even if only the type shows the colour.
        if (column == gtype && row(th).toInt() == 1)
            return Qt::red;
        if (column == hkje && row(hkje).toDouble() != 0)
            return Qt::blue;
        // Tests for nonzero, so a negative wfje turns red too, although the "qk" filter, which
        // asks for more than zero, would not list it.
        if (column == wfje && row(wfje).toDouble() != 0)
            return Qt::red;
        // An invalid QColor: the cell gets no colour of its own.
        return {};
    };
    documents.menu = s.documentMenu;
    documents.detailCaption = QStringLiteral("单据详细信息：");
    documents.detailInCaption = true;
    documents.detailColumns = s.lineColumns;
    documents.detail = [q, cell, columns = s.documentColumns, number = s.numberField](const QueryPeriod&, const QVariantList& row) {
        return documentLinesQuery(*q, cell(row, columns, number));
    };
    documents.detailText = [cell, columns = s.documentColumns, number = s.numberField, partner = s.partnerField](const QVariantList& row) {
        return cell(row, columns, number) + QStringLiteral("  ") + cell(row, columns, partner);
    };
    documents.detailNumberColumn = gridColumn(s.lineColumns, "gl_djh");
    documents.detailMenu = s.documentLinesMenu;
    documents.print = s.documentsPrint;
    documents.exportTitle = s.exportTitle;
    documents.exportListChoice = s.documentsExportChoice;
    documents.exportDetailChoice = QStringLiteral("单据的详细信息(&Z)");

    QueryViewSetup totals;
    totals.caption = QStringLiteral("汇总表");
    totals.keyCaption = key;
    totals.columns = s.totalColumns;
    totals.list = [q, filter](const QueryPeriod& p) { return goodsTotalsQuery(*q, filter(p)); };
    totals.numberColumn = -1;  // the document of the ledger row under the goods
    totals.detailCaption = s.totalsDetailCaption;
    totals.detailInCaption = s.totalsDetailInCaption;
    totals.detailLabelColumn = gridColumn(s.totalColumns, "g_name");
    totals.detailColumns = s.lineColumns;
    // Combines the view's own filter with the row's g_sn. An empty g_sn would make ledgerRowsQuery
    // take its branch for all goods, so totalColumns must include that field.
    totals.detail = [q, filter, cell, columns = s.totalColumns](const QueryPeriod& p, const QVariantList& row) {
        return ledgerRowsQuery(*q, filter(p), cell(row, columns, "g_sn"));
    };
    totals.detailNumberColumn = gridColumn(s.lineColumns, "gl_djh");
    totals.print = s.totalsPrint;
    totals.exportTitle = s.exportTitle;
    totals.exportListChoice = QStringLiteral("汇总表(&Y)");
    totals.exportDetailChoice = s.totalsExportDetailChoice;

    // Each row here is a single ledger line already, so this view sets no detail.
    QueryViewSetup lines;
    lines.caption = QStringLiteral("明细表");
    lines.keyCaption = key;
    lines.columns = s.lineColumns;
    lines.list = [q, filter](const QueryPeriod& p) { return ledgerRowsQuery(*q, filter(p)); };
    lines.numberColumn = gridColumn(s.lineColumns, "gl_djh");
    lines.printTemplate = s.linesTemplate;
    lines.exportTitle = s.exportTitle;
    return {documents, totals, lines};
}
