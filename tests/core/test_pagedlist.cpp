#include <QCoreApplication>
#include <QSignalSpy>

#include "core/db/dcomm.h"
#include "core/db/pagedquerymodel.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/sqldialect.h"
#include "tests/support/testdb.h"

namespace {

// A list whose count and footer follow its first page.
class DeferredListTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        execSql(SqlDialect::createTableSql(module->engine(), QStringLiteral("jxc_t"),
                                           {{QStringLiteral("t_sn"), ColumnType::Varchar, 8}, {QStringLiteral("t_je"), ColumnType::Numeric, 0}}));
        for (int i = 0; i < kRows; ++i)
            execSql(QStringLiteral("insert into jxc_t (t_sn, t_je) values (?, ?)"), {QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')), 0.5 + i % 7});
        model.setSummaryDeferred(true);
        model.setSummedColumns({1});
        grid.setModel(&model);
        grid.setSummary(1, DataGrid::SummaryKind::Sum);
    }
    double sqlSum(const QString& where = {}) { return getSqlValue(QStringLiteral("select sum(t_je) from jxc_t") + where).toDouble(); }
    // Until the count and footer have come, from the side connection or the event loop.
    void settle()
    {
        if (model.summaryPending()) {
            QSignalSpy came(&model, &PagedQueryModel::summaryChanged);
            came.wait(10000);
        }
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static constexpr int kRows = 250;
    const PagedSelect list{QStringLiteral("select t_sn, t_je, id from jxc_t"), {}, QStringLiteral("id"), {}};
    PagedQueryModel model;
    DataGrid grid;
};

// Typed letters jump to a matching row in a list whose rows are all in hand; in one read page by
// page they would read every page for one keystroke, so they are left alone.
TEST_F(DeferredListTest, TypedLettersSeekOnlyAmongRowsInHand)
{
    QTableView* view = grid.view();
    model.setQuery(list);
    settle();
    ASSERT_EQ(model.rowCount(), kRows);
    view->setCurrentIndex(model.index(0, 0));
    view->keyboardSearch(QStringLiteral("k2"));
    EXPECT_EQ(view->currentIndex().row(), 0);

    execSql(QStringLiteral("delete from jxc_t where id>50"));
    model.setQuery(list);
    settle();
    ASSERT_EQ(model.rowCount(), 50);
    view->setCurrentIndex(model.index(0, 0));
    view->keyboardSearch(QStringLiteral("k04"));
    EXPECT_EQ(model.index(view->currentIndex().row(), 0).data().toString(), QStringLiteral("k040"));
}

// The first page shows at once; scrolling reads on; the event loop then brings the count and the
// sums, and every row is in reach. The footer shows nothing until then, never a partial figure.
TEST_F(DeferredListTest, TheFirstPageShowsAtOnceAndTheCountAndFooterFollow)
{
    QSignalSpy came(&model, &PagedQueryModel::summaryChanged);
    model.setQuery(list);
    EXPECT_TRUE(model.summaryPending());
    EXPECT_EQ(model.rowCount(), PagedQueryModel::kPageSize);
    EXPECT_EQ(grid.footerText(0), QString());
    EXPECT_EQ(grid.footerText(1), QString());
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 2 * PagedQueryModel::kPageSize);
    EXPECT_EQ(model.index(150, 0).data().toString(), QStringLiteral("k150"));
    EXPECT_TRUE(model.summaryPending());

    settle();
    EXPECT_EQ(came.count(), 1);
    EXPECT_FALSE(model.summaryPending());
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(model.index(kRows - 1, 0).data().toString(), QStringLiteral("k249"));
    EXPECT_NEAR(grid.summaryValue(1), sqlSum(), 1e-9);
    EXPECT_TRUE(grid.footerText(0).endsWith(QString::number(kRows))) << grid.footerText(0).toStdString();
    EXPECT_FALSE(grid.footerText(1).isEmpty());

    // Asked before the event loop came round, the count and the sums are read there and then.
    const PagedSelect dear{list.select, QStringLiteral(" where t_je>?"), list.orderBy, {3}};
    model.setQuery(dear);
    EXPECT_EQ(model.totalRows(), getSqlValue(QStringLiteral("select count(*) from jxc_t where t_je>3")).toInt());
    EXPECT_NEAR(model.columnSum(1), sqlSum(QStringLiteral(" where t_je>3")), 1e-9);
    settle();
    EXPECT_EQ(came.count(), 2);  // once per select, not again from the queued read
}

// Short lists need no second read; rows deleted by another workstation before the count leave the
// end; a window's own aggregate stands in for the sums and, when it says so, the count.
TEST_F(DeferredListTest, ShortListsDeletionsAndTheWindowsOwnAggregate)
{
    model.setQuery(PagedSelect{list.select, QStringLiteral(" where t_sn<?"), list.orderBy, {QStringLiteral("k010")}});
    EXPECT_FALSE(model.summaryPending());
    EXPECT_EQ(model.totalRows(), 10);
    EXPECT_NEAR(model.columnSum(1), sqlSum(QStringLiteral(" where t_sn<'k010'")), 1e-9);
    EXPECT_FALSE(grid.footerText(1).isEmpty());

    model.setQuery(list);
    execSql(QStringLiteral("delete from jxc_t where t_sn>=?"), {QStringLiteral("k050")});
    settle();
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_NEAR(model.columnSum(1), sqlSum(), 1e-9);

    int reads = 0;
    model.setSummaryReader([&] {
        ++reads;
        return PagedSummary{-1, {{1, 42.0}}};
    });
    model.setQuery(list);
    settle();
    EXPECT_EQ(model.totalRows(), 50);  // counted by the list itself
    EXPECT_DOUBLE_EQ(model.columnSum(1), 42.0);
    model.setSummaryReader([&] {
        ++reads;
        return PagedSummary{7, {{1, 1.5}}};
    });
    model.setQuery(PagedSelect{list.select, QStringLiteral(" where t_sn<?"), list.orderBy, {QStringLiteral("k010")}});
    EXPECT_TRUE(model.summaryPending());  // short, but its footer is the window's
    EXPECT_EQ(model.totalRows(), 7);
    EXPECT_DOUBLE_EQ(model.columnSum(1), 1.5);
    EXPECT_EQ(reads, 2);
}

// A footer that cannot be read from the event loop leaves the list as read and the footer empty,
// never a made-up 0; nothing escapes into the event loop, and asking for it again says why.
TEST_F(DeferredListTest, AFailedFooterReadLeavesTheListAndShowsNoFigure)
{
    bool fail = true;
    model.setSummaryReader([&] {
        if (fail)
            throw DbError(QStringLiteral("连接已断开"));
        return PagedSummary{-1, {{1, 9.0}}};
    });
    QSignalSpy came(&model, &PagedQueryModel::summaryChanged);
    model.setQuery(list);
    settle();
    EXPECT_EQ(came.count(), 1);
    EXPECT_TRUE(model.summaryPending());
    EXPECT_EQ(model.rowCount(), PagedQueryModel::kPageSize);
    EXPECT_EQ(grid.footerText(1), QString());
    EXPECT_THROW(model.totalRows(), DbError);
    fail = false;
    EXPECT_EQ(model.totalRows(), kRows);
    EXPECT_FALSE(grid.footerText(1).isEmpty());
}

// The count and footer of a deferred list are read on the side connection: the window's own
// sends nothing for them. A count still on its way when the list is filtered again is dropped,
// and inside a transaction the window's connection counts, as only it sees the rows not committed.
TEST_F(DeferredListTest, TheCountComesFromTheSideAndAStaleOneIsDropped)
{
    const quint64 before = SqlDialect::statementCount();
    model.setQuery(list);
    const quint64 opened = SqlDialect::statementCount();
    EXPECT_GT(opened, before);
    settle();
    EXPECT_FALSE(model.summaryPending());
    EXPECT_EQ(SqlDialect::statementCount(), opened);
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_NEAR(grid.summaryValue(1), sqlSum(), 1e-9);

    // A count that takes a while, overtaken by a new filter before it comes back.
    const QString slow = QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<1000000) "
                                        "select count(*), sum(i) from n");
    QSignalSpy came(&model, &PagedQueryModel::summaryChanged);
    model.setSummaryStatement({slow, {}, {1}});
    model.setQuery(list);
    QCoreApplication::processEvents();  // the slow count leaves for the side
    model.setSummaryStatement({});
    const PagedSelect narrower{list.select, QStringLiteral(" where t_je>?"), list.orderBy, {3}};
    model.setQuery(narrower);
    const int narrowed = getSqlValue(QStringLiteral("select count(*) from jxc_t where t_je>3")).toInt();
    settle();
    // The side reads in turn, so the slow count came back first and was let go.
    EXPECT_EQ(came.count(), 1);
    EXPECT_EQ(model.rowCount(), narrowed);
    EXPECT_NEAR(grid.summaryValue(1), sqlSum(QStringLiteral(" where t_je>3")), 1e-9);

    runInTransaction([&] {
        execSql(QStringLiteral("insert into jxc_t (t_sn, t_je) values ('new', 100)"));
        model.setQuery(list);
        settle();
        EXPECT_EQ(model.rowCount(), kRows + 1);
        EXPECT_NEAR(model.columnSum(1), sqlSum(), 1e-9);
    });
}

