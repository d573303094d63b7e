/*
 * Holds the rules and SQL of stock transfers, from picked goods to saved document and query. New
 * lines wait in jxc_tempspxf2 (basket) or jxc_tempspxf (sheet rows) until confirmTransferBasket or
 * importTransferRows copies them into jxc_dbsp; saveTransfer then adds the header. Lines keep
 * their quantity both in the chosen unit (db_sl) and in base units (db_zsl), and stock is compared
 * in base units. The query builders hand back SQL with its parameters, whose order has to follow
 * the placeholders.
 */
#include "stock/kcdbrules.h"

#include <QSqlQuery>

#include "core/doc/approval.h"
#include "core/ledger/stockbatch.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/linefigures.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/poststock.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/excel.h"


namespace {

// Qt binds a null QString as SQL NULL; this makes it an empty string, so the column gets ''
// instead.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// The line amount follows the price the windows show (csDbdj): cost or sale price.
double lineAmount(const TransferLine& l) { return roundStored((csDbdj == QLatin1String("1") ? l.sj : l.dj) * l.sl); }

// %1 takes the basket condition, so the document number binds first and the basket owner after it.
// The basket's ts_dzl lands in db_sj, the sale price, and the order by id keeps the lines in the
// order they were added.
const char* kLineInsert =
    "insert into jxc_dbsp (gl_djh,db_sl,g_sn,a_name,db_dj,db_zje,db_sj,t_yxq,t_ph,t_scrq,db_zsl,dw_name,g_sptm,t_mjph) "
    "select ?,ts_sl,g_sn,a_name,ts_dj,ts_zje,ts_dzl,t_yxq,t_ph,t_scrq,ts_zsl,dw_name,g_sptm,t_mjph from jxc_tempspxf2 "
    "where %1 order by id";

}  // namespace

QString transferSaveRefusal(int lineCount, const TransferHeader& h)
{
    if (lineCount <= 0)
        return QStringLiteral("没有调拨商品，不能保存！");
    if (h.uName.trimmed().isEmpty() || h.uSn.isEmpty())
        return QStringLiteral("请选择经办人！");
    if (h.ckOutName.trimmed().isEmpty() || h.ckOut.isEmpty())
        return QStringLiteral("请选择调出仓库！");
    if (h.ckInName.trimmed().isEmpty() || h.ckIn.isEmpty())
        return QStringLiteral("请选择调入仓库！");
    if (h.ckOutName == h.ckInName)
        return QStringLiteral("调出仓库与调入仓库不能相同！");
    return {};
}

QString saveTransfer(const QString& shown, const EntryFigures& seen, const TransferHeader& h)
{
    const auto writeHeader = [&](const QString& djh) {
        // Lines count as empty when their base quantity is 0 or null; the first one by id is named
        // in the message, and the exception stops the save before the header is written.
        const QString empty = getSqlValue(QStringLiteral("select g_sn from jxc_dbsp where gl_djh=? and coalesce(db_zsl,0)=0 order by id limit 1"),
                                          {djh});
        if (!empty.isEmpty())
            throw DbError(QStringLiteral("库存调拨单中的商品（编号：") + empty + QStringLiteral("）没有数量，不能保存！"));
        // Status 0 is what transferPendingListSql lists; the approved queries ask for 1. The note
        // is trimmed and cut to kDocNoteWidth before it is stored.
        insertRow(transferKind().header,
                  {{"gl_djh", djh}, {"ck_out", h.ckOut}, {"ck_in", h.ckIn}, {"db_dbrq", h.date}, {"u_sn", h.uSn},
                   {"db_note", fitText(filterStr2(h.note.trimmed()), kDocNoteWidth)},
                   {"a_name", s(adminName)}, {"db_status", 0},
                   {"db_checker", ""}, {"db_chkrq", ""}});
    };
    std::function<void(const QString&)> approve;
    // The batch question was asked before saving; the approval right is not tested on this road.
    if (isTrue(csShdj))
        approve = [](const QString& djh) { approveOnSaving(transferKind(), djh); };
    return docSave(transferKind(), shown, h.date, seen, writeHeader, approve);
}

