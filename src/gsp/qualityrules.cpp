/*
 * Builds the SQL and the stored values behind registers that take goods out of stock by batch.
 * Goods offered by the picker are tested against stock, staged as rows of the shared basket table,
 * moved into a register's lines, and finally given a header that may be approved on saving. One
 * ordered column list describes what a line and its basket row have in common, and adding, editing
 * and copying all work from it. The register's rules object supplies the table names, columns and
 * options, so the functions here keep no state of their own. Header totals are recomputed from the
 * lines after a change to a saved register.
 */
#include "gsp/qualityrules.h"

#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/batcheditor.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"

namespace {

// Qt binds a null QString as SQL NULL, which no "=?" matches, so texts are turned into empty
// strings before they are stored or compared.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
QString like(const QString& key) { return QStringLiteral("%") + key + QStringLiteral("%"); }
QString basket() { return QStringLiteral("jxc_tempspxf2"); }

// The register's line table with the quantities the stock test adds up.
RegisterLineTables tablesOf(const QualityRules& r)
{
    // With units, quantities are compared in base units (t_zsl, ts_zsl); without them the typed
    // quantity already is the base quantity.
    const QString zsl = r.units ? QStringLiteral("zsl") : QStringLiteral("sl");
    return {r.kind().lines, QStringLiteral("t_") + zsl, QStringLiteral("ts_") + zsl};
}

// The own values of a line as their columns store them; a text fits both the line and the basket
// column, the batch stays verbatim.
QVariantList ownValues(const QualityRules& r, const BatchEditorLine& l)
{
    // Values follow the order of r.own, and the editor's list must too. An entry the editor left
    // out reads as an empty text, which gives 0 for a number.
    QVariantList values;
    for (int i = 0; i < r.own.size(); ++i) {
        const QualityLineColumn& c = r.own[i];
        const QString typed = l.own.value(i);
        switch (c.kind) {
        case QualityLineColumn::Kind::Number: values << typed.toDouble(); break;
        case QualityLineColumn::Kind::Date: values << s(typed); break;
        case QualityLineColumn::Kind::Text:
            // The text is cut to the line column first and then to the basket column, so the same
            // value fits wherever it is written and the later copy from basket to line loses
            // nothing. A kind with a Text column must set `clean`, as it is called without a null
            // test.
            values << fitText(basket(), QLatin1String(c.basket),
                              fitText(r.kind().lines, QLatin1String(c.line), s(r.clean(typed)).trimmed()));
            break;
        }
    }
    return values;
}

// The figures, batch and own columns a line and its basket row both hold: the line's column and
// the basket's, in the order `valuesOf` gives their values.
QList<std::pair<QString, QString>> columnsOf(const QualityRules& r)
{
    // The order here is a contract with valuesOf: a column added in one place needs its value at
    // the same position in the other, or the values after it land in wrong columns.
    QList<std::pair<QString, QString>> c{{QStringLiteral("t_dj"), QStringLiteral("ts_dj")},
                                         {QStringLiteral("t_sl"), QStringLiteral("ts_sl")},
                                         {QStringLiteral("t_zje"), QStringLiteral("ts_zje")}};
    if (r.units)
        c << std::pair{QStringLiteral("t_zsl"), QStringLiteral("ts_zsl")} << std::pair{QStringLiteral("g_zhxs"), QStringLiteral("ts_zhdj")}
          << std::pair{QStringLiteral("dw_name"), QStringLiteral("dw_name")} << std::pair{QStringLiteral("g_sptm"), QStringLiteral("g_sptm")};
    for (const char* batch : {"t_ph", "t_mjph", "t_scrq", "t_yxq"})
        c << std::pair{QString::fromLatin1(batch), QString::fromLatin1(batch)};
    for (const QualityLineColumn& own : r.own)
        c << std::pair{QString::fromLatin1(own.line), QString::fromLatin1(own.basket)};
    return c;
}

// The price is per chosen unit, the stock quantity per base unit. Three boxes at 2.5 with a factor
// of 10 give t_sl 3, t_zje 7.5 and t_zsl 30.
QVariantList valuesOf(const QualityRules& r, const BatchEditorLine& l)
{
    QVariantList v{l.dj, l.sl, l.sl * l.dj};
    if (r.units) {
        // A missing or negative factor counts as 1, so the base quantity cannot drop to zero or
        // change its sign through it.
        const double factor = l.factor > 0 ? l.factor : 1;
        v << l.sl * factor << factor << s(l.dwName) << s(getSptm(l.gSn, l.dwName));
    }
    v << s(l.ph) << s(l.mjph) << s(l.scrq) << s(l.yxq);
    return v + ownValues(r, l);
}

// Picks one half of the pairs, the line's names or the basket's, with the order kept so that
// valuesOf still fits.
QStringList side(const QList<std::pair<QString, QString>>& columns, bool line)
{
    QStringList names;
    for (const auto& [l, b] : columns)
        names << (line ? l : b);
    return names;
}

// Two columns a and b become "a=?, b=?". The list must not be empty, since the last "=?" is
// appended regardless.
QString assignments(const QStringList& columns) { return columns.join(QStringLiteral("=?, ")) + QStringLiteral("=?"); }

// Adds one pattern parameter for each column, in the order of the placeholders. `columns` must not
// be empty, or the brackets would enclose nothing. Columns that are NULL do not match, but one
// matching column is enough.
QString keyCondition(const QStringList& columns, const QString& key, QVariantList* params)
{
    const QString k = like(filterStr(key.trimmed()));
    QStringList tests;
    for (const QString& c : columns) {
        tests << c + QStringLiteral(" like ?");
        *params << k;
    }
    return QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

}  // namespace

// Works on its own copy of `k`, overwriting the fields both registers share and leaving the rest
// as the caller set them. In the pending hint a noun 登记单 is split into 登记 and 单 around the line
// break.
DocKind qualityDocKind(const QualityRules& r, DocKind k)
{
    k.number = QStringLiteral("gl_djh");
    k.status = QStringLiteral("t_status");
    k.checker = QStringLiteral("t_checker");
    k.checkDate = QStringLiteral("t_chkrq");
    k.lineTotal = QStringLiteral("t_zje");
    k.basket = basket();
    k.head.date = QStringLiteral("t_rq");
    k.head.total = QStringLiteral("t_yfje");
    k.approvedHint = QStringLiteral("保存后如果有问题可以在“%1”功能中取消审核！").arg(r.registerTitle);
    // The pending tab's name breaks before the noun's last character.
    k.pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的%1，可以在“待审核%2\r\n\r\n%3”面板中，"
                                   "进行修改及审核操作！")
                        .arg(r.noun, r.noun.chopped(1), r.noun.right(1));
    return k;
}

