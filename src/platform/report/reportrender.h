#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/report/report.h"

class QPainter;
class QPaintDevice;
class QPrinter;
class QPageLayout;

// Report rendering: lays a report out on pages and paints them. The preview, the printer, PDF and images all go
// through here, so what is previewed is what prints.
class ReportRenderer {
public:
    // One band as printed: which band, for which detail row (-1 outside the detail band), where.
    struct Placement {
        const ReportBand* band = nullptr;
        int row = -1;
        double top = 0;     // millimetres from the top of the printable area
        double height = 0;  // after stretching
        double left = 0;    // from the left margin: a detail row in a column across the page
    };
    using Page = std::vector<Placement>;

    explicit ReportRenderer(const Report& report);

    // Lays out for painting on `device`: text is measured with its font metrics.
    void layout(const QPaintDevice* device);
    const std::vector<Page>& pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }

    // Paints page `index` (0-based) with the painter's device; origin at the paper's corner.
    void paintPage(QPainter& painter, int index) const;

    // The text object's text with its expressions evaluated, as shown for the detail row `row`
    // on page `page` (1-based).
    QString evaluate(const ReportObject& object, int row, int page = 1) const;
    // The single value of a text object that is exactly one expression (for exports that keep
    // numbers as numbers); an invalid variant otherwise.
    QVariant singleValue(const ReportObject& object, int row) const;

    // The page as Qt wants it for printers and PDF writers: the paper, no margins (ours are
    // applied when painting).
    static QPageLayout pageLayout(const ReportPage& page);

private:
    double bandHeight(const ReportBand& band, int row, const QPaintDevice* device) const;
    double textHeight(const ReportObject& object, int row, const QPaintDevice* device) const;
    QVariant expressionValue(const QString& expr, int row, int page, bool* numeric) const;

    const Report& m_report;
    std::vector<Page> m_pages;
};

// Formats a number as reports show it: `decimals` fixed decimals, or (-1) as few as needed.
QString reportNumber(double value, int decimals = -1);

namespace ReportOutput {

// The reason the report cannot be printed (no template loaded), or the empty text.
QString checkPrintable(const Report& report);

// Each returns false with a message in `error` that names the file when it cannot write it.
bool toPdf(const Report& report, const QString& fileName, QString* error = nullptr);
// One image per page: the first under `fileName`, the next ones with "_2", "_3"... before the
// extension. The format follows the extension (png, jpg).
bool toImages(const Report& report, const QString& fileName, int dpi = 150, QStringList* written = nullptr,
              QString* error = nullptr);
bool toPrinter(const Report& report, QPrinter& printer, QString* error = nullptr);
// The report's texts as a table: title, page header, one row per detail line, summary; cells in
// the columns the objects' positions give, numbers kept as numbers.
bool toXlsx(const Report& report, const QString& fileName, QString* error = nullptr);
bool toHtml(const Report& report, const QString& fileName, QString* error = nullptr);

}  // namespace ReportOutput
