/*
 * Names a built saw job, lets the user choose where it goes, and writes its program, nesting list,
 * DXF layout and label PDF into sub-folders of the chosen folder. The name is settled first, then
 * the four target paths are checked, and the texts and the PDF are made in memory before the first
 * file is written. The files count as one set: if one fails, those recorded so far are removed and
 * the session state saved beforehand is restored. Tool usage is stored and the question about
 * nested parts is asked only after the set is complete.
 */
#include "export/SawJobFiles.h"
#include "model/BarInForce.h"

#include "export/DxfLayoutWriters.h"
#include "export/ProgramText.h"
#include "export/SawJob.h"
#include "model/NestingSession.h"
#include "model/RotarySections.h"
#include "model/SettingsMirror.h"
#include "platform/ExportFile.h"
#include "platform/MessageReporter.h"
#include "platform/NumberedFileNames.h"
#include "platform/PlainText.h"
#include "platform/SafeFileName.h"
#include "settings/SettingsDialogValues.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The same constants serve to make the folders, to build the target paths and to check them, so
// these steps cannot drift apart.
constexpr const char* kJobProgramFolder = "G-CODE";
constexpr const char* kJobListFolder = "TXT";
constexpr const char* kJobDxfFolder = "DXF";
constexpr const char* kJobLabelsFolder = "PRINT";
constexpr int kJobLandscapeItem = 1; // "Ladnscape" of "Paper orientation"

void ShowJobMessage(const TNestingSession& s, TMsgKind kind, const std::string& caption, const std::string& text)
{
    if (s.reporter)
        s.reporter->Show(kind, caption, text, TMsgButtons::Ok);
}

// A name part from outside text: empty stays empty, anything else is cleaned.
std::string JobNamePart(std::string_view text)
{
    const std::string_view t = TrimSpaces(text);
    // Blank text returns before the cleaning, so callers can test for empty and leave the part out
    // of a name.
    return t.empty() ? std::string() : CleanNamePart(t);
}

// The folder part of a chosen file name, without a trailing separator.
std::string JobFolderOf(const std::string& chosen)
{
    fs::path folder = fs::path(chosen).parent_path();
    std::string text = folder.string();
    // The size test keeps the root folder: "/a.nc" gives "/", while a bare "a.nc" has no parent
    // and gives ".".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text.empty() ? std::string(".") : text;
}

// Makes the four sub-folders; false when any cannot be made.
bool MakeJobSubFolders(const std::string& folder)
{
    bool made = true;
    // A failure does not end the loop, so the remaining folders are still tried.
    for (const char* sub : {kJobProgramFolder, kJobDxfFolder, kJobListFolder, kJobLabelsFolder}) {
        std::error_code ec;
        fs::create_directories(fs::path(folder) / sub, ec);
        // A folder that was there already is no error; the second test makes sure that the path
        // really is a directory.
        if (ec || !fs::is_directory(fs::path(folder) / sub, ec))
            made = false;
    }
    return made;
}

bool JobFileExists(const std::string& path)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a link whose target is gone still counts as a file
    // and keeps its name taken.
    return fs::exists(fs::symlink_status(path, ec));
}

// The files of the set written so far: removed again unless the set is complete.
class TJobFilesWritten {
public:
    void Add(const std::string& path) { paths_.push_back(path); }
    // Emptying the list leaves the destructor nothing to remove, so this belongs after the last
    // write.
    void Keep() { paths_.clear(); }
    // Runs also while an exception unwinds, hence the form of remove that reports through an error
    // code instead of throwing.
    ~TJobFilesWritten()
    {
        for (const std::string& path : paths_) {
            std::error_code ec;
            fs::remove(path, ec);
        }
    }

private:
    std::vector<std::string> paths_;
};

// Writes the four files; throws on the first that cannot be written (the caller undoes).
void WriteJobSet(TNestingSession& s, const TSawJobFiles& files, const std::string& programText,
              const std::string& listText, const QByteArray& labelsPdf, const TSawJobFileSetHost& host,
              TJobFilesWritten& written)
{
    // Each path joins the list once its write has returned, so a throw further on removes the
    // files before it.
    WriteExportFile(files.program, programText);
    written.Add(files.program);
    WriteExportFile(files.list, listText);
    written.Add(files.list);
    const TProfileLayoutSteps none;
    const bool dxf = WriteProfilesLayoutDXF(s, files.dxf, host.dxfProgress, host.profileSteps ? *host.profileSteps : none);
    // Recorded before the result is looked at, so a DXF file left by a writer that returned false
    // is removed with the others.
    if (JobFileExists(files.dxf))
        written.Add(files.dxf);
    if (!dxf)
        throw EExportFileError("the profile layout has no piece to write: " + files.dxf);
    // The size is passed explicitly because PDF data can hold zero bytes, which would cut a plain
    // C string short.
    WriteExportFile(files.labels, std::string(labelsPdf.constData(), static_cast<size_t>(labelsPdf.size())));
    written.Add(files.labels);
}

} // namespace

