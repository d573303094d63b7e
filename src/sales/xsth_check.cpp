#include "sales/xsth_check.h"

#include "sales/salesui.h"
#include "sales/xsthrules.h"

namespace {

DocCheckSetup returnCheckSetup()
{
    DocCheckSetup s = customerCheckSetup(xsthKind());
    // The amounts are stored negated; the approver sees what the customer gets back.
    s.selectSql = QStringLiteral("select a.gl_djh,a.th_xsrq,b.kh_name,c.ck_name,d.u_name,a.a_name,-coalesce(a.th_yfje,0),'',"
                                 "-coalesce(a.th_sfje,0),1,a.th_kmmc,a.th_note,a.ck_sn from jxc_xsthd a "
                                 "left join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn "
                                 "left join jxc_user d on a.u_sn=d.u_sn where a.gl_djh=?");
    s.noteColumn = QStringLiteral("th_note");
    s.alreadyApproved = QStringLiteral("退货单“%1”已经由其他操作员审核。");
    s.sourceNumber = false;
    s.fixedSettlement = QStringLiteral("余款记入应收帐款");
    s.approve = [](const QString& djh, const DocApproval& a) {
        const XsthApproval confirmed{a.sfje, a.kmmc, a.note};
        return tryCheckDjXsth(djh, &confirmed);
    };
    return s;
}

}  // namespace

TF_Xsth_Check::TF_Xsth_Check(QWidget* parent) : TF_DocCheck(returnCheckSetup(), parent)
{
    setObjectName(QStringLiteral("TF_Xsth_Check"));
    lkh = lpartner;
}
