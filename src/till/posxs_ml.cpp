/*
 * Takes the rounding-off amount for a payment. The caller sets due before opening; FormActivate
 * shows it and starts from a selected 0, and checkRoundingOff decides whether amount() is
 * accepted.
 */
#include "till/posxs_ml.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "till/pospay.h"

TF_Posxs_Ml::TF_Posxs_Ml(QWidget* parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("抹零操作"));
    lXfje = new QLabel(this);
    tmlje = makeEdit(this, "tmlje", 6);
    // Limits the typing to two decimals: 1.25 passes, 1.255 does not. A leading minus can be
    // typed, so the sign is left to checkRoundingOff.
    tmlje->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d{0,2}")), tmlje));
    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("消费金额："), lXfje);
    addField(form, 1, 0, QStringLiteral("抹零金额："), tmlje);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnExit);
    bindKey(Qt::Key_Return, btnOK);
    // Qt reports the keypad's Enter as a key of its own.
    bindKey(Qt::Key_Enter, btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Posxs_Ml::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_Ml::FormActivate()
{
    lXfje->setText(due);
    tmlje->setText(QStringLiteral("0"));
    tmlje->selectAll();
    tmlje->setFocus();
}

// An empty box or a lone minus does not convert and counts as 0.
double TF_Posxs_Ml::amount() const { return tmlje->text().trimmed().toDouble(); }

bool TF_Posxs_Ml::btnOKClick()
{
    return acceptSaved([this] { return checkRoundingOff(amount()); });
}
