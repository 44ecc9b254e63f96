#pragma once
// The layout of the post-run check tests: a session built in code with parts in a row, some
// of them moved onto others.
#include "tests/canvas/CanvasTestUtil.h"

#include <set>
#include <utility>
#include <vector>

namespace post_run_test {

using canvas_test::Rect;
using canvas_test::TSessionFixture;

// Nine 100 x 100 parts in a row on the 3000 x 1500 sheet, 200 apart; of each overlapping
// pair named the second is moved onto the first, shifted by (dx, dy).
struct Layout {
    TSessionFixture f;
    explicit Layout(const std::vector<std::pair<int, int>>& overlapping = {}, double dx = 50.0, double dy = 30.0)
    {
        double x[9], y[9];
        for (int i = 0; i < 9; ++i) {
            x[i] = 100.0 + 200.0 * i;
            y[i] = 300.0;
        }
        for (auto [a, b] : overlapping) {
            x[b] = x[a] + dx;
            y[b] = y[a] + dy;
        }
        for (int i = 0; i < 9; ++i)
            f.AddWithKerf(Rect(x[i], y[i], x[i] + 100, y[i] + 100));
        f.s->chckOverlappedAfterNestingCheck = true;
        f.s->CurrIndex = -1;
    }
    TNestingSession& s() { return *f.s; }
    std::set<int> Marked()
    {
        std::set<int> m;
        for (int i = 0; i < s().AllLoadedPartsCount; ++i)
            if (s().overlapedPatternIndex[static_cast<size_t>(i)])
                m.insert(i);
        return m;
    }
    // Moves part p (and its kerf-check contour) by dx.
    void Shift(int p, double dx)
    {
        for (auto* set : {&s().partsContoursList, &s().PartsContoursListKERF_CHECK})
            for (auto& c : (*set)[static_cast<size_t>(p)])
                for (auto& q : c->Points())
                    q.X += dx;
    }
};

} // namespace post_run_test
