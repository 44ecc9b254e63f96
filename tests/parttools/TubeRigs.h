#pragma once
// The tube of the designer's defaults (width 100, height 50, corner radius 5, length 500,
// kerf 2), laid out as the designer lays it out: TOP for the V angles, FRONT (sides swapped)
// when a U angle is set; with its main outline and preview part.
#include "parttools/TubeCut.h"
#include "parttools/TubeSlotList.h"

#include "model/NestingSession.h"

#include <algorithm>
#include <memory>
#include <numbers>
#include <string>

// The bounding box of a point list.
struct TPointBox {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    double Width() const { return maxX - minX; }
    double Height() const { return maxY - minY; }
};
inline TPointBox PointBoxOf(const TockePatternsLayouts& pts)
{
    TPointBox b;
    for (const TTocka& p : pts) {
        b.minX = std::min(b.minX, p.X);
        b.maxX = std::max(b.maxX, p.X);
        b.minY = std::min(b.minY, p.Y);
        b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

struct TTubeRigLayout {
    static constexpr double Kerf = 2, Length = 500, Radius = 5, Thickness = 3;
    static constexpr double Q = Radius * std::numbers::pi / 2;

    std::unique_ptr<TNestingSession> session = std::make_unique<TNestingSession>();
    TTubeCut cut;
    TRectangularTube layout;
    std::shared_ptr<TPartContours> previewPart;
    std::string refused;

    explicit TTubeRigLayout(double leftAngleU = 0, double rightAngleV = 0)
    {
        refused = leftAngleU != 0 ? cut.CalculateRotaryPlasmaLayoutFRONT(*session, layout, 50, 100, Length, Radius,
                                                                         leftAngleU, 0, Kerf, true, true)
                                  : cut.CalculateRotaryPlasmaLayoutTOP(*session, layout, 100, 50, Length, Radius, 0,
                                                                       rightAngleV, Kerf, true, false);
        previewPart = std::make_shared<TPartContours>(TubePreviewPartContours(layout, layout.layoutFrame));
    }
};
