/*
 * Builds two parts the goods windows share: an amount box that starts at 0, and a one-field form
 * with its two buttons.
 */
#include "masterdata/goodsui.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/formats.h"
#include "platform/keyfilter.h"

CurrencyEdit* goodsMoneyEdit(QWidget* parent, const char* objectName, int maxLength)
{
    auto* e = new CurrencyEdit(parent);
    e->setObjectName(QLatin1String(objectName));
    setJeEdit(e);
    e->setMaxInputLength(maxLength);
    e->setValue(0);
    return e;
}

// Neither ok nor exit may be null: both are written here with buttons the dialog creates, and the
// caller connects the first one afterwards.
void layOutOneField(KeyedDialog* dialog, const QString& label, QLineEdit* edit, QPushButton** ok, QPushButton** exit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, dialog));
    row->addWidget(edit, 1);

    *ok = makeButton(dialog, "btnOK", QStringLiteral("保存(F5)"));
    *exit = makeButton(dialog, "btnExit", QStringLiteral("退出(Esc)"));
    dialog->layOutOkCancel(row, *ok, *exit);
    dialog->setMinimumWidth(320);
}
