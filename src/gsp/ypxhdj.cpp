#include "gsp/ypxhdj.h"

#include <QLabel>
#include <QLineEdit>

#include "core/db/dcomm.h"
#include "core/doc/partnerside.h"
#include "core/sysvars.h"
#include "gsp/ypxhdj_add.h"
#include "gsp/ypxhdj_sele.h"
#include "platform/grid.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;
using F = RegisterFormBox::Kind;

const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 80},       {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 45},
    {"gg_name", "产品规格", K::Text, 90},    {"g_yjlx", "药剂类型", K::Text, 70},    {"t_sl", "数量", K::Quantity, 60, true},
    {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"color_name", "批准文号", K::Text, 110}, {"t_bhgyy", "不合格原因", K::Text, 120}, {"t_bz", "备注", K::Text, 100},
    {"ghs_name", "供货商名称", K::Text, 140}, {"t_ph", "产品批号", K::Text, 90},     {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 70},      {"t_mjph", "灭菌批号", K::Text, 80},    {"g_sccs", "生产厂商", K::Text, 140},
    {"g_tym", "通用名", K::Text, 100},       {"id", "id", K::Hidden},
};

const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 120},      {"t_rq", "开单日期", K::Text, 80},       {"t_zsl", "总数量", K::Quantity, 70, true},
    {"t_yfje", "药品金额", K::Amount, 80, true, S::Cost}, {"ck_name", "仓库", K::Text, 90}, {"t_xhyy", "销毁原因", K::Text, 120},
    {"t_xhfs", "销毁方式", K::Text, 80},     {"t_xhdd", "销毁地点", K::Text, 90},     {"t_ysgj", "运输工具", K::Text, 80},
    {"t_ysr", "运输人员", K::Text, 80},      {"t_xhxcqk", "销毁后现场情况", K::Text, 120}, {"t_zxryj", "销毁执行人意见", K::Text, 120},
    {"t_xhjdyj", "销毁监督意见", K::Text, 120}, {"a_name", "操作员", K::Text, 70},    {"ck_sn", "ck_sn", K::Hidden},
};

const QList<GridColumn> kLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},       {"g_name", "商品名称", K::Text, 150},   {"gg_name", "规格型号", K::Text, 90},
    {"dw_name", "单位", K::Text, 45},        {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_sl", "数量", K::Quantity, 60, true},
    {"t_zje", "总金额", K::Amount, 80, true, S::Cost}, {"ghs_name", "供货商名称", K::Text, 140},
    {"t_bhgyy", "不合格原因", K::Text, 120}, {"t_bz", "备注", K::Text, 100},         {"t_ph", "生产批号", K::Text, 90},
    {"t_scrq", "生产日期", K::Text, 80},     {"t_yxq", "有效期", K::Text, 70},       {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},                {"g_sn", "g_sn", K::Hidden},
};

const QList<GridColumn> kDocumentColumns = {
    {"gl_djh", "单据号", K::Text, 120},      {"t_rq", "开单日期", K::Text, 80},       {"ck_name", "仓库名称", K::Text, 90},
    {"t_yfje", "药品金额", K::Amount, 80, true, S::Cost}, {"t_zsl", "总数量", K::Quantity, 70, true},
    {"t_xhyy", "销毁原因", K::Text, 120},    {"t_xhfs", "销毁方式", K::Text, 80},     {"t_xhdd", "销毁地点", K::Text, 90},
    {"t_ysgj", "运输工具", K::Text, 80},     {"t_ysr", "运输人员", K::Text, 80},      {"t_xhxcqk", "销毁后现场情况", K::Text, 120},
    {"t_zxryj", "销毁执行人意见", K::Text, 120}, {"t_xhjdyj", "销毁监督意见", K::Text, 120}, {"t_yjyj", "药监部门人员意见", K::Text, 120},
    {"t_checker", "审核人", K::Text, 70},    {"t_chkrq", "审核时间", K::Text, 80},    {"a_name", "操作员", K::Text, 70},
    {"id", "id", K::Hidden},
};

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

const char* const kLinesSelect =
    "select a.g_sn,b.g_name,b.gg_name,b.dw_name,a.t_dj,a.t_sl,a.t_zje,coalesce(c.ghs_name,'') as ghs_name,a.t_bhgyy,a.t_bz,a.t_ph,"
    "a.t_scrq,a.t_yxq,a.t_mjph,a.id,a.g_sn from jxc_xhsp a left join jxc_goods b on b.g_sn=a.g_sn "
    "left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn";

