// The invariants every nesting engine keeps, checked through its exported functions on the
// workers run control starts (NestRun.h: three for "COMPLEX MIX" on a rectangular sheet,
// one for engine 2 and on an irregular sheet), over the small part sets of
// tests/fixtures/nesting (each names the floors an engine must reach). Layouts are judged
// by the GEOS layout checker, written apart from the engines:
//   - no two placed parts overlap and no placed part leaves the sheet, on every worker;
//   - every part is still whole (same area) and either on the sheet or parked off it;
//   - unless the holes take parts, no part lies in the hole of another, on every worker;
//   - the best worker reaches the fixture's floors (used-length utilisation, parts on the
//     sheet, parts inside a hole of another part);
//   - the same seed and processor figures give the same layout;
//   - a stop after 500 ms ends the run within 1.5 s with a sound layout.
// One row per (engine, fixture): an engine is added by adding its rows.
#include "platform/SanitizerBuild.h"
#include "LayoutChecker.h"
#include "LayoutJson.h"
#include "NestRun.h"

#include "model/NestingSession.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Engine 1's placement is built on its own branches; until it is merged here, its rows
// are skipped. Set to true once engine 1 nests.
constexpr bool kEngine1OnBranch = true;

// Sanitizer and debug builds run the engines several times slower; the stop bound grows
// with them so that the check stays free of flakes.
#if VLT_SANITIZED || !defined(NDEBUG)
constexpr double kSlowBuildFactor = 5.0;
#else
constexpr double kSlowBuildFactor = 1.0;
#endif

struct TEngineCase {
    std::string name;
    int engine = 1;
    std::string fixture;             // file in tests/fixtures/nesting
    int cpuSpeedMHz = 3000;
    const char* knownFault = nullptr;   // why the engine does not yet meet the row's layout
                                        // checks (shown by GTEST_SKIP); the other checks run
    int excludeSubitems = 0;            // 1: the holes of nested parts take parts
};

std::string CaseName(const ::testing::TestParamInfo<TEngineCase>& info) { return info.param.name; }
void PrintTo(const TEngineCase& c, std::ostream* os) { *os << c.name; }

std::string FixturePath(const std::string& name) { return std::string(VLT_FIXTURES_DIR) + "/nesting/" + name; }

TLayout ReadFixture(const std::string& name)
{
    std::ifstream in(FixturePath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    TLayout layout;
    std::string error;
    EXPECT_TRUE(ParseLayoutJson(text.str(), layout, error)) << name << ": " << error;
    return layout;
}

// Area of a ring, mm^2 (shoelace; a repeated last point adds nothing).
double RingArea(const std::vector<TTocka>& pts)
{
    double twice = 0.0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const TTocka& a = pts[i];
        const TTocka& b = pts[(i + 1) % pts.size()];
        twice += a.X * b.Y - b.X * a.Y;
    }
    return std::fabs(twice) / 2.0;
}

double PartArea(const TLayoutPart& p)
{
    double a = RingArea(p.outer);
    for (const auto& h : p.holes)
        a -= RingArea(h);
    return a;
}

bool EngineMissing(const TEngineCase& c) { return c.engine == 1 && !kEngine1OnBranch; }

// One prepared session and its run.
struct TRun {
    TLoggingReporter reporter;
    std::unique_ptr<TNestingSession> session;
    TNestRunResult result;
};

TNestOptions OptionsFor(const TEngineCase& c)
{
    TNestOptions o;
    o.engine = c.engine;
    o.seed = 11;
    o.timeLimit = 120.0;   // a fixture run ends on its own long before; the bound only guards a hang
    o.cpuSpeedMHz = c.cpuSpeedMHz;
    o.turbo = 0;
    o.excludeSubitems = c.excludeSubitems;
    return o;
}

