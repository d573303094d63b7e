#include "purchase/cgjh_check.h"

#include "core/doc/partnerside.h"
#include "purchase/purchaserules.h"

namespace {

DocCheckSetup receiptCheckSetup()
{
    DocCheckSetup s = checkSetupFor(cgjhKind(), supplierSide(), QStringLiteral("a.j_jhrq"),
                                    QStringLiteral("a.j_yfje,a.j_sn2,a.j_sfje,a.j_jsfs,a.j_kmmc,a.j_note"));
    s.noteColumn = QStringLiteral("j_note");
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
