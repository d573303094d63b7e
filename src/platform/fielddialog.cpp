/*
 * Builds a one-field dialog from the kit's helpers and routes the OK button through btnOkClick,
 * which hands the typed text to `confirm`; the dialog itself holds no rule about the value.
 */
#include "platform/fielddialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FieldDialog::FieldDialog(QWidget* parent, const char* objectName, const QString& title, const QString& label, int maxLength,
                         const KeyFilter::Predicate& swallow)
    : KeyedDialog(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    auto* form = new QGridLayout;
    tText = makeEdit(this, "tText", maxLength, swallow);
    tText->setMinimumWidth(200);
    lLabel = addField(form, 0, 0, label, tText);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOk, btnCancel);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void FieldDialog::startOn(const QString& text)
{
    tText->setText(text);
    tText->setFocus();
}

QString FieldDialog::text() const { return tText->text(); }

bool FieldDialog::btnOkClick()
{
    // `confirm` is looked up at each press, so it may be set after construction; with none set,
    // the empty answer counts as no refusal.
    return acceptSaved([this] { return confirm ? confirm(tText->text()) : QString(); });
}
