// The unfolded profile of the Create NC1 dialog: strip boundaries of I and U sections, the
// range labels, face widths, the matrices in face and layout coordinates with their range
// colour, the refusals of a matrix and the overlap test.
#include "parttools/NC1Layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

// Checks the numbers and messages of the unfolded profile against values worked out from two
// sample sections, kI and kU. LayoutI and LayoutU build a layout from a section and the hole
// diameters of its faces. ExpandHoleMatrix then turns a matrix, a layout and a face into holes
// that carry face coordinates, layout coordinates and an out-of-range flag. These holes are the
// input of HoleMatrixRefusal and HoleMatrixOverlaps, so a matrix has to be expanded before it can
// be judged. Tables of cases cover boundaries, mapping and refusals.
constexpr std::array<double, 3> kNoDiameters{0.0, 0.0, 0.0};

// Rounding to a whole number of hundredths before the division gives the same double as the
// literal, so results can be compared exactly: 32.9867 becomes 3299 and then 32.99.
double R2(double v) { return std::round(v * 100.0) / 100.0; }

// The diameters stand in the order o, v, u. They move the range limits of the faces, and the
// default of zero leaves just the fixed margin of 3.
TNC1Layout LayoutI(const TNC1Section& c, const std::array<double, 3>& d = kNoDiameters)
{
    TNC1Layout l;
    CreateFullLayout_I(l, c, d);
    return l;
}

TNC1Layout LayoutU(const TNC1Section& c, const std::array<double, 3>& d = kNoDiameters)
{
    TNC1Layout l;
    CreateFullLayout_U(l, c, d);
    return l;
}

// W 200, H 190, tf 10, tw 6.5, r 21, e 0.
const TNC1Section kI{200, 190, 10, 6.5, 21, 0};
// W 80, H 200, tf 11.5, tw 8.5, r 11.5, e 6.
const TNC1Section kU{80, 200, 11.5, 8.5, 11.5, 6};

// A case lists the boundaries it wants checked by index; an index it leaves out is not compared.
struct TBoundaryCase {
    const char* name;
    bool iProfile;
    std::vector<std::pair<int, double>> boundaries; // S index, value rounded to 2 decimals
};
class NC1Boundaries : public ::testing::TestWithParam<TBoundaryCase> {};

TEST_P(NC1Boundaries, FollowTheSectionOutline)
{
    const TBoundaryCase& c = GetParam();
    const TNC1Layout l = c.iProfile ? LayoutI(kI) : LayoutU(kU);
    for (const auto& [i, v] : c.boundaries)
        EXPECT_EQ(R2(l.segments.S[static_cast<size_t>(i)]), v) << "S" << i << "Y";
}

