#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "core/doc/rulecheck.h"

// The staff roster (jxc_yghmc) and the registers kept per employee: health checks (jxc_ygtjb),
// training plans (jxc_ygpxjh) and training records (jxc_ygpxjl). The roster is apart from the
// salesmen of jxc_user; the two are linked by name only.
//
// Every write is one transaction and returns the refusal to show ("系统提示"); nothing is written
// when it refuses. Database failures throw DbError.

// A register list's select, its conditions with their values and its order: the list window
// filters through them, prints and tests read `sql()`.
struct RegisterQuery {
    QString select;
    QStringList conditions;
    QVariantList params;
    QString orderBy;
    QString sql() const;
    // `select` dated from..to (whole days) in `dateColumn`, whose key columns hold the key, newest
    // (`id` descending) first.
    static RegisterQuery ofPeriod(const QString& select, const QString& dateColumn, const QString& from, const QString& to,
                                  const QStringList& keyColumns, const QString& key, const QString& id = QStringLiteral("a.id"));
};

// ---- Roster ----

struct EmployeeInput {
    QString name, sex, duty, csrq, mz, jg, xl, zy, bysj, jszc, zyzg, pddw, gw, gsny, dabh;
    QString deSn, fdSn;
    bool left = false;
    bool pharmacist = false;
};

// Adds (empty `sn`) or changes the employee. Texts are stored trimmed through filterStr2; the name
// must be unique as stored, tested where the new code is drawn so two workstations cannot both
// pass. A department and a branch that exist are required: the list joins both.
QString saveEmployee(const EmployeeInput& in, const QString& sn, QString* savedSn = nullptr);
void deleteEmployee(const QString& sn);

// The roster list: the employee's columns, then fd_name and de_name; the key anywhere in name,
// mnemonic, code, sex, duty or native place.
QString rosterSelect();
QStringList rosterKeyColumns();

// ---- Registers per employee ----

struct StaffField {
    QString column;
    QString caption;    // "体检单位："
    int maxLength = 0;  // what the box takes; 0 for a date
};

struct StaffRegister {
    QString table;
    QString listCaption;     // "员工体检记录"
    QString addCaption, modiCaption;
    QString periodColumn;    // the list's period
    QString periodCaption;   // "体检日期："
    QList<StaffField> dates; // date boxes, "yyyy-MM-dd"
    QList<StaffField> texts;
    QString required;        // the text that may not be empty
    QString requiredText;    // its refusal
    QString nonePicked;      // refusal without picks
    QString confirm;         // asked before storing
    QString fieldsCaption;   // the panel of common fields
    // Plans link records: each stored plan row gets id2 = id. Records are picked from plan rows and
    // carry the plan's id2.
    bool linksPlan = false;
    bool fromPlans = false;
    // The list's columns after the employee's and the captions of all shown ones.
    QString listColumns;
    QStringList listCaptions;
    // The picker's rows (roster or plan rows of employees still on the staff) and its captions.
    QStringList pickerCaptions;
    // The printed list: title and the columns by query field.
    QString printTitle;
    QStringList printCaptions, printFields;
};

const StaffRegister& healthCheckRegister();
const StaffRegister& trainingPlanRegister();
const StaffRegister& trainingRecordRegister();

// What the entry window's picker offers: employees who have not left (or their plan rows), by
// code; the first columns are shown, then the employee's code, mnemonic and the plan's id2.
QString staffCandidatesSql(const StaffRegister& r);
// The operator's picks, newest first: shown columns, then the staging id.
QString pickedStaffSql(const StaffRegister& r);
// Puts the employee (and the plan row's id2, for records) among the operator's picks; refused
// when the employee is picked already.
QString pickStaff(const StaffRegister& r, const QString& uSn, int planId2 = 0);
void unpickStaff(int stagingId);
int pickedStaffCount();

// Stores one row per pick with the common values (column to text; dates "yyyy-MM-dd"), all in
// one transaction, and empties the picks. Refused without picks or without the required text;
// asks the register's confirmation first.
RuleCheck storeStaffEntries(const StaffRegister& r, const QVariantMap& values, const QStringList& agreed);
// Changes the common values of one stored row; its employee, operator and id2 stay.
QString updateStaffEntry(const StaffRegister& r, int id, const QVariantMap& values);
void deleteStaffEntry(const StaffRegister& r, int id);
QVariantMap staffEntry(const StaffRegister& r, int id);

// The list: the register's rows of employees on the roster (records also of an existing plan),
// the period on its column (the end day through " 23:59:59"), the key in the employee's name,
// mnemonic, code, post or duty; newest first. The row id is the last column.
RegisterQuery staffListQuery(const StaffRegister& r, const QString& from, const QString& to, const QString& key);
