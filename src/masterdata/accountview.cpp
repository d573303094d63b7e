/*
 * One dialog serves suppliers, customers and salesmen; the kind picks the SQL and the Texts record
 * supplies captions and window names. Typing a key fills the picker, and accepting a row sets the
 * shown code, from which the documents, their lines, the amounts, the remark and the log are all
 * loaded. The log page is read only when its tab is opened. Each show starts over through
 * FormActivate, and done clears the four query models. Database steps run inside guarded, which
 * reports a DbError to the user and lets the window go on.
 */
#include "masterdata/accountview.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/doc/dockind.h"
#include "core/ui/ledgerregister.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/partnerhandoff.h"
#include "core/ui/staffhandoff.h"
#include "core/ui/windowregistry.h"
#include "masterdata/partnerlog.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

namespace {
// Positions of the line columns; they must follow the select list of documentLinesSql.
enum LineColumn { LSn, LName, LDw, LDj, LSl, LJe, LTax, LTaxdj, LTaxje, LZje };

QLabel* valueLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setMinimumWidth(120);
    l->setStyleSheet(QStringLiteral("color: #1040a0;"));
    return l;
}

// Stops at the shorter of the two, so columns without a caption keep their field name and an empty
// model is left alone.
void setCaptions(QSqlQueryModel& model, const QStringList& captions)
{
    for (int i = 0; i < captions.size() && i < model.columnCount(); ++i)
        model.setHeaderData(i, Qt::Horizontal, captions.at(i));
}
}  // namespace

