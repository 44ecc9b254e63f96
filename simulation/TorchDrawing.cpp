// The torch drawing routines of the simulation frame and the recording of export points.
#include "simulation/TorchDrawing.h"

#include "simulation/SimulationFrameCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace simulation {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegToRad = Pi / 180.0;

TDrawItem Item(TPrimitive p, TRGB c, double width = 1.0)
{
    TDrawItem i;
    i.primitive = p;
    i.colour = c;
    i.width = width;
    return i;
}

// Ring vertex k of n at the given start angle.
TVertex3 RingVertex(double radius, double z, int k, int n, double start)
{
    // k may run up to n: k == n comes back to the start angle, which closes a ring. n must not be
    // 0.
    const double a = start + k * 2.0 * Pi / n;
    return {radius * std::cos(a), radius * std::sin(a), z};
}

std::string FormatLine(const char* label, double v)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s%.2f             ", label, v);
    return buf;
}

} // namespace

// Builds the torch in its own coordinates, with the axis along z and the bottom disc at z = 0;
// callers move and turn it into place through the painter's matrix. The cap is a cone with its
// ring at z = 0 and its apex at capHeight. The Web variant ignores capRingRadius and uses the
// torch radius for the cap too.
TDrawItems TorchModelItems(double radius, double height, double capHeight, double capRingRadius, int detail,
                           TTorchVariant variant)
{
    const bool web = variant == TTorchVariant::Web;
    const double start = web ? Pi / 6.0 : 0.0;
    const int n = detail;
    TDrawItems items;
    TDrawItem bottom = Item(TPrimitive::TriangleFan, {1, 0, 0});
    bottom.vertices.push_back({0, 0, 0});
    TDrawItem top = Item(TPrimitive::TriangleFan, web ? TRGB{0.2, 0.9, 0.2} : TRGB{0, 0.9, 0});
    top.vertices.push_back({0, 0, height});
    TDrawItem side = Item(TPrimitive::QuadStrip, {0.1, 0.1, 0.3});
    TDrawItem cap = Item(TPrimitive::TriangleFan, {0.9, 0, 0.3});
    cap.vertices.push_back({0, 0, capHeight});
    cap.colours.push_back({0.9, 0, 0.3});
    const double capR = web ? radius : capRingRadius;
    // k == n repeats the first ring vertex, which closes the fans and the strip: detail 6 gives 7
    // ring vertices per fan and 14 in the side. The n > 0 test keeps RingVertex from dividing by
    // 0; without detail the fans hold only their centres.
    for (int k = 0; n > 0 && k <= n; ++k) {
        bottom.vertices.push_back(RingVertex(radius, 0.0, k, n, start));
        top.vertices.push_back(RingVertex(radius, height, k, n, start));
        side.vertices.push_back(RingVertex(radius, 0.0, k, n, start));
        side.vertices.push_back(RingVertex(radius, height, k, n, start));
        const double a = start + k * 2.0 * Pi / n;
        // e falls from 1 at angle 0 to 0 at 180 degrees, so the cap's rim shades from {1.0, 0.7,
        // 0.3} to {0.8, 0.3, 0.3}. One colour is pushed with each cap vertex, and the two lists
        // must stay equal in length.
        const double e = 0.5 * std::cos(a) + 0.5;
        cap.vertices.push_back(RingVertex(capR, 0.0, k, n, start));
        cap.colours.push_back({0.2 * e + 0.8, 0.4 * e + 0.3, 0.3});
    }
    items.push_back(std::move(bottom));
    items.push_back(std::move(top));
    items.push_back(std::move(side));
    items.push_back(std::move(cap));
    TDrawItem axis = Item(TPrimitive::Lines, {0.9, 0.8, 0.7}, web ? 2.0 : 3.0);
    axis.vertices = {{0, 0, 0}, {0, 0, 3.0 * capHeight}};
    items.push_back(std::move(axis));
    if (variant == TTorchVariant::RectTube) {
        TDrawItem extra = Item(TPrimitive::Lines, {0.7, 0.4, 0.4}, 1.0);
        extra.vertices = {{0, 0, height + 50.0}, {0, 0, 3.0 * capHeight + 10.0}};
        items.push_back(std::move(extra));
    }
    return items;
}

