/*
 * Holds the rules and SQL by which splits and bundles are checked, saved, posted and listed, both
 * kinds sharing the code through a DocKind that names their tables and columns. Picked goods wait
 * as rows in jxc_tempspxf; confirmCfkbBasket copies them into the kind's line table, and saveCfkb
 * later writes the header and may approve at once. A refusal is a message, empty when nothing is
 * wrong, while functions that write a line throw it as DbError. Query builders return text and
 * parameters together, so the values must be appended in the order of their placeholders.
 */
#include "stock/cfkbrules.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>

#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/linefigures.h"
#include "core/doc/approval.h"
#include "core/ledger/poststock.h"
#include "core/ledger/stockbatch.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "core/values.h"
#include "core/doc/stationlines.h"

namespace {

// Qt binds a null QString as SQL NULL; this makes it an empty string, so comparisons and columns
// get '' instead.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
QString p(const DocKind& k) { return isSplit(k) ? QStringLiteral("cf") : QStringLiteral("kb"); }
// A column of the kind's header or line table: "cf_sl", "kb_sl".
QString col(const DocKind& k, const char* field) { return p(k) + QStringLiteral("_") + QLatin1String(field); }
double num(const QString& v) { return v.isEmpty() ? 0.0 : v.toDouble(); }
// A typed batch goes into SQL once through filterStr, so it matches the batch purchasing stored.
QString typedBatch(const QString& text) { return s(fitText(filterStr(text.trimmed()), 32)); }

DocKind cfkbKind(bool split)
{
    const QString q = split ? QStringLiteral("cf") : QStringLiteral("kb");
    const QString word = split ? QStringLiteral("拆分") : QStringLiteral("捆绑");
    // Kept as a function pointer and called only when a posting callback runs. cfPosting and
    // kbPosting need the kind being built here, so calling them now would re-enter the
    // initialisation of the same static.
    const StockPostingKind& (*posting)() = split ? &cfPosting : &kbPosting;
    return DocKind{
        .prefix = split ? QStringLiteral("CF") : QStringLiteral("KB"),
        .docWord = QStringLiteral("商品") + word + QStringLiteral("单"),
        .header = split ? QStringLiteral("jxc_cfd") : QStringLiteral("jxc_kbd"),
        .lines = split ? QStringLiteral("jxc_cfsp") : QStringLiteral("jxc_kbsp"),
        .number = QStringLiteral("gl_djh"),
        .status = q + QStringLiteral("_status"),
        .checker = q + QStringLiteral("_checker"),
        .checkDate = q + QStringLiteral("_chkrq"),
        .lineTotal = q + QStringLiteral("_zje"),
        .basket = QStringLiteral("jxc_tempspxf"),
        .head = {.date = split ? QStringLiteral("cf_cfrq") : QStringLiteral("kb_kbrq"), .note = q + QStringLiteral("_note")},
        .staff = StaffRole::Stock,
        .rightGroup = QStringLiteral("kcgl"),
        .rightDigit = 5,
        .pendingDigit = 11,
        .unapproveDigit = 11,
        .entryTag = QStringLiteral("cfkb"),
        .callTag = QStringLiteral("cfkb"),
        .print = {.base = split ? QStringLiteral("cfd") : QStringLiteral("kbd"),
                  .costless = split ? QStringLiteral("cfd2") : QStringLiteral("kbd2"),
                  .variables = split ? QStringLiteral("spcf") : QStringLiteral("spkb")},
        .posting = {.notice = [posting](const QString& n) { return stockPostingNotice(posting(), n); },
                    .post = [posting](const QString& n, const DocApproval*) { postStockDoc(posting(), n); },
                    .reversalNotice = [posting](const QString& n) { return stockReversalNotice(posting(), n); },
                    .reverse = [posting](const QString& n) { reverseStockPosting(posting(), n); }},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“") + word + QStringLiteral("查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的") + word
                       + QStringLiteral("单，可以在“待审核") + word.left(1) + QStringLiteral("\r\n\r\n") + word.mid(1)
                       + QStringLiteral("单”面板中，进行修改及审核操作！"),
        .logWord = word + QStringLiteral("单"),
    };
}

// The header goods' row first (out of a split's warehouse, into a bundle's), then one row per
// line in the line's own warehouse. Neither side moves an average; a missing stock row is made
// at the row's price, and the value in minus the value out is booked as the cost difference.
StockPostingKind cfkbPostingOf(const DocKind& doc, bool split)
{
    const QString q = split ? QStringLiteral("cf") : QStringLiteral("kb");
    StockPostingKind k;
    // Only the address is kept, so the kind must outlive the posting; cfKind and kbKind return
    // statics, which do.
    k.doc = &doc;
    k.flag = q;
    using Leg = StockPostingKind::Leg;
    // The signs of the two legs are opposite. Splitting 2 of a goods with factor 10 takes 2 of the
    // header goods out and brings 20 of each line in; a bundle brings the header goods in and
    // takes the lines out.
    k.legs = {Leg{.warehouse = QStringLiteral("ck_sn"), .sign = split ? -1 : 1,
                  .party = split ? QStringLiteral("被拆分出库") : QStringLiteral("捆绑入库"), .headerGoods = true},
              Leg{.warehouse = QStringLiteral("ck_sn"), .sign = split ? 1 : -1,
                  .party = split ? QStringLiteral("拆分入库") : QStringLiteral("被捆绑出库"), .lineWarehouse = true}};
    k.sl = k.zsl = q + QStringLiteral("_sl");
    k.dj = q + QStringLiteral("_dj");
    k.zje = q + QStringLiteral("_zje");
    k.ledger.price = QStringLiteral("b.") + k.dj;
    k.ledger.lineAmount = QStringLiteral("coalesce(b.%1,0)").arg(k.zje);
    // These are SQL expressions, not values. The header row stores a cost and a quantity but no
    // amount, so the amount is worked out as their product rounded to six places; a NULL in either
    // counts as 0.
    const QString cbj = QStringLiteral("coalesce(b.%1_cbj,0)").arg(q);
    const QString sl = QStringLiteral("coalesce(b.%1_sl,0)").arg(q);
    k.headerLedger.price = cbj;
    k.headerLedger.quantity = sl;
    k.headerLedger.amount = QStringLiteral("round(%1*%2,6)").arg(sl, cbj);
    k.headerLedger.lineQuantity = sl;
    k.headerLedger.taxPrice = cbj;
    k.headerLedger.lineAmount = k.headerLedger.amount;
    // As the loss: no batch below zero without negative stock, nothing asked with it.
    k.batchVerb = QStringLiteral("出库");
    k.asksShortage = false;
    k.movesAverage = false;
    k.createsMissing = true;
    k.movesGoodsTotal = true;
    k.logsEveryRow = true;
    k.valueWord = split ? QStringLiteral("拆分单") : QStringLiteral("捆绑单");
    const QString word = split ? QStringLiteral("商品拆分单") : QStringLiteral("商品捆绑单");
    k.approvedLog = QStringLiteral("增加已审核") + word + QStringLiteral("%1，共%2种商品");
    k.reversedLog = QStringLiteral("取消审核") + word;
    return k;
}

}  // namespace

