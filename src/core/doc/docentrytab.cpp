/*
 * Builds the entry tab from an EntryTabSetup and connects its widgets to the window's actions.
 * buildEntryTab() first keeps the setup in m_entry, where the helpers read it, then stacks head,
 * line grid, foot, freight and invoice, and buttons from top to bottom. Signals are connected once
 * the widgets exist, and parts a kind lacks are not created, which is why several pointers are
 * tested before use. Afterwards eventFilter() shows and hides the helper buttons and the account
 * panel as focus moves, and the grid's menu is brought up to date each time it opens.
 */
#include "core/doc/docwindow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "core/ui/columnedit.h"
#include "platform/grid.h"

// The entry tab built from the parts a kind has: head, barcode panel, money and freight boxes,
// button row, partner lookup and the entry grid's menu.

namespace {

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The button takes no focus, so a click leaves the cursor in the field beside it and does not set
// off the focus handling in eventFilter().
QToolButton* dotsButton(const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("…"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Adds the widgets to the row and also to the group, so that captions and fields can later be
// treated as one block.
void addAll(QBoxLayout* row, QList<QWidget*>* group, std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets) {
        row->addWidget(w);
        *group << w;
    }
}

}  // namespace

QWidget* DocWindow::buildEntryTab(const EntryTabSetup& setup)
{
    // Must come first: buildHead(), buildMoney() and the other helpers take their setup from
    // m_entry, and approveAll() reads its kinds later.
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
    // The stretch gives the grid the height the other rows leave over.
    v->addWidget(gridLines, 1);

    // Barcode panel at the left, the kind's own fields and the amounts at the right.
    auto* foot = new QHBoxLayout;
    if (setup.barcodePanel)
        foot->addWidget(buildBarcodePanel(tab));
    foot->addStretch();
    for (QWidget* w : setup.footWidgets) {
        // The caller made these widgets; from here the tab owns them and deletes them with itself.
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
    // dateChanged also fires when code sets a different date, so dateChange() is not limited to
    // the user's own edits.
    connect(dateDoc, &QDateEdit::dateChanged, this, [this] { guard([this] { dateChange(); }); });
    connect(gridLines->view(), &QTableView::doubleClicked, this, [this] { guard([this] { btnModiClick(); }); });
    setUpEntryMenu(setup.menu);

    // Focus decides which helper buttons and panels show.
    if (comUser)
        m_userButtonFocus << comUser;
    // Fields without a helper are watched too, because focus reaching them is what hides the
    // helpers of the field just left. Widgets not watched change nothing: moving from tsfje into
    // comYhzh keeps the account panel open while an account is chosen.
    for (QWidget* w : std::initializer_list<QWidget*>{tsfje, comCk, comUser, comJsfs, dateDoc, tpartner, tnote, gridLines->view()})
        if (w)
            w->installEventFilter(this);
    return tab;
}

// Number, date, note and handler; the partner with its settlement and source number; one or two
// warehouses. The partner's part takes the first columns, the warehouses follow it.
void DocWindow::buildHead(QWidget* tab, QGridLayout* head)
{
    // Captions stand in the even columns and fields in the odd ones up to column 7; the document
    // number takes 8 and 9.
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
    // These cells are free only without the partner panel, whose field spans columns 1 to 3 of the
    // same row.
    if (!setup.secondWarehouse.isEmpty()) {
        comCk2 = makeCombo(tab, "comCk2");
        head->addWidget(caption(setup.secondWarehouse, tab), 0, 2);
        head->addWidget(comCk2, 0, 3);
    }
    // The kind combo uses the same cells of row 1 as the settlement combo further down, so a setup
    // should ask for one of the two. With a tab per kind no combo is needed.
    if (!setup.kinds.isEmpty() && !setup.tabPerKind) {
        comKind = makeCombo(tab, "comKind");
        // Entries follow the order of setup.kinds, so the index handed to switchKind() is the
        // position in that list. chopped(1) drops the last character: a word of four characters is
        // listed with its first three.
        for (const DocKind* k : setup.kinds)
            comKind->addItem(k->docWord.chopped(1));
        head->addWidget(caption(setup.kindCaption, tab), 1, 2);
        head->addWidget(comKind, 1, 3);
        // activated comes from the user's choice alone; setting the index in code does not switch
        // the kind.
        connect(comKind, &QComboBox::activated, this, [this](int i) { guard([this, i] { switchKind(i); }); });
    }
    if (setup.handler) {
        comUser = makeCombo(tab, "comUser");
        btnUser = dotsButton("btnUser", tab);
        // Hidden until eventFilter() sees focus arrive at a widget listed in m_userButtonFocus.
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
    // The settlement needs all three: a partner, amounts and a setup that asks for it. Otherwise
    // comJsfs is not made here.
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
        // Spans three columns, so the note runs on beneath the handler and the document number.
        head->addWidget(fieldRow(tab, {tnote, btnNote}), 1, 7, 1, 3);
    }
    // Spare width goes to the field columns; the captions and the number keep their natural size.
    for (int c : {1, 3, 5, 7})
        head->setColumnStretch(c, 1);
}

// The barcode panel, with its menu of hiding it and opening the editor after each scan.
QFrame* DocWindow::buildBarcodePanel(QWidget* tab)
{
    // Both the menu item and the × only hide the panel, so its contents and the tick in its menu
    // survive. The toggle in the grid's menu, where the kind has that menu, brings it back.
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
    // Return ends the input, whether typed or sent by a scanner that acts as a keyboard.
    connect(ttm, &QLineEdit::returnPressed, this, [this] { guard([this] { barcodeEnter(); }); });
    return panelTm;
}

// Payable and paid, with the account chosen beside the paid amount.
void DocWindow::buildMoney(QWidget* tab, QBoxLayout* foot)
{
    const EntryTabSetup& setup = m_entry;
    tyfje = new CurrencyEdit(tab);
    tyfje->setObjectName(QStringLiteral("tyfje"));
    // The payable amount is for display: it cannot be typed into, and without focus Tab passes
    // over it.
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
    // Kept out of m_amountWidgets because its visibility follows focus: it starts hidden, and
    // eventFilter() shows it when tsfje gets focus and csXjyh is on.
    panelYhzh = new QFrame(tab);
    panelYhzh->setObjectName(QStringLiteral("panelYhzh"));
    auto* yhRow = new QHBoxLayout(panelYhzh);
    yhRow->setContentsMargins(0, 0, 0, 0);
    yhRow->addWidget(new QLabel(setup.account, panelYhzh));
    comYhzh = makeCombo(panelYhzh, "comYhzh");
    yhRow->addWidget(comYhzh);
    auto* yhClose = new QToolButton(panelYhzh);
    yhClose->setText(QStringLiteral("×"));
    // Closes the panel for now; it opens again the next time tsfje receives focus.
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
    // Without freight boxes tyf, tbzf and chkWf are not created here, and the row holds the
    // invoice alone.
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
    // With an invoice column the edit is made from that column of the kind's header table; without
    // one a plain edit stands in its place.
    tfpno = setup.invoiceColumn.isEmpty() ? makeEdit(tab, "tfpno", 0) : columnEdit(tab, "tfpno", m_kind.header, setup.invoiceColumn, false);
    tfpno->setFixedWidth(150);
    tfpje = new CurrencyEdit(tab);
    tfpje->setObjectName(QStringLiteral("tfpje"));
    tfpje->setFixedWidth(110);
    addAll(extra, &m_invoiceWidgets, {caption(setup.invoiceNo, tab), tfpno, caption(QStringLiteral("发票金额："), tab), tfpje});
    return extra;
}

// The kind's own buttons go in at two places: afterAdd directly behind the add button, beforeSave
// to the right of the stretch, just ahead of the save button.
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
    // With a menu set, a click on the button opens the menu, and printing or previewing starts
    // from its items.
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
    // Not placed in a layout, so it needs a size of its own. It is built after the other parts of
    // the tab, which puts it above them in the stacking order.
    panelPartner = new PartnerLookupPanel(m_entry.lookup, QStringLiteral("panelPartner"), tab);
    panelPartner->resize(700, 280);
    panelPartner->onChoose = [this] { guard([this] { choosePartner(); }); };
    // textEdited reports typing only, so a partner name put into the box by code does not open the
    // lookup again.
    connect(tpartner, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { showPartnerLookup(t); }); });
    connect(panelPartner->search, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { panelPartner->filter(t); }); });
    // The button takes no focus, so eventFilter() does not run for this click and the account
    // panel has to be hidden here. The lookup then opens with an empty search text.
    connect(btnSelePartner, &QToolButton::clicked, this, [this] {
        if (panelYhzh)
            panelYhzh->hide();
        guard([this] { showPartnerLookup({}); });
    });
}

