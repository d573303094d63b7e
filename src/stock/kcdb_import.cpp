/*
 * Configures the shared sheet import for transfers and plugs the transfer rules into it. stage
 * checks the sheet's rows into jxc_tempspxf, rowsSql reads them back for display, and importRows
 * turns the accepted ones into lines of the entry. setTarget has to come first, since the source
 * warehouse it keeps decides which batch each line gets.
 */
#include "stock/kcdb_import.h"

#include "core/db/basketrows.h"

namespace {

SheetImportSetup transferImport()
{
    using F = SheetImportSetup::Format;
    SheetImportSetup s;
    s.objectName = "TF_Kcdb_Import";
    s.caption = QStringLiteral("库存调拨单导入");
    s.templateFile = QStringLiteral("库存调拨单模板.xls");
    s.steps = {QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和<a href=\"#\">软件提供的Excel模板</a>中的数据格式一致。"
                              "否则，会导致导入操作失败。模板中标题为红色的列，要求必须输入。"),
               QStringLiteral("2、点击“打开文件”，选择编辑好的Excel文件。"),
               QStringLiteral("3、点击“下一步”，查看每行数据的检查结果。"),
               QStringLiteral("4、点击“导入”，可导入的商品将加入当前的库存调拨单。")};
    s.rowsTitle = QStringLiteral("选择要导入的 商品");
    // ts_dzl holds the check result stageTransferSheet gave the row (0, 1 or 2), not a price; the
    // left join keeps rows whose goods code is unknown, so their note is still shown.
    s.rowsSql = QStringLiteral("select a.ts_dzl, a.g_sn, b.g_name, b.dw_name, b.gg_name, a.ts_sl, a.ts_note "
                               "from jxc_tempspxf a left join jxc_goods b on b.g_sn=a.g_sn where ")
                + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id");
    s.columns = {{QStringLiteral("商品编号")}, {QStringLiteral("商品名称")}, {QStringLiteral("单位")},
                 {QStringLiteral("规格型号")}, {QStringLiteral("数量"), F::Quantity}};
    s.sheetNamedLikeFile = true;
    return s;
}

}  // namespace

TF_Kcdb_Import::TF_Kcdb_Import(QWidget* parent) : SheetImportDialog(transferImport(), parent) {}

void TF_Kcdb_Import::setTarget(const QString& number, const QString& date, const QString& ckOut)
{
    m_ckOut = ckOut;
    setEntry(number, date);
}

SheetImportCounts TF_Kcdb_Import::stage(const ExcelSheet& sheet) { return stageTransferSheet(sheet); }

QString TF_Kcdb_Import::importRows(const QString& number, const QString& date) { return importTransferRows(number, date, m_ckOut); }
