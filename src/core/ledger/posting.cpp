/*
 * Holds the steps that document postings are built from. A posting takes the lock, reads its
 * header into a PostingHeader, and passes that to the money steps, which insert a row and have the
 * ledger recompute its balances from the document's date on. DocStock and DocGoods collect the
 * effect of the lines in memory, for warehouse stock and for goods totals, and write it in bulk.
 * DocGoods takes its averages from the stock table, so the warehouse stock has to be written
 * before it. The callers provide the transaction that holds these steps together.
 */
#include "core/ledger/posting.h"

#include <QSet>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/figures.h"
#include "core/db/dcomm.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/ledgers.h"
#include "core/db/preparedsql.h"
#include "core/db/transactionserial.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/sqldialect_runtime.h"
#include "core/values.h"

namespace {

// The select yields 1 for a row found, so a null result can only mean that there is none. Table
// and key name are placed into the SQL text itself and must come from code, never from input; only
// the value is bound.
bool exists(const QString& table, const QString& key, const QString& value)
{
    return !getSqlVariant(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(table, key), {value}).isNull();
}

// Works out why readPostingHeader found nothing. Its join fails the same way for a missing
// document, staff member, partner or warehouse, so the header is read alone first and each
// reference is then looked up. All missing ones go into a single message, and the function always
// ends in a throw.
[[noreturn]] void refuseMissing(const DocShape& s, const QString& djh)
{
    QSqlQuery& q = openSelect(QStringLiteral("select u_sn, %1, ck_sn from %2 where %3=?").arg(s.partnerKey, s.header, s.number), {djh});
    if (!q.next()) {
        q.finish();
        throw PostingError(s.docName + QStringLiteral("“") + djh + QStringLiteral("”不存在！"));
    }
    // The values are copied and the query finished before exists() runs further statements.
    const QString uSn = q.value(0).toString(), partner = q.value(1).toString(), ck = q.value(2).toString();
    q.finish();
    QStringList missing;
    if (!exists(QStringLiteral("jxc_user"), QStringLiteral("u_sn"), uSn))
        missing << QStringLiteral("经办人（编号：") + uSn + QStringLiteral("）");
    if (!exists(s.partnerTable, s.partnerKey, partner))
        missing << s.partnerWord + QStringLiteral("（编号：") + partner + QStringLiteral("）");
    if (!exists(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), ck))
        missing << QStringLiteral("仓库（编号：") + ck + QStringLiteral("）");
    throw PostingError(s.docName + QStringLiteral("“") + djh + QStringLiteral("”的") + missing.join(QStringLiteral("、"))
                       + QStringLiteral("已不存在，不能记账！"));
}

// Applies only when the document says that this company pays the freight. Each fee above zero
// gives an expense row and a journal row, both negative: freight 50 and packing 0 give one pair at
// -50. The journal rows go in with a balance of 0, so reCalcXjyh has to run afterwards, as
// postCashJournal does.
void insertFreight(const PostingHeader& h, const QString& docWord)
{
    if (h.yffs != QStringLiteral("我方付运费"))
        return;
    const struct {
        QString kind;
        double amount;
    } fees[] = {{QStringLiteral("运费"), h.yf}, {QStringLiteral("包装费"), h.bzf}};
    for (const auto& fee : fees) {
        // Written as a negation so that a NaN is skipped as well as zero and negative fees.
        if (!(fee.amount > 0))
            continue;
        const QString note = docWord + h.djh + QStringLiteral("产生的") + fee.kind;
        // The expense always books on cash and the default department; the journal row on the
        // account that paid.
        execSql(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc,de_sn,fy_kmmc,fy_chk,fy_flag) "
                               "values (?,?,?,?,?,?,?,'费用','100001','现金','1','1')"),
                {h.djh, h.date, fee.kind, -fee.amount, h.uSn, note, adminName});
        execSql(QStringLiteral("insert into jxc_xjyh (gl_djh,ghs_sn,ghs_name,xj_rq,xj_dlx,u_name,xj_je,xj_kmmc,xj_note,a_name,xj_chk,"
                               "xj_ljje) values (?,?,?,?,'费用付款',?,?,?,?,?,'1',0)"),
                {h.djh, h.partnerSn, h.partnerName, h.date, h.uName, -fee.amount, h.kmmc, note, adminName});
    }
}

