#include "engines/vlt41/MatrixCandidates.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/StageGeometry.h"
#include "engines/vlt41/StageContext.h"
#include "geometry/Primitives.h"
#include "platform/DebugOutput.h"
#include "platform/MemoryGuard.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr double kGapShare = 0.005;        // g: this share of the sheet height, rounded
constexpr double kHoleMargin = 1000.0;     // a hole takes the part when its box exceeds the part's by this (mm2)
constexpr int kLineSpacing = 150;          // every 150th coordinate gives an edge point or a scan line
constexpr double kEdgeColumnRise = 75.0;
constexpr double kLongEdge = 100.0;
constexpr double kEdgeBand = 50.0;


// A whole number drawn uniformly from a to b inclusive.
int Draw(TEngineRandom& random, int a, int b) { return a + random.Random(b - a + 1); }

// Appends unless the list is full; false (with one debug line per call) once it is.
struct TMatrixAppender {
    TockePatternsLayouts& list;
    bool capped = false;
    bool Add(double x, double y)
    {
        if (static_cast<int>(list.size()) >= kMaxFieldPoints) {
            if (!capped)
                DebugOutput("Matrix: candidate list stopped at " + std::to_string(kMaxFieldPoints) + " points");
            capped = true;
            return false;
        }
        list.push_back(TTocka{x, y});
        return true;
    }
    bool Add(const TTocka& p) { return Add(p.X, p.Y); }
};

// The box test first, inline: most shapes are far from the point.
bool InOuterOf(const TNestedShape& s, double x, double y)
{
    return InBox(s.box, x, y) && InsideOuter(s, x, y);
}

// The nested shapes by vertical strips of the stage: a point is tested only against the
// shapes whose box spans its strip (every answer below is the same in any order).
class TStripIndex {
public:
    TStripIndex(const TNestedShapes& shapes, std::vector<std::vector<int>>& strips) : strips_(strips)
    {
        const std::vector<TNestedShape>& all = shapes.Shapes();
        for (const TNestedShape& s : all) {
            x0_ = std::min(x0_, s.box.BottomLeft.X);
            x1_ = std::max(x1_, s.box.TopRight.X);
        }
        const int count = std::clamp(static_cast<int>(all.size()), 1, kMaxStrips);
        const double span = x1_ - x0_;
        width_ = span > 0.0 && std::isfinite(span) ? span / count : 0.0;
        used_ = all.empty() ? 0 : (width_ > 0.0 ? count : 1);
        if (strips_.size() < static_cast<size_t>(used_))
            strips_.resize(static_cast<size_t>(used_));
        for (int i = 0; i < used_; ++i)
            strips_[static_cast<size_t>(i)].clear();
        for (size_t i = 0; i < all.size(); ++i) {
            const int a = Strip(all[i].box.BottomLeft.X), b = Strip(all[i].box.TopRight.X);
            for (int k = a; k <= b; ++k)
                strips_[static_cast<size_t>(k)].push_back(static_cast<int>(i));
        }
    }
    // The shapes whose box may hold a point at x (none beyond all boxes).
    const std::vector<int>& At(double x) const
    {
        static const std::vector<int> kNone;
        if (used_ == 0 || !(x >= x0_ && x <= x1_))
            return kNone;
        return strips_[static_cast<size_t>(Strip(x))];
    }

private:
    static constexpr int kMaxStrips = 512;
    int Strip(double x) const { return width_ > 0.0 ? FloorToIndex((x - x0_) / width_, 0, used_ - 1) : 0; }
    std::vector<std::vector<int>>& strips_;
    double x0_ = kEngineSearchStart, x1_ = -kEngineSearchStart, width_ = 0.0;
    int used_ = 0;
};

// The point lies inside the outer contour of a nested shape other than skip.
bool InsideOtherOuter(const TNestedShapes& shapes, const TStripIndex& strips, size_t skip, double x, double y)
{
    const std::vector<TNestedShape>& all = shapes.Shapes();
    for (int i : strips.At(x))
        if (static_cast<size_t>(i) != skip && InOuterOf(all[static_cast<size_t>(i)], x, y))
            return true;
    return false;
}

double BoxArea(const TRectPoints& r) { return std::fabs(RectWidth(r)) * std::fabs(RectHeight(r)); }

// A hole whose box exceeds the part's box area by the margin.
bool HoleTakesPart(const TNestedHole& hole, double A)
{
    const double Ah = BoxArea(hole.box);
    return A > 0.0 && Ah > 0.0 && A < Ah - kHoleMargin;
}

