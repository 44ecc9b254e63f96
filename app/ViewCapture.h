#pragma once
// The screen copy of the print picture: the main window's client area as it shows the sheet
// view, without the tool bar at the top and the bottom panel. GUI thread.
#include <QByteArray>
#include <QImage>

class QOpenGLWidget;
class QWidget;

// The picture of control's client area less `top` pixels at the top and `bottom` pixels at
// the bottom: the client width by the client height less both (in device pixels). The
// widgets are copied by QWidget::grab; where the OpenGL view lies in the area and the copy
// shows it blank (a single colour), the view's own framebuffer is composed in at its place.
// A null image when the area is empty.
QImage CaptureViewToBitmap(QWidget& control, QOpenGLWidget* view, int top, int bottom);

// The picture as the bytes of a BMP file (no alpha); empty when it cannot be encoded.
QByteArray BitmapFileBytes(const QImage& picture);
