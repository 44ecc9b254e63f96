/*
 * Samples the straight run between two parts of the cutting order into points and turns those
 * points, the head and the part outline into vertex lists. All state lives in the session: a step
 * empties tockePutanjeStroja and chooses the part, MakeCutPreviewTravelPath refills it and resets
 * currTockaStrojaIndex, and AdvanceCutPreviewHead moves that index until it meets an end entry.
 * The same points also collect in cutPathPoints, which outlives single travels until the order
 * wraps round. Sheet Y is negated wherever a vertex is written.
 */
#include "canvas/CuttingPreview.h"

#include "geometry/Primitives.h"
#include "model/NestingSession.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <cmath>

namespace {

// Half-length of the probe lines that cut the travel into samples and of the arms of the head's
// cross-hair.
constexpr double kCutLineReach = 20000.0;
constexpr TDrawColour kPartBeingCut{0.9, 0.9, 0.2};
constexpr TDrawColour kPartBeingCutOverlapping{0.2, 0.9, 0.3};
constexpr TDrawColour kHead{0.9, 0.9, 0.9};
constexpr TDrawColour kPath{0.9, 0.5, 0.9};

bool StartPoint(const TNestingSession& s, int part, TTocka& out)
{
    const TContour* c = ContourAt(s.partsContoursList, part, 0);
    if (!c || c->Count() == 0) return false;
    out = TTocka{(*c)[0].X, (*c)[0].Y};
    return true;
}

// Untouched buffer entries are (0, 0), so they end the travel; a point with one positive
// coordinate does not.
bool EndsTravel(const TTocka& t) { return t.X <= 0.0 && t.Y <= 0.0; }

} // namespace

int MakeCutPreviewTravelPath(TNestingSession& s, int p)
{
    // Every test that can return -1 runs before the first write, so a refused call leaves the
    // buffers and the head's index as they were. At position 0 the target comes from the order
    // itself and p is not used.
    if (s.orderIndex < 0 || s.cuttOrderIndex.empty()) return -1;
    TTocka a{0.0, 0.0}, b;
    if (s.orderIndex == 0) {
        if (!StartPoint(s, s.cuttOrderIndex[0], b)) return -1;
    } else {
        if (static_cast<size_t>(s.orderIndex - 1) >= s.cuttOrderIndex.size()) return -1;
        if (!StartPoint(s, s.cuttOrderIndex[static_cast<size_t>(s.orderIndex - 1)], a) || !StartPoint(s, p, b))
            return -1;
    }
    // The travel is zero-filled only when it is empty. It must therefore be cleared before each
    // new travel, as both step functions do; otherwise the tail of a longer earlier travel would
    // follow a shorter new one and the head would run on into it.
    if (s.tockePutanjeStroja.empty()) s.tockePutanjeStroja.assign(kCutTravelPoints, TTocka{});
    if (s.cutPathPoints.empty()) s.cutPathPoints.assign(kCutPathPoints, TTocka{});

    // Vertical probe lines cannot sample a vertical travel, so it is cut by horizontal ones
    // instead.
    const bool alongX = a.X != b.X;
    const double d = alongX ? std::fabs(b.X - a.X) : std::fabs(b.Y - a.Y);
    const double dir = (alongX ? b.X >= a.X : b.Y >= a.Y) ? 1.0 : -1.0;
    const double origin = alongX ? a.X : a.Y;
    // Long travels get about 100 steps: d = 1000 gives g = 10 and 101 points. For d = 250, 2.5
    // rounds to 2 and is raised to 3, so the samples run 0, 3 ... 249 and the last one lies just
    // short of B.
    double g = std::nearbyint(d / 100.0);
    if (g <= 2.0) g = 3.0;
    const double last = std::nearbyint(d);

    int k = 0;
    for (double j = 0.0; j <= last; j += g) {
        const double c = origin + j * dir;
        const TTocka point = alongX ? LineIntersectionPoint(a, b, TTocka{c, -kCutLineReach}, TTocka{c, kCutLineReach})
                                    : LineIntersectionPoint(a, b, TTocka{a.X - kCutLineReach, c},
                                                            TTocka{a.X + kCutLineReach, c});
        // Doubling relies on a non-empty buffer, which the two assigns above ensure. Entries added
        // by resize are zero again and so still end the travel.
        if (static_cast<size_t>(k) >= s.tockePutanjeStroja.size()) s.tockePutanjeStroja.resize(s.tockePutanjeStroja.size() * 2);
        s.tockePutanjeStroja[static_cast<size_t>(k++)] = point;
        if (static_cast<size_t>(s.cutPointCounter) >= s.cutPathPoints.size())
            s.cutPathPoints.resize(s.cutPathPoints.size() * 2);
        s.cutPathPoints[static_cast<size_t>(s.cutPointCounter++)] = point;
    }
    s.currTockaStrojaIndex = 0;
    return k;
}

