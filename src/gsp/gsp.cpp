#include "gsp/gsp.h"

#include "core/ui/windowregistry.h"
#include "gsp/cgthjl.h"
#include "gsp/ghssp.h"
#include "gsp/spxxsp.h"

void registerGspWindows()
{
    registerWindow(QStringLiteral("TF_Ghssp"), [](QWidget* parent) { return new TF_Ghssp(parent); });
    registerWindow(QStringLiteral("TF_Spxxsp"), [](QWidget* parent) { return new TF_Spxxsp(parent); });
    registerWindow(QStringLiteral("TF_CgthJl"), [](QWidget* parent) { return new TF_CgthJl(parent); });
}
