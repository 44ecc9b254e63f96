/*
 * Runs the DXF export of the nested layout, from the command to the written file.
 * RunDxfExportCommand refuses while a worker runs or the shaped contour settings rule the export
 * out, then stops the timers and prepares the layout. A profile job with the custom name format
 * goes to CustomNameExport, which builds the name from the settings; other jobs go through the
 * save dialog and CallWriter. Both ways give the writer a TRecordingHost, so the parts it takes
 * out reach the caller in savedParts. CurrFunction reads "Processing items" meanwhile, and
 * EndWithSelect sets it back on either way.
 */
#include "export/DxfExportCommand.h"
#include "model/BarInForce.h"
#include "export/SawJobFiles.h"

#include "export/DxfLayoutCommon.h"
#include "platform/ExportFile.h"
#include "geometry/Overlap.h"
#include "model/RotarySections.h"
#include "model/SettingsMirror.h"
#include "parts/IdenticalParts.h"
#include "parts/PartPlacement.h"
#include "platform/MessageReporter.h"
#include "platform/NumberedFileNames.h"
#include "platform/PlainText.h"
#include "platform/SafeFileName.h"
#include "platform/VltThread.h"
#include "settings/SettingsHints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

using namespace dxfexport;

namespace {

namespace fs = std::filesystem;

constexpr const char* kInProgress = "Nesting is still in progress, wait until is finished or restart the program";
constexpr const char* kShapedDone = "Toolpath contours are already created and saved, reload parts and do nesting again.";
constexpr const char* kOverlapped = "Some parts might be overlapped.";
constexpr const char* kSilentCaption = "DXF (silent) export";
constexpr const char* kBadEnumeration = "The last created dxf file name contain non valid enumeration.";
// Shown by CustomNameExport for an empty folder setting, for a target outside that folder and for
// a writer exception other than EDxfGeometryError.
constexpr const char* kCustomFailed = "dxf file cannot be created. Please check default folder path in settings.";
constexpr const char* kWriteFailed = "dxf file cannot be created.";
constexpr const char* kGeometryRefused =
    "dxf file cannot be created: these parts have a coordinate that is not a number or a contour of fewer than "
    "two points. Nothing was written.";
// Chosen names lose a trailing ".dxf" this many times.
constexpr int kExtensionStrips = 6;
constexpr int kYes = 0; // item 0 "Yes" of the file name switches

// The comparison ignores ASCII case; a nesting type other than "PROFILES" is handled as a sheet
// job throughout.
bool IsProfiles(const TNestingSession& s) { return UpperAscii(s.NESTING_TYPE) == "PROFILES"; }

// A thread slot may be null and then counts as not running.
bool AnyWorkerRunning(const TNestingSession& s)
{
    for (const TVltThread* t : {s.BMDThread1, s.BMDThread2, s.BMDThread3})
        if (t && t->Running())
            return true;
    return false;
}

// Without a reporter nothing is shown and the default answer of the buttons is returned, so
// MayWrite still gets an answer when there is no window.
TMsgResult Show(const TNestingSession& s, TMsgKind kind, const std::string& caption, const std::string& text,
                TMsgButtons buttons = TMsgButtons::Ok)
{
    return s.reporter ? s.reporter->Show(kind, caption, text, buttons) : TMessageReporter::DefaultAnswer(buttons);
}

// Value rounded to decimals places, halves to the even neighbour.
double RoundHalfEven(double value, int decimals)
{
    // 0.125 to two decimals becomes 12.5, then 12, then 0.12. nearbyint follows the floating point
    // rounding mode, which is half to even unless someone changes it.
    const double f = std::pow(10.0, decimals);
    return std::nearbyint(value * f) / f;
}

// A whole number of millimetres as text ("0" for a value that is not finite or too large).
std::string WholeNumber(double value)
{
    // 2.5 gives "2" and 3.5 gives "4". The limit of 1e15 below keeps the cast within the range of
    // long long, where a larger value would be undefined behaviour.
    const double r = std::nearbyint(value);
    if (!std::isfinite(r) || std::fabs(r) > 1e15)
        return "0";
    return std::to_string(static_cast<long long>(r));
}

// Asks whether an existing file may be replaced (its name on a line of its own between the
// two lines of the question, as the G-code export asks); true when it does not exist or the
// user agrees.
bool MayWrite(const TNestingSession& s, const std::string& path)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as an
    // existing file and leads to the question.
    if (!fs::exists(fs::symlink_status(path, ec)))
        return true;
    return Show(s, TMsgKind::Question, "DXF export",
                "The file\r\n" + path + "\r\nalready exists. Do you want to replace it?", TMsgButtons::YesNo) ==
           TMsgResult::Yes;
}

