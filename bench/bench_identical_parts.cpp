// Identical-part grouping of the array/pair mode: 2000 parts of 500 points, 20 % of them
// copies (turned, some mirrored, start point shifted) of other parts.
#include "engines/core/IdenticalParts.h"
#include "model/NestingSession.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace {

constexpr int kParts = 2000;
constexpr int kPoints = 500;
constexpr int kCopies = kParts / 5;

std::vector<TTocka> Blob(std::mt19937& gen)
{
    std::uniform_real_distribution<double> r(100.0, 150.0);
    std::vector<TTocka> pts;
    for (int i = 0; i < kPoints; ++i) {
        const double a = 2.0 * std::numbers::pi * i / kPoints;
        const double radius = r(gen);
        pts.push_back(TTocka{radius * std::cos(a), radius * std::sin(a)});
    }
    return pts;
}

std::vector<TTocka> CopyOf(const std::vector<TTocka>& base, std::mt19937& gen)
{
    std::uniform_real_distribution<double> angle(0.0, 2.0 * std::numbers::pi);
    const double a = angle(gen), c = std::cos(a), s = std::sin(a);
    const bool mirror = gen() % 2 == 0;
    const int shift = static_cast<int>(gen() % kPoints);
    std::vector<TTocka> out;
    for (int i = 0; i < kPoints; ++i) {
        const TTocka& p = base[static_cast<size_t>((i + shift) % kPoints)];
        const double x = mirror ? -p.X : p.X;
        out.push_back(TTocka{x * c - p.Y * s + 5000.0, x * s + p.Y * c - 3000.0});
    }
    return out;
}

struct TBenchSet {
    PartsContoursList set;
    std::unique_ptr<TQuantityPatternIndex> listed = std::make_unique<TQuantityPatternIndex>();
    std::unique_ptr<TQuantityPatternIndex> unfilled = std::make_unique<TQuantityPatternIndex>();

    TBenchSet()
    {
        std::mt19937 gen(42);
        std::vector<std::vector<TTocka>> shapes;
        for (int i = 0; i < kParts - kCopies; ++i)
            shapes.push_back(Blob(gen));
        // Every fourth distinct part gets a copy at the end of the set.
        for (int k = 0; k < kCopies; ++k) {
            const int base = 4 * k;
            shapes.push_back(CopyOf(shapes[static_cast<size_t>(base)], gen));
            const int copy = static_cast<int>(shapes.size()) - 1;
            for (auto [a, b] : {std::pair{base, copy}, std::pair{copy, base}}) {
                TQuantityItems& q = (*listed)[static_cast<size_t>(a)];
                q.itemDuplicatesCount = 1;
                q.itemsDuplicates[0] = b;
            }
        }
        for (int i = 0; i < kParts; ++i)
            if ((*listed)[static_cast<size_t>(i)].itemDuplicatesCount < 0)
                (*listed)[static_cast<size_t>(i)].itemDuplicatesCount = 0;
        for (const auto& p : shapes)
            set.push_back(TPartContours{std::make_shared<TContour>(p)});
    }
};

const TBenchSet& Data()
{
    static const TBenchSet data;
    return data;
}

void Run(benchmark::State& st, const TQuantityPatternIndex& quantities)
{
    const TBenchSet& d = Data();
    const std::vector<int32_t> deleted(kParts, -1);
    std::vector<int32_t> partners, groups;
    std::vector<TArrayPairTemplate> templates;
    for (auto _ : st) {
        GroupIdenticalParts(d.set, {}, deleted, quantities, partners, groups, templates);
        benchmark::DoNotOptimize(groups.data());
    }
    int grouped = 0;
    for (int32_t g : groups)
        grouped += g >= 0 ? 1 : 0;
    st.counters["grouped"] = grouped;
}

// Quantity records listing each copy (as the identical part count fills them).
void BM_GroupIdenticalParts_Listed(benchmark::State& st) { Run(st, *Data().listed); }
// Records not filled: every free pair reaches the congruence test.
void BM_GroupIdenticalParts_Unfilled(benchmark::State& st) { Run(st, *Data().unfilled); }

void BM_ContoursCongruent_MirroredShiftedCopy(benchmark::State& st)
{
    const TBenchSet& d = Data();
    const TContour* a = d.set[0][0].get();
    const TContour* b = d.set[kParts - kCopies][0].get();
    for (auto _ : st)
        benchmark::DoNotOptimize(ContoursCongruent(a, b));
}

} // namespace

BENCHMARK(BM_GroupIdenticalParts_Listed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupIdenticalParts_Unfilled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContoursCongruent_MirroredShiftedCopy)->Unit(benchmark::kMicrosecond);
