#pragma once
#include <QString>
#include <QStringList>

#include "core/db/preparedsql.h"
#include "platform/dberror.h"

// The steps the document postings share: reading the header with its names, the cash journal
// row, the payable or receivable, the invoice register, freight and packing, and the month rows.
// Each posting (purchase receipt, and in the same way returns and sales) runs them in one
// transaction and the operator is told when anything fails.

// A posting that cannot be made: the document or something it refers to is missing. Nothing of
// the posting has been written when the caller sees it.
class PostingError : public DbError {
public:
    using DbError::DbError;
};

// Postings and ledger recomputations read running values and write new ones, so two of them on
// the same goods or account must not interleave. SQLite's write lock (BEGIN IMMEDIATE) already
// serialises them; on PostgreSQL each takes this transaction-level advisory lock first.
inline constexpr qint64 kPostingLockKey = 0x4c45444745520001LL;
void lockPostings();

// How a document kind keeps its header.
struct DocShape {
    QString docName;       // for messages: "进货单"
    QString header;        // header table
    QString number;        // its number column
    QString partnerTable;  // jxc_ghsxx or jxc_khxx
    QString partnerKey;    // ghs_sn or kh_sn, in the header and the partner table
    QString partnerName;   // ghs_name or kh_name
    QString partnerWord;   // for messages: "供货商" or "客户"
    // Header expressions over alias a for: date, payable, paid, settlement mode, account,
    // invoice amount, invoice number, freight, packing, who pays freight, note, source number.
    // A kind without a field gives a constant ("0", "''").
    QStringList fields;
};

// A document header as the postings read it.
struct PostingHeader {
    QString djh, date;
    QString partnerSn, partnerName, ckSn, ckName, uSn, uName;
    double yfje = 0, sfje = 0;
    bool settledAtPaid = false;  // settlement mode 0: the unpaid rest was a discount
    QString kmmc;
    double fpje = 0;
    QString fpno;
    double yf = 0, bzf = 0;
    QString yffs, note, djh2;
};

// Reads the header joined with its staff member, partner and warehouse. Throws PostingError
// naming what is missing when the document or any of the three does not exist.
PostingHeader readPostingHeader(const DocShape& shape, const QString& djh);

// Appends an approved cash journal row on the header's account and recomputes the account.
// `amount` is signed: positive money in, negative money out. With `freightWord` ("采购单",
// "销售单") the document's freight and packing paid by this company ("我方付运费") follow: an
// expense and a journal row for each amount above zero.
void postCashJournal(const PostingHeader& h, const QString& kind, double amount, const QString& freightWord = {});

// Appends the payable ("ghs") or receivable ("kh") row of the document and recomputes the
// partner's balances from the document date.
void postPartnerLedger(const PostingHeader& h, const QString& type, const QString& djlx, const QString& djtxt, double yfje,
                       double sfje);

// The invoice register row, only when invoice records are on (csKp).
void postInvoice(const PostingHeader& h, const QString& type, const QString& djlx, const QString& djtxt, double yfje,
                 double sfje);

// Month rows of the document date for the warehouse.
void postMonthRows(const QString& ckSn, const QString& date);

// Goods coming in or going back at their purchase cost (receipts, and purchase returns with
// negative quantities and amounts): the warehouse stock row with its moving-average cost and the
// goods' average over all warehouses. Statements are prepared once per posting.
class PurchaseStock {
public:
    // Adds the quantity to physical and book stock. The cost becomes (book value + amount) /
    // (book stock + quantity) in the amount decimals, or `dj` when book stock is not above zero
    // afterwards; a missing row is created at `dj`.
    void receive(const QString& gSn, const QString& ckSn, double sl, double je, double dj);
    // The goods' average cost over all warehouses, or `fallback` when its book stock is not above
    // zero.
    double goodsAverage(const QString& gSn, double fallback);
    // After a receipt line: goods total, purchase count, last purchase price and supplier, average.
    void receiptGoods(const QString& gSn, double sl, double dj, const QString& ghsSn);
    // After a return line (`sl` negative): goods total and average, purchase count down by one;
    // the last purchase price and supplier stay those of the last receipt.
    void returnGoods(const QString& gSn, double sl, double dj);

private:
    PreparedSql m_stock{QStringLiteral("select kc_zsl, kc_cbj from jxc_kcsp where ck_sn=? and g_sn=?")};
    PreparedSql m_insertStock{QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) values (?,?,0,?,?,?)")};
    PreparedSql m_updateStock{QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+?, kc_zsl=coalesce(kc_zsl,0)+?, kc_cbj=? "
                                             "where ck_sn=? and g_sn=?")};
    PreparedSql m_average{QStringLiteral("select sum(kc_cbj*kc_zsl), sum(kc_zsl) from jxc_kcsp where g_sn=?")};
    PreparedSql m_receiptGoods{QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?, g_cgpl=coalesce(g_cgpl,0)+1, g_scjj=?, "
                                              "ghs_sn=?, g_pjjj=? where g_sn=?")};
    PreparedSql m_returnGoods{QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?, g_cgpl=coalesce(g_cgpl,0)-1, g_pjjj=? "
                                             "where g_sn=?")};
};

// Goods leaving for a customer or coming back from one (sales, and customer returns with negative
// quantities): book stock and the sold quantity always move, physical stock and the goods total
// only by what was shipped; the average cost is never changed. Statements are prepared once per
// posting.
class SaleStock {
public:
    // Book stock falls and the sold quantity grows by `sl`; physical stock falls by `shipped`. A
    // missing row is created with those movements at `cbj`, the line's cost per base unit.
    void sell(const QString& gSn, const QString& ckSn, double sl, double shipped, double cbj);
    // After a sale or return line: the goods total falls by what was shipped, the sales count grows.
    void saleGoods(const QString& gSn, double shipped);

private:
    PreparedSql m_updateStock{QStringLiteral("update jxc_kcsp set kc_xssl=coalesce(kc_xssl,0)+?, kc_sl=coalesce(kc_sl,0)-?, "
                                             "kc_zsl=coalesce(kc_zsl,0)-? where ck_sn=? and g_sn=?")};
    PreparedSql m_insertStock{QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) values (?,?,?,?,?,?)")};
    PreparedSql m_saleGoods{QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)-?, g_xspl=coalesce(g_xspl,0)+1 where g_sn=?")};
};
