#pragma once
#include "core/doc/docwindow.h"
#include "purchase/jhysrules.h"

class TF_Jhys_Add;
class TF_Jhys_Sele;

// "进货药品验收记录": the receiving acceptance record window. The entry tab takes its lines only
// from approved receipts of its supplier and warehouse ("导入进货单(F2)"), each line then edited
// with its arrived and qualified quantities; it has no handler, note, money or barcode panel.
// "待审核验收单" lists the saved records still pending, "进货药品验收登记表" the approved ones, with
// un-approval. Approving a record with unqualified quantities drafts the unqualified-drug register.
// The window is the document window kit configured for the kind; the rules are in jhysrules.h.
class TF_Jhys : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Jhys(QWidget* parent = nullptr);

    void FormActivate() override;
    void barcodeEnter() override {}
    bool setPrinPara(const QString& number, const QString& flag) override;

    TF_Jhys_Add* chooser();
    TF_Jhys_Sele* editor();

protected:
    void setEntryButtons(bool hasLines) override;
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;
    ApproveAllOutcome approveAll(const QStringList& numbers) override;
    void approvedOne(const QString& number) override;

private:
    TF_Jhys_Add* m_chooser = nullptr;
    TF_Jhys_Sele* m_editor = nullptr;
};
