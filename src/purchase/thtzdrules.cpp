/*
 * Holds the rules and SQL of return notices for the supplier and customer sides. Two DocKind
 * objects carry the tables, columns, rights and posting hooks, and nearly every function takes one
 * of them to build its statement. Goods pass from the picker query into the operator's basket,
 * from there into notice lines, and saveNotice adds the header with its totals. Approval opens the
 * lines to returns by setting t_sele to 0; a value of 1 means a return took the line, which blocks
 * editing, deleting, redating and un-approval. Changes to a pending notice's lines recompute the
 * header totals in the same operation.
 */
#include "purchase/thtzdrules.h"

#include <QDate>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/doc/docquery.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/linefigures.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"

namespace {

// Qt binds a null QString as SQL NULL, so it is turned into an empty text before it is stored.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// The callers select the constant 1, so a valid value means that a row was found.
bool hasRow(const QString& sql, const QVariantList& params) { return getSqlVariant(sql, params).isValid(); }

// Approving links each line to itself for the returns; a line a return took stays taken.
void linkNoticeLines(const DocKind& kind, const QString& number)
{
    // A null t_sele fails the comparison and falls to else, so null and 0 both become 0, while 1
    // stays 1. Approving again after a reversal therefore reopens the lines.
    execSql(QStringLiteral("update %1 set id2=id,t_sele=case when t_sele=1 then 1 else 0 end where gl_djh=?").arg(kind.lines), {number});
}

QString takenText(const DocKind& kind, const QString& number)
{
    return kind.docWord + QStringLiteral("“") + number + QStringLiteral("”中已有商品被退货单取用，不能取消审核、修改或删除！");
}

bool hasTakenLine(const DocKind& kind, const QString& number)
{
    return hasRow(QStringLiteral("select 1 from %1 where gl_djh=? and t_sele=1 limit 1").arg(kind.lines), {number});
}

DocKind noticeKind(const QString& prefix, const QString& docWord, const QString& header, const QString& lines, bool customer,
                   const QString& tag, const QString& queryTab, const QString& pendingTab)
{
    // Both sides share the column names for number, status, checker and totals; tables, partner
    // column, right group and digits differ. The handler is left empty because a notice has none.
    // On each side one digit serves both the pending tab and un-approval.
    DocKind k{
        .prefix = prefix,
        .docWord = docWord,
        .header = header,
        .lines = lines,
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("t_status"),
        .checker = QStringLiteral("t_checker"),
        .checkDate = QStringLiteral("t_chkrq"),
        .lineTotal = QStringLiteral("t_zje"),
        .basket = QStringLiteral("jxc_tempspxf"),
        .head = {.date = QStringLiteral("t_rq"),
                 .partner = customer ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn"),
                 .handler = {},
                 .payable = QStringLiteral("t_yfje")},
        .partner = customer ? DocPartner::Customer : DocPartner::Supplier,
        .rightGroup = customer ? QStringLiteral("xsgl") : QStringLiteral("cggl"),
        .rightDigit = customer ? 13 : 18,
        .pendingDigit = customer ? 14 : 19,
        .unapproveDigit = customer ? 14 : 19,
        .entryTag = tag,
        .print = {.base = tag, .variables = tag},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“") + queryTab + QStringLiteral("”中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的通知单，可以在“") + pendingTab
                       + QStringLiteral("”面板中，进行修改及审核操作！"),
        .logWord = QStringLiteral("退货通知单"),
    };
    return k;
}

// The hooks need the kind they belong to, so they are set once the kind exists.
void notePosting(DocKind& k, const DocKind& (*self)())
{
    // The hooks take a function and not a reference to k, because k is a local that is copied out
    // after this call. self() must be called only inside the hooks: calling it here would enter
    // the initialisation of the very static that is still being built.
    k.posting = {
        // A quality record: no stocktake barrier, no log row.
        .barrier = [](const QString&) { return QStringLiteral("ok"); },
        .post = [self](const QString& n, const DocApproval*) { linkNoticeLines(self(), n); },
        .reversalBarrier = [](const QString&) { return QStringLiteral("ok"); },
        // Returns point at the taken lines: the notice stays approved while one is taken.
        .reversalRefusal = [self](const QString& n) { return hasTakenLine(self(), n) ? takenText(self(), n) : QString(); },
        .confirmReversal = false,
        // No line is open to a return while the notice is pending again.
        .reverse = [self](const QString& n) {
            // Only 0 goes back to null; a taken line, marked 1, is not touched. id2 keeps its
            // value and is written again by the next approval.
            execSql(QStringLiteral("update %1 set t_sele=null where gl_djh=? and t_sele=0").arg(self().lines), {n});
        },
    };
}


// Lines of both sides are cut to the column widths of jxc_thtzsp, whichever line table they go to.
QString fitLine(const QString& column, const QString& text) { return fitText(QStringLiteral("jxc_thtzsp"), column, text); }
QString fitBasket(const QString& column, const QString& text) { return fitText(QStringLiteral("jxc_tempspxf"), column, text); }

int insertBasket(const DocKind& kind, const QString& number)
{
    // The notice number fills the first placeholder, in the select list, and the owner's values
    // fill those of basketRows after it. Some basket columns change their name on the way: t_zp
    // becomes t_jhrq, t_cfsm becomes t_tcfs and ts_note becomes t_thyy. The base quantity equals
    // the quantity with a factor of 1, and tax is 0, so 3 pieces at 12.5 arrive as t_sl 3, t_zsl 3
    // and t_zje 37.5.
    const int n = execSql(QStringLiteral("insert into %1 (gl_djh,t_dj,t_sl,t_je,t_tax,t_taxdj,t_taxje,t_zje,t_zsl,t_dzl,t_jhrq,t_tcfs,t_thyy,g_sn,"
                                         "a_name,t_ph,t_mjph,t_scrq,t_yxq) select ?,coalesce(ts_dj,0),ts_sl,coalesce(ts_je,0),0,"
                                         "coalesce(ts_taxdj,0),0,coalesce(ts_zje,0),ts_sl,1,t_zp,t_cfsm,ts_note,g_sn,a_name,t_ph,t_mjph,"
                                         "t_scrq,t_yxq from jxc_tempspxf where %2 order by id")
                              .arg(kind.lines, basketRows()),
                          QVariantList{number} + basketOwner());
    // The basket is emptied as soon as it is copied, so a second confirmation can't add the same
    // rows again. The row count is taken from the insert, before this.
    execSql(QStringLiteral("delete from jxc_tempspxf where ") + basketRows(), basketOwner());
    return n;
}

QString partnerNameColumn(const DocKind& kind) { return noticeOfCustomer(kind) ? QStringLiteral("kh_name") : QStringLiteral("ghs_name"); }

// The partner's name, mnemonic and code, each holding `key` literally.
QString partnerKeyCondition(const DocKind& kind, const QString& alias, const QString& numberColumn, const QString& key, QVariantList& params)
{
    // The search values are appended to params, so the condition has to be joined to the SQL in
    // the same order as the calls. numberColumn comes already qualified, the partner columns get
    // the alias.
    const bool c = noticeOfCustomer(kind);
    return containsAnyCondition({numberColumn, alias + (c ? QStringLiteral(".kh_name") : QStringLiteral(".ghs_name")),
                                 alias + (c ? QStringLiteral(".kh_jm") : QStringLiteral(".ghs_jm")),
                                 alias + (c ? QStringLiteral(".kh_sn") : QStringLiteral(".ghs_sn"))},
                                key, params);
}

}  // namespace