// The result keeps a pointer to `kind`, so the kind must outlive it; a temporary must not be
// passed. The %1 and %2 in the approval log stay in the text as places to be filled later.
StockPostingKind qualityPosting(const DocKind& kind)
{
    StockPostingKind k;
    k.doc = &kind;
    k.flag = kind.callTag;
    k.batchVerb = QStringLiteral("销毁");
    k.sl = k.zsl = QStringLiteral("t_sl");
    k.dj = QStringLiteral("t_dj");
    k.zje = QStringLiteral("t_zje");
    k.approvedLog = QStringLiteral("增加已审核") + kind.docWord + QStringLiteral("%1，共%2种商品");
    k.reversedLog = QStringLiteral("取消审核") + kind.docWord;
    return k;
}

// Runs without writing anything. A question counts as answered when its exact text is in `agreed`,
// so the caller can run the check again with the accepted text added and get past that point.
RuleCheck registerLineCheck(const RegisterLineTables& t, const RegisterLineProbe& p, const QStringList& agreed)
{
    const double q = p.sl * p.factor;
    // A negative quantity would pass every stock test and move the goods the wrong way.
    if (!(p.sl > 0))
        return RuleCheck::refused(QStringLiteral("数量不能为0，重新输入！"));
    // All four batch fields must match exactly, and only the first matching row counts. An invalid
    // result means that the warehouse has no such batch, which is kept apart from a batch with no
    // stock left.
    const QVariant batch = getSqlVariant(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? "
                                                        "and t_mjph=? and t_scrq=? order by id limit 1"),
                                         {p.gSn, p.ckSn, s(p.ph), s(p.yxq), s(p.mjph), s(p.scrq)});
    const double stock = batch.isValid() ? batch.toDouble() : 0;
    const QString overBatch = QStringLiteral("库存数量小于出库数量，出库后将产生负库存，继续出库吗?");
    bool confirmed = false;
    // The small tolerance absorbs floating point error: 0.1 + 0.2 is slightly more than 0.3 and
    // would otherwise be refused against a stock of 0.3. With a stock of 10, two units of factor 6
    // ask for 12 and end up here.
    if (q > stock + 1e-9) {
        if (!isTrue(csKc))
            return RuleCheck::refused(QStringLiteral("库存数量小于出库数量，不能出库！"));
        if (!agreed.contains(overBatch))
            return RuleCheck::ask(overBatch, Prompt::Answer::No);
        confirmed = true;
    }
    // A missing batch counts as stock 0, so it normally gets this far only after the operator has
    // accepted negative stock. That consent does not cover a batch number that does not exist; a
    // line without a batch number goes through.
    if (!s(p.ph).trimmed().isEmpty() && !batch.isValid())
        return RuleCheck::refused(QStringLiteral("批号不存在或批号与有效期不匹配！"));
    if (confirmed)
        return RuleCheck::pass();

    // What other lines of the register, or every operator's basket, take of the same batch.
    const bool inBasket = p.target == LineTarget::NewBasketRow || p.target == LineTarget::BasketRow;
    // The basket has no register number yet, so its rows are added up by goods and batch alone;
    // register lines are limited to their own number.
    QString sql = inBasket ? QStringLiteral("select sum(%1) from jxc_tempspxf2 where g_sn=?").arg(t.basketQuantity)
                           : QStringLiteral("select sum(%1) from %2 where g_sn=? and gl_djh=?").arg(t.lineQuantity, t.lines);
    QVariantList params{p.gSn};
    if (!inBasket)
        params << p.number;
    // An edited row must not count against itself. With a stock of 10, raising a line from 6 to 8
    // would otherwise be tested as 14. A new basket row has no id to leave out.
    if (p.target != LineTarget::NewBasketRow) {
        sql += QStringLiteral(" and id<>?");
        params << p.rowId;
    }
    // Rows without a batch number are pooled whatever their dates; with one, all four batch fields
    // must agree, NULL being read as empty.
    if (s(p.ph).isEmpty()) {
        sql += QStringLiteral(" and coalesce(t_ph,'')=''");
    } else {
        sql += QStringLiteral(" and t_ph=? and coalesce(t_yxq,'')=? and coalesce(t_mjph,'')=? and coalesce(t_scrq,'')=?");
        params << p.ph << s(p.yxq) << s(p.mjph) << s(p.scrq);
    }
    // A sum over no rows is NULL and becomes 0 here.
    const double taken = getSqlVariant(sql, params).toDouble();
    if (q + taken > stock + 1e-9) {
        const QString head = QStringLiteral("当前仓库中商品‘") + p.gSn + QStringLiteral("’库存不足，\r\n\r\n");
        if (!isTrue(csKc))
            return RuleCheck::refused(head + QStringLiteral("不能出库。"));
        // The goods number is part of the question, so consent given for one item does not answer
        // for another.
        const QString question = head + QStringLiteral("出库将会出现负库存，是否继续？");
        if (!agreed.contains(question))
            return RuleCheck::ask(question, Prompt::Answer::No);
    }
    return RuleCheck::pass();
}

