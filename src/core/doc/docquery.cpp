#include "core/doc/docquery.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ui/period.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/report/report.h"

namespace {

QList<int> summedColumns(const QList<GridColumn>& columns)
{
    QList<int> out;
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).sum)
            out << i;
    return out;
}

DataGrid* makeGrid(QWidget* parent, PagedQueryModel* model, const QList<GridColumn>& columns, const char* name)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    setupGridColumns(g, columns);
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->view()->horizontalHeader()->setResizeContentsPrecision(PagedQueryModel::kPageSize);
    model->setSummedColumns(summedColumns(columns));
    return g;
}

QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

DocQueryTab::DocQueryTab(const QueryTabSetup& setup, QWidget* parent) : QWidget(parent), m_setup(setup)
{
    setObjectName(QStringLiteral("cxTab3"));
    auto* v = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(setup.dateCaption, this));
    tdate1 = makeDateEdit(this, "tdate1", QDate::currentDate());
    tdate2 = makeDateEdit(this, "tdate2", QDate::currentDate());
    top->addWidget(tdate1);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(tdate2);
    btnPeriod = makePeriodButton(this, tdate1, tdate2, [this] { run([this] { search(); }); });
    top->addWidget(btnPeriod);
    top->addSpacing(12);
    auto* choice = new QButtonGroup(this);
    for (int i = 0; i < setup.views.size(); ++i) {
        auto* rb = new QRadioButton(setup.views.at(i).caption, this);
        rb->setObjectName(QStringLiteral("rbView%1").arg(i));
        rb->setChecked(i == 0);
        choice->addButton(rb, i);
        rbViews << rb;
        top->addWidget(rb);
    }
    lkey = new QLabel(this);
    tkey = makeEdit(this, "tkey3", 50, isSwallowedKey);
    bool keyed = false;
    for (const QueryViewSetup& view : setup.views)
        keyed = keyed || !view.keyCaption.isEmpty();
    top->addSpacing(12);
    top->addWidget(lkey);
    top->addWidget(tkey, 1);
    lkey->setVisible(keyed);
    tkey->setVisible(keyed);
    if (!keyed)
        top->addStretch(1);
    btnSearch = makeButton(this, "btnSearch3", QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch);
    v->addLayout(top);

    auto* bar = new QHBoxLayout;
    btnView = makeButton(this, "btnView3", QStringLiteral("查看单据"));
    btnAdvanced = makeButton(this, "btnAdvanced", QStringLiteral("高级查询"));
    btnPrint = makeButton(this, "btnPrint3", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport3", QStringLiteral("导出"));
    btnUnChk = makeButton(this, "btnUnChk", QStringLiteral("取消审核"));
    btnExit = makeButton(this, "btnExit3", QStringLiteral("退出"));
    for (QPushButton* b : {btnView, btnAdvanced, btnPrint, btnExport, btnUnChk})
        bar->addWidget(b);
    btnAdvanced->setVisible(setup.advanced);
    bar->addStretch(1);
    bar->addWidget(btnExit);
    v->addLayout(bar);

    m_panels = new QStackedWidget(this);
    v->addWidget(m_panels, 1);
    for (int i = 0; i < setup.views.size(); ++i) {
        const QueryViewSetup& s = setup.views.at(i);
        auto* panel = new QWidget(m_panels);
        auto* pv = new QVBoxLayout(panel);
        pv->setContentsMargins(0, 0, 0, 0);
        View view;
        view.model = std::make_unique<PagedQueryModel>();
        view.grid = makeGrid(panel, view.model.get(), s.columns, "gridQuery");
        pv->addWidget(view.grid, 3);
        if (s.detail) {
            auto* mid = new QHBoxLayout;
            mid->addWidget(new QLabel(s.detailCaption, panel));
            view.detailValue = new QLabel(panel);
            view.detailValue->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
            mid->addWidget(view.detailValue, 1);
            pv->addLayout(mid);
            view.detailModel = std::make_unique<PagedQueryModel>();
            view.detailGrid = makeGrid(panel, view.detailModel.get(), s.detailColumns, "gridQueryDetail");
            pv->addWidget(view.detailGrid, 2);
            connect(view.grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                    [this] { run([this] { showDetail(); }); });
        }
        m_panels->addWidget(panel);
        // A double click previews the document of the row (of the row under it where the view says so).
        connect(view.grid->view(), &QTableView::doubleClicked, this, [this] { run([this] { btnViewClick(); }); });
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
    setView(0);
}

void DocQueryTab::run(const std::function<void()>& work)
{
    if (guard)
        guard(work);
    else
        work();
}

int DocQueryTab::currentRow(const DataGrid* grid)
{
    const QAbstractItemModel* m = grid->model();
    if (!m || m->rowCount() == 0)
        return -1;
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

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
    setPeriod(QDate(today.year(), today.month(), 1), today);
}

void DocQueryTab::setPeriod(const QDate& from, const QDate& to)
{
    tdate1->setDate(from);
    tdate2->setDate(to);
}

QueryPeriod DocQueryTab::period() const
{
    QueryPeriod p;
    p.from = day(tdate1->date());
    p.to = day(tdate2->date()) + QStringLiteral(" 23:59:59");
    p.key = tkey->isVisibleTo(this) ? tkey->text().trimmed() : QString();
    return p;
}

void DocQueryTab::tabShown()
{
    if (m_setup.resetPeriodOnShow)
        resetPeriod();
    tkey->clear();
    setView(0);
}

void DocQueryTab::setView(int index)
{
    m_view = qBound(0, index, int(m_views.size()) - 1);
    if (m_view < rbViews.size())
        rbViews.at(m_view)->setChecked(true);
    m_panels->setCurrentIndex(m_view);
    lkey->setText(m_setup.views.at(m_view).keyCaption);
    if (clearCriteria)
        clearCriteria();
    search();
}

void DocQueryTab::search()
{
    const QueryViewSetup& s = m_setup.views.at(m_view);
    View& v = m_views.at(m_view);
    v.model->setQuery(s.list(period()));
    applyGridColumns(v.grid, v.model.get(), s.columns);
    if (v.model->rowCount() > 0)
        v.grid->view()->selectRow(0);
    showDetail();
}

void DocQueryTab::showDetail()
{
    const QueryViewSetup& s = m_setup.views.at(m_view);
    View& v = m_views.at(m_view);
    if (!s.detail)
        return;
    const int row = currentRow(v.grid);
    if (row < 0) {
        v.detailModel->clear();
        v.detailValue->clear();
        v.detailGrid->refreshFooter();
        return;
    }
    const QVariantList values = rowValues(*v.model, row);
    v.detailValue->setText(sqlText(values.value(s.detailLabelColumn)));
    v.detailModel->setQuery(s.detail(period(), values));
    applyGridColumns(v.detailGrid, v.detailModel.get(), s.detailColumns);
    if (v.detailModel->rowCount() > 0)
        v.detailGrid->view()->selectRow(0);
}

QString DocQueryTab::detailText(int view) const
{
    const View& v = m_views.at(view);
    return v.detailValue ? v.detailValue->text() : QString();
}

QString DocQueryTab::currentNumber() const
{
    const QueryViewSetup& s = m_setup.views.at(m_view);
    const View& v = m_views.at(m_view);
    const bool below = s.numberColumn < 0 && v.detailGrid;
    const DataGrid* g = below ? v.detailGrid : v.grid;
    const PagedQueryModel& m = below ? *v.detailModel : *v.model;
    const int row = currentRow(g);
    if (row < 0)
        return {};
    return sqlText(m.data(m.index(row, below ? s.detailNumberColumn : s.numberColumn), Qt::EditRole));
}

QString DocQueryTab::currentDocument() const
{
    const View& v = m_views.front();
    const int row = currentRow(v.grid);
    return row < 0 ? QString() : sqlText(v.model->data(v.model->index(row, m_setup.views.front().numberColumn), Qt::EditRole));
}

void DocQueryTab::btnViewClick()
{
    const QString n = currentNumber();
    if (!n.isEmpty() && viewDocument)
        viewDocument(n);
}

void DocQueryTab::btnAdvancedClick()
{
    if (advancedQuery && advancedQuery())
        search();
}

void DocQueryTab::btnPrintClick()
{
    const QueryViewSetup& s = m_setup.views.at(m_view);
    if (!btnPrint->isEnabled() || !s.print || !runReport)
        return;
    PagedQueryModel& m = *m_views.at(m_view).model;
    ListReport setup = s.print();
    setup.subtitle = QStringLiteral("查询日期：[date1] 至 [date2]");
    setup.rightNote = QStringLiteral("打印日期：") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    setup.footer = {QStringLiteral("记录数：[ROWS]")};
    Report report = buildListReport(setup);
    report.data = pagedReportData(m);
    // Our variables are the texts printed, so the dates go without the quotes of an expression.
    report.setVariable(QStringLiteral("date1"), day(tdate1->date()));
    report.setVariable(QStringLiteral("date2"), day(tdate2->date()));
    runReport(report);
}

void DocQueryTab::btnExportClick()
{
    if (exportGrid)
        exportGrid(m_views.at(m_view).grid, m_setup.views.at(m_view).exportTitle);
}

ListReport queryListReport(const QString& title, std::vector<ListReportColumn> columns)
{
    ListReport r;
    r.title = title;
    r.columns = std::move(columns);
    r.landscape = true;
    r.stretch = false;
    return r;
}
