#include "engines/core/GapFill.h"

#include "engines/core/CorePrimitives.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// The margin inside the usable sheet that the scan keeps, so that the rounding of the moves
// never puts a box on the edge distance itself.
constexpr double kGapFillInset = 0.01;
// How far off a kerf box's side a touching position lies (mm).
constexpr double kGapFillTouchOffset = 0.005;
// The first step of the slides of the parts on the sheet (mm).
constexpr double kGapFillFirstSlide = 32.0;
// The most slide-and-fill rounds of FillFreeAreaSlidingFirst.
constexpr int kGapFillSlideRounds = 2;
// The smallest slide step (mm).
constexpr double kGapFillLeastSlide = 0.25;
// Outer area over box area from which a part counts as nearly rectangular.
constexpr double kGapFillRectangular = 0.97;
// The fit tests of one pass: a bound on its time that is the same on every machine, so a
// seeded run repeats. Counted in halves: a fit test costs two, a position refused at once
// (a point of the part in a placed part's material) one.
constexpr long kGapFillTestCost = 2;
constexpr long kGapFillQuickRefusalCost = 1;
constexpr long kGapFillTestBudget = 300000 * kGapFillTestCost;
// The fresh passes of FillEmptySheet: a fit test costs eight refusals, and a refusal looks at
// eight points of the part.
constexpr long kGapFillFreshTestCost = 8;
constexpr int kGapFillFreshSamples = 8;
// The most parts left off for which the other order is tried too: on a sheet of a long job,
// with many more parts left off, the passes would cost more than the run's own stages.
constexpr size_t kGapFillOtherOrderParts = 24;

TRectPoints GapFillBox(const PartsContoursList& set, int part)
{
    TRectPoints r{};
    PartBoundingBox(set, part, r);
    return r;
}

bool GapFillBoxesMeet(const TRectPoints& a, const TRectPoints& b)
{
    return a.BottomLeft.X < b.TopRight.X && b.BottomLeft.X < a.TopRight.X && a.BottomLeft.Y < b.TopRight.Y &&
           b.BottomLeft.Y < a.TopRight.Y;
}

// One of the two lies inside the other's outer contour, the outer one with holes: where
// the fit test found no overlap, one sits in a hole of the other.
bool GapFillInAHole(const PartsContoursList& kerf, int p, const std::vector<int>& onSheet)
{
    const TContour* po = OuterContour(kerf, p);
    if (!po || po->Count() < 3)
        return false;
    const TRectPoints pb = GapFillBox(kerf, p);
    const bool pHasHoles = kerf[static_cast<size_t>(p)].size() > 1;
    for (int q : onSheet) {
        if (q == p || !PartSlotInRange(kerf, q))
            continue;
        const TContour* qo = OuterContour(kerf, q);
        if (!qo || qo->Count() < 3)
            continue;
        const bool qHasHoles = kerf[static_cast<size_t>(q)].size() > 1;
        if (!qHasHoles && !pHasHoles)
            continue;
        if (!GapFillBoxesMeet(pb, GapFillBox(kerf, q)))
            continue;
        const TTocka& a = (*po)[0];
        const TTocka& b = (*qo)[0];
        if ((qHasHoles && PointInContour(qo, a.X, -a.Y)) || (pHasHoles && PointInContour(po, b.X, -b.Y)))
            return true;
    }
    return false;
}

// The first point of the part's outer kerf contour lies inside the material of a part on
// the sheet (inside its outer kerf contour, in none of its holes), strictly inside that
// part's box: then the two overlap, and the fit test is spared.
bool GapFillPointInMaterial(const PartsContoursList& kerf, int p, const TTocka v,
                            const std::vector<std::pair<int, TRectPoints>>& sheetBoxes)
{
    for (const auto& [q, qb] : sheetBoxes) {
        if (q == p || !(v.X > qb.BottomLeft.X && v.X < qb.TopRight.X && v.Y > qb.BottomLeft.Y && v.Y < qb.TopRight.Y))
            continue;
        const TPartContours& qc = kerf[static_cast<size_t>(q)];
        if (!PointInContour(qc[0].get(), v.X, -v.Y))
            continue;
        bool inAHole = false;
        for (size_t h = 1; h < qc.size() && !inAHole; ++h)
            inAHole = qc[h] && PointInContour(qc[h].get(), v.X, -v.Y);
        if (!inAHole)
            return true;
    }
    return false;
}

