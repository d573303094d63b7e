/*
 * Builds the sale lines that do not come from the normal line editor: gifts and rows of an Excel
 * sheet. Gifts are listed by giftPickerGoodsSql, checked by quickAddGift or checkGiftLine, and
 * written with price 0 to the operator's basket or straight to a sale line. Sheet rows take two
 * steps: stageSaleSheet judges and stores them, then importSaleRows copies the rows of status '0'
 * into the entry and empties the staging. Checks that need an answer return a question, and the
 * caller runs them again with that text in the agreed list.
 */
#include "sales/salelinesrules.h"

#include <QDate>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/db/preparedsql.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/values.h"
#include "platform/excel.h"
#include "sales/salesrules.h"

namespace {

QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Year first and a two-digit month make text order the same as time order: "2024-09" sorts before
// "2024-10". The expiry tests rely on this when they compare with <.
QString currentMonth() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM")); }

// These texts serve both as the question shown and as the key looked up in the agreed list, so the
// asking and the testing must use the very same string.
const QString kNegativeStock = QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
const QString kExpired = QStringLiteral("该批次商品已经过期，确定继续销售吗?");

struct GoodsBase {
    QString unit, barcode;
};

// For an unknown goods both fields stay null strings; nothing is reported.
GoodsBase goodsBase(const QString& gSn)
{
    GoodsBase g;
    QSqlQuery& q = openSelect(QStringLiteral("select dw_name, g_sptm from jxc_goods where g_sn=?"), {gSn});
    if (q.next()) {
        g.unit = sqlText(q.value(0));
        g.barcode = sqlText(q.value(1));
    }
    q.finish();
    return g;
}

}  // namespace

// ---- Gift lines ----

QString giftPickerGoodsSql(const QString& ckSn, const QString& search, QVariantList* params, const QString& classSn)
{
    // Each condition adds its value in the same step as its placeholder, because the values are
    // bound by position. A list left over from an earlier call would shift them all, hence the
    // clear.
    params->clear();
    QString sql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sj,b.kc_sl from jxc_goods a, jxc_kcsp b "
                                 "where a.g_sn=b.g_sn and coalesce(a.g_jy,0)=0 and coalesce(a.g_iszp,0)<>0 and a.g_sn<>? and b.ck_sn=?");
    *params << kDifferenceGoods << ckSn;
    // Tested for null, not for empty: an empty class that is not null still filters, on goods
    // whose gc_sn is ''.
    if (!classSn.isNull()) {
        sql += QStringLiteral(" and a.gc_sn=?");
        *params << classSn;
    }
    if (!isTrue(csKc))
        sql += QStringLiteral(" and b.kc_sl>0");
    // A blank search adds no condition at all; otherwise the key is trimmed and upper-cased before
    // it is matched against the four columns.
    const QString key = search.trimmed().toUpper();
    if (!key.isEmpty()) {
        QStringList columns;
        for (const char* c : {"a.g_name", "a.g_jm", "a.g_sn", "a.gg_name"})
            columns << QLatin1String(c);
        sql += QStringLiteral(" and ") + containsAnyCondition(columns, key, *params);
    }
    return sql + QStringLiteral(" order by a.g_xspl desc, a.g_sn");
}

