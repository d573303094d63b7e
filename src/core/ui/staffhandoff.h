#pragma once
#include <QString>

// A window that shows one staff member's figures when a staff view opens it: the view creates it
// through the window registry and hands the shown name over before showing it. A name the window
// does not know leaves it on all staff.
class StaffHandOff {
public:
    virtual ~StaffHandOff() = default;
    virtual void showStaff(const QString& name) = 0;
};
