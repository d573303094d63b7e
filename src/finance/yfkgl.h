#pragma once
#include <QString>
#include <optional>

#include "finance/financerules.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Paying or collecting on one document: "单据付款" (CJ, CT) and "单据收款" (XS, XT).
class TF_Yfkgl_Fk : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Yfkgl_Fk(QWidget* parent = nullptr, bool collection = false);

    QString djh;     // the document, set by the opener
    QString result;  // the amount as text after a save; empty otherwise
    // Reads the document; false (after telling the user) when it is not one of the four kinds.
    bool FormActivate();
    bool btnSaveClick();

    QLabel* lDjh = nullptr;
    QDateEdit* tDate = nullptr;
    QLabel* lName = nullptr;
    QLabel* lBalance = nullptr;
    QLabel* lYfje = nullptr;
    QLabel* lSfje = nullptr;
    QLabel* lHkje = nullptr;
    CurrencyEdit* tJe = nullptr;
    QComboBox* cbUser = nullptr;
    QComboBox* cbAccount = nullptr;
    QLineEdit* tNote = nullptr;
    QCheckBox* chkClear = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    bool m_collection;
    double m_open = 0;
};

class TF_Yskgl_Sk : public TF_Yfkgl_Fk {
public:
    explicit TF_Yskgl_Sk(QWidget* parent = nullptr) : TF_Yfkgl_Fk(parent, true) {}
};

// What every opener calls: shows the dialog of the document's side modally and gives the amount
// settled, or nothing when the user left without saving.
std::optional<double> settleDocument(const QString& number, QWidget* parent = nullptr);
