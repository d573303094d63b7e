/*
 * Runs the window for notes on goods rejected on arrival, with tabs for entry, pending notes and
 * the register of approved ones. Much of the code is configuration: the column tables and select
 * builders go into three setups, from which DocWindow builds the tabs. FormActivate then resets
 * the entry for a new note. Lines come from the picker, the line editor or a barcode and are read
 * back from jxc_jssp by note number; saveChecks has to pass before saveDocument gathers the
 * header. Printing takes the header from the screen or from the stored note, depending on a flag.
 */
#include "purchase/cgjs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/doc/docquery.h"
#include "core/db/dcomm.h"
#include "core/doc/partnerside.h"
#include "core/doc/printdata.h"
#include "core/doc/registertab.h"
#include "core/formats.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/report/reportpreview.h"
#include "purchase/cgjs_add.h"
#include "purchase/cgjs_sele.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Columns are found by field name, so each name must exist in linesSql in the constructor; "dj" is
// an alias computed there. The S marks tie a column to cost, tax or discount, and FormActivate
// turns these groups on or off through showColumnsFor.
const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 75},       {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 40},
    {"gg_name", "规格型号", K::Text, 100},   {"color_name", "批准文号", K::Text, 110}, {"g_yjlx", "药剂类型", K::Text, 60},
    {"js_dj", "单价", K::Amount, 70, S::Cost}, {"js_dzl", "折扣", K::Rate, 50, S::Discount},
    {"dj", "折后价", K::Amount, 70, S::Discount}, {"js_sl", "数量", K::Quantity, 60, true},
    {"js_je", "金额", K::Amount, 80, true, S::Tax}, {"js_tax", "税率", K::Rate, 45, S::Tax},
    {"js_taxdj", "含税单价", K::Amount, 70, S::Tax}, {"js_taxje", "税额", K::Amount, 70, true, S::Tax},
    {"js_zje", "总金额", K::Amount, 85, true, S::Cost}, {"js_jsyy", "拒收原因", K::Text, 150},
    {"t_ph", "生产批号", K::Text, 80},       {"t_scrq", "生产日期", K::Text, 80},    {"t_yxq", "有效期至", K::Text, 65},
    {"t_mjph", "灭菌批号", K::Text, 70},     {"g_sccs", "生产厂商", K::Text, 160},   {"id", "id", K::Hidden},
};

// The hidden ghs_sn keeps the supplier's number in the row beside the name that is shown.
const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 115},      {"js_rq", "开单日期", K::Text, 80},     {"ghs_name", "供货商", K::Text, 160},
    {"js_yfje", "药品金额", K::Amount, 90, true, S::Cost}, {"js_ysrq", "验收日期", K::Text, 80},
    {"js_cgyj", "采购部意见", K::Text, 120}, {"js_zlyj", "质量部意见", K::Text, 120}, {"js_cgr", "采购部验收人", K::Text, 80},
    {"js_zlr", "质量部验收人", K::Text, 80}, {"a_name", "操作员", K::Text, 60},      {"js_note", "备注", K::Text, 150},
    {"ghs_sn", "ghs_sn", K::Hidden},
};

// "dj" is no stored field here either, so the pending lines' select has to supply it under that
// name. The hidden id identifies the line.
const QList<GridColumn> kPendingLineColumns = {
    {"gl_djh", "单据号", K::Text, 110},      {"g_sn", "商品编号", K::Text, 75},      {"g_name", "商品名称", K::Text, 150},
    {"gg_name", "规格型号", K::Text, 100},   {"dw_name", "单位", K::Text, 40},       {"js_dj", "单价", K::Amount, 70, S::Cost},
    {"js_dzl", "折扣", K::Rate, 50, S::Discount}, {"dj", "折后价", K::Amount, 70, S::Discount},
    {"js_sl", "数量", K::Quantity, 60, true}, {"js_je", "金额", K::Amount, 80, true, S::Tax},
    {"js_tax", "税率", K::Rate, 45, S::Tax}, {"js_taxdj", "含税单价", K::Amount, 70, S::Tax},
    {"js_taxje", "税额", K::Amount, 70, true, S::Tax}, {"js_zje", "总金额", K::Amount, 85, true, S::Cost},
    {"js_jsyy", "拒收原因", K::Text, 150},   {"id", "id", K::Hidden},
};

