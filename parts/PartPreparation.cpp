#include "parts/PartPreparation.h"

#include "parts/IdenticalParts.h"
#include "parts/PartPlacement.h"
#include "model/NestingSession.h"
#include "geometry/BoundingRect.h"
#include "geometry/ContourEdgeIndex.h"
#include "geometry/KerfCheck.h"
#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "geometry/PartMotion.h"
#include "geometry/PointList.h"
#include "geometry/PointReduction.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "geometry/VertexFinding.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {

// An outer contour of more points than this is represented in the kerf-check set by its
// vertex contour.
constexpr int KerfCheckVertexThreshold = 50;
// Kerf-check contours farther than this from their part (centre to centre, mm) are rebuilt.
constexpr double KerfCheckDrift = 10.0;
// Kerf-check contours may keep this much less than half the parts distance from their part
// (mm): the walk's arithmetic and the chords of arcs.
constexpr double KerfClearanceSlack = 0.01;
// How far a part's kerf-check contours may reach beyond its box, in the larger of the
// kerf-check width and the parts distance, and a margin (mm) on top: the width grown up to
// the parts distance, and the offset corners of sharp vertices.
constexpr double KerfReachFactor = 10.0;
constexpr double KerfReachMargin = 10.0;
// Staging distances (mm): sheet edge to column or row, between slots, sheet top to first slot.
constexpr double StageEdgeGap = 100.0;
constexpr double StageSlotGap = 50.0;
// The least distance between the centres of two slots, as a share of the sheet's larger
// side: where the view shows the whole sheet, a part's number (a few characters of the
// view's text) stays clear of its neighbour's however small the parts.
constexpr double StageMinimumPitchShare = 0.03;
// Outline and width matching of duplicates (mm).
constexpr double OutlinePointMatch = 5.0;
constexpr double DuplicateWidthMatch = 5.0;
constexpr int OutlineWindow = 10;

// The reporter of the preparation running on this thread, when its caller named one.
thread_local TMessageReporter* tlReporterOverride = nullptr;

void Report(TNestingSession& session, const std::string& text)
{
    if (TMessageReporter* r = tlReporterOverride ? tlReporterOverride : session.reporter)
        r->Message(text);
}

// Installs the caller's reporter for one preparation call on this thread.
class TReporterScope {
public:
    explicit TReporterScope(TMessageReporter* r) : previous_(tlReporterOverride) { tlReporterOverride = r; }
    ~TReporterScope() { tlReporterOverride = previous_; }
    TReporterScope(const TReporterScope&) = delete;
    TReporterScope& operator=(const TReporterScope&) = delete;

private:
    TMessageReporter* previous_;
};

int PartCount(const TNestingSession& session)
{
    return std::min(static_cast<int>(session.partsContoursList.size()), MAX_PARTS);
}

// The number of parts the kerf-check phases walk.
int KerfPartCount(const TNestingSession& session)
{
    return std::clamp(session.AllLoadedPartsCount, 0, PartCount(session));
}

const TQuantityItems& Record(const TNestingSession& session, int part)
{
    return session.quantityPatternIndex[static_cast<size_t>(part)];
}

bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

void PartSize(const TNestingSession& session, int part, double& w, double& h)
{
    TRectPoints r{};
    if (nadjiItemRect(session, part, r)) {
        w = r.TopRight.X - r.BottomLeft.X;
        h = r.TopRight.Y - r.BottomLeft.Y;
    }
}

// Moves part p so that its centre lands on (x, y), its kerf-check contours by the same
// offset, then recomputes both centres.
void MovePartTo(TNestingSession& session, int p, double x, double y)
{
    PatternTranslationCenterWithKerf(session, session.centerPartsRotation, session.centerPartsRotationKERF, p, x, y);
    NadjiSredisteRotacije(session, session.partsContoursList, p);
    NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, p);
}

void MirrorBothSets(TNestingSession& session, int p)
{
    PatternMirror(session, session.partsContoursList, p, false, true, false);
    PatternMirror(session, session.PartsContoursListKERF_CHECK, p, false, true, false);
}

// ---- kerf-check contours ----

PContour DeepCopy(const PContour& source)
{
    auto copy = NewContour();
    CopyPointList(*copy, source.get());
    return copy;
}

