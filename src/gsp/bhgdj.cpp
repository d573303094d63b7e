#include "gsp/bhgdj.h"

#include <QLineEdit>

#include "core/db/dcomm.h"
#include "core/doc/partnerside.h"
#include "core/sysvars.h"
#include "gsp/bhgdj_add.h"
#include "gsp/bhgdj_sele.h"
#include "platform/grid.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;
using F = RegisterFormBox::Kind;

const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 80},        {"g_name", "商品名称", K::Text, 150},    {"dw_name", "单位", K::Text, 45},
    {"gg_name", "产品规格", K::Text, 90},     {"g_yjlx", "药剂类型", K::Text, 70},     {"t_sl2", "供货数量", K::Quantity, 70},
    {"t_sl", "不合格数量", K::Quantity, 70, true}, {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"color_name", "批准文号", K::Text, 110}, {"t_zlbz", "质量标准", K::Text, 80},     {"t_ysrq", "验收日期", K::Text, 80},
    {"t_ph", "产品批号", K::Text, 90},        {"t_scrq", "生产日期", K::Text, 80},     {"t_yxq", "有效期至", K::Text, 70},
    {"t_mjph", "灭菌批号", K::Text, 80},      {"g_sccs", "生产厂商", K::Text, 140},    {"g_tym", "通用名", K::Text, 100},
    {"id", "id", K::Hidden},
};

const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 120},    {"t_rq", "开单日期", K::Text, 80},     {"ghs_name", "供货商", K::Text, 150},
    {"t_yfje", "药品金额", K::Amount, 80, true, S::Cost}, {"dcck", "移出仓库", K::Text, 90}, {"drck", "移入仓库", K::Text, 90},
    {"t_bhgxm", "不合格项目", K::Text, 150}, {"t_tjr", "提交人", K::Text, 70},    {"t_zlyj", "质管部意见", K::Text, 120},
    {"t_zlr", "质管负责人", K::Text, 70},  {"t_glyj", "管理代表意见", K::Text, 120}, {"t_jlyj", "经理意见", K::Text, 120},
    {"t_yjyj", "药监部门意见", K::Text, 120}, {"a_name", "操作员", K::Text, 70},  {"ghs_sn", "ghs_sn", K::Hidden},
    {"ck_out", "ck_out", K::Hidden},
};

const QList<GridColumn> kLineColumns = {
    {"gl_djh", "单据号", K::Text, 120},    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"gg_name", "规格型号", K::Text, 90},  {"dw_name", "单位", K::Text, 45},       {"t_dj", "单价", K::Amount, 70, S::Cost},
    {"t_sl2", "供货数量", K::Quantity, 70}, {"t_sl", "不合格数量", K::Quantity, 70, true},
    {"t_zje", "总金额", K::Amount, 80, true, S::Cost}, {"t_ph", "生产批号", K::Text, 90}, {"t_zlbz", "质量标准", K::Text, 80},
    {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期", K::Text, 70},       {"t_mjph", "灭菌批号", K::Text, 80},
    {"t_ysrq", "验收日期", K::Text, 80},   {"id", "id", K::Hidden},               {"g_sn", "g_sn", K::Hidden},
};

const QList<GridColumn> kDocumentColumns = {
    {"gl_djh", "单据号", K::Text, 120},     {"t_rq", "开单日期", K::Text, 80},      {"ghs_name", "供货商名称", K::Text, 150},
    {"t_yfje", "药品金额", K::Amount, 80, true, S::Cost}, {"dcck", "移出仓库", K::Text, 90}, {"drck", "移入仓库", K::Text, 90},
    {"t_bhgxm", "不合格项目", K::Text, 150}, {"t_tjr", "提交人", K::Text, 70},     {"t_zlyj", "质量部意见", K::Text, 120},
    {"t_zlr", "质量负责人", K::Text, 70},   {"t_glyj", "管理代表意见", K::Text, 120}, {"t_jlyj", "总经理意见", K::Text, 120},
    {"t_yjyj", "药监部门意见", K::Text, 120}, {"t_checker", "审核人", K::Text, 70}, {"t_chkrq", "审核时间", K::Text, 80},
    {"a_name", "操作员", K::Text, 70},      {"id", "id", K::Hidden},
};

const QList<GridColumn> kDocumentLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},     {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 45},
    {"gg_name", "产品规格", K::Text, 90},  {"color_name", "批准文号", K::Text, 110}, {"g_yjlx", "药剂类型", K::Text, 70},
    {"t_sl2", "供货数量", K::Quantity, 70}, {"t_sl", "不合格数量", K::Quantity, 70, true}, {"t_dj", "单价", K::Amount, 70, S::Cost},
    {"t_zje", "总金额", K::Amount, 80, true, S::Cost}, {"t_zlbz", "质量标准", K::Text, 80}, {"t_ysrq", "验收日期", K::Text, 80},
    {"id", "id", K::Hidden},
};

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

