#pragma once
// Hand-made tube and pipe layouts for the builder tests: parts drawn as the unrolled stock
// surface (x along the stock, y around it), in layout coordinates. Tube W 100, H 50, R 5,
// wall 4 (unrolled height = the outline's perimeter 291.416); pipe D 114.3, wall 4 (unrolled
// height pi D). Each part: its frame as contour 0 (the first face outline), holes d 6 and d 20
// drawn in both windings and as kerf contours (the drawn circle offset inward by half the
// kerf, as the layout hands them over), an inner contour, a marking, four control lines,
// the end cuts across the stock, and optionally a second face outline with a hole inside both.
#include "BuilderRig.h"

#include "geometry/KerfOffset.h"
#include "toolpaths/PipeToolpaths.h"
#include "toolpaths/RectTubeToolpaths.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace tube {

constexpr double kW = 100.0, kH = 50.0, kR = 5.0, kT = 4.0, kD = 114.3, kKerf = 2.0, kCh = 1.5;
inline const double kTubePerimeter = 2 * (kH - 2 * kR) + 2 * (kW - 2 * kR) + 2 * std::numbers::pi * kR;
inline const double kPipePerimeter = std::numbers::pi * kD;

enum Contour : int {
    cOuter = 0,
    cHole6Ccw,
    cHole6Cw,
    cHole20Ccw,
    cHole20Cw,
    cInner,
    cMark,
    cControl1,
    cControl2,
    cControl3,
    cControl4,
    cInitial,
    cFinal,
    cFace2,   // a second face outline (only with the option)
    cHoleUV,  // a hole inside the first and the second outline
    cCount
};

// The drawn circles of the holes, by contour: centre (x, y) and diameter.
struct THoleDrawing {
    int contour;
    double x, y, d;
    bool ccw;
};
inline const std::vector<THoleDrawing>& Holes()
{
    static const std::vector<THoleDrawing> h = {{cHole6Ccw, 60, 80, 6, true},
                                                {cHole6Cw, 120, 200, 6, false},
                                                {cHole20Ccw, 200, 150, 20, true},
                                                {cHole20Cw, 280, 90, 20, false}};
    return h;
}

using tprig::Poly;
inline PContour Circle(double cx, double cy, double r, bool ccw, double dx, int n = 48)
{
    auto c = NewContour();
    for (int i = 0; i <= n; ++i) {
        const double a = (ccw ? 1.0 : -1.0) * 2.0 * std::numbers::pi * (i % n) / n;
        c->Add(cx + dx + r * std::cos(a), cy + r * std::sin(a));
    }
    return c;
}
// The kerf contour of a drawn closed contour: offset inward by half the kerf.
inline PContour KerfOf(const PContour& drawn)
{
    auto c = NewContour();
    for (const auto& q : *drawn)
        c->Add(q.X, q.Y);
    OffsetClosedContour(c.get(), false, kKerf / 2.0);
    return c;
}

using tprig::TRecordingView;

struct TRig : tprig::TBuilderRig {
    bool pipe = false;
    // The drawn contours of each part (the paths are their kerf contours).
    std::vector<TPartContours> drawn;

    explicit TRig(bool isPipe) : pipe(isPipe)
    {
        mirror.edKerfWidth = kKerf;
        values.trimOnFlangesEdge = "0.5";
        values.FMinHoleDiameter = 5.0;
        values.feedRate = "2000";
        values.FMaxFeedRate = 4000;
        frame.FProfileType = "B";
        frame.FProfileHeight = pipe ? kD : kH;
        frame.FProfileWidth = pipe ? kD : kW;
        frame.FEdgeRadius = pipe ? 0.0 : kR;
        frame.FPipeTubeThickness = kT;
        frame.FPipeDiameter = pipe ? kD : 0.0;
        frame.edCutHeight = "1.5";
    }

    double Perimeter() const { return pipe ? kPipePerimeter : kTubePerimeter; }