// Records the parts a writer takes out, passing everything on to the window's host.
class TRecordingHost final : public TDxfWriteHost {
public:
    // inner may be null, as in CustomNameExport; the calls are then only recorded or dropped. It
    // is not owned and must stay alive as long as the writer uses this host.
    explicit TRecordingHost(TDxfWriteHost* inner) : inner_(inner) {}
    void ProgressStep(int item) override
    {
        if (inner_)
            inner_->ProgressStep(item);
    }
    void PartTakenOut(int p) override
    {
        // Recorded before passing on, so the list holds the part whatever the inner host does. It
        // keeps the order of the calls and does not filter repeats; DeletePartsNoClick skips
        // those.
        taken.push_back(p);
        if (inner_)
            inner_->PartTakenOut(p);
    }
    void ProgressCaption(const std::string& caption) override
    {
        if (inner_)
            inner_->ProgressCaption(caption);
    }
    void ProgressBarStep() override
    {
        if (inner_)
            inner_->ProgressBarStep();
    }
    std::vector<int> taken;

private:
    TDxfWriteHost* inner_;
};

// Runs the writer of the layout kind; arcs selects the R12 form.
bool CallWriter(TNestingSession& s, const std::string& target, TDxfWriteHost* host, bool arcs,
                const TProfileLayoutSteps& steps)
{
    // The R12 form is tested first and therefore serves sheet and profile jobs alike; steps is
    // used by the two profile writers only.
    if (arcs)
        return WriteLayoutDXFR12(s, target, host);
    if (!IsProfiles(s))
        return WriteSheetLayoutDXF(s, target, host);
    if (JobHoldsDesignerPart(s))
        return WriteProfilesLayoutDXFTubes(s, target, host, steps);
    return WriteProfilesLayoutDXF(s, target, host, steps);
}

void EndWithSelect(TNestingSession& s)
{
    s.CurrFunction = "Select";
    // Also drops the index that the overlap check of RunDxfExportCommand may have left on a part.
    s.CurrIndex = -1;
}

