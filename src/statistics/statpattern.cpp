/*
 * Holds what the statistics windows share: SQL condition builders, a list model with calculated
 * columns, a filter bar, pick panels, printing and a search dialog. The builders return text with
 * ? marks and append the matching values to the caller's list, so they must be called in the order
 * their text stands in the statement. An optional filter left empty yields empty text and binds
 * nothing, and joinConditions() drops it. The widgets report choices by signals and leave running
 * the list's query to the window, while the model works out ratios and computed cells as they are
 * read.
 */
#include "statistics/statpattern.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/classtree.h"
#include "core/ui/combos.h"
#include "core/ui/ledgerregister.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/doc/gridcolumns.h"
#include "core/ui/period.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/report/listreport.h"

// ---- Conditions ----

double statRate(double part, double base)
{
    // A base this close to zero counts as zero, so sums that cancel out except for a rounding
    // remainder give 0 and not a huge rate. Otherwise the result is a percentage with two
    // decimals: part 1 of base 3 gives 33.33.
    if (std::fabs(base) < 5e-7)
        return 0;
    return roundHalfAway(part * 100 / base, 2);
}

// Year, month and day with fixed widths make text order equal date order, which the comparisons in
// periodCondition() rest on.
QString statDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

// Trimming again after filterStr() makes a key that is left with only spaces count as empty, and
// callers take an empty key as no goods filter.
QString statKey(const QString& typed) { return filterStr(typed.trimmed()).trimmed().toUpper(); }

QString classCondition(const QString& column, const QString& classSn, ClassTest test, QVariantList& params)
{
    // No class means no restriction: the text stays empty and nothing is bound, so marks and
    // values stay in step.
    if (classSn.isEmpty())
        return {};
    if (test == ClassTest::Equals) {
        params << classSn;
        return column + QStringLiteral("=?");
    }
    // Tests other than Equals and Contains match by prefix. The escape clause names the backslash
    // as the character that makes a following % or _ stand for itself.
    params << (test == ClassTest::Contains ? likeContains(classSn) : likePrefix(classSn));
    return column + QStringLiteral(" like ? escape '\\'");
}

QString periodCondition(const QString& column, const QDate& d1, const QDate& d2, QVariantList& params)
{
    // The time is joined to the second date only, since + binds before <<. It keeps rows stamped
    // during the last day: one at 18:20 sorts after the bare date and would otherwise be lost. The
    // first bound needs no time, because a bare date sorts before the same date with a time.
    params << statDate(d1) << statDate(d2) + QStringLiteral(" 23:59:59");
    return column + QStringLiteral(">=? and ") + column + QStringLiteral("<=?");
}

// Builds a bracketed subselect that sums in two stages, first per flag and date, then per month.
// The tables must give the ledger the alias x, the conditions must not be empty, and any values
// they need are bound by the caller.
QString ledgerMonthSums(const QList<QPair<QString, QString>>& sums, const QString& tables, const QString& conditions)
{
    QStringList daily, monthly;
    // The inner stage sums the expression under its name and the outer stage sums that name again.
    // Daily sums of 3 and 4 in one month come out as 7.
    for (const auto& [expression, name] : sums) {
        daily << QStringLiteral("sum(") + expression + QStringLiteral(") as ") + name;
        monthly << QStringLiteral("sum(") + name + QStringLiteral(") as ") + name;
    }
    // The first seven characters of the date are its year and month. Grouping by flag inside only
    // splits the partial sums; the outer grouping adds them together again.
    return QStringLiteral("(select substr(d,1,7) as yf,") + monthly.join(QLatin1Char(',')) + QStringLiteral(" from (select x.gl_kdrq as d,")
           + daily.join(QLatin1Char(',')) + QStringLiteral(" from ") + tables + QStringLiteral(" where ") + conditions
           + QStringLiteral(" group by x.gl_flag,x.gl_kdrq) t group by substr(d,1,7))");
}

QString joinConditions(const QStringList& conditions)
{
    // When every condition is empty the result is empty too, so a caller whose filters are all
    // optional must leave out the "where" itself, as supplierSalesQuery() does.
    QStringList kept;
    for (const QString& c : conditions)
        if (!c.isEmpty())
            kept << c;
    return kept.join(QStringLiteral(" and "));
}

