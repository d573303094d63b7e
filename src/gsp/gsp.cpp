/*
 * Makes the quality-record windows known to the program by pairing each window's object name with
 * a function that builds it. Nothing is constructed here: a lambda or a make function creates the
 * window for the parent it is given. Document windows also have their document kind registered,
 * ahead of the window itself, and the maintenance registers come from a table instead of being
 * named one by one.
 */
#include "gsp/gsp.h"

#include "core/ui/windowregistry.h"
#include "gsp/batchregister.h"
#include "gsp/bhgdj.h"
#include "gsp/blfydj.h"
#include "gsp/bssp.h"

#include "gsp/cgthjl.h"
#include "gsp/ghssp.h"
#include "gsp/spxxsp.h"
#include "gsp/staffregister.h"
#include "gsp/xsthjl.h"
#include "gsp/yghmc.h"
#include "gsp/yhjl.h"
#include "gsp/ypxhdj.h"

void registerGspWindows()
{
    registerWindow(QStringLiteral("TF_Ghssp"), [](QWidget* parent) { return new TF_Ghssp(parent); });
    registerWindow(QStringLiteral("TF_Spxxsp"), [](QWidget* parent) { return new TF_Spxxsp(parent); });
    registerWindow(QStringLiteral("TF_XsthJl"), [](QWidget* parent) { return new TF_XsthJl(parent); });
    registerWindow(QStringLiteral("TF_Blfydj"), [](QWidget* parent) { return new TF_Blfydj(parent); });
    registerWindow(QStringLiteral("TF_Yghmc"), [](QWidget* parent) { return new TF_Yghmc(parent); });
    registerWindow(QStringLiteral("TF_Ygtjjl"), makeYgtjjl);
    registerWindow(QStringLiteral("TF_Ygpxjh"), makeYgpxjh);
    registerWindow(QStringLiteral("TF_Ygpxjl"), makeYgpxjl);
    registerWindow(QStringLiteral("TF_Ypzhjl"), makeYpzhjl);
    registerWindow(QStringLiteral("TF_Zyzdjl"), makeZyzdjl);

    registerWindow(QStringLiteral("TF_CgthJl"), [](QWidget* parent) { return new TF_CgthJl(parent); });
    registerDocKind(bhgdjKind());
    registerDocKind(ypxhdjKind());
    registerWindow(QStringLiteral("TF_Bhgdj"), [](QWidget* parent) { return new TF_Bhgdj(parent); });
    registerWindow(QStringLiteral("TF_Ypxhdj"), [](QWidget* parent) { return new TF_Ypxhdj(parent); });

    registerDocKind(bsspKind());
    registerWindow(QStringLiteral("TF_Bssp"), [](QWidget* parent) { return new TF_Bssp(parent); });
    // Each factory captures the pointer m, not a copy of the member, so what maintenanceMembers()
    // points to must outlive the registration. A register added to that table gets its window
    // without a change here.
    for (const MaintenanceMember* m : maintenanceMembers())
        registerWindow(m->objectName, [m](QWidget* parent) { return makeMaintenanceRegister(*m, parent); });
}
