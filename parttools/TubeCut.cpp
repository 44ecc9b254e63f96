#include "parttools/TubeCut.h"

#include "geometry/ArcTessellation.h"
#include "geometry/Tolerances.h"
#include "model/NestingSession.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
// Offsets below this count as no offset.
constexpr double TinyOffset = 0.0001;
// Margin of the frame around the layout.
constexpr double FrameMargin = 0.2;
// How far the preview's lines across the piece stay inside the cuts.
constexpr double LineInset = 0.2;
// Steps per full turn of the corner profiles: a sample every 4.5 degrees.
constexpr int CornerSteps = 80;

double ZeroIfTiny(double v) { return std::fabs(v) < TinyOffset ? 0.0 : v; }

// The X where the cut line crosses the height y (its ends lie at the heights 0 and W).
double XAtHeight(const TLine& cut, double y)
{
    const double dy = cut.P2.Y - cut.P1.Y;
    return cut.P1.X + (cut.P2.X - cut.P1.X) * (y - cut.P1.Y) / dy;
}

// The X where the cut plane crosses the height of a corner sample (a point of the corner's
// cross-section): the cut line's X at that height, which lies on the piece of the cut
// across the corner. Computed on the cut line itself, so that two samples at one height (the
// end of one corner and the start of the next when the face between them has no length)
// get the same X.
double ProjectArcOntoCutSegment(const TTocka& sample, const TLine& cut, double W)
{
    return XAtHeight(cut, std::clamp(sample.Y, 0.0, W));
}

// Which arc a corner follows and in which order its samples are taken.
struct TCornerStep {
    bool upper;
    bool descending; // arc indices 20 down to 0
};

TLine LineAt(double left, double right, double y) { return TLine{{left, y}, {right, y}}; }

} // namespace

const TCornerCutPoints& TRectangularTube::Radius(int k) const
{
    switch (k) {
    case 1: return radius1;
    case 2: return radius2;
    case 3: return radius3;
    default: return radius4;
    }
}

TCornerCutPoints& TRectangularTube::Radius(int k)
{
    return const_cast<TCornerCutPoints&>(static_cast<const TRectangularTube&>(*this).Radius(k));
}

const TRadiusSegmentLines& TRectangularTube::SegmentLines(int k) const
{
    switch (k) {
    case 1: return radiusSegmentLines1;
    case 2: return radiusSegmentLines2;
    case 3: return radiusSegmentLines3;
    default: return radiusSegmentLines4;
    }
}

TRadiusSegmentLines& TRectangularTube::SegmentLines(int k)
{
    return const_cast<TRadiusSegmentLines&>(static_cast<const TRectangularTube&>(*this).SegmentLines(k));
}

double TubeCutOffset(double angleDeg, double W, double L)
{
    const double c = DegToRad(90.0 - std::fabs(angleDeg));
    const double g = std::cos(c) * W / std::sin(c);
    return ZeroIfTiny(std::clamp(g, 0.0, L));
}

TLine TubeLeftCutLine(double angleDeg, double W, double L)
{
    const double g = TubeCutOffset(angleDeg, W, L);
    if (angleDeg >= 0.0)
        return TLine{{0.0, 0.0}, {g, W}};
    return TLine{{0.0, W}, {g, 0.0}};
}

TLine TubeRightCutLine(double angleDeg, double W, double L)
{
    const double g = TubeCutOffset(angleDeg, W, L);
    if (angleDeg >= 0.0)
        return TLine{{L - g, 0.0}, {L, W}};
    return TLine{{L, 0.0}, {L - g, W}};
}

