#pragma once
// A nesting layout checked by GEOS, written apart from the engines (it shares no geometry
// code with them): which placed parts overlap one another and which leave the sheet. Tests
// and tools use it on what an engine left in its part set.
#include "model/GeometryTypes.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct TLayoutPart {
    int id = 0;
    std::vector<TTocka> outer;
    std::vector<std::vector<TTocka>> holes;
    bool parked = false;   // not on the sheet: left out of every check
};

// What a fixture asks of one engine's run on its parts (test fixtures only).
struct TLayoutFloor {
    double utilisation = 0.0;   // least UsedLengthUtilisation of the tools, percent
    int placed = 0;             // least number of parts on the sheet
    int inHoles = 0;            // least number of parts inside a hole of another part
};

struct TLayout {
    double sheetWidth = 0.0;              // the sheet [0, W] x [0, H] when outline is empty
    double sheetHeight = 0.0;
    std::vector<TTocka> sheetOutline;     // an irregular sheet; empty for the rectangle
    std::vector<TLayoutPart> parts;
    std::map<int, TLayoutFloor> floors;   // by engine number; read, never written
};

struct TLayoutCheck {
    int placed = 0;                              // parts not parked
    std::vector<std::pair<int, int>> overlaps;   // ids of overlapping placed parts (first < second)
    std::vector<int> outside;                    // ids of placed parts not inside the sheet
    std::vector<int> invalid;                    // ids whose outline GEOS could not form
    double placedArea = 0.0;                     // mm^2, holes taken off
    double placedMaxX = 0.0;                     // largest x of a placed part (0 when none)
};

// Two parts overlap when their common area exceeds areaTolerance (mm^2): parts that only
// touch along an edge or at a point do not. A part is outside when more than
// areaTolerance of it lies off the sheet. A part whose outline is not a valid polygon is
// repaired (GEOS MakeValid) before the checks and listed in invalid.
TLayoutCheck CheckLayout(const TLayout& layout, double areaTolerance = 1e-3);

// The least distance between two placed parts as cut (outline less holes; a part in the
// hole of another measures to the hole's ring), mm; infinity with fewer than two placed
// parts. Parts whose outlines GEOS cannot form are left out.
double NearestPartDistance(const TLayout& layout);

// Ids of the placed parts that lie inside a hole of another placed part (within the
// hole's ring, up to areaTolerance mm^2 outside it), in layout order.
std::vector<int> PartsInHoles(const TLayout& layout, double areaTolerance = 1e-3);

// How far a kerf-check shape misses the part it belongs to: the part's area (holes taken
// off) that lies outside the kerf-check shape (its outline less its holes), mm^2, and the
// distance between the two shapes' bounding-box centres, mm. A kerf-check shape encloses
// its part when uncoveredArea is not above the checker's area tolerance; clearance is then
// how far it stands off the part: the least distance between the part and the kerf-check
// shape's rings (its outline and its holes), mm (0 where they meet or the kerf is missing).
struct TCoverage {
    double uncoveredArea = 0.0;
    double centreOffset = 0.0;
    double clearance = 0.0;
    bool kerfMissing = false;     // the kerf-check shape has no area
};
TCoverage KerfCoverage(const TLayoutPart& part, const TLayoutPart& kerf);

// The usual parking rule of the engines: a part lies left of or below the sheet
// (its box ends at x <= 0 or at y <= 0).
bool LiesParked(const std::vector<TTocka>& outer);

// The layout of a part set: every part with an outer contour, id = its index, parked by
// LiesParked; absent parts are skipped.
TLayout LayoutOfPartSet(const PartsContoursList& set, double sheetWidth, double sheetHeight,
                        const std::vector<TTocka>& sheetOutline = {});
