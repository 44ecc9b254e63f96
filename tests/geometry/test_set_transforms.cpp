// Placement tests with their sheet flags, and the set transforms with their companion data.
#include "geometry/LayoutServices.h"

#include "GeometryTestUtil.h"
#include "geometry/PointList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace gtu;

namespace {
// A corner with this coordinate compares unequal to everything, itself included, so tests check
// the other corners of such a triangle instead.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A session whose part 0 has a fill triangle, a vertex contour and a tool-path contour.
struct CompanionSession : LayoutSession {
    // The default part is a 20 by 20 square around (100, 200) with a 10 by 10 hole. The fill,
    // vertex and tool-path lists below always get coordinates that fit this default part. A test
    // that passes its own part must therefore replace any of these lists it wants to check, as the
    // half-turn test does with the fill.
    explicit CompanionSession(TPartContours part = {Rect(90, 190, 110, 210), Rect(95, 195, 105, 205)})
    {
        Place(std::move(part));
        // Runs after Place because the rotation centres are taken from the placed part: the tests
        // read (100, 200) from centerPartsRotation without computing it themselves.
        Prepare();
        s->partsContoursListColor = {{{TTriangle{{90, 190}, {110, 190}, {110, 210}}}}};
        s->vertexPartsList = {{Rect(90, 190, 110, 210)}};
        s->partsContoursListToolPathsKerf = {{Rect(89, 189, 111, 211)}};
    }
    // Looks only at part 0 and returns a reference into the live set, so it shows the state after
    // the latest transform. Point 0 of a Rect is its lower left corner.
    const TTocka& Pt(const PartsContoursList& set, int c = 0, int i = 0) { return (*set[0][static_cast<size_t>(c)])[i]; }
    const TTriangle& Tri() { return s->partsContoursListColor[0][0][0]; }
};

// One rectangle from lo to hi with the expected return value and both flags. In these cases a part
// that is not accepted is either crossing or outside, not both.
struct PlacementCase {
    const char* name;
    TTocka lo, hi;
    bool profileFlag;
    bool result, crossing, outside;
};
class Placement : public ::testing::TestWithParam<PlacementCase> {};
} // namespace

TEST_P(Placement, ResultAndSheetFlags)
{
    const PlacementCase& c = GetParam();
    LayoutSession L;
    // With this inset the usable area starts at 10 on the left, unless the case sets profileFlag,
    // where the part may reach the border itself.
    L.s->edgeDistance = 10;
    L.Place({Rect(c.lo.X, c.lo.Y, c.hi.X, c.hi.Y)});
    L.Prepare();
    // Opposite flags beforehand, so that every flag is shown to be written.
    L.s->overlapedSheetPatternIndex[0] = !c.crossing;
    L.s->outOfSheetPatternIndex[0] = !c.outside;
    // The empty outline means the session's rectangular sheet is tested, in contrast to
    // IrregularSheetFlag, which passes a polygon.
    EXPECT_EQ(ItemInTable(*L.s, L.s->partsContoursList, {}, 0, c.profileFlag), c.result);
    EXPECT_EQ(L.s->overlapedSheetPatternIndex[0], c.crossing);
    EXPECT_EQ(L.s->outOfSheetPatternIndex[0], c.outside);
}

