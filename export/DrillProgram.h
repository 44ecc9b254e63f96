#pragma once
// The drilling of the saw and drill program: the holes of every piece of an I or U profile
// job, found on the faces U, V and O of the layout, their coordinates and diameters, the
// drill cycle levels of each face, their order, the tool of each hole from the tool table
// and the four blocks of lines written per hole. GUI-free; the program (SawProgram.h) calls
// it piece by piece.
//
// Layout coordinates throughout; a face zone is a polygon of four points tested with
// PtInPolygon (its vertices (x, -y), so a layout point (x, y) is passed as (x, -y)).
#include "model/GeometryTypes.h"
#include "platform/MessageReporter.h"
#include "settings/ToolTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class TNestingSession;
struct TJobProfile;
struct TSawJobRun;
struct TSettingsDialogValues;

// A stop of the whole command with a message of its own (a tool the table does not define,
// a spindle speed command without "S"): what() is the text, shown as it stands with an
// empty caption; no list is kept and nothing is written.
class ESawJobStop : public std::runtime_error {
public:
    ESawJobStop(const std::string& text, TMsgKind kind) : std::runtime_error(text), kind_(kind) {}
    TMsgKind Kind() const { return kind_; }

private:
    TMsgKind kind_;
};

// Layout data the drilling cannot use (a face zone or strip without its points, a hole
// position that is no number); what() is the message of the error report.
class EDrillProgramError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* SpindleSpeedFormatText = "Spindle speed command has to have this format: M3 S";
// "Tool number for the hole " + d in general form + " mm diameter is not defined!".
std::string ToolNotDefinedText(double diameter);

// One hole to drill. X along the bar and Y across the face in mm (two decimals), Diameter
// a whole number of mm, profileSection the face "U", "V" or "O", MatrixGroupX the group key
// of the face (the rounded X of the face's first hole), holesCount the number of holes of a
// diameter in the job tool list (0 here).
struct THole {
    double X = 0.0;
    double Y = 0.0;
    double Diameter = 0.0;
    std::string profileSection;
    int32_t partIndex = -1;
    double MatrixGroupX = 0.0;
    int32_t holesCount = 0;
};

// Where the drill starts its feed, where the feed ends and where it withdraws to.
struct TFaceLevels {
    double start = 0.0;
    double depth = 0.0;
    double ret = 0.0;
};
struct TDrillCycleLevels {
    TFaceLevels U, V, O;
};
// The cycle distances R, E and SZ of the settings.
struct TCycleDistances {
    double R = 0.0, E = 0.0, SZ = 0.0;
};

// The levels of a piece of type "I" or "U" (U lying "Up", or "Down" when uDown) from its web
// thickness tw, flange thickness tf, height h and width b; nothing for any other type.
std::optional<TDrillCycleLevels> DrillCycleLevels(const std::string& profileType, double tw, double tf, double h,
                                                  double b, bool uDown, const TCycleDistances& d);

// Puts a BO control point into the three reference slots (faces U, V, O): the first slot
// still at (0, 0), else the third, which every later point overwrites. A point at (0, 0)
// thus occupies no slot.
void AddHoleReferencePoint(std::array<TTocka, 3>& referenceSlots, const TTocka& point);

// The drilling state of one program.
struct TDrillState {
    std::array<TTocka, 3> referencePoints{}; // Y of each is r1, r2, r3
    TDrillCycleLevels levels;                // of the last I or U piece of the job
    std::string levelsError;                 // why the levels could not be read, when they could not
    double previousDiameter = 0.0;           // runs on from piece to piece
    std::vector<std::string> holesOnNoFace;  // "piece B7, contour 12" of every hole no zone holds
    std::vector<std::string> slotsNotDrilled; // "piece B7, contour 12: 80 x 20 mm" of every slot
};

// A hole contour whose box sides differ by more than this (mm) is a slot, which a drill
// cannot make: it is not drilled and is named in the warning of ReportSlotsNotDrilled.
inline constexpr double DrillSlotDifference = 1.0;
inline constexpr const char* SlotsNotDrilledText =
    "These slots are not drilled (a drill makes round holes only; cut them with the plasma or by hand):";

// Contour c of part p is a hole to drill: flagged as a hole and not as a BO control point
// (false outside the role tables).
bool IsDrillHole(const TNestingSession& session, int32_t p, size_t c);

