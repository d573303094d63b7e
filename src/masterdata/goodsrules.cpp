/*
 * Keeps goods, their classes, extra units, extra barcodes and pictures: it checks what the dialogs
 * hand in and writes the tables and picture files. A refused save or deletion of a record comes
 * back as a text for the operator, and an empty text means it went through; a record that has
 * vanished throws DbError instead. A goods still being added has no stored code, so its units and
 * barcodes wait in the staging tables until addGoods writes the goods row and moves them over. For
 * a stored goods they go straight into the real tables, with stricter duplicate checks. Pictures
 * are files named by goods code, so they are moved or deleted only after the database transaction
 * has ended.
 */
#include "masterdata/goodsrules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dberror.h"

namespace {

// The goods list leaves this code out in goodsListFrom, so the stock total built on that fragment
// leaves it out too.
const QString kPseudoGoods = QStringLiteral("00000000");
// Staged rows carry this in g_sn because the real code is not settled until the goods is saved;
// takeOverStaging selects by it and puts the real code in its place.
const QString kStagedSn = QStringLiteral("-1");

// Asks only whether a value came back, not what it is, so a found 0 or empty text still counts as
// a row.
bool hasRow(const QString& sql, const QVariantList& params)
{
    return getSqlVariant(sql, params).isValid();
}

// An invalid date gives an empty text, as QDate::toString does.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString textOf(const QString& typed) { return filterStr(typed.trimmed()); }

int flag(bool on) { return on ? 1 : 0; }

// The columns both dialogs write, with the values as stored. g_sn, g_pjjj and the columns only
// the add writes are not among them.
QVariantMap goodsColumns(const GoodsInput& in)
{
    // Trimmed once because two columns come from it: g_name takes the filtered name, while g_jm is
    // derived from the unfiltered one and cut to 32 characters.
    const QString name = in.name.trimmed();
    // Figures are rounded here, so the checks round them the same way before judging. Values that
    // a switch turns off are stored as 0 whatever the field still shows: with tclb 0 and tc 5,
    // g_tc becomes 0, and g_clxs is 0 unless canSplit is set.
    return {
        {QStringLiteral("g_name"), filterStr(name)},
        {QStringLiteral("g_jm"), getJm(name).left(32)},
        {QStringLiteral("g_tym"), in.tym},
        {QStringLiteral("g_jc"), textOf(in.jc)},
        {QStringLiteral("g_ywm"), textOf(in.ywm)},
        {QStringLiteral("g_sptm"), barcodeForm(in.sptm)},
        {QStringLiteral("g_zone"), textOf(in.zone)},
        {QStringLiteral("g_sccs"), textOf(in.sccs)},
        {QStringLiteral("dw_name"), in.dw.trimmed()},
        {QStringLiteral("g_bzq"), in.bzq},
        {QStringLiteral("gsp_name"), in.gsp},
        {QStringLiteral("hj_name"), in.hj},
        {QStringLiteral("gg_name"), textOf(in.gg)},
        {QStringLiteral("g_jj"), roundStored(in.jj)},
        {QStringLiteral("g_sj"), roundStored(in.sj)},
        {QStringLiteral("g_sj1"), roundStored(in.sj1)},
        {QStringLiteral("g_sj2"), roundStored(in.sj2)},
        {QStringLiteral("g_sj3"), roundStored(in.sj3)},
        {QStringLiteral("g_sj4"), roundStored(in.sj4)},
        {QStringLiteral("g_sj5"), roundStored(in.sj5)},
        {QStringLiteral("g_lsj"), roundStored(in.lsj)},
        {QStringLiteral("g_zdkc"), qRound(in.zdkc)},
        {QStringLiteral("g_bz"), textOf(in.bz)},
        {QStringLiteral("g_zczh"), textOf(in.zczh)},
        {QStringLiteral("g_zczrq"), dateText(in.zczrq)},
        {QStringLiteral("color_name"), textOf(in.pzwh)},
        {QStringLiteral("g_pzwhrq"), dateText(in.pzwhrq)},
        {QStringLiteral("g_gmp"), textOf(in.gmp)},
        {QStringLiteral("g_gmprq"), dateText(in.gmprq)},
        {QStringLiteral("g_scxkz"), textOf(in.scxkz)},
        {QStringLiteral("g_zcsb"), in.zcsb.trimmed()},
        {QStringLiteral("g_cztj"), textOf(in.cztj)},
        {QStringLiteral("g_yhlx"), in.yhlx},
        {QStringLiteral("g_zxgg"), textOf(in.zxgg)},
        {QStringLiteral("g_tclb"), in.tclb},
        {QStringLiteral("g_tc"), in.tclb == 0 ? 0.0 : roundStored(in.tc)},
        {QStringLiteral("g_iscf"), flag(in.iscf)},
        {QStringLiteral("g_xzsl"), roundStored(in.xzsl)},
        {QStringLiteral("g_sykz"), flag(in.sykz)},
        {QStringLiteral("g_isjk"), flag(in.isjk)},
        {QStringLiteral("g_dwpz"), flag(in.dwpz)},
        {QStringLiteral("g_dzjgm"), flag(in.dzjgm)},
        {QStringLiteral("g_iszp"), flag(in.iszp)},
        {QStringLiteral("g_clxs"), in.canSplit ? roundStored(in.clxs) : 0.0},
        {QStringLiteral("g_yjlx"), in.yjlx},
        {QStringLiteral("g_qxlx"), in.qxlx},
        {QStringLiteral("gc_cid"), in.gcCid},
        {QStringLiteral("gc_sn"), in.gcSn},
    };
}

// The checks both dialogs make before anything is written, in the add dialog's order.
QString recordRefusal(const GoodsInput& in, bool codeLast)
{
    // Only the first failing check is reported. codeLast merely moves the code check: with both
    // code and name blank, false reports the code and true reports the name.
    if (in.className.trimmed().isEmpty())
        return QStringLiteral("类别名称必须填写！");
    if (!codeLast && in.sn.trimmed().isEmpty())
        return QStringLiteral("商品编号必须填写！");
    if (in.name.trimmed().isEmpty())
        return QStringLiteral("商品名称必须填写！");
    if (in.dw.trimmed().isEmpty())
        return QStringLiteral("商品单位必须填写！");
    if (codeLast && in.sn.trimmed().isEmpty())
        return QStringLiteral("商品编号必须填写！");
    // The figures are judged last, once the required texts are there.
    return goodsPriceRefusal(in);
}

// Stock or a ledger row gives the goods a moving average of its own.
bool goodsHasHistory(const QString& gSn)
{
    // The stock tables count only with a quantity other than 0, so a leftover row at 0 is no
    // history, while a negative quantity is. A null g_kc is read as 0.
    return hasRow(QStringLiteral("select g_sn from jxc_goodslist where g_sn=? limit 1"), {gSn})
        || hasRow(QStringLiteral("select g_sn from jxc_kcsp where g_sn=? and kc_sl<>0 limit 1"), {gSn})
        || hasRow(QStringLiteral("select g_sn from jxc_tkc where g_sn=? and t_sl<>0 limit 1"), {gSn})
        || hasRow(QStringLiteral("select g_sn from jxc_goods where g_sn=? and coalesce(g_kc,0)<>0"), {gSn});
}

// No goods is excluded, so a barcode of the very goods being saved is found as well. barcodeUsedBy
// is the lookup that leaves the goods itself out.
bool barcodeStoredAnywhere(const QString& b)
{
    return hasRow(QStringLiteral("select id from jxc_goods where g_sptm=? union select id from jxc_goodstm where g_sptm=? "
                                 "union select id from jxc_goodsdw where g_sptm=?"),
                  {b, b, b});
}

// Moves the operator's staged extra barcodes and units to the new goods, last staged first;
// those that repeat a barcode or the base unit are dropped. Then the staging is used up.
void takeOverStaging(const QString& gSn, const QString& ownBarcode, const QString& baseUnit)
{
    // The goods row must already be inserted when this runs, because the barcode checks below read
    // the stored tables.
    QSqlQuery q(dm()->ADOConn());
    openQuery(q, QStringLiteral("select id, g_sptm from jxc_goodstmp where g_sn=? and ") + basketRows() + QStringLiteral(" order by id desc"),
              QVariantList{kStagedSn} + basketOwner());
    // The rows are read to the end before anything is inserted, which leaves q free to be reused
    // for the units.
    QList<QPair<qint64, QString>> barcodes;
    while (q.next())
        barcodes.append({q.value(0).toLongLong(), q.value(1).toString()});
    // Each insert is visible to the next check, so a barcode staged twice is kept once: the row
    // with the higher id goes in, and the lower one then finds it in jxc_goodstm and is skipped.
    for (const auto& [id, b] : barcodes) {
        if (b.isEmpty() || b == ownBarcode || barcodeStoredAnywhere(b)
            || hasRow(QStringLiteral("select id from jxc_goodsdwtmp where g_sptm=?"), {b}))
            continue;
        execSql(QStringLiteral("insert into jxc_goodstm (g_sn, g_sptm) values (?, ?)"), {gSn, b});
    }

    // Units come second, so a unit barcode is also checked against the extra barcodes just
    // inserted.
    openQuery(q, QStringLiteral("select id, dw_name, g_sptm from jxc_goodsdwtmp where g_sn=? and ") + basketRows() + QStringLiteral(" order by id desc"),
              QVariantList{kStagedSn} + basketOwner());
    QList<std::tuple<qint64, QString, QString>> units;
    while (q.next())
        units.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    // A clash drops the whole unit with its prices, not just its barcode. A unit without a barcode
    // is dropped only when it repeats the base unit.
    for (const auto& [id, unit, b] : units) {
        if (unit.trimmed() == baseUnit)
            continue;
        // Stored unit barcodes of other goods count too: a scan must find one goods.
        if (!b.isEmpty() && (b == ownBarcode || barcodeStoredAnywhere(b)))
            continue;
        // The row is copied inside the database, so factor and prices arrive exactly as staged;
        // only g_sn is replaced by the real code.
        execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,"
                               "g_lsj,g_scjj,g_cbj,g_pjjj) select ?,dw_name,g_sptm,g_zhxs,g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,"
                               "g_sj5,g_lsj,g_scjj,g_cbj,g_pjjj from jxc_goodsdwtmp where id=?"),
                {gSn, id});
    }
    // Rows skipped above are removed as well. This opens a transaction inside the one addGoods is
    // already running, so runInTransaction has to allow nesting.
    clearGoodsStaging();
}

