/*
 * Builds small parts around one parking point, runs scalePolygonToolPathKerf_OVERLAP_CHECK on a
 * copy of them and measures the new contours against the source shapes. Add stores the part and
 * copies the whole list, Run offsets the contours of that copy, and Kerf reads them back, so the
 * calls go in that order. The first contour of a part is offset outward and the later ones, its
 * holes, inward. The tests go from regenerated circles through vertex-by-vertex outlines to
 * deleted or absent input and zero width.
 */
#include "geometry/KerfCheck.h"

#include "KerfTestUtil.h"
#include "geometry/PointList.h"
#include "geometry/PolygonTests.h"

#include <gtest/gtest.h>

#include <numbers>

#include <cmath>

namespace {

// Doubles near 30000 are about 4e-12 apart, so the 1e-9 tolerances below still hold this far from
// the origin.
constexpr double kPark = 30000.0;

// A session whose part lies parked in partsContoursList and, deep-copied, in the kerf set.
struct KerfSession : kt::Session {
    // Each call rebuilds the kerf set for every part and so drops the results of an earlier Run.
    int Add(TPartContours part)
    {
        const int i = AddPart(std::move(part));
        // Contours are held through pointers. A plain copy of the list would share them, and
        // offsetting the kerf set would then move the source shapes as well.
        s->PartsContoursListKERF_CHECK = DeepCopyParts(s->partsContoursList);
        return i;
    }
    // There is no range check, so i has to be an index that Add returned.
    TPartContours& Kerf(int i) { return s->PartsContoursListKERF_CHECK[static_cast<size_t>(i)]; }
    void Run(int i, double d) { scalePolygonToolPathKerf_OVERLAP_CHECK(*s, s->PartsContoursListKERF_CHECK, i, d); }
};

// A closed rounded square (corner radius r) centred at c, counter-clockwise unless cw.
PContour RoundedSquare(TTocka c, double side, double r, int perCorner, bool cw)
{
    auto out = NewContour();
    // h is the distance from c to the arc centres along each axis, so r may not exceed side / 2.
    // For side 150 and r 30 it is 45, and the arcs reach 45 + 30 = 75, half the side.
    const double h = side / 2 - r;
    const TTocka centres[4] = {{c.X + h, c.Y - h}, {c.X + h, c.Y + h}, {c.X - h, c.Y + h}, {c.X - h, c.Y - h}};
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k <= perCorner; ++k) {
            // Corner q sweeps a quarter turn from -90 + 90q degrees. Corner 0, lower right, thus
            // starts pointing down and ends pointing right, where the straight edge to corner 1
            // begins; the edges need no points of their own.
            const double t = (-90.0 + 90.0 * q + 90.0 * k / perCorner) * M_PI / 180.0;
            out->Add(centres[q].X + r * std::cos(t), centres[q].Y + r * std::sin(t));
        }
    // Closing before the reversal keeps both directions closed, as the first and last points are
    // equal either way round.
    out->Add(out->First());
    if (cw)
        ReversePointList(*out);
    return out;
}

} // namespace

TEST(KerfCheck, CircleOutlineBecomesRegeneratedCircle)
{
    KerfSession s;
    const int i = s.Add({kt::Circle(kPark, kPark, 40, 60)});
    // The radius grows from 40 to 42. The point count follows from this new radius and not from
    // the 60 points of the source.
    s.Run(i, 2.0);
    const TContour& c = *s.Kerf(i)[0];
    // Round(42 / 2) = 21 steps, closed by a copy of the first point.
    ASSERT_EQ(c.Count(), 22);
    EXPECT_EQ(c.First(), c.Last());
    for (const auto& p : c)
        EXPECT_NEAR(std::hypot(p.X - kPark, p.Y - kPark), 42.0, 1e-6);
}

TEST(KerfCheck, CircularHoleShrinks)
{
    KerfSession s;
    const int i = s.Add({kt::Rect(kPark - 100, kPark - 100, kPark + 100, kPark + 100), kt::Circle(kPark, kPark, 30, 60, true)});
    // For the hole the width is subtracted, 30 - 2 = 28, so the contour stays inside the opening.
    s.Run(i, 2.0);
    const TContour& c = *s.Kerf(i)[1];
    ASSERT_EQ(c.Count(), 51) << "Round(28 / 2) = 14 is below 20: 50 steps, closed";
    for (const auto& p : c)
        EXPECT_NEAR(std::hypot(p.X - kPark, p.Y - kPark), 28.0, 1e-6);
}

