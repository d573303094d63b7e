/*
 * Makes and re-creates the program's tables from the definitions in Schema. One macro list
 * supplies both a createTable routine per table and the creation order that createAllTables and
 * createDatabaseIfEmpty follow. makeTable does the shared work: table, indexes, default rows, then
 * the sums and summaries derived from other tables. createTable drops first and so loses the rows,
 * while createTableIfMissing and createDatabaseIfEmpty add what is absent, under a lock held until
 * the commit. The main database must be open, since engine and connection come from dm().
 */
#include "core/db/dbo.h"

#include <algorithm>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/db/ledgerdays.h"
#include "core/db/schema/schema.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"
#include "platform/sqldialect_runtime.h"

// Every table in creation order, with the word of its routine's name.
#define PHARVEL_TABLES(X) \
    X(Skin, "jxc_skin") \
    X(Goodsclass, "jxc_goodsclass") \
    X(Goods, "jxc_goods") \
    X(Color, "jxc_color") \
    X(Dw, "jxc_dw") \
    X(Ggxh, "jxc_ggxh") \
    X(Ckxx, "jxc_ckxx") \
    X(Kcsp, "jxc_kcsp") \
    X(Goodstmp, "jxc_goodstmp") \
    X(Ghsxx, "jxc_ghsxx") \
    X(Goodsprice, "jxc_goodsprice") \
    X(Import, "jxc_import") \
    X(Importchk, "jxc_importchk") \
    X(Importdata, "jxc_importdata") \
    X(Goodsremind, "jxc_goodsremind") \
    X(Ghstype, "jxc_ghstype") \
    X(Zone, "jxc_zone") \
    X(Ghschk, "jxc_ghschk") \
    X(Khxx, "jxc_khxx") \
    X(Khtype, "jxc_khtype") \
    X(Khfk, "jxc_khfk") \
    X(User, "jxc_user") \
    X(Admin, "jxc_admin") \
    X(Company, "jxc_company") \
    X(Goodslist, "jxc_goodslist") \
    X(Glday, "jxc_glday") \
    X(Djbz, "jxc_djbz") \
    X(Jhsp, "jxc_jhsp") \
    X(Jhd, "jxc_jhd") \
    X(Tempspbd, "jxc_tempspbd") \
    X(Tempspxf, "jxc_tempspxf") \
    X(Tempyyfx, "jxc_tempyyfx") \
    X(Xjyh, "jxc_xjyh") \
    X(Shdj, "jxc_shdj") \
    X(Shsp, "jxc_shsp") \
    X(Ghsbj, "jxc_ghsbj") \
    X(Thd, "jxc_thd") \
    X(Thsp, "jxc_thsp") \
    X(Log, "jxc_log") \
    X(Fkfs, "jxc_fkfs") \
    X(Fkmx, "jxc_fkmx") \
    X(Lsxssp, "jxc_lsxssp") \
    X(Lsxsd, "jxc_lsxsd") \
    X(Xsthsp, "jxc_xsthsp") \
    X(Xsthd, "jxc_xsthd") \
    X(Khbj, "jxc_khbj") \
    X(Lsxssptemp, "jxc_lsxssptemp") \
    X(Hyfl, "jxc_hyfl") \
    X(Hyxx, "jxc_hyxx") \
    X(Hyjbxx, "jxc_hyjbxx") \
    X(Posxsd, "jxc_posxsd") \
    X(Posxssp, "jxc_posxssp") \
    X(Jfsz, "jxc_jfsz") \
    X(Jfdh, "jxc_jfdh") \
    X(Posprint, "jxc_posprint") \
    X(Gnb, "jxc_gnb") \
    X(Posfont, "jxc_posfont") \
    X(Yhzh, "jxc_yhzh") \
    X(Kcdbd, "jxc_kcdbd") \
    X(Dbsp, "jxc_dbsp") \
    X(Cfd, "jxc_cfd") \
    X(Cfsp, "jxc_cfsp") \
    X(Kbd, "jxc_kbd") \
    X(Kbsp, "jxc_kbsp") \
    X(Yyfy, "jxc_yyfy") \
    X(Cfsptmp, "jxc_cfsptmp") \
    X(Bsd, "jxc_bsd") \
    X(Bssp, "jxc_bssp") \
    X(Byd, "jxc_byd") \
    X(Bysp, "jxc_bysp") \
    X(Kcpd, "jxc_kcpd") \
    X(Kcpdsp, "jxc_kcpdsp") \
    X(Kcpdtemp, "jxc_kcpdtemp") \
    X(Ckjth, "jxc_ckjth") \
    X(Kcjs, "jxc_kcjs") \
    X(Htgl, "jxc_htgl") \
    X(Ftpcs, "jxc_ftpcs") \
    X(Khhtgl, "jxc_khhtgl") \
    X(Ghslx, "jxc_ghslx") \
    X(Khlx, "jxc_khlx") \
    X(Ywyrz, "jxc_ywyrz") \
    X(Jhgl, "jxc_jhgl") \
    X(Tx, "jxc_tx") \
    X(Fylx, "jxc_fylx") \
    X(Zcmx, "jxc_zcmx") \
    X(Gdzc, "jxc_gdzc") \
    X(Backup, "jxc_backup") \
    X(Fd, "jxc_fd") \
    X(Lsfdxx, "jxc_lsfdxx") \
    X(Nj, "jxc_nj") \
    X(Tm, "jxc_tm") \
    X(Tmdy, "jxc_tmdy") \
    X(Role, "jxc_role") \
    X(Mryt, "jxc_mryt") \
    X(Jbgl, "jxc_jbgl") \
    X(Xtcs, "jxc_xtcs") \
    X(Txdisp, "jxc_txdisp") \
    X(Dxdz, "jxc_dxdz") \
    X(Czxf, "jxc_czxf") \
    X(Postable, "jxc_postable") \
    X(Posthsp, "jxc_posthsp") \
    X(Posthd, "jxc_posthd") \
    X(Hyxssp, "jxc_hyxssp") \
    X(Hyxsd, "jxc_hyxsd") \
    X(Poskx, "jxc_poskx") \
    X(Dhd, "jxc_dhd") \
    X(Dhzp, "jxc_dhzp") \
    X(Crk, "jxc_crk") \
    X(Rjd, "jxc_rjd") \
    X(Rjsp, "jxc_rjsp") \
    X(Sptjtmp, "jxc_sptjtmp") \
    X(Sptjb, "jxc_sptjb") \
    X(Tkc, "jxc_tkc") \
    X(Zpxx, "jxc_zpxx") \
    X(Zpjh, "jxc_zpjh") \
    X(Zsd, "jxc_zsd") \
    X(Zszp, "jxc_zszp") \
    X(Yjlx, "jxc_yjlx") \
    X(Tym, "jxc_tym") \
    X(Txm, "jxc_txm") \
    X(Ysyfk, "jxc_ysyfk") \
    X(Jxchz, "jxc_jxchz") \
    X(Bqjl, "jxc_bqjl") \
    X(Rksp, "jxc_rksp") \
    X(Rkd, "jxc_rkd") \
    X(Cksp, "jxc_cksp") \
    X(Ckd, "jxc_ckd") \
    X(Ysyfk_dj, "jxc_ysyfk_dj") \
    X(Fpdjb, "jxc_fpdjb") \
    X(Kdd, "jxc_kdd") \
    X(Kdgs, "jxc_kdgs") \
    X(Goodstm, "jxc_goodstm") \
    X(Goodsdw, "jxc_goodsdw") \
    X(Goodsdwtmp, "jxc_goodsdwtmp") \
    X(Tempspxf2, "jxc_tempspxf2") \
    X(Poscs, "jxc_poscs") \
    X(Hyyh, "jxc_hyyh") \
    X(Hyxf, "jxc_hyxf") \
    X(Lsxsddy, "jxc_lsxsddy") \
    X(Lsxsddy2, "jxc_lsxsddy2") \
    X(Dept, "jxc_dept") \
    X(Gspcs, "jxc_gspcs") \
    X(Goodssp, "jxc_goodssp") \
    X(Hjxx, "jxc_hjxx") \
    X(Cgsp, "jxc_cgsp") \
    X(Cgd, "jxc_cgd") \
    X(Cgplansp, "jxc_cgplansp") \
    X(Cgplan, "jxc_cgplan") \
    X(Jssp, "jxc_jssp") \
    X(Jsd, "jxc_jsd") \
    X(Bhgyp, "jxc_bhgyp") \
    X(Bhgd, "jxc_bhgd") \
    X(Xhsp, "jxc_xhsp") \
    X(Xhd, "jxc_xhd") \
    X(Bhgyptmp, "jxc_bhgyptmp") \
    X(Bhgdtmp, "jxc_bhgdtmp") \
    X(Jhyssp, "jxc_jhyssp") \
    X(Jhysd, "jxc_jhysd") \
    X(Thtzsp, "jxc_thtzsp") \
    X(Thtzd, "jxc_thtzd") \
    X(Xssp, "jxc_xssp") \
    X(Xsd, "jxc_xsd") \
    X(Xsthtzsp, "jxc_xsthtzsp") \
    X(Xsthtzd, "jxc_xsthtzd") \
    X(Blfysp, "jxc_blfysp") \
    X(Ypzhjl, "jxc_ypzhjl") \
    X(Bsspsp, "jxc_bsspsp") \
    X(Bsspd, "jxc_bsspd") \
    X(Zyzdjl, "jxc_zyzdjl") \
    X(Zyyhjl, "jxc_zyyhjl") \
    X(Kcypyhjl, "jxc_kcypyhjl") \
    X(Clypjcjl, "jxc_clypjcjl") \
    X(Ylqxyhjl, "jxc_ylqxyhjl") \
    X(Yghmc, "jxc_yghmc") \
    X(Ygtjb, "jxc_ygtjb") \
    X(Ygpxjh, "jxc_ygpxjh") \
    X(Ygpxjl, "jxc_ygpxjl") \
    X(Sms, "jxc_sms") \
    X(Smshy, "jxc_smshy") \
    X(Smscs, "jxc_smscs") \
    X(Khjh, "jxc_khjh") \
    X(Khjhsp, "jxc_khjhsp") \
    X(Station, "jxc_station") \
    X(Posshift, "jxc_posshift")