// Takes the type from the first nested piece that has a record, then from the first record of the
// table, then from the bar in force, moving on only while the type is empty. A type still empty at
// the end counts as yes, and " u " matches as "U".
bool LayoutNamesFlangeThickness(const TNestingSession& s)
{
    if (JobHoldsDesignerPart(s))
        return false;
    std::string type;
    for (const int32_t p : s.nestingOrderIndex)
        if (p >= 0 && static_cast<size_t>(p) < s.profilesLayoutsParameters.size()
            && s.profilesLayoutsParameters[static_cast<size_t>(p)]) {
            type = s.profilesLayoutsParameters[static_cast<size_t>(p)]->profileType;
            break;
        }
    if (type.empty())
        for (const auto& record : s.profilesLayoutsParameters)
            if (record) {
                type = record->profileType;
                break;
            }
    if (type.empty())
        type = BarInForce(s).profileType;
    type = UpperAscii(TrimSpaces(type));
    return type.empty() || type == "I" || type == "U";
}

// JobUsedLength can throw on a setting that is not a number, so callers need a handler. Code and
// flange thickness are added only when not empty.
std::string SawJobBaseName(const TNestingSession& s, const TSettingsDialogValues& v)
{
    const TBar bar = BarInForce(s);
    const std::string code = JobNamePart(bar.code);
    const std::string flange = LayoutNamesFlangeThickness(s) ? JobNamePart(bar.flangeThickness) : std::string();
    std::string name = "Veltrop " + std::to_string(JobUsedLength(s, v));
    if (!code.empty())
        name += " " + code;
    if (!flange.empty())
        name += " TF=" + flange;
    return name;
}

std::string TypedSawJobName(const std::string& chosen, const std::string& extension, const std::string& proposed)
{
    std::string stem = fs::path(chosen).filename().string();
    const std::string suffix = "." + extension;
    // The extension is compared without regard to case: "Job7.NC" with extension "nc" gives
    // "Job7". A name that is nothing but the suffix is left whole.
    if (stem.size() > suffix.size()
        && UpperAscii(stem.substr(stem.size() - suffix.size())) == UpperAscii(suffix))
        stem.erase(stem.size() - suffix.size());
    const std::string typed = JobNamePart(stem);
    // An empty result means that the proposal was accepted. It is compared raw and cleaned, since
    // cleaning the typed name may have changed characters that the proposal still has.
    return typed == proposed || typed == JobNamePart(proposed) ? std::string() : typed;
}

// Cleaned because the setting becomes part of a file name.
std::string SawJobExtension(const TSettingsDialogValues& v) { return CleanNamePart(v.fileExtension); }

std::string SawJobFilter(const std::string& extension) { return extension + " (*." + extension + ")"; }

// Builds paths only and touches no file. The search for a free name and the final write both use
// it, so the paths tested are the paths written.
TSawJobFiles SawJobTargets(const std::string& folder, const std::string& name, const std::string& extension)
{
    const fs::path f(folder);
    TSawJobFiles files;
    files.folder = folder;
    files.name = name;
    files.program = (f / kJobProgramFolder / (name + "." + extension)).string();
    files.list = (f / kJobListFolder / (name + ".txt")).string();
    files.dxf = (f / kJobDxfFolder / (name + ".dxf")).string();
    files.labels = (f / kJobLabelsFolder / (name + ".pdf")).string();
    return files;
}

TLabelLayout SawJobLabelLayout(const TSettingsDialogValues& v)
{
    // One page for all labels overrides the orientation setting.
    if (v.allLabelsOnOnePage)
        return TLabelLayout::OnePage;
    return v.labelsOrientation == kJobLandscapeItem ? TLabelLayout::Landscape : TLabelLayout::Portrait;
}

