#include <QDate>
#include <QVariant>

#include <algorithm>
#include <array>
#include <limits>

#include "core/ui/columnedit.h"
#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/sysvars.h"
#include "platform/textwidth.h"

namespace {

constexpr int kDjhLength = 13;       // two letters, yymmdd, five-digit serial
constexpr int kStemLength = 8;
constexpr int kSerialFloor = 10000;  // smaller stored serials count as none
constexpr int kLastSerial = 99999;
constexpr int kSaveAttempts = 5;

bool isIdentifier(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'))
            return false;
    }
    return true;
}

bool isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// SQL test that a text expression is made of decimal digits only. Both engines know replace,
// neither shares a pattern syntax with the other.
QString digitsOnlySql(const QString& expr)
{
    QString stripped = expr;
    for (char d = '0'; d <= '9'; ++d)
        stripped = QStringLiteral("replace(") + stripped + QStringLiteral(",'") + QLatin1Char(d) + QStringLiteral("','')");
    return QStringLiteral("(length(") + expr + QStringLiteral(")>0 and ") + stripped + QStringLiteral("='')");
}

bool exists(const QString& table, const QString& column, const QString& value, const QString& andWhere = {},
            const QVariantList& more = {})
{
    QVariantList params{value};
    params += more;
    QVariant v = getSqlVariant(QStringLiteral("select 1 from ") + sqlIdent(table) + QStringLiteral(" where ") + sqlIdent(column)
                                   + QStringLiteral("=?") + andWhere + QStringLiteral(" limit 1"),
                               params);
    return v.isValid();
}

// ---- locks and the save loop ----

qint64 lockKey(const QString& name)
{
    // FNV-1a: the same on every workstation and every run, unlike qHash.
    quint64 h = 14695981039346656037ULL;
    for (char c : name.toUtf8()) {
        h ^= static_cast<quint8>(c);
        h *= 1099511628211ULL;
    }
    return static_cast<qint64>(h);
}

void lockDrawing(const QString& name)
{
    SqlDialect::lockUntilCommit(dm()->ADOConn(), lockKey(name));
}

// Draws a value and writes with it in one transaction under the named lock. When the write fails
// and the value turns out to be stored by someone else meanwhile (a writer that did not take the
// lock), the whole transaction runs again with a fresh value.
QString drawAndSave(const QString& lockName, const std::function<QString()>& draw,
                    const std::function<void(const QString&)>& write,
                    const std::function<bool(const QString&)>& takenNow)
{
    const bool joined = inTransaction();
    for (int attempt = 1;; ++attempt) {
        QString value;
        try {
            runInTransaction([&] {
                lockDrawing(lockName);
                value = draw();
                write(value);
            });
            return value;
        } catch (const NumberError&) {
            throw;
        } catch (const DbError&) {
            // A joined transaction is the caller's to roll back; an aborted one cannot go on.
            if (joined || value.isEmpty() || attempt >= kSaveAttempts || !takenNow(value))
                throw;
        }
    }
}

// ---- master codes ----

using Fetch = QString (*)(const QString&, const QVariantList&);

// Greatest code by number, not by text: "10000" beats "9999", so a list that grows past four
// digits keeps counting instead of drawing "10000" again and again. Codes that are not numbers
// are left out; they cannot collide with drawn ones.
QString nextSn(Fetch fetch, const QString& table, const QString& column)
{
    const QString c = sqlIdent(column);
    const QString trimmed = QStringLiteral("ltrim(") + c + QStringLiteral(",'0')");
    const QString greatest = fetch(QStringLiteral("select ") + c + QStringLiteral(" from ") + sqlIdent(table)
                                       + QStringLiteral(" where ") + c + QStringLiteral(" is not null and ")
                                       + digitsOnlySql(c) + QStringLiteral(" order by length(") + trimmed
                                       + QStringLiteral(") desc, ") + trimmed + QStringLiteral(" desc limit 1"),
                                   {});
    if (greatest.isEmpty())
        return QStringLiteral("100001");
    bool ok = false;
    const qint64 n = greatest.toLongLong(&ok);
    if (!ok || n == std::numeric_limits<qint64>::max())
        throw NumberError(QStringLiteral("编号“%1”过长，无法生成新编号！").arg(greatest));
    return QString::number(n + 1);
}

