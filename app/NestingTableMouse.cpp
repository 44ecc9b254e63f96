// The main window's mouse handlers of the sheet view: read the event, call the canvas
// mouse routines on the session, show what they ask for.
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "canvas/MouseInput.h"
#include "canvas/Undo.h"

#include <QAction>

#include <QCursor>
#include <cmath>
#include <QListWidget>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

TCanvasButton ButtonOf(const QMouseEvent* e)
{
    switch (e->button()) {
    case Qt::RightButton: return TCanvasButton::Right;
    case Qt::MiddleButton: return TCanvasButton::Middle;
    default: return TCanvasButton::Left;
    }
}

} // namespace

void TfrmNestingTable::applyMouseResult(const TCanvasMouseResult& r)
{
    if (r.showFocusList && lboxFocusedParts) {
        lboxFocusedParts->clear();
        for (int p : mouseState_->focusList)
            lboxFocusedParts->addItem(QString::number(p + 1));
        const int rows = lboxFocusedParts->count();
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
        double cx = 0.0, cy = 0.0, wx = 0.0, wy = 0.0;
        if (SelectedPartsCenter(*this, cx, cy) && zoomController && zoomController->SceneToWindow(cx, -cy, wx, wy)) {
            const QPoint target(static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy)));
            QCursor::setPos(view_->mapToGlobal(target));
            if (view_->mapFromGlobal(QCursor::pos()) != target && worldCoordinate(*this, currentMousePos.X, currentMousePos.Y)) {
                mouseState_->prevMMX = worldMMXYZ.X;
                mouseState_->prevMMY = worldMMXYZ.Y;
            }
        }
    }
    if (r.undoCaptured && miUndo)
        miUndo->setEnabled(true);
    if (r.repaint)
        FormPaint();
}

void TfrmNestingTable::miUndoClick()
{
    const bool more = UndoLastPartEdit(*this);
    if (miUndo && !more)
        miUndo->setEnabled(false);
    FormPaint();
}

void TfrmNestingTable::FormMouseDown(QMouseEvent* e)
{
    // While the cutting preview runs a press only holds the picture until the release.
    if (startCut && cuttingPreview) {
        setUpdatesEnabled(false);
        return;
    }
    const QPoint p = e->position().toPoint();
    applyMouseResult(CanvasMouseDown(*this, *mouseState_, ButtonOf(e), p.x(), p.y()));
}

void TfrmNestingTable::FormMouseMove(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    applyMouseResult(CanvasMouseMove(*this, *mouseState_, p.x(), p.y()));
}

void TfrmNestingTable::FormMouseUp(QMouseEvent* e)
{
    if (!updatesEnabled())
        setUpdatesEnabled(true);
    const QPoint p = e->position().toPoint();
    applyMouseResult(CanvasMouseUp(*this, *mouseState_, ButtonOf(e), p.x(), p.y()));
}

void TfrmNestingTable::FormMouseWheel(QWheelEvent* e)
{
    const QPoint p = e->position().toPoint();
    currentMousePos = {p.x(), p.y()};
    applyMouseResult(CanvasMouseWheel(*this, *mouseState_, e->angleDelta().y(),
                                      (e->modifiers() & Qt::ShiftModifier) != 0));
}

void TfrmNestingTable::lboxFocusedPartsClick()
{
    QListWidgetItem* item = lboxFocusedParts ? lboxFocusedParts->currentItem() : nullptr;
    if (!item)
        return;
    applyMouseResult(CanvasFocusListPick(*this, *mouseState_, item->text().toInt() - 1));
}
