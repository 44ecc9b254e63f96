// Shaped frames of I and U profile layouts: which points the four routines take, in which
// order, what they leave of the end contours, and (by GEOS, apart from the routines) that the
// frames are valid polygons around everything the piece holds.
#include "geometry/ProfileShapedFrames.h"
#include "model/NestingSession.h"

#include <gtest/gtest.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Points = std::vector<TTocka>;

constexpr double kL = 1000.0;
constexpr double kH = 100.0;

PContour Make(const Points& pts)
{
    auto c = NewContour();
    for (const auto& p : pts)
        c->Add(p);
    return c;
}

Points Of(const TContour& c) { return c.Points(); }

Points Rectangle(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

Points Circle(double cx, double cy, double r)
{
    Points pts;
    for (int i = 0; i <= 36; ++i) {
        const double a = i * 3.14159265358979323846 / 18.0;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    pts.back() = pts.front();
    return pts;
}

// One piece (part 0) with its frame rectangle 0..kL x 0..kH and the given further contours.
struct TPiece {
    std::unique_ptr<TNestingSession> s = std::make_unique<TNestingSession>();
    TPiece() { s->partsContoursList.assign(1, {Make(Rectangle(0, 0, kL, kH))}); }
    int Add(const Points& pts, ContourFlagTable* role = nullptr)
    {
        auto& part = s->partsContoursList[0];
        part.push_back(Make(pts));
        const int k = static_cast<int>(part.size()) - 1;
        if (role)
            (*role)[0][static_cast<size_t>(k)] = true;
        return k;
    }
    TContour& C(int k) { return *s->partsContoursList[0][static_cast<size_t>(k)]; }
};

// The frame the routines should leave for the traced points: square-ended from their least
// to their greatest X (within the piece's frame 0..kL), across the bar as the frame was.
Points Expected(const Points& traced)
{
    double lo = traced.front().X, hi = lo;
    for (const auto& p : traced) {
        lo = std::min(lo, p.X);
        hi = std::max(hi, p.X);
    }
    return Rectangle(std::clamp(lo, 0.0, kL), 0, std::clamp(hi, 0.0, kL), kH);
}

void ExpectPoints(const Points& got, const Points& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].X, want[i].X, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].Y, want[i].Y, 1e-9) << "point " << i;
    }
}

// Scan heights -------------------------------------------------------------------------

struct THeightsCase {
    std::string name;
    int step;
    std::vector<int> want;
};

std::vector<int> Heights(int step)
{
    std::vector<int> h{-1, 0};
    for (int j = step; j <= 100; j += step)
        h.push_back(j);
    h.push_back(101);
    return h;
}

class ScanHeights : public testing::TestWithParam<THeightsCase> {};

TEST_P(ScanHeights, OfAPieceOneHundredHigh)
{
    const auto& c = GetParam();
    const auto got = ShapedFrameScanHeights(100, c.step);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(got.front(), -1);
    EXPECT_EQ(got.back(), 101);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ScanHeights,
                         testing::Values(THeightsCase{"I", 3, Heights(3)}, THeightsCase{"U", 2, Heights(2)}),
                         [](const auto& info) { return info.param.name; });

TEST(ScanHeightsSmall, TenHighStepThree)
{
    EXPECT_EQ(ShapedFrameScanHeights(10, 3), (std::vector<int>{-1, 0, 3, 6, 9, 11}));
}

// The BEFORE routines trace a straight cut line at every scan height (but the lowest): the
// left side runs up, the right side down.
TEST(ShapedFrameBefore, StraightCutLinesGiveTheScanHeights)
{
    for (bool iProfile : {true, false}) {
        TPiece P;
        P.Add({{20, -5}, {20, 105}}, &P.s->partsContoursListInitialCutLinesExportDXF);
        P.Add({{980, -5}, {980, 105}}, &P.s->partsContoursListFinalCutLinesExportDXF);
        // A crossing at Y = -1 reads as "no crossing", so the lowest scan line adds nothing.
        auto heights = ShapedFrameScanHeights(100, iProfile ? 3 : 2);
        heights.erase(heights.begin());
        Points traced;
        for (int y : heights)
            traced.push_back({20, static_cast<double>(y)});
        for (auto it = heights.rbegin(); it != heights.rend(); ++it)
            traced.push_back({980, static_cast<double>(*it)});
        if (iProfile)
            ReplaceWithShapedFrame_I_BEFORE(*P.s, 0);
        else
            ReplaceWithShapedFrame_U_BEFORE(*P.s, 0);
        SCOPED_TRACE(iProfile ? "I" : "U");
        ExpectPoints(Of(P.C(0)), Expected(traced));
    }
}

