/*
 * Sets up the shared return window for customers: the constructor fills one setup for the entry
 * tab and one for the pending tab with columns, SQL and rule functions, and the base class calls
 * back through the overrides here. An entry grows line by line through the picker, or
 * takeWholeSale fills it at once on behalf of the sales query. In the second case the sale stays
 * remembered, so FormActivate leaves the head alone and saveDocument passes the sale on. Saving,
 * or closing the window, ends that state through forgetSources.
 */
#include "sales/xsth.h"
#include "sales/xsdjcx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "core/doc/tilllines.h"
#include "core/doc/dockinds.h"
#include "core/doc/pendingmoney.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/doc/partnerside.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/windowregistry.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "purchase/importsource.h"
#include "sales/salesui.h"
#include "sales/xsth_add.h"
#include "sales/xsth_check.h"
#include "sales/xsth_sele.h"
#include "sales/xsthrules.h"
#include "core/values.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Same order as the select list of e.linesSql in the constructor, because the id is found by its
// position, index 19 in both. A column added to one belongs at the same place in the other.
const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 75},      {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 40},
    {"gg_name", "商品规格", K::Text, 100},  {"th_lsj", "零售价", K::Amount, 65},   {"th_dj", "单价", K::Amount, 70, S::SalePrice},
    {"th_sl", "数量", K::Quantity, 60, true},            {"th_je", "金额", K::Amount, 80, true, S::Tax},
    {"th_tax", "税率", K::Rate, 50, S::Tax},             {"th_taxdj", "含税单价", K::Amount, 70, S::Tax},
    {"th_taxje", "税额", K::Amount, 70, true, S::Tax},   {"th_zje", "总金额", K::Amount, 85, true, S::SalePrice},
    {"g_yjlx", "药剂类型", K::Text, 60},    {"color_name", "批准文号", K::Text, 120}, {"t_ph", "生产批号", K::Text, 80},
    {"t_scrq", "生产日期", K::Text, 80},    {"t_yxq", "有效期至", K::Text, 65},    {"t_mjph", "灭菌批号", K::Text, 70},
    {"g_sccs", "生产厂商", K::Text, 160},   {"id", "id", K::Hidden},
};

// Built on first use: the kit reads the schema's table descriptions, statics of another file.
const QList<GridColumn>& pendingListColumns()
{
    // pendingMoney supplies the money columns in the middle, so the positions of the columns after
    // them depend on it; look those up by name, not by a fixed number. The three codes at the end
    // travel with the row without being displayed.
    static const QList<GridColumn> columns =
    QList<GridColumn>{{"gl_djh", "单据号", K::Text, 115}, {"th_xsrq", "开单日期", K::Text, 80}, {"kh_name", "客户名称", K::Text, 140},
                      {"ck_name", "仓库名称", K::Text, 80}}
    + pendingMoney(xsthKind(), S::SalePrice).columns
    + QList<GridColumn>{{"u_name", "经办人", K::Text, 60}, {"a_name", "操作员", K::Text, 60}, {"th_note", "备注", K::Text, 150},
                        {"kh_sn", "kh_sn", K::Hidden},     {"ck_sn", "ck_sn", K::Hidden},     {"u_sn", "u_sn", K::Hidden}};
    return columns;
}

// Unlike the entry list, this one carries the cost price and total cost, marked S::Cost so that
// they appear only with the cost right that applyVisibility passes on. The id comes first here,
// not last.
const QList<GridColumn> kPendingLineColumns = {
    {"id", "id", K::Hidden},                {"gl_djh", "单据号", K::Hidden},       {"g_sn", "商品编号", K::Text, 75},
    {"g_name", "商品名称", K::Text, 150},   {"gg_name", "规格型号", K::Text, 100}, {"dw_name", "单位", K::Text, 40},
    {"th_cbj", "成本价", K::Amount, 70, S::Cost},        {"th_lsj", "零售价", K::Amount, 65},
    {"th_dj", "单价", K::Amount, 70, S::SalePrice},      {"th_sl", "数量", K::Quantity, 60, true},
    {"th_zcb", "总成本", K::Amount, 80, true, S::Cost},  {"th_je", "金额", K::Amount, 80, true, S::Tax},
    {"th_tax", "税率", K::Rate, 50, S::Tax},             {"th_taxdj", "含税单价", K::Amount, 70, S::Tax},
    {"th_taxje", "税额", K::Amount, 70, true, S::Tax},   {"th_zje", "总金额", K::Amount, 85, true, S::SalePrice},
    {"t_ph", "生产批号", K::Text, 80},      {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期至", K::Text, 65},
    {"t_mjph", "灭菌批号", K::Text, 70},
};

// The received amount always follows the lines; what is not paid back stays receivable.
const QString kPaidFollows = QStringLiteral("0");


}  // namespace

