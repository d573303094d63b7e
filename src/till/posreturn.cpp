#include "till/posreturn.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/doc/pendingpaid.h"
#include "core/doc/tilllines.h"
#include "core/doc/wholedocs.h"
#include "core/ledger/posting.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/salereturns.h"
#include "core/ledger/settledyear.h"
#include "core/ledger/yhsp.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/station.h"
#include "till/pospay.h"

namespace {

struct Refused {
    QString text;
};

const QString kDiscountGoods = QStringLiteral("00000000");

QString paymentDecimals() { return csPosfkws.trimmed().isEmpty() ? QStringLiteral("2") : csPosfkws; }

// The sale number box drops ! " # $ % & ' , ? @.
QString dropSwallowed(const QString& text)
{
    QString out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 33 && u <= 39) || u == 44 || u == 63 || u == 64)
            continue;
        out += c;
    }
    return out.trimmed();
}

// The till's own return lines under a number (bound: number, operator, mark): the back office's
// return entry and other tills, under the same login too, may hold lines under the same number.
QString ownReturnLines(const QString& alias = {})
{
    return QStringLiteral("%1gl_djh=? and %1a_name=? and ").arg(alias) + tillReturnLine(alias) + QStringLiteral(" and ")
           + tillOwnLine(alias);
}

// The customer return as the till numbers it: the back office's kind with the till's own lines.
DocKind posReturnKind(int mark)
{
    DocKind k = xsthKind();
    k.ownLines = tillReturnLine() + QStringLiteral(" and ") + tillOwnLine();
    k.ownValues = {mark};
    return k;
}

// A refund as the till shows it: at the payment decimals, with more only where it has them.
QString refundText(double amount)
{
    int places = std::max(0, paymentDecimals().trimmed().toInt());
    while (places < 6 && std::abs(roundHalfAway(amount, places) - amount) > 5e-7)
        ++places;
    return QString::number(amount, 'f', places);
}

bool readNumber(const QString& typed, double* value)
{
    QString t = typed.trimmed();
    t.remove(QLatin1Char(',')).remove(QChar(0xFFE5));
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok;
}

}  // namespace

