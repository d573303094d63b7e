/*
 * Builds the stocktake window by filling one setup record per tab for the document window kit,
 * then supplies the steps the kit asks of its subclass. Captions, SQL, columns and print layouts
 * are data set in the constructor, while totals, saving, approval and reversal are left to free
 * functions. The shown number holds the entry together: totals, line deletion, import and save all
 * pass number(), and an import may change it. Activation therefore gets a number, drops old lines
 * under it and shows it before it fills the combos and the query period.
 */
#include "stock/kcpd.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/doc/modidate.h"
#include "core/doc/partnerside.h"
#include "core/printvars.h"
#include "core/sysvars.h"
#include "core/ui/user2.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "stock/kcpd_add.h"
#include "stock/kcpd_import.h"
#include "stock/kcpd_sele.h"
#include "core/values.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;

// Same order as the select in e.linesSql, down to the hidden id. The place of id in this list is
// handed over as the line id column, so a field added here has to go in at the same place in the
// select.
const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"dw_name", "单位", K::Text, 45},       {"gg_name", "规格型号", K::Text, 90},
    {"pd_sl", "盘点数量", K::Quantity, 70, true},        {"kc_sl", "库存数量", K::Quantity, 70, true},
    {"t_ph", "生产批号", K::Text, 90},      {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 70},     {"t_mjph", "灭菌批号", K::Text, 80},
    {"g_sccs", "生产厂商", K::Text, 140},   {"id", "id", K::Hidden},
};

const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 120},     {"pd_rq", "盘点日期", K::Text, 80},
    {"pd_sl", "盘点数量", K::Quantity, 80, true},        {"kc_sl", "库存数量", K::Quantity, 80, true},
    {"cysl", "差异数量", K::Quantity, 80, true},         {"ck_name", "仓库名称", K::Text, 100},
    {"a_name", "操作员", K::Text, 70},      {"pd_note", "备注", K::Text, 200},
    {"ck_sn", "ck_sn", K::Hidden},
};

// Same order as the select in p.linesSql. The goods code comes twice there, once to be shown and
// once hidden at the end, and both places have to stay matched.
const QList<GridColumn> kPendingLineColumns = {
    {"gl_djh", "单据号", K::Text, 110},     {"g_sn", "商品编号", K::Text, 80},
    {"g_name", "商品名称", K::Text, 150},   {"gg_name", "规格型号", K::Text, 90},
    {"dw_name", "单位", K::Text, 45},       {"pd_sl", "盘点数量", K::Quantity, 70, true},
    {"kc_sl", "库存数量", K::Quantity, 70, true},        {"cysl", "差异数量", K::Quantity, 70, true},
    {"pd_dj", "核算单价", K::Amount, 70},   {"pd_zje", "盈亏金额", K::Amount, 80, true},
    {"t_ph", "生产批号", K::Text, 90},      {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 70},     {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},                {"g_sn", "g_sn", K::Hidden},
};

// The sheet number is taken from a row by the place of gl_djh in this list, which is 0, so
// stocktakeQuery has to return it in that place for the sheet list.
const QList<GridColumn> kQueryColumns = {
    {"gl_djh", "单据号", K::Text, 120},     {"pd_rq", "盘点日期", K::Text, 80},
    {"pd_sl", "盘点数量", K::Quantity, 80, true},        {"kc_sl", "库存数量", K::Quantity, 80, true},
    {"cysl", "差异数量", K::Quantity, 80, true},         {"ck_name", "仓库名称", K::Text, 100},
    {"a_name", "操作员", K::Text, 70},      {"pd_checker", "审核人", K::Text, 70},
    {"pd_chkrq", "审核日期", K::Text, 80},  {"pd_note", "备注", K::Text, 200},
};

const QList<GridColumn> kQuerySheetLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"gg_name", "规格型号", K::Text, 90},   {"dw_name", "单位", K::Text, 45},
    {"pd_sl", "盘点数量", K::Quantity, 70, true},        {"kc_sl", "库存数量", K::Quantity, 70, true},
    {"cysl", "差异数量", K::Quantity, 70, true},         {"pd_dj", "核算单价", K::Amount, 70},
    {"pd_zje", "盈亏金额", K::Amount, 80, true},         {"t_yxq", "有效期至", K::Text, 70},
    {"t_ph", "生产批号", K::Text, 90},
};

