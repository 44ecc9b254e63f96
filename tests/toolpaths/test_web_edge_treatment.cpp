// The web-edge treatment of web cuts: the simulation's tilt ends the cut short of the
// flanges, tilts and lifts the torch near the web edges and leaves the middle flat; the
// export's re-sampling keeps every point, in steps of at most 0.5 mm, all with angle 0.
#include "toolpaths/WebEdgeTreatment.h"

#include "toolpaths/ToolpathErrors.h"

#include "ToolpathTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace toolpaths;
using tpt::P;

namespace {

// A web cut across the web at Y = 5, Z = 20, from X = from to X = to.
TPointList3D WebCut(double from, double to) { return {P(from, 5.0, 20.0), P(to, 5.0, 20.0)}; }

double MaxStep(const TPointList3D& l)
{
    double m = 0.0;
    for (size_t i = 0; i + 1 < l.size(); ++i)
        m = std::max(m, std::hypot(l[i + 1].X - l[i].X, l[i + 1].Y - l[i].Y, l[i + 1].Z - l[i].Z));
    return m;
}

// H 300, tf 10, torch diameter 100, trim angle 30: reach 140, c 113.75, e 87.5, f 52.5.
TEST(WebEdgeTilt, EndsTheCutAtTheWebEdgesAndTiltsThere)
{
    TPointList3D l = WebCut(-130.0, 130.0);
    ApplyWebEdgeTilt(&l, 30.0, 50.0, 150.0, 10.0, WebEdgeStep);
    ASSERT_GT(l.size(), 400u);
    EXPECT_NEAR(l.front().X, -113.75, 1e-9);
    EXPECT_NEAR(l.back().X, 113.75, 1e-9);
    // At the end: ramp 0.7, SmoothStep 0.784, A = 30 x 0.784^0.65; the sign follows X.
    const double a = 30.0 * std::pow(0.784, 0.65);
    EXPECT_NEAR(a, 25.61, 0.005);
    EXPECT_NEAR(l.back().A, a, 1e-9);
    EXPECT_NEAR(l.front().A, -a, 1e-9);
    EXPECT_NEAR(l.back().Y - 5.0, 4.22, 0.005);
    EXPECT_NEAR(l.front().Y, l.back().Y, 1e-9);
    EXPECT_FALSE(l.back().isFlatZeroAngle);
    bool sawFlat = false;
    for (const TPoint3D& p : l) {
        EXPECT_LE(std::abs(p.X), 113.75 + 1e-9);
        EXPECT_EQ(p.Z, 20.0);
        if (std::abs(p.X) <= 52.5) {
            EXPECT_EQ(p.A, 0.0) << p.X;
            EXPECT_TRUE(p.isFlatZeroAngle) << p.X;
            EXPECT_EQ(p.Y, 5.0) << p.X;
            sawFlat = true;
        } else {
            EXPECT_EQ(p.A > 0.0, p.X > 0.0) << p.X;
            EXPECT_GT(p.Y, 5.0) << p.X;
        }
    }
    EXPECT_TRUE(sawFlat);
    EXPECT_LE(MaxStep(l), WebEdgeStep + 0.2); // the lift adds a little height to each step
    // No two neighbours repeat; the angle changes by at most about a degree per step.
    for (size_t i = 0; i + 1 < l.size(); ++i) {
        EXPECT_FALSE(l[i].X == l[i + 1].X && l[i].Y == l[i + 1].Y && l[i].A == l[i + 1].A) << i;
        EXPECT_LE(std::abs(l[i + 1].A - l[i].A), 1.0 + 1e-9) << i;
    }
}

struct TiltRow {
    const char* name;
    double trim, R, halfH, tf;
    double expectEnd; // c: where the cut ends
};
class WebEdgeTiltEnd : public ::testing::TestWithParam<TiltRow> {};

TEST_P(WebEdgeTiltEnd, CutEndsAtC)
{
    const TiltRow& r = GetParam();
    TPointList3D l = WebCut(r.halfH, -r.halfH);
    ApplyWebEdgeTilt(&l, r.trim, r.R, r.halfH, r.tf, WebEdgeStep);
    ASSERT_FALSE(l.empty());
    EXPECT_NEAR(l.front().X, r.expectEnd, 1e-9);
    EXPECT_NEAR(l.back().X, -r.expectEnd, 1e-9);
    if (r.trim == 0.0)
        for (const TPoint3D& p : l) {
            EXPECT_EQ(p.A, 0.0);
            EXPECT_EQ(p.Y, 5.0);
            EXPECT_TRUE(p.isFlatZeroAngle);
        }
}

// reach = H/2 - tf; b = max(0.32 R, 0.5); c = max(reach - b - 12.75, 0) + 5 s, at most reach.
INSTANTIATE_TEST_SUITE_P(Rows, WebEdgeTiltEnd,
                         ::testing::Values(TiltRow{"torch100_trim30", 30.0, 50.0, 150.0, 10.0, 113.75},
                                           TiltRow{"trim0", 0.0, 50.0, 150.0, 10.0, 113.75},
                                           TiltRow{"torch2_small", 20.0, 1.0, 100.0, 8.0, 92.0 - 13.25 + 2.5},
                                           TiltRow{"narrow_web_ends_at_5s", 30.0, 50.0, 20.0, 5.0, 2.5},
                                           TiltRow{"capped_at_reach", 30.0, 1.0, 12.0, 10.0, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebEdgeTilt, SegmentBeyondTheEndGivesNoPoint)
{
    TPointList3D l{P(-20, 5, 0), P(20, 5, 0), P(120, 5, 0), P(130, 5, 0)};
    ApplyWebEdgeTilt(&l, 30.0, 50.0, 150.0, 10.0, WebEdgeStep);
    for (const TPoint3D& p : l)
        EXPECT_LE(p.X, 113.75 + 1e-9);
    EXPECT_NEAR(l.back().X, 113.75, 1e-9);
    TPointList3D beyond{P(120, 5, 0), P(130, 5, 0)};
    ApplyWebEdgeTilt(&beyond, 30.0, 50.0, 150.0, 10.0, WebEdgeStep);
    EXPECT_TRUE(beyond.empty());
}

TEST(WebCutExport, KeepsEveryPointWithAngleZero)
{
    TPointList3D l = WebCut(-130.0, 130.0);
    ResampleWebCutForExport(&l, 30.0, 50.0, 150.0, 10.0, WebEdgeStep);
    EXPECT_EQ(l.front().X, -130.0);
    EXPECT_EQ(l.back().X, 130.0);
    EXPECT_LE(MaxStep(l), WebEdgeStep + 1e-9);
    EXPECT_GE(l.size(), 521u);
    for (const TPoint3D& p : l) {
        EXPECT_EQ(p.A, 0.0);
        EXPECT_TRUE(p.isFlatZeroAngle);
        EXPECT_EQ(p.Y, 5.0);
    }
    // The breakpoints at X = +-c' (reach - R = 90) are points of the result.
    EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const TPoint3D& p) { return std::abs(p.X - 90.0) < 1e-9; }));
    EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const TPoint3D& p) { return std::abs(p.X + 90.0) < 1e-9; }));
}

