#pragma once
// Internal to the profile layout kerf routines: bounded access to the contour role tables
// (a part index beyond MAX_PARTS or a contour index beyond MAX_CONTOURS has no flag and
// takes none), the part states they test, and the fuzzy coordinate equality they use.
#include "model/GeometryTypes.h"
#include "model/NestingSession.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>

namespace profilekerf {

inline bool InTable(int p, int k) { return p >= 0 && p < MAX_PARTS && k >= 0 && k < MAX_CONTOURS; }

inline bool Flag(const ContourFlagTable& t, int p, int k)
{
    return InTable(p, k) && t[static_cast<size_t>(p)][static_cast<size_t>(k)];
}

inline void SetFlag(ContourFlagTable& t, int p, int k, bool value = true)
{
    if (InTable(p, k))
        t[static_cast<size_t>(p)][static_cast<size_t>(k)] = value;
}

// Part p is on the sheet and not deleted (a part beyond the per-part tables is neither).
inline bool OnSheet(const TNestingSession& s, int p)
{
    if (p < 0 || p >= MAX_PARTS || static_cast<size_t>(p) >= s.partsContoursList.size())
        return false;
    if (s.outOfSheetPatternIndex[static_cast<size_t>(p)])
        return false;
    return static_cast<size_t>(p) >= s.deletedPatternIndex.size() || s.deletedPatternIndex[static_cast<size_t>(p)] == -1;
}

// Two coordinates are the same when they differ by at most max(min(|a|, |b|)·1e-12, 1e-12).
inline bool SameCoordinate(double a, double b)
{
    return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * tol::DuplicateRel, tol::DuplicateAbs);
}

inline bool SamePoint(const TTocka& a, const TTocka& b) { return SameCoordinate(a.X, b.X) && SameCoordinate(a.Y, b.Y); }

} // namespace profilekerf
