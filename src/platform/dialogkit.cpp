#include "platform/dialogkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dberror.h"
#include "platform/prompt.h"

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
}

void KeyedDialog::bindKey(int key, const std::function<void()>& action)
{
    m_keys.insert(key, Binding{nullptr, action ? action : [] {}});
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

bool KeyedDialog::handleKey(QKeyEvent* event)
{
    const int key = event->key();
    if (m_enterMovesFocus && (key == Qt::Key_Return || key == Qt::Key_Enter) && !m_keys.contains(key)) {
        focusNextChild();
        return true;
    }
    const auto it = m_keys.constFind(key);
    if (it == m_keys.constEnd())
        return false;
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
