// The main window's mouse handlers of the sheet view: read the event, call the canvas
// mouse routines on the session, show what they ask for.
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "canvas/MouseInput.h"
#include "canvas/PartButtons.h"
#include "canvas/Undo.h"
#include "parts/IdenticalParts.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QAction>

#include <QCursor>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// The extra side buttons of a mouse fall into the default case and act as the left button. For a
// release, e->button() names the button let go, so press and release of one button map to the same
// value.
TCanvasButton ButtonOf(const QMouseEvent* e)
{
    switch (e->button()) {
    case Qt::RightButton: return TCanvasButton::Right;
    case Qt::MiddleButton: return TCanvasButton::Middle;
    default: return TCanvasButton::Left;
    }
}

} // namespace

// Carries out what a canvas routine asked for; the mouse handlers below hand their results here.
// The order matters: centring the cursor may correct currentMousePos, which then places the tools
// palette, and the repaint comes last so that it shows what the tool clicks before it changed.
void TfrmNestingTable::applyMouseResult(const TCanvasMouseResult& r)
{
    if (r.showFocusList && lboxFocusedParts) {
        lboxFocusedParts->clear();
        for (int p : mouseState_->focusList)
            lboxFocusedParts->addItem(QString::number(p + 1));
        const int rows = lboxFocusedParts->count();
        // An empty list has no row to measure, hence the fixed 16. The list is sized to show its
        // rows without scrolling: 3 rows of 18 pixels with a frame of 1 give 3 * 18 + 2 = 56.
        const int rowHeight = rows > 0 ? lboxFocusedParts->sizeHintForRow(0) : 16;
        lboxFocusedParts->resize(70, rows * rowHeight + 2 * lboxFocusedParts->frameWidth());
        lboxFocusedParts->move(currentMousePos.X, currentMousePos.Y);
        lboxFocusedParts->setVisible(true);
        lboxFocusedParts->raise();
    } else if (r.hideFocusList && lboxFocusedParts) {
        lboxFocusedParts->setVisible(false);
        lboxFocusedParts->clear();
    }
    if (r.centerCursor && view_) {
        // The group follows from its centre. Some platforms (Wayland) refuse to move the
        // cursor; the group then follows from where the cursor is.
        const QPoint target(currentMousePos.X, currentMousePos.Y);
        QCursor::setPos(view_->mapToGlobal(target));
        const QPoint at = view_->mapFromGlobal(QCursor::pos());
        if (at != target) {
            // The cursor stayed elsewhere, so its real place becomes the mouse position and the
            // previous world point. Otherwise the next move would be measured from the centre and
            // the group would jump.
            currentMousePos = {at.x(), at.y()};
            if (worldCoordinate(*this, at.x(), at.y())) {
                mouseState_->prevMMX = worldMMXYZ.X;
                mouseState_->prevMMY = worldMMXYZ.Y;
            }
        }
    }
    if (r.undoCaptured && miUndo)
        miUndo->setEnabled(true);
    // CurrIndex is -1 without a focused part, so the sign is tested before the cast to size_t. A
    // disabled button is left alone.
    if (r.clickPartButton && CurrIndex >= 0 && static_cast<size_t>(CurrIndex) < buttonPatternsLayouts.size()) {
        QPushButton* b = buttonPatternsLayouts[static_cast<size_t>(CurrIndex)];
        if (b && b->isEnabled())
            b->click();
    }
    if (r.hideToolsPalette && partTools && partTools->frmToolsActions)
        partTools->frmToolsActions->hide();
    if (r.showToolsPalette && partTools && view_) {
        const QPoint at = view_->mapToGlobal(QPoint(currentMousePos.X, currentMousePos.Y));
        partTools->ShowToolsPalette(CurrIndex, at.x(), at.y());
    }
    if (r.clickSelectTool && tbtnSelect && !tbtnSelect->isChecked())
        tbtnSelectClick();
    if (r.utilisationReport) {
        nestingUtilizacija = ShowAreaReport("NESTING AREA", true);
        // The cast cuts the decimals off: 87.9 is reported as 87, while nestingUtilizacija keeps
        // the full figure.
        ShowAlertInfo_111(UtilisationAlertText(static_cast<int>(nestingUtilizacija)));
    }
    if (r.clickRotateTool && tbtnRotate)
        tbtnRotate->click();
    if (r.disablePartLists) {
        // The next single click on the view enables them again.
        cbxPartsList->setEnabled(false);
        cbxNestingType->setEnabled(false);
    }
    if (r.repaint)
        FormPaint();
}

