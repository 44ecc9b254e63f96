// The text forms of the line programs: fixed decimals with decimal ties away from zero,
// numbers read from setting texts, whole lengths with halves to even, Windows-1252 and the
// line ends of the written files. Each table runs in the C locale and in one with a decimal
// comma where that is installed.
#include "export/ProgramText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

// Switches LC_ALL to a decimal-comma locale for the scope, where one is installed.
class TCommaLocale {
public:
    TCommaLocale()
    {
        // A null locale argument only asks for the current setting and changes nothing.
        const char* old = std::setlocale(LC_ALL, nullptr);
        // The text is copied because a later setlocale call may overwrite the buffer that the
        // returned pointer refers to.
        saved_ = old ? old : "C";
        // setlocale returns null and leaves the locale as it was when a name is not installed, so
        // the loop can simply try the next spelling.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "hr_HR.UTF-8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_ALL, name)) {
                switched_ = true;
                break;
            }
        if (!switched_)
            GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the C locale only";
    }
    // The locale belongs to the whole process, so without this the tests that run afterwards would
    // inherit the decimal comma.
    ~TCommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
    bool switched_ = false;
};

struct TFixedCase {
    // Becomes the last part of the test name, so it must be unique in its table and hold only
    // letters, digits or underscores.
    const char* name;
    double value;
    int decimals;
    const char* text;
};

class Fixed : public ::testing::TestWithParam<TFixedCase> {};

TEST_P(Fixed, RoundsTheDecimalDigitsHalfAwayFromZero)
{
    const TFixedCase& c = GetParam();
    EXPECT_EQ(FixedNumber(c.value, c.decimals), c.text);
    // Stays in force to the end of the test body, so the repeated check below runs under the comma
    // locale and must give the same text, still with a point.
    TCommaLocale comma;
    EXPECT_EQ(FixedNumber(c.value, c.decimals), c.text);
}

