/*
 * Sets up the shared goods attribute add dialog for units.
 */
#include "masterdata/dwgl_add.h"

TF_Dwgl_Add::TF_Dwgl_Add(QWidget* parent)
    : GoodsAttrAddDialog(GoodsAttr::Unit, "TF_Dwgl_Add", QStringLiteral("增加单位"), QStringLiteral("单位名称："), false, parent)
{
}
