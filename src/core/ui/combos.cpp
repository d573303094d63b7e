/*
 * Fills combo boxes from master tables and answers single-value lookups for document windows. The
 * fillers go through readRows, which copies the wanted columns out of the shared scratch query and
 * releases it before items are added. Coded items are written by addComboSn and read back by
 * getComboSn and findComboSn, all relying on the same item role. The lookups mostly treat an empty
 * text as "no value" and then fall back to another query or a fixed default.
 */
#include "core/ui/combos.h"
#include "core/ui/jsfs.h"

#include <QComboBox>
#include <QSet>
#include <QSqlRecord>
#include <QVariant>

#include <vector>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/rights.h"
#include "core/sysvars.h"

namespace {

double numberOf(const QString& text, const char* what)
{
    bool ok = false;
    const double n = text.toDouble(&ok);
    if (!ok)
        throw NumberError(QStringLiteral("%1“%2”不是数字！").arg(QString::fromUtf8(what), text));
    return n;
}

// A blank order yields no clause at all, since a bare "order by" would be a syntax error.
QString orderClause(const QString& orderBy)
{
    return orderBy.trimmed().isEmpty() ? QString() : QStringLiteral(" order by ") + orderBy;
}

// Reads the named fields of every row through the scratch query and lets it go before the box is
// touched, so nothing the box triggers can run into a half-read QueryTmp.
std::vector<QStringList> readRows(const QString& sql, const QStringList& fields, const QVariantList& params = {})
{
    QSqlQuery& q = dm()->QueryTmp();
    openQuery(q, sql, params);
    std::vector<QStringList> rows;
    QList<int> at;
    const QSqlRecord rec = q.record();
    // Columns are resolved before any row is read, so a wrong field name fails even on an empty
    // table. The query is finished before the throw, so the scratch query is not left open.
    for (const QString& f : fields) {
        const int i = rec.indexOf(f);
        if (i < 0) {
            q.finish();
            throw DbError(QStringLiteral("字段不存在：") + f, sql);
        }
        at << i;
    }
    while (q.next()) {
        QStringList row;
        for (int i : at)
            row << sqlText(q.value(i));
        rows.push_back(row);
    }
    q.finish();
    return rows;
}

// The box is cleared before the read, so if the read throws it is left empty and without the
// leading items.
void fillPlain(QComboBox* box, const QString& table, const QString& field, const QString& orderBy,
               const QStringList& leading)
{
    box->clear();
    const auto rows = readRows(QStringLiteral("select * from ") + sqlIdent(table) + orderClause(orderBy), {sqlIdent(field)});
    box->addItems(leading);
    for (const QStringList& row : rows)
        box->addItem(row.at(0));
}

// Common body of the coded fillers. `where` carries its own keyword and is only set off by a
// space, and `params` must match its placeholders in order. Either caption adds an item with the
// "all" code, before or after the rows, and an empty caption adds none.
void fillCoded(QComboBox* box, const QString& table, const QString& nameField, const QString& codeField,
               const QString& where, const QString& orderBy, const QVariantList& params, const QString& firstCaption,
               const QString& lastCaption)
{
    box->clear();
    const auto rows = readRows(QStringLiteral("select * from ") + sqlIdent(table) + (where.isEmpty() ? QString() : QLatin1Char(' ') + where)
                                   + orderClause(orderBy),
                               {sqlIdent(nameField), sqlIdent(codeField)}, params);
    if (!firstCaption.isEmpty())
        addComboSn(box, firstCaption, kComboAllSn);
    for (const QStringList& row : rows)
        addComboSn(box, row.at(0), row.at(1));
    if (!lastCaption.isEmpty())
        addComboSn(box, lastCaption, kComboAllSn);
}

// The first non-empty value of the alternatives, tried in order.
QString firstOf(std::initializer_list<std::pair<const char*, QVariantList>> queries)
{
    // An empty value counts as a miss just like a missing row, so a default record with a blank
    // field falls through to the next query. Later queries run only when needed.
    for (const auto& [sql, params] : queries) {
        const QString v = getSqlValue(QString::fromUtf8(sql), params);
        if (!v.isEmpty())
            return v;
    }
    return {};
}

}  // namespace

