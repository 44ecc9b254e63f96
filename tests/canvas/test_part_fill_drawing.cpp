// The fill builders: colour rules in order, corner order and NaN corners, the white print
// picture and the states in which nested fills are not drawn, checked through the recording
// painter.
#include "canvas/PartFillDrawing.h"

#include "CanvasTestUtil.h"
#include "geometry/PartFill.h"

#include <gtest/gtest.h>

#include <limits>

using namespace canvas_test;

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Holds one placed square with a square hole, contours 0 and 1. The colour table is filled once,
// in the constructor, so flags that a test changes later act on a table that is already full.
// Loose and Nested run one builder each and play its draw list into a recorder.
struct FillFixture : TSessionFixture {
    TCanvasColours colours;
    FillFixture()
    {
        mirror.chbxEnableColor = true;
        s->enablePartsColor = true;
        Add({Rect(100, 100, 200, 200), Rect(140, 140, 160, 160)}, true);
        // The nested builder reads the cutting order, so the part has to be entered there to be
        // drawn.
        s->cuttOrderIndex = {0};
        FillNestedPartsWithColor(*s);
    }
    // List and painter are new for each call, so batches from an earlier call in the same test are
    // not counted again.
    TRecordingPainter Loose(bool inColour)
    {
        TDrawList l;
        DrawNotNestedPartsFill(*s, inColour, colours, l);
        TRecordingPainter p;
        SendDrawList(l, p);
        return p;
    }
    TRecordingPainter Nested(bool inColour)
    {
        TDrawList l;
        DrawNestedPartsFill(*s, inColour, l);
        TRecordingPainter p;
        SendDrawList(l, p);
        return p;
    }
};

struct ColourCase {
    const char* name;
    bool nested;
    std::string tool;
    bool outOfSheet, inColour;
    TDrawColour outer, hole;
};
class FillColours : public ::testing::TestWithParam<ColourCase> {};
} // namespace

// The hole is not cut out of the outer fill: the outer batch covers the full square with two
// triangles, and the hole follows as a second batch in its own colour. Their order therefore
// matters.
TEST_P(FillColours, RulesInOrder)
{
    const ColourCase& c = GetParam();
    FillFixture F;
    F.s->CurrFunction = c.tool;
    F.s->outOfSheetPatternIndex[0] = c.outOfSheet;
    // Lets the loose builder accept the part; the nested cases draw it with the same setting.
    F.s->nestedItemsNF[0] = false;
    TRecordingPainter p = c.nested ? F.Nested(c.inColour) : F.Loose(c.inColour);
    const auto tris = p.Of(TPrimitive::Triangles);
    ASSERT_EQ(tris.size(), 2u) << "one batch per contour";
    EXPECT_EQ(tris[0]->vertices.size(), 6u) << "square: two triangles";
    EXPECT_TRUE(SameColour(tris[0]->colour, c.outer.r, c.outer.g, c.outer.b)) << "outer";
    EXPECT_TRUE(SameColour(tris[1]->colour, c.hole.r, c.hole.g, c.hole.b)) << "hole";
    EXPECT_EQ(tris[0]->width, 2.0);
}