// The ray from v along +Y (or +X with alongX) against the contour: whether it crosses the
// contour an odd number of times (v inside), and the distance to the nearest crossing.
void GapFillRayCrossings(const TContour& c, const TTocka v, bool alongX, bool& inside, double& nearest)
{
    const int n = c.Count();
    const double vu = alongX ? v.Y : v.X;   // the coordinate across the ray
    const double vw = alongX ? v.X : v.Y;   // the coordinate along it
    for (int i = 0, k = n - 1; i < n; k = i++) {
        const TTocka a = c[k];
        const TTocka b = c[i];
        const double au = alongX ? a.Y : a.X, bu = alongX ? b.Y : b.X;
        if ((au > vu) == (bu > vu))
            continue;
        const double aw = alongX ? a.X : a.Y, bw = alongX ? b.X : b.Y;
        const double w = aw + (vu - au) * (bw - aw) / (bu - au);
        if (w > vw) {
            inside = !inside;
            nearest = std::min(nearest, w - vw);
        }
    }
}

// As GapFillPointInMaterial by the ray's crossings; where v lies in a part's material, also
// how far along the ray it stays there (a point moved along it by less stays inside).
bool GapFillPointDepthInMaterial(const PartsContoursList& kerf, int p, const TTocka v, bool alongX,
                                 const std::vector<std::pair<int, TRectPoints>>& sheetBoxes, double& depth)
{
    for (const auto& [q, qb] : sheetBoxes) {
        if (q == p || !(v.X > qb.BottomLeft.X && v.X < qb.TopRight.X && v.Y > qb.BottomLeft.Y && v.Y < qb.TopRight.Y))
            continue;
        const TPartContours& qc = kerf[static_cast<size_t>(q)];
        if (!qc[0] || qc[0]->Count() < 3)
            continue;
        bool inOuter = false;
        double nearest = std::numeric_limits<double>::infinity();
        GapFillRayCrossings(*qc[0], v, alongX, inOuter, nearest);
        if (!inOuter)
            continue;
        bool inAHole = false;
        for (size_t h = 1; h < qc.size() && !inAHole; ++h) {
            if (!qc[h] || qc[h]->Count() < 3)
                continue;
            bool inThis = false;
            GapFillRayCrossings(*qc[h], v, alongX, inThis, nearest);
            inAHole = inThis;
        }
        if (inAHole)
            continue;
        depth = nearest;
        return true;
    }
    return false;
}

// The same for the first point and, with more than one sample, for that many points spread
// evenly over the outer kerf contour.
bool GapFillVertexInMaterial(const PartsContoursList& kerf, int p,
                             const std::vector<std::pair<int, TRectPoints>>& sheetBoxes, int samples = 1)
{
    const TContour* po = OuterContour(kerf, p);
    if (!po || po->Count() < 3)
        return false;
    const int n = po->Count();
    for (int k = 0; k < samples && k < n; ++k)
        if (GapFillPointInMaterial(kerf, p, (*po)[static_cast<int>(static_cast<long>(k) * n / samples)], sheetBoxes))
            return true;
    return false;
}

// from, from + step, ... and last itself (nothing when last lies below from).
std::vector<double> GapFillPositions(double from, double last, double step)
{
    std::vector<double> out;
    if (!(last >= from) || !(step > 0.0))
        return out;
    for (double v = from; v < last; v += step)
        out.push_back(v);
    out.push_back(last);
    return out;
}

struct TGapFillPlace {
    bool found = false;
    double turn = 0.0;
    double x = 0.0;
    double y = 0.0;
    double far = 0.0;   // its box's right side (columns) or top (rows)
};

} // namespace

std::vector<double> GapFillTurns(double rotationStep)
{
    std::vector<double> turns{0.0};
    if (!(rotationStep > 0.0) || !std::isfinite(rotationStep))
        return turns;
    for (double a : {90.0, 180.0, 270.0}) {
        const double q = a / rotationStep;
        if (std::fabs(q - std::round(q)) <= 1e-6)
            turns.push_back(a);
    }
    return turns;
}

double GapFillStep(double boxWidth, double boxHeight)
{
    const double side = std::min(boxWidth, boxHeight);
    if (!std::isfinite(side))
        return 20.0;
    return std::clamp(side / 6.0, 2.0, 20.0);
}

