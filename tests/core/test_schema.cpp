#include <QMap>
#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/db/dataclear.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/para.h"
#include "core/db/schema/schema.h"
#include "core/db/sysupdate.h"
#include "core/doc/tilllines.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"
#include "tests/support/otherprogram.h"
#include "tests/support/testdb.h"

namespace {

// "name type" per column after id, read from the engine's catalogue: v<n> text of width n,
// n numeric(28,6), i nullable integer, b integer not null default 0 (yes/no), t long text.
QString columnShapes(const QString& table)
{
    QStringList shapes;
    QSqlQuery q(dm()->ADOConn());
    if (dm()->isPostgres()) {
        q.prepare(QStringLiteral(
            "select column_name, data_type, character_maximum_length, numeric_precision, numeric_scale, "
            "is_nullable, column_default from information_schema.columns "
            "where table_schema = current_schema() and table_name = ? order by ordinal_position"));
        q.addBindValue(table);
        EXPECT_TRUE(q.exec());
        while (q.next()) {
            const QString name = q.value(0).toString();
            const QString type = q.value(1).toString();
            QString code;
            if (type == QLatin1String("character varying"))
                code = QStringLiteral("v") + q.value(2).toString();
            else if (type == QLatin1String("numeric") && q.value(3).toInt() == 28 && q.value(4).toInt() == 6)
                code = QStringLiteral("n");
            else if (type == QLatin1String("integer"))
                code = q.value(5).toString() == QLatin1String("NO") && q.value(6).toString() == QLatin1String("0")
                           ? QStringLiteral("b")
                           : QStringLiteral("i");
            else if (type == QLatin1String("text"))
                code = QStringLiteral("t");
            else
                code = QStringLiteral("?") + type;
            shapes << name + QLatin1Char(' ') + code;
        }
    } else {
        EXPECT_TRUE(q.exec(QStringLiteral("pragma table_info(%1)").arg(table)));
        while (q.next()) {
            const QString name = q.value(1).toString();
            const QString type = q.value(2).toString().toLower().remove(QLatin1Char(' '));
            QString code;
            if (type.startsWith(QLatin1String("varchar(")))
                code = QStringLiteral("v") + type.mid(8).chopped(1);
            else if (type == QLatin1String("numeric(28,6)"))
                code = QStringLiteral("n");
            else if (type == QLatin1String("integer"))
                code = q.value(3).toInt() == 1 && q.value(4).toString() == QLatin1String("0") ? QStringLiteral("b")
                                                                                            : QStringLiteral("i");
            else if (type == QLatin1String("text"))
                code = QStringLiteral("t");
            else
                code = QStringLiteral("?") + type;
            shapes << name + QLatin1Char(' ') + code;
        }
    }
    if (!shapes.isEmpty() && shapes.first().startsWith(QLatin1String("id ")))
        shapes.removeFirst();
    return shapes.join(QStringLiteral(", "));
}

int countRows(const QString& table)
{
    return getSqlValue(QStringLiteral("select count(*) from ") + table).toInt();
}

QString today(int monthsAhead = 0)
{
    return QDate::currentDate().addMonths(monthsAhead).toString(QStringLiteral("yyyy-MM-dd"));
}

// Default rows per seeded table; every other table starts empty.
const std::map<QString, int> kDefaultRows = {
    {"jxc_goodsclass", 2}, {"jxc_goods", 1},    {"jxc_hjxx", 1},      {"jxc_gspcs", 13},  {"jxc_yjlx", 17},
    {"jxc_dw", 10},        {"jxc_color", 2},    {"jxc_ggxh", 2},      {"jxc_ckxx", 2},    {"jxc_ghsxx", 1},
    {"jxc_ghstype", 2},    {"jxc_zone", 3},     {"jxc_khxx", 1},      {"jxc_khtype", 6},  {"jxc_user", 1},
    {"jxc_import", 79},    {"jxc_xjyh", 3},     {"jxc_yhzh", 3},      {"jxc_fylx", 4},    {"jxc_gdzc", 1},
    {"jxc_dept", 6},       {"jxc_fkfs", 2},     {"jxc_hyfl", 1},      {"jxc_hyxx", 1},    {"jxc_hyyh", 1},
    {"jxc_jfsz", 1},       {"jxc_posprint", 1}, {"jxc_gnb", 11},      {"jxc_posfont", 1}, {"jxc_skin", 1},
    {"jxc_admin", 1},      {"jxc_role", 1},     {"jxc_company", 1},   {"jxc_xtcs", 1},    {"jxc_poscs", 1},
    {"jxc_txdisp", 1},     {"jxc_mryt", 16},    {"jxc_tmdy", 1},      {"jxc_kdgs", 11},   {"jxc_fd", 1},
    {"jxc_lsxsddy2", 20},
};

void expectDefaultRowsOnly()
{
    for (const QString& table : creationOrder()) {
        auto it = kDefaultRows.find(table);
        EXPECT_EQ(countRows(table), it == kDefaultRows.end() ? 0 : it->second) << table.toStdString();
    }
}

// The tables the business clearing levels keep as they are.
const QStringList kKeptByBusinessClearing = {
    "jxc_skin",  "jxc_goodsclass", "jxc_goods",   "jxc_goodssp", "jxc_color",   "jxc_ggxh",    "jxc_ckxx",
    "jxc_kcsp",  "jxc_ghsxx",      "jxc_ghschk",  "jxc_ghstype", "jxc_zone",    "jxc_khxx",    "jxc_khtype",
    "jxc_user",  "jxc_admin",      "jxc_dw",      "jxc_role",    "jxc_company", "jxc_hyfl",    "jxc_hyxx",
    "jxc_hyjbxx", "jxc_posprint",  "jxc_gnb",     "jxc_posfont", "jxc_backup",  "jxc_mryt",    "jxc_xtcs",
    // Members keep their discount scheme, or they would vanish from the registry's join.
    "jxc_hyyh",
    // The marks running programs hold, the clearing one's among them.
    "jxc_station",
};

constexpr int kMarkerId = 900001;

void markEveryTable()
{
    for (const QString& table : creationOrder())
        execSql(QStringLiteral("insert into %1 (id) values (?)").arg(table), {kMarkerId});
}

QStringList tablesWithMarker()
{
    QStringList marked;
    for (const QString& table : creationOrder())
        if (!getSqlValue(QStringLiteral("select id from %1 where id=?").arg(table), {kMarkerId}).isEmpty())
            marked << table;
    marked.sort();
    return marked;
}

// Re-creates a table in the shape of an older version: without the given columns.
void recreateWithout(const QString& table, const QStringList& missing)
{
    std::vector<ColumnDef> columns;
    for (const ColumnDef& c : Schema::table(table)->columns)
        if (!missing.contains(c.name))
            columns.push_back(c);
    dropTable(table);
    execSql(SqlDialect::createTableSql(dm()->engine(), table, columns));
}

bool hasColumn(const QString& table, const QString& column)
{
    return SqlDialect::columnsOf(dm()->ADOConn(), table).contains(column);
}

using SchemaTest = DbTest;

TEST_F(SchemaTest, EmptyDatabaseGetsEveryTableColumnAndDefaultRow)
{
    createDatabaseIfEmpty();

    QStringList expected = creationOrder();
    expected.sort();
    EXPECT_EQ(expected.size(), 184);
    EXPECT_EQ(expected.removeDuplicates(), 0);
    EXPECT_EQ(SqlDialect::tables(dm()->ADOConn()), expected);

    // Columns as the tables list them, in order (jxc_tkc's goods code widened to 32, the password
    // column to 128 for its hash).
    const std::vector<std::pair<QString, QString>> shapes = {
        {"jxc_skin", "skin_name v64, a_name v32"},
        {"jxc_goodsclass", "gc_sn v16, gc_name v64, gc_jm v32, gc_pid i, gc_cid i"},
        {"jxc_gspcs", "gsp_sn v8, gsp_name v32, gsp_sele b"},
        {"jxc_kcsp", "kc_sl n, kc_cbj n, kc_zsl n, kc_xssl n, g_sn v32, ck_sn v8"},
        {"jxc_tkc", "g_sn v32, t_jhrq v16, t_ph v64, t_mjph v64, t_scrq v16, t_yxq v16, t_sl n, ck_sn v8"},
        {"jxc_admin", "a_sn v8, a_name v32, r_sn v8, a_zreoje n, a_pwd v128, a_fdmc v64"},
        {"jxc_role", "r_sn v8, r_name v32, cggl v64, xsgl v64, kcgl v64, wlzk v64, tjgl v64, rcgl v64, "
                     "gspgl v64, qtcz v64"},
        {"jxc_log", "log_time v32, a_name v32, log_note v200"},
        {"jxc_djbz", "dj_sn v8, dj_name v32, dj_pl i"},
        {"jxc_bqjl", "bq_txt t, bq_flag v8"},
        {"jxc_xjyh", "xj_rq v16, gl_djh v16, xj_dlx v32, xj_je n, xj_ljje n, xj_chk v1, u_name v32, "
                     "ghs_name v128, ghs_sn v8, ck_name v64, xj_kmmc v32, xj_note v200, a_name v32"},
        {"jxc_ysyfk", "gl_djh v16, k_rq v32, k_fkfs v32, k_yfje n, k_sfje n, k_qcje n, k_yhje n, k_ljje n, "
                      "k_flag i, k_type v4, k_djlx v4, k_djtxt v16, gl_djh2 v16, k_note v200, u_sn v8, "
                      "a_name v32, k_ghskh v8"},
        {"jxc_smshy", "gl_djh v16, hy_sn v8, hy_mobile v16, sms_rq v32, sms_note v500, a_name v32, a_station i"},
        {"jxc_jhd", "j_sn v16, ghs_sn v8, ck_sn v8, j_jhrq v16, j_yfje n, j_sfje n, u_sn v8, j_note v200, "
                    "a_name v32, j_sn2 v16, j_yhje n, j_hkje n, j_th i, j_qk b, j_fpno v32, j_fpje n, j_yf n, "
                    "j_bzf n, j_yffs v16, j_dhdid v16, j_status i, j_checker v32, j_chkrq v16, j_jsfs i, "
                    "j_kmmc v32, j_dhbz i, j_sfsd n, j_sfqe i, j_wcje n"},
    };
    for (const auto& [table, shape] : shapes)
        EXPECT_EQ(columnShapes(table), shape) << table.toStdString();

    expectDefaultRowsOnly();

    // A database that has its tables is left alone.
    execSql(QStringLiteral("insert into jxc_log (log_note) values (?)"), {QStringLiteral("保留")});
    createDatabaseIfEmpty();
    EXPECT_EQ(countRows(QStringLiteral("jxc_log")), 1);

    // Creating again writes each default row once.
    createAllTables();
    expectDefaultRowsOnly();
}

// Start-up meets databases that are not empty: their rows survive, and only ours gain tables.
TEST_F(SchemaTest, StartUpCreatesTablesOnlyInAnEmptyDatabaseAndKeepsEveryRow)
{
    // Receipts, ledger and log rows of a database in use.
    auto fillOurs = [] {
        createAllTables();
        execSql(QStringLiteral("insert into jxc_jhd (j_sn, j_note) values (?, ?)"), {QStringLiteral("CJ20260301001"), QStringLiteral("保留")});
        execSql(QStringLiteral("insert into jxc_tkc (g_sn, t_sl, ck_sn) values (?, ?, ?)"), {QStringLiteral("00000001"), 12, QStringLiteral("01")});
        execSql(QStringLiteral("insert into jxc_log (log_note) values (?)"), {QStringLiteral("保留")});
    };
    auto oursSurvive = [] {
        EXPECT_EQ(getSqlValue(QStringLiteral("select j_note from jxc_jhd where j_sn=?"), {QStringLiteral("CJ20260301001")}), QStringLiteral("保留"));
        EXPECT_EQ(getSqlValue(QStringLiteral("select t_sl from jxc_tkc where g_sn=?"), {QStringLiteral("00000001")}).toDouble(), 12.0);
        EXPECT_EQ(countRows(QStringLiteral("jxc_log")), 1);
        EXPECT_EQ(countRows(QStringLiteral("jxc_goods")), 1);
    };
    QStringList all = creationOrder();
    all.sort();

    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool refused;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"our schema without its settings table",
         [&] {
             fillOurs();
             dropTable(QStringLiteral("jxc_xtcs"));
             dropTable(QStringLiteral("jxc_smscs"));
         },
         false,
         [&] {
             oursSurvive();
             EXPECT_EQ(SqlDialect::tables(dm()->ADOConn()), all);
             EXPECT_EQ(countRows(QStringLiteral("jxc_xtcs")), 1);
         }},
        {"a foreign database",
         [] {
             execSql(QStringLiteral("create table customers (name varchar(20))"));
             execSql(QStringLiteral("insert into customers (name) values (?)"), {QStringLiteral("张三")});
         },
         true,
         [] {
             EXPECT_EQ(SqlDialect::tables(dm()->ADOConn()), QStringList{QStringLiteral("customers")});
             EXPECT_EQ(getSqlValue(QStringLiteral("select name from customers")), QStringLiteral("张三"));
         }},
        {"ours with a foreign table beside",
         [&] {
             fillOurs();
             dropTable(QStringLiteral("jxc_xtcs"));
             execSql(QStringLiteral("create table customers (name varchar(20))"));
         },
         false,
         [&] {
             oursSurvive();
             EXPECT_EQ(SqlDialect::tables(dm()->ADOConn()).size(), all.size() + 1);
             EXPECT_EQ(countRows(QStringLiteral("jxc_xtcs")), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& table : SqlDialect::tables(dm()->ADOConn()))
            dropTable(table);
        c.prepare();
        bool refused = false;
        try {
            createDatabaseIfEmpty();
        } catch (const DbError& e) {
            refused = true;
            EXPECT_TRUE(e.message().contains(dm()->mainTarget())) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("customers"))) << e.message().toStdString();
        }
        EXPECT_EQ(refused, c.refused);
        c.check();
    }
}

