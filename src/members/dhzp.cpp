/*
 * Exchanges member points for gifts, or hands gifts to a customer without a card. startOn must run
 * first: it fixes the redemption number and the mark that together with the operator's name select
 * this window's rows of jxc_dhzp. Gifts come from the picker through takeGift, which writes them
 * to the database at once; after changes refreshLines reads them back into Q_Lines. btnOkClick
 * posts the lines and starts the next redemption, while reject makes the user save, discard or
 * stay when lines are still open.
 */
#include "members/dhzp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/tilllines.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "members/memberrules.h"
#include "members/sms.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/modelcaptions.h"
#include "platform/prompt.h"

namespace {

}  // namespace

TF_Dhzp::TF_Dhzp(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Dhzp"));
    setWindowTitle(QStringLiteral("兑换赠品"));
    resize(900, 600);
    auto* body = new QVBoxLayout;
    auto* head = new QGridLayout;
    lblDjh = makeValueLabel(this);
    tCard = makeEdit(this, "tCard", 32, isSwallowedKey);
    lblCard = makeValueLabel(this);
    lblName = makeValueLabel(this);
    lblLevel = makeValueLabel(this);
    lblPoints = makeValueLabel(this);
    chkWalkIn = makeCheckBox(this, "chkWalkIn", QStringLiteral("普通顾客(F7)"));
    addField(head, 0, 0, QStringLiteral("兑换单号："), lblDjh);
    addField(head, 0, 1, QStringLiteral("会员编号(F6)："), tCard);
    head->addWidget(chkWalkIn, 0, 4);
    addField(head, 1, 0, QStringLiteral("会员编号："), lblCard);
    addField(head, 1, 1, QStringLiteral("会员名称："), lblName);
    addField(head, 2, 0, QStringLiteral("会员级别："), lblLevel);
    addField(head, 2, 1, QStringLiteral("会员积分："), lblPoints);
    body->addLayout(head);
    tName = makeEdit(this, "tName", 32);
    auto* pick = makeButton(this, "btnPick", QStringLiteral("..."));
    comCk = makeCombo(this, "comCk");
    auto* del = makeButton(this, "btnDelete", QStringLiteral("删除(F3)"));
    auto* qty = makeButton(this, "btnQty", QStringLiteral("数量(F4)"));
    body->addWidget(fieldRow(this, {new QWidget(this), new QLabel(QStringLiteral("赠品名称(F2)："), this), tName, pick, new QLabel(QStringLiteral("选择仓库："), this),
                                    comCk, del, qty}));
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setModel(&Q_Lines);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    body->addWidget(grid, 1);

    picker = new QWidget(this);
    auto* pl = new QVBoxLayout(picker);
    gridPicker = new DataGrid(picker);
    gridPicker->setObjectName(QStringLiteral("cxGrid2"));
    gridPicker->setModel(&Q_Gifts);
    pl->addWidget(gridPicker, 1);
    auto* pickOk = makeButton(picker, "btnPickOk", QStringLiteral("确定(F5)"));
    auto* pickExit = makeButton(picker, "btnPickExit", QStringLiteral("退出(Esc)"));
    pl->addWidget(fieldRow(picker, {new QWidget(picker), pickOk, pickExit}));
    body->addWidget(picker, 1);

    quantityPanel = new QWidget(this);
    auto* ql = new QGridLayout(quantityPanel);
    lblQtyName = makeValueLabel(quantityPanel);
    lblQtyOld = makeValueLabel(quantityPanel);
    tQty = makeEdit(quantityPanel, "tQty", 6);
    addField(ql, 0, 0, QStringLiteral("商品名称："), lblQtyName);
    addField(ql, 1, 0, QStringLiteral("原  数  量："), lblQtyOld);
    addField(ql, 2, 0, QStringLiteral("新  数  量："), tQty);
    auto* qtyOk = makeButton(quantityPanel, "btnQtyOk", QStringLiteral("确定"));
    auto* qtyExit = makeButton(quantityPanel, "btnQtyExit", QStringLiteral("退出"));
    ql->addWidget(fieldRow(quantityPanel, {qtyOk, qtyExit}), 3, 1);
    body->addWidget(quantityPanel);

    auto* ok = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, ok, exit);
    connect(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(tCard, &QLineEdit::returnPressed, this, [this] { loadMember(); });
    connect(chkWalkIn, &QCheckBox::toggled, this, [this](bool on) { setWalkIn(on); });
    connect(pick, &QPushButton::clicked, this, [this] { openPicker(); });
    connect(tName, &QLineEdit::textEdited, this, [this] { filterPicker(); });
    connect(pickOk, &QPushButton::clicked, this, [this] { takeGift(); });
    connect(gridPicker->view(), &QTableView::doubleClicked, this, [this] { takeGift(); });
    connect(pickExit, &QPushButton::clicked, picker, &QWidget::hide);
    connect(del, &QPushButton::clicked, this, [this] { deleteLine(); });
    // Opens the quantity panel with the name and quantity of the line that currentLine means, so
    // the row is chosen by the same rule: the current one, or the first when none is current.
    connect(qty, &QPushButton::clicked, this, [this] {
        const qint64 line = currentLine();
        if (line == 0)
            return;
        const int row = grid->view()->currentIndex().isValid() ? grid->view()->currentIndex().row() : 0;
        lblQtyName->setText(Q_Lines.data(Q_Lines.index(row, 1)).toString());
        lblQtyOld->setText(Q_Lines.data(Q_Lines.index(row, 3)).toString());
        tQty->setText(lblQtyOld->text());
        quantityPanel->show();
        tQty->setFocus();
    });
    connect(qtyOk, &QPushButton::clicked, this, [this] { setQuantity(tQty->text()); });
    // Enter in these boxes finishes what was typed there; falling through to 确定(F5) would post
    // the redemption with the quantity before the change.
    connect(tQty, &QLineEdit::returnPressed, this, [this] { setQuantity(tQty->text()); });
    connect(tName, &QLineEdit::returnPressed, this, [this] { pickByName(); });
    // Enter in the gift list is tied to the picker's own button, so a gift can be taken by
    // keyboard after pickByName has moved the focus there.
    confirmOnEnter(gridPicker->view(), pickOk);
    connect(qtyExit, &QPushButton::clicked, quantityPanel, &QWidget::hide);
    bindKey(Qt::Key_F2, [this] { tName->setFocus(); });
    bindKey(Qt::Key_F3, del);
    bindKey(Qt::Key_F4, qty);
    // The card box is disabled for a walk-in customer, and then the key does nothing.
    bindKey(Qt::Key_F6, [this] {
        if (tCard->isEnabled())
            tCard->setFocus();
    });
    // The caption names the key, so the key toggles the box.
    bindKey(Qt::Key_F7, [this] { chkWalkIn->toggle(); });
}

