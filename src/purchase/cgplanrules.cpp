/*
 * Holds the database side of purchase plans and purchase orders, two families that share one set
 * of functions: kind() names the tables and col() the columns, so the same SQL text serves both.
 * Lines come from a scan, the line editor or the operator's basket in jxc_tempspxf2, and savePlan
 * then writes the header with the total of the stored lines. Changes to a pending document's lines
 * recompute the header in the same transaction. The select builders append SQL text and bound
 * values side by side, and the values must stay in the order of the question marks.
 */
#include "purchase/cgplanrules.h"

#include <QDate>
#include <QSqlQuery>

#include "core/doc/pendingmoney.h"
#include "core/doc/pendingpaid.h"
#include "core/comm.h"
#include "core/doc/docquery.h"
#include "core/db/dataclear.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/sourcelines.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "purchase/purchaserules.h"
#include "core/values.h"

namespace {

// A text as a bound value: a null QString would reach SQL as NULL.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// A valid variant counts as a row. Both callers select the g_sn they filter on, so a row that is
// found cannot yield NULL.
bool hasRow(const QString& sql, const QVariantList& params) { return getSqlVariant(sql, params).isValid(); }

// Base units per chosen unit. With a factor of 12, a quantity of 3 is stored as 36 in the
// converted quantity; with csFzdw off the factor is 1 and 3 stays 3.
double factorOf(const QString& gSn, const QString& unit) { return isTrue(csFzdw) ? getZhxs(gSn, unit) : 1.0; }

// The goods lines' total of a document.
double goodsTotal(const PlanFamily& f, const QString& number)
{
    // Lines with goods number 00000000 are left out of the total. SUM gives NULL when no line
    // matches, and that value passes through num() before rounding.
    const DocKind& k = f.kind();
    return roundStored(
        num(getSqlVariant(QStringLiteral("select sum(%1) from %2 where g_sn<>'00000000' and gl_djh=?").arg(k.lineTotal, k.lines), {number})));
}

// Moves the operator's basket rows to the document in the order they were added and returns how
// many were copied. It opens no transaction itself; copyPlanBasket wraps it in one, so that
// copying and emptying stand or fall together.
int insertBasketLines(const PlanFamily& f, const QString& number)
{
    const DocKind& k = f.kind();
    // Picked lines carry no plan link: approving an order marks no plan line for them.
    const QString links = f.importsPlans ? QStringLiteral(",id2,gl_djh2") : QString();
    const QString linkValues = f.importsPlans ? QStringLiteral(",0,''") : QString();
    // The first arg() call fills %1 to %9 and the second %10 to %13, so a new placeholder shifts
    // the later ones. ts_zhdj carries the unit factor in the basket, as writePlanBasketRow stores
    // it, and becomes g_zhxs here. The number is bound before the owner because its question mark
    // stands in the select list.
    const int copied = execSql(QStringLiteral("insert into %1 (gl_djh,%2,%3,%4,g_sn,a_name,t_yxq,t_ph,t_scrq,%5,%6,%7,%8,%9,%10,dw_name,"
                                              "g_sptm,%11,t_mjph,g_zhxs%12) select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,t_yxq,t_ph,t_scrq,"
                                              "ts_je,ts_tax,ts_taxdj,ts_taxje,0,ts_zsl,dw_name,g_sptm,ts_dzl,t_mjph,ts_zhdj%13 "
                                              "from jxc_tempspxf2 where ")
                                   .arg(k.lines, f.col("dj"), f.col("sl"), f.col("zje"), f.col("je"), f.col("tax"), f.col("taxdj"),
                                        f.col("taxje"), f.col("rksl"))
                                   .arg(f.col("zsl"), f.col("dzl"), links, linkValues)
                                   + basketRows() + QStringLiteral(" order by id"),
                               QVariantList{number} + basketOwner());
    // Must follow the insert, which reads these rows.
    clearTempSpxf();
    return copied;
}

}  // namespace

