/*
 * Tests, mirrors and turns a single part by rewriting its contour points in place. The centre test
 * and the mirror both refresh the two rotation centres held in the session, and the mirror takes
 * its axis from the part's stored centre. A part and its kerf-check contours are separate sets, so
 * a caller applies the same mirror or turn to each in succession to keep them together.
 */
#include "parts/PartPlacement.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "geometry/LayoutServices.h"
#include "geometry/PartFill.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <cctype>
#include <cmath>

bool ItemCenterInTable(TNestingSession& session, int AIndex)
{
    if (AIndex < 0 || !ValidPartIndex(AIndex) || static_cast<size_t>(AIndex) >= session.partsContoursList.size())
        return false;
    // The centre is recomputed first because the test below reads the stored entry, which may
    // predate the part's last move.
    NadjiSredisteRotacije(session, session.partsContoursList, AIndex);
    NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, AIndex);
    const TTocka& c = session.centerPartsRotation[static_cast<size_t>(AIndex)];
    // The comparisons are strict: a centre exactly on a sheet edge counts as outside.
    return c.X > 0.0 && c.X < session.sheetWidth && c.Y > 0.0 && c.Y < session.sheetHeight;
}

std::string MirrorRefusedText(const TNestingSession& session)
{
    std::string text = "This part can not be inversed (mirrored)!";
    if (session.settingsMirror && !session.settingsMirror->chbxInverseItem)
        text += "\nMirroring is switched off in Settings: Nesting, \"Enable inverse parts\".";
    return text;
}

void PatternMirror(TNestingSession& session, PartsContoursList& ASet, int AIndex, bool AWithFillsAndRepaint,
                   bool ANoRefusalMessage, bool AWithRefusalMessage)
{
    if (!ValidPartIndex(AIndex) || static_cast<size_t>(AIndex) >= ASet.size())
        return;
    const auto ui = static_cast<size_t>(AIndex);
    const bool partSet = IsPartSet(session, ASet);
    if (!session.reflectionPatternIndex[ui]) {
        if (AWithRefusalMessage && !ANoRefusalMessage && partSet && session.reporter)
            session.reporter->Show(TMsgKind::Warning, "", MirrorRefusedText(session));
        return;
    }
    // Copied by value, so the axis stays fixed for the whole call although the stored centre is
    // recomputed at the end.
    const double cx = session.centerPartsRotation[ui].X;
    // With cx = 100 a point at X = 130 goes to 70, and a second mirror brings it back to 130.
    // Point order is kept, so the contour's winding direction flips; ParkUnplacedParts uses this
    // on parts whose direction is 0.
    const auto mirror = [cx](TTocka& p) { p.X = 2.0 * cx - p.X; };
    const auto mirrorPart = [&](TPartContours& part) {
        for (const PContour& contour : part)
            if (contour)
                for (auto& p : *contour)
                    mirror(p);
    };
    mirrorPart(ASet[ui]);
    // Companion data follows the part set only; mirroring it again on the kerf-check call would
    // undo the first mirror.
    if (partSet) {
        if (AWithFillsAndRepaint && ui < session.partsContoursListColor.size())
            for (auto& contour : session.partsContoursListColor[ui])
                for (auto& t : contour)
                    if (!std::isnan(t.P1.X))
                        for (TTocka* q : {&t.P1, &t.P2, &t.P3})
                            mirror(*q);
        if (ui < session.vertexPartsList.size())
            mirrorPart(session.vertexPartsList[ui]);
        if (ui < session.partsContoursListToolPathsKerf.size())
            mirrorPart(session.partsContoursListToolPathsKerf[ui]);
    }
    SetItemColor(session, AIndex);
    // The part's centre always comes from the part contours: taken from the kerf-check set
    // on the second call it would move the mirror axis, and mirroring twice would no longer
    // restore the part.
    NadjiSredisteRotacije(session, session.partsContoursList, AIndex);
    NadjiSredisteRotacijeKERF(session, session.PartsContoursListKERF_CHECK, AIndex);
    if (AWithFillsAndRepaint)
        session.RequestRepaint();
}

namespace {
// Exact sine and cosine for whole multiples of 90 degrees, so quarter turns keep coordinates.
void SinCosDeg(double angleDeg, double& s, double& c)
{
    const double quarters = angleDeg / 90.0;
    // Infinity equals its own rounding, so the finite test must come first to keep it from the
    // integer cast.
    if (std::isfinite(quarters) && quarters == std::round(quarters)) {
        // The remainder of a negative number is negative in C++, hence the added 4: -90 degrees
        // gives -1, then index 3, sine -1 and cosine 0.
        const long q = ((static_cast<long>(std::round(quarters)) % 4) + 4) % 4;
        static constexpr double sines[4] = {0.0, 1.0, 0.0, -1.0};
        static constexpr double cosines[4] = {1.0, 0.0, -1.0, 0.0};
        s = sines[q];
        c = cosines[q];
        return;
    }
    const double a = angleDeg * M_PI / 180.0;
    s = std::sin(a);
    c = std::cos(a);
}
} // namespace

void PatternRotationPOCETNI_POREDAK(TNestingSession& session, PartsContoursList& ASet, int AIndex, double ACentreX,
                                    double ACentreY, double AAngleDeg, double AShiftX, const std::string& ANestingType)
{
    // Callers that turn a part repeatedly until it matches, as OrientDuplicateParts does, need
    // their own limit, since here the part never changes.
    if (UpperText(ANestingType) == "PROFILES")
        return;
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= ASet.size())
        return;
    session.RotationCenterX = ACentreX + AShiftX;
    session.RotationCenterY = ACentreY;
    const double cx = session.RotationCenterX, cy = session.RotationCenterY;
    double s = 0.0, c = 1.0;
    SinCosDeg(AAngleDeg, s, c);
    for (const PContour& contour : ASet[static_cast<size_t>(AIndex)]) {
        if (!contour)
            continue;
        for (auto& p : *contour) {
            // Both offsets are taken before p.X is overwritten, since the new Y needs the old X.
            // About (0, 0) by 90 degrees, (10, 0) becomes (0, -10).
            const double dx = p.X - cx, dy = p.Y - cy;
            p.X = cx + dx * c + dy * s;
            p.Y = cy - dx * s + dy * c;
        }
    }
}
