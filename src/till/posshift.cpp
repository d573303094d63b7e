#include "till/posshift.h"

#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "members/posreportrules.h"
#include "platform/report/report.h"
#include "platform/station.h"
#include "core/rounding.h"

namespace {

// Where the station's open shift ends: after the cash entries written so far.
void endOpenShifts(int station, bool handedOver = false)
{
    execSql(QStringLiteral("update jxc_posshift set sh_last=(select coalesce(max(id),0) from jxc_crk),sh_handed=? where sh_station=? and sh_last is null"),
            {handedOver ? 1 : 0, station});
}

}  // namespace

PosShiftStart posShiftStartNow()
{
    PosShiftStart start{QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), 0, stationMark()};
    runInTransaction([&] {
        // A shift the station left open (its till went down) ends where this one begins.
        endOpenShifts(start.station);
        start.lastCashEntry = getSqlValue(QStringLiteral("select max(id) from jxc_crk")).toLongLong();
        start.lastTicket = getSqlValue(QStringLiteral("select coalesce(max(id),0) from jxc_posxsd")).toLongLong();
        insertRow(QStringLiteral("jxc_posshift"), {{"sh_station", start.station},
                                                   {"a_name", fitText(QStringLiteral("jxc_posshift"), QStringLiteral("a_name"), adminName)},
                                                   {"sh_start", start.time},
                                                   {"sh_first", start.lastCashEntry},
                                                   {"sh_tfirst", start.lastTicket},
                                                   {"sh_handed", 0}});
        start.id = getSqlValue(QStringLiteral("select max(id) from jxc_posshift where sh_station=? and sh_start=? and sh_first=?"),
                               {start.station, start.time, start.lastCashEntry})
                       .toLongLong();
    });
    return start;
}

PosShiftStart posShiftStartAgain()
{
    PosShiftStart start;
    runInTransaction([&] {
        // Only the station's newest shift, read by its index whatever years of shifts lie before it.
        QSqlQuery& q = openSelect(QStringLiteral("select id,sh_start,sh_first,sh_tfirst,a_name,sh_last,sh_handed from jxc_posshift "
                                                 "where sh_station=? order by id desc limit 1"),
                                  {stationMark()});
        if (q.next() && q.value(4).toString() == fitText(QStringLiteral("jxc_posshift"), QStringLiteral("a_name"), adminName)
            && (q.value(5).isNull() || q.value(6).toInt() == kShiftEndedByOthers))
            // Its tickets are counted from the last one before it began, as when it first began.
            start = {q.value(1).toString(), q.value(2).toLongLong(), stationMark(), q.value(0).toLongLong(),
                     q.value(3).isNull() ? -1 : q.value(3).toLongLong()};
        q.finish();
        if (start.id != 0)
            posGiveBackShifts(QStringLiteral("id=?"), {start.id});
    });
    return start.id != 0 ? start : posShiftStartNow();
}

void posShiftEnd(const PosShiftStart& start)
{
    if (start.station != 0)
        endOpenShifts(start.station);
}

namespace {

void handOver(const PosShiftStart& start, const QVariant& lastEntry)
{
    // The shift the slip printed, whatever ended it meanwhile: its entries were listed there.
    if (start.id != 0)
        execSql(QStringLiteral("update jxc_posshift set sh_last=case when sh_last is null or sh_handed=? then coalesce(?,(select coalesce(max(id),0) "
                               "from jxc_crk)) else sh_last end,sh_handed=1 where id=?"),
                {kShiftEndedByOthers, lastEntry, start.id});
    else if (start.station != 0)
        endOpenShifts(start.station, true);
}

}  // namespace

void posShiftHandedOver(const PosShiftStart& start) { handOver(start, QVariant(QMetaType(QMetaType::LongLong))); }

void posShiftHandedOver(const PosShiftStart& start, const PosHandover& printed)
{
    runInTransaction([&] {
        // What the slip counted in this drawer stays there: a till given back its shift later
        // neither takes it nor lists it again.
        if (start.id != 0 && !printed.drawerEntries.isEmpty()) {
            QStringList marks;
            QVariantList params{start.id};
            for (qint64 id : printed.drawerEntries) {
                marks << QStringLiteral("?");
                params << id;
            }
            execSql(QStringLiteral("update jxc_crk set crk_shift=? where coalesce(crk_shift,0)=0 and id in (") + marks.join(QLatin1Char(','))
                        + QLatin1Char(')'),
                    params);
        }
        // An entry written while the slip showed is the next shift's.
        handOver(start, printed.lastEntry);
    });
}

