#include "view/RecordingPainter.h"

#include <cmath>

TMatrix4 IdentityMatrix4() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

TMatrix4 MultiplyMatrix4(const TMatrix4& a, const TMatrix4& b)
{
    TMatrix4 r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double v = 0.0;
            for (int k = 0; k < 4; ++k)
                v += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = v;
        }
    return r;
}

TMatrix4 TranslationMatrix4(double x, double y, double z)
{
    TMatrix4 m = IdentityMatrix4();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

TMatrix4 RotationMatrix4(double degrees, double x, double y, double z)
{
    const double len = std::sqrt(x * x + y * y + z * z);
    if (!(len > 0.0))
        return IdentityMatrix4();
    x /= len;
    y /= len;
    z /= len;
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    return {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
            t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
            t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
            0,                 0,                 0,                 1};
}

TVertex3 TransformPoint(const TMatrix4& m, const TVertex3& v)
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]};
}

void TRecordingPainter::LoadIdentity(TMatrixStack stack)
{
    if (stack == TMatrixStack::ModelView)
        modelView = IdentityMatrix4();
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
    modelView = MultiplyMatrix4(modelView, TranslationMatrix4(x, y, z));
}

void TRecordingPainter::Rotate(double degrees, double x, double y, double z)
{
    modelView = MultiplyMatrix4(modelView, RotationMatrix4(degrees, x, y, z));
}

void TRecordingPainter::Draw3D(TPrimitive primitive, const TVertex3* v, size_t n, const TRGB* colours)
{
    ++drawCalls;
    verticesSent += n;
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
    p.vertices.assign(v, v + n);
    primitives.push_back(std::move(p));
}

void TRecordingPainter::Reset()
{
    primitives.clear();
    primitives3D.clear();
    texts.clear();
    clears = presents = transformations = 0;
    drawCalls = verticesSent = 0;
}

std::vector<const TRecordedPrimitive*> TRecordingPainter::Of(TPrimitive primitive) const
{
    std::vector<const TRecordedPrimitive*> out;
    for (const TRecordedPrimitive& p : primitives)
        if (p.primitive == primitive)
            out.push_back(&p);
    return out;
}