QString transferPendingListSql(const QString& key, QVariantList* params)
{
    // Conditions and parameters are appended in step: the warehouse bound first, then the search
    // text, matching the order of the placeholders in the SQL.
    params->clear();
    QString sql = QStringLiteral(
        "select a.gl_djh,c.ck_name as ck_outname,b.ck_name as ck_inname,a.db_dbrq,d.u_name,a.a_name,a.db_note,a.ck_out,a.ck_in "
        "from jxc_kcdbd a,jxc_ckxx b,jxc_ckxx c,jxc_user d "
        "where a.ck_in=b.ck_sn and a.ck_out=c.ck_sn and a.u_sn=d.u_sn and a.db_status=0");
    if (const QString bound = boundWarehouseCondition(QStringLiteral("c.ck_asn"), *params); !bound.isEmpty())
        sql += QStringLiteral(" and ") + bound;
    const QString k = filterStr(key.trimmed()).toUpper();
    if (!k.isEmpty()) {
        QStringList columns;
        for (const char* c : {"a.gl_djh", "a.db_note", "a.ck_out", "a.ck_in", "b.ck_jm", "c.ck_jm", "b.ck_name", "c.ck_name"})
            columns << QLatin1String(c);
        sql += QStringLiteral(" and ") + containsAnyCondition(columns, k, *params);
    }
    return sql + QStringLiteral(" order by a.id desc");
}

namespace {

// Headers a, target warehouse b, source warehouse c, handler d.
const char* kApprovedFrom =
    " from jxc_kcdbd a join jxc_ckxx b on b.ck_sn=a.ck_in join jxc_ckxx c on c.ck_sn=a.ck_out "
    "left join jxc_user d on d.u_sn=a.u_sn";
// The same with the lines e and their goods g.
const char* kApprovedLinesFrom =
    " from jxc_dbsp e join jxc_kcdbd a on a.gl_djh=e.gl_djh join jxc_ckxx b on b.ck_sn=a.ck_in "
    "join jxc_ckxx c on c.ck_sn=a.ck_out left join jxc_user d on d.u_sn=a.u_sn left join jxc_goods g on g.g_sn=e.g_sn";
const char* kHeaderColumns = "c.ck_name as ck_outname, b.ck_name as ck_inname, a.db_dbrq, a.db_checker, a.db_chkrq, "
                             "coalesce(d.u_name,'') as u_name, a.a_name, a.db_note";

QString approvedWhere(const QString& from, const QString& to, const TransferQueryCriteria& c, QVariantList& params)
{
    // Shared by the period queries, so they agree on what counts as approved and in range: both
    // end dates are included. The aliases a and c have to exist in the from clause it is joined
    // to.
    QString where = QStringLiteral(" where a.db_status=1 and a.db_dbrq>=? and a.db_dbrq<=?");
    params << from << to;
    if (const QString bound = boundWarehouseCondition(QStringLiteral("c.ck_asn"), params); !bound.isEmpty())
        where += QStringLiteral(" and ") + bound;
    for (const auto& [column, value] : {std::pair{"a.ck_out", c.ckOut}, std::pair{"a.ck_in", c.ckIn}, std::pair{"a.u_sn", c.uSn}}) {
        // An empty criterion adds neither condition nor parameter, which keeps the two in step.
        if (value.isEmpty())
            continue;
        where += QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral("=?");
        params << value;
    }
    return where;
}

}  // namespace

PagedSelect transferDocumentsQuery(const QString& from, const QString& to, const TransferQueryCriteria& c)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.gl_djh, ") + QLatin1String(kHeaderColumns) + QStringLiteral(", a.id") + QLatin1String(kApprovedFrom);
    q.where = approvedWhere(from, to, c, q.params);
    q.orderBy = QStringLiteral("a.id desc");
    return q;
}

