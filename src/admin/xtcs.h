#pragma once
#include <QHash>

#include "admin/xtcsrules.h"
#include "platform/dialogkit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The settings window "系统设置" (xtcs): company texts, system parameters and till parameters on
// three tabs. Every parameter control is named after its column.
class TF_Xtcs : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Xtcs(QWidget* parent = nullptr);

    // Shows the first tab and fills every control from the stored rows.
    void FormActivate();
    // Saves after the checks and the outbound question, then reloads the logged-in parameters;
    // true when saved and closed.
    bool btnOKClick();
    // What the controls hold now, as it would be saved.
    SysSettings settings() const;

    // The control of a column (a QCheckBox, QComboBox or QLineEdit).
    QWidget* control(const QString& column) const { return m_controls.value(column); }

    QTabWidget* pageControl;
    QLineEdit* tName;
    QLineEdit* tJc;
    QLineEdit* tTele;
    QLineEdit* tAddress;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QHash<QString, QWidget*> m_controls;
    bool m_spckAtOpen = false;
    bool m_sprkAtOpen = false;
};
