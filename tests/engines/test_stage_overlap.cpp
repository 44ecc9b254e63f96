// The overlap test of the stage nesting (engines 4 and 1).
#include "EngineTestShapes.h"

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

} // namespace