// U_BEFORE walks the segments of the final cut line from its end; I_BEFORE from its start.
TEST(ShapedFrameBefore, SegmentOrderOfTheFinalCutLine)
{
    const Points right{{980, -5}, {970, 50.5}, {980, 105}};
    for (bool iProfile : {true, false}) {
        TPiece P;
        P.Add({{20, -5}, {20, 105}}, &P.s->partsContoursListInitialCutLinesExportDXF);
        P.Add(right, &P.s->partsContoursListFinalCutLinesExportDXF);
        if (iProfile)
            ReplaceWithShapedFrame_I_BEFORE(*P.s, 0);
        else
            ReplaceWithShapedFrame_U_BEFORE(*P.s, 0);
        // The frame's right end is the final cut line's outermost traced point: square, at
        // the greatest X the line reaches within the scan heights (its lower end at Y 0).
        SCOPED_TRACE(iProfile ? "I" : "U");
        const Points frame = Of(P.C(0));
        ASSERT_EQ(frame.size(), 5u);
        EXPECT_GT(frame[1].X, 979.0);
        EXPECT_LT(frame[1].X, 980.0);
        EXPECT_EQ(frame[1].X, frame[2].X);
        EXPECT_EQ(frame[0].X, 20.0);
    }
}

// The traced frame is as long as its piece, square-ended and on the bar, and the stretch a final cut gave the frame (so that the tracing reaches the line beyond the piece's
// end) is not part of it. Cut lines at the piece's very ends, with and without that stretch.
TEST(ShapedFrameBefore, StaysAsLongAsItsPiece)
{
    for (const double stretch : {0.0, 2.0}) {
        for (bool iProfile : {true, false}) {
            TPiece P;
            P.C(0)[1].X += stretch;
            P.C(0)[2].X += stretch;
            P.Add({{0.5, -5}, {0.5, 105}}, &P.s->partsContoursListInitialCutLinesExportDXF);
            const int line =
                P.Add({{kL + stretch - 0.5, -5}, {kL + stretch - 0.5, 105}}, &P.s->partsContoursListFinalCutLinesExportDXF);
            if (stretch > 0.0) {
                P.s->finalCutIndex = {0, line};
                P.s->finalCutStretch = stretch;
            }
            (iProfile ? ReplaceWithShapedFrame_I_BEFORE : ReplaceWithShapedFrame_U_BEFORE)(*P.s, 0);
            SCOPED_TRACE(std::string(iProfile ? "I" : "U") + ", stretch " + std::to_string(stretch));
            double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
            for (const auto& q : P.C(0)) {
                minX = std::min(minX, q.X), maxX = std::max(maxX, q.X);
                minY = std::min(minY, q.Y), maxY = std::max(maxY, q.Y);
            }
            // The cut lines lie 0.5 inside the piece's ends and reach 5 beyond the bar: the
            // frame is the piece's, square-ended and on the bar; a final cut line in the
            // stretch ends the frame at the piece's end.
            const double right = stretch > 0.0 ? kL : kL - 0.5;
            ExpectPoints(Of(P.C(0)), Rectangle(0.5, 0, right, kH));
            EXPECT_NEAR(maxX - minX, right - 0.5, 1e-9);
            EXPECT_EQ(minY, 0.0) << "on the bar";
            EXPECT_EQ(maxY, kH);
        }
    }
}

// A piece with no traced point on one side keeps its frame rectangle.
TEST(ShapedFrame, OneSidedPieceKeepsItsFrame)
{
    using Routine = void (*)(TNestingSession&, int);
    const std::vector<std::pair<std::string, Routine>> routines{{"I_BEFORE", ReplaceWithShapedFrame_I_BEFORE},
                                                                {"U_BEFORE", ReplaceWithShapedFrame_U_BEFORE},
                                                                {"I_AFTER", ReplaceWithShapedFrame_I_AFTER},
                                                                {"U_AFTER", ReplaceWithShapedFrame_U_AFTER}};
    for (const auto& [name, routine] : routines) {
        for (bool leftOnly : {true, false}) {
            TPiece P;
            if (leftOnly) {
                P.Add({{20, -5}, {20, 105}}, &P.s->partsContoursListInitialCutLinesExportDXF);
                P.Add({{40, 0}, {40, 100}}, &P.s->uLT);
            } else {
                P.Add({{980, -5}, {980, 105}}, &P.s->partsContoursListFinalCutLinesExportDXF);
                P.Add({{960, 0}, {960, 100}}, &P.s->uRT);
            }
            const auto frame = P.s->partsContoursList[0][0];
            routine(*P.s, 0);
            SCOPED_TRACE(name + (leftOnly ? " left only" : " right only"));
            EXPECT_EQ(P.s->partsContoursList[0][0], frame);
            ExpectPoints(Of(P.C(0)), Rectangle(0, 0, kL, kH));
        }
    }
    // Absent pieces and contours change nothing and do not fail.
    TPiece P;
    ReplaceWithShapedFrame_I_AFTER(*P.s, 5);
    ReplaceWithShapedFrame_U_BEFORE(*P.s, -1);
    P.s->partsContoursList[0][0]->Clear();
    ReplaceWithShapedFrame_I_BEFORE(*P.s, 0);
    EXPECT_TRUE(P.C(0).Empty());
}

