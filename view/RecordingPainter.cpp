/*
 * Keeps the painter's state in plain memory: state calls change the current colour, width, depth
 * settings and matrices, and draw and text calls copy what they need of it into records. The order
 * of calls therefore matters as in OpenGL, since a record shows the state at the moment it was
 * made. Pushes and pops save and restore parts of that state, and their depth counters show
 * whether a pass balanced them.
 */
#include "view/RecordingPainter.h"

#include <cmath>

void TRecordingPainter::LoadIdentity(TMatrixStack stack)
{
    if (stack == TMatrixStack::ModelView)
        modelView = IdentityMatrix4();
    else
        projection = IdentityMatrix4();
}

void TRecordingPainter::LoadMatrix(TMatrixStack stack, const TMatrix4& m)
{
    if (stack == TMatrixStack::ModelView)
        modelView = m;
    else
        projection = m;
    ++matrixLoads;
}

void TRecordingPainter::PushAttributes()
{
    // These five values are the whole saved set; stipple, line smoothing and the matrices are
    // untouched by a later pop.
    attributeStack_.push_back(TAttributes{colour_, width_, depthTest, depthMask, depthFunction});
    ++attributeDepth;
}

void TRecordingPainter::PopAttributes()
{
    if (attributeStack_.empty()) {
        ++unbalancedPops;
        return;
    }
    // The reference points into the stack, so the fields are copied out before pop_back destroys
    // the element.
    const TAttributes& a = attributeStack_.back();
    colour_ = a.colour;
    width_ = a.width;
    depthTest = a.depthTest;
    depthMask = a.depthMask;
    depthFunction = a.depthFunction;
    attributeStack_.pop_back();
    --attributeDepth;
}

void TRecordingPainter::PushMatrix(TMatrixStack stack)
{
    if (stack == TMatrixStack::ModelView) {
        modelViewStack_.push_back(modelView);
        ++modelViewDepth;
    } else {
        ++projectionDepth;
    }
}

void TRecordingPainter::PopMatrix(TMatrixStack stack)
{
    if (stack == TMatrixStack::ModelView) {
        if (modelViewStack_.empty()) {
            ++unbalancedPops;
            return;
        }
        modelView = modelViewStack_.back();
        modelViewStack_.pop_back();
        --modelViewDepth;
    } else {
        if (projectionDepth == 0) {
            ++unbalancedPops;
            return;
        }
        --projectionDepth;
    }
}

void TRecordingPainter::Translate(double x, double y, double z)
{
    // The new matrix is the right-hand factor, as with glTranslate, so the latest call acts on the
    // vertices first: a Translate after a Rotate moves along the turned axes.
    modelView = MultiplyMatrix4(modelView, TranslationMatrix4(x, y, z));
}

void TRecordingPainter::Rotate(double degrees, double x, double y, double z)
{
    modelView = MultiplyMatrix4(modelView, RotationMatrix4(degrees, x, y, z));
}

void TRecordingPainter::PrintText(const std::string& text)
{
    if (text.empty())
        return;
    texts.push_back(TRecordedText{rasterX_, rasterY_, colour_, text});
    texts3D.push_back(TRecordedText3D{raster3D_, rasterWorld_, colour_, text});
}

void TRecordingPainter::SetRasterPos3D(double x, double y, double z)
{
    raster3D_ = {x, y, z};
    // Transformed at once, so that matrix changes between here and PrintText do not move the text.
    rasterWorld_ = TransformPoint(modelView, raster3D_);
    rasterX_ = x;
    rasterY_ = y;
}

void TRecordingPainter::Draw3D(TPrimitive primitive, const TVertex3* v, size_t n, const TRGB* colours)
{
    ++drawCalls;
    verticesSent += n;
    // The last per-vertex colour stays current, as after a run of glColor calls: red then blue
    // leaves blue for the next primitive. This stands before the early return so that the current
    // colour does not depend on whether vertices are kept.
    if (colours && n > 0)
        colour_ = {colours[n - 1].r, colours[n - 1].g, colours[n - 1].b};
    if (!keepVertices_)
        return;
    TRecordedPrimitive3D p;
    p.primitive = primitive;
    p.colour = colour_;
    p.width = width_;
    p.vertices.assign(v, v + n);
    p.world.reserve(n);
    for (size_t i = 0; i < n; ++i)
        p.world.push_back(TransformPoint(modelView, v[i]));
    if (colours)
        p.colours.assign(colours, colours + n);
    primitives3D.push_back(std::move(p));
}

void TRecordingPainter::Draw(TPrimitive primitive, const TVertex2* v, size_t n)
{
    ++drawCalls;
    verticesSent += n;
    if (!keepVertices_)
        return;
    TRecordedPrimitive p;
    p.primitive = primitive;
    p.colour = colour_;
    p.width = width_;
    p.stipplePattern = stipple_;
    p.smoothed = smoothing;
    p.vertices.assign(v, v + n);
    primitives.push_back(std::move(p));
}

void TRecordingPainter::Reset()
{
    primitives.clear();
    primitives3D.clear();
    texts.clear();
    texts3D.clear();
    clears = presents = transformations = 0;
    drawCalls = verticesSent = 0;
}

// The pointers lead into the primitives vector. They hold only until the next kept Draw, which may
// reallocate it, or until Reset empties it, so fetch them once drawing is finished.
std::vector<const TRecordedPrimitive*> TRecordingPainter::Of(TPrimitive primitive) const
{
    std::vector<const TRecordedPrimitive*> out;
    for (const TRecordedPrimitive& p : primitives)
        if (p.primitive == primitive)
            out.push_back(&p);
    return out;
}

std::vector<const TRecordedPrimitive3D*> TRecordingPainter::Of3D(TPrimitive primitive) const
{
    std::vector<const TRecordedPrimitive3D*> out;
    for (const TRecordedPrimitive3D& p : primitives3D)
        if (p.primitive == primitive)
            out.push_back(&p);
    return out;
}
