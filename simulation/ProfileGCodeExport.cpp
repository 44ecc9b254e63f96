#include "simulation/ProfileGCodeExport.h"

#include "model/NestingSession.h"
#include "model/RotarySections.h"
#include "platform/GeneralNumber.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"
#include "platform/SafeFileName.h"
#include "settings/SettingsDialogValues.h"
#include "settings/SettingsStore.h"
#include "simulation/PostprocessorHandoff.h"
#include "simulation/TubePipeExportList.h"
#include "toolpaths/ToolpathEntry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

namespace simulation {

std::string MarkingPathsNote(const TGCodeArray& list)
{
    size_t marks = 0;
    for (const TGCodeToolpathArray& part : list)
        for (const TGCodeToolpathType& path : part)
            if (!path.Points.empty() && CuttingProcessTypeOf(path.toolpathExactType) == 1)
                ++marks;
    if (marks == 0)
        return std::string();
    return "\r\n\r\n" + std::to_string(marks) + MarkingPathsNoteText;
}

namespace {

namespace fs = std::filesystem;
using K = TToolpathOrderSHAPED;

bool IsHoleBO(K k) { return k == K::toBO_U || k == K::toBO_V || k == K::toBO_O; }

bool IsFlangeEnd(K k) { return k == K::toInitial_U || k == K::toInitial_O || k == K::toFinal_U || k == K::toFinal_O; }

bool IsFlangeFace(const std::string& section)
{
    return section == "U" || section == "u" || section == "O" || section == "o";
}

std::string Formatted(const char* format, const std::string& value)
{
    const int n = std::snprintf(nullptr, 0, format, value.c_str());
    std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
    std::snprintf(out.data(), out.size() + 1, format, value.c_str());
    return out;
}

void ReleasePoints(TGCodeArray& list)
{
    for (TGCodeToolpathArray& part : list)
        for (TGCodeToolpathType& path : part)
            TGCodePointInfoArray().swap(path.Points);
}

const simulation3d::TProfileLayoutParameters* CurrentRecord(const TSimulationFrameCore& frame)
{
    return frame.FCurPartIndex >= 0 && static_cast<size_t>(frame.FCurPartIndex) < frame.FProfilesLayoutsParameters.size()
               ? &frame.FProfilesLayoutsParameters[static_cast<size_t>(frame.FCurPartIndex)]
               : nullptr;
}

// The file name, its folder, the checks before the plug-in writes, the hand-off and its
// message; the outcome goes to result. Throws only what the steps before the hand-off throw.
void WriteThroughHandOff(TSimulationFrameCore& frame, TGCodeExportServices& services, TGCodeExportResult& result)
{
    const TSettingsDialogValues& v = services.values;
    TMessageReporter& reporter = services.reporter;
    const auto warn = [&](const std::string& message) {
        reporter.Show(TMsgKind::Warning, std::string(), GCodeErrorPrefix + message, TMsgButtons::Ok);
    };
    const simulation3d::TProfileLayoutParameters* current = CurrentRecord(frame);
    std::string folder;
    // The layout's piece marks after the profile code: programs of different jobs on one
    // profile get names of their own.
    std::string code = current ? current->profileCode : std::string();
    if (const std::string tube = LayoutTubeSectionNamePart(frame.session); !tube.empty())
        code = tube;
    const std::string marks = LayoutPieceMarksNamePart(frame.session);
    if (!marks.empty())
        code += (code.empty() ? "" : "-") + marks;
    result.fileName = ProfileGCodeFileName(v.simDefaultDirectory, v.simFileName, code, v.simFileExtensionText, folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        reporter.Message(InvalidDirectoryText);
        result.outcome = TGCodeExportOutcome::InvalidFolder;
    } else if (!PathStaysInFolder(folder, result.fileName)
               || fs::is_symlink(fs::symlink_status(result.fileName, ec))) {
        // The plug-in opens the name as it stands: a link there could lead it anywhere.
        warn(Formatted(GCodeNameLeavesFolderFormat, result.fileName));
        result.outcome = TGCodeExportOutcome::Failed;
    } else if (fs::exists(fs::symlink_status(result.fileName, ec))
               && reporter.Show(TMsgKind::Question, std::string(),
                                Formatted(ReplaceGCodeFileFormat, result.fileName), TMsgButtons::YesNo)
                      != TMsgResult::Yes) {
        result.outcome = TGCodeExportOutcome::NotReplaced;
    } else {
        try {
            if (!services.handOff)
                throw std::runtime_error("No post-processor hand-off is set up.");
            services.handOff(frame, frame.gCodeExportArray, result.fileName);
            result.outcome = TGCodeExportOutcome::Saved;
        } catch (const std::exception& e) {
            warn(e.what());
            result.outcome = TGCodeExportOutcome::Failed;
        }
        if (result.outcome == TGCodeExportOutcome::Saved)
            reporter.Show(TMsgKind::Information, std::string(),
                          GCodeSavedText + result.fileName + MarkingPathsNote(frame.gCodeExportArray),
                          TMsgButtons::Ok);
    }
}

// The frame of the plug-in exports: refused without a default folder; the list built by
// makeList (its error a warning, outcome ListFailed), nothing more when the frame cannot save
// (NotBuilt), else prepared by prepare and written through the hand-off. A throw becomes a
// warning and Failed. Whatever happened, the list's points are released, the cursor is back,
// the save mode restored and the start button enabled; with redraw the view is drawn again.
template <class MakeList, class Prepare>
TGCodeExportResult ExportThroughPlugin(TSimulationFrameCore& frame, TGCodeExportServices& services,
                                       const MakeList& makeList, const Prepare& prepare, bool redraw)
{
    const TSettingsDialogValues& v = services.values;
    TMessageReporter& reporter = services.reporter;
    TGCodeExportResult result;
    if (TrimControl(v.simDefaultDirectory).empty()) {
        reporter.Show(TMsgKind::Warning, std::string(), NoDefaultDirectoryText, TMsgButtons::Ok);
        return result;
    }

    const bool exportMode = frame.gCodeSaveMode;
    const auto warn = [&](const std::string& message) {
        reporter.Show(TMsgKind::Warning, std::string(), GCodeErrorPrefix + message, TMsgButtons::Ok);
    };
    try {
        const TExportListResult list = makeList();
        if (!list.ok) {
            warn(list.error);
            result.outcome = TGCodeExportOutcome::ListFailed;
        } else if (!frame.canSaveGcode) {
            result.outcome = TGCodeExportOutcome::NotBuilt;
        } else {
            prepare();
            WriteThroughHandOff(frame, services, result);
        }
    } catch (const std::exception& e) {
        warn(e.what());
        result.outcome = TGCodeExportOutcome::Failed;
    } catch (...) {
        warn("unknown failure");
        result.outcome = TGCodeExportOutcome::Failed;
    }

    ReleasePoints(frame.gCodeExportArray);
    frame.busyCursor = false;
    services.view.SetDefaultCursor();
    frame.gCodeSaveMode = exportMode;
    if (redraw)
        services.view.DrawOpenGL();
    frame.btnStartSimulationEnabled = true;
    return result;
}

} // namespace

std::string RemoveSpaces(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text)
        if (ch != ' ')
            out.push_back(ch);
    return out;
}

