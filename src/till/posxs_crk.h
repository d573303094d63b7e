#pragma once
#include "platform/dialogkit.h"
#include "till/poscrk.h"

class QLabel;
class QLineEdit;

// A cash entry at the till: "入款" (TF_Posxs_Rk) or "出款" (TF_Posxs_Ck), one form for both.
class TF_Posxs_Crk : public KeyedDialog {
    Q_OBJECT
public:
    TF_Posxs_Crk(PosCashKind kind, QWidget* parent = nullptr);

    void FormActivate();
    // True when the entry was written; the refusal is shown otherwise and the dialog stays.
    bool btnOKClick();

    const PosCashKind kind;
    QString authoriser;  // who authorised, set by the caller
    QString savedDjh;    // the number written by the last confirmation

    QLabel* aName;
    QLabel* gldjh;
    QLineEdit* tje;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};

class TF_Posxs_Rk : public TF_Posxs_Crk {
    Q_OBJECT
public:
    explicit TF_Posxs_Rk(QWidget* parent = nullptr) : TF_Posxs_Crk(PosCashKind::In, parent) {}
};

class TF_Posxs_Ck : public TF_Posxs_Crk {
    Q_OBJECT
public:
    explicit TF_Posxs_Ck(QWidget* parent = nullptr) : TF_Posxs_Crk(PosCashKind::Out, parent) {}
};
