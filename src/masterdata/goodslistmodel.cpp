/*
 * Serves the goods list to a view page by page, so that a long list appears after reading only its
 * first page. A reload reads page 0 and, when that page is full, leaves the total count and the
 * stock sum to a later read, on the side connection if possible and otherwise on the window's own.
 * Adopting the count stretches the row range to the full list, and rows not yet held are read when
 * a cell asks for them. Page reads, the count and row lookups share the filter, and pages and
 * lookups share the sort order, so row numbers agree between them.
 */
#include "masterdata/goodslistmodel.h"

#include <QSqlQuery>
#include <QTimer>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/db/sidereader.h"

namespace {

constexpr int kPagesKept = 30;

// Only the class name comes from the joined table b; the other fields, gc_sn included, are taken
// from a. The aliases must match those in the text goodsListFrom returns.
QString qualified(const QString& field)
{
    return field == QLatin1String("gc_name") ? QStringLiteral("b.gc_name") : QStringLiteral("a.") + field;
}

// Read with every row but not shown: what the list's commands need of the current goods.
const QStringList& hiddenFields()
{
    static const QStringList fields{QStringLiteral("gc_sn")};
    return fields;
}

// The order is a contract with readPage and valueAt: the id first, then the shown columns, then
// the hidden fields.
QString selectList()
{
    QStringList cols{QStringLiteral("a.id")};
    for (const GoodsListModel::Column& c : GoodsListModel::columns())
        cols << qualified(c.field);
    for (const QString& f : hiddenFields())
        cols << qualified(f);
    return cols.join(QLatin1Char(','));
}

}  // namespace

const QList<GoodsListModel::Column>& GoodsListModel::columns()
{
    using K = Kind;
    static const QList<Column> cols{
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), K::Text},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), K::Text},
        {QStringLiteral("gc_name"), QStringLiteral("商品类别"), K::Text},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), K::Text},
        {QStringLiteral("gg_name"), QStringLiteral("产品规格"), K::Text},
        {QStringLiteral("color_name"), QStringLiteral("批准文号"), K::Text},
        {QStringLiteral("g_bzq"), QStringLiteral("有效期(月)"), K::Number},
        {QStringLiteral("g_tym"), QStringLiteral("通用名"), K::Text},
        {QStringLiteral("g_yjlx"), QStringLiteral("药剂类型"), K::Text},
        {QStringLiteral("gsp_name"), QStringLiteral("药品类型"), K::Text},
        {QStringLiteral("g_zczh"), QStringLiteral("注册证号"), K::Text},
        {QStringLiteral("g_gmp"), QStringLiteral("GMP证号"), K::Text},
        {QStringLiteral("g_zcsb"), QStringLiteral("注册商标"), K::Text},
        {QStringLiteral("g_scxkz"), QStringLiteral("生产许可证"), K::Text},
        {QStringLiteral("g_zone"), QStringLiteral("药品产地"), K::Text},
        {QStringLiteral("g_jc"), QStringLiteral("简称"), K::Text},
        {QStringLiteral("g_zdkc"), QStringLiteral("最低库存"), K::Number},
        {QStringLiteral("g_kc"), QStringLiteral("当前库存"), K::Quantity},
        {QStringLiteral("g_jy"), QStringLiteral("禁用"), K::Flag},
        {QStringLiteral("g_iscf"), QStringLiteral("处方药"), K::Flag},
        {QStringLiteral("g_iszp"), QStringLiteral("赠品"), K::Flag},
        {QStringLiteral("g_sykz"), QStringLiteral("首营"), K::Flag},
        {QStringLiteral("g_isjk"), QStringLiteral("进口"), K::Flag},
        {QStringLiteral("g_dwpz"), QStringLiteral("低温"), K::Flag},
        {QStringLiteral("g_jj"), QStringLiteral("预设进价"), K::Money},
        {QStringLiteral("g_sj"), QStringLiteral("预设售价"), K::Money},
        {QStringLiteral("g_lsj"), QStringLiteral("零售价"), K::Money},
        {QStringLiteral("g_sj1"), QStringLiteral("一级价格"), K::Money},
        {QStringLiteral("g_sj2"), QStringLiteral("二级价格"), K::Money},
        {QStringLiteral("g_sj3"), QStringLiteral("三级价格"), K::Money},
        {QStringLiteral("g_sj4"), QStringLiteral("四级价格"), K::Money},
        {QStringLiteral("g_sj5"), QStringLiteral("五级价格"), K::Money},
        {QStringLiteral("hj_name"), QStringLiteral("所在库位"), K::Text},
        {QStringLiteral("g_ywm"), QStringLiteral("英文名"), K::Text},
        {QStringLiteral("g_qxlx"), QStringLiteral("器械类型"), K::Text},
        {QStringLiteral("g_zxgg"), QStringLiteral("装箱规格"), K::Text},
        {QStringLiteral("g_yhlx"), QStringLiteral("养护类型"), K::Text},
        {QStringLiteral("g_jm"), QStringLiteral("名称简码"), K::Text},
        {QStringLiteral("g_sptm"), QStringLiteral("商品条码"), K::Text},
        {QStringLiteral("g_clxs"), QStringLiteral("拆零系数"), K::Number},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), K::Text},
        {QStringLiteral("g_bz"), QStringLiteral("备注"), K::Text},
    };
    return cols;
}

