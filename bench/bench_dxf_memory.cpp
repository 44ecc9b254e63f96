// The peak memory of reading the two large drawings of DxfBenchDrawings.h as the program
// reads them: the file from disk into lines, then the load into parts. Each case runs in a
// child process of its own whose peak resident size (VmHWM) is reset just before the read;
// peak_MB is that peak less the resident size at the reset, ratio that over the file size.
#include "DxfBenchDrawings.h"
#include "import/DxfReader.h"
#include "import/ImportStore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

long StatusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::stol(line.substr(n + 1));
    return -1;
}

struct TResult {
    double peakMb = 0.0;
    double seconds = 0.0;
    long parts = 0;
    long points = 0;
};

// The child: reset the peak, read the file and load it, report.
TResult ReadInChild(const std::string& path)
{
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const long base = StatusKb("VmRSS");
    const auto t0 = std::chrono::steady_clock::now();
    // The program's way: the file in one buffer, a view per line.
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        bytes.resize(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::vector<std::vector<std::string_view>> files{
        vltp::SplitDxfLineViews(std::string_view(bytes.data(), bytes.size()))};
    auto store = std::make_unique<vltp::TImportStore>();
    store->ArcPointsDistance = 0.1;
    vltp::TDxfEnvironment env;
    env.insUnits = 4;
    vltp::LoadDxfFileViews(*store, env, files, {"bench.dxf"});
    const auto t1 = std::chrono::steady_clock::now();
    TResult r;
    r.peakMb = static_cast<double>(StatusKb("VmHWM") - base) / 1024.0;
    r.seconds = std::chrono::duration<double>(t1 - t0).count();
    r.parts = static_cast<long>(store->parts.size());
    for (const auto& part : store->parts)
        for (const auto& c : part)
            r.points += c ? c->Count() : 0;
    return r;
}

void Measure(benchmark::State& state, const std::string& text, const char* name)
{
    const std::string path = "/tmp/vlt_bench_dxf_memory_" + std::to_string(getpid()) + "_" + name + ".dxf";
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    TResult r;
    for (auto _ : state) {
        int fd[2];
        if (pipe(fd) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fd[0]);
            const TResult c = ReadInChild(path);
            [[maybe_unused]] const auto w = write(fd[1], &c, sizeof c);
            _exit(0);
        }
        close(fd[1]);
        const auto got = read(fd[0], &r, sizeof r);
        close(fd[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (got != static_cast<ssize_t>(sizeof r)) {
            state.SkipWithError("the child gave no result");
            break;
        }
    }
    std::remove(path.c_str());
    const double fileMb = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["file_MB"] = fileMb;
    state.counters["peak_MB"] = r.peakMb;
    state.counters["ratio"] = r.peakMb / fileMb;
    state.counters["read_s"] = r.seconds;
    state.counters["parts"] = static_cast<double>(r.parts);
    state.counters["points"] = static_cast<double>(r.points);
}

void BM_DxfPeakMemoryPlates(benchmark::State& state) { Measure(state, vltbench::Plates(2000), "plates"); }
void BM_DxfPeakMemoryPolylines(benchmark::State& state) { Measure(state, vltbench::Polylines(2000), "polylines"); }
BENCHMARK(BM_DxfPeakMemoryPlates)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfPeakMemoryPolylines)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
