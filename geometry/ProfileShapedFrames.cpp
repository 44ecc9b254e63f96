// Shaped frames of I and U profile layouts.
#include "geometry/ProfileShapedFrames.h"

#include "geometry/BoundingRect.h"
#include "geometry/LineFitting.h"
#include "geometry/PointList.h"
#include "geometry/Primitives.h"

#include <algorithm>
#include <cmath>

namespace {

// Segments and neighbouring points closer than this count as one point.
constexpr double kShortSegment = 0.001;
// A rounded layout size beyond this is no profile piece; it also keeps the int conversions
// and the scan-line loops bounded.
constexpr double kLargestSize = 1.0e7;

struct TFrameZones {
    TRectPoints r{};
    int W = 0;
    int H = 0;
    bool InLeft(double x) const { return x < r.BottomLeft.X + W / 2.0; }
    bool InRight(double x) const { return x > r.BottomLeft.X + W / 2.5; }
};

// The frame rectangle and rounded sizes of contour 0, or false when there is none usable.
bool FrameZones(const TNestingSession& s, int part, TFrameZones& z)
{
    const TContour* frame = ContourAt(s.partsContoursList, part, 0);
    if (!frame || frame->Empty() || !nadjiItemRect(s, part, z.r))
        return false;
    const double w = std::nearbyint(z.r.BottomRight.X - z.r.BottomLeft.X);
    const double h = std::nearbyint(z.r.TopLeft.Y - z.r.BottomLeft.Y);
    if (!std::isfinite(w) || !std::isfinite(h) || std::fabs(w) > kLargestSize || std::fabs(h) > kLargestSize)
        return false;
    z.W = static_cast<int>(w);
    z.H = static_cast<int>(h);
    return true;
}

bool Flag(const ContourFlagTable& t, int part, int k)
{
    return ValidPartIndex(part) && k >= 0 && k < MAX_CONTOURS && t[static_cast<size_t>(part)][static_cast<size_t>(k)];
}

// The contours of the part after contour 0 that the role tables can describe.
int LastRoleContour(const TNestingSession& s, int part)
{
    const int count = static_cast<int>(s.partsContoursList[static_cast<size_t>(part)].size());
    return std::min(count, MAX_CONTOURS) - 1;
}

double Distance(const VLTTocka& a, const VLTTocka& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// The X range a piece's frame may take along the bar: that of its frame rectangle, less the
// stretch of a final cut (which lets the tracing reach the cut line beyond the piece's end).
// A frame traced once already is no rectangle and carries no stretch.
void FrameRange(const TNestingSession& s, int part, double& lo, double& hi)
{
    const TContour& frame = *ContourAt(s.partsContoursList, part, 0);
    lo = frame.First().X;
    hi = lo;
    for (const auto& p : frame) {
        lo = std::min(lo, p.X);
        hi = std::max(hi, p.X);
    }
    if (s.finalCutIndex[0] == part && frame.Count() == 5 && std::isfinite(s.finalCutStretch) &&
        s.finalCutStretch > 0.0 && s.finalCutStretch < hi - lo)
        hi -= s.finalCutStretch;
}

// Replaces contour 0 by the frame of the traced end points: a rectangle from the least X of
// the left points to the greatest X of the right points (the piece's ends as traced, within
// the X range the frame had), across the bar as the frame's rectangle R was. The frame is so
// as long as its piece, square at both ends and on the bar; the torch room between two pieces
// is kept by the closing-up of the layout (ShapedFrameTorchRoom), not by the frame. Keeps
// contour 0 when either side is empty or yields no finite X.
void InstallFrame(TNestingSession& s, int part, const TFrameZones& z, const TContour& left, const TContour& right)
{
    if (left.Empty() || right.Empty())
        return;
    double lo = 0.0, hi = 0.0;
    FrameRange(s, part, lo, hi);
    double x0 = left.First().X, x1 = right.First().X;
    for (const auto& p : left)
        x0 = std::min(x0, p.X);
    for (const auto& p : right)
        x1 = std::max(x1, p.X);
    x0 = std::clamp(x0, lo, hi);
    x1 = std::clamp(x1, lo, hi);
    const double y0 = z.r.BottomLeft.Y, y1 = z.r.TopLeft.Y;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !(x1 > x0) || !std::isfinite(y0) || !std::isfinite(y1))
        return;
    auto outline = NewContour();
    outline->SetCapacity(5);
    outline->Add(x0, y0);
    outline->Add(x1, y0);
    outline->Add(x1, y1);
    outline->Add(x0, y1);
    outline->Add(x0, y0);
    s.partsContoursList[static_cast<size_t>(part)][0] = outline;
    FitHorizontalLinesToOutline(s.partsContoursList, s.partsContoursListStripExportDXF, part);
}

// The crossings of segment a-b with the scan lines, in the given order of heights, that lie
// in the zone.
template <class InZone>
void ScanSegment(const TFrameZones& z, const VLTTocka& a, const VLTTocka& b, const std::vector<int>& heights,
                 bool ascending, InZone inZone, TContour& out)
{
    if (Distance(a, b) <= kShortSegment)
        return;
    // Only the heights within the segment's Y range can cross it (heights ascend).
    const double lo = std::min(a.Y, b.Y), hi = std::max(a.Y, b.Y);
    const auto first = std::lower_bound(heights.begin(), heights.end(), lo, [](int h, double v) { return h < v; });
    const auto last = std::upper_bound(first, heights.end(), hi, [](double v, int h) { return v < h; });
    const int from = static_cast<int>(first - heights.begin());
    const int n = static_cast<int>(last - first);
    for (int i = 0; i < n; ++i) {
        const double y = heights[static_cast<size_t>(from + (ascending ? i : n - 1 - i))];
        const TTocka x = SegmentIntersectionPoint(TTocka{a.X, a.Y}, TTocka{b.X, b.Y},
                                                  TTocka{z.r.BottomLeft.X - 1.0, y}, TTocka{z.r.BottomRight.X + 1.0, y});
        if (x.X == -1.0 || x.Y == -1.0 || !inZone(x.X))
            continue;
        out.Add(x.X, x.Y);
    }
}

enum class TOrder { Ascending, Descending };

// One BEFORE pass over a contour: segments in the given order, those starting in the zone
// scanned with the heights in the given order.
template <class InZone>
void ScanContour(const TFrameZones& z, const TContour& c, const std::vector<int>& heights, TOrder segments,
                 bool heightsAscending, InZone inZone, TContour& out)
{
    const int last = c.Count() - 2;
    for (int j = 0; j <= last; ++j) {
        const int i = segments == TOrder::Ascending ? j : last - j;
        if (inZone(c[i].X))
            ScanSegment(z, c[i], c[i + 1], heights, heightsAscending, inZone, out);
    }
}

void ShapedFrameBefore(TNestingSession& s, int part, bool iProfile)
{
    TFrameZones z;
    if (!FrameZones(s, part, z))
        return;
    const auto heights = ShapedFrameScanHeights(z.H, iProfile ? 3 : 2);
    auto inLeft = [&](double x) { return z.InLeft(x); };
    auto inRight = [&](double x) { return z.InRight(x); };
    const int lastK = LastRoleContour(s, part);
    TContour left, right;
    for (int k = 1; k <= lastK; ++k) {
        TContour* c = ContourAt(s.partsContoursList, part, k);
        if (!c || c->Empty())
            continue;
        const bool v = Flag(s.vLT, part, k);
        const bool taken = Flag(s.partsContoursListInitialCutLinesExportDXF, part, k) ||
                           (iProfile && (v || Flag(s.uLT, part, k) || Flag(s.oLT, part, k)));
        if (!taken)
            continue;
        if (iProfile && v && c->First().Y > c->Last().Y)
            ReversePointList(*c);
        ScanContour(z, *c, heights, TOrder::Ascending, true, inLeft, left);
    }
    for (int k = lastK; k >= 1; --k) {
        TContour* c = ContourAt(s.partsContoursList, part, k);
        if (!c || c->Empty())
            continue;
        const bool v = Flag(s.vRT, part, k);
        const bool taken = Flag(s.partsContoursListFinalCutLinesExportDXF, part, k) ||
                           (iProfile && (v || Flag(s.uRT, part, k) || Flag(s.oRT, part, k)));
        if (!taken)
            continue;
        if (iProfile && v && c->Last().Y > c->First().Y)
            ReversePointList(*c);
        ScanContour(z, *c, heights, iProfile ? TOrder::Ascending : TOrder::Descending, false, inRight, right);
    }
    InstallFrame(s, part, z, left, right);
}

// One AFTER pass. The contour is turned to run upward (I) or downward (U) for the walk and
// turned back afterwards.
void ShapedFrameAfter(TNestingSession& s, int part, bool iProfile)
{
    TFrameZones z;
    if (!FrameZones(s, part, z))
        return;
    const int lastK = LastRoleContour(s, part);
    TContour left, right;
    for (int pass = 0; pass < 2; ++pass) {
        const bool leftPass = pass == 0;
        const ContourFlagTable& tu = leftPass ? s.uLT : s.uRT;
        const ContourFlagTable& tv = leftPass ? s.vLT : s.vRT;
        const ContourFlagTable& to = leftPass ? s.oLT : s.oRT;
        TContour& out = leftPass ? left : right;
        for (int j = 1; j <= lastK; ++j) {
            const int k = leftPass ? j : lastK + 1 - j;
            const bool v = Flag(tv, part, k);
            if (!v && !Flag(tu, part, k) && !Flag(to, part, k))
                continue;
            TContour* c = ContourAt(s.partsContoursList, part, k);
            if (!c || c->Empty())
                continue;
            const bool reversed = iProfile ? c->First().Y > c->Last().Y : c->Last().Y > c->First().Y;
            if (reversed)
                ReversePointList(*c);
            const TContour& P = *c;
            const int count = P.Count();
            auto inZone = [&](double x) { return leftPass ? z.InLeft(x) : z.InRight(x); };
            if (!iProfile) {
                for (int i = 0; i < count; ++i) {
                    const int q = leftPass ? i : count - 1 - i;
                    if (inZone(P[q].X))
                        out.Add(P[q]);
                }
            } else {
                // A v end contour of 11 points or more leaves its last two points out.
                const int limit = v ? count - (count < 11 ? 1 : 3) : count - 1;
                if (leftPass) {
                    for (int q = 0; q <= limit; ++q)
                        if (inZone(P[q].X) && (q == limit || Distance(P[q], P[q + 1]) > kShortSegment))
                            out.Add(P[q]);
                } else {
                    for (int q = limit; q >= 0; --q)
                        if (inZone(P[q].X) && (q == 0 || Distance(P[q], P[q - 1]) > kShortSegment))
                            out.Add(P[q]);
                }
            }
            if (reversed)
                ReversePointList(*c);
        }
    }
    InstallFrame(s, part, z, left, right);
}

} // namespace

std::vector<int> ShapedFrameScanHeights(int H, int step)
{
    std::vector<int> heights;
    if (H < -1 || step < 1 || H > static_cast<int>(kLargestSize))
        return heights;
    heights.reserve(static_cast<size_t>(H / step + 4));
    for (int j = -1; j <= H + 1; ++j)
        if (j <= 0 || j == H + 1 || j % step == 0)
            heights.push_back(j);
    return heights;
}

void ReplaceWithShapedFrame_I_BEFORE(TNestingSession& session, int part) { ShapedFrameBefore(session, part, true); }
void ReplaceWithShapedFrame_U_BEFORE(TNestingSession& session, int part) { ShapedFrameBefore(session, part, false); }
void ReplaceWithShapedFrame_I_AFTER(TNestingSession& session, int part) { ShapedFrameAfter(session, part, true); }
void ReplaceWithShapedFrame_U_AFTER(TNestingSession& session, int part) { ShapedFrameAfter(session, part, false); }
