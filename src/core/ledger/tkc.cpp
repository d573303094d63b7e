#include "core/ledger/tkc.h"
#include "core/ledger/stockbatch.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/datamodule.h"
#include "core/db/preparedsql.h"
#include "platform/sqldialect.h"
#include "core/sysvars.h"

void BatchStock::add(BatchKey key, double quantity) { move(std::move(key), quantity, false); }
void BatchStock::sub(BatchKey key, double quantity) { move(std::move(key), quantity, true); }

void BatchStock::move(BatchKey key, double quantity, bool taking)
{
    if (quantity == 0)
        return;
    for (QString* field : {&key.gSn, &key.ckSn, &key.yxq, &key.ph, &key.mjph, &key.scrq})
        *field = sqlStr(*field);
    if (key.ph.isEmpty())
        key.yxq = QStringLiteral("0000-00");
    m_moves.push_back({std::move(key), taking ? -quantity : quantity, taking});
}

void BatchStock::run()
{
    if (m_moves.empty())
        return;
    // One entry per batch in the order first moved: goods without a batch number share the pool
    // of their warehouse, whatever the expiry; a new batch takes the fields of its first movement.
    std::vector<Move> batches;
    QHash<QString, size_t> index;
    for (const Move& m : m_moves) {
        const QChar sep(0x1f);
        const QString id = m.key.ph.isEmpty() ? m.key.gSn + sep + m.key.ckSn
                                              : m.key.gSn + sep + m.key.ckSn + sep + m.key.yxq + sep + m.key.ph + sep + m.key.scrq + sep
                                                    + m.key.mjph;
        if (const auto it = index.constFind(id); it != index.constEnd()) {
            batches[*it].delta += m.delta;
            continue;
        }
        index.insert(id, batches.size());
        batches.push_back(m);
    }
    m_moves.clear();

    using Kind = SqlDialect::ValueRows::Kind;
    const SqlEngine engine = SqlDialect::engineOf(dm()->ADOConn());
    const std::vector<std::pair<QString, Kind>> keyColumns = {
        {QStringLiteral("n"), Kind::Integer}, {QStringLiteral("g_sn"), Kind::Text}, {QStringLiteral("ck_sn"), Kind::Text},
        {QStringLiteral("ph"), Kind::Text},   {QStringLiteral("yxq"), Kind::Text},  {QStringLiteral("scrq"), Kind::Text},
        {QStringLiteral("mjph"), Kind::Text}};
    const QString matches = QStringLiteral("t.g_sn=v.g_sn and t.ck_sn=v.ck_sn and t.t_ph=v.ph and "
                                           "(v.ph='' or (t.t_yxq=v.yxq and t.t_scrq=v.scrq and t.t_mjph=v.mjph))");
    SqlDialect::ValueRows all(engine, keyColumns);
    for (size_t i = 0; i < batches.size(); ++i) {
        const BatchKey& k = batches[i].key;
        all.add({qint64(i), k.gSn, k.ckSn, k.ph, k.yxq, k.scrq, k.mjph});
    }
    std::vector<bool> found(batches.size(), false);
    {
        QSqlQuery& q = openSelect(QStringLiteral("select v.n from %1 where exists (select 1 from jxc_tkc t where %2)")
                                      .arg(all.table(QStringLiteral("v")), matches),
                                  all.params());
        while (q.next())
            found[size_t(q.value(0).toLongLong())] = true;
        q.finish();
    }

    auto withDelta = keyColumns;
    withDelta.push_back({QStringLiteral("d"), Kind::Number});
    auto created = withDelta;
    created.push_back({QStringLiteral("jhrq"), Kind::Text});
    SqlDialect::ValueRows moved(engine, withDelta), fresh(engine, created);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (size_t i = 0; i < batches.size(); ++i) {
        const Move& m = batches[i];
        const BatchKey& k = m.key;
        if (found[i])
            moved.add({qint64(i), k.gSn, k.ckSn, k.ph, k.yxq, k.scrq, k.mjph, m.delta});
        else
            // A batch first seen by taking from it is dated with its production date.
            fresh.add({qint64(i), k.gSn, k.ckSn, k.ph, k.yxq, k.scrq, k.mjph, m.delta, m.taking ? k.scrq : today});
    }
    if (!moved.isEmpty())
        execSql(QStringLiteral("update jxc_tkc as t set t_sl=t.t_sl+v.d from %1 where %2").arg(moved.table(QStringLiteral("v")), matches),
                moved.params());
    if (!fresh.isEmpty())
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,t_jhrq,t_ph,t_yxq,t_sl,ck_sn,t_scrq,t_mjph) "
                               "select v.g_sn, v.jhrq, v.ph, v.yxq, v.d, v.ck_sn, v.scrq, v.mjph from %1 order by v.n")
                    .arg(fresh.table(QStringLiteral("v"))),
                fresh.params());
}

