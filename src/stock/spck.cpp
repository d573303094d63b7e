/*
 * Builds the outbound window from setup structs that the DocWindow base turns into entry, pending
 * and query tabs, then adds its own tab of sales still waiting to ship. Lines reach an entry
 * through the picker, a scanned barcode or a whole staged sale; setEntryButtons then locks the
 * customer and refreshes the total. Staging and scanning report through a refusal text and a
 * returned number, and the window moves on only when that number is filled. Saving runs saveChecks
 * before saveDocument, and setPrinPara fills the report from the screen or the database.
 */
#include "stock/spck.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/partnerside.h"
#include "core/ledger/tkc.h"
#include "core/formats.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "stock/spck_add.h"
#include "stock/spck_sele.h"
#include "core/values.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Serves both the entry grid and the line grid of the pending tab, so both variants of
// spckLinesSql have to supply these fields. The constructor finds cells by field name through
// gridColumn, so a column may move, but id and g_sn must keep their names.
const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 80},     {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格型号", K::Text, 90},  {"g_yjlx", "药剂类型", K::Text, 70},   {"color_name", "批准文号", K::Text, 110},
    {"ck_sl", "出库数量", K::Quantity, 70, true}, {"gl_djh2", "销售单号", K::Text, 120}, {"t_scrq", "生产日期", K::Text, 80},
    {"t_ph", "生产批号", K::Text, 90},     {"t_yxq", "有效期至", K::Text, 70},    {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},
};

// The hidden ck_sn and kh_sn put the warehouse and customer keys beside the names shown; the
// pending tab is told their positions, here 8 and 9 counted from 0.
const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 120},      {"ck_rq", "开单日期", K::Text, 80}, {"ck_name", "仓库", K::Text, 100},
    {"ck_zsl", "出库数量", K::Quantity, 70, true}, {"kh_name", "客户名称", K::Text, 150}, {"u_name", "经办人", K::Text, 70},
    {"a_name", "操作员", K::Text, 70},       {"ck_note", "备注", K::Text, 200},  {"ck_sn", "ck_sn", K::Hidden},
    {"kh_sn", "kh_sn", K::Hidden},
};

