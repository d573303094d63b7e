#include "core/doc/docwindow.h"
#include "core/doc/lineeditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSqlQuery>
#include <QToolButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/doc/approval.h"
#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/ui/djbz.h"
#include "core/formats.h"
#include "core/ledger/kcjs.h"
#include "core/doc/modidate.h"
#include "core/doc/sourcelines.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "core/ui/user2.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "platform/report/reportpreview.h"

// ---------------------------------------------------------------- window

namespace {

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QToolButton* dotsButton(const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("…"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QVariant cell(const QSqlQueryModel& m, int row, int column) { return m.data(m.index(row, column), Qt::EditRole); }

void addAll(QBoxLayout* row, QList<QWidget*>* group, std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets) {
        row->addWidget(w);
        *group << w;
    }
}

}  // namespace

DocWindow::DocWindow(const DocKind& kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    runModal = [](QDialog& d) { return d.exec(); };
    runReport = [this](const Report& r, bool print) {
        if (print)
            return printReport(r, this, true);
        previewReport(r, this);
        return false;
    };
}

void DocWindow::guard(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void DocWindow::tell(const QString& text) { Prompt::info(text, Prompt::kSystemTitle, this); }

bool DocWindow::ask(const QString& question) { return Prompt::yesNo(question, Prompt::kInfoTitle, this); }

bool DocWindow::passes(const QString& refusal)
{
    if (refusal.isEmpty())
        return true;
    tell(refusal);
    return false;
}

bool DocWindow::settle(const std::function<RuleCheck(const QStringList& agreed)>& rule)
{
    return settleRule(rule, [this](const QString& q) { return ask(q); }, [this](const QString& t) { tell(t); });
}

bool DocWindow::holdsRight(int digit, const QString& function)
{
    if (checkRight(m_kind.rightGroup, digit))
        return true;
    tell(noRightText(function));
    return false;
}

bool DocWindow::confirmSave() { return ask(docSaveQuestion(m_kind)); }

void DocWindow::runForTab(QDialog& dialog, DocTab) { runModal(dialog); }

bool DocWindow::editOn(LineEditor& editor, const HandOff& h) { return editor.edit(h); }

bool askStockNotice(const StockNotice& notice, QWidget* parent)
{
    if (notice.text.isEmpty())
        return true;
    if (!notice.question) {
        Prompt::info(notice.text, Prompt::kSystemTitle, parent);
        return false;
    }
    return Prompt::yesNo(notice.text, Prompt::kInfoTitle, parent);
}

int DocWindow::currentRow(const DataGrid* grid)
{
    const QAbstractItemModel* m = grid->model();
    if (!m || m->rowCount() == 0)
        return -1;
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// ---------------------------------------------------------------- entry tab layout

QWidget* DocWindow::buildEntryTab(const EntryTabSetup& setup)
{
    m_entry = setup;
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("cxTab1"));
    auto* v = new QVBoxLayout(tab);
    auto* head = new QGridLayout;
    head->setHorizontalSpacing(6);
    buildHead(tab, head);
    v->addLayout(head);

    gridLines = new DataGrid(tab);
    gridLines->setObjectName(QStringLiteral("gridLines"));
    gridLines->setModel(&Q_Lines);
    setupGridColumns(gridLines, setup.grid);
    v->addWidget(gridLines, 1);

    // Barcode panel at the left, the kind's own fields and the amounts at the right.
    auto* foot = new QHBoxLayout;
    if (setup.barcodePanel)
        foot->addWidget(buildBarcodePanel(tab));
    foot->addStretch();
    for (QWidget* w : setup.footWidgets) {
        w->setParent(tab);
        foot->addWidget(w);
    }
    if (setup.money)
        buildMoney(tab, foot);
    v->addLayout(foot);
    // Freight and invoice on a row of their own, so the amounts keep their width.
    if (setup.money)
        v->addLayout(buildFreightAndInvoice(tab));
    v->addLayout(buildButtonRow(tab));
    if (setup.partnerPanel)
        buildPartnerLookup(tab);

    connect(btnAdd, &QPushButton::clicked, this, [this] { guard([this] { btnAddClick(); }); });
    connect(btnModi, &QPushButton::clicked, this, [this] { guard([this] { btnModiClick(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { guard([this] { btnDelClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, &DocWindow::reject);
    if (btnUser)
        connect(btnUser, &QToolButton::clicked, this, [this] { guard([this] { btnUserClick(); }); });
    if (btnNote)
        connect(btnNote, &QToolButton::clicked, this, [this] { guard([this] { btnNoteClick(); }); });
    connect(dateDoc, &QDateEdit::dateChanged, this, [this] { guard([this] { dateChange(); }); });
    connect(gridLines->view(), &QTableView::doubleClicked, this, [this] { guard([this] { btnModiClick(); }); });
    setUpEntryMenu(setup.menu);

    // Focus decides which helper buttons and panels show.
    if (comUser)
        m_userButtonFocus << comUser;
    for (QWidget* w : std::initializer_list<QWidget*>{tsfje, comCk, comUser, comJsfs, dateDoc, tpartner, tnote, gridLines->view()})
        if (w)
            w->installEventFilter(this);
    return tab;
}

// Number, date, note and handler; the partner with its settlement and source number; one or two
// warehouses. The partner's part takes the first columns, the warehouses follow it.
void DocWindow::buildHead(QWidget* tab, QGridLayout* head)
{
    const EntryTabSetup& setup = m_entry;
    // Made in the order Tab visits them.
    if (setup.partnerPanel) {
        tpartner = makeEdit(tab, "tpartner", setup.partnerLength, isSwallowedKey);
        btnSelePartner = dotsButton("btnSelePartner", tab);
    }
    comCk = makeCombo(tab, "comCk");
    if (setup.partnerPanel) {
        head->addWidget(caption(setup.partner, tab), 0, 0);
        head->addWidget(fieldRow(tab, {tpartner, btnSelePartner}), 0, 1, 1, 3);
        head->addWidget(caption(setup.warehouse, tab), 0, 4);
        head->addWidget(comCk, 0, 5);
    } else {
        head->addWidget(caption(setup.warehouse, tab), 0, 0);
        head->addWidget(comCk, 0, 1);
    }
    if (!setup.secondWarehouse.isEmpty()) {
        comCk2 = makeCombo(tab, "comCk2");
        head->addWidget(caption(setup.secondWarehouse, tab), 0, 2);
        head->addWidget(comCk2, 0, 3);
    }
    if (!setup.kinds.isEmpty() && !setup.tabPerKind) {
        comKind = makeCombo(tab, "comKind");
        for (const DocKind* k : setup.kinds)
            comKind->addItem(k->docWord.chopped(1));
        head->addWidget(caption(setup.kindCaption, tab), 1, 2);
        head->addWidget(comKind, 1, 3);
        connect(comKind, &QComboBox::activated, this, [this](int i) { guard([this, i] { switchKind(i); }); });
    }
    if (setup.handler) {
        comUser = makeCombo(tab, "comUser");
        btnUser = dotsButton("btnUser", tab);
        btnUser->hide();
        head->addWidget(caption(QStringLiteral("经办人："), tab), 0, 6);
        head->addWidget(fieldRow(tab, {comUser, btnUser}), 0, 7);
    }
    lsn = new QLabel(tab);
    lsn->setObjectName(QStringLiteral("lsn"));
    lsn->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold; font-size:14pt;"));
    head->addWidget(new QLabel(QStringLiteral("单号"), tab), 0, 8, Qt::AlignRight);
    head->addWidget(lsn, 0, 9);

    dateDoc = makeDateEdit(tab, "dateDoc");
    head->addWidget(caption(setup.date, tab), 1, 0);
    head->addWidget(dateDoc, 1, 1);
    if (setup.partnerPanel && setup.money && setup.settlement) {
        comJsfs = makeCombo(tab, "comJsfs");
        head->addWidget(caption(QStringLiteral("结算方式："), tab), 1, 2);
        head->addWidget(comJsfs, 1, 3);
    }
    if (setup.partnerPanel && !setup.sourceColumn.isEmpty()) {
        tdjh2 = columnEdit(tab, "tdjh2", m_kind.header, setup.sourceColumn, true);
        auto* djh2Caption = caption(QStringLiteral("原始单号："), tab);
        head->addWidget(djh2Caption, 1, 4);
        head->addWidget(tdjh2, 1, 5);
        m_djh2Widgets << djh2Caption << tdjh2;
    }
    if (setup.notePart) {
        tnote = columnEdit(tab, "tnote", m_kind.header, setup.noteColumn, true);
        btnNote = dotsButton("btnNote", tab);
        btnNote->hide();
        head->addWidget(caption(setup.note, tab), 1, 6);
        head->addWidget(fieldRow(tab, {tnote, btnNote}), 1, 7, 1, 3);
    }
    for (int c : {1, 3, 5, 7})
        head->setColumnStretch(c, 1);
}

// The barcode panel, with its menu of hiding it and opening the editor after each scan.
QFrame* DocWindow::buildBarcodePanel(QWidget* tab)
{
    panelTm = new QFrame(tab);
    panelTm->setObjectName(QStringLiteral("panelTm"));
    panelTm->setFrameShape(QFrame::StyledPanel);
    auto* tmRow = new QHBoxLayout(panelTm);
    tmRow->setContentsMargins(6, 3, 3, 3);
    auto* tmCaption = new QLabel(QStringLiteral("条码："), panelTm);
    tmCaption->setStyleSheet(QStringLiteral("font-weight:bold;"));
    tmRow->addWidget(tmCaption);
    ttm = new QLineEdit(panelTm);
    ttm->setObjectName(QStringLiteral("ttm"));
    ttm->setMinimumWidth(220);
    tmRow->addWidget(ttm);
    auto* tmMenuButton = new QToolButton(panelTm);
    tmMenuButton->setText(QStringLiteral("≡"));
    tmMenuButton->setPopupMode(QToolButton::InstantPopup);
    auto* tmMenu = new QMenu(tmMenuButton);
    tmMenu->addAction(QStringLiteral("隐藏条码输入面板(&Y)"), this, [this] { panelTm->hide(); });
    QAction* editAfter = tmMenu->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    editAfter->setCheckable(true);
    connect(editAfter, &QAction::toggled, this, [this](bool on) { openEditorAfterScan = on; });
    tmMenuButton->setMenu(tmMenu);
    tmRow->addWidget(tmMenuButton);
    auto* tmClose = new QToolButton(panelTm);
    tmClose->setText(QStringLiteral("×"));
    connect(tmClose, &QToolButton::clicked, panelTm, &QWidget::hide);
    tmRow->addWidget(tmClose);
    connect(ttm, &QLineEdit::returnPressed, this, [this] { guard([this] { barcodeEnter(); }); });
    return panelTm;
}

// Payable and paid, with the account chosen beside the paid amount.
void DocWindow::buildMoney(QWidget* tab, QBoxLayout* foot)
{
    const EntryTabSetup& setup = m_entry;
    tyfje = new CurrencyEdit(tab);
    tyfje->setObjectName(QStringLiteral("tyfje"));
    tyfje->setReadOnly(true);
    tyfje->setFocusPolicy(Qt::NoFocus);
    tyfje->setFixedWidth(120);
    tsfje = new CurrencyEdit(tab);
    tsfje->setObjectName(QStringLiteral("tsfje"));
    tsfje->setMaxInputLength(10);
    tsfje->setFixedWidth(120);
    addAll(foot, &m_amountWidgets, {caption(setup.payable, tab), tyfje, caption(setup.paid, tab), tsfje});
    if (!setup.paidNote.isEmpty())
        addAll(foot, &m_amountWidgets, {new QLabel(setup.paidNote, tab)});
    panelYhzh = new QFrame(tab);
    panelYhzh->setObjectName(QStringLiteral("panelYhzh"));
    auto* yhRow = new QHBoxLayout(panelYhzh);
    yhRow->setContentsMargins(0, 0, 0, 0);
    yhRow->addWidget(new QLabel(setup.account, panelYhzh));
    comYhzh = makeCombo(panelYhzh, "comYhzh");
    yhRow->addWidget(comYhzh);
    auto* yhClose = new QToolButton(panelYhzh);
    yhClose->setText(QStringLiteral("×"));
    connect(yhClose, &QToolButton::clicked, panelYhzh, &QWidget::hide);
    yhRow->addWidget(yhClose);
    panelYhzh->hide();
    foot->addWidget(panelYhzh);
}

// Freight, packing and who pays them (kinds with freight), then the invoice.
QLayout* DocWindow::buildFreightAndInvoice(QWidget* tab)
{
    const EntryTabSetup& setup = m_entry;
    auto* extra = new QHBoxLayout;
    extra->addStretch();
    if (setup.freightBoxes) {
        tyf = new CurrencyEdit(tab);
        tyf->setObjectName(QStringLiteral("tyf"));
        tyf->setFixedWidth(90);
        tbzf = new CurrencyEdit(tab);
        tbzf->setObjectName(QStringLiteral("tbzf"));
        tbzf->setFixedWidth(90);
        chkWf = makeCheckBox(tab, "chkWf", QStringLiteral("我方付费"));
        addAll(extra, &m_freightWidgets, {caption(setup.freight, tab), tyf, caption(setup.packing, tab), tbzf, chkWf});
    }
    extra->addSpacing(16);
    tfpno = setup.invoiceColumn.isEmpty() ? makeEdit(tab, "tfpno", 0) : columnEdit(tab, "tfpno", m_kind.header, setup.invoiceColumn, false);
    tfpno->setFixedWidth(150);
    tfpje = new CurrencyEdit(tab);
    tfpje->setObjectName(QStringLiteral("tfpje"));
    tfpje->setFixedWidth(110);
    addAll(extra, &m_invoiceWidgets, {caption(setup.invoiceNo, tab), tfpno, caption(QStringLiteral("发票金额："), tab), tfpje});
    return extra;
}

QLayout* DocWindow::buildButtonRow(QWidget* tab)
{
    const EntryTabSetup& setup = m_entry;
    auto* buttons = new QHBoxLayout;
    btnAdd = makeButton(tab, "btnAdd", setup.addCaption);
    btnModi = makeButton(tab, "btnModi", QStringLiteral("修改"));
    btnDel = makeButton(tab, "btnDel", QStringLiteral("删除"));
    btnPrin = makeButton(tab, "btnPrin", QStringLiteral("打印"));
    auto* printMenu = new QMenu(btnPrin);
    printMenu->addAction(setup.printButtonItem, this, [this] { guard([this] { printClick(); }); });
    printMenu->addAction(setup.previewButtonItem, this, [this] { guard([this] { previewClick(); }); });
    btnPrin->setMenu(printMenu);
    btnOK = makeButton(tab, "btnOK", QStringLiteral("保存(F5)"));
    btnExit = makeButton(tab, "btnExit", QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnAdd);
    for (QPushButton* b : setup.afterAdd)
        buttons->addWidget(b);
    for (QPushButton* b : {btnModi, btnDel, btnPrin})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : setup.beforeSave)
        buttons->addWidget(b);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    return buttons;
}

// The partner lookup floats over the tab below the partner box.
void DocWindow::buildPartnerLookup(QWidget* tab)
{
    panelPartner = new PartnerLookupPanel(m_entry.lookup, QStringLiteral("panelPartner"), tab);
    panelPartner->resize(700, 280);
    panelPartner->onChoose = [this] { guard([this] { choosePartner(); }); };
    connect(tpartner, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { showPartnerLookup(t); }); });
    connect(panelPartner->search, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { panelPartner->filter(t); }); });
    connect(btnSelePartner, &QToolButton::clicked, this, [this] {
        if (panelYhzh)
            panelYhzh->hide();
        guard([this] { showPartnerLookup({}); });
    });
}

bool DocWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (panelYhzh)
            panelYhzh->setVisible(watched == tsfje && isTrue(csXjyh));
        if (btnUser)
            btnUser->setVisible(m_userButtonFocus.contains(static_cast<QWidget*>(watched)));
        if (btnNote)
            btnNote->setVisible(watched == tnote);
    }
    return QDialog::eventFilter(watched, event);
}

void DocWindow::setUpEntryMenu(const EntryMenuCaptions& c)
{
    if (c.add.isEmpty())
        return;
    auto* menu = new QMenu(this);
    auto guarded = [this](const std::function<void()>& f) { return [this, f] { guard(f); }; };
    menu->addAction(c.add, this, guarded([this] { btnAddClick(); }));
    QAction* modiAct = menu->addAction(c.modify, this, guarded([this] { btnModiClick(); }));
    QAction* delAct = menu->addAction(c.remove, this, guarded([this] { btnDelClick(); }));
    QMenu* printMenu = menu->addMenu(c.print);
    printMenu->addAction(c.printItem, this, guarded([this] { printClick(); }));
    printMenu->addAction(c.previewItem, this, guarded([this] { previewClick(); }));
    QAction* toggle = nullptr;
    if (m_entry.barcodePanel) {
        menu->addSeparator();
        toggle = menu->addAction(barcodePanelCaption(true), this, [this] { panelTm->setVisible(!panelTm->isVisible()); });
    }
    setUpGridMenu(gridLines, menu, [=, this] {
        const bool lines = lineCount() > 0;
        modiAct->setEnabled(lines);
        delAct->setEnabled(lines);
        printMenu->setEnabled(lines);
        if (toggle)
            toggle->setText(barcodePanelCaption(panelTm->isVisible()));
    });
}

// ---------------------------------------------------------------- pending tab layout

DocPendingTab* DocWindow::buildPendingTab(const PendingTabSetup& setup, const DocKind* kind)
{
    auto* t = new DocPendingTab(kind ? *kind : m_kind, setup, m_entry.partnerIsCustomer, this);
    if (!pendingTab)
        pendingTab = t;
    m_pendingTabs << t;
    const auto on = [this, t](void (DocWindow::*action)()) {
        return [this, t, action] {
            actOn(t);
            (this->*action)();
        };
    };
    t->guard = [this](const std::function<void()>& work) { guard(work); };
    t->runReport = [this](const Report& r) { runReport(r, false); };
    t->exportGrid = [this](DataGrid* g, const QString& title) { return exportGrid(g, title); };
    t->approve = on(&DocWindow::checkPendingClick);
    t->approveAll = on(&DocWindow::checkAllClick);
    t->view = on(&DocWindow::btnViewClick);
    t->remove = on(&DocWindow::btnDelDjClick);
    t->redate = on(&DocWindow::btnModiDateClick);
    t->addLine = on(&DocWindow::btnAddSpClick);
    t->modifyLine = on(&DocWindow::btnModiSpClick);
    t->removeLine = on(&DocWindow::btnDelSpClick);
    t->exit = [this] { reject(); };
    return t;
}

DocQueryTab* DocWindow::buildQueryTab(const QueryTabSetup& setup)
{
    auto* t = new DocQueryTab(setup, this);
    if (!queryTab)
        queryTab = t;
    m_queryTabs << t;
    t->guard = [this](const std::function<void()>& work) { guard(work); };
    t->viewDocument = [this](const QString& n) {
        if (setPrinPara(n, QStringLiteral("2")))
            runReport(report, false);
    };
    t->advancedQuery = [this, t] {
        actOn(t);
        return advancedQuery();
    };
    t->clearCriteria = [this, t] {
        actOn(t);
        clearQueryCriteria();
    };
    t->unapprove = [this, t] {
        actOn(t);
        btnUnChkClick();
    };
    t->runReport = [this](const Report& r) { runReport(r, false); };
    t->exportGrid = [this](DataGrid* g, const QString& title) { return exportGrid(g, title); };
    connect(t->btnExit, &QPushButton::clicked, this, &DocWindow::reject);
    return t;
}

const DocKind& DocWindow::kindOf(const QString& number) const
{
    for (const DocKind* k : m_entry.kinds)
        if (number.startsWith(k->prefix))
            return *k;
    return m_kind;
}

void DocWindow::switchKind(int index)
{
    if (index < 0 || index >= m_entry.kinds.size())
        return;
    m_kind = *m_entry.kinds.at(index);
    m_kindIndex = index;
    if (m_entry.tabPerKind && !m_entryPages.isEmpty()) {
        placeEntry(index);
        // A tab left disabled by the old entry's lines would refuse to be shown.
        for (QWidget* page : m_entryPages)
            cxTab->setTabEnabled(cxTab->indexOf(page), true);
        if (cxTab->currentWidget() != m_entryPages.at(index)) {
            const QSignalBlocker quiet(cxTab);
            cxTab->setCurrentWidget(m_entryPages.at(index));
        }
    }
    if (comKind && comKind->currentIndex() != index) {
        const QSignalBlocker quiet(comKind);
        comKind->setCurrentIndex(index);
    }
    {
        const QSignalBlocker quiet(dateDoc);
        dateDoc->setDate(QDate::currentDate());
    }
    m_shownDate = dateDoc->date();
    lsn->setText(docOpeningNumber(m_kind));
    kindSwitched();
    showEntryLines();
}

DocOutcome DocWindow::unapproveOne(const QString& n)
{
    return answering([&](const ApprovalRequest& r) { return unapproveDocument(kindOf(n), n, r); }, {},
                     [this](const QString& question) { return ask(question); });
}

DocOutcome DocWindow::approveAsking(const QString& n, const DocApproval* confirmed)
{
    return answering([&](const ApprovalRequest& r) { return approveDocument(kindOf(n), n, r); }, {.confirmed = confirmed},
                     [this](const QString& question) { return ask(question); });
}

bool DocWindow::showOutcome(const DocOutcome& o)
{
    if (o.result == DocResult::Refused)
        tell(o.message);
    else if (o.result == DocResult::Failed)
        Prompt::error(o.message, Prompt::kSystemTitle, this);
    return o.result == DocResult::Done;
}

void DocWindow::btnUnChkClick()
{
    if (!queryTab || !holdsRight(queryTab->setup().unapproveDigit, QStringLiteral("取消审核")))
        return;
    if (queryTab->view() != 0) {
        tell(queryTab->setup().unapproveOnlyFirst);
        return;
    }
    const QString n = queryTab->currentDocument();
    if (n.isEmpty())
        return;
    showOutcome(unapproveOne(n));
    queryTab->search();
}

void DocWindow::setUpTabs(QWidget* entry, const QString& entryCaption, DocPendingTab* pending, const QString& pendingCaption,
                          DocQueryTab* query, const QString& queryCaption)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    cxTab = new QTabWidget(this);
    cxTab->setObjectName(QStringLiteral("cxTab"));
    cxTab1 = entry;
    cxTab->addTab(cxTab1, entryCaption);
    cxTab->addTab(pending, pendingCaption);
    if (query)
        cxTab->addTab(query, queryCaption);
    outer->addWidget(cxTab);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1)
            guard([this] { pendingTab->search(); });
        else if (queryTab && cxTab->widget(i) == queryTab)
            guard([this] { queryTab->tabShown(); });
    });
}

