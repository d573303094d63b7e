/*
 * Holds what the sale and the sales order windows share: their column tables, the common parts of
 * their tab setups, the start of a new entry and the handling of a scanned code. A derived window
 * fetches the setups, adds its own settings and builds its tabs from them; later FormActivate
 * resets the entry and calls the derived applyVisibility. The column functions take a flag for the
 * sale's extra columns, so positions differ between the two windows and are looked up by field
 * name. The buyer kept in buyerName and buyerCardNo goes into scanned lines and is cleared on
 * activation.
 */
#include "sales/salewindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include "core/comm.h"
#include "core/doc/partnerside.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "core/doc/pendingmoney.h"
#include "sales/salesrules.h"
#include "sales/salesui.h"

// The linesSql of the sale and of the order select their fields in this same order, so a column
// added or moved here has to be matched there. Counting from 0, id sits at 24 for the order and at
// 25 for the sale, where ls_zhje comes before it.
QList<GridColumn> saleEntryColumns(bool sale)
{
    using K = GridColumn::Kind;
    using S = GridColumn::Shown;
    QList<GridColumn> c = {
        {"g_sn", "商品编号", K::Text, 75},      {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 40},
        {"gg_name", "产品规格", K::Text, 100},  {"g_yjlx", "剂型", K::Text, 60},       {"cf", "处方药", K::Text, 45},
        {"ls_lsj", "零售价", K::Amount, 65},    {"ls_dj", "单价", K::Amount, 70, S::SalePrice},
        {"ls_dzl", "折扣", K::Rate, 45, S::Discount},
    };
    if (sale)
        c.append({"ls_zhje", "折后价", K::Amount, 70, S::Discount});
    c += {
        {"ls_sl", "数量", K::Quantity, 60, true},            {"ls_je", "金额", K::Amount, 80, true, S::Tax},
        {"ls_tax", "税率", K::Rate, 45, S::Tax},             {"ls_taxdj", "含税单价", K::Amount, 70, S::Tax},
        {"ls_taxje", "税额", K::Amount, 70, true, S::Tax},   {"ls_zje", "总金额", K::Amount, 85, true, S::SalePrice},
        {"color_name", "批准文号", K::Text, 120}, {"t_scrq", "生产日期", K::Text, 80}, {"t_ph", "产品批号", K::Text, 80},
        {"t_yxq", "有效期至", K::Text, 65},     {"t_mjph", "灭菌批号", K::Text, 70},   {"t_cfsm", "处方说明", K::Text, 120},
        {"ls_xm", "姓名", K::Text, 60},         {"ls_cardno", "身份证号", K::Text, 120}, {"g_sccs", "生产厂商", K::Text, 160},
        {"id", "id", K::Hidden},
    };
    if (sale)
        c.append({"t_zp", "t_zp", K::Hidden});
    return c;
}

// The money columns come from the kind's own header through pendingMoney, and the sale puts three
// freight columns behind them, so gl_djh2 has no fixed position.
QList<GridColumn> salePendingColumns(const DocKind& kind, bool sale)
{
    using K = GridColumn::Kind;
    QList<GridColumn> c = {{"gl_djh", "单据号", K::Text, 115}, {"ls_xsrq", "开单日期", K::Text, 80}, {"kh_name", "客户名称", K::Text, 140},
                           {"ck_name", "仓库名称", K::Text, 80}};
    c += pendingMoney(kind, GridColumn::Shown::SalePrice).columns;
    if (sale)
        c += {{"ls_yf", "运费", K::Amount, 60, true}, {"ls_bzf", "包装费", K::Amount, 60, true}, {"ls_yffs", "付费方式", K::Text, 75}};
    c += {{"u_name", "经办人", K::Text, 60}, {"a_name", "操作员", K::Text, 60},   {"gl_djh2", "原始单号", K::Text, 115},
          {"ls_note", "备注", K::Text, 150}, {"kh_sn", "kh_sn", K::Hidden},     {"ck_sn", "ck_sn", K::Hidden},
          {"u_sn", "u_sn", K::Hidden}};
    if (sale)
        c += {{"ls_fpno", "ls_fpno", K::Hidden}, {"ls_fpje", "ls_fpje", K::Hidden}};
    return c;
}

