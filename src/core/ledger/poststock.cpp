#include "core/ledger/poststock.h"

#include <QHash>

#include <QDate>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <vector>

#include "core/doc/approval.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/stockrownames.h"
#include "core/ledger/posting.h"
#include "core/db/preparedsql.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "core/values.h"

namespace {

// A flag that subtracts (the destruction's "xh") stores its quantities positive; the stock steps
// read them back with the sign the flag gives them.
int flagSign(const StockPostingKind& k) { return ledgerEffect(k.flag) == LedgerEffect::Subtract ? -1 : 1; }

// One ledger row of the document as the stock steps need it.
struct LedgerRow {
    QString gSn;
    QString ckSn;
    double sl = 0, je = 0, dj = 0;
    BatchKey batch;
};

std::vector<LedgerRow> ledgerRows(const StockPostingKind& k, const QString& djh)
{
    std::vector<LedgerRow> rows;
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn, ck_sn, gl_sl, gl_je, gl_dj, t_yxq, t_ph, t_mjph, t_scrq from jxc_goodslist "
                                             "where gl_djh=? and gl_flag=? order by id"),
                              {djh, k.flag});
    while (q.next()) {
        LedgerRow r;
        r.gSn = q.value(0).toString();
        r.ckSn = q.value(1).toString();
        r.sl = flagSign(k) * num(q.value(2));
        r.je = flagSign(k) * num(q.value(3));
        r.dj = num(q.value(4));
        r.batch = {r.gSn, r.ckSn, q.value(5).toString(), q.value(6).toString(), q.value(7).toString(), q.value(8).toString()};
        rows.push_back(r);
    }
    q.finish();
    return rows;
}

QString headerValue(const StockPostingKind& k, const QString& column, const QString& djh)
{
    return getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?").arg(column, k.doc->header), {djh});
}

StockPostingKind::LedgerSql ledgerSql(const StockPostingKind& k, const StockPostingKind::LedgerSql& given)
{
    StockPostingKind::LedgerSql l = given;
    const auto orDefault = [](QString& v, const QString& d) {
        if (v.isEmpty())
            v = d;
    };
    // The price per base unit; a line without a base quantity keeps its own.
    orDefault(l.price, QStringLiteral("round(case when b.%1=b.%2 or coalesce(b.%1,0)=0 or coalesce(b.%2,0)=0 then b.%3 "
                                      "else b.%3*b.%1*1.0/b.%2 end,6)")
                           .arg(k.sl, k.zsl, k.dj));
    orDefault(l.quantity, QStringLiteral("coalesce(b.%1,0)").arg(k.zsl));
    orDefault(l.amount, QStringLiteral("coalesce(b.%1,0)").arg(k.zje));
    orDefault(l.lineQuantity, QStringLiteral("b.") + k.sl);
    orDefault(l.averagePrice, QStringLiteral("d.g_pjjj"));
    orDefault(l.taxPrice, QStringLiteral("b.") + k.dj);
    orDefault(l.lineAmount, QStringLiteral("coalesce(b.%1,0)*coalesce(b.%2,0)").arg(k.dj, k.sl));
    return l;
}

