// The simulation's front-profile drawing: the body, tool-path and ruler vertex lists as the
// recording painter receives them, the face order of the walk (against the export list's
// cutting order of the same parts), the change to the next part and the end of the layout.
#include "WalkFixtures.h"

#include "simulation/FrontProfileDrawing.h"
#include "toolpaths/RangeHelpers.h"
#include "view/RecordingPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace walkfixtures;
using simulation::TFrontBeamElements;
using simulation::TFrontBeamElementsArray;
using simulation::TFrontSweep;
namespace fc = simulation::frontcolours;

namespace {

// Checks the front-profile drawing and the torch walk by what reaches a recording painter. The
// drawing tests build a section, paths or a ruler record, let a builder fill a draw list, replay
// the list into the painter and compare vertices, colours and counts. The frame tests wrap a whole
// simulation frame in a rig: StartSimulation first, then ticks that each advance the torch and
// draw, until the next part starts or the timer stops. The walk's order of cuts is read from the
// frame's stage flags and hole index, and compared with the cutting order of the export list.
bool SameColour(const TRecordedColour& a, const TDrawColour& b)
{
    return std::fabs(a.r - b.r) < 1e-12 && std::fabs(a.g - b.g) < 1e-12 && std::fabs(a.b - b.b) < 1e-12;
}

// A front section as the simulation window converts one: per element its points with one
// record each (a line gives its two end points, an arc the given points), startIndex on the
// first point of every element but point 0.
struct TSection {
    // The two vectors run in parallel: elements[i] describes points[i], so both grow by one in the
    // same step of Add.
    TockePatternsLayouts points;
    TFrontBeamElementsArray elements;

