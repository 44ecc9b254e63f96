// Part preparation: initial order, parking, kerf-check set, orientation and staging.
#include "PartsTestUtil.h"
#include "parts/IdenticalParts.h"
#include "parts/PartPlacement.h"
#include "parts/PartPreparation.h"
#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "geometry/PointList.h"
#include "LayoutChecker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace ptu;

namespace {

void ComputeRecords(TNestingSession& s)
{
    for (int k = 0; k < static_cast<int>(s.partsContoursList.size()); ++k)
        KalkulirajBrojItema(s, true, "x", "SELECTED", k);
}

PContour Contour(const std::vector<TTocka>& points)
{
    auto c = NewContour();
    for (const TTocka& p : points)
        c->Add(p);
    return c;
}

// A clockwise w x h plate whose corners are quarter arcs of radius r, n chords each.
PContour RoundedRectCW(double x, double y, double w, double h, double r, int n)
{
    auto c = NewContour();
    const TTocka centres[4] = {{x + r, y + r}, {x + r, y + h - r}, {x + w - r, y + h - r}, {x + w - r, y + r}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= n; ++i) {
            const double a = std::numbers::pi * (1.5 - 0.5 * k - 0.5 * i / n);
            c->Add(centres[k].X + r * std::cos(a), centres[k].Y + r * std::sin(a));
        }
    c->Add(c->First());
    return c;
}

TTocka PartCentre(TNestingSession& s, int p) { return Centre(*s.partsContoursList[static_cast<size_t>(p)][0]); }

double Width(TNestingSession& s, int p)
{
    const TRectPoints r = Box(*s.partsContoursList[static_cast<size_t>(p)][0]);
    return r.TopRight.X - r.BottomLeft.X;
}

} // namespace

// ---- initial order ----

TEST(InitialOrder, AlikePartsFollowTheirGroup)
{
    Session s;
    // A and C are identical, B differs; all lie off the sheet.
    s.Add({RectCW(-5000, 0, 200, 100)});
    s.Add({CircleCW(-3000, 0, 100, 36)});
    s.Add({RectCW(-7000, 0, 200, 100)});
    ComputeRecords(*s);
    EXPECT_EQ(BuildInitialOrder(*s), (std::vector<int>{0, 2, 1}));
}

TEST(InitialOrder, PartsOnTheSheetNeverJoin)
{
    Session s;
    s.Add({RectCW(100, 100, 200, 100)});
    s.Add({RectCW(400, 400, 200, 100)});
    ComputeRecords(*s);
    EXPECT_TRUE(BuildInitialOrder(*s).empty());
    s.Add({RectCW(1400, 400, 50, 50)});
    ComputeRecords(*s);
    EXPECT_EQ(BuildInitialOrder(*s), (std::vector<int>{2}));
}

// After a profile run, the pieces lying on the bar stay there: those of the run's order and
// those the job held before the latest load or created part (an earlier run laid them; a
// later run laid only the pieces waiting beside the bar). A piece that arrived since is
// staged, wherever it was made.
TEST(InitialOrder, PiecesOnANestedBarStayUnlessTheyJustArrived)
{
    Session s(12000.0, 500.0);
    s->NESTING_TYPE = "PROFILES";
    s->edgeDistance = 10.0; // a piece laid from the bar's edge lies outside the sheet's margin
    s->layoutBeamNestingPassed = true;
    s.Add({RectCW(0, 0, 900, 200)});    // laid by an earlier run
    s.Add({RectCW(1000, 0, 900, 200)}); // laid by the last run
    s.Add({RectCW(0, 0, 400, 150)});    // just arrived, made where the bar starts
    ComputeRecords(*s);
    s->nestingOrderIndex = {1};
    s->prevAllLoadedPartsCount = 2;
    EXPECT_EQ(BuildInitialOrder(*s), (std::vector<int>{2}));
    EXPECT_FALSE(s->outOfSheetPatternIndex[0]);
    EXPECT_FALSE(s->outOfSheetPatternIndex[1]);
    // Before any run every piece off the sheet's margin is staged.
    s->layoutBeamNestingPassed = false;
    EXPECT_EQ(BuildInitialOrder(*s).size(), 3u);
}

TEST(Parking, CentresLandOnTheParkingPoint)
{
    Session s;
    s.Add({RectCW(-5000, 0, 200, 100), RectCW(-4950, 20, 30, 30)});
    s.Add({LShapeCW(2000, 2000, 300, 200)});
    ComputeRecords(*s);
    const auto order = BuildInitialOrder(*s);
    ParkUnplacedParts(*s, order);
    for (int p : {0, 1}) {
        EXPECT_NEAR(s->centerPartsRotation[static_cast<size_t>(p)].X, PartParkingX, 1e-7);
        EXPECT_NEAR(s->centerPartsRotation[static_cast<size_t>(p)].Y, PartParkingY, 1e-7);
        EXPECT_NEAR(PartCentre(*s, p).X, PartParkingX, 1e-7);
    }
    // The hole moved with its part.
    EXPECT_NEAR(s->partsContoursList[0][1]->First().X, PartParkingX - 100 + 50, 1e-7);
}

