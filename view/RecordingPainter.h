#pragma once
// A painter that draws nothing and keeps what it was asked to draw: every primitive with
// the colour, width and stipple current when it was sent, every text with its raster
// position and colour, the transformation calls and the number of finished pictures. For
// tests and benchmarks of passes without a display.
#include "view/Matrix4.h"
#include "view/Painter.h"

#include <string>
#include <vector>

struct TRecordedColour {
    double r = 0.0, g = 0.0, b = 0.0;
};

struct TRecordedPrimitive {
    TPrimitive primitive = TPrimitive::LineStrip;
    TRecordedColour colour;
    double width = 1.0;
    uint16_t stipplePattern = 0; // 0 while no stipple is on
    bool smoothed = false;       // line smoothing was on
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

// A text at a 3D raster position: the position as sent and carried through the model-view
// matrix current when it was set.
struct TRecordedText3D {
    TVertex3 at, world;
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
    void LoadMatrix(TMatrixStack stack, const TMatrix4& m) override;
    void SetDepthFunction(TDepthFunction function) override { depthFunction = function; }
    void SetDepthMask(bool on) override { depthMask = on; }
    void PushAttributes() override;
    void PopAttributes() override;
    void PushMatrix(TMatrixStack stack) override;
    void PopMatrix(TMatrixStack stack) override;
    void Translate(double x, double y, double z) override;
    void Rotate(double degrees, double x, double y, double z) override;
    void EnableLineSmoothing(bool mask) override
    {
        smoothing = true;
        depthMask = mask;
    }
    void DisableLineSmoothing() override { smoothing = false; }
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
        raster3D_ = {x, y, 0.0};
        rasterWorld_ = raster3D_;
    }
    void SetRasterPos3D(double x, double y, double z) override;
    // Kept in texts (x, y of the raster position) and in texts3D.
    void PrintText(const std::string& text) override;
    void Present() override { ++presents; }

    // Forgets everything recorded (the current state stays).
    void Reset();
    // Calls of Draw (primitives kept or not) and vertices sent.
    size_t DrawCalls() const { return drawCalls; }
    size_t VerticesSent() const { return verticesSent; }
    // The recorded primitives of one kind.
    std::vector<const TRecordedPrimitive*> Of(TPrimitive primitive) const;
    // The recorded 3D primitives of one kind.
    std::vector<const TRecordedPrimitive3D*> Of3D(TPrimitive primitive) const;
    // The colour and line width the next primitive would be drawn with.
    TRecordedColour CurrentColour() const { return colour_; }
    double CurrentWidth() const { return width_; }
    bool NothingDrawn() const { return drawCalls == 0 && texts.empty() && clears == 0 && presents == 0; }

    std::vector<TRecordedPrimitive> primitives;
    std::vector<TRecordedPrimitive3D> primitives3D;
    // The current model-view and projection matrices (the projection as the last
    // LoadIdentity or LoadMatrix left it) and the depth of both stacks and of the attribute
    // stack; a pop without a push is counted in unbalancedPops and changes nothing.
    TMatrix4 modelView = IdentityMatrix4();
    TMatrix4 projection = IdentityMatrix4();
    int modelViewDepth = 0, projectionDepth = 0, attributeDepth = 0, unbalancedPops = 0;
    int matrixLoads = 0;
    std::vector<TRecordedText3D> texts3D;
    TDepthFunction depthFunction = TDepthFunction::Less;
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
    struct TAttributes {
        TRecordedColour colour;
        double width;
        bool depthTest, depthMask;
        TDepthFunction depthFunction;
    };
    std::vector<TAttributes> attributeStack_;
    double rasterX_ = 0.0, rasterY_ = 0.0;
    TVertex3 raster3D_, rasterWorld_;
};
