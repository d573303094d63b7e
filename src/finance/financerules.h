#pragma once
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

#include "core/ledger/postcgjh.h"
#include "platform/progress.h"

// Rules of the finance windows: payable and receivable registrations (jxc_ysyfk_dj), the cash and
// bank journal kept by hand (jxc_xjyh), the accounts (jxc_yhzh) and settling one document. Every
// action is one transaction that changes rows only while their stored state still allows it, so
// two workstations acting on one row cannot both book it. Refusals come back as messages, nothing
// written; a failing statement rolls back and comes back as its message too.

struct FinanceOutcome {
    bool ok = false;
    QString message;  // the refusal or failure shown under "系统提示"; empty on success
    QString djh;      // the number saved or acted on
};

// Runs one action as a transaction; a refusal found inside it leaves nothing behind either, and a
// failing statement comes back as the outcome's message.
FinanceOutcome financeTransaction(const std::function<FinanceOutcome()>& work);

// ---- Registrations ----

enum class RegKind { YF, FK, YS, SK };

struct RegKindInfo {
    QString prefix;        // YF FK YS SK
    QString type;          // ghs / kh
    QString partnerTable;  // jxc_ghsxx / jxc_khxx
    QString partnerKey;    // ghs_sn / kh_sn
    QString partnerName;   // ghs_name / kh_name
    QString partnerWord;   // 供货商 / 客户
    QString djtxt;         // 增加应付款 付款 增加应收款 收款
    bool payment;          // FK/SK: amount in k_sfje, money through an account
    QString caption;       // list caption
    QString zeroAmount;    // refusal of a zero amount
};
const RegKindInfo& regKindInfo(RegKind kind);
RegKind regKindOf(const QString& djlx);

struct Registration {
    RegKind kind = RegKind::YF;
    QString djh;       // empty: a new registration
    QString partner;   // k_ghskh (ignored when modifying)
    QString date;      // yyyy-MM-dd
    double amount = 0;
    QString uSn;       // handler
    QString account;   // FK/SK only
    QString note;
};

// The remark's room in k_note and the composed texts built from it.
inline constexpr int kNoteWidth = 200;

// Saves a new registration under a number drawn inside the transaction, or modifies an unapproved
// one (a document's payment changes the document's paid since by the difference). With csShdj on,
// a new one is approved by its number in the same call.
FinanceOutcome saveRegistration(const Registration& r);
// Approves one registration by number: YF/YS into the ledger, FK/SK through postFkdj/postSkdj.
FinanceOutcome approveRegistration(const QString& djh);
// Takes an approved registration back out of the ledger (and journal); recomputes the partner and
// every account named on the journal rows removed. A payment made on one document (saveSettlement)
// no longer counts in that document's paid since, until it is approved again.
FinanceOutcome reverseRegistration(const QString& djh);
// Deletes an unapproved registration; an approved one is refused. A payment made on one document
// that still counts there is taken off the document's paid since.
FinanceOutcome deleteRegistration(const QString& djh);

// ---- Cash and bank journal ----

struct XjyhDoc {
    QString djh;       // empty: new
    bool moneyIn = true;
    QString account;
    double amount = 0;  // as typed; the sign comes from moneyIn
    QString uName;
    QString note;
    QString date;
};
FinanceOutcome saveXjyhDoc(const XjyhDoc& d);

struct XjyhTransfer {
    QString from, to;
    double amount = 0;
    QString uName, note, date;
};
FinanceOutcome saveTransfer(const XjyhTransfer& t);

// Approval and reversal act on every row of the number and recompute each account they touch.
FinanceOutcome approveXjyh(const QString& djh);
FinanceOutcome reverseXjyh(const QString& djh);
FinanceOutcome deleteXjyh(const QString& djh);
// Recomputes one account, or every account when `account` is empty, from the date, in one
// transaction; `progress` counts the accounts, and a stop asked for rolls all of them back
// (DbError, kWorkStoppedText).
void recalcAccounts(const QString& account, const QString& date, const Progress& progress = {});

// The twelve digit boxes of a voucher by variable name (fen ... shiyi).
QMap<QString, QString> voucherBoxes(double amount);

// ---- Accounts ----

struct YhzhAccount {
    qint64 id = 0;  // 0: new
    QString type, name, note;
    double amount = 0;
    bool amountShown = true;  // modify: false when the account has business
    QString date;             // opening date of a new account
};
bool accountHasBusiness(const QString& name);
FinanceOutcome saveAccount(const YhzhAccount& a);
FinanceOutcome setOpeningAmount(qint64 id, double amount);
FinanceOutcome deleteAccount(qint64 id);

// ---- One document ----

struct SettleDoc {
    QString number, prefix;
    QString partnerSn, partnerName, uName, account;
    double payable = 0, paid = 0, paidSince = 0;
    double open() const { return payable - paid - paidSince; }
};
// Reads a document of a kind paid or collected against later (receipts, sales and their returns);
// nothing for another kind or a missing document.
std::optional<SettleDoc> readSettleDoc(const QString& number);

struct Settlement {
    QString number;  // the document
    double amount = 0;
    QString uSn, account, note, date;
    bool clearOnly = false;  // the money was settled outside: only the document changes
};
// Registers the payment or collection (approved at once with csShdj), raises the document's paid
// since and replaces its remark, all in one transaction. outcome.djh is the FK/SK number, if any.
FinanceOutcome saveSettlement(const Settlement& s);
// The longest remark the settlement texts still hold for this amount.
int settlementNoteRoom(const QString& prefix, double amount);
// The longest remark they hold for any amount: what the remark box of the document's side takes.
int settlementNoteCap(const QString& prefix);