// The values are running sums along the outline. For I: 200, plus tf 10 is 210, plus the inner
// flange 75.75 is 285.75, plus the root arc 32.99 is 318.74, plus the web 128 is 446.74. For U: 80
// less two edge radii is 68, plus the edge arc 9.42 is 77.42, plus 200 less 12 is 265.42.
// Boundaries listed as 0 are the ones the section does not use.
INSTANTIATE_TEST_SUITE_P(
    Cases, NC1Boundaries,
    ::testing::Values(TBoundaryCase{"IProfile",
                                    true,
                                    {{1, 200}, {2, 200}, {3, 210}, {5, 285.75}, {6, 318.74}, {7, 446.74}, {9, 555.47},
                                     {12, 565.47}, {13, 765.47}, {18, 884.21}, {19, 0}}},
                      TBoundaryCase{"UProfile",
                                    false,
                                    {{1, 68}, {2, 77.42}, {3, 265.42}, {4, 274.85}, {5, 342.85}, {6, 352.27}, {7, 0},
                                     {12, 0}, {18, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NC1Layout, IProfileDerivedLengthsAndOffsets)
{
    const TNC1Layout l = LayoutI(kI);
    EXPECT_DOUBLE_EQ(l.segments.oStripHeight, 200.0);
    // The straight part of the web is the height less both flanges and both root radii: 190 - 20 -
    // 42 = 128.
    EXPECT_DOUBLE_EQ(l.segments.vStripHeight, 128.0);
    // Half of the flange beside the web, less the root radius: (200 - 6.5) / 2 - 21 = 75.75.
    EXPECT_DOUBLE_EQ(l.segments.innerFlangeLength, 75.75);
    EXPECT_DOUBLE_EQ(l.extRadiusLength, 0.0);
    EXPECT_DOUBLE_EQ(l.flangeLengthK, 10.0);
    EXPECT_EQ(R2(l.webRadiusLength), 32.99);
    EXPECT_DOUBLE_EQ(l.relativeZeroOffsetY_V, 31.0) << "tf + r";
    EXPECT_DOUBLE_EQ(l.relativeZeroOffsetY_U, 0.0);
    EXPECT_DOUBLE_EQ(l.segments.vFullStripHeight, 190.0);
    // A U profile's zero offsets are the edge radius.
    const TNC1Layout u = LayoutU(kU);
    // The o offset has the opposite sign to the v and u offsets.
    EXPECT_DOUBLE_EQ(u.relativeZeroOffsetY_O, -6.0);
    EXPECT_DOUBLE_EQ(u.relativeZeroOffsetY_V, 6.0);
    EXPECT_DOUBLE_EQ(u.relativeZeroOffsetY_U, 6.0);
}

TEST(NC1Layout, RangeLabelsFollowTheDiameters)
{
    // With e = 0 the edge arcs have no length: S1Y = S2Y and the o range is d/2 + 3 to W - 3 - d/2.
    TNC1Layout l = LayoutI(kI, {22, 18, 0});
    EXPECT_EQ(NC1RangeLabel(true, l.minLabel[FaceIndex(TNC1Face::O)]), "Min. 14");
    EXPECT_EQ(NC1RangeLabel(false, l.maxLabel[FaceIndex(TNC1Face::O)]), "Max. 186");
    EXPECT_EQ(NC1RangeLabel(true, l.minLabel[FaceIndex(TNC1Face::V)]), "Min. 43") << "31 + 9 + 3";
    // The upper limit mirrors the lower one from the far side of the web: 190 - 31 - 9 - 3 = 147.
    EXPECT_EQ(NC1RangeLabel(false, l.maxLabel[FaceIndex(TNC1Face::V)]), "Max. 147");
    // The u diameter is 0 here, so the margin of 3 is left alone.
    EXPECT_EQ(NC1RangeLabel(true, l.minLabel[FaceIndex(TNC1Face::U)]), "Min. 3");
    l = LayoutU(kU, {0, 0, 13});
    // The limit is taken from the flat length between the edge arcs: 80 - 12 = 68, less the radius
    // 6.5 and the margin 3. The v limit below is 188 - 3, without a diameter.
    EXPECT_EQ(NC1RangeLabel(false, l.maxLabel[FaceIndex(TNC1Face::U)]), "Max. 58.5");
    EXPECT_EQ(NC1RangeLabel(false, l.maxLabel[FaceIndex(TNC1Face::V)]), "Max. 185");
    // The label keeps one decimal, and a half is rounded up.
    EXPECT_EQ(NC1RangeLabel(true, 14.25), "Min. 14.3");
}

TEST(NC1Layout, FaceWidthsRealAndUsable)
{
    const TNC1Section c{200, 190, 10, 6.5, 18, 2.5};
    EXPECT_EQ(NC1FaceWidth(c, "I", TNC1Face::O).real, 200.0);
    EXPECT_EQ(*NC1FaceWidth(c, "I", TNC1Face::O).usable, 195.0);
    EXPECT_EQ(*NC1FaceWidth(c, "I", TNC1Face::V).usable, 134.0);
    EXPECT_EQ(*NC1FaceWidth(c, "U", TNC1Face::V).usable, 185.0);
    // For type M the usable width is empty, so a caller has to test it before reading the value.
    EXPECT_FALSE(NC1FaceWidth(c, "M", TNC1Face::V).usable.has_value());
    EXPECT_EQ(NC1FaceWidth(c, "M", TNC1Face::V).real, 190.0);
}

TNC1HoleMatrix Matrix(double x, double y, double d, long long columns = 1, long long rows = 1, double h = 0,
                      double v = 0)
{
    TNC1HoleMatrix m;
    m.firstX = x;
    m.firstY = y;
    m.diameter = d;
    m.columns = columns;
    m.rows = rows;
    m.hDistance = h;
    m.vDistance = v;
    return m;
}

struct TMappingCase {
    const char* name;
    bool iProfile;
    TNC1Face face;
    double firstY;
    double layoutY0; // layout Y of the first row
    double step;     // layout Y step of the second row for a V-distance of 10
};
class NC1Mapping : public ::testing::TestWithParam<TMappingCase> {};

TEST_P(NC1Mapping, FaceCoordinatesBecomeLayoutCoordinates)
{
    const TMappingCase& c = GetParam();
    const TNC1Layout l = c.iProfile ? LayoutI(kI) : LayoutU(kU);
    // One column of two rows, 10 apart, is enough to show both the position and the direction of
    // the rows.
    const auto holes = ExpandHoleMatrix(l, c.iProfile ? "I" : "U", c.face, Matrix(100, c.firstY, 10, 1, 2, 0, 10), 1000);
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_NEAR(holes[0].layout.Y, c.layoutY0, 1e-9);
    EXPECT_NEAR(holes[1].layout.Y - holes[0].layout.Y, c.step, 1e-9);
    // The face coordinate grows by the V-distance even on faces where the layout runs the other
    // way and steps by -10.
    EXPECT_EQ(holes[1].face.y, c.firstY + 10);
    EXPECT_EQ(holes[0].layout.R, 5.0);
}

// The I section's root arc b = pi r / 2 and the U section's edge arc a = pi e / 2.
const double kB = std::numbers::pi * 21.0 / 2.0;
const double kA = std::numbers::pi * 6.0 / 2.0;

INSTANTIATE_TEST_SUITE_P(
    Cases, NC1Mapping,
    ::testing::Values(
        // I: o from S13Y = 699.5 + 2b down, v from S6Y = 285.75 + b less tf + r, u from 0.
        TMappingCase{"IO", true, TNC1Face::O, 50, 699.5 + 2 * kB - 50, -10},
        TMappingCase{"IV", true, TNC1Face::V, 50, 50 + 285.75 + kB - 31, 10},
        TMappingCase{"IU", true, TNC1Face::U, 50, 50, 10},
        // U: o from S1Y = 68, v from S3Y = 256 + a, u from S4Y = 256 + 2a, each less e.
        TMappingCase{"UO", false, TNC1Face::O, 30, 68 - 30 - 6, -10},
        TMappingCase{"UV", false, TNC1Face::V, 30, 256 + kA - 30 - 6, -10},
        TMappingCase{"UU", false, TNC1Face::U, 30, 30 + 256 + 2 * kA - 6, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NC1Layout, MatrixIsExpandedColumnByColumnWithTheDistancesAdded)
{
    const auto holes = ExpandHoleMatrix(LayoutI(kI), "I", TNC1Face::O, Matrix(100, 40, 22, 2, 3, 250, 30), 1000);
    ASSERT_EQ(holes.size(), 6u);
    // Columns form the outer loop and rows the inner one, so X stays at 100 for three holes before
    // it moves on by 250.
    const double xs[] = {100, 100, 100, 350, 350, 350}, ys[] = {40, 70, 100, 40, 70, 100};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(holes[i].face.x, xs[i]);
        EXPECT_EQ(holes[i].face.y, ys[i]);
        EXPECT_EQ(holes[i].layout.X, xs[i]);
        EXPECT_FALSE(holes[i].outOfRange) << i;
    }
    // Columns or rows below 1 give no hole; a huge count stops one past the limit.
    EXPECT_TRUE(ExpandHoleMatrix(LayoutI(kI), "I", TNC1Face::O, Matrix(100, 40, 22, 0, 3), 1000).empty());
    // The one hole past the limit lets HoleMatrixRefusal see that there are too many, without
    // building the 5000000000000 holes asked for.
    EXPECT_EQ(ExpandHoleMatrix(LayoutI(kI), "I", TNC1Face::O, Matrix(100, 40, 22, 1000000000000LL, 5), 1000).size(),
              static_cast<size_t>(kMaxNC1MatrixHoles + 1));
}

TEST(NC1Layout, HolesPastTheEndOrOutsideTheFaceRangeAreRed)
{
    // With a diameter of 22 the o range is 11 + 3 = 14 to 200 - 14 = 186, and the v range starts
    // at 31 + 14 = 45.
    const TNC1Layout l = LayoutI(kI, {22, 22, 22});
    auto hole = [&](TNC1Face f, double x, double y) {
        return ExpandHoleMatrix(l, "I", f, Matrix(x, y, 22, 1), 1000).front().outOfRange;
    };
    EXPECT_FALSE(hole(TNC1Face::O, 500, 50));
    EXPECT_TRUE(hole(TNC1Face::O, 995, 50)) << "its X plus radius passes the length";
    // 989 + 11 is exactly the length of 1000, and touching the end still counts as in range.
    EXPECT_FALSE(hole(TNC1Face::O, 989, 50));
    EXPECT_TRUE(hole(TNC1Face::O, 500, 13.9));
    EXPECT_FALSE(hole(TNC1Face::O, 500, 14)) << "a limit counts as in range";
    EXPECT_FALSE(hole(TNC1Face::O, 500, 186));
    EXPECT_TRUE(hole(TNC1Face::O, 500, 186.1));
    EXPECT_TRUE(hole(TNC1Face::V, 500, 44.9));
    EXPECT_FALSE(hole(TNC1Face::V, 500, 45)) << "tf + r + d/2 + 3";
    EXPECT_TRUE(hole(TNC1Face::U, 500, 2));
    // No radius, no range.
    EXPECT_FALSE(ExpandHoleMatrix(l, "I", TNC1Face::O, Matrix(1200, 500, 0), 1000).front().outOfRange);
}

TEST(NC1Layout, AHoleOnLayoutZeroIsMovedOffIt)
{
    // Face u of an I profile with e = 5: layout Y = Yf - 5.
    const TNC1Section c{200, 190, 10, 6.5, 21, 5};
    const auto holes = ExpandHoleMatrix(LayoutI(c), "I", TNC1Face::U, Matrix(100, 5, 10), 1000);
    // The exact comparison is intended: the layout Y would be 5 - 5 = 0 and is replaced by 1e-9,
    // while the face coordinate below keeps its value.
    EXPECT_EQ(holes.front().layout.Y, 1e-9);
    EXPECT_EQ(holes.front().face.y, 5.0);
}

struct TRefusalCase {
    const char* name;
    TNC1Face face;
    TNC1HoleMatrix matrix;
    const char* message; // null: accepted
};
class NC1Refusals : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(NC1Refusals, BadMatricesAreRefusedWithTheirMessage)
{
    const TRefusalCase& c = GetParam();
    const auto holes = ExpandHoleMatrix(LayoutI(kI), "I", c.face, c.matrix, 1000);
    // The last argument is the width the rows must stay within: the height 190 for the web, the
    // flange width 200 for o and u.
    const auto why = HoleMatrixRefusal(c.matrix, holes, 1000, c.face == TNC1Face::V ? 190 : 200);
    // With no refusal, value_or gives the word "accepted", so a bad matrix that slips through
    // fails with a readable difference and an empty optional is not read.
    if (!c.message)
        EXPECT_FALSE(why.has_value()) << *why;
    else
        EXPECT_EQ(why.value_or("accepted"), c.message);
}

// The edges count with the radius of 11: 900 + 95 + 11 = 1006 passes the end, 989 + 11 = 1000 just
// fits, and 5 - 11 = -6 lies before the start. TooMany stays on the piece, as its last hole is at
// 1 + 1000 * 0.5 = 501, so the count is what refuses it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NC1Refusals,
    ::testing::Values(TRefusalCase{"Good", TNC1Face::O, Matrix(100, 50, 22, 2, 3, 100, 30), nullptr},
                      TRefusalCase{"FirstXZero", TNC1Face::O, Matrix(0, 50, 22), kNC1FirstHoleText},
                      TRefusalCase{"FirstYNegative", TNC1Face::O, Matrix(100, -1, 22), kNC1FirstHoleText},
                      TRefusalCase{"NoDiameter", TNC1Face::O, Matrix(100, 50, 0), kNC1DiameterText},
                      TRefusalCase{"NoColumns", TNC1Face::O, Matrix(100, 50, 22, 0, 1), kNC1NoHolesText},
                      TRefusalCase{"TooMany", TNC1Face::O, Matrix(1, 1, 0.1, 1001, 1, 0.5, 0), kNC1TooManyHolesText},
                      TRefusalCase{"PastTheEnd", TNC1Face::O, Matrix(900, 50, 22, 2, 1, 95), kNC1OffPieceText},
                      TRefusalCase{"TouchingTheEnd", TNC1Face::O, Matrix(989, 50, 22), nullptr},
                      TRefusalCase{"BeforeTheStart", TNC1Face::O, Matrix(5, 50, 22), kNC1OffPieceText},
                      TRefusalCase{"RowsOffTheWeb", TNC1Face::V, Matrix(100, 150, 22, 1, 2, 0, 50), kNC1OffPieceText},
                      TRefusalCase{"RowsBelowTheEdge", TNC1Face::U, Matrix(100, 50, 22, 1, 2, 0, -60),
                                   kNC1OffPieceText}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NC1Layout, OverlapIsTheSameCentreWhateverTheRadius)
{
    const TNC1Layout l = LayoutI(kI);
    const auto first = ExpandHoleMatrix(l, "I", TNC1Face::O, Matrix(100, 50, 22, 2, 2, 100, 40), 1000);
    std::vector<TCircle> accepted;
    // The accepted holes are kept as layout circles, so the comparison is made in layout
    // coordinates and not in those of a face.
    for (const auto& h : first)
        accepted.push_back(h.layout);
    EXPECT_TRUE(HoleMatrixOverlaps(first, accepted));
    // This is the centre of the second column and second row, 100 + 100 and 50 + 40, with a radius
    // of 4 instead of 11.
    EXPECT_TRUE(HoleMatrixOverlaps(ExpandHoleMatrix(l, "I", TNC1Face::O, Matrix(200, 90, 8), 1000), accepted));
    // A shift of 1 makes the circles cut into each other, but no centre coincides, so it is not
    // reported as an overlap.
    EXPECT_FALSE(HoleMatrixOverlaps(ExpandHoleMatrix(l, "I", TNC1Face::O, Matrix(101, 50, 22, 2, 2, 100, 40), 1000),
                                    accepted));
    EXPECT_FALSE(HoleMatrixOverlaps(first, {}));
}

} // namespace
