#pragma once
#include <functional>

#include "platform/dialogkit.h"
#include "till/poslinelist.h"
#include "till/posreturn.h"

class QLabel;
class QLineEdit;
class QSqlQueryModel;

// "退货金额": the refund proposed for the return lines, which the cashier may lower.
class TF_Posxs_Thje : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Thje(QWidget* parent = nullptr);

    void FormActivate();
    // True when the typed refund stands (a number from 0 to the proposal); told otherwise.
    bool btnOKClick();

    QString proposed;  // set by the caller
    QString result;    // the confirmed refund as typed; empty when not confirmed

    QLabel* pos_zje;
    QLineEdit* tthje;
    QPushButton* btnOK;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
};

// "退货": a customer's return of goods bought at the till, after the supervisor's authorisation.
class TF_Posxs_Th : public PosLineListDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Th(QWidget* parent = nullptr);

    // A fresh return number with no lines.
    void FormActivate();
    // Enter in the sale number: the sale's lines with what is left to return.
    bool lookUpSale();
    void filter();
    void refresh() override;
    // Proposes the refund and posts the return; false when nothing was posted.
    bool btnOkClick() override;
    // The question when closing with lines; true when the window may close.
    bool closeAsked() override;

    // The refund dialog as the window runs it; tests replace it.
    std::function<void(TF_Posxs_Thje&)> runThje;

    PosReturnSale sale;       // the looked-up sale
    QString returnNo;
    int mark = 0;             // the till session's mark its lines carry; drawn at opening when none
    QString lastPosted;       // the number of the last return posted

    QLabel* gldjh;
    QLineEdit* txsdh;
    QLabel* pos_xsrq;
    QLabel* hy_bh;
    QLineEdit* tspbh;
    QLabel* lhint;  // where a ticket is returned
    QSqlQueryModel* Q_Posth;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TF_Posxs_Thje* m_thje = nullptr;
};
