/*
 * Builds and runs the SQL behind the staff roster and three per-employee registers. The register
 * functions are generic: each takes a StaffRegister, a static description whose table, columns and
 * flags decide the statements. Entries pass through a staging table, jxc_tempspxf: pickStaff adds
 * an employee, storeStaffEntries turns the operator's staged rows into register rows with common
 * values and clears them. Plans and records are tied by id2, which storeStaffEntries writes and
 * staffListQuery joins on. Column and table names are concatenated into the SQL while typed values
 * are bound, so the order of placeholders and parameters must match throughout.
 */
#include "gsp/staffrules.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"

namespace {

// Qt binds a null QString as SQL NULL. Turning it into an empty string first keeps an unset date
// or code from being stored as NULL or compared with one.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// The callers select id with limit 1, so a valid result means a row exists; the value itself is
// not used.
bool hasRow(const QString& sql, const QVariantList& params) { return getSqlVariant(sql, params).isValid(); }

// Trims, then filters, then fits the text to the named jxc_yghmc column. Fitting comes last so
// that it works on the text that is really stored.
QString rosterText(const QString& column, const QString& typed)
{
    return fitText(QStringLiteral("jxc_yghmc"), column, filterStr2(typed.trimmed()));
}

// Returns the refusal text, or an empty string when the name is free. The name must already have
// gone through rosterText, because it is compared with stored values. Call it inside the
// transaction that writes the row, as both paths of saveEmployee do.
QString nameTaken(const QString& name, const QString& sn)
{
    // A new employee has no row of its own yet, so any row with the name counts.
    if (sn.isEmpty())
        return hasRow(QStringLiteral("select id from jxc_yghmc where u_name=? limit 1"), {name}) ? QStringLiteral("员工姓名不能重复！")
                                                                                                    : QString();
    // On a change the employee's own row is left out; otherwise saving without renaming would
    // always be refused.
    return hasRow(QStringLiteral("select id from jxc_yghmc where u_name=? and u_sn<>? limit 1"), {name, sn})
               ? QStringLiteral("员工姓名已存在，请重新输入！")
               : QString();
}

// Maps the input to jxc_yghmc columns for insert and update alike. u_sn is missing on purpose: the
// insert path adds it and the update path uses it in its where clause. The name arrives already
// cleaned so that the tested and the stored text are the same value.
QVariantMap rosterRow(const EmployeeInput& in, const QString& name)
{
    // Keeps each column name next to its text, since the text is fitted to that very column.
    // Dates, sex and the two codes come from controls and go through s() instead.
    auto t = [](const char* column, const QString& typed) { return rosterText(QString::fromLatin1(column), typed); };
    return {{"u_name", name},
            {"u_jm", t("u_jm", getJm(in.name.trimmed()))},
            {"u_sex", s(in.sex)},
            {"u_duty", t("u_duty", in.duty)},
            {"u_csrq", s(in.csrq)},
            {"u_mz", t("u_mz", in.mz)},
            {"u_jg", t("u_jg", in.jg)},
            {"u_xl", t("u_xl", in.xl)},
            {"u_zy", t("u_zy", in.zy)},
            {"u_bysj", s(in.bysj)},
            {"u_jszc", t("u_jszc", in.jszc)},
            {"u_zyzg", t("u_zyzg", in.zyzg)},
            {"u_pddw", t("u_pddw", in.pddw)},
            {"u_gw", t("u_gw", in.gw)},
            {"u_gsny", s(in.gsny)},
            {"u_dabh", t("u_dabh", in.dabh)},
            {"u_islz", in.left ? 1 : 0},
            {"u_isys", in.pharmacist ? 1 : 0},
            {"de_sn", s(in.deSn)},
            {"fd_sn", s(in.fdSn)}};
}

// Writes every entry of the row to the records matched by the where text. The row must hold at
// least one column, or the set list would be empty. Names go into the statement as they are, so
// table, keys and where must come from code, not from typed text.
void updateRow(const QString& table, const QVariantMap& row, const QString& where, const QVariantList& whereParams)
{
    QStringList sets;
    QVariantList params;
    // Names and values are collected in one pass, so they stay paired whatever order the map
    // iterates in. A row with u_gw and u_name and the condition u_sn=? gives "set u_gw=?,u_name=?
    // where u_sn=?", with parameters gw, name, sn.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        sets << it.key() + QStringLiteral("=?");
        params << it.value();
    }
    // The where parameters follow the row's because their placeholders come later in the
    // statement.
    execSql(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where ") + where,
            params + whereParams);
}

