#pragma once
#include <functional>
#include <vector>

#include "core/doc/docquery.h"

// The query tab of a kind whose approved documents form a register (rejections, acceptances):
// the documents with their lines under them, and every line of the period; view, print, export
// and un-approve. A kind describes its columns, selects and printed lists; the rest is the same.
struct RegisterTabSetup {
    int unapproveDigit = 0;
    QString dateCaption = QStringLiteral("查询时间：");
    QString keyCaption;  // "单据号："
    bool partnerBox = false;
    // The documents: where a row keeps its number, and the column whose value follows the number
    // over the lines (-1: the number alone).
    QList<GridColumn> documentColumns;
    std::function<PagedSelect(const QueryPeriod&)> documents;
    int numberColumn = 0;
    int partnerNameColumn = 0;
    QList<GridColumn> lineColumns;
    std::function<PagedSelect(const QString& number)> lines;
    // Every line of the period.
    QList<GridColumn> detailColumns;
    std::function<PagedSelect(const QueryPeriod&)> detail;
    // The printed and exported lists' titles, and their columns, read when printing (the digits
    // may have changed since the window was made).
    QString documentsTitle, detailTitle;
    std::function<std::vector<ListReportColumn>()> documentsPrint, detailPrint;
};

QueryTabSetup registerTab(const RegisterTabSetup& r);
