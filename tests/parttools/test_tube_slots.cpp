// Slot, hole and rectangle outlines against shapes GEOS builds itself, the refused inputs,
// the face frames in which positions are entered, and the tube designer's slot list: the
// placement check, the slot limit, the update from the matrix dialog and face picking.
#include "parttools/Slot.h"
#include "parttools/TubeSlotList.h"

#include "model/NestingSession.h"
#include "TubeGeos.h"
#include "TubeRigs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace {

// ---------------------------------------------------------------- outlines

struct ShapeCase {
    const char* name;
    TSlotInputs in;
    size_t points;
    double width, height;
    // The shape GEOS builds for it, and the area where the two may differ: the samples lie
    // on the arcs every degree (a hole) or every 4 degrees (a slot, whose quarters then miss
    // the 90 degree point, so a long side lies 0.003 inside at r 5).
    std::function<TTubeGeos::TGeom(const TTubeGeos&)> expected;
    double areaTolerance;
};

class SlotShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SlotShapes, OutlineMatchesGeos)
{
    const ShapeCase& c = GetParam();
    TockePatternsLayouts out;
    ASSERT_EQ(KreirajSlot(TSlotFrameFields{}, c.in, out), "");
    ASSERT_EQ(out.size(), c.points);
    EXPECT_NEAR(out.front().X, out.back().X, 1e-12);
    EXPECT_NEAR(out.front().Y, out.back().Y, 1e-12);
    const TPointBox b = PointBoxOf(out);
    EXPECT_NEAR(b.Width(), c.width, 0.01);
    EXPECT_NEAR(b.Height(), c.height, 0.01);
    EXPECT_NEAR((b.minX + b.maxX) / 2, c.in.centerX, 1e-9);
    EXPECT_NEAR((b.minY + b.maxY) / 2, c.in.centerY, 1e-9);