const DocKind& cfKind()
{
    // Built on the first call and kept, so references and pointers to it stay valid for the rest
    // of the run; the posting rules rely on that.
    static const DocKind kind = cfkbKind(true);
    return kind;
}

const DocKind& kbKind()
{
    static const DocKind kind = cfkbKind(false);
    return kind;
}

// The number prefix alone tells the kinds apart. Changing it in cfkbKind would change every column
// name and branch that depends on this test.
bool isSplit(const DocKind& kind) { return kind.prefix == QLatin1String("CF"); }

// Any number that does not begin with KB, an empty one included, counts as a split.
const DocKind& cfkbKindOf(const QString& number) { return number.startsWith(QLatin1String("KB")) ? kbKind() : cfKind(); }

const StockPostingKind& cfPosting()
{
    static const StockPostingKind kind = cfkbPostingOf(cfKind(), true);
    return kind;
}

const StockPostingKind& kbPosting()
{
    static const StockPostingKind kind = cfkbPostingOf(kbKind(), false);
    return kind;
}

const StockPostingKind& cfkbPosting(const DocKind& kind) { return isSplit(kind) ? cfPosting() : kbPosting(); }

QString cfkbWord(const DocKind& kind) { return isSplit(kind) ? QStringLiteral("商品拆分") : QStringLiteral("商品捆绑"); }

double splitFactor(const QString& gSn)
{
    // An empty factor reads as 0, which splitLineQuantity treats as 1 and cfkbPanelQuery keeps out
    // of the goods offered for splitting.
    return num(getSqlValue(QStringLiteral("select g_clxs from jxc_goods where g_sn=?"), {gSn}));
}

double cfkbHeaderCost(const QString& gSn, const QString& ckSn)
{
    return num(getSqlValue(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn}));
}

