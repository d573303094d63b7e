#include "gsp/gsprules.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "masterdata/partnerrules.h"
#include "platform/dberror.h"

namespace {

const QString kDate = QStringLiteral("yyyy-MM-dd");

QString today() { return QDate::currentDate().toString(kDate); }

QString notNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// A stored date as the dialog can show it: today when it cannot be read.
QString readableDate(const QVariant& stored)
{
    const QDate d = QDate::fromString(sqlText(stored).trimmed(), kDate);
    return d.isValid() ? d.toString(kDate) : today();
}

// A date value for storing: "yyyy-MM-dd", today for anything unreadable.
QString storedDate(const QVariant& value) { return readableDate(value); }

QString storedText(const QVariant& value) { return notNull(filterStr2(value.toString().trimmed())); }

int flag(bool on) { return on ? 1 : 0; }

// Every column of the row, its text columns as '' rather than null.
SheetValues rowValues(const QSqlQuery& q)
{
    SheetValues out;
    const QSqlRecord r = q.record();
    for (int c = 0; c < r.count(); ++c)
        out.insert(r.fieldName(c).toLower(), q.value(c));
    return out;
}

std::optional<SheetValues> firstRow(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = openSelect(sql, params);
    std::optional<SheetValues> row;
    if (q.next())
        row = rowValues(q);
    q.finish();
    return row;
}

// The sheet table of one kind of approval.
struct SheetTable {
    QString table;      // jxc_goodssp, jxc_ghschk
    QString prefix;     // GS, GF
    QString key;        // g_sn, ghs_sn
    QString dateColumn; // gs_rq, gf_rq
};

const SheetTable kGoodsTable{QStringLiteral("jxc_goodssp"), QStringLiteral("GS"), QStringLiteral("g_sn"), QStringLiteral("gs_rq")};
const SheetTable kSupplierTable{QStringLiteral("jxc_ghschk"), QStringLiteral("GF"), QStringLiteral("ghs_sn"), QStringLiteral("gf_rq")};

// Stores the sheet of `key` inside the caller's transaction and returns its number. The sheet
// it already has keeps its number while its date stays; a new or re-dated sheet takes the shown
// number when nobody holds it, else the next one of its date, under the number lock.
QString storeSheet(const SheetTable& t, const QString& key, QVariantMap row, const QString& shownDjh)
{
    const QString date = row.value(t.dateColumn).toString();
    const std::optional<SheetValues> existing =
        firstRow(QStringLiteral("select id, gl_djh, %1 from %2 where %3=? order by id limit 1").arg(t.dateColumn, t.table, t.key), {key});

    auto update = [&](qint64 id, const QVariantMap& values) {
        QStringList sets;
        QVariantList params;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            sets << it.key() + QStringLiteral("=?");
            params << it.value();
        }
        params << id;
        execSql(QStringLiteral("update %1 set %2 where id=?").arg(t.table, sets.join(QLatin1Char(','))), params);
    };

    if (existing && sqlText(existing->value(t.dateColumn)) == date) {
        update(existing->value(QStringLiteral("id")).toLongLong(), row);
        return sqlText(existing->value(QStringLiteral("gl_djh")));
    }
    DjhTarget target{t.table, QStringLiteral("gl_djh"), t.prefix, date};
    target.current = shownDjh;
    return saveWithNewDjh(target, [&](const QString& djh) {
        row.insert(QStringLiteral("gl_djh"), djh);
        if (existing)
            update(existing->value(QStringLiteral("id")).toLongLong(), row);
        else
            insertRow(t.table, row);
    });
}

// Condition "(upper(c1) like ? escape '\' or ...)" with the key in every place.
QStringList columnsOf(const QList<SheetField>& fields)
{
    QStringList out;
    for (const SheetField& f : fields)
        out << f.column;
    return out;
}

ReportData printData(const QString& sql, const QString& djh)
{
    QSqlQuery& q = openSelect(sql, {djh});
    ReportData data = ReportData::fromQuery(q);
    q.finish();
    return data;
}

}  // namespace

// ---- Goods ----

