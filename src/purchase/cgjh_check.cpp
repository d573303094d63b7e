#include "purchase/cgjh_check.h"

#include "core/partnerside.h"
#include "purchase/purchaserules.h"

namespace {

DocCheckSetup receiptCheckSetup()
{
    DocCheckSetup s = checkSetupFor(cgjhKind(), supplierSide());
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
