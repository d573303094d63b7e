#pragma once
#include <QString>
#include <QVariantList>

// Held sales (挂单): the open sale put aside as a till ticket marked "gd" in jxc_posxsd with its
// lines in jxc_posxssp, and taken back later by any cashier. Holding, recalling and deleting are
// one transaction each, so a failure neither doubles nor loses lines.

// The open sale as the screen holds it when the cashier puts it aside.
struct PosHold {
    QString djh;   // sale number shown
    QString ckSn;  // warehouse
    QString uSn;   // salesperson; "-1" (the all item) counts as none
    QString hyBh;  // card number of the member shown; empty without one
    int mark = 0;  // the till session's mark (PosSale::mark)
};

struct PosHoldResult {
    QString djh;      // number the sale was held under; empty when nothing was held
    QString refusal;  // why nothing was held
};

// Moves the till's open lines of the sale into a held ticket. The ticket keeps the sale's
// number unless another till has it (ownPosNumber), so new sales never draw it again.
PosHoldResult holdPosSale(const PosHold& hold);

struct PosRecallResult {
    QString refusal;  // empty when the lines are back
    QString hySn;     // the member the sale was held with
};

// Brings a held sale back as open lines of the recalling cashier and till (its mark) under its
// number. Only the till whose delete of the held header took the row gets the lines; any other is
// refused.
PosRecallResult recallHeldSale(const QString& djh, int mark);

// Deletes a held sale; the refusal when another till took or deleted it first.
QString deleteHeldSale(const QString& djh);

// Start-up purge: with csPoshooktoday on, the held sales of earlier days of every till go.
// Returns how many were purged.
int delOldGd();

// The held sales list (Q_PosJg) for the period and the member's card number or name containing
// `key`, in id order: gl_djh, pos_xsrq, hybh, hyname, pos_yfje, a_name, hy_sn.
QString heldListSql(const QString& from, const QString& to, const QString& key, QVariantList& params);
// The lines of a held sale (Q_PosJg2): g_sn, g_name, pos_dj, pos_dzl, dhdj, pos_sl, pos_zje.
QString heldLinesSql(const QString& djh, QVariantList& params);

// The member a held sale was held with, with the level, as the sale screen shows it.
struct PosMember;
PosMember heldSaleMember(const QString& hySn);

// The message shown when another till took the held sale first.
inline const QString kHeldTakenText = QStringLiteral("该挂单已被其他收银台取走！");
