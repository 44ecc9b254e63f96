#include "toolpaths/TubeToolpathParts.h"

#include "geometry/BoundingRect.h"
#include "model/NestingSession.h"
#include "settings/SettingsDialogValues.h"
#include "toolpaths/Geometry3D.h"
#include "toolpaths/RangeHelpers.h"
#include "toolpaths/ShapedProfileHelpers.h"
#include "toolpaths/ShapedProfileParts.h"
#include "toolpaths/ToolpathEntry.h"
#include "toolpaths/ToolpathErrors.h"
#include "toolpaths/ToolpathFrame.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace toolpaths {

namespace {

using K = TToolpathOrderSHAPED;

void ClearFlagTable(ContourFlagTable& t)
{
    for (auto& row : t)
        row.fill(false);
}

// Two pieces of one end cut meet when the end of one lies this close to the start of the next.
constexpr double kEndCutJoinTolerance = 0.01;

bool IsOpenCurve(const TContour* c)
{
    return c != nullptr && c->Count() >= 2 && std::hypot(c->First().X - c->Last().X, c->First().Y - c->Last().Y) > 1e-6;
}

// The development outline of a tube or pipe whose face outer contours are its open end cuts
// (as the designers flag them: the initial cut running round from y 0, in one piece or in
// pieces in contour order, the final cut reversed, its pieces running back to 0 from the
// last to the first): the initial cut's pieces in order, then the final cut's backwards,
// closed, as the copy holds them. Empty when the first flagged contour is a closed face
// outline (the NC1 reader's) or either cut is missing.
TContour DevelopmentOutline(const TNestingSession& s, int p, int n)
{
    TContour ring;
    std::vector<const TContour*> initial, finalCut;
    bool first = true;
    for (int j = 0; j < n; ++j) {
        if (!ContourFlagAt(s.partsMainAKContoursListExportDXF, p, j))
            continue;
        const TContour* c = ContourAt(s.partsContoursListCOPY, p, j);
        if (first && !IsOpenCurve(c))
            return ring;
        first = false;
        if (!IsOpenCurve(c))
            continue;
        if (ContourFlagAt(s.partsContoursListInitialCutLinesExportDXF, p, j))
            initial.push_back(c);
        else if (ContourFlagAt(s.partsContoursListFinalCutLinesExportDXF, p, j))
            finalCut.push_back(c);
    }
    if (initial.empty() || finalCut.empty())
        return ring;
    for (const TContour* c : initial)
        for (const auto& q : *c)
            ring.Add(q);
    for (auto c = finalCut.rbegin(); c != finalCut.rend(); ++c)
        for (const auto& q : **c)
            ring.Add(q);
    ring.Add(initial.front()->First());
    return ring;
}

} // namespace

void ReadTubeBuildParameters(TToolpathFrame& frame, const TSettingsDialogValues& values)
{
    ReadFrameEdits(frame);
    const double feed = ReadEditNumber("edFeedRate", values.feedRate);
    if (feed != std::trunc(feed) || std::abs(feed) > 2147483647.0)
        throw EToolpathEditText("edFeedRate", values.feedRate);
    frame.FFeedRate = static_cast<int>(feed);
    frame.FMaxFeedRate = values.FMaxFeedRate;
    frame.FTubeContourMode =
        values.FTubeContourMode != 0 ? TTubeContourMode::rtcmInnerContour : TTubeContourMode::rtcmOuterContour;
}

void ReleaseTubeCollections(TToolpathFrame& frame, TNestingSession& s)
{
    ClearToolpathsCollection(frame.FToolpathsCollection);
    ClearToolpathsCollection(frame.FToolpathsCollection_Pipe_Tube);
    for (ContourFlagTable* t : {&s.uLT, &s.uRT, &s.vLT, &s.vRT, &s.oLT, &s.oRT})
        ClearFlagTable(*t);
}

void ForEachTubePart(TToolpathBuildContext& context, const std::function<void(const TTubePart&)>& build)
{
    TToolpathFrame& frame = context.frame;
    TNestingSession& s = context.session;
    bool baseFixed = false;
    double base = 0.0;
    ForEachKeptLayoutPart(context, [&](int p) {
        TTubePart part;
        part.position = static_cast<int>(frame.FToolpathsCollection.size());
        part.part = p;
        part.contours = static_cast<size_t>(p) < s.partsContoursList.size()
                            ? static_cast<int>(s.partsContoursList[static_cast<size_t>(p)].size())
                            : 0;
        part.examined = std::max(0, std::min(part.contours, MAX_CONTOURS));
        frame.FToolpathsCollection.emplace_back(static_cast<size_t>(part.contours) + 1);
        frame.FToolpathsCollection_Pipe_Tube.emplace_back(static_cast<size_t>(part.contours) + 1);

        RefreshPartFaceOutlines(frame, s, p, part.examined);
        TRectPoints rect{};
        nadjiSubItemRect(s, p, 0, rect);
        part.length = static_cast<size_t>(p) < frame.FProfilesLayoutsParameters.size()
                          ? frame.FProfilesLayoutsParameters[static_cast<size_t>(p)].profileLength
                          : 0.0;
        double cX = 0.0;
        if (!TryGetShapedProfileCenterX(s, p, cX))
            cX = rect.BottomLeft.X + part.length / 2.0;
        part.centreX = cX;
        part.centre = TTocka{cX, rect.BottomLeft.Y + (rect.TopRight.Y - rect.BottomLeft.Y) / 2.0};
        if (!baseFixed) {
            base = std::fabs(cX);
            baseFixed = true;
        }
        part.shift = base - cX;
        part.rotationCentreY = p < MAX_PARTS ? s.centerPartsRotation[static_cast<size_t>(p)].Y : 0.0;
        build(part);
    });
}