const QList<SheetField>& goodsSheetTexts()
{
    static const QList<SheetField> fields{
        {QStringLiteral("gs_ypbz")},       {QStringLiteral("gs_cfygn")}, {QStringLiteral("gs_cpph")},
        {QStringLiteral("gs_ccbgsh")},     {QStringLiteral("gs_jyjl")},       {QStringLiteral("gs_jybgsh")},
        {QStringLiteral("gs_zlbz")},       {QStringLiteral("gs_yyzz")},       {QStringLiteral("gs_address")},
        {QStringLiteral("gs_sqyy")},   {QStringLiteral("gs_ywbyj")},  {QStringLiteral("gs_zlyj")},
        {QStringLiteral("gs_zgyj")},   {QStringLiteral("gs_jlyj")},
    };
    return fields;
}

const QStringList& goodsSheetDates()
{
    static const QStringList columns{QStringLiteral("gs_gmprq"), QStringLiteral("gs_yyzzrq"), QStringLiteral("gs_sqrq"),
                                     QStringLiteral("gs_ywrq"),  QStringLiteral("gs_zlrq"),   QStringLiteral("gs_zgrq"),
                                     QStringLiteral("gs_jlrq")};
    return columns;
}

const QStringList& goodsSheetPeople()
{
    static const QStringList columns{QStringLiteral("gs_sqr"), QStringLiteral("gs_ywr"), QStringLiteral("gs_zlr"),
                                     QStringLiteral("gs_zgr"), QStringLiteral("gs_jlr")};
    return columns;
}

const QStringList& goodsSheetMoney()
{
    static const QStringList columns{QStringLiteral("gs_ccj"), QStringLiteral("gs_ghj"), QStringLiteral("gs_pfj"),
                                     QStringLiteral("gs_lsj")};
    return columns;
}

const QStringList& goodsSheetTicks()
{
    static const QStringList columns{QStringLiteral("gs_zlchk"), QStringLiteral("gs_zgchk"), QStringLiteral("gs_jlchk")};
    return columns;
}

bool goodsSheetApproves(bool zl, bool zg, bool jl) { return zl && zg && jl; }

SheetValues newGoodsSheet()
{
    SheetValues v;
    v.insert(QStringLiteral("gl_djh"), getNewDjh(kGoodsTable.table, QStringLiteral("gl_djh"), kGoodsTable.prefix));
    v.insert(QStringLiteral("gs_rq"), today());
    v.insert(QStringLiteral("a_name"), notNull(adminName));
    for (const SheetField& f : goodsSheetTexts())
        v.insert(f.column, QStringLiteral(""));
    v.insert(QStringLiteral("gs_ypbz"), QStringLiteral("包装完好"));
    v.insert(QStringLiteral("gs_jyjl"), QStringLiteral("与出厂检验报告一致"));
    v.insert(QStringLiteral("gs_sqyy"), QStringLiteral("经营需要。"));
    v.insert(QStringLiteral("gs_ywbyj"), QStringLiteral("产品资料收集齐全，建议购进。"));
    v.insert(QStringLiteral("gs_zlyj"), QStringLiteral("产品资料齐备，经审核符合要求。"));
    v.insert(QStringLiteral("gs_zgyj"), QStringLiteral("产品资料齐全合法，证件信息有效，经审核符合规定，可以购进。"));
    v.insert(QStringLiteral("gs_jlyj"), QStringLiteral("同意采购。"));
    for (const QString& c : goodsSheetDates())
        v.insert(c, today());
    v.insert(QStringLiteral("gs_yyzzrq"), QDate::currentDate().addMonths(120).toString(kDate));
    for (const QString& c : goodsSheetPeople())
        v.insert(c, QStringLiteral(""));
    for (const QString& c : goodsSheetMoney())
        v.insert(c, 0.0);
    for (const QString& c : goodsSheetTicks())
        v.insert(c, true);
    return v;
}

