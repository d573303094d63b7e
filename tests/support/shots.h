#pragma once
#include <QLayout>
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
        // Offscreen windows open at a small default size; the main windows get a screen's worth.
        const bool mainWindow = w.inherits("DocWindow") || w.inherits("TF_Kccx");
        w.resize(w.size().expandedTo(w.sizeHint()).expandedTo(mainWindow ? QSize(1180, 640) : QSize()));
        // Not shown (showing some windows starts them afresh), so laid out here.
        if (w.layout())
            w.layout()->activate();
        w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

inline void pdf(const Report& r, const QString& name)
{
    const QString dir = qEnvironmentVariable("PHARVEL_SHOTS");
    if (!dir.isEmpty())
        ReportOutput::toPdf(r, dir + QLatin1Char('/') + name + QStringLiteral(".pdf"));
}