void addComboSn(QComboBox* box, const QString& text, const QString& code)
{
    // addItem stores its second argument under Qt::UserRole, the value of kComboSnRole; changing
    // that constant means changing this call too.
    box->addItem(text, code);
}

QString getComboSn(const QComboBox* box, int index)
{
    // Items added by the plain fillers carry no code, so they give the empty text here.
    return box->itemData(index, kComboSnRole).toString();
}

int findComboSn(const QComboBox* box, const QString& code)
{
    // Codes are stored and compared as text, so "01" does not match "1".
    return box->findData(code, kComboSnRole, Qt::MatchExactly);
}

void fillComboBox(QComboBox* box, const QString& table, const QString& field, const QString& orderBy,
                  const QString& blankFlag, const QString& firstItem)
{
    QStringList leading;
    if (blankFlag == QLatin1String("1"))
        leading << QString();
    if (!firstItem.isEmpty())
        leading << firstItem;
    fillPlain(box, table, field, orderBy, leading);
}

void fillCxComboBox(QComboBox* box, const QString& table, const QString& field, const QString& orderBy,
                    const QString& blankFlag, const QString& firstItem)
{
    QStringList leading;
    if (!firstItem.isEmpty())
        leading << firstItem;
    if (blankFlag == QLatin1String("1"))
        leading << QString();
    fillPlain(box, table, field, orderBy, leading);
}

void fillComboSn(QComboBox* box, const QString& table, const QString& nameField, const QString& codeField,
                 const QString& orderBy, const QString& allCaption)
{
    fillCoded(box, table, nameField, codeField, {}, orderBy, {}, allCaption, {});
}

void fillComboSnAll(QComboBox* box, const QString& table, const QString& nameField, const QString& codeField,
                    const QString& orderBy, const QString& where, const QString& allCaption, const QVariantList& params)
{
    fillCoded(box, table, nameField, codeField, where, orderBy, params, allCaption, {});
}

void fillComboSnWhere(QComboBox* box, const QString& table, const QString& nameField, const QString& codeField,
                      const QString& orderBy, const QString& where, const QString& allCaption, const QVariantList& params)
{
    // Without a condition the caption is dropped, so the box then has no "all" item.
    fillCoded(box, table, nameField, codeField, where, orderBy, params, {},
              where.trimmed().isEmpty() ? QString() : allCaption);
}

void fillOperatorWarehouses(QComboBox* box, const QString& allCaption)
{
    QVariantList params;
    // The condition appends its values to `params`, so it must be built before the fill. An empty
    // condition means no restriction, and only then is the "all" item offered; a restricted
    // operator sees just the bound warehouses.
    const QString bound = boundWarehouseCondition(QStringLiteral("ck_asn"), params);
    fillCoded(box, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
              bound.isEmpty() ? QString() : QStringLiteral("where ") + bound, QStringLiteral("id"), params,
              bound.isEmpty() ? allCaption : QString(), {});
}

