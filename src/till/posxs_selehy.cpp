/*
 * Picks the member for a sale by card or telephone and password. The caller sets sale first;
 * btnOKClick passes it with both boxes to choosePosMember and keeps the answer in chosen, which
 * the caller reads after the dialog was accepted.
 */
#include "till/posxs_selehy.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/prompt.h"

TF_Posxs_SeleHy::TF_Posxs_SeleHy(QWidget* parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("选择会员"));
    tbh = makeEdit(this, "tbh", 32);
    tpwd = makeEdit(this, "tpwd", 16);
    tpwd->setEchoMode(QLineEdit::Password);
    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("会员卡号或电话："), tbh);
    addField(form, 1, 0, QStringLiteral("请输入会员密码："), tpwd);
    auto* note = new QLabel(QStringLiteral("若会员编号为空，则删除已选会员"), this);
    note->setStyleSheet(QStringLiteral("color: #b00000;"));
    form->addWidget(note, 2, 0, 1, 2);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    layOutOkCancel(form, btnOK, btnCancel);
    setEnterMovesFocus(true);
    // Enter moves from the card to the password, and from the password it confirms.
    confirmOnEnter(tpwd, btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Posxs_SeleHy::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_SeleHy::FormActivate()
{
    tbh->clear();
    tpwd->clear();
    chosen = {};
    tbh->setFocus();
}

bool TF_Posxs_SeleHy::btnOKClick()
{
    return acceptSaved([this] {
        // Overwritten on a refusal as well, so chosen counts as the sale's member only when the
        // dialog was accepted. An empty refusal lets it close.
        chosen = choosePosMember(sale, tbh->text(), tpwd->text());
        return chosen.refusal;
    });
}
