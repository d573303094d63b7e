/*
 * Builds and runs a query tab from a QueryTabSetup: a row of criteria, a row of buttons and one
 * stacked panel per view, with a paged list and, where the view asks for it, a second grid for the
 * list's current row. search() packs the criteria into a QueryPeriod, gives it to the current
 * view's select function and selects the first row; showDetail() passes that row's values to the
 * second select. m_view indexes both m_setup.views and m_views, so the two must keep the same
 * order. Clicks and row changes reach their work through run(), which applies the window's guard.
 * Preview, report output and export are hooks tested at the moment of use, so the window can set
 * them after construction.
 */
#include "core/doc/docquery.h"

#include <QBrush>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "core/values.h"

namespace {

// Column positions, not names, are what the model sums by. With sum flags false, true, true the
// result is 1, 2.
QList<int> summedColumns(const QList<GridColumn>& columns)
{
    QList<int> out;
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).sum)
            out << i;
    return out;
}

// The model stays owned by the caller; the grid belongs to its parent widget. Views share the same
// object names, so reach a particular grid through grid(view) or detailGrid(view) rather than by
// name.
DataGrid* makeGrid(QWidget* parent, PagedQueryModel* model, const QList<GridColumn>& columns, const char* name)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    setupGridColumns(g, columns);
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sizing a column to its contents measures at most one page of rows, however long the list is.
    g->view()->horizontalHeader()->setResizeContentsPrecision(PagedQueryModel::kPageSize);
    model->setSummedColumns(summedColumns(columns));
    return g;
}

// A list whose cells may take a colour of the kind's from their row.
class QueryListModel : public PagedQueryModel {
public:
    std::function<QColor(int, const QueryCell&)> foreground;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (role == Qt::ForegroundRole && foreground && index.isValid()) {
            // The colour rule reads its row through the base class with EditRole, so it sees
            // stored values rather than display text and does not come back into this override.
            const QColor c = foreground(index.column(), [&](int column) {
                return PagedQueryModel::data(this->index(index.row(), column), Qt::EditRole);
            });
            // An invalid colour falls through to the base class, which keeps whatever foreground
            // the grid would have had.
            if (c.isValid())
                return QBrush(c);
        }
        return PagedQueryModel::data(index, role);
    }
};

}  // namespace

