/*
 * Chooses the serial port of the customer display and lets the cashier try it before storing it.
 * FormActivate lists the ports with current preselected, each test button sends its field's amount
 * to the port chosen in the list, and btnOKClick stores that port and updates current for the
 * caller to read.
 */
#include "till/posxs_kx.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/posdevice.h"
#include "platform/prompt.h"
#include "till/possettings.h"

TF_Posxs_Kx::TF_Posxs_Kx(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Posxs_Kx"));
    setWindowTitle(QStringLiteral("客显设置"));
    auto* form = new QGridLayout;
    comPort = makeCombo(this, "comPort");
    addField(form, 0, 0, QStringLiteral("客显端口："), comPort, 2);
    const struct {
        const char *edit, *button, *caption;
        int indicator;
    } tests[] = {{"tdj", "btnDj", "单价：", PosDevice::kPrice},
                 {"tzj", "btnZj", "总计：", PosDevice::kTotal},
                 {"tsk", "btnSk", "收款：", PosDevice::kReceived},
                 {"tzl", "btnZl", "找零：", PosDevice::kChange}};
    // Addresses of the header's members in the same order as tests, so the loop can store each new
    // field and button in its own member. A new row must be added to all three arrays and to the
    // loop count.
    QLineEdit** edits[] = {&tdj, &tzj, &tsk, &tzl};
    QPushButton** buttons[] = {&btnDj, &btnZj, &btnSk, &btnZl};
    for (int i = 0; i < 4; ++i) {
        QLineEdit* e = makeEdit(this, tests[i].edit, 10);
        e->setValidator(new QDoubleValidator(0, 9999999, 2, e));
        // The indicator travels with the field as a property; test() reads it back, so one method
        // serves all four rows.
        e->setProperty("indicator", tests[i].indicator);
        QPushButton* b = makeButton(this, tests[i].button, QStringLiteral("测试"));
        addField(form, i + 1, 0, QString::fromUtf8(tests[i].caption), e);
        form->addWidget(b, i + 1, 2);
        connect(b, &QPushButton::clicked, this, [this, e] { test(e); });
        *edits[i] = e;
        *buttons[i] = b;
    }
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Posxs_Kx::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_Kx::FormActivate()
{
    comPort->clear();
    // The port number is kept as item data, which lets chosenPort() work whatever the order or
    // wording of the list.
    for (const auto& [name, n] : polePortChoices(current))
        comPort->addItem(name, n);
    const int at = comPort->findData(current);
    // findData gives -1 for a port that is not listed; the first entry is then chosen.
    comPort->setCurrentIndex(at >= 0 ? at : 0);
    comPort->setFocus();
}

int TF_Posxs_Kx::chosenPort() const { return comPort->currentData().toInt(); }

bool TF_Posxs_Kx::test(QLineEdit* field)
{
    // Uses the port in the list and not current, so a port can be tried without saving it.
    if (PosDevice::showAmount(PosDevice::serialDevice(chosenPort()), field->text(), field->property("indicator").toInt()))
        return true;
    Prompt::info(QStringLiteral("客显测试失败，请检查客显端口！"), Prompt::kSystemTitle, this);
    return false;
}

bool TF_Posxs_Kx::btnOKClick()
{
    // The empty string means there was no refusal. current changes after savePolePort returns, so
    // it keeps the old port if saving throws.
    return acceptSaved([this] {
        savePolePort(chosenPort());
        current = chosenPort();
        return QString();
    });
}