TEST(Parking, CounterClockwisePartIsMirroredOnlyWhenAllowed)
{
    for (bool allowed : {true, false}) {
        Session s;
        // Counter-clockwise L: the notch is on the upper right.
        auto l = NewContour();
        for (const TTocka& p : std::vector<TTocka>{{0, 0}, {300, 0}, {300, 100}, {150, 100}, {150, 200}, {0, 200}, {0, 0}})
            l->Add(p.X - 5000, p.Y);
        s.Add({l});
        s->reflectionPatternIndex[0] = allowed;
        ComputeRecords(*s);
        ParkUnplacedParts(*s, BuildInitialOrder(*s));
        // The second point (300, 0) relative to the centre (150, 100) is (150, -100); mirrored it is (-150, -100).
        const TTocka p1 = (*s->partsContoursList[0][0])[1];
        EXPECT_NEAR(p1.X - PartParkingX, allowed ? -150.0 : 150.0, 1e-7) << allowed;
        EXPECT_NEAR(p1.Y - PartParkingY, -100.0, 1e-7);
    }
}

// ---- kerf-check set ----

struct KerfWidthCase {
    const char* name;
    const char* type;
    bool keepMax;
    double width;
};

class KerfWidth : public ::testing::TestWithParam<KerfWidthCase> {};

