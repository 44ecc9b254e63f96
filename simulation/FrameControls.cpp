/*
 * Turns the settings of the simulation's controls into numbers, and draws the reference axes.
 * Unusable input is absorbed here: a step becomes 0, a rejected edit text becomes nullopt and a
 * radius becomes 1. The circle functions build on one another: the radius is normalised first, the
 * segment count follows from it and the points from both, and BuildFrameAxes passes such points to
 * a draw list. No state is kept between calls.
 */
#include "simulation/FrameControls.h"

#include "platform/PlainText.h"
#include "toolpaths/ToolpathErrors.h"
#include "toolpaths/ToolpathFrame.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

namespace simulation {

namespace {

constexpr int SlowestInterval = 2000;
constexpr int FastestInterval = 10;
constexpr int SmallestIntervalKept = 5;
constexpr double CircleStep = 0.5;
constexpr int FewestSegments = 20;
constexpr int SegmentsForFew = 50;
constexpr double LargestRadius = 100000.0;

int RoundedStep(double v)
{
    const double r = std::nearbyint(v); // the default rounding mode: halves to even
    // Tested before the cast, because converting a double outside the range of int is undefined
    // behaviour.
    if (!std::isfinite(r) || r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(r);
}

} // namespace

int TorchStepInterval(int position, int minimum, int maximum)
{
    if (position == minimum)
        return SlowestInterval;
    const int v = maximum - position;
    // With the default range, position 80 gives 120 and positions 195 to 200 give 10, so the
    // interval never reaches zero or below.
    return v > SmallestIntervalKept ? v : FastestInterval;
}

int FrameStepDistance(TFrameStep step, double length, double zoomDelta, bool rulerChecked)
{
    if (!std::isfinite(length) || length <= 0.0 || !std::isfinite(zoomDelta))
        return 0;
    // A zero delta means no factor at all; multiplying by it would make each step 0. Length 1000
    // without a ruler gives a small step of 100, or 300 with a delta of 3; a negative delta
    // reverses the direction.
    const bool zoomed = zoomDelta != 0.0;
    double s = 0.0;
    if (step == TFrameStep::Large)
        s = zoomed ? length / 2 * zoomDelta : length / 2;
    else if (rulerChecked)
        s = zoomed ? length / 200 * zoomDelta : length / 100;
    else
        s = zoomed ? length / 10 * zoomDelta : length / 10;
    return RoundedStep(s);
}

std::optional<double> FrameEditValue(TFrameEdit edit, const std::string& text)
{
    if (edit == TFrameEdit::CuttingLineLength) {
        const std::string_view t = TrimControl(text);
        const char* b = t.data();
        const char* e = b + t.size();
        // std::from_chars takes a minus but no plus, so a plus is skipped here, and only before a
        // digit: "+5" reads as 5 while "+-5" still fails.
        if (b != e && (*b == '+' || *b == '-') && e - b > 1 && std::isdigit(static_cast<unsigned char>(b[1])))
            b += *b == '+' ? 1 : 0;
        long long v = 0;
        const auto r = std::from_chars(b, e, v);
        // The end pointer must reach the end of the text, which rejects "12.5" and "12a".
        if (t.empty() || r.ec != std::errc() || r.ptr != e || v < std::numeric_limits<int>::min()
            || v > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<double>(v);
    }
    try {
        return toolpaths::ReadEditNumber("", text);
    } catch (const toolpaths::EToolpathEditText&) {
        return std::nullopt;
    }
}

double Circle3DRadius(double radius)
{
    return std::isfinite(radius) && radius <= LargestRadius ? radius : 1.0;
}

int Circle3DSegmentCount(int segments, double radius)
{
    int n = segments;
    if (n <= 0) {
        // Radius 10 gives 125.66, so 126 segments; radius 1 gives 13, which the last line turns
        // into 50. The radius limit keeps the count near 1.26 million at most, well inside int.
        const double c = std::nearbyint(2.0 * std::numbers::pi * Circle3DRadius(radius) / CircleStep);
        n = std::isfinite(c) && c > 0 ? static_cast<int>(c) : 0;
    }
    // Applies to a requested count too: 19 becomes 50 and 20 stays. The result is therefore at
    // least 20, which Circle3DPoints relies on when it divides by n and reads the first point.
    return n < FewestSegments ? SegmentsForFew : n;
}

std::vector<TVertex3> Circle3DPoints(int segments, double radius, double z, double cx, double cy)
{
    const double rho = Circle3DRadius(radius);
    const int n = Circle3DSegmentCount(segments, rho);
    std::vector<TVertex3> pts;
    pts.reserve(static_cast<size_t>(n) + 1);
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * std::numbers::pi * k / n;
        pts.push_back(TVertex3{cx + rho * std::cos(a), cy + rho * std::sin(a), z});
    }
    // An exact copy closes the strip; computing the angle 2 pi instead could miss the first point
    // by a rounding error.
    pts.push_back(pts.front());
    return pts;
}

void BuildFrameAxes(TDrawList3D& out)
{
    const struct {
        TDrawColour colour;
        TVertex3 from, to;
    } axes[] = {{{1, 0, 0}, {-50, 0, 0}, {50, 0, 0}}, {{0, 1, 0}, {0, -50, 0}, {0, 50, 0}},
                {{0, 0, 1}, {0, 0, -50}, {0, 0, 50}}};
    for (const auto& a : axes) {
        out.Begin(TPrimitive::Lines, a.colour, 1.0);
        out.Vertex(a.from.x, a.from.y, a.from.z);
        out.Vertex(a.to.x, a.to.y, a.to.z);
    }
    const struct {
        TDrawColour colour;
        double cx, cy, z;
    } rings[] = {{{0.9, 0.1, 0.1}, 50, 0, 0}, {{0.1, 0.9, 0.1}, 0, 50, 0}, {{0.1, 0.1, 0.9}, 0, 0, 50}};
    for (const auto& r : rings) {
        out.Begin(TPrimitive::LineStrip, r.colour, 1.0);
        for (const TVertex3& p : Circle3DPoints(20, 0.5, r.z, r.cx, r.cy))
            out.Vertex(p.x, p.y, p.z);
    }
}

} // namespace simulation