// Begins an empty redemption, both when the window is opened and after each successful posting. A
// given card is looked up at once, as if it had been typed.
void TF_Dhzp::startOn(const QString& card)
{
    picker->hide();
    quantityPanel->hide();
    // The window's own mark on its lines, drawn once for its life: the till's window and the back
    // office's keep apart under one login.
    if (m_mark == 0)
        m_mark = drawTillMark();
    m_djh = redemptionOpeningNumber(m_mark);
    lblDjh->setText(m_djh);
    chkWalkIn->setChecked(false);
    // Needed besides the line above: setChecked emits toggled only when the state changes. With
    // the box already unticked, the labels of the previous member would otherwise remain.
    setWalkIn(false);
    tCard->clear();
    fillOperatorWarehouses(comCk);
    // findText gives -1 when the default warehouse is not in the operator's list; the first entry
    // is taken then.
    const int preferred = comCk->findText(getDefaultCkName());
    comCk->setCurrentIndex(preferred >= 0 ? preferred : 0);
    comCk->setEnabled(true);
    if (!card.isEmpty()) {
        tCard->setText(card);
        loadMember();
    }
    // Comes last because it reads the lines of the new number and sets whether the warehouse may
    // be changed.
    refreshLines();
}

QString TF_Dhzp::warehouse() const { return getComboSn(comCk, comCk->currentIndex()); }

// Built anew at each call from the controls. A walk-in customer carries an empty card number.
GiftCustomer TF_Dhzp::customer() const { return GiftCustomer{chkWalkIn->isChecked(), chkWalkIn->isChecked() ? QString() : tCard->text()}; }

