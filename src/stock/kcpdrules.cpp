/*
 * Carries a stocktake from counted goods to an approved sheet. Counts are gathered as the
 * operator's rows in jxc_tempspxf, by the picker or from Excel, then copied into jxc_kcpdsp as
 * sheet lines; saving sums those lines into a header in jxc_kcpd, and approval or its reversal
 * goes through the document kit. Book quantity and cost are fixed when a row is gathered; later
 * edits change the count and the value of the difference. Picker and import put different figures
 * in the same jxc_tempspxf columns, so each has its own insert into the sheet.
 */
#include "stock/kcpdrules.h"

#include <QSqlQuery>
#include <cmath>

#include "core/doc/approval.h"
#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/poststock.h"
#include "core/db/preparedsql.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/excel.h"
#include "core/values.h"
#include "core/doc/stationlines.h"

namespace {

QString s(const QString& text) { return sqlStr(text); }


// An empty text means there is nothing to tell: done, done already or cancelled, so it does not
// prove that the sheet was posted. Otherwise the kit's own message wins, and without one a text is
// built, for example 库存盘点单“X”审核失败！ for number X.
QString postingMessage(const DocOutcome& o, const QString& number, const QString& what)
{
    using R = DocResult;
    if (o.result == R::Done || o.result == R::AlreadyDone || o.result == R::Cancelled)
        return {};
    return o.message.isEmpty() ? QStringLiteral("库存盘点单“") + number + QStringLiteral("”") + what + QStringLiteral("失败！") : o.message;
}

// The warehouse's cost of the goods: what a counted difference is valued at.
double warehouseCost(const QString& gSn, const QString& ckSn)
{
    return num(getSqlVariant(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn}));
}

// The refusals of `step` over each number, joined; empty when none was refused.
QString refusalsOf(const QStringList& numbers, QString (*step)(const QString&))
{
    QStringList refused;
    for (const QString& n : numbers) {
        const QString m = step(n);
        if (!m.isEmpty())
            refused << m;
    }
    return refused.join(QStringLiteral("\r\n\r\n"));
}

}  // namespace

QString stocktakeSaveRefusal(int lineCount, const QString& number, const QString& date)
{
    if (lineCount <= 0)
        return QStringLiteral("单据中没有业务发生，不能保存！");
    return checkPdForSave(number, date);
}

QString saveStocktake(const QString& shown, const EntryFigures& seen, const StocktakeHeader& h)
{
    const auto writeHeader = [&](const QString& djh) {
        const StocktakeTotals t = stocktakeEntryTotals(djh);
        insertRow(stocktakeKind().header,
                  {{"gl_djh", djh}, {"pd_sl", t.pdsl}, {"kc_sl", t.kcsl}, {"pd_status", 0}, {"pd_rq", h.date},
                   {"pd_note", fitText(filterStr(h.note.trimmed()), kDocNoteWidth)},
                   {"pd_checker", ""}, {"pd_chkrq", ""},
                   {"ck_sn", s(h.ckSn)}, {"u_sn", s(h.uSn)}, {"a_name", s(adminName)}});
    };
    std::function<void(const QString&)> approve;
    if (isTrue(csShdj)) {
        // Approving on save passes neither the approval right nor the approval barrier.
        approve = [](const QString& djh) { approveOnSaving(stocktakeKind(), djh); };
    }
    return docSave(stocktakeKind(), shown, h.date, seen, writeHeader, approve);
}

StocktakeTotals stocktakeEntryTotals(const QString& number)
{
    StocktakeTotals t;
    // The operator and station conditions keep out lines that others entered under the same
    // number. A sum over no lines gives one row of NULLs, which num turns into 0.
    QSqlQuery& q = openSelect(QStringLiteral("select sum(pd_sl), sum(kc_sl) from jxc_kcpdsp where gl_djh=? and a_name=? and ") + docStationLine(),
                              {number, s(adminName), docStationValue()});
    if (q.next()) {
        t.pdsl = num(q.value(0));
        t.kcsl = num(q.value(1));
    }
    q.finish();
    return t;
}

void deleteStocktakeEntryLine(qint64 id, const QString& number)
{
    runInTransaction([&] {
        // Looked up under the operator and station, so an id that is gone or belongs to someone
        // else gives no goods code and nothing is deleted.
        const QString gSn = getSqlValue(QStringLiteral("select g_sn from jxc_kcpdsp where id=? and a_name=? and ") + docStationLine(),
                                           {id, s(adminName), docStationValue()});
        if (gSn.isEmpty())
            return;
        // Every batch line of the goods goes, through the kit's drop under the number lock.
        docDropEntryLines(stocktakeKind(), number, QStringLiteral("g_sn=?"), {gSn});
    });
}

