/*
 * Moves a sale between the till's open lines (jxc_lsxssp) and a held ticket, whose header is in
 * jxc_posxsd and whose lines are in jxc_posxssp, and builds the queries that list held tickets.
 * Each move copies the lines and deletes their source in one transaction; a Refused or DbError
 * thrown inside ends it and becomes the text for the cashier. Recall and delete both start by
 * deleting the header, and the row count of that delete decides whether they go on.
 */
#include "till/posheld.h"

#include <QDate>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/doc/tilllines.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/station.h"
#include "till/possale.h"

namespace {

// Thrown inside a transaction to roll it back with a text for the cashier.
struct Refused {
    QString text;
};

// The pos_note value that marks a header as held. Each statement here that reads or deletes
// existing headers tests it, so a ticket with another note is left alone.
const QString kHeld = QStringLiteral("gd");

// Year first and zero-padded, so the text also sorts in date order, which the comparisons on
// pos_xsrq need.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

PosHoldResult holdPosSale(const PosHold& hold)
{
    PosHoldResult result;
    try {
        runInTransaction([&] {
            // The ticket may get another number than the one shown, so from here on the lines are
            // looked up under djh and not under hold.djh, and the result hands djh back.
            const QString djh = ownPosNumber({hold.djh, hold.mark});
            const int lines = execSql(
                QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,a_name,pos_dj,pos_sl,pos_zje,pos_dzl,pos_zhje,pos_cbj,pos_zcb,"
                               "pos_lsj,pos_zsl,dw_name,g_sptm,g_zhxs,t_yxq,t_ph,t_mjph,t_scrq) "
                               "select gl_djh,g_sn,a_name,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,ls_cbj,ls_zcb,ls_lsj,ls_zsl,dw_name,"
                               "g_sptm,g_zhxs,t_yxq,t_ph,t_mjph,t_scrq from jxc_lsxssp where ")
                    + posLinesWhere() + QStringLiteral(" order by id"),
                posLinesOf({djh, hold.mark}));
            // No row copied means there was no open line; throwing here keeps a header without
            // lines from being written.
            if (lines == 0)
                throw Refused{QStringLiteral("当前销售单没有商品，不能挂单！")};
            const QString hySn = hold.hyBh.isEmpty()
                                     ? QString()
                                     : getSqlValue(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=? order by id"), {hold.hyBh});
            // Summed from the lines just copied and not taken from the screen, so header and lines
            // agree: lines of 3.50 and 12.25 give 15.75.
            const double yfje =
                getSqlValue(QStringLiteral("select round(sum(pos_zje),2) from jxc_posxssp where gl_djh=?"), {djh}).toDouble();
            insertRow(QStringLiteral("jxc_posxsd"),
                      {{"gl_djh", djh},
                       {"hy_sn", hySn},
                       {"pos_xsrq", today()},
                       {"pos_yfje", yfje},
                       {"pos_sfje", 0},
                       {"pos_note", kHeld},
                       {"a_name", adminName},
                       {"u_sn", hold.uSn == kComboAllSn ? QString() : hold.uSn},
                       {"ck_sn", hold.ckSn},
                       {"pos_station", stationMark()}});
            // Same condition and parameters as the copy above, so that what leaves the open sale
            // is what the ticket received. Change the two together.
            execSql(QStringLiteral("delete from jxc_lsxssp where ") + posLinesWhere(), posLinesOf({djh, hold.mark}));
            result.djh = djh;
        });
    } catch (const Refused& r) {
        // The whole result is replaced, so a number set inside the transaction does not survive a
        // failure.
        result = {{}, r.text};
    } catch (const DbError& e) {
        result = {{}, e.message()};
    }
    return result;
}

PosRecallResult recallHeldSale(const QString& djh, int mark)
{
    PosRecallResult result;
    try {
        runInTransaction([&] {
            // Read before the header is deleted, since the member is recorded there and not on the
            // lines.
            const QString hySn =
                getSqlValue(QStringLiteral("select hy_sn from jxc_posxsd where gl_djh=? and pos_note=?"), {djh, kHeld});
            // The header goes first: of two tills only the one whose delete took the row goes on.
            if (execSql(QStringLiteral("delete from jxc_posxsd where gl_djh=? and pos_note=?"), {djh, kHeld}) != 1)
                throw Refused{kHeldTakenText};
            // The values bind in the order of the question marks: cashier, mark, station, member,
            // ticket. ls_dhdj is worked out anew as price times pos_dzl, so 20 with 0.9 gives 18,
            // and the tax columns start at 0. The header keeps hy_sn while an open line carries
            // the card number, hence the lookup, which gives '' when no member matches.
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,a_name,dw_name,g_sptm,g_zhxs,t_yxq,t_ph,t_scrq,t_mjph,ls_dj,"
                                   "ls_sl,ls_cksl,ls_zje,ls_zhje,ls_je,ls_dzl,ls_dhdj,ls_taxdj,ls_tax,ls_taxje,ls_lsj,ls_cbj,ls_zcb,"
                                   "ls_zsl,t_zp,id2,a_station,ls_hybh) "
                                   "select gl_djh,g_sn,?,dw_name,g_sptm,g_zhxs,t_yxq,t_ph,t_scrq,t_mjph,pos_dj,pos_sl,pos_sl,pos_zje,"
                                   "pos_zje,pos_zje,pos_dzl,pos_dj*pos_dzl,pos_dj,0,0,pos_lsj,pos_cbj,pos_zcb,pos_zsl,'',?,?,"
                                   "coalesce((select max(h.hy_bh) from jxc_hyxx h where h.hy_sn=?),'') "
                                   "from jxc_posxssp where gl_djh=? order by id"),
                    {adminName, mark, stationMark(), hySn, djh});
            // Goes last because the insert above reads these rows.
            execSql(QStringLiteral("delete from jxc_posxssp where gl_djh=?"), {djh});
            result.hySn = hySn;
        });
    } catch (const Refused& r) {
        result = {r.text, {}};
    } catch (const DbError& e) {
        result = {e.message(), {}};
    }
    return result;
}

