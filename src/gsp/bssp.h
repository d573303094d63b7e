#pragma once
#include "core/doc/docwindow.h"
#include "gsp/bssprules.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class TF_Bssp_Add;
class TF_Bssp_Sele;

// "药品报损审批表": before drugs of one warehouse are written off, which goods and batches and
// why, with the opinions, signers and dates of the business, quality and finance departments and
// the general manager. "待审核报损审批表" lists the pending sheets, "药品报损审批表查询" the
// approved ones with un-approval. Approval switches the status only; losses import approved
// sheets. The rules are in bssprules.h.
class TF_Bssp : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Bssp(QWidget* parent = nullptr);

    void FormActivate() override;
    void barcodeEnter() override {}
    bool setPrinPara(const QString& number, const QString& flag) override;

    TF_Bssp_Add* picker();
    TF_Bssp_Sele* editor();
    BsspHeader header() const;

    QLineEdit *tbhgxm, *tyjyj, *tzlyj, *tglyj, *tjlyj;
    QComboBox *comUserYj, *comUserZl, *comUserGl, *comUserJl;
    QDateEdit *yjdate, *zldate, *gldate, *jldate;
    QLabel *tzsl, *tyfje;

protected:
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    void setEntryButtons(bool hasLines) override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;

private:
    TF_Bssp_Add* m_picker = nullptr;
    TF_Bssp_Sele* m_editor = nullptr;
};