// Loads, prepares and runs; null with a test failure when the fixture does not load.
// beforeRun, when given, changes the prepared session before the workers start.
std::unique_ptr<TRun> RunParts(const TNestOptions& o, const std::string& fixture,
                               const std::vector<TLayoutPart>* parts = nullptr, double sheetW = 0, double sheetH = 0,
                               const std::function<void(TNestingSession&)>& beforeRun = {})
{
    auto run = std::make_unique<TRun>();
    TNestOptions options = o;
    if (parts) {
        options.sheetWidth = sheetW;
        options.sheetHeight = sheetH;
        options.sheetGiven = true;
    }
    run->session = NewNestSession(options, &run->reporter);
    std::string error;
    if (parts) {
        AppendNestParts(*run->session, *parts, "generated job");
    } else if (!LoadNestInputs(*run->session, {FixturePath(fixture)}, false, error)) {
        ADD_FAILURE() << fixture << ": " << error;
        return nullptr;
    }
    if (!PrepareNestParts(*run->session, error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    if (beforeRun)
        beforeRun(*run->session);
    run->result = RunNestWorkers(*run->session, options);
    return run;
}

// Every worker's layout: all parts there and whole, none overlapping, none off the sheet
// unless parked.
void ExpectSoundLayouts(const TNestRunResult& result, const std::vector<TLayoutPart>& original)
{
    ASSERT_FALSE(result.workers.empty());
    for (const TWorkerOutcome& w : result.workers) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(w.parts.size(), original.size()) << "the part set lost or gained parts";
        ASSERT_EQ(w.layout.parts.size(), original.size()) << "a part lost its outline";
        for (size_t i = 0; i < original.size(); ++i) {
            const double before = PartArea(original[i]);
            EXPECT_NEAR(PartArea(w.layout.parts[i]), before, 0.01 * before) << "part " << i << " changed its shape";
        }
        EXPECT_TRUE(w.check.overlaps.empty()) << w.check.overlaps.size() << " overlap(s), the first between parts "
                                              << w.check.overlaps.front().first << " and "
                                              << w.check.overlaps.front().second;
        EXPECT_TRUE(w.check.outside.empty()) << w.check.outside.size() << " part(s) neither on the sheet nor parked";
        EXPECT_TRUE(w.check.invalid.empty()) << "a placed part's outline is no longer a valid polygon";
    }
}

// --- invariants on the fixtures ---------------------------------------------------------

class EngineInvariants : public ::testing::TestWithParam<TEngineCase> {};

TEST_P(EngineInvariants, EveryWorkerLeavesASoundLayoutAboveTheFloors)
{
    const TEngineCase& c = GetParam();
    if (EngineMissing(c))
        GTEST_SKIP() << "engine 1 not on this branch";
    if (c.knownFault)
        GTEST_SKIP() << c.knownFault;
    const TLayout fixture = ReadFixture(c.fixture);
    auto run = RunParts(OptionsFor(c), c.fixture);
    ASSERT_TRUE(run);
    ExpectSoundLayouts(run->result, fixture.parts);
    if (c.excludeSubitems == 0) {
        for (const TWorkerOutcome& w : run->result.workers)
            EXPECT_TRUE(PartsInHoles(w.layout).empty()) << w.name << ": a part in a hole the run keeps free";
    }

    ASSERT_TRUE(run->result.bestChosen) << "no worker returned a utilisation above 0";
    const TWorkerOutcome& best = run->result.workers[static_cast<size_t>(run->result.best)];
    const auto floor = fixture.floors.find(c.engine);
    ASSERT_NE(floor, fixture.floors.end()) << c.fixture << " names no floor for engine " << c.engine;
    const int onSheet = best.check.placed - static_cast<int>(best.check.outside.size());
    EXPECT_GE(onSheet, floor->second.placed) << "parts on the sheet";
    EXPECT_GE(best.lengthUse, floor->second.utilisation) << "used-length utilisation in percent";
    if (floor->second.inHoles > 0) {
        EXPECT_GE(static_cast<int>(PartsInHoles(best.layout).size()), floor->second.inHoles)
            << "parts inside the hole of another part";
    }
}

TEST_P(EngineInvariants, TheSameSeedAndProcessorGiveTheSameLayout)
{
    const TEngineCase& c = GetParam();
    if (EngineMissing(c))
        GTEST_SKIP() << "engine 1 not on this branch";
    // Engine 4's three workers too: of equal stages its barrier keeps the lowest worker's,
    // whichever arrives first.
    const TNestOptions o = OptionsFor(c);
    auto first = RunParts(o, c.fixture);
    auto second = RunParts(o, c.fixture);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->result.workers.size(), second->result.workers.size());
    for (size_t w = 0; w < first->result.workers.size(); ++w) {
        const TWorkerOutcome& a = first->result.workers[w];
        const TWorkerOutcome& b = second->result.workers[w];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.utilisation, b.utilisation);
        ASSERT_EQ(a.layout.parts.size(), b.layout.parts.size());
        for (size_t i = 0; i < a.layout.parts.size(); ++i) {
            const TLayoutPart& pa = a.layout.parts[i];
            const TLayoutPart& pb = b.layout.parts[i];
            EXPECT_EQ(pa.parked, pb.parked) << "part " << i;
            ASSERT_EQ(pa.outer.size(), pb.outer.size()) << "part " << i;
            for (size_t k = 0; k < pa.outer.size(); ++k) {
                if (pa.outer[k] != pb.outer[k]) {
                    ADD_FAILURE() << "part " << i << " lies elsewhere in the second run (point " << k << ": "
                                  << pa.outer[k].X << ", " << pa.outer[k].Y << " against " << pb.outer[k].X
                                  << ", " << pb.outer[k].Y << ")";
                    break;
                }
            }
        }
    }
}