// The money steps book what the document's header states: a figure no column keeps exactly (its
// lines typed or stored beyond what any line carries) refuses the posting whole.
void refuseUnfitMoney(const PostingHeader& h, std::initializer_list<double> amounts)
{
    // Seventeen significant digits are enough to identify a double exactly, so the message shows
    // the digits a shorter form would round away.
    for (const double a : amounts) {
        if (!figureFits(a))
            throw PostingError(QStringLiteral("单据“") + h.djh + QStringLiteral("”的金额“") + QString::number(a, 'g', 17) + QStringLiteral("”")
                               + figureFault(a) + QStringLiteral("，不能记账！"));
    }
}

}  // namespace

void lockPostings()
{
    // An engine that needs no such lock yields an empty statement, and nothing is done.
    const QString sql = SqlDialect::lockWithGenericPlansSql(dm()->engine());
    if (sql.isEmpty())
        return;
    // Held until the transaction ends: the approval, its posting and the ledgers they recompute
    // each ask for it, and the first asking takes it for all.
    static quint64 lockedIn = 0;
    // Serial 0 never counts as already locked, so the lock is then requested on every call.
    const quint64 serial = transactionSerial();
    if (serial != 0 && serial == lockedIn)
        return;
    getSqlVariant(sql, {kPostingLockKey});
    // Remembered only after the statement has succeeded; if it throws, the next call asks for the
    // lock again.
    lockedIn = serial;
}

// The inner joins make a missing staff member, partner or warehouse look like a missing document,
// which refuseMissing then tells apart. The select has six fixed columns, followed by s.fields.
// Those must supply twelve columns in exactly the order read below, from the date at 6 to the
// second number at 17, because they are taken by position.
PostingHeader readPostingHeader(const DocShape& s, const QString& djh)
{
    const QString sql = QStringLiteral("select a.ck_sn, d.ck_name, a.u_sn, b.u_name, a.%1, c.%2, %3 from %4 a, jxc_user b, %5 c, "
                                       "jxc_ckxx d where a.u_sn=b.u_sn and a.%1=c.%1 and a.ck_sn=d.ck_sn and a.%6=?")
                            .arg(s.partnerKey, s.partnerName, s.fields.join(QStringLiteral(", ")), s.header, s.partnerTable,
                                 s.number);
    QSqlQuery& q = openSelect(sql, {djh});
    if (!q.next()) {
        q.finish();
        refuseMissing(s, djh);
    }
    PostingHeader h;
    h.djh = djh;
    h.ckSn = q.value(0).toString();
    h.ckName = q.value(1).toString();
    h.uSn = q.value(2).toString();
    h.uName = q.value(3).toString();
    h.partnerSn = q.value(4).toString();
    h.partnerName = q.value(5).toString();
    h.date = q.value(6).toString();
    h.yfje = num(q.value(7));
    h.sfje = num(q.value(8));
    // toInt() turns null into 0, so without the null test a document with no settlement mode would
    // pass for one settled at the amount paid.
    h.settledAtPaid = !q.value(9).isNull() && q.value(9).toInt() == 0;
    h.kmmc = sqlStr(q.value(10).toString());
    h.fpje = num(q.value(11));
    h.fpno = q.value(12).toString();
    h.yf = num(q.value(13));
    h.bzf = num(q.value(14));
    h.yffs = q.value(15).toString();
    h.note = q.value(16).toString();
    h.djh2 = q.value(17).toString();
    q.finish();
    return h;
}

// The amount is signed: money in is positive, money out negative. A row is written for 0 too. Its
// balance starts at 0 and only becomes right through the recomputation at the end, which therefore
// has to follow the freight rows.
void postCashJournal(const PostingHeader& h, const QString& kind, double amount, const QString& freightWord)
{
    refuseUnfitMoney(h, {amount, h.yf, h.bzf});
    execSql(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,ghs_sn,ck_name,xj_kmmc,xj_note,a_name,"
                           "xj_chk,xj_ljje) values (?,?,?,?,?,?,?,?,?,?,?,'1',0)"),
            {h.date, h.djh, kind, amount, h.uName, h.partnerName, h.partnerSn, h.ckName, h.kmmc, h.note, adminName});
    if (!freightWord.isEmpty())
        insertFreight(h, freightWord);
    // One pass for the payment and the fees: all rows share the account and the date.
    reCalcXjyh(h.kmmc, h.date);
}

