// The simulation's front sections: the element lists of I, U and L profiles, rectangular
// tubes and pipes, their placement about the origin, the segment moves and turns they use,
// and the point lists with their element records.
#include "geometry/SegmentElements.h"
#include "model/NestingSession.h"
#include "simulation/FrontSections.h"
#include "simulation/SimulationFrameCore.h"
#include "simulation/SimulationShow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

using simulation::TTubeSectionElements;
using toolpaths::TToolpathBuilderKind;

int Arcs(const TArrayOfElements& e)
{
    return static_cast<int>(std::count_if(e.begin(), e.end(), [](const TElement& x) { return x.bulgeFactor != 0.0; }));
}

int Concave(const TArrayOfElements& e)
{
    return static_cast<int>(std::count_if(e.begin(), e.end(), [](const TElement& x) { return x.bulgeFactor < 0.0; }));
}

// Neighbouring elements share their corner; the last ends where the first begins.
void ExpectClosedChain(const TArrayOfElements& e)
{
    for (size_t i = 0; i < e.size(); ++i) {
        const TElement& next = e[(i + 1) % e.size()];
        EXPECT_NEAR(e[i].point2.X, next.point1.X, 1e-9) << "element " << i;
        EXPECT_NEAR(e[i].point2.Y, next.point1.Y, 1e-9) << "element " << i;
    }
}

void ExpectRecordsOfContour(const TockePatternsLayouts& points, const simulation::TFrontBeamElementsArray& records)
{
    ASSERT_EQ(points.size(), records.size());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].startIndex, 0);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_TRUE(records[i].elementType == "LINE" || records[i].elementType == "ARC") << i;
        EXPECT_TRUE(records[i].startIndex == 0 || records[i].startIndex == static_cast<int>(i)) << i;
        EXPECT_TRUE(records[i].endIndex == 0 || records[i].endIndex == static_cast<int>(i)) << i;
        EXPECT_TRUE(std::isfinite(points[i].X) && std::isfinite(points[i].Y)) << i;
    }
}

TEST(SegmentMoves, TranslateAndClockwiseTurns)
{
    TElement e;
    e.point1 = {60, 110};
    e.point2 = {50, 100};
    e.radius = 7;
    TranslateSegment(e, {50, 100}, 0, 0);
    EXPECT_EQ(e.point1.X, 10);
    EXPECT_EQ(e.point1.Y, 10);
    EXPECT_EQ(e.point2.X, 0);
    EXPECT_EQ(e.point2.Y, 0);
    // A quarter turn clockwise about (0, 0): (10, 10) -> (10, -10).
    RotateSegmentAboutPoint(e, 0, 0, 90);
    EXPECT_NEAR(e.point1.X, 10, 1e-12);
    EXPECT_NEAR(e.point1.Y, -10, 1e-12);
    // About another centre: (1, 0) about (1, 1) by 90 -> (0, 1).
    TArrayOfElements list{TElement{{1, 0}, {1, 1}, {}, 0, 0, 3, 0}};
    RotateSegmentsAboutPoint(list, 1, 1, 90);
    EXPECT_NEAR(list[0].point1.X, 0, 1e-12);
    EXPECT_NEAR(list[0].point1.Y, 1, 1e-12);
    EXPECT_NEAR(list[0].point2.X, 1, 1e-12);
    EXPECT_NEAR(list[0].point2.Y, 1, 1e-12);
    EXPECT_EQ(list[0].radius, 3) << "radii stay";
}

TEST(FrontSections, IProfilePlacesHeightAlongXAndWidthAlongY)
{
    // B 100, H 200, tw 6, tf 8, R 12, r 4: web faces at x = 47 and x = 53.
    const TArrayOfElements e = simulation::FrontSectionElements_I(6, 8, 100, 200, 12, 4, 100, 200);
    ASSERT_EQ(e.size(), 24u);
    EXPECT_EQ(Arcs(e), 12);
    EXPECT_EQ(Concave(e), 4) << "the root fillets";
    ExpectClosedChain(e);
    // (x, y) -> (H/2 - y, x - B/2): the web face x = 53 lies at Y = 3, x = 47 at Y = -3.
    EXPECT_NEAR(e[7].point1.Y, 3, 1e-9);
    EXPECT_NEAR(e[7].point2.Y, 3, 1e-9);
    EXPECT_NEAR(e[7].point1.X, 100 - 20, 1e-9);
    EXPECT_NEAR(e[7].point2.X, 100 - 180, 1e-9);
    EXPECT_NEAR(e[19].point1.Y, -3, 1e-9);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const TElement& x : e)
        for (const TTocka& p : {x.point1, x.point2}) {
            minX = std::min(minX, p.X);
            maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y);
            maxY = std::max(maxY, p.Y);
        }
    EXPECT_NEAR(minX, -100, 1e-9);
    EXPECT_NEAR(maxX, 100, 1e-9);
    EXPECT_NEAR(minY, -50, 1e-9);
    EXPECT_NEAR(maxY, 50, 1e-9);
    // Quarter arcs: tan(22.5 degrees).
    EXPECT_NEAR(std::fabs(e[0].bulgeFactor), std::tan(std::numbers::pi / 8), 1e-9);
}

