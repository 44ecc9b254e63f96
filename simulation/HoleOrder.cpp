// The hole cutting order of a part: the walk reset and the order in which holes, inner
// contours and markings are cut, for profiles with cut groups, for tubes and pipes by bands.
#include "simulation/SimulationFrameCore.h"

#include <algorithm>
#include <cmath>

namespace simulation {

using toolpaths::TToolpathsArray;

// A range test on the enum values, so it depends on the hole, inner contour and marking kinds
// staying together between toBO_U and toMARKER_O.
bool IsHoleKind(TToolpathOrderSHAPED kind)
{
    const int k = static_cast<int>(kind);
    return k >= static_cast<int>(TToolpathOrderSHAPED::toBO_U) && k <= static_cast<int>(TToolpathOrderSHAPED::toMARKER_O);
}

// 0 stands for U, 1 for V and 2 for O. Kinds that are no holes also give 0, so callers filter them
// out first.
int HoleFaceIndex(TToolpathOrderSHAPED kind)
{
    switch (kind) {
    case TToolpathOrderSHAPED::toBO_V:
    case TToolpathOrderSHAPED::toIK_V:
    case TToolpathOrderSHAPED::toMARKER_V: return 1;
    case TToolpathOrderSHAPED::toBO_O:
    case TToolpathOrderSHAPED::toIK_O:
    case TToolpathOrderSHAPED::toMARKER_O: return 2;
    default: return 0;
    }
}

// The middle of the Z extent, not the mean of the points: Z values 10, 12 and 30 give 20. A path
// without points gives 0.
double ToolpathCenterZ(const TToolpathsArray& path)
{
    if (!path.toolpathsPoints || path.toolpathsPoints->empty())
        return 0.0;
    double lo = path.toolpathsPoints->front().Z, hi = lo;
    for (const TPoint3D& p : *path.toolpathsPoints) {
        lo = std::min(lo, p.Z);
        hi = std::max(hi, p.Z);
    }
    return (lo + hi) / 2.0;
}

int ToolpathFirstFaceID(const TToolpathsArray& path)
{
    if (!path.toolpathsPoints || path.toolpathsPoints->empty())
        return -1;
    return path.toolpathsPoints->front().pointFaceID;
}

namespace {

// Tests upper bounds only, so it needs a kind that is already known to be a hole, and the enum
// order BO, IK, MARKER.
const char* HoleTypeOf(TToolpathOrderSHAPED kind)
{
    const int k = static_cast<int>(kind);
    if (k <= static_cast<int>(TToolpathOrderSHAPED::toBO_O))
        return "BO";
    if (k <= static_cast<int>(TToolpathOrderSHAPED::toIK_O))
        return "IK";
    return "MARKER";
}

// The exchange sort both variants use: entries i < k swap when before(k, i) holds; equal
// keys never swap, so their order stays.
template <class T, class Before>
void ExchangeSort(std::vector<T>& v, Before before)
{
    // The loop tests i + 1 < n because n is unsigned and n - 1 would wrap round for an empty list.
    const size_t n = v.size();
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t k = i + 1; k < n; ++k)
            if (before(v[k], v[i]))
                std::swap(v[i], v[k]);
}

} // namespace

// Both ordering methods call this before they check the part index, so with an index out of range
// the walk is still reset and the hole list stays empty.
void TSimulationFrameCore::ResetWalkState()
{
    FTorchMotionFinishead_V = FTorchMotionFinishead_U = FTorchMotionFinishead_O = false;
    FTorchMotionFinishead_All = false;
    FInitialWebCutFinished = FFinalWebCutFinished = false;
    FInitialCutFinished_U = FFinalCutFinished_U = false;
    FInitialCutFinished_O = FFinalCutFinished_O = false;
    FAllHolesCutFinished = false;
    gcodeSubIndex = 0;
    gCodePointIndex = 0;
    FToolPathCurrPoint = -1;
    FCurrHoleIndex_All = 0;
    FSortedHoles_All.clear();
}

