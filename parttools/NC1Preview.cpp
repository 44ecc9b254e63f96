#include "parttools/NC1Preview.h"

#include "view/ZoomController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr TDrawColour kStripU{0.1, 0.3, 0.5}, kStripV{0.9, 0.9, 0.5}, kStripO{0.6, 0.4, 0.8};
constexpr TDrawColour kOutline{0.1, 0.4, 0.6};
constexpr TDrawColour kRuler{0.7, 0.7, 0.5}, kRulerThousands{0.0, 0.9, 0.9};
constexpr TDrawColour kBoundary{0.0, 0.5, 0.8};
constexpr TDrawColour kMarkRed{0.7, 0.0, 0.0}, kMarkBlue{0.0, 0.0, 1.0}, kMarkGreen{0.0, 0.8, 0.0};
constexpr TDrawColour kPendingIn{0.0, 0.8, 0.0}, kPendingOut{0.7, 0.0, 0.0};
// Indexed by face in the order o, v, u, the same as the scene's accepted array.
constexpr std::array<TDrawColour, 3> kAccepted = {TDrawColour{0.0, 0.2, 0.7}, TDrawColour{0.0, 0.4, 0.7},
                                                  TDrawColour{0.0, 0.8, 0.9}};

// Takes layout Y and negates it here. The corners go round the rectangle, since a quad with
// crossed corners would fold over itself.
void Strip(TDrawList& d, const TDrawColour& colour, double L, double y0, double y1)
{
    d.Begin(TPrimitive::Quads, colour, 1.0);
    d.Vertex(0.0, -y0);
    d.Vertex(L, -y0);
    d.Vertex(L, -y1);
    d.Vertex(0.0, -y1);
}

// Takes scene Y, unlike Strip and Circle, so a boundary S[i] has to be passed as -S[i].
void Segment(TDrawList& d, const TDrawColour& colour, double width, double x0, double y0, double x1, double y1)
{
    d.Begin(TPrimitive::Lines, colour, width);
    d.Vertex(x0, y0);
    d.Vertex(x1, y1);
}

// Takes layout Y and negates it. The arc repeats its first point at the end, which closes the line
// strip.
void Circle(TDrawList& d, const TDrawColour& colour, double X, double Y, double R)
{
    d.Begin(TPrimitive::LineStrip, colour, 2.0);
    for (const TVertex2& v : NC1CircleArc(X, -Y, R, 0.0, 360.0))
        d.Vertex(v.x, v.y);
}

// Multiples of step from 0 to last that lie in [from, to]. Positions beyond kFarthest
// (no piece is that long) get none, so the count stays that of the view.
constexpr double kFarthest = 1e15;
void Multiples(double step, double last, double from, double to, std::vector<long long>& out)
{
    out.clear();
    // With step 100, last 2550 and a range of 250 to 730, lo is 3 and hi is 7, giving 300 to 700.
    const double lo = std::ceil(std::max(0.0, from) / step);
    const double hi = std::floor(std::min({last, to, kFarthest}) / step);
    // Written as a negation so that a NaN bound also ends here. A span of more than a million
    // steps yields an empty list, not a shortened one.
    if (!(lo <= hi) || hi - lo > 1e6)
        return;
    for (long long k = static_cast<long long>(lo); k <= static_cast<long long>(hi); ++k)
        out.push_back(k * static_cast<long long>(step));
}

// One origin mark: a 20 mm line along X in red at (0, y) and a 20 mm line along the face's
// Y from (0, y) by dy.
void OriginMark(TDrawList& d, double y, double dy, const TDrawColour& colour)
{
    // y is a scene coordinate; a negative dy points towards larger layout Y.
    Segment(d, kMarkRed, 2.0, 0.0, y, 20.0, y);
    Segment(d, colour, 2.0, 0.0, y, 0.0, y + dy);
}

} // namespace

std::vector<TVertex2> NC1CircleArc(double cx, double cy, double radius, double start, double sweep)
{
    // Has to come before the step count, because llrint has no valid result for a NaN or infinite
    // radius.
    if (!std::isfinite(radius) || radius > 100000.0)
        radius = 1.0;
    if (!std::isfinite(sweep) || sweep > 100000.0)
        sweep = 1.0;
    // Radius 11 gives 138.23, so 138 steps; radius 1 gives 13, which is below 20 and becomes 50.
    // The cap of 3600 takes effect from a radius of about 286.5 mm.
    long long n = std::llrint(std::nearbyint(2.0 * std::numbers::pi * radius / 0.5));
    if (n < 20)
        n = 50;
    n = std::min<long long>(n, kMaxNC1CirclePoints);
    std::vector<TVertex2> points;
    const double from = start * std::numbers::pi / 180.0, to = (start + sweep) * std::numbers::pi / 180.0;
    // The step angles run from 0 to just below a full turn, so an arc that crosses 360 degrees
    // needs a second pass. With start 270 and sweep 180, the first pass collects 270 up to 360 and
    // the second 0 to 90.
    auto pass = [&](double lo, double hi) {
        for (long long i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) * 2.0 * std::numbers::pi / static_cast<double>(n);
            if (t >= lo && t <= hi)
                points.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
        }
    };
    pass(from, to);
    if (start + sweep > 360.0)
        pass(0.0, (start + sweep - 360.0) * std::numbers::pi / 180.0);
    if (!points.empty())
        points.push_back(points.front());
    return points;
}

