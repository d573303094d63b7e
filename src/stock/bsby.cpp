/*
 * Runs one window for two document kinds, stock losses and stock overflows, with tabs for entry,
 * pending documents and queries. The constructor describes the tabs in setup structs full of
 * callbacks and hands them to the builders inherited from DocWindow, which call back later. What
 * differs between the kinds is decided at that moment: from the kind being entered, from a
 * document's number, or from the filter of the query tab. FormActivate resets the form for each
 * showing, and saving checks and stores what the input boxes hold.
 */
#include "stock/bsby.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/doc/modidate.h"
#include "core/doc/partnerside.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/grid.h"
#include "stock/bsby_add.h"
#include "stock/bsby_cx.h"
#include "stock/bsby_import.h"
#include "stock/bsby_sele.h"
#include "core/values.h"
#include "stock/stocktabs.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// The order matches the select list of e.linesSql, and gridColumn turns a name into a position in
// this list, so change both together. S::Cost marks the price and amount columns that depend on
// the cost right.
const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格型号", K::Text, 90}, {"dj", "单价", K::Amount, 70, S::Cost}, {"sl", "数量", K::Quantity, 60, true},
    {"zje", "总金额", K::Amount, 80, true, S::Cost},                           {"t_ph", "生产批号", K::Text, 90},
    {"t_scrq", "生产日期", K::Text, 80},  {"t_yxq", "有效期至", K::Text, 70},   {"t_mjph", "灭菌批号", K::Text, 80},
    {"g_sccs", "生产厂商", K::Text, 140}, {"dnote", "备注", K::Text, 120},      {"id", "id", K::Hidden},
};

// This list mixes both kinds, so djlx is what tells the operator a loss from an overflow.
const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 120}, {"rq", "开单日期", K::Text, 80},  {"djlx", "单据类型", K::Text, 80},
    {"ck_name", "仓库名称", K::Text, 100}, {"u_name", "经办人", K::Text, 70}, {"a_name", "操作员", K::Text, 70},
    {"dnote", "备注", K::Text, 200},   {"ck_sn", "ck_sn", K::Hidden},
};

// g_sn appears twice, shown at the front and hidden at the end, just as the select list of
// p.linesSql ends with a second a.g_sn. Dropping either one alone puts the two out of step.
const QList<GridColumn> kPendingLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 150}, {"gc_name", "商品类别", K::Text, 80},
    {"dj", "单价", K::Amount, 70, S::Cost}, {"sl", "数量", K::Quantity, 60, true}, {"zje", "总金额", K::Amount, 80, true, S::Cost},
    {"dw_name", "单位", K::Text, 45},     {"gg_name", "规格型号", K::Text, 90}, {"dnote", "备注", K::Text, 120},
    {"t_ph", "生产批号", K::Text, 90},    {"t_scrq", "生产日期", K::Text, 80},  {"t_yxq", "有效期至", K::Text, 70},
    {"t_mjph", "灭菌批号", K::Text, 80},  {"id", "id", K::Hidden},             {"g_sn", "g_sn", K::Hidden},
};