// Everything lies in the plane z: a box from C + 50 to C + 100 above a ring of radius C around the
// origin. The arm's end points use the same coordinates, so one Rotate turns the whole set.
TDrawItems ConsoleItems(double z, double circle, bool arm, double armX0, double armY0, double armX1, double armY1,
                        TRGB armColour)
{
    const double C = circle;
    TDrawItems items;
    TDrawItem rect = Item(TPrimitive::LineStrip, {0.4, 0.4, 0.4});
    rect.vertices = {{-C, C + 100, z}, {C, C + 100, z}, {C, C + 50, z}, {-C, C + 50, z}, {-C, C + 100, z}};
    items.push_back(std::move(rect));
    TDrawItem ring = Item(TPrimitive::LineStrip, {0.4, 0.4, 0.4});
    for (int k = 0; k <= 100; ++k) {
        const double a = k * 2.0 * Pi / 100.0;
        ring.vertices.push_back({C * std::cos(a), C * std::sin(a), z});
    }
    items.push_back(std::move(ring));
    if (arm) {
        TDrawItem line = Item(TPrimitive::Lines, armColour);
        line.vertices = {{armX0, armY0, z}, {armX1, armY1, z}};
        items.push_back(std::move(line));
    }
    return items;
}

std::array<std::string, 4> CoordinateTextLines(double x, double y, double z, double angle)
{
    return {FormatLine("X: ", x), FormatLine("Y: ", y), FormatLine("Z: ", z), FormatLine("Angle: ", angle)};
}

void SendItems(TPainter& painter, const TDrawItems& items)
{
    for (const TDrawItem& i : items) {
        painter.SetColor(i.colour.r, i.colour.g, i.colour.b);
        painter.SetLineWidth(i.width);
        painter.Draw3D(i.primitive, i.vertices.data(), i.vertices.size(), i.colours.empty() ? nullptr : i.colours.data());
    }
}

// Finds which way the torch faces at a point of a rounded rectangular tube. A and B are half the
// flat widths, so the corners of that inner rectangle are the centres of the corner arcs. The
// result is in degrees from +Y towards +X, and nx, ny get the unit vector from the nearest point
// of the inner rectangle to (X, Y).
double RectTubeTorchNormal(double X, double Y, double A, double B, double& nx, double& ny)
{
    // std::clamp needs its low bound not above the high one, and A turns negative when the edge
    // radius is more than half the width, so the bounds are sorted.
    const double cx = std::clamp(X, std::min(-A, A), std::max(-A, A));
    const double cy = std::clamp(Y, std::min(-B, B), std::max(-B, B));
    nx = X - cx;
    ny = Y - cy;
    const double nl = std::hypot(nx, ny);
    if (nl > 1e-6) {
        nx /= nl;
        ny /= nl;
    } else {
        nx = 0.0;
        ny = 1.0;
    }
    constexpr double R = 180.0 / Pi;
    // In the four corner zones the angle is that of the ray from the arc's centre. With A = 40 and
    // B = 20, the point (47, 27) gives atan2(7, 7), which is 45 degrees.
    if (X >= A && Y >= B)
        return std::atan2(X - A, Y - B) * R;
    if (X >= A && Y <= -B)
        return std::atan2(X - A, Y + B) * R;
    if (X <= -A && Y <= -B)
        return std::atan2(X + A, Y + B) * R;
    if (X <= -A && Y >= B)
        return std::atan2(X + A, Y - B) * R;
    // Between the corners each flat side has one fixed angle, free of atan2 noise. The 0.001
    // margin lets a point a hair inside the line through A or B still count as on that side.
    if (Y > B - 0.001)
        return 0.0;
    if (X > A - 0.001)
        return 90.0;
    if (Y < 0.001 - B)
        return 180.0;
    if (X < 0.001 - A)
        return -90.0;
    return std::atan2(nx, ny) * R;
}

double RoundTo5(double v)
{
    if (!std::isfinite(v))
        return v;
    const double scaled = v * 100000.0;
    // Near 9.0e15 a double has no digits left after the point, so rounding such a value could
    // change nothing.
    if (std::fabs(scaled) > 9.0e15)
        return v;
    const double r = std::nearbyint(scaled) / 100000.0; // the default rounding mode: halves to even
    return r == 0.0 ? 0.0 : r;                           // no negative zero in the list
}

// ---- coordinate text and recording