// Seeds contour j of kerf-check entry k from the part (vertex contour for a large outer one
// that the outline grows by width > 0: the vertex contour cuts chords across arcs, inside the
// part, which only a grown outline covers).
void SeedKerfContour(TNestingSession& session, int k, int j, double width)
{
    const auto uk = static_cast<size_t>(k);
    const auto uj = static_cast<size_t>(j);
    TPartContours& entry = session.PartsContoursListKERF_CHECK[uk];
    const TPartContours& part = session.partsContoursList[uk];
    if (entry.size() <= uj)
        entry.resize(uj + 1);
    const PContour& source = part[uj];
    if (!source) {
        entry[uj].reset();
        return;
    }
    if (j == 0 && width > 0.0 && source->Count() > KerfCheckVertexThreshold) {
        const TContour* vertex = ContourAt(session.partsContoursListVERTICES, k, 0);
        // Without a vertex contour (a part added after the last full build, or one the vertex
        // finder left empty) the outer contour itself stands in for it.
        auto list = NewContour();
        CopyPointList(*list, (vertex != nullptr && !vertex->Empty()) ? vertex : source.get());
        entry[uj] = list;
        return;
    }
    entry[uj] = DeepCopy(source);
}

} // namespace

void DropRotaryPipeSteps(TPartContours& entry)
{
    for (int pass = 0; pass < 6; ++pass)
        for (PContour& contour : entry) {
            if (!contour)
                continue;
            const int c = contour->Count();
            for (int m = 0; m <= c - 2; ++m) {
                if (m + 1 >= contour->Count())
                    continue;
                if (std::fabs((*contour)[m].Y - (*contour)[m + 1].Y) > 100.0) {
                    contour->Delete(m + 1);
                    contour->Delete(m);
                }
            }
        }
}

namespace {

// Part k is a tube or pipe designer's: its kerf-check outline is its frame as drawn (the
// kerf lies in its own cut curves). The part's record decides, not the session's frame mode,
// which a part designed and deleted before leaves set.
bool DesignerFrame(const TNestingSession& session, int k)
{
    return k >= 0 && k < MAX_PARTS && session.designerParts[static_cast<size_t>(k)].kind != TDesignerKind::None;
}

// Contour `inner` lies within contour `outer`: every vertex of inner inside outer and no
// edge of inner crossing outer.
bool ContourWithin(const TContour& inner, const TContour& outer)
{
    if (outer.Count() < 3)
        return false;
    const TContourEdgeIndex index(outer);
    const int n = inner.Count();
    for (int a = 0; a < n; ++a) {
        const TTocka& p = inner[a];
        if (!index.PtIn(p.X, -p.Y))
            return false;
        if (index.SegmentCrosses(p, inner[a + 1 == n ? 0 : a + 1]))
            return false;
    }
    return true;
}

// The kerf-check contours of part k enclose it: the outer contour lies within the kerf
// outer contour and each kerf hole within its hole.
bool KerfEnclosesPart(const TNestingSession& session, int k)
{
    const TPartContours& part = session.partsContoursList[static_cast<size_t>(k)];
    const TPartContours& kerf = session.PartsContoursListKERF_CHECK[static_cast<size_t>(k)];
    for (size_t j = 0; j < part.size(); ++j) {
        if (!part[j] || part[j]->Count() < 3)
            continue;
        if (j >= kerf.size() || !kerf[j])
            return false;
        if (j == 0 ? !ContourWithin(*part[0], *kerf[0]) : !ContourWithin(*kerf[j], *part[j]))
            return false;
    }
    return true;
}

// The least distance between part k's contours and its kerf-check contours (outline to
// outline, each hole to its kerf hole); infinity when there is nothing to measure.
double KerfClearance(const TNestingSession& session, int k)
{
    const TPartContours& part = session.partsContoursList[static_cast<size_t>(k)];
    const TPartContours& kerf = session.PartsContoursListKERF_CHECK[static_cast<size_t>(k)];
    double least = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < part.size() && j < kerf.size(); ++j)
        if (part[j] && part[j]->Count() >= 3 && kerf[j] && kerf[j]->Count() >= 3)
            least = std::min(least, ContourClearance(*part[j], *kerf[j]));
    return least;
}

