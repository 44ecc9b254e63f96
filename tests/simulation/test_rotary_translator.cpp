// The rotary-axis translator: the face angle of a point and its turned torch position, the
// angles between faces on normal and final cuts, continuity with the final cut's lift, the
// feed per point, the shift to X = 0 and the part point of the first point of a path.
#include "simulation/gcode/RotaryTranslator.h"
#include "toolpaths/Geometry3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace simulation;
using simulation3d::TGCodePointInfo;

namespace {

// A section 100 wide (torch Y -50 .. 50) and 50 high, lifted by wall + cut height as the
// mapping leaves it (torch Z -25 + kLift .. 25 + kLift).
constexpr double kLift = 5.5, kCut = 1.5, kEdge = 5.0;
constexpr int kFeed = 2000, kMax = 4000;

TGCodePointInfo Pt(double y, double z, double x = 0.0)
{
    TGCodePointInfo p;
    p.currTorchX = x;
    p.currTorchY = y;
    p.currTorchZ = z + kLift;
    p.currPointX = 11.0;
    p.currPointY = 12.0;
    p.currPointZ = 13.0;
    return p;
}

// The section's extremes, as the end cuts of a part give them.
TGCodeToolpathType Frame()
{
    TGCodeToolpathType t;
    t.toolpathType = "Initial cut";
    t.Points = {Pt(0, 25), Pt(50, 0), Pt(0, -25), Pt(-50, 0)};
    return t;
}

TGCodeToolpathType Path(const char* type, std::vector<TGCodePointInfo> pts)
{
    TGCodeToolpathType t;
    t.toolpathType = type;
    t.Points = std::move(pts);
    return t;
}

TRotaryTranslator Translator(double edgeRadius = kEdge)
{
    TRotaryTranslator r;
    r.SetRotaryTranslatorParameters(kFeed, kMax, edgeRadius, 4.0, kCut);
    return r;
}

// The translated path (the frame is part 0's first path, the tested one its second).
TGCodeToolpathType Translate(const TGCodeToolpathType& path, double edgeRadius = kEdge)
{
    TGCodeArray list{{Frame(), path}};
    Translator(edgeRadius).TranslateRotaryToolpaths(list);
    return list[0][1];
}

std::vector<double> Angles(const TGCodeToolpathType& t)
{
    std::vector<double> a;
    for (const TGCodePointInfo& p : t.Points)
        a.push_back(p.currAngle);
    return a;
}

void ExpectAngles(const std::vector<double>& got, const std::vector<double>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << "point " << i;
}

TEST(RotarySection, MeasuredOverEveryPathOfThePart)
{
    TGCodeToolpathArray part{Frame(), Path("Closed contour cut", {Pt(10, 25)})};
    TPartSection s;
    ASSERT_TRUE(MeasurePartSection(part, s));
    EXPECT_DOUBLE_EQ(s.centreY, 0.0);
    EXPECT_DOUBLE_EQ(s.centreZ, kLift);
    EXPECT_DOUBLE_EQ(s.maxDY, 50.0);
    EXPECT_DOUBLE_EQ(s.minDY, -50.0);
    EXPECT_DOUBLE_EQ(s.maxDZ, 25.0);
    EXPECT_DOUBLE_EQ(s.minDZ, -25.0);
    TPartSection unchanged = s;
    EXPECT_FALSE(MeasurePartSection(TGCodeToolpathArray{Path("Final cut", {})}, unchanged));
    EXPECT_DOUBLE_EQ(unchanged.maxDY, 50.0);
}

// One point against the frame's section: its angle and turned torch position.
struct FacePointCase {
    const char* name;
    double y, z;
    double angle, torchY, torchZ;
};
class RotaryFacePoint : public ::testing::TestWithParam<FacePointCase> {};

TEST_P(RotaryFacePoint, TurnsItsFaceUp)
{
    const FacePointCase& c = GetParam();
    const TGCodeToolpathType t = Translate(Path("Closed contour cut", {Pt(c.y, c.z, 7.0)}));
    ASSERT_EQ(t.Points.size(), 1u);
    EXPECT_NEAR(t.Points[0].currAngle, c.angle, 1e-9);
    EXPECT_NEAR(t.Points[0].currTorchY, c.torchY, 1e-9);
    EXPECT_NEAR(t.Points[0].currTorchZ, c.torchZ, 1e-9);
    EXPECT_EQ(t.Points[0].currTorchX, 7.0); // the frame's points lie at X 0: no shift
}

INSTANTIATE_TEST_SUITE_P(
    Faces, RotaryFacePoint,
    ::testing::Values(FacePointCase{"Top", 10, 25, 0, -10, 25 + kCut},
                      FacePointCase{"TopWithinTolerance", -20, 24.95, 0, 20, 24.95 + kCut},
                      FacePointCase{"Bottom", 10, -25, 180, 10, 25 + kCut},
                      FacePointCase{"MaxDY", 50, 5, 90, 5, 50 + kCut},
                      FacePointCase{"MinDY", -50, 5, 270, -5, 50 + kCut},
                      // Between the faces a single point is a gap at the path's start: 0.
                      FacePointCase{"BetweenFacesAlone", 40, 20, 0, -40, 20 + kCut}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps on a path from the top face over two corner points to the face at maxDY.
TEST(RotarySteps, CornerPointsBetweenTopAndMaxDY)
{
    TPartSection s;
    TGCodeToolpathArray part{Frame()};
    ASSERT_TRUE(MeasurePartSection(part, s));
    const TGCodePointInfoArray pts{Pt(0, 25), Pt(45, 23), Pt(48, 20), Pt(50, 0)};
    for (const bool finalCut : {false, true}) {
        TPointCalcInfoArray calc = BuildPointCalcInfo(pts, s);
        EXPECT_TRUE(calc[0].AAssigned);
        EXPECT_FALSE(calc[1].AAssigned);
        EXPECT_FALSE(calc[2].AAssigned);
        EXPECT_TRUE(calc[3].AAssigned);
        FillGapAngles(calc, finalCut);
        UnwrapPrintAngles(calc, finalCut);
        std::vector<double> out, print;
        for (const TPointCalcInfo& c : calc) {
            out.push_back(c.OutA);
            print.push_back(c.PrintA);
        }
        if (!finalCut) {
            ExpectAngles(out, {0, 30, 60, 90});
            ExpectAngles(print, {0, 30, 60, 90});
        } else {
            // The 90 is taken as -270 for the gap, and unwrapped to it.
            ExpectAngles(out, {0, -90, -180, 90});
            ExpectAngles(print, {0, -90, -180, -270});
        }
    }
}

struct PathCase {
    const char* name;
    const char* type;
    std::vector<TGCodePointInfo> points;
    std::vector<double> written;
};
class RotaryPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(RotaryPath, WritesContinuousAngles)
{
    const PathCase& c = GetParam();
    ExpectAngles(Angles(Translate(Path(c.type, c.points))), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RotaryPath,
    ::testing::Values(
        PathCase{"NormalCornerPoints", "Closed contour cut", {Pt(0, 25), Pt(45, 23), Pt(48, 20), Pt(50, 0)}, {0, 30, 60, 90}},
        // A final cut's printed angles at most 0.001 are lifted by a turn.
        PathCase{"FinalCornerPoints", "Final cut", {Pt(0, 25), Pt(45, 23), Pt(48, 20), Pt(50, 0)}, {360, 270, 180, 90}},
        PathCase{"LeadingCornerPointsGetZero", "Closed contour cut", {Pt(45, 23), Pt(48, 20), Pt(50, 0)}, {0, 0, 90}},
        PathCase{"TrailingCornerPointsGetZero", "Closed contour cut", {Pt(50, 0), Pt(48, 20)}, {90, 360}},
        PathCase{"FromMinDYToTopWrites360", "Closed contour cut", {Pt(-50, 0), Pt(0, 25)}, {270, 360}},
        PathCase{"FinalTopThenMaxDY", "Final cut", {Pt(0, 25), Pt(50, 0)}, {360, 90}},
        PathCase{"FinalCaseDoesNotMatter", "FINAL CUT", {Pt(0, 25), Pt(50, 0)}, {360, 90}},
        // Contains "FINAL" (unwrapped downwards) but is not "Final cut" (no lift).
        PathCase{"OtherFinalTypeIsNotLifted", "final trim", {Pt(0, 25), Pt(50, 0)}, {0, -270}},
        PathCase{"NormalGoesOnRising", "Initial cut", {Pt(0, 25), Pt(50, 0), Pt(0, -25), Pt(-50, 0), Pt(0, 25)},
                 {0, 90, 180, 270, 360}}),
    [](const auto& info) { return std::string(info.param.name); });

// The feed of a point: plain on the axis angles (within 0.001, any turn), else the feed for
// the edge radius, which is plain for a radius of 0.01 or less.
TEST(RotaryFeed, PlainOnAxisAnglesElseForTheEdgeRadius)
{
    const int edgeFeed = toolpaths::FeedRateForRadius(kFeed, kMax, true, kEdge);
    ASSERT_GT(edgeFeed, kFeed);
    ASSERT_LE(edgeFeed, kMax);
    const TGCodeToolpathType t =
        Translate(Path("Initial cut", {Pt(0, 25), Pt(45, 23), Pt(48, 20), Pt(50, 0), Pt(0, -25), Pt(-50, 0), Pt(0, 25)}));
    const std::vector<int> want{kFeed, edgeFeed, edgeFeed, kFeed, kFeed, kFeed, kFeed}; // ... 270, 360
    ASSERT_EQ(t.Points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(t.Points[i].feedRate, want[i]) << i;
    for (const double r : {0.01, 0.0, -3.0})
        for (const TGCodePointInfo& p : Translate(Path("Initial cut", {Pt(0, 25), Pt(45, 23), Pt(50, 0)}), r).Points)
            EXPECT_EQ(p.feedRate, kFeed) << r;
}

TEST(RotaryShift, SmallestTorchXOfTheLayoutIsExactlyZero)
{
    TGCodeToolpathType a = Path("Closed contour cut", {Pt(0, 25, -1234.567), Pt(50, 0, -1000.1)});
    TGCodeToolpathType b = Path("Closed contour cut", {Pt(0, 25, -700.3), Pt(50, 0, 5.25)});
    TGCodeArray list{{Frame(), a}, {}, {Frame(), b}};
    for (auto& part : list)
        for (auto& path : part)
            if (path.toolpathType == "Initial cut")
                for (auto& p : path.Points)
                    p.currTorchX = -900.0;
    Translator().TranslateRotaryToolpaths(list);
    double lo = std::numeric_limits<double>::infinity();
    for (const auto& part : list)
        for (const auto& path : part)
            for (const auto& p : path.Points)
                lo = std::min(lo, p.currTorchX);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(list[0][1].Points[0].currTorchX, 0.0);
    EXPECT_DOUBLE_EQ(list[2][1].Points[1].currTorchX, 5.25 + 1234.567);
    EXPECT_TRUE(list[1].empty());

    TGCodeArray none{{Path("Final cut", {})}, {}};
    ShiftToZeroX(none); // no point: nothing to shift
    EXPECT_TRUE(none[0][0].Points.empty());
}

TEST(RotaryPartPoint, FirstPointOfEveryPathTakesItsTorchPosition)
{
    TGCodeArray list{{Frame(), Path("Closed contour cut", {Pt(0, 25, 3.0), Pt(50, 0, 4.0)}), Path("Final cut", {})}};
    Translator().TranslateRotaryToolpaths(list);
    for (const TGCodeToolpathType& path : list[0]) {
        if (path.Points.empty())
            continue;
        const TGCodePointInfo& f = path.Points.front();
        EXPECT_EQ(f.currPointX, f.currTorchX);
        EXPECT_EQ(f.currPointY, f.currTorchY);
        EXPECT_EQ(f.currPointZ, f.currTorchZ);
        for (size_t i = 1; i < path.Points.size(); ++i) {
            EXPECT_EQ(path.Points[i].currPointX, 11.0);
            EXPECT_EQ(path.Points[i].currPointZ, 13.0);
        }
    }
}

TEST(RotaryConfig, OneObjectHoldsTheLastParameters)
{
    TRotaryTranslator r;
    r.SetRotaryTranslatorParameters(1, 2, 3.0, 4.0, 5.0);
    r.SetRotaryTranslatorParameters(10, 20, 30.0, 40.0, 50.0);
    EXPECT_EQ(r.Config().feedRate, 10);
    EXPECT_EQ(r.Config().maxFeedRate, 20);
    EXPECT_EQ(r.Config().edgeRadius, 30.0);
    EXPECT_EQ(r.Config().wallThickness, 40.0);
    EXPECT_EQ(r.Config().cutHeight, 50.0);
}

// Angles far from the previous one, or no finite numbers, end at once.
TEST(RotaryUnwrap, FarOrUndefinedAnglesEndAtOnce)
{
    TPointCalcInfoArray calc(3);
    calc[0].OutA = 0.0;
    calc[1].OutA = 3.6e8; // a million turns on
    calc[2].OutA = 90.0;
    UnwrapPrintAngles(calc, false);
    EXPECT_EQ(calc[1].PrintA, 3.6e8);
    EXPECT_GE(calc[2].PrintA, 3.6e8 - 0.001);
    EXPECT_LT(calc[2].PrintA, 3.6e8 + 360.0);
    EXPECT_NEAR(std::fmod(calc[2].PrintA, 360.0), 90.0, 1e-6);

    for (const double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e300})
        for (const bool finalCut : {false, true}) {
            TPointCalcInfoArray c(3);
            c[0].OutA = finalCut ? -bad : bad;
            c[1].OutA = 0.0;
            c[2].OutA = 90.0;
            UnwrapPrintAngles(c, finalCut); // returns
            SUCCEED();
        }

    // A path of undefined positions is translated without a hang.
    TGCodeToolpathType t = Path("Final cut", {Pt(std::nan(""), 0), Pt(0, std::nan("")), Pt(50, 0)});
    TGCodeArray list{{t}};
    Translator().TranslateRotaryToolpaths(list);
    EXPECT_EQ(list[0][0].Points.size(), 3u);
}

} // namespace
