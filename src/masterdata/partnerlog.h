#pragma once
#include "masterdata/accountrules.h"
#include "platform/dialogkit.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class QTextEdit;

// A dated log entry of the partner an account view shows: a contact with a supplier or a
// customer (with the staff member who made it), or a salesman's diary entry.
class PartnerLogDialog : public KeyedDialog {
    Q_OBJECT
public:
    // The add (id 0) or modify dialog of the kind.
    static PartnerLogDialog* create(AccountKind kind, qint64 id, QWidget* parent);

    QString partnerCode;           // the partner shown by the opener
    QComboBox* comUser = nullptr;  // none for salesmen
    QDateEdit* dRq;
    QTextEdit* tNote;
    QPushButton* btnOK;
    QPushButton* btnExit;

    void FormActivate();
    // "确定(F5)": stores the entry for the partner shown; an empty text is refused.
    bool btnOKClick();

protected:
    PartnerLogDialog(AccountKind kind, qint64 id, QWidget* parent);
    void showEvent(QShowEvent* event) override;

    AccountKind m_kind;
    qint64 m_id;
};

class TF_Ghslx_Add : public PartnerLogDialog {
    Q_OBJECT
public:
    explicit TF_Ghslx_Add(QWidget* parent = nullptr) : PartnerLogDialog(AccountKind::Supplier, 0, parent) {}
};
class TF_Ghslx_Modi : public PartnerLogDialog {
    Q_OBJECT
public:
    TF_Ghslx_Modi(qint64 id, QWidget* parent = nullptr) : PartnerLogDialog(AccountKind::Supplier, id, parent) {}
};
class TF_Khlx_Add : public PartnerLogDialog {
    Q_OBJECT
public:
    explicit TF_Khlx_Add(QWidget* parent = nullptr) : PartnerLogDialog(AccountKind::Customer, 0, parent) {}
};
class TF_Khlx_Modi : public PartnerLogDialog {
    Q_OBJECT
public:
    TF_Khlx_Modi(qint64 id, QWidget* parent = nullptr) : PartnerLogDialog(AccountKind::Customer, id, parent) {}
};
class TF_Ywyrz_Add : public PartnerLogDialog {
    Q_OBJECT
public:
    explicit TF_Ywyrz_Add(QWidget* parent = nullptr) : PartnerLogDialog(AccountKind::Salesman, 0, parent) {}
};
class TF_Ywyrz_Modi : public PartnerLogDialog {
    Q_OBJECT
public:
    TF_Ywyrz_Modi(qint64 id, QWidget* parent = nullptr) : PartnerLogDialog(AccountKind::Salesman, id, parent) {}
};
