/*
 * Turns key strokes into edits of the session and calls on the window's commands, and works out
 * where some floating panels go. A key press runs through a row of separate tests rather than one
 * choice, so a single stroke can trigger several steps, and their order matters. Typed characters
 * and key releases have entry points of their own; releasing Shift ends the larger rotation steps
 * that pressing it set. While editing is locked the edits are skipped, but their keys still count
 * as consumed.
 */
#include "canvas/KeyboardInput.h"

#include "canvas/Dragging.h"
#include "canvas/MouseInput.h"
#include "canvas/PartTransforms.h"
#include "geometry/LayoutServices.h"
#include "geometry/Overlap.h"
#include "model/NestingSession.h"
#include "platform/PlainText.h"

#include <cmath>

namespace {

constexpr double ShiftRotationStep = 5.0;
constexpr double PartRotationStep = 1.0;
constexpr double ScrapRotationStep = 0.2;
constexpr double F1RotationStep = 90.0;
constexpr int CuttingPreviewSnapWidth = 50;

bool FocusedPartExists(const TNestingSession& s)
{
    // The callers use CurrIndex on both contour lists and on per-part tables, so it is bounded by
    // all of them.
    return s.CurrIndex >= 0 && s.CurrIndex < s.AllLoadedPartsCount && s.CurrIndex < MAX_PARTS
        && static_cast<size_t>(s.CurrIndex) < s.partsContoursList.size()
        && static_cast<size_t>(s.CurrIndex) < s.PartsContoursListKERF_CHECK.size();
}

bool Tool(const TNestingSession& s, const char* name) { return TrimSpaces(s.CurrFunction) == name; }

// Ctrl+arrow: the focused part and its kerf-check contour move by the view distance (dx, dy).
void NudgeFocusedPart(TNestingSession& s, TCanvasCommands& commands, double dx, double dy)
{
    if (!FocusedPartExists(s))
        return;
    PatternTranslationArrows(s, s.partsContoursList, true, dx, dy, true);
    // The kerf contour must get the same offset, because RetestFocusedPart looks for overlaps in
    // this list and would otherwise test the old place.
    PatternTranslationArrows(s, s.PartsContoursListKERF_CHECK, true, dx, dy, false);
    commands.Repaint();
}

// After any Ctrl key the focused part's overlaps are tested again when it lies in the
// usable sheet; a failure is reported and the handler goes on.
void RetestFocusedPart(TNestingSession& s, TCanvasCommands& commands)
{
    // The existence test comes first because it guards the index into outOfSheetPatternIndex.
    if (!FocusedPartExists(s) || s.outOfSheetPatternIndex[static_cast<size_t>(s.CurrIndex)])
        return;
    try {
        if (ItemInTable(s, s.partsContoursList, s.irregularSheet, s.CurrIndex, false))
            CheckIfPartOverlaped_KERF(s, s.PartsContoursListKERF_CHECK, s.CurrIndex);
    } catch (const std::exception&) {
        commands.Warning(MoveArrowErrorText);
    }
}

// Rounds halves to the even integer, as every layout figure of the window.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

} // namespace

bool CanvasKeyDown(TNestingSession& s, const TCanvasMouseState& state, TCanvasCommands& commands,
                   const TCanvasKeyStroke& k, bool AEditLocked)
{
    if (s.AllLoadedPartsCount < 1)
        return false;
    const bool edit = !AEditLocked;
    bool consumed = false;

    if (k.key == TCanvasKey::Digit && k.digit >= 1 && k.digit <= 9 && !k.ctrl && !k.alt && Tool(s, "Select")
        && !s.selectedPartsList.empty()) {
        // The group turns about the cursor; the focus stays where it is.
        if (edit)
            RotateSelectedPartsCluster(s, state, 10.0 * k.digit);
        // The digit is consumed even under the lock; returning here also skips the focus change at
        // the end.
        return true;
    }
    // Ctrl+Z takes the last edit back; Ctrl+Y and Ctrl+Shift+Z make it again.
    const bool redo = k.ctrl && (k.key == TCanvasKey::Y || (k.key == TCanvasKey::Z && k.shift));
    // Ctrl+Shift+Z also meets the first two conditions, so without the redo test one stroke would
    // undo and then redo.
    if (k.ctrl && k.key == TCanvasKey::Z && !redo) {
        consumed = true;
        if (edit) {
            // Catching the failure here lets the remaining Ctrl steps, the overlap test and the
            // tool change, still run.
            try {
                commands.Undo();
            } catch (const std::exception&) {
                commands.Warning(UndoFailedText);
            }
        }
    }
    if (redo) {
        consumed = true;
        if (edit) {
            try {
                commands.Redo();
            } catch (const std::exception&) {
                commands.Warning(UndoFailedText);
            }
        }
    }
    if (k.ctrl && k.key == TCanvasKey::C) {
        consumed = true;
        if (edit)
            commands.DuplicatePart();
    }
    if (k.ctrl) {
        // Up, down, left, right on the screen; part Y grows upward, view Y downward.
        double dx = 0.0, dy = 0.0;
        bool arrow = true;
        switch (k.key) {
        case TCanvasKey::Up: dy = -ArrowNudgeMM; break;
        case TCanvasKey::Down: dy = ArrowNudgeMM; break;
        case TCanvasKey::Left: dx = -ArrowNudgeMM; break;
        case TCanvasKey::Right: dx = ArrowNudgeMM; break;
        default: arrow = false; break;
        }
        // An arrow with Ctrl is consumed even when another tool is active or the lock prevents the
        // nudge.
        consumed = consumed || arrow;
        if (arrow && edit && Tool(s, "Move"))
            NudgeFocusedPart(s, commands, dx, dy);
    }
    // This follows undo, redo, duplicate and the nudge so that the overlap test sees their
    // outcome. It leaves consumed alone, so a Ctrl key without a command of its own is still
    // passed on.
    if (k.ctrl) {
        if (edit)
            RetestFocusedPart(s, commands);
        if (!s.buttonDoubleClick)
            commands.MoveTool();
        commands.Repaint();
    }
    // With Ctrl held the arrows belong to the nudge above, so stepping through the parts excludes
    // it.
    if (!k.ctrl && k.key == TCanvasKey::Left) {
        commands.PreviousPart();
        consumed = true;
    }
    if (!k.ctrl && k.key == TCanvasKey::Right) {
        commands.NextPart();
        consumed = true;
    }
    if (k.key == TCanvasKey::Delete) {
        consumed = true;
        if (edit)
            commands.DeleteFocusedPart();
    }
    // The larger steps stay in the session until CanvasKeyUp sees Shift released. The key itself
    // is not consumed.
    if (k.key == TCanvasKey::Shift) {
        s.PartRotationAngle = ShiftRotationStep;
        s.ScrapRotationAngle = ShiftRotationStep;
    }
    if (k.key == TCanvasKey::F1) {
        consumed = true;
        commands.StopRotationTimer();
        // The rotation call below is given no angle, so the step has to be set in the session
        // before it.
        s.PartRotationAngle = F1RotationStep;
        if (edit && FocusedPartExists(s))
            PatternRotationCIRCLE(s, s.partsContoursList, s.centerPartsRotation, s.PartsContoursListKERF_CHECK,
                                  s.centerPartsRotationKERF, s.vertexPartsList, s.CurrIndex, s.RotationCircleCenterX,
                                  s.RotationCircleCenterY, true, true);
    }
    if (k.key == TCanvasKey::Escape) {
        consumed = true;
        if (edit) {
            commands.ShowAllParts();
            commands.LayOutWindow();
            commands.LayOutWindow();
        }
    }
    commands.FocusToView();
    return consumed;
}

