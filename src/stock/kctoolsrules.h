#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

#include "core/ledger/goodslist.h"
#include "platform/progress.h"

// The stock tools of the current stock query: the check of stock rows against the closing rows of
// the ledger, the ledger recomputation, the sync of one side onto the other, and the hand
// corrections of a batch's quantity and of the average cost. Each repair is one transaction under
// the postings' lock, so a document approved on another workstation waits for it or goes first.

// A separate goods-in or goods-out step is in use: the book stock kc_zsl is compared, not kc_sl.
bool stockStepsSeparate();

// One goods and warehouse whose stock differs from the closing row of its ledger (greatest
// gl_kdrq, then id).
struct StockMismatch {
    QString gSn, gName, gJm, dwName, ggName, colorName, ckSn, ckName;
    double gPjjj = 0, kcSl = 0, kcZsl = 0, glKc = 0, glKczje = 0;
};

// The check list in goods-code order, then warehouse: rows whose goods code, name, mnemonic,
// model, colour or warehouse name holds `key` (taken literally), in the warehouse `ckSn`
// ("-1" for all).
std::vector<StockMismatch> stockMismatches(const QString& key = {}, const QString& ckSn = QStringLiteral("-1"));

// Rewrites the ledger's running balances of every stock row of the warehouse ("-1": all) from
// `fromDate` by the postings' rule, after dropping the carried-forward and earlier sync opening
// rows; then every goods' total stock g_kc and every stock row's net quantity sold kc_xssl.
// Returns the ledger rows rewritten. Throws DbError (nothing written), also when `progress`
// (thousandths of the whole) asked to stop.
int recomputeLedger(const QString& fromDate, const QString& ckSn, const Progress& progress = {});

// The sync's choices, as the dialog lists them (stockSyncChoices).
QStringList stockSyncChoices();
// Forces one side onto the other for the listed goods and warehouses, every one of them: choice
// as listed by stockSyncChoices. The figures are read again under the lock, so a row a posting
// has set right meanwhile is left alone. Returns the rows changed. Throws DbError, also for the
// ledger side's rows while today lies in a settled year.
int syncStock(int choice, const std::vector<LedgerKey>& listed);

// The outcome of a hand correction: empty, or the refusal to show.
struct CorrectionOutcome {
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};

// Sets the average cost of the goods in one warehouse, or in every one ("-1"): the stock rows,
// the closing ledger row of each warehouse concerned (value = its stock × the average), and the
// goods' g_pjjj/g_cbj: the new cost over all warehouses, or else the book-stock-weighted average
// in the amount decimals (kept when the book stock sums to 0 or less). Refuses a cost that is no
// number, below 0 or past the figures' limit.
CorrectionOutcome setAverageCost(const QString& gSn, const QString& ckSn, double cost);

// Sets the quantity of one batch row; the warehouse's kc_sl becomes the sum of its batches of the
// goods, and g_kc the sum over the warehouses. The operation log names the goods, batch and both
// quantities, in the same transaction.
void setBatchQuantity(qint64 batchId, double quantity);
