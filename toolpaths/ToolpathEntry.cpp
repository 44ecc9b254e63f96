/*
 * Picks the builder for the current part's section and runs it once the layout records, the memory
 * estimate and the shaped-contours setting allow it. CallToolpathCreation withdraws the export
 * permission first and grants it after the builder has returned, so a refusal or an exception
 * leaves it withdrawn. Exceptions from the builder stop here and become a message and an outcome.
 */
#include "toolpaths/ToolpathEntry.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/DebugOutput.h"
#include "platform/MemoryGuard.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "settings/SettingsHints.h"
#include "toolpaths/PipeToolpaths.h"
#include "toolpaths/ProfileIToolpaths.h"
#include "toolpaths/ProfileUToolpaths.h"
#include "toolpaths/RectTubeToolpaths.h"

#include <cstdio>
#include <exception>
#include <limits>

namespace toolpaths {

const char* BuilderKindName(TToolpathBuilderKind kind)
{
    switch (kind) {
    case TToolpathBuilderKind::ProfileI: return "I";
    case TToolpathBuilderKind::ProfileU: return "U";
    case TToolpathBuilderKind::ProfileL: return "L";
    case TToolpathBuilderKind::RectTube: return "Rect.Tube";
    case TToolpathBuilderKind::Pipe: return "Pipe";
    case TToolpathBuilderKind::Count: break;
    }
    return "";
}

// A kind left out of this table would have an empty entry, which CallToolpathCreation reports as
// NoBuilder.
TToolpathBuilders DefaultToolpathBuilders()
{
    TToolpathBuilders builders;
    builders[TToolpathBuilderKind::ProfileI] = CreateToolpathCollection_SHAPED_3D_Profile_I;
    builders[TToolpathBuilderKind::ProfileU] = CreateToolpathCollection_SHAPED_3D_Profile_U;
    builders[TToolpathBuilderKind::ProfileL] = CreateToolpathCollection_SHAPED_3D_Profile_L;
    builders[TToolpathBuilderKind::RectTube] = CreateToolpathCollection_SHAPED_3D_RECT_TUBE;
    builders[TToolpathBuilderKind::Pipe] = CreateToolpathCollection_SHAPED_3D_PIPE;
    return builders;
}

std::string NoBuilderText(TToolpathBuilderKind kind)
{
    return std::string("No tool-path builder is available for \"") + BuilderKindName(kind) + "\" sections.";
}

std::optional<TToolpathBuilderKind> DispatchToolpathBuilder(const TToolpathFrame& frame)
{
    const int cur = frame.FCurPartIndex;
    // The range test comes before the type tests, so even an "I" profile, which needs nothing from
    // the record, gets no builder without one.
    if (cur < 0 || static_cast<size_t>(cur) >= frame.FProfilesLayoutsParameters.size())
        return std::nullopt;
    const simulation3d::TProfileLayoutParameters& record = frame.FProfilesLayoutsParameters[static_cast<size_t>(cur)];
    if (frame.FProfileType == "I")
        return TToolpathBuilderKind::ProfileI;
    // L has no profile type of its own here: it arrives as "U" with the record's conversion flag
    // set.
    if (frame.FProfileType == "U")
        return record.convertedToLProfile ? TToolpathBuilderKind::ProfileL : TToolpathBuilderKind::ProfileU;
    if (frame.FProfileType == "B" && record.tubeType == "Rect.Tube")
        return TToolpathBuilderKind::RectTube;
    if (frame.FProfileType == "B" && record.tubeType == "Pipe")
        return TToolpathBuilderKind::Pipe;
    return std::nullopt;
}

int64_t EstimateExportMemory(const TNestingSession& session)
{
    int64_t s = 0;
    for (const TPartContours& part : session.partsContoursList)
        for (const PContour& c : part)
            if (c)
                s += static_cast<int64_t>(c->Count()) + 500;
    // One contour of 100 points gives s = 600, t = 2 * (120000 + 1200) = 242400 and a result of
    // 323200 bytes.
    const int64_t t = 2 * (s * 100 * 2 + s * 2);
    return t + t / 3;
}

int64_t AllowedExportMemory(int64_t available)
{
    if (available <= 0)
        return 0;
    // Above this limit the multiplication by 5 would overflow, so the result is capped. Below it,
    // 100 available gives 250 allowed.
    if (available > std::numeric_limits<int64_t>::max() / 5)
        return std::numeric_limits<int64_t>::max();
    return available * 5 / 2;
}

TToolpathBuildOutcome CallToolpathCreation(TToolpathFrame& frame, TNestingSession& session,
                                           const TSettingsMirror& mirror, const TSettingsDialogValues& values,
                                           TToolpathEntryServices& services)
{
    // Only a builder that runs to its end lets the export write.
    frame.canSaveGcode = false;
    // Tested before the memory check, so a frame without records returns without any message.
    if (frame.FProfilesLayoutsParameters.empty())
        return TToolpathBuildOutcome::NoRecords;

    const int64_t required = EstimateExportMemory(session);
    const int64_t available = services.availableMemory ? services.availableMemory() : GetAvailableVirtualMemory();
    const int64_t allowed = AllowedExportMemory(available);
    // An estimate equal to the allowance still passes. The message shows whole megabytes rounded
    // down, so both figures can read the same although the build is refused.
    if (required > allowed) {
        char text[200];
        std::snprintf(text, sizeof text, NotEnoughMemoryFormat, static_cast<long long>(required / 1024 / 1024),
                      static_cast<long long>(allowed / 1024 / 1024));
        services.reporter.Show(TMsgKind::Warning, std::string(), text, TMsgButtons::Ok);
        return TToolpathBuildOutcome::NotEnoughMemory;
    }

    // Reached only after the memory check, but before the section is matched, so the view's pan is
    // reset even when no builder follows.
    frame.FLastPanX = 0;
    frame.FLastPanY = 0;
    frame.PostprocessorDLLActive = true;

    TToolpathBuildOutcome outcome = TToolpathBuildOutcome::NoSectionMatch;
    const std::optional<TToolpathBuilderKind> kind = DispatchToolpathBuilder(frame);
    if (kind) {
        if (!mirror.chckShapedContours) {
            services.reporter.Show(TMsgKind::Warning, std::string(), ShapedRequiredText(), TMsgButtons::Ok);
            return TToolpathBuildOutcome::ShapedOff;
        }
        const TToolpathBuilder& builder = services.builders[*kind];
        if (!builder) {
            services.reporter.Show(TMsgKind::Warning, std::string(), NoBuilderText(*kind), TMsgButtons::Ok);
            outcome = TToolpathBuildOutcome::NoBuilder;
        } else {
            try {
                // The reads stand inside the try, so a throw from them ends as Failed just like
                // one from the builder.
                ReadFrameEdits(frame);
                ReadBuilderSettings(frame, mirror, values);
                TToolpathBuildContext context{frame, session, mirror, values, services.view, services.reporter};
                builder(context);
                // A builder can run to its end and still refuse the export: the outcome is then
                // Built with canSaveGcode false, so Built alone does not permit writing.
                frame.canSaveGcode = !context.refuseExport;
                outcome = TToolpathBuildOutcome::Built;
            } catch (const std::exception& e) {
                // The exception's own text goes to the debug output; the user sees the general
                // failure message.
                DebugOutput(std::string("CreateToolpathCollection3D: ") + e.what());
                services.reporter.Message(BuildFailedText);
                outcome = TToolpathBuildOutcome::Failed;
            } catch (...) {
                services.reporter.Message(BuildFailedText);
                outcome = TToolpathBuildOutcome::Failed;
            }
        }
    } else {
        DebugOutput("CallToolpathCreation: no builder for profile type \"" + frame.FProfileType + "\"");
    }

    // Undoes the busy cursor set during the walk over the parts, after a failed build too.
    services.view.SetDefaultCursor();
    services.view.DrawOpenGL();
    return outcome;
}

} // namespace toolpaths
