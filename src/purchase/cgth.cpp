/*
 * Builds the purchase return window and carries a return from entry to saving. The constructor
 * fills one setup for the entry tab and one for the pending tab, and the base window builds both
 * and calls back into the overrides here for goods, line edits, checks and the save. A whole
 * receipt comes in through applyZdth, either from the query dialog or from takeWholeReturn, and
 * its source is remembered in the base. That memory links the steps: the activation spares a
 * header filled from it, the save passes it on, and saving or closing drops it.
 */
#include "purchase/cgth.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/doc/pendingmoney.h"
#include "core/doc/dockinds.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/doc/modidate.h"
#include "core/doc/partnerside.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/values.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "purchase/cgjh.h"
#include "purchase/cgth_add.h"
#include "purchase/cgth_check.h"
#include "purchase/cgth_sele.h"
#include "purchase/importsource.h"
#include "purchase/jthcx.h"
#include "purchase/purchaserules.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Same order as the select list of linesSql in the constructor, from g_sn to the hidden id at the
// end. lineIdColumn is looked up in this list, so a column added here needs its field at the same
// place in the select.
const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 75},      {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 40},
    {"gg_name", "规格型号", K::Text, 100},  {"color_name", "批准文号", K::Text, 110}, {"g_yjlx", "药剂类型", K::Text, 60},
    {"th_dj", "单价", K::Amount, 70, S::Cost},           {"th_sl", "数量", K::Quantity, 60, true},
    {"th_je", "金额", K::Amount, 80, true, S::Tax},      {"th_tax", "税率", K::Rate, 45, S::Tax},
    {"th_taxdj", "含税单价", K::Amount, 70, S::Tax},     {"th_taxje", "税额", K::Amount, 70, true, S::Tax},
    {"th_zje", "总金额", K::Amount, 85, true, S::Cost},  {"t_scrq", "生产日期", K::Text, 80},
    {"t_ph", "生产批号", K::Text, 80},      {"t_yxq", "有效期至", K::Text, 65},    {"t_mjph", "灭菌批号", K::Text, 70},
    {"g_sccs", "生产厂商", K::Text, 160},   {"id", "id", K::Hidden},
};

// Built on first use: the kit reads the schema's table descriptions, statics of another file.
const QList<GridColumn>& pendingListColumns()
{
    // The money columns come from pendingMoney and sit between the warehouse and the handler. The
    // three hidden columns at the end carry the codes behind the supplier, warehouse and handler
    // names shown.
    static const QList<GridColumn> columns =
    QList<GridColumn>{{"gl_djh", "单据号", K::Text, 115}, {"th_thrq", "开单日期", K::Text, 80}, {"ghs_name", "供货商", K::Text, 160},
                      {"ck_name", "仓库名称", K::Text, 80}}
    + pendingMoney(cgthKind(), S::Cost).columns
    + QList<GridColumn>{{"u_name", "经办人", K::Text, 60}, {"a_name", "操作员", K::Text, 60}, {"th_note", "备注", K::Text, 180},
                        {"ghs_sn", "ghs_sn", K::Hidden},   {"ck_sn", "ck_sn", K::Hidden},     {"u_sn", "u_sn", K::Hidden}};
    return columns;
}

// Lines of a saved return: they start with the document number, which the entry list lacks, and
// leave out the approval number and the manufacturer. The select behind them is
// cgthPendingLinesSql, so a change of columns concerns both.
const QList<GridColumn> kPendingLineColumns = {
    {"gl_djh", "单据号", K::Text, 110},     {"g_sn", "商品编号", K::Text, 75},     {"g_name", "商品名称", K::Text, 150},
    {"dw_name", "单位", K::Text, 40},       {"gg_name", "规格型号", K::Text, 100}, {"g_yjlx", "药剂类型", K::Text, 60},
    {"th_dj", "单价", K::Amount, 70, S::Cost},           {"th_sl", "数量", K::Quantity, 60, true},
    {"th_je", "金额", K::Amount, 80, true, S::Tax},      {"th_tax", "税率", K::Rate, 45, S::Tax},
    {"th_taxdj", "含税单价", K::Amount, 70, S::Tax},     {"th_taxje", "税额", K::Amount, 70, true, S::Tax},
    {"th_zje", "总金额", K::Amount, 85, true, S::Cost},  {"t_scrq", "生产日期", K::Text, 80},
    {"t_ph", "生产批号", K::Text, 80},      {"t_yxq", "有效期至", K::Text, 65},    {"t_mjph", "灭菌批号", K::Text, 70},
    {"id", "id", K::Hidden},
};

}  // namespace