const DocKind& cgthtzdKind()
{
    // Built once on the first call and kept until the program ends, which lets windows and lambdas
    // hold the kind by reference. The static is a copy of k, so the hooks reach it through the
    // function passed to notePosting.
    static const DocKind kind = [] {
        DocKind k = noticeKind(QStringLiteral("TT"), QStringLiteral("购进药品退货通知单"), QStringLiteral("jxc_thtzd"), QStringLiteral("jxc_thtzsp"),
                               false, QStringLiteral("cgthtzd"), QStringLiteral("购进药品退货通知单查询"),
                               QStringLiteral("待审核购进药品退货通知单"));
        notePosting(k, &cgthtzdKind);
        return k;
    }();
    return kind;
}

const DocKind& xsthtzdKind()
{
    // Built in the same way as the supplier kind; passing this function gives the hooks the
    // customer tables.
    static const DocKind kind = [] {
        DocKind k = noticeKind(QStringLiteral("XZ"), QStringLiteral("销售退货通知单"), QStringLiteral("jxc_xsthtzd"), QStringLiteral("jxc_xsthtzsp"),
                               true, QStringLiteral("xsthtzd"), QStringLiteral("销售退货通知单查询"), QStringLiteral("待审核销售退货通知单"));
        notePosting(k, &xsthtzdKind);
        return k;
    }();
    return kind;
}

void registerNoticeKinds()
{
    // This names both kinds to the document core, and calling the two functions here also builds
    // them.
    registerDocKind(cgthtzdKind());
    registerDocKind(xsthtzdKind());
}

bool noticeOfCustomer(const DocKind& kind) { return kind.partner == DocPartner::Customer; }