struct TBuild {
    const TStageContext& ctx;
    const TNestedShapes& shapes;
    const TStripIndex& strips;
    const TcenterPartsRotation& centres;
    TEngineRandom& random;
    TMatrixWorkspace& ws;
    TMatrixAppender& out;
    TMatrixResult& result;
    double W, H, A, g, S, T;

    // A ring about c with a drawn point count; its points are appended.
    void Ring(const TTocka& c, double r, int fewest, int most)
    {
        const int n = Draw(random, fewest, most);
        if (!BuildArcRing(n, r, c.X, c.Y, ws.ring, ws.memory))
            result.memoryStopped = true;
        for (const TTocka& p : ws.ring)
            if (!out.Add(p))
                return;
    }

    // Step 2 for one nested shape.
    void AroundNested(size_t index)
    {
        const TNestedShape& s = shapes.Shapes()[index];
        const bool holesTake = ctx.excludeSubitemsChoice == 1;
        const TTocka c = centres[static_cast<size_t>(s.part)];
        const double left = s.box.BottomLeft.X, bottom = s.box.BottomLeft.Y;
        const double right = s.box.TopRight.X, top = s.box.TopRight.Y;
        const double cx = c.X, cy = c.Y;

        // 1. Hole centres.
        if (holesTake)
            for (int h = 0; h < s.holeCount; ++h) {
                const TNestedHole& hole = shapes.Hole(s, h);
                if (!HoleTakesPart(hole, A))
                    continue;
                const TRectPoints& r = hole.box;
                const TTocka x = EngineSegmentIntersection(r.BottomLeft, r.TopRight, r.BottomRight, r.TopLeft);
                out.Add(std::fabs(x.X), std::fabs(x.Y));
                // The centres of the hole box's quarters: a hole that takes several parts
                // offers a start beside the part already seated at its centre or corner.
                const double qx = (r.TopRight.X - r.BottomLeft.X) / 4.0, qy = (r.TopRight.Y - r.BottomLeft.Y) / 4.0;
                for (const double fx : {1.0, 3.0})
                    for (const double fy : {1.0, 3.0})
                        out.Add(r.BottomLeft.X + fx * qx, r.BottomLeft.Y + fy * qy);
            }

        // 2. The nested part's centre, unless a solid part covers it.
        if (holesTake) {
            const bool coveredByItself = s.contourCount <= 1 && InOuterOf(s, cx, cy);
            if (!coveredByItself && !InsideOtherOuter(shapes, strips, index, cx, cy))
                out.Add(c);
        }

        // 3. Neighbour points: each listed point counts when its probe is free of the others.
        const TTocka upperBand{left + W + g, T - (T - top + g) / 2.0};
        const TTocka aboveH{left + W / 2.0 + g, top + H / 2.0 + g};
        const TTocka aboveW{left + W / 2.0 + g, top + W / 2.0 + g};
        const TTocka quarterH{left + W / 4.0 + g, top + H / 4.0 + g};
        const TTocka quarterW{left + W / 4.0 + g, top + W / 4.0 + g};
        const TTocka leftOfCentre{left - W / 2.0 + g, cy};
        const struct {
            TTocka probe;
            TTocka point;
        } rows[] = {
            {upperBand, upperBand},
            {aboveH, quarterH},
            {aboveW, aboveW},
            {aboveW, quarterW},
            {aboveW, quarterW},
            {aboveH, aboveH},
            {aboveW, {left + W / 2.0 + g, bottom - W / 2.0 + g}},
            {leftOfCentre, leftOfCentre},
            {{cx - 1.5 * W + g, cy}, {left - 1.5 * W + g, cy}},
            {{cx - 1.5 * W + g, cy - W}, {left - 1.5 * W + g, cy - W}},
            {{right + 2.0 * W + g, cy}, {right + W / 2.0 + g, cy}},
        };
        for (const auto& row : rows)
            if (!InsideOtherOuter(shapes, strips, index, row.probe.X, row.probe.Y))
                out.Add(row.point);
        out.Add(S - 3.0 * W, T - T / 4.0);

        // 4. Rings about the centre (one draw per nested part, whatever the choice).
        if (Draw(random, 1, 3) == 3 && holesTake) {
            Ring(c, W / 4.0, 5, 9);
            Ring(c, W / 2.0, 5, 14);
            Ring(c, W, 10, 19);
            Ring(c, 1.5 * W, 20, 29);
            Ring(c, 2.0 * W, 30, 39);
            Ring(c, 2.5 * W, 40, 49);
        }

        // 5. Rings for the holes that could take the part in either orientation.
        if (Draw(random, 1, 3) == 3 && holesTake) {
            const struct {
                double radius;
                int fewest, most;
            } passes[] = {{W / 4.0, 5, 9}, {W / 2.0, 5, 19}, {W, 10, 29}, {1.5 * W, 30, 39}};
            for (const auto& pass : passes)
                for (int h = 0; h < s.holeCount; ++h) {
                    const TNestedHole& hole = shapes.Hole(s, h);
                    if (!HoleTakesPart(hole, A))
                        continue;
                    const double hw = std::fabs(RectWidth(hole.box)), hh = std::fabs(RectHeight(hole.box));
                    if ((hw > W && hh > H) || (hw > H && hh > W))
                        Ring(c, pass.radius, pass.fewest, pass.most);
                }
        }
    }

