#include "sales/spxs.h"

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
#include "core/comm.h"
#include "core/dcomm.h"
#include "core/formats.h"
#include "core/ledgers.h"
#include "core/partnerside.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "masterdata/khgl_add.h"
#include "masterdata/khgl_modi.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/report/reportpreview.h"
#include "sales/modidatexs.h"
#include "sales/salesrules.h"
#include "sales/salesui.h"
#include "sales/spxs_add.h"
#include "sales/spxs_check.h"
#include "sales/spxs_sele.h"

namespace {

using K = GridColumn::Kind;

const QList<GridColumn> kEntryColumns = {
    {QStringLiteral("商品编号"), K::Text, 75},      {QStringLiteral("商品名称"), K::Text, 150},   {QStringLiteral("单位"), K::Text, 40},
    {QStringLiteral("产品规格"), K::Text, 100},     {QStringLiteral("剂型"), K::Text, 60},        {QStringLiteral("处方药"), K::Text, 45},
    {QStringLiteral("零售价"), K::Amount, 65},      {QStringLiteral("单价"), K::Amount, 70},      {QStringLiteral("折扣"), K::Rate, 45},
    {QStringLiteral("折后价"), K::Amount, 70},      {QStringLiteral("数量"), K::Quantity, 60, true}, {QStringLiteral("金额"), K::Amount, 80, true},
    {QStringLiteral("税率"), K::Rate, 45},          {QStringLiteral("含税单价"), K::Amount, 70},  {QStringLiteral("税额"), K::Amount, 70, true},
    {QStringLiteral("总金额"), K::Amount, 85, true}, {QStringLiteral("批准文号"), K::Text, 120},   {QStringLiteral("生产日期"), K::Text, 80},
    {QStringLiteral("产品批号"), K::Text, 80},      {QStringLiteral("有效期至"), K::Text, 65},    {QStringLiteral("灭菌批号"), K::Text, 70},
    {QStringLiteral("处方说明"), K::Text, 120},     {QStringLiteral("姓名"), K::Text, 60},        {QStringLiteral("身份证号"), K::Text, 120},
    {QStringLiteral("生产厂商"), K::Text, 160},     {QStringLiteral("id"), K::Hidden},           {QStringLiteral("t_zp"), K::Hidden},
};
enum EntryCol {
    E_GSN = 0, E_CF = 5, E_LSJ = 6, E_DJ = 7, E_DZL = 8, E_ZHJ = 9, E_JE = 11, E_TAX = 12, E_TAXDJ = 13, E_TAXJE = 14, E_ZJE = 15,
    E_CFSM = 21, E_XM = 22, E_CARD = 23, E_ID = 25
};

const QList<GridColumn> kPendingColumns = {
    {QStringLiteral("单据号"), K::Text, 115},         {QStringLiteral("开单日期"), K::Text, 80},       {QStringLiteral("客户名称"), K::Text, 140},
    {QStringLiteral("仓库名称"), K::Text, 80},        {QStringLiteral("应收金额"), K::Amount, 85, true}, {QStringLiteral("实收金额"), K::Amount, 85, true},
    {QStringLiteral("优惠金额"), K::Amount, 80, true}, {QStringLiteral("欠款金额"), K::Amount, 85, true}, {QStringLiteral("付款方式"), K::Text, 70},
    {QStringLiteral("运费"), K::Amount, 60, true},    {QStringLiteral("包装费"), K::Amount, 60, true}, {QStringLiteral("付费方式"), K::Text, 75},
    {QStringLiteral("经办人"), K::Text, 60},          {QStringLiteral("操作员"), K::Text, 60},         {QStringLiteral("原始单号"), K::Text, 115},
    {QStringLiteral("备注"), K::Text, 150},           {QStringLiteral("kh_sn"), K::Hidden},            {QStringLiteral("ck_sn"), K::Hidden},
    {QStringLiteral("ls_jsfs"), K::Hidden},           {QStringLiteral("u_sn"), K::Hidden},             {QStringLiteral("ls_fpno"), K::Hidden},
    {QStringLiteral("ls_fpje"), K::Hidden},
};
enum PendingCol { P_SN = 0, P_DATE = 1, P_KH = 2, P_YF = 9, P_BZF = 10, P_YFFS = 11, P_DJH2 = 14, P_KHSN = 16, P_CKSN = 17 };

const QList<GridColumn> kPendingLineColumns = {
    {QStringLiteral("id"), K::Hidden},               {QStringLiteral("单据号"), K::Text, 110},      {QStringLiteral("商品编号"), K::Text, 75},
    {QStringLiteral("商品名称"), K::Text, 150},      {QStringLiteral("规格型号"), K::Text, 100},    {QStringLiteral("颜色"), K::Text, 80},
    {QStringLiteral("单位"), K::Text, 40},           {QStringLiteral("打折率"), K::Rate, 45},       {QStringLiteral("成本价"), K::Amount, 70},
    {QStringLiteral("总成本"), K::Amount, 80, true}, {QStringLiteral("零售价"), K::Amount, 65},     {QStringLiteral("单价"), K::Amount, 70},
    {QStringLiteral("数量"), K::Quantity, 60, true}, {QStringLiteral("金额"), K::Amount, 80, true}, {QStringLiteral("税率"), K::Rate, 45},
    {QStringLiteral("含税单价"), K::Amount, 70},     {QStringLiteral("税额"), K::Amount, 70, true}, {QStringLiteral("总金额"), K::Amount, 85, true},
    {QStringLiteral("处方药"), K::Text, 45},         {QStringLiteral("批号"), K::Text, 80},         {QStringLiteral("生产日期"), K::Text, 80},
    {QStringLiteral("有效期至"), K::Text, 65},       {QStringLiteral("灭菌批号"), K::Text, 70},     {QStringLiteral("处方说明"), K::Text, 120},
    {QStringLiteral("姓名"), K::Text, 60},           {QStringLiteral("身份证号"), K::Text, 120},    {QStringLiteral("t_zp"), K::Hidden},
};
enum PendingLineCol {
    L_ID = 0, L_GSN = 2, L_DZL = 7, L_CBJ = 8, L_ZCB = 9, L_LSJ = 10, L_DJ = 11, L_JE = 13, L_TAX = 14, L_TAXDJ = 15, L_TAXJE = 16,
    L_ZJE = 17, L_CF = 18, L_CFSM = 23, L_XM = 24, L_CARD = 25
};

QString fixed2(double v) { return QString::number(v, 'f', 2); }

}  // namespace