// Two parts whose kerf-check contours only touch keep the parts distance between their
// outlines as cut (a part in another's hole too): each kerf-check contour keeps at least
// half of it from the part's own. The vertex walk grows an outline by less than its width
// along the edges between the vertices, so a contour that falls short is grown again from
// the part's own contours, its width widened by what it fell short (a few rounds; a hole
// too small to take the width ends them).
void KeepPartsDistance(TNestingSession& session, int k, double width)
{
    const double half = session.itemsDistance / 2.0;
    if (!(width > 0.0) || !(half > 0.0) || !std::isfinite(half) || DesignerFrame(session, k)
        || UpperText(session.NESTING_TYPE) == "PROFILES")
        return;
    double w = width;
    for (int round = 0; round < 4; ++round) {
        const double clearance = KerfClearance(session, k);
        if (!(clearance < half - KerfClearanceSlack) || !std::isfinite(clearance))
            return;
        // Never wider than the parts distance itself: a hole too small to shrink by the
        // width keeps falling short however wide the width.
        const double wider = std::min(w * std::clamp(half / std::max(clearance, 0.1 * half), 1.05, 4.0),
                                      2.0 * half);
        if (!(wider > w))
            return;
        w = wider;
        TPartContours own;
        for (const PContour& c : session.partsContoursList[static_cast<size_t>(k)])
            own.push_back(c ? DeepCopy(c) : PContour{});
        session.PartsContoursListKERF_CHECK[static_cast<size_t>(k)] = std::move(own);
        scalePolygonToolPathKerf_OVERLAP_CHECK(session, session.PartsContoursListKERF_CHECK, k, w);
    }
}

// The kerf-check routines tell a point from "no point" by X > 0 and Y > 0: they build a
// part's contours where every point of them is positive, as at the parking point. A part
// that lies nearer the lines X = 0 or Y = 0 than its kerf-check contours may reach (a part on
// the sheet along its lower or left edge, once the parts distance is set wider than the edge
// distance) would lose the points beyond them (an outline cut across a corner, or shrunk to a
// point). For the build it is carried, with its seeded kerf-check contours, to the parking
// point and afterwards back: its own contours come back as they were, the kerf-check contours
// (and the point-reduced copies the build leaves in the SheetCam set) by the opposite shift.
class TKerfBuildAtParking {
public:
    TKerfBuildAtParking(TNestingSession& session, int k, double width) : session_(session), k_(static_cast<size_t>(k))
    {
        const TContour* outer = ContourAt(session.partsContoursList, k, 0);
        if (outer == nullptr || outer->Empty() || k_ >= session.PartsContoursListKERF_CHECK.size())
            return;
        const TRectPoints box = BoundingRectOfContour(*outer);
        const double reach = KerfReachFactor * std::max({width, session.itemsDistance, 0.0}) + KerfReachMargin;
        if (!std::isfinite(reach) || (box.BottomLeft.X - reach > 0.0 && box.BottomLeft.Y - reach > 0.0))
            return;
        dx_ = PartParkingX - (box.BottomLeft.X + box.TopRight.X) / 2.0;
        dy_ = PartParkingY - (box.BottomLeft.Y + box.TopRight.Y) / 2.0;
        if (!std::isfinite(dx_) || !std::isfinite(dy_))
            return;
        TPartContours& part = session.partsContoursList[k_];
        own_ = std::move(part);
        part.clear();
        for (const PContour& c : own_)
            part.push_back(c ? DeepCopy(c) : PContour{});
        CarryPart(part, TPartMotion::Shift(dx_, dy_));
        CarryPart(session.PartsContoursListKERF_CHECK[k_], TPartMotion::Shift(dx_, dy_));
        if (k_ < session.partsContoursList_SC.size())
            sheetCam_ = session.partsContoursList_SC[k_];
        carried_ = true;
    }
    ~TKerfBuildAtParking()
    {
        if (!carried_)
            return;
        session_.partsContoursList[k_] = std::move(own_);
        const TPartMotion back = TPartMotion::Shift(-dx_, -dy_);
        if (k_ < session_.PartsContoursListKERF_CHECK.size())
            CarryPart(session_.PartsContoursListKERF_CHECK[k_], back);
        if (k_ < session_.partsContoursList_SC.size()) {
            TPartContours& sc = session_.partsContoursList_SC[k_];
            for (size_t j = 0; j < sc.size(); ++j)
                if (sc[j] && (j >= sheetCam_.size() || sc[j] != sheetCam_[j]))
                    for (TTocka& p : *sc[j])
                        p = back.Apply(p);
        }
    }
    TKerfBuildAtParking(const TKerfBuildAtParking&) = delete;
    TKerfBuildAtParking& operator=(const TKerfBuildAtParking&) = delete;

private:
    TNestingSession& session_;
    size_t k_;
    double dx_ = 0.0, dy_ = 0.0;
    bool carried_ = false;
    TPartContours own_;
    TPartContours sheetCam_;
};

