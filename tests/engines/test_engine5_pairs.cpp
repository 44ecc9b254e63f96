// Engine 5's pairs: mirror transforms and vertical mirror relations, pair frames, the direct
// vertical mirror pair, the pocket partner and the 45-degree pair turn, on array-run
// contexts set up in code. Layouts are judged by the GEOS layout checker.
#include "Engine5TestKit.h"

#include <cmath>
#include <regex>
#include <string>

using namespace shapes;
using namespace engine5kit;

namespace {

// Wide trapezoid (axis vertical, wider than tall): 160 at the foot, 60 at the top, 80 high.
std::vector<TTocka> WideTrapezoid() { return Densified({{0, 0}, {160, 0}, {110, 80}, {50, 80}}, 2); }
// A deep L: legs 20 wide, 100 long; its pocket opens diagonally (45 degrees).
std::vector<TTocka> DeepL() { return {{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 100}, {0, 100}}; }
// A U 100 x 100 with arms 20 wide and a slot 60 wide and 80 deep, opening upwards: an arm
// of a second U fits its slot.
std::vector<TTocka> WideU()
{
    return {{0, 0}, {100, 0}, {100, 100}, {80, 100}, {80, 20}, {20, 20}, {20, 100}, {0, 100}};
}

// The parts' points of one set, for exact comparisons.
std::vector<std::vector<TTocka>> PointsOf(const PartsContoursList& set, int part)
{
    // The points are copied out, so a snapshot taken before a move or a mirror stays as it was
    // when the part's contours change.
    std::vector<std::vector<TTocka>> out;
    // A null contour adds an empty entry instead of being skipped, so contour k of one snapshot
    // still lines up with contour k of another.
    for (const PContour& c : set[static_cast<size_t>(part)])
        out.push_back(c ? c->Points() : std::vector<TTocka>{});
    return out;
}

// Compares four fields of the record, exactly and without a tolerance. A part put back from a
// saved copy passes, while a rotation sum that was only recomputed to nearly the same value would
// not.
bool SameRecord(const PartPlacementRecord& a, const PartPlacementRecord& b)
{
    return a.partIndex == b.partIndex && a.rotationSum == b.rotationSum && a.mirrored == b.mirrored &&
           a.tableID == b.tableID;
}

// An array-run context over the given outlines (kerf contours equal to the parts), every
// part parked below and left of the sheet, set up up to the unit order.
struct PairRun : ArrayRunContext<TNestingSession> {
    static void SetUpTestSuite() { UseOwnStateFolder("vlt5_pairs_test_"); }

