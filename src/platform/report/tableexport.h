#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// A table on its way to a spreadsheet or a web page: what grids and reports export.
struct ExportCell {
    QVariant value;     // numbers stay numbers in the workbook; anything else is text
    int decimals = -1;  // number format: fixed decimals, -1 as they come
    bool bold = false;
    bool rightAligned = false;
};

struct ExportTable {
    QString title;  // sheet name and page title
    QList<QList<ExportCell>> rows;
};

namespace TableExport {

// Writes an .xlsx workbook with one sheet. The file is replaced only when the whole workbook
// was written; false with "导出失败，无法写入文件：" + file in `error` otherwise.
bool toXlsx(const ExportTable& table, const QString& fileName, QString* error = nullptr);
// Writes an HTML page (UTF-8) holding the table.
bool toHtml(const ExportTable& table, const QString& fileName, QString* error = nullptr);

// The message for a file that cannot be written.
QString cannotWriteText(const QString& fileName);

// Replaces the file with the bytes in one step (a failure leaves any old file as it was);
// false with cannotWriteText in `error`.
bool writeFile(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);

}  // namespace TableExport
