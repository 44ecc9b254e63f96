// Lead-ins and lead-outs of hole and inner-contour paths: the arc and tangent leads of every
// kind at both position parities against the construction written out independently here
// (on holes where that lead lies inside), the centre pierce and its threshold, the point
// counts, the pipe leads, the leads that would leave their contour (mirrored, else a centre
// pierce, else none), and paths too short to read.
#include "toolpaths/LeadInOut.h"

#include "settings/SettingsDialogValues.h"
#include "toolpaths/ToolpathFrame.h"

#include "LeadTestShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

using namespace toolpaths;
using namespace leadtest;

namespace {

using Cx = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// The angle offsets of the tangent table, in the single precision they are given in.
double Sp(int deg)
{
    const double r = deg == 45 ? static_cast<double>(0.7853982f) : deg == 135 ? static_cast<double>(2.3561945f) : 0.0;
    return r;
}

struct Lead {
    TPointList3D front, back;
};

Cx InPlane(const TPoint3D& p, bool web) { return {PlaneA(p, web), p.Z}; }

TPoint3D FromPlane(Cx c, const TPoint3D& anchor, bool web)
{
    TPoint3D p;
    p.X = web ? c.real() : anchor.X;
    p.Y = web ? anchor.Y : c.real();
    p.Z = c.imag();
    return p;
}

bool CcwEdgeSum(const TPointList3D& l, bool web)
{
    double s = 0.0;
    for (size_t i = 0; i + 1 < l.size(); ++i)
        s += (PlaneA(l[i + 1], web) - PlaneA(l[i], web)) * (l[i + 1].Z + l[i].Z);
    return s < 0.0;
}

// The arc lead as constructed before any containment check: quarter circle of 25 points into
// P0 about a centre R off the first segment, 12 lead-out points over 65 degrees, the kind's
// reflection, the face mirror of the parity.
Lead ArcAsBuilt(const TPointList3D& path, K kind, int position, bool profileI, double R, bool leadOut)
{
    const bool web = IsWebKind(kind);
    const Cx p0 = InPlane(path.front(), web), p1 = InPlane(path[1], web), pn = InPlane(path.back(), web);
    Cx n = (p1 - p0) / std::abs(p1 - p0) * Cx(0.0, 1.0);
    if (CcwEdgeSum(path, web) && n.real() > 0.0)
        n = {-n.real(), n.imag()};
    const Cx c1 = web ? pn - R * n : p0 + R * n;
    const Cx c2 = web ? p0 - R * n : pn + R * n;
    std::vector<Cx> in, out;
    for (int k = 24; k >= 0; --k)
        in.push_back(c1 + std::polar(R, std::arg(p0 - c1) - k * (kPi / 2.0) / 24.0));
    for (int j = 1; j <= 12; ++j)
        out.push_back(c2 + std::polar(R, std::arg(pn - c2) + j * (65.0 * kPi / 180.0) / 12.0));
    const auto reflect = [](std::vector<Cx>& arc, Cx anchor, Cx axisDir) { // across the line through anchor
        for (Cx& z : arc)
            z = anchor + axisDir * axisDir * std::conj((z - anchor));
    };
    if (kind == K::toBO_V) {
        reflect(in, p0, Cx(0.0, 1.0)); // X mirrored: across the line along Z
        reflect(out, pn, Cx(0.0, 1.0));
    } else if (kind == K::toIK_V) {
        // Across the line through the anchor perpendicular to the longest segment.
        size_t best = 0;
        for (size_t i = 0; i + 1 < path.size(); ++i)
            if (std::abs(InPlane(path[i + 1], true) - InPlane(path[i], true)) >
                std::abs(InPlane(path[best + 1], true) - InPlane(path[best], true)))
                best = i;
        const Cx along = InPlane(path[best + 1], true) - InPlane(path[best], true);
        const Cx perp = along / std::abs(along) * Cx(0.0, 1.0);
        reflect(in, p0, perp);
        reflect(out, pn, perp);
    }
    const bool odd = position % 2 != 0;
    const bool uKind = kind == K::toBO_U || kind == K::toIK_U, oKind = kind == K::toBO_O || kind == K::toIK_O;
    if ((uKind && (profileI ? odd : !odd)) || (oKind && (profileI ? !odd : odd))) {
        reflect(in, p0, Cx(1.0, 0.0)); // Z mirrored: across the line along a
        reflect(out, pn, Cx(1.0, 0.0));
    }
    Lead lead;
    for (size_t i = 0; i + 1 < in.size(); ++i)
        lead.front.push_back(FromPlane(in[i], path.front(), web));
    if (leadOut)
        for (Cx z : out)
            lead.back.push_back(FromPlane(z, path.back(), web));
    return lead;
}

// The tangent lead as tabulated: base point, radius and angle offsets (degrees, of the in-plane
// coordinate's cosine and of Z's sine) of the front and the back point.
struct TangentEntry {
    bool fromPN;
    int cosDeg, sinDeg;
};
struct TangentTable {
    TangentEntry front, back;
    bool frontNeedsLeadOut;
};

TangentTable TangentTableOf(bool profileI, K kind, bool even)
{
    if (IsWebKind(kind))
        return {{false, -135, -135}, {true, -45, -45}, false};
    const bool u = kind == K::toBO_U || kind == K::toIK_U;
    if (profileI && u)
        return even ? TangentTable{{false, 135, 0}, {true, -135, 0}, false}
                    : TangentTable{{false, -45, 45}, {true, 45, -45}, false};
    if (profileI)
        return even ? TangentTable{{true, -135, 0}, {false, 135, 0}, true}
                    : TangentTable{{true, 45, 45}, {false, -45, 45}, true};
    if (u)
        return even ? TangentTable{{false, -45, -45}, {true, 45, 45}, false}
                    : TangentTable{{false, 45, -45}, {true, -45, 45}, false};
    return even ? TangentTable{{false, 45, 45}, {true, -45, -45}, false}
                : TangentTable{{false, -45, 45}, {true, 45, 45}, false};
}

double Offset(int deg) { return deg < 0 ? -Sp(-deg) : Sp(deg); }

Lead TangentAsBuilt(const TPointList3D& path, K kind, int position, bool profileI, double R, bool leadOut)
{
    const bool web = IsWebKind(kind);
    const double f = std::atan2(path[1].Z - path[0].Z, path[1].X - path[0].X);
    const TangentTable t = TangentTableOf(profileI, kind, position % 2 == 0);
    const auto make = [&](const TangentEntry& e, double radius) {
        const TPoint3D& base = e.fromPN ? path.back() : path.front();
        TPoint3D p;
        p.X = base.X;
        p.Y = base.Y;
        (web ? p.X : p.Y) += radius * std::cos(f + Offset(e.cosDeg));
        p.Z = base.Z + radius * std::sin(f + Offset(e.sinDeg));
        return p;
    };
    Lead lead{{make(t.front, R)}, {make(t.back, R / 2.0)}};
    if (!leadOut)
        (t.frontNeedsLeadOut ? lead.front : lead.back).clear();
    return lead;
}

void ExpectNear(const TPoint3D& got, const TPoint3D& want, const std::string& what)
{
    EXPECT_NEAR(got.X, want.X, 1e-9) << what;
    EXPECT_NEAR(got.Y, want.Y, 1e-9) << what;
    EXPECT_NEAR(got.Z, want.Z, 1e-9) << what;
    EXPECT_EQ(got.A, 0.0) << what;
    EXPECT_FALSE(got.isFlatZeroAngle) << what;
    EXPECT_EQ(got.pointFaceID, 0) << what;
}

// got == front + path + back, point for point.
void ExpectLead(const TPointList3D& got, const TPointList3D& path, const Lead& lead)
{
    ASSERT_EQ(got.size(), lead.front.size() + path.size() + lead.back.size());
    for (size_t i = 0; i < lead.front.size(); ++i)
        ExpectNear(got[i], lead.front[i], "front " + std::to_string(i));
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_EQ(got[lead.front.size() + i].X, path[i].X);
        EXPECT_EQ(got[lead.front.size() + i].Z, path[i].Z);
    }
    for (size_t i = 0; i < lead.back.size(); ++i)
        ExpectNear(got[lead.front.size() + path.size() + i], lead.back[i], "back " + std::to_string(i));
}