void DocWindow::setUpKindTabs(QWidget* entry, const QList<KindTabs>& tabs)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    cxTab = new QTabWidget(this);
    cxTab->setObjectName(QStringLiteral("cxTab"));
    cxTab1 = entry;
    for (const KindTabs& k : tabs) {
        auto* page = new QWidget(cxTab);
        page->setObjectName(QStringLiteral("entryPage%1").arg(m_entryPages.size()));
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        m_entryPages << page;
        cxTab->addTab(page, k.entryCaption);
    }
    placeEntry(0);
    for (const KindTabs& k : tabs)
        cxTab->addTab(k.pending, k.pendingCaption);
    for (const KindTabs& k : tabs)
        if (k.query)
            cxTab->addTab(k.query, k.queryCaption);
    outer->addWidget(cxTab);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int i) {
        QWidget* page = cxTab->widget(i);
        if (const int k = m_entryPages.indexOf(page); k >= 0) {
            // Choosing a kind's entry tab starts an entry of that kind.
            if (k != m_kindIndex)
                guard([this, k] { switchKind(k); });
        } else if (auto* p = qobject_cast<DocPendingTab*>(page)) {
            actOn(p);
            guard([p] { p->search(); });
        } else if (auto* q = qobject_cast<DocQueryTab*>(page)) {
            actOn(q);
            guard([q] { q->tabShown(); });
        }
    });
}