// Checked before lines can be added: the header goods must be known, so that it can be left out of
// the picker, and so must the quantity, which sets a split's line quantities. Written as !(sl >
// 0), the test also refuses a value that is not a number. The warehouse is left to
// cfkbNextRefusal.
QString cfkbAddRefusal(const DocKind& kind, const CfkbHeader& h)
{
    const bool split = isSplit(kind);
    if (h.gSn.isEmpty())
        return split ? QStringLiteral("请选择被拆分商品！") : QStringLiteral("请选择捆绑成的商品！");
    if (!(h.sl > 0))
        return split ? QStringLiteral("被拆分商品数量必须大于0！") : QStringLiteral("捆绑成的商品数量必须大于0！");
    return typedFigureRefusal(split ? QStringLiteral("被拆分商品数量") : QStringLiteral("捆绑成的商品数量"), h.sl, false);
}

// Checks in order and returns the first refusal: warehouse, goods, quantity, then stock. A split
// is held to the stock of the one batch chosen in its warehouse, with both sides rounded first so
// that tiny floating-point differences do not refuse taking the whole batch. A bundle skips that
// last check, as its header goods comes in.
QString cfkbNextRefusal(const DocKind& kind, const CfkbHeader& h)
{
    const bool split = isSplit(kind);
    if (h.ckSn.isEmpty())
        return QStringLiteral("请添加仓库信息！");
    if (h.gSn.isEmpty())
        return split ? QStringLiteral("被拆分商品不存在，请选择被拆分商品！") : QStringLiteral("捆绑成的商品不存在，请选择捆绑成的商品！");
    if (!(h.sl > 0))
        return split ? QStringLiteral("拆分数量必须大于0！") : QStringLiteral("捆绑数量必须大于0！");
    if (const QString r = typedFigureRefusal(split ? QStringLiteral("拆分数量") : QStringLiteral("捆绑数量"), h.sl, false); !r.isEmpty())
        return r;
    // The chosen batch in the header's warehouse, whatever the panel shows or the goods hold elsewhere.
    if (split && roundStored(h.sl) > roundStored(getTkcsl(h.gSn, h.ckSn, h.ph, h.yxq)))
        return QStringLiteral("拆分数量不允许大于库存数量！");
    return {};
}

QString cfkbSaveRefusal(const CfkbHeader& h)
{
    // Both the name shown and the code are required: the code is what gets stored, and an emptied
    // name means that no handler is chosen, even if a code is left over.
    if (h.uName.trimmed().isEmpty() || h.uSn.isEmpty())
        return QStringLiteral("请选择经办人！");
    if (h.ckSn.isEmpty())
        return QStringLiteral("请选择仓库！");
    return {};
}

double splitLineQuantity(double splitQuantity, double factor)
{
    // A factor or quantity that is not above 0 counts as 1. Splitting 3 at factor 12 gives 36;
    // with factor 0 it gives 3, and with quantity 0 at factor 12 it gives 12.
    const double f = factor > 0 ? factor : 1;
    return roundStored((splitQuantity > 0 ? splitQuantity : 1) * f);
}

void rescaleSplitLines(const QString& number, double splitQuantity, double factor)
{
    const double sl = splitLineQuantity(splitQuantity, factor);
    // The quantity is bound twice, once for itself and once for the amount, so the amount follows
    // the new figure. With 3 × 10 = 30 and a price of 1.5, each line gets 30 and 45; prices stay
    // as they are.
    docWriteEntryLines(cfKind(), number, QStringLiteral("cf_sl=?, cf_zje=round(?*coalesce(cf_dj,0),6)"), {sl, sl});
}

// Refills this basket owner's rows in jxc_cfsptmp for the result page: the header goods first,
// then one row for each staged line. Stock is read but not moved. Deleting and inserting share one
// transaction, so a failure does not leave a half-filled preview.
void rebuildCfkbWorkRows(const DocKind& kind, const QString& number, const CfkbHeader& h)
{
    const bool split = isSplit(kind);
    runInTransaction([&] {
        execSql(QStringLiteral("delete from jxc_cfsptmp where ") + basketRows(), basketOwner());
        // One row holds what goes out, what comes in, and the stock before and after. With 10 in
        // stock, a split of 2 shows 10 - 2 + 0 = 8; a line of 20 whose goods has 5 shows 5 - 0 +
        // 20 = 25.
        const auto row = [](const QString& gSn, double outSl, double outJe, double inSl, double inJe, double now) {
            const QString name = getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {gSn});
            insertRow(QStringLiteral("jxc_cfsptmp"),
                      basketRow({{"g_sn", gSn}, {"g_name", s(name)}, {"tmp_cksl", outSl}, {"tmp_ckje", roundStored(outJe)}, {"tmp_rksl", inSl},
                       {"tmp_rkje", roundStored(inJe)}, {"tmp_currkc", now}, {"tmp_kc", roundStored(now - outSl + inSl)},
                       {"t_ph", ""}, {"t_mjph", ""}, {"t_scrq", ""}, {"t_yxq", ""}}));
        };
        // Stock of the header goods in the header's warehouse; each line further down is looked up
        // in its own warehouse instead.
        const double headNow = num(getKcsl(h.ckSn, h.gSn));
        const double headJe = h.sl * h.cbj;
        if (split)
            row(h.gSn, h.sl, headJe, 0, 0, headNow);
        else
            row(h.gSn, 0, 0, h.sl, headJe, headNow);
        QSqlQuery& q = openSelect(QStringLiteral("select g_sn, ck_sn, %1, %2 from %3 where gl_djh=? and a_name=? and %4 order by id")
                                      .arg(col(kind, "sl"), col(kind, "zje"), kind.lines, docStationLine()),
                                  {number, s(adminName), docStationValue()});
        struct Line {
            QString gSn, ckSn;
            double sl, je;
        };
        // The lines are copied out and the query finished before row() runs, since row() issues
        // statements of its own while openSelect has handed out its query by reference.
        QList<Line> lines;
        while (q.next())
            lines.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()});
        q.finish();
        for (const Line& l : lines) {
            const double now = num(getKcsl(l.ckSn, l.gSn));
            if (split)
                row(l.gSn, 0, 0, l.sl, l.je, now);
            else
                row(l.gSn, l.sl, l.je, 0, 0, now);
        }
    });
}

