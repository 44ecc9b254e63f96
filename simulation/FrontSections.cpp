/*
 * Turns the sizes of a profile, rectangular tube or pipe into the point lists its front section is
 * drawn from. Each section function writes a contour as a closed ring of rows in section
 * coordinates, and PlaceElements moves the ring about the origin and works out the arc bulges.
 * BuildFrontSection empties the frame's section lists, picks the section function by kind and
 * hands the elements to ConvertFrontContour, which fills a point list and its record list in step.
 * Those two lists share their indices, so they have to be filled and cleared together.
 */
#include "simulation/FrontSections.h"

#include "geometry/ArcTessellation.h"
#include "geometry/Primitives.h"
#include "simulation/SimulationFrameCore.h"

#include <cmath>
#include <vector>

namespace simulation {

namespace {

// Every element is turned a quarter after its move; whole contours get a further turn.
constexpr double ElementTurn = 90.0;
// Added to ElementTurn this makes 270 degrees clockwise: the section corner (0, 0) of a profile
// 100 wide and 200 high ends at (100, -50).
constexpr double ProfileTurn = 180.0;
constexpr double RectTubeTurn = 90.0;
constexpr double PipeTurn = 45.0;

// Arc rounds an outer corner with rConvex, Concave is a web root curving inwards with rConcave; a
// row carries no radius of its own.
enum class TEdge { Line, Arc, Concave };

struct TEdgeRow {
    TEdge kind;
    TTocka from, to;
};

// A bulge the arc construction can take, or 0 (a line) when there is none.
double UsableBulge(double bulge) { return std::isfinite(bulge) ? bulge : 0.0; }

// The bulge depends on chord and radius alone, which moves and turns leave unchanged, so it can be
// set before the contour turn.
TArrayOfElements PlaceElements(const std::vector<TEdgeRow>& rows, const TTocka& pivot, double rConvex,
                               double rConcave, double contourTurn)
{
    TArrayOfElements out;
    out.reserve(rows.size());
    for (const TEdgeRow& row : rows) {
        TElement e;
        e.point1 = row.from;
        e.point2 = row.to;
        // The move has to come first: both turns are about (0, 0), so the pivot must already lie
        // there for the section to turn about its own middle.
        TranslateSegment(e, pivot, 0.0, 0.0);
        RotateSegmentAboutPoint(e, 0.0, 0.0, ElementTurn);
        // The rings run anticlockwise, so an outer corner and a web root bend in opposite
        // directions and the root's bulge is negated. A Line row keeps the bulge of a new element.
        if (row.kind == TEdge::Arc)
            e.bulgeFactor = UsableBulge(BulgeFromChordRadius(e.point1, e.point2, rConvex));
        else if (row.kind == TEdge::Concave)
            e.bulgeFactor = UsableBulge(-BulgeFromChordRadius(e.point1, e.point2, rConcave));
        out.push_back(e);
    }
    RotateSegmentsAboutPoint(out, 0.0, 0.0, contourTurn);
    return out;
}

// Elements 0 to 4 of the U and L sections.
std::vector<TEdgeRow> UBottomRows(double B, double H, double r)
{
    using K = TEdge;
    // Runs from the lower left corner along the bottom and up the right side to (B - r, H); the
    // rows a caller appends must start at that point.
    return {{K::Arc, {0, r}, {r, 0}},
            {K::Line, {r, 0}, {B - r, 0}},
            {K::Arc, {B - r, 0}, {B, r}},
            {K::Line, {B, r}, {B, H - r}},
            {K::Arc, {B, H - r}, {B - r, H}}};
}

} // namespace

TArrayOfElements FrontSectionElements_I(double tw, double tf, double B, double H, double R, double r,
                                        double frontWidth, double frontHeight)
{
    // The x of the web's right and left faces, with the web centred on the flanges: B = 100 and tw
    // = 6 give c = 53 and e = 47.
    const double c = (B + tw) / 2, e = (B - tw) / 2;
    using K = TEdge;
    // Once round: lower flange, right web face, upper flange, left web face, back to (0, r). A row
    // must start where the previous one ends. The upright flange edges are tf - 2r long, so they
    // keep their direction only while tf is at least 2r.
    const std::vector<TEdgeRow> rows = {
        {K::Arc, {0, r}, {r, 0}},
        {K::Line, {r, 0}, {B - r, 0}},
        {K::Arc, {B - r, 0}, {B, r}},
        {K::Line, {B, r}, {B, tf - r}},
        {K::Arc, {B, tf - r}, {B - r, tf}},
        {K::Line, {B - r, tf}, {c + R, tf}},
        {K::Concave, {c + R, tf}, {c, tf + R}},
        {K::Line, {c, tf + R}, {c, H - tf - R}},
        {K::Concave, {c, H - tf - R}, {c + R, H - tf}},
        {K::Line, {c + R, H - tf}, {B - r, H - tf}},
        {K::Arc, {B - r, H - tf}, {B, H - tf + r}},
        {K::Line, {B, H - tf + r}, {B, H - r}},
        {K::Arc, {B, H - r}, {B - r, H}},
        {K::Line, {B - r, H}, {r, H}},
        {K::Arc, {r, H}, {0, H - r}},
        {K::Line, {0, H - r}, {0, H - tf + r}},
        {K::Arc, {0, H - tf + r}, {r, H - tf}},
        {K::Line, {r, H - tf}, {e - R, H - tf}},
        {K::Concave, {e - R, H - tf}, {e, H - tf - R}},
        {K::Line, {e, H - tf - R}, {e, tf + R}},
        {K::Concave, {e, tf + R}, {e - R, tf}},
        {K::Line, {e - R, tf}, {r, tf}},
        {K::Arc, {r, tf}, {0, tf - r}},
        {K::Line, {0, tf - r}, {0, r}},
    };
    return PlaceElements(rows, {frontWidth / 2, frontHeight / 2}, r, R, ProfileTurn);
}

TArrayOfElements FrontSectionElements_U(double tw, double tf, double B, double H, double R, double r,
                                        double frontWidth, double frontHeight)
{
    using K = TEdge;
    std::vector<TEdgeRow> rows = UBottomRows(B, H, r);
    // The web fills x from B - tw to B and the flanges reach out to x = 0. With B = 80, tw = 6 and
    // R = 10 the inner flange face ends at x = 64 and the root arc meets the web at x = 74.
    rows.insert(rows.end(), {
                                {K::Line, {B - r, H}, {r, H}},
                                {K::Arc, {r, H}, {0, H - r}},
                                {K::Line, {0, H - r}, {0, H - tf + r}},
                                {K::Arc, {0, H - tf + r}, {r, H - tf}},
                                {K::Line, {r, H - tf}, {B - tw - R, H - tf}},
                                {K::Concave, {B - tw - R, H - tf}, {B - tw, H - tf - R}},
                                {K::Line, {B - tw, H - tf - R}, {B - tw, tf + R}},
                                {K::Concave, {B - tw, tf + R}, {B - tw - R, tf}},
                                {K::Line, {B - tw - R, tf}, {r, tf}},
                                {K::Arc, {r, tf}, {0, tf - r}},
                                {K::Line, {0, tf - r}, {0, r}},
                            });
    return PlaceElements(rows, {frontWidth / 2, frontHeight / 2}, r, R, ProfileTurn);
}

TArrayOfElements FrontSectionElements_L(double tw, double tf, double B, double H, double R, double r,
                                        double frontWidth, double frontHeight)
{
    using K = TEdge;
    std::vector<TEdgeRow> rows = UBottomRows(B, H, r);
    // With no upper flange the ring closes over the web's free end, rounded by r on both sides, so
    // that line keeps its direction only while tw is at least 2r.
    rows.insert(rows.end(), {
                                {K::Line, {B - r, H}, {B - tw + r, H}},
                                {K::Arc, {B - tw + r, H}, {B - tw, H - r}},
                                {K::Line, {B - tw, H - r}, {B - tw, tf + R}},
                                {K::Concave, {B - tw, tf + R}, {B - tw - R, tf}},
                                {K::Line, {B - tw - R, tf}, {r, tf}},
                                {K::Arc, {r, tf}, {0, tf - r}},
                                {K::Line, {0, tf - r}, {0, r}},
                            });
    return PlaceElements(rows, {frontWidth / 2, frontHeight / 2}, r, R, ProfileTurn);
}

TTubeSectionElements FrontSectionElements_RectTube(double W, double H, double T, double R)
{
    using K = TEdge;
    const std::vector<TEdgeRow> outer = {
        {K::Arc, {R, H}, {0, H - R}},         {K::Line, {0, H - R}, {0, R}},
        {K::Arc, {0, R}, {R, 0}},             {K::Line, {R, 0}, {W - R, 0}},
        {K::Arc, {W - R, 0}, {W, R}},         {K::Line, {W, R}, {W, H - R}},
        {K::Arc, {W, H - R}, {W - R, H}},     {K::Line, {W - R, H}, {R, H}},
    };
    // The inner corners share their centres with the outer ones: for T = 5 and R = 8 the first arc
    // runs from (8, H - 5) to (5, H - 8) about (8, H - 8), with radius 3.
    const std::vector<TEdgeRow> inner = {
        {K::Arc, {R, H - T}, {T, H - R}},         {K::Line, {T, H - R}, {T, R}},
        {K::Arc, {T, R}, {R, T}},                 {K::Line, {R, T}, {W - R, T}},
        {K::Arc, {W - R, T}, {W - T, R}},         {K::Line, {W - T, R}, {W - T, H - R}},
        {K::Arc, {W - T, H - R}, {W - R, H - T}}, {K::Line, {W - R, H - T}, {R, H - T}},
    };
    const TTocka pivot{W / 2, H / 2};
    // One pivot for both contours keeps the wall even all round; the concave radius is 0 because
    // neither list has a Concave row.
    return {PlaceElements(outer, pivot, R, 0.0, RectTubeTurn), PlaceElements(inner, pivot, R - T, 0.0, RectTubeTurn)};
}

TTubeSectionElements FrontSectionElements_Pipe(double D, double T)
{
    const auto circle = [](double rho) {
        using K = TEdge;
        // The circle is split because a single arc back to its own start would have a chord of 0
        // and so no usable bulge.
        const std::vector<TEdgeRow> rows = {{K::Arc, {0, rho}, {-rho, 0}},
                                            {K::Arc, {-rho, 0}, {0, -rho}},
                                            {K::Arc, {0, -rho}, {rho, 0}},
                                            {K::Arc, {rho, 0}, {0, rho}}};
        return PlaceElements(rows, {0, 0}, rho, 0.0, PipeTurn);
    };
    return {circle(D / 2), circle(D / 2 - T)};
}

// Example: an opening arc of three points, a line and another arc give points 0 to 2, 3 to 4, and
// 5 onwards. startIndex is then 3 at point 3 and 5 at point 5, endIndex 2 at point 2 and 4 at
// point 4. Two lines in a row repeat their common point.
void ConvertFrontContour(const TArrayOfElements& elements, TockePatternsLayouts& points,
                         TFrontBeamElementsArray& records)
{
    points.clear();
    records.clear();
    const auto add = [&](const TTocka& p, const char* kind, int start) {
        points.push_back(p);
        records.push_back(TFrontBeamElements{kind, start, 0});
    };
    for (const TElement& e : elements) {
        const int j = static_cast<int>(points.size());
        if (e.bulgeFactor == 0.0) {
            add(e.point1, "LINE", j);
            add(e.point2, "LINE", 0);
            continue;
        }
        // An opening arc has no point before it. After another arc this writes the value that is
        // already there.
        if (j > 0)
            records[static_cast<size_t>(j - 1)].endIndex = j - 1;
        const TockePatternsLayouts arc = BulgeToArcPoints(e.point1, e.point2, e.bulgeFactor);
        for (size_t k = 0; k < arc.size(); ++k)
            add(arc[k], "ARC", k == 0 ? j : 0);
        // An arc that yields no points adds nothing; last is then the point before it, or -1 while
        // the list is still empty.
        const int last = static_cast<int>(points.size()) - 1;
        if (last >= 0)
            records[static_cast<size_t>(last)].endIndex = last;
    }
}

void BuildFrontSection(TSimulationFrameCore& frame, const simulation3d::TProfileLayoutParameters& e,
                       toolpaths::TToolpathBuilderKind kind)
{
    using toolpaths::TToolpathBuilderKind;
    for (TockePatternsLayouts* p : {&frame.FTockeFrontProfile, &frame.FTockeFrontTubeOuter, &frame.FTockeFrontTubeInner})
        p->clear();
    for (TFrontBeamElementsArray* r :
         {&frame.FFrontProfileElements, &frame.FFrontTubeElementsOuter, &frame.FFrontTubeElementsInner})
        r->clear();
    switch (kind) {
    case TToolpathBuilderKind::ProfileI:
    case TToolpathBuilderKind::ProfileU:
    case TToolpathBuilderKind::ProfileL: {
        const auto make = kind == TToolpathBuilderKind::ProfileI   ? FrontSectionElements_I
                          : kind == TToolpathBuilderKind::ProfileU ? FrontSectionElements_U
                                                                   : FrontSectionElements_L;
        // Width and height go in twice, as the section's B and H and as the front size that gives
        // the pivot, so the middle of the bounding box lands on the origin.
        const TArrayOfElements section = make(e.thicknessWeb, e.thicknessFlange, e.profileWidth, e.profileHeight,
                                              e.webRadius, e.edgeRadius, e.profileWidth, e.profileHeight);
        ConvertFrontContour(section, frame.FTockeFrontProfile, frame.FFrontProfileElements);
        return;
    }
    case TToolpathBuilderKind::RectTube:
    case TToolpathBuilderKind::Pipe: {
        const TTubeSectionElements section =
            kind == TToolpathBuilderKind::RectTube
                ? FrontSectionElements_RectTube(e.profileWidth, e.profileHeight, e.pipeTubeThickness, e.edgeRadius)
                : FrontSectionElements_Pipe(e.pipeDiameter, e.pipeTubeThickness);
        ConvertFrontContour(section.outer, frame.FTockeFrontTubeOuter, frame.FFrontTubeElementsOuter);
        ConvertFrontContour(section.inner, frame.FTockeFrontTubeInner, frame.FFrontTubeElementsInner);
        return;
    }
    // Leaves all the lists empty, as they were cleared before the switch.
    case TToolpathBuilderKind::Count: break;
    }
}

} // namespace simulation
