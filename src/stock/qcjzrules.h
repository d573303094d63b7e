#pragma once
#include <QDate>
#include <QString>

#include "core/db/pagedquerymodel.h"

// The rules of the opening stock (TF_Qcjz): a goods' quantity, cost and one batch entered straight
// into a warehouse before any business, with its stock row, batch, opening ledger row (flag "qc",
// no number, party "期初建账"), goods total and prices, and the month row of the day of entry.
// Each entry, change and deletion is one transaction under the posting lock, tested inside it;
// none is made while today or the rows it rewrites lie in a settled year. An entry or change whose
// quantity or cost is no number, below 0 or beyond the figures' limit (figures.h), or whose amount
// is, is refused (DbError) before anything is written.

struct OpeningEntry {
    QString gSn;
    QString ckSn, ckName;
    double sl = 0, cbj = 0;
    QString ph, mjph;  // batch and sterilisation batch as typed
    QDate scrq;        // production date
    QDate yxq;         // expiry: its month is stored, "0000-00" without a batch number
};

// The goods has had business in the warehouse: a ledger row with a document number.
bool openingHadBusiness(const QString& gSn, const QString& ckSn);

// "增加到仓库": refused with "当前仓库中已存在该商品，不能重复建账！" (DbError) when the goods already
// has a stock row there, also one another workstation wrote a moment before.
void addOpening(const OpeningEntry& e);
// "修改数量或成本价": the entry's quantity, cost and batch replace the stored ones; refused with
// "该商品发生过业务，不能修改建账信息！" once the goods has had business there.
void changeOpening(const OpeningEntry& e);
// "删除该商品": the stock row, every batch and the opening ledger row of the goods in the
// warehouse go, and the totals follow; the caller has warned that business is not tested.
void deleteOpening(const QString& gSn, const QString& ckSn);

// The expiry suggested for a production date: the first of its month plus the shelf life.
QDate openingExpiry(const QDate& scrq, int bzqMonths);
// The change dialog's dates from the stored texts: an expiry "0000-00" or a date that does not
// read as one shows today.
QDate openingProductionDate(const QString& scrq);
QDate openingExpiryDate(const QString& yxq);

// Every enabled goods, `gsn` filled when it already has stock in the warehouse.
// Columns: g_sn, g_name, dw_name, gg_name, g_sccs, g_jj, g_bzq, gsn.
PagedSelect openingGoodsQuery(const QString& ckSn, const QString& key = {});
// One row per batch of the enabled goods stocked in the warehouse, with its stock and cost there,
// `ggsn` filled when the goods has had business; by class and goods. Columns: g_sn, g_name,
// gc_sn, gc_name, dw_name, gg_name, kc_sl, kc_cbj, t_ph, t_scrq, t_yxq, t_mjph, g_jj, g_bzq, ggsn.
PagedSelect openingStockQuery(const QString& ckSn, const QString& key = {}, const QString& classSn = {});