// A catalogue that cannot be read is an error, never an empty database to be filled.
TEST_F(SchemaTest, AFailingCatalogueQueryStopsStartUpAndKeepsTheRows)
{
    createAllTables();
    execSql(QStringLiteral("insert into jxc_log (log_note) values (?)"), {QStringLiteral("保留")});
    if (isPostgres()) {
        // The catalogue query fails while the connection still writes.
        execSql(QStringLiteral("create function %1.current_schema() returns name language plpgsql "
                               "as $$ begin raise exception 'catalogue unreadable'; end $$").arg(pgSchema));
        execSql(QStringLiteral("set search_path to %1, pg_catalog").arg(pgSchema));
        EXPECT_THROW(SqlDialect::tables(dm()->ADOConn()), DbError);
        EXPECT_THROW(SqlDialect::tableExists(dm()->ADOConn(), QStringLiteral("jxc_xtcs")), DbError);
        EXPECT_THROW(createDatabaseIfEmpty(), DbError);
        execSql(QStringLiteral("drop function %1.current_schema()").arg(pgSchema));
        execSql(QStringLiteral("set search_path to %1").arg(pgSchema));
    } else {
        const QString file = dm()->ADOConn().databaseName();
        dm()->ADOConn().close();
        EXPECT_THROW(SqlDialect::tables(dm()->ADOConn()), DbError);
        EXPECT_THROW(createDatabaseIfEmpty(), DbError);
        module->openMain(file);
    }
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log")), QStringLiteral("保留"));
    EXPECT_EQ(countRows(QStringLiteral("jxc_xtcs")), 1);
}

