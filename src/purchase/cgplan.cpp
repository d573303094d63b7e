/*
 * Builds the purchase plan window and, on top of it, the order window, both from one set of code
 * driven by a PlanFamily that supplies table names, column names and captions. The constructor
 * fills three setup structures for the entry, pending and approved tabs and hands them to the
 * DocWindow base, which calls back into the overrides for scanning, saving, picking, editing,
 * un-approving and printing. Those overrides mostly check the input, ask the user and then pass
 * the family and the document number to the rule functions. The order window adds one path: a
 * picker takes a plan's lines, and its result refills the entry header.
 */
#include "purchase/cgplan.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

#include "core/doc/pendingmoney.h"
#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/modidate.h"
#include "core/doc/partnerside.h"
#include "core/doc/sourcelines.h"
#include "core/formats.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/report/reportpreview.h"
#include "purchase/cgplan_add.h"
#include "purchase/cgplan_sele.h"
#include "purchase/importsource.h"
#include "purchase/purchaserules.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Columns stand in the same order as the select in linesSql, so a change here needs the same
// change there. f.col("dj") is the stored price, while the plain "dj" is the discounted price that
// lineFields computes; they are two different columns. The hidden id at the end identifies the
// line for editing.
QList<GridColumn> entryColumns(const PlanFamily& f)
{
    return {{"g_sn", "商品编号", K::Text, 75},          {"g_name", "商品名称", K::Text, 150},
            {"dw_name", "单位", K::Text, 40},           {"gg_name", "产品规格", K::Text, 100},
            {"g_yjlx", "药剂类型", K::Text, 60},        {f.col("sl"), "数量", K::Quantity, 60, true},
            {f.col("dj"), "单价", K::Amount, 70, S::Cost}, {f.col("dzl"), "折扣", K::Rate, 45, S::Discount},
            {"dj", "折后价", K::Amount, 70, S::Discount}, {f.col("je"), "金额", K::Amount, 80, true, S::Tax},
            {f.col("tax"), "税率", K::Rate, 45, S::Tax}, {f.col("taxdj"), "含税单价", K::Amount, 70, S::Tax},
            {f.col("taxje"), "税额", K::Amount, 70, true, S::Tax}, {f.col("zje"), "总金额", K::Amount, 85, true, S::Cost},
            {"color_name", "批准文号", K::Text, 120},   {"t_ph", "产品批号", K::Text, 80},
            {"t_scrq", "生产日期", K::Text, 80},        {"t_yxq", "有效期至", K::Text, 65},
            {"t_mjph", "灭菌批号", K::Text, 70},        {"g_sccs", "生产厂商", K::Text, 160},
            {"id", "id", K::Hidden}};
}

// The amount fields of a line as a select list, each prefixed with the table alias `a` (such as
// "b."). Entry and pending lines share it, so both show the same figures in the same order:
// quantity, price, discount, discounted price, then amount, tax rate, taxed price, tax and total.
QString lineFields(const PlanFamily& f, const QString& a)
{
    QStringList fields;
    for (const char* c : {"sl", "dj", "dzl"})
        fields << a + f.col(c);
    // The discount is a factor, not a percentage taken off: price 10 with discount 0.9 gives 9.
    // The alias dj is what the grids' plain "dj" column refers to.
    fields << a + f.col("dj") + QLatin1Char('*') + a + f.col("dzl") + QStringLiteral(" as dj");
    for (const char* c : {"je", "tax", "taxdj", "taxje", "zje"})
        fields << a + f.col(c);
    return fields.join(QLatin1Char(','));
}