BhgHeader bhgHeader(const QualityRegisterWindow& w)
{
    BhgHeader h;
    h.ghsSn = w.partnerSn();
    h.ghsName = w.tpartner->text().trimmed();
    h.date = w.date();
    h.ckOut = w.warehouseSn();
    h.ckIn = w.secondWarehouseSn();
    h.bhgxm = w.formValue("tbhgxm");
    h.zlyj = w.formValue("tzlyj");
    h.glyj = w.formValue("tglyj");
    h.jlyj = w.formValue("tjlyj");
    h.yjyj = w.formValue("tyjyj");
    h.tjr = w.formValue("comUserTj");
    h.zlr = w.formValue("comUserZl");
    h.glr = w.formValue("comUserGl");
    h.jlr = w.formValue("comUserJl");
    h.yjr = w.formValue("comUserYj");
    h.tjrq = w.formValue("tjdate");
    h.zlrq = w.formValue("zldate");
    h.glrq = w.formValue("gldate");
    h.jlrq = w.formValue("jldate");
    h.yjrq = w.formValue("yjdate");
    return h;
}

EntryTabSetup entryTab()
{
    EntryTabSetup e = entryTabFor(supplierSide());
    e.warehouse = QStringLiteral("移出仓库：");
    e.secondWarehouse = QStringLiteral("移人仓库：");
    e.date = QStringLiteral("开单日期：");
    e.money = false;
    e.barcodePanel = false;
    e.handler = false;
    e.notePart = false;
    e.settlement = false;
    e.freightBoxes = false;
    e.lockWarehouse = true;
    e.addNeedsWarehouse = true;
    e.addNeedsPartner = QStringLiteral("请选择供货商！");
    e.grid = kEntryColumns;
    e.linesSql = QStringLiteral("select a.g_sn,b.g_name,a.dw_name,b.gg_name,b.g_yjlx,a.t_sl2,a.t_sl,a.t_dj,a.t_zje,b.color_name,a.t_zlbz,"
                                "a.t_ysrq,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,b.g_sccs,b.g_tym,a.id from jxc_bhgyp a "
                                "left join jxc_goods b on b.g_sn=a.g_sn where a.gl_djh=? and a.a_name=? order by a.id");
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    return e;
}

