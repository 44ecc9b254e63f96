// Fill triangulation: the stages of SetItemColor and the table routines on the session.
#include "geometry/PartFill.h"

#include "GeometryTestUtil.h"
#include "model/SettingsMirror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace gtu;

namespace {
// Owns a session together with the settings object that the session points to. Because the session
// keeps the address of the member mirror, a fixture must stay where it was built: moving it would
// leave the session pointing at the old mirror.
struct FillSession {
    std::unique_ptr<TNestingSession> s = std::make_unique<TNestingSession>();
    TSettingsMirror mirror;
    FillSession()
    {
        mirror.chbxEnableColor = true;
        s->settingsMirror = &mirror;
    }
    int Add(TPartContours part)
    {
        const int i = AddPart(*s, std::move(part));
        // The colour table must have a slot for the part before SetItemColor runs, since that call
        // leaves an empty table empty. Growing it here adds an empty entry for the new part and
        // keeps the entries of earlier parts.
        s->partsContoursListColor.resize(s->partsContoursList.size());
        return i;
    }
};

double TriangleArea(const TTriangle& t)
{
    // Half the cross product of two edges from P1. The absolute value makes the result independent
    // of the corner order, so clockwise triangles count the same.
    return std::abs((t.P2.X - t.P1.X) * (t.P3.Y - t.P1.Y) - (t.P2.Y - t.P1.Y) * (t.P3.X - t.P1.X)) / 2.0;
}

// The sum equals the polygon's own area when the triangles neither overlap nor leave gaps, so
// tests use it to check coverage as well as the count.
double Area(const TiranglesPatternsLayoutsColor& tris)
{
    double a = 0;
    for (const auto& t : tris)
        a += TriangleArea(t);
    return a;
}

TockePatternsLayouts Pentagon()
{
    // Five corners at radius 100, at 0, 72, 144, 216 and 288 degrees, so they run
    // counterclockwise, and the first point is not repeated at the end.
    TockePatternsLayouts pts;
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * std::numbers::pi * i / 5;
        pts.push_back({100 * std::cos(a), 100 * std::sin(a)});
    }
    return pts;
}
} // namespace

TEST(PartFill, SquareWithHoleTwoAndTwo)
{
    FillSession F;
    const int p = F.Add({Rect(0, 0, 100, 100), Rect(40, 40, 60, 60)});
    SetItemColor(*F.s, p);
    ASSERT_EQ(F.s->partsContoursListColor[0].size(), 2u);
    // A simple polygon of n corners splits into n - 2 triangles, so four corners give two. Each
    // contour is filled by itself: the outer area stays 10000, not 9600, because the hole is not
    // cut out of it but gets its own triangles with area 400.
    EXPECT_EQ(F.s->partsContoursListColor[0][0].size(), 2u);
    EXPECT_EQ(F.s->partsContoursListColor[0][1].size(), 2u);
    EXPECT_DOUBLE_EQ(Area(F.s->partsContoursListColor[0][0]), 10000.0);
    EXPECT_DOUBLE_EQ(Area(F.s->partsContoursListColor[0][1]), 400.0);
}

TEST(PartFill, ClosingRepeatGivesTheSameTriangles)
{
    const auto open = Array(*Rect(0, 0, 50, 30, false));
    const auto closed = Array(*Rect(0, 0, 50, 30, true));
    // The duplicate removal has to drop the closing point and keep the first one. Then both lists
    // start at the same vertex and the ears come out in the same order, which the corner-by-corner
    // comparison depends on.
    const auto a = TriangulatePolygon(RemoveDuplicatePoints(open, 1e-6), false);
    const auto b = TriangulatePolygon(RemoveDuplicatePoints(closed, 1e-6), false);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].P1, b[i].P1);
        EXPECT_EQ(a[i].P2, b[i].P2);
        EXPECT_EQ(a[i].P3, b[i].P3);
    }
}

TEST(PartFill, DuplicateToleranceIsStrict)
{
    // The third point differs from the second by 0.9e-6 on both axes, so it is dropped and three
    // of the four remain.
    const TockePatternsLayouts close{{0, 0}, {10, 0}, {10 + 0.9e-6, 0.9e-6}, {10, 10}};
    EXPECT_EQ(RemoveDuplicatePoints(close, 1e-6).size(), 3u) << "closer than 1e-6 in X and Y: one point";
    const TockePatternsLayouts exact{{0, 0}, {1, 0}, {1.5, 0.0}, {2.0, 0.0}, {2.0, 1e-6}};
    // The tolerance case sits at Y = 0, where 1e-6 - 0 is exactly the tolerance. Near 10 the
    // subtraction would round and could land on either side. The first two points are identical,
    // so four points become three.
    const TockePatternsLayouts pair{{0.0, 0.0}, {0.0, 0.0}, {0.5, 0.0}, {0.5, 0.0 + 1e-6}};
    const auto r = RemoveDuplicatePoints(pair, 1e-6);
    EXPECT_EQ(r.size(), 3u) << "a difference of the tolerance itself keeps the point";
    EXPECT_EQ(RemoveDuplicatePoints(exact, 1e-6).size(), 5u);
    EXPECT_TRUE(RemoveDuplicatePoints({}, 1e-6).empty());
    EXPECT_EQ(RemoveDuplicatePoints({{1, 1}}, 1e-6).size(), 1u);
}

