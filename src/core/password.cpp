/*
 * Turns a typed password into a salted, repeatedly hashed text and checks a typed password against
 * such a text. Both directions go through normalised and digest, so changing either of them, or
 * kRounds, makes texts already stored stop matching.
 */
#include "core/password.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include "core/comm.h"

namespace {

const QString kScheme = QStringLiteral("s1");
constexpr int kRounds = 20000;

// The login has always sanitised the typed text; setting a password shapes it the same way.
QString normalised(const QString& typed)
{
    return filterStr(typed.trimmed()).toCaseFolded();
}

QByteArray digest(const QByteArray& salt, const QString& typed)
{
    QByteArray h = QByteArray(salt + normalised(typed).toUtf8());
    // The salt goes into every round again and each round hashes the digest before it, so one
    // check costs kRounds hashes.
    for (int i = 0; i < kRounds; ++i)
        h = QCryptographicHash::hash(QByteArray(salt + h), QCryptographicHash::Sha256);
    return h;
}

}  // namespace

QString hashPassword(const QString& typed)
{
    if (normalised(typed).isEmpty())
        return {};
    QByteArray salt(12, Qt::Uninitialized);
    for (char& c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    // Base64 has no '$' among its characters, so checkPassword can split the text back into
    // exactly three parts: scheme, salt and digest.
    return kScheme + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
        + QString::fromLatin1(digest(salt, typed).toBase64());
}

bool checkPassword(const QString& typed, const QString& stored)
{
    if (stored.isEmpty())
        return normalised(typed).isEmpty();
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 3 || parts[0] != kScheme)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray actual = digest(salt, typed);
    // Compare every byte so the time taken does not tell how much matched.
    if (actual.size() != expected.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}
