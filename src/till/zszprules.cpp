/*
 * Holds the database side of gift handouts: numbering, looking up sales and gifts, entry lines and
 * the final save. Entry lines wait in jxc_zszp, marked with login and till session, and the shared
 * document functions reach them through the description built by zszpKind(). Saving checks the
 * sale again, lowers the gift stock in jxc_zpxx and writes the header into jxc_zsd. What the
 * earlier look-up found is therefore never relied on when the handout is saved.
 */
#include "till/zszprules.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/doc/tilllines.h"
#include "core/doc/wholedocs.h"
#include "core/ledger/posting.h"
#include "core/ledger/salereturns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/dberror.h"

namespace {

// Thrown inside the docSave() callback to break off the save. It carries a refusal or a question
// out to saveHandout(), which returns it as an ordinary result.
struct Refused {
    RuleCheck check;
};

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Appended after an "and" in two queries, so look-up and save accept the same tickets. The
// coalesce matters: a null note compared with 'gd' gives null, and such a ticket would be lost.
const QString kSaleTicket = QStringLiteral("gl_djh like 'XS%' and coalesce(pos_note,'')<>'gd' and ") + tillTicketStands();

const QString kReturnedText = QStringLiteral("该销售单据商品已全部退货，不能赠送赠品！");

bool hasHandout(const QString& saleDjh)
{
    // One header row naming the sale is enough; a valid value means a row was found.
    return getSqlVariant(QStringLiteral("select 1 from jxc_zsd where gl_xsdjh=? limit 1"), {saleDjh}).isValid();
}

}  // namespace

DocKind zszpKind(int mark)
{
    return DocKind{
        .prefix = QStringLiteral("ZS"),
        .docWord = QStringLiteral("赠品赠送单"),
        .header = QStringLiteral("jxc_zsd"),
        .lines = QStringLiteral("jxc_zszp"),
        .number = QStringLiteral("gl_djh"),
        .shownTotal = QStringLiteral("zp_sl"),
        .head = {.total = QStringLiteral("zp_sl")},
        // Two tills under one login each keep to their own lines.
        .ownLines = tillOwnLine(),
        .ownValues = {mark},
    };
}

QString newHandoutNumber(int mark)
{
    const QString n = docNextFreeNumber(zszpKind(mark), today());
    // Lines left under this number and mark by an entry that was never finished would otherwise
    // turn up in the new handout.
    dropHandoutLines(n, mark);
    return n;
}

HandoutSaleLookup findHandoutSale(const QString& typed)
{
    HandoutSaleLookup r;
    const QString djh = filterStr(typed.trimmed());
    if (!djh.isEmpty()) {
        QSqlQuery& q = openSelect(QStringLiteral("select gl_djh,pos_yfje from jxc_posxsd where gl_djh=? and ") + kSaleTicket, {djh});
        if (q.next())
            r.sale = {q.value(0).toString(), q.value(1).toDouble()};
        q.finish();
    }
    // The caller gets either a sale or a refusal: the two later branches replace the whole result,
    // which also empties the sale already read.
    if (!r.sale.found())
        r.refusal = QStringLiteral("该销售单据不存在！");
    else if (hasHandout(r.sale.djh))
        r = {{}, QStringLiteral("该销售单据已赠送过赠品，不能重复赠送！")};
    else if (saleFullyReturned(r.sale.djh))
        r = {{}, kReturnedText};
    return r;
}

GiftItem findGiftItem(const QString& typed)
{
    GiftItem g;
    const QString key = filterStr(typed.trimmed());
    if (key.isEmpty())
        return g;
    // Typing ab finds a gift whose zp_jm is AB. When several rows match, the lowest id is taken.
    QSqlQuery& q = openSelect(QStringLiteral("select zp_sn,zp_name,zp_sl from jxc_zpxx where zp_sn=? or upper(zp_jm)=upper(?) "
                                             "order by id limit 1"),
                              {key, key});
    if (q.next())
        g = {q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble()};
    q.finish();
    return g;
}

QString addHandoutLine(const QString& shown, const QString& zpSn, int mark)
{
    // Adds a new line of one piece at each call, so a gift keyed twice has two lines. The row must
    // carry the number handed to the callback, not the one shown.
    return docAddLines(zszpKind(mark), shown, today(), [&](const QString& number) {
        insertRow(QStringLiteral("jxc_zszp"),
                  {{"gl_djh", number}, {"zp_sn", zpSn}, {"zp_sl", 1}, {"a_name", adminName}, {"pos_mark", mark}});
    });
}

