#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>
#include <QVariantList>

#include "core/db/pagedquerymodel.h"

// What the back office's till reports read and the one thing they write, the day-end. Held sales
// (pos_note "gd") are neither takings nor closed: every list and the day-end leave them out, as
// the member registry does.

// The ticket alias `b` is a ticket that counts (not a held sale).
QString posCountedTicket(const QString& alias = QStringLiteral("b"));

// The cash a ticket of alias `b` left in the drawer: what it came to less what the other tenders
// paid, that is the cash handed over less the change. The stored cash is what was handed over.
QString posCashKept(const QString& alias = QStringLiteral("b"));
// The change the ticket gave out of the drawer: the cash handed over less the cash kept.
QString posChangeGiven(const QString& alias = QStringLiteral("b"));

// A typed search text as the lists take it: trimmed and sanitised; matched literally.
QString posSearchKey(const QString& typed);
// "contains" over the columns, letters in either case, the key taken literally; empty for an
// empty key.
QString posContainsAny(const QStringList& columns, const QString& key, QVariantList& params);

// ---- Day-end ----

// Whether a ticket or return header waits for a day-end.
bool hasUnclosedTickets();

struct PosRjResult {
    QString djh;      // the day-end's number; empty when nothing was written
    QString refusal;  // why not
};

// Closes every unclosed ticket in one transaction: the number is drawn over jxc_rjd (keeping
// `shown` when still free), the tickets are stamped first, then exactly their lines are summed
// per sale day and goods, and their retail sales and sales returns are stamped. Another day-end
// or a till posting meanwhile never leaves a ticket stamped but unsummed.
PosRjResult postPosRj(const QString& shown);

// The day-end list (Q_Posrjd): gl_djh, rj_rq, rj_sl, rj_je, a_name by rj_rq descending.
PagedSelect posRjListQuery(const QDate& d1, const QDate& d2, const QString& key);
// One day-end's lines (Q_Posrjmx1): gl_djh, rj_xsrq, g_sn, g_name, rj_sl, rj_je, a_name by id.
PagedSelect posRjLinesQuery(const QString& djh);
// The till lines behind a day-end line (Q_Posrjmx2): gl_djh, pos_xsrq, g_sn, g_name, pos_dj,
// pos_dzl, pos_sl, pos_zje, a_name, u_name, newest first.
PagedSelect posRjTicketLinesQuery(const QString& djh, const QString& gSn, const QString& day);

// ---- Journal ----

// The ticket list (Q_Poslsz): cashier name contained in a_name and staff code in u_sn; empty
// means all. Only tickets whose salesperson exists are listed.
PagedSelect posLszTicketsQuery(const QDate& d1, const QDate& d2, const QString& cashier, const QString& staffSn);
// The line list (Q_Poslsz2): the key in the ticket number, the member's card number or name.
PagedSelect posLszLinesQuery(const QDate& d1, const QDate& d2, const QString& key);

// ---- Ranking ----

// What the till sold, read from the ledger rows its postings mark (gl_fdmc "99"), net of returns:
// sl, zje, lr and lrl, the margin, given as 0 for the list to compute (statRate). Per goods
// (Q_Posxsph1: g_sn, gname, ...) by code, the key in the code, name or initials; per cashier still
// among the operators (Q_Posxsph2: a_sn, a_name, ...) and per goods class, the class code
// containing `classSn` (Q_Posxsph3: gc_sn, gcname, ...), both by margin, highest first.
PagedSelect posPhGoodsQuery(const QDate& d1, const QDate& d2, const QString& key);
PagedSelect posPhCashierQuery(const QDate& d1, const QDate& d2, const QString& cashier);
PagedSelect posPhClassQuery(const QDate& d1, const QDate& d2, const QString& classSn);

// ---- Goods statistics ----

// Per goods (Q_Postj): g_sn, gname, sl, zje; the key in the goods name, its initials or its code.
PagedSelect posTjQuery(const QDate& d1, const QDate& d2, const QString& key);
// One goods' lines (Q_Postjmx), the line's cashier containing `cashier` (empty: all), newest first.
PagedSelect posTjLinesQuery(const QString& gSn, const QDate& d1, const QDate& d2, const QString& cashier);

// ---- Takings per cashier ----

// A moment of the takings' period as the tickets store it: "yyyy-MM-dd hh:mm:ss".
QString posMoment(const QDate& date, const QTime& time);
// Per cashier still among the operators (Q_Possytj): sn, a_name, yfje, sfje; tickets from `from`
// to `to` ("yyyy-MM-dd hh:mm:ss", both included) whose cashier contains `cashier`.
PagedSelect posSytjQuery(const QString& from, const QString& to, const QString& cashier);
// The tickets of a cashier (Q_Possytj1), the name contained in the ticket's a_name.
PagedSelect posSytjTicketsQuery(const QString& from, const QString& to, const QString& cashier);

// ---- Member till purchases ----

