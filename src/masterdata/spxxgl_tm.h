#pragma once
#include "masterdata/goodsrules.h"
#include "masterdata/goodsui.h"

// Further barcodes (spxxgl_tm, 一品多码设置): a further barcode of a goods.
class TF_Spxxgl_Tm : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Tm(QWidget* parent = nullptr);

    // Mode, goods and row from the goods dialog; fills the field at once.
    void prepare(GoodsExtraMode mode, const GoodsExtraContext& context);
    // "保存(F5)".
    bool btnOKClick();

    QLineEdit* tSptm = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    GoodsExtraMode m_mode = GoodsExtraMode::StageAdd;
    GoodsExtraContext m_ctx;
};