// The register counterpart of rosterText: it filters with filterStr rather than filterStr2 and
// fits to the register's own table.
QString entryText(const StaffRegister& r, const QString& column, const QVariant& typed)
{
    return fitText(r.table, column, filterStr(typed.toString().trimmed()));
}

// The register's own columns as stored from the typed values, in the order of `columns`.
QVariantList entryValues(const StaffRegister& r, const QVariantMap& values, QStringList* columns)
{
    // Each step appends one name and one value, so index i means the same column in both lists.
    // storeStaffEntries and updateStaffEntry rely on that. All of the register's columns are
    // returned, including those the caller gave no value for.
    QVariantList out;
    for (const StaffField& f : r.dates) {
        *columns << f.column;
        // A column missing from the map yields an invalid QVariant, hence a null string, which s()
        // turns into an empty one.
        out << s(values.value(f.column).toString());
    }
    for (const StaffField& f : r.texts) {
        *columns << f.column;
        out << entryText(r, f.column, values.value(f.column));
    }
    return out;
}

// These five lead every register list, so the first five entries of each listCaptions must be
// name, sex, post, duty and title in this order. They need the roster joined under the alias b.
const QString kEmployeeCols = QStringLiteral("b.u_name,b.u_sex,b.u_gw,b.u_duty,b.u_jszc");

}  // namespace

