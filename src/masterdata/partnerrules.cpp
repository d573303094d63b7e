/*
 * Holds the database rules behind warehouses, regions, suppliers, salesmen and customers: what may
 * be saved, renamed, copied or deleted. The save and delete functions return an empty text on
 * success or the message to show, while a record found missing during an update raises DbError. A
 * save checks the input, then inserts the row under a new code or updates it, inside a
 * transaction. Other tables keep copies of names, so renaming a warehouse, supplier, customer or
 * customer type updates those copies in the same transaction. A delete runs its refusal check and
 * the delete statement in one transaction too.
 */
#include "masterdata/partnerrules.h"

#include <QDateTime>
#include <QSet>
#include <cmath>

#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/textwidth.h"
#include "core/rounding.h"

namespace {

// An invalid date gives an empty text.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// "?,?,?" for an IN list of n values.
QString marks(qsizetype n)
{
    // The count must equal the number of values bound for the list; the callers here pass fixed
    // lists of two, three or four kinds.
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// Keeps the order of the texts, so the result can be appended after the parameters that come
// before the IN list.
QVariantList asParams(const QStringList& values)
{
    QVariantList params;
    for (const QString& v : values)
        params << v;
    return params;
}

// A row exists for the statement (a select of one column with LIMIT 1).
bool hasRow(const QString& sql, const QVariantList& params)
{
    // A null in the selected column counts as no row, so the statement should select a column that
    // is filled in the rows it looks for.
    return !getSqlVariant(sql, params).isNull();
}

// Runs the checks in the order given and stops at the first hit, so later statements are not sent
// once one table has a row.
bool anyRow(std::initializer_list<std::pair<const char*, QVariantList>> checks)
{
    for (const auto& [sql, params] : checks)
        if (hasRow(QString::fromUtf8(sql), params))
            return true;
    return false;
}

// Yes/no columns hold numbers, which the statements below compare with 0.
int flag(bool on) { return on ? 1 : 0; }

// Qt binds a null QString as SQL NULL but an empty one as '', so a null text is swapped for an
// empty one before it is bound.
QString notNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Texts are stored as '' rather than null, as every writer of these tables does: lists and
// guards compare with ''.
QVariantMap stored(QVariantMap row)
{
    // Only texts are changed; numbers keep their type. The map is taken by value, so the caller's
    // row stays as it was.
    for (auto it = row.begin(); it != row.end(); ++it)
        if (it->typeId() == QMetaType::QString)
            *it = notNull(it->toString());
    return row;
}

// "a=?,b=?" and the values, for an update of the row's columns.
QString setClause(const QVariantMap& row, QVariantList& params)
{
    // Names and values come from one pass over the map, which is sorted by key, so they always
    // match. A row with ck_name=A and ck_fzr=B gives "ck_fzr=?,ck_name=?" and the values B, A. The
    // caller appends the value of its where clause afterwards, because that placeholder stands
    // last in the statement.
    QStringList sets;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        sets << it.key() + QStringLiteral("=?");
        params << it.value();
    }
    return sets.join(QLatin1Char(','));
}

// Halves go away from zero: 1.125 becomes 1.13 and -1.125 becomes -1.13.
double round2(double v) { return roundHalfAway(v, 2); }

// Ledger rows name their partner in ghs_sn/ghs_name whichever side it is on, and supplier,
// customer and member codes all count from 100001; the kind of row tells the sides apart.
const QStringList& customerLedgerKinds()
{
    static const QStringList kinds{QStringLiteral("xs"), QStringLiteral("xt")};
    return kinds;
}
// These are values of xj_dlx in jxc_xjyh, unlike the gl_flag values above. This list and the
// supplier list below share no kind, so a journal row is renamed for one side only.
const QStringList& customerJournalKinds()
{
    static const QStringList kinds{QStringLiteral("商品销售"), QStringLiteral("顾客退货"), QStringLiteral("收款单")};
    return kinds;
}
// A journal row whose kind is in neither list keeps its partner name on a rename; a new kind of
// document has to be added to the list of its side.
const QStringList& supplierJournalKinds()
{
    static const QStringList kinds{QStringLiteral("采购进货"), QStringLiteral("采购退货"), QStringLiteral("付款单"),
                                   QStringLiteral("费用付款")};
    return kinds;
}


// Code, old name and kind must all match. The code alone could hit a supplier with the same
// number, and rows that carry some other name are left untouched.
void renameCustomerInLedgers(const QString& sn, const QString& oldName, const QString& newName)
{
    const QStringList& xsKinds = customerLedgerKinds();
    // With two kinds the statement has five placeholders, filled in the order new name, old name,
    // code, xs, xt.
    execSql(QStringLiteral("update jxc_goodslist set ghs_name=? where ghs_name=? and ghs_sn=? and gl_flag in (")
                + marks(xsKinds.size()) + QStringLiteral(")"),
            QVariantList{newName, oldName, sn} + asParams(xsKinds));
    const QStringList& kinds = customerJournalKinds();
    execSql(QStringLiteral("update jxc_xjyh set ghs_name=? where ghs_name=? and ghs_sn=? and xj_dlx in (")
                + marks(kinds.size()) + QStringLiteral(")"),
            QVariantList{newName, oldName, sn} + asParams(kinds));
}

// Runs after jxc_ckxx has been updated, so the warehouse being renamed no longer carries the old
// name itself.
void renameWarehouseInLedgers(const QString& sn, const QString& oldName, const QString& newName)
{
    execSql(QStringLiteral("update jxc_goodslist set ck_name=? where ck_name=? and ck_sn=?"), {newName, oldName, sn});
    // The journal keeps only the name. When another warehouse still carries the old name, only the
    // rows of documents that moved goods in this warehouse are this warehouse's.
    if (hasRow(QStringLiteral("select ck_sn from jxc_ckxx where ck_name=? and ck_sn<>? limit 1"), {oldName, sn}))
        execSql(QStringLiteral("update jxc_xjyh set ck_name=? where ck_name=? and gl_djh in "
                               "(select gl_djh from jxc_goodslist where ck_sn=?)"),
                {newName, oldName, sn});
    else
        execSql(QStringLiteral("update jxc_xjyh set ck_name=? where ck_name=?"), {newName, oldName});
}

// The stored name of the record, or DbError when another workstation deleted it meanwhile.
QString storedName(const QString& sql, const QString& sn, const QString& what)
{
    // An update that matches no row raises no error by itself, so reading the name first is what
    // reveals a deleted record. It also has to happen before the update, or the caller would
    // compare the new name with itself.
    const QVariant v = getSqlVariant(sql, {sn});
    if (v.isNull())
        throw DbError(what + QStringLiteral("已不存在，可能已被其他用户删除！"));
    return sqlText(v);
}

}  // namespace