// Engine 1 on shop_mix_12.json needs 15 to 35 s per three-worker run (its steps of the
// large parts with many outline points take about a second each), too long for the suite
// and its sanitizer sweep; vltnest measures it (bench/README.md).

const TEngineCase kFixtureCases[] = {
    {"Engine1IrregularSheet", 1, "irregular_sheet_mix.json"},
    {"Engine1SmallPartsIntoHoles", 1, "small_parts_into_holes.json", 3000, nullptr, 1},
    {"Engine1EqualPlatesWithHoles", 1, "equal_plates_with_holes.json"},
    {"Engine1HoleTakesSeveralPlates", 1, "hole_takes_several_plates.json", 3000, nullptr, 1},
    {"Engine1FreeStripBesideLayout", 1, "free_strip_beside_layout.json"},
    // The stages leave room beside and above the frames; the parts left off fill it.
    {"Engine1FramesAndPlatesLeftOffPartsFillTheFreeArea", 1, "frames_and_plates_20.json"},
    // More parts than the stages put on the sheet: filled afresh, the sheet takes all but three
    // at the full parts distance (the stages alone left four more off).
    {"Engine1MixedFortyTheSheetFilledAfresh", 1, "mixed_40.json"},
    {"Engine2ShopMix", 2, "shop_mix_12.json"},
    {"Engine2IrregularSheet", 2, "irregular_sheet_mix.json"},
    {"Engine2SmallPartsIntoHoles", 2, "small_parts_into_holes.json", 3000, nullptr, 1},
    {"Engine2EqualPlatesWithHoles", 2, "equal_plates_with_holes.json"},
    {"Engine4IrregularSheet", 4, "irregular_sheet_mix.json"},
    {"Engine4IrregularSheetSlowProcessor", 4, "irregular_sheet_mix.json", 1500},
    {"Engine4SmallPartsIntoHoles", 4, "small_parts_into_holes.json", 3000, nullptr, 1},
    {"Engine4EqualPlatesWithHoles", 4, "equal_plates_with_holes.json"},
    {"Engine4HoleTakesSeveralPlates", 4, "hole_takes_several_plates.json", 3000, nullptr, 1},
    {"Engine4FreeStripBesideLayout", 4, "free_strip_beside_layout.json"},
    {"Engine4FramesAndPlatesLeftOffPartsFillTheFreeArea", 4, "frames_and_plates_20.json"},
    // Engine 3 on the triangle sets of tests/fixtures/nesting/make_triangle_fixtures.py.
    {"Engine3DiagonalRectangles", 3, "triangles_diagonal_rects.json"},
    {"Engine3IsoscelesStrip", 3, "triangles_isosceles_strip.json"},
    {"Engine3EquilateralStrip", 3, "triangles_equilateral_strip.json"},
    {"Engine3Acute", 3, "triangles_acute.json"},
    {"Engine3Shallow", 3, "triangles_shallow.json"},
    {"Engine3Mix", 3, "triangles_mix.json"},
    {"Engine3NotchedSheet", 3, "triangles_notched_sheet.json"},
    // More parts than the sheet holds: the parts left off go into the free area the pattern
    // leaves (inside L bends, above the rows).
    {"Engine3MixedFortyLeftOffPartsFillTheFreeArea", 3, "mixed_40.json"},
    // Engine 5 nests identical parts in columns.
    {"Engine5IdenticalBrackets", 5, "identical_brackets_20.json"},
    {"Engine5IdenticalFlanges", 5, "identical_flanges_20.json"},
    {"Engine5FlangeHolesClosedToParts", 5, "flange_holes_closed_to_parts.json"},
    {"Engine5MixedFortyLeftOffPartsFillTheFreeArea", 5, "mixed_40.json"},
    {"Engine5FramesAndPlatesLeftOffPartsFillTheFreeArea", 5, "frames_and_plates_20.json"},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, EngineInvariants, ::testing::ValuesIn(kFixtureCases), CaseName);