QString saleKindFlags(const QString& kind)
{
    if (kind == QStringLiteral("销售单"))
        return QStringLiteral("('xs')");
    if (kind == QStringLiteral("退货单"))
        return QStringLiteral("('xt')");
    // Any other kind, the empty one included, covers sales and returns alike. The list is fixed
    // SQL text to stand after "in" and binds no value.
    return QStringLiteral("('xs','xt')");
}

QString GoodsRows::rowsOf(const QString& outer, QVariantList& params) const
{
    // The link to the outer goods goes in front after the values were bound. That keeps the order
    // right, because the link names a column and holds no ? mark.
    QStringList c = conditions(params);
    c.prepend(goods + QLatin1Char('=') + outer);
    return QStringLiteral(" from ") + from + QStringLiteral(" where ") + joinConditions(c);
}

QString GoodsRows::exists(const QString& outer, QVariantList& params) const
{
    // The subselect yields no figures; it only tells whether the outer goods has at least one row
    // that meets the conditions.
    return QStringLiteral("exists (select 1") + rowsOf(outer, params) + QLatin1Char(')');
}

QString GoodsRows::sum(const QString& expr, const QString& name, const QString& outer, QVariantList& params) const
{
    // The expression is a whole aggregate, such as max(a.g_name). Each call binds the conditions'
    // values anew for its own subselect: conditions with two values used in six columns need
    // twelve, in column order.
    return QStringLiteral("(select ") + expr + rowsOf(outer, params) + QStringLiteral(") as ") + name;
}

PagedSummaryStatement groupedSummary(const PagedSelect& grouped, const QStringList& fields, const QList<int>& columns)
{
    // Counts groups, not ledger rows, by wrapping the grouped select. Fields sl and je give
    // "select count(*),sum(t.sl),sum(t.je) from (...) t". The figures must be in the select
    // itself: pageColumns and pageParams are not read, so a select with placeholder zeros would
    // sum to zero. The ordering is left out, as it changes no sum.
    PagedSummaryStatement s;
    s.sql = QStringLiteral("select count(*)");
    for (const QString& f : fields)
        s.sql += QStringLiteral(",sum(t.") + f + QLatin1Char(')');
    s.sql += QStringLiteral(" from (") + grouped.select + grouped.where + QStringLiteral(") t");
    s.params = grouped.params;
    // Columns pair with the fields by position, so both lists must have the same order, as when
    // showSaleGoods() passes sl first and 3 first.
    s.columns = columns;
    return s;
}

QString daySaleSums(const QString& conditions)
{
    // An aggregate without grouping returns exactly one row even when no day matches, with null
    // sums then. The conditions must use the alias d and must not be empty.
    return QStringLiteral("(select sum(d.gl_sl) as sl,sum(d.gl_je) as je,sum(d.gl_taxje) as taxje,sum(d.gl_zje) as zje,"
                          "sum(d.gl_lr) as lr from jxc_glday d where ")
           + conditions + QLatin1Char(')');
}

// Joins two selects of one row each, the goods count with any extra goods figures and the period's
// day sums, so the cross join gives one row. Without extra figures its fields are n, sl, je,
// taxje, zje and lr. The sums cover every goods sold in the days, so they agree with the list only
// when no filter on goods narrows it.
PagedSummaryStatement listedGoodsDaySummary(const GoodsRows& rows, const QString& goodsFigures,
                                            const std::function<QStringList(QVariantList& params)>& days, const QList<int>& columns)
{
    PagedSummaryStatement s;
    s.sql = QStringLiteral("select g.*,d.* from (select count(*) as n") + (goodsFigures.isEmpty() ? QString() : QLatin1Char(',') + goodsFigures)
            + QStringLiteral(" from jxc_goods g where ") + rows.exists(QStringLiteral("g.g_sn"), s.params) + QStringLiteral(") g cross join ");
    // A statement of its own, because days() must bind after exists() has bound its values. Within
    // a single expression C++ would not promise that order.
    s.sql += daySaleSums(joinConditions(days(s.params))) + QStringLiteral(" d");
    s.columns = columns;
    return s;
}

