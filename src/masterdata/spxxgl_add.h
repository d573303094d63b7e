#pragma once
#include "masterdata/goodsrecord.h"

// Add goods (spxxgl_add, 增加商品): enters new goods one after another. Extra units and barcodes wait in the operator's
// staging rows until the goods is saved; after each save the dialog is ready for the next goods
// of the same class, with the next code proposed.
class TF_Spxxgl_Add : public GoodsRecordForm {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Add(QWidget* parent = nullptr);

    // What opening does; false when there are no classes ("请添加商品类别！").
    bool openForm();
    // "保存(F5)".
    bool btnOKClick() override;
    // The class the next opening starts in (the list's class), in place of the one chosen last time.
    void offerClass(int cid)
    {
        if (cid != 0)
            m_gcCid = cid;
    }
    // The code proposed for the chosen class; empty when codes are typed.
    QString proposedSn() const { return m_proposedSn; }

protected:
    void FormActivate() override { openForm(); }
    void classChosen(int cid, const QString& sn, const QString& name) override;
    void done(int result) override;

private:
    void reset();
    // A picture stored under a code no goods took would pass to the next goods given that code.
    void discardUnsavedPicture();
    QString m_proposedSn;
};