enum class Shape { Circle20Ccw, Circle20Cw, Wide40x20Cw, Tall20x40Cw, Tall20x40Ccw };

TPointList3D ShapeOf(Shape s, bool web)
{
    switch (s) {
    case Shape::Circle20Ccw:
        return Circle(web, 20.0, true);
    case Shape::Circle20Cw:
        return Circle(web, 20.0, false);
    case Shape::Wide40x20Cw:
        return Rectangle(web, 40.0, 20.0, false);
    case Shape::Tall20x40Cw:
        return Rectangle(web, 20.0, 40.0, false);
    case Shape::Tall20x40Ccw:
        return Rectangle(web, 20.0, 40.0, true);
    }
    return {};
}

struct KindRow {
    const char* name;
    bool profileI;
    K kind;
    int position;
    Shape shape;
    TLeadinoutType type;
};

class LeadOfKind : public ::testing::TestWithParam<KindRow> {};

TEST_P(LeadOfKind, IsTheConstructionWhereItLiesInside)
{
    const KindRow& r = GetParam();
    const TPointList3D path = ShapeOf(r.shape, IsWebKind(r.kind));
    for (bool leadOut : {false, true}) {
        SCOPED_TRACE(leadOut ? "with lead-out" : "without lead-out");
        TPointList3D got = path;
        const std::string profile = r.profileI ? "I" : "U";
        if (r.type == TLeadinoutType::liArc) {
            AddArcLead(got, r.kind, r.position, "", profile, 4.0, 10.0, leadOut);
            ExpectLead(got, path, ArcAsBuilt(path, r.kind, r.position, r.profileI, 4.0, leadOut));
        } else {
            AddTangentLead(got, r.kind, r.position, "", profile, 4.0, leadOut);
            ExpectLead(got, path, TangentAsBuilt(path, r.kind, r.position, r.profileI, 4.0, leadOut));
        }
    }
}

