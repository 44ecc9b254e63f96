#include "toolpaths/LeadInOut.h"

#include "settings/SettingsDialogValues.h"
#include "toolpaths/RangeHelpers.h"
#include "toolpaths/ToolpathFrame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace toolpaths {

namespace {

using K = TToolpathOrderSHAPED;

// The angle offsets of the tangent leads, as the single-precision radians they were
// tabulated in; the arcs sweep full-precision 90 and 65 degrees.
const double kLead45 = static_cast<double>(0.7853982f);
const double kLead135 = static_cast<double>(2.3561945f);
constexpr double kLead90 = 1.5707963267948966;
constexpr double kLead65 = 1.1344640137963142;
constexpr int kLeadArcSteps = 24;
// How far a lead point may lie outside the contour's outline and still count as inside. A
// contour is a polygon through points of a curved outline: an arc tangent to the first chord
// at P0 crosses the neighbouring chord by a few hundredths of a millimetre, far below what a
// plasma cut holds, and such a lead must not be thrown away for it.
constexpr double kLeadOutlineTolerance = 0.05;

enum class LeadFace { U, V, O };

LeadFace FaceOfKind(K kind)
{
    switch (kind) {
    case K::toBO_V:
    case K::toIK_V:
        return LeadFace::V;
    case K::toBO_O:
    case K::toIK_O:
        return LeadFace::O;
    default:
        return LeadFace::U;
    }
}

// The lead plane of a face: (X, Z) on the web, (Y, Z) on the flanges; a is the first
// coordinate, b is Z.
struct LeadPlane {
    bool web = true;
    double A(const TPoint3D& p) const { return web ? p.X : p.Y; }
    void SetA(TPoint3D& p, double v) const { (web ? p.X : p.Y) = v; }
};

// A point the leads insert: position given, every other field 0.
TPoint3D LeadPoint(double x, double y, double z)
{
    TPoint3D p;
    p.X = x;
    p.Y = y;
    p.Z = z;
    return p;
}

double SegmentDistance2(double pa, double pb, double sa, double sb, double ea, double eb)
{
    const double da = ea - sa, db = eb - sb;
    const double len2 = da * da + db * db;
    double t = len2 > 0.0 ? ((pa - sa) * da + (pb - sb) * db) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double qa = sa + da * t - pa, qb = sb + db * t - pb;
    return qa * qa + qb * qb;
}

// (a, b) lies inside the closed polygon of the points (the last point joined to the first)
// by the even-odd rule and, when strict, farther than the outline tolerance from its
// outline; when not strict, a point within the tolerance of the outline counts as inside
// too. A polygon of fewer than three points contains nothing; anything that is no number is
// outside.
bool InsidePolygon(const std::vector<double>& pa, const std::vector<double>& pb, double a, double b, bool strict)
{
    const size_t n = pa.size();
    if (n < 3 || !std::isfinite(a) || !std::isfinite(b))
        return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        if ((pb[i] > b) != (pb[j] > b) && a < pa[i] + (pa[j] - pa[i]) * (b - pb[i]) / (pb[j] - pb[i]))
            inside = !inside;
    if (inside != strict) // inside and not strict: in; outside and strict: out
        return inside;
    const double tol2 = kLeadOutlineTolerance * kLeadOutlineTolerance;
    bool near = false;
    for (size_t i = 0, j = n - 1; i < n && !near; j = i++)
        near = SegmentDistance2(a, b, pa[j], pb[j], pa[i], pb[i]) <= tol2;
    return strict ? !near : near;
}

// The contour of a path in a lead plane, and the containment tests on it.
struct LeadContour {
    std::vector<double> a, b;
    LeadContour(const TPointList3D& pts, LeadPlane plane)
    {
        a.resize(pts.size());
        b.resize(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            a[i] = plane.A(pts[i]);
            b[i] = pts[i].Z;
        }
    }
    LeadContour(std::vector<double> ua, std::vector<double> ub) : a(std::move(ua)), b(std::move(ub)) {}
    // A lead point: inside, or on the outline within the tolerance.
    bool Contains(double pa, double pb) const { return InsidePolygon(a, b, pa, pb, false); }
    // A pierce point: inside and clear of the outline.
    bool ContainsClear(double pa, double pb) const { return InsidePolygon(a, b, pa, pb, true); }
};

bool AllInside(const LeadContour& contour, const TPointList3D& pts, LeadPlane plane)
{
    return std::all_of(pts.begin(), pts.end(),
                       [&](const TPoint3D& p) { return contour.Contains(plane.A(p), p.Z); });
}

// Reflects the points in the lead plane across the line through s and e; false (points
// unchanged) when the two coincide in the plane.
bool MirrorAcrossLine(TPointList3D& pts, LeadPlane plane, const TPoint3D& s, const TPoint3D& e)
{
    const double da = plane.A(e) - plane.A(s), db = e.Z - s.Z;
    const double len = std::hypot(da, db);
    if (!(len > 0.0) || !std::isfinite(len))
        return false;
    const double ua = da / len, ub = db / len;
    for (TPoint3D& p : pts) {
        const double ra = plane.A(p) - plane.A(s), rb = p.Z - s.Z;
        const double along = ra * ua + rb * ub;
        plane.SetA(p, plane.A(s) + 2.0 * along * ua - ra);
        p.Z = s.Z + 2.0 * along * ub - rb;
    }
    return true;
}

// The neighbour of an end of the path that gives the line of the segment a lead joins there:
// the first point after P0 (lead-in) or the last before PN (lead-out) that differs from that
// end in the plane.
const TPoint3D* JoinNeighbour(const TPointList3D& pts, LeadPlane plane, bool atStart)
{
    const TPoint3D& end = atStart ? pts.front() : pts.back();
    const size_t n = pts.size();
    for (size_t k = 1; k < n; ++k) {
        const TPoint3D& q = atStart ? pts[k] : pts[n - 1 - k];
        if (plane.A(q) != plane.A(end) || q.Z != end.Z)
            return &q;
    }
    return nullptr;
}

// A lead that leaves the contour is mirrored across the line of the contour segment it
// joins: for a lead-in the first segment, for a lead-out the last, and on a closed contour,
// where both meet at the joint, the other one after it (a lead tangent there to the
// neighbouring chord fits only its mirror across that chord). When no mirror fits either,
// the lead is dropped. True when the lead (as given or mirrored) lies inside.
bool KeepInside(TPointList3D& lead, const TPointList3D& path, const LeadContour& contour, LeadPlane plane,
                bool atStart)
{
    if (lead.empty() || AllInside(contour, lead, plane))
        return true;
    const TPoint3D& joint = atStart ? path.front() : path.back();
    const TPoint3D& other = atStart ? path.back() : path.front();
    const bool closed = plane.A(joint) == plane.A(other) && joint.Z == other.Z;
    const TPoint3D* lines[2] = {JoinNeighbour(path, plane, atStart),
                                closed ? JoinNeighbour(path, plane, !atStart) : nullptr};
    for (const TPoint3D* q : lines) {
        if (q == nullptr)
            continue;
        TPointList3D mirrored = lead;
        if (MirrorAcrossLine(mirrored, plane, joint, *q) && AllInside(contour, mirrored, plane)) {
            lead = std::move(mirrored);
            return true;
        }
    }
    lead.clear();
    return false;
}

// Adds a profile lead to the path: the front points before P0, the back points after PN,
// each kept only inside the contour (as built, else mirrored). A lead-in that fits neither
// way becomes the centre pierce when the centroid lies inside, else the path starts at P0.
void PlaceLead(TPointList3D& path, LeadPlane plane, TPointList3D front, TPointList3D back)
{
    const LeadContour contour(path, plane);
    const bool hadFront = !front.empty();
    const bool frontFits = KeepInside(front, path, contour, plane, true);
    KeepInside(back, path, contour, plane, false);
    bool pierce = false;
    TPoint3D centre;
    if (hadFront && !frontFits && path.size() > 2) {
        centre = PathCentroid(&path);
        pierce = contour.ContainsClear(plane.A(centre), centre.Z);
    }
    TPointList3D result;
    result.reserve((pierce ? 1 : 0) + front.size() + path.size() + back.size());
    if (pierce)
        result.push_back(LeadPoint(centre.X, centre.Y, centre.Z));
    result.insert(result.end(), front.begin(), front.end());
    result.insert(result.end(), path.begin(), path.end());
    result.insert(result.end(), back.begin(), back.end());
    path.swap(result);
}

// One row of the tangent leads: the base point (P0 or PN) and the angle offsets of the
// in-plane coordinate (cos) and of Z (sin), for the front and the back point.
struct TangentRow {
    bool frontFromPN;
    double frontCos, frontSin;
    bool backFromP0;
    double backCos, backSin;
    bool frontConditional; // the front point, not the back one, needs "Create lead out"
};

TangentRow TangentRowOf(bool profileI, LeadFace face, bool even)
{
    const double a = kLead45, b = kLead135;
    if (face == LeadFace::V)
        return {false, -b, -b, false, -a, -a, false};
    if (profileI) {
        if (face == LeadFace::U)
            return even ? TangentRow{false, b, 0.0, false, -b, 0.0, false} : TangentRow{false, -a, a, false, a, -a, false};
        return even ? TangentRow{true, -b, 0.0, true, b, 0.0, true} : TangentRow{true, a, a, true, -a, a, true};
    }
    if (face == LeadFace::U)
        return even ? TangentRow{false, -a, -a, false, a, a, false} : TangentRow{false, a, -a, false, -a, a, false};
    return even ? TangentRow{false, a, a, false, -a, -a, false} : TangentRow{false, -a, a, false, a, a, false};
}

void TangentLeadProfile(TPointList3D& pts, K kind, int position, bool profileI, double R, bool createLeadOut)
{
    if (pts.size() < 2)
        return;
    const LeadFace face = FaceOfKind(kind);
    const LeadPlane plane{face == LeadFace::V};
    const TPoint3D& p0 = pts.front();
    const TPoint3D& pn = pts.back();
    const double f = std::atan2(pts[1].Z - p0.Z, pts[1].X - p0.X);
    const TangentRow row = TangentRowOf(profileI, face, position % 2 == 0);
    const auto build = [&](const TPoint3D& base, double radius, double oc, double os) {
        TPoint3D p = LeadPoint(base.X, base.Y, base.Z);
        plane.SetA(p, plane.A(base) + radius * std::cos(f + oc));
        p.Z = base.Z + radius * std::sin(f + os);
        return p;
    };
    TPointList3D front{build(row.frontFromPN ? pn : p0, R, row.frontCos, row.frontSin)};
    TPointList3D back{build(row.backFromP0 ? p0 : pn, R / 2.0, row.backCos, row.backSin)};
    if (!createLeadOut)
        (row.frontConditional ? front : back).clear();
    PlaceLead(pts, plane, std::move(front), std::move(back));
}

// The direction in degrees, atan2(dX, dZ), of the path's longest segment (the first of
// equals; 0 for fewer than 2 points), in [0, 360) and then above 180 reduced by 180.
double LongestSegmentDirection(const TPointList3D& pts)
{
    double best = -1.0, alpha = 0.0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const double dx = pts[i + 1].X - pts[i].X, dy = pts[i + 1].Y - pts[i].Y, dz = pts[i + 1].Z - pts[i].Z;
        const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (len > best) {
            best = len;
            alpha = std::atan2(dx, dz) * 180.0 / std::numbers::pi;
        }
    }
    if (alpha < 0.0)
        alpha += 360.0;
    if (alpha >= 360.0)
        alpha -= 360.0;
    if (alpha > 180.0)
        alpha -= 180.0;
    return alpha;
}

