#pragma once
#include <QString>
#include <QWidget>

#include "platform/report/report.h"
#include "platform/report/reportrender.h"

// With PHARVEL_SHOTS naming a folder, the steps of a window test leave pictures and PDFs there to
// look at; without it they write nothing.
inline void shot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("PHARVEL_SHOTS");
    if (!dir.isEmpty()) {
        w.resize(1150, 640);
        w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

inline void pdf(const Report& r, const QString& name)
{
    const QString dir = qEnvironmentVariable("PHARVEL_SHOTS");
    if (!dir.isEmpty())
        ReportOutput::toPdf(r, dir + QLatin1Char('/') + name + QStringLiteral(".pdf"));
}
