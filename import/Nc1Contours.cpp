/*
 * Turns the point lines of NC1 contours into points, stored by part and contour index, and moves
 * finished contours about the layout. A line is cut into runs of number characters, and each run
 * taken goes through Nc1RunValue, which throws on values it does not accept. ReadContourLine looks
 * at a line together with its neighbours and appends a corner or an arc; it adds nothing unless
 * the contour already exists, so CreateContourAt has to come first. Generated points are charged
 * to a budget shared through the line environment.
 */
#include "import/Nc1Contours.h"

#include "import/ImportGeometry.h"
#include "geometry/PointList.h"
#include "geometry/Primitives.h"

#include <charconv>
#include <cmath>

namespace vltp {

namespace {

constexpr double kRadToDegFactor = 57.29577951308232;

// The run line[begin, end) as a number under Nc1RunValue's rule.
double RunValue(std::string_view line, size_t begin, size_t end, int lineIndex)
{
    return Nc1RunValue(line, begin, end, lineIndex);
}

bool Has(std::string_view line, char ch) { return line.find(ch) != std::string_view::npos; }

// Degrees in [0, 360): the kernel's direction (0, 2 pi] with a full turn taken as 0.
double DirectionDeg(const TTocka& p, const TTocka& q)
{
    // A direction of 359.9995 becomes exactly 0, so that a tiny rounding difference cannot turn a
    // start on the positive X axis into a full turn.
    double a = DirectionAngle(p, q) * kRadToDegFactor;
    if (std::fabs(a - 360.0) <= 0.001)
        a = 0.0;
    return a;
}

struct TRawValues {
    TNc1Values v;
    int closed = 0;
    bool third = false;
};

// Letters and blanks only separate runs: "v 100.00u 50.00 -10.00" gives X 100, Y 50 and Z -10. A
// line with a single run has that run checked, but X and Y stay 0; closed tells callers whether a
// Y was really read.
TRawValues ParseRaw(std::string_view line, int lineIndex)
{
    TRawValues out;
    size_t from[3] = {0, 0, 0}, to[3] = {0, 0, 0};
    int closed = 0;
    size_t start = std::string_view::npos;
    for (size_t i = 0; i < line.size() && closed < 3; ++i) {
        if (IsNumberChar(line[i])) {
            if (start == std::string_view::npos)
                start = i;
        } else if (start != std::string_view::npos) {
            from[closed] = start;
            to[closed++] = i;
            start = std::string_view::npos;
        }
    }
    // The walk covers the last character: a group still open at the end closes there.
    if (start != std::string_view::npos && closed < 3) {
        from[closed] = start;
        to[closed++] = line.size();
    }
    out.closed = closed;
    // Every run of the line is checked, also one this line form does not use, so that no
    // reading of the line by a later stage can take a number the check let pass.
    for (int k = 0; k < closed; ++k) {
        const double v = RunValue(line, from[k], to[k], lineIndex);
        if (closed >= 2 && k == 0)
            out.v.X = v;
        else if (closed >= 2 && k == 1)
            out.v.Y = v;
        else if (k == 2)
            out.v.Z = v;
    }
    out.third = closed >= 3;
    return out;
}

} // namespace

// A null budget means no limit. Using it up exactly is allowed; only a negative balance throws.
// ReadContourLine charges before it appends, so a throw here leaves the contour without the new
// points.
void ChargePoints(const TNc1LineEnv& env, size_t n)
{
    if (env.pointsLeft == nullptr)
        return;
    *env.pointsLeft -= static_cast<long long>(n);
    if (*env.pointsLeft < 0)
        throw ENc1Limit(-1, "the load would generate too many points (a radius far too large?)");
}

// A minus is accepted at any place, so "1-2" forms one run, which Nc1RunValue then rejects as not
// a number.
bool IsNumberChar(char ch) { return ch == '-' || ch == '.' || (ch >= '0' && ch <= '9'); }

double Nc1RunValue(std::string_view line, size_t begin, size_t end, int lineIndex)
{
    if (begin >= end || end > line.size())
        return 0.0;
    const std::string_view run = line.substr(begin, end - begin);
    const std::string shown(run.substr(0, 40));
    // "3e2" would otherwise read as the two numbers 3 and 2.
    if (end < line.size() && (line[end] == 'e' || line[end] == 'E')) {
        // k is the place of the first exponent digit, past an optional sign. Without a digit
        // there, as in "3 e" or "3ex", the letter is just a separator.
        const size_t k = end + 1 < line.size() && (line[end + 1] == '+' || line[end + 1] == '-') ? end + 2 : end + 1;
        if (k < line.size() && line[k] >= '0' && line[k] <= '9')
            throw ENc1Bound(lineIndex, "a number in the exponent form (\"" + shown + std::string(1, line[end]) +
                                          "...\"): NC1 numbers are written as decimals");
    }
    double v = 0.0;
    const auto r = std::from_chars(run.data(), run.data() + run.size(), v, std::chars_format::fixed);
    // Has to come before the general test below, which would otherwise report a number too large
    // for a double as not a number.
    if (r.ec == std::errc::result_out_of_range)
        throw ENc1Bound(lineIndex, "a number lies beyond 1e7 mm: \"" + shown + "\"");
    if (r.ec != std::errc() || r.ptr != run.data() + run.size() || !std::isfinite(v))
        throw ENc1Data(lineIndex, "not a number: \"" + shown + "\"");
    if (std::fabs(v) > kMaxCoordinate)
        throw ENc1Bound(lineIndex, "a number lies beyond 1e7 mm: \"" + shown + "\"");
    return v;
}

// Takes the first run only: "a 12 13" gives 12. A line without number characters gives 0 and does
// not throw.
double ParseNC1Number(std::string_view line, int lineIndex)
{
    size_t start = std::string_view::npos;
    size_t i = 0;
    for (; i < line.size(); ++i) {
        if (IsNumberChar(line[i])) {
            if (start == std::string_view::npos)
                start = i;
        } else if (start != std::string_view::npos) {
            break;
        }
    }
    if (start == std::string_view::npos)
        return 0.0;
    return Nc1RunValue(line, start, i, lineIndex);
}

TNc1Values ParseNC1Values(std::string_view line, double yOffset, int lineIndex)
{
    TRawValues raw = ParseRaw(line, lineIndex);
    if (raw.closed >= 2)
        raw.v.Y += yOffset;
    return raw.v;
}

TContour& CreateContourAt(PartsContoursList& parts, int part, int contour)
{
    // Both indexes are checked before any resize, since a negative one would turn into a huge size
    // in the cast. Slots passed over while growing stay empty, which is why later code tests a
    // contour before using it; a filled slot is returned with its points kept.
    if (part < 0 || part >= MAX_PARTS)
        throw ENc1Limit(-1, "more than " + std::to_string(MAX_PARTS) + " parts");
    if (contour < 0 || contour >= MAX_CONTOURS)
        throw ENc1Limit(-1, "more than " + std::to_string(MAX_CONTOURS) + " contours in one part");
    if (parts.size() < static_cast<size_t>(part) + 1)
        parts.resize(static_cast<size_t>(part) + 1);
    auto& p = parts[static_cast<size_t>(part)];
    if (p.size() < static_cast<size_t>(contour) + 1)
        p.resize(static_cast<size_t>(contour) + 1);
    auto& slot = p[static_cast<size_t>(contour)];
    if (!slot)
        slot = NewContour();
    return *slot;
}

void ReadContourLine(PartsContoursList& parts, const std::vector<std::string>& lines, int part, int contour,
                     int lineIndex, double yOffset, bool mirror, double mirrorBase, const TNc1LineEnv& env)
{
    const int n = static_cast<int>(lines.size());
    if (lineIndex < 2 || lineIndex >= n)
        return;
    TContour* target = ContourAt(parts, part, contour);
    if (target == nullptr)
        return;

    static const std::string kEmpty;
    const std::string& bpLine = lines[static_cast<size_t>(lineIndex - 2)];
    const std::string& pLine = lines[static_cast<size_t>(lineIndex - 1)];
    const std::string& cLine = lines[static_cast<size_t>(lineIndex)];
    // After the last line an empty text stands in, so the next point reads as zeros.
    const std::string& nLine = lineIndex + 1 < n ? lines[static_cast<size_t>(lineIndex + 1)] : kEmpty;

    // The order matters: the unit scales the file's values only, so yOffset and mirrorBase must
    // already be in the scaled unit. Mirroring turns Y within the offset strip: file Y 30 with
    // yOffset 100 and mirrorBase 200 becomes 130, then 100 + 200 - 130 = 170.
    auto read = [&](const std::string& s, int index) {
        TRawValues raw = ParseRaw(s, index);
        TNc1Values v = raw.v;
        v.X *= env.unit;
        v.Y *= env.unit;
        v.Z *= env.unit;
        if (raw.closed >= 2)
            v.Y += yOffset;
        if (mirror)
            v.Y = yOffset + mirrorBase - v.Y;
        return v;
    };
    const TNc1Values bp = read(bpLine, lineIndex - 2);
    const TNc1Values p = read(pLine, lineIndex - 1);
    TNc1Values c = read(cLine, lineIndex);
    TNc1Values nx = read(nLine, lineIndex + 1);
    (void)bp;

    if (Has(cLine, 't'))
        return;
    // The end point is raised by the size of the third value: Y 50 with Z -10 gives 60.
    if (Has(nLine, 't'))
        nx.Y += std::fabs(nx.Z);

    // The arc built at a "w" line with a radius uses the lines before and after it as its ends.
    // Those neighbours therefore add no point of their own, here for the line after and below for
    // the line before.
    if (Has(pLine, 'w') && p.Z != 0.0)
        return;
    const bool notch = Has(cLine, 'w');
    if (Has(nLine, 'w') && nx.Z != 0.0)
        return;
    if (Has(bpLine, 'w') && p.Z != 0.0 && c.Z == 0.0 && nx.Z == 0.0) {
        c.X = nx.X - std::fabs(nx.Z);
        c.Y = nx.Y;
    }

    if (c.Z == 0.0) {
        ChargePoints(env, 1);
        target->Add(c.X, c.Y);
        return;
    }

    const double r = std::fabs(c.Z);
    const TTocka cur{c.X, c.Y};
    const TTocka next{nx.X, nx.Y};
    // The centre lies on the perpendicular through the chord's midpoint. From (0,0) to (10,10)
    // with radius 10 the midpoint is (5,5), h is 7.07 and the direction 45 degrees, so the centre
    // is (0,10). The start angle is then 270, the end angle 0 and the sweep 90.
    if (!notch) {
        const TTocka m = MidPoint(cur.X, cur.Y, next.X, next.Y);
        const double d = std::hypot(m.X - cur.X, m.Y - cur.Y);
        double h2 = r * r - d * d;
        // A chord longer than the diameter has no arc: radius 5 over a chord of 12 gives -11 and
        // adds nothing. A shortfall up to 1e-6 counts as rounding and gives a half circle.
        if (h2 < 0.0) {
            if (std::fabs(h2) > 1e-6)
                return;
            h2 = 0.0;
        }
        const double h = std::sqrt(h2);
        const double a = DirectionDeg(cur, next);
        const TTocka centre = PointAtAngle(m, h, a + 90.0);
        if (std::isnan(centre.X) || std::isnan(centre.Y))
            return;
        const double s = DirectionDeg(centre, cur);
        const double e = DirectionDeg(centre, next);
        double sweep = std::fabs(360.0 - s + e);
        if (sweep > 360.0)
            sweep -= 360.0;
        TockePatternsLayouts pts = ArcToPoints(env.arcPointsDistance, 0.0, 0.1, r, centre.X, centre.Y, sweep, s);
        // The half turn about the chord's midpoint puts the arc on the other side of the chord but
        // also swaps its ends, so the points are reversed to run from the current point to the
        // next again.
        if (c.Z < 0.0) {
            RotatePoints(pts, m, 180.0);
            pts = ReversedPointArrayCopy(pts);
        }
        ChargePoints(env, pts.size());
        AppendPointsToContour(*target, pts);
        return;
    }
    const TTocka prev{p.X, p.Y};
    const TockePatternsLayouts pts = ArcThroughEndsToPoints(env.arcPointsDistance, prev, next, cur, 0.1, r);
    ChargePoints(env, pts.size());
    AppendPointsToContour(*target, pts);
}

void AppendPointsToContour(TContour& list, const TockePatternsLayouts& points)
{
    list.SetCapacity(list.Count() + static_cast<int>(points.size()));
    for (const auto& p : points)
        list.Add(p);
}

void TranslateContour(PartsContoursList& parts, int part, int contour, double fromX, double fromY, double toX,
                      double toY, bool mirror)
{
    TContour* c = ContourAt(parts, part, contour);
    if (c == nullptr)
        return;
    const double dx = toX - fromX, dy = toY - fromY;
    for (auto& p : *c) {
        // Rounding drops binary residue: 0.1 moved by 0.2 is stored as 0.3, not
        // 0.30000000000000004.
        p.X = RoundToDecimals(p.X + dx, 8);
        p.Y = RoundToDecimals(p.Y + dy, 8);
    }
    // The bounds are taken after the move, so the mirror axis is the middle of the contour where
    // it now lies: from 20 to 60 it is 40.
    if (mirror && !c->Empty()) {
        TRectPoints b{};
        ContourBounds(parts, part, contour, b);
        MirrorContourX(parts, part, contour, b.BottomLeft.X + (b.TopRight.X - b.BottomLeft.X) / 2.0);
    }
}

void ShiftLayoutX(PartsContoursList& parts, int part, const ContourFlagTable& strips,
                  const ContourFlagTable& faceRectangles, const ContourFlagTable& initialCutLines, TRectPoints& rectU,
                  TRectPoints& rectV, TRectPoints& rectO, TRectPoints& rectH, double dx)
{
    if (part < 0 || static_cast<size_t>(part) >= parts.size())
        return;
    auto& contours = parts[static_cast<size_t>(part)];
    // Contour 0 is left where it is, as are the flagged contours below. The flag tables are
    // consulted only for indexes within their limits; a contour beyond them is shifted.
    for (size_t k = 1; k < contours.size(); ++k) {
        if (!contours[k])
            continue;
        if (part < MAX_PARTS && k < static_cast<size_t>(MAX_CONTOURS)) {
            const auto p = static_cast<size_t>(part);
            if (strips[p][k] || faceRectangles[p][k] || initialCutLines[p][k])
                continue;
        }
        for (auto& pt : *contours[k])
            pt.X += dx;
    }
    // The four face rectangles move by the same dx, so they stay in line with the shifted
    // contours.
    for (TRectPoints* r : {&rectU, &rectV, &rectO, &rectH}) {
        r->BottomLeft.X += dx;
        r->BottomRight.X += dx;
        r->TopRight.X += dx;
        r->TopLeft.X += dx;
    }
}

} // namespace vltp
