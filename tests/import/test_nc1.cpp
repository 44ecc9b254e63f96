// The NC1 reader, stage by stage: numbers of a block line, a block line to points, the file
// as read (header, block check, block normalisation), face contours and their roles, the
// reflected faces, the opening offset, the stroke font, and whole fixture files.
#include "import/DxfReader.h"
#include "import/ImportStore.h"
#include "import/Nc1Contours.h"
#include "import/Nc1Faces.h"
#include "import/Nc1File.h"
#include "import/Nc1Offset.h"
#include "import/Nc1Patterns.h"
#include "import/Nc1Reader.h"
#include "import/VeltropDXFParser.h"
#include "import/StrokeFont.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace vltp;

namespace {

// Test names in gtest may hold only letters, digits and underscores, so a file name has to be
// rewritten before it can name a case: "pipe_ru.nc1" becomes "pipe_ru_nc1". The cast matters
// because isalnum is undefined for a negative char. Two names that differ only in replaced
// characters would collide, and gtest refuses duplicate names.
std::string Sanitised(std::string n)
{
    for (auto& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

// Opened in binary mode so that carriage returns and other odd bytes reach SplitDxfLines
// untouched; several fixtures exist just for their line ends. A fixture that cannot be opened
// raises nothing here, it simply gives an empty text.
std::vector<std::string> ReadNc1Fixture(const std::string& name)
{
    std::ifstream in(std::string(VLT_FIXTURES_DIR) + "/nc1/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return SplitDxfLines(ss.str());
}

// Shoelace sum in its trapezoid form, with j trailing i so that the first step takes the edge from
// the last point to the first. Open and closed contours therefore give the same area, since a
// repeated first point adds zero. For the 100 by 100 square the sum is -20000, halved to -10000;
// abs drops the sign, so the result says nothing about winding.
double Area(const TContour& c)
{
    double s = 0.0;
    const int n = c.Count();
    for (int i = 0, j = n - 1; i < n; j = i++)
        s += (c[j].X + c[i].X) * (c[j].Y - c[i].Y);
    return std::abs(s / 2.0);
}

// A header of 20 lines for a code, with the usual sizes.
std::vector<std::string> Header(const std::string& code, const std::string& qty = "1", const std::string& w = "100.00")
{
    return {"ST", "1", "D", "1", "M1", "S235", qty, "P", code, "500.00", "200.00", w, "10.00", "6.00", "10.00",
            "0", "0", "0", "0", "0"};
}

// The first list is taken by value and extended, so shared data such as kSquareV stays unchanged
// when it is passed in.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kSquareV = {"AK", "v 0.00 0.00 0.00", "v 100.00 0.00 0.00", "v 100.00 100.00 0.00",
                                           "v 0.00 100.00 0.00", "v 0.00 0.00 0.00"};

// Bundles a store, an environment and a reporter for one whole load. The environment holds the
// address of the reporter member, so an instance has to stay where it was constructed; a moved one
// would still point into the old object.
struct TStoreLoad {
    std::unique_ptr<TImportStore> store = std::make_unique<TImportStore>();
    TNc1Environment env;
    TRecordingReporter reporter;
    TStoreLoad()
    {
        store->ArcPointsDistance = 0.5;
        env.reporter = &reporter;
    }
    // Gives each file a name matching its position, f1.nc1 for the first, so that both lists have
    // the same length. Diagnostics count files the same way, from 1. A true result does not mean
    // that nothing was reported: a load that drops surplus pieces or single holes still returns
    // true.
    bool Run(const std::vector<std::vector<std::string>>& files)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < files.size(); ++i)
            names.push_back("f" + std::to_string(i + 1) + ".nc1");
        return LoadNc1Files(*store, env, files, names);
    }
    // The tables are indexed by part, then contour, without a range check, so callers test the
    // part and contour counts first.
    bool Role(TRole r, int p, int k) const { return store->Role(r)[static_cast<size_t>(p)][static_cast<size_t>(k)]; }
};

// ---------------------------------------------------------------------------------------
// Numbers of a block line.

struct TValuesCase {
    const char* name;
    const char* line;
    // Added to Y once the line has yielded its numbers; a line that gives no point stays at 0 and
    // does not become the offset.
    double yOffset;
    double x, y, z;
    // When set, the expected x, y and z are not looked at.
    bool throws;
};
class Nc1Values : public ::testing::TestWithParam<TValuesCase> {};

TEST_P(Nc1Values, ReadsUpToThreeNumbersOfALine)
{
    const auto& c = GetParam();
    if (c.throws) {
        // EXPECT_THROW discards the exception, so the call is repeated below to get at its line
        // number. Should the second call not throw, the catch is skipped quietly, but this check
        // has already failed by then.
        EXPECT_THROW(ParseNC1Values(c.line, c.yOffset, 7), ENc1Data);
        try {
            ParseNC1Values(c.line, c.yOffset, 7);
        } catch (const ENc1Data& e) {
            // The parser does not know where its text came from; the 7 handed in has to come back
            // in the exception so that a diagnostic can name the source line.
            EXPECT_EQ(e.Line(), 7);
        }
        return;
    }
    const TNc1Values v = ParseNC1Values(c.line, c.yOffset, 7);
    EXPECT_DOUBLE_EQ(v.X, c.x);
    EXPECT_DOUBLE_EQ(v.Y, c.y);
    EXPECT_DOUBLE_EQ(v.Z, c.z);
}

// In the first case the second "u" ends the number 1000.00, Y is 250 + 10 = 260, and the fourth
// and fifth numbers are ignored. A comma separates numbers: "12,5 3" reads as 12, then 5 + 1 = 6,
// then 3. One number alone is not enough for a point, so even its X comes back as 0. A minus sign
// does not end a number, which makes "12-5" a single malformed run and not two numbers.
INSTANTIATE_TEST_SUITE_P(
    Lines, Nc1Values,
    ::testing::Values(TValuesCase{"SuffixClosesTheFirstNumber", "u 1000.00u 250.00 0.00 5.00 7.00", 10.0, 1000, 260, 0, false},
                      TValuesCase{"OneNumberGivesZeros", "v 12.5", 10.0, 0, 0, 0, false},
                      TValuesCase{"CommaEndsANumber", "v 12,5 3", 1.0, 12, 6, 3, false},
                      TValuesCase{"RadiusAtTheEndOfTheLineIsRead", "v 100.00 50.00 7.5", 0.0, 100, 50, 7.5, false},
                      TValuesCase{"EmptyLine", "", 5.0, 0, 0, 0, false},
                      TValuesCase{"MinusInsideARunThrows", "v 12-5 3 4", 0.0, 0, 0, 0, true},
                      TValuesCase{"TwoDecimalPointsThrow", "v 1.2.3 4", 0.0, 0, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Nc1Number, FirstRunOfNumberCharacters)
{
    // Blanks and letters around the number are skipped, and reading stops at the end of the first
    // run: "L= 250.5mm 7" gives 250.5 and the 7 is not reached.
    EXPECT_DOUBLE_EQ(ParseNC1Number("  1000.00  "), 1000.0);
    EXPECT_DOUBLE_EQ(ParseNC1Number("L= 250.5mm 7"), 250.5);
    // No number character at all counts as 0, while a run that has one but forms no number, such
    // as a lone minus sign, throws. Callers that must tell a missing number from a zero need their
    // own check.
    EXPECT_DOUBLE_EQ(ParseNC1Number("no number"), 0.0);
    EXPECT_THROW(ParseNC1Number("x -"), ENc1Data);
    EXPECT_TRUE(IsNumberChar('-') && IsNumberChar('.') && IsNumberChar('7'));
    EXPECT_FALSE(IsNumberChar(',') || IsNumberChar('u') || IsNumberChar(' '));
}

TEST(Nc1PointHelpers, IntersectionSamePointAndAppend)
{
    double x = 0, y = 0;
    // The arguments are a point and a direction for each line, not two points. The first line is y
    // = 0, the second runs upwards through (5, -5), so they meet at (5, 0). Read as two points,
    // the second line would cross y = 0 at x 0.83 instead.
    ASSERT_TRUE(LineIntersection(x, y, 0, 0, 1, 0, 5, -5, 0, 1));
    EXPECT_DOUBLE_EQ(x, 5.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    EXPECT_FALSE(LineIntersection(x, y, 0, 0, 1, 0, 0, 1, 1, 1e-7)); // det 1e-7: parallel
    TContour c;
    AppendPointIfNew(c, 1.0, 1.0);
    AppendPointIfNew(c, 1.0001, 1.0); // within 1e-4: the same point
    EXPECT_EQ(c.Count(), 1);
    // A step of 0.001 is ten times the tolerance, so this point is kept.
    AppendPointIfNew(c, 1.001, 1.0);
    EXPECT_EQ(c.Count(), 2);
    // These two points are about 1.41e-4 apart and still count as one, so the tolerance of 1e-4
    // applies to X and Y separately and includes its limit.
    EXPECT_TRUE(SamePoint({0, 0}, {1e-4, -1e-4}));
}

// ---------------------------------------------------------------------------------------
// One contour line to points.

struct TLineCase {
    const char* name;
    // Four lines are needed although one is read, because a contour line takes its meaning from
    // its neighbours: an arc ends at the next line's point, and a notch on the next line
    // suppresses the current one.
    std::vector<std::string> lines; // the contour line is index 2
    double cx, cy, r;               // every point lies at r from (cx, cy); r 0: no arc expected
    int expectedPoints;             // -1: more than two
};
class Nc1ContourLine : public ::testing::TestWithParam<TLineCase> {};

// Checks an arc by its geometry and not by a point count, so the cases hold whatever the spacing
// of the points. The distance to the expected centre catches a wrong radius as well as a centre on
// the wrong side of the chord.
TEST_P(Nc1ContourLine, GivesItsPoints)
{
    const auto& c = GetParam();
    PartsContoursList parts;
    // The contour has to exist first, since the line reader adds its points to the contour at the
    // given part and contour index.
    CreateContourAt(parts, 0, 0);
    ReadContourLine(parts, c.lines, 0, 0, 2, 0.0, false, 0.0, TNc1LineEnv{0.5, 1.0});
    const TContour& out = *parts[0][0];
    if (c.expectedPoints >= 0) {
        EXPECT_EQ(out.Count(), c.expectedPoints);
        return;
    }
    // Without this the loop below would pass on an empty contour.
    ASSERT_GT(out.Count(), 2);
    for (const auto& p : out)
        EXPECT_NEAR(std::hypot(p.X - c.cx, p.Y - c.cy), c.r, 1e-6) << p.X << " " << p.Y;
}

// The chord from (100, 80) to (80, 100) is 28.28 long. Two circles of radius 20 pass through both
// ends, with centres (80, 80) and (100, 100), and the sign of the radius picks between them.
// Radius 5 is below half the chord, 14.14, so no circle can join the points and the line gives
// none. A line marked "t", and a line followed by a "w" line, also give nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, Nc1ContourLine,
    ::testing::Values(
        TLineCase{"CornerPoint", {"v 0 0 0", "v 100 0 0", "v 100 80 0", "v 80 100 0"}, 0, 0, 0, 1},
        // Radius 20 from (100, 80) to (80, 100): the centre lies left of the chord, (80, 80).
        TLineCase{"RoundedCorner", {"v 0 0 0", "v 100 0 0", "v 100 80 20", "v 80 100 0"}, 80, 80, 20, -1},
        // A negative radius puts the centre on the other side of the chord, (100, 100).
        TLineCase{"NegativeRadius", {"v 0 0 0", "v 100 0 0", "v 100 80 -20", "v 80 100 0"}, 100, 100, 20, -1},
        // A notch: an arc of radius 15 about the corner point itself.
        TLineCase{"Notch", {"v 0 0 0", "v 80 100 0", "v 0w 100 15", "v 0 0 0"}, 0, 100, 15, -1},
        TLineCase{"RadiusTooShortForTheChord", {"v 0 0 0", "v 100 0 0", "v 100 80 5", "v 80 100 0"}, 0, 0, 0, 0},
        TLineCase{"TLineContributesNothing", {"v 0 0 0", "v 100 0 0", "v 100t 80 0", "v 80 100 0"}, 0, 0, 0, 0},
        TLineCase{"LineBeforeANotchContributesNothing", {"v 0 0 0", "v 100 0 0", "v 100 80 0", "v 80w 100 5"}, 0, 0,
                  0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The centre check above cannot see an arc that runs backwards, which would make the outline jump
// across the corner twice. Both signs of the radius are tried, because the centre changes sides
// while the direction of travel must not.
TEST(Nc1ContourLineOrder, RoundedCornerRunsFromTheCurrentTowardsTheNextPoint)
{
    for (const char* z : {"20", "-20"}) {
        PartsContoursList parts;
        CreateContourAt(parts, 0, 0);
        const std::vector<std::string> lines = {"v 0 0 0", "v 100 0 0", std::string("v 100 80 ") + z, "v 80 100 0"};
        ReadContourLine(parts, lines, 0, 0, 2, 0.0, false, 0.0, TNc1LineEnv{0.5, 1.0});
        const TContour& c = *parts[0][0];
        ASSERT_GT(c.Count(), 2) << z;
        const auto d = [](const TTocka& p, double x, double y) { return std::hypot(p.X - x, p.Y - y); };
        // Compares distances to the two corners instead of exact end points, so the test does not
        // require the arc to repeat either corner exactly.
        EXPECT_LT(d(c.First(), 100, 80), d(c.First(), 80, 100)) << z;
        EXPECT_LT(d(c.Last(), 80, 100), d(c.Last(), 100, 80)) << z;
    }
}

// The arc from (4, 3) to (3, 4) with radius 1 has its centre at (3, 3), which in inches becomes
// (76.2, 76.2) with radius 25.4. Were the radius left unscaled, 1 would be shorter than half the
// scaled chord, about 17.96, and no arc would come out at all.
TEST(Nc1ContourLineUnit, EveryLengthTakesTheUnitRadiusIncluded)
{
    PartsContoursList parts;
    CreateContourAt(parts, 0, 0);
    const std::vector<std::string> lines = {"v 0 0 0", "v 4 0 0", "v 4 3 1", "v 3 4 0"};
    ReadContourLine(parts, lines, 0, 0, 2, 0.0, false, 0.0, TNc1LineEnv{0.5, 25.4});
    ASSERT_GT(parts[0][0]->Count(), 2);
    for (const auto& p : *parts[0][0])
        EXPECT_NEAR(std::hypot(p.X - 3 * 25.4, p.Y - 3 * 25.4), 25.4, 1e-6);
}

TEST(Nc1Tables, ContourBeyondTheTablesIsRefused)
{
    PartsContoursList parts;
    // Indices count from 0, so MAX_CONTOURS - 1 is the last valid one. Creating it also fills the
    // lower places, which is why the table below has its full size after a single call.
    EXPECT_NO_THROW(CreateContourAt(parts, 0, MAX_CONTOURS - 1));
    EXPECT_THROW(CreateContourAt(parts, 0, MAX_CONTOURS), ENc1Limit);
    EXPECT_THROW(CreateContourAt(parts, MAX_PARTS, 0), ENc1Limit);
    // The refused calls must leave the tables as they were: still one part, with no extra contour.
    EXPECT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].size(), static_cast<size_t>(MAX_CONTOURS));
}

// ---------------------------------------------------------------------------------------
// The file as read.

struct THeaderCase {
    const char* file;
    const char* code;
    const char* pieceMark;
    int quantity;
    double L, H, W, TF, TW, R;
    // Set by the header reader; among these fixtures the angle is the one case where it is true.
    bool convertedToL;
};
class Nc1HeaderOf : public ::testing::TestWithParam<THeaderCase> {};

// Runs the first stages without a store: the raw lines are prepared, the header is read, then the
// blocks are checked. The angle fixture passes here and is still refused by a whole load with
// "builds no part", so passing these two stages does not promise a part.
TEST_P(Nc1HeaderOf, FixtureReadsItsFields)
{
    const auto& c = GetParam();
    const TNc1Text text = PrepareNc1Text(ReadNc1Fixture(c.file));
    TNc1Header h;
    std::vector<TLoadDiagnostic> diag;
    // The list may be empty even when the call fails, hence the guard before its first entry is
    // printed.
    ASSERT_TRUE(ReadNc1Header(text, 1.0, 1, h, diag)) << (diag.empty() ? "" : diag[0].text);
    EXPECT_EQ(h.code, c.code);
    EXPECT_EQ(h.pieceMark, c.pieceMark);
    EXPECT_EQ(h.quantity, c.quantity);
    EXPECT_DOUBLE_EQ(h.L, c.L);
    EXPECT_DOUBLE_EQ(h.H, c.H);
    EXPECT_DOUBLE_EQ(h.W, c.W);
    EXPECT_DOUBLE_EQ(h.TF, c.TF);
    EXPECT_DOUBLE_EQ(h.TW, c.TW);
    EXPECT_DOUBLE_EQ(h.R, c.R);
    EXPECT_EQ(h.convertedToLProfile, c.convertedToL);
    // A second list keeps the block check's messages apart from the header's.
    std::vector<TLoadDiagnostic> blockDiag;
    EXPECT_TRUE(CheckNc1Blocks(text, 1.0, 1, blockDiag)) << (blockDiag.empty() ? "" : blockDiag[0].text);
}

// The three PL-3 plates expect identical fields: CRLF line ends and trailing blanks must make no
// difference to what is read. The pipe has one diameter, 60.3, for both H and W, and one wall, 4,
// for both TF and TW.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Nc1HeaderOf,
    ::testing::Values(THeaderCase{"i_beam_holes_slot_marks.nc1", "I", "B-12", 2, 1000, 200, 100, 8.5, 5.6, 12, false},
                      THeaderCase{"u_channel_rounded_corner_notch.nc1", "U", "C7", 1, 800, 160, 70, 9.5, 5.5, 12, false},
                      THeaderCase{"l_angle_no_part.nc1", "L", "A1", 1, 500, 80, 80, 8, 8, 10, true},
                      THeaderCase{"plate_inner_contour_holes.nc1", "B", "PL-3", 1, 300, 10, 200, 10, 10, 0, false},
                      THeaderCase{"plate_crlf_line_ends.nc1", "B", "PL-3", 1, 300, 10, 200, 10, 10, 0, false},
                      THeaderCase{"plate_trailing_blanks.nc1", "B", "PL-3", 1, 300, 10, 200, 10, 10, 0, false},
                      THeaderCase{"rect_tube_m.nc1", "M", "T1", 1, 600, 100, 50, 4, 4, 8, false},
                      THeaderCase{"pipe_ru.nc1", "RU", "P9", 1, 400, 60.3, 60.3, 4, 4, 0, false}),
    [](const auto& info) { return Sanitised(info.param.file); });

TEST(Nc1Header, PositionsCountAfterTheCommentLinesAndTheOrderPicksThePieceMark)
{
    auto lines = Header("I");
    // The inserted line moves the later entries up by one in this list, so index 5 here is header
    // position 4 once the comment has been dropped. The edits below use the shifted indices.
    lines.insert(lines.begin() + 3, "** a comment between header lines");
    lines[1] = "";        // blank order: the piece mark comes from the steel grade line
    lines[5] = " m-7 ";   // line 4 after the comment is gone
    lines[6] = " s355 ";  // line 5
    lines[8] = "HEA*200*x"; // line 7
    const TNc1Text text = PrepareNc1Text(lines);
    TNc1Header h;
    std::vector<TLoadDiagnostic> diag;
    ASSERT_TRUE(ReadNc1Header(text, 1.0, 1, h, diag));
    // The mark is trimmed and put in upper case. With the order line blank, " m-7 " is passed over
    // in favour of the steel grade line.
    EXPECT_EQ(h.pieceMark, "S355");
    // Just the first asterisk turns into an x; the second stays.
    EXPECT_EQ(h.designation, "HEAx200*x");
    EXPECT_EQ(text.SourceLine(4), 6);
    // Profile codes are matched without regard to case, here and in the two helpers below.
    EXPECT_EQ(ClassifyNc1Code("i"), TNc1Profile::I);
    EXPECT_TRUE(ClearsInverseParts("z"));
    EXPECT_FALSE(ClearsInverseParts("B"));
    EXPECT_TRUE(TakesWebBand("ru"));
}

// The radius is checked with the large sizes because a missed factor would be easy to overlook: 10
// has to become 254, just as 200 becomes 5080 and 500 becomes 12700.
TEST(Nc1Header, OneUnitRuleForEveryLengthRadiusIncluded)
{
    const TNc1Text text = PrepareNc1Text(Header("I"));
    TNc1Header h;
    std::vector<TLoadDiagnostic> diag;
    ASSERT_TRUE(ReadNc1Header(text, 25.4, 1, h, diag));
    EXPECT_DOUBLE_EQ(h.H, 200.0 * 25.4);
    EXPECT_DOUBLE_EQ(h.R, 10.0 * 25.4);
    EXPECT_DOUBLE_EQ(h.L, 500.0 * 25.4);
}

struct TRefusalCase {
    const char* file;
    // Counted from 1 in the file as it stands, comment lines included.
    int line;
    // A fragment to be found in the message, not the whole message, so the wording around it may
    // change.
    const char* text;
    bool fullLayout = false; // I beams and channels in the full perimeter layout, else in bands
};
class Nc1Refused : public ::testing::TestWithParam<TRefusalCase> {};

// Drives a complete load so that a refusal from whichever stage is seen the way a caller sees it:
// a false result, no part left in the store, and a first diagnostic with file, line and cause.
TEST_P(Nc1Refused, FileIsRefusedWithTheLineAndTheCause)
{
    const auto& c = GetParam();
    TStoreLoad l;
    // Lets the quantity line take part in the load.
    l.env.enablePartQuantity = true;
    l.env.fullLayout = c.fullLayout;
    EXPECT_FALSE(l.Run({ReadNc1Fixture(c.file)}));
    EXPECT_TRUE(l.store->parts.empty());
    ASSERT_FALSE(l.store->diagnostics.empty());
    const auto& d = l.store->diagnostics.front();
    EXPECT_EQ(d.file, 1);
    EXPECT_EQ(d.line, c.line) << d.text;
    EXPECT_NE(d.text.find(c.text), std::string::npos) << "\"" << d.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, Nc1Refused,
    ::testing::Values(TRefusalCase{"bad_truncated_header.nc1", 10, "ends inside its ST header"},
                      TRefusalCase{"bad_unknown_block.nc1", 28, "unknown block \"XY\""},
                      TRefusalCase{"bad_non_numeric_width.nc1", 13, "flange width is no number"},
                      TRefusalCase{"bad_huge_quantity.nc1", 8, "quantity"},
                      TRefusalCase{"bad_one_point_contour.nc1", 22, "1 point"},
                      TRefusalCase{"bad_block_number.nc1", 25, "not a number: \"10-5.00\""},
                      TRefusalCase{"bad_huge_coordinate.nc1", 24, "beyond 1e7"},
                      TRefusalCase{"bad_no_end.nc1", 27, "without its EN line"},
                      TRefusalCase{"l_angle_no_part.nc1", 11, "builds no part"},
                      TRefusalCase{"bad_block_after_end.nc1", 29, "goes on after its EN line"},
                      TRefusalCase{"bad_bend_line_without_face.nc1", 29, "beyond 1e7"},
                      TRefusalCase{"bad_point_line_without_face.nc1", 27, "beyond 1e7"},
                      TRefusalCase{"bad_exponent_number.nc1", 24, "exponent form"},
                      TRefusalCase{"bad_nul_in_number.nc1", 24, "not a text file in the NC1 form (a NUL byte"},
                      TRefusalCase{"bad_cr_line_ends.nc1", 1, "not a text file in the NC1 form (its lines end with a carriage return only"},
                      TRefusalCase{"bad_utf16_text.nc1", 1, "not a text file in the NC1 form (UTF-16"},
                      TRefusalCase{"bad_hole_outside_outline.nc1", 29, "the hole lies outside the plate's outline"},
                      TRefusalCase{"bad_hole_larger_than_plate.nc1", 29, "the hole lies outside the plate's outline"},
                      TRefusalCase{"bad_hole_zero_diameter.nc1", 29, "diameter must be above 0"},
                      TRefusalCase{"bad_hole_negative_diameter.nc1", 29, "diameter must be above 0"},
                      TRefusalCase{"bad_inner_contour_outside_outline.nc1", 28, "the inner contour lies outside"},
                      TRefusalCase{"bad_part_extent_2km.nc1", 11, "more than the 1000000 mm a part may measure"},
                      TRefusalCase{"bad_hole_crossing_outline.nc1", 29, "the hole crosses the plate's outline"},
                      TRefusalCase{"bad_inner_contour_crossing_outline.nc1", 28,
                                   "the inner contour crosses the plate's outline"},
                      TRefusalCase{"bad_hole_beyond_piece_length.nc1", 24,
                                   "a hole at x 6000 lies beyond the piece's length of 4738 mm (line 11)"},
                      TRefusalCase{"bad_piece_length_zero.nc1", 11, "the piece length is 0 mm"},
                      TRefusalCase{"bad_piece_length_negative.nc1", 11, "the piece length is -100 mm"},
                      TRefusalCase{"bad_piece_length_negative.nc1", 11, "the piece length is -100 mm", true},
                      TRefusalCase{"bad_face_hole_outside_face.nc1", 41, "the hole lies outside the face's outline"},
                      TRefusalCase{"bad_face_hole_outside_face.nc1", 41, "the hole lies outside the face's outline", true},
                      TRefusalCase{"bad_face_inner_contour_outside_face.nc1", 40, "the inner contour lies outside the face's outline"},
                      TRefusalCase{"bad_face_inner_contour_outside_face.nc1", 40, "the inner contour lies outside the face's outline", true},
                      TRefusalCase{"bad_face_hole_zero_diameter.nc1", 41, "diameter must be above 0"},
                      TRefusalCase{"bad_face_hole_zero_diameter.nc1", 41, "diameter must be above 0", true},
                      TRefusalCase{"bad_face_hole_negative_diameter.nc1", 41, "diameter must be above 0"},
                      TRefusalCase{"bad_face_hole_negative_diameter.nc1", 41, "diameter must be above 0", true}),
    [](const auto& info) { return Sanitised(info.param.file) + (info.param.fullLayout ? "_perimeter" : ""); });

// Three files of 1500 pieces meet a table of 2000. The first fits, the second fills the remaining
// 500 places and reports the other 1000, the third gets none. The load still returns true, because
// a full table drops surplus pieces but keeps those already built.
TEST(Nc1Limits, PiecesBeyondTheTwoThousandPartTableAreRefusedWithThePartLimitMessage)
{
    TStoreLoad l;
    l.env.enablePartQuantity = true;
    const auto file = Join(Header("B", "1500"), Join(kSquareV, {"EN"}));
    EXPECT_TRUE(l.Run({file, file, file}));
    EXPECT_EQ(l.store->parts.size(), 2000u); // 1500, then the 500 pieces that fit
    ASSERT_EQ(l.store->diagnostics.size(), 2u);
    EXPECT_EQ(l.store->diagnostics[0].file, 2);
    EXPECT_EQ(l.store->diagnostics[0].line, 7);
    EXPECT_NE(l.store->diagnostics[0].text.find("You can load max. 2000 parts! (1000 of the 1500 pieces"),
              std::string::npos) << l.store->diagnostics[0].text;
    EXPECT_EQ(l.store->diagnostics[1].file, 3);
    EXPECT_NE(l.store->diagnostics[1].text.find("none of the 1500 pieces"), std::string::npos);
    // The last place of the table has its profile type too, so the type list keeps pace with the
    // parts up to the limit.
    EXPECT_EQ(l.store->profileTypes[1999], "B");
}

TEST(Nc1Limits, MoreThan201ContoursAreRefusedNotWrittenPastTheTable)
{
    std::vector<std::string> file = Join(Header("B"), kSquareV);
    file.push_back("BO");
    // Lays the holes on a grid of 15 columns, 6 apart, and 17 rows, 5 apart. The centres run from
    // 5 to 89 in x and from 5 to 85 in y, so with a diameter of 2 they stay inside the 100 square
    // and do not touch. The number of contours is then the one thing left to refuse.
    for (int i = 0; i < 250; ++i)
        file.push_back("v " + std::to_string(5 + (i % 15) * 6) + ".00s " + std::to_string(5 + (i / 15) * 5) +
                       ".00 2.00 0.00");
    file.push_back("EN");
    TStoreLoad l;
    EXPECT_FALSE(l.Run({file}));
    EXPECT_TRUE(l.store->parts.empty());
    ASSERT_FALSE(l.store->diagnostics.empty());
    // Looks at the last diagnostic, so earlier ones would not disturb the test.
    EXPECT_NE(l.store->diagnostics.back().text.find("201 contours"), std::string::npos);
}

// Calls the block scan directly on a list with repeated, marking and blank lines. The scan
// rewrites the list in place and fills the counts, so both the numbers and the remaining lines are
// checked.
TEST(Nc1Blocks, NormalisationKeepsFirstAkPerFaceAndDropsMarkingBlocks)
{
    std::vector<std::string> lines = Header("I");
    const std::vector<std::string> blocks = {
        "SI", "v 10.00 10.00 0.00 5 TEXT",
        "AK", "u 0.00 0.00 0.00", "u 10.00 0.00 0.00", "u 10.00 10.00 0.00",
        "AK", "u 0.00 0.00 0.00", "u 20.00 0.00 0.00", "u 20.00 20.00 0.00",
        "IK", "u 1.00 1.00 0.00", "    2.00    1.00   0.00", "u 2.00 2.00 0.00",
        "KO", "v 1.00 1.00 0.00",
        "IK", "u 3.00 3.00 0.00", "u 4.00 3.00 0.00", "u 4.00 4.00 0.00",
        "AK", "v 0.00 0.00 0.00", "v 50.00 0.00 0.00", "v 50.00 50.00 0.00",
        "", "EN"};
    lines.insert(lines.end(), blocks.begin(), blocks.end());
    TNc1BlockCounts counts;
    const int ak = ScanNC1Blocks(lines, counts);
    // A count starts at -1 and rises by one for each kept line, header included: -1 + 1 + 3 = 3
    // for the first AK of face u. The second AK of that face is dropped and adds nothing.
    EXPECT_EQ(counts.AKu, 3);
    EXPECT_EQ(counts.IKu, 7); // two IK blocks: both headers are counted
    EXPECT_EQ(counts.AKv, 3);
    // Still at its starting value, so -1 means the block does not occur, while 0 would mean a
    // header without lines.
    EXPECT_EQ(counts.AKo, -1);
    EXPECT_EQ(counts.KA, -1);
    // The return value counts the kept AK lines of both faces, headers included: 4 for u and 4 for
    // v.
    EXPECT_EQ(ak, 8);
    // The line without a face letter takes over the "u" of the line before it: the letter replaces
    // the leading blanks and the inner spacing stays, giving "u2.00    1.00   0.00". The SI and KO
    // blocks and the empty line are gone, while both IK blocks remain.
    const std::vector<std::string> expected = {
        "AK", "u 0.00 0.00 0.00", "u 10.00 0.00 0.00", "u 10.00 10.00 0.00",
        "IK", "u 1.00 1.00 0.00", "u2.00    1.00   0.00", "u 2.00 2.00 0.00",
        "IK", "u 3.00 3.00 0.00", "u 4.00 3.00 0.00", "u 4.00 4.00 0.00",
        "AK", "v 0.00 0.00 0.00", "v 50.00 0.00 0.00", "v 50.00 50.00 0.00", "EN"};
    // Sizes are compared first, because the loop indexes both lists with the same counter.
    ASSERT_EQ(lines.size(), 20u + expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[20 + i], expected[i]) << i;
}

// A BO block listing holes of several faces is split by the faces its lines name: each hole
// goes with its own face's holes (a line without a face letter goes on with the one before).
TEST(Nc1Blocks, AHoleBlockOfSeveralFacesGivesEachFaceItsHoles)
{
    std::vector<std::string> lines = Header("I");
    const std::vector<std::string> blocks = {"BO", "v 100.00 50.00 22.00", "    150.00 50.00 22.00",
                                             "u 200.00 30.00 18.00", "v 300.00 50.00 22.00", "EN"};
    lines.insert(lines.end(), blocks.begin(), blocks.end());
    TNc1BlockCounts counts;
    ScanNC1Blocks(lines, counts);
    // The block is cut wherever the face changes, and the u run is moved ahead of the v runs. The
    // two v runs are not merged: the hole at 300 gets a BO header of its own. The line without a
    // letter follows the v line above it and becomes "v150.00 50.00 22.00".
    const std::vector<std::string> expected = {"BO", "u 200.00 30.00 18.00", "BO", "v 100.00 50.00 22.00",
                                               "v150.00 50.00 22.00", "BO", "v 300.00 50.00 22.00", "EN"};
    ASSERT_EQ(lines.size(), 20u + expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[20 + i], expected[i]) << i;
}

// ---------------------------------------------------------------------------------------
// Holes the layout leaves out: each is named by its line and why, the piece still loads.

struct THoleLeftOutCase {
    const char* name;
    const char* holeLine;  // the BO line after the header (line 22 of the file)
    bool shapedContours;
    const char* why;       // empty: the hole is built, nothing is said
};
class Nc1HolesLeftOut : public ::testing::TestWithParam<THoleLeftOutCase> {};

TEST_P(Nc1HolesLeftOut, AreNamedByLineAndReason)
{
    const auto& c = GetParam();
    TStoreLoad l;
    l.env.shapedContours = c.shapedContours;
    // A straight-cut beam: its faces' outlines come from the header.
    ASSERT_TRUE(l.Run({Join(Header("I"), {"BO", c.holeLine, "EN"})}));
    ASSERT_EQ(l.store->parts.size(), 1u);
    // Control points carry the hole role as well as their own, so they are subtracted; otherwise
    // even a piece without holes would show a count above 0.
    int holes = 0;
    for (size_t k = 0; k < l.store->parts[0].size(); ++k)
        holes += l.Role(TRole::BOHoles, 0, static_cast<int>(k)) && !l.Role(TRole::BOControlPoints, 0, static_cast<int>(k));
    // An empty reason marks the case where the hole is built. The text streamed after the next
    // check is evaluated on failure only, so the first diagnostic is not touched while the list is
    // empty.
    if (*c.why == '\0') {
        EXPECT_EQ(holes, 1);
        EXPECT_TRUE(l.store->diagnostics.empty()) << l.store->diagnostics[0].text;
        return;
    }
    EXPECT_EQ(holes, 0);
    ASSERT_EQ(l.store->diagnostics.size(), 1u);
    EXPECT_EQ(l.store->diagnostics[0].file, 1);
    EXPECT_EQ(l.store->diagnostics[0].line, 22);
    EXPECT_EQ(l.store->diagnostics[0].text, std::string("a hole is left out of the piece: ") + c.why);
}

// "AtXZero" and "OnTheLayoutsEdge" show that a centre at 0 on either axis is enough to leave a
// hole out. The fourth number, 40.00, is a slot length and needs the mark "l" on the line. Face h
// is lost here just because shaped contours are switched on.
INSTANTIATE_TEST_SUITE_P(
    Holes, Nc1HolesLeftOut,
    ::testing::Values(THoleLeftOutCase{"Built", "v 100.00 50.00 22.00", false, ""},
                      THoleLeftOutCase{"AtXZero", "v 0.00 50.00 22.00", false, "it lies at x 0 or at y 0 of the layout"},
                      THoleLeftOutCase{"OnTheLayoutsEdge", "u 100.00 0.00 22.00", false,
                                       "it lies at x 0 or at y 0 of the layout"},
                      THoleLeftOutCase{"SlotLengthWithoutMark", "u 100.00 50.00 22.00 40.00", false,
                                       "it has a slot length or angle but no slot mark \"l\""},
                      THoleLeftOutCase{"FaceHWithShapedContours", "h 100.00 50.00 22.00", true,
                                       "face h is not laid out with \"Shaped contours\" on"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Faces and their contours.

struct TLoadCase {
    const char* file;
    int parts;
    int contours;
    // per contour: A main outer, V face-v outer, I inner, H hole, C control point, M marker,
    // S strip, F layout frame, - none
    const char* roles;
    double outerArea;     // contour 0: the frame of a profile, the outline of a plate
    double maxX, maxY;    // contour 0's box from (0, 0)
    double layoutHeight;  // the layout record's frame height; -1: the part has no record
    double tolerance = 0.5;
    // The block lines of BO holes the layout leaves out, each named in the diagnostics.
    std::vector<int> holesLeftOut = {};
};
class Nc1FixtureLoad : public ::testing::TestWithParam<TLoadCase> {};

// Compares a whole load with one table row: the number of parts, the shape of contour 0, the role
// of each contour, the holes left out and the layout record. Every piece of a quantity is checked
// against the same row, so copies must match the first piece.
TEST_P(Nc1FixtureLoad, GivesItsPartsContoursRolesAndLayoutRecords)
{
    const auto& c = GetParam();
    TStoreLoad l;
    l.env.enablePartQuantity = true;
    // The environment keeps a pointer to this local, which therefore has to live through the load
    // and the checks that follow.
    TProfilesLayoutsParameters layouts;
    l.env.layouts = &layouts;
    ASSERT_TRUE(l.Run({ReadNc1Fixture(c.file)})) << (l.store->diagnostics.empty() ? "" : l.store->diagnostics[0].text);
    ASSERT_EQ(static_cast<int>(l.store->parts.size()), c.parts);
    std::vector<int> leftOut;
    // A successful load may report holes left out and nothing else. Their line numbers are
    // collected in order and compared with the row as a list, so an unexpected extra hole fails as
    // surely as a missing one.
    for (const auto& d : l.store->diagnostics) {
        EXPECT_EQ(d.text.rfind("a hole is left out of the piece: ", 0), 0u) << "line " << d.line << ": " << d.text;
        leftOut.push_back(d.line);
    }
    EXPECT_EQ(leftOut, c.holesLeftOut);
    for (int p = 0; p < c.parts; ++p) {
        const auto& part = l.store->parts[static_cast<size_t>(p)];
        ASSERT_EQ(static_cast<int>(part.size()), c.contours);
        EXPECT_NEAR(Area(*part[0]), c.outerArea, c.tolerance);
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (const auto& q : *part[0]) {
            minX = std::min(minX, q.X), minY = std::min(minY, q.Y);
            maxX = std::max(maxX, q.X), maxY = std::max(maxY, q.Y);
        }
        EXPECT_NEAR(minX, 0.0, 1e-9);
        EXPECT_NEAR(minY, 0.0, 1e-9);
        EXPECT_NEAR(maxX, c.maxX, 1e-9);
        EXPECT_NEAR(maxY, c.maxY, 1e-9);
        // Spells the roles of each contour as letters, in the fixed order of the tests below, so
        // that a frame reads "SF" and a control point "HC". A contour with no role becomes "-",
        // which keeps the positions in the expected string aligned with the contour indices.
        std::string roles;
        for (int k = 0; k < c.contours; ++k) {
            std::string r;
            if (l.Role(TRole::Strips, p, k)) r += 'S';
            if (l.Role(TRole::LayoutFrame, p, k)) r += 'F';
            if (l.Role(TRole::MainAK, p, k)) r += 'A';
            if (l.Role(TRole::AKV, p, k)) r += 'V';
            if (l.Role(TRole::IK, p, k)) r += 'I';
            if (l.Role(TRole::BOHoles, p, k)) r += 'H';
            if (l.Role(TRole::BOControlPoints, p, k)) r += 'C';
            if (l.Role(TRole::Markers, p, k)) r += 'M';
            roles += (k ? " " : "") + (r.empty() ? std::string("-") : r);
            ASSERT_TRUE(part[static_cast<size_t>(k)]);
            // Cut contours must end exactly on their first point. Markers and strips are open
            // strokes, and an empty contour has no first point to compare, so these are skipped.
            if (!l.Role(TRole::Markers, p, k) && !l.Role(TRole::Strips, p, k) && part[static_cast<size_t>(k)]->Count() > 0) {
                EXPECT_EQ(part[static_cast<size_t>(k)]->First(), part[static_cast<size_t>(k)]->Last()) << k;
            }
        }
        EXPECT_EQ(roles, c.roles);
        EXPECT_FALSE(l.store->profileTypes[static_cast<size_t>(p)].empty());
        if (c.layoutHeight < 0.0) {
            // A part without a record may show up as a list that is too short or as an empty
            // entry; both are accepted.
            EXPECT_TRUE(static_cast<size_t>(p) >= layouts.size() || !layouts[static_cast<size_t>(p)]);
        } else {
            ASSERT_LT(static_cast<size_t>(p), layouts.size());
            ASSERT_TRUE(layouts[static_cast<size_t>(p)]);
            const auto& rec = *layouts[static_cast<size_t>(p)];
            EXPECT_NEAR(rec.profileFullLayoutHeight, c.layoutHeight, 1e-9);
            EXPECT_NEAR(rec.profileLength, c.maxX, 1e-9); // no kerf: the frame is as long as the piece
            EXPECT_EQ(rec.profileType, l.store->profileTypes[static_cast<size_t>(p)]);
        }
    }
}

// The frame's height is the sum of its four bands. For the beam 100 + 183 + 100 + 183 = 566, and
// 566 x 1000 gives the area 566000; for the pipe 2 x (60.3 + 52.3) = 225.2. The marker count
// follows the piece mark, four for "B-12" and two for "C7". The plates have no layout record and
// no frame, so their contour 0 is the outline itself.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Nc1FixtureLoad,
    ::testing::Values(
        // IPE200: Q = Rr = 100, P = Pv = 200 - 2 x 8.5 = 183: frame 1000 x 566. 18 AK lines
        // (more than 17): faces u, v (with two holes and a slot) and o (one hole) are drawn.
        TLoadCase{"i_beam_holes_slot_marks.nc1", 2, 18,
                  "SF M M M M S S S A AV H H H A H HC HC HC", 566000, 1000, 566, 566},
        // UPE160: Q = Rr = 70, P = Pv = 141: frame 800 x 422. A channel with the web's outline
        // alone: its flanges are cut straight, so faces u, v (with its hole) and o are drawn.
        TLoadCase{"u_channel_rounded_corner_notch.nc1", 1, 13, "SF M M S S S A AV H A HC HC HC", 337600, 800, 422, 422},
        TLoadCase{"plate_inner_contour_holes.nc1", 1, 8, "AV I H H M M M M", 60000, 300, 200, 0},
        TLoadCase{"plate_crlf_line_ends.nc1", 1, 8, "AV I H H M M M M", 60000, 300, 200, 0},
        TLoadCase{"plate_trailing_blanks.nc1", 1, 8, "AV I H H M M M M", 60000, 300, 200, 0},
        // RHS100x50x4: Q = Rr = 50, P = Pv = 92: frame 600 x 284, four origins; the web v
        // outlined with its hole, walls u and o straight, h with nothing on it left out.
        TLoadCase{"rect_tube_m.nc1", 1, 14, "SF M M S S S A AV H A HC HC HC HC", 170400, 600, 284, 284},
        // RU takes the formulas of M: Q = Rr = 60.3, P = Pv = 52.3: 400 x 225.2; its one face v
        // (the circumference, 189.4) with both holes, face u's slot left empty.
        TLoadCase{"pipe_ru.nc1", 1, 14, "SF M M S S S - AV H H HC HC HC HC", 90080, 400, 225.2, 225.2}),
    [](const auto& info) { return Sanitised(info.param.file); });

TEST(Nc1Faces, HolesAndBandsOfAnIBeamLieWhereTheirFacesGo)
{
    TStoreLoad l;
    ASSERT_TRUE(l.Run({ReadNc1Fixture("i_beam_holes_slot_marks.nc1")}));
    const auto& part = l.store->parts[0];
    // Averages the corner points and leaves out the last one, because it repeats the first and
    // would pull the mean towards it. Needs a closed contour with at least two points; a single
    // point would divide by zero.
    auto centre = [&](int k) {
        double sx = 0, sy = 0;
        const TContour& c = *part[static_cast<size_t>(k)];
        for (int i = 0; i + 1 < c.Count(); ++i) {
            sx += c[i].X;
            sy += c[i].Y;
        }
        return TTocka{sx / (c.Count() - 1), sy / (c.Count() - 1)};
    };
    // Separators at Q = 100, Q + P = 283 and Q + P + Rr = 383.
    for (int k : {5, 6, 7})
        ASSERT_EQ(part[static_cast<size_t>(k)]->Count(), 2);
    // Contours 5 to 7 are the strips, after the frame and the four strokes of the piece mark. The
    // indices in this test depend on that order of building.
    EXPECT_DOUBLE_EQ((*part[5])[0].Y, 100.0);
    EXPECT_DOUBLE_EQ((*part[6])[0].Y, 283.0);
    EXPECT_DOUBLE_EQ((*part[7])[1].Y, 383.0);
    EXPECT_DOUBLE_EQ((*part[7])[1].X, 1000.0);
    // Face v's lines sit at Q - TF = 91.5: the hole at (100, 50) of face v lies at Y 141.5.
    EXPECT_NEAR(centre(10).X, 100.0, 0.05);
    // 91.5 + 50 = 141.5, so face v is shifted but not reflected here, unlike face o below.
    EXPECT_NEAR(centre(10).Y, 141.5, 0.05);
    // Face o is reflected into its band (283 to 383): y 50 lands at 383 - 50.
    EXPECT_NEAR(centre(14).X, 150.0, 0.05);
    EXPECT_NEAR(centre(14).Y, 333.0, 0.05);
    // The circle is a polygon and falls a little short of the true area, about 380.1 for a
    // diameter of 22, hence the tolerance.
    EXPECT_NEAR(Area(*part[10]), M_PI * 11 * 11, 1.5);
    // A slot is a rectangle with two half circles: 60 between the centres, 20 wide, ends of radius
    // 10, about 1514 in all.
    EXPECT_NEAR(Area(*part[12]), 60 * 20 + M_PI * 100, 2.0); // the slot
    // The control points of the three faces: (0, 0), (0, W - TF) and (0, Q + P + Rr/2 + W/2).
    EXPECT_NEAR(centre(15).Y, 0.0, 1e-3);
    EXPECT_NEAR(centre(16).Y, 91.5, 1e-3);
    EXPECT_NEAR(centre(17).Y, 383.0, 1e-3);
    // The piece mark stands in the web band.
    for (int k = 1; k <= 4; ++k)
        for (const auto& q : *part[static_cast<size_t>(k)]) {
            // The marks have to stay between the separators at 100 and 283, or they would run into
            // a flange band.
            EXPECT_GE(q.Y, 100.0 - 1e-9);
            EXPECT_LE(q.Y, 283.0 + 1e-9);
        }
}

// "1.2.3" makes face u throw in the middle of its outline. The error has to end that face alone: a
// message goes to the reporter and face v is then built as usual.
TEST(Nc1Faces, AFailingFacePassShowsItsMessageAndTheNextFaceIsBuilt)
{
    auto store = std::make_unique<TImportStore>();
    TRecordingReporter reporter;
    TNc1Build b{*store, TNc1LineEnv{0.5, 1.0}, &reporter};
    std::vector<std::string> lines = Header("I");
    const std::vector<std::string> blocks = {
        "AK", "u 0.00 0.00 0.00", "u 100.00 0.00 0.00", "u 1.2.3 50.00 0.00", "u 0.00 0.00 0.00",
        "AK", "v 0.00 0.00 0.00", "v 100.00 0.00 0.00", "v 100.00 50.00 0.00", "v 0.00 0.00 0.00", "EN"};
    lines.insert(lines.end(), blocks.begin(), blocks.end());
    int index = 0;
    TNc1FaceRects rects;
    TNc1FaceLayout layout;
    layout.OffsetV = 200.0;
    BuildFaceContours(b, lines, 0, index, layout, rects);
    EXPECT_TRUE(reporter.Contains("AKu block, create contour error"));
    // The failed face keeps its place as contour 0, so face v is contour 1. Code that maps faces
    // to indices must allow for a leftover contour like this.
    ASSERT_EQ(store->parts[0].size(), 2u);
    EXPECT_EQ(store->parts[0][1]->Count(), 4);
    // The rectangle of face v already includes the band offset of 200 in Y, while X stays as in
    // the file.
    EXPECT_DOUBLE_EQ(rects.V.BottomLeft.Y, 200.0);
    EXPECT_DOUBLE_EQ(rects.V.TopRight.X, 100.0);
}

// One row per distance between the bands of u and v, since that distance decides whether face u
// keeps its reflection.
struct TMirrorCase {
    const char* name;
    double offsetV;   // face v's band; T is 0
    bool uReflected;  // face u's first segment agrees with face v's within 25 units
};
class Nc1MirroredFaces : public ::testing::TestWithParam<TMirrorCase> {};

// A reflection maps y to bottom + top - y within the face's own band. Face u is reflected too,
// then compared with v by first segment and put back if they disagree. Faces are written u, hole,
// v, h, giving contours 0 to 3.
TEST_P(Nc1MirroredFaces, FacesUVAndOAreReflectedAboutTheirMiddleAndHNever)
{
    const auto& c = GetParam();
    auto store = std::make_unique<TImportStore>();
    // No reporter is given, so this build has to get through without one.
    TNc1Build b{*store, TNc1LineEnv{0.5, 1.0}, nullptr};
    std::vector<std::string> lines = Header("I");
    const std::vector<std::string> blocks = {
        "AK", "u 0.00 0.00 0.00", "u 100.00 0.00 0.00", "u 100.00 40.00 0.00", "u 0.00 0.00 0.00",
        "BO", "u 50.00s 10.00 4.00 0.00",
        "AK", "v 0.00 0.00 0.00", "v 100.00 0.00 0.00", "v 100.00 40.00 0.00", "v 0.00 0.00 0.00",
        "AK", "h 0.00 0.00 0.00", "h 100.00 0.00 0.00", "h 100.00 40.00 0.00", "h 0.00 0.00 0.00", "EN"};
    lines.insert(lines.end(), blocks.begin(), blocks.end());
    int index = 0;
    TNc1FaceRects rects;
    TNc1FaceLayout layout;
    layout.OffsetV = c.offsetV;
    layout.OffsetO = 300.0;
    layout.OffsetH = 400.0;
    layout.TopH = 500.0;
    BuildFaceContoursMirrored(b, lines, 0, index, layout, rects);
    const auto& part = store->parts[0];
    ASSERT_EQ(part.size(), 4u);
    // Face v: its band reflected about its middle, (0, v) becomes (0, v + 40).
    EXPECT_DOUBLE_EQ((*part[2])[0].Y, c.offsetV + 40.0);
    // The third point was at the top of the band and lands at its bottom, so the outline is turned
    // over and not merely shifted.
    EXPECT_DOUBLE_EQ((*part[2])[2].Y, c.offsetV);
    // Face u stays reflected only when its first segment agrees with v's, and its hole
    // follows it (y 10 about 20 gives 30).
    EXPECT_DOUBLE_EQ((*part[0])[0].Y, c.uReflected ? 40.0 : 0.0);
    // Averages the hole's points without the closing one. The hole sits at y 10 in a band from 0
    // to 40, so it moves to 30 with a reflected face and returns to 10 when the face is put back;
    // a hole left behind would be cut in the wrong place.
    double sy = 0;
    for (int i = 0; i + 1 < part[1]->Count(); ++i)
        sy += (*part[1])[i].Y;
    EXPECT_NEAR(sy / (part[1]->Count() - 1), c.uReflected ? 30.0 : 10.0, 0.05);
    // Face h is never reflected.
    EXPECT_DOUBLE_EQ((*part[3])[0].Y, 400.0);
    // Height 40 on top of the offset 400, in the order of the file.
    EXPECT_DOUBLE_EQ((*part[3])[2].Y, 440.0);
}

// With offset 0 the reflected outlines of u and v both start at Y 40 and agree. With offset 100
// face v starts at 140 and u at 40; the gap of 100 is beyond 25, so u goes back to starting at 0.
INSTANTIATE_TEST_SUITE_P(Bands, Nc1MirroredFaces,
                         ::testing::Values(TMirrorCase{"FaceUAgreesWithFaceV", 0.0, true},
                                           TMirrorCase{"FaceUPutBackWithItsHoles", 100.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Nc1Reflection, FirstSegmentDiffersBeyond25Units)
{
    TPartContours part{NewContour(), NewContour(), NewContour()};
    part[0]->Add(0, 0);
    part[0]->Add(100, 0);
    part[1]->Add(10, 20);
    part[1]->Add(110, 20);
    part[2]->Add(0, 0);
    part[2]->Add(0, 100);
    // The starts differ by 10 and 20 and so do the ends, which stays within 25.
    EXPECT_FALSE(FirstSegmentDiffers(part, 0, 1));
    // The first points coincide and the second are 100 apart on both axes, so both ends of the
    // segment take part in the comparison.
    EXPECT_TRUE(FirstSegmentDiffers(part, 0, 2));
    // Index 5 is beyond the three contours. It counts as different instead of being read.
    EXPECT_TRUE(FirstSegmentDiffers(part, 0, 5));
}

// The step from x 100 to x 900 is the widest, 800, so the outline is rotated to begin at 900 and
// the earlier points follow at the end. The AK header stays on top and the BO block behind the
// outline is not touched.
TEST(Nc1Reflection, OutlineStartsAfterItsWidestJump)
{
    std::vector<std::string> lines = {"AK", "v 0.00 0.00", "v 100.00 0.00", "v 900.00 0.00", "v 950.00 0.00", "BO",
                                      "v 1 1 1"};
    ReorderAKStartPoint(lines, 500.0);
    const std::vector<std::string> expected = {"AK", "v 900.00 0.00", "v 950.00 0.00", "v 0.00 0.00", "v 100.00 0.00",
                                               "BO", "v 1 1 1"};
    EXPECT_EQ(lines, expected);
    auto same = expected;
    // With 5000 passed in, even the step of 950 between the second point and the third is too
    // small, and the list stays as it is.
    ReorderAKStartPoint(same, 5000.0);
    EXPECT_EQ(same, expected);
}

// ---------------------------------------------------------------------------------------
// Opening offset.

TContour Square(bool ccw, bool closed = false)
{
    TContour c;
    if (ccw)
        for (auto p : {TTocka{0, 0}, TTocka{10, 0}, TTocka{10, 10}, TTocka{0, 10}})
            c.Add(p);
    else
        for (auto p : {TTocka{0, 0}, TTocka{0, 10}, TTocka{10, 10}, TTocka{10, 0}})
            c.Add(p);
    // Adds the first point again, as outlines in NC1 files do; the offset has to accept both
    // forms.
    if (closed)
        c.Add(0, 0);
    return c;
}

struct TOffsetCase {
    const char* name;
    TContour contour;
    bool reverse;
    double side; // expected side of the square result
};
class Nc1Offset : public ::testing::TestWithParam<TOffsetCase> {};

// The direction of the offset comes from the reverse flag. Squares of both windings have to shrink
// alike, because files do not agree on a direction.
TEST_P(Nc1Offset, SideFollowsTheRoleNotTheWinding)
{
    // The offset works in place and the parameter is const, so a copy is needed.
    TContour c = GetParam().contour;
    OffsetContour(c, GetParam().reverse, 1.0);
    // Four corners and the closing point, whether or not the input was closed.
    ASSERT_EQ(c.Count(), 5);
    EXPECT_EQ(c.First(), c.Last());
    EXPECT_NEAR(Area(c), GetParam().side * GetParam().side, 1e-9);
}

// An offset of 1 moves both opposite sides, so the side of 10 becomes 8 inwards and 12 outwards.
INSTANTIATE_TEST_SUITE_P(
    Squares, Nc1Offset,
    ::testing::Values(TOffsetCase{"CounterClockwiseShrinks", Square(true), false, 8},
                      TOffsetCase{"ClockwiseShrinksToo", Square(false), false, 8},
                      TOffsetCase{"ReverseGrows", Square(false), true, 12},
                      TOffsetCase{"RepeatedFirstPointComesBackClosed", Square(true, true), false, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Nc1OffsetEdges, DuplicatesDegenerateInputAndSharpSpikes)
{
    TContour dup = Square(true);
    // Puts the first corner in twice in a row. The edge between equal points has no length and no
    // direction to offset along, so the duplicate must be dropped; the result is the usual five
    // points.
    dup.Insert(1, TTocka{0, 0});
    OffsetContour(dup, false, 1.0);
    EXPECT_EQ(dup.Count(), 5);
    TContour line;
    line.Add(0, 0);
    line.Add(10, 0);
    line.Add(20, 0);
    const TContour before = line;
    // Points on one line enclose no area and have no inside, so the contour comes back unchanged.
    OffsetContour(line, false, 1.0); // zero area
    EXPECT_EQ(line.Points(), before.Points());
    TContour sq = Square(true);
    // An offset this small leaves the contour alone; it is not even closed, so the count stays at
    // 4 instead of 5.
    OffsetContour(sq, false, 1e-7);
    EXPECT_EQ(sq.Count(), 4);
    // A spike 1 wide and 100 long outwards: its tip is bevelled by two offset points.
    TContour spike;
    for (auto p : {TTocka{0, 0}, TTocka{100, 0}, TTocka{100, 10}, TTocka{51, 10}, TTocka{50, 110}, TTocka{49, 10},
                   TTocka{0, 10}})
        spike.Add(p);
    const TContour input = spike;
    // At the tip the edges are nearly parallel, and extending both offset edges until they meet
    // would put a point about 100 units beyond it. The loop below therefore requires each result
    // point to lie within 8 of some input point, which the two bevel points satisfy.
    OffsetContour(spike, true, 1.0);
    for (const auto& p : spike) {
        double nearest = 1e9;
        for (const auto& q : input)
            nearest = std::min(nearest, std::hypot(p.X - q.X, p.Y - q.Y));
        EXPECT_LE(nearest, 8.0 + 1e-9) << p.X << " " << p.Y;
    }
    EXPECT_GE(spike.Count(), 9); // the two sharp corners give two points each
}

TEST(Nc1PlasmaKerf, ClockwiseInnerContourAndHolesShrinkIntoTheOpening)
{
    TStoreLoad l;
    l.env.cuttingLayer = true;
    // Half of this is taken on each side of the cut: the inner square goes from 100 to 98 and the
    // hole's radius from 10 to 9.
    l.env.kerfWidth = 2.0;
    l.env.cutLayerTool = 1;
    ASSERT_TRUE(l.Run({ReadNc1Fixture("plate_inner_contour_holes.nc1")}));
    const auto& part = l.store->parts[0];
    EXPECT_NEAR(Area(*part[1]), 98.0 * 98.0, 1e-6); // the IK was written clockwise
    EXPECT_LT(Area(*part[2]), M_PI * 10 * 10);      // the hole of diameter 20
    EXPECT_NEAR(Area(*part[2]), M_PI * 9 * 9, 1.0);
    // Inner contour and holes are offset while the outline keeps its 300 x 200 area, so a change
    // that offset it here as well would show up at once.
    EXPECT_NEAR(Area(*part[0]), 60000.0, 1e-6);      // the outline is not offset
}

// ---------------------------------------------------------------------------------------
// Stroke font and piece marks.

TEST(StrokeFont, GlyphTablesHaveTheirPointCountsAndTellingRows)
{
    // Indexed in the order of the glyph tables, with A at 0 and L at 11. A changed count means
    // that a stroke was lost or added, even if the glyph still looks plausible.
    const int counts[38] = {5, 16, 13, 10, 7, 5, 15, 6, 6, 9, 6, 3, 5, 4, 25, 9, 26, 11, 16,
                            4, 9, 3, 5, 5, 5, 4, 26, 4, 17, 20, 6, 18, 30, 3, 39, 30, 4, 5};
    for (int i = 0; i < 38; ++i) {
        const auto t = StrokeGlyphTable(i);
        EXPECT_EQ(static_cast<int>(t.size()), counts[i]) << i;
        for (const auto& p : t) {
            EXPECT_GE(p.Y, -0.5) << i;
            EXPECT_LE(p.Y, 7.3) << i;
        }
    }
    const auto a = StrokeGlyphTable(0);
    EXPECT_DOUBLE_EQ(a[1].X, 2.2);
    EXPECT_DOUBLE_EQ(a[3].X, 3.483);
    const auto l = StrokeGlyphTable(StrokeGlyphIndex('L'));
    EXPECT_EQ(l, (std::vector<TTocka>{{0, 7.2}, {0, 0}, {4.4, 0}}));
    const auto one = StrokeGlyphTable(StrokeGlyphIndex('1'));
    EXPECT_EQ(one[1], (TTocka{0.787, 6.213}));
    const auto dash = StrokeGlyphTable(StrokeGlyphIndex('-'));
    EXPECT_EQ(dash[2], (TTocka{2.933, 0}));
    // Lower case letters share the glyphs of upper case, so "b" has the index of B. A character
    // without a glyph gives -1, which callers have to test before indexing a table.
    EXPECT_EQ(StrokeGlyphIndex('b'), 1);
    EXPECT_EQ(StrokeGlyphIndex('#'), -1);

    TStrokeFont font;
    BuildStrokeFont(font);
    // One entry more than there are glyph tables: the last, index 38, stays empty.
    ASSERT_EQ(font.size(), 39u);
    EXPECT_TRUE(font[38].Empty());
    // Every glyph is centred in a 40-unit cell.
    double minX = 1e9, maxX = -1e9;
    // Measures the first glyph by its horizontal extent; the middle of a 40-unit cell is 20. Text
    // layout relies on this centring when it sets characters at equal steps.
    for (const auto& p : font[0]) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
    }
    EXPECT_NEAR((minX + maxX) / 2.0, 20.0, 1e-9);
}

struct TMarkCase {
    const char* name;
    const char* text;
    double faceWidth;
    int glyphs;
};
class PieceMark : public ::testing::TestWithParam<TMarkCase> {};

// Draws a text on a face from x 0 to the given width and checks the three things callers rely on:
// one marker contour per drawn glyph, an index moved past them, and strokes that stay within the
// face.
TEST_P(PieceMark, IsLaidOutInsideTheFace)
{
    const auto& c = GetParam();
    auto store = std::make_unique<TImportStore>();
    store->parts.resize(1);
    // A contour stands at index 0 beforehand, so the glyphs have to be appended from 1 and must
    // not replace it.
    store->parts[0].push_back(NewContour());
    TStrokeFont font;
    BuildStrokeFont(font);
    TRectPoints face{{0, 0}, {c.faceWidth, 0}, {c.faceWidth, 100}, {0, 100}};
    int index = 1;
    // Passed by reference and set back to 0 by the call. The lower bound of -3 further down leaves
    // room for this value.
    double xAdjust = 3.0;
    AddPieceMarkText(*store, font, face, 0, index, c.text, 1.0, xAdjust, false);
    EXPECT_EQ(xAdjust, 0.0);
    EXPECT_EQ(static_cast<int>(store->parts[0].size()), 1 + c.glyphs);
    EXPECT_EQ(index, 1 + c.glyphs);
    double minX = 1e9, maxX = -1e9;
    for (int k = 1; k <= c.glyphs; ++k) {
        EXPECT_TRUE(store->Role(TRole::Markers)[0][static_cast<size_t>(k)]);
        for (const auto& p : *store->parts[0][static_cast<size_t>(k)]) {
            minX = std::min(minX, p.X);
            maxX = std::max(maxX, p.X);
        }
    }
    // Without glyphs the extremes still hold their starting values and would say nothing.
    if (c.glyphs > 0) {
        EXPECT_GE(minX, -3.0 - 1e-9);
        EXPECT_LE(maxX, c.faceWidth);
    }
}

// The text of eight characters would not fit a width of 100 at full size, so it is shrunk and no
// character is cut off. "#" has no glyph and is skipped, leaving 3 of 4; blanks advance the
// position without a contour. A face of zero width draws nothing, although the text has a letter.
INSTANTIATE_TEST_SUITE_P(
    Texts, PieceMark,
    ::testing::Values(TMarkCase{"FitsAWideFace", "AB-12", 1000, 5},
                      TMarkCase{"WiderThanTheFaceIsShrunk", "LONGMARK", 100, 8},
                      TMarkCase{"LowerCaseAndUnknownCharacters", "ab#c", 1000, 3},
                      TMarkCase{"BlanksOnlyAdvance", "A  B", 1000, 2},
                      TMarkCase{"ZeroWidthFaceDrawsNothing", "A", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The table is filled to its limit before the text is drawn. The glyphs are left out quietly and
// no exception is expected, so a full part simply goes without its mark.
TEST(PieceMarkLimits, APartWith201ContoursGetsNoGlyph)
{
    auto store = std::make_unique<TImportStore>();
    store->parts.resize(1);
    for (int k = 0; k < MAX_CONTOURS; ++k)
        store->parts[0].push_back(NewContour());
    TStrokeFont font;
    BuildStrokeFont(font);
    TRectPoints face{{0, 0}, {500, 0}, {500, 100}, {0, 100}};
    int index = MAX_CONTOURS;
    double xAdjust = 0.0;
    AddPieceMarkText(*store, font, face, 0, index, "AB", 1.0, xAdjust, false);
    EXPECT_EQ(store->parts[0].size(), static_cast<size_t>(MAX_CONTOURS));
}

TEST(PieceMarkLayout, TwoBlanksLeaveAGapOfOneCharacterAndTheWidthShrinksToOneOverOnePointOne)
{
    auto store = std::make_unique<TImportStore>();
    store->parts.resize(1);
    store->parts[0].push_back(NewContour());
    TStrokeFont font;
    BuildStrokeFont(font);
    TRectPoints face{{0, 0}, {1000, 0}, {1000, 100}, {0, 100}};
    int index = 1;
    double xAdjust = 0.0;
    AddPieceMarkText(*store, font, face, 0, index, "I  I", 1.0, xAdjust, false);
    // The contour put in beforehand and the two letters; the blanks add none.
    ASSERT_EQ(store->parts[0].size(), 3u);
    // The middle of a glyph's extent stands for the middle of its cell, because glyphs are
    // centred. The difference of two middles is therefore the distance the layout advanced: 50 + 2
    // x 25 = 100.
    auto midX = [&](int k) {
        double lo = 1e9, hi = -1e9;
        for (const auto& p : *store->parts[0][static_cast<size_t>(k)]) {
            lo = std::min(lo, p.X);
            hi = std::max(hi, p.X);
        }
        return (lo + hi) / 2.0;
    };
    // h = 50: the second I sits one advance plus two half advances further on.
    EXPECT_NEAR(midX(2) - midX(1), 100.0, 1e-6);
}

} // namespace

namespace {

// A store can be used for several loads, so the unit of an earlier one must not leak into this
// one. Taken as inches, the 100 square would come out with 25.4 squared, about 645 times its area.
TEST(Nc1Units, AnNc1LoadNeverTakesTheUnitOfAnEarlierDxfLoad)
{
    auto store = std::make_unique<TImportStore>();
    store->ArcPointsDistance = 0.5;
    store->UnitSystem = "IMPERIAL"; // left by a DXF load in inches
    const auto file = Join(Header("B"), Join(kSquareV, {"EN"}));
    ASSERT_TRUE(LoadNC1(*store, {file}, {"p.nc1"}));
    EXPECT_EQ(store->UnitSystem, "METRIC");
    EXPECT_NEAR(Area(*store->parts[0][0]), 100.0 * 100.0, 1e-9);
}

TEST(Nc1Patterns, LineGrammars)
{
    // A sign and a missing digit on one side of the point are allowed. A comma, an exponent, an
    // empty text and a second point are not.
    EXPECT_TRUE(IsNc1Decimal("-12.50") && IsNc1Decimal(".5") && IsNc1Decimal("+3") && IsNc1Decimal("7."));
    EXPECT_FALSE(IsNc1Decimal("1,5") || IsNc1Decimal("1e5") || IsNc1Decimal("") || IsNc1Decimal("1.2.3"));
    // Whole numbers take neither a sign nor a decimal point, so "1.0" fails although its value is
    // whole.
    EXPECT_TRUE(IsNc1Whole("12") && !IsNc1Whole("-1") && !IsNc1Whole("1.0"));
    // The header pattern is exact: upper case and two letters, so neither "ak" nor "AKX" opens a
    // block.
    EXPECT_TRUE(IsNc1BlockHeader("AK") && !IsNc1BlockHeader("ak") && !IsNc1BlockHeader("AKX"));
    EXPECT_TRUE(IsDstvBlockName("SC") && IsDstvBlockName("EN") && !IsDstvBlockName("XY"));
}

} // namespace

namespace {

TEST(Nc1Limits, HugeRadiiRunOutOfThePointBudgetAndAreRefused)
{
    TStoreLoad l;
    // Lowered to 200000 so that the limit is met quickly. Each of the three holes has a diameter
    // of 180000 and a circumference of about 565000, far more than such a plate could need.
    l.env.maxPoints = 200'000;
    auto file = Join(Header("B"), kSquareV);
    for (int i = 0; i < 3; ++i)
        file.push_back("BO"), file.push_back("v 50.00s 50.00 180000.00 0.00");
    file.push_back("EN");
    EXPECT_FALSE(l.Run({file}));
    EXPECT_TRUE(l.store->parts.empty());
    ASSERT_FALSE(l.store->diagnostics.empty());
    // The last message has to be about the points, although the holes are also far larger than the
    // plate.
    EXPECT_NE(l.store->diagnostics.back().text.find("too many points"), std::string::npos);
}

} // namespace

// A radius far above the part's size is a near-straight arc, kept as it is written.
TEST(Nc1Arcs, RadiusAboveOneHundredThousandIsKeptAsANearStraightEdge)
{
    TStoreLoad l;
    ASSERT_TRUE(l.Run({ReadNc1Fixture("plate_near_straight_arc.nc1")}))
        << (l.store->diagnostics.empty() ? "" : l.store->diagnostics[0].text);
    ASSERT_EQ(l.store->parts.size(), 1u);
    // The segment formula gives 8000000 / 1800000 = 4.44, just inside the tolerance of 5.0 on the
    // area. A radius that was misread or replaced by a much smaller one would leave that range.
    const TContour& outline = *l.store->parts[0][0];
    // The segment between the chord of 200 and an arc of radius 150000 holds 200^3 / (12 r).
    EXPECT_NEAR(Area(outline), 60000.0, 5.0);
    double maxX = -1e300, maxY = -1e300;
    for (const auto& q : outline)
        maxX = std::max(maxX, q.X), maxY = std::max(maxY, q.Y);
    // The arc bulges by about 200 x 200 / (8 x 150000) = 0.033 from its chord, which the tolerance
    // of 0.05 allows in X. Y gets the tight tolerance, because the bulge must not reach beyond the
    // plate's top edge.
    EXPECT_NEAR(maxX, 300.0, 0.05);
    EXPECT_NEAR(maxY, 200.0, 1e-9);
}
