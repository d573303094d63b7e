/*
 * Sets up the shared goods attribute add dialog for dosage forms.
 */
#include "masterdata/yjlx_add.h"

TF_Yjlx_Add::TF_Yjlx_Add(QWidget* parent)
    : GoodsAttrAddDialog(GoodsAttr::DosageForm, "TF_Yjlx_Add", QStringLiteral("药剂类型"), QStringLiteral("药剂类型名："), false, parent)
{
}