TF_Cgth::TF_Cgth(QWidget* parent) : ReturnWindow(cgthKind(), noticeIntoCgthPicker(), false, true, parent)
{
    setObjectName(QStringLiteral("TF_Cgth"));
    setWindowTitle(QStringLiteral("采购退货"));
    resize(1180, 720);

    // Both buttons are made before the entry setup because e.afterAdd takes their pointers, which
    // are unset until here.
    btnZdth = makeButton(this, "btnZdth", QStringLiteral("整单退货"));
    btnTzd = makeButton(this, "btnTzd", QStringLiteral("导入退货通知单"));

    const PartnerSide suppliers = supplierSide();
    EntryTabSetup e = returnEntryTab(suppliers);
    e.warehouse = QStringLiteral("出货仓库：");
    e.date = QStringLiteral("退货日期：");
    e.paidNote = QStringLiteral("余款记入应付帐款");
    e.account = QStringLiteral("同时选择收款账户：");
    e.grid = kEntryColumns;
    // The placeholders written here are the document number and the operator's name, and
    // docStationLine narrows the rows further. The plain join shows a line only while its goods is
    // in jxc_goods; ordering by id keeps the lines in the order they were stored.
    e.linesSql = QStringLiteral("select b.g_sn,a.g_name,b.dw_name,a.gg_name,a.color_name,a.g_yjlx,b.th_dj,b.th_sl,b.th_je,b.th_tax,b.th_taxdj,"
                                "b.th_taxje,b.th_zje,b.t_scrq,b.t_ph,b.t_yxq,b.t_mjph,a.g_sccs,b.id from jxc_goods a,jxc_thsp b "
                                "where a.g_sn=b.g_sn and b.gl_djh=? and b.a_name=? and ") + docStationLine(QStringLiteral("b.")) + QStringLiteral(" order by b.id");
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.afterAdd = {btnZdth, btnTzd};
    // The picker selects its goods by supplier as well as warehouse (handOff.partnerSn), so a
    // supplier has to be there before goods are added.
    e.addNeedsPartner = QStringLiteral("请选择供货商！");
    e.paidFollowsPayable = true;

    PendingTabSetup p = returnPendingTab(suppliers);
    p.note = QStringLiteral("说明：“待审核”的退货单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。"
                            "“已审核”状态的单据不允许再修改，“待审核”的允许修改。");
    p.useColumns(kind(), pendingListColumns(), kPendingLineColumns);
    // The SQL text is produced here once, while the five rules below are handed over as functions
    // for the tab to call when it needs them.
    p.linesSql = cgthPendingLinesSql();
    p.listSql = cgthPendingListSql;
    p.recompute = updateCgthAmounts;
    p.remove = deletePendingCgth;
    p.removeLine = deleteCgthPendingLine;
    p.redate = redatePendingCgth;
    p.list.title = QStringLiteral("采购退货审核单据清单");
    // Decimals of the printed amounts, held between 0 and 6: a jeDigits of 8 prints 6, one of -1
    // prints 0. The value is copied into the setup, so a later change of jeDigits does not reach a
    // window already built.
    const int d = qBound(0, jeDigits, 6);
    p.list.columns = {{"单据号", "gl_djh", 32},         {"开单日期", "th_thrq", 22},         {"供货商", "ghs_name", 50},
                      {"仓库", "ck_name", 25},          {"应付金额", "th_yfje", 24, d, true}, {"实付金额", "th_sfje", 24, d, true},
                      {"经办人", "u_name", 20},         {"操作员", "a_name", 20},            {"付款方式", "th_kmmc", 28}};
    p.list.landscape = true;
    p.list.stretch = false;

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    setUpTabs(entry, QStringLiteral("采购退货"), pending, QStringLiteral("待审核退货单"));
    tnote->setMaxLength(100);  // the header keeps 200, the entry takes at most 100
    tfpno->setMaxLength(32);

    connect(btnZdth, &QPushButton::clicked, this, [this] { guard([this] { btnZdthClick(); }); });
    connect(btnTzd, &QPushButton::clicked, this, [this] { guard([this] { importNotice(); }); });
}

// ---------------------------------------------------------------- activation

void TF_Cgth::FormActivate()
{
    // A whole receipt handed over by the purchase query, or a notice imported, keeps the header it filled.
    const bool handedOver = headFromSource();
    // handedOver is read once, before beginActivate, and used again below, so both places decide
    // on the same state. When beginActivate refuses, nothing of the window is refreshed.
    if (!beginActivate(handedOver))
        return;
    if (!handedOver) {
        showDefaultPartner();
        lsn->setText(docOpeningNumber(kind()));
        fillHandlerCombo();
        fillWarehouseCombo();
    }
    // Comes after the number is settled, by the lines above or by applyZdth, because the lines are
    // selected by that number.
    showEntryLines();
    pendingTab->tpartner2->clear();
    pendingTab->tkey2->clear();
    pendingTab->chkAllPartners->setChecked(false);
    endActivate(QStringLiteral("cg"));
    applyVisibility();
}

