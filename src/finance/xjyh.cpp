/*
 * Runs the cash and bank window and its entry dialogs over one table, jxc_xjyh, whose xj_chk flag
 * splits unapproved rows ('0', first tab) from approved ones ('1', second tab). A dialog collects
 * the fields, hands them to saveXjyhDoc or saveTransfer and leaves the new number in saved. The
 * window keeps each dialog for reuse, so FormActivate must run before every showing, and for money
 * in or out mode must be set before that. After the dialog returns, the window approves the saved
 * number if csShdj is on and searches again.
 */
#include "finance/xjyh.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "finance/financeui.h"
#include "finance/fyjsrkit.h"
#include "finance/fyjsrrules.h"
#include "core/ui/combos.h"
#include "core/ui/ledgerregister.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "finance/yfkdj.h"
#include "finance/yhzh.h"
#include "gsp/gsprules.h"
#include "platform/asknofirst.h"
#include "platform/grid.h"
#include "platform/progressbox.h"
#include "platform/prompt.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

using fyjsrkit::cellText;
using fyjsrkit::makeGrid;
using fyjsrkit::setCaptions;

namespace {

// Year, month, day order makes the text sort like the date, which the period comparisons on xj_rq
// depend on.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// Doubles as a marker: btnRecalcClick compares the chosen text with it, so the list entry and that
// test must use the same constant.
const QString kAll = QStringLiteral("全部账户");

void fillUsers(QComboBox* box)
{
    fillComboSnWhere(box, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                     QStringLiteral("where u_name<>''"), {});
}

// Passes no all-accounts text, unlike the account box of the search registers, because a document
// is booked on one named account.
void fillAccounts(QComboBox* box)
{
    fillComboSn(box, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
}

// The column order is a contract: cashRegister refers to these columns by position and the button
// handlers read the document number from position 1. The closing id has no entry in kListCaptions,
// which holds ten captions for eleven columns.
const QString kListColumns = QStringLiteral("select xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_kmmc, ghs_name, u_name, a_name, xj_note, id from jxc_xjyh");
const QStringList kListCaptions = {"日期", "单据号", "单据类型", "发生金额", "期末余额", "账户名称", "往来单位", "经办人", "操作员", "备注"};

// The unapproved rows and the approved detail: period, account and keyword over the same columns.
LedgerRegisterSetup cashRegister(bool approved)
{
    LedgerRegisterSetup s;
    s.periodColumn = QStringLiteral("xj_rq");
    // Approved rows are compared up to the end of the last day, as they always were.
    if (approved)
        s.periodEndSuffix = QStringLiteral(" 23:59:59");
    s.choices = {{"comYhzh", QStringLiteral("账户名称："), QStringLiteral("xj_kmmc"), kAll, [](QComboBox* c) {
                      fillComboSn(c, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), kAll);
                  }}};
    s.keyColumns = {QStringLiteral("gl_djh"), QStringLiteral("xj_dlx"), QStringLiteral("ghs_name"), QStringLiteral("xj_note")};
    s.keyCaption = QStringLiteral("单号/单据类型等：");
    s.keyPlaceholder = QStringLiteral("单据号、单据类型、往来单位、备注信息进行查询");
    s.keyMaxLength = kNoteWidth;
    s.select = kListColumns;
    // This condition alone keeps the two lists apart; both read the same table with the same
    // columns.
    s.conditions = {approved ? QStringLiteral("xj_chk='1'") : QStringLiteral("xj_chk='0'")};
    // Approved rows run by account, then date, then id, so the running balance can be followed
    // downwards within an account. The id settles the order of rows with the same date, and the
    // summary query in searchApproved picks its last row by the same rule.
    s.orderBy = approved ? QStringLiteral("xj_kmmc, xj_rq, id") : QStringLiteral("id desc");
    s.captions = kListCaptions;
    // Position 4 is xj_ljje; the one column carries a different heading in the approved list.
    if (approved)
        s.captions[4] = QStringLiteral("累计余额");
    // Positions count from 0 in kListColumns: 3 is xj_je, 4 is xj_ljje and 1 is gl_djh. Moving a
    // column there means changing these numbers too.
    s.moneyColumns = {3};
    s.balanceColumns = {4};
    s.numberColumn = 1;
    s.gridName = approved ? "cxGrid2" : "cxGrid1";
    return s;
}

}  // namespace