QString noticeSaveRefusal(const DocKind& kind, int lineCount, const QString& partnerText, const QString& tjrText)
{
    // The first failing check gives the message: lines, then partner, then proposer. An empty
    // result means that the notice may be saved.
    if (lineCount <= 0)
        return QStringLiteral("单据中没有业务发生！");
    if (partnerText.trimmed().isEmpty())
        return noticeOfCustomer(kind) ? QStringLiteral("请选择客户！") : QStringLiteral("请选择供货商！");
    if (tjrText.trimmed().isEmpty())
        return QStringLiteral("请选择经办人！");
    return {};
}

QString saveNotice(const DocKind& kind, const QString& shown, const EntryFigures& seen, const NoticeHeader& h, bool approveNow)
{
    // docSave calls this with the number the notice gets, so the totals are summed from the lines
    // stored under that number and not from the figures on screen. With no lines the sums are 0
    // through coalesce.
    auto writeHeader = [&](const QString& number) {
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(sum(t_sl),0),coalesce(sum(t_zje),0) from %1 where gl_djh=?").arg(kind.lines),
                                  {number});
        double zsl = 0, zje = 0;
        if (q.next()) {
            zsl = q.value(0).toDouble();
            zje = q.value(1).toDouble();
        }
        q.finish();
        const QString t = kind.header;
        // The header goes in as pending, with status 0 and no checker, even when it is to be
        // approved at once; approval is a separate step through the callback below. Opinions are
        // trimmed, filtered and cut to their columns, and the signatures are cut as well.
        insertRow(t, {{"gl_djh", number},
                      {kind.head.partner, s(h.partnerSn)},
                      {"ck_sn", s(h.ckSn)},
                      {"t_rq", s(h.date)},
                      {"t_zsl", roundStored(zsl)},
                      {"t_yfje", roundStored(zje)},
                      {"t_tjyj", fitText(t, QStringLiteral("t_tjyj"), filterStr(h.tjyj.trimmed()))},
                      {"t_zlyj", fitText(t, QStringLiteral("t_zlyj"), filterStr(h.zlyj.trimmed()))},
                      {"t_jlyj", fitText(t, QStringLiteral("t_jlyj"), filterStr(h.jlyj.trimmed()))},
                      {"t_tjr", fitText(t, QStringLiteral("t_tjr"), s(h.tjr))},
                      {"t_zlr", fitText(t, QStringLiteral("t_zlr"), s(h.zlr))},
                      {"t_jlr", fitText(t, QStringLiteral("t_jlr"), s(h.jlr))},
                      {"a_name", s(adminName)},
                      {"t_status", 0},
                      {"t_checker", QStringLiteral("")},
                      {"t_chkrq", QStringLiteral("")}});
    };
    // Left empty, the function tells docSave that no approval follows.
    std::function<void(const QString&)> approve;
    if (approveNow)
        approve = [&kind](const QString& number) { approveOnSaving(kind, number); };
    return docSave(kind, shown, h.date, seen, writeHeader, approve);
}

namespace {

// A notice's line becomes its side's return line as it stands: it takes what that return's editor takes.
const LineFigureWords& noticeWords(const DocKind& kind)
{
    return noticeOfCustomer(kind) ? customerReturnWords() : supplierReturnWords();
}

}  // namespace

QString noticeLineRefusal(const DocKind& kind, const QString& gSn, const NoticeLineValues& v)
{
    // Figures are checked first, with the wording of the return that will import the line. Only if
    // they pass does lineRefusal look at the goods, and of LineValues it gets just the quantity,
    // batch and expiry.
    if (const QString r = lineFiguresRefusal(v.quantity, {v.price}, noticeWords(kind)); !r.isEmpty())
        return r;
    LineValues line;
    line.calc.q = v.quantity;
    line.ph = v.ph;
    line.yxq = v.yxq;
    return lineRefusal(gSn, line);
}

namespace {

// What a line and a basket row store alike, cut to their columns.
struct StoredLine {
    double p, q, z;
    QString ph, mjph, yxq, scrq, jhrq, reason, way;
};

// fit and basket must agree: fitBasket with true, fitLine with false. The flag picks the column
// names for reason and way, and fit looks up their widths in its own table.
StoredLine stored(const NoticeLineValues& v, const std::function<QString(const QString&, const QString&)>& fit, bool basket)
{
    StoredLine l;
    l.p = roundStored(v.price);
    l.q = roundStored(v.quantity);
    // The total is rounded once, from the unrounded price and quantity, and not from the two
    // rounded values above.
    l.z = roundStored(v.price * v.quantity);
    l.ph = fit(QStringLiteral("t_ph"), filterStr(v.ph.trimmed()));
    l.mjph = fit(QStringLiteral("t_mjph"), filterStr(v.mjph.trimmed()));
    // The batch is tested after trimming, so one made only of spaces counts as none, and an expiry
    // of 2026-05 is then stored as 0000-00.
    l.yxq = l.ph.isEmpty() ? QStringLiteral("0000-00") : s(v.yxq);
    l.scrq = s(v.scrq);
    l.jhrq = s(v.jhrq);
    l.reason = fit(basket ? QStringLiteral("ts_note") : QStringLiteral("t_thyy"), filterStr(v.reason.trimmed()));
    l.way = fit(basket ? QStringLiteral("t_cfsm") : QStringLiteral("t_tcfs"), filterStr(v.way.trimmed()));
    return l;
}

}  // namespace

