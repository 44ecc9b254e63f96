#pragma once
// What the parts of a job are cut around on a rotary machine, read from each part itself
// (its designer record or the bent-plate record of its NC1 file), never from the session's
// tube modes, which a part designed earlier and deleted since leaves behind.
#include "model/DesignerPart.h"

#include <string>

class TNestingSession;
struct TProfileLayoutParameters;

enum class TRotarySection { Other, RectTube, Pipe };

// The section of part p: a rectangular tube or a pipe from the designer that made it
// (designerParts) or the bent-plate record of its NC1 file (tubeType "Rect.Tube" or "Pipe");
// Other for every other part and for an index outside the tables.
TRotarySection RotarySectionOf(const TNestingSession& s, int p);

// A live part of the job (one not deleted) is cut around `section`.
bool JobHoldsSection(const TNestingSession& s, TRotarySection section);

// A live part of the job is a rectangular tube or a pipe (RotarySectionOf).
bool JobHoldsTubesOrPipes(const TNestingSession& s);

// The designer kind of the first live part a tube or pipe designer made; None when no live
// part is a designer's.
TDesignerKind JobDesignerKind(const TNestingSession& s);

// The designer record of that part (JobDesignerKind's), its section and layout value; null
// when no live part is a designer's.
const TDesignerPart* JobDesignerPart(const TNestingSession& s);

// A live part of the job is one the tube or pipe designer made (JobDesignerPart is not null):
// the job is a designer's tube or pipe layout, written by the tube writer. The session's
// sheetCamTubesNesting says only that such a part was made once in this session.
bool JobHoldsDesignerPart(const TNestingSession& s);

// The profile layout record of the first live part that has one; null when none has.
const TProfileLayoutParameters* FirstLiveProfileRecord(const TNestingSession& s);

// Part p is cut around a tube or pipe (RotarySectionOf is not Other).
bool TubeOrPipePart(const TNestingSession& s, int p);

// The name messages give part p: its entry in the parts list, else its file, else "part N".
std::string PieceName(const TNestingSession& s, int p);

// The lines of the refusal of a job whose live parts hold both rectangular tubes and pipes
// (no one rotary program cuts both: they turn about different axes and map the layout
// differently): the reason, `closing` (what the refusing command leaves undone), then each
// kind's caption and its pieces (the first four named, the rest counted). The fixed lines are
// texts of the translation table. Empty when the job holds at most one of the kinds.
std::string MixedSectionsRefusal(const TNestingSession& s, const std::string& closing);

// The refusal of a bar whose live parts hold both a designer's tube or pipe and NC1 pieces
// (a designer's layout is written for the rotary plugin, an NC1 piece's for the profile
// writer: one bar cannot be both): the text names the first pieces of each kind. Empty when
// the job holds at most one of the kinds.
std::string DesignerAndNc1PiecesRefusal(const TNestingSession& s);

inline constexpr const char* DesignerAndNc1PiecesText =
    "Tubes and pipes of the designers and NC1 pieces cannot be nested on one bar (%1): a designer's layout is "
    "written for the rotary plugin. Delete the pieces of one kind, then run Autonest again.";

inline constexpr const char* MixedSectionsReasonText =
    "Rectangular tubes and pipes cannot be nested on one bar: a rotary program cuts either a tube or a pipe.";
inline constexpr const char* MixedSectionsTubesCaption = "Rectangular tubes:";
inline constexpr const char* MixedSectionsPipesCaption = "Pipes:";
