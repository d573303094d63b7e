#include "sales/xsdjcxrules.h"

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/unpostsales.h"
#include "core/rights.h"
#include "core/sysvars.h"

namespace {

// The query lists sales and returns only: any other number is read as a sale.
const DocKind& kindOf(const QString& djh) { return djh.startsWith(xsthKind().prefix) ? xsthKind() : spxsKind(); }

const QString kLike = QStringLiteral(" like ? escape '\\'");

QString likeKey(const XsFilter& f) { return likeContains(f.keyword.trimmed()); }

// "col1 like ? or col2 like ? ..." in brackets, one bound pattern per column.
QString anyLike(const QStringList& columns, const QString& pattern, QVariantList* params)
{
    QStringList parts;
    for (const QString& c : columns) {
        parts << c + kLike;
        *params << pattern;
    }
    return QStringLiteral("(") + parts.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

QString dayEnd(const QString& date) { return date.left(10) + QStringLiteral(" 23:59:59"); }

// The kind rule of the ledger views: "qk" is no ledger kind, so those views come out empty.
QString ledgerKind(const XsFilter& f, QVariantList* params)
{
    if (f.kind.isEmpty())
        return QStringLiteral("a.gl_flag in ('xs','xt')");
    *params << f.kind;
    return QStringLiteral("a.gl_flag=?");
}

QString ledgerFilters(const XsFilter& f, QVariantList* params)
{
    QString sql;
    if (!f.ckSn.isEmpty()) {
        sql += QStringLiteral(" and a.ck_sn=?");
        *params << f.ckSn;
    }
    if (!f.aName.isEmpty()) {
        sql += QStringLiteral(" and a.a_name=?");
        *params << f.aName;
    }
    if (!f.classSn.isEmpty()) {
        sql += QStringLiteral(" and g.gc_sn") + kLike;
        *params << likePrefix(f.classSn);
    }
    QVariantList bound;
    const QString b = boundWarehouseCondition(QStringLiteral("d.ck_asn"), bound);
    if (!b.isEmpty()) {
        sql += QStringLiteral(" and ") + b;
        *params << bound;
    }
    return sql;
}

const QString kLineColumns = QStringLiteral(
    "a.gl_kdrq, a.gl_djh, a.g_sn, a.g_name, a.dw_name, a.gg_name, a.gl_cbj, a.gl_lsj, a.gl_dj, a.gl_dzl, a.gl_sl, a.gl_zcb, "
    "a.gl_je, a.gl_tax, a.gl_taxdj, a.gl_taxje, a.gl_zje, a.gl_lr as lr, "
    "case when coalesce(a.gl_je,0)<>0 then a.gl_lr*100.00/a.gl_je else 0 end as lrl, a.ck_name, a.ghs_name, a.t_ph, a.t_scrq, "
    "a.t_yxq, a.t_mjph, a.gl_djh2, a.u_name, a.gl_checker, a.gl_chkrq, g.color_name, c.gc_name, a.id");

const QString kLineTables = QStringLiteral(
    " from jxc_goodslist a left join jxc_goods g on a.g_sn=g.g_sn left join jxc_goodsclass c on g.gc_sn=c.gc_sn "
    "left join jxc_ckxx d on a.ck_sn=d.ck_sn left join jxc_khxx b on a.ghs_sn=b.kh_sn");

}  // namespace

QString xsUnCheckRefusal(XsView view, const QString& djh)
{
    if (view != XsView::Documents)
        return QStringLiteral("取消审核操作只能在“单据表”进行。");
    if (const QString outbound = saleOutboundRefusal(djh); outbound != QLatin1String("ok"))
        return outbound;
    const DocKind& kind = kindOf(djh);
    if (!checkRight(kind.rightGroup, kind.unapproveDigit))
        return &kind == &spxsKind() ? QStringLiteral("您没有取消审核商品销售单的权限！") : QStringLiteral("您没有取消审核顾客退货单的权限！");
    return {};
}

DocOutcome unCheckXsDocument(XsView view, const QString& djh, const std::function<bool(const QString&)>& confirm,
                             const std::function<bool(const QString&)>& askStock)
{
    if (const QString refusal = xsUnCheckRefusal(view, djh); !refusal.isEmpty())
        return {DocResult::Refused, refusal};
    const DocKind& kind = kindOf(djh);
    ApprovalRequest request;
    try {
        if (const QString pd = checkPdForUnCheck(djh); !pd.isEmpty() && pd != QLatin1String("ok"))
            return {DocResult::Refused, pd};
        // A return's batch test comes before the confirmation; the frame tests it again under its lock.
        if (kind.posting.reversalNotice) {
            const StockNotice notice = kind.posting.reversalNotice(djh);
            if (!notice.text.isEmpty()) {
                if (!notice.question)
                    return {DocResult::Refused, notice.text};
                if (!askStock(notice.text))
                    return {DocResult::Cancelled, {}};
                request.answered << notice.text;
            }
        }
    } catch (const DbError& e) {
        return {DocResult::Failed, e.message()};
    }
    takeMemberShortfall();
    DocOutcome o = answering([&](const ApprovalRequest& r) { return unapproveDocument(kind, djh, r); }, request,
                             [&](const QString& question) { return question == reversalQuestion(djh) ? confirm(question) : askStock(question); });
    const double shortfall = takeMemberShortfall();
    if (o.result == DocResult::Done && shortfall > 0)
        o.message = QStringLiteral("会员储值余额不足，有") + QString::number(shortfall, 'f', 2) + QStringLiteral("元未能扣回！");
    return o;
}

PagedSelect xsDocumentsQuery(const XsFilter& f)
{
    PagedSelect out;
    QVariantList* params = &out.params;
    QVariantList bound;
    const QString b = boundWarehouseCondition(QStringLiteral("d.ck_asn"), bound);
    const QString restrict = b.isEmpty() ? QString() : QStringLiteral(" and ") + b;
    const QString contract = QStringLiteral("(select max(h.ht_sn) from jxc_htgl h where h.gl_djh=a.gl_djh) as ht_sn");
    const QString sales = QStringLiteral(
        "select a.gl_djh, a.ls_xsrq as rq, b.kh_name, d.ck_name, a.ls_yfje as yfje, a.ls_sfje as sfje, "
        "coalesce(a.ls_yfje,0)-coalesce(a.ls_sfje,0)-coalesce(a.ls_yhje,0)-coalesce(a.ls_hkje,0) as wfje, a.ls_yhje as yhje, "
        "a.ls_hkje as hkje, '商品销售' as gtype, a.ls_yf, a.ls_bzf, a.ls_yffs, a.ls_checker as checker, a.ls_chkrq as chkrq, "
        "c.u_name, a.a_name, a.gl_djh2, a.ls_note as dnote, coalesce(a.ls_th,0) as ls_th, '1' as dsort, a.kh_sn, a.ck_sn, a.u_sn, "
        "b.kh_jm, ") + contract + QStringLiteral(
        " from jxc_lsxsd a left join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_user c on a.u_sn=c.u_sn "
        "left join jxc_ckxx d on a.ck_sn=d.ck_sn where a.ls_status=1") + restrict;
    const QString returns = QStringLiteral(
        "select a.gl_djh, a.th_xsrq as rq, b.kh_name, d.ck_name, a.th_yfje as yfje, a.th_sfje as sfje, "
        "coalesce(a.th_yfje,0)-coalesce(a.th_sfje,0)-coalesce(a.th_hkje,0) as wfje, 0 as yhje, a.th_hkje as hkje, "
        "'顾客退货' as gtype, 0 as ls_yf, 0 as ls_bzf, '' as ls_yffs, a.th_checker as checker, a.th_chkrq as chkrq, c.u_name, "
        "a.a_name, '' as gl_djh2, a.th_note as dnote, 0 as ls_th, '2' as dsort, a.kh_sn, a.ck_sn, a.u_sn, b.kh_jm, ") + contract
        + QStringLiteral(" from jxc_xsthd a left join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_user c on a.u_sn=c.u_sn "
                         "left join jxc_ckxx d on a.ck_sn=d.ck_sn where a.th_status=1") + restrict;
    QString inner;
    if (f.kind == QLatin1String("xs")) {
        inner = sales;
        *params << bound;
    } else if (f.kind == QLatin1String("xt")) {
        inner = returns;
        *params << bound;
    } else {
        inner = sales + QStringLiteral(" union all ") + returns;
        *params << bound << bound;
    }
    out.select = QStringLiteral("select * from (") + inner + QStringLiteral(") derivedtbl");
    out.where = QStringLiteral(" where rq>=? and rq<=? and ");
    *params << f.date1 << dayEnd(f.date2);
    out.where += anyLike({QStringLiteral("kh_sn"), QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("gl_djh"),
                          QStringLiteral("dnote")},
                         likeKey(f), params);
    if (f.kind == QLatin1String("qk"))
        out.where += QStringLiteral(" and wfje>0");
    if (!f.ckSn.isEmpty()) {
        out.where += QStringLiteral(" and ck_sn=?");
        *params << f.ckSn;
    }
    if (!f.aName.isEmpty()) {
        out.where += QStringLiteral(" and a_name=?");
        *params << f.aName;
    }
    // Numbers are unique across both kinds, so the order settles every tie.
    out.orderBy = QStringLiteral("rq desc, dsort, gl_djh desc");
    return out;
}

PagedSelect xsTotalsQuery(const XsFilter& f)
{
    PagedSelect out;
    QVariantList* params = &out.params;
    QString sql = QStringLiteral("select g.g_sn, g.g_name, g.dw_name, t.sl, t.je, t.taxje, t.zje, g.g_kc, g.gg_name, g.color_name, "
                                 "g.g_sccs, c.gc_name, g.g_bz from (select a.g_sn, sum(a.gl_sl) as sl, sum(a.gl_je) as je, "
                                 "sum(a.gl_taxje) as taxje, sum(a.gl_zje) as zje from jxc_goodslist a "
                                 "left join jxc_khxx b on a.ghs_sn=b.kh_sn left join jxc_ckxx d on a.ck_sn=d.ck_sn "
                                 "left join jxc_goods g on a.g_sn=g.g_sn where ");
    sql += ledgerKind(f, params);
    sql += QStringLiteral(" and a.gl_kdrq>=? and a.gl_kdrq<=? and ");
    *params << f.date1 << dayEnd(f.date2);
    sql += anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("b.kh_name"), QStringLiteral("b.kh_jm"), QStringLiteral("a.ghs_sn"),
                    QStringLiteral("a.gl_note")},
                   likeKey(f), params);
    sql += ledgerFilters(f, params);
    out.select = sql + QStringLiteral(" group by a.g_sn) t join jxc_goods g on t.g_sn=g.g_sn left join jxc_goodsclass c on g.gc_sn=c.gc_sn");
    out.orderBy = QStringLiteral("g.id");
    return out;
}

