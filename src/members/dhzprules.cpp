/*
 * Turns gift lines typed under a document number into a posted redemption, and takes single posted
 * lines back again. Lines are first added, changed or dropped in jxc_dhzp without touching stock
 * or points. Posting then runs in one transaction that charges the member, writes the header in
 * jxc_dhd, lowers the stock figures and batches, and adds ledger rows. Whether a line counts as
 * posted is not stored on it but follows from a header with the same number and operator. Reversal
 * relies on the ledger rows that posting wrote, because they record which batches were taken. The
 * last two functions set or clear the points a gift costs.
 */
#include "members/dhzprules.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <stdexcept>
#include <vector>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/doc/tilllines.h"
#include "core/doc/wholedocs.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/posting.h"
#include "core/ledger/settledyear.h"
#include "core/ledger/tkc.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "members/memberrules.h"
#include "platform/sqldialect.h"

namespace {

const QString kLines = QStringLiteral("jxc_dhzp");

// A line is redeemed once its operator's redemption is posted over it; any other line under a
// posted number is still being typed.
const QString kPostedLine = QStringLiteral("exists (select 1 from jxc_dhd h where h.gl_djh=jxc_dhzp.gl_djh and h.a_name=jxc_dhzp.a_name)");

// Thrown inside the transaction bodies, so that a refusal abandons the work from any depth.
// postRedemption and reverseRedeemedLine catch it outside runInTransaction and hand its text back
// as the outcome's message.
struct Refused : std::runtime_error {
    explicit Refused(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// Dates are kept as text with year, month and day padded to fixed width, so comparing the strings
// also compares the dates.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Under the posting lock the caller holds: a redemption dated in a settled year neither posts nor goes back.
void passSettledYear(const QString& date, const QString& action)
{
    if (const RuleCheck c = checkSettledYear(date, action); !c.passes())
        throw Refused(c.text);
}

// A gift with no stock row in the warehouse reads as 0 rather than null, so callers can compare
// the result directly.
double warehouseStock(const QString& gSn, const QString& ckSn)
{
    return getSqlValue(QStringLiteral("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn}).toDouble();
}

// A whole number above 0 as typed; 0 when it is not one.
int wholeQuantity(const QString& text)
{
    // Nine digits at most keep toInt in range: 999999999 still fits a 32-bit int. "12" gives 12,
    // while "1.5", "-2" and a blank box do not match and give 0.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    const QString t = text.trimmed();
    return digits.match(t).hasMatch() ? t.toInt() : 0;
}

// One typed line as posting needs it. The points are the total for the line, not the price of one
// unit.
struct Line {
    qint64 id = 0;
    QString gSn;
    double quantity = 0, points = 0;
};

// Reads this operator's lines of one window under the number. The values are bound in the order of
// the placeholders: number, operator, then the mark that tillOwnLine() expects last.
QList<Line> linesOf(const QString& djh, int mark)
{
    QList<Line> lines;
    QSqlQuery& q = openSelect(QStringLiteral("select id,g_sn,dh_sl,dh_jf from jxc_dhzp where gl_djh=? and a_name=? and ") + tillOwnLine()
                                  + QStringLiteral(" order by id"),
                              {djh, adminName, mark});
    while (q.next())
        lines << Line{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()};
    q.finish();
    return lines;
}

// What a redemption takes of each batch: the earliest expiry first, goods without a batch after
// those with one, each batch giving what it holds beyond what approved sales have still to ship
// from it; what the batches lack is put on the warehouse's unbatched pool, which the batch test
// then finds short.
struct Portion {
    // The quantity taken from this one batch; a line's portions add up to the line's quantity.
    BatchKey batch;
    double quantity = 0;
};

// Only plans the taking and writes nothing. For 10 units with 3 free in the batch that expires
// first and 4 in the next, it gives portions of 3 and 4, then 3 more on the unbatched pool. The
// portions therefore cover the full quantity even when stock is lacking, and it is portionsShort
// that has to refuse.
QList<Portion> choosePortions(const QString& gSn, const QString& ckSn, double quantity)
{
    // The inner select limits the open sales to this one gift. An empty result means there is
    // nothing to subtract, so the join and its parameters are left out together.
    const QString rests = openSaleRestsSql(QStringLiteral("select cast(? as varchar(32)) as g_sn"));
    QVariantList params;
    QString free = QStringLiteral("t.t_sl"), owed;
    if (!rests.isEmpty()) {
        params << gSn << QString();
        // A batch no open sale refers to has no row in the join; coalesce keeps its whole quantity
        // free instead of turning the difference into null.
        free = QStringLiteral("t.t_sl-coalesce(o.sl,0)");
        // Unbatched stock is matched by gift, warehouse and the empty t_ph alone. A real batch
        // must also agree in the other three batch fields, so two batches sharing a t_ph are not
        // charged with each other's sales.
        owed = QStringLiteral(" left join (%1) o on o.g_sn=t.g_sn and o.ck_sn=t.ck_sn and o.ph=t.t_ph and "
                              "(t.t_ph='' or (o.yxq=t.t_yxq and o.scrq=t.t_scrq and o.mjph=t.t_mjph))")
                   .arg(rests);
    }
    // The join stands before the where clause in the statement, so its parameters must come first
    // in the list. The free expression is inserted twice, but it holds no placeholder and needs no
    // further values.
    params << gSn << ckSn;
    QSqlQuery& q = openSelect(QStringLiteral("select t.t_yxq,t.t_ph,t.t_mjph,t.t_scrq,%1 from jxc_tkc t%2 where t.g_sn=? and t.ck_sn=? and %1>0 "
                                             "order by case when coalesce(t.t_ph,'')='' then 1 else 0 end,t.t_yxq,t.id")
                                  .arg(free, owed),
                              params);
    QList<Portion> portions;
    // Quantities are doubles, so a remainder below 5e-7 counts as nothing. Taking 0.7 and then 0.1
    // from 0.8 leaves about 8e-17, which must not open another portion.
    double left = quantity;
    while (left > 5e-7 && q.next()) {
        const double take = std::min(left, q.value(4).toDouble());
        portions << Portion{{gSn, ckSn, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}, take};
        left -= take;
    }
    q.finish();
    if (left > 5e-7)
        portions << Portion{{gSn, ckSn, QStringLiteral("0000-00"), QString(), QString(), QString()}, left};
    return portions;
}

// The batch test every stock writer shares, over the portions chosen.
bool portionsShort(const QList<Portion>& portions)
{
    using Kind = SqlDialect::ValueRows::Kind;
    // The values added below must follow this column order, ph, yxq, scrq, mjph, which differs
    // from the order in which choosePortions fills a BatchKey. Swapping two text columns would
    // still run, but it would test the wrong batch.
    SqlDialect::ValueRows rows(SqlDialect::engineOf(dm()->ADOConn()),
                               {{QStringLiteral("g_sn"), Kind::Text}, {QStringLiteral("ck_sn"), Kind::Text}, {QStringLiteral("ph"), Kind::Text},
                                {QStringLiteral("yxq"), Kind::Text}, {QStringLiteral("scrq"), Kind::Text}, {QStringLiteral("mjph"), Kind::Text},
                                {QStringLiteral("sl"), Kind::Number}});
    for (const Portion& p : portions)
        rows.add({p.batch.gSn, p.batch.ckSn, p.batch.ph, p.batch.yxq, p.batch.scrq, p.batch.mjph, p.quantity});
    BatchTake take;
    take.taken = QStringLiteral("select v.g_sn, v.ck_sn, v.ph, v.yxq, v.scrq, v.mjph, v.sl from ") + rows.table(QStringLiteral("v"));
    take.params = rows.params();
    // shortBatch reports a batch that cannot give what is asked; an empty answer means the
    // portions can be taken.
    return !shortBatch(take).isEmpty();
}

// Collects the portions and applies them with a single run(). It does no check of its own, so
// portionsShort must have passed on the same portions first.
void takeBatches(const QList<Portion>& portions)
{
    BatchStock stock;
    for (const Portion& p : portions)
        stock.sub(p.batch, p.quantity);
    stock.run();
}

// Posts one line: it plans the batches, tests them, lowers the stock figures and batches, then
// writes the ledger. It must run inside postRedemption's transaction and posting lock, since a
// refusal here can come after earlier lines have already changed stock.
void insertLedgerRow(const QString& djh, const Line& line, const QString& ckSn, const QString& ckName, const QString& hySn,
                     const QString& hyName, const QString& staff)
{
    QSqlQuery& q = openSelect(QStringLiteral("select g_name,g_jm,dw_name,g_pjjj,gg_name,color_name from jxc_goods where g_sn=?"), {line.gSn});
    if (!q.next()) {
        q.finish();
        throw Refused(QStringLiteral("赠品“") + line.gSn + QStringLiteral("”已不存在，不能兑换！"));
    }
    // The row's values are copied before the query is finished, because the statements below still
    // need them.
    const QString name = q.value(0).toString();
    const QString jm = q.value(1).toString();
    const QString unit = q.value(2).toString();
    const double cost = q.value(3).toDouble();
    const QString model = q.value(4).toString();
    const QString colour = q.value(5).toString();
    q.finish();
    // Stock is taken only while the warehouse and its batches have it: another redemption or a sale
    // may have come first, and what the batches lacked would leave a batch below 0.
    const QList<Portion> portions = choosePortions(line.gSn, ckSn, line.quantity);
    // The batch test comes first, so the stock row is left alone when a batch is short. The update
    // carries its own condition: for 3 units it changes the row only while kc_sl is at least
    // 2.9999995. No changed row means too little stock or no stock row, and both are refused.
    if (portionsShort(portions)
        || execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl-?, kc_zsl=coalesce(kc_zsl,0)-? where g_sn=? and ck_sn=? and kc_sl>=?"),
                   {line.quantity, line.quantity, line.gSn, ckSn, line.quantity - 5e-7})
               == 0)
        throw Refused(QStringLiteral("赠品“") + name + QStringLiteral("”库存不足，不能兑换！"));
    // g_kc is the gift's figure on the goods row, with no warehouse in the condition. It has to
    // move by the same quantity as the warehouse row above.
    execSql(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)-? where g_sn=?"), {line.quantity, line.gSn});
    // Read once, so that gl_kdrq and gl_chkrq agree on every row of the line.
    const QString day = today();
    // One ledger row per batch taken, so a reversal puts back exactly those batches.
    takeBatches(portions);
    // Amounts are valued at the goods row's g_pjjj per portion: 5 units at a cost of 2, taken as 3
    // and 2, give rows of 6 and 4. The flag 'dh' with the number and gift is how
    // reverseRedeemedLine finds these rows again, so the three must stay as written here.
    for (const Portion& part : portions)
        insertRow(QStringLiteral("jxc_goodslist"),
                  {{QStringLiteral("gl_flag"), QStringLiteral("dh")}, {QStringLiteral("gl_djh"), djh},
                   {QStringLiteral("gl_kdrq"), day},                  {QStringLiteral("g_sn"), line.gSn},
                   {QStringLiteral("g_name"), name},                  {QStringLiteral("g_jm"), jm},
                   {QStringLiteral("dw_name"), unit},                 {QStringLiteral("gl_dj"), cost},
                   {QStringLiteral("gl_sl"), part.quantity},          {QStringLiteral("gl_zje"), part.quantity * cost},
                   {QStringLiteral("gl_lr"), 0},                      {QStringLiteral("gl_dzl"), 1},
                   {QStringLiteral("u_name"), staff},                 {QStringLiteral("a_name"), adminName},
                   {QStringLiteral("ck_sn"), ckSn},                   {QStringLiteral("ck_name"), ckName},
                   {QStringLiteral("ghs_sn"), hySn},                  {QStringLiteral("ghs_name"), hyName},
                   {QStringLiteral("gl_sysl"), part.quantity},        {QStringLiteral("gl_fdmc"), QString()},
                   {QStringLiteral("gl_dqkc"), 0},                    {QStringLiteral("gl_kc"), 0},
                   {QStringLiteral("gl_pjjj"), cost},                 {QStringLiteral("gl_kczje"), 0},
                   {QStringLiteral("gl_checker"), adminName},         {QStringLiteral("gl_chkrq"), day},
                   {QStringLiteral("gl_sqsl"), 0},                    {QStringLiteral("gl_sqje"), 0},
                   {QStringLiteral("gl_note"), QStringLiteral("兑换")}, {QStringLiteral("gl_tax"), 0},
                   {QStringLiteral("gl_taxdj"), cost},                {QStringLiteral("gl_taxje"), 0},
                   {QStringLiteral("gl_je"), part.quantity * cost},   {QStringLiteral("gl_lsj"), 0},
                   {QStringLiteral("gg_name"), model},                {QStringLiteral("color_name"), colour},
                   {QStringLiteral("t_yxq"), part.batch.yxq},         {QStringLiteral("t_ph"), part.batch.ph},
                   {QStringLiteral("t_mjph"), part.batch.mjph},       {QStringLiteral("t_scrq"), part.batch.scrq}});
}

}  // namespace

// Describes the document to the shared numbering and line functions. ownValues fills the
// placeholder in ownLines, so the two must change together.
DocKind redemptionKind(int mark)
{
    return DocKind{
        .prefix = QStringLiteral("DH"),
        .docWord = QStringLiteral("赠品兑换单"),
        .header = QStringLiteral("jxc_dhd"),
        .lines = kLines,
        .number = QStringLiteral("gl_djh"),
        // The till's window and the back office's, under one login too, each keep to their own lines.
        .ownLines = tillOwnLine(),
        .ownValues = {mark},
    };
}

// A number to show on opening. addGiftLine and postRedemption may still return a different one,
// which the caller has to take over.
QString redemptionOpeningNumber(int mark) { return docNextFreeNumber(redemptionKind(mark), today()); }

// Adds one unit of a gift, raising the existing line or starting a new one. The checks before the
// lock refuse with the number unchanged; afterwards the outcome carries the number docAddLines
// settled on. An empty message means the unit was added.
GiftOutcome addGiftLine(const QString& djh, const GiftCustomer& customer, const QString& gSn, const QString& ckSn, int mark)
{
    GiftOutcome o{{}, djh};
    if (!customer.walkIn && customer.card.trimmed().isEmpty()) {
        o.message = kGiftPickMemberText;
        return o;
    }
    // One query answers both whether the goods are an active gift and what they cost. A gift
    // costing 0 points is still valid: it comes back as "0", which is not empty.
    const QString points = getSqlValue(QStringLiteral("select g_zpjf from jxc_goods where g_sn=? and g_iszp<>0 and g_sy<>0"), {gSn});
    if (points.isEmpty()) {
        o.message = QStringLiteral("该商品不是赠品！");
        return o;
    }
    const double stock = warehouseStock(gSn, ckSn);
    // One whole unit is the least that can be redeemed, so a remaining stock of 0.5 is refused as
    // well.
    if (stock < 1) {
        o.message = kGiftShortText;
        return o;
    }
    // A walk-in customer has no points to pay with, so only gifts costing 0 are open to them.
    if (customer.walkIn && points.toDouble() != 0) {
        o.message = kGiftWalkInText;
        return o;
    }
    // Under the number lock, counting the lines being typed: another operator's lines or a posted
    // redemption under the shown number move this operator's lines to a number of their own.
    o.djh = docAddLines(redemptionKind(mark), djh, today(), [&](const QString& number) {
        // Looks under the number passed in, not under djh, because the lines may just have moved
        // to another number.
        QSqlQuery& q = openSelect(QStringLiteral("select id,dh_sl from jxc_dhzp where gl_djh=? and g_sn=? and a_name=? and ") + tillOwnLine(),
                                  {number, gSn, adminName, mark});
        const bool present = q.next();
        const qint64 id = present ? q.value(0).toLongLong() : 0;
        const double had = present ? q.value(1).toDouble() : 0;
        q.finish();
        // The unit being added counts too: with a stock of 3, a line of 2 may grow to 3, while a
        // line of 3 is refused.
        if (had + 1 > stock + 5e-7) {
            o.message = kGiftShortText;
            return;
        }
        // dh_zpjf holds the points per unit as they were when the line was started, so changing
        // the gift's price later does not alter a line already typed.
        if (present)
            execSql(QStringLiteral("update jxc_dhzp set dh_sl=dh_sl+1, dh_jf=dh_zpjf*(dh_sl+1) where id=?"), {id});
        else
            insertRow(kLines, {{QStringLiteral("gl_djh"), number},
                               {QStringLiteral("g_sn"), gSn},
                               {QStringLiteral("dh_zpjf"), points.toDouble()},
                               {QStringLiteral("dh_sl"), 1},
                               {QStringLiteral("dh_jf"), points.toDouble()},
                               {QStringLiteral("a_name"), adminName},
                               {QStringLiteral("pos_mark"), mark}});
    });
    return o;
}

// Replaces the line's quantity instead of adding to it. The points follow from the unit price kept
// on the line: 4 units at 150 make 600. Stock is only compared here; it is taken when the
// redemption is posted.
GiftOutcome setGiftQuantity(qint64 lineId, const QString& quantityText, const QString& ckSn, int mark)
{
    GiftOutcome o;
    const int quantity = wholeQuantity(quantityText);
    // Catches a typed 0 as well as text that is not a whole number, since wholeQuantity gives 0
    // for both.
    if (quantity <= 0) {
        o.message = kGiftQuantityText;
        return o;
    }
    const QString gSn = getSqlValue(QStringLiteral("select g_sn from jxc_dhzp where id=?"), {lineId});
    if (quantity > warehouseStock(gSn, ckSn) + 5e-7) {
        o.message = kGiftShortText;
        return o;
    }
    // A database error from the write is shown as the outcome's message here, so the caller need
    // not catch it.
    try {
        docWriteLine(redemptionKind(mark), lineId, {}, QStringLiteral("dh_sl=?, dh_jf=dh_zpjf*?"), {quantity, quantity});
    } catch (const DbError& e) {
        o.message = e.message();
    }
    return o;
}

// Deletes a line only if it belongs to this operator and window and is not yet posted. Otherwise
// nothing is deleted and nothing is reported; a posted line has to go through reverseRedeemedLine,
// which also returns stock and points.
void deleteGiftLine(qint64 lineId, int mark)
{
    execSql(QStringLiteral("delete from jxc_dhzp where id=? and a_name=? and ") + tillOwnLine() + QStringLiteral(" and not ") + kPostedLine,
            {lineId, adminName, mark});
}

// Applies the same conditions as deleteGiftLine to the whole number, so lines already posted under
// it stay.
void discardGiftLines(const QString& djh, int mark)
{
    execSql(QStringLiteral("delete from jxc_dhzp where gl_djh=? and a_name=? and ") + tillOwnLine() + QStringLiteral(" and not ")
                + kPostedLine,
            {djh, adminName, mark});
}

// Posts the operator's typed lines as one redemption. Points, header, stock and ledger belong to a
// single transaction, so a line refused late must also undo the points already taken. Only Refused
// becomes a message; a DbError goes on to the caller.
GiftOutcome postRedemption(const QString& djh, const GiftCustomer& customer, const QString& ckSn, int mark)
{
    GiftOutcome o{{}, djh};
    const QString card = filterStr(customer.card.trimmed());
    if (!customer.walkIn && card.isEmpty()) {
        o.message = kGiftNoMemberText;
        return o;
    }
    const QString staff = getDefaultUser();
    try {
        runInTransaction([&] {
            o.djh = docWriteWhole(redemptionKind(mark), djh, today(), [&](const QString& number) {
                // The lock comes before the checks, so the settled year, points and stock are
                // judged under the same lock in which they are then written.
                lockPostings();
                passSettledYear(today(), QStringLiteral("保存"));
                // Read again from the table under the final number, so what is posted is what is
                // stored and not what the window last showed.
                const QList<Line> lines = linesOf(number, mark);
                if (lines.isEmpty())
                    throw Refused(QStringLiteral("没有可兑换的赠品！"));
                // Header totals: lines of 2 units for 200 points and 1 unit for 50 give 3 and 250.
                // reverseRedeemedLine later subtracts single lines from them.
                double quantity = 0, points = 0;
                for (const Line& l : lines) {
                    quantity += l.quantity;
                    points += l.points;
                }
                // Repeated although addGiftLine checks it too, because lines may have been added
                // for a member before the customer was switched to walk-in.
                if (customer.walkIn && points != 0)
                    throw Refused(kGiftWalkInPostText);
                // A walk-in redemption is booked on the built-in member, so the header and ledger
                // rows still name someone.
                QString hySn = kBuiltInMember, hyName;
                if (!customer.walkIn) {
                    // The built-in member is excluded, so its own card number cannot be used to
                    // redeem as an ordinary member.
                    QSqlQuery& q = openSelect(QStringLiteral("select hy_sn,hy_name from jxc_hyxx where hy_bh=? and hy_sn<>?"), {card, kBuiltInMember});
                    if (q.next()) {
                        hySn = q.value(0).toString();
                        hyName = q.value(1).toString();
                    } else {
                        // Cleared because it still holds the built-in member, which would
                        // otherwise be charged for an unknown card.
                        hySn.clear();
                    }
                    q.finish();
                    if (hySn.isEmpty())
                        throw Refused(kGiftUnknownMemberText);
                    // Points are taken only while the member has them: a till sale may have spent them.
                    if (execSql(QStringLiteral("update jxc_hyxx set hy_jf=coalesce(hy_jf,0)-? where hy_sn=? and coalesce(hy_jf,0)>=?"),
                                {points, hySn, points - 5e-7})
                        == 0)
                        throw Refused(kGiftPointsShortText);
                } else {
                    hyName = getSqlValue(QStringLiteral("select hy_name from jxc_hyxx where hy_sn=?"), {hySn});
                }
                const QString ckName = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {ckSn});
                // An empty name alone does not prove the warehouse is missing; the second query
                // lets one without a name pass.
                if (ckName.isEmpty() && getSqlValue(QStringLiteral("select ck_sn from jxc_ckxx where ck_sn=?"), {ckSn}).isEmpty())
                    throw Refused(QStringLiteral("仓库不存在，不能兑换！"));
                // From this insert on, the operator's lines under the number count as posted for
                // kPostedLine. deleteGiftLine and discardGiftLines then leave them alone.
                insertRow(QStringLiteral("jxc_dhd"), {{QStringLiteral("gl_djh"), number},
                                                      {QStringLiteral("hy_sn"), hySn},
                                                      {QStringLiteral("dh_dhrq"), today()},
                                                      {QStringLiteral("dh_sl"), quantity},
                                                      {QStringLiteral("dh_jf"), points},
                                                      {QStringLiteral("dh_note"), QStringLiteral("兑换")},
                                                      {QStringLiteral("a_name"), adminName},
                                                      {QStringLiteral("ck_sn"), ckSn}});
                // The gift and warehouse pairs are gathered first, so the recalculation runs once,
                // after the last ledger row is in place.
                std::vector<LedgerKey> keys;
                for (const Line& l : lines) {
                    insertLedgerRow(number, l, ckSn, ckName, hySn, hyName, staff);
                    keys.emplace_back(l.gSn, ckSn);
                }
                GoodsListRecalc().recalcAll(keys, today());
                writeLog(QStringLiteral("增加赠品兑换单") + number + QStringLiteral("，共") + QString::number(lines.size()) + QStringLiteral("种商品"));
                postMonthRows(ckSn, today());
            });
        });
    } catch (const Refused& r) {
        // The number the caller passed in goes back with the refusal, since nothing was posted
        // under another one.
        o.message = r.text();
        o.djh = djh;
    }
    return o;
}

// Takes back one posted line, not the whole redemption. It undoes what posting did: header totals,
// points, stock figures, batches and ledger rows. The outcome carries the line's number once the
// line has been found.
GiftOutcome reverseRedeemedLine(qint64 lineId)
{
    GiftOutcome o;
    try {
        runInTransaction([&] {
            lockPostings();
            // Only a redeemed line gives back: a line still being typed under a posted number took nothing.
            QSqlQuery& q = openSelect(QStringLiteral("select a.gl_djh,a.g_sn,a.dh_sl,a.dh_jf,h.hy_sn,h.ck_sn,h.dh_dhrq from jxc_dhzp a "
                                                     "join jxc_dhd h on h.gl_djh=a.gl_djh and h.a_name=a.a_name where a.id=?"),
                                      {lineId});
            if (!q.next()) {
                q.finish();
                throw Refused(QStringLiteral("该兑换商品已被删除！"));
            }
            // Everything needed later is copied now, because the line itself is deleted below and
            // the header may follow.
            const QString djh = q.value(0).toString();
            const QString gSn = q.value(1).toString();
            const double quantity = q.value(2).toDouble();
            const double points = q.value(3).toDouble();
            const QString hySn = q.value(4).toString();
            const QString ckSn = q.value(5).toString();
            const QString redeemed = q.value(6).toString();
            q.finish();
            o.djh = djh;
            // The redemption's own date decides here, not today's: the ledger rows to be removed
            // belong to that day.
            passSettledYear(redeemed, QStringLiteral("取消审核"));
            // Only the reversal that deleted the line goes on: a second workstation's finds nothing.
            if (execSql(QStringLiteral("delete from jxc_dhzp where id=?"), {lineId}) != 1)
                throw Refused(QStringLiteral("该兑换商品已被删除！"));
            // Subtracts just this line from the header: from 3 units and 250 points, a line of 1
            // for 50 leaves 2 and 200.
            execSql(QStringLiteral("update jxc_dhd set dh_sl=dh_sl-?, dh_jf=dh_jf-? where gl_djh=?"), {quantity, points, djh});
            execSql(QStringLiteral("update jxc_hyxx set hy_jf=coalesce(hy_jf,0)+? where hy_sn=?"), {points, hySn});
            // The header goes with its last redeemed line; lines others are typing under its number stay theirs.
            if (!getSqlVariant(QStringLiteral("select 1 from jxc_dhzp where gl_djh=? and ") + kPostedLine + QStringLiteral(" limit 1"), {djh})
                     .isValid())
                execSql(QStringLiteral("delete from jxc_dhd where gl_djh=?"), {djh});
            // Raises the same goods figure that insertLedgerRow lowered, by the same quantity.
            execSql(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+? where g_sn=?"), {quantity, gSn});
            // If the stock row has gone since the redemption, no row is updated and a new one is
            // inserted with the returned quantity and the goods row's current g_pjjj as its cost.
            if (execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+?, kc_zsl=coalesce(kc_zsl,0)+? where g_sn=? and ck_sn=?"),
                        {quantity, quantity, gSn, ckSn})
                == 0)
                insertRow(QStringLiteral("jxc_kcsp"), {{QStringLiteral("g_sn"), gSn},
                                                       {QStringLiteral("ck_sn"), ckSn},
                                                       {QStringLiteral("kc_sl"), quantity},
                                                       {QStringLiteral("kc_zsl"), quantity},
                                                       {QStringLiteral("kc_cbj"), getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {gSn}).toDouble()},
                                                       {QStringLiteral("kc_xssl"), 0}});
            // The batches the line took go back, and its ledger rows go.
            QSqlQuery& rows = openSelect(QStringLiteral("select gl_sl,t_yxq,t_ph,t_mjph,t_scrq,gl_kdrq from jxc_goodslist "
                                                        "where gl_djh=? and g_sn=? and gl_flag='dh'"),
                                         {djh, gSn});
            // Each ledger row returns its own portion: a line of 5 taken as 3 and 2 puts 3 and 2
            // back on those two batches. The rows must be read before the delete below removes
            // them.
            BatchStock batches;
            QString dated;
            while (rows.next()) {
                batches.add({gSn, ckSn, rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString(), rows.value(4).toString()},
                            rows.value(0).toDouble());
                dated = rows.value(5).toString();
            }
            rows.finish();
            batches.run();
            // Recalculates only when ledger rows were really removed, which also means that a date
            // was read from them.
            if (execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=? and g_sn=? and gl_flag='dh'"), {djh, gSn}) > 0)
                GoodsListRecalc().recalc(gSn, ckSn, dated);
            // The month of the original ledger date is brought up to date; today stands in only
            // when no ledger row was found.
            postMonthRows(ckSn, dated.isEmpty() ? today() : dated);
        });
    } catch (const Refused& r) {
        o.message = r.text();
    }
    return o;
}

// Sets what one unit of a gift costs. With activate the gift also becomes available; without it
// g_sy stays as it was, so repricing an inactive gift does not bring it back.
GiftOutcome setGiftPoints(const QString& gSn, const QString& pointsText, bool activate)
{
    GiftOutcome o;
    const QString t = pointsText.trimmed();
    // The minus sign is let through so that "-5" gets the message about negative points, while
    // "1.5" or a blank gets the one about whole numbers. Five digits cap the value at 99999.
    static const QRegularExpression whole(QStringLiteral("^-?\\d{1,5}$"));
    if (!whole.match(t).hasMatch()) {
        o.message = QStringLiteral("积分必须是整数！");
        return o;
    }
    if (t.toInt() < 0) {
        o.message = kGiftPointsNegativeText;
        return o;
    }
    if (activate)
        execSql(QStringLiteral("update jxc_goods set g_zpjf=?, g_sy=1 where g_sn=?"), {t.toInt(), gSn});
    else
        execSql(QStringLiteral("update jxc_goods set g_zpjf=? where g_sn=?"), {t.toInt(), gSn});
    return o;
}

// With g_sy at 0 the gift fails addGiftLine's query and can no longer be added. Lines already
// typed keep the points copied into them.
void revokeGift(const QString& gSn)
{
    execSql(QStringLiteral("update jxc_goods set g_zpjf=0, g_sy=0 where g_sn=?"), {gSn});
}
