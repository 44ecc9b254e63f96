#include "toolpaths/ProfileUToolpaths.h"

#include "model/NestingSession.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "toolpaths/Geometry3D.h"
#include "toolpaths/LeadInOut.h"
#include "toolpaths/PointListOps.h"
#include "toolpaths/RangeHelpers.h"
#include "toolpaths/ShapedProfileHelpers.h"
#include "toolpaths/ShapedProfileParts.h"
#include "toolpaths/ToolpathEntry.h"
#include "toolpaths/ToolpathFrame.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace toolpaths {

namespace {

using K = TToolpathOrderSHAPED;

enum TFace { FaceU = 0, FaceV = 1, FaceO = 2, FaceCount = 3 };

// Which build: the alternating U parts, or every part placed as an even U part.
enum class TUMode { U, L };

bool IsControlKind(K kind) { return kind >= K::toCONTROL_U && kind <= K::toCONTROL_O; }

void Reverse(TToolpathsArray& t)
{
    if (t.toolpathsPoints)
        std::reverse(t.toolpathsPoints->begin(), t.toolpathsPoints->end());
}

// The channel's face rectangles and zones of one part (length L).
struct TChannel {
    double H = 0, W = 0, tw = 0, tf = 0, rw = 0, L = 0;
    double a() const { return H / 2.0 - tf - rw; }
    TRect3D WebRect() const
    {
        TRect3D q;
        q.BottomLeft = {a(), tw / 2.0, L / 2.0};
        q.BottomRight = {a(), tw / 2.0, -L / 2.0};
        q.TopRight = {-a(), tw / 2.0, -L / 2.0};
        q.TopLeft = {-a(), tw / 2.0, L / 2.0};
        return q;
    }
    TRect3D FlangeRect() const
    {
        TRect3D q;
        q.BottomLeft = {H / 2.0, -W / 2.0, L / 2.0};
        q.BottomRight = {H / 2.0, -W / 2.0, -L / 2.0};
        q.TopRight = {H / 2.0, W / 2.0, -L / 2.0};
        q.TopLeft = {H / 2.0, W / 2.0, L / 2.0};
        return q;
    }
    // The web-edge zones, from the web rectangle.
    static TRanges WebEdgeZones(const TRect3D& web)
    {
        return {{web.TopLeft.X, web.TopLeft.X + 20.0}, {web.BottomLeft.X - 20.0, web.BottomLeft.X}};
    }
    // The flange-edge zones, at the web and at the free edge.
    TRangesY FlangeEdgeZones() const
    {
        const double d = (2.0 * rw + tf + 10.0) * 0.5;
        return {{-W / 2.0, -W / 2.0 + d}, {W / 2.0 - d, W / 2.0}};
    }
};

TChannel ChannelOf(const TToolpathFrame& f, double L)
{
    TChannel c;
    c.H = f.FProfileHeight;
    c.W = f.FProfileWidth;
    c.tw = f.FThicknessWeb;
    c.tf = f.FThicknessFlange;
    c.rw = f.FWebRadius;
    c.L = L;
    return c;
}

// Comparisons of the direction tables: "or no number" reverses also when either value is none.
bool GreaterOrNaN(double a, double b) { return a > b || std::isnan(a) || std::isnan(b); }

void AdjustShapedU(TToolpathFrame& frame, const TNestingSession& s, TToolpathsCollection& collection, int position,
                   int p, double shift, int maxSubitems, const TTocka& centre, TUMode mode)
{
    // 1. The edits again, the centre moved by 0.5 along layout X.
    frame.FCuttingLineLength = ReadEditNumber("edCuttingLineLength", frame.edCuttingLineLength);
    const double ch = ReadEditNumber("edCutHeight", frame.edCutHeight);
    if (position < 0 || static_cast<size_t>(position) >= collection.size())
        return;
    TToolpaths& slots = collection[static_cast<size_t>(position)];
    const int n = std::min(ExaminedShapedContours(s, p, maxSubitems), static_cast<int>(slots.size()));
    const double cx = centre.X + 0.5, cy = centre.Y;

    // 2./3. Face polygons U, V, O from the copy; classification in contour order.
    ClassifyShapedContours(s, p, n, slots);

    // 4./5. Placement; the L build places every part as an even one.
    const double H = frame.FProfileHeight, W = frame.FProfileWidth, kerf = frame.FKerfWidth, Re = frame.FEdgeRadius;
    const bool even = mode == TUMode::L || position % 2 == 0;
    for (TToolpathsArray& t : slots) {
        const K kind = t.toolpathOrderSHAPED;
        const int face = FaceOfPlacedKind(kind);
        if (face < 0 || !HasToolpathPoints(t))
            continue;
        MirrorY(t);
        RotX90(t);
        RotY90(t);
        OffsetToolpathPoints(t, cy, W / 2.0 + ch, even ? cx - kerf / 2.0 : cx);
        OffsetToolpathPoints(t, 0, 0, shift);
        const double sign = even ? 1.0 : -1.0;
        if (IsControlKind(kind)) {
            // Every control line stays in the web plane.
            OffsetToolpathPoints(t, even && face != FaceV ? Re / 2.0 : 0.0, 0, sign * (kerf / 2.0 + 0.5));
            continue;
        }
        if (face == FaceV) {
            if (kind == K::toBO_V)
                OffsetToolpathPoints(t, 0, 0, sign * 0.5);
            continue;
        }
        RotZ(t, face == FaceU ? 90.0 : -90.0);
        const double tt = H / 2.0 - std::fabs(t.toolpathsPoints->front().X);
        if (even) {
            OffsetToolpathPoints(t, face == FaceU ? -tt - ch : tt + ch, cy - W / 2.0 + 0.5, 0.5);
        } else {
            OffsetToolpathPoints(t, face == FaceU ? ch - tt + H : tt - ch - H, W / 2.0 - cy - 0.5, -0.5);
            MirrorY(t);
        }
    }
}

void OrientCut(TPointList3D* points, int position, K kind, const TSettingsDialogValues& values, TUMode mode)
{
    if (points == nullptr || points->size() < 2 || !IsCutKind(kind))
        return;
    const TPoint3D& P0 = points->front();
    const TPoint3D& PN = points->back();
    const bool even = position % 2 == 0;
    bool reverse = false;
    if (even) {
        switch (kind) {
        case K::toInitial_U: reverse = GreaterOrNaN(PN.Y, P0.Y); break;
        case K::toInitial_V: reverse = GreaterOrNaN(PN.X, P0.X); break;
        case K::toInitial_O: reverse = PN.Y < P0.Y; break;
        case K::toFinal_U: reverse = PN.Y < P0.Y; break;
        case K::toFinal_V: reverse = PN.X < P0.X; break;
        case K::toFinal_O: reverse = GreaterOrNaN(PN.Y, P0.Y); break;
        default: break;
        }
    } else if (mode == TUMode::U) {
        switch (kind) {
        case K::toInitial_U: reverse = PN.Y < P0.Y; break;
        case K::toInitial_V: reverse = GreaterOrNaN(PN.X, P0.X); break;
        case K::toInitial_O: reverse = GreaterOrNaN(PN.Y, P0.Y); break;
        case K::toFinal_U: reverse = GreaterOrNaN(PN.Y, P0.Y); break;
        case K::toFinal_V: reverse = PN.X < P0.X; break;
        case K::toFinal_O: reverse = PN.Y < P0.Y; break;
        default: break;
        }
    } else {
        switch (kind) {
        case K::toInitial_O: reverse = PN.Y < P0.Y; break;
        case K::toFinal_V: reverse = PN.X < P0.X; break;
        case K::toFinal_O: reverse = GreaterOrNaN(PN.Y, P0.Y); break;
        default: break; // Initial_U, Initial_V, Final_U keep their direction
        }
    }
    // The U group's flags act crosswise: the O flag turns the U face, the U flag the O face.
    const bool flip = (kind == K::toInitial_U || kind == K::toFinal_U)   ? values.FChangeCutDirection_O_U
                      : (kind == K::toInitial_V || kind == K::toFinal_V) ? values.FChangeCutDirection_V_U
                                                                         : values.FChangeCutDirection_U_U;
    if (reverse != flip)
        std::reverse(points->begin(), points->end());
}

void BuildShapedU(TToolpathBuildContext& context, TUMode mode)
{
    TToolpathFrame& frame = context.frame;
    TNestingSession& s = context.session;
    const TSettingsDialogValues& values = context.values;

    // 1. Discard; 2. the parameters (the entry has read the settings); 3. the layout type.
    if (!BeginShapedProfileBuild(frame, s))
        return;

    const double ch = frame.FCutHeight;
    const TLeadInOutSettings leadSettings = LeadInOutSettingsOf(frame, values);
    const TLeadinoutType leadType = LeadInOutTypeOf(frame.rgLeadinOut);
    // A part without an initial cut on a flange keeps the previous part's offset.
    double oU = 0.0, oO = 0.0;

    // 3.1-3.6 The kept parts in layout order and each part's frame.
    const std::vector<int> withoutFaces = ForEachShapedProfilePart(context, [&](const TShapedProfilePart& part) {
        const int position = part.position, p = part.part, n = part.contours, m = part.examined;
        const double L = part.length, cX = part.centre.X, cY = part.centre.Y, shift = part.shift;
        const TChannel sec = ChannelOf(frame, L);
        const double H = sec.H, W = sec.W;
        TToolpaths& slots = frame.FToolpathsCollection.back();
        const bool even = mode == TUMode::L || position % 2 == 0;
        const double rotationY = s.centerPartsRotation[static_cast<size_t>(p)].Y;

        const auto copyCuts = [&](const ContourFlagTable& lt, const ContourFlagTable& rt, K initial, K final,
                                  double* offset, bool reverse) {
            for (int j = m - 1; j >= 0; --j)
                if (ContourFlagAt(lt, p, j)) {
                    TToolpathsArray& t = slots[static_cast<size_t>(j)];
                    CopyContourAs(t, s, p, j, initial);
                    if (reverse)
                        Reverse(t);
                    if (offset)
                        *offset = -MidYOfPoints(ListOf(t.toolpathsPoints));
                }
            for (int j = m - 1; j >= 0; --j)
                if (ContourFlagAt(rt, p, j)) {
                    TToolpathsArray& t = slots[static_cast<size_t>(j)];
                    CopyContourAs(t, s, p, j, final);
                    if (reverse)
                        Reverse(t);
                }
        };
        const auto ofKinds = [](const TToolpathsArray& t, K a, K b) {
            return (t.toolpathOrderSHAPED == a || t.toolpathOrderSHAPED == b) && HasToolpathPoints(t);
        };

        // 7. Web cuts, from the part's rotation centre; reversed at once at even positions
        // (at every position in the L build).
        copyCuts(s.vLT, s.vRT, K::toInitial_V, K::toFinal_V, nullptr, even);
        for (TToolpathsArray& t : slots) {
            if (!ofKinds(t, K::toInitial_V, K::toFinal_V))
                continue;
            MirrorY(t);
            RotX90(t);
            RotY90(t);
            OffsetToolpathPoints(t, rotationY, W / 2.0 + ch, cX);
            OffsetToolpathPoints(t, 0, 0, shift);
        }
        // 8. O cuts: +X at even positions; at odd ones first at H/2 - ch, mirrored.
        copyCuts(s.oLT, s.oRT, K::toInitial_O, K::toFinal_O, &oO, false);
        for (TToolpathsArray& t : slots) {
            if (!ofKinds(t, K::toInitial_O, K::toFinal_O))
                continue;
            RotY90(t);
            OffsetToolpathPoints(t, even ? H / 2.0 + ch : H / 2.0 - ch, oO, cX);
            OffsetToolpathPoints(t, 0, 0, shift);
            if (!even)
                MirrorY(t);
        }
        // 9. U cuts: -X at even positions, mirrored; at odd ones first at -H/2 + ch.
        copyCuts(s.uLT, s.uRT, K::toInitial_U, K::toFinal_U, &oU, false);
        for (TToolpathsArray& t : slots) {
            if (!ofKinds(t, K::toInitial_U, K::toFinal_U))
                continue;
            RotY90(t);
            OffsetToolpathPoints(t, even ? -H / 2.0 - ch : -H / 2.0 + ch, oU, cX);
            OffsetToolpathPoints(t, 0, 0, shift);
            if (even)
                MirrorY(t);
        }
        // 10. Odd U positions: the flange cuts move to the other side (every one of them, so
        // none stays inside the flange) and the lowest of each kind exchanges initial and
        // final on its flange; both slots are found before the swap.
        if (!even) {
            for (TToolpathsArray& t : slots) {
                if (ofKinds(t, K::toInitial_U, K::toFinal_U))
                    OffsetToolpathPoints(t, H, 0, 0);
                else if (ofKinds(t, K::toInitial_O, K::toFinal_O))
                    OffsetToolpathPoints(t, -H, 0, 0);
            }
            for (const auto& [initial, final] :
                 {std::pair{K::toInitial_U, K::toFinal_U}, std::pair{K::toInitial_O, K::toFinal_O}}) {
                int a = -1, b = -1;
                for (int j = 0; j < static_cast<int>(slots.size()); ++j) {
                    const K kind = slots[static_cast<size_t>(j)].toolpathOrderSHAPED;
                    if (a < 0 && kind == initial)
                        a = j;
                    if (b < 0 && kind == final)
                        b = j;
                }
                if (a >= 0)
                    slots[static_cast<size_t>(a)].toolpathOrderSHAPED = final;
                if (b >= 0)
                    slots[static_cast<size_t>(b)].toolpathOrderSHAPED = initial;
            }
        }

        // 11. Holes, inner contours, markings and control lines.
        AdjustShapedU(frame, s, frame.FToolpathsCollection, position, p, shift, n, TTocka{cX, cY}, mode);

        // 12. Web holes and inner contours whose first four points do not turn clockwise
        // (nearly all) are reversed; the leads keep inside them whatever the winding.
        for (TToolpathsArray& t : slots)
            if ((t.toolpathOrderSHAPED == K::toBO_V || t.toolpathOrderSHAPED == K::toIK_V) && HasToolpathPoints(t) &&
                !IsFirstQuadClockwise(ListOf(t.toolpathsPoints)))
                Reverse(t);

        // 13. Directions of the cuts.
        for (TToolpathsArray& t : slots)
            if (HasToolpathPoints(t))
                OrientCut(ListOf(t.toolpathsPoints), position, t.toolpathOrderSHAPED, values, mode);

        // 14. Leads, by the U rules of the position's parity in both builds.
        GenerateLeadInOut(frame.FToolpathsCollection, frame.FThicknessWeb, DefaultLeadInRadius, leadType, position,
                          frame.FProfileType, leadSettings);

        // 15. Point stages.
        const bool keepDense = !frame.gCodeSaveMode && frame.chkLinesSegmentation;
        for (TToolpathsArray& t : slots) {
            if (!t.toolpathsPoints)
                continue;
            const K kind = t.toolpathOrderSHAPED;
            t.visualToolpathsPoints = DensifyPoints(ListOf(t.toolpathsPoints), ProfileUVisualStep);
            frame.FWeb3DRect = sec.WebRect();
            if (kind == K::toInitial_V || kind == K::toFinal_V) {
                const TRanges webZones = TChannel::WebEdgeZones(frame.FWeb3DRect);
                t.denserToolpathsPoints = BuildRangeMaskX(ListOf(t.visualToolpathsPoints), webZones, ProfileUZoneStep);
                t.visualToolpathsPoints = DensifyInRangesX(ListOf(t.visualToolpathsPoints), webZones, ProfileUZoneStep);
            }
            frame.FUO3DRect = sec.FlangeRect();
            if (IsCutKind(kind) && kind != K::toInitial_V && kind != K::toFinal_V) {
                const TRangesY flangeZones = sec.FlangeEdgeZones();
                t.denserToolpathsPoints = BuildRangeMaskY(ListOf(t.visualToolpathsPoints), flangeZones, ProfileUZoneStep);
                t.visualToolpathsPoints =
                    DensifyInRangesY(ListOf(t.visualToolpathsPoints), flangeZones, ProfileUZoneStep);
            }
            t.finalToolpathsPoints = SimplifyLongSegments(ListOf(t.visualToolpathsPoints), ProfileUSimplifyTolerance,
                                                          ProfileUSimplifyMinLength);
            if (!keepDense)
                CopyPoint3DList(t.visualToolpathsPoints, ListOf(t.finalToolpathsPoints));
        }
    });

    if (!withoutFaces.empty()) {
        context.reporter.Show(TMsgKind::Warning, std::string(),
                              MissingFaceOutlinesTextUL(s, withoutFaces, mode == TUMode::L), TMsgButtons::Ok);
        context.refuseExport = true;
    }
}

} // namespace