void DocWindow::placeEntry(int index)
{
    QWidget* page = m_entryPages.value(index);
    if (page && cxTab1->parentWidget() != page)
        page->layout()->addWidget(cxTab1);
}

QWidget* DocWindow::entryPage(int index) const { return m_entry.tabPerKind ? m_entryPages.value(index) : cxTab1; }

bool DocWindow::onEntryTab() const
{
    QWidget* page = cxTab ? cxTab->currentWidget() : nullptr;
    return page && (page == cxTab1 || page->isAncestorOf(cxTab1));
}

QString DocWindow::barcodePanelCaption(bool shown)
{
    return shown ? QStringLiteral("隐藏条码输入面板(&Z)") : QStringLiteral("显示条码输入面板(&Z)");
}

void DocWindow::setUpGridMenu(DataGrid* grid, QMenu* menu, const std::function<void()>& prepare)
{
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid->view(), &QWidget::customContextMenuRequested, this, [=](const QPoint& p) {
        if (prepare)
            prepare();
        menu->popup(grid->view()->viewport()->mapToGlobal(p));
    });
}

bool DocWindow::exportGrid(DataGrid* grid, const QString& title, const QString& fileStem)
{
    if (!grid->model() || grid->model()->rowCount() == 0)
        return false;
    return grid->exportToExcel(title, this, fileStem);
}

