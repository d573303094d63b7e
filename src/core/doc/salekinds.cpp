#include "core/doc/dockinds.h"

#include "core/doc/approval.h"
#include "core/db/datamodule.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/unpostsales.h"
#include "core/sysvars.h"


const DocKind& spxsKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("XS"),
        .docWord = QStringLiteral("销售单"),
        .header = QStringLiteral("jxc_lsxsd"),
        .lines = QStringLiteral("jxc_lsxssp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("ls_status"),
        .checker = QStringLiteral("ls_checker"),
        .checkDate = QStringLiteral("ls_chkrq"),
        .lineTotal = QStringLiteral("ls_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.date = QStringLiteral("ls_xsrq"),
                 .partner = QStringLiteral("kh_sn"),
                 .payable = QStringLiteral("ls_yfje"),
                 .paid = QStringLiteral("ls_sfje"),
                 .settlement = QStringLiteral("ls_jsfs"),
                 .account = QStringLiteral("ls_kmmc"),
                 .paidSince = QStringLiteral("ls_hkje"),
                 .note = QStringLiteral("ls_note"),
                 .source = QStringLiteral("gl_djh2"),
                 .invoiceNo = QStringLiteral("ls_fpno"),
                 .invoiceAmount = QStringLiteral("ls_fpje"),
                 .freight = QStringLiteral("ls_yf"),
                 .packing = QStringLiteral("ls_bzf"),
                 .whoPays = QStringLiteral("ls_yffs")},
        .partner = DocPartner::Customer,
        .staff = StaffRole::Sales,
        .rightGroup = QStringLiteral("xsgl"),
        .rightDigit = 1,
        .pendingDigit = 7,
        .unapproveDigit = 7,
        // The till numbers its sales in its own line tables from the same series.
        .sharedNumbers = {QStringLiteral("jxc_posxssp"), QStringLiteral("jxc_lsxssptemp")},
        .entryTag = QStringLiteral("spxs"),
        .callTag = QStringLiteral("xs"),
        .print = {.base = QStringLiteral("spxs"), .setting = &frxSpxs, .variables = QStringLiteral("spxs")},
        .posting = {.notice = [](const QString& n) { return batchNotice(spxsKind(), n); },
                    .mark = [](const QString& n, const QString& checker, const QString& date, const DocApproval* c) { return markSpxsApproved(dm()->ADOConn(), n, checker, date, c); },
                    .post = [](const QString& n, const DocApproval*) { postApprovedSpxs(n); },
                    // Lines taken over from a sales order carry its number and line key.
                    .sourceLines =
                        [](const QString& n, const QString& flag) {
                            docMarkSourceLines(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("ls_dhbz"), n, flag,
                                               [](const QString&) { return QStringLiteral("update jxc_xssp set ls_dhbz=? where gl_djh=? and id2=?"); });
                        },
                    .reversalRefusal = saleOutboundRefusal,
                    .reverse = reverseSale},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“销售退货查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售单，可以在“待审核销\r\n\r\n"
                                      "售单”面板中，进行修改及审核操作！"),
    };
    return kind;
}

const DocKind& xsthKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("XT"),
        .docWord = QStringLiteral("销售退货单"),
        .header = QStringLiteral("jxc_xsthd"),
        .lines = QStringLiteral("jxc_xsthsp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("th_status"),
        .checker = QStringLiteral("th_checker"),
        .checkDate = QStringLiteral("th_chkrq"),
        .lineTotal = QStringLiteral("th_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.date = QStringLiteral("th_xsrq"),
                 .partner = QStringLiteral("kh_sn"),
                 .payable = QStringLiteral("th_yfje"),
                 .paid = QStringLiteral("th_sfje"),
                 .settlement = QStringLiteral("th_jsfs"),
                 .account = QStringLiteral("th_kmmc"),
                 .paidSince = QStringLiteral("th_hkje"),
                 .note = QStringLiteral("th_note"),
                 .invoiceNo = QStringLiteral("th_fpno"),
                 .invoiceAmount = QStringLiteral("th_fpje")},
        .negated = true,
        .partner = DocPartner::Customer,
        .staff = StaffRole::SalesReturn,
        .rightGroup = QStringLiteral("xsgl"),
        .rightDigit = 2,
        .pendingDigit = 8,
        .unapproveDigit = 8,
        .sharedNumbers = {QStringLiteral("jxc_posthsp")},
        .entryTag = QStringLiteral("xsth"),
        .callTag = QStringLiteral("xsth"),
        .print = {.base = QStringLiteral("xsth"), .setting = &frxXsth, .variables = QStringLiteral("xsth")},
        .posting = {.mark =
                        [](const QString& n, const QString& checker, const QString& date, const DocApproval* c) {
                            const XsthApproval confirmed = c ? XsthApproval{c->sfje, c->kmmc, c->note} : XsthApproval{};
                            return markXsthApproved(dm()->ADOConn(), n, checker, date, c ? &confirmed : nullptr);
                        },
                    .post = [](const QString& n, const DocApproval*) { postXsth(n); },
                    .sourceLines =
                        [](const QString& n, const QString& flag) {
                            docMarkSourceLines(QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh"), QStringLiteral("id2"), n, flag,
                                               [](const QString&) { return QStringLiteral("update jxc_xsthtzsp set t_sele=? where gl_djh=? and id2=?"); });
                        },
                    .reversalRefusal = saleOutboundRefusal,
                    // Taking the returned goods out again needs them in their batches.
                    .reversalNotice = [](const QString& n) { return batchNotice(xsthKind(), n); },
                    .reverse = reverseSale},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“销售退货查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n"
                                      "退货单”面板中，进行修改及审核操作！"),
    };
    return kind;
}
