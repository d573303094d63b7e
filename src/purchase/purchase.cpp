/*
 * Enters the purchasing document kinds and window factories into the shared registries. Other code
 * then opens a window by its name alone, as the query window does with TF_Cgth, so this has to run
 * before such a name is used and the names must match exactly.
 */
#include "purchase/purchase.h"

#include "core/doc/sourcelines.h"
#include "core/ui/windowregistry.h"
#include "purchase/cgjh.h"
#include "purchase/cgjs.h"
#include "purchase/cgplan.h"
#include "purchase/cgth.h"
#include "purchase/gsp003.h"
#include "purchase/jhys.h"
#include "purchase/jthcx.h"
#include "purchase/thtzd.h"

void registerPurchaseWindows()
{
    registerDocKind(cgplanKind());
    registerDocKind(cgdKind());
    registerWindow(QStringLiteral("TF_Cgjh"), [](QWidget* parent) { return new TF_Cgjh(parent); });
    registerWindow(QStringLiteral("TF_Cgth"), [](QWidget* parent) { return new TF_Cgth(parent); });
    registerWindow(QStringLiteral("TF_Jthcx"), [](QWidget* parent) { return new TF_Jthcx(parent); });
    registerDocKind(jhysKind());
    registerWindow(QStringLiteral("TF_Jhys"), [](QWidget* parent) { return new TF_Jhys(parent); });
    registerDocKind(cgjsKind());
    registerWindow(QStringLiteral("TF_Cgjs"), [](QWidget* parent) { return new TF_Cgjs(parent); });

    registerWindow(QStringLiteral("TF_Cgplan"), [](QWidget* parent) { return new TF_Cgplan(parent); });
    registerWindow(QStringLiteral("TF_Cgd"), [](QWidget* parent) { return new TF_Cgd(parent); });
    registerWindow(QStringLiteral("TF_Gsp003"), [](QWidget* parent) { return new TF_Gsp003(parent); });
    registerNoticeKinds();
    // The class TF_Thtzd is registered under a different name, and the kind passed to it makes it
    // the purchase notice. The kind is fetched when the window is created, not at registration.
    registerWindow(QStringLiteral("TF_Cgthtzd"), [](QWidget* parent) { return new TF_Thtzd(cgthtzdKind(), parent); });
}