// Each watched widget that gains focus settles all the helpers at once. With focus on tnote, for
// example, btnNote appears while the account panel and btnUser go away. The event is always passed
// on to QDialog, so the widget still receives its focus normally.
bool DocWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (panelYhzh)
            panelYhzh->setVisible(watched == tsfje && isTrue(csXjyh));
        // The cast serves only to look the pointer up in the list.
        if (btnUser)
            btnUser->setVisible(m_userButtonFocus.contains(static_cast<QWidget*>(watched)));
        if (btnNote)
            btnNote->setVisible(watched == tnote);
    }
    return QDialog::eventFilter(watched, event);
}

void DocWindow::setUpEntryMenu(const EntryMenuCaptions& c)
{
    // An empty caption for adding means the kind has no entry menu.
    if (c.add.isEmpty())
        return;
    auto* menu = new QMenu(this);
    // Holds its own copy of the function, since the menu actions run long after this method has
    // returned.
    auto guarded = [this](const std::function<void()>& f) { return [this, f] { guard(f); }; };
    menu->addAction(c.add, this, guarded([this] { btnAddClick(); }));
    QAction* modiAct = menu->addAction(c.modify, this, guarded([this] { btnModiClick(); }));
    QAction* delAct = menu->addAction(c.remove, this, guarded([this] { btnDelClick(); }));
    QMenu* printMenu = menu->addMenu(c.print);
    printMenu->addAction(c.printItem, this, guarded([this] { printClick(); }));
    printMenu->addAction(c.previewItem, this, guarded([this] { previewClick(); }));
    // Stays null for a kind without a barcode panel; the code run before the menu opens tests for
    // that.
    QAction* toggle = nullptr;
    if (m_entry.barcodePanel) {
        menu->addSeparator();
        toggle = menu->addAction(barcodePanelCaption(true), this, [this] { panelTm->setVisible(!panelTm->isVisible()); });
    }
    // Runs before every opening, so the items match the present state: once the last line is
    // deleted, modify, delete and print are greyed. The toggle's text is renewed here as well,
    // because the panel can also be hidden by its own buttons. The local pointers are captured by
    // value, as they are used after this method ends.
    setUpGridMenu(gridLines, menu, [=, this] {
        const bool lines = lineCount() > 0;
        modiAct->setEnabled(lines);
        delAct->setEnabled(lines);
        printMenu->setEnabled(lines);
        if (toggle)
            toggle->setText(barcodePanelCaption(panelTm->isVisible()));
    });
}

// The caption names what a click will do, not the present state: a visible panel offers to hide
// it.
QString DocWindow::barcodePanelCaption(bool shown)
{
    return shown ? QStringLiteral("隐藏条码输入面板(&Z)") : QStringLiteral("显示条码输入面板(&Z)");
}

// Gives a grid a right-click menu, with an optional step that prepares it before each opening.
void DocWindow::setUpGridMenu(DataGrid* grid, QMenu* menu, const std::function<void()>& prepare)
{
    // Without this policy the view would not send customContextMenuRequested.
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid->view(), &QWidget::customContextMenuRequested, this, [=](const QPoint& p) {
        if (prepare)
            prepare();
        // For a scrolling view such as this one Qt gives the position in viewport coordinates, so
        // it is mapped through the viewport; mapping through the view itself would shift the menu
        // by the size of the headers. popup() returns at once, and the chosen action arrives
        // through its own connection.
        menu->popup(grid->view()->viewport()->mapToGlobal(p));
    });
}
