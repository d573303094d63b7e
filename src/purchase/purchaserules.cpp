/*
 * Holds the rules by which purchase receipts are entered, saved and changed while pending, and the
 * SQL and basket writes behind the goods picker. Document steps go to the shared doc functions
 * with cgjhKind(), several with a lambda that writes the receipt's own columns. The refusal
 * functions return an empty text when they have no objection. Typed lines pass through fittedLine
 * on their way to a receipt line or to jxc_tempspxf2, and insertBasketLines moves basket rows into
 * jxc_jhsp. writeReceiptLine and copyBasket update a pending receipt's header amounts in the
 * transaction that writes its lines.
 */
#include "purchase/purchaserules.h"

#include <cmath>

#include <QSqlQuery>

#include "core/doc/pendingmoney.h"
#include "core/doc/pendingpaid.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/ui/goodschoice.h"
#include "core/ledger/kcjs.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ledger/yhsp.h"
#include "platform/dberror.h"
#include "core/values.h"

namespace {

// A text as a bound value: a null QString would reach SQL as NULL.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }


// Tells a missing row by the invalid variant; the value selected does not matter, so callers
// select a constant or a key.
bool hasRow(const QString& sql, const QVariantList& params) { return getSqlVariant(sql, params).isValid(); }

}  // namespace

// The names carry the alias a., so a query that uses them must call jxc_goods a, as
// pickerGoodsQuery does.
const QStringList& pickerSearchColumns()
{
    static const QStringList columns{QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),    QStringLiteral("a.g_sn"),
                                     QStringLiteral("a.g_sptm"), QStringLiteral("a.gg_name"), QStringLiteral("a.color_name")};
    return columns;
}

// Basket rows are fitted to the widths of jxc_jhsp too, because insertBasketLines later copies
// their batch texts into that table as they are. Only the two batch numbers change; the figures,
// unit and dates pass through untouched.
LineValues fittedLine(const LineValues& typed)
{
    LineValues v = typed;
    v.ph = fitText(QStringLiteral("jxc_jhsp"), QStringLiteral("t_ph"), filterStr(typed.ph.trimmed()));
    v.mjph = fitText(QStringLiteral("jxc_jhsp"), QStringLiteral("t_mjph"), filterStr(typed.mjph.trimmed()));
    return v;
}

// The factor turns a quantity in the line's unit into the quantity stored beside it: 3 of a unit
// with factor 12 give 36. With csFzdw off the factor is 1 and both quantities are the same.
double goodsUnitFactor(const QString& gSn, const QString& unit) { return isTrue(csFzdw) ? getZhxs(gSn, unit) : 1.0; }

// The result is pasted into SQL text as a column name, so it must remain one of these fixed
// literals and not the setting itself. A setting other than 1 or 2, an empty one included, ends at
// g_pjjj.
QString purchasePriceColumn()
{
    if (csCgdj == QLatin1String("1"))
        return QStringLiteral("g_scjj");
    if (csCgdj == QLatin1String("2"))
        return QStringLiteral("g_jj");
    return QStringLiteral("g_pjjj");
}

// ---- Entry ----

std::optional<ScannedGoods> findGoodsByBarcode(const QString& code)
{
    // Barcodes are stored trimmed and through filterStr (barcodeForm); look up that form.
    const QString tm = filterStr(code.trimmed());
    // An empty code would otherwise match goods stored with an empty barcode.
    if (tm.isEmpty())
        return std::nullopt;
    QString sql = QStringLiteral("select g_sn from jxc_goods where g_sptm=?");
    QVariantList params{tm};
    // With csFzdw on, a code may also belong to a row of jxc_goodsdw or jxc_goodstm. The union
    // drops duplicates, so goods found in two tables are offered once, and the code is bound once
    // for each of the three selects.
    if (isTrue(csFzdw)) {
        sql += QStringLiteral(" union select g_sn from jxc_goodsdw where g_sptm=? union select g_sn from jxc_goodstm where g_sptm=?");
        params << tm << tm;
    }
    const QString gSn = chooseScannedGoods(sql + QStringLiteral(" order by g_sn"), params);
    if (gSn.isEmpty())
        return std::nullopt;

    const QString price = purchasePriceColumn();
    ScannedGoods g;
    g.gSn = gSn;
    QSqlQuery& q = openSelect(QStringLiteral("select dw_name, %1 from jxc_goods where g_sn=?").arg(price), {gSn});
    if (q.next()) {
        g.unit = sqlText(q.value(0));
        g.price = num(q.value(1));
    }
    q.finish();
    // A code that belongs to a unit row replaces the unit and price read from jxc_goods and brings
    // its own factor, a NULL factor counting as 1. If no unit row carries the code, the goods' own
    // unit and price stand.
    if (isTrue(csFzdw)) {
        QSqlQuery& u = openSelect(QStringLiteral("select dw_name, g_zhxs, %1 from jxc_goodsdw where g_sn=? and g_sptm=? order by id limit 1")
                                      .arg(price),
                                  {gSn, tm});
        if (u.next()) {
            g.unit = sqlText(u.value(0));
            g.factor = u.value(1).isNull() ? 1.0 : u.value(1).toDouble();
            g.price = num(u.value(2));
        }
        u.finish();
    }
    return g;
}

