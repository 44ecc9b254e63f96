/*
 * Prepares the nesting session for a printed picture, saves the picture and, outside profile
 * nesting, a part list, then puts the session back. RunPrintPicture drives the order: a scope
 * guard is created first, PreparePrintSheet takes outlying parts off the sheet and counts the
 * nested ones, and that count later decides which parts PrintListLines admits. The guard and the
 * preparation share one TPrintSheetChanges, filled as parts move, so an exception half way can
 * still be undone. The files are opened only after the guard has ended.
 */
#include "export/PrintPicture.h"

#include "export/ProgramText.h"
#include "geometry/Overlap.h"
#include "model/NestingSession.h"
#include "parts/PartPlacement.h"
#include "platform/ExportFile.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <QLocale>
#include <QStandardPaths>

#include <algorithm>
#include <exception>

namespace {

// An index outside deletedPatternIndex counts as not live; an entry of -1 marks a part that is not
// deleted.
bool IsLive(const TNestingSession& s, int p)
{
    return p >= 0 && static_cast<size_t>(p) < s.deletedPatternIndex.size() &&
           s.deletedPatternIndex[static_cast<size_t>(p)] == -1;
}

bool OnCurrentSheet(const TNestingSession& s, int p)
{
    // There is no range check here, so callers pass indexes from a loop bounded by LoadedParts.
    const TPatternDXFParameters& d = s.partsContoursListDXFParams[static_cast<size_t>(p)];
    return !d.FileName.empty() && d.tableID == s.currTableID;
}

// The part's rotation centre (as the last ItemCenterInTable left it) lies inside the sheet.
bool PrintCentreOnSheet(const TNestingSession& s, int p)
{
    const TTocka& c = s.centerPartsRotation[static_cast<size_t>(p)];
    return c.X > 0.0 && c.X < s.sheetWidth && c.Y > 0.0 && c.Y < s.sheetHeight;
}

int LoadedParts(const TNestingSession& s) { return std::clamp(s.AllLoadedPartsCount, 0, MAX_PARTS); }

// The command's changes of the session and the numbering box, undone on every way out.
class TPrintRestore {
public:
    TPrintRestore(TNestingSession& s, TPrintPictureHost& host) : s_(s), host_(host) {}
    // The session first, then the window: a failing window call cannot keep a part off its
    // sheet, and a destructor must not throw.
    ~TPrintRestore()
    {
        // True only between KeepAlert and PutAlertBack, so a failure in that span removes the
        // picture's header from the alert line, while a later one leaves the line alone.
        if (alertKept_)
            s_.ShowAlertInfo_111(keptAlert_);
        s_.CurrFunction = "Select";
        RestorePrintSheet(s_, changes);
        try {
            if (numerationSwitchedOn_)
                host_.SetPartsNumeration(false);
        } catch (...) {
        }
        try {
            host_.Repaint();
        } catch (...) {
        }
    }
    TPrintRestore(const TPrintRestore&) = delete;
    TPrintRestore& operator=(const TPrintRestore&) = delete;

    void SwitchNumerationOn()
    {
        // When the box is already on, the flag stays false and the destructor leaves the user's
        // setting as it was.
        if (host_.PartsNumeration())
            return;
        host_.SetPartsNumeration(true);
        numerationSwitchedOn_ = true;
    }
    void KeepAlert()
    {
        keptAlert_ = s_.AlertLines().line111;
        alertKept_ = true;
    }
    // The first alert line back now (the picture is taken).
    void PutAlertBack()
    {
        s_.ShowAlertInfo_111(keptAlert_);
        alertKept_ = false;
    }
    const std::string& KeptAlert() const { return keptAlert_; }

    // Public so that PreparePrintSheet can write into it directly; the destructor then sees even
    // an incomplete list of moves.
    TPrintSheetChanges changes;

private:
    TNestingSession& s_;
    TPrintPictureHost& host_;
    bool numerationSwitchedOn_ = false;
    bool alertKept_ = false;
    std::string keptAlert_;
};

} // namespace

std::string PrintFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return (data + QStringLiteral("/Veltrop/Print")).toStdString();
}

