// Profile layout nesting on built sessions: placing order and gaps, parking, cut lines and
// kerf stretching, marker alignment, the manual rotary order, the report and the faults the
// routine guards against. Layouts are checked by CheckBeamLayout (BeamSessionKit.h), which
// reads only the raw points and role tables, and the frames by the GEOS layout checker.
#include "BeamSessionKit.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "nesting/BeamLayouts.h"
#include "platform/MessageReporter.h"
#include "tools/LayoutChecker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A host that records the window steps and reads a scripted clock.
class TRecordingBeamHost final : public TBeamLayoutsHost {
public:
    // Readings that Now() hands out in turn. Two equal values give a run time of zero; a test that
    // checks the time replaces them, for example with 1000.0 and 1125.4.
    std::vector<double> clock{1000.0, 1000.0};
    size_t clockReads = 0;
    int progressStops = 0, jobControlEnables = 0, blinkStarts = 0, sheetRotationEnables = 0;
    int viewerImage = -1;
    int utilisation = 42;
    bool busy = false;
    std::string status;

    // The last reading repeats once the list is used up, so a routine that reads the clock more
    // often than scripted still gets a value. The list needs at least one entry, because size() -
    // 1 would wrap round on an empty one.
    double Now() override { return clock[std::min(clockReads++, clock.size() - 1)]; }
    void SetBusyCursor(bool b) override { busy = b; }
    // Makes the utilisation query throw, which gives a test a failure that arises in the middle of
    // the run rather than in its settings.
    bool utilisationThrows = false;
    int NestingAreaUtilisation() override
    {
        if (utilisationThrows)
            throw std::runtime_error("area report failed");
        return utilisation;
    }
    void StopProgress() override { ++progressStops; }
    void EnableSheetRotationButton() override { ++sheetRotationEnables; }
    void ShowNestingStatus(const std::string& t) override { status = t; }
    void SetProfileViewerImage(int i) override { viewerImage = i; }
    void EnableJobControls() override { ++jobControlEnables; }
    void StartSheetRotationBlink() override { ++blinkStarts; }
    // The end-of-run reset ran once, leaving nothing disabled.
    bool ResetOnce() const
    {
        // The counters are compared with exactly 1, so a reset that runs twice fails as surely as
        // one that never runs. The viewer image starts at -1 and must have been set to 11. A false
        // busy flag is also the starting value, so it shows that the cursor was not left busy, not
        // that it was ever set.
        return progressStops == 1 && jobControlEnables == 1 && blinkStarts == 1 && sheetRotationEnables == 1
               && viewerImage == 11 && !busy;
    }
};

// Everything one run needs, with the session kept between runs: calling Run() twice on the same
// rig continues from the stock the first run left. The builder is constructed from the session, so
// the session must stay declared before it, as members are initialised in the order of
// declaration.
struct TBeamRig {
    TNestingSession s;
    TSettingsMirror mirror;
    TRecordingReporter reporter;
    TRecordingBeamHost host;
    TBeamSessionBuilder build{s};

    TBeamRig()
    {
        // The lengths expected throughout rest on this kerf of 2.0: the final cut line of the
        // plain cut path lies 1.0 beyond the piece, which is half of it. Marker position 1 is
        // Center, which leaves markers where they are, so tests about other things see no marker
        // move.
        mirror.edKerfWidth = 2.0;
        mirror.rgMarkerPosition = 1;
    }
    TBeamRunResult Run() { return NestingBeamLayouts(s, &mirror, reporter, host); }
    // Three pieces of widths 3000, 1000 and 2000 (indices 0, 1, 2), 200 high.
    void ThreePieces()
    {
        // The lengths are out of order on purpose of the checks: shortest first gives 1, 2, 0,
        // which differs from the order of adding. Without a position the pieces start beside the
        // stock, at x -100000, and so count as waiting.
        build.AddPiece(3000, 200);
        build.AddPiece(1000, 200);
        build.AddPiece(2000, 200);
    }
    // The cut path layer on, with the initial and the final cut as chosen.
    struct TCuts {
        bool initialCut = false;
        bool finalCut = false;
    };
    void CutPathLayer(TCuts cuts)
    {
        mirror.chckEnableCuttingLayer = true;
        mirror.chkInitalCut = cuts.initialCut;
        mirror.chckFinalCut = cuts.finalCut;
    }
    double MinX(int p) const { return FrameBox(s, p).minX; }
    // Flattens the points of every contour into one list for an exact comparison before and after
    // a run. A moved point or an added contour shows up as a difference; the role tables and the
    // flags of the session are not part of it and need their own checks.
    std::vector<std::vector<TTocka>> Snapshot() const
    {
        std::vector<std::vector<TTocka>> all;
        for (const auto& part : s.partsContoursList)
            for (const auto& c : part)
                all.push_back(c->Points());
        return all;
    }
    int Contours(int p) const { return static_cast<int>(s.partsContoursList[static_cast<size_t>(p)].size()); }
    const TContour& C(int p, int c) const { return *s.partsContoursList[static_cast<size_t>(p)][static_cast<size_t>(c)]; }
};

// The frames as the GEOS checker sees them, on the usable stock.
TLayoutCheck FramesOnStock(const TNestingSession& s, double usableEnd)
{
    // The usable end takes the place of the sheet width, so a frame that reaches into the final
    // scrap lies past the sheet for the checker. Only contour 0, the frame, is handed over.
    TLayout layout;
    layout.sheetWidth = usableEnd;
    layout.sheetHeight = s.sheetHeight;
    for (size_t p = 0; p < s.partsContoursList.size(); ++p) {
        TLayoutPart part;
        part.id = static_cast<int>(p);
        part.outer = s.partsContoursList[p][0]->Points();
        // A frame counts as parked only when it lies wholly at or left of x 0. One that straddles
        // the left end is passed on as a part on the sheet, so that it cannot slip through as
        // parked.
        part.parked = FrameBox(s, static_cast<int>(p)).maxX <= 0.0;
        layout.parts.push_back(part);
    }
    return CheckLayout(layout);
}

// ------------------------------------------------------------------------- order and gaps

struct GapCase {
    // One cut path setting and the gap it must give between neighbouring pieces. The tool is 0 in
    // the saw blade row and 1 in the plasma row; the spacing matters only while its switch is on.
    const char* name;
    bool cuttingLayer;
    int tool;
    bool spacingOn;
    double spacing;
    double gap;
};

class BeamGaps : public ::testing::TestWithParam<GapCase> {};

