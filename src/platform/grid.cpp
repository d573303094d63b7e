/*
 * Shows a table model with a footer of counts and sums in line with its columns, and turns the
 * same view into a table for export. Model signals lead to refreshFooter, which stores the totals
 * in m_values, widens columns that are too narrow and repaints; painting and export then read the
 * stored totals. A CountedModel is asked for its totals, while other models are fetched to the end
 * and added up here. Summaries are keyed by logical column, so they follow a column that is moved.
 */
#include "platform/grid.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/prompt.h"
#include "platform/numbervalue.h"

namespace {

// Decimals of a number as the grid shows it, so the workbook shows the same.
int decimalsShown(const QString& text)
{
    // Only the digits directly after the last point count: "1,234.50" gives 2, "3.5%" gives 1 and
    // "12" gives 0.
    const qsizetype point = text.lastIndexOf(u'.');
    if (point < 0)
        return 0;
    int n = 0;
    for (qsizetype i = point + 1; i < text.size() && text[i].isDigit(); ++i)
        ++n;
    return n;
}

}  // namespace

// The footer row under the grid, drawn in line with the columns above it.
class GridFooter : public QWidget {
public:
    explicit GridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid)
    {
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        p.drawLine(rect().topLeft(), rect().topRight());
        p.setPen(palette().windowText().color());
        for (auto it = m_grid->m_summaries.begin(); it != m_grid->m_summaries.end(); ++it) {
            Qt::Alignment align;
            // footerRect answers in the grid's coordinates; taking off the footer's own position
            // brings the cell into the coordinates painted in.
            const QRect cell = m_grid->footerRect(it.key(), &align).translated(-pos());
            if (cell.isEmpty())
                continue;
            const QString text = fontMetrics().elidedText(m_grid->footerText(it.key()), Qt::ElideRight, cell.width());
            p.drawText(cell, int(align | Qt::AlignVCenter), text);
        }
    }

private:
    DataGrid* m_grid;
};

void ListView::keyboardSearch(const QString& search)
{
    // A search through part of the rows could miss the wanted one or stop at a wrong one, so
    // typing does nothing until the model has all rows in hand.
    if (const auto* counted = dynamic_cast<const CountedModel*>(model()); counted && !counted->allRowsInHand())
        return;
    QTableView::keyboardSearch(search);
}

DataGrid::DataGrid(QWidget* parent) : QWidget(parent)
{
    m_view = new ListView(this);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_footer = new GridFooter(this);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_view, 1);
    box->addWidget(m_footer);

    // The footer takes its positions from the header at each paint, so resizing, moving or
    // scrolling columns has to repaint it or the totals would stand under the wrong column.
    QHeaderView* header = m_view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));

    setSummary(0, SummaryKind::Count, QStringLiteral("记录数："));
}

void DataGrid::setModel(QAbstractItemModel* model)
{
    // The old model may live on elsewhere, and its changes must no longer refresh this footer. It
    // also keeps the connections from doubling when the same model is set again.
    if (QAbstractItemModel* old = m_view->model())
        disconnect(old, nullptr, this, nullptr);
    m_view->setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::refreshFooter);
        connect(model, &QAbstractItemModel::rowsInserted, this, &DataGrid::refreshFooter);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::refreshFooter);
        connect(model, &QAbstractItemModel::dataChanged, this, &DataGrid::refreshFooter);
        connect(model, &QAbstractItemModel::layoutChanged, this, &DataGrid::refreshFooter);
        // A model whose count and sums come after its first rows says when they have come.
        if (model->metaObject()->indexOfSignal("summaryChanged()") >= 0)
            connect(model, SIGNAL(summaryChanged()), this, SLOT(refreshFooter()));
    }
    refreshFooter();
}

QAbstractItemModel* DataGrid::model() const { return m_view->model(); }

void DataGrid::setSummary(int column, SummaryKind kind, const QString& prefix, Formatter format)
{
    // The record count shows once: a count placed under another column takes the default's place.
    if (kind == SummaryKind::Count) {
        // erase already returns the next entry, so the loop has no step of its own. With the
        // default count under column 0, a count set for column 2 leaves only the one under 2.
        for (auto it = m_summaries.begin(); it != m_summaries.end();)
            it = it.key() != column && it->kind == SummaryKind::Count ? m_summaries.erase(it) : std::next(it);
    }
    // A column holds one summary: a sum set for column 0 replaces the default count there.
    m_summaries[column] = Summary{kind, prefix, std::move(format)};
    refreshFooter();
}

void DataGrid::removeSummary(int column)
{
    m_summaries.remove(column);
    refreshFooter();
}

void DataGrid::fetchAll() const
{
    QAbstractItemModel* m = model();
    if (auto* counted = dynamic_cast<CountedModel*>(m)) {
        counted->loadAll();
        return;
    }
    // A query model without a query claims more rows forever: stop when a fetch brings none.
    while (m && m->canFetchMore(QModelIndex())) {
        const int before = m->rowCount();
        m->fetchMore(QModelIndex());
        if (m->rowCount() == before)
            break;
    }
}