// Follows the select in registerDocuments field by field. The constructor looks up gl_djh and
// ghs_name in this table by name, so those two must stay in it.
const QList<GridColumn> kRegisterColumns = {
    {"ghs_name", "供货商名称", K::Text, 150}, {"gl_djh", "单据号", K::Text, 115},    {"js_rq", "开单日期", K::Text, 80},
    {"js_ysrq", "验收日期", K::Text, 80},    {"js_yfje", "药品金额", K::Amount, 90, true, S::Cost},
    {"js_cgyj", "采购部意见", K::Text, 120}, {"js_cgr", "采购部验收人", K::Text, 80}, {"js_zlyj", "质量部意见", K::Text, 120},
    {"js_zlr", "质量部验收人", K::Text, 80}, {"js_checker", "审核人", K::Text, 60},  {"js_chkrq", "审核时间", K::Text, 80},
    {"a_name", "操作员", K::Text, 60},       {"js_note", "备注", K::Text, 150},      {"id", "id", K::Hidden},
};

// Belongs to registerLines. There is no discounted price here, so that select does without the
// computed "dj".
const QList<GridColumn> kRegisterLineColumns = {
    {"g_sn", "商品编号", K::Text, 75},       {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 40},
    {"gg_name", "产品规格", K::Text, 100},   {"g_yjlx", "药剂类型", K::Text, 60},    {"js_sl", "数量", K::Quantity, 60, true},
    {"js_dj", "单价", K::Amount, 70, S::Cost}, {"js_dzl", "折扣", K::Rate, 50, S::Discount},
    {"js_je", "金额", K::Amount, 80, true, S::Tax}, {"js_tax", "税率", K::Rate, 45, S::Tax},
    {"js_taxdj", "含税单价", K::Amount, 70, S::Tax}, {"js_taxje", "税额", K::Amount, 70, true, S::Tax},
    {"js_zje", "总金额", K::Amount, 85, true, S::Cost}, {"js_jsyy", "拒收原因", K::Text, 150}, {"id", "id", K::Hidden},
};

// Belongs to registerDetail, where header fields such as dates and opinions stand beside the
// fields of each line.
const QList<GridColumn> kRegisterDetailColumns = {
    {"gl_djh", "单据号", K::Text, 115},      {"js_rq", "开单日期", K::Text, 80},     {"ghs_name", "供货商名称", K::Text, 150},
    {"g_sn", "商品编号", K::Text, 75},       {"g_name", "商品名称", K::Text, 150},   {"gg_name", "规格型号", K::Text, 100},
    {"dw_name", "单位", K::Text, 40},        {"color_name", "批准文号", K::Text, 110}, {"g_yjlx", "药剂类型", K::Text, 60},
    {"js_dj", "单价", K::Amount, 70},        {"js_sl", "数量", K::Quantity, 60, true}, {"js_je", "金额", K::Amount, 80, true},
    {"js_tax", "税率", K::Rate, 45},         {"js_taxdj", "含税单价", K::Amount, 70}, {"js_taxje", "税额", K::Amount, 70, true},
    {"js_dzl", "折扣", K::Rate, 50},         {"js_zje", "总金额", K::Amount, 85, true}, {"js_ysrq", "验收日期", K::Text, 80},
    {"js_jsyy", "拒收原因", K::Text, 150},   {"t_ph", "生产批号", K::Text, 80},      {"t_mjph", "灭菌批号", K::Text, 70},
    {"t_scrq", "生产日期", K::Text, 80},     {"t_yxq", "有效期至", K::Text, 65},     {"js_cgyj", "采购部意见", K::Text, 120},
    {"js_zlyj", "质量部意见", K::Text, 120}, {"js_cgr", "采购负责人", K::Text, 80},  {"js_zlr", "质量负责人", K::Text, 80},
    {"js_cgrq", "采购部审批日期", K::Text, 90}, {"js_zlrq", "质量部审批日期", K::Text, 90}, {"a_name", "操作员", K::Text, 60},
    {"id", "id", K::Hidden},
};

