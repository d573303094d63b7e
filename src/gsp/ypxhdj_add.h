#pragma once
#include "gsp/qualitypicker.h"

// "增加商品(商品销售)" of the destruction register: the goods an approved receipt of the chosen
// supplier brought; each pick keeps the supplier it was picked under.
class TF_Ypxhdj_Add : public QualityPicker {
    Q_OBJECT
public:
    explicit TF_Ypxhdj_Add(QWidget* parent = nullptr);
};