// The detail callbacks receive a row as a plain value list and index it with positions from this
// list: gl_djh is read at 0 and ck_name at 2. Row and list must therefore keep the same order.
const QList<GridColumn> kDocumentColumns = {
    {"gl_djh", "单据号", K::Text, 120},   {"ck_rq", "开单日期", K::Text, 80},  {"ck_name", "出库仓库", K::Text, 100},
    {"ck_zsl", "出库数量", K::Quantity, 70, true}, {"kh_name", "客户名称", K::Text, 150}, {"ck_checker", "审核人", K::Text, 70},
    {"ck_chkrq", "审核时间", K::Text, 80}, {"u_name", "经办人", K::Text, 70},   {"a_name", "操作员", K::Text, 70},
    {"ck_note", "备注", K::Text, 200},    {"id", "id", K::Hidden},
};
const QList<GridColumn> kDocumentLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "产品规格", K::Text, 90}, {"color_name", "批准文号", K::Text, 110}, {"ck_sl", "出库数量", K::Quantity, 70, true},
    {"gl_djh2", "销售单号", K::Text, 120}, {"t_ph", "生产批号", K::Text, 90},    {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 70},   {"t_mjph", "灭菌批号", K::Text, 80},  {"id", "id", K::Hidden},
};
// A row stands for one goods across documents, so there is no gl_djh here; g_sn is the key that
// the detail query is given.
const QList<GridColumn> kGoodsTotalColumns = {
    {"g_sn", "商品编号", K::Text, 80},   {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格型号", K::Text, 90}, {"color_name", "批准文号", K::Text, 110}, {"g_kc", "总库存数", K::Quantity, 70},
    {"cksl", "出库数量", K::Quantity, 70, true}, {"lssl", "销售数量", K::Quantity, 70, true}, {"g_bz", "备注", K::Text, 120},
};
// Used twice: as the line view and as the detail under the goods totals. ls_sl lacks the true flag
// that ck_sl has: a sale line of 10 shipped as 4 and 6 shows its 10 in both rows, and adding them
// would give 20.
const QList<GridColumn> kLineColumns = {
    {"gl_djh", "单据号", K::Text, 120},    {"ck_rq", "开单日期", K::Text, 80},    {"g_sn", "商品编号", K::Text, 80},
    {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 45},      {"gg_name", "规格型号", K::Text, 90},
    {"color_name", "批准文号", K::Text, 110}, {"ck_sl", "出库数量", K::Quantity, 70, true}, {"ls_sl", "销售数量", K::Quantity, 70},
    {"gl_djh2", "销售单号", K::Text, 120}, {"t_ph", "生产批号", K::Text, 90},     {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 70},    {"t_mjph", "灭菌批号", K::Text, 80},   {"kh_name", "客户名称", K::Text, 150},
    {"a_name", "操作员", K::Text, 70},     {"ck_checker", "审核人", K::Text, 70}, {"ck_chkrq", "审核日期", K::Text, 80},
    {"id", "id", K::Hidden},
};
// The two amounts are marked S::SalePrice, which ties them to the rightSj value that FormActivate
// passes for this grid. gl_djh and kh_name are also read by position for the detail grid and its
// heading.
const QList<GridColumn> kSaleColumns = {
    {"gl_djh", "单据号", K::Text, 120},     {"ls_xsrq", "开单日期", K::Text, 80},
    {"ls_yfje", "应收金额", K::Amount, 80, true, S::SalePrice}, {"ls_sfje", "实收金额", K::Amount, 80, true, S::SalePrice},
    {"ck_name", "仓库名称", K::Text, 100},  {"kh_name", "客户商名称", K::Text, 150}, {"u_name", "经办人", K::Text, 70},
    {"a_name", "操作员", K::Text, 70},      {"ls_checker", "审核人", K::Text, 70},   {"ls_chkrq", "审核日期", K::Text, 80},
    {"ls_note", "备注", K::Text, 160},      {"ck_sn", "ck_sn", K::Hidden},           {"kh_sn", "kh_sn", K::Hidden},
    {"u_sn", "u_sn", K::Hidden},            {"id", "id", K::Hidden},
};
const QList<GridColumn> kSaleLineColumns = {
    {"id", "id", K::Hidden},               {"gl_djh", "单据号", K::Text, 120},    {"g_sn", "商品编号", K::Text, 80},
    {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 45},      {"gg_name", "规格型号", K::Text, 90},
    {"color_name", "批准文号", K::Text, 110}, {"ls_cksl", "出库数量", K::Quantity, 70, true}, {"ls_sl", "销售数量", K::Quantity, 70, true},
    {"ls_taxdj", "单价", K::Amount, 70, S::SalePrice}, {"ls_zje", "总金额", K::Amount, 80, true, S::SalePrice},
};

}  // namespace

