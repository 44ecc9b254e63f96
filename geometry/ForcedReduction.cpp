/*
 * Thins the contours of one part by dropping points on nearly straight stretches and, in large
 * holes, by a looser angle test. Points are read from a deep copy, collected in a kept list and
 * put back into L as new contours, while R and the session's counters record the work. Only mode 1
 * thins; other nonzero modes just store the density factor.
 */
#include "geometry/ForcedReduction.h"

#include "geometry/BoundingRect.h"
#include "geometry/PointList.h"
#include "geometry/Primitives.h"
#include "platform/MessageReporter.h"

#include <cmath>
#include <cstdlib>
#include <exception>

namespace {
constexpr int KeepIntervalBase = 9;
constexpr double StraightAngleLow = 170.0;
constexpr double StraightAngleHigh = 190.0;
constexpr double RunLength = 15.0;
constexpr double HoleMeasureLimit = 5000.0;
// Applies at both ends, so a contour of up to 20 points loses none: with n = 19, j < 10 or j > 9
// covers every j.
constexpr int EndMargin = 10;
constexpr int UntouchedOuterCount = 9;

// Comparisons in which a value that is not a number counts as true.
bool Less(double a, double b) { return !(a >= b); }
bool Greater(double a, double b) { return !(a <= b); }

// Rounding to the nearest whole number, halves to even.
double RoundEven(double v) { return std::nearbyint(v); }

// The 0.0 for the outline, or for a contour without a rectangle, keeps the hole-size alternative
// of the candidate test switched off.
double HoleMeasure(const TNestingSession& session, int part, int contour)
{
    if (contour == 0)
        return 0.0;
    TRectPoints r;
    if (!nadjiSubItemRect(session, part, contour, r))
        return 0.0;
    const double w = std::abs(RoundEven(std::abs(r.BottomRight.X) - std::abs(r.BottomLeft.X)));
    const double h = std::abs(RoundEven(std::abs(r.TopRight.Y) - std::abs(r.BottomRight.Y)));
    return w * h;
}
} // namespace

void ForcedReducePolygonPoints(TNestingSession& session, PartsContoursList& L, TreducedPatternsIndex& R,
                               int i, double F, int M, uint8_t mode)
{
    if (L.empty() || i < 0 || i >= MAX_PARTS || mode == 0)
        return;
    const TContour* outer = ContourAt(L, i, 0);
    if (!outer)
        return;
    // The working copy: the points are read from it while the set's lists are replaced.
    const TPartContours& source = L[static_cast<size_t>(i)];
    TPartContours C(source.size());
    for (size_t k = 0; k < source.size(); ++k)
        if (source[k])
            C[k] = std::make_shared<TContour>(*source[k]);

    // The factor is 1, so D equals M. M = 12 keeps about every 12th candidate on the outline and,
    // through D / 4, every 3rd in a hole; an interval of 0 or 1 keeps them all.
    const int D = std::abs(KeepIntervalBase - 10) * M;
    session.POINTS_DENSITY_FACTOR = D;
    if (mode != 1)
        return;
    try {
        const auto ui = static_cast<size_t>(i);
        if (ui < session.deletedPatternIndex.size() && session.deletedPatternIndex[ui] != -1)
            return;
        // Leaves the whole part alone, holes included, and R unmarked.
        if (C[0]->Count() < 3 || C[0]->Count() == UntouchedOuterCount)
            return;
        for (size_t c = 0; c < C.size(); ++c) {
            if (!C[c] || C[c]->Count() < 3)
                continue;
            const TContour& P = *C[c];
            const int n = P.Count() - 1;
            const int interval = c == 0 ? D : D / 4;
            const double H = HoleMeasure(session, i, static_cast<int>(c));
            int k = 0;
            double acc = 0.0;
            TockePatternsLayouts kept;
            // Room for the n points of the loop, P[n] and a closing point.
            kept.reserve(static_cast<size_t>(n) + 2);
            for (int j = 0; j < n; ++j) {
                const double seg = UdaljenostDvajuTocaka(P[j].X, P[j].Y, P[j + 1].X, P[j + 1].Y);
                // The two end points are kept whatever the test says; they count as straight.
                const double a = (j > 0 && j < n - 1)
                                     ? TriangleAngleCalculation(P[j - 1].X, P[j - 1].Y, P[j].X, P[j].Y, P[j + 1].X,
                                                                P[j + 1].Y)
                                     : 180.0;
                // acc sums the segments of candidates since the last non-candidate. With segments
                // of 4 it reaches 16 after four points, so on the outline the fifth is no
                // candidate and is kept, which bounds how long a run can be thinned.
                const bool candidate = (Less(RoundEven(seg), F) && Less(acc, RunLength) && Greater(a, StraightAngleLow))
                                       || (Less(a, StraightAngleHigh) && Greater(H, HoleMeasureLimit));
                if (candidate) {
                    if (j < EndMargin || j > n - EndMargin || k >= interval) {
                        kept.push_back(P[j]);
                        // The increment below makes k 1 at once. With interval 3 the next two
                        // candidates are dropped and the third is kept.
                        k = 0;
                    }
                    acc += seg;
                    ++k;
                } else {
                    kept.push_back(P[j]);
                    acc = 0.0;
                }
            }
            kept.push_back(P[n]);
            const TTocka& last = kept.back();
            // Compared in whole numbers, so ends at 0.2 and 0.4 count as closed and get no extra
            // point.
            if (RoundEven(last.X) != RoundEven(P[0].X) || RoundEven(last.Y) != RoundEven(P[0].Y))
                kept.push_back(P[0]);
            auto thinned = NewContour();
            CopyArrayToList(*thinned, kept);
            // Replaces the pointer instead of editing the list, so other holders of the old
            // contour still see all its points.
            L[ui][c] = thinned;
            session.allItemsPointsCountREDUCE_NO_LIMIT += static_cast<int32_t>(kept.size());
        }
        R[ui] = static_cast<int16_t>(i);
    } catch (const std::exception&) {
        // Contours replaced before the failure stay thinned, but R is not set for the part.
        if (session.reporter)
            session.reporter->Message("RPLPoints Error #410-2153");
    }
}
