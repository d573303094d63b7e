#include "purchase/cgth_check.h"

#include "core/sysvars.h"
#include "platform/prompt.h"
#include "purchase/cgthrules.h"
#include "purchase/purchaserules.h"

bool acceptStockNotice(const CgthStockNotice& n, QWidget* parent)
{
    if (n.text.isEmpty())
        return true;
    if (!n.question) {
        Prompt::info(n.text, Prompt::kSystemTitle, parent);
        return false;
    }
    return Prompt::yesNo(n.text, Prompt::kInfoTitle, parent);
}

namespace {

DocCheckSetup returnCheckSetup()
{
    DocCheckSetup s;
    s.kind = cgthKind();
    s.selectSql = QStringLiteral("select a.gl_djh,a.th_thrq,b.ghs_name,c.ck_name,d.u_name,a.a_name,-a.th_yfje,'',-a.th_sfje,"
                                 "a.th_jsfs,a.th_kmmc,a.th_note,a.ck_sn from jxc_thd a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
                                 "left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn "
                                 "where a.gl_djh=?");
    s.partner = QStringLiteral("供  货  商：");
    s.payable = QStringLiteral("应付金额：");
    s.paid = QStringLiteral("实付金额：");
    s.account = QStringLiteral("付款账户：");
    s.jsfsTag = QStringLiteral("cg");
    s.fixedSettlement = QStringLiteral("余款记入应付帐款");
    s.sourceNumber = false;
    s.noteColumn = QStringLiteral("th_note");
    s.amountsVisible = [] { return rightCbj; };
    s.precheck = [](const QString& djh, const QString&, QWidget* parent) {
        return acceptStockNotice(cgthApprovalStockNotice(djh), parent);
    };
    s.approve = [](const QString& djh, const DocApproval& a) {
        const CgthApproval confirmed{a.sfje, a.kmmc, a.note};
        return tryCheckDjCgth(djh, &confirmed);
    };
    return s;
}

}  // namespace

TF_Cgth_Check::TF_Cgth_Check(QWidget* parent) : TF_DocCheck(returnCheckSetup(), parent)
{
    setObjectName(QStringLiteral("TF_Cgth_Check"));
}
