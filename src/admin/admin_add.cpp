/*
 * Builds the operator form once and fills it anew on each showing: showEvent calls the subclass's
 * FormActivate, which empties or loads the boxes. OK runs btnOKClick, which hands the subclass's
 * saveValue to acceptSaved; saveValue passes input() to the operator rules and returns their
 * refusal text, empty when the save went through. m_savedSn then carries the saved number to the
 * caller.
 */
#include "admin/admin_add.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/formats.h"

namespace {
// The dialogs allow 16 characters of the 32 the name column holds.
constexpr int kTyped = 16;
}  // namespace

OperatorDialog::OperatorDialog(const char* objectName, const QString& caption, QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    setEnterMovesFocus(true);

    auto* body = new QVBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("操作员信息"), this);
    auto* grid = new QGridLayout(box);
    // The smaller limit wins: with a column of 32 the box takes 16, and a column narrower than 16
    // would lower it further.
    tname = makeEdit(this, "tname", qMin(kTyped, columnWidth(QStringLiteral("jxc_admin"), QStringLiteral("a_name"))));
    addField(grid, 0, 0, QStringLiteral("用户名称："), tname);
    comRole = makeCombo(this, "comRole");
    addField(grid, 1, 0, QStringLiteral("所属角色："), comRole);
    tpwd = makeEdit(this, "tpwd", kTyped);
    tpwd->setEchoMode(QLineEdit::Password);
    addField(grid, 2, 0, QStringLiteral("用户密码："), tpwd);
    tpwd2 = makeEdit(this, "tpwd2", kTyped);
    tpwd2->setEchoMode(QLineEdit::Password);
    addField(grid, 3, 0, QStringLiteral("验证密码："), tpwd2);
    tzreoje = new CurrencyEdit(this);
    tzreoje->setObjectName(QStringLiteral("tzreoje"));
    tzreoje->setDecimalPlaces(2);
    tzreoje->setMaxInputLength(6);
    tzreoje->setDisplayFormat(QStringLiteral("￥,0.00;￥-,0.00"));
    addField(grid, 4, 0, QStringLiteral("抹零金额："), tzreoje);
    tname->setMinimumWidth(200);
    body->addWidget(box);

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    layOutOkCancel(body, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

OperatorInput OperatorDialog::input() const
{
    OperatorInput in;
    in.name = tname->text();
    in.roleSn = getComboSn(comRole, comRole->currentIndex());
    in.password = tpwd->text();
    in.confirmation = tpwd2->text();
    in.zreoje = tzreoje->value();
    return in;
}

bool OperatorDialog::btnOKClick()
{
    return acceptSaved([this] { return saveValue(); });
}

void OperatorDialog::resetFields()
{
    // Forgets the previous save, so savedSn() stays empty when this showing ends in Cancel.
    m_savedSn.clear();
    tname->clear();
    tpwd->clear();
    tpwd2->clear();
    tzreoje->setValue(0);
    fillComboSn(comRole, QStringLiteral("jxc_role"), QStringLiteral("r_name"), QStringLiteral("r_sn"), QStringLiteral("id"), {});
    // With no roles there is nothing to choose, and index -1 leaves the combo without a selection.
    comRole->setCurrentIndex(comRole->count() > 0 ? 0 : -1);
    tname->setFocus();
}

void OperatorDialog::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    // Called here and not in the constructor, where the subclass's override could not be reached
    // yet.
    FormActivate();
}

TF_Admin_Add::TF_Admin_Add(QWidget* parent) : OperatorDialog("TF_Admin_Add", QStringLiteral("增加操作员"), parent) {}

void TF_Admin_Add::FormActivate()
{
    resetFields();
}

QString TF_Admin_Add::saveValue()
{
    // m_savedSn is written only when the operator was added.
    return addOperator(input(), &m_savedSn);
}