void writeNoticeLine(const DocKind& kind, qint64 id, const NoticeLineValues& v, const QString& pendingNumber)
{
    // The figures are checked again at the point of writing, so a caller that skips
    // noticeLineRefusal is held to the same limits.
    refuseLineFigures(v.quantity, {v.price}, noticeWords(kind));
    const StoredLine l = stored(v, fitLine, false);
    runInTransaction([&] {
        // A number is given only for a line of a saved, pending notice. The state is checked
        // before anything is written, and the exception leaves the transaction without a change.
        if (!pendingNumber.isEmpty()) {
            docEnsurePending(kind, pendingNumber);
            if (hasTakenLine(kind, pendingNumber))
                throw DbError(takenText(kind, pendingNumber));
        }
        // Amount, tax price and base quantity follow the price and quantity: a return imports them.
        docWriteLine(kind, id, pendingNumber,
                     QStringLiteral("t_dj=?,t_sl=?,t_je=?,t_tax=0,t_taxdj=?,t_taxje=0,t_zje=?,t_zsl=?,t_dzl=1,t_ph=?,t_mjph=?,t_yxq=?,"
                                    "t_scrq=?,t_jhrq=?,t_thyy=?,t_tcfs=?"),
                     {l.p, l.q, l.z, l.p, l.z, l.q, l.ph, l.mjph, l.yxq, l.scrq, l.jhrq, l.reason, l.way});
        // A line still in entry has no header yet; saveNotice sums the lines when it creates one.
        if (!pendingNumber.isEmpty())
            updateNoticeTotals(kind, pendingNumber);
    });
}

void writeNoticeBasketRow(const DocKind& kind, qint64 id, const QString& gSn, const NoticeLineValues& v)
{
    refuseLineFigures(v.quantity, {v.price}, noticeWords(kind));
    const StoredLine l = stored(v, fitBasket, true);
    // Update and insert share this order for their first twelve values: price, quantity, amount,
    // total, tax price and then the texts. A column added to one statement has to go to the same
    // place in the other. At 4 pieces of 12.5, amount and total are both 50 and the tax price is
    // 12.5.
    QVariantList values{l.p, l.q, l.z, l.z, l.p, l.ph, l.mjph, l.yxq, l.scrq, l.reason, l.way, l.jhrq};
    if (id != 0) {
        values << id;
        execSql(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_je=?,ts_zje=?,ts_taxdj=?,ts_tax=0,ts_taxje=0,ts_dzl=1,t_ph=?,t_mjph=?,"
                               "t_yxq=?,t_scrq=?,ts_note=?,t_cfsm=?,t_zp=? where id=?"),
                values);
        return;
    }
    // The insert ends with the goods and the operator's name and station, the last two coming from
    // basketOwner, so the row belongs to the basket that basketRows selects.
    values << gSn << basketOwner();
    execSql(QStringLiteral("insert into jxc_tempspxf (ts_dj,ts_sl,ts_je,ts_zje,ts_taxdj,t_ph,t_mjph,t_yxq,t_scrq,ts_note,t_cfsm,t_zp,g_sn,a_name,"
                           "a_station,ts_tax,ts_taxje,ts_dzl) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,1)"),
            values);
}

