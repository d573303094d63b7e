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

// ---------------------------------------------------------------- lookup panel

PartnerLookupPanel::PartnerLookupPanel(const PartnerLookupSpec& setup, QSqlQueryModel* model, const QString& name, QWidget* parent)
    : QFrame(parent), m_spec(setup), m_model(model)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QFrame#%1 { background:#f6f9fc; border:1px solid #6c8ebf; }").arg(name));
    hide();

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(setup.searchCaption, this));
    search = new QLineEdit(this);
    installKeyFilter(search, isSwallowedKey);
    top->addWidget(search, 1);
    ok = new QPushButton(QStringLiteral("确定(F5)"), this);
    exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    top->addWidget(ok);
    top->addWidget(exit);
    if (!setup.addCaption.isEmpty()) {
        add = new QPushButton(setup.addCaption, this);
        top->addWidget(add);
        connect(add, &QPushButton::clicked, this, [this] {
            if (onAdd)
                onAdd();
        });
    }
    if (!setup.modifyCaption.isEmpty()) {
        modify = new QPushButton(setup.modifyCaption, this);
        top->addWidget(modify);
        connect(modify, &QPushButton::clicked, this, [this] {
            if (onModify)
                onModify();
        });
    }
    v->addLayout(top);
    grid = new DataGrid(this);
    grid->setModel(model);
    setupGridColumns(grid, setup.grid);
    v->addWidget(grid);

    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    auto choose = [this] {
        if (onChoose)
            onChoose();
    };
    connect(ok, &QPushButton::clicked, this, choose);
    connect(grid->view(), &QTableView::doubleClicked, this, choose);
    connect(exit, &QPushButton::clicked, this, &QWidget::hide);
}

void PartnerLookupPanel::filter(const QString& text)
{
    QString sql = QStringLiteral("select ") + m_spec.columns + QStringLiteral(" from ") + m_spec.table + QStringLiteral(" where ")
                  + m_spec.where;
    QVariantList params;
    const QString key = text.trimmed().toUpper();
    if (!key.isEmpty() && !m_spec.everyoneTexts.contains(key)) {
        QStringList tests;
        const QString like = likeContains(key);
        for (const QString& c : m_spec.searchUpper)
            tests << QStringLiteral("upper(coalesce(") + c + QStringLiteral(",'')) like ? escape '\\'");
        for (const QString& c : m_spec.searchPlain)
            tests << QStringLiteral("coalesce(") + c + QStringLiteral(",'') like ? escape '\\'");
        for (int i = 0; i < tests.size(); ++i)
            params << like;
        sql += QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QStringLiteral(")");
    }
    openQuery(*m_model, sql + QStringLiteral(" order by id"), params);
    applyGridColumns(grid, m_model, m_spec.grid);
    if (!m_spec.emptyText.isEmpty()) {
        if (!m_empty) {
            m_empty = new QLabel(m_spec.emptyText, this);
            m_empty->setObjectName(QStringLiteral("lblEmpty"));
            m_empty->setWordWrap(true);
            m_empty->setStyleSheet(QStringLiteral("color:#b03030;"));
            layout()->addWidget(m_empty);
        }
        m_empty->setVisible(m_model->rowCount() == 0);
    }
}

void PartnerLookupPanel::showUnder(QWidget* anchor, QWidget* tab, const QString& text)
{
    move(anchor->mapTo(tab, QPoint(0, anchor->height())));
    raise();
    show();
    {
        const QSignalBlocker b(search);
        search->setText(text);
    }
    filter(text);
    if (m_model->rowCount() > 0)
        grid->view()->selectRow(0);
}

