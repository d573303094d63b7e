/*
 * Keeps the data side of drug-loss approval sheets: checks, writes and the SELECTs behind the
 * lists. Goods are staged in the basket table jxc_tempspxf2, moved by insertBasket() to lines in
 * jxc_bsspsp, and get their header in jxc_bsspd when saveBssp() runs. A header starts with status
 * 0, and the approved lists read status 1. The shared document routines (docSave, docAddLines,
 * docWriteLine and others) learn table and column names from bsspKind(). The checks write nothing
 * and the writers don't repeat the checks, so callers run bsspSaveRefusal() and bsspLineCheck()
 * first.
 */
#include "gsp/bssprules.h"

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dberror.h"

namespace {

// Qt binds a null QString as SQL NULL, and a comparison with NULL matches no row. Turning null
// into empty text keeps the batch conditions working and stores '' instead of NULL.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Stored batch numbers and those used for searching both pass through here. If one side skipped
// the trimming, filtering or cutting to the column's width, a line could no longer be matched with
// its own batch.
QString batchText(const QString& text, const QString& column)
{
    return fitText(QStringLiteral("jxc_bsspsp"), column, filterStr(text.trimmed()));
}

// Moves the current operator's basket under `number` and returns the result of the insert, not of
// the delete. The two select lists pair by position: the staged t_txt1 becomes t_bhgyy, for
// instance. Ordering by id keeps the picking order in the new lines. Both statements belong in one
// transaction, or a failure between them leaves the goods in the sheet and in the basket.
int insertBasket(const QString& number)
{
    const int n = execSql(QStringLiteral("insert into jxc_bsspsp (gl_djh,t_dj,t_sl,t_zje,t_bhgyy,ghs_sn,g_sn,a_name,t_ph,t_mjph,t_scrq,t_yxq) "
                                         "select ?,ts_dj,ts_sl,ts_zje,t_txt1,ghs_sn,g_sn,a_name,t_ph,t_mjph,t_scrq,t_yxq "
                                         "from jxc_tempspxf2 where ") + basketRows() + QStringLiteral(" order by id"),
                          QVariantList{number} + basketOwner());
    // Uses the same condition as the insert, so the rows removed are the ones just copied. Rows
    // left behind would be copied again with the next pick.
    execSql(QStringLiteral("delete from jxc_tempspxf2 where ") + basketRows(), basketOwner());
    return n;
}

// The batch's own columns in the order the batch conditions bind them.
QVariantList batchKey(const QString& gSn, const BsspLineValues& v)
{
    // The order has to follow the placeholders of kSameBatch: goods, batch, expiry, sterilisation
    // batch, production date. Swapping two of them raises no SQL error, it just compares the wrong
    // columns.
    return {gSn, batchText(v.ph, QStringLiteral("t_ph")), s(v.yxq), batchText(v.mjph, QStringLiteral("t_mjph")), s(v.scrq)};
}

// A batch is identified by all five columns together. coalesce makes a NULL column equal to empty
// text, so a line without a production date still finds a stock row where that date is NULL.
const QString kSameBatch = QStringLiteral("g_sn=? and coalesce(t_ph,'')=? and coalesce(t_yxq,'')=? and coalesce(t_mjph,'')=? "
                                          "and coalesce(t_scrq,'')=?");

}  // namespace