int GoodsListModel::columnOf(const QString& field)
{
    const QList<Column>& cols = columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).field == field)
            return i;
    return -1;
}

GoodsListModel::GoodsListModel(QObject* parent) : QAbstractTableModel(parent) {}

void GoodsListModel::setFilter(const GoodsListFilter& filter)
{
    m_filter = filter;
    reload();
}

void GoodsListModel::reload()
{
    // The page is read before anything is changed, so if the read throws, the rows and count on
    // show stay as they were.
    const Page first = readPage(0);
    // A new number makes counts still under way for the earlier rows recognisable as outdated;
    // their callbacks compare it and drop the result.
    const quint64 generation = ++m_generation;
    beginResetModel();
    m_pages = {{0, first}};
    m_pageOrder = {0};
    m_count = int(first.ids.size());
    // A full page may be followed by more rows, so the total is unknown. If the list is exactly
    // one page long, the count confirms that and no row is added.
    m_more = m_count == kPageSize;
    m_countPending = m_more;
    m_stockTotal = 0;
    // A list shorter than a page is whole in hand: its stock total needs no read.
    if (!m_more) {
        const int kc = columnOf(QStringLiteral("g_kc")), jy = columnOf(QStringLiteral("g_jy"));
        // Disabled goods are left out of the stock total, by the same g_jy=0 condition that the
        // count statement uses for longer lists.
        for (const QVariantList& row : first.rows)
            if (row.at(jy).toInt() == 0)
                m_stockTotal += row.at(kc).toDouble();
    }
    endResetModel();
    if (!m_countPending)
        return;
    // Waiting for the event loop lets the first page be painted before the count is read. An
    // outdated generation ends here, as does a count handed to the side reader.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != m_generation || countAside(generation))
            return;
        // Nothing may leave the event loop by an exception: a count that cannot be read leaves
        // the list as far as it was read and the footer empty; asked for again, it is read again.
        try {
            finishCount();
        } catch (const std::exception&) {
            Q_EMIT countChanged();
        }
    });
}

SideStatement GoodsListModel::countStatement() const
{
    SideStatement s;
    const QString from = goodsListFrom(m_filter, s.params);
    // The count and the footer's stock total in one read of the list (goodsStockTotal).
    s.sql = QStringLiteral("select count(*), sum(case when a.g_jy=0 then a.g_kc end)") + from;
    return s;
}

// Returns true when the side reader has taken the count over and false when the caller must read
// it itself.
bool GoodsListModel::countAside(quint64 generation)
{
    // Rows written in an open transaction are seen by the window's own connection only.
    TF_DataModule* module = dm();
    SideReader* side = module->transactionDepth > 0 ? nullptr : module->sideReader();
    if (!side)
        return false;
    side->read({countStatement()}, this, [this, generation](const SideResult& r) {
        // A caller of totalCount or stockTotal may have settled the count while this read was
        // running; the pending flag then keeps it from being adopted twice.
        if (generation != m_generation || !m_countPending)
            return;
        if (!r.error.isEmpty()) {
            // Read again here, where a failure is told as every other read's.
            try {
                finishCount();
            } catch (const std::exception&) {
                Q_EMIT countChanged();
            }
            return;
        }
        const QVariantList row = r.rows.value(0);
        adoptCount(row.value(0).toInt(), row.value(1).toDouble());
    });
    return true;
}

