// Has the reference plug-in write one small G-code program from a hand-made hand-off, calling
// its exports directly in the program's order, for the rs274 check. The paths cover straight
// cuts, a hole (a full circle of points), a clockwise arc run, a rotated face (A 90), a path
// of one point, an arc of exactly three points, points whose feed falls back to the
// settings' and a gap in the path numbering.
// Usage: pp_sample_writer FILE
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#define VLT_POSTPROCESSOR_PLUGIN
#include "simulation/gcode/PostprocessorTypes.h"

namespace {

struct Builder {
    std::vector<TNestDllToolpathInfo> paths;
    std::vector<TNestDllPoint> points;

    void StartPath(int part, int pathIndex)
    {
        TNestDllToolpathInfo info{};
        info.PartIndex = part;
        info.PathIndex = pathIndex;
        info.ToolpathType = 3;
        info.FirstPointIndex = static_cast<int32_t>(points.size());
        paths.push_back(info);
    }
    void Add(double x, double y, double z, double a, int feed)
    {
        points.push_back({x, y, z, a, feed, std::fabs(a) <= 0.1 ? NEST_DLL_TRUE : NEST_DLL_FALSE});
        ++paths.back().PointCount;
    }
    // `steps` segments of the circle about (cx, cy) from angle `from` to `to` (degrees).
    void Arc(double cx, double cy, double r, double from, double to, int steps, double z, double a, int feed)
    {
        for (int i = 0; i <= steps; ++i) {
            const double t = (from + (to - from) * i / steps) * M_PI / 180.0;
            Add(cx + r * std::cos(t), cy + r * std::sin(t), z, a, feed);
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pp_sample_writer FILE\n");
        return 2;
    }
    Builder b;
    // Part 0: an outline with one point on the settings' feed, a hole, a clockwise arc run.
    b.StartPath(0, 0);
    b.Add(0, 0, 5, 0, 2000);
    b.Add(100, 0, 5, 0, 2000);
    b.Add(100, 50, 5, 0, 0);
    b.Add(0, 50, 5, 0, 2000);
    b.Add(0, 0, 5, 0, 2000);
    b.StartPath(0, 1);
    b.Arc(50, 25, 6, 0, 360, 36, 5, 0, 1200);
    b.StartPath(0, 3);  // path 2 had no points
    b.Arc(20, 25, 8, 90, -90, 12, 4, 0, 1500);
    b.Add(20, 5, 4, 0, 1500);
    // A marking stroke (a piece mark on face V): handed over as marking, never cut.
    b.StartPath(0, 4);
    b.paths.back().ToolpathExactType = 14;
    b.paths.back().CuttingProcessType = 1;
    b.Add(60, 10, 5, 0, 1000);
    b.Add(70, 12, 5, 0, 1000);
    b.Add(80, 10, 5, 0, 1000);
    // Part 1: a rotated face with Z and A changing along a straight cut, one lone point and a
    // three-point arc.
    b.StartPath(1, 0);
    b.Add(200, 0, 10, 90, 1800);
    b.Add(210, 0, 9.5, 90, 1800);
    b.Add(220, 0, 9, 45.5, 1800);
    b.Add(230, 0.0004, 9, 45.5, 1800);
    b.StartPath(1, 1);
    b.Add(240, 10, 10, 90, 1800);
    b.StartPath(1, 2);
    b.Arc(250, 10, 3, 180, 0, 2, 10, 90, 900);

    TNestDllSettings settings;
    InitNestDllSettings(&settings);
    settings.FeedRate = 2500;
    settings.ProfileSubType = -1;

    // The program's default templates (lines ended by CR LF; an empty memo is no line).
    const std::u16string header = u"(Filename: sample.gcode)\r\nG21\r\nG90\r\nG40\r\n";
    const std::u16string startPath = u"M3\r\n", moveHome = u"G00 X0 Y0\r\n", newPart = u"";
    const std::u16string endPath = u"M5\r\n", endOfProgram = u"M30\r\n";
    TNestDllPostTemplates templates{header.c_str(),  startPath.c_str(), moveHome.c_str(),
                                    newPart.c_str(), endPath.c_str(),   endOfProgram.c_str()};

    const std::string file = argv[1];
    const std::u16string file16(file.begin(), file.end());
    if (!PPDLL_ClearDllData() || !PPDLL_SetParameters(&settings) ||
        !PPDLL_SetToolpathCollection(b.paths.data(), static_cast<int32_t>(b.paths.size()), b.points.data(),
                                     static_cast<int32_t>(b.points.size())) ||
        !PPDLL_SetPostTemplates(&templates)) {
        std::fprintf(stderr, "pp_sample_writer: the plug-in refused the hand-off\n");
        return 1;
    }
    const int32_t result = PPDLL_ExportGCodeToFile(file16.c_str(), 0);
    if (result != 0) {
        std::fprintf(stderr, "pp_sample_writer: PPDLL_ExportGCodeToFile returned %d\n", result);
        return 1;
    }
    return 0;
}
