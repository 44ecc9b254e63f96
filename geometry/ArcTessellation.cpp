/*
 * Turns arcs, circles and bulge segments into lists of points. The session generators differ only
 * in how they choose the step count N; all pass through SessionArc to ArcPointsOnGrid, which keeps
 * the points of the full-circle grid that fall in the arc, draws them if asked and watches memory.
 * Bulge segments take another path: NudgeBulgeEnds adjusts the ends, BulgeArcGeometry derives
 * centre, radius and sweep, and ArcPointsFixedStep makes the points, which BulgeToArcPoints then
 * puts in P1 to P2 order.
 */
#include "geometry/ArcTessellation.h"

#include "model/NestingSession.h"
#include "geometry/PointList.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"
#include "platform/DebugOutput.h"
#include "platform/MemoryGuard.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double MaxArcValue = 100000.0;

double Sanitised(double v) { return (std::isfinite(v) && v <= MaxArcValue) ? v : 1.0; }

// Round halves to even, clamped into the int range (a count beyond it cannot be generated).
int RoundedCount(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (r < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// Applies to zero and negative counts too, so a count that went through here can serve as a
// divisor. 19 becomes 50, 20 stays 20.
int WithMinimum(int n) { return n < 20 ? 50 : n; }

// The grid indices 0..maxIndex whose angle may lie in [from, to], widened by two steps on
// each side so that the exact angle test of every point decides; false when none can. This
// keeps a short arc on a fine grid from walking the whole circle.
bool GridRange(double from, double to, int N, int64_t maxIndex, int64_t& first, int64_t& last)
{
    if (N <= 0 || maxIndex < 0 || std::isnan(from) || std::isnan(to) || from > to)
        return false;
    // Grid steps per radian. With N = 360, an arc from 90.5 to 100.5 degrees gives lo = 88 and hi
    // = 103, so 16 indices are tested instead of 360, and the exact test keeps 91 to 100.
    const double perRadian = N / (2.0 * Pi);
    const double lo = std::floor(from * perRadian) - 2.0;
    const double hi = std::ceil(to * perRadian) + 2.0;
    if (hi < 0.0 || lo > static_cast<double>(maxIndex))
        return false;
    // The comparison is made in double before the cast, because an infinite or huge bound does not
    // fit an int64_t.
    first = lo <= 0.0 ? 0 : static_cast<int64_t>(lo);
    last = hi >= static_cast<double>(maxIndex) ? maxIndex : static_cast<int64_t>(hi);
    return first <= last;
}

// The memory guard runs after each added point; the heap can only have grown through this
// generator when the result reallocated, so between reallocations it is sampled every
// GuardInterval points (other threads' growth is caught at the next sample).
constexpr size_t GuardInterval = 256;
} // namespace

double EffectiveArcPointDistance(double arcPointsDistance)
{
    // Written as a negated >= so that NaN, for which >= is false, also gets the minimum.
    if (!(arcPointsDistance >= tol::MinArcPointDistance) || !std::isfinite(arcPointsDistance))
        return tol::MinArcPointDistance;
    return arcPointsDistance;
}

int ArcStepCount(double Radius, double arcPointsDistance)
{
    return WithMinimum(RoundedCount(2.0 * Pi * Radius / EffectiveArcPointDistance(arcPointsDistance)));
}

bool ArcPointsOnGrid(int N, double KutOd, double KutZaKoliko, double CentarX, double CentarY, double Radius,
                     double zaElipsuB, TockePatternsLayouts& Result, TMessageReporter* reporter, TArcDrawer* drawer,
                     double R, double G, double B)
{
    if (!MemoryGuardPasses(reporter))
        return false;
    Radius = Sanitised(Radius);
    KutZaKoliko = Sanitised(KutZaKoliko);
    Result.clear();
    const double End = KutOd + KutZaKoliko;
    // An arc past 360 degrees is split in two passes: start 350 with sweep 30 ends at 380, so wrap
    // is 20; the first pass covers 350 to 360 and the second 0 to 20.
    const double wrap = End > 360.0 ? End - 360.0 : 0.0;
    const double from = KutOd * Pi / 180.0;
    const double to = End * Pi / 180.0;
    const double wrapTo = wrap * Pi / 180.0;
    const double ry = zaElipsuB <= 0.0 ? Radius : Radius - zaElipsuB;
    const bool adds = zaElipsuB >= 0.0;
    if (drawer)
        drawer->BeginLineStrip(1.0f, R, G, B);

    size_t capacity = Result.capacity();
    bool stopped = false;
    const auto add = [&](double t) {
        const TTocka p{CentarX + Radius * std::cos(t), CentarY + ry * std::sin(t)};
        Result.push_back(p);
        if (drawer)
            drawer->Vertex(static_cast<float>(p.X), static_cast<float>(p.Y));
        // Points 1, 257, 513 and so on are sampled besides each reallocation. The point is already
        // stored and drawn by then, so the one that trips the guard stays in Result.
        if (Result.capacity() != capacity || Result.size() % GuardInterval == 1) {
            capacity = Result.capacity();
            // Only a flag is set: the loops end by themselves and EndLineStrip still closes the
            // strip that was begun.
            if (!MemoryGuardPasses(reporter))
                stopped = true;
        }
    };

    if (adds) {
        int64_t first = 0, last = 0;
        // N - 1 leaves out the point at 2pi, which equals the one at 0. A full circle from 0 with
        // N = 4 thus gives 0, 90, 180 and 270 degrees, with no repeated closing point.
        if (GridRange(from, to, N, N - 1, first, last))
            for (int64_t i = first; i <= last && !stopped; ++i) {
                const double t = 2.0 * Pi * static_cast<double>(i) / N;
                if (from <= t && t <= to)
                    add(t);
            }
        if (wrap > 0.0 && GridRange(0.0, wrapTo, N, N, first, last)) {
            for (int64_t i = first; i <= last && !stopped; ++i) {
                const double t = 2.0 * Pi * static_cast<double>(i) / N;
                if (0.0 <= t && t <= wrapTo)
                    add(t);
            }
        }
    }
    if (drawer)
        drawer->EndLineStrip();
    return !stopped;
}

namespace {
bool SessionArc(TNestingSession& session, int N, double KutOd, double KutZaKoliko, double CentarX, double CentarY,
                double Radius, double R, double G, double B, double zaElipsuB, bool Nacrtaj,
                TockePatternsLayouts& Result, TArcDrawer* drawer)
{
    return ArcPointsOnGrid(N, KutOd, KutZaKoliko, CentarX, CentarY, Radius, zaElipsuB, Result, session.reporter,
                           Nacrtaj ? drawer : nullptr, R, G, B);
}

int SessionStepCount(const TNestingSession& session, double Radius)
{
    const double d = session.ARC_POINTS_DISTANCE;
    if (EffectiveArcPointDistance(d) != d)
        DebugOutput("arc point distance out of range, using the minimum " + std::to_string(tol::MinArcPointDistance));
    // The radius is replaced here the same way as in ArcPointsOnGrid, so the step count matches
    // the circle that is generated.
    return ArcStepCount(Sanitised(Radius), d);
}
} // namespace

bool nacrtajKruznicuOdZadanogKutaDoZadanogKuta(TNestingSession& session, double KutOd, double KutZaKoliko,
                                               double CentarX, double CentarY, double Radius, int /*numPoints*/,
                                               double R, double G, double B, double zaElipsuB, bool Nacrtaj,
                                               const std::string& /*ShapeName*/, TockePatternsLayouts& Result,
                                               TArcDrawer* drawer)
{
    return SessionArc(session, SessionStepCount(session, Radius), KutOd, KutZaKoliko, CentarX, CentarY, Radius, R,
                      G, B, zaElipsuB, Nacrtaj, Result, drawer);
}

bool nacrtajKruznicuOdZadanogKutaDoZadanogKuta_TN(TNestingSession& session, double KutOd, double KutZaKoliko,
                                                  double CentarX, double CentarY, double Radius, int numPoints,
                                                  double R, double G, double B, double zaElipsuB, bool Nacrtaj,
                                                  const std::string& ShapeName, TockePatternsLayouts& Result,
                                                  TArcDrawer* drawer)
{
    return nacrtajKruznicuOdZadanogKutaDoZadanogKuta(session, KutOd, KutZaKoliko, CentarX, CentarY, Radius,
                                                     numPoints, R, G, B, zaElipsuB, Nacrtaj, ShapeName, Result,
                                                     drawer);
}

bool nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CHECK(TNestingSession& session, double KutOd, double KutZaKoliko,
                                                     double CentarX, double CentarY, double Radius, int numPoints,
                                                     double R, double G, double B, double zaElipsuB, bool Nacrtaj,
                                                     const std::string& /*ShapeName*/, TockePatternsLayouts& Result,
                                                     TArcDrawer* drawer)
{
    // numPoints reaches the grid unchanged; for 0 or less GridRange refuses, and unless the guard
    // stops it the call returns true with an empty Result.
    return SessionArc(session, numPoints, KutOd, KutZaKoliko, CentarX, CentarY, Radius, R, G, B, zaElipsuB, Nacrtaj,
                      Result, drawer);
}

bool nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CIRCLE_KERF(TNestingSession& session, double KutOd,
                                                           double KutZaKoliko, double CentarX, double CentarY,
                                                           double Radius, int /*numPoints*/, double R, double G,
                                                           double B, double zaElipsuB, bool Nacrtaj,
                                                           const std::string& /*ShapeName*/,
                                                           TockePatternsLayouts& Result, TArcDrawer* drawer)
{
    const int N = WithMinimum(RoundedCount(Sanitised(Radius) / 2.0));
    return SessionArc(session, N, KutOd, KutZaKoliko, CentarX, CentarY, Radius, R, G, B, zaElipsuB, Nacrtaj, Result,
                      drawer);
}

TockePatternsLayouts ArcPointsFixedStep(double KutOd, double KutZaKoliko, double CentarX, double CentarY,
                                        double Radius, double zaElipsuB)
{
    Radius = Sanitised(Radius);
    KutZaKoliko = Sanitised(KutZaKoliko);
    const int N = WithMinimum(RoundedCount(2.0 * Pi * Radius / 0.5));
    TockePatternsLayouts out;
    const double End = KutOd + KutZaKoliko;
    const double wrap = End > 360.0 ? End - 360.0 : 0.0;
    const double ry = zaElipsuB <= 0.0 ? Radius : Radius - zaElipsuB;
    if (zaElipsuB < 0.0)
        return out;
    const auto point = [&](double t) { return TTocka{CentarX + Radius * std::cos(t), CentarY + ry * std::sin(t)}; };
    // The 32-bit value of 2pi lies just above it, so t = 2pi is included.
    const double fullTurn = static_cast<double>(static_cast<float>(2.0 * Pi));
    // The grid has no negative angles, so the part before 0 is taken one turn higher. Start -30
    // with sweep 60 adds 330 to 360 here and 0 to 30 in the main pass, which keeps the points in
    // order along the arc.
    if (KutOd < 0.0) {
        const double from = (KutOd + 360.0) * Pi / 180.0;
        for (int64_t i = 0; i <= N; ++i) {
            const double t = 2.0 * Pi * static_cast<double>(i) / N;
            if (from <= t && t <= fullTurn)
                out.push_back(point(t));
        }
    }
    const double from = KutOd * Pi / 180.0;
    const double to = End * Pi / 180.0;
    // Index N is included, unlike in the first pass of ArcPointsOnGrid, so a full circle from 0
    // repeats its first point at 2pi.
    for (int64_t i = 0; i <= N; ++i) {
        const double t = 2.0 * Pi * static_cast<double>(i) / N;
        if (from <= t && t <= to)
            out.push_back(point(t));
    }
    if (wrap > 0.0) {
        const double wrapTo = wrap * Pi / 180.0;
        for (int64_t i = 0; i <= N; ++i) {
            const double t = 2.0 * Pi * static_cast<double>(i) / N;
            if (0.0 <= t && t <= wrapTo)
                out.push_back(point(t));
        }
    }
    return out;
}

TBulgeArcGeometry BulgeArcGeometry(double Bulge, double X1, double Y1, double X2, double Y2)
{
    TBulgeArcGeometry g;
    const bool clockwise = Bulge < 0.0;
    // A bulge of 2 over a chord of 10 gives about 253.7 degrees, radius 6.25, sagitta 10 and a
    // centre-to-chord distance of 3.75; beyond half a turn the sagitta exceeds the radius, hence
    // the abs on that distance.
    const double theta = 4.0 * std::atan(Bulge);
    g.Chord = UdaljenostDvajuTocaka(X1, Y1, X2, Y2);
    g.Radius = std::abs(g.Chord / (2.0 * std::sin(theta / 2.0)));
    g.Diameter = std::abs(2.0 * g.Radius);
    g.Sagitta = std::abs(g.Chord / 2.0 * Bulge);
    g.CentreToChord = std::abs(g.Radius - g.Sagitta);
    g.ChordMiddle = TTocka{(X1 + X2) / 2.0, (Y1 + Y2) / 2.0};
    g.ChordAngle = VectorAngle(Y2 - Y1, X2 - X1);
    // A counter-clockwise arc bulges to the right of the direction P1 to P2, a clockwise one to
    // the left. From (0, 0) to (10, 0) with bulge 1 the middle is (5, -5).
    const double phi = clockwise ? g.ChordAngle + Pi / 2.0 : g.ChordAngle - Pi / 2.0;
    g.ArcMiddle = TTocka{g.ChordMiddle.X + g.Sagitta * std::cos(phi), g.ChordMiddle.Y + g.Sagitta * std::sin(phi)};
    g.Centre = CircleCenterByBisectors(X1, Y1, g.ArcMiddle.X, g.ArcMiddle.Y, X2, Y2);
    g.SweepDeg = RadiansToDegrees(theta);
    g.Clockwise = clockwise ? 1 : 0;
    // Checks the sign convention against the points actually computed; the result is only
    // reported, so a caller that depends on it must test it.
    g.Valid = PointsClockwise(X1, Y1, g.ArcMiddle.X, g.ArcMiddle.Y, X2, Y2) == clockwise;
    return g;
}

void NudgeBulgeEnds(TTocka& P1, TTocka& P2)
{
    // This pass comes before the equality tests because it can create equal coordinates: two X
    // values of -1 both become 0.0001, and then P1.X moves on to 0.0002.
    for (double* v : {&P1.X, &P1.Y, &P2.X, &P2.Y})
        if (*v == -1.0)
            *v = 0.0001;
    if (P1.X == P2.X)
        P1.X += 0.0001;
    if (P1.Y == P2.Y)
        P1.Y += 0.0001;
}

TockePatternsLayouts BulgeToArcPoints(TTocka P1, TTocka P2, double Bulge)
{
    NudgeBulgeEnds(P1, P2);
    const TBulgeArcGeometry g = BulgeArcGeometry(Bulge, P1.X, P1.Y, P2.X, P2.Y);
    const double sweep = std::abs(g.SweepDeg);
    // The X difference is taken reversed, which mirrors the direction about the Y axis; 180 minus
    // that angle is the polar angle of the arc's middle.
    double middleDeg = 180.0 - RadiansToDegrees(VectorAngle(g.ArcMiddle.Y - g.Centre.Y, g.Centre.X - g.ArcMiddle.X));
    if (std::isnan(middleDeg)) {
        // The middle point lies exactly in the +X direction of the centre, where the
        // half-angle formula has no value: take the polar angle directly.
        middleDeg = RadiansToDegrees(std::atan2(g.ArcMiddle.Y - g.Centre.Y, g.ArcMiddle.X - g.Centre.X));
        if (middleDeg < 0.0)
            middleDeg += 360.0;
    }
    // Can be negative: a middle at 10 degrees with a sweep of 60 starts at -20, which
    // ArcPointsFixedStep handles with its extra pass.
    const double start = middleDeg - sweep / 2.0;
    TockePatternsLayouts points = ArcPointsFixedStep(start, sweep, g.Centre.X, g.Centre.Y, g.Radius, 0.0);
    // A short arc can slip between grid points: at radius 1 they are 7.2 degrees apart, so a 10
    // degree sweep finds one or two. The finite tests keep out, for instance, the infinite radius
    // of a bulge of 0.
    if (points.size() < 3 && std::isfinite(g.Radius) && g.Radius >= 0.001 && std::isfinite(start)
        && std::isfinite(g.Centre.X) && std::isfinite(g.Centre.Y)) {
        points.clear();
        for (int k = 1; k <= 3; ++k) {
            const double t = DegreesToRadians(start + sweep * k / 4.0);
            points.push_back({g.Centre.X + g.Radius * std::cos(t), g.Centre.Y + g.Radius * std::sin(t)});
        }
    }
    // The points come in rising angle, but a clockwise segment has P1 at the higher angle.
    if (g.Clockwise == 1 && !points.empty())
        points = ReversedPointArrayCopy(points);
    return points;
}

bool ArcEndPoint(double KutOd, double KutZaKoliko, double CentarX, double CentarY, double Radius, int numPoints,
                 double R, double G, double B, bool Nacrtaj, TTocka& Result, TArcDrawer* drawer)
{
    Radius = Sanitised(Radius);
    KutZaKoliko = Sanitised(KutZaKoliko);
    const double target = (KutOd + KutZaKoliko) * Pi / 180.0;
    // Takes the first grid point within tolerance, not the nearest. With 360 steps, a tolerance of
    // 0.1 radian and a target of 90 degrees that is the point at 85. With numPoints 0 the angle is
    // NaN and nothing matches.
    for (int64_t i = 0; i <= numPoints; ++i) {
        const double t = 2.0 * Pi * static_cast<double>(i) / numPoints;
        if (std::abs(target - t) <= tol::ArcEndAngle) {
            Result = TTocka{CentarX + Radius * std::cos(t), CentarY + Radius * std::sin(t)};
            if (Nacrtaj && drawer) {
                drawer->BeginLineStrip(1.0f, R, G, B);
                drawer->Vertex(static_cast<float>(Result.X), static_cast<float>(Result.Y));
                drawer->EndLineStrip();
            }
            return true;
        }
    }
    return false;
}
