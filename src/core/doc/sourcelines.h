#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>

#include "core/doc/gridcolumns.h"

struct DocKind;

// Lines copied from another document (a plan, an order, a notice) into the one being typed, and
// the marks that keep a source line from being taken twice. Each source kind is described once;
// each way of taking its lines into a receiving kind is a SourceTake. The picker dialog
// (sourcepicker.h) and the approval of the receiving kind read these descriptions only.

// A document kind whose approved documents offer their open lines to others.
struct SourceKind {
    QString prefix;   // of its numbers: "CD"; a receiving line's source number tells the kind by it
    QString docWord;  // in messages: "采购订单"
    QString header, lines;                  // jxc_cgd, jxc_cgsp
    QString number = QStringLiteral("gl_djh");  // in the header and the lines
    QString status;                         // 1 once approved: only approved documents are offered
    QString key;                            // the line key a receiving line keeps: id3
    // Header columns the list shows and the copy hands over.
    QString date, amount, checker, checkDate, note, settlement;
    QString warehouse = QStringLiteral("ck_sn");
    QString handler = QStringLiteral("u_sn");
    // A source that names its handler rather than coding it (a notice's signing head): that column.
    QString handlerName;
    QString operatorName = QStringLiteral("a_name");
    QString partnerTable, partnerKey, partnerName, partnerMnemonic;  // jxc_ghsxx, ghs_sn, ghs_name, ghs_jm
    QString amountCaption;                  // "订单金额"
    // The lines grid: each column's field is its select expression over the line (a) and its goods (b).
    QList<GridColumn> lineColumns;
    // The source list where it shows more than the generic one (number, partner, date, warehouse,
    // amount, checker, handler, operator, note): each field a select expression over the header (a),
    // the partner (b) and the warehouse (c); which of them holds the number and the warehouse name.
    QList<GridColumn> listColumns;
    int listNumberColumn = 0, listWarehouseColumn = 3;
    bool countRows = false;  // both lists' first column counts their rows ("记录数：")
};

// A receiving line column and what it takes from the source line: an expression over it, or the
// number or date of the receiving document.
struct SourceCopy {
    enum From { Expression, Number, Date };
    QString column;
    QString expression;
    From from = Expression;
};

// One way of taking a source kind's lines into a receiving kind's documents.
struct SourceTake {
    const SourceKind* source = nullptr;
    QString taken;                  // the source line's mark for this way: 0 open, 1 taken: cg_sele
    const DocKind* target = nullptr;
    // On the receiving lines: the source's number and the source line's key.
    QString linkNumber = QStringLiteral("gl_djh2");
    QString linkKey = QStringLiteral("id3");
    // Always the one who copies, so the lines are his entry.
    QString operatorColumn = QStringLiteral("a_name");
    QList<SourceCopy> copy;         // the other columns
    // Over the source line's own columns (its table named in full): only such lines are copied.
    QString condition;
};

// What a copy hands the receiving window for its header.
struct SourceTaken {
    QString number;  // where the lines went (a fresh number when the shown one was taken)
    QString source;  // the source's number
    QString partnerSn, partnerName, ckName, uName, note;
    int jsfs = 1;
    double yfje = 0, sfje = 0;  // what the copied lines come to
    int lines = 0;
};

// The approved sources with at least one line open for the take, newest first, in the generic
// columns or the kind's listColumns: warehouse code (-1 all), and a key that the number and one of
// partner name, mnemonic or code must both contain.
QString sourceListSql(const SourceTake& take, const QString& ckSn, const QString& key, QVariantList* params);
// The open lines of one source, in the columns of SourceKind::lineColumns.
QString openLinesSql(const SourceTake& take, const QString& source, QVariantList* params);

// Replaces the lines under the shown number (a fresh one of the date when another operator has
// lines there) with the source's open lines, in one transaction, under the copying operator. The
// source's lines stay open until the receiving document is approved. Throws DbError when the
// source is gone.
SourceTaken copySourceLines(const SourceTake& take, const QString& source, const QString& shown, const QString& date);

// In the approval's transaction of a receiving document, on its connection: marks the source
// lines its lines came from taken, each only while still open. A line another document took first
// refuses the approval (ApprovalRefusal naming the source, the goods and this document); a source
// line gone meanwhile is passed over. Lines of sources none of `takes` describes are left alone.
void takeSourceLines(QSqlDatabase db, const QList<const SourceTake*>& takes, const QString& number);
// Taking the approval back: those source lines are open again.
void releaseSourceLines(QSqlDatabase db, const QList<const SourceTake*>& takes, const QString& number);
// A receiving kind's `DocPosting::sourceLines`: takes ("1") or releases its lines' source lines
// through `takes`, asked for them only then (the takes name the kind they are built into).
std::function<void(const QString& number, const QString& flag)> sourceLinesHook(std::function<QList<const SourceTake*>()> takes);

// The source kinds of purchasing and their takes, described in core beside the receipt
// (purchasekinds.cpp): plans into orders and receipts, orders into receipts.
const SourceKind& planSource();
const SourceKind& orderSource();
const SourceTake& planIntoOrder();
const SourceTake& planIntoReceipt();
const SourceTake& orderIntoReceipt();
// The purchase plan and order: one family (purchasekinds.cpp); the order also receives plan lines.
const DocKind& cgplanKind();
const DocKind& cgdKind();

// Return notices as sources: the purchase return notice's lines into purchase returns
// (purchasekinds.cpp), the customer return notice's into customer returns (salekinds.cpp).
// Both notices alike: the partner's table by `customer`.
SourceKind returnNoticeSource(const QString& prefix, const QString& docWord, const QString& header, const QString& lines, bool customer);
const SourceKind& purchaseNoticeSource();
const SourceTake& noticeIntoCgth();
const SourceKind& customerNoticeSource();
const SourceTake& noticeIntoXsth();

// The sales order as a source, and its open lines into sales (salekinds.cpp): the sale line keeps
// the order number in gl_djh2 and the order line's id2 in its ls_dhbz; the order line's ls_dhbz
// says delivered. The copy follows the outbound parameter (csSpck) of the moment.
const SourceKind& salesOrderSource();
const SourceTake& orderIntoSale();