// Builds the controls and connects them, but loads no data; that waits for FormActivate when the
// window is shown.
AccountView::AccountView(AccountKind kind, const Texts& texts, QWidget* parent) : KeyedDialog(parent), m_kind(kind), m_texts(texts)
{
    setWindowTitle(texts.caption);
    // viewDocument hands its report to this function; by default it opens the preview over this
    // window.
    runReport = [this](const Report& r) { previewReport(r, this); };
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(texts.keyLabel, this));
    tKey = makeEdit(this, "tKey", 0, isSwallowedKey);
    tKey->setMaximumWidth(200);
    top->addWidget(tKey);
    btnQuery = makeButton(this, "btnQuery", QStringLiteral("查询"));
    btnMaster = makeButton(this, "btnMaster", texts.masterButton);
    btnStatement = makeButton(this, "btnStatement", texts.statementButton);
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    for (QPushButton* b : {btnQuery, btnMaster, btnStatement, btnExit})
        top->addWidget(b);
    top->addStretch();
    outer->addLayout(top);

    auto* info = new QGroupBox(this);
    auto* infoGrid = new QGridLayout(info);
    // Two label and value pairs share a row: entry 3 goes to row 1, label in column 2 and value in
    // column 3. The amounts take columns 4 and 5, one to a row.
    for (int i = 0; i < texts.infoLabels.size(); ++i) {
        auto* v = valueLabel(info);
        infoValues << v;
        infoGrid->addWidget(new QLabel(texts.infoLabels.at(i), info), i / 2, (i % 2) * 2);
        infoGrid->addWidget(v, i / 2, (i % 2) * 2 + 1);
    }
    for (int i = 0; i < texts.amountLabels.size(); ++i) {
        auto* v = valueLabel(info);
        v->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
        amountValues << v;
        infoGrid->addWidget(new QLabel(texts.amountLabels.at(i), info), i, 4);
        infoGrid->addWidget(v, i, 5);
    }
    infoGrid->setColumnStretch(1, 1);
    infoGrid->setColumnStretch(3, 1);
    outer->addWidget(info);

    pages = new QTabWidget(this);
    auto* docPage = new QWidget(pages);
    {
        auto* l = new QVBoxLayout(docPage);
        auto* split = new QSplitter(Qt::Vertical, docPage);
        auto* docGroup = new QGroupBox(texts.docGroup, split);
        auto* dl = new QVBoxLayout(docGroup);
        gridDocs = new DataGrid(docGroup);
        gridDocs->setObjectName(QStringLiteral("gridDocs"));
        gridDocs->setModel(&Q_Docs);
        dl->addWidget(gridDocs);
        auto* lineGroup = new QGroupBox(QStringLiteral("详细内容"), split);
        auto* ll = new QVBoxLayout(lineGroup);
        gridLines = new DataGrid(lineGroup);
        gridLines->setObjectName(QStringLiteral("gridLines"));
        gridLines->setModel(&Q_Lines);
        ll->addWidget(gridLines);
        l->addWidget(split);
    }
    pages->addTab(docPage, texts.docPage);
    auto* logPage = new QWidget(pages);
    {
        auto* l = new QHBoxLayout(logPage);
        auto* noteGroup = new QGroupBox(QStringLiteral("备注"), logPage);
        auto* nl = new QVBoxLayout(noteGroup);
        tNote = new QTextEdit(noteGroup);
        tNote->setObjectName(QStringLiteral("tNote"));
        // The remark is loaded and saved as plain text, so pasted formatting must not get in.
        tNote->setAcceptRichText(false);
        // The table and column bound here must be the same ones partnerTable gives for the kind,
        // as savePartnerNote cuts the text to the width of that column.
        if (kind == AccountKind::Supplier)
            bindColumn(tNote, QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_note"));
        else if (kind == AccountKind::Customer)
            bindColumn(tNote, QStringLiteral("jxc_khxx"), QStringLiteral("kh_note"));
        else
            bindColumn(tNote, QStringLiteral("jxc_user"), QStringLiteral("u_note"));
        nl->addWidget(tNote);
        btnSaveNote = makeButton(noteGroup, "btnSaveNote", QStringLiteral("保存"));
        nl->addWidget(btnSaveNote, 0, Qt::AlignRight);
        l->addWidget(noteGroup, 1);
        auto* logGroup = new QGroupBox(texts.logGroup, logPage);
        auto* gl = new QVBoxLayout(logGroup);
        gridLog = new DataGrid(logGroup);
        gridLog->setObjectName(QStringLiteral("gridLog"));
        gridLog->setModel(&Q_Log);
        gl->addWidget(gridLog);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        btnLogAdd = makeButton(logGroup, "btnLogAdd", QStringLiteral("增加"));
        btnLogModi = makeButton(logGroup, "btnLogModi", QStringLiteral("修改"));
        btnLogDel = makeButton(logGroup, "btnLogDel", QStringLiteral("删除"));
        for (QPushButton* b : {btnLogAdd, btnLogModi, btnLogDel})
            buttons->addWidget(b);
        gl->addLayout(buttons);
        l->addWidget(logGroup, 2);
    }
    pages->addTab(logPage, texts.logPage);
    outer->addWidget(pages, 1);

    // The partner picker lies over the window while it is shown.
    picker = new QFrame(this);
    picker->setObjectName(QStringLiteral("picker"));
    picker->setFrameStyle(QFrame::Box | QFrame::Raised);
    picker->setAutoFillBackground(true);
    {
        auto* l = new QVBoxLayout(picker);
        gridPicker = new DataGrid(picker);
        gridPicker->setObjectName(QStringLiteral("gridPicker"));
        gridPicker->setModel(&Q_Partners);
        l->addWidget(gridPicker);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        btnPickOk = makeButton(picker, "btnPickOk", QStringLiteral("确定(F5)"));
        btnPickExit = makeButton(picker, "btnPickExit", QStringLiteral("退出(Esc)"));
        buttons->addWidget(btnPickOk);
        buttons->addWidget(btnPickExit);
        l->addLayout(buttons);
    }
    // The picker stays hidden until the key is edited or a query is asked for, yet its grid is
    // used from the start: FormActivate takes the first partner from it.
    picker->hide();

    for (DataGrid* g : {gridDocs, gridLines, gridLog, gridPicker}) {
        g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // Columns 2 and 3 are yfje and sfje of partnerDocumentsSql.
    gridDocs->setSummary(2, DataGrid::SummaryKind::Sum, {}, [](double v) { return formatJeFooter(v); });
    gridDocs->setSummary(3, DataGrid::SummaryKind::Sum, {}, [](double v) { return formatJeFooter(v); });
    gridLines->setSummary(LZje, DataGrid::SummaryKind::Sum, {}, [](double v) { return formatJeFooter(v); });
    gridLines->setSummary(LSl, DataGrid::SummaryKind::Sum, {}, [](double v) { return formatSl(v); });
    gridLines->setSummary(LTaxje, DataGrid::SummaryKind::Sum, {}, [](double v) { return formatJeFooter(v); });
    gridLines->setSummary(LJe, DataGrid::SummaryKind::Sum, {}, [](double v) { return formatJeFooter(v); });
    // The view does not take ownership of a column delegate, so it is made a child of the view to
    // be freed with it.
    auto* rate = new FormatDelegate(gridLines->view());
    rate->displayFormat = QStringLiteral("0.0000;-0.0000");
    gridLines->view()->setItemDelegateForColumn(LTax, rate);

    docMenu = new QMenu(this);
    docMenu->addAction(QStringLiteral("查看单据(&Z)"), this, [this] { viewDocument(); });
    gridDocs->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates and is mapped from there. An empty list gets no
    // menu.
    connect(gridDocs->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (pages->currentIndex() == 0 && Q_Docs.rowCount() > 0)
            docMenu->popup(gridDocs->view()->viewport()->mapToGlobal(pos));
    });
    connect(gridDocs->view(), &QTableView::clicked, this, [this](const QModelIndex& i) { showLines(i.row()); });
    connect(gridDocs->view(), &QTableView::doubleClicked, this, [this] { viewDocument(); });
    connect(gridPicker->view(), &QTableView::doubleClicked, this, [this] { btnPickOkClick(); });
    // textEdited fires only for the user's own typing, so clearing the key in FormActivate does
    // not bring up the picker.
    connect(tKey, &QLineEdit::textEdited, this, [this] { keyChanged(); });
    connect(btnQuery, &QPushButton::clicked, this, [this] { btnQueryClick(); });
    connect(btnMaster, &QPushButton::clicked, this, [this] { btnMasterClick(); });
    connect(btnStatement, &QPushButton::clicked, this, [this] { btnStatementClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPickOk, &QPushButton::clicked, this, [this] { btnPickOkClick(); });
    connect(btnPickExit, &QPushButton::clicked, picker, &QWidget::hide);
    // Accepting a partner returns to page 0, so the next visit to the log page is a change of tab
    // and reads the remark and log of the new partner.
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            showLogPage();
    });
    connect(btnSaveNote, &QPushButton::clicked, this, [this] { btnSaveNoteClick(); });
    connect(btnLogAdd, &QPushButton::clicked, this, [this] { btnLogAddClick(); });
    connect(btnLogModi, &QPushButton::clicked, this, [this] { btnLogModiClick(); });
    connect(btnLogDel, &QPushButton::clicked, this, [this] { btnLogDelClick(); });
    // F5 is the picker's OK while it is shown; Esc hides the picker first, then closes.
    bindKey(Qt::Key_F5, btnPickOk);
    bindKey(Qt::Key_Escape, [this] {
        if (!picker->isHidden())
            picker->hide();
        else
            reject();
    });
    resize(980, 660);
}