QList<GridColumn> salePendingLineColumns(bool sale)
{
    using K = GridColumn::Kind;
    using S = GridColumn::Shown;
    QList<GridColumn> c = {
        {"id", "id", K::Hidden},                {"gl_djh", "单据号", K::Text, 110},    {"g_sn", "商品编号", K::Text, 75},
        {"g_name", "商品名称", K::Text, 150},   {"gg_name", "规格型号", K::Text, 100}, {"color_name", "批准文号", K::Text, 80},
        {"dw_name", "单位", K::Text, 40},       {"ls_dzl", "打折率", K::Rate, 45, S::Discount},
    };
    if (sale)
        c += {{"ls_cbj", "成本价", K::Amount, 70, S::Cost}, {"ls_zcb", "总成本", K::Amount, 80, true, S::Cost}};
    c += {
        {"ls_lsj", "零售价", K::Amount, 65},    {"ls_dj", "单价", K::Amount, 70, S::SalePrice},
        {"ls_sl", "数量", K::Quantity, 60, true},            {"ls_je", "金额", K::Amount, 80, true, S::Tax},
        {"ls_tax", "税率", K::Rate, 45, S::Tax},             {"ls_taxdj", "含税单价", K::Amount, 70, S::Tax},
        {"ls_taxje", "税额", K::Amount, 70, true, S::Tax},   {"ls_zje", "总金额", K::Amount, 85, true, S::SalePrice},
        {"g_iscf", "处方药", K::Text, 45},      {"t_ph", "批号", K::Text, 80},         {"t_scrq", "生产日期", K::Text, 80},
        {"t_yxq", "有效期至", K::Text, 65},     {"t_mjph", "灭菌批号", K::Text, 70},   {"t_cfsm", "处方说明", K::Text, 120},
        {"ls_xm", "姓名", K::Text, 60},         {"ls_cardno", "身份证号", K::Text, 120},
    };
    if (sale)
        c.append({"t_zp", "t_zp", K::Hidden});
    return c;
}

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
    // The address is stored, not the value, so a later change of the parameter is seen through it.
    e.typedPaid = &csXsje;
    e.addNeedsWarehouse = true;
    return e;
}

PendingTabSetup SaleWindow::salePendingTab(const PartnerSide& customers, const QList<GridColumn>& columns,
                                           const QList<GridColumn>& lineColumns) const
{
    PendingTabSetup p = pendingTabFor(customers);
    p.useColumns(kind(), columns, lineColumns);
    p.sourceNumberColumn = gridColumn(columns, "gl_djh2");
    p.listCount = true;
    return p;
}

void SaleWindow::FormActivate()
{
    // When the activation is refused, the method ends before the buyer is cleared or a new number
    // is set.
    if (!beginActivate())
        return;
    buyerName.clear();
    buyerCardNo.clear();
    showDefaultPartner();
    fillWarehouseCombo();
    lsn->setText(docOpeningNumber(kind()));
    showEntryLines();
    // Needs the partner set by showDefaultPartner above, because partnerSn() decides whose
    // salesmen are offered.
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
    // The three tests run left to right and the first failure ends the scan with no line added.
    // saleScanOf fills g through its pointer, so g may be used only after settle has succeeded.
    if (!passes(found.refusal) || found.gSn.isEmpty()
        || !settle([&](const QStringList& agreed) { return saleScanOf(found.gSn, code, warehouseSn(), partnerSn(), agreed, &g); }))
        return;
    // A prescription goods opens the editor for its buyer.
    const QString date = dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The buyer accepted last goes into the line; until one is accepted after an activation, both
    // texts are empty.
    scannedLineAdded(addSaleScannedLine(kind(), number(), date, g, buyerName, buyerCardNo), openEditorAfterScan || !g.cfsm.isEmpty());
}

void SaleWindow::partnerChosen()
{
    // With other values the combo lists the whole staff whoever the customer is, so there is
    // nothing to refill.
    if (csXsyh == QLatin1String("1"))
        fillCustomerHandlerCombo(comUser, partnerSn());
}

void SaleWindow::showSaleColumns(const QList<GridColumn>& entryColumns, const QList<GridColumn>& pendingLineColumns)
{
    showGridColumn(gridLines, gridColumn(entryColumns, "ls_lsj"), isTrue(csLsj));
    showGridColumn(pendingTab->gridShsp, gridColumn(pendingLineColumns, "ls_lsj"), isTrue(csLsj));
    // One parameter drives all four columns in both grids; the prescription flag is the field cf
    // in the entry and g_iscf in the pending lines.
    for (const char* f : {"cf", "t_cfsm", "ls_xm", "ls_cardno"})
        showGridColumn(gridLines, gridColumn(entryColumns, f), isTrue(csBarcode));
    for (const char* f : {"g_iscf", "t_cfsm", "ls_xm", "ls_cardno"})
        showGridColumn(pendingTab->gridShsp, gridColumn(pendingLineColumns, f), isTrue(csBarcode));
}