// The gap is checked twice, as the value BeamLayoutGap computes and as the distance found between
// the laid pieces. With a gap of 0.6 the pieces start at 0, 1000.6 and 3001.2: each start is the
// sum of the lengths before it plus one gap per piece already laid.
TEST_P(BeamGaps, ShortestFirstWithTheGapOfTheCutPath)
{
    const GapCase& c = GetParam();
    TBeamRig rig;
    rig.ThreePieces();
    rig.mirror.chckEnableCuttingLayer = c.cuttingLayer;
    rig.mirror.chkInitalCut = true; // no stretching: the gap alone separates the pieces
    rig.mirror.rgCutLayerTool = c.tool;
    rig.mirror.FEnableLayoutsGapWidth = c.spacingOn;
    rig.mirror.edLayoutSpacing = c.spacing;
    EXPECT_DOUBLE_EQ(BeamLayoutGap(rig.mirror), c.gap);
    const TBeamRunResult r = rig.Run();
    EXPECT_EQ(r.outcome, TBeamRunOutcome::Done);
    EXPECT_EQ(rig.s.nestingOrderIndex, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_NEAR(rig.MinX(1), 0.0, 1e-6);
    EXPECT_NEAR(rig.MinX(2), 1000.0 + c.gap, 1e-6);
    EXPECT_NEAR(rig.MinX(0), 3000.0 + 2 * c.gap, 1e-6);
    for (int p = 0; p < 3; ++p)
        EXPECT_NEAR(FrameBox(rig.s, p).minY, 0.0, 1e-9);
    EXPECT_EQ(CheckBeamLayout(rig.s, 0.0, c.gap, 10000.0), std::vector<std::string>{});
    // A second opinion from the GEOS checker, which knows nothing of gaps: it looks at overlaps
    // and the sheet's edges, while CheckBeamLayout above is given the exact gap.
    const TLayoutCheck g = FramesOnStock(rig.s, 10000.0);
    EXPECT_EQ(g.placed, 3);
    EXPECT_TRUE(g.overlaps.empty());
    EXPECT_TRUE(g.outside.empty());
    EXPECT_EQ(r.excluded, 0);
    EXPECT_EQ(r.lastPiece, 0);
    EXPECT_TRUE(rig.reporter.Texts().empty());
}

// The gaps belong to the rig's kerf of 2.0. The last row keeps the plasma tool of the row before,
// yet expects 25.0 and not 36.6, so an enabled layout spacing replaces the gap of the cut path and
// is not added to it. Piece 0 then starts at 3000 + 2 * 25 = 3050.
INSTANTIATE_TEST_SUITE_P(
    CutPaths, BeamGaps,
    ::testing::Values(GapCase{"NoCutPathLayer", false, 0, false, 0.0, 0.6},
                      GapCase{"SawBlade", true, 0, false, 0.0, 0.8},
                      GapCase{"Plasma", true, 1, false, 0.0, 11.6},
                      GapCase{"LayoutSpacing", true, 1, true, 25.0, 25.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The placing order lists just the pieces this run laid. Piece 3 keeps its place at x 5000 and
// piece 2 stays beside the stock, and neither index appears in the order, so code that walks
// nestingOrderIndex cannot take it for a list of the whole job.
TEST(BeamLayouts, KeepsAPieceCopyAndSkipsDeletedAndPlacedPieces)
{
    TBeamRig rig;
    rig.ThreePieces();
    rig.build.AddPiece(500, 200, 5000.0); // already on the stock: not placed again
    rig.s.deletedPatternIndex[2] = 2;     // deleted
    rig.Run();
    EXPECT_EQ(rig.s.nestingOrderIndex, (std::vector<int32_t>{1, 0}));
    EXPECT_NEAR(rig.MinX(3), 5000.0, 1e-9);
    EXPECT_NEAR(rig.MinX(2), -1.0e5, 1e-9);
    // The copy holds the geometry of the start, deep.
    ASSERT_EQ(rig.s.partsContoursListCOPY.size(), 4u);
    // Piece 1 has been laid by now, so finding its old x of -100000 in the copy shows that the
    // copy was taken before the move. The differing pointers show that the contours themselves
    // were duplicated, not shared.
    EXPECT_NEAR(rig.s.partsContoursListCOPY[1][0]->First().X, -1.0e5, 1e-9);
    EXPECT_NE(rig.s.partsContoursListCOPY[1][0].get(), rig.s.partsContoursList[1][0].get());
}

TEST(BeamLayouts, InitialScrapInInchesMovesTheStart)
{
    TBeamRig rig;
    rig.ThreePieces();
    // With measurements set to 1 the scrap distance is read in inches: 2.0 * 25.4 = 50.8 mm. The
    // expected gap stays 0.6 as in the millimetre tests with the same kerf value, so the change of
    // unit shows in the start position alone.
    rig.mirror.RadioGroupMeasurements = 1;
    rig.mirror.edInitialScrapDistance = 2.0;
    rig.Run();
    EXPECT_NEAR(rig.MinX(1), 50.8, 1e-6);
    EXPECT_EQ(CheckBeamLayout(rig.s, 50.8, 0.6, 10000.0), std::vector<std::string>{});
}

// ------------------------------------------------------------------------- parking

struct ParkCase {
    // The excluded count includes the third piece of 4999, which is parked in every row; a value
    // of 2 therefore means that the second piece did not fit either.
    const char* name;
    double secondLength;   // the second piece (placed second)
    double finalScrap;
    int excluded;
};

class BeamParking : public ::testing::TestWithParam<ParkCase> {};

TEST_P(BeamParking, APieceMustEndStrictlyBeforeTheUsableEnd)
{
    const ParkCase& c = GetParam();
    TBeamRig rig;
    rig.s.sheetWidth = 5000.0;
    rig.mirror.edFinalScrapDistance = c.finalScrap;
    rig.build.AddPiece(1000, 200);
    rig.build.AddPiece(c.secondLength, 200);
    rig.build.AddPiece(4999, 200); // always last, never fits after the others
    const TBeamRunResult r = rig.Run();
    const double usableEnd = 5000.0 - c.finalScrap;
    EXPECT_EQ(r.excluded, c.excluded);
    EXPECT_EQ(CheckBeamLayout(rig.s, 0.0, 0.6, usableEnd), std::vector<std::string>{});
    // The first piece that does not fit lies 300 left of the stock, centred on h / 2.
    const int firstOut = rig.s.nestingOrderIndex[static_cast<size_t>(3 - c.excluded)];
    // Parked pieces keep their entries at the end of the order, which has three here. Entry 3 -
    // excluded is thus the first parked one: entry 2 when one piece is out, entry 1 when two are.
    const TBeamBox b = FrameBox(rig.s, firstOut);
    EXPECT_NEAR(b.maxX, -300.0, 1e-6);
    EXPECT_NEAR(b.minY, 0.0, 1e-6);
    EXPECT_TRUE(rig.s.outOfSheetPatternIndex[static_cast<size_t>(firstOut)]);
    // The wording switches between singular and plural, and the four leading spaces are part of
    // the text, so the whole line is compared.
    EXPECT_EQ(rig.s.AlertLines().line222,
              "    " + std::to_string(c.excluded) + (c.excluded == 1 ? " part is excluded!" : " parts are excluded!"));
    // The last piece is the last one that was laid, not the last in the order: entry 1 with one
    // piece excluded, entry 0 with two. The final cut depends on this difference, since a parked
    // piece must not receive it.
    EXPECT_EQ(r.lastPiece, rig.s.nestingOrderIndex[static_cast<size_t>(2 - c.excluded)]);
}

INSTANTIATE_TEST_SUITE_P(Ends, BeamParking,
                         ::testing::Values(ParkCase{"EndsBeforeTheEnd", 3999.3, 0.0, 1},
                                           ParkCase{"EndsExactlyAtTheEnd", 3999.4, 0.0, 2},
                                           ParkCase{"EndsAtTheFinalScrap", 3899.4, 100.0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The excess is the piece's height less the stock's, 200.25 - 150 = 50.25. The piece is short
// enough to fit by length, so its height alone sends it beside the stock.
TEST(BeamLayouts, APieceHigherThanTheStockIsParkedWithItsExcess)
{
    TBeamRig rig;
    rig.s.sheetHeight = 150.0;
    rig.build.AddPiece(1000, 200.25);
    rig.Run();
    EXPECT_LT(FrameBox(rig.s, 0).maxX, 0.0);
    EXPECT_TRUE(rig.reporter.Contains("Layout is higher than sheet for 50.25 mm. Select sheet in \"Sheet Dimensions\" "
                                      "dropdown menu, re-load layout(s) and repeat nesting."));
}

// ------------------------------------------------------------------------- cut lines

TEST(BeamCutLines, InitialThenCommonLinesAtTheLeftEdges)
{
    // A built piece starts with two contours, the frame and one inner contour, so a cut line
    // appended by the run is contour 2. It stands 0.2 right of the piece's left edge and spans the
    // full height of 200.
    TBeamRig rig;
    rig.ThreePieces();
    rig.CutPathLayer({.initialCut = true});
    rig.Run();
    for (const int p : {1, 2, 0}) {
        ASSERT_EQ(rig.Contours(p), 3) << p;
        const TContour& line = rig.C(p, 2);
        const double x = rig.MinX(p) + 0.2;
        ASSERT_EQ(line.Count(), 2);
        EXPECT_NEAR(line[0].X, x, 1e-6);
        EXPECT_NEAR(line[1].X, x, 1e-6);
        EXPECT_EQ(line[0].Y, 0.0);
        EXPECT_NEAR(line[1].Y, 200.0, 1e-6);
        // The role tables run parallel to the contours. The first piece on the stock, piece 1, has
        // its line marked as the initial cut, the later ones as common cuts, and each line carries
        // just one of these two marks.
        EXPECT_EQ(rig.s.partsContoursListInitialCutLinesExportDXF[static_cast<size_t>(p)][2], p == 1);
        EXPECT_EQ(rig.s.partsContoursListCommonCutLinesExportDXF[static_cast<size_t>(p)][2], p != 1);
    }
    EXPECT_EQ(CheckBeamLayout(rig.s, 0.0, 0.8, 10000.0), std::vector<std::string>{});
}

TEST(BeamCutLines, WithoutTheInitialCutLaterPiecesStretchForTheKerf)
{
    TBeamRig rig;
    rig.ThreePieces();
    rig.CutPathLayer({.initialCut = false});
    rig.Run();
    EXPECT_EQ(rig.Contours(1), 2) << "the first piece gets no cut line";
    for (const int p : {2, 0}) {
        const double minX = rig.MinX(p);
        const double L = p == 2 ? 2000.0 : 3000.0;
        const TContour& frame = rig.C(p, 0);
        // Points 1 and 2 are the right end of the frame and point 0 is on the left, so these
        // checks tell a stretch of the right end from a shift of the whole frame.
        EXPECT_NEAR(frame[1].X, minX + L + 1.2, 1e-6);
        EXPECT_NEAR(frame[2].X, minX + L + 1.2, 1e-6);
        EXPECT_NEAR(frame[0].X, minX, 1e-9);
        // The builder's inner contour begins 10 from the left end, hence 10 + 1.2 after the run:
        // it keeps its distance from the right end, not from the left one.
        EXPECT_NEAR(rig.C(p, 1)[0].X, minX + 10.0 + 1.2, 1e-6) << "inner contours move with the kerf";
        ASSERT_EQ(rig.Contours(p), 3);
        EXPECT_NEAR(rig.C(p, 2)[0].X, minX + 0.2, 1e-6) << "the cut line stays";
        EXPECT_TRUE(rig.s.partsContoursListCommonCutLinesExportDXF[static_cast<size_t>(p)][2]);
    }
    EXPECT_EQ(CheckBeamLayout(rig.s, 0.0, 0.8, 10000.0), std::vector<std::string>{});
}

TEST(BeamCutLines, FinalCutOfThePlainCutPath)
{
    TBeamRig rig;
    rig.ThreePieces();
    rig.CutPathLayer({.initialCut = true, .finalCut = true});
    rig.Run();
    const int L = 0;
    const double maxXBefore = rig.MinX(L) + 3000.0;
    // The frame stays the piece; the line lies half a kerf beyond its end, so the kerf runs
    // from the end outward.
    EXPECT_NEAR(rig.C(L, 0)[1].X, maxXBefore, 1e-6);
    EXPECT_NEAR(rig.C(L, 0)[2].X, maxXBefore, 1e-6);
    EXPECT_NEAR(FrameBox(rig.s, L).maxX - FrameBox(rig.s, L).minX, 3000.0, 1e-6);
    // This cut path adds a line without lengthening the frame, so the recorded stretch must be
    // zero. A later run that adds pieces takes the recorded amount back from the frame, and a
    // stray value would shorten the piece.
    EXPECT_EQ(rig.s.finalCutStretch, 0.0);
    ASSERT_EQ(rig.Contours(L), 4);
    EXPECT_NEAR(rig.C(L, 3)[0].X, maxXBefore + 1.0, 1e-6);
    EXPECT_TRUE(rig.s.partsContoursListFinalCutLinesExportDXF[L][3]);
    EXPECT_EQ(rig.s.finalCutIndex, (std::array<int32_t, 2>{L, 3}));
    EXPECT_EQ(CheckBeamLayout(rig.s, 0.0, 0.8, 10000.0), std::vector<std::string>{});
}

// One end of a piece cut with the full-layout path. The added value is the number of contours the
// run appends, 0 or 1, and the frame move is how far the right end of the frame shifts.
struct FullCutCase {
    const char* name;
    bool withTwoPoint;
    bool shapedLayout;
    int added;
    double lineX;       // relative to the piece's right end before the cut
    double frameMove;
};

class BeamFullLayoutFinalCut : public ::testing::TestWithParam<FullCutCase> {};

// The new line copies its height range, 20 to 180, from the two-point contour, not from the
// frame's 0 to 200. Square ends put the line at 1001.0 and the frame's end at 1001.2; shaped ends
// put them at 1001.8 and 1002.0. Without a two-point contour no line is drawn, yet the frame still
// grows by 1.2.
TEST_P(BeamFullLayoutFinalCut, TakesItsRangeFromTheLastTwoPointContour)
{
    const FullCutCase& c = GetParam();
    TBeamRig rig;
    const int p = rig.build.AddPiece(1000, 200);
    if (c.withTwoPoint)
        rig.build.AddTwoPoint(p, 999.8, 20.0, 999.8, 180.0);
    rig.s.newShapedPartsFUllLayout[static_cast<size_t>(p)] = c.shapedLayout;
    rig.mirror.chckSawBladePlasmaCutting = true;
    rig.CutPathLayer({.finalCut = true});
    const int before = rig.Contours(p);
    rig.Run();
    EXPECT_TRUE(rig.reporter.Texts().empty());
    EXPECT_NEAR(rig.C(p, 0)[1].X, 1000.0 + c.frameMove, 1e-6);
    // A new contour is appended, so the count from before the run is also the index of the added
    // line: 3 when the piece has the two-point contour besides its own two.
    ASSERT_EQ(rig.Contours(p), before + c.added);
    if (c.added == 1) {
        const TContour& line = rig.C(p, before);
        EXPECT_NEAR(line[0].X, 1000.0 + c.lineX, 1e-6);
        EXPECT_NEAR(line[0].Y, 20.0, 1e-9);
        EXPECT_NEAR(line[1].Y, 180.0, 1e-9);
        EXPECT_TRUE(rig.s.partsContoursListFinalCutLinesExportDXF[static_cast<size_t>(p)][static_cast<size_t>(before)]);
    }
    // The line and the stretch are recorded, so that pieces added later take them back.
    EXPECT_EQ(rig.s.finalCutIndex, (std::array<int32_t, 2>{p, c.added == 1 ? before : -1}));
    // The index pair holds the piece and the contour of the line, with -1 for the contour when
    // none was drawn. The stretch is recorded even then, because the frame grew all the same and a
    // later run has to undo it.
    EXPECT_NEAR(rig.s.finalCutStretch, c.frameMove, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Ranges, BeamFullLayoutFinalCut,
                         ::testing::Values(FullCutCase{"SquareEnds", true, false, 1, 1.0, 1.2},
                                           FullCutCase{"ShapedEnds", true, true, 1, 1.8, 2.0},
                                           FullCutCase{"NoTwoPointContourNoCut", false, false, 0, 0.0, 1.2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Holes fill the piece up to MAX_CONTOURS, which leaves no slot for a cut line. The piece is laid
// all the same and the count stays at the limit; the message gives the file name, whose number is
// one higher than the index, piece-1 for index 0.
TEST(BeamCutLines, APieceWithTheLastContourSlotGetsNoLineAndIsNamed)
{
    TBeamRig rig;
    const int p = rig.build.AddPiece(1000, 200);
    while (rig.Contours(p) < MAX_CONTOURS)
        rig.build.AddHole(p, 100, 50, 110, 60);
    rig.CutPathLayer({.initialCut = true});
    rig.Run();
    EXPECT_EQ(rig.Contours(p), MAX_CONTOURS);
    EXPECT_TRUE(rig.reporter.Contains("piece-1.nc1"));
    EXPECT_EQ(CheckBeamLayout(rig.s, 0.0, 0.8, 10000.0), std::vector<std::string>{});
}

// ------------------------------------------------------------------------- markers

struct MarkerCase {
    // One marker, the side it should go to and where its left edge must end up, measured from the
    // piece's left end. The hole of the third Left row shares the heights 30 to 40 with the
    // marker, which is what lets it block the way.
    const char* name;
    int position;          // 0 Left, 1 Center, 2 Right
    double markerX0;       // from the piece's left end; marker 30 wide, 20..40 high
    bool holeBeside;       // a hole left of the marker near its height
    double expectedX0;
};

class BeamMarkers : public ::testing::TestWithParam<MarkerCase> {};

// The run moves the piece from beside the stock onto it, so the marker's position is taken
// relative to the piece's left end. An absolute x would mix the two moves.
TEST_P(BeamMarkers, MoveToTheChosenSide)
{
    const MarkerCase& c = GetParam();
    TBeamRig rig;
    const int p = rig.build.AddPiece(1000, 200);
    const int m = rig.build.AddMarker(p, c.markerX0, 20, c.markerX0 + 30, 40);
    if (c.holeBeside)
        rig.build.AddHole(p, 100, 30, 200, 60);
    rig.mirror.rgMarkerPosition = c.position;
    rig.Run();
    EXPECT_NEAR(BoxOf(rig.C(p, m)).minX - rig.MinX(p), c.expectedX0, 1e-6);
    EXPECT_NEAR(BoxOf(rig.C(p, m)).minY, 20.0, 1e-9) << "markers move along X only";
}

// The marker moves in steps of 5 until it passes an end or meets a hole, then goes back. From 12
// it reaches -3, and 0.2 of the length 1000 brings it to 197. To the right, 973 puts its right
// edge at 1003, past the end, and 973 - 200 gives 773. The hole ends at 200, so 195 is the first
// step that overlaps it, and 50 back gives 245.
INSTANTIATE_TEST_SUITE_P(
    Sides, BeamMarkers,
    ::testing::Values(MarkerCase{"CenterStays", 1, 500, false, 500},
                      MarkerCase{"LeftAtTheEdge", 0, 0, false, 200},            // + 0.2 w at once
                      MarkerCase{"LeftStepsToTheEdge", 0, 12, false, 197},      // 12, 7, 2, -3, then + 200
                      MarkerCase{"LeftStopsBesideAHole", 0, 400, true, 245},    // steps to 195, then + 50
                      MarkerCase{"RightAtTheEdge", 2, 970, false, 770},         // - 0.2 w
                      MarkerCase{"RightStepsToTheEdge", 2, 958, false, 773}),   // 958 .. 973, then - 200
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------------- rotary layouts

// A designer's part of the given kind, laid out for rotary cutting with the given offset
// across the bar (0: not rotary), with "Shaped frame" as given.
TDesignerPart Designed(TDesignerKind kind, double lift = 0.0, bool shapedFrame = false)
{
    TDesignerPart d;
    d.kind = kind;
    d.rotary = lift > 0.0;
    d.shapedFrame = shapedFrame;
    d.yHalfRadiusUp = lift;
    d.yWidthSlopeHeight = lift > 0.0 ? 3.0 : 0.0;
    return d;
}

// Piece 0 is longer and lies further right than piece 1, so neither length nor position on the bar
// would give the order 0, 1: it is the order of the part list. The x positions stay as arranged by
// hand, while the heights of 77 and -30 are both brought to 0.
TEST(BeamLayouts, ManualRotaryOrderKeepsOrderAndX)
{
    TBeamRig rig;
    for (const int p : {rig.build.AddPiece(3000, 100, 4000.0, 77.0), rig.build.AddPiece(1000, 100, 100.0, -30.0)})
        rig.s.designerParts[static_cast<size_t>(p)] = Designed(TDesignerKind::RectTube, 0.0, true);
    rig.Run();
    EXPECT_EQ(rig.s.nestingOrderIndex, (std::vector<int32_t>{0, 1}));
    EXPECT_NEAR(rig.MinX(0), 4000.0, 1e-6);
    EXPECT_NEAR(rig.MinX(1), 100.0, 1e-6);
    EXPECT_NEAR(FrameBox(rig.s, 0).minY, 0.0, 1e-6);
    EXPECT_NEAR(FrameBox(rig.s, 1).minY, 0.0, 1e-6);
}

TEST(BeamLayouts, RotaryTubeLayoutIsRaisedAndAddsNoCutLines)
{
    TBeamRig rig;
    rig.s.tubeNestYHalfRadiusUp = 5.0;
    rig.s.tubeNestYWidthSlopeHeight = 3.0;
    rig.CutPathLayer({.initialCut = true});
    const int p = rig.build.AddPiece(1000, 100);
    rig.s.designerParts[static_cast<size_t>(p)] = Designed(TDesignerKind::RectTube, 5.0);
    rig.Run();
    EXPECT_NEAR(rig.MinX(p), 2.0 / 4 - 0.2, 1e-6);
    EXPECT_NEAR(FrameBox(rig.s, p).minY, 5.0 - 0.2, 1e-6);
    EXPECT_EQ(rig.Contours(p), 2);
    EXPECT_FALSE(rig.s.outOfSheetPatternIndex[static_cast<size_t>(p)]);
    // The run sets the session's offset back to zero but leaves the slope height. Code that needs
    // the offset after a run has to read it from the designer's part.
    EXPECT_EQ(rig.s.tubeNestYHalfRadiusUp, 0.0);
    EXPECT_EQ(rig.s.tubeNestYWidthSlopeHeight, 3.0);
}

// Pieces of different kinds on one bar: each is placed by its own kind and none overlaps
// another, whatever was made last; a piece that already lies on the bar stays and the
// waiting ones follow it.
struct MixedCase {
    const char* name;
    // Per piece: its kind (None: a profile piece or a plate), its rotary offset (0: none),
    // whether it lies on the bar at x 500 before the run.
    struct TPiece {
        TDesignerKind kind;
        double lift;
        bool onTheBar;
    };
    std::vector<TPiece> pieces;
};

class BeamMixedKinds : public ::testing::TestWithParam<MixedCase> {};

TEST_P(BeamMixedKinds, EachPieceByItsOwnKindAndNoneOverlaps)
{
    TBeamRig rig;
    const MixedCase& c = GetParam();
    for (const MixedCase::TPiece& piece : c.pieces) {
        // A piece on the bar covers x 500 to 1700, and the waiting ones are 800 long. The waiting
        // pieces therefore cannot start at the bar's left end without running into it.
        const int p = piece.onTheBar ? rig.build.AddPiece(1200, 100, 500.0, 0.0) : rig.build.AddPiece(800, 100);
        rig.s.designerParts[static_cast<size_t>(p)] = Designed(piece.kind, piece.lift);
    }
    // What the designers left in the session describes the last design only.
    rig.s.rectTubeNesting = rig.s.pipeNesting = true;
    // No piece in the table has an offset of 40. If a run took the height from the session and not
    // from the piece, the bottom edges checked below would be off.
    rig.s.tubeNestYHalfRadiusUp = 40.0;
    rig.s.tubeNestYWidthSlopeHeight = 3.0;
    const TBeamRunResult result = rig.Run();
    EXPECT_EQ(result.outcome, TBeamRunOutcome::Done) << ::testing::PrintToString(rig.reporter.Texts());
    const auto waiting = std::count_if(c.pieces.begin(), c.pieces.end(), [](const auto& q) { return !q.onTheBar; });
    // The count covers the pieces laid by this run; one that lay on the bar from the start is not
    // in it.
    EXPECT_EQ(result.placed, waiting) << "every waiting piece is laid";
    const TLayoutCheck check = FramesOnStock(rig.s, rig.s.sheetWidth);
    EXPECT_TRUE(check.overlaps.empty()) << ::testing::PrintToString(check.overlaps);
    for (size_t p = 0; p < c.pieces.size(); ++p) {
        const MixedCase::TPiece& piece = c.pieces[p];
        const TBeamBox box = FrameBox(rig.s, static_cast<int>(p));
        if (piece.onTheBar) {
            EXPECT_NEAR(box.minX, 500.0, 1e-9) << p << ": a piece on the bar stays";
        }
        // The height expected for each kind. A rectangular tube of offset 12 has its bottom at
        // 11.8 and one of offset 30 at 29.8, whereas a pipe goes the other way, so an offset of
        // 0.2 gives -0.2. Pieces without an offset sit at 0.
        const double bottom = piece.lift == 0.0 ? 0.0
                              : piece.kind == TDesignerKind::RectTube ? piece.lift - 0.2
                                                                      : 0.0 - piece.lift;
        EXPECT_NEAR(box.minY, bottom, 1e-6) << p << ": the piece's own height on the bar";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BeamMixedKinds,
    ::testing::Values(
        MixedCase{"WaitingPiecesFollowThePieceOnTheBar",
                  {{TDesignerKind::None, 0, true}, {TDesignerKind::None, 0, false}, {TDesignerKind::None, 0, false}}},
        MixedCase{"ProfilePiecesBesideARotaryTube",
                  {{TDesignerKind::None, 0, false}, {TDesignerKind::RectTube, 12.0, false}, {TDesignerKind::None, 0, false}}},
        MixedCase{"TubesOfTwoSizes",
                  {{TDesignerKind::RectTube, 12.0, false}, {TDesignerKind::RectTube, 30.0, false},
                   {TDesignerKind::RectTube, 12.0, false}}},
        MixedCase{"ARotaryPipeAfterAPieceOnTheBar", {{TDesignerKind::None, 0, true}, {TDesignerKind::Pipe, 0.2, false}}},
        MixedCase{"APlainTubeBesideAProfilePiece", {{TDesignerKind::RectTube, 0, false}, {TDesignerKind::None, 0, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rectangular tubes and pipes in one job, from the designers or bent-plate NC1 records: the
// run is refused before anything moves, and the message names both kinds with their pieces.
TEST(BeamLayouts, TubesAndPipesInOneJobAreRefused)
{
    // The second pass describes the pipe by an NC1 record of type B instead of a designer's part,
    // so the refusal has to recognise both sources. The third piece has neither and must not be
    // counted as either kind.
    for (const bool nc1Pipe : {false, true}) {
        TBeamRig rig;
        const int tube = rig.build.AddPiece(800, 100);
        const int pipe = rig.build.AddPiece(900, 100);
        rig.build.AddPiece(1000, 100);
        rig.s.designerParts[static_cast<size_t>(tube)] = Designed(TDesignerKind::RectTube, 12.0);
        if (nc1Pipe) {
            auto record = std::make_shared<TProfileLayoutParameters>();
            record->profileType = "B";
            record->tubeType = "Pipe";
            rig.s.profilesLayoutsParameters.resize(3);
            rig.s.profilesLayoutsParameters[static_cast<size_t>(pipe)] = record;
        } else {
            rig.s.designerParts[static_cast<size_t>(pipe)] = Designed(TDesignerKind::Pipe, 0.2);
        }
        const auto before = rig.Snapshot();
        // Both lines are filled beforehand, as an earlier step of the job would leave them, so
        // that the checks below can tell cleared lines from ones that were never written. The
        // second line may keep blanks, hence the search for a character that is not a space.
        rig.s.ShowAlertInfo_111("Processing parts...     ");
        rig.s.ShowAlertMessage_222("Rotation angle: 90      Parts distance: 5");
        const TBeamRunResult result = rig.Run();
        EXPECT_EQ(result.outcome, TBeamRunOutcome::MixedSections) << nc1Pipe;
        const TNestingSession::TAlertLines lines = rig.s.AlertLines();
        EXPECT_EQ(lines.line111, "") << "the run's lines leave the sheet";
        EXPECT_EQ(lines.line222.find_first_not_of(' '), std::string::npos) << lines.line222;
        EXPECT_EQ(rig.Snapshot(), before) << "nothing moved";
        ASSERT_EQ(rig.reporter.Texts().size(), 1u) << ::testing::PrintToString(rig.reporter.Texts());
        const std::string text = rig.reporter.Texts()[0];
        for (const char* part : {"Rectangular tubes and pipes cannot be nested on one bar", "Nothing was placed",
                                 "Rectangular tubes:\npiece-1.nc1\n", "Pipes:\npiece-2.nc1"})
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
        EXPECT_FALSE(rig.s.layoutBeamNestingPassed) << "the job may be run again once it is sorted out";
        EXPECT_TRUE(rig.host.ResetOnce()) << "the window comes back";
    }
}

// A designer's tube or pipe and NC1 pieces of a section in one job: one bar cannot be both
// the rotary plugin's layout and the profile writer's, so the run is refused before anything
// moves and the message names the pieces of both kinds. A designer's pieces alone, or beside
// pieces without a section (plates), still run.
TEST(BeamLayouts, DesignerPiecesBesideNc1PiecesAreRefused)
{
    // The designer's part has no rotary offset here, so the refusal follows from the kinds of the
    // pieces and not from a rotary layout. The message names that piece by its file and the beam
    // by its piece mark and profile code.
    for (const TDesignerKind kind : {TDesignerKind::RectTube, TDesignerKind::Pipe}) {
        TBeamRig rig;
        const int designed = rig.build.AddPiece(800, 100);
        const int beam = rig.build.AddPiece(900, 100);
        rig.s.designerParts[static_cast<size_t>(designed)] = Designed(kind, 0.0);
        auto record = std::make_shared<TProfileLayoutParameters>();
        record->profileType = "I";
        record->profileCode = "IPE200";
        record->profilePieceMarkCode = "B11";
        rig.s.profilesLayoutsParameters.resize(2);
        rig.s.profilesLayoutsParameters[static_cast<size_t>(beam)] = record;
        const auto before = rig.Snapshot();
        const TBeamRunResult result = rig.Run();
        EXPECT_EQ(result.outcome, TBeamRunOutcome::MixedSections);
        EXPECT_EQ(rig.Snapshot(), before) << "nothing moved";
        ASSERT_EQ(rig.reporter.Texts().size(), 1u) << ::testing::PrintToString(rig.reporter.Texts());
        const std::string text = rig.reporter.Texts()[0];
        for (const char* part :
             {"cannot be nested on one bar (piece-1.nc1; B11 (IPE200))", "Delete the pieces of one kind"})
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
        EXPECT_EQ(text.find("stopped"), std::string::npos) << text;
        EXPECT_FALSE(rig.s.layoutBeamNestingPassed);

        // With the beam's piece deleted the designer's piece is laid out.
        rig.reporter.Clear();
        // The entry is 0, not the piece's own index 1, and still counts as deleted. The same rig
        // runs again: the refused run left the nested flag unset, so it does not stand in the way
        // of the second one.
        rig.s.deletedPatternIndex[static_cast<size_t>(beam)] = 0;
        EXPECT_EQ(rig.Run().outcome, TBeamRunOutcome::Done) << ::testing::PrintToString(rig.reporter.Texts());
    }
}

// ------------------------------------------------------------------------- report

TEST(BeamLayouts, ReportsUtilisationTimeAndResetsTheWindow)
{
    TBeamRig rig;
    rig.ThreePieces();
    // The difference of 125.4 s splits into 0 hours, 2 minutes, 5 seconds and 400 milliseconds.
    // The status text leaves out the milliseconds and does not pad its numbers with zeros.
    rig.host.clock = {1000.0, 1125.4};
    // Set beforehand so that the check for false after the run shows a reset and not merely the
    // starting values.
    rig.s.HALF_NESTING_STARTS = rig.s.NEST_REMAIN = rig.s.show3DViewer = true;
    rig.Run();
    EXPECT_EQ(rig.host.status, "0 : 2 : 5");
    EXPECT_EQ(rig.s.myMin, 2);
    EXPECT_EQ(rig.s.mySec, 5);
    EXPECT_EQ(rig.s.myMilli, 400);
    EXPECT_EQ(rig.s.AlertLines().line111, "Utilisation: 42 %   ");
    EXPECT_TRUE(rig.host.ResetOnce());
    EXPECT_TRUE(rig.s.layoutBeamNestingPassed);
    EXPECT_FALSE(rig.s.HALF_NESTING_STARTS || rig.s.NEST_REMAIN || rig.s.show3DViewer);
    EXPECT_EQ(rig.s.CurrFunction, "Select");
    EXPECT_EQ(rig.s.CurrIndex, -1);
    EXPECT_EQ(rig.s.loadingItemsDraw, 3);
}

// Fractions of a second are dropped, not rounded: 125.9 gives 5 seconds. 3 * 3600 + 61 is 10861 s,
// which gives 3 : 1 : 1. A negative time, as from a clock set back during the run, and a NaN both
// give zeros.
TEST(BeamLayouts, RunTimeText)
{
    EXPECT_EQ(BeamRunTimeText(0.0), "0 : 0 : 0");
    EXPECT_EQ(BeamRunTimeText(125.9), "0 : 2 : 5");
    EXPECT_EQ(BeamRunTimeText(3 * 3600 + 61.0), "3 : 1 : 1");
    EXPECT_EQ(BeamRunTimeText(-5.0), "0 : 0 : 0");
    EXPECT_EQ(BeamRunTimeText(std::numeric_limits<double>::quiet_NaN()), "0 : 0 : 0");
}

// A final cut is requested while there is no piece to carry it. The last piece is reported as -1,
// so callers must check it before using it as an index.
TEST(BeamLayouts, NoPieceToPlaceStillReportsAndResets)
{
    TBeamRig rig;
    rig.CutPathLayer({.finalCut = true});
    const TBeamRunResult r = rig.Run();
    EXPECT_EQ(r.lastPiece, -1);
    EXPECT_TRUE(rig.s.nestingOrderIndex.empty());
    EXPECT_TRUE(rig.host.ResetOnce());
}

// ------------------------------------------------------------------------- faults

TEST(BeamFaults, APlainPartEndsTheRunWithItsMessageAndTheReset)
{
    // Shortest first puts the 1000 piece down, then meets the plain part of 2000 and stops, so the
    // 3000 piece is never reached. Since one piece is already on the stock the nested flag is set,
    // unlike in the refusals that happen before anything moves.
    TBeamRig rig;
    rig.build.AddPiece(1000, 200);
    rig.build.AddPlainPart(2000, 200);
    rig.build.AddPiece(3000, 200);
    const TBeamRunResult r = rig.Run();
    EXPECT_EQ(r.outcome, TBeamRunOutcome::PlainPart);
    EXPECT_EQ(rig.reporter.Texts(), std::vector<std::string>{"Please use regular nesting for non-rotary plasma layouts."});
    EXPECT_NEAR(rig.MinX(0), 0.0, 1e-6) << "pieces placed so far stay";
    EXPECT_NEAR(rig.MinX(1), -1.0e5, 1e-6);
    EXPECT_NEAR(rig.MinX(2), -1.0e5, 1e-6);
    EXPECT_TRUE(rig.s.layoutBeamNestingPassed);
    EXPECT_TRUE(rig.host.ResetOnce()) << "no control is left disabled";
}

// One spoiled setting and the label that the message must show in quotation marks. The spoiling
// function is a plain pointer, so the lambdas given for it cannot capture; what they use has to be
// visible at namespace scope.
struct SettingCase {
    const char* name;
    void (*spoil)(TSettingsMirror&);
    const char* setting;
};

class BeamInvalidSettings : public ::testing::TestWithParam<SettingCase> {};

TEST_P(BeamInvalidSettings, EndTheRunBeforeAnythingMoves)
{
    TBeamRig rig;
    rig.ThreePieces();
    GetParam().spoil(rig.mirror);
    // Taken after the setting is spoiled and right before the run, so a difference can come from
    // the run alone. The flag checked at the end stays false, which leaves the job free for
    // another run.
    const auto before = rig.Snapshot();
    TBeamRunResult r;
    EXPECT_NO_THROW(r = rig.Run());
    EXPECT_EQ(r.outcome, TBeamRunOutcome::InvalidSetting);
    EXPECT_EQ(rig.Snapshot(), before);
    ASSERT_EQ(rig.reporter.Count(), 1u);
    EXPECT_NE(rig.reporter.Texts()[0].find(std::string("\"") + GetParam().setting + "\""), std::string::npos)
        << rig.reporter.Texts()[0];
    EXPECT_TRUE(rig.host.ResetOnce());
    EXPECT_FALSE(rig.s.layoutBeamNestingPassed) << "the layouts may be nested once the setting is mended";
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// KerfText leaves the number itself valid and clears only the flag that says the field held one,
// so checking the value alone would miss it. The spacing row also switches the spacing on, and the
// last row uses minus infinity, which a test for large values alone would let through.
INSTANTIATE_TEST_SUITE_P(
    Settings, BeamInvalidSettings,
    ::testing::Values(SettingCase{"KerfNaN", [](TSettingsMirror& m) { m.edKerfWidth = kNaN; }, "Kerf width"},
                      SettingCase{"KerfText", [](TSettingsMirror& m) { m.edKerfWidthIsNumber = false; }, "Kerf width"},
                      SettingCase{"SpacingInfinite",
                                  [](TSettingsMirror& m) {
                                      m.FEnableLayoutsGapWidth = true;
                                      m.edLayoutSpacing = kInf;
                                  },
                                  "Layout spacing"},
                      SettingCase{"InitialScrapNaN", [](TSettingsMirror& m) { m.edInitialScrapDistance = kNaN; },
                                  "Scrap distance: Initial"},
                      SettingCase{"FinalScrapInfinite", [](TSettingsMirror& m) { m.edFinalScrapDistance = -kInf; },
                                  "Scrap distance: Final"}),
    [](const auto& info) { return std::string(info.param.name); });

// The area report is asked for after the pieces are laid, so its exception must neither leave the
// routine nor skip the reset. The nested flag is true because the stock does hold the pieces.
TEST(BeamFaults, AFailureInsideThePassIsShownAndTheWindowIsReset)
{
    TBeamRig rig;
    rig.ThreePieces();
    rig.host.utilisationThrows = true;
    EXPECT_NO_THROW(rig.Run());
    EXPECT_TRUE(rig.reporter.Contains("area report failed"));
    EXPECT_TRUE(rig.host.ResetOnce());
    EXPECT_TRUE(rig.s.layoutBeamNestingPassed) << "the pieces were placed";
}

// The full-layout cut path is refused while its layer is off, before a point moves. The nested
// flag stays false, so the job can be run again after the setting is changed.
TEST(BeamFaults, FullLayoutCutPathWithoutItsLayerChangesNothing)
{
    TBeamRig rig;
    rig.ThreePieces();
    rig.mirror.chckSawBladePlasmaCutting = true;
    const auto before = rig.Snapshot();
    EXPECT_EQ(rig.Run().outcome, TBeamRunOutcome::NoCutPathLayer);
    EXPECT_EQ(rig.Snapshot(), before);
    EXPECT_TRUE(rig.reporter.Contains("\"Saw / blade / plasma cutting (full layout)\" requires \"Enable cut path layer\" in Settings -> \"Profiles nesting\" -> Layout!"));
    EXPECT_TRUE(rig.host.ResetOnce());
    EXPECT_FALSE(rig.s.layoutBeamNestingPassed);
}

// ------------------------------------------------------------------------- shaped frames

struct FrameCase {
    // A profile type and whether its laid pieces get a shaped frame. The M row has shaped contours
    // switched on and still expects the plain rectangle, so the type decides as well as the
    // setting.
    const char* name;
    const char* type;
    bool shapedContours;
    bool shapedFrame;
};

class BeamFrames : public ::testing::TestWithParam<FrameCase> {};

// The second piece is 20000 long, too long for the stock, and is parked, which shows that the
// frame is made for laid pieces alone. Both kinds of frame have five points, so the point count
// cannot tell them apart; the left edge does.
TEST_P(BeamFrames, OnlyPlacedIAndUPiecesWithShapedContoursGetAFrame)
{
    const FrameCase& c = GetParam();
    TBeamRig rig;
    rig.CutPathLayer({.initialCut = true, .finalCut = true});
    rig.mirror.chckShapedContours = c.shapedContours;
    const int p = rig.build.AddPiece(1000, 200, -1.0e5, 0.0, c.type);
    const int parked = rig.build.AddPiece(20000, 200, -1.0e5, 0.0, c.type);
    rig.Run();
    // A shaped frame runs from the piece's initial cut line (the layout's frame rectangle
    // starts a little before it); either is square and on the bar.
    int initial = -1;
    for (int k = 1; k < static_cast<int>(rig.s.partsContoursList[static_cast<size_t>(p)].size()); ++k)
        if (rig.s.partsContoursListInitialCutLinesExportDXF[static_cast<size_t>(p)][static_cast<size_t>(k)])
            initial = k;
    ASSERT_GE(initial, 1);
    const TContour& frame = rig.C(p, 0);
    double lo = frame.First().X, bottom = frame.First().Y;
    for (const auto& q : frame) {
        lo = std::min(lo, q.X);
        bottom = std::min(bottom, q.Y);
    }
    EXPECT_EQ(frame.Count(), 5);
    EXPECT_EQ(bottom, 0.0);
    // The comparison is exact, without a tolerance. The plain rectangle begins 0.2 before the
    // initial cut line, while a shaped frame begins at the very x of that line, so equality
    // separates the two.
    EXPECT_EQ(lo == rig.C(p, initial).First().X, c.shapedFrame) << "frame from x " << lo;
    EXPECT_EQ(rig.C(parked, 0).Count(), 5) << "a parked piece keeps its frame rectangle";
}

INSTANTIATE_TEST_SUITE_P(Types, BeamFrames,
                         ::testing::Values(FrameCase{"I", "I", true, true}, FrameCase{"U", "U", true, true},
                                           FrameCase{"IWithoutShapedContours", "I", false, false},
                                           FrameCase{"M", "M", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// ------------------------------------------------------------------------- adding to a nested stock

// Pieces opened after a run are laid after the pieces the run placed, which stay where they
// are; the cut that ended the stock goes to the new last piece.
struct AddingCase {
    // One cut setting for two runs on the same stock. The stretch is what the final cut adds to
    // the frame of the last piece: the first run gives it to piece 0, and the second must take it
    // back and give it to piece 3.
    const char* name;
    bool cuttingLayer;
    bool finalCut;
    double gap;
    bool fullLayout = false;    // "Saw / blade / plasma cutting (full layout)", saw
    double stretch = 0.0;       // of the last piece's frame by its final cut
    bool shapedEnds = false;    // the pieces' ends shaped by the reader
};

class BeamAddingToANestedStock : public ::testing::TestWithParam<AddingCase> {};

// New pieces are sorted among themselves, not into the old order: 500 goes before 1500, and both
// follow piece 0. With a gap of 0.6 piece 0 ends at 6001.2, piece 4 covers 6001.8 to 6501.8 and
// piece 3 covers 6502.4 to 8002.4.
TEST_P(BeamAddingToANestedStock, PlacedPiecesStayAndTheNewOnesFollow)
{
    const AddingCase& c = GetParam();
    TBeamRig rig;
    rig.ThreePieces();
    if (c.cuttingLayer)
        rig.CutPathLayer({.initialCut = true, .finalCut = c.finalCut});
    rig.mirror.chckSawBladePlasmaCutting = c.fullLayout;
    // A full-layout piece's final cut spans its last two-point contour.
    const auto endLine = [&](int p, double L) {
        // The flag is indexed by piece, so the piece must have been added before this is called.
        // The two-point contour stands 0.2 inside the right end, and the final cut takes its
        // height range from it.
        rig.s.newShapedPartsFUllLayout[static_cast<size_t>(p)] = c.shapedEnds;
        if (c.fullLayout)
            rig.build.AddTwoPoint(p, L - 0.2, 20.0, L - 0.2, 180.0);
    };
    endLine(0, 3000);
    endLine(1, 1000);
    endLine(2, 2000);
    rig.Run();
    ASSERT_TRUE(rig.s.layoutBeamNestingPassed);
    const std::vector<int> firstOrder{1, 2, 0};
    ASSERT_EQ(rig.s.nestingOrderIndex, firstOrder);
    EXPECT_FALSE(BeamRunAddsToNestedStock(rig.s)) << "nothing waits beside the stock";
    std::vector<TBeamBox> placed;
    for (const int p : firstOrder)
        placed.push_back(FrameBox(rig.s, p));

    // This count includes the final cut line when there is one. The second run removes that line,
    // so the same piece must then have one contour fewer.
    const int lastBefore = rig.Contours(0);
    rig.build.AddPiece(1500, 200);
    endLine(3, 1500);
    rig.build.AddPiece(500, 200);
    endLine(4, 500);
    ASSERT_TRUE(BeamRunAddsToNestedStock(rig.s));
    rig.reporter.Clear();
    const TBeamRunResult r = rig.Run();
    EXPECT_TRUE(rig.reporter.Texts().empty()) << ::testing::PrintToString(rig.reporter.Texts());
    // The three pieces of the first run are counted along with the two new ones, so this is the
    // number of pieces on the stock and not of those just laid.
    EXPECT_EQ(r.placed, 5);
    EXPECT_EQ(rig.s.nestingOrderIndex, (std::vector<int>{1, 2, 0, 4, 3}));
    for (size_t k = 0; k < firstOrder.size(); ++k) {
        const TBeamBox b = FrameBox(rig.s, firstOrder[k]);
        EXPECT_DOUBLE_EQ(b.minX, placed[k].minX) << firstOrder[k];
        // The end cut of the stock moved on: the former last piece ends where its piece ends.
        const double stretch = k + 1 == firstOrder.size() ? c.stretch : 0.0;
        // The left edges must not move at all, but the right edge of the former last piece goes
        // back by the stretch: with square full-layout ends it gives up 1.2, with shaped ends 2.0.
        // For the other pieces the difference is zero.
        EXPECT_NEAR(b.maxX, placed[k].maxX - stretch, 1e-6) << firstOrder[k];
    }
    EXPECT_EQ(rig.Contours(0), lastBefore - (c.finalCut ? 1 : 0)) << "the former final cut line is gone";
    EXPECT_EQ(CheckBeamLayout(rig.s, 0.0, c.gap, 10000.0), std::vector<std::string>{});
    const TLayoutCheck g = FramesOnStock(rig.s, 10000.0);
    EXPECT_EQ(g.placed, 5);
    EXPECT_TRUE(g.overlaps.empty());
    EXPECT_TRUE(g.outside.empty());
    // Counts the final cut marks over the whole job. A mark left on piece 0 would make two, so a
    // single one shows that the cut has moved and was not duplicated.
    int finalCuts = 0;
    for (size_t p = 0; p < rig.s.partsContoursList.size(); ++p)
        for (size_t k = 0; k < rig.s.partsContoursList[p].size(); ++k)
            finalCuts += rig.s.partsContoursListFinalCutLinesExportDXF[p][k] ? 1 : 0;
    EXPECT_EQ(finalCuts, c.finalCut ? 1 : 0);
    if (c.finalCut) {
        // The new last piece's last contour.
        const int lastAfter = rig.Contours(3) - 1;
        EXPECT_EQ(rig.s.finalCutIndex, (std::array<int32_t, 2>{3, lastAfter}));
        EXPECT_TRUE(rig.s.partsContoursListFinalCutLinesExportDXF[3][static_cast<size_t>(lastAfter)]);
        EXPECT_NEAR(FrameBox(rig.s, 3).maxX - FrameBox(rig.s, 3).minX, 1500.0 + c.stretch, 1e-6);
    }
    // Nothing waits any more: a further run is refused as before.
    EXPECT_FALSE(BeamRunAddsToNestedStock(rig.s));
}

INSTANTIATE_TEST_SUITE_P(Cuts, BeamAddingToANestedStock,
                         ::testing::Values(AddingCase{"NoCutPath", false, false, 0.6},
                                           AddingCase{"CutLinesAndTheFinalCut", true, true, 0.8},
                                           AddingCase{"CutLinesWithoutAFinalCut", true, false, 0.8},
                                           AddingCase{"FullLayoutFinalCut", true, true, 0.8, true, 1.2},
                                           AddingCase{"FullLayoutShapedEndsFinalCut", true, true, 0.8, true, 2.0, true},
                                           AddingCase{"FullLayoutWithoutAFinalCut", true, false, 0.8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether a run adds to the nested stock and whether an emptied stock is nested no more
// follow the job's live parts: the tube modes a designer's tube left set count only while
// the tube is in the job. Its frame sits beside the stock, waiting, in every case.
struct TDesignerBesideCase {
    // Whether the tube is deleted, whether its modes are still set, and the two answers expected:
    // that a run adds to the nested stock, and that an emptied stock loses its nested state.
    const char* name;
    bool tubeDeleted;
    bool modesLeftSet; // the designer's modes still set (a deletion drops them only once
                       // every live part is an I, U, M or RU profile piece)
    bool adds, cleared;
};

class BeamStockBesideADesignerTube : public ::testing::TestWithParam<TDesignerBesideCase> {};

TEST_P(BeamStockBesideADesignerTube, CountsAsATubeLayoutOnlyWhileTheTubeIsLive)
{
    const TDesignerBesideCase& c = GetParam();
    // Each pass builds and nests its own rig, because the two questions need different stocks: one
    // with the three pieces still on it, one with them deleted.
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "stock emptied" : "pieces on the stock");
        TBeamRig rig;
        rig.ThreePieces();
        rig.Run();
        ASSERT_TRUE(rig.s.layoutBeamNestingPassed);
        rig.build.AddPiece(500, 200); // waits beside the stock
        const int tube = static_cast<int>(rig.s.partsContoursList.size()) - 1;
        rig.s.designerParts[static_cast<size_t>(tube)] = Designed(TDesignerKind::RectTube, 0.0);
        if (c.tubeDeleted)
            rig.s.deletedPatternIndex[static_cast<size_t>(tube)] = tube;
        rig.build.AddPiece(700, 200); // a beam piece waiting beside the stock
        // Set after the first run, so that run nests the three pieces as an ordinary profile job.
        // The modes affect just the two queries below.
        rig.s.sheetCamTubesNesting = rig.s.rotaryLayoutManualNested = c.modesLeftSet;
        rig.s.tubePipeFrame = rig.s.rectTubeNesting = c.modesLeftSet;
        if (emptied) {
            // The placed pieces taken off the stock (deleted).
            for (int p = 0; p < 3; ++p)
                rig.s.deletedPatternIndex[static_cast<size_t>(p)] = p;
            // The function both returns whether it cleared the state and resets the nested flag,
            // so the two must agree. Deleting marks the pieces in the index table and leaves their
            // contours in place, so an empty stock has to be recognised from the live pieces.
            EXPECT_EQ(ClearNestedStateOfEmptyStock(rig.s), c.cleared);
            EXPECT_EQ(rig.s.layoutBeamNestingPassed, !c.cleared);
        } else {
            EXPECT_EQ(BeamRunAddsToNestedStock(rig.s), c.adds);
        }
    }
}

// The two rows with a deleted tube expect the same answers although the modes differ, so leftover
// modes must not decide. While the tube is live the answer is no in both cases, even with a beam
// piece of 700 waiting.
INSTANTIATE_TEST_SUITE_P(
    Modes, BeamStockBesideADesignerTube,
    ::testing::Values(TDesignerBesideCase{"TubeLive", false, true, false, false},
                      TDesignerBesideCase{"TubeDeletedModesLeftSet", true, true, true, true},
                      TDesignerBesideCase{"TubeDeletedModesDropped", true, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// The tube modes a designer's part set for the job are dropped once no such part is live:
// pieces opened and nested after a tube was made and deleted are added to the nested bar,
// not refused or laid over the placed ones.
struct TTubeModesCase {
    const char* name;
    std::vector<const char*> parts; // each live part's record type; "" no record (a designer's part)
    std::vector<bool> deleted;
    bool dropped;
};
class BeamTubeModes : public ::testing::TestWithParam<TTubeModesCase> {};

TEST_P(BeamTubeModes, GoWithTheJobsLastDesignersPart)
{
    // The session is filled with just the per-part tables, one entry in each for every part, with
    // -1 marking a live part. No contours are needed, since the decision rests on the records and
    // the deletions.
    const auto& c = GetParam();
    auto s = std::make_unique<TNestingSession>();
    for (size_t p = 0; p < c.parts.size(); ++p) {
        s->partsContoursList.emplace_back();
        s->deletedPatternIndex.push_back(c.deleted[p] ? static_cast<int32_t>(p) : -1);
        std::shared_ptr<TProfileLayoutParameters> r;
        // Only a part given a type gets a record; for the others a null pointer is stored, which
        // keeps the table in step with the part list.
        if (*c.parts[p]) {
            r = std::make_shared<TProfileLayoutParameters>();
            r->profileType = c.parts[p];
        }
        s->profilesLayoutsParameters.push_back(r);
    }
    s->rotaryLayoutManualNested = true;
    s->tubePipeFrame = true;
    s->rectTubeNesting = true;
    s->pipeNesting = true;
    // The return value tells whether the modes were dropped, and the four flags must follow it
    // together. A drop that missed one would leave the job half in tube mode.
    EXPECT_EQ(s->DropStaleTubeModes(), c.dropped);
    EXPECT_EQ(s->rotaryLayoutManualNested, !c.dropped);
    EXPECT_EQ(s->tubePipeFrame, !c.dropped);
    EXPECT_EQ(s->rectTubeNesting.load(), !c.dropped);
    EXPECT_EQ(s->pipeNesting.load(), !c.dropped);
}

// The types are matched without regard to case or a trailing blank, so "U " and "m" count as U and
// M. A live part without a record or of type B keeps the modes. With no live part at all nothing
// is dropped either: a drop needs at least one live profile piece.
INSTANTIATE_TEST_SUITE_P(
    Parts, BeamTubeModes,
    ::testing::Values(TTubeModesCase{"ProfilePiecesOnly", {"I", "U ", "m", "RU"}, {false, false, false, false}, true},
                      TTubeModesCase{"DesignersPartDeleted", {"I", ""}, {false, true}, true},
                      TTubeModesCase{"DesignersPartLive", {"I", ""}, {false, false}, false},
                      TTubeModesCase{"BentPlateTube", {"I", "B"}, {false, false}, false},
                      TTubeModesCase{"NoLivePart", {""}, {true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