// The code under which documents, remark and log are read and written; btnPickOkClick sets it from
// column 0 of the picker.
void AccountView::setShownCode(const QString& code) { m_shownCode = code; }

// An error ends the step at the failing statement, and what follows the guarded call still runs.
// Calls may be nested: when the lines fail inside showLines, the error is reported there and
// searchDocuments goes on to the amounts. Exceptions other than DbError pass through.
void AccountView::guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void AccountView::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

// Clearing the models releases their result sets before the dialog closes; the next show fills
// them again.
void AccountView::done(int result)
{
    for (QSqlQueryModel* m : {&Q_Partners, &Q_Docs, &Q_Lines, &Q_Log})
        m->clear();
    KeyedDialog::done(result);
}

// Prices in supplier documents need the cost right and in customer documents the selling right; a
// salesman's list mixes both kinds, so it needs both rights. The tax columns follow the csHs
// setting instead. Hiding works only on columns the model already has, which is why showLines
// calls this after each load.
void AccountView::applyVisibility()
{
    QTableView* v = gridLines->view();
    bool prices = rightCbj;
    QString tax = QStringLiteral("cj");
    if (m_kind == AccountKind::Customer) {
        prices = rightSj;
        tax = QStringLiteral("xs");
    } else if (m_kind == AccountKind::Salesman) {
        prices = rightCbj && rightSj;
        tax = QStringLiteral("all");
    }
    const bool taxShown = isPriceVisible(csHs, tax);
    v->setColumnHidden(LDj, !prices);
    v->setColumnHidden(LZje, !prices);
    for (int c : {LTaxdj, LJe, LTaxje, LTax})
        v->setColumnHidden(c, !taxShown);
    // With the tax columns hidden the few left over are stretched to fill the grid; with all of
    // them shown the user sets the widths.
    v->horizontalHeader()->setSectionResizeMode(taxShown ? QHeaderView::Interactive : QHeaderView::Stretch);
}

