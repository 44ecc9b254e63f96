/*
 * Turns the selected parts as one rigid group and places the pointer on the group's centre. Both
 * functions meet in prevMMX and prevMMY, which hold a point in view coordinates, with Y opposite
 * to that of the parts. CenterCursorOnSelectedParts sets that point, so a rotation that follows it
 * turns the group about its own centre. RotateSelectedPartsCluster reads it as the pivot and must
 * turn all data kept per part, or fills, tool paths and centres would part from the outline.
 */
#include "canvas/Dragging.h"

#include "canvas/MouseInput.h"
#include "geometry/LayoutServices.h"
#include "geometry/Primitives.h"
#include "model/NestingSession.h"
#include "view/ZoomController.h"

#include <cmath>
#include <limits>

namespace {

// A check point with this value in either coordinate counts as unset. Rotating it would turn the
// marker into ordinary coordinates, so it is left alone.
constexpr double NoCheckPoint = 1000000.0;

void RotateRounded(TTocka& q, double cx, double cy, double c, double s)
{
    RotatePoint(q, cx, cy, c, s);
    q.X = RoundToDecimals(q.X, 8);
    q.Y = RoundToDecimals(q.Y, 8);
}

void RotateEntry(PartsContoursList& set, size_t p, double cx, double cy, double c, double s, bool rounded)
{
    // A companion set may hold fewer parts than the main one; a part without an entry is skipped.
    if (p >= set.size())
        return;
    for (PContour& k : set[p])
        if (k)
            for (auto& q : k->Points()) {
                if (rounded)
                    RotateRounded(q, cx, cy, c, s);
                else
                    RotatePoint(q, cx, cy, c, s);
            }
}

} // namespace

void RotateSelectedPartsCluster(TNestingSession& s, const TCanvasMouseState& st, double AAngleDeg)
{
    if (s.selectedPartsList.empty() || std::fabs(AAngleDeg) <= std::numeric_limits<double>::epsilon())
        return;
    // One pivot and one sine and cosine serve the whole selection, which keeps the distances
    // between the parts unchanged.
    const double cx = st.prevMMX, cy = -st.prevMMY;
    const double t = AAngleDeg * DegToRadFactor;
    const double c = std::cos(t), sn = std::sin(t);
    for (int p : s.selectedPartsList) {
        // The MAX_PARTS test bounds the per-part arrays indexed further down without a size check.
        // An index listed twice in the selection would be turned twice.
        if (p < 0 || p >= MAX_PARTS || static_cast<size_t>(p) >= s.partsContoursList.size()
            || static_cast<size_t>(p) >= s.PartsContoursListKERF_CHECK.size()
            || s.partsContoursList[static_cast<size_t>(p)].empty())
            continue;
        if (static_cast<size_t>(p) < s.deletedPatternIndex.size() && s.deletedPatternIndex[static_cast<size_t>(p)] != -1)
            continue;
        const auto up = static_cast<size_t>(p);
        RotateEntry(s.partsContoursList, up, cx, cy, c, sn, true);
        RotateEntry(s.PartsContoursListKERF_CHECK, up, cx, cy, c, sn, true);
        // The companion data turns with the part, so fills, vertices and tool paths stay on it.
        if (up < s.partsContoursListColor.size())
            for (auto& contour : s.partsContoursListColor[up])
                for (TTriangle& tr : contour) {
                    // A NaN in the first corner's X marks an entry that is no triangle to turn.
                    if (std::isnan(tr.P1.X))
                        continue;
                    RotatePoint(tr.P1, cx, cy, c, sn);
                    RotatePoint(tr.P2, cx, cy, c, sn);
                    RotatePoint(tr.P3, cx, cy, c, sn);
                }
        if (up < s.vertexPartsList.size() && !s.vertexPartsList[up].empty() && s.vertexPartsList[up][0])
            for (auto& q : s.vertexPartsList[up][0]->Points())
                RotatePoint(q, cx, cy, c, sn);
        RotateEntry(s.partsContoursListToolPathsKerf, up, cx, cy, c, sn, false);
        RotatePoint(s.centerPartsRotation[up], cx, cy, c, sn);
        RotatePoint(s.centerPartsRotationKERF[up], cx, cy, c, sn);
        TTocka& check = s.tockeIntersectCheck[up];
        if (check.X != NoCheckPoint && check.Y != NoCheckPoint)
            RotatePoint(check, cx, cy, c, sn);
        // The angle accumulates without being brought back into one turn: 350 plus 20 gives 370,
        // and the DXF angle becomes -370.
        s.rotationAngleIndex[up] += AAngleDeg;
        s.partsContoursListDXFParams[up].rotationAngle = -s.rotationAngleIndex[up];
        s.RotationPrevIndex = p;
    }
    s.RequestRepaint();
}

bool CenterCursorOnSelectedParts(TNestingSession& s, TCanvasMouseState& st)
{
    double cx = 0.0, cy = 0.0, wx = 0.0, wy = 0.0;
    // All tests come before the first write, so a failure leaves the state unchanged. The 1e9
    // limit keeps the rounded pixel within the range of a 32-bit int.
    if (!SelectedPartsCenter(s, cx, cy) || !s.zoomController || !s.zoomController->SceneToWindow(cx, -cy, wx, wy)
        || !std::isfinite(wx) || !std::isfinite(wy) || std::fabs(wx) > 1e9 || std::fabs(wy) > 1e9)
        return false;
    st.prevMMX = cx;
    st.prevMMY = -cy;
    s.currentMousePos = {static_cast<int>(std::nearbyint(wx)), static_cast<int>(std::nearbyint(wy))};
    return true;
}