// The register's conditions: approved, dated in the period, the key in the number, the supplier chosen.
QString registerWhere(const QueryPeriod& r, QVariantList& params)
{
    // The values must be added in the order of the question marks: from, to, then key, then
    // supplier. With both options filled there are four values, with neither just the two dates.
    // Both ends of the period are included.
    params << r.from << r.to;
    QString where = QStringLiteral(" where h.js_status=1 and h.js_rq>=? and h.js_rq<=?");
    if (!r.key.isEmpty()) {
        where += QStringLiteral(" and h.gl_djh like ? escape '\\'");
        // The backslash named in the escape clause is what likeContains has to put before % and _
        // in the key; without that they would act as wildcards.
        params << likeContains(r.key);
    }
    if (!r.partner.isEmpty()) {
        where += QStringLiteral(" and h.ghs_sn=?");
        params << r.partner;
    }
    // The conditions use the alias h, so each select that takes them has to call the jxc_jsd table
    // h.
    return where;
}

PagedSelect registerDocuments(const QueryPeriod& r)
{
    PagedSelect q;
    // The inner join drops a note whose supplier number has no row in jxc_ghsxx.
    q.select = QStringLiteral("select b.ghs_name,h.gl_djh,h.js_rq,h.js_ysrq,h.js_yfje,h.js_cgyj,h.js_cgr,h.js_zlyj,h.js_zlr,h.js_checker,"
                              "h.js_chkrq,h.a_name,h.js_note,h.id from jxc_jsd h join jxc_ghsxx b on h.ghs_sn=b.ghs_sn");
    q.where = registerWhere(r, q.params);
    q.orderBy = QStringLiteral("h.id desc");
    return q;
}

PagedSelect registerLines(const QString& number)
{
    // The select stops before its where clause; documentLines completes it with the note's number.
    return documentLines(QStringLiteral("select a.g_sn,g.g_name,a.dw_name,g.gg_name,g.g_yjlx,a.js_sl,a.js_dj,a.js_dzl,a.js_je,a.js_tax,a.js_taxdj,"
                                        "a.js_taxje,a.js_zje,a.js_jsyy,a.id from jxc_jssp a join jxc_goods g on a.g_sn=g.g_sn"), number);
}

PagedSelect registerDetail(const QueryPeriod& r)
{
    PagedSelect q;
    // Gives one row per line, so a note with three lines appears three times with the same header
    // fields. The inner joins need the goods, the note and the supplier to exist, or the line is
    // left out.
    q.select = QStringLiteral("select a.gl_djh,h.js_rq,b.ghs_name,a.g_sn,g.g_name,g.gg_name,a.dw_name,g.color_name,g.g_yjlx,a.js_dj,a.js_sl,"
                              "a.js_je,a.js_tax,a.js_taxdj,a.js_taxje,a.js_dzl,a.js_zje,h.js_ysrq,a.js_jsyy,a.t_ph,a.t_mjph,a.t_scrq,a.t_yxq,"
                              "h.js_cgyj,h.js_zlyj,h.js_cgr,h.js_zlr,h.js_cgrq,h.js_zlrq,a.a_name,a.id from jxc_jssp a "
                              "join jxc_goods g on a.g_sn=g.g_sn join jxc_jsd h on a.gl_djh=h.gl_djh join jxc_ghsxx b on h.ghs_sn=b.ghs_sn");
    q.where = registerWhere(r, q.params);
    q.orderBy = QStringLiteral("a.id desc");
    return q;
}

}  // namespace