constexpr auto Arc = TLeadinoutType::liArc;
constexpr auto Tan = TLeadinoutType::liTangent;

// Each row's hole is one on which the lead as constructed lies inside (the winding picked per
// kind and parity); toIK_V on rectangles whose longest edge runs along X (alpha 90) or Z (0).
INSTANTIATE_TEST_SUITE_P(
    Rows, LeadOfKind,
    ::testing::Values(KindRow{"I_arc_BO_U_0", true, K::toBO_U, 0, Shape::Circle20Ccw, Arc},
                      KindRow{"I_arc_BO_U_1", true, K::toBO_U, 1, Shape::Circle20Cw, Arc},
                      KindRow{"I_arc_BO_V_0", true, K::toBO_V, 0, Shape::Circle20Cw, Arc},
                      KindRow{"I_arc_BO_V_1", true, K::toBO_V, 1, Shape::Circle20Cw, Arc},
                      KindRow{"I_arc_BO_O_0", true, K::toBO_O, 0, Shape::Circle20Cw, Arc},
                      KindRow{"I_arc_BO_O_1", true, K::toBO_O, 1, Shape::Circle20Ccw, Arc},
                      KindRow{"I_arc_IK_U_0", true, K::toIK_U, 0, Shape::Circle20Ccw, Arc},
                      KindRow{"I_arc_IK_U_1", true, K::toIK_U, 1, Shape::Circle20Cw, Arc},
                      KindRow{"I_arc_IK_V_0_alpha90", true, K::toIK_V, 0, Shape::Wide40x20Cw, Arc},
                      KindRow{"I_arc_IK_V_1_alpha0", true, K::toIK_V, 1, Shape::Tall20x40Ccw, Arc},
                      KindRow{"U_arc_IK_V_0_alpha0", false, K::toIK_V, 0, Shape::Tall20x40Ccw, Arc},
                      KindRow{"I_arc_IK_V_1_alpha90", true, K::toIK_V, 1, Shape::Wide40x20Cw, Arc},
                      KindRow{"I_arc_IK_O_0", true, K::toIK_O, 0, Shape::Circle20Cw, Arc},
                      KindRow{"I_arc_IK_O_1", true, K::toIK_O, 1, Shape::Circle20Ccw, Arc},
                      KindRow{"U_arc_BO_U_0", false, K::toBO_U, 0, Shape::Circle20Cw, Arc},
                      KindRow{"U_arc_BO_U_1", false, K::toBO_U, 1, Shape::Circle20Ccw, Arc},
                      KindRow{"U_arc_BO_V_1", false, K::toBO_V, 1, Shape::Circle20Cw, Arc},
                      KindRow{"U_arc_BO_O_0", false, K::toBO_O, 0, Shape::Circle20Ccw, Arc},
                      KindRow{"U_arc_BO_O_1", false, K::toBO_O, 1, Shape::Circle20Cw, Arc},
                      KindRow{"I_tan_BO_U_0", true, K::toBO_U, 0, Shape::Circle20Ccw, Tan},
                      KindRow{"I_tan_BO_U_1", true, K::toBO_U, 1, Shape::Circle20Cw, Tan},
                      KindRow{"I_tan_BO_V_0", true, K::toBO_V, 0, Shape::Circle20Cw, Tan},
                      KindRow{"I_tan_BO_V_1", true, K::toBO_V, 1, Shape::Circle20Cw, Tan},
                      KindRow{"I_tan_BO_O_0", true, K::toBO_O, 0, Shape::Circle20Cw, Tan},
                      KindRow{"I_tan_BO_O_1", true, K::toBO_O, 1, Shape::Circle20Ccw, Tan},
                      KindRow{"I_tan_IK_U_0", true, K::toIK_U, 0, Shape::Circle20Cw, Tan},
                      KindRow{"I_tan_IK_U_1", true, K::toIK_U, 1, Shape::Circle20Ccw, Tan},
                      KindRow{"I_tan_IK_V_0", true, K::toIK_V, 0, Shape::Wide40x20Cw, Tan},
                      KindRow{"I_tan_IK_V_1", true, K::toIK_V, 1, Shape::Tall20x40Cw, Tan},
                      KindRow{"I_tan_IK_O_0", true, K::toIK_O, 0, Shape::Circle20Ccw, Tan},
                      KindRow{"I_tan_IK_O_1", true, K::toIK_O, 1, Shape::Circle20Cw, Tan},
                      KindRow{"U_tan_BO_U_0", false, K::toBO_U, 0, Shape::Circle20Cw, Tan},
                      KindRow{"U_tan_BO_U_1", false, K::toBO_U, 1, Shape::Circle20Ccw, Tan},
                      KindRow{"U_tan_BO_O_0", false, K::toBO_O, 0, Shape::Circle20Ccw, Tan},
                      KindRow{"U_tan_BO_O_1", false, K::toBO_O, 1, Shape::Circle20Cw, Tan}),
    [](const auto& info) { return std::string(info.param.name); });

