// The mouse editing routines of the sheet view on a session with a controller and no window.
#include "canvas/Dragging.h"
#include "canvas/MouseInput.h"
#include "canvas/Undo.h"
#include "geometry/LayoutServices.h"

#include "CanvasTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace canvas_test;

namespace {

// Session fixture plus the mouse state that the press, move, wheel and release handlers pass
// between them. A test adds parts with AddRect, converts part coordinates to pixels with Win,
// calls the handlers, and then reads the session lists through Centre or directly. Part Y and
// scene Y have opposite signs, so a value crossing between the two is negated.
struct MouseFixture : TSessionFixture {
    TCanvasMouseState st;

    MouseFixture()
    {
        s->loadingItemsDraw = 3;
        s->edgeDistance = 0.0;
    }
    // Adds one rectangle to the part list and to the parallel kerf lists and returns its index.
    // The kerf lists are filled by push_back, so they line up with the index only while every part
    // of a test that drags comes through here.
    int AddRect(double x0, double y0, double x1, double y1, int table = 0)
    {
        const int p = Add({Rect(x0, y0, x1, y1)}, true);
        s->partsContoursListDXFParams[static_cast<size_t>(p)].tableID = table;
        // The rotation centre must be computed before it is copied to the kerf list below; in the
        // other order the kerf contour would start with a stale centre.
        NadjiSredisteRotacije(*s, s->partsContoursList, p);
        // A second Rect call gives the kerf list a contour of its own. If both lists held the same
        // contour object, an edit that shifts each list in turn would move it twice.
        s->PartsContoursListKERF_CHECK.push_back({Rect(x0, y0, x1, y1)});
        s->centerPartsRotationKERF[static_cast<size_t>(p)] = s->centerPartsRotation[static_cast<size_t>(p)];
        return p;
    }
    // Window pixels of part point (x, y).
    void Win(double x, double y, int& wx, int& wy) const
    {
        double fx = 0, fy = 0;
        zoom.SceneToWindow(x, -y, fx, fy);
        // Rounding to whole pixels means a press or drop lands slightly off the requested part
        // point. Tests that need the exact travel therefore read it back through worldCoordinate
        // instead of subtracting the part coordinates.
        wx = static_cast<int>(std::lround(fx));
        wy = static_cast<int>(std::lround(fy));
    }
    TTocka Centre(int p) const { return s->centerPartsRotation[static_cast<size_t>(p)]; }
};

} // namespace

// Round trip: a pixel goes to world coordinates through worldCoordinate and back through
// SceneToWindow, and must return to within a hundredth of a pixel. The three views differ in zoom
// and offset, and the last is also turned by 180 degrees, where a sign mistake in either direction
// would show.
TEST(MouseInput, WorldCoordinateInvertsTheControllerInEveryView)
{
    struct Case { float zoom, tx, ty; bool turned; };
    for (const Case c : {Case{0.0008f, 1600.f, -600.f, false}, Case{0.01f, 200.f, -50.f, false},
                         Case{0.002f, 900.f, -300.f, true}}) {
        MouseFixture f;
        f.zoom.SetInitialPosition(c.tx, c.ty, c.zoom);
        if (c.turned)
            f.zoom.RotateScene180();
        for (auto [x, y] : {std::pair{10.0, 20.0}, std::pair{500.0, 250.0}, std::pair{999.0, 499.0}}) {
            ASSERT_TRUE(worldCoordinate(*f.s, x, y));
            double wx = 0, wy = 0;
            ASSERT_TRUE(f.zoom.SceneToWindow(f.s->worldXYZ.X, f.s->worldXYZ.Y, wx, wy));
            EXPECT_NEAR(wx, x, 1e-2);
            EXPECT_NEAR(wy, y, 1e-2);
            EXPECT_EQ(f.s->worldMMXYZ.X, f.s->worldXYZ.X);
        }
    }
    MouseFixture f;
    // Without a controller there is nothing to convert with: the call must return false and leave
    // the previous world position alone, so the 7 stored beforehand is still there.
    f.s->zoomController = nullptr;
    f.s->worldXYZ = {7, 8, 0};
    EXPECT_FALSE(worldCoordinate(*f.s, 1, 1));
    EXPECT_EQ(f.s->worldXYZ.X, 7);
    // Puts the controller back so that the fixture is torn down with the session in the state it
    // was built in.
    f.s->zoomController = &f.zoom;
}

