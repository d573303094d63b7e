#include "core/ledger/tkc.h"

#include <QDate>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/preparedsql.h"
#include "core/sysvars.h"

BatchStock::BatchStock()
    : m_findBatch(QStringLiteral("select id from jxc_tkc where ck_sn=? and g_sn=? and t_yxq=? and t_ph=? and t_scrq=? "
                                 "and t_mjph=? limit 1")),
      m_findPool(QStringLiteral("select id from jxc_tkc where ck_sn=? and g_sn=? and t_ph='' limit 1")),
      m_updateBatch(QStringLiteral("update jxc_tkc set t_sl=t_sl+? where g_sn=? and ck_sn=? and t_scrq=? and t_yxq=? "
                                   "and t_ph=? and t_mjph=?")),
      m_updatePool(QStringLiteral("update jxc_tkc set t_sl=t_sl+? where g_sn=? and ck_sn=? and t_ph=''")),
      m_insert(QStringLiteral("insert into jxc_tkc (g_sn,t_jhrq,t_ph,t_yxq,t_sl,ck_sn,t_scrq,t_mjph) "
                              "values (?,?,?,?,?,?,?,?)"))
{
}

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
    const double delta = taking ? -quantity : quantity;
    const bool pooled = key.ph.isEmpty();
    const bool found = pooled ? !m_findPool.value({key.ckSn, key.gSn}).isNull()
                              : !m_findBatch.value({key.ckSn, key.gSn, key.yxq, key.ph, key.scrq, key.mjph}).isNull();
    if (found) {
        if (pooled)
            m_updatePool.exec({delta, key.gSn, key.ckSn});
        else
            m_updateBatch.exec({delta, key.gSn, key.ckSn, key.scrq, key.yxq, key.ph, key.mjph});
        return;
    }
    // A batch first seen by taking from it is dated with its production date.
    const QString created = taking ? key.scrq : QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    m_insert.exec({key.gSn, created, key.ph, key.yxq, delta, key.ckSn, key.scrq, key.mjph});
}

void addTkc(const QString& gSn, const QString& ckSn, double quantity, const QString& yxq, const QString& ph,
            const QString& mjph, const QString& scrq)
{
    if (quantity == 0)
        return;
    BatchStock().add({gSn, ckSn, yxq, ph, mjph, scrq}, quantity);
}

void subTkc(const QString& gSn, const QString& ckSn, double quantity, const QString& yxq, const QString& ph,
            const QString& mjph, const QString& scrq)
{
    if (quantity == 0)
        return;
    BatchStock().sub({gSn, ckSn, yxq, ph, mjph, scrq}, quantity);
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

    // Lines of one batch are summed before they are compared with the batch; a batch the
    // warehouse has no row of holds nothing. A missing batch field is empty, as postings store it.
    QString short_ = getSqlValue(
        QStringLiteral("select a.g_sn from (select g_sn,sum(%1) as sl,coalesce(t_ph,'') as ph,coalesce(t_yxq,'') as yxq,"
                       "coalesce(t_scrq,'') as scrq,coalesce(t_mjph,'') as mjph from %2 where %3=? and g_sn<>'00000000' "
                       "group by g_sn,coalesce(t_ph,''),coalesce(t_yxq,''),coalesce(t_scrq,''),coalesce(t_mjph,'')) a "
                       "left join jxc_tkc b on b.g_sn=a.g_sn and b.t_ph=a.ph and b.t_yxq=a.yxq and b.t_scrq=a.scrq and "
                       "b.t_mjph=a.mjph and b.ck_sn=? where a.ph<>'' and a.sl>coalesce(b.t_sl,0) order by a.g_sn limit 1")
            .arg(sl, table, no),
        {djh, ckSn});
    if (short_.isEmpty())
        short_ = getSqlValue(
            QStringLiteral("select a.g_sn from (select g_sn,sum(%1) as sl from %2 where %3=? and g_sn<>'00000000' and "
                           "coalesce(t_ph,'')='' group by g_sn) a left join jxc_tkc b on b.g_sn=a.g_sn and b.t_ph='' and "
                           "b.ck_sn=? where a.sl>coalesce(b.t_sl,0) order by a.g_sn limit 1")
                .arg(sl, table, no),
            {djh, ckSn});
    if (short_.isEmpty())
        return {};

    const QString prefix = src->longPrefix
                               ? QStringLiteral("该单据对应的批号、有效期、生产日期中至少一种商品库存不足，\r\n\r\n“")
                               : QStringLiteral("该单据对应的批号、有效期中至少一种商品库存不足，\r\n\r\n“");
    const QString verb = QString::fromUtf8(src->verb);
    const QString tail = isTrue(csKc) ? QStringLiteral("”：") + verb + QStringLiteral("将会出现负库存，是否继续？")
                                      : QStringLiteral("”：不能") + verb + QStringLiteral("！");
    return prefix + short_ + tail;
}

double getTkcsl(const QString& gSn, const QString& ckSn, const QString& ph, const QString& yxq)
{
    const QVariant v = getSqlVariant(
        QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? order by id limit 1"),
        {sqlStr(gSn), sqlStr(ckSn), sqlStr(ph), sqlStr(yxq)});
    return v.isNull() ? 0.0 : v.toDouble();
}