PickerQuery noticePickerGoodsQuery(const DocKind& kind, bool ownPartnerOnly, const QString& ckSn, const QString& partnerSn,
                                   const QString& classSn, const QString& search, const QString& orderBy, bool descending)
{
    // Each branch sets the source of the stock figure, the SQL up to its where clause and the
    // matching parameters. The class, the search and the sort are then added in that order. Since
    // placeholders are filled by position, every new condition must append its value at the same
    // point as its text.
    PickerQuery pq;
    const QString cols = QStringLiteral("a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_jj,%1 as kc_sl,a.g_sccs,a.g_cgpl,a.g_jm,a.g_sptm,a.color_name");
    const QString allowed = QStringLiteral("a.g_jy=0 and a.g_sn<>'00000000'");
    QString stock = QStringLiteral("d.kc_sl");
    QString order = QStringLiteral("a.g_cgpl desc,a.g_sn");
    if (noticeOfCustomer(kind)) {
        // Sold from the warehouse (to this customer): a sale not yet approved counts too.
        if (ownPartnerOnly) {
            // One customer's sales are few: read them by customer and gather their goods.
            pq.mode = QStringLiteral("3");
            pq.sql = QStringLiteral("select ") + cols.arg(stock)
                     + QStringLiteral(" from jxc_goods a join (select distinct x.g_sn from jxc_lsxsd y,jxc_lsxssp x where x.gl_djh=y.gl_djh "
                                      "and y.kh_sn=? and y.ck_sn=?) b on a.g_sn=b.g_sn join jxc_kcsp d on d.g_sn=a.g_sn and d.ck_sn=? where ")
                     + allowed;
            // The inner select takes the partner and the warehouse, the stock join takes the
            // warehouse again.
            pq.params << partnerSn << ckSn << ckSn;
        } else {
            // Everyone's sales are many: ask per goods of the warehouse whether any sale line has it.
            pq.mode = QStringLiteral("2");
            pq.sql = QStringLiteral("select ") + cols.arg(stock)
                     + QStringLiteral(" from jxc_goods a join jxc_kcsp d on d.g_sn=a.g_sn and d.ck_sn=? where ") + allowed
                     + QStringLiteral(" and exists (select 1 from jxc_lsxssp x,jxc_lsxsd y where x.g_sn=a.g_sn and x.gl_djh=y.gl_djh and y.ck_sn=?)");
            pq.params << ckSn << ckSn;
        }
        order = QStringLiteral("a.id");
    } else if (ownPartnerOnly) {
        pq.mode = QStringLiteral("3");
        // This branch has no join with jxc_kcsp, so the list shows the stock figure of the goods
        // record, and goods without a stock row in the warehouse can still appear. Only approved
        // receipts into the hand-off's warehouse count.
        stock = QStringLiteral("a.g_kc");
        pq.sql = QStringLiteral("select ") + cols.arg(stock) + QStringLiteral(" from jxc_goods a where ") + allowed
                 + QStringLiteral(" and exists (select 1 from jxc_jhsp c,jxc_jhd h where c.g_sn=a.g_sn and c.j_sn=h.j_sn and h.j_status=1 "
                                  "and h.ghs_sn=? and h.ck_sn=?)");
        pq.params << partnerSn << ckSn;
    } else {
        pq.mode = QStringLiteral("2");
        pq.sql = QStringLiteral("select ") + cols.arg(stock) + QStringLiteral(" from jxc_goods a join jxc_kcsp d on d.g_sn=a.g_sn and d.ck_sn=? where ")
                 + allowed + QStringLiteral(" and (a.g_sykz=0 or a.g_chk<>0)");
        pq.params << ckSn;
    }
    // A null class means no class filter. Any other value is compared, an empty one included.
    if (!classSn.isNull()) {
        pq.sql += QStringLiteral(" and a.gc_sn=?");
        pq.params << classSn;
    }
    // containsAnyCondition appends its values to pq.params, after those of the branch and the
    // class. A search of only spaces is treated as none.
    if (const QString key = search.trimmed(); !key.isEmpty())
        pq.sql += QStringLiteral(" and ")
                  + containsAnyCondition({QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_sn"), QStringLiteral("a.gg_name")},
                                         key, pq.params);
    // Only the list's columns sort it, each taken from the goods (the stock from where it is shown).
    static const QStringList sortable = {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"), QStringLiteral("gg_name"),
                                         QStringLiteral("g_jj"), QStringLiteral("kc_sl"), QStringLiteral("g_sccs")};
    // The name goes into the SQL as text, so anything outside the list keeps the branch's default
    // order. Stock is sorted by the expression that is shown: kc_sl descending in the supplier's
    // own list gives a.g_kc desc,a.g_sn. The goods number settles ties.
    if (sortable.contains(orderBy))
        order = (orderBy == QLatin1String("kc_sl") ? stock : QStringLiteral("a.") + orderBy) + (descending ? QStringLiteral(" desc") : QString())
                + QStringLiteral(",a.g_sn");
    pq.sql += QStringLiteral(" order by ") + order;
    return pq;
}

bool isGoodsOnNotice(const DocKind& kind, const QString& gSn, const QString& number)
{
    // Goods count as present when they wait in this operator's basket or already stand on the
    // notice with this number.
    return hasRow(QStringLiteral("select 1 from jxc_tempspxf where g_sn=? and ") + basketRows() + QStringLiteral(" limit 1"), QVariantList{gSn} + basketOwner())
           || hasRow(QStringLiteral("select 1 from %1 where g_sn=? and gl_djh=? limit 1").arg(kind.lines), {gSn, number});
}

void quickAddNoticeBasket(const DocKind& kind, const QString& gSn, const QString& ckSn, const QString& partnerSn, const QString& date)
{
    QString priceColumn = purchasePriceColumn();
    // A customer's row takes a selling price chosen by the customer type. Type 1000, or one
    // shorter than four characters, uses g_sj; otherwise the fourth character is appended, so 1002
    // reads g_sj2.
    if (noticeOfCustomer(kind)) {
        const QString type = getKhType(partnerSn);
        priceColumn = type == QLatin1String("1000") || type.size() < 4 ? QStringLiteral("g_sj") : QStringLiteral("g_sj") + type.at(3);
    }
    // Takes one batch that has stock in this warehouse, the earliest expiry first and the lowest
    // id among equals. The price comes through the same query, so without such a batch it stays 0
    // until the row is edited.
    QSqlQuery& q = openSelect(QStringLiteral("select b.%1,a.t_ph,a.t_mjph,a.t_yxq,a.t_scrq from jxc_tkc a,jxc_goods b where a.g_sn=b.g_sn and "
                                             "a.t_sl>0 and a.g_sn=? and a.ck_sn=? order by a.t_yxq,a.id limit 1")
                                  .arg(priceColumn),
                              {gSn, ckSn});
    // Without a stocked batch the row still gets figures: nothing unknown is posted later.
    double price = 0;
    QString ph, mjph, yxq = QStringLiteral("0000-00"), scrq;
    if (q.next()) {
        price = roundStored(q.value(0).toDouble());
        ph = sqlText(q.value(1));
        mjph = sqlText(q.value(2));
        yxq = ph.isEmpty() ? QStringLiteral("0000-00") : sqlText(q.value(3));
        scrq = sqlText(q.value(4));
    }
    q.finish();
    // The receipt or sale date is proposed as 30 days before the notice's date: 2025-03-31 gives
    // 2025-03-01. A date that can't be read stays invalid and gives an empty text.
    const QString receipt = QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).addDays(-30).toString(QStringLiteral("yyyy-MM-dd"));
    // The row holds one piece, so the price also serves as amount, total and tax price. The reason
    // and the way stay empty for the operator to fill in.
    insertRow(QStringLiteral("jxc_tempspxf"), basketRow({{"g_sn", gSn},
                                               {"ts_dj", price},
                                               {"ts_sl", 1},
                                               {"ts_zje", price},
                                               {"ts_dzl", 1},
                                               {"t_ph", ph},
                                               {"t_mjph", mjph},
                                               {"t_yxq", yxq},
                                               {"t_scrq", scrq},
                                               {"ts_je", price},
                                               {"ts_tax", 0},
                                               {"ts_taxdj", price},
                                               {"ts_taxje", 0},
                                               {"ts_note", QStringLiteral("")},
                                               {"t_zp", receipt},
                                               {"t_cfsm", QStringLiteral("")}}));
}

