/*
 * Takes the payment for one sale, by a single tender or split over several, posts it, then sends
 * the member's message and prints the receipt. FormActivate resets everything from m_sale on each
 * showing, so m_sale must be filled before that. Typing runs tfkjeChange on the single panel and
 * splitChange on the split one; they mirror the first amount to each other and work out the
 * change, which btnSaveClick reads to see whether enough was paid. setQuiet and m_activating keep
 * amounts set by code from setting these handlers off at the wrong time.
 */
#include "till/posxs_fk.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "members/posprinset.h"
#include "members/sms.h"
#include "platform/dberror.h"
#include "core/doc/rulecheck.h"
#include "platform/dialogkit.h"
#include "platform/prompt.h"
#include "platform/report/printfailure.h"
#include "till/posxp.h"
#include "till/posxs_ml.h"

namespace {

// The validator holds back typing, not setText, so the read-only change field can show a negative
// amount while the payment falls short.
QLineEdit* moneyEdit(QWidget* parent, const char* name, bool readOnly = false)
{
    QLineEdit* e = makeEdit(parent, name, 12);
    // Amounts are numbers: anything else cannot be typed.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d{0,2}")), e));
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight);
    return e;
}

double val(const QLineEdit* e) { return e->text().trimmed().toDouble(); }
QString paymentPlaces() { return csPosfkws.isEmpty() ? QStringLiteral("2") : csPosfkws; }
// Every amount of the dialog with the till's payment decimals, as a bare number the cashier can
// type over and the dialog reads back.
QString money(double v)
{
    // Held to 0 to 6 places; a setting that is no number reads as 0. With 2 the pattern is "0.00"
    // and 12.5 shows as 12.50, with 0 it is "0".
    const int places = qBound(0, paymentPlaces().toInt(), 6);
    return formatFloat(places == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(places, QLatin1Char('0')), v);
}
// The signals stay blocked until the function returns. Otherwise tfkjeChange and splitChange, each
// writing the field the other listens to, would set each other off.
void setQuiet(QLineEdit* e, const QString& text)
{
    const QSignalBlocker block(e);
    e->setText(text);
}

}  // namespace

