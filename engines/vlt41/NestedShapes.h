#pragma once
// The nested parts of a stage as the point tests of the candidate field and the free-region
// measure see them: per listed part its outer contour and holes with their bounding boxes
// (and hole areas), gathered once per call into a worker's reusable buffers so that each
// grid point tests only the parts whose box is near it. Each contour carries an edge index
// for its inside test; the indexes are kept from call to call and rebuilt only for a
// contour whose points changed (a nested part that moved).
#include "engines/core/EngineTypes.h"
#include "geometry/ContourEdgeIndex.h"

#include <cstdint>
#include <memory>
#include <vector>

struct TStageContext;

struct TNestedHole {
    const TContour* contour = nullptr;
    const TContourEdgeIndex* index = nullptr;   // over a copy of contour's points, equal bit for bit
    TRectPoints box{};
    double area = 0.0;      // |ContourArea|
    bool marker = false;    // a marker contour, not a hole to fill
};

struct TNestedShape {
    int part = -1;
    const TContour* outer = nullptr;
    const TContourEdgeIndex* outerIndex = nullptr;   // over a copy of outer's points, equal bit for bit
    TRectPoints box{};
    int contourCount = 0;   // contours of the part, outer included
    int firstHole = 0;      // index into TNestedShapes::holes
    int holeCount = 0;
    bool hasMarker = false; // some contour (outer included) is a marker contour
    bool outerMarker = false;
};

class TNestedShapes {
public:
    // The listed parts nested[0 .. last] (last clamped to the list) that are present in
    // set, in list order. Entries that are not present are left out. The shapes point into
    // set and stay valid until the next Gather or until set changes.
    void Gather(const TStageContext& ctx, const PartsContoursList& set, const TDynIntArray& nested, int last);

    const std::vector<TNestedShape>& Shapes() const { return shapes_; }
    // Grows whenever a Gather gives shapes that differ from those of the Gather before it
    // (other parts, contours, boxes or areas, or a contour whose points changed). While it
    // stays the same, every inside test of the shapes answers as before, so a caller may
    // keep answers from call to call.
    uint64_t Generation() const { return generation_; }
    // The shapes (indices into Shapes(), in list order) whose box widened by margin meets
    // the vertical line at x: the only ones a point of that grid column can fall near.
    void ShapesAtColumn(double x, double margin, std::vector<int>& out) const;
    const TNestedHole& Hole(const TNestedShape& s, int i) const { return holes_[static_cast<size_t>(s.firstHole + i)]; }

private:
    // A contour's points as they were when its index was built, and the index over them.
    struct TKeptIndex {
        TContour points;
        std::unique_ptr<TContourEdgeIndex> index;
    };
    // The index for contour k of part p: the kept one while the contour's points are the
    // same bit for bit, else a new one over a fresh copy.
    const TContourEdgeIndex* IndexFor(int p, int k, const TContour& c);

    std::vector<TNestedShape> shapes_;
    std::vector<TNestedHole> holes_;
    std::vector<TNestedShape> previousShapes_;   // the shapes of the Gather before
    std::vector<TNestedHole> previousHoles_;
    uint64_t generation_ = 0;
    bool rebuilt_ = false;   // an index was built anew since the last Gather began
    std::vector<std::vector<std::unique_ptr<TKeptIndex>>> kept_;   // [part][contour]
};

// (x, y) lies in the box widened by margin on every side.
inline bool InBox(const TRectPoints& b, double x, double y, double margin = 0.0)
{
    return x >= b.BottomLeft.X - margin && x <= b.TopRight.X + margin && y >= b.BottomLeft.Y - margin &&
           y <= b.TopRight.Y + margin;
}

// The crossing-number test of (x, y) against a contour, after a box check that answers
// the same for every point outside the box.
bool InsideContour(const TContour& c, const TRectPoints& box, double x, double y);
// The same test through the contour's edge index (the same answer bit for bit).
bool InsideContour(const TContourEdgeIndex& c, const TRectPoints& box, double x, double y);

// InsideContour of (x, y) against the shape's outer contour, through its index.
inline bool InsideOuter(const TNestedShape& s, double x, double y)
{
    return InsideContour(*s.outerIndex, s.box, x, y);
}
inline bool InsideHole(const TNestedHole& h, double x, double y) { return InsideContour(*h.index, h.box, x, y); }

// (x, y) lies inside one of the shape's holes (only its marker holes when markersOnly).
bool InsideAHole(const TNestedShapes& shapes, const TNestedShape& s, double x, double y, bool markersOnly);

// The box of the part a candidate builder places (its outer contour's): W and H, its width
// and height. False when the box is not formed, or the part or the stage (stageWidth x
// stageHeight) has no positive finite size: the builder then gives an empty list.
bool MeasureCandidatePart(const PartsContoursList& set, int part, double stageWidth, double stageHeight, double& W,
                          double& H);

// Rounding to the nearest whole number, halves to even.
double RoundHalfEven(double v);