// The factor is forced to 1 to agree with tablesOf, which then picks the columns holding the typed
// quantity.
RuleCheck qualityLineCheck(const QualityRules& r, const RegisterLineProbe& p, const QStringList& agreed)
{
    RegisterLineProbe probe = p;
    if (!r.units)
        probe.factor = 1;
    return registerLineCheck(tablesOf(r), probe, agreed);
}

// Names and values are paired by index. The supplier is written only here; the shared columns an
// edit rewrites do not include it.
void addQualityBasketRow(const QualityRules& r, const BatchEditorLine& l)
{
    const QStringList columns = side(columnsOf(r), false);
    const QVariantList values = valuesOf(r, l);
    QVariantMap row{{QStringLiteral("g_sn"), l.gSn}, {QStringLiteral("t_zp"), QStringLiteral("")}};
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns[i], values[i]);
    // Without units the basket still holds the base quantity the stock test adds up.
    if (!r.units)
        row.insert(QStringLiteral("ts_zsl"), l.sl);
    if (r.supplierPerLine)
        row.insert(QStringLiteral("ghs_sn"), s(l.partnerSn));
    insertRow(basket(), basketRow(row));
}

void updateQualityBasketRow(const QualityRules& r, qint64 id, const BatchEditorLine& l)
{
    QStringList columns = side(columnsOf(r), false);
    QVariantList values = valuesOf(r, l);
    // A check for a register with units adds up ts_zsl over the whole basket table, including rows
    // of registers without units, so it has to follow each edit of the quantity.
    if (!r.units) {
        columns << QStringLiteral("ts_zsl");
        values << l.sl;
    }
    // Parameters follow the placeholders: the new values, the id, then the owner. The owner
    // condition keeps an edit from touching another operator's row.
    execSql(QStringLiteral("update jxc_tempspxf2 set ") + assignments(columns) + QStringLiteral(" where id=? and ") + basketRows(),
            values + QVariantList{id} + basketOwner());
}