namespace {

void PrintCoordinates(TSimulationFrameCore& f, double x, double y, double z, double angle)
{
    if (!f.painter)
        return;
    TPainter& p = *f.painter;
    // Both matrices are pushed here and popped below in reverse order, so whatever is drawn after
    // the text keeps its own projection and position.
    p.PushMatrix(TMatrixStack::Projection);
    p.SetOrthoProjection(0, f.clientWidth, f.clientHeight, 0, -1, 1);
    p.PushMatrix(TMatrixStack::ModelView);
    p.LoadIdentity(TMatrixStack::ModelView);
    p.SetColor(f.FRedColor, f.FGreenColor, f.FBlueColor);
    const auto lines = CoordinateTextLines(x, y, z, angle);
    for (int i = 0; i < 4; ++i) {
        // The window point (50, client height - 100 - 50 i) under the top-left projection.
        p.SetRasterPos(50.0, 100.0 + 50.0 * i);
        p.PrintText(lines[static_cast<size_t>(i)]);
    }
    p.PopMatrix(TMatrixStack::ModelView);
    p.PopMatrix(TMatrixStack::Projection);
}

} // namespace

void TSimulationFrameCore::UserCoordinatesPOSTPROCESSOR(int APartIndex, int ASubIndex, int, float, float ATorchPosX,
                                                        float ATorchPosY, float ATorchPosZ, float AAngle,
                                                        float APointPosX, float APointPosY, float APointPosZ, double,
                                                        double, double, double, const std::string& AProfileType,
                                                        const std::string& ASectionType,
                                                        const std::string& AToolpathType,
                                                        TToolpathOrderSHAPED AToolpathExactType, int ACutGroup)
{
    // Written as a negated range so that a NaN angle, which fails both comparisons, is dropped
    // too.
    if (!(AAngle >= -360.0f && AAngle <= 360.0f))
        return;
    // The length coordinate is counted back from FBeginingOfTheBeamZ: with 6000 there, a torch at
    // 1500 gives 4500.
    const double x = FBeginingOfTheBeamZ - ATorchPosX, y = ATorchPosY, z = ATorchPosZ, angle = AAngle;
    if (!gCodeSaveMode) {
        PrintCoordinates(*this, x, y, z, angle);
        return;
    }
    // The first failure stops the recording: later points are ignored while recordingError is set,
    // so a list does not go on after a gap.
    if (!recordingError.empty())
        return;
    // A point without room in the recording area is a failure of the export, not a silent loss.
    if (APartIndex < 0 || static_cast<size_t>(APartIndex) >= gCodeExportArrayNULL.size()
        || ASubIndex < 0 || static_cast<size_t>(ASubIndex) >= gCodeExportArrayNULL[static_cast<size_t>(APartIndex)].size()) {
        recordingError = RecordingErrorText;
        return;
    }
    TGCodeToolpathType& slot = gCodeExportArrayNULL[static_cast<size_t>(APartIndex)][static_cast<size_t>(ASubIndex)];
    if (gCodePointIndex < 0 || static_cast<size_t>(gCodePointIndex) >= slot.Points.size()) {
        recordingError = RecordingErrorText;
        return;
    }
    try {
        if (beforeRecord)
            beforeRecord();
        // The texts are the same for every point of a slot: copied when they change.
        if (slot.profileType != AProfileType)
            slot.profileType = AProfileType;
        if (slot.currSection != ASectionType)
            slot.currSection = ASectionType;
        if (slot.toolpathType != AToolpathType)
            slot.toolpathType = AToolpathType;
        slot.toolpathExactType = AToolpathExactType;
        slot.cutOrderNo = gcodeSubIndex;
        slot.cutGroupNo = ACutGroup;
        TGCodePointInfo& pt = slot.Points[static_cast<size_t>(gCodePointIndex)];
        pt.currTorchX = RoundTo5(x);
        pt.currTorchY = RoundTo5(y);
        pt.currTorchZ = RoundTo5(z);
        pt.currAngle = RoundTo5(angle);
        // The axes are shifted so that the length comes first, as in the torch position: the
        // drawing's Z, X, Y become X, Y, Z. Unlike currTorchX, the point's length is not counted
        // back from FBeginingOfTheBeamZ.
        pt.currPointX = RoundTo5(APointPosZ);
        pt.currPointY = RoundTo5(APointPosX);
        pt.currPointZ = RoundTo5(APointPosY);
        // Advances only once the entry is complete. Nothing in these routines sets it back, so it
        // must be reset before a new slot is started.
        ++gCodePointIndex;
    } catch (const std::exception&) {
        recordingError = RecordingErrorText;
    }
}

