/*
 * Fills the window registry with the member and till report windows: each entry pairs a name with
 * a lambda that builds the window on the parent it is given. Building is deferred, so no window
 * exists and no settings are read until a lambda is run. Two of the lambdas also call startOn, so
 * that their window is handed back already started.
 */
#include "members/members.h"

#include "core/ui/windowregistry.h"
#include "members/dhzp.h"
#include "members/hygl.h"
#include "members/hygl_zz.h"
#include "members/posprinset.h"
#include "members/smsui.h"
#include "members/zpgl.h"
#include "members/zpgl2.h"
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
    registerWindow(QStringLiteral("TF_Zpgl"), [](QWidget* parent) { return new TF_Zpgl(parent); });
    registerWindow(QStringLiteral("TF_Dhzp"), [](QWidget* parent) {
        auto* d = new TF_Dhzp(parent);
        // Started before it is returned, so whoever opens the window by name need not know of this
        // extra step.
        d->startOn();
        return d;
    });
    registerWindow(QStringLiteral("TF_Sms"), [](QWidget* parent) { return new TF_Sms(parent); });
    registerWindow(QStringLiteral("TF_Hygl_Zz2"), [](QWidget* parent) { return new TF_Hygl_Zz2(parent); });
    // The giveaway items' window, opened from the maintenance panel; it searches as it shows.
    registerWindow(QStringLiteral("TF_Zpgl2"), [](QWidget* parent) { return new TF_Zpgl2(parent); });
    registerWindow(QStringLiteral("TF_PosPrinSet"), [](QWidget* parent) {
        auto* d = new TF_PosPrinSet(parent);
        // The hygl mode disables the print-after-payment box and makes a save keep its stored
        // value. With no printers passed, the list offers just the default entry and the stored
        // printer, if there is one.
        d->startOn(QStringLiteral("hygl"), {});
        return d;
    });
    registerWindow(QStringLiteral("TF_Posxs_Lsz"), [](QWidget* parent) { return new TF_Posxs_Lsz(parent); });
    registerWindow(QStringLiteral("TF_Posxs_Rj"), [](QWidget* parent) { return new TF_Posxs_Rj(parent); });
    registerWindow(QStringLiteral("TF_Posxs_Tj"), [](QWidget* parent) { return new TF_Posxs_Tj(parent); });
    registerWindow(QStringLiteral("TF_Posxs_Sytj"), [](QWidget* parent) { return new TF_Posxs_Sytj(parent); });
    registerWindow(QStringLiteral("TF_Posxs_Ph"), [](QWidget* parent) { return new TF_Posxs_Ph(parent); });
    registerWindow(QStringLiteral("TF_Posxs_Hy"), [](QWidget* parent) { return new TF_Posxs_Hy(parent); });
    // This class lives in the members namespace, so unlike the others here it needs the qualifier.
    registerWindow(QStringLiteral("TF_Posxs_Crk"), [](QWidget* parent) { return new members::TF_Posxs_Crk(parent); });
}
