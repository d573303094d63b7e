/*
 * Shows one pending document for approval and sends the approver's values on. The constructor lays
 * out the rows the setup asks for; setDocument() then fills them and keeps its reading in m_read;
 * btnOKClick() passes the edited values together with that reading to approveDocument().
 * setDocument() has to run before btnOKClick(), since it sets the number and the reading the
 * approval is compared with. The result stays in m_outcome for the opener to ask after the dialog
 * has closed.
 */
#include "core/doc/doccheck.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "platform/prompt.h"

TF_DocCheck::TF_DocCheck(const DocCheckSetup& setup, QWidget* parent) : KeyedDialog(parent), m_setup(setup)
{
    setWindowTitle(QStringLiteral("单据审核确认"));
    auto* box = new QGroupBox(QStringLiteral("待审核单据信息"), this);
    auto* g = new QGridLayout(box);
    int row = 0;
    // Puts a caption and its field on the next row and returns the caption, so that a caller can
    // later hide both together; a tail such as the unit goes to column 2.
    auto line = [&](const QString& caption, QWidget* w, QWidget* tail = nullptr) {
        QLabel* l = addField(g, row, 0, caption, w);
        if (tail)
            g->addWidget(tail, row, 2);
        ++row;
        return l;
    };
    auto value = [box] { return makeValueLabel(box); };
    line(QStringLiteral("单据编号："), ljsn = value());
    lpartner = value();
    lrq = value();
    if (setup.partnerFirst)
        line(setup.partner, lpartner);
    line(QStringLiteral("开单日期："), lrq);
    if (!setup.partnerFirst)
        line(setup.partner, lpartner);
    line(QStringLiteral("仓库名称："), lck = value());
    line(QStringLiteral("经  办  人："), luser = value());
    line(QStringLiteral("操  作  员："), laname = value());
    QLabel* djh2Caption = line(QStringLiteral("原始单号："), ldjh2 = value());
    if (!setup.sourceNumber) {
        djh2Caption->hide();
        ldjh2->hide();
    }
    auto* yuan = new QLabel(QStringLiteral("元"), box);
    lyfje = value();
    // The caption, amount and unit are collected so that setDocument() can show or hide the whole
    // row.
    m_amountWidgets << line(setup.payable, lyfje, yuan) << lyfje << yuan;
    tsfje = new CurrencyEdit(box);
    tsfje->setObjectName(QStringLiteral("tsfje"));
    m_amountWidgets << line(setup.paid, tsfje) << tsfje;
    comJsfs = makeCombo(box, "comJsfs");
    // With a fixed settlement the approver sees plain text, but the hidden combo is still filled
    // by setDocument() and its index is still what btnOKClick() sends.
    if (setup.fixedSettlement.isEmpty()) {
        line(QStringLiteral("结算方式："), comJsfs);
    } else {
        comJsfs->hide();
        QLabel* settled = value();
        settled->setText(setup.fixedSettlement);
        line(QStringLiteral("结算方式："), settled);
    }
    comYhzh = makeCombo(box, "comYhzh");
    m_yhzhCaption = line(setup.account, comYhzh);
    tnote = columnEdit(box, "tnote", setup.kind.header, setup.kind.head.note, true);
    line(QStringLiteral("单据备注："), tnote);

    btnOK = makeButton(this, "btnOK", QStringLiteral("审核通过(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("取消(Esc)"));
    auto* body = new QVBoxLayout;
    body->addWidget(box);
    layOutOkCancel(body, btnOK, btnExit);
    bindKey(Qt::Key_Return, std::function<void()>{});
    bindKey(Qt::Key_Enter, std::function<void()>{});
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_DocCheck::setDocument(const QString& n)
{
    // When btnOKClick() shows a changed document again, n refers to this very member; the
    // assignment then leaves it as it is and n stays usable below.
    number = n;
    m_outcome = DocResult::Cancelled;
    tnote->clear();
    setJsfsCombo(comJsfs, m_setup.jsfsTag);
    fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    setJeEdit(tsfje);
    tsfje->setMaxInputLength(9);
    // The figures the approver confirms are those of the reading the approval compares, not of a
    // second look that another station's change could fall between.
    m_read = readDocument(m_setup.kind, n);
    QSqlQuery& q = openSelect(m_setup.selectSql, {n});
    if (q.next()) {
        // Columns 6 and 8 to 11 (payable, paid, settlement, account, note) are left out on
        // purpose: those figures come from m_read, the reading the approval checks.
        for (auto [label, column] : std::initializer_list<std::pair<QLabel*, int>>{
                 {ljsn, 0}, {lrq, 1}, {lpartner, 2}, {lck, 3}, {luser, 4}, {laname, 5}, {ldjh2, 7}})
            label->setText(sqlText(q.value(column)));
        ckSn = sqlText(q.value(12));
    }
    q.finish();
    if (m_read.pending) {
        lyfje->setText(formatJe(m_read.payable));
        tsfje->setValue(m_read.paid);
        comJsfs->setCurrentIndex(m_read.settlement);
        // An account that is not in the list gives -1, which leaves the combo without a selection.
        comYhzh->setCurrentIndex(comYhzh->findText(m_read.account));
        tnote->setText(m_read.note);
    }
    // A setup without amountsVisible shows the amounts.
    const bool amounts = !m_setup.amountsVisible || m_setup.amountsVisible();
    for (QWidget* w : m_amountWidgets)
        w->setVisible(amounts);
    const bool accounts = isTrue(csXjyh);
    m_yhzhCaption->setVisible(accounts);
    comYhzh->setVisible(accounts);
    tsfje->setFocus();
}

DocResult TF_DocCheck::btnOKClick()
{
    DocApproval a;
    // No selection (-1) is sent as 1; a chosen entry goes as its index, so 0 stays 0 and 2 stays
    // 2.
    a.jsfs = comJsfs->currentIndex() < 0 ? 1 : comJsfs->currentIndex();
    a.sfje = tsfje->value();
    a.kmmc = comYhzh->currentText();
    a.note = tnote->text();
    // Always with what setDocument() read, so a document changed since is refused, never approved unseen.
    const DocOutcome o = answering([&](const ApprovalRequest& r) { return approveDocument(m_setup.kind, number, r); },
                                   {.confirmed = &a, .read = &m_read},
                                   [this](const QString& question) { return Prompt::yesNo(question, Prompt::kInfoTitle, this); });
    // Stored before the refusal is handled: showing the document again resets m_outcome to
    // Cancelled, while the return value below remains Refused.
    m_outcome = o.result;
    if (o.result == DocResult::Refused) {
        Prompt::info(o.message, Prompt::kSystemTitle, this);
        // Changed at another station: shown again as it now stands, for the approver to confirm anew.
        if (const DocReading now = readDocument(m_setup.kind, number); now.pending && !now.sameAs(m_read))
            setDocument(number);
    }
    if (o.result == DocResult::Failed)
        Prompt::error(o.message, Prompt::kSystemTitle, this);
    // A refusal, failure or cancelled question keeps the dialog open for another try. AlreadyDone
    // closes it like Done, as nothing is left to approve.
    if (o.result != DocResult::Done && o.result != DocResult::AlreadyDone)
        return o.result;
    accept();
    return o.result;
}
