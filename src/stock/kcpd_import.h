#pragma once
#include "platform/dialogkit.h"
#include "stock/kcpdrules.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// "盘点数据导入": counted quantities by goods code from the first sheet of an Excel workbook into
// the entry's sheet. The first panel opens the workbook and stages every row with its verdict,
// the second lists them; "导入(F5)" adds the importable ones as lines of the counted warehouse
// at its book quantity and cost.
class TF_Kcpd_Import : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kcpd_Import(QWidget* parent = nullptr);

    // The entry's number, date and counted warehouse; shows the first panel with nothing read.
    void setTarget(const QString& number, const QString& date, const QString& ckSn, const QString& ckName);
    // "打开文件(F2)": the chooser, then openFile.
    void btnOpenClick();
    // Reads the workbook's first sheet into the staging rows; false, after telling the operator,
    // when it cannot be read as a workbook.
    bool openFile(const QString& path);
    // "下一步(&N)", "上一步(&P)", "导入(F5)".
    void btnNextClick();
    void btnPrevClick();
    bool btnImportClick();
    void templateClick();

    // Where the imported lines went: the entry's number, or a fresh one when another operator
    // held that number.
    QString number() const { return m_number; }
    const StocktakeImportCounts& counts() const { return m_counts; }

    QStackedWidget* pages;
    QLabel *lblCk, *lblTemplate;
    QTableWidget* gridRows;
    QPushButton *btnOpen, *btnNext, *btnCancel, *btnPrev, *btnImport, *btnCancel2;

protected:
    void reject() override;

private:
    QString m_number, m_date, m_ckSn;
    StocktakeImportCounts m_counts;
};
