/*
 * Builds the dialog from supplierSheetKind() and keeps pointers to the base's boxes, looked up
 * under the names that table gives them.
 */
#include "gsp/ghssp_sele.h"

#include "gsp/gsprules.h"

TF_Ghssp_Sele::TF_Ghssp_Sele(QWidget* parent)
    : SheetDialog(supplierSheetKind(), parent),
      gf_rq(sheetDate),
      ghs_name(texts.value(QStringLiteral("ghs_name"))),
      btnZone(buttons.value(QStringLiteral("btnZone"))),
      comType(combos.value(QStringLiteral("gt_name"))),
      ghs_jyfw(labels.value(QStringLiteral("ghs_jyfw"))),
      RzPanelGhs(panel),
      tkey(panelSearch)
{
}
