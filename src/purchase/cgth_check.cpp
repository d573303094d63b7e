/*
 * Configures the shared approval dialog for purchase returns, with a fixed settlement text and no
 * source number.
 */
#include "purchase/cgth_check.h"

#include "core/doc/partnerside.h"
#include "core/sysvars.h"
#include "purchase/cgthrules.h"
#include "purchase/purchaserules.h"

namespace {

DocCheckSetup returnCheckSetup()
{
    DocCheckSetup s = checkSetupFor(cgthKind(), supplierSide());
    s.fixedSettlement = QStringLiteral("余款记入应付帐款");
    s.sourceNumber = false;
    // A function rather than a value, so rightCbj is read whenever the dialog asks.
    s.amountsVisible = [] { return rightCbj; };
    return s;
}

}  // namespace

TF_Cgth_Check::TF_Cgth_Check(QWidget* parent) : TF_DocCheck(returnCheckSetup(), parent)
{
    setObjectName(QStringLiteral("TF_Cgth_Check"));
}