XhHeader xhHeader(const QualityRegisterWindow& w)
{
    XhHeader h;
    h.date = w.date();
    h.ckSn = w.warehouseSn();
    h.xhyy = w.formValue("txhyy");
    h.xhfs = w.formValue("txhfs");
    h.xhdd = w.formValue("txhdd");
    h.ysgj = w.formValue("tysgj");
    h.ysr = w.formValue("tysr");
    h.xhxcqk = w.formValue("txhxcqk");
    h.zxryj = w.formValue("tzxryj");
    h.xhjdyj = w.formValue("txhjdyj");
    h.yjyj = w.formValue("tyjyj");
    h.zxr = w.formValue("comUserZx");
    h.jdr = w.formValue("comUserJd");
    h.zxrq = w.formValue("zxdate");
    h.jdrq = w.formValue("jddate");
    return h;
}

EntryTabSetup entryTab()
{
    EntryTabSetup e = entryTabWithoutPartner();
    e.warehouse = QStringLiteral("所在仓库：");
    e.date = QStringLiteral("销毁日期：");
    e.handler = false;
    e.notePart = false;
    e.lockWarehouse = true;
    e.addNeedsWarehouse = true;
    e.grid = kEntryColumns;
    e.linesSql = QStringLiteral("select a.g_sn,b.g_name,b.dw_name,b.gg_name,b.g_yjlx,a.t_sl,a.t_dj,a.t_zje,b.color_name,a.t_bhgyy,a.t_bz,"
                                "coalesce(c.ghs_name,'') as ghs_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,b.g_sccs,b.g_tym,a.id from jxc_xhsp a "
                                "left join jxc_goods b on b.g_sn=a.g_sn left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn "
                                "where a.gl_djh=? and a.a_name=? order by a.id");
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    return e;
}