int DataGrid::recordCount() const
{
    if (auto* counted = dynamic_cast<const CountedModel*>(model()))
        return counted->totalRows();
    // rowCount tells only the rows fetched so far, so other models are read to their end before
    // counting.
    fetchAll();
    return model() ? model()->rowCount() : 0;
}

void DataGrid::refreshFooter()
{
    // Reading the model to its end inserts rows, which calls here again.
    if (m_refreshing)
        return;
    // Signals sent while the flag is up are dropped without loss, since the totals below are taken
    // after fetchAll has returned.
    m_refreshing = true;
    // With the old totals gone, a model still pending leaves no entries, and summaryValue answers
    // 0 until the next refresh fills them.
    m_values.clear();
    QAbstractItemModel* m = model();
    if (auto* counted = dynamic_cast<const CountedModel*>(m)) {
        // A model whose count and sums come after its first rows is not asked for them before.
        const bool pending = m->property("summaryPending").toBool();
        for (auto it = m_summaries.begin(); it != m_summaries.end() && !pending; ++it)
            m_values[it.key()] = it->kind == SummaryKind::Count ? counted->totalRows() : counted->columnSum(it.key());
    } else if (m) {
        fetchAll();
        const int rows = m->rowCount();
        for (auto it = m_summaries.begin(); it != m_summaries.end(); ++it) {
            // Sums read the edit role, the value before display formatting. A cell that does not
            // convert to a number adds 0, and a summary for a column the model lacks stays 0.
            double value = 0;
            if (it->kind == SummaryKind::Count) {
                value = rows;
            } else if (it.key() < m->columnCount()) {
                for (int r = 0; r < rows; ++r)
                    value += m->data(m->index(r, it.key()), Qt::EditRole).toDouble();
            }
            m_values[it.key()] = value;
        }
    }
    m_refreshing = false;

    // A column too narrow for its heading, its first rows or its footer grows to them, so no
    // number, batch or total is cut; it never shrinks (an empty list keeps its widths), and a
    // long note grows only so far.
    constexpr int kRows = 40, kMost = 320, kMargin = 14;
    if (m) {
        const QFontMetrics cells(m_view->font());
        const QFontMetrics heading(m_view->horizontalHeader()->font());
        const QFontMetrics footer(m_footer->font());
        const int rows = qMin(m->rowCount(), kRows);
        for (int c = 0; c < m->columnCount(); ++c) {
            if (m_view->isColumnHidden(c))
                continue;
            int need = heading.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + kMargin;
            for (int r = 0; r < rows; ++r)
                need = qMax(need, cells.horizontalAdvance(displayText(r, c)) + kMargin);
            if (m_summaries.contains(c))
                need = qMax(need, footer.horizontalAdvance(footerText(c)) + kMargin);
            // Text 100 wide needs 114 with the margin: a column at 90 grows to 114, one at 200
            // stays. Text 400 wide would need 414 and stops at 320.
            need = qMin(need, kMost);
            if (m_view->columnWidth(c) < need)
                m_view->setColumnWidth(c, need);
        }
    }
    m_footer->update();
}

double DataGrid::summaryValue(int column) const { return m_values.value(column); }

QString DataGrid::footerText(int column) const
{
    const auto it = m_summaries.constFind(column);
    // While totals are pending the text is empty, so no 0 is shown as if it were the result.
    if (it == m_summaries.constEnd() || (model() && model()->property("summaryPending").toBool()))
        return {};
    const double value = m_values.value(column);
    // A count is printed whole and ignores any formatter. A sum without one gets 15 significant
    // digits, which hides the noise of binary addition: 0.1 + 0.2 prints as 0.3.
    QString number;
    if (it->kind == SummaryKind::Count)
        number = QString::number(qint64(value));
    else if (it->format)
        number = it->format(value);
    else
        number = QString::number(value, 'g', 15);
    return it->prefix + number;
}

QString DataGrid::displayText(int row, int column) const
{
    // Needs a model to be set. A delegate of the column's own formats every value; the view's
    // general delegate is used for numbers only, and the rest falls through to plain text.
    const QVariant value = model()->data(model()->index(row, column), Qt::DisplayRole);
    if (auto* d = qobject_cast<QStyledItemDelegate*>(m_view->itemDelegateForColumn(column)))
        return d->displayText(value, m_view->locale());
    if (auto* d = qobject_cast<QStyledItemDelegate*>(m_view->itemDelegate()); d && isNumberValue(value))
        return d->displayText(value, m_view->locale());
    return value.toString();
}

