/*
 * Turns the open rest of sale lines into outbound documents and keeps the sale, its shipments and
 * the stock in step. Lines reach an entry in jxc_cksp through the picked basket, a whole sale or a
 * scanned code; saveSpck then gives them a jxc_ckd header and may approve them at once. Approval
 * and its reversal run through spckPosting, whose moveShipped step is the one place here that
 * changes ls_cksl. Sale state is asked early for a prompt answer and again under the posting lock
 * before picked, staged or scanned lines are stored. cancelUnshipped is the other way out: it
 * books the rest as a return instead of shipping it. The remaining queries feed the lists of open
 * sales, pending documents and approved documents.
 */
#include "stock/spckrules.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>

#include "core/comm.h"
#include "core/doc/docquery.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/doc/pendingpaid.h"
#include "core/doc/wholedocs.h"
#include "core/ledger/posting.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/salereturns.h"
#include "core/ledger/settledyear.h"
#include "core/ledger/yhsp.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "core/values.h"
#include "core/doc/stationlines.h"

namespace {

// Qt binds a null QString as SQL NULL, so a text that was never set, or was read from a NULL
// column, is turned into '' before it is written.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Shared by the basket test and the scan, so a sale line picked a second time gets the same answer
// whichever way it came.
QString pickedTwice() { return QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"); }

// The sale line's units per base unit; lines without one count a unit as one base unit.
const QString kFactor = QStringLiteral("(case when coalesce(%1.g_zhxs,0)=0 then 1.0 else %1.g_zhxs*1.0 end)");
// Fills the table alias into kFactor. The *1.0 keeps the arithmetic out of integers, and NULL or 0
// becomes 1.0: a line with g_zhxs 12 counts 12.0 base units per unit, a line without one counts
// 1.0. Both the C++ side, through saleLineFrom, and the SQL inserts take the factor from here, so
// their base quantities agree.
QString factorOf(const QString& alias) { return kFactor.arg(alias); }

// The sale lines the outbound document's lines ship.
const QString kDocumentSaleLines = QStringLiteral("select b.id2 from jxc_cksp b where b.gl_djh=?");

// Under the posting lock, which a sale's 取消审核 takes: the sale lines `ids` may still be shipped.
// Throws DbError else, so the writing goes back whole.
void refuseUntakeable(const QString& ids, const QVariantList& params)
{
    // The lock has to come before the question. Asked the other way round, a sale could be taken
    // back between the answer and the insert that relies on it.
    lockPostings();
    if (const QString refused = saleTakeRefusal(ids, params, SaleTaker::Outbound); !refused.isEmpty())
        throw DbError(refused);
}

// What a line of the document ships of each sale line, summed over the document's lines.
const QString kShipped = QStringLiteral("select b.id2, sum(coalesce(b.ck_sl,0)), min(b.id) from jxc_cksp b where b.gl_djh=? and "
                                        "b.g_sn<>'00000000' and exists (select 1 from jxc_lsxssp a where a.id=b.id2) "
                                        "group by b.id2 order by min(b.id)");

// The shipped quantity of every sale line the document ships moves by its lines; approving only
// while each sale line keeps ls_sl >= ls_cksl + ls_qxsl + what the document ships of it, so two
// documents approved at once never ship one line twice.
void moveShipped(const QString& djh, int sign)
{
    // A line its sale's whole return holds neither ships nor gives its shipment back: that return
    // booked what had shipped and cancelled the rest. Nor does a sale taken back since the pick
    // ship; giving back what shipped stays open to it.
    if (sign > 0) {
        if (const QString refused = saleTakeRefusal(kDocumentSaleLines, {djh}, SaleTaker::Outbound); !refused.isEmpty())
            throw ApprovalRefusal(refused);
    } else if (const QString held = getSqlValue(QStringLiteral("select a.gl_djh from jxc_lsxssp a where a.id in (") + kDocumentSaleLines
                                                    + QStringLiteral(") and ") + saleLineHeld(QStringLiteral("a")) + QStringLiteral(" limit 1"),
                                                {djh});
               !held.isEmpty()) {
        throw ApprovalRefusal(heldSaleText(held));
    }
    // The sums are read out completely and the select is finished before the first update, so no
    // open result depends on jxc_lsxssp while its rows change. Two document lines of 3 and 2 on
    // the same sale line arrive as one entry of 5, so the limit below is tested against the whole
    // 5.
    std::vector<std::pair<qint64, double>> shipped;
    QSqlQuery& q = openSelect(kShipped, {djh});
    while (q.next())
        shipped.push_back({q.value(0).toLongLong(), q.value(1).toDouble()});
    q.finish();
    for (const auto& [id, sl] : shipped) {
        // Giving back needs no limit: the sums come from the same document lines that were added
        // at approval. coalesce keeps a NULL ls_cksl from swallowing the change.
        if (sign < 0) {
            execSql(QStringLiteral("update jxc_lsxssp set ls_cksl=coalesce(ls_cksl,0)-? where id=?"), {sl, id});
            continue;
        }
        // Test and change are one statement, so no other writer can get between them. With ls_sl
        // 10, ls_cksl 4 and ls_qxsl 1 there is room for 5: shipping 5 meets 5>=5-0.0000005 and
        // raises ls_cksl to 9, shipping 6 matches no row. The small allowance absorbs binary
        // rounding residue in the stored quantities.
        const int n = execSql(QStringLiteral("update jxc_lsxssp set ls_cksl=coalesce(ls_cksl,0)+? where id=? and "
                                             "ls_sl-coalesce(ls_cksl,0)-coalesce(ls_qxsl,0)>=?-0.0000005"),
                              {sl, id, sl});
        // No row changed means no room on the sale line. Increases made earlier in this loop are
        // not undone here; the throw relies on the surrounding transaction to take them back.
        if (n != 1) {
            // The failed update tells nothing about the line, so its sale number and goods are
            // read for the message. If the row is gone, both stay empty and the text is still
            // thrown.
            QSqlQuery& line = openSelect(QStringLiteral("select gl_djh, g_sn from jxc_lsxssp where id=?"), {id});
            QString saleDjh, gSn;
            if (line.next()) {
                saleDjh = line.value(0).toString();
                gSn = line.value(1).toString();
            }
            line.finish();
            throw ApprovalRefusal(spckOverShipText(saleDjh, gSn));
        }
    }
}

// Reads by position, so the indexes must follow kSaleLineColumns exactly: 12 is the factor from %1
// and 13 the held flag from %2. A new column belongs at the end of both.
SaleLine saleLineFrom(QSqlQuery& q)
{
    SaleLine l;
    l.id = q.value(0).toLongLong();
    l.djh = q.value(1).toString();
    l.gSn = q.value(2).toString();
    l.dwName = q.value(3).toString();
    l.sptm = q.value(4).toString();
    l.ph = q.value(5).toString();
    l.mjph = q.value(6).toString();
    l.scrq = q.value(7).toString();
    l.yxq = q.value(8).toString();
    l.sl = q.value(9).toDouble();
    l.cksl = q.value(10).toDouble();
    l.qxsl = q.value(11).toDouble();
    l.zhxs = q.value(12).toDouble();
    l.held = q.value(13).toInt() != 0;
    return l;
}

// The quantities are coalesced to 0 here, while the texts may still come back NULL and go through
// s() when they are written.
const QString kSaleLineColumns = QStringLiteral(
    "a.id, a.gl_djh, a.g_sn, a.dw_name, a.g_sptm, a.t_ph, a.t_mjph, a.t_scrq, a.t_yxq, coalesce(a.ls_sl,0), coalesce(a.ls_cksl,0), "
    "coalesce(a.ls_qxsl,0), %1, case when %2 then 1 else 0 end");

QString saleLineColumns() { return kSaleLineColumns.arg(factorOf(QStringLiteral("a")), saleLineHeld(QStringLiteral("a"))); }

// The values of one jxc_cksp row for `q` units of a sale line. gl_djh2 and id2 point back to the
// sale and its line, which moveShipped and the warehouse test later follow. ck_sl is in the line's
// own unit and ck_zsl in base units: 2 units with a factor of 12 give ck_sl 2 and ck_zsl 24.
QVariantMap lineValues(const QString& number, const SaleLine& l, double q)
{
    return {{"gl_djh", number},
            {"ck_sl", roundStored(q)},
            {"g_sn", l.gSn},
            {"a_name", s(adminName)},
            {"gl_djh2", l.djh},
            {"id2", l.id},
            {"ck_zsl", roundStored(q * l.zhxs)},
            {"dw_name", s(l.dwName)},
            {"g_sptm", s(l.sptm)},
            {"t_ph", s(l.ph)},
            {"t_mjph", s(l.mjph)},
            {"t_scrq", s(l.scrq)},
            {"t_yxq", s(l.yxq)}};
}

// Moves the owner's basket rows into the document `number` and returns how many went. The basket
// has no columns of its own for the sale: ghs_sn carries the sale line's id as text, hence the
// cast, and t_zp the sale's number. Check, insert and delete belong together, so callers run it
// inside a transaction.
int insertBasket(const QString& number)
{
    // The picks were made from a list loaded before: their sales are read again here.
    refuseUntakeable(QStringLiteral("select cast(ghs_sn as integer) from jxc_tempspxf2 where ") + basketRows(), basketOwner());
    // The document number binds first because its placeholder stands in the select list, ahead of
    // those in basketRows(). Ordering by id gives the document lines the order of picking.
    const int n = execSql(QStringLiteral("insert into jxc_cksp (gl_djh,ck_sl,g_sn,a_name,gl_djh2,id2,t_ph,t_scrq,t_yxq,ck_zsl,dw_name,"
                                         "g_sptm,t_mjph) select ?,ts_sl,g_sn,a_name,t_zp,%1,t_ph,t_scrq,t_yxq,ts_zsl,dw_name,g_sptm,t_mjph "
                                         "from jxc_tempspxf2 where %2 order by id")
                              .arg(QStringLiteral("cast(ghs_sn as integer)"), basketRows()),
                          QVariantList{number} + basketOwner());
    // Uses the same owner condition as the insert, so exactly the copied rows leave the basket. A
    // later failure in the transaction brings them back.
    execSql(QStringLiteral("delete from jxc_tempspxf2 where ") + basketRows(), basketOwner());
    return n;
}

}  // namespace

// Describes the outbound document to the shared document functions: its tables, columns, rights
// and texts. Column names are spliced into SQL elsewhere, so they must match the schema. It is
// built once on first use, and spckPosting keeps its address, which stays valid because the object
// is static.
const DocKind& spckKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("CK"),
        .docWord = QStringLiteral("出库单"),
        .header = QStringLiteral("jxc_ckd"),
        .lines = QStringLiteral("jxc_cksp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("ck_status"),
        .checker = QStringLiteral("ck_checker"),
        .checkDate = QStringLiteral("ck_chkrq"),
        .lineTotal = QStringLiteral("ck_sl"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.date = QStringLiteral("ck_rq"), .partner = QStringLiteral("kh_sn"), .note = QStringLiteral("ck_note"), .total = QStringLiteral("ck_zsl")},
        .partner = DocPartner::Customer,
        .staff = StaffRole::Sales,
        .rightGroup = QStringLiteral("xsgl"),
        .rightDigit = 6,
        .pendingDigit = 9,
        .unapproveDigit = 9,
        .entryTag = QStringLiteral("spck"),
        .callTag = QStringLiteral("spck"),
        .print = {.base = QStringLiteral("spck"), .variables = QStringLiteral("spck")},
        .posting = {.notice =
                        [](const QString& n) {
                            // The warehouse question comes first: when a line was sold from
                            // another warehouse, that text is the notice and the stock figures are
                            // not asked for.
                            const QString elsewhere = spckWarehouseRefusal(n);
                            return elsewhere.isEmpty() ? stockPostingNotice(spckPosting(), n) : StockNotice{elsewhere, false};
                        },
                    .post = [](const QString& n, const DocApproval*) { postStockDoc(spckPosting(), n); },
                    .reverse = [](const QString& n) { reverseStockPosting(spckPosting(), n); }},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“出库查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的出库单，可以在“待审核\r\n\r\n"
                                      "出库单”面板中，进行修改及审核操作！"),
    };
    return kind;
}

