#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/db/pagedquerymodel.h"
#include "core/doc/dockind.h"
#include "core/doc/rulecheck.h"

// The drug-loss approval sheet (header jxc_bsspd, lines jxc_bsspsp by gl_djh, prefix "BP"): which
// goods and batches of one warehouse are to be written off and why, with the opinions and signers
// of four departments. Approving switches its status only; approved sheets are what losses import
// (stock/bsby_importrules.h). The window and its dialogs only call these.

const DocKind& bsspKind();

// ---- Saving ----

struct BsspHeader {
    QString date, ckSn, uSn;  // sheet date, warehouse, handler (staff code)
    QString reason;           // 报损原因
    // The four departments: business, quality, finance, general manager; opinion, signer, date.
    QString yjyj, yjr, yjrq, zlyj, zlr, zlrq, glyj, glr, glrq, jlyj, jlr, jlrq;
};
// The save's refusals in order: lines, handler. Empty when it may be saved.
QString bsspSaveRefusal(int lineCount, const QString& handlerText);
// One transaction under a free number; `approveNow` approves it in the same transaction.
QString saveBssp(const QString& shown, const EntryFigures& seen, const BsspHeader& header, bool approveNow);

// ---- Lines ----

struct BsspLineValues {
    double price = 0, quantity = 0;
    QString ph, mjph, yxq, scrq;  // batch, sterilisation batch, expiry month, production date
    QString reason;               // 不合格原因
    QString ghsSn;                // the goods' supplier
};

// Where the edited line lives and which row it is (0 for a new basket row); `number` is the sheet
// of an entry or pending line.
struct BsspLineTarget {
    LineTarget target = LineTarget::NewBasketRow;
    qint64 id = 0;
    QString number;
};

// The stock of the batch in the warehouse: goods, batch, expiry, sterilisation batch and
// production date all equal; invalid when no such batch row exists.
QVariant bsspBatchStock(const QString& gSn, const QString& ckSn, const BsspLineValues& v);
// What other lines claim of the same batch: the sheet's other lines for an entry or pending line,
// every operator's basket rows (but the edited one) for a basket row.
double bsspClaimed(const QString& gSn, const BsspLineTarget& t, const BsspLineValues& v);
// The line editor's checks: a quantity above 0; without a batch number no more; the batch must be
// in the warehouse; quantity and claimed above the batch stock asks with csKc, else refuses.
RuleCheck bsspLineCheck(const QString& gSn, const QString& ckSn, const BsspLineTarget& t, const BsspLineValues& v,
                        const QStringList& agreed);
// Writes where the target says: an entry line, a pending line (the sheet still pending, its totals
// rewritten, in one transaction), a basket row new or changed.
void writeBsspLine(const QString& gSn, const BsspLineTarget& t, const BsspLineValues& v);

// ---- Goods picker ----

struct BsspGoodsQuery {
    QString sql;
    QVariantList params;
};
// Goods with a stock row in the warehouse (kc_sl its stock; only positive ones without csKc), not
// disabled; of one class when `classSn` is not null; the search in name, mnemonic, code or model.
// Columns: g_sn, g_name, dw_name, gg_name, g_pjjj, kc_sl, g_sccs, g_jm.
BsspGoodsQuery bsspPickerGoodsQuery(const QString& ckSn, const QString& classSn, const QString& search);
// The basket into a pending sheet (still pending, totals rewritten), or into the entry.
int copyBsspBasket(const QString& number);
QString copyBsspBasketToEntry(const QString& shown, const QString& date, int* copied);

// ---- Pending sheets ----

// Columns: gl_djh, t_rq, ck_name, u_name, t_zsl, t_yfje, t_bsyy, t_yjyj, t_zlyj, t_glyj, t_jlyj,
// a_name, ck_sn.
QString bsspPendingListSql(const QString& partnerText, const QString& keyText, QVariantList* params);
// Columns: gl_djh, g_sn, g_name, dw_name, gg_name, color_name, g_yjlx, t_dj, t_sl, t_zje, t_bhgyy,
// t_ph, t_yxq, ghs_name, id.
QString bsspPendingLinesSql();
void updateBsspTotals(const QString& number);
QString redatePendingBssp(const QString& oldNumber, const QString& shown, const QString& date);

// ---- Approved sheets ----

// Approved sheets dated from `from` to `to` whose number holds the key, newest first. Columns:
// gl_djh, t_rq, t_zsl, t_yfje, t_bsyy, ck_name, u_name, t_yjyj, t_yjr, t_zlyj, t_zlr, t_glyj,
// t_glr, t_jlyj, t_jlr, t_checker, t_chkrq, a_name.
PagedSelect approvedBsspQuery(const QString& from, const QString& to, const QString& key);
// A sheet's lines in line order, the supplier's name where it still exists. Columns: g_sn, g_name,
// dw_name, gg_name, g_yjlx, t_dj, t_sl, t_zje, t_bhgyy, ghs_name, id.
PagedSelect bsspLinesQuery(const QString& number);
// Lines of the approved sheets of the period, newest first, with their sheet's header. Columns:
// gl_djh, t_rq, g_sn, g_name, gg_name, color_name, g_yjlx, ghs_name, t_dj, t_sl, t_zje, t_bhgyy,
// t_ph, t_yxq, t_bsyy, t_yjyj, t_yjr, t_yjrq, t_zlyj, t_zlr, t_zlrq, t_glyj, t_glr, t_glrq, t_jlyj,
// t_jlr, t_jlrq, ck_name, u_name, id.
PagedSelect approvedBsspLinesQuery(const QString& from, const QString& to, const QString& key);
