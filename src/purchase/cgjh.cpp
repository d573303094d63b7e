/*
 * Sets the document window kit up for purchase receipts. The constructor fills one setup for the
 * entry tab and one for the pending tab with captions, columns and SQL, and the kit builds both
 * tabs from them. Scanned or imported lines are kept under the number shown and read back with the
 * entry tab's query. On saving, saveChecks settles the supplier and asks the operator's consent
 * before saveDocument passes the header and figures on. The remaining overrides supply the kit
 * with the dialogs, print data and column visibility of a receipt.
 */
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

#include "core/doc/pendingmoney.h"
#include "core/doc/approval.h"
#include "core/doc/approvalquestions.h"
#include "core/ui/combos.h"
#include "core/doc/dockinds.h"
#include "core/doc/supplierapproval.h"
#include "core/doc/partnerside.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/ui/goodschoice.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/reportpreview.h"
#include "purchase/cgjh_add.h"
#include "purchase/cgjh_check.h"
#include "purchase/cgjh_sele.h"
#include "purchase/importsource.h"
#include "purchase/modidatejh.h"
#include "purchase/purchaserules.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// The columns stand in the same order as the select list of e.linesSql, 21 in both, with the
// hidden id last. Add, move or remove one in both places together.
const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 75},      {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 40},
    {"gg_name", "产品规格", K::Text, 100},  {"g_yjlx", "药剂类型", K::Text, 60},   {"jh_sl", "数量", K::Quantity, 60, true},
    {"jh_dj", "单价", K::Amount, 70, S::Cost},           {"jh_dzl", "折扣", K::Rate, 45, S::Discount},
    {"dj", "折后价", K::Amount, 70, S::Discount},        {"jh_je", "金额", K::Amount, 80, true, S::Tax},
    {"jh_tax", "税率", K::Rate, 45, S::Tax},             {"jh_taxdj", "含税单价", K::Amount, 70, S::Tax},
    {"jh_taxje", "税额", K::Amount, 70, true, S::Tax},   {"jh_zje", "总金额", K::Amount, 85, true, S::Cost},
    {"color_name", "批准文号", K::Text, 120}, {"t_ph", "产品批号", K::Text, 80},   {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 65},     {"t_mjph", "灭菌批号", K::Text, 70},   {"g_sccs", "生产厂商", K::Text, 160},
    {"id", "id", K::Hidden},
};

// Built on first use: the kit reads the schema's table descriptions, statics of another file.
const QList<GridColumn>& pendingListColumns()
{
    // The kit's money columns go in between the warehouse and the freight, so the position of
    // every column after ck_name depends on how many pendingMoney returns. Look those columns up
    // by name, as the constructor does, never by a fixed number.
    static const QList<GridColumn> columns =
    QList<GridColumn>{{"j_sn", "单据号", K::Text, 115}, {"j_jhrq", "开单日期", K::Text, 80}, {"ghs_name", "供货商", K::Text, 140},
                      {"ck_name", "仓库名称", K::Text, 80}}
    + pendingMoney(cgjhKind(), S::Cost).columns
    + QList<GridColumn>{{"j_yf", "运费", K::Amount, 60, true}, {"j_bzf", "包装费", K::Amount, 60, true}, {"j_yffs", "付费方式", K::Text, 75},
                        {"a_name", "操作员", K::Text, 60},     {"u_name", "经办人", K::Text, 60},     {"j_sn2", "原始单号", K::Text, 115},
                        {"j_note", "备注", K::Text, 150},      {"ghs_sn", "ghs_sn", K::Hidden},       {"ck_sn", "ck_sn", K::Hidden},
                        {"u_sn", "u_sn", K::Hidden}};
    return columns;
}

