#pragma once
// The half-kerf offset of NC1 holes and inner contours: the opening offset of the geometry
// kernel (geometry/OpeningOffset.h), which the designers' parts take too.
#include "geometry/OpeningOffset.h"

namespace vltp {

using opening::OffsetContour;

} // namespace vltp
