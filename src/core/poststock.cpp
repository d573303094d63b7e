/*
 * Posts a stock document into the goods ledger, the warehouse stock, the month totals and the
 * batch stock, and takes such a posting back. Table names, column names and warehouse legs come
 * from a StockPostingKind, so the steps themselves name no particular document. Approval writes
 * the ledger rows first and drives the other steps from those rows read back; reversal reads the
 * rows, undoes them backwards and deletes them. Both change the header's status inside the same
 * runInTransaction as the books, so status and ledger rows stay in step.
 */
#include "core/poststock.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <vector>

#include "core/comm.h"
#include "core/dcomm.h"
#include "core/goodslist.h"
#include "core/kcjs.h"
#include "core/posting.h"
#include "core/preparedsql.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/tkc.h"

namespace {

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// One ledger row of the document as the stock steps need it.
struct LedgerRow {
    QString gSn;
    QString ckSn;
    double sl = 0, je = 0, dj = 0;
    BatchKey batch;
};

// The id order is the order in which approval applied the rows, which reverseStockDoc relies on
// when it walks them backwards. Quantities and amounts come back signed, negative for a leg that
// gives goods out.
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
        r.sl = num(q.value(2));
        r.je = num(q.value(3));
        r.dj = num(q.value(4));
        r.batch = {r.gSn, r.ckSn, q.value(5).toString(), q.value(6).toString(), q.value(7).toString(), q.value(8).toString()};
        rows.push_back(r);
    }
    q.finish();
    return rows;
}

QString headerValue(const StockPostingKind& k, const QString& column, const QString& djh)
{
    return getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?").arg(column, k.header), {djh});
}

// Each leg copies the document's lines into the ledger with one insert from a select, so a
// transfer with lines of 10 and 4 gives +10 and +4 for the receiving warehouse, then -10 and -4
// for the giving one. The inner joins drop a line whose goods or warehouse no longer exists, which
// is why stockPostingRefusal has to pass first; a missing staff member only leaves the name empty.
void insertLedgerRows(const StockPostingKind& k, const QString& djh)
{
    // The price per base unit; a line without a base quantity keeps its own.
    const QString price = QStringLiteral("round(case when b.%1=b.%2 or coalesce(b.%1,0)=0 or coalesce(b.%2,0)=0 then b.%3 "
                                         "else b.%3*b.%1*1.0/b.%2 end,6)")
                              .arg(k.sl, k.zsl, k.dj);
    // By the price expression above, a line of 2 at 50 with a base quantity of 20 is booked at 50
    // * 2 / 20 = 5.
    for (const StockPostingKind::Leg& leg : k.legs) {
        // The minus goes in front of the base quantity and the two amounts only; the price and
        // gl_sysl are the same in both legs.
        const QString s = leg.sign < 0 ? QStringLiteral("-") : QString();
        // The first arg call fills %1 to %9, the second the markers then left, %10 and %11. The
        // leg's party text is bound as ghs_name.
        execSql(QStringLiteral(
                    "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_dzl,"
                    "u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,t_ph,t_yxq,t_scrq,"
                    "t_mjph,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,gl_sqsl,gl_sqje,gl_note,gl_tax,gl_taxdj,gl_taxje,gl_je,gl_lsj) "
                    "select ?,b.gl_djh,c.%1,b.g_sn,d.g_name,d.g_jm,d.dw_name,%2,%3coalesce(b.%4,0),%3coalesce(b.%5,0),0,1,"
                    "coalesce(e.u_name,''),b.a_name,f.ck_sn,f.ck_name,'',?,d.gg_name,d.color_name,b.%6,'',0,"
                    "coalesce(b.t_ph,''),coalesce(b.t_yxq,''),coalesce(b.t_scrq,''),coalesce(b.t_mjph,''),0,d.g_pjjj,0,?,?,0,0,"
                    "c.%7,0,b.%8,0,%3coalesce(b.%8,0)*coalesce(b.%6,0),0 "
                    "from %9 b join %10 c on c.gl_djh=b.gl_djh join jxc_goods d on d.g_sn=b.g_sn "
                    "join jxc_ckxx f on f.ck_sn=c.%11 left join jxc_user e on e.u_sn=c.u_sn "
                    "where b.gl_djh=? order by b.id")
                    .arg(k.date, price, s, k.zsl, k.zje, k.sl, k.note, k.dj, k.lines)
                    .arg(k.header, leg.warehouse),
                {k.flag, leg.party, adminName, today(), djh});
    }
}

