/*
 * Shared machinery for list windows that show one SQL select in a grid. A derived list gives its
 * select through setListQuery, adds its buttons and search row, and calls finishLayout; after
 * that, searches build a ListFilter that setFilter stores and reload turns into the where clause.
 * Rows live in model, or in pages once usePaging has been called, and listModel and fieldIndex
 * hide that choice from much of the code. The row actions read the code of the current row, run
 * the caller's database step under guarded and reread the list.
 */
#include "core/ui/masterlist.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "platform/report/reportpreview.h"
#include "platform/listkeys.h"

// ---- ListFilter ----

void ListFilter::addContainsAny(const QStringList& columns, const QString& text)
{
    if (text.isEmpty() || columns.isEmpty())
        return;
    // Mnemonics are stored in capitals; the key is upper-cased so the engines agree.
    conditions << containsAnyCondition(columns, text, params);
}

// Each part that is kept adds one placeholder and one value together, so the two stay in the same
// order. The pairs (a,"x") and (b,"") give a single condition on a with one value; if all texts
// are empty nothing is added, rather than an empty pair of brackets.
void ListFilter::addAnyContains(const QList<std::pair<QString, QString>>& columnTexts)
{
    QStringList parts;
    for (const auto& [column, text] : columnTexts) {
        if (text.isEmpty())
            continue;
        // coalesce makes a null column compare as an empty text. The column name goes into the SQL
        // as it stands and must come from the program itself; what the user typed is only bound as
        // a value.
        parts << QStringLiteral("upper(coalesce(") + column + QStringLiteral(",'')) like ? escape '\\'");
        params << likeContains(text.toUpper());
    }
    if (!parts.isEmpty())
        conditions << QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString ListFilter::whereClause() const
{
    // The leading space matters, since reload appends the clause straight to the select. Two
    // conditions A and B give " where A and B".
    return conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
}

// ---- MasterList ----

MasterList::MasterList(const QString& objectName, const QString& caption, QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(980, 600);

    m_layout = new QVBoxLayout(this);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(6);
    m_layout->addLayout(m_buttonRow);
    m_searchRow = new QHBoxLayout;
    m_layout->addLayout(m_searchRow);

    // The key box and the query button are created here but belong to no layout until addSearchRow
    // places them.
    tKey = makeEdit(this, "tKey", 0, isSwallowedKey);
    tKey->setMinimumWidth(220);
    btnQuery = makeButton(this, "btnQuery", QStringLiteral("查询(F2)"));
    connect(btnQuery, &QPushButton::clicked, this, [this] { quickSearch(); });
    connect(tKey, &QLineEdit::returnPressed, this, [this] { quickSearch(); });
    bindKey(Qt::Key_F2, [this] { quickSearch(); });
    bindKey(Qt::Key_Escape, [this] { close(); });

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    // The whole-list model is the default; usePaging replaces it with pages.
    grid->setModel(&model);
    QTableView* view = grid->view();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setMaximumSectionSize(260);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    popupMenu = new QMenu(this);
    popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
        preparePopup();
        popupMenu->popup(view->viewport()->mapToGlobal(at));
    });
}

// Call this last, after the buttons and the search row. The stretch has to follow the buttons to
// keep them on the left, the grid goes below both rows, and the key bindings look the buttons up
// by object name, so one added later would be missed.
void MasterList::finishLayout()
{
    m_buttonRow->addStretch();
    m_layout->addWidget(grid, 1);
    // The lists name their buttons one of two ways.
    const auto named = [this](const char* a, const char* b) {
        auto* w = findChild<QPushButton*>(QLatin1String(a));
        // Gives null when the list has neither name, which leaves that key without a button.
        return w ? w : findChild<QPushButton*>(QLatin1String(b));
    };
    bindListKeys(*this, {.add = named("btnAdd", "btn_Add"), .modify = named("btnModi", "btn_Modi"), .remove = named("btnDel", "btn_Dele"),
                  .exit = named("btnExit", "btn_Exit")});
}

void MasterList::addSearchRow(const QString& prompt, const QString& hint)
{
    m_searchRow->addWidget(new QLabel(prompt, this));
    m_searchRow->addWidget(tKey);
    m_searchRow->addWidget(btnQuery);
    if (!hint.isEmpty()) {
        auto* l = new QLabel(hint, this);
        l->setStyleSheet(QStringLiteral("color: #b03030;"));
        m_searchRow->addWidget(l);
    }
    m_searchRow->addStretch();
}

QAction* MasterList::addForbidItem(const std::function<void(bool)>& action)
{
    QAction* a = popupMenu->addAction(QStringLiteral("禁用(&V)"));
    a->setCheckable(true);
    // triggered fires when the user picks the item, not on setChecked, so preparePopup can set the
    // tick from the current row without running the action.
    connect(a, &QAction::triggered, this, action);
    return a;
}

