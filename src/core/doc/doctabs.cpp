/*
 * Gives DocWindow its pages in two steps. buildPendingTab and buildQueryTab create the tabs and
 * fill them with lambdas that call back into the window; setUpTabs or setUpKindTabs then lays them
 * out in cxTab beside the entry and refreshes a page when it becomes current. With several kinds
 * there is still a single entry widget, cxTab1, which placeEntry moves between the pages in
 * m_entryPages. switchKind changes the kind, then brings page, combo box, date and number into
 * line with it.
 */
#include "core/doc/docwindow.h"

#include <QDate>
#include <QDateEdit>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/grid.h"

// The window's tabs: the pending and query tabs wired to the window, the tab set of one kind or of
// several, and switching the entry's kind.

DocPendingTab* DocWindow::buildPendingTab(const PendingTabSetup& setup, const DocKind* kind)
{
    auto* t = new DocPendingTab(kind ? *kind : m_kind, setup, m_entry.partnerIsCustomer, this);
    // The first tab built stays the window's default. The handler in setUpTabs searches pendingTab
    // whatever tab sits at index 1, so with one kind these must be the same tab.
    if (!pendingTab)
        pendingTab = t;
    m_pendingTabs << t;
    // Turns a window action, which takes no tab argument, into a callback of this tab: actOn names
    // the tab first, then the action runs. Tab and action are captured by value because the
    // callback outlives this call.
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
    // The report runs only once setPrinPara has accepted the number; on false nothing is shown.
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
    // Push buttons in a dialog are auto-default, so Enter in a field could click one. This runs
    // after the pages are added, so that findChildren reaches their buttons too.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    // Connected last: adding the first page already emits currentChanged, which would otherwise
    // start work while the tabs are being built. The pending tab is known by its position, the
    // query tab by its widget because it is optional.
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
    // A page's index in m_entryPages is also its kind's index in m_entry.kinds, so `tabs` must
    // list the kinds in that same order.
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
        // indexOf gives -1 for a page that is no entry page. Coming back to the current kind's
        // entry, say from a query tab, skips switchKind and so keeps the entry as it was.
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
    // Adding the entry to the page's layout reparents it, which takes it off its former page. An
    // index out of range yields null and moves nothing.
    QWidget* page = m_entryPages.value(index);
    if (page && cxTab1->parentWidget() != page)
        page->layout()->addWidget(cxTab1);
}

QWidget* DocWindow::entryPage(int index) const { return m_entry.tabPerKind ? m_entryPages.value(index) : cxTab1; }

bool DocWindow::onEntryTab() const
{
    // With a tab per kind the current page only contains cxTab1, hence the ancestor test. Before
    // the tabs exist the answer is false.
    QWidget* page = cxTab ? cxTab->currentWidget() : nullptr;
    return page && (page == cxTab1 || page->isAncestorOf(cxTab1));
}

const DocKind& DocWindow::kindOf(const QString& number) const
{
    // The first kind whose prefix matches wins, so a prefix that begins another one would have to
    // stand after it in the list. A number matching none counts as the current kind's.
    for (const DocKind* k : m_entry.kinds)
        if (number.startsWith(k->prefix))
            return *k;
    return m_kind;
}

void DocWindow::switchKind(int index)
{
    if (index < 0 || index >= m_entry.kinds.size())
        return;
    // Set before anything else, since the page, the opening number and the refresh at the end all
    // depend on the new kind.
    m_kind = *m_entry.kinds.at(index);
    m_kindIndex = index;
    if (m_entry.tabPerKind && !m_entryPages.isEmpty()) {
        placeEntry(index);
        // A tab left disabled by the old entry's lines would refuse to be shown.
        for (QWidget* page : m_entryPages)
            cxTab->setTabEnabled(cxTab->indexOf(page), true);
        if (cxTab->currentWidget() != m_entryPages.at(index)) {
            // The currentChanged handler must not run for a page change made here; the switch is
            // already under way.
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
    // With the date's signals blocked nothing else records the new date, so it is noted by hand.
    m_shownDate = dateDoc->date();
    lsn->setText(docOpeningNumber(m_kind));
    kindSwitched();
    showEntryLines();
}
