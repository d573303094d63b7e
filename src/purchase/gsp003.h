#pragma once
#include "core/doc/querywindow.h"

// "药品采购进货计划表": the register of approved purchase plans for the quality records, by period,
// receiving warehouse and a key (supplier or number), as documents ("单据表") or lines ("明细表"),
// printed and exported. It reads the approved plan views of the plan window and changes nothing.
class TF_Gsp003 : public DocQueryWindow {
    Q_OBJECT
public:
    explicit TF_Gsp003(QWidget* parent = nullptr);
    void FormActivate() override;
};