// Each setup struct is filled completely before its build call. The callbacks that capture this
// run later, since queryCriteria needs queryTab, which exists only once the tabs are built. The
// widgets adjusted after setUpTabs come from those build calls too, so that block cannot move up.
TF_Spck::TF_Spck(QWidget* parent) : DocWindow(spckKind(), parent)
{
    setObjectName(QStringLiteral("TF_Spck"));
    setWindowTitle(QStringLiteral("商品出库"));
    resize(1100, 660);

    EntryTabSetup e = entryTabFor(customerSide());
    e.partner = QStringLiteral("客户名称：");
    e.warehouse = QStringLiteral("出货仓库：");
    e.date = QStringLiteral("开单日期：");
    e.note = QStringLiteral("备         注：");
    e.noteColumn = QStringLiteral("ck_note");
    // An outbound entry has quantities but no amount columns, so the money and settlement parts of
    // the common entry tab are switched off.
    e.money = false;
    e.settlement = false;
    e.freightBoxes = false;
    e.barcodePanel = true;
    // The picker lists sale lines by warehouse and checks stock in it, so a warehouse has to be
    // chosen before goods are added and must not change under existing lines.
    e.lockWarehouse = true;
    e.addNeedsWarehouse = true;
    e.grid = kEntryColumns;
    e.linesSql = spckLinesSql(true);
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.menu = {QStringLiteral("新增商品(&V)"), QStringLiteral("修改商品(&W)"), QStringLiteral("删除商品(&X)"), QStringLiteral("打印单据(&Y)"),
              QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")};
    // The total field is made before buildEntryTab because the setup takes the finished widget in
    // footWidgets. It is read-only: setEntryButtons fills it from the database.
    auto* totalCaption = new QLabel(QStringLiteral("出库数量："), this);
    trksl = new QLineEdit(this);
    trksl->setObjectName(QStringLiteral("trksl"));
    trksl->setReadOnly(true);
    trksl->setMaximumWidth(120);
    e.footWidgets = {totalCaption, trksl};

    PendingTabSetup p = pendingTabWithoutPartner();
    p.linesPartner = QStringLiteral("仓库：");
    p.searchCaption = QStringLiteral("请输入单据相关信息进行查询：");
    p.columns = kPendingColumns;
    p.lineColumns = kEntryColumns;
    p.warehouseSnColumn = gridColumn(kPendingColumns, "ck_sn");
    p.partnerSnColumn = gridColumn(kPendingColumns, "kh_sn");
    // The heading above the pending lines shows the warehouse in the place meant for a partner,
    // matching the caption set in linesPartner; the customer key still comes from kh_sn.
    p.partnerColumn = gridColumn(kPendingColumns, "ck_name");
    p.lineIdColumn = gridColumn(kEntryColumns, "id");
    p.lineGoodsColumn = gridColumn(kEntryColumns, "g_sn");
    p.linesSql = spckLinesSql(false);
    // The first argument is ignored and only the search key is used. spckPendingListSql also fills
    // params, so the text and its bound values have to come from the same call.
    p.listSql = [](const QString&, const QString& key, QVariantList* params) { return spckPendingListSql(key, params); };
    p.recompute = updateSpckTotal;
    p.list.title = QStringLiteral("待审核出库单");
    p.list.columns = {{"单据号", "gl_djh", 32}, {"开单日期", "ck_rq", 22}, {"仓库", "ck_name", 30}, {"出库数量", "ck_zsl", 22, slDigits, true},
                      {"经办人", "u_name", 20}, {"操作员", "a_name", 20}, {"备注", "ck_note", 60}};
    p.exportTitle = QStringLiteral("待审核出库单");
    // The caption for changing a date is cleared here and btnModiDate is hidden further down; the
    // two belong together.
    p.menu.redate.clear();

    QueryTabSetup q;
    q.warehouseBox = true;
    q.unapproveDigit = 9;
    q.printNeedsCbj = false;
    q.buttons = {{QueryButton::View}, {QueryButton::Print}, {QueryButton::Export}, {QueryButton::Unapprove}, {QueryButton::Stretch},
                 {QueryButton::Exit}};
    q.unapproveOnlyFirst = QStringLiteral("取消审核只能在单据表进行！");
    const QString keyCaption = QStringLiteral("客户/单据号：");
    QueryViewSetup documents;
    documents.caption = QStringLiteral("单据表");
    documents.keyCaption = keyCaption;
    documents.columns = kDocumentColumns;
    // The period argument is ignored in favour of queryCriteria, which carries the warehouse and
    // key along with the dates in the form the spck queries take.
    documents.list = [this](const QueryPeriod&) { return spckDocumentsQuery(queryCriteria()); };
    documents.detailCaption = QStringLiteral("单据的详细信息：");
    documents.detailColumns = kDocumentLineColumns;
    documents.detail = [](const QueryPeriod&, const QVariantList& row) {
        return spckDocumentLinesQuery(sqlText(row.value(gridColumn(kDocumentColumns, "gl_djh"))));
    };
    documents.detailText = [](const QVariantList& row) {
        return sqlText(row.value(gridColumn(kDocumentColumns, "gl_djh"))) + QStringLiteral(" ")
               + sqlText(row.value(gridColumn(kDocumentColumns, "ck_name")));
    };
    documents.print = [] {
        return queryListReport(QStringLiteral("出库单据清单"),
                               {{"单据号", "gl_djh", 32}, {"开单日期", "ck_rq", 22}, {"仓库", "ck_name", 30},
                                {"出库数量", "ck_zsl", 22, slDigits, true}, {"经办人", "u_name", 20}, {"操作员", "a_name", 20},
                                {"备注", "ck_note", 60}});
    };
    documents.exportTitle = QStringLiteral("出库单据清单");
    QueryViewSetup goods;
    goods.caption = QStringLiteral("汇总表");
    goods.keyCaption = keyCaption;
    goods.columns = kGoodsTotalColumns;
    goods.list = [this](const QueryPeriod&) { return spckGoodsTotalsQuery(queryCriteria()); };
    // There is no document number column in the totals, hence -1; the detail heading takes the
    // goods name instead.
    goods.numberColumn = -1;
    goods.detailCaption = QStringLiteral("单据详细信息：");
    goods.detailLabelColumn = gridColumn(kGoodsTotalColumns, "g_name");
    goods.detailColumns = kLineColumns;
    // Uses the same criteria as the totals and narrows them to one goods, so the detail explains
    // the row above: lines of 3 and 5 stand behind a shipped total of 8.
    goods.detail = [this](const QueryPeriod&, const QVariantList& row) {
        return spckLinesQuery(queryCriteria(), sqlText(row.value(gridColumn(kGoodsTotalColumns, "g_sn"))));
    };
    goods.print = [] {
        return queryListReport(QStringLiteral("商品出库汇总表"),
                               {{"商品编号", "g_sn", 26}, {"商品名称", "g_name", 60}, {"单位", "dw_name", 14},
                                {"出库数量", "cksl", 24, slDigits, true}, {"销售数量", "lssl", 24, slDigits, true},
                                {"库存数量", "g_kc", 24, slDigits, true}, {"规格型号", "gg_name", 40}});
    };
    goods.exportTitle = QStringLiteral("商品出库汇总表");
    QueryViewSetup lines;
    lines.caption = QStringLiteral("明细表");
    lines.keyCaption = keyCaption;
    lines.columns = kLineColumns;
    lines.list = [this](const QueryPeriod&) { return spckLinesQuery(queryCriteria()); };
    lines.print = [] {
        return queryListReport(QStringLiteral("商品出库明细表"),
                               {{"商品编号", "g_sn", 26}, {"商品名称", "g_name", 60}, {"单位", "dw_name", 14},
                                {"出库数量", "ck_sl", 24, slDigits, true}, {"销售数量", "ls_sl", 24, slDigits},
                                {"单据号", "gl_djh", 32}, {"开单日期", "ck_rq", 22}});
    };
    lines.exportTitle = QStringLiteral("商品出库明细表");
    q.views = {documents, goods, lines};

    // The entry is passed first to setUpTabs and is therefore tab 0, which btnZdrk4Click relies on
    // when it switches back to it.
    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(q);
    setUpTabs(entry, QStringLiteral("商品出库"), pending, QStringLiteral("待审核出库单"), query, QStringLiteral("出库查询"));
    tnote->setMaxLength(100);
    // The staff and remark pickers write into other windows' documents; this one offers neither.
    for (QToolButton* b : {btnUser, btnNote})
        if (b) {
            b->hide();
            b->setEnabled(false);
        }
    m_userButtonFocus.clear();
    pendingTab->btnModiDate->hide();

    // The open-sales tab is assembled by hand because its rows are sales, not outbound documents.
    // It has a single view and two buttons of its own that call back into this window.
    QueryTabSetup o;
    o.dateCaption = QStringLiteral("开单日期：");
    o.printNeedsCbj = false;
    QueryViewSetup sales;
    sales.caption = QStringLiteral("单据表");
    sales.keyCaption = QStringLiteral("按客户/单据号/单据备注查询：");
    sales.columns = kSaleColumns;
    // Takes the dates and key straight from the tab's own period; queryCriteria would read the
    // query tab's fields instead. No warehouse filter is passed.
    sales.list = [](const QueryPeriod& r) { return openSalesQuery(r.from, r.to, r.key); };
    sales.detailCaption = QStringLiteral("单据的详细信息：");
    sales.detailColumns = kSaleLineColumns;
    sales.detail = [](const QueryPeriod&, const QVariantList& row) {
        return openSaleLinesQuery(sqlText(row.value(gridColumn(kSaleColumns, "gl_djh"))));
    };
    sales.detailText = [](const QVariantList& row) {
        return sqlText(row.value(gridColumn(kSaleColumns, "gl_djh"))) + QStringLiteral(" ")
               + sqlText(row.value(gridColumn(kSaleColumns, "kh_name")));
    };
    sales.exportTitle = QStringLiteral("待出库单据");
    o.views = {sales};
    o.buttons = {{QueryButton::Own, "btn_Zdrk4", QStringLiteral("整单出库"), [this] { btnZdrk4Click(); }},
                 {QueryButton::Own, "btn_Qxck", QStringLiteral("取消出库"), [this] { btnQxckClick(); }},
                 {QueryButton::Export},
                 {QueryButton::Stretch},
                 {QueryButton::Exit}};
    openTab = new DocQueryTab(o, this);
    openTab->setObjectName(QStringLiteral("openSalesTab"));
    // The tab is created directly, so this window supplies the hooks it uses for guarded work,
    // reports and export. They are set before the tab can be selected and first searched.
    openTab->guard = [this](const std::function<void()>& work) { guard(work); };
    openTab->runReport = [this](const Report& r) { runReport(r, false); };
    openTab->exportGrid = [this](DataGrid* g, const QString& title) { return exportGrid(g, title); };
    connect(openTab->btnExit, &QPushButton::clicked, this, &DocWindow::reject);
    cxTab->addTab(openTab, QStringLiteral("待出库单据查询"));
    // Runs at every switch, so the handler compares the widget rather than a fixed index; the
    // other tabs pass through without work.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int i) {
        if (cxTab->widget(i) == openTab)
            guard([this] { openTab->tabShown(); });
    });
}