// ---------------------------------------------------------------- activation

void DocWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    guard([this] { FormActivate(); });
}

bool DocWindow::beginActivate(bool keepHeader)
{
    btnOK->setEnabled(true);
    if (keepState == QLatin1String("1")) {
        keepState = QStringLiteral("0");
        return false;
    }
    if (tdjh2)
        tdjh2->clear();
    for (QWidget* w : m_djh2Widgets)
        w->setVisible(isTrue(csYsdh));
    if (panelTm)
        panelTm->show();
    cxTab->setCurrentIndex(0);
    if (panelPartner)
        panelPartner->hide();
    for (DocPendingTab* t : m_pendingTabs)
        if (t->panelPartner2)
            t->panelPartner2->hide();
    if (panelYhzh)
        panelYhzh->hide();
    setEntryButtons(false);
    if (keepHeader)
        return true;
    for (CurrencyEdit* e : {tyfje, tsfje, tfpje, tyf, tbzf})
        if (e)
            e->setValue(0);
    if (tnote)
        tnote->clear();
    if (tfpno)
        tfpno->clear();
    return true;
}

void DocWindow::endActivate(const QString& jsfsTag)
{
    if (comYhzh) {
        fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
        comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    }
    if (comJsfs) {
        setJsfsCombo(comJsfs, jsfsTag);
        comJsfs->setCurrentIndex(qBound(0, csActivatets.toInt(), comJsfs->count() - 1));
    }
    {
        const QSignalBlocker b(dateDoc);
        dateDoc->setDate(QDate::currentDate());
    }
    m_shownDate = dateDoc->date();
    if (panelPartner)
        panelPartner->filter({});

    const bool pending = checkRight(m_kind.rightGroup, m_kind.pendingDigit);
    for (DocPendingTab* t : m_pendingTabs) {
        // A hidden tab is still reached by Ctrl+Tab and the tab bar's arrows; a disabled one is not.
        cxTab->setTabVisible(cxTab->indexOf(t), pending);
        cxTab->setTabEnabled(cxTab->indexOf(t), pending);
        t->btnModiDate->setEnabled(rightModiDate);
    }
    for (DocQueryTab* t : m_queryTabs) {
        actOn(t);
        clearQueryCriteria();
        t->btnUnChk->setEnabled(checkRight(m_kind.rightGroup, t->setup().unapproveDigit));
        t->btnPrint->setEnabled(!t->setup().printNeedsCbj || rightCbj);
    }
    if (!m_queryTabs.isEmpty())
        actOn(m_queryTabs.first());
    actOn(m_pendingTabs.first());
    if (pending && m_startOnPending)
        cxTab->setCurrentWidget(pendingTab);  // showing the tab lists the pending documents
    else if (pending)
        for (DocPendingTab* t : m_pendingTabs)
            t->search();
    m_startOnPending = false;
    keepState = QStringLiteral("0");
}