// --- sound layouts at every items distance ---------------------------------------------

// Each engine on a small set at the items distances 0 to 20 mm: the kerf-check outlines the
// engines test against must enclose their parts at every width, or parts nested by them
// overlap (below about 1 mm the regenerated circles, the vertex contours of large outlines
// and the triangles' corner constructions once cut inside their parts), and keep half the
// distance from them, or the parts stand closer than the distance the user set (the
// outlines once kept about a third of it, and engine 2's rings about small circles less
// than half).
// What the kerf-check outlines may keep less than the items distance between two parts
// (mm): their arithmetic and the chords of arcs.
constexpr double kDistanceSlack = 0.02;

struct TDistanceCase {
    std::string name;
    int engine = 1;
    std::string fixture;
    double gap = 0.0;
};

std::string DistanceName(const ::testing::TestParamInfo<TDistanceCase>& info) { return info.param.name; }
void PrintTo(const TDistanceCase& c, std::ostream* os) { *os << c.name; }

class EngineAtItemsDistance : public ::testing::TestWithParam<TDistanceCase> {};

TEST_P(EngineAtItemsDistance, EveryWorkerLeavesASoundLayout)
{
    const TDistanceCase& c = GetParam();
    const TEngineCase row{c.name, c.engine, c.fixture};
    TNestOptions o = OptionsFor(row);
    o.gap = c.gap;
    const TLayout fixture = ReadFixture(c.fixture);
    auto run = RunParts(o, c.fixture);
    ASSERT_TRUE(run);
    ExpectSoundLayouts(run->result, fixture.parts);
    for (const TWorkerOutcome& w : run->result.workers) {
        EXPECT_TRUE(PartsInHoles(w.layout).empty()) << w.name << ": a part in a hole the run keeps free";
        EXPECT_GE(NearestPartDistance(w.layout), c.gap - kDistanceSlack) << w.name << ": parts closer than the items distance";
    }
    ASSERT_TRUE(run->result.bestChosen) << "no worker returned a utilisation above 0";
}