// Grows the seeded kerf-check contours of part k (see FinishKerfPart).
void GrowKerfPart(TNestingSession& session, int k, double width, bool reduce)
{
    const TKerfBuildAtParking place(session, k, width);
    // The reduction cuts chords across arcs too: an outline of no width is not reduced, and
    // a grown outline that the reduction left cutting into the part is grown again from the
    // contours as seeded.
    TPartContours seeded;
    if (reduce && width > 0.0) {
        for (const PContour& c : session.PartsContoursListKERF_CHECK[static_cast<size_t>(k)])
            seeded.push_back(c ? DeepCopy(c) : PContour{});
        try {
            ReducePolygonPoints(session, session.PartsContoursListKERF_CHECK, k, true, false);
        } catch (...) {
            // A failed reduction leaves the contours as seeded.
        }
    }
    scalePolygonToolPathKerf_OVERLAP_CHECK(session, session.PartsContoursListKERF_CHECK, k, width);
    if (!seeded.empty() && !KerfEnclosesPart(session, k)) {
        session.PartsContoursListKERF_CHECK[static_cast<size_t>(k)] = std::move(seeded);
        scalePolygonToolPathKerf_OVERLAP_CHECK(session, session.PartsContoursListKERF_CHECK, k, width);
    }
    // The vertex contour seeded for a large outline cuts chords across its arcs, deeper
    // than a small width grows them back: what still does not enclose the part is grown
    // from the part's own contours.
    if (width > 0.0 && !KerfEnclosesPart(session, k)) {
        TPartContours own;
        for (const PContour& c : session.partsContoursList[static_cast<size_t>(k)])
            own.push_back(c ? DeepCopy(c) : PContour{});
        session.PartsContoursListKERF_CHECK[static_cast<size_t>(k)] = std::move(own);
        scalePolygonToolPathKerf_OVERLAP_CHECK(session, session.PartsContoursListKERF_CHECK, k, width);
    }
    KeepPartsDistance(session, k, width);
}

void FinishKerfPart(TNestingSession& session, int k, double width, bool reduce)
{
    GrowKerfPart(session, k, width, reduce);
    TPartContours& entry = session.PartsContoursListKERF_CHECK[static_cast<size_t>(k)];
    if (DesignerFrame(session, k) && !entry.empty()) {
        const PContour& outer = session.partsContoursList[static_cast<size_t>(k)][0];
        entry[0] = outer ? DeepCopy(outer) : NewContour();
        // A pipe laid by hand ("Shaped frame").
        if (const TDesignerPart& d = session.designerParts[static_cast<size_t>(k)];
            d.kind == TDesignerKind::Pipe && d.shapedFrame)
            DropRotaryPipeSteps(entry);
    }
}

void FullKerfBuild(TNestingSession& session, int n, double width)
{
    session.partsContoursListVERTICES.clear();
    session.partsContoursListVERTICES.resize(static_cast<size_t>(n));
    session.partsVerticesKut.assign(static_cast<size_t>(n), {});
    for (int k = 0; k < n; ++k)
        FindPartVertices(session, session.partsContoursList, session.partsContoursListVERTICES, k);
    session.prevLoadingPartsCount = session.AllLoadedPartsCount;
    session.PartsContoursListKERF_CHECK.assign(static_cast<size_t>(n), {});
    for (int k = 0; k < n; ++k) {
        const int contours = static_cast<int>(session.partsContoursList[static_cast<size_t>(k)].size());
        for (int j = 0; j < contours; ++j)
            SeedKerfContour(session, k, j, width);
        FinishKerfPart(session, k, width, true);
    }
}