// Exports a profile job without a save dialog: name from the settings, optional numbering, folder
// check, replace question, writer, then the parts are put back. settingsMirror must not be null
// here; the caller has tested it.
TDxfExportResult CustomNameExport(TNestingSession& s, TDxfExportUi& ui)
{
    const TSettingsMirror& m = *s.settingsMirror;
    TDxfExportResult result;
    const std::string folder(TrimSpaces(m.edDefaultDXFSaveFolder));
    std::string name = CustomDxfFileName(s);
    if (name.empty()) {
        Show(s, TMsgKind::Warning, kSilentCaption, DxfEmptyNameText());
        EndWithSelect(s);
        result.outcome = TDxfExportOutcome::Refused;
        return result;
    }
    if (m.rgEnumeration == kYes) {
        std::error_code ec;
        // The folder is created before the numbering, which is given that folder to work with. The
        // error code overload does not throw on a failed creation, so the run carries on to the
        // checks below.
        if (!folder.empty())
            fs::create_directories(folder, ec);
        name = NumberedFileName(folder, name, ".dxf", s.reporter, kBadEnumeration);
    }
    const fs::path target = fs::path(folder) / (name + ".dxf");
    result.fileName = target.string();
    // With an empty folder the target would be a relative path and land in the current directory,
    // so it is refused just like a target outside the folder.
    if (folder.empty() || !PathStaysInFolder(folder, target)) {
        Show(s, TMsgKind::Information, std::string(), kCustomFailed);
        result.outcome = TDxfExportOutcome::Failed;
    } else if (!MayWrite(s, result.fileName)) {
        result.outcome = TDxfExportOutcome::Cancelled;
    } else {
        TRecordingHost host(nullptr);
        try {
            // The writer is chosen here and not through CallWriter, so the R12 choice in
            // RadioGroupDXFExport has no effect on this way.
            const bool written = JobHoldsDesignerPart(s)
                                     ? WriteProfilesLayoutDXFTubes(s, result.fileName, &host, ui.ProfileSteps())
                                     : WriteProfilesLayoutDXF(s, result.fileName, &host, ui.ProfileSteps());
            result.outcome = written ? TDxfExportOutcome::Written : TDxfExportOutcome::NothingWritten;
            if (!written)
                Show(s, TMsgKind::Information, std::string(), kDxfNothingToWrite);
        } catch (const EDxfGeometryError& e) {
            Show(s, TMsgKind::Error, std::string(), DxfGeometryErrorText(s, e));
            result.outcome = TDxfExportOutcome::Failed;
        } catch (const std::exception&) {
            Show(s, TMsgKind::Information, std::string(), kCustomFailed);
            result.outcome = TDxfExportOutcome::Failed;
        }
        // Read after the try block, so parts taken out before an exception are listed too and can
        // be put back below.
        result.savedParts = host.taken;
    }
    EndWithSelect(s);
    ui.PartsRestored(DeletePartsNoClick(s, result.savedParts));
    return result;
}

} // namespace

