#include "sales/salesui.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/combos.h"
#include "core/sysvars.h"
#include "masterdata/khgl_modi.h"

using K = GridColumn::Kind;

const QList<GridColumn> kCustomerLookupColumns = {
    {QStringLiteral("客户名称"), K::Text, 180}, {QStringLiteral("联系人"), K::Text, 70},   {QStringLiteral("联系电话"), K::Text, 100},
    {QStringLiteral("联系地址"), K::Text, 160}, {QStringLiteral("客户类型"), K::Text, 80}, {QStringLiteral("所属地区"), K::Text, 80},
    {QStringLiteral("kh_sn"), K::Hidden},
};
const QList<GridColumn> kCustomerFilterColumns = {
    {QStringLiteral("编号"), K::Text, 70},       {QStringLiteral("客户名称"), K::Text, 180}, {QStringLiteral("联系人"), K::Text, 70},
    {QStringLiteral("联系电话"), K::Text, 100}, {QStringLiteral("联系地址"), K::Text, 160},
};

PartnerLookupSpec customerLookupSpec(const QString& columns, const QList<GridColumn>& grid, const QString& searchCaption,
                                     bool canAdd, bool canModify)
{
    PartnerLookupSpec p;
    p.table = QStringLiteral("(select a.*, coalesce(b.kt_name,'') as ktname from jxc_khxx a left join jxc_khtype b on a.kt_sn=b.kt_sn) k");
    p.where = QStringLiteral("kh_forbid=0");
    p.columns = columns;
    p.searchUpper = {QStringLiteral("kh_name"), QStringLiteral("kh_jm")};
    p.searchPlain = {QStringLiteral("kh_sn"), QStringLiteral("kh_tele"), QStringLiteral("kh_lxr"), QStringLiteral("kh_address")};
    p.everyoneTexts = {QStringLiteral("全部客户"), QStringLiteral("当前客户")};
    p.grid = grid;
    p.searchCaption = searchCaption;
    if (canAdd)
        p.addCaption = QStringLiteral("添加客户(F8)");
    if (canModify)
        p.modifyCaption = QStringLiteral("修改(F9)");
    return p;
}

DocCheckSetup customerCheckSetup(const DocKind& kind)
{
    DocCheckSetup s;
    s.kind = kind;
    s.partner = QStringLiteral("客户名称：");
    s.payable = QStringLiteral("应收金额：");
    s.paid = QStringLiteral("实收金额：");
    s.account = QStringLiteral("付款账户：");
    s.partnerFirst = true;
    s.jsfsTag = QStringLiteral("xs");
    s.amountsVisible = [] { return rightSj; };
    return s;
}

void fillCustomerHandlerCombo(QComboBox* box)
{
    if (csXsyh == QLatin1String("1")) {
        setYwyCombo(box, QStringLiteral("u_name"), QStringLiteral("u_sn"), {});
        return;
    }
    const QString remembered = box->currentText();
    fillComboSn(box, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    box->setCurrentIndex(remembered.isEmpty() ? (box->count() > 0 ? 0 : -1) : box->findText(remembered));
}

void modifyLookupCustomer(PartnerLookupPanel* panel, TF_Khgl_Modi*& dialog, QWidget* parent,
                          const std::function<int(QDialog&)>& runModal)
{
    const int row = panel->currentRow();
    if (row < 0)
        return;
    if (!dialog)
        dialog = new TF_Khgl_Modi(parent);
    dialog->setCustomer(panel->text(row, kCustomerLookupSnColumn));
    dialog->FormActivate();
    runModal(*dialog);
    panel->filter(panel->search->text());
}