void FillKerfGaps(TNestingSession& session, int n, double width)
{
    session.PartsContoursListKERF_CHECK.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        TPartContours& entry = session.PartsContoursListKERF_CHECK[static_cast<size_t>(k)];
        if (!entry.empty())
            continue;
        const TPartContours& part = session.partsContoursList[static_cast<size_t>(k)];
        for (const PContour& c : part)
            entry.push_back(c ? DeepCopy(c) : PContour{});
        FinishKerfPart(session, k, width, true);
    }
}

} // namespace

// ---- initial order and parking ----

std::vector<int> BuildInitialOrder(TNestingSession& session)
{
    const int n = PartCount(session);
    // The inside test does not depend on the reference, so it runs once per part.
    std::vector<char> inside(static_cast<size_t>(n), 0);
    // A profile piece a run laid on its bar lies from the bar's start and bottom, where a
    // sheet's edge distance would count it outside: the bar's own test keeps a nested bar as
    // it is. That holds for the pieces of the last run's order and for every piece the job
    // held before the latest load or created part (a later run that laid only the pieces
    // waiting beside the bar leaves the earlier ones where they lie, outside its order). A
    // piece that arrived since (a new one, wherever it was made) is staged as before.
    const bool bar = UpperText(session.NESTING_TYPE) == "PROFILES" && session.layoutBeamNestingPassed;
    const auto& runOrder = session.nestingOrderIndex;
    const int arrivedFrom = session.prevAllLoadedPartsCount;
    for (int i = 0; i < n; ++i) {
        bool in = ItemInTable(session, session.partsContoursList, session.irregularSheet, i, false);
        if (!in && bar && (i < arrivedFrom || std::find(runOrder.begin(), runOrder.end(), i) != runOrder.end())
            && !BeamOutOfTable(session, session.irregularSheet, i, 0)) {
            in = true;
            session.outOfSheetPatternIndex[static_cast<size_t>(i)] = false;
        }
        inside[static_cast<size_t>(i)] = in ? 1 : 0;
    }
    std::vector<int> order;
    std::vector<char> listed(static_cast<size_t>(n), 0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const auto ui = static_cast<size_t>(i);
            if (listed[ui] || inside[ui] || !SignaturesAlike(Record(session, i), Record(session, j)))
                continue;
            listed[ui] = 1;
            order.push_back(i);
        }
    return order;
}

void ParkUnplacedParts(TNestingSession& session, const std::vector<int>& initialOrder)
{
    try {
        for (int p : initialOrder) {
            if (PolygonDirection(ContourAt(session.partsContoursList, p, 0)) == 0)
                MirrorBothSets(session, p);
            MovePartTo(session, p, PartParkingX, PartParkingY);
        }
    } catch (const std::exception&) {
        Report(session, "Error 1237");
    }
}

// ---- kerf-check set ----

double KerfCheckWidth(const TNestingSession& session)
{
    const std::string type = UpperText(session.NESTING_TYPE);
    if (type == "RECTANGULAR" || type == "TRIANGULAR")
        return session.itemsDistance / 1.7;
    return session.itemsDistanceKEEP_MAX_DISTANCE ? session.itemsDistance / 3.0 : session.itemsDistance / 4.0;
}

void BuildKerfCheckSet(TNestingSession& session, const TPreparePartsHooks& hooks)
{
    const int n = KerfPartCount(session);
    const double width = KerfCheckWidth(session);
    try {
        if (session.PartsContoursListKERF_CHECK.empty())
            FullKerfBuild(session, n, width);
        else
            FillKerfGaps(session, n, width);
    } catch (const std::exception&) {
        if (hooks.busyCursor)
            hooks.busyCursor(false);
    }
}