// Without a picture under the old code nothing happens, and a file already at the target stays.
void moveGoodsPicture(const QString& from, const QString& to)
{
    const QString source = goodsPicturePath(from);
    if (!QFile::exists(source))
        return;
    const QString target = goodsPicturePath(to);
    // QFile::rename does not overwrite, so a file left under the new code has to go first.
    QFile::remove(target);
    QFile::rename(source, target);
}

// Hands out a reference to one shared text, which setGoodsPictureFolder writes and
// goodsPictureFolder reads.
QString& pictureFolderOverride()
{
    static QString folder;
    return folder;
}

const QString kBarcodeTaken = QStringLiteral("您添加的商品条码已经存在，不能重复添加！");
const QString kUnitTaken = QStringLiteral("您添加的单位已经存在，不能重复添加！");

}  // namespace

// ---- Goods classes ----

QList<GoodsClassRow> loadGoodsClasses()
{
    // Ordered by id, which does not promise that a parent comes before its children;
    // deleteGoodsClass allows for that.
    QSqlQuery q(dm()->ADOConn());
    openQuery(q, QStringLiteral("select gc_cid, gc_pid, gc_sn, gc_name from jxc_goodsclass order by id"));
    QList<GoodsClassRow> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
    return rows;
}

// An unknown node gives a default row, which goodsClassDeleteRefusal recognises by its cid of 0.
GoodsClassRow goodsClass(int node)
{
    QSqlQuery q(dm()->ADOConn());
    openQuery(q, QStringLiteral("select gc_cid, gc_pid, gc_sn, gc_name from jxc_goodsclass where gc_cid=?"), {node});
    if (!q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()};
}