TF_Posxs_Fk::TF_Posxs_Fk(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("付款"));
    setMinimumWidth(520);
    QFont big = font();
    big.setPointSize(20);
    big.setBold(true);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("应付金额：￥"), this));
    yfje = new QLabel(this);
    yfje->setFont(big);
    yfje->setStyleSheet(QStringLiteral("color: #c00000;"));
    top->addWidget(yfje);
    top->addStretch();
    root->addLayout(top);

    auto* tenders = new QHBoxLayout;
    tenders->addWidget(new QLabel(QStringLiteral("付款方式选择(F2)"), this));
    rXj = new QRadioButton(QStringLiteral("现金(F6)"), this);
    rCzk = new QRadioButton(QStringLiteral("储值卡(F7)"), this);
    rYhk = new QRadioButton(QStringLiteral("银行卡(F8)"), this);
    rDjq = new QRadioButton(QStringLiteral("代金券(F9)"), this);
    rLhjz = new QRadioButton(QStringLiteral("联合结账(F10)"), this);
    auto* group = new QButtonGroup(this);
    // The ids count up from kTenderCash in the order of the list below, so that order must agree
    // with the kTender values; chooseTender relies on the same order when it picks a button by k -
    // 1.
    int id = kTenderCash;
    for (QRadioButton* r : {rXj, rCzk, rYhk, rDjq, rLhjz}) {
        group->addButton(r, id++);
        tenders->addWidget(r);
    }
    root->addLayout(tenders);
    // idClicked comes from clicks, not from setChecked, so ticking a button in code does not lead
    // back into chooseTender.
    connect(group, &QButtonGroup::idClicked, this, [this](int k) { chooseTender(k); });

    panels = new QStackedWidget(this);
    auto* single = new QWidget(panels);
    auto* g1 = new QGridLayout(single);
    tfkje = moneyEdit(single, "tfkje");
    tfkje->setFont(big);
    tmlje = moneyEdit(single, "tmlje", true);
    tzlje = moneyEdit(single, "tzlje", true);
    tnote = makeEdit(single, "tnote", 32);
    zffs = new QLabel(single);
    addField(g1, 0, 0, QStringLiteral("付款金额："), tfkje);
    addField(g1, 1, 0, QStringLiteral("抹零金额："), tmlje);
    addField(g1, 2, 0, QStringLiteral("找零金额："), tzlje);
    addField(g1, 3, 0, QStringLiteral("单据备注："), tnote);
    addField(g1, 4, 0, QStringLiteral("支付方式："), zffs);
    // Added first, so this panel is index 0 and the split one index 1; the tests on currentIndex
    // depend on it.
    panels->addWidget(single);

    auto* split = new QWidget(panels);
    auto* g2 = new QGridLayout(split);
    yfje2 = new QLabel(split);
    tfkje2 = moneyEdit(split, "tfkje2");
    tyhk = moneyEdit(split, "tyhk");
    tdjq = moneyEdit(split, "tdjq");
    tczk = moneyEdit(split, "tczk");
    tmlje2 = moneyEdit(split, "tmlje2", true);
    zlje = new QLabel(split);
    zhje = new QLabel(split);
    tnote2 = makeEdit(split, "tnote2", 32);
    addField(g2, 0, 0, QStringLiteral("应付金额："), yfje2);
    addField(g2, 0, 1, QStringLiteral("账户余额："), zhje);
    addField(g2, 1, 0, QStringLiteral("现金金额："), tfkje2);
    addField(g2, 1, 1, QStringLiteral("银 行  卡："), tyhk);
    addField(g2, 2, 0, QStringLiteral("代 金  券："), tdjq);
    addField(g2, 2, 1, QStringLiteral("储 值  卡："), tczk);
    addField(g2, 3, 0, QStringLiteral("抹零金额："), tmlje2);
    addField(g2, 3, 1, QStringLiteral("找零金额："), zlje);
    addField(g2, 4, 0, QStringLiteral("单据备注："), tnote2, 3);
    panels->addWidget(split);
    root->addWidget(panels);

    auto* bottom = new QHBoxLayout;
    chkXp = makeCheckBox(this, "chkXp", QStringLiteral("打印小票(F4)"));
    txp = new QSpinBox(this);
    // With 0 copies printReceipt prints nothing and reports success, so no failure is shown.
    txp->setRange(0, 9);
    bottom->addWidget(chkXp);
    bottom->addWidget(txp);
    bottom->addWidget(new QLabel(QStringLiteral("份"), this));
    bottom->addStretch();
    btnMl = makeButton(this, "btnMl", QStringLiteral("抹零(F3)"));
    btnSave = makeButton(this, "btnSave", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("取消(Esc)"));
    bottom->addWidget(btnMl);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnExit);
    root->addLayout(bottom);

    connect(tfkje, &QLineEdit::textChanged, this, [this] { tfkjeChange(); });
    for (QLineEdit* e : {tfkje2, tyhk, tdjq, tczk})
        connect(e, &QLineEdit::textChanged, this, [this] { splitChange(); });
    connect(btnMl, &QPushButton::clicked, this, [this] { btnMlClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    runMl = [](TF_Posxs_Ml& ml) { return ml.exec() == QDialog::Accepted; };
    // The printer is looked up anew for each receipt, so a changed setting or a newly installed
    // printer counts from the next sale.
    printXp = [](const QString& number, int copies, QString* error) {
        QPrinter printer;
        // The receipt printer chosen in the print settings while it is installed, else the default.
        if (const QString name = receiptPrinterName(QPrinterInfo::availablePrinterNames()); !name.isEmpty())
            printer.setPrinterName(name);
        return printReceipt(number, copies, printer, error);
    };
    // Keeps the cashier's own tick for the next showings: 1 to print, 0 not to, below 0 while none
    // was made. Ticks set by FormActivate are left out, or the default of the first sale would
    // pass for a choice.
    connect(chkXp, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_activating)
            m_printChoice = on ? 1 : 0;
    });
}

