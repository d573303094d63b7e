#pragma once
#include <QString>
#include <QStringList>

// What the Excel imports of the stock documents share.

// What reading an import sheet came to: every row of the sheet, and those that cannot be
// imported (a row skipped for want of its goods counts among them).
struct SheetImportCounts {
    int total = 0;
    int failed = 0;
    int imported() const { return total - failed; }
};

// "导入完毕…" with the counts, as the imports close with it.
inline QString sheetImportSummary(const SheetImportCounts& c)
{
    return QStringLiteral("导入完毕\r\n\r\n共") + QString::number(c.total) + QStringLiteral("条记录\r\n\r\n成功导入")
           + QString::number(c.imported()) + QStringLiteral("条\r\n\r\n失败") + QString::number(c.failed) + QStringLiteral("条");
}

// Which of a workbook's sheets an import reads: the one named like the file, else the first.
QString importSheetName(const QStringList& sheets, const QString& filePath);