// Settles the count at once on the window's connection, and does nothing when it is already known,
// so callers need not check first.
void GoodsListModel::finishCount()
{
    if (!m_countPending)
        return;
    const SideStatement s = countStatement();
    QSqlQuery& q = openSelect(s.sql, s.params);
    int count = 0;
    double stock = 0;
    if (q.next()) {
        count = q.value(0).toInt();
        stock = q.value(1).toDouble();
    }
    // The query object belongs to openSelect, so it is finished before adoptCount emits signals
    // whose receivers may run queries of their own.
    q.finish();
    adoptCount(count, stock);
}

void GoodsListModel::adoptCount(int count, double stock)
{
    // The flag is cleared before any signal goes out, so a receiver that asks for totalCount gets
    // the number without starting another read.
    m_countPending = false;
    m_more = false;
    m_stockTotal = stock;
    // Goods added or removed meanwhile by another workstation show in the count.
    if (count > m_count) {
        // With 100 rows shown and 250 counted, rows 100 to 249 are announced without being read;
        // page() fetches them when needed. With 90 counted, rows 90 to 99 are removed.
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    } else if (count < m_count) {
        beginRemoveRows({}, count, m_count - 1);
        m_count = count;
        endRemoveRows();
    }
    Q_EMIT countChanged();
}

// Despite being const, this may read the database, insert or remove rows and emit countChanged, so
// it must not be called between the begin and end calls of a model change. The same holds for
// stockTotal.
int GoodsListModel::totalCount() const
{
    const_cast<GoodsListModel*>(this)->finishCount();
    return m_count;
}

double GoodsListModel::stockTotal() const
{
    const_cast<GoodsListModel*>(this)->finishCount();
    return m_stockTotal;
}

bool GoodsListModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_more; }

void GoodsListModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_more)
        return;
    // While m_more is set, the pages so far were full, so m_count is a multiple of the page size
    // and the division gives the next page's index.
    const int index = m_count / kPageSize;
    // Reading comes before beginInsertRows because the announced range needs the page's size, and
    // an exception in between would leave the insertion open.
    const Page p = readPage(index);
    m_more = p.ids.size() == kPageSize;
    if (p.ids.isEmpty())
        return;
    beginInsertRows({}, m_count, m_count + int(p.ids.size()) - 1);
    keepPage(index, p);
    m_count += int(p.ids.size());
    endInsertRows();
}

int GoodsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int GoodsListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QString GoodsListModel::orderBy() const
{
    if (m_sortField.isEmpty())
        return QStringLiteral("a.id");
    // The id settles ties, so pages neither repeat nor skip rows.
    return qualified(m_sortField) + (m_sortDescending ? QStringLiteral(" desc") : QString()) + QStringLiteral(", a.id");
}

GoodsListModel::Page GoodsListModel::readPage(int index) const
{
    QVariantList params;
    const QString from = goodsListFrom(m_filter, params);
    // Placeholders are bound by position: the filter's values come first, then limit and offset,
    // as in the statement.
    params << kPageSize << index * kPageSize;
    QSqlQuery q(dm()->ADOConn());
    openQuery(q, QStringLiteral("select ") + selectList() + from + QStringLiteral(" order by ") + orderBy()
                     + QStringLiteral(" limit ? offset ?"),
              params);
    Page p;
    const int n = int(columns().size() + hiddenFields().size());
    while (q.next()) {
        p.ids << q.value(0).toLongLong();
        QVariantList row;
        row.reserve(n);
        // Position 0 holds the id, which goes to p.ids, so slot c of a stored row is position c +
        // 1 of the select.
        for (int c = 1; c <= n; ++c)
            row << q.value(c);
        p.rows << row;
    }
    return p;
}

// Drops the page that was kept longest ago, not the one used least recently, once kPagesKept pages
// are held. The index must not be held already, or it would stand twice in m_pageOrder.
void GoodsListModel::keepPage(int index, const Page& p) const
{
    if (m_pageOrder.size() >= kPagesKept)
        m_pages.remove(m_pageOrder.takeFirst());
    m_pageOrder << index;
    m_pages.insert(index, p);
}

// Returns a held page or reads it on the spot. The pointer leads into m_pages and a later keepPage
// can evict its page, so callers use it at once and do not store it.
const GoodsListModel::Page* GoodsListModel::page(int index) const
{
    auto it = m_pages.constFind(index);
    if (it != m_pages.constEnd())
        return &it.value();
    keepPage(index, readPage(index));
    return &m_pages.find(index).value();
}

