#include "purchase/cgth.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/combos.h"
#include "core/comm.h"
#include "core/dcomm.h"
#include "core/formats.h"
#include "core/modidate.h"
#include "core/partnerside.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/report/reportpreview.h"
#include "purchase/cgjh.h"
#include "purchase/cgth_add.h"
#include "purchase/cgth_check.h"
#include "purchase/cgth_sele.h"
#include "purchase/jthcx.h"
#include "purchase/purchaserules.h"

namespace {

using K = GridColumn::Kind;

const QList<GridColumn> kEntryColumns = {
    {QStringLiteral("商品编号"), K::Text, 75},       {QStringLiteral("商品名称"), K::Text, 150},      {QStringLiteral("单位"), K::Text, 40},
    {QStringLiteral("规格型号"), K::Text, 100},      {QStringLiteral("注册证号"), K::Text, 110},      {QStringLiteral("器械类型"), K::Text, 60},
    {QStringLiteral("单价"), K::Amount, 70},         {QStringLiteral("数量"), K::Quantity, 60, true}, {QStringLiteral("金额"), K::Amount, 80, true},
    {QStringLiteral("税率"), K::Rate, 45},           {QStringLiteral("含税单价"), K::Amount, 70},     {QStringLiteral("税额"), K::Amount, 70, true},
    {QStringLiteral("总金额"), K::Amount, 85, true}, {QStringLiteral("生产日期"), K::Text, 80},       {QStringLiteral("生产批号"), K::Text, 80},
    {QStringLiteral("有效期至"), K::Text, 65},       {QStringLiteral("灭菌批号"), K::Text, 70},       {QStringLiteral("生产厂商"), K::Text, 160},
    {QStringLiteral("id"), K::Hidden},
};
enum EntryCol { E_DJ = 6, E_JE = 8, E_TAX = 9, E_TAXDJ = 10, E_TAXJE = 11, E_ZJE = 12, E_ID = 18 };

const QList<GridColumn> kPendingColumns = {
    {QStringLiteral("单据号"), K::Text, 115},          {QStringLiteral("开单日期"), K::Text, 80},         {QStringLiteral("供货商"), K::Text, 160},
    {QStringLiteral("仓库名称"), K::Text, 80},         {QStringLiteral("应付金额"), K::Amount, 90, true}, {QStringLiteral("实付金额"), K::Amount, 90, true},
    {QStringLiteral("付款方式"), K::Text, 80},         {QStringLiteral("经办人"), K::Text, 60},           {QStringLiteral("操作员"), K::Text, 60},
    {QStringLiteral("备注"), K::Text, 180},            {QStringLiteral("ghs_sn"), K::Hidden},             {QStringLiteral("ck_sn"), K::Hidden},
    {QStringLiteral("u_sn"), K::Hidden},
};
enum PendingCol { P_DATE = 1, P_GHS = 2, P_YFJE = 4, P_SFJE = 5, P_GHSSN = 10, P_CKSN = 11 };

const QList<GridColumn> kPendingLineColumns = {
    {QStringLiteral("单据号"), K::Text, 110},        {QStringLiteral("商品编号"), K::Text, 75},       {QStringLiteral("商品名称"), K::Text, 150},
    {QStringLiteral("单位"), K::Text, 40},           {QStringLiteral("规格型号"), K::Text, 100},      {QStringLiteral("器械类型"), K::Text, 60},
    {QStringLiteral("单价"), K::Amount, 70},         {QStringLiteral("数量"), K::Quantity, 60, true}, {QStringLiteral("金额"), K::Amount, 80, true},
    {QStringLiteral("税率"), K::Rate, 45},           {QStringLiteral("含税单价"), K::Amount, 70},     {QStringLiteral("税额"), K::Amount, 70, true},
    {QStringLiteral("总金额"), K::Amount, 85, true}, {QStringLiteral("生产日期"), K::Text, 80},       {QStringLiteral("生产批号"), K::Text, 80},
    {QStringLiteral("有效期至"), K::Text, 65},       {QStringLiteral("灭菌批号"), K::Text, 70},       {QStringLiteral("id"), K::Hidden},
};
enum PendingLineCol { L_GSN = 1, L_DJ = 6, L_JE = 8, L_TAX = 9, L_TAXDJ = 10, L_TAXJE = 11, L_ZJE = 12, L_ID = 17 };

}  // namespace