int PartnerLookupPanel::currentRow() const
{
    if (m_model->rowCount() == 0)
        return -1;
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

QString PartnerLookupPanel::text(int row, int column) const
{
    return sqlText(m_model->data(m_model->index(row, column), Qt::EditRole));
}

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

bool DocWindow::holdsRight(int digit, const QString& function)
{
    if (checkRight(m_kind.rightGroup, digit))
        return true;
    tell(noRightText(function));
    return false;
}

bool DocWindow::confirmSave() { return ask(docSaveQuestion(m_kind)); }

void DocWindow::runForTab(QDialog& dialog, DocTab tab)
{
    djFlag = tab == DocTab::Pending ? m_kind.pendingTag() : m_kind.entryTag;
    runModal(dialog);
    djFlag = m_kind.entryTag;
}

bool DocWindow::editOn(LineEditor& editor, const HandOff& h)
{
    djFlag = h.djFlag == DocTab::Pending ? m_kind.pendingTag() : m_kind.entryTag;
    const bool written = editor.edit(h);
    djFlag = m_kind.entryTag;
    return written;
}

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

    tpartner = makeEdit(tab, "tpartner", setup.partnerLength, isSwallowedKey);
    btnSelePartner = dotsButton("btnSelePartner", tab);
    comCk = makeCombo(tab, "comCk");
    if (setup.partnerPanel) {
        head->addWidget(caption(setup.partner, tab), 0, 0);
        head->addWidget(fieldRow(tab, {tpartner, btnSelePartner}), 0, 1, 1, 3);
        head->addWidget(caption(setup.warehouse, tab), 0, 4);
        head->addWidget(comCk, 0, 5);
    } else {
        // Kept out of the layout and hidden: nothing of the kind reads or shows them.
        tpartner->hide();
        btnSelePartner->hide();
        head->addWidget(caption(setup.warehouse, tab), 0, 0);
        head->addWidget(comCk, 0, 1);
    }
    if (!setup.secondWarehouse.isEmpty()) {
        comCk2 = makeCombo(tab, "comCk2");
        head->addWidget(caption(setup.secondWarehouse, tab), 0, 2);
        head->addWidget(comCk2, 0, 3);
    }
    comUser = makeCombo(tab, "comUser");
    btnUser = dotsButton("btnUser", tab);
    btnUser->hide();
    head->addWidget(caption(QStringLiteral("经办人："), tab), 0, 6);
    head->addWidget(fieldRow(tab, {comUser, btnUser}), 0, 7);
    lsn = new QLabel(tab);
    lsn->setObjectName(QStringLiteral("lsn"));
    lsn->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold; font-size:14pt;"));
    head->addWidget(new QLabel(QStringLiteral("单号"), tab), 0, 8, Qt::AlignRight);
    head->addWidget(lsn, 0, 9);

    dateDoc = makeDateEdit(tab, "dateDoc");
    head->addWidget(caption(setup.date, tab), 1, 0);
    head->addWidget(dateDoc, 1, 1);
    comJsfs = makeCombo(tab, "comJsfs");
    // A kind without the column still gets the box, unbound and never shown.
    const auto headerEdit = [&](const char* name, const QString& column, bool swallow) {
        return column.isEmpty() ? makeEdit(tab, name, 0, swallow ? KeyFilter::Predicate(isSwallowedKey) : KeyFilter::Predicate())
                                : columnEdit(tab, name, m_kind.header, column, swallow);
    };
    tdjh2 = headerEdit("tdjh2", setup.sourceColumn, true);
    if (setup.partnerPanel && setup.settlement) {
        head->addWidget(caption(QStringLiteral("结算方式："), tab), 1, 2);
        head->addWidget(comJsfs, 1, 3);
    } else {
        comJsfs->hide();
    }
    if (setup.partnerPanel && !setup.sourceColumn.isEmpty()) {
        auto* djh2Caption = caption(QStringLiteral("原始单号："), tab);
        head->addWidget(djh2Caption, 1, 4);
        head->addWidget(tdjh2, 1, 5);
        m_djh2Widgets << djh2Caption << tdjh2;
    } else {
        tdjh2->hide();
    }
    tnote = columnEdit(tab, "tnote", m_kind.header, setup.noteColumn, true);
    btnNote = dotsButton("btnNote", tab);
    btnNote->hide();
    head->addWidget(caption(setup.note, tab), 1, 6);
    head->addWidget(fieldRow(tab, {tnote, btnNote}), 1, 7, 1, 3);
    for (int c : {1, 3, 5, 7})
        head->setColumnStretch(c, 1);
    v->addLayout(head);

    gridLines = new DataGrid(tab);
    gridLines->setObjectName(QStringLiteral("gridLines"));
    gridLines->setModel(&Q_Lines);
    setupGridColumns(gridLines, setup.grid);
    v->addWidget(gridLines, 1);

    // The barcode panel, with its menu of hiding it and opening the editor after each scan.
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

    auto* foot = new QHBoxLayout;
    foot->addWidget(panelTm);
    foot->addStretch();
    for (QWidget* w : setup.footWidgets) {
        w->setParent(tab);
        foot->addWidget(w);
    }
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
    v->addLayout(foot);

    // Freight and invoice on a row of their own, so the amounts keep their width.
    auto* extra = new QHBoxLayout;
    extra->addStretch();
    tyf = new CurrencyEdit(tab);
    tyf->setObjectName(QStringLiteral("tyf"));
    tyf->setFixedWidth(90);
    tbzf = new CurrencyEdit(tab);
    tbzf->setObjectName(QStringLiteral("tbzf"));
    tbzf->setFixedWidth(90);
    chkWf = makeCheckBox(tab, "chkWf", QStringLiteral("我方付费"));
    addAll(extra, &m_freightWidgets, {caption(setup.freight, tab), tyf, caption(setup.packing, tab), tbzf, chkWf});
    extra->addSpacing(16);
    tfpno = headerEdit("tfpno", setup.invoiceColumn, false);
    tfpno->setFixedWidth(150);
    tfpje = new CurrencyEdit(tab);
    tfpje->setObjectName(QStringLiteral("tfpje"));
    tfpje->setFixedWidth(110);
    addAll(extra, &m_invoiceWidgets, {caption(setup.invoiceNo, tab), tfpno, caption(QStringLiteral("发票金额："), tab), tfpje});
    v->addLayout(extra);
    if (!setup.money || !setup.freightBoxes) {
        for (QWidget* w : m_freightWidgets)
            w->hide();
        m_freightWidgets.clear();
    }
    if (!setup.money) {
        for (QWidget* w : m_amountWidgets + m_invoiceWidgets)
            w->hide();
        m_amountWidgets.clear();
        m_invoiceWidgets.clear();
    }
    panelTm->setVisible(setup.barcodePanel);

    auto* buttons = new QHBoxLayout;
    btnAdd = makeButton(tab, "btnAdd", setup.addCaption);
    btnModi = makeButton(tab, "btnModi", QStringLiteral("修改"));
    btnDel = makeButton(tab, "btnDel", QStringLiteral("删除"));
    btnPrin = makeButton(tab, "btnPrin", QStringLiteral("打印"));
    auto* printMenu = new QMenu(btnPrin);
    printMenu->addAction(QStringLiteral("打印单据(&W)"), this, [this] { guard([this] { printClick(); }); });
    printMenu->addAction(QStringLiteral("预览单据(&X)"), this, [this] { guard([this] { previewClick(); }); });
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
    v->addLayout(buttons);

    // The partner lookup floats over the tab below the partner box.
    panelPartner = new PartnerLookupPanel(setup.lookup, &Q_Partners, QStringLiteral("panelPartner"), tab);
    panelPartner->resize(700, 280);
    panelPartner->onChoose = [this] { choosePartner(); };

    connect(tpartner, &QLineEdit::textEdited, this,
            [this](const QString& t) { guard([this, t] { showPartnerLookup(t); }); });
    connect(panelPartner->search, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { panelPartner->filter(t); }); });
    connect(btnSelePartner, &QToolButton::clicked, this, [this] {
        panelYhzh->hide();
        guard([this] { showPartnerLookup({}); });
    });
    connect(ttm, &QLineEdit::returnPressed, this, [this] { guard([this] { barcodeEnter(); }); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { guard([this] { btnAddClick(); }); });
    connect(btnModi, &QPushButton::clicked, this, [this] { guard([this] { btnModiClick(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { guard([this] { btnDelClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, &DocWindow::reject);
    connect(btnUser, &QToolButton::clicked, this, [this] { guard([this] { btnUserClick(); }); });
    connect(btnNote, &QToolButton::clicked, this, [this] { guard([this] { btnNoteClick(); }); });
    connect(dateDoc, &QDateEdit::dateChanged, this, [this] { guard([this] { dateChange(); }); });
    connect(gridLines->view(), &QTableView::doubleClicked, this, [this] { guard([this] { btnModiClick(); }); });
    setUpEntryMenu(setup.menu);

    // Focus decides which helper buttons and panels show.
    m_userButtonFocus << comUser;
    for (QWidget* w : std::initializer_list<QWidget*>{tsfje, comCk, comUser, comJsfs, dateDoc, tpartner, tnote, gridLines->view()})
        w->installEventFilter(this);
    return tab;
}

bool DocWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && tsfje) {
        if (watched == tsfje)
            panelYhzh->setVisible(isTrue(csXjyh));
        else
            panelYhzh->hide();
        btnUser->setVisible(m_userButtonFocus.contains(static_cast<QWidget*>(watched)));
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

QWidget* DocWindow::buildPendingTab(const PendingTabSetup& setup)
{
    m_pending = setup;
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("cxTab2"));
    auto* v = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    auto* partner2Caption = new QLabel(setup.partner, tab);
    tpartner2 = makeEdit(tab, "tpartner2", 0, isSwallowedKey);
    auto* partner2Dots = dotsButton("btnSelePartner2", tab);
    chkAllPartners = makeCheckBox(tab, "chkAllPartners", setup.allPartners);
    for (QWidget* w : std::initializer_list<QWidget*>{partner2Caption, tpartner2, partner2Dots, chkAllPartners}) {
        if (setup.partnerFilter)
            top->addWidget(w);
        else
            w->hide();
    }
    if (setup.partnerFilter)
        top->addSpacing(12);
    top->addWidget(new QLabel(setup.searchCaption, tab));
    tkey2 = makeEdit(tab, "tkey2", 0, isSwallowedKey);
    top->addWidget(tkey2, 1);
    btnSearch2 = makeButton(tab, "btnSearch2", QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch2);
    v->addLayout(top);

    auto* bar = new QHBoxLayout;
    btnView = makeButton(tab, "btnView", QStringLiteral("查看单据"));
    btnModiDate = makeButton(tab, "btnModiDate", setup.redateCaption);
    btnDelDj = makeButton(tab, "btnDelDj", QStringLiteral("删除单据"));
    btnCheckAll = makeButton(tab, "btnCheckAll", QStringLiteral("审核全部"));
    btnPrintList = makeButton(tab, "btnPrintList", QStringLiteral("打印"));
    btnExport = makeButton(tab, "btnExport", QStringLiteral("导出"));
    btnExit2 = makeButton(tab, "btnExit2", QStringLiteral("退出"));
    for (QPushButton* b : {btnView, btnModiDate, btnDelDj, btnCheckAll, btnPrintList, btnExport})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(btnExit2);
    v->addLayout(bar);
    auto* note = new QLabel(setup.note, tab);
    note->setStyleSheet(QStringLiteral("color:#0000c0;"));
    note->setWordWrap(true);
    v->addWidget(note);

    gridShdj = new DataGrid(tab);
    gridShdj->setObjectName(QStringLiteral("gridShdj"));
    gridShdj->setModel(&Q_Shdj);
    setupGridColumns(gridShdj, setup.columns);
    v->addWidget(gridShdj, 3);

    auto* mid = new QHBoxLayout;
    mid->addWidget(new QLabel(setup.linesPartner, tab));
    lShPartner = new QLabel(tab);
    lShPartner->setObjectName(QStringLiteral("lShPartner"));
    lShPartner->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    mid->addWidget(lShPartner, 1);
    btnAddSp = makeButton(tab, "btnAddSp", QStringLiteral("新增商品"));
    btnModiSp = makeButton(tab, "btnModiSp", QStringLiteral("修改商品"));
    btnDelSp = makeButton(tab, "btnDelSp", QStringLiteral("删除商品"));
    for (QPushButton* b : {btnAddSp, btnModiSp, btnDelSp})
        mid->addWidget(b);
    for (QPushButton* b : setup.lineButtons)
        mid->addWidget(b);
    v->addLayout(mid);

    gridShsp = new DataGrid(tab);
    gridShsp->setObjectName(QStringLiteral("gridShsp"));
    gridShsp->setModel(&Q_Shsp);
    setupGridColumns(gridShsp, setup.lineColumns);
    v->addWidget(gridShsp, 2);

    panelPartner2 = new PartnerLookupPanel(setup.filter, &Q_Partners2, QStringLiteral("panelPartner2"), tab);
    panelPartner2->resize(640, 280);
    panelPartner2->onChoose = [this] { choosePartnerFilter(); };

    connect(tpartner2, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { showPartnerFilter(t); }); });
    connect(panelPartner2->search, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { panelPartner2->filter(t); }); });
    connect(partner2Dots, &QToolButton::clicked, this, [this] { guard([this] { showPartnerFilter({}); }); });
    connect(chkAllPartners, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            guard([this] { allPartnersClick(); });
    });
    const std::initializer_list<std::pair<QPushButton*, void (DocWindow::*)()>> clicks = {
        {btnSearch2, &DocWindow::btnSearch2Click}, {btnView, &DocWindow::btnViewClick},
        {btnModiDate, &DocWindow::btnModiDateClick}, {btnDelDj, &DocWindow::btnDelDjClick},
        {btnCheckAll, &DocWindow::checkAllClick},   {btnPrintList, &DocWindow::btnPrintListClick},
        {btnExport, &DocWindow::btnExportClick},    {btnAddSp, &DocWindow::btnAddSpClick},
        {btnModiSp, &DocWindow::btnModiSpClick},    {btnDelSp, &DocWindow::btnDelSpClick}};
    for (const auto& [button, work] : clicks)
        connect(button, &QPushButton::clicked, this, [this, work] { guard([this, work] { (this->*work)(); }); });
    connect(btnExit2, &QPushButton::clicked, this, &DocWindow::reject);
    connect(gridShdj->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { guard([this] { setShspList(); }); });
    connect(gridShdj->view(), &QTableView::doubleClicked, this, [this] { guard([this] { btnViewClick(); }); });
    connect(gridShsp->view(), &QTableView::doubleClicked, this, [this] { guard([this] { btnModiSpClick(); }); });

    auto* listMenu = new QMenu(this);
    QAction* dateAct = nullptr;
    const std::initializer_list<std::pair<QString, void (DocWindow::*)()>> items = {
        {setup.menu.approve, &DocWindow::checkPendingClick}, {setup.menu.view, &DocWindow::btnViewClick},
        {setup.menu.remove, &DocWindow::btnDelDjClick},      {setup.menu.redate, &DocWindow::btnModiDateClick},
        {setup.menu.exportExcel, &DocWindow::btnExportClick}};
    for (const auto& [text, work] : items) {
        if (text.isEmpty())
            continue;
        QAction* a = listMenu->addAction(text, this, [this, work] { guard([this, work] { (this->*work)(); }); });
        if (work == &DocWindow::btnModiDateClick)
            dateAct = a;
    }
    setUpGridMenu(gridShdj, listMenu, [dateAct] {
        if (dateAct)
            dateAct->setEnabled(rightModiDate);
    });
    auto* lineMenu = new QMenu(this);
    lineMenu->addAction(QStringLiteral("增加商品(&X)"), this, [this] { guard([this] { btnAddSpClick(); }); });
    lineMenu->addAction(QStringLiteral("修改商品(&Y)"), this, [this] { guard([this] { btnModiSpClick(); }); });
    lineMenu->addAction(QStringLiteral("删除商品(&Z)"), this, [this] { guard([this] { btnDelSpClick(); }); });
    setUpGridMenu(gridShsp, lineMenu, [this, lineMenu] { lineMenu->setEnabled(btnAddSp->isEnabled()); });
    return tab;
}

DocQueryTab* DocWindow::buildQueryTab(const QueryTabSetup& setup)
{
    queryTab = new DocQueryTab(setup, this);
    queryTab->guard = [this](const std::function<void()>& work) { guard(work); };
    queryTab->viewDocument = [this](const QString& n) {
        if (setPrinPara(n, QStringLiteral("2")))
            runReport(report, false);
    };
    queryTab->advancedQuery = [this] { return advancedQuery(); };
    queryTab->clearCriteria = [this] { clearQueryCriteria(); };
    queryTab->unapprove = [this] { btnUnChkClick(); };
    queryTab->runReport = [this](const Report& r) { runReport(r, false); };
    queryTab->exportGrid = [this](DataGrid* g, const QString& title) { return exportGrid(g, title); };
    connect(queryTab->btnExit, &QPushButton::clicked, this, &DocWindow::reject);
    return queryTab;
}

DocOutcome DocWindow::unapproveOne(const QString& n)
{
    return answering([&](const ApprovalRequest& r) { return unapproveDocument(m_kind, n, r); }, {},
                     [this](const QString& question) { return ask(question); });
}

DocOutcome DocWindow::approveAsking(const QString& n, const DocApproval* confirmed)
{
    return answering([&](const ApprovalRequest& r) { return approveDocument(m_kind, n, r); }, {.confirmed = confirmed},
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

void DocWindow::setUpTabs(QWidget* entry, const QString& entryCaption, QWidget* pending, const QString& pendingCaption,
                          DocQueryTab* query, const QString& queryCaption)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    cxTab = new QTabWidget(this);
    cxTab->setObjectName(QStringLiteral("cxTab"));
    cxTab1 = entry;
    cxTab2 = pending;
    cxTab->addTab(cxTab1, entryCaption);
    cxTab->addTab(cxTab2, pendingCaption);
    if (query)
        cxTab->addTab(query, queryCaption);
    outer->addWidget(cxTab);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1)
            guard([this] { btnSearch2Click(); });
        else if (queryTab && cxTab->widget(i) == queryTab)
            guard([this] { queryTab->tabShown(); });
    });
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
    djFlag = m_kind.entryTag;
    tdjh2->clear();
    for (QWidget* w : m_djh2Widgets)
        w->setVisible(isTrue(csYsdh));
    panelTm->setVisible(m_entry.barcodePanel);
    cxTab->setCurrentIndex(0);
    panelPartner->hide();
    panelPartner2->hide();
    panelYhzh->hide();
    setEntryButtons(false);
    if (keepHeader)
        return true;
    for (CurrencyEdit* e : {tyfje, tsfje, tfpje, tyf, tbzf})
        e->setValue(0);
    tnote->clear();
    tfpno->clear();
    return true;
}

