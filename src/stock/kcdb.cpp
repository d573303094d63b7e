/*
 * Builds and runs the window that moves goods from one warehouse to another. The constructor
 * describes the entry, pending and query tabs in setup structs built on the column tables below,
 * and the document kit turns them into widgets. FormActivate then fills what depends on the
 * moment: the document number, the combos and the price columns the operator may see. From there
 * the kit calls back into the overrides to add, edit, check, save, print and search. The query
 * lists share `criteria`, which advancedQuery replaces. The warehouses, date, handler and note
 * live only in the entry controls until header() collects them.
 */
#include "stock/kcdb.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/modidate.h"
#include "core/doc/partnerside.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "stock/kcdb_add.h"
#include "stock/kcdb_cx.h"
#include "stock/kcdb_import.h"
#include "stock/kcdb_sele.h"
#include "core/values.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// The order matches the select in `linesSql`, field for field. gridColumn() turns a name into its
// position in this table, so `id`, the fourteenth entry, is read as column 13; a field added to
// one side only would shift that lookup.
const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"dw_name", "单位", K::Text, 45},       {"gg_name", "商品规格", K::Text, 90},
    {"db_dj", "单价", K::Amount, 70, S::Cost},           {"db_sj", "售价", K::Amount, 70, S::SalePrice},
    {"db_sl", "数量", K::Quantity, 60, true},            {"db_zje", "总金额", K::Amount, 80, true, S::Value},
    {"t_ph", "生产批号", K::Text, 90},      {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 70},     {"t_mjph", "灭菌批号", K::Text, 80},
    {"g_sccs", "生产厂商", K::Text, 140},   {"id", "id", K::Hidden},
};

const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 120},     {"ck_outname", "调出仓库", K::Text, 100}, {"ck_inname", "调入仓库", K::Text, 100},
    {"db_dbrq", "调拨日期", K::Text, 80},   {"u_name", "经办人", K::Text, 70},     {"a_name", "操作员", K::Text, 70},
    {"db_note", "备注", K::Text, 200},      {"ck_out", "ck_out", K::Hidden},       {"ck_in", "ck_in", K::Hidden},
};

// `g_sn` stands here twice, shown first and hidden last, and the select of the pending lines names
// a.g_sn twice to match. Both sides have 15 fields, so dropping the second one means changing
// table and select together.
const QList<GridColumn> kPendingLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},  {"db_dj", "单价", K::Amount, 70, S::Cost},
    {"db_sj", "售价", K::Amount, 70, S::SalePrice},      {"db_sl", "数量", K::Quantity, 60, true},
    {"db_zje", "总金额", K::Amount, 80, true, S::Value}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格型号", K::Text, 90},   {"color_name", "批准文号", K::Text, 120}, {"t_ph", "生产批号", K::Text, 90},
    {"t_scrq", "生产日期", K::Text, 80},    {"t_yxq", "有效期至", K::Text, 70},    {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},                {"g_sn", "g_sn", K::Hidden},
};

