// Draw lists sent through the recording painter: state before each primitive, items
// drawn in the colour that is current, stipple around one item, texts at their positions.
#include "view/BitmapFont.h"
#include "view/DrawList.h"
#include "view/RecordingPainter.h"

#include <gtest/gtest.h>

TEST(DrawList, ItemsCarryTheirStateAndKeepTheCurrentColourWhenAsked)
{
    TDrawList list;
    list.Begin(TPrimitive::LineStrip, TDrawColour{0.9, 0.8, 0.2}, 3.0);
    list.Vertex(0, 0);
    list.Vertex(10, 0);
    // With setsColour false, the 0.1 passed here is not applied: the painter stays on the first
    // strip's colour, so green is expected as 0.8. Begin returns the new item by reference, which
    // lets its stipple be set after it is opened.
    TDrawItem& dashed = list.Begin(TPrimitive::Lines, TDrawColour{0.1, 0.1, 0.1}, 1.0, /*setsColour=*/false);
    dashed.stipplePattern = 0x1C47;
    list.Vertex(0, 0);
    list.Vertex(0, -5);
    list.Text(4, -2, "7.", TDrawColour{0.9, 0.9, 0.9});
    list.Begin(TPrimitive::LineStrip, TDrawColour{}, 1.0);
    list.Vertex(1, 1);
    list.EndAtLeast(2); // a one-vertex strip draws nothing and is dropped

    TRecordingPainter p;
    SendDrawList(list, p);
    ASSERT_EQ(p.primitives.size(), 2u);
    EXPECT_EQ(p.primitives[0].width, 3.0);
    EXPECT_EQ(p.primitives[0].colour.g, 0.8);
    EXPECT_EQ(p.primitives[0].stipplePattern, 0);
    EXPECT_EQ(p.primitives[1].colour.g, 0.8) << "drawn in the colour current before it";
    EXPECT_EQ(p.primitives[1].width, 1.0);
    EXPECT_EQ(p.primitives[1].stipplePattern, 0x1C47);
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0].text, "7.");
    EXPECT_EQ(p.texts[0].x, 4.0);
    EXPECT_EQ(p.texts[0].y, -2.0);
    EXPECT_EQ(p.texts[0].colour.r, 0.9);
    // Dropping the one-vertex strip removes the item but not its vertex: 2 + 2 + 1 = 5 stay in the
    // list, although only two primitives reach the painter.
    EXPECT_EQ(list.vertices.size(), 5u);
}

TEST(RecordingPainter, CountsWithoutKeepingVertices)
{
    TRecordingPainter p(/*keepVertices=*/false);
    const TVertex2 v[3] = {{0, 0}, {1, 1}, {2, 2}};
    p.Draw(TPrimitive::LineStrip, v, 3);
    p.PrintText(std::string()); // an empty text is no text
    // One call with three vertices counts as one draw and three vertices, even though nothing is
    // stored.
    EXPECT_EQ(p.DrawCalls(), 1u);
    EXPECT_EQ(p.VerticesSent(), 3u);
    EXPECT_TRUE(p.primitives.empty());
    EXPECT_TRUE(p.texts.empty());
}

TEST(BitmapFont, OnlyCharactersWithAGlyphCallAList)
{
    EXPECT_EQ(FontListCodes("12."), "12.");
    EXPECT_EQ(FontListCodes("ab"), "ab");
    // The accented letter is the two UTF-8 bytes C3 and A9, each of them dropped; the tab is code
    // 9. 7F is 127, the highest code that is kept.
    EXPECT_EQ(FontListCodes("X\xC3\xA9Y\tZ\x7F"), "XYZ\x7F") << "codes above 127 and below 32 draw nothing";
    EXPECT_EQ(FontListCodes(std::string()), "");
}

TEST(DrawList3D, JoinedPiecesGoOutAsOnePrimitiveAndTextsAtTheirRasterPoints)
{
    TDrawList3D list;
    const TDrawColour grey{0.7, 0.7, 0.7};
    // Primitive, colour and width are the same each time, so the second and third Join extend the
    // first item: 3 x 2 = 6 vertices in one primitive.
    for (int i = 0; i < 3; ++i) {
        list.Join(TPrimitive::Lines, grey, 1.0);
        list.Vertex(i, 0, 0);
        list.Vertex(i, 0, 10);
    }
    list.Join(TPrimitive::Lines, TDrawColour{0, 0, 0}, 1.0); // another colour: a new item
    list.Vertex(0, 0, 0);
    list.Vertex(0, 1, 0);
    list.Text(1, 2, 3, "35", TDrawColour{0.35, 0.9, 0.5});
    // One vertex is short of the two asked for, so this strip is dropped and only the grey and the
    // black item are counted.
    list.Begin(TPrimitive::LineStrip, grey, 2.0);
    list.Vertex(5, 5, 5);
    list.EndAtLeast(2);

    TRecordingPainter p;
    SendDrawList3D(list, p);
    ASSERT_EQ(p.primitives3D.size(), 2u);
    EXPECT_EQ(p.primitives3D[0].vertices.size(), 6u);
    EXPECT_EQ(p.primitives3D[1].colour.g, 0.0);
    ASSERT_EQ(p.texts3D.size(), 1u);
    EXPECT_EQ(p.texts3D[0].text, "35");
    EXPECT_EQ(p.texts3D[0].at.z, 3.0);
    EXPECT_EQ(p.texts3D[0].colour.g, 0.9);
}
