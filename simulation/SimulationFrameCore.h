#pragma once
// The simulation frame without its widgets: the tool-path frame's fields plus the state of
// the hole cutting order, the torch-motion walk, the torch drawing and the export list of
// profile layouts, with the routines that work on them. The frame's widget inherits it and
// adds the controls, timers and the OpenGL view; the export command runs it headless.
//
// Positions: FCurPartIndex counts, while a walk runs, the entries of FToolpathsCollection
// (the parts that take part, in layout order); a part's record in FProfilesLayoutsParameters
// is found through the session's mapping (toolpaths::PartAtPosition). The simulation's
// front-profile drawing and its part change count the same way, and read every record they
// need (length, type, tube type, L flag, rulers) through that mapping; the export list saves
// and restores the index around its own walk. The tool-path builder's dispatch alone reads
// the index as a record number (toolpaths::DispatchToolpathBuilder).
//
// GUI thread only; no routine here shows a message or calls a widget.
#include "simulation/FrontProfileDrawing.h"
#include "simulation/GCodeExportList.h"
#include "toolpaths/ToolpathFrame.h"
#include "view/DrawList.h"
#include "view/Painter.h"

#include <functional>
#include <string>
#include <vector>

class TNestingSession;

namespace simulation {

using toolpaths::TPoint3D;
using toolpaths::TRect3D;
using toolpaths::TToolpathOrderSHAPED;
using toolpaths::TToolpaths;
using toolpaths::TToolpathsCollection;

// ---- export list records (GCodeExportList.h)

using simulation3d::TGCodeArray;
using simulation3d::TGCodePointInfo;
using simulation3d::TGCodePointInfoArray;
using simulation3d::TGCodeToolpathArray;
using simulation3d::TGCodeToolpathType;

// ---- hole cutting order

struct THoleInfo {
    TToolpathOrderSHAPED Section = TToolpathOrderSHAPED::toEmpty;
    int SubItemIndex = 0;
    double FirstPointZ = 0.0;
    std::string HoleType; // "BO", "IK" or "MARKER"
    bool finishedCut = false;
    int GroupNo = 0;
};

// The face of a hole kind: 1 for the V kinds, 2 for the O kinds, 0 otherwise.
int HoleFaceIndex(TToolpathOrderSHAPED kind);
// True for the nine hole kinds (BO, IK, MARKER on U, V, O).
bool IsHoleKind(TToolpathOrderSHAPED kind);
// (smallest + largest Z) / 2 of toolpathsPoints; 0 without points.
double ToolpathCenterZ(const toolpaths::TToolpathsArray& path);
// pointFaceID of the first point of toolpathsPoints; -1 without points.
int ToolpathFirstFaceID(const toolpaths::TToolpathsArray& path);

// The settings flags that reverse the closed contours of a face in the export list.
struct THoleCutDirections {
    bool U_I = false, V_I = false, O_I = false;
    bool U_U = false, V_U = false, O_U = false;
};

// The text shown when a point cannot be recorded.
inline constexpr const char* RecordingErrorText = "Creating postprocessor  - error E8223";

// How an export list build ended. On failure the export list is empty, so no file can be
// written from it.
struct TExportListResult {
    bool ok = true;
    std::string error;
};

class TSimulationFrameCore : public toolpaths::TToolpathFrame {
public:
    // ---- the session the part records are found through (may be null: no records)
    const TNestingSession* session = nullptr;
    // The record of the part at a collection position, or null.
    const simulation3d::TProfileLayoutParameters* RecordAtPosition(int position) const;
    bool ConvertedToLAtPosition(int position) const;

    // ---- hole cutting order
    std::vector<THoleInfo> FSortedHoles_All;
    int FCurrHoleIndex_All = 0;
    void ResetAndHolesOrder_I_U_Profiles(double GroupLongAxisRange);
    void ResetAndHolesOrder_RectTube(double GroupLongAxisRange);

