#pragma once
// A painter that draws nothing and keeps what it was asked to draw: every primitive with
// the colour, width and stipple current when it was sent, every text with its raster
// position and colour, the transformation calls and the number of finished pictures. For
// tests and benchmarks of passes without a display.
#include "view/Painter.h"

#include <array>
#include <string>
#include <vector>

// A column-major 4x4 matrix, as OpenGL keeps it.
using TMatrix4 = std::array<double, 16>;
TMatrix4 IdentityMatrix4();
// a x b.
TMatrix4 MultiplyMatrix4(const TMatrix4& a, const TMatrix4& b);
TMatrix4 TranslationMatrix4(double x, double y, double z);
// The turn glRotate makes: degrees about the axis (x, y, z), normalised; a zero axis gives
// the identity.
TMatrix4 RotationMatrix4(double degrees, double x, double y, double z);
TVertex3 TransformPoint(const TMatrix4& m, const TVertex3& v);

struct TRecordedColour {
    double r = 0.0, g = 0.0, b = 0.0;
};

struct TRecordedPrimitive {
    TPrimitive primitive = TPrimitive::LineStrip;
    TRecordedColour colour;
    double width = 1.0;
    uint16_t stipplePattern = 0; // 0 while no stipple is on
    std::vector<TVertex2> vertices;
};

// A 3D primitive: the vertices as sent, the same vertices carried through the model-view
// matrix current when they were sent (world), and the per-vertex colours if any.
struct TRecordedPrimitive3D {
    TPrimitive primitive = TPrimitive::LineStrip;
    TRecordedColour colour;
    double width = 1.0;
    std::vector<TVertex3> vertices;
    std::vector<TVertex3> world;
    std::vector<TRGB> colours;
};

struct TRecordedText {
    double x = 0.0, y = 0.0;
    TRecordedColour colour;
    std::string text;
};

class TRecordingPainter final : public TPainter {
public:
    // Off: primitives are counted but their vertices are not kept (benchmarks).
    explicit TRecordingPainter(bool keepVertices = true) : keepVertices_(keepVertices) {}

    void SetClearColor(double r, double g, double b, double) override { clearColour = {r, g, b}; }
    void ClearBuffers() override { ++clears; }
    void SetViewport(int, int, int w, int h) override
    {
        viewportWidth = w;
        viewportHeight = h;
    }
    void SetOrthoProjection(double l, double r, double b, double t, double, double) override
    {
        ortho[0] = l;
        ortho[1] = r;
        ortho[2] = b;
        ortho[3] = t;
        ++transformations;
    }
    void SetModelView(double rotation, double tx, double ty) override
    {
        modelRotation = rotation;
        modelTranslateX = tx;
        modelTranslateY = ty;
    }
    void SetDepthTest(bool on) override { depthTest = on; }
    void SetPerspectiveProjection(double fovy, double aspect, double, double) override
    {
        perspectiveFovy = fovy;
        perspectiveAspect = aspect;
        ++transformations;
    }
    void LoadIdentity(TMatrixStack stack) override;
    void PushMatrix(TMatrixStack stack) override;
    void PopMatrix(TMatrixStack stack) override;
    void Translate(double x, double y, double z) override;
    void Rotate(double degrees, double x, double y, double z) override;
    void EnableLineSmoothing(bool mask) override
    {
        smoothing = true;
        depthMask = mask;
    }
    void SetColor(double r, double g, double b) override { colour_ = {r, g, b}; }
    void SetLineWidth(double w) override { width_ = w; }
    void BeginStipple(int, uint16_t pattern) override { stipple_ = pattern; }
    void EndStipple() override { stipple_ = 0; }
    void Draw(TPrimitive primitive, const TVertex2* v, size_t n) override;
    void Draw3D(TPrimitive primitive, const TVertex3* v, size_t n, const TRGB* colours = nullptr) override;
    void SetRasterPos(double x, double y) override
    {
        rasterX_ = x;
        rasterY_ = y;
    }
    void PrintText(const std::string& text) override
    {
        if (!text.empty())
            texts.push_back(TRecordedText{rasterX_, rasterY_, colour_, text});
    }
    void Present() override { ++presents; }

    // Forgets everything recorded (the current state stays).
    void Reset();
    // Calls of Draw (primitives kept or not) and vertices sent.
    size_t DrawCalls() const { return drawCalls; }
    size_t VerticesSent() const { return verticesSent; }
    // The recorded primitives of one kind.
    std::vector<const TRecordedPrimitive*> Of(TPrimitive primitive) const;
    bool NothingDrawn() const { return drawCalls == 0 && texts.empty() && clears == 0 && presents == 0; }

    std::vector<TRecordedPrimitive> primitives;
    std::vector<TRecordedPrimitive3D> primitives3D;
    // The current model-view matrix and the depth of both stacks; a pop without a push is
    // counted in unbalancedPops and changes nothing.
    TMatrix4 modelView = IdentityMatrix4();
    int modelViewDepth = 0, projectionDepth = 0, unbalancedPops = 0;
    double perspectiveFovy = 0.0, perspectiveAspect = 0.0;
    std::vector<TRecordedText> texts;
    TRecordedColour clearColour;
    int clears = 0;
    int presents = 0;
    int transformations = 0;
    int viewportWidth = 0, viewportHeight = 0;
    double ortho[4] = {0, 0, 0, 0};
    double modelRotation = 0.0, modelTranslateX = 0.0, modelTranslateY = 0.0;
    bool depthTest = true;
    bool smoothing = false;
    bool depthMask = true;
    size_t drawCalls = 0;
    size_t verticesSent = 0;

private:
    bool keepVertices_;
    TRecordedColour colour_;
    double width_ = 1.0;
    uint16_t stipple_ = 0;
    std::vector<TMatrix4> modelViewStack_;
    double rasterX_ = 0.0, rasterY_ = 0.0;
};
