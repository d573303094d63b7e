#pragma once
#include <QString>

// A window that opens on one supplier or customer when an account view shows it: the view hands
// the partner's code and name over, shows the window and, once it closes, reads its own partner
// list again. The window keeps the partner until another is chosen in it or handed over.
class PartnerHandOff {
public:
    virtual ~PartnerHandOff() = default;
    virtual void handOverPartner(const QString& sn, const QString& name) = 0;
};