void TF_Posxs_Fk::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Read back from the label, so the sums use the very amount the cashier sees, already cut to the
// payment decimals.
double TF_Posxs_Fk::due() const { return yfje->text().toDouble(); }
double TF_Posxs_Fk::balance() const { return zhje->text().toDouble(); }
QString TF_Posxs_Fk::cardText() const { return QStringLiteral("储值卡(余额：") + zhje->text() + QStringLiteral(")"); }

void TF_Posxs_Fk::showSingle()
{
    panels->setCurrentIndex(0);
    tfkje->setFocus();
    tfkje->selectAll();
}

void TF_Posxs_Fk::FormActivate()
{
    // The fields are filled one after another, and a handler running halfway would mix the new due
    // with the last sale's balance. The flag falls before tfkjeChange is called at the end.
    m_activating = true;
    m_paid = {};
    // A successful btnSaveClick leaves the button disabled, so the next sale has to enable it
    // again.
    btnSave->setEnabled(true);
    panels->setCurrentIndex(0);
    // The due is cut, not rounded, to the payment decimals, then shown with all of them.
    const QString dueText = money(cutDue(m_sale.total, paymentPlaces()).toDouble());
    yfje->setText(dueText);
    yfje2->setText(dueText);
    for (QLineEdit* e : {tmlje, tmlje2, tyhk, tdjq, tczk})
        e->setText(money(0));
    tzlje->setText(money(0));
    zlje->setText(money(0));
    tnote->clear();
    tnote2->clear();
    tfkje->setText(dueText);
    tfkje2->setText(dueText);
    m_tender = kTenderCash;
    rXj->setChecked(true);
    zffs->setText(QStringLiteral("现金"));
    rCzk->setEnabled(true);
    tczk->setEnabled(true);

    // What the card can pay in the till's units: its balance cut, never rounded up past what it holds.
    zhje->setText(money(cutDue(m_sale.memberBalance, paymentPlaces()).toDouble()));
    // The card is preselected only if it covers the whole due: with a balance of 80.00, a due of
    // 50.00 selects it and a due of 100.00 greys it out. In the second case tczk stays enabled, so
    // the card can still pay a part on the split panel. The small margin absorbs the rounding
    // noise of doubles.
    if (due() > balance() + 5e-7 || balance() <= 0) {
        rCzk->setEnabled(false);
    } else {
        m_tender = kTenderCard;
        rCzk->setChecked(true);
        zffs->setText(cardText());
    }
    if (balance() <= 0)
        tczk->setEnabled(false);

    // Until the cashier has chosen, the print setting decides, and an empty value counts as yes.
    if (m_printChoice < 0) {
        const QString zjdy = getSqlValue(QStringLiteral("select pp_zjdy from jxc_posprint order by id limit 1"));
        chkXp->setChecked(zjdy.isEmpty() || isTrue(zjdy));
    } else {
        chkXp->setChecked(m_printChoice == 1);
    }
    txp->setEnabled(true);
    txp->setValue(1);
    m_activating = false;
    // Called by hand because the flag held back the calls from the fields; with the due as the
    // amount paid, the change comes to 0.
    tfkjeChange();
    showSingle();
}

void TF_Posxs_Fk::tfkjeChange()
{
    if (m_activating || yfje->text().isEmpty())
        return;
    double amount = val(tfkje);
    // A card cannot pay more than it holds: 60 typed against a balance of 50 is put back to 50.
    // Other tenders may exceed the due and give change.
    if (m_tender == kTenderCard && amount > balance() + 5e-7) {
        amount = balance();
        setQuiet(tfkje, money(amount));
    }
    // The amount rounded off counts as paid: 100 given for a due of 97.30 with 0.30 off leaves
    // 3.00 change. A result below zero is the shortfall that btnSaveClick refuses.
    tzlje->setText(money(val(tmlje) + amount - due()));
    setQuiet(tfkje2, tfkje->text());
}