void DocWindow::endActivate(const QString& jsfsTag)
{
    fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    setJsfsCombo(comJsfs, jsfsTag);
    comJsfs->setCurrentIndex(qBound(0, csActivatets.toInt(), comJsfs->count() - 1));
    {
        const QSignalBlocker b(dateDoc);
        dateDoc->setDate(QDate::currentDate());
    }
    m_shownDate = dateDoc->date();
    if (m_entry.partnerPanel)
        panelPartner->filter({});

    const bool pending = checkRight(m_kind.rightGroup, m_kind.pendingDigit);
    // A hidden tab is still reached by Ctrl+Tab and the tab bar's arrows; a disabled one is not.
    cxTab->setTabVisible(1, pending);
    cxTab->setTabEnabled(1, pending);
    btnModiDate->setEnabled(rightModiDate);
    if (queryTab) {
        clearQueryCriteria();
        queryTab->btnUnChk->setEnabled(checkRight(m_kind.rightGroup, queryTab->setup().unapproveDigit));
        queryTab->btnPrint->setEnabled(!queryTab->setup().printNeedsCbj || rightCbj);
    }
    if (pending && !m_pending.startTag.isEmpty() && callFlag == m_pending.startTag)
        cxTab->setCurrentIndex(1);  // showing the tab lists the pending documents
    else if (pending)
        btnSearch2Click();
    if (!m_pending.startTag.isEmpty())
        callFlag.clear();
    keepState = QStringLiteral("0");
}