int createGoodsClass(int parentNode)
{
    return addGoodsClass(parentNode, QStringLiteral("新类别"));
}

// A blank name returns false and leaves the stored name untouched.
bool renameGoodsClassTo(int node, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    renameGoodsClass(node, trimmed);
    return true;
}

// Gives an empty text when the class may go. deleteGoodsClass asks again inside its transaction,
// so an earlier answer shown to the operator is not relied on.
QString goodsClassDeleteRefusal(int node)
{
    const GoodsClassRow c = goodsClass(node);
    // A node that no longer exists is not refused; deleting it then simply finds nothing under
    // that number.
    if (c.cid == 0)
        return {};
    // Top nodes, those with parent 0, and the class coded 1000 are fixed.
    if (c.pid == 0 || c.sn == QLatin1String("1000"))
        return QStringLiteral("该类别是系统内置类别，不能删除！");
    // Goods are matched by code prefix, so goods in subclasses block the deletion too: for class
    // 1001 the first four characters are compared, and a goods in 100102 counts.
    if (hasRow(QStringLiteral("select g_sn from jxc_goods where substr(gc_sn,1,?)=? limit 1"), {c.sn.size(), c.sn}))
        return QStringLiteral("该类别下有商品信息，不能删除！");
    return {};
}

// Check and deletion share one transaction. The refusal is kept outside the lambda so that
// returning early ends the transaction with nothing deleted and the text still reaches the caller.
QString deleteGoodsClass(int node)
{
    QString refusal;
    runInTransaction([&] {
        refusal = goodsClassDeleteRefusal(node);
        if (!refusal.isEmpty())
            return;
        // The node and everything below it, found through the parent links.
        const QList<GoodsClassRow> all = loadGoodsClasses();
        QSet<int> doomed{node};
        // One pass is not enough when a child is listed before its parent. Deleting 3 with rows 9
        // (parent 7) and 7 (parent 3) in that order, the first pass adds 7, the second adds 9 and
        // the third adds nothing and ends the loop. Nodes already in the set are not added again,
        // so even a circle of parent links ends.
        for (bool grew = true; grew;) {
            grew = false;
            for (const GoodsClassRow& c : all)
                if (doomed.contains(c.pid) && !doomed.contains(c.cid)) {
                    doomed.insert(c.cid);
                    grew = true;
                }
        }
        for (int cid : doomed)
            execSql(QStringLiteral("delete from jxc_goodsclass where gc_cid=?"), {cid});
    });
    return refusal;
}

// Matches the beginning of the short code or of the name; only the short code is compared in upper
// case. Top nodes are left out and the lowest id wins. An empty text becomes the pattern % and so
// gives the first class below a top node.
QString findGoodsClassName(const QString& text)
{
    return getSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where (upper(gc_jm) like ? or gc_name like ?) "
                                      "and gc_pid<>0 order by id limit 1"),
                       {QString(text.toUpper() + QLatin1Char('%')), QString(text + QLatin1Char('%'))});
}

// ---- The goods list ----

