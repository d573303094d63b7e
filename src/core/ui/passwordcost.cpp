#include "core/ui/password.h"

#include <sodium.h>

// The only definition in this file, so the test programs can link their own build of it (with
// PHARVEL_TEST_PASSWORD_COST) and the library's copy is then never pulled in. Hashing at the
// interactive cost would spend most of the tests' time in Argon2id.
PasswordCost passwordHashCost()
{
#ifdef PHARVEL_TEST_PASSWORD_COST
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
#else
    return programsPasswordCost();
#endif
}
