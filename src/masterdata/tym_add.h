#pragma once
#include "masterdata/goodsattrpicker.h"

// Add generic name (tym_add, 新增通用名): a new row of the list.
class TF_Tym_Add : public GoodsAttrAddDialog {
    Q_OBJECT
public:
    explicit TF_Tym_Add(QWidget* parent = nullptr);
};