void TSimulationFrameCore::ResetAndHolesOrder_I_U_Profiles(double GroupLongAxisRange)
{
    // An empty collection leaves the walk state and the previous hole list untouched.
    if (FToolpathsCollection.empty())
        return;
    ResetWalkState();
    if (FCurPartIndex < 0 || static_cast<size_t>(FCurPartIndex) >= FToolpathsCollection.size())
        return;
    TToolpaths& part = FToolpathsCollection[static_cast<size_t>(FCurPartIndex)];
    // Clears old numbers first, so paths that get no place in the order end with group 0.
    for (TToolpathsArray& t : part)
        t.cutGroupNo = 0;

    std::vector<THoleInfo> entries;
    for (size_t j = 0; j < part.size(); ++j) {
        const TToolpathsArray& t = part[j];
        if (!IsHoleKind(t.toolpathOrderSHAPED) || !t.visualToolpathsPoints || t.visualToolpathsPoints->empty())
            continue;
        THoleInfo h;
        h.Section = t.toolpathOrderSHAPED;
        h.SubItemIndex = static_cast<int>(j);
        h.FirstPointZ = t.visualToolpathsPoints->front().Z;
        h.HoleType = HoleTypeOf(t.toolpathOrderSHAPED);
        entries.push_back(std::move(h));
    }
    // Highest Z first. A NaN makes the test true both ways, which std::sort does not allow; the
    // exchange sort has fixed loop bounds and ends regardless.
    ExchangeSort(entries, [](const THoleInfo& k, const THoleInfo& i) {
        return k.FirstPointZ > i.FirstPointZ || std::isnan(k.FirstPointZ) || std::isnan(i.FirstPointZ);
    });

    std::vector<THoleInfo> result;
    result.reserve(entries.size());
    size_t r = 0;
    int g = 0, n = 1;
    // Even windows go U, V, O and odd ones O, V, U, so a window that ends on O can be followed by
    // one that starts on O.
    static constexpr int faceOrder[2][3] = {{0, 1, 2}, {2, 1, 0}};
    while (r < entries.size()) {
        // The window is measured from its first entry, not from neighbour to neighbour: with a
        // range of 50, Z values 500, 460 and 420 give one window of 500 and 460, and 420 opens the
        // next.
        const double t = entries[r].FirstPointZ;
        size_t end = r + 1;
        while (end < entries.size()) {
            const double d = t - entries[end].FirstPointZ;
            if (!(d > GroupLongAxisRange)) // a comparison with no number counts as inside
                ++end;
            else
                break;
        }
        for (const int face : faceOrder[g % 2]) {
            bool any = false;
            for (size_t e = r; e < end; ++e)
                if (HoleFaceIndex(entries[e].Section) == face) {
                    THoleInfo h = entries[e];
                    h.GroupNo = n;
                    result.push_back(std::move(h));
                    any = true;
                }
            // A face without holes uses up no number, so groups count 1, 2, 3 without gaps, up to
            // three per window.
            if (any)
                ++n;
        }
        ++g;
        r = end;
    }
    FSortedHoles_All = std::move(result);
    // SubItemIndex is the position in part, which has not been reordered, so it still finds the
    // path.
    for (const THoleInfo& h : FSortedHoles_All)
        part[static_cast<size_t>(h.SubItemIndex)].cutGroupNo = h.GroupNo;
}