// Goods coming into a warehouse take part in its moving average; goods leaving keep it.
class StockMoves {
public:
    // Only a quantity above zero goes through PurchaseStock. Otherwise, an update that changes no
    // row means the warehouse has no stock row for the goods yet, so one is inserted with the
    // row's quantity and price: giving out 4 from nothing leaves -4.
    void move(const QString& gSn, const QString& ckSn, double sl, double je, double dj)
    {
        if (sl > 0) {
            m_receive.receive(gSn, ckSn, sl, je, dj);
            return;
        }
        if (m_out.exec({sl, sl, ckSn, gSn}) == 0)
            m_insert.exec({sl, roundStored(dj), gSn, ckSn, sl});
    }

    // The inverse of `move`: the receiving warehouse's cost loses the amount again.
    void undo(const QString& gSn, const QString& ckSn, double sl, double je, double dj)
    {
        QSqlQuery& q = m_stock.run({ckSn, gSn});
        // Without a stock row there is nothing to take back, and none is created.
        if (!q.next()) {
            q.finish();
            return;
        }
        const double zsl = num(q.value(0)), cbj = num(q.value(1));
        q.finish();
        double cost = cbj;
        // The received amount is taken out of the stock's worth: 20 in stock at 6, less a receipt
        // of 10 for 70, leaves (120 - 70) / 10 = 5. Where nothing would remain there is no
        // quantity to divide by, so the row's own price becomes the cost. A row that gave goods
        // out keeps the current cost.
        if (sl > 0)
            cost = zsl - sl > 0 ? roundHalfAway((zsl * cbj - je) / (zsl - sl), jeDigits) : dj;
        // Subtracting the signed quantity puts back goods that went out: undoing -4 adds 4.
        m_back.exec({sl, sl, roundStored(cost), ckSn, gSn});
    }

private:
    PurchaseStock m_receive;
    PreparedSql m_out{QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+?, kc_zsl=coalesce(kc_zsl,0)+? "
                                     "where ck_sn=? and g_sn=?")};
    PreparedSql m_insert{QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) values (?,?,0,?,?,?)")};
    PreparedSql m_stock{QStringLiteral("select kc_zsl, kc_cbj from jxc_kcsp where ck_sn=? and g_sn=?")};
    PreparedSql m_back{QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)-?, kc_zsl=coalesce(kc_zsl,0)-?, kc_cbj=? "
                                      "where ck_sn=? and g_sn=?")};
};

// Each goods in each warehouse once: rows of one document share its date, so one pass from that
// date gives what a pass after every row would.
void recalcTouched(const std::vector<LedgerRow>& rows, const QString& date)
{
    GoodsListRecalc recalc;
    QSet<QString> done;
    for (const LedgerRow& r : rows) {
        // The separator keeps pairs apart that would otherwise join to the same text, such as "1"
        // with "23" and "12" with "3".
        const QString key = r.gSn + QChar(0x1f) + r.ckSn;
        if (done.contains(key))
            continue;
        done.insert(key);
        recalc.recalc(r.gSn, r.ckSn, date);
    }
}

QString failedText(const StockPostingKind& k, const QString& djh, const QString& what, const QString& why)
{
    return k.docWord + QStringLiteral("“") + djh + QStringLiteral("”") + what
           + QStringLiteral("失败，单据、库存和账务都没有改变：\r\n\r\n") + why;
}

}  // namespace

const StockPostingKind& transferPosting()
{
    // The values are matched to the fields by position, so their order must follow the declaration
    // of StockPostingKind. The object is static, so the returned reference stays valid after the
    // call.
    static const StockPostingKind kind{
        QStringLiteral("DB"),       QStringLiteral("库存调拨单"), QStringLiteral("jxc_kcdbd"), QStringLiteral("jxc_dbsp"),
        QStringLiteral("db_status"), QStringLiteral("db_checker"), QStringLiteral("db_chkrq"), QStringLiteral("db_dbrq"),
        QStringLiteral("db_note"),   QStringLiteral("db"),         QStringLiteral("DB"),        QStringLiteral("ck_out"),
        {{QStringLiteral("ck_in"), 1, QStringLiteral("调拨入库")}, {QStringLiteral("ck_out"), -1, QStringLiteral("调拨出库")}},
        QStringLiteral("db_sl"),     QStringLiteral("db_zsl"),     QStringLiteral("db_dj"),     QStringLiteral("db_zje"),
        QStringLiteral("增加已审核库存调拨单"), QStringLiteral("取消审核库存调拨单"),
    };
    return kind;
}