void setYwyCombo(QComboBox* box, const QString& customerSn, const QString& nameField, const QString& codeField,
                 const QString& allCaption)
{
    box->clear();
    // The customer's staff list is codes each followed by a comma.
    const QString list = getSqlValue(QStringLiteral("select kh_usn from jxc_khxx where kh_sn=?"), {customerSn});
    // Splitting skips the empty part after the last comma, and trimming lets codes match despite
    // spaces around them.
    QSet<QString> listed;
    for (const QString& sn : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        listed.insert(sn.trimmed());
    const auto rows = readRows(QStringLiteral("select * from jxc_user order by u_sn"),
                               {sqlIdent(nameField), sqlIdent(codeField), QStringLiteral("u_sn")});
    // Two passes over the same rows put the customer's staff first and keep code order within each
    // group. With the list "003,001," and staff 001, 002, 003 the box shows 001, 003, 002. An
    // unknown customer gives an empty list and plain code order.
    for (bool wanted : {true, false})
        for (const QStringList& row : rows)
            if (listed.contains(row.at(2)) == wanted)
                addComboSn(box, row.at(0), row.at(1));
    if (!allCaption.isEmpty())
        addComboSn(box, allCaption, kComboAllSn);
    box->setCurrentIndex(0);
}

// Order matters here, because setJsfsCombo derives each code from the position in this list. A
// side other than "cg" or "xs" gets only the first mode.
QStringList jsfsTexts(const QString& side)
{
    QStringList texts{QStringLiteral("按实付款结算")};
    if (side == QLatin1String("cg"))
        texts << QStringLiteral("余款记入应付帐");
    else if (side == QLatin1String("xs"))
        texts << QStringLiteral("余款记入应收帐");
    return texts;
}

void setJsfsCombo(QComboBox* box, const QString& side)
{
    box->clear();
    const QStringList texts = jsfsTexts(side);
    for (int i = 0; i < texts.size(); ++i)
        addComboSn(box, texts.at(i), QString::number(i + 1));
}

void setDwCombo(QComboBox* box, const QString& goodsSn)
{
    box->clear();
    // dsort exists only for ordering: 1 keeps the base unit ahead of the extra units, which get 2
    // and are then sorted by name.
    QString sql = QStringLiteral("select * from (select dw_name,1 as dsort from jxc_goods where g_sn=?");
    QVariantList params{goodsSn};
    if (isTrue(csFzdw)) {
        sql += QStringLiteral(" union select dw_name,2 as dsort from jxc_goodsdw where g_sn=?");
        params << goodsSn;
    }
    sql += QStringLiteral(") derivedtbl order by dsort, dw_name");
    for (const QStringList& row : readRows(sql, {QStringLiteral("dw_name")}, params))
        box->addItem(row.at(0));
}

// The flagged supplier wins, and among several flagged ones the lowest id; with none flagged, the
// lowest id that is not forbidden is used. getDefaultGhsName uses the same conditions and order,
// and the two must stay alike to describe one supplier.
QString getDefaultGhsSn()
{
    return firstOf({{"select ghs_sn from jxc_ghsxx where ghs_default<>0 and ghs_forbid=0 order by id limit 1", {}},
                    {"select ghs_sn from jxc_ghsxx where ghs_forbid=0 order by id limit 1", {}}});
}

QString getDefaultGhsName()
{
    return firstOf({{"select ghs_name from jxc_ghsxx where ghs_default<>0 and ghs_forbid=0 order by id limit 1", {}},
                    {"select ghs_name from jxc_ghsxx where ghs_forbid=0 order by id limit 1", {}}});
}

QString getDefaultKhSn()
{
    return firstOf({{"select kh_sn from jxc_khxx where kh_default<>0 and kh_forbid=0 order by id limit 1", {}},
                    {"select kh_sn from jxc_khxx where kh_forbid=0 order by id limit 1", {}}});
}

QString getDefaultKhName()
{
    return firstOf({{"select kh_name from jxc_khxx where kh_default<>0 and kh_forbid=0 order by id limit 1", {}},
                    {"select kh_name from jxc_khxx where kh_forbid=0 order by id limit 1", {}}});
}

QString getDefaultCkName()
{
    return firstOf({{"select ck_name from jxc_ckxx where ck_default<>0 order by id limit 1", {}},
                    {"select ck_name from jxc_ckxx order by id limit 1", {}}});
}

QString getDefaultUser()
{
    return getSqlValue(QStringLiteral("select u_name from jxc_user order by id limit 1"));
}

QString getKhType(const QString& khSn)
{
    const QString type = getSqlValue(QStringLiteral("select kt_sn from jxc_khxx where kh_sn=? limit 1"), {khSn});
    // A missing customer and a customer with a blank type both end up here as an empty text.
    return type.isEmpty() ? QStringLiteral("1000") : type;
}

QString getKhsj(const QString& khSn, const QString& goodsSn)
{
    const QString last = getSqlValue(
        QStringLiteral("select a.ls_dj from jxc_lsxssp a, jxc_lsxsd b, jxc_goods c where a.gl_djh=b.gl_djh and "
                       "a.g_sn=c.g_sn and a.dw_name=c.dw_name and b.ls_status=1 and b.kh_sn=? and a.g_sn=? "
                       "order by a.id desc limit 1"),
        {khSn, goodsSn});
    if (!last.isEmpty())
        return last;
    // Type 1000 prices at g_sj, 1001 to 1005 at g_sj1 to g_sj5 by their fourth digit; a type that
    // names no price column takes the retail price instead of failing the line.
    const QString type = getSqlValue(QStringLiteral("select kt_sn from jxc_khxx where kh_sn=?"), {khSn});
    // Starts at the retail column and is changed only for a recognised type: "1003" has '3' as its
    // fourth character and gives g_sj3, while "1007" or an empty type stays at g_lsj. The column
    // name is thus built from fixed text and one checked digit.
    QString column = QStringLiteral("g_lsj");
    if (type == QLatin1String("1000"))
        column = QStringLiteral("g_sj");
    else if (type.size() >= 4 && type.at(3) >= u'1' && type.at(3) <= u'5')
        column = QStringLiteral("g_sj") + type.at(3);
    const QString price = getSqlValue(QStringLiteral("select ") + column + QStringLiteral(" from jxc_goods where g_sn=?"), {goodsSn});
    return price.isEmpty() ? QStringLiteral("0") : price;
}

QString getKcsl(const QString& ckSn, const QString& goodsSn)
{
    const QString sl = getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {goodsSn, ckSn});
    return sl.isEmpty() ? QStringLiteral("0") : sl;
}

