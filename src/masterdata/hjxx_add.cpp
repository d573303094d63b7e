/*
 * Sets up the shared add dialog for a new storage location.
 */
#include "masterdata/hjxx_add.h"

TF_Hjxx_Add::TF_Hjxx_Add(QWidget* parent)
    : GoodsAttrAddDialog(GoodsAttr::Location, "TF_Hjxx_Add", QStringLiteral("增加货架信息"), QStringLiteral("货架名称："), true, parent)
{
}