TEST_F(SchemaTest, DefaultRowsHoldMakerTextsTodayAndExactValues)
{
    createAllTables();

    // Appended records: named fields set, dates counted from today, the rest null.
    EXPECT_EQ(getSqlValue("select g_sn from jxc_goods"), "00000000");
    EXPECT_EQ(getSqlValue("select gc_sn from jxc_goods"), "1000");
    EXPECT_EQ(getSqlValue("select g_gmprq from jxc_goods"), today(120));
    EXPECT_EQ(getSqlValue("select g_chk from jxc_goods"), "1");
    EXPECT_EQ(getSqlValue("select g_jy from jxc_goods"), "0");
    EXPECT_EQ(getSqlValue("select ghs_yyrq from jxc_ghsxx"), today(120));
    EXPECT_EQ(getSqlValue("select ghs_wtrq from jxc_ghsxx"), today(60));
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ghsxx where ghs_jc is null and ghs_qyxz is null and "
                          "ghs_tele=''"),
              "1");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xtcs where cs_employdate='' and cs_xsws=2 and "
                          "cs_kc=1 and cs_tax=0 and cs_sms=0"),
              "1");

    // Maker texts and today's date.
    initPara();
    EXPECT_EQ(getSqlValue("select c_name from jxc_company"), softCompany);
    EXPECT_EQ(getSqlValue("select c_jc from jxc_company"), softCompanyJc);
    EXPECT_EQ(getSqlValue("select c_tele from jxc_company"), softTel);
    EXPECT_EQ(getSqlValue("select pp_jz2 from jxc_posprint"), "管理软件 " + softBrand + "是专家");
    EXPECT_EQ(getSqlValue("select tm_foot from jxc_tmdy"), softBrand + "软件脚注");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where xj_rq=? and xj_chk='1' and xj_je=0",
                          {today()}),
              "3");

    // Texts kept as they stand; warehouses, operator and rights.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_mryt where mr_ts like ?", {"在\"进销存统计\"功能中%"}),
              "1");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_lsxsddy2 where dy_txt11='/ /' and dy_txt1=''"), "20");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ckxx where ck_default=1 and ck_pos=1"), "1");
    EXPECT_EQ(getSqlValue("select ck_sn from jxc_ckxx where ck_default=0 and ck_pos=0"), "100002");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_admin where a_name='admin' and a_pwd='' and r_sn='100001'"),
              "1");
    EXPECT_EQ(getSqlValue("select qtcz from jxc_role where r_sn='100001'"), QString(32, QLatin1Char('1')));
    EXPECT_EQ(getSqlValue("select gn_jz from jxc_gnb where gn_name='付款结账'"), "187");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_import where i_tablename='jxc_goods'"), "26");
}

// Every line of a statement's result, its values joined; sorted where the order is no part of it.
QStringList resultLines(const QString& sql, bool sorted = true)
{
    QStringList lines;
    QSqlQuery q(dm()->ADOConn());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        lines << values.join(QLatin1Char('|'));
    }
    if (sorted)
        lines.sort();
    return lines;
}

// What the database holds, told apart section by section: every object the engine's catalogue
// describes (the schema's own name left out), the counters, and every table's rows.
std::map<QString, QStringList> wholeDatabase()
{
    std::map<QString, QStringList> whole;
    if (dm()->isPostgres()) {
        const QString schema = getSqlValue(QStringLiteral("select current_schema()"));
        const auto inSchema = [&](QString sql) { return resultLines(sql.replace(QStringLiteral("@s"), schema)).replaceInStrings(schema + QLatin1Char('.'), QString()); };
        whole["columns"] = inSchema(QStringLiteral(
            "select table_name, column_name, ordinal_position, data_type, character_maximum_length, numeric_precision, numeric_scale, "
            "is_nullable, column_default, is_identity, identity_generation from information_schema.columns where table_schema = '@s'"));
        whole["indexes"] = inSchema(QStringLiteral("select tablename, indexname, indexdef from pg_indexes where schemaname = '@s'"));
        whole["constraints"] = inSchema(QStringLiteral(
            "select c.conrelid::regclass::text, c.conname, pg_get_constraintdef(c.oid) from pg_constraint c "
            "join pg_namespace n on n.oid = c.connamespace where n.nspname = '@s'"));
        whole["triggers"] = inSchema(QStringLiteral(
            "select t.tgrelid::regclass::text, t.tgname, pg_get_triggerdef(t.oid) from pg_trigger t join pg_class c on c.oid = t.tgrelid "
            "join pg_namespace n on n.oid = c.relnamespace where n.nspname = '@s' and not t.tgisinternal"));
        whole["functions"] = inSchema(QStringLiteral(
            "select p.proname, pg_get_functiondef(p.oid) from pg_proc p join pg_namespace n on n.oid = p.pronamespace where n.nspname = '@s'"));
        whole["storage"] = inSchema(QStringLiteral(
            "select c.relname, c.relkind, c.reloptions from pg_class c join pg_namespace n on n.oid = c.relnamespace where n.nspname = '@s'"));
        whole["counters"] = inSchema(QStringLiteral(
            "select sequencename, start_value, increment_by, last_value from pg_sequences where schemaname = '@s'"));
    } else {
        whole["catalogue"] = resultLines(QStringLiteral("select type, name, tbl_name, sql from sqlite_master"));
        if (SqlDialect::tableExists(dm()->ADOConn(), QStringLiteral("sqlite_sequence")))
            whole["counters"] = resultLines(QStringLiteral("select * from sqlite_sequence"));
        whole["log"] = resultLines(QStringLiteral("pragma journal_mode"));
    }
    for (const QString& table : creationOrder())
        whole[table] = resultLines(QStringLiteral("select * from ") + table);
    return whole;
}

// Most tests start from a copy of their program's template in place of creating every table: the
// copy must be what creating every table makes, on either engine.
TEST_F(SchemaTest, TheTemplateTestsStartFromIsWhatCreatingEveryTableMakes)
{
    createAllTables();
    const std::map<QString, QStringList> made = wholeDatabase();
    ASSERT_EQ(made.at("jxc_dw").size(), 10);

    // Twice: the first may build the template from this very database, the second copies it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (isPostgres()) {
            execSql(QStringLiteral("drop schema %1 cascade").arg(pgSchema));
            execSql(QStringLiteral("create schema ") + pgSchema);
        } else {
            module->closeMain();
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(target() + suffix);
            module->openMain(target());
        }
        ASSERT_TRUE(SqlDialect::tables(dm()->ADOConn()).isEmpty());
        createAllTablesFromTemplate();
        const std::map<QString, QStringList> copied = wholeDatabase();
        for (const auto& [section, lines] : made)
            EXPECT_EQ(copied.count(section) ? copied.at(section) : QStringList(), lines) << section.toStdString();
        EXPECT_EQ(copied.size(), made.size());
    }
}

