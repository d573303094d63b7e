#pragma once
#include <QHash>
#include <QString>
#include <QVariantList>

// The money ledgers with a running balance on every row: receivables and payables (jxc_ysyfk,
// per partner and type), the invoice register (jxc_fpdjb, approved rows only) and the cash and
// bank journal (jxc_xjyh, approved rows only, per account). Writers insert a row with any balance
// and then recompute the partner or account from the row's date on, in the order date, then id.
// Partner types: "ghs" supplier, "kh" customer; a supplier and a customer may share a code.

// Balance of the partner after its latest row dated on or before `date`; with `rowId` other than
// "0" (or empty) only rows with a smaller id count. 0 when there is none.
double getYsyfkJe(const QString& partner, const QString& type, const QString& rowId, const QString& date);
// The partner's latest balance rounded to 2 decimals; 0 when there is none.
double getYsyfkLastJe(const QString& partner, const QString& type);
// balance after a row = balance before + k_qcje + k_yfje - k_sfje, from `date` on; the final
// balance is cached in ghs_lwje or kh_lwje.
void reCalcYsyfk(const QString& partner, const QString& type, const QString& date);

// The same over approved invoice rows: balance + fp_qcje + fp_yfje - fp_kpje. No partner cache.
double getFpJe(const QString& partner, const QString& type, const QString& rowId, const QString& date);
void reCalcFp(const QString& partner, const QString& type, const QString& date);

// Balance of the account's latest approved journal row; 0 when there is none.
double getXjyhJe(const QString& account);
// balance after a row = balance before + xj_je over the approved rows, from `date` on.
void reCalcXjyh(const QString& account, const QString& date);

// Every partner's standing before a date, for statements and account views: per partner of the
// side, its last row dated before `date` (the latest day, then the greatest id of that day), as a
// derived table (partner, row_id, row_date, balance) with its values in order. With `uSn` the
// latest day is the latest on which that handler booked a row of the partner; the row is still
// the partner's last of that day, whoever booked it. Invoice rows count only when approved.
enum class PartnerLedger { Ysyfk, Fp };
struct PartnerBalancesSql {
    QString sql;
    QVariantList params;
};
PartnerBalancesSql partnerBalancesBeforeSql(PartnerLedger ledger, const QString& type, const QString& date, const QString& uSn = {});
// One partner's balance by the same rules as a scalar subquery, null without a row before the
// date: `partnerColumn` names the partner code in the enclosing query. A few index reads per
// partner where the table above reads every row before the date, so a list of the partners that
// moved in a period takes their openings from here.
PartnerBalancesSql partnerBalanceBeforeSql(PartnerLedger ledger, const QString& type, const QString& date, const QString& partnerColumn,
                                           const QString& uSn = {});
// The same as values: partner code -> balance; a partner without rows before the date is absent.
QHash<QString, double> partnerBalancesBefore(PartnerLedger ledger, const QString& type, const QString& date, const QString& uSn = {});