void MasterList::setMoneyColumn(int column)
{
    // The view doesn't take ownership of a column delegate, so it is made the parent here to have
    // the delegate deleted with it.
    auto* money = new FormatDelegate(grid->view());
    money->displayFormat = QStringLiteral("￥,0.00;-￥,0.00");
    grid->view()->setItemDelegateForColumn(column, money);
}

void MasterList::guarded(const std::function<void()>& step)
{
    // Only DbError is caught; other exceptions pass through. A throw skips the rest of the step,
    // while the caller carries on after guarded and isn't told of the failure.
    try {
        step();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void MasterList::showFiltered(const ListFilter& filter)
{
    guarded([&] { setFilter(filter); });
}

void MasterList::searchKey(const QStringList& columns, const QString& key)
{
    // An empty key leaves the filter without conditions, so the whole list is shown.
    ListFilter f;
    f.addContainsAny(columns, key);
    showFiltered(f);
}

void MasterList::showAll()
{
    tKey->clear();
    quickSearch();
}

void MasterList::reloadAt(const QString& column, const QString& value)
{
    // The order counts: reload makes the first row current, then selectRow moves to the wanted
    // one. If the value is no longer listed, for instance because the filter now excludes it, the
    // first row stays current.
    guarded([&] {
        reload();
        selectRow(column, value);
    });
}

void MasterList::showSearchResult(const ListFilter& result)
{
    if (result.isEmpty())
        showAll();
    else
        showFiltered(result);
}

void MasterList::deleteCurrent(const QString& codeColumn, const std::function<QString(const QString&)>& refusal,
                               const QString& question, const std::function<QString(const QString&)>& remove)
{
    const QString sn = currentText(codeColumn);
    if (sn.isEmpty())
        return;
    // Both callbacks answer with a refusal text, and an empty text means go ahead. The question is
    // asked only if the first check passes; a refusal from the delete itself takes the same path
    // to the message. The returns leave just the lambda, so the list is reread only after a delete
    // that went through.
    guarded([&] {
        QString refused = refusal(sn);
        if (refused.isEmpty()) {
            if (!Prompt::yesNo(question, Prompt::kInfoTitle, this))
                return;
            refused = remove(sn);
        }
        if (!refused.isEmpty()) {
            Prompt::info(refused, Prompt::kSystemTitle, this);
            return;
        }
        reload();
    });
}

void MasterList::forbidCurrent(const QString& codeColumn, bool forbid, const std::function<void(const QString&, bool)>& setForbid)
{
    const QString sn = currentText(codeColumn);
    if (sn.isEmpty())
        return;
    // A failed step is reported inside guarded, and the reread below runs either way, so the grid
    // shows what the database holds and not what was asked for.
    guarded([&] { setForbid(sn, forbid); });
    reloadAt(codeColumn, sn);
}

void MasterList::changeCurrentJm(const JmAsk& ask, const QString& codeColumn, const QString& nameColumn,
                                 const QString& jmColumn, const std::function<void(const QString&, const QString&)>& setJm)
{
    // The code is taken before the question is shown, so the change and the later reselection both
    // use the row the user started from.
    const QString sn = currentText(codeColumn);
    if (sn.isEmpty())
        return;
    QString typed;
    if (!ask(currentText(nameColumn), currentText(jmColumn), &typed))
        return;
    guarded([&] { setJm(sn, typed); });
    reloadAt(codeColumn, sn);
}

void MasterList::printList(const QString& templateBase)
{
    if (rowCount() == 0)
        return;
    Report report;
    if (prepareListReport(report, templateBase))
        previewReport(report, this);
}

void MasterList::setListQuery(const QString& select, const QString& orderBy, const QStringList& captions)
{
    // Only stores the parts; no query runs until reload.
    m_select = select;
    m_orderBy = orderBy;
    m_captions = captions;
}

QPushButton* MasterList::addButton(const char* objectName, const QString& text, const std::function<void()>& action)
{
    QPushButton* b = makeButton(this, objectName, text);
    b->setMinimumWidth(64);
    connect(b, &QPushButton::clicked, this, action);
    m_buttonRow->addWidget(b);
    return b;
}

QAction* MasterList::addMenuItem(const QString& text, const std::function<void()>& action)
{
    QAction* a = popupMenu->addAction(text);
    connect(a, &QAction::triggered, this, action);
    return a;
}

void MasterList::setFilter(const ListFilter& filter)
{
    // The filter is kept, so a later reload after a delete or an edit still applies the same
    // search.
    m_filter = filter;
    reload();
}

void MasterList::usePaging()
{
    // Switch before the first reload: rows already read into model are not carried over to pages.
    m_paged = true;
    grid->setModel(&pages);
    // Column widths from the first page, not from the thousand rows Qt would read for them.
    grid->view()->horizontalHeader()->setResizeContentsPrecision(PagedQueryModel::kPageSize);
}

// The two models are different types, so one side is cast to the common base for the conditional
// to compile.
QAbstractItemModel* MasterList::listModel() { return m_paged ? static_cast<QAbstractItemModel*>(&pages) : &model; }
const QAbstractItemModel* MasterList::listModel() const
{
    return m_paged ? static_cast<const QAbstractItemModel*>(&pages) : &model;
}

int MasterList::fieldIndex(const QString& column) const
{
    // indexOf gives -1 for a column the query doesn't have, and currentText turns that into an
    // empty text.
    return m_paged ? pages.record().indexOf(column) : model.record().indexOf(column);
}

void MasterList::reload()
{
    if (m_paged) {
        pages.setQuery(m_select, m_filter.whereClause(), m_orderBy, m_filter.params);
    } else {
        // The parts are joined in the order select, where, order by; the filter's values must
        // match its placeholders one for one.
        openQuery(model, m_select + m_filter.whereClause() + QStringLiteral(" order by ") + m_orderBy, m_filter.params);
        // With drivers that can't report a result's size, such as SQLite, QSqlQueryModel reads
        // rows in blocks. Fetching until none remain makes its rowCount cover the whole list,
        // which selectRow and the report rely on.
        while (model.canFetchMore())
            model.fetchMore();
    }
    applyCaptions();
    if (listModel()->rowCount() > 0)
        grid->view()->selectRow(0);
}

void MasterList::applyCaptions()
{
    QTableView* view = grid->view();
    QAbstractItemModel* m = listModel();
    for (int c = 0; c < m->columnCount(); ++c) {
        // With four query columns and two captions, columns 0 and 1 are shown and 2 and 3 hidden.
        // Hidden columns stay in the model, so currentText can still read a code the user doesn't
        // see.
        if (c < m_captions.size()) {
            m->setHeaderData(c, Qt::Horizontal, m_captions.at(c));
            view->setColumnHidden(c, false);
        } else {
            view->setColumnHidden(c, true);
        }
    }
    view->resizeColumnsToContents();
    view->horizontalHeader()->setStretchLastSection(true);
    grid->refreshFooter();
    // The record count under the first column stays readable.
    const int footer = view->fontMetrics().horizontalAdvance(grid->footerText(0)) + 16;
    if (view->columnWidth(0) < footer)
        view->setColumnWidth(0, footer);
}

int MasterList::rowCount() const
{
    return grid->recordCount();
}

QString MasterList::currentText(const QString& column) const
{
    // Without a valid current index the row becomes -1, and the check below returns an empty text;
    // the row actions take that as nothing to do.
    const int row = grid->view()->currentIndex().isValid() ? grid->view()->currentIndex().row() : -1;
    const int col = fieldIndex(column);
    const QAbstractItemModel* m = listModel();
    if (row < 0 || row >= m->rowCount() || col < 0)
        return {};
    return sqlText(m->data(m->index(row, col), Qt::EditRole));
}

bool MasterList::selectRow(const QString& column, const QString& value)
{
    if (m_paged) {
        // The paged list is asked for the row number, since the row may lie on a page not yet
        // read.
        const int row = pages.rowOf(column, value);
        if (row >= 0)
            grid->view()->selectRow(row);
        return row >= 0;
    }
    const int col = model.record().indexOf(column);
    if (col < 0)
        return false;
    for (int r = 0; r < model.rowCount(); ++r) {
        // Both sides are compared as text and the first match wins, so the column should identify
        // a row.
        if (sqlText(model.data(model.index(r, col), Qt::EditRole)) == value) {
            grid->view()->selectRow(r);
            return true;
        }
    }
    return false;
}

bool MasterList::prepareListReport(Report& report, const QString& templateBase)
{
    if (!loadReportTemplate(report, templateBase, this))
        return false;
    ReportData data;
    // The loop below copies what the model holds at that moment, so the remaining pages have to be
    // read first.
    if (m_paged)
        pages.loadAll();
    const QSqlRecord record = m_paged ? pages.record() : model.record();
    const QAbstractItemModel* m = listModel();
    // Columns carry their SQL field names, not the captions, and the hidden ones are included.
    for (int c = 0; c < record.count(); ++c)
        data.columns << record.fieldName(c);
    for (int r = 0; r < m->rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < record.count(); ++c)
            row << m->data(m->index(r, c), Qt::EditRole);
        data.rows << row;
    }
    report.data = data;
    return true;
}

void MasterList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, not only the first, so FormActivate must cope with being called again.
    FormActivate();
}
