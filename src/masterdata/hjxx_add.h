#pragma once
#include "masterdata/goodsattrpicker.h"

// Add storage location (hjxx_add, 增加货架信息): a new row of the list.
class TF_Hjxx_Add : public GoodsAttrAddDialog {
    Q_OBJECT
public:
    explicit TF_Hjxx_Add(QWidget* parent = nullptr);
};
