#pragma once
// The full perimeter layout of an I beam or a channel for saw, blade and plasma cutting:
// every flat face and every rounded zone of the section becomes a band, in the order in
// which they follow each other round the section, so that a cut across the piece follows
// the whole perimeter. Also the snapping of a straight cut line onto the face outline it
// crosses. Lengths are millimetres, angles degrees.
#include "import/ImportStore.h"
#include "import/Nc1File.h"

#include <vector>

namespace vltp {

// What the band chain is computed from: the header's sizes after the unit rule, the flange
// outer radius r of the settings, the kerf values of the load and the settings of the layout.
struct TNc1PerimeterInputs {
    double L = 0.0, H = 0.0, W = 0.0, TF = 0.0, TW = 0.0, R = 0.0, r = 0.0;
    double kerf = 0.0, halfKerf = 0.0, A = 0.0, B = 0.0;
    bool plasma = false;          // rgCutLayerTool item 1; otherwise "Saw, blade"
    double trimDegrees = 0.0;     // edTrimLineToDegrees
    double minWebRadius = 0.0;    // edMinWebRadius (I beams only)
    double bulgeArcLength = 0.0;  // the session's web-radius band length (I beams only; 0: from the radius)
};

struct TNc1PerimeterLayout {
    double V = 0.0;          // frame length
    double perimeter = 0.0;  // the full perimeter: y23 (I) or y15 (U)
    double cutHeight = 0.0;  // the frame top with shaped contours: y12 (I) or y4 (U)
    // Band edges from the bottom: edges[0] = e0, edges[k] = yk (k = 1 … 23 for I, … 15 for U).
    std::vector<double> edges;
    double webRadius = 0.0;  // R', the radius the layout record keeps
    double qa = 0.0, wa = 0.0, trim = 0.0;
    double webFrom = 0.0, webTo = 0.0;  // the band of the piece mark (the flat web v)
    // Faces drawn at their real size, centred on their bands.
    double uLower = 0.0, uUpper = 0.0, vLower = 0.0, vUpper = 0.0, oLower = 0.0, oUpper = 0.0, hTop = 0.0;
    double offsetH = 0.0;    // the Y of face h's band (y17 for I, y4 for U)
    std::vector<TTocka> origins; // G1, G2, G3
    double rw = 0.0;         // length of the face rectangles
    double Y(int k) const { return edges[static_cast<size_t>(k)]; }
};

// The band chain of profile I or U (any other profile gives an empty layout).
TNc1PerimeterLayout PerimeterLayoutOf(TNc1Profile profile, const TNc1PerimeterInputs& in);

// Moves the two points of cut line cutIndex of the part horizontally onto the nearest edge
// of a face outline (a main outer contour from index 1 on, not a face rectangle or marker,
// whose bounding box starts right of X 0.1), keeping gap from it. p0 and p1 are the line's
// points before the call. Nothing changes when no edge is found or no ray from a point
// reaches the edge; never throws.
void SnapCutLineToOutline(TImportStore& store, int part, int cutIndex, const TTocka& p0, const TTocka& p1, double gap);

} // namespace vltp
