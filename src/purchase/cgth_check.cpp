#include "purchase/cgth_check.h"

#include "core/doc/partnerside.h"
#include "core/sysvars.h"
#include "purchase/cgthrules.h"
#include "purchase/purchaserules.h"

namespace {

DocCheckSetup returnCheckSetup()
{
    DocCheckSetup s = checkSetupFor(cgthKind(), supplierSide(), QStringLiteral("a.th_thrq"),
                                    QStringLiteral("-a.th_yfje,'',-a.th_sfje,a.th_jsfs,a.th_kmmc,a.th_note"));
    s.fixedSettlement = QStringLiteral("余款记入应付帐款");
    s.sourceNumber = false;
    s.noteColumn = QStringLiteral("th_note");
    s.amountsVisible = [] { return rightCbj; };
    return s;
}

}  // namespace

TF_Cgth_Check::TF_Cgth_Check(QWidget* parent) : TF_DocCheck(returnCheckSetup(), parent)
{
    setObjectName(QStringLiteral("TF_Cgth_Check"));
}