PosHandover posHandover(const PosShiftStart& start, const QString& cashier, const QString& end)
{
    posEndShiftsOfGoneTills();
    // Its own till hands it over, so it runs: a shift another program took for ended is open again
    // while its station began none since.
    if (start.id != 0)
        posGiveBackShifts(QStringLiteral("id=?"), {start.id});
    PosHandover h;
    h.start = start.time;
    h.cashier = cashier;
    // What the slip reads ends here, by the rows' order rather than by the second: a ticket or entry
    // written later is the next shift's.
    h.lastTicket = getSqlValue(QStringLiteral("select coalesce(max(id),0) from jxc_posxsd")).toLongLong();
    h.lastEntry = getSqlValue(QStringLiteral("select coalesce(max(id),0) from jxc_crk")).toLongLong();
    QVariantList tp{cashier, start.station, start.station, h.lastTicket, end};
    QString since = QStringLiteral("b.pos_xsrq>=?");
    if (start.lastTicket >= 0) {
        since = QStringLiteral("b.id>?");
        tp << start.lastTicket;
    } else {
        tp << start.time;
    }
    // The cash the back office's reports total for the same tickets.
    QSqlQuery& q = openSelect(
        QStringLiteral("select sum(case when b.gl_djh like 'XS%' then b.pos_yfje else 0 end),sum(case when b.gl_djh like 'XS%' then ")
            + posCashKept()
            + QStringLiteral(" else 0 end),sum(case when b.gl_djh like 'XS%' then b.pos_czk else 0 end),"
                             "sum(case when b.gl_djh like 'XS%' then b.pos_yhk else 0 end),sum(case when b.gl_djh like 'XS%' then b.pos_djq "
                             "else 0 end),sum(case when b.gl_djh like 'XT%' then b.pos_yfje else 0 end) from jxc_posxsd b "
                             "where b.a_name=? and (?=0 or coalesce(b.pos_station,0) in (0,?)) and b.id<=? and b.pos_xsrq<=? and ")
            + since + QStringLiteral(" and ") + posCountedTicket(),
        tp);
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
    // station. An entry naming another till belongs to that till's drawer and is not listed here;
    // one naming none is listed at every till of the cashier and counts in the drawer the rule says,
    // so both tills' handovers never count it twice. A handover of every station counts them all.
    // One naming none written while no shift of the cashier was open, or counted in a drawer whose
    // handover never printed, counts in no drawer: the handover of the cashier's first shift begun
    // after it lists it; one naming a till, the first of that till's. A shift from before shifts
    // kept their handover reads as handed over. One a printed slip counted in its drawer is that
    // slip's alone.
    //
    // An earlier entry is listed only after the station's shift before this one began: that shift
    // listed every earlier one. So the statement reads the cashier's entries of two shifts by the
    // index, however long the history.
    qint64 from = start.lastCashEntry;
    if (start.station != 0)
        from = std::min(from, getSqlValue(QStringLiteral("select coalesce(max(sh_first),0) from jxc_posshift where a_name=? and sh_station=? "
                                                         "and (id<? or (?=0 and sh_first<?))"),
                                          {cashier, start.station, start.id, start.id, start.lastCashEntry})
                                  .toLongLong());
    const QString inDrawer = QStringLiteral("(coalesce(c.crk_shift,0)<>0 or (c.id>? and (?=0 or ") + posEntryDrawerSql(QStringLiteral("c"))
                             + QStringLiteral("=?)))");
    const QVariantList drawerParams{start.lastCashEntry, start.station, start.station};
    const QString listed = QStringLiteral(
        " from jxc_crk c where c.a_name=? and c.id>? and c.id<=? and coalesce(c.crk_shift,0) in (0,?) and ((c.id>? and (?=0 or c.crk_station=? "
        "or (coalesce(c.crk_station,0)=0 and coalesce(c.crk_till,0) in (0,?)))) or (?<>0 and c.id<=? "
        "and coalesce(c.crk_station,0)=0 and coalesce(c.crk_till,0) in (0,?) and not exists (select 1 "
        "from jxc_posshift s where s.a_name=c.a_name and s.id<>? and (coalesce(c.crk_till,0)=0 or "
        "s.sh_station=c.crk_till) and ((s.sh_first<c.id and (s.sh_last is null "
        "or (s.sh_last>=c.id and coalesce(s.sh_handed,1)=1))) or (s.sh_first>=c.id and (s.id<? or "
        "(?=0 and s.sh_first<?)))))))");
    const QVariantList listedParams{cashier,       from,          h.lastEntry,   start.id,      start.lastCashEntry, start.station,
                                    start.station, start.station, start.station, start.lastCashEntry, start.station, start.id,
                                    start.id,      start.id,      start.lastCashEntry};
    QSqlQuery& c = openSelect(QStringLiteral("select sum(case when c.crk_flag='r' and coalesce(c.crk_station,0)<>0 then c.crk_je else 0 end),"
                                             "sum(case when c.crk_flag='c' and coalesce(c.crk_station,0)<>0 then c.crk_je else 0 end),"
                                             "sum(case when c.crk_flag='r' and coalesce(c.crk_station,0)=0 then c.crk_je else 0 end),"
                                             "sum(case when c.crk_flag='c' and coalesce(c.crk_station,0)=0 then c.crk_je else 0 end),"
                                             "sum(case when c.crk_flag='r' and coalesce(c.crk_station,0)=0 and ")
                                  + inDrawer
                                  + QStringLiteral(" then c.crk_je else 0 end),sum(case when c.crk_flag='c' and coalesce(c.crk_station,0)=0 and ")
                                  + inDrawer + QStringLiteral(" then c.crk_je else 0 end)") + listed,
                              drawerParams + drawerParams + listedParams);
    if (c.next()) {
        h.rkje = c.value(0).toDouble();
        h.ckje = c.value(1).toDouble();
        h.htrk = c.value(2).toDouble();
        h.htck = c.value(3).toDouble();
        h.htrkDrawer = c.value(4).toDouble();
        h.htckDrawer = c.value(5).toDouble();
    }
    c.finish();
    QSqlQuery& ids = openSelect(QStringLiteral("select c.id") + listed + QStringLiteral(" and coalesce(c.crk_station,0)=0 and ") + inDrawer,
                                listedParams + drawerParams);
    while (ids.next())
        h.drawerEntries << ids.value(0).toLongLong();
    ids.finish();
    return h;
}

QString handoverText(double amount)
{
    const double rounded = roundHalfAway(amount, 2);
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
