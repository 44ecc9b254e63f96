#pragma once
// Small builders of points and lists for the tool-path tests.
#include "toolpaths/ToolpathTypes.h"

#include <vector>

namespace tpt {

inline toolpaths::TPoint3D P(double x, double y = 0.0, double z = 0.0, double a = 0.0)
{
    toolpaths::TPoint3D p;
    p.X = x;
    p.Y = y;
    p.Z = z;
    p.A = a;
    return p;
}

inline std::vector<double> Xs(const toolpaths::TPointList3D& l)
{
    std::vector<double> xs;
    for (const auto& p : l)
        xs.push_back(p.X);
    return xs;
}

} // namespace tpt