// Builds an SQL expression for what is still open on a document; a is the table alias with its
// dot, p the column prefix. Payable 100, paid 60, discount 5 and 10 in hkje leave 25. In mode 0
// only hkje counts, subtracted from 0. A null mode falls to the else branch, in line with
// settledAtPaid.
QString owedSql(const QString& a, const QString& p)
{
    // The posting books the amount paid as the payable of a document settled at it.
    return QStringLiteral("(case when %1jsfs=0 then 0 else coalesce(%1yfje,0)-coalesce(%1sfje,0)-coalesce(%1yhje,0) end-coalesce(%1hkje,0))")
        .arg(a + p);
}

void postPartnerLedger(const PostingHeader& h, const QString& type, const QString& djlx, const QString& djtxt, double yfje,
                       double sfje)
{
    refuseUnfitMoney(h, {yfje, sfje});
    // Read before the insert, or the new row would count itself. With 200 before, 100 payable and
    // 40 paid, the row gets 260. Rows with a later date still carry their old balances until
    // reCalcYsyfk has passed over them.
    const double before = getYsyfkJe(h.partnerSn, type, QStringLiteral("0"), h.date);
    execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_type,k_djlx,k_djtxt,"
                           "k_note,k_flag,k_rq,gl_djh,k_ljje) values (?,?,?,?,?,0,0,?,?,?,?,?,1,?,?,?)"),
            {h.partnerSn, adminName, h.uSn, h.kmmc, sfje, yfje, type, djlx, djtxt, h.note, h.date, h.djh, before + yfje - sfje});
    reCalcYsyfk(h.partnerSn, type, h.date);
}

// Does nothing while the csKp setting is off. The balance follows the invoiced amount, not the
// payment: with 0 before, 100 payable and 80 invoiced it becomes 20, and sfje is merely recorded.
// The row is inserted as approved, since getFpJe and reCalcFp look at approved rows only.
void postInvoice(const PostingHeader& h, const QString& type, const QString& djlx, const QString& djtxt, double yfje, double sfje)
{
    if (!isTrue(csKp))
        return;
    refuseUnfitMoney(h, {yfje, sfje, h.fpje});
    const double before = getFpJe(h.partnerSn, type, QStringLiteral("0"), h.date);
    execSql(QStringLiteral("insert into jxc_fpdjb (fp_ghskh,a_name,u_sn,fp_sfje,fp_qcje,fp_yfje,fp_kpje,fp_no,fp_type,fp_djlx,"
                           "fp_djtxt,fp_note,fp_flag,fp_rq,gl_djh,fp_check,fp_checker,fp_chkrq,fp_ljje) "
                           "values (?,?,?,?,0,?,?,?,?,?,?,?,1,?,?,1,?,?,?)"),
            {h.partnerSn, adminName, h.uSn, sfje, yfje, h.fpje, h.fpno, type, djlx, djtxt, h.note, h.date, h.djh, adminName, h.date,
             before + yfje - h.fpje});
    reCalcFp(h.partnerSn, type, h.date);
}

void postMonthRows(const QString& ckSn, const QString& date)
{
    // The first seven characters of a yyyy-MM-dd date are its year and month, and in that form
    // comparing the texts also compares the months. A document of 2024-03 posted in 2024-05
    // updates both of these months; one dated in the current or a later month updates its own
    // only.
    const QString month = date.left(7);
    initKcjs(month);
    updateKcjs(ckSn, month);
    // A document dated in an earlier month moves the stock this month ends with as well.
    const QString thisMonth = today().left(7);
    if (month < thisMonth) {
        initKcjs(thisMonth);
        updateKcjs(ckSn, thisMonth);
    }
}

DocStock::DocStock() : m_engine(SqlDialect::engineOf(dm()->ADOConn())) {}

// Computed figures pass through the engine's dialect before they are kept, so the next line
// calculates with the same number that is later written.
double DocStock::stored(double v) const { return SqlDialect::storedSum(m_engine, v); }

