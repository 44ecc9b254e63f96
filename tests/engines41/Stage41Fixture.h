#pragma once
// A small stage of the stage nesting for the tests: a run state over a part set read from
// a layout JSON fixture (both contour sets the same shapes), the stage state and context.
#include "LayoutJson.h"
#include "engines/core/EngineCore.h"
#include "engines/core/EngineRun.h"
#include "engines/vlt41/StageContext.h"
#include "engines/vlt41/StageState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace stage41test {

inline TLayout ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(VLT_FIXTURES_DIR) + "/stage41/" + name);
    std::stringstream text;
    text << in.rdbuf();
    TLayout layout;
    std::string error;
    EXPECT_TRUE(ParseLayoutJson(text.str(), layout, error)) << name << ": " << error;
    return layout;
}

inline TPartContours PartOf(const std::vector<TTocka>& outer, const std::vector<std::vector<TTocka>>& holes = {})
{
    TPartContours part{std::make_shared<TContour>(outer)};
    for (const auto& h : holes)
        part.push_back(std::make_shared<TContour>(h));
    return part;
}

inline std::vector<TTocka> Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A run over the given parts on a W x H sheet (gap 5, no edge distance), every part taking part.
struct Stage {
    Stage(const PartsContoursList& parts, double W, double H) : run(&stop), ctx{run.input}
    {
        run.input.sheetWidth = W;
        run.input.sheetHeight = H;
        run.input.itemsDistance = 5.0;
        run.input.edgeDistance = 0.0;
        run.input.deletedPatternIndex.assign(parts.size(), -1);
        PartsContoursList original, kerf;
        CopyPartsContours(parts, original);
        CopyPartsContours(parts, kerf);
        run.layout = NewEngineLayout(std::move(original), std::move(kerf));
        PrepareEngineLayout(*run.layout, run.input);
        run.gap = 5.0;
        run.workingWidth = run.savedWidth = W;
        run.workingHeight = run.savedHeight = H;
        ctx.excludeSubitemsChoice = 1;
    }
    explicit Stage(const TLayout& l) : Stage(Parts(l), l.sheetWidth, l.sheetHeight) {}

    static PartsContoursList Parts(const TLayout& l)
    {
        PartsContoursList set;
        for (const TLayoutPart& p : l.parts)
            set.push_back(PartOf(p.outer, p.holes));
        return set;
    }
    TEngineLayout& L() { return *run.layout; }
    PartPlacementRecord& Rec(int i) { return L().records[static_cast<size_t>(i)]; }
    void Nest(std::initializer_list<int> parts) { L().nestedList.assign(parts); }

    std::atomic<bool> stop{false};
    EngineRunState run;
    TStage41State st;
    TStageContext ctx;
};

} // namespace stage41test