std::string PrintHeaderText(const std::string& caption, const QDateTime& now, const std::string& nestingTime,
                            const std::string& keptAlert)
{
    // The C locale keeps the stamp independent of the user's language. MM is the month and mm the
    // minutes: 5 March 2024, 14:07:09 gives "05-03-2024 14:07:09".
    const QString stamp = QLocale::c().toString(now, QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    return caption + "  " + stamp.toStdString() + "     Nesting time: " + nestingTime + "    " + keptAlert;
}

void PreparePrintSheet(TNestingSession& s, const std::function<void()>& repaint, TPrintSheetChanges& changes)
{
    changes.nestedCount = 0;
    const int parts = LoadedParts(s);
    for (int i = 0; i < parts; ++i) {
        const auto p = static_cast<size_t>(i);
        s.mouseMovePressed = false;
        // ItemCenterInTable stands first so that it runs for deleted parts too; PrintCentreOnSheet
        // later relies on the centres it leaves.
        if (!ItemCenterInTable(s, i) || !IsLive(s, i))
            continue;
        if (CheckIfPartOverlaped_KERF(s, s.PartsContoursListKERF_CHECK, i).isOverlaped) {
            s.CurrIndex = i;
            if (repaint)
                repaint();
        }
        if (OnCurrentSheet(s, i) && s.outOfSheetPatternIndex[p]) {
            s.nestedItemsNF[p] = false;
            // Recorded before tableID is overwritten: if push_back throws, the part still has its
            // sheet.
            changes.movedParts.push_back(i);
            s.partsContoursListDXFParams[p].tableID = -1;
        }
        // A part moved just above fails this test through its cleared nestedItemsNF. With five
        // nested parts on the sheet, one of them flagged outside, the count is 4 and
        // loadingItemsDraw becomes 2.
        if (IsLive(s, i) && OnCurrentSheet(s, i) && s.nestedItemsNF[p])
            ++changes.nestedCount;
    }
    s.loadingItemsDraw = changes.nestedCount > 0 ? 2 : 3;
}

void RestorePrintSheet(TNestingSession& s, const TPrintSheetChanges& changes)
{
    // The old sheet number is not stored, so currTableID must still be the one PreparePrintSheet
    // worked with.
    for (int p : changes.movedParts)
        if (p >= 0 && p < MAX_PARTS)
            s.partsContoursListDXFParams[static_cast<size_t>(p)].tableID = s.currTableID;
}

std::vector<std::string> PrintListLines(const TNestingSession& s, int nestedCount)
{
    std::vector<std::string> lines;
    const int parts = LoadedParts(s);
    for (int i = 0; i < parts; ++i) {
        const auto p = static_cast<size_t>(i);
        // With nestedCount 0 the sheet test is skipped, so parts without a sheet are listed too if
        // their centre lies on it.
        if (!IsLive(s, i) || s.outOfSheetPatternIndex[p] || (nestedCount > 0 && !OnCurrentSheet(s, i))
            || !PrintCentreOnSheet(s, i))
            continue;
        const std::string entry = p < s.cbxPartsList.size() ? s.cbxPartsList[p] : std::string();
        // The parts list numbers its entries ("5. name") already: that number stands once.
        const std::string number = std::to_string(i + 1);
        // The match must start at position 0 and include the dot and space. For part 1, "1. plate"
        // stays as it is, but "12. plate" becomes "1 12. plate".
        if (entry.rfind(number + ". ", 0) == 0)
            lines.push_back(entry);
        else
            lines.push_back(number + " " + entry);
    }
    return lines;
}

TPrintResult RunPrintPicture(TNestingSession& s, TPrintPictureHost& host, TMessageReporter& reporter,
                             const std::string& printFolder)
{
    TPrintResult result;
    s.CurrIndex = -1;
    if (s.AllLoadedPartsCount <= 0)
        return result;
    const bool withList = UpperAscii(s.NESTING_TYPE) != "PROFILES";
    try {
        // Declared inside the try block, so its destructor has run before the handler reports the
        // error.
        TPrintRestore restore(s, host);
        s.ShowAlertMessage_222("");
        restore.SwitchNumerationOn();
        s.CurrFunction = "Print";
        PreparePrintSheet(s, [&host] { host.Repaint(); }, restore.changes);
        host.RefreshFigures();

        restore.KeepAlert();
        s.ShowAlertInfo_111(PrintHeaderText(host.Caption(), host.Now(), host.NestingTime(), restore.KeptAlert()));
        host.Repaint();
        host.Wait(kPrintRepaintWaitMs);
        // Wait lets window events run, so the tool is set again before the capture.
        s.CurrFunction = "Print";

        if (printFolder.empty())
            throw EExportFileError("There is no folder for the print picture (no home folder).");
        MakePrivateFolder(printFolder);
        const std::string picture = printFolder + "/" + kPrintPictureFileName;
        WriteExportFile(picture, host.CapturePicture(s.AlertLines().line111));
        // Set only once the write has succeeded; if the list fails afterwards, the Failed result
        // still names the picture.
        result.picturePath = picture;

        host.Wait(kPrintRepaintWaitMs);
        restore.PutAlertBack();

        if (withList) {
            const std::string list = printFolder + "/" + kPrintListFileName;
            WriteExportFile(list, LinesFileText(PrintListLines(s, restore.changes.nestedCount)));
            result.listPath = list;
        }
    } catch (const std::exception& e) {
        reporter.Error("Print", e.what());
        result.outcome = TPrintOutcome::Failed;
        return result;
    }
    // The guard has ended, so the figures are worked out for the restored sheet. A failure here is
    // reported but the outcome remains Written, since the files exist.
    try {
        host.RefreshFigures();
    } catch (const std::exception& e) {
        reporter.Error("Print", e.what());
    }
    bool opened = host.OpenFile(result.picturePath);
    // OpenFile stands left of the || so that the list is opened even when the picture already was;
    // the message below appears only if neither opened.
    if (withList)
        opened = host.OpenFile(result.listPath) || opened;
    if (!opened)
        reporter.Message(kPrintFilesSavedText + printFolder);
    result.outcome = TPrintOutcome::Written;
    return result;
}
