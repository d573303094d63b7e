/*
 * Describes the stock documents (transfer, stocktake, loss and overflow) as DocKind values: their
 * tables, columns, rights, texts and posting hooks. Each public function builds its description on
 * the first call and returns the same object from then on. The hooks hold no posting logic; they
 * pass the document number on to the stock posting functions together with the matching
 * StockPostingKind.
 */
#include "core/doc/dockinds.h"

#include "core/doc/approval.h"
#include "core/db/dcomm.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/poststock.h"
#include "core/ledger/stockdocposting.h"
#include "core/sysvars.h"

namespace {

// Reads the stocktake's date with a query built from the kind's own names: select pd_rq from
// jxc_kcpd where gl_djh=?. Names can't be bound, so they are put into the text, while the number
// is bound. It calls stocktakeKind, so it must not run while that static is still being built; the
// barriers call it only later, from inside their lambdas.
QString sheetDate(const QString& djh)
{
    const DocKind& k = stocktakeKind();
    return getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.date, k.header, k.number), {djh});
}

}  // namespace

// The transfer is the one kind here with two warehouses: `warehouse` is the one the goods leave
// (ck_out), `warehouse2` the one they enter (ck_in). Its hooks come ready made from
// stockDocPosting, not from lambdas written here. The print setting is kept as an address, so a
// later change of frxKcdbd is seen without rebuilding the kind.
const DocKind& transferKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("DB"),
        .docWord = QStringLiteral("库存调拨单"),
        .header = QStringLiteral("jxc_kcdbd"),
        .lines = QStringLiteral("jxc_dbsp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("db_status"),
        .checker = QStringLiteral("db_checker"),
        .checkDate = QStringLiteral("db_chkrq"),
        .lineTotal = QStringLiteral("db_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.date = QStringLiteral("db_dbrq"),
                 .warehouse = QStringLiteral("ck_out"),
                 .warehouse2 = QStringLiteral("ck_in"),
                 .note = QStringLiteral("db_note")},
        .staff = StaffRole::Stock,
        .rightGroup = QStringLiteral("kcgl"),
        .rightDigit = 1,
        .pendingDigit = 8,
        .unapproveDigit = 8,
        .entryTag = QStringLiteral("kcdb"),
        .callTag = QStringLiteral("db"),
        .print = {.base = QStringLiteral("kcdbd"), .setting = &frxKcdbd, .variables = QStringLiteral("kcdb")},
        .posting = stockDocPosting(transferPosting),
        .approvedHint = QStringLiteral("保存后如果有问题可以在“库存调拨查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的调拨单，可以在“待审核调\r\n\r\n"
                                      "拨单”面板中，进行修改及审核操作！"),
    };
    return kind;
}

// The sheet keeps two totals apart: `lineTotal` names the money column pd_zje, while `shownTotal`
// and the head's total name the quantity column pd_sl. Both barriers look the date up when they
// are called, so they judge by the date stored at that moment.
const DocKind& stocktakeKind()
{
    // Each hook asks for stocktakePosting() when it runs, not while this object is being built.
    // The post hook leaves its DocApproval argument unused.
    static const DocKind kind{
        .prefix = QStringLiteral("PD"),
        .docWord = QStringLiteral("库存盘点单"),
        .header = QStringLiteral("jxc_kcpd"),
        .lines = QStringLiteral("jxc_kcpdsp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("pd_status"),
        .checker = QStringLiteral("pd_checker"),
        .checkDate = QStringLiteral("pd_chkrq"),
        .lineTotal = QStringLiteral("pd_zje"),
        // The sheet's window shows no money: its footer sums the counted quantity.
        .shownTotal = QStringLiteral("pd_sl"),
        .basket = QStringLiteral("jxc_tempspxf"),
        .head = {.date = QStringLiteral("pd_rq"), .note = QStringLiteral("pd_note"), .total = QStringLiteral("pd_sl")},
        .staff = StaffRole::Stock,
        .rightGroup = QStringLiteral("kcgl"),
        .rightDigit = 2,
        .pendingDigit = 9,
        .unapproveDigit = 9,
        .entryTag = QStringLiteral("kcpd"),
        .callTag = QStringLiteral("kcpd"),
        .print = {.base = QStringLiteral("kcpdd"), .variables = QStringLiteral("kcpd")},
        // A sheet passes only its own fences, never the barrier of other documents.
        .posting = {.barrier = [](const QString& n) { return getPdMsg(n, sheetDate(n)); },
                    .notice = [](const QString& n) { return stockPostingNotice(stocktakePosting(), n); },
                    .post = [](const QString& n, const DocApproval*) { postStockDoc(stocktakePosting(), n); },
                    .reversalBarrier = [](const QString& n) { return getPdMsg2(n, sheetDate(n)); },
                    .confirmReversal = false,
                    .reversalNotice = [](const QString& n) { return stockReversalNotice(stocktakePosting(), n); },
                    .reverse = [](const QString& n) { reverseStockPosting(stocktakePosting(), n); }},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“库存盘点查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n"
                                      "单据”面板中，进行修改及审核操作！"),
    };
    return kind;
}