QString equalsCondition(const QString& column, const QString& value, QVariantList& params)
{
    // An empty value means "no filter", so this cannot test for an empty column. Where an empty
    // choice must match nothing, the caller writes its own test, as firstTabConditions() does for
    // the bar's warehouse.
    if (value.isEmpty())
        return {};
    params << value;
    return column + QStringLiteral("=?");
}

// ---- Lists ----

void StatModel::addRatio(int column, int partColumn, int baseColumn) { m_ratios.insert(column, {partColumn, baseColumn}); }

void StatModel::addRatio(const QString& column, const QString& part, const QString& base)
{
    // Names are turned into column numbers once, from the record the model has now. The query must
    // therefore be set before this call, and the ratio keeps those numbers afterwards.
    const QSqlRecord r = record();
    addRatio(r.indexOf(column), r.indexOf(part), r.indexOf(base));
}


QVariant StatModel::data(const QModelIndex& index, int role) const
{
    auto it = m_ratios.constFind(index.column());
    // Ratios replace whatever the select returned, such as its "0 as lrl". Part and base are read
    // through the base class, so they are the query's own values and cannot be ratios or computed
    // columns themselves. Part 30 and base 120 show 25.
    if (it != m_ratios.constEnd() && index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const double part = PagedQueryModel::data(this->index(index.row(), it->part), Qt::EditRole).toDouble();
        const double base = PagedQueryModel::data(this->index(index.row(), it->base), Qt::EditRole).toDouble();
        return statRate(part, base);
    }
    auto computed = m_computed.constFind(index.column());
    // The function gets the model and may read other cells through text() and number(), calculated
    // ones included. It must not read its own column, which would call it again without end.
    if (computed != m_computed.constEnd() && index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole))
        return (*computed)(*this, index.row());
    return PagedQueryModel::data(index, role);
}

void StatModel::addLabel(int column) { m_labels.insert(column); }

void StatModel::addComputed(int column, RowValue value) { m_computed.insert(column, std::move(value)); }

double StatModel::columnSum(int column) const
{
    // Percentages do not add up: rows of 50 and 100 would show 150. Ratio and label columns
    // therefore report 0.
    if (m_ratios.contains(column) || m_labels.contains(column))
        return 0;
    auto computed = m_computed.constFind(column);
    if (computed != m_computed.constEnd()) {
        double sum = 0;
        // Computed values exist only here and not in the database, so they are added row by row
        // over the rows the model holds at this moment.
        for (int row = 0; row < rowCount(); ++row)
            sum += (*computed)(*this, row);
        return sum;
    }
    return PagedQueryModel::columnSum(column);
}

QString StatModel::text(int row, const QString& field) const
{
    // Reads through data(), so ratio and computed columns can be asked for by name too. A field
    // the query lacks gives empty text, or 0 in number().
    const int c = record().indexOf(field);
    return c < 0 ? QString() : sqlText(data(index(row, c), Qt::EditRole));
}

double StatModel::number(int row, const QString& field) const
{
    const int c = record().indexOf(field);
    return c < 0 ? 0 : data(index(row, c), Qt::EditRole).toDouble();
}

ReportData statReportData(StatModel& model)
{
    // The model reads its rows in pages, so all of them must be loaded before rowCount() is used
    // as the limit; otherwise the report would end at the last page loaded.
    model.loadAll();
    ReportData data;
    const QSqlRecord r = model.record();
    for (int c = 0; c < r.count(); ++c)
        data.columns << r.fieldName(c);
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantList values;
        // Values follow the record's field order, the same as data.columns, and come from
        // StatModel's data(), so ratios are printed as calculated and not as the select's
        // placeholder.
        for (int c = 0; c < r.count(); ++c)
            values << model.data(model.index(row, c), Qt::EditRole);
        data.rows << values;
    }
    return data;
}

DataGrid* makeStatGrid(QWidget* parent, StatModel* model, const QList<GridColumn>& columns)
{
    auto* g = new DataGrid(parent);
    g->setModel(model);
    setupGridColumns(g, columns);
    QList<int> summed;
    // The position in the list serves as the model's column number, so the grid columns must be
    // listed in the order of the select's fields.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).sum)
            summed << i;
    model->setSummedColumns(summed);
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->view()->verticalHeader()->setDefaultSectionSize(22);
    return g;
}

