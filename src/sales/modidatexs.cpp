#include "sales/modidatexs.h"

#include "core/doc/docwindow.h"
#include "core/doc/partnerside.h"
#include "platform/prompt.h"
#include "sales/salesrules.h"

namespace {

// The sale moves only to a warehouse that holds each of its goods, and past the batch test there.
bool saleMoveAllowed(const QString& oldNumber, const DocHeaderChange& c, QWidget* parent)
{
    const QString refusal = saleWarehouseRefusal(oldNumber, c.ckSn);
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, parent);
        return false;
    }
    return askStockNotice(saleApprovalStockNotice(oldNumber, c.ckSn), parent);
}

DocDateSetup saleDateSetup()
{
    DocDateSetup s = dateSetupFor(spxsKind(), customerSide());
    s.warehouse = QStringLiteral("出货仓库：");
    s.precheck = saleMoveAllowed;
    s.store = changeSaleHeader;
    return s;
}

}  // namespace

TF_ModiDateXs::TF_ModiDateXs(QWidget* parent) : TF_ModiDateHeader(saleDateSetup(), parent)
{
    setObjectName(QStringLiteral("TF_ModiDateXs"));
    dateXs = dateDoc;
    comKh = comPartner;
}
