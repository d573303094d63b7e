#include "purchase/modidatejh.h"

#include "core/doc/partnerside.h"
#include "purchase/purchaserules.h"

namespace {

DocDateSetup receiptDateSetup()
{
    DocDateSetup s = dateSetupFor(cgjhKind(), supplierSide(), QStringLiteral("a.j_jhrq"),
                                  QStringLiteral("a.j_yf,a.j_bzf,a.j_yffs,a.j_fpno,a.j_fpje"));
    s.warehouse = QStringLiteral("进货仓库：");
    s.invoiceColumn = QStringLiteral("j_fpno");
    s.store = changeHeader;
    return s;
}

}  // namespace

TF_ModiDateJh::TF_ModiDateJh(QWidget* parent) : TF_ModiDateHeader(receiptDateSetup(), parent)
{
    setObjectName(QStringLiteral("TF_ModiDateJh"));
    dateCg = dateDoc;
    comGhs = comPartner;
}
