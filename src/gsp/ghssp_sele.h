#pragma once
#include "gsp/sheetkit.h"

// The first-business supplier sheet "首营企业审批": the supplier's contact and licence data
// (written back to the supplier), the sheet's own texts and the three approvals, with a panel of
// the suppliers that still wait for a sheet. A configuration of the sheet kit.
class TF_Ghssp_Sele : public SheetDialog {
    Q_OBJECT
public:
    explicit TF_Ghssp_Sele(QWidget* parent = nullptr);

    void chooseSupplier(const QString& ghsSn) { chooseRecord(ghsSn); }
    void showSupplierPanel() { showPanel(); }
    // Filters the panel's suppliers by the text as typed.
    void filterSuppliers(const QString& text) { loadCandidates(text); }
    void btnGhsOKClick() { takeCandidate(); }

    QString supplierSn() const { return recordKey(); }

    QDateEdit* gf_rq;
    QLineEdit* ghs_name;
    QPushButton* btnZone;
    QComboBox* comType;
    QLabel* ghs_jyfw;
    CandidatePanel* RzPanelGhs;
    QLineEdit* tkey;
};
