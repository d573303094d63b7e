/*
 * Sets up the shared goods attribute picker for dosage forms and creates its add dialog on first
 * use.
 */
#include "masterdata/yjlx.h"

#include "masterdata/yjlx_add.h"

TF_Yjlx::TF_Yjlx(QWidget* parent)
    : GoodsAttrPicker(GoodsAttr::DosageForm, "TF_Yjlx", QStringLiteral("药剂类型"), {QStringLiteral("编号"), QStringLiteral("药剂类型名称")}, parent)
{
}

GoodsAttrAddDialog* TF_Yjlx::addDialog()
{
    if (!m_add)
        m_add = new TF_Yjlx_Add(this);
    return m_add;
}
