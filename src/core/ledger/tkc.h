#pragma once
#include <QString>
#include <vector>

#include "core/db/preparedsql.h"

// Batch stock (tkc) jxc_tkc: one row per goods, warehouse, batch number, expiry month, production date
// and sterilisation batch. Goods kept without a batch number share one pool per warehouse (all
// rows with t_ph = '', expiry "0000-00"). Rows are never deleted here; a batch may go to zero or
// below. Callers reverse a movement with a negative quantity.

// The identity of a batch as documents carry it.
struct BatchKey {
    QString gSn, ckSn;
    QString yxq;   // expiry "yyyy-MM"
    QString ph;    // batch number, '' for goods without batch
    QString mjph;  // sterilisation batch
    QString scrq;  // production date
};

// The batch movements of a document, written together by run(): the batches found in one query,
// those that exist moved by one statement and the new ones created by another, ending as the
// movements one by one would.
class BatchStock {
public:
    // Adds the quantity to the batch row, creating it dated today when missing.
    void add(BatchKey key, double quantity);
    // Takes the quantity from the batch row; a missing row is created with the negated quantity
    // and dated with the production date.
    void sub(BatchKey key, double quantity);
    // Writes the movements added since the last run. Throws DbError.
    void run();

private:
    struct Move {
        BatchKey key;
        double delta;
        bool taking;
    };
    void move(BatchKey key, double quantity, bool taking);
    std::vector<Move> m_moves;
};

// A zero quantity changes nothing and creates no row.
void addTkc(const QString& gSn, const QString& ckSn, double quantity, const QString& yxq, const QString& ph,
            const QString& mjph, const QString& scrq);
void subTkc(const QString& gSn, const QString& ckSn, double quantity, const QString& yxq, const QString& ph,
            const QString& mjph, const QString& scrq);

// Before a document leaves stock: '' when every batch of document `djh` has enough in warehouse
// `ckSn`, else the question (negative stock allowed by csKc) or the refusal to show. Types: "CJ",
// "CT", "XS", "XT", "DB", "BH", "XH", "XD", "CK"; any other type gives ''. With the outbound step
// (csSpck) each leaves in the batch what approved sales have still to ship (shortBatch), except
// the sales order, which reserves nothing, and the outbound document, which ships those rests.
QString checkTkcsl(const QString& djh, const QString& ckSn, const QString& djType);

// The one batch test of whatever takes goods out of stock. `taken` selects the rows taken, as
// g_sn, ck_sn, ph, yxq, scrq, mjph and sl in base units (null batch fields read as ''); rows of
// one batch are summed, a batch the warehouse has no row of holds nothing and goods without a
// batch number share their warehouse's pool whatever the expiry. With the outbound step (csSpck)
// approved sales keep their goods in the batch until shipped, so what their lines still have to
// ship (ls_sl-ls_cksl-ls_qxsl in the line's unit times g_zhxs, 0 read as 1) is not there to take.
struct BatchTake {
    QString taken;
    QVariantList params;
    QString ownSale;          // a sale whose own lines are not set aside (the sale being weighed)
    bool setsAsideRests = true;  // false: the physical batch alone (what ships the rests themselves)
    // Short only where rests set aside make it so: a kind that goes below zero without asking
    // still asks before it takes what a sale has still to ship.
    bool onlyWhereOwed = false;
};
// The first goods short (batches before the pool, then by goods), else ''.
QString shortBatch(const BatchTake& take);

// The open rests of approved sales per batch as a select of g_sn, ck_sn, ph, yxq, scrq, mjph
// (normalised as shortBatch weighs them) and sl in base units, for the goods `goodsIn` selects
// (its parameters first, then `ownSale`); a sale not yet approved sets aside 0. Empty without the
// outbound step: nothing is set aside.
QString openSaleRestsSql(const QString& goodsIn);

// The batch test's text for goods `gSn` short in its batch: the question when negative stock is
// allowed (csKc), else the refusal; `verb` says what would go below zero ("出库").
QString batchShortageText(const QString& gSn, const QString& verb, bool withProductionDate);

// A stock test before saving or approving: the text to ask (negative stock allowed by csKc) or to
// refuse with; empty when the stock suffices.
struct StockNotice {
    QString text;
    bool question = false;
};

// Stock of the batch with that number and expiry in the warehouse; 0 when there is none.
double getTkcsl(const QString& gSn, const QString& ckSn, const QString& ph, const QString& yxq);

// The open rest of the sale line a (SQL), and the test that a sale line is open (no alias: the
// table's own columns, as the open-line index states it).
QString spckOpenRest(const QString& alias = QStringLiteral("a"));
QString spckIsOpen(const QString& alias = QStringLiteral("a"));