// Resets the window and then shows the first partner. The key is cleared before the list is
// loaded, so the list is unfiltered, and openPartners selects row 0, which btnPickOkClick then
// accepts.
void AccountView::FormActivate()
{
    pages->setCurrentIndex(0);
    tKey->clear();
    for (QLabel* l : infoValues)
        l->clear();
    for (QLabel* l : amountValues)
        l->clear();
    tNote->clear();
    // Without a statement window the button opens a menu, and its state was already set by the
    // derived constructor; it must not be overwritten here.
    if (!m_texts.statementWindow.isEmpty())
        btnStatement->setEnabled(isWindowAvailable(m_texts.statementWindow));
    btnMaster->setEnabled(isWindowAvailable(m_texts.masterWindow));
    for (int c : {2, 3}) {
        setJeColumn(gridDocs->view(), c);
        setJeFooter(gridDocs->view(), c);
    }
    for (int c : {LDj, LZje, LTaxdj, LJe, LTaxje}) {
        setJeColumn(gridLines->view(), c);
        setJeFooter(gridLines->view(), c);
    }
    setSlColumn(gridLines->view(), LSl);
    setSlFooter(gridLines->view(), LSl);
    // The three steps share one guard: if the partner list cannot be read, no partner is picked
    // and the labels stay blank.
    guarded([this] {
        openPartners();
        applyVisibility();
        btnPickOkClick();
    });
}

// Reloads the picker for the present key. It lets a DbError out, so callers wrap it in guarded.
void AccountView::openPartners()
{
    const AccountSql s = partnerListSql(m_kind, tKey->text());
    openQuery(Q_Partners, s.sql, s.params);
    QStringList captions;
    // The empty caption holds the place of the hidden code column, so that the others still fall
    // on columns 1 to 4.
    if (m_texts.pickerShowsCode)
        captions << QStringLiteral("编号");
    else
        captions << QString();
    captions << m_texts.pickerCaptions;
    setCaptions(Q_Partners, captions);
    // The code is loaded even when it is not shown, because btnPickOkClick reads it from column 0.
    // Column 5 is the remark, which has its own page.
    gridPicker->view()->setColumnHidden(0, !m_texts.pickerShowsCode);
    gridPicker->view()->setColumnHidden(5, true);
    // Selecting the first match lets OK or F5 accept it without a click.
    if (Q_Partners.rowCount() > 0)
        gridPicker->view()->selectRow(0);
}

void AccountView::keyChanged()
{
    guarded([this] { openPartners(); });
    // The picker is in no layout, so it is placed anew each time to follow the window size: at 980
    // by 660 it covers 940 by 540, below the key line.
    picker->setGeometry(20, 60, width() - 40, height() - 120);
    picker->raise();
    picker->show();
}

// Opens the picker with the key as it stands, without any typing.
void AccountView::btnQueryClick()
{
    keyChanged();
}

// Makes the picker's current row the shown partner and loads everything for it; with no current
// row it takes the first.
void AccountView::btnPickOkClick()
{
    pages->setCurrentIndex(0);
    const QModelIndex current = gridPicker->view()->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    picker->hide();
    // An empty list only closes the picker; the partner shown before stays.
    if (row >= Q_Partners.rowCount())
        return;
    auto cell = [&](int column) { return Q_Partners.data(Q_Partners.index(row, column)).toString(); };
    setShownCode(cell(0));
    // Label i takes column i + 1, as column 0 is the code. The info labels must therefore keep the
    // order of the columns in partnerListSql.
    for (int i = 0; i < infoValues.size(); ++i)
        infoValues.at(i)->setText(cell(i + 1));
    // searchDocuments leaves the amounts alone when there are no documents, so they are set to 0
    // beforehand and cannot keep the last partner's figures.
    for (QLabel* l : amountValues)
        l->setText(QStringLiteral("0"));
    guarded([this] { searchDocuments(); });
}