bool CanvasKeyPress(TNestingSession& s, TCanvasCommands& commands, char AChar, bool AEditLocked)
{
    if (s.AllLoadedPartsCount < 1)
        return false;
    const bool edit = !AEditLocked;
    // A letter whose command the lock holds back still returns true, so D under the lock does
    // nothing instead of reaching the focused control.
    switch (AChar) {
    case 'r': case 'R': commands.RotateTool(); return true;
    case 'm': case 'M':
        commands.MoveTool();
        commands.PartAdjustmentOff();
        return true;
    case 'i': case 'I':
        if (edit)
            commands.InverseTool();
        return true;
    case 'd': case 'D':
        if (edit)
            commands.DuplicatePart();
        return true;
    case 's': case 'S': commands.SelectTool(); return true;
    case 'a': case 'A':
        if (edit)
            commands.StartNesting();
        return true;
    case 'q': case 'Q':
        if (edit)
            commands.Quantity();
        return true;
    // Enter runs no command; it is only kept from going further.
    case '\r': case '\n': return true;
    default: return false;
    }
}

void CanvasKeyUp(TNestingSession& s, TCanvasCommands& commands, const TCanvasKeyStroke& k)
{
    if (s.AllLoadedPartsCount < 1)
        return;
    if (k.key == TCanvasKey::Shift) {
        // These are fixed resting values, not saved ones, so a step of 90 left by F1 ends here
        // too.
        s.PartRotationAngle = PartRotationStep;
        s.ScrapRotationAngle = ScrapRotationStep;
    }
    if (k.key == TCanvasKey::M && s.prevCurrFunction == "Rotate")
        commands.SelectTool();
}

TResizeLayout ResizeLayout(int W, int H, int previewButtonWidth, int previewPanelWidth, int previewPanelHeight,
                           bool previewOpen, int commandsWidth)
{
    TResizeLayout l;
    const int closedLeft = W - RoundEven(previewButtonWidth / 1.5);
    // With W = 1000 and a button 45 wide, the closed place is 1000 - 30 = 970. An open panel 300
    // wide goes to 700, while one only 40 wide falls under the 50 pixel limit and goes to 970.
    l.cuttingPreviewLeft = previewOpen ? W - previewPanelWidth : closedLeft;
    // Too narrow for the open panel: it snaps to its closed place.
    if (W - l.cuttingPreviewLeft < CuttingPreviewSnapWidth)
        l.cuttingPreviewLeft = closedLeft;
    // Each term is rounded by itself: H = 1200 and a panel 205 high give 500 - 102 = 398, since
    // 102.5 goes to the even 102.
    l.cuttingPreviewTop = RoundEven(H / 2.4) - RoundEven(previewPanelHeight / 2.0);
    // W = 1000 and a width of 300 give 500 - 150 - 10 = 340, ten pixels left of centre.
    l.commandsLeft = RoundEven(W / 2.0) - RoundEven(commandsWidth / 2.0) - 10;
    return l;
}

TPanelPlace CuttingParametersPanelPlace(int AClientWidth, int APanelWidth, int APanelHeight, int ABoxTop)
{
    // The division drops the half pixel: (1001 - 300) / 2 is 350. A panel wider than the client
    // area gets a negative left, and one higher than ABoxTop a negative top.
    return {(AClientWidth - APanelWidth) / 2, ABoxTop - APanelHeight};
}
