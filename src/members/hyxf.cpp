/*
 * Runs the dialogs that put stored value on member cards: a charging window that collects a
 * payment, a single top-up and a batch top-up. The single top-up asks its charge function for a
 * Payment and hands it to topUpMember, while the batch sends the ticked members straight to
 * batchTopUp. Both send text messages only after the booking succeeded, and a refused booking
 * leaves the window open for another try. Call startOn, or FormActivate for the batch, before the
 * user can save, because they select the member or load the list and reset the fields.
 */
#include "members/hyxf.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/rounding.h"
#include "members/sms.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

// A maxLength of 0 leaves the input length as the widget has it. Two decimals match the rounding
// that topUpMember and batchTopUp apply before booking.
CurrencyEdit* amountEdit(QWidget* parent, const char* name, int maxLength = 0)
{
    auto* e = new CurrencyEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimalPlaces(2);
    e->setDisplayFormat(QStringLiteral("0.00"));
    if (maxLength > 0)
        e->setMaxInputLength(maxLength);
    return e;
}

QString money(double v) { return formatFloat(QStringLiteral("0.00"), v); }

}  // namespace

// ---- charging window ----

TF_Hygl_Sf::TF_Hygl_Sf(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Hygl_Sf"));
    setWindowTitle(QStringLiteral("收费窗口"));
    auto* body = new QVBoxLayout;
    auto* tenders = new QGroupBox(QStringLiteral("付款方式选择(F2)"), this);
    auto* tl = new QHBoxLayout(tenders);
    // The radio buttons share one parent, so Qt keeps them exclusive: checking one in chooseTender
    // unchecks the others.
    rbCash = new QRadioButton(QStringLiteral("现金(F6)"), tenders);
    rbCzk = new QRadioButton(QStringLiteral("储值卡(F7)"), tenders);
    rbCard = new QRadioButton(QStringLiteral("信用卡(F8)"), tenders);
    rbVoucher = new QRadioButton(QStringLiteral("代金券(F9)"), tenders);
    rbSplit = new QRadioButton(QStringLiteral("联合结账(F10)"), tenders);
    for (QRadioButton* b : {rbCash, rbCzk, rbCard, rbVoucher, rbSplit})
        tl->addWidget(b);
    // A top-up is never paid from the card it fills.
    rbCzk->setEnabled(false);
    body->addWidget(tenders);

    // Page 0 is the single tender and page 1 the split. chooseTender switches by these numbers, so
    // the order of the addWidget calls matters.
    panels = new QStackedWidget(this);
    auto* single = new QWidget(panels);
    auto* sg = new QGridLayout(single);
    lblDue = makeValueLabel(single);
    tfkje = amountEdit(single, "tfkje");
    lblChange = makeValueLabel(single);
    tNote = makeEdit(single, "tNote", 32);
    lblTender = makeValueLabel(single);
    addField(sg, 0, 0, QStringLiteral("应收金额："), lblDue);
    addField(sg, 1, 0, QStringLiteral("付款金额："), tfkje);
    addField(sg, 2, 0, QStringLiteral("抹零金额："), makeValueLabel(single));
    addField(sg, 3, 0, QStringLiteral("找零金额："), lblChange);
    addField(sg, 4, 0, QStringLiteral("单据备注："), tNote);
    addField(sg, 5, 0, QStringLiteral("支付方式："), lblTender);
    panels->addWidget(single);

    auto* split = new QWidget(panels);
    auto* pg = new QGridLayout(split);
    lblDue2 = makeValueLabel(split);
    tfkje2 = amountEdit(split, "tfkje2");
    tyhk = amountEdit(split, "tyhk");
    tdjq = amountEdit(split, "tdjq");
    tczk = amountEdit(split, "tczk");
    tczk->setEnabled(false);
    lblChange2 = makeValueLabel(split);
    tNote2 = makeEdit(split, "tNote2", 32);
    addField(pg, 0, 0, QStringLiteral("应收金额："), lblDue2);
    addField(pg, 1, 0, QStringLiteral("现金金额："), tfkje2);
    addField(pg, 2, 0, QStringLiteral("抹零金额："), makeValueLabel(split));
    addField(pg, 3, 0, QStringLiteral("信 用  卡："), tyhk);
    addField(pg, 4, 0, QStringLiteral("代 金  券："), tdjq);
    addField(pg, 5, 0, QStringLiteral("储 值  卡："), tczk);
    addField(pg, 6, 0, QStringLiteral("账户余额："), makeValueLabel(split));
    addField(pg, 7, 0, QStringLiteral("找零金额："), lblChange2);
    addField(pg, 8, 0, QStringLiteral("单据备注："), tNote2);
    panels->addWidget(split);
    body->addWidget(panels);

    chkPrint = makeCheckBox(this, "chkPrint", QStringLiteral("打印小票(F4)"));
    spCopies = new QSpinBox(this);
    spCopies->setRange(1, 9);
    // No top-up prints a receipt yet.
    chkPrint->setEnabled(false);
    spCopies->setEnabled(false);
    body->addWidget(fieldRow(this, {chkPrint, spCopies, new QLabel(QStringLiteral("份"), this)}));

    auto* ok = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    auto* cancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    layOutOkCancel(body, ok, cancel);
    connect(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
    // Connected to clicked, which Qt does not emit for setChecked; chooseTender can therefore
    // check a button without being called again.
    connect(rbCash, &QRadioButton::clicked, this, [this] { chooseTender(Tender::Cash); });
    connect(rbCard, &QRadioButton::clicked, this, [this] { chooseTender(Tender::Card); });
    connect(rbVoucher, &QRadioButton::clicked, this, [this] { chooseTender(Tender::Voucher); });
    connect(rbSplit, &QRadioButton::clicked, this, [this] { chooseTender(Tender::Split); });
    // F2 and F6 both select cash. F7 gets no binding here, in line with the disabled stored-value
    // button.
    bindKey(Qt::Key_F2, [this] { chooseTender(Tender::Cash); });
    bindKey(Qt::Key_F6, [this] { chooseTender(Tender::Cash); });
    bindKey(Qt::Key_F8, [this] { chooseTender(Tender::Card); });
    bindKey(Qt::Key_F9, [this] { chooseTender(Tender::Voucher); });
    bindKey(Qt::Key_F10, [this] { chooseTender(Tender::Split); });
    // Qt emits textEdited for typing and not for setText, so code that fills these fields must see
    // to the change figure itself, as startOn does by ending in chooseTender. The disabled tczk
    // needs no connection.
    for (CurrencyEdit* e : {tfkje, tfkje2, tyhk, tdjq})
        connect(e, &QLineEdit::textEdited, this, [this] { recompute(); });
}

void TF_Hygl_Sf::startOn(const QString& memberName, double due)
{
    // Set before chooseTender runs at the end, because recompute measures the payment against it.
    m_due = due;
    setWindowTitle(memberName.isEmpty() ? QStringLiteral("收费窗口") : QStringLiteral("收费窗口 - ") + memberName);
    lblDue->setText(money(due));
    lblDue2->setText(money(due));
    tfkje->setValue(due);
    // Both panels start from the same amount. If the window was last left on the split,
    // chooseTender copies tfkje2 into tfkje, and the copy must still be the amount due.
    tfkje2->setValue(due);
    tyhk->setValue(0);
    tdjq->setValue(0);
    tczk->setValue(0);
    tNote->clear();
    tNote2->clear();
    // Comes last: it selects the panel and recomputes the change from the fields filled above.
    chooseTender(Tender::Cash);
}

void TF_Hygl_Sf::chooseTender(Tender tender)
{
    // The single panel's paid amount and the split's cash follow each other.
    if (m_tender == Tender::Split && tender != Tender::Split)
        tfkje->setValue(tfkje2->value());
    else if (m_tender != Tender::Split && tender == Tender::Split)
        tfkje2->setValue(tfkje->value());
    // Assigned only after the copy above, which needs the old tender to see whether the split is
    // being entered or left. Moving between cash, card and voucher copies nothing, as they share
    // one panel.
    m_tender = tender;
    // A tender other than cash, card or voucher checks the split button.
    QRadioButton* b = tender == Tender::Cash ? rbCash : tender == Tender::Card ? rbCard : tender == Tender::Voucher ? rbVoucher : rbSplit;
    b->setChecked(true);
    panels->setCurrentIndex(tender == Tender::Split ? 1 : 0);
    lblTender->setText(tender == Tender::Card ? QStringLiteral("信用卡") : tender == Tender::Voucher ? QStringLiteral("代金券") : QStringLiteral("现金"));
    recompute();
}

// Turns the fields into the payment to book, with the change already taken out. Read it after
// btnOkClick has accepted: it replaces the typed amount by the due one, so a shortage no longer
// shows in it. Example for a split of 100 due: 60 cash, 30 card and 20 voucher give 10 change, and
// cash is returned as 100 - 30 - 20 = 50.
Payment TF_Hygl_Sf::payment() const
{
    Payment p;
    p.tender = m_tender;
    // For a single tender this value is overwritten below. cash, card and voucher are still filled
    // then, but insertTopUpRow reads them only for a split.
    p.paid = m_tender == Tender::Split ? tfkje2->value() : tfkje->value();
    p.cash = tfkje2->value();
    p.card = tyhk->value();
    p.voucher = tdjq->value();
    p.note = (m_tender == Tender::Split ? tNote2 : tNote)->text();
    // A payment above the amount gives change: the top-up books what was due.
    if (m_tender != Tender::Split)
        p.paid = m_due;
    else
        p.cash = m_due - p.card - p.voucher;
    return p;
}

// Works on the amounts as typed instead of calling payment(), whose figures always add up to the
// amount due and would show a change of 0. A payment that falls short shows as a negative change.
void TF_Hygl_Sf::recompute()
{
    Payment p;
    p.tender = m_tender;
    p.paid = tfkje->value();
    p.cash = tfkje2->value();
    p.card = tyhk->value();
    p.voucher = tdjq->value();
    const ChargeFigures f = chargeFigures(m_due, p);
    (m_tender == Tender::Split ? lblChange2 : lblChange)->setText(money(f.change));
}

bool TF_Hygl_Sf::btnOkClick()
{
    // Built from the typed amounts for the same reason as in recompute. With 100 due and 80 typed,
    // the change is -20 and the window stays open; payment() would already report 100.
    Payment p;
    p.tender = m_tender;
    p.paid = tfkje->value();
    p.cash = tfkje2->value();
    p.card = tyhk->value();
    p.voucher = tdjq->value();
    if (!chargeFigures(m_due, p).enough) {
        Prompt::info(kPaidShortText, Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}

// The returned function runs the window modally and writes payment only on acceptance, so a
// cancelled charge leaves the caller's value untouched.
ChargeFn defaultCharge()
{
    return [](QWidget* parent, const QString& name, double due, Payment& payment) {
        TF_Hygl_Sf sf(parent);
        sf.startOn(name, due);
        if (sf.exec() != QDialog::Accepted)
            return false;
        // The window lives on this stack frame, so its payment is taken before the function
        // returns.
        payment = sf.payment();
        return true;
    };
}

// ---- single top-up ----

TF_Hyxf::TF_Hyxf(QWidget* parent) : KeyedDialog(parent), charge(defaultCharge())
{
    setObjectName(QStringLiteral("TF_Hyxf"));
    setWindowTitle(QStringLiteral("储值续费"));
    setEnterMovesFocus(true);
    auto* body = new QVBoxLayout;
    auto* info = new QGroupBox(QStringLiteral("会员卡信息"), this);
    auto* ig = new QGridLayout(info);
    lblCard = makeValueLabel(info);
    lblName = makeValueLabel(info);
    lblBalance = makeValueLabel(info);
    lblScheme = makeValueLabel(info);
    addField(ig, 0, 0, QStringLiteral("会员卡号："), lblCard);
    addField(ig, 0, 2, QStringLiteral("会员姓名："), lblName);
    addField(ig, 1, 0, QStringLiteral("卡内余额："), lblBalance);
    addField(ig, 1, 2, QStringLiteral("优惠方式："), lblScheme);
    body->addWidget(info);
    auto* form = new QGridLayout;
    tje = amountEdit(this, "tje", 8);
    tsjje = amountEdit(this, "tsjje", 8);
    tNote = makeEdit(this, "tNote", 64);
    chkPrint = makeCheckBox(this, "chkPrint", QStringLiteral("保存后打印小票"));
    chkPrint->setEnabled(false);
    addField(form, 0, 0, QStringLiteral("续费金额："), tje);
    addField(form, 1, 0, QStringLiteral("实际续费："), tsjje);
    addField(form, 2, 0, QStringLiteral("备注信息："), tNote);
    form->addWidget(chkPrint, 3, 1);
    body->addLayout(form);
    auto* save = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, save, exit);
    connect(save, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    // Proposes the credited amount from the scheme factor: 100 at a factor of 1.2 gives 120.00. A
    // figure typed into tsjje stands until tje is edited again. m_factor comes from startOn.
    connect(tje, &QLineEdit::textEdited, this, [this] { tsjje->setValue(roundHalfAway(tje->value() * m_factor, 2)); });
}

// Loads the member and empties the entry fields. When no row matches it returns false and leaves
// the labels and the factor as they were, so the caller has to look at the result.
bool TF_Hyxf::startOn(const QString& sn)
{
    m_sn = sn;
    m_result = {};
    // The left join keeps a member whose scheme row is missing. Its factor is then null and reads
    // as 0, which makes the proposed credit 0.
    QSqlQuery& q = openSelect(QStringLiteral("select a.hy_bh, a.hy_name, a.hy_zhje, b.hh_name, b.hh_yh1 from jxc_hyxx a "
                                             "left join jxc_hyyh b on a.hh_sn=b.hh_sn where a.hy_sn=?"),
                              {sn});
    const bool found = q.next();
    if (found) {
        lblCard->setText(q.value(0).toString());
        lblName->setText(q.value(1).toString());
        lblBalance->setText(money(q.value(2).toDouble()));
        lblScheme->setText(q.value(3).toString());
        m_factor = q.value(4).toDouble();
    }
    // q refers to a query object owned elsewhere, so its result set is ended here and not by a
    // destructor.
    q.finish();
    tje->setValue(0);
    tsjje->setValue(0);
    tNote->clear();
    return found;
}

// Asks for the payment first and books second. The window closes only after a booking; a zero
// amount, a cancelled charge, a database error and a refusal each return false and keep the
// entries. A negative amount passes the zero test and is booked as a refund if the balance allows
// it.
bool TF_Hyxf::btnSaveClick()
{
    const double amount = tje->value();
    if (amount == 0) {
        Prompt::info(kZeroTopUpText, Prompt::kSystemTitle, this);
        return false;
    }
    Payment p;
    if (!charge(this, lblName->text(), amount, p))
        return false;  // cancelled: nothing booked
    // The note typed in this window is the one booked; it replaces the one from the charging
    // window.
    p.note = tNote->text();
    try {
        m_result = topUpMember(m_sn, amount, tsjje->value(), p);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    // topUpMember reports a broken rule through the message and a database failure through
    // DbError, so both ways need handling.
    if (!m_result.ok()) {
        Prompt::info(m_result.message, Prompt::kSystemTitle, this);
        return false;
    }
    // Booked and committed: a gateway failure is told and changes nothing.
    tellSmsFailure(sendTopUpMessages({{m_result.sn, m_result.mobile, m_result.amount, m_result.points}}), this);
    accept();
    return true;
}

// ---- batch top-up ----

TF_Hyxf_pl::TF_Hyxf_pl(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Hyxf_pl"));
    setWindowTitle(QStringLiteral("批量续费"));
    resize(900, 560);
    auto* body = new QVBoxLayout;
    model.setTickColumn(0);
    // These numbers follow the select list in fill(): 0 is hy_sn, 5 the points, 6 and 7 the money
    // columns. Reordering that list means changing them here, in setJeColumn and in setSummary.
    model.setSummedColumns({5, 6, 7});
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setModel(&model);
    setJeColumn(grid->view(), 6);
    setJeColumn(grid->view(), 7);
    for (int c : {5, 6, 7})
        grid->setSummary(c, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
    body->addWidget(grid, 1);
    chkAll = makeCheckBox(this, "chkAll", QStringLiteral("全选"));
    tje = amountEdit(this, "tje", 7);
    tsjje = amountEdit(this, "tsjje", 7);
    tNote = makeEdit(this, "tNote", 64);
    body->addWidget(fieldRow(this, {chkAll, new QLabel(QStringLiteral("续费金额："), this), tje, new QLabel(QStringLiteral("实际金额："), this),
                                    tsjje, new QLabel(QStringLiteral("备注："), this), tNote}));
    auto* ok = makeButton(this, "btnOk", QStringLiteral("确定"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出"));
    layOutOkCancel(body, ok, exit);
    connect(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
    // Must stay on clicked. The handler below changes the box by setChecked when one member is
    // unticked; with toggled, that change would call setAllTicked(false) and drop the remaining
    // ticks.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) { setAllTicked(on); });
    // A member unticked after "全选" takes the tick off the box; the rest stay ticked.
    connect(&model, &PagedQueryModel::ticksChanged, this, [this] { chkAll->setChecked(model.allTicked()); });
    // No scheme factor applies to a batch, since the members may have different schemes; the
    // actual amount simply follows the typed one until it is edited itself.
    connect(tje, &QLineEdit::textEdited, this, [this] { tsjje->setValue(tje->value()); });
}

// Starts each activation without ticks or amounts, so a former batch cannot be repeated by
// accident, and then loads the list afresh.
void TF_Hyxf_pl::FormActivate()
{
    setAllTicked(false);
    tje->setValue(0);
    tsjje->setValue(0);
    tNote->clear();
    fill();
}

void TF_Hyxf_pl::fill()
{
    // The member's code is the tick column's key; the newest members first, as the registry.
    model.setQuery(QStringLiteral("select a.hy_sn, a.hy_bh, a.hy_name, c.hh_name, b.hl_name, a.hy_jf, a.hy_zje, a.hy_zhje") + memberListFrom(),
                   memberListWhere(), QStringLiteral("a.id desc"), {});
    // One caption for each column selected above, in the same order; the empty one heads the tick
    // column.
    const QStringList captions{QString(), QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("优惠方式"),
                               QStringLiteral("会员等级"), QStringLiteral("会员积分"), QStringLiteral("累计消费"), QStringLiteral("卡内余额")};
    for (int i = 0; i < captions.size(); ++i)
        model.setHeaderData(i, Qt::Horizontal, captions.at(i));
    grid->view()->setColumnWidth(0, 32);
    // The footer sums belong to the query, so they are refreshed once it has been replaced.
    grid->refreshFooter();
}

void TF_Hyxf_pl::setTicked(const QString& sn, bool ticked) { model.setTicked(sn, ticked); }

void TF_Hyxf_pl::setAllTicked(bool ticked)
{
    chkAll->setChecked(ticked);
    model.setAllTicked(ticked);
}

// The ticked keys are hy_sn values, the form batchTopUp expects.
QStringList TF_Hyxf_pl::tickedMembers() const
{
    QStringList out;
    for (const QVariant& sn : model.tickedKeys())
        out << sn.toString();
    return out;
}

BatchResult TF_Hyxf_pl::btnOkClick()
{
    BatchResult r;
    try {
        r = batchTopUp(tickedMembers(), tje->value(), tsjje->value(), tNote->text());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        // The result still has its defaults here, so the message is copied in to let the caller
        // see the failure too.
        r.message = e.message();
        return r;
    }
    if (!r.ok()) {
        Prompt::info(r.message, Prompt::kSystemTitle, this);
        return r;
    }
    Prompt::info(batchSummaryText(int(r.booked.size())), Prompt::kSystemTitle, this);
    // Built from the booked rows and not from the ticks: a member deleted in the meantime was not
    // topped up and gets no message.
    QList<TopUpFigures> figures;
    for (const TopUpResult& t : r.booked)
        figures << TopUpFigures{t.sn, t.mobile, t.amount, t.points};
    tellSmsFailure(sendTopUpMessages(figures), this);
    accept();
    return r;
}
