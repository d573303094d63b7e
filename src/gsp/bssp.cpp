/*
 * Runs the approval sheet for goods about to be written off, from entry through the pending list
 * to the query of approved sheets. The constructor describes three tabs in setup structures
 * (grids, SQL, callbacks), and the DocWindow base turns them into widgets. FormActivate opens a
 * blank sheet under a drawn number; its lines sit in jxc_bsspsp under that number, and
 * setEntryButtons totals them from there. When saving, saveChecks decides and saveDocument writes
 * what header() reads from the widgets. setPrinPara fills the printed report from a stored sheet
 * or from the widgets.
 */
#include "gsp/bssp.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/partnerside.h"
#include "core/formats.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/values.h"
#include "gsp/bssp_add.h"
#include "gsp/bssp_sele.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/report/reportpreview.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Kept in the order of the select list of linesSql in the constructor, from g_sn at 0 to id at 16,
// so a new column goes into both. S::Cost marks the columns that depend on rightCbj.
const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 75},         {"g_name", "商品名称", K::Text, 150},    {"dw_name", "单位", K::Text, 40},
    {"gg_name", "规格型号", K::Text, 100},     {"color_name", "批准文号", K::Text, 110}, {"g_sccs", "生产厂商", K::Text, 140},
    {"g_yjlx", "药剂类型", K::Text, 60},       {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_sl", "报损数量", K::Quantity, 70, true},
    {"t_zje", "金额", K::Amount, 85, true, S::Cost}, {"t_ph", "产品批号", K::Text, 80}, {"t_yxq", "有效期至", K::Text, 65},
    {"t_scrq", "生产日期", K::Text, 80},       {"t_mjph", "灭菌批号", K::Text, 70},     {"t_bhgyy", "不合格原因", K::Text, 150},
    {"ghs_name", "供货商", K::Text, 150},      {"id", "id", K::Hidden},
};

// ck_sn is hidden but needed: warehouseSnColumn points the pending tab at it for the warehouse
// key, while the operator reads ck_name.
const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 115},        {"t_rq", "开单日期", K::Text, 80},       {"ck_name", "所在仓库", K::Text, 90},
    {"u_name", "经办人", K::Text, 60},         {"t_zsl", "报损数量", K::Quantity, 70, true},
    {"t_yfje", "报损金额", K::Amount, 90, true, S::Cost}, {"t_bsyy", "报损原因", K::Text, 140},
    {"t_yjyj", "业务部意见", K::Text, 110},    {"t_zlyj", "质管部意见", K::Text, 110},  {"t_glyj", "财务部意见", K::Text, 110},
    {"t_jlyj", "总经理意见", K::Text, 110},    {"a_name", "操作员", K::Text, 60},       {"ck_sn", "ck_sn", K::Hidden},
};

