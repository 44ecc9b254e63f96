// NaN and infinite coordinates reach every walk of the kernel without a crash or a hang.
#include "GeometryTestUtil.h"
#include "geometry/BoundingRect.h"
#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "geometry/PointReduction.h"
#include "geometry/PolygonTests.h"
#include "geometry/VertexFinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace gtu;

// Most calls here have no expected result: getting through them without a crash or an endless loop
// is the test.
TEST(KernelRobustness, NonFiniteCoordinates)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    LayoutSession L;
    // Points 5 and 9 are spoiled below while point 0 stays finite. The comparison of first points
    // further down relies on that, since NaN never equals itself.
    auto bad = Circle(100, 100, 20, 60, true);
    (*bad)[5] = {nan, 3};
    (*bad)[9] = {inf, -inf};
    const int a = L.Place({bad, Contour({{nan, nan}, {nan, nan}, {1, 1}})});
    const int b = L.Place({Circle(110, 100, 20, 60, true)});
    L.Place({Contour({{inf, inf}, {inf, 0}, {0, inf}, {inf, inf}})});
    L.Prepare();
    L.s->ARC_POINTS_DISTANCE = 0.5;
    // Each part takes its turn as the subject, so the finite part 1 is also tested against
    // neighbours with NaN and infinite points.
    for (int t : {0, 1, 2}) {
        CheckIfPartOverlaped_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, t);
        CheckIfPartOverlaped_SHAPED_TUBES_FRAME_KERF(*L.s, L.s->PartsContoursListKERF_CHECK, t);
        CheckIfPartOverlapedPROFILES(*L.s, L.s->partsContoursList, t, "", 5);
        CheckIfPartIntersectOrOverlapped(*L.s, t);
        ItemInTable(*L.s, L.s->partsContoursList, {}, t, false);
        IsItRectangle(*L.s, t);
        DaLiJeKruznica(*L.s, L.s->partsContoursList, t, 0);
    }
    // One entry per part has to exist before the vertices are stored by part index.
    L.s->listVertexPoints.resize(3);
    for (int t : {0, 1, 2})
        FindPartVertices(*L.s, L.s->partsContoursList, L.s->listVertexPoints, t);
    EXPECT_EQ(L.s->listVertexPoints[a][0]->First(), L.s->partsContoursList[a][0]->First());
    DeleteDuplicatePoints(*L.s);
    for (int t : {0, 1, 2})
        ReducePolygonPoints(*L.s, L.s->partsContoursList, t, true, false);
    // A width that is NaN or infinite must not lift the limit of 50 points.
    EXPECT_FALSE(FindInitialCenterPoints({{nan, 0}, {inf, 5}, {0, nan}, {nan, 0}}).size() > 50);
    (void)b;
}