// The windows keep a reference to the family, so it has to outlive them; a function static lives
// until the program ends.
const PlanFamily& planFamily()
{
    static const PlanFamily f{
        .kind = cgplanKind,
        .p = QStringLiteral("cp"),
        .caption = QStringLiteral("采购计划"),
        .entryCaption = QStringLiteral("采购计划单"),
        .pendingCaption = QStringLiteral("待审核采购计划"),
        .queryCaption = QStringLiteral("采购计划"),
        .amountCaption = QStringLiteral("计划金额"),
        .pickerName = QStringLiteral("TF_Cgplan_Add"),
        .pickerCaption = QStringLiteral("增加商品(采购计划)"),
        .editorName = QStringLiteral("TF_Cgplan_Sele"),
        .editorCaption = QStringLiteral("商品信息(采购计划)"),
        .historyCaption = QStringLiteral("该商品采购计划记录"),
        .printTemplate = QStringLiteral("cgplan"),
    };
    return f;
}

// importsPlans is what sets the order apart in behaviour: insertBasketLines then fills the two
// link columns, and the line editor accepts a double click on the history.
const PlanFamily& orderFamily()
{
    static const PlanFamily f{
        .kind = cgdKind,
        .p = QStringLiteral("cg"),
        .caption = QStringLiteral("采购订单"),
        .entryCaption = QStringLiteral("采购订单"),
        .pendingCaption = QStringLiteral("待审核采购订单"),
        .queryCaption = QStringLiteral("采购订单"),
        .amountCaption = QStringLiteral("订单金额"),
        .pickerName = QStringLiteral("TF_Cgd_Add"),
        .pickerCaption = QStringLiteral("增加商品(采购订单)"),
        .editorName = QStringLiteral("TF_Cgd_Sele"),
        .editorCaption = QStringLiteral("商品信息(采购订单)"),
        .historyCaption = QStringLiteral("该商品订货记录"),
        .printTemplate = QStringLiteral("cgd"),
        .importsPlans = true,
    };
    return f;
}

// ---- Entry ----

