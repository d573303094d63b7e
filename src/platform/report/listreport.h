#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/report/report.h"

class QAbstractItemModel;

// Column-list report: the printed form of a list window, built from its columns instead of a
// template file. One call gives title, notes, a framed table, totals and page numbers:
//
//   ListReport setup;
//   setup.title = QStringLiteral("库存报警商品");
//   setup.subtitle = QStringLiteral("当前仓库：[ckName]");
//   setup.columns = {{"商品编号", "g_sn", 14}, {"当前库存", "dqkc", 12, 2}};
//   setup.footer = {QStringLiteral("商品合计：[ROWS]")};
//   Report report = buildListReport(setup);
//   report.setVariable(QStringLiteral("ckName"), name);
//   report.data = reportData(model);
//
// Texts may hold the report's bracket expressions ([ROWS], [DATE], [sum(data.x)], variables).

struct ListReportColumn {
    QString caption;
    QString field;      // the data column the cells show
    double width = 20;  // millimetres, or a share of the line when the report stretches
    int decimals = -1;  // >= 0: a number, right-aligned with that many decimals
    bool sum = false;   // totalled on the row under the table

    ListReportColumn(const char* caption, const char* field, double width, int decimals = -1, bool sum = false)
        : caption(QString::fromUtf8(caption)), field(QString::fromUtf8(field)), width(width), decimals(decimals), sum(sum)
    {
    }
    ListReportColumn(const QString& caption, const QString& field, double width, int decimals = -1, bool sum = false)
        : caption(caption), field(field), width(width), decimals(decimals), sum(sum)
    {
    }
};

struct ListReport {
    QString title;                 // large and bold, centred; also the report's title
    QString subtitle;              // centred line under the title; none when empty
    QString leftNote, rightNote;   // a line under the title at the left and right margins
    std::vector<ListReportColumn> columns;
    QString totalCaption = QStringLiteral("合计");  // first cell of the total row (with any summed column)
    QStringList footer;            // texts spread over one line under the table
    QString pageFooter = QStringLiteral("第[PAGE]页 共[PAGES]页");
    bool landscape = false;
    // Rows sorted by this data column print in groups, each under a header line of the group
    // caption and the column's value; empty: no groups.
    QString groupBy, groupCaption;
    bool stretch = true;           // widths are shares of the paper width; false: millimetres
    double fontSize = 9;
};

// The report: bands Title (title first, then subtitle, notes), PageHeader (captions),
// Detail (cells), Summary (total row, then footer texts: the footer's last text is the band's last
// object) and PageFooter.
Report buildListReport(const ListReport& setup);

// The rows of a model as a report reads them: column names from the query's record for a
// QSqlQueryModel, else from the horizontal header; values in their edit role.
ReportData reportData(const QAbstractItemModel& model);
