#include "platform/dialogkit.h"
#include "platform/datebox.h"
#include "platform/listkeys.h"
#include "platform/screenfit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/dberror.h"
#include "platform/prompt.h"

namespace {

// A text box whose Enter runs a lookup of its own (its returnPressed is connected).
bool answersEnterItself(const QWidget* focus)
{
    const auto* edit = qobject_cast<const QLineEdit*>(focus);
    // A combo's or spin box's own text box reports Enter to its owner, which is no lookup.
    if (!edit || qobject_cast<QComboBox*>(edit->parentWidget()) || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
        return false;
    struct Peek : QLineEdit {
        static bool connected(const QLineEdit* e)
        {
            static const QMetaMethod returnPressed = QMetaMethod::fromSignal(&QLineEdit::returnPressed);
            return (e->*&Peek::isSignalConnected)(returnPressed);
        }
    };
    return Peek::connected(edit);
}

}  // namespace

KeyedDialog::KeyedDialog(QWidget* parent) : QDialog(parent) {}

KeyedDialog::KeyedDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void KeyedDialog::setOkCancelButtons(QPushButton* ok, QPushButton* cancel)
{
    m_ok = ok;
    m_cancel = cancel;
    if (ok)
        bindKey(Qt::Key_F5, ok);
    else
        m_keys.remove(Qt::Key_F5);
    if (cancel)
        bindKey(Qt::Key_Escape, cancel);
    else
        m_keys.remove(Qt::Key_Escape);
}

void KeyedDialog::bindKey(int key, QAbstractButton* button)
{
    m_keys.insert(key, Binding{button, {}});
    if (button)
        button->setText(captionWithKey(button->text(), key));
}

void KeyedDialog::bindKey(int key, const std::function<void()>& action)
{
    m_keys.insert(key, Binding{nullptr, action ? action : [] {}});
}

void bindListKeys(KeyedDialog& list, const ListKeys& keys)
{
    const std::pair<int, QAbstractButton*> map[] = {{Qt::Key_F2, keys.search}, {Qt::Key_F8, keys.add}, {Qt::Key_F9, keys.modify},
                                                    {Qt::Key_Delete, keys.remove}, {Qt::Key_Escape, keys.exit}};
    for (const auto& [key, button] : map)
        if (button)
            list.bindKey(key, button);
}

QHBoxLayout* KeyedDialog::layOutOkCancel(QLayout* body, QPushButton* ok, QPushButton* cancel, QWidget* info)
{
    auto* buttons = new QHBoxLayout;
    if (info)
        buttons->addWidget(info, 1);
    else
        buttons->addStretch();
    if (ok)
        buttons->addWidget(ok);
    if (cancel) {
        buttons->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    setOkCancelButtons(ok, cancel);
    return buttons;
}

bool KeyedDialog::acceptSaved(const std::function<QString()>& save)
{
    // The button stays off while the save runs, so a key or click during a prompt it shows
    // cannot start a second save.
    QPointer<QPushButton> ok = m_ok;
    const bool wasEnabled = ok && ok->isEnabled();
    if (ok)
        ok->setEnabled(false);
    auto restore = [&] {
        if (ok)
            ok->setEnabled(wasEnabled);
    };
    try {
        const QString refusal = save();
        if (!refusal.isEmpty()) {
            restore();
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return false;
        }
    } catch (const DbError& e) {
        restore();
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    restore();
    accept();
    return true;
}

void KeyedDialog::focusFirstField()
{
    if (QWidget* field = firstField(this))
        field->setFocus(Qt::TabFocusReason);
}

void KeyedDialog::setVisible(bool visible)
{
    if (!visible) {
        // The field left focused is forgotten, so that the next show can tell a field chosen for
        // it (the same one again, as a reused editor does) from one merely left over.
        QPointer<QWidget> left = focusWidget();
        QDialog::setVisible(false);
        if (left)
            left->clearFocus();
        return;
    }
    if (!isVisible()) {
        if (layout())
            layout()->activate();
        fitToScreen(this);
        orderTabsByLayout(this);
        if (!m_searchLinked) {
            linkSearchFieldsToLists(this);
            m_searchLinked = true;
        }
        for (QDateEdit* date : findChildren<QDateEdit*>()) {
            if (date->calendarPopup())
                fitCalendarPopup(date);
        }
        // A field chosen before the show stays chosen; nothing, or a button, gives way to the
        // first field. The show itself may still choose another.
        QWidget* focus = focusWidget();
        if (!focus || qobject_cast<QAbstractButton*>(focus))
            focusFirstField();
    }
    QDialog::setVisible(true);
}

bool KeyedDialog::handleKey(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_keys.contains(key)) {
        if (m_enterMovesFocus) {
            focusNextChild();
            return true;
        }
        QWidget* focus = focusWidget();
        // Lists and multi-line boxes give Enter a meaning of their own.
        for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
            if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
                return false;
        }
        // A box that looks something up on Enter has done all Enter means there: the lookup's
        // result is for the operator to see before the dialog's own key confirms anything.
        if (answersEnterItself(focus))
            return true;
        QAbstractButton* button = qobject_cast<QPushButton*>(focus);
        if (!button)
            button = qobject_cast<QToolButton*>(focus);
        if (!button)
            button = m_ok;
        if (!button)
            return false;
        if (button->isEnabled() && button->isVisibleTo(this))
            button->click();
        return true;
    }
    const auto it = m_keys.constFind(key);
    if (it == m_keys.constEnd())
        return false;
    // A click takes the focus from the box being typed in, which finishes its edit; a key must do
    // the same, or a figure worked out when typing ends (a line's total) is saved stale.
    if (key != Qt::Key_Escape) {
        QWidget* focus = focusWidget();
        if (focus && !qobject_cast<QAbstractButton*>(focus) && !qobject_cast<QAbstractItemView*>(focus)) {
            focus->clearFocus();
            focus->setFocus(Qt::OtherFocusReason);
        }
    }
    if (it->button) {
        // Disabled or hidden on purpose: the key is taken and does nothing.
        if (it->button->isEnabled() && it->button->isVisibleTo(this))
            it->button->click();
    } else {
        it->action();
    }
    return true;
}

void KeyedDialog::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event))
        return;
    QDialog::keyPressEvent(event);
}