void applyStatColumns(DataGrid* grid, StatModel* model, const QList<GridColumn>& columns)
{
    applyGridColumns(grid, model, columns);
    // Moves to the first row only when no row is current, so a row already chosen stays chosen.
    if (model->rowCount() > 0 && !grid->view()->currentIndex().isValid())
        grid->view()->setCurrentIndex(model->index(0, 0));
}

int statCurrentRow(DataGrid* grid)
{
    const QModelIndex i = grid->view()->currentIndex();
    // Falls back to 0 also when the list is empty, so callers must check that a row exists before
    // reading it.
    return i.isValid() ? i.row() : 0;
}

// ---- Filter bar ----

StatFilterBar::StatFilterBar(QWidget* parent, const QString& dateCaption, const QString& searchCaption, bool withKey,
                             bool withWarehouse, bool withClass)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(dateCaption, this));
    tdate1 = makeDateEdit(this, "tdate1");
    tdate2 = makeDateEdit(this, "tdate2");
    row->addWidget(tdate1);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(tdate2);
    // Choosing a period raises the same signal as the search button, so a window needs one handler
    // for both.
    btnMenu = makePeriodButton(this, tdate1, tdate2, [this] { Q_EMIT searchRequested(); });
    row->addWidget(btnMenu);
    // The key box exists only on request, as does the warehouse box below, so code using either
    // must first know it was made; reset() tests tName for this.
    if (withKey) {
        row->addWidget(new QLabel(QStringLiteral("商品名称或编号："), this));
        tName = makeEdit(this, "tName", 50, isSwallowedKey);
        tName->setToolTip(QStringLiteral("回车键开始查询"));
        row->addWidget(tName, 1);
    }
    auto* classLabel = new QLabel(QStringLiteral("商品类别："), this);
    row->addWidget(classLabel);
    // Made even when the class is not wanted and then hidden, because reset() and allClasses() use
    // it without a test.
    tsplb = makeEdit(this, "tsplb", 50, isSwallowedKey);
    tsplb->setReadOnly(true);
    tsplb->installEventFilter(this);
    row->addWidget(tsplb, 1);
    classLabel->setVisible(withClass);
    tsplb->setVisible(withClass);
    // Takes up the free width that the hidden class box would have filled.
    if (!withClass)
        row->addStretch(1);
    if (withWarehouse) {
        row->addWidget(new QLabel(QStringLiteral("仓库："), this));
        comCk = makeCombo(this, "comCk");
        comCk->setMinimumWidth(110);
        row->addWidget(comCk);
    }
    btnSearch = makeButton(this, "btnSearch", searchCaption);
    row->addWidget(btnSearch);
    connect(btnSearch, &QPushButton::clicked, this, &StatFilterBar::searchRequested);
}

bool StatFilterBar::eventFilter(QObject* watched, QEvent* event)
{
    // The box is read-only, so a press on it serves as the request to choose a class. The event is
    // still passed on, and the box handles it as usual.
    if (watched == tsplb && event->type() == QEvent::MouseButtonPress)
        Q_EMIT classBoxClicked();
    return QWidget::eventFilter(watched, event);
}

void StatFilterBar::reset()
{
    const auto range = periodRange(Period::ThisMonth, QDate::currentDate());
    tdate1->setDate(range.first);
    tdate2->setDate(range.second);
    if (tName)
        tName->clear();
    // This text doubles as the mark for "no class chosen": allClasses() compares against the same
    // words, so both places must change together.
    tsplb->setText(QStringLiteral("所有类别"));
}

QDate StatFilterBar::date1() const { return tdate1->date(); }
QDate StatFilterBar::date2() const { return tdate2->date(); }
bool StatFilterBar::allClasses() const { return tsplb->text() == QStringLiteral("所有类别"); }

