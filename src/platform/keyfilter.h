#pragma once
#include <QChar>
#include <QObject>

#include <functional>

// Key filter: drops typed characters that a predicate refuses before the edit box sees them, from key presses
// and from input-method commits alike. Pasted text is not touched.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    using Predicate = std::function<bool(QChar)>;

    explicit KeyFilter(Predicate swallow, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Predicate m_swallow;
};

// Installs a filter on the edit box, owned by it.
KeyFilter* installKeyFilter(QObject* edit, KeyFilter::Predicate swallow);