// Finds the member by exact number and fills the labels. The built-in member is excluded, so its
// number is reported as not existing. The left join still finds a member whose level has no row in
// jxc_hyfl; the level label is then empty.
bool TF_Dhzp::loadMember()
{
    const QString card = filterStr(tCard->text().trimmed());
    QSqlQuery& q = openSelect(QStringLiteral("select a.hy_bh,a.hy_name,b.hl_name,a.hy_jf from jxc_hyxx a left join jxc_hyfl b on b.hl_sn=a.hl_sn "
                                             "where a.hy_bh=? and a.hy_sn<>?"),
                              {card, kBuiltInMember});
    const bool found = q.next();
    if (found) {
        lblCard->setText(q.value(0).toString());
        lblName->setText(q.value(1).toString());
        lblLevel->setText(q.value(2).toString());
        lblPoints->setText(smsNumber(q.value(3).toDouble()));
    }
    // The values are already copied into the labels here, so the query can be released before the
    // prompt waits for the user.
    q.finish();
    if (!found) {
        Prompt::info(QStringLiteral("该会员编号不存在！"), Prompt::kSystemTitle, this);
        tCard->clear();
        tCard->setFocus();
        return false;
    }
    tName->setFocus();
    return true;
}

// Keeps the card box and the labels in step with the tick box: either way the member details are
// emptied, and for a walk-in customer the card number goes too.
void TF_Dhzp::setWalkIn(bool on)
{
    if (on)
        tCard->clear();
    tCard->setEnabled(!on);
    for (QLabel* l : {lblCard, lblName, lblLevel, lblPoints})
        l->clear();
}

// Offers goods with both g_iszp and g_sy set that have a stock row in the chosen warehouse. The
// inner join drops goods without such a row, while one with a quantity of 0 is still listed.
void TF_Dhzp::openPicker()
{
    openQuery(Q_Gifts, QStringLiteral("select a.g_sn,a.g_name,a.g_zpjf,a.dw_name,a.gg_name,a.color_name,a.g_sccs,b.kc_sl,a.g_jm from jxc_goods a "
                                      "join jxc_kcsp b on b.g_sn=a.g_sn and b.ck_sn=? where a.g_iszp<>0 and a.g_sy<>0 order by a.g_sn"),
              {warehouse()});
    setModelCaptions(Q_Gifts, {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("兑换积分"), QStringLiteral("单位"), QStringLiteral("款型说明"),
                       QStringLiteral("批准文号"), QStringLiteral("生产厂商"), QStringLiteral("当前库存")});
    // Column 8 is g_jm, which filterPicker searches although it is not shown.
    gridPicker->view()->setColumnHidden(8, true);
    picker->show();
    // The fresh query lists everything, so the text already in the name box has to be applied
    // again.
    filterPicker();
}

// Enter in the name box narrows the list and moves to the first row still showing, without taking
// the gift yet. When nothing matches, the focus stays where it is.
void TF_Dhzp::pickByName()
{
    if (picker->isHidden())
        openPicker();
    else
        filterPicker();
    for (int r = 0; r < Q_Gifts.rowCount(); ++r)
        if (!gridPicker->view()->isRowHidden(r)) {
            gridPicker->view()->setCurrentIndex(Q_Gifts.index(r, 0));
            gridPicker->view()->setFocus();
            return;
        }
}

// Hides rows instead of querying again, so row numbers in the view and in Q_Gifts stay the same.
// Code, name and g_jm are compared in upper case: "ab" finds the code "ZAB01". An empty text shows
// every row.
void TF_Dhzp::filterPicker()
{
    const QString key = tName->text().trimmed().toUpper();
    for (int r = 0; r < Q_Gifts.rowCount(); ++r) {
        bool match = key.isEmpty();
        for (int c : {0, 1, 8})
            match = match || Q_Gifts.data(Q_Gifts.index(r, c)).toString().toUpper().contains(key);
        gridPicker->view()->setRowHidden(r, !match);
    }
}

