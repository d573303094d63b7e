#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/doc/dockind.h"
#include "core/doc/rulecheck.h"
#include "gsp/bhgdjrules.h"

struct StockPostingKind;

// The drug destruction register (TF_Ypxhdj, XH, jxc_xhd/jxc_xhsp): goods leave one warehouse to
// be destroyed, each line naming the supplier it was bought from. Approving books one 'xh' row
// per line with the positive quantity (the flag makes it a decrease): stock, book stock, goods
// total, batch and month rows go down, the average cost stays. No stocktake barrier.

const DocKind& ypxhdjKind();
const StockPostingKind& ypxhdjPosting();

// One line in the goods' base unit.
struct XhLine {
    QString gSn;
    double sl = 0, dj = 0;
    QString ph, mjph, scrq, yxq;
    QString bhgyy, bz;  // unqualified reason, note
    QString ghsSn;      // the supplier chosen in the picker
};

RuleCheck xhLineCheck(const RegisterLineProbe& p, const QStringList& agreed);
void addXhBasketRow(const XhLine& line);
void updateXhBasketRow(qint64 id, const XhLine& line);
void updateXhLine(qint64 id, const XhLine& line, const QString& pendingNumber = {});
QString confirmXhBasket(const QString& shown, const QString& date, bool pending);

// Goods the picker offers: enabled goods on an approved receipt of the supplier with a stock row
// in the warehouse (positive stock unless negative stock is allowed), with `classSn` that class
// only, most purchased first. Columns: g_sn, g_name, dw_name, gg_name, g_pjjj, kc_sl, g_sccs.
QString xhGoodsSql(const QString& ghsSn, const QString& ckSn, const QString& classSn, QVariantList* params, const QString& key = {});

struct XhHeader {
    QString date;  // yyyy-MM-dd
    QString ckSn;
    QString xhyy, xhfs, xhdd, ysgj, ysr, xhxcqk, zxryj, xhjdyj, yjyj;
    QString zxr, zxrq, jdr, jdrq;
};

// The save's checks in order: lines, executor. Empty when it may be saved.
QString xhSaveRefusal(int lineCount, const XhHeader& h);
QString saveYpxhdj(const QString& shown, const XhHeader& h);
void updateXhTotals(const QString& number);

// Pending registers whose number holds the key, newest first; a register whose warehouse is gone
// stays listed. Columns: a.*, ck_name.
QString xhPendingListSql(const QString& key, QVariantList* params);
QString xhDocumentsSql(const QString& from, const QString& to, const QString& key, QVariantList* params);
// Lines of the approved registers dated from..to whose number or line supplier (name, mnemonic,
// code) holds the key, with the header's texts and the warehouse name.
QString xhLinesSql(const QString& from, const QString& to, const QString& key, QVariantList* params);
// One register's lines with their goods and each line's supplier (empty when gone).
QString xhRegisterLinesSql(const QString& number, QVariantList* params);
