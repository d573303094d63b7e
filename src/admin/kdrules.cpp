/*
 * Holds the rules and SQL for express companies and waybills, apart from the dialogs that use
 * them. Input the operator can correct is refused with a text, and an empty text means it passed.
 * A waybill is saved by saveWaybill(), which opens the transaction and takes the lock, and then by
 * saveWaybillOn(), which chooses between update and insert; a caller with its own transaction uses
 * the latter directly. For printing, the company's template is loaded first and then given the
 * waybill rows joined with the company name.
 */
#include "admin/kdrules.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"
#include "core/rounding.h"

namespace {

// Runs a statement on the given connection, so it belongs to whatever transaction the caller holds
// there. A failed prepare or exec throws DbError with the statement. The query comes back already
// executed and forward-only, so its rows can be read just once, with next().
QSqlQuery runOn(QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text(), sql);
    for (const QVariant& p : params)
        q.addBindValue(boundValue(p));
    if (!q.exec())
        throw DbError(q.lastError().text(), sql);
    return q;
}

QString stored(const QString& s) { return filterStr2(s.trimmed()); }

// The order matters in two more places: values() binds in it and loadWaybill() reads by position,
// from kd_dh at 0 to a_name at 20. A column added here has to be added there as well.
const QString kColumns = QStringLiteral("kd_dh,kg_sn,kd_rq,kd_zl,kd_je,kd_jjr,kd_src,kd_dwmc,kd_address,kd_tele,kd_mobile,kd_zip,"
                                        "kd_sjr,kd_dest,kd_dwmc2,kd_address2,kd_tele2,kd_mobile2,kd_zip2,kd_note,a_name");

// Gives one value for each of the 21 names in kColumns, in the same order. The two numbers are
// rounded to two decimals. The last value is the current adminName, so an update also replaces the
// a_name of the earlier save.
QVariantList values(const Waybill& w)
{
    return {stored(w.kdDh), w.kgSn, stored(w.kdRq), roundHalfAway(w.kdZl, 2), roundHalfAway(w.kdJe, 2),
            stored(w.jjr), stored(w.src), stored(w.dwmc), stored(w.address), stored(w.tele), stored(w.mobile), stored(w.zip),
            stored(w.sjr), stored(w.dest), stored(w.dwmc2), stored(w.address2), stored(w.tele2), stored(w.mobile2),
            stored(w.zip2), stored(w.note), adminName};
}

}  // namespace

QString addExpressCompany(const QString& name)
{
    // Filtered before the duplicate check, so the name compared is the very text that gets stored.
    const QString n = filterStr(name.trimmed());
    if (n.isEmpty())
        return QStringLiteral("公司名称必须填写！");
    QString refusal;
    // Check and insert share one transaction. On a duplicate the lambda returns before writing,
    // and the reason gets out through refusal.
    runInTransaction([&] {
        if (!getSqlValue(QStringLiteral("select id from jxc_kdgs where kg_name=? limit 1"), {n}).isEmpty()) {
            refusal = QStringLiteral("公司名称已经存在！");
            return;
        }
        insertWithNewSn(QStringLiteral("jxc_kdgs"), QStringLiteral("kg_sn"), {{QStringLiteral("kg_name"), n}});
    });
    return refusal;
}

QString renameExpressCompany(const QString& kgSn, const QString& name)
{
    const QString n = filterStr(name.trimmed());
    if (n.isEmpty())
        return QStringLiteral("公司名称必须填写！");
    // The company's own row is left out of the search, so saving an unchanged name is not refused
    // as a duplicate.
    if (!getSqlValue(QStringLiteral("select id from jxc_kdgs where kg_name=? and kg_sn<>? limit 1"), {n, kgSn}).isEmpty())
        return QStringLiteral("公司名称不能重复！");
    execSql(QStringLiteral("update jxc_kdgs set kg_name=? where kg_sn=?"), {n, kgSn});
    return {};
}

