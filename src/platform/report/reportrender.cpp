/*
 * Turns a report template and its data into pages, and into PDF, picture, printer, Excel and HTML
 * output. ReportRenderer works in two steps: layout places bands on pages in millimetres,
 * measuring text on a given device, and paintPage then draws one page in that device's pixels.
 * Call layout before paintPage, with a device of the same resolution, or text heights will not
 * match. The Excel and HTML exports skip pages: they use the renderer just to evaluate texts and
 * arrange these in a table by position. Both routes fill in bracketed expressions through the same
 * code.
 */
#include "platform/report/reportrender.h"
#include "platform/report/printfailure.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/numbervalue.h"
#include "platform/report/barcode.h"
#include "platform/report/tableexport.h"

namespace {

// Inner spacing of text in its box, so framed cells do not touch their lines.
constexpr double kPadX = 0.8;
constexpr double kPadY = 0.3;
// Positions closer than this count as the same row or column when exporting.
constexpr double kSameLine = 0.6;

// Row `row` opens a group: the first row, or its group column differs from the row before.
bool startsGroup(const Report& report, const ReportBand& group, int row)
{
    if (row == 0)
        return true;
    // Only neighbouring rows are compared, so the data must come sorted by the group column to
    // give one group per value. Values A, A, B, A open three groups, at rows 0, 2 and 3.
    return report.data.value(row, group.condition) != report.data.value(row - 1, group.condition);
}

// Splits a text into literal pieces and the expressions between brackets.
void scanText(const QString& text, const std::function<void(const QString&)>& literal,
              const std::function<void(const QString&)>& expression)
{
    // "Total [ROWS] pcs" calls literal with "Total ", expression with "ROWS" and literal with "
    // pcs", in that order. Literal text is collected in lit and handed over when an expression or
    // the end of the text is reached.
    QString lit;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A doubled opening bracket prints one bracket and starts no expression, so "[[x]" gives
        // "[x]".
        if (c == u'[' && i + 1 < text.size() && text[i + 1] == u'[') {
            lit += c;
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = text.indexOf(u']', i + 1);
            // Without a closing bracket indexOf returns -1, and the opening bracket is kept as
            // plain text.
            if (end > i) {
                if (!lit.isEmpty())
                    literal(lit);
                lit.clear();
                expression(text.mid(i + 1, end - i - 1).trimmed());
                i = end;
                continue;
            }
        }
        lit += c;
    }
    if (!lit.isEmpty())
        literal(lit);
}

// Starts from the report's font and lays the object's own font over it. Family and size are
// replaced only when the object sets them, while bold, italic and underline are taken from the
// object as a set, so an object font without bold turns off the report's bold. A null object gives
// the report's font.
QFont qtFont(const ReportFont& base, const ReportObject* object)
{
    ReportFont f = base;
    if (object && object->hasFont) {
        if (!object->font.family.isEmpty())
            f.family = object->font.family;
        if (object->font.size > 0)
            f.size = object->font.size;
        f.bold = object->font.bold;
        f.italic = object->font.italic;
        f.underline = object->font.underline;
    }
    QFont font(f.family);
    font.setPointSizeF(f.size > 0 ? f.size : 10);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

// Pixels per millimetre: a device of 600 dpi gives 600 / 25.4, about 23.6.
double pxPerMmX(const QPaintDevice* d) { return d->logicalDpiX() / 25.4; }
double pxPerMmY(const QPaintDevice* d) { return d->logicalDpiY() / 25.4; }

}  // namespace