void insertLedgerRows(const StockPostingKind& k, const QString& djh)
{
    for (const StockPostingKind::Leg& leg : k.legs) {
        const StockPostingKind::LedgerSql l = ledgerSql(k, leg.headerGoods ? k.headerLedger : k.ledger);
        // A header-goods leg reads its one row from the header itself.
        const bool ids = k.lineIds && !leg.headerGoods;
        const QString id2Column = ids ? QStringLiteral(",id2") : QString();
        const QString id2Value = ids ? QStringLiteral(",b.id2") : QString();
        const QString rowTable = leg.headerGoods ? k.doc->header : k.doc->lines;
        const QString warehouse = (leg.lineWarehouse ? QStringLiteral("b.") : QStringLiteral("c.")) + leg.warehouse;
        const QString s = leg.sign < 0 ? QStringLiteral("-") : QString();
        const auto signedSql = [&](const QString& v) { return s + QStringLiteral("(") + v + QStringLiteral(")"); };
        QString joins;
        const StockRowNames* names = stockRowNamesOf(k);
        const QString handlerSql = names ? names->handler : QString();
        const QString noteSql = names ? names->note : QString();
        const QString handler = handlerSql.isEmpty() ? QStringLiteral("coalesce(e.u_name,'')") : QStringLiteral("coalesce(%1,'')").arg(handlerSql);
        if (handlerSql.isEmpty())
            joins += QStringLiteral("left join jxc_user e on e.u_sn=c.u_sn ");
        const QString note = noteSql.isEmpty() ? QStringLiteral("c.") + k.doc->head.note : QStringLiteral("coalesce(%1,'')").arg(noteSql);
        QString partySn = QStringLiteral("''"), partyName = QStringLiteral("?");
        QVariantList params{k.flag, leg.party, adminName, today(), djh};
        if (names && names->partyFromPartner) {
            // A supplier deleted since still leaves its code on the rows.
            partySn = QStringLiteral("coalesce(c.%1,'')").arg(k.doc->head.partner);
            partyName = QStringLiteral("coalesce(g.ghs_name,'')");
            joins += QStringLiteral("left join jxc_ghsxx g on g.ghs_sn=c.%1 ").arg(k.doc->head.partner);
            params.removeAt(1);
        }
        execSql(QStringLiteral(
                    "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_dzl,"
                    "u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,t_ph,t_yxq,t_scrq,"
                    "t_mjph,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,gl_sqsl,gl_sqje,gl_note,gl_tax,gl_taxdj,gl_taxje,gl_je,gl_lsj%1) "
                    "select ?,b.gl_djh,c.%2,b.g_sn,d.g_name,d.g_jm,d.dw_name,%3,%4,%5,0,1,"
                    "%12,b.a_name,f.ck_sn,f.ck_name,%13,%14,d.gg_name,d.color_name,%6,'',0,"
                    "coalesce(b.t_ph,''),coalesce(b.t_yxq,''),coalesce(b.t_scrq,''),coalesce(b.t_mjph,''),0,%7,0,?,?,0,0,"
                    "%8,0,%9,0,%10,0%11 ")
                    .arg(id2Column, k.doc->head.date, l.price, signedSql(l.quantity), signedSql(l.amount), l.lineQuantity, l.averagePrice,
                         note, l.taxPrice)
                    .arg(signedSql(l.lineAmount), id2Value, handler, partySn, partyName)
                    + QStringLiteral("from %1 b join %2 c on c.gl_djh=b.gl_djh join jxc_goods d on d.g_sn=b.g_sn "
                                     "join jxc_ckxx f on f.ck_sn=%3 %4"
                                     "where b.gl_djh=? order by b.id")
                          .arg(rowTable, k.doc->header, warehouse, joins),
                params);
    }
}

std::vector<LedgerKey> keysOf(const std::vector<LedgerRow>& rows)
{
    std::vector<LedgerKey> keys;
    for (const LedgerRow& r : rows)
        keys.push_back({r.gSn, r.ckSn});
    return keys;
}

// The stock rows, goods totals and month rows by the ledger rows; `sign` -1 takes them back.
// Goods coming into a warehouse take part in its moving average (with `movesAverage`); goods
// leaving keep it.
void moveStock(const StockPostingKind& k, const std::vector<LedgerRow>& rows, const QString& month, int sign)
{
    DocStock stock;
    stock.load(keysOf(rows));
    if (sign > 0) {
        for (const LedgerRow& r : rows) {
            if (k.movesAverage && r.sl > 0)
                stock.receive(r.gSn, r.ckSn, r.sl, r.je, r.dj);
            else
                stock.moveQuantity(r.gSn, r.ckSn, r.sl, k.movesAverage || k.createsMissing, r.dj);
        }
    } else {
        // Last in, first out: each step undoes the average the step after it was computed from.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (k.movesAverage && it->sl > 0)
                stock.unreceive(it->gSn, it->ckSn, it->sl, it->je, it->dj);
            else
                stock.moveQuantity(it->gSn, it->ckSn, -it->sl, false, 0);
        }
    }
    stock.write();
    // Each warehouse's month row takes its stock as the stock rows now hold it, as every posting's
    // does: adding the rows' amounts left the value behind wherever they were not at the stock's cost
    // (a loss, a count, a transfer at its price). The goods totals move once per goods.
    QSet<QString> warehouses;
    QMap<QString, double> byGoods;
    for (const LedgerRow& r : rows) {
        warehouses.insert(r.ckSn);
        byGoods[r.gSn] += r.sl;
    }
    for (const QString& ck : warehouses)
        postMonthRows(ck, month);
    if (k.movesGoodsTotal) {
        DocGoods goods;
        for (auto it = byGoods.cbegin(); it != byGoods.cend(); ++it)
            if (it.value() != 0)
                goods.addStock(it.key(), sign * it.value());
        goods.write();
    }
}

