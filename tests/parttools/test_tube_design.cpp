// The tube designer's core without its window: the recomputation's main outline against the
// closed form of an unrolled tube with slanted ends (checked by GEOS), the mixed view, the
// bad entries that leave no preview part, the part of "Create layout" with its contour
// roles and its refusals (a slot across the part's lines or outside its outline, more
// contours than a part holds), the hand-off of such a part in one step, and the contour
// helpers the designers share.
#include "parttools/CreatedPartContours.h"
#include "parttools/TubeDesign.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "TubeGeos.h"
#include "TubeRigs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// A kerf other than zero makes its effect on the layout visible: the default 500 long tube has to
// come out 502 long in the outline checks.
constexpr double DesignKerf = 2.0;
// The unrolled circumference of the default tube: 2 x 40 + 2 x 90 + 4 x 5 pi / 2.
const double DefaultPerimeter = 2 * 40 + 2 * 90 + 4 * 5 * std::numbers::pi / 2;

// One tube design with the session, settings and output fields it works on. The session holds a
// pointer to the mirror inside the same object, so a copied rig would still read the settings of
// the rig it was copied from.
struct DesignRig {
    TNestingSession session;
    TSettingsMirror mirror;
    TTubeDesign design;
    TTubePreviewFields preview;
    TSlotFrameFields frame;
    TTubeDesignReport report;

    DesignRig()
    {
        mirror.edKerfWidth = DesignKerf;
        session.settingsMirror = &mirror;
    }
    // Runs the recomputation and keeps the report. The call also fills preview and frame, which
    // Hole and the slot tests read afterwards, so a test has to call Calc before it draws slots.
    // The returned reference shows the report of the latest call.
    const TTubeDesignReport& Calc(const TTubeDesignInputs& in)
    {
        report = design.CalcLayoutPreview(session, in, preview, frame);
        return report;
    }
    // A hole of radius r at (cx, cy) of face U.
    TockePatternsLayouts Hole(double cx, double cy, double r) const
    {
        // Works on a copy of the frame fields, so choosing face U here does not change the section
        // stored in the rig.
        TSlotFrameFields f = frame;
        f.currentSection = FaceU;
        TockePatternsLayouts out;
        // Width and height are 0 and only the radius is given, which makes the slot a round hole.
        // A failure is recorded with EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(KreirajSlot(f, TSlotInputs{cx, cy, 0, 0, r, 0}, out), "");
        return out;
    }
};


// ---------------------------------------------------------------- outline areas

struct AreaCase {
    const char* name;
    double leftU, rightU, leftV, rightV;
    // The area lost at the ends: the mean X of a plane cut over the circumference is half
    // its offset, so each slanted end takes P x (side x tan a) / 2.
    double lost;
    // The expected frontView and mixedView. In the cases below an angle on U switches the front
    // view on, and angles on both U and V switch the mixed view on as well.
    bool front, mixed;
};

class TubeOutlineAreas : public ::testing::TestWithParam<AreaCase> {};

// Compares the area GEOS measures for the computed outline with a formula derived apart from it,
// so an error in the point construction cannot cancel itself out. The validity check comes first
// because the area of a self-crossing polygon would mean nothing.
TEST_P(TubeOutlineAreas, MainOutlineIsTheClosedFormAndValid)
{
    const AreaCase& c = GetParam();
    DesignRig rig;
    TTubeDesignInputs in;
    in.leftAngleU = c.leftU;
    in.rightAngleU = c.rightU;
    in.leftAngleV = c.leftV;
    in.rightAngleV = c.rightV;
    ASSERT_TRUE(rig.Calc(in).computed) << rig.report.info;
    EXPECT_EQ(rig.report.info, "");
    EXPECT_FALSE(rig.report.kerfZero);
    EXPECT_TRUE(rig.preview.canDraw);
    EXPECT_EQ(rig.design.frontView, c.front);
    EXPECT_EQ(rig.design.mixedView, c.mixed);
    ASSERT_TRUE(rig.design.partsContoursListPreview);
    // The frame at index 0, the lines at 1 to 12 and 21, and the eight cut curves at 13 to 20. The
    // role test below walks the same order.
    EXPECT_EQ(rig.design.partsContoursListPreview->size(), 22u);
    EXPECT_EQ(rig.preview.LPartsContoursList, rig.design.partsContoursListPreview) << "shared, not copied";

    TTubeGeos g;
    const TockePatternsLayouts& outline = rig.design.layoutMainContour;
    const auto poly = g.Polygon(outline);
    EXPECT_TRUE(g.Valid(poly));
    // For the default tube this is 502 x 291.416, about 146290.8. A slanted end takes its lost
    // area off that, for example about 4206.2 for 30 degrees on the 50 side.
    EXPECT_NEAR(g.Area(poly), (500 + DesignKerf) * DefaultPerimeter - c.lost, 1e-6);
    const TPointBox b = PointBoxOf(outline);
    // A slanted end still touches the full length at its longest point, so the box runs from 0 to
    // 502 in X whatever the angles are. The cuts take material inside the length and do not add to
    // it.
    EXPECT_NEAR(b.minY, 0, 1e-9);
    EXPECT_NEAR(b.maxY, DefaultPerimeter, 1e-9);
    EXPECT_NEAR(b.minX, 0, 1e-9);
    EXPECT_NEAR(b.maxX, 500 + DesignKerf, 1e-9);
    // The corner arc 5 x pi / 2 = 7.85398 is stored rounded to three decimals. The tolerance of
    // 1e-12 would reject the unrounded value.
    EXPECT_NEAR(rig.session.recTubeLayoutRadiusValue, 7.854, 1e-12);
    EXPECT_TRUE(rig.session.sheetCamTubesNesting);
    EXPECT_EQ(rig.session.rectTubeWidth, 100);
}

