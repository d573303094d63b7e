/*
 * Lists goods approval sheets joined with their goods and opens one in a modal dialog. The
 * constructor gives SheetList the table, key, texts and rule functions, then a query whose columns
 * are matched to captions by position. openSheet fills the one reused dialog, runs it, and reloads
 * the list at the goods the dialog ends with.
 */
#include "gsp/spxxsp.h"

#include "gsp/gsprules.h"
#include "gsp/spxxsp_sele.h"

TF_Spxxsp::TF_Spxxsp(QWidget* parent)
    : SheetList(QStringLiteral("TF_Spxxsp"), QStringLiteral("首营品种审批"), QStringLiteral("请输入商品的相关信息进行查询："),
                {QStringLiteral("jxc_goodssp"), QStringLiteral("g_sn"), QStringLiteral("您确定要删除当前首营商品吗！"),
                 QStringLiteral("gspsysp"), QStringLiteral("首营品种审批"), goodsSheetFilter, deleteGoodsSheet, goodsSheetPrintData},
                parent)
{
    // A sheet whose goods is gone is not listed.
    setListQuery(QStringLiteral("select a.gl_djh, a.gs_rq, a.g_sn, b.g_name, b.dw_name, b.gg_name, b.g_yjlx, "
                                "case when b.g_chk<>0 then '√' else '' end as g_chktext, a.gs_ypbz, a.gs_cfygn, a.gs_gmprq, "
                                "a.gs_cpph, a.gs_ccbgsh, a.gs_jyjl, a.gs_jybgsh, a.gs_zlbz, a.gs_yyzz, a.gs_address, a.gs_ccj, "
                                "a.gs_ghj, a.gs_pfj, a.gs_lsj, a.gs_sqyy, a.gs_sqr, a.gs_ywbyj, a.gs_zlyj, a.gs_zgyj, a.gs_jlyj, "
                                "a.a_name, a.id, a.gs_yyzzrq, a.gs_sqrq, a.gs_cgyj, a.gs_cgr, a.gs_cgrq, a.gs_ywr, a.gs_ywrq, "
                                "a.gs_ywchk, a.gs_zlr, a.gs_zlrq, a.gs_zlchk, a.gs_zgr, a.gs_zgrq, a.gs_zgchk, a.gs_jlr, "
                                "a.gs_jlrq, a.gs_jlchk, b.g_chk "
                                "from jxc_goodssp a join jxc_goods b on a.g_sn=b.g_sn"),
                 QStringLiteral("a.id"),
                 {QStringLiteral("单据号"), QStringLiteral("开单日期"), QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                  QStringLiteral("单位"), QStringLiteral("规格型号"), QStringLiteral("药剂类型"), QStringLiteral("首营审批"),
                  QStringLiteral("药品包装"), QStringLiteral("适应症或功能主治"), QStringLiteral("GMP认证日期"),
                  QStringLiteral("样品批号"), QStringLiteral("出厂检验报告书号"), QStringLiteral("检验结论"),
                  QStringLiteral("检验报告书号"), QStringLiteral("质量标准"), QStringLiteral("营业执照号"), QStringLiteral("详细地址"),
                  QStringLiteral("出厂价"), QStringLiteral("供货价"), QStringLiteral("批发价"), QStringLiteral("零售价"),
                  QStringLiteral("申请原因"), QStringLiteral("申请人"), QStringLiteral("业务部门意见"), QStringLiteral("质量部门意见"),
                  QStringLiteral("主管部门意见"), QStringLiteral("公司领导意见"), QStringLiteral("经办人")});
    // Counted from 0 in the select list: 18 is a.gs_ccj and 21 is a.gs_lsj. A column added before
    // them shifts these numbers as well as the captions.
    for (int c = 18; c <= 21; ++c)
        setMoneyColumn(c);
}

TF_Spxxsp_Sele* TF_Spxxsp::seleDialog()
{
    // Created on first use and kept, owned by this window through its parent. Its contents survive
    // between showings, so openSheet calls activate before running it.
    if (!m_sele)
        m_sele = new TF_Spxxsp_Sele(this);
    return m_sele;
}

bool TF_Spxxsp::openSheet(const QString& gSn)
{
    TF_Spxxsp_Sele* d = seleDialog();
    bool ready = false;
    guarded([&] {
        d->activate(gSn);
        // Reached only when activate returns normally; otherwise ready stays false and a
        // half-filled dialog is not shown.
        ready = true;
    });
    if (!ready || runModal(*d) != QDialog::Accepted)
        return false;
    // The key comes from the dialog, not from gSn, since another goods may have been chosen there.
    reloadAt(QStringLiteral("g_sn"), d->goodsSn());
    return true;
}
