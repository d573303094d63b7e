#include "masterdata/masterdata.h"

#include "core/windowregistry.h"
#include "masterdata/accountview.h"
#include "masterdata/ckgl.h"
#include "masterdata/ghsgl.h"
#include "masterdata/ghsgl_import.h"
#include "masterdata/gspcs.h"
#include "masterdata/khgl.h"
#include "masterdata/khgl_import.h"
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_import.h"
#include "masterdata/user.h"

void registerMasterdataWindows()
{
    registerWindow(QStringLiteral("TF_Ckgl"), [](QWidget* parent) { return new TF_Ckgl(parent); });
    registerWindow(QStringLiteral("TF_Ghsgl"), [](QWidget* parent) { return new TF_Ghsgl(parent); });
    registerWindow(QStringLiteral("TF_User"), [](QWidget* parent) { return new TF_User(parent); });
    registerWindow(QStringLiteral("TF_Khgl"), [](QWidget* parent) { return new TF_Khgl(parent); });
    registerWindow(QStringLiteral("TF_Spxxgl"), [](QWidget* parent) { return new TF_Spxxgl(parent); });
    registerWindow(QStringLiteral("TF_Spxxgl_Import"), [](QWidget* parent) { return new TF_Spxxgl_Import(parent); });
    registerWindow(QStringLiteral("TF_Ghsgl_Import"), [](QWidget* parent) { return new TF_Ghsgl_Import(parent); });
    registerWindow(QStringLiteral("TF_Khgl_Import"), [](QWidget* parent) { return new TF_Khgl_Import(parent); });
    registerWindow(QStringLiteral("TF_GhsZhgl"), [](QWidget* parent) { return new TF_GhsZhgl(parent); });
    registerWindow(QStringLiteral("TF_Khzhgl"), [](QWidget* parent) { return new TF_Khzhgl(parent); });
    registerWindow(QStringLiteral("TF_Ywygl"), [](QWidget* parent) { return new TF_Ywygl(parent); });
    registerWindow(QStringLiteral("TF_Gspcs"), [](QWidget* parent) { return new TF_Gspcs(parent); });
}