TEST_P(KerfWidth, FromItemsDistance)
{
    Session s;
    s->itemsDistance = 10.0;
    s->NESTING_TYPE = GetParam().type;
    s->itemsDistanceKEEP_MAX_DISTANCE = GetParam().keepMax;
    EXPECT_NEAR(KerfCheckWidth(*s), GetParam().width, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(KerfCheck, KerfWidth,
                         ::testing::Values(KerfWidthCase{"Complex", "COMPLEX MIX", false, 2.5},
                                           KerfWidthCase{"ComplexKeepMax", "COMPLEX MIX", true, 10.0 / 3.0},
                                           KerfWidthCase{"Rectangular", "RECTANGULAR", false, 10.0 / 1.7},
                                           KerfWidthCase{"TriangularKeepMax", "triangular", true, 10.0 / 1.7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KerfCheck, EveryPartGetsGrownContours)
{
    Session s;
    s.Add({RectCW(-5000, 0, 200, 100)});
    s.Add({CircleCW(-3000, 0, 100, 72)});
    s.Add({LShapeCW(-7000, 0, 300, 200)});
    s.Add({RectCW(-9000, 0, 400, 300), CircleCW(-8800, 150, 50, 60)});
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    ASSERT_EQ(s->PartsContoursListKERF_CHECK.size(), 4u);
    for (int p = 0; p < 4; ++p) {
        const auto& entry = s->PartsContoursListKERF_CHECK[static_cast<size_t>(p)];
        ASSERT_FALSE(entry.empty()) << p;
        ASSERT_TRUE(entry[0] && entry[0]->Count() >= 3) << p;
        const TRectPoints part = Box(*s->partsContoursList[static_cast<size_t>(p)][0]);
        const TRectPoints kerf = Box(*entry[0]);
        // Two parts whose grown outlines touch keep the parts distance (10) between them:
        // every contour keeps half of it from the part's own, the outline not much more
        // on any side, and it sits where its part sits.
        for (size_t j = 0; j < entry.size(); ++j)
            EXPECT_GE(ContourClearance(*s->partsContoursList[static_cast<size_t>(p)][j], *entry[j]), 5.0 - 0.01)
                << p << " contour " << j;
        for (double grow : {part.BottomLeft.X - kerf.BottomLeft.X, part.BottomLeft.Y - kerf.BottomLeft.Y,
                            kerf.TopRight.X - part.TopRight.X, kerf.TopRight.Y - part.TopRight.Y}) {
            EXPECT_GE(grow, 5.0 - 0.01) << p;
            EXPECT_LE(grow, 6.5) << p;
        }
    }
    // The hole of the plate is shrunk by at least as much.
    const auto& plate = s->PartsContoursListKERF_CHECK[3];
    ASSERT_EQ(plate.size(), 2u);
    const TRectPoints hole = Box(*plate[1]);
    EXPECT_LE(hole.TopRight.X - hole.BottomLeft.X, 100.0 - 10.0);
    EXPECT_GT(hole.TopRight.X - hole.BottomLeft.X, 100.0 - 20.0);
    EXPECT_EQ(s->prevLoadingPartsCount, 4);
    EXPECT_EQ(s->partsContoursListVERTICES.size(), 4u);
}

TEST(KerfCheck, GapFillingAddsOnlyTheNewParts)
{
    Session s;
    s.Add({RectCW(-5000, 0, 200, 100)});
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    const PContour first = s->PartsContoursListKERF_CHECK[0][0];
    s.Add({CircleCW(-3000, 0, 100, 72)});
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    ASSERT_EQ(s->PartsContoursListKERF_CHECK.size(), 2u);
    EXPECT_EQ(s->PartsContoursListKERF_CHECK[0][0], first); // kept, only moved along
    ASSERT_FALSE(s->PartsContoursListKERF_CHECK[1].empty());
    EXPECT_EQ(s->prevLoadingPartsCount, 1);
    // Dropping the set builds it again in full.
    PrepareParts(*s, true, true, true, s->NESTING_TYPE);
    EXPECT_NE(s->PartsContoursListKERF_CHECK[0][0], first);
    EXPECT_EQ(s->prevLoadingPartsCount, 2);
}

struct DriftCase {
    const char* name;
    double shift;
    bool rebuilt;
};

class KerfDrift : public ::testing::TestWithParam<DriftCase> {};

TEST_P(KerfDrift, PartOnTheSheet)
{
    Session s;
    s.Add({RectCW(400, 400, 200, 100)});
    PrepareParts(*s, true, false, false, s->NESTING_TYPE);
    ASSERT_FALSE(s->PartsContoursListKERF_CHECK[0].empty());
    // Move the kerf-check contours away from the part.
    for (const PContour& c : s->PartsContoursListKERF_CHECK[0])
        for (auto& p : *c)
            p.X += GetParam().shift;
    const PContour before = s->PartsContoursListKERF_CHECK[0][0];
    PrepareParts(*s, false, false, false, s->NESTING_TYPE);
    const TTocka partC = PartCentre(*s, 0);
    const TTocka kerfC = Centre(*s->PartsContoursListKERF_CHECK[0][0]);
    if (GetParam().rebuilt) {
        EXPECT_NE(s->PartsContoursListKERF_CHECK[0][0], before);
        EXPECT_NEAR(kerfC.X, partC.X, 1e-6);
    } else {
        EXPECT_EQ(s->PartsContoursListKERF_CHECK[0][0], before);
        EXPECT_NEAR(kerfC.X - partC.X, GetParam().shift, 1e-6);
    }
    // The part on the sheet is never moved.
    EXPECT_NEAR(partC.X, 500.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(KerfCheck, KerfDrift,
                         ::testing::Values(DriftCase{"Twenty", 20.0, true}, DriftCase{"Eight", 8.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KerfCheck, DeletedPartIsNotRebuiltByTheDriftCheck)
{
    Session s;
    s.Add({RectCW(400, 400, 200, 100)});
    PrepareParts(*s, true, false, false, s->NESTING_TYPE);
    for (auto& p : *s->PartsContoursListKERF_CHECK[0][0])
        p.X += 50;
    const PContour before = s->PartsContoursListKERF_CHECK[0][0];
    s->deletedPatternIndex[0] = 0;
    PrepareParts(*s, false, false, false, s->NESTING_TYPE);
    EXPECT_EQ(s->PartsContoursListKERF_CHECK[0][0], before);
}

// A designer's tube keeps its frame as it is drawn (its kerf lies in its own cut curves); a
// part beside it that no designer made has its outline grown, although the session's frame
// mode, which a tube designed and deleted before leaves set, is on.
TEST(KerfCheck, TubeFrameKeepsTheBareOuterContour)
{
    Session s;
    s->tubePipeFrame = true;
    s.Add({RectCW(-5000, 0, 200, 100), RectCW(-4950, 20, 40, 40)});
    s.Add({RectCW(-3000, 0, 200, 100), RectCW(-2950, 20, 40, 40)});
    s->designerParts[0].kind = TDesignerKind::RectTube;
    PrepareParts(*s, true, false, false, s->NESTING_TYPE);
    for (const bool designer : {true, false}) {
        SCOPED_TRACE(designer ? "designer's tube" : "other part");
        const size_t p = designer ? 0 : 1;
        const auto& entry = s->PartsContoursListKERF_CHECK[p];
        ASSERT_EQ(entry.size(), 2u);
        const TRectPoints part = Box(*s->partsContoursList[p][0]);
        const TRectPoints kerf = Box(*entry[0]);
        if (designer) {
            EXPECT_DOUBLE_EQ(kerf.BottomLeft.X, part.BottomLeft.X);
            EXPECT_DOUBLE_EQ(kerf.TopRight.Y, part.TopRight.Y);
            EXPECT_NE(entry[0], s->partsContoursList[p][0]); // a copy, not the part's own list
        } else {
            EXPECT_LT(kerf.BottomLeft.X, part.BottomLeft.X - 1.0);
            EXPECT_GT(kerf.TopRight.Y, part.TopRight.Y + 1.0);
        }
        const TRectPoints hole = Box(*entry[1]);
        EXPECT_LT(hole.TopRight.X - hole.BottomLeft.X, 40.0 - 3.0);
        if (designer)
            EXPECT_GE(hole.TopRight.X - hole.BottomLeft.X, 35.0 - 1e-6);
    }
}

TEST(KerfCheck, RotaryPipeRuleDropsLargeYSteps)
{
    TPartContours entry{NewContour(), NewContour()};
    for (const TTocka& p : std::vector<TTocka>{{0, 0}, {0, 150}, {10, 150}, {20, 150}})
        entry[0]->Add(p);
    for (const TTocka& p : std::vector<TTocka>{{0, 0}, {0, 100}, {10, 100}})
        entry[1]->Add(p);
    DropRotaryPipeSteps(entry);
    ASSERT_EQ(entry[0]->Count(), 2);
    EXPECT_EQ((*entry[0])[0], (TTocka{10, 150}));
    EXPECT_EQ(entry[1]->Count(), 3); // a step of exactly 100 stays
}

// The rotary pipe rule is the part's own: a pipe laid by hand along the bar loses its large
// Y steps, a part beside it keeps its outline although the session's pipe modes are set.
TEST(KerfCheck, RotaryPipeRuleFollowsThePartsOwnRecord)
{
    Session s;
    s->tubePipeFrame = true;
    s->pipeNesting = true;
    s->rotaryLayoutManualNested = true;
    s.Add({RectCW(-5000, 0, 200, 150)});
    s.Add({RectCW(-3000, 0, 200, 150)});
    s->designerParts[0].kind = TDesignerKind::Pipe;
    s->designerParts[0].shapedFrame = true;
    PrepareParts(*s, true, false, false, s->NESTING_TYPE);
    for (int p : {0, 1}) {
        const auto& entry = s->PartsContoursListKERF_CHECK[static_cast<size_t>(p)];
        ASSERT_FALSE(entry.empty()) << p;
        const int outline = s->partsContoursList[static_cast<size_t>(p)][0]->Count();
        if (p == 0)
            EXPECT_LT(entry[0]->Count(), outline) << "the hand-laid pipe's steps are dropped";
        else
            EXPECT_EQ(entry[0]->Count(), outline) << "the other part keeps its outline";
    }
}

// A new parts distance set while the parts lie on the sheet (Settings -> Ok): the whole set
// is built again where the parts lie, along the sheet's lower and left edges too, where the
// grown outlines reach past the sheet's origin lines.
struct DistanceAnewCase {
    const char* name;
    const char* nestingType;
    bool keepMax;
};

void PrintTo(const DistanceAnewCase& c, std::ostream* os) { *os << c.name; }

class KerfDistanceAnew : public ::testing::TestWithParam<DistanceAnewCase> {
protected:
    static TLayoutPart Shape(const TPartContours& part)
    {
        TLayoutPart shape;
        for (size_t j = 0; j < part.size(); ++j) {
            if (!part[j] || part[j]->Count() < 3)
                continue;
            std::vector<TTocka> ring(part[j]->begin(), part[j]->end());
            if (j == 0)
                shape.outer = std::move(ring);
            else
                shape.holes.push_back(std::move(ring));
        }
        return shape;
    }

    // GEOS's measure of every kerf-check shape against its part: it has area, encloses the
    // part, sits where the part sits and stands at least half the parts distance off it.
    static void ExpectHalfTheDistanceOff(TNestingSession& s, double distance)
    {
        ASSERT_EQ(s.PartsContoursListKERF_CHECK.size(), s.partsContoursList.size());
        for (size_t p = 0; p < s.partsContoursList.size(); ++p) {
            const TPartContours& kerf = s.PartsContoursListKERF_CHECK[p];
            ASSERT_FALSE(kerf.empty()) << "part " << p;
            for (size_t j = 0; j < kerf.size(); ++j)
                if (kerf[j])
                    EXPECT_GE(kerf[j]->Count(), 4) << "part " << p << " contour " << j << " degenerates";
            const TCoverage c = KerfCoverage(Shape(s.partsContoursList[p]), Shape(kerf));
            EXPECT_FALSE(c.kerfMissing) << "part " << p;
            EXPECT_LE(c.uncoveredArea, 1e-3) << "part " << p;
            EXPECT_LE(c.centreOffset, 1.0) << "part " << p;
            EXPECT_GE(c.clearance, distance / 2.0 - 0.02) << "part " << p;
        }
    }
};

TEST_P(KerfDistanceAnew, EveryKerfOutlineStandsHalfTheNewDistanceOff)
{
    Session s(2000, 1000);
    s->NESTING_TYPE = GetParam().nestingType;
    s->itemsDistanceKEEP_MAX_DISTANCE = GetParam().keepMax;
    s->edgeDistance = 5.0;
    // Plates with holes (one with round corners), discs and an outline of many points laid
    // out along the sheet's edges as a run leaves them, 5.5 mm in; one plate in the middle.
    s.Add({RectCW(5.5, 5.5, 283, 125), RectCW(35.5, 35.5, 60, 40), CircleCW(215.5, 68, 25, 48)});
    s.Add({CircleCW(105.5, 500, 100, 72), CircleCW(105.5, 500, 40, 60)});
    s.Add({RectCW(800, 5.5, 400, 300), CircleCW(1000, 155.5, 60, 120)});
    s.Add({LShapeCW(1694.5, 794.5, 300, 200)});
    s.Add({RectCWPoints(5.5, 794.5, 500, 200, 60), RectCW(55.5, 844.5, 100, 100)});
    s.Add({RectCW(1994.5 - 283, 5.5, 283, 125), RectCW(1994.5 - 243, 35.5, 60, 40)});
    s.Add({RoundedRectCW(400, 5.5, 283, 125, 10, 4), RectCW(430, 35.5, 60, 40), RectCW(530, 35.5, 60, 40)});
    // A plate turned a quarter by a run: its corners a few ten-thousandths off square.
    s.Add({Contour({{1285.72738, 130.17543}, {1003.22738, 130.17574}, {1003.22724, 5.17584}, {1285.72724, 5.17553},
                    {1285.72738, 130.17543}}),
           CircleCW(1230, 70, 30, 24)});
    s.Add({RectCW(900, 500, 283, 125), RectCW(930, 530, 60, 40)});
    const PartsContoursList drawn = DeepCopyParts(s->partsContoursList);
    s->itemsDistance = 5.0;
    PrepareParts(*s, true, true, true, s->NESTING_TYPE);
    {
        SCOPED_TRACE("5 mm");
        ExpectHalfTheDistanceOff(*s, 5.0);
    }
    s->itemsDistance = 20.0;
    PrepareParts(*s, true, true, true, s->NESTING_TYPE);
    {
        SCOPED_TRACE("20 mm set anew");
        ExpectHalfTheDistanceOff(*s, 20.0);
    }
    // The parts on the sheet keep their place and their points.
    for (size_t p = 0; p < drawn.size(); ++p)
        for (size_t j = 0; j < drawn[p].size(); ++j) {
            const TContour& a = *drawn[p][j];
            const TContour& b = *s->partsContoursList[p][j];
            ASSERT_EQ(a.Count(), b.Count()) << p << " contour " << j;
            for (int i = 0; i < a.Count(); ++i)
                ASSERT_EQ(a[i], b[i]) << p << " contour " << j << " point " << i;
        }
}

// The drift check rebuilds the kerf-check contours of a part on the sheet where it lies, in a
// corner of the sheet too.
TEST_P(KerfDistanceAnew, DriftedKerfOutlineInACornerIsRebuiltHalfTheDistanceOff)
{
    Session s(2000, 1000);
    s->NESTING_TYPE = GetParam().nestingType;
    s->itemsDistanceKEEP_MAX_DISTANCE = GetParam().keepMax;
    s->edgeDistance = 5.0;
    s->itemsDistance = 20.0;
    s.Add({RectCW(5.5, 5.5, 283, 125), RectCW(35.5, 35.5, 60, 40)});
    PrepareParts(*s, true, false, false, s->NESTING_TYPE);
    for (const PContour& c : s->PartsContoursListKERF_CHECK[0])
        for (auto& p : *c)
            p.X += 30.0;
    const PContour drifted = s->PartsContoursListKERF_CHECK[0][0];
    PrepareParts(*s, false, false, false, s->NESTING_TYPE);
    ASSERT_NE(s->PartsContoursListKERF_CHECK[0][0], drifted) << "not rebuilt";
    ExpectHalfTheDistanceOff(*s, 20.0);
}

INSTANTIATE_TEST_SUITE_P(KerfCheck, KerfDistanceAnew,
                         ::testing::Values(DistanceAnewCase{"ComplexMix", "COMPLEX MIX", false},
                                           DistanceAnewCase{"ComplexMixKeepMax", "COMPLEX MIX", true},
                                           DistanceAnewCase{"Rectangular", "RECTANGULAR", false},
                                           DistanceAnewCase{"Triangular", "TRIANGULAR", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- orientation of duplicates ----

TEST(Orientation, CrosswiseDuplicateIsTurnedToTheWidthOfItsPart)
{
    Session s;
    s.Add({RectCW(-5000, 0, 100, 300)});
    s.Add({RectCW(-3000, 0, 300, 100)});
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    ASSERT_EQ(s->quantityPatternIndex[0].itemsDuplicates[0], 1);
    EXPECT_NEAR(Width(*s, 1), 100.0, 1e-6);
    // The copy takes the slot below its part's (300 high, 50 apart) beside the sheet.
    EXPECT_NEAR(PartCentre(*s, 0).X, PartCentre(*s, 1).X, 1e-6);
    EXPECT_NEAR(PartCentre(*s, 0).Y - PartCentre(*s, 1).Y, 350.0, 1e-6);
}

TEST(Orientation, ProfilesModeNeverTurns)
{
    Session s;
    s->NESTING_TYPE = "PROFILES";
    s.Add({RectCW(-5000, 0, 100, 300)});
    s.Add({RectCW(-3000, 0, 300, 100)});
    s->reflectionPatternIndex[1] = false;
    PrepareParts(*s, true, false, true, "PROFILES");
    EXPECT_NEAR(Width(*s, 1), 300.0, 1e-6);
}

TEST(Orientation, MatchingDuplicateIsNotTurned)
{
    Session s;
    s.Add({LShapeCW(-5000, 0, 300, 200)});
    s.Add({LShapeCW(-3000, 0, 300, 200)});
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    const auto& a = *s->partsContoursList[0][0];
    const auto& b = *s->partsContoursList[1][0];
    // The same points, the copy in its own slot below the part.
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        EXPECT_NEAR(a[i].X - a[0].X, b[i].X - b[0].X, 1e-6);
        EXPECT_NEAR(a[i].Y - a[0].Y, b[i].Y - b[0].Y, 1e-6);
    }
}

struct OutlineCase {
    const char* name;
    int pointsA;
    int pointsB;
    bool match;
};

class OutlineMatch : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineMatch, PointCounts)
{
    Session s;
    s.Add({CircleCW(0, 0, 100, GetParam().pointsA - 1)});
    s.Add({CircleCW(0, 0, 100, GetParam().pointsB - 1)});
    EXPECT_EQ(PartOutlineMatch(*s, 0, 1, 10), GetParam().match);
    EXPECT_EQ(PartOutlineMatch(*s, 1, 0, 10), GetParam().match);
}

INSTANTIATE_TEST_SUITE_P(Orientation, OutlineMatch,
                         ::testing::Values(OutlineCase{"Sixty70", 61, 71, false}, OutlineCase{"Sixty64", 61, 65, true},
                                           OutlineCase{"Small", 5, 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Orientation, OutlinesApartDoNotMatch)
{
    Session s;
    s.Add({RectCW(0, 0, 100, 100)});
    s.Add({RectCW(500, 500, 100, 100)});
    EXPECT_FALSE(PartOutlineMatch(*s, 0, 1, 10));
}

// ---- staging ----

TEST(Staging, ColumnThenRow)
{
    Session s(1000, 1000);
    const double widths[6] = {100, 150, 200, 250, 300, 350};
    for (int i = 0; i < 6; ++i)
        s.Add({RectCW(-5000.0 - 1000 * i, 0, widths[i], 200)});
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    const double ys[5] = {925, 675, 425, 175, -75};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(PartCentre(*s, i).Y, ys[i], 1e-6) << i;
        EXPECT_NEAR(PartCentre(*s, i).X, -100 - widths[i] / 2, 1e-6) << i;
    }
    const TRectPoints sixth = Box(*s->partsContoursList[5][0]);
    EXPECT_NEAR(sixth.TopRight.Y, -100.0, 1e-6);
    EXPECT_NEAR(sixth.BottomLeft.X, 25.0, 1e-6);
    // Kerf-check contours travel with their parts.
    for (int i = 0; i < 6; ++i) {
        const TTocka k = Centre(*s->PartsContoursListKERF_CHECK[static_cast<size_t>(i)][0]);
        EXPECT_NEAR(k.X, PartCentre(*s, i).X, 1e-6) << i;
        EXPECT_NEAR(k.Y, PartCentre(*s, i).Y, 1e-6) << i;
    }
}

TEST(Staging, CopiesTakeSlotsOfTheirOwn)
{
    Session s(1000, 1000);
    for (int i = 0; i < 4; ++i)
        s.Add({RectCW(-5000.0 - 1000 * i, 0, 100, 200)});
    s.Add({CircleCW(-20000, 0, 60, 72)});
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    // The copies one below the other down the column, each slot 250 below the one before.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(PartCentre(*s, i).X, -150.0, 1e-6) << i;
        EXPECT_NEAR(PartCentre(*s, i).Y, 925.0 - 250.0 * i, 1e-6) << i;
    }
    // The next slot's top edge lies 50 below the last copy's slot (its top 1000 - 4 x 250).
    const TRectPoints circle = Box(*s->partsContoursList[4][0]);
    EXPECT_NEAR(circle.TopRight.Y, 25.0, 0.01);
    EXPECT_NEAR(circle.TopRight.X, -100.0, 0.01);
}

// However alike the parts waiting beside the sheet, no two of them lie on one another and
// none on the sheet: each stays in sight with its number, and however small the parts, their
// centres (where the numbers go) lie 3 % of the sheet's larger side apart or more, room for
// a number where the view shows the whole sheet.
struct StagingCase {
    const char* name;
    double width, height; // the sheet
    std::function<void(Session&)> add;
};

class StagedPartsApart : public ::testing::TestWithParam<StagingCase> {};

TEST_P(StagedPartsApart, NoTwoBoxesMeet)
{
    const StagingCase& c = GetParam();
    Session s(c.width, c.height);
    c.add(s);
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    const int n = static_cast<int>(s->partsContoursList.size());
    std::vector<TRectPoints> boxes;
    for (int i = 0; i < n; ++i)
        boxes.push_back(Box(*s->partsContoursList[static_cast<size_t>(i)][0]));
    const auto meet = [](const TRectPoints& a, const TRectPoints& b) {
        return a.BottomLeft.X < b.TopRight.X && b.BottomLeft.X < a.TopRight.X && a.BottomLeft.Y < b.TopRight.Y
               && b.BottomLeft.Y < a.TopRight.Y;
    };
    TRectPoints sheet{};
    sheet.BottomLeft = TTocka{0.0, 0.0};
    sheet.TopRight = TTocka{c.width, c.height};
    const double pitch = 0.03 * std::max(c.width, c.height);
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(meet(boxes[static_cast<size_t>(i)], sheet)) << "part " << i + 1 << " on the sheet";
        for (int j = i + 1; j < n; ++j) {
            EXPECT_FALSE(meet(boxes[static_cast<size_t>(i)], boxes[static_cast<size_t>(j)]))
                << "parts " << i + 1 << " and " << j + 1;
            const TTocka a = PartCentre(*s, i), b = PartCentre(*s, j);
            EXPECT_GE(std::hypot(a.X - b.X, a.Y - b.Y), pitch - 1e-6) << "parts " << i + 1 << " and " << j + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Staging, StagedPartsApart,
    ::testing::Values(StagingCase{"CopiesDownTheColumnAndAlongTheRow", 1000, 600,
                                  [](Session& s) {
                                      for (int i = 0; i < 9; ++i)
                                          s.Add({RectCW(-5000.0 - 1000 * i, 0, 120, 150)});
                                  }},
                      StagingCase{"SmallPartsBesideALargeSheet", 6000, 2000,
                                  [](Session& s) {
                                      for (int i = 0; i < 30; ++i)
                                          s.Add({RectCW(-5000.0 - 100 * i, 0, 10 + i % 3, 12)});
                                  }},
                      StagingCase{"LPartsOfBothHandsAndSizes", 1000, 600,
                                  [](Session& s) {
                                      s.Add({LShapeCW(-5000, 0, 200, 100)});
                                      s.Add({LShapeCW(-6000, 0, 210, 100)});
                                      auto mirror = NewContour();
                                      const PContour l = LShapeCW(0, 0, 200, 100);
                                      for (int i = l->Count() - 1; i >= 0; --i)
                                          mirror->Add(-7000.0 - (*l)[i].X, (*l)[i].Y);
                                      s.Add({mirror});
                                      s.Add({LShapeCW(-8000, 0, 200, 100)});
                                      s.Add({CircleCW(-9000, 0, 40, 36)});
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Staging, DeletedPartStaysParked)
{
    Session s;
    s.Add({RectCW(-5000, 0, 100, 200)});
    s.Add({CircleCW(-9000, 0, 60, 72)});
    s->deletedPatternIndex[0] = 0;
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    EXPECT_NEAR(PartCentre(*s, 0).X, PartParkingX, 1e-6);
    EXPECT_NEAR(PartCentre(*s, 1).X, -160.0, 0.01);
}

TEST(Staging, ChainJointLeavesUnplacedPartsParked)
{
    Session s;
    s.Add({RectCW(-5000, 0, 100, 200)});
    PrepareParts(*s, true, true, false, s->NESTING_TYPE);
    EXPECT_NEAR(PartCentre(*s, 0).X, PartParkingX, 1e-6);
    EXPECT_NEAR(PartCentre(*s, 0).Y, PartParkingY, 1e-6);
}

TEST(Staging, NothingUnplacedMovesNothing)
{
    Session s;
    s.Add({RectCW(100, 100, 100, 200)});
    s.Add({RectCW(500, 100, 100, 200)});
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    EXPECT_NEAR(PartCentre(*s, 0).X, 150.0, 1e-9);
    EXPECT_NEAR(PartCentre(*s, 1).X, 550.0, 1e-9);
}

// ---- the driver ----

TEST(PrepareParts, EmptySetChangesNothing)
{
    Session s;
    s->CurrFunction = "Move";
    s->CurrIndex = 3;
    bool touched = false;
    TPreparePartsHooks hooks;
    hooks.busyCursor = [&](bool) { touched = true; };
    hooks.colourOptionOn = [&] { touched = true; return true; };
    PrepareParts(*s, true, true, true, s->NESTING_TYPE, hooks);
    EXPECT_FALSE(touched);
    EXPECT_EQ(s->CurrFunction, "Move");
    EXPECT_EQ(s->CurrIndex, 3);
}

TEST(PrepareParts, ClosingStateAndColourTimer)
{
    for (bool coloursOn : {false, true}) {
        Session s;
        s.Add({RectCW(-5000, 0, 100, 200)});
        s.Add({CircleCW(300, 300, 60, 72)});
        s->CurrIndex = 1;
        bool option = coloursOn;
        int timerStarts = 0;
        std::vector<bool> cursor;
        int shownCount = -1;
        TPreparePartsHooks hooks;
        hooks.colourOptionOn = [&] { return option; };
        hooks.setColourOption = [&](bool on) {
            EXPECT_EQ(s->CurrFunction, "Processing items");
            option = on;
        };
        hooks.startColourTimer = [&] { ++timerStarts; };
        hooks.busyCursor = [&](bool busy) { cursor.push_back(busy); };
        hooks.showReducedPointCount = [&](int n) { shownCount = n; };
        PrepareParts(*s, true, false, true, s->NESTING_TYPE, hooks);
        EXPECT_EQ(option, coloursOn);
        EXPECT_EQ(timerStarts, coloursOn ? 1 : 0);
        EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
        EXPECT_EQ(s->CurrIndex, -1);
        EXPECT_EQ(s->CurrFunction, "Select");
        int total = 0;
        for (const auto& entry : s->PartsContoursListKERF_CHECK)
            for (const auto& c : entry)
                if (c)
                    total += c->Count();
        EXPECT_GT(total, 0);
        EXPECT_EQ(s->allItemsPointsCountREDUCE, total);
        EXPECT_EQ(shownCount, total);
    }
}

TEST(PrepareParts, FailingColourClearIsReportedAndPreparationGoesOn)
{
    Session s;
    s.Add({RectCW(-5000, 0, 100, 200)});
    TPreparePartsHooks hooks;
    hooks.clearAllColorTriangles = [] { throw std::runtime_error("fill"); };
    PrepareParts(*s, true, false, true, s->NESTING_TYPE, hooks);
    EXPECT_TRUE(s.reporter.Contains("Error 8844"));
    EXPECT_EQ(s->CurrFunction, "Select");
    EXPECT_NEAR(PartCentre(*s, 0).X, -150.0, 1e-6);
}

// ---- open contours ----

// Even-odd test of a point against the closed ring of c (written here, apart from the kernel).
bool Inside(const TContour& c, double x, double y)
{
    bool in = false;
    const int n = c.Count();
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const TTocka a = c[i], b = c[j];
        if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X)
            in = !in;
    }
    return in;
}

PContour WithoutLastPoint(const PContour& c)
{
    auto open = NewContour();
    for (int i = 0; i + 1 < c->Count(); ++i)
        open->Add((*c)[i]);
    return open;
}

bool Closed(const TContour& c) { return c.Count() >= 2 && c.First().X == c.Last().X && c.First().Y == c.Last().Y; }

struct OpenContourCase {
    const char* name;
    std::function<TPartContours()> part;
};

class OpenContours : public ::testing::TestWithParam<OpenContourCase> {};

// An outline drawn without its closing point is closed before preparation, so that its
// kerf-check outline grows round the whole part, and the user is told which part it was.
TEST_P(OpenContours, AreClosedBeforeTheKerfCheckIsBuilt)
{
    Session s;
    s.Add({RectCW(-5000, 0, 200, 100)});
    s.Add(GetParam().part());
    PrepareParts(*s, true, true, true, s->NESTING_TYPE);
    for (const PContour& c : s->partsContoursList[1])
        EXPECT_TRUE(Closed(*c));
    const TPartContours& kerf = s->PartsContoursListKERF_CHECK.at(1);
    ASSERT_FALSE(kerf.empty());
    ASSERT_TRUE(kerf[0] && kerf[0]->Count() >= 4);
    EXPECT_TRUE(Closed(*kerf[0]));
    for (const VLTTocka& q : *s->partsContoursList[1][0])
        EXPECT_TRUE(Inside(*kerf[0], q.X, q.Y)) << q.X << " " << q.Y;
    ASSERT_EQ(s.reporter.Count(), 1u);
    EXPECT_EQ(s.reporter.Messages()[0].text, OpenContoursClosedText({2}));
}

INSTANTIATE_TEST_SUITE_P(
    Preparation, OpenContours,
    ::testing::Values(OpenContourCase{"Rectangle", [] { return TPartContours{WithoutLastPoint(RectCW(-3000, 0, 300, 200))}; }},
                      OpenContourCase{"LShape", [] { return TPartContours{WithoutLastPoint(LShapeCW(-3000, 0, 300, 200))}; }},
                      OpenContourCase{"OpenHole",
                                      [] {
                                          return TPartContours{RectCW(-3000, 0, 300, 200),
                                                               WithoutLastPoint(RectCCW(-2900, 50, 100, 100))};
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenContours, LinesMarkedContoursAndToolPathsStayOpen)
{
    Session s;
    const int p = s.Add({RectCW(-3000, 0, 300, 200), WithoutLastPoint(RectCW(-2950, 50, 100, 100))});
    s->partsContoursListMarkerExportDXF[static_cast<size_t>(p)][1] = true; // a marker polyline
    const int line = s.Add({RectCW(-5000, 0, 300, 200), NewContour()});
    s->partsContoursList[static_cast<size_t>(line)][1]->Add(-4900, 50);
    s->partsContoursList[static_cast<size_t>(line)][1]->Add(-4800, 50);
    PrepareParts(*s, true, true, true, s->NESTING_TYPE);
    EXPECT_FALSE(Closed(*s->partsContoursList[static_cast<size_t>(p)][1]));
    EXPECT_EQ(s->partsContoursList[static_cast<size_t>(line)][1]->Count(), 2);
    EXPECT_EQ(s.reporter.Count(), 0u);

    // Contours with lead-ins are open tool paths by design.
    Session t;
    t->isLeadInInserted = true;
    t.Add({WithoutLastPoint(RectCW(-3000, 0, 300, 200))});
    PrepareParts(*t, true, true, true, t->NESTING_TYPE);
    EXPECT_EQ(t->partsContoursList[0][0]->Count(), 4);
    EXPECT_EQ(t.reporter.Count(), 0u);
}

TEST(PrepareParts, OnePartOffTheSheetTakesTheFirstColumnSlot)
{
    Session s(2000, 1000);
    s.Add({LShapeCW(5000, 5000, 300, 200)});
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    const TRectPoints r = Box(*s->partsContoursList[0][0]);
    EXPECT_NEAR(r.TopRight.X, -100.0, 1e-6);
    EXPECT_NEAR(r.TopRight.Y, 1025.0, 1e-6);
}
