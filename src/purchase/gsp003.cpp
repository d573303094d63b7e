/*
 * Configures a query window over approved purchase plans, with one view of the documents and one
 * of their lines. setup() describes the columns, queries and print layouts of both views, and the
 * constructor hands that description to DocQueryWindow. On activation the line grid's columns are
 * set again from the operator's cost right and the price parameters. The column list is a function
 * because both the setup and that adjustment need it.
 */
#include "purchase/gsp003.h"

#include "core/doc/sourcelines.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/comm.h"
#include "purchase/cgplanrules.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// setup() builds the line grid from this list and FormActivate sets its rights from it, so both
// see the same columns in the same order. A column tagged Cost, Tax or Discount is governed by the
// flag of that name passed in FormActivate.
QList<GridColumn> registerLineColumns()
{
    return {{"gl_djh", "单据号", K::Text, 115},     {"cp_rq", "开单日期", K::Text, 80},
                     {"g_sn", "商品编号", K::Text, 75},      {"g_name", "商品名称", K::Text, 150},
                     {"dw_name", "单位", K::Text, 40},       {"gg_name", "产品规格", K::Text, 100},
                     {"color_name", "批准文号", K::Text, 120}, {"g_yjlx", "药剂类型", K::Text, 60},
                     {"g_sccs", "生产厂商", K::Text, 140},   {"g_zcsb", "注册商标", K::Text, 80},
                     {"ghs_name", "供货商名称", K::Text, 140}, {"ck_name", "入库仓库", K::Text, 80},
                     {"cp_sl", "订货数量", K::Quantity, 70, true}, {"cp_dj", "供货价", K::Amount, 70, S::Cost},
                     {"cp_dzl", "折扣", K::Rate, 45, S::Discount}, {"cp_je", "金额", K::Amount, 80, true, S::Tax},
                     {"cp_tax", "税率", K::Rate, 45, S::Tax}, {"cp_taxdj", "含税单价", K::Amount, 70, S::Tax},
                     {"cp_taxje", "税额", K::Amount, 70, true, S::Tax}, {"cp_zje", "所需资金", K::Amount, 85, true, S::Cost},
                     {"cp_note", "备注", K::Text, 120},      {"a_name", "操作员", K::Text, 60},
                     {"cp_chkrq", "审核日期", K::Text, 80}};
}

QueryWindowSetup setup()
{
    // Decimals are held between 0 and 6, so a setting of 8 prints 6 places and one of -1 prints
    // none. The print lambdas copy d and sl, which fixes the decimals when the window is built; a
    // later change of the settings does not reach it.
    const int d = qBound(0, jeDigits, 6), sl = qBound(0, slDigits, 6);
    QueryWindowSetup w;
    w.objectName = "TF_Gsp003";
    w.title = QStringLiteral("药品采购进货计划表");
    w.kinds = {&cgplanKind()};
    QueryTabSetup& q = w.query;
    q.dateCaption = QStringLiteral("查询时间：");
    q.warehouseBox = true;
    q.buttons = {{QueryButton::Print}, {QueryButton::Export}, {QueryButton::Stretch}, {QueryButton::Exit}};
    q.printNeedsCbj = false;

    QueryViewSetup docs;
    docs.caption = QStringLiteral("单据表");
    docs.keyCaption = QStringLiteral("供货商/单据号：");
    docs.columns = {{"ghs_name", "供货商名称", K::Text, 140}, {"gl_djh", "单据号", K::Text, 115},
                    {"cp_rq", "开单日期", K::Text, 80},       {"ck_name", "入库仓库", K::Text, 80},
                    {"cp_yfje", "计划金额", K::Amount, 85, true, S::Cost},
                    {"cp_checker", "审核人", K::Text, 60},    {"cp_chkrq", "审核时间", K::Text, 80},
                    {"u_name", "经办人", K::Text, 60},        {"a_name", "操作员", K::Text, 60},
                    {"cp_note", "备注", K::Text, 150}};
    // Counted from 0: gl_djh is the second column of this view and the first of the line view,
    // which therefore has 0. Moving the number column means changing the index too.
    docs.numberColumn = 1;
    docs.list = [](const QueryPeriod& r) { return planApprovedDocuments(planFamily(), r); };
    docs.print = [d] {
        return queryListReport(QStringLiteral("采购计划单据表"),
                               {{"单据号", "gl_djh", 32}, {"开单日期", "cp_rq", 22}, {"经办人", "u_name", 20},
                                {"计划金额", "cp_yfje", 26, d, true}, {"供货商名称", "ghs_name", 55}, {"仓库名称", "ck_name", 28},
                                {"审核人", "cp_checker", 20}, {"审核日期", "cp_chkrq", 22}});
    };
    docs.exportTitle = QStringLiteral("采购计划单据表");

    QueryViewSetup lines;
    lines.caption = QStringLiteral("明细表");
    lines.keyCaption = docs.keyCaption;
    lines.columns = registerLineColumns();
    lines.numberColumn = 0;
    lines.list = [](const QueryPeriod& r) { return planRegisterLines(r); };
    lines.print = [d, sl] {
        return queryListReport(QStringLiteral("药品采购计划明细表"),
                               {{"开单日期", "cp_rq", 22}, {"商品编号", "g_sn", 22}, {"商品名称", "g_name", 50}, {"单位", "dw_name", 12},
                                {"单价", "cp_taxdj", 20, d}, {"订货数量", "cp_sl", 22, sl, true}, {"所需资金", "cp_zje", 26, d, true},
                                {"仓库名称", "ck_name", 26}, {"供货商名称", "ghs_name", 50}});
    };
    lines.exportTitle = QStringLiteral("药品采购计划明细表");
    // The order counts: FormActivate addresses the line view as grid 1, so it must stay second.
    q.views = {docs, lines};
    return w;
}

}  // namespace

TF_Gsp003::TF_Gsp003(QWidget* parent) : DocQueryWindow(setup(), parent) {}

void TF_Gsp003::FormActivate()
{
    DocQueryWindow::FormActivate();
    // Supply prices and funds needed only with the cost right; taxed figures as the parameters say.
    applyGridRights(query->grid(1), registerLineColumns(),
                    {.cost = rightCbj, .tax = isPriceVisible(csHs, QStringLiteral("cj")), .discount = isTrue(csJhzk) && rightCbj});
}