// Keeps the order of the select list in p.linesSql, 20 columns in both. g_sn appears twice, shown
// as the second column and hidden as the last, so a lookup by that name can mean either.
const QList<GridColumn> kPendingLineColumns = {
    {"j_sn", "单据号", K::Text, 110},       {"g_sn", "商品编号", K::Text, 75},     {"g_name", "商品名称", K::Text, 150},
    {"gg_name", "规格型号", K::Text, 100},  {"dw_name", "单位", K::Text, 40},      {"jh_dj", "单价", K::Amount, 70, S::Cost},
    {"jh_dzl", "折扣", K::Rate, 45, S::Discount},        {"dj", "折后价", K::Amount, 70, S::Discount},
    {"jh_sl", "数量", K::Quantity, 60, true},            {"jh_je", "金额", K::Amount, 80, true, S::Tax},
    {"jh_tax", "税率", K::Rate, 45, S::Tax},             {"jh_taxdj", "含税单价", K::Amount, 70, S::Tax},
    {"jh_taxje", "税额", K::Amount, 70, true, S::Tax},   {"jh_zje", "总金额", K::Amount, 85, true, S::Cost},
    {"t_ph", "生产批号", K::Text, 80},      {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期", K::Text, 65},
    {"t_mjph", "灭菌批号", K::Text, 70},    {"id", "id", K::Hidden},               {"g_sn", "g_sn", K::Hidden},
};

}  // namespace

