/*
 * Provides the settings dialog and the message window with its two pages, one for preparing and
 * sending a batch, one for the sent messages. The window works on one batch number, held in
 * m_batch and shown in lblBatch. Adding members or changing the date can return another number,
 * which must be stored before refreshRecipients reads the rows by it. The handlers check and ask,
 * call the matching database function and then reload the list concerned. FormActivate resets both
 * pages, on showing and again after a complete send.
 */
#include "members/smsui.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QShowEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "core/ui/period.h"
#include "members/memberrules.h"
#include "members/memberui.h"
#include "platform/asknofirst.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/modelcaptions.h"
#include "platform/prompt.h"
#include "platform/owneddialog.h"

namespace {

const QString kNoSettingsText = QStringLiteral("您还没有定义短信参数，\r\n\r\n要在发送短信之前定义短信参数！");

QString helpText(bool templates)
{
    QStringList lines{QStringLiteral("短信帮助："), QStringLiteral("{hyname} 代表会员姓名，"), QStringLiteral("{hybh} 会员卡号，"),
                      QStringLiteral("{hysr} 会员生日，")};
    // Top-up amount, purchase amount and points of the purchase are offered for the automatic
    // templates only. A bulk message is filled from the member's row alone, so those placeholders
    // would stay in the text as typed.
    if (templates)
        lines << QStringLiteral("{czje} 充值金额，") << QStringLiteral("{xfje} 消费金额，");
    lines << QStringLiteral("{czkje} 储值卡余额，");
    if (templates)
        lines << QStringLiteral("{bcjf} 本次消费积分，");
    lines << QStringLiteral("{zjf} 总积分。") << QStringLiteral("内容不能超过200个字。") << QStringLiteral("不能出现“【”和“】”符号，否则发送将失败！");
    return lines.join(QLatin1Char('\n'));
}

// A text box that keeps at most `limit` characters.
QPlainTextEdit* textBox(QWidget* parent, const char* name, int limit)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Tab moves on to the next field and is not typed into the message.
    box->setTabChangesFocus(true);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, limit] {
        const QString t = box->toPlainText();
        // setPlainText fires textChanged again; that inner run finds the text exactly at the limit
        // and ends, so there is no endless loop.
        if (t.size() > limit)
            box->setPlainText(t.left(limit));
    });
    return box;
}

QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// ---- settings ----