QString stocktakePendingListSql(const QString& key, QVariantList* params)
{
    params->clear();
    // cysl is counted minus book with NULL read as 0: 8 counted against 10 booked gives -2. The
    // placeholders are positional, so each condition adds its values to `params` in the order it
    // joins the text, warehouse before key.
    QString sql = QStringLiteral("select a.gl_djh,a.pd_rq,a.pd_sl,a.kc_sl,coalesce(a.pd_sl,0)-coalesce(a.kc_sl,0) as cysl,b.ck_name,"
                                 "a.a_name,a.pd_note,a.ck_sn from jxc_kcpd a join jxc_ckxx b on b.ck_sn=a.ck_sn where a.pd_status=0");
    if (const QString bound = boundWarehouseCondition(QStringLiteral("b.ck_asn"), *params); !bound.isEmpty())
        sql += QStringLiteral(" and ") + bound;
    const QString k = filterStr(key.trimmed());
    if (!k.isEmpty())
        sql += QStringLiteral(" and ") + containsAnyCondition({QStringLiteral("a.gl_djh")}, k, *params);
    return sql + QStringLiteral(" order by a.id desc");
}

void recomputeStocktakeTotals(const QString& number)
{
    // The pd_status test leaves an approved sheet's totals alone, and coalesce writes 0 when the
    // sheet has no lines left.
    execSql(QStringLiteral("update jxc_kcpd set pd_sl=(select coalesce(sum(pd_sl),0) from jxc_kcpdsp where gl_djh=?),"
                           "kc_sl=(select coalesce(sum(kc_sl),0) from jxc_kcpdsp where gl_djh=?) where gl_djh=? and pd_status=0"),
            {number, number, number});
}

QString approveStocktake(const QString& number)
{
    return postingMessage(approveDocument(stocktakeKind(), number), number, QStringLiteral("审核"));
}

QString approveAllStocktakes(const QStringList& numbers) { return refusalsOf(numbers, approveStocktake); }

QString reverseStocktake(const QString& number)
{
    return postingMessage(unapproveDocument(stocktakeKind(), number), number, QStringLiteral("取消审核"));
}

QString reverseAllStocktakes(const QStringList& numbers) { return refusalsOf(numbers, reverseStocktake); }

QStringList approvedStocktakeNumbers(const QString& from, const QString& to, const QString& key)
{
    // Built on the same query as the list, so both pick the same sheets in the same order. gl_djh
    // has to stay the first selected column, because value(0) is read as the number.
    const PagedSelect list = stocktakeQuery(from, to, key, false);
    QStringList numbers;
    QSqlQuery& q = openSelect(list.select + list.where + QStringLiteral(" order by ") + list.orderBy, list.params);
    while (q.next())
        numbers << sqlText(q.value(0));
    q.finish();
    return numbers;
}

// ---------------------------------------------------------------- picker and editor

StockListQuery stocktakeBatchQuery(const QString& ckSn, const QString& key, const QString& classSn, bool byClass)
{
    StockListQuery q;
    q.select = QStringLiteral("select c.g_sn, c.g_name, c.dw_name, c.gg_name, b.t_sl, b.t_ph, b.t_scrq, b.t_yxq, b.t_mjph, c.g_sccs "
                              "from jxc_tkc b join jxc_goods c on c.g_sn=b.g_sn");
    q.where = QStringLiteral(" where c.g_jy=0 and b.t_sl>0 and c.g_sn<>'00000000' and b.ck_sn=?");
    q.params << ckSn;
    if (byClass) {
        q.where += QStringLiteral(" and c.gc_sn like ? escape '\\'");
        q.params << likePrefix(classSn);
    }
    const QString k = key.trimmed().toUpper();
    if (!k.isEmpty()) {
        QVariantList p;
        q.where += QStringLiteral(" and ") + containsAnyCondition({QStringLiteral("c.g_name"), QStringLiteral("c.g_jm"),
                                                                  QStringLiteral("c.g_sn"), QStringLiteral("c.gg_name")},
                                                                 k, p);
        q.params += p;
    }
    q.orderBy = QStringLiteral("b.g_sn, b.id");
    return q;
}