// A large round hole's kerf-check contour is the square inscribed in the hole's circle
// shrunk by the width: its corners lie inside the hole, also where the hole's corners are
// rounded (the hole's box shrunk by twice the width reached 6.8 mm into the part here).
TEST(KerfCheck, LargeRoundedSquareHoleBecomesTheSquareInsideIt)
{
    KerfSession s;
    const int i = s.Add({kt::Rect(kPark - 200, kPark - 200, kPark + 200, kPark + 200),
                         RoundedSquare({kPark, kPark}, 150, 30, 15, true)});
    // The helper gives 4 * 16 + 1 = 65 points here. The test stops if the hole is no longer this
    // finely divided, because it would then exercise another case.
    ASSERT_GT(s->partsContoursList[0][1]->Count(), 50);
    s.Run(i, 2.0);
    const TContour& c = *s.Kerf(i)[1];
    ASSERT_EQ(c.Count(), 5);
    // Half the hole's width, 75, less the kerf of 2 gives a circle of radius 73. Half the side of
    // its inscribed square is 73 / sqrt(2), about 51.62.
    const double a = (75.0 - 2.0) / std::numbers::sqrt2;
    EXPECT_NEAR(c[0].X, kPark - a, 1e-9);
    EXPECT_NEAR(c[0].Y, kPark - a, 1e-9);
    EXPECT_NEAR(c[2].X, kPark + a, 1e-9);
    EXPECT_NEAR(c[2].Y, kPark + a, 1e-9);
    EXPECT_EQ(c[4], c[0]);
    // PtInPolygonList takes the Y of the tested point with the opposite sign to the stored contour
    // points. Passing c[k].Y unchanged would test a place far from the hole.
    const TContour& hole = *s->partsContoursList[0][1];
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(PtInPolygonList(&hole, c[k].X, -c[k].Y)) << "corner " << k << " inside the hole";
}

TEST(KerfCheck, NarrowRoundHoleIsWalkedVertexByVertex)
{
    KerfSession s;
    // 60 points, width 90: not above 100, so not treated as round.
    const int i = s.Add({kt::Rect(kPark - 200, kPark - 200, kPark + 200, kPark + 200),
                         RoundedSquare({kPark, kPark}, 90, 20, 14, true)});
    ASSERT_EQ(s->partsContoursList[0][1]->Count(), 61);
    s.Run(i, 1.0);
    const TContour& c = *s.Kerf(i)[1];
    // The inscribed square of the previous test would have only 5 points, so this count shows that
    // the hole was not replaced by it.
    EXPECT_GT(c.Count(), 40);
    for (const auto& p : c)
        EXPECT_LT(std::max(std::fabs(p.X - kPark), std::fabs(p.Y - kPark)), 45.0) << "inside the hole";
}

TEST(KerfCheck, SquareGetsOnePointPerVertexOnTheOuterBisector)
{
    KerfSession s;
    const int i = s.Add({kt::Rect(kPark - 50, kPark - 50, kPark + 50, kPark + 50)});
    s.Run(i, 1.0);
    const TContour& c = *s.Kerf(i)[0];
    ASSERT_EQ(c.Count(), 5);
    EXPECT_EQ(c.First(), c.Last());
    // The outline begins at the rectangle's second vertex, lower right, and reaches the first
    // vertex last.
    const TTocka corners[4] = {{kPark + 50, kPark - 50}, {kPark + 50, kPark + 50}, {kPark - 50, kPark + 50},
                               {kPark - 50, kPark - 50}};
    for (int k = 0; k < 4; ++k) {
        // The kerf is measured from the vertex itself along the bisector. A mitred corner would
        // lie sqrt(2), about 1.41, away instead of 1.
        EXPECT_NEAR(kt::Dist(c[k], corners[k]), 1.0, 1e-9);
        // Outside the square, within one grid step (0.1 rad) of the diagonal.
        EXPECT_GT(std::max(std::fabs(c[k].X - kPark), std::fabs(c[k].Y - kPark)), 50.0);
    }
    EXPECT_TRUE(s->tockeKerfCheck.empty()) << "no corner constructions on a square";
}

