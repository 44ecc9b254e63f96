// The sheet view's paint pass through the recording painter: its exits, the sheet and its
// grid, the processing guard, texts, and what workers may write while it runs.
#include "CanvasTestUtil.h"
#include "canvas/SheetView.h"
#include "canvas/ToolButtons.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <type_traits>

using namespace canvas_test;

namespace {

// The grid lines of a pass: the one Lines primitive of width 1 whose every vertex pair
// runs from the sheet's top edge to its bottom.
std::vector<double> GridXs(const TRecordingPainter& p, double H)
{
    for (const TRecordedPrimitive* prim : p.Of(TPrimitive::Lines)) {
        const auto& v = prim->vertices;
        // The first pair decides whether this is the grid: it must be vertical and run from 0 to
        // -H, as the scene holds sheet y negated. H must therefore be the height of the sheet that
        // was painted.
        if (v.size() < 2 || v[0].y != 0.0 || v[1].y != -H || v[0].x != v[1].x)
            continue;
        std::vector<double> xs;
        for (size_t i = 0; i + 1 < v.size(); i += 2)
            xs.push_back(v[i].x);
        return xs;
    }
    // No grid and a grid without lines look the same to the caller: an empty list.
    return {};
}

struct TGridCase {
    std::string name;
    double width;
    std::string measurementSystem;
    size_t lines;
};

class SheetGrid : public ::testing::TestWithParam<TGridCase> {};

TEST_P(SheetGrid, VerticalLinesEveryTwentyInsideTheSheet)
{
    TSessionFixture f;
    f.s->sheetWidth = GetParam().width;
    f.s->MeasurementSystem = GetParam().measurementSystem;
    TRecordingPainter p;
    FormPaintPass(*f.s, p, {});
    const std::vector<double> xs = GridXs(p, 1500.0);
    // The count is asserted first, so a wrong number of lines ends the test before positions are
    // compared.
    ASSERT_EQ(xs.size(), GetParam().lines);
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_DOUBLE_EQ(xs[i], 20.0 * static_cast<double>(i + 1));
}

// The expected count is width / 20 rounded half to even, less one, as no line falls on the right
// edge. 3000 gives 150 and so 149 lines, 20 to 2980. 3010 gives 150.5, rounded to 150, hence 149;
// 3030 gives 151.5, rounded to 152, hence 151. A width of 10 gives 0.5, rounded to 0, and no line.
INSTANTIATE_TEST_SUITE_P(Widths, SheetGrid,
                         ::testing::Values(TGridCase{"Sheet3000By1500", 3000.0, "METRIC", 149},
                                           TGridCase{"TenWideHasNone", 10.0, "METRIC", 0},
                                           TGridCase{"HalfStepRoundsToEvenDown", 3010.0, "METRIC", 149},
                                           TGridCase{"HalfStepRoundsToEvenUp", 3030.0, "IMPERIAL", 151},
                                           TGridCase{"UnknownSystemHasNone", 3000.0, "", 0}),
                         [](const auto& info) { return info.param.name; });

TEST(SheetView, SheetOutlineFramesAndAxesInViewCoordinates)
{
    TSessionFixture f;
    f.s->edgeDistance = 10.0;
    TRecordingPainter p;
    FormPaintPass(*f.s, p, {});
    EXPECT_EQ(p.presents, 1);
    EXPECT_TRUE(SameColour(p.clearColour, 0.05, 0.05, 0.15));
    bool outline = false, frame = false, outer = false;
    for (const TRecordedPrimitive* prim : p.Of(TPrimitive::LineStrip)) {
        const auto& v = prim->vertices;
        // A closed rectangle comes as five vertices, the first repeated at the end, so v[0] and
        // v[2] are opposite corners and fix the whole frame.
        if (v.size() != 5)
            continue;
        if (v[2].x == 3000 && v[2].y == -1500 && prim->width == 3.0 && SameColour(prim->colour, 0.2, 0.6, 0.7))
            outline = true;
        // The stippled frame lies edgeDistance inside the sheet: 10 to 2990 across and -10 to
        // -1490 down.
        if (v[0].x == 10 && v[0].y == -10 && v[2].x == 2990 && v[2].y == -1490 && prim->stipplePattern == 0x1C47)
            frame = true;
        // The outer frame lies 40 outside the sheet on every side.
        if (v[0].x == -40 && v[0].y == 40 && v[2].x == 3040 && v[2].y == -1540)
            outer = true;
    }
    EXPECT_TRUE(outline);
    EXPECT_TRUE(frame);
    EXPECT_TRUE(outer);
    // The session keeps the sheet's far corner with y positive, although the pass draws it at
    // -1500.
    EXPECT_DOUBLE_EQ(f.s->ratioTableRight, 3000.0);
    EXPECT_DOUBLE_EQ(f.s->ratioTableBottom, 1500.0);
}

TEST(SheetView, PrintPictureHasALightBackgroundAndNoGrid)
{
    TSessionFixture f;
    f.s->CurrFunction = "Print";
    TRecordingPainter p;
    FormPaintPass(*f.s, p, {});
    EXPECT_TRUE(SameColour(p.clearColour, 0.9, 0.9, 0.9));
    // 1500 is the fixture's sheet height; with another value the list would be empty for a picture
    // with a grid too.
    EXPECT_TRUE(GridXs(p, 1500.0).empty());
    EXPECT_EQ(p.presents, 1);
}

// ---- exits: what the pass must not draw

struct TExitCase {
    std::string name;
    // Gets both the session and the environment, because some exits depend on a field of one and
    // some on a member of the other.
    std::function<void(TSessionFixture&, TSheetViewEnvironment&)> setUp;
};

class PassExit : public ::testing::TestWithParam<TExitCase> {};

TEST_P(PassExit, DrawsNothingAndLeavesTheLastPicture)
{
    TSessionFixture f;
    // With a part in the session there is something to draw, so an empty recording can't come from
    // an empty session.
    f.Add({Rect(0, 0, 100, 50)});
    TSheetViewEnvironment env;
    GetParam().setUp(f, env);
    TRecordingPainter p;
    FormPaintPass(*f.s, p, env);
    EXPECT_TRUE(p.NothingDrawn());
    // Without a present the window keeps its last picture; a pass that cleared and then left would
    // blank it.
    EXPECT_EQ(p.presents, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassExit,
    ::testing::Values(
        TExitCase{"NoDeviceContext", [](TSessionFixture& f, TSheetViewEnvironment&) { f.s->DC = nullptr; }},
        TExitCase{"NoRenderingContext", [](TSessionFixture& f, TSheetViewEnvironment&) { f.s->RC = nullptr; }},
        TExitCase{"ContextCannotBeMadeCurrent",
                  [](TSessionFixture&, TSheetViewEnvironment& e) { e.makeCurrent = [] { return false; }; }},
        TExitCase{"GCodeBeingSaved", [](TSessionFixture&, TSheetViewEnvironment& e) { e.gCodeSaveMode = true; }},
        TExitCase{"ProcessingItemsAfterTwoPasses",
                  [](TSessionFixture& f, TSheetViewEnvironment&) {
                      f.s->CurrFunction = "Processing items";
                      // Two passes have been drawn already, so this would be the third.
                      f.s->onPaintCounter = 2;
                  }},
        TExitCase{"ProcessingItemsTrimmed",
                  [](TSessionFixture& f, TSheetViewEnvironment&) {
                      // The tool name is compared without its outer spaces, and a counter beyond 2
                      // is refused just as 2 is.
                      f.s->CurrFunction = "  Processing items ";
                      f.s->onPaintCounter = 5;
                  }},
        TExitCase{"PreviewPanelSliding",
                  [](TSessionFixture& f, TSheetViewEnvironment&) { f.s->blockCuttingPreviewPaint = true; }},
        TExitCase{"DuplicationRunning",
                  [](TSessionFixture& f, TSheetViewEnvironment&) { f.s->FDuplicateInProgress = true; }}),
    [](const auto& info) { return info.param.name; });

TEST(SheetView, ProcessingPassesAreCountedAndAnAdoptedResultDrawsOneMore)
{
    TSessionFixture f;
    f.Add({Rect(0, 0, 100, 50)}, true);
    f.s->CurrFunction = "Processing items";
    f.s->ShowAlertInfo_111("Nesting...");
    TRecordingPainter p;
    // Passes 1 and 2 are drawn and counted. Passes 3 and 4 are refused and leave the counter at 2,
    // so it counts drawn passes, not calls.
    for (int i = 0; i < 4; ++i)
        FormPaintPass(*f.s, p, {});
    EXPECT_EQ(p.presents, 2) << "only the first two passes are drawn";
    EXPECT_EQ(f.s->onPaintCounter, 2);
    EXPECT_TRUE(f.s->alreadyPainted);

    // A new result lets exactly one more pass through the guard. That pass clears the flag and
    // raises the counter to 3, so the call after it is refused again.
    f.s->newUtilisationResult = true;
    p.Reset();
    FormPaintPass(*f.s, p, {});
    EXPECT_EQ(p.presents, 1);
    EXPECT_FALSE(f.s->newUtilisationResult);
    EXPECT_EQ(f.s->onPaintCounter, 3);
    p.Reset();
    FormPaintPass(*f.s, p, {});
    EXPECT_TRUE(p.NothingDrawn());
}

TEST(SheetView, AdoptedResultInAnotherToolDrawsBothPasses)
{
    TSessionFixture f;
    f.Add({Rect(0, 0, 100, 50)});
    // The default tool is not a processing one, so no guard applies here; the flag makes a single
    // call clear, draw and present twice.
    f.s->newUtilisationResult = true;
    TRecordingPainter p;
    FormPaintPass(*f.s, p, {});
    EXPECT_EQ(p.presents, 2);
    EXPECT_EQ(p.clears, 2);
    EXPECT_TRUE(f.s->newUtilisationResult) << "only a processing pass clears it";
}

TEST(SheetView, SecondAlertLineInTheProcessingPassFollowsTheCounter)
{
    for (int counter : {1, 2, 3}) {
        TSessionFixture f;
        f.s->CurrFunction = "Processing items";
        f.s->onPaintCounter = counter;
        f.s->newUtilisationResult = counter >= 2; // so that the guard lets the pass through
        // The second alert line is drawn while a library is still running, so the flag is set for
        // each counter.
        f.s->ASomeDLLStillRuning = true;
        f.s->ShowAlertMessage_222("busy");
        TRecordingPainter p;
        FormPaintPass(*f.s, p, {});
        bool shown = false;
        // The pass puts four spaces before the alert text, and the comparison includes them.
        for (const TRecordedText& t : p.texts)
            shown = shown || t.text == "    busy";
        // The line is missing when the counter stands at 2 as the pass begins; both 1 and 3 show
        // it.
        EXPECT_EQ(shown, counter != 2) << counter;
    }
}

TEST(SheetView, LoadingPassShowsTheLoadingLineAndNothingElse)
{
    TSessionFixture f;
    f.Add({Rect(0, 0, 100, 50)});
    f.s->CurrFunction = "Loading items";
    f.s->formatAlertMessage_LoadingParts = "Loading 3 of 40";
    TRecordingPainter p;
    FormPaintPass(*f.s, p, {});
    EXPECT_EQ(p.presents, 1);
    // Exactly one text: the help lines that the same session gets under the select tool must be
    // absent while loading.
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0].text, "Loading 3 of 40");
    // Just above the sheet's upper left corner, where no part waits beside the sheet.
    double left = 0, top = 0, right = 0, bottom = 0, x = 0, y = 0;
    ASSERT_TRUE(f.zoom.SceneToWindow(0.0, 0.0, left, bottom));
    ASSERT_TRUE(f.zoom.SceneToWindow(f.s->sheetWidth, -f.s->sheetHeight, right, top));
    // The text's raster position is in scene units; it is taken to window pixels because its
    // distance from the sheet is fixed in pixels.
    ASSERT_TRUE(f.zoom.SceneToWindow(p.texts[0].x, p.texts[0].y, x, y));
    // The smaller window y is the upper edge, whichever corner of the sheet it came from; the
    // check on x picks the smaller side in the same way.
    top = std::min(top, bottom);
    // The line starts at the sheet's left side, but never nearer than 4 pixels to the window's
    // left edge.
    EXPECT_NEAR(x, std::max(4.0, std::min(left, right)), 1.0);
    EXPECT_LT(y, top);
    EXPECT_GT(y, top - 20.0);
    EXPECT_TRUE(SameColour(p.texts[0].colour, 0.4, 0.5, 0.6));
}

