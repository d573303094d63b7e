/*
 * Sets up the generic name picker and creates its add dialog on first use, then reuses it.
 */
#include "masterdata/tym.h"

#include "masterdata/tym_add.h"

TF_Tym::TF_Tym(QWidget* parent)
    : GoodsAttrPicker(GoodsAttr::GenericName, "TF_Tym", QStringLiteral("通用名"), {QStringLiteral("编号"), QStringLiteral("药品通用名")}, parent)
{
}

GoodsAttrAddDialog* TF_Tym::addDialog()
{
    if (!m_add)
        m_add = new TF_Tym_Add(this);
    return m_add;
}
