/*
 * Describes the register of unqualified goods as data: the columns of its lists, the selects
 * behind them, the form fields, the printouts and the dialogs to create. bhgRegister gathers all
 * this into one QualityRegisterKind, and the window hands it to QualityRegisterWindow, which does
 * the work. Heads come from jxc_bhgd and goods lines from jxc_bhgyp, linked by gl_djh. The field
 * names in the column tables must match those the selects return.
 */
#include "gsp/bhgdj.h"

#include "core/sysvars.h"
#include "gsp/bhgdj_add.h"
#include "gsp/bhgdj_sele.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;
using F = RegisterFormBox::Kind;

// Between the goods and the batch.
const QList<GridColumn> kEntryColumns = {
    {"t_sl2", "供货数量", K::Quantity, 70}, {"t_sl", "不合格数量", K::Quantity, 70, true}, {"t_dj", "单价", K::Amount, 70, S::Cost},
    {"t_zje", "总金额", K::Amount, 80, true, S::Cost}, {"color_name", "批准文号", K::Text, 110}, {"t_zlbz", "质量标准", K::Text, 80},
    {"t_ysrq", "验收日期", K::Text, 80},
};

// Heads of documents waiting for approval. The codes ghs_sn and ck_out travel hidden beside the
// names shown, so a row still identifies its supplier and source warehouse by code.
const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 120},    {"t_rq", "开单日期", K::Text, 80},     {"ghs_name", "供货商", K::Text, 150},
    {"t_yfje", "药品金额", K::Amount, 80, true, S::Cost}, {"dcck", "移出仓库", K::Text, 90}, {"drck", "移入仓库", K::Text, 90},
    {"t_bhgxm", "不合格项目", K::Text, 150}, {"t_tjr", "提交人", K::Text, 70},    {"t_zlyj", "质管部意见", K::Text, 120},
    {"t_zlr", "质管负责人", K::Text, 70},  {"t_glyj", "管理代表意见", K::Text, 120}, {"t_jlyj", "经理意见", K::Text, 120},
    {"t_yjyj", "药监部门意见", K::Text, 120}, {"a_name", "操作员", K::Text, 70},  {"ghs_sn", "ghs_sn", K::Hidden},
    {"ck_out", "ck_out", K::Hidden},
};

// Follows the column order of pendingLinesSql, including g_sn twice: shown as the second column
// and hidden again after id. Change the table and the select together.
const QList<GridColumn> kLineColumns = {
    {"gl_djh", "单据号", K::Text, 120},    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"gg_name", "规格型号", K::Text, 90},  {"dw_name", "单位", K::Text, 45},       {"t_dj", "单价", K::Amount, 70, S::Cost},
    {"t_sl2", "供货数量", K::Quantity, 70}, {"t_sl", "不合格数量", K::Quantity, 70, true},
    {"t_zje", "总金额", K::Amount, 80, true, S::Cost}, {"t_ph", "生产批号", K::Text, 90}, {"t_zlbz", "质量标准", K::Text, 80},
    {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期", K::Text, 70},       {"t_mjph", "灭菌批号", K::Text, 80},
    {"t_ysrq", "验收日期", K::Text, 80},   {"id", "id", K::Hidden},               {"g_sn", "g_sn", K::Hidden},
};

// Unlike the pending list this one shows who approved the document and when, and it carries the
// hidden id instead of the supplier and warehouse codes.
const QList<GridColumn> kDocumentColumns = {
    {"gl_djh", "单据号", K::Text, 120},     {"t_rq", "开单日期", K::Text, 80},      {"ghs_name", "供货商名称", K::Text, 150},
    {"t_yfje", "药品金额", K::Amount, 80, true, S::Cost}, {"dcck", "移出仓库", K::Text, 90}, {"drck", "移入仓库", K::Text, 90},
    {"t_bhgxm", "不合格项目", K::Text, 150}, {"t_tjr", "提交人", K::Text, 70},     {"t_zlyj", "质量部意见", K::Text, 120},
    {"t_zlr", "质量负责人", K::Text, 70},   {"t_glyj", "管理代表意见", K::Text, 120}, {"t_jlyj", "总经理意见", K::Text, 120},
    {"t_yjyj", "药监部门意见", K::Text, 120}, {"t_checker", "审核人", K::Text, 70}, {"t_chkrq", "审核时间", K::Text, 80},
    {"a_name", "操作员", K::Text, 70},      {"id", "id", K::Hidden},
};

// Same fields in the same order as the documentLines select, ending with the hidden id. Batch
// number and expiry are not in that select; they appear in the detail list instead.
const QList<GridColumn> kDocumentLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},     {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 45},
    {"gg_name", "产品规格", K::Text, 90},  {"color_name", "批准文号", K::Text, 110}, {"g_yjlx", "药剂类型", K::Text, 70},
    {"t_sl2", "供货数量", K::Quantity, 70}, {"t_sl", "不合格数量", K::Quantity, 70, true}, {"t_dj", "单价", K::Amount, 70, S::Cost},
    {"t_zje", "总金额", K::Amount, 80, true, S::Cost}, {"t_zlbz", "质量标准", K::Text, 80}, {"t_ysrq", "验收日期", K::Text, 80},
    {"id", "id", K::Hidden},
};