// Shows the coordinates only: in save mode the call does nothing and leaves gCodePointIndex alone.
void TSimulationFrameCore::UserCoordinatesPOSTPROCESSOR_PIPE(float ATorchPosX, float ATorchPosY, float ATorchPosZ,
                                                             float AAngle)
{
    if (!gCodeSaveMode)
        PrintCoordinates(*this, FBeginingOfTheBeamZ - ATorchPosX, ATorchPosY, ATorchPosZ, AAngle);
}

void TSimulationFrameCore::UserCoordinatesPOSTPROCESSOR_RECT_TUBE(float ATorchPosX, float ATorchPosY,
                                                                  float ATorchPosZ, float AAngle)
{
    if (!gCodeSaveMode)
        PrintCoordinates(*this, FBeginingOfTheBeamZ - ATorchPosX, ATorchPosY, ATorchPosZ, AAngle);
}

// ---- the torch routines

namespace {

double ConsoleCircleOf(const TSimulationFrameCore& f)
{
    // Half the diagonal of the section plus 10, so the ring clears the corners at every rotation:
    // 300 by 400 gives 250 + 10 = 260.
    return std::sqrt((f.FProfileHeight / 2) * (f.FProfileHeight / 2) + (f.FProfileWidth / 2) * (f.FProfileWidth / 2))
           + 10.0;
}

// Turns the console about the z axis and draws it there; the arm's end points are in the turned
// frame. FConsoleCircle is refreshed here, but a caller whose arm depends on it must set it first,
// because the arguments are evaluated before this runs.
void DrawConsole(TSimulationFrameCore& f, double angleDeg, double z, bool arm, double x0, double y0, double x1,
                 double y1, TRGB armColour = {0.4, 0.4, 0.4})
{
    if (!f.painter)
        return;
    f.FConsoleCircle = ConsoleCircleOf(f);
    f.painter->PushMatrix(TMatrixStack::ModelView);
    f.painter->Rotate(angleDeg, 0, 0, 1);
    SendItems(*f.painter, ConsoleItems(z, f.FConsoleCircle, arm, x0, y0, x1, y1, armColour));
    f.painter->PopMatrix(TMatrixStack::ModelView);
}

} // namespace