const QList<GridColumn> kDocumentColumns = {
    {"gl_djh", "单据号", K::Text, 120},  {"rq", "日期", K::Text, 80},       {"ck_name", "仓库名称", K::Text, 100},
    {"checker", "审核人", K::Text, 70},  {"chkrq", "审核日期", K::Text, 80}, {"u_name", "经办人", K::Text, 70},
    {"a_name", "操作员", K::Text, 70},   {"dnote", "备注", K::Text, 200},    {"id", "id", K::Hidden},
};
const QList<GridColumn> kDocumentLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 150}, {"gc_name", "商品类别", K::Text, 80},
    {"dj", "单价", K::Amount, 70, S::Cost}, {"sl", "数量", K::Quantity, 60, true}, {"zje", "总金额", K::Amount, 80, true, S::Cost},
    {"dw_name", "单位", K::Text, 45},     {"gg_name", "规格型号", K::Text, 90}, {"dnote", "备注", K::Text, 120},
    {"t_ph", "生产批号", K::Text, 90},    {"t_scrq", "生产日期", K::Text, 80},  {"t_yxq", "有效期至", K::Text, 70},
    {"t_mjph", "灭菌批号", K::Text, 80},  {"id", "id", K::Hidden},
};
// Carries no price or amount, so unlike the line lists it has no column tied to the cost right.
const QList<GridColumn> kGoodsTotalColumns = {
    {"g_sn", "商品编号", K::Text, 80},   {"g_name", "商品名称", K::Text, 150}, {"sl", "数量", K::Quantity, 70, true},
    {"dw_name", "单位", K::Text, 45},    {"gg_name", "规格型号", K::Text, 90}, {"g_bz", "备注", K::Text, 150},
};
// Used twice, as the list of the lines view and as the detail under a goods total, so a change
// shows in both.
const QList<GridColumn> kLineColumns = {
    {"gl_djh", "单号", K::Text, 120},     {"rq", "日期", K::Text, 80},          {"ck_name", "仓库名称", K::Text, 100},
    {"checker", "审核人", K::Text, 70},   {"chkrq", "审核日期", K::Text, 80},    {"u_name", "经办人", K::Text, 70},
    {"a_name", "操作员", K::Text, 70},    {"dnote", "备注", K::Text, 120},      {"g_sn", "商品编号", K::Text, 80},
    {"g_name", "商品名称", K::Text, 150}, {"dj", "单价", K::Amount, 70, S::Cost}, {"sl", "数量", K::Quantity, 70, true},
    {"zje", "总金额", K::Amount, 80, true, S::Cost},                           {"linenote", "行备注", K::Text, 120},
};

// Lines of both kinds under their shared names; a number belongs to one kind only.
QString linesOfBoth(const QString& columns, const QString& where)
{
    QStringList parts;
    // The prefix fills every %1, so "bs" reads bs_sl and bs_dj from jxc_bssp, and the aliases give
    // both halves of the union the same column names.
    for (const char* p : {"bs", "by"})
        parts << QStringLiteral("select id, gl_djh, g_sn, a_name, a_station, %1_sl as sl, %1_dj as dj, %1_zje as zje, %1_note as dnote, t_ph, t_scrq, "
                                "t_yxq, t_mjph from jxc_%1sp")
                     .arg(QLatin1String(p));
    // Left joins keep a line whose product or class row is missing. The ids come from two tables
    // and may coincide, so the where text has to narrow by gl_djh, as both callers do.
    return QStringLiteral("select ") + columns + QStringLiteral(" from (") + parts.join(QStringLiteral(" union all "))
           + QStringLiteral(") a left join jxc_goods b on b.g_sn=a.g_sn left join jxc_goodsclass c on c.gc_sn=b.gc_sn ") + where
           + QStringLiteral(" order by a.id");
}

}  // namespace