void MirrorZAbout(TPointList3D& pts, double cz)
{
    for (TPoint3D& p : pts)
        p.Z = 2.0 * cz - p.Z;
}

void ArcLeadProfile(TPointList3D& pts, K kind, int position, bool profileI, double R, bool createLeadOut)
{
    if (pts.size() < 2 || !IsLeadKind(kind))
        return;
    const LeadFace face = FaceOfKind(kind);
    const LeadPlane plane{face == LeadFace::V};
    const TPoint3D p0 = pts.front();
    const TPoint3D p1 = pts[1];
    const TPoint3D pn = pts.back();

    // The normal of the first segment in the plane, (na, nb).
    const double da = plane.A(p1) - plane.A(p0), db = p1.Z - p0.Z;
    const double len = std::hypot(da, db);
    if (len == 0.0 || !std::isfinite(len))
        return;
    double na = -db / len;
    const double nb = da / len;
    if (na > 0.0 && (plane.web ? IsCounterClockwiseXZ(pts) : IsCounterClockwiseYZ(pts)))
        na = -na;
    const double sign = plane.web ? -1.0 : 1.0;
    const TPoint3D& c1Base = plane.web ? pn : p0;
    const TPoint3D& c2Base = plane.web ? p0 : pn;
    const double c1a = plane.A(c1Base) + sign * R * na, c1b = c1Base.Z + sign * R * nb;
    const double c2a = plane.A(c2Base) + sign * R * na, c2b = c2Base.Z + sign * R * nb;

    const auto arcPoint = [&](const TPoint3D& anchor, double ca, double cb, double phi) {
        TPoint3D p = LeadPoint(anchor.X, anchor.Y, anchor.Z);
        plane.SetA(p, ca + R * std::cos(phi));
        p.Z = cb + R * std::sin(phi);
        return p;
    };
    TPointList3D in;
    const double theta1 = std::atan2(p0.Z - c1b, plane.A(p0) - c1a);
    for (int k = kLeadArcSteps; k >= 0; --k)
        in.push_back(arcPoint(p0, c1a, c1b, theta1 - k * kLead90 / kLeadArcSteps));
    TPointList3D out;
    const double theta2 = std::atan2(pn.Z - c2b, plane.A(pn) - c2a);
    for (int j = 1; j <= kLeadArcSteps / 2; ++j)
        out.push_back(arcPoint(pn, c2a, c2b, theta2 + j * kLead65 / (kLeadArcSteps / 2)));

    if (kind == K::toBO_V) {
        for (TPoint3D& p : in)
            p.X = 2.0 * p0.X - p.X;
        for (TPoint3D& p : out)
            p.X = 2.0 * pn.X - p.X;
    } else if (kind == K::toIK_V) {
        const double alpha = LongestSegmentDirection(pts);
        RotatePoint3DList(&in, p0.X, p0.Y, p0.Z, -2.0 * alpha, 0.0, 1.0, 0.0);
        RotatePoint3DList(&out, pn.X, pn.Y, pn.Z, -2.0 * alpha, 0.0, 1.0, 0.0);
        MirrorZAbout(in, p0.Z);
        MirrorZAbout(out, pn.Z);
    }
    const bool odd = position % 2 != 0;
    const bool mirrorFace = (face == LeadFace::U && odd == profileI) || (face == LeadFace::O && odd != profileI);
    if (face != LeadFace::V && mirrorFace) {
        MirrorZAbout(in, p0.Z);
        MirrorZAbout(out, pn.Z);
    }
    in.pop_back(); // the arc's end, where P0 lies
    if (!createLeadOut)
        out.clear();
    PlaceLead(pts, plane, std::move(in), std::move(out));
}

