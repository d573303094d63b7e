/*
 * Shows the stored number of payment decimals in a single box and saves what is typed over it. The
 * setting is read afresh at each showing, and success is told only after the save was accepted.
 */
#include "till/posxs_xsws.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "platform/prompt.h"
#include "till/possettings.h"

TF_Posxs_Xsws::TF_Posxs_Xsws(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Posxs_Xsws"));
    setWindowTitle(QStringLiteral("系统小数位数设置"));
    auto* form = new QGridLayout;
    txsws = makeEdit(this, "txsws", 2);
    // Both parts are optional: 2 and -1 can be typed, 12 cannot. An empty box or a lone minus gets
    // past the validator too, so savePaymentDecimals() has to judge them.
    txsws->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d?")), txsws));
    addField(form, 0, 0, QStringLiteral("本系统使用的小数位数是："), txsws);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    layOutOkCancel(form, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Posxs_Xsws::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_Xsws::FormActivate()
{
    txsws->setText(paymentDecimalsSetting());
    txsws->setFocus();
    txsws->selectAll();
}

bool TF_Posxs_Xsws::btnOKClick()
{
    if (!acceptSaved([this] { return savePaymentDecimals(txsws->text()); }))
        return false;
    Prompt::info(QStringLiteral("保存成功！"), Prompt::kSystemTitle, parentWidget());
    return true;
}
