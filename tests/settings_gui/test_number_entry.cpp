// The number texts of the settings dialogs: "." whatever the locale, never grouped, and the
// number entry check with its one message.
#include "platform/MessageReporter.h"
#include "settings/dialogs/NumberEntry.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The two flags are separate because a text can be refused without a word: the empty text gives
// false and no message.
struct TCheckCase {
    const char* name;
    const char* text;
    bool accepted;
    bool message;
};
std::ostream& operator<<(std::ostream& os, const TCheckCase& c) { return os << c.name; }

class CheckNumberEntryTest : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(CheckNumberEntryTest, AnswersAndWarnsAsTheCharactersSay)
{
    const TCheckCase& c = GetParam();
    TRecordingReporter reporter;
    EXPECT_EQ(CheckNumberEntry(QString::fromUtf8(c.text), reporter), c.accepted);
    // A fatal check, because the lines below read element 0 of the messages and an empty list must
    // end the test first.
    ASSERT_EQ(reporter.Count(), c.message ? 1u : 0u);
    if (c.message) {
        EXPECT_EQ(reporter.Messages()[0].text, "Invalid number entry!");
        EXPECT_EQ(reporter.Messages()[0].kind, TMsgKind::Warning);
        EXPECT_EQ(reporter.Messages()[0].caption, "");
    }
}

// The check goes by characters, not by whether the text converts: "1e3" is refused for its letter,
// while "-1,5" passes here although ParseNumber refuses a comma.
const TCheckCase kChecks[] = {
    {"Digits", "1250", true, false},
    {"Decimal", "12.5", true, false},
    {"NegativeWithComma", "-1,5", true, false},
    {"EmptyIsSilentlyRefused", "", false, false},
    {"Exponent", "1e3", false, true},
    {"LeadingPlus", "+5", false, true},
    {"Blank", "1 0", false, true},
};
INSTANTIATE_TEST_SUITE_P(Texts, CheckNumberEntryTest, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<TCheckCase>& i) { return std::string(i.param.name); });

TEST(NumberTexts, IgnoreTheProcessLocale)
{
    // A QLocale built without arguments copies the default in force, which is put back at the end
    // of the test so that later tests in the process do not run in German.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German formatting would give "1.000,00" here, with a point for the thousands and a comma for
    // the decimals.
    EXPECT_EQ(FormatFixed(1000.0, 2).toStdString(), "1000.00");
    EXPECT_EQ(FormatFixed(1234567.891, 2).toStdString(), "1234567.89");
    EXPECT_EQ(FormatGeneral(0.1).toStdString(), "0.1");
    EXPECT_EQ(FormatGeneral(18).toStdString(), "18");
    // A bar's unrolled height as lists show it (it was "756.180520836412").
    EXPECT_EQ(FormatShownSize(756.180520836412).toStdString(), "756.18");
    EXPECT_EQ(FormatShownSize(1500.5).toStdString(), "1500.5");
    EXPECT_EQ(FormatShownSize(12000).toStdString(), "12000");
    ASSERT_TRUE(ParseNumber(QStringLiteral("12.5")).has_value());
    EXPECT_DOUBLE_EQ(*ParseNumber(QStringLiteral("12.5")), 12.5);
    EXPECT_FALSE(ParseNumber(QStringLiteral("12,5")).has_value());
    EXPECT_FALSE(ParseNumber(QStringLiteral("1,000.00")).has_value()) << "a grouped text is refused, never misread";
    EXPECT_FALSE(ParseNumber(QString()).has_value());
    EXPECT_FALSE(ParseNumber(QStringLiteral("nan")).has_value());
    // Blanks around a whole number are dropped, and -1 would show a refused text.
    EXPECT_EQ(ParseInteger(QStringLiteral(" 42 ")).value_or(-1), 42);
    EXPECT_FALSE(ParseInteger(QStringLiteral("4.2")).has_value());
    QLocale::setDefault(saved);
}

TEST(NumberTexts, HalvesRoundToEven)
{
    // The halves are what tells this rule from the school rule: 2.5 goes down to the even 2, where
    // rounding half up would give 3. A value off the half, 5.08, simply goes to the nearest
    // number.
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(5.08), 5);
}

} // namespace