TEST(PartFill, PentagonFirstTriangleIsZeroOneFour)
{
    const auto pts = Pentagon();
    const auto tris = TriangulatePolygon(pts, false);
    ASSERT_EQ(tris.size(), 3u);
    // A triangle is stored as ear vertex, next vertex, previous vertex. Vertex 0 is the first to
    // be tried and nothing lies in its triangle, hence corners 0, 1 and 4.
    EXPECT_EQ(tris[0].P1, pts[0]);
    EXPECT_EQ(tris[0].P2, pts[1]);
    EXPECT_EQ(tris[0].P3, pts[4]);
    // The same pentagon stored clockwise is triangulated with the clockwise flag.
    TockePatternsLayouts cw(pts.rbegin(), pts.rend());
    EXPECT_EQ(TriangulatePolygon(cw, true).size(), 3u);
    EXPECT_EQ(TriangulatePolygon(cw, false).size(), 0u) << "wrong orientation: no convex vertex";
}

TEST(PartFill, ReflexVertexBlocksOnlyStrictlyInside)
{
    // An arrow head: vertex 0 would cut a triangle containing the reflex vertex 2 strictly.
    const TockePatternsLayouts arrow{{0, 0}, {10, 5}, {3, 5}, {0, 10}};
    // Vertex 0: prev (0,10), next (10,5) -> triangle contains (3,5).
    EXPECT_TRUE(PointInTriangle({3, 5}, {0, 10}, {0, 0}, {10, 5}, false));
    // With vertex 0 blocked, the search moves on to vertex 1, whose triangle (10, 5), (3, 5), (0,
    // 0) holds no other point. The three vertices left form the second triangle.
    const auto tris = TriangulatePolygon(arrow, false);
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_NE(tris[0].P1, arrow[0]) << "the ear at 0 holds vertex 2 inside";
    // A vertex on the candidate's edge does not block it.
    EXPECT_FALSE(PointInTriangle({5, 0}, {0, 0}, {10, 0}, {0, 10}, false));
    // A point equal to a corner is not inside either, so a repeated point in a contour does not
    // block an ear at its own position.
    EXPECT_FALSE(PointInTriangle({0, 0}, {0, 0}, {10, 0}, {0, 10}, false));
    const TockePatternsLayouts onEdge{{0, 0}, {10, 0}, {5, 5}, {0, 10}};
    const auto t2 = TriangulatePolygon(onEdge, false);
    // Cutting the ear at 0 already covers the whole area of 50. The remaining points (10, 0), (5,
    // 5) and (0, 10) are collinear, so no second ear follows.
    ASSERT_FALSE(t2.empty());
    EXPECT_EQ(t2[0].P1, onEdge[0]) << "(5, 5) lies on the edge (10, 0)-(0, 10) of the ear at 0";
}

TEST(PartFill, CollinearIsNotConvexAndStopsEarly)
{
    // The turn at the middle point is zero, which counts as convex under neither orientation.
    // Three collinear points therefore give no triangle instead of one with zero area.
    EXPECT_FALSE(IsConvexVertex({0, 0}, {1, 0}, {2, 0}, false));
    EXPECT_FALSE(IsConvexVertex({0, 0}, {1, 0}, {2, 0}, true));
    EXPECT_TRUE(TriangulatePolygon({{0, 0}, {1, 0}, {2, 0}}, false).empty());
    // A bow tie (self-intersecting) keeps what was found and stops.
    const auto bow = TriangulatePolygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false);
    EXPECT_LE(bow.size(), 2u);
}

TEST(PartFill, ShortContoursKeepTheirEntries)
{
    FillSession F;
    auto two = Contour({{0, 0}, {5, 5}});
    const int p = F.Add({Rect(0, 0, 10, 10), two});
    // The second entry is filled beforehand with a marker triangle. If SetItemColor cleared or
    // rebuilt the entry of the 2-point contour, the marker would be gone.
    F.s->partsContoursListColor[0] = {{}, {TTriangle{{1, 1}, {2, 2}, {3, 3}}}};
    SetItemColor(*F.s, p);
    ASSERT_EQ(F.s->partsContoursListColor[0].size(), 2u);
    EXPECT_EQ(F.s->partsContoursListColor[0][1].size(), 1u) << "a 2-point contour keeps its entry";
    EXPECT_EQ(F.s->partsContoursListColor[0][0].size(), 2u);
    EXPECT_TRUE(TriangulatePolygon({{0, 0}}, false).empty());
    EXPECT_TRUE(TriangulatePolygon({{0, 0}, {1, 1}}, false).empty());
}

