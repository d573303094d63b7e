/*
 * Hands the window registry one factory for each statistics window, filed under a text key. Each
 * factory is a lambda that captures nothing and builds its window on the parent it receives, so
 * registering creates no widget by itself.
 */
#include "statistics/statistics.h"

#include "core/ui/windowregistry.h"
#include "statistics/jxctj.h"
#include "statistics/spcgtj.h"
#include "statistics/spxsph.h"
#include "statistics/spxstj.h"
#include "statistics/ywycgtj.h"
#include "statistics/ywyxstj.h"
#include "statistics/yyfx.h"
#include "statistics/djcx.h"
#include "statistics/kccb.h"
#include "statistics/bzqcx.h"

void registerStatisticsWindows()
{
    // The key repeats the class name as plain text, so the compiler does not tie the two together:
    // renaming a class leaves its key as it was.
    registerWindow(QStringLiteral("TF_Spxstj"), [](QWidget* parent) { return new TF_Spxstj(parent); });
    registerWindow(QStringLiteral("TF_Spcgtj"), [](QWidget* parent) { return new TF_Spcgtj(parent); });
    registerWindow(QStringLiteral("TF_Ywycgtj"), [](QWidget* parent) { return new TF_Ywycgtj(parent); });
    registerWindow(QStringLiteral("TF_Ywyxstj"), [](QWidget* parent) { return new TF_Ywyxstj(parent); });
    registerWindow(QStringLiteral("TF_Jxctj"), [](QWidget* parent) { return new TF_Jxctj(parent); });
    registerWindow(QStringLiteral("TF_Spxsph"), [](QWidget* parent) { return new TF_Spxsph(parent); });
    registerWindow(QStringLiteral("TF_Yyfx"), [](QWidget* parent) { return new TF_Yyfx(parent); });
    registerWindow(QStringLiteral("TF_Djcx"), [](QWidget* parent) { return new TF_Djcx(parent); });
    registerWindow(QStringLiteral("TF_Kccb"), [](QWidget* parent) { return new TF_Kccb(parent); });
    registerWindow(QStringLiteral("TF_Bzqcx"), [](QWidget* parent) { return new TF_Bzqcx(parent); });
}
