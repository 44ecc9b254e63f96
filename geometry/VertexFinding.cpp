/*
 * Thins a part's outer contour to the points that carry its shape and stores them as that part's
 * single contour in the vertex set. One pass weighs each point against its two neighbours,
 * wrapping at the ends. A sharp angle, a large triangle, a regular index step or a full count of
 * arc-length edges keeps it.
 */
#include "geometry/VertexFinding.h"

#include "model/NestingSession.h"
#include "geometry/BoundingRect.h"
#include "geometry/Primitives.h"
#include "geometry/Tolerances.h"
#include "platform/MessageReporter.h"

#include <cmath>
#include <exception>

// Upper bounds are exclusive: 0.4 gives 5, and 1.5 or more goes back to 30.
int VertexArcRunThreshold(double d)
{
    if (d < 0.2) return 30;
    if (d < 0.4) return 15;
    if (d < 0.6) return 5;
    if (d < 1.5) return 3;
    return 30;
}

void FindPartVertices(TNestingSession& session, const PartsContoursList& AParts, PartsContoursList& AVertexSet,
                      int APartIndex)
{
    const int idx = APartIndex;
    if (idx < 0 || idx >= MAX_PARTS || static_cast<size_t>(idx) >= AParts.size()
        || static_cast<size_t>(idx) >= AVertexSet.size())
        return;
    const TContour* outer = ContourAt(AParts, idx, 0);
    if (outer == nullptr)
        return;

    auto vertices = NewContour();
    AVertexSet[static_cast<size_t>(idx)] = TPartContours{vertices};

    TRectPoints rect{};
    nadjiItemRect(session, idx, rect);
    const double A = (rect.TopRight.X - rect.BottomLeft.X) * (rect.TopRight.Y - rect.BottomLeft.Y);
    const int L = outer->Count() - 1;
    const double d = session.ARC_POINTS_DISTANCE;
    const int T = VertexArcRunThreshold(d);
    int C = 0;
    int M = -1;
    vertices->SetCapacity(outer->Count());
    for (int i = 0; i <= L; ++i) {
        const TTocka& P = (*outer)[i];
        const TTocka& prev = (*outer)[i == 0 ? L : i - 1];
        const TTocka& next = (*outer)[i == L ? 0 : i + 1];
        const double e = UdaljenostDvajuTocaka(P.X, P.Y, next.X, next.Y);
        const double toPrev = UdaljenostDvajuTocaka(P.X, P.Y, prev.X, prev.Y);
        const double prevNext = UdaljenostDvajuTocaka(prev.X, prev.Y, next.X, next.Y);
        const double area = TriangleAreaHeron(static_cast<float>(e), static_cast<float>(toPrev),
                                              static_cast<float>(prevNext));
        const double angle = TriangleAngleCalculation(prev.X, prev.Y, P.X, P.Y, next.X, next.Y);
        // The count carries over edges of other lengths and restarts only once a point is marked:
        // with d = 1.0 the threshold is 3, so the fourth matching edge marks its point.
        if (std::abs(e - d) <= tol::ArcPieceDistance)
            ++C;
        if (C > T && M == -1)
            M = i;
        int s;
        if (A < 2500.0 || e >= 2.0) {
            s = 2;
        } else {
            // Two percent of the last index: 240 gives 4.8, so every fifth point; 20 gives 0.4,
            // which rounds to 0 and needs the fallback below, as i % 0 is undefined.
            s = static_cast<int>(std::nearbyint(0.02 * L));
            if (s == 0)
                s = A < 30000.0 ? 2 : 5;
        }
        // The area test is negated so that a NaN area keeps the point.
        const bool keep = i == 0 || i % s == 0 || i == M || (angle > 0.0 && angle < 170.0) || !(std::abs(area) <= 10.0);
        if (keep) {
            try {
                vertices->Add(P);
            } catch (const std::exception&) {
                if (session.reporter)
                    session.reporter->Message("Vertex-FindVertices-1");
            }
        }
        if (i == M) {
            C = 0;
            M = -1;
        }
    }
}
