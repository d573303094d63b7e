/*
 * Builds and runs the customer form that the add and modify dialogs share. Each show event calls
 * the subclass's FormActivate, which empties the form through resetFields before anything else is
 * loaded, so one dialog object can serve many customers. Saving copies the boxes into a
 * CustomerInput and hands it to saveCustomer together with m_sn, which is empty for a new
 * customer, and the address of m_savedSn for the resulting code. A DbError raised while the form
 * loads or the type combo is refilled ends in a prompt, and the dialog stays open.
 */
#include "masterdata/khgl_add.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "masterdata/khtype.h"
#include "masterdata/partnerrules.h"
#include "masterdata/partnerui.h"
#include "masterdata/zone.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

KhglEditor::KhglEditor(const QString& objectName, const QString& caption, const QString& zoneTag, QWidget* parent)
    : KeyedDialog(parent), m_tree(nullptr)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    tName = columnEdit(this, "tName", QStringLiteral("jxc_khxx"), QStringLiteral("kh_name"), true);
    comType = new QComboBox(this);
    comType->setObjectName(QStringLiteral("comType"));
    btnType = makeButton(this, "btnType", QStringLiteral("..."));
    btnType->setFixedWidth(28);
    tZone = columnEdit(this, "tZone", QStringLiteral("jxc_khxx"), QStringLiteral("z_name"), true);
    tLxr = columnEdit(this, "tLxr", QStringLiteral("jxc_khxx"), QStringLiteral("kh_lxr"), true);
    tTele = columnEdit(this, "tTele", QStringLiteral("jxc_khxx"), QStringLiteral("kh_tele"), true);
    tAddress = columnEdit(this, "tAddress", QStringLiteral("jxc_khxx"), QStringLiteral("kh_address"), true);
    tXkzh = columnEdit(this, "tXkzh", QStringLiteral("jxc_khxx"), QStringLiteral("kh_xkzh"), true);
    tZczh = columnEdit(this, "tZczh", QStringLiteral("jxc_khxx"), QStringLiteral("kh_zczh"), true);
    tNote = columnEdit(this, "tNote", QStringLiteral("jxc_khxx"), QStringLiteral("kh_note"), true);
    tLwje = new CurrencyEdit(this);
    tLwje->setObjectName(QStringLiteral("tLwje"));
    // The opening balance is display only: the box is disabled and btnOkClick does not copy it
    // into CustomerInput. The hint at the foot of the form sends the operator to the receivables
    // function instead.
    tLwje->setEnabled(false);
    chkDefault = new QCheckBox(QStringLiteral("默认客户"), this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkForbid = new QCheckBox(QStringLiteral("禁用"), this);
    chkForbid->setObjectName(QStringLiteral("chkForbid"));
    treeUser = new QTreeWidget(this);
    treeUser->setObjectName(QStringLiteral("treeUser"));
    treeUser->setMinimumSize(170, 220);
    m_tree = new BoundTree(treeUser);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    // The panel works on tZone and the zone button further down needs the panel, so the three are
    // created in that order.
    zonePanel = new ZonePanel(tZone, zoneTag, this);

    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("客户名称："), tName);
    auto* typeBox = new QWidget(this);
    auto* typeRow = new QHBoxLayout(typeBox);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->addWidget(comType, 1);
    typeRow->addWidget(btnType);
    addField(form, 1, 0, QStringLiteral("客户类型："), typeBox);
    auto* zoneBox = new QWidget(this);
    auto* zoneRow = new QHBoxLayout(zoneBox);
    zoneRow->setContentsMargins(0, 0, 0, 0);
    zoneRow->addWidget(tZone, 1);
    zoneRow->addWidget(makeZoneButton(zoneBox, zonePanel));
    addField(form, 2, 0, QStringLiteral("所属地区："), zoneBox);
    addField(form, 3, 0, QStringLiteral("联系人："), tLxr);
    addField(form, 4, 0, QStringLiteral("联系电话："), tTele);
    addField(form, 5, 0, QStringLiteral("联系地址："), tAddress);
    addField(form, 6, 0, QStringLiteral("经营许可证号："), tXkzh);
    addField(form, 7, 0, QStringLiteral("注册证号："), tZczh);
    addField(form, 8, 0, QStringLiteral("备        注："), tNote);
    addField(form, 9, 0, QStringLiteral("期初应收："), tLwje);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkDefault);
    checks->addWidget(chkForbid);
    checks->addStretch();
    form->addLayout(checks, 10, 1);
    form->setRowStretch(11, 1);
    tName->setMinimumWidth(260);

    auto* body = new QHBoxLayout;
    body->addLayout(form, 1);
    body->addWidget(treeUser);

    auto* info = new QLabel(QStringLiteral("(新增此客户时,如果此客户目前欠我方的货款金额,请在往来帐款\r中的应收款功能输入期初金额.)"), this);
    info->setObjectName(QStringLiteral("lInfo"));
    info->setStyleSheet(QStringLiteral("color: #1f4e9a;"));
    layOutOkCancel(body, btnOk, btnCancel, info);
    setEnterMovesFocus(true);
    // btnOkClick is virtual, so in the add dialog this click reaches the override that also sets
    // dlgResult.
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnType, &QPushButton::clicked, this, [this] { btnTypeClick(); });
}

