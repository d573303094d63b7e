/*
 * Queues barcode labels per goods in jxc_tm and expands the queue into report rows.
 * labelGoodsRefusal only screens a goods number; queueLabels does not repeat that check, it just
 * adds to the count under a lock. The queue holds no names, prices or barcodes: labelRows joins
 * jxc_goods at print time, so labels carry the data of that moment. Building the rows leaves the
 * queue unchanged.
 */
#include "admin/tmdyrules.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"

QString labelGoodsRefusal(const QString& gSn)
{
    if (gSn.trimmed().isEmpty())
        return QStringLiteral("请输入商品编号！");
    QSqlQuery& q = openSelect(QStringLiteral("select g_sptm from jxc_goods where g_sn=?"), {filterStr(gSn.trimmed())});
    if (!q.next())
        return QStringLiteral("系统中没有所查询的商品，请核对后输入！");
    // Copied to a local first, because finish() discards the result the value is read from.
    const bool noCode = q.value(0).toString().trimmed().isEmpty();
    q.finish();
    // A label without a barcode has nothing to scan, and would join every other such goods.
    if (noCode)
        return QStringLiteral("该商品没有条码，不能打印条码！");
    return {};
}

bool isLabelQueued(const QString& gSn)
{
    return !getSqlValue(QStringLiteral("select id from jxc_tm where g_sn=? limit 1"), {gSn}).isEmpty();
}

qint64 labelQueueLockKey() { return snLockKey(QStringLiteral("jxc_tm"), QStringLiteral("g_sn")); }

void queueLabelsOn(QSqlDatabase& db, const QString& gSn, int count)
{
    auto run = [&](const QString& sql, const QVariantList& params) {
        QSqlQuery q(db);
        if (!q.prepare(sql))
            throw DbError(q.lastError().text(), sql);
        for (const QVariant& p : params)
            q.addBindValue(p);
        if (!q.exec())
            throw DbError(q.lastError().text(), sql);
        return q.numRowsAffected();
    };
    // The affected row count tells whether the goods has a row yet. Queueing 3 and then 2: the
    // first update touches 0 rows, so 3 is inserted; the second raises it to 5.
    if (run(QStringLiteral("update jxc_tm set tm_sl=tm_sl+? where g_sn=?"), {count, gSn}) == 0)
        run(QStringLiteral("insert into jxc_tm (g_sn,tm_sl) values (?,?)"), {gSn, count});
}

void queueLabels(const QString& gSn, int count)
{
    runInTransaction([&] {
        QSqlDatabase db = dm()->ADOConn();
        // Taken before the update: two writers both seeing 0 rows affected would otherwise each
        // insert a row.
        SqlDialect::lockUntilCommit(db, labelQueueLockKey());
        queueLabelsOn(db, gSn, count);
    });
}

void setLabelCount(const QString& gSn, int count)
{
    execSql(QStringLiteral("update jxc_tm set tm_sl=? where g_sn=?"), {count, gSn});
}

void removeFromLabelQueue(const QString& gSn) { execSql(QStringLiteral("delete from jxc_tm where g_sn=?"), {gSn}); }

ReportData labelRows()
{
    ReportData d;
    d.columns = {QStringLiteral("tm_code"), QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"),
                 QStringLiteral("gg_name"), QStringLiteral("g_sj"), QStringLiteral("g_lsj")};
    QSqlQuery& q = openSelect(QStringLiteral("select b.g_sptm,a.g_sn,b.g_name,b.dw_name,b.gg_name,b.g_sj,b.g_lsj,a.tm_sl "
                                             "from jxc_tm a join jxc_goods b on a.g_sn=b.g_sn order by a.id"));
    while (q.next()) {
        // The small addend absorbs floating point noise before rounding down: 2.9999999999 gives 3
        // labels, 2.5 still gives 2.
        const int copies = int(std::floor(q.value(7).toDouble() + 1e-9));
        // The barcode is tested again because it may have been emptied since the goods was queued.
        if (copies <= 0 || q.value(0).toString().trimmed().isEmpty())
            continue;
        QVariantList row;
        for (int i = 0; i < 7; ++i)
            row << q.value(i);
        for (int i = 0; i < copies; ++i)
            d.rows << row;
    }
    q.finish();
    return d;
}

bool fillLabelReport(Report& report, QString* error)
{
    if (!report.load(Report::templatePath(QStringLiteral("txm")), error))
        return false;
    report.data = labelRows();
    return true;
}
