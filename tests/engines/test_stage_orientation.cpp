// Orientation of a part in the stage nesting: axis alignment and the best quarter turn.
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace shapes;

namespace {

// A rectangle 400 x 50 whose long side points at angleDeg, centred at (1000, 1000).
std::vector<TTocka> TurnedBar(double angleDeg)
{
    const double t = angleDeg * std::numbers::pi / 180.0;
    const TTocka u{std::cos(t), std::sin(t)};
    const TTocka v{-std::sin(t), std::cos(t)};
    const TTocka o{1000, 1000};
    auto at = [&](double a, double b) { return TTocka{o.X + a * u.X + b * v.X, o.Y + a * u.Y + b * v.Y}; };
    return {at(-200, -25), at(200, -25), at(200, 25), at(-200, 25)};
}

struct AlignCase {
    const char* name;
    double edgeAngle;
    double expected;
};

class AxisAlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AxisAlignTest, TurnOntoNextAxis)
{
    const PartsContoursList set = Set({TurnedBar(GetParam().edgeAngle)});
    EXPECT_NEAR(AxisAlignAngle(Input(1), set, 0), GetParam().expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, AxisAlignTest,
                         ::testing::Values(AlignCase{"Deg30", 30, 60}, AlignCase{"Deg120", 120, 60},
                                           AlignCase{"Deg3", 3, 0}, AlignCase{"Deg270", 270, 0},
                                           AlignCase{"Deg5Snaps", 5, 0}, AlignCase{"Deg200", 200, 70},
                                           AlignCase{"Deg80", 80, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AxisAlignAngle, NoTurnWithoutADominantEdgeOrForAPartLeftOut)
{
    EXPECT_EQ(AxisAlignAngle(Input(1), Set({Circle(0, 0, 100, 64)}), 0), 0.0);
    TEngineInput in = Input(1);
    in.deletedPatternIndex[0] = 0;
    EXPECT_EQ(AxisAlignAngle(in, Set({TurnedBar(30)}), 0), 0.0);
    // Two points: the single edge is examined.
    EXPECT_NEAR(AxisAlignAngle(Input(1), Set({{{0, 0}, {100, 100 * std::tan(std::numbers::pi / 6)}}}), 0), 60.0,
                1e-9);
}

TEST(RaySegmentHit, EdgesOnTheRayLine)
{
    const TTocka start{0, 0}, end{100, 0};
    EXPECT_TRUE(RaySegmentHit({10, 0}, {20, 0}, start, end)) << "beyond the start";
    EXPECT_FALSE(RaySegmentHit({-20, 0}, {-10, 0}, start, end)) << "wholly behind the start";
    EXPECT_TRUE(RaySegmentHit({50, -10}, {50, 10}, start, end));
    EXPECT_FALSE(RaySegmentHit({0, -10}, {0, 10}, start, end)) << "the ray's own start does not count";
    EXPECT_TRUE(RaySegmentHit({100, -10}, {100, 10}, start, end)) << "the far end counts";
    EXPECT_FALSE(RaySegmentHit({50, 5}, {60, 5}, start, end)) << "parallel and apart";
}

TEST(SegmentAngle, RangeAndCross2D)
{
    EXPECT_DOUBLE_EQ(SegmentAngle({0, 0}, {1, 0}), 2 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(SegmentAngle({0, 0}, {0, 1}), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(SegmentAngle({0, 0}, {-1, 0}), std::numbers::pi);
    EXPECT_EQ(Cross2D(1, 2, 3, 4), -2.0);
}

// A C shape (outer box 0..300 x 0..300) whose opening of 200 faces left (-X).
std::vector<TTocka> COpeningLeft()
{
    return {{0, 0}, {300, 0}, {300, 300}, {0, 300}, {0, 250}, {250, 250}, {250, 50}, {0, 50}};
}

struct Turned {
    PartsContoursList first, second;
    TcenterPartsRotation c1{}, c2{};
    TMirrorFlags mirror{};
    explicit Turned(const std::vector<TTocka>& pts) : first(Set({pts})), second(Set({pts}))
    {
        Centres(first, c1);
        Centres(second, c2);
    }
    bool Choose() { return ChooseBestQuarterTurn(first, second, c1, 0, mirror, c2); }
};

TEST(ChooseBestQuarterTurn, ConvexPartStaysAsItIs)
{
    Turned t(Rect(0, 0, 200, 100));
    EXPECT_EQ(OrientationBlockScore(t.first, t.c1, 0), 4);
    const auto before = t.first[0][0]->Points();
    EXPECT_FALSE(t.Choose());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR((*t.first[0][0])[static_cast<int>(i)].X, before[i].X, 1e-9);
        EXPECT_NEAR((*t.first[0][0])[static_cast<int>(i)].Y, before[i].Y, 1e-9);
    }
}

TEST(ChooseBestQuarterTurn, COpeningEndsFacingRightInBothSets)
{
    Turned t(COpeningLeft());
    const int entry = OrientationBlockScore(t.first, t.c1, 0);
    EXPECT_TRUE(t.Choose());
    EXPECT_LT(OrientationBlockScore(t.first, t.c1, 0), entry);
    EXPECT_FALSE(RayHitsContour(0.0, t.first, t.c1, 0)) << "the opening faces +X";
    EXPECT_TRUE(RayHitsContour(90.0, t.first, t.c1, 0));
    for (int i = 0; i < t.first[0][0]->Count(); ++i) {
        EXPECT_NEAR((*t.first[0][0])[i].X, (*t.second[0][0])[i].X, 1e-9);
        EXPECT_NEAR((*t.first[0][0])[i].Y, (*t.second[0][0])[i].Y, 1e-9);
    }
}

// A thin arc band from 320 to 525 degrees about the origin: its open side scores 1 at best
// when only turned, and 0 once mirrored.
std::vector<TTocka> ArcBand()
{
    std::vector<TTocka> pts = Arc(0, 0, 200, 320, 525, 40);
    const std::vector<TTocka> inner = Arc(0, 0, 180, 525, 320, 40);
    pts.insert(pts.end(), inner.begin(), inner.end());
    return pts;
}

double SignedArea(const TContour& c)
{
    double a2 = 0;
    for (int i = 0; i < c.Count(); ++i)
        a2 += c[i].X * c[(i + 1) % c.Count()].Y - c[(i + 1) % c.Count()].X * c[i].Y;
    return a2 / 2;
}

TEST(ChooseBestQuarterTurn, MirrorOnlyWhereAllowed)
{
    Turned fixed(ArcBand());
    const double entryArea = SignedArea(*fixed.first[0][0]);
    EXPECT_TRUE(fixed.Choose());
    EXPECT_EQ(OrientationBlockScore(fixed.first, fixed.c1, 0), 1);
    EXPECT_GT(SignedArea(*fixed.first[0][0]) * entryArea, 0.0) << "not mirrored";

    Turned free(ArcBand());
    free.mirror[0] = true;
    EXPECT_TRUE(free.Choose());
    EXPECT_EQ(OrientationBlockScore(free.first, free.c1, 0), 0);
    EXPECT_LT(SignedArea(*free.first[0][0]) * entryArea, 0.0) << "mirrored";
    EXPECT_LT(SignedArea(*free.second[0][0]) * entryArea, 0.0) << "the second set mirrored with it";
}

TEST(ChooseBestQuarterTurn, RejectsBadArguments)
{
    Turned t({{0, 0}, {10, 0}});
    EXPECT_FALSE(t.Choose());
    EXPECT_EQ((*t.first[0][0])[1], (TTocka{10, 0}));
    Turned u(Rect(0, 0, 10, 10));
    EXPECT_FALSE(ChooseBestQuarterTurn(u.first, u.second, u.c1, -1, u.mirror, u.c2));
    EXPECT_FALSE(ChooseBestQuarterTurn(u.first, u.second, u.c1, 2000, u.mirror, u.c2));
    u.second.clear();
    EXPECT_FALSE(u.Choose());
}

} // namespace