// A press focuses the part, two moves carry it and a release drops it. The expected shift is the
// difference between the world positions of the end and start pixels, so it already contains the
// pixel rounding done by Win.
TEST(MouseInput, MoveToolDragsTheFocusedPartByTheCursorTravel)
{
    MouseFixture f;
    const int p = f.AddRect(100, 100, 300, 200);
    f.s->CurrFunction = "Move";
    int x0, y0, x1, y1;
    f.Win(200, 150, x0, y0);
    f.Win(700, 450, x1, y1);
    CanvasMouseDown(*f.s, f.st, TCanvasButton::Left, x0, y0);
    ASSERT_EQ(f.s->CurrIndex, p);
    // Converts the press pixel again, so the start position comes from this exact pixel and not
    // from whatever the press handler left in worldMMXYZ.
    worldCoordinate(*f.s, x0, y0);
    const auto start = f.s->worldMMXYZ;
    const TTocka c0 = f.Centre(p);
    // The stop halfway checks that the steps add up: each move must shift the part by the travel
    // since the last one. If each shifted it by the travel since the press, the part would end
    // half a drag too far.
    CanvasMouseMove(*f.s, f.st, (x0 + x1) / 2, (y0 + y1) / 2);
    CanvasMouseMove(*f.s, f.st, x1, y1);
    CanvasMouseUp(*f.s, f.st, TCanvasButton::Left, x1, y1);
    worldCoordinate(*f.s, x1, y1);
    // The travel in Y changes sign because the world position is in scene coordinates while
    // centres and contours are in part coordinates.
    const double dx = f.s->worldMMXYZ.X - start.X, dy = -(f.s->worldMMXYZ.Y - start.Y);
    EXPECT_NEAR(f.Centre(p).X, c0.X + dx, 1e-6);
    EXPECT_NEAR(f.Centre(p).Y, c0.Y + dy, 1e-6);
    EXPECT_NEAR((*f.s->partsContoursList[0][0])[0].X, 100 + dx, 1e-6);
    EXPECT_NEAR((*f.s->PartsContoursListKERF_CHECK[0][0])[0].Y, 100 + dy, 1e-6);
    // The export parameter holds the absolute centre of the part after the drag, not the distance
    // it was dragged, so it has to be written again whenever the centre changes.
    EXPECT_DOUBLE_EQ(f.s->partsContoursListDXFParams[0].translationX, f.Centre(p).X);
    EXPECT_TRUE(f.s->nestedItemsNF[0]);
}

TEST(MouseInput, DropOnAnotherPartMarksTheDroppedOneOverlapping)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    const int q = f.AddRect(1000, 120, 1200, 180); // crosses the vertical edges once dropped
    f.s->CurrFunction = "Move";
    int x0, y0, x1, y1;
    f.Win(1100, 150, x0, y0);
    // The drag from X 1100 to 220 shifts the part by about -880, from 1000..1200 to 120..320. It
    // then lies across the first part's edge at X = 300, and its Y range 120..180 is inside
    // 100..200.
    f.Win(220, 150, x1, y1);
    CanvasMouseDown(*f.s, f.st, TCanvasButton::Left, x0, y0);
    ASSERT_EQ(f.s->CurrIndex, q);
    CanvasMouseMove(*f.s, f.st, x1, y1);
    CanvasMouseUp(*f.s, f.st, TCanvasButton::Left, x1, y1);
    EXPECT_TRUE(f.s->overlapedPatternIndex[static_cast<size_t>(q)]);
}

TEST(MouseInput, DropRetestsThePartsThePickedPartOverlappedAndEmptiesTheirList)
{
    MouseFixture f;
    const int a = f.AddRect(100, 100, 300, 200);
    const int b = f.AddRect(200, 120, 400, 180); // lies across a
    const int c = f.AddRect(2000, 100, 2100, 200);
    f.s->overlapedPatternIndex[static_cast<size_t>(a)] = true;
    f.s->overlapedPatternIndex[static_cast<size_t>(b)] = true;
    // What picking b from the list of parts under the cursor records.
    f.s->CurrAoRI = {a, -1, 5000};
    f.s->CurrFunction = "Move";
    int x0, y0, x1, y1;
    // X = 350 lies in b (200..400) but beyond a, which ends at 300. The press therefore hits one
    // part and focuses it at once, without going through the focus list.
    f.Win(350, 150, x0, y0);
    // A shift of about 800 puts b at 1000..1200, clear of a on the left and of c, which begins at
    // 2000. Both flags set by hand above must therefore be cleared by the drop.
    f.Win(1150, 150, x1, y1);
    CanvasMouseDown(*f.s, f.st, TCanvasButton::Left, x0, y0);
    ASSERT_EQ(f.s->CurrIndex, b);
    CanvasMouseMove(*f.s, f.st, x1, y1);
    CanvasMouseUp(*f.s, f.st, TCanvasButton::Left, x1, y1);
    EXPECT_FALSE(f.s->overlapedPatternIndex[static_cast<size_t>(a)]) << "the part left behind is free again";
    EXPECT_FALSE(f.s->overlapedPatternIndex[static_cast<size_t>(b)]);
    EXPECT_FALSE(f.s->overlapedPatternIndex[static_cast<size_t>(c)]);
    EXPECT_TRUE(f.s->CurrAoRI.empty());
}

