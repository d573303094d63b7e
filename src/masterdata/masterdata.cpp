#include "masterdata/masterdata.h"

#include "core/windowregistry.h"
#include "masterdata/gspcs.h"
#include "masterdata/spxxgl.h"

void registerMasterdataWindows()
{
    registerWindow(QStringLiteral("TF_Spxxgl"), [](QWidget* parent) { return new TF_Spxxgl(parent); });
    registerWindow(QStringLiteral("TF_Gspcs"), [](QWidget* parent) { return new TF_Gspcs(parent); });
}
