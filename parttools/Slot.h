#pragma once
// Slots, round holes and rectangles cut into a face of a tube or pipe: the outline that the
// slot frame's six inputs describe, in the coordinates of the unrolled layout
// (parttools/TubeCut.h). GUI-free; TframeSlot (parttools/FrameSlot.h) reads its edits into
// TSlotInputs and holds the TSlotFrameFields.
#include "model/GeometryTypes.h"

#include <string>
#include <vector>

class TArcDrawer;

// The faces of a rectangular tube in the order the unrolled layout runs from Y = 0.
enum TTubeFace : int { FaceU = 0, FaceV = 1, FaceO = 2, FaceH = 3 };

struct TSlot {
    // The closed outline in layout coordinates.
    TockePatternsLayouts slotPoints;
    // The face it lies on (TTubeFace).
    int tubeSegment = FaceU;
    // The placement check rejected it.
    bool misplaced = false;
};
using TSlots = std::vector<TSlot>;

// The six inputs of the slot frame, as read (rounded to 2 decimals by KreirajSlot).
struct TSlotInputs {
    double centerX = 0.0; // along the tube, from the face's zero point
    double centerY = 0.0; // across the face, from its reference edge
    double length = 0.0;  // overall length along X
    double height = 0.0;  // distance between the centres of the upper and lower corner arcs
    double radius = 0.0;  // corner radius, or the radius of a hole
    double angle = 0.0;   // turn about the centre, degrees counter-clockwise
};

// The fields of the slot frame that place an outline.
struct TSlotFrameFields {
    bool isPipeLayout = false;   // the frame serves the pipe designer
    bool canDrill = false;       // pipe holes are drilled, so they stay round
    bool pipeCustomMode = false; // the Y position is given as an angle (degreeConversionToYmm)
    double pipeDiameter = 0.0;
    double tubeEdgeRadius = 0.0;      // the tube corner radius (kept for the designer)
    double edgeRadiusArcLength = 0.0; // unrolled length of a tube corner, radius x pi/2
    double positionInDegrees = 0.0;   // kept for the pipe designer
    TTocka NP_Point;                  // zero point of the selected face
    int currentSection = FaceU;       // selected face 0 .. 3
    double degreeConversionToYmm = 0.0;
};

// Builds the outline of the cut-out into slotArray. Length 0 and height 0 make a round hole
// of 361 points (one a degree); anything else four quarter arcs of the radius (23 samples
// each, every 4 degrees) about the corners of the Length - 2 Radius by Height box, closed
// by repeating the first point: a Length by Height + 2 Radius outline. A non-zero angle other
// than 360 turns it about its centre. The centre is CX from the zero point along X and CY
// upwards from the start of the flat face on U and V, downwards from its end on O and H.
// Returns "" with the outline, or the message that refuses the inputs with slotArray empty:
// an outline without area or folded on itself (a hole of radius 0 or less, a length below
// twice the radius, a negative length, height or radius, values that are no numbers) and,
// on a pipe, a radius of 0 or less or of half the pipe diameter or more.
std::string KreirajSlot(const TSlotFrameFields& fields, const TSlotInputs& inputs, TockePatternsLayouts& slotArray);

// The arc routine of the slot frame: the sampler of the tube layout (SampleArcPoints) with
// numPoints steps a turn when zaCrtezSamo is set, else Round(2 pi Radius / arcPointsDistance)
// (the session's ARC_POINTS_DISTANCE, kept at least at the kernel's minimum).
TockePatternsLayouts nacrtajKruznicuOdZadanogKutaZaZadaniKut(double KutOd, double KutZaKoliko, double CentarX,
                                                             double CentarY, double Radius, int numPoints, double R,
                                                             double G, double B, double zaElipsuB, bool zaCrtezSamo,
                                                             bool Nacrtaj, const std::string& ShapeName,
                                                             double arcPointsDistance, TArcDrawer* drawer = nullptr);
// The pipe variant: without canDrill the arc is stretched around the pipe, its Y semi-axis
// Radius + 0.25 x the sagitta of a chord 2 Radius on a circle of diameter pipeDiameter
// (zaElipsuB is then not read). pipeRadius is not read.
TockePatternsLayouts nacrtajKruznicuOdZadanogKutaZaZadaniKut_PIPE(
    double KutOd, double KutZaKoliko, double CentarX, double CentarY, double Radius, int numPoints, double R,
    double G, double B, double zaElipsuB, bool zaCrtezSamo, bool Nacrtaj, const std::string& ShapeName,
    bool canDrill, double pipeRadius, double pipeDiameter, double arcPointsDistance, TArcDrawer* drawer = nullptr);

// D/2 - sqrt((D/2)^2 - (c/2)^2): the sagitta of a chord c on a circle of diameter D.
double ArcSagitta(double chord, double diameter);
// Every point turned by angleDeg counter-clockwise about (cx, cy).
void RotatePointsAboutCentre(TockePatternsLayouts& pts, double cx, double cy, double angleDeg);