std::vector<TDistanceCase> DistanceCases()
{
    struct TSet {
        int engine;
        const char* fixture;
        const char* tag;   // between the engine and the distance in the case's name
    };
    const TSet sets[] = {
        {1, "equal_plates_with_holes.json", ""},   // plates with round and square holes
        {2, "identical_flanges_20.json", ""},      // discs with bolt holes
        {3, "triangles_acute.json", ""},           // needle-sharp corners
        {4, "equal_plates_with_holes.json", ""},
        {5, "identical_flanges_20.json", ""},
        {2, "../layouts/holes_and_circles.json", "SmallDiscs"},   // discs below engine 2's ring size
    };
    const std::pair<double, const char*> distances[] = {{0.0, "0"},     {0.05, "0_05"}, {0.1, "0_1"}, {0.5, "0_5"},
                                                        {1.0, "1"},     {2.0, "2"},     {5.0, "5"},     {20.0, "20"}};
    std::vector<TDistanceCase> out;
    for (const TSet& set : sets)
        for (const auto& [gap, label] : distances)
            out.push_back({"Engine" + std::to_string(set.engine) + set.tag + "At" + label + "mm", set.engine,
                           set.fixture, gap});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Distances, EngineAtItemsDistance, ::testing::ValuesIn(DistanceCases()), DistanceName);

// --- every part that fits is placed ----------------------------------------------------

// Small jobs where the sheet has room for every part that fits it at all: at the items
// distance 0 (parts touch), parts that fit only turned by a quarter on a wide and on a
// tall sheet, small parts beside a part larger than the sheet, and many parts far smaller
// than the items distance. Every worker of each engine places every part that fits, parks
// the rest, and leaves a sound layout.
struct TFitCase {
    std::string name;
    int engine = 1;
    std::vector<TLayoutPart> parts;
    double sheetW = 3000.0, sheetH = 1500.0;
    double gap = 6.0;
    int onSheet = 0;   // the parts that fit
};

std::string FitName(const ::testing::TestParamInfo<TFitCase>& info) { return info.param.name; }
void PrintTo(const TFitCase& c, std::ostream* os) { *os << c.name; }

TLayoutPart RectanglePart(double w, double h)
{
    TLayoutPart p;
    p.outer = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    return p;
}

std::vector<TLayoutPart> Rectangles(int count, double w, double h, double dw = 0.0, double dh = 0.0)
{
    std::vector<TLayoutPart> parts;
    for (int i = 0; i < count; ++i)
        parts.push_back(RectanglePart(w + dw * i, h + dh * i));
    return parts;
}

class EveryPartThatFits : public ::testing::TestWithParam<TFitCase> {};

TEST_P(EveryPartThatFits, IsPlaced)
{
    const TFitCase& c = GetParam();
    TNestOptions o = OptionsFor(TEngineCase{c.name, c.engine, ""});
    o.gap = c.gap;
    auto run = RunParts(o, "", &c.parts, c.sheetW, c.sheetH);
    ASSERT_TRUE(run);
    ExpectSoundLayouts(run->result, c.parts);
    ASSERT_TRUE(run->result.bestChosen) << "no worker returned a utilisation above 0";
    for (const TWorkerOutcome& w : run->result.workers)
        EXPECT_EQ(w.check.placed - static_cast<int>(w.check.outside.size()), c.onSheet) << w.name << ": parts on the sheet";
}

std::vector<TFitCase> FitCases()
{
    std::vector<TFitCase> out;
    std::vector<TLayoutPart> beside = Rectangles(2, 100, 100);
    beside.insert(beside.begin(), RectanglePart(4000, 2000));
    for (int e = 1; e <= 5; ++e) {
        const std::string engine = "Engine" + std::to_string(e);
        out.push_back({engine + "ThreeSquaresAtGapZero", e, Rectangles(3, 100, 100), 1000, 500, 0.0, 3});
        out.push_back({engine + "TurnedToFitAWideSheet", e, {RectanglePart(200, 900)}, 1000, 300, 6.0, 1});
        out.push_back({engine + "TurnedToFitATallSheet", e, {RectanglePart(900, 200)}, 300, 1000, 6.0, 1});
        out.push_back({engine + "BesideAPartLargerThanTheSheet", e, beside, 3000, 1500, 6.0, 2});
    }
    for (int e : {1, 2, 4})
        out.push_back({"Engine" + std::to_string(e) + "TwentyRectanglesAtGapZero", e,
                       Rectangles(20, 100, 80, 20, 10), 3000, 1500, 0.0, 20});
    // Parts far smaller than the items distance: the candidates of a part like the last one
    // placed may all lie left of it.
    for (int e : {1, 3, 4, 5})
        out.push_back({"Engine" + std::to_string(e) + "ManySquaresOfThreeMillimetres", e, Rectangles(250, 3, 3), 3000,
                       1500, 6.0, 250});
    return out;
}

