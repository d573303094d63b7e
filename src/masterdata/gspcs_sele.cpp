/*
 * Adds or renames a GSP category in one dialog: with m_id 0 the base class saves a new row,
 * otherwise the row with that id is renamed.
 */
#include "masterdata/gspcs_sele.h"

#include <QLineEdit>

TF_Gspcs_Sele::TF_Gspcs_Sele(QWidget* parent)
    : GoodsAttrAddDialog(GoodsAttr::GspCategory, "TF_Gspcs_Sele", QStringLiteral("GSP参数设置"), QStringLiteral("GSP名称："),
                         false, parent)
{
}

void TF_Gspcs_Sele::setAdd()
{
    m_id = 0;
    m_name.clear();
    tName->clear();
}

void TF_Gspcs_Sele::setModify(qint64 id, const QString& name)
{
    m_id = id;
    m_name = name;
    tName->setText(name);
}

void TF_Gspcs_Sele::FormActivate()
{
    savedSn.clear();
    // Activation brings back the prepared name, replacing text left in the box.
    tName->setText(m_name);
    tName->setFocus();
}

QString TF_Gspcs_Sele::save()
{
    if (m_id == 0)
        return GoodsAttrAddDialog::save();
    return modifyGspCategory(m_id, tName->text());
}
