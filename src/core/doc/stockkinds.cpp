#include "core/doc/dockinds.h"

#include "core/doc/approval.h"
#include "core/db/dcomm.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"

namespace {

QString sheetDate(const QString& djh)
{
    const DocKind& k = stocktakeKind();
    return getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.date, k.header, k.number), {djh});
}

}  // namespace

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
        .posting = {.notice = [](const QString& n) { return stockPostingNotice(transferPosting(), n); },
                    .post = [](const QString& n, const DocApproval*) { postStockDoc(transferPosting(), n); },
                    .reversalNotice = [](const QString& n) { return stockReversalNotice(transferPosting(), n); },
                    .reverse = [](const QString& n) { reverseStockPosting(transferPosting(), n); }},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“库存调拨查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的调拨单，可以在“待审核调\r\n\r\n"
                                      "拨单”面板中，进行修改及审核操作！"),
    };
    return kind;
}

const DocKind& stocktakeKind()
{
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
        .basket = QStringLiteral("jxc_tempspxf"),
        .head = {.date = QStringLiteral("pd_rq"), .note = QStringLiteral("pd_note")},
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
                    .reverse = [](const QString& n) { reverseStockPosting(stocktakePosting(), n); }},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“库存盘点查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n"
                                      "单据”面板中，进行修改及审核操作！"),
    };
    return kind;
}