INSTANTIATE_TEST_SUITE_P(SmallJobs, EveryPartThatFits, ::testing::ValuesIn(FitCases()), FitName);

// --- the kerf-check contours go with their part -----------------------------------------

// Every move, turn and mirror of an engine carries a part's kerf-check contours by the
// part's own motion. The prepared outlines are replaced by outlines whose box is not
// centred on the part's: the part's box grown by kMargin, with a thin tab of kTab reaching
// kTabLength beyond its right side at the bottom (as a corner construction grows one side
// of an L). A mover that brought the outline's box centre to the part's box centre instead
// would shift the outline kTabLength / 2 off the part, more than its margin; the GEOS
// checker then finds the part outside its outline after the run.
constexpr double kMargin = 0.5, kTab = 2.0, kTabLength = 12.0;

void GiveKerfOutlinesATab(TNestingSession& s)
{
    for (size_t i = 0; i < s.partsContoursList.size() && i < s.PartsContoursListKERF_CHECK.size(); ++i) {
        const TContour* part = s.partsContoursList[i].empty() ? nullptr : s.partsContoursList[i][0].get();
        TPartContours& kerf = s.PartsContoursListKERF_CHECK[i];
        if (part == nullptr || part->Count() < 3 || kerf.empty() || !kerf[0])
            continue;
        double x0 = part->First().X, x1 = x0, y0 = part->First().Y, y1 = y0;
        for (const TTocka& q : *part) {
            x0 = std::min(x0, q.X), x1 = std::max(x1, q.X);
            y0 = std::min(y0, q.Y), y1 = std::max(y1, q.Y);
        }
        x0 -= kMargin, x1 += kMargin, y0 -= kMargin, y1 += kMargin;
        std::vector<TTocka> ring{{x0, y0}, {x1 + kTabLength, y0}, {x1 + kTabLength, y0 + kTab}, {x1, y0 + kTab},
                                 {x1, y1}, {x0, y1}};
        // The same sense as the outline it stands for.
        double twice = 0.0;
        const TContour& old = *kerf[0];
        for (int k = 0; k + 1 < old.Count(); ++k)
            twice += old[k].X * old[k + 1].Y - old[k + 1].X * old[k].Y;
        if (twice < 0.0)
            std::reverse(ring.begin(), ring.end());
        auto outline = NewContour();
        for (const TTocka& q : ring)
            outline->Add(q);
        outline->Add(ring.front());
        kerf[0] = outline;
    }
}

TLayoutPart OuterAndHoles(const TPartContours& part)
{
    TLayoutPart p;
    for (size_t c = 0; c < part.size(); ++c)
        if (part[c])
            (c == 0 ? p.outer : p.holes.emplace_back()) = part[c]->Points();
    return p;
}

class KerfOutlineOffCentre : public ::testing::TestWithParam<TEngineCase> {};

