#pragma once
// The drawing interface of every OpenGL view: the calls a pass needs of OpenGL 1.1
// immediate mode, and nothing else. TGLPainter sends them to the current context;
// TRecordingPainter stores them so that tests and benchmarks see what a pass would draw
// without a display. Coordinates are the view's own (the sheet view sends a layout point
// (x, y) as (x, -y)); colours are RGB in 0..1.
//
// A painter never owns a context; the owner makes its context current before a pass and
// keeps it current until the pass returns.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One vertex as it is sent, in view coordinates.
struct TVertex2 {
    double x = 0.0;
    double y = 0.0;
};

// One vertex of a 3D pass, in the current model-view frame.
struct TVertex3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A colour as RGB fractions from 0 to 1.
struct TRGB {
    double r = 0.0, g = 0.0, b = 0.0;
};

// Quads: every four vertices one filled quadrilateral, in the order sent.
enum class TPrimitive : uint8_t { LineStrip, LineLoop, Lines, Points, Triangles, TriangleFan, QuadStrip, Quads };

// The two matrix stacks of a pass.
enum class TMatrixStack : uint8_t { ModelView, Projection };

// A column-major 4x4 matrix, as OpenGL keeps it (view/Matrix4.h builds them).
using TMatrix4 = std::array<double, 16>;

// The depth comparisons the views use (OpenGL's default is Less).
enum class TDepthFunction : uint8_t { Less, LessEqual };

class TPainter {
public:
    virtual ~TPainter() = default;

    // ---- frame and transformation
    virtual void SetClearColor(double r, double g, double b, double a) = 0;
    // Clears the colour and the depth buffer.
    virtual void ClearBuffers() = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    // Projection := identity, then the orthographic projection.
    virtual void SetOrthoProjection(double left, double right, double bottom, double top, double zNear,
                                    double zFar) = 0;
    // Model-view := identity, rotated by rotationDegrees about (0, 0, 1), then translated by
    // (-translateX, -translateY, 0).
    virtual void SetModelView(double rotationDegrees, double translateX, double translateY) = 0;
    virtual void SetDepthTest(bool on) = 0;
    // Projection := identity, then a perspective of fovyDegrees vertical field of view.
    virtual void SetPerspectiveProjection(double fovyDegrees, double aspect, double zNear, double zFar) = 0;
    // The stack's top := identity.
    virtual void LoadIdentity(TMatrixStack stack) = 0;
    // Saves / restores the top of a stack; every push is paired with a pop in the same pass.
    virtual void PushMatrix(TMatrixStack stack) = 0;
    virtual void PopMatrix(TMatrixStack stack) = 0;
    // Multiply the model-view by a translation, or by a turn of degrees about the axis
    // (x, y, z) (counter-clockwise looking down the axis, as glRotate).
    virtual void Translate(double x, double y, double z) = 0;
    virtual void Rotate(double degrees, double x, double y, double z) = 0;
    // The stack's top := m.
    virtual void LoadMatrix(TMatrixStack stack, const TMatrix4& m) = 0;
    virtual void SetDepthFunction(TDepthFunction function) = 0;
    // Depth writes on or off.
    virtual void SetDepthMask(bool on) = 0;
    // Saves / restores the current colour, the enable flags (depth test included), the line
    // width and the depth state; every push is paired with a pop in the same pass.
    virtual void PushAttributes() = 0;
    virtual void PopAttributes() = 0;
    // Line smoothing with blending (source alpha, one minus source alpha) and the nicest
    // smoothing hint, depth writes on or off; stays on for the rest of the pass.
    virtual void EnableLineSmoothing(bool depthMask) = 0;
    // Lines without smoothing from here on (blending and the depth mask as they are): every
    // pixel a line crosses takes its colour in full.
    virtual void DisableLineSmoothing() = 0;

    // ---- state
    virtual void SetColor(double r, double g, double b) = 0;
    virtual void SetLineWidth(double width) = 0;
    // Stippled lines from here to EndStipple (the enable state is saved and restored).
    virtual void BeginStipple(int factor, uint16_t pattern) = 0;
    virtual void EndStipple() = 0;

    // ---- geometry
    virtual void Draw(TPrimitive primitive, const TVertex2* vertices, size_t count) = 0;
    // Vertices with Z in the current colour; with colours (one per vertex, smooth shading)
    // each vertex takes its own colour and the current colour is the last one afterwards.
    virtual void Draw3D(TPrimitive primitive, const TVertex3* vertices, size_t count,
                        const TRGB* colours = nullptr) = 0;

    // ---- text
    virtual void SetRasterPos(double x, double y) = 0;
    // The raster position of a point of the current model-view frame (a 3D pass).
    virtual void SetRasterPos3D(double x, double y, double z) = 0;
    // The text's glyphs at the raster position in the current colour; characters outside
    // codes 32 to 127 draw nothing. A painter without a font draws no text at all.
    virtual void PrintText(const std::string& text) = 0;

    // The picture is complete (the buffer swap of a double-buffered window).
    virtual void Present() = 0;
};