QString planPickedTwiceText() { return QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"); }

bool isPlanGoodsOnDocument(const PlanFamily& f, const QString& gSn, const QString& number)
{
    return hasRow(QStringLiteral("select g_sn from %1 where g_sn=? and gl_djh=? limit 1").arg(f.kind().lines), {gSn, number});
}

// The basket test covers only the operator's own rows, while the document test counts a line of
// the goods whoever entered it.
bool isPlanGoodsPicked(const PlanFamily& f, const QString& gSn, const QString& number)
{
    return hasRow(QStringLiteral("select g_sn from jxc_tempspxf2 where g_sn=? and ") + basketRows() + QStringLiteral(" limit 1"), QVariantList{gSn} + basketOwner())
           || isPlanGoodsOnDocument(f, gSn, number);
}

// Adds one piece of the scanned goods and returns the number docAddLines used, which may differ
// from the shown one. That is why the duplicate test runs twice. A duplicate throws DbError.
QString addScannedPlanLine(const PlanFamily& f, const QString& shown, const QString& date, const ScannedGoods& g, const QString& code)
{
    const int months = getSqlValue(QStringLiteral("select g_bzq from jxc_goods where g_sn=?"), {g.gSn}).toInt();
    const QDate made = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    const double price = roundStored(g.price);
    // On the shown number anyone's line of the goods refuses it, as the window showed them.
    if (isPlanGoodsOnDocument(f, g.gSn, shown))
        throw DbError(planPickedTwiceText());
    return docAddLines(f.kind(), shown, date, [&](const QString& number) {
        // Tested under the numbers' lock, on the number the line really goes to.
        if (isPlanGoodsOnDocument(f, g.gSn, number))
            throw DbError(planPickedTwiceText());
        // With quantity 1, discount rate 1 and tax 0, price, amount, taxed price and total are all
        // the same: a price of 8.5 fills all four. For the same reason the converted quantity is
        // simply the unit factor.
        QVariantMap row{{QStringLiteral("gl_djh"), number},
                        {QStringLiteral("g_sn"), g.gSn},
                        {f.col("dj"), price},
                        {f.col("je"), price},
                        {f.col("taxdj"), price},
                        {f.col("zje"), price},
                        {f.col("sl"), 1},
                        {f.col("dzl"), 1},
                        {f.col("tax"), 0},
                        {f.col("taxje"), 0},
                        {f.col("rksl"), 0},
                        {f.col("zsl"), g.factor},
                        {QStringLiteral("g_zhxs"), g.factor},
                        {QStringLiteral("dw_name"), s(g.unit)},
                        {QStringLiteral("g_sptm"), code.trimmed()},
                        {QStringLiteral("a_name"), s(adminName)},
                        {QStringLiteral("t_scrq"), s(date)},
                        {QStringLiteral("t_ph"), QStringLiteral("")},
                        {QStringLiteral("t_mjph"), QStringLiteral("")},
                        {QStringLiteral("t_yxq"), expiryByShelfLife(made, months)}};
        insertRow(f.kind().lines, row);
    });
}

// An empty result means the line may be written. The editor asks before writing, and both writers
// ask again.
QString planLineRefusal(const PlanLineValues& v) { return lineCalcRefusal(v.calc); }

namespace {

// Turns the refusal into an exception, so a writer stops before its first statement whoever calls
// it.
void refusePlanLine(const PlanLineValues& v)
{
    if (const QString refused = planLineRefusal(v); !refused.isEmpty())
        throw DbError(refused);
}

}  // namespace

// Writes the figures to the line `id`. An empty pendingNumber leaves the header alone; for a line
// still in entry savePlan sums the lines later.
void writePlanLine(const PlanFamily& f, qint64 id, const QString& gSn, const PlanLineValues& v, const QString& pendingNumber)
{
    refusePlanLine(v);
    const LineCalc& c = v.calc;
    const double factor = factorOf(gSn, v.unit);
    const DocKind& k = f.kind();
    runInTransaction([&] {
        // The values follow the placeholders one by one, so column and value must move together.
        // Each figure is rounded on its own, and the converted quantity is rounded after
        // multiplying: 2.5 at factor 10 gives 25.
        docWriteLine(k, id, pendingNumber,
                     QStringLiteral("%1=?,%2=?,%3=?,%4=?,%5=?,%6=?,%7=?,%8=?,%9=?,%10=0,dw_name=?,g_sptm=?,g_zhxs=?")
                         .arg(f.col("dj"), f.col("sl"), f.col("je"), f.col("tax"), f.col("taxdj"), f.col("taxje"), f.col("zje"), f.col("zsl"),
                              f.col("dzl"))
                         .arg(f.col("rksl")),
                     {roundStored(c.p), roundStored(c.q), roundStored(c.amount()), roundStored(c.t), roundStored(c.pt),
                      roundStored(c.taxAmount()), roundStored(c.z), roundStored(c.q * factor), roundStored(c.d), s(v.unit),
                      s(getSptm(gSn, v.unit)), factor});
        // Inside the transaction, so a changed line is not committed without its header.
        if (!pendingNumber.isEmpty())
            recomputePlan(f, pendingNumber);
    });
}

// Changes the basket row `id` when it is above 0, otherwise adds a new row for the operator.
void writePlanBasketRow(qint64 id, const QString& gSn, const PlanLineValues& v)
{
    refusePlanLine(v);
    const LineCalc& c = v.calc;
    const double factor = factorOf(gSn, v.unit);
    // Shared by both statements below, so their first twelve columns must keep this order. The
    // factor goes last, into ts_zhdj.
    const QVariantList values{roundStored(c.p), roundStored(c.q), roundStored(c.amount()), roundStored(c.t), roundStored(c.pt),
                              roundStored(c.taxAmount()), roundStored(c.z), roundStored(c.q * factor), roundStored(c.d), s(v.unit),
                              s(getSptm(gSn, v.unit)), factor};
    if (id > 0) {
        // The owner condition beside the id keeps the update to the operator's own rows.
        execSql(QStringLiteral("update jxc_tempspxf2 set ts_dj=?,ts_sl=?,ts_je=?,ts_tax=?,ts_taxdj=?,ts_taxje=?,ts_zje=?,ts_zsl=?,ts_dzl=?,"
                               "dw_name=?,g_sptm=?,ts_zhdj=? where id=? and ") + basketRows(),
                values + QVariantList{id} + basketOwner());
        return;
    }
    execSql(QStringLiteral("insert into jxc_tempspxf2 (ts_dj,ts_sl,ts_je,ts_tax,ts_taxdj,ts_taxje,ts_zje,ts_zsl,ts_dzl,dw_name,g_sptm,"
                           "ts_zhdj,g_sn,a_name,a_station,ts_note,t_ph,t_mjph,t_scrq,t_yxq) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'','','','','')"),
            values + QVariantList{gSn} + basketOwner());
}

// Adds the goods without the editor: quantity 1 in the goods' own unit with factor 1, no discount
// and no tax, so the four money columns all get the price. Goods that are not found leave the
// basket unchanged.
void quickAddPlanBasket(const QString& gSn)
{
    QSqlQuery& q = openSelect(QStringLiteral("select %1, dw_name, g_sptm from jxc_goods where g_sn=?").arg(purchasePriceColumn()), {gSn});
    if (!q.next()) {
        q.finish();
        return;
    }
    const double price = roundStored(num(q.value(0)));
    const QString unit = sqlText(q.value(1)), barcode = sqlText(q.value(2));
    // The values are copied out before this, since a finished query no longer gives them, and the
    // query is released before the insert runs.
    q.finish();
    execSql(QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_dj,ts_je,ts_taxdj,ts_zje,ts_sl,ts_dzl,ts_tax,ts_taxje,ts_zsl,ts_zhdj,"
                           "dw_name,g_sptm,ts_note,t_ph,t_mjph,t_scrq,t_yxq,a_name,a_station) values (?,?,?,?,?,1,1,0,0,1,1,?,?,'','','','','',?,?)"),
            QVariantList{gSn, price, price, price, price, s(unit), s(barcode)} + basketOwner());
}