RuleCheck quickAddGift(const QString& gSn, const QString& ckSn, const QStringList& agreed)
{
    // A quick gift is one piece. The margin of 5e-7 absorbs rounding in the stored stock:
    // 0.9999999 still counts as one piece, 0.99 does not.
    if (getKcsl(ckSn, gSn).toDouble() < 1 - 5e-7) {
        if (!isTrue(csKc))
            return RuleCheck::refused(QStringLiteral("库存数量小于出库数量，不能出库！"));
        if (!agreed.contains(kNegativeStock))
            return RuleCheck::ask(kNegativeStock, Prompt::Answer::No);
    }
    GiftLineValues v;
    // Takes the batch with the smallest expiry text among those in stock. '0000-00' sorts before
    // every real month, so a batch with that mark is taken first. With no batch in stock the four
    // fields stay empty.
    QSqlQuery& q = openSelect(QStringLiteral("select t_ph, t_yxq, t_scrq, t_mjph from jxc_tkc where t_sl>0 and g_sn=? and ck_sn=? "
                                             "order by t_yxq limit 1"),
                              {gSn, ckSn});
    if (q.next()) {
        v.ph = sqlText(q.value(0));
        v.yxq = sqlText(q.value(1));
        v.scrq = sqlText(q.value(2));
        v.mjph = sqlText(q.value(3));
    }
    q.finish();
    // Compared as text: no batch, and the no-expiry mark, count as earlier too.
    if (v.yxq < currentMonth() && !agreed.contains(kExpired))
        return RuleCheck::ask(kExpired);
    // Row id 0 asks for a new row, and the quantity is the 1 that GiftLineValues starts with.
    writeGiftBasketRow(0, gSn, ckSn, v);
    return RuleCheck::pass();
}

RuleCheck checkGiftLine(const QString& gSn, const QString& ckSn, double stock, const GiftLineValues& v, const QStringList& agreed)
{
    // Written as a negated comparison so that a NaN is refused too; a plain test for <= 0 would
    // let it through.
    if (!(v.sl > 0))
        return RuleCheck::refused(QStringLiteral("数量不能为0或负数，重新输入！"));
    if (v.sl > stock + 5e-7) {
        if (!isTrue(csKc))
            return RuleCheck::refused(QStringLiteral("库存数量小于出库数量，不能出库！"));
        if (!agreed.contains(kNegativeStock))
            return RuleCheck::ask(kNegativeStock, Prompt::Answer::No);
    }
    // The expiry month must be filled even when the batch number is blank. The mark '0000-00'
    // passes here and is exempt from the expiry question below.
    if (v.yxq.isEmpty())
        return RuleCheck::refused(QStringLiteral("该批号在库存中不存在，请确认批号是否正确！"));
    if (!v.ph.isEmpty()
        && !getSqlVariant(QStringLiteral("select 1 from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? limit 1"), {gSn, ckSn, v.ph, v.yxq})
                .isValid())
        return RuleCheck::refused(QStringLiteral("批号不存在或批号与有效期不匹配！"));
    if (v.yxq != QLatin1String("0000-00") && v.yxq < currentMonth() && !agreed.contains(kExpired))
        return RuleCheck::ask(kExpired);
    return RuleCheck::pass();
}

void writeGiftBasketRow(qint64 rowId, const QString& gSn, const QString& ckSn, const GiftLineValues& v)
{
    // The cost is taken afresh at each write. With a cost of 2.5 and a quantity of 4 the row
    // stores ts_cbj 2.5 and ts_zcb 10, while its price and amount columns stay 0.
    const double cbj = roundStored(getCbj(gSn, ckSn));
    const QString ph = filterStr(v.ph.trimmed()), mjph = filterStr(v.mjph.trimmed());
    if (rowId != 0) {
        // The row must match the basket condition as well as the id, so another operator's row is
        // not changed. The owner's values come last because that condition ends the statement.
        execSql(QStringLiteral("update jxc_tempspxf2 set ts_sl=?, ts_zsl=?, t_ph=?, t_yxq=?, t_scrq=?, t_mjph=?, ts_cbj=?, ts_zcb=? "
                               "where id=? and ") + basketRows(),
                QVariantList{v.sl, v.sl, ph, s(v.yxq), s(v.scrq), mjph, cbj, roundStored(cbj * v.sl), rowId} + basketOwner());
        return;
    }
    const GoodsBase g = goodsBase(gSn);
    // Gifts are counted in the goods' base unit: the factor ts_zhdj is 1, so ts_sl and ts_zsl hold
    // the same number.
    insertRow(QStringLiteral("jxc_tempspxf2"), basketRow({{"g_sn", gSn},       {"ts_dj", 0},        {"ts_sl", v.sl},       {"ts_zsl", v.sl},
                                                          {"ts_zje", 0},       {"ts_dzl", 1},       {"t_ph", ph},          {"t_yxq", s(v.yxq)},
                                                          {"t_scrq", s(v.scrq)}, {"t_mjph", mjph},  {"t_zp", kGiftMark},   {"ts_je", 0},
                                                          {"ts_tax", 0},       {"ts_taxdj", 0},     {"ts_taxje", 0},       {"ts_lsj", 0},
                                                          {"dw_name", g.unit}, {"g_sptm", g.barcode}, {"ts_cbj", cbj},
                                                          {"ts_zcb", roundStored(cbj * v.sl)},     {"ts_zhdj", 1}}));
}

