// The export list of rectangular-tube and pipe layouts: no walk; every path of the tube and
// pipe collection is densified, cleaned, mapped onto the stock's surface, cleared of
// repeated points and sorted into cutting order and hole groups; rectangular tubes are then
// turned into rotary-axis form and thinned.
#include "simulation/TubePipeExportList.h"

#include "geometry/Tolerances.h"
#include "simulation/SimulationFrameCore.h"
#include "simulation/TubePipeExportMapping.h"
#include "simulation/gcode/RotaryTranslator.h"
#include "toolpaths/Geometry3D.h"
#include "toolpaths/PointListOps.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace simulation {

using K = toolpaths::TToolpathOrderSHAPED;

namespace {

// The one definition of a closed contour here: the cut text, the section text and the sorting all
// use it, so a kind added to it changes all three together.
bool IsTubeClosedContourKind(K kind) { return kind == K::toBO_U || kind == K::toIK_U || kind == K::toMARKER_U; }

// Within tolerance, or not comparable.
bool RepeatWithin(double a, double b, double tolerance) { return !(std::abs(a - b) > tolerance); }

// The largest torch X of a path's points, 0 without points (values that are no number are
// left out; a path of such values only counts as 0).
double LargestTorchX(const TGCodeToolpathType& path)
{
    // std::fmax returns the other operand when one is not a number, so the first real X replaces
    // this start value. Starting from 0 would be wrong for negative values: -5 and -2 must give
    // -2.
    double hi = std::numeric_limits<double>::quiet_NaN();
    for (const TGCodePointInfo& p : path.Points)
        hi = std::fmax(hi, p.currTorchX);
    return std::isnan(hi) ? 0.0 : hi;
}

// The middle between the smallest and the largest torch X, 0 without points; as a sort key
// a middle that is no number counts as +infinity.
double MiddleTorchX(const TGCodeToolpathType& path)
{
    if (path.Points.empty())
        return 0.0;
    double lo = std::numeric_limits<double>::quiet_NaN(), hi = lo;
    for (const TGCodePointInfo& p : path.Points) {
        lo = std::fmin(lo, p.currTorchX);
        hi = std::fmax(hi, p.currTorchX);
    }
    // X values from 10 to 30 give 20. The replacement by infinity below keeps the sort valid,
    // since a key that is no number compares false with everything and breaks the ordering
    // std::stable_sort requires.
    const double m = (lo + hi) / 2.0;
    return std::isnan(m) ? std::numeric_limits<double>::infinity() : m;
}

// Goes by the text and not by the exact kind, ignoring case. Texts other than the two cuts,
// unknown ones included, fall into the middle group.
int XSortGroup(const TGCodeToolpathType& path)
{
    if (simulation3d::SameTextNoCase(path.toolpathType, "Initial cut"))
        return 0;
    if (simulation3d::SameTextNoCase(path.toolpathType, "Final cut"))
        return 2;
    return 1;
}

} // namespace

// All four values must agree, so a turn of the angle on the spot is not a repeat. A difference
// equal to the tolerance still counts as one, and so does a comparison with a value that is no
// number.
bool IsRepeatedGCodePoint(const TGCodePointInfo& a, const TGCodePointInfo& b, double Tolerance)
{
    return RepeatWithin(a.currTorchX, b.currTorchX, Tolerance) && RepeatWithin(a.currTorchY, b.currTorchY, Tolerance)
           && RepeatWithin(a.currTorchZ, b.currTorchZ, Tolerance) && RepeatWithin(a.currAngle, b.currAngle, Tolerance);
}

// Compacts the array in place and measures against the last kept point, not the neighbour. With
// tolerance 1 and X values 0, 0.6 and 1.2, 0.6 is dropped and 1.2 kept; comparing neighbours would
// lose both and let a slow drift vanish. The first point always stays.
void DropRepeatedGCodePoints(TGCodePointInfoArray& Points, double Tolerance)
{
    if (Points.size() <= 1)
        return;
    size_t kept = 1; // Points[kept - 1] is the last kept point
    for (size_t i = 1; i < Points.size(); ++i)
        if (!IsRepeatedGCodePoint(Points[kept - 1], Points[i], Tolerance)) {
            if (kept != i)
                Points[kept] = Points[i];
            ++kept;
        }
    Points.resize(kept);
}

// XSortGroup compares with these texts, and the export list recognises paths of no known kind by
// the last one, so the wording is part of the logic.
const char* CutTypeText(K kind)
{
    if (kind == K::toInitial_V)
        return "Initial cut";
    if (kind == K::toFinal_V)
        return "Final cut";
    if (IsTubeClosedContourKind(kind))
        return "Closed contour cut";
    return "Unknown cut";
}