// Built at the first call and kept for the program's life, so callers may hold the reference.
// Adding a line column needs no change here, but a renamed table, number, status or total column
// has to be changed here as well as in the SQL below.
const DocKind& bsspKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("BP"),
        .docWord = QStringLiteral("药品报损审批单"),
        .header = QStringLiteral("jxc_bsspd"),
        .lines = QStringLiteral("jxc_bsspsp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("t_status"),
        .checker = QStringLiteral("t_checker"),
        .checkDate = QStringLiteral("t_chkrq"),
        .lineTotal = QStringLiteral("t_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.date = QStringLiteral("t_rq"), .partner = {}, .total = QStringLiteral("t_yfje")},
        .partner = DocPartner::None,
        .rightGroup = QStringLiteral("kcgl"),
        .rightDigit = 13,
        .pendingDigit = 14,
        .unapproveDigit = 14,
        .entryTag = QStringLiteral("bssp"),
        .print = {.base = QStringLiteral("bsspd")},
        // A quality record: approval switches the status and leaves no log row; taking it back
        // is logged. An import into a loss does not hold the sheet.
        .posting = {.barrier = [](const QString&) { return QStringLiteral("ok"); },
                    .post = [](const QString&, const DocApproval*) {},
                    .reverse = [](const QString& number) { writeLog(QStringLiteral("取消审核药品报损审批单") + number); }},
        .approvedHint = QStringLiteral("审核后的报损审批单可以在“药品报损审批表”中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的报损审批单，可以在“待审核报损审批表”\r\n\r\n"
                                      "中进行修改及审核操作！"),
    };
    return kind;
}

// Returns the first refusal only. A handler of nothing but spaces counts as missing.
QString bsspSaveRefusal(int lineCount, const QString& handlerText)
{
    if (lineCount <= 0)
        return QStringLiteral("单据中没有业务发生！");
    if (handlerText.trimmed().isEmpty())
        return QStringLiteral("请选择经办人！");
    return {};
}

// Leaves the transaction and the numbering to docSave() and hands it two callbacks: one inserts
// the header under the final number, the other approves. `seen` is passed on untouched; the
// header's totals don't come from it.
QString saveBssp(const QString& shown, const EntryFigures& seen, const BsspHeader& h, bool approveNow)
{
    auto writeHeader = [&](const QString& number) {
        // The totals are summed from the stored lines. The lines must therefore already carry
        // `number` when docSave() calls this, otherwise the sums are 0.
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(sum(t_sl),0),coalesce(sum(t_zje),0) from jxc_bsspsp where gl_djh=?"), {number});
        double zsl = 0, zje = 0;
        if (q.next()) {
            zsl = q.value(0).toDouble();
            zje = q.value(1).toDouble();
        }
        // Both sums are copied out by now; the result set is released before the insert runs.
        q.finish();
        const QString t = QStringLiteral("jxc_bsspd");
        // Opinions and the reason are typed freely, so they are trimmed and filtered before being
        // cut to the column's width. Signer names are only cut, which keeps them as they were
        // given.
        auto text = [&](const char* column, const QString& value) { return fitText(t, QLatin1String(column), filterStr(value.trimmed())); };
        auto name = [&](const char* column, const QString& value) { return fitText(t, QLatin1String(column), s(value)); };
        // The header goes in as pending, with empty checker and check date, even when it is to be
        // approved at once. Approval is a separate step on an existing row.
        insertRow(t, {{"gl_djh", number},
                      {"t_rq", s(h.date)},
                      {"ck_sn", s(h.ckSn)},
                      {"t_zsl", roundStored(zsl)},
                      {"t_yfje", roundStored(zje)},
                      {"a_name", s(adminName)},
                      {"t_bsyy", text("t_bsyy", h.reason)},
                      {"t_yjyj", text("t_yjyj", h.yjyj)},
                      {"t_yjr", name("t_yjr", h.yjr)},
                      {"t_yjrq", s(h.yjrq)},
                      {"t_zlyj", text("t_zlyj", h.zlyj)},
                      {"t_zlr", name("t_zlr", h.zlr)},
                      {"t_zlrq", s(h.zlrq)},
                      {"t_glyj", text("t_glyj", h.glyj)},
                      {"t_glr", name("t_glr", h.glr)},
                      {"t_glrq", s(h.glrq)},
                      {"t_jlyj", text("t_jlyj", h.jlyj)},
                      {"t_jlr", name("t_jlr", h.jlr)},
                      {"t_jlrq", s(h.jlrq)},
                      {"t_status", 0},
                      {"t_checker", QStringLiteral("")},
                      {"t_chkrq", QStringLiteral("")},
                      {"u_sn", s(h.uSn)}});
    };
    // Stays an empty function unless approval was asked for, which leaves the sheet pending.
    std::function<void(const QString&)> approve;
    if (approveNow)
        approve = [](const QString& number) { approveOnSaving(bsspKind(), number); };
    return docSave(bsspKind(), shown, h.date, seen, writeHeader, approve);
}

