#pragma once
#include "stock/kcdbrules.h"
#include "stock/sheetimportdialog.h"

// "库存调拨单导入": goods codes and quantities from an Excel sheet (the one named like the file,
// else the first) into the transfer's entry, each line filled as the quick add fills it from the
// source warehouse.
class TF_Kcdb_Import : public SheetImportDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Import(QWidget* parent = nullptr);

    // The entry's number and date and the source warehouse; shows the first panel with nothing read.
    void setTarget(const QString& number, const QString& date, const QString& ckOut);

protected:
    SheetImportCounts stage(const ExcelSheet& sheet) override;
    QString importRows(const QString& number, const QString& date) override;

private:
    QString m_ckOut;
};
