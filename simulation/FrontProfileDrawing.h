#pragma once
// The front profile drawing of the simulation frame as vertex lists, built by pure
// functions: the body of the current profile, rectangular tube or pipe (its front section
// swept along the part's length), the tool paths of every part, the slow-down marks of the
// initial and final cuts, and the rulers of the web and the flanges.
// TSimulationFrameCore::DrawFrontProfile sends them through its painter and moves the walk
// on.
//
// Coordinates: the front section in (X, Y), Z along the profile; the current part runs from
// Z = -L/2 to +L/2 (L its length), and the cutting line outline lies at Zc. Nothing here
// throws other than std::bad_alloc; sizes that are not positive finite numbers draw nothing.
#include "model/GeometryTypes.h"
#include "model/ProfileLayout.h"
#include "toolpaths/ToolpathTypes.h"
#include "view/DrawList.h"

#include <optional>
#include <string>
#include <vector>

namespace simulation {

// One record per point of a front section, built with the section: elementType is the kind
// of the element that produced the point ("LINE" or "ARC"); startIndex holds the point's own
// index on the first point of every element and 0 elsewhere (point 0 carries 0); endIndex
// holds the point's own index on the last point of an arc and on the point just before an
// arc, 0 elsewhere.
struct TFrontBeamElements {
    std::string elementType;
    int startIndex = 0;
    int endIndex = 0;
};
using TFrontBeamElementsArray = std::vector<TFrontBeamElements>;

// ---- colours of the body

namespace frontcolours {
inline constexpr TDrawColour Blue{0.1, 0.2, 0.7};
inline constexpr TDrawColour Yellow{0.7, 0.7, 0.2};
inline constexpr TDrawColour Violet{0.5, 0.3, 0.7};
inline constexpr TDrawColour Brown{0.7, 0.5, 0.3};
inline constexpr TDrawColour Grey{0.3, 0.3, 0.3};
inline constexpr TDrawColour Outline{0.7, 0.7, 0.7};
inline constexpr TDrawColour PipeFace{0.7, 0.7, 0.8};
inline constexpr TDrawColour PipeOutline{0.4, 0.5, 0.5};
inline constexpr TDrawColour PathTransparent{0.6, 0.1, 0.1};
inline constexpr TDrawColour PathSolid{0.4, 0.1, 0.1};
inline constexpr TDrawColour PathDone{0.1, 0.1, 0.3};
inline constexpr TDrawColour SlowDownCurrent{0.1, 0.6, 0.9};
inline constexpr TDrawColour SlowDownOther{0.1, 0.3, 0.5};
} // namespace frontcolours

// The colour of side face k of an "I" or "U" section (grey for any other type or face), by
// the parity of the current part.
TDrawColour FrontFaceColour(const std::string& profileType, bool oddPart, int face);
// The colour of flat face j of a rectangular tube's inner contour; none: the colour current
// before it stays (faces 4 and more of an even part).
std::optional<TDrawColour> TubeFaceColour(int face, bool oddPart);

// ---- body, tool paths, marks

// What the body of one frame is drawn from.
struct TFrontSweep {
    double length = 0.0;       // L of the current part
    double cuttingLineZ = 0.0; // Zc
    bool oddPart = false;      // parity of the current part
    bool transparent = false;  // "Transparent": no face is filled
};

// Profile section (I, U, L): the filled side faces between the section points that start an
// element and their next point, from -L/2 to +L/2, coloured by face number; for "I" and "U"
// the grey outlines at +L/2, -L/2 and Zc and the lines from +L/2 to Zc through every line
// point and every fifth arc point.
void BuildFrontProfileBody(TDrawList3D& out, const TockePatternsLayouts& section,
                           const TFrontBeamElementsArray& elements, const std::string& profileType,
                           const TFrontSweep& sweep);
// Inner contour of a tube ("Rect.Tube") or pipe ("Pipe"): filled faces between consecutive
// points, then the outlines and the longitudinal lines of the type.
void BuildFrontTubeInner(TDrawList3D& out, const TockePatternsLayouts& points, const TFrontBeamElementsArray& elements,
                         const std::string& tubeType, const TFrontSweep& sweep);
// Outer contour: the outlines of the rectangular tube, or a pipe's outlines through every
// s-th point (s = n div 32, at least 1) plus the first and the last.
void BuildFrontTubeOuter(TDrawList3D& out, const TockePatternsLayouts& points, const TFrontBeamElementsArray& elements,
                         const std::string& tubeType, const TFrontSweep& sweep);
// The step of the pipe's outer thinning for n points: (n div 4) div 8, at least 1.
int PipeOuterStep(size_t n);

// Every part's finalToolpathsPoints as a line strip, width 2: parts before currentPart in
// the done colour, the others red (lighter when transparent). Control lines are never drawn;
// for a part whose convertedToL entry is set (an L profile) neither are the U face's initial
// and final cuts and holes.
void BuildFrontToolpaths(TDrawList3D& out, const toolpaths::TToolpathsCollection& collection, int currentPart,
                         bool transparent, const std::vector<bool>& convertedToL);
// The densified points of every initial and final cut: for each pair of consecutive points
// of denserToolpathsPoints with no zero coordinate, the first point 1 before and 1 behind
// along Z.
void BuildSlowDownMarks(TDrawList3D& out, const toolpaths::TToolpathsCollection& collection, int currentPart);

// ---- rulers

// True when value is a multiple of 50 (within 0.001 of value / 50).
bool IsMajorRulerTick(double value);
// The tick colour of the web ruler for a value (by Round(value), halves to even).
TDrawColour SetRulerTickColor(double value);
// The tick colour of a flange ruler (0 = U, 1 = O).
TDrawColour SetFlangeRulerTickColor(double value, int flangeIndex);
// A tick label: the value without decimals followed by ten blanks.
std::string RulerLabel(double value);

// Grids hold at most this many lines each; a larger grid (a ruler over more than a few
// dozen metres) is left out and its ticks stay, so that one frame cannot eat the memory.
inline constexpr double MaxRulerGridLines = 1.0e6;
// A ruler of more ticks along one axis than this draws nothing.
inline constexpr double MaxRulerTicks = 1.0e5;

// The web ruler of a record (its profileType, profileHeight H and profileLength L): axis
// lines, length and height ticks every 5 with labels on the multiples of 50, and the grid of
// spikes over the web. AY is the web's top for "I" (thicknessWeb / 2) and the frame's
// profileWidth / 2 for "U".
void BuildProfileRulerV(TDrawList3D& out, const simulation3d::TProfileLayoutParameters& record,
                        double thicknessWeb, double frameProfileWidth, double AY, double AX, double AZ);
// Short vertical spikes every AGridStep over the web.
void BuildProfileRulerGridSpikes(TDrawList3D& out, const simulation3d::TProfileLayoutParameters& record, double AY,
                                 double AGridStep, double ASpikeLength);
// The ruler in the plane of flange AFlangeIndex (0 = U, 1 = O) of an "I" or "U" profile;
// nothing for another type or flange.
void BuildProfileFlangeRuler(TDrawList3D& out, const simulation3d::TProfileLayoutParameters& record,
                             const std::string& AProfileType, double AProfileWidth, int AFlangeIndex);

} // namespace simulation
