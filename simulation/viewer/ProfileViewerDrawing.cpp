/*
 * Turns the point tables of a profile model into coloured line primitives in a draw list supplied
 * by the caller. BuildProfileViewerScene appends the hatch of the three faces first, then the
 * contours, then the axes. Hatch and contours are drawn in two offset passes to suggest plate
 * thickness: along Z for V, along Y for U and O. The functions keep no state of their own, so the
 * result depends only on the model and on what the list already holds.
 */
#include "simulation/viewer/ProfileViewerDrawing.h"

#include <cmath>

namespace profileviewer {

namespace vc = viewercolours;

namespace {

// An offset of a whole pass along one axis.
struct TOffset {
    double dy = 0.0, dz = 0.0;
};

// Points are taken two at a time as separate segments: a row of 5 gives 0-1 and 2-3, and the last
// point is ignored. A NaN in X at either end drops that pair alone; Y and Z are not tested.
void HatchPass(TDrawList3D& out, const std::vector<TPoint3D>& row, const TDrawColour& colour, TOffset o)
{
    out.Join(TPrimitive::Lines, colour, 2.0);
    for (size_t i = 0; i + 1 < row.size(); i += 2) {
        const TPoint3D& a = row[i];
        const TPoint3D& b = row[i + 1];
        if (std::isnan(a.X) || std::isnan(b.X))
            continue;
        out.Vertex(a.X, a.Y + o.dy, a.Z + o.dz);
        out.Vertex(b.X, b.Y + o.dy, b.Z + o.dz);
    }
    out.EndAtLeast(2);
}

// One contour drawn twice, offset by -o and +o, and joined point by point.
void ThickContour(TDrawList3D& out, const std::vector<TPoint3D>& c, const TDrawColour& colour, double width,
                  TOffset first, TOffset second)
{
    if (c.empty())
        return;
    for (const TOffset& o : {first, second}) {
        out.Begin(TPrimitive::LineStrip, colour, width);
        for (const TPoint3D& p : c)
            out.Vertex(p.X, p.Y + o.dy, p.Z + o.dz);
        out.EndAtLeast(2);
    }
    out.Join(TPrimitive::Lines, colour, width);
    // One cross line per point ties the two offset copies together, so a contour of 4 points gets
    // 4 of them. The strips above are not closed here: a closed outline needs its first point
    // repeated at the end.
    for (const TPoint3D& p : c) {
        out.Vertex(p.X, p.Y + first.dy, p.Z + first.dz);
        out.Vertex(p.X, p.Y + second.dy, p.Z + second.dz);
    }
}

} // namespace

void BuildFaceHatch(TDrawList3D& out, const TArray3D& hatch, TViewerFace face)
{
    for (size_t r = 0; r < hatch.size(); ++r) {
        const bool outline = r == 0;
        switch (face) {
        case TViewerFace::V: {
            // Inner rows stay inside the web contour's offset of 2.0: at Z = 10 they lie at 11.5
            // and 8.5, between edges at 12 and 8.
            const double s = outline ? 0.0 : 1.5;
            const TDrawColour& colour = outline ? vc::HatchV : vc::HatchWebInner;
            HatchPass(out, hatch[r], colour, {0.0, s});
            HatchPass(out, hatch[r], colour, {0.0, -s});
            break;
        }
        case TViewerFace::U:
            HatchPass(out, hatch[r], outline ? vc::HatchU : vc::HatchFlangeInner, {-1.0, 0.0});
            HatchPass(out, hatch[r], outline ? vc::HatchU : vc::HatchFlangeInner, {1.0, 0.0});
            break;
        case TViewerFace::O:
            HatchPass(out, hatch[r], outline ? vc::HatchO : vc::HatchFlangeInner, {1.0, 0.0});
            HatchPass(out, hatch[r], outline ? vc::HatchO : vc::HatchFlangeInner, {-1.0, 0.0});
            break;
        }
    }
}

void BuildPartsContours(TDrawList3D& out, const TArray3D& U, const TArray3D& V, const TArray3D& O, int markerStart,
                        int markerEnd)
{
    for (size_t i = 0; i < V.size(); ++i) {
        // Signed, to compare with the int markers without conversion. The range is half open:
        // markers 3 and 5 select contours 3 and 4, and equal markers select none. Index 0 stays
        // the outline even when the range covers it.
        const int k = static_cast<int>(i);
        if (k == 0)
            ThickContour(out, V[i], vc::FaceOutline, 1.0, {0.0, -2.0}, {0.0, 2.0});
        else if (k >= markerStart && k < markerEnd)
            ThickContour(out, V[i], vc::WebMarking, 1.0, {0.0, -2.0}, {0.0, 2.0});
        else
            ThickContour(out, V[i], vc::WebContour, 2.0, {0.0, -2.0}, {0.0, 2.0});
    }
    for (const TArray3D* flange : {&U, &O})
        for (size_t j = 0; j < flange->size(); ++j) {
            if (j == 0)
                ThickContour(out, (*flange)[j], vc::FaceOutline, 3.0, {2.0, 0.0}, {-2.0, 0.0});
            else
                ThickContour(out, (*flange)[j], vc::FlangeContour, 2.0, {2.0, 0.0}, {-2.0, 0.0});
        }
}

void BuildAxes(TDrawList3D& out)
{
    for (const double z : {1.0, -1.0}) {
        out.Begin(TPrimitive::Lines, vc::AxisX, 1.0);
        out.Vertex(-100.0, 0.0, z);
        out.Vertex(100.0, 0.0, z);
        out.Begin(TPrimitive::Lines, vc::AxisY, 1.0);
        out.Vertex(0.0, -100.0, z);
        out.Vertex(0.0, 100.0, z);
        out.Begin(TPrimitive::Lines, vc::AxisZ, 1.0);
        out.Vertex(0.0, 0.0, -100.0);
        out.Vertex(0.0, 0.0, 100.0);
    }
}

void BuildProfileViewerScene(TDrawList3D& out, const TProfileViewerModel& model)
{
    BuildFaceHatch(out, model.FPointsColor3D_V, TViewerFace::V);
    BuildFaceHatch(out, model.FPointsColor3D_U, TViewerFace::U);
    BuildFaceHatch(out, model.FPointsColor3D_O, TViewerFace::O);
    BuildPartsContours(out, model.FPoints3D_U, model.FPoints3D_V, model.FPoints3D_O, model.markerStartIndex,
                       model.markerEndIndex);
    BuildAxes(out);
}

} // namespace profileviewer