PagedSelect transferDocumentLinesQuery(const QString& number)
{
    PagedSelect q;
    q.select = QStringLiteral("select e.g_sn, g.g_name, e.db_dj, e.db_sj, e.db_sl, e.db_zje, e.dw_name, g.gg_name, e.t_yxq, e.t_ph, e.id "
                              "from jxc_dbsp e left join jxc_goods g on g.g_sn=e.g_sn");
    // No status or period here: the number alone picks the lines, and the left join keeps those
    // whose goods record is gone.
    q.where = QStringLiteral(" where e.gl_djh=?");
    q.params << number;
    q.orderBy = QStringLiteral("e.id");
    return q;
}

PagedSelect transferGoodsTotalsQuery(const QString& from, const QString& to, const TransferQueryCriteria& c)
{
    PagedSelect q;
    q.select = QStringLiteral("select e.g_sn, g.g_name, sum(e.db_sl) as sl, sum(e.db_zje) as zje, e.dw_name, g.gg_name, g.g_bz, "
                              "g.color_name, g.g_sccs")
               + QLatin1String(kApprovedLinesFrom);
    // Grouped by unit as well as goods, since db_sl counts in the line's unit: 2 boxes and 5
    // pieces of one goods give two rows instead of a meaningless 7.
    q.where = approvedWhere(from, to, c, q.params)
              + QStringLiteral(" group by e.g_sn, e.dw_name, g.g_name, g.gg_name, g.g_bz, g.color_name, g.g_sccs");
    q.orderBy = QStringLiteral("e.g_sn, e.dw_name");
    return q;
}

PagedSelect transferGoodsDocumentsQuery(const QString& from, const QString& to, const TransferQueryCriteria& c, const QString& gSn)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.gl_djh, e.g_sn, e.db_dj, e.db_sj, e.db_sl, e.db_zje, ") + QLatin1String(kHeaderColumns)
               + QStringLiteral(", g.g_name, e.dw_name") + QLatin1String(kApprovedLinesFrom);
    q.where = approvedWhere(from, to, c, q.params) + QStringLiteral(" and e.g_sn=?");
    q.params << gSn;
    q.orderBy = QStringLiteral("a.id desc, e.id");
    return q;
}

PagedSelect transferLinesQuery(const QString& from, const QString& to, const TransferQueryCriteria& c)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.gl_djh, a.db_dbrq, e.g_sn, g.g_name, c.ck_name as ck_outname, b.ck_name as ck_inname, e.db_dj, "
                              "e.db_sj, e.db_sl, e.db_zje, a.db_checker, a.db_chkrq, coalesce(d.u_name,'') as u_name, a.a_name, "
                              "a.db_note, e.dw_name")
               + QLatin1String(kApprovedLinesFrom);
    q.where = approvedWhere(from, to, c, q.params);
    q.orderBy = QStringLiteral("a.id desc, e.id");
    return q;
}

QString transferDuplicateRefusal(const QString& number, const QString& gSn)
{
    // Looks in both places, since a picked goods sits in the basket until it is confirmed and only
    // then in jxc_dbsp. The goods code binds before the basket owner, as in the SQL.
    const bool inBasket =
        getSqlVariant(QStringLiteral("select 1 from jxc_tempspxf2 where g_sn=? and ") + basketRows() + QStringLiteral(" limit 1"), QVariantList{gSn} + basketOwner())
            .isValid();
    const bool inDocument =
        getSqlVariant(QStringLiteral("select 1 from jxc_dbsp where gl_djh=? and g_sn=? limit 1"), {number, gSn}).isValid();
    if (inBasket || inDocument)
        return QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
    return {};
}

LineCheck transferLineCheck(double sl, double factor, double batchStock)
{
    // The negated test also refuses NaN, which sl <= 0 would let through.
    if (!(sl > 0))
        return {QStringLiteral("数量必须大于0，重新输入！"), {}};
    // Compared in base units with a small allowance for rounding: 3 units of factor 0.1 give
    // 0.30000000000000004, which a stock of 0.3 still covers. With 3 boxes of 10 against 25, csKc
    // decides between a refusal and the question about negative stock.
    if (sl * factor > batchStock + 5e-7) {
        if (!isTrue(csKc))
            return {QStringLiteral("调拨数量不能大于库存数量，重新输入！"), {}};
        return {{}, QStringLiteral("调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?")};
    }
    return {};
}