QString goodsListFrom(const GoodsListFilter& filter, QVariantList& params)
{
    // Returns only the part from "from" onwards, so a caller puts its own select list in front and
    // may append conditions. The placeholders are positional: parameters must be appended in the
    // order their marks appear. The join drops goods whose gc_sn matches no class.
    QString sql = QStringLiteral(" from jxc_goods a, jxc_goodsclass b where a.gc_sn=b.gc_sn and a.g_sn<>?");
    params << kPseudoGoods;
    if (!filter.showDisabled)
        sql += QStringLiteral(" and a.g_jy=0");
    // A search replaces the class filter instead of narrowing it, so it finds goods in other
    // classes as well.
    const QString search = filterStr(filter.search.trimmed()).toUpper();
    if (!search.isEmpty()) {
        QStringList any;
        for (const char* c : {"g_jm", "g_name", "g_sn", "g_jc", "gg_name", "g_sptm", "color_name"}) {
            any << QStringLiteral("upper(a.") + QLatin1String(c) + QStringLiteral(") like ?");
            // One parameter for each column mark: typing ab binds %AB% seven times, against
            // columns that are also put in upper case.
            params << QString(QLatin1Char('%') + search + QLatin1Char('%'));
        }
        sql += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    } else if (!filter.classPrefix.isEmpty()) {
        // Comparing the prefix brings in the subclasses: 10 lists goods of 1001 and of 100102.
        sql += QStringLiteral(" and substr(a.gc_sn,1,?)=?");
        params << filter.classPrefix.size() << filter.classPrefix;
    }
    return sql;
}

// Disabled goods stay out of the sum even when the filter lists them, so the total can be lower
// than the column shown. With no matching goods the sum is null and becomes 0.
double goodsStockTotal(const GoodsListFilter& filter)
{
    QVariantList params;
    const QString from = goodsListFrom(filter, params);
    return getSqlVariant(QStringLiteral("select sum(a.g_kc)") + from + QStringLiteral(" and a.g_jy=0"), params).toDouble();
}

// The shared guard for deleting a goods and for changing its code, as these tables refer to goods
// by code. Table names cannot be bound as parameters, so they come from this fixed list.
bool goodsInUse(const QString& gSn)
{
    for (const char* table : {"jxc_jhsp", "jxc_lsxssp", "jxc_kcsp", "jxc_goodslist"})
        if (hasRow(QStringLiteral("select g_sn from ") + QLatin1String(table) + QStringLiteral(" where g_sn=? limit 1"), {gSn}))
            return true;
    return false;
}

QString goodsDeleteRefusal(const QString& gSn)
{
    return goodsInUse(gSn) ? QStringLiteral("该商品已发生过业务，不能删除！") : QString();
}

// The usage check runs in the same transaction as the deletes, and the units and barcodes go along
// with the goods because they are tied to it by code.
QString deleteGoods(const QString& gSn)
{
    QString refusal;
    runInTransaction([&] {
        refusal = goodsDeleteRefusal(gSn);
        if (!refusal.isEmpty())
            return;
        execSql(QStringLiteral("delete from jxc_goodsdw where g_sn=?"), {gSn});
        execSql(QStringLiteral("delete from jxc_goodstm where g_sn=?"), {gSn});
        execSql(QStringLiteral("delete from jxc_goods where g_sn=?"), {gSn});
    });
    // The file goes last, once the rows are gone, because deleting a file cannot be rolled back.
    if (refusal.isEmpty())
        removeGoodsPicture(gSn);
    return refusal;
}

void setGoodsDisabled(qint64 id, bool disabled)
{
    execSql(QStringLiteral("update jxc_goods set g_jy=? where id=?"), {flag(disabled), id});
}

// The class code must match exactly here, unlike the prefix match of the list: disabling 1001
// leaves goods of 100102 as they are.
void setClassGoodsDisabled(const QString& gcSn, bool disabled)
{
    execSql(QStringLiteral("update jxc_goods set g_jy=? where gc_sn=?"), {flag(disabled), gcSn});
}

// Sets one price column to another times a factor, for one class or, with an empty gcSn, for all
// goods. The two indexes count differently because g_sj can be a source but not a target: target 0
// is g_sj1, while source 0 is g_sj and source 1 is g_sj1. Target 0, source 0 and factor 0.85 turn
// a g_sj of 10 into a g_sj1 of 8.5.
void setPriceLevel(int target, int source, double factor, const QString& gcSn)
{
    static const QStringList targets{QStringLiteral("g_sj1"), QStringLiteral("g_sj2"), QStringLiteral("g_sj3"),
                                     QStringLiteral("g_sj4"), QStringLiteral("g_sj5"), QStringLiteral("g_lsj")};
    static const QStringList sources{QStringLiteral("g_sj"),  QStringLiteral("g_sj1"), QStringLiteral("g_sj2"),
                                     QStringLiteral("g_sj3"), QStringLiteral("g_sj4"), QStringLiteral("g_sj5"),
                                     QStringLiteral("g_lsj")};
    // Keeps both lookups below within their lists.
    if (target < 0 || target >= targets.size() || source < 0 || source >= sources.size())
        throw DbError(QStringLiteral("批发价级别不正确"));
    // Column names cannot be bound, so they are taken from the fixed lists; only the factor and
    // the class are parameters. The result is rounded to six decimals.
    QString sql = QStringLiteral("update jxc_goods set ") + targets.at(target) + QStringLiteral("=round(cast(")
                  + sources.at(source) + QStringLiteral("*? as numeric),6)");
    QVariantList params{factor};
    if (!gcSn.isEmpty()) {
        sql += QStringLiteral(" where gc_sn=?");
        params << gcSn;
    }
    execSql(sql, params);
}

// The text lasts until the goods is next saved through modifyGoods, which derives g_jm from the
// name again.
void setGoodsJm(qint64 id, const QString& typed)
{
    execSql(QStringLiteral("update jxc_goods set g_jm=? where id=?"), {filterStr2(typed.trimmed().toUpper()), id});
}