// The query tab: documents with the lines of the current one, every line, goods totals with the
// lines of the current goods.
const QList<GridColumn> kDocumentColumns = {
    {"gl_djh", "单据号", K::Text, 120},     {"ck_outname", "调出仓库", K::Text, 100}, {"ck_inname", "调入仓库", K::Text, 100},
    {"db_dbrq", "调拨日期", K::Text, 80},   {"db_checker", "审核人", K::Text, 70}, {"db_chkrq", "审核日期", K::Text, 80},
    {"u_name", "经办人", K::Text, 70},      {"a_name", "操作员", K::Text, 70},     {"db_note", "备注", K::Text, 200},
    {"id", "id", K::Hidden},
};
// The S tags mark the columns governed by the GridRights that FormActivate works out: the cost,
// the sale price and the line amount can each be switched by themselves.
const QList<GridColumn> kDocumentLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"db_dj", "单价", K::Amount, 70, S::Cost},           {"db_sj", "售价", K::Amount, 70, S::SalePrice},
    {"db_sl", "数量", K::Quantity, 60, true},            {"db_zje", "总金额", K::Amount, 80, true, S::Value},
    {"dw_name", "单位", K::Text, 45},       {"gg_name", "规格型号", K::Text, 90},
    {"t_yxq", "有效期至", K::Text, 70},     {"t_ph", "生产批号", K::Text, 90},
    {"id", "id", K::Hidden},
};
// The goods view looks up two positions here: `g_sn` (0) selects the transfers listed under the
// current goods, and `g_name` (1) labels them.
const QList<GridColumn> kGoodsTotalColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"sl", "调拨数量", K::Quantity, 70, true},           {"zje", "总金额", K::Amount, 80, true},
    {"dw_name", "单位", K::Text, 45},       {"gg_name", "规格型号", K::Text, 90},
    {"g_bz", "备注", K::Text, 150},
};
// One row per transfer line of the goods chosen above it. The number `gl_djh` is part of the row
// because the goods list itself has none to offer.
const QList<GridColumn> kGoodsDocumentColumns = {
    {"gl_djh", "调拨单号", K::Text, 120},   {"g_sn", "商品编号", K::Text, 80},
    {"db_dj", "单价", K::Amount, 70, S::Cost},           {"db_sj", "售价", K::Amount, 70, S::SalePrice},
    {"db_sl", "调拨数量", K::Quantity, 70, true},        {"db_zje", "总金额", K::Amount, 80, true, S::Value},
    {"ck_outname", "调出仓库", K::Text, 100}, {"ck_inname", "调入仓库", K::Text, 100},
    {"db_dbrq", "调拨日期", K::Text, 80},   {"db_checker", "审核人", K::Text, 70},
    {"db_chkrq", "审核日期", K::Text, 80},  {"u_name", "经办人", K::Text, 70},
    {"a_name", "操作员", K::Text, 70},      {"db_note", "备注", K::Text, 150},
};
const QList<GridColumn> kLineColumns = {
    {"gl_djh", "调拨单号", K::Text, 120},   {"db_dbrq", "调拨日期", K::Text, 80},
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"ck_outname", "调出仓库", K::Text, 100}, {"ck_inname", "调入仓库", K::Text, 100},
    {"db_dj", "单价", K::Amount, 70, S::Cost},           {"db_sj", "售价", K::Amount, 70, S::SalePrice},
    {"db_sl", "调拨数量", K::Quantity, 70, true},        {"db_zje", "总金额", K::Amount, 80, true, S::Value},
    {"db_checker", "审核人", K::Text, 70},  {"db_chkrq", "审核日期", K::Text, 80},
    {"u_name", "经办人", K::Text, 70},      {"a_name", "操作员", K::Text, 70},
    {"db_note", "备注", K::Text, 150},
};



}  // namespace