QString transferLineRefusal(const TransferLine& l)
{
    static const LineFigureWords words{QStringLiteral("数量必须大于0，重新输入！"), QStringLiteral("单价不能为负数！"),
                                        QStringLiteral("数量必须大于0，重新输入！")};
    return lineFiguresRefusal(l.sl, {l.dj, l.sj}, words);
}

namespace {

void refuseTransferLine(const TransferLine& l)
{
    // Repeats the window's check at the point of writing, so a caller that skipped it, like
    // quickAddTransfer, gets an exception instead of a bad row.
    if (const QString refused = transferLineRefusal(l); !refused.isEmpty())
        throw DbError(refused);
}

// A batch typed rather than chosen is cut to what the line columns hold, as every stock row is.
TransferLine fitted(const TransferLine& typed)
{
    TransferLine l = typed;
    for (const auto& [text, column] : {std::pair{&l.ph, "t_ph"}, {&l.mjph, "t_mjph"}, {&l.yxq, "t_yxq"}, {&l.scrq, "t_scrq"}})
        *text = fitText(QStringLiteral("jxc_dbsp"), QLatin1String(column), *text);
    return l;
}

}  // namespace

void addTransferBasketRow(const TransferLine& typed)
{
    refuseTransferLine(typed);
    const TransferLine l = fitted(typed);
    // In this table ts_dzl carries the sale price. ts_sl stays in the chosen unit and ts_zsl in
    // base units: 2 boxes of 12 store 2 and 24, while the amount is price times 2.
    insertRow(QStringLiteral("jxc_tempspxf2"),
              basketRow({{"g_sn", l.gSn}, {"ts_dj", l.dj}, {"ts_sl", l.sl}, {"ts_zje", lineAmount(l)}, {"ts_dzl", l.sj}, {"t_ph", s(l.ph)}, {"t_yxq", s(l.yxq)}, {"t_scrq", s(l.scrq)}, {"t_mjph", s(l.mjph)}, {"ts_zsl", l.sl * l.factor},
               {"dw_name", s(l.dwName)}, {"g_sptm", s(getSptm(l.gSn, l.dwName))}}));
}

void updateTransferBasketRow(qint64 id, const TransferLine& typed)
{
    refuseTransferLine(typed);
    const TransferLine l = fitted(typed);
    // The basket condition beside the id limits the update to the operator's own rows; an id
    // outside them matches nothing. The goods code isn't written, so a row keeps its goods.
    execSql(QStringLiteral("update jxc_tempspxf2 set ts_dj=?, ts_sl=?, ts_zje=?, ts_dzl=?, t_ph=?, t_yxq=?, t_scrq=?, t_mjph=?, "
                           "ts_zsl=?, dw_name=?, g_sptm=? where id=? and ") + basketRows(),
            QVariantList{l.dj, l.sl, lineAmount(l), l.sj, s(l.ph), s(l.yxq), s(l.scrq), s(l.mjph), l.sl * l.factor, s(l.dwName),
                         s(getSptm(l.gSn, l.dwName)), id}
                + basketOwner());
}

void updateTransferLine(qint64 id, const TransferLine& typed, const QString& pendingNumber)
{
    refuseTransferLine(typed);
    const TransferLine l = fitted(typed);
    // A document saved or approved meanwhile keeps the lines it was saved with.
    docWriteLine(transferKind(), id, pendingNumber,
                 QStringLiteral("db_sl=?, db_dj=?, db_sj=?, db_zje=?, t_yxq=?, t_ph=?, t_mjph=?, t_scrq=?, db_zsl=?, dw_name=?, g_sptm=?"),
                 {l.sl, l.dj, l.sj, lineAmount(l), s(l.yxq), s(l.ph), s(l.mjph), s(l.scrq), l.sl * l.factor, s(l.dwName),
                  s(getSptm(l.gSn, l.dwName))});
}

