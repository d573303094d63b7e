#include "sales/spxs_check.h"

#include "core/doc/partnerside.h"
#include "sales/salesrules.h"

namespace {

DocCheckSetup saleCheckSetup()
{
    DocCheckSetup s = checkSetupFor(spxsKind(), customerSide(), QStringLiteral("a.ls_xsrq"),
                                    QStringLiteral("a.ls_yfje,a.gl_djh2,a.ls_sfje,a.ls_jsfs,a.ls_kmmc,a.ls_note"));
    s.noteColumn = QStringLiteral("ls_note");
    s.alreadyApproved = QStringLiteral("销售单“%1”已经由其他操作员审核。");
    return s;
}

}  // namespace

TF_Spxs_Check::TF_Spxs_Check(QWidget* parent) : TF_DocCheck(saleCheckSetup(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Check"));
    lkh = lpartner;
}
