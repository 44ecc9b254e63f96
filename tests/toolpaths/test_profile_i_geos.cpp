// The I-profile placement checked with GEOS on drawn holes and their kerf contours: a
// contour with a role on a face (by GEOS's own inside test of its first drawn point) gets a
// path of that face, one on no face gets none; every hole path's contour part is closed; and
// the hole and inner-contour paths mapped back to the layout are their kerf contours and lie
// inside their drawn contours, a round hole's half the kerf from the edge, at both positions.
#include "ProfileIRig.h"

#include "GeosTestContext.h"
#include "geometry/KerfOffset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace toolpaths;
using namespace tpi;
using K = TToolpathOrderSHAPED;

namespace {

constexpr double kHalfKerf = 1.0;

class TContourGeos {
public:
    ~TContourGeos()
    {
        for (GEOSGeometry* g : owned_)
            GEOSGeom_destroy_r(ctx_, g);
    }
    const GEOSGeometry* Polygon(const TContour& c)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(c.Count()), 2);
        for (int i = 0; i < c.Count(); ++i)
            GEOSCoordSeq_setXY_r(ctx_, seq, static_cast<unsigned>(i), c[i].X, c[i].Y);
        GEOSGeometry* g = GEOSGeom_createPolygon_r(ctx_, GEOSGeom_createLinearRing_r(ctx_, seq), nullptr, 0);
        owned_.push_back(g);
        return g;
    }
    bool Contains(const GEOSGeometry* g, double x, double y)
    {
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(ctx_, x, y);
        const bool in = GEOSContains_r(ctx_, g, pt) == 1;
        GEOSGeom_destroy_r(ctx_, pt);
        return in;
    }
    // Distance of the point to the polygon's boundary.
    double EdgeDistance(const GEOSGeometry* g, double x, double y)
    {
        GEOSGeometry* b = GEOSBoundary_r(ctx_, g);
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(ctx_, x, y);
        double d = 1e300;
        GEOSDistance_r(ctx_, b, pt, &d);
        GEOSGeom_destroy_r(ctx_, pt);
        GEOSGeom_destroy_r(ctx_, b);
        return d;
    }

private:
    geostest::TContext context_;
    GEOSContextHandle_t ctx_ = context_.Handle();
    std::vector<GEOSGeometry*> owned_;
};

