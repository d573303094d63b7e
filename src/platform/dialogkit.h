#pragma once
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/keyfilter.h"

class QAbstractButton;
class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

// Dialog kit: what every dialog shares, so that keys, button rows and fields look and behave
// alike in every window.
//
//   class TF_Foo : public KeyedDialog {
//       TF_Foo(QWidget* parent) : KeyedDialog(parent) {
//           tName = makeEdit(this, "tName", 64);
//           auto* form = new QGridLayout;
//           addField(form, 0, 0, QStringLiteral("名称："), tName);
//           btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
//           btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
//           layOutOkCancel(form, btnOk, btnCancel);            // F5 = btnOk, Esc = btnCancel
//           connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
//       }
//       bool btnOkClick() { return acceptSaved([&] { return saveFoo(...); }); }
//   };
//
// Keys act by clicking their button, so a key does exactly what the button does, and a disabled
// button (or one hidden on purpose) ignores its key: F5 while a save runs does nothing.

class KeyedDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeyedDialog(QWidget* parent = nullptr);
    KeyedDialog(QWidget* parent, Qt::WindowFlags flags);

    // F5 clicks `ok`, Esc clicks `cancel` (either may be null). Without a cancel button Esc
    // rejects the dialog as in any QDialog.
    void setOkCancelButtons(QPushButton* ok, QPushButton* cancel);
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Further keys: the key clicks the button (when enabled and not hidden), or runs the action.
    // A later binding of the same key replaces the earlier one; an empty action swallows the key.
    void bindKey(int key, QAbstractButton* button);
    void bindKey(int key, const std::function<void()>& action);

    // Enter and Return move to the next field instead of confirming.
    void setEnterMovesFocus(bool on) { m_enterMovesFocus = on; }

    // Gives the focus to the first field of the tab chain (a dialog that stays open after a save
    // starts the next entry there). Every show does this unless the dialog chose a field itself.
    void focusFirstField();

    // Lays out `body` over the button row: `info` (or a stretch) on the left, then OK and Cancel.
    // Binds F5/Esc to the two buttons and connects Cancel to reject(); the caller connects OK.
    // Returns the button row so a dialog may add buttons of its own.
    QHBoxLayout* layOutOkCancel(QLayout* body, QPushButton* ok, QPushButton* cancel, QWidget* info = nullptr);

    // Runs a save that answers with a refusal text (empty: saved). The refusal, or a database
    // failure (DbError), is shown under "系统提示" and the dialog stays open (false); otherwise
    // the dialog is accepted (true). The OK button is disabled while the save runs.
    bool acceptSaved(const std::function<QString()>& save);

    // The key press as the kit handles it; true when a binding took it. Dialogs that handle a
    // key of their own first call this from their keyPressEvent for the rest.
    bool handleKey(QKeyEvent* event);

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Binding {
        QAbstractButton* button = nullptr;
        std::function<void()> action;
    };
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QHash<int, Binding> m_keys;
    bool m_enterMovesFocus = false;
    bool m_searchLinked = false;
};

// ---- Keyboard rules every dialog shares ----
//
// Tab follows the layout: top to bottom, left to right within each grid or row, tab pages in
// order; widgets outside any layout come last, by position. A KeyedDialog orders its chain on
// every show. Enter, unless bound or set to move on, confirms as F5 does; from a focused button it
// presses that button, and lists, multi-line boxes and text boxes that look something up on Enter
// keep it for themselves. Bound keys stand
// in their buttons' captions ("添加(F8)"): binding adds the key to a caption that lacks it.

// The focusable widgets of `root` in layout order.
QList<QWidget*> layoutOrder(QWidget* root);
// Sets the tab chain of `root` to its layout order.
void orderTabsByLayout(QWidget* root);
// The first field (not a button or tab bar) in layout order that can take the focus now.
QWidget* firstField(QWidget* root);
// Down in the search box moves into the list (onto its first row when none is current).
void linkSearchToList(QLineEdit* search, QAbstractItemView* list);
// Links every text box that a list follows in layout order (with only buttons between) to that
// list: a picker's search field. A KeyedDialog does this on its first show.
void linkSearchFieldsToLists(QWidget* root);
// Enter in `widget` (a chooser panel's tree) clicks `button`, whatever the dialog does with Enter.
void confirmOnEnter(QWidget* widget, QAbstractButton* button);
// Keeps the date box's calendar pop-up whole (its last week row showing) under every skin.
void fitCalendarPopup(QDateEdit* date);
// The caption a button answering `key` shows: its text with "(key)" added when missing.
QString captionWithKey(const QString& caption, int key);

// ---- Widget factories: every field of a dialog is made by one of these ----

// A push button that never becomes the dialog's default button (Enter does not press it).
QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& text);
// A text box of at most maxLength characters (0: no limit); `swallow`, when given, drops the
// characters it refuses as they are typed (pasted text is not touched). Boxes that store into a
// table column take their width from the schema: columnEdit() of core/columnedit.h.
QLineEdit* makeEdit(QWidget* parent, const char* objectName, int maxLength, const KeyFilter::Predicate& swallow = {});
// A combo box; editable ones take typed text up to maxLength characters (0: no limit).
QComboBox* makeCombo(QWidget* parent, const char* objectName, bool editable = false, int maxLength = 0);
// A date box in yyyy-MM-dd with the calendar pop-up, on `date` (an invalid date: today).
QDateEdit* makeDateEdit(QWidget* parent, const char* objectName, const QDate& date = {});
QCheckBox* makeCheckBox(QWidget* parent, const char* objectName, const QString& text, bool checked = false);
// A framed label that shows a stored value the dialog does not let the operator change.
QLabel* makeValueLabel(QWidget* parent);

// Adds "label" right-aligned in grid column 2*column and the field spanning `span` field
// columns after it; returns the label.
QLabel* addField(QGridLayout* grid, int row, int column, const QString& label, QWidget* field, int span = 1);
// A row of widgets with no margins, as one field of a form (a box and its "..." button); the
// first widget takes the spare width.
QWidget* fieldRow(QWidget* parent, std::initializer_list<QWidget*> widgets);