// When the cursor is over more than one part the press cannot choose: it fills focusList in
// ascending index order, asks for the list to be shown and leaves CurrIndex as it was. The later
// pick sets the focus.
TEST(MouseInput, PressOnTwoPartsListsBothLowerFirstAndKeepsTheFocus)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    f.AddRect(200, 100, 400, 200);
    f.AddRect(210, 110, 220, 120, 1); // another sheet: never hit
    f.s->CurrFunction = "Move";
    f.s->CurrIndex = -1;
    int x, y;
    // X = 250 is in the strip 200..300 shared by the first two rectangles, which is what makes the
    // press ambiguous.
    f.Win(250, 150, x, y);
    const auto r = CanvasMouseDown(*f.s, f.st, TCanvasButton::Left, x, y);
    EXPECT_TRUE(r.showFocusList);
    EXPECT_EQ(f.st.focusList, (std::vector<int>{0, 1}));
    EXPECT_EQ(f.s->CurrIndex, -1);
    CanvasFocusListPick(*f.s, f.st, 1);
    EXPECT_EQ(f.s->CurrIndex, 1);
    // The pick must empty the list as well as set the focus, so that no candidates from this press
    // remain for a later one.
    EXPECT_TRUE(f.st.focusList.empty());
}

// A part's material is under the cursor inside its outline and in none of its holes (a
// marker contour is drawn on the material, not cut out of it); a Move press lists every part
// whose outline holds the point.
TEST(MouseInput, APartsMaterialIsUnderTheCursorInsideItsOutlineAndOutsideItsHoles)
{
    MouseFixture f;
    // A frame 300 x 200 with a 200 x 120 hole and a marker square, a plate in the hole.
    const int frame = f.Add({Rect(0, 0, 300, 200), Rect(50, 40, 250, 160), Rect(5, 5, 45, 35)}, true);
    f.s->partsContoursListMarkerExportDXF[static_cast<size_t>(frame)][2] = true;
    const int plate = f.Add({Rect(60, 60, 140, 110)}, true);
    // Each row gives a point in part coordinates and the indices expected from the two hit tests.
    // They differ inside the hole: at (100, 85) the outline test finds frame and plate, the
    // material test the plate alone, and at (200, 100), right of the plate's edge at 140, no
    // material is left.
    const struct {
        const char* where;
        double x, y;
        std::vector<int> material, outline;
    } points[] = {{"the frame's material", 25, 100, {frame}, {frame}},
                  {"the marker on the frame", 20, 20, {frame}, {frame}},
                  {"the plate in the hole", 100, 85, {plate}, {frame, plate}},
                  {"the empty hole", 200, 100, {}, {frame}},
                  {"beside both", 400, 100, {}, {}}};
    for (const auto& p : points) {
        // Both hit tests take scene coordinates, hence the negated Y.
        EXPECT_EQ(PartsWithMaterialUnderCursor(*f.s, p.x, -p.y), p.material) << p.where;
        EXPECT_EQ(PartsUnderCursor(*f.s, p.x, -p.y), p.outline) << p.where;
    }
}

// A press that hits no part ends the Move tool: the focus goes from 0 to -1 and the function falls
// back to "Select".
TEST(MouseInput, PressOnEmptySheetClearsTheFocusAndSelects)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    f.s->CurrFunction = "Move";
    f.s->CurrIndex = 0;
    int x, y;
    f.Win(1500, 800, x, y);
    CanvasMouseDown(*f.s, f.st, TCanvasButton::Left, x, y);
    EXPECT_EQ(f.s->CurrIndex, -1);
    EXPECT_EQ(f.s->CurrFunction, "Select");
}