namespace {

const QString kStockRows = QStringLiteral("jxc_kcsp");
const QString kWarehouses = QStringLiteral("jxc_ckxx");

}  // namespace

// Two columns of jxc_ckxx are sums over the rows of jxc_kcsp with the same ck_sn: ck_kcsl adds up
// kc_sl, and ck_kczje adds up kc_sl*kc_cbj. Rows of 3 at 10 and 2 at 5 give 5 and 40. Both tables
// must exist with these columns; makeTable tests for that before it calls.
void rebuildWarehouseStockTotals()
{
    runInTransaction([] {
        // Each pair names a total and the columns multiplied for it, so a change here needs the
        // same change in the update below. The triggers carry later changes of stock rows into the
        // totals.
        for (const QString& sql : SqlDialect::keptSumTriggersSql(dm()->engine(), kStockRows, QStringLiteral("ck_sn"), kWarehouses,
                                                                 {{QStringLiteral("ck_kcsl"), {QStringLiteral("kc_sl")}},
                                                                  {QStringLiteral("ck_kczje"), {QStringLiteral("kc_sl"), QStringLiteral("kc_cbj")}}}))
            execSql(sql);
        // Triggers do not see rows that were there before them, so the totals are computed afresh.
        // A warehouse without stock rows has a null sum, which coalesce turns into 0.
        execSql(QStringLiteral("update jxc_ckxx set ck_kcsl=coalesce((select sum(kc_sl) from jxc_kcsp k where k.ck_sn=jxc_ckxx.ck_sn),0), "
                               "ck_kczje=coalesce((select sum(kc_sl*kc_cbj) from jxc_kcsp k where k.ck_sn=jxc_ckxx.ck_sn),0)"));
    });
}

