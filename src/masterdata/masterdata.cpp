#include "masterdata/masterdata.h"

#include "core/windowregistry.h"
#include "masterdata/ckgl.h"
#include "masterdata/ghsgl.h"
#include "masterdata/gspcs.h"
#include "masterdata/khgl.h"
#include "masterdata/spxxgl.h"
#include "masterdata/user.h"

void registerMasterdataWindows()
{
    registerWindow(QStringLiteral("TF_Ckgl"), [](QWidget* parent) { return new TF_Ckgl(parent); });
    registerWindow(QStringLiteral("TF_Ghsgl"), [](QWidget* parent) { return new TF_Ghsgl(parent); });
    registerWindow(QStringLiteral("TF_User"), [](QWidget* parent) { return new TF_User(parent); });
    registerWindow(QStringLiteral("TF_Khgl"), [](QWidget* parent) { return new TF_Khgl(parent); });
    registerWindow(QStringLiteral("TF_Spxxgl"), [](QWidget* parent) { return new TF_Spxxgl(parent); });
    registerWindow(QStringLiteral("TF_Gspcs"), [](QWidget* parent) { return new TF_Gspcs(parent); });
}