TEST(MouseInput, RectangleSelectsLivePartsOfThisSheetAndTheGroupFollows)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    f.AddRect(400, 100, 600, 200);
    f.AddRect(700, 100, 800, 200);     // deleted
    f.AddRect(400, 300, 500, 400, 1);  // another sheet
    f.AddRect(2000, 1000, 2100, 1100); // outside the rectangle
    // An entry of 0 in deletedPatternIndex marks the part as deleted. The part lies wholly inside
    // the rectangle, so this entry is what keeps it out of the selection.
    f.s->deletedPatternIndex[2] = 0;
    int x0, y0, x1, y1;
    f.Win(50, 50, x0, y0);
    f.Win(900, 500, x1, y1);
    CanvasMouseDown(*f.s, f.st, TCanvasButton::Left, x0, y0);
    CanvasMouseMove(*f.s, f.st, x1, y1);
    EXPECT_TRUE(f.s->selectionRectVisible);
    // The release turns the rectangle into a selection, switches on group dragging and asks the
    // caller to centre the cursor, because the group is then carried without a held button.
    const auto r = CanvasMouseUp(*f.s, f.st, TCanvasButton::Left, x1, y1);
    EXPECT_EQ(f.s->selectedPartsList, (std::vector<int>{0, 1}));
    EXPECT_TRUE(f.st.canDragSelectedParts);
    EXPECT_TRUE(r.centerCursor);
    double cx = 0, cy = 0;
    ASSERT_TRUE(SelectedPartsCenter(*f.s, cx, cy));
    // The centre is the middle of the box around both parts: (100 + 600) / 2 = 350 and (100 + 200)
    // / 2 = 150.
    EXPECT_DOUBLE_EQ(cx, 350);
    EXPECT_DOUBLE_EQ(cy, 150);
    // No button held: the group follows the cursor from its centre.
    int gx, gy;
    f.Win(cx, cy, gx, gy);
    worldCoordinate(*f.s, gx, gy);
    const auto w0 = f.s->worldMMXYZ;
    const TTocka c0 = f.Centre(0), c1 = f.Centre(1);
    CanvasMouseMove(*f.s, f.st, gx + 40, gy - 20);
    // The travel is measured from the exact group centre, not from the rounded pixel (gx, gy),
    // because the release left the group's centre as the last mouse position. World Y is negated
    // before cy is subtracted, since cy is a part coordinate.
    const double dx = f.s->worldMMXYZ.X - cx, dy = -(f.s->worldMMXYZ.Y) - cy;
    (void)w0;
    EXPECT_NEAR(f.Centre(0).X, c0.X + dx, 1e-6);
    EXPECT_NEAR(f.Centre(1).Y, c1.Y + dy, 1e-6);
    // The deleted part and the part on the other sheet keep their centres, 750 and 450: the group
    // move follows the selection list.
    EXPECT_DOUBLE_EQ(f.Centre(2).X, 750);
    EXPECT_DOUBLE_EQ(f.Centre(3).X, 450);
}

TEST(MouseInput, WheelZoomsByOneNotchAndStaysInBounds)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    const float z0 = f.zoom.FZoomLevel;
    CanvasMouseWheel(*f.s, f.st, 120, false);
    // One notch is a delta of 120 and multiplies the zoom by 1.1 to the power 2.5, about 1.269.
    EXPECT_NEAR(f.zoom.FZoomLevel, z0 * std::pow(1.1, 2.5), 1e-9);
    EXPECT_EQ(f.s->CurrFunction, "Zoom");
    // 300 notches are far more than the range needs, so the level must be clamped to the maximum.
    // The 600 notches back then have to cover the whole range and stop at the minimum.
    for (int i = 0; i < 300; ++i)
        CanvasMouseWheel(*f.s, f.st, 120, false);
    EXPECT_FLOAT_EQ(f.zoom.FZoomLevel, MaxZoomLevel);
    for (int i = 0; i < 600; ++i)
        CanvasMouseWheel(*f.s, f.st, -120, false);
    EXPECT_FLOAT_EQ(f.zoom.FZoomLevel, MinZoomLevel);
}