// The alias is passed with its dot, as "a.", or empty for a query without one. The parentheses
// hold the "or" together, so the condition can be joined with "and" or put after "not", and both
// are done here.
QString firstBusinessPassedSql(const QString& alias)
{
    return QStringLiteral("(%1g_sykz=0 or %1g_chk<>0)").arg(alias);
}

// The query looks for the goods only if they fail the condition, so finding a name means refusal.
// An unknown goods number finds nothing either and gives the empty text, as if there were no
// objection.
QString firstBusinessRefusal(const QString& gSn)
{
    const QVariant name = getSqlVariant(QStringLiteral("select g_name from jxc_goods where g_sn=? and not ") + firstBusinessPassedSql({}), {gSn});
    if (!name.isValid())
        return {};
    return QStringLiteral("商品“%1”是首营品种，尚未通过首营审批，不能采购！\r\n\r\n请先在“GSP管理→首营品种审批表”中审批该商品。")
        .arg(sqlText(name));
}

// Adds one piece of the scanned unit without discount or tax, so the price, both amounts and the
// price with tax are the same figure, rounded once to keep them equal. A unit at 12.5 with factor
// 10 gives jh_sl 1, jh_zje 12.5 and jh_zsl 10. The line goes under the number docAddLines hands to
// the lambda, which need not be the one shown, and the caller gets the result of docAddLines back.
QString addScannedLine(const QString& shown, const QString& date, const ScannedGoods& g, const QString& code)
{
    const double price = roundStored(g.price);
    return docAddLines(cgjhKind(), shown, date, [&](const QString& jSn) {
        insertRow(QStringLiteral("jxc_jhsp"), {{"j_sn", jSn},
                                               {"jh_dj", price},
                                               {"jh_sl", 1},
                                               {"jh_zje", price},
                                               {"g_sn", g.gSn},
                                               {"a_name", s(adminName)},
                                               {"t_scrq", s(date)},
                                               {"t_ph", QStringLiteral("")},
                                               {"t_mjph", QStringLiteral("")},
                                               {"t_yxq", QStringLiteral("0000-00")},
                                               {"jh_je", price},
                                               {"jh_tax", 0},
                                               {"jh_taxdj", price},
                                               {"jh_taxje", 0},
                                               {"jh_rksl", 1},
                                               {"jh_zsl", g.factor},
                                               {"dw_name", s(g.unit)},
                                               {"g_sptm", code.trimmed()},
                                               {"jh_dzl", 1},
                                               {"g_zhxs", g.factor},
                                               {"id3", 0},
                                               {"gl_djh2", QStringLiteral("")}});
    });
}

double entryPayable(const QString& jSn) { return docEntryTotal(cgjhKind(), jSn); }

void deleteLine(qint64 id) { docDeleteEntryLine(cgjhKind(), id); }

void discardEntry(const QString& jSn) { docDiscardEntry(cgjhKind(), jSn); }

// The payer is named as soon as either cost is above 0: yf 0 and bzf 5 without wePay give 对方付运费.
// With neither cost the text is empty whatever wePay says.
QString yffsText(double yf, double bzf, bool wePay)
{
    if (yf > 0 || bzf > 0)
        return wePay ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
    return QStringLiteral("");
}