// ---- document numbers ----

void checkPrefix(const QString& prefix)
{
    // The serial sits at fixed positions 9 to 13, so the prefix must be two characters.
    if (prefix.size() != 2 || !prefix.at(0).isUpper() || !prefix.at(1).isUpper() || prefix.at(0).unicode() > 127
        || prefix.at(1).unicode() > 127)
        throw NumberError(QStringLiteral("单据前缀不正确：") + prefix);
}

QDate readDate(const QString& text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw NumberError(QStringLiteral("开单日期不正确：") + text);
    return date;
}

QString stemOf(const QString& prefix, const QDate& date)
{
    return prefix + date.toString(QStringLiteral("yyMMdd"));
}

// Prefixes that documents of two tables carry, with both tables: a number drawn for either counts
// the other's too, so one number names one document and opens as it. The tables number by gl_djh.
struct SharedPrefix {
    const char* prefix;
    std::array<const char*, 2> tables;
};
constexpr SharedPrefix kSharedPrefixes[] = {
    {"CK", {"jxc_ckd", "jxc_crk"}},         // outbound document, the till's cash-out
    {"XZ", {"jxc_xsthtzd", "jxc_xjyh"}},    // customer return notice, account transfer
    {"CP", {"jxc_cgplan", "jxc_fpdjb"}},    // purchase plan, supplier invoice
    {"YF", {"jxc_ysyfk", "jxc_ysyfk_dj"}},  // payables and receivables with their documents
    {"FK", {"jxc_ysyfk", "jxc_ysyfk_dj"}},
    {"YS", {"jxc_ysyfk", "jxc_ysyfk_dj"}},
    {"SK", {"jxc_ysyfk", "jxc_ysyfk_dj"}},
};

// Tables besides `table` whose gl_djh numbers of the prefix a drawing over `table` must pass over.
QStringList extraDjhTables(const QString& prefix, const QString& table = {})
{
    QStringList tables;
    if (const DocKind* kind = kindByPrefix(prefix))
        tables = kind->sharedNumbers;
    for (const SharedPrefix& shared : kSharedPrefixes)
        if (prefix == QLatin1String(shared.prefix))
            for (const char* t : shared.tables)
                if (table != QLatin1String(t) && !tables.contains(QLatin1String(t)))
                    tables.append(QLatin1String(t));
    return tables;
}

// Only well-formed numbers of the stem count: a short or malformed one that sorts high would
// otherwise hide the real greatest and the next draw would repeat a number.
QString greatestDjh(const QString& table, const QString& column, const QString& stem)
{
    const QString c = sqlIdent(column);
    // A range, not a LIKE: PostgreSQL walks the number's index for a range under any collation,
    // where a bound LIKE pattern reads the whole table.
    return getSqlValue(QStringLiteral("select max(") + c + QStringLiteral(") from ") + sqlIdent(table)
                           + QStringLiteral(" where ") + c + QStringLiteral(">=? and ") + c + QStringLiteral("<=? and substr(") + c
                           + QStringLiteral(",1,8)=? and length(") + c + QStringLiteral(")=13 and ")
                           + digitsOnlySql(QStringLiteral("substr(") + c + QStringLiteral(",9,5)")),
                       {QString(stem + QStringLiteral("00000")), QString(stem + QStringLiteral("99999")), stem});
}

QString nextDjh(const QString& stem, const QList<QPair<QString, QString>>& sources)
{
    QString greatest;
    for (const auto& [table, column] : sources) {
        const QString g = greatestDjh(table, column, stem);
        if (g > greatest)
            greatest = g;
    }
    if (greatest.isEmpty())
        return stem + QString::number(kSerialFloor + 1);
    const int serial = std::max(greatest.mid(kStemLength, 5).toInt(), kSerialFloor);
    if (serial >= kLastSerial)
        throw NumberError(QStringLiteral("单据号 %1 当日的序号已用完（最大 %2），请改用其他开单日期！")
                              .arg(stem)
                              .arg(kLastSerial));
    return stem + QString::number(serial + 1);
}