// The O-face tangent of the I profile: without the lead-out only the half-radius point from
// P0 is appended and nothing goes in front; with it the full-radius point from PN goes in
// front as well.
TEST(TangentLead, IProfileOFaceAddsTheFrontPointOnlyWithTheLeadOut)
{
    for (int position : {0, 1}) {
        SCOPED_TRACE(position);
        const TPointList3D path = Circle(false, 20.0, position == 0);
        const double f = std::atan2(path[1].Z - path[0].Z, path[1].X - path[0].X);
        TPointList3D off = path;
        AddTangentLead(off, K::toBO_O, position, "", "I", 4.0, false);
        ASSERT_EQ(off.size(), path.size() + 1);
        EXPECT_EQ(off.front().Z, path.front().Z);
        const double backCos = position == 0 ? Sp(135) : -Sp(45), backSin = position == 0 ? 0.0 : Sp(45);
        EXPECT_NEAR(off.back().Y, path.front().Y + 2.0 * std::cos(f + backCos), 1e-9);
        EXPECT_NEAR(off.back().Z, path.front().Z + 2.0 * std::sin(f + backSin), 1e-9);
        EXPECT_EQ(off.back().X, path.front().X);

        TPointList3D on = path;
        AddTangentLead(on, K::toBO_O, position, "", "I", 4.0, true);
        ASSERT_EQ(on.size(), path.size() + 2);
        const double frontCos = position == 0 ? -Sp(135) : Sp(45), frontSin = position == 0 ? 0.0 : Sp(45);
        EXPECT_NEAR(on.front().Y, path.back().Y + 4.0 * std::cos(f + frontCos), 1e-9);
        EXPECT_NEAR(on.front().Z, path.back().Z + 4.0 * std::sin(f + frontSin), 1e-9);
    }
}

