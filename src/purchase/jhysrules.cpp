/*
 * Holds the database rules of the acceptance record, from picking receipts to approval. Lines are
 * copied from approved receipts by insertReceiptLines, edited by storeJhysLine, and given a header
 * by saveJhys; until then they exist in jxc_jhyssp under their number alone. The shared document
 * functions take jhysKind, whose callbacks create the drafts of unqualified goods on approval and
 * delete them on reversal. Work on a pending record first calls docEnsurePending and rewrites the
 * header totals after the lines change, inside one transaction.
 */
#include "purchase/jhysrules.h"

#include <QDate>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/approvalquestions.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "core/values.h"

namespace {

// A null QString is bound by Qt as SQL NULL. This turns it into an empty string, so the columns
// and comparisons get text.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
// Goes into ck_in of each draft header, while ck_out is the record's own warehouse.
const QString kUnqualifiedWarehouse = QStringLiteral("100002");

// Trims before fitting, so surrounding blanks do not take up room in the column of jxc_jhyssp.
QString fit(const QString& column, const QString& text) { return fitText(QStringLiteral("jxc_jhyssp"), column, s(text).trimmed()); }

// The drafts of the register, replaced as a whole: one line per record line (zero quantities
// too), then the header summing them.
void writeDrafts(const QString& number)
{
    // Old drafts of this number go first, so writing them a second time does not double the lines.
    execSql(QStringLiteral("delete from jxc_bhgyptmp where gl_djh=?"), {number});
    execSql(QStringLiteral("delete from jxc_bhgdtmp where gl_djh=?"), {number});
    // Quantities change places here: the draft's t_sl is the record's unqualified t_sl3, and its
    // t_sl2 is the arrived t_sl. With 10 arrived, 8 qualified, t_taxdj 5 and g_zhxs 12, the draft
    // gets t_sl 2, t_sl2 10, t_zje 10 and t_zsl 24.
    execSql(QStringLiteral("insert into jxc_bhgyptmp (gl_djh,t_dj,t_sl,t_zje,t_zsl,t_sl2,t_zlbz,t_ccjy,t_bgsh,t_jhrq,t_ysrq,dw_name,"
                           "g_sptm,g_sn,g_zhxs,a_name,t_ph,t_mjph,t_scrq,t_yxq,gl_djh2) "
                           "select gl_djh,t_taxdj,t_sl3,t_sl3*t_taxdj,t_sl3*g_zhxs,t_sl,t_zlzk,t_ccbg,'',t_dhrq,t_ysrq,dw_name,"
                           "g_sptm,g_sn,g_zhxs,a_name,t_ph,t_mjph,t_scrq,t_yxq,gl_djh2 from jxc_jhyssp where gl_djh=? order by id"),
            {number});
    // Must follow the line insert, because both sums read the draft lines just written. The
    // header's t_zsl adds up t_sl, not the lines' t_zsl.
    execSql(QStringLiteral("insert into jxc_bhgdtmp (gl_djh,t_rq,ghs_sn,a_name,ck_out,ck_in,t_zsl,t_yfje,t_status,t_checker,t_chkrq) "
                           "select h.gl_djh,h.t_rq,h.ghs_sn,h.a_name,h.ck_sn,?,"
                           "coalesce((select sum(t_sl) from jxc_bhgyptmp where gl_djh=h.gl_djh),0),"
                           "coalesce((select sum(t_zje) from jxc_bhgyptmp where gl_djh=h.gl_djh),0),0,'','' "
                           "from jxc_jhysd h where h.gl_djh=?"),
            {kUnqualifiedWarehouse, number});
}

void deleteDrafts(const QString& number)
{
    execSql(QStringLiteral("delete from jxc_bhgyptmp where gl_djh=?"), {number});
    execSql(QStringLiteral("delete from jxc_bhgdtmp where gl_djh=?"), {number});
}

// An invalid variant means no row came back, so one line with t_sl3 above 0 is enough for true.
bool hasUnqualified(const QString& number)
{
    return getSqlVariant(QStringLiteral("select 1 from jxc_jhyssp where t_sl3>0 and gl_djh=? limit 1"), {number}).isValid();
}

// Builds the marks for an "in" list: 3 gives "?,?,?". 0 gives an empty text and so an empty "in
// ()", which is why the copy functions return early when no receipts are given.
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// Replaces the record's lines from these receipts with fresh copies. Edits made to those lines
// before are lost, and lines from other receipts are untouched. It opens no transaction, so the
// caller must keep the delete and the insert together.
int insertReceiptLines(const QString& number, const QStringList& receipts, const QString& inspector)
{
    QVariantList del{number};
    for (const QString& r : receipts)
        del << r;
    execSql(QStringLiteral("delete from jxc_jhyssp where gl_djh=? and gl_djh2 in (%1)").arg(placeholders(receipts.size())), del);
    // The order follows the question marks of the select: record number, t_ccbg, t_zlzk, t_ysjl,
    // t_ysr, t_ysrq, a_name, then the receipt numbers. A new line starts as fully arrived and
    // fully qualified: a receipt quantity of 10 gives t_sl 10, t_sl2 10 and t_sl3 0.
    QVariantList ins{number, QStringLiteral("有出厂报告"), QStringLiteral("良好"), QStringLiteral("验收合格"),
                     fit(QStringLiteral("t_ysr"), inspector), today(), s(adminName)};
    for (const QString& r : receipts)
        ins << r;
    // Only receipts still approved give lines: one taken back meanwhile is no source any more.
    return execSql(QStringLiteral("insert into jxc_jhyssp (gl_djh,t_dj,t_sl,t_sl2,t_sl3,t_je,t_tax,t_taxdj,t_taxje,t_zje,t_zsl,t_zsl2,"
                                  "t_zsl3,t_dzl,t_dhrq,t_ccbg,t_zlzk,t_ysjl,t_ysr,t_ysrq,dw_name,g_sptm,g_sn,g_zhxs,a_name,gl_djh2,"
                                  "t_ph,t_mjph,t_scrq,t_yxq,id2) "
                                  "select ?,a.jh_dj,a.jh_sl,a.jh_sl,0,a.jh_je,a.jh_tax,a.jh_taxdj,a.jh_taxje,a.jh_zje,a.jh_zsl,a.jh_zsl,"
                                  "0,1,b.j_jhrq,?,?,?,?,?,a.dw_name,a.g_sptm,a.g_sn,a.g_zhxs,?,a.j_sn,a.t_ph,a.t_mjph,a.t_scrq,a.t_yxq,a.id2 "
                                  "from jxc_jhsp a,jxc_jhd b where a.j_sn=b.j_sn and b.j_status=1 and b.j_sn in (%1) order by b.j_sn,a.id")
                       .arg(placeholders(receipts.size())),
                   ins);
}

bool parseNumber(const QString& text, double* value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

const DocKind& jhysKind()
{
    // Built once on first use. The notice callback calls jhysKind itself, which works because it
    // runs later; calling it while this object is being initialised would be undefined behaviour.
    static const DocKind kind{
        .prefix = QStringLiteral("JY"),
        .docWord = QStringLiteral("药品验收单"),
        .header = QStringLiteral("jxc_jhysd"),
        .lines = QStringLiteral("jxc_jhyssp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("t_status"),
        .checker = QStringLiteral("t_checker"),
        .checkDate = QStringLiteral("t_chkrq"),
        .lineTotal = QStringLiteral("t_zje"),
        .head = {.date = QStringLiteral("t_rq"), .partner = QStringLiteral("ghs_sn"), .handler = {}, .total = QStringLiteral("t_yfje")},
        .partner = DocPartner::Supplier,
        .rightGroup = QStringLiteral("cggl"),
        .rightDigit = 14,
        .pendingDigit = 15,
        .unapproveDigit = 15,
        .entryTag = QStringLiteral("cgjs"),
        .print = {.base = QStringLiteral("jhysd"), .variables = QStringLiteral("jhysd")},
        // Nothing is booked, so no stocktake stands in the way.
        .posting = {.barrier = [](const QString&) { return QStringLiteral("ok"); },
                    .notice = [](const QString& n) { return alsoAsking({}, untracedLinesQuestion(jhysKind(), n)); },
                    .post =
                        [](const QString& n, const DocApproval*) {
                            writeLog(QStringLiteral("增加已审核药品验收单") + n);
                            // A record without unqualified quantities gets no draft at all. Once
                            // one line has some, writeDrafts copies every line.
                            if (hasUnqualified(n))
                                writeDrafts(n);
                        },
                    .reverse =
                        [](const QString& n) {
                            writeLog(QStringLiteral("取消审核进货药品验收单") + n);
                            // Needs no check for drafts, since the deletes simply match nothing
                            // when approval created none.
                            deleteDrafts(n);
                        }},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“进货药品验收登记表”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的验收单，可以在“待审核验收\r\n\r\n"
                                      "单”面板中，进行修改及审核操作！"),
    };
    return kind;
}

QString jhysReceiptListSql(const QString& ghsSn, const QString& ckSn, const QString& from, const QString& to, const QString& key,
                           QVariantList* params)
{
    // The values are bound in the order of the question marks, warehouse before supplier, which is
    // the reverse of the arguments.
    params->clear();
    *params << s(ckSn) << s(ghsSn) << s(from) << s(to);
    // The accepted mark looks only for lines naming the receipt and not for a header, so lines of
    // an entry not yet saved count too. The dates are compared as yyyy-MM-dd text, which sorts
    // like the dates themselves, and both ends are included. The inner joins drop a receipt whose
    // supplier, user or warehouse row is missing.
    QString sql = QStringLiteral(
        "select a.j_sn,a.j_jhrq,b.ghs_name,d.ck_name,a.j_yfje,a.j_sfje,a.j_checker,a.j_chkrq,c.u_name,a.a_name,a.j_note,"
        "case when exists (select 1 from jxc_jhyssp y where y.gl_djh2=a.j_sn) then '已验收' else '' end as accepted "
        "from jxc_jhd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d where a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn "
        "and a.j_status=1 and a.ck_sn=? and a.ghs_sn=? and a.j_jhrq>=? and a.j_jhrq<=?");
    const QString k = key.trimmed();
    if (!k.isEmpty()) {
        const QString pattern = likeContains(k);
        // The parentheses keep the "or" parts from bypassing the status, warehouse and date
        // conditions. The pattern is bound three times, once per column.
        sql += QStringLiteral(" and (a.j_sn like ? escape '\\' or a.j_sn2 like ? escape '\\' or a.j_note like ? escape '\\')");
        *params << pattern << pattern << pattern;
    }
    return sql + QStringLiteral(" order by a.j_jhrq desc,a.j_sn desc");
}

QString jhysReceiptLinesSql()
{
    return QStringLiteral("select a.g_sn,b.g_name,a.dw_name,a.jh_taxdj,a.jh_zje,a.jh_sl,b.gg_name,b.color_name,a.t_ph,a.t_scrq,a.t_yxq,"
                          "a.t_mjph from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.j_sn=? order by a.id");
}

QString copyReceiptsToEntry(const QString& shown, const QString& date, const QStringList& receipts, const QString& inspector)
{
    if (receipts.isEmpty())
        return shown;
    // docAddLines hands the callback the number to write under, so the lines must use that one and
    // not shown.
    return docAddLines(jhysKind(), shown, date, [&](const QString& number) { insertReceiptLines(number, receipts, inspector); });
}

void copyReceiptsToPending(const QString& number, const QStringList& receipts, const QString& inspector)
{
    if (receipts.isEmpty())
        return;
    // The pending check comes before the lines are touched, and the totals come last because they
    // are summed from the new lines.
    runInTransaction([&] {
        docEnsurePending(jhysKind(), number);
        insertReceiptLines(number, receipts, inspector);
        updateJhysTotals(number);
    });
}

// The left joins keep the line readable when its goods or receipt line is gone. The receipt line
// is matched by receipt number and id2 together.
JhysLine readJhysLine(qint64 id)
{
    JhysLine l;
    QSqlQuery& q = openSelect(
        QStringLiteral("select a.g_sn,b.g_name,b.gg_name,a.dw_name,b.g_sccs,b.color_name,b.g_bz,c.jh_sl,c.id,a.t_sl,a.t_sl2,a.t_ysr,"
                       "a.t_zlzk,a.t_ccbg,a.t_ysjl,a.t_dhrq,a.t_ysrq from jxc_jhyssp a left join jxc_goods b on a.g_sn=b.g_sn "
                       "left join jxc_jhsp c on c.j_sn=a.gl_djh2 and c.id2=a.id2 where a.id=?"),
        {id});
    if (q.next()) {
        l.found = true;
        l.gSn = sqlText(q.value(0));
        l.gName = sqlText(q.value(1));
        l.ggName = sqlText(q.value(2));
        l.unit = sqlText(q.value(3));
        l.maker = sqlText(q.value(4));
        l.regNo = sqlText(q.value(5));
        l.remark = sqlText(q.value(6));
        l.receiptQuantity = q.value(7).toDouble();
        l.receiptFound = !q.value(8).isNull();
        l.arrived = q.value(9).toDouble();
        l.qualified = q.value(10).toDouble();
        l.inspector = sqlText(q.value(11));
        l.quality = sqlText(q.value(12));
        l.report = sqlText(q.value(13));
        l.conclusion = sqlText(q.value(14));
        l.arrivalDate = sqlText(q.value(15));
        l.acceptDate = sqlText(q.value(16));
    }
    q.finish();
    return l;
}

// Checks the typed numbers first, without the database, then the rest inside a transaction. An
// empty result means stored; any other text is the reason for refusing.
QString storeJhysLine(qint64 id, const JhysLineEdit& e, const QString& pendingNumber)
{
    double a = 0, q = 0;
    if (!parseNumber(e.arrived, &a))
        return QStringLiteral("到货数量必须是数字，重新输入！");
    if (!parseNumber(e.qualified, &q))
        return QStringLiteral("合格数量必须是数字，重新输入！");
    if (a <= 0)
        return QStringLiteral("到货数量不能为0，重新输入！");
    if (q < 0)
        return QStringLiteral("合格数量不能为负数，重新输入！");
    QString refusal;
    try {
        runInTransaction([&] {
            if (!pendingNumber.isEmpty())
                docEnsurePending(jhysKind(), pendingNumber);
            // Read again here, so the limits use the receipt quantity of this moment and not the
            // one the editor showed when it opened.
            const JhysLine line = readJhysLine(id);
            if (!line.found) {
                refusal = QStringLiteral("该验收商品已不存在，请刷新后再操作！");
                return;
            }
            if (!line.receiptFound) {
                refusal = QStringLiteral("进货单中的该商品已不存在，不能修改！");
                return;
            }
            // The 1e-9 absorbs binary rounding of doubles. With a receipt of 10, an arrival of 10
            // passes and 10.01 is refused.
            if (a > line.receiptQuantity + 1e-9) {
                refusal = QStringLiteral("到货数量不能超过进货数量！");
                return;
            }
            if (a < q - 1e-9) {
                refusal = QStringLiteral("合格数量不能超过到货数量！");
                return;
            }
            // The values follow the question marks, so a, q and a - q come round again for the
            // amounts and the converted quantities. With 10 arrived, 8 qualified, t_taxdj 5 and
            // g_zhxs 12: t_sl 10, t_sl2 8, t_sl3 2, t_zje 50, t_zsl 120, t_zsl2 96, t_zsl3 24.
            // Amounts follow the arrived quantity, not the qualified one.
            docWriteLine(jhysKind(), id, pendingNumber,
                         QStringLiteral("t_sl=?,t_sl2=?,t_sl3=?,t_ysr=?,t_zlzk=?,t_ccbg=?,t_ysjl=?,t_dhrq=?,t_ysrq=?,t_je=?*t_dj,"
                                        "t_zje=?*t_taxdj,t_zsl=?*g_zhxs,t_zsl2=?*g_zhxs,t_zsl3=?*g_zhxs"),
                         {roundStored(a), roundStored(q), roundStored(a - q), fit(QStringLiteral("t_ysr"), e.inspector),
                          fit(QStringLiteral("t_zlzk"), e.quality), fit(QStringLiteral("t_ccbg"), e.report),
                          fit(QStringLiteral("t_ysjl"), e.conclusion), s(e.arrivalDate), s(e.acceptDate), roundStored(a), roundStored(a),
                          roundStored(a), roundStored(q), roundStored(a - q)});
            // The entry has no header yet, so only a pending record has totals to bring up to
            // date.
            if (!pendingNumber.isEmpty())
                updateJhysTotals(pendingNumber);
        });
    } catch (const DbError& err) {
        // A database error raised in the transaction reaches the user the same way as a refusal.
        return err.message();
    }
    return refusal;
}

QString saveJhys(const QString& shown, const EntryFigures& seen, const JhysHeader& h, bool approveNow)
{
    // Takes its number as an argument, because docSave settles under which number the entry is
    // stored. The totals are summed from the stored lines, not taken from the window.
    auto writeHeader = [&](const QString& number) {
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(sum(t_sl),0),coalesce(sum(t_zje),0) from jxc_jhyssp where gl_djh=?"),
                                  {number});
        double zsl = 0, zje = 0;
        if (q.next()) {
            zsl = q.value(0).toDouble();
            zje = q.value(1).toDouble();
        }
        // The query is held by reference, so its values are copied out and it is finished before
        // the insert runs.
        q.finish();
        // The header starts as pending with a blank checker even when approval follows at once;
        // that step is left to approveOnSaving.
        insertRow(QStringLiteral("jxc_jhysd"), {{"gl_djh", number},
                                               {"ghs_sn", s(h.ghsSn)},
                                               {"ck_sn", s(h.ckSn)},
                                               {"t_rq", s(h.date)},
                                               {"t_zsl", roundStored(zsl)},
                                               {"t_yfje", roundStored(zje)},
                                               {"a_name", s(adminName)},
                                               {"t_status", 0},
                                               {"t_checker", QStringLiteral("")},
                                               {"t_chkrq", QStringLiteral("")}});
    };
    // Stays an empty function when the record is only to be saved as pending.
    std::function<void(const QString&)> approve;
    if (approveNow)
        approve = [](const QString& number) { approveOnSaving(jhysKind(), number); };
    return docSave(jhysKind(), shown, h.date, seen, writeHeader, approve);
}

QString jhysPendingListSql(const QString&, const QString& keyText, QVariantList* params)
{
    params->clear();
    QString sql = QStringLiteral("select a.gl_djh,a.t_rq,a.t_zsl,a.t_yfje,b.ghs_name,c.ck_name,a.a_name,a.ghs_sn,a.ck_sn "
                                 "from jxc_jhysd a,jxc_ghsxx b,jxc_ckxx c where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.t_status=0");
    // Adds its bound values to params, which is why the list was cleared above. An empty condition
    // adds nothing, and all pending records with a matching supplier and warehouse are listed.
    const QString cond = containsAnyCondition({QStringLiteral("b.ghs_name"), QStringLiteral("b.ghs_jm"), QStringLiteral("b.ghs_sn"),
                                               QStringLiteral("a.gl_djh")},
                                              keyText.trimmed(), *params);
    if (!cond.isEmpty())
        sql += QStringLiteral(" and ") + cond;
    return sql + QStringLiteral(" order by a.id desc");
}

// The last column, a.id, is the key by which readJhysLine and storeJhysLine find a line.
QString jhysPendingLinesSql()
{
    return QStringLiteral("select a.g_sn,b.g_name,a.dw_name,a.t_sl,a.t_sl2,a.t_sl3,a.t_dhrq,a.t_ccbg,a.t_zlzk,a.t_ysjl,a.t_ysr,a.t_ysrq,"
                          "a.t_taxdj,a.t_zje,b.gg_name,b.g_yjlx,b.color_name,a.gl_djh2,a.t_ph,a.t_mjph,a.t_scrq,a.t_yxq,a.id "
                          "from jxc_jhyssp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id");
}

// Lines with g_sn '00000000' stay out of both sums. coalesce writes 0 when no lines are left,
// where sum alone would give NULL.
void updateJhysTotals(const QString& number)
{
    execSql(QStringLiteral("update jxc_jhysd set t_yfje=coalesce((select sum(t_zje) from jxc_jhyssp where g_sn<>'00000000' and gl_djh=?),0),"
                           "t_zsl=coalesce((select sum(t_sl) from jxc_jhyssp where g_sn<>'00000000' and gl_djh=?),0) where gl_djh=?"),
            {number, number, number});
}

QString redatePendingJhys(const QString& oldNumber, const QString& shown, const QString& date)
{
    // The callback rewrites the header row only. The t_status=0 condition means a record approved
    // meanwhile is not matched.
    return docRedatePending(jhysKind(), oldNumber, shown, date, [&](const QString& from, const QString& to) {
        execSql(QStringLiteral("update jxc_jhysd set gl_djh=?, t_rq=? where gl_djh=? and t_status=0"), {to, date, from});
    });
}

// Looks for the draft header itself, so it has to be asked after approval has run its post step.
QString jhysDraftNotice(const QString& number)
{
    if (!getSqlVariant(QStringLiteral("select 1 from jxc_bhgdtmp where gl_djh=? limit 1"), {number}).isValid())
        return {};
    return QStringLiteral("出现不合格商品，将生成不合格药品登记表草稿，\r\n\r\n可以在不合格药品登记单中选择，并审核。");
}