// For a profile job the name holds the used length, the bar code and, where the layout names it,
// the flange thickness: 5840.4 with a scrap distance of 10 gives 5850.4 and so "5850". Empty
// pieces are left out together with their label. A sheet job gets the local time down to the
// second instead.
std::string ProposedDxfFileName(const TNestingSession& s, std::time_t now)
{
    const TSettingsMirror* m = s.settingsMirror;
    if (IsProfiles(s)) {
        const double used = s.krajnjaTockaDesnoNESTING_X + (m ? m->edFinalScrapDistance : 0.0);
        const TBar bar = BarInForce(s);
        const std::string code = bar.code;
        const std::string tf = LayoutNamesFlangeThickness(s) ? bar.flangeThickness : std::string();
        std::string name = "Veltrop " + WholeNumber(used);
        if (!code.empty())
            name += " " + code;
        if (!tf.empty())
            name += " TF=" + tf;
        return CleanNamePart(name);
    }
    std::tm t{};
    // localtime_r fills the caller's own struct, so no static buffer is shared with other threads.
    // tm_mon counts from 0 and tm_year from 1900, hence the additions below.
    localtime_r(&now, &t);
    char buf[64];
    std::snprintf(buf, sizeof buf, "Veltrop %02d-%02d-%04d_%02d_%02d_%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

// "plate.dxf" and "plate.dxf.dxf" both become "plate.dxf", or "plate-kerf.dxf" once tool paths are
// added. Blanks are trimmed after each strip, so "plate.dxf .dxf" loses both endings. The result
// can thus differ from the name the user confirmed in the dialog, which RunDxfExportCommand checks
// for.
std::string DxfTargetFromChosenName(const std::string& chosen, bool toolPathsAdded)
{
    std::string name(TrimSpaces(chosen));
    for (int i = 0; i < kExtensionStrips; ++i)
        name = std::string(TrimSpaces(StripNameExtension(name, ".dxf")));
    return name + (toolPathsAdded ? "-kerf.dxf" : ".dxf");
}

// False, with out left untouched, when the job has no designer part. A kind other than Pipe is
// named "RECT.TUBE"; the layout value is rounded to three decimals for a pipe and to two
// otherwise.
bool TubeLayoutNamePieces(const TNestingSession& s, TTubeNamePieces& out)
{
    auto fill = [&](const char* code, double t, double r, double l, double w, double h, double lrv, int decimals) {
        out.code = code;
        out.T = DxfNumber(t);
        out.R = DxfNumber(r);
        out.L = DxfNumber(l);
        out.W = DxfNumber(w);
        out.H = DxfNumber(h);
        out.LRV = DxfNumber(RoundHalfEven(lrv, decimals));
        return true;
    };
    const TDesignerPart* d = JobDesignerPart(s);
    if (!d)
        return false;
    const bool pipe = d->kind == TDesignerKind::Pipe;
    return fill(pipe ? "PIPE" : "RECT.TUBE", d->thickness, d->radius, d->length, d->width, d->height, d->layoutValue,
                pipe ? 3 : 2);
}

// Joins the pieces switched on in the settings, each behind its letter, in a fixed order. Returns
// an empty text when there are no settings or no piece yields text; CustomNameExport then refuses
// the export.
std::string CustomDxfFileName(const TNestingSession& s)
{
    const TSettingsMirror* m = s.settingsMirror;
    if (!m)
        return std::string();
    const TBar bar = BarInForce(s);
    std::string code = bar.code;
    const std::string tf = bar.flangeThickness;
    std::string L, W, H, R, T, LRV;
    const TDesignerKind kind = JobDesignerKind(s);
    const bool designer = kind != TDesignerKind::None;
    if (!designer) {
        // The layout's own piece: a record of a part deleted since names nothing on the bar.
        if (const TProfileLayoutParameters* p = FirstLiveProfileRecord(s)) {
            L = DxfNumber(p->profileLength);
            W = DxfNumber(p->profileWidth);
            H = DxfNumber(p->profileHeight);
            R = DxfNumber(p->webRadius);
        }
    } else {
        TTubeNamePieces t;
        if (TubeLayoutNamePieces(s, t)) {
            // A designer part replaces the code of the bar in force; should the pieces not be
            // available, the bar's code stays.
            code = t.code;
            T = t.T;
            R = t.R;
            L = t.L;
            W = t.W;
            H = t.H;
            LRV = t.LRV;
        }
    }
    std::string name;
    if (m->rgProfileCode == kYes)
        name += code + " ";
    if (m->rgProfileLength == kYes)
        name += "L" + L + " ";
    if (m->rgProfileWidth == kYes) {
        name += "W" + W + " ";
        // For a pipe the width is written twice, as W and as D, both under the one width switch.
        if (kind == TDesignerKind::Pipe)
            name += "D" + W + " ";
    }
    if (m->rgProfileHeight == kYes)
        name += "H" + H + " ";
    if (m->rgProfileRadius == kYes)
        name += "R" + R + " ";
    if (designer && m->rgProfileLayoutRadiusValue == kYes)
        name += "LRV" + LRV;
    // The thickness of a designer part comes from the part itself, that of other profiles from the
    // flange thickness of the bar.
    if (m->rgProfileThickness == kYes)
        name += "T" + (designer ? T : tf) + " ";
    const std::string trimmed(TrimSpaces(name));
    // Trimming comes before the test because a switched on but empty code leaves a single blank,
    // which must count as no name.
    return trimmed.empty() ? std::string() : CleanNamePart(trimmed);
}

std::string DxfGeometryErrorText(const TNestingSession& s, const EDxfGeometryError& e)
{
    std::string text = kGeometryRefused;
    for (const int p : e.Parts()) {
        // The sign is tested before the cast, since a negative index would turn into a huge
        // size_t. A part without a list entry is named by its number counted from 1, so index 2
        // reads "part 3".
        const bool listed = p >= 0 && static_cast<size_t>(p) < s.cbxPartsList.size() &&
                            !TrimSpaces(s.cbxPartsList[static_cast<size_t>(p)]).empty();
        text += "\n" + (listed ? std::string(TrimSpaces(s.cbxPartsList[static_cast<size_t>(p)]))
                               : "part " + std::to_string(p + 1));
    }
    if (e.SheetOutline())
        text += "\nthe irregular sheet outline";
    return text;
}

// Puts parts back into the job: those in the cutting order that have a file name and belong to the
// current table, then savedParts. Returns only the parts whose state really changed, each once, in
// that order; the caller passes them to the window.
std::vector<int> DeletePartsNoClick(TNestingSession& s, const std::vector<int>& savedParts)
{
    std::vector<int> candidates;
    for (const int p : s.cuttOrderIndex)
        if (ValidPartIndex(p) && !s.partsContoursListDXFParams[static_cast<size_t>(p)].FileName.empty() &&
            s.partsContoursListDXFParams[static_cast<size_t>(p)].tableID == s.currTableID)
            candidates.push_back(p);
    candidates.insert(candidates.end(), savedParts.begin(), savedParts.end());
    std::vector<int> restored;
    for (const int p : candidates) {
        if (!ValidPartIndex(p) || static_cast<size_t>(p) >= s.deletedPatternIndex.size())
            continue;
        if (std::find(restored.begin(), restored.end(), p) != restored.end())
            continue;
        // A part already back (shown again while the question was up) is not counted twice.
        if (s.deletedPatternIndex[static_cast<size_t>(p)] == -1)
            continue;
        // -1 marks a part that is not deleted. Setting it here also makes a later repeat of the
        // same index drop out.
        s.deletedPatternIndex[static_cast<size_t>(p)] = -1;
        s.nestedItems[static_cast<size_t>(p)] = true;
        restored.push_back(p);
    }
    // Lowered by the parts really put back, not by the candidates: 5 items with 2 restored leave
    // 3. The count is held at 0 when more come back than it held.
    s.itemsNestingCount = std::max(0, s.itemsNestingCount - static_cast<int>(restored.size()));
    return restored;
}

// The refusals come before the timers stop and CurrFunction changes, so a refused command leaves
// both as they were; only the repaint counter and repaint timer are touched earlier. With no parts
// loaded the result keeps its default outcome.
TDxfExportResult RunDxfExportCommand(TNestingSession& s, TDxfExportUi& ui, std::time_t now)
{
    TDxfExportResult result;
    s.lastRepaintCounter = 0;
    ui.StopRepaintTimer();
    if (s.AllLoadedPartsCount == 0)
        return result;

    const TSettingsMirror* m = s.settingsMirror;
    const bool shaped = m && m->chckShapedContours;
    result.outcome = TDxfExportOutcome::Refused;
    if (AnyWorkerRunning(s)) {
        Show(s, TMsgKind::Information, std::string(), kInProgress);
        return result;
    }
    if (shaped && s.layoutShapedConotursCreated) {
        Show(s, TMsgKind::Information, std::string(), kShapedDone);
        return result;
    }
    // m needs no test of its own here, because shaped is true only when the settings exist.
    if (shaped && m->rgJobSelection == 0) {
        Show(s, TMsgKind::Warning, std::string(), BladeOnShapedText());
        return result;
    }

    s.timerEscapeCounter = 0;
    ui.StopTimers();
    s.loadingItemsDraw = 2;
    s.CurrFunction = "Processing items";
    ui.ClickSelectTool();

    const bool profiles = IsProfiles(s);
    // The smaller of the two counts, so the loops below never index past the end of the contour
    // list.
    const int parts = std::min<int>(s.AllLoadedPartsCount, static_cast<int>(s.partsContoursList.size()));
    if (!profiles) {
        // The check warns but does not stop the export. It runs through all parts for one single
        // message, and CurrIndex ends on the last overlapping part.
        bool overlapped = false;
        for (int i = 0; i < parts; ++i) {
            s.mouseMovePressed = false;
            if (ItemCenterInTable(s, i) && IsPresent(s, i) &&
                CheckIfPartOverlaped_KERF(s, s.PartsContoursListKERF_CHECK, i).isOverlaped) {
                overlapped = true;
                s.CurrIndex = i;
            }
        }
        if (overlapped)
            Show(s, TMsgKind::Warning, std::string(), kOverlapped);
    }
    for (int i = 0; i < parts; ++i)
        if (IsPresent(s, i))
            ui.ShowPartCount(KalkulirajBrojItema(s, false, ui.PartsListText(), "SELECTED", i));

    // A sheet without a contour of its own gets its rectangle as a closed outline, the first point
    // repeated at the end: 3000 x 1500 gives (0, 0), (3000, 0), (3000, 1500), (0, 1500), (0, 0).
    if (s.scrapSheetContourNesting.empty()) {
        auto outline = NewContour();
        for (const TTocka& p : {TTocka{0, 0}, TTocka{s.sheetWidth, 0}, TTocka{s.sheetWidth, s.sheetHeight},
                                TTocka{0, s.sheetHeight}, TTocka{0, 0}})
            outline->Add(p);
        s.scrapSheetContourNesting.push_back({outline});
    }

    const std::string proposed = ProposedDxfFileName(s, now);
    if (profiles && m && m->chkEnableCustomDXFFileFormat)
        return CustomNameExport(s, ui);

    bool replaceConfirmed = false;
    const std::string chosen = ui.ChooseSaveFile(proposed, replaceConfirmed);
    // Set ahead of the tests, so it stands both for an empty choice in the dialog and for a "no"
    // to replacing the file.
    result.outcome = TDxfExportOutcome::Cancelled;
    if (!chosen.empty()) {
        const std::string target = DxfTargetFromChosenName(chosen, s.toolPathsAdded);
        result.fileName = target;
        // The dialog's confirmation counts only for the very name it asked about. If "plate.dxf"
        // was confirmed but the target became "plate-kerf.dxf", MayWrite has to ask again.
        if ((replaceConfirmed && target == chosen) || MayWrite(s, target)) {
            ui.Busy(true);
            TRecordingHost host(ui.ShowProgress());
            bool written = false;
            // The texts are kept and shown after the try block, so that the progress window is
            // hidden and the busy state ended before a message waits for the user.
            std::string error, geometryError;
            try {
                written = CallWriter(s, target, &host, m && m->RadioGroupDXFExport == 1, ui.ProfileSteps());
                result.outcome = written ? TDxfExportOutcome::Written : TDxfExportOutcome::NothingWritten;
            } catch (const EDxfGeometryError& e) {
                result.outcome = TDxfExportOutcome::Failed;
                geometryError = DxfGeometryErrorText(s, e);
            } catch (const std::exception& e) {
                result.outcome = TDxfExportOutcome::Failed;
                error = e.what();
            }
            // Filled after a failed write as well; the list then holds what the writer had taken
            // out up to the exception.
            result.savedParts = host.taken;
            ui.HideProgress();
            ui.Busy(false);
            if (!geometryError.empty())
                Show(s, TMsgKind::Error, std::string(), geometryError);
            else if (result.outcome == TDxfExportOutcome::Failed)
                Show(s, TMsgKind::Error, std::string(), std::string(kWriteFailed) + "\n" + error);
            else if (written)
                ui.AskDeleteNestedParts();
            else
                Show(s, TMsgKind::Information, std::string(), kDxfNothingToWrite);
        }
    }
    s.scrapSheetContourNesting.clear();
    EndWithSelect(s);
    return result;
}