int copyPlanBasket(const PlanFamily& f, const QString& number)
{
    int copied = 0;
    // The document is checked before lines are added, and the header is recomputed after them. The
    // basket is emptied in the same transaction, so a failure does not cost the operator the
    // picked lines.
    runInTransaction([&] {
        docEnsurePending(f.kind(), number);
        copied = insertBasketLines(f, number);
        recomputePlan(f, number);
    });
    return copied;
}

QString copyPlanBasketToEntry(const PlanFamily& f, const QString& shown, const QString& date, int* copied)
{
    int n = 0;
    // The lines go to the number handed to the callback, not to `shown`; the caller gets that
    // number back.
    const QString number = docAddLines(f.kind(), shown, date, [&](const QString& djh) { n = insertBasketLines(f, djh); });
    if (copied)
        *copied = n;
    return number;
}

QString savePlan(const PlanFamily& f, const QString& shown, const EntryFigures& seen, const DocEntryHeader& h, bool approveNow)
{
    const DocKind& k = f.kind();
    // docSave receives two steps: one that writes the header and one that approves. Without
    // approveNow the second is an empty std::function, and the document stays at status 0.
    return docSave(
        k, shown, h.date, seen,
        [&](const QString& number) {
            // The total is summed from the stored lines, not taken from the figures on screen, and
            // goes into both amount columns.
            const double amount = goodsTotal(f, number);
            execSql(QStringLiteral("insert into %1 (gl_djh,ghs_sn,ck_sn,%2,%3,%4,u_sn,%5,a_name,%6,%7,%8,%9,%10) "
                                   "values (?,?,?,?,?,?,?,?,?,0,'','',?,?)")
                        .arg(k.header, f.col("rq"), f.col("yfje"), f.col("sfje"), f.col("note"), f.col("status"), f.col("checker"),
                             f.col("chkrq"), f.col("jsfs"))
                        .arg(f.col("kmmc")),
                    {number, s(h.partnerSn), s(h.ckSn), s(h.date), amount, amount, s(h.uSn),
                     fitText(filterStr(h.note.trimmed()), kDocNoteWidth), s(adminName), h.jsfs, s(h.kmmc)});
        },
        approveNow ? std::function<void(const QString&)>([&k](const QString& number) { approveOnSaving(k, number); })
                   : std::function<void(const QString&)>());
}