QualityRegisterKind xhRegister()
{
    return {
        .kind = ypxhdjKind,
        .objectName = "TF_Ypxhdj",
        .title = QStringLiteral("药品销毁登记"),
        .entryCaption = QStringLiteral("药品销毁登记"),
        .pendingCaption = QStringLiteral("待审核销毁单"),
        .queryCaption = QStringLiteral("药品销毁登记表"),
        .entry = entryTab(),
        .pendingNote = QStringLiteral("说明：“待审核”的销毁单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
                                      "的单据不允许再修改，“待审核”的允许修改。"),
        .pendingColumns = kPendingColumns,
        .pendingLineColumns = kLineColumns,
        .pendingWarehouse = "ck_sn",
        .pendingLinesSql = QString::fromUtf8(kLinesSelect) + QStringLiteral(" where a.gl_djh=? order by a.id"),
        .pendingList = xhPendingListSql,
        .recompute = updateXhTotals,
        .pendingTitle = QStringLiteral("待审核药品销毁登记单"),
        .pendingPrint = {{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22}, {"销毁数量", "t_zsl", 22, slDigits, true},
                         {"药品金额", "t_yfje", 24, jeDigits, true}, {"销毁原因", "t_xhyy", 45}, {"销毁地点", "t_xhdd", 35},
                         {"销毁方式", "t_xhfs", 30}, {"销毁执行人意见", "t_zxryj", 45}},
        .unapproveDigit = 9,
        .documentColumns = kDocumentColumns,
        .documentLineColumns = kLineColumns,
        .detailColumns = kDetailColumns,
        .documents = xhDocumentsSql,
        .detail = xhLinesSql,
        .documentLines = QString::fromUtf8(kLinesSelect),
        .documentsTitle = QStringLiteral("药品销毁单据表"),
        .detailTitle = QStringLiteral("药品销毁记录"),
        .documentsPrint =
            [] {
                return std::vector<ListReportColumn>{{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22}, {"销毁数量", "t_zsl", 22, slDigits, true},
                                                     {"药品金额", "t_yfje", 24, jeDigits, true}, {"销毁原因", "t_xhyy", 45},
                                                     {"销毁地点", "t_xhdd", 35}, {"销毁方式", "t_xhfs", 30}, {"销毁执行人意见", "t_zxryj", 45}};
            },
        .detailPrint =
            [] {
                return std::vector<ListReportColumn>{{"单据号", "gl_djh", 30}, {"开单日期", "t_rq", 20}, {"供货商名称", "ghs_name", 35},
                                                     {"商品编号", "g_sn", 20}, {"商品名称", "g_name", 35}, {"单价", "t_dj", 18, jeDigits},
                                                     {"数量", "t_sl", 18, slDigits, true}, {"金额", "t_zje", 20, jeDigits, true},
                                                     {"销毁原因", "t_xhyy", 30}, {"销毁地点", "t_xhdd", 25}, {"销毁后现场情况", "t_xhxcqk", 30},
                                                     {"执行人意见", "t_zxryj", 30}};
            },
        .form = {{F::Text, "txhyy", QStringLiteral("销毁原因："), 0, 0, 3},
                 {F::Text, "txhfs", QStringLiteral("销毁方式："), 1, 0, 1, 32},
                 {F::Text, "txhdd", QStringLiteral("销毁地点："), 1, 1, 1, 64},
                 {F::Text, "tysgj", QStringLiteral("运输工具："), 2, 0, 1, 32},
                 {F::Text, "tysr", QStringLiteral("运输人员："), 2, 1, 1, 32},
                 {F::Text, "txhxcqk", QStringLiteral("销毁后现场情况："), 3, 0, 3},
                 {F::Text, "tzxryj", QStringLiteral("销毁执行人意见："), 4, 0, 3},
                 {F::Text, "txhjdyj", QStringLiteral("销毁监督人意见："), 5, 0, 3},
                 {F::Text, "tyjyj", QStringLiteral("药品部门意见："), 6, 0, 3},
                 {F::Staff, "comUserZx", QStringLiteral("执行人签字："), 0, 4},
                 {F::Staff, "comUserJd", QStringLiteral("监督人签字："), 1, 4},
                 {F::Date, "zxdate", QStringLiteral("日期："), 0, 5},
                 {F::Date, "jddate", QStringLiteral("日期："), 1, 5},
                 {F::QuantityTotal, "tzsl", QStringLiteral("销毁数量："), 2, 4, 1, 0, "t_sl"},
                 {F::AmountTotal, "tyfje", QStringLiteral("合计金额："), 3, 4, 1, 0, "t_zje"}},
        .picker = [](QWidget* parent) -> BasketPicker* { return new TF_Ypxhdj_Add(parent); },
        .editor = [](QWidget* parent) -> LineEditor* { return new TF_Ypxhdj_Sele(parent); },
        .saveRefusal = [](const QualityRegisterWindow& w) { return xhSaveRefusal(w.lineCount(), xhHeader(w)); },
        .save = [](const QualityRegisterWindow& w) { saveYpxhdj(w.number(), xhHeader(w)); },
        .printTemplate = QStringLiteral("ypxhd"),
        .printFrom = QStringLiteral("jxc_xhd a left join jxc_ckxx b on b.ck_sn=a.ck_sn"),
        .printValues = {{"jhDate", "a.t_rq", "@date"},
                        {"ckName", "coalesce(b.ck_name,'')", "@warehouse"},
                        {"zxName", "a.t_zxr", "comUserZx"},
                        {"jdName", "a.t_jdr", "comUserJd"},
                        {"xhyy", "a.t_xhyy", "txhyy"},
                        {"xhfs", "a.t_xhfs", "txhfs"},
                        {"xhdd", "a.t_xhdd", "txhdd"},
                        {"ysgj", "a.t_ysgj", "tysgj"},
                        {"ysr", "a.t_ysr", "tysr"},
                        {"xhxcqk", "a.t_xhxcqk", "txhxcqk"},
                        {"zxryj", "a.t_zxryj", "tzxryj"},
                        {"xhjdyj", "a.t_xhjdyj", "txhjdyj"},
                        {"yjyj", "a.t_yjyj", "tyjyj"},
                        {"zxrq", "a.t_zxrq", "zxdate"},
                        {"jdrq", "a.t_jdrq", "jddate"}},
        .printLines = xhRegisterLinesSql,
    };
}

}  // namespace

TF_Ypxhdj::TF_Ypxhdj(QWidget* parent) : QualityRegisterWindow(xhRegister(), parent) {}