TSawJobFilesResult WriteSawJobFileSet(TNestingSession& s, const TSettingsDialogValues& v, const TSawJobRun& run,
                                      const TSawJobFileSetHost& host)
{
    TSawJobFilesResult result;
    const std::string extension = SawJobExtension(v);
    std::string baseName;
    try {
        // The value error that the set-up lets pass ends the save here, before the file question
        // is asked.
        baseName = SawJobBaseName(s, v);
    } catch (const std::exception& e) {
        ShowJobMessage(s, TMsgKind::Error, SawJobErrorCaption, e.what());
        result.outcome = TSawJobFilesOutcome::Refused;
        return result;
    }
    const std::string chosen = host.chooseFile ? host.chooseFile(baseName, SawJobFilter(extension)) : std::string();
    if (chosen.empty())
        return result;

    const std::string folder = JobFolderOf(chosen);
    // A folder that cannot be made is only reported; the save goes on, and a write that then fails
    // ends it below.
    const bool made = MakeJobSubFolders(folder);
    if (!made)
        ShowJobMessage(s, TMsgKind::Information, std::string(), SawJobEnumerationText);
    // One existing file out of the four makes the name taken, so the whole set shares a single
    // name.
    const auto taken = [&](const std::string& name) {
        const TSawJobFiles f = SawJobTargets(folder, name, extension);
        return JobFileExists(f.program) || JobFileExists(f.list) || JobFileExists(f.dxf) || JobFileExists(f.labels);
    };
    // A name the user typed is kept as typed, and numbered only when a file of its set is
    // there already; the proposed name takes the running number of the job folder.
    const std::string typed = TypedSawJobName(chosen, extension, baseName);
    std::string name = typed;
    if (typed.empty()) {
        // The reporter is withheld when the folders failed, because the same text has just been
        // shown.
        name = NumberedFileName((fs::path(folder) / kJobProgramFolder).string(), baseName, taken,
                                made ? s.reporter : nullptr, SawJobEnumerationText);
    } else {
        // The prefix goes on the typed name at each try, not on the previous try, so prefixes do
        // not pile up.
        for (long long n = 1; taken(name) && n < 100000; ++n)
            name = FileNumberPrefix(n) + typed;
    }
    result.files = SawJobTargets(folder, name, extension);
    const TSawJobFiles& files = result.files;

    const std::pair<const char*, const std::string*> targets[] = {
        {kJobProgramFolder, &files.program}, {kJobListFolder, &files.list}, {kJobDxfFolder, &files.dxf},
        {kJobLabelsFolder, &files.labels}};
    // Each path must stay inside its own sub-folder. This runs before the first write, so a
    // refusal leaves no file of the set behind.
    for (const auto& [sub, path] : targets) {
        if (!PathStaysInFolder(fs::path(folder) / sub, *path)) {
            ShowJobMessage(s, TMsgKind::Warning, std::string(), std::string(SawJobUnsafeNameText) + "\n" + *path);
            result.outcome = TSawJobFilesOutcome::Refused;
            return result;
        }
    }

    // Set in advance, so that the early returns below report a failure without setting it
    // themselves.
    result.outcome = TSawJobFilesOutcome::Failed;
    QByteArray labelsPdf;
    std::string programText, listText;
    try {
        // The header's job name is the name the job is saved under.
        std::vector<std::string> programLines = run.programLines, listLines = run.listLines;
        // The run is const, so its lines are copied before the job name is replaced. One index
        // serves both lists, and a negative index or one past a list's end leaves that list as it
        // is.
        for (auto* lines : {&programLines, &listLines})
            if (run.jobNameLine >= 0 && static_cast<size_t>(run.jobNameLine) < lines->size())
                (*lines)[static_cast<size_t>(run.jobNameLine)] = run.Comment("Job name: " + CleanCommentText(name));
        programText = LinesFileText(programLines);
        listText = LinesFileText(listLines);
        const TLabelMargins margins = LabelMarginsFromText(v.labelLeftMarginText, v.labelTopMarginText);
        labelsPdf = PieceLabelsPdf(SawJobLabelLayout(v), run.labels, margins);
    } catch (const std::exception&) {
        ShowJobMessage(s, TMsgKind::Warning, std::string(), SawJobSavingErrorText);
        return result;
    }
    {
        // Taken before the DXF writer gets the session, so a failed save can put back what this
        // state holds.
        const TProfileLayoutDxfState before(s);
        // Declared outside the try, so after a failure the files are removed when this block is
        // left, once the session is restored and the message shown.
        TJobFilesWritten written;
        try {
            WriteJobSet(s, files, programText, listText, labelsPdf, host, written);
            written.Keep();
        } catch (const std::exception&) {
            before.Restore(s);
            ShowJobMessage(s, TMsgKind::Warning, std::string(), SawJobSavingErrorText);
            return result;
        }
    }
    result.outcome = TSawJobFilesOutcome::Written;
    // Counters are stored only for a set that was written. An error here is shown, but the files
    // stay and the outcome remains Written.
    if (host.storeToolUsage) {
        try {
            host.storeToolUsage(run);
        } catch (const std::exception& e) {
            ShowJobMessage(s, TMsgKind::Error, SawJobErrorCaption, e.what());
        }
    }
    if (host.askDeleteNestedParts)
        host.askDeleteNestedParts();
    return result;
}