// The header goes first, as in a recall: when its delete does not take exactly one row, the throw
// leaves the lines to the till that was faster. An empty return means the sale is gone.
QString deleteHeldSale(const QString& djh)
{
    try {
        runInTransaction([&] {
            if (execSql(QStringLiteral("delete from jxc_posxsd where gl_djh=? and pos_note=?"), {djh, kHeld}) != 1)
                throw Refused{kHeldTakenText};
            execSql(QStringLiteral("delete from jxc_posxssp where gl_djh=?"), {djh});
        });
    } catch (const Refused& r) {
        return r.text;
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

// Just the exact texts "0" and "False" turn the purge off. Unlike the functions above, this one
// does not catch a DbError, so the caller has to.
int delOldGd()
{
    if (csPoshooktoday == QLatin1String("0") || csPoshooktoday == QLatin1String("False"))
        return 0;
    int purged = 0;
    runInTransaction([&] {
        // Lines before headers, because the subquery finds the old lines through their headers.
        // The comparison is strict, so tickets dated today stay.
        execSql(QStringLiteral("delete from jxc_posxssp where gl_djh in (select gl_djh from jxc_posxsd where pos_note=? and pos_xsrq<?)"),
                {kHeld, today()});
        purged = execSql(QStringLiteral("delete from jxc_posxsd where pos_note=? and pos_xsrq<?"), {kHeld, today()});
    });
    return purged;
}

QString heldListSql(const QString& from, const QString& to, const QString& key, QVariantList& params)
{
    // The added time makes the last day count in full, whether pos_xsrq holds a bare date or a
    // date with a time. The order must match the question marks in the text below.
    params = {kHeld, from, to + QStringLiteral(" 23:59:59")};
    // The left join keeps sales held without a member; their card number and name come out as ''.
    QString sql = QStringLiteral(
        "select a.gl_djh,a.pos_xsrq,coalesce(b.hy_bh,'') as hybh,coalesce(b.hy_name,'') as hyname,a.pos_yfje,a.a_name,a.hy_sn "
        "from jxc_posxsd a left join jxc_hyxx b on a.hy_sn=b.hy_sn where a.pos_note=? and a.pos_xsrq>=? and a.pos_xsrq<=?");
    if (!key.trimmed().isEmpty()) {
        sql += QStringLiteral(" and (coalesce(b.hy_name,'') like ? escape '\\' or coalesce(b.hy_bh,'') like ? escape '\\')");
        // Added twice, for name and card number, and only together with the condition above, so
        // that values and question marks stay equal in number.
        params << likeContains(key.trimmed()) << likeContains(key.trimmed());
    }
    return sql + QStringLiteral(" order by a.id");
}

QString heldLinesSql(const QString& djh, QVariantList& params)
{
    params = {djh};
    // Left join, so a line whose goods record is gone is still listed, without a name.
    return QStringLiteral("select a.g_sn,b.g_name,a.pos_dj,a.pos_dzl,a.pos_dj*a.pos_dzl as dhdj,a.pos_sl,a.pos_zje "
                          "from jxc_posxssp a left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=? order by a.id");
}

// The join needs the member's level as well: when either record is missing, the PosMember is
// returned unfilled.
PosMember heldSaleMember(const QString& hySn)
{
    PosMember m;
    // The card's status and expiry are not looked at: the sale was held with this member.
    QSqlQuery& q = openSelect(QStringLiteral("select a.hy_bh,a.hy_name,a.hy_jf,b.hl_name,b.hl_zk,a.hy_zhje from jxc_hyxx a "
                                             "join jxc_hyfl b on a.hl_sn=b.hl_sn where a.hy_sn=? order by a.id"),
                              {hySn});
    if (q.next()) {
        m.hyBh = q.value(0).toString();
        m.hyName = q.value(1).toString();
        m.hyJf = sqlText(q.value(2));
        m.hlName = q.value(3).toString();
        m.hlZk = sqlText(q.value(4));
        m.hyZhje = sqlText(q.value(5));
    }
    q.finish();
    return m;
}