// ---- The goods record ----

QString barcodeForm(const QString& typed) { return filterStr(typed.trimmed()); }

// Gives an empty text when the switch is off, the code is blank or the method is unknown. Method 0
// takes the code itself and method 1 puts the class node in front: node 12 and code 00034 give
// 1200034. The result has not been through barcodeForm, so a caller comparing it with a stored
// barcode must do that first.
QString barcodeFromCode(const QString& code, const QString& node)
{
    const QString c = code.trimmed();
    if (!isTrue(csTmzdsc) || c.isEmpty())
        return {};
    if (csTmscff == QLatin1String("0"))
        return c;
    if (csTmscff == QLatin1String("1"))
        return node + c;
    return {};
}

QString goodsInputRefusal(const GoodsInput& in, bool codeLast) { return recordRefusal(in, codeLast); }

namespace {

// The goods' and its units' prices, named as the dialogs name them.
QString pricesRefusal(double jj, double sj, double sj1, double sj2, double sj3, double sj4, double sj5, double lsj)
{
    // The order of this list decides which bad price is named when several are wrong.
    const std::pair<const char*, double> prices[] = {
        {"预设进价", jj},    {"预设售价", sj},    {"一级批发价", sj1}, {"二级批发价", sj2},
        {"三级批发价", sj3}, {"四级批发价", sj4}, {"五级批发价", sj5}, {"零售价", lsj},
    };
    // A price below a cent's millionth is stored as 0 and taken as such.
    for (const auto& [field, value] : prices) {
        if (const QString refused = typedFigureRefusal(QString::fromUtf8(field), roundStored(value), true); !refused.isEmpty())
            return refused;
    }
    return {};
}

}  // namespace

// Prices are judged before the commission, and the first refusal wins.
QString goodsPriceRefusal(const GoodsInput& in)
{
    if (const QString refused = pricesRefusal(in.jj, in.sj, in.sj1, in.sj2, in.sj3, in.sj4, in.sj5, in.lsj); !refused.isEmpty())
        return refused;
    // Kinds 2 and 3 are percentages of the sales amount or of the profit.
    const bool ratio = in.tclb == 2 || in.tclb == 3;
    // Exactly 100 passes; the rounded value is compared because that is what gets stored.
    if (ratio && roundStored(in.tc) > 100)
        return QStringLiteral("提成比例不能大于100%！");
    // Kind 0 is not checked, since goodsColumns stores 0 for it whatever was typed.
    if (in.tclb != 0)
        return typedFigureRefusal(ratio ? QStringLiteral("提成比例") : QStringLiteral("提成金额"), roundStored(in.tc), true);
    return {};
}

// Returns the name of another goods that answers to this barcode as its main, unit or extra
// barcode, or an empty text. Staged rows are not searched, and of several matches the lowest code
// is named.
QString barcodeUsedBy(const QString& typed, const QString& gSn)
{
    const QString b = barcodeForm(typed);
    if (b.isEmpty())
        return {};
    // A null QString would be bound as SQL NULL, and g_sn<>NULL is true for no row, so the search
    // would find nothing. An empty text excludes no other goods.
    return getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn<>? and (g_sptm=? "
                                      "or g_sn in (select g_sn from jxc_goodsdw where g_sptm=?) "
                                      "or g_sn in (select g_sn from jxc_goodstm where g_sptm=?)) order by g_sn limit 1"),
                       {gSn.isNull() ? QStringLiteral("") : gSn, b, b, b});
}

QString barcodeUsedQuestion(const QString& otherGoodsName)
{
    return QStringLiteral("该商品条码已经被商品“") + otherGoodsName + QStringLiteral("”使用，是否继续保存？");
}

