/*
 * Checks a typed login password against the stored one and moves older stored forms to an Argon2id
 * hash. The stored text is either empty, a plain password or a hash, and its length alone tells
 * the last two apart. CheckSettingsLogin() reads it, compares, and after a match replaces a form
 * that is out of date.
 */
#include "settings/LoginPassword.h"

#include <sodium.h>

#include <stdexcept>

namespace {

// Interactive limits: a check costs a fraction of a second and 64 MiB.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void InitSodium()
{
    // Safe to call repeatedly and from any thread; fails only without a random source.
    if (sodium_init() < 0)
        throw std::runtime_error("The password library could not be initialised");
}

bool LooksLikeArgon2id(std::string_view stored)
{
    // The sizeof counts the terminating zero, which is taken off. A shorter text simply compares
    // unequal.
    return stored.substr(0, sizeof(crypto_pwhash_argon2id_STRPREFIX) - 1) == crypto_pwhash_argon2id_STRPREFIX;
}

} // namespace

bool IsLoginPasswordHashForm(std::string_view stored)
{
    // This holds only while a plain password is at most kLoginPasswordMaxLength long and every
    // hash is longer.
    return stored.size() > static_cast<size_t>(kLoginPasswordMaxLength);
}

std::string LoginPasswordHashForm(std::string_view password)
{
    InitSodium();
    // STRBYTES includes the terminating zero. The salt is random, so hashing one password twice
    // gives different texts.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("The password could not be hashed (out of memory)");
    return std::string(out);
}

bool LoginPasswordMatches(std::string_view stored, std::string_view typed)
{
    if (stored.empty())
        return typed.empty();
    if (IsLoginPasswordHashForm(stored)) {
        InitSodium();
        // crypto_pwhash_str_verify wants a terminated string of at most STRBYTES - 1.
        if (stored.size() >= crypto_pwhash_STRBYTES)
            return false;
        const std::string form(stored);
        return crypto_pwhash_str_verify(form.c_str(), typed.data(), typed.size()) == 0;
    }
    // sodium_memcmp takes a single length for both sides, so unequal lengths must be turned away
    // first.
    if (stored.size() != typed.size())
        return false;
    return sodium_memcmp(stored.data(), typed.data(), stored.size()) == 0;
}

bool LoginPasswordNeedsRehash(std::string_view stored)
{
    // A plain password is due for hashing, but an empty one stays empty.
    if (!IsLoginPasswordHashForm(stored))
        return !stored.empty();
    if (!LooksLikeArgon2id(stored) || stored.size() >= crypto_pwhash_STRBYTES)
        return true;
    InitSodium();
    const std::string form(stored);
    // Any non-zero result counts, whether the limits differ or the text cannot be read as a hash.
    return crypto_pwhash_str_needs_rehash(form.c_str(), kOpsLimit, kMemLimit) != 0;
}

bool CheckSettingsLogin(TSettingsStore& store, std::string_view typed, std::string* rehashedForm)
{
    if (rehashedForm)
        rehashedForm->clear();
    const auto row = store.ReadRow("LOGIN_PASSWORD");
    const std::string stored = row && row->text ? *row->text : std::string();
    if (!LoginPasswordMatches(stored, typed))
        return false;
    // Only after a match is the typed text known to be the password, so the new hash can be made
    // from it.
    if (LoginPasswordNeedsRehash(stored)) {
        const std::string form = LoginPasswordHashForm(typed);
        store.ExecuteProcedure("SP_SET_LOGIN_PASSWORD", {1LL, form});
        // Set after the procedure has returned, so the caller does not receive a form whose
        // storing threw.
        if (rehashedForm)
            *rehashedForm = form;
    }
    return true;
}
