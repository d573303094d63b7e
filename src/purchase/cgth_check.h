#pragma once
#include "core/doc/doccheck.h"

// Approval of one pending purchase return: the kit's approval dialog configured for returns. The
// amounts show as the supplier owes them (the stored negatives turned round); the settlement is
// always "余款记入应付帐款".
class TF_Cgth_Check : public TF_DocCheck {
    Q_OBJECT
public:
    explicit TF_Cgth_Check(QWidget* parent = nullptr);
};