QList<QPair<QString, QString>> djhSources(const QString& table, const QString& column, const QString& prefix)
{
    QList<QPair<QString, QString>> sources{{table, column}};
    for (const QString& extra : extraDjhTables(prefix, table))
        sources.append({extra, QStringLiteral("gl_djh")});
    return sources;
}

// ---- goods codes ----

constexpr const char* kGoodsSnLock = "goods:g_sn";
constexpr const char* kGoodsClassLock = "goodsclass";

QString classField(const char* field, int node)
{
    return getSqlValue(QStringLiteral("select ") + QLatin1String(field) + QStringLiteral(" from jxc_goodsclass where gc_cid=?"),
                       {node});
}

[[noreturn]] void noSuchClass(int node)
{
    throw DbError(QStringLiteral("商品类别不存在（节点 %1）").arg(node));
}

}  // namespace

const QString& sqlIdent(const QString& name)
{
    if (!isIdentifier(name))
        throw DbError(QStringLiteral("表名或字段名不正确：") + name);
    return name;
}

QString getNewSn(const QString& table, const QString& column)
{
    return nextSn(&getSqlValue, table, column);
}

QString getNewSnZT(const QString& table, const QString& column)
{
    return nextSn(&getSqlValueZT, table, column);
}

QString getNewDjh(const QString& table, const QString& column, const QString& prefix)
{
    checkPrefix(prefix);
    return nextDjh(stemOf(prefix, QDate::currentDate()), djhSources(table, column, prefix));
}

QString getNewDjhByDate(const QString& table, const QString& column, const QString& prefix, const QString& date)
{
    checkPrefix(prefix);
    return nextDjh(stemOf(prefix, readDate(date)), djhSources(table, column, prefix));
}

bool isDjhUsed(const QString& table, const QString& column, const QString& number)
{
    // Another operator's lines take the number even where this operator's lines are under it too:
    // a document saved under it would carry them off.
    if (exists(table, column, number, QStringLiteral(" and coalesce(a_name,'')<>?"), {adminName}))
        return true;
    for (const QString& shared : extraDjhTables(number.left(2), table))
        if (exists(shared, QStringLiteral("gl_djh"), number))
            return true;
    return false;
}

QString getNewGcSn(int node)
{
    const QString parent = classField("gc_pid", node);
    if (parent.isEmpty())
        noSuchClass(node);
    if (parent == QLatin1String("1")) {
        const QString greatest = getSqlValue(QStringLiteral("select max(gc_sn) from jxc_goodsclass where length(gc_sn)=4"));
        if (greatest.isEmpty())
            return QStringLiteral("1000");
        bool ok = false;
        const int n = greatest.toInt(&ok);
        if (!ok)
            throw NumberError(QStringLiteral("类别编号“%1”不是数字，无法生成新编号！").arg(greatest));
        // A fifth digit would make the code invisible to the next draw, which would repeat it.
        if (n >= 9999)
            throw NumberError(QStringLiteral("一级商品类别已满，不能再增加！"));
        return QString::number(n + 1);
    }
    const QString parentSn = classField("gc_sn", parent.toInt());
    const QString greatest = getSqlValue(
        QStringLiteral("select max(gc_sn) from jxc_goodsclass where substr(gc_sn,1,?)=? and length(gc_sn)=?"),
        {parentSn.size(), parentSn, parentSn.size() + 3});
    if (greatest.isEmpty())
        return parentSn + QStringLiteral("100");
    bool ok = false;
    const int serial = greatest.right(3).toInt(&ok);
    if (!ok)
        throw NumberError(QStringLiteral("类别编号“%1”不是数字，无法生成新编号！").arg(greatest));
    if (serial >= 999)
        throw NumberError(QStringLiteral("类别“%1”下的子类别已满，不能再增加！").arg(parentSn));
    return greatest.left(greatest.size() - 3) + QString::number(serial + 1);
}

namespace {
// Class names are 64 wide and their mnemonic codes 32.
QString classJm(const QString& name)
{
    return cutToWidth(getJm(name), columnWidth(QStringLiteral("jxc_goodsclass"), QStringLiteral("gc_jm")));
}
}  // namespace