TEST_F(SchemaTest, SingleRoutinesRecreateTheirTableOnly)
{
    createTableKcsp();
    createTableGoodslist();
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values (?,?,?)", {"00000000", "100001", 0});
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values (?,?,?)", {"10000001", "100002", 5});
    execSql("insert into jxc_goodslist (g_sn,ck_sn) values (?,?)", {"10000001", "100002"});

    createTableKcsp();
    EXPECT_EQ(countRows("jxc_kcsp"), 0);
    EXPECT_EQ(countRows("jxc_goodslist"), 1);

    EXPECT_THROW(createTable("jxc_nosuchtable"), DbError);
}

TEST_F(SchemaTest, DocumentNumbersAreUniqueAndGoodsCodesTake32Characters)
{
    createTableJhd();
    createTableLsxsd();
    createTableJhsp();
    execSql("insert into jxc_jhd (j_sn) values (?)", {"CJ16010510001"});
    EXPECT_THROW(execSql("insert into jxc_jhd (j_sn) values (?)", {"CJ16010510001"}), DbError);
    execSql("insert into jxc_lsxsd (gl_djh) values (?)", {"XS16010510001"});
    EXPECT_THROW(execSql("insert into jxc_lsxsd (gl_djh) values (?)", {"XS16010510001"}), DbError);
    // Lines share their document's number.
    execSql("insert into jxc_jhsp (j_sn) values (?)", {"CJ16010510001"});
    execSql("insert into jxc_jhsp (j_sn) values (?)", {"CJ16010510001"});
    EXPECT_EQ(countRows("jxc_jhsp"), 2);

    const QString longCode(32, QLatin1Char('9'));
    for (const char* table : {"jxc_tkc", "jxc_rjsp", "jxc_sptjb"}) {
        createTable(table);
        execSql(QStringLiteral("insert into %1 (g_sn) values (?)").arg(table), {longCode});
        EXPECT_EQ(getSqlValue(QStringLiteral("select g_sn from %1").arg(table)), longCode) << table;
    }
}

TEST_F(SchemaTest, ClearingLevelsKeepExactlyTheirTables)
{
    createAllTables();
    execSql("update jxc_goods set g_kc=7");
    markEveryTable();

    clearBusinessData();
    QStringList kept = kKeptByBusinessClearing;
    kept.sort();
    EXPECT_EQ(tablesWithMarker(), kept);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_goods where g_kc<>0"), "0");
    EXPECT_EQ(countRows("jxc_posfont"), 2);  // its default row and the marker
    EXPECT_EQ(countRows("jxc_yhzh"), 3);
}

TEST_F(SchemaTest, ClearingStockAndAllDataAndAFailedLevelChangesNothing)
{
    createAllTables();
    execSql("insert into jxc_kcsp (g_sn,ck_sn) values (?,?)", {"00000000", "100001"});
    markEveryTable();

    clearBusinessDataAndStock();
    QStringList kept = kKeptByBusinessClearing;
    kept.removeOne("jxc_kcsp");
    kept.sort();
    EXPECT_EQ(tablesWithMarker(), kept);
    EXPECT_EQ(countRows("jxc_kcsp"), 0);

    // A table that cannot be re-created ends the level; everything before it is undone.
    execSql("insert into jxc_goodslist (id) values (?)", {kMarkerId});
    execSql("update jxc_goods set g_kc=3");
    dropTable("jxc_tkc");
    execSql("create view jxc_tkc as select 1 as g_sn");
    EXPECT_THROW(clearBusinessData(), DbError);
    EXPECT_EQ(countRows("jxc_goodslist"), 1);
    EXPECT_EQ(getSqlValue("select max(g_kc) from jxc_goods").toDouble(), 3.0);
    execSql("drop view jxc_tkc");

    clearAllData();
    EXPECT_TRUE(tablesWithMarker().isEmpty());
    expectDefaultRowsOnly();
}

TEST_F(SchemaTest, ClearTempSpxfTakesOnlyTheOperatorsRows)
{
    createTableTempspxf();
    createTableTempspxf2();
    for (const char* table : {"jxc_tempspxf", "jxc_tempspxf2"})
        for (const char* op : {"张三", "李四", "张三"})
            execSql(QStringLiteral("insert into %1 (g_sn,a_name) values (?,?)").arg(table), {"10000001", op});

    adminName = "张三";
    clearTempSpxf();
    for (const char* table : {"jxc_tempspxf", "jxc_tempspxf2"}) {
        EXPECT_EQ(countRows(table), 1) << table;
        EXPECT_EQ(getSqlValue(QStringLiteral("select a_name from %1").arg(table)), "李四") << table;
    }
}

// The tables the upgrade reads or changes, in their current shape.
void createUpgradeTables()
{
    for (const char* table : {"jxc_xtcs", "jxc_jhd", "jxc_jxchz", "jxc_lsxssp", "jxc_khjh", "jxc_khjhsp",
                              "jxc_smscs", "jxc_smshy", "jxc_jhsp", "jxc_goodslist"})
        createTable(table);
}

// A database of the first version: without the cancelled quantities, the message texts, the two
// parameters, the loan tables and the purchase approver. A null version leaves no parameter row.
void makeOldShape(const QVariant& version)
{
    recreateWithout("jxc_xtcs", {"cs_sms", "cs_tax"});
    if (!version.isNull())
        execSql("insert into jxc_xtcs (cs_employdate,cs_kc) values (?,1)", {version});
    recreateWithout("jxc_jhd", {"j_checker"});
    recreateWithout("jxc_smscs", {"sms_cznote", "sms_xfnote"});
    recreateWithout("jxc_smshy", {"sms_rq", "sms_note"});
    recreateWithout("jxc_lsxssp", {"ls_qxsl"});
    recreateWithout("jxc_jhsp", {"jh_qxsl"});
    recreateWithout("jxc_goodslist", {"gl_qxsl"});
    for (const char* table : {"jxc_khjh", "jxc_khjhsp", "jxc_jxchz"})
        dropTable(table);
    execSql("insert into jxc_lsxssp (gl_djh,ls_sl) values (?,?)", {"XS13010110001", 2});
    execSql("insert into jxc_jhsp (j_sn) values (?)", {"CJ13010110001"});
    execSql("insert into jxc_goodslist (gl_djh) values (?)", {"CJ13010110001"});
}

// The shape the creation routine gives, column order aside (the upgrade appends).
QStringList sortedShape(const QString& shape)
{
    QStringList list = shape.split(QStringLiteral(", "));
    list.sort();
    return list;
}

bool tableExists(const char* table)
{
    return SqlDialect::tableExists(dm()->ADOConn(), table);
}

TEST_F(SchemaTest, UpgradeAddsWhatAnOldDatabaseLacks)
{
    // The current shapes, to compare the upgraded tables with.
    createUpgradeTables();
    const QStringList changed = {"jxc_xtcs", "jxc_smscs", "jxc_smshy", "jxc_lsxssp", "jxc_jhsp", "jxc_goodslist"};
    std::map<QString, QStringList> current;
    for (const QString& table : changed)
        current[table] = sortedShape(columnShapes(table));

    makeOldShape("");
    upgradeDatabase();

    EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), "2015-02-19");
    for (const char* table : {"jxc_khjh", "jxc_khjhsp", "jxc_jxchz"})
        EXPECT_TRUE(tableExists(table)) << table;
    for (const QString& table : changed)
        EXPECT_EQ(sortedShape(columnShapes(table)), current[table]) << table.toStdString();
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xtcs where cs_sms=0 and cs_tax=0 and cs_kc=1"), "1");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_lsxssp where ls_qxsl=0 and ls_sl=2"), "1");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_jhsp where jh_qxsl=0"), "1");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_goodslist where gl_qxsl=0"), "1");

    // Current now: a run on an unstamped copy stamps it and leaves the loan tables alone.
    execSql("insert into jxc_khjh (gl_djh) values (?)", {"JH15010110001"});
    execSql("update jxc_xtcs set cs_employdate=''");
    upgradeDatabase();
    EXPECT_EQ(countRows("jxc_khjh"), 1);
    EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), "2015-02-19");
}

