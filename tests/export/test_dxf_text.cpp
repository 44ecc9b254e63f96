// The number format and the blocks of the DXF files.
#include "export/DxfText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <random>

namespace {

// Checks number text and DXF records at the level of single strings and line lists, with no file
// on disk. Entity calls append alternating group code and value lines to a TDxfLines, while a
// TDxfFile carries the form and the running handle from call to call. AppendDxfBlock then joins
// such a list into CR LF text. The header depends on the handles already given out, so the handle
// test builds it after its entities.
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

// Fifteen significant digits are kept: 0.1 + 0.2 is slightly more than 0.3 as a double but comes
// out as 0.3. The exponent form starts beyond fifteen whole digits (1e15 gives 1E15) and below
// 0.00001 (1e-6 gives 1E-6). Negative zero loses its sign.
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
    // The fixed seed repeats the same values on every run, so a failure can be reproduced.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> coord(-100000.0, 100000.0);
    for (int i = 0; i < 20000; ++i) {
        // Every seventh value is divided by 1000, which adds coordinates within 100 of zero to the
        // wide range.
        const double v = coord(gen) / (i % 7 == 0 ? 1000.0 : 1.0);
        const std::string text = DxfNumber(v);
        // from_chars leaves its target alone when it fails, so the NAN stays and the comparison
        // below cannot pass by accident.
        double back = NAN;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
        // The end pointer shows that the whole text was read as one number, with no characters
        // left over.
        ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
        ASSERT_NEAR(back, v, 1e-6) << text;
    }
}