PagedSelect xsDetailQuery(const XsFilter& f, const QString& gSn)
{
    PagedSelect out;
    QVariantList* params = &out.params;
    out.select = QStringLiteral("select ") + kLineColumns + kLineTables;
    out.where = QStringLiteral(" where ") + ledgerKind(f, params);
    if (gSn.isEmpty()) {
        out.where += QStringLiteral(" and ");
        out.where += anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.ghs_name"), QStringLiteral("a.gl_note")}, likeKey(f), params);
    } else {
        out.where += QStringLiteral(" and a.g_sn=? and ");
        *params << gSn;
        out.where += anyLike({QStringLiteral("a.ghs_sn"), QStringLiteral("b.kh_name"), QStringLiteral("b.kh_jm"), QStringLiteral("a.gl_djh"),
                              QStringLiteral("a.gl_note")},
                             likeKey(f), params);
    }
    out.where += QStringLiteral(" and a.gl_kdrq>=? and a.gl_kdrq<=?");
    *params << f.date1 << dayEnd(f.date2);
    out.where += ledgerFilters(f, params);
    out.orderBy = QStringLiteral("a.id");
    return out;
}

PagedSelect xsDocumentLinesQuery(const QString& djh)
{
    return {QStringLiteral("select ") + kLineColumns + kLineTables, QStringLiteral(" where a.gl_djh=?"), QStringLiteral("a.id"), {djh}};
}