void FillTubeEndCuts(TToolpathFrame& frame, TNestingSession& s, const TTubePart& part, bool exportToo)
{
    const int p = part.part;
    if (p < 0 || p >= MAX_PARTS)
        return;
    const auto& initial = s.partsContoursListInitialCutLinesExportDXF[static_cast<size_t>(p)];
    const auto& final = s.partsContoursListFinalCutLinesExportDXF[static_cast<size_t>(p)];
    for (int j = 0; j < MAX_CONTOURS; ++j) {
        s.vLT[static_cast<size_t>(p)][static_cast<size_t>(j)] = initial[static_cast<size_t>(j)];
        s.vRT[static_cast<size_t>(p)][static_cast<size_t>(j)] = final[static_cast<size_t>(j)];
    }
    // Each end of the piece is cut once. The stock's initial or final cut line lies beside the
    // piece's own end cut (a kerf or so further out); both would be cut round the tube, leaving
    // a ring. Of the cut lines on either side of the piece's middle the one nearest the middle
    // (the piece's own end) stays, with the pieces it runs on into: the tube designer draws
    // an end cut in one piece per face and corner, each starting where the one before ends.
    // The pieces are joined into one cut round the tube, held by the chain's lowest slot; the
    // other cut lines on that side are left out of the build.
    std::map<int, TContour> joined;
    {
        int kept[2] = {-1, -1};
        double nearest[2] = {0.0, 0.0};
        std::vector<int> side[2];
        for (int j = 0; j < part.examined; ++j) {
            if (!ContourFlagAt(s.vLT, p, j) && !ContourFlagAt(s.vRT, p, j))
                continue;
            const TContour* c = ContourAt(s.partsContoursList, p, j);
            if (c == nullptr || c->Empty()) {
                s.vLT[static_cast<size_t>(p)][static_cast<size_t>(j)] = false;
                s.vRT[static_cast<size_t>(p)][static_cast<size_t>(j)] = false;
                continue;
            }
            double x = 0.0;
            for (const TTocka& q : *c)
                x += q.X;
            x /= c->Count();
            const int end = x < part.centreX ? 0 : 1;
            const double d = std::fabs(x - part.centreX);
            side[end].push_back(j);
            if (kept[end] < 0 || d < nearest[end]) {
                kept[end] = j;
                nearest[end] = d;
            }
        }
        for (int end = 0; end < 2; ++end) {
            if (kept[end] < 0)
                continue;
            const auto at = [&](int j) { return ContourAt(s.partsContoursList, p, j); };
            const auto meets = [](const TTocka& a, const TTocka& b) {
                return std::hypot(a.X - b.X, a.Y - b.Y) <= kEndCutJoinTolerance;
            };
            // The chain from the nearest cut line: pieces that start where it ends go after
            // it, pieces that end where it starts before it.
            std::vector<int> chain{kept[end]};
            std::vector<int> rest;
            for (const int j : side[end])
                if (j != kept[end])
                    rest.push_back(j);
            for (bool grown = true; grown;) {
                grown = false;
                for (auto it = rest.begin(); it != rest.end(); ++it) {
                    if (IsOpenCurve(at(chain.back())) && IsOpenCurve(at(*it)) &&
                        meets(at(chain.back())->Last(), at(*it)->First())) {
                        chain.push_back(*it);
                    } else if (IsOpenCurve(at(chain.front())) && IsOpenCurve(at(*it)) &&
                               meets(at(*it)->Last(), at(chain.front())->First())) {
                        chain.insert(chain.begin(), *it);
                    } else {
                        continue;
                    }
                    rest.erase(it);
                    grown = true;
                    break;
                }
            }
            for (const int j : rest) {
                s.vLT[static_cast<size_t>(p)][static_cast<size_t>(j)] = false;
                s.vRT[static_cast<size_t>(p)][static_cast<size_t>(j)] = false;
            }
            if (chain.size() < 2)
                continue;
            const int head = *std::min_element(chain.begin(), chain.end());
            TContour& cut = joined[head];
            for (const int j : chain) {
                for (const TTocka& q : *at(j))
                    if (cut.Empty() || !meets(cut.Last(), q))
                        cut.Add(q);
                if (j != head) {
                    s.vLT[static_cast<size_t>(p)][static_cast<size_t>(j)] = false;
                    s.vRT[static_cast<size_t>(p)][static_cast<size_t>(j)] = false;
                }
            }
        }
    }
    TToolpaths& sim = frame.FToolpathsCollection[static_cast<size_t>(part.position)];
    TToolpaths& exp = frame.FToolpathsCollection_Pipe_Tube[static_cast<size_t>(part.position)];
    const auto fill = [&](const ContourFlagTable& table, K kind, int order) {
        for (int j = part.examined - 1; j >= 0; --j) {
            if (!ContourFlagAt(table, p, j))
                continue;
            const auto chained = joined.find(j);
            const TContour* c = chained != joined.end() ? &chained->second : ContourAt(s.partsContoursList, p, j);
            if (exportToo) {
                ContourToToolpath(exp[static_cast<size_t>(j)], c);
                exp[static_cast<size_t>(j)].toolpathOrderSHAPED = kind;
                exp[static_cast<size_t>(j)].toolpathOrderNum = order;
            }
            ContourToToolpath(sim[static_cast<size_t>(j)], c);
            sim[static_cast<size_t>(j)].toolpathOrderSHAPED = kind;
            if (!exportToo)
                sim[static_cast<size_t>(j)].toolpathOrderNum = order;
        }
    };
    fill(s.vLT, K::toInitial_V, 0);
    fill(s.vRT, K::toFinal_V, 1000);
}

