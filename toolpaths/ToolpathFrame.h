#pragma once
// The fields of the simulation frame that the tool-path builders read and write, GUI-free:
// the section being built, the cut parameters (the frame's edit texts and what they read
// as), the face rectangles, the built collections and the export flags. The simulation
// window's frame holds one and shows its edits; the builders and the export work on it.
// GUI thread only.
#include "model/ProfileLayout.h"
#include "toolpaths/ToolpathTypes.h"

#include <optional>
#include <string>
#include <vector>

class TNestingSession;
class TSettingsMirror;
struct TSettingsDialogValues;

namespace toolpaths {

struct TToolpathFrame {
    std::string FProfileType; // "I", "U" or "B" (tube or pipe)
    std::string FTubeType;    // "Rect.Tube" or "Pipe" for type "B"
    // The simulation's copy of the profile records, indexed by session part number.
    simulation3d::TProfilesLayoutsParameters FProfilesLayoutsParameters;
    int FCurPartIndex = 0; // the record whose tubeType and convertedToLProfile choose the builder

    double FProfileWidth = 0.0, FProfileHeight = 0.0;
    double FThicknessWeb = 0.0, FThicknessFlange = 0.0;
    double FWebRadius = 0.0, FEdgeRadius = 0.0;

    // The frame's edits as the user typed them, and what they read as (ReadFrameEdits).
    std::string edCutHeight = "1.5";
    std::string edPierceHeight = "3.0";
    std::string edCuttingLineLength = "30000";
    std::string edTorchDiameter = "50";
    double FCutHeight = 1.5, FPierceHeight = 3.0;
    double FCuttingLineLength = 30000.0;
    double FTorchRadius = 25.0;

    // Copied from the settings (ReadBuilderSettings).
    double FPiercingDelay = 0.0;
    double FKerfWidth = 0.0;
    double FTrimWebAngle = 0.0, FWebStartCutAngle = 0.0;
    double FTrimOnFlangeEdgeFactor = 0.0;
    double FMinHoleDiameter = 0.0;

    double FProfileDiagonalRadius = 0.0; // sqrt(W^2 + H^2) / 2

    // Tubes and pipes: the stock's wall and diameter (the simulation window copies them from
    // the record of the current part with the section), and what the tube and pipe builders
    // derive and read of the settings.
    double FPipeTubeThickness = 0.0, FPipeDiameter = 0.0;
    double FRectTubeInnerDiagonalRadius = 0.0; // sqrt((W - 2t)^2 + (H - 2t)^2) / 2
    double FRectTubeInnerRadius = 0.0;         // R - t
    double FPipeInnerRadius = 0.0, FPipeOuterRadius = 0.0; // (D - 2t) / 2, D / 2
    double FGlobalPipeBaseY = 0.0; // the layout y that hole angles of the pipe export start from
    TTubeContourMode FTubeContourMode = TTubeContourMode::rtcmOuterContour;
    int FFeedRate = 0, FMaxFeedRate = 0;
    std::vector<int> FAK_ContoursIndexes;
    TRect3D FWeb3DRect, FUO3DRect;

    TToolpathsCollection FToolpathsCollection;
    TToolpathsCollection FToolpathsCollection_Pipe_Tube;

    bool gCodeSaveMode = false;          // the export records
    bool canSaveGcode = false;           // the last build ran to its end: the export may write
    bool PostprocessorDLLActive = false; // the export goes through the plug-in
    int FLastPanX = 0, FLastPanY = 0;    // running pan of the view's step buttons

    int rgLeadinOut = 0;                // 0 "Arc", 1 "Tangent"
    bool chkLinesSegmentation = false;  // "Lines segmentation"
};

// A number of an edit: trimmed (characters of code 32 or below), read with "." whatever the
// locale; a text that is no finite number throws EToolpathEditText naming the field.
double ReadEditNumber(const std::string& field, const std::string& text);

// FCutHeight, FPierceHeight, FCuttingLineLength and FTorchRadius (half the torch diameter)
// from the frame's edits. Throws EToolpathEditText; on a throw the fields keep their values.
void ReadFrameEdits(TToolpathFrame& frame);

// FKerfWidth, FTrimWebAngle, FWebStartCutAngle, FTrimOnFlangeEdgeFactor, FPiercingDelay and
// FMinHoleDiameter from the settings. Throws EToolpathEditText for a kerf width or a trim
// factor that is no number.
void ReadBuilderSettings(TToolpathFrame& frame, const TSettingsMirror& mirror, const TSettingsDialogValues& values);

// Frees every list of both collections, as a builder does before it builds anew.
void ClearToolpathsCollection(TToolpathsCollection& collection);

// The part at a position of the tool-path collection: the position-th entry of
// nestingOrderIndex whose deletedPatternIndex entry is -1 (entries naming no part are
// skipped), and its record in the frame's copy (null when the copy has none for it).
struct TPartAtPosition {
    int part = -1;
    const simulation3d::TProfileLayoutParameters* record = nullptr;
};
std::optional<TPartAtPosition> PartAtPosition(const TNestingSession& session, const TToolpathFrame& frame,
                                              int position);
// Every position's part and record in one pass over the layout order (entry k = position k).
std::vector<TPartAtPosition> PartsAtPositions(const TNestingSession& session, const TToolpathFrame& frame);
// The number of positions (parts that take part in the layout).
int ToolpathPositionCount(const TNestingSession& session);

} // namespace toolpaths