QString stocktakeDuplicateRefusal(const QString& gSn, const QString& ph)
{
    // Goods and batch number decide, the expiry does not, so a second batch with the same number
    // is refused even if it expires on another day. coalesce lets a NULL batch number match an
    // empty one.
    if (getSqlVariant(QStringLiteral("select 1 from jxc_tempspxf where g_sn=? and coalesce(t_ph,'')=? and ") + basketRows() + QStringLiteral(" limit 1"),
                      QVariantList{gSn, s(ph)} + basketOwner())
            .isValid())
        return QStringLiteral("该商品已加入，不能重复加入！");
    return {};
}

bool findStocktakeBatch(const QString& gSn, const QString& ckSn, const QString& ph, const QString& yxq, CountedBatch* batch)
{
    // When several rows match, the one with the lowest id is taken. Without a match `batch` is
    // left as the caller passed it.
    QSqlQuery& q = openSelect(QStringLiteral("select t_sl, t_ph, t_yxq, t_scrq, t_mjph from jxc_tkc where g_sn=? and ck_sn=? "
                                             "and coalesce(t_ph,'')=? and coalesce(t_yxq,'')=? order by id limit 1"),
                              {gSn, ckSn, s(ph), s(yxq)});
    const bool found = q.next();
    if (found) {
        batch->gSn = gSn;
        batch->book = num(q.value(0));
        batch->ph = sqlText(q.value(1));
        batch->yxq = sqlText(q.value(2));
        batch->scrq = sqlText(q.value(3));
        batch->mjph = sqlText(q.value(4));
    }
    q.finish();
    return found;
}

QString stocktakeCountRefusal(double counted)
{
    // A count of 0 is goods found missing.
    return typedFigureRefusal(QStringLiteral("数量"), counted, true);
}

namespace {

// Turns the refusal text into an exception before anything is written, so the writers hold the
// rule even when their caller has not tested the count.
void refuseCount(double counted)
{
    if (const QString refused = stocktakeCountRefusal(counted); !refused.isEmpty())
        throw DbError(refused);
}

}  // namespace

void addStocktakeBasketRow(const CountedBatch& b, const QString& ckSn)
{
    refuseCount(b.counted);
    const double cost = warehouseCost(b.gSn, ckSn);
    // ts_dj and ts_je hold the book quantity, ts_dzl the cost and ts_zje the value of the
    // difference: 8 counted against 10 at cost 5 gives 5 * (8 - 10) = -10. The cost belongs to
    // goods and warehouse, not to the batch.
    insertRow(QStringLiteral("jxc_tempspxf"),
              basketRow({{"g_sn", b.gSn}, {"ts_dj", b.book}, {"ts_sl", b.counted}, {"ts_dzl", cost},
               {"ts_zje", roundStored(cost * (b.counted - b.book))}, {"ts_je", b.book}, {"t_ph", s(b.ph)}, {"t_yxq", s(b.yxq)}, {"t_scrq", s(b.scrq)}, {"t_mjph", s(b.mjph)}}));
}

void quickTakeStocktake(const QString& gSn, const QString& ckSn, const QString& ph, const QString& yxq)
{
    CountedBatch b;
    if (!findStocktakeBatch(gSn, ckSn, ph, yxq, &b))
        return;
    b.counted = b.book;
    addStocktakeBasketRow(b, ckSn);
}

void updateStocktakeBasketRow(qint64 id, double counted)
{
    refuseCount(counted);
    // The difference is worked out from the figures stored in the row, not from present stock:
    // with 10 booked at cost 5, a new count of 12 gives (12 - 10) * 5 = 10.
    execSql(QStringLiteral("update jxc_tempspxf set ts_sl=?, ts_zje=round((?-coalesce(ts_dj,0))*coalesce(ts_dzl,0),6) "
                           "where id=? and ") + basketRows(),
            QVariantList{counted, counted, id} + basketOwner());
}

void updateStocktakeLine(qint64 id, double counted, const QString& pendingNumber)
{
    refuseCount(counted);
    runInTransaction([&] {
        // A sheet saved or approved meanwhile keeps the counts it was saved with.
        docWriteLine(stocktakeKind(), id, pendingNumber, QStringLiteral("pd_sl=?, pd_zje=round((?-coalesce(kc_sl,0))*coalesce(pd_dj,0),6)"),
                     {counted, counted});
        // Line and header totals change in one transaction so that they cannot drift apart. An
        // entry line has no header until the sheet is saved, so there is nothing to sum for it.
        if (!pendingNumber.isEmpty())
            recomputeStocktakeTotals(pendingNumber);
    });
}

