// Linked into every test program (never into the program itself): new password hashes cost the
// least Argon2id allows, so the suite does not spend half its time hashing. A hash records its own
// cost, so checking one is as cheap as making it. tst_database proves the program keeps the full
// cost.
#include "core/Password.h"

#include <sodium.h>

namespace {
const bool cheapHashes = [] {
    core::setPasswordHashCostForTests({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
    return true;
}();
} // namespace
