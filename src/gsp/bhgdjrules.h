#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/doc/dockind.h"
#include "core/doc/rulecheck.h"

struct StockPostingKind;

// The unqualified-drug register (TF_Bhgdj, BH, jxc_bhgd/jxc_bhgyp): goods found unqualified move
// from the warehouse where they lie into the unqualified-goods warehouse '100002'. Approving
// books two 'bh' rows per line, into '100002' first, the supplier on both; the receiving
// warehouse's average moves, the goods total does not. No stocktake barrier on any road.

inline const QString kUnqualifiedWarehouse = QStringLiteral("100002");

const DocKind& bhgdjKind();
const StockPostingKind& bhgdjPosting();

// ---- Lines of both quality registers ----

// Where a line editor's stock test looks: the register's line table with its base quantity and
// the basket column of the same quantity.
struct RegisterLineTables {
    QString lines;          // jxc_bhgyp
    QString lineQuantity;   // t_zsl
    QString basketQuantity; // ts_zsl
};

// What the editor is about to write, for the stock test.
struct RegisterLineProbe {
    LineTarget target = LineTarget::EntryLine;
    QString ckSn;     // the source warehouse
    QString number;   // the register of an entry or pending line
    qint64 rowId = 0; // the line or basket row edited, left out of the quantities taken elsewhere
    QString gSn;
    double sl = 0, factor = 1;
    // The batch exactly as the batch row has it: a copied batch is never filtered.
    QString ph, yxq, scrq, mjph;
};

// The editor's tests in order: a quantity above zero; the batch's stock (a question with
// negative stock allowed, which then skips the last test); the batch exists in the warehouse;
// the quantity with what other lines and baskets already take of the batch.
RuleCheck registerLineCheck(const RegisterLineTables& tables, const RegisterLineProbe& p, const QStringList& agreed);

// ---- Unqualified register lines ----

struct BhgLine {
    QString gSn;
    double sl = 0;       // in the chosen unit
    QString dwName;
    double factor = 1;   // base units per chosen unit
    double dj = 0;       // per chosen unit
    double sl2 = 0;      // quantity supplied
    QString ph, mjph, scrq, yxq;
    QString zlbz, ccjy, bgsh;  // quality standard, factory inspection, report number
    QString jhrq, ysrq;        // purchase and acceptance dates
};

RuleCheck bhgLineCheck(const RegisterLineProbe& p, const QStringList& agreed);
void addBhgBasketRow(const BhgLine& line);
void updateBhgBasketRow(qint64 id, const BhgLine& line);
// An entry line, or a line of the pending register `pendingNumber` while it is still pending.
void updateBhgLine(qint64 id, const BhgLine& line, const QString& pendingNumber = {});
// The operator's basket into the entry (`shown`, or a fresh number of the date when another
// operator holds it) or into a pending register; returns the number the lines went to.
QString confirmBhgBasket(const QString& shown, const QString& date, bool pending);

// Goods the picker offers: enabled goods with a stock row in the warehouse (positive stock unless
// negative stock is allowed), with `classSn` that class only, whose name, mnemonic, code or
// model holds the key; most purchased first. Columns: g_sn, g_name, dw_name, gg_name,
// g_pjjj, kc_sl, g_sccs.
QString bhgGoodsSql(const QString& ckSn, const QString& classSn, const QString& key, QVariantList* params);

// ---- Acceptance drafts ----

// Pending drafts of the supplier and source warehouse dated from..to whose number holds the key,
// newest number first. Columns: gl_djh, t_rq, ghs_name, ck_name, t_zsl, t_yfje, t_checker,
// t_chkrq, a_name, ghs_sn.
QString bhgDraftListSql(const QString& ghsSn, const QString& ckSn, const QString& from, const QString& to, const QString& key,
                        QVariantList* params);
// The drafts' lines with a positive quantity into the entry: lines imported from one of them
// before are replaced, each line remembers its draft in gl_djh2. Returns the number.
QString importBhgDrafts(const QString& shown, const QString& date, const QStringList& drafts);

// ---- Saving, pending and query ----

struct BhgHeader {
    QString ghsSn, ghsName;
    QString date;           // yyyy-MM-dd
    QString ckOut, ckIn = kUnqualifiedWarehouse;
    QString bhgxm;          // unqualified items
    QString tjr, tjrq, zlyj, zlr, zlrq, glyj, glr, glrq, jlyj, jlr, jlrq, yjyj, yjr, yjrq;
};

// The save's checks in order: lines, supplier, submitter. Empty when it may be saved.
QString bhgSaveRefusal(int lineCount, const BhgHeader& h);
// Saves the entry pending, or approved at once with csShdj (no barrier), in one transaction.
QString saveBhgdj(const QString& shown, const BhgHeader& h);
// Rewrites the header's totals from its lines.
void updateBhgTotals(const QString& number);

// Pending registers whose supplier (name, mnemonic, code) or number holds the key, newest first;
// a register whose supplier or warehouse is gone stays listed. Columns: a.*, ghs_name, drck, dcck.
QString bhgPendingListSql(const QString& key, QVariantList* params);
// Approved registers dated from..to (to a whole day). Columns as the pending list.
QString bhgDocumentsSql(const QString& from, const QString& to, const QString& key, QVariantList* params);
// Lines of the approved registers in the range with their header. Columns: a.*, g_name, gg_name,
// color_name, g_yjlx, ghs_name, t_rq, the header's opinions and signers, drck, dcck.
QString bhgLinesSql(const QString& from, const QString& to, const QString& key, QVariantList* params);
