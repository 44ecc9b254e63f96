#pragma once
// The surface format every OpenGL view of the program asks for: a compatibility-profile,
// double-buffered RGB context with 8 bits a channel, no alpha, 16 depth bits and no stencil,
// so that OpenGL 1.1 immediate mode and GLU work. The program sets it as the default format
// at start, and each view requests it again for its own widget.
#include <QSurfaceFormat>

QSurfaceFormat MainViewSurfaceFormat();

// True when this platform can make a context of that format current (QGuiApplication
// created). Without one no OpenGL view can be drawn: Qt's offscreen platform with no X
// display offers none, and a window holding such a view crashes in Qt when it is flushed.
bool OpenGLViewsCanBeDrawn();
