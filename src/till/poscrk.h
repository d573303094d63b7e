#pragma once
#include <QString>

// Cash put into the till drawer or taken out of it outside a sale (jxc_crk), and the supervisor
// authorisation that guards it and the till's customer return.

// Who authorised: the operator's name and role; both empty when nobody did.
struct PosAuthority {
    QString name;
    QString roleSn;
    QString refusal;  // why the typed password was refused
};

// Any operator authorises with his or her own password; the role is returned, not tested.
PosAuthority authorisePos(const QString& operatorName, const QString& password);

// The typed amount as a number; false when the text is no number. 0 and negative amounts count.
bool parseCashAmount(const QString& text, double* amount);

enum class PosCashKind { In, Out };

struct PosCashResult {
    QString djh;      // the number written; empty when nothing was
    QString refusal;  // why nothing was written
};

// Writes a cash-in ("RK", flag "r") or cash-out ("CK", flag "c") entry of today for the cashier,
// numbered when it is saved so no other workstation can hold the number; `authoriser` is kept as
// who authorised it.
PosCashResult saveCashEntry(PosCashKind kind, const QString& amountText, const QString& authoriser);
// The number an entry would get now, to show while the amount is typed.
QString nextCashNumber(PosCashKind kind);
