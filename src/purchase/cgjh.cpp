#include "purchase/cgjh.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "core/combos.h"
#include "core/partnerside.h"
#include "core/comm.h"
#include "core/dcomm.h"
#include "core/formats.h"
#include "core/goodschoice.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/report/reportpreview.h"
#include "purchase/cgjh_add.h"
#include "purchase/cgjh_check.h"
#include "purchase/cgjh_sele.h"
#include "purchase/importsource.h"
#include "purchase/modidatejh.h"
#include "purchase/purchaserules.h"

namespace {

using K = GridColumn::Kind;

const QList<GridColumn> kEntryColumns = {
    {QStringLiteral("商品编号"), K::Text, 75},      {QStringLiteral("商品名称"), K::Text, 150},   {QStringLiteral("单位"), K::Text, 40},
    {QStringLiteral("产品规格"), K::Text, 100},     {QStringLiteral("器械类型"), K::Text, 60},    {QStringLiteral("数量"), K::Quantity, 60, true},
    {QStringLiteral("单价"), K::Amount, 70},        {QStringLiteral("折扣"), K::Rate, 45},       {QStringLiteral("折后价"), K::Amount, 70},
    {QStringLiteral("金额"), K::Amount, 80, true},  {QStringLiteral("税率"), K::Rate, 45},       {QStringLiteral("含税单价"), K::Amount, 70},
    {QStringLiteral("税额"), K::Amount, 70, true},  {QStringLiteral("总金额"), K::Amount, 85, true}, {QStringLiteral("批准文号"), K::Text, 120},
    {QStringLiteral("产品批号"), K::Text, 80},      {QStringLiteral("生产日期"), K::Text, 80},    {QStringLiteral("有效期至"), K::Text, 65},
    {QStringLiteral("灭菌批号"), K::Text, 70},      {QStringLiteral("生产厂商"), K::Text, 160},   {QStringLiteral("id"), K::Hidden},
};
enum EntryCol { E_GSN = 0, E_DJ = 6, E_DZL = 7, E_ZHJ = 8, E_JE = 9, E_TAX = 10, E_TAXDJ = 11, E_TAXJE = 12, E_ZJE = 13, E_ID = 20 };

const QList<GridColumn> kPendingColumns = {
    {QStringLiteral("单据号"), K::Text, 115},        {QStringLiteral("开单日期"), K::Text, 80},      {QStringLiteral("供货商"), K::Text, 140},
    {QStringLiteral("仓库名称"), K::Text, 80},       {QStringLiteral("应付金额"), K::Amount, 85, true}, {QStringLiteral("实付金额"), K::Amount, 85, true},
    {QStringLiteral("欠款金额"), K::Amount, 85, true}, {QStringLiteral("优惠金额"), K::Amount, 80, true}, {QStringLiteral("付款方式"), K::Text, 70},
    {QStringLiteral("运费"), K::Amount, 60, true},   {QStringLiteral("包装费"), K::Amount, 60, true}, {QStringLiteral("付费方式"), K::Text, 75},
    {QStringLiteral("操作员"), K::Text, 60},         {QStringLiteral("经办人"), K::Text, 60},        {QStringLiteral("原始单号"), K::Text, 115},
    {QStringLiteral("备注"), K::Text, 150},          {QStringLiteral("ghs_sn"), K::Hidden},          {QStringLiteral("ck_sn"), K::Hidden},
    {QStringLiteral("j_jsfs"), K::Hidden},           {QStringLiteral("u_sn"), K::Hidden},
};
enum PendingCol { P_SN = 0, P_DATE = 1, P_GHS = 2, P_YF = 9, P_BZF = 10, P_YFFS = 11, P_SN2 = 14, P_GHSSN = 16, P_CKSN = 17 };

const QList<GridColumn> kPendingLineColumns = {
    {QStringLiteral("单据号"), K::Text, 110},       {QStringLiteral("商品编号"), K::Text, 75},     {QStringLiteral("商品名称"), K::Text, 150},
    {QStringLiteral("规格型号"), K::Text, 100},     {QStringLiteral("单位"), K::Text, 40},         {QStringLiteral("单价"), K::Amount, 70},
    {QStringLiteral("折扣"), K::Rate, 45},          {QStringLiteral("折后价"), K::Amount, 70},     {QStringLiteral("数量"), K::Quantity, 60, true},
    {QStringLiteral("金额"), K::Amount, 80, true},  {QStringLiteral("税率"), K::Rate, 45},         {QStringLiteral("含税单价"), K::Amount, 70},
    {QStringLiteral("税额"), K::Amount, 70, true},  {QStringLiteral("总金额"), K::Amount, 85, true}, {QStringLiteral("生产批号"), K::Text, 80},
    {QStringLiteral("生产日期"), K::Text, 80},      {QStringLiteral("有效期"), K::Text, 65},       {QStringLiteral("灭菌批号"), K::Text, 70},
    {QStringLiteral("id"), K::Hidden},              {QStringLiteral("g_sn"), K::Hidden},
};
enum PendingLineCol { L_DJ = 5, L_DZL = 6, L_ZHJ = 7, L_JE = 9, L_TAX = 10, L_TAXDJ = 11, L_TAXJE = 12, L_ZJE = 13, L_ID = 18, L_GSN = 19 };

}  // namespace