void TF_Posxs_Fk::splitChange()
{
    if (m_activating || yfje->text().isEmpty())
        return;
    // Only the card part has a ceiling, the balance; the other parts are taken as typed.
    if (val(tczk) > balance() + 5e-7)
        setQuiet(tczk, money(balance()));
    // The parts and the rounding off are summed against the due: 50 in cash, 30 by bank card and
    // 20 from the card for a due of 100 leave 0.
    zlje->setText(money(val(tfkje2) + val(tmlje2) + val(tyhk) + val(tdjq) + val(tczk) - due()));
    setQuiet(tfkje, tfkje2->text());
}

void TF_Posxs_Fk::chooseTender(int k)
{
    // F7 gets here without the radio button, so a greyed-out card has to be turned away here as
    // well.
    if (k == kTenderCard && !rCzk->isEnabled())
        return;
    // Set before tfkjeChange runs below, because the ceiling of the card balance applies only
    // while m_tender is the card.
    m_tender = k;
    const QList<QRadioButton*> buttons{rXj, rCzk, rYhk, rDjq, rLhjz};
    buttons.at(k - 1)->setChecked(true);
    if (k == kTenderSplit) {
        panels->setCurrentIndex(1);
        tfkje2->setFocus();
        splitChange();
        return;
    }
    // The card's place is empty because its text carries the balance; the split tender has
    // returned above, so k - 1 stays within these four.
    static const QStringList names{QStringLiteral("现金"), QString(), QStringLiteral("银行卡"), QStringLiteral("代金券")};
    zffs->setText(k == kTenderCard ? cardText() : names.at(k - 1));
    if (k == kTenderCard && due() > balance())
        setQuiet(tfkje, money(balance()));
    showSingle();
    tfkjeChange();
}

bool TF_Posxs_Fk::btnMlClick()
{
    // Created at the first use and kept for later sales, hence the due is handed over again each
    // time.
    if (!m_ml)
        m_ml = new TF_Posxs_Ml(this);
    m_ml->due = yfje->text();
    if (!runMl(*m_ml))
        return false;
    // Reached only after a confirmed dialog; a cancelled one leaves the amounts as they were.
    applyRoundingOff(m_ml->tmlje->text().trimmed());
    return true;
}

// The due itself stays and the amount to pay drops: 0.35 off a due of 97.35 puts 97.00 into both
// panels, and the change comes to 0.35 + 97.00 - 97.35 = 0. Both panels get the amount and the
// remark, so a later switch between them loses neither.
void TF_Posxs_Fk::applyRoundingOff(const QString& amount)
{
    const double ml = amount.toDouble();
    const QString rest = money(due() - ml);
    setQuiet(tmlje, amount);
    setQuiet(tmlje2, amount);
    setQuiet(tfkje, rest);
    setQuiet(tfkje2, rest);
    const QString remark = QStringLiteral("抹零金额") + amount + QStringLiteral("元");
    tnote->setText(tnote->text() + remark);
    tnote2->setText(tnote2->text() + remark);
    if (panels->currentIndex() == 1)
        splitChange();
    else
        tfkjeChange();
}