void RebuildDriftedKerfCheck(TNestingSession& session)
{
    const int n = KerfPartCount(session);
    const double width = KerfCheckWidth(session);
    for (int k = 0; k < n; ++k) {
        if (!IsActivePart(session, k) || !ItemCenterInTable(session, k))
            continue;
        const auto uk = static_cast<size_t>(k);
        // A part without kerf-check contours has nothing that could have drifted; the next
        // preparation that builds the set gives it its contours.
        if (uk >= session.PartsContoursListKERF_CHECK.size() || session.PartsContoursListKERF_CHECK[uk].empty())
            continue;
        const TTocka& a = session.centerPartsRotation[uk];
        const TTocka& b = session.centerPartsRotationKERF[uk];
        if (!(UdaljenostDvajuTocaka(a.X, a.Y, b.X, b.Y) > KerfCheckDrift))
            continue;
        TPartContours& entry = session.PartsContoursListKERF_CHECK[uk];
        entry.clear();
        const int contours = static_cast<int>(session.partsContoursList[uk].size());
        for (int j = 0; j < contours; ++j)
            SeedKerfContour(session, k, j, width);
        FinishKerfPart(session, k, width, false);
        NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, k);
    }
}

// ---- orientation of duplicates ----

bool PartOutlineMatch(const TNestingSession& session, int a, int b, int w)
{
    const TContour* A = ContourAt(session.partsContoursList, a, 0);
    const TContour* B = ContourAt(session.partsContoursList, b, 0);
    if (A == nullptr || B == nullptr || A->Empty() || B->Empty())
        return false;
    const int na = A->Count() - 1, nb = B->Count() - 1;
    if (na > 50 && nb > 50 && std::abs(na - nb) > 5)
        return false;
    auto near = [&](int i, int j) {
        return std::fabs((*A)[i].X - (*B)[j].X) <= OutlinePointMatch
               && std::fabs((*A)[i].Y - (*B)[j].Y) <= OutlinePointMatch;
    };
    auto countPairs = [&](int i0, int i1, int j0, int j1) {
        int count = 0;
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                if (near(i, j))
                    ++count;
        return count;
    };
    if (2 * w < na && 2 * w < nb)
        return countPairs(0, w, 0, w) > 0 && countPairs(na - w, na, nb - w, nb) > 0;
    return countPairs(0, na, 0, nb) > 0;
}

bool OrientDuplicateParts(TNestingSession& session, const std::vector<int>& initialOrder,
                          const std::string& nestingType)
{
    const int n = PartCount(session);
    std::vector<int> oriented;
    bool lastMembership = false;
    std::vector<char> orientedFlag(static_cast<size_t>(MAX_PARTS), 0);
    auto isOriented = [&](int p) {
        return lastMembership = ValidPartIndex(p) ? orientedFlag[static_cast<size_t>(p)] != 0 : Contains(oriented, p);
    };
    auto addOriented = [&](int p) {
        oriented.push_back(p);
        if (ValidPartIndex(p))
            orientedFlag[static_cast<size_t>(p)] = 1;
    };
    TTocka refCentre{PartParkingX, PartParkingY};

    for (size_t k = 0; k < initialOrder.size(); ++k) {
        const int part = initialOrder[k];
        if (!IsActivePart(session, part))
            continue;
        const bool known = isOriented(part);
        const bool opens = !known && (oriented.empty()
                                      || (oriented.size() > 1 && k > 0
                                          && !SignaturesAlike(Record(session, part),
                                                              Record(session, initialOrder[k - 1]))));
        if (opens) {
            addOriented(part);
            refCentre = session.centerPartsRotation[static_cast<size_t>(part)];
        }
        double wRef = 0.0, hRef = 0.0;
        PartSize(session, part, wRef, hRef);

        auto turn = [&](int dup) {
            PatternRotationPOCETNI_POREDAK(session, session.partsContoursList, dup, refCentre.X, refCentre.Y, 90.0,
                                           0.0, nestingType);
            PatternRotationPOCETNI_POREDAK(session, session.PartsContoursListKERF_CHECK, dup, refCentre.X,
                                           refCentre.Y, 90.0, 0.0, nestingType);
        };

        const TQuantityItems& rec = Record(session, part);
        for (int m = 0; m < MAX_PARTS; ++m) {
            const int dup = rec.itemsDuplicates[static_cast<size_t>(m)];
            if (dup <= -1 || dup >= n)
                continue;
            if (ItemInTable(session, session.partsContoursList, session.irregularSheet, dup, false))
                continue;
            if (isOriented(dup))
                break;
            bool matched = false;
            double wDup = 0.0, hDup = 0.0;
            try {
                for (int t = 0; t < 6; ++t) {
                    PartSize(session, dup, wDup, hDup);
                    if (std::fabs(wDup - wRef) <= DuplicateWidthMatch)
                        break;
                    turn(dup);
                }
            } catch (const std::exception&) {
                Report(session, "Error 10115");
            }
            auto outlinePass = [&] {
                for (int t = 0; t < 6; ++t) {
                    if (PartOutlineMatch(session, part, dup, OutlineWindow)) {
                        matched = true;
                        break;
                    }
                    turn(dup);
                }
            };
            outlinePass();
            for (int r = 0; r < 5; ++r) {
                if (!matched && wDup > hDup)
                    turn(dup);
                PartSize(session, dup, wDup, hDup);
                if (!matched && wDup < hDup) {
                    MirrorBothSets(session, dup);
                    break;
                }
            }
            outlinePass();
            if (matched && !isOriented(dup))
                addOriented(dup);
        }
    }
    return lastMembership;
}

