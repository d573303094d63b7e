/*
 * Sets up the supplier import by giving ImportWizard its kind and texts, then building the field
 * page and after it the row page.
 */
#include "masterdata/ghsgl_import.h"

TF_Ghsgl_Import::TF_Ghsgl_Import(QWidget* parent)
    : ImportWizard(ImportKind::Suppliers,
                   {QStringLiteral("导入供货商信息"), QStringLiteral("供货商模板.xls"), QStringLiteral("选择要导入的 供货商"),
                    QStringLiteral("选择要导入的 供货商资料"), QStringLiteral("供货商名称"), QStringLiteral("说明：不能导入重复的供货商名称")},
                   parent)
{
    setObjectName(QStringLiteral("TF_Ghsgl_Import"));
    buildFieldPage(false, nullptr);
    buildRowPage(nullptr);
}