namespace {

// One part the pass placed: the turn it took and its box where it was parked.
struct TGapFillPlaced {
    int part = -1;
    double turn = 0.0;
    TRectPoints parked{};
    TRectPoints at{};   // its box where it was placed
};

double GapFillMaterial(const PartsContoursList& parts, int p)
{
    double a = std::fabs(ContourArea(OuterContour(parts, p)));
    for (size_t h = 1; h < parts[static_cast<size_t>(p)].size(); ++h)
        a -= std::fabs(ContourArea(parts[static_cast<size_t>(p)][h].get()));
    return a;
}

// The parts left off that the pass can take (both contours there), in their order.
std::vector<int> GapFillCandidates(const TGapFillInput& in)
{
    std::vector<int> order;
    for (int p : in.leftOff)
        if (PartSlotInRange(*in.parts, p) && PartSlotInRange(*in.kerf, p) && OuterContour(*in.parts, p) &&
            OuterContour(*in.kerf, p))
            order.push_back(p);
    return order;
}

// The parts left off sorted by a key, largest first; equal keys keep their part order.
std::vector<int> GapFillOrderBy(const TGapFillInput& in, const std::function<double(int part)>& key)
{
    std::vector<int> order = GapFillCandidates(in);
    std::vector<std::pair<double, int>> keyed;
    keyed.reserve(order.size());
    for (int p : order)
        keyed.emplace_back(key(p), p);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].second;
    return order;
}

// Largest kerf box first, or smallest first; equal boxes keep their part order.
std::vector<int> GapFillBoxOrder(const TGapFillInput& in, bool smallestFirst)
{
    const PartsContoursList& kerf = *in.kerf;
    return GapFillOrderBy(in, [&](int p) {
        const double a = RectArea(GapFillBox(kerf, p));
        return smallestFirst ? -a : a;
    });
}

// How a pass looks for a part's place. Columns: the leftmost place, each column from the
// bottom (a later turn only where it lies further left); rows: the lowest place, each row
// from the left (a later turn only where it lies lower). Touching: besides the scan's grid,
// the places where the part's kerf box meets a kerf box on the sheet from the right or from
// above (so that a gap just as wide as the part is found whatever the grid).
struct TGapFillScan {
    bool rows = false;
    bool touching = false;
    bool farSide = false;   // a later turn wins where its far side (right or top) lies nearer
    bool fresh = false;     // a pass of FillEmptySheet
};

// The grid positions from..last merged with the touching positions in that range.
std::vector<double> GapFillScanPositions(double from, double last, double step, std::vector<double> touching)
{
    std::vector<double> out = GapFillPositions(from, last, step);
    if (out.empty() || touching.empty())
        return out;
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [&](double v) { return !(v > from) || !(v < last); }),
                   touching.end());
    out.insert(out.end(), touching.begin(), touching.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(), [](double a, double b) { return std::fabs(a - b) < 1e-6; }),
              out.end());
    return out;
}