// The batch number is hidden on the grid, yet the printed 明细表 has a t_ph column, so this entry is
// still needed.
const QList<GridColumn> kQueryLineColumns = {
    {"gl_djh", "单据号", K::Text, 110},     {"pd_rq", "盘点日期", K::Text, 80},
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"dw_name", "单位", K::Text, 45},       {"gg_name", "规格型号", K::Text, 90},
    {"t_ph", "生产批号", K::Hidden},        {"pd_sl", "盘点数量", K::Quantity, 70, true},
    {"kc_sl", "库存数量", K::Quantity, 70, true},        {"cysl", "差异数量", K::Quantity, 70, true},
    {"pd_dj", "核算单价", K::Amount, 70},   {"pd_zje", "盈亏金额", K::Amount, 80, true},
    {"ck_name", "仓库名称", K::Text, 100},  {"a_name", "操作员", K::Text, 70},
    {"pd_checker", "审核人", K::Text, 70},  {"pd_chkrq", "审核日期", K::Text, 80},
};



// The box takes neither input nor focus, so Tab passes it by. It has no parent yet; the caller has
// to put it into a layout or widget that takes ownership.
QLineEdit* totalBox(const char* name)
{
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(110);
    return e;
}

}  // namespace

TF_Kcpd::TF_Kcpd(QWidget* parent) : DocWindow(stocktakeKind(), parent)
{
    setObjectName(QStringLiteral("TF_Kcpd"));
    setWindowTitle(QStringLiteral("库存盘点"));
    resize(1100, 640);

    // The button and the two total boxes are made before the setup record because afterAdd and
    // footWidgets take the finished widgets.
    btnImport = new QPushButton(QStringLiteral("盘点数据导入"));
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    tkcsl = totalBox("tkcsl");
    tpdsl = totalBox("tpdsl");
    auto* kcslCaption = new QLabel(QStringLiteral("库存数量："));
    auto* pdslCaption = new QLabel(QStringLiteral("盘点数量："));

    EntryTabSetup e = entryTabWithoutPartner();
    e.warehouse = QStringLiteral("盘点仓库：");
    e.date = QStringLiteral("开单日期：");
    e.note = QStringLiteral("备         注：");
    e.noteColumn = QStringLiteral("pd_note");
    e.addCaption = QStringLiteral("产品添加(F2)");
    e.grid = kEntryColumns;
    // The placeholders are the number and the operator, in that order, so lines another operator
    // has under the same number stay out; docStationLine adds a further condition. The left join
    // keeps a line whose goods record is gone, with empty goods fields.
    e.linesSql = QStringLiteral("select a.g_sn, b.g_name, b.dw_name, b.gg_name, a.pd_sl, a.kc_sl, a.t_ph, a.t_scrq, a.t_yxq, a.t_mjph, "
                                "b.g_sccs, a.id from jxc_kcpdsp a left join jxc_goods b on b.g_sn=a.g_sn "
                                "where a.gl_djh=? and a.a_name=? and ") + docStationLine(QStringLiteral("a.")) + QStringLiteral(" order by a.id");
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.menu = {};  // the entry grid has no pop-up menu
    e.afterAdd = {btnImport};
    e.footWidgets = {kcslCaption, tkcsl, pdslCaption, tpdsl};

    PendingTabSetup p = pendingTabWithoutPartner();
    p.linesPartner = QStringLiteral("单据详细信息：");
    p.note = QStringLiteral("说明：“待审核”的盘点单只有变成“已审核”状态后，才会使库存量发生变化。“已审核”状态的单"
                            "据不允许再修改，“待审核”的单据允许修改");
    p.searchCaption = QStringLiteral("单据编号：");
    p.useColumns(kind(), kPendingColumns, kPendingLineColumns);
    // The coalesce keeps the difference from turning null when one side is missing: counted 8
    // against book 10 gives -2, and no count against book 10 gives -10. Lines of all operators
    // under the number are selected, newest first, unlike the entry's own select.
    p.linesSql = QStringLiteral("select a.gl_djh,a.g_sn,b.g_name,b.gg_name,b.dw_name,a.pd_sl,a.kc_sl,"
                                "coalesce(a.pd_sl,0)-coalesce(a.kc_sl,0) as cysl,a.pd_dj,a.pd_zje,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,"
                                "a.id,a.g_sn "
                                "from jxc_kcpdsp a left join jxc_goods b on b.g_sn=a.g_sn where a.gl_djh=? order by a.id desc");
    p.listSql = [](const QString&, const QString& key, QVariantList* params) { return stocktakePendingListSql(key, params); };
    p.recompute = recomputeStocktakeTotals;
    p.redate = redateDocument;
    p.list.title = QStringLiteral("待审核库存盘点单");
    // The widths add up to 277, as they do in both query reports below, so a wider column has to
    // take its room from another to keep that sum. Quantities have 2 digits here, while the query
    // reports use slDigits.
    p.list.columns = {{"单据号", "gl_djh", 40},        {"盘点日期", "pd_rq", 28},       {"盘点数量", "pd_sl", 30, 2, true},
                      {"库存数量", "kc_sl", 30, 2, true}, {"差异数量", "cysl", 30, 2, true}, {"备注", "pd_note", 89},
                      {"操作员", "a_name", 30}};
    p.list.landscape = true;
    p.list.stretch = false;
    p.exportTitle = QStringLiteral("待审核盘点单");
    p.redateCaption = QStringLiteral("更改日期");
    p.approveAllQuestion = QStringLiteral("您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    p.menu.view = QStringLiteral("查看单据(&X)");
    p.menu.remove = QStringLiteral("删除单据(&Y)");
    p.menu.approve = QStringLiteral("审核单据(&Z)");
    p.menu.redate.clear();
    p.menu.exportExcel.clear();

    QueryTabSetup q;
    q.resetPeriodOnShow = false;  // each activation sets the period; showing the tab keeps it
    q.printNeedsCbj = false;
    // Both ways of reversing an approval read this digit back from the setup for their rights
    // test, so a change here applies to the single and the collective reversal alike.
    q.unapproveDigit = 9;
    QueryViewSetup sheets;
    sheets.caption = QStringLiteral("单据表");
    sheets.keyCaption = QStringLiteral("单据编号信息：");
    sheets.columns = kQueryColumns;
    // The last argument chooses the level: false lists sheets, true in the second view lists their
    // lines. Period and key are passed the same way for both.
    sheets.list = [](const QueryPeriod& r) { return stocktakeQuery(r.from, r.to, r.key, false); };
    sheets.detailCaption = QStringLiteral("单据详细信息：");
    sheets.detailColumns = kQuerySheetLineColumns;
    sheets.detail = [](const QueryPeriod&, const QVariantList& row) {
        return stocktakeSheetLines(sqlText(row.value(gridColumn(kQueryColumns, "gl_djh"))));
    };
    // As a lambda this reads slDigits when the report is asked for, not when the window is built.
    sheets.print = [] {
        return queryListReport(QStringLiteral("库存盘点单据表"),
                         {{"单据号", "gl_djh", 36}, {"盘点日期", "pd_rq", 24}, {"盘点数量", "pd_sl", 28, slDigits, true},
                          {"库存数量", "kc_sl", 28, slDigits, true}, {"差异数量", "cysl", 28, slDigits, true}, {"备注", "pd_note", 85},
                          {"操作员", "a_name", 24}, {"审核人", "pd_checker", 24}});
    };
    sheets.exportTitle = QStringLiteral("库存盘点单据表");
    QueryViewSetup lines;
    lines.caption = QStringLiteral("明细表");
    lines.keyCaption = QStringLiteral("商品名称编号：");
    lines.columns = kQueryLineColumns;
    lines.list = [](const QueryPeriod& r) { return stocktakeQuery(r.from, r.to, r.key, true); };
    lines.print = [] {
        return queryListReport(QStringLiteral("库存盘点明细表"),
                         {{"单据号", "gl_djh", 30}, {"日期", "pd_rq", 20}, {"商品编号", "g_sn", 20}, {"商品名称", "g_name", 40},
                          {"单位", "dw_name", 10}, {"规格型号", "gg_name", 26}, {"生产批号", "t_ph", 20},
                          {"盘点数量", "pd_sl", 20, slDigits, true}, {"库存数量", "kc_sl", 20, slDigits, true},
                          {"差异数量", "cysl", 20, slDigits, true}, {"审核日期", "pd_chkrq", 20}, {"操作员", "a_name", 16},
                          {"审核人", "pd_checker", 15}});
    };
    lines.exportTitle = QStringLiteral("库存盘点明细表");
    q.views = {sheets, lines};

    // The setup records have to be complete by now, since later changes to these local copies are
    // not handed on. The widgets adjusted further down, such as tnote, btnPrin and the grids, are
    // touched only after the tabs are built.
    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(q);
    setUpTabs(entry, QStringLiteral("库存盘点单"), pending, QStringLiteral("待审核盘点单"), query, QStringLiteral("库存盘点查询"));
    // 0 and 1 are the places of the sheet list and the line list in q.views. Each grid gets its
    // own menu, owned by the window, and both actions work on the current row, so a line can lead
    // to its sheet too.
    for (int v : {0, 1}) {
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("查看单据(&Y)"), this, [this] { guard([this] { queryTab->btnViewClick(); }); });
        menu->addAction(QStringLiteral("取消审核(&Z)"), this, [this] { guard([this] { unapproveCurrent(); }); });
        setUpGridMenu(queryTab->grid(v), menu);
    }

    tnote->setMaxLength(100);  // the header keeps 200, the entry takes at most 100
    for (DataGrid* g : {gridLines, pendingTab->gridShdj, pendingTab->gridShsp})
        g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));

    // "打印" previews the sheet; it is never sent to the printer from here.
    btnPrin->setMenu(nullptr);
    connect(btnPrin, &QPushButton::clicked, this, [this] { guard([this] { previewClick(); }); });
    connect(btnImport, &QPushButton::clicked, this, [this] { guard([this] { btnImportClick(); }); });
}

