#pragma once
// Deleting parts and browsing the sheets of a layout. A deleted part stays in the session's
// sets with its index: deletedPatternIndex holds its own number, its placement record is
// cleared, its buttons are disabled and its parts-list entry reads "----". When no live part
// is left the whole session is reset instead. Every delete command is refused while a nesting
// run or the post-nesting check runs. GUI thread only.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class TNestingSession;
class TPartButtonsHost;

inline constexpr const char* NestingStillInProgressText =
    "Nesting is still in progress, wait until is finished or restart the program.";
inline constexpr const char* PreparePartsFailedText = "ResetNestingSession failed:";

// What deletion asks of the window besides the part buttons (every default: nothing).
class TDeletionHost {
public:
    virtual ~TDeletionHost() = default;
    // The sheet chosen again (cbxTableDimensionsChange), after a reset.
    virtual void SelectSheetAgain() {}
    // The window's controls re-aligned, the cutting-parameters panel placed, the GL context
    // made current.
    virtual void Relayout() {}
    virtual void HideToolsPalette() {}
    virtual void HideDeleteQuestion() {}
    // Parts preparation after the nested parts were deleted; may throw.
    virtual void PrepareParts() {}
    virtual void RefreshView() {}
    virtual void StopCutWalkTimer() {}
    virtual void StopCutOrderTimer() {}
    virtual bool CutOrderTimerActive() const { return false; }
    virtual void ShowSheetSize(const std::string& /*text*/) {}
    virtual void HideSheetSizePanel() {}
};

// True (and the message shown) when a delete must be refused: an engine worker or the
// post-nesting worker runs, or a library run is still marked.
bool DeletionRefused(TNestingSession& s);

// The number of live parts (deletedPatternIndex -1) among the loaded ones.
int LivePartCount(const TNestingSession& s);

// Deletes live part p (nothing for another): buttons disabled, nestedItems set, placement
// record cleared, itemsNestingCount + 1, parts-list entry "----", deletedPatternIndex p.
// With focusPrevious the button of part p - 1 is clicked before the recount (p above 0).
// False when p was not a live part.
bool DeleteOnePart(TNestingSession& s, TPartButtonsHost& buttons, int p, bool focusPrevious = false);

// The reset when no live part is left: the session reset, the sheet selected again, the
// alert lines empty, the controls re-aligned, a repaint.
void FullReset(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host);

// tbtnDeleteAllPartsClick: the group-selected parts, or the session when nothing is
// selected; first a lone outline becomes the irregular sheet. The deletion of selected parts
// is pushed on the undo stack (a reset of the session is not). False when refused.
bool DeleteAllParts(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host);
// Deleteall1Click: the session reset alone. False when refused.
bool DeleteAll(TNestingSession& s);
// The live parts nested on the sheet shown (rotation centre on it, not marked outside, placed
// on this sheet when placed at all): what DeleteNestedParts deletes.
std::vector<int32_t> NestedPartsOfTheSheet(TNestingSession& s);
// DeleteNestedPartsClick: the parts NestedPartsOfTheSheet names, as one undo entry (Ctrl+Z
// brings them back while other parts remain; the last live part's deletion resets the job).
// False when refused.
bool DeleteNestedParts(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host);
// The focused part's deletion (miDeleteFocusedPartClick): a reset when it was the last live
// part. False when refused.
bool DeleteFocusedPart(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host);
// ToolsActionsDeleteFocusedPart: the palette hidden, its part (PartCurrentIndex) focused and
// deleted as DeleteFocusedPart.
bool ToolsActionsDeleteFocusedPart(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host);
// btnDeleteItemsYesClick: the placements of the current sheet cleared.
void ClearCurrentSheetPlacements(TNestingSession& s, TPartButtonsHost& buttons, TDeletionHost& host);

// The sheet-size text of the browsing panel: "W x H" in the shortest form in "METRIC", else
// both in inches with thousands separators and two decimals, followed by an inch mark.
std::string SheetSizeText(double width, double height, const std::string& measurementSystem);
// The readable class name of an exception (for the failure messages).
std::string ExceptionClassName(const std::exception& e);

// btnNextTableClick / btnPreviousTableClick.
void btnNextTableClick(TNestingSession& s, TDeletionHost& host);
void btnPreviousTableClick(TNestingSession& s, TDeletionHost& host);