TF_Xsth::TF_Xsth(QWidget* parent) : ReturnWindow(xsthKind(), noticeIntoXsthPicker(), true, false, parent)
{
    setObjectName(QStringLiteral("TF_Xsth"));
    setWindowTitle(QStringLiteral("顾客退货"));
    resize(1180, 700);

    // Both buttons must exist before the entry setup is filled, since e.afterAdd and e.beforeSave
    // take their pointers.
    btnZdth = makeButton(this, "btnZdth", QStringLiteral("整单退货(F7)"));
    btnImport = makeButton(this, "btnImport", QStringLiteral("导入退货通知单"));

    // The right is read once, at construction, and the same customer side then serves both tabs.
    const PartnerSide customers = customerSide(false, checkRight(QStringLiteral("qtcz"), 3));
    EntryTabSetup e = returnEntryTab(customers);
    e.warehouse = QStringLiteral("收货仓库：");
    e.date = QStringLiteral("收货日期：");
    e.paidNote = QStringLiteral("余款记入应收帐款");
    e.account = QStringLiteral("同时选择付款账户：");
    e.grid = kEntryColumns;
    // The placeholders take the document number and then the operator's name. The station
    // condition narrows the rows further, and the negated till condition keeps till returns out of
    // this entry. Ordering by id keeps the lines in a stable sequence from one refresh to the
    // next.
    e.linesSql = QStringLiteral("select a.g_sn,b.g_name,a.dw_name,b.gg_name,a.th_lsj,a.th_dj,a.th_sl,a.th_je,a.th_tax,a.th_taxdj,a.th_taxje,"
                                "a.th_zje,b.g_yjlx,b.color_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,b.g_sccs,a.id from jxc_xsthsp a,"
                                "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? and a.a_name=? and ") + docStationLine(QStringLiteral("a.")) + QStringLiteral(" and not (")
                 + tillReturnLine(QStringLiteral("a.")) + QStringLiteral(") order by a.id");
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.afterAdd = {btnZdth};
    e.beforeSave = {btnImport};
    // The setup keeps an address, not a copy, so the string must outlive the constructor. The
    // file-level constant does; a local string would leave a dangling pointer.
    e.typedPaid = &kPaidFollows;
    e.addNeedsWarehouse = true;
    e.addNeedsPartner = QStringLiteral("请选择客户！");

    PendingTabSetup p = returnPendingTab(customers);
    p.note = QStringLiteral("说明：“待审核”的退货单不会使库存变化，不影响帐务，且允许修改。“已审核”的单据会影响帐务，且不允许修改。");
    p.useColumns(kind(), pendingListColumns(), kPendingLineColumns);
    p.linesSql = xsthPendingLinesSql();
    p.listSql = xsthPendingListSql;
    // These functions tie the general pending tab to returns: it calls them to recompute, delete
    // and redate, so the rules stay out of the window.
    p.recompute = updateXsthAmounts;
    p.remove = deletePendingXsth;
    p.removeLine = deleteXsthPendingLine;
    p.redate = redatePendingXsth;
    p.list.title = QStringLiteral("销售退货待审核单据清单");
    // Limits the printed decimals to 0 through 6: a jeDigits of 2 stays 2, 8 becomes 6 and -1
    // becomes 0.
    const int d = qBound(0, jeDigits, 6);
    p.list.columns = {{"单据号", "gl_djh", 38},            {"开单日期", "th_xsrq", 28},        {"客户名称", "kh_name", 40},
                      {"仓库", "ck_name", 24},             {"应收金额", "th_yfje", 26, d, true}, {"实收金额", "th_sfje", 26, d, true},
                      {"经办人", "u_name", 24},            {"操作员", "a_name", 24}};
    p.list.landscape = false;
    p.list.stretch = true;

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    setUpTabs(entry, QStringLiteral("销售退货"), pending, QStringLiteral("待审核退货单"));
    panelPartner->onModify = [this] { guard([this] { modifyCustomerClick(); }); };
    // The click runs inside guard, as does the F7 key in keyPressEvent, so a failure is handled
    // alike on both ways in.
    connect(btnZdth, &QPushButton::clicked, this, [this] { guard([this] { btnZdthClick(); }); });
    connect(btnImport, &QPushButton::clicked, this, [this] { guard([this] { importNotice(); }); });
}

