#include "toolpaths/LeadInOut.h"

#include "settings/SettingsDialogValues.h"
#include "toolpaths/ToolpathFrame.h"

namespace toolpaths {

TLeadInOutSettings LeadInOutSettingsOf(const TToolpathFrame& frame, const TSettingsDialogValues& values)
{
    TLeadInOutSettings s;
    s.minHoleDiameter = frame.FMinHoleDiameter;
    if (frame.FCurPartIndex >= 0 && static_cast<size_t>(frame.FCurPartIndex) < frame.FProfilesLayoutsParameters.size())
        s.tubeType = frame.FProfilesLayoutsParameters[static_cast<size_t>(frame.FCurPartIndex)].tubeType;
    s.createLeadOut = values.FCreateLeadOut;
    return s;
}

TLeadinoutType LeadInOutTypeOf(int rgLeadinOut)
{
    return rgLeadinOut == 0 ? TLeadinoutType::liArc : TLeadinoutType::liTangent;
}

void GenerateLeadInOut(TToolpathsCollection&, double, double, TLeadinoutType, int, const std::string&,
                       const TLeadInOutSettings&)
{
}

bool IsLeadKind(TToolpathOrderSHAPED kind)
{
    const auto v = static_cast<int>(kind);
    return v >= static_cast<int>(TToolpathOrderSHAPED::toBO_U) && v <= static_cast<int>(TToolpathOrderSHAPED::toIK_O);
}

double PathZExtent(const TPointList3D*) { return 0.0; }
TPoint3D PathCentroid(const TPointList3D*) { return {}; }
void AddCentrePierce(TPointList3D&) {}
bool IsCounterClockwiseXZ(const TPointList3D&) { return false; }
bool IsCounterClockwiseYZ(const TPointList3D&) { return false; }
void AddTangentLead(TPointList3D&, TToolpathOrderSHAPED, int, const std::string&, const std::string&, double, bool) {}
void AddArcLead(TPointList3D&, TToolpathOrderSHAPED, int, const std::string&, const std::string&, double, double,
                bool)
{
}

} // namespace toolpaths