void DocWindow::applyCommonVisibility(bool amounts, bool weSetPay)
{
    for (CurrencyEdit* e : {tsfje, tyfje, tyf, tbzf, tfpje})
        setJeEdit(e);
    const bool freight = isTrue(csKddy);
    for (QWidget* w : m_amountWidgets)
        w->setVisible(amounts);
    for (QWidget* w : m_freightWidgets)
        w->setVisible(freight);
    chkWf->setChecked(weSetPay);
    for (QWidget* w : m_invoiceWidgets)
        w->setVisible(isTrue(csKp));
    // Pending list: freight, packing and who pays, the source number.
    for (int c : m_pending.freightColumns)
        showGridColumn(gridShdj, c, freight);
    if (m_pending.sourceNumberColumn >= 0)
        showGridColumn(gridShdj, m_pending.sourceNumberColumn, isTrue(csYsdh));
    // With tax columns hidden the entry grid fills the window.
    gridLines->view()->horizontalHeader()->setStretchLastSection(!isTrue(csHs));
}

void DocWindow::showColumnsFor(const GridRights& rights)
{
    applyGridRights(gridLines, m_entry.grid, rights);
    applyGridRights(gridShdj, m_pending.columns, rights);
    applyGridRights(gridShsp, m_pending.lineColumns, rights);
}