// Loads the partner's documents, the lines of the first one and then the amounts. A DbError from
// the document list goes to the caller.
void AccountView::searchDocuments()
{
    const AccountSql s = partnerDocumentsSql(m_kind, shownCode());
    openQuery(Q_Docs, s.sql, s.params);
    const QString yf = m_kind == AccountKind::Customer ? QStringLiteral("应收金额") : QStringLiteral("应付金额");
    const QString sf = m_kind == AccountKind::Customer ? QStringLiteral("实收金额") : QStringLiteral("实付金额");
    setCaptions(Q_Docs, {QStringLiteral("单据号"), QStringLiteral("仓库名称"), yf, sf, QStringLiteral("经办人"), QStringLiteral("单据类型")});
    gridDocs->view()->setColumnWidth(0, 140);
    // Cleared before the early return, so a partner without documents does not show the lines of
    // the one before.
    Q_Lines.clear();
    if (Q_Docs.rowCount() == 0)
        return;
    gridDocs->view()->selectRow(0);
    showLines(0);
    const PartnerAmounts a = partnerAmounts(m_kind, shownCode());
    const QStringList values{a.due, a.paid, a.balance};
    // Salesmen have two amount labels, so their empty balance is never shown. There may be at most
    // three labels, one for each value.
    for (int i = 0; i < amountValues.size(); ++i)
        amountValues.at(i)->setText(values.at(i));
}

// The number in column 0 is enough to find the lines, as its prefix names the document kind. A row
// outside the list is ignored and leaves the lines as they are.
void AccountView::showLines(int documentRow)
{
    if (documentRow < 0 || documentRow >= Q_Docs.rowCount())
        return;
    const QString djh = Q_Docs.data(Q_Docs.index(documentRow, 0)).toString();
    const AccountSql s = documentLinesSql(djh);
    // A number whose kind has no lines to show here empties the grid rather than leaving another
    // document's lines in it.
    if (s.sql.isEmpty()) {
        Q_Lines.clear();
        return;
    }
    guarded([&] {
        openQuery(Q_Lines, s.sql, s.params);
        setCaptions(Q_Lines, {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("单价"),
                              QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("税率"), QStringLiteral("含税单价"),
                              QStringLiteral("税额"), QStringLiteral("总金额")});
        applyVisibility();
    });
}

// Opens the selected document as a report. Returns false on the other page, without a selected
// row, or when a DbError was reported, since ok is then never set.
bool AccountView::viewDocument()
{
    if (pages->currentIndex() != 0)
        return false;
    const QModelIndex current = gridDocs->view()->currentIndex();
    if (!current.isValid() || current.row() >= Q_Docs.rowCount())
        return false;
    const QString djh = Q_Docs.data(Q_Docs.index(current.row(), 0)).toString();
    bool ok = false;
    // Only the partner documents an account lists are printed from it.
    guarded([&] { ok = openDocumentByNumber(djh, [](const DocKind& kind) { return kind.partner != DocPartner::None; }, runReport); });
    return ok;
}

void AccountView::showLogPage()
{
    // Remark and log share one guard, so if the remark cannot be read the log is not loaded
    // either.
    guarded([this] {
        tNote->setPlainText(partnerNote(m_kind, shownCode()));
        openLog();
    });
}

// Rereads the log of the shown partner; every change to an entry ends here, so the grid shows what
// was stored.
void AccountView::openLog()
{
    const AccountSql s = partnerLogSql(m_kind, shownCode());
    openQuery(Q_Log, s.sql, s.params);
    setCaptions(Q_Log, m_texts.logCaptions);
    // A salesman's log has no separate staff member, so that column is hidden and the text gets
    // the width. Column 3 is the id, which currentLogId reads.
    gridLog->view()->setColumnHidden(2, m_kind == AccountKind::Salesman);
    gridLog->view()->setColumnHidden(3, true);
    gridLog->view()->setColumnWidth(0, 100);
    gridLog->view()->setColumnWidth(1, m_kind == AccountKind::Salesman ? 400 : 300);
    gridLog->view()->horizontalHeader()->setStretchLastSection(true);
    // The entries come in order of id, so the last row is the newest, and after adding one it is
    // the entry just made.
    if (Q_Log.rowCount() > 0)
        gridLog->view()->selectRow(Q_Log.rowCount() - 1);
}

