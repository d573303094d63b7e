#pragma once
#include "gsp/sheetkit.h"

// The first-business goods sheet "首营品种审批": the goods card, the sheet's texts and the
// approvals, with a panel of the goods that still wait for a sheet. A configuration of the sheet
// kit.
class TF_Spxxsp_Sele : public SheetDialog {
    Q_OBJECT
public:
    explicit TF_Spxxsp_Sele(QWidget* parent = nullptr);

    // Takes the goods: its card, and its sheet when it has one.
    void chooseGoods(const QString& gSn) { chooseRecord(gSn); }
    // The goods panel, filtered by the text (empty: every candidate).
    void showGoodsPanel(const QString& text = {});
    void btnSpOKClick() { takeCandidate(); }

    QString goodsSn() const { return recordKey(); }

    QDateEdit* gs_rq;
    QLineEdit* g_name;
    QPushButton* btnClass;
    QDateEdit* g_gmprq;
    QCheckBox* chkCg;
    CandidatePanel* RzPanel_Goods;
    QLineEdit* tGoods;
};
