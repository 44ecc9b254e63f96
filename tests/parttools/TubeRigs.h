#pragma once
// The tube of the designer's defaults (width 100, height 50, corner radius 5, length 500,
// kerf 2), laid out as the designer lays it out: TOP for the V angles, FRONT (sides swapped)
// when a U angle is set; with its main outline and preview part.
#include "parttools/TubeCut.h"
#include "parttools/TubeSlotList.h"

#include "model/NestingSession.h"

#include <memory>
#include <numbers>
#include <string>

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