TEST_F(SchemaTest, UpgradeEmptiesTheNullTextsOfTicketsJournalAndRegistrations)
{
    createUpgradeTables();
    for (const char* table : {"jxc_posxsd", "jxc_xjyh", "jxc_ysyfk_dj"})
        createTable(table);
    execSql("delete from jxc_xjyh");
    // Rows as a ticket without a member, an account's opening row and an unapproved registration
    // were written before: their empty texts NULL.
    execSql("insert into jxc_posxsd (gl_djh,hy_sn,pos_rjid,u_sn,pos_yfje) values ('LS1',null,null,null,null)");
    execSql("insert into jxc_xjyh (gl_djh,u_name,ghs_sn,ghs_name,ck_name,xj_kmmc,xj_je) values (null,null,null,null,null,'农行',null)");
    execSql("insert into jxc_ysyfk_dj (gl_djh,k_checker,k_chkrq,k_check,k_yfje) values ('FK1',null,null,0,null)");
    upgradeDatabase();
    EXPECT_EQ(countRows("jxc_posxsd where gl_djh='LS1' and hy_sn='' and pos_rjid='' and u_sn='' and pos_yfje is null"), 1);
    EXPECT_EQ(countRows("jxc_xjyh where gl_djh='' and u_name='' and ghs_sn='' and ghs_name='' and ck_name='' and xj_kmmc='农行' "
                        "and xj_je is null"),
              1);
    EXPECT_EQ(countRows("jxc_ysyfk_dj where gl_djh='FK1' and k_checker='' and k_chkrq='' and k_yfje is null"), 1);
}

TEST_F(SchemaTest, UpgradeGivesWarehousesTheirStockTotalsKeptFromThenOn)
{
    createUpgradeTables();
    createTable("jxc_kcsp");
    recreateWithout("jxc_ckxx", {"ck_kcsl", "ck_kczje"});
    execSql("insert into jxc_ckxx (ck_sn) values ('100001'), ('100002')");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('A','100001',4,2.5), ('B','100001',3,null), ('C','100002',1,1)");
    upgradeDatabase();
    EXPECT_TRUE(hasColumn("jxc_ckxx", "ck_kcsl"));
    EXPECT_NEAR(getSqlValue("select ck_kcsl from jxc_ckxx where ck_sn='100001'").toDouble(), 7, 1e-9);
    EXPECT_NEAR(getSqlValue("select ck_kczje from jxc_ckxx where ck_sn='100001'").toDouble(), 10, 1e-9);
    // The stock rows written afterwards move the totals.
    execSql("update jxc_kcsp set kc_cbj=2 where g_sn='B'");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('D','100001',-1,4)");
    EXPECT_NEAR(getSqlValue("select ck_kcsl from jxc_ckxx where ck_sn='100001'").toDouble(), 6, 1e-9);
    EXPECT_NEAR(getSqlValue("select ck_kczje from jxc_ckxx where ck_sn='100001'").toDouble(), 10 + 6 - 4, 1e-9);
    EXPECT_NEAR(getSqlValue("select ck_kczje from jxc_ckxx where ck_sn='100002'").toDouble(), 1, 1e-9);
}

// A database from before the tills' session marks and the stations' marks: the line tables, the
// baskets and the work rows gain their mark, the till settings the counter, the tickets and cash entries their
// station (and the till a back-office entry names), the bulk messages' open batches their station,
// at the next login of an already current file; the settings' row keeps what it held, and the
// marks drawn from it are new ones.
TEST_F(SchemaTest, UpgradeGivesTheTillsTheirSessionMarks)
{
    createUpgradeTables();
    upgradeDatabase();
    const std::pair<const char*, const char*> added[] = {
        {"jxc_poscs", "pos_lastmark"}, {"jxc_xsthsp", "pos_mark"}, {"jxc_zszp", "pos_mark"}, {"jxc_dhzp", "pos_mark"},
        {"jxc_posxsd", "pos_station"}, {"jxc_crk", "crk_station"}, {"jxc_crk", "crk_till"}, {"jxc_smshy", "a_station"},
        // The stations' marks on unsaved lines, the baskets and the work rows came later too.
        {"jxc_lsxssp", "a_station"}, {"jxc_dbsp", "a_station"}, {"jxc_cksp", "a_station"}, {"jxc_jhsp", "a_station"},
        {"jxc_tempspxf2", "a_station"}, {"jxc_tempspxf", "a_station"}, {"jxc_cfsptmp", "a_station"},
        {"jxc_goodstmp", "a_station"}, {"jxc_goodsdwtmp", "a_station"}, {"jxc_jxchz", "a_station"}};
    std::map<QString, QStringList> missing;
    for (const auto& [table, column] : added)
        missing[QLatin1String(table)] << QLatin1String(column);
    for (const auto& [table, columns] : missing)
        recreateWithout(table, columns);
    execSql("insert into jxc_poscs (pos_kxjk,pos_jews) values (0,2)");
    // So did the marks running programs hold, and the tills' shifts.
    dropTable("jxc_station");
    dropTable("jxc_posshift");
    upgradeDatabase();
    for (const auto& [table, column] : added)
        EXPECT_TRUE(hasColumn(table, column)) << table;
    EXPECT_TRUE(tableExists("jxc_station"));
    EXPECT_TRUE(tableExists("jxc_posshift"));
    EXPECT_EQ(getSqlValue("select count(*) from jxc_poscs where pos_jews=2"), "1");
    const int first = drawTillMark();
    EXPECT_LT(first, -1);
    EXPECT_EQ(drawTillMark(), first - 1);
}

// A database from before what the clerk set as paid was kept beside a pending document's paid: the
// trade headers gain it with nothing kept (the flag null), so a document's next line change reads
// it from its paid; the rows keep what they held.
TEST_F(SchemaTest, UpgradeGivesThePendingHeadersWhatTheClerkPaid)
{
    createUpgradeTables();
    const std::pair<const char*, const char*> headers[] = {{"jxc_lsxsd", "ls"}, {"jxc_xsd", "ls"},   {"jxc_jhd", "j"}, {"jxc_cgplan", "cp"},
                                                           {"jxc_cgd", "cg"},   {"jxc_xsthd", "th"}, {"jxc_thd", "th"}};
    for (const auto& [table, p] : headers) {
        const QString prefix = QLatin1String(p);
        recreateWithout(table, {prefix + "_sfsd", prefix + "_sfqe"});
        const QString number = prefix == QLatin1String("j") ? QStringLiteral("j_sn") : QStringLiteral("gl_djh");
        execSql(QStringLiteral("insert into %1 (%2, %3_sfje) values ('D1', 15)").arg(QLatin1String(table), number, prefix));
    }
    upgradeDatabase();
    for (const auto& [table, p] : headers) {
        const QString prefix = QLatin1String(p);
        EXPECT_TRUE(hasColumn(table, prefix + "_sfsd")) << table;
        EXPECT_TRUE(getSqlVariant(QStringLiteral("select %1_sfqe from %2").arg(prefix, table)).isNull()) << table;
        EXPECT_EQ(getSqlValue(QStringLiteral("select %1_sfje from %2").arg(prefix, table)).toDouble(), 15) << table;
    }
}

