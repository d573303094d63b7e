#pragma once
#include "masterdata/goodsattrpicker.h"

class TF_Dwgl_Add;

// Units (dwgl, 单位管理): the picker of the list, opened from the goods dialogs.
class TF_Dwgl : public GoodsAttrPicker {
    Q_OBJECT
public:
    explicit TF_Dwgl(QWidget* parent = nullptr);

protected:
    GoodsAttrAddDialog* addDialog() override;

private:
    TF_Dwgl_Add* m_add = nullptr;
};