QString reportNumber(double value, int decimals)
{
    // Infinity and NaN print as nothing.
    if (!std::isfinite(value))
        return {};
    // Negative decimals mean as many as needed, up to six. 2.5 becomes "2.500000" and is trimmed
    // to "2.5"; 3 becomes "3.000000", then "3.", then "3". With decimals set to 2, 2.5 stays
    // "2.50".
    QString s = QString::number(value, 'f', decimals >= 0 ? decimals : 6);
    if (decimals < 0 && s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // -0.00 after rounding is zero.
    if (s.startsWith(u'-') && s.count(u'0') + s.count(u'.') == s.size() - 1)
        s.remove(0, 1);
    return s;
}

ReportRenderer::ReportRenderer(const Report& report) : m_report(report) {}

// A row below 0 stands for a band that is not tied to a data row, such as the title or the
// summary. The numeric flag tells evaluate to format the result with the object's decimals. Fixed
// names are tested first, so a report variable called PAGE or DATE cannot be reached.
QVariant ReportRenderer::expressionValue(const QString& expr, int row, int page, bool* numeric) const
{
    *numeric = false;
    const ReportData& data = m_report.data;
    if (expr == QLatin1String("PAGE")) {
        *numeric = true;
        return page;
    }
    if (expr == QLatin1String("PAGES")) {
        *numeric = true;
        // The count comes from the finished layout. While layout is still measuring, or when there
        // was none, at least 1 is given.
        return std::max(1, pageCount());
    }
    if (expr == QLatin1String("LINE")) {
        *numeric = row >= 0;
        return row >= 0 ? QVariant(row + 1) : QVariant();
    }
    if (expr == QLatin1String("ROWS")) {
        *numeric = true;
        return int(data.rows.size());
    }
    if (expr == QLatin1String("DATE"))
        return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (expr == QLatin1String("TIME"))
        return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    if (expr.startsWith(QLatin1String("sum(")) && expr.endsWith(u')')) {
        // Cuts off "sum(" and the closing bracket: "sum(data.qty)" has 13 characters, so 8 are
        // taken from position 4, giving "data.qty". The mid(5) below then leaves the column name
        // "qty".
        const QString inner = expr.mid(4, expr.size() - 5).trimmed();
        if (!inner.startsWith(QLatin1String("data.")))
            return {};
        const int c = data.column(inner.mid(5));
        double total = 0;
        for (const QVariantList& r : data.rows) {
            // An unknown column leaves the total at 0, which still prints as a number. Cells that
            // do not convert to a number add 0.
            if (c >= 0)
                total += r.value(c).toDouble();
        }
        *numeric = true;
        return total;
    }
    if (expr.startsWith(QLatin1String("data."))) {
        // Bands without a row of their own, such as the summary, read from the last data row.
        const int r = row >= 0 ? row : int(data.rows.size()) - 1;
        const QVariant v = data.value(r, expr.mid(5));
        *numeric = isNumberValue(v);
        return v;
    }
    const QString v = m_report.variable(expr);
    // Texts are handed over as the templates' literals, in single quotes; they print without them.
    if (v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\''))
        return v.mid(1, v.size() - 2);
    return v;
}

QString ReportRenderer::evaluate(const ReportObject& object, int row, int page) const
{
    QString out;
    scanText(object.text, [&](const QString& lit) { out += lit; },
             [&](const QString& expr) {
                 bool numeric = false;
                 const QVariant v = expressionValue(expr, row, page, &numeric);
                 // A null value prints nothing, and the literal text around it stays.
                 if (v.isNull())
                     return;
                 if (numeric) {
                     out += reportNumber(v.toDouble(), object.decimals);
                     return;
                 }
                 const QString text = v.toString();
                 bool isNum = false;
                 // A text that reads as a number is formatted only when the object asks for
                 // decimals: "3.14159" with 2 decimals prints "3.14". With negative decimals the
                 // text stays as it is, which keeps the leading zeros of a code like "007".
                 const double d = object.decimals >= 0 ? text.trimmed().toDouble(&isNum) : 0;
                 out += isNum ? reportNumber(d, object.decimals) : text;
             });
    return out;
}

// Gives a number only when the text is one expression with nothing but blanks around it, so that a
// table cell can hold a real number. "[data.qty]" qualifies if its value is numeric; "[data.qty]
// kg" does not, and the invalid result sends the caller to evaluate instead. The page is passed as
// 1 because the table exports have no pages.
QVariant ReportRenderer::singleValue(const ReportObject& object, int row) const
{
    int literals = 0;
    QStringList exprs;
    scanText(object.text, [&](const QString& lit) { literals += lit.trimmed().isEmpty() ? 0 : 1; },
             [&](const QString& expr) { exprs << expr; });
    if (literals || exprs.size() != 1)
        return {};
    bool numeric = false;
    const QVariant v = expressionValue(exprs.first(), row, 1, &numeric);
    if (numeric)
        return v.toDouble();
    bool ok = false;
    const double d = object.decimals >= 0 ? v.toString().trimmed().toDouble(&ok) : 0;
    return ok ? QVariant(d) : QVariant();
}

