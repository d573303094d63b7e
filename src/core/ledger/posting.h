#pragma once
#include <QString>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

#include "core/db/preparedsql.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"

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

// What an approved receipt or sale still owes as its posting booked it, an SQL expression over its
// header `a` ("a.") and column prefix `p` ("j_", "ls_"): settled at the amount paid, what was not
// paid was its discount and nothing stays owed; otherwise its payable less what was paid, its
// discount and what was paid against it since.
QString owedSql(const QString& a, const QString& p);

// Appends the payable ("ghs") or receivable ("kh") row of the document and recomputes the
// partner's balances from the document date.
void postPartnerLedger(const PostingHeader& h, const QString& type, const QString& djlx, const QString& djtxt, double yfje,
                       double sfje);

// The invoice register row, only when invoice records are on (csKp).
void postInvoice(const PostingHeader& h, const QString& type, const QString& djlx, const QString& djtxt, double yfje,
                 double sfje);

// Month rows of the document date for the warehouse, and of this month when the date lies earlier:
// each takes the warehouse's stock as its stock rows now hold it.
void postMonthRows(const QString& ckSn, const QString& date);

// The stock rows (jxc_kcsp) of a document's goods and warehouses: read in one query on first use,
// moved in memory line by line as a statement per line would move them, and written back by
// write(): one update of the rows that existed, one insert of those the document created.
class DocStock {
public:
    DocStock();
    // Reads the rows of these goods and warehouses at once; any other is read when first moved.
    void load(const std::vector<std::pair<QString, QString>>& keys);

    // Goods coming in or going back at their purchase cost (receipts, and purchase returns with
    // negative quantities and amounts): physical and book stock move by the quantity. The cost
    // becomes (book value + amount) / (book stock + quantity) in the amount decimals, or `dj`
    // when book stock is not above zero afterwards; a missing row is created at `dj`.
    void receive(const QString& gSn, const QString& ckSn, double sl, double je, double dj);
    // The inverse of receive: the cost loses the amount again, `dj` when no stock remains; a
    // missing row stays missing.
    void unreceive(const QString& gSn, const QString& ckSn, double sl, double je, double dj);
    // Goods leaving for a customer or coming back from one (sales, and customer returns with
    // negative quantities): book stock falls and the sold quantity grows by `sl`, physical stock
    // falls by `shipped`; the cost stays. A missing row is created with those movements at `cbj`
    // when `create`, else it stays missing.
    void sell(const QString& gSn, const QString& ckSn, double sl, double shipped, double cbj, bool create = true);
    // Goods leaving physically for a sale booked before (outbound shipments): physical stock
    // moves by `sl`, book stock, sold quantity and cost stay; a missing row stays missing.
    void ship(const QString& gSn, const QString& ckSn, double sl);
    // Physical and book stock move by `sl`, the cost stays; a missing row is created at `cost`
    // when `create`, else it stays missing.
    void moveQuantity(const QString& gSn, const QString& ckSn, double sl, bool create, double cost);

    void write();

private:
    struct Row {
        QString gSn, ckSn;
        bool exists = false;   // in the table before the document
        bool present = false;  // in the table now
        bool changed = false;
        double sl = 0, zsl = 0, xssl = 0, cbj = 0;
    };
    Row& row(const QString& gSn, const QString& ckSn);
    double stored(double v) const;

    SqlEngine m_engine;
    std::vector<Row> m_rows;
    QHash<QString, size_t> m_index;
};

// The goods rows (jxc_goods) of a document: movements gathered per goods and written by write()
// in one statement; the average costs over all warehouses, where asked for, are read in one query
// after the stock rows were written.
class DocGoods {
public:
    // The goods total g_kc.
    void addStock(const QString& gSn, double quantity);
    // The purchase count g_cgpl (a return counts -1) and the sales count g_xspl.
    void countPurchase(const QString& gSn, int lines);
    void countSale(const QString& gSn, int lines);
    // The last purchase price and supplier.
    void lastPurchase(const QString& gSn, double dj, const QString& ghsSn);
    // The average cost g_pjjj over all warehouses' stock rows, or `fallback` when the goods' book
    // stock is not above zero.
    void average(const QString& gSn, double fallback);

    void write();

private:
    struct Goods {
        QString gSn;
        double kc = 0;
        int cgpl = 0, xspl = 0;
        QVariant scjj, ghsSn, fallback;
    };
    Goods& goods(const QString& gSn);

    std::vector<Goods> m_goods;
    QHash<QString, size_t> m_index;
    bool m_kc = false, m_cgpl = false, m_xspl = false, m_last = false, m_average = false;
};