// One pass over the parts left off in the given order.
std::vector<TGapFillPlaced> GapFillPass(const TGapFillInput& in, const TGapFillCalls& calls,
                                        const std::vector<int>& order, TGapFillScan scan = {},
                                        long* testsUsed = nullptr)
{
    std::vector<TGapFillPlaced> placed;
    const TEngineInput& input = *in.input;
    const PartsContoursList& parts = *in.parts;
    const PartsContoursList& kerf = *in.kerf;
    const bool holesTakeParts = input.excludeSubitemsChoice == 1;
    const double edge = input.edgeDistance + kGapFillInset;
    const double W = in.sheetWidth;
    const double H = in.sheetHeight;
    std::vector<int> onSheet = in.onSheet;
    const std::vector<double> turns = GapFillTurns(input.rotationStep);
    auto stopped = [&] { return calls.stop && calls.stop(); };


    auto moveBoxTo = [&](int p, double x, double y) {
        const TRectPoints b = GapFillBox(parts, p);
        calls.move(p, x - b.BottomLeft.X, y - b.BottomLeft.Y);
    };
    long tests = 0;
    // The kerf boxes of the parts on the sheet, for the quick refusal below.
    std::vector<std::pair<int, TRectPoints>> sheetBoxes;
    auto keepBox = [&](int q) {
        if (PartSlotInRange(kerf, q) && OuterContour(kerf, q))
            sheetBoxes.emplace_back(q, GapFillBox(kerf, q));
    };
    for (int q : onSheet)
        keepBox(q);
    // A fresh pass refuses at once by several points of the part and counts a refusal at a
    // smaller share of a fit test; its budget is larger by the same share.
    const int samples = scan.fresh ? kGapFillFreshSamples : 1;
    const long testCost = scan.fresh ? kGapFillFreshTestCost : kGapFillTestCost;
    const long fitTests = in.fitTests > 0 ? in.fitTests : kGapFillTestBudget / kGapFillTestCost;
    const long budget = fitTests * (scan.fresh ? kGapFillFreshTestCost : kGapFillTestCost);
    auto free = [&](int p) {
        if (GapFillVertexInMaterial(kerf, p, sheetBoxes, samples)) {
            tests += kGapFillQuickRefusalCost;
            return false;
        }
        tests += testCost;
        return calls.fits(p) && (holesTakeParts || !GapFillInAHole(kerf, p, onSheet));
    };

    // The material of the parts on the sheet (outer less holes where holes take parts): a
    // part larger than what is left of the usable sheet is not scanned.
    auto material = [&](int p) {
        double a = std::fabs(ContourArea(OuterContour(parts, p)));
        if (holesTakeParts)
            for (size_t h = 1; h < parts[static_cast<size_t>(p)].size(); ++h)
                a -= std::fabs(ContourArea(parts[static_cast<size_t>(p)][h].get()));
        return a;
    };
    double freeArea = std::max(0.0, W - 2.0 * edge) * std::max(0.0, H - 2.0 * edge);
    for (int q : onSheet)
        if (PartSlotInRange(parts, q) && OuterContour(parts, q))
            freeArea -= material(q);

    // Parts that found no place, by their kerf box (shorter side, longer side) and area: a
    // part like one of them (the same box and area), or a nearly rectangular one whose box
    // holds one of their boxes, finds none either.
    struct TFailed {
        double a, b, area;
    };
    std::vector<TFailed> failed;
    auto likeAFailed = [&](int p) {
        const TRectPoints kb = GapFillBox(kerf, p);
        const double a = std::min(RectWidth(kb), RectHeight(kb));
        const double b = std::max(RectWidth(kb), RectHeight(kb));
        const double area = std::fabs(ContourArea(OuterContour(kerf, p)));
        const bool nearlyRectangular = area >= kGapFillRectangular * a * b;
        for (const TFailed& f : failed) {
            const bool same = std::fabs(a - f.a) <= 0.01 && std::fabs(b - f.b) <= 0.01 &&
                              std::fabs(area - f.area) <= 1e-6 * std::max(1.0, f.area);
            if (same || (nearlyRectangular && a >= f.a - 0.01 && b >= f.b - 0.01))
                return true;
        }
        return false;
    };
    auto remember = [&](int p) {
        const TRectPoints kb = GapFillBox(kerf, p);
        failed.push_back({std::min(RectWidth(kb), RectHeight(kb)), std::max(RectWidth(kb), RectHeight(kb)),
                          std::fabs(ContourArea(OuterContour(kerf, p)))});
    };

    for (const int p : order) {
        if (stopped())
            break;
        if (tests >= budget)
            break;
        if (material(p) > freeArea || likeAFailed(p))
            continue;
        const TRectPoints parked = GapFillBox(parts, p);
        double turned = 0.0;
        TGapFillPlace best;
        // The scan in every turn at a step of the scan step over `fineness`.
        auto scanTurns = [&](double fineness) {
            for (double t : turns) {
                if (stopped())
                    break;
                calls.turn(p, t - turned);
                turned = t;
                const TRectPoints b = GapFillBox(parts, p);
                const double w = RectWidth(b);
                const double h = RectHeight(b);
                const double xLast = W - edge - w;
                const double yLast = H - edge - h;
                if (!(xLast >= edge) || !(yLast >= edge))
                    continue;
                const TRectPoints kb = GapFillBox(kerf, p);
                const double step = GapFillStep(RectWidth(kb), RectHeight(kb)) / fineness;
                // Touching: the part's box where its kerf box starts at a kerf box's right or top
                // side (a little off, so that touching kerf outlines are not taken for crossing).
                std::vector<double> xTouch, yTouch;
                if (scan.touching || fineness > 1.0)
                    for (const auto& [q, qb] : sheetBoxes) {
                        (void)q;
                        xTouch.push_back(qb.TopRight.X + (b.BottomLeft.X - kb.BottomLeft.X) + kGapFillTouchOffset);
                        yTouch.push_back(qb.TopRight.Y + (b.BottomLeft.Y - kb.BottomLeft.Y) + kGapFillTouchOffset);
                    }
                // A later turn is scanned only as far as the best place found so far.
                const double xCut = scan.farSide ? best.far - w : best.x;
                const double yCut = scan.farSide ? best.far - h : best.y;
                const double xEnd = best.found && !scan.rows ? std::min(xLast, xCut - 1e-9) : xLast;
                const double yEnd = best.found && scan.rows ? std::min(yLast, yCut - 1e-9) : yLast;
                const std::vector<double> xs = GapFillScanPositions(edge, xEnd, step, std::move(xTouch));
                const std::vector<double> ys = GapFillScanPositions(edge, yEnd, step, std::move(yTouch));
                const std::vector<double>& outer = scan.rows ? ys : xs;
                const std::vector<double>& inner = scan.rows ? xs : ys;
                // A fresh pass looks at the sample points before it moves the part: the points
                // relative to the corner of the part's box.
                std::vector<TTocka> samplesAt;
                if (scan.fresh) {
                    const TContour* po = OuterContour(kerf, p);
                    const int np = po ? po->Count() : 0;
                    for (int k = 0; k < samples && k < np; ++k) {
                        const TTocka v = (*po)[static_cast<int>(static_cast<long>(k) * np / samples)];
                        samplesAt.push_back(TTocka{v.X - b.BottomLeft.X, v.Y - b.BottomLeft.Y});
                    }
                }
                // Refused with the depth of the sample point in the material it lies in: along
                // the scan line every place less than that farther on is refused too.
                auto refusedUnmoved = [&](double x, double y, double& depth) {
                    for (const TTocka& r : samplesAt)
                        if (GapFillPointDepthInMaterial(kerf, p, TTocka{x + r.X, y + r.Y}, scan.rows, sheetBoxes,
                                                        depth)) {
                            tests += kGapFillQuickRefusalCost;
                            return true;
                        }
                    return false;
                };
                for (double u : outer) {
                    if (best.found && best.turn == t)
                        break;
                    if (stopped())
                        break;
                    double refusedBelow = -std::numeric_limits<double>::infinity();
                    for (double v : inner) {
                        const double x = scan.rows ? v : u;
                        const double y = scan.rows ? u : v;
                        if (v < refusedBelow)
                            continue;
                        double depth = 0.0;
                        if (scan.fresh && refusedUnmoved(x, y, depth)) {
                            refusedBelow = v + depth - kGapFillTouchOffset;
                            continue;
                        }
                        moveBoxTo(p, x, y);
                        if (free(p)) {
                            best = {true, t, x, y, scan.rows ? y + h : x + w};
                            break;
                        }
                    }
                }
            }
        };
        scanTurns(1.0);
        // A window narrower than the scan step (between the arms of an L, say) lies between
        // two grid lines: where asked, a part that found no place is scanned again at half
        // the step and at the places where its kerf box meets one on the sheet. Not on the
        // sheets of a long job (more than kGapFillOtherOrderParts offered): there the second
        // scans of the parts that fit nowhere would spend the pass's budget before the parts
        // after them are offered.
        if (!best.found && in.finerRescan && order.size() <= kGapFillOtherOrderParts && !stopped() && tests < budget)
            scanTurns(2.0);
        if (!best.found) {
            calls.turn(p, -turned);
            moveBoxTo(p, parked.BottomLeft.X, parked.BottomLeft.Y);
            if (!stopped() && tests < budget)
                remember(p);
            continue;
        }
        calls.turn(p, best.turn - turned);
        moveBoxTo(p, best.x, best.y);
        if (!free(p)) {
            // The turn back and forth moved the outline by rounding: park it again.
            calls.turn(p, -best.turn);
            moveBoxTo(p, parked.BottomLeft.X, parked.BottomLeft.Y);
            continue;
        }
        // Down, then left, twice: each slide halves its step from the scan step while the
        // part stays free.
        const TRectPoints kb = GapFillBox(kerf, p);
        const double step = GapFillStep(RectWidth(kb), RectHeight(kb));
        for (int round = 0; round < 2; ++round) {
            for (const auto& [dx, dy] : {std::pair{0.0, -1.0}, std::pair{-1.0, 0.0}}) {
                for (double d = step; d >= kGapFillLeastSlide;) {
                    calls.move(p, dx * d, dy * d);
                    if (!free(p)) {
                        calls.move(p, -dx * d, -dy * d);
                        d /= 2.0;
                    }
                }
            }
        }
        calls.place(p);
        freeArea -= material(p);
        onSheet.push_back(p);
        keepBox(p);
        placed.push_back({p, best.turn, parked, GapFillBox(parts, p)});
    }
    if (testsUsed)
        *testsUsed += tests;
    return placed;
}