double ReportRenderer::textHeight(const ReportObject& o, int row, const QPaintDevice* device) const
{
    const QFontMetricsF fm(qtFont(m_report.font, &o), device);
    // The padding is taken off the width here and added to the height below, matching the inner
    // box in which paintPage draws. At least one pixel is kept, so a very narrow box still gives a
    // positive width.
    const double width = std::max(1.0, (o.rect.width() - 2 * kPadX) * pxPerMmX(device));
    // The huge height lets the text wrap freely, so that the result is the height it needs and not
    // the height of its box.
    const QRectF bound = fm.boundingRect(QRectF(0, 0, width, 1e7), int(o.align | Qt::TextWordWrap), evaluate(o, row));
    return bound.height() / pxPerMmY(device) + 2 * kPadY;
}

double ReportRenderer::bandHeight(const ReportBand& band, int row, const QPaintDevice* device) const
{
    // Page footers keep their height: the page is laid out around them.
    double height = band.height;
    if (band.kind == ReportBandKind::PageFooter)
        return height;
    // A band grows until its lowest wrapped text fits. A text at y 2 that needs 9 mm makes a 6 mm
    // band 11 mm high. Texts that do not wrap add nothing, since paintPage shrinks their font
    // instead.
    for (const ReportObject& o : band.objects) {
        if (o.kind == ReportObjectKind::Text && o.wrap)
            height = std::max(height, o.rect.y() + textHeight(o, row, device));
    }
    return height;
}

// Walks through the bands from top to bottom and records where each is placed, in millimetres from
// the inside of the margins. Order: title, page header, the detail rows with their group headers,
// then the summary. The three lambdas share page, y, hasBody and the slot variables.
void ReportRenderer::layout(const QPaintDevice* device)
{
    // Lets the same renderer be laid out again, for another device for example.
    m_pages.clear();
    const ReportPage& pg = m_report.page;
    const double usable = pg.paperSize().height() - pg.marginTop - pg.marginBottom;
    const ReportBand* title = m_report.band(ReportBandKind::Title);
    const ReportBand* header = m_report.band(ReportBandKind::PageHeader);
    const ReportBand* detail = m_report.band(ReportBandKind::Detail);
    const ReportBand* group = m_report.band(ReportBandKind::GroupHeader);
    const ReportBand* summary = m_report.band(ReportBandKind::Summary);
    const ReportBand* footer = m_report.band(ReportBandKind::PageFooter);
    // Body bands must end above the footer. On paper 297 mm high with margins of 10 mm and a
    // footer of 20 mm, usable is 277 and the limit is 257.
    const double limit = usable - (footer ? footer->height : 0);

    Page page;
    double y = 0;
    // Set once a body band stands on the current page; title and page header do not count. The
    // page-break test depends on it.
    bool hasBody = false;
    auto place = [&](const ReportBand* band, int row, double height) {
        page.push_back({band, row, y, height, 0});
        y += height;
    };
    // Detail rows across the page: the slot the next row takes, and where the line of rows began.
    const double across = pg.paperSize().width() - pg.marginLeft - pg.marginRight;
    int slot = 0;
    double lineTop = 0, lineHeight = 0;
    // The title opens just the first page, the page header each page.
    auto startPage = [&](bool first) {
        page.clear();
        y = 0;
        hasBody = false;
        if (first && title)
            place(title, -1, bandHeight(*title, -1, device));
        if (header)
            place(header, -1, bandHeight(*header, -1, device));
    };
    auto finishPage = [&] {
        // The footer is set from the bottom of the usable area, not after the last band, so it
        // sits at the same height on short and full pages.
        if (footer)
            page.push_back({footer, -1, usable - footer->height, footer->height, 0});
        m_pages.push_back(page);
    };
    // A band that does not fit goes to the next page, unless the page holds nothing but its
    // headers: then it prints here rather than pushing pages out forever.
    auto flow = [&](const ReportBand* band, int row) {
        // The height is measured for this row's own text, so two rows of the same band can differ
        // in height.
        const double h = bandHeight(*band, row, device);
        const int columns = band->kind == ReportBandKind::Detail ? std::max(1, band->columns) : 1;
        // Slot 0 opens a line and the other slots join it. With 3 columns over 190 mm, rows start
        // at 0, 63.3 and 126.7 mm, and the fourth opens a new line.
        if (columns > 1 && slot > 0) {
            // The row joins the line of rows begun to its left; the line is as tall as its tallest.
            page.push_back({band, row, lineTop, h, slot * across / columns});
            lineHeight = std::max(lineHeight, h);
            y = lineTop + lineHeight;
            slot = (slot + 1) % columns;
            return;
        }
        // The small tolerance keeps rounding in the sums of heights from pushing out a band that
        // fits exactly.
        if (hasBody && y + h > limit + 1e-6) {
            finishPage();
            startPage(false);
        }
        // Remembered for the rows that may join this line; y already points below it.
        lineTop = y;
        lineHeight = h;
        place(band, row, h);
        hasBody = true;
        slot = columns > 1 ? 1 : 0;
    };

    startPage(true);
    if (detail) {
        for (int r = 0; r < m_report.data.rows.size(); ++r) {
            // A group header goes in before the row that opens the group, and that row then starts
            // again at the left even if the line above had free slots.
            if (group && startsGroup(m_report, *group, r)) {
                slot = 0;
                flow(group, r);
            }
            flow(detail, r);
        }
    }
    slot = 0;
    if (summary)
        flow(summary, -1);
    // Runs whatever the data holds, so a report without rows still gets one page with its title,
    // headers and footer.
    finishPage();
}

