/*
 * Builds the lines of small NC1 profiles in memory and loads them through LoadNc1Files into a
 * store of their own. Rect supplies a block for Profile, whose result goes to TLoad::Run; the
 * other helpers then query the loaded contours and their roles.
 */
#pragma once
// Small NC1 files written in the tests and a load of them into a fresh store.
#include "Nc1Fixture.h"
#include "import/ImportStore.h"
#include "import/NC1TorchConverter.h"
#include "import/Nc1Reader.h"
#include "platform/MessageReporter.h"

#include <memory>
#include <string>
#include <vector>

namespace nc1test {

using namespace vltp;

// A profile file: the header (order "1", mark, quantity, code, length and sizes), then the
// blocks.
inline std::vector<std::string> Profile(const std::string& code, double L, double H, double W, double TF,
                                 const std::vector<std::string>& blocks, const std::string& mark = "M1")
{
    auto n = [](double v) { return TNC1TorchConverter::FormatNumber(v); };
    std::vector<std::string> f = {"ST", "1", "D", "1", mark, "S235", "1", "P*1*2", code, n(L), n(H), n(W), n(TF),
                                  "6.00", "12.00", "0", "0", "0", "0", "0"};
    // The blocks go in as given, so each has to bring its own name line, such as AK; the closing
    // EN must come last.
    f.insert(f.end(), blocks.begin(), blocks.end());
    f.push_back("EN");
    return f;
}

// A face outline rectangle of one AK block.
inline std::vector<std::string> Rect(char face, double x0, double x1, double h)
{
    auto n = [](double v) { return TNC1TorchConverter::FormatNumber(v); };
    const std::string f(1, face);
    // The fifth point repeats the first to close the outline: x 0 to 100 and h 50 run (0,0),
    // (100,0), (100,50), (0,50), (0,0).
    return {"AK", f + " " + n(x0) + "u 0.00 0.00", f + " " + n(x1) + "u 0.00 0.00", f + " " + n(x1) + "u " + n(h) + " 0.00",
            f + " " + n(x0) + "u " + n(h) + " 0.00", f + " " + n(x0) + "u 0.00 0.00"};
}

struct TLoad {
    std::unique_ptr<TImportStore> store = std::make_unique<TImportStore>();
    TNc1Environment env;
    TRecordingReporter reporter;
    TProfilesLayoutsParameters layouts;
    TLoad()
    {
        store->ArcPointsDistance = 0.5;
        env.reporter = &reporter;
        env.layouts = &layouts;
    }
    bool Run(const std::vector<std::vector<std::string>>& files)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < files.size(); ++i)
            names.push_back("f" + std::to_string(i + 1) + ".nc1");
        return LoadNc1Files(*store, env, files, names);
    }
    // A part index out of range throws here, whereas Role does not check its indices.
    const TPartContours& Part(int p) const { return store->parts.at(static_cast<size_t>(p)); }
    bool Role(TRole r, int p, int k) const { return store->Role(r)[static_cast<size_t>(p)][static_cast<size_t>(k)]; }
    std::vector<int> With(TRole r, int p) const
    {
        std::vector<int> out;
        for (int k = 0; k < static_cast<int>(Part(p).size()); ++k)
            if (Role(r, p, k))
                out.push_back(k);
        return out;
    }
};

// Averages the points, so uneven spacing pulls the result towards the denser side. A repeated
// closing point is skipped: the closed square (0,0), (2,0), (2,2), (0,2) gives (1,1), not
// (0.8,0.8). The contour must not be empty, as the sums are divided by the count.
inline TTocka Centre(const TContour& c)
{
    double sx = 0, sy = 0;
    const int n = c.Count() > 1 && c.First() == c.Last() ? c.Count() - 1 : c.Count();
    for (int i = 0; i < n; ++i)
        sx += c[i].X, sy += c[i].Y;
    return {sx / n, sy / n};
}

} // namespace nc1test