// The filters of the member purchases: the key in the member's card number, name or initials, the
// level code (empty: all) and the ticket kind "XS" or "XT" (empty: both). Only tickets of a member
// with a level are listed.
struct PosHyFilter {
    QDate d1, d2;
    QString key, levelSn, kind;
};
// Q_Hyxftj: gl_djh, pos_xsrq, dlx, hy_bh, hy_name, hl_name, pos_yfje, pos_sfje, pos_mlje, pos_xj,
// pos_czk, pos_yhk, pos_djq, pos_bcjf, a_name, pos_jfye, pos_note, hy_zhje; newest first.
PagedSelect posHyTicketsQuery(const PosHyFilter& f);
// Q_Hyxftj1: the goods of one ticket.
PagedSelect posHyTicketLinesQuery(const QString& djh);
// Q_Hyxftj2: the ledger rows of those tickets with the member, lrl given as 0; newest first.
PagedSelect posHyLedgerQuery(const PosHyFilter& f);

// ---- Cash in and out ----

// The drawer a cash entry counts in, as an SQL expression over the jxc_crk row `alias`: the till that
// wrote it, the till the back office named, or, for a back-office entry naming none, the one till of
// the cashier whose shift (jxc_posshift) was open when it was written; 0 when no till's shift was
// open then or several were, or that shift ended without its handover, so the entry counts in no
// drawer and every till lists it apart. One a printed 交班小票 counted (crk_shift) is that till's.
QString posEntryDrawerSql(const QString& alias);

// A till's shift counts as open while its till's program holds the station's mark (StationHold):
// the shifts of tills gone without ending them (killed, stopped with their machine) end here, after
// the cash entries written so far, as ended by another program (sh_handed kShiftEndedByOthers),
// and such a shift is open again once its till is seen beating, while its station began no shift
// since. Asked before a back-office entry is written, before the back office offers the cashier's
// tills and before a till's handover.
inline constexpr int kShiftEndedByOthers = 2;
void posEndShiftsOfGoneTills();
// The shifts meeting `which` (a condition on jxc_posshift, binding `params`) that another program
// took for ended are open again, each while its station began no shift since.
void posGiveBackShifts(const QString& which, const QVariantList& params = {});

// The entries of the range (Q_Poscrk): gl_djh, crk_rq, rkje, ckje, dnote, a_name, a_name2, syt (the
// till whose drawer holds it, posEntryDrawerSql; empty for none), newest first; the cashier
// contained in a_name (empty: all).
PagedSelect posCrkQuery(const QDate& d1, const QDate& d2, const QString& cashier);

// A till the cashier works at or worked on `day`, as the back office offers it to name for an
// entry: its station and the time of its last ticket that day (empty when it only wrote cash
// entries or its shift is open without a ticket).
struct PosTill {
    int station = 0;
    QString lastTicket;
};
// The cashier's tills with a shift open and those of the day, the one used last first.
QList<PosTill> posCashierTills(const QString& cashier, const QDate& day);

struct PosCrkResult {
    QString djh;      // the number written; empty when nothing was
    QString refusal;  // why not
};
// The typed amount: a number other than 0; the refusal otherwise.
QString checkPosCrkAmount(const QString& typed, double* amount);
// Writes a cash entry of today, "r" in (RK) or "c" out (CK), for the cashier (a_name), numbered
// when written (keeping `shown` while still free); `enteredBy`, who entered or authorised it, is
// kept as a_name2, and the till's `station` (0 from the back office). A back-office entry may name
// the `till` (its station) whose drawer it went into or came out of; 0 names none.
// Returns the number; a settled year refuses it (DbError with the text).
QString writePosCrk(const QString& flag, const QString& shown, double amount, const QString& cashier, const QString& enteredBy,
                    int station, int till = 0);
// A back-office cash entry: the typed amount checked, the operator kept as who entered it, the
// till named or none (0).
PosCrkResult savePosCrk(const QString& flag, const QString& shown, const QString& typed, const QString& cashier, int till = 0);

// ---- Reprint of one ticket ----

struct PosTicketPrint {
    QString templateName;   // the report; empty: nothing to show
    QList<QPair<QString, QString>> variables;
    QString linesSql;       // Q_GoodsPrin, the template's frxDBDataset1
    QVariantList params;
    QString variable(const QString& name) const;
};

// What the reprint of a ticket shows: "XS" sales (posxsd) and "XT" returns (posthd), both read
// from the tickets the till writes, with the ticket's time in kdrq and its due and paid amounts in
// capital numerals in yf and sf; any other number, or one not found, shows nothing.
PosTicketPrint posTicketPrint(const QString& djh);
// The member registry's reprint by number: a ticket as above, or a "DH" redemption (posdhd over
// its lines with the goods' names, kdrq its date).
PosTicketPrint memberDocumentPrint(const QString& djh);
// The member registry's own receipt of a till ticket (hyxp): the receipt settings' titles and
// footers between asterisks (bt1, bt2, jz1, jz2), the number, time, member card and name, the
// amount due with its capital numerals (yfje, dxje), the payment kind (zffs), the cashier, and
// the lines. Nothing for a held sale or a number of no ticket.
PosTicketPrint memberReceiptPrint(const QString& djh);