// Turns the typed name into a supplier number, or an empty text if none may be used. The number
// already chosen is tried first, because several suppliers can bear one name and a search by name
// alone could switch to another of them. It is kept only while its stored name still equals the
// text in the field.
QString resolveSupplier(const QString& shownName, const QString& curSn)
{
    const QString name = shownName.trimmed();
    if (name.isEmpty())
        return {};
    // Only a supplier the lookup offers (enabled, past first-business approval), or the default the
    // window proposes on opening, may be named on a receipt.
    const QString proposed = getDefaultGhsSn();
    const QString offered = QStringLiteral("ghs_forbid=0 and ghs_chk<>0");
    if (!curSn.isEmpty() && getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=?"), {curSn}).trimmed() == name
        && (curSn == proposed || hasRow(QStringLiteral("select 1 from jxc_ghsxx where ghs_sn=? and ") + offered, {curSn})))
        return curSn;
    // Among offered suppliers of the same name the one with the lowest id is taken, so the answer
    // does not vary between calls.
    const QString sn = getSqlValue(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_name=? and ") + offered
                                       + QStringLiteral(" order by id limit 1"),
                                   {name});
    if (!sn.isEmpty())
        return sn;
    // The proposed default comes last, so an offered supplier of the same name goes before it. It
    // may be used here even if it is not among the offered ones.
    if (!proposed.isEmpty() && getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=?"), {proposed}).trimmed() == name)
        return proposed;
    return {};
}

// Gives the first objection in the order of the checks. The supplier needs both text and number: a
// typed name that resolveSupplier could not match leaves text in the field but an empty number,
// and is refused as well.
QString saveRefusal(int lineCount, const QString& supplierText, const QString& supplierSn, const QString& handlerText,
                    const QString& warehouseText)
{
    if (lineCount <= 0)
        return QStringLiteral("单据中没有业务发生，不能保存！");
    if (supplierText.trimmed().isEmpty() || supplierSn.isEmpty())
        return QStringLiteral("请选择供货商！");
    if (handlerText.isEmpty())
        return QStringLiteral("请选择经办人！");
    if (warehouseText.isEmpty())
        return QStringLiteral("请选择仓库！");
    return {};
}

QString saveQuestion() { return docSaveQuestion(cgjhKind()); }

// Rounds the amounts, then hands docSave two steps: one writing the header row and one approving
// it. The header is written under the number docSave passes in, not under shownNumber.
QString saveCgjh(const QString& shownNumber, const EntryFigures& seen, const CgjhHeader& h, bool approveNow)
{
    const auto typed = [](const char* column, const QString& text) {
        return fitText(cgjhKind().header, QLatin1String(column), text.trimmed());
    };
    const double payable = roundStored(h.yfje);
    const double paid = roundStored(h.sfje);
    // Settled at the amount paid with the difference spread over the lines, the header owes what was paid.
    const double storedPayable = (h.jsfs == 0 && csXsjgts == QLatin1String("0")) ? paid : payable;
    auto writeHeader = [&](const QString& djh) {
        insertRow(cgjhKind().header, {{"j_sn", djh},
                                              {"ghs_sn", s(h.partnerSn)},
                                              {"ck_sn", s(h.ckSn)},
                                              {"j_jhrq", s(h.date)},
                                              {"j_yfje", storedPayable},
                                              {"j_sfje", paid},
                                              {"u_sn", s(h.uSn)},
                                              {"j_note", fitText(h.note.trimmed(), kDocNoteWidth)},
                                              {"j_sn2", typed("j_sn2", h.djh2)},
                                              {"a_name", s(adminName)},
                                              {"j_status", 0},
                                              {"j_checker", QStringLiteral("")},
                                              {"j_chkrq", QStringLiteral("")},
                                              {"j_yhje", 0},
                                              {"j_hkje", 0},
                                              {"j_th", 0},
                                              {"j_qk", 0},
                                              {"j_fpno", typed("j_fpno", h.fpno)},
                                              {"j_fpje", roundStored(h.fpje)},
                                              {"j_yf", roundStored(h.yf)},
                                              {"j_bzf", roundStored(h.bzf)},
                                              {"j_jsfs", h.jsfs},
                                              {"j_kmmc", s(h.kmmc)},
                                              {"j_yffs", yffsText(h.yf, h.bzf, h.wePay)},
                                              {"j_dhdid", QStringLiteral("")},
                                              {"j_dhbz", 0}});
        // Compares with payable and not with storedPayable, which may already have been set to the
        // amount paid. With 100 payable, 95 paid, jsfs 0 and csXsjgts "0", the header holds 95 in
        // j_yfje, yet setJhYhsp still gets 95 and 100 and so the difference of 5.
        if (h.jsfs == 0 && !sameAmount(paid, payable))
            setJhYhsp(djh, paid, payable);
    };
    // Without approveNow this stays an empty function, and docSave is given no approval step.
    std::function<void(const QString&)> approve;
    if (approveNow)
        approve = [](const QString& djh) { approveOnSaving(cgjhKind(), djh); };
    return docSave(cgjhKind(), shownNumber, h.date, seen, writeHeader, approve);
}

// ---- Approval ----

// ---- Pending receipts ----

QString pendingListSql(const QString& supplierText, const QString& keyText, QVariantList* params)
{
    // Emptied before docPendingFilter receives the list, so that values left from an earlier call
    // cannot shift the placeholders of the new text. The pointer must not be null.
    params->clear();
    // The tables are joined by equality, so a receipt whose supplier, warehouse or user number has
    // no row in its table does not appear in the list.
    return QStringLiteral(
               "select a.j_sn,a.j_jhrq,b.ghs_name,c.ck_name,") + pendingMoney(cgjhKind(), GridColumn::Shown::Cost).select
           + QStringLiteral(",a.j_yf,a.j_bzf,a.j_yffs,a.a_name,d.u_name,a.j_sn2,a.j_note,a.ghs_sn,a.ck_sn,a.u_sn "
               "from jxc_jhd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d "
               "where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn")
           + docPendingFilter(cgjhKind(), supplierText, keyText, params)
           + QStringLiteral(" order by a.id desc");
}

void ensurePending(const QString& jSn) { docEnsurePending(cgjhKind(), jSn); }

void updatePendingAmounts(const QString& jSn) { docFollowLines(cgjhKind(), jSn); }

// Passes updatePendingAmounts along so that the header's amounts can follow the lines that remain.
bool deletePendingLine(qint64 id, const QString& jSn)
{
    return docDeletePendingLine(cgjhKind(), id, jSn, [](const QString& n) { updatePendingAmounts(n); });
}


QString changeHeader(const QString& oldNumber, const QString& shownNumber, const HeaderChange& c)
{
    const QString fpno = fitText(cgjhKind().header, cgjhKind().head.invoiceNo, c.fpno.trimmed());
    // The row is found by its old number and given the new one in the same update, so the order of
    // the bound values matters: number first, old last. The condition j_status=0, the state
    // saveCgjh writes, keeps the update off a receipt that has left it. The payer text is worked
    // out again from the new costs, so setting both to 0 clears it.
    return docRedatePending(cgjhKind(), oldNumber, shownNumber, c.date, [&](const QString& old, const QString& number) {
        execSql(QStringLiteral("update jxc_jhd set j_sn=?,ghs_sn=?,ck_sn=?,j_jhrq=?,j_fpno=?,j_fpje=?,j_yf=?,j_bzf=?,j_yffs=? "
                               "where j_sn=? and j_status=0"),
                {number, s(c.partnerSn), s(c.ckSn), s(c.date), fpno, roundStored(c.fpje), roundStored(c.yf),
                 roundStored(c.bzf), yffsText(c.yf, c.bzf, c.wePay), old});
    });
}

// ---- Line editor ----

QString expiryByShelfLife(const QDate& production, int months)
{
    // Production on 2024-11-15 with 18 months gives 2026-05-15 and so "2026-05". Where the target
    // month is shorter, addMonths takes its last day and stays within that month. An invalid
    // production date gives an empty text.
    const QDate d = production.addMonths(months);
    return QDate(d.year(), d.month(), 1).toString(QStringLiteral("yyyy-MM"));
}

QDate shownExpiry(const QString& stored, const QDate& production, int months)
{
    // The stored form has only year and month, so a first day is added to make a date: "2026-05"
    // becomes 2026-05-01. The mark "0000-00" gives no valid date and leads to the calculation from
    // the production date or, without one, from today.
    const QDate d = QDate::fromString(stored + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return d;
    const QDate e = (production.isValid() ? production : QDate::currentDate()).addMonths(months);
    return QDate(e.year(), e.month(), 1);
}

// An expiry is stored only with a batch number. Without one the mark "0000-00" is stored, whatever
// date the field shows.
QString storedExpiry(const LineValues& v)
{
    return v.ph.trimmed().isEmpty() ? QStringLiteral("0000-00") : v.yxq;
}

QString quantityRefusal(double quantity)
{
    // Tested first, because a comparison with NaN is false and positive infinity is above the
    // limit, so both would pass the check below.
    if (!std::isfinite(quantity))
        return QStringLiteral("数量不是有效的数字！");
    // The limit lies just above 0 so that remainders of floating-point arithmetic count as 0:
    // 0.0000004 is refused, 0.000001 is accepted.
    return quantity < 5e-7 ? QStringLiteral("数量不能为0或负数！") : QString();
}

QString lineCalcRefusal(const LineCalc& c)
{
    if (const QString refused = quantityRefusal(c.q); !refused.isEmpty())
        return refused;
    // A negative price books the goods bought as money the supplier owes the shop.
    for (const QString& refused : {typedFigureRefusal(QStringLiteral("数量"), c.q, false), typedFigureRefusal(QStringLiteral("单价"), c.p, true),
                                   typedFigureRefusal(QStringLiteral("含税单价"), c.pt, true)})
        if (!refused.isEmpty())
            return refused;
    // Two figures that each fit can still have a product that does not, so the amounts are tested
    // apart from their factors. Both are tested because the price with tax can differ from the
    // price.
    if (!figureFits(c.q * c.pt) || !figureFits(c.q * c.p))
        return QStringLiteral("金额必须小于") + QString::number(qint64(kFigureLimit)) + QStringLiteral("！");
    return {};
}

// Checks the figures first, then whether the batch is already known with another expiry. If
// jxc_tkc holds batch A1 of these goods with 2026-05 and the line says 2026-06, the text returned
// names both. A line without a batch has no expiry to compare and passes.
QString lineRefusal(const QString& gSn, const LineValues& v)
{
    if (const QString refused = lineCalcRefusal(v.calc); !refused.isEmpty())
        return refused;
    const QString batch = filterStr(v.ph.trimmed());
    if (batch.isEmpty())
        return {};
    const QString expiry = storedExpiry(v);
    QSqlQuery& q = openSelect(QStringLiteral("select t_yxq from jxc_tkc where g_sn=? and t_ph=? and t_yxq<>? order by id limit 1"),
                              {gSn, batch, expiry});
    const bool clash = q.next();
    // Read before finish, which gives up the row.
    const QString before = clash ? sqlText(q.value(0)) : QString();
    q.finish();
    if (!clash)
        return {};
    const QString name = getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {gSn});
    return QStringLiteral("该批号商品的有效期不同于以往批次，请检查！\r\n\r\n") + QStringLiteral("商品编号：") + gSn
           + QStringLiteral("\r\n\r\n") + QStringLiteral("商品名称：") + name + QStringLiteral("\r\n\r\n") + QStringLiteral("原有效期：")
           + before + QStringLiteral("\r\n\r\n") + QStringLiteral("现有效期：") + expiry + QStringLiteral("\r\n\r\n");
}

// Writes a line of the entry, with pendingNumber empty, or of a pending receipt. In the second
// case the header amounts are renewed in the same transaction, so a failure cannot leave new lines
// under old totals.
void writeReceiptLine(qint64 id, const QString& gSn, const LineValues& typed, const QString& pendingNumber)
{
    const LineValues v = fittedLine(typed);
    const LineCalc& c = v.calc;
    const double f = goodsUnitFactor(gSn, v.unit);
    runInTransaction([&] {
        // The values are bound by position, so a column added to the text needs its value at the
        // same place in the list. jh_rksl takes the quantity as typed and jh_zsl the quantity
        // times the factor: 3 at factor 12 store 3 and 36.
        docWriteLine(cgjhKind(), id, pendingNumber,
                     QStringLiteral("jh_dj=?,jh_sl=?,jh_zje=?,t_ph=?,t_mjph=?,t_yxq=?,t_scrq=?,jh_je=?,jh_tax=?,jh_taxdj=?,jh_taxje=?,jh_rksl=?,"
                                    "jh_zsl=?,dw_name=?,g_sptm=?,jh_dzl=?,g_zhxs=?"),
                     {roundStored(c.p), roundStored(c.q), roundStored(c.z), filterStr(v.ph.trimmed()), filterStr(v.mjph.trimmed()),
                      storedExpiry(v), s(v.scrq), roundStored(c.amount()), roundStored(c.t), roundStored(c.pt), roundStored(c.taxAmount()),
                      roundStored(c.q), roundStored(c.q * f), s(v.unit), s(getSptm(gSn, v.unit)), roundStored(c.d), f});
        if (!pendingNumber.isEmpty())
            updatePendingAmounts(pendingNumber);
    });
}

// Throws on a bad quantity before anything is written, since insertBasketLines copies basket rows
// without checking their figures again.
void appendBasketRow(const QString& gSn, const LineValues& typed)
{
    if (const QString refused = quantityRefusal(typed.calc.q); !refused.isEmpty())
        throw DbError(refused);
    const LineValues v = fittedLine(typed);
    const LineCalc& c = v.calc;
    const double f = goodsUnitFactor(gSn, v.unit);
    // ts_zhdj carries the unit factor; insertBasketLines copies it into g_zhxs of the receipt
    // line.
    insertRow(QStringLiteral("jxc_tempspxf2"), basketRow({{"g_sn", gSn},
                                                {"ts_dj", roundStored(c.p)},
                                                {"ts_sl", roundStored(c.q)},
                                                {"ts_zje", roundStored(c.z)},
                                                {"t_ph", filterStr(v.ph.trimmed())},
                                                {"t_mjph", filterStr(v.mjph.trimmed())},
                                                {"t_yxq", storedExpiry(v)},
                                                {"t_scrq", s(v.scrq)},
                                                {"ts_je", roundStored(c.amount())},
                                                {"ts_tax", roundStored(c.t)},
                                                {"ts_taxdj", roundStored(c.pt)},
                                                {"ts_taxje", roundStored(c.taxAmount())},
                                                {"ts_zsl", roundStored(c.q * f)},
                                                {"dw_name", s(v.unit)},
                                                {"g_sptm", s(getSptm(gSn, v.unit))},
                                                {"ts_dzl", roundStored(c.d)},
                                                {"ts_note", QStringLiteral("")},
                                                {"ts_zhdj", f}}));
}

// The row is found by id and keeps its g_sn. gSn serves to look up the factor and the barcode of
// the unit, so it must be the goods number of that very row.
void writeBasketRow(qint64 id, const QString& gSn, const LineValues& typed)
{
    if (const QString refused = quantityRefusal(typed.calc.q); !refused.isEmpty())
        throw DbError(refused);
    const LineValues v = fittedLine(typed);
    const LineCalc& c = v.calc;
    const double f = goodsUnitFactor(gSn, v.unit);
    execSql(QStringLiteral("update jxc_tempspxf2 set ts_dj=?,ts_sl=?,ts_zje=?,t_ph=?,t_mjph=?,t_yxq=?,t_scrq=?,ts_je=?,ts_tax=?,"
                           "ts_taxdj=?,ts_taxje=?,ts_zsl=?,dw_name=?,g_sptm=?,ts_dzl=?,ts_zhdj=? where id=?"),
            {roundStored(c.p), roundStored(c.q), roundStored(c.z), filterStr(v.ph.trimmed()), filterStr(v.mjph.trimmed()),
             storedExpiry(v), s(v.scrq), roundStored(c.amount()), roundStored(c.t), roundStored(c.pt), roundStored(c.taxAmount()),
             roundStored(c.q * f), s(v.unit), s(getSptm(gSn, v.unit)), roundStored(c.d), f, id});
}

// ---- Goods picker ----

PickerQuery pickerGoodsQuery(bool byWarehouse, bool bySupplier, const QString& ckSn, const QString& ghsSn, const QString& classSn,
                             const QString& search, const QString& orderBy, bool descending, int limit)
{
    PickerQuery pq;
    // The %1 takes the stock column of the chosen kind of list. g_cgpl is selected though the grid
    // columns lack it: the default order uses it, and a "select distinct" may in many databases be
    // ordered only by columns it selects.
    const QString cols = QStringLiteral("a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_jj,%1 as kc_sl,a.g_sccs,a.g_cgpl,a.g_jm,a.g_sptm,"
                                        "a.color_name");
    const QString allowed = QStringLiteral("a.g_jy=0 and a.g_sn<>'00000000' and ") + firstBusinessPassedSql(QStringLiteral("a."));
    QString stock;
    // With both boxes set, the goods must have come from this supplier into this warehouse, which
    // b.ck_sn=d.ck_sn ensures. The mode is "2", as for the warehouse alone. The values are added
    // in the order of their placeholders, and the conditions appended further down rely on that.
    if (byWarehouse && bySupplier) {
        pq.mode = QStringLiteral("2");
        stock = QStringLiteral("b.kc_sl");
        pq.sql = QStringLiteral("select distinct ") + cols.arg(stock)
                 + QStringLiteral(" from jxc_goods a,jxc_kcsp b,jxc_jhsp c,jxc_jhd d where a.g_sn=b.g_sn and a.g_sn=c.g_sn and "
                                  "c.j_sn=d.j_sn and b.ck_sn=d.ck_sn and d.j_status=1 and ")
                 + allowed + QStringLiteral(" and b.ck_sn=? and d.ghs_sn=?");
        pq.params << ckSn << ghsSn;
    } else if (bySupplier) {
        // The join gives a row for each receipt line, so goods bought five times would be listed
        // five times without "distinct". The stock is a.g_kc here, as no warehouse is joined.
        pq.mode = QStringLiteral("3");
        stock = QStringLiteral("a.g_kc");
        pq.sql = QStringLiteral("select distinct ") + cols.arg(stock)
                 + QStringLiteral(" from jxc_goods a,jxc_jhsp c,jxc_jhd d where a.g_sn=c.g_sn and c.j_sn=d.j_sn and d.j_status=1 and ")
                 + allowed + QStringLiteral(" and d.ghs_sn=?");
        pq.params << ghsSn;
    } else if (byWarehouse) {
        pq.mode = QStringLiteral("2");
        stock = QStringLiteral("b.kc_sl");
        pq.sql = QStringLiteral("select ") + cols.arg(stock) + QStringLiteral(" from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and ")
                 + allowed + QStringLiteral(" and b.ck_sn=?");
        pq.params << ckSn;
    } else {
        pq.mode = QStringLiteral("1");
        stock = QStringLiteral("a.g_kc");
        pq.sql = QStringLiteral("select ") + cols.arg(stock) + QStringLiteral(" from jxc_goods a where ") + allowed;
    }
    // Null means no choice of class. An empty text that is not null still filters, for goods whose
    // gc_sn is empty.
    if (!classSn.isNull()) {
        pq.sql += QStringLiteral(" and a.gc_sn=?");
        pq.params << classSn;
    }
    if (const QString key = search.trimmed(); !key.isEmpty())
        pq.sql += QStringLiteral(" and ") + containsAnyCondition(pickerSearchColumns(), key, pq.params);
    // The field name is pasted into the SQL, so only names on this list get through. An unknown or
    // empty one leaves the order empty and leads to the default, highest g_cgpl first.
    static const QStringList sortable = {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"),
                                         QStringLiteral("gg_name"), QStringLiteral("g_jj"), QStringLiteral("g_sccs")};
    QString order;
    // kc_sl is the alias of a different column in each kind of list, so it is replaced by the
    // column chosen above.
    if (orderBy == QLatin1String("kc_sl"))
        order = stock;
    else if (sortable.contains(orderBy))
        order = QStringLiteral("a.") + orderBy;
    if (order.isEmpty())
        pq.sql += QStringLiteral(" order by a.g_cgpl desc, a.g_sn");
    else
        pq.sql += QStringLiteral(" order by ") + order + (descending ? QStringLiteral(" desc") : QString()) + QStringLiteral(", a.g_sn");
    // A limit of 0 or below lists all matches.
    if (limit > 0)
        pq.sql += QStringLiteral(" limit ") + QString::number(limit);
    return pq;
}

// Goods count as picked if they are in the basket or already on the receipt jSn. The goods number
// is bound before basketOwner(), in the order of the placeholders.
bool isGoodsPicked(const QString& gSn, const QString& jSn)
{
    return hasRow(QStringLiteral("select g_sn from jxc_tempspxf2 where g_sn=? and ") + basketRows() + QStringLiteral(" limit 1"), QVariantList{gSn} + basketOwner())
           || hasRow(QStringLiteral("select g_sn from jxc_jhsp where g_sn=? and j_sn=? limit 1"), {gSn, jSn});
}

QString pickedTwiceText() { return QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"); }

// Adds one piece in the goods' own unit, hence factor 1, without batch, tax or discount. If the
// goods no longer exist, nothing is added and no error is raised. The values are copied out and
// the query finished before the insert.
void quickAddToBasket(const QString& gSn, const QString& date)
{
    QSqlQuery& q = openSelect(QStringLiteral("select %1, dw_name, g_sptm from jxc_goods where g_sn=?").arg(purchasePriceColumn()), {gSn});
    if (!q.next()) {
        q.finish();
        return;
    }
    const double price = roundStored(num(q.value(0)));
    const QString unit = sqlText(q.value(1));
    const QString barcode = sqlText(q.value(2));
    q.finish();
    insertRow(QStringLiteral("jxc_tempspxf2"), basketRow({{"g_sn", gSn},
                                                {"ts_dj", price},
                                                {"ts_sl", 1},
                                                {"ts_zje", price},
                                                {"ts_dzl", 1},
                                                {"t_ph", QStringLiteral("")},
                                                {"t_mjph", QStringLiteral("")},
                                                {"t_yxq", QStringLiteral("0000-00")},
                                                {"t_scrq", s(date)},
                                                {"ts_je", price},
                                                {"ts_tax", 0},
                                                {"ts_taxdj", price},
                                                {"ts_taxje", 0},
                                                {"ts_zsl", 1},
                                                {"dw_name", s(unit)},
                                                {"g_sptm", s(barcode)},
                                                {"ts_note", QStringLiteral("")},
                                                {"ts_zhdj", 1}}));
}

namespace {

// The two column lists match by position: ts_sl fills both jh_sl and jh_rksl, and ts_zhdj fills
// g_zhxs. The order by id inserts the lines in the order they were picked. The basket is cleared
// only after the copy; copyBasket runs both in one transaction.
int insertBasketLines(const QString& jSn)
{
    const int copied = execSql(QStringLiteral("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name,t_yxq,t_ph,t_scrq,jh_je,jh_tax,"
                                              "jh_taxdj,jh_taxje,jh_rksl,jh_zsl,dw_name,g_sptm,jh_dzl,t_mjph,g_zhxs,id3,gl_djh2) "
                                              "select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,t_yxq,t_ph,t_scrq,ts_je,ts_tax,ts_taxdj,ts_taxje,"
                                              "ts_sl,ts_zsl,dw_name,g_sptm,ts_dzl,t_mjph,ts_zhdj,0,'' from jxc_tempspxf2 where ")
                                   + basketRows() + QStringLiteral(" order by id"),
                               QVariantList{jSn} + basketOwner());
    clearTempSpxf();
    return copied;
}

}  // namespace

int copyBasket(const QString& jSn, bool pendingReceipt)
{
    int copied = 0;
    runInTransaction([&] {
        // Asked inside the transaction and before the first insert, so the state of the receipt is
        // checked together with the change.
        if (pendingReceipt)
            ensurePending(jSn);
        copied = insertBasketLines(jSn);
        // In the lines' transaction: an approval between the two would book the old header.
        if (pendingReceipt)
            updatePendingAmounts(jSn);
    });
    return copied;
}

// The number returned is the one docAddLines gives, which the caller must use from then on. copied
// may be null if the count is not wanted.
QString copyBasketToEntry(const QString& shown, const QString& date, int* copied)
{
    int n = 0;
    const QString number = docAddLines(cgjhKind(), shown, date, [&](const QString& jSn) { n = insertBasketLines(jSn); });
    if (copied)
        *copied = n;
    return number;
}