// The goods ledger takes the complement of the customer kinds, so a kind other than xs and xt
// counts as the supplier's there. The journal goes the other way and renames only the four kinds
// listed for suppliers.
void renameSupplierInLedgers(const QString& sn, const QString& oldName, const QString& newName)
{
    const QStringList& xsKinds = customerLedgerKinds();
    execSql(QStringLiteral("update jxc_goodslist set ghs_name=? where ghs_name=? and ghs_sn=? and gl_flag not in (")
                + marks(xsKinds.size()) + QStringLiteral(")"),
            QVariantList{newName, oldName, sn} + asParams(xsKinds));
    const QStringList& kinds = supplierJournalKinds();
    execSql(QStringLiteral("update jxc_xjyh set ghs_name=? where ghs_name=? and ghs_sn=? and xj_dlx in (")
                + marks(kinds.size()) + QStringLiteral(")"),
            QVariantList{newName, oldName, sn} + asParams(kinds));
}

// ---- Bound lists ----

QString joinBoundList(const QStringList& items)
{
    // Each item is followed by a comma, the last one too: A and B become "A,B,", and an empty list
    // becomes an empty text. An item must not contain a comma, since splitBoundList would read it
    // as two.
    QString out;
    for (const QString& item : items)
        out += item + QLatin1Char(',');
    return out;
}