// Checks the quantity, then leaves the saving to docSave, which gets the header writer and an
// optional approval as callbacks. The header is written as unapproved, status 0 with no checker;
// approval is a separate step that needs the document's number.
QString saveCfkb(const DocKind& kind, const QString& shown, const EntryFigures& seen, const CfkbHeader& h)
{
    const bool split = isSplit(kind);
    // The header's quantity is the clerk's, typed on the first page: a figure no clerk means is no document.
    if (const QString r = typedFigureRefusal(split ? QStringLiteral("拆分数量") : QStringLiteral("捆绑数量"), h.sl, false); !r.isEmpty())
        throw DbError(r);
    const auto writeHeader = [&](const QString& djh) {
        // A split's batch was taken from stock as stored; a bundle's is typed.
        const QString ph = split ? s(h.ph) : typedBatch(h.ph);
        const QString mjph = split ? s(h.mjph) : typedBatch(h.mjph);
        // A bundle without a batch number gets the expiry 0000-00, whatever was typed, the same
        // mark that split lines without a batch carry. A split keeps the expiry of the batch it
        // was taken from, so that the batch can be found again.
        const QString yxq = !split && ph.isEmpty() ? QStringLiteral("0000-00") : s(h.yxq);
        insertRow(kind.header, {{"gl_djh", djh}, {"ck_sn", h.ckSn}, {kind.head.date, h.date}, {"g_sn", h.gSn},
                                {col(kind, "cbj"), roundStored(h.cbj)}, {col(kind, "sl"), roundStored(h.sl)},
                                {kind.head.note, s(fitText(filterStr2(h.note.trimmed()), kDocNoteWidth))}, {"u_sn", h.uSn},
                                {"a_name", s(adminName)}, {kind.status, 0}, {kind.checker, ""}, {kind.checkDate, ""},
                                {"t_ph", ph}, {"t_mjph", mjph}, {"t_scrq", s(h.scrq)}, {"t_yxq", yxq}});
    };
    // Stays an empty function unless csShdj is on, and the document then remains pending.
    // Capturing the kind by reference is fine because docSave is called before this scope ends.
    std::function<void(const QString&)> approve;
    if (isTrue(csShdj))
        approve = [&kind](const QString& djh) { approveOnSaving(kind, djh); };
    return docSave(kind, shown, h.date, seen, writeHeader, approve);
}

// The check on a line's own figures, without regard to stock. The editor shows its message
// directly, and refuseCfkbLine throws the same one before a write.
QString cfkbLineFiguresRefusal(const CfkbLine& l)
{
    static const LineFigureWords words{QStringLiteral("数量不能为0或负数！"), QStringLiteral("单价不能为负数！"),
                                        QStringLiteral("数量不能为0或负数！")};
    return lineFiguresRefusal(l.sl, {l.dj}, words);
}

namespace {

// Called first by each function that writes one line, so that a row not coming from the editor,
// such as a quick add, meets the same limits.
void refuseCfkbLine(const CfkbLine& l)
{
    if (const QString refused = cfkbLineFiguresRefusal(l); !refused.isEmpty())
        throw DbError(refused);
}

}  // namespace

// Stock limits a bundle's components only, as they go out; a split's results come in. Both figures
// are rounded as they are stored before being compared.
QString cfkbLineRefusal(const DocKind& kind, double sl, double stock)
{
    if (!(sl > 0))
        return QStringLiteral("数量不能为0或负数！");
    if (!isSplit(kind) && roundStored(stock) < roundStored(sl))
        return QStringLiteral("被捆绑商品的数量不能大于库存数量！");
    return {};
}