// SpckQuery is filled by position, so the order from, to, warehouse, key must follow its
// declaration. Valid only once queryTab exists.
SpckQuery TF_Spck::queryCriteria() const
{
    const QueryPeriod r = queryTab->period();
    return {r.from, r.to, r.warehouse, r.key};
}

// beginActivate decides whether anything is done; when it returns false the fields stay as they
// are. The opening number is set before showEntryLines, the same order btnZdrk4Click uses, so that
// the lines shown belong to the number on screen.
void TF_Spck::FormActivate()
{
    if (!beginActivate())
        return;
    showDefaultPartner();
    lsn->setText(docOpeningNumber(kind()));
    fillWarehouseCombo();
    fillHandlerCombo();
    showEntryLines();
    endActivate(QStringLiteral("xs"));
    // This tab was not made by buildQueryTab, so the window itself applies the sale-price right to
    // both of its grids.
    applyGridRights(openTab->grid(0), kSaleColumns, {.salePrice = rightSj});
    applyGridRights(openTab->detailGrid(0), kSaleLineColumns, {.salePrice = rightSj});
    if (ttm)
        ttm->setFocus();
}

// Extends the base handling: the base sets its own buttons first, then the customer field and its
// picker button are enabled only while the entry has no lines. Removing the last line therefore
// releases the customer again.
void TF_Spck::setEntryButtons(bool hasLines)
{
    DocWindow::setEntryButtons(hasLines);
    // The customer stays with the lines, as the warehouse does: they ship its sales.
    for (QWidget* w : QList<QWidget*>{tpartner, btnSelePartner})
        if (w)
            w->setEnabled(!hasLines);
    // The total is read from jxc_cksp rather than added up from the grid, so it matches the stored
    // lines. Lines of 3 and 4.5 give 7.5, and coalesce turns the null sum of an entry without
    // lines into 0.
    if (trksl)
        trksl->setText(formatSl(getSqlValue(QStringLiteral("select coalesce(sum(ck_sl),0) from jxc_cksp where gl_djh=? and "
                                                           "g_sn<>'00000000'"),
                                            {number()})
                                    .toDouble()));
}

