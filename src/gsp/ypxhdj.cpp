/*
 * Describes the drug destruction register as data and hands the description to
 * QualityRegisterWindow, which TF_Ypxhdj derives from without adding behaviour of its own. The
 * column lists set what the grids for entry, pending documents, approved documents and details
 * show, and the selects beside them supply lines with goods and supplier names joined in.
 * xhRegister ties these to the rules in xhRules, the form's boxes, the print columns and the two
 * dialogs for picking and editing goods. Field names are the link between the parts, so a renamed
 * column has to be followed through the lists, the selects and the form.
 */
#include "gsp/ypxhdj.h"

#include "core/sysvars.h"
#include "gsp/ypxhdj_add.h"
#include "gsp/ypxhdj_sele.h"
#include "core/doc/stationlines.h"

namespace {

using F = RegisterFormBox::Kind;
using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Between the goods and the batch: the figures, the reason and the line's supplier.
const QList<GridColumn> kEntryColumns = {
    {"t_sl", "数量", K::Quantity, 60, true},  {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"color_name", "批准文号", K::Text, 110}, {"t_bhgyy", "不合格原因", K::Text, 120}, {"t_bz", "备注", K::Text, 100},
    {"ghs_name", "供货商名称", K::Text, 140},
};

// Header fields of a document still waiting for approval, so there is no approver, approval time
// or drug authority opinion as in kDocumentColumns. ck_sn is carried along hidden, beside the
// warehouse name that is shown.
const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 120},      {"t_rq", "开单日期", K::Text, 80},       {"t_zsl", "总数量", K::Quantity, 70, true},
    {"t_yfje", "药品金额", K::Amount, 80, true, S::Cost}, {"ck_name", "仓库", K::Text, 90}, {"t_xhyy", "销毁原因", K::Text, 120},
    {"t_xhfs", "销毁方式", K::Text, 80},     {"t_xhdd", "销毁地点", K::Text, 90},     {"t_ysgj", "运输工具", K::Text, 80},
    {"t_ysr", "运输人员", K::Text, 80},      {"t_xhxcqk", "销毁后现场情况", K::Text, 120}, {"t_zxryj", "销毁执行人意见", K::Text, 120},
    {"t_xhjdyj", "销毁监督意见", K::Text, 120}, {"a_name", "操作员", K::Text, 70},    {"ck_sn", "ck_sn", K::Hidden},
};

// Lists the same sixteen fields in the same order as kLinesSelect, and serves the lines of both
// pending and finished documents. g_sn stands twice, shown as the first column and hidden as the
// last, and the select returns it twice to match; keep the two in step.
const QList<GridColumn> kLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},       {"g_name", "商品名称", K::Text, 150},   {"gg_name", "规格型号", K::Text, 90},
    {"dw_name", "单位", K::Text, 45},        {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_sl", "数量", K::Quantity, 60, true},
    {"t_zje", "总金额", K::Amount, 80, true, S::Cost}, {"ghs_name", "供货商名称", K::Text, 140},
    {"t_bhgyy", "不合格原因", K::Text, 120}, {"t_bz", "备注", K::Text, 100},         {"t_ph", "生产批号", K::Text, 90},
    {"t_scrq", "生产日期", K::Text, 80},     {"t_yxq", "有效期", K::Text, 70},       {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},                {"g_sn", "g_sn", K::Hidden},
};

// Adds the drug authority's opinion, the approver and the approval time to the pending columns.
// The hidden key here is the document's id, where the pending list carries ck_sn.
const QList<GridColumn> kDocumentColumns = {
    {"gl_djh", "单据号", K::Text, 120},      {"t_rq", "开单日期", K::Text, 80},       {"ck_name", "仓库名称", K::Text, 90},
    {"t_yfje", "药品金额", K::Amount, 80, true, S::Cost}, {"t_zsl", "总数量", K::Quantity, 70, true},
    {"t_xhyy", "销毁原因", K::Text, 120},    {"t_xhfs", "销毁方式", K::Text, 80},     {"t_xhdd", "销毁地点", K::Text, 90},
    {"t_ysgj", "运输工具", K::Text, 80},     {"t_ysr", "运输人员", K::Text, 80},      {"t_xhxcqk", "销毁后现场情况", K::Text, 120},
    {"t_zxryj", "销毁执行人意见", K::Text, 120}, {"t_xhjdyj", "销毁监督意见", K::Text, 120}, {"t_yjyj", "药监部门人员意见", K::Text, 120},
    {"t_checker", "审核人", K::Text, 70},    {"t_chkrq", "审核时间", K::Text, 80},    {"a_name", "操作员", K::Text, 70},
    {"id", "id", K::Hidden},
};