    // ---- walk state
    int FToolPathCurrPoint = -1;
    int FAccelerateStep = 0;
    int gcodeSubIndex = 0;
    int gCodePointIndex = 0;
    bool FInitialWebCutFinished = false, FFinalWebCutFinished = false;
    bool FInitialCutFinished_U = false, FFinalCutFinished_U = false;
    bool FInitialCutFinished_O = false, FFinalCutFinished_O = false;
    bool FAllHolesCutFinished = false;
    bool FTorchMotionFinishead_V = false, FTorchMotionFinishead_U = false, FTorchMotionFinishead_O = false;
    bool FTorchMotionFinishead_All = false;
    float FRedColor = 0.0f, FGreenColor = 0.0f, FBlueColor = 0.0f;
    double FNozzleCapHeight = 0.0;
    float cPrevPosX = 0.0f, cPrevPosY = 0.0f, cPrevPosZ = 0.0f;
    bool FFirstPointSet = false, FHasPrev = false;
    double FPrevAngleDeg = 0.0;
    double FPrevX = 0.0, FPrevY = 0.0, FPrevZ = 0.0, FCurrentAngleDeg = 0.0;
    bool FInitializedAngle = false, FWasMoving = false;
    // Memory of the drawing routines that the export list clears before it walks.
    bool FPrevTorchValid = false;
    double FPrevTorchZ = 0.0, FAccumulatedAngle = 0.0, FPrevYrot = 0.0, FPrevAngle = 0.0;
    double FLastWebTorchAngleDeg = 0.0;
    int FArcTorchRotationCounter = 0;

    // The interval the torch timer runs at for its next tick (ms); the walk's pacing sets it,
    // the widget's speed control sets it back before every frame.
    int timerMoveTorchInterval = 100;
    // Timers and the start button of the widget, as the export leaves them.
    bool timerMoveTorchActive = false, timerPozicTorchActive = false;
    bool btnStartSimulationEnabled = true;
    bool busyCursor = false;

    // The face steps: True exactly when a stage of the face ended in the call.
    bool DrawTorchMotionSection_U(const TToolpathsCollection& AToolpathsCollection, int ACurPartIndex);
    bool DrawTorchMotionSection_V(const TToolpathsCollection& AToolpathsCollection, int ACurPartIndex);
    bool DrawTorchMotionSection_O(const TToolpathsCollection& AToolpathsCollection, int ACurPartIndex);
    void ResetRectTubeParameters();
    // The advance rule of both drivers: +1 below 6, else + FAccelerateStep.
    void AdvanceTorchIndex();

    // ---- torch drawing and recording
    // Where drawing goes when not exporting (null: nothing is drawn); the owner keeps its
    // context current while a walk step runs.
    TPainter* painter = nullptr;
    int clientWidth = 800, clientHeight = 600;
    double FConsoleCircle = 0.0;
    double FBeginingOfTheBeamZ = 0.0;
    // Called before a point is written into the recording area; a throw there is a
    // recording failure (tests inject one).
    std::function<void()> beforeRecord;
    // The first recording failure of the export walk (empty while none).
    std::string recordingError;

    void UserCoordinatesPOSTPROCESSOR(int APartIndex, int ASubIndex, int ACurrPointIndex, float ATorchRadius,
                                      float ATorchPosX, float ATorchPosY, float ATorchPosZ, float AAngle,
                                      float APointPosX, float APointPosY, float APointPosZ, double AProfileHeight,
                                      double AProfileWidth, double AThicknessWeb, double AThicknessFlange,
                                      const std::string& AProfileType, const std::string& ASectionType,
                                      const std::string& AToolpathType, TToolpathOrderSHAPED AToolpathExactType,
                                      int ACutGroup);
    void UserCoordinatesPOSTPROCESSOR_PIPE(float ATorchPosX, float ATorchPosY, float ATorchPosZ, float AAngle);
    void UserCoordinatesPOSTPROCESSOR_RECT_TUBE(float ATorchPosX, float ATorchPosY, float ATorchPosZ, float AAngle);

