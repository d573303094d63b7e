#include "sales/xsth_check.h"

#include "core/doc/partnerside.h"
#include "sales/xsthrules.h"

namespace {

DocCheckSetup returnCheckSetup()
{
    DocCheckSetup s = checkSetupFor(xsthKind(), customerSide());
    s.alreadyApproved = xsthKind().docWord + QStringLiteral("“%1”已经由其他操作员审核。");
    s.sourceNumber = false;
    s.fixedSettlement = QStringLiteral("余款记入应收帐款");
    return s;
}

}  // namespace

TF_Xsth_Check::TF_Xsth_Check(QWidget* parent) : TF_DocCheck(returnCheckSetup(), parent)
{
    setObjectName(QStringLiteral("TF_Xsth_Check"));
}
