#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/doc/dockind.h"
#include "core/doc/rulecheck.h"

struct BatchEditorLine;
struct StockPostingKind;

// The rules both quality registers (the unqualified-drug and the destruction register) share:
// goods picked per batch into the operator's basket (jxc_tempspxf2), then into the register's
// lines; the header saved from the form under the grid; the pending and approved lists. What
// one register is lies in its `QualityRules`.

// A line column of the register's own, staged in a basket column while it is picked.
struct QualityLineColumn {
    enum class Kind { Number, Text, Date };
    Kind kind;
    const char* line;
    const char* basket;
};

// One register's rules; the registers differ only here.
struct QualityRules {
    const DocKind& (*kind)();
    // What one register is called ("登记单") and the tab of the approved ones ("不合格药品登记表").
    QString noun, registerTitle;
    // Lines in a chosen unit (dw_name, g_zhxs, the base quantity in t_zsl), or in the goods' base unit.
    bool units = false;
    // Each line keeps the supplier it was picked under (ghs_sn); the picker then lists only goods an
    // approved receipt of that supplier brought.
    bool supplierPerLine = false;
    // The kind's own line columns, in the order its editor lists its own boxes; texts are
    // sanitised by `clean` and cut to both columns.
    QList<QualityLineColumn> own;
    QString (*clean)(const QString&) = nullptr;
    // The header's source and second warehouse columns (none: null).
    const char* warehouse = nullptr;
    const char* warehouse2 = nullptr;
    // The signer a register needs before it is saved, and what is said without one.
    const char* signer = nullptr;
    QString noSigner;
    // The registers with their joins (`a`, ending before its where) and the columns a key is
    // looked for in; the lines with their header `c` (ending in a where on c.t_status=1 and the
    // period's two parameters) and their key columns.
    QString registers;
    QStringList registerKeys;
    QString lines;
    QStringList lineKeys;
};

// The kind as both registers keep it (gl_djh, t_status, t_checker and t_chkrq, totals in t_zje,
// staged in jxc_tempspxf2, dated t_rq) with the hints that name the register, over what `kind`
// gives of its own.
DocKind qualityDocKind(const QualityRules& r, DocKind kind);
// Its posting: the lines' t_sl, t_dj and t_zje, the flag of its call tag, the kind of its prefix,
// the logs naming its word; the legs and the rest are the kind's.
StockPostingKind qualityPosting(const DocKind& kind);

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
// The same on the register's lines; a register without units counts base units whatever factor
// is handed in.
RuleCheck qualityLineCheck(const QualityRules& r, const RegisterLineProbe& p, const QStringList& agreed);

// A line as the editor typed it into the operator's basket (a new row, or the row `id`), or into
// an entry line or a line of the register `pendingNumber` while it is still pending.
void addQualityBasketRow(const QualityRules& r, const BatchEditorLine& line);
void updateQualityBasketRow(const QualityRules& r, qint64 id, const BatchEditorLine& line);
void updateQualityLine(const QualityRules& r, qint64 id, const BatchEditorLine& line, const QString& pendingNumber = {});
// The operator's basket into the entry (`shown`, or a fresh number of the date when another
// operator holds it) or into a pending register; returns the number the lines went to.
QString confirmQualityBasket(const QualityRules& r, const QString& shown, const QString& date, bool pending);

// Goods the picker offers: enabled goods with a stock row in the warehouse (positive stock unless
// negative stock is allowed), brought by an approved receipt of `ghsSn` where lines keep their
// supplier, with `classSn` that class only, whose name, mnemonic, code or model holds the key;
// most purchased first. Columns: g_sn, g_name, dw_name, gg_name, g_pjjj, kc_sl, g_sccs.
QString qualityGoodsSql(const QualityRules& r, const QString& ghsSn, const QString& ckSn, const QString& classSn, const QString& key,
                        QVariantList* params);

// A header value as the form gives it: a typed text (sanitised), a signer's name or a date.
struct RegisterValue {
    enum class Kind { Text, Name, Date };
    Kind kind;
    QString column, value;
};

struct RegisterHeader {
    QString partnerSn, partnerName;
    QString date;  // yyyy-MM-dd
    QString warehouse, warehouse2;
    QList<RegisterValue> values;
};

// The save's checks in order: lines, the supplier where the kind has one, the signer. Empty when
// it may be saved.
QString qualitySaveRefusal(const QualityRules& r, int lineCount, const RegisterHeader& h);
// Saves the entry pending, or approved at once with csShdj (no barrier), in one transaction.
QString saveQualityRegister(const QualityRules& r, const QString& shown, const EntryFigures& seen, const RegisterHeader& h);
// Rewrites the header's totals (t_zsl, t_yfje) from its lines.
void updateQualityTotals(const QualityRules& r, const QString& number);

// Pending registers whose key columns hold the key, newest first; a register whose supplier or
// warehouse is gone stays listed.
QString qualityPendingSql(const QualityRules& r, const QString& key, QVariantList* params);
// Approved registers dated from..to (to a whole day), and their lines.
QString qualityDocumentsSql(const QualityRules& r, const QString& from, const QString& to, const QString& key, QVariantList* params);
QString qualityLinesSql(const QualityRules& r, const QString& from, const QString& to, const QString& key, QVariantList* params);