// How an approved outbound moves stock: a single leg of sign -1 on the header's ck_sn. Building it
// calls spckKind(), whereas spckKind() mentions this function only inside lambdas that run later,
// so the two static objects don't wait for each other during initialisation.
const StockPostingKind& spckPosting()
{
    static const StockPostingKind kind = [] {
        StockPostingKind k;
        k.doc = &spckKind();
        k.legs = {{QStringLiteral("ck_sn"), -1, QStringLiteral("商品出库")}};
        // The batches are weighed again under the lock: the picking's test is long past, and a
        // till or another outbound may have taken them since.
        k.batchVerb = QStringLiteral("出库");
        k.sl = QStringLiteral("ck_sl");
        k.zsl = QStringLiteral("ck_zsl");
        k.movesAverage = false;
        k.movesGoodsTotal = true;
        k.ledgerless = true;
        // A document line whose sale line no longer exists is left out of the posting, as kShipped
        // leaves it out of the shipped sums.
        k.lineCondition = QStringLiteral("exists (select 1 from jxc_lsxssp a where a.id=b.id2)");
        // The shared posting calls this with the direction: a positive sign when approving, a
        // negative one when reversing.
        k.linesStep = moveShipped;
        k.approvedLog = QStringLiteral("审核出库单%1，共%2种商品");
        k.reversedLog = QStringLiteral("取消审核商品出库单：");
        return k;
    }();
    return kind;
}