QRect DataGrid::footerRect(int column, Qt::Alignment* align) const
{
    const auto it = m_summaries.constFind(column);
    if (it == m_summaries.constEnd() || !model() || column >= model()->columnCount() || m_view->isColumnHidden(column))
        return {};
    // The cell's own text margin, so the figure sits exactly under the figures above it.
    const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
    const QHeaderView* header = m_view->horizontalHeader();
    // The viewport's offset accounts for the row header and frame, and sectionViewportPosition for
    // scrolling, so a column scrolled out to the left gets a position left of the viewport.
    const int left = m_view->viewport()->mapTo(this, QPoint(0, 0)).x() + header->sectionViewportPosition(column);
    if (align)
        *align = it->kind == SummaryKind::Sum ? Qt::AlignRight : Qt::AlignLeft;
    // A cell's text stops short of the grid line at its right edge.
    const int gridLine = m_view->showGrid() ? 1 : 0;
    // A section 100 wide with margin 3 and a grid line leaves 100 - 1 - 6 = 93. A very narrow one
    // comes out empty, which paintEvent skips.
    return QRect(left + margin, m_footer->y(), header->sectionSize(column) - gridLine - 2 * margin, m_footer->height());
}

ExportTable DataGrid::exportTable(const QString& title) const
{
    ExportTable table;
    table.title = title;
    QAbstractItemModel* m = model();
    if (!m)
        return table;
    // Without this the export would end at the last row fetched so far.
    fetchAll();
    QList<int> columns;
    const QHeaderView* header = m_view->horizontalHeader();
    // Walking by visual position gives the columns in the order seen on screen, after any moves,
    // and hidden ones are left out. Titles, data and footer all use this list, which keeps them
    // aligned.
    for (int visual = 0; visual < m->columnCount(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (c >= 0 && !m_view->isColumnHidden(c))
            columns << c;
    }

    QList<ExportCell> titles;
    for (int c : columns)
        titles << ExportCell{m->headerData(c, Qt::Horizontal, Qt::DisplayRole), -1, true, false};
    table.rows << titles;

    for (int r = 0; r < m->rowCount(); ++r) {
        QList<ExportCell> cells;
        for (int c : columns) {
            // Numbers go out as values together with the decimals on screen: 12.5 shown as "12.50"
            // is exported as 12.5 with 2 decimals. Other cells go out as the text displayed.
            const QVariant raw = m->data(m->index(r, c), Qt::EditRole);
            const QString shown = displayText(r, c);
            if (isNumberValue(raw))
                cells << ExportCell{raw.toDouble(), decimalsShown(shown), false, true};
            else
                cells << ExportCell{shown, -1, false, false};
        }
        table.rows << cells;
    }

    // Columns without a summary get a blank cell so the totals stay in their places; when no
    // visible column has a summary, the row is left out.
    bool anyFooter = false;
    QList<ExportCell> footer;
    for (int c : columns) {
        const auto it = m_summaries.constFind(c);
        if (it == m_summaries.constEnd()) {
            footer << ExportCell{};
            continue;
        }
        anyFooter = true;
        const QString text = footerText(c);
        // A sum with a prefix can go out only as text, because the prefix is part of what is
        // shown; a bare sum stays a number.
        if (it->kind == SummaryKind::Sum && it->prefix.isEmpty())
            footer << ExportCell{m_values.value(c), decimalsShown(text), true, true};
        else
            footer << ExportCell{text, -1, true, false};
    }
    if (anyFooter)
        table.rows << footer;
    return table;
}

bool DataGrid::exportXlsx(const QString& fileName, QString* error) const
{
    // The file name without its last suffix becomes the title: "stock.may.xlsx" gives "stock.may".
    return TableExport::toXlsx(exportTable(QFileInfo(fileName).completeBaseName()), fileName, error);
}

bool DataGrid::exportHtml(const QString& fileName, QString* error) const
{
    return TableExport::toHtml(exportTable(QFileInfo(fileName).completeBaseName()), fileName, error);
}

bool DataGrid::exportToExcel(const QString& title, QWidget* parent, const QString& fileStem)
{
    const QString proposed = Prompt::datedFileName(fileStem.isEmpty() ? title : fileStem, QStringLiteral(".xlsx"), QDate::currentDate());
    QString file = Prompt::saveFile(QStringLiteral("导出到Excel"), proposed, QStringLiteral("Excel文件 (*.xlsx)"), parent ? parent : this);
    // No file chosen returns false without a message, the same answer as a failed export, which
    // does show one.
    if (file.isEmpty())
        return false;
    // "list.xls" becomes "list.xlsx" by one added letter, "list" gets the whole suffix, "list.csv"
    // becomes "list.csv.xlsx", and "LIST.XLSX" stays as it is.
    const QFileInfo info(file);
    if (info.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        file += QLatin1Char('x');
    else if (info.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".xlsx");
    QString error;
    if (!TableExport::toXlsx(exportTable(title.isEmpty() ? QFileInfo(file).completeBaseName() : title), file, &error)) {
        Prompt::error(error, Prompt::kSystemTitle, parent ? parent : this);
        return false;
    }
    return true;
}
