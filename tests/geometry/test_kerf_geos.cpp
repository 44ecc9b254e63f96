// Kerf offsets checked against an independent geometry library: the area of each offset
// contour is compared with the area of GEOS's buffer of the same shape (round joins, fine
// arcs) or with an exact formula. A boundary that stays within the arc point distance of
// the true offset changes the area by at most that distance times the perimeter, so the
// relative area difference must stay within ARC_POINTS_DISTANCE · perimeter / area.
#include "geometry/KerfCheck.h"
#include "geometry/KerfOffset.h"
#include "geometry/LayoutServices.h"
#include "geometry/PointList.h"
#include "geometry/ToolPathKerf.h"

#include "KerfTestUtil.h"

#include "GeosTestContext.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPark = 30000.0;

class Geos {
public:
    GEOSGeometry* Ring(const TContour& c)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(c.Count() + 1), 2);
        for (int i = 0; i <= c.Count(); ++i) {
            const TTocka& p = c[i % c.Count()];
            GEOSCoordSeq_setXY_r(ctx_, seq, static_cast<unsigned>(i), p.X, p.Y);
        }
        return GEOSGeom_createLinearRing_r(ctx_, seq);
    }
    // A polygon from a part: contour 0 the shell, the others holes (closing points dropped).
    GEOSGeometry* Polygon(const TPartContours& part)
    {
        auto open = [](const TContour& c) {
            TContour o = c;
            if (o.Count() > 1 && o.First() == o.Last())
                o.Delete(o.Count() - 1);
            return o;
        };
        GEOSGeometry* shell = Ring(open(*part[0]));
        std::vector<GEOSGeometry*> holes;
        for (size_t k = 1; k < part.size(); ++k)
            holes.push_back(Ring(open(*part[k])));
        return GEOSGeom_createPolygon_r(ctx_, shell, holes.data(), static_cast<unsigned>(holes.size()));
    }
    // Areas of the buffer's shell and of its holes, the buffer grown by d (round joins).
    std::vector<double> BufferRingAreas(const TPartContours& part, double d)
    {
        GEOSGeometry* poly = Polygon(part);
        GEOSGeometry* buf = GEOSBufferWithStyle_r(ctx_, poly, d, 64, GEOSBUF_CAP_ROUND, GEOSBUF_JOIN_ROUND, 5.0);
        std::vector<double> areas;
        areas.push_back(RingArea(GEOSGetExteriorRing_r(ctx_, buf)));
        const int n = GEOSGetNumInteriorRings_r(ctx_, buf);
        for (int k = 0; k < n; ++k)
            areas.push_back(RingArea(GEOSGetInteriorRingN_r(ctx_, buf, k)));
        GEOSGeom_destroy_r(ctx_, buf);
        GEOSGeom_destroy_r(ctx_, poly);
        return areas;
    }

private:
    double RingArea(const GEOSGeometry* ring)
    {
        GEOSGeometry* shell = GEOSGeom_clone_r(ctx_, ring);
        GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx_, shell, nullptr, 0);
        double a = 0.0;
        GEOSArea_r(ctx_, poly, &a);
        GEOSGeom_destroy_r(ctx_, poly);
        return a;
    }
    geostest::TContext context_;
    GEOSContextHandle_t ctx_ = context_.Handle();
};

double Perimeter(const TContour& c)
{
    double p = 0.0;
    for (int i = 0; i < c.Count(); ++i)
        p += kt::Dist(c[i], c[(i + 1) % c.Count()]);
    return p;
}

// Shapes centred on the parking position (their rotation centre is the box centre there).
PContour Stadium(double length, double width, double chord, bool cw)
{
    auto c = NewContour();
    const double r = width / 2, h = length / 2 - r;
    const int n = static_cast<int>(std::ceil(M_PI * r / chord));
    for (int k = 0; k <= n; ++k) {
        const double t = -M_PI / 2 + M_PI * k / n;
        c->Add(kPark + h + r * std::cos(t), kPark + r * std::sin(t));
    }
    for (int k = 0; k <= n; ++k) {
        const double t = M_PI / 2 + M_PI * k / n;
        c->Add(kPark - h + r * std::cos(t), kPark + r * std::sin(t));
    }
    c->Add(c->First());
    if (cw)
        ReversePointList(*c);
    return c;
}

