#include "members/members.h"

#include "core/ui/windowregistry.h"
#include "members/hygl.h"
#include "members/posxs_crk.h"
#include "members/posxs_hy.h"
#include "members/posxs_lsz.h"
#include "members/posxs_ph.h"
#include "members/posxs_rj.h"
#include "members/posxs_sytj.h"
#include "members/posxs_tj.h"

void registerMemberWindows()
{
    registerWindow(QStringLiteral("TF_Hygl"), [](QWidget* parent) { return new TF_Hygl(parent); });
    registerWindow(QStringLiteral("TF_Posxs_Lsz"), [](QWidget* parent) { return new TF_Posxs_Lsz(parent); });
    registerWindow(QStringLiteral("TF_Posxs_Rj"), [](QWidget* parent) { return new TF_Posxs_Rj(parent); });
    registerWindow(QStringLiteral("TF_Posxs_Tj"), [](QWidget* parent) { return new TF_Posxs_Tj(parent); });
    registerWindow(QStringLiteral("TF_Posxs_Sytj"), [](QWidget* parent) { return new TF_Posxs_Sytj(parent); });
    registerWindow(QStringLiteral("TF_Posxs_Ph"), [](QWidget* parent) { return new TF_Posxs_Ph(parent); });
    registerWindow(QStringLiteral("TF_Posxs_Hy"), [](QWidget* parent) { return new TF_Posxs_Hy(parent); });
    registerWindow(QStringLiteral("TF_Posxs_Crk"), [](QWidget* parent) { return new members::TF_Posxs_Crk(parent); });
}