// Proposes a new line from the latest batch of the goods in the warehouse, by id. A split accepts
// an empty batch as a model for the new one, while a bundle needs a batch with stock because it
// will be taken from there. Without any batch the fields stay empty.
CfkbLine proposeCfkbLine(const DocKind& kind, const QString& gSn, const QString& ckSn, const QString& sourceSn, double splitQuantity)
{
    CfkbLine l;
    l.gSn = gSn;
    l.ckSn = ckSn;
    const bool split = isSplit(kind);
    const QString batchSql = QStringLiteral("select t_ph, t_mjph, t_scrq, t_yxq from jxc_tkc where g_sn=? and ck_sn=?%1 order by id desc limit 1")
                                 .arg(split ? QString() : QStringLiteral(" and t_sl>0"));
    QSqlQuery& b = openSelect(batchSql, {gSn, ckSn});
    if (b.next()) {
        l.ph = b.value(0).toString();
        l.mjph = b.value(1).toString();
        l.scrq = b.value(2).toString();
        l.yxq = b.value(3).toString();
    }
    b.finish();
    if (split) {
        const double factor = splitFactor(sourceSn);
        l.sl = splitLineQuantity(splitQuantity, factor);
        if (factor > 0) {
            // The source's average is spread over the pieces it yields: a source at 120 with
            // factor 12 proposes 10 for each piece.
            l.dj = roundStored(num(getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {sourceSn})) / factor);
        } else {
            // Without a factor the source says nothing about the price, so the line goods' own
            // price is used, from the column the csCgdj setting selects. The column name comes
            // from these fixed words, and the goods number is bound.
            const QString column = csCgdj == QLatin1String("1")   ? QStringLiteral("g_scjj")
                                   : csCgdj == QLatin1String("2") ? QStringLiteral("g_jj")
                                                                  : QStringLiteral("g_pjjj");
            l.dj = num(getSqlValue(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(column), {gSn}));
        }
        if (l.ph.isEmpty())
            l.yxq = QStringLiteral("0000-00");
    } else {
        l.sl = 1;
        // The component's cost in the warehouse it leaves comes first; g_pjjj serves when there is
        // no stock row or the cost is NULL.
        const QVariant cost = getSqlVariant(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn});
        l.dj = cost.isValid() && !cost.isNull() ? cost.toDouble()
                                                : num(getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {gSn}));
    }
    return l;
}

void addCfkbBasketRow(const DocKind& kind, const CfkbLine& l)
{
    refuseCfkbLine(l);
    const bool split = isSplit(kind);
    const QString ph = split ? typedBatch(l.ph) : s(l.ph);
    const QString mjph = split ? typedBatch(l.mjph) : s(l.mjph);
    // The basket has no warehouse column of its own for this use: ghs_sn carries the warehouse,
    // and confirmCfkbBasket copies it to ck_sn. The total is rounded from the unrounded product,
    // so it can differ slightly from the stored price times the stored quantity.
    insertRow(QStringLiteral("jxc_tempspxf"),
              basketRow({{"g_sn", l.gSn}, {"ts_dj", roundStored(l.dj)}, {"ts_sl", roundStored(l.sl)}, {"ts_zje", roundStored(l.dj * l.sl)},
               {"ts_dzl", 1}, {"ghs_sn", s(l.ckSn)}, {"t_ph", ph}, {"t_mjph", mjph},
               {"t_scrq", s(l.scrq)}, {"t_yxq", split && ph.isEmpty() ? QStringLiteral("0000-00") : s(l.yxq)}}));
}

void updateCfkbBasketRow(const DocKind& kind, qint64 id, const CfkbLine& l)
{
    refuseCfkbLine(l);
    const bool split = isSplit(kind);
    // A split's batch is typed and gets cleaned; a bundle's comes from stock and must stay exactly
    // as stored, or it would no longer match its batch.
    const QString ph = split ? typedBatch(l.ph) : s(l.ph);
    // The owner condition stands beside the id, so a row in another basket is not touched. Its
    // placeholders come last, which is why basketOwner() is appended after the id.
    execSql(QStringLiteral("update jxc_tempspxf set ts_dj=?, ts_sl=?, ts_zje=?, ghs_sn=?, t_ph=?, t_mjph=?, t_scrq=?, t_yxq=? "
                           "where id=? and ") + basketRows(),
            QVariantList{roundStored(l.dj), roundStored(l.sl), roundStored(l.dj * l.sl), s(l.ckSn), ph, split ? typedBatch(l.mjph) : s(l.mjph),
                         s(l.scrq), split && ph.isEmpty() ? QStringLiteral("0000-00") : s(l.yxq), id}
                + basketOwner());
}

