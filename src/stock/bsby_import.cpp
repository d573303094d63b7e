/*
 * Describes the picker of approved loss sheets as data: two column lists, the queries that fill
 * them and the copy step, gathered in one setup for the shared source picker. The numbers of the
 * chosen sheets go to importLossSheets together with the entry's shown number and date.
 */
#include "stock/bsby_import.h"

#include "stock/bsby_importrules.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Each key names a column that lossSheetsQuery returns, so a renamed column there must be renamed
// here too. The setup below finds its warehouse and handler columns by the keys ck_name and
// u_name.
const QList<GridColumn> kSheetColumns = {
    {"gl_djh", "单据号", K::Text, 115},       {"t_rq", "开单日期", K::Text, 80},      {"t_zsl", "数量", K::Quantity, 70, true},
    {"t_yfje", "药品金额", K::Amount, 90, true, S::Cost}, {"t_bsyy", "报损原因", K::Text, 140},
    {"ck_name", "所在仓库", K::Text, 90},     {"u_name", "经办人", K::Text, 60},      {"t_yjyj", "业务部意见", K::Text, 110},
    {"t_yjr", "业务负责人", K::Text, 70},     {"t_zlyj", "质量部意见", K::Text, 110}, {"t_zlr", "质量负责人", K::Text, 70},
    {"t_glyj", "财务部意见", K::Text, 110},   {"t_glr", "财务负责人", K::Text, 70},   {"t_jlyj", "总经理意见", K::Text, 110},
    {"t_jlr", "经理签字", K::Text, 70},       {"t_checker", "审核人", K::Text, 60},   {"t_chkrq", "审核时间", K::Text, 80},
    {"a_name", "操作员", K::Text, 60},
};

// The keys follow the columns of lossSheetLinesQuery; t_bhgyy is the text that importLossSheets
// stores as the loss line's note.
const QList<GridColumn> kLineColumns = {
    {"g_sn", "商品编号", K::Text, 75},        {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 40},
    {"gg_name", "产品规格", K::Text, 100},    {"g_yjlx", "药剂类型", K::Text, 60},    {"t_dj", "单价", K::Amount, 70, S::Cost},
    {"t_sl", "报损数量", K::Quantity, 70, true}, {"t_zje", "总金额", K::Amount, 85, true, S::Cost},
    {"t_bhgyy", "不合格原因", K::Text, 150},  {"ghs_name", "供货商名称", K::Text, 150}, {"id", "id", K::Hidden},
};

}  // namespace

const SourcePickerSetup& lossSheetPicker()
{
    // Built on the first call and shared afterwards, so it must hold nothing that belongs to one
    // window or entry; such values arrive as the lambdas' arguments.
    static const SourcePickerSetup setup{
        .objectName = QStringLiteral("TF_Bsby_Import"),
        .caption = QStringLiteral("选择报损审批单"),
        .keyLabel = QStringLiteral("单据号："),
        .sheets = SheetSources{.columns = kSheetColumns,
                               .lineColumns = kLineColumns,
                               .warehouseColumn = gridColumn(kSheetColumns, "ck_name"),
                               .handlerColumn = gridColumn(kSheetColumns, "u_name"),
                               .list = lossSheetsQuery,
                               .lines = lossSheetLinesQuery,
                               .copy = [](const QStringList& sheets, const QString& shown, const QString& date) {
                                   // The order changes here: the sheets come first and are passed
                                   // last. Number and date are both strings, so the compiler would
                                   // not notice them swapped.
                                   return importLossSheets(shown, date, sheets);
                               }},
    };
    return setup;
}