const char* SectionText(K kind)
{
    return kind == K::toInitial_V || kind == K::toFinal_V || IsTubeClosedContourKind(kind) ? "V" : "Unknown";
}

bool IsFirstYStepPositive(const toolpaths::TPointList3D* points)
{
    if (points == nullptr || points->size() < 2)
        return true;
    for (size_t i = 0; i + 1 < points->size(); ++i) {
        const double dy = (*points)[i + 1].Y - (*points)[i].Y;
        // Steps up to the tolerance say nothing about the direction and are passed over; the first
        // larger one decides. A null list, a single point or a path without such a step counts as
        // positive.
        if (std::abs(dy) > tol::PipeYStep)
            return dy > 0.0;
    }
    return true;
}

// Gives each kind its direction: initial cuts start towards positive Y, final cuts towards
// negative Y, and the toBO_U and toIK_U contours run clockwise. Other kinds keep their order. The
// list is reversed in place, so the collection sees the new order too.
void OrientPipeExportPath(toolpaths::TToolpathsArray& path)
{
    if (!path.toolpathsPoints)
        return;
    toolpaths::TPointList3D& pts = *path.toolpathsPoints;
    bool reverse = false;
    switch (path.toolpathOrderSHAPED) {
    case K::toInitial_V: reverse = !IsFirstYStepPositive(&pts); break;
    case K::toFinal_V: reverse = IsFirstYStepPositive(&pts); break;
    case K::toBO_U:
    case K::toIK_U: reverse = !toolpaths::IsPolygonClockwise(&pts); break;
    default: break;
    }
    if (reverse)
        std::reverse(pts.begin(), pts.end());
}