QString newReturnNumber(int mark)
{
    // Lines typed in other return windows hold their numbers before any header does.
    const QString n = docNextFreeNumber(xsthKind(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    dropReturnLines(n, mark);
    return n;
}

PosReturnSale findReturnSale(const QString& typed)
{
    PosReturnSale sale;
    const QString djh = dropSwallowed(typed);
    if (djh.isEmpty())
        return sale;
    QSqlQuery& q = openSelect(QStringLiteral("select a.gl_djh,a.pos_xsrq,b.hy_bh,a.hy_sn,a.kh_sn,a.ck_sn,a.u_sn from jxc_posxsd a "
                                             "left join jxc_hyxx b on a.hy_sn=b.hy_sn where a.gl_djh=? and coalesce(a.pos_note,'')<>'gd' and ")
                                  + tillTicketStands(QStringLiteral("a.")),
                              {djh});
    if (q.next())
        sale = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                q.value(4).toString(), q.value(5).toString(), q.value(6).toString()};
    q.finish();
    return sale;
}

QString nothingLeftToReturn(const QString& saleDjh)
{
    if (!saleFullyReturned(saleDjh))
        return {};
    const QString by = returnNamingSale(saleDjh);
    return QStringLiteral("该销售单商品已全部退货") + (by.isEmpty() ? QString() : QStringLiteral("（退货单号：") + by + QStringLiteral("）"))
           + QStringLiteral("！");
}

int copyReturnLines(QString& returnNo, const PosReturnSale& sale, int mark)
{
    int copied = 0;
    // Under the number lock: a number a posted return, another till's or the back office's lines
    // hold moves on.
    returnNo = docAddLines(posReturnKind(mark), returnNo, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), [&](const QString& number) {
        dropReturnLines(number, mark);
        // A line returns at most what is left of it; a fully left line keeps the sale's amounts.
        copied = execSql(
            QStringLiteral(
                "insert into jxc_xsthsp (gl_djh,g_sn,a_name,gl_djh2,id2,th_dj,th_sl,th_zhje,th_zje,th_je,th_dzl,th_tax,th_taxdj,"
                "th_taxje,th_lsj,th_cbj,th_zcb,th_zsl,t_yxq,t_ph,t_scrq,t_mjph,dw_name,g_sptm,g_zhxs,pos_mark) "
                "select ?,s.g_sn,?,s.gl_djh,s.id,s.ls_dj,s.lft,s.lft,"
                "case when s.lft=s.ls_sl then s.ls_zje when s.ls_sl<>0 then s.ls_zje*s.lft/s.ls_sl else s.ls_dj*s.ls_dzl*s.lft end,"
                "case when s.lft=s.ls_sl then s.ls_je when s.ls_sl<>0 then s.ls_je*s.lft/s.ls_sl else s.ls_dj*s.ls_dzl*s.lft end,"
                "s.ls_dzl,s.ls_tax,s.ls_taxdj,s.ls_taxje,s.ls_lsj,s.ls_cbj,"
                "case when s.lft=s.ls_sl then s.ls_zcb else s.ls_cbj*s.lft end,"
                "case when s.lft=s.ls_sl then s.ls_zsl else s.lft*(case when coalesce(s.g_zhxs,0)=0 then 1 else s.g_zhxs end) end,"
                "s.t_yxq,s.t_ph,s.t_scrq,s.t_mjph,s.dw_name,s.g_sptm,s.g_zhxs,? "
                "from (select l.*,")
                + saleLineReturnRest(QStringLiteral("l"))
                + QStringLiteral(" as lft from jxc_lsxssp l where l.gl_djh=?) s where s.lft>0.0000005 or (s.g_sn=? and ")
                + saleLineUntouched(QStringLiteral("s")) + QStringLiteral(") order by s.id"),
            {number, adminName, mark, sale.djh, kDiscountGoods});
    });
    return copied;
}

