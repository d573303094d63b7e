#include "purchase/cgthrules.h"

#include "core/doc/approval.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/docsource.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "platform/dberror.h"
#include "purchase/purchaserules.h"

namespace {

QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

const ReturnSource& receipt()
{
    static const ReturnSource source{cgjhKind().header, cgjhKind().number, QStringLiteral("j_th"), QStringLiteral("j_dhdid")};
    return source;
}

}  // namespace

QString cgthSaveRefusal(int lineCount, const QString& supplierText, const QString& userText, const QString& warehouseText)
{
    if (lineCount <= 0)
        return QStringLiteral("单据中没有业务发生，不能保存！");
    if (supplierText.trimmed().isEmpty())
        return QStringLiteral("请选择供货商！");
    if (userText.isEmpty())
        return QStringLiteral("请选择经办人！");
    if (warehouseText.isEmpty())
        return QStringLiteral("请选择仓库！");
    return {};
}

StockNotice cgthSaveStockNotice(const QString& djh, const QString& ckSn)
{
    StockNotice n;
    n.question = isTrue(csKc);
    const QVariant missing = getSqlVariant(
        QStringLiteral("select b.g_name from jxc_thsp a, jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? and a.a_name=? "
                       "and not exists (select 1 from jxc_kcsp k where k.g_sn=a.g_sn and k.ck_sn=?) order by a.id limit 1"),
        {djh, s(adminName), ckSn});
    if (missing.isValid()) {
        const QString name = sqlText(missing);
        n.text = n.question ? QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’不存在，\r\n\r\n退货将会出现负库存，是否继续？")
                            : QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’库存不足，\r\n\r\n不能退货。");
        return n;
    }
    n.text = checkTkcsl(djh, ckSn, QStringLiteral("CT"));
    return n;
}

QString saveCgth(const QString& shownNumber, const CgthHeader& h, bool approveNow, const QString& sourceReceipt)
{
    const QString fpno = fitText(cgthKind().header, cgthKind().head.invoiceNo, h.fpno.trimmed());
    auto writeHeader = [&](const QString& djh) {
        insertRow(cgthKind().header, {{"gl_djh", djh},
                                              {"ghs_sn", s(h.partnerSn)},
                                              {"ck_sn", s(h.ckSn)},
                                              {"th_thrq", s(h.date)},
                                              {"th_yfje", roundStored(-h.yfje)},
                                              {"th_sfje", roundStored(-h.sfje)},
                                              {"th_hkje", 0},
                                              {"u_sn", s(h.uSn)},
                                              {"th_note", fitText(h.note.trimmed(), kDocNoteWidth)},
                                              {"th_status", 0},
                                              {"th_checker", QStringLiteral("")},
                                              {"th_chkrq", QStringLiteral("")},
                                              {"th_jsfs", 1},
                                              {"th_kmmc", s(h.kmmc)},
                                              {"th_fpno", fpno},
                                              {"th_fpje", roundStored(-h.fpje)},
                                              {"a_name", s(adminName)},
                                              {"th_qk", 0}});
        // The receipt is marked with the number the return really got.
        if (!sourceReceipt.isEmpty())
            markReturnSource(receipt(), sourceReceipt, djh);
    };
    std::function<void(const QString&)> approve;
    if (approveNow)
        approve = [](const QString& djh) { approveOnSaving(cgthKind(), djh); };
    return docSave(cgthKind(), shownNumber, h.date, writeHeader, approve);
}

QString cgthPendingListSql(const QString& supplierText, const QString& keyText, QVariantList* params)
{
    params->clear();
    return QStringLiteral("select a.gl_djh,a.th_thrq,b.ghs_name,c.ck_name,a.th_yfje,a.th_sfje,a.th_kmmc,d.u_name,a.a_name,a.th_note,"
                          "a.ghs_sn,a.ck_sn,a.u_sn from jxc_thd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d "
                          "where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn")
           + docPendingFilter(cgthKind(), supplierText, keyText, params) + QStringLiteral(" order by a.id desc");
}

QString cgthPendingLinesSql()
{
    return QStringLiteral("select a.gl_djh,a.g_sn,b.g_name,a.dw_name,b.gg_name,b.g_yjlx,a.th_dj,a.th_sl,a.th_je,a.th_tax,a.th_taxdj,"
                          "a.th_taxje,a.th_zje,a.t_scrq,a.t_ph,a.t_yxq,a.t_mjph,a.id from jxc_thsp a,jxc_goods b "
                          "where a.g_sn=b.g_sn and a.gl_djh=? order by a.id");
}

void updateCgthAmounts(const QString& djh) { docNegateLineTotal(cgthKind(), djh, QStringLiteral("th_yfje"), QStringLiteral("th_sfje")); }

bool deleteCgthPendingLine(qint64 id, const QString& djh) { return docDeleteReturnLine(cgthKind(), receipt(), id, djh, updateCgthAmounts); }

void deletePendingCgth(const QString& djh) { docDeleteReturn(cgthKind(), receipt(), djh); }

QString redatePendingCgth(const QString& oldNumber, const QString& shownNumber, const QString& date)
{
    return docRedateReturn(cgthKind(), receipt(), oldNumber, shownNumber, date, QStringLiteral("th_thrq"));
}
