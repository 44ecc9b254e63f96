#pragma once
// Arc, circle and bulge tessellation.
//
// Angles of the generators are in degrees (KutOd start, KutZaKoliko sweep, counter-clockwise
// with Y up). Points lie on the grid of the full circle: point i at t = 2pi * i / N for a
// step count N, and an arc keeps the grid points whose angle lies in its range (its exact
// ends appear only when they fall on the grid).
//
// Drawing goes through TArcDrawer so that point generation runs without a GL context; the
// GUI passes a drawer that issues the GL calls on the GUI thread, everyone else passes
// nullptr. A radius or sweep that is NaN, infinite or above 100000 becomes 1. The session
// generators run the memory guard (platform/MemoryGuard.h) before the first point and while
// points are added; when it fires they show its message through session.reporter and stop.
#include "model/GeometryTypes.h"

#include <cstdint>
#include <string>

class TMessageReporter;
class TNestingSession;

// Receives the points of a generator as one line strip of width 1 in colour (R, G, B).
class TArcDrawer {
public:
    virtual ~TArcDrawer() = default;
    virtual void BeginLineStrip(float width, double R, double G, double B) = 0;
    virtual void Vertex(float x, float y) = 0;
    virtual void EndLineStrip() = 0;
};

// The arc point distance the generators use: ARC_POINTS_DISTANCE, or tol::MinArcPointDistance
// when that is not a number, not positive or below the minimum (so the step count stays
// bounded).
double EffectiveArcPointDistance(double arcPointsDistance);

// Step count Round(2pi * Radius / distance) (halves to even), 50 when below 20.
int ArcStepCount(double Radius, double arcPointsDistance);

// The generator family. Each empties Result and fills it; returns false when the memory guard
// stopped it (Result left as it was when it fired at entry, else the points added so far).
// numPoints and ShapeName do not enter the computation except in _CHECK (numPoints is N).
// zaElipsuB shortens the Y semi-axis (0 for a circle); a negative value adds no points.
bool nacrtajKruznicuOdZadanogKutaDoZadanogKuta(TNestingSession& session, double KutOd, double KutZaKoliko,
                                               double CentarX, double CentarY, double Radius, int numPoints,
                                               double R, double G, double B, double zaElipsuB, bool Nacrtaj,
                                               const std::string& ShapeName, TockePatternsLayouts& Result,
                                               TArcDrawer* drawer = nullptr);
bool nacrtajKruznicuOdZadanogKutaDoZadanogKuta_TN(TNestingSession& session, double KutOd, double KutZaKoliko,
                                                  double CentarX, double CentarY, double Radius, int numPoints,
                                                  double R, double G, double B, double zaElipsuB, bool Nacrtaj,
                                                  const std::string& ShapeName, TockePatternsLayouts& Result,
                                                  TArcDrawer* drawer = nullptr);
// N = numPoints as given, no minimum (N <= 0 gives no points).
bool nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CHECK(TNestingSession& session, double KutOd, double KutZaKoliko,
                                                     double CentarX, double CentarY, double Radius, int numPoints,
                                                     double R, double G, double B, double zaElipsuB, bool Nacrtaj,
                                                     const std::string& ShapeName, TockePatternsLayouts& Result,
                                                     TArcDrawer* drawer = nullptr);
// N = Round(Radius / 2), 50 when below 20.
bool nacrtajKruznicuOdZadanogKutaDoZadanogKuta_CIRCLE_KERF(TNestingSession& session, double KutOd,
                                                           double KutZaKoliko, double CentarX, double CentarY,
                                                           double Radius, int numPoints, double R, double G,
                                                           double B, double zaElipsuB, bool Nacrtaj,
                                                           const std::string& ShapeName,
                                                           TockePatternsLayouts& Result,
                                                           TArcDrawer* drawer = nullptr);

// The grid generator with an explicit step count, for callers without a session (engines).
// reporter may be null (the guard still stops generation).
bool ArcPointsOnGrid(int N, double KutOd, double KutZaKoliko, double CentarX, double CentarY, double Radius,
                     double zaElipsuB, TockePatternsLayouts& Result, TMessageReporter* reporter,
                     TArcDrawer* drawer = nullptr, double R = 0, double G = 0, double B = 0);

// The fixed 0.5 mm step generator of the bulge tessellation: no drawing, no memory guard.
// With KutOd < 0 a first pass adds the part of the arc below 360 degrees, so the points at
// angle 0 and at 2pi both appear when the arc crosses 0.
TockePatternsLayouts ArcPointsFixedStep(double KutOd, double KutZaKoliko, double CentarX, double CentarY,
                                        double Radius, double zaElipsuB);

// The geometry of one bulge segment.
struct TBulgeArcGeometry {
    TTocka ArcMiddle;       // the middle point of the arc
    TTocka Centre;
    double Radius = 0.0;
    double Diameter = 0.0;
    double Chord = 0.0;
    TTocka ChordMiddle;
    double ChordAngle = 0.0; // radians
    double Sagitta = 0.0;
    double CentreToChord = 0.0;
    double SweepDeg = 0.0;   // signed
    int32_t Clockwise = 0;   // 1 or 0
    bool Valid = false;      // PointsClockwise(P1, middle, P2) agrees with the bulge sign
};

TBulgeArcGeometry BulgeArcGeometry(double Bulge, double X1, double Y1, double X2, double Y2);

// Moves bulge segment ends off the values the arc construction cannot take: a coordinate of
// exactly -1 (the "unset" mark of the readers) becomes 0.0001, and P1 moves by 0.0001 in X
// and/or Y where it shares that coordinate with P2 (so the chord is never axis-parallel).
void NudgeBulgeEnds(TTocka& P1, TTocka& P2);

// The arc of a polyline segment from P1 to P2 with bulge factor Bulge (tan of a quarter of
// the included angle; positive counter-clockwise). Points run from the P1 end to the P2 end;
// P1 and P2 themselves are not added. A very short arc that yields fewer than three grid
// points gets three points evenly spaced inside the arc instead (radius of at least 0.001).
TockePatternsLayouts BulgeToArcPoints(TTocka P1, TTocka P2, double Bulge);

// The first point of a numPoints-sided circle grid whose angle lies within 0.1 radian of the
// end angle KutOd + KutZaKoliko (not reduced to one turn). Returns false and leaves Result as
// it was when there is none.
bool ArcEndPoint(double KutOd, double KutZaKoliko, double CentarX, double CentarY, double Radius, int numPoints,
                 double R, double G, double B, bool Nacrtaj, TTocka& Result, TArcDrawer* drawer = nullptr);