std::string CheckTubeLayoutInput(double AWidth, double AHeight, double ALength, double ACornerRadius,
                                 double ALeftAngle, double ARightAngle, double AKerfWidth)
{
    for (double v : {AWidth, AHeight, ALength, ACornerRadius, ALeftAngle, ARightAngle, AKerfWidth})
        if (!std::isfinite(v))
            return "Tube measures and cut angles must be numbers!";
    if (!(AWidth > 0.0) || !(AHeight > 0.0) || !(ALength > 0.0))
        return "Tube width, height and length must be above 0!";
    if (!(ACornerRadius > 0.0) || ACornerRadius > std::min(AWidth, AHeight) / 2.0)
        return "Corner radius must be above 0 and at most half of the smaller tube side!";
    if (AKerfWidth < 0.0)
        return "Kerf width must not be negative!";
    // Both cuts are straight in the plane of the slanted side, so they cross somewhere when
    // they cross at one of its edges.
    const double L = ALength + AKerfWidth;
    const TLine left = TubeLeftCutLine(ALeftAngle, AWidth, L);
    const TLine right = TubeRightCutLine(ARightAngle, AWidth, L);
    for (double y : {0.0, AWidth})
        if (XAtHeight(right, y) < XAtHeight(left, y))
            return "The end cuts cross each other: the tube is too short for these cut angles!";
    return {};
}

double GuardedArcValue(double v) { return std::isfinite(v) && v <= 100000.0 ? v : 1.0; }

TockePatternsLayouts SampleArcGrid(double startDeg, double sweepDeg, double cx, double cy, double radius,
                                   double yRadius, int n)
{
    TockePatternsLayouts out;
    radius = GuardedArcValue(radius);
    sweepDeg = GuardedArcValue(sweepDeg);
    if (n <= 0 || !std::isfinite(startDeg))
        return out;
    const double endDeg = startDeg + sweepDeg;
    // The keep rule compares the grid angle in degrees: 360 r / n is exact wherever the
    // grid meets a whole or half degree, so the ends of a quarter or half turn are kept.
    const auto pass = [&](double from, double to) {
        const double lo = std::floor(from * n / 360.0) - 1.0;
        const double hi = std::ceil(to * n / 360.0) + 1.0;
        const int first = static_cast<int>(std::clamp(lo, 0.0, static_cast<double>(n)));
        const int last = static_cast<int>(std::clamp(hi, 0.0, static_cast<double>(n)));
        for (int r = first; r <= last; ++r) {
            const double deg = 360.0 * r / n;
            if (deg < from || deg > to)
                continue;
            const double t = 2.0 * Pi / n * r;
            out.push_back({cx + radius * std::cos(t), cy + yRadius * std::sin(t)});
        }
    };
    pass(startDeg, endDeg);
    if (endDeg > 360.0)
        pass(0.0, endDeg - 360.0);
    return out;
}

TockePatternsLayouts SampleArcPoints(double startDeg, double sweepDeg, double cx, double cy, double radius, int n,
                                     double R, double G, double B, double e, bool Nacrtaj,
                                     const std::string& /*ShapeName*/, TArcDrawer* drawer)
{
    if (e < 0.0)
        return {};
    const double r = GuardedArcValue(radius);
    TockePatternsLayouts pts = SampleArcGrid(startDeg, sweepDeg, cx, cy, r, e > 0.0 ? r - e : r, n);
    if (Nacrtaj && drawer) {
        drawer->BeginLineStrip(1.0f, R, G, B);
        for (const TTocka& p : pts)
            drawer->Vertex(static_cast<float>(p.X), static_cast<float>(p.Y));
        drawer->EndLineStrip();
    }
    return pts;
}

std::string TTubeCut::CalculateRotaryPlasmaLayoutFRONT(TNestingSession& session, TRectangularTube& ALayoutPoints,
                                                       double AWidth, double AHeight, double ALength,
                                                       double ACornerRadius, double ALeftAngle, double ARightAngle,
                                                       double AKerfWidth, bool ARotaryTubeCut, bool /*AFrontView*/)
{
    return Calculate(false, session, ALayoutPoints, AWidth, AHeight, ALength, ACornerRadius, ALeftAngle, ARightAngle,
                     AKerfWidth, ARotaryTubeCut);
}

