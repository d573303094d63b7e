/*
 * Fills the window and document-kind registries for the stock part of the program. Each window is
 * entered under its class name with a function that builds it on demand, so registering creates no
 * window.
 */
#include "stock/stock.h"

#include "core/ui/windowregistry.h"
#include "stock/bsby.h"
#include "stock/cfkb.h"
#include "stock/cfkbrules.h"
#include "stock/kccx.h"
#include "stock/kcdb.h"
#include "stock/kcpd.h"
#include "stock/qcjz.h"
#include "stock/kcbj.h"
#include "stock/spcx.h"
#include "stock/spck.h"
#include "stock/spjjxg.h"
#include "stock/spckrules.h"
#include "core/doc/dockind.h"

void registerStockWindows()
{
    registerDocKind(cfKind());
    registerDocKind(kbKind());
    // The key must match the name by which the window is asked for. Each call of the function
    // makes a new instance, which the given parent owns by Qt's rules; with a null parent the
    // caller has to see to its deletion.
    registerWindow(QStringLiteral("TF_Kcdb"), [](QWidget* parent) { return new TF_Kcdb(parent); });
    registerWindow(QStringLiteral("TF_Kcpd"), [](QWidget* parent) { return new TF_Kcpd(parent); });
    registerWindow(QStringLiteral("TF_Bsby"), [](QWidget* parent) { return new TF_Bsby(parent); });
    registerWindow(QStringLiteral("TF_Qcjz"), [](QWidget* parent) { return new TF_Qcjz(parent); });
    registerWindow(QStringLiteral("TF_Kccx"), [](QWidget* parent) { return new TF_Kccx(parent); });
    registerWindow(QStringLiteral("TF_Cfkb"), [](QWidget* parent) { return new TF_Cfkb(parent); });

    registerDocKind(spckKind());
    registerWindow(QStringLiteral("TF_Spck"), [](QWidget* parent) { return new TF_Spck(parent); });

    registerWindow(QStringLiteral("TF_Kcbj"), [](QWidget* parent) { return new TF_Kcbj(parent); });
    registerWindow(QStringLiteral("TF_Spjjxg"), [](QWidget* parent) { return new TF_Spjjxg(parent); });
    registerWindow(QStringLiteral("TF_Spcx"), [](QWidget* parent) { return new TF_Spcx(parent); });
}