TEST(PartFill, OuterPointLimit)
{
    // Outer contours made of one repeated point collapse to a single point after the duplicate
    // removal, so the limit itself is tested without triangulating 100,000 vertices.
    for (const int n : {100000, 100001}) {
        FillSession F;
        auto outer = NewContour();
        for (int i = 0; i < n; ++i)
            outer->Add(5, 5);
        F.Add({outer, Rect(40, 40, 60, 60)});
        SetItemColor(*F.s, 0);
        // Both sizes collapse to one point, yet the results differ, so the limit is applied to the
        // stored points and not to the reduced ones. At the limit the outer entry is merely empty
        // and the hole is still filled; one point more and the hole gets no triangles either.
        if (n == 100000) {
            ASSERT_EQ(F.s->partsContoursListColor[0].size(), 2u) << n;
            EXPECT_TRUE(F.s->partsContoursListColor[0][0].empty());
            EXPECT_EQ(F.s->partsContoursListColor[0][1].size(), 2u);
        } else {
            EXPECT_TRUE(F.s->partsContoursListColor[0].empty()) << "more than 100,000 outer points: no fill";
        }
    }
}

TEST(PartFill, GuardsAndCheckBox)
{
    FillSession F;
    F.Add({Rect(0, 0, 10, 10)});
    F.mirror.chbxEnableColor = false;
    SetItemColor(*F.s, 0);
    EXPECT_TRUE(F.s->partsContoursListColor[0].empty()) << "check box off: nothing changes";
    F.mirror.chbxEnableColor = true;
    // With one part, 0 is the sole valid index. These calls must return without reading outside
    // the lists.
    SetItemColor(*F.s, -1);
    SetItemColor(*F.s, 1);
    SetItemColor(*F.s, 5000);
    F.s->partsContoursListColor.clear();
    // Index 0 is valid for the parts but not for the cleared table, so the table needs a bounds
    // check of its own.
    SetItemColor(*F.s, 0);
    EXPECT_TRUE(F.s->partsContoursListColor.empty()) << "an empty table stays empty";
}

TEST(PartFill, FillAllAndClear)
{
    FillSession F;
    F.Add({Rect(0, 0, 10, 10)});
    F.Add({Rect(20, 0, 30, 10), Rect(22, 2, 28, 8)});
    F.s->partsContoursListColor.clear();
    // Unlike SetItemColor, this call sizes the table itself, from empty to one entry per part.
    FillNestedPartsWithColor(*F.s);
    ASSERT_EQ(F.s->partsContoursListColor.size(), 2u);
    EXPECT_EQ(F.s->partsContoursListColor[1].size(), 2u);
    ClearPartColorTriangles(*F.s, 1);
    EXPECT_EQ(F.s->partsContoursListColor.size(), 2u) << "the table keeps its length";
    EXPECT_TRUE(F.s->partsContoursListColor[1].empty());
    // Indices just outside the table on both sides leave part 0 with its single contour entry.
    ClearPartColorTriangles(*F.s, -1);
    ClearPartColorTriangles(*F.s, 2);
    EXPECT_EQ(F.s->partsContoursListColor[0].size(), 1u);
    // Clearing everything drops the table's length too, whereas clearing one part keeps its slot.
    F.s->ClearAllColorTriangles();
    EXPECT_TRUE(F.s->partsContoursListColor.empty());
}

TEST(PartFill, ContourEntriesAreCappedAtTheTableLimit)
{
    FillSession F;
    TPartContours part{Rect(0, 0, 1000, 1000)};
    // With the outer contour the part holds MAX_CONTOURS + 10 contours, ten more than the entry
    // may list.
    for (int i = 0; i < MAX_CONTOURS + 9; ++i)
        part.push_back(Rect(1 + i * 4, 1, 3 + i * 4, 3));
    F.Add(part);
    SetItemColor(*F.s, 0);
    EXPECT_EQ(F.s->partsContoursListColor[0].size(), static_cast<size_t>(MAX_CONTOURS));
}