// The pipe: the lead point on the line through P0 along the axis, inside the contour.
void TangentLeadPipe(TPointList3D& pts, double L)
{
    if (pts.size() < 3 || !(L > 0.0))
        return;
    double minX = pts[0].X, maxX = minX, minY = pts[0].Y, maxY = minY;
    for (const TPoint3D& p : pts) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    const bool useX = !(maxY - minY > maxX - minX);
    const auto u = [useX](const TPoint3D& p) { return useX ? p.X : p.Y; };
    const size_t n = pts.size();
    const auto inside = [&](const TPoint3D& q) {
        bool in = false;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = i == 0 ? n - 1 : i - 1;
            const TPoint3D& pi = pts[i];
            const TPoint3D& pj = pts[j];
            if ((q.Z >= pi.Z) != (q.Z >= pj.Z) && u(q) < u(pi) + (u(pj) - u(pi)) * (q.Z - pi.Z) / (pj.Z - pi.Z))
                in = !in;
        }
        return in;
    };
    const TPoint3D p0 = pts.front();
    TPoint3D probe = p0;
    double d = 0.0;
    probe.Z = p0.Z + 0.01;
    if (inside(probe)) {
        d = 1.0;
    } else {
        probe.Z = p0.Z - 0.01;
        if (!inside(probe))
            return;
        d = -1.0;
    }
    for (double s = L; s >= 0.05; s *= 0.5) {
        TPoint3D candidate = p0;
        candidate.Z = p0.Z + d * s;
        if (inside(candidate)) {
            pts.insert(pts.begin(), candidate);
            return;
        }
    }
}