// Checks the input, then writes the goods row and takes over the staging through one lambda,
// whether the code was typed or is drawn. savedSn may be null and is set only on success; with
// autoSn it can differ from the proposed code in in.sn.
QString addGoods(const GoodsInput& in, bool autoSn, QString* savedSn)
{
    if (QString refusal = recordRefusal(in, false); !refusal.isEmpty())
        return refusal;
    const QString typedSn = in.sn.trimmed();
    // Only a typed code is checked for duplicates; with autoSn the proposed code may be taken
    // already, as a new one is drawn while saving.
    if (!autoSn && hasRow(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), {typedSn}))
        return QStringLiteral("商品编号已经存在，请重新输入！");

    const QString node = QString::number(in.gcCid);
    const QString typedBarcode = barcodeForm(in.sptm);
    // Takes the code as a parameter because with autoSn it becomes known only while saving. The
    // row is built anew on each call.
    auto write = [&](const QString& sn) {
        QVariantMap row = goodsColumns(in);
        // A barcode made from the proposed code follows the code actually drawn.
        QString barcode = typedBarcode;
        // With method 1, node 12 and proposed code 00034 the field holds 1200034; if 00035 is
        // drawn, the barcode becomes 1200035. A barcode typed by hand does not match the derived
        // one and is kept.
        if (sn != typedSn && !typedBarcode.isEmpty() && typedBarcode == barcodeForm(barcodeFromCode(typedSn, node)))
            barcode = barcodeForm(barcodeFromCode(sn, node));
        row.insert(QStringLiteral("g_sptm"), barcode);
        row.insert(QStringLiteral("g_sn"), sn);
        // All three costs start from the preset purchase price. Of these, modifyGoods may later
        // reset only g_pjjj.
        const double jj = roundStored(in.jj);
        row.insert(QStringLiteral("g_pjjj"), jj);
        row.insert(QStringLiteral("g_scjj"), jj);
        row.insert(QStringLiteral("g_cbj"), jj);
        for (const char* zero : {"g_kc", "g_cgpl", "g_xspl", "g_jy", "g_chk", "g_zpjf", "g_sy", "g_tjsp"})
            row.insert(QLatin1String(zero), 0);
        row.insert(QStringLiteral("g_dzll"), 1);
        row.insert(QStringLiteral("ghs_sn"),
                   getSqlValue(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_default<>0 order by id limit 1")));
        insertRow(QStringLiteral("jxc_goods"), row);
        // Must follow the insert, and is given the final barcode rather than the typed one, so
        // staged copies of it are recognised and dropped.
        takeOverStaging(sn, barcode, in.dw.trimmed());
    };

    QString sn;
    if (autoSn) {
        sn = saveWithNewGoodsSn(in.gcCid, write);
    } else {
        runInTransaction([&] { write(typedSn); });
        sn = typedSn;
    }
    if (savedSn)
        *savedSn = sn;
    return {};
}

// The row is found by id because the code itself may change. Everything tied to the old code has
// to follow: units and barcodes inside the transaction, the picture after it.
QString modifyGoods(qint64 id, const GoodsInput& in)
{
    if (QString refusal = recordRefusal(in, true); !refusal.isEmpty())
        return refusal;
    const QString sn = in.sn.trimmed();
    // Leaving out the row's own id lets the goods keep its code.
    if (hasRow(QStringLiteral("select g_sn from jxc_goods where g_sn=? and id<>?"), {sn, id}))
        return QStringLiteral("商品编号已存在！");

    // Both are filled inside the transaction and needed after it, for the picture and the return
    // value.
    QString oldSn;
    QString refusal;
    runInTransaction([&] {
        const QVariant stored = getSqlVariant(QStringLiteral("select g_sn from jxc_goods where id=?"), {id});
        if (!stored.isValid())
            throw DbError(QStringLiteral("该商品已不存在，可能已被其他用户删除！"));
        // The old code is the stored one, read inside the transaction, not one the caller
        // remembers.
        oldSn = stored.toString();
        // Receipts, sales, stock and the ledger name goods by code: a code they use must stay.
        if (sn != oldSn && goodsInUse(oldSn)) {
            // Returns before the first write, so a refused change of code leaves the other fields
            // unsaved too.
            refusal = QStringLiteral("该商品已发生过业务，不能修改商品编号！");
            return;
        }
        QVariantMap row = goodsColumns(in);
        row.insert(QStringLiteral("g_sn"), sn);
        // Before any stock the average is only the preset price; a corrected preset must not
        // leave a wrong first price for receipts to propose.
        if (!goodsHasHistory(oldSn))
            row.insert(QStringLiteral("g_pjjj"), roundStored(in.jj));
        // Names and values are collected in the same pass over the map, which keeps each mark
        // lined up with its value; the id for the where clause comes last.
        QStringList sets;
        QVariantList params;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            sets << it.key() + QStringLiteral("=?");
            params << it.value();
        }
        params << id;
        execSql(QStringLiteral("update jxc_goods set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id=?"), params);
        if (sn != oldSn) {
            // These rows refer to the goods by code and would be orphaned if they kept the old
            // one.
            execSql(QStringLiteral("update jxc_goodsdw set g_sn=? where g_sn=?"), {sn, oldSn});
            execSql(QStringLiteral("update jxc_goodstm set g_sn=? where g_sn=?"), {sn, oldSn});
        }
    });
    // Renaming a file cannot be rolled back, so it waits until the new code is stored.
    if (refusal.isEmpty() && sn != oldSn)
        moveGoodsPicture(oldSn, sn);
    return refusal;
}

// Empties both staging tables together, limited to the current operator's rows so that goods
// others are adding keep theirs.
void clearGoodsStaging()
{
    runInTransaction([] {
        execSql(QStringLiteral("delete from jxc_goodsdwtmp where ") + basketRows(), basketOwner());
        execSql(QStringLiteral("delete from jxc_goodstmp where ") + basketRows(), basketOwner());
    });
}

// ---- Extra units and barcodes ----

GoodsExtraMode goodsExtraMode(const QString& tag)
{
    // A tag not named here falls through to StageAdd, so a new dialog tag needs its own line.
    if (tag == QLatin1String("spxxgl_modi"))
        return GoodsExtraMode::StageModify;
    if (tag == QLatin1String("spxxgl_add2"))
        return GoodsExtraMode::StoredAdd;
    if (tag == QLatin1String("spxxgl_modi2"))
        return GoodsExtraMode::StoredModify;
    return GoodsExtraMode::StageAdd;
}

