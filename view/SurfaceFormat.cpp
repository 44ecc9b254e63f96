/*
 * Describes one OpenGL surface format and finds out, by making a real context current, whether the
 * platform can provide it.
 */
#include "view/SurfaceFormat.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

QSurfaceFormat MainViewSurfaceFormat()
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setAlphaBufferSize(0);
    f.setDepthBufferSize(16);
    f.setStencilBufferSize(0);
    return f;
}

bool OpenGLViewsCanBeDrawn()
{
    QOpenGLContext context;
    context.setFormat(MainViewSurfaceFormat());
    if (!context.create())
        return false;
    QOffscreenSurface surface;
    // Takes the format the context actually got, which may differ from the one requested, so that
    // surface and context match.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return false;
    // The surface is declared last and so destroyed first; the context must let go of it before
    // that.
    context.doneCurrent();
    return true;
}