std::optional<SheetValues> loadGoodsSheet(const QString& gSn)
{
    std::optional<SheetValues> row = firstRow(QStringLiteral("select * from jxc_goodssp where g_sn=? order by id limit 1"), {gSn});
    if (!row)
        return row;
    for (const QString& c : goodsSheetDates() + QStringList{QStringLiteral("gs_rq")})
        row->insert(c, readableDate(row->value(c)));
    for (const QString& c : goodsSheetTicks())
        row->insert(c, row->value(c).toInt() != 0);
    for (const QString& c : goodsSheetMoney())
        row->insert(c, row->value(c).toDouble());
    return row;
}

QVariantMap goodsCard(const QString& gSn)
{
    return firstRow(QStringLiteral("select g_sn, g_name, g_tym, g_yjlx, g_ywm, gg_name, dw_name, g_cztj, color_name, g_scxkz, "
                                   "g_sccs, g_bzq, g_gmp, g_gmprq, g_zone, g_jj, g_sj1, g_lsj from jxc_goods where g_sn=?"),
                    {gSn})
        .value_or(QVariantMap{});
}

SheetSaved saveGoodsSheet(const QString& gSn, const SheetValues& values)
{
    SheetSaved out;
    if (gSn.isEmpty()) {
        out.refusal = QStringLiteral("请选择商品！");
        return out;
    }
    QVariantMap row;
    row.insert(QStringLiteral("gs_rq"), storedDate(values.value(QStringLiteral("gs_rq"))));
    row.insert(QStringLiteral("g_sn"), gSn);
    for (const SheetField& f : goodsSheetTexts())
        row.insert(f.column, storedText(values.value(f.column)));
    for (const QString& c : goodsSheetDates())
        row.insert(c, storedDate(values.value(c)));
    for (const QString& c : goodsSheetPeople())
        row.insert(c, notNull(values.value(c).toString()));
    for (const QString& c : goodsSheetMoney())
        row.insert(c, roundStored(values.value(c).toDouble()));
    for (const QString& c : goodsSheetTicks())
        row.insert(c, flag(values.value(c).toBool()));
    row.insert(QStringLiteral("gs_cgyj"), QStringLiteral(""));
    row.insert(QStringLiteral("gs_cgr"), QStringLiteral(""));
    row.insert(QStringLiteral("gs_cgrq"), today());
    row.insert(QStringLiteral("gs_ywchk"), 1);
    row.insert(QStringLiteral("a_name"), notNull(adminName));
    const bool approved = goodsSheetApproves(values.value(QStringLiteral("gs_zlchk")).toBool(),
                                             values.value(QStringLiteral("gs_zgchk")).toBool(),
                                             values.value(QStringLiteral("gs_jlchk")).toBool());

    runInTransaction([&] {
        // The flag is written first: it holds the goods row, so a second workstation saving a
        // sheet for the same goods waits and then finds this sheet instead of adding another.
        if (execSql(QStringLiteral("update jxc_goods set g_chk=? where g_sn=?"), {flag(approved), gSn}) == 0) {
            out.refusal = QStringLiteral("请选择商品！");
            return;
        }
        out.djh = storeSheet(kGoodsTable, gSn, row, values.value(QStringLiteral("gl_djh")).toString());
    });
    return out;
}

void deleteGoodsSheet(const QString& gSn)
{
    runInTransaction([&] {
        execSql(QStringLiteral("delete from jxc_goodssp where g_sn=?"), {gSn});
        execSql(QStringLiteral("update jxc_goods set g_chk=0 where g_sn=?"), {gSn});
    });
}

QString goodsSheetFilter(const QString& key, QVariantList* params)
{
    const QString k = filterStr(key.trimmed());
    if (k.isEmpty())
        return {};
    return containsAnyCondition({QStringLiteral("b.g_name"), QStringLiteral("a.g_sn"), QStringLiteral("b.g_jm")}, k, *params);
}

