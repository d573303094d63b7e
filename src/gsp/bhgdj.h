#pragma once
#include "core/doc/docwindow.h"
#include "gsp/bhgdjrules.h"

class QDateEdit;
class QLineEdit;
class TF_Bhgdj_Add;
class TF_Bhgdj_Import;
class TF_Bhgdj_Sele;

// "不合格药品登记": goods found unqualified leave the source warehouse for '100002'. The entry
// names the supplier, the unqualified items and five signed opinions; no money. Lines come from
// the goods picker or from acceptance drafts ("从草稿导入").
class TF_Bhgdj : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Bhgdj(QWidget* parent = nullptr);

    void FormActivate() override;
    void barcodeEnter() override {}
    bool setPrinPara(const QString& djh, const QString& flag) override;
    BhgHeader header() const;
    // "从草稿导入": the chosen drafts' lines into the entry; returns where they went.
    QString importDrafts(const QStringList& drafts);
    // The draft chooser on the entry's supplier and source warehouse.
    void btnImportClick();

    QLineEdit *tbhgxm, *tzlyj, *tglyj, *tjlyj, *tyjyj;
    QComboBox *comUserTj, *comUserZl, *comUserGl, *comUserJl, *comUserYj;
    QDateEdit *tjdate, *zldate, *gldate, *jldate, *yjdate;
    QPushButton* btnImport;

protected:
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;

private:
    TF_Bhgdj_Add* m_picker = nullptr;
    TF_Bhgdj_Sele* m_editor = nullptr;
    TF_Bhgdj_Import* m_import = nullptr;
};
