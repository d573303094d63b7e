#pragma once
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include "core/db/pagedquerymodel.h"

// The business analysis: the totals of a period and warehouse over the approved documents, the
// stock now, the money owed and paid, and the margin; the same per day and per month.

struct OverviewFilter {
    QDate from, to;
    QString warehouseSn = QStringLiteral("-1");  // "-1": every warehouse
};

struct OverviewFigures {
    int cgds = 0, cgthds = 0, xsds = 0, xsthds = 0, djzs = 0, bsds = 0, byds = 0, ghsds = 0, khds = 0;
    double cgsl = 0, cgje = 0, cgthsl = 0, cgthje = 0;
    double xssl = 0, xsje = 0, xsthsl = 0, xsthje = 0;
    double dbsl = 0, bssl = 0, bsje = 0, bysl = 0, byje = 0;
    double kczl = 0, kczj = 0;
    double yfghs = 0, sfghs = 0, yskh = 0, sskh = 0;
    // Sales cost is what was sold less its profit, so a return takes its cost back out.
    double xscb = 0, xslr = 0, xszje = 0;
};

// Throws DbError.
OverviewFigures businessOverview(const OverviewFilter& f);

// The texts of the overview's labels by label name (cgds, cgsl, ... xsmll), as the panel and the
// printout show them.
QMap<QString, QString> overviewTexts(const OverviewFigures& v);

// A number with no trailing zeros ("0" for none).
QString plainNumber(double value);

// Per day of the period over every warehouse: gl_kdrq, cgsl, cgje, cgtaxje, cgzje, xssl, xsje,
// xstaxje, xszje, xscb, xslr and lrl (0, the list computes it from xslr over xsje).
PagedSelect dailyAnalysisQuery(const QDate& from, const QDate& to);

// Per month from (y1, m1) to (y2, m2) that has month-end stock rows, newest first, within the
// operator's warehouses: js_rq, sl, zje, cgsl, cgje3, cgtaxje3, cgje, xssl, xsje3, xstaxje3, xsje,
// xscb, xslr, lrl (0, computed by the list). Out-of-range years or months give no rows.
PagedSelect monthlyAnalysisQuery(int y1, int m1, int y2, int m2);
// A month's margin: profit over the net amount, 0 unless that amount is positive.
double monthlyMargin(double profit, double netAmount);

// The windows the analysis links to, with the right the main window checks before opening each.
struct AnalysisLink {
    QString caption, windowClass, group;
    int position;
    QString functionName;
};
const QList<AnalysisLink>& analysisLinks();
// The refusal text when the operator lacks the link's right, else empty. Throws DbError.
QString analysisLinkRefusal(const AnalysisLink& link);
