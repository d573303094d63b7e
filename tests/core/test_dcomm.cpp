#include <QDate>
#include <QSqlQueryModel>
#include <QTest>

#include "core/db/dcomm.h"
#include "core/db/pagedquerymodel.h"
#include "core/db/preparedsql.h"
#include "core/db/statementcache.h"
#include "platform/dbconnection.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"
#include "platform/sqldialect_runtime.h"
#include "tests/support/testdb.h"

namespace {

class DcommTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        execSql(SqlDialect::createTableSql(module->engine(), QStringLiteral("jxc_t"),
                                           {{QStringLiteral("t_sn"), ColumnType::Varchar, 8},
                                            {QStringLiteral("t_name"), ColumnType::Varchar, 32},
                                            {QStringLiteral("t_je"), ColumnType::Numeric, 0},
                                            {QStringLiteral("t_flag"), ColumnType::Bit, 0}}));
    }
};

TEST_F(DcommTest, GetSqlValueReadsFirstFieldOfFirstRowOrEmpty)
{
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_name from jxc_t")), QString());
    execSql(QStringLiteral("insert into jxc_t (t_sn, t_name, t_je) values (?, ?, ?)"), {QStringLiteral("100001"), QVariant(), 12.5});
    execSql(QStringLiteral("insert into jxc_t (t_sn, t_name, t_je) values (?, ?, ?)"), {QStringLiteral("100002"), QStringLiteral("乙"), 3});
    // A null first field reads as the empty text, like a missing row.
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_name from jxc_t order by t_sn")), QString());
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_sn, t_name from jxc_t order by t_sn desc")), QStringLiteral("100002"));
    // Numbers read back the same on both engines.
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_je from jxc_t where t_sn = ?"), {QStringLiteral("100001")}), QStringLiteral("12.5"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select sum(t_je) from jxc_t")), QStringLiteral("15.5"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_flag from jxc_t where t_sn = ?"), {QStringLiteral("100002")}), QStringLiteral("0"));
}