void AdjustBO_IK_SHAPED_U(TToolpathFrame& frame, const TNestingSession& session,
                          TToolpathsCollection& toolpathsCollection, int collectionCounter, int sourcePartIndex,
                          double distanceZPomak, int max_subitems, double /*oToolpathY*/,
                          const TTocka& AAKvRelativeCenterPoint)
{
    AdjustShapedU(frame, session, toolpathsCollection, collectionCounter, sourcePartIndex, distanceZPomak,
                  max_subitems, AAKvRelativeCenterPoint, TUMode::U);
}

void AdjustBO_IK_SHAPED_L(TToolpathFrame& frame, const TNestingSession& session,
                          TToolpathsCollection& toolpathsCollection, int collectionCounter, int sourcePartIndex,
                          double distanceZPomak, int max_subitems, double /*oToolpathY*/,
                          const TTocka& AAKvRelativeCenterPoint)
{
    AdjustShapedU(frame, session, toolpathsCollection, collectionCounter, sourcePartIndex, distanceZPomak,
                  max_subitems, AAKvRelativeCenterPoint, TUMode::L);
}

void OrientCutDirection_U(TPointList3D* points, int position, TToolpathOrderSHAPED kind,
                          const TSettingsDialogValues& values)
{
    OrientCut(points, position, kind, values, TUMode::U);
}