TF_Cgth::TF_Cgth(QWidget* parent) : DocWindow(cgthKind(), parent)
{
    setObjectName(QStringLiteral("TF_Cgth"));
    setWindowTitle(QStringLiteral("采购退货"));
    resize(1180, 720);

    btnZdth = makeButton(this, "btnZdth", QStringLiteral("整单退货"));
    // Returns made from approved return notices come in through their own import, not built here.
    btnTzd = makeButton(this, "btnTzd", QStringLiteral("导入退货通知单"));
    btnTzd->setEnabled(false);

    const PartnerSide suppliers = supplierSide();
    EntryTabSetup e = entryTabFor(suppliers);
    e.warehouse = QStringLiteral("出货仓库：");
    e.date = QStringLiteral("退货日期：");
    e.note = QStringLiteral("备         注：");
    e.payable = QStringLiteral("应收金额：");
    e.paid = QStringLiteral("实收金额：");
    e.paidNote = QStringLiteral("余款记入应付帐款");
    e.account = QStringLiteral("同时选择收款账户：");
    e.invoiceNo = QStringLiteral("发票号：");
    e.noteColumn = QStringLiteral("th_note");
    e.invoiceColumn = QStringLiteral("th_fpno");
    e.grid = kEntryColumns;
    e.linesSql = QStringLiteral("select b.g_sn,a.g_name,b.dw_name,a.gg_name,a.color_name,a.g_yjlx,b.th_dj,b.th_sl,b.th_je,b.th_tax,b.th_taxdj,"
                                "b.th_taxje,b.th_zje,b.t_scrq,b.t_ph,b.t_yxq,b.t_mjph,a.g_sccs,b.id from jxc_goods a,jxc_thsp b "
                                "where a.g_sn=b.g_sn and b.gl_djh=? and b.a_name=? order by b.id");
    e.lineIdColumn = E_ID;
    e.lockWarehouse = true;
    e.menu = {QStringLiteral("增加商品(&W)"), QStringLiteral("修改商品(&X)"), QStringLiteral("删除商品(&Y)"), QStringLiteral("打印单据(&Z)"),
              QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")};
    e.afterAdd = {btnZdth, btnTzd};
    e.addCaption = QStringLiteral("添加商品(F2)");
    e.addNeedsPartner = QStringLiteral("请选择供货商！");
    e.barcodePanel = false;
    e.settlement = false;
    e.freightBoxes = false;
    e.paidFollowsPayable = true;

    PendingTabSetup p = pendingTabFor(suppliers);
    p.note = QStringLiteral("说明：“待审核”的退货单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。"
                            "“已审核”状态的单据不允许再修改，“待审核”的允许修改。");
    p.columns = kPendingColumns;
    p.lineColumns = kPendingLineColumns;
    p.partnerColumn = P_GHS;
    p.partnerSnColumn = P_GHSSN;
    p.warehouseSnColumn = P_CKSN;
    p.dateColumn = P_DATE;
    p.lineIdColumn = L_ID;
    p.lineGoodsColumn = L_GSN;
    p.linesSql = cgthPendingLinesSql();
    p.listSql = cgthPendingListSql;
    p.recompute = updateCgthAmounts;
    p.remove = deletePendingCgth;
    p.removeLine = deleteCgthPendingLine;
    p.redate = redatePendingCgth;
    p.list.title = QStringLiteral("采购退货审核单据清单");
    const int d = qBound(0, jeDigits, 6);
    p.list.columns = {{"单据号", "gl_djh", 32},         {"开单日期", "th_thrq", 22},         {"供货商", "ghs_name", 50},
                      {"仓库", "ck_name", 25},          {"应付金额", "th_yfje", 24, d, true}, {"实付金额", "th_sfje", 24, d, true},
                      {"经办人", "u_name", 20},         {"操作员", "a_name", 20},            {"付款方式", "th_kmmc", 28}};
    p.list.landscape = true;
    p.list.stretch = false;
    p.exportTitle = QStringLiteral("待审核退货单");
    p.redateCaption = QStringLiteral("更改日期");
    p.menu.approve = QStringLiteral("审核单据(&W)");
    p.amountColumns = {P_YFJE, P_SFJE};
    p.freightColumns = {};
    p.sourceNumberColumn = -1;

    QWidget* entry = buildEntryTab(e);
    QWidget* pending = buildPendingTab(p);
    setUpTabs(entry, QStringLiteral("采购退货"), pending, QStringLiteral("待审核退货单"));
    tnote->setMaxLength(100);  // the header keeps 200, the entry takes at most 100
    tfpno->setMaxLength(32);

    connect(btnZdth, &QPushButton::clicked, this, [this] { guard([this] { btnZdthClick(); }); });

    tghs = tpartner;
    btnSeleGhs = btnSelePartner;
    jsn = lsn;
    dateCg = dateDoc;
    gridThsp = gridLines;
    tGhsName = tpartner2;
    gridShdj2 = gridShdj;
    gridShsp2 = gridShsp;
}

// ---------------------------------------------------------------- activation

void TF_Cgth::FormActivate()
{
    // A whole receipt handed over by the purchase query keeps the header it filled.
    const bool handedOver = !zdthDjh.isEmpty();
    if (!beginActivate(handedOver))
        return;
    if (!handedOver) {
        showDefaultPartner();
        jsn->setText(docOpeningNumber(kind()));
        fillHandlerCombo();
        fillWarehouseCombo();
    }
    showEntryLines();
    if (!handedOver && lineCount() > 0)
        updateBottomJe();
    tpartner2->clear();
    tkey2->clear();
    chkAllPartners->setChecked(false);
    endActivate(QStringLiteral("cg"));
    applyVisibility();
}

void TF_Cgth::applyVisibility()
{
    const bool cost = rightCbj;
    const bool tax = isPriceVisible(csHs, QStringLiteral("cj"));
    applyCommonVisibility(cost, false);
    showGridColumn(gridThsp, E_DJ, cost);
    showGridColumn(gridThsp, E_ZJE, cost);
    for (int c : {E_JE, E_TAX, E_TAXDJ, E_TAXJE})
        showGridColumn(gridThsp, c, tax);
    showGridColumn(gridShsp, L_DJ, cost);
    showGridColumn(gridShsp, L_ZJE, cost);
    for (int c : {L_JE, L_TAX, L_TAXDJ, L_TAXJE})
        showGridColumn(gridShsp, c, tax);
}

void TF_Cgth::setEntryButtons(bool hasLines)
{
    DocWindow::setEntryButtons(hasLines);
    tghs->setEnabled(!hasLines);
    btnSeleGhs->setVisible(!hasLines);
}

void TF_Cgth::done(int result)
{
    // A whole receipt not saved by now is not returned.
    zdthDjh.clear();
    DocWindow::done(result);
}

// ---------------------------------------------------------------- entry

QString TF_Cgth::addGoods(const HandOff& h) { return openOn(kept(m_picker), h); }

void TF_Cgth::editLine(const HandOff& h) { openOn(kept(m_editor), h); }

void TF_Cgth::btnZdthClick()
{
    if (lineCount() > 0)
        return tell(QStringLiteral("请先保存本次的退货单据！"));
    if (tghs->text().trimmed().isEmpty())
        return tell(QStringLiteral("请选择供货商！"));
    if (comCk->count() == 0)
        return tell(QStringLiteral("请选择仓库！"));
    if (comUser->count() == 0)
        return tell(QStringLiteral("请选择经办人！"));
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TF_Jthcx*>(w) && w->isVisible())
            return tell(QStringLiteral("“进退货查询”已经打开，请先关闭“采购退货”窗口再选择退货单据！"));
    }
    TF_Jthcx* query = kept(m_query);
    query->zdth = {};
    query->returnWindowNumber = number();
    modeFlag = QStringLiteral("cgth");
    runModal(*query);
    modeFlag.clear();
    if (query->zdth.found)
        applyZdth(query->zdth);
}

