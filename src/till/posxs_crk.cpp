/*
 * Runs the dialog that records cash put into or taken out of the till; the kind given at
 * construction picks the wording and goes along to the number preview and the saving. Each showing
 * resets the fields through FormActivate. Confirming passes the typed amount and authoriser to
 * saveCashEntry, whose empty refusal means saved, so the caller sets authoriser before that.
 */
#include "till/posxs_crk.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "platform/donenote.h"

TF_Posxs_Crk::TF_Posxs_Crk(PosCashKind k, QWidget* parent) : KeyedDialog(parent), kind(k)
{
    const bool in = kind == PosCashKind::In;
    setWindowTitle(in ? QStringLiteral("入款") : QStringLiteral("出款"));
    setObjectName(in ? QStringLiteral("TF_Posxs_Rk") : QStringLiteral("TF_Posxs_Ck"));
    aName = makeValueLabel(this);
    gldjh = makeValueLabel(this);
    tje = makeEdit(this, "tje", in ? 8 : 9);
    // The pattern also lets through an empty text, "-" and ".", so the amount goes to
    // saveCashEntry as text and the refusal decides.
    tje->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d{0,2}")), tje));
    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("收银员："), aName);
    addField(form, 1, 0, in ? QStringLiteral("入款单号：") : QStringLiteral("出款单号："), gldjh);
    addField(form, 2, 0, in ? QStringLiteral("入款金额：") : QStringLiteral("出款金额："), tje);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    layOutOkCancel(form, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Posxs_Crk::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_Crk::FormActivate()
{
    // Cleared so that a number from an earlier showing is not taken for this one's.
    savedDjh.clear();
    aName->setText(adminName);
    // Shown while typing only: the entry is numbered again when it is saved.
    try {
        gldjh->setText(nextCashNumber(kind));
    } catch (const DbError&) {
        // A failed read costs only the preview: the field stays blank and the dialog can still be
        // used.
        gldjh->clear();
    }
    tje->setText(QStringLiteral("0"));
    tje->setFocus();
    tje->selectAll();
}

bool TF_Posxs_Crk::btnOKClick()
{
    const bool saved = acceptSaved([this] {
        const PosCashResult r = saveCashEntry(kind, tje->text(), authoriser);
        if (r.refusal.isEmpty()) {
            savedDjh = r.djh;
            // Replaces the preview, which may differ from the number really written.
            gldjh->setText(r.djh);
        }
        return r.refusal;
    });
    if (saved)
        Prompt::done((kind == PosCashKind::In ? QStringLiteral("入款成功：") : QStringLiteral("出款成功：")) + savedDjh, parentWidget());
    return saved;
}