KhglEditor::~KhglEditor()
{
    // m_tree wraps treeUser but is not given the dialog as parent, so it is deleted by hand. This
    // body runs before Qt deletes the child widgets, so treeUser still exists at this point.
    delete m_tree;
}

void KhglEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void KhglEditor::resetFields()
{
    // Without this, a reused dialog would still report the code of its previous save through
    // savedSn.
    m_savedSn.clear();
    zonePanel->hidePanel();
    for (QLineEdit* e : {tName, tZone, tLxr, tTele, tAddress, tXkzh, tZczh, tNote})
        e->clear();
    tLwje->setValue(0);
    chkDefault->setChecked(false);
    chkForbid->setChecked(false);
    // The modify dialog disables the combo for one customer; enabling it here keeps that state
    // from carrying over to the next one shown.
    comType->setEnabled(true);
    fillComboSn(comType, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QStringLiteral("kt_sn"), QStringLiteral("id"), {});
    // A new customer starts with the first type by id; -1 leaves nothing selected when there are
    // no types.
    comType->setCurrentIndex(comType->count() > 0 ? 0 : -1);
    // Both lists grow by one entry per user, so the same position in names and codes means the
    // same salesman.
    QStringList names, codes;
    QSqlQuery& q = openSelect(QStringLiteral("select u_name, u_sn from jxc_user order by id"));
    while (q.next()) {
        names << sqlText(q.value(0));
        codes << sqlText(q.value(1));
    }
    q.finish();
    m_tree->fill(QStringLiteral("选择业务员"), names, codes);
}

void KhglEditor::selectType(const QString& ktSn)
{
    fillComboSn(comType, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QStringLiteral("kt_sn"), QStringLiteral("id"), {});
    comType->setCurrentIndex(findComboSn(comType, ktSn));
}

void KhglEditor::btnTypeClick()
{
    if (!m_types)
        m_types = new TF_Khgl_Type(this);
    // The current type is read before the refill, which would lose the selection. With type A
    // selected, choosing B and confirming selects B, and leaving the list with its exit button
    // selects A again. When the combo is disabled, A stays even if B was confirmed.
    const QString keep = getComboSn(comType, comType->currentIndex());
    const bool accepted = m_types->exec() == QDialog::Accepted;
    try {
        // The list may have renamed types: the combo is refilled either way.
        selectType(accepted && comType->isEnabled() ? m_types->chosenSn() : keep);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void KhglEditor::tickSalesman(const QString& name, bool ticked)
{
    m_tree->setTicked(name, ticked);
}

bool KhglEditor::btnOkClick()
{
    CustomerInput in;
    in.name = tName->text();
    in.ktSn = getComboSn(comType, comType->currentIndex());
    in.zName = tZone->text();
    in.lxr = tLxr->text();
    in.tele = tTele->text();
    in.address = tAddress->text();
    in.xkzh = tXkzh->text();
    in.zczh = tZczh->text();
    in.note = tNote->text();
    in.isDefault = chkDefault->isChecked();
    in.forbid = chkForbid->isChecked();
    in.salesmanNames = m_tree->tickedNames();
    in.salesmanSns = m_tree->tickedCodes();
    // m_sn tells saveCustomer which customer is meant, and m_savedSn is passed by address so the
    // caller can find the row after the dialog closes. The result of acceptSaved is returned so
    // that overrides can act on a successful save only.
    return acceptSaved([&] { return saveCustomer(in, m_sn, &m_savedSn); });
}

void KhglEditor::keyPressEvent(QKeyEvent* event)
{
    // While the region panel is open, F8, F5 and Esc are its buttons.
    if (zonePanel->isVisible()) {
        const QHash<int, QPushButton*> panelKeys{
            {Qt::Key_F8, zonePanel->btnAdd}, {Qt::Key_F5, zonePanel->btnOk}, {Qt::Key_Escape, zonePanel->btnExit}};
        // value gives a null pointer for a key that is not in the table, so other keys go on to
        // the base class. Returning after the click keeps one key press from acting twice, for
        // example Esc leaving the panel and then the dialog too.
        if (QPushButton* b = panelKeys.value(event->key())) {
            b->click();
            return;
        }
    }
    KeyedDialog::keyPressEvent(event);
}

TF_Khgl_Add::TF_Khgl_Add(QWidget* parent)
    : KhglEditor(QStringLiteral("TF_Khgl_Add"), QStringLiteral("增加客户"), QStringLiteral("khgl_add"), parent)
{
}

void TF_Khgl_Add::FormActivate()
{
    // An empty m_sn is what makes the shared save add a customer instead of changing one.
    m_sn.clear();
    try {
        // The text boxes are cleared before the first query runs, so they are empty even when
        // loading the types or the salesmen fails.
        resetFields();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    tName->setFocus();
}

bool TF_Khgl_Add::btnOkClick()
{
    // A save that does not succeed leaves dlgResult as it was.
    if (!KhglEditor::btnOkClick())
        return false;
    dlgResult = QStringLiteral("xs9");
    return true;
}
