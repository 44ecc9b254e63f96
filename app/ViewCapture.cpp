/*
 * Produces pictures of the sheet view in two ways and encodes a picture as BMP. One way copies the
 * widgets as shown and patches in the OpenGL frame where the copy came out blank; the other cuts
 * the sheet out of the frame and sets text above and below it. Widget positions are in logical
 * pixels and image pixels in device pixels, so areas are scaled by the device pixel ratio before
 * image pixels are read.
 */
#include "app/ViewCapture.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace {

// True when every pixel of the rectangle (clipped to the picture) has one colour.
bool SingleColour(const QImage& picture, QRect area)
{
    area = area.intersected(picture.rect());
    // No overlap means there is nothing to patch, so the caller keeps its copy as it is.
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
    // A control of 800 by 600 with top 40 and bottom 100 gives an area at (0, 40) of 800 by 460.
    const QRect area(0, top, control.width(), control.height() - top - bottom);
    if (area.width() <= 0 || area.height() <= 0)
        return {};
    QImage picture = control.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    if (picture.isNull() || !view || !view->isVisible())
        return picture;
    const qreal ratio = picture.devicePixelRatio();
    // The view's corner relative to the copied area, in logical pixels. With top 40, a view at
    // (10, 50) gives (10, 10), which at ratio 2 is device pixel (20, 20).
    const QPoint at = view->mapTo(&control, QPoint(0, 0)) - area.topLeft();
    const QRect viewArea(QPointF(at.x() * ratio, at.y() * ratio).toPoint(),
                         QSizeF(view->width() * ratio, view->height() * ratio).toSize());
    // More than one colour means the copy already shows the view's content. A view that truly
    // shows one colour is drawn again from its frame, with the same look.
    if (!SingleColour(picture, viewArea))
        return picture;
    const QImage frame = view->grabFramebuffer();
    if (frame.isNull())
        return picture;
    QPainter painter(&picture);
    // Uses the unscaled position because a painter on an image with a device pixel ratio takes
    // logical coordinates.
    painter.drawImage(QRectF(QPointF(at), QSizeF(view->size())), frame);
    return picture;
}

QImage ComposeSheetPicture(QOpenGLWidget& view, QRect sheetArea, const QString& header, const QStringList& figures)
{
    sheetArea = sheetArea.intersected(view.rect());
    if (sheetArea.isEmpty())
        return {};
    const QImage frame = view.grabFramebuffer();
    if (frame.isNull())
        return {};
    const qreal ratio = frame.devicePixelRatio() > 0 ? frame.devicePixelRatio() : 1.0;
    // The frame is in device pixels: at ratio 2 a sheet area of 100 by 50 cuts out 200 by 100.
    const QRect framePart(QPointF(sheetArea.left() * ratio, sheetArea.top() * ratio).toPoint(),
                          QSizeF(sheetArea.width() * ratio, sheetArea.height() * ratio).toSize());
    const QImage sheet = frame.copy(framePart).convertToFormat(QImage::Format_RGB32);
    QFont font = view.font();
    font.setPointSize(10);
    const QFontMetrics metrics(font);
    const int margin = 8;
    const int line = metrics.height() + 4;
    // The widest of sheet, header and figures decides the width, so no text is cut off; only text
    // gets side margins.
    int width = std::max(sheet.width(), metrics.horizontalAdvance(header) + 2 * margin);
    for (const QString& text : figures)
        width = std::max(width, metrics.horizontalAdvance(text) + 2 * margin);
    const int height = line + margin + sheet.height() + margin + line * static_cast<int>(figures.size()) + margin;
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 26));
    painter.drawText(QRect(margin, 0, width - 2 * margin, line), Qt::AlignLeft | Qt::AlignVCenter, header);
    const int sheetTop = line + margin;
    painter.drawImage(QPoint(0, sheetTop), sheet);
    int y = sheetTop + sheet.height() + margin;
    for (const QString& text : figures) {
        painter.drawText(QRect(margin, y, width - 2 * margin, line), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += line;
    }
    painter.end();
    return picture;
}

QByteArray BitmapFileBytes(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The null test comes first, so nothing is opened for a null picture. A failed save returns a
    // new empty array, not the bytes written so far.
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) ||
        !picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
        return {};
    return bytes;
}