// ---------------------------------------------------------------- activation

void TF_Kcpd::FormActivate()
{
    // When activation is declined, nothing below runs: the entry keeps its number and lines, and
    // endActivate is not called.
    if (!beginActivate())
        return;
    const QString n = docOpeningNumber(kind());
    // Lines an unsaved sheet left under the number are dropped, not shown again.
    docDiscardEntry(kind(), n);
    // The number is shown before the lines are opened because opening them also refreshes the
    // totals, and those are summed for number(), not for the argument n.
    lsn->setText(n);
    openGridViewData(n);
    setEntryButtons(false);
    fillComboSnWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                     staffCondition(kind().staff), {});
    // Preselects the first handler; with an empty list the index is -1, meaning none is chosen.
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    fillWarehouseCombo();
    queryTab->resetPeriod();
    endActivate(QStringLiteral("cg"));
}

// ---------------------------------------------------------------- entry

void TF_Kcpd::openGridViewData(const QString& djh)
{
    // The kit loads the grid first and the totals follow, so each reload through this method keeps
    // the two boxes in step with the lines.
    DocWindow::openGridViewData(djh);
    updateBottomTotals();
}

void TF_Kcpd::updateBottomTotals()
{
    // Both sums are queried anew instead of being added up from the grid.
    const StocktakeTotals t = stocktakeEntryTotals(number());
    tkcsl->setText(formatSl(t.kcsl));
    tpdsl->setText(formatSl(t.pdsl));
}

