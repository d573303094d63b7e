#pragma once
#include <QList>
#include <QStringList>

#include "platform/dialogkit.h"
#include "stock/sheetimport.h"

class QLabel;
class QLayout;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;
struct ExcelSheet;

// How one Excel import of a stock document looks: its texts, where its template lies, which sheet
// it reads and how the verdict list shows the operator's staged rows.
struct SheetImportSetup {
    enum class Format { Text, Amount, Quantity };
    struct Column {
        QString caption;
        Format format = Format::Text;
    };
    const char* objectName = "";
    QString caption;
    QString templateFile;   // below 模板文件/
    // The instructions of the first panel, one label each; a link in them opens the template.
    QStringList steps;
    QString rowsTitle;      // "选择要导入的 商品"
    // The operator's staged rows (bound as basketOwner()): the status (0, 1, 2), the shown
    // columns, the message; in reading order.
    QString rowsSql;
    QList<Column> columns;  // the shown columns between the status and "提示信息"
    bool sheetNamedLikeFile = false;  // else the workbook's first sheet
};

// The import dialog the stock documents share: the first panel opens the workbook and stages every
// row with its verdict, the second lists them with the verdict's picture and message, "导入(F5)"
// adds the importable ones to the entry and closes with the counts. What a row is and where the
// lines go is the kind's (`stage`, `importRows`).
class SheetImportDialog : public KeyedDialog {
    Q_OBJECT
public:
    // "打开文件(F2)": the chooser, then openFile.
    void btnOpenClick();
    // Reads the sheet into the staging rows; false, after telling the operator, when it cannot be
    // read as a workbook.
    bool openFile(const QString& path);
    // "下一步(&N)", "上一步(&P)", "导入(F5)".
    void btnNextClick();
    void btnPrevClick();
    bool btnImportClick();
    // The link to the template.
    void templateClick();

    // Where the imported lines went: the entry's number, or a fresh one when another operator
    // held that number.
    QString number() const { return m_number; }
    const SheetImportCounts& counts() const { return m_counts; }

    QStackedWidget* pages = nullptr;
    QLabel* lblTemplate = nullptr;
    QTableWidget* gridRows = nullptr;
    QPushButton *btnOpen = nullptr, *btnNext = nullptr, *btnCancel = nullptr;
    QPushButton *btnPrev = nullptr, *btnImport = nullptr, *btnCancel2 = nullptr;

protected:
    SheetImportDialog(const SheetImportSetup& setup, QWidget* parent);

    // The entry the lines go to; shows the first panel with nothing read.
    void setEntry(const QString& number, const QString& date);
    // A row of the kind's own under the instructions of the first panel.
    void addStepRow(QLayout* row);

    virtual SheetImportCounts stage(const ExcelSheet& sheet) = 0;
    // The importable staged rows into the entry; returns where they went.
    virtual QString importRows(const QString& number, const QString& date) = 0;

    void reject() override;

private:
    SheetImportSetup m_setup;
    QVBoxLayout* m_steps = nullptr;
    QString m_number, m_date;
    SheetImportCounts m_counts;
};
