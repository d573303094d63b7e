#include "core/ledger/purchasereturns.h"
#include "core/ledger/stocklines.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/doc/docsource.h"
#include "core/rounding.h"

namespace {

QString notApprovedText(const QString& receipt)
{
    return QStringLiteral("采购进货单【") + receipt + QStringLiteral("】没有审核或已经取消审核，\r\n\r\n不能退货！");
}

// Saved returns (pending or approved) whose lines name a line of the receipt; the return being
// saved has no header yet and is none of them.
const QString kNamingLines = QStringLiteral("from jxc_thsp ry join jxc_thd rh on rh.gl_djh=ry.gl_djh where ry.gl_djh2=? and coalesce(ry.id2,0)>0");

}  // namespace

QString receiptTakeRefusal(const QString& receipt)
{
    const QVariant status = getSqlVariant(QStringLiteral("select coalesce(j_status,0) from jxc_jhd where j_sn=?"), {receipt});
    if (!status.isValid())
        return sourceGone(cgjhKind(), receipt) ? sourceGoneText(cgjhKind(), receipt) : QString();
    return status.toInt() == 1 ? QString() : notApprovedText(receipt);
}

QString receiptWholeReturnRefusal(const QString& receipt)
{
    // A return notice's lines name their notice as a whole return's name its receipt.
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(j_status,0), coalesce(j_th,0) from jxc_jhd where j_sn=?"), {receipt});
    const bool found = q.next();
    const bool approved = found && q.value(0).toInt() == 1, marked = found && q.value(1).toInt() == 1;
    q.finish();
    if (!found)
        return sourceGone(cgjhKind(), receipt) ? sourceGoneText(cgjhKind(), receipt) : QString();
    if (!approved)
        return notApprovedText(receipt);
    if (marked)
        return QStringLiteral("该单据已经进行过整单退货，不能重复退货！");
    if (getSqlVariant(QStringLiteral("select 1 ") + kNamingLines + QStringLiteral(" limit 1"), {receipt}).isValid())
        return QStringLiteral("该单据已经进行过退货，不能再整单退货！");
    return {};
}

QString receiptReturnLinesRefusal(const QString& returnDjh)
{
    // A receipt deleted since its lines were copied is no receipt to take from; one a year-end
    // took with its year leaves its returns as they stand.
    if (const QString gone = goneSourceOfLines(cgthKind(), cgjhKind(), returnDjh); !gone.isEmpty())
        return sourceGoneText(cgjhKind(), gone);
    // Both statements start from the return's own lines and reach the receipt lines by key, so
    // their cost follows the return, never the receipts' history. Numbers of other sources (a
    // return notice's) name no receipt and are left alone.
    QSqlQuery& gone = openSelect(QStringLiteral("select b.gl_djh2, b.g_sn, coalesce(h.j_status,0) from jxc_thsp b join jxc_jhd h on "
                                                "h.j_sn=b.gl_djh2 where b.gl_djh=? and coalesce(b.id2,0)>0 and (coalesce(h.j_status,0)<>1 "
                                                "or not exists (select 1 from jxc_jhsp s where s.id=b.id2 and s.j_sn=b.gl_djh2)) "
                                                "order by b.id"),
                                 {returnDjh});
    QString receipt, gSn;
    bool approved = false;
    if (gone.next()) {
        receipt = sqlText(gone.value(0));
        gSn = sqlText(gone.value(1));
        approved = gone.value(2).toInt() == 1;
    }
    gone.finish();
    if (!receipt.isEmpty())
        return approved ? QStringLiteral("进货单“") + receipt + QStringLiteral("”的商品“") + gSn
                              + QStringLiteral("”已经不在该进货单中，\r\n\r\n不能退货，请重新整单退货！")
                        : notApprovedText(receipt);
    // What this return takes of each line against what the other returns left of it; the
    // difference line moves no goods and is not bounded.
    QSqlQuery& over = openSelect(
        QStringLiteral("select s.j_sn, s.g_sn from jxc_thsp b join jxc_jhsp s on s.id=b.id2 and s.j_sn=b.gl_djh2 where b.gl_djh=? and "
                       "b.g_sn<>'00000000' and coalesce(b.id2,0)>0 group by s.id, s.j_sn, s.g_sn, s.jh_sl, s.g_zhxs having "
                       "sum(b.th_sl*%1)>coalesce(s.jh_sl,0)*%2-coalesce((select sum(ry.th_sl*%3) from jxc_thsp ry join jxc_thd rh on "
                       "rh.gl_djh=ry.gl_djh where ry.gl_djh2=s.j_sn and ry.id2=s.id and ry.gl_djh<>?),0)+0.0000005 order by min(b.id)")
            .arg(unitFactorSql(QStringLiteral("b.")), unitFactorSql(QStringLiteral("s.")), unitFactorSql(QStringLiteral("ry."))),
        {returnDjh, returnDjh});
    if (over.next()) {
        receipt = sqlText(over.value(0));
        gSn = sqlText(over.value(1));
    }
    over.finish();
    if (!receipt.isEmpty())
        return QStringLiteral("进货单“") + receipt + QStringLiteral("”的商品“") + gSn + QStringLiteral("”的退货数量超过了可退数量，不能退货！");
    return {};
}

QString returnNamingReceipt(const QString& receipt)
{
    QStringList found{getSqlValue(QStringLiteral("select min(ry.gl_djh) ") + kNamingLines, {receipt}),
                      getSqlValue(QStringLiteral("select j_dhdid from jxc_jhd where j_sn=? and j_th=1"), {receipt})};
    found.removeAll(QString());
    found.sort();
    return found.isEmpty() ? QString() : found.first();
}

QString receiptHeldRefusal(const QString& receipt, const QString& what)
{
    const QString r = returnNamingReceipt(receipt);
    if (r.isEmpty())
        return {};
    return sourceHeldText(cgthKind(), r, what);
}

double receiptRefundLeft(const QString& receipt)
{
    // A return notice's number in gl_djh2 names no receipt line.
    return sourceRefundLeft(cgjhKind(), cgthKind(), receipt, QStringLiteral("b.gl_djh2=? and coalesce(b.id2,0)>0"));
}

QString receiptReturnRefundRefusal(const QString& returnDjh)
{
    return sourceRefundRefusal(cgjhKind(), cgthKind(), returnDjh, receiptRefundLeft);
}

double receiptReturnRefund(const QString& receipt, const QString& returnDjh)
{
    const SourceRefund r = returnSourceRefund(cgjhKind(), cgthKind(), returnDjh, receiptRefundLeft);
    const double left = r.source == receipt ? r.left : receiptRefundLeft(receipt);
    // What is left of a receipt line, the other saved returns counted in base units.
    const auto rest = [](const QString& l) {
        return QStringLiteral("(coalesce(%1jh_sl,0)-coalesce((select sum(ry.th_sl*%2) from jxc_thsp ry join jxc_thd rh on rh.gl_djh=ry.gl_djh "
                              "where ry.gl_djh2=%1j_sn and ry.id2=%1id and ry.gl_djh<>?),0)/%3)")
            .arg(l, unitFactorSql(QStringLiteral("ry.")), unitFactorSql(l));
    };
    const ReturnRefundRule rule{cgjhKind(), cgthKind(), QStringLiteral("jh_sl"), rest, 2,
                                std::max(0.0, std::floor(roundStored(left) * 100 + 1e-6) / 100)};
    return returnRefund(rule, receipt, returnDjh, QStringLiteral("x.gl_djh=?"), {returnDjh});
}
