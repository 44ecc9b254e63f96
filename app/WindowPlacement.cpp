#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QPoint PlaceInsideArea(const QRect& area, const QPoint& wanted, const QSize& frame)
{
    const int x = std::max(area.left(), std::min(wanted.x(), area.left() + area.width() - frame.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.top() + area.height() - frame.height()));
    return {x, y};
}

void MoveInsideAvailableArea(QWidget* w, const QPoint& wanted)
{
    if (!w || !w->isWindow())
        return;
    QScreen* screen = QGuiApplication::screenAt(wanted);
    if (!screen)
        screen = w->screen();
    if (!screen)
        return;
    // Before the first show the frame is not known yet: the window's own size stands in.
    const QSize size = w->frameGeometry().size().expandedTo(w->size());
    // move() places the frame's top left corner of a top-level window.
    w->move(PlaceInsideArea(screen->availableGeometry(), wanted, size));
}

void KeepInsideAvailableArea(QWidget* w)
{
    if (w)
        MoveInsideAvailableArea(w, w->frameGeometry().topLeft());
}