// Adds the current gift of the picker to the redemption. It returns false when the picker is
// closed or has no current row, when addGiftLine refuses and when the database fails.
bool TF_Dhzp::takeGift()
{
    const QModelIndex at = gridPicker->view()->currentIndex();
    if (picker->isHidden() || Q_Gifts.rowCount() == 0 || !at.isValid())
        return false;
    const QString gSn = Q_Gifts.data(Q_Gifts.index(at.row(), 0)).toString();
    tName->setText(Q_Gifts.data(Q_Gifts.index(at.row(), 1)).toString());
    picker->hide();
    GiftOutcome o;
    try {
        // The line is stored by this call, not at the final confirmation, which is why reject has
        // to deal with lines left open.
        o = addGiftLine(m_djh, customer(), gSn, warehouse(), m_mark);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    tName->clear();
    if (!o.ok()) {
        Prompt::info(o.message, Prompt::kSystemTitle, this);
        tName->setFocus();
        return false;
    }
    // The number that comes back replaces the opening one, since the outcome may carry a different
    // number. Later reads, posting and discarding must use it to reach these lines.
    m_djh = o.djh;
    lblDjh->setText(m_djh);
    refreshLines();
    // Ready for the next gift; an Enter left on 确定(F5) would post the redemption.
    tName->setFocus();
    return true;
}

// Id of the line that deleting and changing the quantity act on, read from the hidden column 5.
// Without a current row the first line counts; 0 means there are no lines.
qint64 TF_Dhzp::currentLine() const
{
    if (Q_Lines.rowCount() == 0)
        return 0;
    const QModelIndex at = grid->view()->currentIndex();
    return Q_Lines.data(Q_Lines.index(at.isValid() ? at.row() : 0, 5)).toLongLong();
}

void TF_Dhzp::deleteLine()
{
    const qint64 line = currentLine();
    if (line == 0 || !Prompt::yesNo(QStringLiteral("您确定要删除赠品信息吗！"), Prompt::kInfoTitle, this))
        return;
    deleteGiftLine(line, m_mark);
    refreshLines();
}

// The text goes to setGiftQuantity as typed, and its refusal is shown to the user. The panel then
// stays open with the focus in the box, ready for another try.
bool TF_Dhzp::setQuantity(const QString& quantity)
{
    const qint64 line = currentLine();
    if (line == 0)
        return false;
    const GiftOutcome o = setGiftQuantity(line, quantity, warehouse(), m_mark);
    if (!o.ok()) {
        Prompt::info(o.message, Prompt::kSystemTitle, this);
        tQty->setFocus();
        return false;
    }
    refreshLines();
    quantityPanel->hide();
    // Hiding the panel hands the focus on, maybe to 确定(F5): the Enter that changed the
    // quantity must not go on to post.
    tName->setFocus();
    return true;
}

// Shows the lines of this number, operator and mark. The three values are bound in that order; the
// condition from tillOwnLine comes last and takes the mark.
void TF_Dhzp::refreshLines()
{
    openQuery(Q_Lines, QStringLiteral("select a.g_sn,b.g_name,a.dh_zpjf,a.dh_sl,a.dh_jf,a.id from jxc_dhzp a left join jxc_goods b on b.g_sn=a.g_sn "
                                      "where a.gl_djh=? and a.a_name=? and ")
                  + tillOwnLine(QStringLiteral("a.")) + QStringLiteral(" order by a.id"),
              {m_djh, adminName, m_mark});
    setModelCaptions(Q_Lines, {QStringLiteral("赠品编号"), QStringLiteral("赠品名称"), QStringLiteral("兑换积分"), QStringLiteral("数量"), QStringLiteral("总积分")});
    // Hidden, but needed: currentLine reads the line id from it.
    grid->view()->setColumnHidden(5, true);
    grid->refreshFooter();
    // Quantity changes and posting pass a single warehouse for the whole redemption, so it is
    // locked once the first line exists and freed when the last one is gone.
    comCk->setEnabled(Q_Lines.rowCount() == 0);
}

// Returns the outcome so that reject can tell whether the save went through. With no lines it sets
// a message but shows no prompt.
GiftOutcome TF_Dhzp::btnOkClick()
{
    GiftOutcome o;
    if (Q_Lines.rowCount() == 0) {
        o.message = QStringLiteral("没有可兑换的赠品！");
        return o;
    }
    try {
        o = postRedemption(m_djh, customer(), warehouse(), m_mark);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        o.message = e.message();
        return o;
    }
    if (!o.ok()) {
        Prompt::info(o.message, Prompt::kSystemTitle, this);
        return o;
    }
    Prompt::info(QStringLiteral("赠品兑换成功！"), Prompt::kSystemTitle, this);
    // Clears the window for the next customer under a new opening number; the mark stays the same.
    startOn();
    return o;
}

// Esc, 退出 and the title bar alike: typed lines are saved or given up, never left behind.
void TF_Dhzp::reject()
{
    if (Q_Lines.rowCount() > 0) {
        switch (Prompt::yesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"), Prompt::kInfoTitle, this)) {
        case Prompt::Answer::Yes:
            // A save that was refused or failed has already been reported, and the window stays
            // open with its lines.
            if (!btnOkClick().ok())
                return;
            break;
        case Prompt::Answer::No:
            try {
                discardGiftLines(m_djh, m_mark);
            } catch (const DbError& e) {
                Prompt::error(e.message(), Prompt::kSystemTitle, this);
                return;
            }
            // Empties Q_Lines as well, so closing the window again does not ask about lines
            // already discarded.
            refreshLines();
            break;
        // Cancel leaves both the window and the lines as they are.
        default: return;
        }
    }
    KeyedDialog::reject();
}