TEST(DxfNumberFormat, IgnoresTheLocale)
{
    // A locale with a decimal comma, where one is installed; the C locale otherwise.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    const std::string saved = old ? old : "C";
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"})
        if (std::setlocale(LC_ALL, name))
            break;
    EXPECT_EQ(DxfNumber(12.5), "12.5");
    EXPECT_EQ(DxfNumber(-0.000001), "-1E-6");
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECT, not ASSERT, so a failure still reaches this line.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(DxfBlocks, HeaderStartsWithAnUnpaddedGroupCodeAndEveryLineEndsInCrLf)
{
    std::string text;
    AppendDxfBlock(text, DxfHeader(TDxfFile(TDxfForm::Tables)), true);
    EXPECT_EQ(text.substr(0, 9), "0\r\nSECTIO");
    // The header ends by opening the ENTITIES section, so entity records can follow it directly.
    EXPECT_EQ(text.substr(text.size() - 12), "\r\nENTITIES\r\n");
    std::string r12;
    AppendDxfBlock(r12, DxfHeader(TDxfFile(TDxfForm::R12)), true);
    EXPECT_EQ(r12.substr(0, 3), "0\r\n");
    EXPECT_EQ(r12.find("TABLES"), std::string::npos);
}

TEST(DxfBlocks, PartBlocksKeepTheirLeadingBlanksAndEmptyBlocksAddNothing)
{
    std::string text;
    AppendDxfBlock(text, {}, false);
    EXPECT_TRUE(text.empty());
    TDxfLines block;
    TDxfFile file(TDxfForm::Tables);
    AddDxfLine(block, file, DxfStyle("Shapes", dxfcolour::White), 0, 0, 1, 2);
    AppendDxfBlock(text, block, false);
    EXPECT_EQ(text.substr(0, 5), "  0\r\n");
    // The last value is the Z of the end point, written as 0.0, whereas DxfNumber gives 0 for
    // zero.
    EXPECT_EQ(text.substr(text.size() - 5), "0.0\r\n");
}

struct TRecordCase {
    const char* name;
    TDxfForm form;
    TDxfLines expected;
};

class DxfRecords : public ::testing::TestWithParam<TRecordCase> {};

TEST_P(DxfRecords, LineCarriesItsOwnHandleStyleAndCoordinates)
{
    TDxfLines lines;
    TDxfFile file(GetParam().form);
    // Two layers and two colours give repeated 8 and 62 pairs in one record, in list order.
    TDxfStyle style{{"Markers", "Segments"}, {dxfcolour::Blue, dxfcolour::Frame}};
    ASSERT_TRUE(AddDxfLine(lines, file, style, 1.5, -2, 3, 4));
    EXPECT_EQ(lines, GetParam().expected);
}

// Both forms carry the handle, but R12 has no owner pair (330) and no subclass pairs (100). Colour
// values have five blanks before the number whatever its length, so 14 takes seven characters and
// 5 takes six.
INSTANTIATE_TEST_SUITE_P(
    Forms, DxfRecords,
    ::testing::Values(TRecordCase{"Tables", TDxfForm::Tables,
                                  {"  0", "LINE", "  5", "100", "330", "1F", "100", "AcDbEntity", "  8", "Markers",
                                   "  8", "Segments", " 62", "     5", " 62", "     14", "100", "AcDbLine", " 10",
                                   "1.5", " 20", "-2", " 30", "0.0", " 11", "3", " 21", "4", " 31", "0.0"}},
                      TRecordCase{"R12", TDxfForm::R12,
                                  {"  0", "LINE", "  5", "100", "  8", "Markers", "  8", "Segments", " 62", "     5",
                                   " 62", "     14", " 10", "1.5", " 20", "-2", " 30", "0.0", " 11", "3", " 21", "4",
                                   " 31", "0.0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The value after the first pair whose code line and value line are given.
std::string ValueAfter(const TDxfLines& lines, const std::string& code, const std::string& value)
{
    // Steps by pairs, so a value that looks like a code is not matched. The wanted value is three
    // lines after the matching code, hence the bound of i + 3.
    for (size_t i = 0; i + 3 < lines.size(); i += 2)
        if (lines[i] == code && lines[i + 1] == value)
            return lines[i + 3];
    return "(none)";
}

TEST(DxfHandles, EveryEntityTakesTheNextHandleAndTheHeaderNamesTheNextFree)
{
    for (const TDxfForm form : {TDxfForm::Tables, TDxfForm::R12}) {
        TDxfFile file(form);
        TDxfLines lines;
        const TDxfStyle style = DxfStyle("Shapes", dxfcolour::White);
        for (int i = 0; i < 15; ++i)
            AddDxfLine(lines, file, style, 0, 0, i, 1);
        // Handles count in hexadecimal: the fifteen lines take 100 to 10E, the circle 10F and the
        // accepted arc 110, which leaves 111 as the seed.
        AddDxfCircle(lines, file, style, 0, 0, 5);
        EXPECT_FALSE(AddDxfArc(lines, file, style, 0, 0, NAN, 0, 90)); // takes no handle
        AddDxfArc(lines, file, style, 0, 0, 5, 0, 90);
        std::vector<std::string> handles;
        for (size_t i = 0; i + 1 < lines.size(); i += 2)
            if (lines[i] == "  5")
                handles.push_back(lines[i + 1]);
        // ASSERT stops here on a wrong count, before the fixed index 15 is used.
        ASSERT_EQ(handles.size(), 17u);
        EXPECT_EQ(handles.front(), "100");
        EXPECT_EQ(handles[15], "10F");
        EXPECT_EQ(handles.back(), "110");
        const TDxfLines header = DxfHeader(file);
        EXPECT_EQ(ValueAfter(header, "  9", "$HANDSEED"), "111");
        EXPECT_EQ(ValueAfter(header, "  9", "$ACADVER"), form == TDxfForm::R12 ? "AC1009" : "AC1014");
    }
}

TEST(DxfHandles, EntityHandlesStayAboveTheHandlesOfTheTables)
{
    const TDxfLines header = DxfHeader(TDxfFile(TDxfForm::Tables));
    for (size_t i = 0; i + 1 < header.size(); i += 2) {
        if (header[i] == "5") {
            // Handles are hexadecimal text, so 1F is 31. A table handle at or above the first
            // entity handle could be given out again to an entity.
            EXPECT_LT(std::stoull(header[i + 1], nullptr, 16), kDxfFirstEntityHandle) << header[i + 1];
        }
    }
}

TEST(DxfRecords, EntitiesWithoutFiniteValuesAreNotWritten)
{
    TDxfLines lines;
    TDxfFile file(TDxfForm::Tables);
    // The bad value sits in a coordinate, a radius and an angle in turn. A refused entity must
    // leave no partial record, which the empty list confirms.
    EXPECT_FALSE(AddDxfLine(lines, file, DxfStyle("Shapes", dxfcolour::White), NAN, 0, 1, 1));
    EXPECT_FALSE(AddDxfCircle(lines, file, DxfStyle("Shapes", dxfcolour::White), 0, 0, INFINITY));
    EXPECT_FALSE(AddDxfArc(lines, file, DxfStyle("Shapes", dxfcolour::White), 0, 0, 1, NAN, 90));
    EXPECT_TRUE(lines.empty());
}

} // namespace