    // Steps 3 and 4: one counter runs through the right-edge column and the three scans;
    // every 150th value gives an edge point or a scan line.
    void EdgeColumnAndScans()
    {
        int counter = 0;
        auto due = [&counter] {
            const bool hit = counter == kLineSpacing;
            if (hit)
                counter = 0;
            ++counter;
            return hit;
        };
        const double edge = ctx.input.edgeDistance;
        const int rows = BoundedCount(RoundHalfEven(T), kMaxFieldPoints);
        const int columns = BoundedCount(RoundHalfEven(S), kMaxFieldPoints);
        for (int yi = 0; yi <= rows; ++yi)
            if (due()) {
                const double y = yi;
                out.Add(S - W - edge, y);
                out.Add(S - W / 2.0 - edge, y + kEdgeColumnRise);
                out.Add(S - W / 3.0 - edge, y + kEdgeColumnRise);
            }

        enum class Scan { Horizontal, Upward, Downward };
        auto cut = [&](Scan scan, double v) {
            double x1 = 0, y1 = v, x2 = S, y2 = v;   // horizontal: (0, y) to (S, y)
            if (scan == Scan::Upward) {
                x1 = v; y1 = 0; x2 = v; y2 = T;
            } else if (scan == Scan::Downward) {
                x1 = v; y1 = T; x2 = v; y2 = 0;
            }
            for (const TNestedShape& s : shapes.Shapes()) {
                W = std::fabs(RectWidth(s.box));
                H = std::fabs(RectHeight(s.box));
                const double left = s.box.BottomLeft.X, bottom = s.box.BottomLeft.Y;
                // A crossing lies strictly inside the edge, so within the part's box.
                if (scan == Scan::Horizontal ? (v < bottom || v > s.box.TopRight.Y)
                                             : (v < left || v > s.box.TopRight.X))
                    continue;
                const TContour& o = *s.outer;
                const int n = o.Count();
                for (int j = 0; j < n; ++j) {
                    const TTocka& a = o[j];
                    const TTocka& b = o[j + 1 < n ? j + 1 : 0];
                    const TTocka x = EngineSegmentCrossing(x1, y1, x2, y2, a.X, a.Y, b.X, b.Y);
                    if (!(x.X > 0.0 && x.Y > 0.0))
                        continue;
                    if (scan == Scan::Horizontal) {
                        if (x.X > left + W / 2.0) {
                            out.Add(x.X + W / 2.0, x.Y);
                            out.Add(x.X + W, x.Y);
                            out.Add(x.X + 1.5 * W, x.Y);
                        }
                    } else if (scan == Scan::Upward) {
                        if (x.Y > bottom + H / 2.0)
                            out.Add(x.X, x.Y + (T - x.Y) / 2.0);
                    } else if (x.Y < bottom + H / 2.0) {
                        out.Add(x.X, x.Y / 2.0);
                    }
                }
            }
        };
        for (int yi = 0; yi <= rows; ++yi)
            if (due())
                cut(Scan::Horizontal, yi);
        for (int xi = 0; xi <= columns; ++xi)
            if (due())
                cut(Scan::Upward, xi);
        for (int xi = 0; xi <= columns; ++xi)
            if (due())
                cut(Scan::Downward, xi);
    }