// Returns an invalid QVariant for an unknown batch and a number, possibly 0, for a known one.
// Several stock rows of one batch are added up: 5 and 3 give 8.
QVariant bsspBatchStock(const QString& gSn, const QString& ckSn, const BsspLineValues& v)
{
    QVariantList params{s(ckSn)};
    params << batchKey(gSn, v);
    // Existence needs its own query: the coalesced sum below gives 0 both for no rows and for a
    // batch that is used up, and bsspLineCheck() answers those two cases differently.
    if (!getSqlVariant(QStringLiteral("select 1 from jxc_tkc where ck_sn=? and ") + kSameBatch + QStringLiteral(" limit 1"), params).isValid())
        return {};
    return getSqlValue(QStringLiteral("select coalesce(sum(t_sl),0) from jxc_tkc where ck_sn=? and ") + kSameBatch, params).toDouble();
}

// The edited line is left out by its id, since its old quantity is about to be replaced. With 4
// stored on it and 6 on another line, the claim is 6, not 10. A new basket row has id 0 and so
// excludes nothing stored.
double bsspClaimed(const QString& gSn, const BsspLineTarget& t, const BsspLineValues& v)
{
    QVariantList params = batchKey(gSn, v);
    params << t.id;
    // Sheet lines count only against lines of the same number. A null number is bound as empty
    // text, because gl_djh=NULL would match nothing and the claim would come out as 0.
    if (t.target == LineTarget::EntryLine || t.target == LineTarget::PendingLine) {
        params << s(t.number);
        return getSqlValue(QStringLiteral("select coalesce(sum(t_sl),0) from jxc_bsspsp where ") + kSameBatch
                               + QStringLiteral(" and id<>? and gl_djh=?"),
                           params)
            .toDouble();
    }
    // Every operator's basket: goods being picked at another station count too.
    return getSqlValue(QStringLiteral("select coalesce(sum(ts_sl),0) from jxc_tempspxf2 where ") + kSameBatch + QStringLiteral(" and id<>?"),
                       params)
        .toDouble();
}

// Runs from the cheapest test to the stock queries and stops at the first result. With 10 in stock
// and 4 claimed elsewhere, a quantity of 6 passes, while 7 is refused or, with csKc on, asked
// about.
RuleCheck bsspLineCheck(const QString& gSn, const QString& ckSn, const BsspLineTarget& t, const BsspLineValues& v, const QStringList& agreed)
{
    // A negative quantity would become a loss line that adds stock.
    if (v.quantity <= 0)
        return RuleCheck::refused(QStringLiteral("数量不能为0或负数，重新输入！"));
    // Without a batch number there is no batch to compare with, so neither existence nor stock is
    // tested.
    if (filterStr(v.ph.trimmed()).isEmpty())
        return RuleCheck::pass();
    const QVariant stock = bsspBatchStock(gSn, ckSn, v);
    if (!stock.isValid())
        return RuleCheck::refused(QStringLiteral("批号不存在或批号与有效期不匹配！"));
    // The small margin absorbs binary rounding: 0.1 + 0.2 is slightly more than 0.3 as doubles and
    // would otherwise be reported as short of stock.
    if (v.quantity + bsspClaimed(gSn, t, v) <= stock.toDouble() + 1e-9)
        return RuleCheck::pass();
    const QString head = QStringLiteral("当前仓库中商品‘") + gSn + QStringLiteral("’库存不足，\r\n\r\n");
    if (!isTrue(csKc))
        return RuleCheck::refused(head + QStringLiteral("不能出库。"));
    const QString question = head + QStringLiteral("出库将会出现负库存，是否继续？");
    // Consent is recognised by the exact question text, so the caller repeats the check with the
    // answered question in `agreed`. The text holds the goods code, hence a yes for one article
    // doesn't cover another.
    return agreed.contains(question) ? RuleCheck::pass() : RuleCheck::ask(question, Prompt::Answer::No);
}

