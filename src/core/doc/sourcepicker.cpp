/*
 * Lets the user pick source documents and copies their lines into the document the opener is
 * typing. The setup decides the mode for the dialog's whole life: with `sheets` set, the opener's
 * own functions list, show and copy; otherwise everything goes through `take`. A search fills
 * Q_Dj, the current row of Q_Dj decides which lines showLines loads into Q_Sp, and the confirm
 * button copies, fills `result` and closes. The opener sets `handOff` before confirming and reads
 * `result` after the dialog is accepted.
 */
#include "core/doc/sourcepicker.h"

#include <algorithm>

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "core/sysvars.h"
#include "core/values.h"

namespace {

// The list of sources, in the columns of sourceListSql.
QList<GridColumn> sourceColumns(const SourcePickerSetup& setup)
{
    // Sheets are tested first because `take` stays null in that mode and must not be dereferenced.
    if (setup.sheets)
        return setup.sheets->columns;
    if (!setup.take->source->listColumns.isEmpty())
        return setup.take->source->listColumns;
    // These captions are matched to the query by position. The number stands at 0 and the
    // warehouse at 3, which are the defaults of listNumberColumn and listWarehouseColumn, so
    // moving a column here means changing those and sourceListSql too.
    return {{QStringLiteral("单据号"), GridColumn::Text, 110},
            {setup.partnerCaption, GridColumn::Text, 160},
            {QStringLiteral("开单日期"), GridColumn::Text, 85},
            {setup.warehouseCaption, GridColumn::Text, 90},
            {setup.take->source->amountCaption, GridColumn::Amount, 90, true},
            {QStringLiteral("审核人"), GridColumn::Text, 70},
            {QStringLiteral("审核时间"), GridColumn::Text, 85},
            {QStringLiteral("经办人"), GridColumn::Text, 70},
            {QStringLiteral("操作员"), GridColumn::Text, 70},
            {QStringLiteral("备注"), GridColumn::Text, 160}};
}

}  // namespace

