#include "platform/focusreturn.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Long enough for the window manager's own choice to arrive, short enough not to be seen.
constexpr int kSettleMs = 150;

class FocusReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        auto* closed = static_cast<QWidget*>(watched);
        // Menus, lists dropped down and tips hand the focus back themselves.
        if (!closed->isWindow() || !closed->parentWidget() || (closed->windowType() & Qt::Popup) == Qt::Popup)
            return false;
        // Only where the focus was in what closes: a dialog closing while the operator works in
        // another program leaves the focus there.
        const QWindow* focus = QGuiApplication::focusWindow();
        if (!focus || (focus != closed->windowHandle() && focus->isVisible()))
            return false;
        // The dialog it came from may close right after it (a message, then its dialog): the
        // focus goes to the nearest window of the chain still open then.
        QList<QPointer<QWidget>> chain;
        for (QWidget* w = closed->parentWidget(); w; w = w->parentWidget()) {
            w = w->window();
            chain << QPointer<QWidget>(w);
        }
        QTimer::singleShot(kSettleMs, this, [chain] {
            QWidget* back = nullptr;
            for (const QPointer<QWidget>& w : chain)
                if (w && w->isVisible()) {
                    back = w;
                    break;
                }
            if (!back)
                return;
            // A dialog opened meanwhile keeps the focus. The program may believe its window has
            // the focus while the window manager gave it away, so the request goes out regardless.
            const QWidget* modal = QApplication::activeModalWidget();
            const QWindow* now = QGuiApplication::focusWindow();
            if ((modal && modal != back) || (now && now->isVisible() && now != back->windowHandle()))
                return;
            back->activateWindow();
        });
        return false;
    }
};

}  // namespace

void returnFocusOnClose(QApplication& app) { app.installEventFilter(new FocusReturn(&app)); }