void ReportRenderer::paintPage(QPainter& painter, int index) const
{
    // The index counts from 0, while PAGE prints index + 1. An index outside the layout draws
    // nothing.
    if (index < 0 || index >= pageCount())
        return;
    const QPaintDevice* device = painter.device();
    const double kx = pxPerMmX(device), ky = pxPerMmY(device);
    const ReportPage& pg = m_report.page;
    // Relative picture paths are resolved against the folder of the report's template file.
    const QString folder = QFileInfo(m_report.fileName()).absolutePath();

    // Placements point at the report's bands and do not copy them, so the bands must stay
    // unchanged between layout and painting.
    for (const Placement& pl : m_pages[size_t(index)]) {
        const ReportBand& band = *pl.band;
        // How much layout stretched the band. In a 6 mm band placed 10 mm high, grow is 4, and a
        // cell frame from 0 to 6 is drawn to 10.
        const double grow = pl.height - band.height;
        for (const ReportObject& o : band.objects) {
            QRectF r = o.rect;
            // Objects that reach the band's bottom grow with it, so cell frames stay closed.
            if (grow > 0 && std::abs(r.y() + r.height() - band.height) < 0.05 && r.height() > 0)
                r.setHeight(r.height() + grow);
            // A wrapped text that does not reach the band's bottom still gets the full height it
            // needs.
            if (o.kind == ReportObjectKind::Text && o.wrap)
                r.setHeight(std::max(r.height(), textHeight(o, pl.row, device)));
            // The margins are added here, which is why pageLayout sets them to zero and the
            // printer is put in full page mode; otherwise they would count twice.
            const QRectF px((pg.marginLeft + pl.left + r.x()) * kx, (pg.marginTop + pl.top + r.y()) * ky, r.width() * kx,
                            r.height() * ky);
            // At least one pixel wide, so thin lines do not vanish at low resolution.
            QPen pen(Qt::black, std::max(1.0, o.lineWidth * kx));
            // Flat ends stop exactly at the given points; Qt's default square cap would stick out
            // by half the line width.
            pen.setCapStyle(Qt::FlatCap);

            switch (o.kind) {
            case ReportObjectKind::Line:
                painter.setPen(pen);
                // The line runs from corner to corner, so a height of 0 gives a level line and a
                // width of 0 an upright one.
                painter.drawLine(px.topLeft(), px.bottomRight());
                break;
            case ReportObjectKind::Box:
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(px);
                break;
            case ReportObjectKind::Picture: {
                // The text of a picture object is its file name and may contain expressions, so
                // each row can show its own image. An empty name or a file that does not load
                // leaves the place blank.
                QString file = evaluate(o, pl.row, index + 1).trimmed();
                if (file.isEmpty())
                    break;
                if (QFileInfo(file).isRelative())
                    file = QDir(folder).filePath(file);
                const QImage image(file);
                if (image.isNull())
                    break;
                // Fits the image into the box without distortion and centres it: 400 x 200 pixels
                // in a box of 100 x 100 becomes 100 x 50.
                const QSizeF fit = QSizeF(image.size()).scaled(px.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(px.center() - QPointF(fit.width() / 2, fit.height() / 2), fit), image);
                break;
            }
            case ReportObjectKind::Barcode: {
                const QString value = evaluate(o, pl.row, index + 1);
                painter.setFont(qtFont(m_report.font, nullptr));
                // A value that cannot be drawn as a bar code is printed as plain text in the
                // middle of the box, so the reader still gets it.
                if (!paintBarcode(painter, px, o.barcode, value)) {
                    painter.setPen(Qt::black);
                    painter.drawText(px, Qt::AlignCenter, value);
                }
                break;
            }
            case ReportObjectKind::Text: {
                const QString text = evaluate(o, pl.row, index + 1);
                QFont font = qtFont(m_report.font, &o);
                const QRectF inner = px.adjusted(kPadX * kx, kPadY * ky, -kPadX * kx, -kPadY * ky);
                if (!o.wrap && !text.isEmpty()) {
                    // A text too long for its box is set smaller instead of running into its
                    // neighbour or being cut.
                    double widest = 0;
                    for (const QString& line : text.split(u'\n'))
                        widest = std::max(widest, QFontMetricsF(font, device).horizontalAdvance(line));
                    // Scales by the ratio of room to need, with 2 percent to spare: 10 pt text 200
                    // pixels wide in a room of 100 becomes 4.9 pt. It does not go below 4 pt, so
                    // extremely long text can still exceed the box.
                    if (widest > inner.width() && inner.width() > 0)
                        font.setPointSizeF(std::max(4.0, font.pointSizeF() * inner.width() / widest * 0.98));
                }
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(inner, int(o.align | (o.wrap ? Qt::TextWordWrap : 0)), text);
                if (!o.frame.isEmpty()) {
                    painter.setPen(pen);
                    // Each letter in frame draws one side, on the full box and not on the padded
                    // one, so neighbouring cells share their edges.
                    if (o.frame.contains(u'L'))
                        painter.drawLine(px.topLeft(), px.bottomLeft());
                    if (o.frame.contains(u'T'))
                        painter.drawLine(px.topLeft(), px.topRight());
                    if (o.frame.contains(u'R'))
                        painter.drawLine(px.topRight(), px.bottomRight());
                    if (o.frame.contains(u'B'))
                        painter.drawLine(px.bottomLeft(), px.bottomRight());
                }
                break;
            }
            }
        }
    }
}

