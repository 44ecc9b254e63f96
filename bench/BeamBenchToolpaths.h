#pragma once
// The 12 m beam the profile benchmarks walk: 20 parts of an HEA 200 section (590 long, on a
// 600 pitch), each with initial and final cuts on the three faces and 20 holes, with the
// point counts the I builder gives such a part. The paths are made here (the builder has its
// own benchmark); each benchmark decides which of a path's point lists it fills.
#include "model/NestingSession.h"
#include "simulation/SimulationFrameCore.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>

namespace benchbeam {

using simulation::TSimulationFrameCore;
using toolpaths::TPoint3D;
using toolpaths::TPointList3D;
using toolpaths::TToolpaths;
using toolpaths::TToolpathsArray;
using K = toolpaths::TToolpathOrderSHAPED;

constexpr double H = 200.0, W = 200.0, Tw = 6.5, Tf = 10.0;
constexpr int Parts = 20, Holes = 20;
constexpr double PartLength = 590.0, Pitch = 600.0;

// A straight cut of n points across its face at Z = z.
inline TPointList3D CutPoints(K kind, double z, int n)
{
    TPointList3D pts;
    const int face = (static_cast<int>(kind) - 1) % 3;
    for (int i = 0; i < n; ++i) {
        const double s = -1.0 + 2.0 * i / (n - 1);
        TPoint3D p;
        p.X = face == 1 ? s * (H / 2 - Tf) : (face == 0 ? H / 2 : -H / 2);
        p.Y = face == 1 ? Tw / 2 : s * W / 2;
        p.Z = z;
        pts.push_back(p);
    }
    return pts;
}

// A closed circle of n points, radius 11, about (across, z) on the hole kind's face.
inline TPointList3D HolePoints(K kind, double z, double across, int n)
{
    TPointList3D pts;
    const int face = simulation::HoleFaceIndex(kind);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / (n - 1);
        TPoint3D p;
        const double u = across + 11.0 * std::cos(a);
        p.X = face == 1 ? u : (face == 0 ? H / 2 : -H / 2);
        p.Y = face == 1 ? Tw / 2 : u;
        p.Z = z + 11.0 * std::sin(a);
        pts.push_back(p);
    }
    return pts;
}

// Fills the point lists of a path (a cut, or a hole when cut is false) from its points.
using TSetLists = std::function<void(TToolpathsArray& path, TPointList3D points, bool cut)>;

// The beam's session (positions 0 .. 19, none deleted) and a frame of an I profile of the
// section's sizes holding its tool paths; points counts the points of every path made.
struct TBeam {
    TNestingSession session;
    TSimulationFrameCore frame;
    size_t points = 0;

    explicit TBeam(const TSetLists& setLists)
    {
        for (int p = 0; p < Parts; ++p) {
            session.nestingOrderIndex.push_back(p);
            session.deletedPatternIndex.push_back(-1);
        }
        frame.FProfilesLayoutsParameters.resize(Parts);
        frame.session = &session;
        frame.FProfileType.assign(1, 'I'); // (a literal assignment trips a false -Wrestrict of GCC 12 here)
        frame.FProfileHeight = H;
        frame.FProfileWidth = W;
        frame.FThicknessWeb = Tw;
        frame.FThicknessFlange = Tf;
        const auto path = [&](K kind, TPointList3D pts, bool cut) {
            TToolpathsArray t;
            t.toolpathOrderSHAPED = kind;
            points += pts.size();
            setLists(t, std::move(pts), cut);
            return t;
        };
        const auto cut = [&](K kind, double z, int n) { return path(kind, CutPoints(kind, z, n), true); };
        for (int d = 0; d < Parts; ++d) {
            const double c = -Pitch * d;
            TToolpaths part{cut(K::toInitial_U, c + PartLength / 2, 90), cut(K::toInitial_V, c + PartLength / 2, 550),
                            cut(K::toInitial_O, c + PartLength / 2, 90)};
            for (int h = 0; h < Holes; ++h) {
                const K kind = h % 3 == 0 ? K::toBO_U : h % 3 == 1 ? K::toBO_V : K::toBO_O;
                part.push_back(
                    path(kind, HolePoints(kind, c + PartLength / 2 - 30 - 26.5 * h, (h % 4) * 20.0 - 30.0, 70), false));
            }
            part.push_back(cut(K::toFinal_U, c - PartLength / 2, 90));
            part.push_back(cut(K::toFinal_V, c - PartLength / 2, 550));
            part.push_back(cut(K::toFinal_O, c - PartLength / 2, 90));
            part.emplace_back();
            frame.FToolpathsCollection.push_back(std::move(part));
        }
    }
};

} // namespace benchbeam
