#pragma once
// The NC1 load: each file checked for duplicate contours (a warning), its comment lines
// dropped, I and U profiles converted for the torch when asked (NC1TorchConverter.h), then
// through the stages of Nc1File.h (header, block check, block normalisation) and laid out
// flat, one part per piece of the quantity, each profile part with its layout record in the
// session:
// - I, U, M and RU profiles get the band layout: a frame as long as the piece, the four
//   faces as bands one above the other with separator strips between them, the piece mark
//   in the web band, one small control circle per face origin and, when the file describes
//   its outlines, the face contours and holes (Nc1Faces.h).
// - With the full layout asked for, I beams and channels are unrolled round their whole
//   perimeter instead (Nc1Perimeter.h): band lines at every face and rounded zone, face
//   rectangles, the face outlines and holes, and initial and final cut lines across the
//   faces, snapped to the outlines for the plasma torch with shaped contours. Cut lines are
//   placed only from face outlines this piece has; a piece without them gets none and a
//   diagnostic. M and RU keep the band layout.
// - Plates (code B): a frame of length by height, or a round plate, with its holes when the
//   file has no outline; else the plate's face outlines. A plate with four bends (KA) is a
//   rectangular tube, with one bend a pipe: its sizes (Nc1Bends.h) are offered in the tube
//   and pipe dialog, whose values (the quantity included) are those used; cancelling the
//   dialog loads nothing of that file and says so in the diagnostics.
// After the last file the contours are closed and, for the plasma torch, holes and inner
// contours offset by half the kerf into the opening (Nc1Offset.h).
//
// Input is untrusted. A file that breaks the format, needs more than 201 contours, or holds
// a length beyond kMaxCoordinate is refused with a diagnostic naming its file and line;
// the parts of that file are taken back and the next file is read. Pieces of a quantity
// beyond the 2000-part table are refused with the part-limit message; the pieces that fit
// stay. The load answers true when any part was built. It never throws.
#include "import/ImportStore.h"
#include "import/Nc1File.h"

#include <string>
#include <vector>

class TMessageReporter;
class TSettingsMirror;

namespace vltp {

struct TNc1Environment {
    // Unit of the files: DSTV lengths are millimetres; 25.4 reads inch files. The factor
    // applies to every length, radii included. An NC1 load never takes the unit a DXF
    // load chose.
    double unit = 1.0;
    bool enablePartQuantity = false; // FEnablePartQuantity
    bool cuttingLayer = false;       // chckEnableCuttingLayer
    double kerfWidth = 0.0;          // edKerfWidth, mm
    int cutLayerTool = 0;            // rgCutLayerTool: 0 saw or blade, 1 plasma
    int pieceMarkSize = 0;           // cbxPieceMarkSize: 0 "Auto-scale", 1 "10" ... 5 "50"
    bool markerMirror = false;       // chkMarkerMirror
    bool initialCut = false;         // chkInitalCut
    bool torchConversion = false;    // chkNC1TorchConversion
    bool shapedContours = false;     // chckShapedContours
    bool fullLayout = false;         // chckSawBladePlasmaCutting
    double flangeOuterRadius = 0.0;  // edFlangeOuterRadius, mm
    bool finalCut = false;           // chckFinalCut
    double trimLineDegrees = 0.0;    // edTrimLineToDegrees
    double minWebRadius = 0.0;       // edMinWebRadius, mm
    int tubeContourMode = 0;         // FTubeContourMode: 0 outer contour, 1 inner contour
    double bulgeArcLength = 0.0;     // the session's web-radius band length of the full layout
    // The session whose tube and pipe nesting switches a confirmed bent plate sets (null: none).
    TNestingSession* session = nullptr;
    // The session's profile layout records (grown and written; null: none are kept) and the
    // settings mirror whose "inverse parts" box profile loads clear (null: none).
    TProfilesLayoutsParameters* layouts = nullptr;
    TSettingsMirror* settings = nullptr;
    TImportDialogs* dialogs = nullptr; // the piece-mark dialog; null: every dialog cancelled
    TMessageReporter* reporter = nullptr; // not owned; null logs to the debug output
    // Points a load may generate before the file is refused (about 0.8 GB at the default).
    long long maxPoints = 50'000'000;
};

// The text factor of the piece-mark size list (item 0 0.5, 1 0.25, 2 0.5, 3 0.75, 4 1.0,
// 5 1.25; anything else 0).
double PieceMarkTextFactor(int item);

// The part-limit message of the open command, also given for refused pieces of a quantity.
inline constexpr const char* kNc1PartsLimitText = "You can load max. 2000 parts!";
inline constexpr const char* kNc1DuplicateContoursText = "Possible overlapped (duplicate) contours in this nc1 file.";
inline constexpr const char* kNc1TubeTypeUnknownText = "Tube type unknown, please select tube type.";
inline constexpr const char* kNc1EdgeRadiusText = "Edge radius has to be greater than or equal to thickness (R >= T)!";
inline constexpr const char* kNc1TubeThicknessText =
    "Thickness: please enter the wall thickness of the tube, a number above 0.";
// A pipe whose circumference (pi x diameter) differs from the plate's width (its development)
// by more than pi x the wall thickness + 1 mm: the plate does not wind on it once. The dialog
// is shown again with the diameter of the development.
std::string Nc1PipeDevelopmentText(double development, double diameter);
inline constexpr const char* kNc1TubeDialogCancelledText =
    "the tube and pipe parameters were not confirmed: nothing of this file was loaded";
inline constexpr const char* kNc1NoCutLinesText =
    "the piece has no face outlines (17 AK lines or fewer): no cut lines were placed";

// The geometry of the band layout of one file (lengths in millimetres): frame length V and
// height S, the band heights Q (faces u / o), P (web), Rr and Pv, the separator gap A, the
// X offset of the faces and the face origins (three for I and U, four for M and RU).
struct TNc1BandLayout {
    double V = 0.0, S = 0.0, Q = 0.0, P = 0.0, Rr = 0.0, Pv = 0.0, A = 0.0, XOffset = 0.0;
    std::vector<TTocka> origins;
};

// The band layout of a profile: L the length, W, H, TF the header's sizes, profile I, U, M
// or RU (RU takes the formulas of M), halfKerf + shiftB + gapA the frame's extra length,
// xOffset the faces' shift.
TNc1BandLayout BandLayoutOf(TNc1Profile profile, double L, double W, double H, double TF, double halfKerf, double shiftB,
                            double gapA, double xOffset);

// Reads the files (one list of lines per file, one name per file) and appends their parts
// to the store's part set. See the header comment for the failure contract.
bool LoadNc1Files(TImportStore& store, const TNc1Environment& env, const std::vector<std::vector<std::string>>& files,
                  const std::vector<std::string>& names);

} // namespace vltp