QString setNewGoodsClass(int node)
{
    QString code;
    runInTransaction([&] {
        lockDrawing(QLatin1String(kGoodsClassLock));
        const QVariant name = getSqlVariant(QStringLiteral("select gc_name from jxc_goodsclass where gc_cid=?"), {node});
        if (!name.isValid())
            noSuchClass(node);
        code = getNewGcSn(node);
        execSql(QStringLiteral("update jxc_goodsclass set gc_jm=?, gc_sn=? where gc_cid=?"),
                {classJm(name.toString()), code, node});
    });
    return code;
}

void renameGoodsClass(int node, const QString& name)
{
    if (execSql(QStringLiteral("update jxc_goodsclass set gc_name=?, gc_jm=? where gc_cid=?"), {name, classJm(name), node}) == 0)
        noSuchClass(node);
}

int addGoodsClass(int parentNode, const QString& name)
{
    int node = 0;
    runInTransaction([&] {
        lockDrawing(QLatin1String(kGoodsClassLock));
        if (classField("gc_cid", parentNode).isEmpty())
            noSuchClass(parentNode);
        node = getSqlValue(QStringLiteral("select max(gc_cid) from jxc_goodsclass")).toInt() + 1;
        // Node 20 would share its goods codes' first digits with node 2, and so on.
        if (node > 10 && node % 10 == 0)
            ++node;
        insertRow(QStringLiteral("jxc_goodsclass"), {{QStringLiteral("gc_name"), name},
                                                     {QStringLiteral("gc_pid"), parentNode},
                                                     {QStringLiteral("gc_cid"), node},
                                                     {QStringLiteral("gc_sn"), QString()},
                                                     {QStringLiteral("gc_jm"), QString()}});
        setNewGoodsClass(node);
    });
    return node;
}

QString getNewGoodsSn(int node)
{
    const QString digits = QString::number(node);
    const QString greatest = getSqlValue(QStringLiteral("select max(g_sn) from jxc_goods where length(g_sn)=8 and substr(g_sn,1,?)=? and ")
                                             + digitsOnlySql(QStringLiteral("g_sn")),
                                         {digits.size(), digits});
    if (!greatest.isEmpty()) {
        const qint64 next = greatest.toLongLong() + 1;
        // A ninth digit would drop the code out of the next draw, which would repeat it.
        if (next > 99999999)
            throw NumberError(QStringLiteral("该类别的商品编号已用完，请在其他类别下增加商品！"));
        return QString::number(next);
    }
    return QString(digits + QStringLiteral("000000")).left(7) + QLatin1Char('1');
}

QString getNewHyBh(const QString& table, const QString& column)
{
    const QString c = sqlIdent(column);
    const QString tail = QStringLiteral("substr(") + c + QStringLiteral(",3)");
    const QString trimmed = QStringLiteral("ltrim(") + tail + QStringLiteral(",'0')");
    // Greatest by number, as for master codes: a short card such as HY99 must not hide HY100041.
    const QString greatest = getSqlValue(QStringLiteral("select ") + c + QStringLiteral(" from ") + sqlIdent(table)
                                         + QStringLiteral(" where substr(") + c + QStringLiteral(",1,2)='HY' and length(")
                                         + c + QStringLiteral(")<=12 and ") + digitsOnlySql(tail)
                                         + QStringLiteral(" order by length(") + trimmed + QStringLiteral(") desc, ")
                                         + trimmed + QStringLiteral(" desc limit 1"));
    if (greatest.isEmpty())
        return QStringLiteral("HY100001");
    const qint64 next = greatest.mid(2).toLongLong() + 1;
    if (next > 9999999999LL)
        throw NumberError(QStringLiteral("会员卡号已用完，无法生成新卡号！"));
    return QStringLiteral("HY") + QString::number(next);
}

