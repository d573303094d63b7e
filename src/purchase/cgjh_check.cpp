/*
 * Builds the approval dialog for purchase receipts by joining the receipt kind with the supplier
 * side for TF_DocCheck.
 */
#include "purchase/cgjh_check.h"

#include "core/doc/partnerside.h"
#include "purchase/purchaserules.h"

namespace {

DocCheckSetup receiptCheckSetup()
{
    DocCheckSetup s = checkSetupFor(cgjhKind(), supplierSide());
    return s;
}

}  // namespace

TF_Cgjh_Check::TF_Cgjh_Check(QWidget* parent) : TF_DocCheck(receiptCheckSetup(), parent)
{
    setObjectName(QStringLiteral("TF_Cgjh_Check"));
}