QString changeHandoutQuantity(qint64 lineId, const QString& typed, int mark)
{
    bool ok = false;
    const double n = typed.trimmed().toDouble(&ok);
    // Text that is no number, an empty box included, gets the same answer as 0 or less.
    if (!ok || n <= 0)
        return QStringLiteral("数量必须大于0！");
    // 2.5 rounds to 3 and is off by 0.5, so it is refused; 3 is off by 0 and passes.
    if (std::abs(n - std::round(n)) > 1e-9)
        return QStringLiteral("赠送数量必须为整数！");
    try {
        docWriteLine(zszpKind(mark), lineId, {}, QStringLiteral("zp_sl=?"), {n});
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

void deleteHandoutLine(qint64 lineId, int mark) { docDeleteEntryLine(zszpKind(mark), lineId); }

void dropHandoutLines(const QString& number, int mark) { docDiscardEntry(zszpKind(mark), number); }

int handoutLineCount(const QString& number, int mark) { return docEntryLineCount(zszpKind(mark), number); }

EntryFigures handoutFigures(const QString& number, int mark) { return docEntryFigures(zszpKind(mark), number); }

QString handoutShortQuestion(const QString& name, double stock)
{
    // The stock is part of the text, and saveHandout() recognises consent by the text. If the
    // stock falls from 2 to 1 after a yes, the question is a new one and is asked again.
    return QStringLiteral("赠品“") + name + QStringLiteral("”的库存只有") + sqlText(stock) + QStringLiteral("，要继续吗？");
}

RuleCheck saveHandout(const QString& number, int mark, const EntryFigures& seen, const QString& saleDjh, const QSet<QString>& takenShort,
                      const QStringList& agreed, QString* saved)
{
    try {
        const QString djh = docSave(zszpKind(mark), number, today(), seen, [&](const QString& n) {
            // Every handout of the day is saved under this number lock, so of two tills saving a
            // handout for one sale the second sees the first here.
            if (!getSqlVariant(QStringLiteral("select 1 from jxc_posxsd where gl_djh=? and ") + kSaleTicket, {saleDjh}).isValid())
                throw Refused{RuleCheck::refused(QStringLiteral("该销售单据不存在！"))};
            // Repeats the look-up's check, since another till may have saved a handout for this
            // sale after it was entered here.
            if (hasHandout(saleDjh))
                throw Refused{RuleCheck::refused(QStringLiteral("该销售单据已赠送过赠品，不能重复赠送！"))};
            // Returns of a sale, the till's and the back office's, are written under the posting lock:
            // one written meanwhile is seen here.
            lockPostings();
            if (saleFullyReturned(saleDjh))
                throw Refused{RuleCheck::refused(kReturnedText)};
            // Grouped by gift, so two lines of one piece are held against the stock as 2. The left
            // join keeps a gift that no longer exists, recognised by its null id, and min(a.id)
            // keeps the order of entry.
            QSqlQuery& q = openSelect(QStringLiteral("select a.zp_sn,max(b.zp_name),sum(a.zp_sl),max(b.id) from jxc_zszp a "
                                                     "left join jxc_zpxx b on a.zp_sn=b.zp_sn where a.gl_djh=? and a.a_name=? and ")
                                          + tillOwnLine(QStringLiteral("a.")) + QStringLiteral(" group by a.zp_sn order by min(a.id)"),
                                      {n, adminName, mark});
            struct Gift {
                QString sn, name;
                double sl;
                bool exists;
            };
            std::vector<Gift> gifts;
            while (q.next())
                gifts.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), !q.value(3).isNull()});
            q.finish();
            double total = 0;
            // Counts entry lines, not gifts: a gift keyed twice is one element of gifts but two
            // lines.
            int lines = handoutLineCount(n, mark);
            for (const Gift& g : gifts) {
                if (!g.exists)
                    throw Refused{RuleCheck::refused(QStringLiteral("赠品“") + g.sn + QStringLiteral("”已被删除，请删除该赠品！"))};
                // The stock is lowered only while it covers the handout, unless the cashier agreed.
                const QString lower = QStringLiteral("update jxc_zpxx set zp_sl=coalesce(zp_sl,0)-? where zp_sn=?");
                // The stock test sits in the update itself, so no other till can take the stock
                // between test and lowering. With 3 in stock and 2 handed out the row changes and
                // 1 remains; with 1 in stock no row changes. Gifts in takenShort are lowered
                // without the test.
                const int lowered = takenShort.contains(g.sn)
                                        ? execSql(lower, {g.sl, g.sn})
                                        : execSql(lower + QStringLiteral(" and coalesce(zp_sl,0)>=?"), {g.sl, g.sn, g.sl - 5e-7});
                if (lowered == 0) {
                    const double stock = getSqlValue(QStringLiteral("select zp_sl from jxc_zpxx where zp_sn=? order by id limit 1"), {g.sn})
                                             .toDouble();
                    const QString question = handoutShortQuestion(g.name, stock);
                    // An unanswered question breaks off the save. Once its text comes back in
                    // agreed, the same place is passed and the stock may go below 0: 1 in stock
                    // less 2 gives -1.
                    if (!agreed.contains(question))
                        throw Refused{RuleCheck::ask(question)};
                    execSql(lower, {g.sl, g.sn});
                }
                total += g.sl;
            }
            insertRow(QStringLiteral("jxc_zsd"), {{"gl_djh", n},
                                                  {"gl_xsdjh", saleDjh},
                                                  {"zp_zsrq", today()},
                                                  {"zp_sl", total},
                                                  {"zp_zl", lines},
                                                  {"a_name", adminName},
                                                  {"zp_note", QStringLiteral("赠送")}});
        }, [&](const QString& n) { writeLog(QStringLiteral("赠送赠品") + n + QStringLiteral("，销售单") + saleDjh); });
        // Reached only after docSave() has returned, so a refusal or a question leaves the
        // caller's string untouched.
        if (saved)
            *saved = djh;
        return RuleCheck::pass();
    } catch (const Refused& r) {
        return r.check;
    } catch (const DbError& e) {
        return RuleCheck::refused(e.message());
    }
}

QString handoutLinesSql(const QString& number, QVariantList& params, int mark)
{
    // The order must match the placeholders: number, login, then the mark, which belongs to the
    // condition from tillOwnLine() at the end.
    params = {number, adminName, mark};
    // The left join keeps a line whose gift has been deleted, with empty name and stock, so the
    // cashier can still see and remove it.
    return QStringLiteral("select a.zp_sn,b.zp_name,b.zp_sl as kc,a.zp_sl,a.id from jxc_zszp a left join jxc_zpxx b on a.zp_sn=b.zp_sn "
                          "where a.gl_djh=? and a.a_name=? and ")
           + tillOwnLine(QStringLiteral("a.")) + QStringLiteral(" order by a.id");
}
