#include "sales/salewindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include "core/comm.h"
#include "core/doc/partnerside.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "sales/salesrules.h"
#include "sales/salesui.h"

EntryTabSetup SaleWindow::saleEntryTab(const PartnerSide& customers)
{
    EntryTabSetup e = entryTabFor(customers);
    e.warehouse = QStringLiteral("出货仓库：");
    e.date = QStringLiteral("出货日期：");
    e.note = QStringLiteral("备         注：");
    e.payable = QStringLiteral("应收金额：");
    e.sourceColumn = QStringLiteral("gl_djh2");
    e.noteColumn = QStringLiteral("ls_note");
    e.lockWarehouse = true;  // the lines leave from one warehouse
    e.typedPaid = &csXsje;
    e.addNeedsWarehouse = true;
    return e;
}

PendingTabSetup SaleWindow::salePendingTab(const PartnerSide& customers, const QList<GridColumn>& columns,
                                           const QList<GridColumn>& lineColumns)
{
    PendingTabSetup p = pendingTabFor(customers);
    p.columns = columns;
    p.lineColumns = lineColumns;
    p.dateColumn = gridColumn(columns, "ls_xsrq");
    p.partnerColumn = gridColumn(columns, "kh_name");
    p.partnerSnColumn = gridColumn(columns, "kh_sn");
    p.warehouseSnColumn = gridColumn(columns, "ck_sn");
    p.sourceNumberColumn = gridColumn(columns, "gl_djh2");
    p.lineIdColumn = gridColumn(lineColumns, "id");
    p.lineGoodsColumn = gridColumn(lineColumns, "g_sn");
    p.listCount = true;
    return p;
}

void SaleWindow::FormActivate()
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
    fillCustomerHandlerCombo(comUser, partnerSn());
    endActivate(QStringLiteral("xs"));
    applyVisibility();
    if (ttm)
        ttm->setFocus();
}

void SaleWindow::barcodeEnter()
{
    const QString code = ttm->text().trimmed();
    if (code.isEmpty())
        return;
    const ScannedSaleGoods found = findSaleGoods(code, warehouseSn());
    SaleScan g;
    if (!passes(found.refusal) || found.gSn.isEmpty()
        || !settle([&](const QStringList& agreed) { return saleScanOf(found.gSn, code, warehouseSn(), partnerSn(), agreed, &g); }))
        return;
    // A prescription goods opens the editor for its buyer.
    const QString date = dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"));
    scannedLineAdded(addSaleScannedLine(kind(), number(), date, g, buyerName, buyerCardNo), openEditorAfterScan || !g.cfsm.isEmpty());
}

void SaleWindow::partnerChosen()
{
    if (csXsyh == QLatin1String("1"))
        fillCustomerHandlerCombo(comUser, partnerSn());
}

void SaleWindow::showSaleColumns(const QList<GridColumn>& entryColumns, const QList<GridColumn>& pendingLineColumns)
{
    showGridColumn(gridLines, gridColumn(entryColumns, "ls_lsj"), isTrue(csLsj));
    showGridColumn(pendingTab->gridShsp, gridColumn(pendingLineColumns, "ls_lsj"), isTrue(csLsj));
    for (const char* f : {"cf", "t_cfsm", "ls_xm", "ls_cardno"})
        showGridColumn(gridLines, gridColumn(entryColumns, f), isTrue(csBarcode));
    for (const char* f : {"g_iscf", "t_cfsm", "ls_xm", "ls_cardno"})
        showGridColumn(pendingTab->gridShsp, gridColumn(pendingLineColumns, f), isTrue(csBarcode));
}