// A database from before the approval kept what it added to bring a document to the cent: the four
// headers settleCents writes gain it with nothing added, and their rows keep what they held.
TEST_F(SchemaTest, UpgradeGivesTheApprovedHeadersTheirCent)
{
    createUpgradeTables();
    const std::pair<const char*, const char*> headers[] = {{"jxc_lsxsd", "ls"}, {"jxc_jhd", "j"}, {"jxc_xsthd", "th"}, {"jxc_thd", "th"}};
    for (const auto& [table, p] : headers) {
        const QString prefix = QLatin1String(p);
        recreateWithout(table, {prefix + "_wcje"});
        ASSERT_FALSE(hasColumn(table, prefix + "_wcje")) << table;
        const QString number = prefix == QLatin1String("j") ? QStringLiteral("j_sn") : QStringLiteral("gl_djh");
        execSql(QStringLiteral("insert into %1 (%2, %3_yfje) values ('D1', 19.58)").arg(QLatin1String(table), number, prefix));
    }
    upgradeDatabase();
    for (const auto& [table, p] : headers) {
        const QString prefix = QLatin1String(p);
        EXPECT_TRUE(hasColumn(table, prefix + "_wcje")) << table;
        EXPECT_EQ(getSqlValue(QStringLiteral("select coalesce(%1_wcje,0) from %2").arg(prefix, table)).toDouble(), 0) << table;
        EXPECT_EQ(getSqlValue(QStringLiteral("select %1_yfje from %2").arg(prefix, table)).toDouble(), 19.58) << table;
    }
}

// A database from before a customer return kept its cashier's lowering and its lines what the
// spread of the refund added to them: a till return takes the lowering its till row holds, and
// its spread lines what they hold beyond their share of the ticket's line; a back-office return
// and a till return stating its refund in a difference line read as the clerk set them. The one
// goods line a lowering was spread over keeps it as its own part of the spread.
TEST_F(SchemaTest, UpgradeGivesTheReturnsTheCashiersLoweringAndTheirSpread)
{
    createUpgradeTables();
    recreateWithout("jxc_xsthd", {"th_mlje"});
    recreateWithout("jxc_xsthsp", {"th_ftje", "th_mlft"});
    recreateWithout("jxc_thsp", {"th_ftje"});
    createTable("jxc_posxsd");
    execSql("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zje,dw_name) values ('XS1','G',2,24.65,'盒')");
    const QVariant sold = getSqlVariant("select id from jxc_lsxssp where gl_djh='XS1'");
    struct Return {
        const char* number;
        QVariant mark, lowering;
        bool difference;
        double lowered, spread, loweredOnLine;  // th_mlje, th_ftje and th_mlft of the goods line after the upgrade
    };
    const Return returns[] = {{"XT1", -5, -2.0, false, -2, -2.325, -2}, {"XT2", -6, -2.0, true, -2, 0, 0}, {"XT3", {}, {}, false, 0, 0, 0}};
    for (const Return& r : returns) {
        execSql("insert into jxc_xsthd (gl_djh,th_yfje) values (?,-10)", {QLatin1String(r.number)});
        if (!r.lowering.isNull())
            execSql("insert into jxc_posxsd (gl_djh,pos_mlje) values (?,?)", {QLatin1String(r.number), r.lowering});
        execSql("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_zje,dw_name,id2,gl_djh2,pos_mark) values (?,'G',1,?,'盒',?,'XS1',?)",
                {QLatin1String(r.number), r.difference ? 12.325 : 10.0, sold, r.mark});
        if (r.difference)
            execSql("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_zje,dw_name,id2,gl_djh2,pos_mark) values (?,'00000000',0,-2.325,'',0,'',?)",
                    {QLatin1String(r.number), r.mark});
    }
    upgradeDatabase();
    for (const Return& r : returns) {
        SCOPED_TRACE(r.number);
        EXPECT_NEAR(getSqlValue("select th_mlje from jxc_xsthd where gl_djh=?", {QLatin1String(r.number)}).toDouble(), r.lowered, 5e-7);
        EXPECT_NEAR(getSqlValue("select coalesce(th_ftje,0) from jxc_xsthsp where gl_djh=? and g_sn='G'", {QLatin1String(r.number)}).toDouble(),
                    r.spread, 5e-7);
        EXPECT_NEAR(getSqlValue("select coalesce(th_mlft,0) from jxc_xsthsp where gl_djh=? and g_sn='G'", {QLatin1String(r.number)}).toDouble(),
                    r.loweredOnLine, 5e-7);
    }
    EXPECT_TRUE(hasColumn("jxc_thsp", "th_ftje"));
}

// Returns were known as 取消出库's by their note, which a clerk may type as well: the upgrade marks
// with its sale only a return whose note names an existing sale and whose lines name no sale line;
// the next login changes nothing.
TEST_F(SchemaTest, UpgradeMarksTheReturnsThatCancelledASalesRest)
{
    createUpgradeTables();
    for (const char* table : {"jxc_xsthd", "jxc_lsxsd", "jxc_xsthsp"})
        createTable(table);
    recreateWithout("jxc_xsthd", {"th_qxdjh"});
    for (const char* sale : {"XS2401010001", "XS2401010002", "XS2401010003"})
        execSql("insert into jxc_lsxsd (gl_djh, ls_status) values (?, 1)", {QString::fromUtf8(sale)});
    const struct {
        const char* djh;
        const char* note;
        const char* lineNames;  // the sale line its one line names, as "number/id", or "" for none
    } returns[] = {
        {"XT1", "单据XS2401010001取消出库", ""},
        {"XT2", "单据XS9取消出库", ""},                   // no such sale
        {"XT3", "客户退回", ""},
        {"XT4", "单据取消出库", ""},
        {"XT5", "", ""},
        {"XT6", "单据XS2401010002取消出库", "XS2401010002/7"},  // a clerk's return of that sale's line
        {"XT7", "单据XS2401010003取消出库", "/7"},
        {"XT8", "单据XS2401010003取消出库", "XS2401010003/"},
    };
    for (const auto& r : returns) {
        execSql("insert into jxc_xsthd (gl_djh, th_note, th_status) values (?, ?, 1)", {QString::fromUtf8(r.djh), QString::fromUtf8(r.note)});
        const QStringList names = QString::fromUtf8(r.lineNames).split(QLatin1Char('/'));
        execSql("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, gl_djh2, id2) values (?, '10000001', 1, ?, ?)",
                {QString::fromUtf8(r.djh), names.value(0), names.size() > 1 && !names[1].isEmpty() ? QVariant(names[1].toInt()) : QVariant()});
    }
    // A return of 取消出库 whose lines carry an empty name rather than none.
    execSql("update jxc_xsthsp set gl_djh2=null where gl_djh='XT1'");
    execSql("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, gl_djh2, id2) values ('XT1', '10000002', 1, '', 0)");
    upgradeDatabase();
    const auto marks = [] {
        QStringList out;
        QSqlQuery& q = openSelect(QStringLiteral("select gl_djh, coalesce(th_qxdjh,'') from jxc_xsthd order by gl_djh"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        q.finish();
        return out;
    };
    const QStringList expected = {"XT1|XS2401010001", "XT2|", "XT3|", "XT4|", "XT5|", "XT6|", "XT7|", "XT8|"};
    EXPECT_EQ(marks(), expected);
    execSql("insert into jxc_xsthd (gl_djh, th_note, th_status) values ('XT9', '单据XS2401010001取消出库', 1)");
    upgradeDatabase();
    EXPECT_EQ(marks(), expected + QStringList{"XT9|"});
}

TEST_F(SchemaTest, UpgradeStepsFollowTheVersionStamp)
{
    struct Case {
        QVariant version;
        bool secondStep;    // loan tables and quantity columns added
        bool summaryTable;  // movement summary created
        QString stampAfter;
    };
    const Case cases[] = {
        {QString(""), true, true, "2015-02-19"},
        {QVariant(), true, true, ""},  // no parameter row: nothing to stamp
        {QString("2014-06-01"), true, false, "2015-02-19"},
        {QString("2015-02-19"), false, false, "2015-02-19"},
        {QString("2016-03-01"), false, false, "2016-03-01"},
    };
    for (const Case& c : cases) {
        const std::string label = c.version.isNull() ? "no row" : c.version.toString().toStdString();
        createUpgradeTables();
        makeOldShape(c.version);
        upgradeDatabase();
        EXPECT_EQ(tableExists("jxc_khjh"), c.secondStep) << label;
        EXPECT_EQ(hasColumn("jxc_goodslist", "gl_qxsl"), c.secondStep) << label;
        EXPECT_EQ(hasColumn("jxc_xtcs", "cs_tax"), c.secondStep) << label;
        EXPECT_EQ(tableExists("jxc_jxchz"), c.summaryTable) << label;
        EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), c.stampAfter) << label;
    }
}

