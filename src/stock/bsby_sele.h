#pragma once
#include "core/doc/batcheditor.h"
#include "stock/bsbyrules.h"

// "商品信息(商品报损)" / "商品信息(商品报溢)": the quantity, batch and note of one loss or
// overflow line; the price is the line's own and is not edited here.
class TF_Bsby_Sele : public BatchEditor {
    Q_OBJECT
public:
    explicit TF_Bsby_Sele(QWidget* parent = nullptr);

    QLineEdit* tnote = box<QLineEdit>("tnote");
};