PContour Circle(double cx, double cy, double r, double dx)
{
    auto c = NewContour();
    for (int i = 0; i <= 72; ++i) {
        const double t = 2.0 * std::numbers::pi * (i % 72) / 72.0;
        c->Add(dx + cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return c;
}

// The rig's two kept parts (a deleted one between) with drawn round holes: the copy keeps the
// drawn contours, the paths come from their kerf contours.
struct TDrawnHoles : TRig {
    static constexpr int kHoleContours[] = {cHoleV, cHoleU, cHoleO, cHoleUV, cInnerV};
    TDrawnHoles()
    {
        frame.gCodeSaveMode = true;
        for (const double dx : {0.0, 1050.0, 2100.0}) {
            const int p = AddPart(dx, dx != 1050.0);
            TPartContours& drawn = s.partsContoursListCOPY[static_cast<size_t>(p)];
            drawn[cHoleV] = Circle(100, 150, 10, dx);
            drawn[cHoleU] = Circle(300, 50, 3, dx);
            drawn[cHoleO] = Circle(400, 330, 10, dx);
            drawn[cHoleUV] = Circle(500, 105, 10, dx); // first point (510, 105): U and V
            for (const int j : kHoleContours) {
                auto kerf = std::make_shared<TContour>(*drawn[static_cast<size_t>(j)]);
                OffsetClosedContour(kerf.get(), false, kHalfKerf);
                s.partsContoursList[static_cast<size_t>(p)][static_cast<size_t>(j)] = kerf;
            }
        }
        Build();
    }
};

// The layout point a placed point of a kind came from (the placement tables read backwards).
TTocka LayoutPoint(K kind, int position, const TPoint3D& q, double base, double ay, double oO)
{
    const int face = (static_cast<int>(kind) - static_cast<int>(K::toBO_U)) % 3;
    const bool even = position % 2 == 0;
    double y = 0;
    if (face == 1)
        y = ay - q.X; // the web's outline middle ay is the web's middle
    else if ((face == 0 && even))
        y = q.Y + kW / 2 - 0.5;
    else if (face == 2 && !even)
        y = q.Y - oO - 0.5;
    else
        y = 2 * ay - kW / 2 + 0.5 - q.Y;
    return TTocka{base - q.Z, y};
}

TEST(ProfileIGeos, RolesOnAFaceGetAPathOfThatFaceAndHolesMapBackInsideTheirDrawnHoles)
{
    TDrawnHoles rig;
    TContourGeos geos;
    ASSERT_EQ(rig.frame.FToolpathsCollection.size(), 2u);
    const double base = 500.0, ay = 191.5, oO = -333.0;
    for (const int position : {0, 1}) {
        const int p = position == 0 ? 0 : 2;
        const TPartContours& drawn = rig.s.partsContoursListCOPY[static_cast<size_t>(p)];
        const GEOSGeometry* faces[3] = {geos.Polygon(*drawn[cFaceU]), geos.Polygon(*drawn[cFaceV]),
                                        geos.Polygon(*drawn[cFaceO])};
        int onFaces = 0;
        for (int j = 0; j < cCount; ++j) {
            const bool hole = rig.s.partsBOContoursListExportDXF[static_cast<size_t>(p)][static_cast<size_t>(j)] &&
                              !rig.s.partsBOControlPointsListExportDXF[static_cast<size_t>(p)][static_cast<size_t>(j)];
            const bool inner = rig.s.partsIKContoursListExportDXF[static_cast<size_t>(p)][static_cast<size_t>(j)];
            const bool mark = rig.s.partsContoursListMarkerExportDXF[static_cast<size_t>(p)][static_cast<size_t>(j)];
            if (!hole && !inner && !mark)
                continue;
            int face = -1;
            if (j < static_cast<int>(drawn.size()) && drawn[static_cast<size_t>(j)])
                for (int f = 0; f < 3; ++f)
                    if (geos.Contains(faces[f], drawn[static_cast<size_t>(j)]->First().X,
                                      drawn[static_cast<size_t>(j)]->First().Y))
                        face = f;
            const TToolpathsArray& t = rig.Slot(position, j);
            if (face < 0) {
                EXPECT_EQ(t.toolpathOrderSHAPED, K::toEmpty) << position << " " << j;
                continue;
            }
            ++onFaces;
            const K first = hole ? K::toBO_U : inner ? K::toIK_U : K::toMARKER_U;
            ASSERT_EQ(static_cast<int>(t.toolpathOrderSHAPED), static_cast<int>(first) + face) << position << " " << j;
            if (!hole && !inner)
                continue;
            // The contour part: the path's last points, one per kerf contour point (the lead
            // comes in front).
            const TContour& kerf = *rig.s.partsContoursList[static_cast<size_t>(p)][static_cast<size_t>(j)];
            const TPointList3D& path = *t.toolpathsPoints;
            ASSERT_GE(path.size(), static_cast<size_t>(kerf.Count()));
            const size_t from = path.size() - static_cast<size_t>(kerf.Count());
            EXPECT_NEAR(path[from].X, path.back().X, 1e-9);
            EXPECT_NEAR(path[from].Y, path.back().Y, 1e-9);
            EXPECT_NEAR(path[from].Z, path.back().Z, 1e-9);
            const GEOSGeometry* drawnHole = geos.Polygon(*drawn[static_cast<size_t>(j)]);
            for (size_t i = from; i < path.size(); ++i) {
                const TTocka q = LayoutPoint(t.toolpathOrderSHAPED, position, path[i], base, ay, oO);
                EXPECT_TRUE(geos.Contains(drawnHole, q.X, q.Y)) << position << " " << j << " " << i;
                const TTocka& k = kerf[static_cast<int>(i - from)];
                EXPECT_NEAR(q.X, k.X, 1e-9);
                EXPECT_NEAR(q.Y, k.Y, 1e-9);
                // A round hole's kerf contour keeps half the kerf to the drawn edge (the
                // corners of the inner contour are the offset's, not the placement's).
                if (hole) {
                    EXPECT_NEAR(geos.EdgeDistance(drawnHole, q.X, q.Y), kHalfKerf, 0.02) << position << " " << j;
                }
            }
        }
        // Each of them in exactly one slot: no other slot holds a hole, inner contour or
        // marking path.
        int placed = 0;
        for (const TToolpathsArray& t : rig.frame.FToolpathsCollection[static_cast<size_t>(position)])
            placed += t.toolpathOrderSHAPED >= K::toBO_U && t.toolpathOrderSHAPED <= K::toMARKER_O ? 1 : 0;
        EXPECT_EQ(placed, onFaces) << position;
    }
}

} // namespace