TEST(MouseInput, RotateToolWheelTurnsOneStepPerNotch)
{
    struct Case { int delta; bool shift; double degrees; };
    // A positive notch turns by a negative angle in part coordinates. Half a notch, 60, does not
    // turn the part at all.
    for (const Case c : {Case{120, false, -1.0}, Case{120, true, -5.0}, Case{-120, false, 1.0}, Case{60, false, 0.0}}) {
        MouseFixture f;
        f.AddRect(100, 100, 300, 200);
        f.s->CurrFunction = "Rotate";
        f.s->CurrIndex = 0;
        // The wheel turns about the rotation circle's centre. No press has focused the part here,
        // so the test sets the centre to the middle of the rectangle itself.
        f.s->RotationCircleCenterX = 200;
        f.s->RotationCircleCenterY = 150;
        if (c.shift)
            f.s->PartRotationAngle = 5.0; // the Shift step, chosen by the previous turn
        CanvasMouseWheel(*f.s, f.st, c.delta, c.shift);
        const auto& q = (*f.s->partsContoursList[0][0])[1]; // (300, 100) about (200, 150)
        const double a = std::atan2(q.Y - 150, q.X - 200) * 180 / 3.14159265358979323846;
        // The corner starts at atan2(-50, 100), about -26.57 degrees. Turns of up to 5 degrees
        // stay far from the jump at 180, so the plain difference of the two angles is the turn.
        const double a0 = std::atan2(-50.0, 100.0) * 180 / 3.14159265358979323846;
        EXPECT_NEAR(a - a0, c.degrees, 1e-6) << c.delta << " " << c.shift;
    }
}

// ------------------------------------------------------------------------- undo

namespace {

// One full drag by press, single move and release. The Move function must be set beforehand and
// the start point must lie on exactly one part; otherwise the press opens the focus list or clears
// the focus and nothing is dragged. The real travel includes pixel rounding.
void Drag(MouseFixture& f, double fromX, double fromY, double toX, double toY)
{
    int x0, y0, x1, y1;
    f.Win(fromX, fromY, x0, y0);
    f.Win(toX, toY, x1, y1);
    CanvasMouseDown(*f.s, f.st, TCanvasButton::Left, x0, y0);
    CanvasMouseMove(*f.s, f.st, x1, y1);
    CanvasMouseUp(*f.s, f.st, TCanvasButton::Left, x1, y1);
}

} // namespace

TEST(PartUndo, TwoDragsAndTwoUndosRestoreTheFirstPlace)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    f.s->CurrFunction = "Move";
    // Each press stores the angle current at that moment, so the first undo entry holds 30 and the
    // second 45. Two different values show which entry an undo has taken.
    f.s->rotationAngleIndex[0] = 30.0;
    const TTocka c0 = f.Centre(0);
    const double x0 = (*f.s->partsContoursList[0][0])[0].X;
    Drag(f, 200, 150, 600, 450);
    f.s->rotationAngleIndex[0] = 45.0; // a turn after the first drag
    const TTocka c1 = f.Centre(0);
    // Starts at the part's actual centre after the first drag, so that the second press is sure to
    // hit it wherever rounding has put it.
    Drag(f, c1.X, c1.Y, c1.X + 300, c1.Y + 100);
    EXPECT_EQ(f.s->undoCounterIndex, 2);
    EXPECT_TRUE(UndoLastPartEdit(*f.s));
    EXPECT_NEAR(f.Centre(0).X, c1.X, 1e-9);
    EXPECT_DOUBLE_EQ(f.s->rotationAngleIndex[0], 45.0);
    EXPECT_TRUE(UndoLastPartEdit(*f.s));
    EXPECT_DOUBLE_EQ(f.Centre(0).X, c0.X);
    EXPECT_DOUBLE_EQ(f.Centre(0).Y, c0.Y);
    EXPECT_DOUBLE_EQ((*f.s->partsContoursList[0][0])[0].X, x0);
    EXPECT_DOUBLE_EQ((*f.s->PartsContoursListKERF_CHECK[0][0])[0].X, x0);
    EXPECT_DOUBLE_EQ(f.s->rotationAngleIndex[0], 30.0);
    // The export angle is the accumulated angle with its sign reversed, and the undo has to
    // restore both together.
    EXPECT_DOUBLE_EQ(f.s->partsContoursListDXFParams[0].rotationAngle, -30.0);
    EXPECT_DOUBLE_EQ(f.s->RotationCircleCenterX, c0.X);
    // With both entries used up a further undo returns false and must leave the part where it is.
    EXPECT_FALSE(UndoLastPartEdit(*f.s)); // nothing left
    EXPECT_DOUBLE_EQ(f.Centre(0).X, c0.X);
}