QString confirmStocktakeBasket(const QString& shown, const QString& date, bool pending)
{
    // Goods the sheet holds in any batch are left out whole: the entry's are the operator's lines,
    // a saved sheet's are all of its lines.
    const auto insert = [pending](const QString& djh) {
        // The basket's ts_dj becomes the book quantity, ts_dzl the cost and ts_je kc_zsl. The
        // goods test sees the sheet as it was before this statement, so two batches of one goods
        // picked together both go in, while goods added by an earlier copy are left out. The bound
        // values follow the placeholders: number, basket owner, number again, then the operator
        // for an entry.
        execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,pd_sl,kc_sl,g_sn,a_name,pd_dj,pd_zje,t_yxq,t_ph,t_scrq,t_mjph,kc_zsl) "
                               "select ?,ts_sl,ts_dj,g_sn,a_name,ts_dzl,ts_zje,t_yxq,t_ph,t_scrq,t_mjph,ts_je from jxc_tempspxf "
                               "where ") + basketRows() + QStringLiteral(" and g_sn not in (select g_sn from jxc_kcpdsp where gl_djh=?")
                    + (pending ? QString() : QStringLiteral(" and a_name=?")) + QStringLiteral(") order by id"),
                QVariantList{djh} + basketOwner() + (pending ? QVariantList{djh} : QVariantList{djh, s(adminName)}));
        // This also drops the rows that were left out above.
        clearTempSpxf();
    };
    return docAddOrAppendLines(stocktakeKind(), shown, date, pending, insert, recomputeStocktakeTotals);
}

// ---------------------------------------------------------------- import

SheetImportCounts stageStocktakeSheet(const ExcelSheet& sheet, const QString& ckSn)
{
    SheetImportCounts c;
    runInTransaction([&] {
        // Clearing and staging share one transaction, so a failure midway keeps the operator's
        // earlier rows. Those include an unfinished picker basket, which lives in the same table.
        clearTempSpxf();
        PreparedSql goods(QStringLiteral("select 1 from jxc_goods where g_sn=?"));
        PreparedSql stock(QStringLiteral("select kc_sl, kc_cbj, kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?"));
        // Unlike a picker row, a staged row holds the cost in ts_dj, the book quantity in ts_zje
        // and kc_zsl in ts_je, with ts_dzl fixed at 1. importStocktakeRows reads the figures back
        // in this layout.
        PreparedSql stage(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ts_note,ghs_sn,ts_je,a_name,a_station) "
                                         "values (?,?,?,?,1,?,?,?,?,?)"));
        for (const QVariantList& row : sheet.rows) {
            ++c.total;
            // A row with fewer than two cells gives an empty count or code, which then fails its
            // test, instead of being read past its end.
            const QString q = row.size() > 0 ? ExcelSheet::cellText(row.at(0)).trimmed() : QString();
            const QString g = row.size() > 1 ? ExcelSheet::cellText(row.at(1)).trimmed() : QString();
            QString note = QStringLiteral("可顺利导入");
            bool ok = true;
            bool isNumber = false;
            const double counted = q.toDouble(&isNumber);
            // Each later failing test overwrites the note of an earlier one.
            const auto fail = [&](const char* text) {
                note = QString::fromUtf8(text);
                ok = false;
            };
            if (q.isEmpty())
                fail("数量不能为空");
            else if (!isNumber || !std::isfinite(counted))
                fail("数量必须是数字");
            else if (counted < 0)
                fail("数量不能为负数");
            else if (!figureFits(counted))
                fail("数量必须小于1000000000");
            // The goods and stock tests run even after a bad count, so a row with both a wrong
            // count and no stock row ends with the stock message.
            if (goods.value({g}).isNull())
                fail("商品编号不正确");
            double book = 0, cost = 0, book2 = 0;
            QSqlQuery& st = stock.run({g, ckSn});
            if (st.next()) {
                book = num(st.value(0));
                cost = num(st.value(1));
                book2 = num(st.value(2));
            } else {
                fail("当前仓库中不存在该商品");
            }
            st.finish();
            if (!ok)
                ++c.failed;
            // Failing rows are staged as well, so the list can show the reason. A count that is
            // empty, no number or too large goes in as NULL, and ghs_sn '2' keeps the row out of
            // the import.
            stage.exec(QVariantList{g, cost, q.isEmpty() || !isNumber || !figureFits(counted) ? QVariant(QMetaType(QMetaType::Double)) : QVariant(counted), book, note,
                                    ok ? QStringLiteral("0") : QStringLiteral("2"), book2}
                       + basketOwner());
        }
    });
    return c;
}

