#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/doc/dockind.h"
#include "core/doc/rulecheck.h"

// The till's gift handout "赠送赠品": items of the gift stock (jxc_zpxx) given against a paid till
// sale. The till's lines are rows of jxc_zszp under a "ZS" number, the cashier and the till
// session's mark (`mark`, tilllines.h); confirming saves them as one jxc_zsd document and lowers
// each item's stock, in one transaction. A sale gets one handout.

struct DocKind;
// The handout as the document kit numbers it for the till of that mark: header jxc_zsd, lines
// jxc_zszp, no approval.
DocKind zszpKind(int mark);

// The number a new handout shows; the till's lines left under it from before are dropped.
QString newHandoutNumber(int mark);

// A paid sale ticket of the till, not a held sale nor a return.
struct HandoutSale {
    QString djh;
    double yfje = 0;
    bool found() const { return !djh.isEmpty(); }
};
struct HandoutSaleLookup {
    HandoutSale sale;
    QString refusal;  // no such sale, it had its handout, or all its goods came back
};
HandoutSaleLookup findHandoutSale(const QString& typed);

// The item whose code or initials are typed, the first by id when several match.
struct GiftItem {
    QString sn, name;
    double stock = 0;
    bool found() const { return !sn.isEmpty(); }
};
GiftItem findGiftItem(const QString& typed);

// Adds a line of one piece of the item under the shown number (or the next free one when another
// till holds it); returns the number the lines are under now.
QString addHandoutLine(const QString& shown, const QString& zpSn, int mark);
// Sets a line's quantity: a whole number above 0. Returns the refusal, or the empty text.
QString changeHandoutQuantity(qint64 lineId, const QString& typed, int mark);
void deleteHandoutLine(qint64 lineId, int mark);
// Drops the till's unsaved lines under the number.
void dropHandoutLines(const QString& number, int mark);
int handoutLineCount(const QString& number, int mark);
// The lines as the window shows them, read with them: how many, and the quantity they give.
EntryFigures handoutFigures(const QString& number, int mark);

// The question before an item's stock goes below 0 at saving.
QString handoutShortQuestion(const QString& name, double stock);

// Saves the till's lines under the number as the handout of the sale, in one transaction under
// the number lock: refused when the sale has a handout or all its goods came back by then; an
// item whose stock would go below 0 asks first, unless the cashier took it at stock 0 or below
// already (`takenShort`). `saved` gets the number written.
RuleCheck saveHandout(const QString& number, int mark, const EntryFigures& seen, const QString& saleDjh, const QSet<QString>& takenShort,
                      const QStringList& agreed, QString* saved);

// The lines of the number, cashier and till: zp_sn, zp_name, stock, zp_sl, id.
QString handoutLinesSql(const QString& number, QVariantList& params, int mark);
