#pragma once
#include "sales/spxs_sele.h"
#include "sales/xsddrules.h"

// "商品信息(商品销售)" of a sales order line: the sale's line editor over the order's lines, with
// the goods' earlier orders as its history.
class TF_Spdd_Sele : public TF_Spxs_Sele {
public:
    explicit TF_Spdd_Sele(QWidget* parent = nullptr) : TF_Spxs_Sele(spddKind(), parent) {}
};