TEST(WebEdgeTreatment, LeavesWhatItCannotTreatUnchanged)
{
    for (auto op : {&ApplyWebEdgeTilt, &ResampleWebCutForExport}) {
        op(nullptr, 30.0, 50.0, 150.0, 10.0, WebEdgeStep);
        TPointList3D one{P(1, 2, 3, 7)};
        op(&one, 30.0, 50.0, 150.0, 10.0, WebEdgeStep);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].A, 7.0);
        // No torch, or flanges that fill the section: no web to treat.
        for (auto [R, halfH, tf] : {std::tuple{0.0, 150.0, 10.0}, {50.0, 10.0, 10.0}, {50.0, 10.0, 12.0}}) {
            TPointList3D l = WebCut(-130.0, 130.0);
            op(&l, 30.0, R, halfH, tf, WebEdgeStep);
            EXPECT_EQ(l.size(), 2u);
        }
        const double nan = std::numeric_limits<double>::quiet_NaN();
        TPointList3D l = WebCut(-130.0, 130.0);
        op(&l, nan, nan, nan, nan, nan); // returns, with or without points
        TPointList3D far{P(-1e300, 5, 0), P(1e300, 5, 0)};
        EXPECT_THROW(op(&far, 30.0, 50.0, 150.0, 10.0, WebEdgeStep), EToolpathTooDense);
        EXPECT_EQ(far.size(), 2u);
    }
}

TEST(WebEdgeTreatment, ClampAndSmoothStep)
{
    EXPECT_EQ(ClampValue(-1.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(ClampValue(0.5, 0.0, 1.0), 0.5);
    EXPECT_EQ(ClampValue(2.0, 0.0, 1.0), 1.0);
    EXPECT_EQ(SmoothStep01(-3.0), 0.0);
    EXPECT_EQ(SmoothStep01(4.0), 1.0);
    EXPECT_NEAR(SmoothStep01(0.7), 0.784, 1e-12);
}

} // namespace
