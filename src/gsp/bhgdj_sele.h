#pragma once
#include "core/doc/batcheditor.h"
#include "core/formats.h"
#include "gsp/bhgdjrules.h"

// "商品信息(不合格商品登记)": one unqualified line: price, quantity in a unit, the quantity
// supplied, the batch, the quality texts and the purchase and acceptance dates.
class TF_Bhgdj_Sele : public BatchEditor {
    Q_OBJECT
public:
    explicit TF_Bhgdj_Sele(QWidget* parent = nullptr);

    CurrencyEdit* tsl2 = box<CurrencyEdit>("tsl2");
};