void deleteExpressCompany(const QString& kgSn) { execSql(QStringLiteral("delete from jxc_kdgs where kg_sn=?"), {kgSn}); }

// Built from the code and not the name, so a renamed company keeps its template; code 03 gives
// kd03.
QString waybillTemplate(const QString& kgSn) { return QStringLiteral("kd") + kgSn; }

QString waybillRefusal(const Waybill& w)
{
    // The order of the entries decides which message the operator sees: with tele and sjr both
    // blank, the one for tele is returned. A field holding only spaces counts as blank.
    const std::pair<const QString*, const char*> required[] = {
        {&w.jjr, "寄件人必须填写！"},         {&w.address, "寄件地址必须填写！"},  {&w.tele, "寄件人联系电话必须填写！"},
        {&w.sjr, "收件人必须填写！"},         {&w.address2, "收件人联系地址必须填写！"}, {&w.tele2, "收件人联系电话必须填写！"},
    };
    for (const auto& [field, text] : required) {
        if (field->trimmed().isEmpty())
            return QString::fromUtf8(text);
    }
    return {};
}

// Whoever calls saveWaybillOn() in a transaction of its own needs this lock first; otherwise two
// saves for one sale could both find no waybill and both insert one.
qint64 waybillLockKey() { return snLockKey(QStringLiteral("jxc_kdd"), QStringLiteral("gl_djh")); }

qint64 saveWaybillOn(QSqlDatabase& db, const Waybill& w)
{
    qint64 id = w.id;
    // Only a waybill without an id looks for the row of its sale. If the sale already has row 7,
    // id 0 turns into an update of row 7; without a sale number it stays an insert.
    if (id <= 0 && !w.glDjh.isEmpty()) {
        QSqlQuery q = runOn(db, QStringLiteral("select id from jxc_kdd where gl_djh=? order by id limit 1"), {w.glDjh});
        if (q.next())
            id = q.value(0).toLongLong();
    }
    QVariantList params = values(w);
    if (id > 0) {
        QStringList sets;
        for (const QString& c : kColumns.split(QLatin1Char(',')))
            sets << c + QStringLiteral("=?");
        // The id comes last because its mark stands in the where clause, after the columns. gl_djh
        // is not among those set, so an update leaves the waybill with its sale.
        params << id;
        runOn(db, QStringLiteral("update jxc_kdd set %1 where id=?").arg(sets.join(QLatin1Char(','))), params);
        return id;
    }
    // gl_djh becomes the 22nd value, matching its place after kColumns in the insert; the marks
    // are counted from the values.
    params << w.glDjh;
    QStringList marks;
    for (int i = 0; i < params.size(); ++i)
        marks << QStringLiteral("?");
    // The id of this very row, not the largest one, which another workstation may have added.
    QSqlQuery q = runOn(db, QStringLiteral("insert into jxc_kdd (%1,gl_djh) values (%2) returning id").arg(kColumns, marks.join(QLatin1Char(','))),
                        params);
    if (!q.next())
        throw DbError(QStringLiteral("快递单保存后没有得到它的编号"));
    return q.value(0).toLongLong();
}

qint64 saveWaybill(const Waybill& w)
{
    qint64 id = 0;
    runInTransaction([&] {
        QSqlDatabase db = dm()->ADOConn();
        // Taken before the sale's row is looked for, so a second save waits for this commit and
        // then finds the row.
        SqlDialect::lockUntilCommit(db, waybillLockKey());
        id = saveWaybillOn(db, w);
    });
    return id;
}

