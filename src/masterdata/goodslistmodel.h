#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include "core/db/sidereader.h"
#include "masterdata/goodsrules.h"

// The goods list as a model that holds only the pages in sight: the row count comes from a count
// in SQL, rows are read a hundred at a time in the list's order, and sorting is an ORDER BY. So a
// list of tens of thousands of goods opens as fast as one of ten.
class GoodsListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Text, Number, Money, Quantity, Flag };
    struct Column {
        QString field;  // column of jxc_goods (a.) or of the class (b.gc_name)
        QString caption;
        Kind kind;
    };
    static const QList<Column>& columns();
    static int columnOf(const QString& field);

    static constexpr int kPageSize = 100;

    explicit GoodsListModel(QObject* parent = nullptr);

    // Sets the filter and reads the first page; the list grows a page at a time as it is scrolled
    // (canFetchMore, fetchMore). The count with the footer's stock total, one read of the whole
    // list, follows from the event loop once that page is painted (countChanged): on a session
    // just opened that read costs several times the page. Then every goods is in reach of the
    // scroll bar.
    void setFilter(const GoodsListFilter& filter);
    const GoodsListFilter& filter() const { return m_filter; }
    void reload();
    // The count and the stock total are still to come.
    bool countPending() const { return m_countPending; }
    // Reads them now when they are still to come.
    void finishCount();
    // Every goods listed, and the total stock of those that are not disabled (goodsStockTotal), as
    // of the last reload; read at once when still to come.
    int totalCount() const;
    double stockTotal() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    qint64 idAt(int row) const;
    // A column of the row: the shown ones and the class code gc_sn.
    QVariant valueAt(int row, const QString& field) const;
    // Position of the goods in the list's order; -1 when it is not listed.
    int rowOfId(qint64 id) const;
    int rowOfSn(const QString& gSn) const;
    // Rows held in memory now.
    int loadedRowCount() const;

    // The whole list as one select, in the list's order, for printing and export: "select a.*,
    // b.gc_name" plus `extraColumns` (with values in `params` ahead of the filter's).
    QString listSql(QVariantList& params, const QString& extraColumns = {}) const;

Q_SIGNALS:
    void countChanged();

private:
    struct Page {
        QList<qint64> ids;
        QList<QVariantList> rows;
    };
    const Page* page(int index) const;
    Page readPage(int index) const;
    void keepPage(int index, const Page& p) const;
    QString orderBy() const;

    GoodsListFilter m_filter;
    QString m_sortField;
    bool m_sortDescending = false;
    int m_count = 0;
    double m_stockTotal = 0;
    bool m_countPending = false;
    bool m_more = false;       // not yet read to its end while the count is still to come
    // The count's statement; read on the side connection when one can be had (false: none).
    SideStatement countStatement() const;
    bool countAside(quint64 generation);
    void adoptCount(int count, double stock);
    quint64 m_generation = 0;  // a count queued for an older reload is dropped
    mutable QHash<int, Page> m_pages;
    mutable QList<int> m_pageOrder;  // oldest first, so memory stays bounded while scrolling
};
