#pragma once
// Builders of hand-made parts for the part loading and preparation tests.
#include "model/NestingSession.h"
#include "model/GeometryTypes.h"
#include "platform/MessageReporter.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace ptu {

// A closed rectangle running clockwise (Y up), first point repeated.
inline PContour RectCW(double x, double y, double w, double h)
{
    auto c = NewContour();
    c->Add(x, y);
    c->Add(x, y + h);
    c->Add(x + w, y + h);
    c->Add(x + w, y);
    c->Add(x, y);
    return c;
}

// The same rectangle running counter-clockwise.
inline PContour RectCCW(double x, double y, double w, double h)
{
    auto c = NewContour();
    c->Add(x, y);
    c->Add(x + w, y);
    c->Add(x + w, y + h);
    c->Add(x, y + h);
    c->Add(x, y);
    return c;
}

// A clockwise rectangle of n + 1 points: the extra points lie on the bottom edge.
inline PContour RectCWPoints(double x, double y, double w, double h, int n)
{
    auto c = NewContour();
    c->Add(x, y);
    c->Add(x, y + h);
    c->Add(x + w, y + h);
    c->Add(x + w, y);
    const int extra = n - 4;
    for (int i = 1; i <= extra; ++i)
        c->Add(x + w - w * i / (extra + 1.0), y);
    c->Add(x, y);
    return c;
}

// n points on a clockwise circle, the first repeated.
inline PContour CircleCW(double cx, double cy, double r, int n)
{
    auto c = NewContour();
    for (int i = 0; i < n; ++i) {
        const double a = -2 * std::numbers::pi * i / n;
        c->Add(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    c->Add(c->First());
    return c;
}

// A clockwise L shape: a w x h box without its upper-right quarter.
inline PContour LShapeCW(double x, double y, double w, double h)
{
    auto c = NewContour();
    c->Add(x, y);
    c->Add(x, y + h);
    c->Add(x + w / 2, y + h);
    c->Add(x + w / 2, y + h / 2);
    c->Add(x + w, y + h / 2);
    c->Add(x + w, y);
    c->Add(x, y);
    return c;
}

struct Session {
    std::unique_ptr<TNestingSession> s = std::make_unique<TNestingSession>();
    TRecordingReporter reporter;
    explicit Session(double W = 1000.0, double H = 1000.0)
    {
        s->reporter = &reporter;
        s->sheetWidth = W;
        s->sheetHeight = H;
        s->itemsDistance = 10.0;
        s->NESTING_TYPE = "COMPLEX MIX";
    }
    TNestingSession& operator*() { return *s; }
    TNestingSession* operator->() { return s.get(); }

    // Appends an active part that may be mirrored.
    int Add(TPartContours part)
    {
        s->partsContoursList.push_back(std::move(part));
        s->deletedPatternIndex.push_back(-1);
        s->AllLoadedPartsCount = static_cast<int>(s->partsContoursList.size());
        const int p = s->AllLoadedPartsCount - 1;
        s->reflectionPatternIndex[static_cast<size_t>(p)] = true;
        s->cbxPartsList.push_back(std::to_string(p + 1) + ". test - Part");
        return p;
    }
};

inline TRectPoints Box(const TContour& c)
{
    TRectPoints r{{1e18, 1e18}, {}, {-1e18, -1e18}, {}};
    for (const auto& p : c) {
        r.BottomLeft.X = std::min(r.BottomLeft.X, p.X);
        r.BottomLeft.Y = std::min(r.BottomLeft.Y, p.Y);
        r.TopRight.X = std::max(r.TopRight.X, p.X);
        r.TopRight.Y = std::max(r.TopRight.Y, p.Y);
    }
    return r;
}

inline TTocka Centre(const TContour& c)
{
    const TRectPoints r = Box(c);
    return {(r.BottomLeft.X + r.TopRight.X) / 2, (r.BottomLeft.Y + r.TopRight.Y) / 2};
}

} // namespace ptu