void addTkc(const QString& gSn, const QString& ckSn, double quantity, const QString& yxq, const QString& ph,
            const QString& mjph, const QString& scrq)
{
    if (quantity == 0)
        return;
    BatchStock batches;
    batches.add({gSn, ckSn, yxq, ph, mjph, scrq}, quantity);
    batches.run();
}

void subTkc(const QString& gSn, const QString& ckSn, double quantity, const QString& yxq, const QString& ph,
            const QString& mjph, const QString& scrq)
{
    if (quantity == 0)
        return;
    BatchStock batches;
    batches.sub({gSn, ckSn, yxq, ph, mjph, scrq}, quantity);
    batches.run();
}

namespace {

struct LineSource {
    const char* type;
    const char* table;
    const char* quantity;
    const char* number;
    const char* verb;
    bool longPrefix;
};

const LineSource kSources[] = {
    {"CJ", "jxc_jhsp", "jh_zsl", "j_sn", "出库", false},
    {"CT", "jxc_thsp", "th_zsl", "gl_djh", "退货", false},
    {"XS", "jxc_lsxssp", "ls_zsl", "gl_djh", "销售", false},
    {"XT", "jxc_xsthsp", "th_zsl", "gl_djh", "出库", false},
    {"DB", "jxc_dbsp", "db_zsl", "gl_djh", "出库", true},
    {"BH", "jxc_bhgyp", "t_zsl", "gl_djh", "销毁", true},
    {"XH", "jxc_xhsp", "t_sl", "gl_djh", "销毁", true},
    // The outbound document's lines as its approval weighs them (poststock's batch test).
    {"CK", "jxc_cksp", "ck_zsl", "gl_djh", "出库", true},
    // A sales order reserves nothing, but its approval looks at the batches it will leave from.
    {"XD", "jxc_xssp", "ls_zsl", "gl_djh", "销售", false},
};

// A batch field of a row as the test weighs it: the pool of goods without a batch number is one,
// whatever its expiry.
QString batchField(const QString& ph, const QString& column)
{
    return QStringLiteral("case when coalesce(%1,'')='' then '' else coalesce(%2,'') end").arg(ph, column);
}

}  // namespace

namespace {

// The open rest of each line of a sale for the goods `goods` selects (as g_sn): g_sn, ck_sn, the
// batch normalised as the test weighs it, and sl in base units. The open lines are read once,
// through the open-line index, and matched to the goods by hash (found from each goods instead,
// PostgreSQL reads that whole index again for every goods); only the lines matched look up their
// sale, by index, and a sale not approved sets nothing aside (sl 0). A join to the sale headers
// instead lets PostgreSQL hash every header of the table. The open condition word for word as the
// open-line index states it.
QString openRestLinesSql(const QString& goods)
{
    return QStringLiteral("with o as materialized (select s.g_sn, s.gl_djh, s.t_ph, s.t_yxq, s.t_scrq, s.t_mjph, "
                          "%5*case when coalesce(s.g_zhxs,0)=0 then 1.0 else s.g_zhxs*1.0 end as sl from jxc_lsxssp s where %6) "
                          "select o.g_sn as g_sn, (select h.ck_sn from jxc_lsxsd h where h.gl_djh=o.gl_djh) as ck_sn, "
                          "coalesce(o.t_ph,'') as ph, %1 as yxq, %2 as scrq, %3 as mjph, "
                          "o.sl*(select count(*) from jxc_lsxsd h where h.gl_djh=o.gl_djh and h.ls_status=1) as sl "
                          "from o join (%4) d on d.g_sn=o.g_sn where o.gl_djh<>?")
        .arg(batchField(QStringLiteral("o.t_ph"), QStringLiteral("o.t_yxq")), batchField(QStringLiteral("o.t_ph"), QStringLiteral("o.t_scrq")),
             batchField(QStringLiteral("o.t_ph"), QStringLiteral("o.t_mjph")), goods, spckOpenRest(QStringLiteral("s")),
             spckIsOpen(QStringLiteral("s")));
}

}  // namespace

QString openSaleRestsSql(const QString& goodsIn)
{
    if (!isTrue(csSpck))
        return {};
    return QStringLiteral("select g_sn, ck_sn, ph, yxq, scrq, mjph, sum(sl) as sl from (%1) r group by g_sn, ck_sn, ph, yxq, scrq, mjph")
        .arg(openRestLinesSql(goodsIn));
}

