#pragma once
#include "masterdata/goodsattrpicker.h"

// Add dosage form (yjlx_add, 药剂类型): a new row of the list.
class TF_Yjlx_Add : public GoodsAttrAddDialog {
    Q_OBJECT
public:
    explicit TF_Yjlx_Add(QWidget* parent = nullptr);
};