QVariant GoodsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    const Column& col = columns().at(index.column());
    if (role == Qt::TextAlignmentRole)
        return col.kind == Kind::Text ? QVariant() : QVariant(int(col.kind == Kind::Flag ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant v = valueAt(index.row(), col.field);
    if (col.kind == Kind::Flag && role == Qt::DisplayRole)
        return v.toInt() != 0 ? QStringLiteral("√") : QString();
    // Numbers leave as doubles whatever type the database driver delivers, and a flag does so
    // under the edit role. A null is passed on as it is, so the cell stays empty instead of
    // showing 0.
    if (col.kind != Kind::Text && !v.isNull())
        return v.toDouble();
    return v;
}

QVariant GoodsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns().size())
        return columns().at(section).caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Sorting is done by the database: the held pages are dropped and read again in the new order on
// demand. The row count and a pending count remain valid, because order does not change how many
// rows match.
void GoodsListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns().size())
        return;
    m_sortField = columns().at(column).field;
    m_sortDescending = order == Qt::DescendingOrder;
    beginResetModel();
    m_pages.clear();
    m_pageOrder.clear();
    endResetModel();
}

qint64 GoodsListModel::idAt(int row) const
{
    if (row < 0 || row >= m_count)
        return 0;
    const Page* p = page(row / kPageSize);
    const int i = row % kPageSize;
    // A page read later can be shorter than m_count implies, when goods were removed in the
    // meantime; such a row gives id 0, the same as a row out of range.
    return i < p->ids.size() ? p->ids.at(i) : 0;
}

QVariant GoodsListModel::valueAt(int row, const QString& field) const
{
    int c = columnOf(field);
    // Hidden fields follow the 42 shown columns, so gc_sn is found in slot 42 of the row.
    if (c < 0 && hiddenFields().contains(field))
        c = int(columns().size() + hiddenFields().indexOf(field));
    if (row < 0 || row >= m_count || c < 0)
        return {};
    const Page* p = page(row / kPageSize);
    const int i = row % kPageSize;
    return i < p->rows.size() ? p->rows.at(i).at(c) : QVariant();
}

// Lets the database number the filtered rows in the list's own order, so the result matches the
// paging. A goods outside the filter gives -1. With 100 rows shown and a goods numbered 250, the
// count is settled first to extend the list, and 249 is returned.
int GoodsListModel::rowOfId(qint64 id) const
{
    QVariantList params;
    const QString from = goodsListFrom(m_filter, params);
    // The id is added last because its placeholder stands after those of the filter.
    params << id;
    const QVariant rn = getSqlVariant(QStringLiteral("select rn from (select a.id as gid, row_number() over (order by ") + orderBy()
                                          + QStringLiteral(") as rn") + from + QStringLiteral(") t where t.gid=?"),
                                      params);
    if (!rn.isValid())
        return -1;
    // A goods beyond the rows read so far brings every goods within reach.
    if (rn.toInt() > m_count)
        const_cast<GoodsListModel*>(this)->finishCount();
    return rn.toInt() - 1;
}

// The code is looked up among all goods, but rowOfId applies the filter, so an existing goods that
// the list does not show also gives -1.
int GoodsListModel::rowOfSn(const QString& gSn) const
{
    const QVariant id = getSqlVariant(QStringLiteral("select id from jxc_goods where g_sn=?"), {gSn});
    return id.isValid() ? rowOfId(id.toLongLong()) : -1;
}

// Counts the rows held in memory, not the length of the list; it is 0 right after a sort and stops
// growing once old pages are evicted.
int GoodsListModel::loadedRowCount() const
{
    int n = 0;
    for (const Page& p : m_pages)
        n += int(p.ids.size());
    return n;
}

QString GoodsListModel::listSql(QVariantList& params, const QString& extraColumns) const
{
    QVariantList filterParams;
    const QString from = goodsListFrom(m_filter, filterParams);
    // The filter's values are appended, so values already in params bind to placeholders in
    // extraColumns, which stands earlier in the text. That text is joined on directly and must
    // bring its own leading comma. No limit is set, so the statement covers the whole filtered
    // list.
    params += filterParams;
    return QStringLiteral("select a.*, b.gc_name") + extraColumns + from + QStringLiteral(" order by ") + orderBy();
}