// The entry is checked the same way in all modes; the mode then decides which tables are searched
// for duplicates and which one is written. For a modify mode ctx.rowId must be the edited row.
QString saveGoodsUnit(GoodsExtraMode mode, const GoodsExtraContext& ctx, const GoodsUnitInput& in)
{
    const QString unit = in.dw.trimmed();
    // The list's entry for adding a new unit can end up as the chosen text, and it is no unit.
    if (unit.isEmpty() || unit == QStringLiteral("增加新单位..."))
        return QStringLiteral("商品单位必须填写！");
    // Written as a negation so that NaN is refused as well, since NaN > 0 is false.
    if (!(in.zhxs > 0))
        return QStringLiteral("转换系数必须大于0！");
    if (const QString refused = typedFigureRefusal(QStringLiteral("转换系数"), in.zhxs, false); !refused.isEmpty())
        return refused;
    if (const QString refused = pricesRefusal(in.jj, in.sj, in.sj1, in.sj2, in.sj3, in.sj4, in.sj5, in.lsj); !refused.isEmpty())
        return refused;
    const QString b = barcodeForm(in.sptm);
    const QString own = barcodeForm(ctx.ownBarcode);
    const QString base = ctx.baseUnit.trimmed();
    const double jj = roundStored(in.jj);
    // One set of columns serves insert and update. All four cost columns take the purchase price,
    // on an edit as well as on an add.
    QVariantMap row{
        {QStringLiteral("dw_name"), unit},
        {QStringLiteral("g_sptm"), b},
        {QStringLiteral("g_zhxs"), roundStored(in.zhxs)},
        {QStringLiteral("g_jj"), jj},
        {QStringLiteral("g_cbj"), jj},
        {QStringLiteral("g_scjj"), jj},
        {QStringLiteral("g_pjjj"), jj},
        {QStringLiteral("g_sj"), roundStored(in.sj)},
        {QStringLiteral("g_sj1"), roundStored(in.sj1)},
        {QStringLiteral("g_sj2"), roundStored(in.sj2)},
        {QStringLiteral("g_sj3"), roundStored(in.sj3)},
        {QStringLiteral("g_sj4"), roundStored(in.sj4)},
        {QStringLiteral("g_sj5"), roundStored(in.sj5)},
        {QStringLiteral("g_lsj"), roundStored(in.lsj)},
    };
    // The row holds no g_sn when this runs, so an edit leaves the unit with the goods it belongs
    // to.
    auto update = [&](const QString& table) {
        QStringList sets;
        QVariantList params;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            sets << it.key() + QStringLiteral("=?");
            params << it.value();
        }
        params << ctx.rowId;
        execSql(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QLatin1Char(','))
                    + QStringLiteral(" where id=?"),
                params);
    };

    switch (mode) {
    case GoodsExtraMode::StageAdd:
    case GoodsExtraMode::StageModify: {
        const bool modify = mode == GoodsExtraMode::StageModify;
        // Without this, saving an edited row unchanged would clash with itself. The condition
        // stands last in each query, so its id must also be the last parameter.
        const QString notSelf = modify ? QStringLiteral(" and id<>?") : QString();
        QVariantList self;
        if (modify)
            self << ctx.rowId;
        // Neither the base unit nor the goods' own barcode is compared while staging;
        // takeOverStaging drops such repeats when the goods is saved.
        if (!b.isEmpty()
            && hasRow(QStringLiteral("select g_sptm from jxc_goodsdwtmp where g_sptm=? and ") + basketRows() + notSelf,
                      QVariantList{b} + basketOwner() + self))
            return kBarcodeTaken;
        // Only the operator's own staging counts: others' rows belong to goods they are adding.
        if (hasRow(QStringLiteral("select dw_name from jxc_goodsdwtmp where dw_name=? and ") + basketRows() + notSelf,
                   QVariantList{unit} + basketOwner() + self))
            return kUnitTaken;
        if (modify) {
            update(QStringLiteral("jxc_goodsdwtmp"));
        } else {
            row.insert(QStringLiteral("g_sn"), kStagedSn);
            insertRow(QStringLiteral("jxc_goodsdwtmp"), basketRow(row));
        }
        return {};
    }
    case GoodsExtraMode::StoredAdd:
    case GoodsExtraMode::StoredModify: {
        const bool modify = mode == GoodsExtraMode::StoredModify;
        // For an edit the goods code comes from the stored row, so ctx.goodsSn matters only when
        // adding.
        QString goodsSn = ctx.goodsSn;
        if (modify)
            goodsSn = getSqlValue(QStringLiteral("select g_sn from jxc_goodsdw where id=?"), {ctx.rowId});
        const QString notSelf = modify ? QStringLiteral(" and id<>?") : QString();
        QVariantList self;
        if (modify)
            self << ctx.rowId;
        // A barcode must be free among stored units, goods and extra barcodes alike. Comparing
        // with own also catches a main barcode given in the context but not yet stored. The edited
        // row's id belongs to the first select only, so the parameters run barcode, id, barcode,
        // barcode.
        if (!b.isEmpty()
            && (b == own
                || hasRow(QStringLiteral("select g_sptm from jxc_goodsdw where g_sptm=?") + notSelf
                              + QStringLiteral(" union select g_sptm from jxc_goods where g_sptm=? "
                                               "union select g_sptm from jxc_goodstm where g_sptm=?"),
                          QVariantList{b} + self + QVariantList{b, b})))
            return kBarcodeTaken;
        // Unit names need to be unique only within one goods, so two goods can both have the same
        // unit. The base unit is compared separately because it is kept in jxc_goods, not among
        // the extra units.
        if (unit == base
            || hasRow(QStringLiteral("select dw_name from jxc_goodsdw where dw_name=? and g_sn=?") + notSelf,
                      QVariantList{unit, goodsSn} + self))
            return kUnitTaken;
        if (modify) {
            update(QStringLiteral("jxc_goodsdw"));
        } else {
            row.insert(QStringLiteral("g_sn"), goodsSn);
            insertRow(QStringLiteral("jxc_goodsdw"), row);
        }
        return {};
    }
    }
    return {};
}

