/*
 * Sets up the shared goods attribute picker for units and supplies its add dialog, created once
 * and then reused.
 */
#include "masterdata/dwgl.h"

#include "masterdata/dwgl_add.h"

TF_Dwgl::TF_Dwgl(QWidget* parent)
    : GoodsAttrPicker(GoodsAttr::Unit, "TF_Dwgl", QStringLiteral("单位管理"), {QStringLiteral("编号"), QStringLiteral("单位名称")}, parent)
{
}

GoodsAttrAddDialog* TF_Dwgl::addDialog()
{
    if (!m_add)
        m_add = new TF_Dwgl_Add(this);
    return m_add;
}