void TF_Kcpd::entryDeleteLine(qint64 id) { deleteStocktakeEntryLine(id, number()); }

// The pointer starts as null and nothing else here sets it, so the dialog comes from kept(). The
// picker and the line editor are obtained the same way.
TF_Kcpd_Import* TF_Kcpd::importer() { return kept(m_import); }

QString TF_Kcpd::addGoods(const HandOff& h) { return openOn(kept(m_picker), h); }

bool TF_Kcpd::editLine(const HandOff& h) { return editOn(*kept(m_editor), h); }

// The dialog gets number, date and warehouse before it runs, since it works on the entry as the
// window shows it at that moment.
void TF_Kcpd::btnImportClick()
{
    TF_Kcpd_Import* d = importer();
    d->setTarget(number(), day(dateDoc->date()), warehouseSn(), comCk->currentText());
    runModal(*d);
    const QString moved = d->number();
    // The import may have put the lines under another number. The window has to follow before the
    // lines are reloaded, or it would go on showing and saving the old number; an empty answer
    // leaves it as it is.
    if (!moved.isEmpty() && moved != number())
        lsn->setText(moved);
    // Runs however the dialog was closed, because its result is not looked at.
    showEntryLines();
}

// Read from the controls at each call, so it gives what is on screen now. The note goes out as
// typed, whereas the printed sheet trims it.
StocktakeHeader TF_Kcpd::header() const
{
    StocktakeHeader h;
    h.ckSn = warehouseSn();
    h.date = day(dateDoc->date());
    h.uSn = getComboSn(comUser, comUser->currentIndex());
    h.note = tnote->text();
    return h;
}

// The question is put only when there is no refusal, as the && stops at a failed check. Neither of
// the kit's two arguments is filled in.
bool TF_Kcpd::saveChecks(DocEntryHeader&, bool&)
{
    return passes(stocktakeSaveRefusal(lineCount(), number(), day(dateDoc->date()))) && confirmSave();
}