double WrapTwoPi(double a)
{
    const double twoPi = 2.0 * std::numbers::pi;
    if (!std::isfinite(a))
        return a;
    a = std::fmod(a, twoPi);
    return a < 0.0 ? a + twoPi : a;
}

void ArcLeadPipe(TPointList3D& pts, int position, double R)
{
    if (pts.size() < 3 || !(R > 0.0))
        return;
    const TPoint3D p0 = pts.front();
    const double rho0 = std::hypot(p0.X, p0.Y);
    if (!(rho0 > 1e-9) || !std::isfinite(rho0))
        return;
    const double pi = std::numbers::pi;
    const double theta0 = WrapTwoPi(std::atan2(p0.Y, p0.X));
    const double s = position % 2 != 0 ? -1.0 : 1.0;
    const auto unroll = [&](const TPoint3D& q, double& u, double& v) {
        double delta = WrapTwoPi(std::atan2(q.Y, q.X)) - theta0;
        if (delta > pi)
            delta -= 2.0 * pi;
        else if (delta < -pi)
            delta += 2.0 * pi;
        u = s * delta * rho0;
        v = q.Z;
    };
    const auto wrap = [&](double u, double v) {
        const double psi = theta0 + s * u / rho0;
        return LeadPoint(rho0 * std::cos(psi), rho0 * std::sin(psi), v);
    };
    std::vector<double> us(pts.size()), vs(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        unroll(pts[i], us[i], vs[i]);
    const double u0 = us[0], v0 = vs[0];

    double tu = 0.0, tv = 0.0;
    bool found = false;
    for (size_t i = 1; i < pts.size(); ++i) {
        if (!(std::hypot(pts[i].X, pts[i].Y) > 1e-9))
            continue;
        const double dist = std::hypot(us[i] - u0, vs[i] - v0);
        if (std::isnan(dist))
            break;
        if (dist > 1e-9) {
            tu = (us[i] - u0) / dist;
            tv = (vs[i] - v0) / dist;
            found = true;
            break;
        }
    }
    if (!found)
        return;
    double nu = -tv, nv = tu;
    size_t count = pts.size();
    if (std::abs(us[count - 1] - u0) <= 1e-9 && std::abs(vs[count - 1] - v0) <= 1e-9)
        --count;
    if (count == 0)
        return;
    double cu = 0.0, cv = 0.0;
    for (size_t i = 0; i < count; ++i) {
        cu += us[i];
        cv += vs[i];
    }
    cu /= static_cast<double>(count);
    cv /= static_cast<double>(count);
    if ((cu - u0) * nu + (cv - v0) * nv < 0.0) {
        nu = -nu;
        nv = -nv;
    }

    // The arc with the normal as found, else on the other side of the first segment; one that
    // fits neither way gives the centre pierce when the centroid lies inside, else nothing.
    const LeadContour contour(us, vs);
    const auto arcFits = [&](double side, std::vector<double>& au, std::vector<double>& av) {
        au.clear();
        av.clear();
        const double Cu = u0 + side * R * nu, Cv = v0 + side * R * nv;
        for (int c = 0; c < 16; ++c) {
            const double phi = c * kLead90 / 16.0;
            au.push_back(Cu - R * std::cos(phi) * tu - side * R * std::sin(phi) * nu);
            av.push_back(Cv - R * std::cos(phi) * tv - side * R * std::sin(phi) * nv);
        }
        for (size_t k = 0; k < au.size(); ++k)
            if (!contour.Contains(au[k], av[k]))
                return false;
        return true;
    };
    std::vector<double> au, av;
    if (arcFits(1.0, au, av) || arcFits(-1.0, au, av)) {
        TPointList3D lead;
        for (size_t k = 0; k < au.size(); ++k)
            lead.push_back(wrap(au[k], av[k]));
        pts.insert(pts.begin(), lead.begin(), lead.end());
        return;
    }
    if (contour.ContainsClear(cu, cv))
        AddCentrePierce(pts);
}

} // namespace