// The cases take the sheet as 1000 by 500 with an inset of 10. A left side exactly at 10 still
// counts as inside; a right side at 995 passes 990 and is crossing; a part starting at 1100 is
// outside. The two cases with the same rectangle from (0, 20) differ only in the profile flag: x =
// 0 is accepted with it and crossing without it. Even with the flag, 1001 is beyond the border.
INSTANTIATE_TEST_SUITE_P(
    SetTransforms, Placement,
    ::testing::Values(PlacementCase{"TouchingInside", {10, 20}, {900, 400}, false, true, false, false},
                      PlacementCase{"OnePointOut", {10, 10}, {995, 480}, false, false, true, false},
                      PlacementCase{"AllOut", {1100, 100}, {1200, 200}, false, false, false, true},
                      PlacementCase{"ProfileReachesBorder", {0, 20}, {900, 400}, true, true, false, false},
                      PlacementCase{"EdgeDistanceWithoutProfile", {0, 20}, {900, 400}, false, false, true, false},
                      PlacementCase{"ProfileBeyondBorder", {0, 0}, {1001, 500}, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetTransforms, IrregularSheetFlag)
{
    LayoutSession L;
    // A closed 100 by 100 outline, its first point repeated at the end. The second part spans x
    // from 90 to 120 and so straddles the side at x = 100.
    const TockePatternsLayouts sheet{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    L.Place({Rect(10, 10, 20, 20)});
    L.Place({Rect(90, 10, 120, 20)});
    L.Prepare();
    // Set beforehand so that the next call must clear it for a part that lies inside.
    L.s->overlapedSheetPatternIndex[0] = true;
    EXPECT_TRUE(ItemInTable(*L.s, L.s->partsContoursList, sheet, 0, false));
    EXPECT_FALSE(L.s->overlapedSheetPatternIndex[0]);
    EXPECT_FALSE(ItemInTable(*L.s, L.s->partsContoursList, sheet, 1, false));
    EXPECT_TRUE(L.s->overlapedSheetPatternIndex[1]);
    // Here outOfSheetPatternIndex acts as an input. The geometry of part 1 is unchanged and the
    // result stays false, but with this flag set the crossing flag is cleared instead of set.
    L.s->outOfSheetPatternIndex[1] = true;
    EXPECT_FALSE(ItemInTable(*L.s, L.s->partsContoursList, sheet, 1, false));
    EXPECT_FALSE(L.s->overlapedSheetPatternIndex[1]) << "a part out of the sheet is not marked as crossing";
}

TEST(SetTransforms, InsideSheetButIntersectingItsEdge)
{
    // Both conditions are needed for true. Part 0 has its centre at x = 27.5 and its left side at
    // 5, short of the inset edge at 10. Part 1 fails because it crosses nothing, part 2 because
    // its centre is at x = -75.
    LayoutSession L;
    L.s->edgeDistance = 10;
    L.Place({Rect(5, 100, 50, 200)});    // centre inside, crosses the inset edge
    L.Place({Rect(20, 100, 50, 200)});   // wholly inside the usable sheet
    L.Place({Rect(-100, 100, -50, 200)}); // centre outside the sheet
    L.Prepare();
    EXPECT_TRUE(ItemInsideSheetButIntersectItsEdge(*L.s, 0));
    EXPECT_TRUE(L.s->overlapedSheetPatternIndex[0]);
    EXPECT_FALSE(ItemInsideSheetButIntersectItsEdge(*L.s, 1));
    // Starts as true to show that a refused part gets its crossing flag cleared, not just left
    // alone.
    L.s->overlapedSheetPatternIndex[2] = true;
    EXPECT_FALSE(ItemInsideSheetButIntersectItsEdge(*L.s, 2));
    EXPECT_FALSE(L.s->overlapedSheetPatternIndex[2]);
}

TEST(SetTransforms, OutOfTableByRectangleCorners)
{
    LayoutSession L;
    L.s->edgeDistance = 10;
    L.Place({Rect(20, 20, 50, 50)});
    L.Place({Rect(5, 20, 50, 50)});
    L.Prepare();
    EXPECT_FALSE(ItemOutOfTable(*L.s, {}, 0, 0));
    EXPECT_TRUE(ItemOutOfTable(*L.s, {}, 1, 0));
    // A negative index means no part and gives false instead of reading the set.
    EXPECT_FALSE(ItemOutOfTable(*L.s, {}, -1, 0));
}

// The same rectangle is judged by both beam checks; outOfTableProfiles5 is the answer of
// BeamOutOfTablePROFILES when its last argument is 5.
struct BeamCase {
    const char* name;
    TTocka lo, hi;
    bool outOfTable, outOfTableProfiles5;
};
class Beam : public ::testing::TestWithParam<BeamCase> {};

TEST_P(Beam, Margins)
{
    const BeamCase& c = GetParam();
    LayoutSession L;
    L.Place({Rect(c.lo.X, c.lo.Y, c.hi.X, c.hi.Y)});
    L.Prepare();
    EXPECT_EQ(BeamOutOfTable(*L.s, {}, 0, 0), c.outOfTable);
    EXPECT_EQ(BeamOutOfTablePROFILES(*L.s, {}, 0, 5), c.outOfTableProfiles5);
}

// The cases bracket the tolerances on each side. An overhang of 3.9 to the left, below or above
// passes both checks, and 4.5 to the left fails both. At 4.5 below, the checks part:
// BeamOutOfTable reports the beam as out, while the profile check with 5 still accepts it. The
// right side gets no such slack, since 1000.5 is already out.
INSTANTIATE_TEST_SUITE_P(SetTransforms, Beam,
                         ::testing::Values(BeamCase{"Inside", {0, 0}, {900, 400}, false, false},
                                           BeamCase{"FourLeftBelowAbove", {-3.9, -3.9}, {900, 503.9}, false, false},
                                           BeamCase{"BeyondLeft", {-4.5, 0}, {900, 400}, true, true},
                                           BeamCase{"FourAndAHalfBelow", {0, -4.5}, {900, 400}, true, false},
                                           BeamCase{"BeyondRight", {0, 0}, {1000.5, 400}, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The Y argument is subtracted: (90, 190) moved by 10 and 5 becomes (100, 185). Part set and
// kerf-check set are moved by separate calls, as a caller has to keep them together, and each call
// moves only the centre that belongs to its set.
TEST(SetTransforms, TranslationMovesPointsAndCompanionOnce)
{
    CompanionSession L;
    const TTocka c0 = L.s->centerPartsRotation[0], k0 = L.s->centerPartsRotationKERF[0];
    PatternTranslation(*L.s, L.s->partsContoursList, 0, 10, 5);
    PatternTranslation(*L.s, L.s->PartsContoursListKERF_CHECK, 0, 10, 5);
    EXPECT_EQ(L.Pt(L.s->partsContoursList), (TTocka{100, 185}));
    EXPECT_EQ(L.Pt(L.s->partsContoursList, 1), (TTocka{105, 190}));
    EXPECT_EQ(L.Pt(L.s->PartsContoursListKERF_CHECK), (TTocka{100, 185}));
    EXPECT_EQ(L.s->centerPartsRotation[0], (TTocka{c0.X + 10, c0.Y - 5})) << "moved once, not twice";
    EXPECT_EQ(L.s->centerPartsRotationKERF[0], (TTocka{k0.X + 10, k0.Y - 5}));
    // The fill belongs to the part set, so the call for the kerf-check set must not move it again;
    // a second move would put P1 at (110, 180).
    EXPECT_EQ(L.Tri().P1, (TTocka{100, 185}));
    EXPECT_EQ(L.Tri().P3, (TTocka{120, 205}));
    // Index -1 and index 3, past the single part, must simply return; these two calls have no
    // expectations of their own.
    PatternTranslation(*L.s, L.s->partsContoursList, -1, 10, 5);
    PatternTranslation(*L.s, L.s->partsContoursList, 3, 10, 5);
}

// PatternTranslationCenter takes the place where the centre should end up, not a distance. The
// shift is target minus current centre, so passing the current centre leaves the part where it is.
TEST(SetTransforms, TranslationCenterOwnCentreAndPark)
{
    CompanionSession L;
    ASSERT_EQ(L.s->centerPartsRotation[0], (TTocka{100, 200}));
    PatternTranslationCenter(*L.s, L.s->partsContoursList, L.s->centerPartsRotation, 0, 100, 200);
    EXPECT_EQ(L.Pt(L.s->partsContoursList), (TTocka{90, 190})) << "own centre: only the rounding";

    // The expected shifts of 29900 and 29800 follow from the centre (100, 200) going to (30000,
    // 30000). Both sets are parked, each with its own centre table.
    PatternTranslationCenter(*L.s, L.s->partsContoursList, L.s->centerPartsRotation, 0, ParkX, ParkY);
    PatternTranslationCenter(*L.s, L.s->PartsContoursListKERF_CHECK, L.s->centerPartsRotationKERF, 0, ParkX, ParkY);
    EXPECT_EQ(L.Pt(L.s->partsContoursList), (TTocka{90 + 29900, 190 + 29800}));
    EXPECT_EQ(L.Pt(L.s->PartsContoursListKERF_CHECK), (TTocka{90 + 29900, 190 + 29800}));
    EXPECT_EQ(L.s->centerPartsRotation[0], (TTocka{ParkX, ParkY}));
    EXPECT_EQ(L.s->centerPartsRotationKERF[0], (TTocka{ParkX, ParkY}));
    EXPECT_EQ(L.Tri().P1, (TTocka{90 + 29900, 190 + 29800})) << "fills moved once";
    // Vertex and tool-path contours also follow just one of the two calls. Moved by both, this
    // corner would have X = 59890 instead of 29990.
    EXPECT_EQ((*L.s->vertexPartsList[0][0])[0], (TTocka{90 + 29900, 190 + 29800}));
    EXPECT_EQ((*L.s->partsContoursListToolPathsKerf[0][0])[0], (TTocka{89 + 29900, 189 + 29800}));
}

// A triangle with one NaN corner is skipped whole by all three transforms, so its valid corners
// stay too. The three shifts do not cancel out: if P1 followed them, it would end at (-97, -199)
// instead of (1, 1).
TEST(SetTransforms, NaNCornersStay)
{
    CompanionSession L;
    L.s->partsContoursListColor[0][0].push_back(TTriangle{{1, 1}, {NaN, 2}, {3, 3}});
    PatternTranslation(*L.s, L.s->partsContoursList, 0, 10, 5);
    PatternTranslationCenter(*L.s, L.s->partsContoursList, L.s->centerPartsRotation, 0, 0, 0);
    // PatternTranslationArrows has no part argument; it moves the part that CurrIndex selects.
    L.s->CurrIndex = 0;
    PatternTranslationArrows(*L.s, L.s->partsContoursList, false, 2, 0, true);
    const TTriangle& t = L.s->partsContoursListColor[0][0][1];
    EXPECT_EQ(t.P1, (TTocka{1, 1}));
    EXPECT_EQ(t.P3, (TTocka{3, 3}));
}

// The last argument decides only whether the fills move along. Points, vertex contours and the
// centre move either way.
TEST(SetTransforms, ArrowsWithAndWithoutFills)
{
    CompanionSession L;
    L.s->CurrIndex = 0;
    PatternTranslationArrows(*L.s, L.s->partsContoursList, false, 0, -2, false);
    PatternTranslationArrows(*L.s, L.s->PartsContoursListKERF_CHECK, false, 0, -2, false);
    EXPECT_EQ(L.Pt(L.s->partsContoursList), (TTocka{90, 192})) << "Ctrl+Up: Y grows by 2";
    EXPECT_EQ(L.Pt(L.s->PartsContoursListKERF_CHECK), (TTocka{90, 192}));
    EXPECT_EQ(L.Tri().P1, (TTocka{90, 190})) << "without fills the fills stay";
    EXPECT_EQ((*L.s->vertexPartsList[0][0])[0], (TTocka{90, 192}));
    EXPECT_EQ(L.s->centerPartsRotation[0], (TTocka{100, 202}));
    PatternTranslationArrows(*L.s, L.s->partsContoursList, false, 2, 0, true);
    // Only X has changed: the fill missed the earlier step of 2 in Y and stays that much behind
    // the part, because a later call with fills does not catch up.
    EXPECT_EQ(L.Tri().P1, (TTocka{92, 190}));
    // With nothing selected the call does nothing, so the fill keeps its place.
    L.s->CurrIndex = -1;
    PatternTranslationArrows(*L.s, L.s->partsContoursList, false, 2, 0, true);
    EXPECT_EQ(L.Tri().P1, (TTocka{92, 190}));
}

TEST(SetTransforms, SubitemsAndMarkers)
{
    // One contour for each rule: the outline, an ordinary inner contour, a two-point line and a
    // three-point contour.
    CompanionSession L({Rect(0, 0, 100, 100), Rect(10, 10, 20, 20), Contour({{30, 30}, {40, 40}}),
                        Contour({{50, 50}, {60, 50}, {60, 60}})});
    PatternTranslationArrowsSubitems(L.s->partsContoursList, 0, 1, 1, 0);
    EXPECT_EQ(L.Pt(L.s->partsContoursList, 0), (TTocka{0, 0})) << "contour 0 never moves";
    EXPECT_EQ(L.Pt(L.s->partsContoursList, 1), (TTocka{11, 9}));
    EXPECT_EQ(L.Pt(L.s->partsContoursList, 2), (TTocka{30, 30})) << "two points stay";
    EXPECT_EQ(L.Pt(L.s->partsContoursList, 3), (TTocka{51, 49}));

    // Both the two-point line and the three-point contour are flagged, so the point count alone
    // explains why only one of them moves.
    L.s->partsContoursListMarkerExportDXF[0][2] = true;
    L.s->partsContoursListMarkerExportDXF[0][3] = true;
    PatternTranslationMarker(*L.s, L.s->partsContoursList, 0, 1, 1);
    EXPECT_EQ(L.Pt(L.s->partsContoursList, 1), (TTocka{11, 9})) << "not a marker";
    EXPECT_EQ(L.Pt(L.s->partsContoursList, 2), (TTocka{30, 30})) << "a two-point marker line stays";
    // The sum of both moves: X goes from 50 to 51 to 52, Y from 50 to 49 to 48.
    EXPECT_EQ(L.Pt(L.s->partsContoursList, 3), (TTocka{52, 48})) << "a three-point marker moves";

    // A part with nothing but its outline has no subitems to move.
    LayoutSession single;
    single.Place({Rect(0, 0, 10, 10)});
    PatternTranslationArrowsSubitems(single.s->partsContoursList, 0, 5, 5, 0);
    EXPECT_EQ((*single.s->partsContoursList[0][0])[0], (TTocka{0, 0}));
}

TEST(SetTransforms, TwoHalfTurnsRestoreBothSets)
{
    CompanionSession L({Rect(0, 0, 40, 10), Rect(5, 2, 10, 8)});
    // The kerf-check contour differs from the part contour (as a kerf offset would).
    L.s->PartsContoursListKERF_CHECK = {{Rect(-1, -1, 41, 11), Rect(6, 3, 9, 7)}};
    // The kerf-check set was replaced after the session was prepared, so its rotation centre has
    // to be found again before the set is turned.
    NadjiSredisteRotacijeKERF(*L.s, L.s->PartsContoursListKERF_CHECK, 0);
    // The copies must be deep. The sets hold their contours by pointer, so a plain copy would turn
    // along with the originals and the comparison below would always succeed.
    const PartsContoursList parts = DeepCopyParts(L.s->partsContoursList);
    const PartsContoursList kerf = DeepCopyParts(L.s->PartsContoursListKERF_CHECK);
    L.s->partsContoursListColor = {{{TTriangle{{0, 0}, {40, 0}, {40, 10}}}}};
    // Each turn rotates both sets, each about its own centre. About (20, 5) a half turn takes (0,
    // 0) to (40, 10), and the second one brings it back up to rounding.
    for (int turn = 0; turn < 2; ++turn) {
        PatternRotationNT(*L.s, L.s->partsContoursList, L.s->centerPartsRotation, 0, 180, 0);
        PatternRotationNT(*L.s, L.s->PartsContoursListKERF_CHECK, L.s->centerPartsRotationKERF, 0, 180, 0);
        if (turn == 0) {
            EXPECT_NEAR(L.Pt(L.s->partsContoursList).X, 40, 1e-9);
            EXPECT_NEAR(L.Pt(L.s->partsContoursList).Y, 10, 1e-9);
            EXPECT_NEAR(L.Tri().P1.X, 40, 1e-9);
            // Checked after both rotation calls, so 360 here would mean that the kerf-check call
            // had added its angle as well.
            EXPECT_DOUBLE_EQ(L.s->rotationAngleIndex[0], 180) << "accumulated once per part turn";
        }
    }
    for (const auto* pair : {&parts, &kerf}) {
        const PartsContoursList& now = pair == &parts ? L.s->partsContoursList : L.s->PartsContoursListKERF_CHECK;
        for (size_t c = 0; c < now[0].size(); ++c)
            for (int i = 0; i < now[0][c]->Count(); ++i) {
                EXPECT_NEAR((*now[0][c])[i].X, (*(*pair)[0][c])[i].X, 1e-9);
                EXPECT_NEAR((*now[0][c])[i].Y, (*(*pair)[0][c])[i].Y, 1e-9);
            }
    }
    EXPECT_NEAR(L.Tri().P1.X, 0, 1e-9);
    EXPECT_DOUBLE_EQ(L.s->rotationAngleIndex[0], 360);
    // The angle kept for the DXF runs the opposite way to rotationAngleIndex.
    EXPECT_DOUBLE_EQ(L.s->partsContoursListDXFParams[0].rotationAngle, -360);
    EXPECT_EQ(L.s->RotationPrevIndex, 0);
}

TEST(SetTransforms, RotationIsClockwiseOnScreen)
{
    CompanionSession L({Rect(0, 0, 20, 20)});
    // (20, 10) relative to the centre (10, 10) is to the right; a clockwise quarter turn
    // with Y up takes it below the centre.
    L.s->partsContoursList = {{Contour({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {20, 10}})}};
    // Turns about (10, 10), found for the square before the contour was replaced. The extra point
    // tells the directions apart: a counter-clockwise turn would take it to (10, 20).
    PatternRotationNT(*L.s, L.s->partsContoursList, L.s->centerPartsRotation, 0, 90, 0);
    const TTocka q = (*L.s->partsContoursList[0][0])[4];
    EXPECT_NEAR(q.X, 10, 1e-9);
    EXPECT_NEAR(q.Y, 0, 1e-9);
}

TEST(SetTransforms, PartIndicesBeyondTheTablesAreRefused)
{
    // A set longer than the 2000-entry per-part tables: its part 2000 has no table entries,
    // so every transform leaves it alone instead of writing past the tables.
    LayoutSession L;
    // Adds MAX_PARTS + 1 parts, so index MAX_PARTS is valid in the set but one past the end of the
    // per-part tables. A check against the set's size alone would let it through.
    for (int i = 0; i <= MAX_PARTS; ++i)
        L.s->partsContoursList.push_back({Rect(0, 0, 10, 10)});
    L.s->PartsContoursListKERF_CHECK = DeepCopyParts(L.s->partsContoursList);
    // Gives the fill list an entry for every part, so the refusal cannot come from a fill list
    // that is too short.
    L.s->partsContoursListColor.resize(L.s->partsContoursList.size());
    TcenterPartsRotation centres{};
    const int p = MAX_PARTS;
    PatternTranslation(*L.s, L.s->partsContoursList, p, 5, 5);
    PatternTranslationCenter(*L.s, L.s->partsContoursList, L.s->centerPartsRotation, p, 100, 100);
    PatternRotationNT(*L.s, L.s->partsContoursList, centres, p, 90, 0);
    PatternTranslationMarker(*L.s, L.s->partsContoursList, p, 5, 5);
    PatternTranslationArrowsSubitems(L.s->partsContoursList, p, 5, 5, 0);
    L.s->CurrIndex = p;
    PatternTranslationArrows(*L.s, L.s->partsContoursList, false, 5, 5, true);
    EXPECT_FALSE(ItemInTable(*L.s, L.s->partsContoursList, {}, p, false));
    // One look at the end covers all the transforms above; a single shift by 5 and 5 would already
    // have put this corner at (15, -5).
    EXPECT_EQ((*L.s->partsContoursList[static_cast<size_t>(p)][0])[1], (TTocka{10, 0}));
}
