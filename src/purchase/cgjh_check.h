#pragma once
#include "core/doc/doccheck.h"
#include "core/ledger/postcgjh.h"

// Approval of one pending purchase receipt: the kit's approval dialog configured for receipts.
class TF_Cgjh_Check : public TF_DocCheck {
    Q_OBJECT
public:
    explicit TF_Cgjh_Check(QWidget* parent = nullptr);
};
