// The NC1 text of the Create NC1 dialog: the header and AK group of a fresh piece, hole
// blocks byte for byte, the line rules of length changes, saves, Undo and Reset, the header
// rule after hand edits, and the file's bytes.
#include "parttools/NC1Layout.h"
#include "parttools/NC1Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TNC1Profile Hea200()
{
    TNC1Profile p;
    p.codeName = "HEA200";
    p.profileType = "I";
    p.profileHeight = 190;
    p.profileWidth = 200;
    p.flangeThickness = 10;
    p.webThickness = 6.5;
    p.webRadius = 18;
    return p;
}

// The length text is fixed at 1000 while L sets the contours, so for another L the length line and
// the AK group differ.
TNC1Lines Fresh(double L = 1000)
{
    TNC1Lines lines;
    WriteNC1Header(lines, Hea200(), TNC1Inputs{"1", "1000", ""}, L);
    return lines;
}

// The caller pads x and y to ten characters. Contour lines have two more zero columns and, unlike
// hole lines, no s after the x value.
std::string Ak(char face, const char* x, const char* y)
{
    return std::string("  ") + face + "\t" + x + "\t" + y + "\t      0.00\t      0.00\t";
}

// The hole lines of an o matrix at the given face positions, diameter 22.
std::vector<TNC1FaceHole> Holes(std::initializer_list<std::pair<double, double>> xy)
{
    // These holes carry no face: the letter in the text comes from the face given to
    // AppendNC1HoleBlock, so the v and u tests use this helper too.
    std::vector<TNC1FaceHole> h;
    for (const auto& [x, y] : xy)
        h.push_back({x, y, 22.0});
    return h;
}