// AFTER zones -------------------------------------------------------------------------

struct TZoneCase {
    std::string name;
    bool iProfile;
    double rightX;
    bool taken;
};

class AfterZones : public testing::TestWithParam<TZoneCase> {};

TEST_P(AfterZones, PointsAtFortyFiveAndThirtyFivePercent)
{
    const auto& c = GetParam();
    TPiece P;
    P.Add({{100, 0}, {450, 50}, {100, 100}}, &P.s->uLT);
    P.Add({{900, 0}, {c.rightX, 50}, {900, 100}}, &P.s->uRT);
    // I walks the end contours upward (the right one from its top), U downward (the right
    // one from its bottom).
    Points traced = c.iProfile ? Points{{100, 0}, {450, 50}, {100, 100}} : Points{{100, 100}, {450, 50}, {100, 0}};
    Points right = c.iProfile ? Points{{900, 100}, {c.rightX, 50}, {900, 0}} : Points{{900, 0}, {c.rightX, 50}, {900, 100}};
    if (!c.taken)
        right.erase(right.begin() + 1);
    traced.insert(traced.end(), right.begin(), right.end());
    if (c.iProfile)
        ReplaceWithShapedFrame_I_AFTER(*P.s, 0);
    else
        ReplaceWithShapedFrame_U_AFTER(*P.s, 0);
    ExpectPoints(Of(P.C(0)), Expected(traced));
}

INSTANTIATE_TEST_SUITE_P(Profiles, AfterZones,
                         testing::Values(TZoneCase{"I_Right45Taken", true, 450, true},
                                         TZoneCase{"I_Right35Left", true, 350, false},
                                         TZoneCase{"U_Right45Taken", false, 450, true},
                                         TZoneCase{"U_Right35Left", false, 350, false}),
                         [](const auto& info) { return info.param.name; });

// I_AFTER: a v end contour of 10 points is walked whole, one of 11 without its last two.
struct TVCountCase {
    std::string name;
    int count;
    int visited;
};

class AfterVCount : public testing::TestWithParam<TVCountCase> {};

TEST_P(AfterVCount, LeftAndRight)
{
    const auto& c = GetParam();
    TPiece P;
    Points vl, vr;
    for (int i = 0; i < c.count; ++i) {
        vl.push_back({50.0 + i, 10.0 * i});
        vr.push_back({950.0 - i, 10.0 * i});
    }
    P.Add(vl, &P.s->vLT);
    P.Add(vr, &P.s->vRT);
    Points traced(vl.begin(), vl.begin() + c.visited);
    for (int k = c.visited - 1; k >= 0; --k)
        traced.push_back(vr[static_cast<size_t>(k)]);
    ReplaceWithShapedFrame_I_AFTER(*P.s, 0);
    ExpectPoints(Of(P.C(0)), Expected(traced));
}

INSTANTIATE_TEST_SUITE_P(I, AfterVCount,
                         testing::Values(TVCountCase{"TenPoints", 10, 10}, TVCountCase{"ElevenPoints", 11, 9}),
                         [](const auto& info) { return info.param.name; });