// One row per goods line with the head fields repeated on it. That is why t_yfje, the amount of a
// whole document, is absent here: on a document of three lines it would appear three times, while
// t_zje belongs to the single line.
const QList<GridColumn> kDetailColumns = {
    {"gl_djh", "单据号", K::Text, 120},     {"t_rq", "开单日期", K::Text, 80},      {"ghs_name", "供货商名称", K::Text, 150},
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},   {"gg_name", "规格型号", K::Text, 90},
    {"dw_name", "单位", K::Text, 45},       {"color_name", "批准文号", K::Text, 110}, {"g_yjlx", "药剂类型", K::Text, 70},
    {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_sl2", "供货数量", K::Quantity, 70}, {"dcck", "移出仓库", K::Text, 90},
    {"drck", "调入仓库", K::Text, 90},      {"t_sl", "不合格数量", K::Quantity, 70, true}, {"t_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"t_zlbz", "质量标准", K::Text, 80},    {"t_ysrq", "验收日期", K::Text, 80},    {"t_ph", "生产批号", K::Text, 90},
    {"t_mjph", "灭菌批号", K::Text, 80},    {"t_scrq", "生产日期", K::Text, 80},    {"t_yxq", "有效期至", K::Text, 70},
    {"t_bhgxm", "不合格项目", K::Text, 150}, {"t_zlyj", "质量部意见", K::Text, 120}, {"t_tjr", "提交人", K::Text, 70},
    {"t_zlr", "质量负责人", K::Text, 70},   {"t_glyj", "管理代表意见", K::Text, 120}, {"t_jlyj", "经理意见", K::Text, 120},
    {"t_yjyj", "药监部门意见", K::Text, 120}, {"a_name", "操作员", K::Text, 70},  {"id", "id", K::Hidden},
};

// Builds the whole description by value. In the form, the numbers after the caption are row and
// column, plus a span for the texts, so one row holds an opinion with its signer and date: row 1
// has t_zlyj at column 0, t_zlr at column 4 and t_zlrq at column 5. A new opinion needs all three
// entries on a free row.
QualityRegisterKind bhgRegister()
{
    // Designated initializers must follow the order in which the struct declares its members, so a
    // new entry cannot go just anywhere. entryLines binds the document number, then a_name, and so
    // lists one operator's lines of a draft; pendingLinesSql binds the number alone and lists the
    // lines of every operator. documentLines ends before any where clause, leaving the condition
    // to be added by its user. The line lists use left joins, so a line stays visible even when
    // its goods record is gone.
    return {
        .rules = bhgRules,
        .objectName = "TF_Bhgdj",
        .title = QStringLiteral("不合格药品登记"),
        // From where the goods lie into the unqualified-goods warehouse.
        .warehouseCaption = QStringLiteral("移出仓库："), .secondWarehouseCaption = QStringLiteral("移人仓库："),
        .dateCaption = QStringLiteral("开单日期："),
        .entryColumns = kEntryColumns,
        .entryLines = QStringLiteral("select a.g_sn,b.g_name,a.dw_name,b.gg_name,b.g_yjlx,a.t_sl2,a.t_sl,a.t_dj,a.t_zje,b.color_name,a.t_zlbz,"
                                     "a.t_ysrq,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,b.g_sccs,b.g_tym,a.id from jxc_bhgyp a "
                                     "left join jxc_goods b on b.g_sn=a.g_sn where a.gl_djh=? and a.a_name=? and ")
                      + docStationLine(QStringLiteral("a.")) + QStringLiteral(" order by a.id"),
        .pendingColumns = kPendingColumns,
        .pendingLineColumns = kLineColumns,
        .pendingLinesSql = QStringLiteral("select a.gl_djh,a.g_sn,b.g_name,b.gg_name,a.dw_name,a.t_dj,a.t_sl2,a.t_sl,a.t_zje,a.t_ph,a.t_zlbz,"
                                          "a.t_scrq,a.t_yxq,a.t_mjph,a.t_ysrq,a.id,a.g_sn from jxc_bhgyp a left join jxc_goods b on "
                                          "b.g_sn=a.g_sn where a.gl_djh=? order by a.id"),
        .pendingTitle = QStringLiteral("待审核不合格药品登记单"),
        .pendingPrint = {{"供货商", "ghs_name", 45}, {"不合格数量", "t_zsl", 24, slDigits, true},
                         {"不合格项目", "t_bhgxm", 50}, {"质量部意见", "t_zlyj", 45}, {"经理意见", "t_jlyj", 45}},
        .documentColumns = kDocumentColumns,
        .documentLineColumns = kDocumentLineColumns,
        .detailColumns = kDetailColumns,
        .documentLines = QStringLiteral("select a.g_sn,b.g_name,a.dw_name,b.gg_name,b.color_name,b.g_yjlx,a.t_sl2,a.t_sl,a.t_dj,a.t_zje,"
                                        "a.t_zlbz,a.t_ysrq,a.id from jxc_bhgyp a left join jxc_goods b on b.g_sn=a.g_sn"),
        .documentsTitle = QStringLiteral("不合格药品登记单据表"),
        .detailTitle = QStringLiteral("不合格药品验收记录"),
        .documentsPrint =
            [] {
                // Built when called, so jeDigits is read at that moment; slDigits in pendingPrint
                // is read once, when the description is made.
                return std::vector<ListReportColumn>{{"供货商名称", "ghs_name", 45}, {"药品金额", "t_yfje", 26, jeDigits, true},
                                                     {"不合格项目", "t_bhgxm", 55}, {"质量部意见", "t_zlyj", 45}, {"经理意见", "t_jlyj", 45}};
            },
        .detailPrint =
            [] {
                // These are head fields, the opinions on the document, so they repeat on each line
                // of the same document.
                return std::vector<ListReportColumn>{{"不合格项目", "t_bhgxm", 30}, {"质量部意见", "t_zlyj", 25},
                                                     {"管理部门意见", "t_glyj", 25}, {"经理意见", "t_jlyj", 25}};
            },
        // The opinions at the left, their signers and dates at the right.
        .form = {{F::Text, "tbhgxm", "t_bhgxm", "bhgxm", QStringLiteral("不合格项目："), 0, 0, 3}, {F::Text, "tzlyj", "t_zlyj", "zlyj", QStringLiteral("质管部意见："), 1, 0, 3},
                 {F::Text, "tglyj", "t_glyj", "glyj", QStringLiteral("管理代表意见："), 2, 0, 3}, {F::Text, "tjlyj", "t_jlyj", "jlyj", QStringLiteral("总经理意见："), 3, 0, 3},
                 {F::Text, "tyjyj", "t_yjyj", "yjyj", QStringLiteral("药品监督意见："), 4, 0, 3},
                 {F::Staff, "comUserTj", "t_tjr", "tjName", QStringLiteral("提交人："), 0, 4}, {F::Staff, "comUserZl", "t_zlr", "zlName", QStringLiteral("质管部负责人："), 1, 4},
                 {F::Staff, "comUserGl", "t_glr", "glName", QStringLiteral("管理代表签字："), 2, 4}, {F::Staff, "comUserJl", "t_jlr", "jlName", QStringLiteral("总经理签字："), 3, 4},
                 {F::Staff, "comUserYj", "t_yjr", "yjName", QStringLiteral("申请人签字："), 4, 4},
                 {F::Date, "tjdate", "t_tjrq", "tjrq", QStringLiteral("日期："), 0, 5}, {F::Date, "zldate", "t_zlrq", "zlrq", QStringLiteral("日期："), 1, 5},
                 {F::Date, "gldate", "t_glrq", "glrq", QStringLiteral("日期："), 2, 5}, {F::Date, "jldate", "t_jlrq", "jlrq", QStringLiteral("日期："), 3, 5},
                 {F::Date, "yjdate", "t_yjrq", "yjrq", QStringLiteral("日期："), 4, 5}},
        .secondWarehouse = kUnqualifiedWarehouse,
        .importsDrafts = true,
        .picker = [](QWidget* parent) -> BasketPicker* { return new TF_Bhgdj_Add(parent); },
        .editor = [](QWidget* parent) -> LineEditor* { return new TF_Bhgdj_Sele(parent); },
        .printFrom = QStringLiteral("jxc_bhgd a left join jxc_ckxx b on b.ck_sn=a.ck_out left join jxc_ckxx c on c.ck_sn=a.ck_in"),
        .printValues = {{"jhDate", "a.t_rq", "@date"}, {"ckOut", "coalesce(b.ck_name,'')", "@warehouse"},
                        {"ckIn", "coalesce(c.ck_name,'')", "@warehouse2"}},
        .printLines =
            [](const QString& number, QVariantList* params) {
                *params << number;
                // One parameter is appended for the one placeholder. The inner join and the test
                // for an empty g_sn drop lines without a goods record, so the printed form can
                // have fewer lines than the lists on screen. The warehouses in printFrom are left
                // joined instead, and coalesce prints an empty name when one is missing.
                return QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,b.g_bzq,b.g_sccs,b.g_yjlx,b.g_bz,b.g_jc,b.g_tym "
                                      "from jxc_bhgyp a join jxc_goods b on b.g_sn=a.g_sn where a.g_sn<>'' and a.gl_djh=? order by a.id");
            },
    };
}

}  // namespace

// The description is built anew for each window; nothing in it is shared between two open windows
// except the constant column tables.
TF_Bhgdj::TF_Bhgdj(QWidget* parent) : QualityRegisterWindow(bhgRegister(), parent) {}