QString stockPostingRefusal(const StockPostingKind& k, const QString& djh)
{
    // Only the first line with missing goods is named, while missing warehouses are gathered over
    // all legs. An empty result means that neither was found missing.
    const QString gSn = getSqlValue(QStringLiteral("select b.g_sn from %1 b where b.gl_djh=? and not exists "
                                                   "(select 1 from jxc_goods d where d.g_sn=b.g_sn) order by b.id limit 1")
                                        .arg(k.lines),
                                    {djh});
    if (!gSn.isEmpty())
        return k.docWord + QStringLiteral("“") + djh + QStringLiteral("”中的商品（编号：") + gSn
               + QStringLiteral("）已不存在，不能审核！");
    QStringList missing;
    for (const StockPostingKind::Leg& leg : k.legs) {
        const QString ck = headerValue(k, leg.warehouse, djh);
        if (!getSqlVariant(QStringLiteral("select 1 from jxc_ckxx where ck_sn=?"), {ck}).isValid())
            missing << QStringLiteral("仓库（编号：") + ck + QStringLiteral("）");
    }
    if (!missing.isEmpty())
        return k.docWord + QStringLiteral("“") + djh + QStringLiteral("”的") + missing.join(QStringLiteral("、"))
               + QStringLiteral("已不存在，不能审核！");
    return {};
}

StockPostingOutcome approveStockDoc(const StockPostingKind& k, const QString& djh,
                                    const std::function<bool(const QString&)>& askStock)
{
    using R = StockPostingOutcome::Result;
    try {
        const QVariant status = getSqlVariant(QStringLiteral("select %1 from %2 where gl_djh=?").arg(k.status, k.header), {djh});
        if (!status.isValid())
            return {R::Refused, k.docWord + QStringLiteral("“") + djh + QStringLiteral("”不存在！")};
        if (status.toInt() != 0)
            return {R::AlreadyDone, {}};
        const QString refusal = stockPostingRefusal(k, djh);
        if (!refusal.isEmpty())
            return {R::Refused, refusal};
        // The stock check and its question come before the transaction, so this call holds none
        // open while the user decides. With csKc off a shortage refuses the approval outright;
        // with it on askStock decides, and a missing askStock counts as no.
        const QString shortText = checkTkcsl(djh, headerValue(k, k.tkcWarehouse, djh), k.tkcKind);
        if (!shortText.isEmpty()) {
            if (!isTrue(csKc))
                return {R::Refused, shortText};
            if (!askStock || !askStock(shortText))
                return {R::Cancelled, {}};
        }

        R result = R::Done;
        runInTransaction([&] {
            lockPostings();
            // Another workstation may have changed the document since the checks above.
            const QString again = stockPostingRefusal(k, djh);
            if (!again.isEmpty())
                throw PostingError(again);
            // The where clause makes this update the deciding test: of two workstations approving
            // at once, only the one whose update changes the row goes on to post. A null status
            // counts as pending.
            if (execSql(QStringLiteral("update %1 set %2=1, %3=?, %4=? where gl_djh=? and coalesce(%2,0)=0")
                            .arg(k.header, k.status, k.checker, k.checkDate),
                        {adminName, today(), djh})
                != 1) {
                result = R::AlreadyDone;
                return;
            }
            const QString date = headerValue(k, k.date, djh);
            insertLedgerRows(k, djh);
            // Stock, month and batch figures are driven from the rows read back, with their signs
            // and rounded price, because reverseStockDoc later undoes the posting from the ledger
            // rows too.
            const std::vector<LedgerRow> rows = ledgerRows(k, djh);

            // The month is the first seven characters of the date, 2016-03 for 2016-03-15.
            // initKcjs has to come before the loop, since monthRow only updates and would change
            // nothing where the month has no row.
            const QString month = date.left(7);
            initKcjs(month);
            StockMoves stock;
            BatchStock batches;
            PreparedSql monthRow(QStringLiteral("update jxc_kcjs set js_sl=coalesce(js_sl,0)+?, js_zje=coalesce(js_zje,0)+? "
                                                "where js_rq=? and ck_sn=?"));
            for (const LedgerRow& r : rows) {
                stock.move(r.gSn, r.ckSn, r.sl, r.je, r.dj);
                monthRow.exec({r.sl, r.je, month, r.ckSn});
                batches.add(r.batch, r.sl);
            }
            recalcTouched(rows, date);
            // Each line was written once for each leg, so a transfer of 2 lines has 4 rows and is
            // logged as 2.
            const int legs = k.legs.isEmpty() ? 1 : int(k.legs.size());
            writeLog(k.approvedLog + djh + QStringLiteral("，共") + QString::number(int(rows.size()) / legs)
                     + QStringLiteral("种商品"));
        });
        return {result, {}};
    } catch (const PostingError& e) {
        return {R::Refused, e.message()};
    } catch (const DbError& e) {
        return {R::Failed, failedText(k, djh, QStringLiteral("审核"), e.message())};
    }
}