void writeBsspLine(const QString& gSn, const BsspLineTarget& t, const BsspLineValues& v)
{
    // Rounded once from the unrounded product. It can therefore differ in the last digit from the
    // stored price times the stored quantity.
    const double amount = roundStored(v.quantity * v.price);
    const QString ph = batchText(v.ph, QStringLiteral("t_ph")), mjph = batchText(v.mjph, QStringLiteral("t_mjph"));
    switch (t.target) {
    case LineTarget::EntryLine:
    case LineTarget::PendingLine:
        // Line and header totals change together or not at all; the lists would otherwise show a
        // sheet whose total disagrees with its lines.
        runInTransaction([&] {
            const bool pending = t.target == LineTarget::PendingLine;
            // The nine values pair by position with the SET list. An entry line passes a null
            // number, a pending line its sheet's number.
            docWriteLine(bsspKind(), t.id, pending ? t.number : QString(), QStringLiteral("t_dj=?,t_sl=?,t_zje=?,t_yxq=?,t_ph=?,t_mjph=?,t_scrq=?,t_bhgyy=?,ghs_sn=?"),
                         {roundStored(v.price), roundStored(v.quantity), amount, s(v.yxq), ph, mjph, s(v.scrq),
                          fitText(QStringLiteral("jxc_bsspsp"), QStringLiteral("t_bhgyy"), s(v.reason)), s(v.ghsSn)});
            // An entry line has no header to refresh yet: saveBssp() sums the lines when it writes
            // one.
            if (pending)
                updateBsspTotals(t.number);
        });
        return;
    case LineTarget::BasketRow:
    case LineTarget::NewBasketRow: {
        // The reason is staged in t_txt1, narrower than the line's column.
        const QString reason = fitText(QStringLiteral("jxc_tempspxf2"), QStringLiteral("t_txt1"), s(v.reason));
        // An existing row keeps its goods code: the update leaves g_sn alone, and only the insert
        // below sets it.
        if (t.target == LineTarget::BasketRow) {
            execSql(QStringLiteral("update jxc_tempspxf2 set ts_dj=?,ts_sl=?,ts_zje=?,t_yxq=?,t_ph=?,t_mjph=?,t_scrq=?,t_txt1=?,ghs_sn=? where id=?"),
                    {roundStored(v.price), roundStored(v.quantity), amount, s(v.yxq), ph, mjph, s(v.scrq), reason, s(v.ghsSn), t.id});
            return;
        }
        insertRow(QStringLiteral("jxc_tempspxf2"), basketRow({{"g_sn", gSn},
                                                    {"ts_dj", roundStored(v.price)},
                                                    {"ts_sl", roundStored(v.quantity)},
                                                    {"ts_zje", amount},
                                                    {"t_yxq", s(v.yxq)},
                                                    {"t_ph", ph},
                                                    {"t_mjph", mjph},
                                                    {"t_scrq", s(v.scrq)},
                                                    {"t_zp", QStringLiteral("")},
                                                    {"t_txt1", reason},
                                                    {"ghs_sn", s(v.ghsSn)}}));
        return;
    }
    }
}