QString confirmTransferBasket(const QString& shown, const QString& date, bool pending)
{
    QString number = shown;
    const auto insert = [](const QString& djh) {
        execSql(QString::fromUtf8(kLineInsert).arg(basketRows()), QVariantList{djh} + basketOwner());
        clearTempSpxf();
    };
    if (pending) {
        // One transaction holds the pending check, the copy and the clearing, so a failure leaves
        // both the document and the basket as they were.
        runInTransaction([&] {
            docEnsurePending(transferKind(), shown);
            insert(shown);
        });
    } else {
        // The entry may end up under another number than the one shown, so the caller has to go on
        // with the returned one.
        number = docAddLines(transferKind(), shown, date, insert);
    }
    return number;
}

namespace {

// A line as the quick add makes it: one base unit at the goods' own prices, the first-expiring
// batch with stock in the warehouse, or none.
TransferLine quickLine(const QString& gSn, const QString& ckSn, double sl)
{
    // The factor is not set here and keeps the struct's default, as the unit is the goods' own;
    // prices come from the goods record, not from the warehouse's cost.
    TransferLine l;
    l.gSn = gSn;
    QSqlQuery& g = openSelect(QStringLiteral("select g_pjjj, g_sj, dw_name from jxc_goods where g_sn=?"), {gSn});
    if (g.next()) {
        l.dj = g.value(0).toDouble();
        l.sj = g.value(1).toDouble();
        l.dwName = g.value(2).toString();
    }
    g.finish();
    // Without a batch in stock the batch fields stay empty, and the line is made all the same.
    if (const std::optional<StockBatch> b = firstBatchInStock(gSn, ckSn)) {
        l.ph = b->ph;
        l.mjph = b->mjph;
        l.yxq = b->yxq;
        l.scrq = b->scrq;
    }
    l.sl = sl;
    return l;
}

}  // namespace

void quickAddTransfer(const QString& gSn, const QString& ckSn) { addTransferBasketRow(quickLine(gSn, ckSn, 1)); }

StockListQuery transferGoodsQuery(const QString& ckSn, const QString& key, const QString& classSn, bool byClass)
{
    StockListQuery q;
    q.select = QStringLiteral("select a.g_sn, a.g_name, a.dw_name, a.gg_name, b.kc_cbj, a.g_sj, b.kc_sl, a.g_sccs "
                              "from jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn");
    q.where = QStringLiteral(" where b.ck_sn=? and a.g_jy=0 and a.g_sn<>'00000000'");
    q.params << ckSn;
    // The class filter applies in class view only and matches by prefix, so a class also brings in
    // the classes whose codes begin with its own.
    if (byClass && !classSn.isEmpty()) {
        q.where += QStringLiteral(" and a.gc_sn like ? escape '\\'");
        q.params << likePrefix(classSn);
    }
    const QString k = key.trimmed().toUpper();
    if (!k.isEmpty()) {
        q.where += QStringLiteral(" and (upper(coalesce(a.g_name,'')) like ? escape '\\' or upper(coalesce(a.g_jm,'')) like ? escape '\\' "
                                  "or upper(a.g_sn) like ? escape '\\' or upper(coalesce(a.gg_name,'')) like ? escape '\\')");
        // The search has four placeholders, one per column, so the same pattern is bound four
        // times; both sides are upper case, which makes it case-blind.
        for (int i = 0; i < 4; ++i)
            q.params << likeContains(k);
    }
    q.orderBy = byClass ? QStringLiteral("a.g_sn desc") : QStringLiteral("b.id");
    return q;
}

// ---------------------------------------------------------------- import