TLeadInOutSettings LeadInOutSettingsOf(const TToolpathFrame& frame, const TSettingsDialogValues& values)
{
    TLeadInOutSettings s;
    s.minHoleDiameter = frame.FMinHoleDiameter;
    if (frame.FCurPartIndex >= 0 && static_cast<size_t>(frame.FCurPartIndex) < frame.FProfilesLayoutsParameters.size())
        s.tubeType = frame.FProfilesLayoutsParameters[static_cast<size_t>(frame.FCurPartIndex)].tubeType;
    s.createLeadOut = values.FCreateLeadOut;
    return s;
}

TLeadinoutType LeadInOutTypeOf(int rgLeadinOut)
{
    return rgLeadinOut == 0 ? TLeadinoutType::liArc : TLeadinoutType::liTangent;
}

bool IsLeadKind(TToolpathOrderSHAPED kind)
{
    const auto v = static_cast<int>(kind);
    return v >= static_cast<int>(K::toBO_U) && v <= static_cast<int>(K::toIK_O);
}

void GenerateLeadInOut(TToolpathsCollection& collection, double thicknessWeb, double leadInRadius,
                       TLeadinoutType leadInOutType, int currPartIndex, const std::string& profileType,
                       const TLeadInOutSettings& settings)
{
    if (currPartIndex < 0 || static_cast<size_t>(currPartIndex) >= collection.size())
        return;
    for (TToolpathsArray& path : collection[static_cast<size_t>(currPartIndex)]) {
        if (!IsLeadKind(path.toolpathOrderSHAPED) || !path.toolpathsPoints)
            continue;
        TPointList3D& working = *path.toolpathsPoints; // changed in place
        const double e = PathZExtent(&working);
        if (e != 0.0 && e <= settings.minHoleDiameter)
            AddCentrePierce(working);
        else if (leadInOutType == TLeadinoutType::liTangent)
            AddTangentLead(working, path.toolpathOrderSHAPED, currPartIndex, settings.tubeType, profileType,
                           leadInRadius, settings.createLeadOut);
        else
            AddArcLead(working, path.toolpathOrderSHAPED, currPartIndex, settings.tubeType, profileType,
                       leadInRadius, thicknessWeb, settings.createLeadOut);
    }
}

