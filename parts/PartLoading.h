#pragma once
// Loading part files into the session: reading the files into lines, handing them to the
// geometry import library, and appending the parts it returns, with their contour role
// flags, to the parts already in the session.
//
// File contents are untrusted: any byte sequence gives lines, and a file that is too short,
// unreadable or over the limits is reported and never crashes the load or loses the parts
// already in the session.
#include "model/GeometryTypes.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TNestingSession;

// The contour role tables of one load, as the import library hands them out.
enum class TLoadRole {
    Markers, Strips, InitialCutLines, FinalCutLines, Radius, UVOHRectangles, LayoutFrame,
    MainAK, AKV, IK, BOHoles, BOControlPoints, HolesWarning, Count
};
inline constexpr int LoadRoleCount = static_cast<int>(TLoadRole::Count);

// One load's role tables, indexed by the library's part and contour numbers. A table the
// load does not fetch stays all false.
struct TLoadRoleBuffers {
    std::array<ContourFlagTable, LoadRoleCount> tables{};
    ContourFlagTable& operator[](TLoadRole r) { return tables[static_cast<size_t>(r)]; }
    const ContourFlagTable& operator[](TLoadRole r) const { return tables[static_cast<size_t>(r)]; }
};

// The import library as the open command uses it (the program binds the vltp exports;
// tests use a fake). Calls come from one thread, one at a time.
class TPartLibrary {
public:
    virtual ~TPartLibrary() = default;
    virtual void FreePartsContoursList() = 0;
    virtual void SetGeometryLoadingParameters(double arcPointsDistance, double geometryTolerance,
                                              const std::string& markersLayer, const std::string& stripsLayer) = 0;
    virtual void SetPartsCounter(TNestingSession& session, int partCount, int splineType) = 0;
    virtual bool LoadDXF(const std::vector<std::vector<std::string>>& files, const std::vector<std::string>& names) = 0;
    // The same load over each drawing's lines as views into its text, held by the caller
    // for the call (the open command's form: one buffer per file, no string per line). The
    // default copies the lines and calls LoadDXF.
    virtual bool LoadDXFViews(const std::vector<std::vector<std::string_view>>& files,
                              const std::vector<std::string>& names)
    {
        std::vector<std::vector<std::string>> copies;
        copies.reserve(files.size());
        for (const auto& lines : files)
            copies.emplace_back(lines.begin(), lines.end());
        return LoadDXF(copies, names);
    }
    virtual bool LoadNC1(const std::vector<std::vector<std::string>>& files, const std::vector<std::string>& names) = 0;
    // The library's part set of the last load (owned by the library; may be null).
    virtual const PartsContoursList* PartsContours() = 0;
    virtual void GetRole(TLoadRole role, ContourFlagTable& out) = 0;
    virtual void ShapedParts(std::array<bool, MAX_PARTS>& out) = 0;
    virtual void GeometryCorruptedParts(std::array<bool, MAX_PARTS>& out) = 0;
    virtual void ProfileTypes(std::array<std::string, MAX_PARTS>& out) = 0;
    // The findings of the last load, one line each: "file F, line L: text" (F from 1).
    virtual std::vector<std::string> LoadDiagnostics() { return {}; }
    // For each part of the last load, the number (from 1) of the file it came from; empty
    // when the library does not say.
    virtual std::vector<int> PartFiles() { return {}; }
};

// Every finding of a load as the user reads it, in order (see FirstLoadCause).
std::vector<std::string> LoadCauses(const std::vector<std::string>& diagnostics, const std::vector<std::string>& names);

// The first finding of a load as the user reads it: "name, line L: text", the file named by
// its entry of names, or "name (the file as a whole): text" for a finding of no line (line
// 0); the finding as it stands when it names no file of the list; empty when there is none.
std::string FirstLoadCause(const std::vector<std::string>& diagnostics, const std::vector<std::string>& names);

// Reads a file byte by byte: each byte is one character of the same code, a line feed closes
// a line, which is trimmed of blanks and control characters at both ends (so carriage returns
// vanish and empty lines stay as empty entries). Text after the last line feed forms the
// last line.
// False when the file cannot be opened or read.
bool ReadDrawingFileLines(const std::string& path, std::vector<std::string>& lines);