SheetImportCounts stageTransferSheet(const ExcelSheet& sheet)
{
    SheetImportCounts c;
    // Clearing and staging share a transaction, so a failure midway keeps the previous rows.
    runInTransaction([&] {
        clearTempSpxf();
        PreparedSql goods(QStringLiteral("select g_name, dw_name, gg_name from jxc_goods where g_sn=?"));
        PreparedSql stage(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_sl,ts_dzl,ts_note,a_name,a_station) values (?,?,?,?,?,?)"));
        for (const QVariantList& row : sheet.rows) {
            ++c.total;
            const auto cell = [&](int i) { return row.size() > i ? ExcelSheet::cellText(row.at(i)).trimmed() : QString(); };
            const QString g = cell(0), name = cell(1), unit = cell(2), model = cell(3), q = cell(5);
            // A row without its goods is nothing to import: it fails.
            if (g.isEmpty() || name.isEmpty()) {
                // Counted but not staged, so such a row shows in the totals and not among the
                // listed rows.
                ++c.failed;
                continue;
            }
            int status = 0;
            QString note = QStringLiteral("可顺利导入");
            // Level 1 warns and still imports, level 2 refuses. Each verdict overwrites the note
            // while the status keeps the maximum, so level 1 tests have to run before level 2: a
            // wrong unit followed by an empty quantity ends as 2 with 数量不能为空.
            const auto verdict = [&](const char* text, int level) {
                note = QString::fromUtf8(text);
                status = qMax(status, level);
            };
            QSqlQuery& found = goods.run({g});
            const bool exists = found.next();
            const QString gName = exists ? found.value(0).toString() : QString();
            if (exists) {
                if (unit != found.value(1).toString())
                    verdict("单位不一致", 1);
                if (model != found.value(2).toString())
                    verdict("规格型号位不一致", 1);
            }
            found.finish();
            if (name != gName)
                verdict("商品名称和编号不一致", 1);
            if (!exists)
                verdict("商品不存在", 2);
            bool isNumber = false;
            const double sl = q.toDouble(&isNumber);
            if (q.isEmpty())
                verdict("数量不能为空", 2);
            else if (!isNumber)
                verdict("数量必须是数字", 2);
            else if (!(sl > 0))
                verdict("数量不能为零或负数", 2);
            else if (!figureFits(sl))
                verdict("数量必须小于1000000000", 2);
            if (status == 2)
                ++c.failed;
            // The status goes into ts_dzl, where importTransferRows reads it back. A quantity that
            // isn't a number is stored as null, and the row is staged even when refused so that
            // its note can be shown.
            stage.exec(QVariantList{g, isNumber ? QVariant(sl) : QVariant(QMetaType(QMetaType::Double)), status, note} + basketOwner());
        }
    });
    return c;
}

QString importTransferRows(const QString& shown, const QString& date, const QString& ckSn)
{
    return docAddLines(transferKind(), shown, date, [&](const QString& djh) {
        std::vector<TransferLine> lines;
        QSqlQuery& q = openSelect(QStringLiteral("select g_sn, ts_sl from jxc_tempspxf where ts_dzl<2 and ") + basketRows() + QStringLiteral(" order by id"),
                                  basketOwner());
        // The rows are drained into memory and the query finished before quickLine runs its own
        // selects.
        std::vector<std::pair<QString, double>> rows;
        while (q.next())
            rows.emplace_back(q.value(0).toString(), q.value(1).toDouble());
        q.finish();
        // The sheet gives only goods and quantity; unit, prices and batch come from quickLine, so
        // a row warned for another unit is counted in the goods' own unit.
        for (const auto& [g, sl] : rows)
            lines.push_back(quickLine(g, ckSn, sl));
        PreparedSql insert(QStringLiteral("insert into jxc_dbsp (gl_djh,db_sl,g_sn,a_name,db_dj,db_zje,db_sj,t_yxq,t_ph,t_scrq,db_zsl,"
                                          "dw_name,g_sptm,t_mjph) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (const TransferLine& l : lines)
            insert.exec({djh, l.sl, l.gSn, s(adminName), l.dj, lineAmount(l), l.sj, s(l.yxq), s(l.ph), s(l.scrq), l.sl * l.factor,
                         s(l.dwName), s(getSptm(l.gSn, l.dwName)), s(l.mjph)});
        // Clears the staged rows once they are lines, so that a second import can't add them
        // again.
        clearTempSpxf();
    });
}
