#pragma once
#include <QSqlQueryModel>

#include "core/doc/docwindow.h"

class TF_Cgjh_Add;
class SourcePicker;
struct SourceTaken;
class TF_Cgjh_Sele;

// The purchase receipt window "采购进货". The entry tab takes one new receipt: its lines are
// stored at once under the number shown and the operator's name, the header only on saving.
// The tab "待审核采购单" lists the saved receipts that wait for approval, where their lines and
// header may still change and they are approved one by one or all together.
//
// The window is the document window kit configured for receipts: the tabs, keys, lookup panels,
// closing, printing and the pending tab come from there. What is the receipt's own is here; the
// rules behind it are in purchaserules.h.
class TF_Cgjh : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Cgjh(QWidget* parent = nullptr);

    // ---- Entry tab ----
    // Each time the window is shown and after each save: a new number and an empty entry, unless
    // printing asked to keep it.
    void FormActivate() override;
    // Enter in "条码：".
    void barcodeEnter() override;
    // Fills `report` for the receipt: "1" from the entry tab, "2" from the stored receipt.
    bool setPrinPara(const QString& jSn, const QString& flag) override;
    // "导入订单、计划单": "导入采购订单数据(&Y)" and "导入采购计划单数据(&Z)" replace the entry's
    // lines with the open lines of an approved order or plan and take its header values.
    void importOrderClick();
    void importPlanClick();
    void applyImport(const SourceTaken& h);

    QPushButton* btnImport;

protected:
    void setEntryButtons(bool hasLines) override;
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    std::unique_ptr<TF_DocCheck> newCheckDialog() override;
    TF_ModiDateHeader* newDateDialog() override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;

private:
    void applyVisibility();
    QString resolvedSupplier() const;

    TF_Cgjh_Sele* m_editor = nullptr;
    TF_Cgjh_Add* m_picker = nullptr;
    SourcePicker* m_orderImport = nullptr;
    SourcePicker* m_planImport = nullptr;
};