TF_Spxs::TF_Spxs(QWidget* parent) : DocWindow(spxsKind(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs"));
    setWindowTitle(QStringLiteral("商品销售"));
    resize(1180, 720);

    btnGift = makeButton(this, "btnGift", QStringLiteral("添加赠品"));
    btnImportDd = makeButton(this, "btnImportDd", QStringLiteral("导入销售订单"));
    btnExcel = makeButton(this, "btnExcel", QStringLiteral("Excel"));
    auto* excelMenu = new QMenu(btnExcel);
    excelMenu->addAction(QStringLiteral("从Excel导入商品销售单(&E)"))->setEnabled(false);
    excelMenu->addAction(QStringLiteral("导出商品销售单到Excel(&X)"), this, [this] { guard([this] { btnExportEntryClick(); }); });
    btnExcel->setMenu(excelMenu);
    btnGift2 = makeButton(this, "btnGift2", QStringLiteral("添加赠品"));
    // Gifts and the imports of orders and Excel lines come later.
    for (QPushButton* b : {btnGift, btnImportDd, btnGift2})
        b->setEnabled(false);

    const bool editCustomers = checkRight(QStringLiteral("qtcz"), 3);
    const PartnerSide customers = customerSide(editCustomers, editCustomers);
    EntryTabSetup e = entryTabFor(customers);
    e.warehouse = QStringLiteral("出货仓库：");
    e.date = QStringLiteral("出货日期：");
    e.note = QStringLiteral("备         注：");
    e.payable = QStringLiteral("应收金额：");
    e.paid = QStringLiteral("实收金额：");
    e.account = QStringLiteral("同时选择收款账户：");
    e.freight = QStringLiteral("运         费：");
    e.packing = QStringLiteral("包   装   费：");
    e.invoiceNo = QStringLiteral("发票号：");
    e.sourceColumn = QStringLiteral("gl_djh2");
    e.noteColumn = QStringLiteral("ls_note");
    e.invoiceColumn = QStringLiteral("ls_fpno");
    e.grid = kEntryColumns;
    e.linesSql = QStringLiteral("select b.g_sn,a.g_name || coalesce(b.t_zp,'') as g_name,b.dw_name,a.gg_name,a.g_yjlx,"
                                "case when a.g_iscf<>0 then '是' else '' end as cf,b.ls_lsj,b.ls_dj,b.ls_dzl,b.ls_zhje,b.ls_sl,b.ls_je,"
                                "b.ls_tax,b.ls_taxdj,b.ls_taxje,b.ls_zje,a.color_name,b.t_scrq,b.t_ph,b.t_yxq,b.t_mjph,b.t_cfsm,b.ls_xm,"
                                "b.ls_cardno,a.g_sccs,b.id,b.t_zp from jxc_goods a,jxc_lsxssp b where a.g_sn=b.g_sn and b.gl_djh=? "
                                "and b.a_name=? order by b.id");
    e.lineIdColumn = E_ID;
    e.lockWarehouse = true;  // a sale's lines leave from one warehouse
    e.menu = {QStringLiteral("添加商品(&V)"), QStringLiteral("修改商品(&W)"), QStringLiteral("删除商品(&X)"), QStringLiteral("打印(&Y)"),
              QStringLiteral("打印单据(&W)"), QStringLiteral("预览单据(&X)")};
    e.afterAdd = {btnGift, btnImportDd, btnExcel};
    e.typedPaid = &csXsje;
    e.addNeedsWarehouse = true;

    PendingTabSetup p = pendingTabFor(customers);
    p.note = QStringLiteral("说明：“待审核”的销售单不会使库存减少，不影响帐务，且允许修改。“已审核”的单据会影响帐务，且不允许修改。");
    p.columns = kPendingColumns;
    p.lineColumns = kPendingLineColumns;
    p.partnerColumn = P_KH;
    p.partnerSnColumn = P_KHSN;
    p.warehouseSnColumn = P_CKSN;
    p.lineIdColumn = L_ID;
    p.lineGoodsColumn = L_GSN;
    p.linesSql = salePendingLinesSql();
    p.listSql = salePendingListSql;
    p.recompute = updateSaleAmounts;
    p.list.title = QStringLiteral("销售审核单据清单");
    const int d = qBound(0, jeDigits, 6);
    // Shares of the portrait width: numbers and dates keep all their characters.
    p.list.columns = {{"单据号", "gl_djh", 38},           {"开单日期", "ls_xsrq", 28},       {"客户名称", "kh_name", 34},
                      {"仓库", "ck_name", 22},            {"应收金额", "ls_yfje", 24, d, true}, {"实收金额", "ls_sfje", 24, d, true},
                      {"经办人", "u_name", 28},           {"操作员", "a_name", 18},          {"原始单号", "gl_djh2", 34}};
    p.list.landscape = false;
    p.list.stretch = true;
    p.listCount = true;
    p.exportTitle = QStringLiteral("待审核销售单");
    p.lineButtons = {btnGift2};

    QWidget* entry = buildEntryTab(e);
    QWidget* pending = buildPendingTab(p);
    setUpTabs(entry, QStringLiteral("商品销售"), pending, QStringLiteral("待审核销售单"));

    tkh = tpartner;
    btnSeleKh = btnSelePartner;
    dateXs = dateDoc;
    gridXssp = gridLines;
    panelKh = panelPartner;
    tkh2 = tpartner2;
    chkAllKh = chkAllPartners;
    lShKh = lShPartner;
    panelKh2 = panelPartner2;
    panelKh->onAdd = [this] { guard([this] { addCustomerClick(); }); };
    panelKh->onModify = [this] { guard([this] { modifyCustomerClick(); }); };
}

// ---------------------------------------------------------------- activation

void TF_Spxs::setEntryButtons(bool hasLines)
{
    DocWindow::setEntryButtons(hasLines);
    // The customer may change again once there are no lines.
    if (!hasLines) {
        tkh->setEnabled(true);
        btnSeleKh->setEnabled(true);
    }
}

void TF_Spxs::FormActivate()
{
    if (!beginActivate())
        return;
    buyerName.clear();
    buyerCardNo.clear();
    showDefaultPartner();
    fillWarehouseCombo();
    lsn->setText(docOpeningNumber(kind()));
    showEntryLines();
    updateBottomJe();
    fillCustomerHandlerCombo(comUser);
    endActivate(QStringLiteral("xs"));
    applyVisibility();
    ttm->setFocus();
}

void TF_Spxs::applyVisibility()
{
    const bool price = rightSj;
    const bool tax = isPriceVisible(csHs, QStringLiteral("xs"));
    const bool discount = isTrue(csJhzk);
    const bool rx = isTrue(csBarcode);
    applyCommonVisibility(price, csDjsh != QLatin1String("0"));

    for (int c : {E_DJ, E_ZJE})
        showGridColumn(gridXssp, c, price);
    for (int c : {E_JE, E_TAX, E_TAXDJ, E_TAXJE})
        showGridColumn(gridXssp, c, tax && price);
    showGridColumn(gridXssp, E_DZL, discount);
    showGridColumn(gridXssp, E_ZHJ, discount);
    showGridColumn(gridXssp, E_LSJ, isTrue(csLsj));
    for (int c : {E_CF, E_CFSM, E_XM, E_CARD})
        showGridColumn(gridXssp, c, rx);
    btnPrintList->setEnabled(price);

    for (int c : {L_CBJ, L_ZCB})
        showGridColumn(gridShsp, c, rightCbj);
    for (int c : {L_DJ, L_ZJE})
        showGridColumn(gridShsp, c, price);
    for (int c : {L_JE, L_TAX, L_TAXDJ, L_TAXJE})
        showGridColumn(gridShsp, c, tax && price);
    showGridColumn(gridShsp, L_DZL, discount);
    showGridColumn(gridShsp, L_LSJ, isTrue(csLsj));
    for (int c : {L_CF, L_CFSM, L_XM, L_CARD})
        showGridColumn(gridShsp, c, rx);
}

// ---------------------------------------------------------------- entry

void TF_Spxs::barcodeEnter()
{
    const QString code = ttm->text().trimmed();
    if (code.isEmpty())
        return;
    const ScanOutcome o = scanSaleBarcode(code, warehouseSn(), curKhSn, [this](const QString& q) { return ask(q); });
    if (!o.goods) {
        passes(o.refusal);
        return;
    }
    // A prescription goods opens the editor for its buyer.
    const QString date = dateXs->date().toString(QStringLiteral("yyyy-MM-dd"));
    scannedLineAdded(addSaleScannedLine(number(), date, *o.goods, buyerName, buyerCardNo), openEditorAfterScan || !o.goods->cfsm.isEmpty());
}

TF_Spxs_Sele* TF_Spxs::editor()
{
    if (!m_editor) {
        kept(m_editor)->buyerName = &buyerName;
        m_editor->buyerCardNo = &buyerCardNo;
    }
    return m_editor;
}

void TF_Spxs::editLine(const HandOff& h)
{
    TF_Spxs_Sele* e = editor();
    e->handOff = h;
    modeFlag = h.modeFlag == LineTarget::PendingLine ? QStringLiteral("spxs_modish") : QStringLiteral("spxs");
    curGoodsSn = h.curGoodsSn;
    e->FormActivate();
    runForTab(*e, h.modeFlag == LineTarget::PendingLine ? DocTab::Pending : DocTab::Entry);
    modeFlag.clear();
    curGoodsSn.clear();
}

QString TF_Spxs::addGoods(const HandOff& h)
{
    TF_Spxs_Add* p = picker();
    p->handOff = h;
    p->FormActivate();
    runForTab(*p, h.djFlag);
    return p->handOff.djh;
}

TF_Spxs_Add* TF_Spxs::picker()
{
    if (!m_picker) {
        kept(m_picker)->buyerName = &buyerName;
        m_picker->buyerCardNo = &buyerCardNo;
    }
    return m_picker;
}

bool TF_Spxs::saveChecks(DocEntryHeader& h, bool& approveNow)
{
    if (!passes(saleSaveRefusal(lineCount(), tkh->text(), h.partnerSn, comUser->currentText(), comCk->currentText()))
        || !askStockNotice(saleSaveStockNotice(number(), warehouseSn()), this) || !confirmSave())
        return false;
    // The batch test of the approval on saving is asked before anything is written; a refusal
    // or a No leaves the sale pending.
    approveNow = approveNow && askStockNotice(saleApprovalStockNotice(number(), warehouseSn()), this);
    return true;
}

void TF_Spxs::saveDocument(const DocEntryHeader& h, bool approveNow) { saveSpxs(number(), h, approveNow); }

bool TF_Spxs::setPrinPara(const QString& djh, const QString& flag)
{
    const QString tmpl = kind().printTemplate(true);
    if (!loadReportTemplate(report, tmpl, this))
        return false;
    if (flag == QLatin1String("2")) {
        setFrxPara(report, djh, kind().print.variables);
    } else {
        setEntryPrintVariables(QStringLiteral("kh"), QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"), curKhSn);
        const double khqk = getYsyfkLastJe(curKhSn, QStringLiteral("kh"));
        report.setVariable(QStringLiteral("khqk"), fixed2(khqk));
        report.setVariable(QStringLiteral("ljqkje"), fixed2(khqk + tyfje->value() - tsfje->value()));
    }
    openPrinData(report, djh, kind().prefix);
    return true;
}

void TF_Spxs::btnExportEntryClick() { exportGrid(gridXssp, QStringLiteral("商品销售单"), number()); }

void TF_Spxs::partnerChosen()
{
    if (csXsyh == QLatin1String("1"))
        fillCustomerHandlerCombo(comUser);
}

void TF_Spxs::addCustomerClick()
{
    TF_Khgl_Add* d = kept(m_khAdd);
    d->FormActivate();
    runModal(*d);
    panelKh->filter(panelKh->search->text());
}

void TF_Spxs::modifyCustomerClick() { modifyLookupCustomer(panelKh, m_khModi, this, runModal); }

// ---------------------------------------------------------------- pending tab

std::unique_ptr<TF_DocCheck> TF_Spxs::newCheckDialog() { return std::make_unique<TF_Spxs_Check>(this); }

TF_ModiDateHeader* TF_Spxs::newDateDialog() { return new TF_ModiDateXs(this); }