// ---- Widget factories ----

QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* makeEdit(QWidget* parent, const char* objectName, int maxLength, const KeyFilter::Predicate& swallow)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (swallow)
        installKeyFilter(e, swallow);
    return e;
}

QComboBox* makeCombo(QWidget* parent, const char* objectName, bool editable, int maxLength)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(objectName));
    c->setEditable(editable);
    if (editable && maxLength > 0)
        c->lineEdit()->setMaxLength(maxLength);
    return c;
}

QDateEdit* makeDateEdit(QWidget* parent, const char* objectName, const QDate& date)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(objectName));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    fitCalendarPopup(d);
    keepDateWhole(d);
    d->setDate(date.isValid() ? date : QDate::currentDate());
    return d;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* objectName, const QString& text, bool checked)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(objectName));
    c->setChecked(checked);
    return c;
}

QLabel* makeValueLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setMinimumWidth(220);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

QLabel* addField(QGridLayout* grid, int row, int column, const QString& label, QWidget* field, int span)
{
    auto* l = new QLabel(label, field->parentWidget());
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(field);
    grid->addWidget(l, row, column * 2);
    grid->addWidget(field, row, column * 2 + 1, 1, span * 2 - 1);
    return l;
}

QWidget* fieldRow(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    bool first = true;
    for (QWidget* w : widgets) {
        row->addWidget(w, first ? 1 : 0);
        first = false;
    }
    return box;
}

// ---- Keyboard rules ----

