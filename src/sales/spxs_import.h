#pragma once
#include "sales/salelinesrules.h"
#include "stock/sheetimportdialog.h"

// "销售单数据导入": sale lines by goods code, price and quantity from an Excel workbook (the sheet
// named like the file, else the first) into the sale being entered; "导入(F5)" adds the correct
// rows as whole lines of the sale's warehouse.
class TF_Spxs_Import : public SheetImportDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Import(QWidget* parent = nullptr);

    // The entry's number, date and warehouse; shows the first panel with nothing read.
    void setTarget(const QString& number, const QString& date, const QString& ckSn);

protected:
    SheetImportCounts stage(const ExcelSheet& sheet) override;
    QString importRows(const QString& number, const QString& date) override;

private:
    QString m_ckSn;
};