void DocWindow::applyCommonVisibility(bool amounts, bool weSetPay)
{
    for (CurrencyEdit* e : {tsfje, tyfje, tyf, tbzf, tfpje})
        if (e)
            setJeEdit(e);
    const bool freight = isTrue(csKddy);
    for (QWidget* w : m_amountWidgets)
        w->setVisible(amounts);
    for (QWidget* w : m_freightWidgets)
        w->setVisible(freight);
    if (chkWf)
        chkWf->setChecked(weSetPay);
    for (QWidget* w : m_invoiceWidgets)
        w->setVisible(isTrue(csKp));
    // Pending list: freight, packing and who pays, the source number.
    for (DocPendingTab* t : m_pendingTabs)
        t->showOptionalColumns(freight, isTrue(csYsdh));
    // With tax columns hidden the entry grid fills the window.
    gridLines->view()->horizontalHeader()->setStretchLastSection(!isTrue(csHs));
}

void DocWindow::showColumnsFor(const GridRights& rights)
{
    applyGridRights(gridLines, m_entry.grid, rights);
    for (DocPendingTab* t : m_pendingTabs)
        t->showColumnsFor(rights);
}

void DocWindow::fillWarehouseCombo()
{
    fillOperatorWarehouses(comCk);
    const int def = comCk->findText(getDefaultCkName());
    comCk->setCurrentIndex(def >= 0 ? def : (comCk->count() > 0 ? 0 : -1));
}

void DocWindow::fillHandlerCombo()
{
    if (!comUser)
        return;
    const QString remembered = comUser->currentText();
    fillComboSnWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                     staffCondition(m_kind.staff), {});
    comUser->setCurrentIndex(remembered.isEmpty() ? (comUser->count() > 0 ? 0 : -1) : comUser->findText(remembered));
}

