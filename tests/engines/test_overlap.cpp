// The overlap rules: box candidates, containment, the rule chain.
#include "EngineTestShapes.h"

#include <gtest/gtest.h>

#include <random>

using namespace shapes;

namespace {

// A small layout: part sets, centres, records and input, all parts on sheet 0.
struct Layout {
    explicit Layout(const PartsContoursList& s) : set(s), input(Input(s.size()))
    {
        Centres(set, centres);
    }
    bool Overlaps(int p) const { return PartOverlapsNested(input, set, centres, *records, p); }
    TOverlapedRectItems Candidates(int p) const { return CollectOverlappedRects(input, set, centres, *records, p); }
    PartsContoursList set;
    TcenterPartsRotation centres{};
    std::unique_ptr<TPlacementRecords> records = std::make_unique<TPlacementRecords>();
    TEngineInput input;
};

PartsContoursList WithHole(const std::vector<TTocka>& outer, const std::vector<TTocka>& hole)
{
    PartsContoursList set = Set({outer});
    set[0].push_back(Contour(hole));
    return set;
}

struct OverlapCase {
    const char* name;
    PartsContoursList set;   // part 0 and part 1
    bool overlap;
};

class OverlapRuleTest : public ::testing::TestWithParam<OverlapCase> {};

// Overlap is symmetric for these layouts: tested from either part.
TEST_P(OverlapRuleTest, AnswersFromBothSides)
{
    const OverlapCase& c = GetParam();
    Layout l(c.set);
    EXPECT_EQ(l.Overlaps(0), c.overlap) << "part 0 tested";
    EXPECT_EQ(l.Overlaps(1), c.overlap) << "part 1 tested";
}

PartsContoursList PartInHole(const std::vector<TTocka>& small)
{
    PartsContoursList set = WithHole(Rect(0, 0, 200, 200), Rect(50, 50, 150, 150));
    set.push_back(TPartContours{Contour(small)});
    return set;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, OverlapRuleTest,
    ::testing::Values(
        OverlapCase{"Apart", Set({Rect(0, 0, 100, 100), Rect(200, 0, 300, 100)}), false},
        OverlapCase{"TouchingAlongASide", Set({Rect(0, 0, 100, 100), Rect(100, 0, 200, 100)}), false},
        OverlapCase{"TouchingAtACorner", Set({Rect(0, 0, 100, 100), Rect(100, 100, 200, 200)}), false},
        OverlapCase{"EdgesCross", Set({Rect(0, 0, 100, 100), Rect(50, 50, 150, 150)}), true},
        OverlapCase{"SmallInsideLargePlainPart", Set({Rect(0, 0, 200, 200), Rect(50, 50, 100, 100)}), true},
        OverlapCase{"LargeAroundSmallPart", Set({Rect(50, 50, 100, 100), Rect(0, 0, 200, 200)}), true},
        OverlapCase{"SharedSideInside", Set({Rect(0, 0, 200, 200), Rect(0, 0, 100, 100)}), true},
        OverlapCase{"IdenticalParts", Set({Rect(0, 0, 100, 100), Rect(0, 0, 100, 100)}), true},
        OverlapCase{"CrossShape", Set({Rect(0, 40, 200, 60), Rect(90, 0, 110, 100)}), true},
        OverlapCase{"InHoleWithRoom", PartInHole(Rect(60, 60, 140, 140)), false},
        OverlapCase{"AcrossTheHoleEdge", PartInHole(Rect(40, 60, 140, 140)), true}),
    [](const auto& info) { return std::string(info.param.name); });

// For the part-in-hole cases part 0 (with the hole) and part 2 (the small part) matter.
TEST(PartOverlapsNested, PartInAHoleFitsOnlyWhenTheHoleBoxIsLargeEnough)
{
    Layout fits(PartInHole(Rect(60, 60, 140, 140)));
    EXPECT_FALSE(fits.Overlaps(1));
    EXPECT_FALSE(fits.Overlaps(0));
    // A hole whose box is smaller than the part's box: the part cannot sit in it.
    PartsContoursList set = WithHole(Rect(0, 0, 200, 200), {{50, 50}, {150, 50}, {100, 150}});
    set.push_back(TPartContours{Contour(Rect(90, 60, 110, 80))});   // inside the triangular hole
    Layout l(set);
    EXPECT_FALSE(l.Overlaps(1)) << "hole box 100 x 100 is larger than the part's 20 x 20";
    // A diamond whose side corners (60, 80) and (140, 80) reach past the hole into the body.
    set[1][0] = Contour({{100, 60}, {140, 80}, {100, 140}, {60, 80}});
    Layout across(set);
    EXPECT_TRUE(across.Overlaps(1));
}

TEST(PartOverlapsNested, PartOnTheBodyOfAPartWithHoles)
{
    // Inside the outer contour, in no hole: overlaps although no edge crosses.
    PartsContoursList set = WithHole(Rect(0, 0, 300, 300), Rect(200, 200, 250, 250));
    set.push_back(TPartContours{Contour(Rect(50, 50, 100, 100))});
    Layout l(set);
    EXPECT_TRUE(l.Overlaps(1));
}

TEST(PartOverlapsNested, MostlyRectangularPartsOverlapByTheirBoxes)
{
    // Two triangles whose boxes overlap while their contours keep a gap.
    const std::vector<TTocka> lower{{0, 0}, {100, 0}, {0, 100}};
    const std::vector<TTocka> upper{{100, 5}, {100, 100}, {5, 100}};
    Layout l(Set({lower, upper}));
    EXPECT_FALSE(l.Overlaps(0));
    EXPECT_FALSE(l.Overlaps(1));
    (*l.records)[0].isMostlyRectangular = (*l.records)[1].isMostlyRectangular = true;
    EXPECT_TRUE(l.Overlaps(0));
    EXPECT_TRUE(l.Overlaps(1));

    // Box overlap of 1e-6 or less on one axis is not enough.
    Layout thin(Set({lower, Translate(upper, 100 - 5 - 1e-7, 0)}));
    (*thin.records)[0].isMostlyRectangular = (*thin.records)[1].isMostlyRectangular = true;
    EXPECT_EQ(thin.Candidates(0), (TOverlapedRectItems{1}));
    EXPECT_FALSE(thin.Overlaps(0));
    EXPECT_FALSE(thin.Overlaps(1));
    // A part with a hole never takes the box short cut.
    Layout holed(Set({lower, upper}));
    holed.set[1].push_back(Contour(Rect(80, 80, 90, 90)));
    (*holed.records)[0].isMostlyRectangular = (*holed.records)[1].isMostlyRectangular = true;
    EXPECT_FALSE(holed.Overlaps(0));
}

TEST(PartOverlapsNested, CircularPartsOverlapByTheirRadii)
{
    // Diamonds standing in for coarse circles: radius 10 to their first point, centres
    // 17 apart, contours apart.
    const std::vector<TTocka> d1{{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
    const std::vector<TTocka> d2 = Translate(d1, 12, 12);
    Layout l(Set({d1, d2}));
    EXPECT_FALSE(l.Overlaps(0));
    (*l.records)[0].isCircular = (*l.records)[1].isCircular = true;
    EXPECT_TRUE(l.Overlaps(0));
    EXPECT_TRUE(l.Overlaps(1));
}

TEST(PartOverlapsNested, OtherSheetsAndDeletedPartsAreNeverCandidates)
{
    Layout l(Set({Rect(0, 0, 100, 100), Rect(50, 50, 150, 150), Rect(20, 20, 80, 80)}));
    EXPECT_EQ(l.Candidates(0), (TOverlapedRectItems{1, 2}));
    (*l.records)[1].tableID = 4;
    l.input.deletedPatternIndex[2] = 2;
    EXPECT_TRUE(l.Candidates(0).empty());
    EXPECT_FALSE(l.Overlaps(0));
    l.input.currTableID = 4;
    EXPECT_EQ(l.Candidates(1), TOverlapedRectItems{}) << "part 0 is on sheet 0 now";
}

TEST(CollectOverlappedRects, TouchingBoxesCountOnlyWhenAllBoundsMatch)
{
    Layout l(Set({Rect(0, 0, 100, 100), Rect(100, 0, 200, 100), Rect(0, 0, 100.4, 100.3)}));
    EXPECT_EQ(l.Candidates(0), (TOverlapedRectItems{2}));
    // Degenerate boxes that match within 0.5 without overlapping by area.
    Layout flat(Set({{{0, 0}, {100, 0}}, {{0.3, 0.2}, {100.4, 0.2}}}));
    EXPECT_EQ(flat.Candidates(0), (TOverlapedRectItems{1}));
    EXPECT_EQ(flat.Candidates(1), (TOverlapedRectItems{0}));
}

TEST(BoxContainmentPair, ContainedThenContainingAndEqualBoxesGiveTheSecondFirst)
{
    Layout l(Set({Rect(10, 10, 20, 20), Rect(0, 0, 100, 100), Rect(0, 0, 100, 100), Rect(300, 0, 400, 10)}));
    const TContainmentPair ab = BoxContainmentPair(l.set, l.centres, 0, 1);
    EXPECT_EQ(ab.contained, 0);
    EXPECT_EQ(ab.containing, 1);
    const TContainmentPair ba = BoxContainmentPair(l.set, l.centres, 1, 0);
    EXPECT_EQ(ba.contained, 0);
    EXPECT_EQ(ba.containing, 1);
    const TContainmentPair eq = BoxContainmentPair(l.set, l.centres, 1, 2);
    EXPECT_EQ(eq.contained, 2);
    EXPECT_EQ(eq.containing, 1);
    const TContainmentPair none = BoxContainmentPair(l.set, l.centres, 0, 3);
    EXPECT_EQ(none.contained, -1);
    EXPECT_EQ(none.containing, -1);
    EXPECT_EQ(BoxContainmentPair(l.set, l.centres, 0, 9).contained, -1);
}

TEST(PartBodyTests, HolesAreNotBodyAndEdgesOfHolesCross)
{
    PartsContoursList set = WithHole(Rect(0, 0, 200, 200), Rect(50, 50, 150, 150));
    set.push_back(TPartContours{Contour(Rect(140, 60, 160, 80))});   // across the hole's right side
    set.push_back(TPartContours{Contour(Rect(60, 60, 80, 80))});     // in the hole
    EXPECT_TRUE(PointInPartBody(set, 0, 20, 20));
    EXPECT_FALSE(PointInPartBody(set, 0, 100, 100));
    EXPECT_FALSE(PointInPartBody(set, 0, 300, 100));
    EXPECT_TRUE(PartsEdgesCross(set, 0, 1));
    EXPECT_TRUE(PartsEdgesCross(set, 1, 0));
    EXPECT_FALSE(PartsEdgesCross(set, 0, 2));
    EXPECT_TRUE(PartPointInsideOther(set, 1, 0));
    EXPECT_FALSE(PartPointInsideOther(set, 2, 0));
    EXPECT_FALSE(PartsEdgesCross(set, 0, 7));
    EXPECT_FALSE(PointInPartBody(set, -1, 0, 0));
}

TEST(PartOverlapsNested, MissingPartDoesNotOverlap)
{
    Layout l(Set({Rect(0, 0, 100, 100)}));
    l.set.push_back(TPartContours{nullptr});
    EXPECT_FALSE(l.Overlaps(1));
    EXPECT_FALSE(l.Overlaps(2));
    EXPECT_FALSE(l.Overlaps(-1));
    EXPECT_FALSE(l.Overlaps(0));
}

} // namespace

namespace {

// The edge test against a plain all-pairs loop over every contour, on random contours with
// small integer coordinates (many touching and collinear edges).
TEST(PartsEdgesCross, AgreesWithTheAllPairsLoop)
{
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> coord(0, 12);
    auto randomContour = [&](int n) {
        std::vector<TTocka> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back({static_cast<double>(coord(gen)), static_cast<double>(coord(gen))});
        return Contour(pts);
    };
    int crossings = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        PartsContoursList set(2);
        for (auto& part : set)
            for (int k = 0; k < 1 + trial % 3; ++k)
                part.push_back(randomContour(2 + (trial + k) % 4));
        bool expected = false;
        for (const PContour& p : set[0])
            for (const PContour& q : set[1])
                for (int i = 0; i < p->Count(); ++i)
                    for (int j = 0; j < q->Count(); ++j)
                        expected = expected || EdgesCross((*p)[i], (*p)[(i + 1) % p->Count()], (*q)[j],
                                                          (*q)[(j + 1) % q->Count()]);
        crossings += expected ? 1 : 0;
        ASSERT_EQ(PartsEdgesCross(set, 0, 1), expected) << "trial " << trial;
        ASSERT_EQ(PartsEdgesCross(set, 1, 0), expected) << "trial " << trial << " swapped";
    }
    EXPECT_GT(crossings, 100);
    EXPECT_LT(crossings, 1900);
}

} // namespace

namespace {

// For plain axis-aligned rectangles the rule chain answers exactly "the interiors meet",
// from either side: touching sides and corners never overlap.
TEST(PartOverlapsNested, RectanglesOverlapExactlyWhenTheirInteriorsMeet)
{
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> coord(0, 12);
    int overlaps = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        int r[2][4];
        for (auto& q : r) {
            int x0 = coord(gen), x1 = coord(gen), y0 = coord(gen), y1 = coord(gen);
            if (x0 == x1)
                ++x1;
            if (y0 == y1)
                ++y1;
            q[0] = std::min(x0, x1);
            q[1] = std::min(y0, y1);
            q[2] = std::max(x0, x1);
            q[3] = std::max(y0, y1);
        }
        Layout l(Set({Rect(r[0][0], r[0][1], r[0][2], r[0][3]), Rect(r[1][0], r[1][1], r[1][2], r[1][3])}));
        const bool expected = r[0][0] < r[1][2] && r[1][0] < r[0][2] && r[0][1] < r[1][3] && r[1][1] < r[0][3];
        overlaps += expected ? 1 : 0;
        ASSERT_EQ(l.Overlaps(0), expected) << "trial " << trial;
        ASSERT_EQ(l.Overlaps(1), expected) << "trial " << trial << " from the other side";
    }
    EXPECT_GT(overlaps, 300);
    EXPECT_LT(overlaps, 2700);
}

} // namespace