void updateQualityLine(const QualityRules& r, qint64 id, const BatchEditorLine& l, const QString& pendingNumber)
{
    const DocKind& kind = r.kind();
    // The line and the header totals change together or not at all. An entry line comes without a
    // pending number and has no totals to rewrite yet.
    runInTransaction([&] {
        // A register saved or approved meanwhile keeps the lines it was saved with.
        docWriteLine(kind, id, pendingNumber, assignments(side(columnsOf(r), true)), valuesOf(r, l));
        if (!pendingNumber.isEmpty())
            updateQualityTotals(r, pendingNumber);
    });
}

// Hands two steps to docAddOrAppendLines, which settles the number: one moves the basket's rows
// under that number, the other recomputes the totals.
QString confirmQualityBasket(const QualityRules& r, const QString& shown, const QString& date, bool pending)
{
    const DocKind& kind = r.kind();
    // The basket's rows as lines of the register, in the order they were picked.
    const QList<std::pair<QString, QString>> copied = columnsOf(r);
    // The two lists must stay parallel, because the insert matches them by position. The "?"
    // stands in the select list for the register number, which the basket does not hold.
    QStringList lineColumns = QStringList{QStringLiteral("gl_djh"), QStringLiteral("g_sn"), QStringLiteral("a_name")} + side(copied, true);
    QStringList basketColumns = QStringList{QStringLiteral("?"), QStringLiteral("g_sn"), QStringLiteral("a_name")} + side(copied, false);
    if (r.supplierPerLine) {
        lineColumns << QStringLiteral("ghs_sn");
        basketColumns << QStringLiteral("ghs_sn");
    }
    const QString copy = QStringLiteral("insert into %1 (%2) select %3 from jxc_tempspxf2 where %4 order by id")
                             .arg(kind.lines, lineColumns.join(QLatin1Char(',')), basketColumns.join(QLatin1Char(',')), basketRows());
    // The number is bound first because its placeholder comes before those of the owner condition.
    // The basket is cleared only after the copy, which reads from it.
    const auto insert = [&copy](const QString& djh) {
        execSql(copy, QVariantList{djh} + basketOwner());
        clearTempSpxf();
    };
    return docAddOrAppendLines(kind, shown, date, pending, insert, [&r](const QString& number) { updateQualityTotals(r, number); });
}

// Each condition appends its text and its parameters together, which keeps both in the same order;
// a new condition must do the same.
QString qualityGoodsSql(const QualityRules& r, const QString& ghsSn, const QString& ckSn, const QString& classSn, const QString& key,
                        QVariantList* params)
{
    QString sql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_pjjj,b.kc_sl,a.g_sccs from jxc_goods a "
                                 "join jxc_kcsp b on b.g_sn=a.g_sn where a.g_jy=0 and a.g_sn<>'00000000' and b.ck_sn=?");
    *params << ckSn;
    // The test uses exists rather than a join, so goods received several times from the supplier
    // are still listed once.
    if (r.supplierPerLine) {
        sql += QStringLiteral(" and exists (select 1 from jxc_jhsp m join jxc_jhd n on n.j_sn=m.j_sn where n.j_status=1 and n.ghs_sn=? "
                              "and m.g_sn=a.g_sn)");
        *params << ghsSn;
    }
    if (!isTrue(csKc))
        sql += QStringLiteral(" and b.kc_sl>0");
    if (!classSn.isEmpty()) {
        sql += QStringLiteral(" and a.gc_sn=?");
        *params << classSn;
    }
    // Both sides are in upper case, so the search ignores case. The four columns need the pattern
    // four times.
    if (const QString k = key.trimmed().toUpper(); !k.isEmpty()) {
        sql += QStringLiteral(" and (upper(a.g_name) like ? or upper(a.g_jm) like ? or upper(a.g_sn) like ? or upper(a.gg_name) like ?)");
        for (int i = 0; i < 4; ++i)
            *params << like(filterStr(k));
    }
    return sql + QStringLiteral(" order by a.g_cgpl desc, a.g_sn");
}

// The signer is looked up by column name among the form's values; if that column is absent, the
// register is refused just as for an empty name. r.noSigner must hold a text, since an empty
// result means that saving may go on.
QString qualitySaveRefusal(const QualityRules& r, int lineCount, const RegisterHeader& h)
{
    if (lineCount <= 0)
        return QStringLiteral("单据中没有业务发生！");
    if (r.kind().partner != DocPartner::None && (h.partnerName.trimmed().isEmpty() || h.partnerSn.isEmpty()))
        return QStringLiteral("请选择供货商！");
    QString signer;
    for (const RegisterValue& v : h.values)
        if (v.column == QLatin1String(r.signer))
            signer = v.value;
    return signer.trimmed().isEmpty() ? r.noSigner : QString();
}