QString DocWindow::warehouseSn() const { return getComboSn(comCk, comCk->currentIndex()); }

void DocWindow::setEntryButtons(bool hasLines)
{
    btnModi->setVisible(hasLines);
    btnDel->setVisible(hasLines);
    btnPrin->setVisible(hasLines);
    if (m_entry.lockWarehouse)
        comCk->setEnabled(!hasLines);
    // The lines belong to the kind's tables: the kind stays while there are any.
    if (comKind)
        comKind->setEnabled(!hasLines);
    for (int i = 0; i < m_entryPages.size(); ++i)
        if (i != m_kindIndex)
            cxTab->setTabEnabled(cxTab->indexOf(m_entryPages.at(i)), !hasLines);
}

void DocWindow::showDefaultPartner()
{
    if (!tpartner)
        return;
    if (m_entry.partnerIsCustomer) {
        m_partnerSn = getDefaultKhSn();
        tpartner->setText(getDefaultKhName());
    } else {
        m_partnerSn = getDefaultGhsSn();
        tpartner->setText(getDefaultGhsName());
    }
}

// ---------------------------------------------------------------- entry

QString DocWindow::number() const { return lsn->text(); }

int DocWindow::lineCount() const { return Q_Lines.rowCount(); }

void DocWindow::openGridViewData(const QString& n)
{
    openQuery(Q_Lines, m_entry.linesSql, {n, adminName});
    applyGridColumns(gridLines, &Q_Lines, m_entry.grid);
}

void DocWindow::showEntryLines()
{
    openGridViewData(number());
    setEntryButtons(lineCount() > 0);
}

qint64 DocWindow::currentEntryLineId() const
{
    const int row = currentRow(gridLines);
    return row < 0 ? 0 : cell(Q_Lines, row, m_entry.lineIdColumn).toLongLong();
}

void DocWindow::btnAddClick()
{
    if (m_entry.addNeedsWarehouse && comCk->count() == 0) {
        tell(QStringLiteral("请添加仓库信息！"));
        return;
    }
    if (!m_entry.addNeedsPartner.isEmpty() && tpartner && tpartner->text().trimmed().isEmpty()) {
        tell(m_entry.addNeedsPartner);
        return;
    }
    const QString moved = addGoods(entryHandOff());
    if (!moved.isEmpty() && moved != number())
        lsn->setText(moved);
    showEntryLines();
    updateBottomJe();
    if (comUser)
        comUser->setFocus();
}

void DocWindow::btnModiClick()
{
    const int row = currentRow(gridLines);
    if (row < 0)
        return;
    HandOff h = entryHandOff();
    h.goodsSn = sqlText(cell(Q_Lines, row, 0));
    h.rowId = currentEntryLineId();
    editLine(h);
    openGridViewData(number());
    if (row < Q_Lines.rowCount())
        gridLines->view()->selectRow(row);
    updateBottomJe();
}

void DocWindow::updateBottomJe()
{
    const double total = docEntryTotal(m_kind, number());
    if (!tyfje)
        return;
    tyfje->setValue(total);
    if (m_entry.paidFollowsPayable || (m_entry.typedPaid && *m_entry.typedPaid == QLatin1String("0")))
        tsfje->setValue(total);
}

void DocWindow::scannedLineAdded(const QString& n, bool openEditor)
{
    lsn->setText(n);
    openGridViewData(n);
    gridLines->view()->selectRow(Q_Lines.rowCount() - 1);
    setEntryButtons(true);
    updateBottomJe();
    if (ttm)
        ttm->clear();
    if (openEditor)
        btnModiClick();
}

bool DocWindow::btnOKClick()
{
    try {
        DocEntryHeader h;
        h.partnerSn = m_partnerSn;
        bool approveNow = isTrue(csShdj);
        if (!saveChecks(h, approveNow))
            return false;
        btnOK->setEnabled(false);
        h.ckSn = warehouseSn();
        h.uSn = comUser ? getComboSn(comUser, comUser->currentIndex()) : QString();
        h.date = dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"));
        const auto amount = [](const CurrencyEdit* e) { return e ? e->value() : 0.0; };
        h.yfje = amount(tyfje);
        h.sfje = amount(tsfje);
        h.jsfs = comJsfs ? qMax(0, comJsfs->currentIndex()) : 0;
        h.kmmc = comYhzh ? comYhzh->currentText() : QString();
        h.note = tnote ? tnote->text() : QString();
        h.djh2 = tdjh2 ? tdjh2->text() : QString();
        h.fpno = tfpno ? tfpno->text() : QString();
        h.fpje = amount(tfpje);
        h.yf = amount(tyf);
        h.bzf = amount(tbzf);
        h.wePay = chkWf && chkWf->isChecked();
        saveDocument(h, approveNow);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        btnOK->setEnabled(true);
        return false;
    }
    // A saved entry is never kept: its lines now belong to the document.
    keepState = QStringLiteral("0");
    guard([this] { FormActivate(); });
    return true;
}

void DocWindow::entryDeleteLine(qint64 id) { docDeleteEntryLine(m_kind, id); }