void PlaceUnrolled(TToolpathsArray& t, double dx, double dy, double dz, double shift)
{
    MirrorToolpathPoints(t, TAxisSet{false, true, false}, 0, 0, 0);
    RotateToolpathPoints(t, 0, 0, 0, 90.0, 1, 0, 0);
    RotateToolpathPoints(t, 0, 0, 0, 90.0, 0, 1, 0);
    OffsetToolpathPoints(t, dx, dy, dz);
    OffsetToolpathPoints(t, 0, 0, shift);
}

std::array<int, 2> EndCutSlots(const TToolpaths& slots)
{
    std::array<int, 2> r{-1, -1};
    for (int j = 0; j < static_cast<int>(slots.size()); ++j) {
        const K kind = slots[static_cast<size_t>(j)].toolpathOrderSHAPED;
        if (r[0] < 0 && kind == K::toInitial_V)
            r[0] = j;
        if (r[1] < 0 && kind == K::toFinal_V)
            r[1] = j;
    }
    return r;
}

void ExchangeOddEndCuts(TToolpaths& slots, const std::array<int, 2>& ends, bool numbered)
{
    const auto turn = [&](int j, K kind, int order) {
        if (j < 0 || static_cast<size_t>(j) >= slots.size())
            return;
        slots[static_cast<size_t>(j)].toolpathOrderSHAPED = kind;
        if (numbered)
            slots[static_cast<size_t>(j)].toolpathOrderNum = order;
    };
    turn(ends[0], K::toFinal_V, 1000);
    turn(ends[1], K::toInitial_V, 0);
}

void ClassifyTubeContours(const TNestingSession& s, const TTubePart& part, TToolpaths& slots,
                          const std::function<void(int, TToolpathOrderSHAPED)>& onFirstFace)
{
    // The whole development is the first face; a designer part flags no closed outline of it.
    const TContour development = DevelopmentOutline(s, part.part, part.examined);
    ClassifyShapedContours(s, part.part, part.examined, slots, onFirstFace,
                           development.Empty() ? nullptr : &development);
}

int TubeFaceOfPlacedKind(TToolpathOrderSHAPED kind) { return FaceOfPlacedKind(kind); }

void SetTubeFaceRects(TToolpathFrame& frame, double L)
{
    const double H = frame.FProfileHeight, W = frame.FProfileWidth;
    const double e = H / 2.0 - frame.FThicknessFlange - frame.FWebRadius;
    const double tw = frame.FThicknessWeb;
    TRect3D web;
    web.BottomLeft = {e, tw / 2.0, L / 2.0};
    web.BottomRight = {e, tw / 2.0, -L / 2.0};
    web.TopRight = {-e, tw / 2.0, -L / 2.0};
    web.TopLeft = {-e, tw / 2.0, L / 2.0};
    TRect3D uo;
    uo.BottomLeft = {H / 2.0, -W / 2.0, L / 2.0};
    uo.BottomRight = {H / 2.0, -W / 2.0, -L / 2.0};
    uo.TopRight = {H / 2.0, W / 2.0, -L / 2.0};
    uo.TopLeft = {H / 2.0, W / 2.0, L / 2.0};
    frame.FWeb3DRect = web;
    frame.FUO3DRect = uo;
}

} // namespace toolpaths