// ---- Pending documents ----

QString planPendingListSql(const PlanFamily& f, const QString& partnerText, const QString& keyText, QVariantList* params)
{
    // Cleared first because docPendingFilter appends its own values.
    params->clear();
    // The joins are inner ones: a document whose supplier, warehouse or user has no row is not
    // listed. All four fragments go through one arg() call, so a percent sign inside one is not
    // taken for a placeholder.
    return QStringLiteral("select a.gl_djh,a.%1,b.ghs_name,c.ck_name,%2,a.a_name,d.u_name,a.%3,a.ghs_sn,a.ck_sn,a.u_sn "
                          "from %4 a,jxc_ghsxx b,jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn")
               .arg(f.col("rq"), pendingMoney(f.kind(), GridColumn::Shown::Cost).select, f.col("note"), f.kind().header)
           + docPendingFilter(f.kind(), partnerText, keyText, params) + QStringLiteral(" order by a.id desc");
}

// To be called after lines have changed, within the caller's transaction, as writePlanLine and
// copyPlanBasket do.
void recomputePlan(const PlanFamily& f, const QString& number) { docFollowLines(f.kind(), number); }

// ---- Approved documents ----

namespace {

// Warehouse, key and period over header a and supplier b; `extra` for the lines' view.
QString approvedWhere(const PlanFamily& f, const QueryPeriod& period, QVariantList& params)
{
    // The text begins with " and", so callers put " where 1=1" before it. Besides a and b the
    // query must also name the warehouse table c, which the bound-warehouse condition uses.
    QString where = QStringLiteral(" and a.%1=1").arg(f.col("status"));
    // An empty warehouse or "-1" means no single one is chosen; then the operator's bound
    // warehouses, if any, limit the list.
    if (!period.warehouse.isEmpty() && period.warehouse != QLatin1String("-1")) {
        where += QStringLiteral(" and a.ck_sn=?");
        params << period.warehouse;
    } else if (const QString bound = boundWarehouseCondition(QStringLiteral("c.ck_asn"), params); !bound.isEmpty()) {
        where += QStringLiteral(" and ") + bound;
    }
    if (!period.partner.isEmpty()) {
        where += QStringLiteral(" and a.ghs_sn=?");
        params << period.partner;
    }
    if (const QString key = filterStr(period.key.trimmed()); !key.isEmpty())
        where += QStringLiteral(" and ")
                 + containsAnyCondition({QStringLiteral("a.gl_djh"), QStringLiteral("b.ghs_name"), QStringLiteral("b.ghs_jm"),
                                         QStringLiteral("b.ghs_sn")},
                                        key, params);
    where += QStringLiteral(" and a.%1>=? and a.%1<=?").arg(f.col("rq"));
    // Both ends of the period are included.
    params << period.from << period.to;
    return where;
}

}  // namespace