namespace {

bool takesTab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

void collectWidget(QWidget* w, QList<QWidget*>& out, QSet<QWidget*>& seen);

void collectLayout(QLayout* layout, QList<QWidget*>& out, QSet<QWidget*>& seen)
{
    struct Entry {
        int row;
        int column;
        QLayoutItem* item;
    };
    QList<Entry> entries;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    auto* form = qobject_cast<QFormLayout*>(layout);
    auto* box = qobject_cast<QBoxLayout*>(layout);
    const bool reversed = box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop);
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0, column = reversed ? -i : i;
        if (grid) {
            int rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (form) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &row, &role);
            column = role == QFormLayout::FieldRole ? 1 : 0;
        }
        entries.append({row, column, layout->itemAt(i)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const Entry& e : entries) {
        if (QWidget* w = e.item->widget())
            collectWidget(w, out, seen);
        else if (QLayout* inner = e.item->layout())
            collectLayout(inner, out, seen);
    }
}

void collectChildren(QWidget* parent, QList<QWidget*>& out, QSet<QWidget*>& seen)
{
    if (parent->layout())
        collectLayout(parent->layout(), out, seen);
    // Widgets placed by hand, by position.
    QList<QWidget*> rest;
    for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!seen.contains(c) && !c->isWindow())
            rest.append(c);
    }
    std::stable_sort(rest.begin(), rest.end(), [](QWidget* a, QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (QWidget* c : rest)
        collectWidget(c, out, seen);
}

void collectWidget(QWidget* w, QList<QWidget*>& out, QSet<QWidget*>& seen)
{
    if (seen.contains(w) || w->isWindow())
        return;
    seen.insert(w);
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        seen.insert(tabs->tabBar());
        if (takesTab(tabs->tabBar()))
            out.append(tabs->tabBar());
        for (int i = 0; i < tabs->count(); ++i)
            collectWidget(tabs->widget(i), out, seen);
        return;
    }
    if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
        for (int i = 0; i < stack->count(); ++i)
            collectWidget(stack->widget(i), out, seen);
        return;
    }
    if (auto* splitter = qobject_cast<QSplitter*>(w)) {
        for (int i = 0; i < splitter->count(); ++i)
            collectWidget(splitter->widget(i), out, seen);
        return;
    }
    if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
        if (scroll->widget())
            collectWidget(scroll->widget(), out, seen);
        return;
    }
    if (takesTab(w)) {
        out.append(w);
        // A field's inner widgets are its own; a checkable group box still holds fields.
        if (!qobject_cast<QGroupBox*>(w))
            return;
    }
    collectChildren(w, out, seen);
}

class SearchToList : public QObject {
public:
    SearchToList(QAbstractItemView* list, QObject* parent) : QObject(parent), m_list(list) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && m_list
            && m_list->isVisible() && m_list->model()) {
            if (!m_list->currentIndex().isValid()) {
                const QModelIndex first = m_list->model()->index(0, 0, m_list->rootIndex());
                if (first.isValid())
                    m_list->setCurrentIndex(first);
            }
            m_list->setFocus(Qt::TabFocusReason);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractItemView> m_list;
};

class EnterClicks : public QObject {
public:
    EnterClicks(QAbstractButton* button, QObject* parent) : QObject(parent), m_button(button) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_button) {
                if (m_button->isEnabled())
                    m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractButton> m_button;
};

// Tab leaves a date box at once instead of walking its year, month and day; Ctrl+Tab, which the
// box would take for itself, switches the tabs around it as from any other field.
class DateTabsOnce : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
            return false;
        if (k->modifiers().testFlag(Qt::ControlModifier)) {
            for (QWidget* w = static_cast<QWidget*>(watched)->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
                    QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers());
                    QCoreApplication::sendEvent(tabs, &copy);
                    return true;
                }
            return false;
        }
        if (k->modifiers().testFlag(Qt::AltModifier))
            return false;
        auto* date = static_cast<QWidget*>(watched);
        const bool forward = k->key() == Qt::Key_Tab && !k->modifiers().testFlag(Qt::ShiftModifier);
        for (QWidget* w = date;;) {
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == date)
                break;
            if (!date->isAncestorOf(w) && w->window() == date->window() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
                && w->isVisible() && !w->focusProxy()) {
                w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                break;
            }
        }
        return true;
    }
};

}  // namespace

