#include "till/posshift.h"

#include <QDateTime>
#include <QSqlQuery>
#include <cmath>

#include "core/db/dcomm.h"
#include "members/posreportrules.h"
#include "platform/report/report.h"
#include "platform/station.h"

PosShiftStart posShiftStartNow()
{
    return {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
            getSqlValue(QStringLiteral("select max(id) from jxc_crk")).toLongLong(), stationMark()};
}

PosHandover posHandover(const PosShiftStart& start, const QString& cashier, const QString& end)
{
    PosHandover h;
    h.start = start.time;
    h.cashier = cashier;
    // The cash the back office's reports total for the same tickets.
    QSqlQuery& q = openSelect(
        QStringLiteral("select sum(case when b.gl_djh like 'XS%' then b.pos_yfje else 0 end),sum(case when b.gl_djh like 'XS%' then ")
            + posCashKept()
            + QStringLiteral(" else 0 end),sum(case when b.gl_djh like 'XS%' then b.pos_czk else 0 end),"
                             "sum(case when b.gl_djh like 'XS%' then b.pos_yhk else 0 end),sum(case when b.gl_djh like 'XS%' then b.pos_djq "
                             "else 0 end),sum(case when b.gl_djh like 'XT%' then b.pos_yfje else 0 end) from jxc_posxsd b "
                             "where b.a_name=? and (?=0 or coalesce(b.pos_station,0) in (0,?)) and b.pos_xsrq>=? and b.pos_xsrq<=? and ")
            + posCountedTicket(),
        {cashier, start.station, start.station, start.time, end});
    if (q.next()) {
        h.xsje = q.value(0).toDouble();
        h.xj = q.value(1).toDouble();
        h.czk = q.value(2).toDouble();
        h.yhk = q.value(3).toDouble();
        h.djq = q.value(4).toDouble();
        h.thje = q.value(5).toDouble();
    }
    q.finish();
    // Station 0 is the back office's entry: a shift never spans the upgrade that gave entries a
    // station. An entry naming another till belongs to that till's drawer and is not listed here.
    QSqlQuery& c = openSelect(QStringLiteral("select sum(case when crk_flag='r' and coalesce(crk_station,0)<>0 then crk_je else 0 end),"
                                             "sum(case when crk_flag='c' and coalesce(crk_station,0)<>0 then crk_je else 0 end),"
                                             "sum(case when crk_flag='r' and coalesce(crk_station,0)=0 then crk_je else 0 end),"
                                             "sum(case when crk_flag='c' and coalesce(crk_station,0)=0 then crk_je else 0 end),"
                                             "sum(case when crk_flag='r' and coalesce(crk_station,0)=0 and coalesce(crk_till,0)<>0 then crk_je else 0 end),"
                                             "sum(case when crk_flag='c' and coalesce(crk_station,0)=0 and coalesce(crk_till,0)<>0 then crk_je else 0 end) "
                                             "from jxc_crk where a_name=? and id>? and (?=0 or crk_station=? "
                                             "or (coalesce(crk_station,0)=0 and coalesce(crk_till,0) in (0,?)))"),
                              {cashier, start.lastCashEntry, start.station, start.station, start.station});
    double namedIn = 0, namedOut = 0;
    if (c.next()) {
        h.rkje = c.value(0).toDouble();
        h.ckje = c.value(1).toDouble();
        h.htrk = c.value(2).toDouble();
        h.htck = c.value(3).toDouble();
        namedIn = c.value(4).toDouble();
        namedOut = c.value(5).toDouble();
    }
    c.finish();
    // Another till of the cashier's in the shift: a ticket (held ones too) or a cash entry it wrote.
    const bool otherTill =
        start.station != 0
        && getSqlValue(QStringLiteral("select case when exists (select 1 from jxc_posxsd where a_name=? and coalesce(pos_station,0) not in (0,?) "
                                      "and pos_xsrq>=? and pos_xsrq<=?) or exists (select 1 from jxc_crk where a_name=? "
                                      "and coalesce(crk_station,0) not in (0,?) and id>?) then 1 else 0 end"),
                       {cashier, start.station, start.time, end, cashier, start.station, start.lastCashEntry})
                   .toInt()
               != 0;
    h.htrkDrawer = otherTill ? namedIn : h.htrk;
    h.htckDrawer = otherTill ? namedOut : h.htck;
    return h;
}

QString handoverText(double amount)
{
    const double rounded = std::round(amount * 100) / 100;
    if (std::abs(rounded) < 0.005)
        return QStringLiteral("0元");
    return QString::number(rounded, 'f', 2) + QStringLiteral("元");
}

QString handoverBackOfficeNote(const PosHandover& h)
{
    const auto none = [](double a) { return std::abs(a) < 0.005; };
    if (none(h.htrk) && none(h.htck))
        return {};
    if (none(h.htrk - h.htrkDrawer) && none(h.htck - h.htckDrawer))
        return QStringLiteral("后台录入已计入应出款额");
    if (none(h.htrkDrawer) && none(h.htckDrawer))
        return QStringLiteral("后台录入未计入应出款额，请核对各收银台");
    return QStringLiteral("后台录入仅指定本收银台的计入应出款额");
}

bool fillHandoverReceipt(Report& report, const PosHandover& h, QString* error)
{
    if (!report.load(Report::templatePath(QStringLiteral("posjb")), error))
        return false;
    report.setVariable(QStringLiteral("dbsj"), h.start);
    report.setVariable(QStringLiteral("a_name"), h.cashier);
    report.setVariable(QStringLiteral("xsje"), handoverText(h.xsje));
    report.setVariable(QStringLiteral("xj"), handoverText(h.xj));
    report.setVariable(QStringLiteral("czk"), handoverText(h.czk));
    report.setVariable(QStringLiteral("yhk"), handoverText(h.yhk));
    report.setVariable(QStringLiteral("djq"), handoverText(h.djq));
    report.setVariable(QStringLiteral("thje"), handoverText(h.thje));
    report.setVariable(QStringLiteral("rkje"), handoverText(h.rkje));
    report.setVariable(QStringLiteral("ycke2"), handoverText(h.ckje));
    report.setVariable(QStringLiteral("ycke"), handoverText(h.ycke()));
    report.setVariable(QStringLiteral("htrk"), handoverText(h.htrk));
    report.setVariable(QStringLiteral("htck"), handoverText(h.htck));
    report.setVariable(QStringLiteral("htsm"), handoverBackOfficeNote(h));
    return true;
}
