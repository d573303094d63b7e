/*
 * Configures the shared approval dialog for sales, with the customer as the partner side; the
 * approval steps themselves come from the base class.
 */
#include "sales/spxs_check.h"

#include "core/doc/partnerside.h"
#include "sales/salesrules.h"

namespace {

DocCheckSetup saleCheckSetup()
{
    DocCheckSetup s = checkSetupFor(spxsKind(), customerSide());
    return s;
}

}  // namespace

TF_Spxs_Check::TF_Spxs_Check(QWidget* parent) : TF_DocCheck(saleCheckSetup(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Check"));
}