QString valueNote(const StockPostingKind& k, const QString& djh) { return k.valueWord + djh + QStringLiteral("成本差额"); }

// The value of the document's rows together: a loss is an expense, a gain an income, nothing at zero.
void bookValue(const StockPostingKind& k, const QString& djh, const QString& date, const std::vector<LedgerRow>& rows)
{
    double total = 0;
    for (const LedgerRow& r : rows)
        total += r.je;
    total = roundStored(total);
    if (total == 0)
        return;
    const QString kind = total < 0 ? QStringLiteral("费用") : QStringLiteral("收入");
    execSql(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc,fy_flag,de_sn,fy_kmmc,fy_chk) "
                           "values (?,?,?,?,?,?,?,?,?,'100001',?,'1')"),
            {djh, date, kind, total, headerValue(k, QStringLiteral("u_sn"), djh), valueNote(k, djh),
             sqlStr(adminName), kind, total < 0 ? QStringLiteral("1") : QStringLiteral("2"), QStringLiteral("现金")});
}

// The batch test of the goods the posting (`direction` +1) or its reversal (-1) takes out of a
// warehouse, one statement over every leg that takes (shortBatch). Empty when every batch holds
// them, else the question or refusal naming the first goods short.
StockNotice batchShortage(const StockPostingKind& k, const QString& djh, int direction)
{
    if (k.batchVerb.isEmpty())
        return {};
    BatchTake take;
    // A kind that goes below zero without asking (negative stock allowed) still asks before it
    // takes what approved sales have still to ship.
    take.onlyWhereOwed = !k.asksShortage && isTrue(csKc);
    // The outbound document ships those rests: they are what it takes, not what it must leave.
    take.setsAsideRests = !k.ledgerless;
    QStringList taken;
    for (const StockPostingKind::Leg& leg : k.legs) {
        if (direction * leg.sign * flagSign(k) >= 0)
            continue;
        const StockPostingKind::LedgerSql l = ledgerSql(k, leg.headerGoods ? k.headerLedger : k.ledger);
        // Only the lines the posting moves are weighed.
        const QString condition = leg.headerGoods || k.lineCondition.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(k.lineCondition);
        // A line that takes nothing out (a count below the book, taken back) is not weighed.
        taken << QStringLiteral("select b.g_sn as g_sn, %1 as ck_sn, b.t_ph as ph, b.t_yxq as yxq, b.t_scrq as scrq, b.t_mjph as mjph, "
                                "%2 as sl from %3 b join %4 c on c.gl_djh=b.gl_djh where b.gl_djh=? and b.g_sn<>'00000000' and %2>0%5")
                     .arg((leg.lineWarehouse ? QStringLiteral("b.") : QStringLiteral("c.")) + leg.warehouse, l.quantity,
                          leg.headerGoods ? k.doc->header : k.doc->lines, k.doc->header, condition);
        take.params << djh;
    }
    if (taken.isEmpty())
        return {};
    take.taken = taken.join(QStringLiteral(" union all "));
    const QString gSn = shortBatch(take);
    if (gSn.isEmpty())
        return {};
    return {batchShortageText(gSn, k.batchVerb, true), isTrue(csKc)};
}