// Both of the kit's arguments are ignored; the header is read from the window again through
// header().
void TF_Kcpd::saveDocument(const DocEntryHeader&, bool) { saveStocktake(number(), entryFigures(), header()); }

// Variables come from the controls for flag "1" and from the stored header for any other flag, but
// only "2" passes the kind's own variables statement along. A false return means the report could
// not be prepared and none of the variables below were set.
bool TF_Kcpd::setPrinPara(const QString& djh, const QString& flag)
{
    if (!prepareDocumentReport(report, kind().print.base, djh, flag == QLatin1String("2") ? kind().print.variables : QString(),
                               kind().prefix))
        return false;
    report.setVariable(QStringLiteral("comName"), companyName);
    // The entry has no stored header to read yet, so its values come from the screen and the
    // checker stays blank.
    if (flag == QLatin1String("1")) {
        report.setVariable(QStringLiteral("jhDate"), day(dateDoc->date()));
        report.setVariable(QStringLiteral("Note"), tnote->text().trimmed());
        report.setVariable(QStringLiteral("ckName"), comCk->currentText());
        report.setVariable(QStringLiteral("aName"), adminName);
        report.setVariable(QStringLiteral("checker"), QString());
        return true;
    }
    const DocKind& k = kind();
    // Table and column names come from the document kind and are put into the text, while the
    // number is bound as a value. The left join still finds the sheet when its warehouse record is
    // missing.
    QSqlQuery& q = openSelect(QStringLiteral("select b.ck_name, a.a_name, a.%1 from %2 a left join jxc_ckxx b on b.ck_sn=a.%3 where a.%4=?")
                                  .arg(k.checker, k.header, k.head.warehouse, k.number),
                              {djh});
    // All three variables are set even if no row is found, so values from an earlier sheet cannot
    // remain in the shared report object.
    const bool found = q.next();
    report.setVariable(QStringLiteral("ckName"), found ? sqlText(q.value(0)) : QString());
    report.setVariable(QStringLiteral("aName"), found ? sqlText(q.value(1)) : QString());
    report.setVariable(QStringLiteral("checker"), found ? sqlText(q.value(2)) : QString());
    // The query is held by reference, not owned here; finish() ends its result set, so the values
    // have to be read before it.
    q.finish();
    return true;
}

// ---------------------------------------------------------------- pending tab

ApproveAllOutcome TF_Kcpd::approveAll(const QStringList& numbers)
{
    // The whole batch gives one refusal text, hence at most one message; an empty text leaves the
    // outcome without any.
    ApproveAllOutcome out;
    const QString refused = approveAllStocktakes(numbers);
    if (!refused.isEmpty())
        out.messages.append({refused, false});
    return out;
}

// ---------------------------------------------------------------- query tab

void TF_Kcpd::btnUnChkClick()
{
    if (!holdsRight(queryTab->setup().unapproveDigit, QStringLiteral("取消审核")))
        return;
    // Only view 0 lists whole sheets; from the line list the operator is told so and nothing is
    // reversed.
    if (queryTab->view() != 0)
        return tell(queryTab->setup().unapproveOnlyFirst);
    if (queryTab->currentDocument().isEmpty())
        return;
    if (!ask(QStringLiteral("您的操作将取消当前所有已审核的单据，确认吗？\r\n\r\n（如需取消审核某个单据，请按右键！）")))
        return;
    // The numbers are selected afresh from period and key, not collected from the grid, so the
    // selected row plays no part in what is reversed.
    const QueryPeriod r = queryTab->period();
    const QString refused = reverseAllStocktakes(approvedStocktakeNumbers(r.from, r.to, r.key));
    // The list is refreshed before the refusals are told, so it already shows the new state behind
    // the message.
    queryTab->search();
    passes(refused);
}

// Works from either query list. The number is read once before the question, so the sheet reversed
// is the one that was current when the operator was asked; with no current number no question
// appears.
void TF_Kcpd::unapproveCurrent()
{
    if (!holdsRight(queryTab->setup().unapproveDigit, QStringLiteral("取消审核")))
        return;
    const QString n = queryTab->currentNumber();
    if (n.isEmpty() || !ask(QStringLiteral("您确定要取消审核当前选中的单据吗！")))
        return;
    // A refusal is told but does not end the method: the list is reloaded either way.
    passes(reverseStocktake(n));
    queryTab->search();
}