// ---- money in / out ----

TF_Xjyh_Jk::TF_Xjyh_Jk(QWidget* parent, bool moneyIn) : KeyedDialog(parent), m_in(moneyIn)
{
    // One class serves both directions. The flag picks the texts here, and m_in later decides the
    // sign on loading and the direction on saving and printing.
    setObjectName(moneyIn ? QStringLiteral("TF_Xjyh_Jk") : QStringLiteral("TF_Xjyh_Ck"));
    setWindowTitle(moneyIn ? QStringLiteral("进款") : QStringLiteral("出款"));
    auto* form = new QGridLayout;
    auto* hint = new QLabel(moneyIn ? QStringLiteral("(进款：如还款，转款等款项收入的项目。)") : QStringLiteral("(出款：如借款，转款等款项支出的项目。)"), this);
    hint->setStyleSheet(QStringLiteral("color: #b03030;"));
    form->addWidget(hint, 0, 0, 1, 2);
    cbAccount = makeCombo(this, "cbAccount");
    tJe = new CurrencyEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    cbUser = makeCombo(this, "cbUser");
    tNote = makeEdit(this, "tNote", kNoteWidth);
    tDate = makeDateEdit(this, "tDate");
    addField(form, 1, 0, moneyIn ? QStringLiteral("进款账户：") : QStringLiteral("出款账户："), cbAccount);
    addField(form, 2, 0, moneyIn ? QStringLiteral("进款金额：") : QStringLiteral("出款金额："), tJe);
    addField(form, 3, 0, QStringLiteral("经  办  人："), cbUser);
    addField(form, 4, 0, QStringLiteral("备        注："), tNote);
    addField(form, 5, 0, QStringLiteral("发生日期："), tDate);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印(F4)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    QHBoxLayout* row = layOutOkCancel(form, btnOK, btnExit);
    // Inserting at the index of the OK button pushes that button to the right, so the print button
    // ends up directly before it.
    row->insertWidget(row->indexOf(btnOK), btnPrint);
    bindKey(Qt::Key_F4, btnPrint);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
}

// Expects mode to be set already: "add" gives blank fields, anything else is taken as the number
// of the document to load. Clearing saved matters because the dialog object is reused; otherwise a
// cancelled second add would still hold the first number and the window would try to approve it
// again.
void TF_Xjyh_Jk::FormActivate()
{
    saved.clear();
    fillAccounts(cbAccount);
    fillUsers(cbUser);
    if (mode == QLatin1String("add")) {
        // An empty list has no index 0, so -1 selects nothing.
        cbAccount->setCurrentIndex(cbAccount->count() ? 0 : -1);
        cbUser->setCurrentIndex(cbUser->count() ? 0 : -1);
        tNote->clear();
        tJe->setValue(0);
        tDate->setDate(QDate::currentDate());
        return;
    }
    QSqlQuery& q = openSelect(QStringLiteral("select xj_kmmc, u_name, xj_note, xj_rq, xj_je from jxc_xjyh where gl_djh=?"), {mode});
    if (q.next()) {
        // findText returns -1 when the stored name is no longer in the list, which leaves the box
        // without a selection.
        cbAccount->setCurrentIndex(cbAccount->findText(q.value(0).toString()));
        cbUser->setCurrentIndex(cbUser->findText(q.value(1).toString()));
        tNote->setText(q.value(2).toString());
        // fromString needs the stored text to match kDateFormat exactly; otherwise it yields an
        // invalid QDate.
        tDate->setDate(QDate::fromString(q.value(3).toString(), kDateFormat));
        // Money out is stored as a negative amount but shown as a positive one: a stored -500
        // appears as 500 in the money-out dialog. Money in is shown as stored.
        tJe->setValue(m_in ? q.value(4).toDouble() : -q.value(4).toDouble());
    }
    // openSelect returns a reference to a query that outlives this method, so the result set is
    // released here by hand.
    q.finish();
}

