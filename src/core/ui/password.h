#pragma once
#include <QString>
#include <QVariant>
#include <cstddef>

// Operator and member-card passwords are kept as Argon2id strings from libsodium. The typed text
// is trimmed and sanitised as the login always shaped it and compared without regard to letter
// case; an empty password is stored as the empty text, so "no password yet" stays visible.
// Hashes of the earlier scheme ("s1$salt$digest") are still accepted until the next success
// rewrites them.

// What one Argon2id hash costs: passes over the memory, and the memory in bytes.
struct PasswordCost {
    unsigned long long ops = 0;
    size_t memory = 0;
    bool operator==(const PasswordCost&) const = default;
};

// libsodium's interactive cost, at which the programs hash.
PasswordCost programsPasswordCost();
// The cost hashPassword writes and passwordNeedsRehash asks for: the programs' cost, and
// libsodium's least in the test programs, whose own copy of this one function says so.
PasswordCost passwordHashCost();

// The stored form of a typed password. Throws DbError with passwordRefusal's text for a password
// that cannot be set, so nothing is stored for it.
QString hashPassword(const QString& typed);
QString hashPassword(const QString& typed, PasswordCost cost);

// Why `typed` cannot be set as a password, or the empty text when it can. A text of nothing but
// characters the sanitiser removes (^ `) would be stored empty and open the login with no password.
QString passwordRefusal(const QString& typed);

// Does the typed password match the stored form? A stored value of neither form never matches.
bool checkPassword(const QString& typed, const QString& stored);

// Is the stored form older or weaker than the one hashPassword writes now? Never for the empty one.
bool passwordNeedsRehash(const QString& stored);
bool passwordNeedsRehash(const QString& stored, PasswordCost cost);

// After `typed` matched `stored` in the row `id` of `table`: writes the present form into `column`
// when the stored one needs it. The update names the old value, so a password changed meanwhile on
// another workstation stays. Runs inside the caller's transaction when there is one.
void upgradePasswordHash(const QString& table, const QString& column, const QVariant& id, const QString& typed,
                         const QString& stored);

// An operator whose stored password a typed one matched.
struct OperatorLogin {
    QString sn;
    QString roleSn;
    QVariant id;     // the row, for upgradePasswordHash
    QString stored;  // the stored form that matched
};

// The one check of an operator's password, behind the login, the lock screen, the current-password
// check and isOperatorPassword: is `typed` the password of the operator named `name`? The name is
// a bound value and the typed text is only ever compared with the stored hash, so no typed text
// can change the statement. Writes nothing; on success `who` (when given) gets the row.
bool matchOperatorPassword(const QString& name, const QString& typed, OperatorLogin* who = nullptr);

// matchOperatorPassword, and on success an old-form hash rewritten in the present form.
bool isOperatorPassword(const QString& name, const QString& typed);
