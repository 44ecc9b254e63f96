#pragma once
// The front contour (cross-section) of an I or U profile as a DXF drawing: one closed
// LWPOLYLINE of straight segments and quarter arcs (bulges), centred on the origin, in an
// AC1014 file on layer "0". The builders and the text are pure; the file is written
// through QSaveFile, so a failed write leaves no file behind.
#include "geometry/SegmentElements.h"
#include "model/GeometryTypes.h"

struct TNestingSession;

#include <string>
#include <string_view>
#include <vector>


// Cross-section values in millimetres: web thickness, flange thickness, flange width,
// web height between the flanges, web root radius, flange corner radius, and the overall
// width and height used for centring. Every radius must be above 0.
struct TFrontBeamSection {
    double tw = 0.0;
    double tf = 0.0;
    double b = 0.0;
    double hv = 0.0;
    double R = 0.0;
    double r = 0.0;
    double W = 0.0;
    double H = 0.0;
};

// The 24 elements of an I section and the 16 of a U section, moved by (-W/2, -H/2) and
// turned a quarter clockwise about the origin (the U section a further half turn).
TArrayOfElements MakeFront_I_BeamElements(const TFrontBeamSection& s);
TArrayOfElements MakeFront_U_BeamElements(const TFrontBeamSection& s);

// Length of the arc with the given chord and bulge (the chord for bulge 0).
double BulgeArcLength(const TTocka& p1, const TTocka& p2, double bulge);

// The lengths of a written front contour that the profile layout height reads.
struct TFrontBeamLengths {
    double reducedInnerFlangeLength = 0.0;
    double bulgeReduceFactor = 1.0;
    double bulgeArcLengthPrev = 0.0;
    double bulgeArcLengthMid = 0.0;
    double bulgeArcLengthNext = 0.0;
    double bulgeArcLength = 0.0;
};

// The DXF text (CR LF line ends, "." decimals whatever the locale). `lengths` comes in with
// the session's current values and leaves with those of this contour: element 5 gives the
// inner flange length; an element with a radius (the U fillets) sets the reduce factor (0.7
// with reduceArcBulge and a radius below 3, else 1) and the arc lengths around it.
std::string FrontBeamDxfText(const TArrayOfElements& elements, bool reduceArcBulge, TFrontBeamLengths& lengths);

// Writes `text` to `path` through QSaveFile: the file appears complete or not at all.
// Returns false with a reason in `error`.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);

// The pieces of a custom front contour file name, each written when its switch is on. The
// values are texts: numbers in the shortest form (DxfNumber), the thickness as typed.
struct TFrontBeamNameParts {
    bool withCode = false, withWidth = false, withHeight = false, withRadius = false, withThickness = false,
         withLayoutValue = false;
    std::string code;        // CODE of the current profile layout list row (outside text)
    std::string width, height, radius;
    std::string thickness;   // the flange thickness as typed
    std::string layoutValue; // tube and pipe layouts only; empty for profiles (no piece)
};
// A rectangular tube or pipe layout of the designers names the file after that layout:
// code "RECT.TUBE" or "PIPE", its width, height, radius and thickness, and its layout value
// (TubeLayoutNamePieces). Any other layout leaves parts as they are.
void UseTubeLayoutInFrontBeamName(const TNestingSession& session, TFrontBeamNameParts& parts);
// "CODE W<w> H<h> R<r> LRV<v>T<t> " from the parts that are on (no blank after the layout
// value), the whole passed through the name cleaner (so a code with separators or "..":
// never leaves the folder); "_" when empty.
std::string FrontBeamCustomName(const TFrontBeamNameParts& parts);
// The file written for a name chosen in the save dialog: trimmed, every trailing ".dxf" of
// its file-name component removed (at most six, a folder called "x.dxf" is left alone),
// then ".dxf" added once.
std::string FrontBeamTargetPath(std::string_view chosen);