void SortGCodeToolpathsByX(TGCodeToolpathArray& paths, bool ADescending)
{
    // Each key is computed once and the small records are sorted instead of the paths. The index
    // then tells which path to move, so each path is moved out exactly once.
    struct TKeyed {
        int group;
        double x;
        size_t index;
    };
    std::vector<TKeyed> keys;
    keys.reserve(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        keys.push_back({XSortGroup(paths[i]), LargestTorchX(paths[i]), i});
    std::stable_sort(keys.begin(), keys.end(), [ADescending](const TKeyed& a, const TKeyed& b) {
        // The group is compared first and ADescending does not touch it: initial cuts stay in
        // front and final cuts at the end in both directions. Equal keys keep their earlier order
        // because the sort is stable.
        if (a.group != b.group)
            return a.group < b.group;
        return ADescending ? a.x > b.x : a.x < b.x;
    });
    TGCodeToolpathArray sorted;
    sorted.reserve(paths.size());
    for (const TKeyed& k : keys)
        sorted.push_back(std::move(paths[k.index]));
    paths = std::move(sorted);
}

// Rebuilds the list as initial cuts, grouped closed contours, other paths and final cuts, then
// numbers it from 1. Only closed contours with points get a group; the rest keep cutGroupNo 0,
// which also serves as the mark for "not grouped yet".
void SortGCodeRectTubeToolpaths(TGCodeToolpathArray& paths, double GroupTolerance)
{
    if (paths.empty())
        return;
    // A negative tolerance, or one that is no number, becomes 0, which leaves only contours with
    // the same middle to share a group.
    const double range = GroupTolerance > 0.0 ? GroupTolerance : 0.0;
    std::vector<size_t> initial, final, closed, others;
    for (size_t i = 0; i < paths.size(); ++i) {
        TGCodeToolpathType& p = paths[i];
        p.cutGroupNo = 0;
        if (p.toolpathExactType == K::toInitial_V)
            initial.push_back(i);
        else if (p.toolpathExactType == K::toFinal_V)
            final.push_back(i);
        else if (!p.Points.empty() && IsTubeClosedContourKind(p.toolpathExactType))
            closed.push_back(i);
        else
            others.push_back(i);
    }

    // Indexed by the position in paths, not in closed, so it stays right while closed is being
    // sorted. The paths themselves must not move before grouping is over.
    std::vector<double> middle(paths.size(), 0.0);
    for (const size_t i : closed)
        middle[i] = MiddleTorchX(paths[i]);
    std::stable_sort(closed.begin(), closed.end(), [&](size_t a, size_t b) { return middle[a] < middle[b]; });

    std::vector<size_t> grouped;
    grouped.reserve(closed.size());
    int group = 1;
    for (size_t first = 0; first < closed.size(); ++first) {
        const size_t f = closed[first];
        if (paths[f].cutGroupNo != 0)
            continue;
        const int face = paths[f].Points.empty() ? -1 : paths[f].Points.front().faceID;
        // The range is measured from the contour that opens the group, so groups do not grow in a
        // chain. With range 50 and middles 100, 140 and 160 on one face, 140 joins 100, but 160
        // lies beyond 150 and opens group 2.
        const double ref = middle[f];
        for (size_t k = first; k < closed.size(); ++k) {
            const size_t c = closed[k];
            if (paths[c].cutGroupNo != 0)
                continue;
            // Stopping is right because closed is sorted by the middle: whatever follows lies at
            // least as far away.
            if (middle[c] > ref + range)
                break;
            const int cFace = paths[c].Points.empty() ? -1 : paths[c].Points.front().faceID;
            // A contour on another face is left without a group and opens one in a later round.
            // The cutting order can therefore step back in X between groups, but not within one.
            if (cFace == face) {
                paths[c].cutGroupNo = group;
                grouped.push_back(c);
            }
        }
        ++group;
    }

    TGCodeToolpathArray sorted;
    sorted.reserve(paths.size());
    for (const std::vector<size_t>* part : {&initial, &grouped, &others, &final})
        for (const size_t i : *part)
            sorted.push_back(std::move(paths[i]));
    paths = std::move(sorted);
    // Replaces the provisional numbers given when the list was built, so from here on cutOrderNo
    // equals the position plus one.
    for (size_t i = 0; i < paths.size(); ++i)
        paths[i].cutOrderNo = static_cast<int32_t>(i + 1);
}

void SortGCodeRectTubePartToolpaths(TGCodeArray& list, int PartIndex, double GroupTolerance)
{
    if (PartIndex < 0 || static_cast<size_t>(PartIndex) >= list.size())
        return;
    SortGCodeRectTubeToolpaths(list[static_cast<size_t>(PartIndex)], GroupTolerance);
}

// Here last is the index of the last path to sort, not a count, and is cut down to the array.
// Equal numbers may change places: A with 0, B with 0 and C with -1 become C, B, A, since C is
// swapped with A.
void SortGCodeToolpathsByCutOrderNo(TGCodeToolpathArray& paths, int last)
{
    const int n = static_cast<int>(paths.size());
    const int end = std::min(last, n - 1);
    for (int b = 0; b < end; ++b)
        for (int c = b + 1; c <= end; ++c)
            if (paths[static_cast<size_t>(c)].cutOrderNo < paths[static_cast<size_t>(b)].cutOrderNo)
                std::swap(paths[static_cast<size_t>(c)], paths[static_cast<size_t>(b)]);
}

// ---- the list

TExportListResult TSimulationFrameCore::CreateGCodeExportList_Pipe_RectTube()
{
    gCodeSaveMode = true;
    timerPozicTorchActive = timerMoveTorchActive = false;
    btnStartSimulationEnabled = false;
    busyCursor = true;
    gCodeExportArrayNULL.clear();
    gCodeExportArray.clear();

    TExportListResult result;
    // The common way out on failure. It empties the export list so that no half-built one remains,
    // and hands back the message.
    const auto fail = [&](std::string message) {
        gCodeExportArray.clear();
        canSaveGcode = false; // no file is written from a failed list
        busyCursor = false;
        result.ok = false;
        result.error = std::move(message);
        return result;
    };

    toolpaths::TToolpathsCollection& collection = FToolpathsCollection_Pipe_Tube;
    std::string firstTubeType;
    try {
        for (size_t p = 0; p < collection.size(); ++p) {
            const int part = static_cast<int>(p);
            const simulation3d::TProfileLayoutParameters* record = RecordAtPosition(part);
            if (record == nullptr)
                return fail("The tube and pipe export list has no profile record for part " + std::to_string(p + 1)
                            + " of " + std::to_string(collection.size()));
            const std::string& tubeType = record->tubeType;
            if (p == 0)
                firstTubeType = tubeType;
            // One frame maps one kind of section: a pipe mapped as a tube (or the other way)
            // would be cut on a section it does not have.
            if (tubeType != firstTubeType)
                return fail("The layout mixes rectangular tubes and pipes (part " + std::to_string(p + 1)
                            + " is a " + (tubeType.empty() ? std::string("profile") : tubeType) + ", part 1 a "
                            + (firstTubeType.empty() ? std::string("profile") : firstTubeType)
                            + "): nest and export each kind on a layout of its own.");
            // The entry must exist before the mapping, which is given the whole list with part and
            // sub. A part without paths keeps an empty entry, so list and collection positions
            // stay equal.
            gCodeExportArray.resize(p + 1);
            for (toolpaths::TToolpathsArray& t : collection[p]) {
                if (!t.toolpathsPoints)
                    continue;
                TGCodeToolpathArray& paths = gCodeExportArray[p];
                // Read before the push, this is the index the new path will get. It can differ
                // from the position in the collection, as entries without points are skipped.
                const int sub = static_cast<int>(paths.size());
                const K kind = t.toolpathOrderSHAPED;
                TGCodeToolpathType path;
                path.currSection = SectionText(kind);
                path.toolpathType = CutTypeText(kind);
                path.toolpathExactType = kind;
                // Provisional numbers, just far enough apart for the first sort: initial cuts come
                // before 0, final cuts after it.
                path.cutOrderNo = kind == K::toInitial_V ? -1 : kind == K::toFinal_V ? 1000 : 0;
                paths.push_back(std::move(path));

                // The collection keeps the densified, cleaned points.
                t.tempToolpathPoints2D = toolpaths::DensifyPoints(toolpaths::ListOf(t.toolpathsPoints), TubeExportDensifyStep);
                // Cleaning follows densifying, so the mapping receives a list already cleared of
                // close neighbours from either source.
                toolpaths::RemoveDuplicatePoints3D(toolpaths::ListOf(t.tempToolpathPoints2D), tol::ExportDuplicate3D);
                t.toolpathsPoints = std::move(t.tempToolpathPoints2D);
                t.tempToolpathPoints2D.reset();

                if (tubeType == "Rect.Tube") {
                    simulation3d::SimulationRectTubePointsToGCode(*this, toolpaths::ListOf(t.toolpathsPoints), FProfileHeight,
                                                                 FProfileWidth, FEdgeRadius, FCutHeight, part, sub,
                                                                 gCodeExportArray, GCODE_CARTESIAN_3D_TEST);
                } else if (tubeType == "Pipe") {
                    // Must come before the wrapping, which is handed the points in the order they
                    // are to be cut.
                    OrientPipeExportPath(t);
                    const double radius = FTubeContourMode == toolpaths::TTubeContourMode::rtcmOuterContour
                                              ? FPipeOuterRadius
                                              : FPipeInnerRadius;
                    simulation3d::WrapTo_Pipe_GCode(*this, toolpaths::ListOf(t.toolpathsPoints), radius, FPipeOuterRadius,
                                                    FCutHeight, part, sub,
                                                    gCodeExportArray, kind == K::toInitial_V || kind == K::toFinal_V,
                                                    0.0);
                }
                // A second cleaning with its own tolerance: it compares torch position and angle,
                // which exist only after the mapping.
                DropRepeatedGCodePoints(paths[static_cast<size_t>(sub)].Points, tol::ExportRepeatedPoint);
            }
            TGCodeToolpathArray& paths = gCodeExportArray[p];
            // A path of no known kind that has no points cuts nothing.
            paths.erase(std::remove_if(paths.begin(), paths.end(),
                                       [](const TGCodeToolpathType& t) {
                                           // CutTypeText gives "Unknown cut" for toEmpty. An empty
                                           // path of a known kind is kept and still receives its
                                           // order number.
                                           return t.Points.empty() && t.toolpathType == CutTypeText(K::toEmpty);
                                       }),
                        paths.end());
            // The second sort decides the order of the kinds, but it is stable, so closed contours
            // with equal middles keep the order this first one leaves.
            SortGCodeToolpathsByCutOrderNo(paths, static_cast<int>(paths.size()) - 1);
            SortGCodeRectTubePartToolpaths(gCodeExportArray, part, TubeExportGroupRange);
        }

        const bool rectTube = !collection.empty() && firstTubeType == "Rect.Tube";
        // Either switch leaves the points untranslated; the feed is then filled in below, and only
        // where a point has none.
        if (rectTube && !GCODE_CARTESIAN_3D_TEST && !FILE_TRANSLATOR) {
            TRotaryTranslator translator;
            translator.SetRotaryTranslatorParameters(FFeedRate, FMaxFeedRate, FEdgeRadius, FPipeTubeThickness,
                                                     FCutHeight);
            translator.TranslateRotaryToolpaths(gCodeExportArray);
        }
        // Untranslated points carry no feed of their own: they move at the settings' feed.
        if (rectTube && (GCODE_CARTESIAN_3D_TEST || FILE_TRANSLATOR))
            for (TGCodeToolpathArray& part : gCodeExportArray)
                for (TGCodeToolpathType& path : part)
                    for (TGCodePointInfo& q : path.Points)
                        if (q.feedRate <= 0)
                            q.feedRate = FFeedRate;
        // Thinning comes last, so it works on the points in the form in which they are exported,
        // with their feed already set.
        if (rectTube)
            for (TGCodeToolpathArray& part : gCodeExportArray)
                for (TGCodeToolpathType& path : part)
                    ReduceGCodeToolpathPoints_I_U_PROFILES(path.Points, TubeExportMaxPoints, path.toolpathType,
                                                           path.toolpathExactType);
    } catch (const std::exception& e) {
        // An exception ends like any other failure. Only the export list is emptied: paths already
        // handled keep their densified points in the collection.
        return fail(std::string("The tube and pipe export list could not be built: ") + e.what());
    }
    busyCursor = false;
    return result;
}

} // namespace simulation