TEST_F(DcommTest, BoundValuesAreStoredVerbatim)
{
    const QString hostile = QStringLiteral("x'); drop table jxc_t; --");
    EXPECT_EQ(execSql(QStringLiteral("insert into jxc_t (t_sn, t_name) values (?, ?)"), {QStringLiteral("1"), hostile}), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_name from jxc_t where t_sn = ?"), {QStringLiteral("1")}), hostile);
    insertRow(QStringLiteral("jxc_t"), {{QStringLiteral("t_sn"), QStringLiteral("2")}, {QStringLiteral("t_name"), QStringLiteral("阿莫西林")}});
    QSqlQuery& q = openSelect(QStringLiteral("select t_name from jxc_t where t_sn = ?"), {QStringLiteral("2")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("阿莫西林"));
    EXPECT_FALSE(q.next());
}

// A null text reaches SQL as '' through every way of binding; a value meant as NULL (no value, a
// null date) stays NULL.
TEST_F(DcommTest, ANullTextIsBoundAsTheEmptyTextAndOtherNullsStayNull)
{
    const struct {
        const char* name;
        QVariant value;
        bool null;
        QString text;
    } cases[] = {
        {"null text", QString(), false, QString()},
        {"empty text", QStringLiteral(""), false, QString()},
        {"text", QStringLiteral("甲"), false, QStringLiteral("甲")},
        {"no value", QVariant(), true, QString()},
        {"a NULL read back", QVariant(QMetaType::fromType<QString>()), true, QString()},
        {"null date", QDate(), true, QString()},
    };
    PreparedSql prepared(QStringLiteral("insert into jxc_t (t_sn, t_name) values (?, ?)"));
    int sn = 0;
    for (const auto& c : cases) {
        const QString helper = QString::number(++sn), statement = QString::number(++sn), row = QString::number(++sn);
        execSql(QStringLiteral("insert into jxc_t (t_sn, t_name) values (?, ?)"), {helper, c.value});
        prepared.exec({statement, c.value});
        insertRow(QStringLiteral("jxc_t"), {{QStringLiteral("t_sn"), row}, {QStringLiteral("t_name"), c.value}});
        for (const QString& s : {helper, statement, row}) {
            const QVariant v = getSqlVariant(QStringLiteral("select t_name from jxc_t where t_sn = ?"), {s});
            EXPECT_EQ(v.isNull(), c.null) << c.name << " " << s.toStdString();
            EXPECT_EQ(v.toString(), c.text) << c.name;
            EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t where t_sn = ? and t_name = ''"), {s}),
                      c.null || !c.text.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"))
                << c.name;
        }
    }
}

// Typed search keys match themselves: %, _ and the escape character are no wildcards, letters
// compare upper-case on both engines, and an empty key adds no condition.
TEST_F(DcommTest, ContainsConditionTakesTheTypedKeyLiterally)
{
    for (const char* name : {"100%纯", "阿莫西林", "a_b", "axb", "c\\d", "Vc片"})
        insertRow(QStringLiteral("jxc_t"), {{QStringLiteral("t_name"), QString::fromUtf8(name)}});
    const auto found = [](const QString& key) {
        QVariantList params;
        const QString cond = containsAnyCondition({QStringLiteral("t_name"), QStringLiteral("t_sn")}, key, params);
        QStringList names;
        QSqlQuery& q = openSelect(QStringLiteral("select t_name from jxc_t") + (cond.isEmpty() ? QString() : QStringLiteral(" where ") + cond)
                                      + QStringLiteral(" order by id"),
                                  params);
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    const std::pair<const char*, QStringList> cases[] = {
        {"%", {QStringLiteral("100%纯")}},
        {"_", {QStringLiteral("a_b")}},
        {"\\", {QStringLiteral("c\\d")}},
        {"vc", {QStringLiteral("Vc片")}},
        {"莫西", {QStringLiteral("阿莫西林")}},
        {"'", {}},
    };
    for (const auto& [key, names] : cases)
        EXPECT_EQ(found(QString::fromUtf8(key)), names) << key;
    EXPECT_EQ(found({}).size(), 6);
    // Several columns are searched at once, yet a key never matches across two of them.
    insertRow(QStringLiteral("jxc_t"), {{QStringLiteral("t_name"), QStringLiteral("ab")}, {QStringLiteral("t_sn"), QStringLiteral("cd")}});
    EXPECT_EQ(found(QStringLiteral("cD")), (QStringList{QStringLiteral("ab")}));
    EXPECT_EQ(found(QStringLiteral("bc")), QStringList());
    EXPECT_EQ(found(QStringLiteral("b\nc")), QStringList());
    EXPECT_EQ(likePrefix(QStringLiteral("10_")), QStringLiteral("10\\_%"));
}

// PostgreSQL refuses a NUL in any text: every way of binding drops it, so the save goes through.
TEST_F(DcommTest, NulCharactersAreDroppedWhereValuesAreBound)
{
    const QString typed = QStringLiteral("阿莫") + QChar(u'\0') + QStringLiteral("西林") + QChar(u'\0');
    execSql(QStringLiteral("insert into jxc_t (t_sn, t_name) values (?, ?)"), {QStringLiteral("1"), typed});
    insertRow(QStringLiteral("jxc_t"), {{QStringLiteral("t_sn"), QStringLiteral("2")}, {QStringLiteral("t_name"), typed}});
    PreparedSql insert(QStringLiteral("insert into jxc_t (t_sn, t_name) values (?, ?)"));
    insert.exec({QStringLiteral("3"), typed});
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t where t_name=?"), {QStringLiteral("阿莫西林")}), QStringLiteral("3"));
    // Found again by the text as typed, and other values are left alone.
    EXPECT_EQ(PreparedSql(QStringLiteral("select count(*) from jxc_t where t_name=?")).number({typed}), 3.0);
    const QByteArray bytes("a\0b", 3);
    EXPECT_EQ(boundValue(bytes).toByteArray(), bytes);
    EXPECT_EQ(boundValue(QVariant()).isNull(), true);
}

TEST_F(DcommTest, ErrorsReachTheCallerAndDropTableAbsorbsAMissingTable)
{
    EXPECT_THROW(execSql(QStringLiteral("insert into jxc_nothing (a) values (1)")), DbError);
    EXPECT_THROW(getSqlValue(QStringLiteral("select nope from jxc_t")), DbError);
    EXPECT_NO_THROW(dropTable(QStringLiteral("jxc_nothing")));
    // The connection is still good after an error.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t")), QStringLiteral("0"));
    dropTable(QStringLiteral("jxc_t"));
    EXPECT_FALSE(SqlDialect::tableExists(module->ADOConn(), QStringLiteral("jxc_t")));
    EXPECT_TRUE(prompt->entries.isEmpty());
}

TEST_F(DcommTest, TransactionCommitsOrRollsBackAsAWhole)
{
    runInTransaction([] {
        execSql(QStringLiteral("insert into jxc_t (t_sn) values (?)"), {QStringLiteral("a")});
        // A nested call joins the outer transaction.
        runInTransaction([] { execSql(QStringLiteral("insert into jxc_t (t_sn) values (?)"), {QStringLiteral("b")}); });
    });
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t")), QStringLiteral("2"));

    EXPECT_THROW(runInTransaction([] {
                     execSql(QStringLiteral("insert into jxc_t (t_sn) values (?)"), {QStringLiteral("c")});
                     runInTransaction([] { execSql(QStringLiteral("update jxc_t set t_je = ?"), {7}); });
                     execSql(QStringLiteral("insert into jxc_missing (x) values (1)"));
                 }),
                 DbError);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t")), QStringLiteral("2"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t where t_je = 7")), QStringLiteral("0"));
    EXPECT_FALSE(inTransaction());

    // A C++ exception rolls back too, and the next transaction starts clean.
    EXPECT_THROW(runInTransaction([] {
                     execSql(QStringLiteral("delete from jxc_t"));
                     throw std::runtime_error("stop");
                 }),
                 std::runtime_error);
    runInTransaction([] { execSql(QStringLiteral("insert into jxc_t (t_sn) values (?)"), {QStringLiteral("d")}); });
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t")), QStringLiteral("3"));
}

