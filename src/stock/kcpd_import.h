#pragma once
#include "stock/kcpdrules.h"
#include "stock/sheetimportdialog.h"

class QLabel;

// "盘点数据导入": counted quantities by goods code from the first sheet of an Excel workbook into
// the entry's sheet, at the counted warehouse's book quantity and cost.
class TF_Kcpd_Import : public SheetImportDialog {
    Q_OBJECT
public:
    explicit TF_Kcpd_Import(QWidget* parent = nullptr);

    // The entry's number, date and counted warehouse; shows the first panel with nothing read.
    void setTarget(const QString& number, const QString& date, const QString& ckSn, const QString& ckName);

    QLabel* lblCk;

protected:
    SheetImportCounts stage(const ExcelSheet& sheet) override;
    QString importRows(const QString& number, const QString& date) override;

private:
    QString m_ckSn;
};
