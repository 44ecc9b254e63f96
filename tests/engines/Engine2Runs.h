/*
 * Builds a session from plain point lists, runs engine 2 on copies of its parts and checks the
 * resulting layout. RunFixture::Load fills the session and has to come before Run, which returns
 * the moved contours together with the checker's findings. The Expect helpers then judge that
 * result. During a run the session itself takes the engine's callbacks and keeps counts and the
 * first snapshot for the tests to read.
 */
#pragma once
// Whole runs of engine 2 on a session built in code, and the check of their layouts by the
// GEOS layout checker (written apart from the engine).
#include "EngineTestShapes.h"
#include "LayoutChecker.h"

#include "engines/vlt2/Engine2Run.h"
#include "model/NestingSession.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace engine2_runs {

using namespace shapes;
using namespace vlt2;

// The nesting is parts, then the contours of a part, then the points of a contour; the order is
// kept on each level.
inline PartsContoursList SetOf(const std::vector<std::vector<std::vector<TTocka>>>& parts)
{
    PartsContoursList set;
    for (const auto& part : parts) {
        TPartContours p;
        for (const auto& c : part)
            p.push_back(Contour(c));
        set.push_back(std::move(p));
    }
    return set;
}

// A part and its kerf-check form: the outer contour grown and the holes shrunk by k.
struct TFixturePart {
    std::vector<std::vector<TTocka>> part, kerf;
};

// With w 100, h 50 and k 3 the kerf form runs from (-3, -3) to (103, 53), so it is 106 x 56 around
// the same centre.
inline TFixturePart RectPart(double w, double h, double k)
{
    return {{Rect(0, 0, w, h)}, {Rect(-k, -k, w + k, h + k)}};
}

class RunSession : public TNestingSession {
public:
    TRecordingReporter messages;
    // Atomic, so that the counts stay right if the callbacks come from other threads. A pointCount
    // of -1 means that no count has arrived yet.
    std::atomic<int> repaints{0};
    std::atomic<int> pointCount{-1};
    RunSession() { reporter = &messages; }
    std::shared_ptr<const TEngineProgressSnapshot> firstSnapshot;
    void EngineRepaintRequest(std::shared_ptr<const TEngineProgressSnapshot> snapshot) override
    {
        // Only snapshots that contain parts are counted, but the first one that is not null is
        // kept even if it is empty. The count comes first because the move below may empty the
        // pointer.
        if (snapshot && !snapshot->parts.empty())
            ++repaints;
        if (!firstSnapshot)
            firstSnapshot = std::move(snapshot);
    }
    void EngineVertexPointCountChanged(int count) override { pointCount = count; }
};

struct TRunResult {
    int utilisation = 0;
    PartsContoursList parts, kerf;
    TLayoutCheck check;
};

// A session holding the fixture parts, parked left of the sheet as loading leaves them.
struct RunFixture {
    // Held by pointer because the atomics make the session immovable, and its reporter points at
    // its own member.
    std::unique_ptr<RunSession> s = std::make_unique<RunSession>();
    double gap = 6.0;

    void Load(const std::vector<TFixturePart>& parts, double W, double H)
    {
        double x = -100;
        for (const TFixturePart& p : parts) {
            // Captures x by reference, so a part and its kerf form get the same shift and stay
            // aligned. The first part moves by -5100, the next by -6100, both by -3000 in y; forms
            // up to 1000 wide do not overlap there.
            auto place = [&](const std::vector<std::vector<TTocka>>& cs) {
                std::vector<std::vector<TTocka>> moved;
                for (const auto& c : cs)
                    moved.push_back(Translate(c, x - 5000, -3000));
                return moved;
            };
            s->partsContoursList.push_back(SetOf({place(p.part)})[0]);
            s->PartsContoursListKERF_CHECK.push_back(SetOf({place(p.kerf)})[0]);
            x -= 1000;
        }
        const size_t n = parts.size();
        s->deletedPatternIndex.assign(n, -1);
        s->AllLoadedPartsCount = static_cast<int>(n);
        s->sheetWidth = W;
        s->sheetHeight = H;
        s->itemsDistance = gap;
        s->edgeDistance = gap / 2;
        s->NESTING_TYPE = "RECTANGULAR";
        s->NestingProcessRotationAngle = 90;
        s->currTableID = 0;
    }

    // The engine works on the copies in r, so the session's own part lists can still be compared
    // with the result. The checker gets the plain contours and no gap, so it looks at the parts
    // and not at their spacing.
    TRunResult Run(const TRectRunHooks* hooks = nullptr)
    {
        TRunResult r;
        CopyPartsContours(s->partsContoursList, r.parts);
        CopyPartsContours(s->PartsContoursListKERF_CHECK, r.kerf);
        TEngineParameters params{s.get(), s->irregularSheet, s->initialCenterPoints};
        r.utilisation = RunEngine2(*s, params, r.parts, r.kerf, hooks);
        r.check = CheckLayout(LayoutOfPartSet(r.parts, s->sheetWidth, s->sheetHeight, s->irregularSheet));
        return r;
    }
};

// Every part of the set lies on the sheet or parked left of or below it.
inline void ExpectPlacedOrParked(const TRunResult& r, double W, double H)
{
    // The ASSERT leaves only this helper, and the calling test goes on. The 1e-6 allows for
    // rounding when a part touches the sheet's edge.
    for (size_t i = 0; i < r.parts.size(); ++i) {
        const TContour* outer = OuterContour(r.parts, static_cast<int>(i));
        ASSERT_NE(outer, nullptr);
        if (LiesParked(outer->Points()))
            continue;
        for (const TTocka& p : *outer) {
            EXPECT_GE(p.X, -1e-6) << "part " << i;
            EXPECT_LE(p.X, W + 1e-6) << "part " << i;
            EXPECT_GE(p.Y, -1e-6) << "part " << i;
            EXPECT_LE(p.Y, H + 1e-6) << "part " << i;
        }
    }
}

inline void ExpectSoundLayout(const TRunResult& r, double W, double H)
{
    EXPECT_TRUE(r.check.overlaps.empty()) << r.check.overlaps.size() << " overlaps, first "
                                          << (r.check.overlaps.empty() ? -1 : r.check.overlaps[0].first) << "/"
                                          << (r.check.overlaps.empty() ? -1 : r.check.overlaps[0].second);
    EXPECT_TRUE(r.check.outside.empty()) << r.check.outside.size() << " parts outside";
    ExpectPlacedOrParked(r, W, H);
}

} // namespace engine2_runs