void NC1VisibleXRange(const TZoomController& zoom, double& minX, double& maxX)
{
    // A zoom level of 0 or less puts both limits on the view centre instead of dividing by zero.
    const double half = zoom.FZoomLevel > 0.0f ? zoom.Aspect() / zoom.FZoomLevel : 0.0;
    minX = zoom.FTranslateX - half;
    maxX = zoom.FTranslateX + half;
}

TDrawList BuildNC1LayoutDrawing(const TNC1PreviewScene& sc, double viewMinX, double viewMaxX)
{
    TDrawList d;
    const double L = sc.L;
    const bool iProfile = sc.profileType == "I";
    const bool uProfile = sc.profileType == "U";
    const auto& S = sc.layout.segments.S;

    if (iProfile) {
        Strip(d, kStripU, L, 0.0, S[1]);
        Strip(d, kStripV, L, S[6], S[7]);
        Strip(d, kStripO, L, S[12], S[13]);
    } else if (uProfile) {
        Strip(d, kStripO, L, 0.0, S[1]);
        Strip(d, kStripV, L, S[2], S[3]);
        Strip(d, kStripU, L, S[4], S[5]);
    }

    if (iProfile || uProfile) {
        const double end = iProfile ? S[18] : S[6];
        d.Begin(TPrimitive::LineStrip, kOutline, 3.0);
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {L, 0.0}, {L, -end}, {0.0, -end}, {0.0, 0.0}})
            d.Vertex(x, y);
    }

    // The ruler below the layout: a tick every 100 mm, a longer one every 1000 mm, a label
    // every 100 mm; only those in view are built.
    const double last = std::isfinite(L) ? std::nearbyint(L) : 0.0;
    // One tick spacing of margin on both sides, so a label whose tick lies just outside the view
    // can still reach into it.
    const double from = viewMinX - 100.0, to = viewMaxX + 100.0;
    Segment(d, kRuler, 1.0, 0.0, 35.0, L, 35.0);
    std::vector<long long> marks;
    // A negative length gets the base line but no ticks; a length that is not finite was set to 0
    // and can get no tick but the one at 0.
    if (last >= 0.0 && from <= to) {
        Multiples(100.0, last, from, to, marks);
        if (!marks.empty()) {
            d.Begin(TPrimitive::Lines, kRuler, 1.0);
            for (long long i : marks) {
                d.Vertex(static_cast<double>(i), 30.0);
                d.Vertex(static_cast<double>(i), 40.0);
            }
        }
        std::vector<long long> thousands;
        Multiples(1000.0, last, from, to, thousands);
        if (!thousands.empty()) {
            d.Begin(TPrimitive::Lines, kRulerThousands, 1.0);
            for (long long i : thousands) {
                d.Vertex(static_cast<double>(i), 25.0);
                d.Vertex(static_cast<double>(i), 45.0);
            }
        }
        for (long long i : marks)
            d.Text(static_cast<double>(i) - 5.0, 60.0, std::to_string(i) + "    ", kRulerThousands);
    }

    if (iProfile || uProfile) {
        std::vector<double> bounds;
        if (iProfile)
            for (size_t i = 18; i >= 1; --i)
                bounds.push_back(S[i]);
        else
            bounds = {S[4], S[5], S[6], S[2], S[3], S[1]};
        d.Begin(TPrimitive::Lines, kBoundary, 1.0);
        for (double b : bounds) {
            d.Vertex(0.0, -b);
            d.Vertex(L, -b);
        }
        if (iProfile) {
            // S[13] is the far edge of strip o, so its Y mark runs back into the strip with +20; v
            // and u start at their near edge and use -20.
            OriginMark(d, -S[13], 20.0, kMarkBlue);
            OriginMark(d, -S[6], -20.0, kMarkGreen);
            OriginMark(d, 0.0, -20.0, kMarkBlue);
        } else {
            OriginMark(d, -S[4], -20.0, kMarkBlue);
            // Face v's X mark stands at S2Y, its Y mark rises from S3Y.
            Segment(d, kMarkRed, 2.0, 0.0, -S[2], 20.0, -S[2]);
            Segment(d, kMarkGreen, 2.0, 0.0, -S[3], 0.0, -S[3] + 20.0);
            OriginMark(d, -S[1], 20.0, kMarkBlue);
        }
        // The range flag was settled when the matrix was expanded and is not tested again here.
        for (const auto& face : sc.pending)
            for (const TNC1MatrixHole& h : face)
                Circle(d, h.outOfRange ? kPendingOut : kPendingIn, h.layout.X, h.layout.Y, h.layout.R);
        for (size_t f = 0; f < sc.accepted.size(); ++f)
            for (const TCircle& c : sc.accepted[f])
                Circle(d, kAccepted[f], c.X, c.Y, c.R);
    }
    return d;
}
