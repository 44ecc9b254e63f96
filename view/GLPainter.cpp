#include "view/GLPainter.h"

#include "view/BitmapFont.h"

#include <GL/gl.h>

#include <cmath>

namespace {

GLenum GlMode(TPrimitive primitive)
{
    switch (primitive) {
    case TPrimitive::LineStrip: return GL_LINE_STRIP;
    case TPrimitive::LineLoop: return GL_LINE_LOOP;
    case TPrimitive::Lines: return GL_LINES;
    case TPrimitive::Points: return GL_POINTS;
    case TPrimitive::Triangles: return GL_TRIANGLES;
    case TPrimitive::TriangleFan: return GL_TRIANGLE_FAN;
    case TPrimitive::QuadStrip: return GL_QUAD_STRIP;
    case TPrimitive::Quads: return GL_QUADS;
    }
    return GL_LINE_STRIP;
}

void SelectStack(TMatrixStack stack) { glMatrixMode(stack == TMatrixStack::Projection ? GL_PROJECTION : GL_MODELVIEW); }

} // namespace

void TGLPainter::SetClearColor(double r, double g, double b, double a)
{
    glClearColor(static_cast<GLfloat>(r), static_cast<GLfloat>(g), static_cast<GLfloat>(b), static_cast<GLfloat>(a));
}

void TGLPainter::ClearBuffers() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void TGLPainter::SetViewport(int x, int y, int width, int height)
{
    const auto scaled = [this](int v) { return static_cast<GLint>(v * viewportScale_ + 0.5); };
    glViewport(scaled(x), scaled(y), scaled(width), scaled(height));
}

void TGLPainter::SetOrthoProjection(double left, double right, double bottom, double top, double zNear, double zFar)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, zNear, zFar);
}

void TGLPainter::SetModelView(double rotationDegrees, double translateX, double translateY)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(rotationDegrees, 0.0, 0.0, 1.0);
    glTranslated(-translateX, -translateY, 0.0);
}

void TGLPainter::SetDepthTest(bool on)
{
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void TGLPainter::EnableLineSmoothing(bool depthMask)
{
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(depthMask ? GL_TRUE : GL_FALSE);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
}

void TGLPainter::DisableLineSmoothing() { glDisable(GL_LINE_SMOOTH); }

void TGLPainter::SetColor(double r, double g, double b)
{
    glColor3f(static_cast<GLfloat>(r), static_cast<GLfloat>(g), static_cast<GLfloat>(b));
}

void TGLPainter::SetLineWidth(double width) { glLineWidth(static_cast<GLfloat>(width)); }

void TGLPainter::BeginStipple(int factor, uint16_t pattern)
{
    glPushAttrib(GL_ENABLE_BIT);
    glLineStipple(factor, pattern);
    glEnable(GL_LINE_STIPPLE);
}

void TGLPainter::EndStipple() { glPopAttrib(); }

void TGLPainter::Draw(TPrimitive primitive, const TVertex2* vertices, size_t count)
{
    if (count == 0)
        return;
    glBegin(GlMode(primitive));
    for (size_t i = 0; i < count; ++i)
        glVertex2d(vertices[i].x, vertices[i].y);
    glEnd();
}

void TGLPainter::SetRasterPos(double x, double y) { glRasterPos2d(x, y); }

void TGLPainter::SetRasterPos3D(double x, double y, double z) { glRasterPos3d(x, y, z); }

void TGLPainter::PrintText(const std::string& text)
{
    if (font_)
        font_->Print(text);
}

void TGLPainter::Present() { glFlush(); }

void TGLPainter::SetPerspectiveProjection(double fovyDegrees, double aspect, double zNear, double zFar)
{
    // gluPerspective without GLU: the frustum of the field of view.
    const double top = zNear * std::tan(fovyDegrees * M_PI / 360.0);
    const double right = top * (aspect > 0.0 ? aspect : 1.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-right, right, -top, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
}

void TGLPainter::LoadIdentity(TMatrixStack stack)
{
    SelectStack(stack);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void TGLPainter::PushMatrix(TMatrixStack stack)
{
    SelectStack(stack);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void TGLPainter::PopMatrix(TMatrixStack stack)
{
    SelectStack(stack);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void TGLPainter::Translate(double x, double y, double z)
{
    glMatrixMode(GL_MODELVIEW);
    glTranslated(x, y, z);
}

void TGLPainter::Rotate(double degrees, double x, double y, double z)
{
    glMatrixMode(GL_MODELVIEW);
    glRotated(degrees, x, y, z);
}

void TGLPainter::Draw3D(TPrimitive primitive, const TVertex3* vertices, size_t count, const TRGB* colours)
{
    if (count == 0)
        return;
    if (colours)
        glShadeModel(GL_SMOOTH);
    glBegin(GlMode(primitive));
    for (size_t i = 0; i < count; ++i) {
        if (colours)
            glColor3d(colours[i].r, colours[i].g, colours[i].b);
        glVertex3d(vertices[i].x, vertices[i].y, vertices[i].z);
    }
    glEnd();
}

void TGLPainter::LoadMatrix(TMatrixStack stack, const TMatrix4& m)
{
    SelectStack(stack);
    glLoadMatrixd(m.data());
    glMatrixMode(GL_MODELVIEW);
}

void TGLPainter::SetDepthFunction(TDepthFunction function)
{
    glDepthFunc(function == TDepthFunction::LessEqual ? GL_LEQUAL : GL_LESS);
}

void TGLPainter::SetDepthMask(bool on) { glDepthMask(on ? GL_TRUE : GL_FALSE); }

void TGLPainter::PushAttributes()
{
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_DEPTH_BUFFER_BIT);
}

void TGLPainter::PopAttributes() { glPopAttrib(); }