TEST(KerfCheck, TriangleGetsCornerConstructions)
{
    KerfSession s;
    // Legs of 60 and 40 make corners of 90, about 34 and about 56 degrees, two of them sharper
    // than any on the square.
    const int i = s.Add({kt::Contour({{kPark - 30, kPark - 20}, {kPark + 30, kPark - 20}, {kPark - 30, kPark + 20},
                                      {kPark - 30, kPark - 20}})});
    s.Run(i, 1.0);
    const TContour& c = *s.Kerf(i)[0];
    EXPECT_GT(c.Count(), 6);
    EXPECT_GE(s->tockeKerfCheck.size(), 3u);
    auto orig = kt::Contour({{kPark - 30, kPark - 20}, {kPark + 30, kPark - 20}, {kPark - 30, kPark + 20},
                             {kPark - 30, kPark - 20}});
    for (const auto& p : c) {
        // Points built at the corners are not exact offsets, so anything from 0.85 to 1.15 is
        // accepted.
        EXPECT_NEAR(kt::ContourDist(p, *orig), 1.0, 0.15);
    }
}

TEST(KerfCheck, RepeatedPointsAreSteppedOver)
{
    KerfSession a, b;
    const int ia = a.Add({kt::Rect(kPark - 50, kPark - 50, kPark + 50, kPark + 50)});
    // This is the same square with its lower right and upper left corners doubled. An edge of
    // length zero has no direction to take a bisector from, so the repeat must add no point and
    // leave its neighbours where they were.
    const int ib = b.Add({kt::Contour({{kPark - 50, kPark - 50}, {kPark + 50, kPark - 50}, {kPark + 50, kPark - 50},
                                       {kPark + 50, kPark + 50}, {kPark - 50, kPark + 50}, {kPark - 50, kPark + 50},
                                       {kPark - 50, kPark - 50}})});
    a.Run(ia, 1.0);
    b.Run(ib, 1.0);
    const TContour& ca = *a.Kerf(ia)[0];
    const TContour& cb = *b.Kerf(ib)[0];
    ASSERT_EQ(ca.Count(), cb.Count());
    for (int k = 0; k < ca.Count(); ++k)
        EXPECT_NEAR(kt::Dist(ca[k], cb[k]), 0.0, 1e-9);
}

TEST(KerfCheck, DeletedPartEndsWithoutContours)
{
    KerfSession s;
    const int i = s.Add({kt::Rect(kPark - 50, kPark - 50, kPark + 50, kPark + 50)});
    // A part is marked deleted by its own index in its slot, so 0 is a mark for part 0 and not a
    // cleared value. The part's entry in the kerf set remains, only its contours go.
    s->deletedPatternIndex[0] = 0;
    s.Run(i, 1.0);
    EXPECT_TRUE(s.Kerf(i).empty());
}

TEST(KerfCheck, AbsentAndShortContoursAreSafe)
{
    KerfSession s;
    // The absent contour at position 1 has to keep its place so that later holes keep their
    // indices. The contours of one and two points only have to be survived; nothing is asked of
    // their result.
    const int i = s.Add({kt::Rect(kPark - 50, kPark - 50, kPark + 50, kPark + 50), nullptr,
                         kt::Contour({{kPark, kPark}}), kt::Contour({{kPark, kPark}, {kPark + 1, kPark}}), nullptr});
    s.Run(i, 1.0);
    const auto& k = s.Kerf(i);
    ASSERT_EQ(k.size(), 4u) << "the absent last contour is dropped";
    EXPECT_TRUE(k[1]->Empty()) << "an absent inner contour becomes an empty one";
    EXPECT_EQ(k[0]->Count(), 5);
}

TEST(KerfCheck, AbsentPartOrOuterContourChangesNothing)
{
    KerfSession s;
    // This record serves as a marker: a call that returns early must not clear the records already
    // there.
    s->tockeKerfCheck.push_back({});
    PartsContoursList empty;
    scalePolygonToolPathKerf_OVERLAP_CHECK(*s, empty, 0, 1.0);
    scalePolygonToolPathKerf_OVERLAP_CHECK(*s, empty, -1, 1.0);
    // Here the part exists but its outer contour is null. The list keeps that null entry, whereas
    // a trailing null behind a real outline is dropped.
    PartsContoursList noOuter{{nullptr}};
    scalePolygonToolPathKerf_OVERLAP_CHECK(*s, noOuter, 0, 1.0);
    EXPECT_EQ(s->tockeKerfCheck.size(), 1u);
    EXPECT_EQ(noOuter[0].size(), 1u);
}

