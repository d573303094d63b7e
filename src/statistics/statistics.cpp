#include "statistics/statistics.h"

#include "core/ui/windowregistry.h"
#include "statistics/spcgtj.h"
#include "statistics/spxstj.h"

void registerStatisticsWindows()
{
    registerWindow(QStringLiteral("TF_Spxstj"), [](QWidget* parent) { return new TF_Spxstj(parent); });
    registerWindow(QStringLiteral("TF_Spcgtj"), [](QWidget* parent) { return new TF_Spcgtj(parent); });
}