    // Adds a part of length L whose layout X starts at dx; returns its number.
    int AddPart(double dx, bool takesPart = true, bool secondFace = false, double L = 1000.0)
    {
        const int p = static_cast<int>(s.partsContoursList.size());
        const double P = Perimeter();
        TPartContours c(cCount);
        TPartContours d(cCount);
        d[cOuter] = Poly({{0, 0}, {L, 0}, {L, P}, {0, P}, {0, 0}}, dx);
        c[cOuter] = d[cOuter];
        for (const THoleDrawing& h : Holes()) {
            if (h.x + h.d > L)
                continue;
            d[static_cast<size_t>(h.contour)] = Circle(h.x, h.y, h.d / 2.0, h.ccw, dx);
            c[static_cast<size_t>(h.contour)] = KerfOf(d[static_cast<size_t>(h.contour)]);
        }
        if (L >= 470) {
            d[cInner] = Poly({{320, 60}, {420, 60}, {420, 120}, {320, 120}, {320, 60}}, dx);
            c[cInner] = KerfOf(d[cInner]);
            c[cMark] = Poly({{430, 200}, {450, 210}, {460, 200}}, dx);
        }
        c[cControl1] = Poly({{10, 10}, {10.2, 10}, {10.2, 10.2}, {10, 10.2}, {10, 10}}, dx);
        c[cControl2] = Poly({{20, 10}, {20.2, 10}, {20.2, 10.2}, {20, 10.2}, {20, 10}}, dx);
        c[cControl3] = Poly({{30, 10}, {30.2, 10}, {30.2, 10.2}, {30, 10.2}, {30, 10}}, dx);
        c[cControl4] = Poly({{40, 10}, {40.2, 10}, {40.2, 10.2}, {40, 10.2}, {40, 10}}, dx);
        c[cInitial] = Poly({{0, 0}, {0, P}}, dx);
        c[cFinal] = Poly({{L, 0}, {L, P}}, dx);
        if (secondFace) {
            c[cFace2] = Poly({{L - 150, 20}, {L - 50, 20}, {L - 50, 70}, {L - 150, 70}, {L - 150, 20}}, dx);
            d[cHoleUV] = Circle(L - 100, 45, 10, true, dx);
            c[cHoleUV] = KerfOf(d[cHoleUV]);
        }
        s.partsContoursList.push_back(c);
        s.partsContoursListCOPY.push_back(DeepCopyParts({c})[0]);
        drawn.push_back(d);
        s.deletedPatternIndex.push_back(takesPart ? -1 : 0);
        s.nestingOrderIndex.push_back(p);
        s.cbxPartsList.push_back("piece" + std::to_string(p) + ".nc1");
        const auto set = [&](ContourFlagTable& t, int j) { t[static_cast<size_t>(p)][static_cast<size_t>(j)] = true; };
        set(s.partsMainAKContoursListExportDXF, cOuter);
        if (secondFace) {
            set(s.partsMainAKContoursListExportDXF, cFace2);
            set(s.partsBOContoursListExportDXF, cHoleUV);
        }
        for (const THoleDrawing& h : Holes())
            if (c[static_cast<size_t>(h.contour)])
                set(s.partsBOContoursListExportDXF, h.contour);
        for (int j : {cControl1, cControl2, cControl3, cControl4}) {
            set(s.partsBOContoursListExportDXF, j);
            set(s.partsBOControlPointsListExportDXF, j);
        }
        if (c[cInner])
            set(s.partsIKContoursListExportDXF, cInner);
        if (c[cMark])
            set(s.partsContoursListMarkerExportDXF, cMark);
        set(s.partsContoursListInitialCutLinesExportDXF, cInitial);
        set(s.partsContoursListFinalCutLinesExportDXF, cFinal);
        simulation3d::TProfileLayoutParameters r;
        r.profileType = "B";
        r.tubeType = pipe ? "Pipe" : "Rect.Tube";
        r.profileLength = L;
        r.profileHeight = frame.FProfileHeight;
        r.profileWidth = frame.FProfileWidth;
        r.edgeRadius = frame.FEdgeRadius;
        r.pipeDiameter = frame.FPipeDiameter;
        r.pipeTubeThickness = kT;
        frame.FProfilesLayoutsParameters.push_back(r);
        return p;
    }

    // Runs the builder as the entry does (edits and settings read first).
    toolpaths::TToolpathBuildContext Build()
    {
        return Run(pipe ? toolpaths::CreateToolpathCollection_SHAPED_3D_PIPE
                        : toolpaths::CreateToolpathCollection_SHAPED_3D_RECT_TUBE);
    }

    const toolpaths::TToolpathsArray& ExportSlot(int position, int j) const
    {
        return frame.FToolpathsCollection_Pipe_Tube.at(static_cast<size_t>(position)).at(static_cast<size_t>(j));
    }
};

} // namespace tube