// Being out of the sheet or having the Select tool changes the outer colour and leaves the hole
// colour alone. Without colour both become white.
INSTANTIATE_TEST_SUITE_P(
    PartFillDrawing, FillColours,
    ::testing::Values(
        ColourCase{"Loose", false, "Move", false, true, {0.5, 0.9, 0.7}, {0.1, 0.1, 0.2}},
        ColourCase{"LooseOutOfSheet", false, "Move", true, true, {0.8, 0.3, 0.2}, {0.1, 0.1, 0.2}},
        ColourCase{"LoosePrint", false, "Print", false, false, {1, 1, 1}, {1, 1, 1}},
        ColourCase{"Nested", true, "Move", false, true, {0, 0.2, 0.4}, {0.05, 0.05, 0.15}},
        ColourCase{"NestedSelect", true, "Select", false, true, {0, 0.3, 0.5}, {0.05, 0.05, 0.15}},
        ColourCase{"NestedPrint", true, "Print", false, false, {1, 1, 1}, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartFillDrawing, CornersP3P2P1AsViewVerticesAndNaNSkipped)
{
    FillFixture F;
    // Replaces the table with one contour of two triangles, hence a single batch. Corners go out
    // as P3, P2, P1 with Y negated, so the first triangle gives (5, -6), (3, -4), (1, -2). The
    // second loses its NaN corner and gives two vertices, five in all.
    F.s->partsContoursListColor[0] = {{TTriangle{{1, 2}, {3, 4}, {5, 6}}, TTriangle{{7, 8}, {NaN, 9}, {10, 11}}}};
    TRecordingPainter p = F.Nested(true);
    const auto tris = p.Of(TPrimitive::Triangles);
    ASSERT_EQ(tris.size(), 1u);
    const auto& v = tris[0]->vertices;
    ASSERT_EQ(v.size(), 5u) << "the NaN corner is not sent";
    EXPECT_EQ(v[0].x, 5);
    EXPECT_EQ(v[0].y, -6);
    EXPECT_EQ(v[1].x, 3);
    EXPECT_EQ(v[2].x, 1);
    EXPECT_EQ(v[2].y, -2);
    EXPECT_EQ(v[3].x, 10);
    EXPECT_EQ(v[4].x, 7);
}

// A drag hides the fills unless a nesting run has started since the mouse press. That flag is
// still set when the selection is made, so a selection hides them regardless of it.
TEST(PartFillDrawing, NestedFillsHiddenWhileDraggingOrSelecting)
{
    FillFixture F;
    EXPECT_EQ(F.Nested(true).Of(TPrimitive::Triangles).size(), 2u);
    F.s->mouseMovePressed = true;
    EXPECT_TRUE(F.Nested(true).Of(TPrimitive::Triangles).empty()) << "drag in progress";
    F.s->nestingStartedSinceMousePress = true;
    EXPECT_EQ(F.Nested(true).Of(TPrimitive::Triangles).size(), 2u) << "a run started since the press";
    F.s->mouseMovePressed = false;
    F.s->selectedPartsList = {0};
    EXPECT_TRUE(F.Nested(true).Of(TPrimitive::Triangles).empty()) << "rectangle selection";
}

// The steps build on each other: each condition is undone before the next one is tried, except the
// nested flag and the marker flag, which stay set.
TEST(PartFillDrawing, SkippedParts)
{
    FillFixture F;
    F.s->enablePartsColor = false;
    EXPECT_TRUE(F.Nested(true).Of(TPrimitive::Triangles).empty()) << "option off, table full";
    EXPECT_TRUE(F.Loose(true).Of(TPrimitive::Triangles).empty());
    F.s->enablePartsColor = true;
    F.s->nestedItemsNF[0] = true;
    EXPECT_TRUE(F.Loose(true).Of(TPrimitive::Triangles).empty()) << "a nested part is not loose";
    F.s->currTableID = 3;
    EXPECT_TRUE(F.Nested(true).Of(TPrimitive::Triangles).empty()) << "another sheet";
    F.s->currTableID = 0;
    F.s->deletedPatternIndex[0] = 0;
    EXPECT_TRUE(F.Nested(true).Of(TPrimitive::Triangles).empty()) << "deleted";
    F.s->deletedPatternIndex[0] = -1;
    F.s->partsContoursListMarkerExportDXF[0][1] = true;
    EXPECT_EQ(F.Nested(true).Of(TPrimitive::Triangles).size(), 1u) << "marker contour skipped";
    // The count stays at 1 because contour 1 is still flagged as a marker. The entries 5000 and -3
    // must be passed over without being used as an index.
    F.s->cuttOrderIndex = {0, 5000, -3};
    EXPECT_EQ(F.Nested(true).Of(TPrimitive::Triangles).size(), 1u) << "invalid cutting-order entries skipped";
}