// ---- staging area ----

void StageUnplacedParts(TNestingSession& session, const std::vector<int>& initialOrder, bool lookupFlag)
{
    try {
        bool rowMode = false;
        double yCursor = session.sheetHeight;
        double xCursor = 0.0;
        double x = -400.0, y = 0.0, w = 0.0, h = 0.0;
        const double sheetSide = std::max(session.sheetWidth, session.sheetHeight);
        const double minimumPitch = std::isfinite(sheetSide) && sheetSide > 0.0 ? StageMinimumPitchShare * sheetSide : 0.0;
        // A slot: the part and the gap after it, or the least pitch where that is more.
        const auto slotWidth = [&] { return std::max(w + StageSlotGap, minimumPitch); };
        const auto slotHeight = [&] { return std::max(h + StageSlotGap, minimumPitch); };
        auto advance = [&] {
            if (yCursor > 0.0)
                yCursor -= slotHeight();
            if (x > 0.0)
                xCursor += slotWidth();
            if (!rowMode && y < 0.0) {
                rowMode = true;
                x = 0.0;
                xCursor = 0.0;
            }
        };
        // Staged parts by part number (a part number outside the tables is never staged).
        std::vector<char> isStaged(static_cast<size_t>(MAX_PARTS), 0);
        auto stagedPart = [&](int p) { return ValidPartIndex(p) && isStaged[static_cast<size_t>(p)] != 0; };
        for (size_t g = 0; g < initialOrder.size(); ++g) {
            const TQuantityItems& ref = Record(session, initialOrder[g]);
            for (size_t k = 0; k < initialOrder.size(); ++k) {
                const int part = initialOrder[k];
                const TQuantityItems& rec = Record(session, part);
                if (!IsActivePart(session, part) || rec.originalItemsCount != ref.originalItemsCount
                    || rec.numOfSubitems != ref.numOfSubitems)
                    continue;
                // The two counts agree already: the other six measures decide.
                if (!MeasuresAlike(rec, ref) && rec.itemDuplicatesCount != 0)
                    continue;
                lookupFlag = stagedPart(part);
                if (lookupFlag || ItemInTable(session, session.partsContoursList, session.irregularSheet, part, false))
                    continue;
                // Every part takes a slot of its own, copies too, so that each one and its
                // number stay in sight; a group's copies take the slots after its first.
                PartSize(session, part, w, h);
                if (rowMode) {
                    x = xCursor + slotWidth() / 2.0;
                    y = -StageEdgeGap - h / 2.0;
                } else {
                    x = -StageEdgeGap - w / 2.0;
                    y = yCursor - (slotHeight() - 2.0 * StageSlotGap) / 2.0;
                }
                MovePartTo(session, part, x, y);
                if (ValidPartIndex(part))
                    isStaged[static_cast<size_t>(part)] = 1;
                advance();
            }
        }
    } catch (const std::exception&) {
        Report(session, "Error 151617");
    }
}

// ---- open contours ----

