#pragma once
#include "masterdata/goodsattrpicker.h"

class TF_Yjlx_Add;

// Dosage forms (yjlx, 药剂类型): the picker of the list, opened from the goods dialogs.
class TF_Yjlx : public GoodsAttrPicker {
    Q_OBJECT
public:
    explicit TF_Yjlx(QWidget* parent = nullptr);

protected:
    GoodsAttrAddDialog* addDialog() override;

private:
    TF_Yjlx_Add* m_add = nullptr;
};