// Ties are judged on the decimal digits, not the stored binary value: -1.005 is held slightly
// nearer zero, yet gives -1.01. A value that rounds to zero loses its minus sign, and 1e20 does
// not fit a 64-bit integer.
INSTANTIATE_TEST_SUITE_P(ProgramText, Fixed, ::testing::Values(
    TFixedCase{"Padded", 2.8, 2, "2.80"},
    TFixedCase{"Whole", 1504, 2, "1504.00"},
    TFixedCase{"TieBelowInBinary", 2.675, 2, "2.68"},    // 2.67499999... as a double
    TFixedCase{"TieExactInBinary", 0.125, 2, "0.13"},    // printf gives 0.12 (ties to even)
    TFixedCase{"NegativeTie", -1.005, 2, "-1.01"},
    TFixedCase{"CarryIntoANewDigit", 9.995, 2, "10.00"},
    TFixedCase{"BelowHalf", 1.00499, 2, "1.00"},
    TFixedCase{"SumNoise", 1502.6000000000001, 2, "1502.60"},
    TFixedCase{"NegativeZero", -0.001, 2, "0.00"},
    TFixedCase{"NoDecimals", 2.5, 0, "3"},
    TFixedCase{"OneDecimal", 0.05, 1, "0.1"},
    TFixedCase{"Large", 1e20, 2, "100000000000000000000.00"},
    TFixedCase{"Tiny", 5e-324, 2, "0.00"},
    TFixedCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 2, "NAN"},
    TFixedCase{"MinusInfinity", -std::numeric_limits<double>::infinity(), 2, "-INF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramText, RoundDecimalHalfAwayGivesTheNumberOfTheFixedText)
{
    EXPECT_DOUBLE_EQ(RoundDecimalHalfAway(263.3361, 2), 263.34);
    EXPECT_DOUBLE_EQ(RoundDecimalHalfAway(241.399275, 2), 241.4);
    // 12.625 is exact in binary and so a true tie; halves to even would give 12.62.
    EXPECT_DOUBLE_EQ(RoundDecimalHalfAway(12.625, 2), 12.63);
    EXPECT_DOUBLE_EQ(RoundDecimalHalfAway(-12.625, 2), -12.63);
    EXPECT_TRUE(std::isinf(RoundDecimalHalfAway(std::numeric_limits<double>::infinity(), 2)));
}

struct TReadCase {
    const char* name;
    const char* text;
    // Empty means the text is refused as a whole, which differs from a text that reads as 0.
    std::optional<double> value;
};

class ReadNumber : public ::testing::TestWithParam<TReadCase> {};

TEST_P(ReadNumber, TakesOnlyAWholeDecimalText)
{
    const TReadCase& c = GetParam();
    EXPECT_EQ(ReadNumberText(c.text), c.value);
    TCommaLocale comma;
    EXPECT_EQ(ReadNumberText(c.text), c.value);
}

// Several refused texts are ones strtod would accept at least in part: it reads 12 from "12mm",
// takes "inf" and "nan", and in a comma locale reads "1,5" as 1.5.
INSTANTIATE_TEST_SUITE_P(ProgramText, ReadNumber, ::testing::Values(
    TReadCase{"Whole", "7850", 7850.0},
    TReadCase{"Blanks", " \t0.0 ", 0.0},
    TReadCase{"Signs", "-2.5", -2.5},
    TReadCase{"Plus", "+2.5", 2.5},
    TReadCase{"Exponent", "1e3", 1000.0},
    TReadCase{"LeadingPoint", ".5", 0.5},
    TReadCase{"Empty", "", std::nullopt},
    TReadCase{"OnlyASign", "-", std::nullopt},
    TReadCase{"Comma", "1,5", std::nullopt},
    TReadCase{"Grouping", "1 000", std::nullopt},
    TReadCase{"Unit", "12mm", std::nullopt},
    TReadCase{"Infinity", "inf", std::nullopt},
    TReadCase{"NotANumber", "nan", std::nullopt},
    TReadCase{"Overflow", "1e999", std::nullopt},
    TReadCase{"TwoSigns", "+-1", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramText, WholeLengthsRoundHalvesToEven)
{
    EXPECT_EQ(RoundHalfEvenWhole(3508.4), 3508);
    // 3508.5 and 3509.5 both lie halfway and go to the even neighbour, one down and one up.
    EXPECT_EQ(RoundHalfEvenWhole(3508.5), 3508);
    EXPECT_EQ(RoundHalfEvenWhole(3509.5), 3510);
    EXPECT_EQ(RoundHalfEvenWhole(-2.5), -2);
    // NaN and values too large for the whole number give 0, since converting them directly would
    // be undefined.
    EXPECT_EQ(RoundHalfEvenWhole(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundHalfEvenWhole(1e300), 0);
}

TEST(ProgramText, Cp1252MapsWhatItHasAndKeepsForeignBytes)
{
    // A hex escape swallows every hex digit after it, so a letter from a to f or a digit must not
    // directly follow one; here n, a blank or the closing quote ends it.
    EXPECT_EQ(Cp1252Text("L\xC3\xA4nge \xC3\x9F"), "L\xE4nge \xDF");           // ä ß
    EXPECT_EQ(Cp1252Text("\xE2\x82\xAC 5 \xE2\x80\x93 6"), "\x80 5 \x96 6");     // € and the en dash
    EXPECT_EQ(Cp1252Text("\xE4\xB8\xAD x"), "? x");                              // a CJK character
    EXPECT_EQ(Cp1252Text("\xF0\x9F\x94\xA9"), "?");                              // outside the BMP
    // E4 would open a three-byte UTF-8 sequence, but r cannot continue it, so the byte stays as it
    // is.
    EXPECT_EQ(Cp1252Text("B\xE4r"), "B\xE4r");                                   // already Windows-1252
    EXPECT_EQ(Cp1252Text("cut \xC3"), "cut \xC3");                               // a cut sequence
    EXPECT_EQ(Cp1252Text("\xC0\x80"), "\xC0\x80");                               // an overlong form
    EXPECT_EQ(Cp1252Text(""), "");
}

TEST(ProgramText, Cp1252ShownKeepsUtf8AndMarksWhatTheCodePageLacks)
{
    EXPECT_EQ(Cp1252Shown("L\xC3\xA4nge \xE2\x82\xAC \xC5\xBD"), "L\xC3\xA4nge \xE2\x82\xAC \xC5\xBD"); // ä € Ž
    EXPECT_EQ(Cp1252Shown("\xC4\x8C \xE4\xB8\xAD \xF0\x9F\x94\xA9"), "? ? ?");                  // Č, CJK, emoji
    // Unlike Cp1252Text, which keeps such bytes, this form replaces each one by a question mark.
    EXPECT_EQ(Cp1252Shown("B\xE4r \xC3"), "B?r ?");                                               // stray bytes
    EXPECT_EQ(Cp1252Shown("plain?"), "plain?");
}

TEST(ProgramText, EveryLineEndsInCrLfTheLastAndTheMemoLinesToo)
{
    // LF, CRLF and a lone CR inside an entry each become one CRLF, so "M05\r\nM30" gives two lines
    // with no blank one between them. The text is also converted to Windows-1252, turning C3 A4
    // into E4.
    EXPECT_EQ(LinesFileText({"(A)", "", "G90\nM03", "M05\r\nM30", "x\ry", "L\xC3\xA4nge"}),
              "(A)\r\n\r\nG90\r\nM03\r\nM05\r\nM30\r\nx\r\ny\r\nL\xE4nge\r\n");
    EXPECT_EQ(LinesFileText({}), "");
    // One empty entry is still a line, while an empty list gives an empty file.
    EXPECT_EQ(LinesFileText({""}), "\r\n");
}

} // namespace
