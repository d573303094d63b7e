#include "purchase/cgjh_check.h"

#include "purchase/purchaserules.h"

namespace {

DocCheckSetup receiptCheckSetup()
{
    DocCheckSetup s;
    s.kind = cgjhKind();
    s.selectSql = QStringLiteral("select a.j_sn,a.j_jhrq,b.ghs_name,c.ck_name,d.u_name,a.a_name,a.j_yfje,a.j_sn2,a.j_sfje,"
                                 "a.j_jsfs,a.j_kmmc,a.j_note,a.ck_sn from jxc_jhd a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
                                 "left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn "
                                 "where a.j_sn=?");
    s.partner = QStringLiteral("供  货  商：");
    s.payable = QStringLiteral("应付金额：");
    s.paid = QStringLiteral("实付金额：");
    s.account = QStringLiteral("付款账户：");
    s.jsfsTag = QStringLiteral("cg");
    s.noteColumn = QStringLiteral("j_note");
    s.approve = [](const QString& jSn, const DocApproval& a) {
        const CgjhApproval confirmed{a.jsfs, a.sfje, a.kmmc, a.note};
        return tryCheckDj(jSn, &confirmed);
    };
    return s;
}

}  // namespace

TF_Cgjh_Check::TF_Cgjh_Check(QWidget* parent) : TF_DocCheck(receiptCheckSetup(), parent)
{
    setObjectName(QStringLiteral("TF_Cgjh_Check"));
    ljhrq = lrq;
    lghs = lpartner;
    lsn2 = ldjh2;
}