TEST_F(SchemaTest, FailedUpgradeChangesNothingAndRunsAgain)
{
    createUpgradeTables();
    makeOldShape("");
    // Half of an earlier parameter change: cs_sms came, cs_tax did not.
    recreateWithout("jxc_xtcs", {"cs_tax"});
    execSql("insert into jxc_xtcs (cs_employdate) values ('')");
    // A view where the ledger should be makes its re-creation fail.
    dropTable("jxc_goodslist");
    execSql("create view jxc_goodslist as select 1 as gl_djh");

    EXPECT_THROW(upgradeDatabase(), DbError);
    EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), "");
    EXPECT_FALSE(tableExists("jxc_khjh"));
    EXPECT_FALSE(hasColumn("jxc_lsxssp", "ls_qxsl"));
    EXPECT_FALSE(hasColumn("jxc_xtcs", "cs_tax"));

    execSql("drop view jxc_goodslist");
    upgradeDatabase();
    EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), "2015-02-19");
    EXPECT_TRUE(hasColumn("jxc_goodslist", "gl_qxsl"));
    EXPECT_TRUE(hasColumn("jxc_lsxssp", "ls_qxsl"));
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xtcs where cs_tax=0"), "1");
}

// Two programs started at once (the back office and the till, or two users of a terminal server),
// each saving every few milliseconds from the moment its start is done: on a database nobody has
// made yet one of them makes the tables and the other finds them made; on an old database both
// upgrade it at login. Either way both start, and every save of both stays.
TEST_F(SchemaTest, TwoProgramsStartingAtOnceKeepEverySaveOfBoth)
{
    struct Place {
        QString target, schema;
    };
    // Runs `work` on the test's connection in that database.
    const auto within = [&](const Place& place, const std::function<void()>& work) {
        if (isPostgres()) {
            execSql(QStringLiteral("set search_path to ") + place.schema);
            work();
            execSql(QStringLiteral("set search_path to ") + pgSchema);
            return;
        }
        const QString home = dm()->ADOConn().databaseName();
        module->openMain(place.target);
        work();
        module->openMain(home);
    };
    struct Case {
        const char* name;
        int rounds;
        OtherProgram::Start start;
        std::function<void()> prepare;  // on the round's database, before the programs start
    };
    const Case cases[] = {
        {"a new database", 20, OtherProgram::Start::AsTheProgramsDo, {}},
        {"an old database, both logging in", 5, OtherProgram::Start::AndLogsIn,
         [] {
             createAllTables();
             makeOldShape("");
             recreateWithout("jxc_zszp", {"pos_mark"});
         }},
    };
    const QString save = QStringLiteral("insert into jxc_log (log_note) values ('%1' || ?)");
    const QTemporaryDir goSignals;
    // The pairs of a wave run side by side, each on its own database, to keep the test short.
    constexpr int kWave = 5;
    for (const Case& c : cases) {
        for (int from = 1; from <= c.rounds; from += kWave) {
            std::vector<Place> places;
            for (int round = from; round < from + kWave && round <= c.rounds; ++round) {
                Place place;
                if (isPostgres()) {
                    place = {target(), pgSchema + QStringLiteral("_%1").arg(round)};
                    execSql(QStringLiteral("drop schema if exists %1 cascade").arg(place.schema));
                    execSql(QStringLiteral("create schema ") + place.schema);
                } else {
                    place = {tempDir->filePath(QStringLiteral("第%1次.db").arg(round)), {}};
                    QFile::remove(place.target);
                }
                if (c.prepare)
                    within(place, c.prepare);
                places.push_back(place);
            }
            const QString go = goSignals.filePath(QStringLiteral("%1-%2").arg(c.rounds).arg(from));
            std::vector<std::unique_ptr<OtherProgram>> programs;
            for (const Place& place : places)
                for (const QString& who : {QStringLiteral("甲"), QStringLiteral("乙")})
                    programs.push_back(std::make_unique<OtherProgram>(place.target, place.schema, save.arg(who), c.start, go));
            for (const auto& program : programs)
                ASSERT_EQ(program->waitReady(), QString());
            QFile(go).open(QIODevice::WriteOnly);
            for (const auto& program : programs)
                EXPECT_EQ(program->waitSaving(), QString()) << c.name;
            std::vector<int> saves;
            for (const auto& program : programs)
                saves.push_back(program->quit());
            for (size_t i = 0; i < places.size(); ++i) {
                SCOPED_TRACE(testing::Message() << c.name << ", round " << from + int(i));
                within(places[i], [&] {
                    for (const auto& [who, saved] : {std::pair{QStringLiteral("甲"), saves[2 * i]}, std::pair{QStringLiteral("乙"), saves[2 * i + 1]}}) {
                        EXPECT_GT(saved, 0) << who.toStdString();
                        EXPECT_EQ(getSqlValue(QStringLiteral("select count(distinct log_note) from jxc_log where log_note like ?"),
                                              {who + QLatin1Char('%')})
                                      .toInt(),
                                  saved)
                            << who.toStdString();
                    }
                    EXPECT_EQ(countRows(QStringLiteral("jxc_xtcs")), 1);
                    EXPECT_TRUE(hasColumn(QStringLiteral("jxc_lsxssp"), QStringLiteral("ls_qxsl")));
                });
                if (isPostgres())
                    execSql(QStringLiteral("drop schema %1 cascade").arg(places[i].schema));
            }
        }
    }
}

}  // namespace

