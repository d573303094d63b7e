#pragma once
#include <QString>

// Operator and member-card passwords are kept as salted hashes. The typed text is trimmed and
// compared without regard to letter case; an empty password is stored as the empty text, so
// "no password yet" stays visible.

// The stored form of a typed password.
QString hashPassword(const QString& typed);

// Does the typed password match the stored form?
bool checkPassword(const QString& typed, const QString& stored);
