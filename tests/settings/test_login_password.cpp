// The stored form of the settings lock password and its comparison (no database).
#include "settings/LoginPassword.h"

#include <gtest/gtest.h>

namespace {

// Checks the stored form of a password and the rules for comparing typed text with it. The first
// test hashes one password twice and compares the results with several typed texts; the table
// below then runs fixed stored values, from empty to overlong, through the same comparison and the
// question whether the value should be hashed anew.
TEST(LoginPasswordHash, FormIsSaltedLongAndVerifiesOnlyTheSameText)
{
    const std::string a = LoginPasswordHashForm("abcd");
    const std::string b = LoginPasswordHashForm("abcd");
    EXPECT_TRUE(IsLoginPasswordHashForm(a));
    EXPECT_NE(a, b) << "every form carries its own salt";
    EXPECT_EQ(a.find("abcd"), std::string::npos);
    // Searching backwards from position 0 can only match at the start, so this means "begins
    // with".
    EXPECT_EQ(a.rfind("$argon2id$", 0), 0u);
    EXPECT_FALSE(LoginPasswordNeedsRehash(a));
    EXPECT_TRUE(LoginPasswordMatches(a, "abcd"));
    EXPECT_TRUE(LoginPasswordMatches(b, "abcd"));
    EXPECT_FALSE(LoginPasswordMatches(a, " abcd "));
    EXPECT_FALSE(LoginPasswordMatches(a, "abcD"));
    EXPECT_FALSE(LoginPasswordMatches(a, ""));
}

// rehash depends on the stored value alone: stored "abcd" with typed " abcd" does not match, yet
// still asks for a new hash.
struct TMatchCase {
    const char* name;
    std::string stored;
    std::string typed;
    bool matches;
    bool rehash;
};

class LoginPasswordMatch : public ::testing::TestWithParam<TMatchCase> {};

TEST_P(LoginPasswordMatch, ComparesAsTheLockDemands)
{
    const TMatchCase& c = GetParam();
    EXPECT_EQ(LoginPasswordMatches(c.stored, c.typed), c.matches);
    EXPECT_EQ(LoginPasswordNeedsRehash(c.stored), c.rehash);
}

// With nothing stored, only empty text matches. Ten plain characters still compare as plain text;
// the sixteen-character value does not match even itself.
INSTANTIATE_TEST_SUITE_P(
    Forms, LoginPasswordMatch,
    ::testing::Values(TMatchCase{"NothingStoredEmptyText", "", "", true, false},
                      TMatchCase{"NothingStoredAnyText", "", "abcd", false, false},
                      TMatchCase{"PlainSame", "abcd", "abcd", true, true},
                      TMatchCase{"PlainPadded", "abcd", " abcd", false, true},
                      TMatchCase{"PlainPrefix", "abcd", "abc", false, true},
                      TMatchCase{"PlainLonger", "abcd", "abcde", false, true},
                      TMatchCase{"PlainTenCharacters", "0123456789", "0123456789", true, true},
                      // Longer than a plain value but no hash we know: never matches.
                      TMatchCase{"UnknownLongForm", "abcdefghijklmnop", "abcdefghijklmnop", false, true},
                      TMatchCase{"OverlongForm", std::string(500, '$'), "x", false, true}),
    [](const ::testing::TestParamInfo<TMatchCase>& i) { return std::string(i.param.name); });

} // namespace
