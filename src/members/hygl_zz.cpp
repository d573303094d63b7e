/*
 * Guards and runs a transfer of stored value between two member cards. One dialog checks the
 * source card's password and records the pass; the other shows both cards, lets the operator pick
 * a target and an amount, and books. Each dialog is primed by startOn, which stores the member's
 * hy_sn that the later steps work from. In the transfer dialog, searchTargets fills a list,
 * takeTarget copies its current row into the target labels, and btnOkClick hands card text and
 * amount to transferStoredValue. The target labels double as state: while the target card label is
 * empty, no target counts as picked.
 */
#include "members/hygl_zz.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/rounding.h"
#include "members/memberrules.h"
#include "members/memberui.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/asknofirst.h"
#include "platform/prompt.h"

TF_Hygl_Zz::TF_Hygl_Zz(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Hygl_Zz"));
    setWindowTitle(QStringLiteral("输入密码"));
    auto* g = new QGridLayout;
    lblCard = makeValueLabel(this);
    lblName = makeValueLabel(this);
    tPwd = memberPasswordEdit(this, "tPwd");
    addField(g, 0, 0, QStringLiteral("会员卡号："), lblCard);
    addField(g, 1, 0, QStringLiteral("会员姓名："), lblName);
    addField(g, 2, 0, QStringLiteral("输入密码："), tPwd);
    layOutMemberOk(this, g, [this] { checkPassword(); });
}

// Must run before each showing: it drops the pass and the typed text left from an earlier member,
// so one card's password cannot count for the next. The result is that of showMemberCard.
bool TF_Hygl_Zz::startOn(const QString& sn)
{
    m_sn = sn;
    m_passed = false;
    tPwd->clear();
    return showMemberCard(sn, lblCard, lblName);
}

// A mismatch leaves m_passed false and the dialog open with the focus back in the field. The flag
// is set before accept(), so it already holds when exec() returns to the caller.
bool TF_Hygl_Zz::checkPassword()
{
    if (!transferPasswordMatches(m_sn, tPwd->text())) {
        Prompt::info(QStringLiteral("密码不正确，请重新输入！"), Prompt::kSystemTitle, this);
        tPwd->setFocus();
        return false;
    }
    m_passed = true;
    accept();
    return true;
}

// ---- transfer ----

TF_Hygl_Zz2::TF_Hygl_Zz2(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Hygl_Zz2"));
    setWindowTitle(QStringLiteral("会员转账"));
    resize(720, 520);
    auto* body = new QVBoxLayout;
    // The label pointers are taken by reference because the lambda assigns the members themselves;
    // both groups are built by the same code and differ just in which four members they fill.
    const auto cardGroup = [this](const QString& title, QLabel*& card, QLabel*& name, QLabel*& balance, QLabel*& spent) {
        auto* box = new QGroupBox(title, this);
        auto* g = new QGridLayout(box);
        card = makeValueLabel(box);
        name = makeValueLabel(box);
        balance = makeValueLabel(box);
        spent = makeValueLabel(box);
        addField(g, 0, 0, QStringLiteral("会员卡号："), card);
        addField(g, 0, 1, QStringLiteral("会员姓名："), name);
        addField(g, 1, 0, QStringLiteral("卡内余额："), balance);
        addField(g, 1, 1, QStringLiteral("累计消费："), spent);
        return box;
    };
    body->addWidget(cardGroup(QStringLiteral("转出卡信息"), lblCard, lblName, lblBalance, lblSpent));
    body->addWidget(cardGroup(QStringLiteral("转入卡信息"), lblCard2, lblName2, lblBalance2, lblSpent2));
    tCard = makeEdit(this, "tCard", 32, isSwallowedKey);
    auto* search = makeButton(this, "btnSearch", QStringLiteral("查询"));
    body->addWidget(fieldRow(this, {new QWidget(this), new QLabel(QStringLiteral("转入会员卡号："), this), tCard, search}));
    rbWhole = new QRadioButton(QStringLiteral("全部金额"), this);
    rbPart = new QRadioButton(QStringLiteral("部分金额"), this);
    tAmount = makeEdit(this, "tAmount", 7);
    body->addWidget(fieldRow(this, {new QWidget(this), new QLabel(QStringLiteral("转入金额："), this), rbWhole, rbPart, tAmount}));

    listPanel = new QWidget(this);
    auto* lp = new QVBoxLayout(listPanel);
    grid = new DataGrid(listPanel);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setModel(&Q_Target);
    lp->addWidget(grid, 1);
    auto* pick = makeButton(listPanel, "btnPick", QStringLiteral("确定"));
    auto* hide = makeButton(listPanel, "btnHide", QStringLiteral("退出"));
    lp->addWidget(fieldRow(listPanel, {new QWidget(listPanel), pick, hide}));
    body->addWidget(listPanel, 1);

    layOutMemberOk(this, body, [this] { btnOkClick(); });
    // The button shows the list; typing in tCard refreshes it without showing it. Enter can
    // therefore take the first match from a list that is still hidden.
    connect(search, &QPushButton::clicked, this, [this] {
        searchTargets();
        listPanel->show();
    });
    // textEdited fires for the user's typing but not for setText or clear. With textChanged,
    // takeTarget would wipe the target it is about to show as soon as it wrote the card number.
    connect(tCard, &QLineEdit::textEdited, this, [this] {
        // The member shown is the one the card was looked up for; another card is looked up again.
        for (QLabel* l : {lblCard2, lblName2, lblBalance2, lblSpent2})
            l->clear();
        searchTargets();
    });
    connect(tCard, &QLineEdit::returnPressed, this, [this] { takeTarget(); });
    connect(pick, &QPushButton::clicked, this, [this] { takeTarget(); });
    connect(hide, &QPushButton::clicked, listPanel, &QWidget::hide);
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { takeTarget(); });
    // rbPart needs no connection of its own: checking it unchecks rbWhole, whose toggled signal
    // then arrives with false and unlocks the amount.
    connect(rbWhole, &QRadioButton::toggled, this, [this](bool on) { chooseWhole(on); });
}

