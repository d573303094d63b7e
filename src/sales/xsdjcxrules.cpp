/*
 * Supplies the SQL and the un-approval rules behind the query window for sales and customer
 * returns. salesDocumentQuery() describes both kinds as one list with a common set of columns, and
 * xsChartSql() reuses it for the daily totals of all goods. unCheckXsDocument() goes from the
 * plain refusals through the stocktaking and batch checks to the shared un-approval, and returns
 * an outcome instead of talking to the user. A question therefore goes back to the caller, who
 * calls again with the answer.
 */
#include "sales/xsdjcxrules.h"

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/doc/documentquery.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/posting.h"
#include "core/ledger/unpostsales.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/sqldialect.h"

namespace {

// The query lists sales and returns only: any other number is read as a sale.
const DocKind& kindOf(const QString& djh) { return djh.startsWith(xsthKind().prefix) ? xsthKind() : spxsKind(); }

}  // namespace

// Built at the first call and then shared, so the reference stays valid and callers may keep its
// address, as the window does.
const DocumentQuery& salesDocumentQuery()
{
    static const DocumentQuery q = [] {
        DocumentQuery d;
        // Both selects must give the same columns in the same order, since the outer columns read
        // either kind through one alias. A return has no discount, freight or packing, so it fills
        // those places with zeros or empty text. Its owed amount counts nulls as 0: 100
        // receivable, 60 received and 10 collected leave 30.
        d.branches = {
            {QStringLiteral("xs"),
             QStringLiteral("select a.gl_djh as gl_djh, a.ls_xsrq as rq, a.ls_status as st, a.ls_yfje as yfje, a.ls_sfje as sfje, ")
                            + owedSql(QStringLiteral("a."), QStringLiteral("ls_"))
                            + QStringLiteral(" as wfje, a.ls_yhje as yhje, a.ls_hkje as hkje, '商品销售' as gtype, a.ls_yf, a.ls_bzf, a.ls_yffs, "
                            "a.ls_checker as checker, a.ls_chkrq as chkrq, a.a_name, a.gl_djh2, a.ls_note as dnote, "
                            "coalesce(a.ls_th,0) as ls_th, '1' as dsort, a.kh_sn, a.ck_sn, a.u_sn from jxc_lsxsd a")},
            {QStringLiteral("xt"),
             QStringLiteral("select a.gl_djh as gl_djh, a.th_xsrq as rq, a.th_status as st, a.th_yfje as yfje, a.th_sfje as sfje, "
                            "coalesce(a.th_yfje,0)-coalesce(a.th_sfje,0)-coalesce(a.th_hkje,0) as wfje, %1 as yhje, "
                            "a.th_hkje as hkje, '顾客退货' as gtype, %1 as ls_yf, %1 as ls_bzf, "
                            "'' as ls_yffs, a.th_checker as checker, a.th_chkrq as chkrq, a.a_name, '' as gl_djh2, a.th_note as dnote, "
                            "0 as ls_th, '2' as dsort, a.kh_sn, a.ck_sn, a.u_sn from jxc_xsthd a").arg(SqlDialect::numericZero())}};
        // The aliases must match the field names of the window's document columns. Here a is the
        // branch row, b the customer, c the handler, d the warehouse and h the contract.
        d.columns = QStringLiteral(
            "a.gl_djh as gl_djh, a.rq as rq, b.kh_name as kh_name, d.ck_name as ck_name, a.yfje as yfje, a.sfje as sfje, a.wfje as wfje, "
            "a.yhje as yhje, a.hkje as hkje, a.gtype as gtype, a.ls_yf as ls_yf, a.ls_bzf as ls_bzf, a.ls_yffs as ls_yffs, "
            "a.checker as checker, a.chkrq as chkrq, c.u_name as u_name, a.a_name as a_name, a.gl_djh2 as gl_djh2, a.dnote as dnote, "
            "a.ls_th as ls_th, a.dsort as dsort, a.kh_sn as kh_sn, a.ck_sn as ck_sn, a.u_sn as u_sn, b.kh_jm as kh_jm, h.ht_sn as ht_sn");
        // The contract as a join rather than a lookup per row: PostgreSQL then scans the headers in
        // parallel for the count and footer.
        d.joins = QStringLiteral(" left join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_user c on a.u_sn=c.u_sn "
                                 "left join jxc_ckxx d on a.ck_sn=d.ck_sn left join (select gl_djh, max(ht_sn) as ht_sn "
                                 "from jxc_htgl group by gl_djh) h on h.gl_djh=a.gl_djh");
        // The columns searched for the key text; they agree with the tooltip of the key field in
        // the window.
        d.keys = {QStringLiteral("a.kh_sn"), QStringLiteral("b.kh_name"), QStringLiteral("b.kh_jm"), QStringLiteral("a.gl_djh"),
                  QStringLiteral("a.dnote")};
        // Numbers are unique across both kinds, so the order settles every tie.
        d.orderBy = QStringLiteral("rq desc, dsort, gl_djh desc");
        d.ledgerKinds = QStringLiteral("'xs','xt'");
        d.partnerJoin = QStringLiteral("left join jxc_khxx b on a.ghs_sn=b.kh_sn");
        d.partnerName = QStringLiteral("b.kh_name");
        d.partnerMnemonic = QStringLiteral("b.kh_jm");
        // The profit rate is a percentage of the amount: a profit of 25 on 200 gives 12.5. The
        // case turns a zero or null amount into 0 instead of dividing by it. Alias c is the goods
        // class here, not the handler as in the document columns.
        d.lineColumns = QStringLiteral(
            "a.gl_kdrq, a.gl_djh, a.g_sn, a.g_name, a.dw_name, a.gg_name, a.gl_cbj, a.gl_lsj, a.gl_dj, a.gl_dzl, a.gl_sl, a.gl_zcb, "
            "a.gl_je, a.gl_tax, a.gl_taxdj, a.gl_taxje, a.gl_zje, a.gl_lr as lr, "
            "case when coalesce(a.gl_je,0)<>0 then a.gl_lr*100.00/a.gl_je else 0 end as lrl, a.ck_name, a.ghs_name, a.t_ph, a.t_scrq, "
            "a.t_yxq, a.t_mjph, a.gl_djh2, a.u_name, a.gl_checker, a.gl_chkrq, g.color_name, c.gc_name, a.id");
        // Left joins, so that a ledger row stays in the list when its goods, class, warehouse or
        // customer is not found.
        d.lineTables = QStringLiteral(
            " from jxc_goodslist a left join jxc_goods g on a.g_sn=g.g_sn left join jxc_goodsclass c on g.gc_sn=c.gc_sn "
            "left join jxc_ckxx d on a.ck_sn=d.ck_sn left join jxc_khxx b on a.ghs_sn=b.kh_sn");
        return d;
    }();
    return q;
}