// Price and total are cost columns and follow rightCbj; amount, tax rate, taxed price and tax
// follow the tax setting instead. A user may therefore see one group without the other.
void TF_Cgth::applyVisibility()
{
    applyCommonVisibility(rightCbj, false);
    showColumnsFor({.cost = rightCbj, .tax = isPriceVisible(csHs, QStringLiteral("cj"))});
}

// The base sets its buttons first, so the rule for the supplier field and its select button has
// the last word.
void TF_Cgth::setEntryButtons(bool hasLines)
{
    ReturnWindow::setEntryButtons(hasLines);
    tpartner->setEnabled(!hasLines);
    btnSelePartner->setVisible(!hasLines);
}

// The window object can be opened again, and a source left behind would go with the next save,
// tying an unrelated return to the old receipt.
void TF_Cgth::done(int result)
{
    // A whole receipt not saved by now is not returned.
    forgetSources();
    ReturnWindow::done(result);
}

// ---------------------------------------------------------------- entry

QString TF_Cgth::addGoods(const HandOff& h) { return openOn(kept(m_picker), h); }

// m_editor starts null and is dereferenced here, so kept has to supply the dialog on first use. It
// stays for later lines, which is why its activation must reset what the previous line left.
bool TF_Cgth::editLine(const HandOff& h) { return editOn(*kept(m_editor), h); }

// Each check tells the first thing missing and stops. The query dialog then runs modally with this
// window's number and date, and its answer comes back in zdth, applied only when found is set.
void TF_Cgth::btnZdthClick()
{
    if (lineCount() > 0)
        return tell(QStringLiteral("请先保存本次的退货单据！"));
    if (tpartner->text().trimmed().isEmpty())
        return tell(QStringLiteral("请选择供货商！"));
    if (comCk->count() == 0)
        return tell(QStringLiteral("请选择仓库！"));
    if (comUser->count() == 0)
        return tell(QStringLiteral("请选择经办人！"));
    // topLevelWidgets also returns hidden windows, possibly the kept m_query itself, so only a
    // visible query counts as open.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TF_Jthcx*>(w) && w->isVisible())
            return tell(QStringLiteral("“进退货查询”已经打开，请先关闭“采购退货”窗口再选择退货单据！"));
    }
    // The dialog is reused, so the last answer is cleared first; otherwise closing it without a
    // choice would apply the previous receipt again.
    TF_Jthcx* query = kept(m_query);
    query->zdth = {};
    query->returnWindowNumber = number();
    query->returnWindowDate = dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"));
    runModal(*query);
    // Number and date are handed over for this one run and taken back, so that a later use of the
    // dialog does not see them.
    query->returnWindowNumber.clear();
    query->returnWindowDate.clear();
    if (query->zdth.found)
        applyZdth(query->zdth);
}

void TF_Cgth::applyZdth(const ZdthPrepared& p)
{
    lsn->setText(p.number);
    tpartner->setText(p.ghsName);
    setPartnerSn(p.ghsSn);
    // Remembers the receipt, which saveDocument reads back through wholeReturnSource.
    returnWhole(p.source);
    // The combos are filled before the names are looked up. A name no longer listed gives findText
    // -1, which leaves the combo without a choice, and the save checks then receive an empty text.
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
    // Last, when the number is in place: p.number may differ from the one shown before, and the
    // lines belong to it.
    showEntryLines();
}

bool TF_Cgth::takeWholeReturn(const QString& receipt)
{
    // Not shown yet: the number and date its activation would show.
    const QString shown = number().isEmpty() ? docOpeningNumber(kind()) : number();
    if (!mayReplaceEntry(shown))
        return false;
    // The return is dated today, whereas the button's path passes the date shown in the window.
    // The clerk has agreed to lose the lines in the entry before anything is prepared.
    const ZdthPrepared p = prepareZdth(receipt, shown, today());
    if (!p.refusal.isEmpty())
        tell(p.refusal);
    if (p.found)
        applyZdth(p);
    return p.found;
}

// The order matters: refusals come first, then the stock notice, then the final confirmation, and
// each runs only when the one before it passed. The header and the approve flag are left as given.
bool TF_Cgth::saveChecks(DocEntryHeader&, bool&)
{
    return passes(cgthSaveRefusal(lineCount(), tpartner->text(), comUser->currentText(), comCk->currentText()))
           && askStockNotice(cgthSaveStockNotice(number(), warehouseSn()), this) && confirmSave();
}

void TF_Cgth::saveDocument(const DocEntryHeader& h, bool approveNow)
{
    saveCgth(number(), entryFigures(), h, approveNow, wholeReturnSource());
    // Reached only when saveCgth did not throw, so after a failed save the receipt is still known
    // and the clerk can save again.
    forgetSources();
}

// ---------------------------------------------------------------- pending tab

std::unique_ptr<TF_DocCheck> TF_Cgth::newCheckDialog() { return std::make_unique<TF_Cgth_Check>(this); }

