#pragma once
#include "gsp/qualitypicker.h"

// "增加商品(不合格商品登记)": the unqualified register's goods picker.
class TF_Bhgdj_Add : public QualityPicker {
    Q_OBJECT
public:
    explicit TF_Bhgdj_Add(QWidget* parent = nullptr);
};