// Counting afresh from the lines avoids drift from repeated edits. A register without lines gets 0
// rather than NULL, and rows with goods number 00000000 are left out. The quantity adds t_sl as
// typed, so 2 boxes and 3 pieces count as 5.
void updateQualityTotals(const QualityRules& r, const QString& number)
{
    const DocKind& kind = r.kind();
    execSql(QStringLiteral("update %1 set t_zsl=coalesce((select sum(t_sl) from %2 where gl_djh=? and g_sn<>'00000000'),0), "
                           "t_yfje=coalesce((select sum(t_zje) from %2 where gl_djh=? and g_sn<>'00000000'),0) where gl_djh=?")
                .arg(kind.header, kind.lines),
            {number, number, number});
}

// Supplies docSave with the header step and, only when csShdj is on, an approval step; otherwise
// `approve` stays empty and the register remains pending.
QString saveQualityRegister(const QualityRules& r, const QString& shown, const EntryFigures& seen, const RegisterHeader& h)
{
    const DocKind& kind = r.kind();
    const QString t = kind.header;
    const auto writeHeader = [&](const QString& djh) {
        // The row starts as pending with zero totals. The totals are set after the insert, because
        // the update needs the header row to exist.
        QVariantMap row{{QStringLiteral("gl_djh"), djh}, {QStringLiteral("ghs_sn"), s(h.partnerSn)}, {QStringLiteral("t_rq"), h.date},
                        {QStringLiteral("t_zsl"), 0}, {QStringLiteral("t_yfje"), 0}, {QStringLiteral("a_name"), s(adminName)},
                        {QStringLiteral("t_status"), 0}, {QStringLiteral("t_checker"), QStringLiteral("")},
                        {QStringLiteral("t_chkrq"), QStringLiteral("")}};
        row.insert(QLatin1String(r.warehouse), s(h.warehouse));
        if (r.warehouse2)
            row.insert(QLatin1String(r.warehouse2), s(h.warehouse2));
        // Typed texts go through filterStr, while names are only trimmed and dates are stored as
        // given. These values are inserted last, so one that names a column set above replaces it.
        for (const RegisterValue& v : h.values) {
            switch (v.kind) {
            case RegisterValue::Kind::Text: row.insert(v.column, fitText(t, v.column, filterStr(v.value.trimmed()).trimmed())); break;
            case RegisterValue::Kind::Name: row.insert(v.column, fitText(t, v.column, s(v.value).trimmed())); break;
            case RegisterValue::Kind::Date: row.insert(v.column, s(v.value)); break;
            }
        }
        insertRow(t, row);
        updateQualityTotals(r, djh);
    };
    std::function<void(const QString&)> approve;
    if (isTrue(csShdj))
        approve = [&kind](const QString& djh) { approveOnSaving(kind, djh); };
    return docSave(kind, shown, h.date, seen, writeHeader, approve);
}

// Unlike the approved lists, the key condition is added even for a blank key.
QString qualityPendingSql(const QualityRules& r, const QString& key, QVariantList* params)
{
    return r.registers + QStringLiteral(" where a.t_status=0") + keyCondition(r.registerKeys, key, params) + QStringLiteral(" order by a.id desc");
}

// The key's parameters go in before the period because its condition comes first in the text. The
// end of the period gets a time, so a register stamped 10:30:00 on the last day is still included.
QString qualityDocumentsSql(const QualityRules& r, const QString& from, const QString& to, const QString& key, QVariantList* params)
{
    QString sql = r.registers + QStringLiteral(" where a.t_status=1");
    if (!key.trimmed().isEmpty())
        sql += keyCondition(r.registerKeys, key, params);
    *params << from << to + QStringLiteral(" 23:59:59");
    return sql + QStringLiteral(" and a.t_rq>=? and a.t_rq<=? order by a.id desc");
}

// Here the period's parameters go first, the reverse of qualityDocumentsSql: r.lines already
// contains their two placeholders, and the key condition is added after them. Swapping the two
// steps would bind dates to the key columns.
QString qualityLinesSql(const QualityRules& r, const QString& from, const QString& to, const QString& key, QVariantList* params)
{
    QString sql = r.lines;
    *params << from << to + QStringLiteral(" 23:59:59");
    if (!key.trimmed().isEmpty())
        sql += keyCondition(r.lineKeys, key, params);
    return sql + QStringLiteral(" order by a.id desc");
}
