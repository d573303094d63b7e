/*
 * Runs a two-tab document dialog and the partner list that floats over its tabs. The panel turns
 * search text into a query on the model it was given and leaves choosing, adding and modifying to
 * callbacks that the window assigns. Keys go to a visible panel first and reach the window's own
 * actions when no panel is open. Work started from the menus, and most of that started by keys,
 * runs through guard, which turns a database error into a message. Closing ends in reject, which
 * settles unsaved lines before the dialog goes away.
 */
#include "core/docwindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/dcomm.h"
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
    // A QLabel is a QFrame too, so the selector carries the object name; without it the labels
    // inside the panel would get the border as well.
    setStyleSheet(QStringLiteral("QFrame#%1 { background:#f6f9fc; border:1px solid #6c8ebf; }").arg(name));
    // A child that is not hidden explicitly would appear together with its parent; the panel has
    // to wait for showUnder.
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
        // The callback is looked up at the click, so the window may assign it after construction;
        // while it is unset the button does nothing.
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

    // Push buttons in a dialog are auto-default, and Enter would click the focused one. The loop
    // has to follow the creation of add and modify, or it would miss them.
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

// Columns, table and `where` go into the statement as they stand, while the typed text is bound.
// The search is appended with `and`, so `where` must not be empty and a top-level `or` in it needs
// its own brackets. At least one search column must be named, or the appended brackets would be
// empty.
void PartnerLookupPanel::filter(const QString& text)
{
    QString sql = QStringLiteral("select ") + m_spec.columns + QStringLiteral(" from ") + m_spec.table + QStringLiteral(" where ")
                  + m_spec.where;
    QVariantList params;
    const QString key = text.trimmed().toUpper();
    // The key is already upper-case here, so an entry of everyoneTexts that holds lower-case Latin
    // letters would not match.
    if (!key.isEmpty() && !m_spec.everyoneTexts.contains(key)) {
        QStringList tests;
        const QString like = QStringLiteral("%") + key + QStringLiteral("%");
        for (const QString& c : m_spec.searchUpper)
            tests << QStringLiteral("upper(coalesce(") + c + QStringLiteral(",'')) like ?");
        for (const QString& c : m_spec.searchPlain)
            tests << QStringLiteral("coalesce(") + c + QStringLiteral(",'') like ?");
        // Placeholders are positional, one per tested column: with two upper-case and three plain
        // columns, "ab " binds "%AB%" five times.
        for (int i = 0; i < tests.size(); ++i)
            params << like;
        sql += QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QStringLiteral(")");
    }
    openQuery(*m_model, sql + QStringLiteral(" order by id"), params);
    applyGridColumns(grid, m_model, m_spec.grid);
    if (!m_spec.emptyText.isEmpty()) {
        // The label is built on the first filter that needs it and afterwards merely shown or
        // hidden by the row count.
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
    // mapTo needs `tab` to be an ancestor of `anchor`, and move counts from the panel's parent, so
    // that parent should be `tab`. An anchor 24 high at (100, 40) puts the panel at (100, 64).
    move(anchor->mapTo(tab, QPoint(0, anchor->height())));
    raise();
    show();
    {
        // Blocked so that a slot connected to the field's textChanged does not query once more
        // before the explicit filter below.
        const QSignalBlocker b(search);
        search->setText(text);
    }
    filter(text);
    if (m_model->rowCount() > 0)
        grid->view()->selectRow(0);
}

// With rows but no current cell the answer is 0, so choosing right after a search takes the first
// partner.
int PartnerLookupPanel::currentRow() const
{
    if (m_model->rowCount() == 0)
        return -1;
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// `column` is the position in the spec's select list; reordering that list shifts what callers
// read.
QString PartnerLookupPanel::text(int row, int column) const
{
    return sqlText(m_model->data(m_model->index(row, column), Qt::EditRole));
}

// ---------------------------------------------------------------- window

DocWindow::DocWindow(const DocKind& kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    runModal = [](QDialog& d) { return d.exec(); };
    runReport = [this](const Report& r, bool print) {
        if (print)
            return printReport(r, this, true);
        // A preview answers false, so a caller cannot take it for a finished print.
        previewReport(r, this);
        return false;
    };
}

// Only DbError is caught, other exceptions pass through. Nothing is rolled back here: work that
// must happen completely or not at all brings its own transaction.
void DocWindow::guard(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

// Call it once both pages hold their buttons, since the auto-default loop reaches just those that
// exist by then. The order of the tabs matters: the handler below takes index 1 as the pending
// tab, and keyPressEvent takes index 0 as the entry tab.
void DocWindow::setUpTabs(QWidget* entry, const QString& entryCaption, QWidget* pending, const QString& pendingCaption)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    cxTab = new QTabWidget(this);
    cxTab->setObjectName(QStringLiteral("cxTab"));
    cxTab1 = entry;
    cxTab2 = pending;
    cxTab->addTab(cxTab1, entryCaption);
    cxTab->addTab(cxTab2, pendingCaption);
    outer->addWidget(cxTab);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1)
            guard([this] { pendingSearch(); });
    });
}

// Either pointer may be null; the key handling and reject test them before use.
void DocWindow::setLookupPanels(PartnerLookupPanel* entry, PartnerLookupPanel* pending)
{
    m_entryPanel = entry;
    m_pendingPanel = pending;
}