TEST(SheetView, HelpTextsOfTheSelectToolBelowTheSheet)
{
    TSessionFixture f;
    f.Add({Rect(0, 0, 100, 50)});
    TRecordingPainter p;
    FormPaintPass(*f.s, p, {});
    // The checks below index up to text 4, so a shorter list has to end the test here.
    ASSERT_GE(p.texts.size(), 5u);
    EXPECT_EQ(p.texts[0].text, "Focus on part - double click");
    EXPECT_EQ(p.texts[0].x, 30.0);
    // Scene y is positive below the sheet. At the fixture's zoom the five rows run from 180 to
    // 540, 90 apart.
    EXPECT_EQ(p.texts[0].y, 180.0);
    EXPECT_EQ(p.texts[4].text, "Multiselect - drag inside of the sheet");
    EXPECT_EQ(p.texts[4].y, 540.0);
    // The hints name only what the view answers: the wheel zooms; no key changes its speed.
    EXPECT_EQ(p.texts[1].text, "Zoom in/out - mouse wheel");
    for (const auto& t : p.texts)
        EXPECT_EQ(t.text.find("Space"), std::string::npos) << t.text;

    f.s->nestingTNInProgress = true; // an engine placing parts: no help
    p.Reset();
    FormPaintPass(*f.s, p, {});
    EXPECT_TRUE(p.texts.empty());
}