double GapFillPlacedMaterial(const PartsContoursList& parts, const std::vector<TGapFillPlaced>& placed)
{
    double a = 0.0;
    for (const TGapFillPlaced& r : placed)
        a += GapFillMaterial(parts, r.part);
    return a;
}

// Takes the pass's placements back, last first: each part parked again in its parked turn.
void GapFillUndo(const PartsContoursList& parts, const TGapFillCalls& calls, const std::vector<TGapFillPlaced>& placed)
{
    for (auto r = placed.rbegin(); r != placed.rend(); ++r) {
        calls.unplace(r->part);
        calls.turn(r->part, -r->turn);
        const TRectPoints b = GapFillBox(parts, r->part);
        calls.move(r->part, r->parked.BottomLeft.X - b.BottomLeft.X, r->parked.BottomLeft.Y - b.BottomLeft.Y);
    }
}

// A part the slides moved, and by how much in all.
struct TGapFillSlid {
    int part = -1;
    double dx = 0.0;
    double dy = 0.0;
};

// The slides of the parts on the sheet; returns each part moved with its whole offset.
std::vector<TGapFillSlid> GapFillSlide(const TGapFillInput& in, const TGapFillCalls& calls)
{
    std::vector<TGapFillSlid> slid;
    const PartsContoursList& parts = *in.parts;
    const PartsContoursList& kerf = *in.kerf;
    const bool holesTakeParts = in.input->excludeSubitemsChoice == 1;
    std::vector<int> onSheet;
    for (int p : in.onSheet)
        if (PartSlotInRange(parts, p) && PartSlotInRange(kerf, p) && OuterContour(parts, p) && OuterContour(kerf, p))
            onSheet.push_back(p);
    long tests = 0;
    auto free = [&](int p) {
        tests += kGapFillTestCost;
        return calls.fits(p) && (holesTakeParts || !GapFillInAHole(kerf, p, onSheet));
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& [dx, dy] : {std::pair{-1.0, 0.0}, std::pair{0.0, -1.0}}) {
            std::vector<std::pair<double, int>> order;
            for (int p : onSheet) {
                const TRectPoints b = GapFillBox(parts, p);
                order.emplace_back(dy != 0.0 ? b.BottomLeft.Y : b.BottomLeft.X, p);
            }
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [key, p] : order) {
                (void)key;
                if ((calls.stop && calls.stop()) || tests >= kGapFillTestBudget)
                    return slid;
                // A part that does not fit where it lies (the engine's own business) stays.
                if (!free(p))
                    continue;
                double moved = 0.0;
                for (double d = kGapFillFirstSlide; d >= kGapFillLeastSlide && tests < kGapFillTestBudget;) {
                    calls.move(p, dx * d, dy * d);
                    if (free(p)) {
                        moved += d;
                    } else {
                        calls.move(p, -dx * d, -dy * d);
                        d /= 2.0;
                    }
                }
                if (moved > 0.0)
                    slid.push_back({p, dx * moved, dy * moved});
            }
        }
    }
    return slid;
}