// Adds a goods without opening the editor and returns an empty text once the row is written. A
// split result goes in without a batch, at the goods' own g_pjjj and the split's quantity; a
// bundle component goes in with quantity 1 from the first batch in stock.
QString quickAddCfkb(const DocKind& kind, const QString& gSn, const QString& ckSn, const QString& sourceSn, double splitQuantity)
{
    CfkbLine l;
    l.gSn = gSn;
    l.ckSn = ckSn;
    const double pjjj = num(getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {gSn}));
    if (isSplit(kind)) {
        l.dj = pjjj;
        l.sl = splitLineQuantity(splitQuantity, splitFactor(sourceSn));
        l.yxq = QStringLiteral("0000-00");
        l.scrq = today();
        addCfkbBasketRow(kind, l);
        return {};
    }
    const QString refusal = QStringLiteral("被捆绑商品的数量不不足，不能添加！");
    // The warehouse total is tested first, then the batch, because one line draws on one batch.
    // Two batches of 0.5 pass here with a total of 1 but are refused below, as neither can supply
    // a whole unit.
    if (num(getKcsl(ckSn, gSn)) < 1)
        return refusal;
    const std::optional<StockBatch> b = firstBatchInStock(gSn, ckSn);
    if (b) {
        l.ph = b->ph;
        l.mjph = b->mjph;
        l.scrq = b->scrq;
        l.yxq = b->yxq;
    }
    if (!b || b->quantity < 1)
        return refusal;
    l.dj = pjjj;
    l.sl = 1;
    addCfkbBasketRow(kind, l);
    return {};
}

QString confirmCfkbBasket(const DocKind& kind, const QString& shown, const QString& date, bool pending, double splitQuantity,
                          double factor)
{
    const bool split = isSplit(kind);
    const auto insert = [&](const QString& djh) {
        // A split's result lines all carry the split's quantity; a bundle keeps each component's.
        const QString sl = split ? QStringLiteral("?") : QStringLiteral("a.ts_sl");
        // A split recomputes the amount as well, because its quantity may have changed since the
        // row entered the basket. At quantity 2 and factor 12, every line gets 24 and 24 × its
        // price, whatever the basket holds.
        const QString zje = split ? QStringLiteral("round(?*coalesce(a.ts_dj,0),6)") : QStringLiteral("a.ts_zje");
        QVariantList params{djh};
        if (split) {
            // Bound twice, for the quantity and the amount, between the document number and the
            // basket owner, in the order the placeholders appear in the select.
            const double q = splitLineQuantity(splitQuantity, factor);
            params << q << q;
        }
        params << basketOwner();
        execSql(QStringLiteral("insert into %1 (gl_djh,%2,%3,%4,g_sn,a_name,ck_sn,t_yxq,t_ph,t_scrq,t_mjph) "
                               "select ?,a.ts_dj,%5,%6,a.g_sn,a.a_name,a.ghs_sn,a.t_yxq,a.t_ph,a.t_scrq,a.t_mjph from jxc_tempspxf a "
                               "where %7 order by a.id")
                    .arg(kind.lines, col(kind, "dj"), col(kind, "sl"), col(kind, "zje"), sl, zje, basketRows(QStringLiteral("a."))),
                params);
        // Emptied within the same callback as the copy, so confirming again does not add the same
        // goods twice.
        clearTempSpxf();
    };
    return docAddOrAppendLines(kind, shown, date, pending, insert);
}

void updateCfkbLine(const DocKind& kind, qint64 id, const CfkbLine& l, const QString& pendingNumber)
{
    refuseCfkbLine(l);
    const bool split = isSplit(kind);
    const QString ph = split ? typedBatch(l.ph) : s(l.ph);
    // The line's amount is written along with its price and quantity, keeping the three in step.
    // An empty batch on a split line forces the expiry back to 0000-00, as in the basket.
    docWriteLine(kind, id, pendingNumber,
                 QStringLiteral("%1=?, %2=?, %3=?, ck_sn=?, t_ph=?, t_mjph=?, t_scrq=?, t_yxq=?").arg(col(kind, "dj"), col(kind, "sl"), col(kind, "zje")),
                 {roundStored(l.dj), roundStored(l.sl), roundStored(l.dj * l.sl), s(l.ckSn), ph, split ? typedBatch(l.mjph) : s(l.mjph),
                  s(l.scrq), split && ph.isEmpty() ? QStringLiteral("0000-00") : s(l.yxq)});
}