// Order matters in here: btnExcel must exist before `afterAdd` takes it, the setups must be
// complete before the build calls receive them, and `tnote` can be limited only once the entry tab
// has been built.
TF_Kcdb::TF_Kcdb(QWidget* parent) : DocWindow(transferKind(), parent)
{
    setObjectName(QStringLiteral("TF_Kcdb"));
    setWindowTitle(QStringLiteral("库存调拨"));
    resize(1100, 640);

    btnExcel = makeButton(this, "btnExcel", QStringLiteral("导入、导出"));
    btnExcel->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    auto* excelMenu = new QMenu(btnExcel);
    excelMenu->addAction(QStringLiteral("从Excel导入库存调拨单(&E)"), this, [this] { guard([this] { btnImportClick(); }); });
    excelMenu->addAction(QStringLiteral("导出库存调拨单到Excel(&X)"), this, [this] { guard([this] { btnExportEntryClick(); }); });
    btnExcel->setMenu(excelMenu);

    // A transfer has no partner, so the setup starts from the variant without one and names two
    // warehouses instead. Adding goods needs the source warehouse first, because the picker lists
    // the stock of that warehouse.
    EntryTabSetup e = entryTabWithoutPartner();
    e.warehouse = QStringLiteral("调出仓库：");
    e.secondWarehouse = QStringLiteral("调入仓库：");
    e.date = QStringLiteral("调拨日期：");
    e.note = QStringLiteral("备         注：");
    e.noteColumn = QStringLiteral("db_note");
    e.addCaption = QStringLiteral("添加商品(F2)");
    e.addNeedsWarehouse = true;
    e.grid = kEntryColumns;
    // Two placeholders, the document number and `a_name`, together with the station condition
    // narrow the rows to this entry. The left join keeps a line whose goods row is gone; its name,
    // specification and manufacturer are then null.
    e.linesSql = QStringLiteral("select a.g_sn, b.g_name, a.dw_name, b.gg_name, a.db_dj, a.db_sj, a.db_sl, a.db_zje, a.t_ph, a.t_scrq, "
                                "a.t_yxq, a.t_mjph, b.g_sccs, a.id from jxc_dbsp a left join jxc_goods b on b.g_sn=a.g_sn "
                                "where a.gl_djh=? and a.a_name=? and ") + docStationLine(QStringLiteral("a.")) + QStringLiteral(" order by a.id");
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.afterAdd = {btnExcel};
    e.menu = {QStringLiteral("增加商品(&W)"), QStringLiteral("修改商品(&X)"), QStringLiteral("删除商品(&Y)"), QStringLiteral("打印单据(&Z)"),
              QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")};

    // The caption meant for the partner above the lines carries the document number here, as there
    // is no partner to show.
    PendingTabSetup p = pendingTabWithoutPartner();
    p.linesPartner = QStringLiteral("单据编号：");
    p.note = QStringLiteral("说明：“待审核”的库存调拨单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
                            "的单据不允许再修改，“待审核”的允许修改。");
    p.useColumns(kind(), kPendingColumns, kPendingLineColumns);
    // Unlike the entry's select, this one is bound to the document number alone, so the lines of a
    // saved transfer appear whichever operator or station entered them.
    p.linesSql = QStringLiteral("select a.g_sn,b.g_name,a.db_dj,a.db_sj,a.db_sl,a.db_zje,a.dw_name,b.gg_name,b.color_name,a.t_ph,a.t_scrq,"
                                "a.t_yxq,a.t_mjph,a.id,a.g_sn from jxc_dbsp a left join jxc_goods b on b.g_sn=a.g_sn "
                                "where a.gl_djh=? order by a.id");
    p.listSql = [](const QString&, const QString& key, QVariantList* params) { return transferPendingListSql(key, params); };
    p.redate = redateDocument;
    p.list.title = QStringLiteral("待审核库存调拨货品单据表");
    p.list.columns = {{"单据号", "gl_djh", 32}, {"日期", "db_dbrq", 22},  {"调出仓库", "ck_outname", 28}, {"调入仓库", "ck_inname", 28},
                      {"经办人", "u_name", 20}, {"操作员", "a_name", 20}, {"备注", "db_note", 40}};
    p.list.landscape = true;
    p.list.stretch = false;
    p.listCount = true;
    p.exportTitle = QStringLiteral("待审核调拨单");
    p.redateCaption = QStringLiteral("更改日期");
    p.menu.approve = QStringLiteral("审核单据(&Y)");
    p.menu.remove = QStringLiteral("删除单据(&Z)");
    p.menu.view.clear();
    p.menu.redate.clear();
    p.menu.exportExcel.clear();


    QueryTabSetup q;
    q.advanced = true;
    q.unapproveDigit = 8;
    QueryViewSetup documents;
    documents.caption = QStringLiteral("单据表");
    documents.columns = kDocumentColumns;
    // The lambda captures the window, not a copy of `criteria`, so each run of the list uses the
    // criteria as they are at that moment. This is how a confirmed advanced search reaches all
    // three views.
    documents.list = [this](const QueryPeriod& r) { return transferDocumentsQuery(r.from, r.to, criteria); };
    documents.detailCaption = QStringLiteral("单据详细信息：");
    documents.detailColumns = kDocumentLineColumns;
    documents.detail = [](const QueryPeriod&, const QVariantList& row) {
        // The number is taken from the row by its position in kDocumentColumns, here 0. The rows
        // of transferDocumentsQuery therefore have to keep the order of that table.
        return transferDocumentLinesQuery(sqlText(row.value(gridColumn(kDocumentColumns, "gl_djh"))));
    };
    documents.print = [] {
        return queryListReport(QStringLiteral("库存调拨货品单据表"),
                         {{"单据号", "gl_djh", 32}, {"日期", "db_dbrq", 22}, {"调出仓库", "ck_outname", 30}, {"调入仓库", "ck_inname", 30},
                          {"经办人", "u_name", 22}, {"操作员", "a_name", 22}, {"备注", "db_note", 90}});
    };
    documents.exportTitle = QStringLiteral("库存调拨单据表");
    QueryViewSetup lines;
    lines.caption = QStringLiteral("明细表");
    lines.columns = kLineColumns;
    lines.list = [this](const QueryPeriod& r) { return transferLinesQuery(r.from, r.to, criteria); };
    lines.print = [] {
        // Decided when the report is printed, not when the window is built, so it follows the
        // current csDbdj. With "0" the price column is 单价 from `db_dj`; with any other value it is
        // 售价 from `db_sj`, and the cost does not get onto the paper.
        const bool sale = csDbdj != QLatin1String("0");
        return queryListReport(QStringLiteral("库存调拨货品明细表"),
                         {{"调拨日期", "db_dbrq", 22}, {"货品名称", "g_name", 50}, {"调拨数量", "db_sl", 22, slDigits, true},
                          {"调出仓库", "ck_outname", 28}, {"经办人", "u_name", 20}, {"调入仓库", "ck_inname", 28},
                          {"调拨单号", "gl_djh", 32}, {sale ? "售价" : "单价", sale ? "db_sj" : "db_dj", 22, jeDigits},
                          {"总金额", "db_zje", 26, jeDigits, true}});
    };
    lines.exportTitle = QStringLiteral("库存调拨明细表");
    QueryViewSetup goods;
    goods.caption = QStringLiteral("汇总表");
    goods.columns = kGoodsTotalColumns;
    goods.list = [this](const QueryPeriod& r) { return transferGoodsTotalsQuery(r.from, r.to, criteria); };
    goods.numberColumn = -1;  // the transfer of the current line under the goods
    goods.detailCaption = QStringLiteral("单据详细信息：");
    goods.detailLabelColumn = gridColumn(kGoodsTotalColumns, "g_name");
    goods.detailColumns = kGoodsDocumentColumns;
    goods.detail = [this](const QueryPeriod& r, const QVariantList& row) {
        // The same period and criteria as the totals are passed on, so the lines below cover the
        // same transfers as the total they explain. Only the goods code is added.
        return transferGoodsDocumentsQuery(r.from, r.to, criteria, sqlText(row.value(gridColumn(kGoodsTotalColumns, "g_sn"))));
    };
    goods.print = [] {
        return queryListReport(QStringLiteral("库存调拨货品汇总表"),
                         {{"货品编号", "g_sn", 26}, {"货品名称", "g_name", 60}, {"单位", "dw_name", 14},
                          {"调拨数量", "sl", 24, slDigits, true}, {"规格型号", "gg_name", 40}, {"备注", "g_bz", 50},
                          {"总金额", "zje", 28, jeDigits, true}});
    };
    goods.exportTitle = QStringLiteral("库存调拨汇总表");
    q.views = {documents, lines, goods};

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(q);
    setUpTabs(entry, QStringLiteral("库存调拨单"), pending, QStringLiteral("待审核调拨单"), query, QStringLiteral("库存调拨查询"));

    tnote->setMaxLength(100);  // the header keeps 200, the entry takes at most 100
}

// ---------------------------------------------------------------- activation

void TF_Kcdb::FormActivate()
{
    // When the kit declines the activation, nothing below runs and the entry stays as it was.
    if (!beginActivate())
        return;
    // The number has to be in place before showEntryLines, which selects the lines by it.
    lsn->setText(docOpeningNumber(kind()));
    showEntryLines();
    fillHandlerCombo();
    fillWarehouseCombo();
    fillOperatorWarehouses(comCk2);
    // Preselects the second warehouse as target: with three entries the index is 1, with a single
    // one 0, and with an empty list -1, which is no selection. Starting on the second entry helps
    // to keep the target apart from the source, since entryPrintable refuses two equal ones.
    comCk2->setCurrentIndex(comCk2->count() > 1 ? 1 : comCk2->count() - 1);
    endActivate(QStringLiteral("cg"));
    pendingTab->btnPrintList->setEnabled(rightCbj);

    // Transfers valued at the sale price (csDbdj) show it to everyone, and the cost to no one.
    const bool salePrice = csDbdj != QLatin1String("0");
    // For example, csDbdj "0" with rightCbj gives cost and amount but no sale price; "0" without
    // rightCbj gives none of the three; "1" gives sale price and amount whatever rightCbj says.
    // Cost and sale price are thus not shown together.
    const GridRights rights{.cost = !salePrice && rightCbj, .salePrice = salePrice, .value = salePrice || rightCbj};
    showColumnsFor(rights);
    // These three grids have priced columns from this window's own tables, so the rights are
    // applied to each with the table it was built from. A wrong table here would hide the wrong
    // columns.
    applyGridRights(queryTab->detailGrid(Documents), kDocumentLineColumns, rights);
    applyGridRights(queryTab->detailGrid(GoodsTotals), kGoodsDocumentColumns, rights);
    applyGridRights(queryTab->grid(Lines), kLineColumns, rights);
}

// ---------------------------------------------------------------- entry

QString TF_Kcdb::addGoods(const HandOff& h) { return openOn(kept(m_picker), h); }

// The dialogs are null members until kept() supplies them, so reach them through kept() and not
// through the member itself.
bool TF_Kcdb::editLine(const HandOff& h) { return editOn(*kept(m_editor), h); }

TF_Kcdb_Import* TF_Kcdb::importer() { return kept(m_import); }

// Hands the entry's number, date and source warehouse to the import dialog and waits for it.
// Without a source warehouse it stops before the dialog is opened.
void TF_Kcdb::btnImportClick()
{
    // Imported lines take their batch and cost from the source warehouse.
    const QString ckOut = warehouseSn();
    if (ckOut.isEmpty()) {
        tell(QStringLiteral("请选择调出仓库！"));
        return;
    }
    TF_Kcdb_Import* d = importer();
    d->setTarget(number(), day(dateDoc->date()), ckOut);
    runModal(*d);
    // The import may end on another document number than it was given. The entry then adopts that
    // number before it reloads, or it would go on listing the lines of the old one; an empty
    // number leaves the entry's own in place.
    const QString moved = d->number();
    if (!moved.isEmpty() && moved != number())
        lsn->setText(moved);
    showEntryLines();
}

void TF_Kcdb::btnExportEntryClick() { exportGrid(gridLines, QStringLiteral("库存调拨单"), number()); }

// Reads the controls afresh at each call and checks nothing: empty or equal warehouses come
// through as they are, and transferSaveRefusal judges them. Codes and names are both kept, and the
// note is not trimmed.
TransferHeader TF_Kcdb::header() const
{
    TransferHeader h;
    h.ckOut = getComboSn(comCk, comCk->currentIndex());
    h.ckOutName = comCk->currentText();
    h.ckIn = getComboSn(comCk2, comCk2->currentIndex());
    h.ckInName = comCk2->currentText();
    h.date = day(dateDoc->date());
    h.uSn = getComboSn(comUser, comUser->currentIndex());
    h.uName = comUser->currentText();
    h.note = tnote->text();
    return h;
}

// The checks run from left to right and stop at the first that fails: the refusal rules on line
// count and header, then the stock notice for the source warehouse, and last the question whether
// to save. The operator is thus not asked to confirm a transfer that is refused anyway.
bool TF_Kcdb::saveChecks(DocEntryHeader&, bool&)
{
    const TransferHeader h = header();
    return passes(transferSaveRefusal(lineCount(), h))
           && askStockNotice({checkTkcsl(number(), h.ckOut, QStringLiteral("DB")), isTrue(csKc)}, this) && confirmSave();
}

// The kit's own header is left unused: header() supplies the pair of warehouses along with date,
// handler and note.
void TF_Kcdb::saveDocument(const DocEntryHeader&, bool) { saveTransfer(number(), entryFigures(), header()); }

// Compares the warehouses by the names shown, not by their codes. Two combos without a selection
// are equal too, so they are refused with the same message.
bool TF_Kcdb::entryPrintable()
{
    const bool same = comCk->currentText() == comCk2->currentText();
    if (same)
        tell(QStringLiteral("调出仓库与调入仓库不能相同！"));
    return !same;
}

// csDbdj "1" selects the layout kcdbd2, any other value kcdbd. A stored transfer (flag "2") gets
// its header variables through the kind's own statement, while for the entry they are set from the
// controls further down. If the report can't be prepared, false is returned before any variable is
// set here.
bool TF_Kcdb::setPrinPara(const QString& djh, const QString& flag)
{
    const QString base = csDbdj == QLatin1String("1") ? QStringLiteral("kcdbd2") : QStringLiteral("kcdbd");
    if (!prepareDocumentReport(report, base, djh, flag == QLatin1String("2") ? kind().print.variables : QString(), kind().prefix))
        return false;
    setCompanyVariables(report);
    if (flag == QLatin1String("1")) {
        report.setVariable(QStringLiteral("jhDate"), day(dateDoc->date()));
        report.setVariable(QStringLiteral("uName"), comUser->currentText().trimmed());
        report.setVariable(QStringLiteral("ckOut"), comCk->currentText().trimmed());
        report.setVariable(QStringLiteral("ckIn"), comCk2->currentText().trimmed());
        report.setVariable(QStringLiteral("Note"), tnote->text().trimmed());
    }
    return true;
}

// ---------------------------------------------------------------- query tab

bool TF_Kcdb::advancedQuery()
{
    // The dialog is activated anew before each run, and its fields are read after it has closed,
    // which works because it is kept. Without confirmation `criteria` stays untouched; with it all
    // three values are replaced at once, in the order source, target, handler.
    TF_Kcdb_Cx* cx = kept(m_cx);
    cx->FormActivate();
    runModal(*cx);
    if (!cx->confirmed)
        return false;
    criteria = {cx->ckOut(), cx->ckIn(), cx->uSn()};
    return true;
}

