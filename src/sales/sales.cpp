#include "sales/sales.h"

#include "core/windowregistry.h"
#include "sales/spxs.h"

void registerSalesWindows()
{
    registerWindow(QStringLiteral("TF_Spxs"), [](QWidget* parent) { return new TF_Spxs(parent); });
}
