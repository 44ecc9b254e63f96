#pragma once
// The surface format every OpenGL view of the program asks for: a compatibility-profile,
// double-buffered RGB context with 8 bits a channel, no alpha, 16 depth bits and no stencil,
// so that OpenGL 1.1 immediate mode and GLU work. The program sets it as the default format
// at start, and each view requests it again for its own widget.
#include <QSurfaceFormat>

QSurfaceFormat MainViewSurfaceFormat();