// Loads the source card and resets the target side. Returns false when no member has this hy_sn.
bool TF_Hygl_Zz2::startOn(const QString& sn)
{
    m_sn = sn;
    QSqlQuery& q = openSelect(QStringLiteral("select hy_bh,hy_name,hy_zhje,hy_zje from jxc_hyxx where hy_sn=?"), {sn});
    const bool found = q.next();
    if (found) {
        lblCard->setText(q.value(0).toString());
        lblName->setText(q.value(1).toString());
        m_balance = q.value(2).toDouble();
        lblBalance->setText(smsNumber(m_balance));
        lblSpent->setText(smsNumber(q.value(3).toDouble()));
    }
    q.finish();
    rbWhole->setChecked(true);
    // setChecked emits toggled just on a change. If rbWhole was already checked, the amount would
    // keep the former member's balance without this direct call.
    chooseWhole(true);
    // Clearing by code emits no textEdited, so the target labels and the list have to be reset
    // here by hand.
    tCard->clear();
    for (QLabel* l : {lblCard2, lblName2, lblBalance2, lblSpent2})
        l->clear();
    searchTargets();
    listPanel->hide();
    return found;
}

// The whole amount is locked to the balance read by startOn. Switching to a part leaves that text
// in place as a starting point for editing. Either way btnOkClick parses what the field holds.
void TF_Hygl_Zz2::chooseWhole(bool whole)
{
    tAmount->setReadOnly(whole);
    if (whole)
        tAmount->setText(smsNumber(m_balance));
}

void TF_Hygl_Zz2::searchTargets()
{
    // Left joins keep members whose level or scheme has no matching row. The built-in member and
    // the source card itself are excluded, so neither can be picked as target.
    QString sql = QStringLiteral("select a.hy_bh,a.hy_name,c.hh_name,b.hl_name,a.hy_zhje,a.hy_sn from jxc_hyxx a "
                                 "left join jxc_hyfl b on a.hl_sn=b.hl_sn left join jxc_hyyh c on a.hh_sn=c.hh_sn "
                                 "where a.hy_sn<>? and a.hy_sn<>?");
    // Values are bound in the order of the question marks: two fixed ones, then the same pattern
    // three times when a key was typed, for card number, name and hy_sn. An empty key lists every
    // other member.
    QVariantList params{kBuiltInMember, m_sn};
    const QString key = filterStr(tCard->text().trimmed());
    if (!key.isEmpty()) {
        sql += QStringLiteral(" and (a.hy_bh like ? escape '\\' or a.hy_name like ? escape '\\' or a.hy_sn like ? escape '\\')");
        params << likeContains(key) << likeContains(key) << likeContains(key);
    }
    openQuery(Q_Target, sql + QStringLiteral(" order by a.id desc"), params);
    const QStringList captions{QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("优惠方式"), QStringLiteral("会员等级"),
                               QStringLiteral("卡内余额")};
    for (int i = 0; i < captions.size(); ++i)
        Q_Target.setHeaderData(i, Qt::Horizontal, captions.at(i));
    // Column 5 is hy_sn, hidden from the operator but read by takeTarget. Changing the order of
    // the selected columns means changing this index, the captions and takeTarget together.
    grid->view()->setColumnHidden(5, true);
    // Focusing the first row lets Enter or the pick button work without a click. With no rows
    // there is no current index, and takeTarget returns at once.
    if (Q_Target.rowCount() > 0)
        grid->view()->setCurrentIndex(Q_Target.index(0, 0));
}