// Builds the widgets and connections but runs no query; the first search comes from showEvent.
// Only one mode's filter widgets are created: comCk stays null for sheets, tdate1 and tdate2 stay
// null for a take, so later code must branch on `sheets` before touching them. The setup is
// copied, but `take` is only a pointer and must outlive the dialog.
SourcePicker::SourcePicker(const SourcePickerSetup& setup, QWidget* parent)
    : KeyedDialog(parent), m_setup(setup), m_sourceColumns(sourceColumns(setup))
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    resize(900, 600);
    auto* body = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    if (setup.sheets) {
        top->addWidget(new QLabel(QStringLiteral("查询日期："), this));
        tdate1 = makeDateEdit(this, "tdate1");
        tdate2 = makeDateEdit(this, "tdate2");
        top->addWidget(tdate1);
        top->addWidget(new QLabel(QStringLiteral("至"), this));
        top->addWidget(tdate2);
        top->addWidget(makePeriodButton(this, tdate1, tdate2, [this] {
            try {
                search();
            } catch (const DbError& e) {
                Prompt::error(e.message(), Prompt::kSystemTitle, this);
            }
        }));
    } else {
        top->addWidget(new QLabel(setup.warehouseLabel, this));
        comCk = makeCombo(this, "comCk");
        comCk->setMinimumWidth(130);
        top->addWidget(comCk);
    }
    top->addWidget(new QLabel(setup.keyLabel, this));
    tkey = makeEdit(this, "tkey", 32, isSwallowedKey);
    top->addWidget(tkey, 1);
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch);
    btnOK = makeButton(this, "btnOK", setup.sheets ? QStringLiteral("选中单据") : QStringLiteral("确定"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    for (QPushButton* b : {btnOK, btnExport, btnExit})
        top->addWidget(b);
    body->addLayout(top);

    gridDj = new DataGrid(this);
    gridDj->setObjectName(QStringLiteral("gridDj"));
    gridDj->setModel(&Q_Dj);
    gridDj->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridDj->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows make sense only for sheets, whose copy accepts a list; copySourceLines takes a
    // single source.
    gridDj->view()->setSelectionMode(setup.sheets ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setupGridColumns(gridDj, m_sourceColumns);
    if (setup.sheets)
        body->addWidget(new QLabel(QStringLiteral("按住“Shift”键或“Ctrl”键可以多选"), this));
    body->addWidget(gridDj, 3);

    auto* detail = new QHBoxLayout;
    ldetail = new QLabel(QStringLiteral("单据的详细信息："), this);
    ldjh = new QLabel(this);
    ldjh->setObjectName(QStringLiteral("ldjh"));
    ldjh->setStyleSheet(QStringLiteral("color:#c00000;"));
    detail->addWidget(ldetail);
    detail->addWidget(ldjh, 1);
    body->addLayout(detail);

    gridSp = new DataGrid(this);
    gridSp->setObjectName(QStringLiteral("gridSp"));
    gridSp->setModel(&Q_Sp);
    gridSp->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setupGridColumns(gridSp, lineColumns());
    if (!m_setup.sheets && m_setup.take->source->countRows)
        for (DataGrid* g : {gridDj, gridSp})
            g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    body->addWidget(gridSp, 2);
    setLayout(body);

    // Keys: F2 or Enter in the key box searches, F5 or Enter on the list takes the source, Esc leaves.
    setOkCancelButtons(btnOK, btnExit);
    bindKey(Qt::Key_F2, btnSearch);
    confirmOnEnter(tkey, btnSearch);
    confirmOnEnter(gridDj->view(), btnOK);
    // Exceptions must not escape a Qt slot, so each handler that reaches the database runs through
    // this wrapper. The connected lambdas capture it by value because it is a local of the
    // constructor.
    auto guarded = [this](const std::function<void()>& work) {
        try {
            work();
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    };
    connect(btnSearch, &QPushButton::clicked, this, [=, this] { guarded([this] { search(); }); });
    connect(btnOK, &QPushButton::clicked, this, [=, this] { guarded([this] { btnOKClick(); }); });
    connect(btnExport, &QPushButton::clicked, this, [=, this] { guarded([this] { btnExportClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(gridDj->view(), &QTableView::clicked, this, [=, this] { guarded([this] { showLines(); }); });
    connect(gridDj->view(), &QTableView::doubleClicked, this, [=, this] { guarded([this] { btnOKClick(); }); });
}

// Runs on each show, so showing the dialog again resets the filters, empties `result` and repeats
// the search. A row chosen with selectSource beforehand is lost.
void SourcePicker::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    try {
        FormActivate();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

const QList<GridColumn>& SourcePicker::lineColumns() const
{
    return m_setup.sheets ? m_setup.sheets->lineColumns : m_setup.take->source->lineColumns;
}

// Sheets have no setting for this: their first column must hold the number.
int SourcePicker::numberColumn() const { return m_setup.sheets ? 0 : m_setup.take->source->listNumberColumn; }

void SourcePicker::FormActivate()
{
    if (m_setup.sheets) {
        const QDate today = QDate::currentDate();
        // addMonths cuts the day to the length of the month, and the start is then put on day 1:
        // on 31 March it gives the end of February, so the period runs from 1 February to 31
        // March. In January the year comes from `previous` too, giving December of the year
        // before.
        const QDate previous = today.addMonths(-1);
        tdate1->setDate(QDate(previous.year(), previous.month(), 1));
        tdate2->setDate(today);
    } else {
        fillOperatorWarehouses(comCk, QStringLiteral("所有仓库"));
        comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    }
    tkey->clear();
    // Emptied before the search, so leaving without a copy hands back no values from an earlier
    // use.
    result = {};
    search();
}

// Reloads the source list under the current filters, selects its first row and loads that row's
// lines. It lets DbError through, so the callers have to catch it.
void SourcePicker::search()
{
    if (m_setup.sheets) {
        const PagedSelect q = m_setup.sheets->list(day(tdate1->date()), day(tdate2->date()), tkey->text());
        // The select and where parts are joined with nothing between them, so `where` must bring
        // its own leading space. The whole list is loaded at once, without paging.
        openQuery(Q_Dj, q.select + q.where + QStringLiteral(" order by ") + q.orderBy, q.params);
    } else {
        QVariantList params;
        // With nothing chosen in the combo the code is -1, which sourceListSql takes as all
        // warehouses.
        const QString ck = comCk->currentIndex() >= 0 ? getComboSn(comCk, comCk->currentIndex()) : QStringLiteral("-1");
        openQuery(Q_Dj, sourceListSql(*m_setup.take, ck, tkey->text(), &params), params);
    }
    applyGridColumns(gridDj, &Q_Dj, m_sourceColumns);
    if (m_setup.sheets)
        applyGridRights(gridDj, m_sourceColumns, {.cost = rightCbj});
    if (Q_Dj.rowCount() > 0)
        gridDj->view()->selectRow(0);
    // Selecting a row in code emits no clicked signal, so the lines are loaded by hand. This also
    // clears the old lines when the search found nothing.
    showLines();
}

// Goes by the current cell, not by the selection, and falls back to row 0 when there is no current
// cell. It is therefore empty only for an empty list or a row without a number.
QString SourcePicker::selectedSource() const
{
    if (Q_Dj.rowCount() == 0)
        return {};
    const QModelIndex i = gridDj->view()->currentIndex();
    return sqlText(Q_Dj.data(Q_Dj.index(i.isValid() ? i.row() : 0, numberColumn()), Qt::EditRole));
}

void SourcePicker::selectSource(const QString& number)
{
    for (int r = 0; r < Q_Dj.rowCount(); ++r)
        if (sqlText(Q_Dj.data(Q_Dj.index(r, numberColumn()), Qt::EditRole)) == number) {
            gridDj->view()->selectRow(r);
            gridDj->view()->setCurrentIndex(Q_Dj.index(r, 0));
        }
    // Runs even when no row matched; the lines shown are then those of the row that was current
    // already.
    showLines();
}

void SourcePicker::showLines()
{
    const QString source = selectedSource();
    if (source.isEmpty()) {
        Q_Sp.clear();
        ldjh->clear();
        return;
    }
    const QModelIndex i = gridDj->view()->currentIndex();
    // The same fallback to row 0 as in selectedSource, so the number and the warehouse name in the
    // label come from one row.
    const int row = i.isValid() ? i.row() : 0;
    if (m_setup.sheets) {
        ldjh->setText(source);
        const PagedSelect q = m_setup.sheets->lines(source);
        openQuery(Q_Sp, q.select + q.where + QStringLiteral(" order by ") + q.orderBy, q.params);
    } else {
        ldjh->setText(source + QStringLiteral(" ") + sqlText(Q_Dj.data(Q_Dj.index(row, m_setup.take->source->listWarehouseColumn), Qt::EditRole)));
        QVariantList params;
        openQuery(Q_Sp, openLinesSql(*m_setup.take, source, &params), params);
    }
    applyGridColumns(gridSp, &Q_Sp, lineColumns());
    if (m_setup.sheets)
        applyGridRights(gridSp, lineColumns(), {.cost = rightCbj});
}

QStringList SourcePicker::selectedSources() const
{
    QList<int> rows;
    for (const QModelIndex& i : gridDj->view()->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model promises no row order. Picking row 5 and then row 2 must give 2, 5,
    // since btnOKClick takes the header from the last number.
    std::sort(rows.begin(), rows.end());
    QStringList numbers;
    for (int r : rows)
        numbers << sqlText(Q_Dj.data(Q_Dj.index(r, numberColumn()), Qt::EditRole));
    // Ctrl can deselect every row and still leave a current cell; that source is then used alone.
    if (numbers.isEmpty() && !selectedSource().isEmpty())
        numbers << selectedSource();
    return numbers;
}

// Copies first and clears and closes only afterwards. If the copy throws, the dialog stays open
// with its list intact and the connected handler shows the message.
bool SourcePicker::btnOKClick()
{
    const QString source = selectedSource();
    if (source.isEmpty())
        return false;
    if (m_setup.sheets) {
        const SheetSources& sheets = *m_setup.sheets;
        const QStringList sources = selectedSources();
        // The header follows the last sheet taken.
        int last = 0;
        for (int r = 0; r < Q_Dj.rowCount(); ++r)
            if (sqlText(Q_Dj.data(Q_Dj.index(r, 0), Qt::EditRole)) == sources.last())
                last = r;
        // A column of -1 means the sheets don't offer that name, which then stays empty. It reads
        // Q_Dj, so it has to be called before the list is cleared.
        auto name = [&](int column) { return column < 0 ? QString() : sqlText(Q_Dj.data(Q_Dj.index(last, column), Qt::EditRole)); };
        // For sheets only the number, source, warehouse name and handler name are filled; the
        // other fields keep their defaults, such as jsfs 1 and amounts of 0.
        result = {};
        result.number = sheets.copy(sources, handOff.djh, handOff.date);
        result.source = sources.last();
        result.ckName = name(sheets.warehouseColumn);
        result.uName = name(sheets.handlerColumn);
    } else {
        result = copySourceLines(*m_setup.take, source, handOff.djh, handOff.date);
    }
    Q_Dj.clear();
    Q_Sp.clear();
    accept();
    return true;
}

bool SourcePicker::btnExportClick()
{
    // Only the source list is exported, not the lines below it; an empty list returns false
    // without calling the export.
    if (Q_Dj.rowCount() == 0)
        return false;
    return gridDj->exportToExcel(windowTitle(), this);
}
