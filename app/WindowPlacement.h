#pragma once
// Top-level windows of the program open inside the available area of their screen (the
// desktop without its panels), so that no title bar or edge starts off the screen.
#include <QPoint>
#include <QRect>

class QObject;
class QWidget;

// The top left corner for a frame of size frame at wanted, moved the least so that the frame
// lies inside area (its top left corner kept inside when the frame is larger than area).
QPoint PlaceInsideArea(const QRect& area, const QPoint& wanted, const QSize& frame);

// Moves the top-level window w (frame included) inside the available area of the screen
// that holds wanted (else w's own screen) with its top left corner as near wanted as that
// allows. Nothing for a null or child widget.
void MoveInsideAvailableArea(QWidget* w, const QPoint& wanted);
// The same for the window's current position; for windows the window system placed.
void KeepInsideAvailableArea(QWidget* w);

// From now on, while owner lives, every top-level window of the program that is shown
// (dialogs, tool windows, the main window; not popups, tool tips or splash screens) is moved
// inside the available area of its screen right after it placed itself.
void KeepShownWindowsInsideAvailableArea(QObject* owner);
