#pragma once
#include "core/doc/doccheck.h"

// Approval of one pending customer return "单据审核确认": the kit's approval dialog configured for
// returns. The approver confirms the refund, the account and the note; the rest of the refund
// always stays receivable. The return is approved, posted and its notice lines marked at once,
// and a return another operator approved first is left as it is.
class TF_Xsth_Check : public TF_DocCheck {
    Q_OBJECT
public:
    explicit TF_Xsth_Check(QWidget* parent = nullptr);

};
