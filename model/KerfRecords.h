#pragma once
// The corner record of a tool path that runs at a kerf distance around a sharp contour
// vertex: where the path leaves the first edge, where it joins the second, and a middle
// point on the corner's bisector at which a circle of the kerf radius just touches the
// contour. The session keeps lists of them; the kernel's corner routines fill them.
#include "model/GeometryTypes.h"

// One corner record. Every field starts zeroed, so a record that no construction filled
// holds (0, 0) points, which the kerf builders read as "no point".
struct TTockeKerfLine {
    bool IsTrueVertex = false;
    TTocka vertexPoint{};
    TTocka prevPoint{};
    TTocka middlePoint{};
    TTocka nextPoint{};
};
