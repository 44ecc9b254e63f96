#include "geometry/ProfileKerf.h"

#include "geometry/Crossings.h"
#include "geometry/KerfCorners.h"
#include "geometry/KerfKernelDeps.h"
#include "geometry/PointList.h"
#include "geometry/ProfileKerfRoles.h"
#include "geometry/Tolerances.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <cfloat>
#include <cmath>
#include <exception>
#include <limits>
#include <set>
#include <utility>
#include <vector>

using namespace profilekerf;

namespace {

void Report(const TNestingSession& session, const std::string& text)
{
    if (session.reporter != nullptr)
        session.reporter->Message(text);
}

// A side length as the single-precision value the triangle area takes (clamped, so that
// an absurd length never overflows the conversion).
float ToSingle(double v)
{
    if (!(v <= static_cast<double>(FLT_MAX)))
        return std::isnan(v) ? std::numeric_limits<float>::quiet_NaN() : FLT_MAX;
    return static_cast<float>(v);
}

double WrapDeg(double a)
{
    if (a > 360.0)
        a -= 360.0;
    if (a < 0.0)
        a += 360.0;
    return a;
}

} // namespace

TTockeKerfLine KerfCornerPoints_BEAMLAYERS(const TNestingSession& session, const TTocka& A, const TTocka& B,
                                           const TTocka& C, double d, bool isMainOuter, const TContour& contour)
{
    TTockeKerfLine result;
    if (!(d > 0.0) || !std::isfinite(d)) {
        // No kerf side exists: the corner constructions are not defined for such a radius.
        result.middlePoint = NoPoint;
        return result;
    }
    const double dAB = kdep::Dist(A, B);
    const double dBC = kdep::Dist(B, C);
    const double dCA = kdep::Dist(C, A);
    const double area =
        kdep::RoundToDecimals(std::fabs(kdep::TriangleAreaHeron(ToSingle(dAB), ToSingle(dBC), ToSingle(dCA))), 2);
    const double apd = session.ARC_POINTS_DISTANCE;
    const bool trueVertex = dAB > apd && dBC > apd && dCA > apd && area > tol::ProfileCornerArea;

    const double thA = kdep::nadjiKutTockeNaKruznici(B, A) * tol::KerfDegPerRad;
    const double thC = kdep::nadjiKutTockeNaKruznici(B, C) * tol::KerfDegPerRad;
    const int dir = kdep::PolygonDirection(contour);
    // The corner angle on the contour's outer side and the bisector into that side.
    double delta = dir == 1 ? thA - thC : thC - thA;
    if (delta < 0.0)
        delta += 360.0;
    if (delta > 360.0)
        delta -= 360.0;
    const double betaRaw = (dir == 1 ? thA : thC) - delta / 2.0;
    const double beta = WrapDeg(betaRaw);
    const double beta2 = WrapDeg(betaRaw + 180.0);

    TTocka Q = NoPoint;
    double chosenAngle = beta;
    bool chosen = false;
    for (const double angle : {beta, beta2}) {
        TTocka q = NoPoint;
        kdep::ArcEndPoint(0.0, angle, B.X, B.Y, d, tol::ProfileCandidateDivisions, q);
        if (IsNoPoint(q))
            continue;
        const bool inside = kdep::PtInPolygonList(&contour, q.X, -q.Y);
        const bool kerfSide = isMainOuter ? !inside : inside;
        if (kerfSide && !SegmentCrossesPolyline(&contour, q, B)) {
            Q = q;
            chosenAngle = angle;
            chosen = true;
        }
    }
    // Neither direction reaches the kerf side without crossing the contour: the vertex has
    // no kerf point (a corner construction would have no bisector to follow).
    if (!chosen) {
        result.middlePoint = NoPoint;
        return result;
    }

    if (!trueVertex) {
        if (kdep::Dist(Q, B) >= d - tol::KerfVertexSlack)
            result.middlePoint = Q;
        return result;
    }

    TTockeKerfLine K;
    if (isMainOuter && delta > 180.0)
        KerfCornerArcPoints(B, Q, thA, chosenAngle, thC, d, contour, K);
    else if (isMainOuter && delta < 180.0)
        KerfCornerMiddlePoint(A, B, C, Q, thA, chosenAngle, thC, d, contour, K);
    else if (!isMainOuter)
        KerfCornerMiddlePointBounded(A, B, C, Q, thA, chosenAngle, thC, d, contour, K);
    if (kdep::Dist(K.prevPoint, B) >= d - tol::KerfCornerSlack)
        result.prevPoint = K.prevPoint;
    result.middlePoint = K.middlePoint;
    if (kdep::Dist(K.nextPoint, B) >= d - tol::KerfCornerSlack)
        result.nextPoint = K.nextPoint;
    return result;
}