// Scans one barcode into the entry. A blank field is ignored; otherwise scanIntoSpck receives the
// document number, date, warehouse and customer and answers with a refusal or with the number in
// n.
void TF_Spck::barcodeEnter()
{
    if (!ttm || ttm->text().trimmed().isEmpty())
        return;
    QString n;
    QString refusal;
    guard([&] {
        refusal = scanIntoSpck(number(), day(dateDoc->date()), warehouseSn(), partnerSn(), ttm->text(), &n);
    });
    if (!refusal.isEmpty()) {
        tell(refusal);
        return;
    }
    // No refusal and no number means the guarded call did not finish, so the field keeps its text.
    if (n.isEmpty())
        return;
    // The field is cleared only after success; a refused code stays visible so that it can be
    // corrected.
    ttm->clear();
    scannedLineAdded(n, openEditorAfterScan);
}

// The member pointer itself goes to kept(), so one picker window is held for the life of this
// window and handed fresh data on each call. editLine treats m_editor the same way.
QString TF_Spck::addGoods(const HandOff& h) { return openOn(kept(m_picker), h); }

bool TF_Spck::editLine(const HandOff& h) { return editOn(*kept(m_editor), h); }

// The order matters because && stops at the first false: missing lines, handler or warehouse are
// reported before any question is put. Without approval the stock check is skipped, as !approveNow
// is already true, and only confirmSave asks. Any refusal or "no" ends the save.
bool TF_Spck::saveChecks(DocEntryHeader&, bool& approveNow)
{
    // Approved on saving, the goods leave now: the batches are asked about first, as the approval
    // would (the approval on saving takes the answer as given).
    return passes(spckSaveRefusal(lineCount(), comUser ? comUser->currentText() : QString(), comCk ? comCk->currentText() : QString()))
           && (!approveNow || askStockNotice({checkTkcsl(number(), warehouseSn(), QStringLiteral("CK")), isTrue(csKc)}, this))
           && confirmSave();
}

