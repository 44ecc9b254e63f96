// Concavity and pocket analysis of a part's outer contour.
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

using namespace shapes;

namespace {

// A U open upwards: arms 0..100 and 200..300 wide, the pocket 100 deep.
std::vector<TTocka> UShape()
{
    return {{0, 0}, {300, 0}, {300, 200}, {200, 200}, {200, 100}, {100, 100}, {100, 200}, {0, 200}};
}

std::vector<TTocka> Closed(std::vector<TTocka> pts)
{
    pts.push_back(pts.front());
    return pts;
}

struct ConcaveCase {
    const char* name;
    std::vector<TTocka> outline;
    bool concave;
};

class Concavity : public ::testing::TestWithParam<ConcaveCase> {};

TEST_P(Concavity, TurnsBothWays)
{
    const PartsContoursList set = Set({GetParam().outline, Closed(GetParam().outline)});
    EXPECT_EQ(IsConcaveOutline(set, 0), GetParam().concave);
    EXPECT_EQ(IsConcaveOutline(set, 1), GetParam().concave) << "with the closing repeat";
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, Concavity,
    ::testing::Values(ConcaveCase{"Rectangle", Rect(0, 0, 100, 50), false},
                      ConcaveCase{"RectangleClockwise", {{0, 0}, {0, 50}, {100, 50}, {100, 0}}, false},
                      ConcaveCase{"LShape", LShape(), true},
                      ConcaveCase{"UShape", UShape(), true},
                      ConcaveCase{"CollinearPointsAddNoTurn", {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {50, 50}, {0, 50}}, false},
                      ConcaveCase{"Triangle", Triangle(), false},
                      ConcaveCase{"Circle", Circle(0, 0, 50, 36), false}),
    [](const ::testing::TestParamInfo<ConcaveCase>& i) { return std::string(i.param.name); });

TEST(Concavity, MissingParts)
{
    PartsContoursList set = Set({LShape()});
    set.push_back(TPartContours{});
    set.push_back(TPartContours{nullptr});
    EXPECT_FALSE(IsConcaveOutline(set, -1));
    EXPECT_FALSE(IsConcaveOutline(set, 1));
    EXPECT_FALSE(IsConcaveOutline(set, 2));
    EXPECT_FALSE(IsConcaveOutline(set, 3));
}

bool Inside(const TTocka& p, double x0, double y0, double x1, double y1)
{
    return p.X > x0 && p.X < x1 && p.Y > y0 && p.Y < y1;
}

TEST(Pocket, AUShapedPartOpensUpwardsWithAnchorsInItsArms)
{
    for (const auto& outline : {UShape(), Closed(UShape())}) {
        const PartsContoursList set = Set({outline});
        TConcavePocket pk;
        ASSERT_TRUE(FindConcavePocket(set, 0, pk));
        // The mouth joins the outer corners of the arms' tips.
        EXPECT_EQ(pk.A, (TTocka{300, 200}));
        EXPECT_EQ(pk.B, (TTocka{0, 200}));
        // Centre of the five pocket edges (100 each): (150, 160); mouth midpoint (150, 200).
        EXPECT_NEAR(pk.C.X, 150.0, 1e-9);
        EXPECT_NEAR(pk.C.Y, 160.0, 1e-9);
        EXPECT_NEAR(pk.angle, 90.0, 1e-9) << "from the pocket out through the opening";
        EXPECT_NEAR(pk.depth, 40.0, 1e-9);
        EXPECT_TRUE(Inside(pk.anchorA, 200, 100, 300, 200)) << pk.anchorA.X << " " << pk.anchorA.Y;
        EXPECT_TRUE(Inside(pk.anchorB, 0, 100, 100, 200)) << pk.anchorB.X << " " << pk.anchorB.Y;
    }
}

TEST(Pocket, TurnedUShapeTurnsTheAngle)
{
    // The U opening to the left (turned by 90 degrees about the origin).
    std::vector<TTocka> u = UShape();
    for (TTocka& p : u)
        p = TTocka{-p.Y, p.X};
    TConcavePocket pk;
    ASSERT_TRUE(FindConcavePocket(Set({u}), 0, pk));
    EXPECT_NEAR(pk.angle, 180.0, 1e-9);
    EXPECT_NEAR(pk.depth, 40.0, 1e-9);
}

TEST(Pocket, TheDeeperOfTwoPocketsWins)
{
    // A deep notch right of the peak (score about 158) and a shallow one left (about 34).
    const std::vector<TTocka> w = {{0, 0}, {600, 0}, {600, 200}, {450, 50}, {300, 250}, {150, 150}, {0, 200}};
    TConcavePocket pk;
    ASSERT_TRUE(FindConcavePocket(Set({w}), 0, pk));
    EXPECT_EQ(pk.A, (TTocka{600, 200}));
    EXPECT_EQ(pk.B, (TTocka{300, 250}));
}

struct NoPocketCase {
    const char* name;
    std::vector<TTocka> outline;
};

class NoPocket : public ::testing::TestWithParam<NoPocketCase> {};

TEST_P(NoPocket, AnswersFalse)
{
    PartsContoursList set = Set({GetParam().outline});
    TConcavePocket pk;
    pk.depth = 99.0;
    EXPECT_FALSE(FindConcavePocket(set, 0, pk));
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, NoPocket,
    ::testing::Values(NoPocketCase{"Rectangle", Rect(0, 0, 100, 50)},
                      NoPocketCase{"ClosedRectangle", Closed(Rect(0, 0, 100, 50))},
                      NoPocketCase{"Circle", Circle(0, 0, 50, 40)},
                      NoPocketCase{"Triangle", Triangle()},
                      NoPocketCase{"RepeatedPointsOnly", {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {5, 5}}},
                      NoPocketCase{"Empty", {}}),
    [](const ::testing::TestParamInfo<NoPocketCase>& i) { return std::string(i.param.name); });

TEST(Pocket, MissingPartsAndClearedOutputs)
{
    PartsContoursList set = Set({UShape()});
    set.push_back(TPartContours{});
    TConcavePocket pk;
    pk.angle = 45.0;
    EXPECT_FALSE(FindConcavePocket(set, 1, pk));
    EXPECT_EQ(pk.angle, 0.0) << "outputs cleared first";
    EXPECT_FALSE(FindConcavePocket(set, 5, pk));
    EXPECT_FALSE(FindConcavePocket(set, -1, pk));
}

TEST(Pocket, HullDropsCollinearAndRepeatedPoints)
{
    std::vector<THullPoint> pts;
    const std::vector<TTocka> square = {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {100, 100}, {0, 100}, {40, 40}};
    for (size_t i = 0; i < square.size(); ++i)
        pts.push_back(THullPoint{square[i].X, square[i].Y, static_cast<int>(i)});
    const std::vector<THullPoint> hull = MonotoneChainHull(pts);
    ASSERT_EQ(hull.size(), 4u);
    EXPECT_EQ(hull[0].index, 0);
    EXPECT_EQ(hull[1].index, 2);
    EXPECT_EQ(hull[2].X, 100.0);
    EXPECT_EQ(hull[2].Y, 100.0);
    EXPECT_EQ(hull[3].index, 5);
}

} // namespace