// Leaves the placeholders in place; params must be bound in the order in which conditions were
// added. Without conditions the where clause disappears, but the order clause is always written,
// so orderBy has to be filled.
QString RegisterQuery::sql() const
{
    return select + (conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")))
           + QStringLiteral(" order by ") + orderBy;
}

RegisterQuery RegisterQuery::ofPeriod(const QString& select, const QString& dateColumn, const QString& from, const QString& to,
                                     const QStringList& keyColumns, const QString& key, const QString& id)
{
    RegisterQuery q;
    q.select = select;
    // Two conditions, two placeholders: the lower bound first, then the upper, matched by the
    // params on the next line.
    q.conditions << dateColumn + QStringLiteral(">=?") << dateColumn + QStringLiteral("<=?");
    // The end day is extended to its last second, so a value that carries a time on that day still
    // falls within the period. A bare date passes as well.
    q.params << s(from) << s(to) + QStringLiteral(" 23:59:59");
    // Receives q.params with both dates already in it, so that the key's values follow them, just
    // as the key condition follows the date conditions.
    const QString cond = containsAnyCondition(keyColumns, filterStr(key.trimmed()), q.params);
    // An empty condition must not be added: joining it would leave a dangling "and" in the where
    // clause.
    if (!cond.isEmpty())
        q.conditions << cond;
    q.orderBy = id + QStringLiteral(" desc");
    return q;
}

// ---- Roster ----

QString saveEmployee(const EmployeeInput& in, const QString& sn, QString* savedSn)
{
    // Tested on the typed text before any database work.
    if (in.name.trimmed().isEmpty())
        return QStringLiteral("员工姓名必须填写！");
    // Computed once and used for both the uniqueness test and the stored row. A long name that is
    // shortened to the column is therefore compared in its shortened form.
    const QString name = rosterText(QStringLiteral("u_name"), in.name);
    // Filled in by the lambdas below; as long as it is empty nothing has been refused and the
    // write may go ahead.
    QString refusal;
    // Department first, then branch, so one message appears at a time. rosterSelect joins both
    // tables with inner joins: an employee stored with an unknown code would drop out of the list.
    auto placeRefusal = [&] {
        if (in.deSn.isEmpty() || !hasRow(QStringLiteral("select id from jxc_dept where de_sn=? limit 1"), {in.deSn}))
            return QStringLiteral("请选择员工的所属部门！");
        if (in.fdSn.isEmpty() || !hasRow(QStringLiteral("select id from jxc_fd where fd_sn=? limit 1"), {in.fdSn}))
            return QStringLiteral("请选择员工的所属分店！");
        return QString();
    };
    const QVariantMap row = rosterRow(in, name);
    if (sn.isEmpty()) {
        // The name is tested under the code's lock, so a second workstation waits and then sees it.
        const QString code = saveWithNewSn(QStringLiteral("jxc_yghmc"), QStringLiteral("u_sn"), [&](const QString& drawn) {
            // The callback ends without inserting when a test refuses; the outer function then
            // reads the reason from refusal.
            refusal = placeRefusal();
            if (refusal.isEmpty())
                refusal = nameTaken(name, {});
            if (!refusal.isEmpty())
                return;
            // Works on a copy because the drawn code belongs in the inserted row only.
            QVariantMap full = row;
            full.insert(QStringLiteral("u_sn"), drawn);
            insertRow(QStringLiteral("jxc_yghmc"), full);
        });
        // The caller's code is written only after success, so a refused save leaves it as it was.
        if (refusal.isEmpty() && savedSn)
            *savedSn = code;
        return refusal;
    }
    // The tests and the update share one transaction. The code is not among the updated columns,
    // so an employee keeps it for good.
    runInTransaction([&] {
        refusal = placeRefusal();
        if (refusal.isEmpty())
            refusal = nameTaken(name, sn);
        if (refusal.isEmpty())
            updateRow(QStringLiteral("jxc_yghmc"), row, QStringLiteral("u_sn=?"), {sn});
    });
    if (refusal.isEmpty() && savedSn)
        *savedSn = sn;
    return refusal;
}

// Removes the roster row alone. Entries in the registers are not deleted here, but staffListQuery
// joins the roster, so they no longer appear in the lists.
void deleteEmployee(const QString& sn)
{
    runInTransaction([&] { execSql(QStringLiteral("delete from jxc_yghmc where u_sn=?"), {sn}); });
}

// The first 18 columns, u_name to de_name, line up with the captions set in TF_Yghmc; insert a
// column there and the captions shift. The flags appear twice: islz and isys as 是/否 for display,
// u_islz and u_isys raw further back.
QString rosterSelect()
{
    return QStringLiteral("select a.u_name,a.u_duty,a.u_sex,a.u_mz,a.u_jg,a.u_csrq,a.u_xl,a.u_zy,a.u_bysj,a.u_gw,a.u_jszc,a.u_zyzg,"
                          "a.u_pddw,a.u_gsny,a.u_dabh,case when a.u_islz<>0 then '是' else '否' end as islz,"
                          "case when a.u_isys<>0 then '是' else '否' end as isys,c.de_name,a.u_sn,a.u_jm,a.de_sn,a.fd_sn,b.fd_name,"
                          "a.u_islz,a.u_isys,a.id "
                          "from jxc_yghmc a join jxc_fd b on a.fd_sn=b.fd_sn join jxc_dept c on a.de_sn=c.de_sn");
}

// The prefix a. refers to the alias used in rosterSelect, so the two must be changed together.
QStringList rosterKeyColumns()
{
    return {QStringLiteral("a.u_name"), QStringLiteral("a.u_jm"), QStringLiteral("a.u_sn"),
            QStringLiteral("a.u_sex"),  QStringLiteral("a.u_duty"), QStringLiteral("a.u_jg")};
}

// ---- Registers per employee ----

const StaffRegister& healthCheckRegister()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Some lists are paired by position: kEmployeeCols plus listColumns with listCaptions (here 5
    // + 9 = 14), and printCaptions with printFields (12 each). Adding a column means changing both
    // sides at the same place.
    static const StaffRegister r{
        .table = QStringLiteral("jxc_ygtjb"),
        .listCaption = QStringLiteral("员工体检记录"),
        .addCaption = QStringLiteral("增加员工(员工体检表)"),
        .modiCaption = QStringLiteral("修改体检信息"),
        .periodColumn = QStringLiteral("u_tjrq"),
        .periodCaption = QStringLiteral("体检日期："),
        .dates = {{QStringLiteral("u_tjrq"), QStringLiteral("体检日期："), 0}},
        .texts = {{QStringLiteral("u_jwbs"), QStringLiteral("既往病史："), 64},
                  {QStringLiteral("u_cgjc"), QStringLiteral("常规检查："), 64},
                  {QStringLiteral("u_xt"), QStringLiteral("胸透："), 64},
                  {QStringLiteral("u_hyjc"), QStringLiteral("化验检查："), 64},
                  {QStringLiteral("u_wgjc"), QStringLiteral("五官检查："), 64},
                  {QStringLiteral("u_jcyj"), QStringLiteral("检查意见："), 64},
                  {QStringLiteral("u_tjdw"), QStringLiteral("体检单位："), 32}},
        .required = QStringLiteral("u_tjdw"),
        .requiredText = QStringLiteral("体检单位不能为空！"),
        .nonePicked = QStringLiteral("没有要体检的员工，不能保存！"),
        .confirm = QStringLiteral("体检记录保存后如果有问题可以在“体检记录”\r\n\r\n界面中删除或修改，是否确认保存？"),
        .fieldsCaption = QStringLiteral("体检信息"),
        .listColumns = QStringLiteral("a.u_tjrq,a.u_jwbs,a.u_cgjc,a.u_xt,a.u_hyjc,a.u_wgjc,a.u_jcyj,a.u_tjdw,a.a_name"),
        .listCaptions = {QStringLiteral("员工姓名"), QStringLiteral("性别"), QStringLiteral("岗位"), QStringLiteral("职务"),
                         QStringLiteral("技术职称"), QStringLiteral("体检日期"), QStringLiteral("既往病史"), QStringLiteral("常规检查"),
                         QStringLiteral("胸透"), QStringLiteral("化验检查"), QStringLiteral("五官检查"), QStringLiteral("检查意见"),
                         QStringLiteral("体检单位"), QStringLiteral("操作员")},
        .pickerCaptions = {QStringLiteral("员工姓名"), QStringLiteral("性别"), QStringLiteral("职务"), QStringLiteral("技术职称"),
                           QStringLiteral("职业资格"), QStringLiteral("岗位")},
        .printTitle = QStringLiteral("员工体检记录"),
        .printCaptions = {QStringLiteral("员工姓名"), QStringLiteral("性别"), QStringLiteral("岗位"), QStringLiteral("职务"),
                          QStringLiteral("既往病史"), QStringLiteral("常规检查"), QStringLiteral("胸透"), QStringLiteral("化验检查"),
                          QStringLiteral("五官检查"), QStringLiteral("检查意见"), QStringLiteral("体检单位"), QStringLiteral("体检时间")},
        .printFields = {QStringLiteral("u_name"), QStringLiteral("u_sex"), QStringLiteral("u_gw"), QStringLiteral("u_duty"),
                        QStringLiteral("u_jwbs"), QStringLiteral("u_cgjc"), QStringLiteral("u_xt"), QStringLiteral("u_hyjc"),
                        QStringLiteral("u_wgjc"), QStringLiteral("u_jcyj"), QStringLiteral("u_tjdw"), QStringLiteral("u_tjrq")},
    };
    return r;
}

// Has two dates; the list's period runs on the planned date u_ydsj, not on the submission date
// u_rq. linksPlan makes storeStaffEntries give each row an id2, which training records need in
// order to refer to it.
const StaffRegister& trainingPlanRegister()
{
    static const StaffRegister r{
        .table = QStringLiteral("jxc_ygpxjh"),
        .listCaption = QStringLiteral("员工培训计划"),
        .addCaption = QStringLiteral("增加员工(员工培训计划)"),
        .modiCaption = QStringLiteral("修改培训计划"),
        .periodColumn = QStringLiteral("u_ydsj"),
        .periodCaption = QStringLiteral("培训日期："),
        .dates = {{QStringLiteral("u_rq"), QStringLiteral("提交日期："), 0}, {QStringLiteral("u_ydsj"), QStringLiteral("预定日期："), 0}},
        .texts = {{QStringLiteral("u_pxzt"), QStringLiteral("培训主题："), 32},
                  {QStringLiteral("u_pxmd"), QStringLiteral("培训目的："), 64},
                  {QStringLiteral("u_pxnr"), QStringLiteral("培训内容："), 200},
                  {QStringLiteral("u_dd"), QStringLiteral("培训地点："), 32},
                  {QStringLiteral("u_js"), QStringLiteral("讲师："), 32},
                  {QStringLiteral("u_pxdx"), QStringLiteral("培训对象："), 32},
                  {QStringLiteral("u_khfs"), QStringLiteral("考核方式："), 32},
                  {QStringLiteral("u_pxfs"), QStringLiteral("培训方式："), 32},
                  {QStringLiteral("u_bz"), QStringLiteral("备注："), 64}},
        .required = QStringLiteral("u_pxzt"),
        .requiredText = QStringLiteral("培训主题不能为空！"),
        .nonePicked = QStringLiteral("没有要培训的员工，不能保存！"),
        .confirm = QStringLiteral("培训记录保存后如果有问题可以在“培训记录”\r\n\r\n界面中删除或修改，是否确认保存？"),
        .fieldsCaption = QStringLiteral("培训信息"),
        .linksPlan = true,
        .listColumns = QStringLiteral("a.u_pxzt,a.u_pxmd,a.u_pxnr,a.u_dd,a.u_js,a.u_ydsj,a.u_pxdx,a.u_khfs,a.u_pxfs,a.u_bz,a.u_rq,a.a_name"),
        .listCaptions = {QStringLiteral("员工姓名"), QStringLiteral("性别"), QStringLiteral("岗位"), QStringLiteral("职务"),
                         QStringLiteral("技术职称"), QStringLiteral("培训主题"), QStringLiteral("培训目的"), QStringLiteral("培训内容"),
                         QStringLiteral("地点"), QStringLiteral("讲师"), QStringLiteral("预定时间"), QStringLiteral("培训对象"),
                         QStringLiteral("考核方式"), QStringLiteral("培训方式"), QStringLiteral("备注"), QStringLiteral("提交日期"),
                         QStringLiteral("操作员")},
        .pickerCaptions = {QStringLiteral("员工姓名"), QStringLiteral("性别"), QStringLiteral("职务"), QStringLiteral("技术职称"),
                           QStringLiteral("职业资格"), QStringLiteral("岗位")},
        .printTitle = QStringLiteral("员工培训计划记录"),
        .printCaptions = {QStringLiteral("员工姓名"), QStringLiteral("培训主题"), QStringLiteral("培训目的"), QStringLiteral("培训内容"),
                          QStringLiteral("预定时间")},
        .printFields = {QStringLiteral("u_name"), QStringLiteral("u_pxzt"), QStringLiteral("u_pxmd"), QStringLiteral("u_pxnr"),
                        QStringLiteral("u_ydsj")},
    };
    return r;
}

// fromPlans changes three things: the picker offers plan rows instead of roster rows, the pick
// remembers the plan's id2, and the list joins the plan table. The topic is not stored here;
// listColumns reads it as c.u_pxzt, which exists only through that join.
const StaffRegister& trainingRecordRegister()
{
    static const StaffRegister r{
        .table = QStringLiteral("jxc_ygpxjl"),
        .listCaption = QStringLiteral("员工培训记录"),
        .addCaption = QStringLiteral("增加员工(员工培训记录)"),
        .modiCaption = QStringLiteral("修改培训记录"),
        .periodColumn = QStringLiteral("u_pxsj"),
        .periodCaption = QStringLiteral("培训日期："),
        .dates = {{QStringLiteral("u_pxsj"), QStringLiteral("培训时间："), 0}},
        .texts = {{QStringLiteral("u_pxbx"), QStringLiteral("培训中表现："), 64},
                  {QStringLiteral("u_khjg"), QStringLiteral("考核结果："), 64},
                  {QStringLiteral("u_cj"), QStringLiteral("成绩："), 16},
                  {QStringLiteral("u_pdr"), QStringLiteral("评定人："), 16},
                  {QStringLiteral("u_bz"), QStringLiteral("备注："), 64}},
        .required = QStringLiteral("u_pxbx"),
        .requiredText = QStringLiteral("培训中表现不能为空！"),
        .nonePicked = QStringLiteral("没有要培训的员工，不能保存！"),
        .confirm = QStringLiteral("培训记录保存后如果有问题可以在“培训记录”\r\n\r\n界面中删除或修改，是否确认保存？"),
        .fieldsCaption = QStringLiteral("培训记录"),
        .fromPlans = true,
        .listColumns = QStringLiteral("c.u_pxzt,a.u_pxsj,a.u_pxbx,a.u_khjg,a.u_cj,a.u_pdr,a.u_bz,a.a_name"),
        .listCaptions = {QStringLiteral("员工姓名"), QStringLiteral("性别"), QStringLiteral("岗位"), QStringLiteral("职务"),
                         QStringLiteral("技术职称"), QStringLiteral("培训主题"), QStringLiteral("培训时间"), QStringLiteral("培训表现"),
                         QStringLiteral("考核结果"), QStringLiteral("成绩"), QStringLiteral("评定人"), QStringLiteral("备注"),
                         QStringLiteral("操作员")},
        .pickerCaptions = {QStringLiteral("员工姓名"), QStringLiteral("性别"), QStringLiteral("职务"), QStringLiteral("岗位"),
                           QStringLiteral("培训主题"), QStringLiteral("预定时间")},
        .printTitle = QStringLiteral("员工培训记录"),
        .printCaptions = {QStringLiteral("员工姓名"), QStringLiteral("培训主题"), QStringLiteral("培训时间"), QStringLiteral("培训中表现"),
                          QStringLiteral("考核结果"), QStringLiteral("成绩")},
        .printFields = {QStringLiteral("u_name"), QStringLiteral("u_pxzt"), QStringLiteral("u_pxsj"), QStringLiteral("u_pxbx"),
                        QStringLiteral("u_khjg"), QStringLiteral("u_cj")},
    };
    return r;
}

// Both branches return nine columns in the same layout: six shown ones matching pickerCaptions,
// then u_sn, u_jm and id2. Code reading the last three can therefore ignore which branch ran.
QString staffCandidatesSql(const StaffRegister& r)
{
    // One line per plan row, so an employee with three plans is offered three times, each with a
    // different id2.
    if (r.fromPlans)
        return QStringLiteral("select b.u_name,b.u_sex,b.u_duty,b.u_gw,a.u_pxzt,a.u_ydsj,b.u_sn,b.u_jm,a.id2 "
                              "from jxc_ygpxjh a join jxc_yghmc b on a.u_sn=b.u_sn where b.u_islz=0 order by b.u_sn,a.id");
    // Roster rows have no plan; the constant 0 keeps the column layout equal to the other branch.
    return QStringLiteral("select u_name,u_sex,u_duty,u_jszc,u_zyzg,u_gw,u_sn,u_jm,0 as id2 from jxc_yghmc where u_islz=0 order by u_sn");
}

// Shows the same six columns as staffCandidatesSql, followed by the staging id that unpickStaff
// takes. The text contains the placeholders of basketRows, so it has to be run with the values of
// basketOwner().
QString pickedStaffSql(const StaffRegister& r)
{
    // For records the staging column ts_sl holds the plan's id2, put there by pickStaff; the join
    // turns it back into topic and planned date.
    if (r.fromPlans)
        return QStringLiteral("select b.u_name,b.u_sex,b.u_duty,b.u_gw,c.u_pxzt,c.u_ydsj,a.id from jxc_tempspxf a "
                              "join jxc_yghmc b on a.g_sn=b.u_sn join jxc_ygpxjh c on c.id2=a.ts_sl "
                              "where ")
               + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc");
    return QStringLiteral("select b.u_name,b.u_sex,b.u_duty,b.u_jszc,b.u_zyzg,b.u_gw,a.id from jxc_tempspxf a "
                          "join jxc_yghmc b on a.g_sn=b.u_sn where ")
           + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc");
}

QString pickStaff(const StaffRegister& r, const QString& uSn, int planId2)
{
    // Without an employee code there is nothing to add; the empty result means no refusal, not
    // that a pick was made.
    if (uSn.isEmpty())
        return {};
    QString refusal;
    runInTransaction([&] {
        // Looks for the employee alone, not the plan: someone with two plans can be staged for one
        // of them at a time. The code is bound before the owner's values because its placeholder
        // stands first.
        if (hasRow(QStringLiteral("select id from jxc_tempspxf where g_sn=? and ") + basketRows() + QStringLiteral(" limit 1"), QVariantList{uSn} + basketOwner())) {
            refusal = QStringLiteral("该员工已加入，不能重复加入！");
            return;
        }
        // ts_sl is written as 0 unless the register takes its rows from plans, even if a planId2
        // was passed in.
        insertRow(QStringLiteral("jxc_tempspxf"), basketRow({{"g_sn", uSn}, {"ts_sl", r.fromPlans ? planId2 : 0}}));
    });
    return refusal;
}

// The owner condition is kept next to the id, so an id that belongs to another operator's pick
// deletes nothing.
void unpickStaff(int stagingId)
{
    execSql(QStringLiteral("delete from jxc_tempspxf where id=? and ") + basketRows(), QVariantList{stagingId} + basketOwner());
}

int pickedStaffCount()
{
    return getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf where ") + basketRows(), basketOwner()).toInt();
}

// Meant to be called twice: the first call returns the question, the second passes its text in
// agreed and stores. Both refusals are tested before the question and again on the second call, so
// picks removed in between are noticed.
RuleCheck storeStaffEntries(const StaffRegister& r, const QVariantMap& values, const QStringList& agreed)
{
    if (pickedStaffCount() == 0)
        return RuleCheck::refused(r.nonePicked);
    if (values.value(r.required).toString().trimmed().isEmpty())
        return RuleCheck::refused(r.requiredText);
    // The question's full text serves as its key, so the caller has to hand back exactly what it
    // was asked.
    if (!agreed.contains(r.confirm))
        return RuleCheck::ask(r.confirm);
    // Filled by entryValues in step with typed; it also sets the number of question marks.
    QStringList columns;
    const QVariantList typed = entryValues(r, values, &columns);
    QStringList marks(columns.size(), QStringLiteral("?"));
    // A plan row is stored with the negated id of its pick, unique to this save, and then gets its
    // own id: nothing else's links are touched and no row is left without one.
    const QString link = r.linksPlan ? QStringLiteral("0-id") : r.fromPlans ? QStringLiteral("ts_sl") : QString();
    // One statement stores all picks. For training records it reads "insert into jxc_ygpxjl
    // (u_pxsj,u_pxbx,u_khjg,u_cj,u_pdr,u_bz,u_sn,a_name,id2) select ?,?,?,?,?,?,g_sn,a_name,ts_sl
    // from jxc_tempspxf ...". The six typed values repeat on each row while employee, operator and
    // link come from the pick: three picks give three rows.
    QString sql = QStringLiteral("insert into ") + r.table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                  + QStringLiteral(",u_sn,a_name") + (link.isEmpty() ? QString() : QStringLiteral(",id2")) + QStringLiteral(") select ")
                  + marks.join(QLatin1Char(',')) + QStringLiteral(",g_sn,a_name") + (link.isEmpty() ? QString() : QLatin1Char(',') + link)
                  + QStringLiteral(" from jxc_tempspxf where ") + basketRows() + QStringLiteral(" order by g_sn,id");
    runInTransaction([&] {
        // The typed values fill the select list, which precedes the where clause, so the owner's
        // values come second.
        execSql(sql, typed + basketOwner());
        // Say pick 57 was stored as plan row 812: its id2 is -57 after the insert, is found among
        // the negated pick ids and becomes 812. This has to run before the delete below, which
        // removes the ids it looks up.
        if (r.linksPlan)
            execSql(QStringLiteral("update jxc_ygpxjh set id2=id where id2<0 and id2 in (select 0-id from jxc_tempspxf where ") + basketRows()
                        + QLatin1Char(')'),
                    basketOwner());
        // Within the same transaction, so the picks go away together with the storing of their
        // rows.
        execSql(QStringLiteral("delete from jxc_tempspxf where ") + basketRows(), basketOwner());
    });
    return RuleCheck::pass();
}

// Applies the same cleaning as storing, but needs neither picks nor a confirmation. Every date and
// text column of the register is rewritten, so values must be complete: a column left out of the
// map is stored as an empty string.
QString updateStaffEntry(const StaffRegister& r, int id, const QVariantMap& values)
{
    if (values.value(r.required).toString().trimmed().isEmpty())
        return r.requiredText;
    QStringList columns;
    const QVariantList typed = entryValues(r, values, &columns);
    QVariantMap row;
    // The map sorts by column name, which does no harm: updateRow pairs each name with its value
    // again.
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns[i], typed[i]);
    runInTransaction([&] { updateRow(r.table, row, QStringLiteral("id=?"), {id}); });
    return {};
}

