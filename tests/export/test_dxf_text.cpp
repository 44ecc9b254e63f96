// The number format and the blocks of the DXF files.
#include "export/DxfText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <random>

namespace {

struct TNumberCase {
    const char* name;
    double value;
    const char* text;
};

class DxfNumberFormat : public ::testing::TestWithParam<TNumberCase> {};

TEST_P(DxfNumberFormat, WritesTheGeneralForm)
{
    EXPECT_EQ(DxfNumber(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DxfNumberFormat,
    ::testing::Values(TNumberCase{"Zero", 0.0, "0"}, TNumberCase{"NegativeZero", -0.0, "0"},
                      TNumberCase{"Half", 12.5, "12.5"}, TNumberCase{"Whole", 100, "100"},
                      TNumberCase{"Negative", -3.25, "-3.25"}, TNumberCase{"Micro", 1e-6, "1E-6"},
                      TNumberCase{"SmallestFixed", 0.00001, "0.00001"},
                      TNumberCase{"NegativeTiny", -2.5e-7, "-2.5E-7"},
                      TNumberCase{"SumOfTenths", 0.1 + 0.2, "0.3"},
                      TNumberCase{"FifteenDigits", 1234.5678901234567, "1234.56789012346"},
                      TNumberCase{"Large", 123456789012345.0, "123456789012345"},
                      TNumberCase{"Huge", 1e15, "1E15"}, TNumberCase{"Tenth", 0.1, "0.1"},
                      TNumberCase{"RoundsUp", 9.9999999999999999, "10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DxfNumberFormat, ReadsBackWithinAMillionthOfAMillimetre)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> coord(-100000.0, 100000.0);
    for (int i = 0; i < 20000; ++i) {
        const double v = coord(gen) / (i % 7 == 0 ? 1000.0 : 1.0);
        const std::string text = DxfNumber(v);
        double back = NAN;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
        ASSERT_NEAR(back, v, 1e-6) << text;
    }
}

TEST(DxfNumberFormat, IgnoresTheLocale)
{
    // A locale with a decimal comma, where one is installed; the C locale otherwise.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"})
        if (std::setlocale(LC_ALL, name))
            break;
    EXPECT_EQ(DxfNumber(12.5), "12.5");
    EXPECT_EQ(DxfNumber(-0.000001), "-1E-6");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(DxfBlocks, HeaderStartsWithAnUnpaddedGroupCodeAndEveryLineEndsInCrLf)
{
    std::string text;
    AppendDxfBlock(text, DxfTablesHeader(), true);
    EXPECT_EQ(text.substr(0, 9), "0\r\nSECTIO");
    EXPECT_EQ(text.substr(text.size() - 12), "\r\nENTITIES\r\n");
    std::string r12;
    AppendDxfBlock(r12, DxfR12Header(), true);
    EXPECT_EQ(r12.substr(0, 3), "0\r\n");
}

TEST(DxfBlocks, PartBlocksKeepTheirLeadingBlanksAndEmptyBlocksAddNothing)
{
    std::string text;
    AppendDxfBlock(text, {}, false);
    EXPECT_TRUE(text.empty());
    TDxfLines block;
    AddDxfLine(block, DxfStyle("Shapes", dxfcolour::White), 0, 0, 1, 2);
    AppendDxfBlock(text, block, false);
    EXPECT_EQ(text.substr(0, 5), "  0\r\n");
    EXPECT_EQ(text.substr(text.size() - 5), "0.0\r\n");
}

TEST(DxfRecords, LineCarriesItsFixedHandlesStyleAndCoordinates)
{
    TDxfLines lines;
    TDxfStyle style{{"Markers", "Segments"}, {dxfcolour::Blue, dxfcolour::Frame}};
    ASSERT_TRUE(AddDxfLine(lines, style, 1.5, -2, 3, 4));
    const TDxfLines expected{"  0", "LINE", "  5", "17A", "330", "1F", "100", "AcDbEntity", "  8", "Markers",
                             "  8", "Segments", " 62", "     5", " 62", "     14", "100", "AcDbLine", " 10", "1.5",
                             " 20", "-2", " 30", "0.0", " 11", "3", " 21", "4", " 31", "0.0"};
    EXPECT_EQ(lines, expected);
}

TEST(DxfRecords, EntitiesWithoutFiniteValuesAreNotWritten)
{
    TDxfLines lines;
    EXPECT_FALSE(AddDxfLine(lines, DxfStyle("Shapes", dxfcolour::White), NAN, 0, 1, 1));
    EXPECT_FALSE(AddDxfCircle(lines, DxfStyle("Shapes", dxfcolour::White), 0, 0, INFINITY));
    EXPECT_FALSE(AddDxfArc(lines, DxfStyle("Shapes", dxfcolour::White), 0, 0, 1, NAN, 90));
    EXPECT_TRUE(lines.empty());
}

} // namespace