// The money columns come from pendingMoney, placed between the warehouse and the operator. The
// hidden supplier, warehouse and handler codes at the end keep the keys beside the names shown.
QList<GridColumn> pendingColumns(const PlanFamily& f)
{
    return QList<GridColumn>{{"gl_djh", "单据号", K::Text, 115}, {f.col("rq"), "开单日期", K::Text, 80},
                             {"ghs_name", "供货商", K::Text, 140}, {"ck_name", "仓库名称", K::Text, 80}}
           + pendingMoney(f.kind(), S::Cost, QStringLiteral("订单金额")).columns
           + QList<GridColumn>{{"a_name", "操作员", K::Text, 60}, {"u_name", "经办人", K::Text, 60}, {f.col("note"), "备注", K::Text, 150},
                               {"ghs_sn", "ghs_sn", K::Hidden},   {"ck_sn", "ck_sn", K::Hidden},     {"u_sn", "u_sn", K::Hidden}};
}

// Same order as the pending linesSql. g_sn occurs twice, once visible and once hidden at the end
// after id, and the select returns it twice to match.
QList<GridColumn> pendingLineColumns(const PlanFamily& f)
{
    return {{"gl_djh", "单据号", K::Text, 110},     {"g_sn", "商品编号", K::Text, 75},
            {"g_name", "商品名称", K::Text, 150},   {"gg_name", "规格型号", K::Text, 100},
            {"color_name", "批准文号", K::Text, 80},    {"dw_name", "单位", K::Text, 40},
            {f.col("sl"), "数量", K::Quantity, 60, true}, {f.col("dj"), "单价", K::Amount, 70, S::Cost},
            {f.col("dzl"), "折扣", K::Rate, 45, S::Discount}, {"dj", "折后价", K::Amount, 70, S::Discount},
            {f.col("je"), "金额", K::Amount, 80, true, S::Tax}, {f.col("tax"), "税率", K::Rate, 45, S::Tax},
            {f.col("taxdj"), "含税单价", K::Amount, 70, S::Tax}, {f.col("taxje"), "税额", K::Amount, 70, true, S::Tax},
            {f.col("zje"), "总金额", K::Amount, 85, true, S::Cost}, {"t_ph", "生产批号", K::Text, 80},
            {"t_scrq", "生产日期", K::Text, 80},    {"t_yxq", "有效期", K::Text, 65},
            {"t_mjph", "灭菌批号", K::Text, 70},    {"id", "id", K::Hidden},
            {"g_sn", "g_sn", K::Hidden}};
}

// The place of gl_djh in this list matters beyond display: the constructor looks it up and uses it
// as an index into the row when it loads the lines.
QList<GridColumn> approvedColumns(const PlanFamily& f)
{
    return {{"ghs_name", "供货商名称", K::Text, 140}, {"gl_djh", "单据号", K::Text, 115},
            {f.col("rq"), "开单日期", K::Text, 80},   {"ck_name", "入库仓库", K::Text, 80},
            {f.col("yfje"), f.amountCaption, K::Amount, 85, true, S::Cost},
            {f.col("checker"), "审核人", K::Text, 60}, {f.col("chkrq"), "审核时间", K::Text, 80},
            {"u_name", "经办人", K::Text, 60},        {"a_name", "操作员", K::Text, 60},
            {f.col("note"), "备注", K::Text, 150}};
}

// Narrower than the entry's columns: no discounted price, no batch fields and no line id, since
// these rows are only read.
QList<GridColumn> approvedLineColumns(const PlanFamily& f)
{
    return {{"g_sn", "商品编号", K::Text, 75},     {"g_name", "商品名称", K::Text, 150},
            {"dw_name", "单位", K::Text, 40},      {"gg_name", "产品规格", K::Text, 100},
            {"color_name", "批准文号", K::Text, 120}, {"g_yjlx", "药剂类型", K::Text, 60},
            {f.col("sl"), "数量", K::Quantity, 60, true}, {f.col("dj"), "单价", K::Amount, 70, S::Cost},
            {f.col("dzl"), "折扣", K::Rate, 45, S::Discount}, {f.col("je"), "金额", K::Amount, 80, true, S::Tax},
            {f.col("tax"), "税率", K::Rate, 45, S::Tax}, {f.col("taxdj"), "含税单价", K::Amount, 70, S::Tax},
            {f.col("taxje"), "税额", K::Amount, 70, true, S::Tax}, {f.col("zje"), "总金额", K::Amount, 85, true, S::Cost}};
}

}  // namespace