// Fetches the rows for many goods and warehouse pairs in one query. Pairs already in m_index are
// left alone, because their rows may hold moves that are not written yet. A pair without a table
// row gets an entry with exists and present false, which saves asking for it again.
void DocStock::load(const std::vector<std::pair<QString, QString>>& keys)
{
    using Kind = SqlDialect::ValueRows::Kind;
    SqlDialect::ValueRows values(m_engine, {{QStringLiteral("g_sn"), Kind::Text}, {QStringLiteral("ck_sn"), Kind::Text}});
    QSet<QString> asked;
    for (const auto& [g, ck] : keys) {
        // The separator keeps pairs apart that would otherwise join to the same text, such as "a1"
        // with "2" and "a" with "12".
        const QString key = g + QChar(0x1f) + ck;
        if (m_index.contains(key) || asked.contains(key))
            continue;
        asked.insert(key);
        values.add({sqlStr(g), sqlStr(ck)});
    }
    if (values.isEmpty())
        return;
    // A goods with two rows in one warehouse moves by the first, as a statement per line did.
    QSqlQuery& q = openSelect(QStringLiteral("select v.g_sn, v.ck_sn, s.kc_sl, s.kc_zsl, s.kc_xssl, s.kc_cbj from %1 cross join jxc_kcsp s "
                                             "where s.g_sn=v.g_sn and s.ck_sn=v.ck_sn order by s.id")
                                  .arg(values.table(QStringLiteral("v"))),
                              values.params());
    while (q.next()) {
        const QString key = q.value(0).toString() + QChar(0x1f) + q.value(1).toString();
        if (m_index.contains(key))
            continue;
        Row r;
        r.gSn = q.value(0).toString();
        r.ckSn = q.value(1).toString();
        r.exists = r.present = true;
        r.sl = num(q.value(2));
        r.zsl = num(q.value(3));
        r.xssl = num(q.value(4));
        r.cbj = num(q.value(5));
        m_index.insert(key, m_rows.size());
        m_rows.push_back(r);
    }
    q.finish();
    for (const auto& [g, ck] : keys) {
        const QString key = sqlStr(g) + QChar(0x1f) + sqlStr(ck);
        if (!m_index.contains(key)) {
            m_index.insert(key, m_rows.size());
            m_rows.push_back({sqlStr(g), sqlStr(ck)});
        }
    }
}

// Loads the pair on first use, so preloading saves queries but is not required. Finish with the
// reference before asking for another pair, since a load appends to m_rows.
DocStock::Row& DocStock::row(const QString& gSn, const QString& ckSn)
{
    const QString key = sqlStr(gSn) + QChar(0x1f) + sqlStr(ckSn);
    if (!m_index.contains(key))
        load({{gSn, ckSn}});
    return m_rows[m_index.value(key)];
}

// Moving average: 10 in stock at 2.00 plus 10 worth 30 gives (20 + 30) / 20 = 2.50. When the
// resulting quantity is zero or below, no average can be formed and the line's price dj becomes
// the cost. The cost is computed first because it needs the old quantity. A negative sl with a
// negative je takes goods out by the same formula.
void DocStock::receive(const QString& gSn, const QString& ckSn, double sl, double je, double dj)
{
    Row& r = row(gSn, ckSn);
    r.changed = true;
    if (!r.present) {
        r.present = true;
        r.sl = r.zsl = stored(sl);
        r.cbj = stored(dj);
        r.xssl = 0;
        return;
    }
    const double cost = r.zsl + sl > 0 ? roundHalfAway((r.zsl * r.cbj + je) / (r.zsl + sl), jeDigits) : dj;
    r.sl = stored(r.sl + sl);
    r.zsl = stored(r.zsl + sl);
    r.cbj = roundStored(cost);
}

// Reverses receive: 20 at 2.50 less 10 worth 30 leaves (50 - 30) / 10 = 2.00. If nothing or less
// remains, dj becomes the cost. Without a stock row there is nothing to reverse, and none is
// created.
void DocStock::unreceive(const QString& gSn, const QString& ckSn, double sl, double je, double dj)
{
    Row& r = row(gSn, ckSn);
    if (!r.present)
        return;
    r.changed = true;
    const double cost = r.zsl - sl > 0 ? roundHalfAway((r.zsl * r.cbj - je) / (r.zsl - sl), jeDigits) : dj;
    r.sl = stored(r.sl - sl);
    r.zsl = stored(r.zsl - sl);
    r.cbj = roundStored(cost);
}

