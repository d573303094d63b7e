/*
 * Builds the settings by which document windows and dialogs present a supplier or a customer,
 * without touching the database itself. supplierSide or customerSide comes first; its result goes
 * to entryTabFor and pendingTabFor for the tabs, and together with a DocKind to checkSetupFor and
 * dateSetupFor, which also assemble the SQL that reads one document's header. Grid columns and
 * select lists are matched by position, so the two have to change together.
 */
#include "core/doc/partnerside.h"

#include "core/sysvars.h"

namespace {

using K = GridColumn::Kind;

// Follows the select list in supplierSide column by column. The hidden code comes last, at index
// 5, the value of lookupSnColumn there; a column put before it shifts that index.
const QList<GridColumn> kSupplierLookupColumns = {
    {QStringLiteral("供货商名称"), K::Text, 180}, {QStringLiteral("联系人"), K::Text, 70},  {QStringLiteral("联系电话"), K::Text, 100},
    {QStringLiteral("联系地址"), K::Text, 160},   {QStringLiteral("供货商类型"), K::Text, 80}, {QStringLiteral("ghs_sn"), K::Hidden},
};
// Code first and name second, the order PartnerLookupPanel::takeCurrent reads.
const QList<GridColumn> kSupplierFilterColumns = {
    {QStringLiteral("编号"), K::Text, 70},       {QStringLiteral("供货商名称"), K::Text, 180}, {QStringLiteral("联系人"), K::Text, 70},
    {QStringLiteral("联系电话"), K::Text, 100}, {QStringLiteral("联系地址"), K::Text, 160},
};
// One column more than for suppliers, the region, so the hidden code sits at index 6.
const QList<GridColumn> kCustomerLookupColumns = {
    {QStringLiteral("客户名称"), K::Text, 180}, {QStringLiteral("联系人"), K::Text, 70},   {QStringLiteral("联系电话"), K::Text, 100},
    {QStringLiteral("联系地址"), K::Text, 160}, {QStringLiteral("客户类型"), K::Text, 80}, {QStringLiteral("所属地区"), K::Text, 80},
    {QStringLiteral("kh_sn"), K::Hidden},
};
const QList<GridColumn> kCustomerFilterColumns = {
    {QStringLiteral("编号"), K::Text, 70},       {QStringLiteral("客户名称"), K::Text, 180}, {QStringLiteral("联系人"), K::Text, 70},
    {QStringLiteral("联系电话"), K::Text, 100}, {QStringLiteral("联系地址"), K::Text, 160},
};

PartnerLookupSetup supplierLookup(const QString& columns, const QList<GridColumn>& grid, const QString& searchCaption)
{
    PartnerLookupSetup p;
    p.table = QStringLiteral("jxc_ghsxx");
    // Written without "where", which PartnerLookupPanel::filter puts in front; the choosable text
    // of a side includes the keyword.
    p.where = QStringLiteral("ghs_forbid=0 and ghs_chk<>0");
    p.columns = columns;
    p.searchUpper = {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm")};
    p.searchPlain = {QStringLiteral("ghs_sn"), QStringLiteral("ghs_tele"), QStringLiteral("ghs_address")};
    p.everyoneTexts = {QStringLiteral("全部供货商"), QStringLiteral("当前供货商")};
    p.grid = grid;
    p.searchCaption = searchCaption;
    p.emptyText = QStringLiteral("没有可选的供货商：只有通过首营审批（GSP管理→首营企业审批表）且未禁用的供货商才能用于采购。");
    return p;
}

// Customers with their type's name, searched by name, mnemonic, code, phone, contact or address.
PartnerLookupSetup customerLookup(const QString& columns, const QList<GridColumn>& grid, const QString& searchCaption)
{
    PartnerLookupSetup p;
    // The left join keeps customers whose type is missing, with an empty ktname. Wrapping it as k
    // lets conditions and select lists use bare column names; in an open join kt_sn, found in both
    // tables, would be ambiguous.
    p.table = QStringLiteral("(select a.*, coalesce(b.kt_name,'') as ktname from jxc_khxx a left join jxc_khtype b on a.kt_sn=b.kt_sn) k");
    p.where = QStringLiteral("kh_forbid=0");
    p.columns = columns;
    p.searchUpper = {QStringLiteral("kh_name"), QStringLiteral("kh_jm")};
    p.searchPlain = {QStringLiteral("kh_sn"), QStringLiteral("kh_tele"), QStringLiteral("kh_lxr"), QStringLiteral("kh_address")};
    p.everyoneTexts = {QStringLiteral("全部客户"), QStringLiteral("当前客户")};
    p.grid = grid;
    p.searchCaption = searchCaption;
    return p;
}

}  // namespace

PartnerSide supplierSide()
{
    PartnerSide s;
    s.entryCaption = QStringLiteral("供货商：");
    s.lookup = supplierLookup(QStringLiteral("ghs_name,ghs_lxr,ghs_tele,ghs_address,gt_name,ghs_sn"), kSupplierLookupColumns,
                            QStringLiteral("查找供货商(F2)："));
    s.lookupSnColumn = 5;
    s.filterCaption = QStringLiteral("供货商名称：");
    s.allCaption = QStringLiteral("查询全部供货商");
    s.linesCaption = QStringLiteral("供货商：");
    s.filter = supplierLookup(QStringLiteral("ghs_sn,ghs_name,ghs_lxr,ghs_tele,ghs_address"), kSupplierFilterColumns,
                            QStringLiteral("查找供货商："));
    s.choosable = QStringLiteral("where ghs_forbid=0");
    s.checkCaption = QStringLiteral("供  货  商：");
    s.payable = QStringLiteral("应付金额：");
    s.paid = QStringLiteral("实付金额：");
    s.jsfsTag = QStringLiteral("cg");
    return s;
}

PartnerSide customerSide(bool canAdd, bool canModify)
{
    PartnerSide s;
    s.customer = true;
    s.entryCaption = QStringLiteral("客户名称：");
    s.entryLength = 32;
    s.lookup = customerLookup(QStringLiteral("kh_name,kh_lxr,kh_tele,kh_address,ktname,z_name,kh_sn"), kCustomerLookupColumns,
                            QStringLiteral("查找客户(F2)："));
    // Only the entry lookup gets these captions, and the panel builds a button just for a caption
    // that is not empty. The pending tab's filter therefore has neither button.
    if (canAdd)
        s.lookup.addCaption = QStringLiteral("添加客户(F8)");
    if (canModify)
        s.lookup.modifyCaption = QStringLiteral("修改(F9)");
    s.lookupSnColumn = 6;
    s.filterCaption = QStringLiteral("客户名称：");
    s.allCaption = QStringLiteral("查询全部客户");
    s.linesCaption = QStringLiteral("客户名称：");
    s.filter = customerLookup(QStringLiteral("kh_sn,kh_name,kh_lxr,kh_tele,kh_address"), kCustomerFilterColumns, QStringLiteral("查找客户："));
    s.choosable = QStringLiteral("where kh_forbid=0");
    s.checkCaption = QStringLiteral("客户名称：");
    s.payable = QStringLiteral("应收金额：");
    s.paid = QStringLiteral("实收金额：");
    s.jsfsTag = QStringLiteral("xs");
    s.partnerFirst = true;
    // Reads rightSj at each call rather than when the side is built, so a later change of it still
    // counts. supplierSide leaves this function empty.
    s.amountsVisible = [] { return rightSj; };
    return s;
}

// Takes only what depends on the partner; the other fields keep the defaults of EntryTabSetup
// until the caller sets them.
EntryTabSetup entryTabFor(const PartnerSide& side)
{
    EntryTabSetup e;
    e.partner = side.entryCaption;
    e.partnerLength = side.entryLength;
    e.lookup = side.lookup;
    e.lookupSnColumn = side.lookupSnColumn;
    e.partnerIsCustomer = side.customer;
    return e;
}

// Uses the side's filter setup, with the code in front, and not the lookup of the entry tab.
PendingTabSetup pendingTabFor(const PartnerSide& side)
{
    PendingTabSetup p;
    p.partner = side.filterCaption;
    p.allPartners = side.allCaption;
    p.linesPartner = side.linesCaption;
    p.filter = side.filter;
    return p;
}

EntryTabSetup entryTabWithoutPartner()
{
    EntryTabSetup e;
    e.partnerPanel = false;
    e.money = false;
    e.barcodePanel = false;
    e.lockWarehouse = true;
    return e;
}

PendingTabSetup pendingTabWithoutPartner()
{
    PendingTabSetup p;
    p.partnerFilter = false;
    // With no partner to name, the caption over the lines takes the first column, the document's
    // number.
    p.partnerColumn = 0;
    return p;
}

namespace {

// A header column over alias a, or the constant the dialogs read where the kind has none.
QString headColumn(const QString& column, const char* none)
{
    // The constant keeps the number of selected columns the same for every kind, so later ones do
    // not move up. It is pasted in as SQL, so a text constant brings its own quotes: "''" for an
    // empty text, "0" for a number.
    return column.isEmpty() ? QString::fromLatin1(none) : QStringLiteral("a.") + column;
}

// The header with its partner and warehouse, and the handler when `withHandler`, selecting
// `columns` by the document's number.
QString headerSelect(const DocKind& kind, const QStringList& columns, bool withHandler)
{
    // Left joins keep the document's row when its partner or warehouse is not found; the names are
    // then null. The partner key must have the same name in the header and the partner table, as
    // %4 stands for both.
    QString sql = QStringLiteral("select %1 from %2 a left join %3 b on a.%4=b.%4 left join jxc_ckxx c on a.%5=c.ck_sn")
                      .arg(columns.join(QLatin1Char(',')), kind.header, kind.partnerTable(), kind.partnerKey(), kind.head.warehouse);
    // Alias d exists only with this join, so a select that names d.u_name has to pass withHandler
    // as true, and the kind must then name a handler column.
    if (withHandler)
        sql += QStringLiteral(" left join jxc_user d on a.%1=d.u_sn").arg(kind.head.handler);
    // The number stays a placeholder, to be bound when the select is run.
    return sql + QStringLiteral(" where a.%1=?").arg(kind.number);
}

}  // namespace

DocCheckSetup checkSetupFor(const DocKind& kind, const PartnerSide& side)
{
    const DocColumns& h = kind.head;
    // Returns hold their amounts negated: the approver sees what the partner owes or gets back.
    const auto amount = [&](const QString& column) {
        // A return stored as -120.50 is read as 120.50. A column the kind lacks gives 0 whether or
        // not the kind is negated.
        if (column.isEmpty())
            return QStringLiteral("0");
        return kind.negated ? QStringLiteral("-coalesce(a.%1,0)").arg(column) : QStringLiteral("a.") + column;
    };
    DocCheckSetup s;
    s.kind = kind;
    // Thirteen columns in a fixed order, from the document's number to its warehouse code. The
    // number, a_name and the warehouse have no constant to fall back on, so the kind's header must
    // have them. A missing settlement column reads as 1, the value heldDiscount also takes for a
    // null one.
    s.selectSql = headerSelect(kind,
                               {QStringLiteral("a.") + kind.number, headColumn(h.date, "''"), QStringLiteral("b.") + kind.partnerName(),
                                QStringLiteral("c.ck_name"), QStringLiteral("d.u_name"), QStringLiteral("a.a_name"), amount(h.payable),
                                headColumn(h.source, "''"), amount(h.paid), headColumn(h.settlement, "1"), headColumn(h.account, "''"),
                                headColumn(h.note, "''"), QStringLiteral("a.") + h.warehouse},
                               true);
    s.partner = side.checkCaption;
    s.payable = side.payable;
    s.paid = side.paid;
    s.account = QStringLiteral("付款账户：");
    s.partnerFirst = side.partnerFirst;
    s.jsfsTag = side.jsfsTag;
    s.amountsVisible = side.amountsVisible;
    return s;
}

DocDateSetup dateSetupFor(const DocKind& kind, const PartnerSide& side)
{
    const DocColumns& h = kind.head;
    DocDateSetup s;
    s.kind = kind;
    // The order is the one listed at DocDateSetup::selectSql: date, warehouse, partner, then
    // freight to invoice amount. No column comes from alias d, so the handler join is left out.
    s.selectSql = headerSelect(kind,
                               {headColumn(h.date, "''"), QStringLiteral("c.ck_name"), QStringLiteral("b.") + kind.partnerName(),
                                headColumn(h.freight, "0"), headColumn(h.packing, "0"), headColumn(h.whoPays, "''"),
                                headColumn(h.invoiceNo, "''"), headColumn(h.invoiceAmount, "0")},
                               false);
    // The warehouse caption, precheck and store remain empty here and are for the caller to fill.
    // Calling an empty std::function throws std::bad_function_call, so store has to be set before
    // a change is saved through it.
    s.partner = side.filterCaption;
    s.partnerWhere = side.choosable;
    s.partnerFirst = side.partnerFirst;
    return s;
}