// A ledgerless kind: the lines move the physical stock alone, `sign` -1 taking them back.
void moveLinesOnly(const StockPostingKind& k, const QString& djh, int sign)
{
    if (k.linesStep)
        k.linesStep(djh, sign);
    const StockPostingKind::Leg leg = k.legs.isEmpty() ? StockPostingKind::Leg{k.doc->head.warehouse, -1, {}} : k.legs.first();
    const QString ck = headerValue(k, leg.warehouse, djh);
    const QString date = headerValue(k, k.doc->head.date, djh);
    const QString condition = k.lineCondition.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(k.lineCondition);
    std::vector<LedgerRow> rows;
    QSqlQuery& q = openSelect(QStringLiteral("select b.g_sn, coalesce(b.%1,0), b.t_yxq, b.t_ph, b.t_mjph, b.t_scrq from %2 b "
                                             "where b.gl_djh=? and b.g_sn<>'00000000'%3 order by b.id")
                                  .arg(k.zsl, k.doc->lines, condition),
                              {djh});
    while (q.next()) {
        LedgerRow r;
        r.gSn = q.value(0).toString();
        r.ckSn = ck;
        r.sl = sign * leg.sign * num(q.value(1));
        r.batch = {r.gSn, ck, q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
        rows.push_back(r);
    }
    q.finish();

    DocStock stock;
    stock.load(keysOf(rows));
    DocGoods goods;
    BatchStock batches;
    for (const LedgerRow& r : rows) {
        stock.ship(r.gSn, ck, r.sl);
        goods.addStock(r.gSn, r.sl);
        if (r.sl < 0)
            batches.sub(r.batch, -r.sl);
        else
            batches.add(r.batch, r.sl);
    }
    stock.write();
    goods.write();
    batches.run();
    postMonthRows(ck, date);
    if (sign > 0)
        writeLog(k.approvedLog.arg(djh).arg(int(rows.size())));
    else
        writeLog(k.reversedLog + djh);
}

QHash<const StockPostingKind*, StockRowNames>& rowNames()
{
    static QHash<const StockPostingKind*, StockRowNames> names;
    return names;
}

}  // namespace

void setStockRowNames(const StockPostingKind& kind, const StockRowNames& names) { rowNames().insert(&kind, names); }

const StockRowNames* stockRowNamesOf(const StockPostingKind& kind)
{
    const auto it = rowNames().constFind(&kind);
    return it == rowNames().cend() ? nullptr : &it.value();
}

const StockPostingKind& transferPosting()
{
    static const StockPostingKind kind = [] {
        StockPostingKind k;
        k.doc = &transferKind();
        k.flag = QStringLiteral("db");
        k.batchVerb = QStringLiteral("出库");
        k.legs = {{QStringLiteral("ck_in"), 1, QStringLiteral("调拨入库")}, {QStringLiteral("ck_out"), -1, QStringLiteral("调拨出库")}};
        k.sl = QStringLiteral("db_sl");
        k.zsl = QStringLiteral("db_zsl");
        k.dj = QStringLiteral("db_dj");
        k.zje = QStringLiteral("db_zje");
        k.approvedLog = QStringLiteral("增加已审核库存调拨单%1，共%2种商品");
        k.reversedLog = QStringLiteral("取消审核库存调拨单");
        return k;
    }();
    return kind;
}

const StockPostingKind& stocktakePosting()
{
    static const StockPostingKind kind = [] {
        StockPostingKind k;
        k.doc = &stocktakeKind();
        k.flag = QStringLiteral("pd");
        k.legs = {{QStringLiteral("ck_sn"), 1, QStringLiteral("库存盘点")}};
        k.sl = QStringLiteral("pd_sl");
        k.ledger.price = QStringLiteral("b.pd_dj");
        k.ledger.quantity = QStringLiteral("coalesce(b.pd_sl,0)-coalesce(b.kc_sl,0)");
        k.ledger.amount = QStringLiteral("coalesce(b.pd_zje,0)");
        k.ledger.averagePrice = QStringLiteral("b.pd_dj");
        k.ledger.taxPrice = QStringLiteral("b.pd_dj");
        k.ledger.lineAmount = k.ledger.amount;
        k.lineIds = true;
        k.movesAverage = false;
        k.movesGoodsTotal = true;
        k.valueWord = QStringLiteral("商品盘点单");
        k.approvedLog = QStringLiteral("库存盘点单通过%1审核，共%2个商品");
        k.reversedLog = QStringLiteral("取消审核库存盘点单：");
        // Taken back, a count above the book takes its difference out again: not below what the
        // batch holds now, as the overflow's reversal.
        k.batchVerb = QStringLiteral("出库");
        k.asksShortage = false;
        return k;
    }();
    return kind;
}