TEST(PartUndo, EmptiedListsResetTheCounter)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    f.s->CurrFunction = "Move";
    Drag(f, 200, 150, 600, 450);
    // A nesting start empties the lists but leaves the counter.
    f.s->partsContoursListUndo.clear();
    f.s->partsContoursListUndoKERF.clear();
    const TTocka c = f.Centre(0);
    // The counter still says 1 while the lists are empty. The undo must look at the lists before
    // it reads an entry, report failure and bring the counter back to 0.
    EXPECT_FALSE(UndoLastPartEdit(*f.s));
    EXPECT_EQ(f.s->undoCounterIndex, 0);
    EXPECT_DOUBLE_EQ(f.Centre(0).X, c.X);
}

// A part parked outside the sheet can still be focused by a press, but its position is not
// recorded: the result reports no capture and the counter stays at 0.
TEST(PartUndo, APartOutsideTheSheetPushesNothing)
{
    MouseFixture f;
    f.AddRect(3500, 100, 3700, 200);
    f.s->CurrFunction = "Move";
    int x, y;
    f.Win(3600, 150, x, y);
    const auto r = CanvasMouseDown(*f.s, f.st, TCanvasButton::Left, x, y);
    EXPECT_EQ(f.s->CurrIndex, 0);
    EXPECT_FALSE(r.undoCaptured);
    EXPECT_EQ(f.s->undoCounterIndex, 0);
}

TEST(PartUndo, GroupIsTakenBackPartByPartLastFirst)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    f.AddRect(400, 100, 600, 200);
    int x0, y0, x1, y1;
    f.Win(50, 50, x0, y0);
    f.Win(900, 500, x1, y1);
    CanvasMouseDown(*f.s, f.st, TCanvasButton::Left, x0, y0);
    CanvasMouseMove(*f.s, f.st, x1, y1);
    const auto r = CanvasMouseUp(*f.s, f.st, TCanvasButton::Left, x1, y1);
    // For a group the undo entries are pushed at the release that completes the selection, one per
    // selected part, because the group then moves without another press.
    EXPECT_TRUE(r.undoCaptured);
    ASSERT_EQ(f.s->undoCounterIndex, 2);
    const TTocka a = f.Centre(0), b = f.Centre(1);
    int gx, gy;
    f.Win(350, 150, gx, gy);
    CanvasMouseMove(*f.s, f.st, gx + 50, gy + 50);
    ASSERT_NE(f.Centre(1).X, b.X);
    // The entries come back in reverse order: the first undo returns part 1 while part 0 stays
    // displaced, and the second returns part 0.
    EXPECT_TRUE(UndoLastPartEdit(*f.s));
    EXPECT_DOUBLE_EQ(f.Centre(1).X, b.X);
    EXPECT_NE(f.Centre(0).X, a.X);
    EXPECT_TRUE(UndoLastPartEdit(*f.s));
    EXPECT_DOUBLE_EQ(f.Centre(0).X, a.X);
}

TEST(GroupTurn, TurnsSelectedPartsWithTheirFillsVerticesAndToolPaths)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    f.AddRect(400, 100, 600, 200);
    f.AddRect(700, 100, 800, 200); // not selected
    // The companion lists are indexed by part, so each gets three entries, but only some are
    // filled: part 0 has a fill and a vertex contour, part 1 a tool path. The turn must cope with
    // empty entries for a selected part.
    f.s->partsContoursListColor.resize(3);
    f.s->partsContoursListColor[0] = {{TTriangle{{300, 100}, {300, 200}, {100, 200}}}};
    f.s->vertexPartsList.resize(3);
    f.s->vertexPartsList[0] = {Rect(100, 100, 300, 200)};
    f.s->partsContoursListToolPathsKerf.resize(3);
    f.s->partsContoursListToolPathsKerf[1] = {Rect(400, 100, 600, 200)};
    f.s->selectedPartsList = {0, 1};
    // Pivot: the last mouse position, part point (350, 150).
    f.st.prevMMX = 350;
    // The last mouse position is kept in scene coordinates, so the pivot's part Y of 150 is stored
    // as -150.
    f.st.prevMMY = -150;
    RotateSelectedPartsCluster(*f.s, f.st, 90.0);
    // A quarter turn clockwise on the screen: (300, 100) -> (300, 200) about (350, 150).
    const auto& q = (*f.s->partsContoursList[0][0])[1];
    EXPECT_NEAR(q.X, 300, 1e-8);
    EXPECT_NEAR(q.Y, 200, 1e-8);
    EXPECT_NEAR((*f.s->PartsContoursListKERF_CHECK[0][0])[1].Y, 200, 1e-8);
    EXPECT_NEAR(f.s->partsContoursListColor[0][0][0].P1.Y, 200, 1e-8);
    EXPECT_NEAR((*f.s->vertexPartsList[0][0])[1].Y, 200, 1e-8);
    EXPECT_NEAR((*f.s->partsContoursListToolPathsKerf[1][0])[0].X, 300, 1e-8); // (400, 100) -> (300, 100)
    EXPECT_NEAR((*f.s->partsContoursListToolPathsKerf[1][0])[0].Y, 100, 1e-8);
    // Part 1's centre (500, 150) is 150 to the right of the pivot; a clockwise quarter turn puts
    // it 150 below, at (350, 0).
    EXPECT_NEAR(f.Centre(1).X, 350, 1e-8);
    EXPECT_NEAR(f.Centre(1).Y, 0, 1e-8);
    EXPECT_DOUBLE_EQ(f.s->rotationAngleIndex[1], 90.0);
    EXPECT_DOUBLE_EQ(f.s->partsContoursListDXFParams[1].rotationAngle, -90.0);
    EXPECT_DOUBLE_EQ(f.Centre(2).X, 750);
    const auto before = (*f.s->partsContoursList[0][0])[1];
    // A turn by zero degrees must leave the points as they are.
    RotateSelectedPartsCluster(*f.s, f.st, 0.0);
    EXPECT_DOUBLE_EQ((*f.s->partsContoursList[0][0])[1].X, before.X);
}

