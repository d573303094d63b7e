#pragma once
#include <QDialog>

#include "platform/dialogkit.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Mnemonic code change "修改简码" (ghsgl_jm) of a supplier or a customer. "保存(F5)" closes the dialog accepted, which the
// opener takes as the confirmation.
class TF_Ghsgl_Jm : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Jm(QWidget* parent = nullptr);

    void setRecord(const QString& name, const QString& jm);
    void btnSaveClick();

    QLabel* lName;
    QLineEdit* tJm;
    QPushButton* btnSave;
    QPushButton* btnExit;

};

// Opens the dialog for the record and, when it is confirmed, returns true with the typed text.
bool askJm(QWidget* parent, TF_Ghsgl_Jm*& dialog, const QString& name, const QString& jm, QString* typed);
