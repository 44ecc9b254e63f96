#pragma once
// The builder entry: the memory check, the pan reset and the dispatch to the builder of the
// section type, with its messages. The builders themselves are entries of a table
// (TToolpathBuilders) that the builder units fill; an entry without a builder reports that
// none is available. GUI-free: the cursor and the redraw go through TToolpathView, messages
// through the message reporter. GUI thread only.
#include "toolpaths/ToolpathFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class TMessageReporter;
class TNestingSession;
class TSettingsMirror;
struct TSettingsDialogValues;

namespace toolpaths {

inline constexpr const char* NotEnoughMemoryFormat =
    "Not enough memory for export.\r\n\r\nRequired: %lld MB\r\nMaximum allowed: %lld MB";
inline constexpr const char* BuildFailedText = "CreateToolpathCollection3D faild!";

// The view the entry redraws (the simulation frame; tests record the calls).
class TToolpathView {
public:
    virtual ~TToolpathView() = default;
    // The hourglass while a builder runs (the builders call it).
    virtual void SetBusyCursor() {}
    virtual void SetDefaultCursor() = 0;
    virtual void DrawOpenGL() = 0;
};

// What a builder works with. A builder that runs to its end but leaves parts without paths
// it should have sets refuseExport (after telling the user through reporter): the entry then
// reports Built and keeps canSaveGcode False.
struct TToolpathBuildContext {
    TToolpathFrame& frame;
    TNestingSession& session;
    const TSettingsMirror& mirror;
    const TSettingsDialogValues& values;
    TToolpathView& view;
    TMessageReporter& reporter;
    bool refuseExport = false;
};

enum class TToolpathBuilderKind { ProfileI, ProfileU, ProfileL, RectTube, Pipe, Count };
inline constexpr int ToolpathBuilderKindCount = static_cast<int>(TToolpathBuilderKind::Count);
// "I", "U", "L", "Rect.Tube", "Pipe".
const char* BuilderKindName(TToolpathBuilderKind kind);

// A builder discards the previous collection and builds the new one; it may throw.
using TToolpathBuilder = std::function<void(TToolpathBuildContext&)>;

struct TToolpathBuilders {
    std::array<TToolpathBuilder, ToolpathBuilderKindCount> table{};
    TToolpathBuilder& operator[](TToolpathBuilderKind k) { return table[static_cast<size_t>(k)]; }
    const TToolpathBuilder& operator[](TToolpathBuilderKind k) const { return table[static_cast<size_t>(k)]; }
};

// The builders the program has (entries without one stay empty).
TToolpathBuilders DefaultToolpathBuilders();

// The text shown when the dispatch chose a section type whose builder is not available.
std::string NoBuilderText(TToolpathBuilderKind kind);

// The builder of a frame's section type: exact, case-sensitive comparisons; "U" with
// convertedToLProfile gives the L builder. Nothing for another type, for "B" with a tube type
// other than "Rect.Tube" and "Pipe", or when FCurPartIndex names no record.
std::optional<TToolpathBuilderKind> DispatchToolpathBuilder(const TToolpathFrame& frame);

// The bytes a G-code export of the session's parts is estimated to need: S = the sum over
// every present contour list of (points + 500); T = 404 S; T + T div 3.
int64_t EstimateExportMemory(const TNestingSession& session);

// The allowed memory: available x 5 div 2 (64-bit; a negative figure counts as 0, a huge one
// saturates).
int64_t AllowedExportMemory(int64_t available);

// How a call ended.
enum class TToolpathBuildOutcome {
    NoRecords,       // the frame has no profile records: nothing happened
    NotEnoughMemory, // the memory warning; nothing built or redrawn
    ShapedOff,       // the "Shaped" warning; nothing built or redrawn, cursor untouched
    NoSectionMatch,  // no builder for the type; nothing built, redrawn
    NoBuilder,       // the type's builder is not available; message, redrawn
    Failed,          // the builder threw: the failure message, the partial collection kept, redrawn
    Built,           // the builder ran to its end, redrawn
};

struct TToolpathEntryServices {
    TMessageReporter& reporter;
    TToolpathView& view;
    const TToolpathBuilders& builders;
    // Free address space of the process in bytes (GetAvailableVirtualMemory when empty).
    std::function<int64_t()> availableMemory;
};

// CallToolpathCreation: rebuilds frame.FToolpathsCollection for the current layout and
// redraws. canSaveGcode ends True only when a builder ran to its end and did not refuse the
// export. Does not throw.
TToolpathBuildOutcome CallToolpathCreation(TToolpathFrame& frame, TNestingSession& session,
                                           const TSettingsMirror& mirror, const TSettingsDialogValues& values,
                                           TToolpathEntryServices& services);

} // namespace toolpaths