const QList<GridColumn> kPendingLineColumns = {
    {"gl_djh", "单据号", K::Text, 110},        {"g_sn", "商品编号", K::Text, 75},       {"g_name", "商品名称", K::Text, 150},
    {"dw_name", "单位", K::Text, 40},          {"gg_name", "规格型号", K::Text, 100},   {"color_name", "批准文号", K::Text, 110},
    {"g_yjlx", "药剂类型", K::Text, 60},       {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_sl", "报损数量", K::Quantity, 70, true},
    {"t_zje", "金额", K::Amount, 85, true, S::Cost}, {"t_bhgyy", "不合格原因", K::Text, 150}, {"t_ph", "产品批号", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 65},        {"ghs_name", "供货商", K::Text, 150},    {"id", "id", K::Hidden},
};

// The detail callback of the query tab takes gl_djh out of a row by its position in this list, so
// the rows have to arrive in this column order.
const QList<GridColumn> kSheetColumns = {
    {"gl_djh", "单据号", K::Text, 115},        {"t_rq", "开单日期", K::Text, 80},       {"t_zsl", "报损数量", K::Quantity, 70, true},
    {"t_yfje", "药品金额", K::Amount, 90, true, S::Cost}, {"t_bsyy", "报损原因", K::Text, 140},
    {"ck_name", "所在仓库", K::Text, 90},      {"u_name", "经办人", K::Text, 60},       {"t_yjyj", "业务部意见", K::Text, 110},
    {"t_yjr", "业务部签字", K::Text, 70},      {"t_zlyj", "质管部意见", K::Text, 110},  {"t_zlr", "质管部负责人", K::Text, 80},
    {"t_glyj", "财务部意见", K::Text, 110},    {"t_glr", "财务部签字", K::Text, 70},    {"t_jlyj", "总经理意见", K::Text, 110},
    {"t_jlr", "总经理签字", K::Text, 70},      {"t_checker", "审核人", K::Text, 60},    {"t_chkrq", "审核时间", K::Text, 80},
    {"a_name", "操作员", K::Text, 60},
};

const QList<GridColumn> kSheetLineColumns = {
    {"g_sn", "商品编号", K::Text, 75},         {"g_name", "商品名称", K::Text, 150},    {"dw_name", "单位", K::Text, 40},
    {"gg_name", "规格型号", K::Text, 100},     {"g_yjlx", "药剂类型", K::Text, 60},     {"t_dj", "单价", K::Amount, 70, S::Cost},
    {"t_sl", "报损数量", K::Quantity, 70, true}, {"t_zje", "金额", K::Amount, 85, true, S::Cost},
    {"t_bhgyy", "不合格原因", K::Text, 150},   {"ghs_name", "供货商", K::Text, 150},    {"id", "id", K::Hidden},
};

// The line view shows prices and amounts to every operator.
const QList<GridColumn> kDetailColumns = {
    {"gl_djh", "单据号", K::Text, 115},        {"t_rq", "开单日期", K::Text, 80},       {"g_sn", "商品编号", K::Text, 75},
    {"g_name", "商品名称", K::Text, 150},      {"gg_name", "规格型号", K::Text, 100},   {"color_name", "批准文号", K::Text, 110},
    {"g_yjlx", "药剂类型", K::Text, 60},       {"ghs_name", "供货商", K::Text, 150},    {"t_dj", "单价", K::Amount, 70},
    {"t_sl", "报损数量", K::Quantity, 70, true}, {"t_zje", "金额", K::Amount, 85, true}, {"t_bhgyy", "不合格原因", K::Text, 150},
    {"t_ph", "产品批号", K::Text, 80},         {"t_yxq", "有效期至", K::Text, 65},      {"t_bsyy", "报损原因", K::Text, 140},
    {"t_yjyj", "业务部意见", K::Text, 110},    {"t_yjr", "业务部签字", K::Text, 70},    {"t_yjrq", "日期", K::Text, 80},
    {"t_zlyj", "质管部意见", K::Text, 110},    {"t_zlr", "质管部负责人", K::Text, 80},  {"t_zlrq", "日期", K::Text, 80},
    {"t_glyj", "财务部意见", K::Text, 110},    {"t_glr", "财务部签字", K::Text, 70},    {"t_glrq", "日期", K::Text, 80},
    {"t_jlyj", "总经理意见", K::Text, 110},    {"t_jlr", "总经理签字", K::Text, 70},    {"t_jlrq", "日期", K::Text, 80},
    {"ck_name", "所在仓库", K::Text, 90},      {"u_name", "经办人", K::Text, 60},       {"id", "id", K::Hidden},
};

}  // namespace

