#pragma once
#include "core/doc/doccheck.h"
#include "core/ledger/postspxs.h"

// Approval of one pending sale "单据审核确认": the kit's approval dialog configured for sales,
// with the batch test before approving and a word when another operator approved first.
class TF_Spxs_Check : public TF_DocCheck {
    Q_OBJECT
public:
    explicit TF_Spxs_Check(QWidget* parent = nullptr);
};