QString importStocktakeRows(const QString& shown, const QString& date)
{
    return docAddLines(stocktakeKind(), shown, date, [](const QString& djh) {
        // With 8 counted, 10 booked and cost 5 in ts_sl, ts_zje and ts_dj, pd_zje becomes (8 - 10)
        // * 5 = -10. Staging reads no batch from the workbook, so the batch columns get empty
        // texts.
        execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,a_name,pd_dj,pd_zje,kc_zsl,t_ph,t_yxq,t_scrq,t_mjph) "
                               "select ?,g_sn,ts_sl,ts_zje,a_name,ts_dj,round((ts_sl-ts_zje)*ts_dj,6),ts_je,'','','','' "
                               "from jxc_tempspxf where ghs_sn='0' and ")
                    + basketRows() + QStringLiteral(" order by id"),
                QVariantList{djh} + basketOwner());
        clearTempSpxf();
    });
}

// ---------------------------------------------------------------- query

PagedSelect stocktakeQuery(const QString& from, const QString& to, const QString& key, bool lines)
{
    PagedSelect q;
    const QString k = filterStr(key.trimmed());
    if (!lines) {
        q.select = QStringLiteral("select a.gl_djh,a.pd_rq,a.pd_sl,a.kc_sl,coalesce(a.pd_sl,0)-coalesce(a.kc_sl,0) as cysl,b.ck_name,"
                                  "a.a_name,a.pd_checker,a.pd_chkrq,a.pd_note from jxc_kcpd a join jxc_ckxx b on b.ck_sn=a.ck_sn");
        q.orderBy = QStringLiteral("a.id desc");
    } else {
        q.select = QStringLiteral("select c.gl_djh,a.pd_rq,c.g_sn,d.g_name,d.dw_name,d.gg_name,c.t_ph,c.pd_sl,c.kc_sl,"
                                  "coalesce(c.pd_sl,0)-coalesce(c.kc_sl,0) as cysl,c.pd_dj,c.pd_zje,b.ck_name,a.a_name,a.pd_checker,"
                                  "a.pd_chkrq from jxc_kcpdsp c join jxc_kcpd a on a.gl_djh=c.gl_djh join jxc_goods d on d.g_sn=c.g_sn "
                                  "join jxc_ckxx b on b.ck_sn=a.ck_sn");
        q.orderBy = QStringLiteral("c.gl_djh desc, c.id");
    }
    // These conditions name just a and b, which both selects join, so they serve either list; c
    // and d exist in the line list alone. Dates, warehouse and key are bound in that order.
    q.where = QStringLiteral(" where a.pd_status=1 and a.pd_rq>=? and a.pd_rq<=?");
    q.params << from << to;
    if (const QString bound = boundWarehouseCondition(QStringLiteral("b.ck_asn"), q.params); !bound.isEmpty())
        q.where += QStringLiteral(" and ") + bound;
    if (!k.isEmpty()) {
        const QStringList columns = lines ? QStringList{QStringLiteral("d.g_sn"), QStringLiteral("d.g_jm"), QStringLiteral("d.g_name")}
                                          : QStringList{QStringLiteral("a.gl_djh")};
        q.where += QStringLiteral(" and ") + containsAnyCondition(columns, k, q.params);
    }
    return q;
}

PagedSelect stocktakeSheetLines(const QString& number)
{
    PagedSelect q;
    // The left join keeps a line whose goods record is gone, with empty name columns; the line
    // list of stocktakeQuery uses an inner join and does not show it.
    q.select = QStringLiteral("select a.g_sn,b.g_name,b.gg_name,b.dw_name,a.pd_sl,a.kc_sl,coalesce(a.pd_sl,0)-coalesce(a.kc_sl,0) as cysl,"
                              "a.pd_dj,a.pd_zje,a.t_yxq,a.t_ph from jxc_kcpdsp a left join jxc_goods b on b.g_sn=a.g_sn");
    q.where = QStringLiteral(" where a.gl_djh=?");
    q.params << number;
    q.orderBy = QStringLiteral("a.id desc");
    return q;
}