TF_Cgjh::TF_Cgjh(QWidget* parent) : DocWindow(cgjhKind(), parent)
{
    setObjectName(QStringLiteral("TF_Cgjh"));
    setWindowTitle(QStringLiteral("采购进货"));
    resize(1180, 720);

    btnImport = makeButton(this, "btnImport", QStringLiteral("导入订单、计划单"));
    auto* importMenu = new QMenu(btnImport);
    importMenu->addAction(QStringLiteral("导入采购订单数据(&Y)"), this, [this] { guard([this] { importOrderClick(); }); });
    importMenu->addAction(QStringLiteral("导入采购计划单数据(&Z)"), this, [this] { guard([this] { importPlanClick(); }); });
    btnImport->setMenu(importMenu);

    const PartnerSide suppliers = supplierSide();
    EntryTabSetup e = entryTabFor(suppliers);
    e.warehouse = QStringLiteral("仓库：");
    e.date = QStringLiteral("开单日期：");
    e.note = QStringLiteral("备注：");
    e.payable = QStringLiteral("应付金额：");
    e.paid = QStringLiteral("实付金额：");
    e.account = QStringLiteral("同时选择付款账户：");
    e.freight = QStringLiteral("运费：");
    e.packing = QStringLiteral("包装费：");
    e.invoiceNo = QStringLiteral("发票号码：");
    e.sourceColumn = QStringLiteral("j_sn2");
    e.noteColumn = QStringLiteral("j_note");
    e.invoiceColumn = QStringLiteral("j_fpno");
    e.grid = kEntryColumns;
    e.linesSql = QStringLiteral("select b.g_sn,a.g_name,b.dw_name,a.gg_name,a.g_yjlx,b.jh_sl,b.jh_dj,b.jh_dzl,b.jh_dj*b.jh_dzl as dj,b.jh_je,"
                                "b.jh_tax,b.jh_taxdj,b.jh_taxje,b.jh_zje,a.color_name,b.t_ph,b.t_scrq,b.t_yxq,b.t_mjph,a.g_sccs,b.id "
                                "from jxc_goods a,jxc_jhsp b where a.g_sn=b.g_sn and b.j_sn=? and b.a_name=? order by b.id");
    e.lineIdColumn = E_ID;
    e.menu = {QStringLiteral("新增商品(&V)"), QStringLiteral("修改商品(&W)"), QStringLiteral("删除商品(&X)"), QStringLiteral("打印单据(&Y)"),
              QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")};
    e.beforeSave = {btnImport};
    e.typedPaid = &csCgje;

    PendingTabSetup p = pendingTabFor(suppliers);
    p.note = QStringLiteral("说明：“待审核”的采购单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。"
                            "“已审核”状态的单据不允许再修改，“待审核”的允许修改。");
    p.columns = kPendingColumns;
    p.lineColumns = kPendingLineColumns;
    p.partnerColumn = P_GHS;
    p.partnerSnColumn = P_GHSSN;
    p.warehouseSnColumn = P_CKSN;
    p.lineIdColumn = L_ID;
    p.lineGoodsColumn = L_GSN;
    p.linesSql = QStringLiteral("select a.j_sn,a.g_sn,b.g_name,b.gg_name,a.dw_name,a.jh_dj,a.jh_dzl,a.jh_dj*a.jh_dzl as dj,a.jh_sl,a.jh_je,"
                                "a.jh_tax,a.jh_taxdj,a.jh_taxje,a.jh_zje,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.id,a.g_sn "
                                "from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.j_sn=? order by a.id");
    p.listSql = pendingListSql;
    p.recompute = updatePendingAmounts;
    p.list.title = QStringLiteral("采购审核单据清单");
    const int d = qBound(0, jeDigits, 6);
    p.list.columns = {{"单据号", "j_sn", 32},         {"开单日期", "j_jhrq", 22},     {"供货商", "ghs_name", 50},
                      {"仓库", "ck_name", 25},        {"应付金额", "j_yfje", 24, d, true}, {"实付金额", "j_sfje", 24, d, true},
                      {"经办人", "u_name", 20},       {"操作员", "a_name", 20},       {"原始单号", "j_sn2", 28}};
    p.list.landscape = true;
    p.list.stretch = false;
    p.exportTitle = QStringLiteral("待审核采购单");

    QWidget* entry = buildEntryTab(e);
    QWidget* pending = buildPendingTab(p);
    setUpTabs(entry, QStringLiteral("采购进货"), pending, QStringLiteral("待审核采购单"));
    m_userButtonFocus << comJsfs;

    tghs = tpartner;
    tsn2 = tdjh2;
    btnSeleGhs = btnSelePartner;
    jsn = lsn;
    dateCg = dateDoc;
    gridJhsp = gridLines;
    panelGhs = panelPartner;
    tGhsKey = panelGhs->search;
    gridGhs = panelGhs->grid;
    tghs2 = tpartner2;
    chkAllGhs = chkAllPartners;
    lShGhs = lShPartner;
    panelGhs2 = panelPartner2;
}

// ---------------------------------------------------------------- activation

void TF_Cgjh::setEntryButtons(bool hasLines)
{
    DocWindow::setEntryButtons(hasLines);
    if (!hasLines)
        tsn2->clear();
}

QString TF_Cgjh::resolvedSupplier() const { return resolveSupplier(tghs->text(), curGhsSn); }

void TF_Cgjh::FormActivate()
{
    if (!beginActivate())
        return;
    showDefaultPartner();
    jsn->setText(docOpeningNumber(kind()));
    showEntryLines();
    if (lineCount() > 0)
        updateBottomJe();
    fillHandlerCombo();
    fillWarehouseCombo();
    endActivate(QStringLiteral("cg"));
    applyVisibility();
    ttm->setFocus();
}

void TF_Cgjh::applyVisibility()
{
    const bool cost = rightCbj;
    const bool tax = isPriceVisible(csHs, QStringLiteral("cj"));
    const bool discount = isTrue(csJhzk) && cost;
    applyCommonVisibility(cost, csDjsh == QLatin1String("0"));

    showGridColumn(gridJhsp, E_DJ, cost);
    showGridColumn(gridJhsp, E_ZJE, cost);
    for (int c : {E_JE, E_TAX, E_TAXDJ, E_TAXJE})
        showGridColumn(gridJhsp, c, tax);
    showGridColumn(gridJhsp, E_DZL, discount);
    showGridColumn(gridJhsp, E_ZHJ, discount);

    showGridColumn(gridShsp, L_DJ, cost);
    showGridColumn(gridShsp, L_ZJE, cost);
    for (int c : {L_JE, L_TAX, L_TAXDJ, L_TAXJE})
        showGridColumn(gridShsp, c, tax);
    showGridColumn(gridShsp, L_DZL, discount);
    showGridColumn(gridShsp, L_ZHJ, discount);
}

// ---------------------------------------------------------------- entry

void TF_Cgjh::barcodeEnter()
{
    const QString code = ttm->text().trimmed();
    if (code.isEmpty())
        return;
    const std::optional<ScannedGoods> goods = findGoodsByBarcode(code);
    if (!goods) {
        if (!scanChoiceCancelled())
            tell(QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
        return;
    }
    if (!passes(firstBusinessRefusal(goods->gSn)))
        return;
    const QString date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    scannedLineAdded(addScannedLine(number(), date, *goods, code), openEditorAfterScan);
}

bool TF_Cgjh::saveChecks(DocEntryHeader& h, bool&)
{
    h.partnerSn = resolvedSupplier();
    return passes(saveRefusal(lineCount(), tghs->text(), h.partnerSn, comUser->currentText(), comCk->currentText())) && confirmSave();
}

void TF_Cgjh::saveDocument(const DocEntryHeader& h, bool approveNow) { saveCgjh(number(), h, approveNow); }

bool TF_Cgjh::setPrinPara(const QString& jSn, const QString& flag)
{
    if (!loadReportTemplate(report, kind().printTemplate(rightCbj), this))
        return false;
    if (flag == QLatin1String("2")) {
        setFrxPara(report, jSn, kind().print.variables);
    } else {
        setEntryPrintVariables(QStringLiteral("ghs"), QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"), curGhsSn);
    }
    openPrinData(report, jSn, kind().prefix);
    return true;
}

void TF_Cgjh::importOrderClick()
{
    TF_Cgjh_Import* d = kept(m_orderImport);
    d->handOff = entryHandOff();
    if (runModal(*d) == QDialog::Accepted)
        applyImport(d->result);
    // The number may have moved; the lines are shown for it either way.
    openGridViewData(number());
}

void TF_Cgjh::importPlanClick()
{
    TF_Cgd_Import* d = kept(m_planImport);
    d->modeFlag = QStringLiteral("cgjh");
    d->handOff = entryHandOff();
    if (runModal(*d) == QDialog::Accepted)
        applyImport(d->result);
    openGridViewData(number());
}

void TF_Cgjh::applyImport(const ImportedHeader& h)
{
    if (h.number.isEmpty())
        return;
    jsn->setText(h.number);
    fillComboSn(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    comUser->setCurrentIndex(comUser->findText(h.uName));
    fillOperatorWarehouses(comCk);
    comCk->setCurrentIndex(comCk->findText(h.ckName));
    fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    tyfje->setValue(h.yfje);
    tsfje->setValue(h.sfje);
    tnote->setText(h.note);
    tghs->setText(h.ghsName);
    curGhsSn = h.ghsSn;
    comJsfs->setCurrentIndex(qBound(0, h.jsfs, comJsfs->count() - 1));
    tsn2->setText(h.source);
    tfpno->clear();
    tfpje->setValue(0);
    tyf->setValue(0);
    tbzf->setValue(0);
    openGridViewData(number());
    setEntryButtons(true);
}

// ---------------------------------------------------------------- pending tab

std::unique_ptr<TF_DocCheck> TF_Cgjh::newCheckDialog() { return std::make_unique<TF_Cgjh_Check>(this); }

ApproveAllOutcome TF_Cgjh::approveAll(const QStringList& numbers) { return approveAllPending(numbers); }

TF_ModiDateHeader* TF_Cgjh::newDateDialog() { return new TF_ModiDateJh(this); }

QString TF_Cgjh::addGoods(const HandOff& h) { return openOn(kept(m_picker), h); }

void TF_Cgjh::editLine(const HandOff& h) { openOn(kept(m_editor), h); }