namespace {

// The points of a kerf path under construction, each at most once (SamePoint), with a
// search by X so that long contours stay linear in practice.
class TKerfPath {
public:
    explicit TKerfPath(TContour& out) : out_(out) {}

    // Appends p unless it is (0, 0), the corner constructions' "no point", or the path holds
    // it already. A point with only one coordinate 0 is a real kerf point (a face drawn on the
    // layout's lower edge has its corner points there).
    void Append(const TTocka& p)
    {
        if (p.X == 0.0 && p.Y == 0.0)
            return;
        if (std::isnan(p.X) || std::isnan(p.Y)) {
            out_.Add(p); // equal to nothing, as a plain scan would find
            return;
        }
        const double reach = 2.0 * std::max(std::fabs(p.X), 1.0) * tol::DuplicateRel + tol::DuplicateAbs;
        for (auto it = byX_.lower_bound({p.X - reach, -std::numeric_limits<double>::infinity()});
             it != byX_.end() && it->first <= p.X + reach; ++it)
            if (SamePoint(TTocka{it->first, it->second}, p))
                return;
        byX_.insert({p.X, p.Y});
        out_.Add(p);
    }

private:
    TContour& out_;
    std::set<std::pair<double, double>> byX_;
};

// The kerf path of one contour (not a circle, marker or face rectangle, more than two
// points) at distance d on its kerf side.
void BuildKerfPath(const TNestingSession& session, const TContour& P, double d, bool isMainOuter, TContour& out)
{
    const int n = P.Count() - 1;
    TKerfPath path(out);
    int e1 = 0, e2 = 0;
    for (int s = 0; s < n; ++s) {
        try {
            // B: the first point after A that does not stay on A's vertical within 3 mm.
            for (int m = s; m <= n; ++m)
                if (!SameCoordinate(P[m].X, P[s].X) || std::fabs(P[m].Y - P[s].Y) > tol::ProfileShortStep) {
                    e1 = m;
                    break;
                }
            // C: the first point after B that does not stay on B's horizontal within 3 mm;
            // past the contour's end, the first point other than B from the start.
            bool nextFound = false;
            for (int m = e1; m <= n; ++m)
                if (std::fabs(P[m].X - P[e1].X) > tol::ProfileShortStep || !SameCoordinate(P[m].Y, P[e1].Y)) {
                    e2 = m;
                    nextFound = true;
                    break;
                }
            if (!nextFound || e2 == e1)
                for (int m = 0; m <= n; ++m)
                    if (!SamePoint(P[m], P[e1])) {
                        e2 = m;
                        break;
                    }
        } catch (const std::exception&) {
            Report(session, ProfileKerfNeighbourError);
        }
        try {
            const TTockeKerfLine K = KerfCornerPoints_BEAMLAYERS(session, P[s], P[e1], P[e2], d, isMainOuter, P);
            if (K.middlePoint.X == -1.0 || K.middlePoint.Y == -1.0)
                continue;
            path.Append(K.prevPoint);
            path.Append(K.middlePoint);
            path.Append(K.nextPoint);
        } catch (const std::exception&) {
            Report(session, ProfileKerfCornerError);
        }
    }
}

bool IsLayoutKerfPart(const TNestingSession& s, int p)
{
    if (!OnSheet(s, p))
        return false;
    const TPatternDXFParameters& params = s.partsContoursListDXFParams[static_cast<size_t>(p)];
    return !params.FileName.empty() && params.tableID == s.currTableID;
}

// The contour role tables two copies must agree in.
std::vector<const ContourFlagTable*> CopyMatchTables(const TNestingSession& s)
{
    return {&s.partsContoursListMarkerExportDXF,      &s.partsContoursListStripExportDXF,
            &s.partsContoursListRadiusExportDXF,      &s.partsContoursListInitialCutLinesExportDXF,
            &s.partsContoursListFinalCutLinesExportDXF, &s.partsContoursListCommonCutLinesExportDXF,
            &s.partsContoursListUVOHRectanglesExportDXF, &s.partsMainAKContoursListExportDXF,
            &s.partsAKVContoursListExportDXF,         &s.partsIKContoursListExportDXF,
            &s.partsBOContoursListExportDXF,          &s.partsBOControlPointsListExportDXF};
}

// The contour role tables a copy takes from its template.
std::vector<ContourFlagTable*> CopiedRoleTables(TNestingSession& s)
{
    return {&s.partsContoursListMarkerExportDXF,
            &s.partsContoursListStripExportDXF,
            &s.partsContoursListRadiusExportDXF,
            &s.partsContoursListInitialCutLinesExportDXF,
            &s.partsContoursListFinalCutLinesExportDXF,
            &s.partsContoursListCommonCutLinesExportDXF,
            &s.partsExcludedCutLinesExportDXF,
            &s.partsExcludedBrokenSegmentsExportDXF,
            &s.partsNewCutLinesAndSegmentsExportDXF,
            &s.partsContoursListUVOHRectanglesExportDXF,
            &s.partsMainAKContoursListExportDXF,
            &s.partsLayoutFrameExportDXF,
            &s.partsAKVContoursListExportDXF,
            &s.partsIKContoursListExportDXF,
            &s.partsBOContoursListExportDXF,
            &s.partsBOControlPointsListExportDXF,
            &s.partsContoursListHolesWarningExportDXF,
            &s.uLT,
            &s.uRT,
            &s.vLT,
            &s.vRT,
            &s.oLT,
            &s.oRT};
}

bool SameContourRoles(const std::vector<const ContourFlagTable*>& tables, int t, int p, int k)
{
    for (const ContourFlagTable* table : tables)
        if (Flag(*table, t, k) != Flag(*table, p, k))
            return false;
    return true;
}

void CopyContourRoles(TNestingSession& s, int t, int p)
{
    if (!InTable(t, 0) || !InTable(p, 0))
        return;
    for (ContourFlagTable* table : CopiedRoleTables(s))
        (*table)[static_cast<size_t>(p)] = (*table)[static_cast<size_t>(t)];
}

// Part p (later in the layout) is part t moved by (dx, dy); tables: CopyMatchTables.
bool IsTranslatedCopy(const TNestingSession& s, const std::vector<const ContourFlagTable*>& tables, int t, int p,
                      double& dx, double& dy)
{
    if (!IsLayoutKerfPart(s, t) || !IsLayoutKerfPart(s, p))
        return false;
    const auto ut = static_cast<size_t>(t), up = static_cast<size_t>(p);
    if (UpperAscii(s.profileTypesListExportDXF[ut]) != UpperAscii(s.profileTypesListExportDXF[up]))
        return false;
    if (s.reflectionPatternIndex[ut] != s.reflectionPatternIndex[up])
        return false;
    if (!(std::fabs(s.rotationAngleIndex[ut] - s.rotationAngleIndex[up]) <= tol::ProfileCopyRotation))
        return false;
    const auto& layouts = s.profilesLayoutsParameters;
    if (ut < layouts.size() && up < layouts.size()) {
        const TProfileLayoutParameters none;
        const TProfileLayoutParameters& a = layouts[ut] ? *layouts[ut] : none;
        const TProfileLayoutParameters& b = layouts[up] ? *layouts[up] : none;
        if (a.convertedToLProfile != b.convertedToLProfile || a.convertedToFlatProfile != b.convertedToFlatProfile)
            return false;
    }
    const TPartContours& A = s.partsContoursList[ut];
    const TPartContours& B = s.partsContoursList[up];
    if (A.size() != B.size())
        return false;
    bool haveOffset = false;
    for (size_t k = 0; k < A.size(); ++k) {
        if (static_cast<bool>(A[k]) != static_cast<bool>(B[k]))
            return false;
        if (!A[k])
            continue;
        if (A[k]->Count() != B[k]->Count() || !SameContourRoles(tables, t, p, static_cast<int>(k)))
            return false;
        if (!haveOffset && A[k]->Count() > 0) {
            dx = B[k]->First().X - A[k]->First().X;
            dy = B[k]->First().Y - A[k]->First().Y;
            haveOffset = true;
        }
    }
    if (!haveOffset)
        return false;
    for (size_t k = 0; k < A.size(); ++k) {
        if (!A[k])
            continue;
        const TContour& a = *A[k];
        const TContour& b = *B[k];
        for (int m = 0; m < a.Count(); ++m)
            if (!(std::fabs(a[m].X + dx - b[m].X) <= tol::ProfileCopyMatch) ||
                !(std::fabs(a[m].Y + dy - b[m].Y) <= tol::ProfileCopyMatch))
                return false;
    }
    return true;
}

// The per-call tables: for each part the earlier piece it copies (-1 none) and the offset.
struct TCopyTemplates {
    std::vector<int> templ;
    std::vector<double> dx, dy;
    bool IsCopy(int p) const { return p >= 0 && static_cast<size_t>(p) < templ.size() && templ[static_cast<size_t>(p)] >= 0; }
};

TCopyTemplates FindCopyTemplates(const TNestingSession& s)
{
    const size_t n = s.partsContoursList.size();
    TCopyTemplates c;
    c.templ.assign(n, -1);
    c.dx.assign(n, 0.0);
    c.dy.assign(n, 0.0);
    std::vector<int> parity(n, -1);
    // Parity by position among the layout's pieces, from left to right.
    int counter = 0;
    for (const int p : s.nestingOrderIndex)
        if (IsLayoutKerfPart(s, p)) {
            parity[static_cast<size_t>(p)] = counter % 2;
            ++counter;
        }
    const auto& order = s.nestingOrderIndex;
    const std::vector<const ContourFlagTable*> tables = CopyMatchTables(s);
    for (size_t q = 0; q < order.size(); ++q) {
        const int p = order[q];
        if (!IsLayoutKerfPart(s, p) || c.IsCopy(p))
            continue;
        for (size_t r = 0; r < q; ++r) {
            const int t = order[r];
            if (t == p || !IsLayoutKerfPart(s, t) || c.IsCopy(t) ||
                parity[static_cast<size_t>(t)] != parity[static_cast<size_t>(p)])
                continue;
            double dx = 0.0, dy = 0.0;
            if (IsTranslatedCopy(s, tables, t, p, dx, dy)) {
                c.templ[static_cast<size_t>(p)] = t;
                c.dx[static_cast<size_t>(p)] = dx;
                c.dy[static_cast<size_t>(p)] = dy;
                break;
            }
        }
    }
    return c;
}

// Whether contour j of part i is a hole or inner contour that the NC1 reader handed over as
// the torch path already: the reader offsets every hole and inner contour (hole control
// points aside) inwards by half the kerf when it loads with the cut path layer on, a kerf
// width other than 0 and the plasma torch as the cut layer tool, and says so in the piece's
// record; the settings at export time may differ. Offsetting such a contour again would put
// the torch a whole kerf inside the drawn edge, and not offsetting one the reader left would
// put it on the edge.
bool ReaderOffsetContour(const TNestingSession& s, int i, int j)
{
    if (i < 0 || static_cast<size_t>(i) >= s.profilesLayoutsParameters.size())
        return false;
    const auto& record = s.profilesLayoutsParameters[static_cast<size_t>(i)];
    if (!record || !(record->holesOffsetAtLoad > 0.0))
        return false;
    return (Flag(s.partsBOContoursListExportDXF, i, j) || Flag(s.partsIKContoursListExportDXF, i, j)) &&
           !Flag(s.partsBOControlPointsListExportDXF, i, j);
}

// The kerf path of contour j of part i: a new contour, or null for an absent slot.
PContour KerfPathOfContour(TNestingSession& s, int i, int j, double h, TSavingItemsProgress* progress)
{
    const TContour* P = ContourAt(s.partsContoursList, i, j);
    if (P == nullptr)
        return nullptr;
    auto path = NewContour();
    const bool unchanged = j == 0 || P->Count() <= 2 || Flag(s.partsContoursListMarkerExportDXF, i, j) ||
                           Flag(s.partsContoursListUVOHRectanglesExportDXF, i, j) ||
                           kdep::DaLiJeKruznica(s, s.partsContoursList, i, j) || ReaderOffsetContour(s, i, j);
    if (unchanged) {
        CopyPointList(*path, P);
        return path;
    }
    if (progress != nullptr)
        progress->StepIt();
    const bool isMainOuter = Flag(s.partsMainAKContoursListExportDXF, i, j);
    const double d = isMainOuter ? h - tol::ProfileMainOuterInset : h;
    BuildKerfPath(s, *P, d, isMainOuter, *path);
    return path;
}

void scalePolygonToolPathKerf_BEAMLAYERS_Core(TNestingSession& s, double h, TSavingItemsProgress* progress)
{
    auto& parts = s.partsContoursList;
    s.isPartListKerf = false;
    s.partsContoursListToolPathsKerf.clear();
    for (ContourFlagTable* t : {&s.uLT, &s.uRT, &s.vLT, &s.vRT, &s.oLT, &s.oRT})
        for (auto& row : *t)
            row.fill(false);

    const TCopyTemplates copies = FindCopyTemplates(s);
    const int partCount = static_cast<int>(std::min(parts.size(), static_cast<size_t>(MAX_PARTS)));

    // Kerf paths, kept apart until every piece has its own.
    auto& paths = s.partsContoursListToolPathsKerf;
    for (int i = 0; i < partCount; ++i) {
        if (!OnSheet(s, i) || copies.IsCopy(i))
            continue;
        if (progress != nullptr) {
            progress->SetCaption(ProfileKerfCreatingCaption);
            progress->StepIt();
        }
        if (!IsLayoutKerfPart(s, i))
            continue;
        s.toolPathsAdded = true;
        s.layoutShapedConotursCreated = true;
        if (paths.size() <= static_cast<size_t>(i))
            paths.resize(static_cast<size_t>(i) + 1);
        TPartContours& out = paths[static_cast<size_t>(i)];
        const TPartContours& part = parts[static_cast<size_t>(i)];
        out.assign(part.size(), nullptr);
        for (size_t j = 0; j < part.size(); ++j)
            out[j] = KerfPathOfContour(s, i, static_cast<int>(j), h, progress);
    }

    // Replacement: each contour becomes a new list; other sets sharing the old one keep it.
    for (size_t ui = 0; ui < paths.size(); ++ui) {
        if (paths[ui].empty() || !OnSheet(s, static_cast<int>(ui)))
            continue;
        TPartContours& part = parts[ui];
        for (size_t j = 0; j < paths[ui].size() && j < part.size(); ++j) {
            if (!paths[ui][j])
                continue;
            auto fresh = NewContour();
            CopyPointList(*fresh, paths[ui][j].get());
            part[j] = fresh;
        }
    }
    paths.clear();
    s.isPartListKerf = true;

    for (int i = 0; i < partCount; ++i)
        if (OnSheet(s, i) && !copies.IsCopy(i))
            ProfileFaceEnds(s, i, h);

    for (int p = 0; p < static_cast<int>(copies.templ.size()); ++p) {
        if (!copies.IsCopy(p))
            continue;
        const int t = copies.templ[static_cast<size_t>(p)];
        CopyTranslatedPartContours(parts, t, p, copies.dx[static_cast<size_t>(p)], copies.dy[static_cast<size_t>(p)]);
        CopyContourRoles(s, t, p);
    }
    if (progress != nullptr)
        progress->SetCaption(ProfileKerfSavingCaption);
}

} // namespace

