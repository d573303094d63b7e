#pragma once
#include "core/doc/docwindow.h"
#include "purchase/thtzdrules.h"

class QComboBox;
class QLineEdit;
class TF_Thtzd_Add;
class TF_Thtzd_Sele;

// The return notice window, one class for both sides of the family: "购进药品退货通知单"
// (TF_Cgthtzd, suppliers) and "销售退货通知单" (TF_Xsthtzd, customers), each a configuration
// by its kind. The entry tab takes goods through the picker into the warehouse they leave or
// come back to, with the business department's, the quality department's and the leader's
// opinions and signatures; it has no handler, remark or money. The pending tab lists every
// operator's pending notices, the query tab the approved ones with un-approval. A notice posts
// nothing; its approved lines are what the returns import. The rules are in thtzdrules.h.
class TF_Thtzd : public DocWindow {
    Q_OBJECT
public:
    TF_Thtzd(const DocKind& kind, QWidget* parent = nullptr);

    void FormActivate() override;
    void barcodeEnter() override {}
    bool setPrinPara(const QString& number, const QString& flag) override;

    TF_Thtzd_Add* picker();
    TF_Thtzd_Sele* editor();

    QComboBox *comUserCg, *comUserZl, *comUserJl;
    QLineEdit *tcgyj, *tzlyj, *tjlyj;

protected:
    void setEntryButtons(bool hasLines) override;
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;
    DocOutcome unapproveOne(const QString& number) override;

private:
    TF_Thtzd_Add* m_picker = nullptr;
    TF_Thtzd_Sele* m_editor = nullptr;
};
