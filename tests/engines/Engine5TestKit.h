#pragma once
// What the engine 5 tests share: outlines with cut edges, a state folder of each test
// program's own (the array run writes its trace file there) and that trace file, jobs of
// rectangular parts with their kerf-check forms, whole runs through the tested run
// function, and array-run contexts over run states set up by hand.
#include "EngineTestShapes.h"
#include "LayoutChecker.h"
#include "PictureSession.h"

#include "engines/core/ArrayPairTrace.h"
#include "engines/core/CooperativeSession.h"
#include "engines/core/CorePrimitives.h"
#include "engines/core/PartContourCopies.h"
#include "engines/vlt5/Engine5Array.h"
#include "engines/vlt5/Engine5Run.h"
#include "model/NestingSession.h"
#include "platform/LogFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace engine5kit {

constexpr double kHalfKerf = 2.5;   // a rectangular part's kerf contour: its box grown by this
constexpr double kEdge = 10.0;
constexpr double kGap = 5.0;

// The points of a closed outline with every edge cut into n pieces.
inline std::vector<TTocka> Densified(const std::vector<TTocka>& outline, int n)
{
    std::vector<TTocka> out;
    for (size_t k = 0; k < outline.size(); ++k) {
        const TTocka& a = outline[k];
        const TTocka& b = outline[(k + 1) % outline.size()];
        for (int j = 0; j < n; ++j)
            out.push_back(TTocka{a.X + (b.X - a.X) * j / n, a.Y + (b.Y - a.Y) * j / n});
    }
    return out;
}

// Upright trapezoid: 100 wide at the foot, 40 at the top, 200 high (fills 70 % of its box).
inline std::vector<TTocka> UprightTrapezoid() { return Densified({{0, 0}, {100, 0}, {70, 200}, {30, 200}}, 3); }
// The same lying on its side: its axis is horizontal.
inline std::vector<TTocka> LyingTrapezoid() { return Densified({{0, 0}, {200, 30}, {200, 70}, {0, 100}}, 3); }

// Points XDG_STATE_HOME at "<temporary folder>/<prefix><process id>", so that test
// programs running at the same time never share a trace file.
inline void UseOwnStateFolder(const std::string& prefix)
{
    const std::string root = (std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))).string();
    ::setenv("XDG_STATE_HOME", root.c_str(), 1);
}

inline std::filesystem::path TraceFile()
{
    return std::filesystem::path(UserStateFolder()) / kArrayPairTraceFileName;
}

// The whole trace file (empty when there is none).
inline std::string TraceText()
{
    std::ifstream in(TraceFile());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void ClearTrace() { std::filesystem::remove(TraceFile()); }

// The last trace line that contains key (empty when none).
inline std::string LastTraceLine(const std::string& key)
{
    std::ifstream in(TraceFile());
    std::string line, last;
    while (std::getline(in, line))
        if (line.find(key) != std::string::npos)
            last = line;
    return last;
}

// Parts and their kerf-check forms, outline by outline.
struct TJob {
    std::vector<std::vector<TTocka>> parts;
    std::vector<std::vector<TTocka>> kerf;
    // A rectangular part with its lower left corner at (x, y), its kerf form grown by half.
    void Add(double x, double y, double w, double h, double half = kHalfKerf)
    {
        parts.push_back(shapes::Rect(x, y, x + w, y + h));
        kerf.push_back(shapes::Rect(x - half, y - half, x + w + half, y + h + half));
    }
};

// count w x h parts somewhere above the sheet; the run's set-up parks them.
inline TJob Identical(int count, double w, double h)
{
    TJob job;
    for (int i = 0; i < count; ++i)
        job.Add(10.0 * i, 2000, w, h);
    return job;
}

// Whole runs of one job through RunEngine5 on a picture session: sheet W x H, gap 5,
// edge 10, quarter turns. A test program's fixture adds its own state folder.
struct WholeRun : ::testing::Test {
    std::unique_ptr<PictureSession> s = std::make_unique<PictureSession>();
    TEngineLibraryGlobals globals;
    TCooperativeSession coop;
    PartsContoursList parts, kerf;
    TArrayRunStats figures;

    void Load(const TJob& job, double W = 1000, double H = 500)
    {
        s->partsContoursList = shapes::Set(job.parts);
        s->PartsContoursListKERF_CHECK = shapes::Set(job.kerf);
        s->deletedPatternIndex.assign(job.parts.size(), -1);
        s->sheetWidth = W;
        s->sheetHeight = H;
        s->itemsDistance = kGap;
        s->edgeDistance = kEdge;
        s->NestingProcessRotationAngle = 90;
        CopyPartsContours(s->partsContoursList, parts);
        CopyPartsContours(s->PartsContoursListKERF_CHECK, kerf);
        EngineSetParameters(globals, s.get(), {}, {});
        CoopCreateLock(coop);
    }
    long double Run()
    {
        CoopPrepare(coop, 1);
        figures = {};
        return RunEngine5(globals, coop, parts, kerf, TEngineWorker{}, &figures);
    }
    TLayoutCheck Check() const { return CheckLayout(LayoutOfPartSet(parts, s->sheetWidth, s->sheetHeight)); }
};

inline void ExpectSound(const TLayoutCheck& c)
{
    EXPECT_TRUE(c.overlaps.empty()) << c.overlaps.size() << " overlaps";
    EXPECT_TRUE(c.outside.empty()) << c.outside.size() << " parts outside";
}

// The sheet and settings of an array-run context.
struct TArraySheet {
    double width = 1000;
    double height = 500;
    double gap = kGap;
    double edge = kEdge;
    double rotation = 90;   // NestingProcessRotationAngle
    bool mirror = false;    // every part may be mirrored
};

// An array-run context over a run state set up by hand as the run's set-up would leave it
// (input, layout, working values), on a session of the test's choice.
template <typename Session>
struct ArrayRunContext : ::testing::Test {
    Session session;
    EngineRunState state{nullptr};
    std::unique_ptr<TArrayRun> run;

    void Begin(PartsContoursList parts, PartsContoursList kerf, std::vector<int32_t> partners,
               const TArraySheet& sheet)
    {
        const size_t n = parts.size();
        state.layout = NewEngineLayout(std::move(parts), std::move(kerf));
        state.input.sheetWidth = sheet.width;
        state.input.sheetHeight = sheet.height;
        state.input.itemsDistance = sheet.gap;
        state.input.edgeDistance = sheet.edge;
        state.input.rotationStep = sheet.rotation;
        state.input.deletedPatternIndex.assign(n, -1);
        state.input.reflectionPatternIndex.fill(sheet.mirror);
        PrepareEngineLayout(*state.layout, state.input);
        state.workingWidth = sheet.width;
        state.workingHeight = sheet.height;
        state.gap = sheet.gap;
        state.edge = sheet.edge;
        run = std::make_unique<TArrayRun>(state, session, std::move(partners));
        ASSERT_TRUE(run->BeginArrayRun());
    }
};

} // namespace engine5kit