namespace {

StockPostingKind lossOrOverflow(const DocKind& doc, bool loss)
{
    const QString p = loss ? QStringLiteral("bs") : QStringLiteral("by");
    StockPostingKind k;
    k.doc = &doc;
    k.flag = p;
    k.legs = {{QStringLiteral("ck_sn"), loss ? -1 : 1, loss ? QStringLiteral("商品报损") : QStringLiteral("商品报溢")}};
    k.sl = k.zsl = p + QStringLiteral("_sl");
    k.dj = p + QStringLiteral("_dj");
    k.zje = p + QStringLiteral("_zje");
    k.ledger.price = QStringLiteral("b.") + k.dj;
    k.ledger.lineAmount = QStringLiteral("coalesce(b.%1,0)").arg(k.zje);
    // Without negative stock a batch is not taken below zero, approving a loss or reversing an
    // overflow; with it they post without asking, as they always have.
    k.batchVerb = QStringLiteral("出库");
    k.asksShortage = false;
    k.movesAverage = false;
    k.createsMissing = true;
    k.movesGoodsTotal = true;
    k.valueWord = loss ? QStringLiteral("报损单") : QStringLiteral("报溢单");
    const QString word = loss ? QStringLiteral("商品报损单") : QStringLiteral("商品报溢单");
    k.approvedLog = QStringLiteral("增加已审核") + word + QStringLiteral("%1，共%2种商品");
    k.reversedLog = QStringLiteral("取消审核") + word;
    return k;
}

}  // namespace

const StockPostingKind& lossPosting()
{
    static const StockPostingKind kind = lossOrOverflow(lossKind(), true);
    return kind;
}

const StockPostingKind& overflowPosting()
{
    static const StockPostingKind kind = lossOrOverflow(overflowKind(), false);
    return kind;
}

QString stockPostingRefusal(const StockPostingKind& k, const QString& djh)
{
    const QString gSn = getSqlValue(QStringLiteral("select b.g_sn from %1 b where b.gl_djh=? and not exists "
                                                   "(select 1 from jxc_goods d where d.g_sn=b.g_sn) order by b.id limit 1")
                                        .arg(k.doc->lines),
                                    {djh});
    if (!gSn.isEmpty())
        return k.doc->docWord + QStringLiteral("“") + djh + QStringLiteral("”中的商品（编号：") + gSn
               + QStringLiteral("）已不存在，不能审核！");
    // A line without its quantity in base units would be approved and move nothing.
    if (!k.zsl.isEmpty() && k.zsl != k.sl) {
        const QString empty = getSqlValue(QStringLiteral("select b.g_sn from %1 b where b.gl_djh=? and coalesce(b.%2,0)=0 order by b.id limit 1")
                                              .arg(k.doc->lines, k.zsl),
                                          {djh});
        if (!empty.isEmpty())
            return k.doc->docWord + QStringLiteral("“") + djh + QStringLiteral("”中的商品（编号：") + empty
                   + QStringLiteral("）没有数量，不能审核！");
    }
    QStringList missing;
    for (const StockPostingKind::Leg& leg : k.legs) {
        if (leg.headerGoods) {
            const QString g = headerValue(k, QStringLiteral("g_sn"), djh);
            if (!getSqlVariant(QStringLiteral("select 1 from jxc_goods where g_sn=?"), {g}).isValid())
                return k.doc->docWord + QStringLiteral("“") + djh + QStringLiteral("”中的商品（编号：") + g
                       + QStringLiteral("）已不存在，不能审核！");
        }
        if (leg.lineWarehouse) {
            const QString ck = getSqlValue(QStringLiteral("select b.%1 from %2 b where b.gl_djh=? and not exists "
                                                          "(select 1 from jxc_ckxx f where f.ck_sn=b.%1) order by b.id limit 1")
                                               .arg(leg.warehouse, k.doc->lines),
                                           {djh});
            if (!ck.isEmpty() && !missing.contains(QStringLiteral("仓库（编号：") + ck + QStringLiteral("）")))
                missing << QStringLiteral("仓库（编号：") + ck + QStringLiteral("）");
            continue;
        }
        const QString ck = headerValue(k, leg.warehouse, djh);
        if (!getSqlVariant(QStringLiteral("select 1 from jxc_ckxx where ck_sn=?"), {ck}).isValid())
            missing << QStringLiteral("仓库（编号：") + ck + QStringLiteral("）");
    }
    if (!missing.isEmpty())
        return k.doc->docWord + QStringLiteral("“") + djh + QStringLiteral("”的") + missing.join(QStringLiteral("、"))
               + QStringLiteral("已不存在，不能审核！");
    return {};
}

