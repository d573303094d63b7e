#include "sales/sales.h"

#include "core/ui/windowregistry.h"
#include "finance/htglform.h"
#include "purchase/thtzd.h"

#include "sales/htgl_chakan.h"
#include "sales/spdd.h"
#include "sales/spxs.h"
#include "sales/xsdjcx.h"
#include "sales/xsth.h"
#include "sales/xsddrules.h"

void registerSalesWindows()
{
    registerDocKind(spddKind());
    registerWindow(QStringLiteral("TF_Spxs"), [](QWidget* parent) { return new TF_Spxs(parent); });
    registerWindow(QStringLiteral("TF_Xsth"), [](QWidget* parent) { return new TF_Xsth(parent); });
    registerWindow(QStringLiteral("TF_Xsdjcx"), [](QWidget* parent) { return new TF_Xsdjcx(parent); });
    // The customer return notice is the purchase notice's window set up for customers.
    registerNoticeKinds();
    registerWindow(QStringLiteral("TF_Xsthtzd"), [](QWidget* parent) { return new TF_Thtzd(xsthtzdKind(), parent); });

    registerWindow(QStringLiteral("TF_Spdd"), [](QWidget* parent) { return new TF_Spdd(parent); });
    registerWindow(QStringLiteral("TF_Htgl_Chakan"), [](QWidget* parent) { return new TF_Htgl_Chakan(parent); });
    // The contract list of the finance windows opens the viewer through this.
    showContractViewer = showHtglChakan;
}