QString xsChartSql(const QString& date1, const QString& date2, const QString& keyword, const QString& gSn, QVariantList* params)
{
    if (!gSn.isEmpty()) {
        // Profit against the purchase price per base unit: the line's base quantity, not its units.
        *params << gSn << date1 << date2.left(10);
        return QStringLiteral("select substr(b.ls_xsrq,1,10) as ls_xsrq, sum(a.ls_sl) as xssl, sum(a.ls_zje) as xsje, "
                              "sum(coalesce(a.ls_zje,0)-coalesce(a.ls_zsl,0)*coalesce(g.g_jj,0)) as xslr from jxc_lsxssp a "
                              "join jxc_lsxsd b on a.gl_djh=b.gl_djh join jxc_goods g on a.g_sn=g.g_sn where a.g_sn=? and "
                              "b.ls_xsrq>=? and b.ls_xsrq<=? group by substr(b.ls_xsrq,1,10) order by 1");
    }
    QString sql = QStringLiteral("select substr(a.gl_kdrq,1,10) as ls_xsrq, sum(a.gl_sl) as xssl, sum(a.gl_zje) as xsje, "
                                 "sum(a.gl_lr) as xslr from jxc_goodslist a left join jxc_khxx b on a.ghs_sn=b.kh_sn "
                                 "left join jxc_ckxx d on a.ck_sn=d.ck_sn where a.gl_flag in ('xs','xt') and a.gl_kdrq>=? and "
                                 "a.gl_kdrq<=? and ");
    *params << date1 << dayEnd(date2);
    sql += anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.ghs_sn"), QStringLiteral("b.kh_jm"), QStringLiteral("b.kh_name")},
                   likeContains(keyword.trimmed()), params);
    QVariantList bound;
    const QString b = boundWarehouseCondition(QStringLiteral("d.ck_asn"), bound);
    if (!b.isEmpty()) {
        sql += QStringLiteral(" and ") + b;
        *params << bound;
    }
    return sql + QStringLiteral(" group by substr(a.gl_kdrq,1,10) order by 1");
}