QPageLayout ReportRenderer::pageLayout(const ReportPage& page)
{
    const QSizeF paper = page.paperSize();
    const bool landscape = paper.width() > paper.height();
    // QPageSize is given upright and the orientation is stated separately. Paper of 297 x 210
    // becomes size 210 x 297 with Landscape. Fuzzy matching lets sizes that are nearly a standard
    // one count as that one.
    QPageSize size(landscape ? paper.transposed() : paper, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

namespace ReportOutput {
namespace {

// True means stop: the report cannot be printed, and the reason is in error if the caller wants
// it. The output functions below call it first, so they are also guarded when called directly.
bool refuse(const Report& report, QString* error)
{
    const QString why = checkPrintable(report);
    if (why.isEmpty())
        return false;
    if (error)
        *error = why;
    return true;
}

// The report's texts laid out as a table for the data exports.
ExportTable reportTable(const Report& report)
{
    ExportTable table;
    table.title = report.title;
    // Page headers come once, because the table has no pages, and page footers are left out. Group
    // headers are added between the detail rows further down.
    const ReportBandKind order[] = {ReportBandKind::Title, ReportBandKind::PageHeader, ReportBandKind::Detail,
                                    ReportBandKind::Summary};

    std::vector<double> xs;
    for (ReportBandKind kind : order) {
        if (const ReportBand* b = report.band(kind)) {
            for (const ReportObject& o : b->objects) {
                if (o.kind == ReportObjectKind::Text)
                    xs.push_back(o.rect.x());
            }
        }
    }
    std::sort(xs.begin(), xs.end());
    std::vector<double> columns;
    // Merges nearly equal left edges into one column. With edges 10, 10.4 and 25 the columns are
    // 10 and 25. Each edge is compared with the first edge of its column, so a column does not
    // drift to the right through many small steps.
    for (double x : xs) {
        if (columns.empty() || x - columns.back() > kSameLine)
            columns.push_back(x);
    }
    auto columnOf = [&](double x) {
        int best = 0;
        for (int i = 0; i < int(columns.size()); ++i) {
            // Picks the nearest column; on a tie the left one stays. Group header texts, whose
            // edges were not collected above, find their place this way too.
            if (std::abs(columns[size_t(i)] - x) < std::abs(columns[size_t(best)] - x))
                best = i;
        }
        return best;
    };

    // Used without layout, since only texts and values are needed.
    const ReportRenderer renderer(report);
    auto addBand = [&](const ReportBand& band, int row) {
        std::vector<const ReportObject*> texts;
        for (const ReportObject& o : band.objects) {
            if (o.kind == ReportObjectKind::Text)
                texts.push_back(&o);
        }
        std::stable_sort(texts.begin(), texts.end(), [](const ReportObject* a, const ReportObject* b) {
            return a->rect.y() < b->rect.y() - kSameLine || (std::abs(a->rect.y() - b->rect.y()) <= kSameLine && a->rect.x() < b->rect.x());
        });
        double lineY = -1e9;
        QList<ExportCell>* cells = nullptr;
        for (const ReportObject* o : texts) {
            // Texts at about the same height share a table row, and a lower one opens the next, so
            // one band can give several rows.
            if (!cells || o->rect.y() - lineY > kSameLine) {
                table.rows.append(QList<ExportCell>(qsizetype(columns.size())));
                // Taken anew after each append, because appending may move the rows in memory.
                cells = &table.rows.last();
                lineY = o->rect.y();
            }
            ExportCell& cell = (*cells)[columnOf(o->rect.x())];
            const QVariant number = renderer.singleValue(*o, row);
            const QString text = renderer.evaluate(*o, row);
            // The first number in a cell is stored as a number. Whatever lands in the same cell
            // later turns it into joined text: 12.5 followed by "kg" becomes "12.5 kg".
            if (number.isValid() && cell.value.isNull()) {
                cell.value = number;
                cell.decimals = o->decimals;
            } else {
                const QString before = cell.value.toString();
                cell.value = before.isEmpty() ? text : before + QLatin1Char(' ') + text;
            }
            // Bold stays once one text in the cell is bold, while the alignment follows the last
            // text.
            cell.bold = cell.bold || (o->hasFont && o->font.bold);
            cell.rightAligned = bool(o->align & Qt::AlignRight);
        }
    };
    for (ReportBandKind kind : order) {
        const ReportBand* b = report.band(kind);
        if (!b)
            continue;
        if (kind == ReportBandKind::Detail) {
            const ReportBand* group = report.band(ReportBandKind::GroupHeader);
            for (int r = 0; r < report.data.rows.size(); ++r) {
                if (group && startsGroup(report, *group, r))
                    addBand(*group, r);
                addBand(*b, r);
            }
        } else {
            addBand(*b, -1);
        }
    }
    return table;
}

}  // namespace

// An empty result means the report can be printed; otherwise it is the message for the user.
QString checkPrintable(const Report& report)
{
    if (report.isEmpty())
        return QStringLiteral("报表模板没有加载或没有可打印的内容，不能打印。");
    const QSizeF paper = report.page.paperSize();
    if (paper.width() < 10 || paper.height() < 10)
        return QStringLiteral("报表的纸张大小无效：") + report.page.size;
    return {};
}

bool toPdf(const Report& report, const QString& fileName, QString* error)
{
    if (refuse(report, error))
        return false;
    // The PDF is built in memory first, so a failure to start painting leaves the target file
    // untouched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own block, so that it is finished and gone before the buffer is
        // read below.
        QPdfWriter writer(&buffer);
        // The resolution must be set before layout, which measures on the writer.
        writer.setResolution(600);
        writer.setPageLayout(ReportRenderer::pageLayout(report.page));
        writer.setTitle(report.title);
        writer.setCreator(QCoreApplication::applicationName());
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = TableExport::cannotWriteText(fileName);
            return false;
        }
        ReportRenderer renderer(report);
        renderer.layout(&writer);
        for (int i = 0; i < renderer.pageCount(); ++i) {
            // The writer starts with its first page open, so a new one is needed only from the
            // second page on.
            if (i > 0)
                writer.newPage();
            renderer.paintPage(painter, i);
        }
        painter.end();
    }
    return TableExport::writeFile(fileName, buffer.data(), error);
}

bool toImages(const Report& report, const QString& fileName, int dpi, QStringList* written, QString* error)
{
    if (refuse(report, error))
        return false;
    dpi = std::clamp(dpi, 36, 1200);
    const QSizeF paper = report.page.paperSize();
    // Paper of 210 x 297 mm at 150 dpi gives 1240 x 1754 pixels.
    QImage sample(qRound(paper.width() * dpi / 25.4), qRound(paper.height() * dpi / 25.4), QImage::Format_RGB32);
    // Dots per metre give the image its logical dpi, from which the renderer derives millimetres
    // and font sizes. 150 dpi is 5906 dots per metre.
    sample.setDotsPerMeterX(qRound(dpi / 0.0254));
    sample.setDotsPerMeterY(qRound(dpi / 0.0254));
    ReportRenderer renderer(report);
    renderer.layout(&sample);

    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    const QByteArray format = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPG" : "PNG";
    for (int i = 0; i < renderer.pageCount(); ++i) {
        // The blank sample served as the measuring device; each page starts as a copy with the
        // same size and resolution, and fill detaches it from the shared pixels.
        QImage image = sample;
        image.fill(Qt::white);
        {
            // The painter ends with this block, before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            renderer.paintPage(painter, i);
        }
        // The first page keeps the given name and later ones get a number: report.png,
        // report_2.png, report_3.png.
        const QString name = i == 0 ? fileName
                                    : QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral("_")
                                                                 + QString::number(i + 1) + QLatin1Char('.') + info.suffix());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, format.constData(), 90) || !TableExport::writeFile(name, bytes, error)) {
            // Writing to the file may already have set a message. A failed image encoding sets
            // none, so a general one is filled in. Pages written before the failure stay on disk.
            if (error && error->isEmpty())
                *error = TableExport::cannotWriteText(name);
            return false;
        }
        if (written)
            *written << name;
    }
    return true;
}

