#pragma once
#include <QString>
#include <QWidget>

#include "platform/report/report.h"
#include "platform/report/reportrender.h"

// With PHARVEL_SHOTS naming a folder, the steps of a window test leave pictures and PDFs there
// to look at; without it they leave nothing.
inline void saveShot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("PHARVEL_SHOTS");
    if (!dir.isEmpty())
        w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

inline void savePdf(const Report& r, const QString& name)
{
    const QString dir = qEnvironmentVariable("PHARVEL_SHOTS");
    if (!dir.isEmpty())
        ReportOutput::toPdf(r, dir + QLatin1Char('/') + name + QStringLiteral(".pdf"));
}
