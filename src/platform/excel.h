#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// Excel workbook reading: one worksheet as an import reads it. The first row that holds anything gives the column titles
// (a column without a title is called F1, F2... by its position); the rows below it are the data,
// each as wide as the titles, empty rows in between kept, empty rows at the end dropped.
// Cells: numbers are double, texts QString, date cells the text "yyyy-MM-dd" ("yyyy-MM-dd HH:mm:ss"
// when the cell carries a time of day), time cells "HH:mm:ss", empty cells null.
struct ExcelSheet {
    QString name;
    QStringList titles;
    QList<QVariantList> rows;

    // The column with this title, compared without regard to case; -1 when there is none.
    int column(const QString& title) const;
    // The cell of a data row under the title; null when the row or the column does not exist.
    QVariant value(int row, const QString& title) const;
    // The same cell as text: whole numbers without decimals (10001, not 10001.0), null as "".
    QString text(int row, const QString& title) const;
    // A cell's value as text, by the same rule.
    static QString cellText(const QVariant& cell);
};

// Reads Excel 97-2003 (.xls) and Excel 2007 and later (.xlsx) workbooks. The kind is told by the
// file's content, not by its extension, so a renamed workbook still reads. Failures return false
// and leave a message naming the file or the sheet in errorString().
class ExcelWorkbook {
public:
    ExcelWorkbook();
    ~ExcelWorkbook();
    ExcelWorkbook(const ExcelWorkbook&) = delete;
    ExcelWorkbook& operator=(const ExcelWorkbook&) = delete;

    // Opens the workbook and reads its list of sheets; closes a workbook opened before.
    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const;

    // Sheet names in the workbook's order.
    QStringList sheetNames() const;
    // Reads the named sheet (compared without regard to case, as Excel does) into `sheet`.
    bool readSheet(const QString& name, ExcelSheet* sheet);

    QString errorString() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};