TEST(MouseInput, DragCarriesTheIntersectionMarkAndVertexContourAndUndoRestoresThem)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    f.AddRect(1000, 100, 1200, 200);
    f.s->vertexPartsList.resize(2);
    f.s->vertexPartsList[0] = {Rect(100, 100, 300, 200)};
    f.s->tockeIntersectCheck[0] = TTocka{150.0, 120.0};
    // The large X is what says there is no mark. Shifting it with the part would turn it into an
    // ordinary-looking position.
    f.s->tockeIntersectCheck[1] = TTocka{1000000.0, 5.0}; // no mark: stays
    f.s->CurrFunction = "Move";
    const TTocka c0 = f.Centre(0);
    Drag(f, 200, 150, 600, 450);
    const double dx = f.Centre(0).X - c0.X, dy = f.Centre(0).Y - c0.Y;
    // Guards the checks below: if the drag had not moved the part, dx would be near zero and they
    // would pass without proving anything.
    ASSERT_GT(std::fabs(dx), 100.0);
    EXPECT_NEAR(f.s->tockeIntersectCheck[0].X, 150.0 + dx, 1e-6);
    EXPECT_NEAR(f.s->tockeIntersectCheck[0].Y, 120.0 + dy, 1e-6);
    EXPECT_NEAR((*f.s->vertexPartsList[0][0])[0].X, 100.0 + dx, 1e-6);
    ASSERT_TRUE(UndoLastPartEdit(*f.s));
    EXPECT_DOUBLE_EQ((*f.s->vertexPartsList[0][0])[0].X, 100.0);
    EXPECT_DOUBLE_EQ((*f.s->vertexPartsList[0][0])[0].Y, 100.0);

    // The other part's empty mark stays where it is when that part is dragged.
    Drag(f, 1100, 150, 1500, 450);
    EXPECT_DOUBLE_EQ(f.s->tockeIntersectCheck[1].X, 1000000.0);
    EXPECT_DOUBLE_EQ(f.s->tockeIntersectCheck[1].Y, 5.0);
}

TEST(MouseInput, PressPicksThePartButtonAndALeftReleaseAsksForTheUtilisation)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    f.s->CurrFunction = "Move";
    int x, y;
    f.Win(200, 150, x, y);
    EXPECT_TRUE(CanvasMouseDown(*f.s, f.st, TCanvasButton::Left, x, y).clickPartButton);
    EXPECT_TRUE(CanvasMouseUp(*f.s, f.st, TCanvasButton::Left, x, y).utilisationReport);
    // The right button's release at the same place must not ask for the report.
    EXPECT_FALSE(CanvasMouseUp(*f.s, f.st, TCanvasButton::Right, x, y).utilisationReport);
    EXPECT_EQ(UtilisationAlertText(57), "Utilisation: 57 %   ");

    // During the cutting preview a press only holds the picture.
    f.s->startCut = true;
    f.s->CurrIndex = -1;
    // The press falls on the same part as before, so CurrIndex staying at -1 shows that the
    // preview blocks picking, not that the cursor missed.
    const auto r = CanvasMouseDown(*f.s, f.st, TCanvasButton::Left, x, y);
    EXPECT_TRUE(r.freezeDrawing);
    EXPECT_FALSE(r.clickPartButton);
    EXPECT_EQ(f.s->CurrIndex, -1);
}