// Returns the first reason against un-approval, or an empty text when there is none. The view
// comes first, because outside the document list the number may be empty.
QString xsUnCheckRefusal(XsView view, const QString& djh)
{
    if (view != XsView::Documents)
        return QStringLiteral("取消审核操作只能在“单据表”进行。");
    // This check answers "ok" for no objection, unlike the function around it, which uses an empty
    // text.
    if (const QString outbound = saleReversalRefusal(djh); outbound != QLatin1String("ok"))
        return outbound;
    const DocKind& kind = kindOf(djh);
    // The kinds are single objects handed out by reference, so comparing addresses tells which one
    // this is.
    if (!checkRight(kind.rightGroup, kind.unapproveDigit))
        return &kind == &spxsKind() ? QStringLiteral("您没有取消审核商品销售单的权限！") : QStringLiteral("您没有取消审核顾客退货单的权限！");
    return {};
}

DocOutcome unCheckXsDocument(XsView view, const QString& djh, const ApprovalRequest& asked)
{
    if (const QString refusal = xsUnCheckRefusal(view, djh); !refusal.isEmpty())
        return {DocResult::Refused, refusal};
    const DocKind& kind = kindOf(djh);
    ApprovalRequest request = asked;
    try {
        // Here both an empty text and "ok" mean no objection. A DbError in these checks becomes a
        // Failed outcome carrying its message.
        if (const QString pd = checkPdForUnCheck(djh); !pd.isEmpty() && pd != QLatin1String("ok"))
            return {DocResult::Refused, pd};
        // A return's batch test comes before the confirmation; the frame tests it again under its lock.
        if (kind.posting.reversalNotice) {
            const StockNotice notice = kind.posting.reversalNotice(djh);
            // A notice that is no question refuses outright. A question goes back to the caller
            // until its exact text is among the answers, so a text that changed in between is
            // asked again.
            if (!notice.text.isEmpty()) {
                if (!notice.question)
                    return {DocResult::Refused, notice.text};
                if (!request.answered.contains(notice.text))
                    return {DocResult::Question, notice.text};
            }
        }
    } catch (const DbError& e) {
        return {DocResult::Failed, e.message()};
    }
    // Taken and dropped, so that an amount left by an earlier operation is not reported for this
    // document.
    takeMemberShortfall();
    DocOutcome o = unapproveDocument(kind, djh, request);
    const double shortfall = takeMemberShortfall();
    // The un-approval stands even when the member's balance did not cover it; the message merely
    // reports the rest, so 12.5 appears as 12.50.
    if (o.result == DocResult::Done && shortfall > 0)
        o.message = QStringLiteral("会员储值余额不足，有") + QString::number(shortfall, 'f', 2) + QStringLiteral("元未能扣回！");
    return o;
}

QString xsChartSql(const QString& date1, const QString& date2, const QString& keyword, const QString& gSn, QVariantList* params)
{
    // Without goods the totals come from the document query and respect the keyword. The statement
    // for one goods does not use the keyword.
    if (gSn.isEmpty())
        return dailyTotalsSql(salesDocumentQuery(), date1, date2, keyword, params);
    // Counted in base units, whatever unit each line was sold in, and only of approved sales, as the
    // chart of every goods; the profit against the purchase price per base unit.
    *params << gSn << date1 << date2.left(10) + QStringLiteral(" 23:59:59");
    // The three placeholders are filled in the order goods, first day, last day. The last day gets
    // 23:59:59, so a sale at 15:20 on that day still counts. Profit is amount less base quantity
    // times purchase price: 24 units sold for 120 and bought at 3 give 120 - 72 = 48. Returns are
    // not part of this statement, and a day without a sale of the goods has no row.
    return QStringLiteral("select substr(b.ls_xsrq,1,10) as ls_xsrq, sum(a.ls_zsl) as xssl, sum(a.ls_zje) as xsje, "
                          "sum(coalesce(a.ls_zje,0)-coalesce(a.ls_zsl,0)*coalesce(g.g_jj,0)) as xslr from jxc_lsxssp a "
                          "join jxc_lsxsd b on a.gl_djh=b.gl_djh join jxc_goods g on a.g_sn=g.g_sn where a.g_sn=? and "
                          "b.ls_status=1 and b.ls_xsrq>=? and b.ls_xsrq<=? group by substr(b.ls_xsrq,1,10) order by 1");
}