StockPostingOutcome reverseStockDoc(const StockPostingKind& k, const QString& djh)
{
    using R = StockPostingOutcome::Result;
    try {
        R result = R::Done;
        runInTransaction([&] {
            lockPostings();
            // Only status 1 is turned back, so a second reversal changes no row here and cannot
            // take the stock out twice.
            if (execSql(QStringLiteral("update %1 set %2=0, %3='', %4='' where gl_djh=? and %2=1")
                            .arg(k.header, k.status, k.checkDate, k.checker),
                        {djh})
                != 1) {
                // An update without effect has two causes: a missing document is refused, an
                // existing one counts as reversed already.
                if (!getSqlVariant(QStringLiteral("select 1 from %1 where gl_djh=?").arg(k.header), {djh}).isValid())
                    throw PostingError(k.docWord + QStringLiteral("“") + djh + QStringLiteral("”不存在！"));
                result = R::AlreadyDone;
                return;
            }
            writeLog(k.reversedLog + djh);
            const QString date = headerValue(k, k.date, djh);
            const QString month = date.left(7);
            // The rows are read into memory here because they are deleted further down, before
            // recalcTouched needs them.
            const std::vector<LedgerRow> rows = ledgerRows(k, djh);

            StockMoves stock;
            BatchStock batches;
            PreparedSql monthRow(QStringLiteral("update jxc_kcjs set js_sl=coalesce(js_sl,0)-?, js_zje=coalesce(js_zje,0)-? "
                                                "where js_rq=? and ck_sn=?"));
            // Last in, first out: each step undoes the average the step after it was computed from.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                const LedgerRow& r = *it;
                stock.undo(r.gSn, r.ckSn, r.sl, r.je, r.dj);
                monthRow.exec({r.sl, r.je, month, r.ckSn});
                batches.sub(r.batch, r.sl);
            }
            // The rows go before the recomputation, so later rows count none of them.
            execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=? and gl_flag=?"), {djh, k.flag});
            recalcTouched(rows, date);
        });
        return {result, {}};
    } catch (const PostingError& e) {
        return {R::Refused, e.message()};
    } catch (const DbError& e) {
        return {R::Failed, failedText(k, djh, QStringLiteral("取消审核"), e.message())};
    }
}

// Runs the checks and asks the user, then leaves the work to reverseStockDoc, which tests the
// status again inside its transaction. Unlike askStock in approveStockDoc, a missing confirm
// counts as yes.
StockPostingOutcome unapproveStockDoc(const StockPostingKind& k, const QString& djh,
                                      const std::function<bool(const QString&)>& confirm)
{
    using R = StockPostingOutcome::Result;
    try {
        const QString barrier = checkPdForUnCheck(djh);
        if (barrier != QLatin1String("ok"))
            return {R::Refused, barrier};
        // This catches only a document that is pending; one that does not exist passes on and is
        // refused by reverseStockDoc.
        if (getSqlVariant(QStringLiteral("select 1 from %1 where gl_djh=? and %2=0").arg(k.header, k.status), {djh}).isValid())
            return {R::AlreadyDone, {}};
        if (confirm && !confirm(QStringLiteral("您的操作将取消当前选中的已审核单据：") + djh + QStringLiteral("，确认吗？")))
            return {R::Cancelled, {}};
    } catch (const DbError& e) {
        return {R::Failed, failedText(k, djh, QStringLiteral("取消审核"), e.message())};
    }
    return reverseStockDoc(k, djh);
}
