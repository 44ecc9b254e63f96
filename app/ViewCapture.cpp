#include "app/ViewCapture.h"

#include <QBuffer>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// True when every pixel of the rectangle (clipped to the picture) has one colour.
bool SingleColour(const QImage& picture, QRect area)
{
    area = area.intersected(picture.rect());
    if (area.isEmpty())
        return false;
    const QRgb first = picture.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixel(x, y) != first)
                return false;
    return true;
}

} // namespace

QImage CaptureViewToBitmap(QWidget& control, QOpenGLWidget* view, int top, int bottom)
{
    const QRect area(0, top, control.width(), control.height() - top - bottom);
    if (area.width() <= 0 || area.height() <= 0)
        return {};
    QImage picture = control.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    if (picture.isNull() || !view || !view->isVisible())
        return picture;
    const qreal ratio = picture.devicePixelRatio();
    const QPoint at = view->mapTo(&control, QPoint(0, 0)) - area.topLeft();
    const QRect viewArea(QPointF(at.x() * ratio, at.y() * ratio).toPoint(),
                         QSizeF(view->width() * ratio, view->height() * ratio).toSize());
    if (!SingleColour(picture, viewArea))
        return picture;
    const QImage frame = view->grabFramebuffer();
    if (frame.isNull())
        return picture;
    QPainter painter(&picture);
    painter.drawImage(QRectF(QPointF(at), QSizeF(view->size())), frame);
    return picture;
}

QByteArray BitmapFileBytes(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) ||
        !picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
        return {};
    return bytes;
}
