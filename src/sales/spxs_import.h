#pragma once
#include "platform/dialogkit.h"
#include "sales/salelinesrules.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// "销售单数据导入": sale lines by goods code, price and quantity from an Excel workbook into the
// sale being entered. The first panel opens the workbook and stages every row with its verdict,
// the second lists them; "导入(F5)" adds the correct ones as whole lines of the sale's warehouse.
class TF_Spxs_Import : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Import(QWidget* parent = nullptr);

    // The entry's number, date and warehouse; shows the first panel with nothing read.
    void setTarget(const QString& number, const QString& date, const QString& ckSn);
    void btnOpenClick();
    // Reads the sheet named like the file (else the first) into the staging rows; false, after
    // telling the operator, when it cannot be read as a workbook.
    bool openFile(const QString& path);
    void btnNextClick();
    void btnPrevClick();
    bool btnImportClick();
    void templateClick();

    // Where the imported lines went, and what the last reading counted.
    QString number() const { return m_number; }
    const SaleImportCounts& counts() const { return m_counts; }
    // The report after an import.
    static QString summary(const SaleImportCounts& c);

    QStackedWidget* pages;
    QLabel* lblTemplate;
    QTableWidget* gridRows;
    QPushButton *btnOpen, *btnNext, *btnCancel, *btnPrev, *btnImport, *btnCancel2;

protected:
    void reject() override;

private:
    QString m_number, m_date, m_ckSn;
    SaleImportCounts m_counts;
};