TF_Sms_Cs::TF_Sms_Cs(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Sms_Cs"));
    setWindowTitle(QStringLiteral("短信参数定义"));
    auto* g = new QGridLayout;
    tSign = makeEdit(this, "tSign", 16);
    tUser = makeEdit(this, "tUser", 32);
    tPwd = makeEdit(this, "tPwd", 32);
    tPwd->setEchoMode(QLineEdit::Password);
    tGateway = makeEdit(this, "tGateway", 128);
    tTopUp = textBox(this, "tTopUp", 200);
    tPurchase = textBox(this, "tPurchase", 200);
    addField(g, 0, 0, QStringLiteral("短信签名："), tSign);
    addField(g, 1, 0, QStringLiteral("短信账号："), tUser);
    addField(g, 2, 0, QStringLiteral("短信密码："), tPwd);
    addField(g, 3, 0, QStringLiteral("短信网关："), tGateway);
    addField(g, 4, 0, QStringLiteral("充值短信内容："), tTopUp);
    addField(g, 5, 0, QStringLiteral("消费短信内容："), tPurchase);
    auto* help = new QLabel(helpText(true), this);
    g->addWidget(help, 0, 2, 6, 1);
    setEnterMovesFocus(true);
    auto* ok = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(g, ok, exit);
    connect(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void TF_Sms_Cs::FormActivate()
{
    const SmsSettings s = currentSmsSettings();
    tSign->setText(s.sign.isEmpty() ? companyJc : s.sign);
    tUser->setText(s.user);
    tPwd->setText(s.password);
    tGateway->setText(s.gateway);
    tTopUp->setPlainText(s.topUpTemplate.isEmpty() ? kDefaultTopUpSms : s.topUpTemplate);
    tPurchase->setPlainText(s.purchaseTemplate.isEmpty() ? kDefaultPurchaseSms : s.purchaseTemplate);
    tSign->setFocus();
}

bool TF_Sms_Cs::btnOkClick()
{
    return acceptSaved([this] {
        // The values follow the member order of SmsSettings, with the gateway last. All are
        // strings, so two swapped fields would still compile.
        return saveSmsSettings({tSign->text(), tUser->text(), tPwd->text(), tTopUp->toPlainText(), tPurchase->toPlainText(), tGateway->text()});
    });
}

// ---- bulk messages ----

TF_Sms::TF_Sms(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Sms"));
    setWindowTitle(QStringLiteral("发送短信"));
    resize(980, 640);
    // settingsClick runs the settings dialog through this function, so assigning another one
    // changes how it is run.
    runModal = [](QDialog& d) { return d.exec(); };
    auto* outer = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    outer->addWidget(tabs);

    // The open batch.
    auto* page1 = new QWidget(tabs);
    auto* l1 = new QVBoxLayout(page1);
    tDate = makeDateEdit(page1, "tDate");
    lblBatch = makeValueLabel(page1);
    auto* add = makeButton(page1, "btnAdd", QStringLiteral("添加会员(F2)"));
    auto* remove = makeButton(page1, "btnDele", QStringLiteral("删除"));
    l1->addWidget(fieldRow(page1, {new QWidget(page1), new QLabel(QStringLiteral("发送日期："), page1), tDate,
                                   new QLabel(QStringLiteral("短信单号："), page1), lblBatch, add, remove}));
    gridRecipients = new DataGrid(page1);
    gridRecipients->setObjectName(QStringLiteral("cxGrid1"));
    gridRecipients->setModel(&Q_Recipients);
    gridRecipients->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    l1->addWidget(gridRecipients, 1);

    // The picker is a part of the first page that is shown and hidden, not a dialog of its own;
    // the shortcut keys look at whether it is hidden to decide what they do.
    picker = new QWidget(page1);
    auto* pl = new QVBoxLayout(picker);
    tPickKey = makeEdit(picker, "tPickKey", 32, isSwallowedKey);
    pl->addWidget(fieldRow(picker, {new QWidget(picker), new QLabel(QStringLiteral("查找会员(F2)："), picker), tPickKey,
                                    new QLabel(QStringLiteral("按住[Shift]键可以多选"), picker)}));
    membersFilter.setSourceModel(&Q_Members);
    // Column -1 makes the filter look at all columns, including the hidden one with hy_jm.
    membersFilter.setFilterKeyColumn(-1);
    membersFilter.setFilterCaseSensitivity(Qt::CaseInsensitive);
    gridPicker = new DataGrid(picker);
    gridPicker->setObjectName(QStringLiteral("cxGrid2"));
    gridPicker->setModel(&membersFilter);
    // Several members can be picked at once. Selecting by whole rows matters because pickSelected
    // asks for selected rows, which leaves out rows selected only in part.
    gridPicker->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridPicker->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    pl->addWidget(gridPicker, 1);
    auto* pickOk = makeButton(picker, "btnPickOk", QStringLiteral("确定(F5)"));
    auto* pickExit = makeButton(picker, "btnPickExit", QStringLiteral("退出(Esc)"));
    pl->addWidget(fieldRow(picker, {new QWidget(picker), pickOk, pickExit}));
    l1->addWidget(picker, 1);

    tText = textBox(page1, "tText", 200);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(new QLabel(QStringLiteral("短信内容："), page1));
    textRow->addWidget(tText, 1);
    textRow->addWidget(new QLabel(helpText(false), page1));
    l1->addLayout(textRow);
    auto* send = makeButton(page1, "btnSend", QStringLiteral("发送(F5)"));
    auto* exit = makeButton(page1, "btnExit", QStringLiteral("退出(Esc)"));
    l1->addWidget(fieldRow(page1, {new QWidget(page1), send, exit}));
    tabs->addTab(page1, QStringLiteral("发送短信"));

    // Sent messages.
    auto* page2 = new QWidget(tabs);
    auto* l2 = new QVBoxLayout(page2);
    tKey = makeEdit(page2, "tKey", 64, isSwallowedKey);
    const PeriodList sent = addPeriodList(page2, l2, {{QStringLiteral("会员姓名/编号/简码/手机/单据号/短信内容："), tKey}}, "cxGrid3", &Q_Sent,
                                          [this] { searchSent(); });
    // The dates and the grid are created by addPeriodList; the window keeps the pointers for
    // searchSent and the buttons below.
    date1 = sent.date1;
    date2 = sent.date2;
    gridSent = sent.grid;
    auto* del = makeButton(page2, "btnDelete", QStringLiteral("删除"));
    auto* delAll = makeButton(page2, "btnDeleteAll", QStringLiteral("删除全部"));
    auto* exportButton = makeButton(page2, "btnExport", QStringLiteral("导出"));
    auto* settings = makeButton(page2, "btnSettings", QStringLiteral("短信参数"));
    auto* resend = makeButton(page2, "btnResend", QStringLiteral("重发短信"));
    auto* exit2 = makeButton(page2, "btnExit2", QStringLiteral("退出"));
    l2->addWidget(fieldRow(page2, {new QWidget(page2), del, delAll, exportButton, settings, resend, exit2}));
    tabs->addTab(page2, QStringLiteral("已发短信"));

    connect(add, &QPushButton::clicked, this, [this] { openPicker(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeRecipient(); });
    connect(pickOk, &QPushButton::clicked, this, [this] { pickSelected(); });
    // Only hides the picker; recipients added before are kept.
    connect(pickExit, &QPushButton::clicked, picker, &QWidget::hide);
    connect(tPickKey, &QLineEdit::textChanged, this, [this](const QString& t) { filterPicker(t); });
    connect(send, &QPushButton::clicked, this, [this] { sendClick(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    connect(exit2, &QPushButton::clicked, this, &QDialog::close);
    connect(del, &QPushButton::clicked, this, [this] { deleteSent(); });
    connect(delAll, &QPushButton::clicked, this, [this] { deleteAllSent(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportSent(); });
    connect(settings, &QPushButton::clicked, this, [this] { settingsClick(); });
    connect(resend, &QPushButton::clicked, this, [this] { resendClick(); });
    // Fires for dates set by code as well, which is why FormActivate raises m_dating around its
    // own setDate.
    connect(tDate, &QDateEdit::dateChanged, this, [this] { sendDateChanged(); });
    // The sent list is loaded each time its page is opened, so messages sent in the meantime show
    // up.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            searchSent();
    });
    // F2 goes to the search box of an open picker; with the picker hidden it opens it on the first
    // page and searches on the second.
    bindKey(Qt::Key_F2, [this] {
        if (!picker->isHidden())
            tPickKey->setFocus();
        else if (tabs->currentIndex() == 0)
            openPicker();
        else
            searchSent();
    });
    // While the picker is open F5 confirms the selection, so the same key cannot send the batch at
    // that moment.
    bindKey(Qt::Key_F5, [this] {
        if (!picker->isHidden())
            pickSelected();
        else
            sendClick();
    });
    // Escape leaves the picker first and the window only after that. It goes through close() so
    // that closeEvent can ask about an open batch.
    bindKey(Qt::Key_Escape, [this] {
        if (!picker->isHidden())
            picker->hide();
        else
            close();
    });
}

TF_Sms::~TF_Sms() = default;

TF_Sms_Cs& TF_Sms::settingsDialog() { return ownedDialog(m_settings, this); }

void TF_Sms::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Activating on those would wipe the typed text and drop the current batch number.
    if (!event->spontaneous())
        FormActivate();
}

void TF_Sms::FormActivate()
{
    tabs->setCurrentIndex(0);
    picker->hide();
    tPickKey->clear();
    tKey->clear();
    tText->setPlainText(kBulkSmsPreset);
    // Keeps sendDateChanged from renumbering a batch while the date is merely being reset.
    m_dating = true;
    tDate->setDate(QDate::currentDate());
    m_dating = false;
    const QDate today = QDate::currentDate();
    date1->setDate(QDate(today.year(), today.month(), 1));
    date2->setDate(today);
    // Only looked up, not reserved: another station may use it first. addRecipients draws the real
    // number with the first members.
    m_batch = getNewDjh(QStringLiteral("jxc_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"));
    lblBatch->setText(m_batch);
    // Offers members with a non-zero status and a mobile, without the built-in member.
    // pickSelected relies on the member code being column 0.
    openQuery(Q_Members, QStringLiteral("select hy_sn,hy_name,hy_mobile,hy_sr,hy_address,hy_jm from jxc_hyxx "
                                        "where hy_status<>0 and hy_sn<>? and coalesce(hy_mobile,'')<>'' order by hy_sn"),
              {kBuiltInMember});
    // An SQL model loads its rows in portions, and the filter only sees rows already loaded.
    // Without this loop a search could miss members further down.
    while (Q_Members.canFetchMore())
        Q_Members.fetchMore();
    setModelCaptions(Q_Members, {QStringLiteral("会员编号"), QStringLiteral("会员姓名"), QStringLiteral("手机"), QStringLiteral("生日"), QStringLiteral("地址")});
    // Column 5 is hy_jm; it is hidden but can still be searched.
    gridPicker->view()->setColumnHidden(5, true);
    refreshRecipients();
    // Comes last, so the window is already filled when the settings dialog opens over it. Only a
    // user name and a password are asked for here, not a gateway address.
    if (getSqlValue(QStringLiteral("select count(*) from jxc_smscs where coalesce(sms_user,'')<>'' and coalesce(sms_pwd,'')<>''")).toInt() == 0) {
        Prompt::info(kNoSettingsText, Prompt::kSystemTitle, this);
        settingsClick();
    }
}

void TF_Sms::refreshRecipients()
{
    // Selects by the same condition and order as batchRecipients, so the grid shows the rows a
    // send would work through.
    openQuery(Q_Recipients, QStringLiteral("select a.gl_djh,a.hy_sn,b.hy_name,a.hy_mobile,b.hy_sr,b.hy_address,a.id from jxc_smshy a "
                                           "join jxc_hyxx b on b.hy_sn=a.hy_sn where a.gl_djh=? and coalesce(a.sms_rq,'')='' and ")
                                + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id"),
              QVariantList{m_batch} + basketOwner());
    setModelCaptions(Q_Recipients, {QStringLiteral("单据号"), QStringLiteral("会员编号"), QStringLiteral("会员姓名"), QStringLiteral("会员手机"),
                            QStringLiteral("会员生日"), QStringLiteral("地址")});
    // Column 6 holds the row id that removeRecipient reads; changing the select list means
    // changing both places.
    gridRecipients->view()->setColumnHidden(6, true);
    gridRecipients->refreshFooter();
}

void TF_Sms::openPicker()
{
    // The picker sits on the first page, so that page has to be in front before it is shown.
    tabs->setCurrentIndex(0);
    picker->show();
    tPickKey->setFocus();
}

void TF_Sms::filterPicker(const QString& text)
{
    // The text is taken literally, so characters such as * or ( have no special meaning; an empty
    // text shows all members again.
    membersFilter.setFilterFixedString(text.trimmed());
}

bool TF_Sms::pickSelected()
{
    if (membersFilter.rowCount() == 0)
        return false;
    QStringList members;
    // The selected row numbers belong to the filtered view, so the code is read through
    // membersFilter. If the filter leaves source rows 4 and 9, the second visible row is number 1
    // here but 9 in Q_Members.
    for (const QModelIndex& row : gridPicker->view()->selectionModel()->selectedRows())
        members << membersFilter.data(membersFilter.index(row.row(), 0)).toString();
    if (members.isEmpty()) {
        Prompt::info(QStringLiteral("请选择会员！"), Prompt::kSystemTitle, this);
        return false;
    }
    try {
        // The number may differ from the one passed in, above all for the first members. On a
        // database error m_batch keeps its value and the picker stays open with its selection.
        m_batch = addRecipients(m_batch, members, day(tDate->date()));
        lblBatch->setText(m_batch);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    refreshRecipients();
    picker->hide();
    return true;
}

// Shares its name with the free function that deletes the row, so the call inside needs the
// leading :: to reach that one and not call itself.
void TF_Sms::removeRecipient()
{
    const qint64 id = currentRowKey(gridRecipients, Q_Recipients, 6);
    // An id of 0 means there is no current row, and then no question is asked.
    if (id == 0 || !Prompt::yesNo(QStringLiteral("您确定要删除当前选中的会员吗！"), Prompt::kInfoTitle, this))
        return;
    ::removeRecipient(id);
    refreshRecipients();
}

void TF_Sms::sendDateChanged()
{
    // Skips dates set by FormActivate and the time before a first number has been looked up.
    if (m_dating || m_batch.isEmpty())
        return;
    try {
        // m_batch changes only when the renumbering succeeds; after an error it still names the
        // number the rows are stored under.
        m_batch = renumberBatch(m_batch, day(tDate->date()));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return;
    }
    lblBatch->setText(m_batch);
    refreshRecipients();
}

// Shows the outcome itself and also returns it, because closeEvent needs to know whether the
// window may close.
BatchSend TF_Sms::sendClick()
{
    BatchSend b;
    try {
        b = sendBatch(m_batch, day(tDate->date()), tText->toPlainText());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        // A database error is passed on as a refusal, so the caller sees that the send did not
        // complete.
        b.refusal = e.message();
        return b;
    }
    if (!b.refusal.isEmpty()) {
        Prompt::info(b.refusal, Prompt::kSystemTitle, this);
        return b;
    }
    if (!b.report.ok()) {
        // What was sent stays sent; the rest wait in this batch for the next send.
        tellSmsFailure(b.report, this);
        refreshRecipients();
        return b;
    }
    Prompt::info(QStringLiteral("短信发送成功，共") + QString::number(b.recipients) + QStringLiteral("个会员"), Prompt::kSystemTitle, this);
    // Only a complete send gets here. The window then starts over with the preset greeting,
    // today's date and a newly looked up number.
    FormActivate();
    return b;
}

// Called by the search button and on opening the page, and again after deleting or resending, so
// the list follows the tables.
void TF_Sms::searchSent()
{
    try {
        Q_Sent.setQuery(sentSmsQuery(date1->date(), date2->date(), tKey->text()));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return;
    }
    // Nine captions cover columns 0 to 8; column 9 is the row id, which deleteSent and resendClick
    // read by that position.
    showListCaptions(Q_Sent, gridSent,
                     {QStringLiteral("单据号"), QStringLiteral("发信日期"), QStringLiteral("会员编号"), QStringLiteral("会员姓名"), QStringLiteral("手机"),
                      QStringLiteral("会员生日"), QStringLiteral("联系地址"), QStringLiteral("短信内容"), QStringLiteral("操作员")},
                     9);
}

void TF_Sms::deleteSent()
{
    const qint64 id = currentRowKey(gridSent, Q_Sent, 9);
    if (id == 0 || !Prompt::yesNo(QStringLiteral("您确定要删除选中的信息吗！"), Prompt::kInfoTitle, this))
        return;
    deleteSentSms(id);
    searchSent();
}

void TF_Sms::deleteAllSent()
{
    // An empty list stops here, but the list does not limit the deletion: messages outside the
    // chosen dates or key are deleted too.
    if (Q_Sent.totalRows() == 0 || !Prompt::yesNoNoFirst(QStringLiteral("您的操作将删除全部短信信息！确认吗？"), Prompt::kInfoTitle, this))
        return;
    deleteAllSms();
    searchSent();
}

void TF_Sms::exportSent()
{
    if (Q_Sent.totalRows() > 0)
        gridSent->exportToExcel(QStringLiteral("已发短信"), this);
}

void TF_Sms::resendClick()
{
    const qint64 id = currentRowKey(gridSent, Q_Sent, 9);
    if (id == 0)
        return;
    // Looked up only to name the member in the question.
    const QString name = getSqlValue(QStringLiteral("select b.hy_name from jxc_smshy a join jxc_hyxx b on b.hy_sn=a.hy_sn where a.id=?"), {id});
    if (!Prompt::yesNo(QStringLiteral("您的操作将重新发送会员：‘") + name + QStringLiteral("’短信信息，确认吗？"), Prompt::kInfoTitle, this))
        return;
    const QString error = resendSms(id);
    // Reloaded before the outcome is told, so a recorded copy can already be seen behind the
    // message.
    searchSent();
    if (!error.isEmpty())
        Prompt::warning(QStringLiteral("短信发送失败：") + error, Prompt::kSystemTitle, this);
    else
        Prompt::info(QStringLiteral("短信发送成功！"), Prompt::kSystemTitle, this);
}

void TF_Sms::settingsClick()
{
    TF_Sms_Cs& d = settingsDialog();
    // The dialog is kept between openings, so its fields are filled from the current settings
    // before it runs.
    d.FormActivate();
    runModal(d);
}

void TF_Sms::closeEvent(QCloseEvent* event)
{
    // Counts unsent recipients only, so an empty batch or one sent in full closes without a
    // question.
    if (!m_batch.isEmpty() && !batchRecipients(m_batch).isEmpty()) {
        switch (Prompt::yesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"), Prompt::kInfoTitle, this)) {
        case Prompt::Answer::Yes: {
            const BatchSend b = sendClick();
            // A refused or interrupted send keeps the window open, with the remaining recipients
            // still in the batch.
            if (!b.refusal.isEmpty() || !b.report.ok()) {
                event->ignore();
                return;
            }
            break;
        }
        // Drops the recipients still waiting; messages that already went out stay recorded.
        case Prompt::Answer::No: discardBatch(m_batch); break;
        default: event->ignore(); return;
        }
    }
    // Reached when nothing was open, when the send went through or when the batch was discarded;
    // the other ways out return earlier with the event ignored.
    KeyedDialog::closeEvent(event);
}