void TSimulationFrameCore::ResetAndHolesOrder_RectTube(double GroupLongAxisRange)
{
    if (FToolpathsCollection.empty())
        return;
    ResetWalkState();
    if (FCurPartIndex < 0 || static_cast<size_t>(FCurPartIndex) >= FToolpathsCollection.size())
        return;
    const TToolpaths& part = FToolpathsCollection[static_cast<size_t>(FCurPartIndex)];
    const double range = (GroupLongAxisRange < 0.0 || std::isnan(GroupLongAxisRange)) ? 0.0 : GroupLongAxisRange;

    // The first initial cut with points gives the Z that distances are measured from; without one,
    // bands start at the lowest centre.
    bool hasRef = false;
    double ref = 0.0;
    for (const TToolpathsArray& t : part)
        if (t.toolpathOrderSHAPED == TToolpathOrderSHAPED::toInitial_V && t.toolpathsPoints
            && !t.toolpathsPoints->empty()) {
            hasRef = true;
            ref = ToolpathCenterZ(t);
            break;
        }

    struct TEntry {
        THoleInfo info;
        int FaceID = -1;
        double CenterZ = 0.0;
        double key = 0.0;
    };
    std::vector<TEntry> entries;
    for (size_t j = 0; j < part.size(); ++j) {
        const TToolpathsArray& t = part[j];
        const auto k = t.toolpathOrderSHAPED;
        // Tube holes are taken from the _U kinds only; their side is told by FaceID instead.
        if (k != TToolpathOrderSHAPED::toBO_U && k != TToolpathOrderSHAPED::toIK_U && k != TToolpathOrderSHAPED::toMARKER_U)
            continue;
        if (!t.toolpathsPoints || t.toolpathsPoints->empty())
            continue;
        TEntry e;
        e.info.Section = k;
        e.info.SubItemIndex = static_cast<int>(j);
        // Despite its name, FirstPointZ holds the centre here, unlike in the profile order.
        e.CenterZ = e.info.FirstPointZ = ToolpathCenterZ(t);
        e.FaceID = ToolpathFirstFaceID(t);
        e.info.HoleType = HoleTypeOf(k);
        e.key = hasRef ? std::fabs(e.CenterZ - ref) : e.CenterZ;
        entries.push_back(std::move(e));
    }
    ExchangeSort(entries, [](const TEntry& k, const TEntry& i) {
        return k.key < i.key || std::isnan(k.key) || std::isnan(i.key);
    });

    const size_t count = entries.size();
    // Ascending after the sort in both cases, which lets the scan below stop at the first value
    // past the band.
    const auto band = [&](size_t s) { return hasRef ? entries[s].key : entries[s].CenterZ - entries[0].CenterZ; };
    std::vector<bool> taken(count, false);
    size_t remaining = count;
    std::vector<THoleInfo> result;
    // Each pass takes the first open entry and the others on its face in the same band. With a
    // range of 100, keys 20, 40, 90 and 130 on faces 1, 2, 1 and 1 are cut as 20, 90, 40, 130.
    while (remaining > 0) {
        size_t p = 0;
        while (p < count && taken[p])
            ++p;
        if (p == count)
            break;
        const int f = entries[p].FaceID;
        double lo, hi;
        if (range > 0.0) {
            // Bands lie on a fixed grid, lower end included and upper end not: with a range of
            // 100, 95 and 105 fall into different bands.
            const double h = std::max(0.0, std::trunc(band(p) / range));
            lo = h * range;
            hi = lo + range;
        } else {
            // With no range, only entries of exactly equal value on the same face go together.
            lo = hi = band(p);
        }
        for (size_t s = p; s < count; ++s) {
            if (taken[s])
                continue;
            const double v = band(s);
            if (v < lo)
                continue;
            if (range > 0.0 ? v >= hi : v > hi)
                break;
            if (entries[s].FaceID == f) {
                result.push_back(entries[s].info);
                taken[s] = true;
                --remaining;
            }
        }
        // An entry whose band value is no number is never taken by the scan above: take it
        // alone so the loop ends.
        if (!taken[p]) {
            // Rounding in h * range can also put lo just above the entry's own value, so that the
            // scan skips it; taking it here lets each pass use up at least one entry.
            result.push_back(entries[p].info);
            taken[p] = true;
            --remaining;
        }
    }
    FSortedHoles_All = std::move(result);
}

} // namespace simulation
