#pragma once
#include "core/doc/docwindow.h"
#include "purchase/cgplanrules.h"

class PlanPicker;
class PurchaseLineEditor;
class SourcePicker;
struct SourceTaken;

// "采购计划" and "采购订单": one document window of the kit configured by the family's values.
// The entry tab takes a new document (lines stored at once under the shown number and the
// operator), the pending tab changes, re-dates, deletes and approves saved ones, and the approved
// tab lists them by period, warehouse and supplier with their lines, where one is un-approved.
// Neither posts; the rules are in cgplanrules.h.
class TF_Cgplan : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Cgplan(QWidget* parent = nullptr) : TF_Cgplan(planFamily(), parent) {}
    TF_Cgplan(const PlanFamily& family, QWidget* parent);

    const PlanFamily& family() const { return m_family; }
    void FormActivate() override;
    void barcodeEnter() override;
    bool setPrinPara(const QString& number, const QString& flag) override;

protected:
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;
    // The refusal looked at first, then "您的操作将取消当前已审核的单据，确认吗？".
    DocOutcome unapproveOne(const QString& number) override;

public:
    // "导入计划单": the order's only.
    QPushButton* btnInOut = nullptr;

protected:

private:
    const PlanFamily& m_family;
    PlanPicker* m_picker = nullptr;
    PurchaseLineEditor* m_editor = nullptr;
};

// The order adds "导入计划单": an approved plan's open lines replace the entry's lines and the
// plan's header fills the entry's.
class TF_Cgd : public TF_Cgplan {
    Q_OBJECT
public:
    explicit TF_Cgd(QWidget* parent = nullptr);
    void btnInOutClick();
    void applyImport(const SourceTaken& h);

private:
    SourcePicker* m_import = nullptr;
};