// The outer rectangle A and the zones of the faces U, V and O of one piece.
struct TFaceZones {
    TockePatternsLayouts A, U, V, O;
};

// The zones of a piece of an I or U job (profileType "I" or "U"). Full layout: the face
// rectangles after contour 0 (I: the 1st, 3rd and 5th for U, V, O; U: the 1st, 2nd and 3rd
// for O, V, U), stretched to the right end of A. Normal layout: the strips after contour 0
// (I: U, V, O; U: O, V, U in their order), each made a rectangle over A's length from its
// own Y down to the Y of the zone before it (A's first point for the first). A zone whose
// contour is missing keeps (0, 0) points. Throws EDrillProgramError when contour 0 or a
// face rectangle has fewer than four points or a strip fewer than two.
TFaceZones PieceFaceZones(const TNestingSession& session, int32_t piece, const std::string& profileType,
                          bool fullLayout);

// The holes of a piece, face after face (U, V, O), each face in contour order: a contour
// flagged as a hole and not as a control point whose first point lies in the face's zone
// (in two zones: taken twice). Its bounding box gives the diameter (the width rounded to a
// whole number, halves to even), X = |centre X| and Y by face, profile and drill position
// from the reference points (rounded to two decimals, halves away from zero). Holes that no
// zone holds are named in *onNoFace when given. A slot (DrillSlotDifference) is no hole: it
// is named in *slotContours when given.
std::vector<THole> PieceHoles(const TNestingSession& session, int32_t piece, const TFaceZones& zones,
                              const TJobProfile& profile, bool uDown, const std::array<TTocka, 3>& referencePoints,
                              std::vector<int>* onNoFace = nullptr, std::vector<int>* slotContours = nullptr);

// -1, 0 or 1 by MatrixGroupX, then Diameter, then X, then Y, each ascending; -1 when a key
// compared is not a number.
int CompareHoles(const THole& a, const THole& b);
// Sorts the holes by CompareHoles, keeping holes equal in all four keys in their order.
// Throws EDrillProgramError, naming the hole, when one of its keys is not finite.
void SortHoles(std::vector<THole>& holes);

// The tool of a hole of diameter d (a whole number): its number, speed and feed texts
// (general form; an empty speed or feed takes the default of d: "1200 "/"300 " up to 15,
// "1100 "/"250 " below 20, "1000 "/"200 " from 20). Throws ESawJobStop with
// ToolNotDefinedText when the table has no row for d or its tool number is empty, and when
// there is no table.
struct THoleTool {
    std::string toolNumber, speed, feed;
};
THoleTool LookupHoleTool(TToolTable* tools, double d);
// The tool row of diameter d with a tool number; the same ESawJobStop as LookupHoleTool
// when there is none.
TToolRow RequireToolRow(TToolTable* tools, double d);

// The reference points and the drill cycle levels of the job, in one pass over its pieces:
// every BO control point's first point into the reference slots; the levels from the last
// I or U piece with the cycle distances of the settings (a distance that is no number is
// kept in levelsError and stops the program at its first hole).
void GatherDrillReferences(const TNestingSession& session, const TSettingsDialogValues& values, TSawJobRun& run);

// The sorted holes of the piece at job position `position`; none unless the job profile is
// I or U. Holes on no face are added to run.drill.holesOnNoFace, slots to run.drill.slotsNotDrilled.
std::vector<THole> PieceDrillHoles(const TNestingSession& session, const TSettingsDialogValues& values,
                                   TSawJobRun& run, int position);

// The drilling blocks of the piece's holes, to programLines: per hole the "DRILL" comment,
// the tool change (a new diameter), the drilling path line, block 2 (a new X), block 1 (a
// new face or diameter), blocks 3 and 4. The last vise move goes to run.gCommandMove. Throws
// ESawJobStop for a missing tool or a spindle speed command without "S", EDrillProgramError
// when the cycle distances are no numbers.
void AddPieceDrillingBlocks(const TNestingSession& session, const TSettingsDialogValues& values, TSawJobRun& run,
                            int position, const std::vector<THole>& holes);

// The one warning naming the holes on no face, when there are any.
void ReportHolesOnNoFace(const TNestingSession& session, const TSawJobRun& run);
// The one warning naming the slots that are not drilled, when there are any.
void ReportSlotsNotDrilled(const TNestingSession& session, const TSawJobRun& run);
