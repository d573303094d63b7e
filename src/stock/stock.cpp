#include "stock/stock.h"

#include "core/windowregistry.h"
#include "stock/kccx.h"

void registerStockWindows()
{
    registerWindow(QStringLiteral("TF_Kccx"), [](QWidget* parent) { return new TF_Kccx(parent); });
}