// Points 0.0005 apart: I drops the first of the two in walking order, U keeps both.
TEST(ShapedFrameAfter, NearDuplicatePoints)
{
    const Points ul{{50, 0}, {50, 50}, {50, 50.0005}, {50, 100}};
    const Points ur{{950, 0}, {950, 50}, {950, 50.0005}, {950, 100}};
    {
        TPiece P;
        P.Add(ul, &P.s->uLT);
        P.Add(ur, &P.s->uRT);
        ReplaceWithShapedFrame_I_AFTER(*P.s, 0);
        ExpectPoints(Of(P.C(0)), Expected({{50, 0}, {50, 50.0005}, {50, 100}, {950, 100}, {950, 50}, {950, 0}}));
    }
    {
        TPiece P;
        P.Add(ul, &P.s->uLT);
        P.Add(ur, &P.s->uRT);
        ReplaceWithShapedFrame_U_AFTER(*P.s, 0);
        ExpectPoints(Of(P.C(0)), Expected({{50, 100}, {50, 50.0005}, {50, 50}, {50, 0}, {950, 0}, {950, 50},
                                           {950, 50.0005}, {950, 100}}));
    }
}

// Fixtures: an I and a U piece with end contours, cut lines, holes, inner contours and
// markers ---------------------------------------------------------------------------

struct TFixture {
    TPiece P;
    std::vector<int> inside; // holes, inner contours and markers
    std::vector<int> ends;   // end contours and cut lines
};

void AddInside(TFixture& f)
{
    f.inside.push_back(f.P.Add(Circle(500, 50, 10)));
    f.inside.push_back(f.P.Add(Rectangle(200, 40, 300, 60)));
    f.inside.push_back(f.P.Add({{700, 20}, {710, 30}, {705, 35}}, &f.P.s->partsContoursListMarkerExportDXF));
    f.inside.push_back(f.P.Add(Circle(120, 50, 4)));
    f.inside.push_back(f.P.Add(Circle(880, 50, 4)));
}

// I: u at the bottom, v in the middle (left one running downward), o at the top; the right
// end contours run downward. Left indices ascend upward, right indices ascend upward too, so
// the descending right pass goes top to bottom.
TFixture IFixture()
{
    TFixture f;
    auto& s = *f.P.s;
    f.ends.push_back(f.P.Add({{30, 0}, {40, 15}, {30, 30}}, &s.uLT));
    f.ends.push_back(f.P.Add({{50, 70}, {62, 60}, {62, 40}, {50, 30}}, &s.vLT));
    f.ends.push_back(f.P.Add({{30, 70}, {40, 85}, {30, 100}}, &s.oLT));
    f.ends.push_back(f.P.Add({{970, 30}, {960, 15}, {970, 0}}, &s.uRT));
    f.ends.push_back(f.P.Add({{950, 30}, {938, 40}, {938, 60}, {950, 70}}, &s.vRT));
    f.ends.push_back(f.P.Add({{970, 100}, {960, 85}, {970, 70}}, &s.oRT));
    AddInside(f);
    return f;
}

// U: left end contours from the top down by index, right ones from the bottom up; shaped
// cut lines at both ends.
TFixture UFixture()
{
    TFixture f;
    auto& s = *f.P.s;
    f.ends.push_back(f.P.Add({{10, -5}, {25, 50}, {10, 105}}, &s.partsContoursListInitialCutLinesExportDXF));
    f.ends.push_back(f.P.Add({{990, -5}, {975, 50}, {990, 105}}, &s.partsContoursListFinalCutLinesExportDXF));
    f.ends.push_back(f.P.Add({{30, 100}, {40, 85}, {30, 70}}, &s.uLT));
    f.ends.push_back(f.P.Add({{30, 70}, {45, 50}, {30, 30}}, &s.vLT));
    f.ends.push_back(f.P.Add({{30, 30}, {40, 15}, {30, 0}}, &s.oLT));
    f.ends.push_back(f.P.Add({{970, 100}, {960, 85}, {970, 70}}, &s.uRT));
    f.ends.push_back(f.P.Add({{970, 70}, {955, 50}, {970, 30}}, &s.vRT));
    f.ends.push_back(f.P.Add({{970, 30}, {960, 15}, {970, 0}}, &s.oRT));
    AddInside(f);
    return f;
}

TEST(ShapedFrameAfter, EndContoursKeepTheirEntryOrder)
{
    for (bool iProfile : {true, false}) {
        TFixture f = iProfile ? IFixture() : UFixture();
        std::vector<Points> before;
        for (int k : f.ends)
            before.push_back(Of(f.P.C(k)));
        if (iProfile)
            ReplaceWithShapedFrame_I_AFTER(*f.P.s, 0);
        else
            ReplaceWithShapedFrame_U_AFTER(*f.P.s, 0);
        SCOPED_TRACE(iProfile ? "I" : "U");
        EXPECT_NE(Of(f.P.C(0)), Rectangle(0, 0, kL, kH));
        for (size_t i = 0; i < f.ends.size(); ++i)
            ExpectPoints(Of(f.P.C(f.ends[i])), before[i]);
    }
}