void TF_Hygl_Zz2::takeTarget()
{
    const QModelIndex at = grid->view()->currentIndex();
    if (!at.isValid())
        return;
    const QString sn = Q_Target.data(Q_Target.index(at.row(), 5)).toString();
    // The member is read again by hy_sn instead of from the list, so the balance shown is the one
    // at the moment of picking. If the row has gone meanwhile, the fields stay as they were and
    // the list just closes.
    QSqlQuery& q = openSelect(QStringLiteral("select hy_bh,hy_name,hy_zhje,hy_zje from jxc_hyxx where hy_sn=?"), {sn});
    if (q.next()) {
        tCard->setText(q.value(0).toString());
        lblCard2->setText(q.value(0).toString());
        lblName2->setText(q.value(1).toString());
        lblBalance2->setText(smsNumber(q.value(2).toDouble()));
        lblSpent2->setText(smsNumber(q.value(3).toDouble()));
    }
    q.finish();
    listPanel->hide();
}

// Returns the booking's result; every early return carries a message, so ok() is true just for a
// booked transfer. Input without a target or a positive number skips the question and goes to
// transferStoredValue, which words the refusal.
TransferResult TF_Hygl_Zz2::btnOkClick()
{
    TransferResult t;
    bool number = false;
    const double amount = tAmount->text().trimmed().toDouble(&number);
    // The card typed is the one booked; an empty target field means nothing was picked.
    const QString target = lblCard2->text().isEmpty() ? QString() : tCard->text();
    // Stored value moves only once the operator has seen both cards and the amount; a refusal
    // needs no question.
    if (!target.trimmed().isEmpty() && number && amount > 0) {
        // More than the balance shown is refused before the question; the booking tests the
        // balance again, for a till sale paid from the card meanwhile.
        if (roundHalfAway(amount, 2) > m_balance + 5e-7) {
            // The amount is compared as it will be booked, rounded to cents, with 5e-7 of slack
            // for binary fractions. With a balance of 100, an entry of 100.004 becomes 100.00 and
            // passes, while 100.006 becomes 100.01 and is refused here.
            t.message = kTransferOverText;
            Prompt::info(t.message, Prompt::kSystemTitle, this);
            return t;
        }
        const QString question = QStringLiteral("确定从卡号") + lblCard->text() + QStringLiteral("转出")
                                 + QString::number(roundHalfAway(amount, 2), 'f', 2) + QStringLiteral("元到卡号") + filterStr(target.trimmed())
                                 + QStringLiteral("吗？");
        if (!Prompt::yesNoNoFirst(question, Prompt::kInfoTitle, this)) {
            t.message = question;
            return t;
        }
    }
    try {
        // Text that is no number is passed as 0, which ends in the refusal for a zero amount
        // unless a missing or wrong target is reported first.
        t = transferStoredValue(m_sn, target, number ? amount : 0);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        t.message = e.message();
        return t;
    }
    if (!t.ok()) {
        Prompt::info(t.message, Prompt::kSystemTitle, this);
        return t;
    }
    // Messages go out after the booking has succeeded. A sending failure is reported on its own
    // and does not undo the transfer, so the success notice still follows.
    tellSmsFailure(sendTransferMessages(t), this);
    Prompt::info(QStringLiteral("转账成功"), Prompt::kSystemTitle, this);
    accept();
    return t;
}