// Lists the goods that may head the document, one row for each batch, so a goods with three
// batches appears three times. Goods already among the document's lines are left out, which keeps
// a goods from being its own source. A split needs a factor above 0 and a batch with stock in the
// chosen warehouse; a bundle takes batches from any warehouse, emptied ones included.
PagedSelect cfkbPanelQuery(const DocKind& kind, const QString& ckSn, const QString& number, const QString& key)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.g_sn, a.g_name, a.dw_name, a.gg_name, c.t_sl as kc, c.t_ph, c.t_scrq, c.t_yxq, c.t_mjph, "
                              "a.g_sccs, b.kc_cbj, a.g_clxs, a.g_bzq, c.ck_sn from jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn "
                              "join jxc_tkc c on c.g_sn=a.g_sn and c.ck_sn=b.ck_sn");
    q.where = QStringLiteral(" where a.g_sn<>'00000000' and a.g_jy=0 and a.g_sn not in (select g_sn from %1 where gl_djh=?)")
                  .arg(kind.lines);
    q.params << number;
    if (isSplit(kind)) {
        q.where += QStringLiteral(" and a.g_clxs>0 and c.t_sl>0 and c.ck_sn=?");
        q.params << ckSn;
    }
    // The key is upper-cased before matching. Its values are appended to the parameters at this
    // point, so the condition has to stay behind the ones already bound.
    const QString k = key.trimmed().toUpper();
    if (!k.isEmpty())
        q.where += QStringLiteral(" and ")
                   + containsAnyCondition({QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_sn")}, k, q.params);
    q.orderBy = QStringLiteral("a.g_sn, c.id");
    return q;
}

PagedSelect cfkbGoodsQuery(const DocKind& kind, const QString& ckSn, const QString& leaveOut, const QString& key, const QString& classSn)
{
    PagedSelect q;
    if (isSplit(kind)) {
        // A split's results may be goods with no stock, so the stock and cost shown are the goods'
        // overall figures, renamed to match the per-warehouse columns of the bundle's query.
        q.select = QStringLiteral("select a.g_sn, a.g_name, a.dw_name, a.gg_name, a.g_jj, a.g_kc as kc_sl, a.g_pjjj as kc_cbj, a.g_sccs "
                                  "from jxc_goods a");
        q.where = QStringLiteral(" where a.g_jy=0 and a.g_sn<>'00000000' and a.g_sn<>?");
        // s() matters here: comparing with NULL is never true in SQL, so a null number would empty
        // the list instead of leaving nothing out.
        q.params << s(leaveOut);
    } else {
        q.select = QStringLiteral("select a.g_sn, a.g_name, a.dw_name, a.gg_name, a.g_jj, b.kc_sl, b.kc_cbj, a.g_sccs "
                                  "from jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn");
        q.where = QStringLiteral(" where b.ck_sn=? and a.g_jy=0 and a.g_sn<>'00000000' and a.g_sn<>?");
        q.params << ckSn << s(leaveOut);
    }
    if (!classSn.isEmpty()) {
        // Matches by prefix, so goods in classes whose number begins with the chosen one are
        // listed too; the escape clause goes with the pattern that likePrefix builds.
        q.where += QStringLiteral(" and a.gc_sn like ? escape '\\'");
        q.params << likePrefix(classSn);
    }
    const QString k = key.trimmed().toUpper();
    if (!k.isEmpty())
        q.where += QStringLiteral(" and ")
                   + containsAnyCondition({QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_sn"),
                                           QStringLiteral("a.gg_name")},
                                          k, q.params);
    q.orderBy = isSplit(kind) ? QStringLiteral("a.g_cgpl desc, a.g_sn") : QStringLiteral("a.g_sn");
    return q;
}

PagedSelect cfkbBatchQuery(const DocKind& kind, const QString& gSn, const QString& ckSn)
{
    PagedSelect q;
    q.select = QStringLiteral("select t.id, t.g_sn, g.g_name, t.t_sl, t.t_jhrq, t.t_ph, t.t_yxq, t.t_scrq, t.t_mjph "
                              "from jxc_tkc t join jxc_goods g on g.g_sn=t.g_sn");
    q.where = QStringLiteral(" where t.g_sn=? and t.ck_sn=?");
    q.params << gSn << ckSn;
    // A component can come only from a batch that still holds stock, while a split may reuse the
    // details of an emptied one.
    if (!isSplit(kind))
        q.where += QStringLiteral(" and t.t_sl>0");
    // Newest first; the line editor relies on this when it takes row 0 as its default.
    q.orderBy = QStringLiteral("t.id desc");
    return q;
}

namespace {

QString headerColumns(const DocKind& k)
{
    // Shared by the pending and the approved list, so both show the same columns under the same
    // aliases. The amount is computed here because the header does not store it.
    return QStringLiteral("a.gl_djh, a.%1 as rq, c.ck_name, a.g_sn, b.g_name, a.%2 as cbj, a.%3 as sl, round(a.%2*a.%3,6) as zje")
        .arg(k.head.date, col(k, "cbj"), col(k, "sl"));
}

QString headerFrom(const DocKind& k)
{
    // The handler is joined loosely, so a document whose handler is no longer found still appears,
    // with an empty name. Goods and warehouse must exist for it to be listed.
    return QStringLiteral(" from %1 a join jxc_goods b on b.g_sn=a.g_sn join jxc_ckxx c on c.ck_sn=a.ck_sn "
                          "left join jxc_user d on d.u_sn=a.u_sn")
        .arg(k.header);
}

// The warehouses an operator bound to warehouses may see, and the header goods' key.
QString commonWhere(const QString& key, QVariantList& params)
{
    // Each condition adds its values to params as its text is added, so the caller must place the
    // returned text right after the conditions it has already bound.
    QString where;
    if (const QString bound = boundWarehouseCondition(QStringLiteral("c.ck_asn"), params); !bound.isEmpty())
        where += QStringLiteral(" and ") + bound;
    const QString k = filterStr(key.trimmed()).toUpper();
    if (!k.isEmpty())
        where += QStringLiteral(" and ")
                 + containsAnyCondition({QStringLiteral("b.g_name"), QStringLiteral("b.g_jm"), QStringLiteral("b.g_sn"),
                                         QStringLiteral("b.gg_name")},
                                        k, params);
    return where;
}

}  // namespace

QString cfkbPendingListSql(const DocKind& kind, const QString& key, QVariantList* params)
{
    // Starts from an empty list, so values left from an earlier call cannot shift the
    // placeholders. Status 0 selects the documents not yet approved.
    params->clear();
    QString sql = QStringLiteral("select ") + headerColumns(kind)
                  + QStringLiteral(", coalesce(d.u_name,'') as u_name, a.a_name, a.%1 as dnote, a.ck_sn").arg(kind.head.note)
                  + headerFrom(kind) + QStringLiteral(" where a.%1=0").arg(kind.status);
    sql += commonWhere(key, *params);
    return sql + QStringLiteral(" order by a.id desc");
}

PagedSelect cfkbDocumentsQuery(const DocKind& kind, const QString& from, const QString& to, const CfkbQueryCriteria& c)
{
    PagedSelect q;
    q.select = QStringLiteral("select ") + headerColumns(kind)
               + QStringLiteral(", a.%1 as checker, a.%2 as chkrq, coalesce(d.u_name,'') as u_name, a.a_name, a.%3 as dnote, a.id")
                     .arg(kind.checker, kind.checkDate, kind.head.note)
               + headerFrom(kind);
    q.where = QStringLiteral(" where a.%1=1 and a.%2>=? and a.%2<=?").arg(kind.status, kind.head.date);
    // The end is cut to its ten-character day and extended to the last second, so documents saved
    // during that final day are included. The start is used as given.
    q.params << from << to.left(10) + QStringLiteral(" 23:59:59");
    q.where += commonWhere(c.goodsKey, q.params);
    // An empty code means no restriction. These values follow those of commonWhere, matching the
    // order of the text.
    if (!c.ckSn.isEmpty()) {
        q.where += QStringLiteral(" and a.ck_sn=?");
        q.params << c.ckSn;
    }
    if (!c.uSn.isEmpty()) {
        q.where += QStringLiteral(" and a.u_sn=?");
        q.params << c.uSn;
    }
    q.orderBy = QStringLiteral("a.id desc");
    return q;
}

PagedSelect cfkbDocumentLinesQuery(const DocKind& kind, const QString& number)
{
    PagedSelect q;
    // The warehouse is joined loosely, so a line whose warehouse is not found still shows, with no
    // name. Sorting by e.id keeps the lines in the order they were inserted.
    q.select = QStringLiteral("select e.g_sn, g.g_name, e.%1 as dj, e.%2 as sl, e.%3 as zje, g.dw_name, g.gg_name, c.ck_name, e.t_ph, "
                              "e.t_scrq, e.t_yxq, e.t_mjph, e.id from %4 e join jxc_goods g on g.g_sn=e.g_sn "
                              "left join jxc_ckxx c on c.ck_sn=e.ck_sn")
                   .arg(col(kind, "dj"), col(kind, "sl"), col(kind, "zje"), kind.lines);
    q.where = QStringLiteral(" where e.gl_djh=?");
    q.params << number;
    q.orderBy = QStringLiteral("e.id");
    return q;
}
