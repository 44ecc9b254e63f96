#pragma once
// A hand-made I-profile layout for the builder tests: parts of the band form (faces U, V and
// O one above the other, V overlapping each flange by tf), 1000 long, in layout coordinates.
// Section IPE200: H 200, W 100, tw 5.6, tf 8.5, r 12; cut height 1.5.
#include "BuilderRig.h"

#include "toolpaths/ProfileIToolpaths.h"

#include <memory>
#include <utility>
#include <vector>

namespace tpi {

constexpr double kH = 200.0, kW = 100.0, kTw = 5.6, kTf = 8.5, kR = 12.0, kCh = 1.5, kLength = 1000.0;

// The contours of each part, by index.
enum Contour : int {
    cOuter = 0,
    cFaceU,
    cFaceV,
    cFaceO,
    cHoleV,
    cHoleU,
    cHoleO,
    cInnerV,
    cMarkV,
    cHoleUV, // first point inside both the U and the V outline
    cControl1,
    cControl2,
    cControl3,
    cControl4,
    cVInitial,
    cVFinal,
    cUInitial,
    cUFinal,
    cOInitial,
    cOFinal,
    cNoFace,  // a hole whose first point lies on no face
    cNotCopied, // a hole the copy lacks (appended after the copy was made)
    cCount
};

using tprig::Poly;
inline PContour Square(double cx, double cy, double h, double dx)
{
    return Poly({{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}, {cx - h, cy - h}}, dx);
}

using tprig::TRecordingView;

struct TRig : tprig::TBuilderRig {
    TRig()
    {
        mirror.edKerfWidth = 2.0;
        mirror.edTrimLineToDegrees = 30.0;
        values.trimOnFlangesEdge = "0.5";
        values.FMinHoleDiameter = 5.0;
        frame.FProfileType = "I";
        frame.FProfileHeight = kH;
        frame.FProfileWidth = kW;
        frame.FThicknessWeb = kTw;
        frame.FThicknessFlange = kTf;
        frame.FWebRadius = kR;
        frame.edCutHeight = "1.5";
    }

    // Adds a part whose layout X starts at dx; returns its number. Every contour of the
    // enum; the copy holds all but cNotCopied.
    int AddPart(double dx, bool takesPart = true)
    {
        const int p = static_cast<int>(s.partsContoursList.size());
        TPartContours c(cCount);
        c[cOuter] = Poly({{0, 0}, {1000, 0}, {1000, 383}, {0, 383}, {0, 0}}, dx);
        c[cFaceU] = Poly({{0, 0}, {1000, 0}, {1000, 100}, {0, 100}, {0, 0}}, dx);
        c[cFaceV] = Poly({{0, 91.5}, {1000, 91.5}, {1000, 291.5}, {0, 291.5}, {0, 91.5}}, dx);
        c[cFaceO] = Poly({{0, 283}, {1000, 283}, {1000, 383}, {0, 383}, {0, 283}}, dx);
        c[cHoleV] = Square(100, 150, 5, dx);
        c[cHoleU] = Square(300, 50, 5, dx);
        c[cHoleO] = Square(400, 330, 5, dx);
        c[cInnerV] = Poly({{600, 120}, {700, 120}, {700, 180}, {600, 180}, {600, 120}}, dx);
        c[cMarkV] = Poly({{200, 200}, {220, 210}, {230, 200}}, dx);
        c[cHoleUV] = Poly({{500, 95}, {510, 95}, {510, 105}, {500, 105}, {500, 95}}, dx);
        c[cControl1] = Square(0, 0, 0.1, dx);
        c[cControl2] = Square(0, 91.5, 0.1, dx);
        c[cControl3] = Square(0, 383, 0.1, dx);
        c[cControl4] = Square(0, 200, 0.1, dx);
        c[cVInitial] = Poly({{0.5, 100}, {0.5, 283}}, dx);
        c[cVFinal] = Poly({{999.5, 283}, {999.5, 100}}, dx);
        c[cUInitial] = Poly({{0.5, 0}, {0.5, 100}}, dx);
        c[cUFinal] = Poly({{999.5, 100}, {999.5, 0}}, dx);
        c[cOInitial] = Poly({{0.5, 283}, {0.5, 383}}, dx);
        c[cOFinal] = Poly({{999.5, 383}, {999.5, 283}}, dx);
        c[cNoFace] = Square(800, 500, 5, dx);
        c[cNotCopied] = Square(900, 150, 5, dx);
        TPartContours copy = DeepCopyParts({c})[0];
        copy.pop_back();
        s.partsContoursList.push_back(c);
        s.partsContoursListCOPY.push_back(copy);
        s.deletedPatternIndex.push_back(takesPart ? -1 : 0);
        s.nestingOrderIndex.push_back(p);
        s.cbxPartsList.push_back("piece" + std::to_string(p) + ".nc1");
        const auto set = [&](ContourFlagTable& t, int j) { t[static_cast<size_t>(p)][static_cast<size_t>(j)] = true; };
        for (int j : {cFaceU, cFaceV, cFaceO})
            set(s.partsMainAKContoursListExportDXF, j);
        for (int j : {cHoleV, cHoleU, cHoleO, cHoleUV, cNoFace, cNotCopied, cControl1, cControl2, cControl3, cControl4})
            set(s.partsBOContoursListExportDXF, j);
        for (int j : {cControl1, cControl2, cControl3, cControl4})
            set(s.partsBOControlPointsListExportDXF, j);
        set(s.partsIKContoursListExportDXF, cInnerV);
        set(s.partsContoursListMarkerExportDXF, cMarkV);
        set(s.vLT, cVInitial);
        set(s.vRT, cVFinal);
        set(s.uLT, cUInitial);
        set(s.uRT, cUFinal);
        set(s.oLT, cOInitial);
        set(s.oRT, cOFinal);
        simulation3d::TProfileLayoutParameters r;
        r.profileType = "I";
        r.profileLength = kLength;
        r.profileHeight = kH;
        r.profileWidth = kW;
        r.thicknessWeb = kTw;
        r.thicknessFlange = kTf;
        r.webRadius = kR;
        frame.FProfilesLayoutsParameters.push_back(r);
        return p;
    }

    // Runs the builder as the entry does (edits and settings read first).
    toolpaths::TToolpathBuildContext Build() { return Run(toolpaths::CreateToolpathCollection_SHAPED_3D_Profile_I); }
};

} // namespace tpi
