/*
 * Takes the common partnerless setup and changes only captions; clearing a caption drops that
 * entry from the menu.
 */
#include "stock/stocktabs.h"

#include "core/doc/partnerside.h"

PendingTabSetup stockPendingTab()
{
    PendingTabSetup p = pendingTabWithoutPartner();
    p.redateCaption = QStringLiteral("更改日期");
    p.menu.approve = QStringLiteral("审核单据(&Y)");
    p.menu.remove = QStringLiteral("删除单据(&Z)");
    p.menu.view.clear();
    p.menu.redate.clear();
    p.menu.exportExcel.clear();
    return p;
}

