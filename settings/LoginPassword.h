#pragma once
// The settings login lock: the stored form of the lock password and the check at opening.
//
// The stored form (SETTINGS row LOGIN_PASSWORD, CURRENT_VALUE_STR) is empty (no password),
// a plain value of at most 10 characters left by an older database, or the hash form: a
// libsodium Argon2id string (salt, limits and hash in one text, always longer than 10
// characters). Neither the typed text nor the stored form is ever logged.
#include "settings/SettingsStore.h"

#include <string>
#include <string_view>

// Passwords of the lock have 4 to 10 characters (counted before trimming).
inline constexpr int kLoginPasswordMinLength = 4;
inline constexpr int kLoginPasswordMaxLength = 10;

// True when `stored` is the hash form (by its length alone: a plain value has at most 10
// characters).
bool IsLoginPasswordHashForm(std::string_view stored);

// The hash form of `password` (UTF-8) with a new random salt. Throws std::runtime_error
// when libsodium cannot hash (out of memory).
std::string LoginPasswordHashForm(std::string_view password);

// Compares `typed` (UTF-8, as typed, untrimmed) with the stored form in constant time for
// a given length: a hash form is verified by libsodium, a plain value compared byte by
// byte, nothing stored matches only the empty text.
bool LoginPasswordMatches(std::string_view stored, std::string_view typed);

// True when a matching stored form should be replaced: a plain value, or a hash form made
// with another algorithm or weaker limits than LoginPasswordHashForm uses now.
bool LoginPasswordNeedsRehash(std::string_view stored);

// The check at opening: reads LOGIN_PASSWORD, compares, and after a successful check of a
// plain (or outdated) stored form replaces it by a fresh hash form through
// SP_SET_LOGIN_PASSWORD with the lock on. `rehashedForm`, when given, receives the new
// form (empty when nothing was replaced). Database errors throw TDatabaseError.
bool CheckSettingsLogin(TSettingsStore& store, std::string_view typed, std::string* rehashedForm = nullptr);
