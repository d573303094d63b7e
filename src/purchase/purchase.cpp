#include "purchase/purchase.h"

#include "core/windowregistry.h"
#include "purchase/cgjh.h"

void registerPurchaseWindows()
{
    registerWindow(QStringLiteral("TF_Cgjh"), [](QWidget* parent) { return new TF_Cgjh(parent); });
}