void writeGiftLine(qint64 id, const QString& gSn, const QString& ckSn, const GiftLineValues& v, bool pending)
{
    runInTransaction([&] {
        // Only a line of a pending sale has its document number looked up; for an entry line
        // docWriteLine receives a null string. Reading it inside the transaction ties the number
        // to the write that follows.
        const QString djh = pending ? getSqlValue(QStringLiteral("select gl_djh from jxc_lsxssp where id=?"), {id}) : QString();
        const double cbj = roundStored(getCbj(gSn, ckSn));
        const GoodsBase g = goodsBase(gSn);
        // Prices stay 0: a gift never changes what the customer owes.
        docWriteLine(spxsKind(), id, djh, QStringLiteral("ls_sl=?, ls_zsl=?, ls_cksl=?, t_ph=?, t_yxq=?, t_scrq=?, t_mjph=?, ls_cbj=?, ls_zcb=?, g_sptm=?"),
                     {v.sl, v.sl, isTrue(csSpck) ? 0.0 : v.sl, filterStr(v.ph.trimmed()), s(v.yxq), s(v.scrq), filterStr(v.mjph.trimmed()),
                      cbj, roundStored(cbj * v.sl), getSptm(gSn, g.unit)},
                     QStringLiteral("t_zp=?"), {kGiftMark});
        // Done in the same transaction as the line, so the line and the amounts of its sale change
        // together.
        if (pending)
            updateSaleAmounts(djh);
    });
}

// ---- Sale lines from Excel ----

SheetImportCounts stageSaleSheet(const ExcelSheet& sheet)
{
    SheetImportCounts c;
    // Clearing and refilling share one transaction, so a sheet that fails halfway does not take
    // the place of the rows staged before.
    runInTransaction([&] {
        clearTempSpxf();
        PreparedSql goods(QStringLiteral("select g_name from jxc_goods where g_sn=?"));
        PreparedSql stage(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ts_note,ghs_sn,a_name,a_station) "
                                         "values (?,?,?,?,1,?,?,?,?)"));
        for (const QVariantList& row : sheet.rows) {
            ++c.total;
            // Rows may be shorter than the sheet is wide; a missing cell reads as an empty text
            // instead of an index past the end. Positions count from 0, so 5 is the sixth column.
            const auto cell = [&](int i) { return row.size() > i ? ExcelSheet::cellText(row.at(i)).trimmed() : QString(); };
            const QString code = cell(0), name = cell(1), priceText = cell(5), qtyText = cell(7);
            QString note = QStringLiteral("可顺利导入");
            QString status = QStringLiteral("0");
            const auto rule = [&](const char* text, const char* level) {
                note = QString::fromUtf8(text);
                status = QLatin1String(level);
            };
            QSqlQuery& found = goods.run({code});
            const bool exists = found.next();
            const QString gName = exists ? sqlText(found.value(0)) : QString();
            found.finish();
            if (!exists)
                rule("商品不存在", "2");
            if (gName != name)
                rule("商品名称和编号不一致", "1");
            bool qtyNumber = false, priceNumber = false;
            const double sl = qtyText.toDouble(&qtyNumber);
            const double dj = priceText.toDouble(&priceNumber);
            // A text that is no number is no quantity or price above 0.
            if (qtyText.isEmpty())
                rule("数量不能为空", "2");
            else if (!qtyNumber || !(sl > 0))
                rule("数量不能为零或负数", "2");
            if (priceText.isEmpty())
                rule("单价不能为空", "2");
            else if (!priceNumber || !(dj > 0))
                rule("单价不能为零或负数", "2");
            // Counts status '1' as well as '2', which matches importSaleRows: it takes only rows
            // of status '0'.
            if (status != QLatin1String("0"))
                ++c.failed;
            // A text that is no number is staged as 0 so the row can still be stored and previewed
            // with its message. A price of 2.5 and a quantity of 3 give ts_zje 7.5.
            const double q = qtyNumber ? sl : 0, p = priceNumber ? dj : 0;
            stage.exec(QVariantList{s(code), roundStored(p), q, roundStored(q * p), note, status} + basketOwner());
        }
    });
    return c;
}