struct ShapeCase {
    std::string name;
    std::function<TPartContours()> make;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

std::vector<ShapeCase> Shapes()
{
    return {
        {"square", [] { return TPartContours{kt::Rect(kPark - 50, kPark - 50, kPark + 50, kPark + 50)}; }},
        {"circle", [] { return TPartContours{kt::Circle(kPark, kPark, 50, 314)}; }},
        {"l_shape",
         [] {
             return TPartContours{kt::Contour({{kPark - 50, kPark - 50}, {kPark + 50, kPark - 50}, {kPark + 50, kPark - 10},
                                               {kPark - 10, kPark - 10}, {kPark - 10, kPark + 50}, {kPark - 50, kPark + 50},
                                               {kPark - 50, kPark - 50}})};
         }},
        {"slot", [] { return TPartContours{Stadium(120, 30, 1.0, false)}; }},
        {"plate_with_hole",
         [] {
             return TPartContours{kt::Rect(kPark - 60, kPark - 40, kPark + 60, kPark + 40),
                                  kt::Rect(kPark - 20, kPark - 20, kPark + 20, kPark + 20, true)};
         }},
        {"plate_with_round_hole",
         [] {
             return TPartContours{kt::Rect(kPark - 60, kPark - 60, kPark + 60, kPark + 60),
                                  kt::Circle(kPark, kPark, 30, 190, true)};
         }},
    };
}

class KerfGeosToolPath : public ::testing::TestWithParam<ShapeCase> {};

} // namespace

TEST_P(KerfGeosToolPath, AreaMatchesTheBuffer)
{
    const double d = 1.0;
    kt::Session s;
    const TPartContours original = GetParam().make();
    s.AddPart(DeepCopyParts({original})[0]);
    makePolygonToolPathKerf(*s, d);
    Geos geos;
    const std::vector<double> expected = geos.BufferRingAreas(original, d);
    const TPartContours& result = s->partsContoursList[0];
    ASSERT_EQ(result.size(), expected.size());
    const double tolerance = s->ARC_POINTS_DISTANCE;
    for (size_t k = 0; k < result.size(); ++k) {
        const double area = kt::Area(*result[k]);
        const double rel = std::fabs(area - expected[k]) / expected[k];
        EXPECT_LE(rel, tolerance * Perimeter(*result[k]) / expected[k])
            << "contour " << k << ": " << area << " against GEOS " << expected[k];
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, KerfGeosToolPath, ::testing::ValuesIn(Shapes()),
                         [](const auto& info) { return info.param.name; });

namespace {
class KerfGeosClosedOffset : public ::testing::TestWithParam<ShapeCase> {};
} // namespace

// On smooth outlines (fine chords) the closed-contour offset is the buffer.
TEST_P(KerfGeosClosedOffset, SmoothOutlineAreaMatchesTheBuffer)
{
    const double d = 1.5;
    const TPartContours original = GetParam().make();
    Geos geos;
    const std::vector<double> expected = geos.BufferRingAreas(original, d);
    for (size_t k = 0; k < original.size(); ++k) {
        TContour c = *original[k];
        OffsetClosedContour(&c, k == 0, d);
        const double area = kt::Area(c);
        const double tolerance = 0.1; // the arc point distance the shapes were made with
        EXPECT_LE(std::fabs(area - expected[k]) / expected[k], tolerance * Perimeter(c) / expected[k])
            << "contour " << k << ": " << area << " against GEOS " << expected[k];
    }
}

INSTANTIATE_TEST_SUITE_P(Smooth, KerfGeosClosedOffset,
                         ::testing::Values(ShapeCase{"circle", [] { return TPartContours{kt::Circle(kPark, kPark, 50, 314)}; }},
                                           ShapeCase{"slot", [] { return TPartContours{Stadium(120, 30, 1.0, false)}; }},
                                           ShapeCase{"round_hole", [] {
                                                         return TPartContours{kt::Circle(kPark, kPark, 100, 628),
                                                                              kt::Circle(kPark, kPark, 30, 190, true)};
                                                     }}),
                         [](const auto& info) { return info.param.name; });

TEST(KerfExactOffset, SquareCornersMoveAlongTheDiagonal)
{
    // Outward by d, each corner moves by d along its diagonal: the result is the square
    // grown by d/sqrt(2) on every side.
    for (const double d : {0.5, 1.0, 2.0}) {
        auto c = kt::Rect(0, 0, 100, 100);
        OffsetClosedContour(c.get(), true, d);
        const double side = 100 + 2 * d / std::sqrt(2.0);
        EXPECT_NEAR(kt::Area(*c), side * side, 1e-9);
        auto in = kt::Rect(0, 0, 100, 100);
        OffsetClosedContour(in.get(), false, d);
        const double sideIn = 100 - d;
        EXPECT_NEAR(kt::Area(*in), sideIn * sideIn, 1e-9);
    }
}

TEST(KerfExactOffset, KerfCheckCircleIsTheRegeneratedPolygon)
{
    kt::Session s;
    s.AddPart({kt::Circle(kPark, kPark, 40, 80)});
    s->PartsContoursListKERF_CHECK = DeepCopyParts(s->partsContoursList);
    scalePolygonToolPathKerf_OVERLAP_CHECK(*s, s->PartsContoursListKERF_CHECK, 0, 2.0);
    // The circle of radius 42 drawn with Round(42 / 2) = 21 chords.
    const double n = 21, r = 42;
    EXPECT_NEAR(kt::Area(*s->PartsContoursListKERF_CHECK[0][0]), n / 2 * r * r * std::sin(2 * M_PI / n), 1e-6);
}

// The kerf-check outline must enclose its part, also after the moves of preparation, the
// canvas and the engines, which bring the kerf-check contours' box centre to where the
// part's box centre goes. The outlines are the pieces of nesting benchmark instances where
// either went wrong: a vertex lost to the candidate test (its segment to the vertex seen
// crossing the vertex's own edges) and sharp corners whose grown box was off the part's.
namespace {
struct CoverCase {
    std::string name;
    std::vector<TTocka> outline;   // moved so that its box centre lies at (cx, cy)
    double cx, cy;
    double d;
};
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }
class KerfCheckCoversPart : public ::testing::TestWithParam<CoverCase> {};

TTocka BoxCentre(const TContour& c)
{
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& p : c)
        x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
    return {(x0 + x1) / 2, (y0 + y1) / 2};
}