// Gathers the fields first and does the saving inside the callback given to acceptSaved, which
// receives an empty text for success or the message of the failure.
bool TF_Xjyh_Jk::btnOKClick()
{
    const bool add = mode == QLatin1String("add");
    // An empty number marks a new document. The amount goes over as typed, and the direction
    // travels separately in m_in.
    const XjyhDoc d{add ? QString() : mode, m_in, cbAccount->currentText(), tJe->value(), cbUser->currentText(), tNote->text(),
                    tDate->date().toString(kDateFormat)};
    return acceptSaved([&] {
        const FinanceOutcome o = saveXjyhDoc(d);
        // Only a successful add fills saved. After a modification it stays empty, as FormActivate
        // left it.
        if (o.ok && add)
            saved = o.djh;
        return o.ok ? QString() : o.message;
    });
}

// Reads the widgets rather than the table. The amount keeps the sign shown, and the account goes
// in twice, once with the direction appended: an account named A becomes "A(进款)" or "A(出款)".
QMap<QString, QString> TF_Xjyh_Jk::voucher() const
{
    const QString account = cbAccount->currentText();
    return fyjsrVoucher(m_in, tJe->value(), adminName, cbUser->currentText(),
                        account + (m_in ? QStringLiteral("(进款)") : QStringLiteral("(出款)")), account, tNote->text().trimmed());
}

void TF_Xjyh_Jk::fillVoucher(Report& report) const
{
    // Each key of the voucher map becomes a report variable of the same name, so a key added in
    // voucher reaches the report without a change here.
    const QMap<QString, QString> v = voucher();
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        report.setVariable(it.key(), it.value());
}

void TF_Xjyh_Jk::btnPrintClick() { fyjsrkit::printVoucher(voucher(), this); }

// ---- transfer ----

