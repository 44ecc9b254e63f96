// The Matrix candidate points: the list with nothing nested, holes of nested parts with and
// without the exclude-subitems choice, the edge bands, the scan lines that share one
// counter with the right-edge column, the rings and their memory guard, and the worker's
// own generator.
#include "Stage41Fixture.h"

#include "engines/vlt41/MatrixCandidates.h"
#include "platform/MemoryGuard.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <thread>

using namespace stage41test;

namespace {

bool IsValid(const TTocka& p) { return p.X >= 0 && p.Y >= 0; }

bool HasPoint(const TockePatternsLayouts& pts, double x, double y)
{
    return std::any_of(pts.begin(), pts.end(),
                       [&](const TTocka& p) { return std::fabs(p.X - x) < 1e-6 && std::fabs(p.Y - y) < 1e-6; });
}

bool SortedByX(const TockePatternsLayouts& pts)
{
    return std::is_sorted(pts.begin(), pts.end(), [](const TTocka& a, const TTocka& b) { return a.X < b.X; });
}

// Part 0 (W x H, parked left of the sheet) is to be placed; further parts as given.
struct MatrixStage : Stage {
    explicit MatrixStage(PartsContoursList more = {}, double S = 3000, double T = 1500, double W = 300, double H = 200)
        : Stage(Build(std::move(more), W, H), S, T)
    {
    }
    static PartsContoursList Build(PartsContoursList more, double W, double H)
    {
        PartsContoursList set{PartOf(Rect(-1000, -1000, -1000 + W, -1000 + H))};
        for (auto& p : more)
            set.push_back(std::move(p));
        return set;
    }
    TMatrixResult Build(TEngineRandom& random, TFieldKeepMode mode = TFieldKeepMode::Fresh, int part = 0)
    {
        TMatrixRequest rq;
        rq.part = part;
        rq.nested = &L().nestedList;
        rq.last = static_cast<int>(L().nestedList.size()) - 1;
        rq.mode = mode;
        rq.stageWidth = run.workingWidth;
        rq.stageHeight = run.workingHeight;
        return BuildMatrixCandidates(ctx, L().kerf, L().kerfCentres, rq, random, points, ws);
    }
    TMatrixResult Build(uint64_t seed = 1, TFieldKeepMode mode = TFieldKeepMode::Fresh)
    {
        TEngineRandom random(seed);
        return Build(random, mode);
    }
    TockePatternsLayouts points;
    TMatrixWorkspace ws;
};

// The limit of the memory guard for one test.
struct MemoryLimit {
    explicit MemoryLimit(uint64_t bytes) { SetMemoryLimitBytes(bytes); }
    ~MemoryLimit() { SetMemoryLimitBytes(0); }
};

// A frame 1000..1800 x 200..1000 with a 600 x 600 hole, large enough for the 100 x 100 part.
TPartContours Frame() { return PartOf(Rect(1000, 200, 1800, 1000), {Rect(1100, 300, 1700, 900)}); }

// ---------------------------------------------------------------------------------------
// Nothing nested: the stage centre, the right-edge column (every 150 mm, at S - W - edge
// and, 75 mm higher, at S - W/2 - edge and S - W/3 - edge), in mode 0 the centre points of
// an irregular sheet, sorted by X. Points above the stage (the last two) are rejected.

struct EmptyStageCase {
    const char* name;
    bool irregular;
    TFieldKeepMode mode;
    bool centrePoints;   // the irregular sheet's centre points are in the list
};
void PrintTo(const EmptyStageCase& c, std::ostream* os) { *os << c.name; }

class EmptyStage : public ::testing::TestWithParam<EmptyStageCase> {};

TEST_P(EmptyStage, CentreRightEdgeColumnAndCentrePointsSortedByX)
{
    const EmptyStageCase& c = GetParam();
    MatrixStage s({}, 3000, 1400);
    s.run.input.edgeDistance = 10;
    if (c.irregular) {
        s.run.input.irregularSheet = Rect(0, 0, 3000, 1400);
        s.run.input.initialCentres = {{500, 100}, {100, 1390}};
    }
    ASSERT_TRUE(s.Build(1, c.mode).built);

    TockePatternsLayouts expected{{1500, 700}};
    for (double y = 150; y <= 1400; y += 150) {
        expected.push_back({3000 - 300 - 10, y});
        for (double x : {3000 - 150 - 10, 3000 - 100 - 10})
            expected.push_back(y + 75 <= 1400 ? TTocka{x, y + 75} : kMatrixRejectedPoint);
    }
    if (c.centrePoints)
        expected.insert(expected.end(), s.run.input.initialCentres.begin(), s.run.input.initialCentres.end());
    std::stable_sort(expected.begin(), expected.end(), [](const TTocka& a, const TTocka& b) { return a.X < b.X; });
    EXPECT_EQ(s.points, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, EmptyStage,
    ::testing::Values(EmptyStageCase{"RectangularSheet", false, TFieldKeepMode::Fresh, false},
                      EmptyStageCase{"IrregularSheetFresh", true, TFieldKeepMode::Fresh, true},
                      EmptyStageCase{"IrregularSheetKeptField", true, TFieldKeepMode::BuildKept, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Matrix, NothingIsComputedWithoutAPartToPlace)
{
    MatrixStage s({TPartContours{}});
    const TockePatternsLayouts before{{1, 2}, {3, 4}};
    TEngineRandom random(1);
    for (int part : {-1, 1, 7}) {
        s.points = before;
        EXPECT_FALSE(s.Build(random, TFieldKeepMode::Fresh, part).built) << part;
        EXPECT_EQ(s.points, before) << part;
    }
}

// ---------------------------------------------------------------------------------------
// Holes of nested parts: with the choice the hole centre and points inside the hole stay
// (none on the frame itself); without it, or in a marker hole, none inside the frame.

struct HoleCase {
    const char* name;
    int excludeSubitems;
    bool markerHole;
    bool pointsInHole;
};
void PrintTo(const HoleCase& c, std::ostream* os) { *os << c.name; }

class HolesOfNestedParts : public ::testing::TestWithParam<HoleCase> {};

TEST_P(HolesOfNestedParts, TakePointsOnlyWithTheChoiceAndUnmarked)
{
    const HoleCase& c = GetParam();
    auto markers = std::make_unique<ContourFlagTable>();
    if (c.markerHole)
        (*markers)[1][1] = true;
    const auto inHole = [](const TTocka& p) { return p.X > 1100 && p.X < 1700 && p.Y > 300 && p.Y < 900; };
    const auto inFrame = [](const TTocka& p) { return p.X > 1000 && p.X < 1800 && p.Y > 200 && p.Y < 1000; };
    bool holeCentre = false;
    int withPointsInHole = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        MatrixStage s({Frame()}, 3000, 1500, 100, 100);
        s.Nest({1});
        s.ctx.excludeSubitemsChoice = c.excludeSubitems;
        s.ctx.markers = markers.get();
        s.Build(seed);
        EXPECT_TRUE(SortedByX(s.points));
        int inside = 0;
        for (const TTocka& p : s.points) {
            if (!IsValid(p) || !inFrame(p))
                continue;
            EXPECT_TRUE(inHole(p)) << "on the frame: " << p.X << " " << p.Y;
            ++inside;
        }
        holeCentre = holeCentre || HasPoint(s.points, 1400, 600);
        withPointsInHole += inside > 0;
    }
    EXPECT_EQ(holeCentre, c.pointsInHole);
    EXPECT_EQ(withPointsInHole, c.pointsInHole ? 12 : 0);
}

INSTANTIATE_TEST_SUITE_P(Matrix, HolesOfNestedParts,
                         ::testing::Values(HoleCase{"HolesTakeParts", 1, false, true},
                                           HoleCase{"NoSubitems", 0, false, false},
                                           HoleCase{"MarkerHole", 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rings are drawn from the worker's generator: the same seed gives the same list, other
// seeds other lists; without the exclude-subitems choice no ring is made, so every seed
// gives the same list.
TEST(Matrix, RingsComeFromTheWorkersGeneratorAndNeedTheChoice)
{
    const auto build = [](int exclude, uint64_t seed) {
        MatrixStage s({Frame()}, 3000, 1500, 100, 100);
        s.Nest({1});
        s.ctx.excludeSubitemsChoice = exclude;
        s.Build(seed);
        return s.points;
    };
    const TockePatternsLayouts first = build(1, 1);
    EXPECT_EQ(build(1, 1), first);
    int differing = 0;
    for (uint64_t seed = 2; seed <= 12; ++seed)
        differing += build(1, seed) != first;
    EXPECT_GT(differing, 0);

    const TockePatternsLayouts plain = build(0, 1);
    for (uint64_t seed = 2; seed <= 12; ++seed)
        EXPECT_EQ(build(0, seed), plain) << seed;
    EXPECT_LT(plain.size(), first.size());
}

// Three workers build at once, each with its own generator seeded alike: their lists equal
// the one built alone (no generator or buffer is shared).
TEST(Matrix, WorkersBuildAtOnceWithTheirOwnGenerators)
{
    const auto build = [] {
        MatrixStage s({Frame(), PartOf(Rect(200, 200, 500, 700))}, 3000, 1500, 100, 100);
        s.Nest({1, 2});
        s.Build(7);
        return s.points;
    };
    const TockePatternsLayouts alone = build();
    TockePatternsLayouts results[3];
    std::thread workers[3];
    for (int i = 0; i < 3; ++i)
        workers[i] = std::thread([&results, &build, i] { results[i] = build(); });
    for (std::thread& t : workers)
        t.join();
    for (const TockePatternsLayouts& r : results)
        EXPECT_EQ(r, alone);
}

// ---------------------------------------------------------------------------------------
// The 50 mm bands: with a part nested, no entry within 50 mm of the bottom or top edge
// survives. A 200 x 60 part at x 1000 offers (858, its centre Y) on its left (row 8:
// left - W/2 + g, g = round(7.5) = 8).

struct BandCase {
    const char* name;
    double bottom;   // of the nested part; its centre lies 30 higher
    bool kept;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class EdgeBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(EdgeBands, RejectEntriesNearTheBottomAndTopEdges)
{
    const BandCase& c = GetParam();
    MatrixStage s({PartOf(Rect(1000, c.bottom, 1200, c.bottom + 60))});
    s.Nest({1});
    s.Build();
    EXPECT_EQ(HasPoint(s.points, 858, c.bottom + 30), c.kept);
    for (const TTocka& p : s.points) {
        if (IsValid(p)) {
            EXPECT_TRUE(p.Y >= 50 && p.Y <= 1450) << p.X << " " << p.Y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, EdgeBands,
                         ::testing::Values(BandCase{"BottomBand", 0, false}, BandCase{"JustAboveTheBand", 21, true},
                                           BandCase{"Middle", 700, true}, BandCase{"TopBand", 1440, false},
                                           BandCase{"TopBandsEdge", 1390, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// One counter runs through the right-edge column (y 0..1500: lines at 150, 300, ...) and on
// through the horizontal scan (lines 149, 299, ...), the upward scan (x 148, 298, ...) and
// the downward scan (x 147, 297, ...). The scans measure with the nested part's box (300 x
// 300), the long edges with the box the scans left; the neighbour points and the edge
// column with the placed part's (200 x 100).

struct ScanPointCase {
    const char* name;
    TTocka point;
};
void PrintTo(const ScanPointCase& c, std::ostream* os) { *os << c.name; }

class ScanLines : public ::testing::TestWithParam<ScanPointCase> {};

TEST_P(ScanLines, OfferThePointsBesideTheNestedPart)
{
    MatrixStage s({PartOf(Rect(1000, 150, 1300, 450))}, 3000, 1500, 200, 100);
    s.Nest({1});
    s.Build();
    EXPECT_TRUE(SortedByX(s.points));
    EXPECT_TRUE(HasPoint(s.points, GetParam().point.X, GetParam().point.Y));
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, ScanLines,
    ::testing::Values(ScanPointCase{"EdgeColumn", {2800, 150}}, ScanPointCase{"EdgeColumnRaised", {2900, 375}},
                      ScanPointCase{"HorizontalHalfWidth", {1450, 299}}, ScanPointCase{"HorizontalWidth", {1600, 299}},
                      ScanPointCase{"HorizontalOneAndAHalf", {1750, 449}}, ScanPointCase{"UpwardAbove", {1048, 975}},
                      ScanPointCase{"UpwardAboveSecond", {1198, 975}}, ScanPointCase{"DownwardBelow", {1047, 75}},
                      ScanPointCase{"LongRightEdge", {1600, 300}}, ScanPointCase{"RightNeighbour", {1408, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Rings and the memory guard.

TEST(ArcRing, PointsStartAtAngleZeroAndGoRound)
{
    TRingMemoryGuard memory;
    TockePatternsLayouts pts{{7, 7}};
    ASSERT_TRUE(BuildArcRing(4, 10, 100, 50, pts, memory));
    ASSERT_EQ(pts.size(), 4u);
    const TTocka expected[] = {{110, 50}, {100, 60}, {90, 50}, {100, 40}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(pts[i].X, expected[i].X, 1e-9) << i;
        EXPECT_NEAR(pts[i].Y, expected[i].Y, 1e-9) << i;
    }
    EXPECT_TRUE(BuildArcRing(0, 10, 0, 0, pts, memory));
    EXPECT_TRUE(pts.empty());
}

TEST(ArcRing, OverTheLimitEveryRingStopsAndTheWarningComesOnce)
{
    TRecordingReporter reporter;
    TRingMemoryGuard memory{&reporter};
    TockePatternsLayouts pts;
    {
        MemoryLimit limit(1);   // below what is in use
        EXPECT_FALSE(BuildArcRing(9, 10, 0, 0, pts, memory));
        EXPECT_TRUE(pts.empty());
        EXPECT_FALSE(BuildArcRing(9, 10, 0, 0, pts, memory));
    }
    EXPECT_EQ(memory.stops, 2);
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].caption, "Out of memory!");
    EXPECT_EQ(reporter.Messages()[0].text,
              "Program is out of allowed memory, please try to reduce points density in program settings!");
    EXPECT_TRUE(BuildArcRing(9, 10, 0, 0, pts, memory));
    EXPECT_EQ(pts.size(), 9u);
}

// The ring's own points push the heap over a limit set just above it: the ring ends early
// and keeps the points it made.
TEST(ArcRing, ARingThatReachesTheLimitKeepsItsFirstPoints)
{
    TRingMemoryGuard memory;
    TockePatternsLayouts pts;
    const int n = 1000000;   // 16 MB of points
    MemoryLimit limit(GetMemoryInUse() + 8u * 1048576u);
    EXPECT_FALSE(BuildArcRing(n, 10, 0, 0, pts, memory));
    EXPECT_GT(pts.size(), 0u);
    EXPECT_LT(pts.size(), static_cast<size_t>(n));
}

// Over the limit the pass still gives its other points; the warning comes once in the run
// (one workspace), however many rings stopped.
TEST(Matrix, ALoweredMemoryLimitEndsTheRingsWithOneWarningPerRun)
{
    TRecordingReporter reporter;
    MatrixStage s({Frame()}, 3000, 1500, 100, 100);
    s.Nest({1});
    s.ws.memory.reporter = &reporter;
    int stopped = 0;
    {
        MemoryLimit limit(1);
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            stopped += s.Build(seed).memoryStopped;
            EXPECT_TRUE(HasPoint(s.points, 1400, 600)) << seed;   // the hole centre
        }
    }
    EXPECT_GT(stopped, 0);
    EXPECT_GE(s.ws.memory.stops, stopped);
    EXPECT_EQ(reporter.Count(), 1u);
}

} // namespace
