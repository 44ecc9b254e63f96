#include "toolpaths/ProfileIToolpaths.h"

#include "geometry/BoundingRect.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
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
#include "toolpaths/WebEdgeTreatment.h"

#include <algorithm>
#include <cmath>

namespace toolpaths {

namespace {

using K = TToolpathOrderSHAPED;

enum TFace { FaceU = 0, FaceV = 1, FaceO = 2, FaceCount = 3 };

// The step of the visual stage, the zone step (a fifth of it) and the final simplification.
constexpr double kVisualStep = 3.0;
constexpr double kZoneStep = kVisualStep / 5.0;
constexpr double kSimplifyTolerance = 0.01;
constexpr double kSimplifyMinStep = 1.0;

bool IsVKind(K kind)
{
    return kind == K::toInitial_V || kind == K::toFinal_V || kind == K::toBO_V || kind == K::toIK_V ||
           kind == K::toMARKER_V;
}

// The section's zones and face rectangles.
struct TSection {
    double H = 0, W = 0, tw = 0, tf = 0, r = 0, L = 0;
    double e() const { return H / 2.0 - tf - r; }
    TRanges WebEdgeZones() const { return {{-e(), -e() + 20.0}, {e() - 20.0, e()}}; }
    TRangesY FlangeMiddleZone() const
    {
        const double d = (2.0 * r + tf + 10.0) * 0.5;
        return {{-d, d}};
    }
    TRect3D WebRect() const
    {
        TRect3D q;
        q.BottomLeft = {e(), tw / 2.0, L / 2.0};
        q.BottomRight = {e(), tw / 2.0, -L / 2.0};
        q.TopLeft = {-e(), tw / 2.0, L / 2.0};
        q.TopRight = {-e(), tw / 2.0, -L / 2.0};
        return q;
    }
    TRect3D FlangeRect() const
    {
        TRect3D q;
        q.BottomLeft = {H / 2.0, -W / 2.0, L / 2.0};
        q.BottomRight = {H / 2.0, -W / 2.0, -L / 2.0};
        q.TopLeft = {H / 2.0, W / 2.0, L / 2.0};
        q.TopRight = {H / 2.0, W / 2.0, -L / 2.0};
        return q;
    }
};

TSection SectionOf(const TToolpathFrame& f, double L)
{
    TSection s;
    s.H = f.FProfileHeight;
    s.W = f.FProfileWidth;
    s.tw = f.FThicknessWeb;
    s.tf = f.FThicknessFlange;
    s.r = f.FWebRadius;
    s.L = L;
    return s;
}

} // namespace

void AdjustBO_IK_SHAPED_I(TToolpathFrame& frame, const TNestingSession& s, TToolpathsCollection& toolpathsCollection,
                          int collectionCounter, int sourcePartIndex, double distanceZPomak, int max_subitems,
                          double oToolpathY, const TTocka& AAKvRelativeCenterPoint)
{
    const double ch = ReadEditNumber("edCutHeight", frame.edCutHeight);
    frame.FCuttingLineLength = ReadEditNumber("edCuttingLineLength", frame.edCuttingLineLength);
    if (collectionCounter < 0 || static_cast<size_t>(collectionCounter) >= toolpathsCollection.size())
        return;
    TToolpaths& slots = toolpathsCollection[static_cast<size_t>(collectionCounter)];
    const int p = sourcePartIndex;
    const int n = std::min(ExaminedShapedContours(s, p, max_subitems), static_cast<int>(slots.size()));

    // 1.-6. Face outlines, control lines, holes, inner contours and markings.
    ClassifyShapedContours(s, p, n, slots);

    // 7. Placement at the part's position.
    const TSection sec = SectionOf(frame, 0.0);
    const double H = sec.H, W = sec.W, tw = sec.tw, tf = sec.tf;
    const double cx = AAKvRelativeCenterPoint.X + 0.5;
    const double cy = AAKvRelativeCenterPoint.Y - tf + 0.5;
    const bool even = collectionCounter % 2 == 0;
    // A piece at an odd position lies turned half a turn about its frame's middle m. The
    // flange rules below measure across the flanges from its web's middle ay, which is m only
    // where the faces lie symmetrically about the web (the full perimeter layout); in the face
    // layout the band of face h lies above face o, and m lies Pv / 2 above ay. The flange
    // paths of a turned piece therefore move by 2 (m - ay), so that they lie as the unturned
    // piece's, mirrored. Without an O initial cut (whose middle gives oToolpathY) the O
    // flange's rule takes the flange's own middle, as that cut's middle is in the full layout.
    double turnShift = 0.0;
    double oY = oToolpathY;
    if (!even) {
        TRectPoints frameRect{};
        if (nadjiSubItemRect(s, p, 0, frameRect))
            turnShift = 2.0 * ((frameRect.BottomLeft.Y + frameRect.TopRight.Y) / 2.0 - AAKvRelativeCenterPoint.Y);
        bool oInitialCut = false;
        for (int j = 0; j < n && !oInitialCut; ++j)
            oInitialCut = ContourFlagAt(s.oLT, p, j);
        if (!oInitialCut)
            oY = turnShift - W / 2.0;
    }
    // The web's rule is X = (web middle) - y. The centre ay is the middle of the web's outline,
    // which is the web's middle (the outline is drawn H high from the lower flange's outside),
    // unless the stock's cuts have replaced that outline by the web's cut line: then ay is the
    // middle of the web's band, which the full perimeter layout draws tf above the outline's
    // middle (below it on a turned piece).
    int webIndex = -1;
    for (int j = 0, faces = 0; j < n && webIndex < 0; ++j)
        if (ContourFlagAt(s.partsMainAKContoursListExportDXF, p, j) && faces++ == 1)
            webIndex = j;
    const bool webIsCutLine =
        webIndex >= 0 && (ContourFlagAt(s.vLT, p, webIndex) || ContourFlagAt(s.vRT, p, webIndex));
    // The V kinds' offsets below give ay - tf - y (even) and ay + tf - y (odd).
    const double webShift = webIsCutLine ? 0.0 : even ? tf : -tf;
    for (int j = 0; j < static_cast<int>(slots.size()); ++j) {
        TToolpathsArray& t = slots[static_cast<size_t>(j)];
        const int face = FaceOfPlacedKind(t.toolpathOrderSHAPED);
        if (face < 0 || !HasToolpathPoints(t))
            continue;
        if (even) {
            MirrorY(t, 0.0);
            RotX90(t);
            RotY90(t);
            OffsetToolpathPoints(t, cy, tw / 2.0 + ch, cx);
            OffsetToolpathPoints(t, 0, 0, distanceZPomak);
            if (face == FaceV) {
                OffsetToolpathPoints(t, -0.5 + webShift, 0, -0.5);
            } else if (face == FaceU) {
                RotZ(t, -90.0);
                OffsetToolpathPoints(t, H / 2.0 - tw / 2.0, cy - W / 2.0 + 0.5, -0.5);
            } else {
                RotZ(t, 90.0);
                OffsetToolpathPoints(t, -H / 2.0 + tw / 2.0, cy - W / 2.0 + 2.0 * tf - 0.5, -0.5);
            }
        } else if (face == FaceV) {
            MirrorY(t, 0.0);
            RotX90(t);
            RotY90(t);
            OffsetToolpathPoints(t, cy + 2.0 * tf - 0.5 + webShift, tw / 2.0 + ch, cx - 0.5);
            OffsetToolpathPoints(t, 0, 0, distanceZPomak);
        } else if (face == FaceU) {
            RotY90(t);
            OffsetToolpathPoints(t, -H - ch, W / 2.0 - 2.0 * tf + 0.5, cx - 0.5);
            OffsetToolpathPoints(t, H / 2.0, 0, distanceZPomak);
            MirrorY(t, cy);
            OffsetToolpathPoints(t, 0, turnShift, 0);
        } else {
            RotY90(t);
            OffsetToolpathPoints(t, H / 2.0 + ch, oY + 0.5, cx - 0.5);
            OffsetToolpathPoints(t, 0, 0, distanceZPomak);
        }
    }
}

std::string MissingFaceOutlinesText(const TNestingSession& session, const std::vector<int>& parts)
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
    return "The I-profile tool paths leave out part(s) " + list +
           ": fewer than two face outlines. The G-code export is refused.";
}