int copyNoticeBasket(const DocKind& kind, const QString& number)
{
    int copied = 0;
    // Check, copy, emptying of the basket and new totals form one transaction: if a step throws,
    // the basket keeps its rows and the notice its old lines.
    runInTransaction([&] {
        docEnsurePending(kind, number);
        copied = insertBasket(kind, number);
        updateNoticeTotals(kind, number);
    });
    return copied;
}

QString copyNoticeBasketToEntry(const DocKind& kind, const QString& shown, const QString& date, int* copied)
{
    int n = 0;
    // docAddLines supplies the number under which the lines are stored, and that number is
    // returned because the caller has to go on with it. No totals are updated, as the header is
    // written only by saveNotice.
    const QString number = docAddLines(kind, shown, date, [&](const QString& djh) { n = insertBasket(kind, djh); });
    if (copied)
        *copied = n;
    return number;
}

QString noticePendingListSql(const DocKind& kind, const QString& partnerText, const QString& keyText, QVariantList* params)
{
    // The list is cleared because the conditions below append to it in the order they are added:
    // partner first, then the key.
    params->clear();
    const QString pc = kind.head.partner;
    QString sql = QStringLiteral("select a.gl_djh,a.t_rq,b.%1 as partner,c.ck_name,a.t_zsl,a.t_yfje,a.t_tjyj,a.t_tjr,a.t_zlyj,a.t_zlr,"
                                 "a.t_jlyj,a.t_jlr,a.a_name,a.%2 as partner_sn,a.ck_sn from %3 a join %4 b on a.%2=b.%2 left join jxc_ckxx c on a.ck_sn=c.ck_sn "
                                 "where a.t_status=0")
                      .arg(partnerNameColumn(kind), pc, kind.header, kind.partnerTable());
    QString partner = partnerText.trimmed();
    // The combo's entries for all partners and for the current partner are not names to search
    // for, so they count as no filter.
    if (partner == kind.allPartners() || partner == kind.currentPartner())
        partner.clear();
    const QString c = noticeOfCustomer(kind) ? QStringLiteral("kh") : QStringLiteral("ghs");
    const QString p = containsAnyCondition({QStringLiteral("b.%1_name").arg(c), QStringLiteral("b.%1_jm").arg(c), QStringLiteral("b.%1_sn").arg(c)},
                                           partner, *params);
    if (!p.isEmpty())
        sql += QStringLiteral(" and ") + p;
    const QString k = partnerKeyCondition(kind, QStringLiteral("b"), QStringLiteral("a.gl_djh"), keyText.trimmed(), *params);
    if (!k.isEmpty())
        sql += QStringLiteral(" and ") + k;
    return sql + QStringLiteral(" order by a.id desc");
}

