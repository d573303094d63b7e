/*
 * Shows the ledger lines of purchase returns in a query window with printing and export. setup()
 * describes the window and names cgthRecordList() as the source of its rows; the constructor hands
 * that description to DocQueryWindow. On activation, FormActivate() hides or shows columns
 * according to rights and parameters. The column list ties the parts together: its keys are the
 * column names the SELECT yields.
 */
#include "gsp/cgthjl.h"

#include <QDate>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/ledger/ledgerdate.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/grid.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Runs in the same order as the SELECT in cgthRecordList(); change both together. The Cost and Tax
// marks decide which columns applyGridRights() handles in FormActivate(), so a new price column
// without a mark would escape the rights.
const QList<GridColumn> kColumns = {
    {"gl_kdrq", "开单日期", K::Text, 80},      {"gl_djh", "单据号", K::Text, 115},      {"g_sn", "商品编号", K::Text, 75},
    {"g_name", "商品名称", K::Text, 150},      {"gl_dj", "单价", K::Amount, 70, S::Cost}, {"gl_sl", "数量", K::Quantity, 60, true},
    {"gl_je", "金额", K::Amount, 80, true, S::Tax}, {"gl_tax", "税率", K::Rate, 45, S::Tax},
    {"gl_taxdj", "含税单价", K::Amount, 70, S::Tax}, {"gl_taxje", "税额", K::Amount, 70, true, S::Tax},
    {"gl_zje", "总金额", K::Amount, 85, true, S::Cost}, {"dw_name", "单位", K::Text, 40},  {"gg_name", "规格型号", K::Text, 100},
    {"color_name", "批准文号", K::Text, 110},  {"gc_name", "商品类别", K::Text, 80},    {"ck_name", "仓库", K::Text, 80},
    {"ghs_name", "供货商名称", K::Text, 140},  {"t_ph", "生产批号", K::Text, 80},       {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期", K::Text, 65},          {"t_mjph", "灭菌批号", K::Text, 70},     {"gl_djh2", "原始单号", K::Text, 110},
    {"u_name", "经办人", K::Text, 60},         {"gl_checker", "审核人", K::Text, 60},   {"gl_chkrq", "审核日期", K::Text, 80},
    {"id", "id", K::Hidden},
};

QueryWindowSetup setup()
{
    // The digit parameters are forced into 0 to 6: a setting of 8 gives 6, one of -1 gives 0.
    const int d = qBound(0, jeDigits, 6), sl = qBound(0, slDigits, 6);
    QueryWindowSetup w;
    w.objectName = "TF_CgthJl";
    w.title = QStringLiteral("购进药品退出记录");
    w.kinds = {&cgthKind()};
    QueryTabSetup& q = w.query;
    q.dateCaption = QStringLiteral("查询时间：");
    q.periodMonthsBack = 1;
    q.buttons = {{QueryButton::Print}, {QueryButton::Export}, {QueryButton::Stretch}, {QueryButton::Exit}};
    QueryViewSetup rows;
    rows.caption = QStringLiteral("明细表");
    rows.keyCaption = QStringLiteral("单据号/供货商：");
    rows.columns = kColumns;
    // Zero-based position of gl_djh in kColumns; inserting a column before it means raising this.
    rows.numberColumn = 1;
    rows.list = cgthRecordList;
    // The digits are captured by value because the report is built later, when setup() has long
    // returned.
    rows.print = [d, sl] {
        return queryListReport(QStringLiteral("购进药品退出记录"),
                               {{"开单日期", "gl_kdrq", 20}, {"进货单号", "gl_djh", 28}, {"商品名称", "g_name", 40}, {"单价", "gl_dj", 16, d},
                                {"数量", "gl_sl", 16, sl, true}, {"总金额", "gl_zje", 20, d, true}, {"单位", "dw_name", 10},
                                {"规格型号", "gg_name", 24}, {"批准文号", "color_name", 26}, {"仓库", "ck_name", 18},
                                {"经办人", "u_name", 14}, {"供货商", "ghs_name", 40}});
    };
    rows.exportTitle = QStringLiteral("购进药品退出记录");
    q.views = {rows};
    return w;
}

}  // namespace

// Goods, unit and supplier names come from the ledger row itself. The joined tables supply the
// class name and the warehouse's ck_asn, but as inner joins they also drop a row whose goods,
// class or warehouse record is gone.
PagedSelect cgthRecordList(const QueryPeriod& r)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.gl_kdrq,a.gl_djh,a.g_sn,a.g_name,a.gl_dj,a.gl_sl,a.gl_je,a.gl_tax,a.gl_taxdj,a.gl_taxje,a.gl_zje,a.dw_name,"
                              "a.gg_name,a.color_name,c.gc_name,a.ck_name,a.ghs_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.gl_djh2,a.u_name,"
                              "a.gl_checker,a.gl_chkrq,a.id from jxc_goodslist a join jxc_goods b on a.g_sn=b.g_sn "
                              "join jxc_goodsclass c on b.gc_sn=c.gc_sn join jxc_ckxx d on a.ck_sn=d.ck_sn");
    // The ledger keeps the return's date without a time: the end day is compared as it is.
    // Over a long period the first page is found faster by walking the kind's numbers.
    const QString day = ledgerDateColumn(QStringLiteral("a.gl_kdrq"), QDate::fromString(r.from.left(10), Qt::ISODate),
                                         QDate::fromString(r.to.left(10), Qt::ISODate));
    // A difference line is money, not goods taken back.
    q.where = QStringLiteral(" where a.gl_flag='ct' and a.gl_djh<>'' and a.g_sn<>'%2' and %1>=? and %1<=?").arg(day, kDifferenceGoods);
    // Cut to the ten characters of yyyy-MM-dd. Compared as text, a bare day sorts before the same
    // day with a time, so a start with its time left on would lose the first day's rows.
    q.params << r.from.left(10) << r.to.left(10);
    // With this parameter on, roles other than 100001 see only warehouses whose ck_asn contains
    // their own code. The value is appended after the two dates, matching the place of its
    // condition.
    if (csCgyh == QLatin1String("1") && roleSn != QLatin1String("100001")) {
        q.where += QStringLiteral(" and d.ck_asn like ? escape '\\'");
        q.params << likeContains(adminSn);
    }
    // The note is searched too, though it isn't a column of the list, so a row can match without
    // the key being visible in it.
    const QString key = filterStr(r.key.trimmed());
    if (!key.isEmpty())
        q.where += QStringLiteral(" and ")
                   + containsAnyCondition({QStringLiteral("a.gl_djh"), QStringLiteral("a.ghs_name"), QStringLiteral("a.gl_note")}, key, q.params);
    // Newest numbers first, while the lines of one return stay together in the order they were
    // written.
    q.orderBy = QStringLiteral("a.gl_djh desc,a.id");
    return q;
}

TF_CgthJl::TF_CgthJl(QWidget* parent) : DocQueryWindow(setup(), parent) {}

// Rights and parameters are read again at each activation. Grid 0 belongs to the single view that
// setup() defines.
void TF_CgthJl::FormActivate()
{
    DocQueryWindow::FormActivate();
    // Prices and totals only with the cost right, taxed figures as the parameters say, the
    // source number with its parameter.
    applyGridRights(query->grid(0), kColumns, {.cost = rightCbj, .tax = isPriceVisible(csHs, QStringLiteral("cj"))});
    showGridColumn(query->grid(0), gridColumn(kColumns, "gl_djh2"), isTrue(csYsdh));
}