// The size test has to come first, because the subtraction would wrap around for a tail longer
// than the text.
bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Only whole lines count, so "AK" does not match a line that merely contains it.
size_t CountOf(const TNC1Lines& lines, const std::string& line)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(NC1Text, FreshPieceIsTheHeaderTheAKGroupAndOneEmptyLine)
{
    const TNC1Lines expected = {
        "ST", "**NC-DSTV created by Veltrop", "  NA", "  NA", "  NA", "  NA", "  NA", "  1", "  HEA200", "  I",
        "  1000", "  190", "  200", "  10", "  6.5", "  18", "  0.0", "  0.0", "  0.0", "  0.0", "  0.0", "  0.0",
        "  0.0", "", "", "", "", "",
        "AK", Ak('o', "      0.00", "      0.00"), Ak('o', "      0.00", "    200.00"),
        Ak('o', "   1000.00", "    200.00"), Ak('o', "   1000.00", "      0.00"), Ak('o', "      0.00", "      0.00"),
        "AK", Ak('v', "      0.00", "      0.00"), Ak('v', "   1000.00", "      0.00"),
        Ak('v', "   1000.00", "    190.00"), Ak('v', "      0.00", "    190.00"), Ak('v', "      0.00", "      0.00"),
        "AK", Ak('u', "      0.00", "      0.00"), Ak('u', "   1000.00", "      0.00"),
        Ak('u', "   1000.00", "    200.00"), Ak('u', "      0.00", "    200.00"), Ak('u', "      0.00", "      0.00"),
        "", ""};
    const TNC1Lines lines = Fresh();
    // The loop indexes lines by the size of expected, so a short result has to stop the test here.
    ASSERT_EQ(lines.size(), 48u);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

TEST(NC1Text, HoleOfFaceOByteForByteAndTheSavedFile)
{
    TNC1Lines lines = Fresh();
    AppendNC1HoleBlock(lines, TNC1Face::O, Holes({{100, 50}}));
    // A block with one hole adds three lines to the 48: an empty one, BO and the hole.
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[48], "");
    EXPECT_EQ(lines[49], "BO");
    EXPECT_EQ(lines[50], "  o    100.00s\t     50.00\t     22.00\t");
    // The order of a save: blank any EN from before, then append the new one. The other way round
    // would blank the new EN as well.
    BlankNC1EndLines(lines);
    AppendNC1End(lines);
    const std::string bytes = NC1FileBytes(lines);
    EXPECT_EQ(bytes.substr(0, 38), "ST\r\n**NC-DSTV created by Veltrop\r\n  NA");
    EXPECT_TRUE(EndsWith(bytes, "\t\r\n\r\n\r\n\r\nBO\r\n  o    100.00s\t     50.00\t     22.00\t\r\n\r\nEN\r\n"));
    EXPECT_EQ(bytes.find('\n', 0), 3u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
}

struct TValueCase {
    const char* name;
    double value;
    const char* suffix;
    const char* text;
};
class NC1Values : public ::testing::TestWithParam<TValueCase> {};

// The width of ten covers the number alone; suffix and tab come after it. A longer number widens
// the column and is not cut: 1234567890.50 takes 13 characters.
TEST_P(NC1Values, TenCharactersTwoDecimalsSuffixAndTab)
{
    EXPECT_EQ(FormatNC1Value(GetParam().value, GetParam().suffix), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NC1Values,
    ::testing::Values(TValueCase{"Whole", 200, "", "    200.00\t"}, TValueCase{"Suffix", 100, "s", "    100.00s\t"},
                      TValueCase{"RoundsHalfUp", 12345.678, "s", "  12345.68s\t"},
                      TValueCase{"TenDigitsWiden", 1234567890.5, "s", "1234567890.50s\t"},
                      TValueCase{"Negative", -2.5, "", "     -2.50\t"}, TValueCase{"Zero", 0, "", "      0.00\t"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NC1Text, MatrixOfTwoColumnsAndThreeRowsIsListedColumnByColumn)
{
    TNC1HoleMatrix m;
    m.columns = 2;
    m.rows = 3;
    m.firstX = 100;
    m.firstY = 40;
    m.hDistance = 250;
    m.vDistance = 30;
    m.diameter = 22;
    std::vector<TNC1FaceHole> holes;
    // Only the position on the face goes into the text, so an empty layout is enough here.
    for (const TNC1MatrixHole& h : ExpandHoleMatrix(TNC1Layout{}, "I", TNC1Face::O, m, 1000))
        holes.push_back(h.face);
    TNC1Lines lines = Fresh();
    AppendNC1HoleBlock(lines, TNC1Face::O, holes);
    // The tail is 2 * 3 = 6 lines: X stays at 100 for Y 40, 70 and 100, then moves on by 250 to
    // 350.
    const TNC1Lines tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (TNC1Lines{"  o    100.00s\t     40.00\t     22.00\t", "  o    100.00s\t     70.00\t     22.00\t",
                               "  o    100.00s\t    100.00\t     22.00\t", "  o    350.00s\t     40.00\t     22.00\t",
                               "  o    350.00s\t     70.00\t     22.00\t", "  o    350.00s\t    100.00\t     22.00\t"}));
}

TEST(NC1Text, LengthChangeReplacesTheAKGroupInPlace)
{
    TNC1Lines lines = Fresh();
    AppendNC1HoleBlock(lines, TNC1Face::V, Holes({{300, 95}}));
    const TNC1Lines before = lines;
    SetNC1LengthLine(lines, " 1500 ");
    // The length line and the contours are separate steps; SetNC1LengthLine alone would leave the
    // AK group at the old length.
    WriteNC1Contours(lines, 1500, 190, 200);
    ASSERT_EQ(lines.size(), before.size());
    EXPECT_EQ(lines[kNC1LengthLine], "  1500");
    EXPECT_EQ(lines[31], Ak('o', "   1500.00", "    200.00"));
    EXPECT_EQ(lines[43], Ak('u', "   1500.00", "    200.00"));
    // Everything after the AK group, including the v block, must keep both its text and its line
    // number.
    for (size_t i = kNC1HeaderLines + kNC1GroupLines; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], before[i]) << "line " << i;
    EXPECT_EQ(CountOf(lines, "AK"), 3u);
}

TEST(NC1Text, EverySaveBlanksTheEarlierEnd)
{
    TNC1Lines lines = Fresh();
    AppendNC1HoleBlock(lines, TNC1Face::O, Holes({{100, 50}}));
    // Each round adds an empty line and EN. The second round blanks the first EN, which leaves the
    // old empty line, the blanked one and the new empty line in front of the last EN.
    for (int save = 0; save < 2; ++save) {
        BlankNC1EndLines(lines);
        AppendNC1End(lines);
    }
    const std::string bytes = NC1FileBytes(lines);
    EXPECT_TRUE(EndsWith(bytes, "\t\r\n\r\n\r\n\r\nEN\r\n")) << "three empty lines, then EN";
    EXPECT_EQ(CountOf(lines, "EN"), 1u);
}

TEST(NC1Text, UndoTakesOnlyTheLastBlockAndItsEmptyLine)
{
    TNC1Lines lines = Fresh();
    AppendNC1HoleBlock(lines, TNC1Face::O, Holes({{100, 50}}));
    const TNC1Lines one = lines;
    AppendNC1HoleBlock(lines, TNC1Face::O, Holes({{400, 50}, {500, 50}}));
    AppendNC1End(lines);
    RemoveLastNC1HoleBlock(lines);
    // The end lines go together with the block, so the text equals the state before the second
    // block was added, when it had no EN.
    EXPECT_EQ(lines, one);
    RemoveLastNC1HoleBlock(lines);
    // The fresh text's own two empty lines at its end must survive; only the one that came with
    // the block goes.
    EXPECT_EQ(lines, Fresh());
    // Nothing to take back: the text stays as it is.
    RemoveLastNC1HoleBlock(lines);
    EXPECT_EQ(lines, Fresh());
}

TEST(NC1Text, ResetOfAFaceKeepsTheOtherFacesBlocks)
{
    TNC1Lines lines = Fresh();
    AppendNC1HoleBlock(lines, TNC1Face::O, Holes({{100, 50}}));
    AppendNC1HoleBlock(lines, TNC1Face::V, Holes({{200, 60}, {300, 60}}));
    AppendNC1HoleBlock(lines, TNC1Face::U, Holes({{400, 70}}));
    AppendNC1HoleBlock(lines, TNC1Face::V, Holes({{500, 60}}));
    // Both v blocks go, the one in the middle and the one at the end. The middle one leaves its
    // empty line behind, hence the two in a row before the u block, while empty lines at the end
    // of the text are dropped.
    RemoveNC1FaceHoleBlocks(lines, TNC1Face::V);
    const TNC1Lines tail(lines.begin() + 48, lines.end());
    EXPECT_EQ(tail, (TNC1Lines{"", "BO", "  o    100.00s\t     50.00\t     22.00\t", "", "", "BO",
                               "  u    400.00s\t     70.00\t     22.00\t"}));
    RemoveNC1FaceHoleBlocks(lines, TNC1Face::O);
    RemoveNC1FaceHoleBlocks(lines, TNC1Face::U);
    EXPECT_EQ(CountOf(lines, "BO"), 0u);
    EXPECT_EQ(lines.size(), kNC1BlocksLine + 1) << "empty lines at the end go, down to the AK group";
}

TEST(NC1Text, ContoursNeverGoAheadOfTheHeader)
{
    // No empty line from 27 to 45 and no AK group: the group goes in at 27.
    TNC1Lines lines = Fresh();
    // The header proper is kept and the place of the group is filled with text, so the search
    // finds neither an AK line nor an empty line to use.
    lines.resize(kNC1GroupLine);
    for (size_t i = kNC1GroupLine; i <= kNC1LastFreeLine; ++i)
        lines.push_back("X");
    WriteNC1Contours(lines, 1000, 190, 200);
    EXPECT_EQ(lines[0], "ST");
    EXPECT_EQ(lines[kNC1GroupLine], "");
    EXPECT_EQ(lines[kNC1FirstAKLine], "AK");
    EXPECT_EQ(CountOf(lines, "AK"), 3u);
    // A text shorter than the header gets its group at the end.
    TNC1Lines shortText = {"ST", "  NA"};
    WriteNC1Contours(shortText, 1000, 190, 200);
    EXPECT_EQ(shortText.size(), 2u + kNC1GroupLines);
    EXPECT_EQ(shortText[3], "AK");
}

TEST(NC1Text, ContoursWithoutAnAKGroupLeaveTheHoleBlocks)
{
    TNC1Lines lines = Fresh();
    AppendNC1HoleBlock(lines, TNC1Face::O, Holes({{100, 50}}));
    AppendNC1HoleBlock(lines, TNC1Face::O, Holes({{200, 50}}));
    // The AK lines deleted by hand.
    for (auto& l : lines)
        if (l == "AK")
            l = "ak";
    const size_t before = lines.size();
    // Lower-case ak is no AK line, so the old group is not recognised as one: a new group is
    // inserted whole and nothing is taken out.
    WriteNC1Contours(lines, 1000, 190, 200);
    EXPECT_EQ(lines.size(), before + kNC1GroupLines);
    EXPECT_EQ(CountOf(lines, "BO"), 2u);
    // The last line is still a hole, so the new group went in ahead of the blocks and not after
    // them.
    EXPECT_EQ(lines.back(), "  o    200.00s\t     50.00\t     22.00\t");
}

TEST(NC1Text, AGroupEndingTheTextIsReplacedNotDoubled)
{
    TNC1Lines lines = Fresh();
    lines.resize(kNC1GroupLine + kNC1GroupLines - 1); // the group's last empty line and what follows gone
    WriteNC1Contours(lines, 1200, 190, 200);
    // Three AK lines and not six: the old group is recognised even without its closing empty line.
    EXPECT_EQ(CountOf(lines, "AK"), 3u);
    EXPECT_EQ(lines[31], Ak('o', "   1200.00", "    200.00"));
}

struct THeaderCase {
    const char* name;
    size_t akAt;       // where the first AK line stands after a hand edit
    size_t insertedAt; // where the empty lines go
};
class NC1HeaderRule : public ::testing::TestWithParam<THeaderCase> {};

// A hand edit that deletes header lines pulls the AK group up. KeepNC1HeaderInPlace puts in as
// many empty lines as are missing, so that the group moves back as one piece.
TEST_P(NC1HeaderRule, BringsTheFirstAKBackTo28WithoutSplittingItsGroup)
{
    const THeaderCase& c = GetParam();
    TNC1Lines lines = Fresh();
    const size_t removed = kNC1FirstAKLine - c.akAt;
    lines.erase(lines.begin() + 2, lines.begin() + 2 + static_cast<std::ptrdiff_t>(removed));
    ASSERT_EQ(lines[c.akAt], "AK");
    // The 18 lines are three contours of one AK line and five points each.
    const TNC1Lines group(lines.begin() + static_cast<std::ptrdiff_t>(c.akAt),
                          lines.begin() + static_cast<std::ptrdiff_t>(c.akAt) + 18);
    EXPECT_TRUE(KeepNC1HeaderInPlace(lines));
    EXPECT_EQ(lines[kNC1FirstAKLine], "AK");
    EXPECT_EQ(TNC1Lines(lines.begin() + kNC1FirstAKLine, lines.begin() + kNC1FirstAKLine + 18), group);
    for (size_t i = c.insertedAt; i < c.insertedAt + removed; ++i)
        EXPECT_EQ(lines[i], "") << "line " << i;
    // A second call finds AK in place and reports no change, so calling it after every edit does
    // not make the text grow.
    EXPECT_FALSE(KeepNC1HeaderInPlace(lines));
}

INSTANTIATE_TEST_SUITE_P(Cases, NC1HeaderRule,
                         ::testing::Values(THeaderCase{"AKAt20", 20, 20}, THeaderCase{"AKAt26", 26, 25},
                                           THeaderCase{"AKAt25", 25, 25}, THeaderCase{"AKAt3", 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NC1Text, APieceMarkContainingAKIsNoAKLine)
{
    TNC1Lines lines = Fresh();
    SetNC1PieceMarkLine(lines, "BRAKET");
    const TNC1Lines before = lines;
    EXPECT_FALSE(KeepNC1HeaderInPlace(lines));
    EXPECT_EQ(lines, before);
    TNC1Lines none = {"ST", "  NA"};
    EXPECT_FALSE(KeepNC1HeaderInPlace(none));
}

TEST(NC1Text, HeaderLinesKeepTheirStructureAndThePieceMark)
{
    TNC1Profile p = Hea200();
    // A line break inside the code name would split its line and shift the rest of the header, so
    // both characters are dropped and the text still has 48 lines.
    p.codeName = "HEA\n200\r";
    TNC1Lines lines;
    WriteNC1Header(lines, p, TNC1Inputs{" 2 ", "abc", "B12"}, 800);
    EXPECT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[kNC1CodeLine], "  HEA200");
    EXPECT_EQ(lines[kNC1PieceLine], "  B12");
    EXPECT_EQ(lines[kNC1QuantityLine], "  2");
    EXPECT_EQ(lines[kNC1LengthLine], "  abc") << "the length line shows the text as typed";
    // The contours come from the numeric length of 800, not from the typed text.
    EXPECT_EQ(lines[31], Ak('o', "    800.00", "    200.00"));
    // A short text gets the lines it lacks.
    TNC1Lines shortText;
    SetNC1QuantityLine(shortText, "3");
    // An empty text is filled up to and including the quantity line, and no further.
    EXPECT_EQ(shortText.size(), kNC1QuantityLine + 1);
}

TEST(NC1Text, FileIsWindows1252WithCrLfAndNoByteOrderMark)
{
    // The input is UTF-8. The check mark has no place in Windows-1252 and the lone FF byte is not
    // valid UTF-8, so each becomes one question mark. The hex escapes end only because g is no hex
    // digit; a letter from a to f there would be read as part of the escape.
    const std::string bytes = NC1FileBytes({"Tr\xC3\xA4ger \xE2\x82\xAC", "\xE2\x9C\x93 \xFF", ""});
    // The empty last line still gets its CR LF: line ends follow lines and do not merely separate
    // them, so a text without lines gives no bytes.
    EXPECT_EQ(bytes, std::string("Tr\xE4ger \x80\r\n? ?\r\n\r\n"));
    EXPECT_EQ(NC1FileBytes({}), "");
}

} // namespace