// Puts the parts of an earlier pass back where it placed them, in its order, each tested
// again; returns false (with the replayed parts taken back) when one no longer fits.
bool GapFillReplay(const TGapFillInput& in, const TGapFillCalls& calls, const std::vector<TGapFillPlaced>& placed)
{
    const PartsContoursList& parts = *in.parts;
    const bool holesTakeParts = in.input->excludeSubitemsChoice == 1;
    std::vector<int> onSheet = in.onSheet;
    std::vector<TGapFillPlaced> done;
    for (const TGapFillPlaced& r : placed) {
        calls.turn(r.part, r.turn);
        const TRectPoints b = GapFillBox(parts, r.part);
        calls.move(r.part, r.at.BottomLeft.X - b.BottomLeft.X, r.at.BottomLeft.Y - b.BottomLeft.Y);
        if (!calls.fits(r.part) || (!holesTakeParts && GapFillInAHole(*in.kerf, r.part, onSheet))) {
            calls.turn(r.part, -r.turn);
            const TRectPoints c = GapFillBox(parts, r.part);
            calls.move(r.part, r.parked.BottomLeft.X - c.BottomLeft.X, r.parked.BottomLeft.Y - c.BottomLeft.Y);
            GapFillUndo(parts, calls, done);
            return false;
        }
        calls.place(r.part);
        onSheet.push_back(r.part);
        done.push_back(r);
    }
    return true;
}

// Both orders of FillFreeArea: largest box first, and where few parts are left off also
// smallest first, the one with more material kept.
std::vector<TGapFillPlaced> GapFillBestOrder(const TGapFillInput& in, const TGapFillCalls& calls)
{
    std::vector<TGapFillPlaced> chosen = GapFillPass(in, calls, GapFillBoxOrder(in, false));
    const bool stopped = calls.stop && calls.stop();
    if (calls.unplace && !stopped && chosen.size() < in.leftOff.size() && in.leftOff.size() <= kGapFillOtherOrderParts) {
        // The other order, kept when it puts more material on the sheet.
        const double largestFirst = GapFillPlacedMaterial(*in.parts, chosen);
        GapFillUndo(*in.parts, calls, chosen);
        std::vector<TGapFillPlaced> other = GapFillPass(in, calls, GapFillBoxOrder(in, true));
        if (GapFillPlacedMaterial(*in.parts, other) > largestFirst * (1.0 + 1e-9) || (calls.stop && calls.stop())) {
            chosen = std::move(other);
        } else {
            GapFillUndo(*in.parts, calls, other);
            chosen = GapFillPass(in, calls, GapFillBoxOrder(in, false));
        }
    }
    return chosen;
}

