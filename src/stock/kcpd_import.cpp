/*
 * Sets up the stocktake's Excel import on the shared import dialog and passes the work on to the
 * stocktake rules. The caller names the entry and the warehouse through setTarget first; staging
 * then measures each row against that warehouse's stock, and the import copies the importable
 * rows, which carry book quantity and cost already, into the entry.
 */
#include "stock/kcpd_import.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/db/basketrows.h"

namespace {

SheetImportSetup stocktakeImport()
{
    using F = SheetImportSetup::Format;
    SheetImportSetup s;
    s.objectName = "TF_Kcpd_Import";
    s.caption = QStringLiteral("盘点数据导入");
    s.templateFile = QStringLiteral("库存盘点模板.xls");
    s.steps = {QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和<a href=\"#\">软件提供的Excel模板</a>中的数据格式一致。"
                              "否则，会导致导入操作失败。"),
               QStringLiteral("注：只能导入商品编号准确的信息"),
               QStringLiteral("2、只能导入当前盘点仓库中存在的商品信息，在导入之前请准确选择盘点仓库。当前的")};
    s.rowsTitle = QStringLiteral("选择要导入的 数据");
    // The left join keeps a row whose goods code is unknown, so it is still listed, with empty
    // name, unit and pack size.
    s.rowsSql = QStringLiteral("select a.ghs_sn, a.g_sn, b.g_name, b.dw_name, b.gg_name, a.ts_dj, a.ts_sl, a.ts_note "
                               "from jxc_tempspxf a left join jxc_goods b on b.g_sn=a.g_sn where ")
                + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id");
    s.columns = {{QStringLiteral("商品编号")}, {QStringLiteral("商品名称")}, {QStringLiteral("单位")},
                 {QStringLiteral("规格型号")}, {QStringLiteral("单价"), F::Amount}, {QStringLiteral("数量"), F::Quantity}};
    return s;
}

}  // namespace

TF_Kcpd_Import::TF_Kcpd_Import(QWidget* parent) : SheetImportDialog(stocktakeImport(), parent)
{
    auto* ckRow = new QHBoxLayout;
    ckRow->addWidget(new QLabel(QStringLiteral("盘点仓库是："), this));
    lblCk = new QLabel(this);
    lblCk->setObjectName(QStringLiteral("lblCk"));
    lblCk->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    ckRow->addWidget(lblCk, 1);
    addStepRow(ckRow);
}

void TF_Kcpd_Import::setTarget(const QString& number, const QString& date, const QString& ckSn, const QString& ckName)
{
    // Must be set before a sheet is read, since stage() looks up stock under this code.
    m_ckSn = ckSn;
    lblCk->setText(ckName);
    setEntry(number, date);
}

SheetImportCounts TF_Kcpd_Import::stage(const ExcelSheet& sheet) { return stageStocktakeSheet(sheet, m_ckSn); }

QString TF_Kcpd_Import::importRows(const QString& number, const QString& date) { return importStocktakeRows(number, date); }
