/*
 * Configures the shared header-change dialog for purchase receipts with suppliers as partners,
 * saves through changeHeader, and exposes the inherited date and partner fields under local names.
 */
#include "purchase/modidatejh.h"

#include "core/doc/partnerside.h"
#include "purchase/purchaserules.h"

namespace {

DocDateSetup receiptDateSetup()
{
    DocDateSetup s = dateSetupFor(cgjhKind(), supplierSide());
    s.warehouse = QStringLiteral("进货仓库：");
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
