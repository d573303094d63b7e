/*
 * Sets up the goods sale window: an entry tab whose lines lie in jxc_lsxssp and a tab of pending
 * sales. Lines reach the entry by scan, picker, gift picker, copy of an order or Excel import;
 * after the last three the handlers here reread the grid and the totals, because the rows were
 * written outside it. Such a dialog may also come back with another document number, so the number
 * box is updated before the lines are read again. On saving, saveChecks asks its questions first
 * and saveDocument then hands the entry to saveSpxs.
 */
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

#include "core/doc/approval.h"
#include "core/doc/tilllines.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/ledger/ledgers.h"
#include "core/doc/partnerside.h"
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
#include "core/doc/pendingmoney.h"
#include "core/doc/pendingtab.h"
#include "core/doc/sourcelines.h"
#include "core/doc/sourcepicker.h"
#include "sales/salelinesrules.h"
#include "sales/spxs_add2.h"
#include "sales/spxs_import.h"
#include "sales/spxs_sele2.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

const QList<GridColumn> kEntryColumns = saleEntryColumns(true);

// Built on first use: the kit reads the schema's table descriptions, statics of another file.
const QList<GridColumn>& pendingListColumns()
{
    static const QList<GridColumn> columns = salePendingColumns(spxsKind(), true);
    return columns;
}

const QList<GridColumn> kPendingLineColumns = salePendingLineColumns(true);

QString fixed2(double v) { return QString::number(v, 'f', 2); }

}  // namespace

