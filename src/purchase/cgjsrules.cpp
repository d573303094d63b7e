/*
 * Holds the database side of drug rejection notes: headers in jxc_jsd, lines in jxc_jssp and the
 * operator's basket in jxc_tempspxf2. Goods reach a note by a scanned barcode or by moving the
 * basket, and edits of lines and basket rows share one list of values. An entry has lines before
 * it has a header; saveCgjs writes the header from the sums of the stored lines. A pending note
 * already has its header, so a change to its lines must be followed by updateCgjsTotals in the
 * same transaction. cgjsKind gives the shared document functions the table and column names they
 * work with.
 */
#include "purchase/cgjsrules.h"

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"

namespace {

// Qt binds a null QString as SQL NULL; this turns it into an empty string, so that the column
// receives text.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

QString pickedTwice() { return QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"); }

// Without the auxiliary unit setting the factor is 1 whatever the unit; otherwise it converts a
// quantity in that unit, as figures does for js_zsl.
double factorOf(const QString& gSn, const QString& unit) { return isTrue(csFzdw) ? getZhxs(gSn, unit) : 1.0; }

QString expiryFrom(const QString& date, int months)
{
    return expiryByShelfLife(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")), months);
}

int shelfLife(const QString& gSn) { return getSqlValue(QStringLiteral("select g_bzq from jxc_goods where g_sn=?"), {gSn}).toInt(); }

QString fitLine(const QString& column, const QString& text) { return fitText(QStringLiteral("jxc_jssp"), column, text); }

int insertBasket(const QString& number)
{
    // Columns are matched by position, and two change their names on the way: ts_zhdj goes to
    // g_zhxs and ts_note to js_jsyy. The number is bound first because its placeholder stands in
    // the select list, ahead of those in the basket condition. Ordering by id keeps the lines in
    // the order they were picked.
    const int n = execSql(QStringLiteral("insert into jxc_jssp (gl_djh,js_dj,js_sl,js_zje,g_sn,a_name,t_yxq,t_ph,t_scrq,js_je,js_tax,js_taxdj,"
                                  "js_taxje,js_zsl,dw_name,g_sptm,js_dzl,t_mjph,g_zhxs,js_jsyy) select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,"
                                  "t_yxq,t_ph,t_scrq,ts_je,ts_tax,ts_taxdj,ts_taxje,ts_zsl,dw_name,g_sptm,ts_dzl,t_mjph,ts_zhdj,ts_note "
                                  "from jxc_tempspxf2 where ")
                              + basketRows() + QStringLiteral(" order by id"),
                          QVariantList{number} + basketOwner());
    // The basket is emptied by the same condition it was read with. Insert and delete belong in
    // one transaction: a failure between them would leave the goods both on the note and in the
    // basket, ready to be copied again.
    execSql(QStringLiteral("delete from jxc_tempspxf2 where ") + basketRows(), basketOwner());
    return n;
}

// What both writers store, in the order of their columns.
QVariantList figures(const QString& gSn, const CgjsLineValues& typed)
{
    // These 17 values are bound by position in three statements: the update in writeCgjsLine and
    // the update and insert in writeCgjsBasketRow. A value added or moved here must be added or
    // moved in all of them.
    const LineValues& v = typed.line;
    const LineCalc& c = v.calc;
    const double f = factorOf(gSn, v.unit);
    // storedExpiry gets the copy with trimmed, filtered and shortened batch numbers, so the expiry
    // is settled on the text that is really stored; a batch of blanks counts as empty.
    LineValues cut = v;
    cut.ph = fitLine(QStringLiteral("t_ph"), filterStr(v.ph.trimmed()));
    cut.mjph = fitLine(QStringLiteral("t_mjph"), filterStr(v.mjph.trimmed()));
    // The quantity is stored as typed and also multiplied by the factor: 3 units at a factor of 12
    // give js_sl 3 and js_zsl 36. The factor itself goes last, unrounded.
    return {roundStored(c.p), roundStored(c.q), roundStored(c.z), cut.ph, cut.mjph, storedExpiry(cut), s(v.scrq),
            fitLine(QStringLiteral("js_jsyy"), filterStr(typed.reason.trimmed())), roundStored(c.amount()), roundStored(c.t),
            roundStored(c.pt), roundStored(c.taxAmount()), roundStored(c.q * f), s(v.unit), s(getSptm(gSn, v.unit)), roundStored(c.d), f};
}

}  // namespace

const DocKind& cgjsKind()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    // Warehouse and handler stay empty because the note has neither; listing pending notes and
    // un-approving use the same right digit, 13.
    static const DocKind kind{
        .prefix = QStringLiteral("JS"),
        .docWord = QStringLiteral("拒收单"),
        .header = QStringLiteral("jxc_jsd"),
        .lines = QStringLiteral("jxc_jssp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("js_status"),
        .checker = QStringLiteral("js_checker"),
        .checkDate = QStringLiteral("js_chkrq"),
        .lineTotal = QStringLiteral("js_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.date = QStringLiteral("js_rq"), .partner = QStringLiteral("ghs_sn"), .warehouse = {}, .handler = {},
                 .note = QStringLiteral("js_note"), .total = QStringLiteral("js_yfje")},
        .partner = DocPartner::Supplier,
        .rightGroup = QStringLiteral("cggl"),
        .rightDigit = 12,
        .pendingDigit = 13,
        .unapproveDigit = 13,
        .entryTag = QStringLiteral("cgjs"),
        .print = {.base = QStringLiteral("jsd"), .variables = QStringLiteral("jsd")},
        // A quality record: its status switch is all an approval does, and it leaves no log row.
        .posting = {.barrier = [](const QString&) { return QStringLiteral("ok"); },
                    .post = [](const QString&, const DocApproval*) {},
                    .confirmReversal = false,
                    .reverse = [](const QString&) {}},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“药品拒收台账”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的拒收单，可以在“待审核拒收\r\n\r\n"
                                      "单”面板中，进行修改及审核操作！"),
    };
    return kind;
}

// Returns the refusal text, or a null string once the line is stored. `number` is written on
// success only, so the caller must not read it after a refusal.
QString scanIntoCgjs(const QString& shown, const QString& date, const QString& code, QString* number)
{
    const std::optional<ScannedGoods> g = findGoodsByBarcode(code);
    if (!g)
        return QStringLiteral("没有找到与该条码匹配的商品，请检查！");
    // The same goods may stand on a note once; a second scan is refused and does not raise the
    // quantity.
    if (getSqlVariant(QStringLiteral("select 1 from jxc_jssp where g_sn=? and gl_djh=? limit 1"), {g->gSn, shown}).isValid())
        return pickedTwice();
    // Rounded once and used for four columns. With quantity 1, discount 1 and tax 0, the price,
    // amount, taxed price and total are the same figure: a price of 12.5 gives 12.5 in each.
    const double price = roundStored(g->price);
    // The note's date stands in as production date until the line is edited, and the expiry is
    // counted from it.
    const QString expiry = expiryFrom(date, shelfLife(g->gSn));
    *number = docAddLines(cgjsKind(), shown, date, [&](const QString& n) {
        insertRow(QStringLiteral("jxc_jssp"), {{"gl_djh", n},
                                              {"js_dj", price},
                                              {"js_sl", 1},
                                              {"js_zje", price},
                                              {"g_sn", g->gSn},
                                              {"a_name", s(adminName)},
                                              {"t_scrq", s(date)},
                                              {"t_ph", QStringLiteral("")},
                                              {"t_mjph", QStringLiteral("")},
                                              {"t_yxq", expiry},
                                              {"js_jsyy", QStringLiteral("")},
                                              {"js_je", price},
                                              {"js_tax", 0},
                                              {"js_taxdj", price},
                                              {"js_taxje", 0},
                                              {"js_zsl", g->factor},
                                              {"dw_name", s(g->unit)},
                                              {"g_sptm", fitLine(QStringLiteral("g_sptm"), filterStr(code.trimmed()))},
                                              {"js_dzl", 1},
                                              {"g_zhxs", g->factor}});
    });
    return {};
}

QString cgjsSaveRefusal(int lineCount, const QString& supplierText, const QString& cgrText)
{
    // The first failing check gives the message, and a null string means the note may be saved.
    // Text made up of blanks counts as missing.
    if (lineCount <= 0)
        return QStringLiteral("单据中没有业务发生！");
    if (supplierText.trimmed().isEmpty())
        return QStringLiteral("请选择供货商！");
    if (cgrText.trimmed().isEmpty())
        return QStringLiteral("请选择经办人！");
    return {};
}

QString saveCgjs(const QString& shown, const EntryFigures& seen, const CgjsHeader& h, bool approveNow)
{
    // docSave calls this with the number to save under, so the lines are summed under that number
    // and not under `shown`. The totals come from the stored lines: 2 pieces for 20 and 3 for 15
    // give js_zsl 5 and js_yfje 35. Without lines coalesce gives 0 in place of NULL.
    auto writeHeader = [&](const QString& number) {
        QSqlQuery& q =
            openSelect(QStringLiteral("select coalesce(sum(js_sl),0),coalesce(sum(js_zje),0) from jxc_jssp where gl_djh=?"), {number});
        double zsl = 0, zje = 0;
        if (q.next()) {
            zsl = q.value(0).toDouble();
            zje = q.value(1).toDouble();
        }
        // openSelect hands out a reference to a query, so the result is released before the insert
        // uses the connection.
        q.finish();
        const QString t = QStringLiteral("jxc_jsd");
        // The header is inserted as pending, with status 0 and no checker, even when approval is
        // to follow; the status switch is left to the approve callback.
        insertRow(t, {{"gl_djh", number},
                      {"ghs_sn", s(h.ghsSn)},
                      {"js_rq", s(h.date)},
                      {"js_zsl", roundStored(zsl)},
                      {"js_yfje", roundStored(zje)},
                      {"js_ysrq", s(h.acceptDate)},
                      {"js_cgyj", fitText(filterStr(h.cgyj.trimmed()), 100)},
                      {"js_zlyj", fitText(filterStr(h.zlyj.trimmed()), 100)},
                      {"js_cgr", fitText(t, QStringLiteral("js_cgr"), s(h.cgr))},
                      {"js_zlr", fitText(t, QStringLiteral("js_zlr"), s(h.zlr))},
                      {"js_cgrq", s(h.cgrq)},
                      {"js_zlrq", s(h.zlrq)},
                      {"js_note", fitText(h.note.trimmed(), 100)},
                      {"a_name", s(adminName)},
                      {"js_status", 0},
                      {"js_checker", QStringLiteral("")},
                      {"js_chkrq", QStringLiteral("")}});
    };
    // Left empty, and so false when tested, for a note that is to stay pending.
    std::function<void(const QString&)> approve;
    if (approveNow)
        approve = [](const QString& number) { approveOnSaving(cgjsKind(), number); };
    return docSave(cgjsKind(), shown, h.date, seen, writeHeader, approve);
}

// Just the shared line checks apply. The rejection reason is not handed over, so a line without
// one is not refused.
QString cgjsLineRefusal(const QString& gSn, const CgjsLineValues& v) { return lineRefusal(gSn, v.line); }

void writeCgjsLine(qint64 id, const QString& gSn, const CgjsLineValues& v, const QString& pendingNumber)
{
    // Worked out before the transaction opens: the factor and barcode lookups happen outside it,
    // and a failure there has changed nothing.
    const QVariantList values = figures(gSn, v);
    runInTransaction([&] {
        docWriteLine(cgjsKind(), id, pendingNumber,
                     QStringLiteral("js_dj=?,js_sl=?,js_zje=?,t_ph=?,t_mjph=?,t_yxq=?,t_scrq=?,js_jsyy=?,js_je=?,js_tax=?,js_taxdj=?,"
                                    "js_taxje=?,js_zsl=?,dw_name=?,g_sptm=?,js_dzl=?,g_zhxs=?"),
                     values);
        // An empty number means a line of the entry, which has no header yet; saveCgjs sums its
        // lines later. For a pending note the totals change together with the line, or not at all.
        if (!pendingNumber.isEmpty())
            updateCgjsTotals(pendingNumber);
    });
}

void writeCgjsBasketRow(qint64 id, const QString& gSn, const CgjsLineValues& v)
{
    QVariantList values = figures(gSn, v);
    // An id other than 0 is an existing row. The id is appended last because its placeholder
    // closes the statement.
    if (id != 0) {
        values << id;
        execSql(QStringLiteral("update jxc_tempspxf2 set ts_dj=?,ts_sl=?,ts_zje=?,t_ph=?,t_mjph=?,t_yxq=?,t_scrq=?,ts_note=?,ts_je=?,"
                               "ts_tax=?,ts_taxdj=?,ts_taxje=?,ts_zsl=?,dw_name=?,g_sptm=?,ts_dzl=?,ts_zhdj=? where id=?"),
                values);
        return;
    }
    // The insert has three columns more than the shared values: g_sn, a_name and a_station.
    // basketOwner must therefore yield exactly two values, operator before station.
    values << gSn << basketOwner();
    execSql(QStringLiteral("insert into jxc_tempspxf2 (ts_dj,ts_sl,ts_zje,t_ph,t_mjph,t_yxq,t_scrq,ts_note,ts_je,ts_tax,ts_taxdj,ts_taxje,"
                           "ts_zsl,dw_name,g_sptm,ts_dzl,ts_zhdj,g_sn,a_name,a_station) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            values);
}

PickerQuery cgjsPickerGoodsQuery(bool bySupplier, const QString& ghsSn, const QString& classSn, const QString& search,
                                 const QString& orderBy, bool descending)
{
    PickerQuery pq;
    const QString cols = QStringLiteral("a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_jj,a.g_kc as kc_sl,a.g_sccs,a.g_cgpl,a.g_jm,a.g_sptm,"
                                        "a.color_name");
    // Goods with g_jy other than 0 and the number 00000000 are left out of both variants of the
    // list.
    const QString allowed = QStringLiteral("a.g_jy=0 and a.g_sn<>'00000000'");
    if (bySupplier) {
        pq.mode = QStringLiteral("3");
        // With exists, goods that stand on several approved notes of the supplier are listed once;
        // a join would repeat them for each line found. From here on parameters must be appended
        // in the order of their placeholders: supplier, class, search key.
        pq.sql = QStringLiteral("select ") + cols + QStringLiteral(" from jxc_goods a where ") + allowed
                 + QStringLiteral(" and exists (select 1 from jxc_jssp c,jxc_jsd d where c.g_sn=a.g_sn and c.gl_djh=d.gl_djh "
                                  "and d.js_status=1 and d.ghs_sn=?)");
        pq.params << ghsSn;
    } else {
        pq.mode = QStringLiteral("1");
        pq.sql = QStringLiteral("select ") + cols + QStringLiteral(" from jxc_goods a where ") + allowed;
    }
    // Null and empty differ here: null leaves the class open, while an empty string is bound and
    // compared like any other class number.
    if (!classSn.isNull()) {
        pq.sql += QStringLiteral(" and a.gc_sn=?");
        pq.params << classSn;
    }
    // containsAnyCondition adds its values to pq.params, so this has to come after the supplier
    // and class values. A search text of blanks adds no condition.
    if (const QString key = search.trimmed(); !key.isEmpty())
        pq.sql += QStringLiteral(" and ")
                  + containsAnyCondition({QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_sn"),
                                          QStringLiteral("a.gg_name")},
                                         key, pq.params);
    // A column name cannot be bound as a parameter, so it is joined into the text, and just the
    // names listed here are let in. Sorting kc_sl downwards gives "order by a.g_kc desc"; an
    // unknown or empty name gives a.g_sn ascending, whatever `descending` says.
    static const QStringList sortable = {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"),
                                         QStringLiteral("gg_name"), QStringLiteral("g_jj"), QStringLiteral("kc_sl"),
                                         QStringLiteral("g_sccs")};
    if (sortable.contains(orderBy))
        pq.sql += QStringLiteral(" order by ") + (orderBy == QLatin1String("kc_sl") ? QStringLiteral("a.g_kc") : QStringLiteral("a.") + orderBy)
                  + (descending ? QStringLiteral(" desc") : QString());
    else
        pq.sql += QStringLiteral(" order by a.g_sn");
    return pq;
}

bool isGoodsOnCgjs(const QString& gSn, const QString& number)
{
    // The basket is searched as well as the note, because its rows will land on the same note when
    // they are copied.
    return getSqlVariant(QStringLiteral("select 1 from jxc_tempspxf2 where g_sn=? and ") + basketRows() + QStringLiteral(" limit 1"), QVariantList{gSn} + basketOwner()).isValid()
           || getSqlVariant(QStringLiteral("select 1 from jxc_jssp where g_sn=? and gl_djh=? limit 1"), {gSn, number}).isValid();
}

void quickAddCgjsBasket(const QString& gSn, const QString& date)
{
    // The price column is chosen at run time, and a column name has to be put into the text with
    // arg(); the goods number is bound. Unknown goods add no row.
    QSqlQuery& q = openSelect(QStringLiteral("select %1,dw_name,g_sptm,g_bzq from jxc_goods where g_sn=?").arg(purchasePriceColumn()), {gSn});
    if (!q.next()) {
        q.finish();
        return;
    }
    // Everything needed is taken out of the query before finish() drops its result.
    const double price = roundStored(q.value(0).toDouble());
    const QString unit = sqlText(q.value(1)), barcode = sqlText(q.value(2));
    const int months = q.value(3).toInt();
    q.finish();
    // The unit is the goods' own one from jxc_goods, so quantity, total quantity and factor are
    // all 1, and the four price columns hold the same figure. The given date serves as production
    // date and as the start of the shelf life.
    insertRow(QStringLiteral("jxc_tempspxf2"), basketRow({{"g_sn", gSn},
                                                {"ts_dj", price},
                                                {"ts_je", price},
                                                {"ts_taxdj", price},
                                                {"ts_zje", price},
                                                {"ts_sl", 1},
                                                {"ts_dzl", 1},
                                                {"ts_tax", 0},
                                                {"ts_taxje", 0},
                                                {"ts_zsl", 1},
                                                {"ts_zhdj", 1},
                                                {"dw_name", unit},
                                                {"g_sptm", barcode},
                                                {"ts_note", QStringLiteral("")},
                                                {"t_ph", QStringLiteral("")},
                                                {"t_mjph", QStringLiteral("")},
                                                {"t_yxq", expiryFrom(date, months)},
                                                {"t_scrq", s(date)}}));
}

int copyCgjsBasket(const QString& number)
{
    int copied = 0;
    // The pending check, the move of the basket and the new header totals form one transaction: a
    // failure in the last step also brings the basket rows back.
    runInTransaction([&] {
        docEnsurePending(cgjsKind(), number);
        copied = insertBasket(number);
        updateCgjsTotals(number);
    });
    return copied;
}

QString copyCgjsBasketToEntry(const QString& shown, const QString& date, int* copied)
{
    int n = 0;
    // No totals are updated here, since an entry gets its header at saving. The returned number is
    // the one to go on with, not `shown`.
    const QString number = docAddLines(cgjsKind(), shown, date, [&](const QString& djh) { n = insertBasket(djh); });
    if (copied)
        *copied = n;
    return number;
}

QString cgjsPendingListSql(const QString& partnerText, const QString& keyText, QVariantList* params)
{
    // The caller's list is emptied first, so it can be reused from one search to the next without
    // old values shifting the placeholders.
    params->clear();
    QString sql = QStringLiteral("select a.gl_djh,a.js_rq,b.ghs_name,a.js_yfje,a.js_ysrq,a.js_cgyj,a.js_zlyj,a.js_cgr,a.js_zlr,a.a_name,"
                                 "a.js_note,a.ghs_sn from jxc_jsd a,jxc_ghsxx b where a.ghs_sn=b.ghs_sn and a.js_status=0");
    QString partner = partnerText.trimmed();
    // These two texts are choices of the supplier box and not names to search for, so both mean no
    // supplier condition.
    if (partner == QLatin1String("全部供货商") || partner == QLatin1String("当前供货商"))
        partner.clear();
    const QString p = containsAnyCondition({QStringLiteral("b.ghs_name"), QStringLiteral("b.ghs_jm"), QStringLiteral("b.ghs_sn")}, partner,
                                           *params);
    if (!p.isEmpty())
        sql += QStringLiteral(" and ") + p;
    // Built after the supplier condition, because both append to the same list and the values must
    // follow the order of the placeholders. The key looks in the note's number and remark.
    const QString k = containsAnyCondition({QStringLiteral("a.gl_djh"), QStringLiteral("a.js_note")}, keyText.trimmed(), *params);
    if (!k.isEmpty())
        sql += QStringLiteral(" and ") + k;
    return sql + QStringLiteral(" order by a.id desc");
}

QString cgjsPendingLinesSql()
{
    // Takes the note number as its one parameter. dj is the discounted price, 8 for a price of 10
    // at 0.8, and ordering by id lists the lines as they were entered.
    return QStringLiteral("select a.gl_djh,a.g_sn,b.g_name,b.gg_name,a.dw_name,a.js_dj,a.js_dzl,a.js_dj*a.js_dzl as dj,a.js_sl,a.js_je,"
                          "a.js_tax,a.js_taxdj,a.js_taxje,a.js_zje,a.js_jsyy,a.id from jxc_jssp a,jxc_goods b "
                          "where a.g_sn=b.g_sn and a.gl_djh=? order by a.id");
}

QString redatePendingCgjs(const QString& oldNumber, const QString& shown, const QString& date)
{
    // The callback moves the header to the new number and date. Its js_status=0 condition leaves
    // an approved note as it is.
    return docRedatePending(cgjsKind(), oldNumber, shown, date, [&](const QString& from, const QString& to) {
        execSql(QStringLiteral("update jxc_jsd set gl_djh=?, js_rq=? where gl_djh=? and js_status=0"), {to, date, from});
    });
}

void updateCgjsTotals(const QString& number)
{
    // Both totals are summed afresh from the lines and not adjusted by a difference, so running it
    // twice does no harm; a note whose last line is gone gets 0. The number is bound three times,
    // once for each subquery and once for the header.
    execSql(QStringLiteral("update jxc_jsd set js_yfje=coalesce((select sum(js_zje) from jxc_jssp where g_sn<>'00000000' and gl_djh=?),0),"
                           "js_zsl=coalesce((select sum(js_sl) from jxc_jssp where g_sn<>'00000000' and gl_djh=?),0) where gl_djh=?"),
            {number, number, number});
}
