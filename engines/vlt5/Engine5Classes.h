#pragma once
// Engine 5's part classes: the concavity class of a part and whether it forms a vertical
// mirror pair with its partner. Pure functions of the two contour sets (outer contour =
// contour 0); a missing part answers 0, false or convex.
#include "engines/core/EngineTypes.h"

enum class TArrayConcavityClass { accConvex, accConcavePocket, accConcaveNotches };

// Signed shoelace area of the outer contour (its sign is the winding); 0 below 3 points.
double PartSignedArea(const PartsContoursList& set, int part);
// Area of the convex hull of the outer contour; 0 below 3 distinct points.
double PartHullArea(const PartsContoursList& set, int part);
// Number of runs of reflex vertices of the outer contour (a closing repeat of the first
// point dropped); 0 below 4 points and when every vertex is reflex.
int CountConcaveRuns(const PartsContoursList& set, int part);
// Convex when the kerf outline never turns both ways; a pocket part when it has one
// reflex run, a pocket the analysis finds and a hull surplus of at least 30 % of its area;
// otherwise notches.
TArrayConcavityClass ClassifyPartConcavity(const PartsContoursList& parts, const PartsContoursList& kerf, int part);
// At least 72 % of the outer contour's points have a mirror image about the box's vertical
// centre line within 2.5 % of the box's larger side; false for 7 points or fewer.
bool IsSymmetricAboutVerticalAxis(const PartsContoursList& set, int part, const TRectPoints& box);
// Both parts convex and mirrorable, the part's box elongated (sides 1.35 : 1 or more) and
// filled 50 .. 92 %, and the part symmetric about its vertical axis.
bool IsVerticalMirrorCandidate(const PartsContoursList& set, int part, int partner, TArrayConcavityClass partClass,
                               TArrayConcavityClass partnerClass, const TMirrorFlags& mirrorFlags);

// Whether the rotation setting (degrees between allowed orientations: 0 none, else 45, 90
// or 180) allows a turn by angle: a whole multiple of the step.
bool TurnAllowed(double rotationStep, double angle);
