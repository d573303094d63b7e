#pragma once
#include <QSqlQueryModel>
#include <optional>

class DataGrid;
class QTabWidget;
class QWidget;

// The supplier's last quotes of the goods, the page "报价记录" beside a purchase line editor's
// other lists; the editors that take a quote over do so by a double click on its row.
class SupplierQuotes {
public:
    // Adds the page to `pages`, with the count of quotes under the list where `countFooter`.
    DataGrid* addTo(QTabWidget* pages, bool countFooter = false);
    // The quotes of the goods by the supplier; the page shows only when there are any.
    void show(const QString& goods, const QString& supplier);
    // The price quoted in a row; none for a row outside the list.
    std::optional<double> price(int row) const;

    QSqlQueryModel model;

private:
    QTabWidget* m_pages = nullptr;
    QWidget* m_page = nullptr;
    DataGrid* m_grid = nullptr;
};