bool toPrinter(const Report& report, QPrinter& printer, QString* error)
{
    if (refuse(report, error))
        return false;
    // Full page mode puts the origin at the paper's corner, as paintPage expects. Mode, page
    // layout and document name are set before the painter begins, because that starts the print
    // job.
    printer.setFullPage(true);
    printer.setPageLayout(ReportRenderer::pageLayout(report.page));
    if (!report.title.isEmpty())
        printer.setDocName(report.title);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("打印失败：无法打开打印机 ") + printer.printerName();
        return false;
    }
    ReportRenderer renderer(report);
    renderer.layout(&printer);
    int first = 1, last = renderer.pageCount();
    // The range from the print dialog counts from 1 and is cut to the pages that exist: 2 to 9 of
    // a report with 5 pages prints 2 to 5. A missing end means the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    for (int p = first; p <= last; ++p) {
        // Compared with first, not with 1, so a range starting at page 3 has no blank sheet in
        // front.
        if (p > first)
            printer.newPage();
        renderer.paintPage(painter, p - 1);
    }
    painter.end();
    // Checked after the painter has ended, since errors can also show up while the job is being
    // finished.
    if (printer.printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("打印失败：") + printer.printerName();
        return false;
    }
    return true;
}


bool toXlsx(const Report& report, const QString& fileName, QString* error)
{
    if (refuse(report, error))
        return false;
    return TableExport::toXlsx(reportTable(report), fileName, error);
}

bool toHtml(const Report& report, const QString& fileName, QString* error)
{
    if (refuse(report, error))
        return false;
    return TableExport::toHtml(reportTable(report), fileName, error);
}

}  // namespace ReportOutput

QString printFailure(const QString& what, const QString& error)
{
    const QString failed = QStringLiteral("打印失败");
    QString reason = error.trimmed();
    // Errors from toPrinter already begin with this phrase, so it is cut off together with the
    // colon after it. The message then says it once: what, the phrase, a colon and the bare
    // reason, or no colon when no reason is left.
    if (reason.startsWith(failed))
        reason = reason.mid(failed.size());
    if (reason.startsWith(QStringLiteral("：")) || reason.startsWith(QLatin1Char(':')))
        reason = reason.mid(1).trimmed();
    return what + failed + (reason.isEmpty() ? QString() : QStringLiteral("：") + reason);
}