// Creates the sheet's own fields first, then the tab setups, then the tabs. The order matters: the
// entry setup takes the finished foot widget, and setEntryButtons writes to tzsl and tyfje without
// a null check, so both labels must exist before it can run.
TF_Bssp::TF_Bssp(QWidget* parent) : DocWindow(bsspKind(), parent)
{
    setObjectName(QStringLiteral("TF_Bssp"));
    setWindowTitle(QStringLiteral("药品报损审批表"));
    resize(1180, 740);

    // The sheet's own fields under the grid: the reason, the totals and the four departments.
    auto* own = new QWidget(this);
    auto* g = new QGridLayout(own);
    g->setContentsMargins(0, 0, 0, 0);
    tbhgxm = makeEdit(own, "tbhgxm", 64, isSwallowedKey);
    tzsl = new QLabel(own);
    tzsl->setObjectName(QStringLiteral("tzsl"));
    tyfje = new QLabel(own);
    tyfje->setObjectName(QStringLiteral("tyfje"));
    addField(g, 0, 0, QStringLiteral("报损原因："), tbhgxm);
    addField(g, 0, 1, QStringLiteral("报损数量："), tzsl);
    addField(g, 0, 2, QStringLiteral("报损金额："), tyfje);
    // The last three members hold the addresses of this window's pointer members, so the loop
    // below can create the widgets and store them where header() and FormActivate expect them.
    const struct {
        const char *edit, *combo, *date;
        QString opinion, signer;
        QLineEdit** e;
        QComboBox** c;
        QDateEdit** d;
    } departments[] = {
        {"tyjyj", "comUserYj", "yjdate", QStringLiteral("业务部意见："), QStringLiteral("业务部签字："), &tyjyj, &comUserYj, &yjdate},
        {"tzlyj", "comUserZl", "zldate", QStringLiteral("质管部意见："), QStringLiteral("质管部负责人："), &tzlyj, &comUserZl, &zldate},
        {"tglyj", "comUserGl", "gldate", QStringLiteral("财务部意见："), QStringLiteral("财务部签字："), &tglyj, &comUserGl, &gldate},
        {"tjlyj", "comUserJl", "jldate", QStringLiteral("总经理意见："), QStringLiteral("总经理签字："), &tjlyj, &comUserJl, &jldate},
    };
    // Row 0 holds the reason and the totals, so the four departments take rows 1 to 4.
    int r = 1;
    for (const auto& d : departments) {
        *d.e = makeEdit(own, d.edit, 200, isSwallowedKey);
        *d.c = makeCombo(own, d.combo);
        *d.d = makeDateEdit(own, d.date);
        addField(g, r, 0, d.opinion, *d.e);
        addField(g, r, 1, d.signer, *d.c);
        addField(g, r, 2, QStringLiteral("日期："), *d.d);
        ++r;
    }

    EntryTabSetup e = entryTabWithoutPartner();
    e.warehouse = QStringLiteral("所在仓库：");
    e.date = QStringLiteral("开单日期：");
    e.notePart = false;
    e.addNeedsWarehouse = true;
    e.grid = kEntryColumns;
    // Limits the grid to the lines of this number, operator and station. The inner join drops a
    // line whose goods record is missing; the left join keeps a line without a supplier and leaves
    // ghs_name null.
    e.linesSql = QStringLiteral("select a.g_sn,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_yjlx,a.t_dj,a.t_sl,a.t_zje,a.t_ph,"
                                "a.t_yxq,a.t_scrq,a.t_mjph,a.t_bhgyy,c.ghs_name,a.id from jxc_bsspsp a join jxc_goods b on a.g_sn=b.g_sn "
                                "left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn where a.gl_djh=? and a.a_name=? and ") + docStationLine(QStringLiteral("a.")) + QStringLiteral(" order by a.id");
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.menu = {QStringLiteral("增加商品(&W)"), QStringLiteral("修改商品(&X)"), QStringLiteral("删除商品(&Y)"), QStringLiteral("打印单据(&Z)"),
              QStringLiteral("打印单据(&Z)"), QStringLiteral("预览单据(&V)")};
    e.footWidgets = {own};
    e.closeWhenSaveStops = false;

    PendingTabSetup p = pendingTabWithoutPartner();
    p.linesPartner = QStringLiteral("单据编号：");
    p.note = QStringLiteral("说明：“待审核”的报损审批单审核后才能被报损单导入；审核只改变审批单的状态，不改变库存。");
    p.columns = kPendingColumns;
    p.lineColumns = kPendingLineColumns;
    // Looked up by field name, so these positions stay right when a column is moved within its
    // list.
    p.warehouseSnColumn = gridColumn(kPendingColumns, "ck_sn");
    p.dateColumn = gridColumn(kPendingColumns, "t_rq");
    p.lineIdColumn = gridColumn(kPendingLineColumns, "id");
    p.lineGoodsColumn = gridColumn(kPendingLineColumns, "g_sn");
    p.linesSql = bsspPendingLinesSql();
    p.listSql = bsspPendingListSql;
    // Both rules are handed over uncalled; the tab can run them on a pending sheet after this
    // constructor has ended.
    p.recompute = updateBsspTotals;
    p.redate = redatePendingBssp;
    p.list.title = QStringLiteral("待审核报损审批表");
    p.list.columns = {{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22}, {"所在仓库", "ck_name", 28}, {"经办人", "u_name", 20},
                      {"报损数量", "t_zsl", 22, slDigits, true}, {"报损金额", "t_yfje", 24, jeDigits, true}, {"报损原因", "t_bsyy", 60}};
    p.listCount = true;
    p.exportTitle = QStringLiteral("待审核报损审批表");
    p.redateCaption = QStringLiteral("更改日期");
    p.approveQuestion = QStringLiteral("您的操作将审核当前选中的单据，确认吗？");

    QueryTabSetup q;
    q.dateCaption = QStringLiteral("查询时间：");
    q.unapproveDigit = 14;
    q.unapproveOnlyFirst = QStringLiteral("取消审核只能在单据表进行！");
    q.printNeedsCbj = false;
    q.buttons = {{QueryButton::View}, {QueryButton::Print}, {QueryButton::Export}, {QueryButton::Unapprove}, {QueryButton::Stretch},
                 {QueryButton::Exit}};
    QueryViewSetup sheets;
    sheets.caption = QStringLiteral("单据表");
    sheets.keyCaption = QStringLiteral("单据号：");
    sheets.columns = kSheetColumns;
    sheets.numberColumn = gridColumn(kSheetColumns, "gl_djh");
    sheets.list = [](const QueryPeriod& r) { return approvedBsspQuery(r.from, r.to, r.key); };
    sheets.detailCaption = QStringLiteral("单据的详细信息：");
    sheets.detailColumns = kSheetLineColumns;
    // The period is ignored because the sheet number alone selects the lines.
    sheets.detail = [](const QueryPeriod&, const QVariantList& row) {
        return bsspLinesQuery(sqlText(row.value(gridColumn(kSheetColumns, "gl_djh"))));
    };
    sheets.print = [] {
        return queryListReport(QStringLiteral("药品报损审批单据表"),
                               {{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22}, {"所在仓库", "ck_name", 28}, {"经办人", "u_name", 20},
                                {"药品金额", "t_yfje", 24, jeDigits, true}, {"报损原因", "t_bsyy", 60}, {"审核人", "t_checker", 20},
                                {"审核时间", "t_chkrq", 22}});
    };
    sheets.exportTitle = QStringLiteral("药品报损审批单据表");
    // No detail callback here: the rows are already single lines that carry the sheet's fields
    // with them.
    QueryViewSetup lines;
    lines.caption = QStringLiteral("明细表");
    lines.keyCaption = QStringLiteral("单据号：");
    lines.columns = kDetailColumns;
    lines.list = [](const QueryPeriod& r) { return approvedBsspLinesQuery(r.from, r.to, r.key); };
    lines.print = [] {
        return queryListReport(QStringLiteral("药品报损审批明细表"),
                               {{"单据号", "gl_djh", 30}, {"开单日期", "t_rq", 20}, {"商品编号", "g_sn", 20}, {"商品名称", "g_name", 40},
                                {"规格型号", "gg_name", 26}, {"报损数量", "t_sl", 18, slDigits, true}, {"单价", "t_dj", 18, jeDigits},
                                {"金额", "t_zje", 20, jeDigits, true}, {"不合格原因", "t_bhgyy", 40}, {"所在仓库", "ck_name", 24}});
    };
    lines.exportTitle = QStringLiteral("药品报损审批明细表");
    // The list copies both setups, so anything set on them after this point would be lost. The
    // sheet view stays first, since un-approval is refused elsewhere with the unapproveOnlyFirst
    // text.
    q.views = {sheets, lines};

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(q);
    setUpTabs(entry, QStringLiteral("药品报损审批表"), pending, QStringLiteral("待审核报损审批表"), query, QStringLiteral("药品报损审批表查询"));
}