TF_Spxs::TF_Spxs(QWidget* parent) : SaleWindow(spxsKind(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs"));
    setWindowTitle(QStringLiteral("商品销售"));
    resize(1180, 720);

    // The buttons are made before the tab setups, since e.afterAdd and p.lineButtons below take
    // their pointers.
    btnGift = makeButton(this, "btnGift", QStringLiteral("添加赠品"));
    // F7 takes lines from another document, as the customer return's whole-sale return does.
    btnImportDd = makeButton(this, "btnImportDd", captionWithKey(QStringLiteral("导入销售订单"), Qt::Key_F7));
    btnImportDd->setShortcut(Qt::Key_F7);
    btnExcel = makeButton(this, "btnExcel", QStringLiteral("Excel"));
    auto* excelMenu = new QMenu(btnExcel);
    excelMenu->addAction(QStringLiteral("从Excel导入商品销售单(&E)"), this, [this] { guard([this] { btnExcelImportClick(); }); });
    excelMenu->addAction(QStringLiteral("导出商品销售单到Excel(&X)"), this, [this] { guard([this] { btnExportEntryClick(); }); });
    btnExcel->setMenu(excelMenu);
    btnGift2 = makeButton(this, "btnGift2", QStringLiteral("添加赠品"));
    connect(btnGift, &QPushButton::clicked, this, [this] { guard([this] { btnGiftClick(); }); });
    connect(btnGift2, &QPushButton::clicked, this, [this] { guard([this] { btnGiftPendingClick(); }); });
    connect(btnImportDd, &QPushButton::clicked, this, [this] { guard([this] { btnImportDdClick(); }); });

    const bool editCustomers = checkRight(QStringLiteral("qtcz"), 3);
    const PartnerSide customers = customerSide(editCustomers, editCustomers);
    EntryTabSetup e = saleEntryTab(customers);
    e.paid = QStringLiteral("实收金额：");
    e.account = QStringLiteral("同时选择收款账户：");
    e.freight = QStringLiteral("运         费：");
    e.packing = QStringLiteral("包   装   费：");
    e.invoiceNo = QStringLiteral("发票号：");
    e.invoiceColumn = QStringLiteral("ls_fpno");
    e.grid = kEntryColumns;
    // Fields follow the order of saleEntryColumns(true), with ls_zhje after ls_dzl and t_zp last.
    // The two placeholders are the document number and the operator name. Lines that tillOpenLine
    // matches are excluded, so the till's open lines do not show up in this entry.
    e.linesSql = QStringLiteral("select b.g_sn,a.g_name || coalesce(b.t_zp,'') as g_name,b.dw_name,a.gg_name,a.g_yjlx,"
                                "case when a.g_iscf<>0 then '是' else '' end as cf,b.ls_lsj,b.ls_dj,b.ls_dzl,b.ls_zhje,b.ls_sl,b.ls_je,"
                                "b.ls_tax,b.ls_taxdj,b.ls_taxje,b.ls_zje,a.color_name,b.t_scrq,b.t_ph,b.t_yxq,b.t_mjph,b.t_cfsm,b.ls_xm,"
                                "b.ls_cardno,a.g_sccs,b.id,b.t_zp from jxc_goods a,jxc_lsxssp b where a.g_sn=b.g_sn and b.gl_djh=? "
                                "and b.a_name=? and ") + docStationLine(QStringLiteral("b.")) + QStringLiteral(" and not (")
                 + tillOpenLine(QStringLiteral("b.")) + QStringLiteral(") order by b.id");
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.menu = {QStringLiteral("添加商品(&V)"), QStringLiteral("修改商品(&W)"), QStringLiteral("删除商品(&X)"), QStringLiteral("打印(&Y)"),
              QStringLiteral("打印单据(&W)"), QStringLiteral("预览单据(&X)")};
    e.afterAdd = {btnGift, btnImportDd, btnExcel};

    PendingTabSetup p = salePendingTab(customers, pendingListColumns(), kPendingLineColumns);
    p.note = QStringLiteral("说明：“待审核”的销售单不会使库存减少，不影响帐务，且允许修改。“已审核”的单据会影响帐务，且不允许修改。");
    // The freight columns are found by field in the finished list, because the money columns
    // before them come from pendingMoney.
    for (const char* f : {"ls_yf", "ls_bzf", "ls_yffs"})
        p.freightColumns << gridColumn(pendingListColumns(), f);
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
    p.exportTitle = QStringLiteral("待审核销售单");
    p.lineButtons = {btnGift2};

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    setUpTabs(entry, QStringLiteral("商品销售"), pending, QStringLiteral("待审核销售单"));
    panelPartner->onAdd = [this] { guard([this] { addCustomerClick(); }); };
    panelPartner->onModify = [this] { guard([this] { modifyCustomerClick(); }); };
}

// ---------------------------------------------------------------- activation

void TF_Spxs::setEntryButtons(bool hasLines)
{
    SaleWindow::setEntryButtons(hasLines);
    // The customer may change again once there are no lines.
    if (!hasLines) {
        tpartner->setEnabled(true);
        btnSelePartner->setEnabled(true);
    }
}

void TF_Spxs::applyVisibility()
{
    const bool price = rightSj;
    // The second argument is true for every csDjsh but "0", an empty one included.
    applyCommonVisibility(price, csDjsh != QLatin1String("0"));
    // Cost has its own right, rightCbj. The tax columns need the parameter csHs and the price
    // right together, so a user without rightSj sees none even when the parameter shows them.
    showColumnsFor({.cost = rightCbj,
                    .salePrice = price,
                    .tax = isPriceVisible(csHs, QStringLiteral("xs")) && price,
                    .discount = isTrue(csJhzk)});
    pendingTab->btnPrintList->setEnabled(price);

    showSaleColumns(kEntryColumns, kPendingLineColumns);
}

// ---------------------------------------------------------------- entry

TF_Spxs_Sele* TF_Spxs::editor() { return withBuyer(m_editor); }

bool TF_Spxs::editLine(const HandOff& h)
{
    // A gift line has its own editor: quantity and batch, never a price.
    if (getSqlValue(QStringLiteral("select t_zp from jxc_lsxssp where id=?"), {h.rowId}) == kGiftMark)
        return editOn(*giftEditor(), h);
    return editOn(*editor(), h);
}

// Made through kept without the buyer, unlike picker and editor: the gift dialogs are given no
// prescription buyer.
TF_Spxs_Add2* TF_Spxs::giftPicker() { return kept(m_giftPicker); }

TF_Spxs_Sele2* TF_Spxs::giftEditor() { return kept(m_giftEditor); }

TF_Spxs_Import* TF_Spxs::excelImport() { return kept(m_excel); }

void TF_Spxs::btnGiftClick()
{
    if (comCk->count() == 0) {
        tell(QStringLiteral("请添加仓库信息！"));
        return;
    }
    // openOn returns the number the dialog worked under. An empty result is ignored; a different
    // number replaces the one shown, or showEntryLines would read the old document.
    const QString moved = openOn(giftPicker(), entryHandOff());
    if (!moved.isEmpty() && moved != number())
        lsn->setText(moved);
    showEntryLines();
    updateBottomJe();
    if (comUser)
        comUser->setFocus();
}

void TF_Spxs::btnGiftPendingClick()
{
    if (pendingTab->currentNumber().isEmpty())
        return;
    openOn(giftPicker(), pendingTab->handOff());
    pendingTab->refreshAfterLineChange(m_pickerWrote);
}

void TF_Spxs::btnImportDdClick()
{
    // The copy follows the outbound parameter of the moment.
    SourcePicker picker({.objectName = QStringLiteral("TF_Spxs_ImportDD"),
                         .caption = QStringLiteral("导入销售订单"),
                         .take = &orderIntoSale(),
                         .warehouseLabel = QStringLiteral("收货仓库："),
                         .keyLabel = QStringLiteral("客户/单据号："),
                         .partnerCaption = QStringLiteral("客户名称"),
                         .warehouseCaption = QStringLiteral("仓库名称")},
                        this);
    // The picker lives on the stack, so its result has to be used before this method ends, as
    // applyOrderImport does by copying it into the boxes.
    picker.handOff = entryHandOff();
    if (runModal(picker) == QDialog::Accepted)
        applyOrderImport(picker.result);
    // Runs after a cancel too; after an import it reads under the new number, since
    // applyOrderImport has set the box by then.
    openGridViewData(number());
}

// Takes over the header of the copied order: number, handler, warehouse, note, customer and source
// number, then rereads lines and totals. An empty number means nothing was imported, and the entry
// stays untouched.
void TF_Spxs::applyOrderImport(const SourceTaken& h)
{
    if (h.number.isEmpty())
        return;
    lsn->setText(h.number);
    // The order's salesperson is offered even when not among the sales staff.
    fillComboSn(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    // Needs the full staff list loaded just above; a name not found gives -1 and an empty
    // selection, so nobody else is put in that person's place.
    comUser->setCurrentIndex(comUser->findText(h.uName));
    comCk->setCurrentIndex(comCk->findText(h.ckName));
    // The account is not taken from the import: the first one is proposed, and -1 clears the box
    // when there are none.
    if (comYhzh)
        comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    tnote->setText(h.note);
    showPartner(h.partnerSn, h.partnerName);
    // An imported order is settled at the amount received; the approval asks before it books a
    // shortfall as a discount.
    if (comJsfs)
        comJsfs->setCurrentIndex(0);
    if (tdjh2)
        tdjh2->setText(h.source);
    showEntryLines();
    // What the copied lines come to, by the sale's own totals.
    updateBottomJe();
}

void TF_Spxs::btnExcelImportClick()
{
    TF_Spxs_Import* d = excelImport();
    // The dialog is kept between runs, so number, date and warehouse are set anew before each
    // opening to replace those of the last run.
    d->setTarget(number(), dateDoc->date().toString(QStringLiteral("yyyy-MM-dd")), warehouseSn());
    runModal(*d);
    if (!d->number().isEmpty() && d->number() != number())
        lsn->setText(d->number());
    showEntryLines();
    updateBottomJe();
}

QString TF_Spxs::addGoods(const HandOff& h) { return openOn(picker(), h); }

TF_Spxs_Add* TF_Spxs::picker() { return withBuyer(m_picker); }

bool TF_Spxs::saveChecks(DocEntryHeader& h, bool& approveNow)
{
    // Each test can end the save: missing entries are refused first, then the stock notice may be
    // answered No. Both run before the money question, so a sale that fails here never gets that
    // far.
    if (!passes(saleSaveRefusal(lineCount(), tpartner->text(), h.partnerSn, comUser->currentText(), comCk->currentText()))
        || !askStockNotice(saleSaveStockNotice(number(), warehouseSn()), this))
        return false;
    // Saving settled at the amount received already spreads the shortfall over the lines or
    // writes its discount line: No goes back to the entry before anything is written.
    if (!shortfallAgreed() || !confirmSave())
        return false;
    // The batch test of the approval on saving is asked before anything is written; a refusal
    // or a No leaves the sale pending.
    approveNow = approveNow && askStockNotice(saleApprovalStockNotice(number(), warehouseSn()), this);
    return true;
}

void TF_Spxs::saveDocument(const DocEntryHeader& h, bool approveNow) { saveSpxs(number(), entryFigures(), h, approveNow); }

// Flag "2" prints a stored sale, with setFrxPara filling the variables by djh. Any other flag
// prints the entry, taking the partner and the amounts from the boxes on screen. The lines come
// through openPrinData in both cases. False is returned when the template could not be loaded.
bool TF_Spxs::setPrinPara(const QString& djh, const QString& flag)
{
    const QString tmpl = kind().printTemplate(true);
    if (!loadReportTemplate(report, tmpl, this))
        return false;
    if (flag == QLatin1String("2")) {
        setFrxPara(report, djh, kind().print.variables);
    } else {
        setEntryPrintVariables(QStringLiteral("kh"), QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"), partnerSn());
        const double khqk = getYsyfkLastJe(partnerSn(), QStringLiteral("kh"));
        report.setVariable(QStringLiteral("khqk"), fixed2(khqk));
        // The balance with this sale included: with 50 before, 100 receivable and 80 received it
        // prints "70.00".
        report.setVariable(QStringLiteral("ljqkje"), fixed2(khqk + tyfje->value() - tsfje->value()));
    }
    openPrinData(report, djh, kind().prefix);
    return true;
}

void TF_Spxs::btnExportEntryClick() { exportGrid(gridLines, QStringLiteral("商品销售单"), number()); }

void TF_Spxs::addCustomerClick()
{
    TF_Khgl_Add* d = kept(m_khAdd);
    // FormActivate readies the kept dialog before it is shown; the filter afterwards repeats the
    // current search, so a new customer appears only if it matches that text.
    d->FormActivate();
    runModal(*d);
    panelPartner->filter(panelPartner->search->text());
}

void TF_Spxs::modifyCustomerClick() { modifyLookupCustomer(panelPartner, m_khModi, this, runModal); }

// ---------------------------------------------------------------- pending tab

std::unique_ptr<TF_DocCheck> TF_Spxs::newCheckDialog() { return std::make_unique<TF_Spxs_Check>(this); }

// Returned as a bare pointer with the window as parent, while the check dialog above belongs to
// its caller through unique_ptr.
TF_ModiDateHeader* TF_Spxs::newDateDialog() { return new TF_ModiDateXs(this); }
