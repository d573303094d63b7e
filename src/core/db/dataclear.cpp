/*
 * Empties tables on three scales: one login's baskets at this station, the business tables with or
 * without stock per warehouse, or everything in creationOrder(). The basket clear deletes rows and
 * runs beside other stations. The larger clears pass through clearAlone, which refuses while
 * another program has the data open, and then recreate, which makes each table anew inside one
 * transaction.
 */
#include "core/db/dataclear.h"

#include "core/db/backup.h"

#include "core/db/basketrows.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/databasestore.h"
#include "platform/dberror.h"

// A table missing from this list keeps its rows through both business clears, so a new table of
// business records has to be added here.
QStringList businessTables()
{
    // Everything but master data, settings, members with their discount schemes (jxc_hyyh: a
    // member points at its scheme), stock per warehouse and the skins.
    static const QStringList tables{
        "jxc_goodstmp", "jxc_goodsprice", "jxc_import", "jxc_importchk", "jxc_importdata",
        "jxc_goodsremind", "jxc_khfk", "jxc_goodslist", "jxc_glday", "jxc_djbz", "jxc_jhsp", "jxc_jhd",
        "jxc_tempspbd", "jxc_tempspxf", "jxc_tempyyfx", "jxc_xjyh", "jxc_shdj", "jxc_shsp",
        "jxc_ghsbj", "jxc_thd", "jxc_thsp", "jxc_log", "jxc_fkfs", "jxc_fkmx", "jxc_lsxssp",
        "jxc_lsxsd", "jxc_xsthsp", "jxc_xsthd", "jxc_khbj", "jxc_lsxssptemp", "jxc_posxsd",
        "jxc_posxssp", "jxc_jfsz", "jxc_jfdh", "jxc_yhzh", "jxc_kcdbd", "jxc_dbsp", "jxc_cfd",
        "jxc_cfsp", "jxc_kbd", "jxc_kbsp", "jxc_yyfy", "jxc_cfsptmp", "jxc_bsd", "jxc_bssp",
        "jxc_byd", "jxc_bysp", "jxc_kcpd", "jxc_kcpdsp", "jxc_kcpdtemp", "jxc_ckjth", "jxc_kcjs",
        "jxc_htgl", "jxc_ftpcs", "jxc_khhtgl", "jxc_ghslx", "jxc_khlx", "jxc_ywyrz", "jxc_jhgl",
        "jxc_tx", "jxc_fylx", "jxc_zcmx", "jxc_gdzc", "jxc_fd", "jxc_lsfdxx", "jxc_nj", "jxc_tm",
        "jxc_tmdy", "jxc_jbgl", "jxc_txdisp", "jxc_dxdz", "jxc_czxf", "jxc_postable", "jxc_posthsp",
        "jxc_posthd", "jxc_hyxssp", "jxc_hyxsd", "jxc_poskx", "jxc_dhd", "jxc_dhzp", "jxc_crk",
        "jxc_rjd", "jxc_rjsp", "jxc_sptjtmp", "jxc_sptjb", "jxc_tkc", "jxc_zpxx", "jxc_zpjh",
        "jxc_zsd", "jxc_zszp", "jxc_yjlx", "jxc_tym", "jxc_txm", "jxc_ysyfk", "jxc_jxchz",
        "jxc_bqjl", "jxc_rksp", "jxc_rkd", "jxc_cksp", "jxc_ckd", "jxc_ysyfk_dj", "jxc_fpdjb",
        "jxc_kdd", "jxc_kdgs", "jxc_goodstm", "jxc_goodsdw", "jxc_goodsdwtmp", "jxc_tempspxf2",
        "jxc_poscs", "jxc_hyxf", "jxc_lsxsddy", "jxc_lsxsddy2", "jxc_dept", "jxc_gspcs",
        "jxc_hjxx", "jxc_cgsp", "jxc_cgd", "jxc_cgplansp", "jxc_cgplan", "jxc_jssp", "jxc_jsd",
        "jxc_bhgyp", "jxc_bhgd", "jxc_xhsp", "jxc_xhd", "jxc_bhgyptmp", "jxc_bhgdtmp", "jxc_jhyssp",
        "jxc_jhysd", "jxc_thtzsp", "jxc_thtzd", "jxc_xssp", "jxc_xsd", "jxc_xsthtzsp",
        "jxc_xsthtzd", "jxc_blfysp", "jxc_ypzhjl", "jxc_bsspsp", "jxc_bsspd", "jxc_zyzdjl",
        "jxc_zyyhjl", "jxc_kcypyhjl", "jxc_clypjcjl", "jxc_ylqxyhjl", "jxc_yghmc", "jxc_ygtjb",
        "jxc_ygpxjh", "jxc_ygpxjl", "jxc_sms", "jxc_smshy", "jxc_smscs", "jxc_khjh", "jxc_khjhsp",
        "jxc_posshift",
    };
    return tables;
}

void clearTempSpxf()
{
    // One condition serves both tables, its placeholders bound in basketOwner()'s order: login,
    // then station. With stationMark() at 3, the login's rows marked 3, 0 or null go, and those
    // marked 4 stay.
    runInTransaction([] {
        // Another station's basket under the same login stays.
        for (const char* basket : {"jxc_tempspxf", "jxc_tempspxf2"})
            execSql(QStringLiteral("delete from %1 where ").arg(QLatin1String(basket)) + basketRows(), basketOwner());
    });
}

namespace {

// Another workstation writing into tables as they are made anew would lose its work or fail halfway.
void clearAlone(const std::function<void()>& clear)
{
    // Must stay a named local: it keeps the hold until clear() has returned or thrown.
    const DataHeldAlone alone;
    if (!alone.held())
        throw DbError(kOthersUsingDataText);
    clear();
}

}  // namespace

QString othersUsingDataRefusal()
{
    // The temporary hold ends with this statement, so an empty answer is true only for that
    // moment; clearAlone asks again before it clears.
    return DataHeldAlone().held() ? QString() : kOthersUsingDataText;
}

namespace {

// Makes the tables anew in one transaction, telling progress of each.
void recreate(const QStringList& tables, const Progress& progress, const std::function<void()>& first = {})
{
    runInTransaction([&] {
        // clearAllData passes no first step, and calling an empty std::function would throw.
        if (first)
            first();
        int done = 0;
        for (const QString& table : tables) {
            createTable(table);
            // Counted after the table is made: with 3 tables the reports run 1, 2, 3 of 3, still
            // inside the transaction.
            tellOrStop(progress, ++done, int(tables.size()));
        }
    });
}

}  // namespace

void clearAllData(const Progress& progress)
{
    clearAlone([&] { recreate(creationOrder(), progress); });
}

void clearBusinessData(const Progress& progress)
{
    // jxc_goods is not among the business tables, so its rows survive and just g_kc is zeroed, in
    // the same transaction and before the first table is remade.
    clearAlone([&] { recreate(businessTables(), progress, [] { execSql(QStringLiteral("update jxc_goods set g_kc=0")); }); });
}

void clearBusinessDataAndStock(const Progress& progress)
{
    // jxc_kcsp is appended to a copy of the list, so it is remade last and raises the progress
    // total by one.
    clearAlone([&] { recreate(businessTables() + QStringList{QStringLiteral("jxc_kcsp")}, progress, [] { execSql(QStringLiteral("update jxc_goods set g_kc=0")); }); });
}