double PathZExtent(const TPointList3D* points)
{
    if (points == nullptr || points->empty())
        return 0.0;
    double lo = points->front().Z, hi = lo;
    for (const TPoint3D& p : *points) {
        lo = std::min(lo, p.Z);
        hi = std::max(hi, p.Z);
    }
    return std::abs(hi - lo);
}

TPoint3D PathCentroid(const TPointList3D* points)
{
    if (points == nullptr || points->empty())
        return {};
    double x = 0.0, y = 0.0, z = 0.0;
    for (const TPoint3D& p : *points) {
        x += p.X;
        y += p.Y;
        z += p.Z;
    }
    const double n = static_cast<double>(points->size());
    return LeadPoint(x / n, y / n, z / n);
}

void AddCentrePierce(TPointList3D& points)
{
    if (points.size() <= 2)
        return;
    const TPoint3D c = PathCentroid(&points);
    points.insert(points.begin(), c);
}

bool IsCounterClockwiseXZ(const TPointList3D& points)
{
    double sum = 0.0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        sum += (points[i + 1].X - points[i].X) * (points[i + 1].Z + points[i].Z);
    return points.size() >= 2 && sum < 0.0;
}

bool IsCounterClockwiseYZ(const TPointList3D& points)
{
    double sum = 0.0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        sum += (points[i + 1].Y - points[i].Y) * (points[i + 1].Z + points[i].Z);
    return points.size() >= 2 && sum < 0.0;
}

void AddTangentLead(TPointList3D& points, TToolpathOrderSHAPED kind, int position, const std::string& tubeType,
                    const std::string& profileType, double radius, bool createLeadOut)
{
    if (profileType == "I")
        TangentLeadProfile(points, kind, position, true, radius, createLeadOut);
    else if (profileType == "U")
        TangentLeadProfile(points, kind, position, false, radius, createLeadOut);
    else if (profileType == "B" && tubeType == "Pipe")
        TangentLeadPipe(points, 4.0);
}

void AddArcLead(TPointList3D& points, TToolpathOrderSHAPED kind, int position, const std::string& tubeType,
                const std::string& profileType, double radius, double thicknessWeb, bool createLeadOut)
{
    (void)thicknessWeb; // handed on by every builder, used by no variant
    if (profileType == "I")
        ArcLeadProfile(points, kind, position, true, radius, createLeadOut);
    else if (profileType == "U")
        ArcLeadProfile(points, kind, position, false, radius, createLeadOut);
    else if (profileType == "B" && tubeType == "Pipe")
        ArcLeadPipe(points, position, radius);
}

} // namespace toolpaths