TEST(SheetView, UsedLengthMarkerAndTextWithAPoint)
{
    EXPECT_EQ(UsedLengthText(1234.5), "1234.50");
    for (const char* system : {"METRIC", "IMPERIAL"}) {
        TSessionFixture f;
        f.s->MeasurementSystem = system;
        f.s->krajnjaTockaDesnoNESTING_X = 10.0;
        TRecordingPainter p;
        FormPaintPass(*f.s, p, {});
        // The marker stands at the length in millimetres, 10 inches being 254, while the text
        // still shows the number in the user's own unit, 10.00.
        const double x = std::string(system) == "IMPERIAL" ? 254.0 : 10.0;
        bool text = false, marker = false;
        for (const TRecordedText& t : p.texts)
            text = text || (t.text == "10.00" && t.x == x && t.y == 180.0);
        for (const TRecordedPrimitive* prim : p.Of(TPrimitive::Lines))
            marker = marker || (prim->vertices.size() == 2 && prim->vertices[0].x == x && prim->vertices[1].y == 112.5
                                && prim->stipplePattern == 0x1C47);
        EXPECT_TRUE(text) << system;
        EXPECT_TRUE(marker) << system;
    }
}

// The texts under the sheet or bar (the used length, the profile layout's length, the help
// texts) each keep a place of their own, apart from one another and from the parts waiting
// under the sheet, whatever the zoom: a long bar is shown at many scene units a pixel, where
// rows a fixed number of units apart fell on one another.
struct TUnderSheetCase {
    const char* name;
    double width, height;   // the sheet or bar
    // Scene units covered by one window pixel: the larger it is, the further the view is zoomed
    // out and the more units a text of fixed pixel size takes.
    double unitsPerPixel;   // the view's zoom
    bool profiles;
    double usedLength, profileLength;
    bool partUnderTheSheet; // a part waits under the sheet, 100 below it, 500 high
};

