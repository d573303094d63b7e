#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/doc/dockind.h"
#include "core/doc/rulecheck.h"
#include "gsp/qualityrules.h"

struct StockPostingKind;

// The unqualified-drug register (TF_Bhgdj, BH, jxc_bhgd/jxc_bhgyp): goods found unqualified move
// from the warehouse where they lie into the unqualified-goods warehouse '100002'. Approving
// books two 'bh' rows per line, into '100002' first, the supplier on both; the receiving
// warehouse's average moves, the goods total does not. No stocktake barrier on any road.

inline const QString kUnqualifiedWarehouse = QStringLiteral("100002");

const DocKind& bhgdjKind();
const StockPostingKind& bhgdjPosting();

// How the register's lines, header and lists are kept (`QualityRules`).
const QualityRules& bhgRules();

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
QString saveBhgdj(const QString& shown, const EntryFigures& seen, const BhgHeader& h);
void updateBhgTotals(const QString& number);

// Pending registers whose supplier (name, mnemonic, code) or number holds the key, newest first;
// a register whose supplier or warehouse is gone stays listed. Columns: a.*, ghs_name, drck, dcck.
QString bhgPendingListSql(const QString& key, QVariantList* params);
// Approved registers dated from..to (to a whole day). Columns as the pending list.
QString bhgDocumentsSql(const QString& from, const QString& to, const QString& key, QVariantList* params);
