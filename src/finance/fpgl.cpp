/*
 * Manages the invoices of one partner side, suppliers or customers, with the customers flag
 * picking the side for captions, queries and reports. The window has two tabs, a pending list and
 * an approved statement, each with its own filter row and a detail and a summary grid. A search
 * turns the tab's widgets into a StatementFilter, builds a select from it and loads the model
 * behind the visible grid. Edits go through a small dialog or straight to the finance rules, whose
 * FinanceOutcome message is shown on refusal, and the list is then read again. The chosen
 * partner's code is shared by both tabs.
 */
#include "finance/fpgl.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/rights.h"
#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "finance/financeui.h"
#include "finance/fyjsrkit.h"
#include "finance/yfkglform.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

namespace {

// One format serves the date editors, the filter bounds, the saved date and the parsing of stored
// dates, so these stay in step when it changes.
const QString kDay = QStringLiteral("yyyy-MM-dd");

// Pending list columns: number, date, invoice number, amounts, kind, partner, handler, operator,
// remark, then id (10) and the partner code (11), the row kind (12).
constexpr int kPendingId = 10, kPendingKind = 12;
// Statement detail: partner code (0), ..., id (12).
constexpr int kDetailId = 12;

}  // namespace

// ---- add / modify ----

TF_Fpcg_Sele::TF_Fpcg_Sele(const QString& type, QWidget* parent) : KeyedDialog(parent), m_type(type)
{
    // Nothing is loaded here, because the side is known now but the mode is not. The caller sets
    // mode, then partner for a new entry or rowId for an existing one, then calls FormActivate,
    // and shows the dialog after that.
    const bool kh = type == QLatin1String("kh");
    setObjectName(kh ? QStringLiteral("TF_Fpxs_Sele") : QStringLiteral("TF_Fpcg_Sele"));
    setWindowTitle(kh ? QStringLiteral("销售发票设置") : QStringLiteral("进货发票设置"));
    auto* body = new QVBoxLayout;
    auto* group = new QGroupBox(kh ? QStringLiteral("客户信息") : QStringLiteral("供货商信息"), this);
    auto* form = new QFormLayout(group);
    lName = new QLabel(group);
    lName->setObjectName(QStringLiteral("lName"));
    form->addRow(kh ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), lName);
    lBalance = new QLabel(group);
    lBalance->setObjectName(QStringLiteral("lBalance"));
    form->addRow(QStringLiteral("应开金额："), lBalance);
    body->addWidget(group);
    auto* form2 = new QFormLayout;
    lDjh = new QLabel(this);
    lDjh->setObjectName(QStringLiteral("lDjh"));
    form2->addRow(QStringLiteral("单据编号："), lDjh);
    tDate = new QDateEdit(this);
    tDate->setObjectName(QStringLiteral("tDate"));
    tDate->setCalendarPopup(true);
    tDate->setDisplayFormat(kDay);
    form2->addRow(QStringLiteral("开票日期："), tDate);
    tNo = new QLineEdit(this);
    tNo->setObjectName(QStringLiteral("tNo"));
    // The column width also caps text set by the program: QLineEdit cuts a longer string passed to
    // setText, not just typing.
    tNo->setMaxLength(kFpNoWidth);
    form2->addRow(QStringLiteral("发票号码："), tNo);
    tJe = new CurrencyEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    form2->addRow(QStringLiteral("开票金额："), tJe);
    cbUser = new QComboBox(this);
    cbUser->setObjectName(QStringLiteral("cbUser"));
    form2->addRow(QStringLiteral("经办人："), cbUser);
    tNote = new QLineEdit(this);
    tNote->setObjectName(QStringLiteral("tNote"));
    tNote->setMaxLength(kFpNoteWidth);
    form2->addRow(QStringLiteral("备注："), tNote);
    body->addLayout(form2);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOK, btnExit);
    setEnterMovesFocus(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // The number shown is a preview; the one saved is drawn while saving.
    connect(tDate, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        // The number depends on the date, so an add previews a fresh one at each date change. A
        // modified entry keeps the number it was stored under; mode is read when the signal
        // arrives, not when it is connected.
        if (mode == QLatin1String("add"))
            lDjh->setText(getNewDjhByDate(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh"), fpSide(m_type).prefix, d.toString(kDay)));
    });
}

// Fills the dialog according to mode. The handler list has to be loaded first, since both branches
// select an entry in it. The partner's name and balance come last, because when modifying the
// partner is known only after the row has been read.
void TF_Fpcg_Sele::FormActivate()
{
    const bool kh = m_type == QLatin1String("kh");
    const StatementSide& s = statementSide(m_type);
    fillComboSn(cbUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    QString partnerSn = partner;
    if (mode == QLatin1String("add")) {
        setWindowTitle(kh ? QStringLiteral("增加销售发票") : QStringLiteral("增加进货发票"));
        cbUser->setCurrentIndex(0);
        tNote->clear();
        tNo->clear();
        tJe->setValue(0);
        // The blocker keeps setDate from previewing a number through dateChanged, and the explicit
        // call below previews it once. That call is needed in any case: setting the date already
        // shown emits no signal.
        const QSignalBlocker b(tDate);
        tDate->setDate(QDate::currentDate());
        lDjh->setText(getNewDjhByDate(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh"), fpSide(m_type).prefix, tDate->date().toString(kDay)));
    } else {
        setWindowTitle(kh ? QStringLiteral("修改销售发票") : QStringLiteral("修改进货发票"));
        // The row supplies its own partner to the local partnerSn, which drives the name and
        // balance shown. The member partner stays as the caller left it.
        QSqlQuery& q = openSelect(QStringLiteral("select fp_ghskh, gl_djh, fp_rq, u_sn, fp_note, fp_no, fp_kpje from jxc_fpdjb where id=?"), {rowId});
        if (q.next()) {
            partnerSn = q.value(0).toString();
            lDjh->setText(q.value(1).toString());
            const QSignalBlocker b(tDate);
            // Keeps the first ten characters, so a stored "2024-03-05 00:00:00" is parsed as
            // "2024-03-05". With the time part left on, the text would not match kDay and the date
            // would be invalid.
            tDate->setDate(QDate::fromString(q.value(2).toString().left(10), kDay));
            // A negative index from the lookup becomes 0, so the first handler is selected rather
            // than none.
            cbUser->setCurrentIndex(std::max(0, findComboSn(cbUser, q.value(3).toString())));
            tNote->setText(q.value(4).toString());
            tNo->setText(q.value(5).toString());
            tJe->setValue(q.value(6).toDouble());
        }
        // The query object is held by reference and not owned here; finishing it releases its
        // result set before the lookups below run.
        q.finish();
    }
    // Table and column names cannot be bound as SQL parameters, so they are put into the text from
    // the side's own description, while the partner code is bound as a value.
    lName->setText(getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(s.name, s.table, s.key), {partnerSn}));
    // The partner's latest approved balance, whatever its date.
    const QVariant balance = getSqlVariant(QStringLiteral("select fp_ljje from jxc_fpdjb where fp_check<>0 and fp_type=? and fp_ghskh=? "
                                                          "order by fp_rq desc, id desc limit 1"),
                                           {m_type, partnerSn});
    // No approved row gives a null, shown as an empty label, which keeps a partner without any
    // history apart from one whose balance is zero.
    lBalance->setText(balance.isNull() ? QString() : formatJe(balance.toDouble()));
    setJeEdit(tJe);
    tNo->setFocus();
}

// Collects the fields into an FpEntry and saves it through acceptSaved. Id 0 marks a new entry,
// and the previewed number is not sent. The callback returns the outcome's message, empty on
// success, and the number actually saved is kept for the caller only when the outcome is ok.
bool TF_Fpcg_Sele::btnOKClick()
{
    FpEntry e;
    e.id = mode == QLatin1String("add") ? 0 : rowId;
    e.type = m_type;
    e.partner = partner;
    e.date = tDate->date().toString(kDay);
    e.amount = tJe->value();
    e.uSn = getComboSn(cbUser, cbUser->currentIndex());
    e.invoiceNo = tNo->text();
    e.note = tNote->text();
    return acceptSaved([&] {
        const FinanceOutcome o = saveFpEntry(e);
        if (o.ok)
            saved = o.djh;
        return o.message;
    });
}

// ---- window ----

TF_Fpcg::TF_Fpcg(QWidget* parent, bool customers) : KeyedDialog(parent), m_kh(customers), m_type(customers ? "kh" : "ghs")
{
    setObjectName(m_kh ? QStringLiteral("TF_Fpxs") : QStringLiteral("TF_Fpcg"));
    setWindowTitle(m_kh ? QStringLiteral("销售发票管理") : QStringLiteral("进货发票管理"));
    resize(1100, 640);
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    // Keeps both filter rows until the partner panel exists. The pickers are bound to that panel
    // at the end of the constructor, and the rows have to be built before it.
    QList<StatementPeriodRow> periods;
    // Builds the same filter row on either page and stores its widgets in the tab's FpTabFilter.
    // The connections copy rerun, so they outlive this local lambda and its reference captures.
    auto filterRow = [this, &periods](QWidget* page, FpTabFilter& f, const std::function<void()>& rerun) {
        auto* row = new QHBoxLayout;
        const StatementPeriodRow period = addStatementPeriodRow(page, row, m_kh, rerun);
        f.date1 = period.date1;
        f.date2 = period.date2;
        f.partner = period.partner;
        f.pick = period.pick;
        f.key = period.key;
        f.detail = new QRadioButton(QStringLiteral("明细表"), page);
        f.summary = new QRadioButton(QStringLiteral("汇总表"), page);
        row->addWidget(f.detail);
        row->addWidget(f.summary);
        f.search = makeButton(page, "btnSearch", QStringLiteral("查询(F2)"));
        row->addWidget(f.search);
        row->addStretch();
        connect(f.search, &QPushButton::clicked, this, rerun);
        // The two radio buttons exclude each other, so a switch in either direction toggles the
        // summary button exactly once. Connecting the detail button too would run the search twice
        // per switch.
        connect(f.summary, &QRadioButton::toggled, this, rerun);
        periods << period;
        return row;
    };
    auto* page1 = new QWidget(tabs);
    auto* l1 = new QVBoxLayout(page1);
    l1->addLayout(filterRow(page1, f1, [this] { searchPending(); }));
    auto* b1 = new QHBoxLayout;
    btnAdd = addRowButton(page1, b1, "btnAdd", QStringLiteral("增加"), [this] { btnAddClick(); });
    btnModi = addRowButton(page1, b1, "btnModi", QStringLiteral("修改"), [this] { btnModiClick(); });
    btnDele = addRowButton(page1, b1, "btnDele", QStringLiteral("删除"), [this] { btnDeleClick(); });
    btnCheck = addRowButton(page1, b1, "btnCheck", QStringLiteral("审核"), [this] { btnCheckClick(); });
    // Export and print share their handlers with the second page; the handlers look at the current
    // tab and its radio buttons to decide which list is meant.
    addRowButton(page1, b1, "btnExport1", QStringLiteral("导出"), [this] { btnExportClick(); });
    addRowButton(page1, b1, "btnPrint1", QStringLiteral("打印"), [this] { btnPrintClick(); });
    addRowButton(page1, b1, "btnExit1", QStringLiteral("退出"), [this] { close(); });
    b1->addWidget(new QLabel(m_kh ? QStringLiteral("注：修改、删除功能只对单据号以“XP”开头的单据起作用。")
                                  : QStringLiteral("注：修改、删除功能只对单据号以“CP”开头的单据起作用。"),
                             page1));
    b1->addStretch();
    l1->addLayout(b1);
    // Both grids sit in the same layout with equal stretch, and searchPending hides one of them,
    // so the visible one takes the whole space. The second page works the same way through
    // searchStatement.
    gridPending = fyjsrkit::makeGrid(page1, "cxGrid1", &Q_Shdj);
    gridPendingSum = fyjsrkit::makeGrid(page1, "cxGrid2", &Q_GhsFP2Pending);
    l1->addWidget(gridPending, 1);
    l1->addWidget(gridPendingSum, 1);
    tabs->addTab(page1, m_kh ? QStringLiteral("销售发票管理") : QStringLiteral("进货发票管理"));

    auto* page2 = new QWidget(tabs);
    auto* l2 = new QVBoxLayout(page2);
    l2->addLayout(filterRow(page2, f2, [this] { searchStatement(); }));
    auto* b2 = new QHBoxLayout;
    btnRecalc = addRowButton(page2, b2, "btnRecalc", QStringLiteral("重新计算"), [this] { btnRecalcClick(); });
    btnExclude = addRowButton(page2, b2, "btnExclude", QStringLiteral("排除单据"), [this] { btnExcludeClick(); });
    addRowButton(page2, b2, "btnExport2", QStringLiteral("导出"), [this] { btnExportClick(); });
    addRowButton(page2, b2, "btnPrint2", QStringLiteral("打印"), [this] { btnPrintClick(); });
    addRowButton(page2, b2, "btnExit2", QStringLiteral("退出"), [this] { close(); });
    b2->addStretch();
    l2->addLayout(b2);
    gridDetail = fyjsrkit::makeGrid(page2, "cxGrid3", &Q_GhsFP);
    gridSummary = fyjsrkit::makeGrid(page2, "cxGrid4", &Q_GhsFP2);
    l2->addWidget(gridDetail, 1);
    l2->addWidget(gridSummary, 1);
    tabs->addTab(page2, m_kh ? QStringLiteral("销售发票统计") : QStringLiteral("进货发票统计"));
    // The partner panel is shared by the tabs, so it is hidden when the page under it changes.
    // Searching on each switch also brings in what was done on the other tab, such as a row
    // excluded from the statement.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
        panelPartner->hide();
        i == 0 ? searchPending() : searchStatement();
    });

    // Its parent is the window rather than a page, so one panel can appear over either tab.
    panelPartner = new PartnerLookupPanel(statementLookup(m_type), QStringLiteral("panelPartner"), this);
    panelPartner->resize(640, 280);
    panelPartner->onChoose = [this] { choosePartner(); };
    connect(panelPartner->search, &QLineEdit::textEdited, this, [this](const QString& t) { panelPartner->filter(t); });

    auto* menu1 = new QMenu(this);
    QAction* check = menu1->addAction(m_kh ? QStringLiteral("审核单据(&W)") : QStringLiteral("单据审核(&W)"));
    QAction* add = menu1->addAction(QStringLiteral("增加(&X)"));
    QAction* modi = menu1->addAction(QStringLiteral("修改(&Y)"));
    QAction* dele = menu1->addAction(QStringLiteral("删除(&Z)"));
    connect(check, &QAction::triggered, this, [this] { btnCheckClick(); });
    connect(add, &QAction::triggered, this, [this] { btnAddClick(); });
    connect(modi, &QAction::triggered, this, [this] { btnModiClick(); });
    connect(dele, &QAction::triggered, this, [this] { btnDeleClick(); });
    // The actions are local pointers and are captured by copy, since the menu opens long after the
    // constructor has returned. Modify and delete need a row of the side's own invoice kind; an
    // empty list yields empty text as its kind. Approval follows the button, which carries the
    // user's right.
    connect(gridPending->view(), &QWidget::customContextMenuRequested, this, [=, this](const QPoint& p) {
        const bool entry = currentText(Q_Shdj, gridPending, kPendingKind) == fpSide(m_type).prefix;
        check->setEnabled(btnCheck->isEnabled());
        modi->setEnabled(entry);
        dele->setEnabled(entry);
        menu1->popup(gridPending->view()->viewport()->mapToGlobal(p));
    });
    // A double click can land on a row of another kind, and btnModiClick's own checks turn it down
    // without a message.
    connect(gridPending->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
    auto* menu2 = new QMenu(this);
    QAction* exclude = menu2->addAction(m_kh ? QStringLiteral("单据排除(&Z)") : QStringLiteral("排除单据(&Z)"));
    connect(exclude, &QAction::triggered, this, [this] { btnExcludeClick(); });
    connect(gridDetail->view(), &QWidget::customContextMenuRequested, this,
            [=, this](const QPoint& p) { menu2->popup(gridDetail->view()->viewport()->mapToGlobal(p)); });

    for (const StatementPeriodRow& period : periods)
        bindStatementPicker(this, panelPartner, period);
    // The tab is tested when the callback runs, so one callback reruns whichever list is in front.
    bindStatementKeys(this, panelPartner, [this] { tabs->currentIndex() == 0 ? searchPending() : searchStatement(); });
}

// Each show event resets the window, so a window closed and opened again starts from the default
// filters and not from the last search.
void TF_Fpcg::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Fpcg::FormActivate()
{
    // The code is cleared together with both partner boxes below. Filters then start at the first
    // of the month: opened on 17 May, both tabs cover 1 May to 17 May.
    m_partner.clear();
    panelPartner->hide();
    const QDate today = QDate::currentDate();
    for (FpTabFilter* f : {&f1, &f2}) {
        // Checking the detail button unchecks the summary button, whose toggled signal would start
        // a search in the middle of the reset.
        const QSignalBlocker a(f->detail), b(f->summary);
        f->date1->setDate(QDate(today.year(), today.month(), 1));
        f->date2->setDate(today);
        f->partner->clear();
        f->key->clear();
        f->detail->setChecked(true);
    }
    {
        // Going back to the first tab would otherwise search through currentChanged, and the call
        // below would search again. That call cannot be dropped, as no signal comes when the first
        // tab is already current.
        const QSignalBlocker t(tabs);
        tabs->setCurrentIndex(0);
    }
    searchPending();
    // The enabled state doubles as the record of the approval right: both the context menu and
    // btnCheckClick read it from the button.
    btnCheck->setEnabled(checkRight(QStringLiteral("wlzk"), m_kh ? 15 : 14));
}

// Reads the widgets of one tab, 0 for pending and 1 for the statement. The box text decides
// whether the partner restricts the list: with the box blank no partner is set even if m_partner
// still holds a code, and with text but no code taken the filter gets "-".
StatementFilter TF_Fpcg::filter(int tab) const
{
    const FpTabFilter& f = tab == 0 ? f1 : f2;
    StatementFilter s;
    s.type = m_type;
    s.from = f.date1->date().toString(kDay);
    s.to = f.date2->date().toString(kDay);
    // The code taken last, while the box names someone; an empty code matches nobody.
    s.partner = f.partner->text().trimmed().isEmpty() ? QString() : (m_partner.isEmpty() ? QStringLiteral("-") : m_partner);
    s.keyword = f.key->text();
    return s;
}

// Shows the grid that fits the radio button and loads its list. The index lists count the select's
// columns from 0, so 3 and 4 are the two amounts. The headers stop at column 9; id, partner code
// and kind follow at 10 to 12 and are read through the constants above. A change to the select's
// column order must be carried into all of these.
void TF_Fpcg::searchPending()
{
    const bool summary = f1.summary->isChecked();
    gridPending->setVisible(!summary);
    gridPendingSum->setVisible(summary);
    try {
        if (summary)
            showStatementList(Q_GhsFP2Pending, gridPendingSum, fpPendingSummarySelect(filter(0)),
                     {m_kh ? "客户编号" : "供货商编号", m_kh ? "客户名称" : "供货商名称", "未开票金额"}, {2}, {2});
        else
            showStatementList(Q_Shdj, gridPending, fpPendingSelect(filter(0)),
                     {"单据号", "开单日期", "发票号码", "应开票金额", "已开票金额", "单据类型", m_kh ? "客户名称" : "供货商名称", "经办人", "操作员", "备注"},
                     {3, 4}, {3, 4});
    } catch (const DbError& e) {
        // A failing query is reported here, so the window stays open and the filter can be changed
        // and run again.
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
    }
}

// Works as searchPending does, for the second tab. The twelve detail headers cover columns 0 to
// 11, which puts the id right after them at 12, where kDetailId expects it.
void TF_Fpcg::searchStatement()
{
    const bool summary = f2.summary->isChecked();
    gridDetail->setVisible(!summary);
    gridSummary->setVisible(summary);
    const QString code = m_kh ? QStringLiteral("客户编号") : QStringLiteral("供货商编号");
    const QString name = m_kh ? QStringLiteral("客户名称") : QStringLiteral("供货商名称");
    try {
        if (summary)
            showStatementList(Q_GhsFP2, gridSummary, fpSummarySelect(filter(1)), {code, name, "期初应开", "本期应开", "本期已开", "期末应开票金额"}, {2, 3, 4, 5},
                     {3, 5}, 5);
        else
            showStatementList(Q_GhsFP, gridDetail, fpDetailSelect(filter(1)),
                     {code, name, "开单日期", "单据号", "发票号码", "期初应开", "本期应开", "本期已开", "期末应开金额", "单据类型", "经办人", "备注"},
                     {5, 6, 7, 8}, {5, 6, 7}, 8);
    } catch (const DbError& e) {
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
    }
}

// Hands the panel's current row to the tab in front: its box and the shared m_partner are passed
// to takeCurrent, and the list is searched again only when that reports a choice.
void TF_Fpcg::choosePartner()
{
    FpTabFilter& f = tabs->currentIndex() == 0 ? f1 : f2;
    if (panelPartner->takeCurrent(m_partner, f.partner))
        tabs->currentIndex() == 0 ? searchPending() : searchStatement();
}

// Reads one cell of the current row, hidden columns included. With no current cell the first row
// stands in, so a button pressed straight after a search acts on row 0. An empty list gives an
// empty string.
QString TF_Fpcg::currentText(PagedQueryModel& model, DataGrid* grid, int column) const
{
    if (model.rowCount() == 0)
        return {};
    const QModelIndex cur = grid->view()->currentIndex();
    return model.data(model.index(cur.isValid() ? cur.row() : 0, column), Qt::EditRole).toString();
}

// Empty or non-numeric text becomes 0, which is no row's id to act on; the callers therefore check
// rowCount first.
qint64 TF_Fpcg::currentId(PagedQueryModel& model, DataGrid* grid, int column) const
{
    return currentText(model, grid, column).toLongLong();
}

// A new entry needs a partner code taken from the panel; text typed into the box is not enough.
// Mode and partner must be set before FormActivate, which reads them. The list is read again even
// if the dialog was cancelled.
void TF_Fpcg::btnAddClick()
{
    if (m_partner.isEmpty()) {
        Prompt::info(m_kh ? QStringLiteral("请选择客户！") : QStringLiteral("请选择供货商！"), Prompt::kSystemTitle, this);
        return;
    }
    TF_Fpcg_Sele dialog(m_type, this);
    dialog.mode = QStringLiteral("add");
    dialog.partner = m_partner;
    dialog.FormActivate();
    runFinanceDialog(dialog);
    searchPending();
}

void TF_Fpcg::btnModiClick()
{
    // Summary rows stand for a partner's total and not for a single entry, so there is no row to
    // edit.
    if (f1.summary->isChecked()) {
        Prompt::info(QStringLiteral("修改操作只能在“明细表”进行。"), Prompt::kSystemTitle, this);
        return;
    }
    // The pending list also carries rows of other kinds, and those are left alone here. The check
    // is repeated although the menu disables the action, because the button and the double click
    // arrive without it.
    if (Q_Shdj.rowCount() == 0 || currentText(Q_Shdj, gridPending, kPendingKind) != fpSide(m_type).prefix)
        return;
    TF_Fpcg_Sele dialog(m_type, this);
    dialog.mode = QStringLiteral("modi");
    dialog.rowId = currentId(Q_Shdj, gridPending, kPendingId);
    dialog.FormActivate();
    runFinanceDialog(dialog);
    searchPending();
}

// Takes the same two gates as btnModiClick, then asks before deleting. The list is read again
// after a refusal as well, since the refusal may mean the row shown is out of date.
void TF_Fpcg::btnDeleClick()
{
    if (f1.summary->isChecked()) {
        Prompt::info(QStringLiteral("删除操作只能在“明细表”进行。"), Prompt::kSystemTitle, this);
        return;
    }
    if (Q_Shdj.rowCount() == 0 || currentText(Q_Shdj, gridPending, kPendingKind) != fpSide(m_type).prefix)
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要删除该发票信息吗！"), Prompt::kInfoTitle, this))
        return;
    const FinanceOutcome o = deleteFpEntry(currentId(Q_Shdj, gridPending, kPendingId));
    if (!o.ok)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    searchPending();
}

// Approves the current pending row by id. Unlike modify and delete it accepts a row of any kind,
// and what it asks for instead is the approval right held in the button's state.
void TF_Fpcg::btnCheckClick()
{
    if (f1.summary->isChecked()) {
        Prompt::info(QStringLiteral("审核操作只能在“明细表”进行。"), Prompt::kSystemTitle, this);
        return;
    }
    if (Q_Shdj.rowCount() == 0 || !btnCheck->isEnabled())
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要审核当前选中的单据吗！"), Prompt::kInfoTitle, this))
        return;
    const FinanceOutcome o = approveFp(currentId(Q_Shdj, gridPending, kPendingId));
    if (!o.ok)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    searchPending();
}

// Sends a statement row back to the pending list, as the question tells the user. The id comes
// from the statement's own model and column, not from the pending ones. Only the statement is
// reloaded; the pending list catches up when its tab is opened.
void TF_Fpcg::btnExcludeClick()
{
    if (f2.summary->isChecked()) {
        Prompt::info(QStringLiteral("排除发票只能在明细表进行！"), Prompt::kSystemTitle, this);
        return;
    }
    if (Q_GhsFP.rowCount() == 0)
        return;
    if (!Prompt::yesNo(QStringLiteral("该单据不开发票或发票不正确，从列表中排除，\r\n\r\n转到发票管理中等待处理，继续吗？"), Prompt::kInfoTitle, this))
        return;
    const FinanceOutcome o = excludeFp(currentId(Q_GhsFP, gridDetail, kDetailId));
    if (!o.ok)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    searchStatement();
}

// Opens the recalculation dialog with the statement tab's partner and starting date already filled
// in. These must be set before FormActivate. The statement is searched again only when the dialog
// reports that a recalculation was done.
void TF_Fpcg::btnRecalcClick()
{
    TF_Yfkgl_Js dialog(PartnerLedger::Fp, m_type, this);
    dialog.partnerText = f2.partner->text();
    dialog.partner = m_partner;
    dialog.date = f2.date1->date().toString(kDay);
    dialog.FormActivate();
    runFinanceDialog(dialog);
    if (dialog.done)
        searchStatement();
}

void TF_Fpcg::btnPrintClick()
{
    Report report;
    if (makeReport(report))
        previewReport(report, this);
}

// Prepares the report for the list in front, chosen by tab and radio button. Returns false when
// that list is empty or its template is not loaded, and the caller then opens no preview.
bool TF_Fpcg::makeReport(Report& report)
{
    const bool first = tabs->currentIndex() == 0;
    const FpTabFilter& f = first ? f1 : f2;
    const bool summary = f.summary->isChecked();
    PagedQueryModel& model = first ? (summary ? Q_GhsFP2Pending : Q_Shdj) : (summary ? Q_GhsFP2 : Q_GhsFP);
    if (model.rowCount() == 0)
        return false;
    // The quotes are part of the text, so the note reads 统计日期：'2024-05-01' 至 '2024-05-17', and the
    // report variables date1 and date2 carry them too.
    const QString d1 = QLatin1Char('\'') + f.date1->date().toString(kDay) + QLatin1Char('\'');
    const QString d2 = QLatin1Char('\'') + f.date2->date().toString(kDay) + QLatin1Char('\'');
    const QString name = m_kh ? QStringLiteral("客户名称") : QStringLiteral("供货商名称");
    const QString code = m_kh ? QStringLiteral("客户编号") : QStringLiteral("供货商编号");
    // The statement detail is the one list printed from a stored template, with a separate one for
    // each side. The other three are laid out in code below.
    if (!first && !summary) {
        if (!loadReportTemplate(report, m_kh ? QStringLiteral("fpxsmxb") : QStringLiteral("fpcgmxb"), this))
            return false;
    } else {
        ListReport setup;
        setup.leftNote = QStringLiteral("统计日期：") + d1 + QStringLiteral(" 至 ") + d2;
        setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
        if (first && !summary) {
            setup.title = m_kh ? QStringLiteral("待审核销售发票明细表") : QStringLiteral("待审核进货发票明细表");
            setup.columns = {{"发生日期", "fp_rq", 20}, {"单据号", "gl_djh", 28}, {"单据类型", "fp_djtxt", 20}, {name, "partner_name", 40},
                             {"应开发票", "fp_yfje", 20, 2, true}, {"已开发票", "fp_kpje", 20, 2, true}, {"备注", "fp_note", 40}};
        } else if (first) {
            setup.title = QStringLiteral("未开发票汇总表");
            setup.columns = {{name, "partner_name", 50}, {code, "fp_ghskh", 20}, {"未开票金额", "wkpje", 25, 2, true}};
            setup.totalCaption = QStringLiteral("金额合计：");
        } else {
            setup.title = QStringLiteral("应开发票汇总表");
            setup.columns = {{name, "partner_name", 40}, {code, "fp_ghskh", 18}, {"期初应开", "qcje", 18, 2, true},
                             {"本期应开", "yfje", 18, 2, true}, {"本期已开", "kpje", 18, 2, true}, {"期末应开", "wfje", 18, 2, true}};
            setup.totalCaption = QStringLiteral("金额合计：");
        }
        // This assignment replaces the whole report, so the data and variables have to be set
        // after it; set earlier they would be lost.
        report = buildListReport(setup);
    }
    report.data = pagedReportData(model);
    report.setVariable(QStringLiteral("date1"), d1);
    report.setVariable(QStringLiteral("date2"), d2);
    return true;
}

// Picks the visible grid by the same tab and radio test as makeReport, and does nothing when it
// holds no records.
void TF_Fpcg::btnExportClick()
{
    const bool first = tabs->currentIndex() == 0;
    DataGrid* g = first ? (f1.summary->isChecked() ? gridPendingSum : gridPending) : (f2.summary->isChecked() ? gridSummary : gridDetail);
    if (g->recordCount() == 0)
        return;
    g->exportToExcel(windowTitle(), this);
}
