#include "till/pospay.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/doc/pendingpaid.h"
#include "core/doc/saleheader.h"
#include "core/doc/tilllines.h"
#include "core/ledger/hyjf.h"
#include "core/ledger/posting.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/settledyear.h"
#include "core/ledger/tkc.h"
#include "till/possale.h"
#include "core/sysvars.h"
#include "core/ledger/yhsp.h"
#include "core/rounding.h"
#include "platform/dberror.h"
#include "platform/station.h"

namespace {

// Thrown inside the posting to roll it back with a text for the cashier.
struct Refused {
    QString text;
    bool question = false;
};

}  // namespace

QString cutDue(const QString& totalText, const QString& decimals)
{
    const QString total = totalText.trimmed().isEmpty() ? QStringLiteral("0") : totalText.trimmed();
    const int point = total.indexOf(QLatin1Char('.'));
    if (point < 0)
        return total;
    const int places = decimals.trimmed().toInt();
    if (places <= 0)
        return total.left(point);
    return total.left(point + 1 + places);
}

QString roundRefundUp(double total, const QString& decimals)
{
    // Six places keep the sum the database gives and drop binary noise such as 10.1249999.
    QString text = QString::number(total, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    const int places = std::max(0, decimals.trimmed().toInt());
    const QString kept = cutDue(text, QString::number(places));
    if (kept.toDouble() >= total - 5e-7)
        return places == 0 ? kept : QString::number(kept.toDouble(), 'f', places);
    return QString::number(kept.toDouble() + std::pow(10.0, -places), 'f', places);
}

QString checkRoundingOff(double amount)
{
    if (amount < 0)
        return QStringLiteral("抹零金额不能为负数，请重新输入！");
    const QString limit = getSqlValue(QStringLiteral("select a_zreoje from jxc_admin where a_name=? order by id"), {adminName});
    if (amount > limit.toDouble() + 5e-7)
        return QStringLiteral("您的最大抹零金额为") + (limit.isEmpty() ? QStringLiteral("0") : limit)
               + QStringLiteral("元，不能超过这一数值！");
    return {};
}

void stateTillCopy(const QString& djh, double total)
{
    const double lines = getSqlValue(QStringLiteral("select coalesce(sum(pos_zje),0) from jxc_posxssp where gl_djh=?"), {djh}).toDouble();
    const double d = roundStored(total - lines);
    if (sameAmount(d, 0))
        return;
    execSql(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,pos_zhje,a_name,pos_cbj,pos_zcb,pos_lsj,pos_zsl) "
                           "values (?,?,0,0,?,1,?,?,0,0,0,0)"),
            {djh, kDifferenceGoods, d, d, adminName});
}