QString noticePendingLinesSql(const DocKind& kind)
{
    // The inner join leaves out a line whose goods record is gone. The single placeholder is the
    // notice number.
    return QStringLiteral("select a.gl_djh,a.g_sn,b.g_name,b.dw_name,b.gg_name,b.g_yjlx,a.t_sl,a.t_dj,a.t_zje,a.t_thyy,a.t_tcfs,b.color_name,a.t_ph,"
                          "a.t_scrq,a.t_yxq,a.t_mjph,a.id from %1 a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id")
        .arg(kind.lines);
}

void updateNoticeTotals(const DocKind& kind, const QString& number)
{
    // The number is bound three times, once for each sum and once for the header. A notice whose
    // last line was deleted gets 0 through coalesce and not null. The goods number 00000000 is
    // left out of both sums, as it is in the picker.
    execSql(QStringLiteral("update %1 set t_yfje=coalesce((select sum(t_zje) from %2 where g_sn<>'00000000' and gl_djh=?),0),"
                           "t_zsl=coalesce((select sum(t_sl) from %2 where g_sn<>'00000000' and gl_djh=?),0) where gl_djh=?")
                .arg(kind.header, kind.lines),
            {number, number, number});
}

void deletePendingNotice(const DocKind& kind, const QString& number)
{
    runInTransaction([&] {
        // The check stands before the delete, so a notice with a taken line is refused whole.
        if (hasTakenLine(kind, number))
            throw DbError(takenText(kind, number));
        docDeletePending(kind, number);
    });
}

bool deletePendingNoticeLine(const DocKind& kind, qint64 id, const QString& number)
{
    bool gone = false;
    runInTransaction([&] {
        if (hasTakenLine(kind, number))
            throw DbError(takenText(kind, number));
        // The totals are recomputed by the callback, inside the same transaction as the delete.
        // The result tells the caller whether docDeletePendingLine removed the line.
        gone = docDeletePendingLine(kind, id, number, [&kind](const QString& n) { updateNoticeTotals(kind, n); });
    });
    return gone;
}

QString redatePendingNotice(const DocKind& kind, const QString& oldNumber, const QString& shown, const QString& date)
{
    QString moved;
    runInTransaction([&] {
        if (hasTakenLine(kind, oldNumber))
            throw DbError(takenText(kind, oldNumber));
        // Redating can give the notice another number, so the header's number and date change in
        // one statement, limited to a pending notice. The number to go on with is returned.
        moved = docRedatePending(kind, oldNumber, shown, date, [&](const QString& from, const QString& to) {
            execSql(QStringLiteral("update %1 set gl_djh=?, t_rq=? where gl_djh=? and t_status=0").arg(kind.header), {to, date, from});
        });
    });
    return moved;
}

PagedSelect noticeDocuments(const DocKind& kind, const QString& from, const QString& to, const QString& key)
{
    PagedSelect q;
    // A notice without a matching warehouse record is still listed through the left join, but one
    // without its partner is not.
    q.select = QStringLiteral("select b.%1 as partner,h.gl_djh,h.t_rq,h.t_zsl,h.t_yfje,h.t_tjyj,h.t_tjr,h.t_zlyj,h.t_zlr,h.t_jlyj,h.t_jlr,c.ck_name,"
                              "h.t_checker,h.t_chkrq,h.a_name,h.id from %2 h join %3 b on h.%4=b.%4 left join jxc_ckxx c on h.ck_sn=c.ck_sn")
                   .arg(partnerNameColumn(kind), kind.header, kind.partnerTable(), kind.head.partner);
    // Both ends of the date range are included.
    q.where = QStringLiteral(" where h.t_status=1 and h.t_rq>=? and h.t_rq<=?");
    q.params << from << to;
    const QString k = partnerKeyCondition(kind, QStringLiteral("b"), QStringLiteral("h.gl_djh"), key.trimmed(), q.params);
    if (!k.isEmpty())
        q.where += QStringLiteral(" and ") + k;
    q.orderBy = QStringLiteral("h.id desc");
    return q;
}