// Draws the torch and the console for a point on section U, O or V, then works out the machine's
// position and passes it to UserCoordinatesPOSTPROCESSOR. Save mode skips the drawing but not the
// position. Whether partIndex is even or odd decides on which side the arm stands and which sign
// some positions get.
void TSimulationFrameCore::DrawPlasmaTorch_Initial_Final_UO_And_Holes(
    int partIndex, int subIndex, int currPointIndex, float radius, float height, int detail, float posX, float posY,
    float posZ, float AAngle, float rotX, float rotY, float rotZ, float AnozzleCapHeight, float ARealPosX,
    float ARealPosY, float ARealPosZ, const std::string& AProfileType, const std::string& ASectionType,
    const std::string& AToolpathType, TToolpathOrderSHAPED AToolpathExactType, int AGroupNo)
{
    const bool convertedL = AProfileType == "U" && ConvertedToLAtPosition(partIndex);
    if (convertedL && ASectionType == "U") {
        FToolPathCurrPoint = 100000; // an L profile has no face U: the stage ends at once
        return;
    }
    const bool lOddO = convertedL && ASectionType == "O" && partIndex % 2 != 0;
    double a = AAngle, x = posX;
    if (lOddO) {
        // For the O face of a converted profile at an odd position the angle is forced negative
        // and the torch moved over by two cap heights: angle 90, posX 50 and a cap of 10 give -90
        // and 70.
        a = -std::fabs(AAngle);
        x = 2.0 * AnozzleCapHeight + posX;
    }
    if (!gCodeSaveMode && painter) {
        painter->PushMatrix(TMatrixStack::ModelView);
        painter->Translate(x, posY, posZ);
        painter->Rotate(a, rotX, rotY, rotZ);
        SendItems(*painter, TorchModelItems(radius, height, AnozzleCapHeight, FTorchRadius, detail, TTorchVariant::Standard));
        painter->PopMatrix(TMatrixStack::ModelView);
    }
    double consoleAngle = AAngle;
    if (ASectionType == "V" && AAngle != 45.0f)
        consoleAngle = 0.0;
    const bool even = partIndex % 2 == 0;
    if (!gCodeSaveMode) {
        FConsoleCircle = ConsoleCircleOf(*this);
        const double C = FConsoleCircle;
        double p = posX;
        if (ASectionType == "U" || ASectionType == "O") {
            const bool faceU = ASectionType == "U";
            const bool plus = AProfileType == "I" ? (even ? !faceU : faceU) : (even ? faceU : !faceU);
            p = plus ? posY : -posY;
        }
        DrawConsole(*this, consoleAngle, posZ, true, p, C + 50, p, ASectionType == "V" ? C / 2 - 50 : C / 2);
    }
    double r = consoleAngle;
    if (lOddO)
        r = -std::fabs(r);
    const double H = FProfileHeight, W = FProfileWidth, tw = FThicknessWeb, ch = FCutHeight;
    double p2 = 0.0, p3 = 0.0;
    if (AProfileType == "I") {
        if (ASectionType == "V") {
            if (!(std::fabs(r) <= 0.1))
                return; // a web point tilted by 45 degrees has no upright torch position: not recorded
            // p3 is the torch's height above the profile's centre: half the material's extent plus
            // the cut height. A web of 10 with a cut height of 4 gives 9.
            p3 = tw / 2 + ch;
            p2 = ARealPosX;
        } else {
            p3 = H / 2 + ch;
            p2 = ARealPosY;
        }
    } else if (AProfileType == "U") {
        if (ASectionType == "V") {
            p3 = W / 2 + ch;
            p2 = ARealPosX;
        } else {
            p3 = H / 2 + ch;
            p2 = ARealPosY;
        }
        // p2 is negated in the call below. Flipping it here makes these toInitial and toFinal
        // points come out with +ARealPosY, while the other points of the face get -ARealPosY.
        if ((even && ASectionType == "O"
             && (AToolpathExactType == TToolpathOrderSHAPED::toInitial_O || AToolpathExactType == TToolpathOrderSHAPED::toFinal_O))
            || (!even && ASectionType == "U"
                && (AToolpathExactType == TToolpathOrderSHAPED::toInitial_U || AToolpathExactType == TToolpathOrderSHAPED::toFinal_U)))
            p2 = -ARealPosY;
    } else {
        return;
    }
    UserCoordinatesPOSTPROCESSOR(partIndex, subIndex, currPointIndex, static_cast<float>(FTorchRadius), ARealPosZ,
                                 static_cast<float>(-p2), static_cast<float>(p3), static_cast<float>(-r), ARealPosX,
                                 ARealPosY, ARealPosZ, H, W, tw, FThicknessFlange, AProfileType, ASectionType,
                                 AToolpathType, AToolpathExactType, AGroupNo);
}

void TSimulationFrameCore::DrawTorchGeometry(float torchRadius, float torchHeight, float AnozzleCapHeight, int detail)
{
    if (painter)
        SendItems(*painter, TorchModelItems(torchRadius, torchHeight, AnozzleCapHeight, torchRadius, detail, TTorchVariant::Web));
}

// angleDeg and AngleRad must be the same angle in the two units: the arm's position is turned back
// by one and the drawing turned forward by the other. In the console's frame the arm is a vertical
// line, so x of the centre and y of the tip are enough to place it.
void TSimulationFrameCore::DrawMachineConsole(double ARealPosZ, double AConsoleCircle, double cylinderCenterX,
                                              double cylinderCenterY, double torchTipX, double torchTipY, double,
                                              double, double angleDeg, double AngleRad)
{
    if (!painter)
        return;
    // The torch position turned back into the console's frame.
    const double c = std::cos(-AngleRad), s = std::sin(-AngleRad);
    const double x = c * cylinderCenterX - s * cylinderCenterY, y = s * torchTipX + c * torchTipY;
    painter->EnableLineSmoothing(true);
    painter->PushMatrix(TMatrixStack::ModelView);
    painter->Rotate(angleDeg, 0, 0, 1);
    SendItems(*painter, ConsoleItems(ARealPosZ, AConsoleCircle, true, x, AConsoleCircle + 50, x, y, {0.4, 0.9, 0.4}));
    painter->PopMatrix(TMatrixStack::ModelView);
}