// An id that is not in the table gives a blank Waybill whose id is 0.
Waybill loadWaybill(qint64 id)
{
    Waybill w;
    QSqlQuery& q = openSelect(QStringLiteral("select ") + kColumns + QStringLiteral(",gl_djh,id from jxc_kdd where id=?"), {id});
    if (q.next()) {
        auto t = [&](int i) { return sqlText(q.value(i)); };
        w.kdDh = t(0);
        w.kgSn = t(1);
        w.kdRq = t(2);
        w.kdZl = q.value(3).toDouble();
        w.kdJe = q.value(4).toDouble();
        w.jjr = t(5);
        w.src = t(6);
        w.dwmc = t(7);
        w.address = t(8);
        w.tele = t(9);
        w.mobile = t(10);
        w.zip = t(11);
        w.sjr = t(12);
        w.dest = t(13);
        w.dwmc2 = t(14);
        w.address2 = t(15);
        w.tele2 = t(16);
        w.mobile2 = t(17);
        w.zip2 = t(18);
        w.note = t(19);
        // Position 20 is a_name, which Waybill does not carry, so the reading skips from 19 to 21.
        w.glDjh = t(21);
        w.id = q.value(22).toLongLong();
    }
    q.finish();
    return w;
}

qint64 waybillOfSale(const QString& glDjh)
{
    if (glDjh.isEmpty())
        return 0;
    // Takes the lowest id, as saveWaybillOn() does, so the waybill found for a sale is the one a
    // save would update.
    return getSqlValue(QStringLiteral("select id from jxc_kdd where gl_djh=? order by id limit 1"), {glDjh}).toLongLong();
}

// Only fills in defaults and stores nothing; the id stays 0 until the waybill is saved. kgSn is
// empty while there are no companies.
Waybill newWaybill(const QString& glDjh)
{
    Waybill w;
    w.kgSn = getSqlValue(QStringLiteral("select kg_sn from jxc_kdgs order by id limit 1"));
    w.kdRq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    w.dwmc = companyName;
    w.address = companyAddress;
    w.tele = companyTele;
    w.mobile = companyTele;
    w.glDjh = glDjh;
    if (glDjh.isEmpty())
        return w;
    // The left join keeps a sale whose customer is not in jxc_khxx: its ls_yf still arrives, only
    // the receiver's details are missing. The customer's single phone number fills both tele2 and
    // mobile2.
    QSqlQuery& q = openSelect(QStringLiteral("select a.ls_yf,b.kh_lxr,b.z_name,b.kh_name,b.kh_address,b.kh_tele from jxc_lsxsd a "
                                             "left join jxc_khxx b on a.kh_sn=b.kh_sn "
                                             "where a.gl_djh=? order by a.id limit 1"),
                              {glDjh});
    if (q.next()) {
        w.kdJe = q.value(0).toDouble();
        w.sjr = sqlText(q.value(1));
        w.dest = sqlText(q.value(2));
        w.dwmc2 = sqlText(q.value(3));
        w.address2 = sqlText(q.value(4));
        w.tele2 = sqlText(q.value(5));
        w.mobile2 = sqlText(q.value(5));
    }
    q.finish();
    return w;
}

void deleteWaybill(qint64 id) { execSql(QStringLiteral("delete from jxc_kdd where id=?"), {id}); }

ReportData waybillRows(const QList<qint64>& ids)
{
    ReportData all;
    // One query per id keeps the caller's order: ids 9 and 4 give the row of 9 first.
    for (qint64 id : ids) {
        QSqlQuery& q = openSelect(QStringLiteral("select a.*,b.kg_name from jxc_kdd a join jxc_kdgs b on a.kg_sn=b.kg_sn where a.id=?"), {id});
        ReportData one = ReportData::fromQuery(q);
        q.finish();
        if (all.columns.isEmpty())
            all.columns = one.columns;
        all.rows += one.rows;
    }
    return all;
}

// The ids are not compared with kgSn, so the caller has to pass waybills of that company. If the
// template fails to load, no waybill is read.
bool fillWaybillReport(Report& report, const QString& kgSn, const QList<qint64>& ids, QString* error)
{
    if (!report.load(Report::templatePath(waybillTemplate(kgSn)), error))
        return false;
    report.data = waybillRows(ids);
    return true;
}
