/*
 * Configures the shared sheet import for sale lines and supplies its two sale-specific steps:
 * staging the sheet that was read, and turning the staged rows into lines of the entry. setTarget
 * has to be called before an import, because the base keeps number and date while the warehouse is
 * kept here.
 */
#include "sales/spxs_import.h"

namespace {

SheetImportSetup saleImport()
{
    using F = SheetImportSetup::Format;
    SheetImportSetup s;
    s.objectName = "TF_Spxs_Import";
    s.caption = QStringLiteral("销售单数据导入");
    s.templateFile = QStringLiteral("商品销售单模板.xls");
    s.steps = {QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和<a href=\"#\">软件提供的Excel模板</a>中的数据格式一致。"
                              "否则，会导致导入操作失败。"),
               QStringLiteral("注：只能导入商品编号准确的信息"),
               QStringLiteral("2、工作表的名称须与文件名相同；数量和单价必须大于零。")};
    s.rowsTitle = QStringLiteral("选择要导入的 数据");
    QVariantList operatorOnly;  // the dialog binds the operator itself
    // Only the statement text is used; the values collected in the list are dropped.
    s.rowsSql = saleImportPreviewSql(&operatorOnly);
    s.columns = {{QStringLiteral("商品编号")}, {QStringLiteral("商品名称")}, {QStringLiteral("单位")},
                 {QStringLiteral("规格型号")}, {QStringLiteral("单价"), F::Amount}, {QStringLiteral("数量"), F::Quantity}};
    s.sheetNamedLikeFile = true;
    return s;
}

}  // namespace

TF_Spxs_Import::TF_Spxs_Import(QWidget* parent) : SheetImportDialog(saleImport(), parent) {}

void TF_Spxs_Import::setTarget(const QString& number, const QString& date, const QString& ckSn)
{
    // Stored before setEntry resets the dialog, so importRows finds the warehouse of the current
    // entry.
    m_ckSn = ckSn;
    setEntry(number, date);
}

SheetImportCounts TF_Spxs_Import::stage(const ExcelSheet& sheet) { return stageSaleSheet(sheet); }

QString TF_Spxs_Import::importRows(const QString& number, const QString& date) { return importSaleRows(number, date, m_ckSn); }