// Returns 0 when the log is empty. As 0 means a new entry to savePartnerLog, the buttons must stop
// on it; without a current row the first entry is taken.
qint64 AccountView::currentLogId() const
{
    const QModelIndex i = gridLog->view()->currentIndex();
    const int row = i.isValid() ? i.row() : 0;
    if (row >= Q_Log.rowCount())
        return 0;
    return Q_Log.data(Q_Log.index(row, 3)).toLongLong();
}

void AccountView::btnSaveNoteClick()
{
    // Without a partner there is no row to store the remark in.
    if (shownCode().isEmpty())
        return;
    guarded([this] { savePartnerNote(m_kind, shownCode(), tNote->toPlainText()); });
}

void AccountView::btnLogAddClick()
{
    if (shownCode().isEmpty())
        return;
    PartnerLogDialog* d = PartnerLogDialog::create(m_kind, 0, this);
    // The dialog needs the partner's code before it runs. The log is read again afterwards,
    // whether or not an entry was saved.
    d->partnerCode = shownCode();
    runModal(*d);
    delete d;
    guarded([this] { openLog(); });
}

void AccountView::btnLogModiClick()
{
    // Unlike adding, this needs an existing entry; passing 0 on would open the dialog for a new
    // one.
    const qint64 id = currentLogId();
    if (id == 0)
        return;
    PartnerLogDialog* d = PartnerLogDialog::create(m_kind, id, this);
    d->partnerCode = shownCode();
    runModal(*d);
    delete d;
    guarded([this] { openLog(); });
}

void AccountView::btnLogDelClick()
{
    const qint64 id = currentLogId();
    if (id == 0)
        return;
    const QString question = m_kind == AccountKind::Salesman ? QStringLiteral("您确定要删除该日志信息吗！") : QStringLiteral("您确定要删除该联系信息吗！");
    if (!Prompt::yesNo(question, Prompt::kInfoTitle, this))
        return;
    // Delete and reload share a guard, so a failed delete leaves the list as it was.
    guarded([&] {
        deletePartnerLog(m_kind, id);
        openLog();
    });
}

// A new window is created for each click and deleted after use. Partners may have been changed in
// it, so the picker list is read again; the shown partner and its labels stay as they are.
void AccountView::btnMasterClick()
{
    if (QDialog* w = createWindow(m_texts.masterWindow, this)) {
        runModal(*w);
        delete w;
    }
    guarded([this] { openPartners(); });
}

void AccountView::btnStatementClick()
{
    if (m_texts.statementWindow.isEmpty())
        return;
    // The statement window is shared between openers, so it is given the topmost widget as owner
    // and not this dialog, which may close before it.
    QWidget* owner = this;
    while (owner->parentWidget())
        owner = owner->parentWidget();
    // One instance for every opener: its controls keep what the user left in them.
    QDialog* w = windowOnce(m_texts.statementWindow, owner);
    if (!w)
        return;
    // The first info label holds the partner's name, from column 1 of the list. Without a shown
    // code the name stays empty.
    QString name;
    if (!shownCode().isEmpty() && !infoValues.isEmpty())
        name = infoValues.first()->text();
    // Only a window that implements PartnerHandOff is told which partner to show, and it is told
    // before it runs.
    if (auto* partner = dynamic_cast<PartnerHandOff*>(w))
        partner->handOverPartner(shownCode(), name);
    // The shared window is not deleted afterwards, unlike the one in btnMasterClick.
    runModal(*w);
    guarded([this] { openPartners(); });
}

// ---- the three views ----

TF_GhsZhgl::TF_GhsZhgl(QWidget* parent)
    : AccountView(AccountKind::Supplier,
                  {QStringLiteral("供货商管理"), QStringLiteral("输入供货商名称或编号："), QStringLiteral("供货商管理"), QStringLiteral("TF_Ghsgl"),
                   QStringLiteral("供货商账务"), QStringLiteral("TF_WlzwGhs"),
                   {QStringLiteral("供货商名称："), QStringLiteral("联系人："), QStringLiteral("联系电话："), QStringLiteral("供货商地址：")},
                   {QStringLiteral("我方应付："), QStringLiteral("我方实付："), QStringLiteral("我方欠款：")},
                   QStringLiteral("供货商供货情况"), QStringLiteral("进货/退货记录"), QStringLiteral("备注联系记录"), QStringLiteral("联系记录"),
                   {QStringLiteral("供货商名称"), QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("联系地址")},
                   true,
                   {QStringLiteral("联系日期"), QStringLiteral("联系内容"), QStringLiteral("经办人")}},
                  parent)
{
    setObjectName(QStringLiteral("TF_GhsZhgl"));
}