void CreateToolpathCollection_SHAPED_3D_Profile_I(TToolpathBuildContext& context)
{
    TToolpathFrame& frame = context.frame;
    TNestingSession& s = context.session;
    const TSettingsDialogValues& values = context.values;

    // 1. Discard; 2. the parameters (the entry has read the edits and the settings); 3. the layout type.
    if (!BeginShapedProfileBuild(frame, s))
        return;

    const double ch = frame.FCutHeight;
    const TLeadInOutSettings leadSettings = LeadInOutSettingsOf(frame, values);
    const TLeadinoutType leadType = LeadInOutTypeOf(frame.rgLeadinOut);
    // 4. Parts in layout order; only those taking part get a position. 5. The part's frame.
    const std::vector<int> withoutFaces = ForEachShapedProfilePart(context, [&](const TShapedProfilePart& part) {
        const int position = part.position, p = part.part, n = part.contours, m = part.examined;
        const double L = part.length, cX = part.centre.X, cY = part.centre.Y, dZ = part.shift;
        const TSection sec = SectionOf(frame, L);
        const double H = sec.H, tw = sec.tw;
        TToolpaths& slots = frame.FToolpathsCollection.back();
        const bool even = position % 2 == 0;

        // 6.-9. Initial and final cuts of V, U and O; the lowest contour of an initial cut
        // gives the flange's Y offset.
        const auto copyCuts = [&](const ContourFlagTable& lt, const ContourFlagTable& rt, K initial, K final,
                                  double* offset) {
            for (int j = m - 1; j >= 0; --j)
                if (ContourFlagAt(lt, p, j)) {
                    CopyContourAs(slots[static_cast<size_t>(j)], s, p, j, initial);
                    if (offset)
                        *offset = -MidYOfPoints(ListOf(slots[static_cast<size_t>(j)].toolpathsPoints));
                }
            for (int j = m - 1; j >= 0; --j)
                if (ContourFlagAt(rt, p, j))
                    CopyContourAs(slots[static_cast<size_t>(j)], s, p, j, final);
        };
        double oU = 0.0, oO = 0.0;
        copyCuts(s.vLT, s.vRT, K::toInitial_V, K::toFinal_V, nullptr);
        for (TToolpathsArray& t : slots) {
            if ((t.toolpathOrderSHAPED != K::toInitial_V && t.toolpathOrderSHAPED != K::toFinal_V) || !HasToolpathPoints(t))
                continue;
            MirrorY(t, 0.0);
            RotX90(t);
            RotY90(t);
            OffsetToolpathPoints(t, cY, tw / 2.0 + ch, cX);
            OffsetToolpathPoints(t, 0, 0, dZ);
            frame.FWeb3DRect = sec.WebRect();
            if (frame.gCodeSaveMode)
                ResampleWebCutForExport(ListOf(t.toolpathsPoints), frame.FTrimWebAngle, frame.FTorchRadius, H / 2.0,
                                        sec.tf, WebEdgeStep);
            else
                ApplyWebEdgeTilt(ListOf(t.toolpathsPoints), frame.FTrimWebAngle, frame.FTorchRadius, H / 2.0, sec.tf,
                                 WebEdgeStep);
        }
        copyCuts(s.uLT, s.uRT, K::toInitial_U, K::toFinal_U, &oU);
        for (TToolpathsArray& t : slots) {
            if ((t.toolpathOrderSHAPED != K::toInitial_U && t.toolpathOrderSHAPED != K::toFinal_U) || !HasToolpathPoints(t))
                continue;
            RotY90(t);
            if (even) {
                OffsetToolpathPoints(t, H / 2.0 + ch, oU, cX);
                OffsetToolpathPoints(t, 0, 0, dZ);
            } else {
                OffsetToolpathPoints(t, -H - ch, oU, cX);
                OffsetToolpathPoints(t, H / 2.0, 0, dZ);
                MirrorY(t, 0.0);
            }
        }
        copyCuts(s.oLT, s.oRT, K::toInitial_O, K::toFinal_O, &oO);
        for (TToolpathsArray& t : slots) {
            if ((t.toolpathOrderSHAPED != K::toInitial_O && t.toolpathOrderSHAPED != K::toFinal_O) || !HasToolpathPoints(t))
                continue;
            RotY90(t);
            if (even) {
                OffsetToolpathPoints(t, -H / 2.0 - ch, oO, cX);
                OffsetToolpathPoints(t, 0, 0, dZ);
                MirrorY(t, 0.0);
            } else {
                OffsetToolpathPoints(t, H / 2.0 + ch, oO, cX);
                OffsetToolpathPoints(t, 0, 0, dZ);
            }
        }

        // 10. Holes, inner contours, markings and control lines.
        AdjustBO_IK_SHAPED_I(frame, s, frame.FToolpathsCollection, position, p, dZ, n, oO, TTocka{cX, cY});

        // 11. At an odd position the flange cuts exchange their kinds: both slots are found
        // first, then swapped, so the slot just turned final is not taken for the final one.
        if (!even) {
            for (const auto& [initial, final] : {std::pair{K::toInitial_U, K::toFinal_U}, std::pair{K::toInitial_O, K::toFinal_O}}) {
                int a = -1, b = -1;
                for (int j = 0; j < static_cast<int>(slots.size()); ++j) {
                    if (a < 0 && slots[static_cast<size_t>(j)].toolpathOrderSHAPED == initial)
                        a = j;
                    if (b < 0 && slots[static_cast<size_t>(j)].toolpathOrderSHAPED == final)
                        b = j;
                }
                if (a >= 0)
                    slots[static_cast<size_t>(a)].toolpathOrderSHAPED = final;
                if (b >= 0)
                    slots[static_cast<size_t>(b)].toolpathOrderSHAPED = initial;
            }
        }

        // 12. Directions, then the settings' reversal of each face.
        for (TToolpathsArray& t : slots) {
            const K kind = t.toolpathOrderSHAPED;
            if (!IsCutKind(kind) || !t.toolpathsPoints || t.toolpathsPoints->size() < 2)
                continue;
            OrientCutDirection(ListOf(t.toolpathsPoints), position, kind);
            const bool flip = (kind == K::toInitial_U || kind == K::toFinal_U)   ? values.FChangeCutDirection_U_I
                              : (kind == K::toInitial_V || kind == K::toFinal_V) ? values.FChangeCutDirection_V_I
                                                                                 : values.FChangeCutDirection_O_I;
            if (flip)
                std::reverse(t.toolpathsPoints->begin(), t.toolpathsPoints->end());
        }

        // 13. Leads.
        GenerateLeadInOut(frame.FToolpathsCollection, frame.FThicknessWeb, DefaultLeadInRadius, leadType, position,
                          frame.FProfileType, leadSettings);

        // 14. Visual and zone stages.
        const TRanges webZones = sec.WebEdgeZones();
        const TRangesY flangeZone = sec.FlangeMiddleZone();
        for (TToolpathsArray& t : slots) {
            if (t.toolpathOrderSHAPED == K::toEmpty || !t.toolpathsPoints)
                continue;
            t.visualToolpathsPoints = DensifyPoints(ListOf(t.toolpathsPoints), kVisualStep);
            const K kind = t.toolpathOrderSHAPED;
            if (kind == K::toInitial_V || kind == K::toFinal_V) {
                frame.FWeb3DRect = sec.WebRect();
                t.denserToolpathsPoints = BuildRangeMaskX(ListOf(t.visualToolpathsPoints), webZones, kZoneStep);
                t.visualToolpathsPoints = DensifyInRangesX(ListOf(t.visualToolpathsPoints), webZones, kZoneStep);
            } else if (IsCutKind(kind)) {
                frame.FUO3DRect = sec.FlangeRect();
                t.denserToolpathsPoints = BuildRangeMaskY(ListOf(t.visualToolpathsPoints), flangeZone, kZoneStep);
                t.visualToolpathsPoints = DensifyInRangesY(ListOf(t.visualToolpathsPoints), flangeZone, kZoneStep);
            }
        }

        // 15. Final stage, and the walked stage from it.
        const bool keepDense = !frame.gCodeSaveMode && frame.chkLinesSegmentation;
        for (TToolpathsArray& t : slots) {
            if (IsVKind(t.toolpathOrderSHAPED)) {
                frame.FWeb3DRect = sec.WebRect();
                t.finalToolpathsPoints =
                    SimplifyPoints(ListOf(t.visualToolpathsPoints), webZones, kSimplifyMinStep, kSimplifyTolerance);
            } else {
                frame.FUO3DRect = sec.FlangeRect();
                t.finalToolpathsPoints =
                    SimplifyLongSegments(ListOf(t.visualToolpathsPoints), kSimplifyTolerance, kSimplifyMinStep);
            }
            if (!keepDense)
                CopyPoint3DList(t.visualToolpathsPoints, ListOf(t.finalToolpathsPoints));
        }
    });

    if (!withoutFaces.empty()) {
        context.reporter.Show(TMsgKind::Warning, std::string(), MissingFaceOutlinesText(s, withoutFaces),
                              TMsgButtons::Ok);
        context.refuseExport = true;
    }
}

} // namespace toolpaths
