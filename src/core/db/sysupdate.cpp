#include "core/db/sysupdate.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/db/datamodule.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/db/ledgerdays.h"
#include "core/db/schema/schema.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/doc/docsource.h"
#include "core/doc/stationlines.h"
#include "core/doc/tilllines.h"
#include "core/ledger/posting.h"
#include "core/ledger/salereturns.h"
#include "core/rounding.h"
#include "core/values.h"
#include "core/sysvars.h"
#include "core/ledger/hyjf.h"
#include "platform/sqldialect.h"
#include "platform/sqldialect_runtime.h"

namespace {

const QString kVersion1 = QStringLiteral("2013-10-31");
const QString kVersion2 = QStringLiteral("2015-02-19");

bool hasColumn(const QString& table, const QString& column)
{
    return SqlDialect::columnsOf(dm()->ADOConn(), table).contains(column);
}

// Adds the columns the table lacks, with the shape the creation routine gives them; quantities
// added to existing rows read 0. A missing table is created whole.
void addMissingColumns(const QString& table, const QStringList& columns)
{
    if (!SqlDialect::tableExists(dm()->ADOConn(), table)) {
        createTableIfMissing(table);
        return;
    }
    const Schema::TableDef* def = Schema::table(table);
    const QStringList present = SqlDialect::columnsOf(dm()->ADOConn(), table);
    for (const QString& name : columns) {
        if (present.contains(name))
            continue;
        const ColumnDef* col = def->column(name);
        execSql(SqlDialect::addColumnSql(dm()->engine(), table, *col));
        if (col->type == ColumnType::Numeric)
            execSql(QStringLiteral("update %1 set %2=0").arg(table, name));
    }
}

// Indexes the schema gained after a database was made. Only plain ones: a unique index could
// meet rows that break it, and the plain ones only speed reads.
void addMissingIndexes(const Progress& progress)
{
    // Read once: creating an index that exists still locks its table on PostgreSQL, and this runs
    // at every login while other workstations post.
    const QStringList present = SqlDialect::tables(dm()->ADOConn());
    const QStringList indexes = SqlDialect::indexes(dm()->ADOConn());
    for (const Schema::TableDef& def : Schema::allTables()) {
        if (!present.contains(def.name.toLower()))
            continue;
        QStringList columns;  // read only when an index is missing
        for (const Schema::IndexDef& index : def.indexes) {
            if (index.unique || indexes.contains(index.name(def.name)))
                continue;
            // A file stamped newer than its shape may lack a column the index names; it waits.
            if (columns.isEmpty())
                columns = SqlDialect::columnsOf(dm()->ADOConn(), def.name);
            const auto lacks = [&](const QString& column) { return !columns.contains(column, Qt::CaseInsensitive); };
            bool missing = std::any_of(index.columns.cbegin(), index.columns.cend(), lacks);
            for (const ColumnDef& c : def.columns)
                if (!index.where.isEmpty() && index.where.contains(QRegularExpression(QStringLiteral("\\b") + c.name + QStringLiteral("\\b"))))
                    missing = missing || lacks(c.name);
            if (missing)
                continue;
            const QString sql = index.createSql(dm()->engine(), def.name, true);
            if (!sql.isEmpty())
                execSql(sql);
            tell(progress, 0, 0);
        }
    }
}

// A till return taken back in the back office lost its till row, and the cashier's lowering with
// it: what its header paid below what the refund rule offers its lines is that lowering. Earlier
// returns first, as a later one's rule reads theirs.
void lowerTakenBackTillReturns()
{
    QStringList numbers;
    QSqlQuery& q = openSelect(QStringLiteral("select h.gl_djh from jxc_xsthd h where not exists (select 1 from jxc_posxsd p where "
                                             "p.gl_djh=h.gl_djh) and exists (select 1 from jxc_xsthsp l where l.gl_djh=h.gl_djh and ")
                              + tillReturnLine(QStringLiteral("l.")) + QStringLiteral(") order by h.id"));
    while (q.next())
        numbers << sqlText(q.value(0));
    q.finish();
    if (numbers.isEmpty())
        return;
    // The rule reads the payment decimals, which the login reads only after the upgrade.
    loadSysPara();
    for (const QString& number : numbers) {
        const ReturnLink link = returnLinkOf(xsthKind(), number);
        if (link.names != LinkNames::Sale)
            continue;
        const double paid = -num(getSqlVariant(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {number}));
        const double lowering = roundStored(paid - saleReturnRefund(link.number, number, QStringLiteral("x.gl_djh=?"), {number}));
        if (lowering < -5e-7)
            execSql(QStringLiteral("update jxc_xsthd set th_mlje=? where gl_djh=?"), {lowering, number});
    }
}

void upgradeShapes(const Progress& progress)
{
    // Top-up times are kept whole ("yyyy-MM-dd hh:mm:ss"); older files made the column too narrow.
    if (const Schema::TableDef* topUps = Schema::table(QStringLiteral("jxc_hyxf")))
        if (const ColumnDef* when = topUps->column(QStringLiteral("xf_rq")); when && SqlDialect::tableExists(dm()->ADOConn(), topUps->name))
            SqlDialect::widenTextColumn(dm()->ADOConn(), topUps->name, *when);
    // Ledger tables made before their fill factor was set get it now; cheap when they have it.
    for (const Schema::TableDef& def : Schema::allTables())
        if (!SqlDialect::storageClause(dm()->engine(), def.fillFactor).isEmpty() && SqlDialect::tableExists(dm()->ADOConn(), def.name))
            SqlDialect::ensureFillFactor(dm()->ADOConn(), def.name, def.fillFactor);
    tell(progress, 0, 0);
    // Warehouses without their stock totals get them, with the triggers that keep them.
    const QString warehouses = QStringLiteral("jxc_ckxx");
    if (SqlDialect::tableExists(dm()->ADOConn(), warehouses) && SqlDialect::tableExists(dm()->ADOConn(), QStringLiteral("jxc_kcsp"))
        && !hasColumn(warehouses, QStringLiteral("ck_kczje")))
        runInTransaction([&] {
            addMissingColumns(warehouses, {QStringLiteral("ck_kcsl"), QStringLiteral("ck_kczje")});
            rebuildWarehouseStockTotals();
        });
    // The ledger's per-day summary, made from the ledger, for a database or a restored backup from
    // before it.
    if (SqlDialect::tableExists(dm()->ADOConn(), LedgerDays::kLedgerTable)
        && !SqlDialect::tableExists(dm()->ADOConn(), LedgerDays::kSummaryTable))
        createTableIfMissing(LedgerDays::kSummaryTable);
    tell(progress, 0, 0);
    // The message gateway's address and the receipt printer's name came later; a filled message
    // with its signature needs the wider text. The tills' session marks came later too, and the
    // stations on the tickets and cash entries, the till a back-office cash entry names, the
    // member an open till sale is priced for, and the cent an approval moved onto a line (a line
    // approved before has none kept and is taken back as it stands).
    for (const auto& [table, column] : {std::pair{QStringLiteral("jxc_smscs"), QStringLiteral("sms_url")},
                                        std::pair{QStringLiteral("jxc_posprint"), QStringLiteral("pp_printer")},
                                        std::pair{QStringLiteral("jxc_poscs"), QStringLiteral("pos_lastmark")},
                                        std::pair{QStringLiteral("jxc_xsthsp"), QStringLiteral("pos_mark")},
                                        std::pair{QStringLiteral("jxc_zszp"), QStringLiteral("pos_mark")},
                                        std::pair{QStringLiteral("jxc_dhzp"), QStringLiteral("pos_mark")},
                                        std::pair{QStringLiteral("jxc_posxsd"), QStringLiteral("pos_station")},
                                        std::pair{QStringLiteral("jxc_posxsd"), QStringLiteral("pos_qxsh")},
                                        std::pair{QStringLiteral("jxc_crk"), QStringLiteral("crk_shift")},
                                        std::pair{QStringLiteral("jxc_posshift"), QStringLiteral("sh_tfirst")},
                                        std::pair{QStringLiteral("jxc_crk"), QStringLiteral("crk_station")},
                                        std::pair{QStringLiteral("jxc_crk"), QStringLiteral("crk_till")},
                                        std::pair{QStringLiteral("jxc_lsxssp"), QStringLiteral("ls_hybh")},
                                        std::pair{QStringLiteral("jxc_lsxssp"), QStringLiteral("ls_wcft")},
                                        std::pair{QStringLiteral("jxc_jhsp"), QStringLiteral("jh_wcft")}})
        if (SqlDialect::tableExists(dm()->ADOConn(), table) && !hasColumn(table, column))
            addMissingColumns(table, {column});
    // So did what the clerk set as paid of a pending document; one from before has nothing kept
    // (the flag null) and is read from its paid at its next line change.
    for (const auto& [table, prefix] : {std::pair{"jxc_lsxsd", "ls"}, std::pair{"jxc_xsd", "ls"}, std::pair{"jxc_jhd", "j"},
                                        std::pair{"jxc_cgplan", "cp"}, std::pair{"jxc_cgd", "cg"}, std::pair{"jxc_xsthd", "th"},
                                        std::pair{"jxc_thd", "th"}}) {
        const QString name = QLatin1String(table), whole = QLatin1String(prefix) + QStringLiteral("_sfqe");
        if (SqlDialect::tableExists(dm()->ADOConn(), name) && !hasColumn(name, whole))
            addMissingColumns(name, {QLatin1String(prefix) + QStringLiteral("_sfsd"), whole});
    }
    // And what an approval added to a document's lines to bring them to the cent; one approved
    // before has nothing kept and is taken back as it stands.
    for (const auto& [table, prefix] : {std::pair{"jxc_lsxsd", "ls"}, std::pair{"jxc_jhd", "j"}, std::pair{"jxc_xsthd", "th"},
                                        std::pair{"jxc_thd", "th"}}) {
        const QString name = QLatin1String(table), cents = QLatin1String(prefix) + QStringLiteral("_wcje");
        if (SqlDialect::tableExists(dm()->ADOConn(), name) && !hasColumn(name, cents))
            addMissingColumns(name, {cents});
    }
    // And what a return's spread added to its lines, and a cashier's lowering of a till refund,
    // which was on the till's own row alone; a line from before reads as the clerk's.
    for (const char* table : {"jxc_xsthsp", "jxc_thsp"})
        if (SqlDialect::tableExists(dm()->ADOConn(), QLatin1String(table)) && !hasColumn(QLatin1String(table), QStringLiteral("th_ftje")))
            runInTransaction([&] {
                addMissingColumns(QLatin1String(table), {QStringLiteral("th_ftje")});
                // A till return spread its refund over lines the till copied from the ticket at
                // their share of the ticket's line, which is what the cashier returned.
                if (QLatin1String(table) == QLatin1String("jxc_xsthsp") && SqlDialect::tableExists(dm()->ADOConn(), QStringLiteral("jxc_lsxssp")))
                    execSql(QStringLiteral("update jxc_xsthsp set th_ftje=th_zje-(select l.ls_zje*jxc_xsthsp.th_sl/l.ls_sl from jxc_lsxssp l "
                                           "where l.id=jxc_xsthsp.id2 and l.gl_djh=jxc_xsthsp.gl_djh2) where coalesce(pos_mark,0)<0 and "
                                           "g_sn<>'00000000' and exists (select 1 from jxc_lsxssp l where l.id=jxc_xsthsp.id2 and "
                                           "l.gl_djh=jxc_xsthsp.gl_djh2 and l.ls_sl<>0 and l.dw_name=jxc_xsthsp.dw_name) and not exists "
                                           "(select 1 from jxc_xsthsp d where d.gl_djh=jxc_xsthsp.gl_djh and d.g_sn='00000000')"));
            });
    bool lowerings = false;
    if (SqlDialect::tableExists(dm()->ADOConn(), QStringLiteral("jxc_xsthd")) && !hasColumn(QStringLiteral("jxc_xsthd"), QStringLiteral("th_mlje")))
        runInTransaction([&] {
            addMissingColumns(QStringLiteral("jxc_xsthd"), {QStringLiteral("th_mlje")});
            if (SqlDialect::tableExists(dm()->ADOConn(), QStringLiteral("jxc_posxsd"))) {
                execSql(QStringLiteral("update jxc_xsthd set th_mlje=coalesce((select p.pos_mlje from jxc_posxsd p where "
                                       "p.gl_djh=jxc_xsthd.gl_djh),0)"));
                lowerings = true;
            }
        });
    // And the part of a return line's spread that was a cashier's lowering: one goods line spread it
    // all; over several it was not kept apart and reads as the rest of the spread, as it did.
    if (SqlDialect::tableExists(dm()->ADOConn(), QStringLiteral("jxc_xsthsp")) && !hasColumn(QStringLiteral("jxc_xsthsp"), QStringLiteral("th_mlft")))
        runInTransaction([&] {
            addMissingColumns(QStringLiteral("jxc_xsthsp"), {QStringLiteral("th_mlft")});
            if (SqlDialect::tableExists(dm()->ADOConn(), QStringLiteral("jxc_xsthd")))
                execSql(QStringLiteral("update jxc_xsthsp set th_mlft=(select h.th_mlje from jxc_xsthd h where h.gl_djh=jxc_xsthsp.gl_djh) "
                                       "where g_sn<>'00000000' and coalesce(th_sl,0)<>0 and exists (select 1 from jxc_xsthd h where "
                                       "h.gl_djh=jxc_xsthsp.gl_djh and coalesce(h.th_mlje,0)<>0) and (select count(*) from jxc_xsthsp o "
                                       "where o.gl_djh=jxc_xsthsp.gl_djh and (o.g_sn='00000000' or coalesce(o.th_sl,0)<>0))=1"));
        });
    // And the marks running programs hold, and the tills' shifts.
    createTableIfMissing(QStringLiteral("jxc_station"));
    createTableIfMissing(QStringLiteral("jxc_posshift"));
    // So did the beats counted on a hold.
    if (!hasColumn(QStringLiteral("jxc_station"), QStringLiteral("st_beats")))
        addMissingColumns(QStringLiteral("jxc_station"), {QStringLiteral("st_beats")});
    // Whether a shift ended with its handover came later; a shift from before reads as handed over.
    if (!hasColumn(QStringLiteral("jxc_posshift"), QStringLiteral("sh_handed")))
        addMissingColumns(QStringLiteral("jxc_posshift"), {QStringLiteral("sh_handed")});
    // So did the stations' marks on unsaved lines, the baskets and the work rows.
    const QString station = QStringLiteral("a_station");
    for (const Schema::TableDef& def : Schema::allTables())
        if (def.column(station) && SqlDialect::tableExists(dm()->ADOConn(), def.name) && !hasColumn(def.name, station))
            addMissingColumns(def.name, {station});
    // The return 取消出库 wrote was known by its note alone, which a clerk may type too: only a note
    // naming a sale, on a return whose lines name no sale line (取消出库 names none), is taken for one.
    const QString returns = QStringLiteral("jxc_xsthd");
    if (SqlDialect::tableExists(dm()->ADOConn(), returns) && !hasColumn(returns, QStringLiteral("th_qxdjh")))
        runInTransaction([&] {
            addMissingColumns(returns, {QStringLiteral("th_qxdjh")});
            if (SqlDialect::tableExists(dm()->ADOConn(), QStringLiteral("jxc_lsxsd"))
                && SqlDialect::tableExists(dm()->ADOConn(), QStringLiteral("jxc_xsthsp")))
                execSql(QStringLiteral("update jxc_xsthd set th_qxdjh=substr(th_note,3,length(th_note)-6) where th_note like ? and "
                                       "length(th_note)>6 and exists (select 1 from jxc_lsxsd s where "
                                       "s.gl_djh=substr(jxc_xsthd.th_note,3,length(jxc_xsthd.th_note)-6)) and not exists (select 1 "
                                       "from jxc_xsthsp l where l.gl_djh=jxc_xsthd.gl_djh and (coalesce(l.gl_djh2,'')<>'' or "
                                       "coalesce(l.id2,0)<>0))"),
                        {QStringLiteral("单据%取消出库")});
        });
    // What a return took of its ticket's member was on the till's own ticket of it alone: the till's
    // returns read as they stand, the back office's took nothing.
    if (SqlDialect::tableExists(dm()->ADOConn(), returns) && !hasColumn(returns, QStringLiteral("th_hycs")))
        runInTransaction([&] {
            addMissingColumns(returns, {QStringLiteral("th_hyjf"), QStringLiteral("th_hyje"), QStringLiteral("th_hycs"),
                                        QStringLiteral("th_hyzhje")});
            const QString tickets = QStringLiteral("jxc_posxsd");
            if (!SqlDialect::tableExists(dm()->ADOConn(), tickets))
                return;
            // Tickets of files before the booking mark count as booked.
            const QString booked = hasColumn(tickets, QStringLiteral("pos_hyjz"))
                                       ? QStringLiteral(" and coalesce(p.pos_hyjz,0) in (%1,%2)").arg(kHyUnmarked).arg(kHyBooked)
                                       : QString();
            const QString own = QStringLiteral("(select %1 from jxc_posxsd p where p.gl_djh=jxc_xsthd.gl_djh)");
            execSql(QStringLiteral("update jxc_xsthd set th_hycs=1, hy_sn=%1, th_hyjf=%2, th_hyje=%3, th_hyzhje=%4 where exists (select 1 "
                                   "from jxc_posxsd p where p.gl_djh=jxc_xsthd.gl_djh and coalesce(p.hy_sn,'')<>''%5)")
                        .arg(own.arg(QStringLiteral("p.hy_sn")), own.arg(QStringLiteral("-coalesce(p.pos_bcjf,0)")),
                             own.arg(QStringLiteral("-coalesce(p.pos_yfje,0)")), own.arg(QStringLiteral("-coalesce(p.pos_jfye,0)")), booked));
        });
    if (const Schema::TableDef* sent = Schema::table(QStringLiteral("jxc_smshy")))
        if (const ColumnDef* text = sent->column(QStringLiteral("sms_note")); text && SqlDialect::tableExists(dm()->ADOConn(), sent->name))
            SqlDialect::widenTextColumn(dm()->ADOConn(), sent->name, *text);
    // Once every column the refund rule reads is there.
    if (lowerings)
        runInTransaction(lowerTakenBackTillReturns);
    const QString version = getSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs limit 1"));
    // Till tickets record what the member bookkeeping booked for them; older files lack the column.
    const QString tickets = QStringLiteral("jxc_posxsd");
    const bool ticketsUnmarked = SqlDialect::tableExists(dm()->ADOConn(), tickets) && !hasColumn(tickets, QStringLiteral("pos_hyjz"));
    // The approval sheets count their signed steps; older files lack the column.
    const bool sheetsUncounted = !hasColumn(QStringLiteral("jxc_goodssp"), QStringLiteral("gs_status"));
    if (version >= kVersion2 && !ticketsUnmarked && !sheetsUncounted)
        return;

    runInTransaction([&] {
        if (ticketsUnmarked)
            addMissingColumns(tickets, {QStringLiteral("pos_hyjz")});
        if (sheetsUncounted) {
            addMissingColumns(QStringLiteral("jxc_goodssp"), {QStringLiteral("gs_status")});
            addMissingColumns(QStringLiteral("jxc_ghschk"), {QStringLiteral("gf_status")});
        }
        if (version >= kVersion2)
            return;

        // Files before the first version lack the purchase approver and the movement summary.
        if (version < kVersion1 && !hasColumn(QStringLiteral("jxc_jhd"), QStringLiteral("j_checker")))
            createTableIfMissing(QStringLiteral("jxc_jxchz"));

        // Files before the second version lack the cancelled quantities and what came with them.
        if (!hasColumn(QStringLiteral("jxc_lsxssp"), QStringLiteral("ls_qxsl"))) {
            createTableIfMissing(QStringLiteral("jxc_khjh"));
            createTableIfMissing(QStringLiteral("jxc_khjhsp"));
            addMissingColumns(QStringLiteral("jxc_xtcs"), {QStringLiteral("cs_sms"), QStringLiteral("cs_tax")});
            addMissingColumns(QStringLiteral("jxc_smscs"),
                              {QStringLiteral("sms_cznote"), QStringLiteral("sms_xfnote")});
            addMissingColumns(QStringLiteral("jxc_smshy"), {QStringLiteral("sms_rq"), QStringLiteral("sms_note")});
            addMissingColumns(QStringLiteral("jxc_lsxssp"), {QStringLiteral("ls_qxsl")});
            addMissingColumns(QStringLiteral("jxc_jhsp"), {QStringLiteral("jh_qxsl")});
            addMissingColumns(QStringLiteral("jxc_goodslist"), {QStringLiteral("gl_qxsl")});
        }

        // Stamped last, so an upgrade that stops half-way is run again at the next login.
        execSql(QStringLiteral("update jxc_xtcs set cs_employdate=?"), {kVersion2});
    });
}

// Texts written as NULL before every bound null text became '': the tills' tickets without a
// member, the accounts' opening rows and the unapproved registrations, which every list tests
// with ''. A look for one such row first, so a login writes nothing once they are mended.
void emptyNullTexts(const Progress& progress)
{
    const QStringList present = SqlDialect::tables(dm()->ADOConn());
    for (const char* name : {"jxc_posxsd", "jxc_lsxsd", "jxc_xjyh", "jxc_ysyfk_dj"}) {
        const QString table = QLatin1String(name);
        const Schema::TableDef* def = Schema::table(table);
        if (!def || !present.contains(table))
            continue;
        const QStringList columns = SqlDialect::columnsOf(dm()->ADOConn(), table);
        QStringList sets, tests;
        for (const ColumnDef& c : def->columns) {
            if ((c.type != ColumnType::Varchar && c.type != ColumnType::Text) || !columns.contains(c.name))
                continue;
            sets << QStringLiteral("%1=coalesce(%1,'')").arg(c.name);
            tests << c.name + QStringLiteral(" is null");
        }
        if (tests.isEmpty())
            continue;
        const QString where = QStringLiteral(" where ") + tests.join(QStringLiteral(" or "));
        tell(progress, 0, 0);
        if (getSqlVariant(QStringLiteral("select 1 from ") + table + where + QStringLiteral(" limit 1")).isNull())
            continue;
        execSql(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", ")) + where);
    }
}