// Text and parameters grow side by side, since the placeholders are positional. The warehouse
// comes first because its ? stands in the join, ahead of the WHERE conditions. A new condition
// must append its value at the same point as its text.
BsspGoodsQuery bsspPickerGoodsQuery(const QString& ckSn, const QString& classSn, const QString& search)
{
    BsspGoodsQuery q;
    q.sql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_pjjj,k.kc_sl,a.g_sccs,a.g_jm from jxc_goods a "
                           "join jxc_kcsp k on k.g_sn=a.g_sn and k.ck_sn=? where a.g_jy=0 and a.g_sn<>'00000000'");
    q.params << s(ckSn);
    if (!isTrue(csKc))
        q.sql += QStringLiteral(" and k.kc_sl>0");
    // Null means no class filter, whereas an empty but non-null text does filter, for goods whose
    // class is empty.
    if (!classSn.isNull()) {
        q.sql += QStringLiteral(" and a.gc_sn=?");
        q.params << classSn;
    }
    // The condition helper gets q.params to add its own search values, so it has to be called
    // after the class value has been appended.
    if (const QString key = search.trimmed().toUpper(); !key.isEmpty())
        q.sql += QStringLiteral(" and ")
                 + containsAnyCondition({QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_sn"), QStringLiteral("a.gg_name")},
                                        key, q.params);
    // The goods code breaks ties between equal g_cgpl values and keeps the order stable.
    q.sql += QStringLiteral(" order by a.g_cgpl desc, a.g_sn");
    return q;
}

int copyBsspBasket(const QString& number)
{
    int copied = 0;
    runInTransaction([&] {
        // Comes before the insert and inside the transaction, so the sheet's state is tested
        // before the basket is touched. The totals come last because they read the lines just
        // added.
        docEnsurePending(bsspKind(), number);
        copied = insertBasket(number);
        updateBsspTotals(number);
    });
    return copied;
}

// docAddLines() settles the number and passes it to the callback; the caller gets it back and has
// to go on with it, as it may differ from `shown`. `copied` may be null when the count isn't
// wanted.
QString copyBsspBasketToEntry(const QString& shown, const QString& date, int* copied)
{
    int n = 0;
    const QString number = docAddLines(bsspKind(), shown, date, [&](const QString& djh) { n = insertBasket(djh); });
    if (copied)
        *copied = n;
    return number;
}

QString bsspPendingListSql(const QString&, const QString& keyText, QVariantList* params)
{
    // The caller's list is emptied first: values left from an earlier search would shift the
    // positional binding.
    params->clear();
    QString sql = QStringLiteral("select a.gl_djh,a.t_rq,b.ck_name,c.u_name,a.t_zsl,a.t_yfje,a.t_bsyy,a.t_yjyj,a.t_zlyj,a.t_glyj,a.t_jlyj,"
                                 "a.a_name,a.ck_sn from jxc_bsspd a left join jxc_ckxx b on b.ck_sn=a.ck_sn "
                                 "left join jxc_user c on c.u_sn=a.u_sn where a.t_status=0");
    if (const QString key = filterStr(keyText.trimmed()); !key.isEmpty()) {
        sql += QStringLiteral(" and a.gl_djh like ? escape '\\'");
        *params << likeContains(key);
    }
    return sql + QStringLiteral(" order by a.id desc");
}

QString bsspPendingLinesSql()
{
    // A line whose supplier is gone still counts: it is listed without the supplier's name.
    return QStringLiteral("select a.gl_djh,a.g_sn,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_yjlx,a.t_dj,a.t_sl,a.t_zje,a.t_bhgyy,"
                          "a.t_ph,a.t_yxq,c.ghs_name,a.id from jxc_bsspsp a join jxc_goods b on a.g_sn=b.g_sn "
                          "left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn where a.gl_djh=? order by a.id");
}

// To be called after the change to the lines and in the same transaction. The outer coalesce
// stores 0 when the last line is gone, as sum over no rows is NULL. Lines with goods code 00000000
// are left out of both sums.
void updateBsspTotals(const QString& number)
{
    execSql(QStringLiteral("update jxc_bsspd set t_yfje=coalesce((select sum(t_zje) from jxc_bsspsp where g_sn<>'00000000' and gl_djh=?),0),"
                           "t_zsl=coalesce((select sum(t_sl) from jxc_bsspsp where g_sn<>'00000000' and gl_djh=?),0) where gl_djh=?"),
            {number, number, number});
}

