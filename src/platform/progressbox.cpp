#include "platform/progressbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QWindow>
#include <algorithm>

#include "platform/prompt.h"

namespace {

// Beyond this the box is left to paint with the first tick.
constexpr qint64 kMapWaitMs = 300;

}  // namespace

ProgressBox::ProgressBox(QWidget* parent, const QString& label, bool cancellable)
{
    m_dialog = new QProgressDialog(label, cancellable ? QStringLiteral("取消") : QString(), 0, 0, parent);
    m_dialog->setObjectName(QStringLiteral("progressBox"));
    m_dialog->setWindowTitle(Prompt::kSystemTitle);
    // No other window takes input while the work runs: its statements must not interleave.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // Shown at once: short work closes it before anyone reads it, long work must not look hung.
    m_dialog->setMinimumDuration(0);
    m_dialog->setValue(0);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The window manager maps the box a moment later; painted only then, before the work starts,
    // it would otherwise stay blank through a long first statement.
    QElapsedTimer mapping;
    mapping.start();
    while (m_dialog->windowHandle() && !m_dialog->windowHandle()->isExposed() && mapping.elapsed() < kMapWaitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ProgressBox::~ProgressBox() { delete m_dialog.data(); }

Progress ProgressBox::progress()
{
    return Progress(
        [dialog = m_dialog](int done, int total) {
            if (!dialog)
                return true;
            if (dialog->maximum() != total)
                dialog->setMaximum(total);
            dialog->setValue(total > 0 ? std::min(done, total) : 0);
            // Only the dialog takes input meanwhile: it is modal.
            QCoreApplication::processEvents();
            return !dialog->wasCanceled();
        },
        [dialog = m_dialog](const QString& step) {
            if (!dialog)
                return;
            dialog->setLabelText(step);
            QCoreApplication::processEvents();
        });
}

QProgressDialog* ProgressBox::dialog() const { return m_dialog; }

bool ProgressBox::cancelled() const { return m_dialog && m_dialog->wasCanceled(); }
