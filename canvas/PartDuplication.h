#pragma once
// Copies of the focused part made by hand: each copy is a new part at the end of the
// session's part tables with deep copies of its contours, kerf-check contours and role flags,
// its own part button and parts-list entry, placed beside its source when the source lies on
// the sheet (slid towards it until it touches it or the sheet edge, and tried mirrored when
// that wastes less room). At most MAX_PARTS parts. GUI thread only.
#include "model/GeometryTypes.h"

#include <string>

class TNestingSession;
class TPartButtonsHost;

// The message of a duplicate command that failed midway (the copy made so far stays).
inline constexpr const char* DuplicateFailureText = "Duplicate part error!";

// The duplicate-type window's choice.
struct TDuplicateOptions {
    bool inverse = false;     // "Inverse": may turn and mirror the copy
    bool adjustLeft = true;   // "Adjust left": the copy slides to -X first
};

// What duplication asks of the window besides the part buttons (every default: nothing).
class TDuplicationHost {
public:
    virtual ~TDuplicationHost() = default;
    virtual TDuplicateOptions Options() const { return {}; }
    // The duplicate tool pressed, the other editing tools released.
    virtual void ShowDuplicateTool() {}
    // Finishes the copy's placement as a release of the left button at (0, 0) on the view.
    virtual void FinishPlacement() {}
    // The layout check drawing and the point-count labels.
    virtual void LayoutCheck() {}
    // At exactly 46 parts: the window's controls are re-aligned.
    virtual void RelayoutForPartCount() {}
    // Shows a failure that ends a command (a message box).
    virtual void ShowFailure(const std::string& /*text*/) {}
};

// Grows set to AllLoadedPartsCount parts and deep-copies every contour of part source into
// the last slot (new contours, new points, same coordinates). A source without contours in
// set only grows it. Throws std::bad_alloc only.
void CopyPartContoursToLastSlot(TNestingSession& s, PartsContoursList& set, int source);

// Where the copy of a part lying on the sheet goes: next to its source on the sheet (the
// Duplicate button), or left of the sheet to wait there in a slot of its own (Quantity).
enum class TCopyPlace { BySource, BesideTheSheet };

// PatternDuplicate: one copy of the focused part. Nothing, and nothing shown, without parts,
// with an empty or "----" parts-list text, without a focused part or at MAX_PARTS parts. A
// failure while the copy is built takes back everything it changed and returns false.
// Returns true when a copy was made (it is then the focused part).
bool PatternDuplicate(TNestingSession& s, TPartButtonsHost& buttons, TDuplicationHost& host,
                      TcenterPartsRotation centres, TcenterPartsRotation kerfCentres, bool mayInvert,
                      TCopyPlace place = TCopyPlace::BySource);

// duplicatePart: one copy inside the duplicate-in-progress state (nothing while one runs),
// then the count label, the Move tool and a repaint; the state is cleared on every path and
// a failure is shown through host.ShowFailure, never thrown.
void duplicatePart(TNestingSession& s, TPartButtonsHost& buttons, TDuplicationHost& host,
                   TcenterPartsRotation centres, bool mayInvert);

// miQuantityClick after the quantity window closed: with accepted, quantity copies, each of
// the part focused at that moment (the previous copy from the second on); none for a
// quantity of 0 or less, or without accepted. Failures as in duplicatePart.
void DuplicateQuantity(TNestingSession& s, TPartButtonsHost& buttons, TDuplicationHost& host, bool accepted,
                       int quantity);
