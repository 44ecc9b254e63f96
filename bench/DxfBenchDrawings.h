#pragma once
// The two large drawings the DXF reading benchmarks share:
// - Plates(2000): 2000 plates of 40 LINEs, 4 ARCs and 2 CIRCLEs each (80000 LINE, 8000 ARC,
//   4000 CIRCLE); the outline is a rounded rectangle whose straight sides are nine LINEs each,
//   with a square pocket of four LINEs and two round holes.
// - Polylines(2000): 2000 plates of two closed LWPOLYLINEs of 202 vertices each (an outline
//   and a hole; 4000 LWPOLYLINE, 808000 vertices), written with the leading blanks of the
//   group codes and the entity header of AutoCAD 2000.
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace vltbench {

class TDxfWriter {
public:
    explicit TDxfWriter(bool padCodes = false) : pad_(padCodes) {}
    void G(int code, std::string_view v)
    {
        char buf[16];
        auto r = std::to_chars(buf, buf + sizeof buf, code);
        const size_t len = static_cast<size_t>(r.ptr - buf);
        if (pad_)
            text_.append(len < 3 ? 3 - len : 0, ' ');
        text_.append(buf, r.ptr);
        text_ += '\n';
        text_ += v;
        text_ += '\n';
    }
    void G(int code, double v)
    {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
        G(code, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
    }
    void Entity(const char* type, const char* subclass)
    {
        G(0, type);
        char h[16];
        auto r = std::to_chars(h, h + sizeof h, ++handle_, 16);
        G(5, std::string_view(h, static_cast<size_t>(r.ptr - h)));
        G(330, "1F");
        G(100, "AcDbEntity");
        G(8, "PARTS");
        G(100, subclass);
    }
    void Line(double x1, double y1, double x2, double y2)
    {
        Entity("LINE", "AcDbLine");
        G(10, x1), G(20, y1), G(30, 0.0), G(11, x2), G(21, y2), G(31, 0.0);
    }
    void Circle(double x, double y, double r)
    {
        Entity("CIRCLE", "AcDbCircle");
        G(10, x), G(20, y), G(30, 0.0), G(40, r);
    }
    void Arc(double x, double y, double r, double a0, double a1)
    {
        Entity("ARC", "AcDbCircle");
        G(10, x), G(20, y), G(30, 0.0), G(40, r), G(100, "AcDbArc"), G(50, a0), G(51, a1);
    }
    void Header()
    {
        G(0, "SECTION"), G(2, "HEADER"), G(9, "$ACADVER"), G(1, "AC1015"), G(9, "$INSUNITS"), G(70, "4");
        G(0, "ENDSEC"), G(0, "SECTION"), G(2, "ENTITIES");
    }
    void Footer() { G(0, "ENDSEC"), G(0, "EOF"); }
    std::string& Text() { return text_; }

private:
    std::string text_;
    long handle_ = 0x100;
    bool pad_;
};

// A straight run from (x0, y0) to (x1, y1) as n LINEs.
inline void SplitLine(TDxfWriter& w, double x0, double y0, double x1, double y1, int n)
{
    for (int k = 0; k < n; ++k)
        w.Line(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n, x0 + (x1 - x0) * (k + 1) / n,
               y0 + (y1 - y0) * (k + 1) / n);
}

inline std::string Plates(int plates)
{
    TDxfWriter w;
    w.Header();
    const double W = 300.0, H = 200.0, R = 20.0;
    for (int i = 0; i < plates; ++i) {
        const double x = 10.0 + 320.0 * (i % 50), y = 10.0 + 220.0 * (i / 50);
        SplitLine(w, x + R, y, x + W - R, y, 9);
        w.Arc(x + W - R, y + R, R, 270, 360);
        SplitLine(w, x + W, y + R, x + W, y + H - R, 9);
        w.Arc(x + W - R, y + H - R, R, 0, 90);
        SplitLine(w, x + W - R, y + H, x + R, y + H, 9);
        w.Arc(x + R, y + H - R, R, 90, 180);
        SplitLine(w, x, y + H - R, x, y + R, 9);
        w.Arc(x + R, y + R, R, 180, 270);
        w.Line(x + 150, y + 60, x + 200, y + 60);
        w.Line(x + 200, y + 60, x + 200, y + 110);
        w.Line(x + 200, y + 110, x + 150, y + 110);
        w.Line(x + 150, y + 110, x + 150, y + 60);
        w.Circle(x + 70, y + 100, 25);
        w.Circle(x + 250, y + 150, 12);
    }
    w.Footer();
    return std::move(w.Text());
}

inline void ClosedPolygon(TDxfWriter& w, double cx, double cy, double r, int vertices, double wobble)
{
    w.Entity("LWPOLYLINE", "AcDbPolyline");
    w.G(90, std::to_string(vertices)), w.G(70, "1"), w.G(43, 0.0);
    for (int k = 0; k < vertices; ++k) {
        const double a = 2.0 * std::numbers::pi * k / vertices;
        const double rr = r * (1.0 + wobble * ((k % 3) - 1));
        w.G(10, cx + rr * std::cos(a)), w.G(20, cy + rr * std::sin(a));
    }
}

inline std::string Polylines(int plates)
{
    TDxfWriter w(true);
    w.Header();
    for (int i = 0; i < plates; ++i) {
        const double x = 150.0 + 320.0 * (i % 50), y = 150.0 + 320.0 * (i / 50);
        ClosedPolygon(w, x, y, 140.0, 202, 0.02);
        ClosedPolygon(w, x + 20.0, y, 50.0, 202, 0.0);
    }
    w.Footer();
    return std::move(w.Text());
}

} // namespace vltbench