void OrientCutDirection_L(TPointList3D* points, int position, TToolpathOrderSHAPED kind,
                          const TSettingsDialogValues& values)
{
    OrientCut(points, position, kind, values, TUMode::L);
}

std::string MissingFaceOutlinesTextUL(const TNestingSession& session, const std::vector<int>& parts, bool asL)
{
    std::string list;
    for (const int p : parts) {
        if (!list.empty())
            list += ", ";
        // A list entry that already opens with the part's number ("4. name") is named alone.
        const std::string number = std::to_string(p + 1);
        const std::string name = p >= 0 && static_cast<size_t>(p) < session.cbxPartsList.size()
                                     ? session.cbxPartsList[static_cast<size_t>(p)]
                                     : std::string();
        if (name.empty())
            list += number;
        else if (name.rfind(number + ".", 0) == 0)
            list += "\"" + name + "\"";
        else
            list += number + " \"" + name + "\"";
    }
    return std::string("The ") + (asL ? "L" : "U") + "-profile tool paths leave out part(s) " + list +
           ": fewer than two face outlines. The G-code export is refused.";
}

void CreateToolpathCollection_SHAPED_3D_Profile_U(TToolpathBuildContext& context)
{
    BuildShapedU(context, TUMode::U);
}

void CreateToolpathCollection_SHAPED_3D_Profile_L(TToolpathBuildContext& context)
{
    BuildShapedU(context, TUMode::L);
}

} // namespace toolpaths
