#pragma once
#include <QString>
#include <QVariantList>

// The rules behind the account views of suppliers, customers and salesmen: which approved
// documents a partner has, their lines, the amounts the views show, the remark and the dated log.

enum class AccountKind { Supplier, Customer, Salesman };

struct AccountSql {
    QString sql;
    QVariantList params;
};

// The partner list of the picker: code, name, contact, telephone, address, remark, in that order
// of columns; filtered by the key anywhere in name, mnemonic or code.
AccountSql partnerListSql(AccountKind kind, const QString& key);

// The partner's approved documents, columns djh, ck_name, yfje, sfje, u_name, zflx, in the order
// of their kind (receipts before returns ...). With csCgyh "1" an operator of any role but
// 100001 sees only documents of warehouses bound to him.
AccountSql partnerDocumentsSql(AccountKind kind, const QString& code);

// The lines of a document by its prefix CJ, CT, XS, XT: g_sn, g_name, dw_name, dj, sl, je, tax,
// taxdj, taxje, zje. Empty sql for any other number.
AccountSql documentLinesSql(const QString& djh);

struct PartnerAmounts {
    QString due;      // 我方应付 / 应收金额 / 采购金额
    QString paid;     // 我方实付 / 实收金额 / 销售金额
    QString balance;  // 我方欠款 / 欠款金额; empty for salesmen
};

// What the information group shows for the partner: "0" everywhere without approved documents;
// else the documents' sums and the running balance of the partner's latest ledger row ("0.00"
// without one), "#.##". Salesmen: their purchases and sales over all documents, whatever the
// status, "#.##" (a zero total is the empty text).
PartnerAmounts partnerAmounts(AccountKind kind, const QString& code);

// A sum as the views show it.
QString amountText(double sum);

// ---- Remark and log ----

// Stores the trimmed remark of the partner.
void savePartnerNote(AccountKind kind, const QString& code, const QString& note);
QString partnerNote(AccountKind kind, const QString& code);

// The log of the partner: date, note, staff name (empty for salesmen), id; newest last.
AccountSql partnerLogSql(AccountKind kind, const QString& code);

// Adds (id 0) or modifies a log entry of the partner; the note is stored trimmed and through
// filterStr2. Returns "联系内容必须填写！" / "日志内容必须填写！" for an empty note, else empty.
QString savePartnerLog(AccountKind kind, qint64 id, const QString& code, const QString& date, const QString& note,
                       const QString& staffSn);
void deletePartnerLog(AccountKind kind, qint64 id);
