#pragma once
#include <QString>

// A window that opens on one supplier or customer when an account view shows it: the view sets
// curGhsSn or curKhSn, hands the partner's name over, shows the window and, once it closes,
// reads its own partner list again.
class PartnerHandOff {
public:
    virtual ~PartnerHandOff() = default;
    virtual void handOverPartner(const QString& name) = 0;
};

// The supplier and customer last chosen in an account view or its books; they outlive the windows.
extern QString curGhsSn, curKhSn;