TEST(FrontSections, UAndLProfilesByTheRecordsFlag)
{
    const TArrayOfElements u = simulation::FrontSectionElements_U(6, 9, 80, 160, 10, 3, 80, 160);
    const TArrayOfElements l = simulation::FrontSectionElements_L(6, 9, 80, 160, 10, 3, 80, 160);
    EXPECT_EQ(u.size(), 16u);
    EXPECT_EQ(Arcs(u), 8);
    EXPECT_EQ(Concave(u), 2);
    ExpectClosedChain(u);
    EXPECT_EQ(l.size(), 12u);
    EXPECT_EQ(Arcs(l), 6);
    EXPECT_EQ(Concave(l), 1);
    ExpectClosedChain(l);

    simulation3d::TProfileLayoutParameters r;
    r.profileType = "U";
    r.thicknessWeb = 6;
    r.thicknessFlange = 9;
    r.profileWidth = 80;
    r.profileHeight = 160;
    r.webRadius = 10;
    r.edgeRadius = 3;
    r.convertedToLProfile = true;
    ASSERT_EQ(simulation::SectionKindOf(r), TToolpathBuilderKind::ProfileL);
    r.convertedToLProfile = false;
    ASSERT_EQ(simulation::SectionKindOf(r), TToolpathBuilderKind::ProfileU);
}

TEST(FrontSections, RectTubeInnerCornersHaveRadiusLessTheWall)
{
    const double W = 100, H = 60, T = 5, R = 10;
    const TTubeSectionElements t = simulation::FrontSectionElements_RectTube(W, H, T, R);
    ASSERT_EQ(t.outer.size(), 8u);
    ASSERT_EQ(t.inner.size(), 8u);
    EXPECT_EQ(Arcs(t.outer), 4);
    EXPECT_EQ(Arcs(t.inner), 4);
    ExpectClosedChain(t.outer);
    ExpectClosedChain(t.inner);
    // (x, y) -> (W/2 - x, H/2 - y): the first inner corner's centre (R, H - R) lands at
    // (W/2 - R, R - H/2); its tessellated points lie R - T from it.
    TockePatternsLayouts points;
    simulation::TFrontBeamElementsArray records;
    simulation::ConvertFrontContour({t.inner[0]}, points, records);
    ASSERT_GE(points.size(), 3u);
    for (const TTocka& p : points)
        EXPECT_NEAR(std::hypot(p.X - (W / 2 - R), p.Y - (R - H / 2)), R - T, 1e-6);
    // The outer contour's corner of the same place has radius R.
    simulation::ConvertFrontContour({t.outer[0]}, points, records);
    for (const TTocka& p : points)
        EXPECT_NEAR(std::hypot(p.X - (W / 2 - R), p.Y - (R - H / 2)), R, 1e-6);
}

TEST(FrontSections, ArcsWithoutABulgeBecomeLines)
{
    // A corner radius equal to the wall gives inner corners of radius 0 (a chord of 0), and
    // a radius under half the chord has no arc: neither brings a NaN into the points.
    for (const double R : {5.0, 2.0}) {
        SCOPED_TRACE(R);
        const TTubeSectionElements t = simulation::FrontSectionElements_RectTube(100, 60, 5, R);
        for (const TElement& e : t.inner)
            EXPECT_TRUE(std::isfinite(e.bulgeFactor));
        TockePatternsLayouts points;
        simulation::TFrontBeamElementsArray records;
        simulation::ConvertFrontContour(t.inner, points, records);
        ExpectRecordsOfContour(points, records);
    }
    const TTubeSectionElements zero = simulation::FrontSectionElements_RectTube(100, 60, 5, 5);
    EXPECT_EQ(Arcs(zero.inner), 0);
    EXPECT_EQ(Arcs(zero.outer), 4);
}