double MeasureHoleDiameter(const TGCodeToolpathType& path)
{
    if (!IsHoleBO(path.toolpathExactType) || path.Points.empty())
        return 0.0;
    double lo = path.Points.front().currTorchX, hi = lo;
    for (const TGCodePointInfo& p : path.Points) {
        lo = std::min(lo, p.currTorchX);
        hi = std::max(hi, p.currTorchX);
    }
    // The default rounding mode rounds halves to the even neighbour.
    return std::nearbyint(std::fabs(hi - lo));
}

void ExtendFlangeEdgeY(TGCodePointInfo& point, double trim, double halfWidth)
{
    point.currTorchY = point.currTorchY >= 0.0 ? halfWidth + trim : -(halfWidth + trim);
}

void PrepareProfileListForPlugin(TGCodeArray& list,
                                 const std::function<const simulation3d::TProfileLayoutParameters*(int)>& recordOfPart,
                                 double trim, double halfWidth)
{
    for (size_t i = 0; i < list.size(); ++i) {
        TGCodeToolpathArray& paths = list[i];
        const simulation3d::TProfileLayoutParameters* record = recordOfPart ? recordOfPart(static_cast<int>(i)) : nullptr;
        const int last = static_cast<int>(paths.size()) - 1;
        if (record && record->profileType == "I")
            SortGCodeProfileToolpaths_I(paths, last, static_cast<int>(i));
        else if (record && record->profileType == "U")
            SortGCodeProfileToolpaths_U(paths, last, static_cast<int>(i));
        for (TGCodeToolpathType& path : paths) {
            if (path.Points.empty())
                continue;
            path.holeDiameter = IsHoleBO(path.toolpathExactType) ? MeasureHoleDiameter(path) : 0.0;
            if (IsFlangeFace(path.currSection) && IsFlangeEnd(path.toolpathExactType)) {
                ExtendFlangeEdgeY(path.Points.front(), trim, halfWidth);
                ExtendFlangeEdgeY(path.Points.back(), trim, halfWidth);
            }
        }
    }
}