TEST_P(KerfOutlineOffCentre, StaysOnItsPartThroughTheRun)
{
    const TEngineCase& c = GetParam();
    auto run = RunParts(OptionsFor(c), c.fixture, nullptr, 0, 0, GiveKerfOutlinesATab);
    ASSERT_TRUE(run);
    ASSERT_FALSE(run->result.workers.empty());
    for (const TWorkerOutcome& w : run->result.workers) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(w.kerf.size(), w.parts.size());
        for (size_t i = 0; i < w.parts.size(); ++i) {
            const TCoverage cover = KerfCoverage(OuterAndHoles(w.parts[i]), OuterAndHoles(w.kerf[i]));
            EXPECT_FALSE(cover.kerfMissing) << "part " << i;
            EXPECT_LE(cover.uncoveredArea, 1e-3) << "part " << i << " left its kerf-check outline";
        }
        EXPECT_GE(w.check.placed - static_cast<int>(w.check.outside.size()), 2) << "parts on the sheet";
    }
}

const TEngineCase kOffCentreCases[] = {
    {"Engine1Brackets", 1, "identical_brackets_20.json"},
    {"Engine2Plates", 2, "equal_plates_with_holes.json"},
    {"Engine3Triangles", 3, "triangles_mix.json"},
    {"Engine4Brackets", 4, "identical_brackets_20.json"},
    {"Engine5Brackets", 5, "identical_brackets_20.json"},
};

INSTANTIATE_TEST_SUITE_P(EveryEngine, KerfOutlineOffCentre, ::testing::ValuesIn(kOffCentreCases), CaseName);

// --- where the parts wait before the run ------------------------------------------------

// A loaded part waits beside the sheet at a place that follows where the drawing put it:
// near the sheet every part waits at height 0 with its right edge at x = -10000, so the
// small squares of small_parts_into_holes.json start inside the frames' holes and on one
// another; drawn beyond the far edges they keep their offsets and lie apart. A waiting
// part is not yet placed, so the engine fills the frame's hole either way.
struct TParkingCase {
    std::string name;
    int engine = 1;
    double drawnOffsetX = 0.0;   // every part of the fixture drawn this far to the right
};

std::string ParkingName(const ::testing::TestParamInfo<TParkingCase>& info) { return info.param.name; }
void PrintTo(const TParkingCase& c, std::ostream* os) { *os << c.name; }

class WaitingPlace : public ::testing::TestWithParam<TParkingCase> {};

TEST_P(WaitingPlace, DoesNotDecideWhetherSmallPartsGoIntoHoles)
{
    const TParkingCase& c = GetParam();
    const TLayout fixture = ReadFixture("small_parts_into_holes.json");
    std::vector<TLayoutPart> drawn = fixture.parts;
    for (TLayoutPart& p : drawn) {
        for (TTocka& q : p.outer)
            q.X += c.drawnOffsetX;
        for (auto& h : p.holes)
            for (TTocka& q : h)
                q.X += c.drawnOffsetX;
    }
    const TEngineCase row{c.name, c.engine, "small_parts_into_holes.json", 3000, nullptr, 1};
    auto run = RunParts(OptionsFor(row), row.fixture, &drawn, fixture.sheetWidth, fixture.sheetHeight);
    ASSERT_TRUE(run);
    ExpectSoundLayouts(run->result, fixture.parts);
    ASSERT_TRUE(run->result.bestChosen);
    const TWorkerOutcome& best = run->result.workers[static_cast<size_t>(run->result.best)];
    const int onSheet = best.check.placed - static_cast<int>(best.check.outside.size());
    EXPECT_GE(onSheet, 5) << "parts on the sheet";
    EXPECT_GE(static_cast<int>(PartsInHoles(best.layout).size()), 1) << "parts inside the hole of another part";
}

const TParkingCase kParkingCases[] = {
    {"Engine1NearTheSheet", 1, 0.0},
    {"Engine1BeyondTheFarRightEdge", 1, 5000.0},
    {"Engine1BeyondTheFarLeftEdge", 1, -5000.0},
    {"Engine4NearTheSheet", 4, 0.0},
    {"Engine4BeyondTheFarRightEdge", 4, 5000.0},
    {"Engine4BeyondTheFarLeftEdge", 4, -5000.0},
};

