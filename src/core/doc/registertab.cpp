/*
 * Expands a short register description into a complete tab setup with two views, the documents
 * with their lines below and a flat list of lines. No query runs here: the selects and the print
 * columns are stored as functions to be called later.
 */
#include "core/doc/registertab.h"

#include "core/db/dcomm.h"

QueryTabSetup registerTab(const RegisterTabSetup& r)
{
    QueryTabSetup q;
    q.dateCaption = r.dateCaption;
    q.unapproveDigit = r.unapproveDigit;
    q.unapproveOnlyFirst = QStringLiteral("取消审核只能在单据表进行！");
    q.printNeedsCbj = false;
    q.partnerBox = r.partnerBox;
    q.buttons = {{QueryButton::View}, {QueryButton::Print}, {QueryButton::Export}, {QueryButton::Unapprove}, {QueryButton::Stretch},
                 {QueryButton::Exit}};
    QueryViewSetup documents;
    documents.caption = QStringLiteral("单据表");
    documents.keyCaption = r.keyCaption;
    documents.columns = r.documentColumns;
    documents.numberColumn = r.numberColumn;
    documents.list = r.documents;
    documents.detailCaption = QStringLiteral("单据的详细信息：");
    documents.detailColumns = r.lineColumns;
    // Copied into locals because the lambdas outlive this call, while r is only a reference to the
    // caller's object.
    const int number = r.numberColumn, partner = r.partnerNameColumn;
    documents.detail = [number, lines = r.lines](const QueryPeriod&, const QVariantList& row) { return lines(sqlText(row.value(number))); };
    documents.detailText = [number, partner](const QVariantList& row) {
        // With number "A01" and partner "Smith" the caption is "A01 Smith"; a partner column of -1
        // gives just "A01".
        return partner < 0 ? sqlText(row.value(number)) : sqlText(row.value(number)) + QStringLiteral(" ") + sqlText(row.value(partner));
    };
    documents.print = [title = r.documentsTitle, columns = r.documentsPrint] { return queryListReport(title, columns()); };
    documents.exportTitle = r.documentsTitle;
    QueryViewSetup lines;
    lines.caption = QStringLiteral("明细表");
    lines.keyCaption = r.keyCaption;
    lines.columns = r.detailColumns;
    lines.list = r.detail;
    lines.print = [title = r.detailTitle, columns = r.detailPrint] { return queryListReport(title, columns()); };
    lines.exportTitle = r.detailTitle;
    // The order is fixed: documents must stay at index 0, the view a query window opens with and
    // the one the un-approval message refers to.
    q.views = {documents, lines};
    return q;
}
