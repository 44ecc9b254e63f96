// Engine 3 ("TRIANGULAR" nesting): the order of offer, the orientation tables, and whole
// runs on prepared triangle jobs (parts loaded and prepared as the program prepares them),
// every layout checked by the GEOS layout checker, written apart from the engine.
#include "LayoutChecker.h"
#include "NestRun.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/PartContourCopies.h"
#include "engines/vlt3/Engine3Geometry.h"
#include "engines/vlt3/Engine3Overlap.h"
#include "engines/vlt3/Engine3Run.h"
#include "engines/vlt3/Engine3RunSteps.h"
#include "model/NestingSession.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

using namespace vlt3;

namespace {

// ---------------------------------------------------------------- shapes and jobs

std::vector<TTocka> RightTriangle(double w, double h) { return {{0, 0}, {w, 0}, {0, h}}; }
std::vector<TTocka> Isosceles(double b, double h) { return {{0, 0}, {b, 0}, {b / 2, h}}; }

// The points are given without repeating the first one at the end, unlike the contours the
// containment tests build by hand, since these parts still pass through PrepareNestParts().
TLayoutPart PartOf(std::vector<TTocka> outer)
{
    TLayoutPart p;
    p.outer = std::move(outer);
    return p;
}

std::vector<TLayoutPart> Repeat(const std::vector<TTocka>& outer, int n)
{
    return std::vector<TLayoutPart>(static_cast<size_t>(n), PartOf(outer));
}

// Counts repaint requests so the drawing tests can tell whether a run published anything. A
// request with a null snapshot is not counted, and the counter is atomic so the count holds
// whichever thread sends the request.
class Engine3Session : public TNestingSession {
public:
    std::atomic<int> repaints{0};
    void EngineRepaintRequest(std::shared_ptr<const TEngineProgressSnapshot> snapshot) override
    {
        if (snapshot)
            ++repaints;
    }
};

// A session holding the parts prepared as the start command prepares them.
struct TJob {
    // Declared before the session because the session keeps a pointer to it: members are destroyed
    // in reverse order, so the reporter outlives its user.
    TLoggingReporter reporter;
    std::unique_ptr<TNestingSession> session;
    double W = 3000, H = 1500;

