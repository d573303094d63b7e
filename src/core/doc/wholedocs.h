#pragma once
#include <QString>
#include <functional>

struct DocKind;

// Documents written whole at once, with no pending step (a till's return, the return of a sale's
// cancelled rest, a gift redemption), numbered as the document kit numbers every kind; and the
// kind a stored number belongs to.

// The kind of a stored number: its prefix's kind while that kind's header or lines hold the
// number; none else, as for a prefix another table shares (the account transfer's "XZ").
const DocKind* kindOfNumber(const QString& number);

// The next number of the date that neither a saved document nor anybody's lines carry. Only
// shown: what is written draws its number again under the number lock.
QString docNextFreeNumber(const DocKind& kind, const QString& date);

// Writes the document in one transaction under the number lock: `shown` while no header and no
// other operator's lines hold it, else the next of the date, the operator's lines moving along;
// `write` writes it under the number given, which is returned.
QString docWriteWhole(const DocKind& kind, const QString& shown, const QString& date,
                      const std::function<void(const QString& number)>& write);

// A customer return approved as it is written (the till's return, the return of a sale's
// cancelled rest): its header through the kind's columns, approved by the operator on `date`.
struct ApprovedXsth {
    QString partnerSn, ckSn, uSn, hySn;  // hySn: the member of a till return
    double yfje = 0, sfje = 0, fpje = 0;  // as stored: negative for what goes back
    QString kmmc, note;
    int qk = 0;                           // th_qk
    QString cancelsRestOf;                // th_qxdjh: the sale whose rest 取消出库 cancels
};
void insertApprovedXsth(const QString& number, const QString& date, const ApprovedXsth& h);