TF_Cgjs::TF_Cgjs(QWidget* parent) : DocWindow(cgjsKind(), parent)
{
    setObjectName(QStringLiteral("TF_Cgjs"));
    setWindowTitle(QStringLiteral("药品拒收单"));
    resize(1180, 720);

    // The note's own fields under the grid: acceptance date, the two departments.
    auto* own = new QWidget(this);
    // These fields sit in a widget of their own, which the entry setup takes as a foot widget
    // further down.
    auto* g = new QGridLayout(own);
    g->setContentsMargins(0, 0, 0, 0);
    ysdate = makeDateEdit(own, "ysdate");
    comUserCg = makeCombo(own, "comUserCg");
    cgdate = makeDateEdit(own, "cgdate");
    tcgyj = makeEdit(own, "tcgyj", 100, isSwallowedKey);
    comUserZl = makeCombo(own, "comUserZl");
    zldate = makeDateEdit(own, "zldate");
    tzlyj = makeEdit(own, "tzlyj", 100, isSwallowedKey);
    addField(g, 0, 0, QStringLiteral("验收日期："), ysdate);
    addField(g, 1, 0, QStringLiteral("采购部负责人："), comUserCg);
    addField(g, 1, 1, QStringLiteral("日期："), cgdate);
    addField(g, 1, 2, QStringLiteral("采购部意见："), tcgyj);
    addField(g, 2, 0, QStringLiteral("质管部负责人："), comUserZl);
    addField(g, 2, 1, QStringLiteral("日期："), zldate);
    addField(g, 2, 2, QStringLiteral("质管部意见："), tzlyj);

    const PartnerSide suppliers = supplierSide();
    // The supplier defaults come first and the assignments after them replace what differs for
    // this note, so the order cannot be turned round.
    EntryTabSetup e = entryTabFor(suppliers);
    e.warehouse = QString();
    e.date = QStringLiteral("开单日期：");
    e.note = QStringLiteral("备         注：");
    e.noteColumn = QStringLiteral("js_note");
    e.grid = kEntryColumns;
    // Takes the lines under the note's number that belong to the current operator and meet the
    // station condition, in the order they were added. The values bound must follow the two
    // question marks: number, then operator. "dj" is price times discount rate, so 20 at 0.85
    // shows 17.
    e.linesSql = QStringLiteral("select a.g_sn,b.g_name,a.dw_name,b.gg_name,b.color_name,b.g_yjlx,a.js_dj,a.js_dzl,a.js_dj*a.js_dzl as dj,a.js_sl,"
                                "a.js_je,a.js_tax,a.js_taxdj,a.js_taxje,a.js_zje,a.js_jsyy,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,b.g_sccs,a.id "
                                "from jxc_jssp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? and a.a_name=? and ") + docStationLine(QStringLiteral("a.")) + QStringLiteral(" order by a.id");
    // The position is looked up by name, so columns can be moved in the table without changing
    // this line.
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.menu = {QStringLiteral("新增商品(&V)"), QStringLiteral("修改商品(&W)"), QStringLiteral("删除商品(&X)"), QStringLiteral("打印单据(&Y)"),
              QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")};
    e.addCaption = QStringLiteral("商品添加(F2)");
    // Switches off the parts of the shared entry tab that this note does not use: money,
    // settlement, freight and handler.
    e.money = false;
    e.settlement = false;
    e.freightBoxes = false;
    e.handler = false;
    e.footWidgets = {own};

    PendingTabSetup p = pendingTabFor(suppliers);
    p.note = QStringLiteral("拒收的药品不影响库存，药品在入库时不包含拒收的药品，拒收的药品是已经到货尚未入库的药品。");
    p.useColumns(kind(), kPendingColumns, kPendingLineColumns);
    p.linesSql = cgjsPendingLinesSql();
    // This and the next two assignments hand over the functions themselves; the pending tab calls
    // them when it needs the list, new totals or a new date.
    p.listSql = cgjsPendingListSql;
    p.recompute = updateCgjsTotals;
    p.redate = redatePendingCgjs;
    p.list.title = QStringLiteral("待审核药品拒收单");
    p.list.columns = {{"单据号", "gl_djh", 32},   {"开单日期", "js_rq", 22}, {"供货商", "ghs_name", 50}, {"验收日期", "js_ysrq", 22},
                      {"药品金额", "js_yfje", 24, jeDigits, true}, {"质量部意见", "js_zlyj", 40}, {"采购部意见", "js_cgyj", 40}};
    p.listCount = true;
    p.exportTitle = QStringLiteral("待审核药品拒收单");
    p.redateCaption = QStringLiteral("更改日期");

    RegisterTabSetup r;
    r.unapproveDigit = 13;
    r.keyCaption = QStringLiteral("单据号：");
    r.partnerBox = true;
    r.documentColumns = kRegisterColumns;
    r.documents = registerDocuments;
    r.numberColumn = gridColumn(kRegisterColumns, "gl_djh");
    r.partnerNameColumn = gridColumn(kRegisterColumns, "ghs_name");
    r.lineColumns = kRegisterLineColumns;
    r.lines = registerLines;
    r.detailColumns = kRegisterDetailColumns;
    r.detail = registerDetail;
    r.documentsTitle = QStringLiteral("药品拒收单据表");
    // The lambda builds its columns on each call, so jeDigits is read when the list is printed.
    // The pending list above reads it once, when the window is created.
    r.documentsPrint = [] {
        return std::vector<ListReportColumn>{{"单据号", "gl_djh", 32}, {"开单日期", "js_rq", 22}, {"供货商名称", "ghs_name", 50},
                                             {"药品金额", "js_yfje", 24, jeDigits, true}, {"质量部意见", "js_zlyj", 45},
                                             {"采购部意见", "js_cgyj", 45}, {"验收日期", "js_ysrq", 22}};
    };
    r.detailTitle = QStringLiteral("药品拒收记录");
    // The amount column here prints js_zje, the total of the line, while the grid also has js_je.
    r.detailPrint = [] {
        return std::vector<ListReportColumn>{{"单据号", "gl_djh", 30}, {"开单日期", "js_rq", 20}, {"供货商名称", "ghs_name", 40},
                                             {"商品编号", "g_sn", 20}, {"商品名称", "g_name", 36}, {"单价", "js_dj", 18, jeDigits},
                                             {"数量", "js_sl", 18, slDigits, true}, {"金额", "js_zje", 20, jeDigits, true},
                                             {"拒收原因", "js_jsyy", 40}, {"验收日期", "js_ysrq", 20}, {"质量部意见", "js_zlyj", 30},
                                             {"采购部意见", "js_cgyj", 30}};
    };

    // The setups must be complete before the tabs are built from them, and setUpTabs needs all
    // three tabs.
    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(registerTab(r));
    setUpTabs(entry, QStringLiteral("药品拒收单"), pending, QStringLiteral("待审核药品拒收单"), query, QStringLiteral("药品拒收台账"));
    // The note box is made with the entry tab, so the limit can be set only after buildEntryTab;
    // the same goes for hiding the warehouse box.
    tnote->setMaxLength(100);
    // The note has no warehouse.
    comCk->hide();
}

void TF_Cgjs::FormActivate()
{
    // When beginActivate says no, nothing below runs and the entry stays as it is.
    if (!beginActivate())
        return;
    showDefaultPartner();
    // The number is set before showEntryLines further down, because the lines are selected by the
    // note's number.
    lsn->setText(docOpeningNumber(kind()));
    tcgyj->clear();
    tzlyj->clear();
    for (QComboBox* c : {comUserCg, comUserZl}) {
        fillComboSn(c, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
        // With no users the index becomes -1 and the text is empty, which saveChecks then passes
        // on to the refusal check for the purchasing department.
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
    for (QDateEdit* d : {ysdate, cgdate, zldate})
        d->setDate(QDate::currentDate());
    showEntryLines();
    pendingTab->tpartner2->clear();
    pendingTab->tkey2->clear();
    endActivate(QStringLiteral("cg"));
    // The discount columns also need the cost right, because one of them is the discounted price
    // and would give the cost away.
    showColumnsFor({.cost = rightCbj, .tax = isPriceVisible(csHs, QStringLiteral("cj")), .discount = isTrue(csJhzk) && rightCbj});
    if (ttm)
        ttm->setFocus();
}

// Use picker() and editor() and not the members behind them, since the dialogs are obtained
// through kept().
TF_Cgjs_Add* TF_Cgjs::picker() { return kept(m_picker); }

TF_Cgjs_Sele* TF_Cgjs::editor() { return kept(m_editor); }

QString TF_Cgjs::addGoods(const HandOff& h) { return openOn(picker(), h); }

bool TF_Cgjs::editLine(const HandOff& h) { return editOn(*editor(), h); }

void TF_Cgjs::barcodeEnter()
{
    const QString code = ttm->text().trimmed();
    // An empty scan is dropped without a message. Spaces around the code are cut off before this
    // test and do not reach the lookup.
    if (code.isEmpty())
        return;
    QString moved;
    // The scan writes its line under the current number and the date in the box. It fills moved
    // through the pointer, and that text is used only when the result passes.
    if (!passes(scanIntoCgjs(number(), dateDoc->date().toString(QStringLiteral("yyyy-MM-dd")), code, &moved)))
        return;
    scannedLineAdded(moved, openEditorAfterScan);
}

bool TF_Cgjs::saveChecks(DocEntryHeader&, bool&)
{
    // The question whether to save comes after the refusal check, so the user is not asked about a
    // note that cannot be saved. Lines, supplier and the purchasing department's person go into
    // the check; the two parameters are left untouched.
    return passes(cgjsSaveRefusal(lineCount(), tpartner->text(), comUserCg->currentText())) && confirmSave();
}

void TF_Cgjs::saveDocument(const DocEntryHeader& h, bool approveNow)
{
    const QString f = QStringLiteral("yyyy-MM-dd");
    CgjsHeader c;
    // Supplier, date and note come from the shared header, the remaining fields from this window's
    // own boxes.
    c.ghsSn = h.partnerSn;
    c.date = h.date;
    c.acceptDate = ysdate->date().toString(f);
    // The text shown in the combo is what gets saved, not the user's number behind it.
    c.cgr = comUserCg->currentText();
    c.zlr = comUserZl->currentText();
    c.cgrq = cgdate->date().toString(f);
    c.zlrq = zldate->date().toString(f);
    c.cgyj = tcgyj->text();
    c.zlyj = tzlyj->text();
    c.note = h.note;
    // The totals come from entryFigures, and approveNow is passed on so that saving and approving
    // go through the same call.
    saveCgjs(number(), entryFigures(), c, approveNow);
}

DocOutcome TF_Cgjs::unapproveOne(const QString& number)
{
    // The question comes before the base class does anything, so a refusal leaves the note
    // approved and returns Cancelled with no message.
    if (!ask(QStringLiteral("您的操作将取消当前已审核的单据，确认吗？")))
        return {DocResult::Cancelled, {}};
    return DocWindow::unapproveOne(number);
}

bool TF_Cgjs::setPrinPara(const QString& number, const QString& flag)
{
    // Without the template no variable is set, and false tells the caller that there is nothing to
    // print.
    if (!loadReportTemplate(report, QStringLiteral("jsd"), this))
        return false;
    setCompanyVariables(report);
    const QString f = QStringLiteral("yyyy-MM-dd");
    QString ghsSn = entryHandOff().partnerSn;
    // Flag "2" prints a stored note, whose header is read by its number. Otherwise the header on
    // the screen is printed, with the supplier from the entry's hand-off.
    if (flag == QLatin1String("2")) {
        QSqlQuery& h = openSelect(QStringLiteral("select ghs_sn,js_rq,js_note,js_cgr,js_zlr,js_cgyj,js_zlyj,js_cgrq,js_zlrq,js_ysrq "
                                                 "from jxc_jsd where gl_djh=?"),
                                  {number});
        const bool found = h.next();
        // Position in this list equals position in the select. The first name is empty because
        // column 0, the supplier's number, is no print variable and is used on its own below.
        const QStringList names{QString(), QStringLiteral("jhDate"), QStringLiteral("Note"), QStringLiteral("cgName"), QStringLiteral("zlName"),
                                QStringLiteral("cgyj"), QStringLiteral("zlyj"), QStringLiteral("cgrq"), QStringLiteral("zlrq"), QStringLiteral("ysrq")};
        ghsSn = found ? sqlText(h.value(0)) : QString();
        // Starts at 1 to pass over the supplier's number. If the note is not found, each variable
        // is set to empty text, so values from an earlier print do not stay in the report.
        for (int i = 1; i < names.size(); ++i)
            report.setVariable(names[i], found ? sqlText(h.value(i)) : QString());
        // h is a reference to a query owned elsewhere; finish() releases its result, so the values
        // have to be read before this.
        h.finish();
    } else {
        // The same nine variables are set as for a stored note. A new field on the template needs
        // an entry in both branches and in the select.
        report.setVariable(QStringLiteral("jhDate"), dateDoc->date().toString(f));
        report.setVariable(QStringLiteral("Note"), tnote->text());
        report.setVariable(QStringLiteral("cgName"), comUserCg->currentText());
        report.setVariable(QStringLiteral("zlName"), comUserZl->currentText());
        report.setVariable(QStringLiteral("cgyj"), tcgyj->text().trimmed());
        report.setVariable(QStringLiteral("zlyj"), tzlyj->text().trimmed());
        report.setVariable(QStringLiteral("cgrq"), cgdate->date().toString(f));
        report.setVariable(QStringLiteral("zlrq"), zldate->date().toString(f));
        report.setVariable(QStringLiteral("ysrq"), ysdate->date().toString(f));
    }
    setSupplierPrintVariables(report, ghsSn);
    // The lines come from the table by number in both cases, because the lines of a note still
    // being entered are stored in jxc_jssp too.
    setPrintLines(report, QStringLiteral("jxc_jssp"), number);
    return true;
}
