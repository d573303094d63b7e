#include "stock/kcdb.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/combos.h"
#include "core/comm.h"
#include "core/dcomm.h"
#include "core/modidate.h"
#include "core/partnerside.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/tkc.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "stock/kcdb_add.h"
#include "stock/kcdb_cx.h"
#include "stock/kcdb_sele.h"

namespace {

using K = GridColumn::Kind;

const QList<GridColumn> kEntryColumns = {
    {QStringLiteral("商品编号"), K::Text, 80},        {QStringLiteral("商品名称"), K::Text, 150},
    {QStringLiteral("单位"), K::Text, 45},            {QStringLiteral("商品规格"), K::Text, 90},
    {QStringLiteral("单价"), K::Amount, 70},          {QStringLiteral("售价"), K::Amount, 70},
    {QStringLiteral("数量"), K::Quantity, 60, true},  {QStringLiteral("总金额"), K::Amount, 80, true},
    {QStringLiteral("生产批号"), K::Text, 90},        {QStringLiteral("生产日期"), K::Text, 80},
    {QStringLiteral("有效期至"), K::Text, 70},        {QStringLiteral("灭菌批号"), K::Text, 80},
    {QStringLiteral("生产厂商"), K::Text, 140},       {QStringLiteral("id"), K::Hidden},
};
enum EntryCol { E_DJ = 4, E_SJ = 5, E_ZJE = 7, E_ID = 13 };

const QList<GridColumn> kPendingColumns = {
    {QStringLiteral("单据号"), K::Text, 120},  {QStringLiteral("调出仓库"), K::Text, 100}, {QStringLiteral("调入仓库"), K::Text, 100},
    {QStringLiteral("调拨日期"), K::Text, 80}, {QStringLiteral("经办人"), K::Text, 70},    {QStringLiteral("操作员"), K::Text, 70},
    {QStringLiteral("备注"), K::Text, 200},    {QStringLiteral("ck_out"), K::Hidden},      {QStringLiteral("ck_in"), K::Hidden},
};
enum PendingCol { P_DATE = 3, P_CKOUT = 7 };

const QList<GridColumn> kPendingLineColumns = {
    {QStringLiteral("商品编号"), K::Text, 80},       {QStringLiteral("商品名称"), K::Text, 150},   {QStringLiteral("单价"), K::Amount, 70},
    {QStringLiteral("售价"), K::Amount, 70},         {QStringLiteral("数量"), K::Quantity, 60, true}, {QStringLiteral("总金额"), K::Amount, 80, true},
    {QStringLiteral("单位"), K::Text, 45},           {QStringLiteral("规格型号"), K::Text, 90},    {QStringLiteral("批准文号"), K::Text, 120},
    {QStringLiteral("生产批号"), K::Text, 90},       {QStringLiteral("生产日期"), K::Text, 80},    {QStringLiteral("有效期至"), K::Text, 70},
    {QStringLiteral("灭菌批号"), K::Text, 80},       {QStringLiteral("id"), K::Hidden},            {QStringLiteral("g_sn"), K::Hidden},
};
enum PendingLineCol { L_DJ = 2, L_SJ = 3, L_ZJE = 5, L_ID = 13, L_GSN = 14 };

// The query tab: documents with the lines of the current one, every line, goods totals with the
// lines of the current goods.
const QList<GridColumn> kDocumentColumns = {
    {QStringLiteral("单据号"), K::Text, 120},  {QStringLiteral("调出仓库"), K::Text, 100}, {QStringLiteral("调入仓库"), K::Text, 100},
    {QStringLiteral("调拨日期"), K::Text, 80}, {QStringLiteral("审核人"), K::Text, 70},    {QStringLiteral("审核日期"), K::Text, 80},
    {QStringLiteral("经办人"), K::Text, 70},   {QStringLiteral("操作员"), K::Text, 70},    {QStringLiteral("备注"), K::Text, 200},
    {QStringLiteral("id"), K::Hidden},
};
const QList<GridColumn> kDocumentLineColumns = {
    {QStringLiteral("商品编号"), K::Text, 80},       {QStringLiteral("商品名称"), K::Text, 150},
    {QStringLiteral("单价"), K::Amount, 70},         {QStringLiteral("售价"), K::Amount, 70},
    {QStringLiteral("数量"), K::Quantity, 60, true}, {QStringLiteral("总金额"), K::Amount, 80, true},
    {QStringLiteral("单位"), K::Text, 45},           {QStringLiteral("规格型号"), K::Text, 90},
    {QStringLiteral("有效期至"), K::Text, 70},       {QStringLiteral("生产批号"), K::Text, 90},
    {QStringLiteral("id"), K::Hidden},
};
const QList<GridColumn> kGoodsTotalColumns = {
    {QStringLiteral("商品编号"), K::Text, 80},           {QStringLiteral("商品名称"), K::Text, 150},
    {QStringLiteral("调拨数量"), K::Quantity, 70, true}, {QStringLiteral("总金额"), K::Amount, 80, true},
    {QStringLiteral("单位"), K::Text, 45},               {QStringLiteral("规格型号"), K::Text, 90},
    {QStringLiteral("备注"), K::Text, 150},
};
const QList<GridColumn> kGoodsDocumentColumns = {
    {QStringLiteral("调拨单号"), K::Text, 120},          {QStringLiteral("商品编号"), K::Text, 80},
    {QStringLiteral("单价"), K::Amount, 70},             {QStringLiteral("售价"), K::Amount, 70},
    {QStringLiteral("调拨数量"), K::Quantity, 70, true}, {QStringLiteral("总金额"), K::Amount, 80, true},
    {QStringLiteral("调出仓库"), K::Text, 100},          {QStringLiteral("调入仓库"), K::Text, 100},
    {QStringLiteral("调拨日期"), K::Text, 80},           {QStringLiteral("审核人"), K::Text, 70},
    {QStringLiteral("审核日期"), K::Text, 80},           {QStringLiteral("经办人"), K::Text, 70},
    {QStringLiteral("操作员"), K::Text, 70},             {QStringLiteral("备注"), K::Text, 150},
};
const QList<GridColumn> kLineColumns = {
    {QStringLiteral("调拨单号"), K::Text, 120},          {QStringLiteral("调拨日期"), K::Text, 80},
    {QStringLiteral("商品编号"), K::Text, 80},           {QStringLiteral("商品名称"), K::Text, 150},
    {QStringLiteral("调出仓库"), K::Text, 100},          {QStringLiteral("调入仓库"), K::Text, 100},
    {QStringLiteral("单价"), K::Amount, 70},             {QStringLiteral("售价"), K::Amount, 70},
    {QStringLiteral("调拨数量"), K::Quantity, 70, true}, {QStringLiteral("总金额"), K::Amount, 80, true},
    {QStringLiteral("审核人"), K::Text, 70},             {QStringLiteral("审核日期"), K::Text, 80},
    {QStringLiteral("经办人"), K::Text, 70},             {QStringLiteral("操作员"), K::Text, 70},
    {QStringLiteral("备注"), K::Text, 150},
};
// Where the price columns sit in the grids that show the cost or the sale price.
struct PriceColumns {
    int dj, sj, zje;
};
constexpr PriceColumns kLinePrices{2, 3, 5}, kDetailPrices{6, 7, 9};

QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }


}  // namespace