// The angles are turned into radians first. A cut of 30 degrees over the 50 side is offset by 50 x
// 0.57735 = 28.87, and one of 20 degrees over the 100 side by 100 x 0.36397 = 36.40.
const double t30 = std::tan(30 * std::numbers::pi / 180), t20 = std::tan(20 * std::numbers::pi / 180);
// The sign of an angle only mirrors the slant, so 30 and -30 lose the same area. With the same
// angle at both ends the two halves add up, which is why those cases have no division by 2.
INSTANTIATE_TEST_SUITE_P(
    Design, TubeOutlineAreas,
    ::testing::Values(AreaCase{"Defaults", 0, 0, 0, 0, 0, false, false},
                      AreaCase{"LeftU30", 30, 0, 0, 0, DefaultPerimeter * 50 * t30 / 2, true, false},
                      AreaCase{"LeftUMinus30", -30, 0, 0, 0, DefaultPerimeter * 50 * t30 / 2, true, false},
                      AreaCase{"LeftU30RightV20Mixed", 30, 0, 0, 20,
                               DefaultPerimeter * 50 * t30 / 2 + DefaultPerimeter * 100 * t20 / 2, true, true},
                      AreaCase{"BothV20", 0, 0, 20, 20, DefaultPerimeter * 100 * t20, false, false},
                      AreaCase{"BothU30", 30, 30, 0, 0, DefaultPerimeter * 50 * t30, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With a left angle on U and a right angle on V neither view alone shows both slants. The drawn
// layout therefore takes index 0, the left end, of each of the four corners from the front layout
// and index 1, the right end, from the top layout.
TEST(TubeDesignCore, MixedViewTakesTheRightCutFromTheTopLayout)
{
    DesignRig rig;
    TTubeDesignInputs in;
    in.leftAngleU = 30;
    in.rightAngleV = 20;
    ASSERT_TRUE(rig.Calc(in).computed);
    const TRectangularTube& d = rig.design.layoutContoursDraw;
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(d.Radius(k)[0], rig.design.layoutContoursDrawFRONT.Radius(k)[0]) << k;
        EXPECT_EQ(d.Radius(k)[1], rig.design.layoutContoursDrawTOP.Radius(k)[1]) << k;
    }
    // The line that starts the outline has to end on the top layout's right cut too, otherwise it
    // would not join the corner curves taken from there.
    EXPECT_EQ(d.firstSegmentLine.P2, rig.design.layoutContoursDrawTOP.firstSegmentLine.P2);
}

// A kerf of 0 is only a flag in the report for the caller to act on. It does not stop the
// computation as a bad measure does.
TEST(TubeDesignCore, KerfZeroIsReportedAndStillComputed)
{
    DesignRig rig;
    rig.mirror.edKerfWidth = 0;
    EXPECT_TRUE(rig.Calc({}).computed);
    EXPECT_TRUE(rig.report.kerfZero);
}

TEST(TubeDesignCore, ALoneMinusStopsWithoutAMessage)
{
    DesignRig rig;
    TTubeDesignInputs in;
    // Marks the right V entry as text that is not a number yet, as while a negative angle is being
    // typed. The computation stops and leaves no preview, but the empty info keeps the user from
    // being told off in the middle of typing.
    in.rightVText = false;
    EXPECT_FALSE(rig.Calc(in).computed);
    EXPECT_EQ(rig.report.info, "");
    EXPECT_FALSE(rig.design.partsContoursListPreview);
}

TEST(TubeDesignCore, ShapedFrameIsTheOutlineMovedOutward)
{
    DesignRig rig;
    TTubeDesignInputs in;
    in.leftAngleU = 30;
    in.shapedFrame = true;
    ASSERT_TRUE(rig.Calc(in).computed);
    const TockePatternsLayouts& frame = rig.design.layoutShapedFrame;
    // Equal point counts let the loop below pair vertex i of the frame with vertex i of the
    // outline.
    ASSERT_EQ(frame.size(), rig.design.layoutMainContour.size());
    EXPECT_EQ(frame.front(), frame.back());
    // The shaped frame takes the place of the rectangular one as contour 0 of the preview list.
    EXPECT_EQ((*rig.design.partsContoursListPreview)[0]->Points(), frame);
    TTubeGeos g;
    const auto outline = g.Polygon(rig.design.layoutMainContour);
    const auto shaped = g.Polygon(frame);
    EXPECT_TRUE(g.Valid(shaped));
    // Every vertex moved by the distance; outside the outline but for the slivers at its
    // acute corners (a vertex moves along the normal of its chord, which there points
    // mostly along one edge), never further out than the move.
    for (size_t i = 0; i + 1 < frame.size(); ++i)
        EXPECT_NEAR(std::hypot(frame[i].X - rig.design.layoutMainContour[i].X,
                               frame[i].Y - rig.design.layoutMainContour[i].Y),
                    0.2, 1e-9)
            << i;
    // The part of the outline that the frame fails to cover. GEOS returns a new geometry that the
    // caller has to destroy, so the result goes through Own before it is measured.
    EXPECT_LT(g.Area(g.Own(GEOSDifference_r(g.h, outline.get(), shaped.get()))), 1.0);
    // A lower bound for the growth: a strip of 0.2 along the two ends alone is 0.2 x 2 x 291.416 =
    // 116.6, and the long sides add more. A frame moved inward would fail here.
    EXPECT_GT(g.Area(shaped), g.Area(outline) + 0.2 * 2 * DefaultPerimeter);
    // Joining the frame to the outline grown by 0.2 must add nothing to it, which proves that the
    // frame lies within that distance. The small tolerance allows for the rounding of the grown
    // shape.
    EXPECT_NEAR(g.DifferenceArea(g.Own(GEOSUnion_r(g.h, g.Grown(outline, 0.2).get(), shaped.get())), g.Grown(outline, 0.2)),
                0, 1e-3);
    // Switched off, the rectangular frame comes back.
    rig.design.SetShapedFrame(false);
    // SetShapedFrame exchanges contour 0 in the existing list without another Calc, so both frames
    // have to be kept from the last computation.
    EXPECT_EQ((*rig.design.partsContoursListPreview)[0]->Points(), rig.design.layoutRectangularFrame);
    EXPECT_EQ(rig.design.layoutRectangularFrame.size(), 5u);
}

// ---------------------------------------------------------------- bad entries

struct BadCase {
    const char* name;
    TTubeDesignInputs in;
    const char* message;
};

// Starts from the default inputs and changes only what the case is about, so no other field can
// cause the refusal. It takes a plain function pointer, which means the lambdas passed in cannot
// capture anything.
TTubeDesignInputs With(void (*f)(TTubeDesignInputs&))
{
    TTubeDesignInputs in;
    f(in);
    return in;
}

class TubeBadEntries : public ::testing::TestWithParam<BadCase> {};

TEST_P(TubeBadEntries, NoPreviewPartAndCreateLayoutRefused)
{
    const BadCase& c = GetParam();
    DesignRig rig;
    // The good layout leaves a preview list and a canDraw flag behind. The bad entry that follows
    // has to clear both, or the old tube would stay on screen and could still be created.
    ASSERT_TRUE(rig.Calc({}).computed) << "a good layout first";
    EXPECT_FALSE(rig.Calc(c.in).computed);
    EXPECT_EQ(rig.report.info, c.message);
    EXPECT_FALSE(rig.preview.canDraw);
    EXPECT_FALSE(rig.design.partsContoursListPreview);
    TCreatedPart part;
    const std::string refused = rig.design.BuildTubePart(true, part);
    // The refusal is searched for the message and not compared with it, since its text may say
    // more than the report does.
    EXPECT_NE(refused.find(c.message), std::string::npos) << refused;
    EXPECT_TRUE(part.contours.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Design, TubeBadEntries,
    ::testing::Values(
        // Each bad measure is named by its caption, in the window's order.
        BadCase{"ZeroWidthWithoutAngle", With([](TTubeDesignInputs& i) { i.width = 0; }),
                "Width has to be above 0 and at most 100000!"},
        BadCase{"NegativeLength", With([](TTubeDesignInputs& i) { i.length = -5; }),
                "Length has to be above 0 and at most 100000!"},
        BadCase{"ZeroThickness", With([](TTubeDesignInputs& i) { i.thickness = 0; }),
                "Thickness has to be above 0 and at most 100000!"},
        BadCase{"ZeroRadiusWithAngle",
                With([](TTubeDesignInputs& i) {
                    i.radius = 0;
                    i.leftAngleU = 10;
                }),
                "Corner radius has to be above 0 and at most 100000!"},
        BadCase{"NegativeLengthAndHugeWidth",
                With([](TTubeDesignInputs& i) {
                    // Two bad measures at once: both sentences are expected, joined by a space,
                    // with the length named before the width.
                    i.length = -5;
                    i.width = 99999999;
                }),
                "Length has to be above 0 and at most 100000! Width has to be above 0 and at most 100000!"},
        BadCase{"HeightNotANumber", With([](TTubeDesignInputs& i) { i.height = NAN; }),
                "Height has to be above 0 and at most 100000!"},
        BadCase{"RadiusAboveHalfTheSmallerSide", With([](TTubeDesignInputs& i) { i.radius = 25.5; }),
                TubeRadiusTooLargeText},
        BadCase{"ThicknessAtHalfTheSmallerSide", With([](TTubeDesignInputs& i) { i.thickness = 25; }),
                TubeThicknessTooLargeText},
        // 50 tan 80 = 283.6 on a 200 long tube with a right cut of 20 on the 100 side:
        // the cuts of the mixed view cross though neither crosses the square end alone.
        BadCase{"MixedCutsCross",
                With([](TTubeDesignInputs& i) {
                    // The left cut reaches 50 x tan 70 = 137.4 along the tube and the right one
                    // 100 x tan 40 = 83.9. Each is shorter than 150, but together they need 221.3.
                    i.length = 150;
                    i.leftAngleU = 70;
                    i.rightAngleV = 40;
                }),
                TubeCutsMeetText},
        // The left cut reaches the right end at the top of the slanted side: they meet.
        BadCase{"CutsMeetAtTheEnd",
                With([](TTubeDesignInputs& i) {
                    // Here a single angle is enough: 50 x tan 80 = 283.6 runs far past the length
                    // of 50.
                    i.length = 50;
                    i.leftAngleU = 80;
                }),
                TubeCutsMeetText}),
    [](const auto& info) { return std::string(info.param.name); });

// The sentence and the caption it names come from the language's texts.
TEST(TubeBadEntryTexts, NamedInTheLanguage)
{
    QHash<QString, QString> italian;
    // The English sentence is the key. %1 receives the caption, which is looked up by itself, and
    // %2 the upper limit.
    italian.insert(QStringLiteral("%1 has to be above 0 and at most %2!"),
                   QStringLiteral("%1 deve essere maggiore di 0 e al massimo %2!"));
    italian.insert(QStringLiteral("Corner radius"), QStringLiteral("Raggio d'angolo"));
    SetInterfaceTexts(italian);
    TTubeDesignInputs in;
    in.radius = 0;
    const std::string message = CheckTubeDesignInputs(in);
    // The texts are shared by the whole program, so they are put back before the check. The tests
    // that follow then see English again even if this one fails.
    SetInterfaceTexts({});
    EXPECT_EQ(message, "Raggio d'angolo deve essere maggiore di 0 e al massimo 100000!");
}

// The radius limit includes its end value: 25 is half of the 50 side and passes, while 25.5 is
// refused above. The straight part of that side shrinks to 0, so the outline is checked for
// validity as well.
TEST(TubeDesignCore, RadiusAtHalfTheSmallerSideIsAccepted)
{
    DesignRig rig;
    TTubeDesignInputs in;
    in.radius = 25;
    EXPECT_TRUE(rig.Calc(in).computed) << rig.report.info;
    TTubeGeos g;
    EXPECT_TRUE(g.Valid(g.Polygon(rig.design.layoutMainContour)));
}

// ---------------------------------------------------------------- the created part

TEST(TubeCreatedPart, RotaryPartHasTheRolesOfTheTubeExport)
{
    DesignRig rig;
    ASSERT_TRUE(rig.Calc({}).computed);
    TCreatedPart part;
    ASSERT_EQ(rig.design.BuildTubePart(true, part), "");
    ASSERT_EQ(part.contours.size(), 22u);
    ASSERT_EQ(part.roles.size(), 22u);
    const TPartContours& preview = *rig.design.partsContoursListPreview;
    for (int i = 0; i < 22; ++i) {
        const TCreatedContourRoles& r = part.roles[static_cast<size_t>(i)];
        // The same index ranges as in the preview list. Among the cut curves the odd indexes are
        // initial cuts and the even ones final cuts, so 13 and 14 form the first pair.
        const bool line = (i >= 1 && i <= 12) || i == 21;
        const bool cut = i >= 13 && i <= 20;
        EXPECT_EQ(r.layoutFrame, i == 0) << i;
        EXPECT_EQ(r.strip, line) << i;
        EXPECT_EQ(r.excludedBrokenSegments, line || cut) << i;
        EXPECT_EQ(r.mainAK, cut) << i;
        EXPECT_EQ(r.initialCut, cut && i % 2 == 1) << i;
        EXPECT_EQ(r.finalCut, cut && i % 2 == 0) << i;
        EXPECT_FALSE(r.hole || r.innerContour) << i;
        TockePatternsLayouts own = preview[static_cast<size_t>(i)]->Points();
        // The created part runs a final cut in the opposite direction to the preview. The other
        // contours are taken over point by point.
        if (r.finalCut)
            ReverseContourPoints(own);
        EXPECT_EQ(part.contours[static_cast<size_t>(i)], own) << i;
    }
}

TEST(TubeCreatedPart, PlainPartIsTheOutlineWithHolesAndInnerContours)
{
    DesignRig rig;
    ASSERT_TRUE(rig.Calc({}).computed);
    TTubeSlotList& s = rig.design.slotList;
    s.Add(rig.Hole(100, 10, 5));
    TockePatternsLayouts rect;
    // A radius of 0 with a width and height gives a rectangle, which has to get the inner contour
    // role and not the hole role.
    ASSERT_EQ(KreirajSlot(rig.frame, TSlotInputs{200, 10, 40, 10, 0, 0}, rect), "");
    s.Add(rect);
    ASSERT_EQ(s.slotsDraw.size(), 2u);
    TCreatedPart part;
    ASSERT_EQ(rig.design.BuildTubePart(false, part), "");
    ASSERT_EQ(part.contours.size(), 3u);
    // Without rotary cutting the frame, lines and cut curves are left out. The closed outline
    // comes first without a role, and the slots follow in the order they were added.
    EXPECT_EQ(part.contours[0], rig.design.layoutMainContour);
    EXPECT_FALSE(part.roles[0].Any());
    EXPECT_TRUE(part.roles[1].hole);
    EXPECT_FALSE(part.roles[1].innerContour);
    EXPECT_TRUE(part.roles[2].innerContour);
    EXPECT_FALSE(part.roles[2].hole);
}

TEST(TubeCreatedPart, SlotAcrossTheCornerLinesOrOutsideIsRefused)
{
    DesignRig rig;
    ASSERT_TRUE(rig.Calc({}).computed);
    TTubeSlotList& s = rig.design.slotList;
    s.Add(rig.Hole(100, 10, 5));
    // Centred 38 above the face's start (40 long): it crosses corner 1's lines.
    s.Add(rig.Hole(300, 38, 5));
    // Add keeps a slot that lies badly and only flags it. The hole spans 33 to 43 across a face
    // that ends at 40. The refusal comes later, from BuildTubePart.
    ASSERT_EQ(s.slotsDraw.size(), 2u);
    EXPECT_TRUE(s.slotsDraw[1].misplaced);
    TCreatedPart part;
    EXPECT_EQ(rig.design.BuildTubePart(true, part), TubeSlotOutsideText(1));
    EXPECT_TRUE(part.contours.empty());
    // Off the piece's left end.
    s.Undo();
    // The hole covers X from -13 to -7, entirely left of the piece, which starts at 0. The outline
    // check applies to a part without rotary cutting too.
    s.Add(rig.Hole(-10, 10, 3));
    EXPECT_EQ(rig.design.BuildTubePart(false, part), TubeSlotOutsideText(1));
}

TEST(TubeCreatedPart, SlotFlaggedOnlyByItsBoxIsCreated)
{
    DesignRig rig;
    ASSERT_TRUE(rig.Calc({}).computed);
    TTubeSlotList& s = rig.design.slotList;
    s.Add(rig.Hole(100, 10, 5));
    s.Add(rig.Hole(106, 16, 3)); // its box overlaps the first's, the outlines stay apart
    // The boxes share the square from 103 to 105 in X and 13 to 15 in Y, which sets the flag. The
    // centres are 8.49 apart and the radii add up to 8, so the holes do not touch and creation has
    // to accept them.
    ASSERT_TRUE(s.slotsDraw[1].misplaced);
    TCreatedPart part;
    EXPECT_EQ(rig.design.BuildTubePart(true, part), "");
    EXPECT_EQ(part.contours.size(), 24u);
}

TEST(TubeCreatedPart, ContourLimitIsCheckedAgainAtCreation)
{
    DesignRig rig;
    TTubeDesignInputs plain;
    plain.rotaryTubeCut = false;
    ASSERT_TRUE(rig.Calc(plain).computed);
    TTubeSlotList& s = rig.design.slotList;
    // The slot list has its own flag beside the one in the inputs, so the test sets both. The
    // holes below are put straight into slotsDraw, which leaves the count to be checked by
    // BuildTubePart.
    s.rotaryTubeCut = false;
    // 180 small holes on face U: room for them without rotary plasma cut (200).
    for (int i = 0; i < 180; ++i)
        s.slotsDraw.push_back(TSlot{rig.Hole(20 + 20 * (i % 18), 5 + 3 * (i / 18), 1), FaceU, false});
    TCreatedPart part;
    ASSERT_EQ(rig.design.BuildTubePart(false, part), "");
    // The outline and 180 holes.
    EXPECT_EQ(part.contours.size(), 181u);
    // Turned to rotary plasma cut, 22 + 180 is more than a part holds.
    EXPECT_EQ(rig.design.BuildTubePart(true, part), SlotLimitMessage(179));
    s.slotsDraw.pop_back();
    ASSERT_EQ(rig.design.BuildTubePart(true, part), "");
    EXPECT_EQ(part.contours.size(), static_cast<size_t>(MAX_CONTOURS));
    // A part of 201 contours fills the role tables to their last entry.
    TRecordingReporter reporter;
    rig.session.reporter = &reporter;
    ASSERT_EQ(HandOffCreatedPart(rig.session, TubePartItemName, part, {}), THandOffResult::Added);
    EXPECT_EQ(rig.session.partsContoursList[0].size(), static_cast<size_t>(MAX_CONTOURS));
    // Index 200 belongs to the last of the 179 holes, so its flag shows that the roles were
    // written up to the end of the table.
    EXPECT_TRUE(rig.session.partsBOContoursListExportDXF[0][MAX_CONTOURS - 1]);
    // One more is refused by the hand-off itself, before anything changes.
    part.contours.push_back(part.contours.back());
    // The roles have to grow with the contours. With unequal counts the hand-off would answer
    // NoContours and the limit would not be tested.
    part.roles.push_back(part.roles.back());
    EXPECT_EQ(HandOffCreatedPart(rig.session, TubePartItemName, part, {}), THandOffResult::ContoursLimit);
    EXPECT_EQ(rig.session.partsContoursList.size(), 1u);
    // The reporter was already attached during the successful hand-off, so a count of 1 also shows
    // that success reports nothing.
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Texts()[0], "A part can have max. 201 contours! The part was not added.");
}

TEST(TubeCreatedPart, HandOffWritesContoursRolesAndFieldsInOneStep)
{
    DesignRig rig;
    ASSERT_TRUE(rig.Calc({}).computed);
    TCreatedPart part;
    ASSERT_EQ(rig.design.BuildTubePart(true, part), "");
    // The tube's own session settings travel with the part as a callback, so they are applied
    // along with an accepted hand-off and not by the caller beforehand.
    part.sessionFields = [](TNestingSession& s) { SetTubePartSessionFields(s, true); };
    int shown = 0;
    TPartHandOffHooks hooks;
    hooks.showAdded = [&] { ++shown; };
    ASSERT_EQ(HandOffCreatedPart(rig.session, TubePartItemName, part, hooks), THandOffResult::Added);
    TNestingSession& s = rig.session;
    ASSERT_EQ(s.partsContoursList.size(), 1u);
    const TPartContours& c = s.partsContoursList[0];
    ASSERT_EQ(c.size(), 22u);
    // The list entry starts with a running number, so the comparison begins at the first point
    // followed by a space.
    EXPECT_EQ(s.cbxPartsList.back().substr(s.cbxPartsList.back().find(". ")), ". Rectangular rounded tube");
    EXPECT_DOUBLE_EQ(s.partsWallThickness[0], TTubeDesignInputs{}.thickness) << "it weighs as its wall";
    // The first index is the part and the second the contour within it. The samples take one
    // contour of each kind and the edges of the ranges, such as 21 for the last line and 20 for
    // the last cut.
    EXPECT_TRUE(s.partsLayoutFrameExportDXF[0][0]);
    EXPECT_TRUE(s.partsContoursListStripExportDXF[0][1]);
    EXPECT_TRUE(s.partsContoursListStripExportDXF[0][21]);
    EXPECT_TRUE(s.partsMainAKContoursListExportDXF[0][13]);
    EXPECT_TRUE(s.partsContoursListInitialCutLinesExportDXF[0][13]);
    EXPECT_TRUE(s.partsContoursListFinalCutLinesExportDXF[0][14]);
    EXPECT_TRUE(s.partsExcludedBrokenSegmentsExportDXF[0][20]);
    EXPECT_FALSE(s.partsContoursListStripExportDXF[0][13]);
    // The cut curves stay open lines.
    EXPECT_NE(c[13]->First(), c[13]->Last());
    // The number of points on one cut curve. That it equals the number of contours in the part is
    // a coincidence.
    EXPECT_EQ(c[13]->Count(), 22);
    EXPECT_TRUE(s.rectTubeNesting);
    EXPECT_TRUE(s.tubePipeFrame);
    EXPECT_TRUE(s.rotaryLayoutManualNested);
    EXPECT_EQ(shown, 1);
}

TEST(TubeCreatedPart, HandOffRefusedAt2000PartsChangesNothing)
{
    DesignRig rig;
    ASSERT_TRUE(rig.Calc({}).computed);
    TCreatedPart part;
    ASSERT_EQ(rig.design.BuildTubePart(true, part), "");
    part.sessionFields = [](TNestingSession& s) { SetTubePartSessionFields(s, false); };
    // Empty entries are enough to reach the limit, because the number of parts is what counts.
    rig.session.partsContoursList.resize(MAX_PARTS);
    int calls = 0;
    TPartHandOffHooks hooks;
    hooks.showAdded = [&] { ++calls; };
    hooks.partAdded = [&](int) { ++calls; };
    EXPECT_EQ(HandOffCreatedPart(rig.session, TubePartItemName, part, hooks), THandOffResult::PartsLimit);
    EXPECT_EQ(rig.session.partsContoursList.size(), static_cast<size_t>(MAX_PARTS));
    EXPECT_EQ(calls, 0);
    // An accepted hand-off switches these flags on. That they are still off, with no hook called,
    // shows that the limit is checked before anything is written.
    EXPECT_FALSE(rig.session.rectTubeNesting);
    EXPECT_FALSE(rig.session.tubePipeFrame);
}

TEST(TubeCreatedPart, HandOffRefusesRolesThatDoNotMatchTheContours)
{
    TNestingSession s;
    TCreatedPart part;
    part.contours = {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}};
    // Two roles for one contour. Roles are matched to contours by index, so unequal counts are
    // refused before a part is stored.
    part.roles.resize(2);
    EXPECT_EQ(HandOffCreatedPart(s, "x", part, {}), THandOffResult::NoContours);
    EXPECT_TRUE(s.partsContoursList.empty());
}

// The openings of a created part are handed over as their torch paths when the plasma torch
// cuts with a kerf, as the NC1 reader loads a piece's holes: a hole of d 22 (counter-
// clockwise) and an inner contour 40 x 20 (clockwise) shrink by half the kerf on every
// side; the outline and the open cut line stay as drawn.
struct TOpeningHandOffCase {
    const char* name;
    bool settings, cuttingLayer;
    int tool; // the cut layer tool: 0 saw or blade, 1 plasma
    double kerf;
    double inset; // expected inset of the openings on each side
};
// GoogleTest finds this function by its name and uses it to print the parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const TOpeningHandOffCase& c, std::ostream* os) { *os << c.name; }
class CreatedPartOpenings : public ::testing::TestWithParam<TOpeningHandOffCase> {};

TockePatternsLayouts CirclePoints(double r, int steps, bool close);

// The extent of a contour along X (alongX) or Y.
double Extent(const TContour& c, bool alongX)
{
    // The start values lie beyond any real coordinate, so the first point replaces both. An empty
    // contour would give -2e300, so the caller has to pass one with points.
    double lo = 1e300, hi = -1e300;
    for (const TTocka& q : c) {
        lo = std::min(lo, alongX ? q.X : q.Y);
        hi = std::max(hi, alongX ? q.X : q.Y);
    }
    return hi - lo;
}

TEST_P(CreatedPartOpenings, AreHandedOverAsTheTorchPathUnderPlasma)
{
    const TOpeningHandOffCase& c = GetParam();
    TNestingSession s;
    TSettingsMirror m;
    m.chckEnableCuttingLayer = c.cuttingLayer;
    m.rgCutLayerTool = c.tool;
    m.edKerfWidth = c.kerf;
    // Otherwise the session is left without settings, and the openings have to stay as drawn.
    if (c.settings)
        s.settingsMirror = &m;
    TCreatedPart part;
    part.contours.push_back({{0, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}});
    part.contours.push_back(CirclePoints(11.0, 72, true));
    // Moves the circle from the origin to (50, 50), inside the 200 x 100 outline.
    for (TTocka& q : part.contours.back())
        q = {q.X + 50, q.Y + 50};
    part.contours.push_back({{100, 40}, {100, 60}, {140, 60}, {140, 40}, {100, 40}});
    part.contours.push_back({{0, 0}, {0, 100}});
    part.roles.resize(4);
    part.roles[0].mainAK = true;
    part.roles[1].hole = true;
    part.roles[2].innerContour = true;
    part.roles[3].initialCut = true;
    // Copied before the hand-off, to compare with both the stored contours and the caller's own
    // part afterwards.
    const std::vector<TockePatternsLayouts> drawn = part.contours;
    ASSERT_EQ(HandOffCreatedPart(s, "x", part, {}), THandOffResult::Added);
    const TPartContours& got = s.partsContoursList[0];
    for (const bool alongX : {true, false}) {
        // With 72 steps the circle has vertices on both axes, so its drawn extent is exactly 22.
        // The wider tolerance leaves room for polygon corners moving by slightly more than the
        // inset. The rectangle below has to match exactly: a kerf of 2 makes 38 x 18 of 40 x 20.
        EXPECT_NEAR(Extent(*got[1], alongX), 22.0 - 2 * c.inset, 0.05) << alongX;
        EXPECT_NEAR(Extent(*got[2], alongX), (alongX ? 40.0 : 20.0) - 2 * c.inset, 1e-9) << alongX;
    }
    for (const size_t k : {size_t{0}, size_t{3}}) {
        ASSERT_EQ(got[k]->Count(), static_cast<int>(drawn[k].size())) << k;
        for (size_t i = 0; i < drawn[k].size(); ++i)
            EXPECT_EQ((*got[k])[static_cast<int>(i)], drawn[k][i]) << k;
    }
    EXPECT_EQ(part.contours, drawn) << "the caller's contours stay as drawn";
    EXPECT_DOUBLE_EQ(OpeningHalfKerf(s), c.inset);
}

// The two plasma cases inset by half the kerf. Each of the others takes away one condition, such
// as the plasma tool, the cutting layer or a usable kerf, and expects no inset.
INSTANTIATE_TEST_SUITE_P(
    Settings, CreatedPartOpenings,
    ::testing::Values(TOpeningHandOffCase{"PlasmaKerf2", true, true, 1, 2.0, 1.0},
                      TOpeningHandOffCase{"PlasmaKerf3", true, true, 1, 3.0, 1.5},
                      TOpeningHandOffCase{"SawBlade", true, true, 0, 2.0, 0.0},
                      TOpeningHandOffCase{"CutPathLayerOff", true, false, 1, 2.0, 0.0},
                      TOpeningHandOffCase{"KerfZero", true, true, 1, 0.0, 0.0},
                      TOpeningHandOffCase{"KerfNotANumber", true, true, 1, std::nan(""), 0.0},
                      TOpeningHandOffCase{"NoSettings", false, true, 1, 2.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- shared helpers

TockePatternsLayouts CirclePoints(double r, int steps, bool close)
{
    TockePatternsLayouts c;
    for (int i = 0; i < steps; ++i)
        c.push_back({r * std::cos(2 * std::numbers::pi * i / steps), r * std::sin(2 * std::numbers::pi * i / steps)});
    // Repeats the stored first point instead of computing one more step, whose sine would not be
    // exactly 0. A closed circle therefore has steps + 1 points.
    if (close)
        c.push_back(c.front());
    return c;
}

struct CircleCase {
    const char* name;
    TockePatternsLayouts outline;
    bool circle;
};

class CircleTest : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CircleTest, TellsRoundHolesFromOtherCutOuts)
{
    EXPECT_EQ(IsCircleContour(GetParam().outline), GetParam().circle);
}

// A slot 40 long with radius 5: it has round ends but straight sides, so it must not pass as a
// circle.
TockePatternsLayouts SlotOutline()
{
    TockePatternsLayouts out;
    KreirajSlot(TSlotFrameFields{}, TSlotInputs{0, 0, 40, 0, 5, 0}, out);
    return out;
}

// With 360 steps a radius of 572 gives steps of 9.98 and one of 575 steps of 10.04, on either side
// of the limit of 10. In the same way 49 steps make 50 points, which is too few, and 50 make 51.
// The 60 points that are not numbers pass the count and have to fail on their values.
INSTANTIATE_TEST_SUITE_P(
    Helpers, CircleTest,
    ::testing::Values(CircleCase{"HoleRadius10", CirclePoints(10, 360, true), true},
                      CircleCase{"HoleRadius572", CirclePoints(572, 360, true), true},
                      CircleCase{"HoleRadius575StepsAbove10", CirclePoints(575, 360, true), false},
                      CircleCase{"FiftyPoints", CirclePoints(10, 49, true), false},
                      CircleCase{"FiftyOnePoints", CirclePoints(10, 50, true), true},
                      CircleCase{"Slot", SlotOutline(), false},
                      CircleCase{"NotANumber", TockePatternsLayouts(60, TTocka{std::nan(""), 0}), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OffsetAlongNormals, ClockwiseSquareMovesOutwardAndCloses)
{
    const TockePatternsLayouts square{{10, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}}; // clockwise with Y up
    // Each vertex moves by 0.2 along the normal of the line joining its two neighbours. For (0, 0)
    // these are (10, 0) and (0, 10), so it moves to (-0.1414, -0.1414). The direction of travel
    // decides which side is outward.
    const TockePatternsLayouts out = OffsetPolygonAlongNormals(square, 0.2);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out.front(), out.back());
    // A corner moves along the bisector's normal: 0.2 / sqrt 2 in X and in Y.
    const double d = 0.2 / std::sqrt(2.0);
    EXPECT_NEAR(out[1].X, -d, 1e-12);
    EXPECT_NEAR(out[1].Y, -d, 1e-12);
    EXPECT_NEAR(out[3].X, 10 + d, 1e-12);
    EXPECT_NEAR(out[3].Y, 10 + d, 1e-12);
    // Open input: closed on return, the same points.
    TockePatternsLayouts open(square.begin(), square.end() - 1);
    EXPECT_EQ(OffsetPolygonAlongNormals(open, 0.2), out);
}

TEST(OffsetAlongNormals, DegenerateInputs)
{
    const TockePatternsLayouts two{{0, 0}, {1, 0}};
    // Two points enclose nothing, so they come back unchanged and are not closed either.
    EXPECT_EQ(OffsetPolygonAlongNormals(two, 0.2), two);
    // The middle vertex's neighbours coincide: it stays.
    const TockePatternsLayouts spike{{0, 0}, {5, 5}, {0, 0}, {-3, 1}};
    const TockePatternsLayouts out = OffsetPolygonAlongNormals(spike, 0.2);
    // The neighbours of (5, 5) are both (0, 0), so the line between them has no length and no
    // normal. Dividing by that length would give coordinates that are not numbers.
    EXPECT_EQ(out[1], spike[1]);
}

TEST(ContourHelpers, AppendCopiesAndReverseTurns)
{
    auto c = std::make_shared<TContour>(std::vector<TTocka>{{1, 2}, {3, 4}});
    std::vector<TockePatternsLayouts> part;
    AppendContourPoints(part, c.get());
    // A missing contour still adds an empty entry, so the positions of the contours after it do
    // not shift.
    AppendContourPoints(part, nullptr);
    ASSERT_EQ(part.size(), 2u);
    EXPECT_EQ(part[0], (TockePatternsLayouts{{1, 2}, {3, 4}}));
    EXPECT_TRUE(part[1].empty());
    ReverseContourPoints(part[0]);
    EXPECT_EQ(part[0], (TockePatternsLayouts{{3, 4}, {1, 2}}));
    (*c)[0].X = 9;
    // After the reversal the former first point is at index 1, and changing the source must not
    // reach it.
    EXPECT_EQ(part[0][1].X, 1) << "a copy";
}

TEST(CutAngleSketches, LinesOfTheTable)
{
    // The last two arguments are the size of the box, so the right line starts at its edge, 180.
    // The angle of -4 ends it at 170.
    const auto lines = CutAngleSketchLines(true, 10, -4, 180, 60);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x2, 25);
    EXPECT_EQ(lines[0].y1, 60);
    EXPECT_EQ(lines[1].x1, 180);
    EXPECT_EQ(lines[1].x2, 170);
    const auto front = CutAngleSketchLines(false, 0, 0, 180, 60);
    // The left line is still returned for an angle of 0, but starts at X -10, where it does not
    // show in the box.
    ASSERT_EQ(front.size(), 1u) << "a right angle of 0 has no line";
    EXPECT_EQ(front[0].x1, -10) << "off the box";
    const auto neg = CutAngleSketchLines(false, -10, 0, 180, 60);
    EXPECT_EQ(neg[0].y2, 60);
    EXPECT_EQ(neg[0].x2, 15);
}

} // namespace