// m_family is a reference and the lambdas below capture f by reference, so the family object must
// outlive the window. A temporary PlanFamily must not be passed in.
TF_Cgplan::TF_Cgplan(const PlanFamily& f, QWidget* parent) : DocWindow(f.kind(), parent), m_family(f)
{
    setObjectName(f.importsPlans ? QStringLiteral("TF_Cgd") : QStringLiteral("TF_Cgplan"));
    setWindowTitle(f.caption);
    resize(1180, 720);

    const PartnerSide suppliers = supplierSide();
    EntryTabSetup e = entryTabFor(suppliers);
    e.warehouse = QStringLiteral("收货仓库：");
    e.date = QStringLiteral("订货日期：");
    e.note = QStringLiteral("备    注：");
    e.payable = QStringLiteral("订单金额：");
    e.account = QStringLiteral("付款账户：");
    e.noteColumn = f.col("note");
    e.grid = entryColumns(f);
    // Binds the number and then the operator, with the station condition added as text. The entry
    // therefore lists only this operator's own lines under the number, while the pending tab's
    // select goes by number alone. The inner join leaves out a line whose goods is not in
    // jxc_goods.
    e.linesSql = QStringLiteral("select b.g_sn,a.g_name,b.dw_name,a.gg_name,a.g_yjlx,%1,a.color_name,b.t_ph,b.t_scrq,b.t_yxq,b.t_mjph,"
                                "a.g_sccs,b.id from jxc_goods a,%2 b where a.g_sn=b.g_sn and b.gl_djh=? and b.a_name=? and %3 order by b.id")
                     .arg(lineFields(f, QStringLiteral("b.")), f.kind().lines, docStationLine(QStringLiteral("b.")));
    // Looked up by name after the grid is set, so columns can be moved without touching this.
    e.lineIdColumn = gridColumn(e.grid, "id");
    e.menu = {QStringLiteral("新增商品(&V)"), QStringLiteral("修改商品(&W)"), QStringLiteral("删除商品(&X)"), QStringLiteral("打印单据(&Y)"),
              QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")};
    e.freightBoxes = false;
    e.paidFollowsPayable = true;
    // Only a family with importsPlans gets the button; otherwise btnInOut stays null. It has to
    // exist before buildEntryTab is called, because beforeSave carries it into the layout.
    if (f.importsPlans) {
        // F7 takes lines from another document, as in the receipt and the sale.
        btnInOut = makeButton(this, "btnInOut", captionWithKey(QStringLiteral("导入计划单"), Qt::Key_F7));
        btnInOut->setShortcut(Qt::Key_F7);
        e.beforeSave = {btnInOut};
    }

    PendingTabSetup p = pendingTabFor(suppliers);
    p.note = QStringLiteral("说明：“待审核”的单据审核后才能被后续单据引用。“已审核”状态的单据不允许再修改，“待审核”的允许修改。");
    p.useColumns(kind(), pendingColumns(f), pendingLineColumns(f));
    p.linesSql = QStringLiteral("select a.gl_djh,a.g_sn,b.g_name,b.gg_name,b.color_name,a.dw_name,%1,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.id,"
                                "a.g_sn from %2 a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id")
                     .arg(lineFields(f, QStringLiteral("a.")), f.kind().lines);
    p.listSql = [&f](const QString& partner, const QString& key, QVariantList* params) { return planPendingListSql(f, partner, key, params); };
    p.recompute = [&f](const QString& n) { recomputePlan(f, n); };
    p.redate = redateDocument;
    p.approveQuestion = QStringLiteral("您的操作将审核当前选中的单据，确认吗？");
    p.list.title = QStringLiteral("待审核采购订单");
    // Keeps the printed decimals between 0 and 6: a setting of 8 prints 6, and -1 prints 0.
    const int d = qBound(0, jeDigits, 6);
    p.list.columns = {{"单据号", "gl_djh", 32},   {"开单日期", f.col("rq"), 22}, {"供货商", "ghs_name", 50}, {"仓库", "ck_name", 25},
                      {"订单金额", f.col("yfje"), 24, d, true}, {"经办人", "u_name", 20}, {"操作员", "a_name", 20}};
    p.list.landscape = true;
    p.list.stretch = false;
    p.exportTitle = f.pendingCaption;
    p.redateCaption = QStringLiteral("更改日期");

    QueryTabSetup q;
    q.warehouseBox = true;
    q.partnerBox = true;
    q.unapproveDigit = f.kind().unapproveDigit;
    q.buttons = {{QueryButton::View}, {QueryButton::Print}, {QueryButton::Export}, {QueryButton::Unapprove}, {QueryButton::Stretch},
                 {QueryButton::Exit}};
    QueryViewSetup docs;
    docs.caption = QStringLiteral("单据表");
    docs.keyCaption = QStringLiteral("单据号：");
    docs.columns = approvedColumns(f);
    // Needs docs.columns filled first. The same index serves the detail label and the detail
    // lookup below.
    docs.numberColumn = gridColumn(docs.columns, "gl_djh");
    docs.list = [&f](const QueryPeriod& r) { return planApprovedDocuments(f, r); };
    docs.detailCaption = QStringLiteral("单据详细信息：");
    docs.detailLabelColumn = docs.numberColumn;
    docs.detailColumns = approvedLineColumns(f);
    // n is copied because docs is a local that is gone once the constructor returns. The period is
    // ignored, as the document number alone selects the lines.
    docs.detail = [&f, n = docs.numberColumn](const QueryPeriod&, const QVariantList& row) {
        return planApprovedLines(f, sqlText(row.value(n)));
    };
    // d is copied for the same reason: the report is built long after the constructor has ended.
    docs.print = [&f, d] {
        return queryListReport(QStringLiteral("采购订货单"), {{"单据号", "gl_djh", 32},     {"开单日期", f.col("rq"), 22},
                                                         {"仓库", "ck_name", 28},       {"订单金额", f.col("yfje"), 26, d, true},
                                                         {"经办人", "u_name", 22},      {"操作员", "a_name", 22},
                                                         {"备注", f.col("note"), 80}});
    };
    docs.exportTitle = f.queryCaption;
    q.views = {docs};

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(q);
    setUpTabs(entry, f.entryCaption, pending, f.pendingCaption, query, f.queryCaption);
    tnote->setMaxLength(kDocNoteWidth);
}

// When activateNewEntry returns false, nothing further is changed here, so the hiding and column
// choices apply only when a new entry is really started.
void TF_Cgplan::FormActivate()
{
    if (!activateNewEntry(QStringLiteral("cg")))
        return;
    applyCommonVisibility(rightCbj, false);
    // A plan or order pays nothing and has no invoice: the paid amount follows unseen.
    tsfje->hide();
    for (QWidget* w : m_invoiceWidgets)
        w->hide();
    // The discount columns need both the csJhzk setting and the right to see cost. Without
    // rightCbj they stay hidden even with the setting on, since price and discount together would
    // reveal the cost. The tax columns follow their own setting.
    showColumnsFor({.cost = rightCbj, .tax = isPriceVisible(csHs, QStringLiteral("cj")), .discount = isTrue(csJhzk) && rightCbj});
    if (ttm)
        ttm->setFocus();
}

// Blank input is ignored silently, while an unknown code or a goods already on the document gets a
// message and writes nothing. The goods is looked up first because the duplicate check works on
// its g_sn, not on the barcode: two barcodes of one goods count as the same goods.
void TF_Cgplan::barcodeEnter()
{
    const QString code = ttm->text().trimmed();
    if (code.isEmpty())
        return;
    const std::optional<ScannedGoods> goods = findGoodsByBarcode(code);
    if (!goods) {
        tell(QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
        return;
    }
    if (isPlanGoodsOnDocument(m_family, goods->gSn, number())) {
        tell(planPickedTwiceText());
        return;
    }
    QString n;
    // A database error is shown and ends the scan here, so scannedLineAdded never runs for a line
    // that was not stored.
    try {
        n = addScannedPlanLine(m_family, number(), dateDoc->date().toString(QStringLiteral("yyyy-MM-dd")), *goods, code);
    } catch (const DbError& e) {
        tell(e.message());
        return;
    }
    // Passes on the number that addScannedPlanLine returned, which is where the line went, rather
    // than the number shown before the call.
    scannedLineAdded(n, openEditorAfterScan);
}

// The supplier code is resolved before saveRefusal, which takes it as an argument, and it stays in
// h for the save. The confirmation is asked only after the checks pass, because && stops at the
// first false.
bool TF_Cgplan::saveChecks(DocEntryHeader& h, bool&)
{
    h.partnerSn = resolveSupplier(tpartner->text(), entryHandOff().partnerSn);
    return passes(saveRefusal(lineCount(), tpartner->text(), h.partnerSn, comUser->currentText(), comCk->currentText())) && confirmSave();
}

void TF_Cgplan::saveDocument(const DocEntryHeader& h, bool approveNow) { savePlan(m_family, number(), entryFigures(), h, approveNow); }

// The picker is created on first use, owned by this window and reused afterwards. Its runModal is
// routed through the window's own, so dialogs it opens run the same way as the window's.
QString TF_Cgplan::addGoods(const HandOff& h)
{
    if (!m_picker) {
        m_picker = new PlanPicker(m_family, this);
        m_picker->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return openOn(m_picker, h);
}

// Created once and reused like the picker, with the family deciding which tables and columns it
// edits.
bool TF_Cgplan::editLine(const HandOff& h)
{
    if (!m_editor) {
        m_editor = new PurchaseLineEditor(m_family, this);
        m_editor->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return editOn(*m_editor, h);
}

// Checking for a refusal first spares the user a question whose answer could not matter.
// unapproveDocument is reached only with no refusal and a yes; the other two ways out leave the
// document as it was.
DocOutcome TF_Cgplan::unapproveOne(const QString& n)
{
    if (const QString refusal = planUnapproveRefusal(m_family, n); !refusal.isEmpty())
        return {DocResult::Refused, refusal};
    if (!ask(QStringLiteral("您的操作将取消当前已审核的单据，确认吗？")))
        return {DocResult::Cancelled, {}};
    return unapproveDocument(kind(), n);
}

// Flag "2" prints a stored document, with its header read from the database by number. With any
// other flag the header variables come from the entry tab. The lines are read by number in both
// cases. False means the template did not load, and the report's variables and data are then
// untouched here.
bool TF_Cgplan::setPrinPara(const QString& n, const QString& flag)
{
    if (!loadReportTemplate(report, m_family.printTemplate, this))
        return false;
    const DocKind& k = kind();
    if (flag == QLatin1String("2")) {
        report.clearVariables();
        setCompanyVariables(report);
        // Left joins keep the header row even when its warehouse, handler or supplier record is
        // gone; those fields then come back null. The variables below read the fields by position,
        // 0 to 8, so the select's order must not change alone.
        QSqlQuery& q = openSelect(QStringLiteral("select c.ck_name,a.%1,u.u_name,a.%2,a.%3,b.ghs_name,b.ghs_lxr,b.ghs_tele,b.ghs_address "
                                                 "from %4 a left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user u on a.u_sn=u.u_sn "
                                                 "left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn where a.gl_djh=?")
                                      .arg(m_family.col("rq"), m_family.col("note"), m_family.col("yfje"), k.header),
                                  {n});
        const bool found = q.next();
        const auto v = [&](int i) { return found ? sqlText(q.value(i)) : QString(); };
        report.setVariable(QStringLiteral("ckName"), v(0));
        report.setVariable(QStringLiteral("jhDate"), v(1));
        report.setVariable(QStringLiteral("uName"), v(2));
        report.setVariable(QStringLiteral("Note"), v(3));
        // The amount is rounded to two decimals before getDxje converts it, so 1234.5 goes in as
        // "1234.50". A header that is not found gives "0.00", and the other variables are empty.
        report.setVariable(QStringLiteral("yf"), getDxje(QString::number(found ? q.value(4).toDouble() : 0.0, 'f', 2)));
        report.setVariable(QStringLiteral("ghsName"), v(5));
        report.setVariable(QStringLiteral("ghsLxr"), v(6));
        report.setVariable(QStringLiteral("ghsTele"), v(7));
        report.setVariable(QStringLiteral("ghsAddress"), v(8));
        // The query is only borrowed by reference from openSelect, so its result is released here
        // once the values are in the report.
        q.finish();
    } else {
        setEntryPrintVariables(QStringLiteral("ghs"), QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"), entryHandOff().partnerSn);
    }
    // Every line of the number, whoever typed it.
    QSqlQuery lines(dm()->ADOConn());
    // a.* brings in the family's own column names, so the print template has to match the family.
    // The inner join drops lines whose goods record no longer exists.
    openQuery(lines,
              QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,b.g_bzq,b.g_sccs,b.g_yjlx,b.g_bz,b.g_jc,b.g_tym from %1 a,jxc_goods b "
                             "where a.g_sn=b.g_sn and a.g_sn<>'' and a.gl_djh=? order by a.id")
                  .arg(k.lines),
              {n});
    report.data = ReportData::fromQuery(lines);
    return true;
}

// ---------------------------------------------------------------- order

TF_Cgd::TF_Cgd(QWidget* parent) : TF_Cgplan(orderFamily(), parent)
{
    // Relies on the base constructor having made btnInOut, which requires importsPlans to be set
    // in orderFamily().
    connect(btnInOut, &QPushButton::clicked, this, [this] { guard([this] { btnInOutClick(); }); });
}

// The hand-off is refreshed on each click because the picker is kept between uses. The grid is
// reloaded even after a cancel, and number() is read last since applyImport may have put another
// number into lsn.
void TF_Cgd::btnInOutClick()
{
    if (!m_import)
        m_import = new SourcePicker(planIntoOrderPicker(), this);
    m_import->handOff = entryHandOff();
    if (runModal(*m_import) == QDialog::Accepted)
        applyImport(m_import->result);
    openGridViewData(number());
}

// An empty number means nothing was taken, and the entry stays as it is. Otherwise the header
// fields are overwritten, including anything already typed.
void TF_Cgd::applyImport(const SourceTaken& h)
{
    if (h.number.isEmpty())
        return;
    lsn->setText(h.number);
    // The plan's handler is offered even when not a purchaser.
    fillComboSn(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    // The combo must be refilled before this search. findText gives -1 for a name not in the list,
    // which clears the choice instead of keeping the previous handler; the warehouse below behaves
    // the same.
    comUser->setCurrentIndex(comUser->findText(h.uName));
    comCk->setCurrentIndex(comCk->findText(h.ckName));
    // The result's account is not used: the first one in the list is chosen, or none when the list
    // is empty.
    if (comYhzh)
        comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    tnote->setText(h.note);
    showPartner(h.partnerSn, h.partnerName);
    // An index outside the list is pulled to the nearest entry: with 3 methods, 7 becomes 2 and -1
    // becomes 0.
    if (comJsfs)
        comJsfs->setCurrentIndex(qBound(0, h.jsfs, comJsfs->count() - 1));
    showEntryLines();
    // What the copied lines come to, not the plan's whole amount.
    if (tyfje)
        tyfje->setValue(h.yfje);
}
