// The MatrixField candidate field: counts and last points per keep mode, hole centres,
// markers, strip thinning, and bounded grids for degenerate sizes.
#include "Stage41Fixture.h"

#include "engines/vlt41/CandidateField.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace stage41test;

namespace {

int ValidCount(const TockePatternsLayouts& pts)
{
    return static_cast<int>(std::count_if(pts.begin(), pts.end(), [](const TTocka& p) { return p.X >= 0 && p.Y >= 0; }));
}

// Part 0 (300 x 200, parked left of the sheet) is to be placed; further parts as given.
struct FieldStage : Stage {
    explicit FieldStage(PartsContoursList more = {}, double W = 3000, double H = 1500)
        : Stage(Build(std::move(more)), W, H)
    {
    }
    static PartsContoursList Build(PartsContoursList more)
    {
        PartsContoursList set{PartOf(Rect(-1000, -1000, -700, -800))};
        for (auto& p : more)
            set.push_back(std::move(p));
        return set;
    }
    TFieldResult Build(TFieldKeepMode mode, const TockePatternsLayouts* kept = nullptr,
                       TPlacementMode word = TPlacementMode::MatrixField)
    {
        TFieldRequest rq;
        rq.part = 0;
        rq.nested = &L().nestedList;
        rq.last = static_cast<int>(L().nestedList.size()) - 1;
        rq.mode = mode;
        rq.kept = kept;
        rq.modeWord = word;
        rq.gridParameter = 12.0;
        rq.stageWidth = run.workingWidth;
        rq.stageHeight = run.workingHeight;
        return BuildMatrixFieldCandidates(ctx, L().kerf, L().kerfCentres, rq, points, ws);
    }
    TockePatternsLayouts points;
    TFieldWorkspace ws;
};

struct KeepModeCase {
    const char* name;
    TFieldKeepMode mode;
    int step;
    size_t count;      // entries of the list
    int valid;         // entries not rejected
    TTocka last;       // the last entry
};

class KeepModes : public ::testing::TestWithParam<KeepModeCase> {};

TEST_P(KeepModes, CountsAndTheLastPointOfTheStoredStage)
{
    const KeepModeCase& c = GetParam();
    // The stored stage: the field kept in mode 1 with nothing nested, then one part nested
    // at 100..300 x 100..300 before mode 2 reuses it.
    FieldStage s({PartOf(Rect(100, 100, 300, 300))});
    s.run.input.deletedPatternIndex[1] = 1;   // not nested while the kept field is built
    s.Build(TFieldKeepMode::BuildKept);
    const TockePatternsLayouts kept = s.points;
    s.run.input.deletedPatternIndex[1] = -1;
    if (c.mode == TFieldKeepMode::UseKept)
        s.Nest({1});
    else
        s.run.input.deletedPatternIndex[1] = 1;
    const TFieldResult r = s.Build(c.mode, &kept);
    ASSERT_TRUE(r.built);
    EXPECT_EQ(r.step, c.step);
    EXPECT_DOUBLE_EQ(r.cells, double(c.step) * c.step);
    EXPECT_EQ(s.points.size(), c.count);
    EXPECT_EQ(ValidCount(s.points), c.valid);
    ASSERT_FALSE(s.points.empty());
    EXPECT_EQ(s.points.back(), c.last);
}

// Part 300 x 200: L = 300, R0 = 25, R = 25 - 3 = 22; with nothing nested the grid runs to
// 2 W = 600: 27 columns x 68 rows, then the stage centre. Mode 1: step 17, 35 x 88. Mode 2:
// the kept 3080 entries (the step from the part again); the edge bands (2 + 3 rows of 35) and the 12 x 12 points inside
// the last nested part are rejected, the list keeps its length.
INSTANTIATE_TEST_SUITE_P(
    Field, KeepModes,
    ::testing::Values(KeepModeCase{"FreshField", TFieldKeepMode::Fresh, 22, 1837, 1837, {1500, 750}},
                      KeepModeCase{"BuildKept", TFieldKeepMode::BuildKept, 17, 3080, 3080, {595, 1496}},
                      KeepModeCase{"UseKept", TFieldKeepMode::UseKept, 22, 3080, 3080 - 175 - 144, kRejectedPoint}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CandidateField, SmallPartsUseTheStepOfA350mmPartAndSmallSheetsTheDivisor14)
{
    FieldStage s;
    s.ctx.sizeThreshold = 60000;   // the part's box area is not above it
    EXPECT_EQ(s.Build(TFieldKeepMode::Fresh).step, 29 - 4);   // round(350 / 12) = 29
    FieldStage narrow({}, 1500, 1500);
    EXPECT_EQ(narrow.Build(TFieldKeepMode::Fresh).step, 21 - 3);   // round(300 / 14) = 21
    FieldStage wider({}, 1500.5, 1500);
    EXPECT_EQ(wider.Build(TFieldKeepMode::Fresh).step, 22);
}

// A frame 1000..1600 x 300..900 with a 400 x 400 hole: its centre comes first, grid points
// inside the hole survive the probes on the frame; without the exclude-subitems choice
// neither; a marker contour rejects them all.
TEST(CandidateField, HolesOfNestedPartsTakeCandidatesUnlessMarkedOrExcluded)
{
    const auto frame = [] { return PartOf(Rect(1000, 300, 1600, 900), {Rect(1100, 400, 1500, 800)}); };
    const auto inHole = [](const TockePatternsLayouts& pts) {
        return std::count_if(pts.begin(), pts.end(),
                             [](const TTocka& p) { return p.X > 1100 && p.X < 1500 && p.Y > 400 && p.Y < 800; });
    };
    FieldStage s({frame()});
    s.Nest({1});
    s.Build(TFieldKeepMode::Fresh);
    ASSERT_FALSE(s.points.empty());
    EXPECT_EQ(s.points.front(), (TTocka{1300, 600}));
    EXPECT_EQ(inHole(s.points), 1 + 18 * 18);   // the centre and the grid 1122..1496 x 418..792

    FieldStage excluded({frame()});
    excluded.Nest({1});
    excluded.ctx.excludeSubitemsChoice = 0;
    excluded.Build(TFieldKeepMode::Fresh);
    EXPECT_EQ(inHole(excluded.points), 0);

    FieldStage marked({frame()});
    marked.Nest({1});
    auto markers = std::make_unique<ContourFlagTable>();
    (*markers)[1][1] = true;
    marked.ctx.markers = markers.get();
    marked.Build(TFieldKeepMode::Fresh);
    EXPECT_EQ(inHole(marked.points), 0);
    EXPECT_EQ(marked.points.front(), kRejectedPoint);   // the hole centre keeps its place
    EXPECT_EQ(marked.points.size(), s.points.size());
}

// A nested block 0..600 x 0..1400 leaves columns of 5 points (88 long) above it: shorter
// than 0.7 of the part's 200, so the thinning removes them (27 columns) when more than
// 2000 points are loaded, and only under "MatrixField".
TEST(CandidateField, ShortStripsAreThinnedAboveTwoThousandLoadedPoints)
{
    const auto build = [](int loadedPoints, TPlacementMode word) {
        FieldStage s({PartOf(Rect(0, 0, 600, 1400))}, 2000, 1500);
        s.Nest({1});
        s.run.input.allItemsPointsCount = loadedPoints;
        s.Build(TFieldKeepMode::Fresh, nullptr, word);
        return s.points;
    };
    const auto off = build(2000, TPlacementMode::MatrixField);
    const auto on = build(2001, TPlacementMode::MatrixField);
    const auto matrix = build(2001, TPlacementMode::Matrix);
    ASSERT_EQ(off.size(), on.size());
    EXPECT_EQ(ValidCount(off) - ValidCount(on), 27 * 5);
    EXPECT_EQ(ValidCount(matrix), ValidCount(off));
    for (size_t i = 0; i < on.size(); ++i)
        if (on[i] == kRejectedPoint && off[i] != kRejectedPoint) {
            EXPECT_LT(off[i].X, 600) << i;
        }
}

TEST(CandidateField, WideStagesRejectPointsBesideSolidParts)
{
    // e = 0.05 x 200 = 10: on a 3000-wide stage the row 1408 above the block (1403 clears the
    // gap of 5, 1398 does not clear e) goes; on 2000 it stays.
    const auto row1408 = [](double width) {
        FieldStage s({PartOf(Rect(0, 0, 600, 1400))}, width, 1500);
        s.Nest({1});
        s.Build(TFieldKeepMode::Fresh);
        return std::count_if(s.points.begin(), s.points.end(), [](const TTocka& p) { return p.Y == 1408; });
    };
    EXPECT_EQ(row1408(3000), 27);   // columns right of the block only
    EXPECT_EQ(row1408(2000), 54);
}

TEST(CandidateField, IrregularSheetStartsWithItsCentrePoints)
{
    FieldStage s;
    s.run.input.irregularSheet = Rect(0, 0, 1000, 1000);
    s.run.input.initialCentres = {{400, 400}, {600, 600}};
    s.Build(TFieldKeepMode::Fresh);
    ASSERT_GE(s.points.size(), 3u);
    EXPECT_EQ(s.points[0], (TTocka{400, 400}));
    EXPECT_EQ(s.points[1], (TTocka{600, 600}));
    // Only points whose (x, y - d) lies in the outline: rows up to 990, columns to 990.
    for (size_t i = 2; i + 1 < s.points.size(); ++i)
        EXPECT_TRUE(s.points[i].X < 1000 && s.points[i].Y - 5 < 1000) << i;
}

struct DegenerateCase {
    const char* name;
    std::vector<TTocka> outer;
    double stageWidth;
};

class DegenerateSizes : public ::testing::TestWithParam<DegenerateCase> {};

// A part or stage without a positive finite size gives an empty field, never an endless grid.
TEST_P(DegenerateSizes, GiveNoCandidates)
{
    const DegenerateCase& c = GetParam();
    Stage s({PartOf(c.outer)}, 3000, 1500);
    TockePatternsLayouts points{{1, 1}};
    TFieldWorkspace ws;
    TFieldRequest rq;
    rq.part = 0;
    rq.stageWidth = c.stageWidth;
    rq.stageHeight = 1500;
    const TFieldResult r = BuildMatrixFieldCandidates(s.ctx, s.L().kerf, s.L().kerfCentres, rq, points, ws);
    EXPECT_TRUE(r.built);
    EXPECT_TRUE(points.empty());
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(
    Field, DegenerateSizes,
    ::testing::Values(DegenerateCase{"PointPart", {{5, 5}, {5, 5}, {5, 5}}, 3000},
                      DegenerateCase{"FlatPart", {{0, 5}, {300, 5}}, 3000},
                      DegenerateCase{"NaNPart", {{kNaN, kNaN}, {kNaN, kNaN}, {kNaN, kNaN}}, 3000},
                      DegenerateCase{"ZeroStage", Rect(-500, -500, -200, -300), 0},
                      DegenerateCase{"NaNStage", Rect(-500, -500, -200, -300), kNaN},
                      DegenerateCase{"InfiniteStage", Rect(-500, -500, -200, -300),
                                     std::numeric_limits<double>::infinity()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CandidateField, AMissingPartLeavesTheListAsItWas)
{
    FieldStage s;
    s.points = {{7, 7}};
    TFieldRequest rq;
    rq.part = -1;
    EXPECT_FALSE(BuildMatrixFieldCandidates(s.ctx, s.L().kerf, s.L().kerfCentres, rq, s.points, s.ws).built);
    rq.part = 5;
    EXPECT_FALSE(BuildMatrixFieldCandidates(s.ctx, s.L().kerf, s.L().kerfCentres, rq, s.points, s.ws).built);
    EXPECT_EQ(s.points, (TockePatternsLayouts{{7, 7}}));
}

TEST(CandidateField, AHugeGridStopsAtItsBound)
{
    // A 10 x 10 part on a sheet 1e8 high: 4 columns of 2e7 rows would exceed the bound.
    Stage s({PartOf(Rect(-50, -50, -40, -40))}, 3000, 1e8);
    TockePatternsLayouts points;
    TFieldWorkspace ws;
    TFieldRequest rq;
    rq.part = 0;
    rq.stageWidth = 3000;
    rq.stageHeight = 1e8;
    const TFieldResult r = BuildMatrixFieldCandidates(s.ctx, s.L().kerf, s.L().kerfCentres, rq, points, ws);
    EXPECT_TRUE(r.capped);
    EXPECT_EQ(points.size(), size_t(kMaxFieldPoints));
}

} // namespace
