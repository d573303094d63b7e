#pragma once
#include "masterdata/goodsattrpicker.h"

// Add unit (dwgl_add, 增加单位): a new row of the list.
class TF_Dwgl_Add : public GoodsAttrAddDialog {
    Q_OBJECT
public:
    explicit TF_Dwgl_Add(QWidget* parent = nullptr);
};
