// The part outlines: state colours of selected, overlapping, nested and parked parts, the
// contour roles, and the light drawing while zooming.
#include "CanvasTestUtil.h"
#include "canvas/LayoutDrawing.h"

#include <gtest/gtest.h>
#include <functional>

using namespace canvas_test;

namespace {

// The same default colours feed the drawing options and the expected values, so the state cases
// check which colour is chosen. The tests with literal colour numbers check the defaults
// themselves.
const TCanvasColours kColours;

// The strips whose first vertex is (x, -y).
std::vector<const TRecordedPrimitive*> StripsFrom(const TRecordingPainter& p, double x, double y)
{
    // The caller gives y as in the layout, while the painter receives it negated. The comparison
    // is exact, which suits the whole-number corners used here. The pointers lead into the
    // painter's own list, so they must be used before anything more is drawn with it.
    std::vector<const TRecordedPrimitive*> out;
    for (const TRecordedPrimitive& prim : p.primitives)
        if (!prim.vertices.empty() && prim.vertices[0].x == x && prim.vertices[0].y == -y)
            out.push_back(&prim);
    return out;
}

// A change to the session and the strips it should produce for part 0. An empty list of strips
// means that the part is not drawn at all.
struct TStateCase {
    std::string name;
    std::string routine; // "layout" or "nested"
    std::function<void(TNestingSession&)> setUp;
    // The outer contour's strips, in drawing order: colour and width of each.
    std::vector<std::pair<TDrawColour, double>> outer;
};

class PartStateColour : public ::testing::TestWithParam<TStateCase> {};

TEST_P(PartStateColour, OuterContourIsDrawnInTheStateColour)
{
    TSessionFixture f;
    // The hole starts at (150, 120) and the second part at (500, 100), so a search from (100, 100)
    // finds the first part's outer contour and nothing else.
    f.Add({Rect(100, 100, 300, 200), Rect(150, 120, 170, 140)}, /*placed=*/true);
    f.Add({Rect(500, 100, 600, 200)}, true);
    // The state is set before the options are built, because the options are derived from the
    // session.
    GetParam().setUp(*f.s);
    TRecordingPainter p;
    const TCanvasOptions o = CanvasOptionsOf(*f.s, kColours);
    if (GetParam().routine == "layout")
        nacrtajPatternsLayoutProvjera(*f.s, p, o);
    else
        DrawNestedParts(*f.s, p, o);
    const auto strips = StripsFrom(p, 100, 100);
    // Ends the test when the numbers differ, as the loop below reads both lists with the same
    // index.
    ASSERT_EQ(strips.size(), GetParam().outer.size());
    for (size_t i = 0; i < strips.size(); ++i) {
        const auto& [c, w] = GetParam().outer[i];
        EXPECT_TRUE(SameColour(strips[i]->colour, c.r, c.g, c.b)) << i;
        EXPECT_EQ(strips[i]->width, w) << i;
        // Rect gives five points, the last equal to the first, and the drawing sends point 0 once
        // more, which makes six.
        EXPECT_EQ(strips[i]->vertices.size(), 6u) << "closed with point 0";
    }
}

// An overlap is drawn as a second strip over the normal one, so the order of the pairs matters:
// the part colour first, then the overlap colour. Focus changes the width from 1 to 3. A deleted
// part, and for the nested routine a part of another sheet or outside the sheet, gives no strip.
INSTANTIATE_TEST_SUITE_P(
    States, PartStateColour,
    ::testing::Values(
        TStateCase{"LoosePart", "layout", [](TNestingSession&) {}, {{kColours.part, 1.0}}},
        TStateCase{"SelectedPart", "layout", [](TNestingSession& s) { s.CurrIndex = 0; }, {{kColours.focusedPart, 3.0}}},
        TStateCase{"SelectedAndOverlapping", "layout",
                   [](TNestingSession& s) {
                       // With focus and overlap together both strips take the overlap colour at
                       // width 3, so the focus colour does not appear and the width alone shows
                       // the selection.
                       s.CurrIndex = 0;
                       s.overlapedPatternIndex[0] = true;
                   },
                   {{kColours.overlapping, 3.0}, {kColours.overlapping, 3.0}}},
        TStateCase{"OverlappingNotSelected", "layout", [](TNestingSession& s) { s.overlapedPatternIndex[0] = true; },
                   {{kColours.part, 1.0}, {kColours.overlapping, 1.0}}},
        TStateCase{"CrossingTheSheetEdge", "layout",
                   [](TNestingSession& s) { s.overlapedSheetPatternIndex[0] = true; },
                   {{kColours.part, 1.0}, {kColours.overlapping, 1.0}}},
        TStateCase{"InTheOutputPicture", "layout", [](TNestingSession& s) { s.CurrFunction = "Print"; },
                   {{kColours.partPrint, 1.0}}},
        TStateCase{"AlreadyCutInThePreview", "layout",
                   [](TNestingSession& s) {
                       // A part already cut changes the colour of its one strip; unlike an overlap
                       // it adds no second strip.
                       s.startCut = true;
                       s.cutOrderCuttedParts[0] = true;
                   },
                   {{kColours.alreadyCut, 1.0}}},
        TStateCase{"NestedPart", "nested", [](TNestingSession&) {}, {{kColours.part, 1.0}}},
        TStateCase{"NestedSelected", "nested", [](TNestingSession& s) { s.CurrIndex = 0; },
                   {{kColours.focusedPart, 3.0}}},
        TStateCase{"NestedOverlapping", "nested", [](TNestingSession& s) { s.overlapedPatternIndex[0] = true; },
                   {{kColours.part, 1.0}, {kColours.overlapping, 1.0}}},
        TStateCase{"NestedOnAnotherSheet", "nested", [](TNestingSession& s) { s.currTableID = 4; }, {}},
        TStateCase{"NestedButOutsideTheSheet", "nested", [](TNestingSession& s) { s.outOfSheetPatternIndex[0] = true; },
                   {}},
        TStateCase{"DeletedIsNotDrawn", "layout", [](TNestingSession& s) { s.deletedPatternIndex[0] = 0; }, {}}),
    [](const auto& info) { return info.param.name; });

// The print picture's outlines are drawn without line smoothing (a smoothed line along edges
// shorter than a pixel comes out too pale for the light background); the view's stay smoothed,
// and smoothing is on again after the print's outlines.
TEST(LayoutDrawing, PrintOutlinesAreUnsmoothedAndSmoothingComesBack)
{
    // "Select" is the counter-check: without it, a routine that never smoothed its outlines would
    // pass the print case too.
    for (const char* tool : {"Select", "Print"}) {
        TSessionFixture f;
        f.Add({Rect(100, 100, 300, 200), Rect(150, 120, 170, 140)}, /*placed=*/true);
        f.s->CurrFunction = tool;
        const bool print = std::string(tool) == "Print";
        for (const bool nested : {false, true}) {
            // A new painter for each pass, as strips left from the pass before would be found
            // again and upset the counts of one.
            TRecordingPainter p;
            // Smoothing is on before the drawing starts, so the last check can tell that it was
            // put back.
            p.EnableLineSmoothing(true);
            const TCanvasOptions o = CanvasOptionsOf(*f.s, kColours);
            if (nested)
                DrawNestedParts(*f.s, p, o);
            else
                nacrtajPatternsLayoutProvjera(*f.s, p, o);
            const auto outer = StripsFrom(p, 100, 100), hole = StripsFrom(p, 150, 120);
            ASSERT_EQ(outer.size(), 1u) << tool << (nested ? " nested" : " layout");
            ASSERT_EQ(hole.size(), 1u) << tool << (nested ? " nested" : " layout");
            // The painter notes the smoothing state with each strip, which shows the state at the
            // moment of drawing and not the one left at the end.
            EXPECT_EQ(outer[0]->smoothed, !print) << tool << (nested ? " nested" : " layout");
            EXPECT_EQ(hole[0]->smoothed, !print) << tool << (nested ? " nested" : " layout");
            EXPECT_TRUE(p.smoothing) << tool << (nested ? " nested" : " layout");
        }
    }
}

TEST(LayoutDrawing, HolesTakeTheHoleColourAndThePointsAreCounted)
{
    TSessionFixture f;
    f.Add({Rect(100, 100, 300, 200), Rect(150, 120, 170, 140)});
    // The part has the focus, yet its hole must keep the hole colour and width 1: the focus colour
    // and the width of 3 belong to the outer contour.
    f.s->CurrIndex = 0;
    f.s->mouseMovePressed = true;
    TRecordingPainter p;
    nacrtajPatternsLayoutProvjera(*f.s, p, CanvasOptionsOf(*f.s, kColours));
    const auto hole = StripsFrom(p, 150, 120);
    ASSERT_EQ(hole.size(), 1u);
    EXPECT_TRUE(SameColour(hole[0]->colour, 0.4, 0.8, 0.9));
    EXPECT_EQ(hole[0]->width, 1.0);
    // Two rectangles of five points each. The extra closing points sent to the painter are not
    // counted.
    EXPECT_EQ(f.s->allItemsPointsCount, 10);
    EXPECT_TRUE(f.s->mouseMovePressed) << "only the overlap step clears the drag flag";
}

TEST(LayoutDrawing, MarkersAreOpenAndStippledWhenLarge)
{
    TSessionFixture f;
    // The two inner contours measure 90 x 90 and 30 x 30, one on either side of the size from
    // which markers are stippled.
    f.Add({Rect(0, 0, 500, 500), Rect(10, 10, 100, 100), Rect(200, 200, 230, 230)});
    f.s->partsContoursListMarkerExportDXF[0][1] = true;
    f.s->partsContoursListMarkerExportDXF[0][2] = true;
    TRecordingPainter p;
    nacrtajPatternsLayoutProvjera(*f.s, p, CanvasOptionsOf(*f.s, kColours));
    const auto large = StripsFrom(p, 10, 10);
    const auto small = StripsFrom(p, 200, 200);
    ASSERT_EQ(large.size(), 1u);
    ASSERT_EQ(small.size(), 1u);
    // The five points are Rect's own; an ordinary contour would have a sixth, the repeated point
    // 0.
    EXPECT_EQ(large[0]->vertices.size(), 5u) << "a marker is not closed again";
    EXPECT_EQ(large[0]->stipplePattern, 0x3FC9);
    // A pattern of 0 stands for a plain line.
    EXPECT_EQ(small[0]->stipplePattern, 0);
    EXPECT_TRUE(SameColour(small[0]->colour, 0.8, 0.8, 0.8));
}

TEST(LayoutDrawing, ExcludedContoursDrawNothingAndOpenChainsStayOpen)
{
    TSessionFixture f;
    f.Add({Rect(0, 0, 500, 500), Rect(10, 10, 100, 100), Rect(200, 200, 230, 230)});
    // The two flags act differently: an excluded cut line disappears, while a broken segment is
    // still drawn but without the added closing point, so five vertices and not six.
    f.s->partsExcludedCutLinesExportDXF[0][1] = true;
    f.s->partsExcludedBrokenSegmentsExportDXF[0][2] = true;
    TRecordingPainter p;
    nacrtajPatternsLayoutProvjera(*f.s, p, CanvasOptionsOf(*f.s, kColours));
    EXPECT_TRUE(StripsFrom(p, 10, 10).empty());
    ASSERT_EQ(StripsFrom(p, 200, 200).size(), 1u);
    EXPECT_EQ(StripsFrom(p, 200, 200)[0]->vertices.size(), 5u);
}

TEST(LayoutDrawing, ParkedPartOutsideTheSheetIsDrawnByTheLooseRoutineOnly)
{
    TSessionFixture f;
    // Added without the placed argument, far to the left of the sheet. The second part is placed,
    // so each routine has one part to draw and one to leave out.
    f.Add({Rect(-10400, 100, -10300, 150)});
    f.Add({Rect(100, 100, 200, 200)}, true);
    // The parked part is marked as outside the sheet; the nested routine must skip it for that.
    f.s->outOfSheetPatternIndex[0] = true;
    // An index that belongs to no part. After the drawing it must read -1, the usual value for no
    // focus.
    f.s->CurrIndex = -5;
    const TCanvasOptions o = CanvasOptionsOf(*f.s, kColours);

    TRecordingPainter nested;
    DrawNestedParts(*f.s, nested, o);
    EXPECT_TRUE(StripsFrom(nested, -10400, 100).empty());
    EXPECT_EQ(StripsFrom(nested, 100, 100).size(), 1u);

    TRecordingPainter loose;
    nacrtajPatternsLayoutForNotNested(*f.s, loose, o);
    const auto parked = StripsFrom(loose, -10400, 100);
    ASSERT_EQ(parked.size(), 1u);
    EXPECT_TRUE(SameColour(parked[0]->colour, 0.9, 0.8, 0.2));
    // Vertex 2 is the corner opposite the start. Together with the first vertex it shows that the
    // part is drawn at its real place and full size, with y negated.
    EXPECT_EQ(parked[0]->vertices[2].x, -10300.0);
    EXPECT_EQ(parked[0]->vertices[2].y, -150.0);
    EXPECT_TRUE(StripsFrom(loose, 100, 100).empty());
    EXPECT_EQ(f.s->CurrIndex, -1);
    // Five points are those of the parked part alone; the placed part is not in the count.
    EXPECT_EQ(f.s->allItemsPointsCount, 5);
}

TEST(LayoutDrawing, DeletedPartsAreShownByTheirOutlineRoutine)
{
    TSessionFixture f;
    f.Add({Rect(0, 0, 100, 100)});
    f.Add({Rect(200, 0, 300, 100)});
    // A part is marked as deleted by its own index, here 1 for part 1.
    f.s->deletedPatternIndex[1] = 1;
    f.s->CurrIndex = 1;
    TRecordingPainter p;
    DrawPartsOutlines(*f.s, p, CanvasOptionsOf(*f.s, kColours));
    // This routine works the other way round from the layout drawing: the part that is still in
    // use gives no strip, the deleted one does.
    EXPECT_TRUE(StripsFrom(p, 0, 0).empty());
    ASSERT_EQ(StripsFrom(p, 200, 0).size(), 1u);
    EXPECT_TRUE(SameColour(StripsFrom(p, 200, 0)[0]->colour, 0.9, 0.2, 0.1));
    EXPECT_EQ(StripsFrom(p, 200, 0)[0]->width, 3.0);
}

// While zooming, a long contour is thinned evenly over its whole length, also when it
// follows shorter contours of its part: its tail is never dropped.
TEST(LayoutDrawing, ZoomThinningKeepsEveryLongContourWholeAndEven)
{
    TSessionFixture f;
    // The short square stands between two circles with many points. A point limit shared by the
    // whole part would be used up by the first circle and cut off the last one, which is what the
    // third contour is there to show.
    f.Add({Circle(500, 500, 300, 2000), Rect(480, 480, 520, 520), Circle(500, 500, 100, 999)}, true);
    f.s->CurrFunction = "Zoom";
    TRecordingPainter p;
    DrawNestedPartsZoom(*f.s, p, CanvasOptionsOf(*f.s, kColours));
    ASSERT_EQ(p.primitives.size(), 3u);
    // Contours 0 and 2 are the circles; the square is checked on its own at the end.
    for (size_t k : {size_t{0}, size_t{2}}) {
        const TContour& c = *f.s->partsContoursList[0][k];
        const auto& v = p.primitives[k].vertices;
        // The upper limit shows that the contour was thinned, the lower one that enough points are
        // left to keep its shape.
        EXPECT_LE(v.size(), 103u);
        EXPECT_GE(v.size(), 60u);
        // The contour's first and last points are sent, then the closing point.
        EXPECT_DOUBLE_EQ(v.front().x, c[0].X);
        EXPECT_DOUBLE_EQ(v[v.size() - 2].x, c[c.Count() - 1].X);
        EXPECT_DOUBLE_EQ(v.back().y, -c[0].Y);
        // Evenly: no gap between sent points is more than twice the typical gap.
        std::vector<int> idx;
        // The recorded vertices do not tell which points they were, so the choice of indices is
        // asked for directly.
        ThinnedIndices(c.Count(), idx);
        // The steps are compared with the first one, and the last step is left out: the final
        // point is always sent, and its index need not be a multiple of the step.
        for (size_t i = 1; i + 1 < idx.size(); ++i)
            EXPECT_EQ(idx[i] - idx[i - 1], idx[1] - idx[0]);
    }
    EXPECT_EQ(p.primitives[1].vertices.size(), 6u) << "short contours in full";
}

} // namespace