namespace {

// Held by whoever changes the tables, so programs starting at once take turns and each finds what
// the one before it made.
constexpr qint64 kSchemaLockKey = 0x534348454d410001LL;

// createTable and createTableIfMissing call this before their transaction begins, so an unknown
// name fails before anything is dropped or locked.
const Schema::TableDef& tableDef(const QString& table)
{
    const Schema::TableDef* def = Schema::table(table);
    if (!def)
        throw DbError(QStringLiteral("未知的数据表：") + table);
    return *def;
}

// Makes the table, which must not exist, with its indexes and default rows.
void makeTable(const Schema::TableDef& def)
{
    // Order decides when the derived figures are built. On an empty database jxc_ckxx is made
    // first and finds no stock table, so nothing is rebuilt; jxc_kcsp follows, finds the
    // warehouses and rebuilds the totals. The ledger and its summary work alike: whichever is made
    // last finds the other and triggers the rebuild.
    const SqlEngine engine = dm()->engine();
    execSql(SqlDialect::createTableSql(engine, def.name, def.columns, def.fillFactor));
    for (const Schema::IndexDef& index : def.indexes) {
        // The text may be empty for an engine; that index is then passed over.
        const QString sql = index.createSql(engine, def.name, false);
        if (!sql.isEmpty())
            execSql(sql);
    }
    // Default rows go in before the totals and the summary are rebuilt below, so that they are
    // counted.
    for (const Schema::DefaultRow& row : def.rows)
        insertRow(def.name, Schema::rowValues(def, row));
    // The triggers went with the stock rows; warehouses made anew start from the stock rows.
    // Warehouses of an older shape get their totals from the upgrade.
    if ((def.name == kStockRows || def.name == kWarehouses) && SqlDialect::tableExists(dm()->ADOConn(), kStockRows)
        && SqlDialect::columnsOf(dm()->ADOConn(), kWarehouses).contains(QStringLiteral("ck_kczje")))
        rebuildWarehouseStockTotals();
    // Likewise the ledger's per-day summary: its triggers went with the ledger.
    if ((def.name == LedgerDays::kLedgerTable || def.name == LedgerDays::kSummaryTable)
        && SqlDialect::tableExists(dm()->ADOConn(), LedgerDays::kLedgerTable)
        && SqlDialect::tableExists(dm()->ADOConn(), LedgerDays::kSummaryTable))
        LedgerDays::rebuild();
}

}  // namespace