TEST_F(DcommTest, NamedQueryModelShowsTheSelect)
{
    for (int i = 0; i < 3; ++i)
        execSql(QStringLiteral("insert into jxc_t (t_sn, t_je) values (?, ?)"), {QString::number(100001 + i), i * 1.5});
    QSqlQueryModel model;
    openQuery(model, QStringLiteral("select t_sn, t_je from jxc_t where t_je > ? order by t_sn"), {1.0});
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("100002"));
    EXPECT_DOUBLE_EQ(model.data(model.index(1, 1)).toDouble(), 3.0);
}

TEST_F(DcommTest, IdsCountUpAndAreNotReused)
{
    execSql(QStringLiteral("insert into jxc_t (t_sn) values ('a')"));
    execSql(QStringLiteral("insert into jxc_t (t_sn) values ('b')"));
    execSql(QStringLiteral("delete from jxc_t where t_sn = 'b'"));
    execSql(QStringLiteral("insert into jxc_t (t_sn) values ('c')"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select id from jxc_t where t_sn = 'c'")).toInt(),
              getSqlValue(QStringLiteral("select id from jxc_t where t_sn = 'a'")).toInt() + 2);
}

TEST_F(DcommTest, HelpersPrepareEachTextOnceAndBindEachCallsOwnValues)
{
    StatementCache& helpers = StatementCache::helpers();
    StatementCache& selects = StatementCache::selects();
    const QString insert = QStringLiteral("insert into jxc_t (t_sn, t_name, t_je) values (?, ?, ?)");
    const QString nameOf = QStringLiteral("select t_name from jxc_t where t_sn = ?");
    const QString above = QStringLiteral("select t_sn from jxc_t where t_je > ? order by t_sn");

    const int helperPrepares = helpers.prepareCount();
    execSql(insert, {QStringLiteral("1"), QStringLiteral("甲"), 1});
    execSql(insert, {QStringLiteral("2"), QStringLiteral("乙"), 2});
    execSql(insert, {QStringLiteral("3"), QVariant(), 3});
    // A row read, then another, then none: nothing of one call's values or row reaches the next.
    const std::pair<const char*, const char*> names[] = {{"1", "甲"}, {"2", "乙"}, {"9", ""}, {"3", ""}, {"1", "甲"}};
    for (const auto& [sn, name] : names)
        EXPECT_EQ(getSqlValue(nameOf, {QString::fromUtf8(sn)}), QString::fromUtf8(name)) << sn;
    EXPECT_EQ(helpers.prepareCount(), helperPrepares + 2);

    const int selectPrepares = selects.prepareCount();
    QSqlQuery& first = openSelect(above, {2});
    ASSERT_TRUE(first.next());
    EXPECT_EQ(first.value(0).toString(), QStringLiteral("3"));
    QSqlQuery& second = openSelect(above, {0});
    QStringList sns;
    while (second.next())
        sns << second.value(0).toString();
    EXPECT_EQ(sns, (QStringList{"1", "2", "3"}));
    // The helpers keep statements of their own: the same text there does not disturb the select's.
    EXPECT_EQ(getSqlValue(above, {5}), QString());
    EXPECT_EQ(selects.prepareCount(), selectPrepares + 1);

    // A table made anew under a prepared text: the text is prepared again, on both engines.
    dropTable(QStringLiteral("jxc_t"));
    execSql(SqlDialect::createTableSql(module->engine(), QStringLiteral("jxc_t"),
                                       {{QStringLiteral("t_sn"), ColumnType::Varchar, 8}, {QStringLiteral("t_name"), ColumnType::Int, 0}}));
    execSql(QStringLiteral("insert into jxc_t (t_sn, t_name) values (?, ?)"), {QStringLiteral("1"), 42});
    EXPECT_EQ(getSqlVariant(nameOf, {QStringLiteral("1")}).toInt(), 42);
}

TEST_F(DcommTest, AReopenedConnectionPreparesTheHelpersStatementsAgain)
{
    const QString nameOf = QStringLiteral("select t_name from jxc_t where t_sn = ?");
    execSql(QStringLiteral("insert into jxc_t (t_sn, t_name) values (?, ?)"), {QStringLiteral("1"), QStringLiteral("甲")});
    EXPECT_EQ(getSqlValue(nameOf, {QStringLiteral("1")}), QStringLiteral("甲"));
    openSelect(nameOf, {QStringLiteral("1")});

    const quint64 serial = module->connectionSerial();
    const int prepares = StatementCache::helpers().prepareCount();
    module->openMain(target());
    if (isPostgres())
        module->keepSessionSetting(QStringLiteral("set search_path to ") + pgSchemaName());
    ASSERT_NE(module->connectionSerial(), serial);

    EXPECT_EQ(getSqlValue(nameOf, {QStringLiteral("1")}), QStringLiteral("甲"));
    EXPECT_EQ(StatementCache::helpers().prepareCount(), prepares + 1);
    QSqlQuery& q = openSelect(nameOf, {QStringLiteral("1")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("甲"));
}

// Statements run on a caller's connection (another workstation's) are prepared once per
// connection, read their own values, and are prepared anew when a connection is made again under
// the same name; a stale statement would fail there.
TEST_F(DcommTest, AnotherConnectionPreparesEachTextOnceUntilItIsMadeAgain)
{
    const QString insert = QStringLiteral("insert into jxc_t (t_sn, t_name, t_je) values (?, ?, ?)");
    const QString above = QStringLiteral("select t_sn from jxc_t where t_je > ? order by t_sn");
    const auto useSchema = [&](QSqlDatabase& db) {
        if (isPostgres()) {
            ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("set search_path to ") + pgSchemaName()));
        }
    };
    const auto snsAbove = [&](const QSqlDatabase& db, double je) {
        QSqlQuery& q = openSelectOn(db, above, {je});
        QStringList sns;
        while (q.next())
            sns << q.value(0).toString();
        q.finish();
        return sns;
    };
    {
        QSqlDatabase other = DbConnection::open(DbConnection::parse(target()), QStringLiteral("ws2"));
        useSchema(other);
        StatementCache& cache = StatementCache::of(other);
        EXPECT_EQ(execSqlOn(other, insert, {QStringLiteral("1"), QStringLiteral("甲"), 1}), 1);
        EXPECT_EQ(execSqlOn(other, insert, {QStringLiteral("2"), QStringLiteral("乙"), 2}), 1);
        EXPECT_EQ(snsAbove(other, 0), (QStringList{"1", "2"}));
        EXPECT_EQ(snsAbove(other, 1.5), (QStringList{"2"}));
        EXPECT_EQ(cache.prepareCount(), 2);
        // The main connection sees what the other committed, through its own statements.
        EXPECT_EQ(snsAbove(dm()->ADOConn(), 1.5), (QStringList{"2"}));
        EXPECT_EQ(cache.prepareCount(), 2);
    }
    DbConnection::close(QStringLiteral("ws2"));

    QSqlDatabase again = DbConnection::open(DbConnection::parse(target()), QStringLiteral("ws2"));
    useSchema(again);
    EXPECT_EQ(snsAbove(again, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(StatementCache::of(again).prepareCount(), 1);
    EXPECT_THROW(execSqlOn(again, QStringLiteral("update jxc_none set t_sn=?"), {1}), DbError);
    again = QSqlDatabase();
    DbConnection::close(QStringLiteral("ws2"));
}

// A grouped list that brings its count and sums along with its first page shows what the list
// read in two steps shows: rows in order, the count past the first page, the sums, and nothing
// for an empty selection.
TEST_F(DcommTest, AGroupedListCountedWithItsFirstPageAgreesWithTheTwoStepRead)
{
    for (int i = 0; i < 250; ++i)
        execSql(QStringLiteral("insert into jxc_t (t_sn, t_name, t_je) values (?, ?, ?)"),
                {QString::number(i % 120), QStringLiteral("n"), 1 + i % 7});
    const PagedSelect grouped{QStringLiteral("select * from (select t_sn, sum(t_je) as je, count(*) as n from jxc_t group by t_sn) t"),
                              QStringLiteral(" where je>?"), QStringLiteral("je desc, t_sn"), {2}};
    PagedQueryModel twoStep, counted;
    counted.setCountedWithFirstPage(true);
    for (PagedQueryModel* m : {&twoStep, &counted}) {
        m->setSummedColumns({1, 2});
        m->setQuery(grouped);
    }
    ASSERT_GT(twoStep.rowCount(), PagedQueryModel::kPageSize);
    EXPECT_EQ(counted.rowCount(), twoStep.rowCount());
    EXPECT_EQ(counted.columnCount(), 3);
    EXPECT_EQ(counted.record().fieldName(2), QStringLiteral("n"));
    for (int c : {1, 2})
        EXPECT_DOUBLE_EQ(counted.columnSum(c), twoStep.columnSum(c)) << c;
    for (int r : {0, 57, PagedQueryModel::kPageSize - 1, PagedQueryModel::kPageSize, twoStep.rowCount() - 1})
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(counted.index(r, c).data().toString(), twoStep.index(r, c).data().toString()) << r << "," << c;

    counted.setQuery(PagedSelect{grouped.select, grouped.where, grouped.orderBy, {1000}});
    EXPECT_EQ(counted.rowCount(), 0);
    EXPECT_EQ(counted.columnCount(), 3);
    EXPECT_DOUBLE_EQ(counted.columnSum(1), 0);
}

// Ticks belong to keys, not to loaded rows: "all" covers rows never read and rows added since,
// a row unticked after it stays out, and a new select keeps what was ticked.
TEST_F(DcommTest, ATickedListKeepsItsTicksPerKeyAndAllMeansEveryRowItSelects)
{
    for (int i = 0; i < 250; ++i)
        execSql(QStringLiteral("insert into jxc_t (t_sn, t_name, t_je) values (?, ?, ?)"), {QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("n"), 1});
    const PagedSelect list{QStringLiteral("select t_sn, t_name, id from jxc_t"), {}, QStringLiteral("id"), {}};
    PagedQueryModel m;
    m.setTickColumn(0);
    m.setQuery(list);
    const QModelIndex first = m.index(0, 0);
    EXPECT_TRUE(m.flags(first) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(first.data().isValid());  // the key hides behind its box
    EXPECT_EQ(first.data(Qt::EditRole).toString(), "k000");
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    EXPECT_TRUE(m.setData(m.index(3, 0), Qt::Checked, Qt::CheckStateRole));
    m.setTicked(QStringLiteral("k001"), true);
    m.setTicked(QStringLiteral("k200"), true);
    EXPECT_EQ(m.index(3, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m.tickedKeys(), QVariantList({"k001", "k003", "k200"}));  // the list's order
    m.setQuery(PagedSelect{list.select, QStringLiteral(" where t_sn<>?"), list.orderBy, {QStringLiteral("k001")}});
    EXPECT_EQ(m.tickedKeys(), QVariantList({"k003", "k200"}));
    m.setQuery(list);
    EXPECT_EQ(m.tickedKeys(), QVariantList({"k001", "k003", "k200"}));

    m.setAllTicked(true);
    EXPECT_EQ(m.loadedRowCount(), PagedQueryModel::kPageSize);
    m.setTicked(QStringLiteral("k249"), false);
    EXPECT_EQ(m.index(249, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(m.index(248, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    execSql(QStringLiteral("insert into jxc_t (t_sn, t_name, t_je) values ('k250', 'n', 1)"));
    execSql(QStringLiteral("delete from jxc_t where t_sn='k000'"));
    const QVariantList all = m.tickedKeys();
    ASSERT_EQ(all.size(), 249);
    EXPECT_EQ(all.first().toString(), "k001");
    EXPECT_EQ(all.last().toString(), "k250");
    EXPECT_FALSE(all.contains(QStringLiteral("k249")));

    m.setAllTicked(false);
    EXPECT_TRUE(m.tickedKeys().isEmpty());
}

}  // namespace

namespace {

// SQLite plans from statistics only once they are gathered; the program does it when idle.
TEST_F(DcommTest, AnIdleMomentGathersThePlannersStatisticsOnSqlite)
{
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL's autovacuum keeps its own statistics";
    execSql(QStringLiteral("create index ix_jxc_t_t_sn on jxc_t (t_sn)"));
    for (int i = 0; i < 50; ++i)
        execSql(QStringLiteral("insert into jxc_t (t_sn, t_name, t_je) values (?, ?, ?)"), {QString::number(100000 + i), QStringLiteral("甲"), i});
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_je from jxc_t where t_sn=?"), {QStringLiteral("100007")}), QStringLiteral("7"));
    const auto gathered = [] {
        return getSqlValue(QStringLiteral("select count(*) from sqlite_master where name='sqlite_stat1'")).toInt() == 1
               && getSqlValue(QStringLiteral("select count(*) from sqlite_stat1 where tbl='jxc_t'")).toInt() > 0;
    };
    EXPECT_FALSE(gathered());
    dm()->scheduleCheckpoint();
    EXPECT_TRUE(QTest::qWaitFor(gathered, 3 * TF_DataModule::kIdleCheckpointMs));
}

// Deleting by a condition leaves exactly the rows a DELETE would, whether most rows go (SQLite
// keeps the rest aside and empties the table whole) or most stay: a null the condition cannot
// judge stays, the rows keep their ids and values, the index still finds them, ids are never
// handed out again, and a rollback brings everything back.
TEST_F(DcommTest, DeletingByAConditionLeavesWhatADeleteWouldOnEitherShape)
{
    execSql(QStringLiteral("create index ix_jxc_t_t_name on jxc_t (t_name)"));
    struct Case {
        const char* name;
        int going, staying;
    };
    for (const Case c : {Case{"most go", 40, 3}, Case{"most stay", 3, 40}}) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("delete from jxc_t"));
        execSql(QStringLiteral("insert into jxc_t (t_sn, t_name, t_je) values ('null', null, 7)"));
        for (int i = 0; i < c.staying; ++i)
            execSql(QStringLiteral("insert into jxc_t (t_sn, t_name, t_je) values (?, '2025', ?)"), {QString::number(i), i + 0.5});
        // The highest id goes.
        for (int i = 0; i < c.going; ++i)
            execSql(QStringLiteral("insert into jxc_t (t_sn, t_name, t_je) values (?, '2024', ?)"), {QString::number(i), i + 0.25});
        const QString keptSql = QStringLiteral("select id, t_sn, t_name, t_je from jxc_t where not coalesce(t_name < '2025', 0 = 1) order by id");
        auto rows = [&](const QString& sql) {
            QStringList out;
            QSqlQuery& q = openSelect(sql);
            while (q.next())
                out << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), sqlText(q.value(1)), sqlText(q.value(2))).arg(q.value(3).toDouble());
            q.finish();
            return out;
        };
        const QStringList kept = rows(keptSql);
        const QStringList all = rows(QStringLiteral("select id, t_sn, t_name, t_je from jxc_t order by id"));
        const int lastId = getSqlValue(QStringLiteral("select max(id) from jxc_t")).toInt();
        ASSERT_EQ(kept.size(), c.staying + 1);

        EXPECT_THROW(runInTransaction([&] {
            SqlDialect::deleteRows(module->ADOConn(), QStringLiteral("jxc_t"), QStringLiteral("t_name < ?"), {QStringLiteral("2025")});
            throw DbError(QStringLiteral("forced"));
        }),
                     DbError);
        EXPECT_EQ(rows(QStringLiteral("select id, t_sn, t_name, t_je from jxc_t order by id")), all);

        int gone = 0;
        runInTransaction([&] { gone = SqlDialect::deleteRows(module->ADOConn(), QStringLiteral("jxc_t"), QStringLiteral("t_name < ?"), {QStringLiteral("2025")}); });
        EXPECT_EQ(gone, c.going);
        EXPECT_EQ(rows(QStringLiteral("select id, t_sn, t_name, t_je from jxc_t order by id")), kept);
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t where t_name = '2025'")).toInt(), c.staying);
        execSql(QStringLiteral("insert into jxc_t (t_sn) values ('new')"));
        EXPECT_EQ(getSqlValue(QStringLiteral("select id from jxc_t where t_sn = 'new'")).toInt(), lastId + 1);
    }
}

// A select's rows written into a table by the dialect's statements, in a transaction: its values
// bound at every mark outside a quoted text, a quote and a mark in a value taken as they stand,
// and the rows the same as the select's; on PostgreSQL nothing of the way is left behind.
TEST_F(DcommTest, ASelectsRowsAreInsertedWithItsValuesBoundOnEitherEngine)
{
    for (int i = 0; i < 5; ++i)
        execSql(QStringLiteral("insert into jxc_t (t_sn, t_name, t_je) values (?, ?, ?)"), {QString::number(100000 + i), QStringLiteral("甲"), i});
    const QString select = QStringLiteral("select t_sn, ? as t_name, t_je*2 as t_je from jxc_t where t_name='甲' and t_sn>=? and t_name<>'?'");
    runInTransaction([&] {
        for (const SqlDialect::BoundStatement& s : SqlDialect::insertSelectStatements(
                 module->engine(), QStringLiteral("jxc_t (t_sn, t_name, t_je)"), select, {QStringLiteral("O'Neil ?"), QStringLiteral("100003")}))
            execSql(s.sql, s.params);
    });
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t where t_name=?"), {QStringLiteral("O'Neil ?")}), QStringLiteral("2"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select sum(t_je) from jxc_t where t_name=?"), {QStringLiteral("O'Neil ?")}).toDouble(), 14.0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t")), QStringLiteral("7"));
    // A second run in another transaction finds no table of the first in its way.
    runInTransaction([&] {
        for (const SqlDialect::BoundStatement& s :
             SqlDialect::insertSelectStatements(module->engine(), QStringLiteral("jxc_t (t_sn, t_name, t_je)"), select, {QStringLiteral("乙"), QStringLiteral("100004")}))
            execSql(s.sql, s.params);
    });
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t where t_name=?"), {QStringLiteral("乙")}), QStringLiteral("1"));
}

// A save meets another workstation's write lock. Held past one busy wait (shortened here so the
// test stays quick), the save waits its turn and writes; held past every wait, it says the
// database is busy and has written nothing. PostgreSQL waits for the posting lock as long as it
// is held, so there only the first case applies.
TEST_F(DcommTest, ASaveMeetingAnotherWorkstationsLockWaitsItsTurnOrSaysTheDatabaseIsBusy)
{
    if (!isPostgres())
        execSql(QStringLiteral("pragma busy_timeout=200"));
    const qint64 key = 770077;
    struct Case {
        const char* what;
        const char* sn;
        int holdMs;
        bool saved;
    };
    QList<Case> cases{{"held past one wait", "A1", 450, true}};
    if (!isPostgres())
        cases.append({"held past every wait", "A2", 2500, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OtherWorkstation other(*this, [](QSqlDatabase& db) {
            return QSqlQuery(db).exec(QStringLiteral("insert into jxc_t (t_sn, t_name) values ('B', '乙')"));
        }, key, c.holdMs);
        ASSERT_EQ(other.waitHeld(), QString());
        bool ran = false;
        QString failure;
        try {
            runInTransaction([&] {
                ran = true;
                SqlDialect::lockUntilCommit(module->ADOConn(), key);
                execSql(QStringLiteral("insert into jxc_t (t_sn, t_name) values (?, '甲')"), {QString::fromLatin1(c.sn)});
            });
        } catch (const DbError& e) {
            failure = e.message();
        }
        other.join();
        EXPECT_EQ(failure, c.saved ? QString() : SqlDialect::kDatabaseBusyText);
        EXPECT_EQ(ran, c.saved);
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t where t_sn=?"), {QString::fromLatin1(c.sn)}).toInt(), c.saved ? 1 : 0);
        EXPECT_FALSE(inTransaction());
    }
    // The busy begin left the connection ready for the next save.
    runInTransaction([] { execSql(QStringLiteral("insert into jxc_t (t_sn) values ('A3')")); });
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t where t_name='乙'")).toInt(), int(cases.size()));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_t where t_sn='A3'")).toInt(), 1);
}

}  // namespace
