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

// A part of many vertices (PartPointInsideOther then indexes the other part's contours)
// against the plain per-vertex loop of PointInPartBody, on random contours with small
// integer coordinates: many vertices at the height of an edge end or on an edge.
TEST(PartPointInsideOther, ManyVerticesAgreeWithThePerVertexLoop)
{
    std::mt19937 gen(23);
    auto randomContour = [&](int n, int lo, int hi) {
        std::uniform_int_distribution<int> coord(lo, hi);
        std::vector<TTocka> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back({static_cast<double>(coord(gen)), static_cast<double>(coord(gen))});
        return Contour(pts);
    };
    int inside = 0;
    constexpr int kTrials = 400;
    for (int trial = 0; trial < kTrials; ++trial) {
        PartsContoursList set(2);
        set[0].push_back(randomContour(64 + trial % 40, 0, 40));
        set[1].push_back(randomContour(20 + trial % 30, 0, 12));
        for (int h = 0; h < trial % 3; ++h)
            set[1].push_back(randomContour(3 + trial % 40, 2, 10));
        bool expected = false;
        for (const VLTTocka& v : *set[0][0])
            expected = expected || PointInPartBody(set, 1, v.X, v.Y);
        inside += expected ? 1 : 0;
        ASSERT_EQ(PartPointInsideOther(set, 0, 1), expected) << "trial " << trial;
    }
    EXPECT_GT(inside, kTrials / 10);
    EXPECT_LT(inside, kTrials - kTrials / 20);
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

namespace {

// The box pass against a plain scan over every slot written here, on random layouts where
// touching sides, equal boxes, boxes within the 0.5 match of each other, flat and point
// boxes, missing and deleted slots, outer contours without points, other sheets' parts and
// parts parked far off the sheet are common. The same answers are asked of the cached form
// while parts move, turn into other shapes and get new contour objects, each change
// reported to the cache.
struct BoxPassCase {
    const char* name;
    unsigned seed;
    int slots;
    double step;        // coordinates are multiples of step
    int cells;          // ... from 0 to cells steps
    int flatPercent;    // boxes flat in one direction (or a point)
    int farPercent;     // parts parked far off the sheet
};

struct PlainBox {
    double minX, minY, maxX, maxY;
};

// The searches start at +-kEngineSearchStart, as PartBoundingBox's do: an outer contour
// without points has a box with its sides swapped.
PlainBox PlainBoxOf(const TContour& c)
{
    PlainBox b{kEngineSearchStart, kEngineSearchStart, -kEngineSearchStart, -kEngineSearchStart};
    for (const TTocka& p : c) {
        b.minX = std::min(b.minX, p.X);
        b.minY = std::min(b.minY, p.Y);
        b.maxX = std::max(b.maxX, p.X);
        b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

bool PlainEncloses(const PlainBox& o, const PlainBox& i)
{
    return o.minX <= i.minX && o.minY <= i.minY && o.maxX >= i.maxX && o.maxY >= i.maxY;
}

// The crossing-number rule on a box: the left and top sides are inside, the right and
// bottom sides outside; a flat box holds no point.
bool PlainHolds(const PlainBox& b, const TTocka& p)
{
    return b.minX <= p.X && p.X < b.maxX && b.minY < p.Y && p.Y <= b.maxY;
}

TOverlapedRectItems PlainScan(const Layout& l, int p)
{
    TOverlapedRectItems out;
    if (p < 0 || static_cast<size_t>(p) >= l.set.size() || l.set[static_cast<size_t>(p)].empty() ||
        !l.set[static_cast<size_t>(p)][0])
        return out;
    const PlainBox P = PlainBoxOf(*l.set[static_cast<size_t>(p)][0]);
    const TTocka cP = l.centres[static_cast<size_t>(p)];
    for (int i = 0; i < static_cast<int>(l.set.size()); ++i) {
        const TPartContours& part = l.set[static_cast<size_t>(i)];
        if (i == p || part.empty() || !part[0] || l.input.deletedPatternIndex[static_cast<size_t>(i)] != -1 ||
            (*l.records)[static_cast<size_t>(i)].tableID != l.input.currTableID)
            continue;
        const PlainBox I = PlainBoxOf(*part[0]);
        const TTocka cI = l.centres[static_cast<size_t>(i)];
        const bool byArea = I.minX < P.maxX && P.minX < I.maxX && I.minY < P.maxY && P.minY < I.maxY;
        const bool match = std::fabs(I.minX - P.minX) <= 0.5 && std::fabs(I.minY - P.minY) <= 0.5 &&
                           std::fabs(I.maxX - P.maxX) <= 0.5 && std::fabs(I.maxY - P.maxY) <= 0.5;
        const bool held = (PlainEncloses(P, I) && PlainHolds(P, cI)) || (PlainEncloses(I, P) && PlainHolds(I, cP));
        if (byArea || match || held)
            out.push_back(i);
    }
    return out;
}

class BoxPassTest : public ::testing::TestWithParam<BoxPassCase> {
protected:
    std::mt19937 gen{GetParam().seed};

    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }
    double Coord() { return GetParam().step * Roll(GetParam().cells + 1); }

    // A part whose box is random (flat or a point now and then), drawn as a quadrilateral
    // touching all four sides of its box, so that its box is not its outline.
    std::vector<TTocka> RandomPart()
    {
        double x0 = Coord(), x1 = Coord(), y0 = Coord(), y1 = Coord();
        if (Roll(100) < GetParam().flatPercent) {
            const int k = Roll(3);   // 0: upright, 1: level, 2: a point
            if (k != 1)
                x1 = x0;
            if (k != 0)
                y1 = y0;
        }
        if (Roll(100) < GetParam().farPercent) {
            const double away = Roll(2) ? -5000.0 : 9000.0;
            x0 += away, x1 += away, y0 -= 3000.0, y1 -= 3000.0;
        }
        const double lx = std::min(x0, x1), hx = std::max(x0, x1), ly = std::min(y0, y1), hy = std::max(y0, y1);
        const double mx = lx + (hx - lx) * 0.25 * (1 + Roll(3)), my = ly + (hy - ly) * 0.25 * (1 + Roll(3));
        return {{mx, ly}, {hx, my}, {lx + hx - mx, hy}, {lx, ly + hy - my}};
    }

    // An outline change nobody reports: 0 moved in place, 1 another contour object (or back
    // from having none), 2 redrawn in place with another point count, 3 parked far off the
    // sheet or brought back from there, 4 the outer contour or all contours gone.
    void ChangeOutline(TPartContours& part, int kind)
    {
        const bool outer = !part.empty() && part[0];
        switch (kind) {
        case 0:
            if (outer) {
                const double dx = Coord() - Coord(), dy = Coord() - Coord();
                for (TTocka& v : *part[0])
                    v.X += dx, v.Y += dy;
            }
            break;
        case 1:
            if (!part.empty())
                part[0] = Contour(RandomPart());
            else
                part.push_back(Contour(RandomPart()));
            break;
        case 2:
            if (outer) {
                std::vector<TTocka> pts = RandomPart();
                if (part[0]->Count() == 4)
                    pts.push_back(pts.front());
                part[0]->Points() = pts;
            }
            break;
        case 3:
            if (outer && part[0]->Count() > 0) {
                const double dx = part[0]->First().X < -1000.0 ? 20000.0 : -20000.0;
                for (TTocka& v : *part[0])
                    v.X += dx;
            }
            break;
        default:
            if (Roll(2) && !part.empty())
                part[0] = nullptr;
            else
                part.clear();
            break;
        }
    }

    // Centres at the box centre, or on a corner or side of the box now and then.
    void PlaceCentre(Layout& l, int i)
    {
        const TPartContours& part = l.set[static_cast<size_t>(i)];
        if (part.empty() || !part[0])
            return;
        const PlainBox b = PlainBoxOf(*part[0]);
        const double xs[3] = {b.minX, (b.minX + b.maxX) / 2, b.maxX};
        const double ys[3] = {b.minY, (b.minY + b.maxY) / 2, b.maxY};
        l.centres[static_cast<size_t>(i)] = Roll(3) ? TTocka{xs[1], ys[1]} : TTocka{xs[Roll(3)], ys[Roll(3)]};
    }

    Layout RandomLayout()
    {
        PartsContoursList set;
        for (int i = 0; i < GetParam().slots; ++i)
            set.push_back(TPartContours{Contour(RandomPart())});
        Layout l(set);
        for (int i = 0; i < GetParam().slots; ++i) {
            const size_t s = static_cast<size_t>(i);
            switch (Roll(12)) {
            case 0: l.set[s].clear(); break;                          // no contours at all
            case 1: l.set[s][0] = nullptr; break;                     // no outer contour
            case 2: l.input.deletedPatternIndex[s] = 3; break;        // deleted
            case 3: (*l.records)[s].tableID = 2; break;               // on another sheet
            case 4: l.set[s].push_back(Contour(RandomPart())); break; // with an inner contour
            case 5: l.set[s][0] = Contour({}); break;                 // an outer contour without points
            default: break;
            }
            PlaceCentre(l, i);
        }
        return l;
    }
};

TEST_P(BoxPassTest, FindsWhatAPlainScanFinds)
{
    int found = 0;
    for (int round = 0; round < 40; ++round) {
        Layout l = RandomLayout();
        for (int p = -1; p <= GetParam().slots; ++p) {
            const TOverlapedRectItems expected = PlainScan(l, p);
            found += static_cast<int>(expected.size());
            ASSERT_EQ(l.Candidates(p), expected) << "round " << round << " part " << p;
            ASSERT_EQ(CollectOverlappedRects(l.input, l.set, l.centres,
                                             [&l](int i) { return (*l.records)[static_cast<size_t>(i)].tableID; }, p),
                      expected)
                << "round " << round << " part " << p << " by sheet ids";
        }
    }
    EXPECT_GT(found, 40 * GetParam().slots / 2) << "the layouts should give candidates";
}

TEST_P(BoxPassTest, CachedBoxesFollowEveryChange)
{
    const int slots = GetParam().slots;
    for (int round = 0; round < 8; ++round) {
        Layout l = RandomLayout();
        TPartBoxCache cache;
        for (int change = 0; change < 50; ++change) {
            for (int p = -1; p <= slots; ++p)
                ASSERT_EQ(CollectOverlappedRects(l.input, l.set, l.centres, *l.records, cache, p), PlainScan(l, p))
                    << "round " << round << " change " << change << " part " << p;
            const int q = Roll(slots);
            ASSERT_EQ(PartOverlapsNested(l.input, l.set, l.centres, *l.records, cache, q), l.Overlaps(q))
                << "round " << round << " change " << change << " part " << q;

            const int i = Roll(slots);
            TPartContours& part = l.set[static_cast<size_t>(i)];
            const bool outer = !part.empty() && part[0];
            switch (Roll(4)) {
            case 0:   // moved in place, reported
                if (outer) {
                    const double dx = Coord() - Coord(), dy = Coord() - Coord();
                    for (TTocka& v : *part[0])
                        v.X += dx, v.Y += dy;
                    cache.Forget(i);
                }
                break;
            case 1:   // another contour object, reported
                if (!part.empty()) {
                    part[0] = Contour(RandomPart());
                    cache.Forget(i);
                }
                break;
            case 2:   // redrawn in place with another point count, reported
                if (outer) {
                    std::vector<TTocka> pts = RandomPart();
                    if (part[0]->Count() == 4)
                        pts.push_back(pts.front());
                    part[0]->Points() = pts;
                    cache.Forget(i);
                }
                break;
            default:   // to another sheet or back
                (*l.records)[static_cast<size_t>(i)].tableID ^= 2;
                break;
            }
            PlaceCentre(l, i);
        }
    }
}

// The indexed form visits only the slots near the tested part: the same candidates in the
// same order as the plain scan, and the same answers as the forms that visit every slot,
// while parts move in place, get new contour objects or other point counts, lose their
// outer contour or all their contours, are parked far off and come back, or change sheets;
// every contour change is reported, and a burst of unreported ones is followed by
// ForgetAll.
TEST_P(BoxPassTest, IndexedBoxesFollowEveryReportedChange)
{
    const int slots = GetParam().slots;
    for (int round = 0; round < 8; ++round) {
        Layout l = RandomLayout();
        TIndexedPartBoxes boxes;
        TPartBoxCache cache;
        for (int change = 0; change < 60; ++change) {
            for (int p = -1; p <= slots; ++p)
                ASSERT_EQ(CollectOverlappedRects(l.input, l.set, l.centres, *l.records, boxes, p), PlainScan(l, p))
                    << "round " << round << " change " << change << " part " << p;
            const int q = Roll(slots);
            ASSERT_EQ(PartOverlapsNested(l.input, l.set, l.centres, *l.records, boxes, q), l.Overlaps(q))
                << "round " << round << " change " << change << " part " << q;
            ASSERT_EQ(PartInAHoleOfNested(l.input, l.set, l.centres, *l.records, boxes, q),
                      PartInAHoleOfNested(l.input, l.set, l.centres, *l.records, cache, q))
                << "round " << round << " change " << change << " part " << q;

            const int i = Roll(slots);
            const int kind = Roll(7);
            switch (kind) {
            case 5:   // several parts moved unreported, then every box forgotten
                for (int k = 0; k < 3; ++k) {
                    TPartContours& other = l.set[static_cast<size_t>(Roll(slots))];
                    if (!other.empty() && other[0])
                        for (TTocka& v : *other[0])
                            v.Y += 2.0 * GetParam().step;
                }
                boxes.ForgetAll();
                cache.ForgetAll();
                break;
            case 6:   // to another sheet or back: no contour change
                (*l.records)[static_cast<size_t>(i)].tableID ^= 2;
                break;
            default:
                ChangeOutline(l.set[static_cast<size_t>(i)], kind);
                break;
            }
            boxes.Forget(i);
            cache.Forget(i);
            PlaceCentre(l, i);
        }
    }
}

// Brought up to date by Resync, the index needs no report of the changes made before: the
// same candidates as the plain scan after parts moved in place, got new contour objects or
// other point counts, lost their outer contour, were parked far off and came back, none of
// it reported; a move reported between two Resyncs is taken as well.
TEST_P(BoxPassTest, ResyncedBoxesFollowUnreportedChanges)
{
    const int slots = GetParam().slots;
    for (int round = 0; round < 8; ++round) {
        Layout l = RandomLayout();
        TIndexedPartBoxes boxes;
        for (int change = 0; change < 60; ++change) {
            boxes.Resync(l.set);
            for (int p = -1; p <= slots; ++p)
                ASSERT_EQ(CollectOverlappedRects(l.input, l.set, l.centres, *l.records, boxes, p), PlainScan(l, p))
                    << "round " << round << " change " << change << " part " << p;
            // A move reported after the Resync.
            const int q = Roll(slots);
            if (!l.set[static_cast<size_t>(q)].empty() && l.set[static_cast<size_t>(q)][0]) {
                for (TTocka& v : *l.set[static_cast<size_t>(q)][0])
                    v.Y += GetParam().step;
                PlaceCentre(l, q);
                boxes.Forget(q);
                for (int p = -1; p <= slots; ++p)
                    ASSERT_EQ(CollectOverlappedRects(l.input, l.set, l.centres, *l.records, boxes, p),
                              PlainScan(l, p))
                        << "round " << round << " change " << change << " part " << p << " after moving " << q;
            }
            // Changes nobody reports.
            for (int k = 0; k < 3; ++k) {
                const int i = Roll(slots);
                ChangeOutline(l.set[static_cast<size_t>(i)], Roll(5));
                PlaceCentre(l, i);
            }
        }
    }
}

// The index follows one set: seen with another number of slots, every slot is measured
// again without being reported.
TEST(TIndexedPartBoxes, ASetOfAnotherSizeIsMeasuredAnew)
{
    PartsContoursList set = Set({Rect(0, 0, 10, 10), Rect(100, 100, 110, 110)});
    TIndexedPartBoxes boxes;
    const TIndexedPartBoxes::TBox probe{5, 5, 6, 6};
    boxes.Refresh(set);
    EXPECT_EQ(boxes.Near(probe), (std::vector<int>{0}));
    set.push_back(TPartContours{Contour(Rect(2, 2, 8, 8))});
    boxes.Refresh(set);
    EXPECT_EQ(boxes.Near(probe), (std::vector<int>{0, 2}));
    set.erase(set.begin());
    boxes.Refresh(set);
    EXPECT_EQ(boxes.Near(probe), (std::vector<int>{1}));
}

TEST(TPartBoxCache, ForgetOutsideTheSlotsAndForgetAllAreHarmless)
{
    Layout l(Set({Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)}));
    TPartBoxCache cache;
    cache.Forget(-1);
    cache.Forget(7);
    EXPECT_EQ(CollectOverlappedRects(l.input, l.set, l.centres, *l.records, cache, 0), (TOverlapedRectItems{1}));
    // The safeguard: an outer contour swapped for another object (the old one still held,
    // so its address is not reused) or given another point count is measured again.
    const PContour held = l.set[1][0];
    l.set[1][0] = Contour(Rect(50, 50, 60, 60));
    EXPECT_TRUE(CollectOverlappedRects(l.input, l.set, l.centres, *l.records, cache, 0).empty());
    l.set[1][0]->Points() = {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}};
    EXPECT_EQ(CollectOverlappedRects(l.input, l.set, l.centres, *l.records, cache, 0), (TOverlapedRectItems{1}));
    for (TTocka& v : *l.set[1][0])
        v.X += 100;
    cache.ForgetAll();
    EXPECT_TRUE(CollectOverlappedRects(l.input, l.set, l.centres, *l.records, cache, 0).empty());
    cache.Forget(5);
    EXPECT_FALSE(PartOverlapsNested(l.input, l.set, l.centres, *l.records, cache, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Overlap, BoxPassTest,
    ::testing::Values(BoxPassCase{"SmallGridManyTouches", 3, 24, 1.0, 6, 10, 0},
                      BoxPassCase{"QuarterStepsAroundTheMatchTolerance", 4, 24, 0.25, 12, 10, 0},
                      BoxPassCase{"FlatAndPointBoxes", 5, 20, 1.0, 5, 60, 0},
                      BoxPassCase{"PartsParkedOffTheSheet", 6, 30, 10.0, 8, 10, 40}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