TEST(ArcLead, PointCountsAreTwentyFourInFrontAndTwelveBehind)
{
    const TPointList3D path = Circle(true, 20.0, false);
    TPointList3D without = path, with = path;
    AddArcLead(without, K::toBO_V, 0, "", "I", 4.0, 10.0, false);
    AddArcLead(with, K::toBO_V, 0, "", "I", 4.0, 10.0, true);
    EXPECT_EQ(without.size(), path.size() + 24);
    EXPECT_EQ(with.size(), path.size() + 36);
    // The lead-in ends one step (3.75 degrees of the 4 mm arc) before P0.
    EXPECT_NEAR(std::hypot(with[23].X - path[0].X, with[23].Z - path[0].Z), 2 * 4.0 * std::sin(3.75 * kPi / 360.0),
                1e-9);
}

// GenerateLeadInOut: the centre pierce below and at the minimum hole diameter, the lead above.
struct PierceRow {
    const char* name;
    double spanZ;
    bool pierce;
};
class CentrePierceThreshold : public ::testing::TestWithParam<PierceRow> {};

TEST_P(CentrePierceThreshold, DecidesBetweenPierceAndLead)
{
    const PierceRow& r = GetParam();
    // A 30 x span rectangle on the web; the arc of the lead fits inside it.
    const TPointList3D path = Rectangle(true, 30.0, r.spanZ, true);
    TToolpathsCollection c(1);
    c[0].resize(2);
    c[0][0].toolpathOrderSHAPED = K::toBO_V;
    c[0][0].toolpathsPoints = path;
    GenerateLeadInOut(c, 10.0, 4.0, TLeadinoutType::liTangent, 0, "I", {5.0, "", false});
    const TPointList3D& got = *c[0][0].toolpathsPoints;
    ASSERT_EQ(got.size(), path.size() + 1);
    const TPoint3D mean = PathCentroid(&path);
    if (r.pierce) {
        EXPECT_DOUBLE_EQ(got.front().X, mean.X);
        EXPECT_DOUBLE_EQ(got.front().Z, mean.Z);
    } else {
        EXPECT_NE(got.front().Z, mean.Z);
        EXPECT_NE(got.front().X, mean.X);
    }
    EXPECT_FALSE(c[0][1].toolpathsPoints.has_value()); // the empty last slot stays as it was
}

