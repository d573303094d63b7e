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

QPushButton* goodsButton(QWidget* parent, const char* objectName, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(objectName));
    b->setAutoDefault(false);
    b->setMinimumWidth(76);
    return b;
}

QLineEdit* goodsEdit(QWidget* parent, const char* objectName, int maxLength, bool swallow)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(objectName));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (swallow)
        installKeyFilter(e, isSwallowedKey);
    return e;
}

CurrencyEdit* goodsMoneyEdit(QWidget* parent, const char* objectName, int maxLength)
{
    auto* e = new CurrencyEdit(parent);
    e->setObjectName(QLatin1String(objectName));
    setJeEdit(e);
    e->setMaxInputLength(maxLength);
    e->setValue(0);
    return e;
}

void layOutOneField(KeyedDialog* dialog, const QString& label, QLineEdit* edit, QPushButton** ok, QPushButton** exit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, dialog));
    row->addWidget(edit, 1);

    *ok = goodsButton(dialog, "btnOK", QStringLiteral("保存(F5)"));
    *exit = goodsButton(dialog, "btnExit", QStringLiteral("退出(Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(*ok);
    buttons->addWidget(*exit);

    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    QObject::connect(*exit, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->setOkCancelButtons(*ok, *exit);
    dialog->setMinimumWidth(320);
}