// The head comes from h, already collected by the base, while number() names the lines staged so
// far; saveSpck gets approveNow so that saving and approving are one call.
void TF_Spck::saveDocument(const DocEntryHeader& h, bool approveNow)
{
    saveSpck(number(), entryFigures(), {h.ckSn, h.partnerSn, h.uSn, h.date, h.note}, approveNow);
}

// Stages the open rest of the selected sale into the entry, then copies the sale's head into the
// fields and switches to the entry. Returns true only if lines were staged; a refusal is shown to
// the user and leaves the head fields alone.
bool TF_Spck::btnZdrk4Click()
{
    const QString sale = openTab->currentDocument();
    if (sale.isEmpty())
        return false;
    QString n, refusal;
    guard([&] { refusal = stageWholeSale(number(), day(dateDoc->date()), sale, &n); });
    if (!refusal.isEmpty()) {
        tell(refusal);
        return false;
    }
    if (n.isEmpty())
        return false;
    // The head follows the sale: its customer, warehouse and handler.
    QSqlQuery& h = openSelect(QStringLiteral("select c.kh_sn, g.kh_name, f.ck_name, e.u_name from jxc_lsxsd c left join jxc_khxx g on "
                                             "g.kh_sn=c.kh_sn left join jxc_ckxx f on f.ck_sn=c.ck_sn left join jxc_user e on e.u_sn=c.u_sn "
                                             "where c.gl_djh=?"),
                              {sale});
    // Left joins keep the row even if the customer, warehouse or handler record is gone. The
    // values are copied before finish(), since a finished query yields nothing more.
    if (h.next()) {
        const QString khSn = sqlText(h.value(0)), khName = sqlText(h.value(1)), ckName = sqlText(h.value(2)), uName = sqlText(h.value(3));
        h.finish();
        showPartner(khSn, khName);
        // findText gives -1 for a name the combo does not hold; the current choice then stays
        // instead of being emptied.
        if (const int i = comCk->findText(ckName); i >= 0)
            comCk->setCurrentIndex(i);
        if (const int i = comUser ? comUser->findText(uName) : -1; i >= 0)
            comUser->setCurrentIndex(i);
    } else {
        // Without a head row the fields keep their values, but the lines are already staged, so
        // the code below still shows the new number.
        h.finish();
    }
    lsn->setText(n);
    showEntryLines();
    cxTab->setCurrentIndex(0);
    return true;
}