void DocWindow::fillWarehouseCombo()
{
    fillOperatorWarehouses(comCk);
    const int def = comCk->findText(getDefaultCkName());
    comCk->setCurrentIndex(def >= 0 ? def : (comCk->count() > 0 ? 0 : -1));
}

void DocWindow::fillHandlerCombo()
{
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
}

void DocWindow::showDefaultPartner()
{
    if (m_entry.partnerIsCustomer) {
        curKhSn = getDefaultKhSn();
        tpartner->setText(getDefaultKhName());
    } else {
        curGhsSn = getDefaultGhsSn();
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
    if (!m_entry.addNeedsPartner.isEmpty() && tpartner->text().trimmed().isEmpty()) {
        tell(m_entry.addNeedsPartner);
        return;
    }
    const QString moved = addGoods(entryHandOff());
    if (!moved.isEmpty() && moved != number())
        lsn->setText(moved);
    showEntryLines();
    updateBottomJe();
    comUser->setFocus();
}

void DocWindow::btnModiClick()
{
    const int row = currentRow(gridLines);
    if (row < 0)
        return;
    HandOff h = entryHandOff();
    h.curGoodsSn = sqlText(cell(Q_Lines, row, 0));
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
    ttm->clear();
    if (openEditor)
        btnModiClick();
}

bool DocWindow::btnOKClick()
{
    try {
        DocEntryHeader h;
        h.partnerSn = m_entry.partnerIsCustomer ? curKhSn : curGhsSn;
        bool approveNow = isTrue(csShdj);
        if (!saveChecks(h, approveNow))
            return false;
        btnOK->setEnabled(false);
        QApplication::processEvents();
        h.ckSn = warehouseSn();
        h.uSn = getComboSn(comUser, comUser->currentIndex());
        h.date = dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"));
        h.yfje = tyfje->value();
        h.sfje = tsfje->value();
        h.jsfs = qMax(0, comJsfs->currentIndex());
        h.kmmc = comYhzh->currentText();
        h.note = tnote->text();
        h.djh2 = tdjh2->text();
        h.fpno = tfpno->text();
        h.fpje = tfpje->value();
        h.yf = tyf->value();
        h.bzf = tbzf->value();
        h.wePay = chkWf->isChecked();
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
    report.setVariable(prefix + QStringLiteral("Name"), tpartner->text().trimmed());
    QSqlQuery& q = openSelect(QStringLiteral("select %1_lxr,%1_tele,%1_address from %2 where %3=?").arg(prefix, table, column), {sn});
    const bool found = q.next();
    report.setVariable(prefix + QStringLiteral("Lxr"), found ? sqlText(q.value(0)) : QString());
    report.setVariable(prefix + QStringLiteral("Tele"), found ? sqlText(q.value(1)) : QString());
    report.setVariable(prefix + QStringLiteral("Address"), found ? sqlText(q.value(2)) : QString());
    q.finish();
    auto fixed2 = [](double v) { return QString::number(v, 'f', 2); };
    report.setVariable(QStringLiteral("ckName"), comCk->currentText());
    report.setVariable(QStringLiteral("jhDate"), dateDoc->date().toString(QStringLiteral("yyyy-MM-dd")));
    report.setVariable(QStringLiteral("Note"), tnote->text());
    report.setVariable(QStringLiteral("gldjh2"), tdjh2->text().trimmed());
    report.setVariable(QStringLiteral("uName"), comUser->currentText());
    report.setVariable(QStringLiteral("yunfei"), fixed2(tyf->value()));
    report.setVariable(QStringLiteral("baozfei"), fixed2(tbzf->value()));
    report.setVariable(QStringLiteral("checker"), QString());
    report.setVariable(QStringLiteral("xxyf"), fixed2(tyfje->value()));
    report.setVariable(QStringLiteral("xxsf"), fixed2(tsfje->value()));
    report.setVariable(QStringLiteral("yf"), getDxje(fixed2(tyfje->value())));
    report.setVariable(QStringLiteral("sf"), getDxje(fixed2(tsfje->value())));
}

void DocWindow::btnUserClick()
{
    if (!m_user)
        m_user = new TF_User2(this);
    callFlag = m_kind.callTag;
    // The list is refilled first, so a staff member added meanwhile is offered.
    if (runModal(*m_user) == QDialog::Accepted)
        refillStaffCombo(comUser, m_kind.staff, m_user->picked());
    callFlag.clear();
}

void DocWindow::btnNoteClick()
{
    if (!m_djbz)
        m_djbz = new TF_Djbz(this);
    callFlag = m_kind.callTag;
    if (runModal(*m_djbz) == QDialog::Accepted)
        tnote->setText(m_djbz->picked());
    callFlag.clear();
}

void DocWindow::showPartnerLookup(const QString& text) { panelPartner->showUnder(tpartner, cxTab1, text); }

bool DocWindow::choosePartner()
{
    const int row = panelPartner->currentRow();
    if (row < 0)
        return false;
    tpartner->setText(panelPartner->text(row, 0));
    (m_entry.partnerIsCustomer ? curKhSn : curGhsSn) = panelPartner->text(row, m_entry.lookupSnColumn);
    panelPartner->hide();
    partnerChosen();
    return true;
}

HandOff DocWindow::entryHandOff() const
{
    HandOff h;
    h.djFlag = DocTab::Entry;
    h.modeFlag = LineTarget::EntryLine;
    (m_entry.partnerIsCustomer ? h.curKhSn : h.curGhsSn) = m_entry.partnerIsCustomer ? curKhSn : curGhsSn;
    h.callFlag = m_kind.callTag;
    h.ckSn = warehouseSn();
    h.djh = number();
    h.date = dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"));
    return h;
}

// ---------------------------------------------------------------- pending tab

HandOff DocWindow::pendingHandOff() const
{
    HandOff h;
    h.djFlag = DocTab::Pending;
    h.modeFlag = LineTarget::PendingLine;
    (m_entry.partnerIsCustomer ? h.curKhSn : h.curGhsSn) = pendingField(m_pending.partnerSnColumn);
    h.callFlag = m_kind.callTag;
    h.ckSn = pendingField(m_pending.warehouseSnColumn);
    h.djh = pendingNumber();
    h.date = pendingField(m_pending.dateColumn);
    return h;
}

void DocWindow::btnSearch2Click()
{
    QVariantList params;
    const QString sql = m_pending.listSql(tpartner2->text(), tkey2->text(), &params);
    openQuery(Q_Shdj, sql, params);
    applyGridColumns(gridShdj, &Q_Shdj, m_pending.columns);
    if (Q_Shdj.rowCount() > 0)
        gridShdj->view()->selectRow(0);
    setShspList();
}

QString DocWindow::pendingField(int column) const
{
    const int row = currentRow(gridShdj);
    return row < 0 ? QString() : sqlText(cell(Q_Shdj, row, column));
}

QString DocWindow::pendingNumber() const { return pendingField(0); }

void DocWindow::selectPending(const QString& number)
{
    gridShdj->recordCount();
    for (int r = 0; r < Q_Shdj.rowCount(); ++r) {
        if (sqlText(cell(Q_Shdj, r, 0)) == number) {
            gridShdj->view()->selectRow(r);
            break;
        }
    }
    setShspList();
}

void DocWindow::setShspList()
{
    const QString n = pendingNumber();
    const bool any = !n.isEmpty();
    for (QPushButton* b : {btnAddSp, btnModiSp, btnDelSp})
        b->setEnabled(any);
    if (!any) {
        Q_Shsp.clear();
        lShPartner->clear();
        return;
    }
    lShPartner->setText(pendingField(m_pending.partnerColumn));
    openQuery(Q_Shsp, m_pending.linesSql, {n});
    applyGridColumns(gridShsp, &Q_Shsp, m_pending.lineColumns);
}

void DocWindow::updateCheckShdjYfje()
{
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    recomputePending(n);
    btnSearch2Click();
    selectPending(n);
}

qint64 DocWindow::currentPendingLineId() const
{
    const int row = currentRow(gridShsp);
    return row < 0 ? 0 : cell(Q_Shsp, row, m_pending.lineIdColumn).toLongLong();
}

void DocWindow::checkPendingClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("单据审核")))
        return;
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    if (approvePending(n))
        btnSearch2Click();
}

