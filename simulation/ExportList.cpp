// The export list of I, U and L profile layouts: the walk in export mode over every part,
// the cleaning of the recording area, the hole reversal, the thinning, and the face-order
// sorts the export command applies per part.
#include "simulation/SimulationFrameCore.h"

#include "geometry/Tolerances.h"
#include "toolpaths/RangeHelpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace simulation {

using toolpaths::TToolpathsArray;

namespace {

// How far beyond the bar the pieces span a torch position may lie (lead-ins, the torch's
// reach round the ends) before the export list is taken for broken.
constexpr double kExportBarMargin = 1000.0;


bool SameText(const std::string& a, const char* b)
{
    const size_t n = std::char_traits<char>::length(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool IsMarkerKind(TToolpathOrderSHAPED k)
{
    return k == TToolpathOrderSHAPED::toMARKER_U || k == TToolpathOrderSHAPED::toMARKER_V
           || k == TToolpathOrderSHAPED::toMARKER_O;
}

double Angle360(double a)
{
    double r = std::fmod(a, 360.0);
    if (r < 0.0)
        r += 360.0;
    return r;
}

// The stages of a part in cutting order.
enum StageId { Ui, Vi, Oi, Holes, Vf, Uf, Of };

struct TStageOrder {
    StageId stages[7];
    int count;
};

TStageOrder StageOrderOf(bool typeI, bool lMode, bool odd)
{
    if (lMode)
        return {{Oi, Vi, Holes, Vf, Of}, 5};
    if (typeI)
        return odd ? TStageOrder{{Vi, Ui, Oi, Holes, Vf, Of, Uf}, 7} : TStageOrder{{Vi, Oi, Ui, Holes, Vf, Uf, Of}, 7};
    return odd ? TStageOrder{{Ui, Vi, Oi, Holes, Of, Vf, Uf}, 7} : TStageOrder{{Oi, Vi, Ui, Holes, Uf, Vf, Of}, 7};
}

} // namespace

namespace {

// The distance of q from the chord a-b in torch X, Y, Z and the angle weighted as the
// thinning's distance weighs it (0.05 per square degree).
double ThinningChordDistance(const TGCodePointInfo& q, const TGCodePointInfo& a, const TGCodePointInfo& b)
{
    constexpr double w = 0.22360679774997896; // sqrt(0.05)
    const double d[4] = {b.currTorchX - a.currTorchX, b.currTorchY - a.currTorchY, b.currTorchZ - a.currTorchZ,
                         w * (b.currAngle - a.currAngle)};
    const double e[4] = {q.currTorchX - a.currTorchX, q.currTorchY - a.currTorchY, q.currTorchZ - a.currTorchZ,
                         w * (q.currAngle - a.currAngle)};
    double dd = 0.0, de = 0.0;
    for (int k = 0; k < 4; ++k) {
        dd += d[k] * d[k];
        de += d[k] * e[k];
    }
    const double t = dd > 0.0 ? std::clamp(de / dd, 0.0, 1.0) : 0.0;
    double r = 0.0;
    for (int k = 0; k < 4; ++k)
        r += (e[k] - t * d[k]) * (e[k] - t * d[k]);
    const double dist = std::sqrt(r);
    return std::isnan(dist) ? 0.0 : dist;
}

// room of the candidate points (indices into Points, ascending) between the anchors `from`
// and `to`, chosen so that the course stays: the point farthest from the chord of its
// stretch first, as long as one lies more than tol::ExportThinStraight off it; then, on
// stretches that are straight, the middle candidate of the stretch with the most of them,
// which spreads the rest evenly. Returns the chosen indices in order.
std::vector<int> ShapeKeepingSubset(const TGCodePointInfoArray& Points, const std::vector<int>& candidates, int from,
                                    int to, size_t room)
{
    // Stretches between chosen points: [lo, hi) positions of the candidates inside.
    struct TStretch {
        size_t lo, hi;
        int left, right;    // the bounding indices into Points
        double deviation;   // of the farthest candidate, 0 when straight
        size_t farthest;    // its position
    };
    const auto measure = [&](size_t lo, size_t hi, int left, int right) {
        TStretch st{lo, hi, left, right, 0.0, lo};
        for (size_t k = lo; k < hi; ++k) {
            const double d = ThinningChordDistance(Points[static_cast<size_t>(candidates[k])],
                                                   Points[static_cast<size_t>(left)], Points[static_cast<size_t>(right)]);
            if (d > st.deviation) {
                st.deviation = d;
                st.farthest = k;
            }
        }
        if (!(st.deviation > tol::ExportThinStraight))
            st.deviation = 0.0;
        return st;
    };
    // Bent stretches by deviation, then straight ones by their number of candidates.
    const auto before = [](const TStretch& a, const TStretch& b) {
        if (a.deviation != b.deviation)
            return a.deviation < b.deviation;
        return a.hi - a.lo < b.hi - b.lo;
    };
    std::vector<TStretch> heap{measure(0, candidates.size(), from, to)};
    std::vector<char> chosen(candidates.size(), 0);
    for (size_t taken = 0; taken < room && !heap.empty();) {
        std::pop_heap(heap.begin(), heap.end(), before);
        const TStretch st = heap.back();
        heap.pop_back();
        if (st.hi <= st.lo)
            continue;
        const size_t k = st.deviation > 0.0 ? st.farthest : st.lo + (st.hi - st.lo) / 2;
        chosen[k] = 1;
        ++taken;
        const int at = candidates[k];
        for (const TStretch& part : {measure(st.lo, k, st.left, at), measure(k + 1, st.hi, at, st.right)})
            if (part.hi > part.lo) {
                heap.push_back(part);
                std::push_heap(heap.begin(), heap.end(), before);
            }
    }
    std::vector<int> out;
    out.reserve(room);
    for (size_t k = 0; k < candidates.size(); ++k)
        if (chosen[k])
            out.push_back(candidates[k]);
    return out;
}

} // namespace

// Thinning. Paths of initial and final cuts and markings, paths of MaxPoints points or fewer
// and a MaxPoints of 10 or less stay. Otherwise the first and last five points stay and the
// middle points are kept by distance (closed contours: 0.5 from the last kept point, weighted
// angle difference included) or also by a right angle or an angle change (other paths).
// When more points pass that test than MaxPoints allows, a subset of them is kept that holds
// the whole course of the path rather than the first ones: the points that bend it most
// (corners), then an even spread along its straight stretches; the result holds at most
// MaxPoints + 5 points.
void ReduceGCodeToolpathPoints_I_U_PROFILES(TGCodePointInfoArray& Points, int MaxPoints, const std::string& ToolpathType,
                                            TToolpathOrderSHAPED ExactType)
{
    if (SameText(ToolpathType, "Initial cut") || SameText(ToolpathType, "Final cut") || IsMarkerKind(ExactType))
        return;
    const int n = static_cast<int>(Points.size());
    if (n <= MaxPoints || MaxPoints <= 10)
        return;
    const bool closed = SameText(ToolpathType, "Closed contour cut");
    std::vector<int> middle;
    const TGCodePointInfo* last = &Points[4];
    for (int i = 5; i <= n - 6; ++i) {
        const TGCodePointInfo& p = Points[static_cast<size_t>(i)];
        const double dx = p.currTorchX - last->currTorchX, dy = p.currTorchY - last->currTorchY;
        const double dz = p.currTorchZ - last->currTorchZ, da = p.currAngle - last->currAngle;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz + 0.05 * da * da);
        bool keep;
        if (closed) {
            keep = !(d < 0.5);
        } else {
            const double a = Angle360(p.currAngle), la = Angle360(last->currAngle);
            const bool cardinal = std::fabs(a) <= 0.01 || std::fabs(a - 90.0) <= 0.01 || std::fabs(a - 180.0) <= 0.01
                                  || std::fabs(a - 270.0) <= 0.01 || std::fabs(a - 360.0) <= 0.01;
            keep = cardinal || !(std::fabs(a - la) <= 0.01) || !(d < 0.5);
        }
        if (keep) {
            middle.push_back(i);
            last = &p;
        }
    }
    const size_t room = static_cast<size_t>(MaxPoints - 5);
    TGCodePointInfoArray out;
    out.reserve(static_cast<size_t>(MaxPoints) + 5);
    for (int i = 0; i < 5; ++i)
        out.push_back(Points[static_cast<size_t>(i)]);
    if (middle.size() <= room) {
        for (const int i : middle)
            out.push_back(Points[static_cast<size_t>(i)]);
    } else {
        for (const int i : ShapeKeepingSubset(Points, middle, 4, n - 5, room))
            out.push_back(Points[static_cast<size_t>(i)]);
    }
    for (int i = n - 5; i < n; ++i)
        out.push_back(Points[static_cast<size_t>(i)]);
    Points = std::move(out);
}

void MirrorGCodeToolpathX(TGCodeToolpathType& path)
{
    if (path.Points.size() <= 1)
        return;
    double lo = path.Points.front().currTorchX, hi = lo;
    for (const TGCodePointInfo& p : path.Points) {
        lo = std::min(lo, p.currTorchX);
        hi = std::max(hi, p.currTorchX);
    }
    const double c = (lo + hi) / 2.0;
    for (TGCodePointInfo& p : path.Points) {
        p.currTorchX = 2 * c - p.currTorchX;
        p.currPointX = 2 * c - p.currPointX;
    }
}

void ReverseHoles_I_Profiles(TGCodeArray& list, const THoleCutDirections& f)
{
    for (TGCodeToolpathArray& part : list)
        for (TGCodeToolpathType& path : part) {
            if (path.Points.size() < 2 || Upper(path.profileType).find('I') == std::string::npos
                || !SameText(path.toolpathType, "Closed contour cut"))
                continue;
            const bool flip = (SameText(path.currSection, "U") && f.U_I) || (SameText(path.currSection, "V") && f.V_I)
                              || (SameText(path.currSection, "O") && f.O_I);
            if (flip)
                MirrorGCodeToolpathX(path);
        }
}

void ReverseHoles_U_Profiles(TGCodeArray& list, const THoleCutDirections& f)
{
    for (size_t d = 0; d < list.size(); ++d) {
        const bool odd = d % 2 != 0;
        for (TGCodeToolpathType& path : list[d]) {
            if (path.Points.size() < 2 || Upper(path.profileType).find('U') == std::string::npos
                || !SameText(path.toolpathType, "Closed contour cut"))
                continue;
            const double x0 = path.Points.front().currTorchX;
            const bool undefined = std::isnan(x0);
            bool flip = false;
            if (SameText(path.currSection, "U"))
                flip = f.U_U && (undefined || (odd ? x0 > 0 : x0 < 0));
            else if (SameText(path.currSection, "O"))
                flip = f.O_U && (undefined || (odd ? x0 < 0 : x0 > 0));
            else if (SameText(path.currSection, "V"))
                flip = f.V_U;
            if (flip)
                MirrorGCodeToolpathX(path);
        }
    }
}

namespace {

int FaceRank(TToolpathOrderSHAPED k, bool typeI, bool odd)
{
    using K = TToolpathOrderSHAPED;
    // Columns: I odd, I even, U odd, U even.
    const int col = (typeI ? 0 : 2) + (odd ? 0 : 1);
    static constexpr int initialV[4] = {0, 0, 1, 1}, initialU[4] = {1, 2, 0, 2}, initialO[4] = {2, 1, 2, 0};
    static constexpr int finalV[4] = {4, 4, 5, 5}, finalO[4] = {5, 6, 4, 6}, finalU[4] = {6, 5, 6, 4};
    switch (k) {
    case K::toInitial_V: return initialV[col];
    case K::toInitial_U: return initialU[col];
    case K::toInitial_O: return initialO[col];
    case K::toFinal_V: return finalV[col];
    case K::toFinal_O: return finalO[col];
    case K::toFinal_U: return finalU[col];
    default: return 3;
    }
}

void SortProfilePaths(TGCodeToolpathArray& paths, int last, int partIndex, bool typeI)
{
    const int n = std::min(last + 1, static_cast<int>(paths.size()));
    if (n < 2)
        return;
    const bool odd = partIndex % 2 != 0;
    const auto before = [&](const TGCodeToolpathType& a, const TGCodeToolpathType& b) {
        const int ra = FaceRank(a.toolpathExactType, typeI, odd), rb = FaceRank(b.toolpathExactType, typeI, odd);
        return ra != rb ? ra < rb : a.cutOrderNo < b.cutOrderNo;
    };
    for (int i = 1; i < n; ++i) {
        TGCodeToolpathType item = std::move(paths[static_cast<size_t>(i)]);
        int j = i - 1;
        while (j >= 0 && before(item, paths[static_cast<size_t>(j)])) {
            paths[static_cast<size_t>(j + 1)] = std::move(paths[static_cast<size_t>(j)]);
            --j;
        }
        paths[static_cast<size_t>(j + 1)] = std::move(item);
    }
    for (int i = 0; i < n; ++i)
        paths[static_cast<size_t>(i)].cutOrderNo = i + 1;
}

} // namespace

void SortGCodeProfileToolpaths_I(TGCodeToolpathArray& paths, int last, int partIndex)
{
    SortProfilePaths(paths, last, partIndex, true);
}

void SortGCodeProfileToolpaths_U(TGCodeToolpathArray& paths, int last, int partIndex)
{
    SortProfilePaths(paths, last, partIndex, false);
}

// ---- the profile export list

TExportListResult TSimulationFrameCore::CreateGCodeExportListProfiles_I_U(const THoleCutDirections& directions)
{
    gCodeSaveMode = true;
    FPrevTorchValid = false;
    cPrevPosX = cPrevPosY = cPrevPosZ = 0.0f;
    FPrevAngleDeg = FPrevTorchZ = FAccumulatedAngle = 0.0;
    FArcTorchRotationCounter = 0;
    FFirstPointSet = FHasPrev = FInitializedAngle = FWasMoving = false;
    FPrevYrot = FPrevAngle = FPrevX = FPrevY = FPrevZ = FCurrentAngleDeg = FLastWebTorchAngleDeg = 0.0;
    FInitialWebCutFinished = FFinalWebCutFinished = false;
    FInitialCutFinished_U = FFinalCutFinished_U = FInitialCutFinished_O = FFinalCutFinished_O = false;
    FTorchMotionFinishead_V = FTorchMotionFinishead_U = FTorchMotionFinishead_O = FTorchMotionFinishead_All = false;
    timerPozicTorchActive = timerMoveTorchActive = false;
    btnStartSimulationEnabled = false;
    busyCursor = true;
    recordingError.clear();
    const int savedPart = FCurPartIndex;
    struct TCacheGuard {
        TRecordCache& cache;
        explicit TCacheGuard(TRecordCache& c) : cache(c) { cache = TRecordCache{true, -1, nullptr}; }
        ~TCacheGuard() { cache = TRecordCache{}; }
    } cacheGuard(recordCache_);

    gCodeExportArrayNULL.clear();
    gCodeExportArray.clear();
    TExportListResult result;
    const auto fail = [&](std::string message) {
        gCodeExportArray.clear();
        canSaveGcode = false; // no file is written from a failed list
        for (TGCodeToolpathArray& part : gCodeExportArrayNULL)
            for (TGCodeToolpathType& slot : part)
                TGCodePointInfoArray().swap(slot.Points);
        FCurPartIndex = savedPart;
        busyCursor = false;
        result.ok = false;
        result.error = std::move(message);
        return result;
    };

    const size_t parts = FToolpathsCollection.size();
    size_t totalPoints = 0, totalPaths = 0;
    try {
        gCodeExportArrayNULL.resize(parts);
        for (size_t d = 0; d < parts; ++d) {
            const TToolpaths& paths = FToolpathsCollection[d];
            gCodeExportArrayNULL[d].resize(paths.size());
            for (size_t j = 0; j < paths.size(); ++j)
                if (paths[j].visualToolpathsPoints) {
                    gCodeExportArrayNULL[d][j].Points.assign(paths[j].visualToolpathsPoints->size() + 500, {});
                    totalPoints += paths[j].visualToolpathsPoints->size();
                    ++totalPaths;
                }
        }
    } catch (const std::exception& e) {
        return fail(std::string("The export list could not be set up: ") + e.what());
    }
    if (parts == 0) {
        FCurPartIndex = savedPart;
        busyCursor = false;
        return result;
    }
    if (FProfileType != "I" && FProfileType != "U")
        return fail("The export list of profiles needs an I or U profile layout, not \"" + FProfileType + "\"");

    FCurPartIndex = 0;
    ResetAndHolesOrder_I_U_Profiles(300);

    // The walk runs until the last part is finished. Every call either records a point or
    // ends a stage (a part has at most seven stages and one per hole), so ten times that
    // many calls means the walk is stuck.
    const size_t cap = 10 * (totalPoints + totalPaths + 8 * parts) + 100;
    const int lastPart = static_cast<int>(parts) - 1;
    const TToolpathsCollection& collection = FToolpathsCollection;
    size_t steps = 0;
    try {
        for (;;) {
            if (++steps > cap)
                return fail("The export walk did not finish part " + std::to_string(FCurPartIndex + 1) + " of "
                            + std::to_string(parts));
            const int part = FCurPartIndex;
            const bool lMode = FProfileType == "U" && ConvertedToLAtPosition(part);
            if (lMode)
                FInitialCutFinished_U = FFinalCutFinished_U = FTorchMotionFinishead_U = true;
            if (FToolPathCurrPoint == -1 && !FInitialWebCutFinished) {
                FBeginingOfTheBeamZ = toolpaths::BeamBeginningZOfPart(collection, part);
            }
            const TStageOrder order = StageOrderOf(FProfileType == "I", lMode, part % 2 != 0);
            const auto ended = [&](StageId s) {
                switch (s) {
                case Ui: return FInitialCutFinished_U;
                case Vi: return FInitialWebCutFinished;
                case Oi: return FInitialCutFinished_O;
                case Holes: return FAllHolesCutFinished;
                case Vf: return FFinalWebCutFinished;
                case Uf: return FFinalCutFinished_U;
                case Of: return FFinalCutFinished_O;
                }
                return false;
            };
            const auto faceDone = [&](StageId s) {
                if (s == Ui || s == Uf)
                    return FTorchMotionFinishead_U;
                if (s == Oi || s == Of)
                    return FTorchMotionFinishead_O;
                return FTorchMotionFinishead_V;
            };
            const bool initialsEnded = FInitialCutFinished_U && FInitialWebCutFinished && FInitialCutFinished_O;
            bool reported = false;
            for (int i = 0; i < order.count; ++i) {
                const StageId s = order.stages[i];
                if (s == Holes) {
                    if (!reported && initialsEnded && !FFinalWebCutFinished
                        && FCurrHoleIndex_All <= static_cast<int>(FSortedHoles_All.size()) - 1 && !FAllHolesCutFinished)
                        reported = DrawTorchMotionSection_V(collection, part) || reported;
                    if (FSortedHoles_All.empty() && FInitialCutFinished_U && FInitialWebCutFinished
                        && FInitialCutFinished_O)
                        FAllHolesCutFinished = true;
                    continue;
                }
                if (faceDone(s) || ended(s))
                    continue;
                bool ready = true;
                for (int k = 0; k < order.count && ready; ++k)
                    if (k < i ? !ended(order.stages[k]) : (k > i && ended(order.stages[k])))
                        ready = false;
                if (!ready)
                    continue;
                // The web's initial cut of a U profile follows its flange within the same step.
                const bool uWebAfterFlange = s == Vi && FProfileType == "U" && !lMode;
                if (reported && !uWebAfterFlange)
                    continue;
                bool r = false;
                if (s == Ui || s == Uf)
                    r = DrawTorchMotionSection_U(collection, part);
                else if (s == Oi || s == Of)
                    r = DrawTorchMotionSection_O(collection, part);
                else
                    r = DrawTorchMotionSection_V(collection, part);
                reported = reported || r;
            }
            if (!recordingError.empty())
                return fail(recordingError);
            if (FCurPartIndex > lastPart)
                break; // the last part is finished
            if (FTorchMotionFinishead_All)
                ResetAndHolesOrder_I_U_Profiles(300);
            AdvanceTorchIndex();
        }
    } catch (const std::exception& e) {
        return fail(std::string("The export walk failed: ") + e.what());
    }

    try {
        for (size_t d = 0; d < gCodeExportArrayNULL.size(); ++d) {
            TGCodeToolpathArray& slots = gCodeExportArrayNULL[d];
            if (slots.empty())
                continue;
            if (gCodeExportArray.size() < d + 1)
                gCodeExportArray.resize(d + 1);
            for (TGCodeToolpathType& slot : slots) {
                if (!slot.currSection.empty() && !slot.toolpathType.empty()) {
                    TGCodeToolpathType path;
                    path.profileType = slot.profileType;
                    path.currSection = slot.currSection;
                    path.toolpathType = slot.toolpathType;
                    path.toolpathExactType = slot.toolpathExactType;
                    path.cutOrderNo = slot.cutOrderNo;
                    path.cutGroupNo = slot.cutGroupNo;
                    path.Points.reserve(slot.Points.size() > 500 ? slot.Points.size() - 500 : slot.Points.size());
                    for (const TGCodePointInfo& p : slot.Points)
                        if (p.currTorchX != 0.0 || p.currTorchY != 0.0 || p.currTorchZ != 0.0) {
                            TGCodePointInfo q = p;
                            q.faceID = 0;
                            q.feedRate = 0;
                            path.Points.push_back(q);
                        }
                    if (!path.Points.empty())
                        gCodeExportArray[d].push_back(std::move(path));
                }
                TGCodePointInfoArray().swap(slot.Points);
            }
        }
        ReverseHoles_I_Profiles(gCodeExportArray, directions);
        ReverseHoles_U_Profiles(gCodeExportArray, directions);
        for (TGCodeToolpathArray& part : gCodeExportArray)
            for (TGCodeToolpathType& path : part)
                ReduceGCodeToolpathPoints_I_U_PROFILES(path.Points, 250, path.toolpathType, path.toolpathExactType);
    } catch (const std::exception& e) {
        return fail(std::string("The export list could not be cleaned: ") + e.what());
    }
    // A torch position that is not a number, or one far beyond the bar the layout's pieces
    // span (the torch X is measured from the beam's beginning), is a broken origin, not a
    // program: the list is refused, never handed on.
    double lo = 0.0, hi = 0.0, recordLength = 0.0;
    bool any = false;
    for (const TToolpaths& part : collection)
        for (const TToolpathsArray& path : part)
            if (path.toolpathOrderSHAPED != TToolpathOrderSHAPED::toEmpty && path.toolpathsPoints)
                for (const TPoint3D& q : *path.toolpathsPoints)
                    if (std::isfinite(q.Z)) {
                        lo = any ? std::min(lo, q.Z) : q.Z;
                        hi = any ? std::max(hi, q.Z) : q.Z;
                        any = true;
                    }
    for (size_t d = 0; d < parts; ++d)
        if (const simulation3d::TProfileLayoutParameters* record = RecordAtPosition(static_cast<int>(d)))
            recordLength += std::fabs(record->profileLength);
    const double barLength = std::max(hi - lo, recordLength);
    for (size_t d = 0; d < gCodeExportArray.size(); ++d)
        for (const TGCodeToolpathType& path : gCodeExportArray[d])
            for (const TGCodePointInfo& p : path.Points) {
                const bool finite = std::isfinite(p.currTorchX) && std::isfinite(p.currTorchY)
                                    && std::isfinite(p.currTorchZ) && std::isfinite(p.currAngle);
                if (finite && p.currTorchX >= -kExportBarMargin && p.currTorchX <= barLength + kExportBarMargin)
                    continue;
                char text[64];
                std::snprintf(text, sizeof text, "%.3f", p.currTorchX);
                std::string where(text);
                for (char& c : where)
                    if (c == ',')
                        c = '.';
                return fail("The export list puts the torch of part " + std::to_string(d + 1) + " at X "
                            + (finite ? where : std::string("(not a number)")) + ", outside the bar of "
                            + std::to_string(static_cast<long long>(std::lround(barLength)))
                            + " mm the pieces span: the program is not written.");
            }
    FCurPartIndex = savedPart;
    busyCursor = false;
    return result;
}

} // namespace simulation
