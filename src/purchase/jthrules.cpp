/*
 * Decides whether a receipt or return may be un-approved, prepares a whole-receipt return, and
 * supplies the SQL pieces behind the query window's views. Refusals are returned as texts, with an
 * empty one meaning permission, and the action functions check them again themselves. The document
 * number carries the kind: its prefix selects between return and receipt. prepareZdth first reads
 * the receipt's header, then lets docEnterWholeReturn settle the final number and calls back to
 * write the lines under it.
 */
#include "purchase/jthrules.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <vector>

#include "core/doc/approval.h"
#include "core/comm.h"
#include "core/doc/dockinds.h"
#include "core/doc/docsource.h"
#include "core/db/dcomm.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/ledger/purchasereturns.h"
#include "core/db/preparedsql.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "core/ledger/yhsp.h"
#include "purchase/cgthrules.h"
#include "purchase/purchaserules.h"
#include "core/values.h"
#include "platform/sqldialect.h"

namespace {

// The query lists receipts and returns only: any other number is read as a receipt.
const DocKind& kindOf(const QString& djh) { return djh.startsWith(cgthKind().prefix) ? cgthKind() : cgjhKind(); }

}  // namespace

// The view is tested first, so a wrong view is refused without looking up rights. The message is
// chosen by comparing addresses, which works because the kind functions return references to one
// object per kind.
QString unCheckRefusal(JthView view, const QString& djh)
{
    if (view != JthView::Documents)
        return QStringLiteral("取消审核操作只能在“单据表”进行。");
    const DocKind& kind = kindOf(djh);
    if (!checkRight(kind.rightGroup, kind.unapproveDigit))
        return &kind == &cgjhKind() ? QStringLiteral("您没有取消审核采购进货单的权限！") : QStringLiteral("您没有取消审核采购退货单的权限！");
    return {};
}

DocOutcome unCheckDocument(JthView view, const QString& djh, const ApprovalRequest& request)
{
    // Repeated on every call, so a right withdrawn while a question was open still stops the
    // un-approval.
    if (const QString refusal = unCheckRefusal(view, djh); !refusal.isEmpty())
        return {DocResult::Refused, refusal};
    return unapproveDocument(kindOf(djh), djh, request);
}

// A CT number is turned down by its prefix alone; other numbers are left to the receipt's own
// check.
QString zdthRefusal(const QString& djh)
{
    if (djh.startsWith(QLatin1String("CT")))
        return QStringLiteral("单据") + djh + QStringLiteral("不能退货，只有“CJ”开头的单据才能退货！");
    return receiptWholeReturnRefusal(djh);
}

ZdthPrepared prepareZdth(const QString& djh, const QString& shown, const QString& date)
{
    ZdthPrepared p;
    // Inner joins: a receipt whose supplier, warehouse or staff row is missing yields no row, so
    // found stays false and nothing is written.
    QSqlQuery& q = openSelect(QStringLiteral("select a.j_yfje, a.j_sfje, a.j_note, a.j_fpno, a.j_fpje, a.ghs_sn, b.ghs_name, c.ck_name, "
                                             "d.u_name from jxc_jhd a, jxc_ghsxx b, jxc_ckxx c, jxc_user d where a.ghs_sn=b.ghs_sn "
                                             "and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.j_sn=?"),
                              {djh});
    if (!q.next()) {
        // The query object is held by reference and not owned here, so it is finished on both
        // paths, and below only after its values have been copied.
        q.finish();
        return p;
    }
    p.found = true;
    p.yfje = num(q.value(0));
    p.sfje = num(q.value(1));
    p.note = q.value(2).toString();
    p.fpno = q.value(3).toString();
    p.fpje = num(q.value(4));
    p.ghsSn = q.value(5).toString();
    p.ghsName = q.value(6).toString();
    p.ckName = q.value(7).toString();
    p.uName = q.value(8).toString();
    q.finish();

    // The callback must write under the `number` it receives, not under `shown`: if another
    // workstation has saved the shown number meanwhile, the two differ.
    const WholeReturnEntry e = docEnterWholeReturn(
        cgthKind(), receiptReturnSource(), djh, shown, date, [&](const QString& number) {
            // The placeholders are, in order, the return number, the operator and the receipt
            // number. The 1 in the select list lands in th_dzl, while j_sn and id land in gl_djh2
            // and id2 and tie each new line to its receipt line. Ordering by id inserts the lines
            // in the receipt's order.
            execSql(QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,th_je,th_tax,th_taxdj,th_taxje,t_yxq,t_ph,"
                               "t_scrq,th_zsl,dw_name,g_sptm,th_dzl,t_mjph,g_zhxs,gl_djh2,id2) select ?,g_sn,jh_dj,jh_sl,jh_zje,?,jh_je,jh_tax,"
                               "jh_taxdj,jh_taxje,t_yxq,t_ph,t_scrq,jh_zsl,dw_name,g_sptm,1,t_mjph,g_zhxs,j_sn,id from jxc_jhsp where j_sn=? "
                               "order by id"),
                    {number, adminName, djh});
            // The return takes back what the receipt booked, settled at the amount paid too, and
            // its lines state it.
            p.yfje = receiptRefundLeft(djh);
            // Has to follow the insert, because it adjusts the lines just written. p.yfje no
            // longer holds the receipt's j_yfje here but the amount from receiptRefundLeft.
            setReturnYhsp(cgthKind(), number, p.yfje);
        });
    p.number = e.number;
    if (!e.refusal.isEmpty()) {
        // The header was read successfully, so found is already true and must be taken back;
        // callers stop on found, not on the text. The header values stay filled in.
        p.found = false;
        p.refusal = e.refusal;
        return p;
    }
    p.source = djh;
    return p;
}

