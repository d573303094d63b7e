#include "admin/admin.h"

#include "admin/mryt.h"
#include "admin/sjtx.h"
#include "admin/xtsd.h"
#include "core/windowregistry.h"

void registerAdminWindows()
{
    registerWindow(QStringLiteral("TF_Xtsd"), [](QWidget* parent) { return new TF_Xtsd(parent); });
    registerWindow(QStringLiteral("TF_Mryt"), [](QWidget* parent) { return new TF_Mryt(parent); });
    registerWindow(QStringLiteral("TF_Sjtx"), [](QWidget* parent) { return new TF_Sjtx(parent); });
}
