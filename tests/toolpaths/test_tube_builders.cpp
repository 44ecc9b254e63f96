// The rectangular-tube and pipe builders on hand-made layouts (TubeRig.h): the kinds and order
// numbers of both collections at both parities, the kinds that keep points, the cut-line
// tables, the frame along the stock, the export collection's forms, the contour modes, the
// control lines' offsets, the directions, the pipe radius that cannot be wrapped onto, and
// the entry's dispatch to both builders.
#include "TubeRig.h"

#include "toolpaths/Geometry3D.h"
#include "toolpaths/TubeWrapping.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace toolpaths;
using namespace tube;
using K = TToolpathOrderSHAPED;

namespace {

size_t Count(const TOptPointList3D& l) { return l ? l->size() : 0; }

// Two kept parts with a deleted one between.
void ThreeParts(TRig& rig, bool secondFace = false)
{
    rig.AddPart(0.0, true, secondFace);
    rig.AddPart(1100.0, false, secondFace);
    rig.AddPart(2200.0, true, secondFace);
}

class TubeAndPipe : public ::testing::TestWithParam<bool> {};

TEST_P(TubeAndPipe, OddSlotsExchangeTheEndCutsAndTheFinalCutStaysNumberedLast)
{
    TRig rig(GetParam());
    ThreeParts(rig);
    rig.Build();
    ASSERT_EQ(rig.frame.FToolpathsCollection.size(), 2u);
    ASSERT_EQ(rig.frame.FToolpathsCollection_Pipe_Tube.size(), 2u);
    for (const int pos : {0, 1}) {
        const bool odd = pos == 1;
        const K atInitial = odd ? K::toFinal_V : K::toInitial_V;
        const K atFinal = odd ? K::toInitial_V : K::toFinal_V;
        EXPECT_EQ(rig.Slot(pos, cInitial).toolpathOrderSHAPED, atInitial);
        EXPECT_EQ(rig.Slot(pos, cFinal).toolpathOrderSHAPED, atFinal);
        EXPECT_EQ(rig.ExportSlot(pos, cInitial).toolpathOrderSHAPED, atInitial);
        EXPECT_EQ(rig.ExportSlot(pos, cFinal).toolpathOrderSHAPED, atFinal);
        for (const int j : {int(cInitial), int(cFinal)}) {
            const TToolpathsArray& e = rig.ExportSlot(pos, j);
            EXPECT_EQ(e.toolpathOrderNum, e.toolpathOrderSHAPED == K::toFinal_V ? 1000 : 0) << pos << " " << j;
            // The pipe's simulation collection leaves its end cuts at 0.
            const TToolpathsArray& t = rig.Slot(pos, j);
            EXPECT_EQ(t.toolpathOrderNum, rig.pipe || t.toolpathOrderSHAPED != K::toFinal_V ? 0 : 1000);
        }
        EXPECT_EQ(rig.frame.FToolpathsCollection[static_cast<size_t>(pos)].size(), static_cast<size_t>(cCount) + 1);
    }
}

TEST_P(TubeAndPipe, CutLineTablesHoldOnlyTheEndCutsOfTheParts)
{
    TRig rig(GetParam());
    ThreeParts(rig);
    rig.s.uLT[0][3] = rig.s.oRT[2][5] = rig.s.vLT[1][7] = true;
    rig.Build();
    for (const ContourFlagTable* t : {&rig.s.uLT, &rig.s.uRT, &rig.s.oLT, &rig.s.oRT})
        for (const auto& row : *t)
            for (const bool f : row)
                ASSERT_FALSE(f);
    for (const int p : {0, 2}) {
        for (int j = 0; j < MAX_CONTOURS; ++j) {
            EXPECT_EQ(rig.s.vLT[static_cast<size_t>(p)][static_cast<size_t>(j)], j == cInitial) << p << " " << j;
            EXPECT_EQ(rig.s.vRT[static_cast<size_t>(p)][static_cast<size_t>(j)], j == cFinal) << p << " " << j;
        }
    }
    EXPECT_FALSE(rig.s.vLT[1][7]); // the deleted part is built by no one
}

TEST_P(TubeAndPipe, ALayoutOfAnotherTypeLeavesBothCollectionsEmpty)
{
    TRig rig(GetParam());
    ThreeParts(rig);
    rig.s.NESTING_TYPE = "SHEETS";
    rig.Build();
    EXPECT_TRUE(rig.frame.FToolpathsCollection.empty());
    EXPECT_TRUE(rig.frame.FToolpathsCollection_Pipe_Tube.empty());
}

TEST_P(TubeAndPipe, TheEntryDispatchesToTheBuilder)
{
    TRig rig(GetParam());
    ThreeParts(rig);
    const TToolpathBuilders builders = DefaultToolpathBuilders();
    TToolpathEntryServices services{rig.reporter, rig.view, builders, [] { return int64_t{1} << 40; }};
    EXPECT_EQ(CallToolpathCreation(rig.frame, rig.s, rig.mirror, rig.values, services), TToolpathBuildOutcome::Built);
    EXPECT_TRUE(rig.frame.canSaveGcode);
    EXPECT_EQ(rig.frame.FTubeType, rig.pipe ? "Pipe" : "Rect.Tube");
    EXPECT_EQ(rig.frame.FToolpathsCollection.size(), 2u);
    EXPECT_EQ(rig.reporter.Count(), 0u);
}

TEST_P(TubeAndPipe, PartsKeepTheirDistancesAlongTheStock)
{
    // Centres 150 and 450: x = 150 lies at Z = 0, x = 450 at Z = -300, whichever part.
    TRig rig(GetParam());
    rig.AddPart(0.0, true, false, 300.0);
    rig.AddPart(300.0, true, false, 300.0);
    rig.Build();
    for (const int pos : {0, 1}) {
        const double x0 = 300.0 * pos;
        for (const int j : {int(cInitial), int(cFinal)}) {
            const TToolpathsArray& t = rig.Slot(pos, j);
            ASSERT_GT(Count(t.toolpathsPoints), 0u);
            const double x = j == cInitial ? x0 : x0 + 300.0;
            for (const TPoint3D& p : *t.toolpathsPoints)
                ASSERT_NEAR(p.Z, 150.0 - x, 1e-9) << pos << " " << j;
        }
    }
}

// The stock's initial cut line before the first piece and its final cut line after the last
// lie beside the pieces' own end cuts (1.8 mm out): each end of a piece is cut once, at the
// piece's own end, in the simulation and in the export collection.
TEST_P(TubeAndPipe, EachEndIsCutOnceBesideTheStocksCutLines)
{
    TRig rig(GetParam());
    rig.AddPart(0.0);
    rig.AddPart(1100.0);
    const double P = rig.Perimeter();
    const auto addCutLine = [&](int p, double x, ContourFlagTable& role) {
        TPartContours& c = rig.s.partsContoursList[static_cast<size_t>(p)];
        c.push_back(tprig::Poly({{x, 0}, {x, P}}, 0.0));
        rig.s.partsContoursListCOPY[static_cast<size_t>(p)].push_back(tprig::Poly({{x, 0}, {x, P}}, 0.0));
        role[static_cast<size_t>(p)][c.size() - 1] = true;
    };
    addCutLine(0, -1.8, rig.s.partsContoursListInitialCutLinesExportDXF);
    addCutLine(1, 2101.8, rig.s.partsContoursListFinalCutLinesExportDXF);
    rig.Build();
    ASSERT_EQ(rig.frame.FToolpathsCollection.size(), 2u);
    for (const int pos : {0, 1}) {
        for (const TToolpathsCollection* collection :
             {&rig.frame.FToolpathsCollection, &rig.frame.FToolpathsCollection_Pipe_Tube}) {
            const TToolpaths& slots = (*collection)[static_cast<size_t>(pos)];
            int initial = 0, final = 0;
            for (const TToolpathsArray& t : slots) {
                if (Count(t.toolpathsPoints) == 0)
                    continue;
                initial += t.toolpathOrderSHAPED == K::toInitial_V ? 1 : 0;
                final += t.toolpathOrderSHAPED == K::toFinal_V ? 1 : 0;
            }
            EXPECT_EQ(initial, 1) << pos;
            EXPECT_EQ(final, 1) << pos;
            // The piece's own end cuts are the ones cut; the stock's lines stay empty.
            EXPECT_GT(Count(slots[cInitial].toolpathsPoints), 0u) << pos;
            EXPECT_GT(Count(slots[cFinal].toolpathsPoints), 0u) << pos;
            EXPECT_EQ(Count(slots[cCount].toolpathsPoints), 0u) << pos;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stock, TubeAndPipe, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Pipe" : "RectTube"); });

TEST(RectTubeBuilder, OnlyEndCutsAndTheFirstFacesHolesInnerContoursAndMarkingsKeepPoints)
{
    TRig rig(false);
    ThreeParts(rig, true);
    rig.Build();
    for (const int pos : {0, 1}) {
        for (const int j : {int(cHole6Ccw), int(cHole6Cw), int(cHole20Ccw), int(cHole20Cw)}) {
            EXPECT_EQ(rig.Slot(pos, j).toolpathOrderSHAPED, K::toBO_U);
            EXPECT_GT(Count(rig.Slot(pos, j).toolpathsPoints), 0u);
        }
        EXPECT_EQ(rig.Slot(pos, cInner).toolpathOrderSHAPED, K::toIK_U);
        EXPECT_EQ(rig.Slot(pos, cMark).toolpathOrderSHAPED, K::toMARKER_U);
        EXPECT_GT(Count(rig.Slot(pos, cMark).toolpathsPoints), 0u);
        // A hole inside the first and the second outline is a V hole and keeps no points.
        EXPECT_EQ(rig.Slot(pos, cHoleUV).toolpathOrderSHAPED, K::toBO_V);
        EXPECT_EQ(Count(rig.Slot(pos, cHoleUV).toolpathsPoints), 0u);
        const K controls[] = {K::toCONTROL_U, K::toCONTROL_V, K::toCONTROL_O, K::toEmpty};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(rig.Slot(pos, cControl1 + c).toolpathOrderSHAPED, controls[c]);
            EXPECT_EQ(Count(rig.Slot(pos, cControl1 + c).toolpathsPoints), 0u);
        }
        EXPECT_EQ(rig.Slot(pos, cCount).toolpathOrderSHAPED, K::toEmpty);
    }
}

TEST(RectTubeBuilder, TheExportCollectionIsTheSimulationsWithOddPartsHalfATurned)
{
    TRig rig(false);
    ThreeParts(rig);
    rig.Build();
    for (const int pos : {0, 1})
        for (int j = 0; j <= cCount; ++j) {
            const TToolpathsArray& t = rig.Slot(pos, j);
            const TToolpathsArray& e = rig.ExportSlot(pos, j);
            EXPECT_EQ(e.toolpathOrderSHAPED, t.toolpathOrderSHAPED);
            EXPECT_EQ(e.toolpathOrderNum, t.toolpathOrderNum);
            ASSERT_EQ(Count(e.toolpathsPoints), Count(t.toolpathsPoints));
            for (size_t i = 0; i < Count(t.toolpathsPoints); ++i) {
                const double sign = pos == 1 ? -1.0 : 1.0;
                ASSERT_EQ((*e.toolpathsPoints)[i].X, sign * (*t.toolpathsPoints)[i].X);
                ASSERT_EQ((*e.toolpathsPoints)[i].Y, sign * (*t.toolpathsPoints)[i].Y);
                ASSERT_EQ((*e.toolpathsPoints)[i].Z, (*t.toolpathsPoints)[i].Z);
            }
        }
}

TEST(RectTubeBuilder, EndCutsStartAtTheTopMiddleAndRunAsTheirKind)
{
    TRig rig(false);
    ThreeParts(rig);
    rig.Build();
    for (const int pos : {0, 1})
        for (const int j : {int(cInitial), int(cFinal)}) {
            const TToolpathsArray& t = rig.Slot(pos, j);
            ASSERT_GT(Count(t.toolpathsPoints), 3u);
            const TPoint3D& first = t.toolpathsPoints->front();
            EXPECT_NEAR(first.X, 0.0, 1.01) << pos << " " << j;
            EXPECT_NEAR(first.Y, kH / 2.0, 1e-9);
            // The export's odd part starts at the bottom middle.
            const TPoint3D& exportFirst = rig.ExportSlot(pos, j).toolpathsPoints->front();
            EXPECT_NEAR(exportFirst.Y, pos == 1 ? -kH / 2.0 : kH / 2.0, 1e-9);
            const bool initial = t.toolpathOrderSHAPED == K::toInitial_V;
            EXPECT_EQ(RectTubeCutOrientation(ListOf(t.toolpathsPoints), pos, kR, kH, kW), initial)
                << pos << " " << j;
        }
}

TEST(RectTubeBuilder, HolesOfBothWindingsEndInOneDirection)
{
    TRig rig(false);
    ThreeParts(rig);
    rig.Build();
    for (const int pos : {0, 1})
        for (const int j : {int(cHole6Ccw), int(cHole6Cw), int(cHole20Ccw), int(cHole20Cw), int(cInner)}) {
            EXPECT_FALSE(IsCylinderPathClockwise(ListOf(rig.Slot(pos, j).finalToolpathsPoints))) << pos << " " << j;
            EXPECT_FALSE(IsCylinderPathClockwise(ListOf(rig.Slot(pos, j).toolpathsPoints))) << pos << " " << j;
        }
}

// The tube modes a designer's tube leaves set after it was deleted do not turn the parts of
// an NC1 file (no designer record) into designer developments: their holes, inner contours and
// end cuts are wrapped as without the modes.
TEST(RectTubeBuilder, StaleDesignerModesLeaveOtherTubesPathsAsTheyAre)
{
    TRig clean(false);
    ThreeParts(clean, true);
    clean.Build();
    TRig stale(false);
    ThreeParts(stale, true);
    stale.s.sheetCamTubesNesting = stale.s.rectTubeNesting = stale.s.tubePipeFrame = true;
    stale.Build();
    for (const int pos : {0, 1})
        for (const int j : {int(cInitial), int(cFinal), int(cHole6Ccw), int(cHole20Cw), int(cInner), int(cMark)}) {
            const TToolpathsArray& a = clean.Slot(pos, j);
            const TToolpathsArray& b = stale.Slot(pos, j);
            ASSERT_EQ(Count(b.toolpathsPoints), Count(a.toolpathsPoints)) << pos << " " << j;
            for (size_t i = 0; i < Count(a.toolpathsPoints); ++i) {
                EXPECT_EQ((*b.toolpathsPoints)[i].X, (*a.toolpathsPoints)[i].X) << pos << " " << j << " " << i;
                EXPECT_EQ((*b.toolpathsPoints)[i].Y, (*a.toolpathsPoints)[i].Y) << pos << " " << j << " " << i;
            }
        }
}

TEST(RectTubeBuilder, VisualStageIsTheSimplifiedOneUnlessSegmentationIsShownOutsideAnExport)
{
    for (const bool segmentation : {false, true})
        for (const bool exporting : {false, true}) {
            TRig rig(false);
            rig.AddPart(0.0);
            rig.frame.chkLinesSegmentation = segmentation;
            rig.frame.gCodeSaveMode = exporting;
            rig.Build();
            const TToolpathsArray& t = rig.Slot(0, cInitial);
            const size_t expected = segmentation && !exporting ? Count(t.toolpathsPoints) : Count(t.finalToolpathsPoints);
            EXPECT_EQ(Count(t.visualToolpathsPoints), expected) << segmentation << exporting;
        }
}

// A section with no rounded rectangle to wrap onto (the inner contour of a tube whose wall
// is its corner radius, a corner radius of 0) is reported and builds nothing: a build of
// empty paths would let the export write a program without cuts.
TEST(RectTubeBuilder, SectionWithoutFlatSidesOrCornersIsReportedAndBuildsNothing)
{
    for (const int mode : {1, 0}) {
        TRig rig(false);
        ThreeParts(rig);
        rig.values.FTubeContourMode = mode;
        if (mode == 1)
            rig.frame.FPipeTubeThickness = kR;
        else
            rig.frame.FEdgeRadius = 0.0;
        const TToolpathBuildContext context = rig.Build();
        EXPECT_TRUE(context.refuseExport) << mode;
        ASSERT_EQ(rig.reporter.Texts().size(), 1u) << mode;
        EXPECT_NE(rig.reporter.Texts()[0].find("The G-code export is refused."), std::string::npos);
        EXPECT_TRUE(rig.frame.FToolpathsCollection.empty()) << mode;
        EXPECT_TRUE(rig.frame.FToolpathsCollection_Pipe_Tube.empty()) << mode;
    }
}

TEST(PipeBuilder, ExportCollectionHoldsEndCutsAndFirstFaceContoursInTheLayoutPlane)
{
    TRig rig(true);
    ThreeParts(rig, true);
    rig.Build();
    for (const int pos : {0, 1}) {
        for (int j = 0; j <= cCount; ++j) {
            const TToolpathsArray& e = rig.ExportSlot(pos, j);
            const K kind = e.toolpathOrderSHAPED;
            EXPECT_TRUE(kind == K::toEmpty || kind == K::toInitial_V || kind == K::toFinal_V || kind == K::toBO_U ||
                        kind == K::toIK_U || kind == K::toMARKER_U)
                << pos << " " << j;
            if (e.toolpathsPoints) {
                for (const TPoint3D& p : *e.toolpathsPoints)
                    ASSERT_EQ(p.Z, 0.0);
            }
        }
        // In the simulation a hole inside both outlines is a V hole; it keeps its points there.
        EXPECT_EQ(rig.ExportSlot(pos, cHoleUV).toolpathOrderSHAPED, K::toBO_U);
        EXPECT_EQ(rig.Slot(pos, cHoleUV).toolpathOrderSHAPED, K::toBO_V);
        EXPECT_GT(Count(rig.Slot(pos, cHoleUV).toolpathsPoints), 0u);
        EXPECT_EQ(rig.ExportSlot(pos, cControl1).toolpathOrderSHAPED, K::toEmpty);
        EXPECT_EQ(rig.Slot(pos, cControl1).toolpathOrderSHAPED, K::toCONTROL_U);
        EXPECT_EQ(rig.Slot(pos, cControl4).toolpathOrderSHAPED, K::toEmpty);
    }
}

TEST(PipeBuilder, DisplayPathsLieOnTheRadiusOfTheContourMode)
{
    for (const int mode : {0, 1}) {
        TRig rig(true);
        ThreeParts(rig);
        rig.values.FTubeContourMode = mode;
        rig.Build();
        const double r = mode == 0 ? kD / 2.0 : (kD - 2.0 * kT) / 2.0;
        for (const int pos : {0, 1})
            for (int j = 0; j <= cCount; ++j)
                for (const TOptPointList3D* l :
                     {&rig.Slot(pos, j).visualToolpathsPoints, &rig.Slot(pos, j).finalToolpathsPoints})
                    if (*l) {
                        for (const TPoint3D& p : **l)
                            ASSERT_NEAR(std::hypot(p.X, p.Y), r, 1e-9) << mode << " " << pos << " " << j;
                    }
        // The placed stage stays unrolled: the end cuts lie at Y = W/2 - t.
        for (const TPoint3D& p : *rig.Slot(0, cInitial).toolpathsPoints)
            ASSERT_DOUBLE_EQ(p.Y, kD / 2.0 - kT);
    }
}

TEST(PipeBuilder, ControlLinesMoveAlongTheStockByHalfTheKerfAndAHalf)
{
    TRig rig(true);
    ThreeParts(rig);
    rig.Build();
    const double base = 500.0; // |centre X of the first part|
    for (const int pos : {0, 1}) {
        const double dx = pos == 0 ? 0.0 : 2200.0;
        const double zFrame = base - dx + 0.5 - (pos == 0 ? kKerf / 2.0 : 0.0);
        const double move = (pos == 0 ? 1.0 : -1.0) * (kKerf / 2.0 + 0.5);
        for (const int j : {int(cControl1), int(cControl2), int(cControl3)}) {
            const TToolpathsArray& t = rig.Slot(pos, j);
            ASSERT_GT(Count(t.toolpathsPoints), 0u);
            const double xCentre = 10.0 * (j - cControl1 + 1) + 0.1; // the first point is the box centre
            EXPECT_NEAR(t.toolpathsPoints->front().Z, zFrame - xCentre + move, 1e-9) << pos << " " << j;
        }
    }
}

// In the unrolled frame a contour point (x, y) of a pipe part lies at X = rotation centre Y - y
// around the pipe, as the end cuts' points do: holes, inner contours and markings turn the
// same way round the pipe as the end cuts and from the same centre, at both parities. The
// marking (no leads) is compared point by point, the holes and the inner contour by their
// centres (their leads lie inside them).
TEST(PipeBuilder, HolesInnerContoursAndMarkingsLieAroundThePipeAsTheEndCutsDo)
{
    TRig rig(true);
    ThreeParts(rig);
    rig.Build();
    for (const int pos : {0, 1}) {
        const int part = pos == 0 ? 0 : 2;
        const double cy = rig.s.centerPartsRotation[static_cast<size_t>(part)].Y;
        // The end cut runs from y 0 to y = pi D: its X from cy down to cy - pi D.
        const TToolpathsArray& initial = rig.Slot(pos, cInitial);
        ASSERT_GT(Count(initial.toolpathsPoints), 1u);
        const auto& src = rig.s.partsContoursList[static_cast<size_t>(part)][cInitial]->Points();
        for (size_t i = 0; i < src.size() && i < initial.toolpathsPoints->size(); ++i)
            ASSERT_NEAR((*initial.toolpathsPoints)[i].X, cy - src[i].Y, 1e-9) << pos;

        const TToolpathsArray& mark = rig.Slot(pos, cMark);
        ASSERT_EQ(mark.toolpathOrderSHAPED, K::toMARKER_U);
        const auto& drawnMark = rig.s.partsContoursList[static_cast<size_t>(part)][cMark]->Points();
        ASSERT_EQ(Count(mark.toolpathsPoints), drawnMark.size());
        for (size_t i = 0; i < drawnMark.size(); ++i)
            EXPECT_NEAR((*mark.toolpathsPoints)[i].X, cy - drawnMark[i].Y, 1e-9) << pos << " point " << i;

        for (const THoleDrawing& h : Holes()) {
            const TToolpathsArray& t = rig.Slot(pos, h.contour);
            ASSERT_EQ(t.toolpathOrderSHAPED, K::toBO_U) << h.contour;
            ASSERT_GT(Count(t.toolpathsPoints), 0u);
            EXPECT_NEAR(PointsBoundingBoxCentre(*t.toolpathsPoints).X, cy - h.y, 0.05) << pos << " hole " << h.contour;
        }
        const TToolpathsArray& inner = rig.Slot(pos, cInner);
        ASSERT_EQ(inner.toolpathOrderSHAPED, K::toIK_U);
        EXPECT_NEAR(PointsBoundingBoxCentre(*inner.toolpathsPoints).X, cy - 90.0, 0.05) << pos;
    }
}

TEST(PipeBuilder, EndCutsRunAsTheirKindOnTheFinalStage)
{
    TRig rig(true);
    ThreeParts(rig);
    rig.Build();
    for (const int pos : {0, 1})
        for (const int j : {int(cInitial), int(cFinal)}) {
            const TToolpathsArray& t = rig.Slot(pos, j);
            EXPECT_EQ(PipeCutOrientation(ListOf(t.finalToolpathsPoints)), t.toolpathOrderSHAPED == K::toInitial_V)
                << pos << " " << j;
        }
}

struct RadiusCase {
    const char* name;
    double D, t;
    int mode;
};
class PipeRadius : public ::testing::TestWithParam<RadiusCase> {};

TEST_P(PipeRadius, ThatIsNotPositiveIsReportedAndBuildsNothing)
{
    const RadiusCase& c = GetParam();
    TRig rig(true);
    ThreeParts(rig);
    rig.frame.FPipeDiameter = c.D;
    rig.frame.FPipeTubeThickness = c.t;
    rig.values.FTubeContourMode = c.mode;
    const TToolpathBuildContext context = rig.Build();
    EXPECT_TRUE(context.refuseExport);
    EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{PipeRadiusText(c.D, c.t, c.mode != 0)});
    EXPECT_TRUE(rig.frame.FToolpathsCollection.empty());
    EXPECT_TRUE(rig.frame.FToolpathsCollection_Pipe_Tube.empty());
}

INSTANTIATE_TEST_SUITE_P(Pipes, PipeRadius,
                         ::testing::Values(RadiusCase{"NoDiameter", 0.0, 4.0, 0},
                                           RadiusCase{"InnerWallOfHalfTheDiameter", kD, kD / 2.0, 1},
                                           RadiusCase{"NegativeDiameter", -10.0, 0.0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
