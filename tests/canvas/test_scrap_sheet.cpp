// Turning and dragging the current scrap sheet, directly and through the mouse routines.
#include "canvas/MouseInput.h"
#include "canvas/ScrapSheet.h"

#include "CanvasTestUtil.h"

#include <gtest/gtest.h>

using namespace canvas_test;

namespace {

// One part on the sheet and one scrap sheet: the outline 1000 x 500 from the origin with a
// hole in it.
struct TScrapFixture : TSessionFixture {
    TScrapFixture()
    {
        // The part stands at (2000, 1000), clear of the 1000 x 500 outline, so the mouse tests can
        // press inside the sheet or beside it without hitting a part.
        Add({Rect(2000, 1000, 2100, 1100)}, true);
        // Contour 0 is the outline and contour 1 the hole; Outline() and Hole() rely on this
        // order.
        s->scrapSheetContourNesting.push_back({Rect(0, 0, 1000, 500), Rect(100, 100, 200, 200)});
        // The counter is set by hand and must match the list: with it at 0 the sheet counts as
        // missing, even though its contours are still there.
        s->scrapSheetNFCounter = 1;
        s->scrapSheetNFCurrIndex = 0;
    }
    const TContour& Outline() const { return *s->scrapSheetContourNesting[0][0]; }
    const TContour& Hole() const { return *s->scrapSheetContourNesting[0][1]; }
};

// The tolerance takes up the rounding that sine and cosine leave after a turn.
void ExpectPoint(const VLTTocka& p, double x, double y)
{
    EXPECT_NEAR(p.X, x, 1e-9);
    EXPECT_NEAR(p.Y, y, 1e-9);
}

TEST(ScrapSheet, CentreIsTheMiddleOfTheOutline)
{
    TScrapFixture f;
    ASSERT_TRUE(NadjiSredisteRotacijeScrapSheet(*f.s, 0));
    EXPECT_DOUBLE_EQ(f.s->ScrapSheetRotationCenterX, 500.0);
    EXPECT_DOUBLE_EQ(f.s->ScrapSheetRotationCenterY, 250.0);
}

TEST(ScrapSheet, CentreOfAMissingSheetLeavesTheOldOne)
{
    TScrapFixture f;
    // 7 is a marker: the outline's own centre would give 500, so a failed call that still wrote
    // the centre would show.
    f.s->ScrapSheetRotationCenterX = 7.0;
    EXPECT_FALSE(NadjiSredisteRotacijeScrapSheet(*f.s, 1));
    EXPECT_FALSE(NadjiSredisteRotacijeScrapSheet(*f.s, -1));
    f.s->scrapSheetNFCounter = 0;
    EXPECT_FALSE(NadjiSredisteRotacijeScrapSheet(*f.s, 0));
    EXPECT_DOUBLE_EQ(f.s->ScrapSheetRotationCenterX, 7.0);
}

struct TTurnCase {
    std::string name;
    double angle;
    TTocka from, to;
};

class ScrapSheetTurn : public ::testing::TestWithParam<TTurnCase> {};

TEST_P(ScrapSheetTurn, MapsAboutTheCentre)
{
    const auto& c = GetParam();
    TScrapFixture f;
    auto& outline = *f.s->scrapSheetContourNesting[0][0];
    // Only corner 0 is replaced. The other corners still span 1000 x 500, so the centre computed
    // next stays at (500, 250), which the expected points need.
    outline[0] = VLTTocka{c.from.X, c.from.Y};
    NadjiSredisteRotacijeScrapSheet(*f.s, 0);
    f.s->ScrapRotationAngle = c.angle;
    f.s->CurrFunction = "Rotate";
    ASSERT_TRUE(RotateScrapSheet(*f.s, 0));
    ExpectPoint(outline[0], c.to.X, c.to.Y);
    EXPECT_EQ(f.s->CurrFunction, "ScrapRotation");
}

// A turn by +90 takes an offset (dx, dy) from the centre to (dy, -dx). For (1000, 250) the offset
// (500, 0) becomes (0, -500), which gives (500, -250); -90 takes the same point to (500, 750).
INSTANTIATE_TEST_SUITE_P(Steps, ScrapSheetTurn,
                         ::testing::Values(TTurnCase{"Plus90RightEdge", 90, {1000, 250}, {500, -250}},
                                           TTurnCase{"Plus90TopEdge", 90, {500, 500}, {750, 250}},
                                           TTurnCase{"Minus90RightEdge", -90, {1000, 250}, {500, 750}}),
                         [](const auto& info) { return info.param.name; });

TEST(ScrapSheet, HolesTurnWithTheOutline)
{
    TScrapFixture f;
    NadjiSredisteRotacijeScrapSheet(*f.s, 0);
    f.s->ScrapRotationAngle = 180.0;
    RotateScrapSheet(*f.s, 0);
    // (100, 100) turns half round (500, 250) to (900, 400).
    ExpectPoint(f.Hole()[0], 900.0, 400.0);
    ExpectPoint(f.Outline()[0], 1000.0, 500.0);
}

TEST(ScrapSheet, NoTurnWithoutPartsOrSheet)
{
    TScrapFixture f;
    f.s->ScrapRotationAngle = 90.0;
    f.s->CurrFunction = "Rotate";
    EXPECT_FALSE(RotateScrapSheet(*f.s, 1));
    auto parts = std::move(f.s->partsContoursList);
    // The clear leaves the list empty whatever state the move left it in; the sheet itself is
    // still valid, so the missing parts alone refuse the turn.
    f.s->partsContoursList.clear();
    EXPECT_FALSE(RotateScrapSheet(*f.s, 0));
    EXPECT_EQ(f.s->CurrFunction, "Rotate");
    // A turn that went through would have taken this corner to (250, -250).
    ExpectPoint(f.Outline()[1], 1000.0, 0.0);
}

TEST(ScrapSheet, MoveAppliesTheTravelWithYMirrored)
{
    TScrapFixture f;
    double px = 100.0, py = -200.0;
    // The travel is (110 - 100, -230 + 200) = (10, -30). Pointer y runs against sheet y, so the
    // contours move by (10, 30). The call then stores the new position in px and py, from which
    // the next move is measured.
    ASSERT_TRUE(MoveScrapSheet(*f.s, px, py, 110.0, -230.0));
    ExpectPoint(f.Outline()[0], 10.0, 30.0);
    ExpectPoint(f.Hole()[0], 110.0, 130.0);
    EXPECT_DOUBLE_EQ(px, 110.0);
    EXPECT_DOUBLE_EQ(py, -230.0);
}

TEST(ScrapSheet, NoMoveWithAFocusedPart)
{
    TScrapFixture f;
    // Index 0 focuses the one part. The refused move must leave px as it was too, or the travel
    // would be lost.
    f.s->CurrIndex = 0;
    double px = 100.0, py = -200.0;
    EXPECT_FALSE(MoveScrapSheet(*f.s, px, py, 110.0, -230.0));
    ExpectPoint(f.Outline()[0], 0.0, 0.0);
    EXPECT_DOUBLE_EQ(px, 100.0);
}

// Window pixel of sheet point (x, y) under the fixture's view controller.
struct TPixel {
    int x = 0, y = 0;
};
TPixel Pixel(TScrapFixture& f, double x, double y)
{
    double wx = 0.0, wy = 0.0;
    EXPECT_TRUE(f.zoom.SceneToWindow(x, -y, wx, wy));
    // Mouse routines take whole pixels, so a point may shift by up to half a pixel here; the drag
    // test's tolerance of 2.5 units allows for it.
    return {static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy))};
}