    void DrawPlasmaTorch_Initial_Final_UO_And_Holes(int partIndex, int subIndex, int currPointIndex, float radius,
                                                    float height, int detail, float posX, float posY, float posZ,
                                                    float AAngle, float rotX, float rotY, float rotZ,
                                                    float AnozzleCapHeight, float ARealPosX, float ARealPosY,
                                                    float ARealPosZ, const std::string& AProfileType,
                                                    const std::string& ASectionType, const std::string& AToolpathType,
                                                    TToolpathOrderSHAPED AToolpathExactType, int AGroupNo);
    void DrawPlasmaTorch_Initial_Final_V(int ApartIndex, int AsubIndex, int ACurrPointIndex, float AwebRadius,
                                         float AtorchRadius, float AtorchHeight, int Adetail, float ARealPosX,
                                         float ARealPosY, float ARealPosZ, float AnozzleCapHeight,
                                         double ACutHeight, const std::string& AProfileType,
                                         const std::string& AsectionType, const std::string& AtoolpathType,
                                         const TPoint3D& ACurrentPoint, TToolpathOrderSHAPED AToolpathExactType,
                                         int ACutGroup);
    // The web routine's torch model (rings from 30 degrees) and the console with its arm to
    // the torch tip, turned by angleDeg about Z in the plane z = ARealPosZ.
    void DrawTorchGeometry(float torchRadius, float torchHeight, float AnozzleCapHeight, int detail);
    void DrawMachineConsole(double ARealPosZ, double AConsoleCircle, double cylinderCenterX, double cylinderCenterY,
                            double torchTipX, double torchTipY, double axisX, double axisY, double angleDeg,
                            double AngleRad);
    void DrawPlasmaTorch_Initial_Final_And_Holes_PIPE(int ACurrPointIndex, float ATorchRadius, float ATorchHeight,
                                                      int ADetail, float AnozzleCapHeight, float ARealPosX,
                                                      float ARealPosY, float ARealPosZ, float APipeThickness,
                                                      const std::string& AProfileType);
    void DrawPlasmaTorch_Initial_Final_And_Holes_RECT_TUBE(float ATorchRadius, float ATorchHeight, int ADetail,
                                                           float AnozzleCapHeight, float ARealPosX, float ARealPosY,
                                                           float ARealPosZ, float ATubeThickness);

    // ---- front profile drawing and the simulation's run
    // The frame's check boxes that the drawing reads ("Transparent", "Slow down on radius",
    // the rulers "U", "V", "O"); the widget keeps them in step with its controls.
    bool chkTransparentAll = false;
    bool chkSlowDownSegments = false;
    bool chkRulerU = false, chkRulerV = false, chkRulerO = false;
    // The front sections with one element record per point (the simulation window builds
    // them): an I, U or L profile, or the outer and inner contour of a tube or pipe.
    TockePatternsLayouts FTockeFrontProfile, FTockeFrontTubeOuter, FTockeFrontTubeInner;
    TFrontBeamElementsArray FFrontProfileElements, FFrontTubeElementsOuter, FFrontTubeElementsInner;
    // What the walk of a frame asks of the widget: apply the speed track bar (the torch
    // timer's interval), start timerPozicTorch (which starts timerMoveTorch when it fires), stop
    // timerMoveTorch. Null hooks do nothing; the mirror flags timerPozicTorchActive and
    // timerMoveTorchActive change either way, and the widget sets timerMoveTorchActive when
    // it starts that timer.
    std::function<void()> onSpeedChange;
    std::function<void()> onStartPozicTorch;
    std::function<void()> onStopMoveTorch;

    // The start of the simulation of the current part (the state behind the start button):
    // nothing without tool paths; otherwise the speed, export mode off, timerPozicTorch
    // started, every stage flag cleared, the torch memory reset, the walk index -1 and the
    // hole order of the current part made anew. False when nothing was started.
    bool StartSimulation();
    // One frame of the simulation: draws the body of the current part from the section (the
    // front profile, or the tube contours when the section is empty and the type is "B"),
    // the tool paths of every part, the slow-down marks and the chosen rulers through
    // painter, then lets one face's walk step and, once the part is done, moves every part's
    // tool paths along Z so that the next part starts at the cutting position and starts its
    // simulation. After the last part the index stays on it and timerMoveTorch stops.
    // Nothing in export mode, for a current position outside AToolpathsCollection or without
    // a record for it. Without a painter nothing is drawn but the walk still steps.
    void DrawFrontProfile(const TockePatternsLayouts& ATockeFrontProfile, TToolpathsCollection& AToolpathsCollection,
                          double ACuttingLineLength);
    // The rulers of the record of a position, drawn through painter with the depth test off
    // (attributes saved and restored).
    void DrawProfileRulerV(int APartIndex, double AY, double AX, double AZ);
    void DrawProfileRulerGridSpikes(int APartIndex, double AY, double AGridStep, double ASpikeLength);
    void DrawProfileFlangeRuler(int APartIndex, const std::string& AProfileType, double AProfileWidth,
                                int AFlangeIndex);
    // The vertex lists of one frame's drawing (the steps before the walk): the body, the tool
    // paths and the marks into body, the chosen rulers into rulers (when given), as
    // DrawFrontProfile sends them; for tests and benchmarks. Empty for the cases it skips.
    void BuildFrontProfileFrame(const TockePatternsLayouts& ATockeFrontProfile,
                                const TToolpathsCollection& AToolpathsCollection, double ACuttingLineLength,
                                TDrawList3D& body, TDrawList3D* rulers) const;

