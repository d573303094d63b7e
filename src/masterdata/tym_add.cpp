/*
 * Configures the shared add dialog for entering a generic name.
 */
#include "masterdata/tym_add.h"

TF_Tym_Add::TF_Tym_Add(QWidget* parent)
    : GoodsAttrAddDialog(GoodsAttr::GenericName, "TF_Tym_Add", QStringLiteral("新增通用名"), QStringLiteral("药品通用名："), false, parent)
{
}
