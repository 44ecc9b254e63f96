// The overlap test of the stage nesting (engines 4 and 1).
#include "EngineTestShapes.h"
#include "LayoutChecker.h"

#include <gtest/gtest.h>

#include <functional>

using namespace shapes;

namespace {

struct StageLayout {
    explicit StageLayout(const PartsContoursList& s) : set(s), input(Input(s.size()))
    {
        Centres(set, centres);
    }
    bool Overlaps(int p) const { return stage::PartOverlapsNested(input, set, centres, *records, p); }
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

// Part 0: a ring (outer radius 200, hole radius 150); part 1: a disc of radius r at (cx, cy).
PartsContoursList DiscAndRing(double cx, double cy, double r)
{
    PartsContoursList set = WithHole(Circle(500, 500, 200, 72), Circle(500, 500, 150, 72));
    set.push_back(TPartContours{Contour(Circle(cx, cy, r, 36))});
    return set;
}

PartsContoursList FrameAnd(const std::vector<TTocka>& part)
{
    PartsContoursList set = WithHole(Rect(0, 0, 300, 300), Rect(50, 50, 250, 250));
    set.push_back(TPartContours{Contour(part)});
    return set;
}

void BothMostlyRectangular(StageLayout& l)
{
    (*l.records)[0].isMostlyRectangular = (*l.records)[1].isMostlyRectangular = true;
}
void BothCircular(StageLayout& l) { (*l.records)[0].isCircular = (*l.records)[1].isCircular = true; }
void OnAnotherSheet(StageLayout& l) { (*l.records)[0].tableID = 4; }
void NotTakingPart(StageLayout& l) { l.input.deletedPatternIndex[0] = 0; }

struct StageOverlapCase {
    const char* name;
    PartsContoursList set;
    std::function<void(StageLayout&)> setUp;
    int tested;
    bool overlap;
};

class StageOverlapTest : public ::testing::TestWithParam<StageOverlapCase> {};

TEST_P(StageOverlapTest, Answers)
{
    const StageOverlapCase& c = GetParam();
    StageLayout l(c.set);
    if (c.setUp)
        c.setUp(l);
    EXPECT_EQ(l.Overlaps(c.tested), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StageOverlapTest,
    ::testing::Values(
        StageOverlapCase{"Apart", Set({Rect(0, 0, 100, 100), Rect(300, 0, 400, 100)}), nullptr, 0, false},
        StageOverlapCase{"EdgesCross", Set({Rect(0, 0, 100, 100), Rect(50, 50, 150, 150)}), nullptr, 0, true},
        StageOverlapCase{"TouchingBoxesMostlyRectangular", Set({Rect(0, 0, 100, 100), Rect(100, 0, 200, 100)}),
                         BothMostlyRectangular, 0, false},
        StageOverlapCase{"BoxesOverlapBy1e-5", Set({Rect(0, 0, 100, 100), Rect(100 - 1e-5, 0, 200, 100)}),
                         BothMostlyRectangular, 0, true},
        StageOverlapCase{"BoxesOverlapBy1e-7", Set({Rect(0, 0, 100, 100), Rect(100 - 1e-7, 0, 200, 100)}),
                         BothMostlyRectangular, 0, false},
        StageOverlapCase{"TouchingBoxesPlain", Set({Rect(0, 0, 100, 100), Rect(100, 0, 200, 100)}), nullptr, 0, false},
        StageOverlapCase{"TouchingBoxesPlainOtherSide", Set({Rect(0, 0, 100, 100), Rect(100, 0, 200, 100)}), nullptr,
                         1, false},
        StageOverlapCase{"DiscInRingTestedDisc", DiscAndRing(500, 500, 100), BothCircular, 1, false},
        StageOverlapCase{"DiscInRingTestedRing", DiscAndRing(500, 500, 100), BothCircular, 0, false},
        StageOverlapCase{"DiscOnRingBody", DiscAndRing(500, 680, 40), BothCircular, 1, true},
        StageOverlapCase{"PartInFrameHole", FrameAnd(Rect(100, 100, 200, 200)), nullptr, 1, false},
        StageOverlapCase{"FrameAroundPartInHole", FrameAnd(Rect(100, 100, 200, 200)), nullptr, 0, false},
        StageOverlapCase{"PartAcrossFrameHoleEdge", FrameAnd(Rect(20, 100, 120, 200)), nullptr, 1, true},
        StageOverlapCase{"PartOnFrameBody", FrameAnd(Rect(5, 5, 40, 40)), nullptr, 1, true},
        StageOverlapCase{"SmallPartTestedUnderLarge", Set({Rect(0, 0, 400, 400), Rect(100, 100, 150, 150)}), nullptr,
                         1, true},
        // The mended direction: the large part slid over a nested small one, no edge crosses.
        StageOverlapCase{"LargePartTestedOverSmall", Set({Rect(0, 0, 400, 400), Rect(100, 100, 150, 150)}), nullptr,
                         0, true},
        StageOverlapCase{"LargeConcavePartOverSmall",
                         Set({{{0, 0}, {400, 0}, {400, 400}, {200, 300}, {0, 400}}, Rect(100, 100, 150, 150)}),
                         nullptr, 0, true},
        StageOverlapCase{"PartOnAnotherSheet", Set({Rect(0, 0, 100, 100), Rect(50, 50, 150, 150)}), OnAnotherSheet, 1,
                         false},
        StageOverlapCase{"PartNotTakingPart", Set({Rect(0, 0, 100, 100), Rect(50, 50, 150, 150)}), NotTakingPart, 1,
                         false},
        StageOverlapCase{"MissingPart", Set({Rect(0, 0, 100, 100)}), nullptr, 3, false},
        StageOverlapCase{"NegativeIndex", Set({Rect(0, 0, 100, 100)}), nullptr, -1, false}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == '-')
                ch = 'm';
        return n;
    });

TEST(StageOverlap, PartWithoutOuterContourAndEmptySet)
{
    PartsContoursList set = Set({Rect(0, 0, 100, 100), Rect(50, 50, 150, 150)});
    set[1].clear();
    StageLayout l(set);
    EXPECT_FALSE(l.Overlaps(1));
    StageLayout empty(PartsContoursList{});
    EXPECT_FALSE(empty.Overlaps(0));
}

// --- parts lying on one another, touching, or one inside the other --------------------
// No shape flag is set, so only the edge scan and the exact check decide. Each case is
// answered both ways (each part tested against the other) and by GEOS through the layout
// checker, which shares no code with the engines.

std::vector<TTocka> Plate(double x, double y) { return Rect(x, y, x + 300, y + 200); }
std::vector<TTocka> PlateHole(double x, double y) { return Rect(x + 100, y + 70, x + 200, y + 130); }

PartsContoursList Parts(const std::vector<std::vector<std::vector<TTocka>>>& parts)
{
    PartsContoursList set;
    for (const auto& contours : parts) {
        TPartContours part;
        for (const auto& c : contours)
            part.push_back(Contour(c));
        set.push_back(std::move(part));
    }
    return set;
}

PartsContoursList TwoPlates(double dx, double dy)
{
    return Parts({{Plate(10, 10), PlateHole(10, 10)}, {Plate(10 + dx, 10 + dy), PlateHole(10 + dx, 10 + dy)}});
}

std::vector<TTocka> Diamond(double cx, double cy) { return {{cx, cy - 80}, {cx + 50, cy}, {cx, cy + 80}, {cx - 50, cy}}; }

struct RegionCase {
    const char* name;
    PartsContoursList set;   // two parts
    bool overlap;            // GEOS's answer, and the stage test's unless contactRule is set
    // Contact that the rules count as overlap although no area is shared (GEOS: none): a
    // cautious answer, which costs a placement and never lets parts overlap.
    const char* contactRule = nullptr;
};

class StageOverlapRegions : public ::testing::TestWithParam<RegionCase> {};

TEST_P(StageOverlapRegions, BothWaysAndAsGeosSeesIt)
{
    const RegionCase& c = GetParam();
    TLayout layout = LayoutOfPartSet(c.set, 5000, 5000);
    ASSERT_EQ(layout.parts.size(), 2u);
    EXPECT_EQ(CheckLayout(layout).overlaps.empty(), !c.overlap) << "GEOS disagrees with the table";
    StageLayout l(c.set);
    const bool stage = c.overlap || c.contactRule;
    EXPECT_EQ(l.Overlaps(0) || l.Overlaps(1), stage) << (c.contactRule ? c.contactRule : "");
    if (!c.contactRule) {
        EXPECT_EQ(l.Overlaps(0), stage) << "first part tested";
        EXPECT_EQ(l.Overlaps(1), stage) << "second part tested";
    }
}

// An L of 300 x 300 with arms 100 wide: its centre lies outside its body.
std::vector<TTocka> BigL() { return {{10, 10}, {310, 10}, {310, 110}, {110, 110}, {110, 310}, {10, 310}}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, StageOverlapRegions,
    ::testing::Values(
        RegionCase{"StackedEqualPlatesWithHoles", TwoPlates(0, 0), true},
        RegionCase{"PlatesWithHolesShiftedBy0_001", TwoPlates(0.001, 0), true},
        RegionCase{"PlatesWithHolesShiftedUpBy0_001", TwoPlates(0, 0.001), true},
        RegionCase{"PlatesWithHolesOverlapByHalf", TwoPlates(150, 0), true},
        RegionCase{"PlatesWithHolesTouchingEdgeToEdge", TwoPlates(300, 0), false},
        RegionCase{"PlatesWithHolesTouchingAlongPartOfAnEdge", TwoPlates(300, 120), false},
        RegionCase{"PlatesWithHolesTouchingAtACorner", TwoPlates(300, 200), false},
        RegionCase{"StackedEqualRectangles", Parts({{Rect(10, 10, 110, 110)}, {Rect(10, 10, 110, 110)}}), true},
        RegionCase{"RectanglesShiftedBy0_001",
                   Parts({{Rect(10, 10, 110, 110)}, {Rect(10.001, 10, 110.001, 110)}}), true},
        RegionCase{"RectanglesOfOneHeightOverlapByHalf",
                   Parts({{Rect(10, 10, 210, 110)}, {Rect(110, 10, 310, 110)}}), true},
        RegionCase{"RectanglesTouchingEdgeToEdge", Parts({{Rect(10, 10, 110, 110)}, {Rect(110, 10, 210, 110)}}),
                   false},
        RegionCase{"RectanglesTouchingAlongHalfAnEdge",
                   Parts({{Rect(10, 10, 110, 110)}, {Rect(110, 60, 210, 160)}}), false},
        RegionCase{"StackedEqualDiamonds", Parts({{Diamond(200, 200)}, {Diamond(200, 200)}}), true},
        RegionCase{"DiamondsTouchingAtAVertex", Parts({{Diamond(200, 200)}, {Diamond(300, 200)}}), false},
        RegionCase{"SmallPartInAHole", Parts({{Plate(10, 10), PlateHole(10, 10)}, {Rect(130, 90, 190, 130)}}),
                   false},
        RegionCase{"SmallPartFillingAHoleExactly", Parts({{Plate(10, 10), PlateHole(10, 10)}, {PlateHole(10, 10)}}),
                   false, "the part's first point lies on the hole's outline, so no hole holds it"},
        RegionCase{"SmallPartInAHoleTouchingItsEdge",
                   Parts({{Plate(10, 10), PlateHole(10, 10)}, {Rect(110, 80, 150, 120)}}), false,
                   "the part's first point lies on the hole's outline, so no hole holds it"},
        RegionCase{"SmallPartInAHoleTouchingItsRightEdge",
                   Parts({{Plate(10, 10), PlateHole(10, 10)}, {Rect(150, 100, 210, 120)}}), false},
        RegionCase{"SmallPartAcrossAHoleEdge",
                   Parts({{Plate(10, 10), PlateHole(10, 10)}, {Rect(100, 90, 150, 120)}}), true},
        RegionCase{"PartWhollyInsideAnArmOfAnL", Parts({{BigL()}, {Rect(30, 200, 90, 280)}}), true},
        RegionCase{"PartInTheNotchOfAnL", Parts({{BigL()}, {Rect(160, 160, 260, 260)}}), false},
        RegionCase{"PartInTheNotchOfAnLTouchingBothArms", Parts({{BigL()}, {Rect(110, 110, 210, 210)}}), false,
                   "the edge scan counts an end on the other edge's line as the side >= 0"},
        RegionCase{"PartInsideAnLAlongItsOuterEdge", Parts({{BigL()}, {Rect(10, 150, 60, 250)}}), true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// --- the contact rule wherever the contours start ---------------------------------------
// A many-sided part whose lowest vertex lies on the top side of a plate (that side cut into
// 37 edges, the vertex inside one of them; a tab at the plate's left end makes the boxes
// overlap, so the plate is a candidate): no area is shared, but the edge scan counts the
// vertex on the other's edge line as a crossing, so the test answers "overlaps". It must
// do so whichever point each contour starts at, so that the touching edges fall at every
// place in the order of the edges.

std::vector<TTocka> Rotated(const std::vector<TTocka>& pts, size_t start)
{
    std::vector<TTocka> out(pts.begin() + static_cast<std::ptrdiff_t>(start), pts.end());
    out.insert(out.end(), pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(start));
    out.push_back(out.front());   // closed, as kerf outlines are
    return out;
}

TEST(StageOverlap, VertexOnAnEdgeCountsAsContactWhereverTheContoursStart)
{
    std::vector<TTocka> part{{200, 300}};   // the touching vertex, then 39 points above it
    for (int k = 1; k < 40; ++k) {
        const double a = (-90.0 + 9.0 * k) * std::numbers::pi / 180.0;
        part.push_back({200 + 100 * std::cos(a), 400 + 100 * std::sin(a)});
    }
    std::vector<TTocka> plate{{0, 0}, {400, 0}};
    for (int k = 0; k <= 37; ++k)
        plate.push_back({400 - 340.0 * k / 37, 300});
    plate.push_back({60, 340});
    plate.push_back({0, 340});
    for (size_t s = 0; s < part.size(); ++s)
        for (size_t t = 0; t < plate.size(); ++t) {
            const PartsContoursList set = Parts({{Rotated(part, s)}, {Rotated(plate, t)}});
            StageLayout l(set);
            ASSERT_TRUE(l.Overlaps(0)) << "part starting at " << s << ", plate at " << t;
            ASSERT_TRUE(l.Overlaps(1)) << "part starting at " << s << ", plate at " << t;
        }
    const TLayout layout = LayoutOfPartSet(Parts({{Rotated(part, 0)}, {Rotated(plate, 0)}}), 5000, 5000);
    EXPECT_TRUE(CheckLayout(layout).overlaps.empty()) << "GEOS sees them touch";
}