// Resets the window to a new sheet, unless beginActivate() calls it off and everything stays as it
// was. The number is set first because the discard and the line list go by it. Clearing the
// opinions, signers and dates keeps those of the last sheet from being carried over.
void TF_Bssp::FormActivate()
{
    if (!beginActivate())
        return;
    lsn->setText(docOpeningNumber(kind()));
    // Lines this operator left under the drawn number belong to no sheet.
    docDiscardEntry(kind(), number());
    tbhgxm->clear();
    for (QLineEdit* edit : {tyjyj, tzlyj, tglyj, tjlyj})
        edit->clear();
    for (QComboBox* c : {comUserYj, comUserZl, comUserGl, comUserJl}) {
        fillComboSn(c, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
        // Starts on the first user. With no users the index is -1, and header() then reads an
        // empty signer.
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
    for (QDateEdit* d : {yjdate, zldate, gldate, jldate})
        d->setDate(QDate::currentDate());
    fillHandlerCombo();
    fillWarehouseCombo();
    // Comes after the discard, so the grid does not list lines that are about to be removed.
    showEntryLines();
    endActivate(QStringLiteral("cg"));
    // Applies to columns marked S::Cost; kDetailColumns has none, so the line view does not change
    // with this right.
    showColumnsFor({.cost = rightCbj});
}

// m_picker starts null and is managed through kept(), so reach the dialog by this method and not
// by the field. The same goes for editor().
TF_Bssp_Add* TF_Bssp::picker() { return kept(m_picker); }

TF_Bssp_Sele* TF_Bssp::editor() { return kept(m_editor); }

// The picker works from the hand-off and not from this window's widgets: the warehouse and the
// target sheet both travel in it.
QString TF_Bssp::addGoods(const HandOff& h) { return openOn(picker(), h); }

bool TF_Bssp::editLine(const HandOff& h) { return editOn(*editor(), h); }

// Adds the two totals to the base's button handling. They are summed from the stored lines, not
// from the grid: lines with t_sl 2 and 3 and t_zje 10 and 4.5 show 5 and 14.5.
void TF_Bssp::setEntryButtons(bool hasLines)
{
    DocWindow::setEntryButtons(hasLines);
    // A sum over no rows is null, which coalesce turns into 0 for an empty sheet. A null adminName
    // is replaced because a null QString binds as SQL NULL, and a comparison with NULL matches no
    // row. The station value is bound last, as its condition is appended last.
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(sum(t_sl),0),coalesce(sum(t_zje),0) from jxc_bsspsp where gl_djh=? and a_name=? "
                                             "and g_sn<>'00000000' and ") + docStationLine(),
                              {number(), adminName.isNull() ? QStringLiteral("") : adminName, docStationValue()});
    // The query is held by reference and not owned here, so both values are read before finish()
    // releases the result.
    const bool found = q.next();
    tzsl->setText(formatSl(found ? q.value(0).toDouble() : 0));
    tyfje->setText(formatJe(found ? q.value(1).toDouble() : 0));
    q.finish();
}

