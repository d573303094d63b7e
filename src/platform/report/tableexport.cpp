/*
 * Turns a table of cells into an xlsx workbook or an HTML page. Both exporters take a number's
 * text from cellText and pass finished bytes to writeFile, which swaps the target in one step. The
 * workbook is first built by libxlsxwriter in a temporary folder and read back from there, so a
 * build that fails leaves the user's file untouched. A file that cannot be written is reported
 * through cannotWriteText; too many rows has a message of its own.
 */
#include "platform/report/tableexport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cmath>

#include <xlsxwriter.h>

#include "platform/textwidth.h"
#include "platform/numbervalue.h"

namespace TableExport {
namespace {

// Written as a number only when finite: a workbook has no infinity.
bool isNumber(const QVariant& v) { return isNumberValue(v) && std::isfinite(v.toDouble()); }

QString cellText(const ExportCell& c)
{
    if (isNumber(c.value) && c.decimals >= 0)
        return QString::number(c.value.toDouble(), 'f', c.decimals);
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads 0.3, not 0.30000000000000004.
    if (isNumber(c.value))
        return QString::number(c.value.toDouble(), 'g', 15);
    return c.value.toString();
}

// Rough column width in Excel's character units: CJK characters take two.
double textWidth(const QString& s)
{
    double w = 0;
    // Counts UTF-16 units, so "客户A" is 2 + 2 + 1 = 5.
    for (QChar ch : s)
        w += ch.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

QString sheetName(const QString& title)
{
    QString name = title;
    // Excel refuses these characters in a sheet name, and names over 31 characters.
    for (QChar bad : QStringLiteral("[]:*?/\\"))
        name.replace(bad, QLatin1Char(' '));
    name = cutToWidth(name.trimmed(), 31);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

}  // namespace

QString cannotWriteText(const QString& fileName)
{
    return QStringLiteral("导出失败，无法写入文件：") + QDir::toNativeSeparators(fileName);
}

bool writeFile(const QString& fileName, const QByteArray& bytes, QString* error)
{
    QSaveFile out(fileName);
    // The tests stop at the first failure. Without a commit QSaveFile drops its temporary file, so
    // the old target survives.
    if (fileName.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = cannotWriteText(fileName);
        return false;
    }
    return true;
}

bool toXlsx(const ExportTable& table, const QString& fileName, QString* error)
{
    if (table.rows.size() > 1048576) {
        if (error)
            *error = QStringLiteral("导出失败，行数超过Excel工作表的上限：") + QString::number(table.rows.size());
        return false;
    }
    // The library writes its own file; build it in a private folder and copy it over the target.
    QTemporaryDir dir;
    const QString tempName = dir.filePath(QStringLiteral("export.xlsx"));
    lxw_workbook* book = dir.isValid() ? workbook_new(QFile::encodeName(tempName).constData()) : nullptr;
    if (!book) {
        if (error)
            *error = cannotWriteText(fileName);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName(table.title).toUtf8().constData());
    // The library returns null for a name it rejects; a null name makes it choose its own default.
    if (!sheet)
        sheet = workbook_add_worksheet(book, nullptr);

    // One format per distinct look, shared by its cells and owned by the workbook.
    QMap<int, lxw_format*> formats;
    auto formatFor = [&](const ExportCell& c) -> lxw_format* {
        // Two decimals, bold, not right-aligned gives 3 * 4 + 2 = 14; a plain cell gives 0 and
        // needs no format.
        const int key = (c.decimals + 1) * 4 + (c.bold ? 2 : 0) + (c.rightAligned ? 1 : 0);
        if (key == 0)
            return nullptr;
        if (lxw_format* f = formats.value(key))
            return f;
        lxw_format* f = workbook_add_format(book);
        if (c.decimals >= 0) {
            QByteArray pattern("0");
            if (c.decimals > 0)
                pattern += '.' + QByteArray(c.decimals, '0');
            format_set_num_format(f, pattern.constData());
        }
        if (c.bold)
            format_set_bold(f);
        if (c.rightAligned)
            format_set_align(f, LXW_ALIGN_RIGHT);
        formats.insert(key, f);
        return f;
    };

    QList<double> widths;
    for (int r = 0; r < table.rows.size(); ++r) {
        const QList<ExportCell>& row = table.rows[r];
        // Excel has 16384 columns; cells beyond them are left out.
        for (int c = 0; c < row.size() && c < 16384; ++c) {
            const ExportCell& cell = row[c];
            if (widths.size() <= c)
                widths.resize(c + 1, 6);
            // Two units of padding, between 6 and 60 in all: a text of width 10 gives 12, one of
            // width 3 stays at 6.
            widths[c] = std::max(widths[c], std::min(60.0, textWidth(cellText(cell)) + 2));
            lxw_format* f = formatFor(cell);
            if (isNumber(cell.value)) {
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.value.toDouble(), f);
            } else {
                // Excel holds at most 32767 characters in a cell. An empty text writes no cell,
                // though its column was already sized.
                const QString text = cutToWidth(cell.value.toString(), 32767);
                if (text.isEmpty())
                    continue;
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), f);
            }
        }
    }
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);

    // Closing writes the file and frees the book with its sheet and formats, even on failure. A
    // return between workbook_new and here would leak them.
    if (workbook_close(book) != LXW_NO_ERROR) {
        if (error)
            *error = cannotWriteText(fileName);
        return false;
    }
    QFile built(tempName);
    if (!built.open(QIODevice::ReadOnly)) {
        if (error)
            *error = cannotWriteText(fileName);
        return false;
    }
    return writeFile(fileName, built.readAll(), error);
}

bool toHtml(const ExportTable& table, const QString& fileName, QString* error)
{
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + table.title.toHtmlEscaped() + QStringLiteral("</title>\n<style>\n"
            "table { border-collapse: collapse; }\n"
            "td { border: 1px solid #888; padding: 2px 6px; white-space: nowrap; }\n"
            ".num { text-align: right; }\n"
            "</style>\n</head>\n<body>\n<table>\n");
    for (const QList<ExportCell>& row : table.rows) {
        html += QStringLiteral("<tr>");
        for (const ExportCell& c : row) {
            // Escaped before the bold tags go round it, or the tags would be escaped too.
            QString text = cellText(c).toHtmlEscaped();
            if (c.bold)
                text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
            html += (isNumber(c.value) || c.rightAligned ? QStringLiteral("<td class=\"num\">") : QStringLiteral("<td>"))
                + text + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return writeFile(fileName, html.toUtf8(), error);
}

}  // namespace TableExport
