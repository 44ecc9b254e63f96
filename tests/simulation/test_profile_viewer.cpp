// The 3D profile viewer's model: the routines of the fold and the hatch, the face outlines
// of a session part (main outlines, strip bands, face rectangles), the assignment of inner
// contours, the whole build and its vertex lists. The hatch is checked against a
// point-in-polygon test of this file's own.
#include "simulation/viewer/ProfileViewerDrawing.h"
#include "simulation/viewer/ProfileViewerModel.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "view/RecordingPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace profileviewer;

namespace {

// Even-odd ray casting towards +X over the closed outline (the closing edge included); a
// point on an edge counts as inside.
bool InsideApart(const TockePatternsLayouts& poly, TTocka p)
{
    // The edge test and the crossing test share one pass. Being on an edge returns at once, so the
    // parity in `in` decides just for points clear of the outline.
    bool in = false;
    const size_t n = poly.size();
    // j trails i by one and starts at the last point, which brings in the closing edge. For an
    // empty outline n - 1 wraps round, but the loop body never runs and the result is false.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const TTocka& a = poly[i];
        const TTocka& b = poly[j];
        const double ex = b.X - a.X, ey = b.Y - a.Y;
        const double len2 = ex * ex + ey * ey;
        // A closed outline repeats its first point, so its closing edge has length zero and must
        // not reach the division by len2.
        if (len2 > 0.0) {
            // t is the foot of the perpendicular from p along the edge, clamped to 0..1 so that
            // the distance is measured to the segment and not to its endless line.
            const double t = std::clamp(((p.X - a.X) * ex + (p.Y - a.Y) * ey) / len2, 0.0, 1.0);
            if (std::hypot(a.X + t * ex - p.X, a.Y + t * ey - p.Y) < 1e-9)
                return true;
        }
        // The strict comparison on both ends counts a vertex level with p for one of its two edges
        // at most, and it rules out ey = 0 before the division by ey.
        if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < ex * (p.Y - a.Y) / ey + a.X)
            in = !in;
    }
    return in;
}

// Five points from the corner (x0, y0), the last repeating the first. Tests compare whole outlines
// with ==, so the point order is part of what they expect.
TockePatternsLayouts Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Gives n + 1 points, starting at (cx + r, cy). The last one lies at the full angle and so meets
// the first up to rounding.
TockePatternsLayouts Circle(double cx, double cy, double r, int n)
{
    TockePatternsLayouts c;
    for (int i = 0; i <= n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return c;
}

PContour Contour(const TockePatternsLayouts& pts) { return std::make_shared<TContour>(pts); }

void ExpectPoint(const TTocka& p, double x, double y, const std::string& what)
{
    EXPECT_NEAR(p.X, x, 1e-9) << what;
    EXPECT_NEAR(p.Y, y, 1e-9) << what;
}

// A session holding the parts the test adds, with its own settings mirror.
class ViewerSession : public ::testing::Test {
protected:
    // The session holds just the address, so a test can still change a setting through mirror
    // afterwards.
    void SetUp() override { s.settingsMirror = &mirror; }

    // Appends a contour to part p with the role flags given; returns its index.
    size_t Add(int p, const TockePatternsLayouts& pts, std::initializer_list<ContourFlagTable*> roles)
    {
        // Fills the gap with empty parts, so a test may add to part 2 before or without part 1.
        while (s.partsContoursList.size() <= static_cast<size_t>(p))
            s.partsContoursList.emplace_back();
        auto& part = s.partsContoursList[static_cast<size_t>(p)];
        part.push_back(Contour(pts));
        const size_t k = part.size() - 1;
        // The role tables run parallel to the contour list: the flag at [part][contour] belongs to
        // the contour at the same two indexes. A contour can carry several roles, or none with an
        // empty list.
        for (ContourFlagTable* t : roles)
            (*t)[static_cast<size_t>(p)][k] = true;
        return k;
    }
    // These accessors hand Add the addresses of the session's role tables, so that one call can
    // set flags in several of them.
    ContourFlagTable* AK() { return &s.partsMainAKContoursListExportDXF; }
    ContourFlagTable* BO() { return &s.partsBOContoursListExportDXF; }
    ContourFlagTable* IK() { return &s.partsIKContoursListExportDXF; }
    ContourFlagTable* Ctrl() { return &s.partsBOControlPointsListExportDXF; }
    ContourFlagTable* Marker() { return &s.partsContoursListMarkerExportDXF; }
    ContourFlagTable* Strip() { return &s.partsContoursListStripExportDXF; }
    ContourFlagTable* FaceRect() { return &s.partsContoursListUVOHRectanglesExportDXF; }

    // An unrolled "I" or "U" part 0: flange U (y 0..100), web V (y 90..290), flange O
    // (y 280..380), all 1000 long, with a round hole and a marking on the web.
    void UnrolledPart(const std::string& type)
    {
        // The contours get the indexes 0 to 2 for the outlines, 3 for the marking, 4 for the hole
        // and 5 for its control point. Neighbouring outlines overlap by 10 in Y, but the marking
        // and the hole lie clear of the overlaps and belong to the web alone.
        s.profileTypesListExportDXF[0] = type;
        Add(0, Rect(0, 0, 1000, 100), {AK()});
        Add(0, Rect(0, 90, 1000, 290), {AK()});
        Add(0, Rect(0, 280, 1000, 380), {AK()});
        Add(0, {{400, 180}, {420, 180}, {420, 200}, {400, 180}}, {Marker()});
        Add(0, Circle(200, 190, 10, 400), {BO()});
        // Flagged both as a hole and as a control point. It must not become a contour of the face,
        // which is why the web ends up with three contours and not four.
        Add(0, {{200, 190}, {200.1, 190}}, {BO(), Ctrl()});
    }

    // GoogleTest makes a new fixture object for each test, so parts and flags never carry over
    // from one test to the next.
    TNestingSession s;
    TSettingsMirror mirror;
};

} // namespace

// ---- fold