// Selling 10 with 6 shipped lowers kc_sl by 6 and kc_zsl by 10 and raises kc_xssl by 10. The cost
// of an existing row does not change; cbj is used only for a row created here, which starts with
// negative quantities. Without create, a pair that has no row is skipped.
void DocStock::sell(const QString& gSn, const QString& ckSn, double sl, double shipped, double cbj, bool create)
{
    Row& r = row(gSn, ckSn);
    if (!r.present && !create)
        return;
    r.changed = true;
    if (!r.present) {
        r.present = true;
        r.sl = stored(-shipped);
        r.cbj = roundStored(cbj);
        r.xssl = stored(sl);
        r.zsl = stored(-sl);
        return;
    }
    r.xssl = stored(r.xssl + sl);
    r.sl = stored(r.sl - shipped);
    r.zsl = stored(r.zsl - sl);
}

// Adds the signed quantity to kc_sl alone. kc_zsl stays, because sell has already taken the full
// sold quantity from it.
void DocStock::ship(const QString& gSn, const QString& ckSn, double sl)
{
    Row& r = row(gSn, ckSn);
    if (!r.present)
        return;
    r.changed = true;
    r.sl = stored(r.sl + sl);
}

// Moves both quantities without touching the cost of an existing row; cost only sets the price of
// a row created here.
void DocStock::moveQuantity(const QString& gSn, const QString& ckSn, double sl, bool create, double cost)
{
    Row& r = row(gSn, ckSn);
    if (!r.present) {
        if (!create)
            return;
        r.present = r.changed = true;
        r.sl = r.zsl = stored(sl);
        r.cbj = roundStored(cost);
        r.xssl = 0;
        return;
    }
    r.changed = true;
    r.sl = stored(r.sl + sl);
    r.zsl = stored(r.zsl + sl);
}

void DocStock::write()
{
    using Kind = SqlDialect::ValueRows::Kind;
    const std::vector<std::pair<QString, Kind>> columns = {
        {QStringLiteral("g_sn"), Kind::Text},     {QStringLiteral("ck_sn"), Kind::Text},  {QStringLiteral("kc_sl"), Kind::Number},
        {QStringLiteral("kc_zsl"), Kind::Number}, {QStringLiteral("kc_xssl"), Kind::Number}, {QStringLiteral("kc_cbj"), Kind::Number}};
    SqlDialect::ValueRows updated(m_engine, columns), created(m_engine, columns);
    for (Row& r : m_rows) {
        if (!r.changed)
            continue;
        (r.exists ? updated : created).add({r.gSn, r.ckSn, r.sl, r.zsl, r.xssl, r.cbj});
        r.changed = false;
        r.exists = true;
    }
    if (!updated.isEmpty())
        execSql(QStringLiteral("update jxc_kcsp as t set kc_sl=v.kc_sl, kc_zsl=v.kc_zsl, kc_xssl=v.kc_xssl, kc_cbj=v.kc_cbj from %1 "
                               "where t.g_sn=v.g_sn and t.ck_sn=v.ck_sn")
                    .arg(updated.table(QStringLiteral("v"))),
                updated.params());
    if (!created.isEmpty())
        execSql(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) select v.kc_sl, v.kc_cbj, v.kc_xssl, v.g_sn, "
                               "v.ck_sn, v.kc_zsl from %1")
                    .arg(created.table(QStringLiteral("v"))),
                created.params());
}

// Lines with the same goods share one entry, so their quantities and counts add up while prices
// are overwritten by the later line.
DocGoods::Goods& DocGoods::goods(const QString& gSn)
{
    if (const auto it = m_index.constFind(gSn); it != m_index.constEnd())
        return m_goods[*it];
    m_index.insert(gSn, m_goods.size());
    m_goods.push_back({sqlStr(gSn)});
    return m_goods.back();
}

// The flag puts g_kc into the update; goods that got no quantity in this document then take part
// with the value they started with. The other methods switch on their columns in the same way.
void DocGoods::addStock(const QString& gSn, double quantity)
{
    m_kc = true;
    goods(gSn).kc += quantity;
}

void DocGoods::countPurchase(const QString& gSn, int lines)
{
    m_cgpl = true;
    goods(gSn).cgpl += lines;
}

void DocGoods::countSale(const QString& gSn, int lines)
{
    m_xspl = true;
    goods(gSn).xspl += lines;
}