std::string LayoutPieceMarksNamePart(const TNestingSession* s)
{
    if (!s)
        return std::string();
    std::vector<std::string> marks;
    for (const int32_t p : s->nestingOrderIndex) {
        if (p < 0 || static_cast<size_t>(p) >= s->profilesLayoutsParameters.size()
            || !s->profilesLayoutsParameters[static_cast<size_t>(p)]
            || (static_cast<size_t>(p) < s->deletedPatternIndex.size()
                && s->deletedPatternIndex[static_cast<size_t>(p)] != -1))
            continue;
        const TProfileLayoutParameters& record = *s->profilesLayoutsParameters[static_cast<size_t>(p)];
        const std::string mark = RemoveSpaces(TrimControl(record.profilePieceMarkCode));
        if (!mark.empty() && std::find(marks.begin(), marks.end(), mark) == marks.end())
            marks.push_back(mark);
    }
    std::string joined;
    for (const std::string& m : marks)
        joined += (joined.empty() ? "" : "-") + m;
    constexpr size_t kLongest = 48;
    if (joined.size() > kLongest)
        joined = marks.front() + "-" + marks.back() + "-" + std::to_string(marks.size()) + "marks";
    return joined;
}

std::string LayoutTubeSectionNamePart(const TNestingSession* s)
{
    const TDesignerPart* d = s ? JobDesignerPart(*s) : nullptr;
    if (!d)
        return std::string();
    const auto n = [](double v) { return GeneralNumber(v); };
    if (d->kind == TDesignerKind::Pipe)
        return "PIPE-D" + n(d->width) + "x" + n(d->thickness) + "-L" + n(d->length);
    return "RECT.TUBE-" + n(d->width) + "x" + n(d->height) + "x" + n(d->thickness) + "-L" + n(d->length);
}

std::string ProfileGCodeFileName(const std::string& folderText, const std::string& prefixText,
                                 const std::string& profileCode, const std::string& extensionText,
                                 std::string& folder)
{
    folder = ExpandUserPath(TrimControl(folderText));
    if (folder.empty())
        return std::string();
    if (folder.back() != '/')
        folder += '/';
    const std::string prefix(TrimControl(prefixText));
    const std::string code = RemoveSpaces(TrimControl(profileCode));
    const std::string ext(TrimControl(extensionText));
    std::string name;
    if (!prefix.empty())
        name += CleanNamePart(prefix);
    if (!code.empty())
        name += CleanNamePart(code);
    if (name.empty())
        name = "_";
    if (!ext.empty())
        name += "." + CleanNamePart(ext);
    return folder + name;
}

void PrepareTubePipeListForPlugin(TGCodeArray& list, const std::string& currentTubeType)
{
    const bool pipe = currentTubeType == "Pipe";
    for (TGCodeToolpathArray& paths : list) {
        if (pipe)
            SortGCodeToolpathsByX(paths, false);
        for (TGCodeToolpathType& path : paths) {
            if (path.Points.empty())
                continue;
            path.profileType = "B";
            path.holeDiameter = MeasureHoleDiameter(path);
        }
    }
}

THoleCutDirections HoleCutDirectionsOf(const TSettingsDialogValues& v)
{
    THoleCutDirections d;
    d.U_I = v.FChangeHolesCutDirection_U_I;
    d.V_I = v.FChangeHolesCutDirection_V_I;
    d.O_I = v.FChangeHolesCutDirection_O_I;
    d.U_U = v.FChangeHolesCutDirection_U_U;
    d.V_U = v.FChangeHolesCutDirection_V_U;
    d.O_U = v.FChangeHolesCutDirection_O_U;
    return d;
}

TGCodeExportResult SavePostProcessor_I_U_Profiles(TSimulationFrameCore& frame, TGCodeExportServices& services)
{
    const TSettingsDialogValues& v = services.values;
    return ExportThroughPlugin(
        frame, services, [&] { return frame.CreateGCodeExportListProfiles_I_U(HoleCutDirectionsOf(v)); },
        [&] {
            services.view.SetBusyCursor();
            PrepareProfileListForPlugin(
                frame.gCodeExportArray, [&frame](int part) { return frame.RecordAtPosition(part); },
                v.FTrimOnFlangeEdgeFactor, frame.FProfileWidth / 2.0);
            services.view.SetDefaultCursor();
        },
        true);
}

TGCodeExportResult SavePostProcessor_RectTube_Pipe(TSimulationFrameCore& frame, TGCodeExportServices& services)
{
    return ExportThroughPlugin(
        frame, services, [&] { return frame.CreateGCodeExportList_Pipe_RectTube(); },
        [&] {
            // The hourglass stays up to the end of the export.
            frame.busyCursor = true;
            services.view.SetBusyCursor();
            const simulation3d::TProfileLayoutParameters* current = CurrentRecord(frame);
            PrepareTubePipeListForPlugin(frame.gCodeExportArray, current ? current->tubeType : std::string());
        },
        false);
}

} // namespace simulation
