/*
 * Ties window names to factories, one registerWindow call for each window. Registering builds no
 * window: a lambda makes a new one when it is called and passes on the parent it is given, which
 * under Qt's ownership rules then deletes it. The names are plain strings that the compiler does
 * not compare with the classes, so after renaming a class its string has to be checked by hand, as
 * do the places that use the name.
 */
#include "finance/finance.h"

#include "core/ui/windowregistry.h"
#include "finance/cwbb.h"
#include "finance/dept.h"
#include "finance/fpgl.h"
#include "finance/fyjsr.h"
#include "finance/fylx.h"
#include "finance/gdzc.h"
#include "finance/htglform.h"
#include "finance/wlzw.h"
#include "finance/xjyh.h"
#include "finance/yfkdj.h"
#include "finance/yfkglform.h"

void registerFinanceWindows()
{
    // The lambdas capture nothing, so they stay valid after this function has returned.
    registerWindow(QStringLiteral("TF_Yfkdj"), [](QWidget* parent) { return new TF_Yfkdj(parent); });
    registerWindow(QStringLiteral("TF_Yfkfk"), [](QWidget* parent) { return new TF_Yfkfk(parent); });
    registerWindow(QStringLiteral("TF_Yskdj"), [](QWidget* parent) { return new TF_Yskdj(parent); });
    registerWindow(QStringLiteral("TF_Ysksk"), [](QWidget* parent) { return new TF_Ysksk(parent); });
    registerWindow(QStringLiteral("TF_Xjyh"), [](QWidget* parent) { return new TF_Xjyh(parent); });
    registerWindow(QStringLiteral("TF_Yskgl"), [](QWidget* parent) { return new TF_Yskgl(parent); });
    registerWindow(QStringLiteral("TF_Yfkgl"), [](QWidget* parent) { return new TF_Yfkgl(parent); });
    registerWindow(QStringLiteral("TF_Fpcg"), [](QWidget* parent) { return new TF_Fpcg(parent); });
    registerWindow(QStringLiteral("TF_Fpxs"), [](QWidget* parent) { return new TF_Fpxs(parent); });
    registerWindow(QStringLiteral("TF_Htgl"), [](QWidget* parent) { return new TF_Htgl(parent); });
    registerWindow(QStringLiteral("TF_Fyjsr"), [](QWidget* parent) { return new TF_Fyjsr(parent); });
    registerWindow(QStringLiteral("TF_Gdzc"), [](QWidget* parent) { return new TF_Gdzc(parent); });
    registerWindow(QStringLiteral("TF_Cwbb"), [](QWidget* parent) { return new TF_Cwbb(parent); });
    registerWindow(QStringLiteral("TF_Dept"), [](QWidget* parent) { return new TF_Dept(parent); });
    registerWindow(QStringLiteral("TF_Fylx"), [](QWidget* parent) { return new TF_Fylx(parent); });
    registerWindow(QStringLiteral("TF_WlzwGhs"), [](QWidget* parent) { return new TF_WlzwGhs(parent); });
    registerWindow(QStringLiteral("TF_WlzwKh"), [](QWidget* parent) { return new TF_WlzwKh(parent); });
}