    const TTubeGeos geos;
    const auto ours = geos.Polygon(out);
    EXPECT_TRUE(geos.Valid(ours));
    const auto theirs = c.expected(geos);
    EXPECT_LT(geos.DifferenceArea(ours, theirs), c.areaTolerance) << "ours " << geos.Area(ours) << ", GEOS " << geos.Area(theirs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotShapes,
    ::testing::Values(
        ShapeCase{"HoleRadius10", {30, 20, 0, 0, 10, 0}, 361, 20, 20,
                  [](const TTubeGeos& g) { return g.Buffered({30, 20}, {30, 20}, 10); }, 0.1},
        ShapeCase{"Slot40By10", {0, 0, 40, 0, 5, 0}, 93, 40, 10,
                  [](const TTubeGeos& g) { return g.Buffered({-15, 0}, {15, 0}, 5); }, 0.3},
        ShapeCase{"Rectangle40By20", {5, 5, 40, 20, 0, 0}, 93, 40, 20,
                  [](const TTubeGeos& g) { return g.Polygon({{-15, -5}, {25, -5}, {25, 15}, {-15, 15}}); }, 1e-9},
        // Length and height are the overall size as typed, the radius rounds the corners.
        ShapeCase{"RoundedRectangle", {0, 0, 40, 20, 5, 0}, 93, 40, 20,
                  [](const TTubeGeos& g) {
                      return g.Grown(g.Polygon({{-15, -5}, {15, -5}, {15, 5}, {-15, 5}}), 5);
                  }, 0.3},
        ShapeCase{"SquareOfTwiceTheRadiusIsRound", {3, 4, 10, 10, 5, 0}, 93, 10, 10,
                  [](const TTubeGeos& g) { return g.Buffered({3, 4}, {3, 4}, 5); }, 0.1},
        ShapeCase{"SlotTurned90", {10, 10, 40, 0, 5, 90}, 93, 10, 40,
                  [](const TTubeGeos& g) { return g.Buffered({10, -5}, {10, 25}, 5); }, 0.3},
        ShapeCase{"SlotTurned360", {0, 0, 40, 0, 5, 360}, 93, 40, 10,
                  [](const TTubeGeos& g) { return g.Buffered({-15, 0}, {15, 0}, 5); }, 0.3},
        ShapeCase{"SlotTurned45", {0, 0, 40, 0, 5, 45}, 93, 15 * std::sqrt(2.0) + 10, 15 * std::sqrt(2.0) + 10,
                  [](const TTubeGeos& g) {
                      const double d = 15 / std::sqrt(2.0);
                      return g.Buffered({-d, -d}, {d, d}, 5);
                  }, 0.3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SlotShapes, AngleZeroAnd360LeaveTheOutlineUnturned)
{
    TockePatternsLayouts a, b;
    ASSERT_EQ(KreirajSlot({}, {3, 4, 40, 20, 5, 0}, a), "");
    ASSERT_EQ(KreirajSlot({}, {3, 4, 40, 20, 5, 360}, b), "");
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]);
    // Each quarter keeps 23 samples, every 4 degrees, its ends included where the grid meets them.
    EXPECT_NEAR(a[0].X, 3 + 20, 1e-12);      // A1 at 0 degrees
    EXPECT_NEAR(a[22].Y, 4 + 10, 0.01);      // A1 at 88 degrees is nearly at the top (height 20)
    EXPECT_NEAR(a[45].X, 3 - 20, 1e-12);     // A2 ends at 180 degrees
    EXPECT_NEAR(a[46].X, 3 - 20, 1e-12);     // A3 starts there
}

struct RefusedSlot {
    const char* name;
    TSlotFrameFields fields;
    TSlotInputs in;
    const char* message;
};

TSlotFrameFields Pipe(double diameter, bool drill)
{
    TSlotFrameFields f;
    f.isPipeLayout = true;
    f.pipeDiameter = diameter;
    f.canDrill = drill;
    return f;
}

class RefusedSlots : public ::testing::TestWithParam<RefusedSlot> {};

TEST_P(RefusedSlots, MessageAndNoOutline)
{
    TockePatternsLayouts out{{1, 1}};
    EXPECT_EQ(KreirajSlot(GetParam().fields, GetParam().in, out), GetParam().message);
    EXPECT_TRUE(out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSlots,
    ::testing::Values(
        RefusedSlot{"HoleRadiusZero", {}, {0, 0, 0, 0, 0, 0}, "Hole radius must be above 0!"},
        RefusedSlot{"HoleRadiusRoundsToZero", {}, {0, 0, 0, 0, 0.004, 0}, "Hole radius must be above 0!"},
        RefusedSlot{"RadiusNegative", {}, {0, 0, 0, 0, -1, 0}, "Length, height and radius must not be negative!"},
        RefusedSlot{"LengthNegative", {}, {0, 0, -40, 0, 5, 0}, "Length, height and radius must not be negative!"},
        RefusedSlot{"HeightNegative", {}, {0, 0, 40, -2, 5, 0}, "Length, height and radius must not be negative!"},
        RefusedSlot{"LengthBelowTwiceTheRadius", {}, {0, 0, 8, 0, 5, 0}, "Length must be at least twice the radius!"},
        RefusedSlot{"HeightBelowTwiceTheRadius", {}, {0, 0, 40, 8, 5, 0}, "Height must be 0 or at least twice the radius!"},
        RefusedSlot{"HeightWithoutLength", {}, {0, 0, 0, 20, 5, 0}, "Length must be at least twice the radius!"},
        RefusedSlot{"LineWithoutRadius", {}, {0, 0, 40, 0, 0, 0}, "The outline has no area: give it a radius or a height!"},
        RefusedSlot{"UprightLineWithoutRadius", {}, {0, 0, 0, 20, 0, 0},
                    "The outline has no area: give it a radius or a height!"},
        RefusedSlot{"NotANumber", {}, {NAN, 0, 0, 0, 5, 0}, "Slot values must be numbers!"},
        RefusedSlot{"PipeRadiusHalfTheDiameter", Pipe(40, true), {0, 0, 0, 0, 20, 0}, "Radius is too small or too big"},
        RefusedSlot{"PipeRadiusZero", Pipe(40, false), {0, 0, 0, 0, 0, 0}, "Radius is too small or too big"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PipeSlots, UndrilledHoleIsStretchedAroundThePipe)
{
    for (bool drill : {true, false}) {
        TockePatternsLayouts out;
        ASSERT_EQ(KreirajSlot(Pipe(100, drill), {0, 0, 0, 0, 10, 0}, out), "");
        ASSERT_EQ(out.size(), 361u);
        const TPointBox b = PointBoxOf(out);
        const double sagitta = 50 - std::sqrt(50.0 * 50 - 10.0 * 10);
        EXPECT_NEAR(b.Width(), 20, 1e-9);
        EXPECT_NEAR(b.Height(), drill ? 20 : 2 * (10 + 0.25 * sagitta), 1e-9);
    }
    EXPECT_NEAR(ArcSagitta(20, 100), 50 - std::sqrt(2400.0), 1e-12);
}

TEST(SlotArcs, StepsFromThePointDistanceUnlessDrawingOnly)
{
    // 2 pi 10 / 1 = 62.8: 63 steps a turn, 64 points over the full turn.
    EXPECT_EQ(nacrtajKruznicuOdZadanogKutaZaZadaniKut(0, 360, 0, 0, 10, 8, 0, 0, 0, 0, false, false, "", 1.0).size(), 64u);
    EXPECT_EQ(nacrtajKruznicuOdZadanogKutaZaZadaniKut(0, 360, 0, 0, 10, 8, 0, 0, 0, 0, true, false, "", 1.0).size(), 9u);
    // A distance of 0 is kept at the kernel's minimum instead of dividing by it.
    EXPECT_GT(nacrtajKruznicuOdZadanogKutaZaZadaniKut(0, 1, 0, 0, 1, 8, 0, 0, 0, 0, false, false, "", 0.0).size(), 0u);
}

// ---------------------------------------------------------------- the designer's slot list

constexpr double Kerf = 2, Length = 500, Radius = 5;
constexpr double Q = Radius * std::numbers::pi / 2;

// The designer's layout: TOP for the V angles (width 100, height 50), or FRONT for a left U
// angle (the width and height swapped).
struct TubeRig {
    std::unique_ptr<TNestingSession> session = std::make_unique<TNestingSession>();
    TTubeCut cut;
    TRectangularTube layout;
    TTubeSlotList list;
    TSlotFrameFields frame;

    explicit TubeRig(double leftAngleU = 0)
    {
        const std::string why = leftAngleU != 0
                                    ? cut.CalculateRotaryPlasmaLayoutFRONT(*session, layout, 50, 100, Length, Radius,
                                                                           leftAngleU, 0, Kerf, true, true)
                                    : cut.CalculateRotaryPlasmaLayoutTOP(*session, layout, 100, 50, Length, Radius, 0,
                                                                         0, Kerf, true, false);
        EXPECT_EQ(why, "");
        list.SetLayout(layout, TubeLayoutMainContour(layout),
                       std::make_shared<TPartContours>(TubePreviewPartContours(layout, layout.layoutFrame)), Kerf,
                       Length, Q, Radius);
        Select(FaceU);
    }
    void Select(int face)
    {
        list.currentSectionPlacement = face;
        list.CalculateNPRectanglesNPPoints(frame);
        list.CreatePlacementWarningPolygons(list.Layout(), false);
    }
    TockePatternsLayouts Outline(const TSlotInputs& in) const
    {
        TockePatternsLayouts out;
        EXPECT_EQ(KreirajSlot(frame, in, out), "");
        return out;
    }
    TSlotListReport Add(const TSlotInputs& in) { return list.Add(Outline(in)); }
};

TEST(TubeFaceFrames, ZeroPointsAndTheFacesReferenceEdges)
{
    TubeRig rig;
    // U: the zero point at the rectangle's lower edge, half a corner before the flat face;
    // CY counts upwards from the start of the flat face.
    EXPECT_NEAR(rig.frame.NP_Point.X, Kerf / 2, 1e-12);
    EXPECT_NEAR(rig.frame.NP_Point.Y, -Q / 2, 1e-12);
    EXPECT_EQ(rig.frame.currentSection, FaceU);
    EXPECT_DOUBLE_EQ(rig.frame.edgeRadiusArcLength, Q);
    EXPECT_EQ(rig.list.rectangleU.size(), 5u);
    EXPECT_EQ(rig.list.rectangleV, TockePatternsLayouts(5, TTocka{}));
    TPointBox c = PointBoxOf(rig.Outline({100, 10, 0, 0, 3, 0}));
    EXPECT_NEAR((c.minY + c.maxY) / 2, 10, 1e-9);
    EXPECT_NEAR((c.minX + c.maxX) / 2, 100 + Kerf / 2, 1e-9);

    // O: the zero point at the upper edge; CY counts downwards from the end of the flat face.
    rig.Select(FaceO);
    EXPECT_NEAR(rig.frame.NP_Point.Y, rig.layout.radiusSegmentLines3.middleLine.P1.Y, 1e-12);
    EXPECT_EQ(rig.list.rectangleU, TockePatternsLayouts(5, TTocka{}));
    c = PointBoxOf(rig.Outline({100, 10, 0, 0, 3, 0}));
    EXPECT_NEAR((c.minY + c.maxY) / 2, rig.layout.radiusSegmentLines3.bottomLine.P1.Y - 10, 1e-9);

    // Each face rectangle reaches from the middle of one corner to the middle of the next.
    for (int face = FaceU; face <= FaceH; ++face) {
        TTocka zero;
        const TockePatternsLayouts r = TubeFaceRectangle(face, Kerf, Length, Q, rig.layout, zero);
        const TPointBox b = PointBoxOf(r);
        EXPECT_NEAR(b.Width(), Length, 1e-9);
        const double faceLength = face % 2 == 0 ? 40 : 90;
        EXPECT_NEAR(b.Height(), faceLength + Q, 1e-9) << face;
        EXPECT_NEAR(zero.Y, face < FaceO ? b.minY : b.maxY, 1e-12);
    }
}

TEST(TubeSlotList, PlacementCheck)
{
    struct Case {
        const char* name;
        double leftAngle;
        int face;      // the face selected while the outline is built
        int checkedOn; // the face selected when it is added
        TSlotInputs in;
        bool misplaced;
    };
    const Case cases[] = {
        {"HoleInsideU", 0, FaceU, FaceU, {100, 20, 0, 0, 5, 0}, false},
        {"SlotInsideH", 0, FaceH, FaceH, {250, 40, 60, 10, 5, 30}, false},
        {"PastTheTubeEnd", 0, FaceU, FaceU, {505, 20, 0, 0, 5, 0}, true},
        {"IntoTheCorner", 0, FaceU, FaceU, {100, 38, 0, 0, 5, 0}, true},
        {"OnAnotherFace", 0, FaceV, FaceU, {100, 20, 0, 0, 5, 0}, true},
        {"AcrossTheSlantedCut", 30, FaceU, FaceU, {10, 20, 0, 0, 5, 0}, true},
        {"BesideTheSlantedCut", 30, FaceU, FaceU, {100, 20, 0, 0, 5, 0}, false},
    };
    for (const Case& c : cases) {
        TubeRig rig(c.leftAngle);
        rig.Select(c.face);
        const TockePatternsLayouts outline = rig.Outline(c.in);
        rig.Select(c.checkedOn);
        const TSlotListReport r = rig.list.Add(outline);
        EXPECT_TRUE(r.changed) << c.name;
        EXPECT_EQ(r.misplaced, c.misplaced) << c.name;
        EXPECT_EQ(rig.list.slotsDraw.back().misplaced, c.misplaced) << c.name;
        EXPECT_EQ(rig.list.LRedSlotIndex, c.misplaced ? 0 : -1) << c.name;
        EXPECT_EQ(rig.list.deleteSlot, c.misplaced) << c.name;
        EXPECT_EQ(rig.list.slotsDraw.back().tubeSegment, c.checkedOn);
        EXPECT_EQ(rig.list.firstSlot.slotPoints, outline);
    }
}

TEST(TubeSlotList, BoxesThatOverlapAreRejectedInEitherOrderSharedEdgesAccepted)
{
    // Two holes of radius 10 whose centres lie 21.2 apart: the outlines keep apart, their
    // boxes overlap.
    const TSlotInputs a{100, 20, 0, 0, 10, 0}, b{115, 35, 0, 0, 10, 0};
    for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
        TubeRig rig;
        rig.Select(FaceV);
        EXPECT_FALSE(rig.Add(first).misplaced);
        EXPECT_TRUE(rig.Add(second).misplaced);
        EXPECT_EQ(rig.list.LRedSlotIndex, 1);
        EXPECT_FALSE(rig.list.slotsDraw[0].misplaced);
    }
    // Two rectangles side by side: their boxes share the edge X 121.
    TubeRig rig;
    rig.Select(FaceV);
    EXPECT_FALSE(rig.Add({100, 20, 40, 20, 0, 0}).misplaced);
    EXPECT_FALSE(rig.Add({140, 20, 40, 20, 0, 0}).misplaced);
    EXPECT_FALSE(RectsOverlapStrict(SlotBoundingRectRounded(rig.list.slotsDraw[0].slotPoints),
                                    SlotBoundingRectRounded(rig.list.slotsDraw[1].slotPoints)));
}

TEST(TubeSlotList, RoundedBoxesRoundHalvesToEven)
{
    const TRectPoints r = SlotBoundingRectRounded({{0.5, 1.5}, {2.5, 3.49}});
    EXPECT_EQ(r.BottomLeft.X, 0);
    EXPECT_EQ(r.BottomLeft.Y, 2);
    EXPECT_EQ(r.TopRight.X, 2);
    EXPECT_EQ(r.TopRight.Y, 3);
}

TEST(TubeSlotList, CustomModeDoesNotCheck)
{
    TubeRig rig;
    rig.list.dstvMode = false;
    const TSlotListReport r = rig.Add({505, 20, 0, 0, 5, 0});
    EXPECT_FALSE(r.misplaced);
    EXPECT_FALSE(rig.list.slotsDraw[0].misplaced);
}

TEST(TubeSlotList, SlotLimitFollowsTheRotaryCut)
{
    for (bool rotary : {true, false}) {
        TubeRig rig;
        rig.list.rotaryTubeCut = rotary;
        rig.list.dstvMode = false;
        const int limit = rotary ? 179 : 200;
        EXPECT_EQ(rig.list.SlotLimit(), limit);
        const TockePatternsLayouts hole = rig.Outline({100, 20, 0, 0, 1, 0});
        for (int i = 0; i < limit; ++i)
            ASSERT_TRUE(rig.list.Add(hole).changed);
        const TSlotListReport r = rig.list.Add(hole);
        EXPECT_FALSE(r.changed);
        EXPECT_EQ(r.refusal, SlotLimitMessage(limit));
        EXPECT_NE(r.refusal.find(std::to_string(limit)), std::string::npos);
        EXPECT_EQ(static_cast<int>(rig.list.slotsDraw.size()), limit);

        // The matrix dialog's list may not exceed it either.
        TSlots more(static_cast<size_t>(limit + 1), TSlot{hole, FaceU, false});
        EXPECT_EQ(rig.list.UpdateMatrixData(more).refusal, SlotLimitMessage(limit));
        EXPECT_EQ(static_cast<int>(rig.list.slotsDraw.size()), limit);
    }
}

TEST(TubeSlotList, EmptyOutlineIsNotAdded)
{
    TubeRig rig;
    const TSlotListReport r = rig.list.Add({});
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.refusal.empty());
    EXPECT_TRUE(rig.list.slotsDraw.empty());
}

TEST(TubeSlotList, MatrixUpdateChecksTheSelectedFaceOnly)
{
    TubeRig rig;
    const TockePatternsLayouts inside = rig.Outline({100, 20, 0, 0, 5, 0});
    const TockePatternsLayouts outside = rig.Outline({505, 20, 0, 0, 5, 0});
    rig.list.Add(inside);
    const TSlots dialog{{inside, FaceU, false}, {outside, FaceU, true}, {outside, FaceV, false}};
    const TSlotListReport r = rig.list.UpdateMatrixData(dialog);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.misplaced);
    ASSERT_EQ(rig.list.slotsDraw.size(), 3u);
    // The second copy overlaps nothing but leaves the tube; the third lies on face V and is not checked.
    EXPECT_FALSE(rig.list.slotsDraw[0].misplaced);
    EXPECT_TRUE(rig.list.slotsDraw[1].misplaced);
    EXPECT_FALSE(rig.list.slotsDraw[2].misplaced);
    EXPECT_EQ(rig.list.LRedSlotIndex, 1);
    EXPECT_FALSE(rig.list.deleteSlot);
}

TEST(TubeSlotList, UndoAndReset)
{
    TubeRig rig;
    rig.Add({100, 20, 0, 0, 5, 0});
    rig.Add({200, 20, 0, 0, 5, 0});
    EXPECT_EQ(rig.list.slotsCounter, 2);
    EXPECT_FALSE(rig.list.Undo());
    EXPECT_EQ(rig.list.slotsCounter, 1);
    EXPECT_TRUE(rig.list.Undo());
    EXPECT_TRUE(rig.list.Undo()); // nothing left to remove
    rig.Add({100, 20, 0, 0, 5, 0});
    rig.list.Reset();
    EXPECT_TRUE(rig.list.slotsDraw.empty());
    EXPECT_EQ(rig.list.slotsCounter, 0);
}

TEST(TubeSlotList, PickingAFaceByAPoint)
{
    TubeRig rig;
    for (int face = FaceU; face <= FaceH; ++face) {
        const TockePatternsLayouts poly = TubeFacePolygon(face, rig.layout);
        const TPointBox b = PointBoxOf(poly);
        EXPECT_EQ(rig.list.PickFace((b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2), face);
    }
    EXPECT_EQ(rig.list.PickFace(-50, 10), -1);
    EXPECT_EQ(rig.list.PickFace(100, 40 + Q / 2), -1); // in the middle of corner 1
}

} // namespace
