#include "members/members.h"

#include "core/ui/windowregistry.h"
#include "members/hygl.h"

void registerMemberWindows()
{
    registerWindow(QStringLiteral("TF_Hygl"), [](QWidget* parent) { return new TF_Hygl(parent); });
}