namespace {

// The loss and the overflow share one window and differ only in their tables, words and sign.
DocKind lossOrOverflowKind(bool loss)
{
    // Prefix of the column names: "bs" gives bs_status, bs_checker, bs_chkrq, bs_zje and bs_note,
    // and "by" gives the same set for the overflow. The date columns, bs_bsrq and by_byrq, are
    // written out in full below.
    const QString p = loss ? QStringLiteral("bs") : QStringLiteral("by");
    const QString word = loss ? QStringLiteral("报损") : QStringLiteral("报溢");
    // A pointer to the function is chosen here and not its result. The lambdas below copy the
    // pointer, so they stay valid after this function returns and ask for the posting kind only
    // when a hook runs.
    const StockPostingKind& (*posting)() = loss ? &lossPosting : &overflowPosting;
    // Both kinds share the basket table, the right group and digits, the tags and the print base,
    // so a change to one of these affects loss and overflow alike. No barrier or reversal barrier
    // is given, which leaves those at the defaults of DocPosting.
    return DocKind{
        .prefix = loss ? QStringLiteral("BS") : QStringLiteral("BY"),
        .docWord = QStringLiteral("商品") + word + QStringLiteral("单"),
        .header = loss ? QStringLiteral("jxc_bsd") : QStringLiteral("jxc_byd"),
        .lines = loss ? QStringLiteral("jxc_bssp") : QStringLiteral("jxc_bysp"),
        .number = QStringLiteral("gl_djh"),
        .status = p + QStringLiteral("_status"),
        .checker = p + QStringLiteral("_checker"),
        .checkDate = p + QStringLiteral("_chkrq"),
        .lineTotal = p + QStringLiteral("_zje"),
        .basket = QStringLiteral("jxc_tempspxf"),
        .head = {.date = loss ? QStringLiteral("bs_bsrq") : QStringLiteral("by_byrq"), .note = p + QStringLiteral("_note")},
        .staff = StaffRole::Stock,
        .rightGroup = QStringLiteral("kcgl"),
        .rightDigit = 3,
        .pendingDigit = 10,
        .unapproveDigit = 10,
        .entryTag = QStringLiteral("bsby"),
        .callTag = QStringLiteral("bsby"),
        .print = {.base = QStringLiteral("bsby"), .costless = QStringLiteral("bsby2"),
                  .variables = loss ? QStringLiteral("spbs") : QStringLiteral("spby")},
        .posting = {.notice = [posting](const QString& n) { return stockPostingNotice(posting(), n); },
                    .post = [posting](const QString& n, const DocApproval*) { postStockDoc(posting(), n); },
                    .reversalNotice = [posting](const QString& n) { return stockReversalNotice(posting(), n); },
                    .reverse = [posting](const QString& n) { reverseStockPosting(posting(), n); }},
        .approvedHint = QStringLiteral("保存后如果有问题可以取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的报损报溢单，可以在“待审核报损\r\n\r\n"
                                      "报溢单”面板中，进行修改及审核操作！"),
    };
}

}  // namespace

const DocKind& lossKind()
{
    // Loss and overflow each keep a static of their own, so the two descriptions have separate
    // addresses that stay valid for the rest of the run.
    static const DocKind kind = lossOrOverflowKind(true);
    return kind;
}

const DocKind& overflowKind()
{
    // False selects the overflow side throughout: prefix BY, tables jxc_byd and jxc_bysp, and
    // overflowPosting in the hooks.
    static const DocKind kind = lossOrOverflowKind(false);
    return kind;
}