TEST(MouseInput, DropIntoTheSheetFillsAnUnfilledPartAndAppendsItToTheCuttingOrder)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    f.AddRect(-600, 100, -400, 200); // parked left of the sheet, no fill
    f.mirror.chbxEnableColor = true;
    f.s->partsContoursListColor.resize(2);
    // Part 0 already has a fill and is in the cutting order; part 1 has an empty entry. That
    // emptiness is what lets the drop fill part 1 and append its index once it lies on the sheet.
    f.s->partsContoursListColor[0] = {{TTriangle{{300, 100}, {300, 200}, {100, 200}}}};
    f.s->cuttOrderIndex = {0};
    f.s->CurrFunction = "Move";
    Drag(f, -500, 150, 1500, 700);
    ASSERT_GT(f.Centre(1).X, 1000.0);
    EXPECT_EQ(f.s->cuttOrderIndex, (std::vector<int32_t>{0, 1}));
    ASSERT_GT(f.s->partsContoursListColor.size(), 1u);
    EXPECT_FALSE(f.s->partsContoursListColor[1].empty());
    // Off, nothing is filled or appended.
    MouseFixture g;
    g.AddRect(-600, 100, -400, 200);
    g.s->partsContoursListColor.resize(1);
    g.s->CurrFunction = "Move";
    Drag(g, -500, 150, 1500, 700);
    EXPECT_TRUE(g.s->cuttOrderIndex.empty());
    EXPECT_TRUE(g.s->partsContoursListColor[0].empty());
}

// The double click depends on the focus. With a focused part it switches to "Rotate" and drops the
// group selection along with its drag flag; with CurrIndex at -1 it turns "Select" into "Move" and
// leaves buttonDoubleClick unset.
TEST(MouseInput, DoubleClickTurnsToRotateOnAPartAndDropsTheSelection)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    f.s->selectedPartsList = {0};
    f.st.canDragSelectedParts = true;
    f.s->CurrIndex = 0;
    f.s->CurrFunction = "Move";
    auto r = CanvasDoubleClick(*f.s, f.st);
    EXPECT_TRUE(r.clickRotateTool);
    EXPECT_TRUE(r.disablePartLists);
    EXPECT_TRUE(f.s->buttonDoubleClick);
    EXPECT_EQ(f.s->CurrFunction, "Rotate");
    EXPECT_TRUE(f.s->selectedPartsList.empty());
    EXPECT_FALSE(f.st.canDragSelectedParts);
    EXPECT_TRUE(f.s->prevMenuAction);

    f.s->CurrIndex = -1;
    f.s->buttonDoubleClick = false;
    f.s->CurrFunction = "Select";
    r = CanvasDoubleClick(*f.s, f.st);
    EXPECT_FALSE(r.clickRotateTool);
    EXPECT_FALSE(f.s->buttonDoubleClick);
    EXPECT_EQ(f.s->CurrFunction, "Move");
}

TEST(GroupTurn, CursorCentringNeedsASelectedPartWithContours)
{
    MouseFixture f;
    f.AddRect(100, 100, 300, 200);
    // Neither index exists, so no centre can be formed. The call must return false and keep the
    // last mouse position, which a later group move starts from.
    f.s->selectedPartsList = {5, 7};
    f.st.prevMMX = 11.0;
    f.st.prevMMY = 12.0;
    EXPECT_FALSE(CenterCursorOnSelectedParts(*f.s, f.st));
    EXPECT_DOUBLE_EQ(f.st.prevMMX, 11.0);
    EXPECT_DOUBLE_EQ(f.st.prevMMY, 12.0);
    f.s->selectedPartsList = {0};
    ASSERT_TRUE(CenterCursorOnSelectedParts(*f.s, f.st));
    EXPECT_DOUBLE_EQ(f.st.prevMMX, 200.0);
    // The stored position is the exact centre in scene coordinates, (200, -150), while
    // currentMousePos gets the rounded pixel. Keeping the exact value stops the rounding from
    // shifting the group on its first move.
    EXPECT_DOUBLE_EQ(f.st.prevMMY, -150.0);
    int x, y;
    f.Win(200, 150, x, y);
    EXPECT_EQ(f.s->currentMousePos.X, x);
    EXPECT_EQ(f.s->currentMousePos.Y, y);
}