class TextsUnderTheSheet : public ::testing::TestWithParam<TUnderSheetCase> {};

TEST_P(TextsUnderTheSheet, EachTextHasAPlaceOfItsOwn)
{
    const TUnderSheetCase& c = GetParam();
    TSessionFixture f;
    f.s->sheetWidth = c.width;
    f.s->sheetHeight = c.height;
    f.s->textFontSize = 14;
    if (c.profiles)
        f.s->NESTING_TYPE = "PROFILES";
    // The view is centred on the sheet's edge at y 0, above which the sheet lies and below which
    // the texts go. The factor falls as the units a pixel rise: 5 gives 2 / (5 * 500) = 0.0008.
    f.zoom.SetInitialPosition(static_cast<float>(c.width / 2), 0.0f, static_cast<float>(2.0 / (c.unitsPerPixel * 500)));
    f.s->krajnjaTockaDesnoNESTING_X = c.usedLength;
    f.s->krajnjaTockaDesnoPROFILE_NESTING_X = c.profileLength;
    f.Add({Rect(100, 50, 200, 100)}, true);
    if (c.partUnderTheSheet)
        f.Add({Rect(0, -600, 300, 500)});
    TRecordingPainter p;
    FormPaintPass(*f.s, p, {});

    // A text's box in scene units: its glyphs rise from the raster position (scene y grows
    // down the view) by the text's height, at most 0.65 of the height a character wide.
    struct TBox {
        double x0, y0, x1, y1;
        std::string text;
    };
    // The text height in scene units: 14 pixels are 70 units at 5 units a pixel and 196 at 14, so
    // rows 90 apart would overlap in the second view.
    const double h = 14 * c.unitsPerPixel;
    std::vector<TBox> boxes;
    // Texts at y 0 or less stand on or above the sheet and are left out.
    for (const TRecordedText& t : p.texts)
        if (t.y > 0.0)
            boxes.push_back({t.x, t.y - h, t.x + 0.65 * h * static_cast<double>(t.text.size()), t.y, t.text});
    // Five help lines, plus one text for each length above zero; the profile length counts in a
    // profile layout alone. The plain sheet gives 6, a bar with both lengths 7.
    const size_t expected = 5 + (c.usedLength > 0 ? 1 : 0) + (c.profiles && c.profileLength > 0 ? 1 : 0);
    ASSERT_EQ(boxes.size(), expected);
    const auto meet = [](const TBox& a, const TBox& b) {
        // The comparisons are strict, so boxes that just touch along an edge don't count as
        // meeting.
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GT(boxes[i].y0, 0.0) << boxes[i].text << " reaches into the sheet";
        // Starting at i + 1 compares each pair once and no box with itself.
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(meet(boxes[i], boxes[j])) << boxes[i].text << " | " << boxes[j].text;
        if (c.partUnderTheSheet) // the part's box on the scene: y 100 to 600
            EXPECT_FALSE(meet(boxes[i], TBox{0.0, 100.0, 300.0, 600.0, ""})) << boxes[i].text << " over the part";
    }
}

