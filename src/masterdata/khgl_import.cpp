/*
 * Sets up the shared import wizard for customers and builds its field page, then its row page,
 * without a previous button or extra widgets.
 */
#include "masterdata/khgl_import.h"

TF_Khgl_Import::TF_Khgl_Import(QWidget* parent)
    : ImportWizard(ImportKind::Customers,
                   {QStringLiteral("导入客户数据"), QStringLiteral("客户模板.xls"), QStringLiteral("选择要导入的 客户"),
                    QStringLiteral("选择要导入的 客户资料"), QStringLiteral("客户名称"), QStringLiteral("说明：不能导入重复的客户名称")},
                   parent)
{
    setObjectName(QStringLiteral("TF_Khgl_Import"));
    buildFieldPage(false, nullptr);
    buildRowPage(nullptr);
}
