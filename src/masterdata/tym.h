#pragma once
#include "masterdata/goodsattrpicker.h"

class TF_Tym_Add;

// Generic names (tym, 通用名): the picker of the list, opened from the goods dialogs.
class TF_Tym : public GoodsAttrPicker {
    Q_OBJECT
public:
    explicit TF_Tym(QWidget* parent = nullptr);

protected:
    GoodsAttrAddDialog* addDialog() override;

private:
    TF_Tym_Add* m_add = nullptr;
};
