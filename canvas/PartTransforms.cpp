/*
 * Applies one rotation step to a part and keeps everything that depends on its position in line
 * with it. The contours, fills and vertex contour turn about the same pivot first, then the
 * overlap test runs on the new position, and only then are the accumulated angle and the step for
 * the next call updated. PartRotationAngle is therefore both input and output: this call turns by
 * the value found on entry.
 */
#include "canvas/PartTransforms.h"

#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "geometry/Primitives.h"
#include "model/NestingSession.h"

#include <cmath>

namespace {
constexpr int kRetestMaxPoints = 300;
constexpr double kFineStep = 0.02;
constexpr double kShiftStep = 5.0;
constexpr double kStep = 1.0;

bool HasOuter(const PartsContoursList& set, int part)
{
    return ContourAt(set, part, 0) != nullptr;
}

bool NearRightAngle(double A)
{
    return (A > 0 && A < 1) || (A > 89 && A < 91) || (A > 179 && A < 181) || (A > 269 && A < 271) || A > 359;
}
} // namespace

void PatternRotationCIRCLE(TNestingSession& session, PartsContoursList& ApartsContoursList,
                           TcenterPartsRotation& AcenterPartsRotation, PartsContoursList& ApartsContoursListKERF,
                           TcenterPartsRotation& /*AcenterPartsRotationKERF*/, PartsContoursList& AvertexPartsList,
                           int ACurrIndex, double APivotX, double APivotY, bool AWithFills, bool AWithVertex,
                           bool AShiftDown)
{
    // All checks come before the first change, so a part lacking either outer contour leaves the
    // session untouched.
    if (!ValidPartIndex(ACurrIndex) || !HasOuter(ApartsContoursList, ACurrIndex)
        || !HasOuter(ApartsContoursListKERF, ACurrIndex))
        return;
    const auto ui = static_cast<size_t>(ACurrIndex);
    session.mouseMovePressed = false;
    session.RotationCenterX = APivotX;
    session.RotationCenterY = APivotY;
    const double angle = session.PartRotationAngle;
    const double t = angle * DegToRadFactor, c = std::cos(t), s = std::sin(t);
    const auto rotate = [&](TContour* contour) {
        if (contour)
            for (auto& q : *contour)
                RotatePoint(q, APivotX, APivotY, c, s);
    };

    const TPartContours& part = ApartsContoursList[ui];
    for (size_t i = 0; i < part.size(); ++i) {
        rotate(part[i].get());
        // The tool-path set is always taken from the session. The kerf set passed in must be a
        // different one, or the same points would turn twice.
        rotate(ContourAt(session.partsContoursListToolPathsKerf, ACurrIndex, static_cast<int>(i)));
        rotate(ContourAt(ApartsContoursListKERF, ACurrIndex, static_cast<int>(i)));
    }
    // The fill table can be shorter than the part tables, hence the size check.
    if (AWithFills && ui < session.partsContoursListColor.size())
        for (auto& contour : session.partsContoursListColor[ui])
            for (auto& tri : contour)
                for (TTocka* q : {&tri.P1, &tri.P2, &tri.P3})
                    if (!std::isnan(q->X))
                        RotatePoint(*q, APivotX, APivotY, c, s);
    if (AWithVertex)
        rotate(ContourAt(AvertexPartsList, ACurrIndex, 0));
    AcenterPartsRotation[ui] = TTocka{APivotX, APivotY};

    // The point count comes from the session's own set, not from the parameter; larger parts keep
    // their earlier overlap result.
    const TContour* outer = ContourAt(session.partsContoursList, ACurrIndex, 0);
    if (outer && outer->Count() <= kRetestMaxPoints)
        CheckIfPartOverlaped_KERF(session, session.PartsContoursListKERF_CHECK, ACurrIndex);

    session.rotationAngleIndex[ui] += angle;
    session.partsContoursListDXFParams[ui].rotationAngle = -session.rotationAngleIndex[ui];
    session.RotationPrevIndex = ACurrIndex;

    // The absolute value makes turns in both directions alike: -90.4 is treated as 90.4. There an
    // outline of 8 points gets the step 0.02 and one of 4 points keeps its step, while at 92 both
    // get 1, or 5 with AShiftDown. An accumulated angle of exactly 0 does not count as near.
    double A = std::abs(session.rotationAngleIndex[ui]);
    if (A > 360)
        A = NormalizeAngle360(A);
    const TContour* own = ContourAt(ApartsContoursList, ACurrIndex, 0);
    if (NearRightAngle(A)) {
        if (own && (own->Count() == 8 || own->Count() == 21))
            session.PartRotationAngle = kFineStep;
    } else {
        session.PartRotationAngle = AShiftDown ? kShiftStep : kStep;
    }
    session.RequestRepaint();
}
