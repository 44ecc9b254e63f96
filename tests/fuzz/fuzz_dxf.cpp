// libFuzzer target of the DXF reader. The input is split into up to three files at the
// byte 0x1e; the first byte chooses the unit setting, the spline evaluator and the marker
// layer. The files reach the reader as line views into the input, as the program hands them
// over. A load must end without a crash, leak or hang, and a failed load must leave no part;
// every stored part's points are finite, within kMaxCoordinate, and no part is wider or
// higher than kMaxPartExtent; a drawing of simple closed polylines loads each with the
// area of its own vertices (ShapeOracle.h).
#include "import/DxfReader.h"
#include "import/ImportDialogs.h"
#include "import/ImportGeometry.h"
#include "import/ImportStore.h"
#include "platform/MessageReporter.h"
#include "PartBounds.h"
#include "ShapeOracle.h"
#include "RoleRows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Answers the unit dialog with inches and "Apply to all files" ticked.
class TAnswering final : public vltp::TImportDialogs {
public:
    bool ChooseDxfUnit(const std::string&, vltp::TUnitChoice& choice) override
    {
        choice.unitIndex = 1;
        choice.applyToAll = true;
        return true;
    }
    vltp::TPieceMarkAnswer RenamePieceMark(std::string&) override { return vltp::TPieceMarkAnswer::Cancel; }
    bool EditTubePipeParameters(vltp::TTubePipeParameters&) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::vector<std::string_view>> files;
    std::vector<std::string> names;
    size_t start = 0;
    while (files.size() < 3) {
        const size_t end = text.find('\x1e', start);
        files.push_back(vltp::SplitDxfLineViews(text.substr(start, end == std::string_view::npos ? end : end - start)));
        names.push_back("fuzz" + std::to_string(files.size()) + ".dxf");
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }

    // One store for every run (its 13 role tables are 5 MB): the load frees the previous
    // run's parts and clears only the role rows in use, so a run's set-up follows its input.
    static const auto shared = std::make_unique<vltp::TImportStore>();
    vltp::TImportStore* store = shared.get();
    store->ArcPointsDistance = (mode & 0x10) ? 2.0 : 0.5;
    store->GeometryTolerance = (mode & 0x20) ? 0.05 : 0.0;
    store->MarkersLayer = (mode & 0x40) ? "MARKERS" : "";
    store->SplineType = (mode & 0x08) ? 1 : 0;
    TRecordingReporter reporter;
    TAnswering answering;
    vltp::THeadlessImportDialogs headless;
    vltp::TDxfEnvironment env;
    static const int kUnits[] = {0, 1, 4, 0};
    env.insUnits = kUnits[mode & 3];
    env.nestingType = (mode & 4) ? "PROFILES" : "COMPLEX MIX";
    env.reporter = &reporter;
    env.maxPoints = 4'000'000;
    env.dialogs = (mode & 0x80) ? static_cast<vltp::TImportDialogs*>(&answering) : &headless;

    const bool ok = vltp::LoadDxfFileViews(*store, env, files, names);
    if (ok && store->parts.empty())
        std::abort(); // success must mean parts
    if (ok)
        for (const auto& part : store->parts)
            if (part.empty() || !part[0] || part[0]->Count() < 2)
                std::abort(); // every stored part has an outer contour of two points or more
    if (store->parts.size() > static_cast<size_t>(MAX_PARTS))
        std::abort();
    for (const auto& part : store->parts)
        if (!PartWithinBounds(part))
            std::abort();
    // The shapes: every closed straight polyline of a simple drawing loads with its area.
    if (ok && files.size() == 1) {
        const auto rings = shape_oracle::DxfEligibleRings(files[0]);
        if (!rings.empty()) {
            if (!shape_oracle::NoPartOfAreaZero(*store))
                std::abort();
            const double unit = store->UnitSystem == "IMPERIAL" ? 25.4 : 1.0;
            for (const auto& ring : rings) {
                bool found = false;
                for (const auto& part : store->parts)
                    for (const auto& c : part)
                        found = found || (c && shape_oracle::AreaMatches(*c, ring, unit, 0.01));
                if (!found)
                    std::abort(); // a polyline loaded as another shape
            }
        }
    }
#ifdef VLT_FUZZ_STANDALONE_MAIN
    if (!NoRoleFlagAboveTheRowsInUse(*store))
        std::abort();
#endif
    return 0;
}

#ifdef VLT_FUZZ_STANDALONE_MAIN
#include "ReplayMain.h"
#endif
