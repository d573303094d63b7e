#pragma once
#include <QDialog>

#include "platform/dialogkit.h"

class QLineEdit;
class QPushButton;

// Remark phrase dialog (djbz_add): adds ("1") or changes ("2") one common remark phrase.
class TF_Djbz_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Djbz_Add(QWidget* parent = nullptr);

    QString btnFlag;   // "1" add, "2" modify
    qint64 rowId = 0;  // the phrase being changed
    QString rowSn;

    void FormActivate(const QString& currentText);
    // Checks and stores the phrase; true when stored (the dialog then closes).
    bool btnSaveClick();

    QLineEdit* tname;
    QPushButton *btnSave, *btnExit;

};