void scalePolygonToolPathKerf_BEAMLAYERS(TNestingSession& session, double AKerfHalfWidth, TSavingItemsProgress* progress)
{
    if (ContourAt(session.partsContoursList, 0, 0) == nullptr)
        return;
    if (!(AKerfHalfWidth > tol::ProfileMainOuterInset) || !std::isfinite(AKerfHalfWidth)) {
        Report(session, ProfileKerfTooSmallText);
        return;
    }
    scalePolygonToolPathKerf_BEAMLAYERS_Core(session, AKerfHalfWidth, progress);
}

void CopyTranslatedPartContours(PartsContoursList& set, int t, int p, double dx, double dy)
{
    if (t < 0 || static_cast<size_t>(t) >= set.size() || p < 0)
        return;
    if (static_cast<size_t>(p) >= set.size())
        set.resize(static_cast<size_t>(p) + 1);
    const TPartContours& src = set[static_cast<size_t>(t)];
    TPartContours copy(src.size());
    for (size_t k = 0; k < src.size(); ++k) {
        if (!src[k])
            continue;
        copy[k] = NewContour();
        copy[k]->SetCapacity(src[k]->Count());
        for (const TTocka& q : *src[k])
            copy[k]->Add(q.X + dx, q.Y + dy);
    }
    set[static_cast<size_t>(p)] = std::move(copy);
}
