/*
 * Runs the list of first-business supplier sheets as a configuration of SheetList. The constructor
 * hands the base a Kind: the sheet table, the supplier code as key, the delete question, the
 * report names, and the filter, delete and print functions from gsprules. The base does the
 * searching, deleting and printing and calls back openSheet() for adding and modifying, which runs
 * one reused TF_Ghssp_Sele and then reloads the list at the saved supplier.
 */
#include "gsp/ghssp.h"

#include "gsp/ghssp_sele.h"
#include "gsp/gsprules.h"

TF_Ghssp::TF_Ghssp(QWidget* parent)
    : SheetList(QStringLiteral("TF_Ghssp"), QStringLiteral("首营企业审批表"), QStringLiteral("请输入供货商的相关信息进行查询："),
                {QStringLiteral("jxc_ghschk"), QStringLiteral("ghs_sn"), QStringLiteral("您确定要删除当前首营企业吗！"),
                 QStringLiteral("gspsyqy"), QStringLiteral("首营企业审批表"), supplierSheetFilter, deleteSupplierSheet,
                 supplierSheetPrintData},
                parent)
{
    // The 24 captions go with the first 24 columns in order, from gl_djh to a_name, so a new
    // visible column needs its caption at the same position. The aliases a and b are used by
    // supplierSheetFilter's condition.
    setListQuery(QStringLiteral("select a.gl_djh, a.gf_rq, b.ghs_name, b.gt_name, b.ghs_lxr, b.ghs_tele, "
                                "case when b.ghs_chk<>0 then '√' else '' end as ghs_chktext, a.gf_email, a.gf_fax, a.gf_xkzmc, "
                                "a.gf_xfzr, a.gf_xjyfw, a.gf_xfzjg, a.gf_jyfw, a.gf_jjxz, a.gf_fzjg, a.gf_wtr, a.gf_wqymc, "
                                "a.gf_wtdq, a.gf_kcjl, a.gf_cgyj, a.gf_zlyj, a.gf_jlyj, a.a_name, a.id, a.ghs_sn, a.gf_qylb, "
                                "a.gf_ngpz, a.gf_jyfs, a.gf_wtyxq, a.gf_kcr, a.gf_kcrq, a.gf_cgr, a.gf_cgrq, a.gf_cgchk, "
                                "a.gf_zlr, a.gf_zlrq, a.gf_zlchk, a.gf_jlr, a.gf_jlrq, a.gf_jlchk, b.ghs_chk "
                                "from jxc_ghschk a join jxc_ghsxx b on a.ghs_sn=b.ghs_sn"),
                 QStringLiteral("a.id"),
                 {QStringLiteral("单据编号"), QStringLiteral("开单日期"), QStringLiteral("供货商名称"), QStringLiteral("企业类型"),
                  QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("首营企业"), QStringLiteral("电子邮件"),
                  QStringLiteral("传真"), QStringLiteral("许可证名称"), QStringLiteral("许可证负责人"), QStringLiteral("生产经营范围"),
                  QStringLiteral("许可证发照机关"), QStringLiteral("营业执照经营范围"), QStringLiteral("经济性质"),
                  QStringLiteral("发照机关"), QStringLiteral("受委托人"), QStringLiteral("企业名称"), QStringLiteral("委托地区"),
                  QStringLiteral("实地考察结论"), QStringLiteral("采购部意见"), QStringLiteral("质量部审批意见"),
                  QStringLiteral("领导审批意见"), QStringLiteral("操作员")});
}

TF_Ghssp_Sele* TF_Ghssp::seleDialog()
{
    // Created on first use and owned by this window as its Qt parent.
    if (!m_sele)
        m_sele = new TF_Ghssp_Sele(this);
    return m_sele;
}

bool TF_Ghssp::openSheet(const QString& ghsSn)
{
    TF_Ghssp_Sele* d = seleDialog();
    bool ready = false;
    // An exception from activate() skips the assignment, so ready stays false and the dialog is
    // not run.
    guarded([&] {
        d->activate(ghsSn);
        ready = true;
    });
    if (!ready || runModal(*d) != QDialog::Accepted)
        return false;
    // The supplier is asked of the dialog because ghsSn is empty when a sheet is added.
    reloadAt(QStringLiteral("ghs_sn"), d->supplierSn());
    return true;
}