bool DocWindow::approvePending(const QString& n)
{
    // A first look, so the dialog does not open in vain; the approval tests it again under its lock.
    if (!passes(approvalBarrier(m_kind, n)))
        return false;
    // The approval dialog is made for each approval and freed afterwards.
    const std::unique_ptr<TF_DocCheck> dialog = newCheckDialog();
    if (!dialog) {
        if (!ask(QStringLiteral("您确定要审核当前选中的单据吗！")))
            return false;
        showOutcome(approveAsking(n));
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
    if (Q_Shdj.rowCount() == 0)
        return;
    if (!ask(m_pending.approveAllQuestion))
        return;
    gridShdj->recordCount();
    QStringList numbers;
    for (int r = 0; r < Q_Shdj.rowCount(); ++r)
        numbers << sqlText(cell(Q_Shdj, r, 0));
    const ApproveAllOutcome out = approveAll(numbers);
    for (const ApproveAllOutcome::Notice& m : out.messages) {
        if (m.error)
            Prompt::error(m.text, Prompt::kSystemTitle, this);
        else
            tell(m.text);
    }
    btnSearch2Click();
}

ApproveAllOutcome DocWindow::approveAll(const QStringList& numbers)
{
    return approveAllDocuments(m_kind, numbers, [this](const QString& question) { return ask(question); });
}

void DocWindow::btnDelDjClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("删除单据")))
        return;
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    if (ask(QStringLiteral("您确定要删除“待审核”单据吗！")))
        guard([&] { deletePending(n); });
    btnSearch2Click();
}

