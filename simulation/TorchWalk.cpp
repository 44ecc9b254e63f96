// The torch-motion walk: the three face steps, their stages, pacing and drawing calls.
// A face step never advances FToolPathCurrPoint; the drivers do (AdvanceTorchIndex).
#include "simulation/SimulationFrameCore.h"

#include "toolpaths/ToolpathFrame.h"

#include <algorithm>
#include <cmath>

namespace simulation {

using toolpaths::TPointList3D;
using toolpaths::TToolpathsArray;

namespace {

// The values are indexes: they pick the row in StageKind, FaceLetter, FaceColour and the flag
// table of EndCutStage, so a change of order or a new face must be carried into all four.
enum Face { FaceU = 0, FaceV = 1, FaceO = 2 };
enum Stage { Initial = 0, Final = 1 };

// The row is the Face and the column the Stage, so StageKind[FaceO][Final] gives toFinal_O.
// RunCutStage walks just the paths whose kind equals this entry.
constexpr TToolpathOrderSHAPED StageKind[3][2] = {
    {TToolpathOrderSHAPED::toInitial_U, TToolpathOrderSHAPED::toFinal_U},
    {TToolpathOrderSHAPED::toInitial_V, TToolpathOrderSHAPED::toFinal_V},
    {TToolpathOrderSHAPED::toInitial_O, TToolpathOrderSHAPED::toFinal_O},
};
const char* const StageText[2] = {"Initial cut", "Final cut"};
const char* const FaceLetter[3] = {"U", "V", "O"};
constexpr float FaceColour[3][3] = {{0.3f, 0.7f, 0.9f}, {0.9f, 0.8f, 0.3f}, {0.9f, 0.5f, 0.8f}};

// Length of the segment ending at the current point, on (X, Z).
double SegmentLength(const TPoint3D& a, const TPoint3D& b) { return std::hypot(b.X - a.X, b.Z - a.Z); }

} // namespace

// Looks the record up through the session. While recordCache_ is on, the last position asked for
// is remembered with its result, so repeated questions about one part cost a single search. A
// missing record is remembered as null in the same way, hence whoever turns the cache on must not
// let it outlive a change of the layout.
const simulation3d::TProfileLayoutParameters* TSimulationFrameCore::RecordAtPosition(int position) const
{
    if (!session)
        return nullptr;
    if (recordCache_.on && recordCache_.position == position)
        return recordCache_.record;
    const auto at = toolpaths::PartAtPosition(*session, *this, position);
    const simulation3d::TProfileLayoutParameters* r = at ? at->record : nullptr;
    if (recordCache_.on) {
        recordCache_.position = position;
        recordCache_.record = r;
    }
    return r;
}

// A position without a record counts as not converted, so EndCutStage can ask about a part index
// without checking it first.
bool TSimulationFrameCore::ConvertedToLAtPosition(int position) const
{
    const simulation3d::TProfileLayoutParameters* r = RecordAtPosition(position);
    return r && r->convertedToLProfile;
}

// Forgets the previous point and angle. EndCutStage calls it for the web and
// DrawTorchMotionSection_V after each finished hole, so that the next contour does not take its
// first angle from the last point of the one before.
void TSimulationFrameCore::ResetRectTubeParameters()
{
    FHasPrev = false;
    FPrevX = FPrevY = FPrevZ = FCurrentAngleDeg = 0.0;
    FInitializedAngle = false;
    FWasMoving = false;
}

void TSimulationFrameCore::AdvanceTorchIndex()
{
    // Below index 6 the step is 1 whatever FAccelerateStep holds. This carries the walk on after a
    // stage has ended: the end leaves index -1 and step 0, and the next call gives 0, the first
    // point. From 6 on the step counts: index 6 with step 10 becomes 16.
    FToolPathCurrPoint += FToolPathCurrPoint < 6 ? 1 : FAccelerateStep;
}

// Moves the torch off the point by r along X, to the side given by profile, face and part parity.
// For "I", face U and part 0 the result is X + r with -90; for part 1 it is X - r with 90. Any
// face other than U takes the opposite side. For "B" the side still follows the parity, but the
// angle is 90 on both.
void TSimulationFrameCore::FacePlacement(int face, int part, double X, double, double, double r, double& posX,
                                         double& angle) const
{
    const bool even = part % 2 == 0;
    // +1: the torch stands on the +X side with angle -90 on even parts (I profile face U).
    bool plusSide = false;
    if (FProfileType == "I")
        plusSide = face == FaceU ? even : !even;
    else
        plusSide = face == FaceU ? !even : even; // "U" and the tubes mirror the I placement
    posX = plusSide ? X + r : X - r;
    if (FProfileType == "B")
        angle = 90.0;
    else
        angle = plusSide ? -90.0 : 90.0;
}

// Draws the torch at the current index of one path. Nothing is checked here: part, pathIndex and
// FToolPathCurrPoint must be in range, which RunCutStage and the sections' test for a negative
// index provide.
void TSimulationFrameCore::DrawCutPoint(const TToolpathsCollection& collection, int part, int face, int stage,
                                        int pathIndex, const TPointList3D& points)
{
    const TToolpathsArray& path = collection[static_cast<size_t>(part)][static_cast<size_t>(pathIndex)];
    const int idx = FToolPathCurrPoint;
    const TPoint3D& p = points[static_cast<size_t>(idx)];
    FNozzleCapHeight = FTorchRadius;
    const double r = FNozzleCapHeight;
    const bool even = part % 2 == 0;
    double X = p.X, Y = p.Y, Z = p.Z;
    // Y is mirrored before the float copies are made, so the torch position and the point handed
    // over with it stay on the same side of the profile.
    if (FProfileType == "U" && ((face == FaceU && !even) || (face == FaceO && even)))
        Y = -Y;
    const std::string text = StageText[stage];
    const simulation3d::TProfileLayoutParameters* rec = RecordAtPosition(part);
    const std::string tube = rec ? rec->tubeType : std::string();
    const float fr = static_cast<float>(FTorchRadius);
    const auto fX = static_cast<float>(X), fY = static_cast<float>(Y), fZ = static_cast<float>(Z);
    const float fr_ = static_cast<float>(r);
    // Both flange faces shift the torch along X through FacePlacement and leave here. The web code
    // below needs the previous point as well, which the flanges do not set.
    if (face != FaceV) {
        double posX = 0.0, angle = 0.0;
        FacePlacement(face, part, X, Y, Z, r, posX, angle);
        if (FProfileType == "I" || FProfileType == "U")
            DrawPlasmaTorch_Initial_Final_UO_And_Holes(part, pathIndex, idx, fr, -150.0f, 50, static_cast<float>(posX),
                                                       fY, fZ, static_cast<float>(angle), 0, 1, 0, fr_, fX, fY, fZ,
                                                       FProfileType, FaceLetter[face], text, path.toolpathOrderSHAPED, 0);
        else if (FProfileType == "B" && tube == "Pipe")
            DrawPlasmaTorch_Initial_Final_And_Holes_PIPE(idx, fr, -150.0f, 50, fr_, fX, fY, fZ,
                                                         static_cast<float>(FPipeTubeThickness), FProfileType);
        return;
    }
    // At index 0 there is no previous point and the fields are zeroed, so nothing is left over
    // from another path. The point used is the neighbour in the list, even when the walk has just
    // jumped over several points.
    if (idx > 0) {
        const TPoint3D& q = points[static_cast<size_t>(idx - 1)];
        cPrevPosX = static_cast<float>(q.X);
        cPrevPosY = static_cast<float>(q.Y);
        cPrevPosZ = static_cast<float>(q.Z);
    } else {
        cPrevPosX = cPrevPosY = cPrevPosZ = 0.0f;
    }
    if (FProfileType == "I")
        DrawPlasmaTorch_Initial_Final_V(part, pathIndex, idx, static_cast<float>(FWebRadius), fr, -150.0f, 25, fX, fY,
                                        fZ, fr_, FCutHeight, FProfileType, "V", text, p, path.toolpathOrderSHAPED, 0);
    else if (FProfileType == "U")
        DrawPlasmaTorch_Initial_Final_UO_And_Holes(part, pathIndex, idx, fr, -150.0f, 50, fX, static_cast<float>(Y + r),
                                                   fZ, 90.0f, 1, 0, 0, fr_, fX, fY, fZ, FProfileType, "V", text,
                                                   path.toolpathOrderSHAPED, 0);
    else if (FProfileType == "B" && tube == "Pipe")
        DrawPlasmaTorch_Initial_Final_And_Holes_PIPE(idx, fr, -150.0f, 50, fr_, fX, fY, fZ,
                                                     static_cast<float>(FPipeTubeThickness), FProfileType);
    else if (FProfileType == "B" && tube == "Rect.Tube")
        DrawPlasmaTorch_Initial_Final_And_Holes_RECT_TUBE(fr, -150.0f, 50, fr_, fX, fY, fZ,
                                                          static_cast<float>(FPipeTubeThickness));
}

// The caller must have made sure that the path has points and that the current index lies inside
// them; DrawTorchMotionSection_V does so with its walkable test and its end test.
void TSimulationFrameCore::DrawHolePoint(const TToolpathsArray& path, int part, int subIndex)
{
    const TPointList3D& points = *path.visualToolpathsPoints;
    const int idx = FToolPathCurrPoint;
    const TPoint3D& p = points[static_cast<size_t>(idx)];
    FNozzleCapHeight = FTorchRadius;
    const double r = FNozzleCapHeight;
    const float fr = static_cast<float>(FTorchRadius), fr_ = static_cast<float>(r);
    const auto fX = static_cast<float>(p.X), fY = static_cast<float>(p.Y), fZ = static_cast<float>(p.Z);
    // Index 1 is the web and 2 is face O; whatever else HoleFaceIndex returns is treated as face
    // U.
    const int face = HoleFaceIndex(path.toolpathOrderSHAPED) == 1 ? FaceV
                     : HoleFaceIndex(path.toolpathOrderSHAPED) == 2 ? FaceO
                                                                   : FaceU;
    const std::string text = "Closed contour cut";
    // Web holes leave before the colour is set, because DrawTorchMotionSection_V has already
    // loaded the web colour. Holes on a flange replace it below with the colour of their own face.
    if (face == FaceV) {
        DrawPlasmaTorch_Initial_Final_UO_And_Holes(part, subIndex, idx, fr, -150.0f, 50, fX,
                                                   static_cast<float>(p.Y + r), fZ, 90.0f, 1, 0, 0, fr_, fX, fY, fZ,
                                                   FProfileType, "V", text, path.toolpathOrderSHAPED, path.cutGroupNo);
        return;
    }
    FRedColor = FaceColour[face][0];
    FGreenColor = FaceColour[face][1];
    FBlueColor = FaceColour[face][2];
    double posX = 0.0, angle = 0.0;
    FacePlacement(face, part, p.X, p.Y, p.Z, r, posX, angle);
    const simulation3d::TProfileLayoutParameters* rec = RecordAtPosition(part);
    const std::string tube = rec ? rec->tubeType : std::string();
    if (FProfileType == "I" || FProfileType == "U")
        DrawPlasmaTorch_Initial_Final_UO_And_Holes(part, subIndex, idx, fr, -150.0f, 50, static_cast<float>(posX), fY,
                                                   fZ, static_cast<float>(angle), 0, 1, 0, fr_, fX, fY, fZ,
                                                   FProfileType, FaceLetter[face], text, path.toolpathOrderSHAPED,
                                                   path.cutGroupNo);
    else if (FProfileType == "B" && tube == "Pipe")
        DrawPlasmaTorch_Initial_Final_And_Holes_PIPE(idx, fr, -150.0f, 50, fr_, fX, fY, fZ,
                                                     static_cast<float>(FPipeTubeThickness), FProfileType);
    else if (FProfileType == "B" && tube == "Rect.Tube")
        DrawPlasmaTorch_Initial_Final_And_Holes_RECT_TUBE(fr, -150.0f, 50, fr_, fX, fY, fZ,
                                                          static_cast<float>(FPipeTubeThickness));
}

// Marks one stage of one face as done and decides whether the part is done too. The walk state is
// reset here, so a caller that gets true from RunCutStage must not go on using the index it read
// before.
void TSimulationFrameCore::EndCutStage(int face, int stage, int)
{
    bool* flags[3][2] = {{&FInitialCutFinished_U, &FFinalCutFinished_U},
                         {&FInitialWebCutFinished, &FFinalWebCutFinished},
                         {&FInitialCutFinished_O, &FFinalCutFinished_O}};
    *flags[face][stage] = true;
    ++gcodeSubIndex;
    gCodePointIndex = 0;
    // With -1 the sections do nothing until AdvanceTorchIndex has made it 0, so the next stage
    // starts at its first point.
    FToolPathCurrPoint = -1;
    FAccelerateStep = 0;
    if (face == FaceU && stage == Final) {
        FTorchMotionFinishead_U = true;
        // Odd parts finish with the final cut of face U. The parity must be read before
        // FCurPartIndex is raised, since it then belongs to the next part.
        if (FCurPartIndex % 2 != 0) {
            FTorchMotionFinishead_All = true;
            ++FCurPartIndex;
        }
    } else if (face == FaceO && stage == Final) {
        FTorchMotionFinishead_O = true;
        // Even parts finish with the final cut of face O, for "I" as for "U". A "U" part converted
        // to an L finishes here whatever its parity. So for "I", part 0 ends with face O and part
        // 1 with face U.
        const bool finishes = (FCurPartIndex % 2 == 0 && FProfileType == "I")
                              || (FProfileType == "U" && (ConvertedToLAtPosition(FCurPartIndex) || FCurPartIndex % 2 == 0));
        if (finishes) {
            FTorchMotionFinishead_All = true;
            ++FCurPartIndex;
        }
    } else if (face == FaceV) {
        // The web's angle and previous-point state is cleared after the initial cut too, because
        // holes come next and must not continue from the web contour.
        FFirstPointSet = false;
        FPrevAngleDeg = 0.0;
        ResetRectTubeParameters();
        if (stage == Final) {
            FTorchMotionFinishead_V = true;
            FHasPrev = false;
        }
    }
}

// Rule 2: every path of the stage's kind is stepped at the same index; the first exhausted
// one ends the stage. A stage without any path to walk ends at once (it would otherwise
// never end and hold the walk of the part).
bool TSimulationFrameCore::RunCutStage(const TToolpathsCollection& collection, int part, int face, int stage)
{
    const TToolpathOrderSHAPED kind = StageKind[face][stage];
    // Taken once, so that all paths of the call are tested against the same index even if a
    // drawing routine changes FToolPathCurrPoint.
    const int idx = FToolPathCurrPoint;
    bool any = false;
    if (part >= 0 && static_cast<size_t>(part) < collection.size()) {
        const TToolpaths& paths = collection[static_cast<size_t>(part)];
        for (size_t j = 0; j < paths.size(); ++j) {
            const TToolpathsArray& t = paths[j];
            if (t.toolpathOrderSHAPED != kind || !t.visualToolpathsPoints)
                continue;
            const TPointList3D& pts = *t.visualToolpathsPoints;
            // A web path of one point or none is passed over and does not count as a path to walk.
            // On a flange a single point is accepted: it is drawn at index 0 and the stage ends at
            // index 1.
            if (face == FaceV && pts.size() <= 1)
                continue;
            any = true;
            // For 12 points the last index is 11, so index 12 ends the stage. Paths earlier in the
            // list may already have been drawn in this call; later ones are not looked at.
            if (static_cast<int>(pts.size()) - 1 < idx) {
                EndCutStage(face, stage, part);
                return true;
            }
            if (idx >= 1) {
                const TPoint3D& cur = pts[static_cast<size_t>(idx)];
                const double d = SegmentLength(pts[static_cast<size_t>(idx - 1)], cur);
                // Written as a negation so that a length that is no number also takes the
                // short-segment branch. The length covers X and Z only: steps of 3 and 4 give 5
                // and count as long, while a move along Y alone has length 0 and counts as short.
                if (!(d >= 5.0)) {
                    if (face == FaceV) {
                        const double a = FWeb3DRect.TopLeft.X, b = FWeb3DRect.BottomLeft.X;
                        // The two corners may come in either order, hence min and max. Outside
                        // this X range the step stays 1, so the walk visits each point there.
                        const bool flat = cur.X >= std::min(a, b) && cur.X <= std::max(a, b);
                        FAccelerateStep = flat ? (gCodeSaveMode ? 1 : 5) : 1;
                    } else {
                        // Points within 25 of the half width, or beyond it, are walked singly.
                        // With a width of 200 that means an absolute Y of 75 or more. In
                        // gCodeSaveMode the step is 1 in every branch, so no point is jumped over.
                        FAccelerateStep = std::fabs(cur.Y) >= FProfileWidth / 2 - 25 ? 1 : (gCodeSaveMode ? 1 : 10);
                    }
                    if (!chkLinesSegmentation)
                        FAccelerateStep = 1;
                } else {
                    FAccelerateStep = 1;
                    timerMoveTorchInterval = 1000;
                }
            }
            DrawCutPoint(collection, part, face, stage, static_cast<int>(j), pts);
            // The index has changed under the loop, so the remaining paths must not be drawn with
            // the old one. As any is already true, the stage is not ended a second time below.
            if (FToolPathCurrPoint != idx) // the drawing routine ended the stage (face U of an L profile)
                break;
        }
    }
    if (!any) {
        EndCutStage(face, stage, part);
        return true;
    }
    return false;
}

// Returns true when a stage ended in this call. The flags come in by reference, so the second test
// sees what the first stage or its drawing has changed. The final cut waits for
// FAllHolesCutFinished, which the web section sets.
bool TSimulationFrameCore::RunFlangeSection(const TToolpathsCollection& c, int ACurPartIndex, int face,
                                            const bool& initialFinished, const bool& finalFinished)
{
    if (FToolPathCurrPoint < 0)
        return false;
    FRedColor = FaceColour[face][0];
    FGreenColor = FaceColour[face][1];
    FBlueColor = FaceColour[face][2];
    if (!initialFinished && !finalFinished && RunCutStage(c, ACurPartIndex, face, Initial))
        return true;
    if (FAllHolesCutFinished && initialFinished && !finalFinished && RunCutStage(c, ACurPartIndex, face, Final))
        return true;
    return false;
}

bool TSimulationFrameCore::DrawTorchMotionSection_U(const TToolpathsCollection& c, int ACurPartIndex)
{
    return RunFlangeSection(c, ACurPartIndex, FaceU, FInitialCutFinished_U, FFinalCutFinished_U);
}

bool TSimulationFrameCore::DrawTorchMotionSection_O(const TToolpathsCollection& c, int ACurPartIndex)
{
    return RunFlangeSection(c, ACurPartIndex, FaceO, FInitialCutFinished_O, FFinalCutFinished_O);
}

// Runs the web in a fixed order: initial cut, then the holes one after another, then the final
// cut. True means that a stage or a hole has ended and the index is back at -1.
bool TSimulationFrameCore::DrawTorchMotionSection_V(const TToolpathsCollection& c, int ACurPartIndex)
{
    if (FToolPathCurrPoint < 0)
        return false;
    FRedColor = FaceColour[FaceV][0];
    FGreenColor = FaceColour[FaceV][1];
    FBlueColor = FaceColour[FaceV][2];
    if (!FInitialWebCutFinished && !FFinalWebCutFinished && FCurrHoleIndex_All == 0
        && RunCutStage(c, ACurPartIndex, FaceV, Initial))
        return true;
    if (FInitialWebCutFinished && !FFinalWebCutFinished) {
        // A part outside the collection gives null, and walkable then refuses every hole. That is
        // why paths can be used without a test once a walkable hole has been found.
        const TToolpaths* paths = ACurPartIndex >= 0 && static_cast<size_t>(ACurPartIndex) < c.size()
                                      ? &c[static_cast<size_t>(ACurPartIndex)]
                                      : nullptr;
        // A hole that names no path, or one of fewer than two points, cannot be cut: it is
        // skipped (otherwise the hole stage would never advance).
        const auto walkable = [&](const THoleInfo& h) {
            if (!paths || h.SubItemIndex < 0 || static_cast<size_t>(h.SubItemIndex) >= paths->size())
                return false;
            const auto& l = (*paths)[static_cast<size_t>(h.SubItemIndex)].visualToolpathsPoints;
            return l && l->size() >= 2;
        };
        while (static_cast<size_t>(FCurrHoleIndex_All) < FSortedHoles_All.size()
               && !walkable(FSortedHoles_All[static_cast<size_t>(FCurrHoleIndex_All)]))
            ++FCurrHoleIndex_All;
        // An empty hole list, or one with only unwalkable holes left, arrives here and releases
        // the final cuts at once. A negative index ends the skip loop through the cast to size_t
        // and is caught here as well.
        if (FCurrHoleIndex_All < 0 || static_cast<size_t>(FCurrHoleIndex_All) >= FSortedHoles_All.size()) {
            FAllHolesCutFinished = true;
        } else {
            THoleInfo& h = FSortedHoles_All[static_cast<size_t>(FCurrHoleIndex_All)];
            const TToolpathsArray& path = (*paths)[static_cast<size_t>(h.SubItemIndex)];
            const TPointList3D& pts = *path.visualToolpathsPoints;
            const int idx = FToolPathCurrPoint;
            if (static_cast<int>(pts.size()) - 1 < idx) {
                h.finishedCut = true;
                ++FCurrHoleIndex_All;
                if (static_cast<size_t>(FCurrHoleIndex_All) >= FSortedHoles_All.size())
                    FAllHolesCutFinished = true;
                ++gcodeSubIndex;
                gCodePointIndex = 0;
                FToolPathCurrPoint = -1;
                FAccelerateStep = 0;
                FPrevAngleDeg = 0.0;
                ResetRectTubeParameters();
                // Leaving is necessary: the index is now -1, and the final stage below would use
                // it to read a point.
                return true;
            }
            if (idx >= 1) {
                const double d = SegmentLength(pts[static_cast<size_t>(idx - 1)], pts[static_cast<size_t>(idx)]);
                if (!(d >= 3.5)) {
                    // Ten steps are taken only if at least ten points remain, so the jump cannot
                    // pass the end. With 30 points, index 19 goes to 29, the last one; index 20
                    // has nine left and goes on singly.
                    if (static_cast<int>(pts.size()) - 1 - idx >= 10) {
                        FAccelerateStep = gCodeSaveMode ? 1 : 10;
                    } else {
                        FAccelerateStep = 1;
                        timerMoveTorchInterval = 10;
                    }
                } else {
                    FAccelerateStep = 1;
                    timerMoveTorchInterval = 10;
                }
            }
            DrawHolePoint(path, ACurPartIndex, h.SubItemIndex);
        }
    }
    // Runs in the same call in which the hole list turned out to be used up by skipping. The index
    // is still valid for the final path then, as no hole was drawn with it.
    if (FInitialWebCutFinished && !FFinalWebCutFinished && FCurrHoleIndex_All >= 0
        && static_cast<size_t>(FCurrHoleIndex_All) >= FSortedHoles_All.size()
        && RunCutStage(c, ACurPartIndex, FaceV, Final))
        return true;
    return false;
}

} // namespace simulation
