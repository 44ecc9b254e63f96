#pragma once
// The painter of the OpenGL views: every call goes to the context current on the calling
// thread, in OpenGL 1.1 immediate mode. Texts use the given bitmap font (none: no text).
#include "view/Painter.h"

class TBitmapFont;

class TGLPainter final : public TPainter {
public:
    // viewportScale: device pixels per window pixel; the viewport a pass asks for (in window
    // pixels, as the view controller and the pointer positions count them) is scaled by it.
    explicit TGLPainter(const TBitmapFont* font = nullptr, double viewportScale = 1.0)
        : font_(font), viewportScale_(viewportScale > 0.0 ? viewportScale : 1.0)
    {
    }

    void SetClearColor(double r, double g, double b, double a) override;
    void ClearBuffers() override;
    void SetViewport(int x, int y, int width, int height) override;
    void SetOrthoProjection(double left, double right, double bottom, double top, double zNear, double zFar) override;
    void SetModelView(double rotationDegrees, double translateX, double translateY) override;
    void SetDepthTest(bool on) override;
    void SetPerspectiveProjection(double fovyDegrees, double aspect, double zNear, double zFar) override;
    void LoadIdentity(TMatrixStack stack) override;
    void LoadMatrix(TMatrixStack stack, const TMatrix4& m) override;
    void SetDepthFunction(TDepthFunction function) override;
    void SetDepthMask(bool on) override;
    void PushAttributes() override;
    void PopAttributes() override;
    void PushMatrix(TMatrixStack stack) override;
    void PopMatrix(TMatrixStack stack) override;
    void Translate(double x, double y, double z) override;
    void Rotate(double degrees, double x, double y, double z) override;
    void EnableLineSmoothing(bool depthMask) override;
    void DisableLineSmoothing() override;
    void SetColor(double r, double g, double b) override;
    void SetLineWidth(double width) override;
    void BeginStipple(int factor, uint16_t pattern) override;
    void EndStipple() override;
    void Draw(TPrimitive primitive, const TVertex2* vertices, size_t count) override;
    void Draw3D(TPrimitive primitive, const TVertex3* vertices, size_t count, const TRGB* colours = nullptr) override;
    void SetRasterPos(double x, double y) override;
    void SetRasterPos3D(double x, double y, double z) override;
    void PrintText(const std::string& text) override;
    // The widget presents its framebuffer after the pass; this only ends the commands.
    void Present() override;

private:
    const TBitmapFont* font_;
    double viewportScale_;
};