bool TF_Posxs_Fk::btnSaveClick()
{
    // The visible panel decides which change, rounding off and note are used.
    const bool split = panels->currentIndex() == 1;
    const double change = (split ? zlje->text() : tzlje->text()).toDouble();
    if (change < -5e-7) {
        Prompt::info(QStringLiteral("付款金额不足，不能保存！"), Prompt::kSystemTitle, this);
        return false;
    }
    // Disabled before waiting events are handled: a second F5, Enter or click already in the queue
    // then finds a button that does nothing, and the sale is not posted twice.
    btnSave->setEnabled(false);
    QApplication::processEvents();

    PosPayment p;
    p.djh = m_sale.djh;
    p.mark = m_sale.mark;
    p.ckSn = m_sale.ckSn;
    p.uSn = m_sale.uSn;
    p.hyBh = m_sale.hyBh;
    p.due = due();
    p.ml = val(split ? tmlje2 : tmlje);
    p.zffs = split ? kTenderSplit : m_tender;
    // The amounts of both panels are passed whichever one was used; zffs tells which tender
    // applies.
    p.amount = val(tfkje);
    p.xj = val(tfkje2);
    p.yhk = val(tyhk);
    p.djq = val(tdjq);
    p.czk = val(tczk);
    p.zlje = change;
    p.note = (split ? tnote2 : tnote)->text();
    // Stock another till took since the pay key is asked again, going ahead only on 是.
    PosPostResult r;
    const bool posted = settleRule(
        [&](const QStringList& agreed) {
            // Rebuilt from m_answered at each attempt instead of appended to, so no answer gets in
            // twice.
            p.answered = m_answered + agreed;
            r = postPosSale(p);
            if (r.posted)
                return RuleCheck::pass();
            return r.question ? RuleCheck::ask(r.refusal, Prompt::Answer::No) : RuleCheck::refused(r.refusal);
        },
        [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
        [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); });
    if (!posted) {
        // Nothing was posted, so the dialog stays open with its amounts for another try.
        btnSave->setEnabled(true);
        return false;
    }
    // Filled before accept, so the caller finds the result once the dialog closes. The number is
    // the one the posting returned, and the message and the receipt below use it.
    m_paid = {r.djh, money(change)};
    // Closes the dialog ahead of message and receipt; a printing failure is therefore shown over
    // the parent widget.
    accept();
    sendPurchaseMessage(m_paid.djh);
    // The sale is booked whatever the printer does; a failed receipt is told, never silent.
    if (chkXp->isEnabled() && chkXp->isChecked()) {
        QString error;
        if (!printXp(m_paid.djh, txp->value(), &error))
            Prompt::info(printFailure(QStringLiteral("小票"), error), Prompt::kSystemTitle, parentWidget());
    }
    return true;
}

void TF_Posxs_Fk::sendPurchaseMessage(const QString& ticket)
{
    std::optional<SmsLetter> letter;
    SmsSettings settings;
    // Both reads share one try, as the message needs the letter and the settings alike.
    try {
        letter = purchaseLetter(ticket);
        settings = currentSmsSettings();
    } catch (const DbError&) {
        return;  // the sale stands; the message is a courtesy
    }
    // No letter means there is nothing to send for this ticket.
    if (!letter)
        return;
    // Copied into a local so that the callback holds its own handler and letter and touches no
    // member of this dialog, which may be gone when the answer arrives.
    const auto failed = smsFailed;
    sendSmsInBackground(gatewayOf(settings), letter->text, letter->mobile, [sent = *letter, failed](const QString& error) {
        QString problem = error;
        // An empty error means the message went out, and only then is it recorded. If the
        // recording fails, its reason is reported the same way as a failed sending.
        if (problem.isEmpty()) {
            try {
                recordSentSms(sent.sn, sent.mobile, sent.text);
            } catch (const DbError& e) {
                problem = e.message();
            }
        }
        if (!problem.isEmpty() && failed)
            failed(QStringLiteral("会员消费短信发送失败：") + problem);
    });
}

// F3, F5 and Enter go through click, which has no effect on a disabled button, so the keys obey
// the same lock as the mouse while a sale is being posted. Handled keys return without reaching
// QDialog, whose own treatment of Enter and Esc is thus replaced.
void TF_Posxs_Fk::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_F2:
    case Qt::Key_F6: chooseTender(kTenderCash); return;
    case Qt::Key_F3: btnMl->click(); return;
    case Qt::Key_F4:
        // Ticks the receipt, never unticks it: a second press still prints; the choice holds for
        // the next sales.
        chkXp->setChecked(true);
        txp->setFocus();
        return;
    case Qt::Key_F5: btnSave->click(); return;
    case Qt::Key_F7: chooseTender(kTenderCard); return;
    case Qt::Key_F8: chooseTender(kTenderBank); return;
    case Qt::Key_F9: chooseTender(kTenderVoucher); return;
    case Qt::Key_F10: chooseTender(kTenderSplit); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: btnSave->click(); return;  // as F5
    default: QDialog::keyPressEvent(event);
    }
}