// Order matters here: the setups are filled first, then the tabs are built from them, then
// setUpTabs puts them together. The callbacks read the kind, filter and criteria when they run, so
// copying those values now would freeze them at their starting state.
TF_Bsby::TF_Bsby(QWidget* parent) : DocWindow(lossKind(), parent)
{
    setObjectName(QStringLiteral("TF_Bsby"));
    setWindowTitle(QStringLiteral("商品报损/报溢"));
    resize(1100, 640);

    EntryTabSetup e = entryTabWithoutPartner();
    // The position in this list is the number switchKind takes: 0 for losses, 1 for overflows.
    e.kinds = {&lossKind(), &overflowKind()};
    e.warehouse = QStringLiteral("仓库名称：");
    // kindSwitched finds this caption by its exact text, so a change here must be made there as
    // well.
    e.date = QStringLiteral("报损日期：");
    e.note = QStringLiteral("备         注：");
    e.noteColumn = QStringLiteral("bs_note");
    e.addCaption = QStringLiteral("添加商品(F2)");
    e.addNeedsWarehouse = true;
    e.lockWarehouse = true;
    e.grid = kEntryColumns;
    // The placeholders take the document number and then the operator's name. This is why the
    // union also selects a_name, which no entry column shows.
    e.linesSql = linesOfBoth(QStringLiteral("a.g_sn, b.g_name, b.dw_name, b.gg_name, a.dj, a.sl, a.zje, a.t_ph, a.t_scrq, a.t_yxq, "
                                            "a.t_mjph, b.g_sccs, a.dnote, a.id"),
                             QStringLiteral("where a.gl_djh=? and a.a_name=? and ") + docStationLine(QStringLiteral("a.")));
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.menu = {QStringLiteral("增加商品(&W)"), QStringLiteral("修改商品(&X)"), QStringLiteral("删除商品(&Y)"), QStringLiteral("打印单据(&Z)"),
              QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")};
    // Approved drug-loss sheets come into losses only.
    btnImport = makeButton(this, "btnImport", QStringLiteral("导入报损审批单"));
    connect(btnImport, &QPushButton::clicked, this, [this] { guard([this] { btnImportClick(); }); });
    e.afterAdd = {btnImport};

    PendingTabSetup p = stockPendingTab();
    p.linesPartner = QStringLiteral("单据编号：");
    p.searchCaption = QStringLiteral("请输入单据号或备注信息查询：");
    p.note = QStringLiteral("说明：“待审核”的报损报溢单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
                            "的单据不允许再修改，“待审核”的允许修改。");
    p.useColumns(kind(), kPendingColumns, kPendingLineColumns, QStringLiteral("rq"));
    p.linesSql = linesOfBoth(QStringLiteral("a.g_sn, b.g_name, c.gc_name, a.dj, a.sl, a.zje, b.dw_name, b.gg_name, a.dnote, a.t_ph, "
                                            "a.t_scrq, a.t_yxq, a.t_mjph, a.id, a.g_sn"),
                             QStringLiteral("where a.gl_djh=?"));
    // The first argument is ignored; the search key and the parameter list are all this query
    // needs.
    p.listSql = [](const QString&, const QString& key, QVariantList* params) { return bsbyPendingListSql(key, params); };
    // Each pending document is deleted, re-dated and loses lines as its own kind.
    p.remove = [](const QString& n) { docDeletePending(bsbyKindOf(n), n); };
    p.removeLine = [](qint64 id, const QString& n) { return docDeletePendingLine(bsbyKindOf(n), id, n, {}); };
    p.redate = redateDocument;
    p.list.title = QStringLiteral("待审核报损报溢单");
    p.list.columns = {{"日期", "rq", 22},     {"仓库名称", "ck_name", 30}, {"单据号", "gl_djh", 32}, {"经办人", "u_name", 20},
                      {"操作员", "a_name", 20}, {"备注", "dnote", 60},      {"单据类型", "djlx", 22}};
    p.exportTitle = QStringLiteral("待审核报损报溢单");

    QueryTabSetup q;
    q.unapproveDigit = 10;
    q.advanced = true;
    q.filterCaption = QStringLiteral("单据类型");
    // queryKind compares against "BY" and treats any other value as a loss, so these codes cannot
    // be changed here alone.
    q.filters = {{QStringLiteral("商品报损"), QStringLiteral("BS")}, {QStringLiteral("商品报溢"), QStringLiteral("BY")}};
    QueryViewSetup documents;
    documents.caption = QStringLiteral("单据表");
    documents.columns = kDocumentColumns;
    // left(10) cuts the end of the period to its date part, so a text such as "2024-05-31
    // 23:59:59" is passed on as "2024-05-31". Criteria is read through this, so the latest
    // advanced search applies.
    documents.list = [this](const QueryPeriod& r) { return bsbyDocumentsQuery(queryKind(), r.from, r.to.left(10), criteria); };
    documents.detailCaption = QStringLiteral("单据详细信息：");
    documents.detailColumns = kDocumentLineColumns;
    // The row arrives as plain values by position, so the number is looked up through the same
    // column list the grid was given.
    documents.detail = [this](const QueryPeriod&, const QVariantList& row) {
        return bsbyDocumentLinesQuery(queryKind(), sqlText(row.value(gridColumn(kDocumentColumns, "gl_djh"))));
    };
    documents.print = [this] {
        return queryListReport(bsbyWord(queryKind()) + QStringLiteral("单据表"),
                               {{"日期", "rq", 22}, {"仓库名称", "ck_name", 30}, {"单据号", "gl_djh", 32}, {"经办人", "u_name", 22},
                                {"操作员", "a_name", 22}, {"备注", "dnote", 90}});
    };
    documents.exportTitle = QStringLiteral("报损报溢单据表");
    QueryViewSetup lines;
    lines.caption = QStringLiteral("明细表");
    lines.columns = kLineColumns;
    lines.list = [this](const QueryPeriod& r) { return bsbyLinesQuery(queryKind(), r.from, r.to.left(10), criteria); };
    lines.print = [this] {
        return queryListReport(bsbyWord(queryKind()) + QStringLiteral("明细表"),
                               {{"日期", "rq", 22}, {"单据号", "gl_djh", 32}, {"商品名称", "g_name", 50}, {"数量", "sl", 22, slDigits, true},
                                {"仓库名称", "ck_name", 28}, {"经办人", "u_name", 20}, {"备注", "dnote", 40}});
    };
    lines.exportTitle = QStringLiteral("报损报溢明细表");
    QueryViewSetup goods;
    goods.caption = QStringLiteral("汇总表");
    goods.columns = kGoodsTotalColumns;
    goods.list = [this](const QueryPeriod& r) { return bsbyGoodsTotalsQuery(queryKind(), r.from, r.to.left(10), criteria); };
    // A totals row stands for a product and has no gl_djh column, so there is no document number
    // to point at.
    goods.numberColumn = -1;
    goods.detailCaption = QStringLiteral("商品明细：");
    goods.detailLabelColumn = gridColumn(kGoodsTotalColumns, "g_name");
    goods.detailColumns = kLineColumns;
    // Repeats the kind, period and criteria of the totals list and adds the product number, so the
    // detail is drawn from the same selection as the total above it.
    goods.detail = [this](const QueryPeriod& r, const QVariantList& row) {
        return bsbyLinesQuery(queryKind(), r.from, r.to.left(10), criteria,
                              sqlText(row.value(gridColumn(kGoodsTotalColumns, "g_sn"))));
    };
    goods.print = [this] {
        return queryListReport(bsbyWord(queryKind()) + QStringLiteral("汇总表"),
                               {{"商品编号", "g_sn", 26}, {"商品名称", "g_name", 60}, {"数量", "sl", 24, slDigits, true},
                                {"单位", "dw_name", 14}, {"规格型号", "gg_name", 40}});
    };
    goods.exportTitle = QStringLiteral("报损报溢汇总表");
    // FormActivate addresses these views as Documents and Lines, so their order must agree with
    // those indexes.
    q.views = {documents, lines, goods};

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(q);
    setUpTabs(entry, QStringLiteral("报损/报溢"), pending, QStringLiteral("报损/报溢审核"), query, QStringLiteral("报损/报溢查询"));
    // Done last because the note box belongs to the entry form, which has to be built first.
    tnote->setMaxLength(100);
}

// Falls back to losses while queryTab is still null, so a callback that runs before the tab exists
// gets a usable kind.
const DocKind& TF_Bsby::queryKind() const { return bsbyKind(!queryTab || queryTab->filter() != QLatin1String("BY")); }

// The dialog is kept between searches but activated each time with the kind now filtered.
// Cancelling returns false and leaves the previous criteria in force.
bool TF_Bsby::advancedQuery()
{
    TF_Bsby_Cx* cx = kept(m_cx);
    cx->FormActivate(queryKind());
    runModal(*cx);
    // The dialog's own flag decides, not the result of runModal, so it must be read after the
    // dialog has closed.
    if (!cx->confirmed)
        return false;
    criteria = cx->criteria();
    return true;
}

// When beginActivate declines, nothing on the form is touched. Otherwise the kind is set before
// the combos are filled, and the column rights come last.
void TF_Bsby::FormActivate()
{
    if (!beginActivate())
        return;
    switchKind(0);
    fillHandlerCombo();
    fillWarehouseCombo();
    endActivate(QStringLiteral("cg"));
    pendingTab->btnPrintList->setEnabled(true);
    showColumnsFor({.cost = rightCbj});
    // The column list passed must be the one the view was built with, since the S::Cost marks are
    // read from it by position.
    applyGridRights(queryTab->detailGrid(Documents), kDocumentLineColumns, {.cost = rightCbj});
    applyGridRights(queryTab->grid(Lines), kLineColumns, {.cost = rightCbj});
}

void TF_Bsby::btnImportClick()
{
    // Created on first use and owned by this window as its parent, then reused for later imports.
    if (!m_import)
        m_import = new SourcePicker(lossSheetPicker(), this);
    // Set again at each opening, since a reused picker would otherwise still hold the hand-off of
    // an earlier document.
    m_import->handOff = entryHandOff();
    if (runModal(*m_import) == QDialog::Accepted && !m_import->result.number.isEmpty()) {
        const SourceTaken& taken = m_import->result;
        // The entry takes over the number that came back with the import, so the lines read below
        // are those stored under it.
        lsn->setText(taken.number);
        // Chosen by name: a name no longer listed leaves the combo empty and the save asks for it.
        comCk->setCurrentIndex(comCk->findText(taken.ckName));
        comUser->setCurrentIndex(comUser->findText(taken.uName));
    }
    // Runs after a cancelled import too, so the grid is reloaded whichever way the picker closed.
    showEntryLines();
}

// The caption is found by comparing label texts, and both wordings are tested because either may
// be showing. The match is exact, down to the full-width colon.
void TF_Bsby::kindSwitched()
{
    btnImport->setVisible(isLoss(kind()));
    const QString word = isLoss(kind()) ? QStringLiteral("报损日期：") : QStringLiteral("报溢日期：");
    // The date caption sits just before the date box.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("报损日期：") || l->text() == QStringLiteral("报溢日期："))
            l->setText(word);
}

QString TF_Bsby::addGoods(const HandOff& h) { return openOn(kept(m_picker), h); }

bool TF_Bsby::editLine(const HandOff& h) { return editOn(*kept(m_editor), h); }

// Takes a fresh snapshot of the boxes at each call. Codes come from the combo's current index and
// names from its shown text; with nothing chosen, as after an import whose name is not listed,
// that index is -1.
BsbyHeader TF_Bsby::header() const
{
    BsbyHeader h;
    h.ckSn = getComboSn(comCk, comCk->currentIndex());
    h.ckName = comCk->currentText();
    h.uSn = getComboSn(comUser, comUser->currentIndex());
    h.uName = comUser->currentText();
    h.date = day(dateDoc->date());
    h.note = tnote->text();
    return h;
}

// The && asks for confirmation only once the checks have passed. The shared header argument is
// ignored, because this window checks its own header().
bool TF_Bsby::saveChecks(DocEntryHeader&, bool&) { return passes(bsbySaveRefusal(lineCount(), header())) && confirmSave(); }

// Reads header() anew instead of using the one checked before, so what is stored is what the boxes
// hold at this moment.
void TF_Bsby::saveDocument(const DocEntryHeader&, bool) { saveBsby(kind(), number(), entryFigures(), header()); }

bool TF_Bsby::setPrinPara(const QString& djh, const QString& flag)
{
    // The kind comes from the number and not from the entry form, so a stored overflow prints as
    // one even while a loss is being entered.
    const DocKind& k = kindOf(djh);
    const bool stored = flag == QLatin1String("2");
    // The cost right selects the template. Only a stored document passes its variables query; an
    // empty text is given for one still being entered.
    if (!prepareDocumentReport(report, k.printTemplate(rightCbj), djh, stored ? k.print.variables : QString(), k.prefix))
        return false;
    setCompanyVariables(report);
    // For a document still being entered the heading is taken from the boxes on screen, so these
    // values must be set after the report has been prepared.
    if (!stored) {
        report.setVariable(QStringLiteral("title"), bsbyWord(k) + QStringLiteral("单"));
        report.setVariable(QStringLiteral("jhDate"), day(dateDoc->date()));
        report.setVariable(QStringLiteral("aName"), adminName);
        report.setVariable(QStringLiteral("ckName"), comCk->currentText().trimmed());
        report.setVariable(QStringLiteral("uName"), comUser->currentText().trimmed());
        report.setVariable(QStringLiteral("dNote"), tnote->text().trimmed());
    }
    return true;
}
