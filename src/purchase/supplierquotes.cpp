/*
 * Keeps a read-only page of the quotes a supplier gave for one goods and hands out the price of a
 * chosen row. addTo must run before show, which needs the tab widget and grid it stores; price
 * reads whatever rows the last show loaded.
 */
#include "purchase/supplierquotes.h"

#include <QAbstractItemView>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "platform/grid.h"

namespace {

using K = GridColumn::Kind;

// The order must match the select list in show: price uses the position of gb_bj here, 1, as the
// column number in the model.
const QList<GridColumn> kQuoteColumns = {
    {"gb_bjrq", "报价日期", K::Text, 90}, {"gb_bj", "报价", K::Amount, 80},  {"g_jj", "预设进价", K::Amount, 80},
    {"g_sj", "预设售价", K::Amount, 80},  {"u_name", "报价人", K::Text, 80}, {"gb_note", "备注", K::Text, 160},
};

}  // namespace

DataGrid* SupplierQuotes::addTo(QTabWidget* pages, bool countFooter)
{
    m_pages = pages;
    m_page = new QWidget(pages);
    auto* v = new QVBoxLayout(m_page);
    m_grid = new DataGrid(m_page);
    m_grid->setObjectName(QStringLiteral("gridBj"));
    m_grid->setModel(&model);
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (countFooter)
        m_grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    setupGridColumns(m_grid, kQuoteColumns);
    v->addWidget(m_grid);
    pages->addTab(m_page, QStringLiteral("报价记录"));
    return m_grid;
}

void SupplierQuotes::show(const QString& goods, const QString& supplier)
{
    openQuery(model,
              QStringLiteral("select b.gb_bjrq,b.gb_bj,a.g_jj,a.g_sj,c.u_name,b.gb_note from jxc_goods a,jxc_ghsbj b,jxc_user c "
                             "where a.g_sn=b.g_sn and b.u_sn=c.u_sn and b.g_sn=? and b.ghs_sn=? order by b.id limit 10"),
              {goods, supplier});
    applyGridColumns(m_grid, &model, kQuoteColumns);
    // The page's index is looked up on each call, because it shifts when pages are added or moved
    // before it.
    m_pages->setTabVisible(m_pages->indexOf(m_page), model.rowCount() > 0);
}

std::optional<double> SupplierQuotes::price(int row) const
{
    // A row of -1, as an invalid model index gives, also ends here.
    if (row < 0 || row >= model.rowCount())
        return std::nullopt;
    return model.data(model.index(row, gridColumn(kQuoteColumns, "gb_bj")), Qt::EditRole).toDouble();
}