// Cancels what is still open of the selected sale after a question. Failure and refusal differ
// only in the kind of message; the list is searched again after each outcome, and true means the
// cancellation was carried out.
bool TF_Spck::btnQxckClick()
{
    const QString sale = openTab->currentDocument();
    if (sale.isEmpty() || !ask(cancelUnshippedQuestion()))
        return false;
    QString r;
    const DocOutcome o = cancelUnshipped(sale, &r);
    if (o.result == DocResult::Failed)
        Prompt::error(o.message, Prompt::kSystemTitle, this);
    else if (o.result == DocResult::Refused)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    // Also when a stale list showed a sale nothing is open of any more: the list as it is now.
    guard([this] { openTab->search(); });
    return o.result == DocResult::Done;
}

// Fills the shared report in three steps: head, customer, lines. Flag "2" reads the head of the
// stored document djh; any other flag takes it from the entry fields. A template that does not
// load stops the print with false.
bool TF_Spck::setPrinPara(const QString& djh, const QString& flag)
{
    if (!loadReportTemplate(report, QStringLiteral("spck"), this))
        return false;
    setCompanyVariables(report);
    QString khSn = partnerSn();
    if (flag == QLatin1String("2")) {
        QSqlQuery& h = openSelect(QStringLiteral("select a.kh_sn, f.ck_name, a.ck_rq, a.ck_note, e.u_name, a.ck_checker from jxc_ckd a "
                                                 "left join jxc_ckxx f on f.ck_sn=a.ck_sn left join jxc_user e on e.u_sn=a.u_sn where a.gl_djh=?"),
                                  {djh});
        const bool found = h.next();
        // The names run parallel to the selected columns. Index 0 is a blank placeholder because
        // column 0, kh_sn, is the key for the customer query and not a report variable; the loop
        // starts at 1, so ck_name goes to ckName.
        const QStringList names{QString(), QStringLiteral("ckName"), QStringLiteral("jhDate"), QStringLiteral("Note"), QStringLiteral("uName"),
                                QStringLiteral("chkName")};
        khSn = found ? sqlText(h.value(0)) : QString();
        // If the document is not found, each variable is still set, to empty text, so nothing is
        // left undefined for the template.
        for (int i = 1; i < names.size(); ++i)
            report.setVariable(names[i], found ? sqlText(h.value(i)) : QString());
        h.finish();
    } else {
        report.setVariable(QStringLiteral("ckName"), comCk->currentText());
        report.setVariable(QStringLiteral("jhDate"), day(dateDoc->date()));
        report.setVariable(QStringLiteral("Note"), tnote->text().trimmed());
        report.setVariable(QStringLiteral("uName"), comUser ? comUser->currentText() : QString());
        // The entry fields hold no approver, so the variable is set to empty.
        report.setVariable(QStringLiteral("chkName"), QString());
    }
    // Shared by both branches: khSn is the stored document's customer or the one on screen. An
    // unknown customer again gives empty variables.
    QSqlQuery& k = openSelect(QStringLiteral("select kh_name, kh_lxr, kh_tele, kh_address from jxc_khxx where kh_sn=?"), {khSn});
    const bool found = k.next();
    const QStringList names{QStringLiteral("khName"), QStringLiteral("khLxr"), QStringLiteral("khTele"), QStringLiteral("khAddress")};
    for (int i = 0; i < names.size(); ++i)
        report.setVariable(names[i], found ? sqlText(k.value(i)) : QString());
    k.finish();
    // The inner join leaves out a line whose goods record is missing; ordering by id prints the
    // lines in the order they were added.
    QSqlQuery lines(dm()->ADOConn());
    openQuery(lines,
              QStringLiteral("select a.*, b.g_name, b.gg_name, b.color_name, b.g_sccs, b.g_bz from jxc_cksp a join jxc_goods b on b.g_sn=a.g_sn "
                             "where a.gl_djh=? and a.g_sn<>'' order by a.id"),
              {djh});
    report.data = ReportData::fromQuery(lines);
    return true;
}