PagedSelect planApprovedDocuments(const PlanFamily& f, const QueryPeriod& period)
{
    PagedSelect sel;
    sel.select = QStringLiteral("select b.ghs_name,a.gl_djh,a.%1,c.ck_name,a.%2,a.%3,a.%4,d.u_name,a.a_name,a.%5 "
                                "from %6 a join jxc_ghsxx b on a.ghs_sn=b.ghs_sn join jxc_ckxx c on a.ck_sn=c.ck_sn "
                                "join jxc_user d on a.u_sn=d.u_sn")
                     .arg(f.col("rq"), f.col("yfje"), f.col("checker"), f.col("chkrq"), f.col("note"), f.kind().header);
    // approvedWhere also fills sel.params, in the order of its conditions.
    sel.where = QStringLiteral(" where 1=1") + approvedWhere(f, period, sel.params);
    sel.orderBy = QStringLiteral("a.id desc");
    return sel;
}

PagedSelect planApprovedLines(const PlanFamily& f, const QString& number)
{
    // The inner join leaves out a line whose g_sn has no row in jxc_goods.
    return documentLines(QStringLiteral("select a.g_sn,b.g_name,a.dw_name,b.gg_name,b.color_name,b.g_yjlx,a.%1,a.%2,a.%3,a.%4,a.%5,a.%6,a.%7,a.%8 "
                                        "from %9 a join jxc_goods b on a.g_sn=b.g_sn")
                             .arg(f.col("sl"), f.col("dj"), f.col("dzl"), f.col("je"), f.col("tax"), f.col("taxdj"), f.col("taxje"), f.col("zje"),
                                  f.kind().lines), number);
}

// Lists approved plan lines, one row per line, for the plan family only: its tables and cp_
// columns are written out. The aliases a, b and c are fixed by approvedWhere, so lines and goods
// take l and e.
PagedSelect planRegisterLines(const QueryPeriod& period)
{
    const PlanFamily& f = planFamily();
    PagedSelect sel;
    sel.select = QStringLiteral(
        "select a.gl_djh,a.cp_rq,l.g_sn,e.g_name,l.dw_name,e.gg_name,e.color_name,e.g_yjlx,e.g_sccs,e.g_zcsb,b.ghs_name,c.ck_name,"
        "l.cp_sl,l.cp_dj,l.cp_dzl,l.cp_je,l.cp_tax,l.cp_taxdj,l.cp_taxje,l.cp_zje,a.cp_note,l.a_name,a.cp_chkrq "
        "from jxc_cgplansp l join jxc_cgplan a on l.gl_djh=a.gl_djh join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
        "join jxc_ckxx c on a.ck_sn=c.ck_sn join jxc_goods e on l.g_sn=e.g_sn");
    sel.where = QStringLiteral(" where 1=1") + approvedWhere(f, period, sel.params);
    sel.orderBy = QStringLiteral("a.gl_djh, l.id");
    return sel;
}

QString planUnapproveRefusal(const PlanFamily& f, const QString& number)
{
    // The reversal test is optional for a kind; without one the answer is empty, meaning no
    // refusal.
    const DocKind& k = f.kind();
    return k.posting.reversalRefusal ? k.posting.reversalRefusal(number) : QString();
}

// ---- Goods picker ----