    // Starts a new context, so one test may call it again. The entry partners[i] holds the index
    // of part i's partner, or -1 for none; W to edge go straight into the sheet, and rotation is
    // the permitted turning step in degrees.
    void Load(const std::vector<std::vector<TTocka>>& outlines, std::vector<int32_t> partners, double W = 1000,
              double H = 500, double rotation = 90, bool mirror = true, double gap = 4, double edge = 5)
    {
        std::vector<std::vector<TTocka>> parked;
        // Part 0 is shifted by -3000 in x, part 1 by -3400 and part 2 by -3800, so outlines
        // narrower than 400 mm wait clear of one another as well as of the sheet.
        for (size_t i = 0; i < outlines.size(); ++i)
            parked.push_back(Translate(outlines[i], -3000.0 - 400.0 * static_cast<double>(i), -3000.0));
        // Both sets are built from the same points, which lets the tests compare part and kerf
        // contours for exact equality after a move or mirror.
        Begin(Set(parked), Set(parked), std::move(partners), TArraySheet{W, H, gap, edge, rotation, mirror});
    }
    TEngineLayout& L() { return *state.layout; }
    // Moves the part so that its box's lower left corner lies at (x, y) and commits it.
    void Commit(int part, double x, double y)
    {
        // Committing is a separate step after the move; tests that need a part in position but
        // still uncommitted call Put alone.
        Put(part, x, y);
        run->MarkArrayPartNested(part);
    }
    // The current box only supplies the size, because the move is given as a target centre. A 30 x
    // 30 part put at (45, 50) is sent to the centre (60, 65), wherever it was before.
    void Put(int part, double x, double y)
    {
        TRectPoints r{};
        PartBoundingBox(L().kerf, part, r);
        run->MoveArrayPartCentreTo(part, x + RectWidth(r) / 2.0, y + RectHeight(r) / 2.0);
    }
    // Judges the part contours, not the kerf contours, so it reports real overlaps and parts off
    // the sheet but says nothing about the distance kept between parts.
    TLayoutCheck Check() { return CheckLayout(LayoutOfPartSet(L().original, state.workingWidth, state.workingHeight)); }
};

// ---------------------------------------------------------------- part classes and mirrors

struct MirrorClassCase {
    // Becomes the last piece of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<TTocka> outline;
    // Passed to Load as its mirror setting.
    bool mirrorable;
    TArrayPairStrategy expected;
};

// PairRun is already a test fixture, so the parameter comes in through WithParamInterface;
// deriving from TestWithParam too would bring in a second Test base.
class MirrorClassTest : public PairRun, public ::testing::WithParamInterface<MirrorClassCase> {};

TEST_P(MirrorClassTest, MarksVerticalMirrorPairs)
{
    // The strategy has to be known after set-up alone: no part is moved or committed before it is
    // read, and both partners must get the same answer.
    Load({GetParam().outline, GetParam().outline}, {1, 0}, 1000, 500, 90, GetParam().mirrorable);
    EXPECT_EQ(run->StrategyOf(0), GetParam().expected);
    EXPECT_EQ(run->StrategyOf(1), GetParam().expected);
}

// The second and third rows each change one thing against the first, the outline or the mirror
// setting, so a failure shows which condition was missed.
INSTANTIATE_TEST_SUITE_P(
    Engine5Pairs, MirrorClassTest,
    ::testing::Values(
        MirrorClassCase{"UprightTrapezoidIsAMirrorCandidate", UprightTrapezoid(), true,
                        TArrayPairStrategy::apsVerticalMirrorPair},
        MirrorClassCase{"LyingTrapezoidIsNot", LyingTrapezoid(), true, TArrayPairStrategy::apsNone},
        MirrorClassCase{"NotMirrorableIsNot", UprightTrapezoid(), false, TArrayPairStrategy::apsNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PairRun, TwoCopiesInTheSameOrientationMirrorYThenRelationTwo)
{
    Load({UprightTrapezoid(), UprightTrapezoid()}, {1, 0});
    Commit(0, 10, 10);
    // The partner is moved but not committed. The snapshot below has to follow this move, since
    // the expected mirror is about the box centre at this position.
    Put(1, 200, 10);
    const auto before = PointsOf(L().original, 1);
    TRectPoints box{};
    PartBoundingBox(L().original, 1, box);
    // The mirror axis is the horizontal line through the box centre, so a point at y goes to 2 *
    // cy - y. In a box from y = 10 to 110, cy is 60 and a point at 10 lands at 110.
    const double cy = (box.BottomLeft.Y + box.TopRight.Y) / 2.0;
    std::string transform;
    // Empties the trace so that the search at the end can only find text written by this
    // classification.
    ClearTrace();
    EXPECT_TRUE(run->ClassifyVerticalMirrorRelation(0, 1, transform));
    EXPECT_EQ(transform, "mirror-y");
    EXPECT_TRUE(L().records[1].mirrored);
    const auto after = PointsOf(L().original, 1);
    ASSERT_EQ(after[0].size(), before[0].size());
    // Points are compared index by index, so the mirror must keep their order; reflecting without
    // reordering is what reverses the winding. X has to stay put, while Y may differ by rounding.
    for (size_t k = 0; k < after[0].size(); ++k) {
        EXPECT_DOUBLE_EQ(after[0][k].X, before[0][k].X);
        EXPECT_NEAR(after[0][k].Y, 2.0 * cy - before[0][k].Y, 1e-9);
    }
    EXPECT_EQ(L().kerfCentres[1], L().originalCentres[1]);
    // The expected text stops at the opening bracket of the errors, leaving their values free.
    EXPECT_NE(TraceText().find("VERTICAL MIRROR RELATION: pair=(0,1) transform=mirror-y finalRelation=2 errors=("),
              std::string::npos);
}

TEST_F(PairRun, AForbiddenMirrorChangesNothing)
{
    // The last argument forbids mirroring. Both direct mirrors and the classification have to
    // refuse, and the points are compared only after all three calls, so a change left by any one
    // of them shows.
    Load({UprightTrapezoid(), UprightTrapezoid()}, {1, 0}, 1000, 500, 90, false);
    Put(1, 200, 10);
    const auto before = PointsOf(L().original, 1);
    EXPECT_FALSE(run->MirrorArrayPartX(1));
    EXPECT_FALSE(run->MirrorArrayPartY(1));
    std::string transform;
    EXPECT_FALSE(run->ClassifyVerticalMirrorRelation(0, 1, transform));
    EXPECT_EQ(PointsOf(L().original, 1), before);
    EXPECT_FALSE(L().records[1].mirrored);
}

TEST_F(PairRun, MirrorsKeepBothSetsAndCentresTogether)
{
    // Partner -1 on both parts keeps pair handling out of this test.
    Load({DeepL(), DeepL()}, {-1, -1});
    Put(0, 100, 100);
    ASSERT_TRUE(run->MirrorArrayPartX(0));
    ASSERT_TRUE(run->MirrorArrayPartY(0));
    // Exact equality holds only if both sets go through the same arithmetic from the same starting
    // points; a mirror applied to one set alone would fail here.
    EXPECT_EQ(PointsOf(L().original, 0), PointsOf(L().kerf, 0));
    EXPECT_EQ(L().kerfCentres[0], L().originalCentres[0]);
    EXPECT_FALSE(L().records[0].mirrored);   // toggled twice
    // Two mirrors are a half turn about the box centre: the box stays where it was.
    TRectPoints r{};
    PartBoundingBox(L().original, 0, r);
    EXPECT_NEAR(r.BottomLeft.X, 100, 1e-9);
    EXPECT_NEAR(r.BottomLeft.Y, 100, 1e-9);
}

struct OrientCase {
    const char* name;
    // The rotation setting in degrees given to Load, not the angle the part is expected to turn
    // by.
    double rotation;
    bool turned;
};

class OrientMirrorPartTest : public PairRun, public ::testing::WithParamInterface<OrientCase> {};

TEST_P(OrientMirrorPartTest, TallMirrorPartTurnsOnlyWhereAllowed)
{
    Load({UprightTrapezoid(), UprightTrapezoid()}, {1, 0}, 1000, 500, GetParam().rotation);
    // Only the rotation setting differs between the rows; mirroring stays allowed through Load's
    // default.
    run->OrientVerticalMirrorPart(0);
    TRectPoints r{};
    PartBoundingBox(L().kerf, 0, r);
    // The outline starts taller than wide, so a quarter turn shows as a box wider than tall. The
    // record must agree with the geometry: 90 after the turn, 0 without it.
    EXPECT_EQ(RectWidth(r) > RectHeight(r), GetParam().turned);
    EXPECT_EQ(L().records[0].rotationSum, GetParam().turned ? 90.0 : 0.0);
}

// A step of 45 reaches the quarter turn in two steps, whereas 180 steps over it and 0 permits no
// turn.
INSTANTIATE_TEST_SUITE_P(Engine5Pairs, OrientMirrorPartTest,
                         ::testing::Values(OrientCase{"QuarterTurns", 90, true}, OrientCase{"EighthTurns", 45, true},
                                           OrientCase{"NoTurns", 0, false}, OrientCase{"HalfTurnsOnly", 180, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PairRun, NormalizePairGivesPartnersOppositeWindings)
{
    // A convex, unsymmetric part and its partner: not a mirror candidate, so normalised.
    const std::vector<TTocka> wedge{{0, 0}, {120, 0}, {120, 30}, {0, 60}};
    Load({wedge, wedge}, {1, 0});
    // The wedge's area is 120 times its mean height of 45, so 5400, with a sign that follows the
    // winding. A negative product therefore means that the two partners run in opposite senses.
    EXPECT_LT(PartSignedArea(L().original, 0) * PartSignedArea(L().original, 1), 0.0);
    // Exactly one of the two may be marked as mirrored; which one is left open.
    EXPECT_NE(L().records[0].mirrored, L().records[1].mirrored);
}

// ---------------------------------------------------------------- pair frames

TArrayPairFrame Frame(int capacity, int rows, double width, double height)
{
    TArrayPairFrame f;
    // A frame without width or height counts as invalid, and the table below uses that to build
    // invalid rows that still carry a high capacity.
    f.Valid = width > 0 && height > 0;
    f.Capacity = capacity;
    f.Rows = rows;
    f.Width = width;
    f.Height = height;
    f.Area = width * height;
    return f;
}

struct BetterCase {
    const char* name;
    TArrayPairFrame candidate;
    TArrayPairFrame best;
    bool expected;
};

class BetterFrameTest : public ::testing::TestWithParam<BetterCase> {};

TEST_P(BetterFrameTest, DecidesByCapacityRowsAreaWidth)
{
    // The 0.005 is the relative area tolerance: against 10000 mm² an area of 9940 is small enough
    // to win, while 9960 is not.
    EXPECT_EQ(IsBetterPairFrame(GetParam().candidate, GetParam().best, 0.005), GetParam().expected);
}

// Rows set a later criterion against the deciding one, to pin the order. Capacity 12 beats 10
// although its area is 40000 against 100, and five rows beat two at a hundred times the area. The
// 99.6 wide frame loses although it is slightly narrower, while 50 x 200 beats 100 x 100 by width
// at equal area. Validity comes before all of these: capacity 99 without a width loses to capacity
// 1.
INSTANTIATE_TEST_SUITE_P(
    Engine5Pairs, BetterFrameTest,
    ::testing::Values(BetterCase{"LargerCapacityWins", Frame(12, 2, 200, 200), Frame(10, 5, 10, 10), true},
                      BetterCase{"SmallerCapacityLoses", Frame(9, 9, 1, 1), Frame(10, 1, 200, 200), false},
                      BetterCase{"MoreRowsWin", Frame(10, 5, 100, 100), Frame(10, 2, 10, 10), true},
                      BetterCase{"FewerRowsLose", Frame(10, 2, 10, 10), Frame(10, 5, 100, 100), false},
                      // 0.6 % smaller wins, 0.4 % smaller does not.
                      BetterCase{"AreaMoreThanHalfPercentSmaller", Frame(10, 2, 99.4, 100), Frame(10, 2, 100, 100),
                                 true},
                      BetterCase{"AreaLessThanHalfPercentSmaller", Frame(10, 2, 99.6, 100), Frame(10, 2, 100, 100),
                                 false},
                      BetterCase{"EqualAreaNarrowerWins", Frame(10, 2, 50, 200), Frame(10, 2, 100, 100), true},
                      BetterCase{"EqualAreaWiderLoses", Frame(10, 2, 200, 50), Frame(10, 2, 100, 100), false},
                      BetterCase{"SameFrameLoses", Frame(10, 2, 100, 100), Frame(10, 2, 100, 100), false},
                      BetterCase{"InvalidCandidateLoses", Frame(99, 9, 0, 100), Frame(1, 1, 100, 100), false},
                      BetterCase{"AnyValidBeatsInvalid", Frame(0, 0, 100, 100), Frame(99, 9, 0, 0), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PairRun, PairFrameIsTheUnionOfBothKerfBoxesStoredUnderBoth)
{
    // An edge of 5 on each side of 1010 x 510 leaves 1000 x 500 usable, which gives round figures
    // for the counts below.
    Load({Square100(), Square100()}, {1, 0}, 1010, 510, 90, true, 4, 5);
    Commit(0, 10, 10);
    Commit(1, 120, 10);
    // The boxes span x 10 to 110 and 120 to 220, so the union is 210 x 100. The parts distance of
    // 4 is not added to the pitch: with it, only 504 / 104 = 4 rows would fit instead of 5.
    const TArrayPairFrame f = run->BuildPairFrame(0, 1, false, 0, false);
    ASSERT_TRUE(f.Valid);
    EXPECT_DOUBLE_EQ(f.Width, 210);
    EXPECT_DOUBLE_EQ(f.Height, 100);
    EXPECT_EQ(f.Across, 4);   // 1000 usable / 210
    EXPECT_EQ(f.Rows, 5);     // 500 usable / 100
    EXPECT_EQ(f.Capacity, 20);
    // Building a frame does not file it; only after this call can it be looked up under either
    // partner.
    run->StorePairFrame(f);
    EXPECT_TRUE(run->PairFrameOf(0).Valid);
    EXPECT_EQ(run->PairFrameOf(1).First, 0);
    // With two parts, -1 and 5 are out of range and must give an invalid frame, as must building a
    // frame with part 7.
    EXPECT_FALSE(run->PairFrameOf(-1).Valid);
    EXPECT_FALSE(run->PairFrameOf(5).Valid);
    EXPECT_FALSE(run->BuildPairFrame(0, 7, false, 0, false).Valid);
}

// ---------------------------------------------------------------- direct vertical mirror pair

TEST_F(PairRun, MirrorPartnerThatDoesNotFitRightOfItsPartIsPutBackExactly)
{
    // The part stands at the right edge: its flipped partner has no room to its right.
    Load({WideTrapezoid(), WideTrapezoid()}, {1, 0}, 400, 300);
    ASSERT_EQ(run->StrategyOf(0), TArrayPairStrategy::apsVerticalMirrorPair);
    // The part then covers x 230 to 390 and the usable sheet ends at 395, which leaves 5 mm on the
    // right for a partner 160 wide.
    Commit(0, 230, 10);
    // These three values differ from what a freshly set-up part would be expected to hold, so a
    // partner that is merely reset does not pass for one that is restored. The snapshots below
    // must come after them.
    state.partRotationAngles[1] = 12.5;
    state.partFlags[1] = true;
    L().records[1].tableID = 7;
    const auto kerfBefore = PointsOf(L().kerf, 1);
    const auto partsBefore = PointsOf(L().original, 1);
    const TTocka kc = L().kerfCentres[1], pc = L().originalCentres[1];
    const PartPlacementRecord rec = L().records[1];
    ClearTrace();
    EXPECT_FALSE(run->PlaceVerticalMirrorPairDirect(0));
    EXPECT_NE(TraceText().find("VERTICAL MIRROR DIRECT REJECT: pair=(0,1) initial placement unsafe"), std::string::npos);
    // Compared without a tolerance: moving the partner back by opposite steps could leave rounding
    // behind, restoring the saved points cannot.
    EXPECT_EQ(PointsOf(L().kerf, 1), kerfBefore);
    EXPECT_EQ(PointsOf(L().original, 1), partsBefore);
    EXPECT_EQ(L().kerfCentres[1], kc);
    EXPECT_EQ(L().originalCentres[1], pc);
    EXPECT_TRUE(SameRecord(L().records[1], rec));
    EXPECT_EQ(state.partRotationAngles[1], 12.5);
    EXPECT_TRUE(state.partFlags[1]);
    EXPECT_FALSE(run->PairDone(1));
}

TEST_F(PairRun, MirrorPartnerIsSetFlippedBesideItsPart)
{
    Load({WideTrapezoid(), WideTrapezoid()}, {1, 0}, 1000, 300);
    Commit(0, 10, 10);
    ClearTrace();
    ASSERT_TRUE(run->PlaceVerticalMirrorPairDirect(0));
    const std::string trace = TraceText();
    EXPECT_NE(trace.find("VERTICAL MIRROR DIRECT ACCEPT: pair=(0,1) transform=mirror-y frameWidth="), std::string::npos);
    EXPECT_TRUE(run->PairDone(0) && run->PairDone(1));
    // Looked up under the partner's index on purpose; the frame still has to name part 0 as first.
    const TArrayPairFrame& f = run->PairFrameOf(1);
    ASSERT_TRUE(f.Valid);
    EXPECT_EQ(f.First, 0);
    EXPECT_EQ(f.Second, 1);
    const TLayoutCheck c = Check();
    EXPECT_TRUE(c.overlaps.empty());
    EXPECT_TRUE(c.outside.empty());
    // Needed beside the two empty lists, since a partner left parked would cause no overlap
    // either.
    EXPECT_EQ(c.placed, 2);
}

// ---------------------------------------------------------------- pocket partner

TEST_F(PairRun, PocketPartnerIsSeatedAsAReflectedCopy)
{
    Load({WideU(), WideU()}, {1, 0});
    ASSERT_EQ(run->ClassOf(0), TArrayConcavityClass::accConcavePocket);
    Commit(0, 10, 10);
    ASSERT_TRUE(run->PlacePocketPartner(0));
    EXPECT_TRUE(L().records[1].mirrored);
    // The partner takes over the outline of part 0 but must keep its own index in its record.
    EXPECT_EQ(L().records[1].partIndex, 1);
    EXPECT_LT(PartSignedArea(L().original, 0) * PartSignedArea(L().original, 1), 0.0);
    EXPECT_NEAR(L().kerfCentres[1].X, L().originalCentres[1].X, 1e-9);
    EXPECT_NEAR(L().kerfCentres[1].Y, L().originalCentres[1].Y, 1e-9);
    const TLayoutCheck c = Check();
    EXPECT_TRUE(c.overlaps.empty());
    EXPECT_TRUE(c.outside.empty());
    EXPECT_EQ(c.placed, 2);
    // The partner, upside down, reaches into the slot: its box starts below the part's top.
    TRectPoints a{}, b{};
    PartBoundingBox(L().original, 0, a);
    PartBoundingBox(L().original, 1, b);
    // The part reaches from y = 10 to 110, so the partner has to start below 90, more than 20 mm
    // into the slot, and end above 110. A partner standing on top of the part would fail the first
    // check.
    EXPECT_LT(b.BottomLeft.Y, a.TopRight.Y - 20);
    EXPECT_GT(b.TopRight.Y, a.TopRight.Y);
}

struct PocketFailCase {
    const char* name;
    double rotation;
    bool mirror;
    bool blocker;   // a part sits in the pocket
};

class PocketPartnerFailTest : public PairRun, public ::testing::WithParamInterface<PocketFailCase> {};

TEST_P(PocketPartnerFailTest, PartnerIsBackAsItWas)
{
    const PocketFailCase& c = GetParam();
    // The small square is loaded in all rows, but stays parked unless the row asks for a blocker.
    Load({WideU(), WideU(), Rect(0, 0, 30, 30)}, {1, 0, -1}, 1000, 500, c.rotation, c.mirror);
    Commit(0, 10, 10);
    // The slot spans x 30 to 90 and the square x 45 to 75, which leaves 15 mm on either side: too
    // little for an arm 20 wide.
    if (c.blocker)
        Commit(2, 45, 50);   // in the slot, where an arm of the partner would go
    // Unusual starting values again, so that a restored record can be told from a reset one.
    L().records[1].mirrored = true;
    L().records[1].tableID = 0;
    state.partRotationAngles[1] = 30;
    state.partFlags[1] = true;
    const auto kerfBefore = PointsOf(L().kerf, 1);
    const auto partsBefore = PointsOf(L().original, 1);
    const TTocka kc = L().kerfCentres[1], pc = L().originalCentres[1];
    const PartPlacementRecord rec = L().records[1];
    EXPECT_FALSE(run->PlacePocketPartner(0));
    EXPECT_EQ(PointsOf(L().kerf, 1), kerfBefore);
    EXPECT_EQ(PointsOf(L().original, 1), partsBefore);
    EXPECT_EQ(L().kerfCentres[1], kc);
    EXPECT_EQ(L().originalCentres[1], pc);
    EXPECT_TRUE(SameRecord(L().records[1], rec)) << "mirrored and tableID included";
    EXPECT_EQ(state.partRotationAngles[1], 30);
    EXPECT_TRUE(state.partFlags[1]);
    EXPECT_FALSE(run->PairDone(1));
    EXPECT_TRUE(Check().overlaps.empty());
}

// The rows fail for different reasons: no free seat, no half turn permitted, no mirror permitted.
// The partner has to come back unchanged in each case.
INSTANTIATE_TEST_SUITE_P(Engine5Pairs, PocketPartnerFailTest,
                         ::testing::Values(PocketFailCase{"CollidesAtBothSeatPoints", 90, true, true},
                                           // The reflected copy of this U is a mirror and a half turn.
                                           PocketFailCase{"RotationSettingZero", 0, true, false},
                                           PocketFailCase{"PartnerMayNotBeMirrored", 90, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- pair turn

TEST_F(PairRun, PairTurnNeedsEighthTurnsAndKeepsThePairSound)
{
    // Load sets up a new context on each pass, so the second setting does not start from the pair
    // placed under the first.
    for (double rotation : {90.0, 45.0}) {
        Load({WideU(), WideU()}, {1, 0}, 1000, 500, rotation);
        Commit(0, 10, 10);
        ASSERT_TRUE(run->PlacePocketPartner(0));
        const auto before0 = PointsOf(L().original, 0);
        const auto before1 = PointsOf(L().original, 1);
        const bool turned = run->ImprovePairByRotation(0, 1);
        // At a step of 90 the pair must keep its exact points. At 45 the test accepts either
        // outcome and checks only that frame, record and layout agree with the returned value.
        if (rotation == 90.0) {
            EXPECT_FALSE(turned);
            EXPECT_EQ(PointsOf(L().original, 0), before0);
            EXPECT_EQ(PointsOf(L().original, 1), before1);
        }
        EXPECT_TRUE(run->PairDone(0) && run->PairDone(1));
        const TArrayPairFrame& f = run->PairFrameOf(0);
        ASSERT_TRUE(f.Valid);
        EXPECT_TRUE(f.Concave);
        EXPECT_EQ(f.Turned, turned);
        EXPECT_DOUBLE_EQ(L().records[0].rotationSum, f.Angle);
        const TLayoutCheck c = Check();
        EXPECT_TRUE(c.overlaps.empty()) << "rotation " << rotation;
        EXPECT_TRUE(c.outside.empty()) << "rotation " << rotation;
    }
}

TEST_F(PairRun, TurnedPairThatCollidesIsPushedAndBackedOff)
{
    // A post just right of the pair's box and low: the pair as placed misses it, the pair
    // turned by 45 degrees about its box centre and set back to its corner reaches it.
    Load({WideU(), WideU(), Rect(0, 0, 6, 6)}, {1, 0, -1}, 1000, 500, 45);
    Commit(0, 10, 10);
    ASSERT_TRUE(run->PlacePocketPartner(0));
    // Only the upper right corner is widened to cover both parts; the lower left one stays that of
    // part 0, at (10, 10).
    const TRectPoints box = [&] {
        TRectPoints a{}, b{};
        PartBoundingBox(L().kerf, 0, a);
        PartBoundingBox(L().kerf, 1, b);
        a.TopRight.X = std::max(a.TopRight.X, b.TopRight.X);
        a.TopRight.Y = std::max(a.TopRight.Y, b.TopRight.Y);
        return a;
    }();
    // The post stands 2 mm right of the pair, with its foot at y = 30. That is closer than the
    // parts distance of 4, but it does not touch the pair.
    Commit(2, box.TopRight.X + 2, box.BottomLeft.Y + 20);
    ASSERT_TRUE(Check().overlaps.empty());
    ClearTrace();
    // The returned value is not checked, because the test is about the trial recorded in the trace
    // and the layout left behind, whether or not the turn is kept.
    run->ImprovePairByRotation(0, 1);
    // The pattern asks for a push of at least 1 mm and a back-off of one to seven eighths, so a
    // trial that never had to move, or never came back, does not match.
    const std::string trace = TraceText();
    // The turn by -45 degrees reaches the post where it is aligned: it is pushed up and
    // right, is free there and comes back in eighths until the next eighth would collide.
    EXPECT_TRUE(std::regex_search(trace, std::regex("PAIR TURN TRIAL: pair=\\(0,1\\) angle=-45\\.000 aligned=False "
                                                    "pushed=[1-9][0-9]*\\.[0-9]{3} backOff=[1-7] safe=True")))
        << trace;
    const TLayoutCheck c = Check();
    EXPECT_TRUE(c.overlaps.empty());
    EXPECT_TRUE(c.outside.empty());
    EXPECT_EQ(c.placed, 3);
}

} // namespace
