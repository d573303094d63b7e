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

}  // namespace

QString checkTkcsl(const QString& djh, const QString& ckSn, const QString& djType)
{
    const LineSource* src = nullptr;
    for (const LineSource& s : kSources)
        if (djType == QLatin1String(s.type))
            src = &s;
    if (!src)
        return {};
    const QString table = QLatin1String(src->table), sl = QLatin1String(src->quantity), no = QLatin1String(src->number);

    // With an outbound step approved sales leave their goods in the batch until shipped: a sale
    // weighs its lines against what the batch holds beyond the open rests of the other approved
    // sales from the warehouse (the open condition word for word as the open-line index states it).
    const bool shipsLater = djType == QLatin1String("XS") && isTrue(csSpck);
    const auto owed = [&](const QString& sameBatch, QVariantList& params) {
        if (!shipsLater)
            return QString();
        params << ckSn << djh;
        return QStringLiteral("+coalesce((select sum((coalesce(s.ls_sl,0)-coalesce(s.ls_cksl,0)-coalesce(s.ls_qxsl,0))*"
                              "case when coalesce(s.g_zhxs,0)=0 then 1.0 else s.g_zhxs*1.0 end) from jxc_lsxssp s join jxc_lsxsd h "
                              "on h.gl_djh=s.gl_djh where coalesce(s.ls_sl,0)>coalesce(s.ls_cksl,0)+coalesce(s.ls_qxsl,0) and "
                              "h.ls_status=1 and h.ck_sn=? and s.gl_djh<>? and s.g_sn=a.g_sn and %1),0)")
            .arg(sameBatch);
    };

    // Lines of one batch are summed before they are compared with the batch; a batch the
    // warehouse has no row of holds nothing. A missing batch field is empty, as postings store it.
    QVariantList params{djh, ckSn};
    QString also = owed(QStringLiteral("coalesce(s.t_ph,'')=a.ph and coalesce(s.t_yxq,'')=a.yxq and coalesce(s.t_scrq,'')=a.scrq and "
                                       "coalesce(s.t_mjph,'')=a.mjph"),
                        params);
    QString short_ = getSqlValue(
        QStringLiteral("select a.g_sn from (select g_sn,sum(%1) as sl,coalesce(t_ph,'') as ph,coalesce(t_yxq,'') as yxq,"
                       "coalesce(t_scrq,'') as scrq,coalesce(t_mjph,'') as mjph from %2 where %3=? and g_sn<>'00000000' "
                       "group by g_sn,coalesce(t_ph,''),coalesce(t_yxq,''),coalesce(t_scrq,''),coalesce(t_mjph,'')) a "
                       "left join jxc_tkc b on b.g_sn=a.g_sn and b.t_ph=a.ph and b.t_yxq=a.yxq and b.t_scrq=a.scrq and "
                       "b.t_mjph=a.mjph and b.ck_sn=? where a.ph<>'' and a.sl%4>coalesce(b.t_sl,0) order by a.g_sn limit 1")
            .arg(sl, table, no, also),
        params);
    if (short_.isEmpty()) {
        params = {djh, ckSn};
        also = owed(QStringLiteral("coalesce(s.t_ph,'')=''"), params);
        short_ = getSqlValue(
            QStringLiteral("select a.g_sn from (select g_sn,sum(%1) as sl from %2 where %3=? and g_sn<>'00000000' and "
                           "coalesce(t_ph,'')='' group by g_sn) a left join jxc_tkc b on b.g_sn=a.g_sn and b.t_ph='' and "
                           "b.ck_sn=? where a.sl%4>coalesce(b.t_sl,0) order by a.g_sn limit 1")
                .arg(sl, table, no, also),
            params);
    }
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