QString shortBatch(const BatchTake& take)
{
    if (take.onlyWhereOwed && !(take.setsAsideRests && isTrue(csSpck)))
        return {};
    QVariantList params = take.params;
    // What is taken and what is owed are summed per batch in one grouping, not joined row by row.
    QString owed;
    if (take.setsAsideRests && isTrue(csSpck)) {
        owed = QStringLiteral(" union all select g_sn, ck_sn, ph, yxq, scrq, mjph, 0, sl, 0 from (%1) r")
                   .arg(openRestLinesSql(QStringLiteral("select distinct g_sn from a")));
        params << take.ownSale;
    }
    // A sum's float noise is not a shortage. Each batch weighed is looked up in the batches by index
    // (short when its smallest matching row, none read as 0, is): joined instead, PostgreSQL reads
    // every batch row once the open lines' estimate grows with the years of sale lines.
    return getSqlValue(
        QStringLiteral("with a as (select g_sn, ck_sn, coalesce(ph,'') as ph, %1 as yxq, %2 as scrq, %3 as mjph, sl from (%4) u0) "
                       "select x.g_sn from (select g_sn, ck_sn, ph, yxq, scrq, mjph, sum(sl) as sl, sum(owed) as owed, sum(n) as n from "
                       "(select g_sn, ck_sn, ph, yxq, scrq, mjph, sl, 0 as owed, 1 as n from a%5) u group by g_sn, ck_sn, ph, yxq, scrq, mjph) x "
                       "where x.n>0 and x.sl>coalesce((select min(coalesce(t.t_sl,0)) from jxc_tkc t where t.g_sn=x.g_sn and t.ck_sn=x.ck_sn "
                       "and t.t_ph=x.ph and (x.ph='' or (t.t_yxq=x.yxq and t.t_scrq=x.scrq and t.t_mjph=x.mjph))),0)-x.owed+0.0000005%6 "
                       "order by case when x.ph='' then 1 else 0 end, x.g_sn limit 1")
            .arg(batchField(QStringLiteral("ph"), QStringLiteral("yxq")), batchField(QStringLiteral("ph"), QStringLiteral("scrq")),
                 batchField(QStringLiteral("ph"), QStringLiteral("mjph")), take.taken, owed,
                 take.onlyWhereOwed ? QStringLiteral(" and x.owed>0") : QString()),
        params);
}

QString checkTkcsl(const QString& djh, const QString& ckSn, const QString& djType)
{
    const LineSource* src = nullptr;
    for (const LineSource& s : kSources)
        if (djType == QLatin1String(s.type))
            src = &s;
    if (!src)
        return {};
    BatchTake take;
    take.taken = QStringLiteral("select g_sn, cast(? as varchar(8)) as ck_sn, t_ph as ph, t_yxq as yxq, t_scrq as scrq, t_mjph as mjph, "
                                "%1 as sl from %2 where %3=? and g_sn<>'00000000'")
                     .arg(QLatin1String(src->quantity), QLatin1String(src->table), QLatin1String(src->number));
    take.params = {ckSn, djh};
    take.ownSale = djh;
    // A sales order reserves nothing, and the outbound document ships the rests themselves.
    take.setsAsideRests = djType != QLatin1String("XD") && djType != QLatin1String("CK");
    const QString short_ = shortBatch(take);
    if (short_.isEmpty())
        return {};
    return batchShortageText(short_, QString::fromUtf8(src->verb), src->longPrefix);
}

QString batchShortageText(const QString& gSn, const QString& verb, bool withProductionDate)
{
    const QString prefix = withProductionDate
                               ? QStringLiteral("该单据对应的批号、有效期、生产日期中至少一种商品库存不足，\r\n\r\n“")
                               : QStringLiteral("该单据对应的批号、有效期中至少一种商品库存不足，\r\n\r\n“");
    const QString tail = isTrue(csKc) ? QStringLiteral("”：") + verb + QStringLiteral("将会出现负库存，是否继续？")
                                      : QStringLiteral("”：不能") + verb + QStringLiteral("！");
    return prefix + gSn + tail;
}

double getTkcsl(const QString& gSn, const QString& ckSn, const QString& ph, const QString& yxq)
{
    const QVariant v = getSqlVariant(
        QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? order by id limit 1"),
        {sqlStr(gSn), sqlStr(ckSn), sqlStr(ph), sqlStr(yxq)});
    return v.isNull() ? 0.0 : v.toDouble();
}

std::optional<StockBatch> firstBatchInStock(const QString& gSn, const QString& ckSn)
{
    QSqlQuery& q = openSelect(QStringLiteral("select t_ph, t_mjph, t_yxq, t_scrq, t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_sl>0 "
                                             "order by t_yxq, id limit 1"),
                              {gSn, ckSn});
    std::optional<StockBatch> b;
    if (q.next())
        b = StockBatch{sqlText(q.value(0)), sqlText(q.value(1)), sqlText(q.value(2)), sqlText(q.value(3)), q.value(4).toDouble()};
    q.finish();
    return b;
}

QString spckOpenRest(const QString& alias)
{
    return QStringLiteral("(coalesce(%1.ls_sl,0)-coalesce(%1.ls_cksl,0)-coalesce(%1.ls_qxsl,0))").arg(alias);
}

QString spckIsOpen(const QString& alias)
{
    // Word for word the condition of the sale lines' open-line index (tables.cpp), so both engines
    // find that index wherever a query states it.
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("coalesce(%1ls_sl,0)>coalesce(%1ls_cksl,0)+coalesce(%1ls_qxsl,0)").arg(a);
}