void TSimulationFrameCore::DrawPlasmaTorch_Initial_Final_V(int ApartIndex, int AsubIndex, int ACurrPointIndex,
                                                           float AwebRadius, float AtorchRadius, float AtorchHeight,
                                                           int Adetail, float ARealPosX, float ARealPosY,
                                                           float ARealPosZ, float AnozzleCapHeight, double ACutHeight,
                                                           const std::string& AProfileType,
                                                           const std::string& AsectionType,
                                                           const std::string& AtoolpathType,
                                                           const TPoint3D& ACurrentPoint,
                                                           TToolpathOrderSHAPED AToolpathExactType, int ACutGroup)
{
    // The tilt limit: a value from 1 to 37.5 is kept, a larger one becomes 37.5, and NaN or a
    // value below 1 becomes 30.
    double L = FTrimWebAngle;
    if (std::isnan(L) || L < 1.0)
        L = 30.0;
    else if (L > 37.5)
        L = 37.5;
    FWebRadius = AwebRadius;
    FTorchRadius = AtorchRadius;
    double a = ACurrentPoint.isFlatZeroAngle ? 0.0 : ACurrentPoint.A;
    if (std::fabs(a) > L)
        a = std::signbit(a) && a != 0.0 ? -L : L;
    if (std::fabs(a) < 0.001)
        a = 0.0;
    // k pulls the torch slightly towards the middle in the drawing only; the recorded position
    // does not use it.
    const double k = FWebRadius < 20.0 ? 0.92 : (a == 0.0 ? 1.0 : 0.98);
    double rho = a * DegToRad;
    // After the limit above a finite angle has a cosine of at least 0.79. It is a NaN angle, which
    // passes the earlier comparisons unchanged, that ends up here and becomes 89 degrees.
    if (!(std::fabs(std::cos(rho)) >= 1e-6)) {
        a = (a > 0.0 || std::isnan(a)) ? 89.0 : -89.0;
        rho = a * DegToRad;
    }
    const double X = ARealPosX, Y = ARealPosY, Z = ARealPosZ;
    const double w = std::tan(rho) * Y + X;
    // Together with w these turn the point by -a: torchY equals X cos a + Y sin a, and torchZ
    // equals Y cos a - X sin a. For X = 10, Y = 20 and a = 30 degrees that is 18.66 and 12.32.
    const double torchY = std::cos(rho) * w;
    double torchZ = Y / std::cos(rho) - std::sin(rho) * w;
    if (!std::isfinite(torchY) || !std::isfinite(torchZ))
        return;
    if (AProfileType == "I" && std::fabs(a) <= 0.1)
        torchZ = FThicknessWeb / 2 + ACutHeight;
    if (!gCodeSaveMode && painter) {
        FConsoleCircle = ConsoleCircleOf(*this);
        const double cx = k * torchY, cy = Y + AnozzleCapHeight;
        const double tipX = cx + AtorchRadius * std::sin(rho), tipY = cy - AtorchRadius * std::cos(rho);
        DrawMachineConsole(Z, FConsoleCircle, cx, cy, tipX, tipY, std::sin(rho), -std::cos(rho), a, rho);
        painter->PushMatrix(TMatrixStack::ModelView);
        painter->Translate(cx, cy, Z);
        painter->Rotate(a, 0, 0, 1);
        painter->Rotate(90, 1, 0, 0);
        DrawTorchGeometry(AtorchRadius, AtorchHeight, AnozzleCapHeight, Adetail);
        painter->PopMatrix(TMatrixStack::ModelView);
    }
    UserCoordinatesPOSTPROCESSOR(ApartIndex, AsubIndex, ACurrPointIndex, AtorchRadius, static_cast<float>(Z),
                                 static_cast<float>(-torchY), static_cast<float>(torchZ), static_cast<float>(-a),
                                 ARealPosX, ARealPosY, ARealPosZ, FProfileHeight, FProfileWidth, FThicknessWeb,
                                 FThicknessFlange, AProfileType, AsectionType, AtoolpathType, AToolpathExactType,
                                 ACutGroup);
}