double getCbj(const QString& goodsSn, const QString& ckSn)
{
    // A stock row with an empty cost falls back to g_jj like a missing row, but a stored zero is a
    // value and is returned as the cost.
    const QString cbj = firstOf({{"select kc_cbj from jxc_kcsp where ck_sn=? and g_sn=?", {ckSn, goodsSn}},
                                 {"select g_jj from jxc_goods where g_sn=?", {goodsSn}}});
    return cbj.isEmpty() ? 0.0 : numberOf(cbj, "成本价");
}

double getZhxs(const QString& goodsSn, const QString& unit)
{
    // The base unit normally has no row in this table, so the empty result and its factor of 1 are
    // the ordinary case.
    const QString zhxs = getSqlValue(QStringLiteral("select g_zhxs from jxc_goodsdw where g_sn=? and dw_name=?"), {goodsSn, unit});
    return zhxs.isEmpty() ? 1.0 : numberOf(zhxs, "换算系数");
}

QString getSptm(const QString& goodsSn, const QString& unit)
{
    if (!isTrue(csFzdw))
        return getSqlValue(QStringLiteral("select g_sptm from jxc_goods where g_sn=?"), {goodsSn});
    // Tried from the most specific source to the least; a blank barcode on the unit does not end
    // the search.
    return firstOf({{"select g_sptm from jxc_goodsdw where g_sn=? and dw_name=?", {goodsSn, unit}},
                    {"select g_sptm from jxc_goods where g_sn=?", {goodsSn}},
                    {"select g_sptm from jxc_goodstm where g_sn=?", {goodsSn}}});
}

QString getHlSn(double points)
{
    // Overlapping ranges: the lowest id wins, as in the member dialogs.
    return getSqlValue(QStringLiteral("select hl_sn from jxc_hyfl where hl_jfxx<=? and hl_jfsx>=? order by id limit 1"), {points, points});
}

QString getImportFieldId(const QString& fieldName, const QString& tableName)
{
    return getSqlValue(QStringLiteral("select i_fieldid from jxc_import where i_tablename=? and i_fieldname=?"),
                       {tableName, fieldName});
}

bool hasRecord(const QString& table, const QString& field, const QString& condition, const QVariantList& params)
{
    // Tests the value and not the row: a matching row whose field is null or empty counts as no
    // record, so pass a field that is always filled.
    return !getSqlValue(QStringLiteral("select ") + sqlIdent(field) + QStringLiteral(" from ") + sqlIdent(table)
                            + QLatin1Char(' ') + condition + QStringLiteral(" limit 1"),
                        params)
                .isEmpty();
}

void addZone(const QString& name)
{
    if (name.isEmpty())
        return;
    // Looked up and added under the code lock, so two workstations cannot add one region twice.
    saveWithNewSn(QStringLiteral("jxc_zone"), QStringLiteral("z_sn"), [&](const QString& sn) {
        // Returning here leaves the lambda without an insert, so a name that already exists adds
        // no second row.
        if (!getSqlValue(QStringLiteral("select z_name from jxc_zone where z_name=?"), {name}).isEmpty())
            return;
        insertRow(QStringLiteral("jxc_zone"), {{QStringLiteral("z_sn"), sn},
                                               {QStringLiteral("z_name"), name},
                                               {QStringLiteral("z_jm"), getJm(name)},
                                               {QStringLiteral("z_default"), 0}});
    });
}