// ---------------------------------------------------------------- activation

void TF_Xsth::fillEntryCombos()
{
    fillWarehouseCombo();
    // The handler list is filled for the current customer, so partnerSn() has to be set before
    // this is called.
    fillCustomerHandlerCombo(comUser, partnerSn());
}

void TF_Xsth::FormActivate()
{
    // A whole-sale return keeps the head the sales query filled.
    const bool keepHead = headFromSource();
    // When the base declines the activation, nothing of the entry has been touched yet.
    if (!beginActivate(keepHead))
        return;
    // An ordinary return starts afresh. The default customer comes before fillEntryCombos, which
    // reads his number, and the selection button is shown again because takeWholeSale hides it.
    if (!keepHead) {
        showDefaultPartner();
        btnSelePartner->show();
        lsn->setText(docOpeningNumber(kind()));
        fillEntryCombos();
    }
    showEntryLines();
    endActivate(QStringLiteral("xs"));
    applyVisibility();
    // The whole return is the query's and needs its sales query.
    btnZdth->setEnabled(isWindowAvailable(QStringLiteral("TF_Xsdjcx")));
}

void TF_Xsth::applyVisibility()
{
    const bool price = rightSj;
    // The tax columns need the sale price right as well as the tax parameter. With csHs on but
    // rightSj off, tax is false and the columns stay hidden.
    const bool tax = price && isPriceVisible(csHs, QStringLiteral("xs"));
    applyCommonVisibility(price, false);
    // Runs before the two th_lsj calls at the end, so the retail price parameter has the last word
    // on that column.
    showColumnsFor({.cost = rightCbj, .salePrice = price, .tax = tax});
    // Without the tax columns the lines fill the window.
    gridLines->view()->horizontalHeader()->setStretchLastSection(!tax);
    // The printed list contains receivable and received amounts, so it needs the same right as the
    // prices on screen.
    pendingTab->btnPrintList->setEnabled(price);
    // The retail price follows the parameter alone.
    showGridColumn(gridLines, gridColumn(kEntryColumns, "th_lsj"), isTrue(csLsj));
    showGridColumn(pendingTab->gridShsp, gridColumn(kPendingLineColumns, "th_lsj"), isTrue(csLsj));
}

// The base sets its buttons first and the customer is locked on top of that. To change the
// customer of an entry, the clerk must first remove its lines.
void TF_Xsth::setEntryButtons(bool hasLines)
{
    ReturnWindow::setEntryButtons(hasLines);
    // All lines of a return share its customer and warehouse.
    tpartner->setEnabled(!hasLines);
    btnSelePartner->setEnabled(!hasLines);
}

// ---------------------------------------------------------------- entry

QString TF_Xsth::addGoods(const HandOff& h) { return openOn(kept(m_picker), h); }

// m_editor starts as nullptr, so kept() has to supply the dialog before it is dereferenced.
bool TF_Xsth::editLine(const HandOff& h) { return editOn(*kept(m_editor), h); }

bool TF_Xsth::saveChecks(DocEntryHeader&, bool&)
{
    // The confirmation is asked only after the refusals have passed, so the clerk is not asked
    // about a return that cannot be saved. The header and the approve flag are left as they came.
    return passes(xsthSaveRefusal(lineCount(), tpartner->text(), comUser->currentText(), comCk->currentText())) && confirmSave();
}

void TF_Xsth::saveDocument(const DocEntryHeader& h, bool approveNow)
{
    // wholeReturnSource() must be read before forgetSources clears it. If saveXsth throws, the
    // clearing is skipped, and a second attempt still knows which sale is being returned.
    saveXsth(number(), entryFigures(), h, approveNow, wholeReturnSource());
    // The sale is marked; the next entry is an ordinary return again.
    forgetSources();
}