std::vector<int> GapFillParts(const std::vector<TGapFillPlaced>& placed)
{
    std::vector<int> out;
    for (const TGapFillPlaced& r : placed)
        out.push_back(r.part);
    return out;
}

bool GapFillCallsComplete(const TGapFillInput& in, const TGapFillCalls& calls)
{
    return in.input && in.parts && in.kerf && calls.move && calls.turn && calls.fits && calls.place;
}

} // namespace

TGapFillInput MakeGapFillInput(const TEngineInput& input, const PartsContoursList& parts,
                               const PartsContoursList& kerf, double sheetWidth, double sheetHeight,
                               const std::function<bool(int part)>& counted,
                               const std::function<bool(int part)>& onSheet,
                               const std::function<bool(int part)>& insideSheet)
{
    TGapFillInput in;
    in.input = &input;
    in.parts = &parts;
    in.kerf = &kerf;
    in.sheetWidth = sheetWidth;
    in.sheetHeight = sheetHeight;
    const int n = static_cast<int>(std::min({parts.size(), kerf.size(), static_cast<size_t>(MAX_PARTS)}));
    for (int i = 0; i < n; ++i) {
        if (!input.TakesPart(i) || !counted(i))
            continue;
        if (onSheet(i))
            in.onSheet.push_back(i);
        else if (!insideSheet(i))
            in.leftOff.push_back(i);
    }
    return in;
}

std::vector<int> FillFreeArea(const TGapFillInput& in, const TGapFillCalls& calls)
{
    if (!GapFillCallsComplete(in, calls))
        return {};
    return GapFillParts(GapFillBestOrder(in, calls));
}

std::vector<int> FillFreeAreaSlidingFirst(const TGapFillInput& in, const TGapFillCalls& calls)
{
    if (!GapFillCallsComplete(in, calls))
        return {};
    auto stopped = [&] { return calls.stop && calls.stop(); };
    if (!calls.unplace) {
        GapFillSlide(in, calls);
        return stopped() ? std::vector<int>{} : GapFillParts(GapFillBestOrder(in, calls));
    }
    std::vector<TGapFillPlaced> chosen = GapFillBestOrder(in, calls);
    if (stopped() || chosen.size() == in.leftOff.size())
        return GapFillParts(chosen);
    const double kept = GapFillPlacedMaterial(*in.parts, chosen);
    GapFillUndo(*in.parts, calls, chosen);
    const std::vector<TGapFillSlid> slid = GapFillSlide(in, calls);
    std::vector<TGapFillPlaced> other;
    if (!slid.empty() && !stopped())
        other = GapFillBestOrder(in, calls);
    if (!slid.empty() && (GapFillPlacedMaterial(*in.parts, other) > kept * (1.0 + 1e-9) || stopped())) {
        // Another round while one places more: the parts placed join the sheet and slide too.
        std::vector<int> out = GapFillParts(other);
        TGapFillInput next = in;
        std::vector<TGapFillPlaced> last = std::move(other);
        for (int round = 1; round < kGapFillSlideRounds && !stopped(); ++round) {
            for (const TGapFillPlaced& r : last) {
                next.onSheet.push_back(r.part);
                next.leftOff.erase(std::remove(next.leftOff.begin(), next.leftOff.end(), r.part), next.leftOff.end());
            }
            if (next.leftOff.empty())
                break;
            const std::vector<TGapFillSlid> again = GapFillSlide(next, calls);
            if (again.empty() || stopped())
                break;
            last = GapFillBestOrder(next, calls);
            if (last.empty() && !stopped()) {
                for (auto r = again.rbegin(); r != again.rend(); ++r)
                    calls.move(r->part, -r->dx, -r->dy);
                break;
            }
            for (const TGapFillPlaced& r : last)
                out.push_back(r.part);
        }
        return out;
    }
    // The slides gained nothing: the parts go back where they lay, and the first fill's
    // parts where it put them (found afresh should one no longer fit).
    GapFillUndo(*in.parts, calls, other);
    for (auto r = slid.rbegin(); r != slid.rend(); ++r)
        calls.move(r->part, -r->dx, -r->dy);
    if (GapFillReplay(in, calls, chosen))
        return GapFillParts(chosen);
    return GapFillParts(GapFillBestOrder(in, calls));
}

