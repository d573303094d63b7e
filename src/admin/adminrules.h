#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Rules of operators, roles and rights, and of the password change. Each answers with a refusal
// text (empty: done) or throws DbError; a refused save writes nothing.

// The built-in administrator role and operator.
inline const QString kAdminRoleSn = QStringLiteral("100001");
inline const QString kAdminName = QStringLiteral("admin");

// ---- Rights ----

// One menu group of the rights: its caption, its column of jxc_role and its items in the order
// of the rights string (item n is character n, the position checkRight is given).
struct RightsGroup {
    QString caption;
    QString column;
    QStringList items;
};
const QList<RightsGroup>& rightsGroups();

// ---- Roles ----

// Adds a role (`rSn` empty) or modifies role `rSn`: name trimmed and sanitised as stored, unique,
// and the eight rights strings in group order. The new code goes to `savedSn`.
QString saveRole(const QString& rSn, const QString& name, const QStringList& rights, QString* savedSn = nullptr);
// Why role `rSn` may not be opened in the editor / deleted; empty when it may.
QString roleModifyRefusal(const QString& rSn);
QString roleDeleteRefusal(const QString& rSn);
// Deletes the role unless it is refused meanwhile (another workstation gave it to an operator).
QString deleteRole(const QString& rSn);

// ---- Operators ----

struct OperatorInput {
    QString name;
    QString roleSn;
    QString password;
    QString confirmation;
    double zreoje = 0;
};

// Names are stored trimmed, sanitised and cut to the name column. Only an operator of the
// administrator role (the session's roleSn) gives that role, or modifies an operator who has it.

// Adds an operator with a new number; the number goes to `savedSn`.
QString addOperator(const OperatorInput& in, QString* savedSn = nullptr);
// Modifies operator `aSn`. Empty password boxes keep the stored password. A new name replaces the
// old one in the operator lists of the warehouses.
QString modifyOperator(const QString& aSn, const OperatorInput& in);
// Why the operator named `name` may not be modified; empty when it may.
QString operatorModifyRefusal(const QString& name);
QString operatorDeleteRefusal(const QString& aSn);
QString deleteOperator(const QString& aSn);

// What "复制操作员" remembers of an operator: the stored password hash, never the password.
struct OperatorCopy {
    QString name;
    QString roleSn;
    QString passwordHash;
    double zreoje = 0;
    bool valid = false;
};
OperatorCopy copyOperator(const QString& aSn);
// A new operator "复制 " + name + its number with the copied role, password and limit.
QString pasteOperator(const OperatorCopy& copy, QString* savedSn = nullptr);

// An operator list of a warehouse (names each followed by a comma) with every entry equal to
// `oldName`, letter case ignored, replaced by `newName`; other entries stay as they are.
QString renameInOperatorList(const QString& list, const QString& oldName, const QString& newName);

// ---- Password change ----

// The operator `name` replaces the own password after giving the current one.
QString changeOperatorPassword(const QString& name, const QString& current, const QString& newPassword,
                               const QString& confirmation);