std::vector<int> CloseOpenContours(TNestingSession& session)
{
    std::vector<int> changed;
    if (session.isLeadInInserted)
        return changed;
    const std::vector<ContourFlagTable*> roles = session.AllContourRoleTables();
    const int n = PartCount(session);
    for (int k = 0; k < n; ++k) {
        const auto uk = static_cast<size_t>(k);
        bool closedOne = false;
        const TPartContours& part = session.partsContoursList[uk];
        for (size_t j = 0; j < part.size(); ++j) {
            TContour* c = part[j].get();
            if (c == nullptr || c->Count() < 3)
                continue;
            const VLTTocka first = c->First(), last = c->Last();
            if (first.X == last.X && first.Y == last.Y)
                continue;
            const bool flagged = j < static_cast<size_t>(MAX_CONTOURS)
                                 && std::any_of(roles.begin(), roles.end(),
                                                [&](const ContourFlagTable* r) { return (*r)[uk][j]; });
            if (flagged)
                continue;
            c->Add(first);
            closedOne = true;
        }
        if (closedOne)
            changed.push_back(k + 1);
    }
    return changed;
}

std::string OpenContoursClosedText(const std::vector<int>& partNumbers)
{
    std::string list;
    for (size_t i = 0; i < partNumbers.size(); ++i)
        list += (i == 0 ? "" : ", ") + std::to_string(partNumbers[i]);
    return (partNumbers.size() == 1 ? "Part " + list + " had an open contour; it was closed."
                                    : "Parts " + list + " had open contours; they were closed.");
}

// ---- the driver ----

void PrepareParts(TNestingSession& session, bool rebuildAll, bool dropKerfCheck, bool arrangeUnplaced,
                  const std::string& nestingType, const TPreparePartsHooks& hooks)
{
    if (session.partsContoursList.empty())
        return;
    const TReporterScope reporterScope(hooks.reporter);
    if (const std::vector<int> closed = CloseOpenContours(session); !closed.empty())
        Report(session, OpenContoursClosedText(closed));
    session.allItemsPointsCount = 0;
    session.allItemsPointsCountREDUCE = 0;
    if (hooks.busyCursor)
        hooks.busyCursor(true);
    session.CurrFunction = "Processing items";

    if (hooks.clearAllColorTriangles) {
        try {
            hooks.clearAllColorTriangles();
        } catch (const std::exception&) {
            Report(session, "Error 8844");
        }
    }
    bool coloursWereOn = false;
    if (hooks.colourOptionOn && hooks.colourOptionOn()) {
        coloursWereOn = true;
        if (hooks.setColourOption)
            hooks.setColourOption(false);
    }
    session.allPointsCounter = 0;
    if (hooks.setPartsListIndex)
        hooks.setPartsListIndex(0);

    // The count of every part (the list text does not matter to a computed count).
    if (rebuildAll)
        KalkulirajBrojItemaAll(session);

    const std::vector<int> initialOrder = BuildInitialOrder(session);
    ParkUnplacedParts(session, initialOrder);
    if (dropKerfCheck)
        session.PartsContoursListKERF_CHECK.clear();
    if (rebuildAll)
        BuildKerfCheckSet(session, hooks);
    RebuildDriftedKerfCheck(session);
    if (arrangeUnplaced) {
        const bool lookup = OrientDuplicateParts(session, initialOrder, nestingType);
        StageUnplacedParts(session, initialOrder, lookup);
    }

    int64_t points = 0;
    for (const TPartContours& entry : session.PartsContoursListKERF_CHECK)
        for (const PContour& c : entry)
            if (c)
                points += c->Count();
    session.allItemsPointsCountREDUCE = static_cast<int32_t>(std::min<int64_t>(points, INT32_MAX));
    if (hooks.showReducedPointCount)
        hooks.showReducedPointCount(session.allItemsPointsCountREDUCE);

    if (coloursWereOn) {
        if (hooks.setColourOption)
            hooks.setColourOption(true);
        if (hooks.startColourTimer)
            hooks.startColourTimer();
    }
    session.CurrIndex = -1;
    if (hooks.hideLoadingAlert)
        hooks.hideLoadingAlert();
    session.CurrFunction = "Select";
    if (hooks.busyCursor)
        hooks.busyCursor(false);
}
