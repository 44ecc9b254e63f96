#pragma once
// What the tool-path tests and toolpath_dump do as the main window does around a profile
// layout: the nesting's host, and the section a record gives the builders.
#include "canvas/AreaReport.h"
#include "model/NestingSession.h"
#include "model/ProfileLayout.h"
#include "nesting/BeamLayouts.h"
#include "toolpaths/ToolpathFrame.h"

namespace nc1rig {

// The profile layout run's host as the main window's: its utilisation is the area report of
// "NESTING AREA", which also marks the pieces on the stock as on the sheet (the layout writer
// makes kerf paths and face ends only for those).
class TAreaReportHost final : public TBeamLayoutsHost {
public:
    explicit TAreaReportHost(TNestingSession& s) : s_(s) {}
    int NestingAreaUtilisation() override
    {
        TAreaReport report;
        return CalculateAreaWeight(s_, "NESTING AREA", nullptr, report);
    }

private:
    TNestingSession& s_;
};

// The section of a record as the simulation window gives it to the builders.
inline void TakeSection(toolpaths::TToolpathFrame& frame, const simulation3d::TProfileLayoutParameters& r)
{
    frame.FProfileType = r.profileType;
    frame.FProfileWidth = r.profileWidth;
    frame.FProfileHeight = r.profileHeight;
    frame.FThicknessWeb = r.thicknessWeb;
    frame.FThicknessFlange = r.thicknessFlange;
    frame.FWebRadius = r.webRadius;
    frame.FEdgeRadius = r.edgeRadius;
    frame.FPipeDiameter = r.pipeDiameter;
    frame.FPipeTubeThickness = r.pipeTubeThickness;
}

} // namespace nc1rig
