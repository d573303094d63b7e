/*
 * Adapts the general document window to returns, with m_customer choosing which partner side is
 * printed. A return may be tied to a whole source document or to an imported notice; m_wholeSource
 * and m_noticeSource record which, and setting either one clears the other. Removing lines can end
 * the whole return, and the refund is restated after each removal.
 */
#include "core/doc/returnwindow.h"
#include "core/doc/docsource.h"

#include "core/doc/partnerside.h"
#include "core/doc/sourcepicker.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/asknofirst.h"
#include "platform/report/reportpreview.h"

ReturnWindow::ReturnWindow(const DocKind& kind, const SourcePickerSetup& noticeImport, bool customer, bool costTemplate, QWidget* parent)
    : DocWindow(kind, parent), m_noticeSetup(noticeImport), m_customer(customer), m_costTemplate(costTemplate)
{
}

EntryTabSetup ReturnWindow::returnEntryTab(const PartnerSide& side)
{
    // Starts from the partner side's setup, so the assignments below override it and whatever they
    // leave out keeps the side's value.
    EntryTabSetup e = entryTabFor(side);
    e.note = QStringLiteral("备         注：");
    e.payable = QStringLiteral("应收金额：");
    e.paid = QStringLiteral("实收金额：");
    e.invoiceNo = QStringLiteral("发票号：");
    e.noteColumn = QStringLiteral("th_note");
    e.invoiceColumn = QStringLiteral("th_fpno");
    e.lockWarehouse = true;
    e.menu = {QStringLiteral("增加商品(&W)"), QStringLiteral("修改商品(&X)"), QStringLiteral("删除商品(&Y)"), QStringLiteral("打印单据(&Z)"),
              QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")};
    e.addCaption = QStringLiteral("添加商品(F2)");
    e.barcodePanel = false;
    e.settlement = false;
    e.freightBoxes = false;
    return e;
}

PendingTabSetup ReturnWindow::returnPendingTab(const PartnerSide& side)
{
    PendingTabSetup p = pendingTabFor(side);
    p.exportTitle = QStringLiteral("待审核退货单");
    p.redateCaption = QStringLiteral("更改日期");
    p.menu.approve = QStringLiteral("审核单据(&W)");
    return p;
}

void ReturnWindow::forgetSources()
{
    m_wholeSource.clear();
    m_noticeSource.clear();
}

void ReturnWindow::returnWhole(const QString& source)
{
    // Only records the source; the entry's lines are not touched here.
    m_wholeSource = source;
    m_noticeSource.clear();
}

bool ReturnWindow::mayReplaceEntry(const QString& shown)
{
    // An entry without lines gives true at once, since nothing would be lost; the question appears
    // only when lines exist.
    return docEntryLineCount(kind(), shown) == 0
           || Prompt::yesNoNoFirst(QStringLiteral("退货单“") + shown + QStringLiteral("”中还有未保存的商品，\r\n\r\n整单退货将替换这些商品，是否继续？"),
                                   Prompt::kInfoTitle, this);
}

void ReturnWindow::importNotice()
{
    // Created at the first import and then reused; the window, as its parent, deletes it.
    if (!m_noticeImport)
        m_noticeImport = new SourcePicker(m_noticeSetup, this);
    // Set again on every run, because the picker outlives a single import and would otherwise keep
    // the hand-off of an earlier one.
    m_noticeImport->handOff = entryHandOff();
    if (runModal(*m_noticeImport) == QDialog::Accepted)
        applyNoticeImport(m_noticeImport->result);
    // Runs after a cancelled dialog too, so the list is refreshed whatever the outcome.
    showEntryLines();
}

void ReturnWindow::applyNoticeImport(const SourceTaken& h)
{
    // An empty number means nothing was taken: both sources and the header stay as they were.
    if (h.number.isEmpty())
        return;
    // The lines are the notice's now: nothing is returned whole, the header stays as filled.
    m_wholeSource.clear();
    m_noticeSource = h.source;
    showSourceHeader(h);
    showEntryLines();
    // The amounts are those of the lines that came over.
    updateBottomJe();
}

void ReturnWindow::entryDeleteLine(qint64 id)
{
    // The line must be gone before the check below, which looks at what remains. With two goods
    // lines, removing the first keeps m_wholeSource and removing the second clears it.
    DocWindow::entryDeleteLine(id);
    if (!docHasGoodsLine(kind(), number(), true))
        m_wholeSource.clear();
    // What is left of a whole or part return gives back its lines with their share of the source's rounding.
    restateReturnRefund(kind(), number());
}

bool ReturnWindow::setPrinPara(const QString& djh, const QString& flag)
{
    // Without m_costTemplate the template is requested with true whatever the operator's rights;
    // with it, rightCbj decides. A failed load ends here, before any variable is set.
    if (!loadReportTemplate(report, kind().printTemplate(m_costTemplate ? rightCbj : true), this))
        return false;
    // Flag "2" fills the variables from document djh and the kind's own list; any other flag takes
    // them from the partner currently in the entry.
    if (flag == QLatin1String("2"))
        setFrxPara(report, djh, kind().print.variables);
    else if (m_customer)
        setEntryPrintVariables(QStringLiteral("kh"), QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"), partnerSn());
    else
        setEntryPrintVariables(QStringLiteral("ghs"), QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"), partnerSn());
    openPrinData(report, djh, kind().prefix);
    return true;
}