void DocWindow::deletePending(const QString& number)
{
    if (m_pending.remove)
        m_pending.remove(number);
    else
        docDeletePending(m_kind, number);
}

void DocWindow::btnModiDateClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("更改日期")))
        return;
    const QString n = pendingNumber();
    if (n.isEmpty() || !rightModiDate)
        return;
    const QString shown = redatePending(n);
    btnSearch2Click();
    selectPending(shown);
}

QString DocWindow::redatePending(const QString& n)
{
    if (m_pending.redate)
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
    d->dateSaveFlag.clear();
    d->setDocument(n, pendingField(m_pending.dateColumn));
    runModal(*d);
    const bool save = d->dateSaveFlag == QLatin1String("1");
    d->dateSaveFlag.clear();
    if (!save)
        return n;
    try {
        return m_pending.redate(n, d->number(), d->date());
    } catch (const DbError& e) {
        // Approved or deleted meanwhile: the list is refreshed on what is there now.
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return n;
    }
}

void DocWindow::btnViewClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    if (setPrinPara(n, QStringLiteral("2")))
        runReport(report, false);
}

void DocWindow::btnPrintListClick()
{
    if (Q_Shdj.rowCount() == 0 || !btnPrintList->isEnabled())
        return;
    ListReport setup = m_pending.list;
    setup.rightNote = QStringLiteral("打印时间：") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (m_pending.listCount)
        setup.footer = {QStringLiteral("记录数：") + QString::number(Q_Shdj.rowCount())};
    Report list = buildListReport(setup);
    QVariantList params;
    QSqlQuery q(dm()->ADOConn());
    openQuery(q, m_pending.listSql(tpartner2->text(), tkey2->text(), &params), params);
    list.data = ReportData::fromQuery(q);
    runReport(list, false);
}

void DocWindow::btnExportClick() { exportGrid(gridShdj, m_pending.exportTitle); }

void DocWindow::btnAddSpClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("新增商品")))
        return;
    if (pendingNumber().isEmpty())
        return;
    addGoods(pendingHandOff());
    updateCheckShdjYfje();
}

void DocWindow::btnModiSpClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("修改商品")))
        return;
    const int row = currentRow(gridShsp);
    if (pendingNumber().isEmpty() || row < 0)
        return;
    HandOff h = pendingHandOff();
    h.curGoodsSn = sqlText(cell(Q_Shsp, row, m_pending.lineGoodsColumn));
    h.rowId = cell(Q_Shsp, row, m_pending.lineIdColumn).toLongLong();
    editLine(h);
    updateCheckShdjYfje();
}

bool DocWindow::deletePendingLine(qint64 id, const QString& number)
{
    if (m_pending.removeLine)
        return m_pending.removeLine(id, number);
    return docDeletePendingLine(m_kind, id, number, [this](const QString& n) { recomputePending(n); });
}

void DocWindow::recomputePending(const QString& number)
{
    if (m_pending.recompute)
        m_pending.recompute(number);
}

