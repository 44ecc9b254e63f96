// libFuzzer target of the NC1 reader. The input is split into up to three files at the byte
// 0x1e; the first byte chooses the part quantity, the plasma kerf, the piece-mark size, the
// unit, the full perimeter layout and the cut lines; bent plates are confirmed as read. A
// load must end without a crash, leak or hang; a failed load leaves no part and says why; a
// successful one stays within the 2000-part and 201-contour tables, every part's points
// finite, within kMaxCoordinate and no part wider or higher than kMaxPartExtent; a plate of
// a straight outline loads with the area of its own points (ShapeOracle.h).
#include "import/DxfReader.h"
#include "import/ImportDialogs.h"
#include "import/ImportGeometry.h"
#include "import/ImportStore.h"
#include "import/Nc1Reader.h"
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

// Confirms the first tube and pipe dialog of a file as filled and closes every further one
// (a dialog that is shown again after a warning), so that no input loops.
class TConfirmOnce final : public vltp::TImportDialogs {
public:
    bool ChooseDxfUnit(const std::string&, vltp::TUnitChoice&) override { return false; }
    vltp::TPieceMarkAnswer RenamePieceMark(std::string&) override { return vltp::TPieceMarkAnswer::Cancel; }
    bool EditTubePipeParameters(vltp::TTubePipeParameters& v) override
    {
        if (v.fileName == last_)
            return false;
        last_ = v.fileName;
        return true;
    }
    std::string last_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::vector<std::string>> files;
    std::vector<std::string> names;
    size_t start = 0;
    while (files.size() < 3) {
        const size_t end = text.find('\x1e', start);
        files.push_back(vltp::SplitDxfLines(text.substr(start, end == std::string_view::npos ? end : end - start)));
        names.push_back("fuzz" + std::to_string(files.size()) + ".nc1");
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }

    // One store for every run (its 13 role tables are 5 MB): the load clears only the role
    // rows in use (those of the previous run's parts), so a run's set-up follows its input.
    static const auto shared = std::make_unique<vltp::TImportStore>();
    vltp::TImportStore* store = shared.get();
    store->FreeLoadedPartsContours();
    store->ArcPointsDistance = (mode & 0x10) ? 2.0 : 0.5;
    TRecordingReporter reporter;
    vltp::TNc1Environment env;
    env.reporter = &reporter;
    env.enablePartQuantity = (mode & 1) != 0;
    env.cuttingLayer = (mode & 2) != 0;
    env.kerfWidth = 2.0;
    env.cutLayerTool = (mode & 4) ? 1 : 0;
    env.pieceMarkSize = (mode >> 5) & 7;
    env.markerMirror = (mode & 8) != 0;
    env.unit = (mode & 0x80) ? 25.4 : 1.0;
    env.maxPoints = 2'000'000;
    env.torchConversion = (mode & 0x40) != 0;
    env.initialCut = (mode & 0x20) != 0;
    env.shapedContours = (mode & 0x10) != 0;
    env.fullLayout = (mode & 0x08) != 0;
    env.finalCut = (mode & 0x20) != 0;
    env.trimLineDegrees = 30.0;
    env.minWebRadius = (mode & 1) ? 15.0 : 0.0;
    env.tubeContourMode = (mode >> 6) & 1;
    TConfirmOnce dialogs;
    env.dialogs = &dialogs;
    static TProfilesLayoutsParameters layouts;
    layouts.clear();
    env.layouts = &layouts;

    const bool ok = vltp::LoadNc1Files(*store, env, files, names);
    if (!ok && (!store->parts.empty() || store->diagnostics.empty()))
        std::abort(); // a refusal keeps no part and says why
    if (store->parts.size() > static_cast<size_t>(MAX_PARTS) || layouts.size() > store->parts.size())
        std::abort(); // a record belongs to a part
    for (const auto& part : store->parts) {
        if (part.size() > static_cast<size_t>(MAX_CONTOURS))
            std::abort();
        for (const auto& c : part)
            if (!c)
                std::abort(); // no absent contour slot is handed out
        if (!PartWithinBounds(part))
            std::abort();
    }
    // The shape: a plate of a straight outline loads with the area of its own points.
    if (ok && files.size() == 1 && !env.cuttingLayer && !env.torchConversion) {
        const auto ring = shape_oracle::Nc1EligibleOutline(files[0]);
        if (!ring.empty()) {
            if (!shape_oracle::NoPartOfAreaZero(*store) || store->parts.empty() || store->parts[0].empty() ||
                !shape_oracle::AreaMatches(*store->parts[0][0], ring, env.unit, 0.01))
                std::abort(); // the outline loaded as another shape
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