TF_Xjyh_Zz::TF_Xjyh_Zz(QWidget* parent) : KeyedDialog(parent)
{
    // There is no mode here because this dialog only adds; btnModiClick turns transfer numbers
    // away.
    setObjectName(QStringLiteral("TF_Xjyh_Zz"));
    setWindowTitle(QStringLiteral("转账"));
    auto* form = new QGridLayout;
    cbFrom = makeCombo(this, "cbFrom");
    cbTo = makeCombo(this, "cbTo");
    tJe = new CurrencyEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    cbUser = makeCombo(this, "cbUser");
    tNote = makeEdit(this, "tNote", kNoteWidth);
    tDate = makeDateEdit(this, "tDate");
    addField(form, 0, 0, QStringLiteral("转出账户："), cbFrom);
    addField(form, 1, 0, QStringLiteral("转入账户："), cbTo);
    addField(form, 2, 0, QStringLiteral("出款金额："), tJe);
    addField(form, 3, 0, QStringLiteral("经  办  人："), cbUser);
    addField(form, 4, 0, QStringLiteral("备        注："), tNote);
    addField(form, 5, 0, QStringLiteral("发生日期："), tDate);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Xjyh_Zz::FormActivate()
{
    saved.clear();
    fillAccounts(cbFrom);
    fillAccounts(cbTo);
    fillUsers(cbUser);
    // Both account boxes start on the first entry, so one of them has to be changed before the two
    // sides differ.
    cbFrom->setCurrentIndex(cbFrom->count() ? 0 : -1);
    cbTo->setCurrentIndex(cbTo->count() ? 0 : -1);
    cbUser->setCurrentIndex(cbUser->count() ? 0 : -1);
    tNote->clear();
    tJe->setValue(0);
    tDate->setDate(QDate::currentDate());
}

bool TF_Xjyh_Zz::btnOKClick()
{
    // Nothing is checked here; whether the accounts and the amount are acceptable is left to the
    // outcome of saveTransfer, whose message goes back through acceptSaved.
    const XjyhTransfer t{cbFrom->currentText(), cbTo->currentText(), tJe->value(), cbUser->currentText(), tNote->text(),
                         tDate->date().toString(kDateFormat)};
    return acceptSaved([&] {
        const FinanceOutcome o = saveTransfer(t);
        // The outcome carries one number for the whole transfer, and btnZzClick approves it
        // through that number.
        if (o.ok)
            saved = o.djh;
        return o.ok ? QString() : o.message;
    });
}

// ---- the window ----

TF_Xjyh::TF_Xjyh(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Xjyh"));
    setWindowTitle(QStringLiteral("现金银行"));
    resize(1000, 620);
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto* page1 = new QWidget(tabs);
    auto* l1 = new QVBoxLayout(page1);
    auto* buttons1 = new QHBoxLayout;
    addRowButton(page1, buttons1, "btnJk", QStringLiteral("进款"), [this] { btnJkClick(); });
    addRowButton(page1, buttons1, "btnCk", QStringLiteral("出款"), [this] { btnCkClick(); });
    addRowButton(page1, buttons1, "btnZz", QStringLiteral("银行转账"), [this] { btnZzClick(); });
    addRowButton(page1, buttons1, "btnModi", QStringLiteral("修改"), [this] { btnModiClick(); });
    addRowButton(page1, buttons1, "btnDele", QStringLiteral("删除"), [this] { btnDeleClick(); });
    // Kept in a member, unlike its neighbours, because FormActivate enables it by right and the
    // context menu copies its state.
    btnCheck = addRowButton(page1, buttons1, "btnCheck", QStringLiteral("审核"), [this] { btnCheckClick(); });
    // Created on first use and then reused; the window is its parent and so deletes it.
    addRowButton(page1, buttons1, "btnQcjz", QStringLiteral("期初建账"), [this] {
        if (!m_yhzh)
            m_yhzh = new TF_Yhzh(this);
        runFinanceDialog(*m_yhzh);
    });
    addRowButton(page1, buttons1, "btnExport1", QStringLiteral("导出"), [this] { btnExportClick(); });
    addRowButton(page1, buttons1, "btnPrint1", QStringLiteral("打印"), [this] { btnPrintClick(); });
    addRowButton(page1, buttons1, "btnExit1", QStringLiteral("退出"), [this] { close(); });
    buttons1->addStretch();
    l1->addLayout(buttons1);
    register1 = new LedgerRegister(page1, &Q_Xjyh2, cashRegister(false));
    // The register only signals that a search is wanted; the window runs it, so a search from the
    // register and one from F2 take the same path.
    connect(register1, &LedgerRegister::searchRequested, this, [this] { searchUnapproved(); });
    l1->addWidget(register1, 1);
    tabs->addTab(page1, QStringLiteral("现金银行"));

    auto* page2 = new QWidget(tabs);
    auto* l2 = new QVBoxLayout(page2);
    auto* buttons2 = new QHBoxLayout;
    rbSummary = new QRadioButton(QStringLiteral("汇总表"), page2);
    rbDetail = new QRadioButton(QStringLiteral("明细表"), page2);
    buttons2->addWidget(rbSummary);
    buttons2->addWidget(rbDetail);
    btnUnCheck = addRowButton(page2, buttons2, "btnUnCheck", QStringLiteral("取消审核"), [this] { btnUnCheckClick(); });
    addRowButton(page2, buttons2, "btnRecalc", QStringLiteral("重新计算"), [this] { btnRecalcClick(); });
    addRowButton(page2, buttons2, "btnExport2", QStringLiteral("导出"), [this] { btnExportClick(); });
    addRowButton(page2, buttons2, "btnPrint2", QStringLiteral("打印"), [this] { btnPrintClick(); });
    addRowButton(page2, buttons2, "btnExit2", QStringLiteral("退出"), [this] { close(); });
    buttons2->addStretch();
    l2->addLayout(buttons2);
    register2 = new LedgerRegister(page2, &Q_Dhxssp, cashRegister(true));
    connect(register2, &LedgerRegister::searchRequested, this, [this] { searchApproved(); });
    grid3 = makeGrid(page2, "cxGrid3", &Q_Xjyh1);
    // The summary grid shares the body of the second register with the detail grid, so the same
    // period, account and keyword fields serve both. searchApproved shows one of the two at a
    // time.
    register2->body->addWidget(grid3, 1);
    l2->addWidget(register2, 1);
    // These members are shortcuts to widgets that belong to the registers, so they can only be set
    // once both registers exist.
    tdate11 = register1->dateFrom;
    tdate12 = register1->dateTo;
    comYhzh1 = register1->choiceBoxes.first();
    tKey1 = register1->key;
    grid1 = register1->grid;
    tdate21 = register2->dateFrom;
    tdate22 = register2->dateTo;
    comYhzh2 = register2->choiceBoxes.first();
    tKey2 = register2->key;
    grid2 = register2->grid;
    tabs->addTab(page2, QStringLiteral("现金银行统计"));
    // The two radio buttons exclude each other, so every switch toggles rbSummary exactly once.
    // Connecting rbDetail as well would run each search twice.
    connect(rbSummary, &QRadioButton::toggled, this, [this] { searchApproved(); });
    connect(tabs, &QTabWidget::currentChanged, this, [this](int i) { i == 0 ? searchUnapproved() : searchApproved(); });

    // Positions follow the summary query: 0 is the account, 1 the amount of the period and 2 the
    // balance.
    grid3->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    grid3->setSummary(1, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
    grid3->setSummary(2, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
    setJeColumn(grid3->view(), 1);
    setJeColumn(grid3->view(), 2);

    m_menu1 = new QMenu(this);
    QAction* check = m_menu1->addAction(QStringLiteral("审核(&Z)"));
    connect(check, &QAction::triggered, this, [this] { btnCheckClick(); });
    connect(grid1->view(), &QWidget::customContextMenuRequested, this, [this, check](const QPoint& p) {
        if (Q_Xjyh2.rowCount() == 0)
            return;
        // The state is copied at the moment of opening, so the menu follows the right that
        // FormActivate applied to the button.
        check->setEnabled(btnCheck->isEnabled());
        m_menu1->popup(grid1->view()->viewport()->mapToGlobal(p));
    });
    m_menu2 = new QMenu(this);
    QAction* uncheck = m_menu2->addAction(QStringLiteral("取消审核(&Z)"));
    connect(uncheck, &QAction::triggered, this, [this] { btnUnCheckClick(); });
    connect(grid2->view(), &QWidget::customContextMenuRequested, this, [this, uncheck](const QPoint& p) {
        if (Q_Dhxssp.rowCount() == 0)
            return;
        uncheck->setEnabled(btnUnCheck->isEnabled());
        m_menu2->popup(grid2->view()->viewport()->mapToGlobal(p));
    });
    connect(grid1->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
}

// Every show event resets both registers and returns to the approved detail, so filters typed
// earlier do not survive hiding and showing the window.
void TF_Xjyh::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Xjyh::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        tabs->currentIndex() == 0 ? searchUnapproved() : searchApproved();
        return;
    }
    // Handled before QDialog sees the key, since its own answer to Escape is reject() and not
    // close().
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Xjyh::FormActivate()
{
    const QDate today = QDate::currentDate();
    register1->reset(today);
    register2->reset(today);
    {
        // Changing the tab or the radio buttons would fire the connected searches. rbSummary is
        // blocked too because checking rbDetail unchecks it. The inner scope lifts the blocks
        // before the single search below.
        const QSignalBlocker b1(tabs), b2(rbDetail), b3(rbSummary);
        tabs->setCurrentIndex(1);
        rbDetail->setChecked(true);
    }
    searchApproved();
    // One right governs both approving and cancelling an approval.
    const bool right = checkRight(QStringLiteral("rcgl"), 13);
    btnCheck->setEnabled(right);
    btnUnCheck->setEnabled(right);
}

namespace {

// QSqlQueryModel can load a large result in blocks. Reading to the end makes rowCount cover all
// accounts, which the row loop in btnPrintClick relies on.
void fetch(QSqlQueryModel& m)
{
    while (m.canFetchMore())
        m.fetchMore();
}

}  // namespace

void TF_Xjyh::searchUnapproved()
{
    // The add and modify handlers come here even after a cancelled dialog, so the list is simply
    // read again.
    register1->searchTold();
}

void TF_Xjyh::searchApproved()
{
    // The visible grid is switched before the query, so the choice of grid holds even if the
    // search fails.
    const bool summary = rbSummary->isChecked();
    grid2->setVisible(!summary);
    grid3->setVisible(summary);
    if (!summary) {
        register2->searchTold();
        return;
    }
    // The comparison is on text, where "2024-05-31 08:00:00" sorts after plain "2024-05-31". The
    // suffix keeps such rows of the last day in, matching periodEndSuffix in cashRegister.
    const QString end = tdate22->date().toString(kDateFormat) + QStringLiteral(" 23:59:59");
    try {
        // The prefix ties the conditions to the outer table; the inner select reads the same table
        // as x, so bare column names would be unclear.
        const ListFilter where = register2->filter(QStringLiteral("a."));
        // The end date comes first because its placeholder stands in the select list, ahead of
        // those in the where clause. With a keyword matching only movements of 100 and -30, the
        // amount is 70 while the balance still reflects all approved rows of the account.
        QVariantList p{end};
        // The closing balance is the account's last approved row up to the end, whatever the keyword.
        openQuery(Q_Xjyh1,
                  QStringLiteral("select a.xj_kmmc, sum(a.xj_je) as sfje, (select x.xj_ljje from jxc_xjyh x where x.xj_kmmc=a.xj_kmmc and "
                                 "x.xj_chk='1' and x.xj_rq<=? order by x.xj_rq desc, x.id desc limit 1) as ljje from jxc_xjyh a")
                      + where.whereClause() + QStringLiteral(" group by a.xj_kmmc order by a.xj_kmmc"),
                  p + where.params);
        fetch(Q_Xjyh1);
        setCaptions(Q_Xjyh1, grid3, {QStringLiteral("账户名称"), QStringLiteral("发生金额"), QStringLiteral("累计余额")});
    } catch (const DbError& e) {
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
    }
}

// Gives an empty text for the summary, where a row stands for an account and not for a document.
QString TF_Xjyh::currentDjh() const
{
    if (tabs->currentIndex() == 0)
        return cellText(Q_Xjyh2, grid1, 1);
    return rbSummary->isChecked() ? QString() : cellText(Q_Dhxssp, grid2, 1);
}

void TF_Xjyh::told(const FinanceOutcome& o)
{
    if (!o.ok)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
}

// Approves without asking; the question belongs to btnCheckClick.
void TF_Xjyh::checkDj(const QString& djh)
{
    told(approveXjyh(djh));
    searchUnapproved();
}

void TF_Xjyh::btnJkClick()
{
    if (!m_jk)
        m_jk = new TF_Xjyh_Jk(this, true);
    // The order matters: FormActivate reads mode to choose between blank fields and loading a
    // document.
    m_jk->mode = QStringLiteral("add");
    m_jk->FormActivate();
    runFinanceDialog(*m_jk);
    // The result of the dialog itself is not looked at. A non-empty saved is the proof that
    // something was added, so cancelling approves nothing.
    if (!m_jk->saved.isEmpty() && isTrue(csShdj))
        told(approveXjyh(m_jk->saved));
    m_jk->mode.clear();
    searchUnapproved();
}

void TF_Xjyh::btnCkClick()
{
    // Same steps as btnJkClick, with the dialog built for money out.
    if (!m_ck)
        m_ck = new TF_Xjyh_Ck(this);
    m_ck->mode = QStringLiteral("add");
    m_ck->FormActivate();
    runFinanceDialog(*m_ck);
    if (!m_ck->saved.isEmpty() && isTrue(csShdj))
        told(approveXjyh(m_ck->saved));
    m_ck->mode.clear();
    searchUnapproved();
}

void TF_Xjyh::btnZzClick()
{
    if (!m_zz)
        m_zz = new TF_Xjyh_Zz(this);
    m_zz->FormActivate();
    runFinanceDialog(*m_zz);
    if (!m_zz->saved.isEmpty() && isTrue(csShdj))
        told(approveXjyh(m_zz->saved));
    searchUnapproved();
}

void TF_Xjyh::btnModiClick()
{
    if (Q_Xjyh2.rowCount() == 0)
        return;
    const QString djh = cellText(Q_Xjyh2, grid1, 1);
    TF_Xjyh_Jk* dialog = nullptr;
    // The prefix picks the dialog whose direction matches the document, so a stored negative
    // amount under XC is turned positive on loading and saved again as money out.
    if (djh.startsWith(QLatin1String("XJ"))) {
        if (!m_jk)
            m_jk = new TF_Xjyh_Jk(this, true);
        dialog = m_jk;
    } else if (djh.startsWith(QLatin1String("XC"))) {
        if (!m_ck)
            m_ck = new TF_Xjyh_Ck(this);
        dialog = m_ck;
    } else {
        Prompt::info(QStringLiteral("只能修改出款和入款信息！"), Prompt::kSystemTitle, this);
        return;
    }
    // With a number in mode, FormActivate loads that document and btnOKClick saves under the same
    // number. No approval follows a modification, even with csShdj on.
    dialog->mode = djh;
    dialog->FormActivate();
    runFinanceDialog(*dialog);
    dialog->mode.clear();
    searchUnapproved();
}

void TF_Xjyh::btnDeleClick()
{
    if (Q_Xjyh2.rowCount() == 0)
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要删除该信息吗！"), Prompt::kInfoTitle, this))
        return;
    // Any number in the unapproved list is passed on, transfers included; a refusal comes back in
    // the outcome and is shown by told.
    told(deleteXjyh(cellText(Q_Xjyh2, grid1, 1)));
    searchUnapproved();
}

void TF_Xjyh::btnCheckClick()
{
    if (Q_Xjyh2.rowCount() == 0)
        return;
    if (Prompt::yesNo(QStringLiteral("您确定要审核当前信息吗！"), Prompt::kInfoTitle, this))
        checkDj(cellText(Q_Xjyh2, grid1, 1));
}

void TF_Xjyh::btnUnCheckClick()
{
    // Summary rows carry no document number, so there is nothing to reverse in that view.
    if (rbSummary->isChecked() || Q_Dhxssp.rowCount() == 0)
        return;
    const QString djh = cellText(Q_Dhxssp, grid2, 1);
    const QString p = djh.left(2);
    // Transfers (XZ) are accepted here although btnModiClick refuses them. Other prefixes are
    // turned away before the question is asked.
    if (p != QLatin1String("XC") && p != QLatin1String("XJ") && p != QLatin1String("XZ")) {
        Prompt::info(QStringLiteral("只能取消审核出款、入款和转账信息！"), Prompt::kSystemTitle, this);
        return;
    }
    if (!Prompt::yesNo(QStringLiteral("您确定要取消审核当前信息吗！"), Prompt::kInfoTitle, this))
        return;
    told(reverseXjyh(djh));
    searchApproved();
}

void TF_Xjyh::btnRecalcClick()
{
    const QString account = comYhzh2->currentText();
    // Only the start date of the second tab is used; the end date and the keyword play no part in
    // the recalculation.
    const QString date = tdate21->date().toString(kDateFormat);
    if (!Prompt::yesNoNoFirst(QStringLiteral("当前账户：") + account + QStringLiteral("，") + QStringLiteral("开始计算日期：") + date
                           + QStringLiteral("\r\n\r\n重新计算可能会修改期末金额，\r\n\r\n并且不可恢复。现在是否重新计算？"),
                       Prompt::kInfoTitle, this))
        return;
    try {
        // One transaction: a stop rolls every account back.
        ProgressBox box(this, QStringLiteral("正在重新计算账户余额…"), true);
        // The all-accounts entry is turned into an empty name, as it is not an account itself. The
        // box lives inside the try block, so it is gone before either message below appears.
        recalcAccounts(account == kAll ? QString() : account, date, box.progress());
    } catch (const DbError& e) {
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
        return;
    }
    Prompt::info(QStringLiteral("重新计算完成！"), Prompt::kSystemTitle, this);
    searchApproved();
}

void TF_Xjyh::btnPrintClick()
{
    const bool summary = tabs->currentIndex() != 0 && rbSummary->isChecked();
    PagedQueryModel* paged = tabs->currentIndex() == 0 ? &Q_Xjyh2 : &Q_Dhxssp;
    // The two models are of different types, so the conditional needs a cast to their common base
    // class.
    QAbstractItemModel* model = summary ? static_cast<QAbstractItemModel*>(&Q_Xjyh1) : paged;
    if (model->rowCount() == 0)
        return;
    Report report;
    if (!loadReportTemplate(report, summary ? QStringLiteral("xjyhhz") : QStringLiteral("xjyhmx"), this))
        return;
    // Pages not yet scrolled to are missing from the model, so without this the report would stop
    // at the rows read so far. It comes after the template check, so a failed template costs no
    // full read.
    if (!summary)
        paged->loadAll();
    // The field names of the query become the column names of the report data, so renaming a
    // column or an alias such as sfje or ljje also affects the templates.
    const QSqlRecord record = summary ? Q_Xjyh1.record() : paged->record();
    ReportData data;
    for (int c = 0; c < model->columnCount(); ++c)
        data.columns << record.fieldName(c);
    for (int r = 0; r < model->rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->data(model->index(r, c), Qt::EditRole);
        data.rows << row;
    }
    report.data = data;
    QDateEdit* d1 = tabs->currentIndex() == 0 ? tdate11 : tdate21;
    QDateEdit* d2 = tabs->currentIndex() == 0 ? tdate12 : tdate22;
    // The title depends on the tab alone; detail and summary of the second tab share it.
    report.setVariable(QStringLiteral("title"), tabs->currentIndex() == 0 ? QStringLiteral("待审核现金银行明细表") : QStringLiteral("现金银行明细表"));
    // The dates are wrapped in single quotes, so the variable holds '2024-05-01' with the quotes
    // included, unlike the title, which is passed bare.
    report.setVariable(QStringLiteral("date1"), QLatin1Char('\'') + d1->date().toString(kDateFormat) + QLatin1Char('\''));
    report.setVariable(QStringLiteral("date2"), QLatin1Char('\'') + d2->date().toString(kDateFormat) + QLatin1Char('\''));
    previewReport(report, this);
}

void TF_Xjyh::btnExportClick()
{
    // On the first tab the radio buttons are ignored, since they belong to the second.
    DataGrid* g = tabs->currentIndex() == 0 ? grid1 : rbSummary->isChecked() ? grid3 : grid2;
    if (g->recordCount() == 0)
        return;
    g->exportToExcel(windowTitle(), this);
}