// The version before the return headers kept their cent stated a return's refund by another rule
// (the last goods took the source's whole rest, goods of a notice were cut to a sale it names not)
// and wrote difference lines without their station.
bool returnsStatedEarlier()
{
    for (const DocKind* k : {&xsthKind(), &cgthKind()})
        if (SqlDialect::tableExists(dm()->ADOConn(), k->header) && !hasColumn(k->header, QStringLiteral("th_wcje")))
            return true;
    return false;
}

// Once, in the upgrade's transaction: every entry line takes its entry's station, and every pending
// return and return entry is stated by this version's rule. The rule reads the parameters, which
// the login reads only after the upgrade.
void restateEarlierReturns(const Progress& progress)
{
    for (const DocKind* k : docKinds())
        if (const Schema::TableDef* lines = Schema::table(k->lines);
            lines && lines->column(QStringLiteral("a_station")) && SqlDialect::tableExists(dm()->ADOConn(), k->lines)
            && SqlDialect::tableExists(dm()->ADOConn(), k->header))
            docGiveEntryLinesTheirStation(*k);
    tell(progress, 0, 0);
    std::vector<std::pair<const DocKind*, QStringList>> returns;
    for (const DocKind* k : {&xsthKind(), &cgthKind()})
        if (SqlDialect::tableExists(dm()->ADOConn(), k->lines) && SqlDialect::tableExists(dm()->ADOConn(), k->header))
            if (QStringList numbers = storedReturns(*k); !numbers.isEmpty())
                returns.emplace_back(k, std::move(numbers));
    if (returns.empty())
        return;
    loadSysPara();
    for (const auto& [kind, numbers] : returns)
        restateStoredReturns(*kind, numbers);
    tell(progress, 0, 0);
}

}  // namespace

void upgradeDatabase(const Progress& progress)
{
    // Two back offices logging in at once on an old file take turns: the second reads the shapes
    // the first left and adds nothing twice. A step that fails leaves the whole upgrade undone.
    changeSchema([&] {
        const bool restate = returnsStatedEarlier();
        // Before the headers are altered: a posting that holds the lock and reads them would wait
        // for the alteration while the restatement waits for the posting.
        if (restate)
            lockPostings();
        upgradeShapes(progress);
        emptyNullTexts(progress);
        if (restate)
            restateEarlierReturns(progress);
        tell(progress, 0, 0);
        // After the shapes, so every indexed column is there.
        addMissingIndexes(progress);
    });
}