void fillStatWarehouses(QComboBox* box)
{
    fillOperatorWarehouses(box, QStringLiteral("所有仓库"));
    // With no entries the index is -1 and the box's text is empty, which differs from the entry
    // for all warehouses.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

QString warehouseRestriction(const QString& alias, QVariantList& params)
{
    // The alias must be the one the statement gives to jxc_ckxx. The result can be empty, so it
    // has to pass through joinConditions() or be tested.
    return boundWarehouseCondition(alias + QStringLiteral(".ck_asn"), params);
}

QString ledgerWarehouseRestriction(const QString& column, QVariantList& params)
{
    // For statements that do not join the warehouse table: the column is tested against a
    // subselect instead. With no restriction the subselect loses its "where", and the column must
    // still hold the code of a listed warehouse.
    const QString bound = warehouseRestriction(QStringLiteral("w"), params);
    return column + QStringLiteral(" in (select w.ck_sn from jxc_ckxx w") + (bound.isEmpty() ? QString() : QStringLiteral(" where ") + bound)
           + QLatin1Char(')');
}

// ---- Class panel ----

ClassPanel::ClassPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RzPanel_GClass"));
    setAutoFillBackground(true);
    auto* box = new QVBoxLayout(this);
    tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    box->addWidget(tree, 1);
    auto* buttons = new QHBoxLayout;
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnExit);
    box->addLayout(buttons);
    // The button and a double click both end in confirm(), while leaving only hides the panel and
    // raises no signal.
    connect(btnOk, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { confirm(); });
    // Also fires when code changes the current item, so choices made by reload() and selectClass()
    // are painted too.
    connect(tree, &QTreeWidget::currentItemChanged, this, &ClassPanel::paintSelection);
    hide();
}

void ClassPanel::paintSelection(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // Undoes the bold red of the item being left, so that one item at most is marked. Either
    // pointer is null when there was or is no current item.
    if (previous) {
        QFont f = previous->font(0);
        f.setBold(false);
        previous->setFont(0, f);
        previous->setForeground(0, QBrush(Qt::black));
    }
    if (current) {
        QFont f = current->font(0);
        f.setBold(true);
        current->setFont(0, f);
        current->setForeground(0, QBrush(Qt::red));
    }
}

void ClassPanel::reload()
{
    fillGoodsClassTree(tree, true, true);
    // Gives confirm() an item to work with from the start; in an empty tree there is none and
    // confirm() does nothing.
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
}

QString ClassPanel::classSn() const
{
    // The code is kept in the item's user data and the name is its text. Without a current item
    // the code is empty, which classCondition() reads as all classes.
    return tree->currentItem() ? tree->currentItem()->data(0, Qt::UserRole).toString() : QString();
}

QString ClassPanel::className() const { return tree->currentItem() ? tree->currentItem()->text(0) : QString(); }

