#include "toolpaths/WebEdgeTreatment.h"

namespace toolpaths {

void ApplyWebEdgeTilt(TPointList3D*, double, double, double, double, double) {}
void ResampleWebCutForExport(TPointList3D*, double, double, double, double, double) {}
double ClampValue(double value, double low, double high)
{
    if (value < low)
        return low;
    if (value <= high)
        return value;
    return high;
}
double SmoothStep01(double t)
{
    const double c = ClampValue(t, 0.0, 1.0);
    return (3.0 - 2.0 * c) * c * c;
}

} // namespace toolpaths