    // Returns the section itself so that a contour can be written as one chain, in drawing order.
    TSection& Line(TTocka a, TTocka b)
    {
        Add("LINE", {a, b});
        return *this;
    }
    TSection& Arc(std::vector<TTocka> pts)
    {
        Add("ARC", pts);
        return *this;
    }

private:
    void Add(const char* kind, const std::vector<TTocka>& pts)
    {
        for (size_t k = 0; k < pts.size(); ++k) {
            TFrontBeamElements e;
            e.elementType = kind;
            // Has to be taken before the push_back below, while points.size() is still the index
            // of the point about to be added. The very first point gets 0 as well, the value that
            // marks a point inside an element, so element 0 can't be told from its startIndex.
            e.startIndex = k == 0 ? static_cast<int>(points.size()) : 0;
            points.push_back(pts[k]);
            elements.push_back(e);
        }
    }
};

// Spreads n points evenly from angle a0 to a1 in radians, both ends included. With n = 3 from 0 to
// pi / 2 the angles are 0, pi / 4 and pi / 2. n has to be at least 2, since the step divides by n
// - 1.
std::vector<TTocka> ArcPoints(double cx, double cy, double r, double a0, double a1, int n)
{
    std::vector<TTocka> pts;
    for (int i = 0; i < n; ++i) {
        const double a = a0 + (a1 - a0) * i / (n - 1);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

// A closed rectangle of four lines with a rounded corner between the last two (eleven arc
// points), 200 high along X and 100 wide along Y.
TSection SmallSection()
{
    TSection s;
    s.Line({-100, -50}, {100, -50})
        .Line({100, -50}, {100, 40})
        .Arc(ArcPoints(90, 40, 10, 0, M_PI / 2, 11))
        .Line({90, 50}, {-100, 50})
        .Line({-100, 50}, {-100, -50});
    return s;
}

TRecordingPainter Sent(const TDrawList3D& list)
{
    // The painter is returned by value, and the tests hold it in a local while they use the
    // pointers that Of3D gives them.
    TRecordingPainter p;
    SendDrawList3D(list, p);
    return p;
}

// ---------------------------------------------------------------- body

TEST(FrontBody, TransparentFillsNothingAndKeepsTheOutlines)
{
    const TSection s = SmallSection();
    for (const bool transparent : {false, true}) {
        TDrawList3D list;
        // The sweep holds the part length, the Z of the cutting line, the odd-part flag and the
        // transparency flag, in that order. Length 1000 puts the part's ends at +500 and -500.
        TFrontSweep sweep{1000, -30000, false, transparent};
        simulation::BuildFrontProfileBody(list, s.points, s.elements, "I", sweep);
        const TRecordingPainter p = Sent(list);
        SCOPED_TRACE(transparent);
        EXPECT_EQ(p.Of3D(TPrimitive::Quads).empty(), transparent);
        // The other filled primitives must stay out in both passes, or a transparent body could
        // still be filled by a route that the quad check misses.
        for (const TPrimitive filled : {TPrimitive::Triangles, TPrimitive::TriangleFan, TPrimitive::QuadStrip})
            EXPECT_TRUE(p.Of3D(filled).empty());
        // Outlines at +L/2, -L/2 and the cutting line.
        const auto strips = p.Of3D(TPrimitive::LineStrip);
        ASSERT_EQ(strips.size(), 3u);
        EXPECT_EQ(strips[0]->vertices.front().z, 500);
        EXPECT_EQ(strips[1]->vertices.front().z, -500);
        EXPECT_EQ(strips[2]->vertices.front().z, -30000);
        for (const auto* strip : strips)
            EXPECT_TRUE(SameColour(strip->colour, fc::Outline));
    }
}

TEST(FrontBody, FacesJoinAnElementStartToItsNextPointAlongTheLength)
{
    const TSection s = SmallSection();
    TDrawList3D list;
    simulation::BuildFrontProfileBody(list, s.points, s.elements, "I", TFrontSweep{1000, -30, false, false});
    const TRecordingPainter p = Sent(list);
    // Elements 1 .. 4 start at points 2, 4, 15, 17 (point 0 carries 0): four faces, each the
    // section points i and i+1 at -L/2, -L/2, +L/2, +L/2.
    const auto quads = p.Of3D(TPrimitive::Quads);
    ASSERT_EQ(quads.size(), 1u) << "faces of one colour go out together";
    const std::vector<TVertex3>& v = quads[0]->vertices;
    ASSERT_EQ(v.size(), 16u);
    const int starts[] = {2, 4, 15, 17};
    for (int f = 0; f < 4; ++f) {
        const TTocka& a = s.points[static_cast<size_t>(starts[f])];
        const TTocka& b = s.points[static_cast<size_t>(starts[f] + 1)];
        // The corner order runs round the face: along the section at -L/2, across to +L/2, then
        // back. Swapping two corners would give a crossed quad even though the same four points
        // are used.
        const TVertex3 expected[4] = {{a.X, a.Y, -500}, {b.X, b.Y, -500}, {b.X, b.Y, 500}, {a.X, a.Y, 500}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(v[static_cast<size_t>(4 * f + k)].x, expected[k].x) << f << " " << k;
            EXPECT_EQ(v[static_cast<size_t>(4 * f + k)].y, expected[k].y) << f << " " << k;
            EXPECT_EQ(v[static_cast<size_t>(4 * f + k)].z, expected[k].z) << f << " " << k;
        }
    }
    // Longitudinal lines through the 8 line points and the arc points 5, 10 (index % 5).
    const auto lines = p.Of3D(TPrimitive::Lines);
    ASSERT_EQ(lines.size(), 1u);
    // Line points 0-3 and 15-18 make eight, arc points 5 and 10 two more; each line has two
    // vertices, so 20. They run from +L/2 = 500 to the cutting line at -30.
    EXPECT_EQ(lines[0]->vertices.size(), 2u * 10);
    EXPECT_EQ(lines[0]->vertices[0].z, 500);
    EXPECT_EQ(lines[0]->vertices[1].z, -30);
}

TEST(FrontBody, OtherTypesDrawFacesButNoOutlines)
{
    const TSection s = SmallSection();
    TDrawList3D list;
    simulation::BuildFrontProfileBody(list, s.points, s.elements, "B", TFrontSweep{1000, -30, false, false});
    const TRecordingPainter p = Sent(list);
    EXPECT_FALSE(p.Of3D(TPrimitive::Quads).empty());
    EXPECT_TRUE(p.Of3D(TPrimitive::LineStrip).empty());
    // The elements are passed without points here: with nothing to index, the builder has to leave
    // the list empty instead of reading by startIndex.
    TDrawList3D none;
    simulation::BuildFrontProfileBody(none, {}, s.elements, "I", TFrontSweep{1000, -30, false, false});
    EXPECT_TRUE(none.Empty());
}

struct TFaceColourCase {
    const char* name;
    const char* type;
    bool odd;
    // Zero-based number of the face within the section.
    int face;
    TDrawColour colour;
};

class FrontFaceColours : public ::testing::TestWithParam<TFaceColourCase> {};

TEST_P(FrontFaceColours, ByTypeParityAndFaceNumber)
{
    const TFaceColourCase& c = GetParam();
    EXPECT_EQ(simulation::FrontFaceColour(c.type, c.odd, c.face), c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrontFaceColours,
    ::testing::Values(TFaceColourCase{"IEvenFirst", "I", false, 0, fc::Blue},
                      TFaceColourCase{"IEvenThree", "I", false, 3, fc::Blue},
                      TFaceColourCase{"IOddFirst", "I", true, 0, fc::Violet},
                      TFaceColourCase{"IFiveIsGrey", "I", false, 5, fc::Grey},
                      TFaceColourCase{"ISixYellowBothParities", "I", true, 6, fc::Yellow},
                      TFaceColourCase{"IOddTen", "I", true, 10, fc::Blue},
                      TFaceColourCase{"IEighteenBrown", "I", false, 18, fc::Brown},
                      TFaceColourCase{"IOddTwentyTwo", "I", true, 22, fc::Violet},
                      TFaceColourCase{"ITwentyFourGrey", "I", false, 24, fc::Grey},
                      TFaceColourCase{"UEvenFirst", "U", false, 0, fc::Violet},
                      TFaceColourCase{"UEvenOneGrey", "U", false, 1, fc::Grey},
                      TFaceColourCase{"UOddFour", "U", true, 4, fc::Violet},
                      TFaceColourCase{"UTenBrown", "U", true, 10, fc::Brown},
                      TFaceColourCase{"UEvenTwelve", "U", false, 12, fc::Violet},
                      TFaceColourCase{"USixteenGrey", "U", false, 16, fc::Grey},
                      TFaceColourCase{"OtherTypeGrey", "B", false, 0, fc::Grey}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- tubes and pipes

// A rectangular tube's contour: four arcs of three points and four lines, an arc first.
TSection TubeSection(double w, double h, double r)
{
    // a and b are the half width and half height. For 100 x 60 with r = 5 the first arc is centred
    // at (45, 25) and ends at (45, 30), exactly where the first line begins; r must not exceed a
    // or b, or the straight sides turn back on themselves.
    const double a = w / 2, b = h / 2;
    TSection s;
    s.Arc(ArcPoints(a - r, b - r, r, 0, M_PI / 2, 3))
        .Line({a - r, b}, {-a + r, b})
        .Arc(ArcPoints(-a + r, b - r, r, M_PI / 2, M_PI, 3))
        .Line({-a, b - r}, {-a, -b + r})
        .Arc(ArcPoints(-a + r, -b + r, r, M_PI, 1.5 * M_PI, 3))
        .Line({-a + r, -b}, {a - r, -b})
        .Arc(ArcPoints(a - r, -b + r, r, 1.5 * M_PI, 2 * M_PI, 3))
        .Line({a, -b + r}, {a, b - r});
    return s;
}

TEST(FrontTube, RectangularTubeInnerFacesTakeTheFaceColoursAndCornersGrey)
{
    const TSection s = TubeSection(100, 60, 5);
    for (const bool odd : {false, true}) {
        TDrawList3D list;
        simulation::BuildFrontTubeInner(list, s.points, s.elements, "Rect.Tube", TFrontSweep{500, -30, odd, false});
        const TRecordingPainter p = Sent(list);
        // The faces in drawing order: the first colour of each run of equal colours.
        std::vector<TRecordedColour> colours;
        // Each recorded quad item stands for one run of faces of the same colour, so the item
        // colours give the sequence of colour changes, not one entry per face.
        for (const auto* q : p.Of3D(TPrimitive::Quads))
            colours.push_back(q->colour);
        // Only the first and third side depend on parity: an even part has blue and then violet,
        // an odd part violet and then blue. Yellow and brown stay where they are.
        const TDrawColour a = odd ? fc::Violet : fc::Blue, c = odd ? fc::Blue : fc::Violet;
        // Arc 0 (grey), line 0, its end and arc 1 (grey), line 1, ... the last line ends the list.
        const std::vector<TDrawColour> expected = {fc::Grey, a, fc::Grey, fc::Yellow, fc::Grey, c, fc::Grey, fc::Brown};
        // Eight runs: four sides with a grey corner before each. The size is asserted first
        // because the loop below indexes both vectors.
        ASSERT_EQ(colours.size(), expected.size()) << odd;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(SameColour(colours[i], expected[i])) << odd << " " << i;
    }
    TDrawList3D transparent;
    simulation::BuildFrontTubeInner(transparent, s.points, s.elements, "Rect.Tube", TFrontSweep{500, -30, false, true});
    EXPECT_TRUE(Sent(transparent).Of3D(TPrimitive::Quads).empty());
}

TEST(FrontTube, TubeFaceColoursPastTheFourthKeepTheCurrentColourOnEvenParts)
{
    // An empty optional means that no new colour is set, so the result must be tested before it is
    // dereferenced. Faces count from 0, which makes 3 the fourth and 4 the first one past the
    // sides.
    EXPECT_FALSE(simulation::TubeFaceColour(4, false).has_value());
    EXPECT_EQ(*simulation::TubeFaceColour(4, true), fc::Grey);
    EXPECT_EQ(*simulation::TubeFaceColour(3, false), fc::Brown);
}

TSection PipeSection(double r, int n)
{
    TSection s;
    // The whole circle is a single element, and since it begins at point 0 every startIndex in it
    // is 0. The last point falls on the first again, up to rounding, so n points give n - 1 faces.
    s.Arc(ArcPoints(0, 0, r, 0, 2 * M_PI, n));
    return s;
}

struct TPipeCase {
    const char* name;
    int points;
    // The expected thinning step, from one drawn point to the next.
    int step;
    size_t selected; // first, every step-th, the last
};

class PipeOuter : public ::testing::TestWithParam<TPipeCase> {};

TEST_P(PipeOuter, ThinsByAStepOfAtLeastOne)
{
    const TPipeCase& c = GetParam();
    EXPECT_EQ(simulation::PipeOuterStep(static_cast<size_t>(c.points)), c.step);
    const TSection s = PipeSection(50, c.points);
    TDrawList3D list;
    simulation::BuildFrontTubeOuter(list, s.points, s.elements, "Pipe", TFrontSweep{500, -30, false, false});
    const TRecordingPainter p = Sent(list);
    const auto strips = p.Of3D(TPrimitive::LineStrip);
    ASSERT_EQ(strips.size(), 2u);
    // The last point is added when the step misses it and isn't doubled when the step hits it.
    // With 64 points and step 2, indices 0 to 62 give 32 points and index 63 makes 33; with 100
    // points and step 3, index 99 is already the 34th.
    EXPECT_EQ(strips[0]->vertices.size(), c.selected);
    EXPECT_TRUE(SameColour(strips[0]->colour, fc::PipeOutline));
    const auto lines = p.Of3D(TPrimitive::Lines);
    ASSERT_EQ(lines.size(), 1u);
    // One lengthwise line goes through each selected point, with two vertices per line, so the
    // lines and the outlines must use the same selection.
    EXPECT_EQ(lines[0]->vertices.size(), 2 * c.selected);
}

// The steps fit the point count divided by 32, rounded down, with 1 as the floor: 31 would give 0
// and a walk that doesn't move on, 64 gives 2 and 100 gives 3.
INSTANTIATE_TEST_SUITE_P(Cases, PipeOuter,
                         ::testing::Values(TPipeCase{"FewerThan32PointsTakeEveryPoint", 20, 1, 20},
                                           TPipeCase{"ThirtyOnePoints", 31, 1, 31},
                                           TPipeCase{"SixtyFourPointsEverySecond", 64, 2, 33},
                                           TPipeCase{"HundredPointsEveryThird", 100, 3, 34}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrontTube, PipeInnerFillsArcFacesAndDrawsBackLinesThroughEveryTwentiethPoint)
{
    const TSection s = PipeSection(40, 45);
    TDrawList3D list;
    simulation::BuildFrontTubeInner(list, s.points, s.elements, "Pipe", TFrontSweep{500, -30, false, false});
    const TRecordingPainter p = Sent(list);
    const auto quads = p.Of3D(TPrimitive::Quads);
    ASSERT_EQ(quads.size(), 1u);
    // 45 points make 44 faces of four corners; they arrive as one item because they share a
    // colour.
    EXPECT_EQ(quads[0]->vertices.size(), 4u * 44);
    EXPECT_TRUE(SameColour(quads[0]->colour, fc::PipeFace));
    const auto lines = p.Of3D(TPrimitive::Lines);
    ASSERT_EQ(lines.size(), 1u);
    // Points 0, 20, 40 and 44 (the last), from the cutting line back to -L/2.
    ASSERT_EQ(lines[0]->vertices.size(), 8u);
    EXPECT_EQ(lines[0]->vertices[0].z, -30);
    // Length 500 puts the back end at -250. Vertex 6 below is the start of the fourth line, the
    // one through the last point.
    EXPECT_EQ(lines[0]->vertices[1].z, -250);
    EXPECT_DOUBLE_EQ(lines[0]->vertices[6].x, s.points[44].X);
}

// ---------------------------------------------------------------- tool paths and marks

TToolpathsArray DrawnPath(K kind, double z, int n = 4)
{
    TToolpathsArray t = CutPath(kind, z, n);
    // BuildFrontToolpaths draws from the final point list, so a path straight from CutPath stays
    // invisible; copying its points makes it drawable.
    t.finalToolpathsPoints = t.toolpathsPoints;
    return t;
}

TEST(FrontToolpaths, ColoursByPartAndTransparency)
{
    toolpaths::TToolpathsCollection c(3);
    for (int a = 0; a < 3; ++a)
        c[static_cast<size_t>(a)].push_back(DrawnPath(K::toInitial_V, -1500.0 * a));
    // Part 1 is current. Part 0 before it counts as done and keeps its colour in both passes,
    // while the current part and the ones still to come share the red, which is lighter when the
    // body is transparent.
    for (const bool transparent : {false, true}) {
        TDrawList3D list;
        simulation::BuildFrontToolpaths(list, c, 1, transparent, {});
        const TRecordingPainter sent = Sent(list);
        const auto strips = sent.Of3D(TPrimitive::LineStrip);
        ASSERT_EQ(strips.size(), 3u);
        EXPECT_TRUE(SameColour(strips[0]->colour, fc::PathDone));
        const TDrawColour red = transparent ? TDrawColour{0.6, 0.1, 0.1} : TDrawColour{0.4, 0.1, 0.1};
        EXPECT_TRUE(SameColour(strips[1]->colour, red));
        EXPECT_TRUE(SameColour(strips[2]->colour, red));
        EXPECT_EQ(strips[1]->width, 2.0);
        EXPECT_EQ(strips[2]->vertices.size(), 4u);
        // The strips come in part order, so strip 2 belongs to part 2, whose Z is -1500 * 2.
        EXPECT_EQ(strips[2]->vertices[0].z, -3000);
    }
}

TEST(FrontToolpaths, NoControlPathNoUPathForLAndNoEmptyLists)
{
    // Nine kinds go in with points; the three control kinds must drop out, which leaves six strips
    // for a part that isn't an L profile.
    toolpaths::TToolpaths part;
    for (const K kind : {K::toInitial_U, K::toInitial_V, K::toFinal_U, K::toBO_U, K::toBO_V, K::toCONTROL_U,
                         K::toCONTROL_V, K::toCONTROL_O, K::toFinal_O})
        part.push_back(DrawnPath(kind, 0));
    part.push_back(CutPath(K::toFinal_V, 0, 4)); // no final list: not drawn
    TToolpathsArray empty = DrawnPath(K::toIK_V, 0);
    // The list exists but has no points, which is a different case from the path above that has no
    // list at all. Neither may produce an item.
    empty.finalToolpathsPoints->clear();
    part.push_back(empty);
    // Both parts are identical, so a difference between their strips can come only from the L flag
    // or from the position.
    const toolpaths::TToolpathsCollection c{part, part};
    TDrawList3D list;
    simulation::BuildFrontToolpaths(list, c, 0, false, {false, true}); // the second part is an L profile
    const TRecordingPainter sent = Sent(list);
    const auto strips = sent.Of3D(TPrimitive::LineStrip);
    // Part 0: U, V, final U, BO_U, BO_V, final O; part 1 without the three U paths.
    ASSERT_EQ(strips.size(), 6u + 3u);
    // Strips 6 to 8 are those of part 1. Face U points are recognised by X = H / 2.
    for (size_t i = 6; i < strips.size(); ++i)
        EXPECT_NE(strips[i]->vertices[0].x, H / 2) << "a face U point of the L profile";
}

TEST(FrontToolpaths, SlowDownMarksSkipPairsWithAZeroCoordinate)
{
    TToolpathsArray cut;
    cut.toolpathOrderSHAPED = K::toInitial_V;
    // Point 2 is the gap: the pairs (1, 2) and (2, 3) both touch it and are skipped, which leaves
    // (0, 1) and (3, 4).
    cut.denserToolpathsPoints = toolpaths::TPointList3D{{1, 2, 3}, {4, 5, 6}, {0, 0, 0}, {7, 8, 9}, {1, 1, 1}};
    TToolpathsArray hole = cut;
    hole.toolpathOrderSHAPED = K::toBO_V;
    const toolpaths::TToolpathsCollection c{{cut, hole}, {cut}};
    TDrawList3D list;
    simulation::BuildSlowDownMarks(list, c, 1);
    const TRecordingPainter sent = Sent(list);
    const auto points = sent.Of3D(TPrimitive::Points);
    // One item per part, in part order. Each remaining pair gives two vertices, so two pairs make
    // the four checked below.
    ASSERT_EQ(points.size(), 2u);
    // Pairs (0, 1) and (3, 4) of each initial cut; the hole is no cut.
    ASSERT_EQ(points[0]->vertices.size(), 4u);
    // The two marks of a pair lie one unit to either side of the Z of its first point: Z = 3 gives
    // 4 and 2. The second pair begins at point 3, hence X = 7 for vertex 2.
    EXPECT_EQ(points[0]->vertices[0].z, 4);
    EXPECT_EQ(points[0]->vertices[1].z, 2);
    EXPECT_EQ(points[0]->vertices[2].x, 7);
    EXPECT_TRUE(SameColour(points[0]->colour, fc::SlowDownOther));
    EXPECT_TRUE(SameColour(points[1]->colour, fc::SlowDownCurrent));
}

// ---------------------------------------------------------------- rulers

struct TTickCase {
    const char* name;
    double value;
    bool major;
    // The expected colours for the web ruler, for flange index 0 (U) and for flange index 1 (O).
    TDrawColour web, flangeU, flangeO;
};

class RulerTicks : public ::testing::TestWithParam<TTickCase> {};

TEST_P(RulerTicks, MajorTicksAndColours)
{
    const TTickCase& c = GetParam();
    EXPECT_EQ(simulation::IsMajorRulerTick(c.value), c.major);
    EXPECT_EQ(simulation::SetRulerTickColor(c.value), c.web);
    EXPECT_EQ(simulation::SetFlangeRulerTickColor(c.value, 0), c.flangeU);
    EXPECT_EQ(simulation::SetFlangeRulerTickColor(c.value, 1), c.flangeO);
}

// The colour goes by the rounded value, the major test doesn't: 0.5 takes the colours of 0 but is
// no major tick. 30 and 35 show the two finer grades, and 40 has a black of its own although it is
// a multiple of ten too.
INSTANTIATE_TEST_SUITE_P(
    Table, RulerTicks,
    ::testing::Values(TTickCase{"Zero", 0, true, {0.01, 0.12, 0.03}, {0.01, 0.05, 0.2}, {0.15, 0.01, 0.12}},
                      TTickCase{"HundredIsMajorWithTheFiftiesColour", 100, true, {0.02, 0.25, 0.07},
                                {0.03, 0.12, 0.35}, {0.3, 0.03, 0.25}},
                      TTickCase{"FortyIsBlack", 40, false, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                      TTickCase{"ThirtyTakesTheTensColour", 30, false, {0.1, 0.65, 0.25}, {0.2, 0.45, 0.85},
                                {0.75, 0.15, 0.6}},
                      TTickCase{"ThirtyFiveIsLight", 35, false, {0.35, 0.9, 0.5}, {0.25, 0.7, 0.7}, {1, 0.5, 0.9}},
                      TTickCase{"HalfRoundsToEven", 0.5, false, {0.01, 0.12, 0.03}, {0.01, 0.05, 0.2},
                                {0.15, 0.01, 0.12}}),
    [](const auto& info) { return std::string(info.param.name); });

simulation3d::TProfileLayoutParameters Record(const char* type, double height, double width, double length)
{
    // Sets the type and the three sizes; the remaining fields keep their defaults.
    simulation3d::TProfileLayoutParameters r;
    r.profileType = type;
    r.profileHeight = height;
    r.profileWidth = width;
    r.profileLength = length;
    return r;
}

TEST(Rulers, WebRulerTicksLabelsAndGrid)
{
    TDrawList3D list;
    simulation::BuildProfileRulerV(list, Record(" i ", 200, 100, 1000), 6, 100, 99, 0, 0);
    const TRecordingPainter p = Sent(list);
    // Axes, 201 length ticks, 41 height ticks, one grid.
    const auto lines = p.Of3D(TPrimitive::Lines);
    // Ticks are 5 apart with both ends drawn: 1000 / 5 + 1 = 201 along the length and 200 / 5 + 1
    // = 41 along the height. The items come in that order after the axes, which the indices below
    // rely on.
    ASSERT_EQ(lines.size(), 1u + 201 + 41 + 1);
    EXPECT_EQ(lines[0]->vertices[0].y, 3) << "AY is the top of the web of an I profile";
    // The tick at t = 100 is major: 50 beyond the web's half height, at Z = L/2 - 100.
    const auto* tick100 = lines[1 + 20];
    // Item 0 holds the axes, so the tick at t is item 1 + t / 5. Half the height is 100, and 50
    // more for a major tick gives -150; the short tick at t = 35 reaches 5 beyond, to 105.
    EXPECT_EQ(tick100->vertices[0].x, -150);
    EXPECT_EQ(tick100->vertices[0].z, 400);
    EXPECT_TRUE(SameColour(tick100->colour, {0.02, 0.25, 0.07}));
    EXPECT_EQ(lines[1 + 7]->vertices[1].x, 105) << "t = 35 is a short tick";
    // The grid is one item with a two-vertex spike, 10 long in Y, at each crossing of a length
    // tick and a height tick.
    EXPECT_EQ(lines.back()->vertices.size(), 2u * 201 * 41);
    EXPECT_EQ(lines.back()->vertices[1].y - lines.back()->vertices[0].y, 10);
    // Labels on the multiples of 50: 21 along the length, 5 along the height; the height
    // label on the axis moves 1 aside.
    ASSERT_EQ(p.texts3D.size(), 21u + 5u);
    const std::string label100 = "100" + std::string(10, ' ');
    EXPECT_EQ(p.texts3D[2].text, label100);
    EXPECT_EQ(p.texts3D[2].at.z, 400);
    // The height labels follow the 21 length labels. The third of them stands for 100, the middle
    // of the 200 high web, so its X would be 0.
    const TRecordedText3D& onAxis = p.texts3D[21 + 2];
    EXPECT_EQ(onAxis.text, label100);
    EXPECT_EQ(onAxis.at.x, 1);
    EXPECT_EQ(onAxis.at.y, 3);

    TDrawList3D u;
    // The frame's width of 90 is passed apart from the record's 80, so the expected 45 shows which
    // one is used; the record would give 40.
    simulation::BuildProfileRulerV(u, Record("U", 200, 80, 1000), 6, 90, 0, 0, 0);
    EXPECT_EQ(u.vertices[0].y, 45) << "AY of a U profile is half the frame's width";
}

TEST(Rulers, GridSpikesOverTheWeb)
{
    TDrawList3D list;
    simulation::BuildProfileRulerGridSpikes(list, Record("U", 20, 80, 10), 7, 5, 10);
    const TRecordingPainter sent = Sent(list);
    const auto lines = sent.Of3D(TPrimitive::Lines);
    ASSERT_EQ(lines.size(), 1u);
    // A height of 20 in steps of 5 gives five X positions and a length of 10 gives three Z
    // positions, with two vertices per spike.
    ASSERT_EQ(lines[0]->vertices.size(), 2u * 5 * 3); // X 10 .. -10, Z 5 .. -5
    EXPECT_EQ(lines[0]->vertices[0].x, 10);
    // Half the record's width of 80 plus a lift of 0.05 gives the foot, and the spike height of 10
    // gives the tip.
    EXPECT_DOUBLE_EQ(lines[0]->vertices[0].y, 40.05);
    EXPECT_DOUBLE_EQ(lines[0]->vertices[1].y, 50.05);
    EXPECT_EQ(lines[0]->vertices[0].z, 5);
    TDrawList3D none;
    // A step of 0 would never get from one end of the grid to the other, so nothing may be drawn.
    simulation::BuildProfileRulerGridSpikes(none, Record("U", 20, 80, 10), 7, 0, 10);
    EXPECT_TRUE(none.Empty());
}

struct TFlangeCase {
    const char* name;
    const char* type;
    int flange;
    bool drawn;
    // The X of the plane in which the flange ruler lies.
    double x0;
    double firstWidthY; // Y of the width tick e = 0
};

class FlangeRuler : public ::testing::TestWithParam<TFlangeCase> {};

TEST_P(FlangeRuler, PlaneAndDirectionByTypeAndFlange)
{
    const TFlangeCase& c = GetParam();
    TDrawList3D list;
    simulation::BuildProfileFlangeRuler(list, Record(c.type, 200, 100, 1000), c.type, -100, c.flange);
    // Asserted rather than expected, because the code after it indexes into the recorded lines.
    ASSERT_EQ(!list.Empty(), c.drawn);
    if (!c.drawn)
        return;
    const TRecordingPainter p = Sent(list);
    const auto lines = p.Of3D(TPrimitive::Lines);
    ASSERT_EQ(lines.size(), 201u + 21u + 1u); // length ticks, width ticks, spikes
    EXPECT_EQ(lines[0]->vertices[0].x, c.x0);
    // The 201 length ticks take items 0 to 200, so item 201 is the first width tick, e = 0.
    EXPECT_EQ(lines[201]->vertices[0].y, c.firstWidthY);
    EXPECT_EQ(lines.back()->vertices.size(), 2u * 201 * 21);
    EXPECT_EQ(lines.back()->vertices[1].x - lines.back()->vertices[0].x, 10);
    const TDrawColour spikes = c.flange == 0 ? TDrawColour{0, 0.8, 1} : TDrawColour{1, 0, 1};
    EXPECT_TRUE(SameColour(lines.back()->colour, spikes));
    ASSERT_EQ(p.texts3D.size(), 21u + 3u);
    // The labels stand 0.1 outside the flange plane, away from the web: right of it for a positive
    // X, left for a negative one.
    EXPECT_EQ(p.texts3D[0].at.x, c.x0 >= 0 ? c.x0 + 0.1 : c.x0 - 0.1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlangeRuler,
                         ::testing::Values(TFlangeCase{"IFlangeU", "I", 0, true, 100, -50},
                                           TFlangeCase{"IFlangeO", "I", 1, true, -100, 50},
                                           TFlangeCase{"UFlangeU", "u", 0, true, -100, 50},
                                           TFlangeCase{"UFlangeO", "U", 1, true, 100, 50},
                                           TFlangeCase{"NoFlangeRulerForB", "B", 0, false, 0, 0},
                                           TFlangeCase{"NoThirdFlange", "I", 2, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rulers, SizesThatAreNoPositiveNumberOrTooLargeStayBounded)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // The bad value goes in as the length for two of the rulers and as the height for the spikes.
    // All three write into one list, so a single check covers them.
    for (const double bad : {0.0, -5.0, inf, nan}) {
        TDrawList3D list;
        simulation::BuildProfileRulerV(list, Record("I", 200, 100, bad), 6, 100, 0, 0, 0);
        simulation::BuildProfileRulerGridSpikes(list, Record("I", bad, 100, 1000), 0, 5, 10);
        simulation::BuildProfileFlangeRuler(list, Record("I", 200, 100, bad), "I", 100, 0);
        EXPECT_TRUE(list.Empty()) << bad;
    }
    // A kilometre of profile has too many ticks to draw; 100 m keeps its ticks but no grid.
    TDrawList3D km;
    simulation::BuildProfileRulerV(km, Record("I", 200, 100, 1.0e6), 6, 100, 0, 0, 0);
    EXPECT_TRUE(km.Empty());
    TDrawList3D longBeam;
    simulation::BuildProfileRulerV(longBeam, Record("I", 1000, 100, 1.0e5), 6, 100, 0, 0, 0);
    // Labels take an item each as well, so they are subtracted. What remains is the axes, 100000 /
    // 5 + 1 = 20001 length ticks and 1000 / 5 + 1 = 201 height ticks. A grid would have added
    // about eight million vertices in one more item.
    EXPECT_EQ(longBeam.items.size() - longBeam.texts.size(), 1u + 20001 + 201);
}

// ---------------------------------------------------------------- the frame

// A frame over parts of the walk fixtures with a recording painter and counted hooks.
struct TFrameRig {
    // The frame holds a pointer to the painter, and the hooks capture this rig's address, so a rig
    // has to stay where it was built: it must not be copied or moved.
    TWalkSetup setup;
    TRecordingPainter painter;
    int speedChanges = 0, starts = 0, stops = 0;

    // Tubes keep their holes under the U kinds.
    TFrameRig(const std::string& type, int parts, bool lProfile = false, K holeKind = K::toBO_V)
        : setup(type, parts, lProfile)
    {
        TSimulationFrameCore& f = setup.frame;
        for (int d = 0; d < parts; ++d) {
            TPartSpec spec;
            // Each part gets one hole, placed at its own centre. The walk and the export list
            // therefore have exactly one hole stage per part.
            spec.holes.push_back(HolePath(holeKind, PartCentreZ(d), 10, 9));
            f.FToolpathsCollection.push_back(MakePart(d, spec));
        }
        // Covers every layout record, including any that no position uses, so a test that wants
        // different lengths sets them after the rig is built.
        for (auto& r : f.FProfilesLayoutsParameters) {
            r.profileLength = PartLength;
            r.profileHeight = H;
            r.profileWidth = W;
        }
        f.painter = &painter;
        f.onSpeedChange = [this] { ++speedChanges; };
        f.onStartPozicTorch = [this] {
            ++starts;
            setup.frame.timerMoveTorchActive = true; // as timerPozicTorch does when it fires
        };
        f.onStopMoveTorch = [this] { ++stops; };
    }
    TSimulationFrameCore& frame() { return setup.frame; }
    // One tick of the torch timer: the advance, then the frame's drawing.
    void Tick()
    {
        TSimulationFrameCore& f = setup.frame;
        // A stage's end is judged from outside over both calls together, so a test that needs an
        // intermediate state can't use Tick.
        f.AdvanceTorchIndex();
        f.DrawFrontProfile(f.FTockeFrontProfile, f.FToolpathsCollection, 30000);
    }
};

// The kinds whose stage ended, in the order the frames of the simulation end them, from the
// start of the part at position to the stop of the torch timer (which the last position
// ends with). Counts frames that ended more than one stage.
struct TWalkTrace {
    std::vector<K> ended;
    int crowdedFrames = 0;
};

TWalkTrace WalkToTheEnd(TFrameRig& rig, int position, bool lProfile)
{
    // Compares the frame's stage flags before and after each tick and logs each one that became
    // true. This works on the last position, as the callers use it: moving on to a further part
    // clears flags within a tick, and the ends they marked would be lost.
    TSimulationFrameCore& f = rig.frame();
    f.FCurPartIndex = position;
    EXPECT_TRUE(f.StartSimulation());
    TWalkTrace trace;
    const bool tube = f.FProfileType == "B";
    // The tick limit keeps a walk that never stops its timer from hanging the test; the check
    // after the loop then reports it.
    for (int tick = 0; tick < 5000 && f.timerMoveTorchActive; ++tick) {
        const bool before[6] = {f.FInitialCutFinished_U, f.FInitialWebCutFinished, f.FInitialCutFinished_O,
                                f.FFinalCutFinished_U,   f.FFinalWebCutFinished,   f.FFinalCutFinished_O};
        const int hole = f.FCurrHoleIndex_All;
        // Copied before the tick, so that a hole index that moved is looked up in the list it
        // belonged to, even if the tick replaces the list.
        const std::vector<simulation::THoleInfo> holes = f.FSortedHoles_All;
        rig.Tick();
        const bool after[6] = {f.FInitialCutFinished_U, f.FInitialWebCutFinished, f.FInitialCutFinished_O,
                               f.FFinalCutFinished_U,   f.FFinalWebCutFinished,   f.FFinalCutFinished_O};
        int events = 0;
        // Logs each hole the index has passed. If several are passed in one tick, each counts as
        // an event and the frame is reported as crowded.
        for (int h = hole; h < f.FCurrHoleIndex_All && static_cast<size_t>(h) < holes.size(); ++h, ++events)
            trace.ended.push_back(holes[static_cast<size_t>(h)].Section);
        // Has to keep the order of the before and after arrays, since k indexes all three.
        const K kinds[6] = {K::toInitial_U, K::toInitial_V, K::toInitial_O, K::toFinal_U, K::toFinal_V, K::toFinal_O};
        for (int k = 0; k < 6; ++k) {
            const bool faceU = k == 0 || k == 3;
            const bool flange = faceU || k == 2 || k == 5;
            // On an L profile face U, and on a tube both flanges, are marked finished without
            // being cut. Logging them would put stages into the trace that the torch never ran.
            if (before[k] || !after[k] || (lProfile && faceU) || (tube && flange))
                continue;
            trace.ended.push_back(kinds[k]);
            ++events;
        }
        trace.crowdedFrames += events > 1 ? 1 : 0;
    }
    EXPECT_FALSE(f.timerMoveTorchActive) << "the walk did not end";
    return trace;
}

struct TOrderCase {
    const char* name;
    const char* type;
    bool lProfile;
    int position;
    std::vector<K> order;
};

class WalkOrder : public ::testing::TestWithParam<TOrderCase> {};

TEST_P(WalkOrder, FacesInTheOrderOfTheTypeAndParityAsTheExportCutsThem)
{
    const TOrderCase& c = GetParam();
    // Position + 1 parts make the tested position the last one, so the walk ends there, and
    // position 1 also supplies the odd case.
    TFrameRig rig(c.type, c.position + 1, c.lProfile);
    const TWalkTrace trace = WalkToTheEnd(rig, c.position, c.lProfile);
    EXPECT_EQ(trace.ended, c.order);
    EXPECT_EQ(trace.crowdedFrames, 0) << "at most one stage ends per frame";
    EXPECT_EQ(rig.frame().FCurPartIndex, c.position) << "the index stays on the last part";
    EXPECT_EQ(rig.stops, 1);
    EXPECT_EQ(rig.starts, 1) << "no further part is started";
    if (std::string(c.type) == "B")
        return;

    // The export list of the same parts cuts the part in the same order.
    TFrameRig exportRig(c.type, c.position + 1, c.lProfile);
    const simulation::TExportListResult r = exportRig.frame().CreateGCodeExportListProfiles_I_U({});
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<const simulation::TGCodeToolpathType*> paths;
    for (const auto& t : exportRig.frame().gCodeExportArray.at(static_cast<size_t>(c.position)))
        paths.push_back(&t);
    // The export list isn't taken to be in cutting order, so pointers to its entries are sorted by
    // cutOrderNo; entries with equal numbers keep their list order.
    std::stable_sort(paths.begin(), paths.end(), [](const auto* a, const auto* b) { return a->cutOrderNo < b->cutOrderNo; });
    std::vector<K> exported;
    for (const auto* t : paths)
        exported.push_back(t->toolpathExactType);
    EXPECT_EQ(exported, trace.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkOrder,
    ::testing::Values(
        TOrderCase{"IEven", "I", false, 0,
                   {K::toInitial_V, K::toInitial_O, K::toInitial_U, K::toBO_V, K::toFinal_V, K::toFinal_U, K::toFinal_O}},
        TOrderCase{"IOdd", "I", false, 1,
                   {K::toInitial_V, K::toInitial_U, K::toInitial_O, K::toBO_V, K::toFinal_V, K::toFinal_O, K::toFinal_U}},
        TOrderCase{"UEven", "U", false, 0,
                   {K::toInitial_O, K::toInitial_V, K::toInitial_U, K::toBO_V, K::toFinal_U, K::toFinal_V, K::toFinal_O}},
        TOrderCase{"UOdd", "U", false, 1,
                   {K::toInitial_U, K::toInitial_V, K::toInitial_O, K::toBO_V, K::toFinal_O, K::toFinal_V, K::toFinal_U}},
        TOrderCase{"LEven", "U", true, 0, {K::toInitial_O, K::toInitial_V, K::toBO_V, K::toFinal_V, K::toFinal_O}},
        TOrderCase{"LOdd", "U", true, 1, {K::toInitial_O, K::toInitial_V, K::toBO_V, K::toFinal_V, K::toFinal_O}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrontFrame, RectangularTubeCutsTheWebThenTheHolesAndEndsThePart)
{
    TFrameRig rig("B", 1, false, K::toBO_U);
    for (auto& r : rig.frame().FProfilesLayoutsParameters)
        r.tubeType = "Rect.Tube";
    const TWalkTrace trace = WalkToTheEnd(rig, 0, false);
    EXPECT_EQ(trace.ended, (std::vector<K>{K::toInitial_V, K::toBO_U, K::toFinal_V}));
    EXPECT_TRUE(rig.frame().FTorchMotionFinishead_All);
    // Set although a tube has no flange cut, which is why WalkToTheEnd leaves tube flanges out of
    // its trace.
    EXPECT_TRUE(rig.frame().FFinalCutFinished_O);
    EXPECT_EQ(rig.frame().FCurPartIndex, 0);
}

TEST(FrontFrame, NextPartStartsAtTheCuttingPositionOfItsOwnLength)
{
    // Positions 0 and 1 are session parts 0 and 2 (part 1 is deleted): the lengths differ,
    // so reading the wrong record shows.
    TFrameRig rig("I", 2);
    TSimulationFrameCore& f = rig.frame();
    f.FProfilesLayoutsParameters[0].profileLength = 1000;
    f.FProfilesLayoutsParameters[1].profileLength = 5;
    f.FProfilesLayoutsParameters[2].profileLength = 800;
    f.FKerfWidth = 2;
    // Read before the start, since the change of part shifts the Z values and the expected shift
    // is worked out from these.
    const double part0Z = toolpaths::MaxZOfToolpathKind(f.FToolpathsCollection, K::toInitial_V, 0);
    const double part1Z = toolpaths::MaxZOfToolpathKind(f.FToolpathsCollection, K::toInitial_V, 1);
    ASSERT_TRUE(f.StartSimulation());
    // Stops on the tick that changes the part, so the checks below see the new part before its
    // torch has advanced.
    for (int tick = 0; tick < 5000 && f.FCurPartIndex == 0; ++tick)
        rig.Tick();
    ASSERT_EQ(f.FCurPartIndex, 1);
    EXPECT_EQ(rig.starts, 2) << "the next part's simulation started";
    EXPECT_FALSE(f.FTorchMotionFinishead_All);
    EXPECT_FALSE(f.FInitialWebCutFinished);
    // -1 stands before the first point, so the next advance lands on point 0 instead of skipping
    // it.
    EXPECT_EQ(f.FToolPathCurrPoint, -1);
    // Every part moved by the same dz: the new part's start lands at 800 / 2 + 2 / 2.
    const double dz = 401 - part1Z;
    EXPECT_NEAR(toolpaths::MaxZOfToolpathKind(f.FToolpathsCollection, K::toInitial_V, 1), 401, 1e-9);
    EXPECT_NEAR(toolpaths::MaxZOfToolpathKind(f.FToolpathsCollection, K::toInitial_V, 0), part0Z + dz, 1e-9);
    // The visual point list has to be shifted with the cutting points, or the drawn path would
    // part from the torch.
    EXPECT_NEAR(f.FToolpathsCollection[0][1].visualToolpathsPoints->front().Z, part0Z + dz, 1e-9);

    // The body drawn now is that of part 1 (800 long).
    TDrawList3D body;
    f.BuildFrontProfileFrame({{0, 0}, {1, 1}}, f.FToolpathsCollection, 30000, body, nullptr);
    const TRecordingPainter sent = Sent(body);
    const auto outlines = sent.Of3D(TPrimitive::LineStrip);
    ASSERT_EQ(outlines.size(), 3u);
    // 400 is half of 800. Taking record 1 by position instead of record 2 would give 2.5.
    EXPECT_EQ(outlines[0]->vertices[0].z, 400);
    EXPECT_EQ(outlines[1]->vertices[0].z, -400);
    for (int tick = 0; tick < 5000 && f.timerMoveTorchActive; ++tick)
        rig.Tick();
    EXPECT_EQ(f.FCurPartIndex, 1);
    EXPECT_EQ(rig.stops, 1);
    EXPECT_EQ(rig.starts, 2);
    EXPECT_NEAR(toolpaths::MaxZOfToolpathKind(f.FToolpathsCollection, K::toInitial_V, 1), 401, 1e-9)
        << "no shift after the last part";
}

TEST(FrontFrame, BeamStartIsTheLargestOfTheThreeInitialCuts)
{
    TFrameRig rig("I", 1);
    TSimulationFrameCore& f = rig.frame();
    toolpaths::TToolpaths& part = f.FToolpathsCollection[0];
    // The web starts lower than the flanges here, so a start taken from the web alone would be 480
    // and not the expected 520.
    part[0] = CutPath(K::toInitial_U, 520, 12);
    part[1] = CutPath(K::toInitial_V, 480, 12);
    part[2] = CutPath(K::toInitial_O, 520, 12);
    ASSERT_TRUE(f.StartSimulation());
    rig.Tick(); // index 0, the web's initial cut not done
    EXPECT_EQ(f.FBeginingOfTheBeamZ, 520);
}

TEST(FrontFrame, LProfileMarksFaceUDoneAtOnceAndDrawsNoUPaths)
{
    TFrameRig rig("U", 1, /*lProfile=*/true);
    TSimulationFrameCore& f = rig.frame();
    // Without final lists no path would be drawn at all, and the missing U paths would prove
    // nothing.
    for (toolpaths::TToolpathsArray& t : f.FToolpathsCollection[0])
        if (t.toolpathsPoints)
            t.finalToolpathsPoints = t.toolpathsPoints;
    ASSERT_TRUE(f.StartSimulation());
    rig.Tick();
    EXPECT_TRUE(f.FInitialCutFinished_U);
    EXPECT_TRUE(f.FFinalCutFinished_U);
    EXPECT_TRUE(f.FTorchMotionFinishead_U);
    EXPECT_FALSE(f.FInitialCutFinished_O);
    TDrawList3D body;
    f.BuildFrontProfileFrame({}, f.FToolpathsCollection, 30000, body, nullptr);
    const TRecordingPainter sent = Sent(body);
    const auto strips = sent.Of3D(TPrimitive::LineStrip);
    // Initial V and O, the hole, final V and O: not the two U cuts.
    ASSERT_EQ(strips.size(), 5u);
    for (const auto* s : strips)
        EXPECT_NE(s->vertices[0].x, H / 2);
}

TEST(FrontFrame, RulersGoOutWithTheDepthTestOffAndComeBack)
{
    TFrameRig rig("I", 1);
    TSimulationFrameCore& f = rig.frame();
    f.chkRulerV = f.chkRulerU = f.chkRulerO = true;
    f.FThicknessWeb = Tw;
    // Switched on beforehand, so that the check for it afterwards shows a restored state and not
    // merely the painter's default.
    rig.painter.SetDepthTest(true);
    f.DrawFrontProfile({}, f.FToolpathsCollection, 30000);
    EXPECT_EQ(rig.painter.attributeDepth, 0);
    EXPECT_EQ(rig.painter.modelViewDepth, 0);
    EXPECT_EQ(rig.painter.unbalancedPops, 0);
    EXPECT_TRUE(rig.painter.depthTest);
    EXPECT_FALSE(rig.painter.texts3D.empty());
    TDrawList3D body, rulers;
    // The rulers go into a list of their own when one is given; other tests pass nullptr here and
    // get the body alone.
    f.BuildFrontProfileFrame({}, f.FToolpathsCollection, 30000, body, &rulers);
    EXPECT_FALSE(rulers.Empty());

    // A tube record has no profile type: its flange rulers draw nothing.
    TFrameRig tube("B", 1);
    tube.frame().chkRulerU = tube.frame().chkRulerO = true;
    // The web ruler stays off in this rig, so an empty ruler list speaks for the two flange rulers
    // alone.
    tube.frame().FProfilesLayoutsParameters[0].profileType.clear();
    TDrawList3D tubeBody, tubeRulers;
    tube.frame().BuildFrontProfileFrame({}, tube.frame().FToolpathsCollection, 30000, tubeBody, &tubeRulers);
    EXPECT_TRUE(tubeRulers.Empty());
}

TEST(FrontFrame, NothingInExportModeOrOutsideTheCollection)
{
    for (int variant = 0; variant < 3; ++variant) {
        TFrameRig rig("I", 1);
        TSimulationFrameCore& f = rig.frame();
        ASSERT_TRUE(f.StartSimulation());
        // Sets a point index that a reset or an advance would change, so that the check at the end
        // can tell that the draw left the walk alone.
        f.FToolPathCurrPoint = 0;
        if (variant == 0)
            f.gCodeSaveMode = true;
        else if (variant == 1)
            f.FCurPartIndex = 1;
        else
            f.session = nullptr; // no record for the position
        // Clears what the start may have recorded and the next line notes the hook's count, so
        // both checks measure DrawFrontProfile alone.
        rig.painter.Reset();
        const int speed = rig.speedChanges;
        f.DrawFrontProfile({{0, 0}, {1, 0}}, f.FToolpathsCollection, 30000);
        EXPECT_TRUE(rig.painter.NothingDrawn()) << variant;
        EXPECT_TRUE(rig.painter.primitives3D.empty()) << variant;
        EXPECT_EQ(rig.speedChanges, speed) << variant;
        EXPECT_FALSE(f.FInitialWebCutFinished) << variant;
        EXPECT_EQ(f.FToolPathCurrPoint, 0) << variant;
    }
    // A frame with no parts has to refuse the start and must not leave the start timer running.
    TSimulationFrameCore empty;
    EXPECT_FALSE(empty.StartSimulation());
    EXPECT_FALSE(empty.timerPozicTorchActive);
}

} // namespace