// Reads the fields as they stand on screen, for saving and for printing from the widgets. The
// warehouse and the handler go in as keys but the four signers as displayed names, which is why
// setPrinPara joins jxc_user for the handler alone. Texts are not trimmed here.
BsspHeader TF_Bssp::header() const
{
    BsspHeader h;
    h.date = day(dateDoc->date());
    h.ckSn = warehouseSn();
    h.uSn = getComboSn(comUser, comUser->currentIndex());
    h.reason = tbhgxm->text();
    h.yjyj = tyjyj->text();
    h.yjr = comUserYj->currentText();
    h.yjrq = day(yjdate->date());
    h.zlyj = tzlyj->text();
    h.zlr = comUserZl->currentText();
    h.zlrq = day(zldate->date());
    h.glyj = tglyj->text();
    h.glr = comUserGl->currentText();
    h.glrq = day(gldate->date());
    h.jlyj = tjlyj->text();
    h.jlr = comUserJl->currentText();
    h.jlrq = day(jldate->date());
    return h;
}

// approveNow follows the csShdj setting. The order around && matters: confirmSave() runs after
// bsspSaveRefusal() has passed the line count and handler, so a refused sheet does not raise a
// question first.
bool TF_Bssp::saveChecks(DocEntryHeader&, bool& approveNow)
{
    approveNow = isTrue(csShdj);
    return passes(bsspSaveRefusal(lineCount(), comUser->currentText())) && confirmSave();
}