TF_Kcdb::TF_Kcdb(QWidget* parent) : DocWindow(transferKind(), parent)
{
    setObjectName(QStringLiteral("TF_Kcdb"));
    setWindowTitle(QStringLiteral("库存调拨"));
    resize(1100, 640);
    askStock = [this](const QString& text) { return ask(text); };

    EntryTabSetup e = entryTabWithoutPartner();
    e.warehouse = QStringLiteral("调出仓库：");
    e.secondWarehouse = QStringLiteral("调入仓库：");
    e.date = QStringLiteral("调拨日期：");
    e.note = QStringLiteral("备         注：");
    e.noteColumn = QStringLiteral("db_note");
    e.addCaption = QStringLiteral("添加商品(F2)");
    e.addNeedsWarehouse = true;
    e.grid = kEntryColumns;
    e.linesSql = QStringLiteral("select a.g_sn, b.g_name, a.dw_name, b.gg_name, a.db_dj, a.db_sj, a.db_sl, a.db_zje, a.t_ph, a.t_scrq, "
                                "a.t_yxq, a.t_mjph, b.g_sccs, a.id from jxc_dbsp a left join jxc_goods b on b.g_sn=a.g_sn "
                                "where a.gl_djh=? and a.a_name=? order by a.id");
    e.lineIdColumn = E_ID;
    e.menu = {QStringLiteral("增加商品(&W)"), QStringLiteral("修改商品(&X)"), QStringLiteral("删除商品(&Y)"), QStringLiteral("打印单据(&Z)"),
              QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")};

    PendingTabSetup p = pendingTabWithoutPartner();
    p.linesPartner = QStringLiteral("单据编号：");
    p.note = QStringLiteral("说明：“待审核”的库存调拨单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
                            "的单据不允许再修改，“待审核”的允许修改。");
    p.columns = kPendingColumns;
    p.lineColumns = kPendingLineColumns;
    p.warehouseSnColumn = P_CKOUT;
    p.dateColumn = P_DATE;
    p.lineIdColumn = L_ID;
    p.lineGoodsColumn = L_GSN;
    p.linesSql = QStringLiteral("select a.g_sn,b.g_name,a.db_dj,a.db_sj,a.db_sl,a.db_zje,a.dw_name,b.gg_name,b.color_name,a.t_ph,a.t_scrq,"
                                "a.t_yxq,a.t_mjph,a.id,a.g_sn from jxc_dbsp a left join jxc_goods b on b.g_sn=a.g_sn "
                                "where a.gl_djh=? order by a.id");
    p.listSql = [](const QString&, const QString& key, QVariantList* params) { return transferPendingListSql(key, params); };
    p.redate = redateDocument;
    p.approveAsked = [this](const QString& n) { return approvePendingTransfer(n, askStock); };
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

    p.startTag = QStringLiteral("yyfx");

    QueryTabSetup q;
    q.advanced = true;
    q.unapproveDigit = 8;
    QueryViewSetup documents;
    documents.caption = QStringLiteral("单据表");
    documents.columns = kDocumentColumns;
    documents.list = [this](const QueryPeriod& r) { return transferDocumentsQuery(r.from, r.to, criteria); };
    documents.detailCaption = QStringLiteral("单据详细信息：");
    documents.detailColumns = kDocumentLineColumns;
    documents.detail = [](const QueryPeriod&, const QVariantList& row) { return transferDocumentLinesQuery(sqlText(row.value(0))); };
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
    goods.detailLabelColumn = 1;
    goods.detailColumns = kGoodsDocumentColumns;
    goods.detail = [this](const QueryPeriod& r, const QVariantList& row) {
        return transferGoodsDocumentsQuery(r.from, r.to, criteria, sqlText(row.value(0)));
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
    QWidget* pending = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(q);
    setUpTabs(entry, QStringLiteral("库存调拨单"), pending, QStringLiteral("待审核调拨单"), query, QStringLiteral("库存调拨查询"));

    tnote->setMaxLength(100);  // the header keeps 200, the entry takes at most 100
    gldjh = lsn;
    dateCg = dateDoc;
    gridDbsp = gridLines;
    gridKcdbsh = gridShdj;
    gridKcdbsh2 = gridShsp;
    tchkKey = tkey2;
}

// ---------------------------------------------------------------- activation

void TF_Kcdb::FormActivate()
{
    if (!beginActivate())
        return;
    gldjh->setText(docOpeningNumber(kind()));
    showEntryLines();
    fillHandlerCombo();
    fillWarehouseCombo();
    fillOperatorWarehouses(comCk2);
    comCk2->setCurrentIndex(comCk2->count() > 1 ? 1 : comCk2->count() - 1);
    endActivate(QStringLiteral("cg"));
    btnPrintList->setEnabled(rightCbj);

    const bool salePrice = csDbdj != QLatin1String("0");
    showGridColumn(gridDbsp, E_DJ, !salePrice && rightCbj);
    showGridColumn(gridDbsp, E_SJ, salePrice);
    showGridColumn(gridDbsp, E_ZJE, salePrice || rightCbj);
    showGridColumn(gridKcdbsh2, L_DJ, !salePrice && rightCbj);
    showGridColumn(gridKcdbsh2, L_SJ, salePrice);
    showGridColumn(gridKcdbsh2, L_ZJE, salePrice || rightCbj);
    for (auto [grid, at] : {std::pair{queryTab->detailGrid(Documents), kLinePrices}, std::pair{queryTab->detailGrid(GoodsTotals), kLinePrices},
                            std::pair{queryTab->grid(Lines), kDetailPrices}}) {
        showGridColumn(grid, at.dj, !salePrice && rightCbj);
        showGridColumn(grid, at.sj, salePrice);
        showGridColumn(grid, at.zje, salePrice || rightCbj);
    }
}

// ---------------------------------------------------------------- entry

QString TF_Kcdb::addGoods(const HandOff& h)
{
    TF_Kcdb_Add* p = kept(m_picker);
    p->open(h.djh, h.ckSn, h.date, h.djFlag == DocTab::Pending);
    runModal(*p);
    return p->number;
}

void TF_Kcdb::editLine(const HandOff& h)
{
    const bool pending = h.djFlag == DocTab::Pending;
    TF_Kcdb_Sele* e = kept(m_editor);
    e->open(pending ? LineTarget::PendingLine : LineTarget::EntryLine, h.curGoodsSn, h.ckSn, h.rowId, 0, pending ? h.djh : QString());
    runModal(*e);
}

TransferHeader TF_Kcdb::header() const
{
    TransferHeader h;
    h.ckOut = getComboSn(comCk, comCk->currentIndex());
    h.ckOutName = comCk->currentText();
    h.ckIn = getComboSn(comCk2, comCk2->currentIndex());
    h.ckInName = comCk2->currentText();
    h.date = day(dateCg->date());
    h.uSn = getComboSn(comUser, comUser->currentIndex());
    h.uName = comUser->currentText();
    h.note = tnote->text();
    return h;
}

bool TF_Kcdb::saveChecks(DocEntryHeader&, bool&)
{
    const TransferHeader h = header();
    return passes(transferSaveRefusal(lineCount(), h))
           && askStockNotice({checkTkcsl(number(), h.ckOut, QStringLiteral("DB")), isTrue(csKc)}, this) && confirmSave();
}

void TF_Kcdb::saveDocument(const DocEntryHeader&, bool) { saveTransfer(number(), header()); }

bool TF_Kcdb::entryPrintable()
{
    const bool same = comCk->currentText() == comCk2->currentText();
    if (same)
        tell(QStringLiteral("调出仓库与调入仓库不能相同！"));
    return !same;
}

bool TF_Kcdb::setPrinPara(const QString& djh, const QString& flag)
{
    const QString base = csDbdj == QLatin1String("1") ? QStringLiteral("kcdbd2") : QStringLiteral("kcdbd");
    if (!prepareDocumentReport(report, base, djh, flag == QLatin1String("2") ? kind().print.variables : QString(), kind().prefix))
        return false;
    setCompanyVariables(report);
    if (flag == QLatin1String("1")) {
        report.setVariable(QStringLiteral("jhDate"), day(dateCg->date()));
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
    TF_Kcdb_Cx* cx = kept(m_cx);
    cx->FormActivate();
    runModal(*cx);
    if (!cx->confirmed)
        return false;
    criteria = {cx->ckOut(), cx->ckIn(), cx->uSn()};
    return true;
}

StockPostingOutcome TF_Kcdb::unapproveDocument(const QString& number)
{
    return unapproveStockDoc(transferPosting(), number, [this](const QString& question) { return ask(question); }, askStock);
}
