// Arcs meet the lines and arcs they continue: every generated arc starts and ends exactly
// at its end points, whatever the arc point distance, so drawings of separate LINE and ARC
// entities chain into one part.
#include "import/ImportGeometry.h"

#include "DxfTestSupport.h"
#include "Nc1TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace vltp;

namespace {

constexpr double kPi = std::numbers::pi;

struct TArcCase {
    double distance;
    double radius;
};

std::string CaseName(const TArcCase& c)
{
    auto text = [](double v) {
        std::string s = test::Num(v);
        for (auto& ch : s)
            if (ch == '.')
                ch = 'p';
        return s;
    };
    return "d" + text(c.distance) + "_r" + text(c.radius);
}

// The area an inscribed polygon of the grid may lose against the true arcs of one circle.
double ChordAllowance(const TArcCase& c)
{
    const double step = 2.0 * kPi / ArcStepCount(c.distance, c.radius);
    const double sagitta = c.radius * (1.0 - std::cos(step / 2.0));
    return 2.0 * kPi * c.radius * sagitta * 1.5 + 1e-6;
}

class ArcEnds_ : public ::testing::TestWithParam<TArcCase> {};

TEST_P(ArcEnds_, ArcStartsAndEndsAtItsEndPoints)
{
    const auto [d, radius] = GetParam();
    const auto r = radius; // a plain copy: lambdas below capture it
    for (const double start : {0.0, 33.3, 90.0, 270.0, 301.7}) {
        for (const double sweep : {0.7, 45.0, 90.0, 179.9, 200.0}) {
            const auto pts = ArcToPoints(d, 0.0, 0.1, r, 240.0, 10.0, sweep, start);
            ASSERT_GE(pts.size(), 3u) << start << " " << sweep;
            const double a0 = start * kPi / 180.0, a1 = (start + sweep) * kPi / 180.0;
            const double tol = 1e-9 * r;
            EXPECT_NEAR(pts.front().X, 240.0 + r * std::cos(a0), tol);
            EXPECT_NEAR(pts.front().Y, 10.0 + r * std::sin(a0), tol);
            EXPECT_NEAR(pts.back().X, 240.0 + r * std::cos(a1), tol);
            EXPECT_NEAR(pts.back().Y, 10.0 + r * std::sin(a1), tol);
        }
    }
    const auto circle = ArcToPoints(d, 0.0, 0.1, r, 5.0, 7.0, 360.0, 0.0);
    ASSERT_GE(circle.size(), 4u);
    EXPECT_EQ(circle.front().X, circle.back().X); // the seam closes exactly
    EXPECT_EQ(circle.front().Y, circle.back().Y);

    for (const double bulge : {0.05, 0.4142, 1.0, -0.3, -2.0}) {
        const TTocka a{10.0, 20.0}, b{10.0 + r, 20.0 + r / 3.0};
        const auto arc = BulgeToArcPoints(d, a, b, bulge);
        ASSERT_GE(arc.size(), 3u) << bulge;
        EXPECT_EQ(arc.front().X, a.X);
        EXPECT_EQ(arc.front().Y, a.Y);
        EXPECT_EQ(arc.back().X, b.X);
        EXPECT_EQ(arc.back().Y, b.Y);
    }
}

TEST_P(ArcEnds_, RoundedPlateOfLinesAndArcsIsOnePart)
{
    const auto [d, radius] = GetParam();
    const auto r = radius; // a plain copy: lambdas below capture it
    const double w = 2.0 * r + 200.0, h = 2.0 * r + 100.0, x = 40.0, y = 5.0;
    test::TDxfText t;
    t.Header(4).BeginEntities();
    t.Line(x + r, y, x + w - r, y).Arc(x + w - r, y + r, r, 270.0, 360.0);
    t.Line(x + w, y + h - r, x + w, y + r).Arc(x + w - r, y + h - r, r, 0.0, 90.0); // one line drawn backwards
    t.Line(x + w - r, y + h, x + r, y + h).Arc(x + r, y + h - r, r, 90.0, 180.0);
    t.Line(x, y + h - r, x, y + r).Arc(x + r, y + r, r, 180.0, 270.0);
    t.Circle(x + w / 2.0, y + h / 2.0, 20.0);
    t.EndEntities();

    test::TLoad load;
    load.store->ArcPointsDistance = d;
    ASSERT_TRUE(load.Run(t.Lines())) << load.store->diagnostics.size();
    ASSERT_EQ(load.PartCount(), 1);
    ASSERT_EQ(load.Parts()[0].size(), 2u);
    const double area = w * h - (4.0 - kPi) * r * r;
    EXPECT_NEAR(test::Area(*load.Parts()[0][0]), area, ChordAllowance(GetParam()));
    const TContour& hole = *load.Parts()[0][1];
    EXPECT_EQ(hole[0].X, hole[hole.Count() - 1].X);
    EXPECT_EQ(hole[0].Y, hole[hole.Count() - 1].Y);
}

// Corner notches: the arc about the corner from its point towards the previous point to its
// point towards the next one, through the corner's narrower side, at convex corners of both
// turning senses, acute and obtuse ones and edges at no axis direction.
TEST_P(ArcEnds_, NotchArcStartsAndEndsAtItsEndPoints)
{
    const auto [d, radius] = GetParam();
    const auto r = radius; // a plain copy: lambdas below capture it
    struct TCorner {
        TTocka prev, corner, next;
    };
    const TTocka c{240.0, 10.0};
    const double far = 3.0 * r + 50.0;
    const TCorner corners[] = {
        {{c.X + far, c.Y}, c, {c.X, c.Y - far}},                // counter-clockwise outline, top left
        {{c.X - far, c.Y}, c, {c.X, c.Y - far}},                // clockwise outline, top right
        {{c.X + far, c.Y + far / 3.0}, c, {c.X + far / 5.0, c.Y - far}}, // acute
        {{c.X - far, c.Y + far}, c, {c.X + far, c.Y + far / 7.0}},       // obtuse, turning the other way
        {{c.X + far, c.Y}, c, {c.X - far, c.Y + 1e-3 * far}},            // almost straight on
    };
    for (const auto& k : corners) {
        const auto pts = ArcThroughEndsToPoints(d, k.prev, k.next, k.corner, 0.1, r);
        ASSERT_GE(pts.size(), 3u);
        auto towards = [&](const TTocka& p) {
            const double l = std::hypot(p.X - c.X, p.Y - c.Y);
            return TTocka{c.X + r * (p.X - c.X) / l, c.Y + r * (p.Y - c.Y) / l};
        };
        const TTocka a = towards(k.prev), b = towards(k.next);
        const double tol = 1e-12 * (c.X + far);
        EXPECT_NEAR(pts.front().X, a.X, tol);
        EXPECT_NEAR(pts.front().Y, a.Y, tol);
        EXPECT_NEAR(pts.back().X, b.X, tol);
        EXPECT_NEAR(pts.back().Y, b.Y, tol);
        if (&k - corners < 2) { // edges along the axes: the ends lie on them exactly
            EXPECT_EQ(pts.front().Y, c.Y);
            EXPECT_EQ(pts.back().X, c.X);
        }
        // Every point on the circle, and the arc through the side the two edges enclose.
        const TTocka bisector{a.X + b.X - 2.0 * c.X, a.Y + b.Y - 2.0 * c.Y};
        for (size_t i = 0; i < pts.size(); ++i) {
            EXPECT_NEAR(std::hypot(pts[i].X - c.X, pts[i].Y - c.Y), r, 1e-9 * r) << i;
            EXPECT_GE((pts[i].X - c.X) * bisector.X + (pts[i].Y - c.Y) * bisector.Y, -1e-9 * r * r) << i;
        }
        // No step of the arc longer than the grid's step and the share of one by which a
        // grid point next to an end is left out.
        const double step = 2.0 * r * std::sin(kPi / ArcStepCount(d, r));
        for (size_t i = 1; i < pts.size(); ++i)
            EXPECT_LE(std::hypot(pts[i].X - pts[i - 1].X, pts[i].Y - pts[i - 1].Y), step * 1.051) << i;
    }
}

// A plate with a notch at its last corner loads with its area and the notch's exact ends
// as outline points, in both turning senses of its outline. The lines before and after
// a notch line give no point (the notch's arc ends on their edges), so those edges carry a
// middle point.
TEST_P(ArcEnds_, PlateWithCornerNotchHasItsArea)
{
    const auto [d, radius] = GetParam();
    const auto r = radius; // a plain copy: lambdas below capture it
    const double w = 2.0 * r + 200.0, h = 2.0 * r + 100.0;
    auto n = [](double v) { return TNC1TorchConverter::FormatNumber(v); };
    const std::vector<std::vector<std::string>> outlines = {
        {"v 0.00 0.00 0.00", "v " + n(w) + " 0.00 0.00", "v " + n(w) + " " + n(h) + " 0.00",
         "v " + n(w / 2.0) + " " + n(h) + " 0.00", "v 0.00w " + n(h) + " " + n(r), "v 0.00 0.00 0.00"},
        {"v 0.00 0.00 0.00", "v 0.00 " + n(h) + " 0.00", "v " + n(w / 2.0) + " " + n(h) + " 0.00",
         "v " + n(w) + "w " + n(h) + " " + n(r), "v " + n(w) + " " + n(h / 2.0) + " 0.00", "v " + n(w) + " 0.00 0.00", "v 0.00 0.00 0.00"},
    };
    const std::vector<TTocka> ends[] = {{{r, h}, {0.0, h - r}}, {{w - r, h}, {w, h - r}}};
    for (size_t o = 0; o < 2; ++o) {
        std::vector<std::string> blocks = {"AK"};
        blocks.insert(blocks.end(), outlines[o].begin(), outlines[o].end());
        nc1test::TLoad l;
        l.store->ArcPointsDistance = d;
        ASSERT_TRUE(l.Run({nc1test::Profile("B", w, 10, h, 10, blocks)})) << o;
        const TContour& outline = *l.Part(0)[0];
        EXPECT_NEAR(std::fabs(test::Area(outline)), w * h - kPi * r * r / 4.0, ChordAllowance(GetParam()) / 4.0) << o;
        for (const TTocka& e : ends[o]) {
            bool found = false;
            for (const auto& p : outline)
                found = found || (p.X == e.X && p.Y == e.Y);
            EXPECT_TRUE(found) << o << ": (" << e.X << ", " << e.Y << ")";
        }
    }
}

std::vector<TArcCase> Cases()
{
    std::vector<TArcCase> out;
    for (const double d : {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 1.0, 2.0})
        for (const double r : {1.0, 10.0, 100.0, 1000.0})
            out.push_back({d, r});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Distances, ArcEnds_, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return CaseName(info.param); });

} // namespace
