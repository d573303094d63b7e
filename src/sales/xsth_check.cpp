/*
 * Completes the approval setup in a helper function, because the base constructor needs it before
 * this constructor's body can run.
 */
#include "sales/xsth_check.h"

#include "core/doc/partnerside.h"
#include "sales/xsthrules.h"

namespace {

DocCheckSetup returnCheckSetup()
{
    DocCheckSetup s = checkSetupFor(xsthKind(), customerSide());
    s.sourceNumber = false;
    s.fixedSettlement = QStringLiteral("余款记入应收帐款");
    return s;
}

}  // namespace

TF_Xsth_Check::TF_Xsth_Check(QWidget* parent) : TF_DocCheck(returnCheckSetup(), parent)
{
    setObjectName(QStringLiteral("TF_Xsth_Check"));
}