    // Step 5: beside the midpoint of every long edge (closing edge not counted).
    void LongEdges()
    {
        for (const TNestedShape& s : shapes.Shapes()) {
            const TContour& o = *s.outer;
            for (int j = 0; j + 1 < o.Count(); ++j)
                if (core_math::PointDistance(o[j], o[j + 1]) > kLongEdge)
                    out.Add((o[j].X + o[j + 1].X) / 2.0 + W, (o[j].Y + o[j + 1].Y) / 2.0);
        }
    }

    // Step 6: entries leave the edge bands, the stage, and nested bodies.
    void Validate(TockePatternsLayouts& list)
    {
        const bool anyNested = !shapes.Shapes().empty();
        const bool holesTake = ctx.excludeSubitemsChoice != 0;
        for (TTocka& p : list) {
            if (anyNested && (p.Y > T - kEdgeBand || p.Y < kEdgeBand)) {
                p = kMatrixRejectedPoint;
                continue;
            }
            if (!PointInStrip(p, S, T)) {
                p = kMatrixRejectedPoint;
                continue;
            }
            for (int i : strips.At(p.X)) {
                const TNestedShape& s = shapes.Shapes()[static_cast<size_t>(i)];
                if (!InOuterOf(s, p.X, p.Y))
                    continue;
                const bool reject = !(holesTake && InsideAHole(shapes, s, p.X, p.Y, false)) ||
                                    InsideAHole(shapes, s, p.X, p.Y, true);
                if (reject) {
                    p = kMatrixRejectedPoint;
                    break;
                }
            }
        }
    }
};

} // namespace

bool TRingMemoryGuard::Passes()
{
    if (!MemoryOverLimit(GetMemoryInUse(), MemoryLimitBytes()))
        return true;
    ++stops;
    if (!shown && reporter)
        reporter->Show(TMsgKind::Warning, OutOfMemoryCaption, OutOfMemoryText, TMsgButtons::Ok);
    shown = true;
    return false;
}

bool BuildArcRing(int n, double r, double cx, double cy, TockePatternsLayouts& points, TRingMemoryGuard& memory)
{
    points.clear();
    if (n <= 0 || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy))
        return true;
    if (!memory.Passes())
        return false;
    points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        points.push_back(TTocka{cx + r * std::cos(a), cy + r * std::sin(a)});
        if (!memory.Passes())
            return false;
    }
    return true;
}

TMatrixResult BuildMatrixCandidates(const TStageContext& ctx, const PartsContoursList& set,
                                    const TcenterPartsRotation& centres, const TMatrixRequest& request,
                                    TEngineRandom& random, TockePatternsLayouts& candidates, TMatrixWorkspace& ws)
{
    TMatrixResult result;
    if (request.part < 0 || set.empty() || !PartSlotInRange(set, request.part) || !OuterContour(set, request.part))
        return result;
    result.built = true;
    ws.list.clear();

    double W = 0.0, H = 0.0;
    const double S = request.stageWidth, T = request.stageHeight;
    if (!MeasureCandidatePart(set, request.part, S, T, W, H)) {
        candidates.swap(ws.list);
        return result;
    }

    static const TDynIntArray kNone;
    ws.shapes.Gather(ctx, set, request.nested ? *request.nested : kNone, request.last);
    TMatrixAppender out{ws.list};
    const TStripIndex strips(ws.shapes, ws.strips);
    TBuild b{ctx, ws.shapes, strips, centres, random, ws, out, result, W, H, W * H, RoundHalfEven(kGapShare * T), S, T};

    // 1-2. Around the nested parts, or the stage centre when nothing is nested.
    if (ws.shapes.Shapes().empty())
        out.Add(S / 2.0, T / 2.0);
    for (size_t i = 0; i < ws.shapes.Shapes().size(); ++i)
        b.AroundNested(i);
    // 3-5. The right-edge column, the scan lines and the long edges (W, H follow the scans).
    b.EdgeColumnAndScans();
    b.LongEdges();
    // 6. Validation.
    b.Validate(ws.list);
    // 7. The sample points of an irregular sheet, unchecked.
    if (request.mode == TFieldKeepMode::Fresh && !ctx.input.irregularSheet.empty())
        for (const TTocka& p : ctx.input.initialCentres)
            if (!out.Add(p))
                break;
    // 8. By X.
    SortPointsByX(ws.list);

    candidates.swap(ws.list);
    if (ctx.testView)
        ctx.testView->PublishCandidates(candidates);
    return result;
}