    TNestingSession& S() { return *session; }
};

// Builds a session for engine 3 through the program's own factory and preparation steps, so the
// tests run on contours as the engine really receives them. An empty part list returns before the
// preparation and leaves a session without parts. A failed preparation marks the test as failed
// but still returns the job.
std::unique_ptr<TJob> Prepared(const std::vector<TLayoutPart>& parts, double W = 3000, double H = 1500,
                               const std::vector<TTocka>& outline = {}, bool recording = false)
{
    auto job = std::make_unique<TJob>();
    job->W = W;
    job->H = H;
    TNestOptions o;
    o.engine = 3;
    o.sheetWidth = W;
    o.sheetHeight = H;
    o.sheetGiven = true;
    // The factory creates its own session type, which cannot count repaints, so its set-up is
    // copied field by field into an Engine3Session. A setting that the factory fills and this list
    // does not name keeps its default here, so a new one has to be added below.
    if (recording) {
        auto s = std::make_unique<Engine3Session>();
        const std::unique_ptr<TNestingSession> owner = NewNestSession(o, &job->reporter);
        const TNestingSession& base = *owner;
        // Copy the engine set-up of a fresh nesting session into the recording one.
        s->reporter = &job->reporter;
        s->sheetWidth = base.sheetWidth;
        s->sheetHeight = base.sheetHeight;
        s->itemsDistance = base.itemsDistance;
        s->edgeDistance = base.edgeDistance;
        s->NESTING_TYPE = base.NESTING_TYPE;
        s->DXF_PARSER_INSUNITS = base.DXF_PARSER_INSUNITS;
        s->ARC_POINTS_DISTANCE = base.ARC_POINTS_DISTANCE;
        s->MAX_TOLERANCE = base.MAX_TOLERANCE;
        s->NestingProcessRotationAngle = base.NestingProcessRotationAngle;
        job->session = std::move(s);
    } else {
        job->session = NewNestSession(o, &job->reporter);
    }
    // Set before the parts are prepared. RunJob() later hands this outline to both the engine and
    // the layout checker, so the two judge the same sheet.
    job->session->irregularSheet = outline;
    if (parts.empty())
        return job;
    AppendNestParts(*job->session, parts, "triangles");
    std::string error;
    EXPECT_TRUE(PrepareNestParts(*job->session, error)) << error;
    return job;
}

struct TRunOut {
    int32_t utilisation = 0;
    PartsContoursList parts, kerf;
    TLayout layout;
    TLayoutCheck check;
    double seconds = 0.0;
};

// Runs the engine once on copies of the session's contours, then has the result checked. The
// session's own lists keep the prepared parts, so a job can be run again from the same start;
// Adopt() is needed to carry a result over.
TRunOut RunJob(TJob& job, const TEngine3Hooks* hooks = nullptr)
{
    TRunOut r;
    TNestingSession& s = job.S();
    CopyPartsContours(s.partsContoursList, r.parts);
    CopyPartsContours(s.PartsContoursListKERF_CHECK, r.kerf);
    // Has to come before the plain entry point, which takes no session argument and can find the
    // session only through these parameters.
    Engine3SetParameters(&s, s.irregularSheet, s.initialCenterPoints);
    const auto t0 = std::chrono::steady_clock::now();
    // Hooks can be passed only to RunEngine3(), so a hooked run gets its parameters directly,
    // while a run without hooks goes through the entry point that takes a worker.
    if (hooks) {
        const TEngineParameters params{&s, s.irregularSheet, s.initialCenterPoints};
        r.utilisation = RunEngine3(s, params, r.parts, r.kerf, hooks);
    } else {
        r.utilisation = Engine3AutomaticNesting(r.parts, r.kerf, TEngineWorker{});
    }
    // Taken before the layout is built and checked, so the figure covers the nesting alone.
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.layout = LayoutOfPartSet(r.parts, job.W, job.H, s.irregularSheet);
    r.check = CheckLayout(r.layout);
    return r;
}

// The run's sets become the session's, as the adoption of a worker's result leaves them.
void Adopt(TJob& job, const TRunOut& r)
{
    // Both sets are carried over together, because a later run reads the kerf contours along with
    // the part contours and the two must describe the same positions.
    CopyPartsContours(r.parts, job.S().partsContoursList);
    CopyPartsContours(r.kerf, job.S().PartsContoursListKERF_CHECK);
}

// A parked part counts as sound, so this passes even for a run that placed nothing. Tests that
// need parts on the sheet must also look at the number placed or at Parked().
void ExpectSound(const TRunOut& r)
{
    EXPECT_TRUE(r.check.overlaps.empty()) << r.check.overlaps.size() << " overlap(s), first "
                                          << (r.check.overlaps.empty() ? -1 : r.check.overlaps[0].first) << "/"
                                          << (r.check.overlaps.empty() ? -1 : r.check.overlaps[0].second);
    EXPECT_TRUE(r.check.outside.empty()) << r.check.outside.size() << " part(s) neither on the sheet nor parked";
    EXPECT_TRUE(r.check.invalid.empty());
}

TRectPoints Box(const PartsContoursList& set, int i) { return BoxOfPart(set, i); }
TTocka BoxCentre(const TRectPoints& b)
{
    return {(b.BottomLeft.X + b.TopRight.X) / 2, (b.BottomLeft.Y + b.TopRight.Y) / 2};
}

bool Parked(const TRunOut& r, int i) { return r.layout.parts[static_cast<size_t>(i)].parked; }

// ---------------------------------------------------------------- order

struct TOrderCase {
    // Becomes part of the test's name, where GoogleTest accepts only letters and digits, and it
    // must be unique within its table. The same holds for the name field of the other case
    // structs.
    const char* name;
    std::vector<long long> keys;
    TDynIntArray expected;
};

class OrderTable : public ::testing::TestWithParam<TOrderCase> {};

// Starts from index order 0, 1, 2 and so on, and expects the largest key first. The first row pins
// how ties fall: keys 5, 3, 5, 3, 5 must give 0, 4, 2, 3, 1, while a stable sort would give 0, 2,
// 4, 1, 3. Replacing the exchange passes with a library sort would therefore change the order in
// which parts are offered.
TEST_P(OrderTable, ExchangePassesGiveTheRunsOrder)
{
    std::vector<long long> keys = GetParam().keys;
    TDynIntArray order;
    for (size_t i = 0; i < keys.size(); ++i)
        order.push_back(static_cast<int32_t>(i));
    OrderByKeys(keys, order);
    EXPECT_EQ(order, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Engine3, OrderTable,
    ::testing::Values(TOrderCase{"EqualKeysLeaveIndexOrder", {5, 3, 5, 3, 5}, {0, 4, 2, 3, 1}},
                      TOrderCase{"AscendingBecomesDescending", {1, 2, 3, 4}, {3, 2, 1, 0}},
                      TOrderCase{"AllEqualStay", {7, 7, 7}, {0, 1, 2}},
                      TOrderCase{"Empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- orientation tables

struct TActionCase {
    const char* name;
    // The two corner words are looked up as an ordered pair: UpLeft with UpRight and UpRight with
    // UpLeft are separate entries and differ in the first row.
    const char* reference;
    const char* current;
    TOrientAction upper;
    TOrientAction firstRow;
};

class RightAngledTables : public ::testing::TestWithParam<TActionCase> {};

TEST_P(RightAngledTables, EachPairActsOnce)
{
    const TActionCase& c = GetParam();
    EXPECT_EQ(RightAngledUpperRowAction(c.reference, c.current), c.upper);
    EXPECT_EQ(RightAngledFirstRowAction(c.reference, c.current), c.firstRow);
}

using A = TOrientAction;
// In each row with words the upper-row action differs from the first-row action, so mixing up the
// two tables fails at once. The rows cover twelve of the sixteen ordered pairs; UpRight with
// UpRight, for one, is not pinned here. Empty words must lead to no action in either table.
INSTANTIATE_TEST_SUITE_P(
    Engine3, RightAngledTables,
    ::testing::Values(TActionCase{"UpLeftUpLeft", "UpLeft", "UpLeft", A::MirrorThenTurn, A::Turn},
                      TActionCase{"UpLeftUpRight", "UpLeft", "UpRight", A::Turn, A::MirrorThenTurn},
                      TActionCase{"UpLeftDownLeft", "UpLeft", "DownLeft", A::None, A::Mirror},
                      TActionCase{"UpLeftDownRight", "UpLeft", "DownRight", A::Mirror, A::None},
                      TActionCase{"UpRightUpLeft", "UpRight", "UpLeft", A::Turn, A::None},
                      TActionCase{"UpRightDownLeft", "UpRight", "DownLeft", A::Mirror, A::None},
                      TActionCase{"DownLeftUpRight", "DownLeft", "UpRight", A::Mirror, A::None},
                      TActionCase{"DownLeftDownRight", "DownLeft", "DownRight", A::Turn, A::None},
                      TActionCase{"DownRightDownRight", "DownRight", "DownRight", A::MirrorThenTurn, A::Turn},
                      TActionCase{"DownRightDownLeft", "DownRight", "DownLeft", A::Turn, A::MirrorThenTurn},
                      TActionCase{"DownRightUpRight", "DownRight", "UpRight", A::None, A::Mirror},
                      TActionCase{"DownRightUpLeft", "DownRight", "UpLeft", A::Mirror, A::None},
                      TActionCase{"EmptyWords", "", "", A::None, A::None}),
    [](const auto& info) { return std::string(info.param.name); });

// With no neighbour to refer to, the action depends on the part's own word alone. UpLeft is the
// position aimed at and stays as it is, and an empty word also changes nothing.
TEST(Engine3Orientation, FirstPartOfAnEmptySheet)
{
    EXPECT_EQ(RightAngledFirstPartAction("DownLeft"), A::TurnThenMirror);
    EXPECT_EQ(RightAngledFirstPartAction("DownRight"), A::Turn);
    EXPECT_EQ(RightAngledFirstPartAction("UpRight"), A::Mirror);
    EXPECT_EQ(RightAngledFirstPartAction("UpLeft"), A::None);
    EXPECT_EQ(RightAngledFirstPartAction(""), A::None);
}

// Which corner of its box holds the right angle of a right-angled part.
std::string RightAngleCorner(const PartsContoursList& set, int i)
{
    // A right-angled triangle has vertices on three corners of its bounding box, and the right
    // angle lies on the middle one of the three. Each test below therefore asks for one corner and
    // its two neighbours. An isosceles triangle on its base touches only two box corners and gives
    // "none".
    const TRectPoints b = Box(set, i);
    const TContour* outer = OuterContour(set, i);
    auto has = [&](double x, double y) {
        // Compared with a small tolerance because turning and mirroring leave rounding errors in
        // the coordinates.
        for (const TTocka& p : *outer)
            if (std::fabs(p.X - x) < 0.01 && std::fabs(p.Y - y) < 0.01)
                return true;
        return false;
    };
    const bool bl = has(b.BottomLeft.X, b.BottomLeft.Y), br = has(b.TopRight.X, b.BottomLeft.Y);
    const bool tr = has(b.TopRight.X, b.TopRight.Y), tl = has(b.BottomLeft.X, b.TopRight.Y);
    // The order matters only for a rectangle, which has all four corners and is reported as
    // BottomLeft.
    if (bl && br && tl)
        return "BottomLeft";
    if (bl && br && tr)
        return "BottomRight";
    if (tr && tl && bl)
        return "TopLeft";
    if (tr && tl && br)
        return "TopRight";
    return "none";
}

struct TFirstPartCase {
    const char* name;
    bool mayMirror;
    const char* corner;   // where the right angle ends up
};

class FirstRightAngledPart : public ::testing::TestWithParam<TFirstPartCase> {};

// A tall right-angled part (no quarter turn) whose empty corner is the lower right one
// ("DownLeft"): turned, then mirrored where it may be mirrored.
TEST_P(FirstRightAngledPart, IsTurnedAndMirroredWhereAllowed)
{
    // The right angle starts at the upper left of a 200 x 300 box. A half turn takes it to the
    // lower right, and mirroring left to right then takes it to the lower left, which gives the
    // two corners expected in the table.
    auto job = Prepared({PartOf({{0, 0}, {0, 300}, {200, 300}})});
    // Set after the preparation so that nothing done there can replace the permission under test.
    job->S().reflectionPatternIndex[0] = GetParam().mayMirror;
    const TRunOut r = RunJob(*job);
    ExpectSound(r);
    // Stops here if the part was parked, since its corner would then say nothing about how it was
    // laid on the sheet.
    ASSERT_FALSE(Parked(r, 0));
    EXPECT_EQ(RightAngleCorner(r.parts, 0), GetParam().corner);
}

INSTANTIATE_TEST_SUITE_P(Engine3, FirstRightAngledPart,
                         ::testing::Values(TFirstPartCase{"Mirrored", true, "BottomLeft"},
                                           TFirstPartCase{"OnlyTurned", false, "BottomRight"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- runs

struct TJobCase {
    const char* name;
    std::vector<TLayoutPart> parts;
    // Lower limits, not exact results: a change to the engine may alter the layout as long as it
    // stays at or above both figures.
    int placedAtLeast;
    int utilisationAtLeast;
};

// Each pair of triangles is a 300 x 200 rectangle cut along the diagonal from (300, 0) to (0,
// 200), so the two halves can close up without a gap. Six pairs give twelve parts, and the job
// table expects all of them to be placed.
std::vector<TLayoutPart> DiagonalRectangles()
{
    std::vector<TLayoutPart> parts;
    for (int i = 0; i < 6; ++i) {
        parts.push_back(PartOf(RightTriangle(300, 200)));
        parts.push_back(PartOf({{300, 0}, {300, 200}, {0, 200}}));
    }
    return parts;
}

// Three right-angled triangles and ten isosceles ones of three proportions, thirteen parts
// together. The job table asks for at least ten on the sheet, so up to three may stay parked.
std::vector<TLayoutPart> Mixed()
{
    std::vector<TLayoutPart> parts = Repeat(RightTriangle(300, 200), 3);
    for (const std::vector<TLayoutPart>& more :
         {Repeat(Isosceles(200, 150), 4), Repeat(Isosceles(100, 300), 3), Repeat(Isosceles(400, 120), 3)})
        parts.insert(parts.end(), more.begin(), more.end());
    return parts;
}

class Engine3Jobs : public ::testing::TestWithParam<TJobCase> {};

TEST_P(Engine3Jobs, NestWithoutOverlapAboveTheFloorAndRepeatably)
{
    const TJobCase& c = GetParam();
    auto job = Prepared(c.parts);
    const TRunOut r = RunJob(*job);
    ExpectSound(r);
    EXPECT_GE(r.check.placed, c.placedAtLeast);
    EXPECT_GE(r.utilisation, c.utilisationAtLeast);
    // Parts that find no place are parked, not removed, so the index of a part stays the same
    // through a run.
    EXPECT_EQ(r.parts.size(), c.parts.size());

    // Prepared from the start instead of reusing the first job, because a run leaves marks in its
    // session that could influence the next one.
    auto again = Prepared(c.parts);
    const TRunOut r2 = RunJob(*again);
    EXPECT_EQ(r.utilisation, r2.utilisation);
    // The points are compared exactly, without a tolerance: the same input must take the same path
    // through the engine. Anything that depends on time, thread order or addresses would show up
    // here.
    for (size_t i = 0; i < r.parts.size(); ++i)
        EXPECT_EQ(OuterContour(r.parts, static_cast<int>(i))->Points(),
                  OuterContour(r2.parts, static_cast<int>(i))->Points())
            << "part " << i << " lies elsewhere in the second run";
}

INSTANTIATE_TEST_SUITE_P(
    Engine3, Engine3Jobs,
    ::testing::Values(TJobCase{"DiagonalRectangles", DiagonalRectangles(), 12, 35},
                      TJobCase{"IsoscelesStrip", Repeat(Isosceles(200, 150), 16), 16, 45},
                      TJobCase{"AcuteSet", Repeat(Isosceles(100, 300), 10), 10, 40},
                      TJobCase{"ShallowSet", Repeat(Isosceles(400, 120), 10), 10, 35},
                      TJobCase{"Mixed", Mixed(), 10, 25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Engine3Runs, NotchedIrregularSheet)
{
    // A 1500 x 800 sheet with a notch 300 wide cut in from the top, between x = 600 and x = 900
    // and down to y = 500. A part laid across the notch is inside the sheet's bounding box but not
    // on the sheet.
    const std::vector<TTocka> outline = {{0, 0},     {1500, 0},  {1500, 800}, {900, 800},
                                         {900, 500}, {600, 500}, {600, 800},  {0, 800}};
    std::vector<TLayoutPart> parts = Repeat(Isosceles(200, 150), 6);
    for (const TLayoutPart& p : Repeat(RightTriangle(250, 180), 4))
        parts.push_back(p);
    auto job = Prepared(parts, 1500, 800, outline);
    const TRunOut r = RunJob(*job);
    ExpectSound(r);
    EXPECT_GE(r.check.placed, 8);
    EXPECT_GT(r.utilisation, 0);
}

// Calls the entry point directly, with a session in place that it could write to. The return of
// zero has to come before the run sets its marks.
TEST(Engine3Runs, EmptySetReturnsZeroWithoutTouchingTheSession)
{
    auto job = Prepared({});
    // Any word other than "TN" would do: a run with parts overwrites this field, so the old word
    // surviving proves that the run returned early.
    job->S().kojiNesting = "MANUAL";
    PartsContoursList parts, kerf;
    Engine3SetParameters(&job->S(), {}, {});
    EXPECT_EQ(Engine3AutomaticNesting(parts, kerf, TEngineWorker{}), 0);
    EXPECT_EQ(job->S().kojiNesting, "MANUAL");
    EXPECT_FALSE(job->S().nestingTNInProgress.load());
}

TEST(Engine3Runs, WritesItsSessionMarks)
{
    auto job = Prepared(Repeat(Isosceles(200, 150), 3));
    // Zero makes the run count the rectangular parts itself, so the zero expected below is a
    // result and not merely the starting value.
    job->S().allRectangularPartsCount = 0;
    const TRunOut r = RunJob(*job);
    EXPECT_EQ(job->S().kojiNesting, "TN");
    // Still set after the run has returned: the engine raises this mark and leaves it to others to
    // lower it.
    EXPECT_TRUE(job->S().nestingTNInProgress.load());
    EXPECT_EQ(job->S().allRectangularPartsCount, 0) << "a triangle leaves half its box empty";
    EXPECT_EQ(job->S().sheetWidth, 3000);
    EXPECT_GT(r.utilisation, 0);
}

// Zero means not counted yet, and any count above it is taken as given. The first run finds the
// one rectangle and writes 1; the second keeps the 7 although the job still holds a single
// rectangle.
TEST(Engine3Runs, ARectangularCountAboveZeroIsNotRecounted)
{
    auto job = Prepared({PartOf({{0, 0}, {200, 0}, {200, 100}, {0, 100}})});
    job->S().allRectangularPartsCount = 0;
    RunJob(*job);
    EXPECT_EQ(job->S().allRectangularPartsCount, 1);
    job->S().allRectangularPartsCount = 7;
    RunJob(*job);
    EXPECT_EQ(job->S().allRectangularPartsCount, 7);
}

// With another nesting type nothing is placed; each part is parked at (-10 w, -h) and keeps
// the quarter turn of the set-up: a wide right-angled part that fits the sheet height is
// turned upright, one wider than the sheet is high is not, a shallow part never.
TEST(Engine3Runs, AnotherNestingTypePlacesNothingAndShowsTheQuarterTurns)
{
    auto job = Prepared({PartOf(RightTriangle(300, 200)), PartOf(RightTriangle(1600, 200)),
                         PartOf(Isosceles(400, 120))});
    job->S().NESTING_TYPE = "RECTANGULAR";
    const TRunOut r = RunJob(*job);
    EXPECT_EQ(r.check.placed, 0);
    EXPECT_EQ(r.utilisation, 0);
    // The 300 x 200 triangle turns to 200 x 300. The 1600 x 200 one would stand 1600 high on a
    // 1500 sheet and stays as it is, and so does the shallow 400 x 120 one.
    struct {
        double w, h;
    } expected[] = {{200, 300}, {1600, 200}, {400, 120}};
    for (int i = 0; i < 3; ++i) {
        const TRectPoints k = Box(r.kerf, i);
        const TRectPoints p = Box(r.parts, i);
        EXPECT_NEAR(RectWidth(p), expected[i].w, 0.5) << "part " << i;
        EXPECT_NEAR(RectHeight(p), expected[i].h, 0.5) << "part " << i;
        // Parking is measured from the centre of the kerf box, not from a corner or from the
        // part's own contour. A kerf box of 200 x 300 would have its centre at (-2000, -300).
        const TTocka c = BoxCentre(k);
        EXPECT_NEAR(c.X, -10 * RectWidth(k), 1e-6) << "part " << i;
        EXPECT_NEAR(c.Y, -RectHeight(k), 1e-6) << "part " << i;
    }
}

TEST(Engine3Runs, APartNotTakingPartIsParkedBesideTheSheet)
{
    auto job = Prepared(Repeat(Isosceles(200, 150), 3));
    // A value of 1 takes part 1 out of the nesting; StateOfParts() below uses -1 for parts that
    // take part.
    job->S().deletedPatternIndex[1] = 1;
    const TRunOut r = RunJob(*job);
    const TRectPoints k = Box(r.kerf, 1);
    const TTocka c = BoxCentre(k);
    // This parking place differs from the one for parts that were offered but not placed: the
    // centre lies one box width plus 100 left of the origin, not ten widths. A kerf box 200 wide
    // would have its centre at x = -300.
    EXPECT_NEAR(c.X, -RectWidth(k) - 100, 1e-6);
    EXPECT_NEAR(c.Y, -RectHeight(k), 1e-6);
    EXPECT_FALSE(Parked(r, 0));
    EXPECT_FALSE(Parked(r, 2));
}

// ---------------------------------------------------------------- kept parts

struct TModeCase {
    const char* name;
    bool half, remain;
};

class KeptParts : public ::testing::TestWithParam<TModeCase> {};

// A first run fills part of sheet 3; a second run in a keeping mode must keep the kept parts
// where they are and place the others around them, never over them.
TEST_P(KeptParts, OnSheetThreeNewPartsAvoidTheKeptOnes)
{
    // Runs the job once, puts four of the eight parts back to their unplaced state, switches on
    // the keeping modes and runs it again. The second run has to tell kept parts from new ones by
    // the contours and records the session holds at that point.
    const TModeCase& c = GetParam();
    std::vector<TLayoutPart> parts = Repeat(Isosceles(200, 150), 8);
    auto job = Prepared(parts);
    job->S().currTableID = 3;
    const TRunOut first = RunJob(*job);
    ExpectSound(first);
    // The steps below rely on parts 0 to 3 lying on the sheet, so the test cannot go on without a
    // full first run.
    ASSERT_EQ(first.check.placed, 8);
    Adopt(*job, first);
    // Parts 4 .. 7 go back to be nested again; 0 .. 3 stay.
    for (int i = 4; i < 8; ++i) {
        job->S().partsContoursList[static_cast<size_t>(i)] = {};
        job->S().PartsContoursListKERF_CHECK[static_cast<size_t>(i)] = {};
    }
    PartsContoursList fresh, freshKerf;
    {
        // A second session is prepared only to obtain the contours of the parts as they were
        // before any run; the first job's own lists now hold placed parts.
        auto again = Prepared(parts);
        CopyPartsContours(again->S().partsContoursList, fresh);
        CopyPartsContours(again->S().PartsContoursListKERF_CHECK, freshKerf);
    }
    for (int i = 4; i < 8; ++i) {
        job->S().partsContoursList[static_cast<size_t>(i)] = fresh[static_cast<size_t>(i)];
        job->S().PartsContoursListKERF_CHECK[static_cast<size_t>(i)] = freshKerf[static_cast<size_t>(i)];
    }
    job->S().HALF_NESTING_STARTS = c.half;
    job->S().NEST_REMAIN = c.remain;
    const TRunOut second = RunJob(*job);
    ExpectSound(second);
    EXPECT_EQ(second.check.placed, 8);
    // The position check below also runs for BothModes, so with both flags set the remain rule
    // must hold and all four parts must stay.
    if (!c.remain)
        return;   // a half start keeps only the parts left of half the used length
    for (int i = 0; i < 4; ++i) {
        const TTocka before = BoxCentre(Box(first.parts, i));
        const TTocka after = BoxCentre(Box(second.parts, i));
        // Kept parts need not stay exactly in place. A move to a smaller X or Y is allowed, a move
        // the other way fails, and the small margin absorbs rounding.
        EXPECT_LE(after.X, before.X + 1e-6) << "a kept part only slides towards the corner";
        EXPECT_LE(after.Y, before.Y + 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Engine3, KeptParts,
                         ::testing::Values(TModeCase{"Remain", false, true}, TModeCase{"HalfStart", true, false},
                                           TModeCase{"BothModes", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- stop

TEST(Engine3Stop, SetBeforePlacementParksEveryPart)
{
    auto job = Prepared(Repeat(Isosceles(200, 150), 6));
    // Raised before the run starts, so no part gets as far as being placed. The checker must still
    // find each one in a valid parking place.
    job->S().AllThreadsClosed = true;
    const TRunOut r = RunJob(*job);
    EXPECT_EQ(r.check.placed, 0);
    EXPECT_EQ(r.utilisation, 0);
    ExpectSound(r);
}

class StopAtPoll : public ::testing::TestWithParam<int> {};

// The hook raises the stop flag during poll number N, which makes the moment of stopping
// repeatable without a second thread.
TEST_P(StopAtPoll, EndsWithASoundLayout)
{
    auto job = Prepared(Repeat(Isosceles(200, 150), 20));
    TNestingSession& s = job->S();
    TEngine3Hooks hooks;
    int polls = 0;
    hooks.onPoll = [&](int poll) {
        polls = poll;
        if (poll == GetParam())
            s.AllThreadsClosed = true;
    };
    const TRunOut r = RunJob(*job, &hooks);
    ExpectSound(r);
    // With N = 5 the flag goes up during poll 5, so poll 6 may still happen but poll 7 may not.
    EXPECT_LE(polls, GetParam() + 1) << "a stop seen between candidates is polled once more, then the loop ends";
    // This also shows that the stop was reached: had the run finished before poll N, the flag
    // would have stayed down and the parts would still lie on the sheet. The job must therefore
    // stay large enough for the highest poll number in the table.
    EXPECT_EQ(r.check.placed, 0) << "a stopped run parks every part it placed";
}

INSTANTIATE_TEST_SUITE_P(Engine3, StopAtPoll, ::testing::Values(1, 2, 3, 5, 8, 13, 21, 34),
                         [](const auto& info) { return "Poll" + std::to_string(info.param); });

// The counterpart of SetBeforePlacementParksEveryPart: with the remain mode on, the same early
// stop must leave on the sheet what the first run had placed.
TEST(Engine3Stop, KeptPartsPassingTheOverlapTestStay)
{
    auto job = Prepared(Repeat(Isosceles(200, 150), 6));
    const TRunOut first = RunJob(*job);
    Adopt(*job, first);
    job->S().NEST_REMAIN = true;
    job->S().AllThreadsClosed = true;
    const TRunOut r = RunJob(*job);
    ExpectSound(r);
    EXPECT_EQ(r.check.placed, first.check.placed);
}

TEST(Engine3Stop, AStopFromAnotherThreadEndsPromptly)
{
    std::vector<TLayoutPart> parts;
    // The sizes follow from the index, so the job is varied yet the same each time: bases run from
    // 40 to 199 and heights from 40 to 179. Part 1, for example, is 77 wide and 63 high.
    for (int i = 0; i < 600; ++i)
        parts.push_back(PartOf(Isosceles(40 + (i * 37) % 160, 40 + (i * 23) % 140)));
    auto job = Prepared(parts, 6000, 3000);
    TRunOut r;
    // Started after the preparation, so the 300 milliseconds pass while the run itself is working.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        job->S().AllThreadsClosed = true;
    });
    const auto t0 = std::chrono::steady_clock::now();
    r = RunJob(*job);
    // Joined before any ASSERT can leave the function: destroying a thread that was not joined
    // ends the whole program, and the thread still refers to the job.
    stopper.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ExpectSound(r);
    ASSERT_EQ(r.check.placed, 0) << "the run ended before the stop: the job is too small to test it";
    // The time includes the 300 milliseconds before the stop and the layout check inside RunJob(),
    // so the limit of 3.3 seconds leaves less than three seconds for the engine to return.
    EXPECT_LT(seconds, 0.3 + 3.0) << "seconds until the stopped run returned";
}

// ---------------------------------------------------------------- drawing test

TEST(Engine3Drawing, WithoutTheDrawingTestTheTestListsStayUntouched)
{
    auto job = Prepared(Repeat(Isosceles(200, 150), 3), 3000, 1500, {}, true);
    // The cast is valid only because Prepared() was called with recording set to true; otherwise
    // the session would be of the factory's own type.
    auto& s = static_cast<Engine3Session&>(job->S());
    s.DRAW_TEST = false;
    // Set to true on purpose: a run that cleared the field in spite of the switch would be
    // noticed, while a starting value of false would hide it.
    s.nestingRegionDrawTEST = true;
    RunJob(*job);
    EXPECT_TRUE(s.partsContoursListTEST.empty());
    EXPECT_TRUE(s.nestingRegionDrawTEST) << "written without the drawing test";
    EXPECT_EQ(s.repaints.load(), 0);
}

TEST(Engine3Drawing, WithTheDrawingTestTheRunPublishesCopies)
{
    auto job = Prepared(Repeat(Isosceles(200, 150), 1), 3000, 1500, {}, true);
    auto& s = static_cast<Engine3Session&>(job->S());
    s.DRAW_TEST = true;
    const TRunOut r = RunJob(*job);
    EXPECT_GT(s.repaints.load(), 0);
    // Has to hold before the next line indexes into both lists.
    ASSERT_EQ(s.partsContoursListTEST.size(), r.kerf.size());
    // Compares addresses, not points: equal coordinates are fine, but the contour object must be a
    // separate one, or later moves of the part would change what was published.
    EXPECT_NE(s.partsContoursListTEST[0][0].get(), r.kerf[0][0].get()) << "the test list shares the run's contours";
    EXPECT_FALSE(s.nestingRegionDrawTEST) << "the candidate points are emptied at the end of the part";
}

// ---------------------------------------------------------------- containment

// A run state over the given parts (kerf set = part set) on a 3000 x 1500 sheet.
void StateOfParts(Engine3RunState& s, PartsContoursList parts)
{
    // The contours go in first, because the part count and the recorded centres below are taken
    // from them. The kerf set is a copy of the part set, so no cutting gap enters the tests.
    s.layout = NewEngineLayout({}, {});
    s.layout->original = std::move(parts);
    CopyPartsContours(s.layout->original, s.layout->kerf);
    // With -1 each part takes part in the nesting and can act as an obstacle to the others.
    s.input.deletedPatternIndex.assign(s.layout->original.size(), -1);
    s.input.sheetWidth = s.sheetWidth = 3000;
    s.input.sheetHeight = s.sheetHeight = 1500;
    for (int i = 0; i < s.PartCount(); ++i)
        RecordCentres(s, i);
}

// The edge-crossing test does not see a part wholly inside another; the run refuses it.
TEST(Engine3Containment, APartInsideOrAroundAPlacedPartIsRefused)
{
    auto tri = [](double x, double y, double b, double h) {
        return TPartContours{std::make_shared<TContour>(
            std::vector<TTocka>{{x, y}, {x + b, y}, {x + b / 2, y + h}, {x, y}})};
    };
    Engine3RunState s;
    // The large triangle spans x from 130 to 670 at height 150 and from 154 to 646 at height 190,
    // so the small one, between 350 and 410, lies wholly inside it. The third starts at x = 1000
    // and touches neither.
    StateOfParts(s, {tri(100, 100, 600, 500), tri(350, 150, 60, 40), tri(1000, 100, 60, 40)});
    const TEngineLayout& L = *s.layout;
    EXPECT_FALSE(ItemOverlapsPlaced(s.input, L.kerf, L.kerfCentres, s.records, 1, s.messages))
        << "edges alone do not cross";
    EXPECT_TRUE(Overlaps(s, 1));
    EXPECT_TRUE(PartEnclosesOrLiesInPlaced(s, 1));
    // Tested in both roles, because either the small or the large part may be the one placed
    // first.
    EXPECT_TRUE(PartEnclosesOrLiesInPlaced(s, 0)) << "the large part around the small one";
    EXPECT_FALSE(PartEnclosesOrLiesInPlaced(s, 2));
}

// Two squares that overlap by half, their top and bottom edges on common lines: the
// crossing test counts a point on a line as left of it and sees no crossing.
TEST(Engine3Containment, PartsOverlappingAlongCommonLinesAreRefused)
{
    auto square = [](double x) {
        return TPartContours{std::make_shared<TContour>(
            std::vector<TTocka>{{x, 100}, {x + 100, 100}, {x + 100, 200}, {x, 200}, {x, 100}})};
    };
    Engine3RunState s;
    // The squares cover x from 100 to 200, 150 to 250 and 300 to 400: the first two share a strip
    // 50 wide, and the third keeps a gap of 50.
    StateOfParts(s, {square(100), square(150), square(300)});
    const TEngineLayout& L = *s.layout;
    EXPECT_FALSE(ItemOverlapsPlaced(s.input, L.kerf, L.kerfCentres, s.records, 1, s.messages))
        << "the crossing test alone now sees it: this guard may be redundant";
    EXPECT_TRUE(Overlaps(s, 1));
    EXPECT_TRUE(Overlaps(s, 0));
    EXPECT_FALSE(Overlaps(s, 2));
}

// The box-led overlap test answers as the full search does, on random triangles of every
// size (thin ones included) around a tested one, in either role.
TEST(Engine3Overlap, TheBoxLedTestAgreesWithTheFullSearch)
{
    // A fixed seed and a hand-written generator give the same triangles on each platform, so a
    // failing round and part number can be reproduced.
    uint32_t seed = 12345;
    auto next = [&seed](double lo, double hi) {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low eight bits and divides the remaining 24 by 2 to the power of 24, which
        // gives a fraction from 0 up to but not including 1.
        return lo + (hi - lo) * ((seed >> 8) / 16777216.0);
    };
    int overlapping = 0, free = 0;
    for (int round = 0; round < 200; ++round) {
        PartsContoursList set;
        for (int i = 0; i < 12; ++i) {
            const double x = next(0, 600), y = next(0, 400);
            // Three of the twelve triangles, numbers 0, 5 and 10, are less than one unit wide.
            const double b = i % 5 == 0 ? next(0.1, 0.9) : next(5, 200), h = next(2, 150);
            set.push_back({std::make_shared<TContour>(
                std::vector<TTocka>{{x, y}, {x + b, y}, {x + next(0, b), y + h}, {x, y}})});
        }
        TEngineInput input;
        input.deletedPatternIndex.assign(set.size(), -1);
        input.sheetWidth = 3000;
        input.sheetHeight = 1500;
        TcenterPartsRotation centres{};
        TPatternDXFParametersList records{};
        std::vector<TRectPoints> boxes(set.size());
        TTocka c;
        // Centres and boxes must be filled for the whole set before the first comparison, since
        // testing one part reads those of the others. A box that no longer matched its contour
        // could make the box-led test skip a real overlap.
        for (int i = 0; i < static_cast<int>(set.size()); ++i) {
            PartCentre(set, centres, i, c);
            ItemBoundingBox(set, i, boxes[static_cast<size_t>(i)]);
        }
        records[3].tableID = 7;   // on another sheet: never an obstacle
        const TEngine3Messages messages;
        for (int p = 0; p < static_cast<int>(set.size()); ++p) {
            const bool full = ItemOverlapsPlaced(input, set, centres, records, p, messages);
            EXPECT_EQ(ItemOverlapsPlacedBoxed(input, set, centres, records, boxes, p, messages), full)
                << "round " << round << " part " << p;
            ++(full ? overlapping : free);
        }
    }
    // Agreement would mean little if nearly all of the 2400 comparisons gave the same answer, so
    // both outcomes must occur often enough.
    EXPECT_GT(overlapping, 100);
    EXPECT_GT(free, 100);
}

// ---------------------------------------------------------------- parameters

TEST(Engine3Parameters, KeepFreshCopies)
{
    TNestingSession s;
    TockePatternsLayouts outline = {{0, 0}, {100, 0}, {100, 100}, {0, 0}};
    Engine3SetParameters(&s, outline, {});
    // Emptied after the call: the four points found below show that the parameters hold their own
    // copy and do not refer to the caller's list.
    outline.clear();
    TEngineParameters p = TakeEngineParameters(EngineLibraryGlobals());
    EXPECT_EQ(p.session, &s);
    EXPECT_EQ(p.irregularSheet.size(), 4u);
    // A second call replaces everything, so the outline of the first must not remain beside the
    // new centre point.
    Engine3SetParameters(&s, {}, {{1, 1}});
    p = TakeEngineParameters(EngineLibraryGlobals());
    EXPECT_TRUE(p.irregularSheet.empty());
    EXPECT_EQ(p.centrePoints.size(), 1u);
    // Takes the session pointer out of the shared parameters before the local session is
    // destroyed, so that no later test finds a dangling one.
    Engine3SetParameters(nullptr, {}, {});
}

} // namespace
