#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "core/ui/password.h"
#include "platform/dberror.h"

namespace {

// Hashes written by the earlier scheme ("s1": 20,000 rounds of SHA-256), as operators' rows hold them.
struct OldHash {
    const char* password;
    const char* stored;
};
const OldHash kOldHashes[] = {
    {"Secret9", "s1$RrR0WasJqoX4Ozg7$B6E3wOsyXRkNd/G5IM7+BENM1+PXgZ46JS4yxFuyafY="},
    {"a.b~1", "s1$VJEiANy70Z6KBePr$LeHz6ZbM2AOyZlPfUE3WwU7rZQ+BClLvh80AgomslPk="},
    {"x' or '1'='1", "s1$ggCD8xBmbXlnykXC$CvRrMx9gVRSoWdgr4klWq+DslxqM16iEphz9u+mp7QQ="},
    {"(x)+1/2", "s1$bM/CsoEN0Xqtn53w$HTwzVaVDF3pQ9kwfyGDkvGVp/UsKU143aLxvsIQUjQA="},
    {"Ab^C", "s1$8Jui3gQLEAc7NFdO$vMYPijWx41O6jc2GpGdFCgqhKskXQ23L+NXin6LMQdc="},
};

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(Password, TypedPasswordsAgainstHashesOfBothForms)
{
    struct Case {
        const char* password;
        const char* typed;
        bool matches;
    };
    const Case cases[] = {
        {"Secret9", "Secret9", true},
        {"Secret9", "  sECRET9 \t", true},   // blanks trimmed, letter case ignored
        {"Secret9", "Secret 9", false},
        {"Secret9", "Secret", false},
        {"Secret9", "", false},
        {"a.b~1", "A.B~1", true},
        {"a.b~1", "a．b～1", true},            // the sanitiser's full-width forms are the same password
        {"a.b~1", "ab~1", false},
        {"x' or '1'='1", "x' or '1'='1", true},  // an injection text is just a password
        {"x' or '1'='1", "' or '1'='1", false},
        {"x' or '1'='1", "x", false},
        {"(x)+1/2", "（X）＋1／2", true},
        {"(x)+1/2", "(x)+1/", false},
        {"Ab^C", "abc", true},                 // ^ is removed by the sanitiser
        {"Ab^C", "a`B^^c", true},
        {"Ab^C", "ab c", false},
    };
    for (const OldHash& old : kOldHashes) {
        const QString fresh = hashPassword(q(old.password));
        for (const Case& c : cases) {
            if (qstrcmp(c.password, old.password) != 0)
                continue;
            SCOPED_TRACE(std::string(c.password) + " / typed " + c.typed);
            EXPECT_EQ(checkPassword(q(c.typed), q(old.stored)), c.matches) << "old form";
            EXPECT_EQ(checkPassword(q(c.typed), fresh), c.matches) << "Argon2id";
        }
    }
}

TEST(Password, EmptyPasswordIsStoredEmptyAndOpensOnlyToAnEmptyEntry)
{
    for (const char* typed : {"", "   ", "\t"})
        EXPECT_TRUE(hashPassword(q(typed)).isEmpty()) << typed;
    EXPECT_TRUE(checkPassword(QString(), QString()));
    EXPECT_TRUE(checkPassword(q("  "), QString()));
    EXPECT_FALSE(checkPassword(q("x"), QString()));
    EXPECT_FALSE(passwordNeedsRehash(QString()));
}

TEST(Password, APasswordTheSanitiserEmptiesIsRefusedWhereItIsSet)
{
    const QString refusal = q("密码不能只由 ^ 和 ` 组成，请重新输入！");
    struct Case {
        const char* typed;
        bool refused;
    };
    const Case cases[] = {
        {"^^^", true}, {" ^`^ ", true}, {"`", true},
        {"", false}, {"   ", false},        // no password at all stays possible
        {"^a^", false}, {"^ ^", false}, {"..", false},  // something is left to compare
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(passwordRefusal(q(c.typed)), c.refused ? refusal : QString());
        if (c.refused) {
            try {
                hashPassword(q(c.typed));
                ADD_FAILURE() << "stored";
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), refusal);
            }
        } else {
            EXPECT_NO_THROW(hashPassword(q(c.typed)));
        }
    }
    // Had "^^^" been stored, it would be the empty password that anybody types.
    EXPECT_TRUE(checkPassword(q("^^^"), QString()));
}

