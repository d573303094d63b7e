#pragma once
#include <QHash>
#include <QWidget>

class QAbstractButton;
class QLabel;
struct MenuFunction;

// One menu panel of the main window: a picture of the business flow with a button per function
// and arrows between the steps, and a strip of shortcuts on the right.
class MenuPanel : public QWidget {
    Q_OBJECT
public:
    MenuPanel(int panel, QWidget* parent = nullptr);

    int panel() const { return m_panel; }
    QAbstractButton* button(const QString& name) const { return m_buttons.value(name); }
    const QHash<QString, QAbstractButton*>& buttons() const { return m_buttons; }
    // The line under the flow picture saying where the functions hidden now are switched on;
    // empty hides it.
    void setHint(const QString& text);
    QString hint() const;

Q_SIGNALS:
    void functionClicked(const QString& button);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* makeButton(const MenuFunction& f, bool link);

    int m_panel;
    QWidget* m_center;
    QLabel* m_hint;
    QHash<QString, QAbstractButton*> m_buttons;
};

// A square picture for a function button, drawn from its name.
QIcon functionIcon(const QString& name, const QColor& colour);
QColor panelColour(int panel);