QString redatePendingBssp(const QString& oldNumber, const QString& shown, const QString& date)
{
    // The callback renames and redates the header row. Its status condition leaves an approved
    // sheet unchanged even if the number matches.
    return docRedatePending(bsspKind(), oldNumber, shown, date, [&](const QString& from, const QString& to) {
        execSql(QStringLiteral("update jxc_bsspd set gl_djh=?, t_rq=? where gl_djh=? and t_status=0"), {to, date, from});
    });
}

PagedSelect approvedBsspQuery(const QString& from, const QString& to, const QString& key)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.gl_djh, a.t_rq, a.t_zsl, a.t_yfje, a.t_bsyy, b.ck_name, c.u_name, a.t_yjyj, a.t_yjr, a.t_zlyj, "
                              "a.t_zlr, a.t_glyj, a.t_glr, a.t_jlyj, a.t_jlr, a.t_checker, a.t_chkrq, a.a_name from jxc_bsspd a "
                              "left join jxc_ckxx b on b.ck_sn=a.ck_sn left join jxc_user c on c.u_sn=a.u_sn");
    // Both end days are included. The key is bound even when empty, so there are three values in
    // every case.
    q.where = QStringLiteral(" where a.t_status=1 and a.t_rq>=? and a.t_rq<=? and a.gl_djh like ? escape '\\'");
    q.params << from << to << likeContains(filterStr(key.trimmed()));
    q.orderBy = QStringLiteral("a.id desc");
    return q;
}

PagedSelect bsspLinesQuery(const QString& number)
{
    PagedSelect q;
    // The left joins keep a line in the list when its goods or supplier record no longer exists;
    // the names are then NULL.
    q.select = QStringLiteral("select a.g_sn, b.g_name, b.dw_name, b.gg_name, b.g_yjlx, a.t_dj, a.t_sl, a.t_zje, a.t_bhgyy, c.ghs_name, a.id "
                              "from jxc_bsspsp a left join jxc_goods b on b.g_sn=a.g_sn left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn");
    q.where = QStringLiteral(" where a.gl_djh=?");
    q.params << number;
    q.orderBy = QStringLiteral("a.id");
    return q;
}

// The inner join to the header supplies the status and the date, so lines not yet under a saved
// header don't appear. The other joins only fetch names and can't drop a line.
PagedSelect approvedBsspLinesQuery(const QString& from, const QString& to, const QString& key)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.gl_djh, h.t_rq, a.g_sn, g.g_name, g.gg_name, g.color_name, g.g_yjlx, c.ghs_name, a.t_dj, a.t_sl, "
                              "a.t_zje, a.t_bhgyy, a.t_ph, a.t_yxq, h.t_bsyy, h.t_yjyj, h.t_yjr, h.t_yjrq, h.t_zlyj, h.t_zlr, h.t_zlrq, "
                              "h.t_glyj, h.t_glr, h.t_glrq, h.t_jlyj, h.t_jlr, h.t_jlrq, b.ck_name, u.u_name, a.id from jxc_bsspsp a "
                              "join jxc_bsspd h on h.gl_djh=a.gl_djh left join jxc_goods g on g.g_sn=a.g_sn "
                              "left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn left join jxc_ckxx b on b.ck_sn=h.ck_sn "
                              "left join jxc_user u on u.u_sn=h.u_sn");
    q.where = QStringLiteral(" where h.t_status=1 and h.t_rq>=? and h.t_rq<=? and a.gl_djh like ? escape '\\'");
    q.params << from << to << likeContains(filterStr(key.trimmed()));
    // Given without the words "order by", as in the other paged queries. The unique id gives a
    // fixed order, so a row doesn't change pages between two fetches of the same data.
    q.orderBy = QStringLiteral("a.id desc");
    return q;
}
