#include "app/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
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

namespace {

class TWindowPlacementFilter final : public QObject {
public:
    explicit TWindowPlacementFilter(QObject* owner) : QObject(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        if (!w->isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
            return false;
        // A window places itself in its own show handler, after this filter: check after it.
        QTimer::singleShot(0, w, [p = QPointer<QWidget>(w)] {
            if (p && p->isVisible())
                KeepInsideAvailableArea(p);
        });
        return false;
    }
};

} // namespace

void KeepShownWindowsInsideAvailableArea(QObject* owner)
{
    if (qApp)
        qApp->installEventFilter(new TWindowPlacementFilter(owner));
}