QString goodsCandidatesSql(const QString& key, QVariantList* params)
{
    QString sql = QStringLiteral("select g_sn, g_name, dw_name, gg_name, g_yjlx, color_name, g_sccs, g_jm from jxc_goods "
                                 "where g_jy=0 and g_sn<>'00000000' and g_sykz<>0 and g_chk=0");
    const QString k = key.trimmed();
    if (!k.isEmpty())
        sql += QStringLiteral(" and ") + containsAnyCondition({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")}, k, *params);
    return sql + QStringLiteral(" order by g_sn");
}

ReportData goodsSheetPrintData(const QString& djh)
{
    return printData(QStringLiteral("select a.*, b.g_name, b.g_tym, b.g_jm, b.g_yjlx, b.g_ywm, b.gg_name, b.dw_name, b.g_cztj, "
                                    "b.color_name, b.g_scxkz, b.g_sccs, b.g_zone, b.g_bzq, b.g_gmp, b.g_gmprq, b.g_sptm, b.g_chk, b.g_sykz, "
                                    "case when a.gs_zlchk<>0 then '同意' else '不同意' end as gs_zlchk_text, "
                                    "case when a.gs_zgchk<>0 then '同意' else '不同意' end as gs_zgchk_text, "
                                    "case when a.gs_jlchk<>0 then '同意' else '不同意' end as gs_jlchk_text "
                                    "from jxc_goodssp a join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=?"),
                     djh);
}

// ---- Suppliers ----

const QList<SheetField>& supplierSheetTexts()
{
    static const QList<SheetField> fields{
        {QStringLiteral("gf_email")}, {QStringLiteral("gf_fax")},         {QStringLiteral("gf_ngpz")},
        {QStringLiteral("gf_xkzmc")}, {QStringLiteral("gf_xjyfw")},   {QStringLiteral("gf_xfzjg")},
        {QStringLiteral("gf_xfzr")},      {QStringLiteral("gf_fzjg")},        {QStringLiteral("gf_jjxz")},
        {QStringLiteral("gf_jyfw")},  {QStringLiteral("gf_kcjl")},    {QStringLiteral("gf_wtr")},
        {QStringLiteral("gf_wtdq")},      {QStringLiteral("gf_cgyj")},    {QStringLiteral("gf_zlyj")},
        {QStringLiteral("gf_jlyj")},
    };
    return fields;
}

const QList<SheetField>& supplierRecordTexts()
{
    static const QList<SheetField> fields{
        {QStringLiteral("ghs_lxr")},  {QStringLiteral("ghs_tele")},  {QStringLiteral("ghs_zip")},
        {QStringLiteral("ghs_address")}, {QStringLiteral("ghs_xkzh")}, {QStringLiteral("ghs_yyzzh")},
        {QStringLiteral("ghs_fr")},       {QStringLiteral("ghs_zczj")}, {QStringLiteral("ghs_khh")},
        {QStringLiteral("ghs_yhzh")},     {QStringLiteral("ghs_zlrzqk")}, {QStringLiteral("ghs_gsp")},
        {QStringLiteral("ghs_gmp")},      {QStringLiteral("ghs_wtsh")},
    };
    return fields;
}

const QStringList& supplierSheetDates()
{
    static const QStringList columns{QStringLiteral("gf_kcrq"), QStringLiteral("gf_cgrq"), QStringLiteral("gf_zlrq"),
                                     QStringLiteral("gf_jlrq")};
    return columns;
}

const QStringList& supplierRecordDates()
{
    static const QStringList columns{QStringLiteral("ghs_xkrq"),  QStringLiteral("ghs_yyrq"),  QStringLiteral("ghs_zlrzrq"),
                                     QStringLiteral("ghs_gsprq"), QStringLiteral("ghs_gmprq"), QStringLiteral("ghs_wtrq")};
    return columns;
}

const QStringList& supplierSheetPeople()
{
    static const QStringList columns{QStringLiteral("gf_kcr"), QStringLiteral("gf_cgr"), QStringLiteral("gf_zlr"),
                                     QStringLiteral("gf_jlr")};
    return columns;
}

const QStringList& supplierSheetTicks()
{
    static const QStringList columns{QStringLiteral("gf_cgchk"), QStringLiteral("gf_zlchk"), QStringLiteral("gf_jlchk")};
    return columns;
}

bool supplierSheetApproves(bool cg, bool zl, bool jl) { return cg && zl && jl; }

SheetValues newSupplierSheet()
{
    SheetValues v;
    v.insert(QStringLiteral("gl_djh"), getNewDjh(kSupplierTable.table, QStringLiteral("gl_djh"), kSupplierTable.prefix));
    v.insert(QStringLiteral("gf_rq"), today());
    v.insert(QStringLiteral("a_name"), notNull(adminName));
    for (const SheetField& f : supplierSheetTexts())
        v.insert(f.column, QStringLiteral(""));
    v.insert(QStringLiteral("gf_kcjl"), QStringLiteral("企业资料齐全，合法，有效，可以作为供货方。"));
    v.insert(QStringLiteral("gf_cgyj"), QStringLiteral("经营需要，同意从该企业购进商品。该企业资料收集齐备，建议建立业务关系。"));
    v.insert(QStringLiteral("gf_zlyj"), QStringLiteral("资质合格，可作为合格供货方。经审核资料符合要求。"));
    v.insert(QStringLiteral("gf_jlyj"), QStringLiteral("同意作为合格供货方。"));
    for (const QString& c : supplierSheetDates())
        v.insert(c, today());
    for (const QString& c : supplierSheetPeople())
        v.insert(c, QStringLiteral(""));
    for (const QString& c : supplierSheetTicks())
        v.insert(c, true);
    return v;
}

std::optional<SheetValues> loadSupplierSheet(const QString& ghsSn)
{
    std::optional<SheetValues> row = firstRow(QStringLiteral("select * from jxc_ghschk where ghs_sn=? order by id limit 1"), {ghsSn});
    if (!row)
        return row;
    for (const QString& c : supplierSheetDates() + QStringList{QStringLiteral("gf_rq")})
        row->insert(c, readableDate(row->value(c)));
    for (const QString& c : supplierSheetTicks())
        row->insert(c, row->value(c).toInt() != 0);
    return row;
}

QVariantMap supplierCard(const QString& ghsSn)
{
    QStringList columns{QStringLiteral("ghs_sn"), QStringLiteral("ghs_name"), QStringLiteral("gt_name"), QStringLiteral("ghs_jyfw")};
    columns << columnsOf(supplierRecordTexts()) << supplierRecordDates();
    std::optional<SheetValues> row =
        firstRow(QStringLiteral("select %1 from jxc_ghsxx where ghs_sn=?").arg(columns.join(QLatin1Char(','))), {ghsSn});
    if (!row)
        return {};
    for (const QString& c : supplierRecordDates())
        row->insert(c, readableDate(row->value(c)));
    return *row;
}

SheetSaved saveSupplierSheet(const QString& ghsSn, const SheetValues& values)
{
    SheetSaved out;
    const QString typed = values.value(QStringLiteral("ghs_name")).toString().trimmed();
    if (ghsSn.isEmpty() || typed.isEmpty()) {
        out.refusal = QStringLiteral("请选择供货商！");
        return out;
    }
    // Compared in the form it is stored in, so a name that differs only in punctuation is caught.
    const QString name = filterStr2(typed);

    QVariantMap sheet;
    sheet.insert(QStringLiteral("gf_rq"), storedDate(values.value(QStringLiteral("gf_rq"))));
    sheet.insert(QStringLiteral("ghs_sn"), ghsSn);
    for (const SheetField& f : supplierSheetTexts())
        sheet.insert(f.column, storedText(values.value(f.column)));
    for (const QString& c : supplierSheetDates())
        sheet.insert(c, storedDate(values.value(c)));
    for (const QString& c : supplierSheetPeople())
        sheet.insert(c, notNull(values.value(c).toString()));
    for (const QString& c : supplierSheetTicks())
        sheet.insert(c, flag(values.value(c).toBool()));
    sheet.insert(QStringLiteral("a_name"), notNull(adminName));
    const bool approved = supplierSheetApproves(values.value(QStringLiteral("gf_cgchk")).toBool(),
                                                values.value(QStringLiteral("gf_zlchk")).toBool(),
                                                values.value(QStringLiteral("gf_jlchk")).toBool());

    QVariantMap record;
    record.insert(QStringLiteral("ghs_name"), name);
    record.insert(QStringLiteral("ghs_jm"), notNull(filterStr2(getJm(typed).left(32))));
    record.insert(QStringLiteral("gt_name"), notNull(values.value(QStringLiteral("gt_name")).toString()));
    for (const SheetField& f : supplierRecordTexts())
        record.insert(f.column, storedText(values.value(f.column)));
    for (const QString& c : supplierRecordDates())
        record.insert(c, storedDate(values.value(c)));
    record.insert(QStringLiteral("ghs_chk"), flag(approved));

    runInTransaction([&] {
        // Holding the supplier's row first keeps a second workstation's save of the same
        // supplier, or a rename to the same name, behind this one.
        if (execSql(QStringLiteral("update jxc_ghsxx set ghs_chk=ghs_chk where ghs_sn=?"), {ghsSn}) == 0) {
            out.refusal = QStringLiteral("请选择供货商！");
            return;
        }
        if (!getSqlValue(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_name=? and ghs_sn<>? limit 1"), {name, ghsSn}).isEmpty()) {
            out.refusal = QStringLiteral("供货商名称不能重复！");
            return;
        }
        const QString oldName = getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=?"), {ghsSn});
        QStringList sets;
        QVariantList params;
        for (auto it = record.cbegin(); it != record.cend(); ++it) {
            sets << it.key() + QStringLiteral("=?");
            params << it.value();
        }
        params << ghsSn;
        execSql(QStringLiteral("update jxc_ghsxx set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where ghs_sn=?"), params);
        if (oldName != name)
            renameSupplierInLedgers(ghsSn, oldName, name);
        out.djh = storeSheet(kSupplierTable, ghsSn, sheet, values.value(QStringLiteral("gl_djh")).toString());
    });
    return out;
}

void deleteSupplierSheet(const QString& ghsSn)
{
    runInTransaction([&] {
        execSql(QStringLiteral("delete from jxc_ghschk where ghs_sn=?"), {ghsSn});
        execSql(QStringLiteral("update jxc_ghsxx set ghs_chk=0 where ghs_sn=?"), {ghsSn});
    });
}

QString supplierSheetFilter(const QString& key, QVariantList* params)
{
    const QString k = filterStr(key.trimmed());
    if (k.isEmpty())
        return {};
    return containsAnyCondition({QStringLiteral("b.ghs_name"), QStringLiteral("a.ghs_sn"), QStringLiteral("b.ghs_jm")}, k, *params);
}

QString supplierCandidatesSql(const QString& key, QVariantList* params)
{
    QString sql = QStringLiteral("select ghs_name, ghs_lxr, ghs_tele, ghs_address, gt_name, id, ghs_sn, ghs_jm, z_name, ghs_lwje, "
                                 "ghs_default, ghs_forbid, ghs_note, ghs_pl from jxc_ghsxx where ghs_forbid=0 and ghs_chk=0");
    const QString k = key.trimmed();
    if (!k.isEmpty())
        sql += QStringLiteral(" and ")
               + containsAnyCondition({QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn"), QStringLiteral("ghs_tele"),
                                       QStringLiteral("ghs_address")},
                                      k, *params);
    return sql + QStringLiteral(" order by id");
}

ReportData supplierSheetPrintData(const QString& djh)
{
    QStringList columns{QStringLiteral("b.ghs_name"), QStringLiteral("b.ghs_jm"), QStringLiteral("b.gt_name"), QStringLiteral("b.ghs_jyfw"),
                        QStringLiteral("b.ghs_chk")};
    for (const SheetField& f : supplierRecordTexts())
        columns << QStringLiteral("b.") + f.column;
    for (const QString& c : supplierRecordDates())
        columns << QStringLiteral("b.") + c;
    // The ticks as the paper sheet words them.
    for (const QString& c : supplierSheetTicks())
        columns << QStringLiteral("case when a.%1<>0 then '同意' else '不同意' end as %1_text").arg(c);
    return printData(QStringLiteral("select a.*, %1 from jxc_ghschk a join jxc_ghsxx b on a.ghs_sn=b.ghs_sn where a.gl_djh=?")
                         .arg(columns.join(QStringLiteral(", "))),
                     djh);
}