PlanPickerQuery planPickerQuery(const PlanFamily& f, bool byWarehouse, bool bySupplier, const QString& ckSn, const QString& ghsSn,
                                const QString& classSn, const QString& search, const QString& sortField, bool descending)
{
    // Mode "2" lists a warehouse's goods, with or without the supplier's limit; "3" lists the
    // supplier's goods over all warehouses and "1" the whole list. Every mode selects the same
    // columns, and only the source of kc_sl differs.
    PlanPickerQuery pq;
    PagedSelect& sel = pq.select;
    const DocKind& k = f.kind();
    const QString cols = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_jj,%1 as kc_sl,a.g_sccs");
    QString where = QStringLiteral(" where a.g_jy=0 and a.g_sn<>'00000000' and ") + firstBusinessPassedSql(QStringLiteral("a."));
    // The supplier's goods are those on its approved documents of the family (into the warehouse
    // when it is chosen too), read once as a set rather than looked up per goods.
    const auto ofSupplier = [&](bool inWarehouse) {
        where += QStringLiteral(" and a.g_sn in (select c.g_sn from %1 c join %2 d on c.gl_djh=d.gl_djh where d.%3=1 and d.ghs_sn=?%4)")
                     .arg(k.lines, k.header, k.status, inWarehouse ? QStringLiteral(" and d.ck_sn=?") : QString());
        // Appended in step with the text. With warehouse 01 and supplier G5 chosen, the list
        // becomes 01, G5, 01: the stock condition first, then the two of the subquery.
        sel.params << ghsSn;
        if (inWarehouse)
            sel.params << ckSn;
    };
    QString stock;
    if (byWarehouse) {
        pq.mode = QStringLiteral("2");
        stock = QStringLiteral("b.kc_sl");
        // Goods without a stock row in the chosen warehouse drop out through this inner join.
        sel.select = cols.arg(stock) + QStringLiteral(" from jxc_goods a join jxc_kcsp b on a.g_sn=b.g_sn");
        where += QStringLiteral(" and b.ck_sn=?");
        sel.params << ckSn;
        if (bySupplier)
            ofSupplier(true);
    } else {
        pq.mode = bySupplier ? QStringLiteral("3") : QStringLiteral("1");
        stock = QStringLiteral("a.g_kc");
        sel.select = cols.arg(stock) + QStringLiteral(" from jxc_goods a");
        if (bySupplier)
            ofSupplier(false);
    }
    // Only a null class means no class filter; an empty string that is not null would still be
    // compared.
    if (!classSn.isNull()) {
        where += QStringLiteral(" and a.gc_sn=?");
        sel.params << classSn;
    }
    if (const QString key = search.trimmed(); !key.isEmpty())
        where += QStringLiteral(" and ")
                 + containsAnyCondition({QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_sn"), QStringLiteral("a.gg_name")},
                                        key.toUpper(), sel.params);
    sel.where = where;
    // Only the listed columns sort; anything else keeps the purchase frequency.
    static const QStringList sortable = {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"),
                                         QStringLiteral("gg_name"), QStringLiteral("g_jj"), QStringLiteral("g_sccs")};
    QString order;
    // The stock column depends on the mode, so it cannot go through the list of goods columns.
    if (sortField == QLatin1String("kc_sl"))
        order = stock;
    else if (sortable.contains(sortField))
        order = QStringLiteral("a.") + sortField;
    // g_sn closes the order so that equal values keep a fixed sequence; otherwise goods could
    // repeat or go missing between pages. Sorting by g_name downwards gives "a.g_name desc,
    // a.g_sn".
    sel.orderBy = order.isEmpty() ? QStringLiteral("a.g_cgpl desc, a.g_sn")
                                  : order + (descending ? QStringLiteral(" desc") : QString()) + QStringLiteral(", a.g_sn");
    return pq;
}

QString planHistorySql(const PlanFamily& f, const QString& gSn, const QString& ghsSn, QVariantList* params)
{
    const DocKind& k = f.kind();
    *params = {gSn};
    // The line editor reads these columns by position, so a change here must be matched in
    // kHistoryColumns and historyRowDoubleClick.
    QString sql = QStringLiteral("select b.%1,a.gl_djh,a.%2,a.%3,a.%4,a.t_ph,a.t_yxq,a.dw_name from %5 a join %6 b on a.gl_djh=b.gl_djh "
                                 "where b.%7=1 and a.g_sn=?")
                      .arg(f.col("rq"), f.col("dj"), f.col("sl"), f.col("zje"), k.lines, k.header, k.status);
    // "0", "False" in any case and an empty setting leave the history open to all suppliers; any
    // other value limits it to the given one and binds a second value.
    if (csEmploy != QLatin1String("0") && csEmploy.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0 && !csEmploy.isEmpty()) {
        sql += QStringLiteral(" and b.ghs_sn=?");
        *params << ghsSn;
    }
    // The id order makes these the ten newest lines.
    return sql + QStringLiteral(" order by a.id desc limit 10");
}