std::string TTubeCut::CalculateRotaryPlasmaLayoutTOP(TNestingSession& session, TRectangularTube& ALayoutPoints,
                                                     double AWidth, double AHeight, double ALength,
                                                     double ACornerRadius, double ALeftAngle, double ARightAngle,
                                                     double AKerfWidth, bool ARotaryTubeCut, bool /*AFrontView*/)
{
    return Calculate(true, session, ALayoutPoints, AWidth, AHeight, ALength, ACornerRadius, ALeftAngle, ARightAngle,
                     AKerfWidth, ARotaryTubeCut);
}

std::string TTubeCut::Calculate(bool top, TNestingSession& session, TRectangularTube& out, double W, double H,
                                double length, double R, double leftAngle, double rightAngle, double kerf,
                                bool rotary)
{
    std::string refused = CheckTubeLayoutInput(W, H, length, R, leftAngle, rightAngle, kerf);
    if (!refused.empty())
        return refused;

    const double L = length + kerf;
    const double Q = R * Pi / 2.0;
    const TLine left = TubeLeftCutLine(leftAngle, W, L);
    const TLine right = TubeRightCutLine(rightAngle, W, L);

    // The corner profiles (quarter arcs sampled every 4.5 degrees), projected onto the cuts:
    // the X where the cut plane crosses each sample's height.
    const TockePatternsLayouts upperArc = SampleArcPoints(90.0, 90.0, 2.0 * L, W - R, R, CornerSteps, 0, 0, 0, 0,
                                                          false, std::string());
    const TockePatternsLayouts lowerArc = SampleArcPoints(180.0, 90.0, 2.0 * L, R, R, CornerSteps, 0, 0, 0, 0,
                                                          false, std::string());
    const bool trimLeft = leftAngle != 0.0 && LTrimLine.P1.X > 0.0;
    const bool trimRight = rightAngle != 0.0 && RTrimLine.P1.X > 0.0;
    const auto trimmed = [&](double x) {
        if (trimLeft && x < LTrimLine.P1.X)
            x = LTrimLine.P1.X;
        if (trimRight && x > RTrimLine.P1.X)
            x = RTrimLine.P1.X;
        return x;
    };
    const auto project = [&](const TockePatternsLayouts& arc, const TLine& cut) {
        std::vector<double> xs;
        xs.reserve(arc.size());
        for (const TTocka& s : arc)
            xs.push_back(trimmed(ProjectArcOntoCutSegment(s, cut, W)));
        return xs;
    };
    const std::vector<double> leftUpper = project(upperArc, left), leftLower = project(lowerArc, left);
    const std::vector<double> rightUpper = project(upperArc, right), rightLower = project(lowerArc, right);

    radiusLayoutHeight = Q;
    session.tubeNestYHalfRadiusUp = rotary ? Q / 2.0 : 0.0;
    session.tubeNestYWidthSlopeHeight = rotary ? W - 2.0 * R : 0.0;

    const double P = 2.0 * (W - 2.0 * R) + 2.0 * (H - 2.0 * R) + 4.0 * Q;
    TRectangularTube t;
    t.layoutFrame = {{-FrameMargin, -FrameMargin},
                     {L + FrameMargin, -FrameMargin},
                     {L + FrameMargin, P + FrameMargin},
                     {-FrameMargin, P + FrameMargin},
                     {-FrameMargin, -FrameMargin}};

    // FRONT starts with a slanted face (W - 2R), TOP with a square-cut one (H - 2R); each
    // corner's base is the end of the previous corner plus the face between them.
    static constexpr std::array<TCornerStep, 4> Front{{{true, true}, {true, false}, {false, false}, {false, true}}};
    static constexpr std::array<TCornerStep, 4> Top{{{false, true}, {true, true}, {true, false}, {false, false}}};
    const std::array<double, 4> frontFaces{W - 2.0 * R, H - 2.0 * R, W - 2.0 * R, H - 2.0 * R};
    const std::array<double, 4> topFaces{H - 2.0 * R, W - 2.0 * R, H - 2.0 * R, W - 2.0 * R};
    const auto& steps = top ? Top : Front;
    const auto& faces = top ? topFaces : frontFaces;
    const double step = Q / (TubeCornerSamples - 1);

    double base = faces[0];
    for (int k = 1; k <= 4; ++k) {
        const TCornerStep& c = steps[static_cast<size_t>(k - 1)];
        const std::vector<double>& lx = c.upper ? leftUpper : leftLower;
        const std::vector<double>& rx = c.upper ? rightUpper : rightLower;
        const int n = static_cast<int>(std::min(lx.size(), rx.size()));
        TCornerCutPoints& corner = t.Radius(k);
        TRadiusSegmentLines& lines = t.SegmentLines(k);
        for (int j = 0; j < n; ++j) {
            const int i = c.descending ? n - 1 - j : j;
            const double y = base + j * step;
            corner[0].push_back({lx[static_cast<size_t>(i)], y});
            corner[1].push_back({rx[static_cast<size_t>(i)], y});
            const TLine across = LineAt(lx[static_cast<size_t>(i)], rx[static_cast<size_t>(i)], y);
            if (j == 0)
                lines.bottomLine = across;
            if (i == (TubeCornerSamples - 1) / 2)
                lines.middleLine = across;
            if (j == n - 1)
                lines.topLine = across;
        }
        if (k < 4)
            base = lines.topLine.P1.Y + faces[static_cast<size_t>(k)];
    }
    const TLine& end4 = t.radiusSegmentLines4.topLine;
    t.firstSegmentLine = TLine{{end4.P1.X, 0.0}, {end4.P2.X, 0.0}};
    out = std::move(t);
    return {};
}