DocQueryTab::DocQueryTab(const QueryTabSetup& setup, QWidget* parent) : QWidget(parent), m_setup(setup)
{
    setObjectName(QStringLiteral("cxTab3"));
    auto* v = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* choice = new QButtonGroup(this);
    // The button id is the view's index, which idClicked later passes straight to setView().
    for (int i = 0; i < setup.views.size(); ++i) {
        auto* rb = new QRadioButton(setup.views.at(i).caption, this);
        rb->setObjectName(QStringLiteral("rbView%1").arg(i));
        rb->setChecked(i == 0);
        choice->addButton(rb, i);
        rbViews << rb;
    }
    const auto addViews = [&] {
        for (QRadioButton* rb : rbViews)
            top->addWidget(rb);
        top->addSpacing(12);
    };
    if (setup.viewsFirst)
        addViews();
    top->addWidget(new QLabel(setup.dateCaption, this));
    tdate1 = makeDateEdit(this, "tdate1", QDate::currentDate());
    tdate2 = makeDateEdit(this, "tdate2", QDate::currentDate());
    top->addWidget(tdate1);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(tdate2);
    btnPeriod = makePeriodButton(this, tdate1, tdate2, [this] { run([this] { search(); }); });
    top->addWidget(btnPeriod);
    if (!setup.viewsFirst) {
        top->addSpacing(12);
        addViews();
    }
    if (setup.warehouseBox) {
        comCk3 = new QComboBox(this);
        comCk3->setObjectName(QStringLiteral("comCk3"));
        top->addWidget(new QLabel(QStringLiteral("收货仓库："), this));
        top->addWidget(comCk3);
    }
    if (setup.partnerBox) {
        comPartner3 = new QComboBox(this);
        comPartner3->setObjectName(QStringLiteral("comPartner3"));
        comPartner3->setMinimumWidth(140);
        top->addWidget(new QLabel(QStringLiteral("供货商："), this));
        top->addWidget(comPartner3);
    }
    lkey = new QLabel(this);
    tkey = makeEdit(this, "tkey3", 50, isSwallowedKey);
    tkey->setToolTip(setup.keyToolTip);
    bool keyed = false;
    // One key box serves all views, so a single view with a caption is enough to show it. With
    // captions "" and "单号" the box is there in both views, with an empty label in the first.
    for (const QueryViewSetup& view : setup.views)
        keyed = keyed || !view.keyCaption.isEmpty();
    top->addWidget(lkey);
    top->addWidget(tkey, 1);
    lkey->setVisible(keyed);
    tkey->setVisible(keyed);
    // Without the key box nothing else in the row stretches, so a spacer takes its place and keeps
    // the search button at the right.
    if (!keyed)
        top->addStretch(1);
    btnSearch = makeButton(this, "btnSearch3", QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch);
    if (!setup.filters.isEmpty()) {
        btnFilter = makeButton(this, "btnFilter", setup.filterCaption);
        auto* menu = new QMenu(btnFilter);
        for (const QueryFilter& f : setup.filters) {
            if (f.caption.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(f.caption, this, [this, value = f.value] { run([this, value] { setFilter(value); }); });
        }
        btnFilter->setMenu(menu);
        top->addWidget(btnFilter);
    }
    v->addLayout(top);

    auto* bar = new QHBoxLayout;
    btnView = makeButton(this, "btnView3", QStringLiteral("查看单据"));
    btnAdvanced = makeButton(this, "btnAdvanced", QStringLiteral("高级查询"));
    btnPrint = makeButton(this, "btnPrint3", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport3", QStringLiteral("导出"));
    btnUnChk = makeButton(this, "btnUnChk", QStringLiteral("取消审核"));
    btnExit = makeButton(this, "btnExit3", QStringLiteral("退出"));
    // All six buttons are created whatever the setup lists, so the public pointers are valid even
    // for those left out. Hiding them explicitly is what makes isHidden() true for them, and
    // printing and the context menus test that.
    m_buttons = {btnView, btnAdvanced, btnPrint, btnExport, btnUnChk, btnExit};
    for (QPushButton* b : m_buttons)
        b->hide();
    // A button the setup leaves out stays hidden; a hidden button leaves no gap.
    for (const QueryButton& b : setup.buttons) {
        QPushButton* button = nullptr;
        switch (b.role) {
        case QueryButton::View: button = btnView; break;
        // Advanced needs both its place in the button list and setup.advanced; with the flag off
        // it stays hidden even when listed.
        case QueryButton::Advanced: button = setup.advanced ? btnAdvanced : nullptr; break;
        case QueryButton::Print: button = btnPrint; break;
        case QueryButton::Export: button = btnExport; break;
        case QueryButton::Unapprove: button = btnUnChk; break;
        case QueryButton::Exit: button = btnExit; break;
        case QueryButton::Stretch: bar->addStretch(1); break;
        case QueryButton::Own:
            button = makeButton(this, b.objectName, b.caption);
            if (b.click)
                connect(button, &QPushButton::clicked, this, [this, click = b.click] { run(click); });
            // Joining m_buttons lets a context menu item find this button by its object name.
            m_buttons << button;
            break;
        }
        if (button) {
            bar->addWidget(button);
            button->show();
        }
    }
    v->addLayout(bar);

    m_panels = new QStackedWidget(this);
    v->addWidget(m_panels, 1);
    for (int i = 0; i < setup.views.size(); ++i) {
        const QueryViewSetup& s = setup.views.at(i);
        auto* panel = new QWidget(m_panels);
        auto* pv = new QVBoxLayout(panel);
        pv->setContentsMargins(0, 0, 0, 0);
        View view;
        auto list = std::make_unique<QueryListModel>();
        list->foreground = s.foreground;
        view.model = std::move(list);
        view.model->setReadWhole(s.readWhole);
        // A year of documents counts and sums after its first page shows, on the side connection.
        view.model->setSummaryDeferred(true);
        view.grid = makeGrid(panel, view.model.get(), s.columns, "gridQuery");
        view.grid->view()->setToolTip(s.toolTip);
        pv->addWidget(view.grid, 3);
        if (s.detail) {
            auto* mid = new QHBoxLayout;
            view.detailLabel = new QLabel(s.detailCaption, panel);
            // With caption and value in one label, that label takes the whole width; otherwise the
            // caption keeps its natural width and the value label beside it takes the rest.
            mid->addWidget(view.detailLabel, s.detailInCaption ? 1 : 0);
            if (!s.detailInCaption) {
                view.detailValue = new QLabel(panel);
                view.detailValue->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
                mid->addWidget(view.detailValue, 1);
            }
            pv->addLayout(mid);
            view.detailModel = std::make_unique<PagedQueryModel>();
            view.detailGrid = makeGrid(panel, view.detailModel.get(), s.detailColumns, "gridQueryDetail");
            pv->addWidget(view.detailGrid, 2);
            // The view has its selection model only once makeGrid() has set the data model.
            // Setting another model on the view later would create a new selection model and leave
            // this connection behind.
            connect(view.grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                    [this] { run([this] { showDetail(); }); });
            // The number is the row's under the list: a double click there previews it too.
            if (s.numberColumn < 0)
                connect(view.detailGrid->view(), &QTableView::doubleClicked, this, [this] { run([this] { btnViewClick(); }); });
        }
        m_panels->addWidget(panel);
        // A double click previews the document of the row (of the row under it where the view says so).
        connect(view.grid->view(), &QTableView::doubleClicked, this, [this] { run([this] { btnViewClick(); }); });
        // The list's menu does not open over an empty list. The menu of the grid below does open
        // there, but with its items disabled.
        view.menu = setUpMenu(view.grid, s.menu, true);
        if (view.detailGrid)
            setUpMenu(view.detailGrid, s.detailMenu, false);
        // Moving the View into the vector is harmless to the grids: the models live on the heap,
        // so the pointers the grids hold stay the same. The connections above capture the tab, not
        // this local View.
        m_views.push_back(std::move(view));
    }

    connect(choice, &QButtonGroup::idClicked, this, [this](int id) { run([this, id] { setView(id); }); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { run([this] { search(); }); });
    connect(btnView, &QPushButton::clicked, this, [this] { run([this] { btnViewClick(); }); });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { run([this] { btnAdvancedClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { run([this] { btnPrintClick(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { run([this] { btnExportClick(); }); });
    connect(btnUnChk, &QPushButton::clicked, this, [this] {
        if (unapprove)
            run(unapprove);
    });
    connect(tkey, &QLineEdit::returnPressed, this, [this] { run([this] { search(); }); });
    // The first view waits for the tab to be shown: a window being built has no criteria yet.
    m_panels->setCurrentIndex(0);
    if (!setup.views.isEmpty())
        lkey->setText(setup.views.front().keyCaption);
}

// Calls can nest: selecting a row inside a guarded search() fires currentRowChanged, which enters
// here again for showDetail(). A guard has to cope with that.
void DocQueryTab::run(const std::function<void()>& work)
{
    if (guard)
        guard(work);
    else
        work();
}

// Gives -1 for an empty grid and row 0 when there are rows but none is current, so callers need
// only test for a negative result.
int DocQueryTab::currentRow(const DataGrid* grid)
{
    const QAbstractItemModel* m = grid->model();
    if (!m || m->rowCount() == 0)
        return -1;
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// Values are in column order, so the detail selects and label functions pick them by the list's
// column index.
QVariantList DocQueryTab::rowValues(const PagedQueryModel& m, int row)
{
    QVariantList values;
    for (int c = 0; c < m.columnCount(); ++c)
        values << m.data(m.index(row, c), Qt::EditRole);
    return values;
}

void DocQueryTab::resetPeriod()
{
    const QDate today = QDate::currentDate();
    // Only the year and month of the shifted date are used, so a shortened month does no harm. On
    // 2024-03-31 with one month back, addMonths gives 2024-02-29 and the period becomes 2024-02-01
    // to 2024-03-31.
    const QDate first = today.addMonths(-m_setup.periodMonthsBack);
    setPeriod(QDate(first.year(), first.month(), 1), today);
}

// The choice stays in m_filter for later searches; neither tabShown() nor setView() resets it
// itself, clearFilter() does.
void DocQueryTab::setFilter(const QString& value)
{
    m_filter = value;
    search();
}

void DocQueryTab::clearLists()
{
    for (View& v : m_views) {
        v.model->clear();
        if (v.detailModel)
            v.detailModel->clear();
    }
}

// Looks through the button row, hidden buttons included, and gives null for an unknown name. The
// search and filter buttons are not in m_buttons and so are not found here.
QPushButton* DocQueryTab::button(const QString& objectName) const
{
    for (QPushButton* b : m_buttons)
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

QMenu* DocQueryTab::setUpMenu(DataGrid* grid, const QList<QueryMenuItem>& items, bool needsRows)
{
    if (items.isEmpty())
        return nullptr;
    auto* menu = new QMenu(this);
    for (const QueryMenuItem& item : items) {
        QAction* a = menu->addAction(item.caption);
        connect(a, &QAction::triggered, this, [this, item] {
            if (!item.button.isEmpty()) {
                // The button is looked up at each trigger, and click() does nothing on a disabled
                // button, so the item cannot get past the button's own state.
                if (QPushButton* b = button(item.button))
                    b->click();
            } else if (item.action) {
                run(item.action);
            }
        });
    }
    // Each item follows its button, or its own test of the current row, as the menu shows.
    connect(menu, &QMenu::aboutToShow, this, [this, grid, items, menu] {
        const bool rows = grid->model() && grid->model()->rowCount() > 0;
        // Each item added exactly one action, in order, so actions and items share an index.
        // Adding a separator or another action to this menu would shift the pairing.
        const QList<QAction*> actions = menu->actions();
        for (int i = 0; i < items.size(); ++i) {
            const QueryMenuItem& item = items.at(i);
            // An item whose button name finds nothing is treated like one without a button: it
            // shows and works only if it has an action of its own.
            QPushButton* b = item.button.isEmpty() ? nullptr : button(item.button);
            bool enabled = false;
            if (b)
                enabled = rows && b->isEnabled();
            else if (item.action)
                run([&] { enabled = rows && (!item.enabled || item.enabled()); });
            // isHidden() tells whether the button itself was hidden, which holds even while the
            // tab is not on screen.
            actions.at(i)->setVisible(b ? !b->isHidden() : bool(item.action));
            actions.at(i)->setEnabled(enabled);
        }
    });
    QTableView* view = grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [grid, menu, needsRows](const QPoint& p) {
        if (needsRows && !(grid->model() && grid->model()->rowCount() > 0))
            return;
        // For a table view the requested point is relative to the viewport, not to the widget with
        // its headers, hence the mapping from there.
        menu->popup(grid->view()->viewport()->mapToGlobal(p));
    });
    return menu;
}

void DocQueryTab::setPeriod(const QDate& from, const QDate& to)
{
    tdate1->setDate(from);
    tdate2->setDate(to);
}

// Reads the boxes afresh at each call and keeps no copy, so the list, the grid under it and the
// printed dates each follow what the boxes hold when they are made.
QueryPeriod DocQueryTab::period() const
{
    QueryPeriod p;
    p.from = day(tdate1->date());
    p.to = day(tdate2->date()) + QStringLiteral(" 23:59:59");
    // isVisibleTo(this) asks whether the box would show along with the tab. A typed key therefore
    // counts while the tab is hidden, and is dropped when the setup has no key box.
    p.key = tkey->isVisibleTo(this) ? tkey->text().trimmed() : QString();
    p.filter = m_filter;
    if (comCk3) {
        const QString ck = getComboSn(comCk3, comCk3->currentIndex());
        // The code "-1" stands for no restriction and is passed on as an empty string; any other
        // code goes through unchanged.
        p.warehouse = ck == QLatin1String("-1") ? QString() : ck;
    }
    if (comPartner3) {
        const QString sn = getComboSn(comPartner3, comPartner3->currentIndex());
        p.partner = sn == QLatin1String("-1") ? QString() : sn;
    }
    return p;
}

// Criteria are put in place before setView(0), because that call runs the search which reads them.
void DocQueryTab::tabShown()
{
    if (m_setup.resetPeriodOnShow)
        resetPeriod();
    tkey->clear();
    // Refilled each time, so a warehouse or supplier added meanwhile is offered.
    if (comCk3) {
        fillOperatorWarehouses(comCk3, QStringLiteral("所有仓库"));
        // With no warehouse to offer the combo has no current entry, hence -1 rather than 0.
        comCk3->setCurrentIndex(comCk3->count() > 0 ? 0 : -1);
    }
    if (comPartner3) {
        fillComboSn(comPartner3, QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_name"), QStringLiteral("ghs_sn"), QStringLiteral("id"),
                    QStringLiteral("全部供货商"));
        comPartner3->setCurrentIndex(0);
    }
    setView(0);
}

// An index out of range is pulled to the nearest view: with three views, 5 becomes 2 and -1
// becomes 0. The setup must hold at least one view.
void DocQueryTab::setView(int index)
{
    m_view = qBound(0, index, int(m_views.size()) - 1);
    // setChecked() does not emit idClicked, so marking the radio button from code does not call
    // setView() again.
    if (m_view < rbViews.size())
        rbViews.at(m_view)->setChecked(true);
    m_panels->setCurrentIndex(m_view);
    lkey->setText(m_setup.views.at(m_view).keyCaption);
    // Criteria left from the previous view have to go before the search, or they would narrow the
    // new view's list.
    if (clearCriteria)
        clearCriteria();
    search();
}

// The first row is selected before the detail is filled, since showDetail() works from the current
// row.
void DocQueryTab::search()
{
    const QueryViewSetup& s = m_setup.views.at(m_view);
    View& v = m_views.at(m_view);
    v.model->setQuery(s.list(period()));
    applyGridColumns(v.grid, v.model.get(), s.columns);
    if (v.model->rowCount() > 0)
        v.grid->view()->selectRow(0);
    // Selecting a row can already have filled the lower grid through currentRowChanged, but an
    // empty list or an unchanged current row gives no such signal. This call covers those cases.
    showDetail();
}

// Fills the lower grid and its caption from the list's current row; a view without a detail select
// returns at once.
void DocQueryTab::showDetail()
{
    const QueryViewSetup& s = m_setup.views.at(m_view);
    View& v = m_views.at(m_view);
    if (!s.detail)
        return;
    const int row = currentRow(v.grid);
    // With no row in the list, the lower grid and its value are emptied too, so the lines of an
    // earlier document do not remain under an empty list.
    if (row < 0) {
        v.detailModel->clear();
        if (v.detailValue)
            v.detailValue->clear();
        else
            v.detailLabel->setText(s.detailCaption);
        v.detailGrid->refreshFooter();
        return;
    }
    const QVariantList values = rowValues(*v.model, row);
    // A detailText function takes precedence over the label column. value() gives an empty variant
    // for a column outside the row instead of failing.
    const QString label = s.detailText ? s.detailText(values) : sqlText(values.value(s.detailLabelColumn));
    if (v.detailValue)
        v.detailValue->setText(label);
    else
        v.detailLabel->setText(s.detailCaption + label);
    // The select gets the whole row as well as the period, so it can use columns other than the
    // one shown in the caption.
    v.detailModel->setQuery(s.detail(period(), values));
    applyGridColumns(v.detailGrid, v.detailModel.get(), s.detailColumns);
    if (v.detailModel->rowCount() > 0)
        v.detailGrid->view()->selectRow(0);
}

// When caption and value share a label, the caption's length is cut off the front: "单据详细信息：" has 7
// characters, so the value starts at position 7. A view without a lower grid gives an empty
// string.
QString DocQueryTab::detailText(int view) const
{
    const View& v = m_views.at(view);
    if (v.detailValue)
        return v.detailValue->text();
    return v.detailLabel ? v.detailLabel->text().mid(m_setup.views.at(view).detailCaption.size()) : QString();
}

QString DocQueryTab::currentNumber() const
{
    const QueryViewSetup& s = m_setup.views.at(m_view);
    const View& v = m_views.at(m_view);
    // A negative numberColumn means one list row can cover several documents, so the number is
    // taken from the current row of the lower grid, in its own column detailNumberColumn.
    const bool below = s.numberColumn < 0 && v.detailGrid;
    const DataGrid* g = below ? v.detailGrid : v.grid;
    const PagedQueryModel& m = below ? *v.detailModel : *v.model;
    const int row = currentRow(g);
    if (row < 0)
        return {};
    return sqlText(m.data(m.index(row, below ? s.detailNumberColumn : s.numberColumn), Qt::EditRole));
}

// Reads the first view whichever view is showing, unlike currentNumber(). That view's numberColumn
// must be a real column, as there is no fallback to the lower grid here.
QString DocQueryTab::currentDocument() const
{
    const View& v = m_views.front();
    const int row = currentRow(v.grid);
    return row < 0 ? QString() : sqlText(v.model->data(v.model->index(row, m_setup.views.front().numberColumn), Qt::EditRole));
}

// Double clicks come here as well as the button, so an empty list must be harmless: it gives an
// empty number and nothing is opened.
void DocQueryTab::btnViewClick()
{
    const QString n = currentNumber();
    if (!n.isEmpty() && viewDocument)
        viewDocument(n);
}

void DocQueryTab::btnAdvancedClick()
{
    // The search is repeated only when the hook reports changed criteria; otherwise the rows and
    // the selection stay as they are.
    if (advancedQuery && advancedQuery())
        search();
}

void DocQueryTab::btnPrintClick()
{
    const QueryViewSetup& s = m_setup.views.at(m_view);
    // The button's state is tested again because this public method can be called without a click.
    // A view with neither a print function nor a template has nothing to print.
    if (!btnPrint->isEnabled() || btnPrint->isHidden() || (!s.print && s.printTemplate.isEmpty()) || !runReport)
        return;
    PagedQueryModel& m = *m_views.at(m_view).model;
    Report report;
    // A named template wins over the print function. If it does not load, printing stops before
    // the report hook is called.
    if (!s.printTemplate.isEmpty()) {
        if (!loadReportTemplate(report, s.printTemplate, this))
            return;
    } else {
        ListReport setup = s.print();
        // The bracketed names are placeholders filled by the setVariable() calls below, which
        // serve built reports and templates alike.
        setup.subtitle = m_setup.dateCaption + QStringLiteral("[date1] 至 [date2]");
        setup.rightNote = QStringLiteral("打印日期：") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        setup.footer = {QStringLiteral("记录数：[ROWS]")};
        report = buildListReport(setup);
    }
    // Rows come from the view's list model, not from the grid under it.
    report.data = pagedReportData(m);
    // Our variables are the texts printed, so the dates go without the quotes of an expression.
    report.setVariable(QStringLiteral("date1"), day(tdate1->date()));
    report.setVariable(QStringLiteral("date2"), day(tdate2->date()));
    // The report is a local object, so the hook must be finished with the reference when it
    // returns.
    runReport(report);
}

void DocQueryTab::btnExportClick()
{
    const QueryViewSetup& s = m_setup.views.at(m_view);
    // The choice menu is worth showing only with a caption for it and a second grid to offer;
    // otherwise the list is exported directly.
    if (s.exportListChoice.isEmpty() || !m_views.at(m_view).detailGrid) {
        exportList(false);
        return;
    }
    QMenu m(this);
    m.addAction(s.exportListChoice, this, [this] { exportList(false); });
    m.addAction(s.exportDetailChoice, this, [this] { exportList(true); });
    // exec() waits until the menu closes, so the menu can live on the stack. Dismissing it exports
    // nothing. The point (0, height) puts it at the button's lower left corner.
    m.exec(btnExport->mapToGlobal(QPoint(0, btnExport->height())));
}

void DocQueryTab::exportList(bool detail)
{
    const View& v = m_views.at(m_view);
    // Asking for the detail in a view without one exports the list instead. Both grids go out
    // under the same exportTitle.
    DataGrid* g = detail && v.detailGrid ? v.detailGrid : v.grid;
    if (exportGrid)
        exportGrid(g, m_setup.views.at(m_view).exportTitle);
}

// Sets only what views have in common; btnPrintClick() adds the subtitle, print time and record
// count when printing.
ListReport queryListReport(const QString& title, std::vector<ListReportColumn> columns)
{
    ListReport r;
    r.title = title;
    r.columns = std::move(columns);
    r.landscape = true;
    r.stretch = false;
    return r;
}

PagedSelect documentLines(const QString& select, const QString& number)
{
    // The number is bound to the single ? rather than pasted into the text. The where part carries
    // its own keyword and leading space, while orderBy is the bare column.
    return PagedSelect{.select = select, .where = QStringLiteral(" where a.gl_djh=?"), .orderBy = QStringLiteral("a.id"), .params = {number}};
}