bool CutPreviewHeadMoving(const TNestingSession& s)
{
    const int i = s.currTockaStrojaIndex;
    return i >= 0 && static_cast<size_t>(i) < s.tockePutanjeStroja.size() &&
           !EndsTravel(s.tockePutanjeStroja[static_cast<size_t>(i)]);
}

void BuildCutPreviewHead(const TNestingSession& s, TDrawList& out)
{
    if (!CutPreviewHeadMoving(s)) return;
    const TTocka& t = s.tockePutanjeStroja[static_cast<size_t>(s.currTockaStrojaIndex)];
    out.Begin(TPrimitive::Lines, kHead, 1.0);
    out.Vertex(t.X - kCutLineReach, -t.Y);
    out.Vertex(t.X + kCutLineReach, -t.Y);
    out.Vertex(t.X, -t.Y - kCutLineReach);
    out.Vertex(t.X, kCutLineReach - t.Y);
}

bool AdvanceCutPreviewHead(TNestingSession& s, int speed)
{
    // The index may jump past the last point, since any zero entry or the end of the buffer stops
    // the head. With 101 points at speed 1 it goes 0, 3 ... 99 and stops at 102, on the 34th tick.
    if (CutPreviewHeadMoving(s)) s.currTockaStrojaIndex += 3 * speed;
    return CutPreviewHeadMoving(s);
}

void BuildCutPreviewPart(TNestingSession& s, int p, double w, TDrawList& out)
{
    const TContour* c = ContourAt(s.partsContoursList, p, 0);
    // These tests also guard the overlap flags and cutOrderCuttedParts, which are indexed below
    // without checks of their own.
    if (!c || !ValidPartIndex(p) || static_cast<size_t>(p) >= s.deletedPatternIndex.size() ||
        s.deletedPatternIndex[static_cast<size_t>(p)] >= 0)
        return;
    const bool overlapping = s.overlapedPatternIndex[static_cast<size_t>(p)] || s.overlapedSheetPatternIndex[static_cast<size_t>(p)];
    out.Begin(TPrimitive::LineStrip, overlapping ? kPartBeingCutOverlapping : kPartBeingCut, w);
    for (const auto& pt : *c) out.Vertex(pt.X, -pt.Y);
    if (c->Count() >= 2) out.Vertex((*c)[0].X, -(*c)[0].Y);
    out.EndAtLeast(1);
    s.cutOrderCuttedParts[static_cast<size_t>(p)] = true;
}

void BuildCutPreviewPath(const TNestingSession& s, TDrawList& out)
{
    out.Begin(TPrimitive::LineStrip, kPath, 1.0);
    // The buffer is larger than its used part, so the counter sets the limit; a negative counter
    // is raised to 0 before the unsigned cast.
    const size_t used = std::min(s.cutPathPoints.size(), static_cast<size_t>(std::max(0, s.cutPointCounter)));
    for (size_t i = 0; i < used; ++i) {
        const TTocka& t = s.cutPathPoints[i];
        // A skipped entry does not break the strip: its neighbours are joined directly.
        if (t.X <= 0.0 || t.Y <= 0.0) continue;
        out.Vertex(t.X, -t.Y);
    }
    out.EndAtLeast(1);
}

void CutPreviewStepBack(TNestingSession& s)
{
    // Only the travel is dropped; the accumulated path and the parts already marked as cut stay.
    s.tockePutanjeStroja.clear();
    if (s.cuttOrderIndex.empty()) return;
    s.orderIndex -= 1;
    if (s.orderIndex < 0) s.orderIndex = 1;
    const int n = static_cast<int>(s.cuttOrderIndex.size());
    if (s.orderIndex >= n) s.orderIndex = n - 1;
    s.currCutOrderIndex = s.cuttOrderIndex[static_cast<size_t>(s.orderIndex)];
}

void CutPreviewStepNext(TNestingSession& s)
{
    s.tockePutanjeStroja.clear();
    if (s.cuttOrderIndex.empty()) return;
    s.startCut = true;
    s.cuttingPreviewDirection = true;
    s.orderIndex += 1;
    // With three parts, position 2 advances to 3 and wraps to 0. The path and its counter must be
    // reset together, because the counter is the index at which the next point is written.
    if (s.orderIndex < 0 || static_cast<size_t>(s.orderIndex) >= s.cuttOrderIndex.size()) {
        s.orderIndex = 0;
        s.cutPathPoints.clear();
        s.cutPointCounter = 0;
        s.cutOrderCuttedParts.fill(false);
    }
    s.currCutOrderIndex = s.cuttOrderIndex[static_cast<size_t>(s.orderIndex)];
    s.CurrFunction = "Select";
}

bool CutPreviewDrawable(const TNestingSession& s)
{
    return TrimSpaces(s.CurrFunction) != "Zoom" && s.cuttingPreview && (s.loadingItemsDraw == 2 || s.loadingItemsDraw == 3) &&
           !s.cuttOrderIndex.empty() && s.currCutOrderIndex > -1;
}