QualityRegisterKind bhgRegister()
{
    return {
        .kind = bhgdjKind,
        .objectName = "TF_Bhgdj",
        .title = QStringLiteral("不合格药品登记"),
        .entryCaption = QStringLiteral("不合格药品登记"),
        .pendingCaption = QStringLiteral("待审核登记单"),
        .queryCaption = QStringLiteral("不合格药品登记表"),
        .entry = entryTab(),
        .pendingNote = QStringLiteral("说明：“待审核”的登记单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
                                      "的单据不允许再修改，“待审核”的允许修改。"),
        .pendingColumns = kPendingColumns,
        .pendingLineColumns = kLineColumns,
        .pendingWarehouse = "ck_out",
        .pendingLinesSql = QStringLiteral("select a.gl_djh,a.g_sn,b.g_name,b.gg_name,a.dw_name,a.t_dj,a.t_sl2,a.t_sl,a.t_zje,a.t_ph,a.t_zlbz,"
                                          "a.t_scrq,a.t_yxq,a.t_mjph,a.t_ysrq,a.id,a.g_sn from jxc_bhgyp a left join jxc_goods b on "
                                          "b.g_sn=a.g_sn where a.gl_djh=? order by a.id"),
        .pendingList = bhgPendingListSql,
        .recompute = updateBhgTotals,
        .pendingTitle = QStringLiteral("待审核不合格药品登记单"),
        .pendingPrint = {{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22}, {"供货商", "ghs_name", 45}, {"不合格数量", "t_zsl", 24, slDigits, true},
                         {"不合格项目", "t_bhgxm", 50}, {"质量部意见", "t_zlyj", 45}, {"经理意见", "t_jlyj", 45}},
        .unapproveDigit = 17,
        .documentColumns = kDocumentColumns,
        .documentLineColumns = kDocumentLineColumns,
        .detailColumns = kDetailColumns,
        .documents = bhgDocumentsSql,
        .detail = bhgLinesSql,
        .documentLines = QStringLiteral("select a.g_sn,b.g_name,a.dw_name,b.gg_name,b.color_name,b.g_yjlx,a.t_sl2,a.t_sl,a.t_dj,a.t_zje,"
                                        "a.t_zlbz,a.t_ysrq,a.id from jxc_bhgyp a left join jxc_goods b on b.g_sn=a.g_sn"),
        .documentsTitle = QStringLiteral("不合格药品登记单据表"),
        .detailTitle = QStringLiteral("不合格药品验收记录"),
        .documentsPrint =
            [] {
                return std::vector<ListReportColumn>{{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22}, {"供货商名称", "ghs_name", 45},
                                                     {"药品金额", "t_yfje", 26, jeDigits, true}, {"不合格项目", "t_bhgxm", 55},
                                                     {"质量部意见", "t_zlyj", 45}, {"经理意见", "t_jlyj", 45}};
            },
        .detailPrint =
            [] {
                return std::vector<ListReportColumn>{{"单据号", "gl_djh", 30}, {"开单日期", "t_rq", 20}, {"供货商名称", "ghs_name", 35},
                                                     {"商品编号", "g_sn", 20}, {"商品名称", "g_name", 35}, {"单价", "t_dj", 18, jeDigits},
                                                     {"数量", "t_sl", 18, slDigits, true}, {"金额", "t_zje", 20, jeDigits, true},
                                                     {"不合格项目", "t_bhgxm", 30}, {"质量部意见", "t_zlyj", 25},
                                                     {"管理部门意见", "t_glyj", 25}, {"经理意见", "t_jlyj", 25}};
            },
        // The opinions at the left, their signers and dates at the right.
        .form = {{F::Text, "tbhgxm", QStringLiteral("不合格项目："), 0, 0, 3},
                 {F::Text, "tzlyj", QStringLiteral("质管部意见："), 1, 0, 3},
                 {F::Text, "tglyj", QStringLiteral("管理代表意见："), 2, 0, 3},
                 {F::Text, "tjlyj", QStringLiteral("总经理意见："), 3, 0, 3},
                 {F::Text, "tyjyj", QStringLiteral("药品监督意见："), 4, 0, 3},
                 {F::Staff, "comUserTj", QStringLiteral("提交人："), 0, 4},
                 {F::Staff, "comUserZl", QStringLiteral("质管部负责人："), 1, 4},
                 {F::Staff, "comUserGl", QStringLiteral("管理代表签字："), 2, 4},
                 {F::Staff, "comUserJl", QStringLiteral("总经理签字："), 3, 4},
                 {F::Staff, "comUserYj", QStringLiteral("申请人签字："), 4, 4},
                 {F::Date, "tjdate", QStringLiteral("日期："), 0, 5},
                 {F::Date, "zldate", QStringLiteral("日期："), 1, 5},
                 {F::Date, "gldate", QStringLiteral("日期："), 2, 5},
                 {F::Date, "jldate", QStringLiteral("日期："), 3, 5},
                 {F::Date, "yjdate", QStringLiteral("日期："), 4, 5}},
        .secondWarehouse = kUnqualifiedWarehouse,
        .importsDrafts = true,
        .picker = [](QWidget* parent) -> BasketPicker* { return new TF_Bhgdj_Add(parent); },
        .editor = [](QWidget* parent) -> LineEditor* { return new TF_Bhgdj_Sele(parent); },
        .saveRefusal = [](const QualityRegisterWindow& w) { return bhgSaveRefusal(w.lineCount(), bhgHeader(w)); },
        .save = [](const QualityRegisterWindow& w) { saveBhgdj(w.number(), bhgHeader(w)); },
        .printTemplate = QStringLiteral("bhgdjd"),
        .printFrom = QStringLiteral("jxc_bhgd a left join jxc_ckxx b on b.ck_sn=a.ck_out left join jxc_ckxx c on c.ck_sn=a.ck_in"),
        .printValues = {{"jhDate", "a.t_rq", "@date"},
                        {"ckOut", "coalesce(b.ck_name,'')", "@warehouse"},
                        {"ckIn", "coalesce(c.ck_name,'')", "@warehouse2"},
                        {"tjName", "a.t_tjr", "comUserTj"},
                        {"zlName", "a.t_zlr", "comUserZl"},
                        {"glName", "a.t_glr", "comUserGl"},
                        {"jlName", "a.t_jlr", "comUserJl"},
                        {"yjName", "a.t_yjr", "comUserYj"},
                        {"bhgxm", "a.t_bhgxm", "tbhgxm"},
                        {"zlyj", "a.t_zlyj", "tzlyj"},
                        {"glyj", "a.t_glyj", "tglyj"},
                        {"jlyj", "a.t_jlyj", "tjlyj"},
                        {"yjyj", "a.t_yjyj", "tyjyj"},
                        {"tjrq", "a.t_tjrq", "tjdate"},
                        {"zlrq", "a.t_zlrq", "zldate"},
                        {"glrq", "a.t_glrq", "gldate"},
                        {"jlrq", "a.t_jlrq", "jldate"},
                        {"yjrq", "a.t_yjrq", "yjdate"}},
        .printsSupplier = true,
        .printLines =
            [](const QString& number, QVariantList* params) {
                *params << number;
                return QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,b.g_bzq,b.g_sccs,b.g_yjlx,b.g_bz,b.g_jc,b.g_tym "
                                      "from jxc_bhgyp a join jxc_goods b on b.g_sn=a.g_sn where a.g_sn<>'' and a.gl_djh=? order by a.id");
            },
    };
}

}  // namespace

TF_Bhgdj::TF_Bhgdj(QWidget* parent) : QualityRegisterWindow(bhgRegister(), parent) {}
