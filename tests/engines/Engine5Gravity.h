#pragma once
// The fixture of engine 5's gravity tests: one array run context over a run state set up
// by hand, its parts given as boxes.
#include "Engine5TestKit.h"

#include <vector>

namespace engine5gravity {

using namespace shapes;
using namespace engine5kit;

// Part boxes by their lower left corner and size; every part's kerf contour is its box
// grown by kHalfKerf. Parts not placed by a test lie far off the sheet.
struct TBox {
    double x, y, w, h;
};

// One array run context over a run state set up by hand: sheet W x H, edge 10, gap 5.
struct GravityFixture : ArrayRunContext<PictureSession> {
    static void SetUpTestSuite() { UseOwnStateFolder("vlt5_gravity_"); }

    void Load(const std::vector<TBox>& boxes, double W = 1000, double H = 500)
    {
        TJob job;
        for (const TBox& b : boxes)
            job.Add(b.x, b.y, b.w, b.h);
        Begin(Set(job.parts), Set(job.kerf), std::vector<int32_t>(boxes.size(), -1), TArraySheet{W, H});
    }
    // Commits the part into column k (the column table grows as needed).
    void Nest(int part, int column)
    {
        run->MarkArrayPartNested(part);
        run->AddToColumn(column, part);
    }
    void NestPair(int a, int b, int column)
    {
        Nest(a, column);
        Nest(b, column);
        run->StorePairFrame(run->BuildPairFrame(a, b, false, 0.0, false));
    }
    TRectPoints Box(int part) const
    {
        TRectPoints r{};
        PartBoundingBox(state.layout->original, part, r);
        return r;
    }
    TRectPoints KerfBox(int part) const
    {
        TRectPoints r{};
        PartBoundingBox(state.layout->kerf, part, r);
        return r;
    }
    // Columns 0, 1 and 2 of one part each, the given heights tall from the edge, and
    // column 3 holding the pair of parts 3 and 4, two 45 x 45 parts side by side (kerf
    // frame 100 x 50).
    void LoadColumnsBesidePair(double h0, double h1, double h2)
    {
        Load({{12.5, 12.5, 95, h0}, {122.5, 12.5, 95, h1}, {232.5, 12.5, 95, h2}, {342.5, 12.5, 45, 45},
              {392.5, 12.5, 45, 45}});
        for (int k = 0; k < 3; ++k)
            Nest(k, k);
        NestPair(3, 4, 3);
    }
    // The part lies where the array run's free test accepts it.
    void ExpectFree(int part) { EXPECT_TRUE(run->IsArrayPartFree(part)) << "part " << part; }
};

} // namespace engine5gravity
