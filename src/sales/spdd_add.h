#pragma once
#include "sales/spxs_add.h"
#include "sales/xsddrules.h"

// "增加商品(商品销售)" of the sales order: the sale's picker over the order's lines; "只显示当前
// 客户的商品信息" offers the goods of the customer's approved orders.
class TF_Spdd_Add : public TF_Spxs_Add {
public:
    explicit TF_Spdd_Add(QWidget* parent = nullptr) : TF_Spxs_Add(spddKind(), parent) {}
};
