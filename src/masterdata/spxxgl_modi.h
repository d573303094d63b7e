#pragma once
#include "masterdata/goodsrecord.h"

// Modify goods (spxxgl_modi, 修改商品): changes one goods. Its extra units and barcodes are edited in their stored rows at
// once; the code can change only while no receipt, sale, stock or ledger row names the goods.
class TF_Spxxgl_Modi : public GoodsRecordForm {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Modi(QWidget* parent = nullptr);

    // The goods to edit, by id; loaded when the dialog opens.
    void setGoods(qint64 id) { m_id = id; }
    bool openForm();
    // "保存(F5)": saves and closes.
    bool btnOKClick() override;

protected:
    void FormActivate() override { openForm(); }
    QString storedGoodsSn() const override { return m_sn; }
    void done(int result) override;

private:
    qint64 m_id = 0;
    QString m_sn;
};