// Resets a table by dropping and remaking it: its rows are lost, and its columns and indexes come
// back as Schema defines them.
void createTable(const QString& table)
{
    const Schema::TableDef& def = tableDef(table);
    // Drop, create and default rows land together or not at all.
    runInTransaction([&] {
        dropTable(def.name);
        makeTable(def);
    });
}

// The place for work that looks at the tables and then changes them. What `work` relies on must be
// read inside it: anything read before the lock was granted may be out of date, as another program
// could have changed the tables in the meantime.
void changeSchema(const std::function<void()>& work)
{
    runInTransaction([&] {
        // Taken first in the transaction and held until it ends, so the next program sees the
        // finished tables and not half of them.
        SqlDialect::lockUntilCommit(dm()->ADOConn(), kSchemaLockKey);
        work();
    });
}

void createTableIfMissing(const QString& table)
{
    const Schema::TableDef& def = tableDef(table);
    changeSchema([&] {
        // Tested under the lock: of two programs arriving together, the second waits, then finds
        // the table and leaves it alone. A table that exists is kept as it is, even if its columns
        // differ from Schema.
        if (!SqlDialect::tableExists(dm()->ADOConn(), def.name))
            makeTable(def);
    });
}

// Turns each entry of the list into a routine: X(Goods, "jxc_goods") becomes createTableGoods(),
// which calls createTable with "jxc_goods". The name must be known to Schema as well, or the
// routine throws when called.
#define PHARVEL_DEFINE_CREATE(word, table) \
    void createTable##word() { createTable(QStringLiteral(table)); }