void TF_Cgth::applyZdth(const ZdthPrepared& p)
{
    jsn->setText(p.number);
    tghs->setText(p.ghsName);
    curGhsSn = p.ghsSn;
    fillWarehouseCombo();
    comCk->setCurrentIndex(comCk->findText(p.ckName));
    fillHandlerCombo();
    comUser->setCurrentIndex(comUser->findText(p.uName));
    fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    tyfje->setValue(p.yfje);
    tsfje->setValue(p.sfje);
    tnote->setText(p.note);
    tfpno->setText(p.fpno);
    tfpje->setValue(p.fpje);
    showEntryLines();
}

bool TF_Cgth::saveChecks(DocEntryHeader&, bool&)
{
    return passes(cgthSaveRefusal(lineCount(), tghs->text(), comUser->currentText(), comCk->currentText()))
           && askStockNotice(cgthSaveStockNotice(number(), warehouseSn()), this) && confirmSave();
}

void TF_Cgth::saveDocument(const DocEntryHeader& h, bool approveNow)
{
    saveCgth(number(), h, approveNow, zdthDjh);
    zdthDjh.clear();
}

bool TF_Cgth::setPrinPara(const QString& djh, const QString& flag)
{
    if (!loadReportTemplate(report, kind().printTemplate(rightCbj), this))
        return false;
    if (flag == QLatin1String("2"))
        setFrxPara(report, djh, kind().print.variables);
    else
        setEntryPrintVariables(QStringLiteral("ghs"), QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"), curGhsSn);
    openPrinData(report, djh, kind().prefix);
    return true;
}

// ---------------------------------------------------------------- pending tab

std::unique_ptr<TF_DocCheck> TF_Cgth::newCheckDialog() { return std::make_unique<TF_Cgth_Check>(this); }

ApproveAllOutcome TF_Cgth::approveAll(const QStringList& numbers)
{
    return approveAllCgth(numbers, [this](const QString& text) { return ask(text); });
}
