#include "finance/finance.h"

#include "core/ui/windowregistry.h"
#include "finance/xjyh.h"
#include "finance/yfkdj.h"

void registerFinanceWindows()
{
    registerWindow(QStringLiteral("TF_Yfkdj"), [](QWidget* parent) { return new TF_Yfkdj(parent); });
    registerWindow(QStringLiteral("TF_Yfkfk"), [](QWidget* parent) { return new TF_Yfkfk(parent); });
    registerWindow(QStringLiteral("TF_Yskdj"), [](QWidget* parent) { return new TF_Yskdj(parent); });
    registerWindow(QStringLiteral("TF_Ysksk"), [](QWidget* parent) { return new TF_Ysksk(parent); });
    registerWindow(QStringLiteral("TF_Xjyh"), [](QWidget* parent) { return new TF_Xjyh(parent); });
}