// Gives the text for the first line, by id, that was sold from a warehouse other than the
// header's, or an empty string when there is none. The header is part of the join, so it must be
// stored before this is called; for an entry without a header the query finds nothing and the
// answer is empty.
QString spckWarehouseRefusal(const QString& number)
{
    // The goods leave the document's warehouse: a sale that sold from another one would ship
    // stock its own warehouse never gave.
    const QString saleDjh = getSqlValue(QStringLiteral("select a.gl_djh from jxc_cksp b join jxc_ckd h on h.gl_djh=b.gl_djh "
                                                       "join jxc_lsxssp a on a.id=b.id2 join jxc_lsxsd c on c.gl_djh=a.gl_djh "
                                                       "where b.gl_djh=? and c.ck_sn<>h.ck_sn order by b.id limit 1"),
                                        {number});
    if (saleDjh.isEmpty())
        return {};
    return QStringLiteral("商品销售单【") + saleDjh + QStringLiteral("】不是从出库单的仓库销售的，\r\n\r\n不能从该仓库出库，请检查！");
}

QString spckOverShipText(const QString& saleDjh, const QString& gSn)
{
    return QStringLiteral("商品销售单【") + saleDjh + QStringLiteral("】的商品【") + gSn + QStringLiteral("】\r\n\r\n")
           + QStringLiteral("已经完成出库或出库数量大于销售数量或已经取消出库，\r\n\r\n不能重复出库，请检查！");
}

// Reads the line as it stands now, provided its sale has ls_status 1. A missing line or a sale in
// another status comes back as a default SaleLine rather than as an error, so callers have to look
// at what they got.
SaleLine readSaleLine(qint64 id)
{
    QSqlQuery& q = openSelect(QStringLiteral("select ") + saleLineColumns()
                                  + QStringLiteral(" from jxc_lsxssp a join jxc_lsxsd c on c.gl_djh=a.gl_djh where a.id=? and c.ls_status=1"),
                              {id});
    SaleLine l;
    if (q.next())
        l = saleLineFrom(q);
    q.finish();
    return l;
}

// Builds the picking list for one warehouse and customer. Conditions and bindings grow side by
// side, and `params` is cleared first, so the result is used with exactly this list. Lines without
// a free rest, goods with g_jy set and the 00000000 lines stay out.
QString spckOpenLinesSql(const QString& ckSn, const QString& khSn, const QString& classSn, const QString& key, QVariantList* params)
{
    params->clear();
    QString sql = QStringLiteral("select a.id, a.gl_djh, a.g_sn, d.g_name, a.dw_name, d.gg_name, a.ls_sl, a.ls_cksl, d.g_sccs "
                                 "from jxc_lsxssp a join jxc_lsxsd c on c.gl_djh=a.gl_djh join jxc_goods d on d.g_sn=a.g_sn "
                                 "where c.ls_status=1 and c.ck_sn=? and c.kh_sn=? and a.g_sn<>'00000000' and coalesce(d.g_jy,0)=0 and ")
                  + saleLineRestFree(QStringLiteral("a"));
    *params << ckSn << khSn;
    if (!classSn.isEmpty()) {
        sql += QStringLiteral(" and d.gc_sn=?");
        *params << classSn;
    }
    // The search adds its own bindings to the list, so it has to run after the class condition;
    // swapped, the class number would land in a search placeholder.
    const QString k = containsAnyCondition({QStringLiteral("d.g_name"), QStringLiteral("d.g_jm"), QStringLiteral("a.g_sn"), QStringLiteral("d.gg_name")},
                                           key.trimmed(), *params);
    if (!k.isEmpty())
        sql += QStringLiteral(" and ") + k;
    return sql + QStringLiteral(" order by a.gl_djh, a.g_sn, a.id");
}

// Looks for the sale line in both places it may already be: the owner's basket and the document
// itself. The basket keeps the id as text, so it is bound as a string there and as a number for
// jxc_cksp. isValid() is the test for a row found, whatever value was selected.
QString spckDuplicateRefusal(qint64 saleLine, const QString& number)
{
    const QString id = QString::number(saleLine);
    if (getSqlVariant(QStringLiteral("select 1 from jxc_tempspxf2 where ghs_sn=? and ") + basketRows() + QStringLiteral(" limit 1"),
                      QVariantList{id} + basketOwner())
            .isValid()
        || getSqlVariant(QStringLiteral("select 1 from jxc_cksp where gl_djh=? and id2=? limit 1"), {number, saleLine}).isValid())
        return pickedTwice();
    return {};
}