void DocGoods::lastPurchase(const QString& gSn, double dj, const QString& ghsSn)
{
    m_last = true;
    Goods& g = goods(gSn);
    g.scjj = dj;
    g.ghsSn = sqlStr(ghsSn);
}

// Only asks for a new average; the figure itself is worked out in write(). The fallback also marks
// the goods as one whose average is wanted.
void DocGoods::average(const QString& gSn, double fallback)
{
    m_average = true;
    goods(gSn).fallback = fallback;
}

// Writes all goods in one update that sets only the columns in use. Averages run over all
// warehouses: 10 at 2.00 and 30 at 3.00 give 110 / 40 = 2.75. If the total quantity is zero or
// below, or there is no stock row, the fallback price is stored instead.
void DocGoods::write()
{
    if (m_goods.empty())
        return;
    using Kind = SqlDialect::ValueRows::Kind;
    const SqlEngine engine = SqlDialect::engineOf(dm()->ADOConn());
    QHash<QString, double> averages;
    if (m_average) {
        SqlDialect::ValueRows keys(engine, {{QStringLiteral("g_sn"), Kind::Text}});
        for (const Goods& g : m_goods)
            if (!g.fallback.isNull())
                keys.add({g.gSn});
        QSqlQuery& q = openSelect(QStringLiteral("select s.g_sn, sum(s.kc_cbj*s.kc_zsl), sum(s.kc_zsl) from %1 cross join jxc_kcsp s "
                                                 "where s.g_sn=v.g_sn group by s.g_sn")
                                      .arg(keys.table(QStringLiteral("v"))),
                                  keys.params());
        while (q.next())
            if (num(q.value(2)) > 0)
                averages.insert(q.value(0).toString(), roundHalfAway(num(q.value(1)) / num(q.value(2)), jeDigits));
        q.finish();
    }
    std::vector<std::pair<QString, Kind>> columns{{QStringLiteral("g_sn"), Kind::Text}};
    QStringList sets;
    if (m_kc) {
        columns.push_back({QStringLiteral("kc"), Kind::Number});
        sets << QStringLiteral("g_kc=coalesce(t.g_kc,0)+v.kc");
    }
    if (m_cgpl) {
        columns.push_back({QStringLiteral("cgpl"), Kind::Integer});
        sets << QStringLiteral("g_cgpl=coalesce(t.g_cgpl,0)+v.cgpl");
    }
    if (m_xspl) {
        columns.push_back({QStringLiteral("xspl"), Kind::Integer});
        sets << QStringLiteral("g_xspl=coalesce(t.g_xspl,0)+v.xspl");
    }
    // A goods without a last purchase passes null, and coalesce then keeps what the table holds.
    // The average below works the same way.
    if (m_last) {
        columns.push_back({QStringLiteral("scjj"), Kind::Number});
        columns.push_back({QStringLiteral("ghs"), Kind::Text});
        sets << QStringLiteral("g_scjj=coalesce(v.scjj,t.g_scjj)") << QStringLiteral("ghs_sn=coalesce(v.ghs,t.ghs_sn)");
    }
    if (m_average) {
        columns.push_back({QStringLiteral("pjjj"), Kind::Number});
        sets << QStringLiteral("g_pjjj=coalesce(v.pjjj,t.g_pjjj)");
    }
    SqlDialect::ValueRows values(engine, columns);
    for (const Goods& g : m_goods) {
        // The values must follow the order in which the columns were added above.
        QVariantList row{g.gSn};
        if (m_kc)
            row << g.kc;
        if (m_cgpl)
            row << g.cgpl;
        if (m_xspl)
            row << g.xspl;
        if (m_last)
            row << g.scjj << g.ghsSn;
        if (m_average)
            row << (g.fallback.isNull() ? QVariant() : QVariant(roundStored(averages.value(g.gSn, g.fallback.toDouble()))));
        values.add(row);
    }
    // The set list cannot be empty here: each method that adds a goods raises its flag first.
    execSql(QStringLiteral("update jxc_goods as t set %1 from %2 where t.g_sn=v.g_sn")
                .arg(sets.join(QStringLiteral(", ")), values.table(QStringLiteral("v"))),
            values.params());
    // Quantities and counts are added to the table's figures, so keeping the entries would book
    // them twice on a second write().
    m_goods.clear();
    m_index.clear();
}