TEST(ScrapSheetMouse, PressInsideDragsTheOutline)
{
    TScrapFixture f;
    TCanvasMouseState st;
    const TPixel a = Pixel(f, 500, 250), b = Pixel(f, 600, 300);
    CanvasMouseDown(*f.s, st, TCanvasButton::Left, a.x, a.y);
    EXPECT_EQ(f.s->CurrFunction, "ScrapMove");
    const double before = f.Outline()[0].X;
    CanvasMouseMove(*f.s, st, b.x, b.y);
    // About (100, 50) in sheet units; the pixel grid rounds it.
    EXPECT_NEAR(f.Outline()[0].X - before, 100.0, 2.5);
    EXPECT_NEAR(f.Outline()[0].Y, 50.0, 2.5);
    CanvasMouseUp(*f.s, st, TCanvasButton::Left, b.x, b.y);
    EXPECT_EQ(f.s->CurrFunction, "Move");
}

TEST(ScrapSheetMouse, PressOutsideKeepsTheSelectTool)
{
    TScrapFixture f;
    TCanvasMouseState st;
    // 500 to the right of the outline's edge and 500 short of the part, so the press meets
    // neither.
    const TPixel a = Pixel(f, 1500, 250);
    CanvasMouseDown(*f.s, st, TCanvasButton::Left, a.x, a.y);
    EXPECT_EQ(f.s->CurrFunction, "Select");
}

TEST(ScrapSheetMouse, WheelWithTheRotateToolTurnsTheSheetWithoutAFocusedPart)
{
    TScrapFixture f;
    TCanvasMouseState st;
    NadjiSredisteRotacijeScrapSheet(*f.s, 0);
    f.s->CurrFunction = "Rotate";
    // The two step angles differ on purpose: the point expected below fits the scrap sheet's 90
    // degrees and not the part's 1 degree.
    f.s->PartRotationAngle = 1.0;
    f.s->ScrapRotationAngle = 90.0;
    CanvasMouseWheel(*f.s, st, -120, false);
    // Down makes the step negative: (1000, 0) turns -90 degrees about (500, 250).
    EXPECT_LT(f.s->ScrapRotationAngle, 0.0);
    ExpectPoint(f.Outline()[1], 750.0, 750.0);
    EXPECT_EQ(f.s->CurrFunction, "ScrapRotation");
    // The tool stays on the scrap sheet: the next notch turns it back.
    CanvasMouseWheel(*f.s, st, 120, false);
    ExpectPoint(f.Outline()[1], 1000.0, 0.0);
}

} // namespace
