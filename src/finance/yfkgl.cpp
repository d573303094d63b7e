/*
 * Settles a single document by paying a supplier or collecting from a customer. settleDocument
 * picks the side from the number's prefix, sets `djh`, lets FormActivate load the document and
 * then runs the dialog. Saving passes the form to saveSettlement and stores the amount text in
 * `result`, which tells the opener a settlement took place.
 */
#include "finance/yfkgl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "finance/financeui.h"
#include "core/ui/combos.h"
#include "core/doc/dockind.h"
#include "core/formats.h"
#include "core/ledger/ledgers.h"
#include "core/rights.h"
#include "platform/prompt.h"

// `collection` switches the wording and object name here, and later the partner type used for the
// balance. The controls and their layout are the same on both sides.
TF_Yfkgl_Fk::TF_Yfkgl_Fk(QWidget* parent, bool collection) : KeyedDialog(parent), m_collection(collection)
{
    setObjectName(collection ? QStringLiteral("TF_Yskgl_Sk") : QStringLiteral("TF_Yfkgl_Fk"));
    setWindowTitle(collection ? QStringLiteral("单据收款") : QStringLiteral("单据付款"));
    setEnterMovesFocus(true);
    auto* group = new QGroupBox(collection ? QStringLiteral("客户信息") : QStringLiteral("供货商信息"), this);
    auto* g = new QGridLayout(group);
    lDjh = new QLabel(group);
    tDate = makeDateEdit(group, "tDate");
    lName = new QLabel(group);
    lBalance = new QLabel(group);
    addField(g, 0, 0, QStringLiteral("单据编号："), lDjh);
    addField(g, 0, 1, collection ? QStringLiteral("收款日期：") : QStringLiteral("付款日期："), tDate);
    addField(g, 1, 0, collection ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), lName);
    addField(g, 1, 1, collection ? QStringLiteral("应收金额：") : QStringLiteral("应付金额："), lBalance);

    auto* form = new QGridLayout;
    form->addWidget(group, 0, 0, 1, 4);
    lYfje = new QLabel(this);
    lSfje = new QLabel(this);
    lHkje = new QLabel(this);
    addField(form, 1, 0, collection ? QStringLiteral("应收金额：") : QStringLiteral("应付金额："), lYfje);
    addField(form, 1, 1, collection ? QStringLiteral("实收金额：") : QStringLiteral("实付金额："), lSfje);
    addField(form, 2, 0, collection ? QStringLiteral("回款金额：") : QStringLiteral("已付金额："), lHkje);
    tJe = new CurrencyEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    tJe->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    addField(form, 2, 1, collection ? QStringLiteral("收款金额：") : QStringLiteral("付款金额："), tJe);
    cbUser = makeCombo(this, "cbUser");
    cbAccount = makeCombo(this, "cbAccount");
    addField(form, 3, 0, QStringLiteral("经办人："), cbUser);
    addField(form, 3, 1, collection ? QStringLiteral("收款账户：") : QStringLiteral("付款账户："), cbAccount);
    tNote = makeEdit(this, "tNote", kNoteWidth);
    addField(form, 4, 0, QStringLiteral("备注："), tNote, 3);
    chkClear = makeCheckBox(this, "chkClear",
                            collection ? QStringLiteral("该单据已收款，直接清除本单据的欠款(不改变该客户的应收款)")
                                       : QStringLiteral("该单据已付款，直接清除本单据的欠款(不改变该供货商的应付款)"));
    form->addWidget(chkClear, 5, 0, 1, 4);
    auto* hint = new QLabel(collection ? QStringLiteral("注：超出本单据应收金额部分，将计入该客户的应收账款，\n该客户的应收款将减少。")
                                       : QStringLiteral("注：超出本单据应付金额部分，将计入该供货商的应付账款，\n该供货商的应付款将减少。"),
                            this);
    hint->setStyleSheet(QStringLiteral("color: #b03030;"));
    form->addWidget(hint, 6, 0, 1, 4);
    // clicked fires on user action, whether the box is ticked or unticked, and not on setChecked.
    // Either way the amount returns to the open sum read by FormActivate.
    connect(chkClear, &QCheckBox::clicked, this, [this] { tJe->setValue(m_open); });
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnSave, btnExit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