QString changeReturnQuantity(int lineId, const QString& typed, int mark)
{
    double n = 0;
    if (!readNumber(typed, &n) || n <= 0)
        return QStringLiteral("数量必须大于0！");
    if (std::abs(n - std::round(n)) > 1e-9)
        return QStringLiteral("退货数量必须为整数！");
    const QString own = QStringLiteral(" where id=? and a_name=? and ") + tillReturnLine() + QStringLiteral(" and ") + tillOwnLine();
    const double bound = getSqlValue(QStringLiteral("select th_zhje from jxc_xsthsp") + own, {lineId, adminName, mark}).toDouble();
    if (n > bound + 5e-7)
        return QStringLiteral("退货数量不能大于销售数量！");
    try {
        // A part of the ticket's line is its share of that line: its price was spread or rounded
        // there, and the price the till shows is no figure of the cashier's.
        const QString part = QStringLiteral("coalesce((select l.%1*?/l.ls_sl from jxc_lsxssp l where l.id=jxc_xsthsp.id2 and "
                                            "l.gl_djh=jxc_xsthsp.gl_djh2 and l.ls_sl<>0 and l.dw_name=jxc_xsthsp.dw_name),th_dj*th_dzl*?)");
        docWriteLine(posReturnKind(mark), lineId, {},
                     QStringLiteral("th_sl=?, th_zje=") + part.arg(QStringLiteral("ls_zje")) + QStringLiteral(", th_je=") + part.arg(QStringLiteral("ls_je"))
                         + QStringLiteral(", th_zsl=?*(case when coalesce(g_zhxs,0)=0 then 1 else g_zhxs end), th_zcb=th_cbj*?"),
                     {n, n, n, n, n, n, n});
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

void deleteReturnLine(int lineId, int mark)
{
    execSql(QStringLiteral("delete from jxc_xsthsp where id=? and a_name=? and ") + tillReturnLine() + QStringLiteral(" and ")
                + tillOwnLine() + QStringLiteral(" and not exists (select 1 from jxc_xsthd h where h.gl_djh=jxc_xsthsp.gl_djh)"),
            {lineId, adminName, mark});
}

void dropReturnLines(const QString& returnNo, int mark)
{
    // Posted lines have a header and are never dropped.
    execSql(QStringLiteral("delete from jxc_xsthsp where ") + ownReturnLines()
                + QStringLiteral(" and not exists (select 1 from jxc_xsthd h where h.gl_djh=jxc_xsthsp.gl_djh)"),
            {returnNo, adminName, mark});
}

QString proposedRefund(const QString& returnNo, int mark)
{
    const QVariantList own{returnNo, adminName, mark};
    const double total = getSqlValue(QStringLiteral("select sum(th_zje) from jxc_xsthsp where ") + ownReturnLines(), own).toDouble();
    const QString rounded = roundRefundUp(total, paymentDecimals());
    const QString sale =
        getSqlValue(QStringLiteral("select min(gl_djh2) from jxc_xsthsp where ") + ownReturnLines() + QStringLiteral(" and coalesce(id2,0)>0"), own);
    if (sale.isEmpty())
        return rounded;
    // The ticket took its due rounded or cut: what is left of that comes back with the last goods,
    // as in the back office's return of it.
    return refundText(saleReturnRefund(sale, returnNo, ownReturnLines(QStringLiteral("x.")), own));
}

QString checkRefund(const QString& typed, const QString& proposed, double* refund)
{
    double r = 0;
    if (!readNumber(typed, &r))
        return QStringLiteral("退货金额必须是数字！");
    if (r < 0)
        return QStringLiteral("退货金额不能小于0！");
    if (r > proposed.toDouble() + 5e-7)
        return QStringLiteral("退货金额不能大于商品总额！");
    if (refund)
        *refund = r;
    return {};
}

PosReturnResult postPosReturn(const QString& returnNo, const PosReturnSale& sale, const QString& refundText, int mark)
{
    PosReturnResult result;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    try {
        if (!sale.found())
            throw Refused{QStringLiteral("该销售单不存在！")};
        // Lines of another till or of the back office under the number never join this return: it
        // moves to a number of its own.
        result.djh = docWriteWhole(posReturnKind(mark), returnNo, today, [&](const QString& djh) {
            if (getSqlValue(QStringLiteral("select count(*) from jxc_xsthsp where ") + ownReturnLines(), {djh, adminName, mark}).toInt() == 0)
                throw Refused{QStringLiteral("列表中没有退货商品！")};
            // Earlier returns, the back office's too, may have been written since the lines were
            // copied: the bound again, under the lock every return of a sale is written under.
            lockPostings();
            refuseSettledYear(today, QStringLiteral("保存"));
            // The ticket may have been taken back in the back office since it was read.
            if (const QString refused = saleTakeRefusal(QStringLiteral("select x.id2 from jxc_xsthsp x where ") + ownReturnLines(QStringLiteral("x.")),
                                                        {djh, adminName, mark}, SaleTaker::Return);
                !refused.isEmpty())
                throw Refused{refused};
            const QString over = getSqlValue(
                QStringLiteral("select coalesce(g.g_name,x.g_sn) from jxc_xsthsp x left join jxc_goods g on g.g_sn=x.g_sn "
                               "left join jxc_lsxssp l on l.id=x.id2 and l.gl_djh=x.gl_djh2 where ") + ownReturnLines(QStringLiteral("x.")) + QStringLiteral(" and "
                               "(l.id is null or ")
                    + returnLineOverRest(QStringLiteral("x"), QStringLiteral("l")) + QStringLiteral(" or (x.g_sn=? and not ")
                    + saleLineUntouched(QStringLiteral("l")) + QStringLiteral(")) order by x.id"),
                {djh, adminName, mark, kDiscountGoods});
            if (!over.isEmpty())
                throw Refused{QStringLiteral("商品“") + over + QStringLiteral("”的退货数量超过了可退数量，请重新输入销售单号！")};
            const QString proposed = proposedRefund(djh, mark);
            double refund = 0;
            const QString refused = checkRefund(refundText, proposed, &refund);
            if (!refused.isEmpty())
                throw Refused{refused};
            const double d = refund - proposed.toDouble();
            const double lineDiscount =
                getSqlValue(QStringLiteral("select sum(th_dj*th_sl-th_zje) from jxc_xsthsp where ") + ownReturnLines(), {djh, adminName, mark})
                    .toDouble();
            execSql(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,pos_zhje,a_name,t_yxq,t_ph,t_mjph,"
                                   "t_scrq,pos_cbj,pos_zcb,pos_lsj,pos_zsl,dw_name,g_sptm,g_zhxs) "
                                   "select gl_djh,g_sn,th_dj,-th_sl,-th_zje,th_dzl,-th_zje,a_name,t_yxq,t_ph,t_mjph,t_scrq,th_cbj,"
                                   "th_zcb,th_lsj,-th_zsl,dw_name,g_sptm,g_zhxs from jxc_xsthsp where ") + ownReturnLines() + QStringLiteral(" order by id"),
                    {djh, adminName, mark});
            // The till's copy pays what the cashier paid out, the lowering and the ticket's rounding included.
            stateTillCopy(djh, -refund);
            // The lines come to the refund the header states, a difference from the ticket's due included.
            setReturnYhsp(xsthKind(), djh, refund, roundStored(d));
            insertRow(QStringLiteral("jxc_posxsd"),
                      {{"gl_djh", djh},        {"hy_sn", sale.hySn},   {"kh_sn", sale.khSn},   {"ck_sn", sale.ckSn},
                       {"u_sn", sale.uSn},     {"pos_xsrq", now},      {"pos_yfje", -refund},  {"pos_sfje", -refund},
                       {"pos_mlje", d},        {"pos_yhje", d},        {"pos_yhzkje", -lineDiscount + d},
                       {"a_name", adminName},  {"pos_note", QString()}, {"pos_zffs", 1},       {"pos_xj", -refund},
                       {"pos_czk", 0},         {"pos_yhk", 0},         {"pos_djq", 0},         {"pos_bcjf", 0},
                       {"pos_jfye", 0},        {"pos_zjf", 0},         {"pos_hyjz", 0},        {"pos_station", stationMark()}});
            insertApprovedXsth(djh, today,
                               {.partnerSn = sale.khSn, .ckSn = sale.ckSn, .uSn = sale.uSn, .hySn = sale.hySn, .yfje = -refund,
                                .sfje = -refund, .fpje = -refund, .kmmc = QStringLiteral("现金"), .qk = 1});
            // The cashier's lowering is the return's own figure, whatever becomes of the till's row.
            execSql(QStringLiteral("update jxc_xsthd set th_mlje=? where gl_djh=?"), {roundStored(d), djh});
            // Paid out over the counter: taken back and changed, the return refunds whole as it then stands.
            docKeepPaidSet(xsthKind(), djh, PaidTaken::Whole);
            result.shortfall = postXsth(djh, {.ledgerMark = kTillLedgerMark});
        });
    } catch (const Refused& r) {
        result = {{}, r.text, 0};
    } catch (const DbError& e) {
        result = {{}, e.message(), 0};
    }
    return result;
}

QString returnLinesSql(const QString& returnNo, const QString& filter, QVariantList& params, int mark)
{
    params = {returnNo, adminName, mark};
    QString sql = QStringLiteral(
        "select a.g_sn,b.g_name,a.dw_name,b.gg_name,a.th_dj,a.th_zhje,a.th_sl,a.th_zje,b.color_name,a.t_ph,a.t_scrq,a.t_yxq,"
        "a.t_mjph,a.id from jxc_xsthsp a left join jxc_goods b on a.g_sn=b.g_sn where ") + ownReturnLines(QStringLiteral("a."));
    const QString cond = containsAnyCondition({QStringLiteral("b.g_jm"), QStringLiteral("b.g_name"), QStringLiteral("a.g_sn"),
                                               QStringLiteral("b.gg_name")},
                                              filter.trimmed(), params);
    if (!cond.isEmpty())
        sql += QStringLiteral(" and ") + cond;
    return sql + QStringLiteral(" order by a.id");
}