// No other table is touched. When a plan goes, the records pointing to its id2 remain stored, but
// the join in staffListQuery leaves them out.
void deleteStaffEntry(const StaffRegister& r, int id)
{
    runInTransaction([&] { execSql(QStringLiteral("delete from ") + r.table + QStringLiteral(" where id=?"), {id}); });
}

// Returns the stored row as text keyed by column name, the same keys updateStaffEntry expects, so
// an editor can load, change and hand back. The map is empty when the id does not exist.
QVariantMap staffEntry(const StaffRegister& r, int id)
{
    QVariantMap out;
    QSqlQuery& q = openSelect(QStringLiteral("select * from ") + r.table + QStringLiteral(" where id=?"), {id});
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out.insert(q.record().fieldName(i), sqlText(q.value(i)));
    return out;
}

// Puts the column order together: the five of kEmployeeCols, the register's listColumns, then
// a.id. The aliases are fixed: a for the register, b for the roster, c for the plans.
RegisterQuery staffListQuery(const StaffRegister& r, const QString& from, const QString& to, const QString& key)
{
    QString select = QStringLiteral("select ") + kEmployeeCols + QLatin1Char(',') + r.listColumns + QStringLiteral(",a.id from ") + r.table
                     + QStringLiteral(" a join jxc_yghmc b on a.u_sn=b.u_sn");
    // Supplies the alias c that the training record columns refer to; for other registers the join
    // would have no id2 to match.
    if (r.fromPlans)
        select += QStringLiteral(" join jxc_ygpxjh c on c.id2=a.id2");
    // The sort column is left at its default a.id, so the newest entry comes first whatever its
    // date.
    return RegisterQuery::ofPeriod(select, QStringLiteral("a.") + r.periodColumn, from, to,
                                   {QStringLiteral("b.u_name"), QStringLiteral("b.u_jm"), QStringLiteral("b.u_sn"), QStringLiteral("b.u_gw"),
                                    QStringLiteral("b.u_duty")},
                                   key);
}