bool ClassPanel::selectClass(const QString& code)
{
    // Visits items at every depth and stops at the first match. When none matches, the current
    // item stays as it was.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == code) {
            tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void ClassPanel::confirm()
{
    if (!tree->currentItem())
        return;
    // Hidden before the signal, so receivers find the panel already closed. The signal carries
    // only the name; the code is available from classSn().
    hide();
    Q_EMIT confirmed(className());
}

// ---- Partner search list ----

PartnerPanel::PartnerPanel(QWidget* parent, Kind kind, const QList<QPair<QString, QString>>& columns, const QStringList& searched)
    : QWidget(parent), m_kind(kind), m_searched(searched)
{
    setObjectName(kind == Customers ? QStringLiteral("RzPanel_Kh")
                  : kind == Suppliers ? QStringLiteral("RzPanel_Ghs")
                                      : QStringLiteral("RzPanel_Goods"));
    setAutoFillBackground(true);
    auto* box = new QVBoxLayout(this);
    view = new ListView(this);
    view->setModel(&model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    box->addWidget(view, 1);
    auto* buttons = new QHBoxLayout;
    extra = new QWidget(this);
    auto* extraRow = new QHBoxLayout(extra);
    extraRow->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(extra);
    buttons->addStretch(1);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnExit);
    box->addLayout(buttons);
    // Each pair holds an SQL field and its title. The first column must be the code and the second
    // the name, since currentCode() and currentName() read them by position.
    m_columns = columns;
    connect(btnOk, &QPushButton::clicked, this, [this] { pick(); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);
    connect(view, &QTableView::doubleClicked, this, [this] { pick(); });
    hide();
}

QString PartnerPanel::select() const
{
    QStringList fields;
    for (const auto& c : m_columns)
        fields << c.first;
    // The field names are the window's own, never input.
    if (m_kind == Goods)
        return QStringLiteral("select ") + fields.join(QLatin1Char(','))
               + QStringLiteral(" from jxc_goods a left join jxc_goodsclass c on c.gc_sn=a.gc_sn where a.g_jy=0 and a.g_sn<>'00000000'");
    return QStringLiteral("select ") + fields.join(QLatin1Char(',')) + QStringLiteral(" from ")
           + (m_kind == Customers ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx"));
}

void PartnerPanel::open() { filter({}); }

// Empties the model, after which currentCode() and currentName() return empty text, so a choice
// has to be taken before this.
void PartnerPanel::close() { model.clear(); }

void PartnerPanel::filter(const QString& text)
{
    QVariantList params;
    const QString cond = containsAnyCondition(m_searched, statKey(text), params);
    // The goods select already has a "where" for its fixed tests, so the search is added with
    // "and"; the partner selects have none.
    const QString joiner = m_kind == Goods ? QStringLiteral(" and ") : QStringLiteral(" where ");
    openQuery(model,
              select() + (cond.isEmpty() ? QString() : joiner + cond)
                  + (m_kind == Goods ? QStringLiteral(" order by a.g_sn") : QStringLiteral(" order by id")),
              params);
    // Titles match by position, because select() lists its fields from the same m_columns in the
    // same order.
    for (int i = 0; i < m_columns.size(); ++i)
        model.setHeaderData(i, Qt::Horizontal, m_columns.at(i).second);
    // Makes the first hit current, so that confirming right after typing picks it.
    if (model.rowCount() > 0)
        view->setCurrentIndex(model.index(0, 0));
}

QString PartnerPanel::currentCode() const
{
    if (model.rowCount() == 0)
        return {};
    // With no current row the first one counts, so a list that has rows always gives a row to
    // read; currentName() and currentField() do the same.
    const QModelIndex i = view->currentIndex();
    return sqlText(model.data(model.index(i.isValid() ? i.row() : 0, 0), Qt::EditRole));
}

QString PartnerPanel::currentName() const
{
    if (model.rowCount() == 0)
        return {};
    const QModelIndex i = view->currentIndex();
    return sqlText(model.data(model.index(i.isValid() ? i.row() : 0, 1), Qt::EditRole));
}

bool PartnerPanel::selectCode(const QString& code)
{
    // Searches only the rows of the last filter, so a code filtered out is not found. The current
    // row then stays unchanged.
    for (int r = 0; r < model.rowCount(); ++r) {
        if (sqlText(model.data(model.index(r, 0), Qt::EditRole)) == code) {
            view->setCurrentIndex(model.index(r, 0));
            return true;
        }
    }
    return false;
}

QString PartnerPanel::currentField(const QString& field) const
{
    if (model.rowCount() == 0)
        return {};
    const QModelIndex i = view->currentIndex();
    return sqlText(model.data(model.index(i.isValid() ? i.row() : 0, model.record().indexOf(field)), Qt::EditRole));
}

void PartnerPanel::pick()
{
    // With nothing to pick, the panel stays open and no signal is sent.
    if (model.rowCount() == 0)
        return;
    hide();
    Q_EMIT picked(currentCode(), currentName());
}

void bindPartnerField(QLineEdit* field, PartnerPanel* panel)
{
    installKeyFilter(field, isSwallowedKey);
    // textEdited comes from typing and not from setText(), so writing the picked name into the
    // field does not open the panel again.
    QObject::connect(field, &QLineEdit::textEdited, panel, [field, panel] {
        panel->show();
        panel->raise();
        panel->filter(field->text());
    });
}

// ---- Printing ----

Report statListReport(const ListReport& setup, StatModel& model, const QDate& d1, const QDate& d2, const QString& ckName)
{
    Report report = buildListReport(setup);
    // Loads the whole list as a side effect, since statReportData() reads every row.
    report.data = statReportData(model);
    report.setVariable(QStringLiteral("date1"), QLatin1Char('\'') + statDate(d1) + QLatin1Char('\''));
    report.setVariable(QStringLiteral("date2"), QLatin1Char('\'') + statDate(d2) + QLatin1Char('\''));
    // Null and empty differ here: a null name leaves the variable unset, while an empty one sets
    // it to a pair of quotes.
    if (!ckName.isNull())
        report.setVariable(QStringLiteral("ckName"), QLatin1Char('\'') + ckName.trimmed() + QLatin1Char('\''));
    return report;
}

QPair<QString, QString> reprintTemplate(const QString& prefix)
{
    return documentPrintTemplate(prefix);
}

bool reprintStatDocument(const QString& djh, const QList<const DocKind*>& offered, const std::function<void(const Report&)>& show)
{
    // Kinds are compared by address, so the offered list must point at the same DocKind objects
    // the lookup passes in; an equal copy would not match.
    return openDocumentByNumber(djh, [&](const DocKind& kind) { return offered.contains(&kind); }, show);
}

// ---- Search dialog ----

StatSearchDialog::StatSearchDialog(QWidget* parent, const StatSearchSetup& setup) : KeyedDialog(parent), m_setup(setup)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.title);
    comCk = makeCombo(this, "comCk");
    comDj = makeCombo(this, "comDj");
    // Stands first, ahead of the setup's kinds, so index 0 means all documents when FormActivate()
    // resets the box.
    comDj->addItem(QStringLiteral("所有单据"));
    comDj->addItems(setup.kinds);
    comUser = makeCombo(this, "comUser");
    tPartner = makeEdit(this, setup.partnerKind == PartnerPanel::Suppliers ? "tGhs" : "tKh", 50);
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("..."));
    btnSearch->setFixedWidth(28);
    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("仓        库："), comCk);
    addField(form, 1, 0, QStringLiteral("单      据："), comDj);
    // The box is made in either case, so FormActivate() can fill it without a test even when it is
    // hidden.
    if (setup.staffLabel.isEmpty())
        comUser->hide();
    else
        addField(form, 2, 0, setup.staffLabel, comUser);
    addField(form, 3, 0, setup.partnerLabel, fieldRow(this, {tPartner, btnSearch}));
    panelPartner = new PartnerPanel(this, setup.partnerKind, setup.columns, setup.searched);
    panelPartner->btnOk->setText(QStringLiteral("确定"));
    panelPartner->btnExit->setText(QStringLiteral("退出"));
    panelPartner->setMinimumHeight(180);
    form->addWidget(panelPartner, 4, 0, 1, 2);
    bindPartnerField(tPartner, panelPartner);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOk, btnExit);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnSearch, &QPushButton::clicked, this, [this] {
        panelPartner->show();
        panelPartner->filter(tPartner->text());
    });
    // The field shows the name while partnerSn keeps the code. Both are set together here and
    // cleared together in FormActivate().
    connect(panelPartner, &PartnerPanel::picked, this, [this](const QString& code, const QString& name) {
        tPartner->setText(name);
        partnerSn = code;
    });
    // finished follows acceptance and rejection alike, so the list is released either way, while
    // partnerSn stays readable for the caller.
    connect(this, &QDialog::finished, this, [this] { panelPartner->close(); });
}

void StatSearchDialog::showEvent(QShowEvent* event)
{
    // Runs at each showing, so a dialog used again starts with fresh lists and an empty partner.
    KeyedDialog::showEvent(event);
    FormActivate();
}

void StatSearchDialog::FormActivate()
{
    fillStatWarehouses(comCk);
    // Without resetKind the document kind chosen last time is kept; the other fields are always
    // reset.
    if (m_setup.resetKind)
        comDj->setCurrentIndex(0);
    fillComboSnAll(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                   QStringLiteral("where u_name<>''"), m_setup.allStaff);
    comUser->setCurrentIndex(0);
    tPartner->clear();
    partnerSn.clear();
    panelPartner->hide();
    panelPartner->open();
    // Done after open(), because the view has columns to hide only once the query has run. A
    // negative number hides none.
    if (m_setup.hiddenColumn >= 0)
        panelPartner->view->setColumnHidden(m_setup.hiddenColumn, true);
    tPartner->setFocus();
}