double UncoveredArea(const TPartContours& part, const TPartContours& kerf)
{
    geostest::TContext context;
    GEOSContextHandle_t ctx = context.Handle();
    Geos geos;
    GEOSGeometry* p = geos.Polygon(part);
    GEOSGeometry* k = geos.Polygon(kerf);
    GEOSGeometry* off = GEOSDifference_r(ctx, p, k);
    double a = -1.0;
    if (off != nullptr)
        GEOSArea_r(ctx, off, &a);
    for (GEOSGeometry* g : {p, k, off})
        if (g != nullptr)
            GEOSGeom_destroy_r(ctx, g);
    return a;
}
} // namespace

TEST_P(KerfCheckCoversPart, GrownOutlineEnclosesThePartWhereverItIsMoved)
{
    const CoverCase& tc = GetParam();
    auto c = NewContour();
    for (const auto& p : tc.outline)
        c->Add(p);
    if (c->First() != c->Last())
        c->Add(c->First());
    const TTocka from = BoxCentre(*c);
    for (auto& p : *c)
        p = {p.X - from.X + tc.cx, p.Y - from.Y + tc.cy};
    kt::Session s;
    s.AddPart({c});
    s->PartsContoursListKERF_CHECK = DeepCopyParts(s->partsContoursList);
    scalePolygonToolPathKerf_OVERLAP_CHECK(*s, s->PartsContoursListKERF_CHECK, 0, tc.d);
    const TPartContours& kerf = s->PartsContoursListKERF_CHECK[0];
    ASSERT_GE(kerf[0]->Count(), 4);
    EXPECT_LE(UncoveredArea(s->partsContoursList[0], kerf), 1e-6);
    const TTocka pc = BoxCentre(*s->partsContoursList[0][0]), kc = BoxCentre(*kerf[0]);
    EXPECT_NEAR(kc.X, pc.X, 1e-7);
    EXPECT_NEAR(kc.Y, pc.Y, 1e-7);

    // Both sets moved by their own box centres onto one point, as every mover does.
    NadjiSredisteRotacije(*s, s->partsContoursList, 0);
    NadjiSredisteRotacijeKERF(*s, s->PartsContoursListKERF_CHECK, 0);
    PatternTranslationCenter(*s, s->partsContoursList, s->centerPartsRotation, 0, 1234.5, 678.9);
    PatternTranslationCenter(*s, s->PartsContoursListKERF_CHECK, s->centerPartsRotationKERF, 0, 1234.5, 678.9);
    EXPECT_LE(UncoveredArea(s->partsContoursList[0], s->PartsContoursListKERF_CHECK[0]), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, KerfCheckCoversPart,
    ::testing::Values(
        // A vertex whose candidate segment was taken for a crossing of its own edges.
        CoverCase{"VertexKeptWhereRoundingSawACrossing",
                  {{-318.1818, 228.0091}, {-100.0, 46.1909}, {-124.2424, -232.597}, {-160.6060, -523.5061},
                   {-269.6969, -462.9}, {-742.4242, -184.1121}},
                  kPark, kPark, 3.5294},
        // A sharp corner grows the box farther on one side than on the other.
        CoverCase{"SharpCornerLeavesTheBoxCentred",
                  {{450.7576, -100.0}, {923.4849, -378.7879}, {693.1818, -415.1515}, {450.7576, -900.0}},
                  kPark, kPark, 3.5294},
        CoverCase{"SharpCornerOnTheSheet",
                  {{450.7576, -100.0}, {923.4849, -378.7879}, {693.1818, -415.1515}, {450.7576, -900.0}},
                  1500.0, 700.0, 3.5294},
        CoverCase{"NeedleQuadrilateral", {{0, 0}, {300, 40}, {60, 50}, {0, 120}}, kPark, kPark, 1.5},
        CoverCase{"ThinSliver", {{0, 0}, {400, 5}, {0, 12}, {20, 6}}, kPark, kPark, 2.0},
        CoverCase{"LShape", {{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}}, kPark, kPark, 2.0},
        CoverCase{"Triangle", {{2453.5715, -557.1429}, {2682.1429, -100.0}, {2910.7144, -557.1429}}, kPark, kPark,
                  3.5294},
        // At widths below the corner search's step the search ran through the triangle and
        // put corner points on its far side (the kerf-check widths of items distances of
        // 0.05 and 0.1 mm).
        CoverCase{"TriangleAtAnEightiethMillimetre", {{0, 0}, {100, 0}, {50, 300}}, kPark, kPark, 0.0125},
        CoverCase{"TriangleAtAFortiethMillimetre", {{0, 0}, {100, 0}, {50, 300}}, kPark, kPark, 0.025}),
    [](const auto& info) { return info.param.name; });

// A convex part keeps a convex kerf-check outline, also where vertices lie on straight
// edges and its grown box needs the side points that centre it: a point of the circle grid
// beside a side point kinked the outline inward, and a convex part then looked concave to
// the engines that classify parts by their kerf outline.
namespace {
struct ConvexCase {
    std::string name;
    std::vector<TTocka> outline;
};
void PrintTo(const ConvexCase& c, std::ostream* os) { *os << c.name; }
class KerfCheckKeepsConvexPartsConvex : public ::testing::TestWithParam<ConvexCase> {};
} // namespace

TEST_P(KerfCheckKeepsConvexPartsConvex, NoInwardTurn)
{
    auto c = NewContour();
    for (const auto& p : GetParam().outline)
        c->Add({p.X + kPark - 80.0, p.Y + kPark - 40.0});
    c->Add(c->First());
    kt::Session s;
    s.AddPart({c});
    s->PartsContoursListKERF_CHECK = DeepCopyParts(s->partsContoursList);
    scalePolygonToolPathKerf_OVERLAP_CHECK(*s, s->PartsContoursListKERF_CHECK, 0, 1.5);
    const TContour& k = *s->PartsContoursListKERF_CHECK[0][0];
    std::vector<TTocka> p;
    for (const auto& q : k)
        if (p.empty() || std::hypot(q.X - p.back().X, q.Y - p.back().Y) > 1e-9)
            p.push_back(q);
    if (p.size() > 1 && std::hypot(p.front().X - p.back().X, p.front().Y - p.back().Y) <= 1e-9)
        p.pop_back();
    ASSERT_GE(p.size(), 4u);
    double area = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const TTocka& a = p[i];
        const TTocka& b = p[(i + 1) % p.size()];
        area += a.X * b.Y - b.X * a.Y;
    }
    const double sense = area > 0.0 ? 1.0 : -1.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const TTocka& a = p[(i + p.size() - 1) % p.size()];
        const TTocka& b = p[i];
        const TTocka& n = p[(i + 1) % p.size()];
        const double ax = b.X - a.X, ay = b.Y - a.Y, bx = n.X - b.X, by = n.Y - b.Y;
        const double turn = (ax * by - ay * bx) / (std::hypot(ax, ay) * std::hypot(bx, by));
        EXPECT_GT(sense * turn, -0.005) << "inward turn at kerf point " << i << " (" << b.X << ", " << b.Y << ")";
    }
    EXPECT_LE(UncoveredArea(s->partsContoursList[0], s->PartsContoursListKERF_CHECK[0]), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, KerfCheckKeepsConvexPartsConvex,
    ::testing::Values(
        ConvexCase{"TrapezoidWithEdgeMidpoints",
                   {{0, 0}, {80, 0}, {160, 0}, {135, 40}, {110, 80}, {80, 80}, {50, 80}, {25, 40}}},
        ConvexCase{"RectangleWithEdgeMidpoints", {{0, 0}, {80, 0}, {160, 0}, {160, 40}, {160, 80}, {80, 80}, {0, 80}, {0, 40}}},
        ConvexCase{"Hexagon", {{20, 0}, {140, 0}, {160, 40}, {140, 80}, {20, 80}, {0, 40}}}),
    [](const auto& info) { return info.param.name; });