// Undoes joinBoundList. Blank parts are dropped, so the trailing comma adds no item: "A, B,,"
// gives A and B.
QStringList splitBoundList(const QString& stored)
{
    QStringList out;
    for (const QString& part : stored.split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

// Returns one tick per name, in the order of names. An entry is ticked if its code is among the
// stored codes or its name among the stored names. With names A, B, C, codes 1, 2, 3, stored names
// "A," and stored codes "2,", A is ticked by name, B by code and C not at all. If codes is shorter
// than names, the remaining entries are matched by name alone.
QList<bool> boundTicks(const QStringList& names, const QStringList& codes, const QString& storedNames,
                       const QString& storedCodes)
{
    const QStringList nameList = splitBoundList(storedNames);
    const QStringList codeList = splitBoundList(storedCodes);
    const QSet<QString> nameSet(nameList.begin(), nameList.end());
    const QSet<QString> codeSet(codeList.begin(), codeList.end());
    QList<bool> ticks;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString code = i < codes.size() ? codes.at(i) : QString();
        ticks << ((!code.isEmpty() && codeSet.contains(code)) || nameSet.contains(names.at(i)));
    }
    return ticks;
}

// ---- Warehouses ----

QString saveWarehouse(const WarehouseInput& in, const QString& sn, QString* savedSn)
{
    // The input checks come before the transaction, so a refused input touches no table.
    const QString name = in.name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("仓库名称必须填写！");
    if (in.operatorNames.isEmpty())
        return QStringLiteral("必须选择操作员！");

    QVariantMap row{
        {QStringLiteral("ck_name"), name},
        {QStringLiteral("ck_fzr"), in.fzr.trimmed()},
        {QStringLiteral("ck_aname"), joinBoundList(in.operatorNames)},
        {QStringLiteral("ck_asn"), joinBoundList(in.operatorSns)},
        {QStringLiteral("ck_tele"), in.tele.trimmed()},
        {QStringLiteral("ck_address"), in.address.trimmed()},
        {QStringLiteral("ck_note"), in.note.trimmed()},
        // A 64-character name makes a 64-letter code; the code column is narrower.
        {QStringLiteral("ck_jm"), cutToWidth(getJm(name), columnWidth(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_jm")))},
        {QStringLiteral("ck_default"), flag(in.isDefault)},
        {QStringLiteral("ck_pos"), flag(in.isPos)},
    };
    // Ends up as the code of the saved row, given or newly drawn; the default and POS updates
    // below need it in both cases.
    QString code = sn;
    runInTransaction([&] {
        if (sn.isEmpty()) {
            const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
            code = saveWithNewSn(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), [&](const QString& s) {
                // The code goes into a copy, so row itself stays as built whatever number is
                // drawn.
                QVariantMap r = row;
                r.insert(QStringLiteral("ck_sn"), s);
                insertRow(QStringLiteral("jxc_ckxx"), stored(r));
                // A new warehouse starts with a row of zeros in jxc_kcjs for the current month,
                // written together with the warehouse.
                execSql(QStringLiteral("insert into jxc_kcjs (js_rq,js_sl,js_zje,ck_sn,js_xssl,js_xsje,js_cgsl,js_cgje,js_xslr,js_xscb) "
                                       "values (?,0,0,?,0,0,0,0,0,0)"),
                        {month, s});
            });
        } else {
            const QString oldName = storedName(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), sn, QStringLiteral("该仓库"));
            QVariantList params;
            const QString sets = setClause(stored(row), params);
            params << sn;
            execSql(QStringLiteral("update jxc_ckxx set ") + sets + QStringLiteral(" where ck_sn=?"), params);
            if (name != oldName)
                renameWarehouseInLedgers(sn, oldName, name);
        }
        // At most one warehouse is the default, and likewise for ck_pos. The saved row already
        // carries its own flag, so only the others are cleared. Saving without the flag leaves the
        // other warehouses alone.
        if (in.isDefault)
            execSql(QStringLiteral("update jxc_ckxx set ck_default=0 where ck_default<>0 and ck_sn<>?"), {code});
        if (in.isPos)
            execSql(QStringLiteral("update jxc_ckxx set ck_pos=0 where ck_pos<>0 and ck_sn<>?"), {code});
    });
    // Callers that do not need the code pass null. It is written only once the transaction is
    // through.
    if (savedSn)
        *savedSn = code;
    return {};
}

// Use in a document is reported before the built-in codes are looked at, so a built-in warehouse
// that has been used gets the first message. The last check binds the code twice because jxc_kcdbd
// names two warehouses, ck_out and ck_in.
QString warehouseDeleteRefusal(const QString& sn)
{
    // Pending documents name the warehouse before any ledger row does.
    if (anyRow({{"select ck_sn from jxc_goodslist where ck_sn=? limit 1", {sn}},
                {"select ck_sn from jxc_jhd where ck_sn=? limit 1", {sn}},
                {"select ck_sn from jxc_thd where ck_sn=? limit 1", {sn}},
                {"select ck_sn from jxc_cgd where ck_sn=? limit 1", {sn}},
                {"select ck_sn from jxc_lsxsd where ck_sn=? limit 1", {sn}},
                {"select ck_sn from jxc_xsthd where ck_sn=? limit 1", {sn}},
                {"select ck_sn from jxc_xsd where ck_sn=? limit 1", {sn}},
                {"select ck_sn from jxc_posxsd where ck_sn=? limit 1", {sn}},
                {"select ck_sn from jxc_posthd where ck_sn=? limit 1", {sn}},
                {"select ck_out from jxc_kcdbd where ck_out=? or ck_in=? limit 1", {sn, sn}}}))
        return QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！");
    if (sn == QLatin1String("100001") || sn == QLatin1String("100002"))
        return QStringLiteral("该该仓库为系统内置仓库，不能删除！");
    return {};
}

QString deleteWarehouse(const QString& sn)
{
    // The check runs in the same transaction as the delete, so it judges the state at that moment
    // and not what a list showed earlier.
    QString refusal;
    runInTransaction([&] {
        refusal = warehouseDeleteRefusal(sn);
        if (refusal.isEmpty())
            execSql(QStringLiteral("delete from jxc_ckxx where ck_sn=?"), {sn});
    });
    return refusal;
}

// ---- Regions ----

QString saveZone(const QString& typed, bool isDefault, qint64 id)
{
    if (typed.trimmed().isEmpty())
        return QStringLiteral("地区名称必须填写！");
    const QString name = filterStr2(typed.trimmed());
    const QString jm = getJm(name);
    runInTransaction([&] {
        // The old default has to be cleared before the row is written: this update excludes no
        // region, so running it afterwards would clear the new default as well.
        if (isDefault)
            execSql(QStringLiteral("update jxc_zone set z_default=0 where z_default<>0"));
        // An id of 0 means a new region, which gets a fresh z_sn; an update keeps the z_sn it has.
        if (id == 0) {
            insertWithNewSn(QStringLiteral("jxc_zone"), QStringLiteral("z_sn"),
                            stored({{QStringLiteral("z_name"), name}, {QStringLiteral("z_jm"), jm}, {QStringLiteral("z_default"), flag(isDefault)}}));
        } else {
            QVariantList params;
            const QString sets = setClause(stored({{QStringLiteral("z_name"), name}, {QStringLiteral("z_jm"), jm},
                                                   {QStringLiteral("z_default"), flag(isDefault)}}),
                                           params);
            params << id;
            execSql(QStringLiteral("update jxc_zone set ") + sets + QStringLiteral(" where id=?"), params);
        }
    });
    return {};
}

// Suppliers and customers refer to a region by its name, so the search goes by name and not by id.
QString zoneDeleteRefusal(const QString& name)
{
    if (anyRow({{"select z_name from jxc_ghsxx where z_name=? limit 1", {name}},
                {"select z_name from jxc_khxx where z_name=? limit 1", {name}}}))
        return QStringLiteral("该地区供货商在使用，不能删除！");
    return {};
}

QString deleteZone(qint64 id)
{
    QString refusal;
    runInTransaction([&] {
        const QVariant name = getSqlVariant(QStringLiteral("select z_name from jxc_zone where id=?"), {id});
        // A region that is already gone counts as deleted: the refusal stays empty and nothing is
        // executed.
        if (name.isNull())
            return;
        refusal = zoneDeleteRefusal(sqlText(name));
        if (refusal.isEmpty())
            execSql(QStringLiteral("delete from jxc_zone where id=?"), {id});
    });
    return refusal;
}

// ---- Suppliers ----

const QStringList& supplierTextColumns()
{
    // The names serve both as columns of jxc_ghsxx and as keys of SupplierInput::texts, and
    // saveSupplier writes every one of them. A column added here is therefore saved without
    // further code, provided the caller fills its key.
    static const QStringList columns{
        QStringLiteral("ghs_zip"),    QStringLiteral("ghs_tele"),   QStringLiteral("ghs_http"),  QStringLiteral("ghs_address"),
        QStringLiteral("ghs_fr"),     QStringLiteral("ghs_frno"),   QStringLiteral("ghs_lxr"),   QStringLiteral("ghs_lxrno"),
        QStringLiteral("ghs_khh"),    QStringLiteral("ghs_yhzh"),   QStringLiteral("ghs_yyzzh"), QStringLiteral("ghs_swdjh"),
        QStringLiteral("ghs_zzdmz"),  QStringLiteral("ghs_zczj"),   QStringLiteral("ghs_qyrs"),  QStringLiteral("ghs_zgrs"),
        QStringLiteral("ghs_zlrzqk"), QStringLiteral("ghs_zlbzxy"), QStringLiteral("ghs_xkzh"),  QStringLiteral("ghs_gsp"),
        QStringLiteral("ghs_gmp"),    QStringLiteral("ghs_wtsh"),   QStringLiteral("ghs_note")};
    return columns;
}

// Works like the text columns, with SupplierInput::dates as the source; the dates are stored as
// yyyy-MM-dd texts.
const QStringList& supplierDateColumns()
{
    static const QStringList columns{QStringLiteral("ghs_yyrq"),  QStringLiteral("ghs_zlrzrq"), QStringLiteral("ghs_zlrq"),
                                     QStringLiteral("ghs_xkrq"),  QStringLiteral("ghs_gsprq"),  QStringLiteral("ghs_gmprq"),
                                     QStringLiteral("ghs_wtrq")};
    return columns;
}

QString saveSupplier(const SupplierInput& in, const QString& sn, QString* savedSn)
{
    // Name and region are filtered once here, so the duplicate check, the stored row and the
    // ledger rename all use the same spelling.
    const QString typed = in.name.trimmed();
    if (typed.isEmpty())
        return QStringLiteral("供货商名称必须填写！");
    const QString name = filterStr2(typed);
    const QString zone = filterStr2(in.zName.trimmed());

    // The mnemonic is made from the name as typed, then cut to 32 characters and filtered.
    QVariantMap row{
        {QStringLiteral("ghs_name"), name},
        {QStringLiteral("ghs_jm"), filterStr2(getJm(typed).left(32))},
        {QStringLiteral("gt_name"), in.gtName},
        {QStringLiteral("z_name"), zone},
        {QStringLiteral("u_sn"), in.uSn},
        {QStringLiteral("ghs_jyfw"), filterStr2(in.jyfw.trimmed())},
        {QStringLiteral("ghs_default"), flag(in.isDefault)},
        {QStringLiteral("ghs_forbid"), flag(in.forbid)},
    };
    // A key missing from texts is saved as an empty text, so on an update the caller must supply
    // the old values it wants to keep.
    for (const QString& c : supplierTextColumns())
        row.insert(c, filterStr2(in.texts.value(c).trimmed()));
    for (const QString& c : supplierDateColumns()) {
        const QDate d = in.dates.value(c);
        // An invalid or missing date becomes an empty text and overwrites a stored one.
        row.insert(c, d.isValid() ? dateText(d) : QString());
    }
    // Left out of the row when not set, so an update keeps the stored ghs_jyfwsn.
    if (in.jyfwsn)
        row.insert(QStringLiteral("ghs_jyfwsn"), *in.jyfwsn);

    QString refusal;
    QString code = sn;
    runInTransaction([&] {
        if (sn.isEmpty()) {
            // The return leaves only the lambda; nothing has been written by then, and the refusal
            // is handed back below.
            if (hasRow(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_name=? limit 1"), {name})) {
                refusal = QStringLiteral("供货商已经存在！");
                return;
            }
            // These columns get a value on insert only. They are not part of an update, which
            // would otherwise reset ghs_chk, ghs_lwje and ghs_pl to 0. An unset ghs_jyfwsn starts
            // as an empty text.
            row.insert(QStringLiteral("ghs_jyfwsn"), in.jyfwsn.value_or(QString()));
            row.insert(QStringLiteral("ghs_chk"), 0);
            row.insert(QStringLiteral("ghs_lwje"), 0);
            row.insert(QStringLiteral("ghs_pl"), 0);
            code = insertWithNewSn(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"), stored(row));
        } else {
            // The supplier's own code is excluded, or saving without changing the name would be
            // refused as a duplicate.
            if (hasRow(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_name=? and ghs_sn<>? limit 1"), {name, sn})) {
                refusal = QStringLiteral("供货商名称不能重复！");
                return;
            }
            const QString oldName = storedName(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=?"), sn, QStringLiteral("该供货商"));
            QVariantList params;
            const QString sets = setClause(stored(row), params);
            params << sn;
            execSql(QStringLiteral("update jxc_ghsxx set ") + sets + QStringLiteral(" where ghs_sn=?"), params);
            // The ledgers are touched only when the name really changed, which spares two updates
            // on an ordinary save.
            if (oldName != name)
                renameSupplierInLedgers(sn, oldName, name);
        }
        if (in.isDefault)
            execSql(QStringLiteral("update jxc_ghsxx set ghs_default=0 where ghs_default<>0 and ghs_sn<>?"), {code});
        // Reached only by a save that was not refused, so a refused one leaves the regions alone.
        addZone(zone);
    });
    // On a refusal the caller's variable keeps its value.
    if (refusal.isEmpty() && savedSn)
        *savedSn = code;
    return refusal;
}

// The tests on k_type and fp_type are essential: k_ghskh and fp_ghskh hold supplier and customer
// codes alike, and both count from 100001. Without 'ghs' a customer's entry could block the
// supplier of the same number.
QString supplierDeleteRefusal(const QString& sn)
{
    // Receipts, returns and orders, and payables and invoices (booked or registered) all keep a
    // balance or a document that would lose its supplier.
    if (anyRow({{"select ghs_sn from jxc_jhd where ghs_sn=? limit 1", {sn}},
                {"select ghs_sn from jxc_thd where ghs_sn=? limit 1", {sn}},
                {"select ghs_sn from jxc_cgd where ghs_sn=? limit 1", {sn}},
                {"select k_ghskh from jxc_ysyfk where k_type='ghs' and k_ghskh=? limit 1", {sn}},
                {"select k_ghskh from jxc_ysyfk_dj where k_type='ghs' and k_ghskh=? limit 1", {sn}},
                {"select fp_ghskh from jxc_fpdjb where fp_type='ghs' and fp_ghskh=? limit 1", {sn}}}))
        return QStringLiteral("该供货商已发生过业务，不能删除！");
    if (sn == QLatin1String("100001"))
        return QStringLiteral("系统内置供货商，不能删除！");
    return {};
}

QString deleteSupplier(const QString& sn)
{
    // An empty refusal means that the delete statement ran; a supplier already gone gives the same
    // result.
    QString refusal;
    runInTransaction([&] {
        refusal = supplierDeleteRefusal(sn);
        if (refusal.isEmpty())
            execSql(QStringLiteral("delete from jxc_ghsxx where ghs_sn=?"), {sn});
    });
    return refusal;
}

void setSupplierForbid(const QString& sn, bool forbid)
{
    // Changes the flag alone, so the name and the ledgers need no attention here.
    execSql(QStringLiteral("update jxc_ghsxx set ghs_forbid=? where ghs_sn=?"), {flag(forbid), sn});
}

void setSupplierJm(const QString& sn, const QString& typed)
{
    // The value does not pass through stored(), so notNull is applied here to let a cleared
    // mnemonic be saved as '' and not as NULL.
    execSql(QStringLiteral("update jxc_ghsxx set ghs_jm=? where ghs_sn=?"), {notNull(filterStr2(typed.trimmed().toUpper())), sn});
}

// ---- Salesmen ----

QString saveSalesman(const SalesmanInput& in, const QString& sn, QString* savedSn)
{
    // Follows the same course as saveSupplier: the filtered name is used for the duplicate check
    // and for the row, and the code comes back only on success.
    const QString typed = in.name.trimmed();
    if (typed.isEmpty())
        return QStringLiteral("员工姓名必须填写！");
    const QString name = filterStr2(typed);
    QVariantMap row{
        {QStringLiteral("u_name"), name},
        {QStringLiteral("u_jm"), filterStr2(getJm(typed))},
        {QStringLiteral("u_sex"), in.sex},
        {QStringLiteral("u_duty"), filterStr2(in.duty.trimmed())},
        {QStringLiteral("u_tc"), round2(in.tc)},
        {QStringLiteral("u_tele"), filterStr2(in.tele.trimmed())},
        {QStringLiteral("u_address"), filterStr2(in.address.trimmed())},
        {QStringLiteral("u_note"), filterStr2(in.note.trimmed())},
        {QStringLiteral("de_sn"), in.deSn},
        {QStringLiteral("fd_sn"), in.fdSn},
        {QStringLiteral("u_cg"), flag(in.cg)},
        {QStringLiteral("u_xs"), flag(in.xs)},
        {QStringLiteral("u_kc"), flag(in.kc)},
    };
    QString refusal;
    QString code = sn;
    runInTransaction([&] {
        if (sn.isEmpty()) {
            if (hasRow(QStringLiteral("select u_name from jxc_user where u_name=? limit 1"), {name})) {
                refusal = QStringLiteral("员工姓名不能重复！");
                return;
            }
            // Set for a new row only; an update leaves the stored u_pwd alone because the column
            // is missing from its row.
            row.insert(QStringLiteral("u_pwd"), QString());
            code = insertWithNewSn(QStringLiteral("jxc_user"), QStringLiteral("u_sn"), stored(row));
        } else {
            if (hasRow(QStringLiteral("select u_name from jxc_user where u_name=? and u_sn<>? limit 1"), {name, sn})) {
                refusal = QStringLiteral("员工姓名已存在，请重新输入！");
                return;
            }
            // The returned name is not needed; the call is made for the DbError it throws when the
            // row is gone.
            storedName(QStringLiteral("select u_name from jxc_user where u_sn=?"), sn, QStringLiteral("该员工"));
            QVariantList params;
            const QString sets = setClause(stored(row), params);
            params << sn;
            execSql(QStringLiteral("update jxc_user set ") + sets + QStringLiteral(" where u_sn=?"), params);
        }
    });
    if (refusal.isEmpty() && savedSn)
        *savedSn = code;
    return refusal;
}

QString salesmanDeleteRefusal(const QString& sn)
{
    // Tested first here, before the searches, so the built-in code gets its own message even if it
    // has been used.
    if (sn == QLatin1String("1001"))
        return QStringLiteral("系统内置员工，不能删除！");
    // Needed by the two checks that search u_name; the other checks go by code.
    const QString name = getSqlValue(QStringLiteral("select u_name from jxc_user where u_sn=?"), {sn});
    // Fixed assets and the cash journal keep only the staff name.
    if (anyRow({{"select u_sn from jxc_jhd where u_sn=? limit 1", {sn}},
                {"select u_sn from jxc_lsxsd where u_sn=? limit 1", {sn}},
                {"select u_name from jxc_zcmx where u_name=? limit 1", {name}},
                {"select u_sn from jxc_yyfy where u_sn=? limit 1", {sn}},
                {"select u_name from jxc_xjyh where u_name=? limit 1", {name}},
                {"select u_sn from jxc_thd where u_sn=? limit 1", {sn}},
                {"select u_sn from jxc_xsthd where u_sn=? limit 1", {sn}},
                {"select u_sn from jxc_cgd where u_sn=? limit 1", {sn}},
                {"select u_sn from jxc_xsd where u_sn=? limit 1", {sn}},
                {"select u_sn from jxc_posxsd where u_sn=? limit 1", {sn}},
                {"select u_sn from jxc_posthd where u_sn=? limit 1", {sn}},
                {"select u_sn from jxc_ysyfk where u_sn=? limit 1", {sn}},
                {"select u_sn from jxc_ysyfk_dj where u_sn=? limit 1", {sn}}}))
        return QStringLiteral("该员工已发生过业务，不能删除！");
    return {};
}

QString deleteSalesman(const QString& sn)
{
    // The name that the refusal check needs is read from the row itself, so the check has to come
    // before the delete.
    QString refusal;
    runInTransaction([&] {
        refusal = salesmanDeleteRefusal(sn);
        if (refusal.isEmpty())
            execSql(QStringLiteral("delete from jxc_user where u_sn=?"), {sn});
    });
    return refusal;
}

QString rosterCopyRefusal(const QString& sn)
{
    // The two tables number their rows separately, so an existing copy can be recognised only by
    // its name.
    const QString name = getSqlValue(QStringLiteral("select u_name from jxc_user where u_sn=?"), {sn});
    if (hasRow(QStringLiteral("select u_name from jxc_yghmc where u_name=? limit 1"), {name}))
        return QStringLiteral("员工信息中已存在该业务员姓名，不能复制！");
    return {};
}

QString rosterCopyQuestion(const QString& name)
{
    return QStringLiteral("您的操作会将业务员：") + name + QStringLiteral(" 的信息复制到员工信息中，") + QStringLiteral("\r\n\r\n")
           + QStringLiteral("以后可以在员工中使用该业务员信息。") + QStringLiteral("\r\n\r\n") + QStringLiteral("在复制过程中不会讲确认吗？");
}

QString copySalesmanToRoster(const QString& sn)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The days are taken off first, then a year is added: on 10 May, d1 is 10 April and d2 is 9
    // May of the next year.
    const QString d1 = dateText(now.addDays(-30).addMonths(12).date());
    const QString d2 = dateText(now.addDays(-1).addMonths(12).date());
    QString refusal;
    runInTransaction([&] {
        refusal = rosterCopyRefusal(sn);
        if (!refusal.isEmpty())
            return;
        // The copy gets a code drawn for jxc_yghmc; the salesman's own code only selects the
        // source row. The five values fill, in order, the new code, u_csrq with d1, u_bysj and
        // u_gsny with d2, and the where clause.
        saveWithNewSn(QStringLiteral("jxc_yghmc"), QStringLiteral("u_sn"), [&](const QString& r) {
            execSql(QStringLiteral("insert into jxc_yghmc (u_sn,u_name,u_jm,u_sex,u_duty,u_csrq,u_mz,u_jg,u_xl,u_zy,u_bysj,u_jszc,"
                                   "u_zyzg,u_pddw,u_gsny,u_dabh,u_islz,u_isys,u_gw,de_sn,fd_sn) "
                                   "select ?,u_name,u_jm,u_sex,u_duty,?,'','','','',?,'','','',?,'',0,0,'',de_sn,fd_sn "
                                   "from jxc_user where u_sn=?"),
                    {r, d1, d2, d2, sn});
        });
    });
    return refusal;
}

QString copyEmployeeToSalesmen(const QString& uSn, QString* newSn)
{
    QString refusal;
    // The duplicate check runs inside the callback. When it refuses, the callback returns before
    // the insert and the drawn code is not passed on.
    const QString code = saveWithNewSn(QStringLiteral("jxc_user"), QStringLiteral("u_sn"), [&](const QString& drawn) {
        const QString name = getSqlValue(QStringLiteral("select u_name from jxc_yghmc where u_sn=?"), {uSn});
        if (hasRow(QStringLiteral("select u_sn from jxc_user where u_name=? limit 1"), {name})) {
            refusal = QStringLiteral("业务员信息中已存在该员工姓名，不能复制！");
            return;
        }
        // The copy starts with u_cg, u_xs and u_kc set to 1 and u_tc at 0; telephone, address and
        // note start empty.
        execSql(QStringLiteral("insert into jxc_user (u_sn,u_name,u_pwd,u_jm,u_sex,u_duty,u_tele,u_address,u_tc,de_sn,fd_sn,u_note,"
                               "u_cg,u_xs,u_kc) select ?,u_name,'',u_jm,u_sex,u_duty,'','',0,de_sn,fd_sn,'',1,1,1 "
                               "from jxc_yghmc where u_sn=?"),
                {drawn, uSn});
    });
    if (refusal.isEmpty() && newSn)
        *newSn = code;
    return refusal;
}

QString employeeCopyQuestion(const QString& name)
{
    return QStringLiteral("您的操作会将员工：") + name + QStringLiteral(" 的信息复制到业务员信息中，") + QStringLiteral("\r\n\r\n")
           + QStringLiteral("以后可以在业务员中使用该员工信息。确认吗？");
}

// ---- Customers ----

QString saveCustomer(const CustomerInput& in, const QString& sn, QString* savedSn)
{
    // Runs like saveSupplier, with the customer type settled inside the transaction because it
    // depends on stored rows.
    const QString typed = in.name.trimmed();
    if (typed.isEmpty())
        return QStringLiteral("客户名称必须填写！");
    const QString name = filterStr2(typed);
    const QString zone = filterStr2(in.zName.trimmed());

    // The salesmen are stored as two parallel comma lists in the form that splitBoundList and
    // boundTicks read.
    QVariantMap row{
        {QStringLiteral("kh_name"), name},
        {QStringLiteral("kh_jm"), filterStr2(getJm(typed))},
        {QStringLiteral("z_name"), zone},
        {QStringLiteral("kh_lxr"), filterStr2(in.lxr.trimmed())},
        {QStringLiteral("kh_tele"), filterStr2(in.tele.trimmed())},
        {QStringLiteral("kh_address"), filterStr2(in.address.trimmed())},
        {QStringLiteral("kh_xkzh"), in.xkzh.trimmed()},
        {QStringLiteral("kh_zczh"), in.zczh.trimmed()},
        {QStringLiteral("kh_note"), filterStr2(in.note.trimmed())},
        {QStringLiteral("kh_default"), flag(in.isDefault)},
        {QStringLiteral("kh_forbid"), flag(in.forbid)},
        {QStringLiteral("kh_uname"), joinBoundList(in.salesmanNames)},
        {QStringLiteral("kh_usn"), joinBoundList(in.salesmanSns)},
    };
    QString refusal;
    QString code = sn;
    runInTransaction([&] {
        // The built-in customer keeps its type; any other takes the chosen one, retail by default.
        QString ktSn = in.ktSn.isEmpty() ? QStringLiteral("1000") : in.ktSn;
        // The chosen type is used for the built-in customer only if its row holds none.
        if (sn == QLatin1String("100001")) {
            const QString kept = getSqlValue(QStringLiteral("select kt_sn from jxc_khxx where kh_sn=?"), {sn});
            if (!kept.isEmpty())
                ktSn = kept;
        }
        row.insert(QStringLiteral("kt_sn"), ktSn);
        // The type's name is copied into the customer row beside its code, which is why
        // renameCustomerType has to update the customers too.
        row.insert(QStringLiteral("kt_name"), getSqlValue(QStringLiteral("select kt_name from jxc_khtype where kt_sn=?"), {ktSn}));
        if (sn.isEmpty()) {
            if (hasRow(QStringLiteral("select kh_name from jxc_khxx where kh_name=? limit 1"), {name})) {
                refusal = QStringLiteral("客户已经存在！");
                return;
            }
            // Both start at 0 and are left out of updates, so saving an existing customer does not
            // reset them.
            row.insert(QStringLiteral("kh_lwje"), 0);
            row.insert(QStringLiteral("kh_pl"), 0);
            code = insertWithNewSn(QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"), stored(row));
        } else {
            // Read before the update, as the rename in the ledgers needs the old name to find its
            // rows.
            const QString oldName = storedName(QStringLiteral("select kh_name from jxc_khxx where kh_sn=?"), sn, QStringLiteral("该客户"));
            QVariantList params;
            const QString sets = setClause(stored(row), params);
            params << sn;
            execSql(QStringLiteral("update jxc_khxx set ") + sets + QStringLiteral(" where kh_sn=?"), params);
            if (oldName != name)
                renameCustomerInLedgers(sn, oldName, name);
        }
        // Runs after the insert, when code holds the new number, so the row just saved keeps its
        // flag.
        if (in.isDefault)
            execSql(QStringLiteral("update jxc_khxx set kh_default=0 where kh_default<>0 and kh_sn<>?"), {code});
        addZone(zone);
    });
    if (refusal.isEmpty() && savedSn)
        *savedSn = code;
    return refusal;
}

QString customerDeleteRefusal(const QString& sn)
{
    // The 'kh' tests keep out entries of a supplier with the same number, as the 'ghs' tests do on
    // the supplier side.
    if (anyRow({{"select kh_sn from jxc_lsxsd where kh_sn=? limit 1", {sn}},
                {"select kh_sn from jxc_posxsd where kh_sn=? limit 1", {sn}},
                {"select kh_sn from jxc_xsthd where kh_sn=? limit 1", {sn}},
                {"select kh_sn from jxc_posthd where kh_sn=? limit 1", {sn}},
                {"select kh_sn from jxc_xsd where kh_sn=? limit 1", {sn}},
                {"select k_ghskh from jxc_ysyfk where k_type='kh' and k_ghskh=? limit 1", {sn}},
                {"select k_ghskh from jxc_ysyfk_dj where k_type='kh' and k_ghskh=? limit 1", {sn}},
                {"select fp_ghskh from jxc_fpdjb where fp_type='kh' and fp_ghskh=? limit 1", {sn}}}))
        return QStringLiteral("该客户已发生过业务，不能删除！");
    if (sn == QLatin1String("100001"))
        return QStringLiteral("该客户为系统内置客户，不能删除！");
    return {};
}

QString deleteCustomer(const QString& sn)
{
    // Stays empty when the customer was deleted, otherwise it holds the reason found by
    // customerDeleteRefusal.
    QString refusal;
    runInTransaction([&] {
        refusal = customerDeleteRefusal(sn);
        if (refusal.isEmpty())
            execSql(QStringLiteral("delete from jxc_khxx where kh_sn=?"), {sn});
    });
    return refusal;
}

void setCustomerForbid(const QString& sn, bool forbid)
{
    execSql(QStringLiteral("update jxc_khxx set kh_forbid=? where kh_sn=?"), {flag(forbid), sn});
}

void setCustomerJm(const QString& sn, const QString& typed)
{
    // Trimmed, upper-cased and filtered like a supplier's mnemonic; an empty input clears the
    // stored one.
    execSql(QStringLiteral("update jxc_khxx set kh_jm=? where kh_sn=?"), {notNull(filterStr2(typed.trimmed().toUpper())), sn});
}

QString renameCustomerType(const QString& ktSn, const QString& typed)
{
    // Only a blank name is refused; a name that another type already carries is accepted.
    if (typed.trimmed().isEmpty())
        return QStringLiteral("级别名称必须填写！");
    const QString name = filterStr(typed.trimmed());
    runInTransaction([&] {
        // Throws if the type is gone, before either table is changed.
        const QString oldName = storedName(QStringLiteral("select kt_name from jxc_khtype where kt_sn=?"), ktSn, QStringLiteral("该客户类型"));
        execSql(QStringLiteral("update jxc_khtype set kt_name=? where kt_sn=?"), {name, ktSn});
        // By the type code: two types may carry one name.
        if (name != oldName)
            execSql(QStringLiteral("update jxc_khxx set kt_name=? where kt_sn=?"), {name, ktSn});
    });
    return {};
}