TEST(FrontSections, PipeCirclesWithArcEndsOnTheDiagonals)
{
    const TTubeSectionElements p = simulation::FrontSectionElements_Pipe(100, 5);
    ASSERT_EQ(p.outer.size(), 4u);
    ASSERT_EQ(p.inner.size(), 4u);
    ExpectClosedChain(p.outer);
    for (const auto& [contour, radius] : {std::pair{&p.outer, 50.0}, std::pair{&p.inner, 45.0}}) {
        for (const TElement& e : *contour) {
            EXPECT_NEAR(std::fabs(e.point1.X), std::fabs(e.point1.Y), 1e-9) << "on a diagonal";
            EXPECT_NEAR(std::hypot(e.point1.X, e.point1.Y), radius, 1e-9);
            EXPECT_GT(e.bulgeFactor, 0.0);
        }
        TockePatternsLayouts points;
        simulation::TFrontBeamElementsArray records;
        simulation::ConvertFrontContour(*contour, points, records);
        ExpectRecordsOfContour(points, records);
        for (const TTocka& q : points)
            EXPECT_NEAR(std::hypot(q.X, q.Y), radius, 1e-6);
    }
    // (0, rho) turned by 135 degrees clockwise: (rho sin 135, rho cos 135).
    EXPECT_NEAR(p.outer[0].point1.X, 50 * std::sin(3 * std::numbers::pi / 4), 1e-9);
    EXPECT_NEAR(p.outer[0].point1.Y, 50 * std::cos(3 * std::numbers::pi / 4), 1e-9);
}

TEST(FrontSections, ConversionMarksElementStartsAndArcEnds)
{
    const TArrayOfElements e = simulation::FrontSectionElements_I(6, 8, 100, 200, 12, 4, 100, 200);
    TockePatternsLayouts points;
    simulation::TFrontBeamElementsArray records;
    simulation::ConvertFrontContour(e, points, records);
    ExpectRecordsOfContour(points, records);
    // Element 0 is an arc: its points start at 0 and its last point closes it; element 1 (a
    // line) starts right after with its own index and ends with a point of start 0.
    size_t firstLine = 0;
    while (firstLine < records.size() && records[firstLine].elementType != "LINE")
        ++firstLine;
    ASSERT_LT(firstLine, records.size());
    EXPECT_EQ(records[firstLine - 1].endIndex, static_cast<int>(firstLine - 1));
    EXPECT_EQ(records[firstLine].startIndex, static_cast<int>(firstLine));
    EXPECT_EQ(records[firstLine + 1].elementType, "LINE");
    EXPECT_EQ(records[firstLine + 1].startIndex, 0);
    // The point before the next arc carries its own index as endIndex.
    EXPECT_EQ(records[firstLine + 1].endIndex, static_cast<int>(firstLine + 1));
    const int starts = static_cast<int>(std::count_if(records.begin() + 1, records.end(),
                                                      [](const auto& r) { return r.startIndex != 0; }));
    EXPECT_EQ(starts + 1, 24) << "one start per element";
}

TEST(FrontSections, TheShowBuildsOneKindAndEmptiesTheOther)
{
    TNestingSession session;
    simulation::TSimulationFrameCore frame;
    simulation3d::TProfileLayoutParameters tube;
    tube.profileType = "B";
    tube.tubeType = "Rect.Tube";
    tube.profileWidth = 100;
    tube.profileHeight = 60;
    tube.pipeTubeThickness = 5;
    tube.edgeRadius = 10;
    simulation::BuildFrontSection(frame, tube, TToolpathBuilderKind::RectTube);
    EXPECT_FALSE(frame.FTockeFrontTubeOuter.empty());
    EXPECT_FALSE(frame.FTockeFrontTubeInner.empty());
    EXPECT_TRUE(frame.FTockeFrontProfile.empty());

    simulation3d::TProfileLayoutParameters beam;
    beam.profileType = "I";
    beam.thicknessWeb = 6;
    beam.thicknessFlange = 8;
    beam.profileWidth = 100;
    beam.profileHeight = 200;
    beam.webRadius = 12;
    beam.edgeRadius = 4;
    simulation::BuildFrontSection(frame, beam, TToolpathBuilderKind::ProfileI);
    EXPECT_FALSE(frame.FTockeFrontProfile.empty());
    EXPECT_EQ(frame.FTockeFrontProfile.size(), frame.FFrontProfileElements.size());
    EXPECT_TRUE(frame.FTockeFrontTubeOuter.empty()) << "no tube left behind to draw with the beam";
    EXPECT_TRUE(frame.FFrontTubeElementsInner.empty());
}

} // namespace