// Strips are fitted to the new outline.
TEST(ShapedFrameAfter, StripsFollowTheFrame)
{
    TFixture f = IFixture();
    const int strip = f.P.Add({{0, 50}, {kL, 50}}, &f.P.s->partsContoursListStripExportDXF);
    ReplaceWithShapedFrame_I_AFTER(*f.P.s, 0);
    const auto& c = f.P.C(strip);
    EXPECT_EQ(c[0].Y, 50.0);
    // The strip ends inside the frame, which reaches the end contours' outermost points.
    double lo = 1e300, hi = -1e300;
    for (const auto& q : f.P.C(0)) {
        lo = std::min(lo, q.X);
        hi = std::max(hi, q.X);
    }
    EXPECT_GT(lo, 0.0);
    EXPECT_LT(hi, kL);
    EXPECT_GT(c[0].X, lo);
    EXPECT_LT(c[0].X, lo + 1.0);
    EXPECT_LT(c[1].X, hi);
    EXPECT_GT(c[1].X, hi - 1.0);
}

// GEOS, apart from the routines ---------------------------------------------------------

class Geos {
public:
    Geos() : ctx_(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(ctx_); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    GEOSGeometry* Line(const Points& pts, bool ring) const
    {
        Points p = pts;
        if (ring && (p.front().X != p.back().X || p.front().Y != p.back().Y))
            p.push_back(p.front());
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(p.size()), 2);
        for (size_t i = 0; i < p.size(); ++i) {
            GEOSCoordSeq_setX_r(ctx_, seq, static_cast<unsigned>(i), p[i].X);
            GEOSCoordSeq_setY_r(ctx_, seq, static_cast<unsigned>(i), p[i].Y);
        }
        if (!ring)
            return GEOSGeom_createLineString_r(ctx_, seq);
        GEOSGeometry* shell = GEOSGeom_createLinearRing_r(ctx_, seq);
        return shell ? GEOSGeom_createPolygon_r(ctx_, shell, nullptr, 0) : nullptr;
    }
    std::string Check(const Points& frame, const std::vector<Points>& inside) const
    {
        GEOSGeometry* poly = Line(frame, true);
        if (!poly)
            return "no polygon";
        std::string fault;
        if (GEOSisValid_r(ctx_, poly) != 1) {
            char* why = GEOSisValidReason_r(ctx_, poly);
            fault = std::string("invalid: ") + (why ? why : "");
            GEOSFree_r(ctx_, why);
        }
        for (size_t i = 0; fault.empty() && i < inside.size(); ++i) {
            GEOSGeometry* g = Line(inside[i], false);
            if (GEOSCovers_r(ctx_, poly, g) != 1)
                fault = "contour " + std::to_string(i) + " not covered";
            GEOSGeom_destroy_r(ctx_, g);
        }
        GEOSGeom_destroy_r(ctx_, poly);
        return fault;
    }

private:
    GEOSContextHandle_t ctx_;
};

struct TGeosCase {
    std::string name;
    bool iProfile;
    bool after;
};

class FramesByGeos : public testing::TestWithParam<TGeosCase> {};

TEST_P(FramesByGeos, ValidAndCoveringThePiece)
{
    const auto& c = GetParam();
    TFixture f = c.iProfile ? IFixture() : UFixture();
    auto& s = *f.P.s;
    if (c.iProfile)
        (c.after ? ReplaceWithShapedFrame_I_AFTER : ReplaceWithShapedFrame_I_BEFORE)(s, 0);
    else
        (c.after ? ReplaceWithShapedFrame_U_AFTER : ReplaceWithShapedFrame_U_BEFORE)(s, 0);
    const Points frame = Of(f.P.C(0));
    ASSERT_GE(frame.size(), 4u);
    EXPECT_NE(frame, Rectangle(0, 0, kL, kH));
    std::vector<Points> inside;
    for (int k : f.inside)
        inside.push_back(Of(f.P.C(k)));
    Geos geos;
    EXPECT_EQ(geos.Check(frame, inside), "");
}

INSTANTIATE_TEST_SUITE_P(Profiles, FramesByGeos,
                         testing::Values(TGeosCase{"I_BEFORE", true, false}, TGeosCase{"I_AFTER", true, true},
                                         TGeosCase{"U_BEFORE", false, false}, TGeosCase{"U_AFTER", false, true}),
                         [](const auto& info) { return info.param.name; });

} // namespace