// A drawing file held once: its bytes and a view of each line into them (split and trimmed
// as ReadDrawingFileLines splits). Moving it keeps the views valid.
struct TDrawingText {
    std::vector<char> bytes;
    std::vector<std::string_view> lines;
};

// Reads a file into one buffer and its line views; false when it cannot be opened or read.
bool ReadDrawingFile(const std::string& path, TDrawingText& out);

// The same split applied to text in memory.
std::vector<std::string> SplitDrawingLines(const std::string& bytes);
// The same split as views into bytes (which must outlive them).
std::vector<std::string_view> SplitDrawingLineViews(std::string_view bytes);

// The file name without its folder.
std::string FileNameOnly(const std::string& path);

// Fixed texts of the open command.
inline constexpr const char* PartsLimitText = "You can load max. 2000 parts!";
inline constexpr const char* ContoursLimitText = "You can load max. 200 contours per part!";
inline constexpr const char* BlankFileText = "File is blank or corrupted!";
inline constexpr const char* PartsLeftOutCaption = "Parts left out";
inline constexpr const char* CannotOpenText = "Cannot open file!";
inline constexpr const char* DxfLoadErrorCaption = "DXF loading error";
inline constexpr const char* Nc1LoadErrorCaption = "NC1 loading error";
inline constexpr const char* UnsupportedFormatText = "Unsupported dxf format!";
inline constexpr const char* NoPartSetText =
    "Error while loading .dxf .nc1 .nc file(s)! Please, check if you have duplicate, overlapped parts in your "
    "drawing during copy-paste operation or try to change geometry tolerance value!";
inline constexpr const char* ProfilesModeText =
    "Please, activate profiles mode in Settings->Application before you load profiles!";
inline constexpr const char* ProfilesModeCaption = "Profiles mode!";
inline constexpr const char* ProfileMismatchText =
    "Please, before you load .nc1 files choose proper type in drop down menu \"Sheet dimensions\"!";
inline constexpr const char* ProfileMismatchCaption = "Profile type mismatch!";

// The error box text of a refused DXF load.
std::string DxfLoadErrorText(const std::string& failure);
// The refusal box of a reader (kind "DXF" or "NC1"): the failure, then the first cause.
std::string LoadErrorText(const char* kind, const std::string& failure, const std::string& cause);

// The loading line: "Loading parts...     Arc points distance: 0.10     Geometry tolerance: 1000.00"
// or `pattern` (this line in the interface language) with the two figures put in for its "%1"
// and "%2" as FormatTwoDecimals writes them.
inline constexpr const char* LoadingAlertKey =
    "Loading parts...     Arc points distance: %1     Geometry tolerance: %2";
std::string LoadingAlertText(double arcPointsDistance, double geometryTolerance,
                             std::string_view pattern = LoadingAlertKey);
// A number as shown: two decimals with "." and no thousands separators, whatever the
// locale; a value that is no number shows as 0.00.
std::string FormatTwoDecimals(double value);

// The corrupted-geometry label: " n, " for every flagged part (1-based) below partCount.
std::string CorruptedGeometryCaption(const std::array<bool, MAX_PARTS>& flags, int partCount);

// Settings the open command reads besides the session.
struct TOpenOptions {
    bool profilesMode = false;      // "Profiles nesting mode" of the settings
    std::string sheetProfileType;   // PROFILE_TYPE of the chosen profile table row
    bool inverseParts = false;      // "Enable inverse parts": every part's mirror state
    std::string barCode;            // CODE of the chosen profile table row (the bar), empty: none
    // CODE of every row of the profile table; empty when the table could not be read.
    std::vector<std::string> profileTableCodes;
};

// The remarks on the profile pieces a load added (parts from firstNew on), one line each:
// a piece mark that names pieces of another designation, type or length elsewhere in the
// job (its lists and labels are keyed by mark), and a designation that is not the bar's
// (compared without blanks and letter case, "*" read as "x"; plates of code "B" and tubes are
// not compared). A designation that is not the bar's is told apart by the profile table
// (`tableCodes`, every row's CODE): another row of the table, or no row of it at all; with
// no table rows given only the bar is named. Empty when there is nothing to remark.
std::vector<std::string> ProfilePieceRemarks(const TNestingSession& session, int firstNew, const std::string& barCode,
                                             const std::vector<std::string>& tableCodes = {});
inline constexpr const char* PieceRemarksCaption = "NC1 pieces";

