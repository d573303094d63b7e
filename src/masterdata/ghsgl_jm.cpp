/*
 * Shows a record's name with its mnemonic code in a box for editing and hands the typed code back
 * to the caller. Nothing is stored here: the save button only accepts the dialog.
 */
#include "masterdata/ghsgl_jm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/sysvars.h"

TF_Ghsgl_Jm::TF_Ghsgl_Jm(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Ghsgl_Jm"));
    setWindowTitle(QStringLiteral("修改简码"));
    lName = new QLabel(this);
    lName->setObjectName(QStringLiteral("lName"));
    tJm = columnEdit(this, "tJm", QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_jm"), true);
    tJm->setMinimumWidth(220);
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    auto* form = new QGridLayout;
    form->addWidget(lName, 0, 0, 1, 2);
    addField(form, 1, 0, QStringLiteral("简        码："), tJm);
    layOutOkCancel(form, btnSave, btnExit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void TF_Ghsgl_Jm::setRecord(const QString& name, const QString& jm)
{
    lName->setText(name);
    tJm->setText(jm);
}

void TF_Ghsgl_Jm::btnSaveClick()
{
    accept();
}

// The caller keeps the dialog pointer: the first call creates the dialog under that call's parent
// and later calls reuse it, so the record is set anew each time. On cancel *typed is left
// untouched, and typed may be null.
bool askJm(QWidget* parent, TF_Ghsgl_Jm*& dialog, const QString& name, const QString& jm, QString* typed)
{
    if (!dialog)
        dialog = new TF_Ghsgl_Jm(parent);
    dialog->setRecord(name, jm);
    const bool confirmed = dialog->exec() == QDialog::Accepted;
    if (confirmed && typed)
        *typed = dialog->tJm->text();
    return confirmed;
}
