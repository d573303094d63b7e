#pragma once
#include "masterdata/goodsattrpicker.h"

class TF_Hjxx_Add;

// Storage locations (hjxx, 库位信息): the picker of the list, opened from the goods dialogs.
class TF_HJxx : public GoodsAttrPicker {
    Q_OBJECT
public:
    explicit TF_HJxx(QWidget* parent = nullptr);

protected:
    GoodsAttrAddDialog* addDialog() override;

private:
    TF_Hjxx_Add* m_add = nullptr;
};
