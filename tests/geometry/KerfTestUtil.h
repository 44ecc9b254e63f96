#pragma once
// Shared builders of the kerf tests: contours, shapes and sessions.
#include "model/NestingSession.h"
#include "model/GeometryTypes.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>

namespace kt {

inline PContour Contour(std::initializer_list<TTocka> pts)
{
    auto c = NewContour();
    for (const auto& p : pts)
        c->Add(p);
    return c;
}

inline PContour FromArray(const TockePatternsLayouts& pts)
{
    auto c = NewContour();
    for (const auto& p : pts)
        c->Add(p);
    return c;
}

// Closed rectangle, counter-clockwise (Y up) unless cw.
inline PContour Rect(double x0, double y0, double x1, double y1, bool cw = false)
{
    if (cw)
        return Contour({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}});
    return Contour({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

// Closed circle of n chords, counter-clockwise unless cw; the first point repeated.
inline PContour Circle(double cx, double cy, double r, int n, bool cw = false)
{
    auto c = NewContour();
    for (int i = 0; i <= n; ++i) {
        const double t = 2.0 * std::numbers::pi * (i % n) / n * (cw ? -1.0 : 1.0);
        c->Add(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return c;
}

inline double Area(const TContour& c)
{
    double s = 0.0;
    const int n = c.Count();
    for (int i = 0, j = n - 1; i < n; j = i++)
        s += (c[j].X + c[i].X) * (c[j].Y - c[i].Y);
    return std::fabs(s) / 2.0;
}

inline double Dist(const TTocka& a, const TTocka& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// Distance from p to segment a-b.
inline double SegDist(const TTocka& p, const TTocka& a, const TTocka& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

// Distance from p to a closed contour's edges.
inline double ContourDist(const TTocka& p, const TContour& c)
{
    double d = 1e300;
    for (int i = 0; i + 1 < c.Count(); ++i)
        d = std::min(d, SegDist(p, c[i], c[i + 1]));
    return d;
}

// A session on the heap (its tables are large) with a recording reporter.
struct Session {
    std::unique_ptr<TNestingSession> s = std::make_unique<TNestingSession>();
    TRecordingReporter reporter;
    Session() { s->reporter = &reporter; }
    TNestingSession& operator*() { return *s; }
    TNestingSession* operator->() { return s.get(); }

    // Adds a part on the current sheet with a file name; returns its index.
    int AddPart(TPartContours part, const char* name = "part.dxf")
    {
        const int i = static_cast<int>(s->partsContoursList.size());
        s->partsContoursList.push_back(std::move(part));
        s->deletedPatternIndex.push_back(-1);
        s->partsContoursListDXFParams[static_cast<size_t>(i)].FileName = name;
        s->partsContoursListDXFParams[static_cast<size_t>(i)].tableID = s->currTableID;
        s->AllLoadedPartsCount = i + 1;
        CentreFromBox(i);
        return i;
    }
    void CentreFromBox(int i)
    {
        const TContour* c = ContourAt(s->partsContoursList, i, 0);
        if (c == nullptr || c->Empty())
            return;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const auto& p : *c) {
            x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
        }
        s->centerPartsRotation[static_cast<size_t>(i)] = {(x0 + x1) / 2, (y0 + y1) / 2};
    }
};

} // namespace kt