// In base units, so a quantity has to be multiplied by its factor before it is compared. Goods
// without a row in the warehouse count as 0.
double physicalStock(const QString& gSn, const QString& ckSn)
{
    return getSqlValue(QStringLiteral("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn}).toDouble();
}

// Returns the first rule the quantity breaks, or an empty string. The limits are compared after
// roundStored on both sides, so the answer is about the figures that would be stored and not about
// digits beyond them.
QString spckQuantityRefusal(qint64 saleLine, const QString& ckSn, double q)
{
    // Asked as the stage, the copy and the save ask it: a sale taken back since the line was
    // picked leaves a rest of 0, and "more than sold" would not say why.
    if (const QString refused = saleTakeRefusal(QStringLiteral("select cast(? as bigint)"), {saleLine}, SaleTaker::Outbound); !refused.isEmpty())
        return refused;
    // This must precede the comparisons: a NaN makes each of them false and would pass as a valid
    // quantity.
    if (!std::isfinite(q))
        return QStringLiteral("数量不是有效的数字！");
    // Read afresh, so the rest counts shipments and cancellations booked since the line was
    // picked.
    const SaleLine line = readSaleLine(saleLine);
    if (roundStored(q) > roundStored(line.rest()))
        return QStringLiteral("出库数量不能大于销售数量！");
    if (roundStored(q) <= 0)
        return QStringLiteral("数量必须大于0！");
    // Compared in base units: 2 units with a factor of 12 need 24, so a stock of 20 refuses them
    // although the sale line may still have 2 open.
    if (roundStored(q * line.zhxs) > roundStored(physicalStock(line.gSn, ckSn)))
        return QStringLiteral("出库数量不能大于库存数量！");
    return {};
}

// Adds a basket row when `id` is 0, otherwise changes that row's quantities. Rest and stock are
// not tested here; spckQuantityRefusal answers for those beforehand.
void writeSpckBasketRow(qint64 id, const SaleLine& l, double q)
{
    // What ships is never below nothing nor past any figure, however the row is reached.
    refuseTypedFigure(QStringLiteral("数量"), q, true);
    if (id != 0) {
        // Only the two quantities change, as the row stays tied to the sale line it was picked
        // from. The owner condition keeps the update to the caller's own basket: an id from
        // another one matches nothing.
        execSql(QStringLiteral("update jxc_tempspxf2 set ts_sl=?, ts_zsl=? where id=? and ") + basketRows(),
                QVariantList{roundStored(q), roundStored(q * l.zhxs), id} + basketOwner());
        return;
    }
    // The batch, unit and barcode texts are copied from the sale line now, and insertBasket later
    // carries them on to the document from here without reading the sale line's texts again.
    insertRow(QStringLiteral("jxc_tempspxf2"), basketRow({{"g_sn", l.gSn},
                                                          {"ts_sl", roundStored(q)},
                                                          {"ts_zsl", roundStored(q * l.zhxs)},
                                                          {"ghs_sn", QString::number(l.id)},
                                                          {"t_zp", l.djh},
                                                          {"dw_name", s(l.dwName)},
                                                          {"g_sptm", s(l.sptm)},
                                                          {"t_ph", s(l.ph)},
                                                          {"t_mjph", s(l.mjph)},
                                                          {"t_scrq", s(l.scrq)},
                                                          {"t_yxq", s(l.yxq)}}));
}

// Changes the quantity of a line already in the entry or, with `pendingNumber`, in a pending
// document. The base quantity is worked out in the database from the sale line's factor, which is
// why the same figure is bound twice: 3 units with a factor of 6 store ck_sl 3 and ck_zsl 18. If
// the sale line is gone, the factor falls back to 1.
void setSpckLineQuantity(qint64 lineId, double q, const QString& pendingNumber)
{
    refuseTypedFigure(QStringLiteral("数量"), q, true);
    runInTransaction([&] {
        docWriteLine(spckKind(), lineId, pendingNumber,
                     QStringLiteral("ck_sl=?, ck_zsl=?*coalesce((select %1 from jxc_lsxssp a where a.id=jxc_cksp.id2),1)")
                         .arg(factorOf(QStringLiteral("a"))),
                     {roundStored(q), roundStored(q)});
        // A pending document has a header whose total must follow in the same transaction. The
        // entry gets its header in saveSpck, so there is nothing to update yet.
        if (!pendingNumber.isEmpty())
            updateSpckTotal(pendingNumber);
    });
}

// The rows go under the number docAddLines hands to the callback, and that number is returned;
// callers continue with it rather than with `shown`. `copied` may be null.
QString copySpckBasketToEntry(const QString& shown, const QString& date, int* copied)
{
    int n = 0;
    const QString number = docAddLines(spckKind(), shown, date, [&](const QString& djh) { n = insertBasket(djh); });
    if (copied)
        *copied = n;
    return number;
}

// The counterpart for a document already saved. Its pending state is confirmed inside the
// transaction before anything is added, and the total is summed after the insert so that it
// includes the new lines.
int copySpckBasket(const QString& number)
{
    int copied = 0;
    runInTransaction([&] {
        docEnsurePending(spckKind(), number);
        copied = insertBasket(number);
        updateSpckTotal(number);
    });
    return copied;
}

// Puts the open rest of one sale into the entry and returns an empty string, or the reason why
// not. A rest of 3 with a factor of 12 needs 36 base units, so a stock row of 30 refuses the whole
// sale, naming the goods. `number` is assigned only on success.
QString stageWholeSale(const QString& shown, const QString& date, const QString& saleDjh, QString* number)
{
    const QString open = QStringLiteral("select a.id from jxc_lsxssp a where a.gl_djh=? and ") + spckIsOpen(QStringLiteral("a"));
    if (const QString refused = saleTakeRefusal(open, {saleDjh}, SaleTaker::Outbound); !refused.isEmpty())
        return refused;
    // Each open line weighed alone against the physical stock; goods without a stock row pass.
    const QString short_ = getSqlValue(QStringLiteral("select a.g_sn from jxc_lsxssp a join jxc_lsxsd c on c.gl_djh=a.gl_djh "
                                                      "join jxc_kcsp k on k.g_sn=a.g_sn and k.ck_sn=c.ck_sn where a.gl_djh=? and "
                                                      "a.g_sn<>'00000000' and ")
                                           + saleLineRestFree(QStringLiteral("a")) + QStringLiteral(" and ") + spckOpenRest(QStringLiteral("a"))
                                           + QStringLiteral("*") + factorOf(QStringLiteral("a"))
                                           + QStringLiteral(">coalesce(k.kc_sl,0)+0.0000005 order by a.id limit 1"),
                                       {saleDjh});
    if (!short_.isEmpty())
        return QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘") + short_ + QStringLiteral("’不能整单出库！");
    try {
        *number = docAddLines(spckKind(), shown, date, [&](const QString& n) {
            // Asked a second time because the first answer was given without the lock. It also
            // comes before the entry's old lines are dropped, so a refused sale leaves them alone.
            refuseUntakeable(open, {saleDjh});
            // Staging replaces the entry instead of adding to it. Lines of the same sale picked
            // earlier would otherwise stand beside its full rest and ship it twice.
            docDiscardEntry(spckKind(), n);
            // The quantity is the open rest computed by the insert itself, so it is current and
            // not the figure weighed above. %1 appears twice: as ck_sl and, times the factor, as
            // ck_zsl. A rest of 3 with a factor of 12 gives 3 and 36.
            execSql(QStringLiteral("insert into jxc_cksp (gl_djh,ck_sl,g_sn,a_name,gl_djh2,id2,t_ph,t_scrq,t_yxq,t_mjph,dw_name,g_sptm,ck_zsl) "
                                   "select ?,%1,a.g_sn,?,a.gl_djh,a.id,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.dw_name,a.g_sptm,%1*%2 "
                                   "from jxc_lsxssp a join jxc_lsxsd c on c.gl_djh=a.gl_djh where a.gl_djh=? and c.ls_status=1 and "
                                   "a.g_sn<>'00000000' and %3 order by a.id")
                        .arg(spckOpenRest(QStringLiteral("a")), factorOf(QStringLiteral("a")), saleLineRestFree(QStringLiteral("a"))),
                    {n, s(adminName), saleDjh});
        });
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

// Adds one unit of the sale line that a scanned barcode leads to. The code first finds the goods,
// then the open line of those goods with the lowest id is taken, which need not be the line
// carrying the code. An empty `khSn` searches the sales of every customer of the warehouse.
// Returns a refusal text, or an empty string with `number` set.
QString scanIntoSpck(const QString& shown, const QString& date, const QString& ckSn, const QString& khSn, const QString& code,
                     QString* number, qint64* lineId)
{
    const QString b = code.trimmed();
    const QString notFound = QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或出库已完成。请检查！");
    if (b.isEmpty())
        return notFound;
    QVariantList params{ckSn};
    QString where = QStringLiteral("c.ls_status=1 and c.ck_sn=? and a.g_sn<>'00000000' and ") + saleLineRestFree(QStringLiteral("a"));
    if (!khSn.isEmpty()) {
        where += QStringLiteral(" and c.kh_sn=?");
        // Appended before the barcode or goods number, because its placeholder stands inside
        // `where` and theirs follow it.
        params << khSn;
    }
    const QVariantList byCode = params + QVariantList{b};
    const QString gSn = getSqlValue(QStringLiteral("select a.g_sn from jxc_lsxssp a join jxc_lsxsd c on c.gl_djh=a.gl_djh where ") + where
                                        + QStringLiteral(" and a.g_sptm=? order by a.id limit 1"),
                                    byCode);
    if (gSn.isEmpty())
        return notFound;
    QSqlQuery& q = openSelect(QStringLiteral("select ") + saleLineColumns()
                                  + QStringLiteral(" from jxc_lsxssp a join jxc_lsxsd c on c.gl_djh=a.gl_djh where ") + where
                                  + QStringLiteral(" and a.g_sn=? order by a.id limit 1"),
                              params + QVariantList{gSn});
    SaleLine l;
    if (q.next())
        l = saleLineFrom(q);
    q.finish();
    // The first query saw an open line, but it may have been shipped before the second one ran;
    // the default id 0 tells that nothing was read.
    if (l.id == 0)
        return notFound;
    // Scanning the same goods again is refused while their line is in the entry; it doesn't raise
    // the quantity from 1 to 2.
    if (getSqlVariant(QStringLiteral("select 1 from jxc_cksp where gl_djh=? and id2=? limit 1"), {shown, l.id}).isValid())
        return pickedTwice();
    // One unit is added, so the factor itself is the base quantity needed: a factor of 12 wants at
    // least 12 in stock.
    if (roundStored(l.zhxs) > roundStored(physicalStock(l.gSn, ckSn)))
        return QStringLiteral("出库数量不能大于库存数量，请使用\r\n\r\n“商品添加”按钮，调整出库数量！");
    // The document line keeps the code that was scanned in place of the sale line's own, filtered
    // first and then cut to the column's width.
    l.sptm = fitText(QStringLiteral("jxc_cksp"), QStringLiteral("g_sptm"), filterStr(b));
    try {
        *number = docAddLines(spckKind(), shown, date, [&](const QString& n) {
            refuseUntakeable(QStringLiteral("select cast(? as bigint)"), {l.id});
            insertRow(QStringLiteral("jxc_cksp"), lineValues(n, l, 1));
            // The new row's id is read back within the same transaction. The highest id for this
            // sale line in the document is the row just inserted. `lineId` may be null.
            if (lineId)
                *lineId = getSqlValue(QStringLiteral("select max(id) from jxc_cksp where gl_djh=? and id2=?"), {n, l.id}).toLongLong();
        });
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

// Returns the first thing missing, in the order lines, handler, warehouse. It looks at the texts
// shown, and blanks alone count as nothing chosen.
QString spckSaveRefusal(int lineCount, const QString& handlerText, const QString& warehouseText)
{
    if (lineCount == 0)
        return QStringLiteral("单据中没有业务发生，不能保存！");
    if (handlerText.trimmed().isEmpty())
        return QStringLiteral("请选择经办人！");
    if (warehouseText.trimmed().isEmpty())
        return QStringLiteral("请选择仓库！");
    return {};
}

// The header's ck_zsl is the sum of the lines' ck_sl, in sale units. It isn't the sum of the
// lines' own ck_zsl, which holds base units. The 00000000 lines don't count, and a document
// without lines gets 0.
void updateSpckTotal(const QString& number)
{
    execSql(QStringLiteral("update jxc_ckd set ck_zsl=coalesce((select sum(b.ck_sl) from jxc_cksp b where b.gl_djh=jxc_ckd.gl_djh and "
                           "b.g_sn<>'00000000'),0) where gl_djh=?"),
            {number});
}

// Gives the entry's lines a header and, with `approveNow`, approves the document in the same save.
// `seen` carries the figures the user had on screen into docSave, which runs the steps passed to
// it.
QString saveSpck(const QString& shown, const EntryFigures& seen, const SpckHeader& h, bool approveNow)
{
    // The header starts unapproved with blank checker fields even when approval follows, since
    // approving is a separate step working on a stored document.
    auto writeHeader = [&](const QString& number) {
        insertRow(QStringLiteral("jxc_ckd"), {{"gl_djh", number},
                                              {"ck_rq", s(h.date)},
                                              {"ck_zsl", 0},
                                              {"ck_sn", s(h.ckSn)},
                                              {"kh_sn", s(h.khSn)},
                                              {"u_sn", s(h.uSn)},
                                              {"ck_note", fitText(filterStr2(h.note.trimmed()), kDocNoteWidth)},
                                              {"a_name", s(adminName)},
                                              {"ck_status", 0},
                                              {"ck_checker", QStringLiteral("")},
                                              {"ck_chkrq", QStringLiteral("")}});
        // Order matters from here: the total is an update and needs the header row, and the
        // warehouse test joins that row. The throws that follow undo the header again.
        updateSpckTotal(number);
        if (const QString elsewhere = spckWarehouseRefusal(number); !elsewhere.isEmpty())
            throw DbError(elsewhere);
        // Lines may have waited in the entry for a long time, so their sales are asked about once
        // more under the lock.
        refuseUntakeable(kDocumentSaleLines, {number});
    };
    // Stays empty when the document is only to be saved as pending, so docSave receives no
    // approval to run.
    std::function<void(const QString&)> approve;
    if (approveNow)
        approve = [](const QString& number) { approveOnSaving(spckKind(), number); };
    return docSave(spckKind(), shown, h.date, seen, writeHeader, approve);
}

QString cancelUnshippedQuestion()
{
    return QStringLiteral("您的操作将取消当前未出库的单据，\r\n\r\n未出库的商品数量将不再出库，\r\n\r\n将会自动生成一个新的销售单据\r\n\r\n"
                          "冲平未出库商品的数量，确认吗？");
}

namespace {

// Nothing of the sale is open any more: the cancellation writes nothing.
struct NothingOpen {};
// A rule refuses the cancellation; nothing is written.
struct CancelRefused {
    // Handed on unchanged as the text of DocResult::Refused.
    QString text;
};

}  // namespace

// Cancels what is still open on a sale by writing and posting an approved return over exactly that
// rest. The work runs in one callback, which leaves by exception so that nothing is kept; the
// exception's type then decides the result: NothingOpen gives AlreadyDone, CancelRefused gives
// Refused and DbError gives Failed.
DocOutcome cancelUnshipped(const QString& saleDjh, QString* returnNumber)
{
    // Taken once, so the number, the settled-year test and the return's date agree even when the
    // call runs across midnight.
    const QString t = today();
    try {
        // The return's number is locked first, then the postings, as a save that approves at once does.
        const QString r = docWriteWhole(xsthKind(), {}, t, [&](const QString& djh) {
            lockPostings();
            if (const RuleCheck c = checkSettledYear(t, QStringLiteral("保存")); !c.passes())
                throw CancelRefused{c.text};
            if (const QString refused = saleTakeRefusal(QStringLiteral("select a.id from jxc_lsxssp a where a.gl_djh=?"), {saleDjh},
                                                        SaleTaker::CancelRest);
                !refused.isEmpty())
                throw CancelRefused{refused};
            // The return takes customer, warehouse, handler and ls_kmmc from the sale. No row
            // means the sale is gone or no longer has ls_status 1, which is reported as nothing
            // left to cancel.
            QSqlQuery& h = openSelect(QStringLiteral("select kh_sn, ck_sn, u_sn, ls_kmmc from jxc_lsxsd where gl_djh=? and ls_status=1"),
                                      {saleDjh});
            if (!h.next()) {
                h.finish();
                throw NothingOpen{};
            }
            // Copied out before finish(), as the query's values can't be read after it.
            const QVariantList head{h.value(0), h.value(1), h.value(2), h.value(3)};
            h.finish();
            // Read again under the lock: a list loaded before may show a sale shipped or cancelled since.
            const QString open = QStringLiteral("a.gl_djh=? and a.g_sn<>'00000000' and ") + saleLineRestFree(QStringLiteral("a"));
            if (!getSqlVariant(QStringLiteral("select 1 from jxc_lsxssp a where ") + open + QStringLiteral(" limit 1"), {saleDjh}).isValid()) {
                // Returned whole, the sale has no rest left to cancel: that return took it.
                if (getSqlVariant(QStringLiteral("select 1 from jxc_lsxssp a where a.gl_djh=? and a.g_sn<>'00000000' and ")
                                      + saleLineHeld(QStringLiteral("a")) + QStringLiteral(" limit 1"),
                                  {saleDjh})
                        .isValid())
                    throw CancelRefused{heldSaleText(saleDjh)};
                throw NothingOpen{};
            }
            // From here on the writing begins, with the rest taken from the sale lines as they
            // stand under the lock.
            const QString note = cancelledRestNote(saleDjh);
            const QString c = spckOpenRest(QStringLiteral("a"));
            const QString dzl = QStringLiteral("coalesce(a.ls_dzl,1)");
            // Each line names the sale line whose rest it takes, as a return's line does: the posting
            // cancels that rest (ls_qxsl), and the refund rule counts it among the sale's returns. Its
            // amounts are the rest's part of the line's own, which a spread left in whole cents.
            const QString part = QStringLiteral("(case when coalesce(a.ls_sl,0)=0 then 0 else %1*1.0/a.ls_sl end)").arg(c);
            // For a line of 10 units at ls_zje 100 with 6 still open, part is 0.6: th_sl becomes
            // 6, th_zje and th_zhje 60, and with a factor of 12 th_zsl becomes 72. Prices and
            // rates are copied whole, since only the amounts scale with quantity. The two bindings
            // are the new return's number in the select list and the sale's number in `open`.
            execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,th_dj,th_sl,th_zje,th_dzl,th_zhje,g_sn,a_name,th_je,th_tax,th_taxdj,"
                                   "th_taxje,th_zsl,dw_name,g_sptm,th_lsj,th_cbj,th_zcb,g_zhxs,t_scrq,t_yxq,t_ph,t_mjph,gl_djh2,id2,t_cfsm) "
                                   "select ?,a.ls_dj,%1,round(coalesce(a.ls_zje,0)*%4,6),%2,round(coalesce(a.ls_zje,0)*%4,6),a.g_sn,a.a_name,"
                                   "round(coalesce(a.ls_je,0)*%4,6),a.ls_tax,a.ls_taxdj,round(coalesce(a.ls_taxje,0)*%4,6),%1*%3,a.dw_name,"
                                   "a.g_sptm,a.ls_lsj,a.ls_cbj,%1*a.ls_cbj,a.g_zhxs,a.t_scrq,a.t_yxq,a.t_ph,a.t_mjph,a.gl_djh,a.id,'' "
                                   "from jxc_lsxssp a where ")
                        .arg(c, dzl, factorOf(QStringLiteral("a")), part)
                        + open + QStringLiteral(" order by a.id"),
                    {djh, saleDjh});
            // The customer is credited the rest's share of what the sale booked, never its lines'
            // list price: a sale settled at what it received took no more than that.
            const double z = saleReturnRefund(saleDjh, djh, QStringLiteral("x.gl_djh=?"), {djh});
            // The refund can be worked out only once the lines exist, because its condition picks
            // them by the return's number. The header below books it negated: a refund of 60 gives
            // yfje -60.
            setReturnYhsp(xsthKind(), djh, z);
            insertApprovedXsth(djh, t,
                               {.partnerSn = head.at(0).toString(), .ckSn = head.at(1).toString(), .uSn = head.at(2).toString(),
                                .yfje = -z, .kmmc = head.at(3).toString(), .note = note,
                                .cancelsRestOf = saleDjh});
            // Nothing paid out: the goods are credited to the customer's account.
            docKeepPaidSet(xsthKind(), djh);
            // These goods never shipped, so the posting runs with physical set to false: there is
            // nothing to put back on the shelf. The %1 in the log text is left open for the
            // posting to fill.
            postXsth(djh, {.djlx = QStringLiteral("XS"),
                           .djtxt = QStringLiteral("顾客退货"),
                           .physical = false,
                           .log = QStringLiteral("销售单") + saleDjh + QStringLiteral("通过审核，共%1种商品")});
        });
        // Set only after the whole write succeeded, so on other outcomes the caller's string keeps
        // its value.
        if (returnNumber)
            *returnNumber = r;
        return {DocResult::Done, {}};
    } catch (const NothingOpen&) {
        return {DocResult::AlreadyDone, {}};
    } catch (const CancelRefused& r) {
        return {DocResult::Refused, r.text};
    } catch (const DbError& e) {
        return {DocResult::Failed, QStringLiteral("销售单“") + saleDjh + QStringLiteral("”取消出库失败，单据、库存和账务都没有改变：\r\n\r\n")
                                       + e.message()};
    }
}

// Lists the sales of a period that still have something to ship. The lookups are left joins, so a
// sale whose warehouse, customer or handler has no master row is still shown.
PagedSelect openSalesQuery(const QString& d1, const QString& d2, const QString& key)
{
    PagedSelect q;
    q.select = QStringLiteral("select c.gl_djh, c.ls_xsrq, c.ls_yfje, c.ls_sfje, f.ck_name, g.kh_name, e.u_name, c.a_name, c.ls_checker, "
                              "c.ls_chkrq, c.ls_note, c.ck_sn, c.kh_sn, c.u_sn, c.id from jxc_lsxsd c left join jxc_ckxx f on f.ck_sn=c.ck_sn "
                              "left join jxc_khxx g on g.kh_sn=c.kh_sn left join jxc_user e on e.u_sn=c.u_sn");
    // Driven from the few open lines through their index, not from every sale of the period.
    q.where = QStringLiteral(" where c.ls_status=1 and c.ls_xsrq>=? and c.ls_xsrq<=? and c.gl_djh in (select a.gl_djh from jxc_lsxssp a where ")
              + saleLineRestFree(QStringLiteral("a")) + QStringLiteral(")");
    // The upper bound keeps the day part of `d2` and adds that day's last second. Compared with
    // the bare day, sales later on the final day would fall outside the period.
    q.params << d1 << d2.left(10) + QStringLiteral(" 23:59:59");
    const QString k = containsAnyCondition({QStringLiteral("c.gl_djh"), QStringLiteral("c.ls_note"), QStringLiteral("g.kh_name"),
                                            QStringLiteral("g.kh_jm"), QStringLiteral("g.kh_sn")},
                                           key.trimmed(), q.params);
    if (!k.isEmpty())
        q.where += QStringLiteral(" and ") + k;
    // The id settles the order among sales with equal ls_xsrq, so pages don't repeat or skip rows.
    q.orderBy = QStringLiteral("c.ls_xsrq desc, c.id desc");
    return q;
}

// Shows the lines of one sale that still have a free rest, so a fully shipped line disappears from
// it. The sale's status isn't tested; the number is expected from openSalesQuery, which has done
// so.
PagedSelect openSaleLinesQuery(const QString& saleDjh)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.id, a.gl_djh, a.g_sn, d.g_name, a.dw_name, d.gg_name, d.color_name, a.ls_cksl, a.ls_sl, a.ls_taxdj, "
                              "a.ls_zje from jxc_lsxssp a join jxc_goods d on d.g_sn=a.g_sn");
    q.where = QStringLiteral(" where a.gl_djh=? and ") + saleLineRestFree(QStringLiteral("a"));
    q.params << saleDjh;
    q.orderBy = QStringLiteral("a.id");
    return q;
}

// The documents with ck_status 0, newest first. The caller runs the text with the list filled
// here, which is cleared beforehand.
QString spckPendingListSql(const QString& key, QVariantList* params)
{
    params->clear();
    QString sql = QStringLiteral("select a.gl_djh, a.ck_rq, f.ck_name, a.ck_zsl, g.kh_name, e.u_name, a.a_name, a.ck_note, a.ck_sn, a.kh_sn "
                                 "from jxc_ckd a left join jxc_ckxx f on f.ck_sn=a.ck_sn left join jxc_khxx g on g.kh_sn=a.kh_sn "
                                 "left join jxc_user e on e.u_sn=a.u_sn where a.ck_status=0");
    // Under this setting, users outside role 100001 see the documents of warehouses whose ck_asn
    // contains their own number. A document whose warehouse has no row drops out too, because the
    // left join leaves ck_asn NULL and the comparison then fails.
    if (csCgyh == QLatin1String("1") && roleSn != QLatin1String("100001")) {
        sql += QStringLiteral(" and f.ck_asn like ?");
        *params << QStringLiteral("%") + adminSn + QStringLiteral("%");
    }
    const QString k = containsAnyCondition({QStringLiteral("a.gl_djh"), QStringLiteral("f.ck_name"), QStringLiteral("a.ck_sn"),
                                            QStringLiteral("a.ck_note")},
                                           key.trimmed(), *params);
    if (!k.isEmpty())
        sql += QStringLiteral(" and ") + k;
    return sql + QStringLiteral(" order by a.id desc");
}

// The document number is the first binding. With `ownOnly` the caller must bind a value for
// a.a_name after it, since this function returns text alone and no parameter list.
QString spckLinesSql(bool ownOnly)
{
    return QStringLiteral("select a.g_sn, d.g_name, a.dw_name, d.gg_name, d.g_yjlx, d.color_name, a.ck_sl, a.gl_djh2, a.t_scrq, a.t_ph, "
                          "a.t_yxq, a.t_mjph, a.id from jxc_cksp a join jxc_goods d on d.g_sn=a.g_sn where a.gl_djh=?")
           + (ownOnly ? QStringLiteral(" and a.a_name=? and ") + docStationLine(QStringLiteral("a.")) : QString()) + QStringLiteral(" order by a.id");
}

namespace {

// The shared condition for approved documents. It expects the aliases h for jxc_ckd and g for
// jxc_khxx in the query it joins, and it appends to `params`, so conditions added later must bind
// after it. The last day counts to its end, as in openSalesQuery.
QString approvedWhere(const SpckQuery& c, QVariantList& params)
{
    QString w = QStringLiteral(" where h.ck_status=1 and h.ck_rq>=? and h.ck_rq<=?");
    params << c.from << c.to.left(10) + QStringLiteral(" 23:59:59");
    // An empty warehouse and "-1" both mean no restriction.
    if (!c.ckSn.isEmpty() && c.ckSn != QLatin1String("-1")) {
        w += QStringLiteral(" and h.ck_sn=?");
        params << c.ckSn;
    }
    const QString k = containsAnyCondition({QStringLiteral("h.gl_djh"), QStringLiteral("g.kh_name"), QStringLiteral("g.kh_jm"),
                                            QStringLiteral("g.kh_sn")},
                                           c.key.trimmed(), params);
    if (!k.isEmpty())
        w += QStringLiteral(" and ") + k;
    return w;
}

const QString kHeaderFrom = QStringLiteral(" from jxc_ckd h left join jxc_ckxx f on f.ck_sn=h.ck_sn left join jxc_khxx g on g.kh_sn=h.kh_sn "
                                           "left join jxc_user e on e.u_sn=h.u_sn");

}  // namespace

// Lists approved documents, one row per header, and relies on kHeaderFrom for the aliases that
// approvedWhere names.
PagedSelect spckDocumentsQuery(const SpckQuery& c)
{
    PagedSelect q;
    q.select = QStringLiteral("select h.gl_djh, h.ck_rq, f.ck_name, h.ck_zsl, g.kh_name, h.ck_checker, h.ck_chkrq, e.u_name, h.a_name, "
                              "h.ck_note, h.id")
               + kHeaderFrom;
    q.where = approvedWhere(c, q.params);
    q.orderBy = QStringLiteral("h.id desc");
    return q;
}

PagedSelect spckDocumentLinesQuery(const QString& number)
{
    return documentLines(QStringLiteral("select a.g_sn, d.g_name, a.dw_name, d.gg_name, d.color_name, a.ck_sl, a.gl_djh2, a.t_ph, a.t_scrq, a.t_yxq, "
                                        "a.t_mjph, a.id from jxc_cksp a join jxc_goods d on d.g_sn=a.g_sn"), number);
}

// Groups by goods and unit before the goods table is joined, so goods shipped in two units give
// two rows. The filter sits inside the subquery, where h and g exist; outside it only t and d are
// visible. The inner join to jxc_lsxssp leaves out document lines whose sale line is gone.
PagedSelect spckGoodsTotalsQuery(const SpckQuery& c)
{
    PagedSelect q;
    QVariantList inner;
    const QString where = approvedWhere(c, inner);
    q.select = QStringLiteral("select t.g_sn, d.g_name, t.dw_name, d.gg_name, d.color_name, d.g_kc, t.cksl, t.lssl, d.g_bz from "
                              "(select a.g_sn, a.dw_name, sum(s.ls_cksl) as cksl, sum(s.ls_sl) as lssl from jxc_cksp a join jxc_ckd h "
                              "on h.gl_djh=a.gl_djh join jxc_lsxssp s on s.id=a.id2 left join jxc_khxx g on g.kh_sn=h.kh_sn")
               + where + QStringLiteral(" group by a.g_sn, a.dw_name) t join jxc_goods d on d.g_sn=t.g_sn");
    q.params = inner;
    q.orderBy = QStringLiteral("t.g_sn, t.dw_name");
    return q;
}

// Lists individual document lines, for one goods number or, when `gSn` is empty, for all. The sale
// line is a left join here, so a line whose sale line is gone still appears, with an empty sold
// quantity, although the totals leave it out.
PagedSelect spckLinesQuery(const SpckQuery& c, const QString& gSn)
{
    PagedSelect q;
    q.select = QStringLiteral("select h.gl_djh, h.ck_rq, a.g_sn, d.g_name, a.dw_name, d.gg_name, d.color_name, a.ck_sl, s.ls_sl, a.gl_djh2, "
                              "a.t_ph, a.t_scrq, a.t_yxq, a.t_mjph, g.kh_name, h.a_name, h.ck_checker, h.ck_chkrq, a.id from jxc_cksp a "
                              "join jxc_ckd h on h.gl_djh=a.gl_djh join jxc_goods d on d.g_sn=a.g_sn left join jxc_lsxssp s on s.id=a.id2 "
                              "left join jxc_khxx g on g.kh_sn=h.kh_sn");
    q.where = approvedWhere(c, q.params);
    if (!gSn.isEmpty()) {
        // Added after approvedWhere has filled the list, so its binding is the last one, matching
        // the last placeholder.
        q.where += QStringLiteral(" and a.g_sn=?");
        q.params << gSn;
    }
    q.orderBy = QStringLiteral("a.id");
    return q;
}