void keepDateWhole(QDateEdit* date)
{
    date->installEventFilter(new DateTabsOnce(date));
    // Text that makes no date gives the date back as it was, not a neighbouring one.
    date->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

QList<QWidget*> layoutOrder(QWidget* root)
{
    QList<QWidget*> out;
    QSet<QWidget*> seen{root};
    collectChildren(root, out, seen);
    return out;
}

void orderTabsByLayout(QWidget* root)
{
    const QList<QWidget*> order = layoutOrder(root);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

QWidget* firstField(QWidget* root)
{
    for (QWidget* w : layoutOrder(root)) {
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QTabBar*>(w) || qobject_cast<QGroupBox*>(w))
            continue;
        // A box that only shows a value (filled by its "..." button) is no place to type.
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly())
            continue;
        if (w->isEnabled() && w->isVisibleTo(root))
            return w;
    }
    return nullptr;
}

void linkSearchToList(QLineEdit* search, QAbstractItemView* list)
{
    search->installEventFilter(new SearchToList(list, search));
}

void linkSearchFieldsToLists(QWidget* root)
{
    const QList<QWidget*> order = layoutOrder(root);
    for (qsizetype i = 0; i < order.size(); ++i) {
        auto* search = qobject_cast<QLineEdit*>(order.at(i));
        if (!search || search->isReadOnly())
            continue;
        for (qsizetype j = i + 1; j < order.size(); ++j) {
            QWidget* w = order.at(j);
            if (auto* list = qobject_cast<QAbstractItemView*>(w)) {
                linkSearchToList(search, list);
                break;
            }
            // Another field between them: the box is part of a form, not a list's search.
            if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QTabBar*>(w))
                break;
        }
    }
}

void confirmOnEnter(QWidget* widget, QAbstractButton* button)
{
    widget->installEventFilter(new EnterClicks(button, widget));
}

void fitToScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen || !window->isWindow())
        return;
    // A title bar over the window and a thin border around it.
    constexpr int kTitle = 32, kBorder = 4;
    const QRect area = screen->availableGeometry().adjusted(kBorder, kTitle, -kBorder, -kBorder);
    if (window->minimumWidth() > area.width() || window->minimumHeight() > area.height())
        window->setMinimumSize(window->minimumSize().boundedTo(area.size()));
    if (window->width() > area.width() || window->height() > area.height())
        window->resize(window->size().boundedTo(area.size()));
    // A window placed by hand (a cascade) moves up or left until its frame is on the screen.
    if (window->testAttribute(Qt::WA_Moved)) {
        const QRect full = screen->availableGeometry();
        const QPoint at = window->pos();
        const int x = qBound(full.left(), at.x(), qMax(full.left(), full.right() + 1 - window->width() - 2 * kBorder));
        const int y = qBound(full.top(), at.y(), qMax(full.top(), full.bottom() + 1 - window->height() - kTitle - kBorder));
        if (x != at.x() || y != at.y())
            window->move(x, y);
    }
}

QString captionWithKey(const QString& caption, int key)
{
    QString name;
    if (key == Qt::Key_Escape)
        name = QStringLiteral("Esc");
    else if (key == Qt::Key_Delete)
        name = QStringLiteral("Del");
    else if (key == Qt::Key_Insert)
        name = QStringLiteral("Ins");
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    else
        return caption;
    const QRegularExpression named(QStringLiteral("(?<![A-Za-z0-9])%1(?![A-Za-z0-9])").arg(name),
                                   QRegularExpression::CaseInsensitiveOption);
    if (caption.contains(named))
        return caption;
    return caption + QLatin1Char('(') + name + QLatin1Char(')');
}

void fitCalendarPopup(QDateEdit* date)
{
    // The pop-up is sized before the style sheet's fonts and paddings apply, which cut off its
    // last week row; it opens at the size the calendar asks for once styled.
    QCalendarWidget* calendar = date->calendarWidget();
    calendar->setMinimumSize(calendar->sizeHint().expandedTo(QSize(280, 220)));
}