TEST(KerfCheck, LShapePointsLieOutsideAtTheKerfDistance)
{
    KerfSession s;
    auto l = kt::Contour({{kPark - 50, kPark - 50}, {kPark + 50, kPark - 50}, {kPark + 50, kPark - 10},
                          {kPark - 10, kPark - 10}, {kPark - 10, kPark + 50}, {kPark - 50, kPark + 50},
                          {kPark - 50, kPark - 50}});
    const int i = s.Add({l});
    s.Run(i, 2.0);
    const TContour& c = *s.Kerf(i)[0];
    ASSERT_EQ(c.Count(), 7) << "one point per vertex, closed";
    for (int k = 0; k + 1 < c.Count(); ++k) {
        EXPECT_FALSE(PtInPolygonList(l.get(), c[k].X, -c[k].Y)) << k;
        // Output point k belongs to vertex k + 1, and the last one, k = 5, wraps round to vertex
        // 0. This covers the concave corner at (-10, -10) too, whose point lies in the notch.
        EXPECT_NEAR(kt::Dist(c[k], (*l)[k + 1 < 6 ? k + 1 : 0]), 2.0, 1e-9) << k;
    }
}

// An outline of no width is the contour itself, every vertex kept: the side test of an offset
// point that lies on the contour dropped the concave corner of an L and the corner after it,
// and parts nested at no distance then overlapped across the cut-off corners.
struct ZeroWidthCase {
    const char* name;
    std::vector<TTocka> points; // closed
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ZeroWidthCase. Without it a failure would print the raw bytes of the parameter.
void PrintTo(const ZeroWidthCase& c, std::ostream* os) { *os << c.name; }

class KerfCheckZeroWidth : public ::testing::TestWithParam<ZeroWidthCase> {};

TEST_P(KerfCheckZeroWidth, OutlineIsTheContour)
{
    KerfSession s;
    auto c = NewContour();
    for (const TTocka& p : GetParam().points)
        c->Add(kPark + p.X, kPark + p.Y);
    const int i = s.Add({c});
    s.Run(i, 0.0);
    const TContour& k = *s.Kerf(i)[0];
    // The same closed point sequence, started at any vertex.
    ASSERT_EQ(k.Count(), c->Count());
    EXPECT_EQ(k.First(), k.Last());
    // The closing point is left out of n, so that the modulo below steps from the last vertex
    // straight to the first. With n = 6 and start = 1, m = 5 compares with vertex 0.
    const int n = c->Count() - 1;
    int start = -1;
    for (int m = 0; m < n && start < 0; ++m)
        if (std::hypot(k[0].X - (*c)[m].X, k[0].Y - (*c)[m].Y) < 1e-9)
            start = m;
    ASSERT_GE(start, 0) << "first point is no vertex";
    for (int m = 0; m < n; ++m) {
        // The walk goes forward only, so an outline with the right points in reversed direction
        // fails as well.
        const TTocka& want = (*c)[(start + m) % n];
        EXPECT_NEAR(k[m].X, want.X, 1e-9) << "point " << m;
        EXPECT_NEAR(k[m].Y, want.Y, 1e-9) << "point " << m;
    }
}

// The last argument turns each name into part of the test name, so names must be unique and made
// of letters and digits. For the circle, the rule of the first test would give Round(40 / 2) = 20
// steps in place of its 84.
INSTANTIATE_TEST_SUITE_P(
    Shapes, KerfCheckZeroWidth,
    ::testing::Values(
        ZeroWidthCase{"LBracket", {{0, 0}, {160, 0}, {160, 30}, {30, 30}, {30, 90}, {0, 90}, {0, 0}}},
        ZeroWidthCase{"Notched", {{0, 0}, {100, 0}, {100, 60}, {60, 60}, {60, 30}, {40, 30}, {40, 60}, {0, 60}, {0, 0}}},
        ZeroWidthCase{"Triangle", {{0, 0}, {80, 0}, {0, 50}, {0, 0}}},
        // Not regenerated with fewer points on the circle, whose chords would cut inside.
        ZeroWidthCase{"Circle", kt::Circle(0, 0, 40, 84)->Points()}),
    [](const ::testing::TestParamInfo<ZeroWidthCase>& info) { return std::string(info.param.name); });
