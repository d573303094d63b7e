/*
 * Runs the return notice window for two document kinds, sales returns from customers and purchase
 * returns to suppliers, with noticeOfCustomer choosing captions, partner side and report names.
 * The constructor fills one setup each for the entry, pending and query tabs, whose callbacks lead
 * to the notice functions of the given kind, and the base class builds the tabs from them. Goods
 * lines go in through a picker and an editor dialog, while the departments' signatures and
 * opinions stay in widgets under the entry grid until saveDocument or setPrinPara reads them.
 * FormActivate sets the number and clears leftovers before the entry lines are shown.
 */
#include "purchase/thtzd.h"

#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>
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
#include "platform/grid.h"
#include "platform/report/reportpreview.h"
#include "purchase/thtzd_add.h"
#include "purchase/thtzd_sele.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// The order follows the select list of linesSql in the constructor, and lineIdColumn is the
// position of id here, 15. A column added in one place has to be added at the same position in the
// other. Columns marked S::Cost depend on the cost right that FormActivate passes to
// showColumnsFor.
const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 75},        {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 40},
    {"gg_name", "产品规格", K::Text, 100},    {"g_yjlx", "药剂类型", K::Text, 60},   {"t_sl", "数量", K::Quantity, 60, true},
    {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_zje", "总金额", K::Amount, 85, true, S::Cost},
    {"t_tcfs", "退货提出方式", K::Text, 90},  {"t_thyy", "退货原因", K::Text, 150},  {"color_name", "批准文号", K::Text, 110},
    {"t_ph", "产品批号", K::Text, 80},        {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期至", K::Text, 65},
    {"t_mjph", "灭菌批号", K::Text, 70},      {"id", "id", K::Hidden},
};

// The partner's heading depends on the kind, but its key stays "partner", so lookups by name work
// for both. The hidden partner_sn and ck_sn carry the codes along with the names shown; the
// constructor looks up partner and partner_sn, positions 2 and 13, for the pending tab.
QList<GridColumn> pendingColumns(bool customer)
{
    return {{"gl_djh", "单据号", K::Text, 115},     {"t_rq", "开单日期", K::Text, 80},
            {"partner", customer ? "客户名称" : "供货商", K::Text, 160}, {"ck_name", "仓库名称", K::Text, 80},
            {"t_zsl", "数量", K::Quantity, 60, true}, {"t_yfje", "药品金额", K::Amount, 90, true, S::Cost},
            {"t_tjyj", "业务部意见", K::Text, 120}, {"t_tjr", "业务部负责人", K::Text, 80},
            {"t_zlyj", "质量部意见", K::Text, 120}, {"t_zlr", "质量部负责人", K::Text, 80},
            {"t_jlyj", "主管领导意见", K::Text, 120}, {"t_jlr", "主管领导签字", K::Text, 80},
            {"a_name", "操作员", K::Text, 60},      {"partner_sn", "partner_sn", K::Hidden}, {"ck_sn", "ck_sn", K::Hidden}};
}

const QList<GridColumn> kLineColumns = {
    {"gl_djh", "单据号", K::Text, 110},       {"g_sn", "商品编号", K::Text, 75},     {"g_name", "商品名称", K::Text, 150},
    {"dw_name", "单位", K::Text, 40},         {"gg_name", "规格型号", K::Text, 100}, {"g_yjlx", "药剂类型", K::Text, 60},
    {"t_sl", "数量", K::Quantity, 60, true},  {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_zje", "总金额", K::Amount, 85, true, S::Cost},
    {"t_thyy", "退货原因", K::Text, 150},     {"t_tcfs", "退货提出方式", K::Text, 90}, {"color_name", "批准文号", K::Text, 110},
    {"t_ph", "生产批号", K::Text, 80},        {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期", K::Text, 65},
    {"t_mjph", "灭菌批号", K::Text, 70},      {"id", "id", K::Hidden},
};

// The partner has to stay the first column: the constructor's detailText takes value 0 of a row as
// the partner's name. The number is looked up by its key instead, so it may move.
QList<GridColumn> documentColumns(bool customer)
{
    return {{"partner", customer ? "客户名称" : "供货商名称", K::Text, 150}, {"gl_djh", "单据号", K::Text, 115},
            {"t_rq", "开单日期", K::Text, 80},      {"t_zsl", "总数量", K::Quantity, 60, true},
            {"t_yfje", "药品金额", K::Amount, 90, true, S::Cost}, {"t_tjyj", "业务部意见", K::Text, 120},
            {"t_tjr", "业务部负责人", K::Text, 80}, {"t_zlyj", "质量部意见", K::Text, 120}, {"t_zlr", "质量部负责人", K::Text, 80},
            {"t_jlyj", "主管领导意见", K::Text, 120}, {"t_jlr", "领导签字", K::Text, 80}, {"ck_name", "仓库名称", K::Text, 80},
            {"t_checker", "审核人", K::Text, 60},   {"t_chkrq", "审核时间", K::Text, 80}, {"a_name", "操作员", K::Text, 60},
            {"id", "id", K::Hidden}};
}

// The number column of kLineColumns is left out here, as this list shows the lines of the one
// document selected above it and the caption from detailText already gives its number.
const QList<GridColumn> kDocumentLineColumns = {
    {"g_sn", "商品编号", K::Text, 75},        {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 40},
    {"gg_name", "产品规格", K::Text, 100},    {"g_yjlx", "药剂类型", K::Text, 60},   {"t_sl", "数量", K::Quantity, 60, true},
    {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_zje", "总金额", K::Amount, 85, true, S::Cost},
    {"t_thyy", "退货原因", K::Text, 150},     {"t_tcfs", "退货提出方式", K::Text, 90}, {"color_name", "批准文号", K::Text, 110},
    {"t_ph", "生产批号", K::Text, 80},        {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期", K::Text, 65},
    {"t_mjph", "灭菌批号", K::Text, 70},      {"id", "id", K::Hidden},
};

// One row stands for one goods line, with the header's date, partner and opinions repeated beside
// it. A notice with 3 lines shows its opinions 3 times, so the amount listed is the line's t_zje
// and not the header's t_yfje, which would count 3 times in a sum.
QList<GridColumn> detailColumns(bool customer)
{
    return {{"gl_djh", "单据号", K::Text, 115},     {"t_rq", "开单日期", K::Text, 80},
            {"partner", customer ? "客户名称" : "供货商名称", K::Text, 150}, {"g_sn", "商品编号", K::Text, 75},
            {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 40},     {"gg_name", "规格型号", K::Text, 100},
            {"g_yjlx", "药剂类型", K::Text, 60},    {"t_sl", "数量", K::Quantity, 60, true}, {"t_dj", "单价", K::Amount, 70, S::Cost},
            {"t_zje", "总金额", K::Amount, 85, true, S::Cost}, {"t_thyy", "退货原因", K::Text, 150},
            {"t_tcfs", "退货提出方式", K::Text, 90}, {"color_name", "批准文号", K::Text, 110}, {"t_ph", "生产批号", K::Text, 80},
            {"t_scrq", "生产日期", K::Text, 80},    {"t_yxq", "有效期", K::Text, 65},      {"t_mjph", "灭菌批号", K::Text, 70},
            {"t_tjyj", "业务部意见", K::Text, 120}, {"t_tjr", "业务负责人", K::Text, 80}, {"t_zlyj", "质量部意见", K::Text, 120},
            {"t_zlr", "质量负责人", K::Text, 80},   {"t_jlyj", "主管领导意见", K::Text, 120}, {"t_jlr", "领导签字", K::Text, 80},
            {"ck_name", "仓库名称", K::Text, 80},   {"id", "id", K::Hidden}};
}

// The printed pending list and approved document list: who and where, the quantity, the two
// departments' opinions, the amount and the leader's.
std::vector<ListReportColumn> noticeListReportColumns(bool customer)
{
    // The keys must be those of both pendingColumns and documentColumns, since the two lists print
    // through these same columns.
    return {{"单据号", "gl_djh", 30},          {"开单日期", "t_rq", 20},
            {customer ? "客户名称" : "供货商", "partner", 45}, {"仓库名称", "ck_name", 22},
            {"药品数量", "t_zsl", 20, slDigits, true}, {"业务部意见", "t_tjyj", 36},
            {"质量部意见", "t_zlyj", 36},      {"药品金额", "t_yfje", 24, jeDigits, true},
            {"领导审批意见", "t_jlyj", 36}};
}

}  // namespace

// The callbacks set here hold `kind` by reference and run long after the constructor has returned,
// so the DocKind passed in must outlive the window. Local column lists and titles are captured by
// value for the same reason.
TF_Thtzd::TF_Thtzd(const DocKind& kind, QWidget* parent) : DocWindow(kind, parent)
{
    const bool customer = noticeOfCustomer(kind);
    const QString caption = customer ? QStringLiteral("销售退货通知单") : QStringLiteral("购进药品退货通知单");
    setObjectName(customer ? QStringLiteral("TF_Xsthtzd") : QStringLiteral("TF_Cgthtzd"));
    setWindowTitle(caption);
    resize(1180, 720);

    // The three departments' signatures and opinions under the grid.
    auto* own = new QWidget(this);
    // Each row of this grid belongs to one department: its signer on the left, its opinion on the
    // right. The panel is handed to the entry tab through footWidgets below.
    auto* g = new QGridLayout(own);
    g->setContentsMargins(0, 0, 0, 0);
    comUserCg = makeCombo(own, "comUserCg");
    comUserZl = makeCombo(own, "comUserZl");
    comUserJl = makeCombo(own, "comUserJl");
    tcgyj = makeEdit(own, "tcgyj", 200, isSwallowedKey);
    tzlyj = makeEdit(own, "tzlyj", 200, isSwallowedKey);
    tjlyj = makeEdit(own, "tjlyj", 200, isSwallowedKey);
    addField(g, 0, 0, QStringLiteral("业务部负责人："), comUserCg);
    addField(g, 0, 1, QStringLiteral("业务部意见："), tcgyj);
    addField(g, 1, 0, QStringLiteral("质管部负责人："), comUserZl);
    addField(g, 1, 1, QStringLiteral("质管部意见："), tzlyj);
    addField(g, 2, 0, QStringLiteral("领导签字："), comUserJl);
    addField(g, 2, 1, QStringLiteral("主管领导意见："), tjlyj);

    const PartnerSide side = customer ? customerSide() : supplierSide();
    // entryTabFor supplies the settings common to that partner side; the assignments that follow
    // replace only what differs for a notice. For a supplier its own partner caption is kept.
    EntryTabSetup e = entryTabFor(side);
    if (customer)
        e.partner = QStringLiteral("客户名称：");
    e.warehouse = customer ? QStringLiteral("收货仓库：") : QStringLiteral("退货仓库：");
    e.date = QStringLiteral("开单日期：");
    e.grid = kEntryColumns;
    // The two placeholders take the document number first and the operator's name second. Together
    // with the docStationLine condition they keep other entries' lines out of the grid. The arg
    // call with two values fills %1 and %2 in one pass, so text put in for %1 is not searched for
    // %2.
    e.linesSql = QStringLiteral("select a.g_sn,b.g_name,b.dw_name,b.gg_name,b.g_yjlx,a.t_sl,a.t_dj,a.t_zje,a.t_tcfs,a.t_thyy,b.color_name,a.t_ph,"
                                "a.t_scrq,a.t_yxq,a.t_mjph,a.id from %1 a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? and a.a_name=? "
                                "and %2 order by a.id")
                     .arg(kind.lines, docStationLine(QStringLiteral("a.")));
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.lockWarehouse = true;
    e.menu = {QStringLiteral("新增商品(&V)"), QStringLiteral("修改商品(&W)"), QStringLiteral("删除商品(&X)"), QStringLiteral("打印单据(&Y)"),
              QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")};
    e.addCaption = QStringLiteral("商品添加(F2)");
    e.addNeedsPartner = customer ? QStringLiteral("请选择客户！") : QStringLiteral("请选择供货商！");
    // A notice changes neither stock nor accounts, as the note of the pending tab tells the
    // operator, so the payment, settlement and freight parts are switched off. The signature panel
    // fills the foot of the tab instead.
    e.money = false;
    e.settlement = false;
    e.freightBoxes = false;
    e.barcodePanel = false;
    e.handler = false;
    e.notePart = false;
    e.footWidgets = {own};

    const QList<GridColumn> pending = pendingColumns(customer);
    PendingTabSetup p = pendingTabFor(side);
    p.note = QStringLiteral("说明：退货通知单不影响库存和账务，审核后才能被退货单导入。");
    p.useColumns(kind, pending, kLineColumns);
    p.partnerColumn = gridColumn(pending, "partner");
    p.partnerSnColumn = gridColumn(pending, "partner_sn");
    p.linesSql = noticePendingLinesSql(kind);
    // The inner `params` is the caller's list for the bound values: noticePendingListSql gets it
    // along with the typed texts, so the statement returned and the values in it belong together.
    p.listSql = [&kind](const QString& partner, const QString& key, QVariantList* params) {
        return noticePendingListSql(kind, partner, key, params);
    };
    p.recompute = [&kind](const QString& n) { updateNoticeTotals(kind, n); };
    p.remove = [&kind](const QString& n) { deletePendingNotice(kind, n); };
    // Unlike the other removal callback this one returns a result, which the tab needs to learn
    // from deletePendingNoticeLine what became of the notice.
    p.removeLine = [&kind](qint64 id, const QString& n) { return deletePendingNoticeLine(kind, id, n); };
    p.redate = [&kind](const QString& old, const QString& shown, const QString& date) { return redatePendingNotice(kind, old, shown, date); };
    p.list.title = customer ? QStringLiteral("待审核销售退货通知单") : QStringLiteral("待审核退货通知单");
    p.list.columns = noticeListReportColumns(customer);
    p.listCount = true;
    p.list.landscape = true;
    p.exportTitle = p.list.title;
    p.redateCaption = QStringLiteral("更改日期");
    p.approveQuestion = QStringLiteral("您的操作将审核当前选中的单据，确认吗？");

    QueryTabSetup q;
    q.dateCaption = QStringLiteral("查询时间：");
    q.unapproveDigit = kind.unapproveDigit;
    // This refusal names the document list as the one place for withdrawing an approval, which is
    // why `documents` has to stay the first entry of q.views below.
    q.unapproveOnlyFirst = QStringLiteral("取消审核只能在单据表进行！");
    q.printNeedsCbj = false;
    q.buttons = {{QueryButton::View}, {QueryButton::Print}, {QueryButton::Export}, {QueryButton::Unapprove}, {QueryButton::Stretch},
                 {QueryButton::Exit}};
    const QString keyCaption = customer ? QStringLiteral("单据号/客户：") : QStringLiteral("单据号/供货商：");
    const QList<GridColumn> docs = documentColumns(customer);
    QueryViewSetup documents;
    documents.caption = QStringLiteral("单据表");
    documents.keyCaption = keyCaption;
    documents.columns = docs;
    documents.numberColumn = gridColumn(docs, "gl_djh");
    documents.list = [&kind](const QueryPeriod& r) { return noticeDocuments(kind, r.from, r.to, r.key); };
    documents.detailCaption = QStringLiteral("单据的详细信息：");
    documents.detailColumns = kDocumentLineColumns;
    // The detail is fetched by number alone; the period is ignored because the row selected
    // already came from a list limited to it. `docs` is copied into the callback, so the column
    // position is still found after the constructor's local list is gone.
    documents.detail = [&kind, docs](const QueryPeriod&, const QVariantList& row) {
        return noticeLines(kind, sqlText(row.value(gridColumn(docs, "gl_djh"))));
    };
    documents.detailText = [docs](const QVariantList& row) {
        return sqlText(row.value(gridColumn(docs, "gl_djh"))) + QStringLiteral(" ") + sqlText(row.value(0));
    };
    const QString documentsTitle = customer ? QStringLiteral("销售退货通知单") : QStringLiteral("购进商品退货通知单");
    documents.print = [documentsTitle, customer] { return queryListReport(documentsTitle, noticeListReportColumns(customer)); };
    documents.exportTitle = caption;
    const QList<GridColumn> detail = detailColumns(customer);
    QueryViewSetup lines;
    lines.caption = QStringLiteral("明细表");
    lines.keyCaption = keyCaption;
    lines.columns = detail;
    // rightCbj is not captured but read at each query, so the list follows the right as it stands
    // then, not as it stood when the window was built.
    lines.list = [&kind](const QueryPeriod& r) { return noticeDetail(kind, r.from, r.to, r.key, rightCbj); };
    const QString lineTitle = customer ? QStringLiteral("销售退货通知") : QStringLiteral("购进药品退货通知");
    lines.print = [lineTitle, customer] {
        return queryListReport(lineTitle, {{"单据号", "gl_djh", 26}, {"开单日期", "t_rq", 18},
                                           {customer ? "客户名称" : "供货商名称", "partner", 32}, {"仓库名称", "ck_name", 18},
                                           {"商品编号", "g_sn", 18}, {"商品名称", "g_name", 32}, {"单价", "t_dj", 15, jeDigits},
                                           {"数量", "t_sl", 15, slDigits, true}, {"金额", "t_zje", 17, jeDigits, true},
                                           {"退货原因", "t_thyy", 26}, {"业务部意见", "t_tjyj", 20}, {"质量部意见", "t_zlyj", 20},
                                           {"领导审批", "t_jlyj", 20}});
    };
    lines.exportTitle = lineTitle;
    q.views = {documents, lines};

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pendingTab = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(q);
    setUpTabs(entry, caption, pendingTab, QStringLiteral("待审核") + caption, query, caption + QStringLiteral("查询"));
}

// Prepares the window for a fresh entry; when beginActivate declines, nothing is touched and a
// running entry keeps its contents. The steps depend on each other: number first, then the discard
// under that number, then the entry lines.
void TF_Thtzd::FormActivate()
{
    if (!beginActivate())
        return;
    showDefaultPartner();
    btnSelePartner->setVisible(true);
    // The number has to be in place before the discard below, which removes lines under number();
    // with the previous number still shown it would clean up the wrong entry.
    lsn->setText(docOpeningNumber(kind()));
    fillWarehouseCombo();
    // Leftovers of this operator under the new number are from an entry never saved.
    docDiscardEntry(kind(), number());
    for (QLineEdit* t : {tcgyj, tzlyj, tjlyj})
        t->clear();
    for (QComboBox* c : {comUserCg, comUserZl, comUserJl}) {
        fillComboSn(c, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
        // The first user is proposed as signer; with no users the index is -1, so currentText is
        // empty and the save check receives an empty name.
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
    // Loading the lines only after the discard keeps leftovers of an unsaved entry from appearing
    // in the grid.
    showEntryLines();
    pendingTab->tpartner2->clear();
    pendingTab->tkey2->clear();
    endActivate(noticeOfCustomer(kind()) ? QStringLiteral("xs") : QStringLiteral("cg"));
    showColumnsFor({.cost = rightCbj});
}

void TF_Thtzd::setEntryButtons(bool hasLines)
{
    // The base class goes first so that the two settings below have the last word on the partner
    // box and its button. Removing the last line passes false and releases both again.
    DocWindow::setEntryButtons(hasLines);
    // The lines were picked from the partner's goods of that warehouse: both stay while there are lines.
    tpartner->setEnabled(!hasLines);
    btnSelePartner->setEnabled(!hasLines);
}

// The dialog is created at the first use and reused afterwards, so whatever state it holds
// survives between calls. Its runModal is pointed at this window's own, so dialogs the picker
// opens run through the same path as the window's.
TF_Thtzd_Add* TF_Thtzd::picker()
{
    if (!m_picker) {
        m_picker = new TF_Thtzd_Add(kind(), this);
        m_picker->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return m_picker;
}

// Created once and wired like the picker; the window is passed as its parent.
TF_Thtzd_Sele* TF_Thtzd::editor()
{
    if (!m_editor) {
        m_editor = new TF_Thtzd_Sele(kind(), this);
        m_editor->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return m_editor;
}

QString TF_Thtzd::addGoods(const HandOff& h) { return openOn(picker(), h); }

bool TF_Thtzd::editLine(const HandOff& h) { return editOn(*editor(), h); }

// Neither the header nor the approval flag is changed here, so both reach saveDocument as the base
// class set them. Of the three signers only the business department's is given to the check. The
// confirmation is asked only after the checks pass, because && stops at a refusal.
bool TF_Thtzd::saveChecks(DocEntryHeader&, bool&)
{
    return passes(noticeSaveRefusal(kind(), lineCount(), tpartner->text(), comUserCg->currentText())) && confirmSave();
}

// Partner, warehouse and date come from the header the base class prepared; signatures and
// opinions are read straight from the widgets, so these must still hold the entry when this runs.
// An error thrown by saveNotice passes on to the caller.
void TF_Thtzd::saveDocument(const DocEntryHeader& h, bool approveNow)
{
    NoticeHeader n;
    n.partnerSn = h.partnerSn;
    n.ckSn = h.ckSn;
    n.date = h.date;
    // The signer's displayed name is stored, not the u_sn behind it. That is why setPrinPara can
    // print t_tjr, t_zlr and t_jlr from the header without joining jxc_user.
    n.tjr = comUserCg->currentText();
    n.zlr = comUserZl->currentText();
    n.jlr = comUserJl->currentText();
    n.tjyj = tcgyj->text();
    n.zlyj = tzlyj->text();
    n.jlyj = tjlyj->text();
    saveNotice(kind(), number(), entryFigures(), n, approveNow);
}

// Puts a question before the base class's withdrawal of the approval; a refusal returns Cancelled
// with nothing changed.
DocOutcome TF_Thtzd::unapproveOne(const QString& number)
{
    if (!ask(QStringLiteral("您的操作将取消当前已审核的单据，确认吗？")))
        return {DocResult::Cancelled, {}};
    return DocWindow::unapproveOne(number);
}

// Fills the report's variables and lines for one number. Flag "2" takes the header values from the
// stored notice; any other flag takes them from the entry widgets, as an entry has no saved header
// yet. False means the template could not be loaded, and then neither variables nor lines are set.
bool TF_Thtzd::setPrinPara(const QString& number, const QString& flag)
{
    const bool customer = noticeOfCustomer(kind());
    if (!loadReportTemplate(report, kind().print.base, this))
        return false;
    setCompanyVariables(report);
    // The prefix serves twice, for columns and for report variables: with "kh" the query below
    // reads kh_name and the report receives khName. A template must therefore use the prefix of
    // its kind.
    const QString p = customer ? QStringLiteral("kh") : QStringLiteral("ghs");
    QString partner = partnerSn();
    if (flag == QLatin1String("2")) {
        // The left join keeps the notice when its warehouse code has no row in jxc_ckxx; only the
        // warehouse name is then empty.
        QSqlQuery& h = openSelect(QStringLiteral("select a.%1,a.t_rq,c.ck_name,a.t_tjr,a.t_zlr,a.t_jlr,a.t_tjyj,a.t_zlyj,a.t_jlyj from %2 a "
                                                 "left join jxc_ckxx c on a.ck_sn=c.ck_sn where a.gl_djh=?")
                                      .arg(kind().head.partner, kind().header),
                                  {number});
        const bool found = h.next();
        // Position i names the variable for column i of the select, so both lists must change
        // together: column 3, t_tjr, becomes cgName. Entry 0 is a blank filler, because column 0
        // holds the partner's code, which is used for the lookup below and not printed.
        const QStringList names{QString(), QStringLiteral("jhDate"), QStringLiteral("ckName"), QStringLiteral("cgName"), QStringLiteral("zlName"),
                                QStringLiteral("jlName"), QStringLiteral("cgyj"), QStringLiteral("zlyj"), QStringLiteral("jlyj")};
        partner = found ? sqlText(h.value(0)) : QString();
        // The variables are set even when no header was found, to empty text, so values from an
        // earlier print cannot remain in the report.
        for (int i = 1; i < names.size(); ++i)
            report.setVariable(names[i], found ? sqlText(h.value(i)) : QString());
        h.finish();
    } else {
        // These are the same eight variables the stored branch sets; one added to either branch is
        // needed in the other too.
        report.setVariable(QStringLiteral("jhDate"), dateDoc->date().toString(QStringLiteral("yyyy-MM-dd")));
        report.setVariable(QStringLiteral("ckName"), comCk->currentText());
        report.setVariable(QStringLiteral("cgName"), comUserCg->currentText());
        report.setVariable(QStringLiteral("zlName"), comUserZl->currentText());
        report.setVariable(QStringLiteral("jlName"), comUserJl->currentText());
        report.setVariable(QStringLiteral("cgyj"), tcgyj->text().trimmed());
        report.setVariable(QStringLiteral("zlyj"), tzlyj->text().trimmed());
        report.setVariable(QStringLiteral("jlyj"), tjlyj->text().trimmed());
    }
    // For a customer this reads kh_name, kh_lxr, kh_tele and kh_address by kh_sn. The suffixes
    // below follow that column order. A code without a match leaves the four variables empty.
    QSqlQuery& g = openSelect(QStringLiteral("select %1_name,%1_lxr,%1_tele,%1_address from %2 where %1_sn=?").arg(p, kind().partnerTable()), {partner});
    const bool found = g.next();
    const QStringList suffix{QStringLiteral("Name"), QStringLiteral("Lxr"), QStringLiteral("Tele"), QStringLiteral("Address")};
    for (int i = 0; i < suffix.size(); ++i)
        report.setVariable(p + suffix[i], found ? sqlText(g.value(i)) : QString());
    g.finish();
    // For an entry the name shown in the partner box replaces the one from the partner table, so
    // this has to come after the loop. A stored notice keeps the table's name, since the box
    // belongs to the entry tab and may show another partner.
    if (flag != QLatin1String("2") && !tpartner->text().trimmed().isEmpty())
        report.setVariable(p + QStringLiteral("Name"), tpartner->text().trimmed());
    QSqlQuery lines(dm()->ADOConn());
    // Lines without a goods code are left out, and the inner join also drops lines whose goods no
    // longer exists. Ordering by id prints the lines in the order they were stored.
    openQuery(lines,
              QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_bzq,b.g_sccs,b.g_yjlx,b.g_bz,b.g_jc,b.g_tym from %1 a,"
                             "jxc_goods b where a.g_sn=b.g_sn and a.g_sn<>'' and a.gl_djh=? order by a.id")
                  .arg(kind().lines),
              {number});
    report.data = ReportData::fromQuery(lines);
    return true;
}