// Follows the torch around a pipe. FPrevAngleDeg and FAccumulatedAngle carry the angle from call
// to call, so points must arrive in order, starting with index 0, and neighbours must lie less
// than 180 degrees apart.
void TSimulationFrameCore::DrawPlasmaTorch_Initial_Final_And_Holes_PIPE(int ACurrPointIndex, float ATorchRadius,
                                                                        float ATorchHeight, int ADetail,
                                                                        float AnozzleCapHeight, float ARealPosX,
                                                                        float ARealPosY, float ARealPosZ,
                                                                        float APipeThickness,
                                                                        const std::string& AProfileType)
{
    const double b = std::atan2(ARealPosX, ARealPosY) / DegToRad;
    if (ACurrPointIndex == 0) {
        FPrevAngleDeg = b;
        FAccumulatedAngle = b;
    }
    double d = b - FPrevAngleDeg;
    // atan2 jumps at 180 degrees. Going from 170 to -170 gives d = -340, corrected to 20, so the
    // accumulated angle reaches 190 and the torch goes on turning the same way.
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    FAccumulatedAngle += d;
    FPrevAngleDeg = b;
    const double phi = FAccumulatedAngle;
    const double len = std::hypot(ARealPosX, ARealPosY);
    const double off = APipeThickness + FCutHeight;
    const double dx = len > 1e-9 ? ARealPosX / len * off : 0.0, dy = len > 1e-9 ? ARealPosY / len * off : 0.0;
    if (painter) {
        painter->PushMatrix(TMatrixStack::ModelView);
        painter->Translate(ARealPosX + dx, ARealPosY + dy, ARealPosZ);
        painter->Rotate(-phi, 0, 0, 1);
        painter->Rotate(90, 1, 0, 0);
        // The cap's apex lies one cap height along the model's own axis; stepping back by that
        // puts the apex, not the ring, at the offset point.
        painter->Translate(0, 0, -AnozzleCapHeight);
        SendItems(*painter, TorchModelItems(ATorchRadius, ATorchHeight, AnozzleCapHeight, FTorchRadius, ADetail,
                                            TTorchVariant::Standard));
        painter->PopMatrix(TMatrixStack::ModelView);
        FConsoleCircle = ConsoleCircleOf(*this);
        DrawConsole(*this, -phi, ARealPosZ, true, 0, FConsoleCircle + 50, 0, FConsoleCircle / 2);
    }
    if (AProfileType == "B") {
        const double r = FPipeDiameter / 2 - APipeThickness;
        double y = ARealPosY, z = ARealPosZ;
        const double l = std::hypot(y, z);
        if (l > 1e-9) {
            y = y / l * r;
            z = z / l * r;
        }
        UserCoordinatesPOSTPROCESSOR_PIPE(ARealPosZ, static_cast<float>(-y), static_cast<float>(z), static_cast<float>(-phi));
    }
}

void TSimulationFrameCore::DrawPlasmaTorch_Initial_Final_And_Holes_RECT_TUBE(float ATorchRadius, float ATorchHeight,
                                                                             int ADetail, float AnozzleCapHeight,
                                                                             float ARealPosX, float ARealPosY,
                                                                             float ARealPosZ, float ATubeThickness)
{
    // Half the flat parts between the corner arcs: width 100, height 60 and edge radius 10 give 40
    // and 20.
    const double A = (FProfileWidth - 2 * FEdgeRadius) / 2, B = (FProfileHeight - 2 * FEdgeRadius) / 2;
    const double s = ATubeThickness + FCutHeight;
    const double X = ARealPosX, Y = ARealPosY, Z = ARealPosZ;
    double nx = 0.0, ny = 1.0;
    const double phi = RectTubeTorchNormal(X, Y, A, B, nx, ny);
    if (painter) {
        painter->PushMatrix(TMatrixStack::ModelView);
        // s is the wall thickness plus the cut height, laid off along the outward normal, so the
        // torch keeps the same distance on flats and corners.
        painter->Translate(X + s * nx, Y + s * ny, Z);
        painter->Rotate(-phi, 0, 0, 1);
        painter->Rotate(90, 1, 0, 0);
        painter->Translate(0, 0, -AnozzleCapHeight);
        SendItems(*painter, TorchModelItems(ATorchRadius, ATorchHeight, AnozzleCapHeight, FTorchRadius, ADetail,
                                            TTorchVariant::RectTube));
        painter->PopMatrix(TMatrixStack::ModelView);
        DrawConsole(*this, -phi, Z, false, 0, 0, 0, 0);
    }
    UserCoordinatesPOSTPROCESSOR_RECT_TUBE(static_cast<float>(X), static_cast<float>(-Y), static_cast<float>(Z),
                                           static_cast<float>(-phi));
}

} // namespace simulation