// Columns looked up for the rows read only come on every path a list is opened and read by: the
// first page alone, counted with it, deferred, whole, a later page and the whole list for print;
// the count and footer are the list's own, and the look-ups' values go before the list's.
TEST_F(DeferredListTest, LookedUpColumnsComeWithEveryPageReadOnEveryPath)
{
    PagedSelect looked{QStringLiteral("select t_sn, '' as t_name, t_je, id from jxc_t"), QStringLiteral(" where t_je>?"),
                       QStringLiteral("t_je desc, id"), {1}};
    looked.pageColumns = QStringLiteral("r.t_sn, (select x.t_sn from jxc_t x where x.id=r.id and x.t_sn<>?) as t_name, r.t_je, r.id");
    looked.pageParams = {QStringLiteral("none")};
    const int count = getSqlValue(QStringLiteral("select count(*) from jxc_t where t_je>1")).toInt();
    const double sum = sqlSum(QStringLiteral(" where t_je>1"));
    struct Path {
        const char* what;
        bool deferred, counted, whole;
    };
    const Path paths[] = {{"deferred", true, false, false}, {"counted", false, true, false}, {"plain", false, false, false},
                          {"whole", false, false, true}};
    for (const Path& p : paths) {
        PagedQueryModel m;
        m.setSummaryDeferred(p.deferred);
        m.setCountedWithFirstPage(p.counted);
        m.setReadWhole(p.whole);
        m.setSummedColumns({2});
        m.setQuery(looked);
        EXPECT_EQ(m.record().fieldName(1), QStringLiteral("t_name")) << p.what;
        EXPECT_EQ(m.totalRows(), count) << p.what;
        EXPECT_NEAR(m.columnSum(2), sum, 1e-9) << p.what;
        if (m.canFetchMore({}))
            m.fetchMore({});
        const auto named = [&](int row) {
            return m.index(row, 1).data().toString() == m.index(row, 0).data().toString() && !m.index(row, 1).data().toString().isEmpty();
        };
        EXPECT_TRUE(named(0) && named(150)) << p.what;
        EXPECT_GE(m.index(0, 2).data().toDouble(), m.index(150, 2).data().toDouble()) << p.what;
        m.loadAll();
        EXPECT_TRUE(named(count - 1)) << p.what;
        // A plain select after it has no look-ups left over.
        m.setQuery(list);
        EXPECT_EQ(m.totalRows(), kRows) << p.what;
    }
}

}  // namespace