// The window side of parking a freshly loaded part: the part's buttons, the cursor and the
// focused part's number (parts/ does not reach the window; the main window implements it,
// tests record it). Calls come from the thread of the load.
class TLoadedPartHost {
public:
    virtual ~TLoadedPartHost() = default;
    // The part has a button and the button is shown.
    virtual bool PartButtonShown(int p) const = 0;
    // Enables or disables the part's button and its mirror button.
    virtual void SetPartButtonsEnabled(int p, bool on) = 0;
    // Hourglass (true) or default cursor (false).
    virtual void SetWaitCursor(bool on) = 0;
    // Shows the focused part's number (1-based).
    virtual void ShowPartNumber(int number) = 0;
};

// What the open command's window does for it; every hook may be empty.
struct TOpenHooks {
    // The buttons of the parts parked beside the sheet (not owned; may be null).
    TLoadedPartHost* partHost = nullptr;
    // A part slot was added: part index and its parts-list entry (create its buttons).
    std::function<void(int, const std::string&)> partAdded;
    // Shows / clears the loading line of the view.
    std::function<void(const std::string&)> showLoadingAlert;
    // The loading line shown by showLoadingAlert (LoadingAlertText's pattern).
    std::string loadingLine = LoadingAlertKey;
    // Empties the session (defaults to the session's table reset).
    std::function<void()> resetSession;
};

// The parts a load left out, by cause, and the one message that tells the user (empty when
// none was left out).
struct TLeftOutParts {
    int small = 0;         // outline of 5 mm^2 or less
    int noArea = 0;        // outline of no area: 2 points or fewer, a sliver, a symmetric bow-tie
    int selfCrossing = 0;  // outline whose edges cross each other
    int beyondLimit = 0;   // beyond the 2000-part table
    // The files the left-out parts came from (every file of the load when the reader's parts
    // cannot be told apart by file), each once, in load order.
    std::vector<std::string> files;
    int Total() const { return small + noArea + selfCrossing + beyondLimit; }
    std::string text;
};

// The message of a left-out count ("a.dxf: 3 parts were left out: ..."), empty for none.
std::string LeftOutPartsText(const TLeftOutParts& left);

struct TOpenOutcome {
    enum class Status {
        NothingRead,     // no file could be read (or none was given)
        Loaded,          // parts were handed over (possibly none kept)
        FileRefused,     // a blank or corrupted file ended the command; nothing loaded
        DxfRefused,      // the DXF or NC1 reader refused, or every NC1 file was refused by its
                         // profile; one message shown; session parts kept
        NoPartSet,       // the library gave no part set; session emptied
        ProfileRefused,  // a part's profile type was refused; this load taken back, earlier parts kept
        Failed,          // an unexpected error; this load rolled back, earlier parts kept
    };
    Status status = Status::NothingRead;
    bool nc1Load = false;
    bool stripsLoaded = false;
    int partsAdded = 0;
    std::vector<std::string> filesNotRead; // paths that were not read (memory or part limit)
    // Files the reader refused, wholly or in part, while the others loaded: one line each,
    // "name, line L: cause" (see FirstLoadCause).
    std::vector<std::string> filesRefused;
    // The parts the reader gave that the session did not take, and why.
    TLeftOutParts leftOut;
};

// The warning that names the files of a kind ("DXF", "NC1") a load refused while it loaded
// the others.
std::string PartlyLoadedText(const char* kind, const std::vector<std::string>& refused);
std::string Nc1PartlyLoadedText(const std::vector<std::string>& refused);
// The one message of an NC1 load that refused files: PartlyLoadedText when parts were added,
// else the note that no file was loaded and the parts loaded before stay, then the lines.
std::string Nc1RefusedFilesText(const std::vector<std::string>& refused, bool anyLoaded);

// Whether the mirror state is reset after a load: strips were loaded, or the first profile
// layout record is that of a tube or pipe.
bool MirrorResetAfterLoad(const TNestingSession& session, const TOpenOutcome& outcome);

// Steps of the open command after the files were chosen: reads every file (memory guard
// before each), hands the accepted ones to the reader chosen by the last accepted name,
// appends the returned parts and merges their role flags and profile types. Messages go
// through session.reporter. Does not throw.
TOpenOutcome LoadPartFiles(TNestingSession& session, TPartLibrary& library, const std::vector<std::string>& paths,
                           const TOpenOptions& options, const TOpenHooks& hooks = {});

