#pragma once
// The "Print" command: the sheet view turned into the picture "NestPrint.bmp", headed by the
// window caption, the date and time and the nesting time, and for sheet layouts the part
// list "NestList.txt", both written into the Print folder and handed to the desktop's "open"
// so that the user prints them there.
//
// GUI-free: what the command needs of the window (the numbering box, the repaint, the waits
// that let the repaint reach the screen, the screen copy, the opening of a file) comes
// through TPrintPictureHost. While it runs, the tool is "Print" (the view draws its print
// look) and the parts of the current sheet that lie outside it leave the sheet for the
// picture; whatever step fails, the tool, the numbering box, the first alert line and the
// sheet of every part moved come back before the command returns. GUI thread.
#include <QDateTime>

#include <functional>
#include <string>
#include <vector>

class TMessageReporter;
class TNestingSession;

inline constexpr const char* kPrintPictureFileName = "NestPrint.bmp";
inline constexpr const char* kPrintListFileName = "NestList.txt";
// The message when the desktop opened no written file; the folder follows.
inline constexpr const char* kPrintFilesSavedText = "The print picture and the part list are saved in:\n";
// How long the command lets a repaint reach the screen before and after the copy (ms).
inline constexpr int kPrintRepaintWaitMs = 300;

// The Print folder: the per-user generic data folder + "/Veltrop/Print"; empty when there is
// no such folder (no home).
std::string PrintFolder();

class TPrintPictureHost {
public:
    virtual ~TPrintPictureHost() = default;
    // The settings' "Enable parts numeration" box (the view draws part numbers while it is
    // on); setting it is not stored.
    virtual bool PartsNumeration() = 0;
    virtual void SetPartsNumeration(bool on) = 0;
    // Asks the view for a repaint (FormPaint).
    virtual void Repaint() = 0;
    // Waits ms while the window's events (its paints) are processed; no user input is taken.
    virtual void Wait(int ms) = 0;
    // The window caption and the text of the nesting time label, for the picture's header.
    virtual std::string Caption() = 0;
    virtual std::string NestingTime() = 0;
    // The moment in the header.
    virtual QDateTime Now() { return QDateTime::currentDateTime(); }
    // The picture of the sheet as the view shows it now: the sheet with the parts on it,
    // headed by `header` and followed by the sheet's figures (parts, area, weight,
    // utilisation), as the bytes of a BMP file. Throws std::exception with a message when no
    // picture can be taken.
    virtual std::string CapturePicture(const std::string& header) = 0;
    // Hands the written file to the desktop's "open"; false when no program took it.
    virtual bool OpenFile(const std::string& path) = 0;
    // Works the sheet's figures out again for the sheet as it lies now (the status row and
    // the first alert line), so that the picture's header and the figures under the sheet
    // are one; again after the command, for the sheet as it is back.
    virtual void RefreshFigures() {}
};

// The header line of the picture: caption, "  dd-mm-yyyy hh:mm:ss" (two digits each, a
// four-digit year, 24 hours), "     Nesting time: ", the nesting time text, "    " and the
// text the first alert line held before.
std::string PrintHeaderText(const std::string& caption, const QDateTime& now, const std::string& nestingTime,
                            const std::string& keptAlert);

// What the command changed of the session for the picture, to be undone.
struct TPrintSheetChanges {
    // Live parts of the current sheet nested there (after the parts outside it left).
    int nestedCount = 0;
    // The parts of the current sheet that lay outside it: nestedItemsNF cleared, tableID -1.
    std::vector<int> movedParts;
};

// The session prepared for the picture (the tool must be "Print" already): every loaded part
// whose rotation centre lies inside the sheet and that is not deleted is tested for overlap
// with CheckIfPartOverlaped_KERF against the kerf-check contours (an overlapping part becomes
// CurrIndex and repaint is called); a part of the current sheet flagged outside it leaves the
// sheet (nestedItemsNF 0, tableID -1); the nested parts left on the sheet are counted.
// mouseMovePressed is cleared before each test. Sets loadingItemsDraw to 2 when some part is
// nested, else 3. The changes are recorded in changes as they are made, so that they can be
// undone after a failure part way.
void PreparePrintSheet(TNestingSession& session, const std::function<void()>& repaint, TPrintSheetChanges& changes);

// Puts every part moved by PreparePrintSheet back on the current sheet (its nestedItemsNF
// stays 0).
void RestorePrintSheet(TNestingSession& session, const TPrintSheetChanges& changes);

// The lines of "NestList.txt": for every loaded part on the sheet (not deleted, not flagged
// outside the sheet, its rotation centre inside the sheet), in part order, its parts-list
// entry, which starts with the part's 1-based number ("5. name"); an entry without that
// number gets it in front, followed by " "; with nestedCount above 0 only the parts of the
// current sheet (a non-empty FileName and tableID currTableID). Parts beside the sheet are
// never listed.
std::vector<std::string> PrintListLines(const TNestingSession& session, int nestedCount);

enum class TPrintOutcome {
    NoParts,  // nothing loaded: nothing done
    Written,  // both files written (the list only for sheet layouts) and opened, or, when
              // the desktop opened neither, the folder named in a message
    Failed,   // a file could not be taken or written: the message was shown, nothing opened
};

struct TPrintResult {
    TPrintOutcome outcome = TPrintOutcome::NoParts;
    std::string picturePath;  // the files written
    std::string listPath;
};

// The command. printFolder is the folder of the two files (PrintFolder() in the program),
// created 0700 when missing; both files are written through WriteExportFile, replacing the
// ones of the last print. A failure (no folder, the folder not creatable or not this user's,
// no picture, a file not written) shows its message through reporter and ends the command
// after everything it changed is back; the files are then not opened. When the desktop has
// no program for a written file, a message names where the files are. CurrIndex is -1
// afterwards, or the last overlapping part found.
TPrintResult RunPrintPicture(TNestingSession& session, TPrintPictureHost& host, TMessageReporter& reporter,
                             const std::string& printFolder);