StockNotice stockPostingNotice(const StockPostingKind& k, const QString& djh)
{
    if (const QString refusal = stockPostingRefusal(k, djh); !refusal.isEmpty())
        return {refusal, false};
    return batchShortage(k, djh, 1);
}

void postStockDoc(const StockPostingKind& k, const QString& djh)
{
    if (k.ledgerless)
        return moveLinesOnly(k, djh, 1);
    if (k.lineIds)
        execSql(QStringLiteral("update %1 set id2=id where gl_djh=?").arg(k.doc->lines), {djh});
    const QString date = headerValue(k, k.doc->head.date, djh);
    insertLedgerRows(k, djh);
    const std::vector<LedgerRow> rows = ledgerRows(k, djh);

    const QString month = date.left(7);
    moveStock(k, rows, month, 1);
    BatchStock batches;
    for (const LedgerRow& r : rows)
        batches.add(r.batch, r.sl);
    batches.run();
    // Rows of one document share its date: one pass over every goods and warehouse from it gives
    // what a pass after every row would.
    GoodsListRecalc().recalcAll(keysOf(rows), date);
    if (!k.valueWord.isEmpty())
        bookValue(k, djh, date, rows);
    const int legs = k.logsEveryRow || k.legs.isEmpty() ? 1 : int(k.legs.size());
    writeLog(k.approvedLog.arg(djh).arg(int(rows.size()) / legs));
}

StockNotice stockReversalNotice(const StockPostingKind& k, const QString& djh) { return batchShortage(k, djh, -1); }

void reverseStockPosting(const StockPostingKind& k, const QString& djh)
{
    if (k.ledgerless)
        return moveLinesOnly(k, djh, -1);
    writeLog(k.reversedLog + djh);
    const QString date = headerValue(k, k.doc->head.date, djh);
    const QString month = date.left(7);
    const std::vector<LedgerRow> rows = ledgerRows(k, djh);

    moveStock(k, rows, month, -1);
    BatchStock batches;
    for (const LedgerRow& r : rows)
        batches.sub(r.batch, r.sl);
    batches.run();
    // The rows go before the recomputation, so later rows count none of them.
    execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=? and gl_flag=?"), {djh, k.flag});
    GoodsListRecalc().recalcAll(keysOf(rows), date);
    // Only the row bookValue wrote: a clerk's entry has a number of its own, whatever its note
    // says. A row without a number is found by the exact note the posting gives it.
    if (!k.valueWord.isEmpty())
        execSql(QStringLiteral("delete from jxc_yyfy where gl_djh=? or ((gl_djh='' or gl_djh is null) and fy_note=?)"),
                {djh, valueNote(k, djh)});
}

DocOutcome approveStockDoc(const StockPostingKind& k, const QString& djh, ApprovalRequest request)
{
    request.skipBarrier = true;
    return approveDocument(*k.doc, djh, request);
}

DocOutcome reverseStockDoc(const StockPostingKind& k, const QString& djh, ApprovalRequest request)
{
    request.skipBarrier = true;
    request.answered << reversalQuestion(djh);
    return unapproveDocument(*k.doc, djh, request);
}

DocOutcome unapproveStockDoc(const StockPostingKind& k, const QString& djh, const ApprovalRequest& request)
{
    return unapproveDocument(*k.doc, djh, request);
}
