/*
 * Builds small .xlsx files as test input with libxlsxwriter, from rows of cells that may mix
 * numbers, texts and gaps.
 */
#pragma once
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <xlsxwriter.h>

// A cell of a fixture sheet: a number, a text, or nothing.
struct Cell {
    enum { None, Number, Text } kind = None;
    double number = 0;
    QString text;
    Cell() = default;
    Cell(double n) : kind(Number), number(n) {}
    // Without this overload a literal 0 would be ambiguous, as it converts equally well to double
    // and to a null const char*.
    Cell(int n) : kind(Number), number(n) {}
    Cell(const char* t) : kind(Text), text(QString::fromUtf8(t)) {}
};

// Writes dir/name.xlsx with one sheet named `name`: the titles, then the rows.
inline QString writeBook(const QString& dir, const QString& name, const QStringList& titles, const QList<QList<Cell>>& rows)
{
    const QString path = QDir(dir).filePath(name + ".xlsx");
    // libxlsxwriter takes a byte path, so the name is encoded the way the file system expects.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.toUtf8().constData());
    for (int c = 0; c < titles.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles.at(c).toUtf8().constData(), nullptr);
    // Row 0 holds the titles, so data row r lands in sheet row r + 1. An empty cell is skipped but
    // keeps its column.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const Cell& cell = rows.at(r).at(c);
            if (cell.kind == Cell::Number)
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), cell.number, nullptr);
            else if (cell.kind == Cell::Text)
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), cell.text.toUtf8().constData(), nullptr);
        }
    // Closing is what writes the file and frees the workbook. A failure marks the test as failed,
    // but the path is still returned.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return path;
}
