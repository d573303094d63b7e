/*
 * Provides the storage location picker and creates its add dialog on first use, reusing it
 * afterwards.
 */
#include "masterdata/hjxx.h"

#include "masterdata/hjxx_add.h"

TF_HJxx::TF_HJxx(QWidget* parent)
    : GoodsAttrPicker(GoodsAttr::Location, "TF_HJxx", QStringLiteral("库位信息"), {QStringLiteral("库位编号"), QStringLiteral("库位名称")}, parent)
{
}

GoodsAttrAddDialog* TF_HJxx::addDialog()
{
    if (!m_add)
        m_add = new TF_Hjxx_Add(this);
    return m_add;
}
