/*
 * Describes the sales order as a document kind and supplies its saving, its header change and the
 * selects behind its pending and approved lists. The shared document functions receive the kind
 * and take tables, columns, rights and approval steps from it. Saving totals the lines already
 * stored under the number, writes a pending header and can approve at once. Approval moves
 * ls_status from 0 to 1 and opens the lines for delivery. The selects collect their bound values
 * in the order of their placeholders, so text and parameters have to be changed together.
 */
#include "sales/xsddrules.h"

#include "core/doc/pendingmoney.h"
#include "core/comm.h"
#include "core/doc/docquery.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/values.h"
#include "platform/dberror.h"
#include "sales/salesrules.h"

namespace {

// Qt binds a null QString as SQL NULL; an empty text is stored instead.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Key texts match anywhere, letter case ignored; the value is bound.
QString keyCondition(const QString& key, const QStringList& columns, QVariantList* params)
{
    const QString typed = filterStr(key.trimmed());
    // A blank key adds neither text nor parameters, so the result can be appended to a where
    // clause without a test.
    if (typed.isEmpty())
        return {};
    const QString pattern = likeContains(typed.toUpper());
    QStringList parts;
    for (const QString& c : columns) {
        // Each column adds one placeholder and one copy of the pattern, so four columns bind it
        // four times. SQL sees a single backslash as the escape character, which has to be the one
        // likeContains puts in.
        parts << QStringLiteral("upper(%1) like ? escape '\\'").arg(c);
        *params << pattern;
    }
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

}  // namespace

const DocKind& spddKind()
{
    // Built on the first call and kept until the program ends, so the reference can be held. The
    // posting lambdas call spddKind() themselves; that works because they run after this
    // initialization is complete, and calling one during it would re-enter the static.
    static const DocKind kind{
        .prefix = QStringLiteral("XD"),
        .docWord = QStringLiteral("销售订单"),
        .header = QStringLiteral("jxc_xsd"),
        .lines = QStringLiteral("jxc_xssp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("ls_status"),
        .checker = QStringLiteral("ls_checker"),
        .checkDate = QStringLiteral("ls_chkrq"),
        .lineTotal = QStringLiteral("ls_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.date = QStringLiteral("ls_xsrq"),
                 .partner = QStringLiteral("kh_sn"),
                 .payable = QStringLiteral("ls_yfje"),
                 .paid = QStringLiteral("ls_sfje"),
                 .settlement = QStringLiteral("ls_jsfs"),
                 .note = QStringLiteral("ls_note"),
                 .source = QStringLiteral("gl_djh2"),
                 .paidSet = QStringLiteral("ls_sfsd"),
                 .paidWhole = QStringLiteral("ls_sfqe"),
                 .discount = QStringLiteral("ls_yhje")},
        .partner = DocPartner::Customer,
        .staff = StaffRole::Sales,
        .rightGroup = QStringLiteral("xsgl"),
        .rightDigit = 11,
        .pendingDigit = 12,
        .unapproveDigit = 12,
        .entryTag = QStringLiteral("spdd"),
        .callTag = QStringLiteral("spdd"),
        .print = {.base = QStringLiteral("spdd"), .variables = QStringLiteral("spdd")},
        .posting = {.notice = [](const QString& n) { return batchNotice(spddKind(), n); },
                    // Settled at the amount received, the rest is the discount.
                    .mark =
                        [](const QString& n, const QString& checker, const QString& date, const DocApproval*) {
                            // With ls_jsfs 0, a payable of 100 and 95 received, the discount
                            // becomes 5; with another settlement ls_yhje stays as saved. The
                            // status condition limits the update to a pending order, so a second
                            // approval changes no row, and execSql's result goes back to the
                            // caller.
                            return execSql(QStringLiteral("update jxc_xsd set ls_status=1, ls_checker=?, ls_chkrq=?, "
                                                          "ls_yhje=case when ls_jsfs=0 then coalesce(ls_yfje,0)-coalesce(ls_sfje,0) else ls_yhje end "
                                                          "where gl_djh=? and coalesce(ls_status,0)=0"),
                                           {checker, date, n});
                        },
                    // Every line open for delivery by its own key; a line a sale delivered before
                    // an un-approval stays delivered.
                    .post =
                        [](const QString& n, const DocApproval*) {
                            // The case also turns a null ls_dhbz into 0, so after approval each
                            // line holds either 0 or 1.
                            execSql(QStringLiteral("update jxc_xssp set id2=id, ls_dhbz=case when ls_dhbz=1 then 1 else 0 end where gl_djh=?"),
                                    {n});
                        },
                    .confirmReversal = false,
                    .reverse = [](const QString& n) { writeLog(QStringLiteral("取消审核销售订单：") + n); }},
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售单，可以在“待审核销\r\n\r\n"
                                      "售单”面板中，进行修改及审核操作！"),
        .logWord = QStringLiteral("销售单"),
        // An order keeps its number when its date changes.
        .numberFollowsDate = false,
    };
    return kind;
}

double orderReceivable(const QString& djh)
{
    // Difference lines are left out, so the receivable is the total of the goods alone. For a
    // number without lines the SQL sum is NULL, not 0, and num receives that.
    return num(getSqlVariant(QStringLiteral("select sum(ls_zje) from jxc_xssp where g_sn<>? and gl_djh=?"), {kDifferenceGoods, djh}));
}

// The header is written in a callback that gets its number from docSave. That number, not
// shownNumber, selects the lines to total and goes into the header, so both belong to the same
// order.
QString saveSpdd(const QString& shownNumber, const EntryFigures& seen, const DocEntryHeader& h, bool approveNow)
{
    const DocKind& k = spddKind();
    auto writeHeader = [&](const QString& djh) {
        // The lines of every operator under the number make the order; no difference line is written.
        const double receivable = roundStored(orderReceivable(djh));
        // With csXsje "0" the entered amount is ignored and the order counts as fully received.
        // For a receivable of 100 and h.sfje 95, that gives 100 received and discount 0; otherwise
        // 95 received and, if h.jsfs is 0, discount 5.
        const double received = csXsje == QLatin1String("0") ? receivable : roundStored(h.sfje);
        // An order spreads no difference over its lines: settled at the amount received, its
        // approval books the rest as the discount against the receivable its lines state.
        insertRow(k.header, {{"gl_djh", djh},
                             {"kh_sn", s(h.partnerSn)},
                             {"ck_sn", s(h.ckSn)},
                             {"ls_xsrq", s(h.date)},
                             {"ls_yfje", receivable},
                             {"ls_sfje", received},
                             {"u_sn", s(h.uSn)},
                             {"ls_note", fitText(h.note.trimmed(), kDocNoteWidth)},
                             {"a_name", s(adminName)},
                             {"gl_djh2", fitText(k.header, QStringLiteral("gl_djh2"), h.djh2.trimmed())},
                             // What the clerk lets go, kept while pending as a sale's difference line keeps it.
                             {"ls_yhje", h.jsfs == 0 ? roundStored(receivable - received) : 0.0},
                             {"ls_status", 0},
                             {"ls_checker", QStringLiteral("")},
                             {"ls_chkrq", QStringLiteral("")},
                             {"ls_jsfs", h.jsfs},
                             {"ls_th", 0},
                             {"ls_hkje", 0},
                             {"ls_qk", 0},
                             {"ls_yffs", QStringLiteral("")},
                             {"ls_dhbz", 0}});
    };
    // Stays empty unless the order is to be approved at once. docSave gets it either way, and
    // calling an empty std::function throws.
    std::function<void(const QString&)> approve;
    if (approveNow)
        approve = [](const QString& djh) { approveOnSaving(spddKind(), djh); };
    return docSave(k, shownNumber, h.date, seen, writeHeader, approve);
}

// ---- Pending orders ----

QString orderPendingListSql(const QString& customerText, const QString& keyText, QVariantList* params)
{
    // Whatever the caller's list held is dropped, so the values docPendingFilter adds line up with
    // the placeholders of this select.
    params->clear();
    // The comma joins are inner joins: an order whose customer, warehouse or clerk has no master
    // record isn't listed. The condition ls_dhbz=0 also drops a null, which is why saving writes
    // an explicit 0.
    return QStringLiteral("select a.gl_djh,a.ls_xsrq,b.kh_name,c.ck_name,") + pendingMoney(spddKind(), GridColumn::Shown::SalePrice).select
           + QStringLiteral(",d.u_name,a.a_name,a.gl_djh2,a.ls_note,a.kh_sn,a.ck_sn,a.u_sn "
                          "from jxc_xsd a,jxc_khxx b,jxc_ckxx c,jxc_user d "
                          "where a.kh_sn=b.kh_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.ls_dhbz=0")
           + docPendingFilter(spddKind(), customerText, keyText, params) + QStringLiteral(" order by a.id desc");
}

QString orderPendingLinesSql()
{
    // t_zp is appended to the goods name. Without coalesce a null t_zp would make the whole name
    // null, as concatenation with NULL gives NULL. The caller binds the order number.
    return QStringLiteral("select a.id,a.gl_djh,a.g_sn,b.g_name || coalesce(a.t_zp,'') as g_name,b.gg_name,b.color_name,a.dw_name,a.ls_dzl,"
                          "a.ls_lsj,a.ls_dj,a.ls_sl,a.ls_je,a.ls_tax,a.ls_taxdj,a.ls_taxje,a.ls_zje,b.g_iscf,a.t_ph,"
                          "a.t_scrq,a.t_yxq,a.t_mjph,a.t_cfsm,a.ls_xm,a.ls_cardno "
                          "from jxc_xssp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id");
}

void updateOrderAmounts(const QString& djh) { recomputeSaleAmounts(spddKind(), djh); }

void changeOrderHeader(const QString& djh, const QString& date, const QString& khSn)
{
    // The same number is passed twice because an order keeps its number on a new date, and the
    // callback ignores its second argument. The condition ls_status=0 leaves the header of an
    // approved order unchanged.
    docRedatePending(spddKind(), djh, djh, date, [&](const QString& old, const QString&) {
        execSql(QStringLiteral("update jxc_xsd set ls_xsrq=?, kh_sn=? where gl_djh=? and ls_status=0"), {s(date), s(khSn), old});
    });
}

// ---- Approved orders ----

namespace {

// header and customer are table aliases, number a full column name, so one filter serves both
// document and line lists. Values are added as the placeholders appear: from, to, the warehouse if
// given, then the key four times. A warehouse and a key together make seven.
QString approvedWhere(const QueryPeriod& r, const QString& header, const QString& customer, const QString& number, QVariantList* params)
{
    QString where = QStringLiteral(" where %1.ls_status=1 and %1.ls_xsrq>=? and %1.ls_xsrq<=?").arg(header);
    *params << r.from << r.to;
    // An empty warehouse and "-1" both mean all warehouses.
    if (!r.warehouse.isEmpty() && r.warehouse != QLatin1String("-1")) {
        where += QStringLiteral(" and %1.ck_sn=?").arg(header);
        *params << r.warehouse;
    }
    return where + keyCondition(r.key, {number, customer + QStringLiteral(".kh_name"), customer + QStringLiteral(".kh_jm"),
                                        customer + QStringLiteral(".kh_sn")},
                                params);
}

}  // namespace

PagedSelect orderApprovedDocuments(const QueryPeriod& period)
{
    PagedSelect sel;
    // The clerk is left joined, so an approved order stays listed when its u_sn has no user
    // record; a missing customer or warehouse still hides it.
    sel.select = QStringLiteral("select a.gl_djh,a.ls_xsrq,b.kh_name,c.ck_name,a.ls_yfje,a.ls_checker,a.ls_chkrq,d.u_name,a.a_name,a.ls_note "
                                "from jxc_xsd a join jxc_khxx b on a.kh_sn=b.kh_sn join jxc_ckxx c on a.ck_sn=c.ck_sn "
                                "left join jxc_user d on a.u_sn=d.u_sn");
    sel.where = approvedWhere(period, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a.gl_djh"), &sel.params);
    sel.orderBy = QStringLiteral("a.id desc");
    return sel;
}

PagedSelect orderApprovedLines(const QString& djh)
{
    // The last column shows a mark for a line whose ls_dhbz is 1 and an empty text for 0 or null.
    return documentLines(QStringLiteral("select a.g_sn,b.g_name,b.gg_name,b.color_name,a.dw_name,a.ls_lsj,a.ls_dj,a.ls_dzl,a.ls_sl,a.ls_je,a.ls_tax,"
                                        "a.ls_taxdj,a.ls_taxje,a.ls_zje,a.t_ph,a.t_yxq,a.t_scrq,a.t_mjph,"
                                        "case when a.ls_dhbz=1 then '是' else '' end as dh from jxc_xssp a join jxc_goods b on a.g_sn=b.g_sn"), djh);
}

// One row for each order line, while period, status and warehouse are tested on the header b. The
// customer too is joined through the header, so the lines of one order show the same one.
PagedSelect orderApprovedLineList(const QueryPeriod& period)
{
    PagedSelect sel;
    sel.select = QStringLiteral("select a.gl_djh,b.ls_xsrq,a.g_sn,e.g_name,a.dw_name,e.gg_name,e.color_name,a.ls_sl,a.ls_dj,a.ls_dzl,"
                                "a.ls_je,a.ls_tax,a.ls_taxdj,a.ls_taxje,a.ls_zje,f.kh_name,b.ls_checker,b.ls_chkrq,a.a_name,"
                                "a.t_ph,a.t_mjph,a.t_scrq,a.t_yxq from jxc_xssp a join jxc_xsd b on a.gl_djh=b.gl_djh "
                                "join jxc_goods e on a.g_sn=e.g_sn join jxc_khxx f on b.kh_sn=f.kh_sn");
    sel.where = approvedWhere(period, QStringLiteral("b"), QStringLiteral("f"), QStringLiteral("a.gl_djh"), &sel.params);
    // Ascending line id, so the oldest lines come first, unlike the document list, which starts
    // with the newest order.
    sel.orderBy = QStringLiteral("a.id");
    return sel;
}