// Takes the sheet's fields from header() and not from the base's structure, so the widgets must
// still hold the sheet when this runs.
void TF_Bssp::saveDocument(const DocEntryHeader&, bool approveNow) { saveBssp(number(), entryFigures(), header(), approveNow); }

// Returns false when the template cannot be loaded, before any variable is set. Flag "2" reads the
// sheet's fields from jxc_bsspd by number; other flags read them from the widgets. Both branches
// fill the same variable names, and the lines come from jxc_bsspsp either way.
bool TF_Bssp::setPrinPara(const QString& number, const QString& flag)
{
    if (!loadReportTemplate(report, QStringLiteral("bsspd"), this))
        return false;
    if (flag == QLatin1String("2")) {
        report.clearVariables();
        setCompanyVariables(report);
        QSqlQuery& h = openSelect(QStringLiteral("select a.t_rq,b.ck_name,c.u_name,a.t_zlr,a.t_glr,a.t_jlr,a.t_yjr,a.t_bsyy,a.t_zlyj,a.t_glyj,"
                                                 "a.t_jlyj,a.t_yjyj,a.t_zlrq,a.t_glrq,a.t_jlrq,a.t_yjrq from jxc_bsspd a "
                                                 "left join jxc_ckxx b on b.ck_sn=a.ck_sn left join jxc_user c on c.u_sn=a.u_sn where a.gl_djh=?"),
                                  {number});
        const bool found = h.next();
        // names[i] belongs to column i of the select above: 0 puts t_rq into jhDate, 3 puts t_zlr
        // into zlName, 15 puts t_yjrq into yjrq. Change both lists together. When no row is found
        // the variables are set to empty texts, not left undefined.
        const char* names[] = {"jhDate", "ckName", "tjName", "zlName", "glName", "jlName", "yjName", "bsyy",
                               "zlyj",   "glyj",   "jlyj",   "yjyj",   "zlrq",   "glrq",   "jlrq",   "yjrq"};
        for (int i = 0; i < int(std::size(names)); ++i)
            report.setVariable(QLatin1String(names[i]), found ? sqlText(h.value(i)) : QString());
        h.finish();
    } else {
        setCompanyVariables(report);
        const BsspHeader b = header();
        // The warehouse and handler names come from the combos because header() holds their keys.
        const std::pair<const char*, QString> values[] = {
            {"jhDate", b.date},          {"ckName", comCk->currentText()}, {"tjName", comUser->currentText()},
            {"zlName", b.zlr},           {"glName", b.glr},                {"jlName", b.jlr},
            {"yjName", b.yjr},           {"bsyy", b.reason.trimmed()},     {"zlyj", b.zlyj.trimmed()},
            {"glyj", b.glyj.trimmed()},  {"jlyj", b.jlyj.trimmed()},       {"yjyj", b.yjyj.trimmed()},
            {"zlrq", b.zlrq},            {"glrq", b.glrq},                 {"jlrq", b.jlrq},
            {"yjrq", b.yjrq}};
        for (const auto& [name, value] : values)
            report.setVariable(QLatin1String(name), value);
    }
    // Ordering by id prints the lines in the same order as the entry grid shows them.
    QSqlQuery lines(dm()->ADOConn());
    openQuery(lines,
              QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_bzq,b.g_sccs,b.g_yjlx,b.g_bz,b.g_jc,b.g_tym,c.ghs_name "
                             "from jxc_bsspsp a join jxc_goods b on a.g_sn=b.g_sn left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn "
                             "where a.g_sn<>'' and a.gl_djh=? order by a.id"),
              {number});
    report.data = ReportData::fromQuery(lines);
    return true;
}
