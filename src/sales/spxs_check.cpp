#include "sales/spxs_check.h"

#include "core/sysvars.h"
#include "platform/prompt.h"
#include "sales/salesrules.h"
#include "sales/salesui.h"

bool askStockNotice(const StockNotice& notice, QWidget* parent)
{
    if (notice.text.isEmpty())
        return true;
    if (!notice.question) {
        Prompt::info(notice.text, Prompt::kSystemTitle, parent);
        return false;
    }
    return Prompt::yesNo(notice.text, Prompt::kInfoTitle, parent);
}

namespace {

DocCheckSetup saleCheckSetup()
{
    DocCheckSetup s = customerCheckSetup(spxsKind());
    s.selectSql = QStringLiteral("select a.gl_djh,a.ls_xsrq,b.kh_name,c.ck_name,d.u_name,a.a_name,a.ls_yfje,a.gl_djh2,a.ls_sfje,"
                                 "a.ls_jsfs,a.ls_kmmc,a.ls_note,a.ck_sn from jxc_lsxsd a "
                                 "left join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn "
                                 "left join jxc_user d on a.u_sn=d.u_sn where a.gl_djh=?");
    s.noteColumn = QStringLiteral("ls_note");
    s.alreadyApproved = QStringLiteral("销售单“%1”已经由其他操作员审核。");
    s.precheck = [](const QString& djh, const QString& ckSn, QWidget* parent) {
        return askStockNotice(saleApprovalStockNotice(djh, ckSn), parent);
    };
    s.approve = [](const QString& djh, const DocApproval& a) {
        const SpxsApproval confirmed{a.jsfs, a.sfje, a.kmmc, a.note};
        return tryCheckDjXs(djh, &confirmed);
    };
    return s;
}

}  // namespace

TF_Spxs_Check::TF_Spxs_Check(QWidget* parent) : TF_DocCheck(saleCheckSetup(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Check"));
    lkh = lpartner;
}