INSTANTIATE_TEST_SUITE_P(Rows, CentrePierceThreshold,
                         ::testing::Values(PierceRow{"span_4_9", 4.9, true}, PierceRow{"span_5_0", 5.0, true},
                                           PierceRow{"span_5_01", 5.01, false}, PierceRow{"span_12", 12.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CentrePierce, InsertsTheMeanOfMoreThanTwoPoints)
{
    TPointList3D three{PlanePoint(true, 0, 0), PlanePoint(true, 3, 0), PlanePoint(true, 0, 3)};
    AddCentrePierce(three);
    ASSERT_EQ(three.size(), 4u);
    EXPECT_DOUBLE_EQ(three[0].X, 1.0);
    EXPECT_DOUBLE_EQ(three[0].Y, 5.0);
    EXPECT_DOUBLE_EQ(three[0].Z, 1.0);
    TPointList3D two{PlanePoint(true, 0, 0), PlanePoint(true, 3, 0)};
    AddCentrePierce(two);
    EXPECT_EQ(two.size(), 2u);
    EXPECT_EQ(PathZExtent(nullptr), 0.0);
    EXPECT_DOUBLE_EQ(PathZExtent(&three), 3.0);
}

// A contour whose points all share one Z (extent 0) never gets the centre pierce; being flat,
// it has no inside for a lead either, so it keeps its points.
TEST(CentrePierce, NeverForAPathWithoutZExtent)
{
    const TPointList3D flat{PlanePoint(true, 0, 50), PlanePoint(true, 10, 50), PlanePoint(true, 20, 50)};
    TToolpathsCollection c(1, TToolpaths(1));
    c[0][0].toolpathOrderSHAPED = K::toBO_V;
    c[0][0].toolpathsPoints = flat;
    GenerateLeadInOut(c, 10.0, 4.0, TLeadinoutType::liArc, 0, "I", {5.0, "", true});
    ASSERT_EQ(c[0][0].toolpathsPoints->size(), flat.size());
    EXPECT_EQ(c[0][0].toolpathsPoints->front().X, 0.0);
}

// The leads that leave the contour as constructed.
TEST(LeadInsideContour, CounterClockwiseWebHoleGetsTheMirroredArc)
{
    const TPointList3D path = Circle(true, 20.0, true);
    ASSERT_TRUE(IsCounterClockwiseXZ(path));
    const Lead built = ArcAsBuilt(path, K::toBO_V, 0, true, 4.0, false);
    for (const TPoint3D& p : built.front) // the whole arc as constructed lies outside the hole
        EXPECT_GT(std::hypot(p.X - kCentreA, p.Z - kCentreZ), 10.0);
    TPointList3D got = path;
    AddArcLead(got, K::toBO_V, 0, "", "I", 4.0, 10.0, false);
    ASSERT_EQ(got.size(), path.size() + 24);
    for (int i = 0; i < 24; ++i) {
        EXPECT_LT(std::hypot(got[i].X - kCentreA, got[i].Z - kCentreZ), 10.0 + 0.05) << i;
        EXPECT_EQ(got[i].Y, path[0].Y);
        // The mirror image across the first or last chord keeps the arc's distance to P0.
        EXPECT_NEAR(std::hypot(got[i].X - path[0].X, got[i].Z - path[0].Z),
                    std::hypot(built.front[i].X - path[0].X, built.front[i].Z - path[0].Z), 1e-9);
    }
}

TEST(LeadInsideContour, SmallHoleAboveTheMinimumGetsTheCentrePierce)
{
    for (K kind : {K::toBO_V, K::toBO_U, K::toBO_O}) {
        for (bool ccw : {false, true}) {
            const TPointList3D path = Circle(IsWebKind(kind), 7.0, ccw);
            TToolpathsCollection c(1, TToolpaths(1));
            c[0][0].toolpathOrderSHAPED = kind;
            c[0][0].toolpathsPoints = path;
            GenerateLeadInOut(c, 10.0, 4.0, TLeadinoutType::liArc, 1, "I", {5.0, "", false}); // no such position
            EXPECT_EQ(c[0][0].toolpathsPoints->size(), path.size());
            GenerateLeadInOut(c, 10.0, 4.0, TLeadinoutType::liArc, 0, "I", {5.0, "", false});
            const TPointList3D& got = *c[0][0].toolpathsPoints;
            ASSERT_EQ(got.size(), path.size() + 1) << static_cast<int>(kind) << ccw;
            const TPoint3D mean = PathCentroid(&path);
            EXPECT_DOUBLE_EQ(got.front().Y, mean.Y);
            EXPECT_DOUBLE_EQ(got.front().Z, mean.Z);
        }
    }
}

// A contour with nothing inside (a closed there-and-back line) gets no lead and no pierce.
TEST(LeadInsideContour, NoLeadWhereNothingFits)
{
    const TPointList3D line{PlanePoint(true, 0, 0), PlanePoint(true, 20, 20), PlanePoint(true, 0, 0)};
    for (TLeadinoutType type : {TLeadinoutType::liArc, TLeadinoutType::liTangent}) {
        TToolpathsCollection c(1, TToolpaths(1));
        c[0][0].toolpathOrderSHAPED = K::toIK_V;
        c[0][0].toolpathsPoints = line;
        GenerateLeadInOut(c, 10.0, 4.0, type, 0, "U", {5.0, "", true});
        EXPECT_EQ(c[0][0].toolpathsPoints->size(), line.size());
    }
}

// Paths too short to read, kinds without leads, positions and profile types that add nothing.
TEST(LeadInOutInput, ShortPathsAndOtherKindsAreLeftAlone)
{
    const std::vector<TPointList3D> shortPaths{{}, {PlanePoint(true, 1, 2)}};
    for (const TPointList3D& path : shortPaths) {
        for (int k = 0; k < ToolpathKindCount; ++k) {
            for (auto [profile, tube] : {std::pair{"I", ""}, {"U", ""}, {"B", "Pipe"}}) {
                for (TLeadinoutType type : {TLeadinoutType::liArc, TLeadinoutType::liTangent}) {
                    TToolpathsCollection c(1, TToolpaths(2));
                    c[0][0].toolpathOrderSHAPED = static_cast<K>(k);
                    c[0][0].toolpathsPoints = path;
                    GenerateLeadInOut(c, 10.0, 4.0, type, 0, profile, {5.0, tube, true});
                    EXPECT_EQ(c[0][0].toolpathsPoints->size(), path.size()) << k << profile;
                    EXPECT_FALSE(c[0][1].toolpathsPoints.has_value());
                }
            }
        }
    }
    const TPointList3D hole = Circle(true, 20.0, false);
    for (K kind : {K::toInitial_V, K::toFinal_U, K::toMARKER_V, K::toCONTROL_O, K::toEmpty}) {
        TToolpathsCollection c(1, TToolpaths(1));
        c[0][0].toolpathOrderSHAPED = kind;
        c[0][0].toolpathsPoints = hole;
        GenerateLeadInOut(c, 10.0, 4.0, TLeadinoutType::liArc, 0, "I", {5.0, "", true});
        EXPECT_EQ(c[0][0].toolpathsPoints->size(), hole.size());
    }
    for (auto [profile, tube] : {std::pair{"L", ""}, {"i", ""}, {"B", "Rect.Tube"}, {"B", "pipe"}}) {
        TPointList3D p = hole;
        AddArcLead(p, K::toBO_V, 0, tube, profile, 4.0, 10.0, true);
        AddTangentLead(p, K::toBO_V, 0, tube, profile, 4.0, true);
        EXPECT_EQ(p.size(), hole.size()) << profile << tube;
    }
    TToolpathsCollection c(1, TToolpaths(1));
    c[0][0].toolpathOrderSHAPED = K::toBO_V;
    for (int position : {-1, 1}) // outside the collection; an absent list stays absent
        GenerateLeadInOut(c, 10.0, 4.0, TLeadinoutType::liArc, position, "I", {5.0, "", true});
    GenerateLeadInOut(c, 10.0, 4.0, TLeadinoutType::liArc, 0, "I", {5.0, "", true});
    EXPECT_FALSE(c[0][0].toolpathsPoints.has_value());
}

// A hole on a pipe of radius 50: a circle of diameter d on the surface about (angle 0, Z 100).
TPointList3D PipeHole(double d, bool ccw, int segments = 72)
{
    TPointList3D l;
    for (int i = 0; i <= segments; ++i) {
        const double t = -kPi / 2.0 + (ccw ? 1.0 : -1.0) * 2.0 * kPi * (i % segments) / segments;
        const double u = d / 2.0 * std::cos(t), v = 100.0 + d / 2.0 * std::sin(t);
        TPoint3D p;
        p.X = 50.0 * std::cos(u / 50.0);
        p.Y = 50.0 * std::sin(u / 50.0);
        p.Z = v;
        l.push_back(p);
    }
    return l;
}

TEST(PipeLead, ArcHasSixteenPointsOnTheSurfaceAndNoLeadOut)
{
    for (int position : {0, 1}) {
        for (bool ccw : {false, true}) {
            const TPointList3D hole = PipeHole(20.0, ccw);
            TPointList3D got = hole;
            AddArcLead(got, K::toBO_O, position, "Pipe", "B", 4.0, 10.0, true);
            ASSERT_EQ(got.size(), hole.size() + 16);
            for (int i = 0; i < 16; ++i) {
                EXPECT_NEAR(std::hypot(got[i].X, got[i].Y), 50.0, 1e-9);
                // Inside the hole: within its radius of its centre on the unrolled surface.
                const double u = 50.0 * std::atan2(got[i].Y, got[i].X), v = got[i].Z - 100.0;
                EXPECT_LT(std::hypot(u, v), 10.0 + 0.05) << i; // the chord at P0 within tolerance
            }
            // The first point starts R behind P0 and R inside: R sqrt 2 from P0 unrolled.
            const double u0 = 50.0 * std::atan2(got[0].Y, got[0].X) - 50.0 * std::atan2(hole[0].Y, hole[0].X);
            EXPECT_NEAR(std::hypot(u0, got[0].Z - hole[0].Z), 4.0 * std::sqrt(2.0), 1e-9);
        }
    }
    TPointList3D onAxis = PipeHole(20.0, true);
    onAxis[0].X = onAxis[0].Y = 0.0;
    const size_t n = onAxis.size();
    AddArcLead(onAxis, K::toBO_V, 0, "Pipe", "B", 4.0, 10.0, true);
    EXPECT_EQ(onAxis.size(), n);
}

TEST(PipeLead, SmallHoleGetsTheCentrePierceInsteadOfAnArcOutside)
{
    const TPointList3D hole = PipeHole(7.0, true);
    TPointList3D got = hole;
    AddArcLead(got, K::toBO_O, 0, "Pipe", "B", 4.0, 10.0, true);
    ASSERT_EQ(got.size(), hole.size() + 1);
    EXPECT_NEAR(got[0].Z, PathCentroid(&hole).Z, 1e-12);
}

TEST(PipeLead, TangentHalvesItsLengthUntilTheLeadPointIsInside)
{
    const TPointList3D big = PipeHole(20.0, true);
    TPointList3D got = big;
    AddTangentLead(got, K::toBO_U, 0, "Pipe", "B", 4.0, true);
    ASSERT_EQ(got.size(), big.size() + 1);
    EXPECT_EQ(got[0].X, big[0].X);
    EXPECT_EQ(got[0].Y, big[0].Y);
    EXPECT_DOUBLE_EQ(got[0].Z, big[0].Z + 4.0);
    const TPointList3D small = PipeHole(3.0, false);
    got = small;
    AddTangentLead(got, K::toBO_U, 1, "Pipe", "B", 4.0, true);
    ASSERT_EQ(got.size(), small.size() + 1);
    EXPECT_DOUBLE_EQ(got[0].Z, small[0].Z + 2.0);
}

TEST(LeadInOutSettings, ComeFromTheFrameAndTheSettings)
{
    EXPECT_EQ(LeadInOutTypeOf(0), TLeadinoutType::liArc);
    EXPECT_EQ(LeadInOutTypeOf(1), TLeadinoutType::liTangent);
    TToolpathFrame frame;
    frame.FMinHoleDiameter = 6.5;
    frame.FProfilesLayoutsParameters.resize(2);
    frame.FProfilesLayoutsParameters[1].tubeType = "Pipe";
    frame.FCurPartIndex = 1;
    TSettingsDialogValues values;
    values.FCreateLeadOut = true;
    const TLeadInOutSettings s = LeadInOutSettingsOf(frame, values);
    EXPECT_EQ(s.minHoleDiameter, 6.5);
    EXPECT_EQ(s.tubeType, "Pipe");
    EXPECT_TRUE(s.createLeadOut);
    for (int index : {-1, 2}) { // a record the frame does not have: no tube type
        frame.FCurPartIndex = index;
        EXPECT_EQ(LeadInOutSettingsOf(frame, values).tubeType, "");
    }
}

} // namespace