QString saleImportPreviewSql(QVariantList* params)
{
    *params = basketOwner();
    // The left join keeps rows whose code matches no goods; they show without name, unit and model
    // instead of vanishing from the preview.
    return QStringLiteral("select a.ghs_sn,a.g_sn,b.g_name,b.dw_name,b.gg_name,a.ts_dj,a.ts_sl,a.ts_note from jxc_tempspxf a "
                          "left join jxc_goods b on a.g_sn=b.g_sn where ")
           + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id");
}

QString importSaleRows(const QString& shown, const QString& date, const QString& ckSn, int* imported)
{
    int n = 0;
    const QString number = docAddLines(spxsKind(), shown, date, [&](const QString& djh) {
        struct Row {
            QString gSn;
            double dj, sl;
        };
        // The staged rows are read into memory and the query finished first, so no cursor is open
        // on the staging table when it is cleared below.
        QList<Row> rows;
        QSqlQuery& q = openSelect(QStringLiteral("select g_sn, ts_dj, ts_sl from jxc_tempspxf where ghs_sn='0' and ") + basketRows() + QStringLiteral(" order by id"),
                                  basketOwner());
        while (q.next())
            rows.append({sqlText(q.value(0)), num(q.value(1)), num(q.value(2))});
        q.finish();
        PreparedSql goods(QStringLiteral("select dw_name, g_sptm, g_lsj from jxc_goods where g_sn=?"));
        PreparedSql insert(QStringLiteral(
            "insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_lsj,ls_cksl,"
            "ls_qxsl,ls_zsl,dw_name,g_sptm,ls_cbj,ls_zcb,g_zhxs,t_zp,gl_djh2,ls_dhbz,t_ph,t_yxq,t_scrq,t_mjph,t_cfsm,ls_xm,ls_cardno) "
            "values (?,?,?,?,?,?,1,?,?,0,?,0,?,?,0,?,?,?,?,?,1,'','',0,'','','','','','','')"));
        // With a separate outbound step the shipped quantity ls_cksl starts at 0; otherwise the
        // line counts as shipped in full. A quantity of 5 stores 0 or 5.
        const bool shipsLater = isTrue(csSpck);
        for (const Row& r : rows) {
            QString unit, barcode;
            double lsj = 0;
            QSqlQuery& g = goods.run({r.gSn});
            if (g.next()) {
                unit = sqlText(g.value(0));
                barcode = sqlText(g.value(1));
                lsj = num(g.value(2));
            }
            g.finish();
            // Discount 1 and tax 0 make the three amounts equal: 3.5 times 4 stores 14 in ls_zje,
            // ls_zhje and ls_je, and ls_taxdj equals the price.
            const double total = roundStored(r.dj * r.sl);
            const double cbj = roundStored(getCbj(r.gSn, ckSn));
            insert.exec({djh, r.gSn, s(adminName), r.dj, r.sl, total, total, total, r.dj, roundStored(lsj), shipsLater ? 0.0 : r.sl, r.sl,
                         unit, barcode, cbj, roundStored(cbj * r.sl)});
            ++n;
        }
        // Cleared in the same callback as the inserts, so the rows leave the staging together with
        // their arrival in the entry and a second run finds nothing to import.
        clearTempSpxf();
    });
    if (imported)
        *imported = n;
    return number;
}
