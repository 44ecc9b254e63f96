#pragma once
// Small tool-path collections for the walk and export-list tests: parts of an I or U
// profile laid along Z (part k centred at Z = -1500 k), each with initial and final cuts on
// the three faces and holes where asked, and a session that maps the positions to records.
#include "model/NestingSession.h"
#include "simulation/SimulationFrameCore.h"

#include <cmath>
#include <vector>

namespace walkfixtures {

using simulation::TSimulationFrameCore;
using toolpaths::TPoint3D;
using toolpaths::TPointList3D;
using toolpaths::TToolpathOrderSHAPED;
using toolpaths::TToolpaths;
using toolpaths::TToolpathsArray;
using K = TToolpathOrderSHAPED;

constexpr double H = 200.0, W = 100.0, Tw = 6.0, Tf = 9.0, PartLength = 1000.0;

inline double PartCentreZ(int position) { return -1500.0 * position; }

// A straight cut across its face at Z = z, n points.
inline TToolpathsArray CutPath(K kind, double z, int n)
{
    TToolpathsArray t;
    t.toolpathOrderSHAPED = kind;
    TPointList3D pts;
    const int face = (static_cast<int>(kind) - 1) % 3; // 0 U, 1 V, 2 O
    for (int i = 0; i < n; ++i) {
        const double s = n > 1 ? -1.0 + 2.0 * i / (n - 1) : 0.0;
        TPoint3D p;
        if (face == 1) {
            p.X = s * (H / 2 - Tf);
            p.Y = Tw / 2;
        } else {
            p.X = face == 0 ? H / 2 : -H / 2;
            p.Y = s * W / 2;
        }
        p.Z = z;
        pts.push_back(p);
    }
    t.toolpathsPoints = pts;
    t.visualToolpathsPoints = pts;
    return t;
}

// A closed circle of n points (the last repeats the first) of radius r about (x or y, z) on
// the hole kind's face; the first point lies at the largest Z.
inline TToolpathsArray HolePath(K kind, double z, double across, int n, double r = 10.0)
{
    TToolpathsArray t;
    t.toolpathOrderSHAPED = kind;
    const int face = simulation::HoleFaceIndex(kind);
    TPointList3D pts;
    for (int i = 0; i < n; ++i) {
        const double a = (n > 1 ? 2.0 * M_PI * i / (n - 1) : 0.0) + M_PI / 2;
        TPoint3D p;
        const double u = across + r * std::cos(a), v = z + r * std::sin(a);
        if (face == 1) {
            p.X = u;
            p.Y = Tw / 2;
        } else {
            p.X = face == 0 ? H / 2 : -H / 2;
            p.Y = u;
        }
        p.Z = v;
        pts.push_back(p);
    }
    t.toolpathsPoints = pts;
    t.visualToolpathsPoints = pts;
    return t;
}

struct TPartSpec {
    int cutPoints = 12;
    bool withFinalU = true;
    std::vector<TToolpathsArray> holes; // placed relative to the part's centre Z by the caller
};

// One part: slot order U, V, O initial, holes, U, V, O final, the empty last slot.
inline TToolpaths MakePart(int position, const TPartSpec& spec)
{
    const double c = PartCentreZ(position);
    TToolpaths part;
    part.push_back(CutPath(K::toInitial_U, c + PartLength / 2, spec.cutPoints));
    part.push_back(CutPath(K::toInitial_V, c + PartLength / 2, spec.cutPoints));
    part.push_back(CutPath(K::toInitial_O, c + PartLength / 2, spec.cutPoints));
    for (const TToolpathsArray& h : spec.holes)
        part.push_back(h);
    if (spec.withFinalU)
        part.push_back(CutPath(K::toFinal_U, c - PartLength / 2, spec.cutPoints));
    part.push_back(CutPath(K::toFinal_V, c - PartLength / 2, spec.cutPoints));
    part.push_back(CutPath(K::toFinal_O, c - PartLength / 2, spec.cutPoints));
    part.emplace_back();
    return part;
}

// A session of parts 0 .. count (one more, deleted, between positions 0 and 1) and the
// frame's records; convertedToL marks every record as an L profile.
struct TWalkSetup {
    TNestingSession session;
    TSimulationFrameCore frame;

    TWalkSetup(const std::string& type, int count, bool convertedToL = false)
    {
        const int sessionParts = count + 1;
        session.deletedPatternIndex.assign(static_cast<size_t>(sessionParts), -1);
        if (count >= 2)
            session.deletedPatternIndex[1] = 0;
        for (int p = 0; p < sessionParts; ++p)
            session.nestingOrderIndex.push_back(p);
        frame.FProfilesLayoutsParameters.resize(static_cast<size_t>(sessionParts));
        for (auto& r : frame.FProfilesLayoutsParameters) {
            r.profileType = type;
            r.convertedToLProfile = convertedToL;
        }
        frame.session = &session;
        frame.FProfileType = type;
        frame.FProfileHeight = H;
        frame.FProfileWidth = W;
        frame.FThicknessWeb = Tw;
        frame.FThicknessFlange = Tf;
        frame.FWebRadius = 10.0;
        frame.FTrimWebAngle = 30.0;
        frame.FCutHeight = 1.5;
        frame.FTorchRadius = 25.0;
        frame.FWeb3DRect.TopLeft.X = -(H / 2 - Tf);
        frame.FWeb3DRect.BottomLeft.X = H / 2 - Tf;
    }
};

} // namespace walkfixtures