// The customer view differs from the supplier view only in its kind, its texts and the windows
// behind its two buttons.
TF_Khzhgl::TF_Khzhgl(QWidget* parent)
    : AccountView(AccountKind::Customer,
                  {QStringLiteral("客户管理"), QStringLiteral("输入客户名称或编号："), QStringLiteral("客户管理"), QStringLiteral("TF_Khgl"),
                   QStringLiteral("客户账务"), QStringLiteral("TF_WlzwKh"),
                   {QStringLiteral("客户名称："), QStringLiteral("联系人："), QStringLiteral("联系电话："), QStringLiteral("客户地址：")},
                   {QStringLiteral("应收金额："), QStringLiteral("实收金额："), QStringLiteral("欠款金额：")},
                   QStringLiteral("客户销售情况"), QStringLiteral("销售/退货/付款记录"), QStringLiteral("备注联系记录"), QStringLiteral("联系记录"),
                   {QStringLiteral("客户名称"), QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("联系地址")},
                   true,
                   {QStringLiteral("联系日期"), QStringLiteral("联系内容"), QStringLiteral("经办人")}},
                  parent)
{
    setObjectName(QStringLiteral("TF_Khzhgl"));
}

// The salesman view has no statement window of its own: the empty name makes btnStatementClick
// return at once, and a menu of two performance windows takes its place. The picker hides the
// code, and there are two amounts and two log captions where the partner views have three.
TF_Ywygl::TF_Ywygl(QWidget* parent)
    : AccountView(AccountKind::Salesman,
                  {QStringLiteral("业务员管理"), QStringLiteral("输入业务员姓名："), QStringLiteral("业务员管理"), QStringLiteral("TF_User"),
                   QStringLiteral("业务员业绩"), QString(),
                   {QStringLiteral("员工姓名："), QStringLiteral("员工职务："), QStringLiteral("联系电话："), QStringLiteral("联系地址：")},
                   {QStringLiteral("采购金额："), QStringLiteral("销售金额：")},
                   QStringLiteral("单据记录"), QStringLiteral("采购/销售情况"), QStringLiteral("备注/日志"), QStringLiteral("日志"),
                   {QStringLiteral("员工姓名"), QStringLiteral("职务"), QStringLiteral("联系电话"), QStringLiteral("联系地址")},
                   false,
                   {QStringLiteral("日期"), QStringLiteral("内容")}},
                  parent)
{
    setObjectName(QStringLiteral("TF_Ywygl"));
    statementMenu = new QMenu(this);
    // Creates the window, hands it the staff name, runs it and deletes it. The name is looked up
    // inside guarded, so a failed lookup is reported and the window still opens.
    auto open = [this](const QString& windowClass) {
        if (QDialog* w = createWindow(windowClass, this)) {
            // The window opens on the staff member shown here.
            if (auto* staff = dynamic_cast<StaffHandOff*>(w))
                guarded([&] { staff->showStaff(getSqlValue(QStringLiteral("select u_name from jxc_user where u_sn=?"), {shownCode()})); });
            runModal(*w);
            delete w;
        }
    };
    // The actions outlive this constructor, so they must capture open by value; a reference to the
    // local would dangle.
    QAction* cg = statementMenu->addAction(QStringLiteral("采购业绩 (&Y)"), this, [open] { open(QStringLiteral("TF_Ywycgtj")); });
    QAction* xs = statementMenu->addAction(QStringLiteral("销售业绩(&Z)"), this, [open] { open(QStringLiteral("TF_Ywyxstj")); });
    cg->setEnabled(isWindowAvailable(QStringLiteral("TF_Ywycgtj")));
    xs->setEnabled(isWindowAvailable(QStringLiteral("TF_Ywyxstj")));
    btnStatement->setMenu(statementMenu);
    // The button is usable as soon as one of the two windows is available; the other entry stays
    // greyed out.
    btnStatement->setEnabled(cg->isEnabled() || xs->isEnabled());
}