PHARVEL_TABLES(PHARVEL_DEFINE_CREATE)
#undef PHARVEL_DEFINE_CREATE

QStringList creationOrder()
{
#define PHARVEL_NAME(word, table) QStringLiteral(table),
    // Built once, on the first call, from the same list as the routines, so a table added there
    // gets its routine and its place in the order together.
    static const QStringList order{PHARVEL_TABLES(PHARVEL_NAME)};
#undef PHARVEL_NAME
    return order;
}

// Replaces the tables with fresh ones, so existing rows are lost. The outer transaction encloses
// those of createTable, so a failure at a late table also undoes the earlier ones.
void createAllTables()
{
    runInTransaction([] {
        for (const QString& table : creationOrder())
            createTable(table);
    });
}

namespace {

// Tables but none of ours means another program's data: touch nothing, not even the header.
// A table someone added beside ours does not make our database foreign.
void refuseForeign(const QStringList& present)
{
    const QStringList ours = creationOrder();
    QStringList foreign;
    bool anyOurs = false;
    // Names are compared exactly, upper and lower case included. A database holding just "orders"
    // is refused; one with "orders" and "jxc_goods" passes.
    for (const QString& table : present) {
        if (ours.contains(table))
            anyOurs = true;
        else
            foreign << table;
    }
    // A database without tables passes too: it is new and may be filled.
    if (anyOurs || foreign.isEmpty())
        return;
    // The message stays short: of seven foreign tables it names the first five and ends with the
    // dots.
    if (foreign.size() > 5)
        foreign = foreign.mid(0, 5) << QStringLiteral("……");
    throw DbError(QStringLiteral("数据库 %1 不是本系统的数据库（含有数据表 %2），程序没有对它做任何改动。\n"
                                 "请检查数据库的位置（PHARVEL_DB）。")
                      .arg(dm()->mainTarget(), foreign.join(QStringLiteral("、"))));
}

// True as soon as one of our tables is not in `present`, hence also for an empty list. Extra
// tables make no difference.
bool lacksAny(const QStringList& present)
{
    const QStringList ours = creationOrder();
    return std::any_of(ours.cbegin(), ours.cend(), [&](const QString& table) { return !present.contains(table); });
}

}  // namespace

// Brings the database at start-up to the point where our tables exist, without touching those
// already there. The order is the safeguard: look, refuse a foreign database, and only then write.
void createDatabaseIfEmpty()
{
    TF_DataModule* m = dm();
    const QStringList present = SqlDialect::tables(m->ADOConn());
    refuseForeign(present);
    // Must follow the refusal: switching a SQLite file to the write-ahead log is recorded in the
    // file's header, which would alter a foreign file.
    m->useWriteAheadLog();
    // The usual start ends here, without waiting for the schema lock.
    if (!lacksAny(present))
        return;
    // Another program starting at the same moment may be making them: under the lock the tables
    // are read again, and only those still missing are made (an empty database gets them all; one
    // of ours damaged or from another version its missing ones, the upgrade at login adding columns).
    changeSchema([&] {
        const QStringList now = SqlDialect::tables(m->ADOConn());
        // Asked again because the tables may have changed between the first look and the lock.
        refuseForeign(now);
        // Calls makeTable and not createTable, which would drop the table first. If only jxc_ckxx
        // is missing while jxc_kcsp has rows, the warehouses are made anew with their default rows
        // and get their totals from the stock that was kept.
        for (const QString& table : creationOrder())
            if (!now.contains(table))
                makeTable(tableDef(table));
    });
}