TEST(Password, FreshHashIsSaltedArgon2idThatNeedsNoRehashAndOldFormsDo)
{
    const QString a = hashPassword(q("Secret9"));
    const QString b = hashPassword(q("Secret9"));
    EXPECT_TRUE(a.startsWith(q("$argon2id$"))) << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 128);  // the width of a_pwd and hy_mm
    EXPECT_FALSE(a.contains(q("ecret"), Qt::CaseInsensitive));
    EXPECT_FALSE(passwordNeedsRehash(a));
    EXPECT_TRUE(passwordNeedsRehash(q(kOldHashes[0].stored)));

    // Interactive limits: one check of a hash the programs write takes a fifth of a second of
    // processor time on a quiet machine (wall time on a busy one says little). Memory-hard, it
    // slows with other processes' use of memory: the least of three once took 1.24 s while the
    // whole suite ran beside it. The bound catches a cost set many times too high; the next
    // test pins the cost itself.
    const QString programs = hashPassword(q("Secret9"), programsPasswordCost());
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    double least = 1e9;
    for (int round = 0; round < 3; ++round) {
        const double before = cpuMs();
        EXPECT_TRUE(checkPassword(q("secret9"), programs));
        least = std::min(least, cpuMs() - before);
    }
    EXPECT_LT(least, 3000);
}

// The test programs hash at libsodium's least cost to save time; the programs must not.
TEST(Password, TheProgramsHashAtTheInteractiveCostAndRehashACheaperHash)
{
    const PasswordCost programs = programsPasswordCost();
    EXPECT_EQ(programs.ops, 2u);
    EXPECT_EQ(programs.memory, size_t(64) << 20);
    EXPECT_NE(passwordHashCost(), programs) << "the tests would spend their time in Argon2id";

    const QString stored = hashPassword(q("Secret9"), programs);
    EXPECT_TRUE(stored.startsWith(q("$argon2id$v=19$m=65536,t=2,p=1$"))) << stored.toStdString();
    EXPECT_TRUE(checkPassword(q("secret9"), stored));
    EXPECT_FALSE(passwordNeedsRehash(stored, programs));

    const QString cheaper = hashPassword(q("Secret9"));
    EXPECT_FALSE(cheaper.startsWith(q("$argon2id$v=19$m=65536,t=2,p=1$"))) << cheaper.toStdString();
    EXPECT_TRUE(checkPassword(q("secret9"), cheaper));
    EXPECT_TRUE(passwordNeedsRehash(cheaper, programs));
    EXPECT_FALSE(passwordNeedsRehash(cheaper));
}

TEST(Password, StoredValueOfNeitherFormIsAWrongPasswordNotAnError)
{
    const QString fresh = hashPassword(q("Secret9"));
    const QString stored[] = {
        q("Secret9"),                         // clear text never matches, even typed exactly
        q("secret9"),
        q("s1$"),
        q("s1$$"),
        q("s1$RrR0WasJqoX4Ozg7"),
        q("s1$!!!$###"),
        q("s2$RrR0WasJqoX4Ozg7$B6E3wOsyXRkNd/G5IM7+BENM1+PXgZ46JS4yxFuyafY="),
        q("$argon2id$"),
        q("$argon2id$v=19$m=65536,t=2,p=1$garbage"),
        fresh.left(fresh.size() - 4),         // a truncated hash
        fresh + QString(200, QLatin1Char('A')),  // longer than any hash
        q("$argon2id$v=19$m=65536,t=2,p=1$密码$密码"),
    };
    for (const QString& s : stored) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_NO_THROW(EXPECT_FALSE(checkPassword(q("Secret9"), s)));
        EXPECT_NO_THROW(EXPECT_FALSE(checkPassword(QString(), s)));
    }
}

}  // namespace