TF_Cgjh::TF_Cgjh(QWidget* parent) : DocWindow(cgjhKind(), parent)
{
    setObjectName(QStringLiteral("TF_Cgjh"));
    setWindowTitle(QStringLiteral("采购进货"));
    resize(1180, 720);

    // F7 opens the menu of sources, as the other windows' imports take their key.
    btnImport = makeButton(this, "btnImport", captionWithKey(QStringLiteral("导入订单、计划单"), Qt::Key_F7));
    // Comes after the caption, because setting a button's text replaces its shortcut with the
    // text's own mnemonic or none. Changing the caption later would need the key set again.
    btnImport->setShortcut(Qt::Key_F7);
    // The button is the menu's parent because setMenu takes no ownership; the menu is then freed
    // with the button.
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
    // Takes the receipt number, then the operator's name. docStationLine has to return a
    // condition, since its text follows an "and". The discounted price is computed here rather
    // than read: a price of 10 at a rate of 0.9 gives 9. A line whose goods are gone from
    // jxc_goods drops out of the join.
    e.linesSql = QStringLiteral("select b.g_sn,a.g_name,b.dw_name,a.gg_name,a.g_yjlx,b.jh_sl,b.jh_dj,b.jh_dzl,b.jh_dj*b.jh_dzl as dj,b.jh_je,"
                                "b.jh_tax,b.jh_taxdj,b.jh_taxje,b.jh_zje,a.color_name,b.t_ph,b.t_scrq,b.t_yxq,b.t_mjph,a.g_sccs,b.id "
                                "from jxc_goods a,jxc_jhsp b where a.g_sn=b.g_sn and b.j_sn=? and b.a_name=? and ") + docStationLine(QStringLiteral("b.")) + QStringLiteral(" order by b.id");
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.menu = {QStringLiteral("新增商品(&V)"), QStringLiteral("修改商品(&W)"), QStringLiteral("删除商品(&X)"), QStringLiteral("打印单据(&Y)"),
              QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")};
    e.beforeSave = {btnImport};
    e.typedPaid = &csCgje;

    PendingTabSetup p = pendingTabFor(suppliers);
    p.note = QStringLiteral("说明：“待审核”的采购单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。"
                            "“已审核”状态的单据不允许再修改，“待审核”的允许修改。");
    p.useColumns(kind(), pendingListColumns(), kPendingLineColumns);
    // Found by name because the money columns ahead of them shift their positions.
    for (const char* f : {"j_yf", "j_bzf", "j_yffs"})
        p.freightColumns << gridColumn(pendingListColumns(), f);
    p.sourceNumberColumn = gridColumn(pendingListColumns(), "j_sn2");
    // Takes the receipt number alone, without the operator and station conditions of the entry
    // query, so a saved receipt shows its lines whoever entered them.
    p.linesSql = QStringLiteral("select a.j_sn,a.g_sn,b.g_name,b.gg_name,a.dw_name,a.jh_dj,a.jh_dzl,a.jh_dj*a.jh_dzl as dj,a.jh_sl,a.jh_je,"
                                "a.jh_tax,a.jh_taxdj,a.jh_taxje,a.jh_zje,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.id,a.g_sn "
                                "from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.j_sn=? order by a.id");
    p.listSql = pendingListSql;
    p.recompute = updatePendingAmounts;
    p.list.title = QStringLiteral("采购审核单据清单");
    // Keeps the decimals of the two printed amounts within 0 to 6: a setting of 8 prints 6. The
    // value is taken when the window is built, so a later change of jeDigits does not reach this
    // list.
    const int d = qBound(0, jeDigits, 6);
    p.list.columns = {{"单据号", "j_sn", 32},         {"开单日期", "j_jhrq", 22},     {"供货商", "ghs_name", 50},
                      {"仓库", "ck_name", 25},        {"应付金额", "j_yfje", 24, d, true}, {"实付金额", "j_sfje", 24, d, true},
                      {"经办人", "u_name", 20},       {"操作员", "a_name", 20},       {"原始单号", "j_sn2", 28}};
    p.list.landscape = true;
    p.list.stretch = false;
    p.exportTitle = QStringLiteral("待审核采购单");

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    setUpTabs(entry, QStringLiteral("采购进货"), pending, QStringLiteral("待审核采购单"));
    m_userButtonFocus << comJsfs;
}

// ---------------------------------------------------------------- activation

void TF_Cgjh::setEntryButtons(bool hasLines)
{
    // An entry without lines no longer stems from an order or plan, so its source number goes too;
    // otherwise the next receipt could be saved with a stale one.
    DocWindow::setEntryButtons(hasLines);
    if (!hasLines)
        tdjh2->clear();
}

QString TF_Cgjh::resolvedSupplier() const { return resolveSupplier(tpartner->text(), partnerSn()); }

void TF_Cgjh::FormActivate()
{
    // False means the entry on screen stays, so the focus and columns are left as they are.
    if (!activateNewEntry(QStringLiteral("cg")))
        return;
    applyVisibility();
    ttm->setFocus();
}

void TF_Cgjh::applyVisibility()
{
    // The discount needs both its setting and the cost right, since the rate and the discounted
    // price together give the purchase price away. With the setting on but no cost right, the
    // discount columns stay hidden. The tax columns follow their own setting.
    const bool cost = rightCbj;
    applyCommonVisibility(cost, csDjsh == QLatin1String("0"));
    showColumnsFor({.cost = cost, .tax = isPriceVisible(csHs, QStringLiteral("cj")), .discount = isTrue(csJhzk) && cost});
}

// ---------------------------------------------------------------- entry

void TF_Cgjh::barcodeEnter()
{
    const QString code = ttm->text().trimmed();
    if (code.isEmpty())
        return;
    // No goods comes back both when nothing matches and when the operator closes the choice among
    // several; scanChoiceCancelled tells the two apart, so only a real miss brings the message.
    const std::optional<ScannedGoods> goods = findGoodsByBarcode(code);
    if (!goods) {
        if (!scanChoiceCancelled())
            tell(QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
        return;
    }
    // Checked before the line is added, because addScannedLine stores it: a refused article leaves
    // nothing behind.
    if (!passes(firstBusinessRefusal(goods->gSn)))
        return;
    const QString date = dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"));
    scannedLineAdded(addScannedLine(number(), date, *goods, code), openEditorAfterScan);
}

// The supplier is resolved first, as the refusal and the approval question both work on
// h.partnerSn. Outright refusals come before the questions, so nobody answers for an entry that
// cannot be saved. Returning false keeps the entry unsaved.
bool TF_Cgjh::saveChecks(DocEntryHeader& h, bool& approveNow)
{
    h.partnerSn = resolvedSupplier();
    if (!passes(saveRefusal(lineCount(), tpartner->text(), h.partnerSn, comUser->currentText(), comCk->currentText())))
        return false;
    // The pre-filled 普通供货商 has not passed first-business approval: buying from it is a choice.
    const QString question = unapprovedSupplierQuestion(h.partnerSn);
    if (!question.isEmpty() && !Prompt::yesNo(question, Prompt::kInfoTitle, this))
        return false;
    // Saving settled at the amount paid already writes the shortfall off: No keeps the entry.
    if (!shortfallAgreed() || !confirmSave())
        return false;
    // Asked only when approval was wanted. A refusal here clears approveNow but still returns
    // true, so the receipt is saved and waits for approval.
    approveNow = approveNow && askStockNotice({untracedLinesQuestion(kind(), number()), true}, this);
    return true;
}

void TF_Cgjh::saveDocument(const DocEntryHeader& h, bool approveNow) { saveCgjh(number(), entryFigures(), h, approveNow); }

bool TF_Cgjh::setPrinPara(const QString& jSn, const QString& flag)
{
    // The cost right picks the template, so an operator without it prints from another layout than
    // one who has it.
    if (!loadReportTemplate(report, kind().printTemplate(rightCbj), this))
        return false;
    // "2" takes the variables from the stored receipt; any other flag takes them from the entry's
    // fields, whose header is not stored yet.
    if (flag == QLatin1String("2")) {
        setFrxPara(report, jSn, kind().print.variables);
    } else {
        setEntryPrintVariables(QStringLiteral("ghs"), QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"), partnerSn());
    }
    openPrinData(report, jSn, kind().prefix);
    return true;
}

void TF_Cgjh::importOrderClick()
{
    // Made at the first import and reused; the window is its parent and frees it.
    if (!m_orderImport)
        m_orderImport = new SourcePicker(orderIntoReceiptPicker(), this);
    SourcePicker* d = m_orderImport;
    // Refreshed at each opening, since the kept picker would otherwise work with the number of an
    // earlier entry.
    d->handOff = entryHandOff();
    if (runModal(*d) == QDialog::Accepted)
        applyImport(d->result);
    // The number may have moved; the lines are shown for it either way.
    openGridViewData(number());
}

void TF_Cgjh::importPlanClick()
{
    if (!m_planImport)
        m_planImport = new SourcePicker(planIntoReceiptPicker(), this);
    SourcePicker* d = m_planImport;
    d->handOff = entryHandOff();
    if (runModal(*d) == QDialog::Accepted)
        applyImport(d->result);
    openGridViewData(number());
}

void TF_Cgjh::applyImport(const SourceTaken& h)
{
    // An empty number means nothing was taken over, so the header fields keep what was typed.
    if (h.number.isEmpty())
        return;
    showSourceHeader(h);
    tyfje->setValue(h.yfje);
    tsfje->setValue(h.sfje);
    // Limits the source's settlement index to the entries offered: with four of them, 7 becomes 3
    // and -1 becomes 0.
    comJsfs->setCurrentIndex(qBound(0, h.jsfs, comJsfs->count() - 1));
    tdjh2->setText(h.source);
    // Freight and packing start at zero, so amounts typed before the import do not carry over to
    // the new content.
    tyf->setValue(0);
    tbzf->setValue(0);
    openGridViewData(number());
    setEntryButtons(true);
}

// ---------------------------------------------------------------- pending tab

std::unique_ptr<TF_DocCheck> TF_Cgjh::newCheckDialog() { return std::make_unique<TF_Cgjh_Check>(this); }

TF_ModiDateHeader* TF_Cgjh::newDateDialog() { return new TF_ModiDateJh(this); }

QString TF_Cgjh::addGoods(const HandOff& h) { return openOn(kept(m_picker), h); }

// m_editor starts null and the result is dereferenced, so kept has to supply a dialog on the first
// call too.
bool TF_Cgjh::editLine(const HandOff& h) { return editOn(*kept(m_editor), h); }