namespace {

// PostgreSQL keeps room on the pages of the ledgers, whose running balances are rewritten in
// place; a database made before gets it at the next upgrade, whatever its version stamp.
TEST_F(SchemaTest, LedgerTablesLeaveRoomOnTheirPagesOnPostgres)
{
    createAllTables();
    // The cash journal keeps room for a second version of every row: a back-dated movement rewrites a year of it.
    const QMap<QString, QString> ledgers = {{"jxc_goodslist", "fillfactor=80"}, {"jxc_ysyfk", "fillfactor=80"},
                                            {"jxc_fpdjb", "fillfactor=80"}, {"jxc_xjyh", "fillfactor=45"},
                                            {"jxc_kcsp", "fillfactor=80"}, {"jxc_tkc", "fillfactor=80"}};
    auto options = [](const QString& table) {
        return ::getSqlValue(QStringLiteral("select array_to_string(c.reloptions, ',') from pg_class c join pg_namespace n on "
                                            "n.oid=c.relnamespace where n.nspname=current_schema() and c.relname=?"),
                             {table});
    };
    if (!isPostgres()) {
        EXPECT_EQ(SqlDialect::createTableSql(SqlEngine::Sqlite, "t", {}, 80), "create table t (id integer constraint pk_t primary key autoincrement)");
        return;
    }
    for (auto it = ledgers.cbegin(); it != ledgers.cend(); ++it) {
        EXPECT_EQ(options(it.key()), it.value()) << it.key().toStdString();
        execSql(QStringLiteral("alter table %1 reset (fillfactor)").arg(it.key()));
    }
    EXPECT_EQ(options("jxc_goods"), "");
    upgradeDatabase();
    for (auto it = ledgers.cbegin(); it != ledgers.cend(); ++it)
        EXPECT_EQ(options(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(options("jxc_goods"), "");
}

// Indexes the schema gained after a database was made reach it at the next login; a unique one
// is not forced onto rows that may break it. Creating an index that exists fails on both engines.
TEST_F(SchemaTest, UpgradeAddsThePlainIndexesAnOlderDatabaseLacks)
{
    createAllTables();
    execSql("drop index ix_jxc_lsxsd_ls_xsrq");
    execSql("drop index ix_jxc_lsxsd_gl_djh");
    upgradeDatabase();
    EXPECT_THROW(execSql(SqlDialect::createIndexSql("jxc_lsxsd", {"ls_xsrq"})), DbError);
    EXPECT_NO_THROW(execSql(SqlDialect::createIndexSql("jxc_lsxsd", {"gl_djh"}, true)));
    // A second login finds them all there, under the names the upgrade looks for.
    EXPECT_NO_THROW(upgradeDatabase());
    const QStringList present = SqlDialect::indexes(dm()->ADOConn());
    for (const Schema::TableDef& def : Schema::allTables())
        for (const Schema::IndexDef& index : def.indexes) {
            if (!index.createSql(dm()->engine(), def.name, false).isEmpty()) {
                EXPECT_TRUE(present.contains(index.name(def.name))) << qPrintable(def.name);
            }
        }
}

// An index of some rows only holds its condition on both engines, beside the plain index on the
// same columns, and reaches an older database at the next login.
TEST_F(SchemaTest, PartialIndexKeepsItsConditionAndItsOwnName)
{
    createAllTables();
    const QString name = QStringLiteral("ix_jxc_lsxssp_gl_djh_open");
    auto definition = [&] {
        return getSqlValue(isPostgres() ? QStringLiteral("select indexdef from pg_indexes where schemaname=current_schema() and indexname=?")
                                        : QStringLiteral("select sql from sqlite_master where type='index' and name=?"),
                           {name})
            .toLower();
    };
    EXPECT_TRUE(definition().contains(QStringLiteral("where"))) << qPrintable(definition());
    EXPECT_TRUE(SqlDialect::indexes(dm()->ADOConn()).contains(QStringLiteral("ix_jxc_lsxssp_gl_djh")));
    execSql(QStringLiteral("drop index ") + name);
    upgradeDatabase();
    EXPECT_TRUE(definition().contains(QStringLiteral("ls_cksl"))) << qPrintable(definition());
}

// The sale rows' goods-and-customer index is built on both engines, PostgreSQL's with its list of
// kinds as equalities (which read back as written), and still answers a grouping that names the
// list; it reaches an older database at the next login.
TEST_F(SchemaTest, SaleIndexServesTheKindListOnBothEngines)
{
    createAllTables();
    const QString name = QStringLiteral("ix_jxc_goodslist_g_sn_ghs_sn_sale");
    const QString grouping = QStringLiteral(" where gl_flag in ('xs','xt') group by g_sn,ghs_sn");
    auto plan = [&] {
        const QString select = QStringLiteral("select g_sn,ghs_sn,sum(gl_sl) from jxc_goodslist");
        if (!isPostgres())
            return resultLines(QStringLiteral("explain query plan ") + select + QStringLiteral(" indexed by ") + name + grouping).join(QLatin1Char('\n'));
        QStringList lines;
        runInTransaction([&] {
            execSql(QStringLiteral("set local enable_seqscan = off"));
            lines = resultLines(QStringLiteral("explain ") + select + grouping, false);
        });
        return lines.join(QLatin1Char('\n'));
    };
    EXPECT_TRUE(plan().contains(name)) << qPrintable(plan());
    if (isPostgres()) {
        const QString definition =
            getSqlValue(QStringLiteral("select indexdef from pg_indexes where schemaname=current_schema() and indexname=?"), {name}).toLower();
        EXPECT_TRUE(definition.contains(QStringLiteral("include (gl_kdrq, ck_sn, gl_sl)"))) << qPrintable(definition);
        EXPECT_TRUE(definition.contains(QStringLiteral(" or "))) << qPrintable(definition);
    }
    execSql(QStringLiteral("drop index ") + name);
    upgradeDatabase();
    EXPECT_TRUE(plan().contains(name)) << qPrintable(plan());
}

// A reversal finds its document's payable or receivable rows and those of the payments registered
// against it through indexes on both engines, not by reading the whole ledger; an older database
// gets the index at the next login.
TEST_F(SchemaTest, TheReversalFindsItsPartnerRowsThroughIndexes)
{
    createAllTables();
    const QString select = QStringLiteral("select k_rq from jxc_ysyfk where gl_djh='CJ1' or gl_djh2='CJ1'");
    auto plan = [&] {
        if (!isPostgres())
            return resultLines(QStringLiteral("explain query plan ") + select).join(QLatin1Char('\n'));
        QStringList lines;
        runInTransaction([&] {
            execSql(QStringLiteral("set local enable_seqscan = off"));
            lines = resultLines(QStringLiteral("explain ") + select, false);
        });
        return lines.join(QLatin1Char('\n'));
    };
    const auto wholeTable = [](const QString& p) {
        return p.contains(QStringLiteral("Seq Scan")) || p.contains(QRegularExpression(QStringLiteral("SCAN (TABLE )?jxc_ysyfk\\b")));
    };
    EXPECT_FALSE(wholeTable(plan())) << qPrintable(plan());
    execSql(QStringLiteral("drop index ix_jxc_ysyfk_gl_djh2"));
    EXPECT_TRUE(wholeTable(plan())) << qPrintable(plan());
    upgradeDatabase();
    EXPECT_FALSE(wholeTable(plan())) << qPrintable(plan());
}

// The ledger indexes that carry the statistics' summed columns are SQLite's alone, also after an
// upgrade: PostgreSQL's planner does better without them.
TEST_F(SchemaTest, CoveringLedgerIndexesExistOnSqliteOnly)
{
    createAllTables();
    const QString name = QStringLiteral("ix_jxc_goodslist_g_sn_gl_flag_gl_kdrq");
    auto exists = [&] {
        return getSqlValue(isPostgres() ? QStringLiteral("select count(*) from pg_indexes where schemaname=current_schema() and indexname=?")
                                        : QStringLiteral("select count(*) from sqlite_master where type='index' and name=?"),
                           {name})
                   .toInt()
               == 1;
    };
    EXPECT_EQ(exists(), !isPostgres());
    if (!isPostgres())
        execSql(QStringLiteral("drop index ") + name);
    upgradeDatabase();
    EXPECT_EQ(exists(), !isPostgres());
}

}  // namespace