void DocWindow::btnDelClick()
{
    if (lineCount() == 0)
        return;
    if (!ask(QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    entryDeleteLine(currentEntryLineId());
    showEntryLines();
    updateBottomJe();
}

void DocWindow::dateChange()
{
    const QDate picked = dateDoc->date();
    if (picked == m_shownDate)
        return;
    m_shownDate = picked;
    lsn->setText(docRenumberEntry(m_kind, number(), picked.toString(QStringLiteral("yyyy-MM-dd"))));
    openGridViewData(number());
}

bool DocWindow::printClick()
{
    if (lineCount() == 0 || !entryPrintable())
        return false;
    keepState = QStringLiteral("1");
    if (!setPrinPara(number(), QStringLiteral("1")))
        return false;
    if (!runReport(report, true))
        return false;  // a cancelled printer dialog leaves the entry kept for the next activation
    // The activation that follows printing leaves the entry as it is.
    keepState = QStringLiteral("0");
    setEntryButtons(true);
    return true;
}

bool DocWindow::previewClick()
{
    if (lineCount() == 0 || !entryPrintable())
        return false;
    if (!setPrinPara(number(), QStringLiteral("1")))
        return false;
    runReport(report, false);
    return true;
}

void DocWindow::setEntryPrintVariables(const QString& prefix, const QString& table, const QString& column, const QString& sn)
{
    setCompanyVariables(report);
    report.setVariable(prefix + QStringLiteral("Name"), tpartner ? tpartner->text().trimmed() : QString());
    QSqlQuery& q = openSelect(QStringLiteral("select %1_lxr,%1_tele,%1_address from %2 where %3=?").arg(prefix, table, column), {sn});
    const bool found = q.next();
    report.setVariable(prefix + QStringLiteral("Lxr"), found ? sqlText(q.value(0)) : QString());
    report.setVariable(prefix + QStringLiteral("Tele"), found ? sqlText(q.value(1)) : QString());
    report.setVariable(prefix + QStringLiteral("Address"), found ? sqlText(q.value(2)) : QString());
    q.finish();
    auto fixed2 = [](const CurrencyEdit* e) { return QString::number(e ? e->value() : 0.0, 'f', 2); };
    report.setVariable(QStringLiteral("ckName"), comCk->currentText());
    report.setVariable(QStringLiteral("jhDate"), dateDoc->date().toString(QStringLiteral("yyyy-MM-dd")));
    report.setVariable(QStringLiteral("Note"), tnote ? tnote->text() : QString());
    report.setVariable(QStringLiteral("gldjh2"), tdjh2 ? tdjh2->text().trimmed() : QString());
    report.setVariable(QStringLiteral("uName"), comUser ? comUser->currentText() : QString());
    report.setVariable(QStringLiteral("yunfei"), fixed2(tyf));
    report.setVariable(QStringLiteral("baozfei"), fixed2(tbzf));
    report.setVariable(QStringLiteral("checker"), QString());
    report.setVariable(QStringLiteral("xxyf"), fixed2(tyfje));
    report.setVariable(QStringLiteral("xxsf"), fixed2(tsfje));
    report.setVariable(QStringLiteral("yf"), getDxje(fixed2(tyfje)));
    report.setVariable(QStringLiteral("sf"), getDxje(fixed2(tsfje)));
}

void DocWindow::btnUserClick()
{
    if (!m_user)
        m_user = new TF_User2(this);
    // The list is refilled first, so a staff member added meanwhile is offered.
    if (runModal(*m_user) == QDialog::Accepted)
        refillStaffCombo(comUser, m_kind.staff, m_user->picked(), m_partnerSn);
}

void DocWindow::btnNoteClick()
{
    if (!m_djbz)
        m_djbz = new TF_Djbz(this);
    if (runModal(*m_djbz) == QDialog::Accepted)
        tnote->setText(m_djbz->picked());
}

void DocWindow::showPartnerLookup(const QString& text)
{
    if (panelPartner)
        panelPartner->showUnder(tpartner, cxTab1, text);
}

bool DocWindow::choosePartner()
{
    const int row = panelPartner ? panelPartner->currentRow() : -1;
    if (row < 0)
        return false;
    tpartner->setText(panelPartner->text(row, 0));
    m_partnerSn = panelPartner->text(row, m_entry.lookupSnColumn);
    panelPartner->hide();
    partnerChosen();
    return true;
}

void DocWindow::showPartner(const QString& sn, const QString& name)
{
    if (!tpartner)
        return;
    tpartner->setText(name);
    m_partnerSn = sn;
}

void DocWindow::showSourceHeader(const SourceTaken& h)
{
    lsn->setText(h.number);
    fillComboSn(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    comUser->setCurrentIndex(comUser->findText(h.uName));
    fillOperatorWarehouses(comCk);
    comCk->setCurrentIndex(comCk->findText(h.ckName));
    if (comYhzh) {
        fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
        comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    }
    tnote->setText(h.note);
    showPartner(h.partnerSn, h.partnerName);
    if (tfpno)
        tfpno->clear();
    if (tfpje)
        tfpje->setValue(0);
}

HandOff DocWindow::entryHandOff() const
{
    HandOff h;
    h.tab = DocTab::Entry;
    h.target = LineTarget::EntryLine;
    h.partnerSn = m_partnerSn;
    h.ckSn = warehouseSn();
    h.djh = number();
    h.date = dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"));
    return h;
}

// ---------------------------------------------------------------- pending tab

void DocWindow::checkPendingClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("单据审核")))
        return;
    const QString n = pendingTab->currentNumber();
    if (n.isEmpty())
        return;
    if (approvePending(n))
        pendingTab->search();
}

bool DocWindow::approvePending(const QString& n)
{
    // A first look, so the dialog does not open in vain; the approval tests it again under its lock.
    if (!passes(approvalBarrier(kindOf(n), n)))
        return false;
    // The approval dialog is made for each approval and freed afterwards.
    const std::unique_ptr<TF_DocCheck> dialog = newCheckDialog();
    if (!dialog) {
        // A kind without a question (the sales order) approves at once.
        const QString question = pendingTab->setup().approveQuestion;
        if (!question.isEmpty() && !ask(question))
            return false;
        if (showOutcome(approveAsking(n)))
            approvedOne(n);
        return true;
    }
    dialog->setDocument(n);
    runModal(*dialog);
    return true;
}

void DocWindow::checkAllClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("审核全部")))
        return;
    if (pendingTab->Q_Shdj.rowCount() == 0)
        return;
    if (!ask(pendingTab->setup().approveAllQuestion))
        return;
    const ApproveAllOutcome out = approveAll(pendingTab->numbers());
    for (const ApproveAllOutcome::Notice& m : out.messages) {
        if (m.error)
            Prompt::error(m.text, Prompt::kSystemTitle, this);
        else
            tell(m.text);
    }
    pendingTab->search();
}

ApproveAllOutcome DocWindow::approveAll(const QStringList& numbers)
{
    // A window of several kinds approves each document as its own kind.
    if (!m_entry.kinds.isEmpty()) {
        ApproveAllOutcome all;
        for (const DocKind* k : m_entry.kinds) {
            QStringList own;
            for (const QString& n : numbers)
                if (&kindOf(n) == k)
                    own << n;
            if (own.isEmpty())
                continue;
            const ApproveAllOutcome part = approveAllDocuments(*k, own, [this](const QString& question) { return ask(question); });
            all.approved += part.approved;
            all.messages += part.messages;
        }
        return all;
    }
    return approveAllDocuments(m_kind, numbers, [this](const QString& question) { return ask(question); });
}