PagedSelect noticeLines(const DocKind& kind, const QString& number)
{
    // The select carries no condition of its own; the number is handed to documentLines with it.
    return documentLines(QStringLiteral("select a.g_sn,g.g_name,g.dw_name,g.gg_name,g.g_yjlx,a.t_sl,a.t_dj,a.t_zje,a.t_thyy,a.t_tcfs,g.color_name,a.t_ph,"
                                        "a.t_scrq,a.t_yxq,a.t_mjph,a.id from %1 a join jxc_goods g on a.g_sn=g.g_sn")
                             .arg(kind.lines), number);
}

PagedSelect noticeDetail(const DocKind& kind, const QString& from, const QString& to, const QString& key, bool showCost, const QString& orderBy)
{
    // One row for each line of the approved notices, with the header's opinions and signatures
    // repeated on it. The key searches the notice number and the partner's name, mnemonic and
    // code.
    PagedSelect q;
    // Without the cost right the prices are not read at all, so no export or print shows them.
    const QString price = showCost ? QStringLiteral("a.t_dj,a.t_zje") : QStringLiteral("null as t_dj,null as t_zje");
    q.select = QStringLiteral("select a.gl_djh,h.t_rq,b.%1 as partner,a.g_sn,g.g_name,g.dw_name,g.gg_name,g.g_yjlx,a.t_sl,%2,a.t_thyy,a.t_tcfs,"
                              "g.color_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,h.t_tjyj,h.t_tjr,h.t_zlyj,h.t_zlr,h.t_jlyj,h.t_jlr,c.ck_name,a.id "
                              "from %3 a join jxc_goods g on a.g_sn=g.g_sn join %4 h on a.gl_djh=h.gl_djh join %5 b on h.%6=b.%6 "
                              "left join jxc_ckxx c on h.ck_sn=c.ck_sn")
                   .arg(partnerNameColumn(kind), price, kind.lines, kind.header, kind.partnerTable(), kind.head.partner);
    q.where = QStringLiteral(" where h.t_status=1 and h.t_rq>=? and h.t_rq<=?");
    q.params << from << to;
    const QString k = partnerKeyCondition(kind, QStringLiteral("b"), QStringLiteral("a.gl_djh"), key.trimmed(), q.params);
    if (!k.isEmpty())
        q.where += QStringLiteral(" and ") + k;
    // Sorting by a column of the list only, each qualified by the table that holds it.
    static const QHash<QString, QString> sortable = {
        {QStringLiteral("gl_djh"), QStringLiteral("a.gl_djh")}, {QStringLiteral("t_rq"), QStringLiteral("h.t_rq")},
        {QStringLiteral("g_sn"), QStringLiteral("a.g_sn")},     {QStringLiteral("g_name"), QStringLiteral("g.g_name")},
        {QStringLiteral("gg_name"), QStringLiteral("g.gg_name")}, {QStringLiteral("t_sl"), QStringLiteral("a.t_sl")},
        {QStringLiteral("t_dj"), QStringLiteral("a.t_dj")},     {QStringLiteral("t_zje"), QStringLiteral("a.t_zje")},
        {QStringLiteral("t_yxq"), QStringLiteral("a.t_yxq")},   {QStringLiteral("t_ph"), QStringLiteral("a.t_ph")}};
    // The order comes as a field with an optional direction: "t_sl desc" splits into t_sl and desc
    // and gives a.t_sl desc,a.id desc. Case is ignored for the direction but not for the field.
    const QString field = orderBy.section(QLatin1Char(' '), 0, 0);
    const bool desc = orderBy.section(QLatin1Char(' '), 1, 1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
    const bool costField = field == QLatin1String("t_dj") || field == QLatin1String("t_zje");
    // Without the cost right, a sort by price or total falls back to the newest line first, since
    // the order of the rows would itself tell which prices are higher. An unknown or empty field
    // falls back in the same way.
    if (sortable.contains(field) && (showCost || !costField))
        q.orderBy = sortable.value(field) + (desc ? QStringLiteral(" desc") : QString()) + QStringLiteral(",a.id desc");
    else
        q.orderBy = QStringLiteral("a.id desc");
    return q;
}
