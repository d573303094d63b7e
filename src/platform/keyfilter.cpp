/*
 * Judges a key press as a whole but an input-method commit character by character, then passes on
 * whatever was not swallowed.
 */
#include "platform/keyfilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

KeyFilter::KeyFilter(Predicate swallow, QObject* parent)
    : QObject(parent), m_swallow(std::move(swallow))
{
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Arrow keys have no text and pass; Backspace and Enter can carry control characters,
        // which the predicate must accept.
        for (QChar c : text) {
            if (m_swallow(c))
                return true;
        }
    } else if (event->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(event);
        const QString commit = im->commitString();
        QString kept;
        for (QChar c : commit) {
            if (!m_swallow(c))
                kept += c;
        }
        // The event still goes on, so the edit can finish its composition: with letters refused,
        // "1a2" commits as "12".
        if (kept.size() != commit.size())
            im->setCommitString(kept, im->replacementStart(), im->replacementLength());
    }
    return QObject::eventFilter(watched, event);
}

KeyFilter* installKeyFilter(QObject* edit, KeyFilter::Predicate swallow)
{
    auto* filter = new KeyFilter(std::move(swallow), edit);
    edit->installEventFilter(filter);
    return filter;
}