double GapFillMaterialOf(const PartsContoursList& parts, const std::vector<int>& list)
{
    double a = 0.0;
    for (int p : list)
        if (PartSlotInRange(parts, p) && OuterContour(parts, p))
            a += GapFillMaterial(parts, p);
    return a;
}

std::vector<std::vector<int>> GapFillFreshOrders(const TGapFillInput& in)
{
    const PartsContoursList& parts = *in.parts;
    const PartsContoursList& kerf = *in.kerf;
    std::vector<std::vector<int>> orders;
    orders.push_back(GapFillOrderBy(in, [&](int p) { return GapFillMaterial(parts, p); }));
    orders.push_back(GapFillBoxOrder(in, false));
    orders.push_back(GapFillOrderBy(in, [&](int p) {
        const TRectPoints b = GapFillBox(kerf, p);
        return std::max(RectWidth(b), RectHeight(b));
    }));
    // An order already in the list is run once.
    std::vector<std::vector<int>> distinct;
    for (auto& o : orders)
        if (std::find(distinct.begin(), distinct.end(), o) == distinct.end())
            distinct.push_back(std::move(o));
    return distinct;
}

std::vector<int> FillEmptySheet(const TGapFillInput& in, const TGapFillCalls& calls, double toBeat,
                                const TGapFillSearch& search)
{
    if (!GapFillCallsComplete(in, calls) || !calls.unplace || !in.onSheet.empty())
        return {};
    auto stopped = [&] { return calls.stop && calls.stop(); };
    const long budget = search.testBudget * kGapFillFreshTestCost;
    long used = 0;
    // The best pass (its placements, material, order and scan), and the order the changes
    // start from: the last one that put at least as much material on the sheet as the best.
    std::vector<TGapFillPlaced> best;
    std::vector<int> bestOrder;
    TGapFillScan bestScan;
    double bestMaterial = -1.0;
    std::vector<int> current;
    TGapFillScan currentScan;
    // One pass in this order and scan, taken back; answers its material.
    auto tryPass = [&](const std::vector<int>& order, TGapFillScan scan) {
        std::vector<TGapFillPlaced> placed = GapFillPass(in, calls, order, scan, &used);
        const double m = GapFillPlacedMaterial(*in.parts, placed);
        GapFillUndo(*in.parts, calls, placed);
        if (!stopped() && m >= bestMaterial) {
            if (m > bestMaterial) {
                best = std::move(placed);
                bestOrder = order;
                bestScan = scan;
            }
            bestMaterial = std::max(bestMaterial, m);
            current = order;
            currentScan = scan;
        }
        return m;
    };
    const TGapFillScan scans[] = {{false, true, false, true}, {true, true, false, true}, {true, true, true, true}};
    for (const std::vector<int>& order : GapFillFreshOrders(in))
        for (int k = 0; k < 3; ++k)
            if ((search.scan < 0 || search.scan % 3 == k) && !stopped() && (used < budget || current.empty()))
                tryPass(order, scans[k]);
    // Then the order changed, one part moved to another place in it at a time, while the
    // budget lasts: a change that puts no less material on the sheet is the next start, and
    // staleLimit changes in a row that gain nothing end the search.
    int stale = 0;
    if (search.random)
        while (!stopped() && used < budget && current.size() > 1 && stale < search.staleLimit) {
            const int n = static_cast<int>(current.size());
            const int from = search.random(n);
            int to = search.random(n - 1);
            if (to >= from)
                ++to;
            std::vector<int> order = current;
            const int p = order[static_cast<size_t>(from)];
            order.erase(order.begin() + from);
            order.insert(order.begin() + to, p);
            const double had = bestMaterial;
            tryPass(order, currentScan);
            stale = bestMaterial > had ? 0 : stale + 1;
        }
    if (!(bestMaterial > toBeat * (1.0 + 1e-9)) || stopped())
        return {};
    // The best pass's placements again, each tested where the pass put it; where one no
    // longer fits there (the moves there and back round differently: parts that touched may
    // now cross by a rounding), the best pass runs again.
    if (GapFillReplay(in, calls, best))
        return GapFillParts(best);
    std::vector<TGapFillPlaced> again = GapFillPass(in, calls, bestOrder, bestScan, &used);
    if (GapFillPlacedMaterial(*in.parts, again) > toBeat * (1.0 + 1e-9) && !stopped())
        return GapFillParts(again);
    GapFillUndo(*in.parts, calls, again);
    return {};
}
