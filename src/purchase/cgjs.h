#pragma once
#include "core/doc/docwindow.h"
#include "purchase/cgjsrules.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class TF_Cgjs_Add;
class TF_Cgjs_Sele;

// "药品拒收单": drugs delivered and refused at receiving, before they entered stock. The entry tab
// takes goods through the picker or by barcode, with the acceptance date, the purchasing and
// quality departments' persons, dates and opinions and a remark; it has no handler, warehouse or
// money. "待审核药品拒收单" lists the pending notes, "药品拒收台账" the approved ones with
// un-approval. Approval switches the status only. The rules are in cgjsrules.h.
class TF_Cgjs : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Cgjs(QWidget* parent = nullptr);

    void FormActivate() override;
    void barcodeEnter() override;
    bool setPrinPara(const QString& number, const QString& flag) override;

    TF_Cgjs_Add* picker();
    TF_Cgjs_Sele* editor();

    QDateEdit *ysdate, *cgdate, *zldate;
    QComboBox *comUserCg, *comUserZl;
    QLineEdit *tcgyj, *tzlyj;

protected:
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;
    DocOutcome unapproveOne(const QString& number) override;

private:
    TF_Cgjs_Add* m_picker = nullptr;
    TF_Cgjs_Sele* m_editor = nullptr;
};
