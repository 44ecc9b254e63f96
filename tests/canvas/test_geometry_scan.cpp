// The geometry check of the browsed part: the crossing search, its marks, beeps, the
// corrupted-geometry caption and the browse buttons; and the debug test views.
#include "canvas/DebugViews.h"
#include "canvas/GeometryScan.h"
#include "platform/MessageReporter.h"
#include "view/DrawList.h"

#include "CanvasTestUtil.h"

#include <gtest/gtest.h>

using namespace canvas_test;

namespace {

// The first side follows y = x and the third runs from (90, 10) to (10, 90), where x + y = 100, so
// they cross at (50, 50). The two short sides cross nothing, which leaves one known crossing to
// search for. The first point is repeated to close the contour, which makes five points.
PContour BowTie()
{
    auto c = NewContour();
    for (TTocka t : {TTocka{0, 0}, {100, 100}, {90, 10}, {10, 90}, {0, 0}}) c->Add(t.X, t.Y);
    return c;
}

// Stands in for the window around a scan: each hook writes to a field that the tests read
// afterwards. The lambdas capture this and the session holds the address of reporter, so a copy of
// the fixture would still report to the first object. Use it in place, as the tests do.
struct TScanFixture : TSessionFixture {
    int beeps = 0;
    std::string caption;
    int browseCalls = 0;
    bool next = false, prev = false;
    TRecordingReporter reporter;
    TGeometryScanHooks hooks;
    TScanFixture()
    {
        s->reporter = &reporter;
        hooks.beep = [this] { ++beeps; };
        hooks.caption = [this] { return caption; };
        hooks.setCaption = [this](const std::string& t) { caption = t; };
        hooks.enableBrowse = [this](bool n, bool p) {
            // The count tells a scan that did not touch the browse buttons from one that disabled
            // both, since next and prev are false in either case.
            ++browseCalls;
            next = n;
            prev = p;
        };
    }
    // Draws part p from what the last scan left in the session; it does not search itself. The
    // list is new on each call, so primitives of an earlier drawing do not add up.
    TRecordingPainter Draw(int p)
    {
        TDrawList list;
        BuildSelfIntersectionScan(*s, p, TCanvasColours{}, list);
        TRecordingPainter rec;
        SendDrawList(list, rec);
        return rec;
    }
};

TEST(GeometryScan, BowTieIsMarkedAndListedOnce)
{
    TScanFixture f;
    f.Add({BowTie()});
    f.Add({Rect(200, 0, 300, 100)});
    EXPECT_TRUE(ScanPartsSelfIntersection(*f.s, 0, true, f.hooks));
    EXPECT_NEAR(f.s->tockeIntersectCheck[0].X, 50.0, 1e-9);
    EXPECT_NEAR(f.s->tockeIntersectCheck[0].Y, 50.0, 1e-9);
    // One crossing makes two beeps.
    EXPECT_EQ(f.beeps, 2);
    // The caption shows part numbers counted from 1, so index 0 appears as 1. Each entry carries
    // its own leading space and trailing comma and space.
    EXPECT_EQ(f.caption, " 1, ");
    EXPECT_TRUE(f.next);
    EXPECT_FALSE(f.prev);
    // Every scan in the tool searches again and beeps again, but lists the part once.
    ScanPartsSelfIntersection(*f.s, 0, true, f.hooks);
    EXPECT_EQ(f.beeps, 4);
    EXPECT_EQ(f.caption, " 1, ");

    const TRecordingPainter rec = f.Draw(0);
    // The part (width 3, focused colour), three circles, then the cross of 500.
    ASSERT_GE(rec.primitives.size(), 5u);
    EXPECT_EQ(rec.primitives[0].width, 3.0);
    EXPECT_TRUE(SameColour(rec.primitives[0].colour, 0.5, 0.9, 0.7));
    const auto circles = rec.Of(TPrimitive::LineStrip);
    // Four strips are the part's outline followed by the three circles, which is why the loop
    // starts at 1. Their radii shrink from 100 over 50 to 10.
    ASSERT_EQ(circles.size(), 4u);
    for (size_t k = 1; k < 4; ++k) {
        const double radius = k == 1 ? 100.0 : k == 2 ? 50.0 : 10.0;
        // The crossing at (50, 50) is drawn at (50, -50), so the distance is taken with y + 50.
        for (const TVertex2& v : circles[k]->vertices)
            EXPECT_NEAR(std::hypot(v.x - 50.0, v.y + 50.0), radius, 1e-6);
    }
    const auto cross = rec.Of(TPrimitive::Lines);
    ASSERT_EQ(cross.size(), 1u);
    EXPECT_TRUE(SameColour(cross[0]->colour, 0.8, 0.3, 0.3));
    // Eight vertices are four separate segments. They reach 500 from the drawn crossing: 50 + 500
    // = 550 for x, and -50 + 500 = 450 for y.
    ASSERT_EQ(cross[0]->vertices.size(), 8u);
    EXPECT_NEAR(cross[0]->vertices[1].x, 550.0, 1e-9);
    EXPECT_NEAR(cross[0]->vertices[7].y, 450.0, 1e-9);
}

TEST(GeometryScan, CleanPartIsCheckedWithoutMarks)
{
    TScanFixture f;
    f.Add({Rect(0, 0, 100, 100)});
    f.Add({Rect(200, 0, 300, 100)});
    EXPECT_FALSE(ScanPartsSelfIntersection(*f.s, 1, true, f.hooks));
    // After a check that finds no crossing the part's slot holds this far-off point. The drawing
    // must not take it for a crossing, hence the empty list of line segments at the end.
    EXPECT_EQ(f.s->tockeIntersectCheck[1], (TTocka{1000000, 1000000}));
    EXPECT_EQ(f.beeps, 0);
    EXPECT_TRUE(f.caption.empty());
    // The last part leaves next disabled.
    EXPECT_FALSE(f.next);
    EXPECT_TRUE(f.prev);
    EXPECT_TRUE(f.Draw(1).Of(TPrimitive::Lines).empty());
}

TEST(GeometryScan, CheckOffOnlyDrawsAndResets)
{
    TScanFixture f;
    f.Add({BowTie()});
    // A leftover crossing is planted so that the reset can be seen. With the check off the scan
    // must wipe it, or the drawing would mark a crossing nobody searched for.
    f.s->tockeIntersectCheck[0] = TTocka{3, 4};
    EXPECT_FALSE(ScanPartsSelfIntersection(*f.s, 0, false, f.hooks));
    EXPECT_EQ(f.s->tockeIntersectCheck[0], NoPoint);
    EXPECT_EQ(f.browseCalls, 0);
    EXPECT_EQ(f.beeps, 0);
    // The points are still counted when the check is off: the bow tie has five.
    EXPECT_EQ(f.s->partPointsCount, 5);
    // The single primitive is the outline, without circles or cross.
    EXPECT_EQ(f.Draw(0).primitives.size(), 1u);
}

TEST(GeometryScan, DeletedPartIsNotScanned)
{
    TScanFixture f;
    f.Add({BowTie()});
    // Slot 0 holding index 0 marks the part as deleted. Its crossing is then not searched, and not
    // even the outline is drawn.
    f.s->deletedPatternIndex[0] = 0;
    EXPECT_FALSE(ScanPartsSelfIntersection(*f.s, 0, true, f.hooks));
    EXPECT_EQ(f.beeps, 0);
    EXPECT_TRUE(f.Draw(0).primitives.empty());
}

struct TAlertCase {
    std::string name;
    int segments; // the circle has segments + 1 points
    bool alert;
};

class GeometryScanAlert : public ::testing::TestWithParam<TAlertCase> {};

// The warning begins above 100 points. A circle of 99 segments has 100 points and stays silent;
// one of 100 segments has 101 and warns.
TEST_P(GeometryScanAlert, LargePartsWarnThatTheScanTakesTime)
{
    TScanFixture f;
    f.Add({Circle(500, 500, 100, GetParam().segments)});
    ScanPartsSelfIntersection(*f.s, 0, true, f.hooks);
    // Comparing two booleans checks both directions, so a small part must not show the text
    // either. The two trailing spaces belong to the text.
    EXPECT_EQ(f.s->AlertLines().line111 == "Scanning part geometry...  ", GetParam().alert);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GeometryScanAlert,
                         ::testing::Values(TAlertCase{"HundredPoints", 99, false},
                                           TAlertCase{"HundredAndOnePoints", 100, true}),
                         [](const auto& info) { return info.param.name; });

struct TCaptionCase {
    std::string name;
    std::string caption;
    int number;
    bool listed;
};

class GeometryScanCaption : public ::testing::TestWithParam<TCaptionCase> {};

// A plain substring search would find 1 inside 12 and leave part 1 unlisted once part 12 is in the
// caption. The first case guards against that, and the fourth does so the other way round. Entries
// placed one after another give the double space seen in these captions.
TEST_P(GeometryScanCaption, ComparesWholeNumbers)
{
    EXPECT_EQ(CaptionListsPart(GetParam().caption, GetParam().number), GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(Captions, GeometryScanCaption,
                         ::testing::Values(TCaptionCase{"TwelveIsNotOne", " 12, ", 1, false},
                                           TCaptionCase{"TwelveListed", " 3,  12, ", 12, true},
                                           TCaptionCase{"OneListed", " 12,  1, ", 1, true},
                                           TCaptionCase{"OneIsNotTwelve", " 1, ", 12, false},
                                           TCaptionCase{"Empty", "", 1, false}),
                         [](const auto& info) { return info.param.name; });

// ------------------------------------------------------------------------- debug views

TRecordingPainter Record(const TDrawList& list)
{
    TRecordingPainter rec;
    SendDrawList(list, rec);
    return rec;
}

TEST(DebugViews, PairOfSetsDrawsSecondThenFirst)
{
    TSessionFixture f;
    f.Add({Rect(0, 0, 10, 10)});
    f.Add({Rect(20, 0, 30, 10), Rect(22, 2, 24, 4)});
    PartsContoursList second = f.s->partsContoursList;
    TDrawList list;
    nacrtajPatternsLayoutTEST(*f.s, f.s->partsContoursList, second, list);
    const TRecordingPainter rec = Record(list);
    // Three contours, one in the first part and two in the second, are drawn once for each of the
    // two sets, which makes six primitives. The first belongs to the second set, so the first
    // set's colour comes on top.
    ASSERT_EQ(rec.primitives.size(), 6u);
    EXPECT_TRUE(SameColour(rec.primitives[0].colour, 0.9, 0.3, 0.9));
    EXPECT_TRUE(SameColour(rec.primitives[1].colour, 0.1, 0.4, 0.7));
    // Separate segments, closed: 5 points give 5 segments.
    EXPECT_EQ(rec.primitives[0].primitive, TPrimitive::Lines);
    EXPECT_EQ(rec.primitives[0].vertices.size(), 10u);
}

TEST(DebugViews, ShorterSecondSetDrawsNothing)
{
    TSessionFixture f;
    f.Add({Rect(0, 0, 10, 10)});
    f.Add({Rect(20, 0, 30, 10)});
    // With fewer parts in the second set nothing is drawn, not even part 0, which exists in both.
    PartsContoursList second{f.s->partsContoursList[0]};
    TDrawList list;
    nacrtajPatternsLayoutTEST(*f.s, f.s->partsContoursList, second, list);
    EXPECT_TRUE(list.Empty());
}

TEST(DebugViews, DeletedPartsAreLeftOut)
{
    TSessionFixture f;
    f.Add({Rect(0, 0, 10, 10)});
    f.Add({Rect(20, 0, 30, 10)});
    f.s->deletedPatternIndex[0] = 0;
    TDrawList list;
    nacrtajPatternsLayoutTEST(*f.s, f.s->partsContoursList, f.s->partsContoursList, list);
    // One part of one contour is left, drawn for both sets.
    EXPECT_EQ(Record(list).primitives.size(), 2u);
}

// The position in the list decides the edge colour, so the order of these polygons matters. Index
// 0 is divisible by 3 as well, yet it is expected in the colour of the even ones.
TEST(DebugViews, EmptyAreasColoursLabelsAndEdges)
{
    TmatrixHolesTEST polygons{
        {{0, 0}, {200, 0}, {200, 100}, {0, 100}},  // 0: even, label 2.00.0, edges
        {{0, 0}, {10.4, 0}, {10.4, 50}, {0, 50}},  // 1: odd, 10 wide when rounded: no label
        {{0, 0}, {50, 0}, {50, 50}},               // 2: three points: label, no edges
        {{0, 0}, {50, 0}, {50, 50}, {0, 50}},      // 3: odd and divisible by 3
    };
    TDrawList list;
    nacrtajEmptyAreasTEST(polygons, list);
    const TRecordingPainter rec = Record(list);
    ASSERT_EQ(rec.texts.size(), 3u);
    // Both checked labels read as the area divided by 10000 and then the index, each with one
    // decimal and nothing between them. 200 * 100 gives 2.0 followed by 0.0; the triangle's 1250
    // gives 0.1 followed by 2.0.
    EXPECT_EQ(rec.texts[0].text, "2.00.0");
    // The label sits at the middle of the 200 by 100 polygon, with Y negated.
    EXPECT_DOUBLE_EQ(rec.texts[0].x, 100.0);
    EXPECT_DOUBLE_EQ(rec.texts[0].y, -50.0);
    EXPECT_EQ(rec.texts[1].text, "0.12.0");
    const auto edges = rec.Of(TPrimitive::Lines);
    // Polygon 2 has no edges, so the third entry here is polygon 3.
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_TRUE(SameColour(edges[0]->colour, 0.9, 0.7, 0.1));
    EXPECT_TRUE(SameColour(edges[1]->colour, 0.9, 0.9, 0.9));
    EXPECT_TRUE(SameColour(edges[2]->colour, 0.2, 0.7, 0.1));
    EXPECT_EQ(edges[0]->vertices.size(), 8u);
}

TEST(DebugViews, RoundedRectAndCentre)
{
    const TockePatternsLayouts poly{{0.5, 1.5}, {10.4, 2.5}, {3, 49.6}};
    const TRectPoints r = RoundedBoundingRect(poly);
    // Halves go to the even neighbour: 0.5 becomes 0 and 1.5 becomes 2, while 10.4 and 49.6 go to
    // 10 and 50.
    EXPECT_EQ(r.BottomLeft, (TTocka{0, 2}));
    EXPECT_EQ(r.TopRight, (TTocka{10, 50}));
    // The centre uses the unrounded bounds: (0.5 + 10.4) / 2 = 5.45 and (1.5 + 49.6) / 2 = 25.55.
    // No points give the origin.
    EXPECT_EQ(BoundingBoxCentre(poly), (TTocka{5.45, 25.55}));
    EXPECT_EQ(BoundingBoxCentre({}), (TTocka{0, 0}));
}

TEST(DebugViews, ConfigArrayIsDrawnOnceAndEmptied)
{
    TSessionFixture f;
    f.s->nestConfigTockeArrayTEST = {{0, 0}, {100, 0}, {100, 100}};
    TDrawList list;
    BuildDebugTestViews(*f.s, false, list);
    const TRecordingPainter rec = Record(list);
    const auto lines = rec.Of(TPrimitive::Lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->width, 3.0);
    // Three points are joined into a closed figure: three segments of two vertices.
    EXPECT_EQ(lines[0]->vertices.size(), 6u);
    EXPECT_EQ(rec.Of(TPrimitive::LineStrip).size(), 3u);
    // Drawing consumes the array, so a second build would not show it again.
    EXPECT_TRUE(f.s->nestConfigTockeArrayTEST.empty());
}

TEST(DebugViews, WorkersSetsAreNotReadWhileARunGoesOn)
{
    TSessionFixture f;
    f.Add({Rect(0, 0, 10, 10)});
    f.s->PartsContoursListKERF_CHECK = f.s->partsContoursList;
    f.s->partsContoursListTEST = f.s->partsContoursList;
    f.s->partsContoursListORIGINAL_1 = f.s->partsContoursList;
    f.s->startThread1 = true;
    f.s->nestConfigTockeArrayTEST = {{0, 0}, {100, 0}};
    TDrawList running;
    // The second argument says that a run goes on. Then nothing is drawn and the config array is
    // kept for later. startThread1 is true during both builds, so the different result comes from
    // this argument.
    BuildDebugTestViews(*f.s, true, running);
    EXPECT_TRUE(running.Empty());
    EXPECT_FALSE(f.s->nestConfigTockeArrayTEST.empty());
    TDrawList after;
    BuildDebugTestViews(*f.s, false, after);
    // The kerf pair and the worker pair, two sets each.
    EXPECT_EQ(Record(after).Of(TPrimitive::Lines).size(), 5u);
}

TEST(DebugViews, SimilarVerticesAndDistancePointsAreCircled)
{
    TSessionFixture f;
    f.s->similarVerticesTEST = {{10, 10}, {20, 20}};
    TDrawList list;
    nacrtajPartSimilarVertecesTEST(*f.s, list);
    const TRecordingPainter rec = Record(list);
    ASSERT_EQ(rec.primitives.size(), 2u);
    EXPECT_TRUE(SameColour(rec.primitives[0].colour, 0.9, 0.9, 0.3));
    // The circles have radius 2 around the vertex, whose drawn Y is -20.
    for (const TVertex2& v : rec.primitives[1].vertices) EXPECT_NEAR(std::hypot(v.x - 20, v.y + 20), 2.0, 1e-6);
    TDrawList distance;
    nacrtajPartsDistanceTEST(*f.s, {{5, 5}}, distance);
    const TRecordingPainter d = Record(distance);
    ASSERT_EQ(d.primitives.size(), 1u);
    EXPECT_TRUE(SameColour(d.primitives[0].colour, 0.9, 0.9, 0.2));
}

} // namespace