QString saveWithNewDjh(const DjhTarget& target, const std::function<void(const QString& djh)>& write)
{
    sqlIdent(target.table);
    sqlIdent(target.column);
    const QString lineColumn = target.lineColumn.isEmpty() ? target.column : target.lineColumn;
    if (!target.lineTable.isEmpty()) {
        sqlIdent(target.lineTable);
        sqlIdent(lineColumn);
    }
    checkPrefix(target.prefix);
    const QString stem = stemOf(target.prefix, target.date.isEmpty() ? QDate::currentDate() : readDate(target.date));

    auto sources = djhSources(target.table, target.column, target.prefix);
    if (!target.lineTable.isEmpty())
        sources.append({target.lineTable, lineColumn});

    const QString own = target.lineTable.isEmpty() ? QString() : target.ownLines;

    // The number the window showed stays when nobody else stored it or typed lines under it.
    auto currentIsFree = [&] {
        const QString& cur = target.current;
        if (cur.size() != kDjhLength || !cur.startsWith(stem) || !isDigits(cur.mid(kStemLength)))
            return false;
        if (exists(target.table, target.column, cur))
            return false;
        for (const QString& extra : extraDjhTables(target.prefix, target.table))
            if (exists(extra, QStringLiteral("gl_djh"), cur))
                return false;
        if (target.lineTable.isEmpty())
            return true;
        // The operator's lines another program keeps under the number are not the writer's to take.
        return !isDjhUsed(target.lineTable, lineColumn, cur)
               && (own.isEmpty()
                   || !exists(target.lineTable, lineColumn, cur, QStringLiteral(" and not (") + own + QLatin1Char(')'), target.ownValues));
    };

    return drawAndSave(
        QStringLiteral("djh:") + stem,
        [&] { return currentIsFree() ? target.current : nextDjh(stem, sources); },
        [&](const QString& djh) {
            if (!target.lineTable.isEmpty() && !target.current.isEmpty() && djh != target.current)
                execSql(QStringLiteral("update ") + target.lineTable + QStringLiteral(" set ") + lineColumn
                            + QStringLiteral("=? where ") + lineColumn + QStringLiteral("=? and a_name=?")
                            + (own.isEmpty() ? QString() : QStringLiteral(" and (") + own + QLatin1Char(')')),
                        QVariantList{djh, target.current, adminName} + (own.isEmpty() ? QVariantList() : target.ownValues));
            write(djh);
        },
        [&](const QString& djh) { return exists(target.table, target.column, djh); });
}

QString saveWithNewSn(const QString& table, const QString& column, const std::function<void(const QString& sn)>& write)
{
    sqlIdent(table);
    sqlIdent(column);
    return drawAndSave(
        QStringLiteral("sn:") + table + QLatin1Char('.') + column, [&] { return getNewSn(table, column); }, write,
        [&](const QString& sn) { return exists(table, column, sn); });
}

QString insertWithNewSn(const QString& table, const QString& column, const QVariantMap& values)
{
    return saveWithNewSn(table, column, [&](const QString& sn) {
        QVariantMap row = values;
        row.insert(column, sn);
        insertRow(table, row);
    });
}

QString saveWithNewGoodsSn(int node, const std::function<void(const QString& gSn)>& write)
{
    return drawAndSave(
        QLatin1String(kGoodsSnLock), [&] { return getNewGoodsSn(node); }, write,
        [&](const QString& sn) { return exists(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), sn); });
}

QString saveWithNewHyBh(const QString& table, const QString& column, const std::function<void(const QString& hyBh)>& write)
{
    sqlIdent(table);
    sqlIdent(column);
    return drawAndSave(
        QStringLiteral("hybh:") + table + QLatin1Char('.') + column, [&] { return getNewHyBh(table, column); }, write,
        [&](const QString& bh) { return exists(table, column, bh); });
}

void lockDjhDrawing(const QString& prefix, const QString& date)
{
    checkPrefix(prefix);
    lockDrawing(QStringLiteral("djh:") + stemOf(prefix, date.isEmpty() ? QDate::currentDate() : readDate(date)));
}

qint64 djhLockKey(const QString& prefix, const QString& date)
{
    checkPrefix(prefix);
    return lockKey(QStringLiteral("djh:") + stemOf(prefix, date.isEmpty() ? QDate::currentDate() : readDate(date)));
}

qint64 snLockKey(const QString& table, const QString& column)
{
    return lockKey(QStringLiteral("sn:") + sqlIdent(table) + QLatin1Char('.') + sqlIdent(column));
}