    // ---- profile description of the show
    double FProfileLength = 0.0, FProfileFullLength = 0.0; // of the record the show built from
    std::vector<double> FprofilesCurrProfileLength;       // profileLength of every record

    // ---- export list
    TGCodeArray gCodeExportArray;
    TGCodeArray gCodeExportArrayNULL;
    // Builds gCodeExportArray of an I, U or L profile layout by walking every part in export
    // mode. Leaves gCodeSaveMode True, the timers stopped and the start button disabled.
    // A failure (recording, a face step, cleaning, thinning, a walk that does not finish)
    // empties gCodeExportArray and is returned with its message.
    TExportListResult CreateGCodeExportListProfiles_I_U(const THoleCutDirections& directions);

    // The export choices of the frame's controls: "Cartesian g-code export" (tube paths keep
    // the tube's own coordinates, no rotary form), and the hidden translator choice "File
    // translator" (never shown, so it stays false).
    bool GCODE_CARTESIAN_3D_TEST = false;
    bool FILE_TRANSLATOR = false;
    // Builds gCodeExportArray of a rectangular-tube or pipe layout from
    // FToolpathsCollection_Pipe_Tube (TubePipeExportList.h): one entry per part, a path per
    // tool path with points, in cutting order and hole groups; a rectangular-tube layout
    // (the first part's tubeType "Rect.Tube") is then turned into rotary form (unless
    // Cartesian or the file translator is chosen) and thinned, a pipe layout neither. The
    // collection keeps the densified, cleaned points and the pipe paths their export
    // direction. Leaves gCodeSaveMode True, the timers stopped and the start button
    // disabled. An empty collection gives an empty list. A part without a profile record, or
    // a failure on the way (a path too long to densify, memory), empties gCodeExportArray,
    // clears canSaveGcode and is returned with its message; nothing is thrown.
    TExportListResult CreateGCodeExportList_Pipe_RectTube();

private:
    // While the export walks, the record of the part being walked is looked up once per part
    // rather than once per point (the mapping scans the layout order).
    struct TRecordCache {
        bool on = false;
        int position = -1;
        const simulation3d::TProfileLayoutParameters* record = nullptr;
    };
    mutable TRecordCache recordCache_;

    // The lists DrawFrontProfile builds into, kept between frames for their capacity.
    TDrawList3D frontBody_, frontRulers_;
    void FrontProfileWalkStep(const TToolpathsCollection& collection);
    void FrontProfilePartChange(TToolpathsCollection& collection);
    void SendRulers(const TDrawList3D& list);

    bool RunCutStage(const TToolpathsCollection& collection, int part, int face, int stage);
    // A flange face's stage step (U and O alike): the initial cut until it is finished, then,
    // once every hole is cut, the final cut. The flags are the face's own fields, read again
    // after the initial stage's step (a stage that ends there lets the final one step at once).
    bool RunFlangeSection(const TToolpathsCollection& collection, int part, int face, const bool& initialFinished,
                          const bool& finalFinished);
    void EndCutStage(int face, int stage, int part);
    void DrawCutPoint(const TToolpathsCollection& collection, int part, int face, int stage, int pathIndex,
                      const toolpaths::TPointList3D& points);
    void DrawHolePoint(const toolpaths::TToolpathsArray& path, int part, int subIndex);
    void FacePlacement(int face, int part, double X, double Y, double Z, double r, double& posX, double& angle) const;
    void ResetWalkState();
};

// ---- export list helpers (pure)

// Thins one path in place; see the contract in ExportList.cpp.
void ReduceGCodeToolpathPoints_I_U_PROFILES(TGCodePointInfoArray& Points, int MaxPoints, const std::string& ToolpathType,
                                            TToolpathOrderSHAPED ExactType);
void MirrorGCodeToolpathX(TGCodeToolpathType& path);
void ReverseHoles_I_Profiles(TGCodeArray& list, const THoleCutDirections& directions);
void ReverseHoles_U_Profiles(TGCodeArray& list, const THoleCutDirections& directions);
// Face-order sorts of one part's paths: stable by (face rank, cutOrderNo), then cutOrderNo
// := position + 1. last is the index of the last path (paths beyond it are left alone).
void SortGCodeProfileToolpaths_I(TGCodeToolpathArray& paths, int last, int partIndex);
void SortGCodeProfileToolpaths_U(TGCodeToolpathArray& paths, int last, int partIndex);
// Round to 5 decimals, halves to even.
double RoundTo5(double v);

} // namespace simulation