void DocWindow::btnDelDjClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("删除单据")))
        return;
    const QString n = pendingTab->currentNumber();
    if (n.isEmpty())
        return;
    if (ask(QStringLiteral("您确定要删除“待审核”单据吗！")))
        guard([&] { pendingTab->deleteDocument(n); });
    pendingTab->search();
}

void DocWindow::btnModiDateClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("更改日期")))
        return;
    const QString n = pendingTab->currentNumber();
    if (n.isEmpty() || !rightModiDate)
        return;
    const QString shown = redatePending(n);
    pendingTab->search();
    pendingTab->select(shown);
}

QString DocWindow::redatePending(const QString& n)
{
    if (pendingTab->setup().redate)
        return redateByDate(n);
    if (!m_dateDialog)
        m_dateDialog = newDateDialog();
    m_dateDialog->setDocument(n);
    const bool changed = runModal(*m_dateDialog) == QDialog::Accepted;
    return changed ? m_dateDialog->gldjh->text() : n;
}

// The plain date dialog: `redate` moves the document to the number and date the dialog shows. A
// refusal is told and keeps the number.
QString DocWindow::redateByDate(const QString& n)
{
    if (!m_plainDateDialog)
        m_plainDateDialog = new TF_ModiDate(this);
    TF_ModiDate* d = m_plainDateDialog;
    d->setDocument(n, pendingTab->field(pendingTab->setup().dateColumn));
    runModal(*d);
    if (!d->saved())
        return n;
    try {
        return pendingTab->setup().redate(n, d->number(), d->date());
    } catch (const DbError& e) {
        // Approved or deleted meanwhile: the list is refreshed on what is there now.
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return n;
    }
}

void DocWindow::btnViewClick()
{
    const QString n = pendingTab->currentNumber();
    if (n.isEmpty())
        return;
    if (setPrinPara(n, QStringLiteral("2")))
        runReport(report, false);
}

void DocWindow::btnAddSpClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("新增商品")))
        return;
    if (pendingTab->currentNumber().isEmpty())
        return;
    addGoods(pendingTab->handOff());
    pendingTab->refreshAfterLineChange();
}

void DocWindow::btnModiSpClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("修改商品")))
        return;
    const int row = pendingTab->currentLineRow();
    if (pendingTab->currentNumber().isEmpty() || row < 0)
        return;
    HandOff h = pendingTab->handOff();
    h.goodsSn = pendingTab->lineGoods(row);
    h.rowId = pendingTab->currentLineId();
    editLine(h);
    pendingTab->refreshAfterLineChange();
}

void DocWindow::btnDelSpClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("删除商品")))
        return;
    const QString n = pendingTab->currentNumber();
    if (n.isEmpty() || pendingTab->Q_Shsp.rowCount() == 0)
        return;
    if (!ask(QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    bool gone = false;
    guard([&] { gone = pendingTab->deleteLine(pendingTab->currentLineId(), n); });
    pendingTab->search();
    if (!gone)
        pendingTab->select(n);
}

// ---------------------------------------------------------------- keys and closing

bool DocWindow::pressable(const QAbstractButton* button) const
{
    return button && button->isEnabled() && button->isVisibleTo(this);
}

// Each key presses its button: nothing happens while that button is disabled or hidden (a button
// of another tab is hidden).
void DocWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool ours = key == Qt::Key_F2 || key == Qt::Key_F5 || key == Qt::Key_Escape || key == Qt::Key_F8 || key == Qt::Key_F9;
    if (!ours) {
        // Enter moves nowhere and presses no default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return;
        QDialog::keyPressEvent(event);
        return;
    }
    const auto press = [this](QAbstractButton* button) {
        if (pressable(button))
            button->click();
    };
    if (panelPartner && panelPartner->isVisible()) {
        if (key == Qt::Key_F2)
            panelPartner->search->setFocus();
        else
            press(key == Qt::Key_F9 ? panelPartner->modify : key == Qt::Key_F8 ? panelPartner->add
                                                          : key == Qt::Key_F5 ? panelPartner->ok : panelPartner->exit);
        return;
    }
    PartnerLookupPanel* filter = pendingTab ? pendingTab->panelPartner2 : nullptr;
    if (filter && filter->isVisible()) {
        if (key == Qt::Key_F5 || key == Qt::Key_Escape)
            press(key == Qt::Key_F5 ? filter->ok : filter->exit);
        return;
    }
    QWidget* page = cxTab ? cxTab->currentWidget() : nullptr;
    const bool onQuery = queryTab && page == queryTab;
    const bool onPending = pendingTab && page == pendingTab;
    if (key == Qt::Key_F2)
        press(onQuery ? queryTab->btnSearch : onPending ? pendingTab->btnSearch2 : btnAdd);
    else if (key == Qt::Key_F5)
        press(btnOK);
    else if (key == Qt::Key_Escape)
        press(onQuery ? queryTab->btnExit : onPending ? pendingTab->btnExit2 : btnExit);
}

void DocWindow::reject()
{
    if (lineCount() > 0) {
        const Prompt::Answer a = Prompt::yesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"), Prompt::kInfoTitle, this);
        if (a == Prompt::Answer::Cancel)
            return;
        if (a == Prompt::Answer::Yes) {
            // A kind that closes anyway leaves the lines for next time.
            if (!btnOKClick() && !m_entry.closeWhenSaveStops)
                return;
        } else {
            try {
                docDiscardEntry(m_kind, number());
            } catch (const DbError& e) {
                Prompt::error(e.message(), Prompt::kSystemTitle, this);
                return;
            }
        }
    }
    if (panelPartner)
        panelPartner->hide();
    for (DocPendingTab* t : m_pendingTabs)
        if (t->panelPartner2)
            t->panelPartner2->hide();
    QDialog::reject();
}
