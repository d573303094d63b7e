/*
 * Asks for an operator's name and password and hands the outcome of authorisePos to the caller in
 * result. Each opening empties result, reloads the operators and clears the password; result is
 * filled again when btnOKClick succeeds, so after a cancel it is empty.
 */
#include "till/posxs_login.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "core/db/dcomm.h"
#include "platform/prompt.h"

TF_Posxs_Login::TF_Posxs_Login(QWidget* parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("柜长授权"));
    comAdmin = makeCombo(this, "comAdmin");
    tpwd = makeEdit(this, "tpwd", 16);
    tpwd->setEchoMode(QLineEdit::Password);
    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("柜长："), comAdmin);
    addField(form, 1, 0, QStringLiteral("密码："), tpwd);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    layOutOkCancel(form, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { result = {}; });
}

void TF_Posxs_Login::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_Login::FormActivate()
{
    result = {};
    comAdmin->clear();
    QSqlQuery& q = openSelect(QStringLiteral("select a_name from jxc_admin order by id"));
    while (q.next())
        comAdmin->addItem(q.value(0).toString());
    // openSelect returns a reference to a query this dialog does not own, so its rows are released
    // as soon as the list is filled.
    q.finish();
    comAdmin->setCurrentIndex(comAdmin->count() > 0 ? 0 : -1);
    tpwd->clear();
    tpwd->setFocus();
}

bool TF_Posxs_Login::btnOKClick()
{
    const PosAuthority a = authorisePos(comAdmin->currentText(), tpwd->text());
    if (!a.refusal.isEmpty()) {
        Prompt::info(a.refusal, Prompt::kSystemTitle, this);
        // After a refusal the operator stays chosen and just the password has to be typed again.
        tpwd->clear();
        tpwd->setFocus();
        return false;
    }
    result = a;
    accept();
    return true;
}