INSTANTIATE_TEST_SUITE_P(SmallPartsIntoHoles, WaitingPlace, ::testing::ValuesIn(kParkingCases), ParkingName);

// --- the choice of the best worker -----------------------------------------------------

struct TChoiceCase {
    const char* name;
    std::vector<std::pair<double, int>> workers;   // utilisation, excluded parts
    int chosen;                                    // index, -1: none
};

class BestWorkerChoice : public ::testing::TestWithParam<TChoiceCase> {};

TEST_P(BestWorkerChoice, FollowsRunControl)
{
    int best = -1;
    for (size_t w = 0; w < GetParam().workers.size(); ++w) {
        const auto [u, x] = GetParam().workers[w];
        const bool have = best >= 0;
        const auto [bu, bx] = have ? GetParam().workers[static_cast<size_t>(best)] : std::pair<double, int>{0.0, 0};
        if (BetterResult(u, x, bu, bx, have))
            best = static_cast<int>(w);
    }
    EXPECT_EQ(best, GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BestWorkerChoice,
    ::testing::Values(TChoiceCase{"EveryPartPlacedBeatsAHigherFigure", {{82.4, 0}, {0.0, 0}, {85.0, 2}}, 0},
                      TChoiceCase{"EqualFiguresKeepTheEarlierWorker", {{80.0, 0}, {80.0, 0}}, 0},
                      TChoiceCase{"AHigherFigureOfTheSameClassWins", {{70.0, 1}, {75.0, 3}}, 1},
                      TChoiceCase{"ZeroIsNeverChosen", {{0.0, 0}, {0.0, 0}, {0.0, 0}}, -1},
                      TChoiceCase{"ANotANumberIsNeverChosen", {{std::nan(""), 0}, {10.0, 4}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the stop ---------------------------------------------------------------------------

// A job that no engine finishes within half a second: 400 rectangles and discs of 40 to
// 300 mm on a 6000 x 3000 sheet, laid out off the sheet as loaded.
std::vector<TLayoutPart> LargeJob()
{
    std::vector<TLayoutPart> parts;
    for (int i = 0; i < 400; ++i) {
        TLayoutPart p;
        if (i % 5 == 4) {
            const double r = 20.0 + (i * 37) % 80;
            for (int k = 0; k < 24; ++k)
                p.outer.push_back(TTocka{r + r * std::cos(k * std::numbers::pi / 12.0), r + r * std::sin(k * std::numbers::pi / 12.0)});
        } else {
            const double w = 40.0 + (i * 53) % 260, h = 40.0 + (i * 29) % 200;
            p.outer = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        }
        parts.push_back(std::move(p));
    }
    return parts;
}

class EngineStop : public ::testing::TestWithParam<TEngineCase> {};

TEST_P(EngineStop, AStopAfterHalfASecondEndsTheRunWithinOneAndAHalfSeconds)
{
    const TEngineCase& c = GetParam();
    if (EngineMissing(c))
        GTEST_SKIP() << "engine 1 not on this branch";
    TNestOptions o = OptionsFor(c);
    o.timeLimit = 0.5;
    const std::vector<TLayoutPart> job = LargeJob();
    auto run = RunParts(o, "", &job, 6000, 3000);
    ASSERT_TRUE(run);
    ASSERT_GE(run->result.stoppedAt, 0.0) << "the run ended before the stop after " << run->result.seconds
                                          << " s: the job is too small to test the stop";
    EXPECT_LE(run->result.seconds - run->result.stoppedAt, 1.5 * kSlowBuildFactor)
        << "seconds from the stop to the return of the last worker";
    ExpectSoundLayouts(run->result, job);
}

const TEngineCase kStopCases[] = {
    {"Engine1", 1, ""},
    {"Engine2", 2, ""},
    {"Engine4", 4, ""},
    {"Engine3", 3, ""},
};

INSTANTIATE_TEST_SUITE_P(LargeJob, EngineStop, ::testing::ValuesIn(kStopCases), CaseName);

} // namespace
