#include "core/doc/dockinds.h"

#include "core/doc/approval.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/ledger/postcgjh.h"
#include "core/ledger/postcgth.h"
#include "core/sysvars.h"
#include "core/ledger/unpostpurchase.h"

namespace {

// A document with goods-in records keeps its approval until those records are deleted.
QString goodsInRefusal(const QString& djh)
{
    if (getSqlVariant(QStringLiteral("select gl_djh from jxc_rksp where j_sn=? limit 1"), {djh}).isNull())
        return {};
    return QStringLiteral("该单据已有入库信息，不能取消审核！请在商品入库单\r\n\r\n中删除该单据的所有信息，然后再取消审核！");
}

}  // namespace

const DocKind& cgjhKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("CJ"),
        .docWord = QStringLiteral("进货单"),
        .header = QStringLiteral("jxc_jhd"),
        .lines = QStringLiteral("jxc_jhsp"),
        .number = QStringLiteral("j_sn"),
        .status = QStringLiteral("j_status"),
        .checker = QStringLiteral("j_checker"),
        .checkDate = QStringLiteral("j_chkrq"),
        .lineTotal = QStringLiteral("jh_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.date = QStringLiteral("j_jhrq"),
                 .partner = QStringLiteral("ghs_sn"),
                 .payable = QStringLiteral("j_yfje"),
                 .paid = QStringLiteral("j_sfje"),
                 .settlement = QStringLiteral("j_jsfs"),
                 .account = QStringLiteral("j_kmmc"),
                 .paidSince = QStringLiteral("j_hkje"),
                 .note = QStringLiteral("j_note"),
                 .source = QStringLiteral("j_sn2"),
                 .invoiceNo = QStringLiteral("j_fpno"),
                 .invoiceAmount = QStringLiteral("j_fpje"),
                 .freight = QStringLiteral("j_yf"),
                 .packing = QStringLiteral("j_bzf"),
                 .whoPays = QStringLiteral("j_yffs")},
        .partner = DocPartner::Supplier,
        .staff = StaffRole::Purchasing,
        .rightGroup = QStringLiteral("cggl"),
        .rightDigit = 1,
        .pendingDigit = 6,
        .unapproveDigit = 6,
        .entryTag = QStringLiteral("cgjh"),
        .callTag = QStringLiteral("jh"),
        .print = {.base = QStringLiteral("cgjh"), .costless = QStringLiteral("cgjh2"), .variables = QStringLiteral("cgjh")},
        .posting = {.mark = [](const QString& n, const QString& checker, const QString& date, const DocApproval* c) { return markCgjhApproved(dm()->ADOConn(), n, checker, date, c); },
                    .post = postApprovedCgjh,
                    // Lines taken over from an order (CD) or a plan carry its number and line key.
                    .sourceLines =
                        [](const QString& n, const QString& flag) {
                            docMarkSourceLines(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), QStringLiteral("id3"), n, flag,
                                               [](const QString& source) {
                                                   return source.startsWith(QLatin1String("CD"))
                                                              ? QStringLiteral("update jxc_cgsp set cg_sele=? where gl_djh=? and id3=?")
                                                              : QStringLiteral("update jxc_cgplansp set cp_sele2=? where gl_djh=? and id3=?");
                                               });
                        },
                    .reversalRefusal = goodsInRefusal,
                    .reversalNotice = [](const QString& n) { return batchNotice(cgjhKind(), n); },
                    .reverse = reversePurchase},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“进退货查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n"
                                      "购单”面板中，进行修改及审核操作！"),
    };
    return kind;
}

const DocKind& cgthKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("CT"),
        .docWord = QStringLiteral("采购退货单"),
        .header = QStringLiteral("jxc_thd"),
        .lines = QStringLiteral("jxc_thsp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("th_status"),
        .checker = QStringLiteral("th_checker"),
        .checkDate = QStringLiteral("th_chkrq"),
        .lineTotal = QStringLiteral("th_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.date = QStringLiteral("th_thrq"),
                 .partner = QStringLiteral("ghs_sn"),
                 .payable = QStringLiteral("th_yfje"),
                 .paid = QStringLiteral("th_sfje"),
                 .settlement = QStringLiteral("th_jsfs"),
                 .account = QStringLiteral("th_kmmc"),
                 .paidSince = QStringLiteral("th_hkje"),
                 .note = QStringLiteral("th_note"),
                 .invoiceNo = QStringLiteral("th_fpno"),
                 .invoiceAmount = QStringLiteral("th_fpje")},
        .negated = true,
        .partner = DocPartner::Supplier,
        .staff = StaffRole::Purchasing,
        .rightGroup = QStringLiteral("cggl"),
        .rightDigit = 2,
        .pendingDigit = 7,
        .unapproveDigit = 7,
        .entryTag = QStringLiteral("cgth"),
        .callTag = QStringLiteral("th"),
        .print = {.base = QStringLiteral("cgth"), .costless = QStringLiteral("cgth2"), .variables = QStringLiteral("cgth")},
        .posting = {.notice = [](const QString& n) { return batchNotice(cgthKind(), n); },
                    .mark =
                        [](const QString& n, const QString& checker, const QString& date, const DocApproval* c) {
                            const CgthApproval confirmed = c ? CgthApproval{c->sfje, c->kmmc, c->note} : CgthApproval{};
                            return markCgthApproved(dm()->ADOConn(), n, checker, date, c ? &confirmed : nullptr);
                        },
                    .post = [](const QString& n, const DocApproval*) { postCgth(n); },
                    .sourceLines =
                        [](const QString& n, const QString& flag) {
                            docMarkSourceLines(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh"), QStringLiteral("id2"), n, flag,
                                               [](const QString&) { return QStringLiteral("update jxc_thtzsp set t_sele=? where gl_djh=? and id2=?"); });
                        },
                    .reversalRefusal = goodsInRefusal,
                    .reverse = reversePurchase},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“进退货查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n"
                                      "退货单”面板中，进行修改及审核操作！"),
    };
    return kind;
}
