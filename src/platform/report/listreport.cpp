/*
 * Turns the description of a list into a report made of bands, and copies an item model into the
 * rows for such a report. The two halves meet in the field names: buildListReport writes them into
 * placeholders such as [data.name], and reportData names its columns after the query's fields or
 * the model's headers. Positions and heights are worked out from the parts that are present, so an
 * absent subtitle, note line, totals row or footer takes no room.
 */
#include "platform/report/listreport.h"

#include <QAbstractItemModel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <algorithm>

namespace {

// Adds vertical centring itself, so callers pass just the horizontal alignment.
ReportObject textObject(double x, double y, double w, double h, const QString& text, Qt::Alignment align,
                        const QString& frame = {})
{
    ReportObject o;
    o.rect = QRectF(x, y, w, h);
    o.text = text;
    o.align = align | Qt::AlignVCenter;
    o.frame = frame;
    return o;
}

}  // namespace

Report buildListReport(const ListReport& setup)
{
    Report report;
    report.title = setup.title;
    report.page.landscape = setup.landscape;
    // Zero or less keeps the report's own default size.
    if (setup.fontSize > 0)
        report.font.size = setup.fontSize;
    const double lineWidth = report.page.paperSize().width() - report.page.marginLeft - report.page.marginRight;

    double shares = 0;
    for (const ListReportColumn& c : setup.columns)
        shares += c.width;
    // With stretch the column widths are mere shares: 30, 50 and 20 on a line of 190 give a scale
    // of 1.9 and widths of 57, 95 and 38. Otherwise they are used as given. The test for shares
    // above 0 avoids dividing by zero.
    const double scale = setup.stretch && shares > 0 ? lineWidth / shares : 1.0;
    const double tableWidth = setup.stretch ? lineWidth : std::min(shares, lineWidth);

    const QString frame = QStringLiteral("LTRB");
    ReportBand title{ReportBandKind::Title, 10, {}};
    ReportObject heading = textObject(0, 0, tableWidth, 9, setup.title, Qt::AlignHCenter);
    heading.hasFont = true;
    heading.font = ReportFont{report.font.family, 15, true};
    title.objects.push_back(heading);
    // Runs down the title band and becomes its height: 10 for the heading alone, 17 with a
    // subtitle, 24 with a note line as well.
    double y = 10;
    if (!setup.subtitle.isEmpty()) {
        title.objects.push_back(textObject(0, y, tableWidth, 6, setup.subtitle, Qt::AlignHCenter));
        y += 7;
    }
    // Both notes share one line, half the width each, so y moves on once even when both are set.
    if (!setup.leftNote.isEmpty() || !setup.rightNote.isEmpty()) {
        if (!setup.leftNote.isEmpty())
            title.objects.push_back(textObject(0, y, tableWidth / 2, 6, setup.leftNote, Qt::AlignLeft));
        if (!setup.rightNote.isEmpty())
            title.objects.push_back(textObject(tableWidth / 2, y, tableWidth / 2, 6, setup.rightNote, Qt::AlignRight));
        y += 7;
    }
    title.height = y;

    ReportBand header{ReportBandKind::PageHeader, 7, {}};
    ReportBand detail{ReportBandKind::Detail, 6.5, {}};
    ReportBand summary{ReportBandKind::Summary, 0, {}};
    // One summed column is enough for a totals row, and then every column gets a framed cell in
    // it, so that the grid has no gaps.
    const bool anySum = std::any_of(setup.columns.begin(), setup.columns.end(), [](const ListReportColumn& c) { return c.sum; });
    double x = 0;
    bool first = true;
    for (const ListReportColumn& c : setup.columns) {
        const double w = c.width * scale;
        // Decimals of 0 or more mark a number column, aligned right; a negative value means text,
        // aligned left.
        const Qt::Alignment align = c.decimals >= 0 ? Qt::AlignRight : Qt::AlignLeft;
        ReportObject caption = textObject(x, 0, w, 7, c.caption, Qt::AlignHCenter, frame);
        caption.hasFont = true;
        caption.font = ReportFont{report.font.family, 0, true};
        header.objects.push_back(caption);
        // A column without a field numbers the rows.
        const QString shown = c.field.isEmpty() ? QStringLiteral("[LINE]") : QStringLiteral("[data.") + c.field + QLatin1Char(']');
        ReportObject cell = textObject(x, 0, w, 6.5, shown, align, frame);
        cell.wrap = true;
        cell.decimals = c.decimals;
        detail.objects.push_back(cell);
        if (anySum) {
            ReportObject total = textObject(x, 0, w, 7, QString(), align, frame);
            // A sum takes precedence over the caption: totalCaption appears only when the first
            // column is not summed itself.
            if (c.sum) {
                total.text = QStringLiteral("[sum(data.") + c.field + QStringLiteral(")]");
                total.decimals = c.decimals;
            } else if (first) {
                total.text = setup.totalCaption;
                total.align = Qt::AlignCenter;
            }
            summary.objects.push_back(total);
        }
        x += w;
        first = false;
    }

    // The footer texts start below the totals row, or at the top of the band when there is none.
    // With both, the band ends up 14 high.
    double footerY = anySum ? 7 : 0;
    if (!setup.footer.isEmpty()) {
        // The texts share the table width equally: three on 190 get about 63.3 each. The list is
        // known not to be empty here, so the division is sound.
        const double part = tableWidth / setup.footer.size();
        for (int i = 0; i < setup.footer.size(); ++i) {
            ReportObject o = textObject(part * i, footerY + 1, part, 6, setup.footer.at(i), Qt::AlignLeft);
            // A total in a footer text prints with two decimals, as the lists show them.
            o.decimals = setup.footer.at(i).contains(QLatin1String("sum(")) ? 2 : -1;
            summary.objects.push_back(o);
        }
        footerY += 7;
    }
    summary.height = footerY;

    ReportBand pageFooter{ReportBandKind::PageFooter, 6, {}};
    if (!setup.pageFooter.isEmpty())
        pageFooter.objects.push_back(textObject(0, 0, tableWidth, 6, setup.pageFooter, Qt::AlignHCenter));

    // The bands are copied at this point, so title, header and detail must be complete; later
    // changes to the local ones would not reach the report.
    report.bands = {title, header, detail};
    if (!setup.groupBy.isEmpty()) {
        ReportBand group{ReportBandKind::GroupHeader, 7, {}};
        // The condition takes the bare field name, while the caption needs it as a placeholder:
        // groupBy "store" gives "store" here and "[data.store]" in the text.
        group.condition = setup.groupBy;
        ReportObject o = textObject(0, 0, tableWidth, 7, setup.groupCaption + QStringLiteral("[data.") + setup.groupBy + QLatin1Char(']'),
                                    Qt::AlignLeft, frame);
        o.hasFont = true;
        o.font = ReportFont{report.font.family, 0, true};
        group.objects.push_back(o);
        report.bands.push_back(group);
    }
    // Without sums and footer texts the summary is left out altogether, unlike the page footer,
    // which is added even when it has no text.
    if (!summary.objects.empty())
        report.bands.push_back(summary);
    report.bands.push_back(pageFooter);
    return report;
}

// Takes a copy, so later changes in the model do not reach the report data. Values in a row stand
// in the same order as the names in `columns`.
ReportData reportData(const QAbstractItemModel& model)
{
    ReportData data;
    const int columns = model.columnCount();
    // A query model is asked for its field names, since its headers may have been replaced by
    // captions for display. Other models have to carry the names in their horizontal headers.
    const auto* sql = qobject_cast<const QSqlQueryModel*>(&model);
    const QSqlRecord record = sql ? sql->record() : QSqlRecord();
    for (int c = 0; c < columns; ++c)
        data.columns << (sql ? record.fieldName(c) : model.headerData(c, Qt::Horizontal, Qt::EditRole).toString());
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList row;
        row.reserve(columns);
        // The edit role gives the underlying value where a display text may already be formatted,
        // which matters for sums and decimals.
        for (int c = 0; c < columns; ++c)
            row << model.data(model.index(r, c), Qt::EditRole);
        data.rows << row;
    }
    return data;
}
