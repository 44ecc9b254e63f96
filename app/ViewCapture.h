#pragma once
// The screen copy of the print picture: the main window's client area as it shows the sheet
// view, without the tool bar at the top and the bottom panel. GUI thread.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QOpenGLWidget;
class QWidget;

// The picture of control's client area less `top` pixels at the top and `bottom` pixels at
// the bottom: the client width by the client height less both (in device pixels). The
// widgets are copied by QWidget::grab; where the OpenGL view lies in the area and the copy
// shows it blank (a single colour), the view's own framebuffer is composed in at its place.
// A null image when the area is empty.
QImage CaptureViewToBitmap(QWidget& control, QOpenGLWidget* view, int top, int bottom);

// The print picture of the sheet: the part of the view's frame inside sheetArea (view
// pixels: the sheet's rectangle with a margin, clipped to the view), headed by `header` and
// followed by the lines of `figures`, dark on white. A null image when the view gives no
// frame or the area misses it.
QImage ComposeSheetPicture(QOpenGLWidget& view, QRect sheetArea, const QString& header, const QStringList& figures);

// The picture as the bytes of a BMP file (no alpha); empty when it cannot be encoded.
QByteArray BitmapFileBytes(const QImage& picture);