void TfrmNestingTable::miUndoClick()
{
    std::vector<int> restored;
    const bool more = UndoLastPartEdit(*this, &restored);
    for (const int p : restored) {
        // Parts taken out have their buttons disabled; a restored part gets them back, and its
        // list row is read again from the session.
        setPartButtonsEnabled(p, true);
        PartButtonsHost().PartsListEntryChanged(p);
    }
    if (miUndo && !more)
        miUndo->setEnabled(false);
    // Parts brought back from a deletion have no place in the cut order the fills are drawn by
    // and no fill of their own: both are built again.
    if (!restored.empty())
        RebuildPartFills();
    ShowFocusedPartCount();
    DrawLayoutWhole();
}

void TfrmNestingTable::ShowFocusedPartCount()
{
    // A value other than -1 in deletedPatternIndex marks a part taken out. For such a part, or for
    // an index outside the lists, the count is cleared instead of showing an old figure.
    if (CurrIndex < 0 || CurrIndex >= AllLoadedPartsCount || static_cast<size_t>(CurrIndex) >= deletedPatternIndex.size()
        || deletedPatternIndex[static_cast<size_t>(CurrIndex)] != -1) {
        lblStatusItemCount->clear();
        return;
    }
    TPartButtonsHost& host = PartButtonsHost();
    // The row is selected before the count, because PartsListText gives the text of the selected
    // row.
    host.SelectPartsListEntry(CurrIndex);
    host.ShowItemCount(KalkulirajBrojItema(*this, false, host.PartsListText(*this), "SELECTED", CurrIndex));
}

void TfrmNestingTable::FormMouseDown(QMouseEvent* e)
{
    // While the cutting preview runs a press only holds the picture until the release.
    if (startCut && cuttingPreview) {
        setUpdatesEnabled(false);
        return;
    }
    const QPoint p = e->position().toPoint();
    const TCanvasMouseResult r = CanvasMouseDown(*this, *mouseState_, ButtonOf(e), p.x(), p.y(), CanvasEditLocked());
    if (r.freezeDrawing && view_) {
        // FormMouseUp turns the updates on again. The return drops the other requests in r while
        // the picture is held.
        view_->setUpdatesEnabled(false);
        return;
    }
    // Keys keep coming to the window's shortcuts, not to a control.
    if (view_)
        view_->setFocus(Qt::MouseFocusReason);
    applyMouseResult(r);
}

void TfrmNestingTable::FormMouseMove(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    applyMouseResult(CanvasMouseMove(*this, *mouseState_, p.x(), p.y(), CanvasEditLocked()));
}

void TfrmNestingTable::FormMouseUp(QMouseEvent* e)
{
    // A press may have frozen either the view or the whole window, so both are checked, and before
    // the release is handled, so that its repaint can show.
    if (view_ && !view_->updatesEnabled())
        view_->setUpdatesEnabled(true);
    if (!updatesEnabled())
        setUpdatesEnabled(true);
    const QPoint p = e->position().toPoint();
    applyMouseResult(CanvasMouseUp(*this, *mouseState_, ButtonOf(e), p.x(), p.y(), CanvasEditLocked()));
}

void TfrmNestingTable::FormMouseWheel(QWheelEvent* e)
{
    const QPoint p = e->position().toPoint();
    // CanvasMouseWheel is given no position, so the cursor's place is put in the session first.
    currentMousePos = {p.x(), p.y()};
    applyMouseResult(CanvasMouseWheel(*this, *mouseState_, e->angleDelta().y(),
                                      (e->modifiers() & Qt::ShiftModifier) != 0, CanvasEditLocked()));
}

void TfrmNestingTable::FormDblClick()
{
    applyMouseResult(CanvasDoubleClick(*this, *mouseState_, currentMousePos.X, currentMousePos.Y, CanvasEditLocked()));
}

void TfrmNestingTable::pnlCommandsMouseMove()
{
    unsetCursor();
    // Gives back the lists that disablePartLists switched off. While TimerEscape runs they stay
    // locked; its own handler ends that lock.
    if (!TimerEscape->isActive())
        for (QWidget* w : std::initializer_list<QWidget*>{cbxTableDimensions, cbxPartsList, cbxNestingType,
                                                          cbxEndingPointsTolerance, cbxExcludeSubitems})
            w->setEnabled(true);
    CanvasCommandsPanelHover(*this, *mouseState_);
}

void TfrmNestingTable::lboxFocusedPartsClick()
{
    QListWidgetItem* item = lboxFocusedParts ? lboxFocusedParts->currentItem() : nullptr;
    if (!item)
        return;
    // The list shows part numbers from 1, the session counts from 0: the entry "7" picks part 6.
    applyMouseResult(CanvasFocusListPick(*this, *mouseState_, item->text().toInt() - 1));
}