// One row per destroyed line, with the texts of its document repeated on each. The fields are
// found in the lines select of xhRules: figures, reason and note come from the line itself, the
// destruction texts and signers from the header, and the names from the joined tables.
const QList<GridColumn> kDetailColumns = {
    {"gl_djh", "单据号", K::Text, 120},      {"t_rq", "开单日期", K::Text, 80},       {"ghs_name", "供货商名称", K::Text, 140},
    {"g_sn", "商品编号", K::Text, 80},       {"g_name", "商品名称", K::Text, 150},   {"gg_name", "规格型号", K::Text, 90},
    {"dw_name", "单位", K::Text, 45},        {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_sl", "数量", K::Quantity, 60, true},
    {"t_zje", "金额", K::Amount, 80, true, S::Cost}, {"ck_name", "仓库名称", K::Text, 90}, {"t_bhgyy", "不合格原因", K::Text, 120},
    {"t_bz", "备注", K::Text, 100},          {"t_xhyy", "销毁原因", K::Text, 120},    {"t_xhfs", "销毁方式", K::Text, 80},
    {"t_xhdd", "销毁地点", K::Text, 90},     {"t_ysgj", "运输工具", K::Text, 80},     {"t_ysr", "运输人员", K::Text, 80},
    {"t_xhxcqk", "销毁后现场情况", K::Text, 120}, {"t_zxryj", "销毁执行人意见", K::Text, 120}, {"t_zxr", "执行人签字", K::Text, 70},
    {"t_xhjdyj", "销毁监督意见", K::Text, 120}, {"t_jdr", "监督人签字", K::Text, 70}, {"t_yjyj", "药监部门人员意见", K::Text, 120},
    {"id", "id", K::Hidden},
};

// Has no where clause, so that a user of the select can add its own; pendingLinesSql appends one
// for a single document number. The left joins keep a line whose goods or supplier row is missing,
// and the coalesce turns a missing supplier name into an empty text instead of NULL.
const char* const kLinesSelect =
    "select a.g_sn,b.g_name,b.gg_name,b.dw_name,a.t_dj,a.t_sl,a.t_zje,coalesce(c.ghs_name,'') as ghs_name,a.t_bhgyy,a.t_bz,a.t_ph,"
    "a.t_scrq,a.t_yxq,a.t_mjph,a.id,a.g_sn from jxc_xhsp a left join jxc_goods b on b.g_sn=a.g_sn "
    "left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn";

// Passes xhRules and xhRegisterLinesSql as functions, not as results, so neither is run while the
// description is put together. The picker and editor entries are factories as well: a dialog is
// created when one of them is called, under the parent given at that moment.
QualityRegisterKind xhRegister()
{
    // Designated initialisers have to keep the order in which QualityRegisterKind declares its
    // members. entryLines binds the document number first and the operator second, then adds the
    // station condition for the alias a. The object names in the form matter too: TF_Ypxhdj
    // fetches txhyy and tzsl by them. The last two boxes hold totals of the line columns t_sl and
    // t_zje, so they have no header field. printValues relies on the aliases a and b set in
    // printFrom.
    return {
        .rules = xhRules,
        .objectName = "TF_Ypxhdj",
        .title = QStringLiteral("药品销毁登记"),
        .warehouseCaption = QStringLiteral("所在仓库："),
        .dateCaption = QStringLiteral("销毁日期："),
        .entryColumns = kEntryColumns,
        .entryLines = QStringLiteral("select a.g_sn,b.g_name,b.dw_name,b.gg_name,b.g_yjlx,a.t_sl,a.t_dj,a.t_zje,b.color_name,a.t_bhgyy,a.t_bz,"
                                     "coalesce(c.ghs_name,'') as ghs_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,b.g_sccs,b.g_tym,a.id from jxc_xhsp a "
                                     "left join jxc_goods b on b.g_sn=a.g_sn left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn "
                                     "where a.gl_djh=? and a.a_name=? and ")
                      + docStationLine(QStringLiteral("a.")) + QStringLiteral(" order by a.id"),
        .pendingColumns = kPendingColumns,
        .pendingLineColumns = kLineColumns,
        .pendingLinesSql = QString::fromUtf8(kLinesSelect) + QStringLiteral(" where a.gl_djh=? order by a.id"),
        .pendingTitle = QStringLiteral("待审核药品销毁登记单"),
        .pendingPrint = {{"销毁数量", "t_zsl", 22, slDigits, true},
                         {"药品金额", "t_yfje", 24, jeDigits, true}, {"销毁原因", "t_xhyy", 45}, {"销毁地点", "t_xhdd", 35},
                         {"销毁方式", "t_xhfs", 30}, {"销毁执行人意见", "t_zxryj", 45}},
        .documentColumns = kDocumentColumns,
        .documentLineColumns = kLineColumns,
        .detailColumns = kDetailColumns,
        .documentLines = QString::fromUtf8(kLinesSelect),
        .documentsTitle = QStringLiteral("药品销毁单据表"),
        .detailTitle = QStringLiteral("药品销毁记录"),
        .documentsPrint =
            [] {
                // The same six columns and widths as pendingPrint. Being inside a lambda, slDigits
                // and jeDigits are looked up when the list is asked for, not when the register is
                // described.
                return std::vector<ListReportColumn>{{"销毁数量", "t_zsl", 22, slDigits, true}, {"药品金额", "t_yfje", 24, jeDigits, true},
                                                     {"销毁原因", "t_xhyy", 45}, {"销毁地点", "t_xhdd", 35}, {"销毁方式", "t_xhfs", 30},
                                                     {"销毁执行人意见", "t_zxryj", 45}};
            },
        .detailPrint =
            [] {
                // Texts alone, so no digits are needed. The reason and the executor's opinion get
                // 30 here against 45 in the documents list, and the place 25 against 35.
                return std::vector<ListReportColumn>{{"销毁原因", "t_xhyy", 30}, {"销毁地点", "t_xhdd", 25},
                                                     {"销毁后现场情况", "t_xhxcqk", 30}, {"执行人意见", "t_zxryj", 30}};
            },
        // The texts at the left, the signers, their dates and the totals at the right.
        .form = {{F::Text, "txhyy", "t_xhyy", "xhyy", QStringLiteral("销毁原因："), 0, 0, 3},
                 {F::Text, "txhfs", "t_xhfs", "xhfs", QStringLiteral("销毁方式："), 1, 0, 1, 32}, {F::Text, "txhdd", "t_xhdd", "xhdd", QStringLiteral("销毁地点："), 1, 1, 1, 64},
                 {F::Text, "tysgj", "t_ysgj", "ysgj", QStringLiteral("运输工具："), 2, 0, 1, 32}, {F::Text, "tysr", "t_ysr", "ysr", QStringLiteral("运输人员："), 2, 1, 1, 32},
                 {F::Text, "txhxcqk", "t_xhxcqk", "xhxcqk", QStringLiteral("销毁后现场情况："), 3, 0, 3},
                 {F::Text, "tzxryj", "t_zxryj", "zxryj", QStringLiteral("销毁执行人意见："), 4, 0, 3},
                 {F::Text, "txhjdyj", "t_xhjdyj", "xhjdyj", QStringLiteral("销毁监督人意见："), 5, 0, 3},
                 {F::Text, "tyjyj", "t_yjyj", "yjyj", QStringLiteral("药品部门意见："), 6, 0, 3},
                 {F::Staff, "comUserZx", "t_zxr", "zxName", QStringLiteral("执行人签字："), 0, 4}, {F::Staff, "comUserJd", "t_jdr", "jdName", QStringLiteral("监督人签字："), 1, 4},
                 {F::Date, "zxdate", "t_zxrq", "zxrq", QStringLiteral("日期："), 0, 5}, {F::Date, "jddate", "t_jdrq", "jdrq", QStringLiteral("日期："), 1, 5},
                 {F::QuantityTotal, "tzsl", "t_sl", nullptr, QStringLiteral("销毁数量："), 2, 4}, {F::AmountTotal, "tyfje", "t_zje", nullptr, QStringLiteral("合计金额："), 3, 4}},
        .picker = [](QWidget* parent) -> BasketPicker* { return new TF_Ypxhdj_Add(parent); },
        .editor = [](QWidget* parent) -> LineEditor* { return new TF_Ypxhdj_Sele(parent); },
        .printFrom = QStringLiteral("jxc_xhd a left join jxc_ckxx b on b.ck_sn=a.ck_sn"),
        .printValues = {{"jhDate", "a.t_rq", "@date"}, {"ckName", "coalesce(b.ck_name,'')", "@warehouse"}},
        .printLines = xhRegisterLinesSql,
    };
}

}  // namespace

// The members txhyy and tzsl are initialised after the base constructor has run, so that
// constructor has to have built the form's boxes by then.
TF_Ypxhdj::TF_Ypxhdj(QWidget* parent) : QualityRegisterWindow(xhRegister(), parent) {}