QString DocWindow::barcodePanelCaption(bool shown)
{
    return shown ? QStringLiteral("隐藏条码输入面板(&Z)") : QStringLiteral("显示条码输入面板(&Z)");
}

void DocWindow::setUpGridMenu(DataGrid* grid, QMenu* menu, const std::function<void()>& prepare)
{
    // The view emits customContextMenuRequested only under this policy.
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid->view(), &QWidget::customContextMenuRequested, this, [=](const QPoint& p) {
        if (prepare)
            prepare();
        // A scroll area reports the position in viewport coordinates, so it is the viewport that
        // maps it to the screen; mapping from the view would be off by the headers.
        menu->popup(grid->view()->viewport()->mapToGlobal(p));
    });
}

void DocWindow::setUpEntryMenu(DataGrid* grid, QWidget* barcodePanel, const EntryMenuCaptions& c, const std::function<void()>& add,
                               const std::function<void()>& modify, const std::function<void()>& remove,
                               const std::function<void()>& print, const std::function<void()>& preview)
{
    auto* menu = new QMenu(this);
    // The function is copied into the action, because the references passed in may be gone by the
    // time the item is clicked.
    auto guarded = [this](const std::function<void()>& f) { return [this, f] { guard(f); }; };
    menu->addAction(c.add, this, guarded(add));
    QAction* modiAct = menu->addAction(c.modify, this, guarded(modify));
    QAction* delAct = menu->addAction(c.remove, this, guarded(remove));
    QMenu* printMenu = menu->addMenu(c.print);
    printMenu->addAction(c.printItem, this, guarded(print));
    printMenu->addAction(c.previewItem, this, guarded(preview));
    menu->addSeparator();
    QAction* toggle = menu->addAction(barcodePanelCaption(true), this, [barcodePanel] { barcodePanel->setVisible(!barcodePanel->isVisible()); });
    // State is worked out at each opening, so rows added or removed and a panel toggled elsewhere
    // need no extra update of the menu.
    setUpGridMenu(grid, menu, [=] {
        const bool lines = grid->model() && grid->model()->rowCount() > 0;
        modiAct->setEnabled(lines);
        delAct->setEnabled(lines);
        printMenu->setEnabled(lines);
        toggle->setText(barcodePanelCaption(barcodePanel->isVisible()));
    });
}

bool DocWindow::exportGrid(DataGrid* grid, const QString& title, const QString& fileStem)
{
    if (!grid->model() || grid->model()->rowCount() == 0)
        return false;
    return grid->exportToExcel(title, this, fileStem);
}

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
    // While this panel is open it consumes all five keys, even those without a callback: F5
    // chooses a partner and cannot save the document underneath.
    if (m_entryPanel && m_entryPanel->isVisible()) {
        if (key == Qt::Key_F9) {
            if (m_entryPanel->modify && m_entryPanel->modify->isVisible() && m_entryPanel->onModify)
                guard(m_entryPanel->onModify);
        } else if (key == Qt::Key_F8) {
            if (m_entryPanel->add && m_entryPanel->add->isVisible() && m_entryPanel->onAdd)
                guard(m_entryPanel->onAdd);
        } else if (key == Qt::Key_F5) {
            if (m_entryPanel->onChoose)
                guard(m_entryPanel->onChoose);
        } else if (key == Qt::Key_F2) {
            m_entryPanel->search->setFocus();
        } else {
            m_entryPanel->hide();
        }
        return;
    }
    // F2, F8 and F9 have no action here but are still consumed, so they do not reach the tab
    // behind the panel.
    if (m_pendingPanel && m_pendingPanel->isVisible()) {
        if (key == Qt::Key_F5) {
            if (m_pendingPanel->onChoose)
                guard(m_pendingPanel->onChoose);
        } else if (key == Qt::Key_Escape) {
            m_pendingPanel->hide();
        }
        return;
    }
    // With no panel open F8 and F9 do nothing, and F5 saves the entry whichever tab is shown.
    if (key == Qt::Key_F2) {
        if (cxTab && cxTab->currentIndex() == 0)
            guard([this] { entryAddGoods(); });
        else
            guard([this] { pendingSearch(); });
    } else if (key == Qt::Key_F5) {
        entrySave();
    } else if (key == Qt::Key_Escape) {
        reject();
    }
}

// Esc and the title bar's close button both arrive here, as QDialog turns a close into reject. An
// entry without lines closes unasked.
void DocWindow::reject()
{
    if (lineCount() > 0) {
        const Prompt::Answer a = Prompt::yesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"), Prompt::kInfoTitle, this);
        if (a == Prompt::Answer::Cancel)
            return;
        if (a == Prompt::Answer::Yes) {
            // The window closes even when the save stops at a check; the lines stay for next time.
            entrySave();
        } else {
            try {
                docDiscardEntry(m_kind, number());
            } catch (const DbError& e) {
                // If the lines cannot be deleted the window stays open, so the operator can try
                // again or choose otherwise.
                Prompt::error(e.message(), Prompt::kSystemTitle, this);
                return;
            }
        }
    }
    // The dialog object may be shown again after closing; a panel left visible would then reappear
    // over the tab.
    if (m_entryPanel)
        m_entryPanel->hide();
    if (m_pendingPanel)
        m_pendingPanel->hide();
    QDialog::reject();
}