const DocumentQuery& purchaseDocumentQuery()
{
    // Built on the first call and shared from then on, so numericZero() is also evaluated just
    // once.
    static const DocumentQuery q = [] {
        DocumentQuery d;
        // Both selects give the same column names in the same order, because the outer list reads
        // them by alias whichever branch a row comes from; a new column has to go into both.
        // Fields a return lacks are filled with a zero or an empty text. A return's wfje counts
        // null as 0: payable 500, paid 300 and settled 50 leave 150.
        d.branches = {
            {QStringLiteral("cj"),
             QStringLiteral("select a.j_sn as djh, a.j_jhrq as rq, a.j_status as st, a.j_yfje as yfje, a.j_sfje as sfje, ")
                            + owedSql(QStringLiteral("a."), QStringLiteral("j_"))
                            + QStringLiteral(" as wfje, a.j_hkje as hkje, a.j_yhje as yhje, '采购进货' as gtype, a.j_yf, a.j_bzf, a.j_yffs, "
                            "a.j_checker as checker, a.j_chkrq as chkrq, a.a_name, a.j_sn2, a.j_note as dnote, "
                            "coalesce(a.j_th,0) as j_th, '1' as dsort, a.ghs_sn, a.ck_sn, a.u_sn from jxc_jhd a")},
            {QStringLiteral("ct"),
             QStringLiteral("select a.gl_djh as djh, a.th_thrq as rq, a.th_status as st, a.th_yfje as yfje, a.th_sfje as sfje, "
                            "coalesce(a.th_yfje,0)-coalesce(a.th_sfje,0)-coalesce(a.th_hkje,0) as wfje, a.th_hkje as hkje, "
                            "%1 as yhje, '采购退货' as gtype, %1 as j_yf, "
                            "%1 as j_bzf, '' as j_yffs, a.th_checker as checker, a.th_chkrq as chkrq, a.a_name, "
                            "'' as j_sn2, a.th_note as dnote, 0 as j_th, '2' as dsort, a.ghs_sn, a.ck_sn, a.u_sn from jxc_thd a").arg(SqlDialect::numericZero())}};
        d.columns = QStringLiteral(
            "a.djh as djh, a.rq as rq, b.ghs_name as ghs_name, d.ck_name as ck_name, a.yfje as yfje, a.sfje as sfje, a.wfje as wfje, "
            "a.hkje as hkje, a.yhje as yhje, a.gtype as gtype, a.j_yf as j_yf, a.j_bzf as j_bzf, a.j_yffs as j_yffs, "
            "a.checker as checker, a.chkrq as chkrq, c.u_name as u_name, a.a_name as a_name, a.j_sn2 as j_sn2, a.dnote as dnote, "
            "a.j_th as j_th, a.dsort as dsort, a.ghs_sn as ghs_sn, a.ck_sn as ck_sn, a.u_sn as u_sn, b.ghs_jm as ghs_jm");
        // Left joins keep a document listed even when its supplier, staff or warehouse row is
        // missing; the names are then null.
        d.joins = QStringLiteral(" left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn left join jxc_user c on a.u_sn=c.u_sn "
                                 "left join jxc_ckxx d on a.ck_sn=d.ck_sn");
        // A return has no second number: its empty one matches no key.
        d.keys = {QStringLiteral("a.ghs_sn"), QStringLiteral("b.ghs_name"), QStringLiteral("b.ghs_jm"), QStringLiteral("a.djh"),
                  QStringLiteral("a.j_sn2"), QStringLiteral("a.dnote")};
        // Numbers are unique across both kinds, so the order settles every tie.
        d.orderBy = QStringLiteral("rq desc, dsort, djh desc");
        d.ledgerKinds = QStringLiteral("'cj','ct'");
        d.partnerJoin = QStringLiteral("left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn");
        d.partnerName = QStringLiteral("b.ghs_name");
        d.partnerMnemonic = QStringLiteral("b.ghs_jm");
        // Here `a` is the ledger table, not a document branch. In lineTables, b and d again mean
        // supplier and warehouse as in the document joins, so conditions on those aliases fit both
        // statements.
        d.lineColumns = QStringLiteral(
            "a.gl_kdrq, a.gl_djh, a.g_sn, a.g_name, a.dw_name, a.gg_name, a.gl_dj, a.gl_sl, a.gl_je, a.gl_tax, a.gl_taxdj, a.gl_taxje, "
            "a.gl_zje, a.ck_name, a.ghs_name, a.t_ph, a.t_scrq, a.t_yxq, a.t_mjph, a.gl_djh2, a.u_name, a.gl_checker, a.gl_chkrq, "
            "g.color_name, a.id");
        d.lineTables = QStringLiteral(" from jxc_goodslist a left join jxc_goods g on a.g_sn=g.g_sn left join jxc_ckxx d on a.ck_sn=d.ck_sn "
                                      "left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn");
        return d;
    }();
    return q;
}