struct TFoldCase {
    // Becomes the suffix of the generated test name, so it has to be unique and made of letters,
    // digits and underscores.
    const char* name;
    std::string type;
    // The flange depth and the two web edges in Y: a the lower one, b the upper one. The web cases
    // leave all three at zero.
    double depth, a, b;
    TTocka in;
    TPoint3D expected;
};

class FaceFold : public ::testing::TestWithParam<TFoldCase> {};

TEST_P(FaceFold, MapsEveryPointOfEveryContourAndEveryHatchEnd)
{
    const TFoldCase& c = GetParam();
    // Two contours of unequal length, so that a result which merges contours or assumes one common
    // length shows up in the size checks.
    const TArray2D face{{c.in, c.in}, {c.in}};
    const TArray3D out = FaceTo3D(face, c.type, c.depth, c.a, c.b);
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(out[0].size(), 2u);
    ASSERT_EQ(out[1].size(), 1u);
    for (const auto& contour : out)
        for (const TPoint3D& p : contour) {
            EXPECT_FLOAT_EQ(p.X, c.expected.X);
            EXPECT_FLOAT_EQ(p.Y, c.expected.Y);
            EXPECT_FLOAT_EQ(p.Z, c.expected.Z);
        }
    // A hatch line turns into two consecutive points in its contour's row, so one line of equal
    // ends must give one row of two points.
    const TArray3D hatch = HatchTo3D({{TLine{c.in, c.in}}}, c.type, c.depth, c.a, c.b);
    ASSERT_EQ(hatch.size(), 1u);
    ASSERT_EQ(hatch[0].size(), 2u);
    for (const TPoint3D& p : hatch[0]) {
        EXPECT_FLOAT_EQ(p.Y, c.expected.Y);
        EXPECT_FLOAT_EQ(p.Z, c.expected.Z);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, FaceFold,
    ::testing::Values(TFoldCase{"I_web", "I", 0, 0, 0, {10, 20}, {10, 20, 0}},
                      TFoldCase{"I_lower_flange", "I", 100, -100, 0, {10, -130}, {10, -100, -30}},
                      TFoldCase{"I_upper_flange", "I", 100, 0, 100, {10, 130}, {10, 100, -30}},
                      TFoldCase{"U_web", "U", 0, 0, 0, {10, 20}, {10, 20, 0}},
                      TFoldCase{"U_lower_flange", "U", 100, -100, 0, {10, -130}, {10, -100, -80}},
                      TFoldCase{"U_upper_flange", "U", 100, 0, 100, {10, 70}, {10, 100, -20}},
                      TFoldCase{"L_stays_at_origin", "L", 100, -100, 0, {10, -130}, {0, 0, 0}},
                      TFoldCase{"empty_type_stays_at_origin", "", 0, 0, 0, {10, 20}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- segment routines

struct TCrossCase {
    // Two segments, p1 to p2 and p3 to p4, with the expected crossing or NoCrossing. The name ends
    // up in the test name.
    const char* name;
    TTocka p1, p2, p3, p4;
    TTocka expected;
};

class Crossing : public ::testing::TestWithParam<TCrossCase> {};

TEST_P(Crossing, IsStrictlyInsideBothSegmentsOrNone)
{
    const TCrossCase& c = GetParam();
    // Both argument orders are tried, since the crossing must not depend on which segment comes
    // first. NoCrossing is compared like a point, so it cannot be a NaN, on which EXPECT_NEAR
    // fails.
    ExpectPoint(SegmentCrossingPoint(c.p1, c.p2, c.p3, c.p4), c.expected.X, c.expected.Y, "p1p2 with p3p4");
    ExpectPoint(SegmentCrossingPoint(c.p3, c.p4, c.p1, c.p2), c.expected.X, c.expected.Y, "p3p4 with p1p2");
}

// In scan_line the second segment rises 4 over 8, so at x = 2 it is at 3 + 1 = 4. The crossing at
// (-1, -1) must be reported like any other point. In beyond_one_segment the endless lines meet at
// (10, 10), which is an end of the first segment and lies past (11, 9) on the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, Crossing,
    ::testing::Values(TCrossCase{"strictly_inside", {0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},
                      TCrossCase{"scan_line", {2, -50000}, {2, 50000}, {0, 3}, {8, 7}, {2, 4}},
                      TCrossCase{"crossing_at_minus_one", {-1, -5}, {-1, 5}, {-5, -1}, {5, -1}, {-1, -1}},
                      TCrossCase{"at_an_end", {0, 0}, {10, 0}, {5, 0}, {5, 10}, NoCrossing},
                      TCrossCase{"shared_end", {0, 0}, {10, 0}, {10, 0}, {10, 10}, NoCrossing},
                      TCrossCase{"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, NoCrossing},
                      TCrossCase{"collinear", {0, 0}, {10, 0}, {5, 0}, {15, 0}, NoCrossing},
                      TCrossCase{"beyond_one_segment", {0, 0}, {10, 10}, {20, 0}, {11, 9}, NoCrossing},
                      TCrossCase{"no_number", {std::numeric_limits<double>::quiet_NaN(), 0}, {10, 10}, {0, 10},
                                 {10, 0}, NoCrossing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileViewerSegments, DivideSegmentKeepsTheEndsAndRoundsTheInnerPoints)
{
    // Ten divisions give eleven points, 1.0 apart in X and 0.46 in Y. The two ends come back
    // unrounded, the points between them go to whole numbers.
    const TockePatternsLayouts pts = DivideSegment({0.3, 0.0}, {10.3, 4.6}, 10);
    ASSERT_EQ(pts.size(), 11u);
    ExpectPoint(pts[0], 0.3, 0.0, "first");
    ExpectPoint(pts[10], 10.3, 4.6, "last");
    ExpectPoint(pts[1], 1.0, 0.0, "1.3, 0.46");
    ExpectPoint(pts[2], 2.0, 1.0, "2.3, 0.92");
    ExpectPoint(pts[5], 5.0, 2.0, "5.3, 2.3");
    // 2.5 (point 5 of 0..5) goes to the even neighbour.
    ExpectPoint(DivideSegment({0, 0}, {5, 10}, 10)[5], 2.0, 5.0, "halves to even");
    // Zero divisions must still give two points.
    EXPECT_EQ(DivideSegment({0, 0}, {5, 10}, 0).size(), 2u);
}

TEST(ProfileViewerSegments, VertexAngleIsTheInteriorAngle)
{
    // The corner is the middle argument. The results are compared exactly, so the routine has to
    // deliver clean values such as 45 and not a neighbour left by the arc functions.
    EXPECT_EQ(VertexAngle({0, 0}, {1, 0}, {2, 0}), 180.0);
    // The corner rises by 0.0001 over 0.1, a true angle of about 179.89 degrees, and is expected
    // as exactly 180: a nearly straight corner counts as straight.
    EXPECT_EQ(VertexAngle({0, 0}, {0.1, 0.0001}, {0.2, 0}), 180.0);
    EXPECT_EQ(VertexAngle({1, 0}, {0, 0}, {0, 1}), 90.0);
    EXPECT_EQ(VertexAngle({2, 0}, {0, 0}, {1, 1}), 45.0);
}

TEST(ProfileViewerSegments, BoundsStartFarOutAndNeedThreeOutlinePoints)
{
    // With fewer than three points in row 0 the start values come back untouched. They form an
    // inverted box, its bottom left beyond its top right, which callers can meet when a face has
    // no real outline.
    const TRectPoints none = GetFaceBounds({{{1, 2}, {3, 4}}});
    ExpectPoint(none.BottomLeft, 1000000, 1000000, "short outline");
    ExpectPoint(none.TopRight, -1000000, -1000000, "short outline");
    // Row 0 is the outline and alone sets the bounds. The larger second rectangle would give -100
    // and 100 if inner contours counted.
    const TRectPoints r = GetFaceBounds({Rect(-5, 2, 7, 9), Rect(-100, -100, 100, 100)});
    ExpectPoint(r.BottomLeft, -5, 2, "row 0 only");
    ExpectPoint(r.TopRight, 7, 9, "row 0 only");
    ExpectPoint(GetContourBounds({{1, 2}, {3, 4}}).TopRight, 3, 4, "any count");
    TArray2D face{Rect(0, 0, 10, 10), {{1, 1}}};
    // The shift is the second point minus the first, here (-5, -5), and applies to the outline and
    // to the inner contours alike.
    MoveContours(face, {5, 5}, {0, 0});
    ExpectPoint(face[0][0], -5, -5, "moved outline");
    ExpectPoint(face[1][0], -4, -4, "moved contour");
}

// ---- thinning

TEST(ProfileViewerThinning, KeepsTheEndsAndOneInTwentyOneOfAFineRunAndClosesTheContour)
{
    // 200 points 0.05 apart on a line: the run stays under 15 long.
    TockePatternsLayouts run;
    // The whole run measures 199 x 0.05 = 9.95.
    for (int i = 0; i < 200; ++i)
        run.push_back({100.0 + 0.05 * i, 100.0});
    TArray2D face{Rect(0, 0, 1000, 200), run};
    std::vector<bool> curved;
    ThinCurvedContours(face, curved);
    ASSERT_EQ(curved, (std::vector<bool>{false, true}));
    EXPECT_EQ(face[0].size(), 5u);
    std::vector<int> kept;
    // Expected indexes: the first ten points, then 30, 51 and so on up to 177, then the last ten
    // from 190. The first index of the middle part is 9 + 21, and 177 + 21 = 198 already falls
    // into the tail. That makes 10 + 8 + 10 = 28 points.
    for (int i = 0; i < 10; ++i)
        kept.push_back(i);
    for (int i = 30; i < 190; i += 21)
        kept.push_back(i);
    for (int i = 190; i < 200; ++i)
        kept.push_back(i);
    // One more than the kept points, because the open run gets its first point appended.
    ASSERT_EQ(face[1].size(), kept.size() + 1);
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(face[1][k], run[static_cast<size_t>(kept[k])]) << "kept point " << k;
    EXPECT_EQ(face[1].back(), run.front()) << "closed with the first point";
}

TEST(ProfileViewerThinning, LeavesShortCoarseAndSharpContoursAndClosedOnesClosed)
{
    // 50 points: not a curved contour. A circle of 2000 points (0.03 apart): thinned, and its
    // last point is its first, so nothing is appended.
    TockePatternsLayouts fifty;
    for (int i = 0; i < 50; ++i)
        fifty.push_back({0.05 * i, 0.0});
    // Points 0.5 apart are too coarse to thin. With 60 points the contour still counts as curved,
    // so the flag does not tell whether points were dropped.
    TockePatternsLayouts coarse;
    for (int i = 0; i < 60; ++i)
        coarse.push_back({0.5 * i, 0.0});
    // The spacing is fine here, about 0.14, but each inner corner turns by 90 degrees, and
    // dropping such points would change the shape.
    TockePatternsLayouts zigzag;
    for (int i = 0; i < 60; ++i)
        zigzag.push_back({0.1 * i, (i % 2) * 0.1});
    const TockePatternsLayouts circle = Circle(0, 0, 10, 2000);
    TArray2D face{fifty, coarse, zigzag, circle};
    std::vector<bool> curved;
    ThinCurvedContours(face, curved);
    EXPECT_EQ(curved, (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(face[0].size(), 50u);
    EXPECT_EQ(face[1].size(), 61u) << "every point kept, the first appended";
    EXPECT_EQ(face[2].size(), 61u) << "sharp corners keep every point";
    // One point in 21 of 2001 would be about 95, and more are kept near the ends of a run, so the
    // limits are wide on purpose and do not fix an exact count.
    EXPECT_LT(face[3].size(), 300u);
    EXPECT_GT(face[3].size(), 40u);
    EXPECT_EQ(face[3].back(), circle.back());
}

// ---- hatch

TEST(ProfileViewerHatch, StepFollowsTheContourWidth)
{
    // One row of the step table: the contour's width in X, the curved flag, the number of points
    // to pad to and the expected step.
    struct TStep {
        double width;
        bool curved;
        size_t points;
        double step;
    };
    // Without the curved flag the step grows with the width. A curved contour of 26 points gets
    // 0.5 at 50 and at 5000 wide, while one of 25 points falls back to the step by width.
    for (const TStep& c : {TStep{50, false, 5, 0.25}, TStep{500, false, 5, 0.3}, TStep{2000, false, 5, 0.5},
                           TStep{5000, false, 5, 0.7}, TStep{7000, false, 5, 1.0}, TStep{50, true, 26, 0.5},
                           TStep{5000, true, 26, 0.5}, TStep{50, true, 25, 0.25}, TStep{7000, true, 25, 1.0}}) {
        TockePatternsLayouts contour = Rect(10, 10, 10 + c.width, 20);
        // Repeating the last point raises the count without changing the width, so the two
        // influences on the step can be tested apart.
        while (contour.size() < c.points)
            contour.push_back(contour.back());
        EXPECT_EQ(HatchStep(contour, c.curved), c.step) << c.width << (c.curved ? " curved " : " ") << c.points;
    }
}

TEST(ProfileViewerHatch, ARectangleIsSpannedFromEdgeToEdge)
{
    const TockePatternsLayouts r = Rect(-500, -100, 500, 100);
    // The arguments after the contour are its curved flag and the X range to scan. Between -500
    // and 500 at step 0.5 lie 1999 inner lines; without the one at 499.5 there are 1998.
    const LinijePatternsLayoutsColor lines = HatchContour(r, false, -500, 500);
    // Step 0.5 over 1000: the lines strictly between the vertical edges, but for the one at
    // 499.5, whose samples round onto the right edge, which lies outside.
    ASSERT_EQ(lines.size(), 1998u);
    double minX = 1e9, maxX = -1e9;
    for (const TLine& l : lines) {
        EXPECT_NEAR(l.P1.X, l.P2.X, 1e-9);
        // The two ends of a hatch line may come in either order, hence the minimum and the
        // maximum.
        EXPECT_NEAR(std::min(l.P1.Y, l.P2.Y), -100, 1.0);
        EXPECT_NEAR(std::max(l.P1.Y, l.P2.Y), 100, 1.0);
        minX = std::min(minX, l.P1.X);
        maxX = std::max(maxX, l.P1.X);
    }
    EXPECT_NEAR(minX, -500, 1.0);
    EXPECT_NEAR(maxX, 500, 1.0);
}

TEST(ProfileViewerHatch, ScanStopsAtTheFaceRangeInWholeBlocks)
{
    // A face range of 10 (x 1..11) and step 0.25: blocks of 11 lines until one starts past 11,
    // so lines reach x = 1 + 43 x 0.25 = 11.75; the contour is wider than the range.
    const LinijePatternsLayoutsColor lines = HatchContour(Rect(0.5, 10, 30, 20), false, 1, 11);
    // The contour is 29.5 wide, which gives step 0.25. Blocks start at 1, 3.75, 6.5 and 9.25; the
    // next would start at 12, past the range. Four blocks of 11 make the 44 lines.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().P1.X, 1.0);
    EXPECT_EQ(lines.back().P1.X, 11.75);
    EXPECT_EQ(lines.size(), 44u);
    EXPECT_TRUE(HatchContour(Rect(0.5, 10, 30, 20), false, 1, 0).empty()) << "no range";
}

// A contour of thousands of edges zigzagging across a 12 m face (thousands of crossings on
// every scan line) gets no hatch instead of a pairing that would run for hours; the same
// zigzag of a few hundred edges is hatched.
TEST(ProfileViewerHatch, AScanLineOfThousandsOfCrossingsGetsNoLines)
{
    // Each edge runs from one side of the face to the other while Y climbs by 0.05 a point, so a
    // scan line inside crosses practically all n edges.
    auto zigzag = [](int n) {
        TockePatternsLayouts z;
        for (int i = 0; i < n; ++i)
            z.push_back({i % 2 ? 5999.0 : -5999.0, -100.0 + 0.05 * i});
        z.push_back(z.front());
        return z;
    };
    EXPECT_TRUE(HatchContour(zigzag(4000), false, -6000, 6000).empty());
    // The range of 100 at the left end keeps the number of scan lines small while each still has
    // some two hundred crossings to pair.
    EXPECT_FALSE(HatchContour(zigzag(200), false, -6000, -5900).empty());
}

// A contour of exactly 8 points has no closing edge, so the half of a square that the
// closing edge bounds finds a single crossing per scan line and no hatch line.
TEST(ProfileViewerHatch, EightPointContourHasNoClosingEdge)
{
    // A square from 20 to 30. The contour starts at the middle of the top side and stops at the
    // top right corner, so the missing closing edge is the top side from x = 25 to 30.
    const TockePatternsLayouts eight{{25, 30}, {20, 30}, {20, 25}, {20, 20}, {25, 20}, {30, 20}, {30, 25}, {30, 30}};
    TockePatternsLayouts nine = eight;
    // The extra point lies on the right side between (30, 25) and (30, 30). The shape stays the
    // same and just the count goes from eight to nine.
    nine.insert(nine.begin() + 7, TTocka{30, 27});
    auto span = [](const LinijePatternsLayoutsColor& lines, double& lo, double& hi) {
        lo = 1e9;
        hi = -1e9;
        for (const TLine& l : lines) {
            lo = std::min(lo, l.P1.X);
            hi = std::max(hi, l.P1.X);
        }
    };
    double lo = 0, hi = 0;
    span(HatchContour(eight, false, 20, 30), lo, hi);
    EXPECT_GT(lo, 20.0);
    EXPECT_LT(hi, 25.0) << "no line where only the closing edge lies above";
    span(HatchContour(nine, false, 20, 30), lo, hi);
    EXPECT_GT(hi, 29.0) << "nine points: the closing edge counts";
}

// Every hatch line of the built model lies inside the contour it fills: its midpoint and its
// division points 2 to 9 (rounded, as the pairing samples them).
TEST_F(ViewerSession, HatchLinesLieInsideTheContoursTheyFill)
{
    s.profileTypesListExportDXF[0] = "I";
    Add(0, Rect(0, 0, 1000, 100), {AK()});
    Add(0, Rect(0, 90, 1000, 290), {AK()});
    Add(0, Rect(0, 280, 1000, 380), {AK()});
    Add(0, Circle(200, 190, 11, 690), {BO()});
    Add(0, Circle(150, 330, 9, 560), {BO()});
    // A slot and an L-shaped inner contour on the web.
    TockePatternsLayouts slot;
    // Two half circles, the left one round (700, 190) and the right one round (760, 190). The
    // straight sides are the steps from one arc to the next and back to the first point, so fine
    // and very long edges meet in one contour.
    for (int i = 0; i <= 60; ++i) {
        const double a = M_PI / 2 + M_PI * i / 60;
        slot.push_back({700 + 10 * std::cos(a), 190 + 10 * std::sin(a)});
    }
    for (int i = 0; i <= 60; ++i) {
        const double a = -M_PI / 2 + M_PI * i / 60;
        slot.push_back({760 + 10 * std::cos(a), 190 + 10 * std::sin(a)});
    }
    slot.push_back(slot.front());
    Add(0, slot, {IK()});
    // The shape is not convex: left of x = 420 a hatch line may run from 120 to 250, right of it
    // from 120 to 140. A wrong pairing of crossings would leave the contour.
    Add(0, {{400, 120}, {500, 120}, {500, 140}, {420, 140}, {420, 250}, {400, 250}, {400, 120}}, {IK()});

    TProfileViewerModel m;
    m.CreatePartsContours(s, 0);
    ASSERT_EQ(m.FacesBuilt(), 3);
    const TArray2D* faces[3] = {&m.faces2D.U, &m.faces2D.V, &m.faces2D.O};
    const int rows[3] = {0, 1, 2};
    size_t checked = 0;
    for (int f = 0; f < 3; ++f) {
        const auto& row = m.partsContoursListColor[static_cast<size_t>(rows[f])];
        // A hatch row has one list of lines for each contour of its face, in the same order, so
        // index k means the same contour in both.
        ASSERT_EQ(row.size(), faces[f]->size());
        for (size_t k = 0; k < row.size(); ++k) {
            const TockePatternsLayouts& contour = (*faces[f])[k];
            EXPECT_FALSE(row[k].empty()) << "face " << f << " contour " << k;
            for (const TLine& l : row[k]) {
                const TTocka mid{(l.P1.X + l.P2.X) / 2, (l.P1.Y + l.P2.Y) / 2};
                EXPECT_TRUE(InsideApart(contour, mid)) << "face " << f << " contour " << k << " x " << mid.X;
                // Points 0 and 10 are the line's own ends and stay unrounded, so the loop leaves
                // them out, and point 1 with them.
                const TockePatternsLayouts d = DivideSegment(l.P1, l.P2, 10);
                for (size_t i = 2; i <= 9; ++i)
                    EXPECT_TRUE(InsideApart(contour, d[i])) << "face " << f << " contour " << k << " x " << l.P1.X;
                ++checked;
            }
        }
    }
    // Guards against a pass that checked next to nothing, since the loops above succeed when they
    // find few lines.
    EXPECT_GT(checked, 5000u);
    // The web hole of radius 11 is hatched across its width (step 0.5 of a thinned circle).
    const auto& hole = m.partsContoursListColor[1][1];
    // The hole is 22 wide, so step 0.5 gives a little over 40 lines. It is contour 1 of the web
    // because the outline takes place 0.
    EXPECT_GT(hole.size(), 30u);
}

// ---- face outlines

TEST_F(ViewerSession, MainOutlinesGiveUVOAndHoleControlPointsAreLeftOut)
{
    s.profileTypesListExportDXF[0] = "I";
    // Comes first and is flagged as a main outline; if its control point flag were ignored it
    // would take the place of U and push the other faces on by one.
    Add(0, Rect(0, 0, 5, 5), {AK(), Ctrl()});
    Add(0, Rect(0, 0, 1000, 100), {AK()});
    Add(0, Rect(0, 90, 1000, 290), {AK()});
    Add(0, Rect(0, 280, 1000, 380), {AK()});
    // The first three main outlines fill U, V and O in the order of the contour list, so this
    // fourth usable one must change nothing.
    Add(0, Rect(0, 500, 1000, 600), {AK()});
    const TProfileFaces f = FindFaceOutlines(s, 0, false);
    ASSERT_EQ(f.U.size(), 1u);
    ASSERT_EQ(f.V.size(), 1u);
    ASSERT_EQ(f.O.size(), 1u);
    EXPECT_EQ(f.U[0], Rect(0, 0, 1000, 100));
    EXPECT_EQ(f.V[0], Rect(0, 90, 1000, 290));
    EXPECT_EQ(f.O[0], Rect(0, 280, 1000, 380));
}

struct TBandCase {
    // The last three pairs are the lower and upper Y of the bands expected for U, V and O.
    const char* name;
    std::string type;
    double u0, u1, v0, v1, o0, o1;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from ViewerSession.
class StripBands : public ViewerSession, public ::testing::WithParamInterface<TBandCase> {};

TEST_P(StripBands, BandsBetweenStripsGiveTheFacesInTheTypesOrder)
{
    const TBandCase& c = GetParam();
    s.profileTypesListExportDXF[0] = c.type;
    // Contour 0 is the base strip and gives the bands their X range and their start at Y = 0. The
    // lines at 100, 300 and 400 then close the bands 0..100, 100..300 and 300..400.
    Add(0, Rect(0, 0, 1000, 566), {Strip()});
    Add(0, {{0, 100}, {1000, 100}}, {Strip()});
    // A hole listed between two strips must neither end a band nor begin one.
    Add(0, Rect(10, 10, 20, 20), {BO()});
    Add(0, {{0, 300}, {1000, 300}}, {Strip()});
    Add(0, {{0, 400}, {1000, 400}}, {Strip()});
    // Closes a fourth band, 400..500, which no face takes.
    Add(0, {{0, 500}, {1000, 500}}, {Strip()});
    const TProfileFaces f = FindFaceOutlines(s, 0, false);
    ASSERT_EQ(f.U.size(), 1u);
    ASSERT_EQ(f.V.size(), 1u);
    ASSERT_EQ(f.O.size(), 1u);
    EXPECT_EQ(f.U[0], Rect(0, c.u0, 1000, c.u1));
    EXPECT_EQ(f.V[0], Rect(0, c.v0, 1000, c.v1));
    EXPECT_EQ(f.O[0], Rect(0, c.o0, 1000, c.o1));
    // With face rectangles chosen instead there is none: no face.
    const TProfileFaces none = FindFaceOutlines(s, 0, true);
    EXPECT_TRUE(none.U.empty() && none.V.empty() && none.O.empty());
}

INSTANTIATE_TEST_SUITE_P(Types, StripBands,
                         ::testing::Values(TBandCase{"I", "I", 0, 100, 100, 300, 300, 400},
                                           TBandCase{"U", "U", 300, 400, 100, 300, 0, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerSession, StripsNeedABaseStripAndTwoStripsGiveTwoFaces)
{
    s.profileTypesListExportDXF[0] = "U";
    Add(0, Rect(0, 0, 1000, 566), {});
    Add(0, {{0, 100}, {1000, 100}}, {Strip()});
    Add(0, {{0, 300}, {1000, 300}}, {Strip()});
    TProfileFaces f = FindFaceOutlines(s, 0, false);
    EXPECT_TRUE(f.U.empty() && f.V.empty() && f.O.empty()) << "contour 0 is no strip";

    // The same session now has its base strip. The lines at 100 and 300 close two bands, which the
    // U type hands to O and V; the rest from 300 to 566 becomes no face.
    s.partsContoursListStripExportDXF[0][0] = true;
    f = FindFaceOutlines(s, 0, false);
    ASSERT_EQ(f.O.size(), 1u);
    ASSERT_EQ(f.V.size(), 1u);
    EXPECT_TRUE(f.U.empty());
    EXPECT_EQ(f.V[0], Rect(0, 100, 1000, 300));
}

TEST_F(ViewerSession, FaceRectanglesUnderOneHundredByFiftyAreSkipped)
{
    s.profileTypesListExportDXF[0] = "I";
    // Matters for the model at the end of the test. FindFaceOutlines is told the choice by its
    // last argument.
    mirror.chckSawBladePlasmaCutting = true;
    Add(0, Rect(0, 0, 1000, 566), {});
    Add(0, Rect(0, 0, 1000, 40), {FaceRect()});    // 40 high
    Add(0, Rect(0, 50, 1000, 150), {FaceRect()});  // U
    Add(0, Rect(0, 160, 90, 400), {FaceRect()});   // 90 wide
    // A width of exactly 100 is passed over, and so is a height of exactly 50 in the next one. A
    // rectangle must exceed both limits to become a face.
    Add(0, Rect(0, 160, 100, 400), {FaceRect()});  // exactly 100 wide
    Add(0, Rect(0, 160, 1000, 210), {FaceRect()}); // exactly 50 high
    Add(0, Rect(0, 160, 1000, 360), {FaceRect()}); // V
    Add(0, Rect(0, 370, 1000, 470), {FaceRect()}); // O
    Add(0, Rect(0, 480, 1000, 566), {FaceRect()}); // a fourth
    const TProfileFaces f = FindFaceOutlines(s, 0, true);
    ASSERT_EQ(f.U.size(), 1u);
    ASSERT_EQ(f.V.size(), 1u);
    ASSERT_EQ(f.O.size(), 1u);
    EXPECT_EQ(f.U[0], Rect(0, 50, 1000, 150));
    EXPECT_EQ(f.V[0], Rect(0, 160, 1000, 360));
    EXPECT_EQ(f.O[0], Rect(0, 370, 1000, 470));
    // The model reads the choice from the settings.
    TProfileViewerModel m;
    // No contour here is a main outline or a strip, so three faces can come from the face
    // rectangles alone.
    m.CreatePartsContours(s, 0);
    EXPECT_EQ(m.FacesBuilt(), 3);
}

// ---- inner contours

TEST_F(ViewerSession, AHoleInsideTwoOutlinesGoesToBothAndMarkingsAreCountedOnTheWeb)
{
    s.profileTypesListExportDXF[0] = "I";
    Add(0, Rect(0, 0, 1000, 100), {AK()});
    Add(0, Rect(0, 90, 1000, 290), {AK()});
    Add(0, Rect(0, 280, 1000, 380), {AK()});
    Add(0, {{300, 200}, {310, 200}, {310, 210}}, {Marker()});
    Add(0, {{600, 200}, {610, 200}}, {Marker()});
    // The first point decides: Y = 95 lies in the overlap of U (0..100) and V (90..290), so both
    // faces get a copy of the hole.
    Add(0, Circle(500, 95, 3, 40), {BO()});          // first point (503, 95): U and V
    Add(0, Circle(100, 330, 5, 40), {IK()});         // O
    Add(0, {{100, 330}, {100.1, 330}}, {BO(), Ctrl()});
    Add(0, Rect(2000, 0, 2010, 10), {BO()});         // outside every face
    Add(0, Rect(700, 150, 720, 170), {});            // no role
    TProfileFaces f = FindFaceOutlines(s, 0, false);
    int start = -1, end = -1;
    // Appends to the faces already found, so the outlines must be in place first. The markers run
    // from start up to but not including end: the web outline is 0, the markings are 1 and 2,
    // hence 1 and 3.
    AssignInnerContours(s, 0, f, start, end);
    ASSERT_EQ(f.U.size(), 2u);
    ASSERT_EQ(f.V.size(), 4u);
    ASSERT_EQ(f.O.size(), 2u);
    ExpectPoint(f.U[1][0], 503, 95, "hole in U");
    ExpectPoint(f.V[3][0], 503, 95, "hole in V");
    ExpectPoint(f.O[1][0], 105, 330, "inner contour in O");
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3) << "the two markings";
}

// ---- the whole model

TEST_F(ViewerSession, IProfileFoldsTheFlangesAcrossTheWebEdges)
{
    UnrolledPart("I");
    TProfileViewerModel m;
    m.CreatePartsContours(s, 0);
    ASSERT_EQ(m.FacesBuilt(), 3);
    EXPECT_EQ(m.profileLength, 1000.0);
    EXPECT_EQ(m.markerStartIndex, 1);
    EXPECT_EQ(m.markerEndIndex, 2);
    ASSERT_EQ(m.FPoints3D_V.size(), 3u) << "outline, marking, hole";
    // The web is centred: its outline from (-500, -100) to (500, 100) at Z = 0.
    for (const TPoint3D& p : m.FPoints3D_V[0]) {
        // The unrolled web spans 1000 by 200. Centring it on the origin puts its corners at plus
        // and minus 500 and 100.
        EXPECT_EQ(std::fabs(p.X), 500.0f);
        EXPECT_EQ(std::fabs(p.Y), 100.0f);
        EXPECT_EQ(p.Z, 0.0f);
    }
    // The flanges stand on the web's edges, centred across them.
    for (const TPoint3D& p : m.FPoints3D_U[0]) {
        // The flange is folded upright, so its unrolled height of 100 turns into Z, from -50 to
        // 50, while Y stays on the web's edge.
        EXPECT_EQ(p.Y, -100.0f);
        EXPECT_EQ(std::fabs(p.Z), 50.0f);
    }
    for (const TPoint3D& p : m.FPoints3D_O[0]) {
        EXPECT_EQ(p.Y, 100.0f);
        EXPECT_EQ(std::fabs(p.Z), 50.0f);
    }
    EXPECT_FALSE(m.FPointsColor3D_V[0].empty());
    EXPECT_FALSE(m.FPointsColor3D_U[0].empty());
    EXPECT_FALSE(m.FPointsColor3D_O[0].empty());
    EXPECT_LT(m.FPoints3D_V[2].size(), 100u) << "the 400-point hole is thinned";
}

TEST_F(ViewerSession, UProfileHangsTheFlangesToOneSide)
{
    UnrolledPart("U");
    TProfileViewerModel m;
    m.CreatePartsContours(s, 0);
    ASSERT_EQ(m.FacesBuilt(), 3);
    for (const TPoint3D& p : m.FPoints3D_U[0]) {
        // Here U stands on the upper web edge and O on the lower one, the reverse of type I, and
        // the flanges reach from the web plane at Z = 0 down to -100.
        EXPECT_EQ(p.Y, 100.0f);
        EXPECT_TRUE(p.Z == 0.0f || p.Z == -100.0f) << p.Z;
    }
    for (const TPoint3D& p : m.FPoints3D_O[0]) {
        EXPECT_EQ(p.Y, -100.0f);
        EXPECT_TRUE(p.Z == 0.0f || p.Z == -100.0f) << p.Z;
    }
    // Hatch rows: U into 2, O into 0.
    EXPECT_EQ(m.partsContoursListColor[2].size(), m.faces2D.U.size());
    EXPECT_EQ(m.partsContoursListColor[0].size(), m.faces2D.O.size());
}

TEST_F(ViewerSession, MissingFacesAndPartsGiveWhatExists)
{
    // Only the web and one flange.
    s.profileTypesListExportDXF[0] = "I";
    Add(0, Rect(0, 0, 800, 100), {AK()});
    Add(0, Rect(0, 90, 800, 290), {AK()});
    // Part 1: no outline of any kind; part 2: a flange outline only.
    Add(1, Rect(0, 0, 800, 100), {BO()});
    Add(2, Rect(0, 0, 600, 100), {AK()});
    s.profileTypesListExportDXF[2] = "I";
    // One model serves all the builds below, so each must clear the faces and the length of the
    // one before.
    TProfileViewerModel m;
    m.CreatePartsContours(s, 0);
    EXPECT_EQ(m.FacesBuilt(), 2);
    EXPECT_TRUE(m.FPoints3D_O.empty());
    EXPECT_EQ(m.profileLength, 800.0);

    m.CreatePartsContours(s, 1);
    EXPECT_EQ(m.FacesBuilt(), 0);
    EXPECT_EQ(m.profileLength, 0.0);

    m.CreatePartsContours(s, 2);
    ASSERT_EQ(m.FacesBuilt(), 1);
    EXPECT_EQ(m.profileLength, 600.0) << "the flange takes the web's place";
    EXPECT_FALSE(m.FPointsColor3D_U[0].empty());

    // With three parts, index 3 is the first past the end. These values must be refused before
    // they are used as an index, and the result is an empty model.
    for (int bad : {-1, 3, MAX_PARTS, 1 << 30}) {
        m.CreatePartsContours(s, bad);
        EXPECT_EQ(m.FacesBuilt(), 0) << bad;
        EXPECT_EQ(m.profileLength, 0.0) << bad;
    }
}

TEST_F(ViewerSession, ASinglePartIsBuiltWhateverTheIndex)
{
    UnrolledPart("I");
    TProfileViewerModel m;
    // With just one part in the session the index does not matter and part 0 is built, unlike the
    // three-part session above, where a wrong index gives nothing.
    m.CreatePartsContours(s, 7);
    EXPECT_EQ(m.FacesBuilt(), 3);
}

TEST(ProfileViewerModel, SetSegmentColorNeedsALengthAndARange)
{
    TProfileViewerModel m;
    const TArray2D face{Rect(-50, -10, 50, 10)};
    const TRectPoints r = GetFaceBounds(face);
    // A fresh model has profileLength 0. The call must then leave even the rows uncreated.
    m.SetSegmentColor(face, r, 1, {false});
    EXPECT_TRUE(m.partsContoursListColor.empty()) << "no length: nothing";
    m.profileLength = 100;
    m.SetSegmentColor(face, r, 1, {false});
    ASSERT_EQ(m.partsContoursListColor.size(), 3u);
    ASSERT_EQ(m.partsContoursListColor[1].size(), 1u);
    // The scan starts at -50 with step 0.3 for a width of 100. From -49.7 to 49.3 is 99, and 99 /
    // 0.3 + 1 = 331 lines. The next one at 49.6 would round onto the right edge.
    EXPECT_EQ(m.partsContoursListColor[1][0].size(), 331u) << "x -49.7 to 49.3, step 0.3";
    TRectPoints far = r;
    // The row was filled by the call before, so an empty row also shows that old lines are dropped
    // when the range is refused.
    far.TopRight.X = 100000;
    m.SetSegmentColor(face, far, 1, {false});
    EXPECT_TRUE(m.partsContoursListColor[1][0].empty()) << "a far edge: no range";
    far.TopRight.X = std::numeric_limits<double>::quiet_NaN();
    m.SetSegmentColor(face, far, 1, {false});
    EXPECT_TRUE(m.partsContoursListColor[1][0].empty()) << "no number: no range";
    // There are three hatch rows, 0 to 2. Row numbers outside them must neither write nor enlarge
    // the list.
    m.SetSegmentColor(face, r, 3, {false});
    m.SetSegmentColor(face, r, -1, {false});
    EXPECT_EQ(m.partsContoursListColor.size(), 3u);
}

// ---- vertex lists

namespace {

bool Same(const TRecordedColour& a, const TDrawColour& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

} // namespace

TEST_F(ViewerSession, SceneDrawsMarkingsThinInTheirColourAndTheAxes)
{
    UnrolledPart("I");
    TProfileViewerModel m;
    m.CreatePartsContours(s, 0);
    TDrawList3D list;
    // Building fills a list of vertices without a painter; sending replays it into the recorder,
    // whose primitives are then sorted by colour, width and kind.
    BuildProfileViewerScene(list, m);
    TRecordingPainter rec;
    SendDrawList3D(list, rec);
    int markingStrips = 0, outlineStrips = 0, holeStrips = 0, flangeOutlines = 0, axes = 0;
    for (const TRecordedPrimitive3D& p : rec.primitives3D) {
        if (p.primitive == TPrimitive::LineStrip) {
            // Each comparison yields 0 or 1, so adding it counts the matching strips. The width
            // separates web outlines (1.0) from flange outlines (3.0), which share a colour.
            markingStrips += Same(p.colour, viewercolours::WebMarking) && p.width == 1.0;
            outlineStrips += Same(p.colour, viewercolours::FaceOutline) && p.width == 1.0;
            flangeOutlines += Same(p.colour, viewercolours::FaceOutline) && p.width == 3.0;
            // Asking for exactly two vertices keeps batches of hatch lines out of the axis count.
            holeStrips += Same(p.colour, viewercolours::WebContour) && p.width == 2.0;
        } else if (p.primitive == TPrimitive::Lines && p.vertices.size() == 2 && p.width == 1.0
                   && (Same(p.colour, viewercolours::AxisX) || Same(p.colour, viewercolours::AxisY)
                       || Same(p.colour, viewercolours::AxisZ))) {
            ++axes;
        }
    }
    EXPECT_EQ(markingStrips, 2) << "at Z - 2 and Z + 2";
    EXPECT_EQ(outlineStrips, 2);
    EXPECT_EQ(holeStrips, 2);
    // Two flanges, each outline drawn twice.
    EXPECT_EQ(flangeOutlines, 4);
    EXPECT_EQ(axes, 6);
}

TEST(ProfileViewerDrawing, HatchPassesAreOffsetAndSkipLinesWithoutANumber)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Row 0 stands for the outline and holds one good line and one with a NaN end; row 1 stands
    // for an inner contour. Two rows, two passes and two ends leave 8 vertices.
    const TArray3D hatch{{{1, 2, 3}, {1, 5, 3}, {nan, 0, 0}, {2, 0, 0}}, {{4, 4, 4}, {4, 6, 4}}};
    struct TCase {
        TViewerFace face;
        double d0, d1;  // offset of the two passes of the outline's row
        double h0, h1;  // of the other rows
        bool alongY;
        TDrawColour outline, inner;
    };
    // The web shifts its hatch along Z, by nothing for the outline and 1.5 each way for inner
    // contours. The flanges shift along Y by 1 each way, with U and O taking the passes in
    // opposite order.
    for (const TCase& c : {TCase{TViewerFace::V, 0, 0, 1.5, -1.5, false, viewercolours::HatchV,
                                 viewercolours::HatchWebInner},
                           TCase{TViewerFace::U, -1, 1, -1, 1, true, viewercolours::HatchU,
                                 viewercolours::HatchFlangeInner},
                           TCase{TViewerFace::O, 1, -1, 1, -1, true, viewercolours::HatchO,
                                 viewercolours::HatchFlangeInner}}) {
        TDrawList3D list;
        BuildFaceHatch(list, hatch, c.face);
        ASSERT_EQ(list.vertices.size(), 8u) << "two passes of one line for each row";
        TRecordingPainter rec;
        SendDrawList3D(list, rec);
        ASSERT_FALSE(rec.primitives3D.empty());
        const double offsets[4] = {c.d0, c.d1, c.h0, c.h1};
        // The vertices come row by row, pass by pass, end by end: i / 4 is the row, i / 2 the pass
        // counted over both rows, i % 2 the end. Vertex 5, for example, is the second end of row 1
        // in its first pass, with offset h0.
        for (size_t i = 0; i < 8; ++i) {
            const TVertex3& v = list.vertices[i];
            const TPoint3D& src = hatch[i / 4][i % 2];
            const double off = offsets[i / 2];
            EXPECT_EQ(v.x, src.X);
            EXPECT_EQ(v.y, src.Y + (c.alongY ? off : 0.0)) << i;
            EXPECT_EQ(v.z, src.Z + (c.alongY ? 0.0 : off)) << i;
        }
        // Row 0 is drawn first in the outline colour and the inner contours follow, so the first
        // and last primitives show both colours.
        EXPECT_TRUE(Same(rec.primitives3D.front().colour, c.outline));
        EXPECT_TRUE(Same(rec.primitives3D.back().colour, c.inner));
        for (const TRecordedPrimitive3D& p : rec.primitives3D)
            EXPECT_EQ(p.width, 2.0);
    }
}
