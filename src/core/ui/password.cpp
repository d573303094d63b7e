/*
 * Hashes operator passwords with libsodium's Argon2id, checks typed ones and moves rows of the
 * earlier scheme to the current one. Hashing and checking both shape the text through normalised
 * first, so they agree on what was typed. matchOperatorPassword finds the row and hands back its
 * stored hash, which upgradePasswordHash then needs to replace it. An empty stored value stands
 * for an empty password and is not hashed.
 */
#include "core/ui/password.h"

#include <QCryptographicHash>

#include <sodium.h>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"

namespace {

// The earlier scheme: 20,000 rounds of SHA-256 over salt and text, kept only to read old rows.
const QString kOldScheme = QStringLiteral("s1");
// Part of the stored format: with another count no old row would match.
constexpr int kOldRounds = 20000;
const QString kArgon2id = QStringLiteral(crypto_pwhash_argon2id_STRPREFIX);

// The login has always sanitised the typed text; setting a password shapes it the same way.
QString normalised(const QString& typed)
{
    // Case is folded, so "ABC" and "abc" are one password. Changing this shaping would stop
    // existing hashes from matching.
    return filterStr(typed.trimmed()).toCaseFolded();
}

void initSodium()
{
    // Initialised once on first use; a failure is remembered, and each later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw DbError(QStringLiteral("密码库初始化失败，无法处理密码！"));
}

bool checkOldForm(const QByteArray& text, const QString& stored)
{
    // The old form has three fields, scheme$salt$hash, the last two in Base64.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 3)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[2].toLatin1());
    // The loop puts the salt in front again, so the first round hashes salt, salt, text. Old rows
    // depend on exactly this.
    QByteArray h = salt + text;
    for (int i = 0; i < kOldRounds; ++i)
        h = QCryptographicHash::hash(QByteArray(salt + h), QCryptographicHash::Sha256);
    // The lengths are compared first because sodium_memcmp reads the same number of bytes from
    // both sides.
    return h.size() == expected.size() && sodium_memcmp(h.constData(), expected.constData(), size_t(h.size())) == 0;
}

bool isArgon2id(const QString& stored)
{
    // crypto_pwhash_str_verify reads a NUL-terminated string of at most crypto_pwhash_STRBYTES.
    return stored.startsWith(kArgon2id) && stored.size() < qsizetype(crypto_pwhash_STRBYTES);
}

}  // namespace

QString passwordRefusal(const QString& typed)
{
    // A blank entry is allowed and means no password. Text that isn't blank but normalises to
    // nothing is refused, since it would otherwise be stored as an empty password without the user
    // knowing.
    if (!typed.trimmed().isEmpty() && normalised(typed).isEmpty())
        return QStringLiteral("密码不能只由 ^ 和 ` 组成，请重新输入！");
    return {};
}

PasswordCost programsPasswordCost()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

QString hashPassword(const QString& typed)
{
    return hashPassword(typed, passwordHashCost());
}

QString hashPassword(const QString& typed, PasswordCost cost)
{
    if (const QString refusal = passwordRefusal(typed); !refusal.isEmpty())
        throw DbError(refusal);
    const QByteArray text = normalised(typed).toUtf8();
    if (text.isEmpty())
        return {};
    initSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, text.constData(), quint64(text.size()), cost.ops, cost.memory) != 0)
        throw DbError(QStringLiteral("内存不足，无法保存密码！"));
    return QString::fromLatin1(out);
}

bool checkPassword(const QString& typed, const QString& stored)
{
    const QByteArray text = normalised(typed).toUtf8();
    // An empty stored value matches only an empty entry, and an empty entry matches nothing else;
    // both are settled before any hashing.
    if (stored.isEmpty())
        return text.isEmpty();
    if (text.isEmpty())
        return false;
    if (isArgon2id(stored)) {
        initSodium();
        const QByteArray hash = stored.toLatin1();
        return crypto_pwhash_str_verify(hash.constData(), text.constData(), quint64(text.size())) == 0;
    }
    if (stored.startsWith(kOldScheme + QLatin1Char('$')))
        return checkOldForm(text, stored);
    return false;
}

bool passwordNeedsRehash(const QString& stored)
{
    return passwordNeedsRehash(stored, passwordHashCost());
}

bool passwordNeedsRehash(const QString& stored, PasswordCost cost)
{
    if (stored.isEmpty())
        return false;
    // Whatever isn't Argon2id counts as outdated, the old scheme included; the cost is compared
    // only for Argon2id hashes.
    if (!isArgon2id(stored))
        return true;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(hash.constData(), cost.ops, cost.memory) != 0;
}

void upgradePasswordHash(const QString& table, const QString& column, const QVariant& id, const QString& typed,
                         const QString& stored)
{
    // The cheap test comes first, so a current hash doesn't pay for a second slow verification.
    if (!passwordNeedsRehash(stored) || !checkPassword(typed, stored))
        return;
    // The old hash in the where clause makes the update miss if the password was changed since it
    // was read.
    execSql(QStringLiteral("update %1 set %2 = ? where id = ? and %2 = ?").arg(sqlIdent(table), sqlIdent(column)),
            {hashPassword(typed), id, stored});
}

bool matchOperatorPassword(const QString& name, const QString& typed, OperatorLogin* who)
{
    QSqlQuery& q = openSelect(QStringLiteral("select a_pwd, id, a_sn, r_sn from jxc_admin where a_name = ?"), {name});
    bool ok = false;
    OperatorLogin found;
    // Several operators may share a name; the first row whose password fits decides the login. On
    // failure who is left untouched.
    while (!ok && q.next()) {
        const QString stored = sqlText(q.value(0));
        ok = checkPassword(typed, stored);
        if (ok)
            found = {sqlText(q.value(2)), sqlText(q.value(3)), q.value(1), stored};
    }
    q.finish();
    if (ok && who)
        *who = found;
    return ok;
}

bool isOperatorPassword(const QString& name, const QString& typed)
{
    OperatorLogin who;
    if (!matchOperatorPassword(name, typed, &who))
        return false;
    runInTransaction([&] { upgradePasswordHash(QStringLiteral("jxc_admin"), QStringLiteral("a_pwd"), who.id, typed, who.stored); });
    return true;
}
