#pragma once
#include <QDialog>
#include <QHash>
#include <functional>

class QPushButton;

// The maintenance panel "系统维护" (xtwh): buttons that open the administration windows, each after
// its own rule: a right of the group qtcz, the administrator role only, or none.
class TF_Xtwh : public QDialog {
    Q_OBJECT
public:
    struct PanelButton {
        const char* objectName;
        QString caption;
        int right;             // position in qtcz; 0 for none
        bool adminOnly;        // only the built-in administrator role
        QString functionText;  // named in the refusal of a right
        QString windowClass;
        bool hidden;
    };
    static const QList<PanelButton>& panelButtons();

    explicit TF_Xtwh(QWidget* parent = nullptr);

    // Why the logged-in operator may not use the button; empty when allowed.
    static QString refusal(const PanelButton& b);
    // Applies the button's rule, then opens its window (made once, kept). False when refused or
    // when the window is not part of the program.
    bool openButton(const QString& objectName);
    QPushButton* button(const QString& objectName) const { return m_buttons.value(objectName); }
    QDialog* windowInstance(const QString& windowClass) const { return m_windows.value(windowClass); }

    // Shows a window modally; tests look at the window instead.
    std::function<void(QDialog&)> runModal;

private:
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QDialog*> m_windows;
};