TockePatternsLayouts TubeLayoutMainContour(const TRectangularTube& layout)
{
    TockePatternsLayouts c;
    c.push_back(layout.firstSegmentLine.P2);
    c.push_back(layout.firstSegmentLine.P1);
    for (int k = 1; k <= 4; ++k)
        c.insert(c.end(), layout.Radius(k)[0].begin(), layout.Radius(k)[0].end());
    for (int k = 4; k >= 1; --k)
        c.insert(c.end(), layout.Radius(k)[1].rbegin(), layout.Radius(k)[1].rend());
    c.push_back(layout.firstSegmentLine.P2);
    return c;
}

TPartContours TubePreviewPartContours(const TRectangularTube& layout, const TockePatternsLayouts& frame)
{
    const auto contour = [](const TockePatternsLayouts& pts) { return std::make_shared<TContour>(pts); };
    const auto inset = [&](const TLine& l) {
        return contour({{l.P1.X + LineInset, l.P1.Y}, {l.P2.X - LineInset, l.P2.Y}});
    };
    TPartContours part;
    part.reserve(TubePreviewContours);
    part.push_back(contour(frame));
    for (int k = 1; k <= 4; ++k) {
        const TRadiusSegmentLines& s = layout.SegmentLines(k);
        part.push_back(inset(s.bottomLine));
        part.push_back(inset(s.middleLine));
        part.push_back(inset(s.topLine));
    }
    for (int k = 1; k <= 4; ++k) {
        const TLine& before = k == 1 ? layout.firstSegmentLine : layout.SegmentLines(k - 1).topLine;
        for (int side = 0; side < 2; ++side) {
            TockePatternsLayouts pts{side == 0 ? before.P1 : before.P2};
            const TockePatternsLayouts& cut = layout.Radius(k)[static_cast<size_t>(side)];
            pts.insert(pts.end(), cut.begin(), cut.end());
            part.push_back(contour(pts));
        }
    }
    part.push_back(inset(layout.firstSegmentLine));
    return part;
}