namespace {
// The ear rule written plainly: each round the first remaining vertex (by position) that is
// convex and has no other remaining vertex strictly inside its triangle (within the widened
// box) is cut. The triangulation must give exactly these triangles.
TiranglesPatternsLayoutsColor PlainEarClipping(const TockePatternsLayouts& pts, bool cw)
{
    TiranglesPatternsLayoutsColor tris;
    // Positions in pts of the vertices not yet cut, in outline order. Removing an ear closes the
    // gap, so its two neighbours become adjacent for the next round.
    std::vector<int> idx(pts.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = static_cast<int>(i);
    while (idx.size() > 2) {
        const int m = static_cast<int>(idx.size());
        int ear = -1;
        for (int i = 0; i < m && ear < 0; ++i) {
            const TTocka& A = pts[idx[(i + m - 1) % m]];
            const TTocka& B = pts[idx[i]];
            const TTocka& C = pts[idx[(i + 1) % m]];
            if (!IsConvexVertex(A, B, C, cw))
                continue;
            const double e = 1e-6;
            bool blocked = false;
            for (int k = 0; k < m && !blocked; ++k) {
                // Corners are skipped by position, not by coordinates, so another vertex lying on
                // the same spot is still tested.
                if (k == i || k == (i + 1) % m || k == (i + m - 1) % m)
                    continue;
                const TTocka& P = pts[idx[k]];
                if (P.X < std::min({A.X, B.X, C.X}) - e || P.X > std::max({A.X, B.X, C.X}) + e ||
                    P.Y < std::min({A.Y, B.Y, C.Y}) - e || P.Y > std::max({A.Y, B.Y, C.Y}) + e)
                    continue;
                blocked = PointInTriangle(P, A, B, C, cw);
            }
            if (!blocked)
                ear = i;
        }
        // Without this exit a wrongly oriented or self-crossing outline would loop forever. The
        // triangles found so far are kept.
        if (ear < 0)
            break;
        const int m1 = static_cast<int>(idx.size());
        tris.push_back(TTriangle{pts[idx[ear]], pts[idx[(ear + 1) % m1]], pts[idx[(ear + m1 - 1) % m1]]});
        idx.erase(idx.begin() + ear);
    }
    return tris;
}

bool SameTriangles(const TiranglesPatternsLayoutsColor& a, const TiranglesPatternsLayoutsColor& b)
{
    // Order counts as well: the same triangles cut in another sequence are reported as different.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].P1 == b[i].P1 && a[i].P2 == b[i].P2 && a[i].P3 == b[i].P3))
            return false;
    return true;
}
} // namespace

// Random star-shaped, comb-like, self-crossing and duplicate-laden outlines, both ways round,
// on large and tiny coordinates: the grid-backed search cuts the same ears as the plain rule.
TEST(PartFill, TriangulationCutsTheEarsThePlainRuleCuts)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int compared = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 3 + static_cast<int>(u(rng) * 120);
        // Three sizes combine with two X offsets. At 7.5e5 neighbouring doubles lie about 1.2e-10
        // apart, so an outline of size 1e-3 is tested there with noticeably rounded X values.
        const double scale = trial % 3 == 0 ? 1e-3 : (trial % 3 == 1 ? 1.0 : 1e5);
        const double ox = trial % 2 ? 7.5e5 : -3.0;
        TockePatternsLayouts pts;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            double r = trial % 5 == 0 ? 1.0 : 0.3 + u(rng);
            if (trial % 7 == 0)
                r = i % 2 ? 0.2 : 1.0; // comb teeth
            TTocka p{ox + scale * r * std::cos(a), scale * r * std::sin(a)};
            if (trial % 11 == 0 && i % 9 == 4)
                p = pts.empty() ? p : pts.back(); // repeated point
            if (trial % 13 == 0 && i == n / 2)
                p = TTocka{ox + scale * 0.9, scale * 0.1}; // crossing spike
            // Snaps Y to quarters of the scale: at scale 1e5 a Y of 30000 becomes 1.2 quarters,
            // rounds to 1 and is stored as 25000. Many vertices then share a height and form
            // collinear runs.
            if (trial % 17 == 0)
                p.Y = std::round(p.Y / scale * 4) * scale / 4; // runs on grid rows
            pts.push_back(p);
        }
        for (bool reversed : {false, true}) {
            TockePatternsLayouts q = pts;
            if (reversed)
                std::reverse(q.begin(), q.end());
            // One of the two flags contradicts the outline's direction, so searches that stop
            // early are compared too, not just full triangulations.
            for (bool cw : {false, true}) {
                ASSERT_TRUE(SameTriangles(TriangulatePolygon(q, cw), PlainEarClipping(q, cw)))
                    << "trial " << trial << " reversed " << reversed << " cw " << cw;
                ++compared;
            }
        }
    }
    // 300 trials times two directions times two flags; a skipped combination would show here.
    EXPECT_EQ(compared, 1200);
}