void DocWindow::btnDelSpClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("删除商品")))
        return;
    const QString n = pendingNumber();
    if (n.isEmpty() || Q_Shsp.rowCount() == 0)
        return;
    if (!ask(QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    bool gone = false;
    guard([&] { gone = deletePendingLine(currentPendingLineId(), n); });
    btnSearch2Click();
    if (!gone)
        selectPending(n);
}

void DocWindow::showPartnerFilter(const QString& text)
{
    chkAllPartners->setChecked(false);
    panelPartner2->showUnder(tpartner2, cxTab2, text);
}

void DocWindow::choosePartnerFilter()
{
    const int row = panelPartner2->currentRow();
    if (row < 0)
        return;
    tpartner2->setText(panelPartner2->text(row, 1));
    panelPartner2->hide();
    btnSearch2Click();
}

void DocWindow::allPartnersClick()
{
    tpartner2->setText(m_kind.allPartners());
    panelPartner2->hide();
    btnSearch2Click();
}

// ---------------------------------------------------------------- keys and closing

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
    if (panelPartner && panelPartner->isVisible()) {
        if (key == Qt::Key_F9) {
            if (panelPartner->modify && panelPartner->modify->isVisible() && panelPartner->onModify)
                guard(panelPartner->onModify);
        } else if (key == Qt::Key_F8) {
            if (panelPartner->add && panelPartner->add->isVisible() && panelPartner->onAdd)
                guard(panelPartner->onAdd);
        } else if (key == Qt::Key_F5) {
            if (panelPartner->onChoose)
                guard(panelPartner->onChoose);
        } else if (key == Qt::Key_F2) {
            panelPartner->search->setFocus();
        } else {
            panelPartner->hide();
        }
        return;
    }
    if (panelPartner2 && panelPartner2->isVisible()) {
        if (key == Qt::Key_F5) {
            if (panelPartner2->onChoose)
                guard(panelPartner2->onChoose);
        } else if (key == Qt::Key_Escape) {
            panelPartner2->hide();
        }
        return;
    }
    if (key == Qt::Key_F2) {
        if (cxTab && cxTab->currentIndex() == 0)
            guard([this] { btnAddClick(); });
        else if (queryTab && cxTab->currentWidget() == queryTab)
            guard([this] { queryTab->search(); });
        else
            guard([this] { btnSearch2Click(); });
    } else if (key == Qt::Key_F5) {
        // As a click would: never through a disabled button, nor from another tab than the entry.
        if (btnOK->isEnabled() && btnOK->isVisibleTo(this))
            btnOKClick();
    } else if (key == Qt::Key_Escape) {
        reject();
    }
}

void DocWindow::reject()
{
    if (lineCount() > 0) {
        const Prompt::Answer a = Prompt::yesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"), Prompt::kInfoTitle, this);
        if (a == Prompt::Answer::Cancel)
            return;
        if (a == Prompt::Answer::Yes) {
            // The window closes even when the save stops at a check; the lines stay for next time.
            btnOKClick();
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
    if (panelPartner2)
        panelPartner2->hide();
    QDialog::reject();
}

// ---------------------------------------------------------------- approval dialog

TF_DocCheck::TF_DocCheck(const DocCheckSetup& setup, QWidget* parent) : KeyedDialog(parent), m_setup(setup)
{
    setWindowTitle(QStringLiteral("单据审核确认"));
    auto* box = new QGroupBox(QStringLiteral("待审核单据信息"), this);
    auto* g = new QGridLayout(box);
    int row = 0;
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
    m_amountWidgets << line(setup.payable, lyfje, yuan) << lyfje << yuan;
    tsfje = new CurrencyEdit(box);
    tsfje->setObjectName(QStringLiteral("tsfje"));
    m_amountWidgets << line(setup.paid, tsfje) << tsfje;
    comJsfs = makeCombo(box, "comJsfs");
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
    number = n;
    tnote->clear();
    setJsfsCombo(comJsfs, m_setup.jsfsTag);
    fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    setJeEdit(tsfje);
    tsfje->setMaxInputLength(9);
    QSqlQuery& q = openSelect(m_setup.selectSql, {n});
    if (q.next()) {
        for (auto [label, column] : std::initializer_list<std::pair<QLabel*, int>>{
                 {ljsn, 0}, {lrq, 1}, {lpartner, 2}, {lck, 3}, {luser, 4}, {laname, 5}, {ldjh2, 7}})
            label->setText(sqlText(q.value(column)));
        lyfje->setText(formatJe(q.value(6).toDouble()));
        tsfje->setValue(q.value(8).toDouble());
        comJsfs->setCurrentIndex(q.value(9).toInt());
        comYhzh->setCurrentIndex(comYhzh->findText(sqlText(q.value(10))));
        tnote->setText(sqlText(q.value(11)));
        ckSn = sqlText(q.value(12));
    }
    q.finish();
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
    a.jsfs = comJsfs->currentIndex() < 0 ? 1 : comJsfs->currentIndex();
    a.sfje = tsfje->value();
    a.kmmc = comYhzh->currentText();
    a.note = tnote->text();
    const DocOutcome o =
        m_setup.approve ? m_setup.approve(number, a)
                        : answering([&](const ApprovalRequest& r) { return approveDocument(m_setup.kind, number, r); }, {.confirmed = &a},
                                    [this](const QString& question) { return Prompt::yesNo(question, Prompt::kInfoTitle, this); });
    if (o.result == DocResult::Refused)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    if (o.result == DocResult::Failed)
        Prompt::error(o.message, Prompt::kSystemTitle, this);
    if (o.result != DocResult::Done && o.result != DocResult::AlreadyDone)
        return o.result;
    if (o.result == DocResult::AlreadyDone && !m_setup.alreadyApproved.isEmpty())
        Prompt::info(m_setup.alreadyApproved.arg(number), Prompt::kSystemTitle, this);
    accept();
    return o.result;
}