PosPostResult postPosSale(const PosPayment& p)
{
    PosPostResult result;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString khSn = getDefaultKhSn();
    const QString uSn = p.uSn == kComboAllSn ? QString() : p.uSn;
    const double net = p.due - p.ml;
    const QString note = fitText(QStringLiteral("jxc_posxsd"), QStringLiteral("pos_note"), p.note.trimmed());

    double xj = 0, czk = 0, yhk = 0, djq = 0;
    switch (p.zffs) {
    case kTenderCash: xj = p.amount; break;
    case kTenderCard: czk = std::min(p.amount, net); break;
    case kTenderBank: yhk = p.amount; break;
    case kTenderVoucher: djq = p.amount; break;
    default:
        xj = p.xj;
        yhk = p.yhk;
        djq = p.djq;
        czk = std::min(p.czk, net);
        break;
    }

    try {
        // The sale posts every line under its number: when anybody else's lines, a ticket or a sale
        // hold it, the till's own lines move to a number of their own, under the number lock and in
        // the payment's transaction, so a refused payment leaves them where the screen shows them.
        DjhTarget target{spxsKind().header, spxsKind().number, spxsKind().prefix, today, spxsKind().lines, {}, p.djh,
                         tillOwnSaleLine(), {p.mark}};
        result.djh = saveWithNewDjh(target, [&](const QString& djh) {
            const PosSale lines{djh, p.mark};
            refuseSettledYear(today, QStringLiteral("保存"));
            if (posLineCount(lines) == 0)
                throw Refused{QStringLiteral("当前销售单没有商品，不能保存！")};
            execSql(QStringLiteral("update jxc_lsxssp set ls_cksl=ls_sl,ls_zcb=ls_cbj*ls_sl,ls_zsl=ls_sl*g_zhxs,ls_je=ls_zje,"
                                   "ls_taxdj=ls_dj where ") + posLinesWhere(),
                    posLinesOf(lines));
            // Weighed under the posting lock: another till paying for the last box meanwhile is seen.
            lockPostings();
            if (const QString shortage = checkTkcsl(djh, p.ckSn, QStringLiteral("XS"));
                !shortage.isEmpty() && !(isTrue(csKc) && p.answered.contains(shortage)))
                throw Refused{shortage, isTrue(csKc)};
            const QString hySn = p.hyBh.isEmpty()
                                     ? QString()
                                     : getSqlValue(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=? order by id"), {p.hyBh});
            execSql(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,pos_zhje,a_name,t_yxq,t_ph,"
                                   "t_mjph,t_scrq,pos_cbj,pos_zcb,pos_lsj,pos_zsl,dw_name,g_sptm) "
                                   "select gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,t_yxq,t_ph,t_mjph,t_scrq,ls_cbj,"
                                   "ls_zcb,ls_lsj,ls_zsl,dw_name,g_sptm from jxc_lsxssp where ") + posLinesWhere() + QStringLiteral(" order by id"),
                    posLinesOf(lines));
            // The ticket's due cut or rounded to the payment decimals, and its 抹零, is stated as the
            // back office states a sale settled at what it received: the header owes its goods and
            // took the due, and the lines come to it.
            const double goods = roundStored(
                getSqlValue(QStringLiteral("select coalesce(sum(ls_zje),0) from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(lines)).toDouble());
            const double lineDiscount =
                getSqlValue(QStringLiteral("select sum(ls_dj*ls_sl-ls_zje) from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(lines))
                    .toDouble();
            insertRow(QStringLiteral("jxc_posxsd"),
                      {{"gl_djh", djh},         {"hy_sn", hySn},      {"pos_xsrq", now},
                       {"kh_sn", khSn},         {"ck_sn", p.ckSn},    {"pos_yfje", net},
                       {"pos_sfje", net},       {"pos_mlje", p.ml},   {"a_name", adminName},
                       {"u_sn", uSn},           {"pos_note", note},
                       {"pos_zffs", p.zffs},    {"pos_xj", xj},       {"pos_czk", czk},
                       {"pos_yhk", yhk},        {"pos_djq", djq},     {"pos_yhje", p.ml},
                       {"pos_yhzkje", roundStored(goods - net) + lineDiscount},           {"pos_rjid", QString()},
                       {"pos_bcjf", 0},         {"pos_zjf", 0},       {"pos_jfye", 0},
                       {"pos_zlje", p.zlje},    {"pos_hyjz", 0},      {"pos_station", stationMark()}});
            if (!hySn.isEmpty()) {
                const HyJfResult booked = updateHyJf(djh, hySn, QStringLiteral("XS"));
                if (booked.status == HyJfResult::Status::CardRefused)
                    throw Refused{QStringLiteral("会员储值卡余额不足，不能保存！")};
            }
            const double profit =
                getSqlValue(QStringLiteral("select sum(a.pos_zje-a.pos_sl*coalesce(b.g_pjjj,0)) from jxc_posxssp a "
                                           "join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=?"),
                            {djh})
                    .toDouble();
            stateTillCopy(djh, net);
            // The back office's copy, approved at once.
            SaleHeaderRow sale;
            sale.djh = djh;
            sale.khSn = khSn;
            sale.ckSn = p.ckSn;
            sale.uSn = uSn;
            sale.date = today;
            sale.note = note;
            sale.yfje = goods;
            sale.sfje = net;
            sale.yhje = roundStored(goods - net);
            sale.kmmc = QStringLiteral("现金");
            sale.status = 1;
            sale.checker = adminName;
            sale.chkrq = today;
            sale.dhbz = 1;
            sale.tenders = SaleTenders{p.zffs, xj, czk, yhk, djq, QString(), hySn, profit};
            writeSaleHeader(sale);
            // The lines are the ticket's now: no longer open, so the posting books them.
            execSql(QStringLiteral("update jxc_lsxssp set id2=id where ") + posLinesWhere(), posLinesOf(lines));
            // Under 平摊法 the spread also brings lines of a fraction of a cent to whole cents.
            if (!sameAmount(goods, net) || csXsjgts == QLatin1String("0"))
                setXsYhsp(djh, net, goods, SpreadCents::TillRounding);
            // Paid over the counter: taken back and changed, the ticket is paid whole as it then stands.
            docKeepPaidSet(spxsKind(), djh, PaidTaken::Whole);
            postSpxs(djh, kTillLedgerMark);
        });
        result.posted = true;
    } catch (const Refused& r) {
        result.refusal = r.text;
        result.question = r.question;
    } catch (const DbError& e) {
        result.refusal = e.message();
    }
    return result;
}
