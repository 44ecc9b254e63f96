/*
 * Turns a file request into a folder and a name, then writes the NC1 bytes to disk. The steps
 * build on one another: MakeNC1ProfileFolder checks the request and creates the folder,
 * NumberedNC1Path picks a numbered name in it for a base name, and WriteNC1File settles
 * overwriting and renaming before it writes. No state is kept between calls; a refusal or failure
 * is reported to the user and comes back as an empty optional.
 */
#include "parttools/NC1Save.h"

#include "geometry/Primitives.h"
#include "platform/ExportFile.h"
#include "platform/GeneralNumber.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "platform/NumberedFileNames.h"
#include "platform/PlainText.h"
#include "platform/SafeFileName.h"

#include <cmath>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Looks at a link itself and not at its target, so a link that points nowhere still counts as an
// existing file and brings up the overwrite question.
bool Exists(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

} // namespace

std::string NC1FolderRoot(const std::string& text)
{
    std::string root(TrimSpaces(text));
    if (root.size() > 1 && (root.back() == '/' || root.back() == '\\'))
        root.pop_back();
    return root;
}

fs::path NC1ProfileFolder(const TNC1FileRequest& r)
{
    return fs::path(NC1FolderRoot(r.root)) / (CleanNamePart(r.prefix) + "-" + CleanNamePart(r.jobName)) /
           CleanNamePart(r.codeName);
}

std::string NC1BaseFileName(const TNC1FileRequest& r)
{
    std::string name;
    if (!r.pieceMark.empty())
        name = CleanNamePart(r.pieceMark) + "-";
    name += CleanNamePart(r.codeName) + " -" + CleanNamePart(r.profileType) + "- ";
    name += "L = " + GeneralNumber(RoundToDecimals(r.L, 2));
    name += " H = " + GeneralNumber(RoundToDecimals(r.H, 2));
    name += " W = " + GeneralNumber(RoundToDecimals(r.W, 2));
    // Halves go to the even number: 9.5 and 10.5 both become 10.
    name += " TF = " + GeneralNumber(std::nearbyint(r.TF));
    return name;
}

std::optional<fs::path> MakeNC1ProfileFolder(const TNC1FileRequest& r, TMessageReporter& reporter)
{
    const std::string root = NC1FolderRoot(r.root);
    if (root.empty() || TrimSpaces(r.jobName).empty() || TrimSpaces(r.prefix).empty()) {
        reporter.Show(TMsgKind::Warning, std::string(), kNC1MissingFolderText);
        return std::nullopt;
    }
    const fs::path profile = NC1ProfileFolder(r);
    // Tested before anything is created, so a refused path leaves no folders behind.
    if (!PathStaysInFolder(root, profile)) {
        reporter.Message(kNC1OutsideRootText);
        return std::nullopt;
    }
    std::error_code ec;
    fs::create_directories(profile, ec);
    // Also catches a path that exists but is not a folder. ec is reused, so the message gives the
    // system's reason when there is one.
    if (ec || !fs::is_directory(profile, ec)) {
        reporter.Message(InterfaceFormat(std::string("The folder %1 cannot be created (%2). File cannot be saved."),
                                         {profile.string(), ec ? ec.message() : std::string("not a folder")}));
        return std::nullopt;
    }
    return profile;
}

fs::path NumberedNC1Path(const fs::path& profileFolder, const std::string& baseName, TMessageReporter& reporter)
{
    return profileFolder /
           (NumberedFileName(profileFolder.string(), baseName, ".nc1", &reporter, kNC1BadEnumerationText) + ".nc1");
}

std::optional<std::string> WriteNC1File(const fs::path& root, fs::path target, const std::string& bytes,
                                        TMessageReporter& reporter, const TNC1RenameDialog& rename)
{
    // A renamed target starts the loop again, so the edited path meets the root test and the
    // overwrite question like the first one.
    for (;;) {
        if (!PathStaysInFolder(root, target)) {
            reporter.Message(kNC1OutsideRootText);
            return std::nullopt;
        }
        if (!Exists(target))
            break;
        const TMsgResult answer =
            reporter.Show(TMsgKind::Question, std::string(), kNC1OverwriteText, TMsgButtons::YesNo);
        if (answer == TMsgResult::Yes)
            break;
        // An empty callback counts as a cancelled dialog.
        const std::optional<std::string> edited = rename ? rename(target.string()) : std::nullopt;
        if (!edited || TrimSpaces(*edited).empty())
            return std::nullopt;
        const fs::path chosen(std::string(TrimSpaces(*edited)));
        // With the target /jobs/P-1/A/x.nc1, the answer y.nc1 becomes /jobs/P-1/A/y.nc1.
        target = chosen.is_absolute() ? chosen : target.parent_path() / chosen;
    }
    try {
        WriteExportFile(target.string(), bytes);
    } catch (const EExportFileError& e) {
        reporter.Show(TMsgKind::Warning, std::string(), std::string("Error: ") + e.what());
        return std::nullopt;
    }
    return target.string();
}