// One library part set appended to the session (the part-copy step): parts whose outer
// contour encloses 5 mm^2 or less or has 2 points or fewer are skipped, contours of 2 points
// or fewer are kept only when a strip, radius or cut-line role flags them, at most 200
// contours a part and 2000 parts in all (both limits reported). Role flags follow their own
// contours into the session. Returns, per library part, the session part it became (-1 when
// skipped).

// Parts whose outline crosses itself are skipped too, and every skipped part is counted in
// leftOut (when given) and named in one warning through session.reporter.
std::vector<int> AppendLoadedParts(TNestingSession& session, const PartsContoursList& loaded,
                                   const TLoadRoleBuffers& roles, bool nc1Load,
                                   const std::vector<std::string>& acceptedNames, const TOpenHooks& hooks = {},
                                   bool inverseParts = false, TLeftOutParts* leftOut = nullptr,
                                   const std::vector<int>& partFiles = {});

// The closing steps of a load on the session: the library learns the part count, the
// corrupted-geometry flags come back, duplicate points are removed, the intersection check
// points are cleared; CurrIndex is the last part and CurrFunction "Move".
void FinishOpenCommand(TNestingSession& session, TPartLibrary& library);

// Clears part p's row in every role table of the session (the load roles and the
// excluded broken segments).
void ClearRoleRows(TNestingSession& s, int p);

// The per-part tables of a new part slot p start anew, whatever an earlier part at that
// index left (a load taken back): the role rows, the profile type, the reduction and
// duplicate-point marks, the quantity record, the overlap and outside flags, the rotation
// angle, the corrupted-geometry flag and the kerf-check contours. Every way a part enters
// the session (a load, a created part) sets its slot up through this. Nothing for an index
// outside the tables.
void ResetPartSlotTables(TNestingSession& session, int index);

// Takes back the parts appended since the session held prevCount parts.
void RollBackLoad(TNestingSession& session, int prevCount);

// Parks a freshly loaded part (contours and kerf-check contours) beside the sheet and focuses
// it: its rotation centre is moved to LoadedPartTarget of its bounding rectangle. With a host,
// nothing happens for a part without a shown button; otherwise the cursor becomes the
// hourglass, the part's buttons are disabled until the preparation that follows the load
// (EnablePartButtonsAfterLoad) and its number is shown. The notice "Part was not loaded
// properly, ..." (warning, the part stays, the cursor goes back to the default) when it has
// no rectangle. Nothing for a number outside the parts. False when the part was not moved.
bool PlaceLoadedPartBesideSheet(TNestingSession& session, int AIndex, TLoadedPartHost* host = nullptr);

// The parts that a change of the nesting mode takes off their sheet or bar: every live part
// that lies placed (not flagged outside the sheet) is parked beside the sheet as a loaded
// part is (PlaceLoadedPartBesideSheet, without a host) and flagged outside; the focused part
// is none afterwards. Returns how many parts moved. The caller's part preparation arranges
// them beside the new sheet or bar.
int UnplaceParts(TNestingSession& session);

// Whether part p is a profile piece (an NC1 piece of a profile type, not a plate or a
// bent-plate tube) that a bar of barType and barCode does not take: its type is another, or
// its designation. False with an empty barType or barCode.
bool IsOfAnotherSection(const TNestingSession& session, int p, const std::string& barType, const std::string& barCode);

// The pieces a newly chosen bar does not take (IsOfAnotherSection): every such live placed
// piece is parked beside the bar as UnplaceParts parks it. Returns how many moved.
int UnplacePiecesOfOtherSections(TNestingSession& session, const std::string& barType, const std::string& barCode);

// After the part preparation that follows a load: enables again the buttons of every live
// part (a deleted part's buttons stay as they are).
void EnablePartButtonsAfterLoad(const TNestingSession& session, TLoadedPartHost& host);

// The target of the rotation centre of a parked part, for a bounding rectangle of width W
// (rounded) from minX to maxX and bottom minY, with o = |centreX - minX| and l = |centreY -
// minY|: (-W/2 - 10000 - o, l) for minX >= 3000, (-W/2 - 10000 + o, l) for maxX < -3000,
// otherwise (-W/2 - 10000, 0).
TTocka LoadedPartTarget(double minX, double maxX, double minY, double centreX, double centreY);