// Unlike a unit, a row here holds nothing but its barcode, so an empty one is refused in every
// mode.
QString saveGoodsBarcode(GoodsExtraMode mode, const GoodsExtraContext& ctx, const QString& typed)
{
    const QString b = barcodeForm(typed);
    if (b.isEmpty())
        return QStringLiteral("商品条码不能为空！");
    const QString own = barcodeForm(ctx.ownBarcode);
    switch (mode) {
    case GoodsExtraMode::StageAdd:
        // Stored barcodes are not searched at this stage; takeOverStaging skips a staged one that
        // is already stored when the goods is saved.
        if (hasRow(QStringLiteral("select g_sptm from jxc_goodstmp where g_sptm=?"), {b}))
            return kBarcodeTaken;
        insertRow(QStringLiteral("jxc_goodstmp"), basketRow({{QStringLiteral("g_sn"), kStagedSn}, {QStringLiteral("g_sptm"), b}}));
        return {};
    case GoodsExtraMode::StageModify:
        if (hasRow(QStringLiteral("select g_sptm from jxc_goodstmp where g_sptm=? and id<>?"), {b, ctx.rowId}))
            return kBarcodeTaken;
        execSql(QStringLiteral("update jxc_goodstmp set g_sptm=? where id=?"), {b, ctx.rowId});
        return {};
    case GoodsExtraMode::StoredAdd:
        // Once the goods is stored no later step sorts out clashes, so the main barcode and all
        // three stored tables are checked now.
        if (b == own
            || hasRow(QStringLiteral("select g_sptm from jxc_goodstm where g_sptm=? union select g_sptm from jxc_goods "
                                     "where g_sptm=? union select g_sptm from jxc_goodsdw where g_sptm=?"),
                      {b, b, b}))
            return kBarcodeTaken;
        insertRow(QStringLiteral("jxc_goodstm"), {{QStringLiteral("g_sn"), ctx.goodsSn}, {QStringLiteral("g_sptm"), b}});
        return {};
    case GoodsExtraMode::StoredModify:
        // The id excludes the edited row from the extra barcodes only; the other two tables have
        // ids of their own.
        if (b == own
            || hasRow(QStringLiteral("select g_sptm from jxc_goodstm where g_sptm=? and id<>? union select g_sptm from "
                                     "jxc_goods where g_sptm=? union select g_sptm from jxc_goodsdw where g_sptm=?"),
                      {b, ctx.rowId, b, b}))
            return kBarcodeTaken;
        execSql(QStringLiteral("update jxc_goodstm set g_sptm=? where id=?"), {b, ctx.rowId});
        return {};
    }
    return {};
}

// ---- The goods picture ----

QString goodsPictureFolder()
{
    // A set folder wins; otherwise pictures lie in the picture folder beside the program.
    if (!pictureFolderOverride().isEmpty())
        return pictureFolderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("picture"));
}

// An empty text brings back the default folder.
void setGoodsPictureFolder(const QString& folder) { pictureFolderOverride() = folder; }

QString goodsPicturePath(const QString& gSn)
{
    return QDir(goodsPictureFolder()).filePath(gSn + QStringLiteral(".jpg"));
}

// Stores the chosen image under the goods code, replacing an earlier picture. On failure it
// returns false with a text in error, which may be null.
bool storeGoodsPicture(const QString& gSn, const QString& sourceFile, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString target = goodsPicturePath(gSn);
    // Choosing the goods' own stored file is a success with nothing to copy.
    if (QFileInfo(sourceFile).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return true;
    if (!QDir().mkpath(goodsPictureFolder()))
        return fail(QStringLiteral("无法创建照片文件夹：") + goodsPictureFolder());

    // QSaveFile writes to a temporary file and replaces the target only on commit, so each failure
    // return below leaves the earlier picture in place.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("无法保存照片文件：") + target);
    // A jpg, in upper or lower case, is copied byte for byte and loses no quality to a second
    // compression. Other suffixes, jpeg included, are decoded and encoded again.
    if (QFileInfo(sourceFile).suffix().toLower() == QLatin1String("jpg")) {
        QFile in(sourceFile);
        if (!in.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("无法读取图片文件：") + sourceFile);
        out.write(in.readAll());
    } else {
        const QImage image(sourceFile);
        if (image.isNull())
            return fail(QStringLiteral("无法读取图片文件：") + sourceFile);
        QImageWriter writer(&out, "jpeg");
        writer.setQuality(85);
        if (!writer.write(image))
            return fail(QStringLiteral("无法保存照片文件：") + target);
    }
    // Also catches a failed write from the copy above: QSaveFile remembers the error and commit
    // then returns false.
    if (!out.commit())
        return fail(QStringLiteral("无法保存照片文件：") + target);
    return true;
}

void removeGoodsPicture(const QString& gSn)
{
    // For a goods without a picture the removal simply fails, and nothing needs to be told.
    QFile::remove(goodsPicturePath(gSn));
}