// The close lengths are the hard case: 600 and 580 are 20 units apart, but at 8 units a pixel a
// text is 112 high and "600.00" is taken as about 437 wide, so side by side in one row they would
// run into each other.
INSTANTIATE_TEST_SUITE_P(
    SheetView, TextsUnderTheSheet,
    ::testing::Values(TUnderSheetCase{"Sheet", 3000, 1500, 5.0, false, 1200, 0, false},
                      TUnderSheetCase{"LongBarWithBothLengths", 12000, 300, 14.0, true, 3000, 2500, false},
                      TUnderSheetCase{"BarWithTheLengthsCloseTogether", 6000, 200, 8.0, true, 600, 580, false},
                      TUnderSheetCase{"PartWaitingUnderTheSheet", 3000, 1500, 5.0, false, 200, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SheetView, AdjustmentPointsOfAnIrregularSheetWithTheirCoordinates)
{
    TSessionFixture f;
    // The outline is closed by repeating its first point.
    f.s->irregularSheet = {TTocka{0, 0}, TTocka{1000, 0}, TTocka{1000, 800}, TTocka{0, 0}};
    f.s->irregularAdjustmentPoints = {TTocka{100, 200}, TTocka{900, 200}, TTocka{900, 700}, TTocka{100, 700}};
    TRecordingPainter p;
    FormPaintPass(*f.s, p, {});
    // The pointers lead into the painter's list, so they hold as long as nothing more is recorded
    // or reset.
    std::vector<const TRecordedText*> labels;
    for (const TRecordedText& t : p.texts)
        if (t.text.rfind("X: ", 0) == 0 || t.text.rfind("Y: ", 0) == 0)
            labels.push_back(&t);
    ASSERT_EQ(labels.size(), 8u);
    // Points 0 to 2: below the point, starting 200 left of point 0, 50 right of point 1 and
    // at point 2; point 3 above it, at the point.
    const double expected[8][2] = {{-100, -165}, {-100, -130}, {950, -165}, {950, -130},
                                   {900, -665}, {900, -630}, {100, -770}, {100, -735}};
    // The labels come in pairs, X and then Y 35 units below it. Point 0 at (100, 200) is at scene
    // y -200, which gives -165 and -130; point 3 at (100, 700) gets its pair above, at -700 - 70 =
    // -770 and -735.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(labels[i]->x, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(labels[i]->y, expected[i][1]) << i;
        EXPECT_TRUE(SameColour(labels[i]->colour, 0.5, 0.9, 0.7));
    }
    EXPECT_EQ(labels[0]->text, "X: 100.00");
    EXPECT_EQ(labels[1]->text, "Y: 200.00") << "the stored y, not negated";
    // Each point gets a circle of radius 10 in (0.2, 0.8, 0.8).
    int circles = 0;
    // A polyline in this colour with more than 20 vertices counts as a circle, so the test doesn't
    // depend on the exact number of segments.
    for (const TRecordedPrimitive* prim : p.Of(TPrimitive::LineStrip))
        if (SameColour(prim->colour, 0.2, 0.8, 0.8) && prim->vertices.size() > 20)
            ++circles;
    EXPECT_EQ(circles, 4);
}

TEST(SheetView, RectangleSelectionNeedsIdleWorkersAndAFirstCorner)
{
    // An x of exactly 0 for the first corner means that no corner has been set, so that round must
    // draw no rectangle.
    for (double x1 : {0.0, 100.0}) {
        TSessionFixture f;
        f.Add({Rect(0, 0, 100, 50)});
        // The part's centre lies outside the rectangle in both rounds, so the only difference
        // between them is the first corner.
        f.s->centerPartsRotation[0] = TTocka{50, 25};
        f.s->selectionRectVisible = true;
        f.s->selectionRectStart = TTocka{x1, 200};
        f.s->selectionRectEnd = TTocka{500, 600};
        TSheetViewEnvironment env;
        // Set in both rounds, since the rectangle also depends on the state of the workers.
        env.workersExist = true;
        TRecordingPainter p;
        FormPaintPass(*f.s, p, env);
        bool drawn = false;
        for (const TRecordedPrimitive* prim : p.Of(TPrimitive::LineStrip))
            drawn = drawn || SameColour(prim->colour, 0.9, 0.5, 0.3);
        EXPECT_EQ(drawn, x1 != 0.0) << x1;
    }
}

TEST(SheetView, HooksOfLaterStepsRunAtTheirPlaceAndTheirFailuresAreReported)
{
    TSessionFixture f;
    TRecordingReporter reporter;
    f.s->reporter = &reporter;
    f.Add({Rect(0, 0, 100, 50)}, true);
    // The preview, the cut order for part 0 and the drawing state below bring the pass to the
    // steps whose hooks are tested here.
    f.s->cuttingPreview = true;
    f.s->cuttOrderIndex = {0};
    f.s->loadingItemsDraw = 2;
    std::vector<std::string> order;
    TSheetViewEnvironment env;
    // The hook records whether it was asked for colour; the expected order has one "fill" and no
    // "white".
    env.hooks.DrawNestedPartsFill = [&](TPainter&, bool inColour) { order.push_back(inColour ? "fill" : "white"); };
    env.hooks.DrawCutPreview = [&](TPainter&) { order.push_back("preview"); };
    // Throws on purpose: the pass has to catch it, keep a message and still run the info hook and
    // the present.
    env.hooks.DrawCutPreviewPath = [&](TPainter&) { throw std::runtime_error("path"); };
    env.hooks.DrawSheetInfoText = [&](TPainter&) { order.push_back("info"); };
    std::vector<std::string> afterPass;
    // The environment holds just a pointer, so the list must outlive every pass that is run with
    // it.
    env.messagesAfterPass = &afterPass;
    TRecordingPainter p;
    FormPaintPass(*f.s, p, env);
    EXPECT_EQ(order, (std::vector<std::string>{"fill", "preview", "info"}));
    // The message is kept for the caller; no box is raised from inside the pass.
    EXPECT_EQ(afterPass, (std::vector<std::string>{"Error - CutPath()"}));
    // The reporter stays unused: a message raised while painting could start another paint from
    // within the pass.
    EXPECT_EQ(reporter.Count(), 0u);
    EXPECT_EQ(p.presents, 1) << "the pass goes on after the failure";

    // The geometry scan step the same way.
    afterPass.clear();
    f.s->CurrFunction = "Scanning part geometry...";
    env.hooks.ScanPartsSelfIntersection = [&](TPainter&) { throw std::runtime_error("scan"); };
    TRecordingPainter q;
    FormPaintPass(*f.s, q, env);
    // The environment still holds the path hook that throws, yet its message is absent, so the
    // scanning pass does not run that step.
    EXPECT_EQ(afterPass, (std::vector<std::string>{"PartsGeometryCheck Error-4644"}));
    EXPECT_EQ(reporter.Count(), 0u);
    EXPECT_EQ(q.presents, 1);
}

// ---- which parts a pass shows

// Outlines that start at the part-coordinate point (x, y).
size_t OutlinesFrom(const TRecordingPainter& p, double x, double y)
{
    size_t n = 0;
    // The match is exact, which whole-number corners allow. Scene y is the part's y negated, hence
    // the comparison with -y. A contour that is drawn twice is counted twice, so callers ask for
    // more than zero.
    for (const TRecordedPrimitive& prim : p.primitives)
        n += !prim.vertices.empty() && prim.vertices[0].x == x && prim.vertices[0].y == -y;
    return n;
}

// A nested part on the current sheet, a loose part beside the sheet and a part placed on
// the second sheet.
struct TThreePartsFixture : TSessionFixture {
    TThreePartsFixture()
    {
        Add({Rect(100, 100, 200, 200)}, true);
        Add({Rect(-1000, 100, -900, 200)});
        // Index 1 is the loose part just added. The per-part lists follow the order of the Add
        // calls, so a part inserted before it would shift this index and the 2 below.
        s->outOfSheetPatternIndex[1] = true;
        Add({Rect(500, 500, 600, 600)}, true);
        // Any table other than the current one would do; the next ID stands for the second sheet.
        s->partsContoursListDXFParams[2].tableID = s->currTableID + 1;
    }
    // The nested, loose and other-sheet parts each drawn at least once.
    std::vector<bool> Shown()
    {
        // A fresh painter for each call, so outlines from an earlier pass can't make a hidden part
        // look shown.
        TRecordingPainter p;
        FormPaintPass(*s, p, {});
        return {OutlinesFrom(p, 100, 100) > 0, OutlinesFrom(p, -1000, 100) > 0, OutlinesFrom(p, 500, 500) > 0};
    }
};

struct TShownCase {
    std::string name;
    int drawingState;
    std::string tool;
    std::string nestingType;
    std::vector<bool> shown; // nested, loose, other sheet
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the case type's
// namespace. Without it a failing case would be printed as raw bytes.
void PrintTo(const TShownCase& c, std::ostream* os) { *os << c.name; }

class PartsShown : public ::testing::TestWithParam<TShownCase> {};

TEST_P(PartsShown, DrawingStateChoosesTheParts)
{
    TThreePartsFixture f;
    f.s->loadingItemsDraw = GetParam().drawingState;
    f.s->CurrFunction = GetParam().tool;
    f.s->NESTING_TYPE = GetParam().nestingType;
    EXPECT_EQ(f.Shown(), GetParam().shown);
}

// States 0 and 3 show all three parts. State 2 leaves the nested part of the current sheet,
// whatever the tool, except in a profile layout, which ignores the state and is shown whole.
INSTANTIATE_TEST_SUITE_P(
    States, PartsShown,
    ::testing::Values(TShownCase{"AfterANestingRun", 3, "Select", "RECTANGULAR", {true, true, true}},
                      TShownCase{"AfterALoad", 0, "Select", "RECTANGULAR", {true, true, true}},
                      TShownCase{"NestedPartsOnly", 2, "Select", "RECTANGULAR", {true, false, false}},
                      TShownCase{"NestedPartsOnlyWhileZooming", 2, "Zoom", "RECTANGULAR", {true, false, false}},
                      TShownCase{"NestedPartsOnlyInThePrintPicture", 2, "Print", "RECTANGULAR", {true, false, false}},
                      TShownCase{"ProfileLayoutAlwaysWhole", 2, "Select", "PROFILES", {true, true, true}}),
    [](const auto& info) { return info.param.name; });

TEST(SheetView, ShowHidePartsHidesThePartsOffTheSheetAndShowsThemAgain)
{
    TThreePartsFixture f;
    f.s->loadingItemsDraw = 3; // a nesting run has closed
    const std::vector<bool> all{true, true, true}, nestedOnly{true, false, false};
    ASSERT_EQ(f.Shown(), all);
    // Each press switches between the two views: from 3 to nested parts only, then back to all.
    ShowAllItems(*f.s, nullptr);
    EXPECT_EQ(f.Shown(), nestedOnly);
    ShowAllItems(*f.s, nullptr);
    EXPECT_EQ(f.Shown(), all);
    // From the state after a load the first press hides too.
    f.s->loadingItemsDraw = 0;
    // State 0 shows every part just as 3 does, so the press must hide here as well and not take 0
    // for the hidden state.
    ShowAllItems(*f.s, nullptr);
    EXPECT_EQ(f.Shown(), nestedOnly);
}

// ---- what workers write while the pass reads

static_assert(std::is_same_v<decltype(TNestingSession::allItemsPointsCount), std::atomic<int32_t>>,
              "the point count is written by passes and workers on different threads");

TEST(SheetView, WorkersWritingAlertLinesAndCountsDoNotDisturbAPass)
{
    TSessionFixture f;
    f.Add({Rect(0, 0, 100, 50)});
    std::atomic<bool> stop{false};
    // Nothing between here and the join may leave the test early: destroying a thread that is
    // still joinable ends the whole program. For that reason the loop below uses EXPECT and not
    // ASSERT.
    std::thread worker([&] {
        for (int i = 0; !stop; ++i) {
            // The line switches between a full text and an empty one as fast as possible, so a
            // pass that read it halfway through a write would get a mixture.
            f.s->ShowAlertMessage_222(i % 2 ? "Nesting part 12 of 40" : "");
            f.s->allItemsPointsCount = i;
            f.s->ASomeDLLStillRuning = (i % 3) == 0;
        }
    });
    for (int i = 0; i < 200; ++i) {
        TRecordingPainter p;
        FormPaintPass(*f.s, p, {});
        for (const TRecordedText& t : p.texts) {
            // Texts without this word are help lines or an empty alert. One that has it must be
            // the complete line with its four leading spaces; a torn read would fail the
            // comparison.
            if (t.text.find("Nesting") != std::string::npos) {
                EXPECT_EQ(t.text, "    Nesting part 12 of 40");
            }
        }
    }
    // Must come before the join, which would otherwise wait forever for the worker's loop.
    stop = true;
    worker.join();
}

TEST(SheetView, ProgressSnapshotIsDrawnOverTheSheet)
{
    TSessionFixture f;
    TDrawList snapshot;
    snapshot.Begin(TPrimitive::LineStrip, TDrawColour{0.9, 0.8, 0.2}, 1.0);
    snapshot.Vertex(1, -1);
    snapshot.Vertex(2, -2);
    TRecordingPainter p;
    PaintProgressSnapshot(*f.s, p, snapshot);
    EXPECT_EQ(p.presents, 1);
    ASSERT_FALSE(p.primitives.empty());
    // The snapshot's strip is the last primitive recorded, so it lies over the sheet drawn before
    // it.
    EXPECT_EQ(p.primitives.back().vertices.size(), 2u);
    // The snapshot is already in scene coordinates: its y of -2 is passed on as it is and not
    // negated again.
    EXPECT_EQ(p.primitives.back().vertices[1].y, -2.0);
}

} // namespace