// Needs `djh` set. `result` is cleared before anything can fail, so a document that cannot be read
// also leaves it empty.
bool TF_Yfkgl_Fk::FormActivate()
{
    result.clear();
    fillComboSn(cbUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    fillComboSn(cbAccount, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    const auto doc = readSettleDoc(djh);
    if (!doc) {
        Prompt::info(QStringLiteral("单据“") + djh + QStringLiteral("”不存在！"), Prompt::kSystemTitle, this);
        return false;
    }
    lDjh->setText(djh);
    chkClear->setChecked(false);
    tNote->clear();
    // The permitted note length depends on the document type, given by the first two characters of
    // the number.
    tNote->setMaxLength(settlementNoteCap(djh.left(2)));
    tDate->setDate(QDate::currentDate());
    lName->setText(doc->partnerName);
    int u = cbUser->findText(doc->uName);
    // Falls back to the first user when the document's handler is not listed: -1 becomes 0 with
    // three users, but stays -1 with an empty combo. The account has no such fallback and is left
    // unselected.
    cbUser->setCurrentIndex(u < 0 && cbUser->count() > 0 ? 0 : u);
    cbAccount->setCurrentIndex(cbAccount->findText(doc->account));
    lYfje->setText(formatJe(doc->payable));
    lSfje->setText(formatJe(doc->paid));
    lHkje->setText(formatJe(doc->paidSince));
    // Kept as a member because the checkbox handler needs it after the document has gone out of
    // scope.
    m_open = doc->open();
    tJe->setValue(m_open);
    lBalance->setText(formatJe(getYsyfkLastJe(doc->partnerSn, m_collection ? QStringLiteral("kh") : QStringLiteral("ghs"))));
    tJe->setFocus();
    // Without this right the date stays at today, set above, as the field is disabled but still
    // read on saving.
    tDate->setEnabled(checkRight(QStringLiteral("wlzk"), 11));
    return true;
}

bool TF_Yfkgl_Fk::btnSaveClick()
{
    // Positional values that must follow the field order of Settlement. The account goes in as its
    // displayed name, the handler as the code behind the entry.
    const Settlement s{djh,
                       tJe->value(),
                       getComboSn(cbUser, cbUser->currentIndex()),
                       cbAccount->currentText(),
                       tNote->text(),
                       tDate->date().toString(QStringLiteral("yyyy-MM-dd")),
                       chkClear->isChecked()};
    const bool ok = acceptSaved([&] {
        const FinanceOutcome o = saveSettlement(s);
        return o.ok ? QString() : o.message;
    });
    // Set after success alone; a refused save leaves it empty, so settleDocument would still
    // report that nothing was settled.
    if (ok)
        result = tJe->text();
    return ok;
}

std::optional<double> settleDocument(const QString& number, QWidget* parent)
{
    // An unknown prefix may give no kind; the test for null then selects the payment side, and
    // FormActivate decides whether the document can be opened.
    const DocKind* kind = kindByPrefix(number.left(2));
    const bool collection = kind && kind->partner == DocPartner::Customer;
    // A new dialog for each call, so no result or input carries over from the previous document.
    TF_Yfkgl_Fk dialog(parent, collection);
    dialog.djh = number;
    if (!dialog.FormActivate())
        return std::nullopt;
    runFinanceDialog(dialog);
    if (dialog.result.isEmpty())
        return std::nullopt;
    // The dialog is closed but still exists here, so the number can be read from the field
    // directly instead of parsing `result`.
    return dialog.tJe->value();
}
