#pragma once
// The bound every reader's stored part keeps, checked by the fuzz targets after each load.
#include "import/ImportGeometry.h"

#include <algorithm>
#include <cmath>

// True when every point of the part's contours is finite and within kMaxCoordinate, and the
// part is no wider or higher than kMaxPartExtent. Absent contour slots are passed over.
template <class TPart>
bool PartWithinBounds(const TPart& part)
{
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    bool any = false;
    for (const auto& c : part) {
        if (!c)
            continue;
        for (const auto& p : *c) {
            if (!std::isfinite(p.X) || !std::isfinite(p.Y) || std::fabs(p.X) > vltp::kMaxCoordinate ||
                std::fabs(p.Y) > vltp::kMaxCoordinate)
                return false;
            minX = any ? std::min(minX, p.X) : p.X;
            maxX = any ? std::max(maxX, p.X) : p.X;
            minY = any ? std::min(minY, p.Y) : p.Y;
            maxY = any ? std::max(maxY, p.Y) : p.Y;
            any = true;
        }
    }
    return maxX - minX <= vltp::kMaxPartExtent && maxY - minY <= vltp::kMaxPartExtent;
}