void TF_Xsth::partnerChosen()
{
    // With any other setting the handler already chosen stays as it is when the customer changes.
    if (csXsyh == QLatin1String("1"))
        fillCustomerHandlerCombo(comUser, partnerSn());
}

void TF_Xsth::modifyCustomerClick() { modifyLookupCustomer(panelPartner, m_khModi, this, runModal); }

void TF_Xsth::btnZdthClick()
{
    // The method is public and F7 reaches it too, so a disabled button has to be respected here
    // and not only by the click.
    if (!btnZdth->isEnabled())
        return;
    if (comCk->count() == 0)
        return tell(QStringLiteral("请添加仓库信息！"));
    if (lineCount() > 0)
        return tell(QStringLiteral("请先保存本次的退货单据！"));
    if (tpartner->text().trimmed().isEmpty())
        return tell(QStringLiteral("请选择客户！"));
    // Drops a sale named earlier, so that leaving the query without a choice leaves no old sale
    // behind.
    m_wholeSource.clear();
    // The sales query fills this window through takeWholeSale and closes.
    std::unique_ptr<QDialog> query(createWindow(QStringLiteral("TF_Xsdjcx"), this));
    // The cast gives null both when no window was created and when it is of another class. The
    // unique_ptr deletes the dialog on every way out; Qt then removes it from this window's
    // children, so it is not deleted twice.
    auto* salesQuery = qobject_cast<TF_Xsdjcx*>(query.get());
    if (!salesQuery)
        return;
    // Must be set before the dialog runs, as it is how the query finds the window to fill.
    salesQuery->returnWindow = this;
    runModal(*salesQuery);
}

bool TF_Xsth::takeWholeSale(const QString& saleDjh)
{
    // The window may be filled before it was ever activated. The lists are needed now because the
    // warehouse and handler are selected by name below.
    if (comCk->count() == 0)
        fillEntryCombos();
    const QString shown = number().isEmpty() ? docOpeningNumber(kind()) : number();
    if (!mayReplaceEntry(shown))
        return false;
    // The clerk has agreed by now to replace any lines. The number that comes back in w.number,
    // not the one passed in, is the one displayed from here on.
    const XsthWholeSale w = prepareWholeXsth(saleDjh, shown, today());
    if (!w.refusal.isEmpty())
        tell(w.refusal);
    // The refusal decides only whether a message appears; found alone decides whether the head is
    // filled. A sale that is missing without a refusal text therefore ends silently.
    if (!w.found)
        return false;
    lsn->setText(w.number);
    setPartnerSn(w.khSn);
    tpartner->setText(w.khName);
    // A name that is not in the list gives findText -1, which leaves the combo without a selection
    // instead of keeping the previous warehouse. The same holds for the handler.
    comCk->setCurrentIndex(comCk->findText(w.ckName));
    comUser->setCurrentIndex(comUser->findText(w.uName));
    tyfje->setValue(w.yfje);
    tsfje->setValue(w.sfje);
    tnote->setText(w.note);
    tfpno->setText(w.fpno);
    tfpje->setValue(w.fpje);
    btnSelePartner->hide();
    showEntryLines();
    // The sale is named last, once head and lines are in place. From then on FormActivate keeps
    // this head and saving passes the sale to saveXsth.
    returnWhole(saleDjh);
    return true;
}

void TF_Xsth::keyPressEvent(QKeyEvent* event)
{
    const bool panelShown = panelPartner->isVisible() || pendingTab->panelPartner2->isVisible();
    // F7 is consumed even when the button cannot be pressed. While a customer panel is open the
    // key goes to the base class like any other.
    if (event->key() == Qt::Key_F7 && !panelShown) {
        if (pressable(btnZdth))
            guard([this] { btnZdthClick(); });
        return;
    }
    ReturnWindow::keyPressEvent(event);
}

void TF_Xsth::reject()
{
    // QDialog::Rejected is 0, which is also the result of a dialog that was never closed. The -1
    // makes the two distinguishable: it survives if the base keeps the window open and is replaced
    // by 0 if it really closes.
    setResult(-1);
    ReturnWindow::reject();
    // Cancel keeps the window and with it the sale being returned.
    if (result() == QDialog::Rejected)
        forgetSources();
}

// ---------------------------------------------------------------- pending tab

std::unique_ptr<TF_DocCheck> TF_Xsth::newCheckDialog() { return std::make_unique<TF_Xsth_Check>(this); }

