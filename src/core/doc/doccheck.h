#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "core/doc/approval.h"
#include "core/doc/dockind.h"
#include "core/doc/docoutcome.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What an approver confirms of a pending document, and the header change of one.
struct DocCheckSetup {
    DocKind kind;
    // The header with its partner, warehouse, handler: number, date, partner name, warehouse
    // name, handler, operator, payable, source number, paid, settlement, account, note, warehouse code.
    QString selectSql;
    QString partner, payable, paid, account;  // captions: "供  货  商：", "应付金额：", "实付金额：", "付款账户："
    bool partnerFirst = false;                // the partner row before the date row
    QString jsfsTag;                          // "cg" or "xs"
    QString fixedSettlement;                  // the settlement as a text where it cannot change; else the combo
    bool sourceNumber = true;                 // the "原始单号：" row
    std::function<bool()> amountsVisible;
};

// "单据审核确认" of one pending document: the approver confirms or corrects the amount paid or
// received, the settlement, the account and the note; "审核通过(F5)" approves and posts it. The
// pending tab has passed the stocktake barrier before it opens this.
class TF_DocCheck : public KeyedDialog {
    Q_OBJECT
public:
    TF_DocCheck(const DocCheckSetup& setup, QWidget* parent = nullptr);

    // Fills the dialog from the pending document.
    void setDocument(const QString& number);
    // Approves with the values shown; closes unless refused or failed. A document changed elsewhere
    // since it was shown is refused and shown again as it now stands.
    DocResult btnOKClick();
    // What the last 审核通过 came to since setDocument(); Cancelled when none was pressed. The dialog
    // also closes when another station approved first, so its closing alone does not say this one did.
    DocResult outcome() const { return m_outcome; }

    QString number, ckSn;
    QLabel *ljsn, *lrq, *lpartner, *lck, *luser, *laname, *lyfje, *ldjh2;
    CurrencyEdit* tsfje;
    QComboBox *comJsfs, *comYhzh;
    QLineEdit* tnote;
    QPushButton *btnOK, *btnExit;

private:
    DocCheckSetup m_setup;
    DocResult m_outcome = DocResult::Cancelled;
    DocReading m_read;  // what setDocument() showed, handed to the approval
    QList<QWidget*> m_amountWidgets;
    QLabel* m_yhzhCaption = nullptr;
};
